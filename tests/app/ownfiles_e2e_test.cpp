// Files the program names itself, in the running program: a print to the
// PDF printer or to an EPS file named after the diagram, a print file name
// that a received diagram carries, and the diagram's model beside it.  A
// file of the user's there is replaced only after a Yes (No the default);
// the program's own file is written again without a question; and a print
// to a name the user did not type says where it went.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/harbor.h"
#include "diagramstory.h"
#include "waves.h"
#include "model/signals/siglist.h"
#include "options/printsettings.h"
#include "platform/ownfiles.h"
#include "print/ui/printdialogs.h"
#include "project/simproject.h"
#include "simulator/backend.h"
#include "simulator/verilogsim.h"
#include "simulator/watch.h"
#include "view/ui/dgmwindow.h"
#include "zemblsrc/shell.h"

namespace fs = std::filesystem;

namespace {

constexpr int kOpen = 17;
constexpr int kPrint = 22;

class OwnFilesE2E : public apptest::TDiagramStory {
 protected:
  void TearDown() override {
    if (GetSimulator()) GetSimulator()->Quit();
    ForgetWatchLinks();
    zembl::InitVerilog();
    apptest::TDiagramStory::TearDown();
    kv::ForgetWrittenFiles();
  }
  // The diagram opened through File > Open, so that what is named after it
  // lands beside it.
  std::string Open(const std::string& name, const std::string& text, bool keepBoxes = false) {
    Start({}, true);
    const std::string tim = home.File(name);
    kvtest::WriteFile(tim, text);
    dialogs.AnswerFile(tim);
    run->Trigger(kOpen);
    EXPECT_NE(GetDgmView(), nullptr);
    if (!keepBoxes) boxes.Clear();
    return tim;
  }
  // File > Print with the output kind chosen in the dialog as a user
  // chooses it (the list's entry picked); -1 keeps the kind shown.
  void Print(int kind) {
    dialogs.Answer([kind](QDialog& d) {
      if (kind >= 0) {
        auto* kinds = d.findChild<QComboBox*>(kv::print::ControlName(543));
        if (kinds) {
          kinds->setCurrentIndex(kind);
          emit kinds->activated(kind);
        }
      }
      return kv::kDialogOk;
    });
    run->Trigger(kPrint);
  }
  // The boxes shown since the last call, one "caption: text" a line.
  std::string Told() {
    std::string text;
    for (const kv::TMessage& m : boxes.Shown()) text += m.caption + ": " + m.text + "\n";
    return text;
  }
  const kv::TMessage* Question() const {
    for (const kv::TMessage& m : boxes.Shown())
      if (m.caption == "Replace File") return &m;
    return nullptr;
  }
};

const std::string kUsers = "the user's own file, not a picture\n";

// The PDF printer's file and an EPS print to the name the dialog proposes
// are named after the diagram: a file of the user's of that name stays
// unless the user says Yes; after that the program's own file is printed
// over without a question, and each print says where it went.
TEST_F(OwnFilesE2E, APrintNamedAfterTheDiagramAsksBeforeReplacingTheUsersFile) {
  const std::string tim = Open("mine.tim", kvtest::ReadFile(apptest::kExample));
  struct Case {
    int kind;
    const char* extension;
    const char* magic;
  };
  for (const Case& c : {Case{kPrintToPrinter, ".pdf", "%PDF"}, Case{kPrintToEps, ".eps", "%!PS"}}) {
    SCOPED_TRACE(c.extension);
    const std::string out = home.File(std::string("mine") + c.extension);
    kvtest::WriteFile(out, kUsers);

    boxes.Clear();
    Print(c.kind);  // nobody clicks: the question's default is No
    const kv::TMessage* asked = Question();
    ASSERT_NE(asked, nullptr) << Told();
    EXPECT_NE(asked->text.find(out), std::string::npos) << asked->text;
    EXPECT_EQ(asked->flags & kv::MB_DEFMASK, kv::MB_DEFBUTTON2) << "No is the default";
    EXPECT_EQ(kvtest::ReadFile(out), kUsers);
    EXPECT_EQ(Told().find("The print was written"), std::string::npos) << Told();

    boxes.Clear();
    boxes.Answer(kv::IDYES);
    Print(c.kind);
    ASSERT_NE(Question(), nullptr);
    EXPECT_EQ(kvtest::ReadFile(out).rfind(c.magic, 0), 0u) << "the print replaced the file";
    EXPECT_NE(Told().find("The print was written to " + out + "."), std::string::npos) << Told();

    boxes.Clear();
    Print(c.kind);  // the program's own print now
    EXPECT_EQ(Question(), nullptr) << Told();
    EXPECT_NE(Told().find("The print was written to " + out + "."), std::string::npos) << Told();
  }
}

// A diagram that someone sent names where its print goes: Ctrl+P shows
// that name, and Print asks before it replaces the file there.
TEST_F(OwnFilesE2E, APrintFileNameFromAReceivedDiagramAsksBeforeReplacing) {
  const std::string victim = home.File("victim");
  kvtest::WriteFile(victim, kUsers);
  std::string text = kvtest::ReadFile(apptest::kExample);
  const std::size_t block = text.find("\nPROJECT\n");
  ASSERT_NE(block, std::string::npos) << "the example has print settings of its own";
  const std::size_t printTo = text.find("PrintTo\t", block);
  const std::size_t fileName = text.find("PrintFileName\t", block);
  ASSERT_NE(printTo, std::string::npos);
  ASSERT_NE(fileName, std::string::npos);
  text.replace(fileName, text.find('\n', fileName) - fileName, "PrintFileName\t" + victim);
  text.replace(printTo, text.find('\n', printTo) - printTo, "PrintTo\t5");
  Open("received.tim", text);

  Print(-1);
  const kv::TMessage* asked = Question();
  ASSERT_NE(asked, nullptr) << Told();
  EXPECT_NE(asked->text.find(victim), std::string::npos) << asked->text;
  EXPECT_EQ(asked->flags & kv::MB_DEFMASK, kv::MB_DEFBUTTON2);
  EXPECT_EQ(kvtest::ReadFile(victim), kUsers);

  // A name the user types is the user's choice: it is written as typed.
  const std::string typed = home.File("typed.eps");
  kvtest::WriteFile(typed, kUsers);
  boxes.Clear();
  dialogs.Answer([typed](QDialog& d) {
    if (auto* name = d.findChild<QLineEdit*>(kv::print::ControlName(27))) name->setText(QString::fromStdString(typed));
    return kv::kDialogOk;
  });
  run->Trigger(kPrint);
  EXPECT_EQ(Question(), nullptr) << Told();
  EXPECT_EQ(kvtest::ReadFile(typed).rfind("%!PS", 0), 0u);
  EXPECT_EQ(kvtest::ReadFile(victim), kUsers);
}

// Sim Dgm beside a model file of the user's own: it stays unless the user
// says Yes; the model the program wrote is written again without a word.
TEST_F(OwnFilesE2E, SimDgmKeepsTheUsersFileOfTheModelsName) {
  using apptest::RowText;
  const std::string diagram = "Veduvi Duvidid Evavov v7.0 - Output File\n\n" +
                              RowText("A", "input", {{'0', 0}, {'0', 20}, {'1', 60}}) +
                              RowText("Y", "output", {}, "BooleanEquation\t!A\nSignalActionType\t1\n");
  const std::string mine = "module mine; // the user's own module\nendmodule\n";
  const std::string model = home.File("andTim.v");
  const std::string sdf = home.File("andTim.sdf");
  kvtest::WriteFile(model, mine);
  kvtest::WriteFile(sdf, "(DELAYFILE (SDFVERSION \"3.0\") (DESIGN \"mine\"))\n");
  // The model is made as the diagram opens (its rows are simulated) and
  // again at each Sim Dgm; the question comes once, and No keeps the file.
  Open("and.tim", diagram, true);
  auto simDgm = [&] {
    QTest::mouseClick(gHarbor->SimulateDiagramButton, Qt::LeftButton);
    for (int i = 0; i < 1000 && GetSimulator()->Idle(); ++i) {
    }
    QApplication::processEvents();
  };

  simDgm();
  const kv::TMessage* asked = Question();
  ASSERT_NE(asked, nullptr) << Told();
  EXPECT_EQ(std::count_if(boxes.Shown().begin(), boxes.Shown().end(),
                          [](const kv::TMessage& m) { return m.caption == "Replace File"; }),
            1)
      << Told();
  EXPECT_NE(asked->text.find(model), std::string::npos) << asked->text;
  EXPECT_EQ(asked->flags & kv::MB_DEFMASK, kv::MB_DEFBUTTON2);
  EXPECT_EQ(kvtest::ReadFile(model), mine);
  EXPECT_NE(Told().find(model + " is kept"), std::string::npos) << Told();

  // Yes for the model and for the SDF file: both are the program's now,
  // and the next Sim Dgm asks nothing.
  fs::remove(model);
  kvtest::WriteFile(model, mine);  // another file of the user's, asked about afresh
  boxes.Clear();
  boxes.Answer(kv::IDYES);
  boxes.Answer(kv::IDYES);
  simDgm();
  EXPECT_EQ(kvtest::ReadFile(model).rfind(kDiagramModelHeader, 0), 0u);
  EXPECT_EQ(kvtest::ReadFile(sdf).find("mine"), std::string::npos);
  boxes.Clear();
  simDgm();
  EXPECT_EQ(Question(), nullptr) << Told();
  EXPECT_EQ(GetSimulator()->GetRunState(), kSimGood) << Told();
}

}  // namespace
