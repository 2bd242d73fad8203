// The project file and the desktop file: what is written, what reads back,
// and what a bad file says.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "testbench/compinfo.h"
#include "project/projectfile.h"
#include "project/simproject.h"
#include "support/testutil.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace projectfile_test {

namespace {

// Makes a new temporary directory the current one for as long as the object lives. Reading a
// project moves the process into the project's directory, so without the restore in the destructor
// the next test would start wherever this one ended. The destructor body runs before the members
// are destroyed, so the process has already left the directory when fDir goes.
class InTempDir {
 public:
  InTempDir() : fOld(std::filesystem::current_path()) { std::filesystem::current_path(fDir.Path()); }
  ~InTempDir() { std::filesystem::current_path(fOld); }
  std::string File(const std::string& n) const { return fDir.File(n); }

 private:
  kvtest::TTempDir fDir;
  // Declared after fDir, so it is set once the directory exists but before the constructor body
  // enters it; it therefore holds the path from before the move.
  std::filesystem::path fOld;
};

// Copies the strings out so that the lists of two projects compare by content and not by pointer.
// head and tail are sentinels without an item of their own: the walk starts behind head, stops at
// the address of tail, and gives an empty vector for an empty list.
std::vector<std::string> Texts(DList<TMyString*>* list) {
  std::vector<std::string> v;
  for (auto* e = list->head.next; e != &list->tail; e = e->next) v.push_back(static_cast<const char*>(*e->item));
  return v;
}

// Well-formed, and valid against the element structure of the two files.
void XmlLint(const std::string& path) {
  // On a machine without xmllint the check passes without doing anything, so tests must still
  // assert on the text themselves. The first run tests only well-formedness; the second validates
  // against the DTD in the test data, whatever the DOCTYPE line names.
  if (!kv::ProgramExists("xmllint")) return;
  kv::TProcessResult r = kv::RunProcess({"xmllint", "--noout", path}, 30000);
  EXPECT_EQ(r.exitCode, 0) << "xmllint rejects " << path << ":\n" << kvtest::ReadFile(path);
  std::string dtd = std::string(KV_TEST_DATA_DIR) + "/project/hdl-prj.dtd";
  r = kv::RunProcess({"xmllint", "--noout", "--dtdvalid", dtd, path}, 30000);
  EXPECT_EQ(r.exitCode, 0) << "not valid: " << path << ":\n" << kvtest::ReadFile(path);
}

// A project with something in every list.
void Fill(TSimulationProject& p, const InTempDir& dir) {
  p.SetProjectFileName(dir.File("prj/alu.hpj").c_str());
  p.SetSimulationLanguageDialect("Verilog");
  p.SetDelayType(SIMPROJECT_MAX_DELAY);
  p.SetLogFile(dir.File("prj/run.log").c_str());
  p.SetLogFileText("run.log");
  p.SetKeyFile(dir.File("prj/keys/k.key").c_str());
  p.dumpWatch = true;
  p.interactiveMode = false;
  p.SetAddTopLevelSignals(false);
  // The three files lie inside and beside the project's directory, and the file stores them
  // relative to it: prj/src/alu.v becomes src/alu.v, and lib/cells.v becomes ../lib/cells.v with
  // IsLib set.
  p.AddFile(dir.File("prj/src/alu.v").c_str(), false, false);
  p.AddFile(dir.File("lib/cells.v").c_str(), true, false);
  p.AddFile(dir.File("prj/alu.tim").c_str(), false, false);
  p.AddStaticFile(TSFileName::NewTSFileName(dir.File("prj/notes & <todo>.txt").c_str()), false, false);
  // Two breakpoints in one file differ in line and in active state, so a lookup must use both file
  // and line to find the inactive one at 20.
  p.AddBreakPoint(TSFileName::NewTSFileName(dir.File("prj/src/alu.v").c_str()), 12, true);
  p.AddBreakPoint(TSFileName::NewTSFileName(dir.File("prj/src/alu.v").c_str()), 20, false);
  p.AddBreakPoint(12.7, true);
  p.AddIncludeDirectory("/inc/one;two");
  p.AddLibraryDirectory("/opt/lib/");
  p.AddLibraryExtension(".sv");
  // One string with a leading space and plus signs between the definitions. It is written as two
  // Definition elements, WIDTH=8 and FAST, and must be put together again into exactly this text,
  // the space included.
  p.definesText = " +define+WIDTH=8+FAST";
  p.plusArguments = {"+loadpli1=./pli/app.so:boot", "+seed=3"};
  TComponentInformation* ci = p.GetComponentInformation();
  auto* in = new TFileAssocNode("fin", "stim.dat");
  in->SetColumnCount(2);
  TFileColumnNode* c = in->AddColumnNode("a", 0);
  c->SetMSB("7");
  c->SetLSB("0");
  c->SetType("reg", "std_logic");
  c->SetRadix("hex");
  c->SetReferenceCount(3);
  in->AddColumnNode("b", 1);
  ci->AddInputFileAssoc(in);
  ci->AddOutputFileAssoc(new TFileAssocNode("fout", "out.dat"));
  auto* mem = new TFileAssocNode("fmem", "table.dat");
  ci->AddRamFileAssoc(mem);
  // The two monitors differ in all they carry: clk is a monitored input with port 0, q an
  // unmonitored output with port 1. After reading, both are in the monitor list, but the port list
  // has a single entry, q under number 1.
  auto* m = new TMonitorNode("clk", true);
  m->PortDirection = "input";
  m->PortNumber = 0;
  ci->AddMonitorNode(m);
  auto* m2 = new TMonitorNode("q", false);
  m2->PortDirection = "output";
  m2->PortNumber = 1;
  ci->AddMonitorNode(m2);
}

// Writes a full project, reads it into a second one, compares the two, and then writes the second
// one. The byte comparison at the end also covers fields that have no assertion of their own, as
// long as the writer puts them out.
TEST(ProjectFile, FullProjectRoundTripsByteForByte) {
  InTempDir dir;
  // Only the project's own directory is made. The sources, the key file and the data files named
  // in the project do not exist on disk, so reading must not depend on them being there.
  std::filesystem::create_directories(dir.File("prj"));
  std::string path = dir.File("prj/alu.hpj");
  TSimulationProject p;
  Fill(p, dir);
  TProjectList writer(&p);
  std::string error;
  ASSERT_TRUE(writer.WriteProject(path.c_str(), &error)) << error;
  XmlLint(path);
  std::string first = kvtest::ReadFile(path);
  // rfind with start position 0 can match only at the very beginning, so the result 0 means the
  // text starts with the DOCTYPE line.
  EXPECT_EQ(first.rfind("<!DOCTYPE SimulationProject SYSTEM \"hdl-prj.dtd\">", 0), 0u);
  for (const char* piece :
       {"<LibFileList>", "<File IsLib=\"1\">../lib/cells.v</File>", "<File>src/alu.v</File>",
        "<Break Active=\"1\" Time=\"12.7\">", "<Break Active=\"0\" File=\"src/alu.v\" Line=\"20\">",
        "<Definition>WIDTH=8</Definition>", "<Definition>FAST</Definition>",
        "<PlusArgList>\n    <PlusArg>+loadpli1=./pli/app.so:boot</PlusArg>\n    <PlusArg>+seed=3</PlusArg>\n  </PlusArgList>", "Keyfile=\"keys/k.key\"",
        "Logfile=\"run.log\"", "DelayType=\"max\"", "notes &amp; &lt;todo&gt;.txt"})
    EXPECT_NE(first.find(piece), std::string::npos) << piece << "\n" << first;

  TProjectList reader;
  ASSERT_TRUE(reader.ReadProject(path.c_str())) << reader.ErrorText();
  // The project passes from the reader to q here, and the reader is not asked for it again.
  std::unique_ptr<TSimulationProject> q = reader.TakeProject();
  ASSERT_TRUE(q);
  EXPECT_EQ(std::string(q->GetProjectFileName()->Canonical()), path);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.File("prj")))
      << "reading enters the project's directory";
  EXPECT_TRUE(q->GetFileList()->FindFromTSFileName(TSFileName::NewTSFileName(dir.File("lib/cells.v").c_str()))->isLibrary);
  // Exact equality of doubles is meant: the decimal text 12.7 must parse to the same value that
  // AddBreakPoint was given.
  EXPECT_EQ(q->GetBreakPoint(12.7)->GetTime(), 12.7) << "a time breakpoint keeps its fraction";
  EXPECT_FALSE(q->GetBreakPoint(TSFileName::NewTSFileName(dir.File("prj/src/alu.v").c_str()), 20)->IsActive());
  EXPECT_EQ(Texts(q->GetLibraryExtensionList()), Texts(p.GetLibraryExtensionList()));
  EXPECT_EQ(Texts(q->GetIncludeDirectoryList()), Texts(p.GetIncludeDirectoryList()));
  EXPECT_STREQ(q->definesText, " +define+WIDTH=8+FAST");
  EXPECT_EQ(q->plusArguments, p.plusArguments);
  EXPECT_EQ(q->GetDelayType(), SIMPROJECT_MAX_DELAY);
  EXPECT_TRUE(q->dumpWatch);
  EXPECT_FALSE(q->interactiveMode);
  TComponentInformation* qci = q->GetComponentInformation();
  TComponentInformation::TMonitorList* mons = qci->GetMonitorList();
  ASSERT_EQ(mons->getItemsInContainer(), 2);
  EXPECT_TRUE(qci->FindMonitorNode("clk")->IsMonitored());
  EXPECT_FALSE(qci->FindMonitorNode("q")->IsMonitored());
  // The port list is rebuilt from the stored numbers.
  ASSERT_EQ(qci->GetTBPortList()->getItemsInContainer(), 1);
  EXPECT_EQ(qci->GetTBPortNodeByNumber(1)->GetSignalName(), "q");
  TFileAssocNode* in = qci->FindInputAssocNode("fin");
  ASSERT_TRUE(in);
  EXPECT_FALSE(in->IsStoreDataInMemory());
  EXPECT_FALSE(in->HasFileError());
  EXPECT_EQ(in->FindColumnNode("a")->GetRadix(), "hex");
  EXPECT_EQ(in->FindColumnNode("a")->GetReferenceCount(), 3) << "the count is stored, not a fixed 1";
  EXPECT_TRUE(qci->FindRamAssocNode("fmem")->IsStoreDataInMemory());

  // The first save ran with the temporary directory as current, this one runs inside prj after the
  // read. Equal bytes thus also show that the stored relative paths come from the project file's
  // location, not from the current directory.
  TProjectList again(q.get());
  ASSERT_TRUE(again.WriteProject(path.c_str()));
  EXPECT_EQ(kvtest::ReadFile(path), first) << "save, load, save gives the same bytes";
  // The text carries no location, so the path is passed along with it; it is what names such as
  // ../lib/cells.v are relative to.
  TProjectList fromText;
  ASSERT_TRUE(fromText.ReadProjectText(first, path.c_str())) << fromText.ErrorText();
  std::unique_ptr<TSimulationProject> r = fromText.TakeProject();
  ASSERT_TRUE(r);
  EXPECT_EQ(TProjectList(r.get()).ProjectText(), first) << "the text in memory reads as the file does";
}

TEST(ProjectFile, EmptyProjectAndDefaultsOfMissingAttributes) {
  InTempDir dir;
  TSimulationProject p;
  p.SetProjectFileName(dir.File("e.hpj").c_str());
  TProjectList writer(&p);
  ASSERT_TRUE(writer.WriteProject(dir.File("e.hpj").c_str()));
  std::string text = kvtest::ReadFile(dir.File("e.hpj"));
  for (const char* absent : {"<FileList>", "<BreakList>", "<LibFileList>", "<DefineList>", "Language="})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  // This list is written even when others are left out for being empty, because a file without it
  // would be given the starting entries of a new project on reading.
  EXPECT_NE(text.find("<LibExtensionList>"), std::string::npos);
  XmlLint(dir.File("e.hpj"));

  kvtest::WriteFile(dir.File("old.hpj"),
                    "<SimulationProject HiddenItems=\"0\" DelayType=\"Odd\">\n"
                    "<BreakList><Break File=\"a.v\" Line=\"3\"/><Break File=\"a.v\" Line=\"3\"/><Break/></BreakList>\n"
                    "<InputAssociationList><Association FileName=\"x.dat\"/></InputAssociationList>\n"
                    "</SimulationProject>\n");
  TProjectList reader;
  ASSERT_TRUE(reader.ReadProject(dir.File("old.hpj").c_str())) << reader.ErrorText();
  std::unique_ptr<TSimulationProject> q = reader.TakeProject();
  EXPECT_TRUE(q->GetLogFile()->IsEmpty()) << "no Logfile: no simulation log";
  EXPECT_STREQ(q->GetKeyFile()->GetNameAndExt(), "verilog.key");
  EXPECT_FALSE(q->GetHideEmptyLists()) << "HiddenItems stands in for HideEmptyLists";
  EXPECT_EQ(q->GetDelayType(), SIMPROJECT_TYPICAL_DELAY);
  ASSERT_EQ(q->GetBreakList()->getItemsInContainer(), 1);
  EXPECT_FALSE(q->GetBreakList()->head.next->item->IsActive()) << "the second Break switched it off";
  EXPECT_TRUE(q->GetComponentInformation()->GetInputFileAssocList()->head.next->item->HasFileError());
  // No Language: a file from before projects had one, a Verilog project;
  // it is written back without one until a language is chosen.
  EXPECT_STREQ(q->GetSimulationLanguageDialect(), "Verilog");
  EXPECT_STREQ(q->GetSimulationLanguage(), "verilog");
  EXPECT_EQ(TProjectList(q.get()).ProjectText().find("Language="), std::string::npos);
  // This sets the same value the getter already returned, yet the output changes: the project
  // keeps whether a language was chosen apart from the language it reports.
  q->SetSimulationLanguageDialect("Verilog");
  EXPECT_NE(TProjectList(q.get()).ProjectText().find(" Language=\"Verilog\""), std::string::npos);
}

// Each bad text is read twice, from disk and from memory. Both reads must return null, and the
// message must give file name and line in the form "bad.hpj:3:".
TEST(ProjectFile, BadFilesNameFileAndLineAndLeaveNothingInstalled) {
  InTempDir dir;
  struct Case {
    const char* text;
    const char* where;
    const char* what;
  } cases[] = {
      {"<SimulationProject>\n<BreakList>\n<Break File=\"a.v\" Line=\"x3\"/>\n</BreakList>\n</SimulationProject>\n",
       ":3:", "Line"},
      {"<SimulationProject>\n<FileList>\n</SimulationProject>\n", ":3:", ""},
      {"<Desktop/>\n", ":1:", "not a simulation project file"},
      {"<SimulationProject>\n<TBSignalList>\n<TBSignal PortNumber=\"one\">q</TBSignal>\n</TBSignalList>\n"
       "</SimulationProject>\n",
       ":3:", "PortNumber"},
  };
  for (const Case& c : cases) {
    kvtest::WriteFile(dir.File("bad.hpj"), c.text);
    int installs = 0;
    TProjectList reader;
    // The callback would own the project, so it deletes it if it is ever called, which keeps a
    // failing run from leaking. The count must stay 0 even for the bad PortNumber, although
    // monitors are filled in only after the install: errors have to be found before the project is
    // handed over.
    EXPECT_EQ(reader.ReadProject(dir.File("bad.hpj").c_str(), [&](TSimulationProject* p) {
      ++installs;
      delete p;
    }),
              nullptr)
        << c.text;
    EXPECT_EQ(installs, 0) << c.text;
    EXPECT_NE(reader.ErrorText().find(dir.File("bad.hpj") + c.where), std::string::npos) << reader.ErrorText();
    EXPECT_NE(reader.ErrorText().find(c.what), std::string::npos) << reader.ErrorText();
    // The same text from memory says the same of the file it stands for.
    TProjectList fromText;
    EXPECT_EQ(fromText.ReadProjectText(c.text, dir.File("mem.hpj").c_str()), nullptr) << c.text;
    std::string expected = reader.ErrorText();
    // Swaps the seven characters of the first "bad.hpj" for the other name. The comparison then
    // holds only if the name stands once in the message and nothing else depends on where the text
    // came from.
    expected.replace(expected.find("bad.hpj"), 7, "mem.hpj");
    EXPECT_EQ(fromText.ErrorText(), expected);
  }
  TProjectList reader;
  EXPECT_FALSE(reader.ReadProject(dir.File("none.hpj").c_str()));
  EXPECT_NE(reader.ErrorText().find("none.hpj"), std::string::npos);
}

// A list the user emptied stays empty over a save and a read, and a file's
// list of nothing but empty entries reads as an empty list; the lists a new
// project starts with come only to a file that has no list at all.
TEST(ProjectFile, EmptiedListsStayEmpty) {
  InTempDir dir;
  const std::string path = dir.File("d.hpj");
  // The pointers belong to the project passed in and are good only while it lives.
  auto lists = [](TSimulationProject& q) {
    return std::vector<DList<TMyString*>*>{q.GetIncludeDirectoryList(), q.GetLibraryDirectoryList(),
                                           q.GetLibraryExtensionList()};
  };
  // EXPECT is used because ASSERT returns without a value and cannot stand in a lambda that
  // returns one. The result can therefore be null, and each caller checks it before use.
  auto read = [&](const std::string& text) {
    TProjectList reader;
    EXPECT_TRUE(reader.ReadProjectText(text, path.c_str())) << reader.ErrorText();
    return reader.TakeProject();
  };
  TSimulationProject p;
  p.SetProjectFileName(path.c_str());
  p.SetSimulationLanguageDialect("Verilog");
  for (DList<TMyString*>* l : lists(p)) {
    // Without this check the test could pass on lists that were empty from the start, and would
    // say nothing about emptying them.
    ASSERT_FALSE(Texts(l).empty()) << "a new project starts with something in each list";
    FlushStrings(*l);
  }
  // An emptied list still gets its element. That element is the only thing that tells the reader
  // "emptied" from "not mentioned", so leaving it out would bring the starting entries back.
  const std::string written = TProjectList(&p).ProjectText();
  for (const char* list : {"<DirList>", "<LibDirList>", "<LibExtensionList>"})
    EXPECT_NE(written.find(list), std::string::npos) << list << "\n" << written;
  std::unique_ptr<TSimulationProject> q = read(written);
  ASSERT_TRUE(q);
  for (DList<TMyString*>* l : lists(*q)) EXPECT_EQ(Texts(l), std::vector<std::string>{});
  EXPECT_EQ(TProjectList(q.get()).ProjectText(), written);

  std::unique_ptr<TSimulationProject> blank =
      read("<SimulationProject><DirList><Directory></Directory></DirList></SimulationProject>\n");
  ASSERT_TRUE(blank);
  EXPECT_EQ(Texts(blank->GetIncludeDirectoryList()), std::vector<std::string>{});
  // The comparison starts from this first output, not from the short input, since the writer adds
  // what the input left out. From here on another read and write must change nothing.
  const std::string once = TProjectList(blank.get()).ProjectText();
  std::unique_ptr<TSimulationProject> again = read(once);
  ASSERT_TRUE(again);
  EXPECT_EQ(Texts(again->GetIncludeDirectoryList()), std::vector<std::string>{});
  EXPECT_EQ(TProjectList(again.get()).ProjectText(), once);

  std::unique_ptr<TSimulationProject> old = read("<SimulationProject></SimulationProject>\n");
  ASSERT_TRUE(old);
  for (DList<TMyString*>* l : lists(*old)) EXPECT_FALSE(Texts(l).empty());
}

// The reader calls the install function in the middle of its work and goes on filling the same
// project afterwards. The callback sets the opposite of what the file says and clears the
// monitors; the file's values must win, which they do only if they are applied after the callback.
TEST(ProjectFile, InstallTakesTheProjectBeforeTheLaterLists) {
  InTempDir dir;
  TSimulationProject p;
  p.SetProjectFileName(dir.File("i.hpj").c_str());
  p.SetFileNamesShown(false);
  p.SetHideEmptyLists(false);
  auto* monitor = new TMonitorNode("s", false);
  p.GetComponentInformation()->AddMonitorNode(monitor);
  ASSERT_TRUE(TProjectList(&p).WriteProject(dir.File("i.hpj").c_str()));
  std::unique_ptr<TSimulationProject> owned;
  TProjectList reader;
  // The returned pointer is the installed project and owns nothing; ownership went to the
  // callback. The callback must keep the project alive, as the reader still writes to it after the
  // callback returns.
  TSimulationProject* got = reader.ReadProject(dir.File("i.hpj").c_str(), [&](TSimulationProject* q) {
    // What the project window does when it takes a project over.
    q->SetFileNamesShown(true);
    q->SetHideEmptyLists(true);
    q->GetComponentInformation()->ClearTBMonitorList();
    owned.reset(q);
  });
  ASSERT_EQ(got, owned.get());
  EXPECT_FALSE(owned->GetFileNamesShown());
  EXPECT_FALSE(owned->GetHideEmptyLists());
  EXPECT_EQ(owned->GetComponentInformation()->GetMonitorList()->getItemsInContainer(), 1);
  // Once a project has been installed the reader has none left to give, so there is no second
  // owner.
  EXPECT_FALSE(reader.TakeProject());
}

// Mode 0500 on the folder forbids adding, renaming or removing entries but does not protect the
// contents of p.hpj, which stays writable. The expected failure thus rests on the save needing a
// new entry in the folder; a save that overwrote p.hpj in place would succeed here.
TEST(ProjectFile, AFailedSaveKeepsThePreviousFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  InTempDir dir;
  std::filesystem::create_directories(dir.File("ro"));
  std::string path = dir.File("ro/p.hpj");
  kvtest::WriteFile(path, "previous");
  ::chmod(dir.File("ro").c_str(), 0500);
  TSimulationProject p;
  p.SetProjectFileName(path.c_str());
  std::string error;
  EXPECT_FALSE(TProjectList(&p).WriteProject(path.c_str(), &error));
  EXPECT_NE(error.find("p.hpj"), std::string::npos) << error;
  ::chmod(dir.File("ro").c_str(), 0700);
  // The folder has its write permission back by now, which is also needed for its contents to be
  // removable when the temporary directory is cleaned up.
  EXPECT_EQ(kvtest::ReadFile(path), "previous");
}

TEST(DesktopFile, WritesReadsAndSitsInAProjectFile) {
  InTempDir dir;
  TDesktopLayout layout;
  layout.hasProjectWindow = true;
  // The two flags are maximized, then minimized. The false one is left out of the file, so the
  // element ends in Minimized="1" with no Maximized attribute.
  layout.projectWindow = {10, 20, 300, 400, false, true};
  layout.columns = {150, 60};
  TSourceWindowPlacement s;
  s.x = 5, s.y = 6, s.w = 500, s.h = 300, s.maximized = true, s.file = "src/alu.v", s.line = 42;
  // The same placement twice: the reader must not merge equal entries, and the order is kept.
  layout.sources = {s, s};
  TProjectList list;
  ASSERT_TRUE(list.WriteDesktop(dir.File("d.dsk").c_str(), layout));
  std::string text = kvtest::ReadFile(dir.File("d.dsk"));
  EXPECT_EQ(text.rfind("<!DOCTYPE Desktop SYSTEM \"hdl-prj.dtd\">", 0), 0u);
  EXPECT_NE(text.find("<ProjectWindow X=\"10\" Y=\"20\" W=\"300\" H=\"400\" Minimized=\"1\">"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Maximized=\"1\" File=\"src/alu.v\" Line=\"42\""), std::string::npos) << text;
  XmlLint(dir.File("d.dsk"));

  TDesktopLayout back;
  ASSERT_TRUE(list.ReadDesktop(dir.File("d.dsk").c_str(), &back)) << list.ErrorText();
  EXPECT_TRUE(back.hasProjectWindow && back.projectWindow.minimized && !back.projectWindow.maximized);
  EXPECT_EQ(back.columns, (std::vector<int>{150, 60}));
  ASSERT_EQ(back.sources.size(), 2u) << "two editors of one file are two editors";
  EXPECT_EQ(back.sources[1].line, 42);
  EXPECT_TRUE(back.sources[1].maximized);
  TDesktopLayout fromText;
  // Reading the text and writing it again must give the same text, which covers the placement
  // fields not compared one by one above.
  ASSERT_TRUE(list.ReadDesktopText(text, dir.File("mem.dsk").c_str(), &fromText)) << list.ErrorText();
  EXPECT_EQ(list.DesktopText(fromText), text);

  // A desktop without a project window is valid; the flag stays false and the source window is
  // still read.
  kvtest::WriteFile(dir.File("nopw.dsk"), "<Desktop><SourceWindow X=\"1\" Y=\"2\" W=\"3\" H=\"4\" File=\"a.v\" Line=\"1\"/></Desktop>");
  TDesktopLayout only;
  ASSERT_TRUE(list.ReadDesktop(dir.File("nopw.dsk").c_str(), &only));
  EXPECT_FALSE(only.hasProjectWindow);
  EXPECT_EQ(only.sources.size(), 1u);

  // Here the desktop sits inside the project file. ReadProject picks it up along the way, and it
  // is fetched from the reader separately from the project.
  kvtest::WriteFile(dir.File("withdesk.hpj"),
                    "<SimulationProject><Desktop><ProjectWindow X=\"1\" Y=\"2\" W=\"3\" H=\"4\"><Column>99</Column>"
                    "</ProjectWindow></Desktop></SimulationProject>");
  TProjectList reader;
  ASSERT_TRUE(reader.ReadProject(dir.File("withdesk.hpj").c_str())) << reader.ErrorText();
  ASSERT_TRUE(reader.ProjectFileDesktop());
  EXPECT_EQ(reader.ProjectFileDesktop()->columns, std::vector<int>{99});

  // The X that is not a number stands on the second line, so the message must contain
  // "bad.dsk:2:", the same form as for project files.
  kvtest::WriteFile(dir.File("bad.dsk"), "<Desktop>\n<SourceWindow X=\"a\"/>\n</Desktop>");
  EXPECT_FALSE(list.ReadDesktop(dir.File("bad.dsk").c_str(), &only));
  EXPECT_NE(list.ErrorText().find("bad.dsk:2:"), std::string::npos) << list.ErrorText();
}

}  // namespace
}  // namespace projectfile_test
