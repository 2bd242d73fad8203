// New, Open, Merge, Compare, Save, Save As and Export As through the
// program's commands, with scripted file dialogs and message boxes: what
// each leaves of the diagram, its name, its native flag, its modified state
// and its undo steps, and that a failed read or write costs nothing.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/docwindow.h"
#include "core/active.h"
#include "apptest.h"
#include "document/diagramio.h"
#include "document/diagrammanager.h"
#include "document/undo.h"
#include "io/import/importcore.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/process.h"
#include "view/ui/dgmfiles.h"
#include "view/ui/dgmwindow.h"

namespace fs = std::filesystem;

namespace {

enum : int { kMerge = 18, kCompare = 19, kSave = 20, kExportAs = 208, kImportAs = 213, kAddSignal = 50 };

class DiagramFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim", work.File("a.tim"));
    run = std::make_unique<apptest::TProgramRun>();
  }
  void TearDown() override { run.reset(); }

  static TDgmView& View() { return *GetDgmView(); }
  static int Rows() { return gActiveDiagram().scrSignals->getItemsInContainer(); }
  static std::string UndoText() {
    auto* h = dynamic_cast<TUndoHandler*>(GetTimingDiagramManager()->GetUndoHandler());
    return h ? std::string(static_cast<const char*>(h->UndoMenuText())) : std::string();
  }
  bool Command(int id) { return run->App().ProcessCommand(id); }
  void Open(const std::string& path) {
    dialogs.AnswerFile(path);
    ASSERT_TRUE(Command(17));
  }
  // The diagram gets a change of its own: one more row.
  void Modify() {
    ASSERT_TRUE(Command(kAddSignal));
    ASSERT_TRUE(TimingDocIsDirty());
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (const auto& m : boxes.Shown()) out.push_back(m.caption);
    return out;
  }

  kvtest::TTempDir home;
  kvtest::TTempDir work;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;
};

TEST_F(DiagramFiles, OpenTakesTheFileAsNativeAndAsTheCleanState) {
  Open(work.File("a.tim"));
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(View().TimFile, work.File("a.tim"));
  EXPECT_TRUE(View().IsNativeFile);
  EXPECT_FALSE(TimingDocIsDirty());
  EXPECT_GT(Rows(), 3);
  const TOptions* o = GetOptions();
  EXPECT_EQ(std::string(static_cast<const char*>(o->FileHistory.GetFile(0))), work.File("a.tim"));
  // The dialog made the file's folder the working directory, which the
  // caption names the file against; the files the program makes by plain
  // name (the simulation model, the logs) land there too.
  EXPECT_EQ(run->App().GetDiagramWindow()->windowTitle().toStdString(), "Diagram - a.tim");
  EXPECT_TRUE(fs::equivalent(fs::current_path(), work.Path()));

  // Upper-case native extensions count; anything else is foreign.
  ASSERT_TRUE(SaveDiagramFile(work.File("b.TDM").c_str()));
  Open(work.File("b.TDM"));
  EXPECT_TRUE(View().IsNativeFile);
  EXPECT_FALSE(IsNativeFileName("x.vcd"));
  EXPECT_FALSE(IsNativeFileName("tim"));
}

TEST_F(DiagramFiles, AModifiedDiagramAsksBeforeNewReplacesIt) {
  Open(work.File("a.tim"));
  const int rows = Rows();
  const std::string onDisk = kvtest::ReadFile(work.File("a.tim"));

  Modify();
  boxes.Answer(kv::IDCANCEL);
  ASSERT_TRUE(Command(16));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "a.tim has changed.\nSave changes?") << "named in the folder the dialog chose";
  EXPECT_EQ(boxes.Shown()[0].flags, kv::MB_YESNOCANCEL | kv::MB_ICONQUESTION);
  EXPECT_EQ(Rows(), rows + 1) << "Cancel keeps everything";
  EXPECT_TRUE(TimingDocIsDirty());
  EXPECT_EQ(View().TimFile, work.File("a.tim"));

  boxes.Answer(kv::IDYES);
  ASSERT_TRUE(Command(16));
  EXPECT_NE(kvtest::ReadFile(work.File("a.tim")), onDisk) << "Yes saves first";
  EXPECT_EQ(kvtest::ReadFile(work.File("a.bk")), onDisk) << "the backup holds the previous file";
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(View().IsNativeFile);
  EXPECT_EQ(View().TimFile.rfind("untitled", 0), 0u);
  EXPECT_FALSE(TimingDocIsDirty());

  // An untitled diagram has no file to save to: Yes goes through Save As,
  // and a cancelled Save As keeps the diagram.
  Modify();
  boxes.Clear();
  boxes.Answer(kv::IDYES);
  ASSERT_TRUE(Command(16));
  EXPECT_EQ(Rows(), 1);
  EXPECT_TRUE(TimingDocIsDirty());
  EXPECT_EQ(dialogs.Shown().back(), "Save As");

  boxes.Answer(kv::IDNO);
  ASSERT_TRUE(Command(16));
  EXPECT_EQ(Rows(), 0) << "No drops the changes";
  EXPECT_FALSE(TimingDocIsDirty());

  boxes.Clear();
  ASSERT_TRUE(Command(16));
  EXPECT_TRUE(boxes.Shown().empty()) << "nothing to ask about";
}

TEST_F(DiagramFiles, AFileThatCannotBeReadLeavesTheDiagramAsItWas) {
  Open(work.File("a.tim"));
  Modify();
  const std::string text = kvtest::ReadFile(work.File("a.tim"));
  kvtest::WriteFile(work.File("broken.tim"), text.substr(0, text.find("SIGNAL\tD0")) + "SIGNAL\tD0\nE0\tQ\tzz\n");
  fs::create_directory(work.File("folder.tim"));

  // A diagram file that stops early keeps what was read before its broken
  // record, and is not what is on disk.
  boxes.Clear();
  boxes.Answer(kv::IDNO);  // to the save question
  Open(work.File("broken.tim"));
  EXPECT_FALSE(boxes.Shown().empty());
  const std::string before = text.substr(0, text.find("SIGNAL\tD0"));
  int rowsBefore = 0;
  for (const char* kind : {"\nSIGNAL\t", "\nCLOCK\t", "\nBUS\t"})
    for (auto at = before.find(kind); at != std::string::npos; at = before.find(kind, at + 1)) ++rowsBefore;
  EXPECT_EQ(Rows(), rowsBefore);
  EXPECT_EQ(View().TimFile, work.File("broken.tim"));
  EXPECT_TRUE(TimingDocIsDirty());
  boxes.Answer(kv::IDNO);
  Open(work.File("a.tim"));
  Modify();

  const struct {
    std::string file;
    std::string caption;
  } cases[] = {
      {work.File("missing.tim"), "Error: File not found."},
      {work.File("folder.tim"), "Error: File not found."},
  };
  for (const auto& c : cases) {
    const int rows = Rows();
    boxes.Clear();
    boxes.Answer(kv::IDNO);  // to the save question
    Open(c.file);
    EXPECT_FALSE(boxes.Shown().empty()) << c.file;
    if (!c.caption.empty()) {
      ASSERT_GE(boxes.Shown().size(), 2u) << c.file;
      EXPECT_EQ(boxes.Shown()[1].caption, c.caption) << c.file;
    }
    EXPECT_EQ(Rows(), rows) << c.file;
    EXPECT_EQ(View().TimFile, work.File("a.tim")) << c.file;
    EXPECT_TRUE(View().IsNativeFile) << c.file;
    // No gave up the changes for a file that never came: the diagram on
    // screen still holds them, and closing it must still ask.
    EXPECT_TRUE(TimingDocIsDirty()) << c.file;
    Modify();
  }
  // The same when the file dialog is cancelled after the No, and when the
  // file comes from the recent-files list.
  boxes.Clear();
  boxes.Answer(kv::IDNO);
  dialogs.AnswerFile("");
  ASSERT_TRUE(Command(17));
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_TRUE(TimingDocIsDirty());
  boxes.Clear();
  boxes.Answer(kv::IDNO);
  EXPECT_FALSE(run->App().GetDiagramWindow()->OpenFileAfterAsking(work.File("missing.tim")));
  EXPECT_TRUE(TimingDocIsDirty());
  boxes.Clear();
  boxes.Answer(kv::IDNO);
  EXPECT_TRUE(run->App().GetDiagramWindow()->OpenFileAfterAsking(work.File("a.tim")));
  EXPECT_FALSE(TimingDocIsDirty());
}

// An importer records its own undo step; one that gives up after it made
// rows (an unreadable sample half way) leaves File > Open with the kept
// diagram put back and the undo list as it was, not with a step that undoes
// to the same diagram.
TEST_F(DiagramFiles, AFailedImportLeavesTheUndoListAsItWas) {
  struct TImportThatFails : IDiagramFilters {
    std::vector<TDiagramFilter> ImportFilters() override { return {}; }
    std::vector<TDiagramFilter> ExportFilters() override { return {}; }
    bool IndexedFileConvRead(const char*, unsigned long) override {
      const TImportUndoStep step;
      AddImportedRow(new TSignal("IMPORTED", '0'));
      kv::MessageBox("The sample at line 3 cannot be read.", "Import Error", kv::MB_OK);
      return false;
    }
    bool IndexedFileConvWrite(const char*, unsigned long) override { return false; }
  } failing;
  kvtest::WriteFile(work.File("b.csd"), "#H\n#N 'a'\n#C 0.0 2 0\n");
  for (const bool modified : {false, true}) {
    SCOPED_TRACE(modified ? "modified" : "as opened");
    Open(work.File("a.tim"));
    if (modified) Modify();
    const std::string undo = UndoText();
    const int rows = Rows();
    IDiagramFilters* const previous = SetDiagramFilters(&failing);
    boxes.Clear();
    EXPECT_FALSE(View().OpenFile(work.File("b.csd").c_str(), AUTOFILTER));
    SetDiagramFilters(previous);
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Shown().back().caption, "Import Error");
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(UndoText(), undo);
    EXPECT_EQ(TimingDocIsUndoEnabled(), modified);
    EXPECT_FALSE(TimingDocIsRedoEnabled());
    EXPECT_EQ(TimingDocIsDirty(), modified);
    EXPECT_EQ(gActiveDiagram().scrSignals->GetSignal("IMPORTED"), nullptr);
    if (modified) {
      // The one step there is still undoes the user's change.
      TimingDocUndo();
      EXPECT_EQ(Rows(), rows - 1);
    }
  }
}

TEST_F(DiagramFiles, AFileThisUserMayNotReadIsRefusedBeforeAnythingChanges) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Open(work.File("a.tim"));
  fs::copy_file(work.File("a.tim"), work.File("locked.tim"));
  fs::permissions(work.File("locked.tim"), fs::perms::none);
  boxes.Clear();
  EXPECT_FALSE(View().OpenFile(work.File("locked.tim").c_str(), AUTOFILTER));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Error: No read permission.");
  EXPECT_EQ(View().TimFile, work.File("a.tim"));
}

TEST_F(DiagramFiles, MergeAndCompareRecordOneStepAndABrokenFileNone) {
  Open(work.File("a.tim"));
  const int rows = Rows();

  dialogs.AnswerFile(work.File("a.tim"));
  ASSERT_TRUE(Command(kMerge));
  EXPECT_EQ(Rows(), 2 * rows);
  EXPECT_TRUE(TimingDocIsDirty());
  EXPECT_EQ(UndoText(), "Undo File Merge\tCtrl+Z");
  EXPECT_EQ(dialogs.Shown().back(), "Merge");
  EXPECT_EQ(View().TimFile, work.File("a.tim"));

  dialogs.AnswerFile(work.File("a.tim"));
  ASSERT_TRUE(Command(kCompare));
  EXPECT_EQ(Rows(), 3 * rows);
  EXPECT_EQ(UndoText(), "Undo File Compare\tCtrl+Z");
  EXPECT_EQ(dialogs.Shown().back(), "Compare");

  // Half a file adds nothing and records nothing; the modified state stays.
  const std::string text = kvtest::ReadFile(work.File("a.tim"));
  kvtest::WriteFile(work.File("half.tim"), text.substr(0, text.find("SIGNAL\tD0")) + "SIGNAL\tD0\nE0\tQ\tzz\n");
  TimingDocSetDirtyFlag(false);
  dialogs.AnswerFile(work.File("half.tim"));
  ASSERT_TRUE(Command(kMerge));
  EXPECT_EQ(Rows(), 3 * rows);
  EXPECT_FALSE(TimingDocIsDirty());
  EXPECT_EQ(UndoText(), "Undo File Compare\tCtrl+Z");
}

TEST_F(DiagramFiles, InterleaveBringsNamesakesTogether) {
  const struct {
    std::vector<std::string> in, out;
  } cases[] = {
      {{"a", "b", "a", "b"}, {"a", "a", "b", "b"}},
      {{"x", "y", "z"}, {"x", "y", "z"}},
      {{"c", "", "c", "", "d"}, {"c", "c", "", "", "d"}},  // spacers keep their own places
      {{"A", "a"}, {"A", "a"}},                            // case counts
  };
  for (const auto& c : cases) {
    TSigObjList list(true);
    for (const std::string& n : c.in) list.addAtTail(new TSignal(n.c_str(), '0'));
    InterleaveSigObjList(&list);
    std::vector<std::string> got;
    for (auto* e = list.head.next; e != &list.tail; e = e->next) got.push_back(static_cast<const char*>(e->item->name));
    EXPECT_EQ(got, c.out);
  }
}

// An export filter of another format, as a script would write it.
class TScriptFilters : public IDiagramFilters {
 public:
  std::vector<TDiagramFilter> ImportFilters() override { return {{"Timing Files (*.tim)", "*.tim", ""}, {"Value Change Dump (*.vcd)", "*.vcd", ""}}; }
  std::vector<TDiagramFilter> ExportFilters() override {
    return {{"Timing Files (*.tim)", "*.tim", IF_TO_TIM},
            {"Value Change Dump (*.vcd)", "*.vcd", "IF_To_VCD"},
            {"Pattern Binary (*.bin)", "*.bin", HP_PATGENBIN}};
  }
  // A foreign file holds a native diagram under another name here.
  bool IndexedFileConvRead(const char* path, unsigned long) override {
    const std::string native = std::string(path) + ".tim";
    fs::copy_file(path, native, fs::copy_options::overwrite_existing);
    return ReadDiagramFile(native.c_str());
  }
  bool IndexedFileConvWrite(const char* path, unsigned long filter) override {
    if (GetScriptName(filter) == IF_TO_TIM) return WriteDiagramFile(path, false);
    if (fail) return false;
    std::ofstream(path) << "$comment written $end\n";
    return true;
  }
  bool fail = false;
};

class TReportTabs : public IDgmFileHost {
 public:
  void OpenReportTab(const std::string& path, bool text) override { tabs.push_back({path, text}); }
  std::vector<std::pair<std::string, bool>> tabs;
};

TEST_F(DiagramFiles, ExportKeepsTheDiagramsNameAndAFailedExportReportsNothingDone) {
  TScriptFilters filters;
  IDiagramFilters* before = SetDiagramFilters(&filters);
  TReportTabs host;
  IDgmFileHost* beforeHost = SetDgmFileHost(&host);
  Open(work.File("a.tim"));
  Modify();

  dialogs.AnswerFile(work.File("out"), 2);
  ASSERT_TRUE(Command(kExportAs));
  EXPECT_TRUE(fs::exists(work.File("out.vcd"))) << "the name takes the type's extension";
  EXPECT_EQ(View().TimFile, work.File("a.tim"));
  EXPECT_FALSE(View().IsNativeFile);
  EXPECT_TRUE(TimingDocIsDirty()) << "an export holds the edits nowhere the diagram reads them again";
  EXPECT_EQ(GetOptions()->ExportFileType, 2);
  ASSERT_EQ(host.tabs.size(), 1u);
  EXPECT_EQ(host.tabs[0], std::make_pair(work.File("out.vcd"), true));

  // The binary pattern opens as a tab that is no text; Save As leaves the
  // remembered type alone.
  dialogs.AnswerFile(work.File("p.bin"), 3);
  ASSERT_TRUE(Command(kExportAs));
  EXPECT_EQ(host.tabs.back(), std::make_pair(work.File("p.bin"), false));
  EXPECT_TRUE(TimingDocIsDirty());
  dialogs.AnswerFile(work.File("c.tim"), 1);
  ASSERT_TRUE(Command(21));
  EXPECT_FALSE(TimingDocIsDirty()) << "Save As writes the diagram's own file";
  EXPECT_EQ(GetOptions()->ExportFileType, 3);
  EXPECT_EQ(View().TimFile, work.File("c.tim"));
  EXPECT_TRUE(View().IsNativeFile);

  // A writer that fails: nothing counts as saved.
  Modify();
  filters.fail = true;
  dialogs.AnswerFile(work.File("bad.vcd"), 2);
  ASSERT_TRUE(Command(kExportAs));
  EXPECT_TRUE(TimingDocIsDirty());
  EXPECT_TRUE(View().IsNativeFile);
  EXPECT_EQ(host.tabs.size(), 2u);

  // A foreign file opens whole, and its Save asks for a name.
  fs::copy_file(work.File("a.tim"), work.File("w.vcd"));
  boxes.Answer(kv::IDNO);
  dialogs.AnswerFile(work.File("w.vcd"), 2);
  ASSERT_TRUE(Command(kImportAs));
  EXPECT_EQ(View().TimFile, work.File("w.vcd"));
  EXPECT_FALSE(View().IsNativeFile);
  EXPECT_EQ(GetOptions()->ImportFileType, 2);
  EXPECT_FALSE(TimingDocIsDirty()) << "showing it whole is no change";
  const size_t shown = dialogs.Shown().size();
  ASSERT_TRUE(Command(kSave));
  ASSERT_EQ(dialogs.Shown().size(), shown + 1);
  EXPECT_EQ(dialogs.Shown().back(), "Save As");
  SetDgmFileHost(beforeHost);
  SetDiagramFilters(before);
}

TEST_F(DiagramFiles, SaveWritesTheFormatOfTheNameAndAFailedSaveKeepsItModified) {
  Open(work.File("a.tim"));
  fs::create_directory(work.File("sub"));
  const std::string tdml = work.File("sub/m.tdml");
  dialogs.AnswerFile(tdml, 2);
  ASSERT_TRUE(Command(21));
  const char* kMarkup = "<!DOCTYPE timing.diagram";
  EXPECT_EQ(kvtest::ReadFile(tdml).rfind(kMarkup, 0), 0u);
  if (kv::ProgramExists("xmllint")) {
    const kv::TProcessResult r =
        kv::RunProcess({"xmllint", "--noout", tdml}, 20000, "", work.File("xmllint.txt"));
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 0) << kvtest::ReadFile(work.File("xmllint.txt"));
  } else {
    std::fprintf(stderr, "xmllint is not installed: the markup's form goes unchecked\n");
  }
  Modify();
  ASSERT_TRUE(Command(kSave));
  EXPECT_FALSE(TimingDocIsDirty());
  EXPECT_EQ(kvtest::ReadFile(tdml).rfind(kMarkup, 0), 0u) << "still the markup";
  EXPECT_TRUE(fs::exists(work.File("sub/m.tdml.bk")));
  EXPECT_EQ(run->App().GetDiagramWindow()->windowTitle().toStdString(), "Diagram - m.tdml");

  // The file's folder is gone: the save fails, the diagram still asks to
  // be saved, and the save question answers Cancel.
  Modify();
  EXPECT_EQ(run->App().GetDiagramWindow()->windowTitle().toStdString(), "Diagram - m.tdml*");
  fs::remove_all(work.File("sub"));
  boxes.Clear();
  EXPECT_FALSE(View().SaveFile());
  EXPECT_TRUE(TimingDocIsDirty());
  boxes.Answer(kv::IDYES);
  EXPECT_EQ(View().SaveSessionCheck(), kv::IDCANCEL);
}

TEST_F(DiagramFiles, PrintWithoutAPrinterWarnsAndImageKindsAreNamed) {
  struct TNoPrinter : IDgmFileHost {
    int dialogs = 0;
    void PrintImageFile(TDgmWindow&, int) override { ++dialogs; }
  } host;
  IDgmFileHost* before = SetDgmFileHost(&host);
  ASSERT_TRUE(Command(22));
  SetDgmFileHost(before);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "No default printer installed.\nInstall using control panel.\n");
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning");
  EXPECT_EQ(host.dialogs, 0);

  const std::pair<const char*, int> kinds[] = {{"EPS", 5}, {"eps", 5}, {"Mif", 3}, {"WMF", 2}, {"cgm", 4}, {"PNG", 0}, {"", 0}};
  for (const auto& [type, kind] : kinds) EXPECT_EQ(GetImageType(type), kind) << type;
}

}  // namespace
