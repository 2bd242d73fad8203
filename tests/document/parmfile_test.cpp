// The parameter files (.fp and .txt) written and read back, their selection
// of values, atomic saves, and the save dialogs' extension helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/active.h"
#include "document/filereaders.h"
#include "document/parmfiles.h"
#include "document/writer.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmexprhost.h"
#include "model/signals/signalhost.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparseimp.h"
#include "support/testutil.h"
#include "testdiagram.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace parmfile_test {

namespace {

using kvtest::TDiagram;

const char* const kHeader = "Veduvi Duvidid Evavov v7.0b - Output File\n\n";
// A delay bound to tpd; tfree and tnote have no instance.
const char* const kDiagram =
    "SIGNAL\tA\nPROPS!\nE0\t1\t5\t5\t\t1\t0\n!\n\n"
    "SIGNAL\tB\nPROPS!\nE0\t1\t8\t8\t\t1\t0\n!\n\n"
    "PARM\ttfree\nMIN\t1.5\nMAX\t\nCOMMENT\tfree one\nPROPS!\n!\n\n"
    "PARM\ttpd\nMIN\t3\nMAX\t4\nPROPS!\n!\n\n"
    "PARM\ttnote\nMIN\ttfree*2\nMAX\t7\nCOMMENT\ta, b\nPROPS!\n!\n\n"
    "DELAY\ttpd\nFROM\tA\tE0\tS0\nTO\tB\tE0\tS1\nPROPS!\n!\n\n";

struct TValue {
  std::string name, min, max, comment;
  bool operator==(const TValue&) const = default;
};
std::ostream& operator<<(std::ostream& os, const TValue& v) {
  return os << '{' << v.name << " | " << v.min << " | " << v.max << " | " << v.comment << '}';
}

class ParmFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gActiveDiagram();
    options = std::make_unique<TOptions>();
    previousHost = SetSignalHost(&signalHost);
    InstallDiagramFileReaders();
    Fresh();
  }
  void TearDown() override {
    SetActiveFilterLists(nullptr, nullptr);
    gActiveDiagram() = saved;
    SetSignalHost(previousHost);
  }
  void Fresh() {
    diagram = std::make_unique<TDiagram>();
    diagram->Activate();
  }
  bool ReadPath(const std::string& path) {
    TFileParseImp reader;
    EXPECT_TRUE(reader.OpenAsNew(path.c_str())) << path;
    const bool ok = reader.Parse();
    reader.Close();
    return ok;
  }
  void ReadDiagram() {
    const std::string path = temp.File("d.tim");
    kvtest::WriteFile(path, std::string(kHeader) + kDiagram);
    ASSERT_TRUE(ReadPath(path));
    ASSERT_EQ(diagram->parms.getItemsInContainer(), 1);
  }
  std::vector<TValue> Values() const {
    std::vector<TValue> out;
    const TParmDataList& list = diagram->values;
    for (const DListElement<TParmData*>* e = list.head.next; e != &list.tail; e = e->next)
      out.push_back({static_cast<const char*>(e->item->name), static_cast<const char*>(e->item->GetMinExprStr()),
                     static_cast<const char*>(e->item->GetMaxExprStr()),
                     static_cast<const char*>(e->item->GetComment())});
    return out;
  }

  kv::TScriptedMessageBoxes boxes;
  kvtest::TTempDir temp;
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  TRowListSignalHost signalHost;
  ISignalHost* previousHost = nullptr;
  TScopedParmExprHost exprHost;
  std::unique_ptr<TDiagram> diagram;
};

TEST_F(ParmFiles, EveryTypeIsReadBackToTheSameValues) {
  struct Case {
    TFileType type;
    const char* file;
    bool all;
  };
  const Case cases[] = {{kFileFreeParm, "free.fp", false},
                        {kFileAllParm, "all.fp", true},
                        {kFileTabParm, "free.txt", false},
                        {kFileAllParmText, "all.txt", true}};
  for (const Case& c : cases) {
    Fresh();
    ReadDiagram();
    std::vector<TValue> expected;
    for (const TValue& v : Values())
      if (c.all || v.name != "tpd") expected.push_back(v);
    const std::string path = temp.File(c.file);
    ASSERT_TRUE(Save(path.c_str(), c.type)) << c.file;
    Fresh();
    ASSERT_TRUE(ReadPath(path)) << c.file << "\n" << kvtest::ReadFile(path);
    EXPECT_EQ(Values(), expected) << c.file << "\n" << kvtest::ReadFile(path);
    EXPECT_TRUE(diagram->rows.getItemsInContainer() == 0 && diagram->parms.getItemsInContainer() == 0)
        << "parameter files carry values only";
  }
  for (const kv::TMessage& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
}

TEST_F(ParmFiles, HeadersStandAloneWhenNothingIsSelected) {
  const std::string path = temp.File("bound.tim");
  kvtest::WriteFile(path, std::string(kHeader) +
                              "SIGNAL\tA\nPROPS!\nE0\t1\t5\t5\t\t1\t0\n!\n\n"
                              "SIGNAL\tB\nPROPS!\nE0\t1\t8\t8\t\t1\t0\n!\n\n"
                              "PARM\ttpd\nMIN\t3\nMAX\t4\nPROPS!\n!\n\n"
                              "DELAY\ttpd\nFROM\tA\tE0\tS0\nTO\tB\tE0\tS1\nPROPS!\n!\n\n");
  ASSERT_TRUE(ReadPath(path));
  options->SetDisplayTimeUnit(TU_ns);
  std::ostringstream fp, txt;
  SaveParamsTiming(fp, kSaveFreeParms);
  SaveParamsText(txt, kSaveFreeParms);
  EXPECT_EQ(fp.str(), NativeFileHeader() + "\n\nPROJECT\nBaseTimeUnit\t" +
                          std::to_string(static_cast<int>(options->GetBaseTimeUnit())) + "\nDisplayTimeUnit\t" +
                          std::to_string(static_cast<int>(TU_ns)) + "\n!\n\n");
  EXPECT_EQ(txt.str(), "NAME\tMIN\tMAX\tCOMMENT\t\n");
}

TEST_F(ParmFiles, ASaveKeepsThePreviousFileAsItsBackup) {
  ReadDiagram();
  const std::string path = temp.File("p.txt");
  kvtest::WriteFile(path, "old contents\n");
  ASSERT_TRUE(Save(path.c_str(), kFileAllParmText));
  EXPECT_EQ(kvtest::ReadFile(temp.File("p.bk")), "old contents\n");
  EXPECT_EQ(kvtest::ReadFile(path).rfind("NAME\tMIN\tMAX\tCOMMENT\t\n", 0), 0u);
}

TEST(SaveDialogExtensions, FiltersAndExtensions) {
  const char dialogForm[] = "Free Parameter (*.fp)\0*.fp\0Free Param Text (*.txt)\0*.txt\0\0";
  const TMyString filter = ConvertFilter(dialogForm);
  EXPECT_EQ(std::string(filter), "Free Parameter (*.fp)|*.fp|Free Param Text (*.txt)|*.txt");

  struct Case {
    unsigned long index;
    const char* name;
    bool changed;
    const char* result;
  };
  const Case cases[] = {
      {2, "params.fp", true, "params.txt"},
      {1, "params.txt", true, "params.fp"},
      {1, "params", true, "params.fp"},
      {2, "a.b.fp", true, "a.b.txt"},
      {0, "params.fp", false, "params"},  // no pair 0: the old extension goes, none comes
      {3, "params.fp", false, "params"},
  };
  for (const Case& c : cases) {
    char name[64];
    std::strcpy(name, c.name);
    EXPECT_EQ(ChangeExtensionToMatchFilter(c.index, name, filter), c.changed) << c.index << " " << c.name;
    EXPECT_STREQ(name, c.result) << c.index << " " << c.name;
  }
  char noDot[64] = "dir.v1/name";
  EXPECT_FALSE(ChangeExtensionToMatchFilter(1, noDot, ConvertFilter("All\0*\0\0")));
  EXPECT_STREQ(noDot, "dir") << "the last dot may lie in a directory";
}

// A save dialog as the hook sees it.
class TFakeSaveDialog : public ISaveFileDialog {
 public:
  void SetDefaultExtension(const char* extension) override { defaultExtension = extension; }
  bool GetTypedFileName(std::string& out) override {
    out = name;
    return readable;
  }
  void SetTypedFileName(const char* text) override { name = text; }
  std::string GetFilter() override { return filter; }
  unsigned long GetFilterIndex() override { return index; }

  std::string defaultExtension, name, filter;
  unsigned long index = 1;
  bool readable = true;
};

TEST(SaveDialogExtensions, TheHookKeepsTheNameInStepWithTheType) {
  kv::TScriptedMessageBoxes boxes;
  TFakeSaveDialog dialog;
  dialog.filter.assign("Free Parameter (*.fp)\0*.fp\0Free Param Text (*.txt)\0*.txt\0\0", 58);
  dialog.name = "params.fp";
  dialog.index = 2;
  EXPECT_EQ(SaveAsHookProc(dialog, kSaveDialogTypeChanged), 0);
  EXPECT_EQ(dialog.name, "params.txt");
  EXPECT_EQ(SaveAsHookProc(dialog, kSaveDialogOther), 0);
  EXPECT_EQ(dialog.name, "params.txt") << "other messages change nothing";

  // Opened, or the type list changed: the export filters give the pattern.
  TExportFilterPattern previous =
      SetExportFilterPatternLookup([](unsigned long i) -> const char* { return i == 0 ? "*.vhd" : nullptr; });
  dialog.name = "design.tim";
  SaveAsHookProc(dialog, kSaveDialogOpened);
  EXPECT_EQ(dialog.defaultExtension, "vhd");
  EXPECT_EQ(dialog.name, "design.vhd");
  EXPECT_TRUE(boxes.Shown().empty());

  // A type without extension: a warning, the name as typed stays.
  SetExportFilterPatternLookup([](unsigned long) -> const char* { return "*"; });
  dialog.name = "design.vhd";
  SaveAsHookProc(dialog, kSaveDialogComboChanged);
  EXPECT_EQ(dialog.name, "design.vhd");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Selected file type has invalid extension.");
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning");

  // A name field that cannot be read: nothing more happens.
  dialog.readable = false;
  SaveAsHookProc(dialog, kSaveDialogComboChanged);
  EXPECT_EQ(boxes.Shown().size(), 1u);
  SetExportFilterPatternLookup(previous);
}

}  // namespace
}  // namespace parmfile_test
