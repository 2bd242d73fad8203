// Parameter libraries: their names and reference names, the one-line list
// form, loading, name lookup from formulas, referenced copies, copying into
// the diagram and the library file the save writes; and clock formulas that
// name another clock, which the document layer's formula host resolves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/active.h"
#include "document/diagramio.h"
#include "document/diagrammanager.h"
#include "document/session.h"
#include "model/parameters/liblist.h"
#include "model/parameters/parmdata.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "support/testutil.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace library_test {

namespace {

TEST(LibFileName, FormsOfAnEntry) {
  struct Case {
    const char* text;
    bool unqualified;
    const char *full, *dir, *file, *base, *ref;
  };
  const Case cases[] = {
      {"/proj/libs/*std.fp", false, "/proj/libs/std.fp", "/proj/libs", "std.fp", "std", "std"},
      {"/proj/*libs/std.fp", false, "/proj/libs/std.fp", "/proj", "libs/std.fp", "libs/std", "libs:std"},
      {"/proj/libs/std.fp", true, "/proj/libs/std.fp", "/proj/libs/std.fp", "", "", ""},
      {"*std.fp", false, "std.fp", "", "std.fp", "std", "std"},
      {"/a/b.c/*x.y.fp", false, "/a/b.c/x.y.fp", "/a/b.c", "x.y.fp", "x", "x"},
      {"/a/*b.c/x.fp", false, "/a/b.c/x.fp", "/a", "b.c/x.fp", "b", "b"},
      {"/*proj/std.fp", false, "/proj/std.fp", "", "proj/std.fp", "proj/std", "proj:std"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TLibFileName n(c.text);
    EXPECT_EQ(n.Unqualified, c.unqualified);
    EXPECT_STREQ(n.Entry, c.text);
    EXPECT_STREQ(n.FullPath, c.full);
    EXPECT_STREQ(n.DirectoryPart, c.dir);
    EXPECT_STREQ(n.FilePart, c.file);
    EXPECT_STREQ(n.BaseName, c.base);
    EXPECT_STREQ(n.ReferenceName, c.ref);
  }
}

TEST(LibFileName, MarkerWalksOneDirectoryAtATime) {
  TLibFileName n("/proj/libs/std.fp");
  const char* const toName[] = {"/proj/libs/*std.fp", "/proj/*libs/std.fp", "/*proj/libs/std.fp",
                                "/*proj/libs/std.fp"};
  for (const char* expected : toName) {
    n.MoveDirectoryToName();
    EXPECT_STREQ(n.Entry, expected);
  }
  EXPECT_STREQ(n.ReferenceName, "proj:libs:std");
  const char* const toPath[] = {"/proj/*libs/std.fp", "/proj/libs/*std.fp", "/proj/libs/std.fp",
                                "/proj/libs/std.fp"};
  for (const char* expected : toPath) {
    n.MoveDirectoryToPath();
    EXPECT_STREQ(n.Entry, expected);
  }
  EXPECT_TRUE(n.Unqualified);
  TLibFileName bare("std.fp");
  bare.MoveDirectoryToName();
  EXPECT_STREQ(bare.Entry, "*std.fp");
  bare.MoveDirectoryToName();
  EXPECT_STREQ(bare.Entry, "*std.fp");
}

TEST(LibListText, SplitsSkipsEmptyPiecesAndAppends) {
  TLibList list;
  list.MakeListFromString("a;;b;");
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"a", "b"}));
  list.MakeListFromString("");
  EXPECT_EQ(list.Names().size(), 2u);
  list.MakeListFromString("/x/*a.fp;/y/b.fp;");
  TMyString* text = list.MakeStringForOutput();
  EXPECT_STREQ(*text, "a;b;/x/*a.fp;/y/b.fp;");
  TLibList back;
  back.MakeListFromString(*text);
  delete text;
  EXPECT_EQ(back.Names(), list.Names());
  EXPECT_TRUE(back.GetLoadToMem());
}

const char* const kHeader = "Veduvi Duvidid Evavov v7.0b - Output File\n\n";

std::string Parm(const char* name, const char* min, const char* max) {
  return std::string("PARM\t") + name + "\nMIN\t" + min + "\nMAX\t" + max + "\nCOMMENT\tNULL\nPROPS!\n!\n\n";
}

// A session with a diagram and library files in a temporary folder.
class Libraries : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gActiveDiagram();
    options = std::make_unique<TOptions>();
    session = std::make_unique<TDocumentSession>(*options);
    Write("std.fp", Parm("tpd", "3", "5") + Parm("tsu", "1", "2") + Parm("twice", "tsu*2", "tsu*2"));
    Write("plain.fp", Parm("tpd", "7", "9") + Parm("thold", "0.5", "1"));
  }
  void TearDown() override {
    session.reset();
    options.reset();
    gActiveDiagram() = saved;
  }
  void Write(const char* name, const std::string& body) {
    std::ofstream(dir.Path() + "/" + name) << kHeader << body;
  }
  std::string Spec(const char* s) { return dir.Path() + "/" + s; }
  TLibList& Libs() { return *GetLibs(); }
  // A free value of the diagram with these formulas.
  TParmData* Own(const char* name, const char* min, const char* max = "") {
    auto* v = new TParmData;
    v->SetName(name);
    GetParmDatas()->addAtTail(v);
    v->SetMinExprStr(min);
    v->SetMaxExprStr(max);
    return v;
  }

  kvtest::TTempDir dir;
  kv::TScriptedMessageBoxes boxes;
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  std::unique_ptr<TDocumentSession> session;
};

TEST_F(Libraries, NamesFindTheirLibrary) {
  std::filesystem::create_directory(dir.Path() + "/lib");
  Write("lib/sub.fp", Parm("tpd", "11", "13"));
  Write("plain2.fp", Parm("tpd", "17", "19"));
  Libs().MakeListFromString(
      (Spec("*std.fp") + ";" + Spec("plain.fp") + ";" + Spec("*lib/sub.fp") + ";" + Spec("plain2.fp")).c_str());
  ASSERT_TRUE(Libs().LoadAndEvaluate(false));
  EXPECT_TRUE(boxes.Shown().empty());
  struct Case {
    const char* name;
    const char* min;  // null: not found
  } cases[] = {{"std:tpd", "3"}, {"tpd", "7"},       {"thold", "0.5"},   {"std:thold", nullptr},
               {"tsu", nullptr}, {"lib:sub:tpd", "11"}, {"sub:tpd", nullptr}, {"Std:tpd", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TParmData* v = Libs().FindParmData(c.name);
    if (!c.min) {
      EXPECT_EQ(v, nullptr);
      continue;
    }
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->GetMinExprStr(), c.min);
    ASSERT_NE(v->GetOwnerLib(), nullptr);
  }
  EXPECT_STREQ(Libs().FindParmData("std:tpd")->GetOwnerLib()->FileName.ReferenceName, "std");
}

TEST_F(Libraries, FormulasUseReferencedCopies) {
  Libs().MakeListFromString((Spec("*std.fp") + ";" + Spec("plain.fp") + ";").c_str());
  ASSERT_TRUE(Libs().LoadAndEvaluate(true));
  TParmData* a = Own("a", "std:tpd*2", "std:twice");
  TParmData* b = Own("b", "tpd");
  TParmData* c = Own("c", "std:tpd");
  EXPECT_EQ(a->GetMinError(), 0);
  EXPECT_EQ(a->GetMinResult(true, 0), 2 * Libs().ReferenceParmData("std:tpd")->GetMinResult(true, 0));
  EXPECT_EQ(a->GetMinResult(true, 0), 6000);  // 2 * 3 ns in ps
  // A library value's own formula finds its sibling through its library.
  EXPECT_EQ(a->GetMaxError(), 0);
  EXPECT_EQ(a->GetMaxResult(true, 0), 2 * Libs().ReferenceParmData("std:tsu")->GetMaxResult(true, 0));
  EXPECT_EQ(b->GetMinResult(true, 0), 7000) << "the unqualified library's tpd";
  // One copy per name the formulas used, shared by every formula using it.
  TParmData* copy = Libs().ReferenceParmData("std:tpd");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->name, "std:tpd");
  EXPECT_EQ(Libs().ReferenceParmData("std:tpd"), copy);
  EXPECT_NE(Libs().ReferencedCopies.getPos(copy), -1);
  EXPECT_EQ(c->GetMinResult(true, 0), copy->GetMinResult(true, 0));

  // A value of the diagram hides the library's.
  TParmData* own = Own("tpd", "100");
  ReparseAllFormulas();
  EXPECT_EQ(b->GetMinResult(true, 0), own->GetMinResult(true, 0));

  // The same flag again changes nothing; a change drops the copies.
  Libs().SetLoadToMem(true);
  EXPECT_EQ(Libs().ReferenceParmData("std:tpd"), copy);
  Libs().SetLoadToMem(false);
  EXPECT_EQ(Libs().ReferencedCopies.getItemsInContainer(), 0);
  EXPECT_NE(c->GetMinError(), 0) << "without the libraries in memory the name does not resolve";
  Libs().SetLoadToMem(true);
  EXPECT_EQ(c->GetMinError(), 0);
  // std:tpd, std:twice, and the std:tsu that std:twice names.
  EXPECT_EQ(Libs().ReferencedCopies.getItemsInContainer(), 3);
}

TEST_F(Libraries, CopyingReferencedValuesIntoTheDiagram) {
  Libs().MakeListFromString((Spec("*std.fp") + ";" + Spec("plain.fp") + ";").c_str());
  ASSERT_TRUE(Libs().LoadAndEvaluate(true));
  TParmData* a = Own("a", "std:tpd+thold");
  Own("thold", "4");  // the diagram's own: the library's is not copied
  ReparseAllFormulas();
  Libs().ReferenceParmData("std:tsu");  // used by no formula
  const int before = GetParmDatas()->getItemsInContainer();
  Libs().CopyReferencedParmsToProject(true);
  EXPECT_EQ(Libs().ReferencedCopies.getItemsInContainer(), 0);
  EXPECT_EQ(GetParmDatas()->getItemsInContainer(), before + 1);
  TParmData* taken = GetParmDatas()->FindParmData("std:tpd");
  ASSERT_NE(taken, nullptr);
  EXPECT_TRUE(taken->hidden);
  EXPECT_EQ(GetParmDatas()->FindParmData("std:tsu"), nullptr);
  EXPECT_EQ(a->GetMinError(), 0);
  // The formula now uses the diagram's copy, and reloading keeps it so.
  ASSERT_TRUE(Libs().LoadAndEvaluate(true));
  EXPECT_EQ(Libs().ReferencedCopies.getItemsInContainer(), 0);
  EXPECT_EQ(a->GetMinError(), 0);
}

TEST_F(Libraries, AMissingFileIsReportedAndStaysListed) {
  Libs().MakeListFromString((Spec("*std.fp") + ";" + Spec("gone.fp") + ";" + dir.Path() + ";").c_str());
  EXPECT_FALSE(Libs().LoadAndEvaluate(true));
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, "Error opening library file " + Spec("gone.fp") + ".\nFile not found");
  EXPECT_EQ(boxes.Shown()[0].caption, "Library Open Error");
  EXPECT_EQ(boxes.Shown()[1].text, "Error opening library file " + dir.Path() + ".\nFile not found")
      << "a folder is no library file";
  EXPECT_EQ(Libs().Names().size(), 3u);
  EXPECT_NE(Libs().FindParmData("std:tpd"), nullptr);
}

TEST_F(Libraries, SavedLibraryReadsBack) {
  TLibList list;
  list.MakeListFromString(Spec("*std.fp").c_str());
  list.LoadAll();
  TLibrary* lib = list.head.next->item;
  ASSERT_TRUE(lib->Loaded);
  ASSERT_EQ(lib->getItemsInContainer(), 3);
  std::ostringstream out;
  SaveLibTiming(out, lib);
  const std::string text = out.str();
  EXPECT_EQ(text.rfind("Veduvi Duvidid Evavov v7.0b - Output File\n\nPROJECT\nBaseTimeUnit\t", 0), 0u) << text;
  EXPECT_NE(text.find("\n!\n\nPARM\t"), std::string::npos);
  Write("copy.fp", "");
  std::ofstream(Spec("copy.fp")) << text;
  TLibrary back(Spec("copy.fp").c_str());
  back.Load();
  ASSERT_TRUE(back.Loaded);
  ASSERT_EQ(back.getItemsInContainer(), 3);
  EXPECT_STREQ(back.FindParmData("twice")->GetMaxExprStr(), "tsu*2");
  EXPECT_TRUE(boxes.Shown().empty());

  TLibrary empty("");
  std::ofstream(Spec("empty.fp")) << [&] {
    std::ostringstream o;
    SaveLibTiming(o, &empty);
    return o.str();
  }();
  TLibrary none(Spec("empty.fp").c_str());
  none.Load();
  EXPECT_TRUE(none.Loaded);
  EXPECT_EQ(none.getItemsInContainer(), 0);
}

TEST_F(Libraries, ClearingTheDiagramResetsItsList) {
  Libs().MakeListFromString(Spec("*std.fp").c_str());
  Libs().LoadAndEvaluate(true);
  Own("a", "std:tpd");
  ReparseAllFormulas();
  Libs().SetLoadToMem(false);
  ClearActiveDiagram(false);
  EXPECT_TRUE(Libs().Names().empty());
  EXPECT_TRUE(Libs().GetLoadToMem());
}

// The default libraries, read from the settings file by the options, become
// a library list the first time the document layer asks for them.
TEST_F(Libraries, StartupListIsTakenOver) {
  options->StartupLibList->MakeListFromString("/x/*a.fp;/y/b.fp;");
  TLibList* libs = GetStartupLibList();
  ASSERT_NE(libs, nullptr);
  EXPECT_EQ(GetStartupLibList(), libs);
  EXPECT_EQ(static_cast<TLibListBase*>(libs), options->StartupLibList);
  EXPECT_EQ(libs->Names(), (std::vector<std::string>{"/x/*a.fp", "/y/b.fp"}));
  EXPECT_STREQ(libs->head.next->item->FileName.ReferenceName, "a");
}

// Clock formulas reach the other rows of the diagram.
TEST_F(Libraries, ClockFormulaNamesAnotherClock) {
  std::istringstream in(std::string(kHeader) +
                        "CLOCK\tCLK0\nPERIODE\t20\nDUTY\t50\nOFFSETE\t0\nINITIAL\tLOW\nPROPS!\n!\n\n"
                        "CLOCK\tCLK1\nPERIODE\tCLK0.Period*2\nDUTY\t50\nOFFSETE\t0\nINITIAL\tLOW\nPROPS!\n!\n\n");
  ASSERT_TRUE(LoadDiagramFromStream(in));
  auto* clk0 = dynamic_cast<TClock*>(GetScrSignals()->GetSignal("CLK0"));
  auto* clk1 = dynamic_cast<TClock*>(GetScrSignals()->GetSignal("CLK1"));
  ASSERT_NE(clk0, nullptr);
  ASSERT_NE(clk1, nullptr);
  EXPECT_EQ(clk1->GetPeriodErrorCode(), 0);
  EXPECT_EQ(clk1->GetPeriodResult(), 2 * clk0->GetPeriodResult());
  EXPECT_GT(clk0->GetPeriodResult(), 0);
  // It follows the clock it names.
  clk0->SetPeriodExprStr("30");
  ReparseAllFormulas();
  EXPECT_EQ(clk1->GetPeriodResult(), 2 * clk0->GetPeriodResult());
}

}  // namespace
}  // namespace library_test
