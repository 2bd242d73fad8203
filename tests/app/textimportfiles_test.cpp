// Import As with the program's text importers: the file type chosen in the
// file dialog picks the importer, the questions an import asks come up in
// the program's input dialog, and a file that cannot be imported leaves the
// diagram as it was.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <filesystem>

#include "apptest.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "view/ui/dgmfiles.h"
#include "view/ui/dgmwindow.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace textimportfiles_test {

namespace fs = std::filesystem;

namespace {

enum : int { kOpenFile = 17, kImportAs = 213 };
// Places of the file types in the Import As dialog (counted from 1).
enum : int { kWorkviewType = 8, kPodType = 13, kSpreadsheetType = 17, kAlteraType = 21 };

class TextImportFiles : public ::testing::Test {
 protected:
  void SetUp() override { run = std::make_unique<apptest::TProgramRun>(); }
  void TearDown() override { run.reset(); }
  static std::string RowNames() {
    std::string out;
    TSigObjList& rows = *gActiveDiagram().scrSignals;
    for (auto* e = rows.head.next; e != &rows.tail; e = e->next)
      out += (out.empty() ? "" : ",") + std::string(static_cast<const char*>(e->item->name));
    return out;
  }
  static std::string Wave(const char* name) {
    TSignalObj* row = gActiveDiagram().scrSignals->GetSignal(name);
    std::string out;
    if (!row) return "<no row>";
    for (TEventIterator it = row->ToSignal()->GetFirstEvent(); it.Valid(); it.GoNext())
      out += (out.empty() ? "" : " ") + std::string(1, it.GetState()) + "@" + std::to_string(static_cast<long>(it.GetMinTime()));
    return out;
  }
  void ImportAs(const std::string& path, int type) {
    dialogs.AnswerFile(path, type);
    run->Trigger(kImportAs);
  }

  kvtest::TTempDir home;
  kvtest::TTempDir work;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;
};

}  // namespace

TEST_F(TextImportFiles, AWorkviewFileOpensAsTheDiagramOfTheWindow) {
  const std::string path = work.File("bus.wfm");
  fs::copy_file(kvtest::DataFile("io/workview.wfm"), path);
  ImportAs(path, kWorkviewType);
  EXPECT_EQ(RowNames(), "A,B,C,BUS,D0,D1,D2,D3,D,CLK");
  EXPECT_EQ(Wave("A"), "0@31 1@100");
  EXPECT_EQ(GetDgmView()->TimFile, path);
  EXPECT_FALSE(GetDgmView()->IsNativeFile);
  EXPECT_TRUE(boxes.Shown().empty());
  apptest::SavePicture(run->Frame(), "textimport_workview.png");
}

TEST_F(TextImportFiles, ASpreadsheetAsksForItsTimeStepInTheInputDialog) {
  const std::string path = work.File("steps.txt");
  kvtest::WriteFile(path, "[Vectors]\nA\n0\n1\n0\n[End]\n");
  dialogs.Answer([](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Time step");
    apptest::SavePicture(d, "textimport_timestep.png");
    if (auto* edit = d.findChild<QLineEdit*>()) {
      EXPECT_EQ(edit->text().toStdString(), "100");
      edit->selectAll();
      edit->insert("20");
    }
    return kv::kDialogOk;
  });
  ImportAs(path, kSpreadsheetType);
  // Steps in the display unit (ns), times in the base unit (ps).
  EXPECT_EQ(Wave("A"), "0@20000 1@40000 0@90000");
}

// Each file is refused at a bad cell after it made rows of its own: none of
// them is left among the diagram's, the diagram is not modified and has no
// step to undo, and the message says the diagram is as it was.
TEST_F(TextImportFiles, AFileThatCannotBeImportedLeavesTheDiagramAsItWas) {
  const std::string good = work.File("a.tim");
  fs::copy_file(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim", good);
  dialogs.AnswerFile(good);
  run->Trigger(kOpenFile);
  const std::string before = RowNames();
  ASSERT_FALSE(before.empty());
  struct {
    const char* name;
    int type;
    const char* text;
    const char* error;
  } cases[] = {
      {"bad.wfm", kWorkviewType, "VWFM 210\nS 0 A 1 0\nE 10 A 0\n",
       "at Line Number 3\nAn event line holds at least five words."},
      {"bad.tbl", kAlteraType,
       "INPUTS A DATA[0..7]\\H;\nOUTPUTS Y;\nUNIT ns;\nPATTERN\n0.0> 0 00 = 1\n100.0> 1 3G = 0\n;\n",
       "at Line Number 6\n"},
      {"bad.dat", kPodType, "[VEXTRUNAL\n[Signal Labels]\nL 0 A\n[Data for channel 00]\n00000001\n0000000G\n",
       "at Line Number 6\nThe data word \"0000000G\" is not eight hexadecimal digits."},
      {"bad.txt", kSpreadsheetType, "[Vectors]\nRelative A B\n0 1 0\n10 1 1\n1O 1 1\n", "at Line Number 5\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    const std::string bad = work.File(c.name);
    kvtest::WriteFile(bad, c.text);
    ImportAs(bad, c.type);
    EXPECT_EQ(RowNames(), before);
    EXPECT_EQ(GetDgmView()->TimFile, good);
    EXPECT_FALSE(TimingDocIsDirty());
    EXPECT_FALSE(TimingDocIsUndoEnabled());
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(boxes.Shown().back().caption, "Import Error");
    const std::string& text = boxes.Shown().back().text;
    EXPECT_EQ(text.rfind("Error in file " + bad + " " + c.error, 0), 0u) << text;
    EXPECT_NE(text.find("The diagram is as it was before the import."), std::string::npos) << text;
  }
}
}  // namespace textimportfiles_test
