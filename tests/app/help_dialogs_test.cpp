// The dialogs no menu command opens by itself, reached as a user reaches
// them: a double click on an edge, a bus segment, a text or a marker, a
// command on a selection, the source editor's commands, the report
// window's context menu and the buttons of other dialogs.  Each must answer F1, F1 on a control and its Help
// button with its page, and its page must have a place for every control.
// KELVANE_HELP_SHOTS=<dir> saves their pictures (see helpcheck.h).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <map>
#include <set>

#include "apptest.h"
#include "core/active.h"
#include "dialogs/parameter/parmgrid.h"
#include "document/imageview.h"
#include "dialogs/parameter/parmwindow.h"
#include "editor/reporttabs.h"
#include "editor/reportwnd.h"
#include "editor/ui/sourceedit.h"
#include "helpcheck.h"
#include "model/events/eventblock.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "model/signals/siglist.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/sfttree.h"
#include "view/drawwnd.h"
#include "view/ui/buttonbar.h"
#include "view/ui/dgmwindow.h"

namespace help_dialogs_test {
namespace {

namespace fs = std::filesystem;

using helpcheck::TKeepWorkingDir;

class ReachedDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim", home.File("example.tim"));
    fs::copy(std::string(KV_SOURCE_DATA_DIR) + "/examples/counter/counter.v", home.File("counter.v"));
    fs::current_path(home.Path());
    run = std::make_unique<apptest::TProgramRun>(QStringList{QString::fromStdString(home.File("example.tim"))});
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
    previous = kv::SetDialogResponder([this](QDialog& d) {
      Check(d);
      return kv::kDialogCancel;
    });
  }
  void TearDown() override {
    kv::SetDialogResponder(previous);
    run.reset();
  }

  // The dialog's help checked once per caption.
  void Check(QDialog& d) {
    const std::string caption = d.windowTitle().toStdString();
    if (!seen.insert(caption).second) return;
    if (std::string why = helpcheck::CheckDialog(d); !why.empty()) failures[caption] = why;
  }
  // The dialogs an action left open beside the windows: checked, then closed.
  void CheckModeless() {
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(w);
      if (!d || !d->isVisible() || dynamic_cast<kv::THelpWindow*>(w)) continue;
      Check(*d);
      d->hide();
    }
  }

  // Clicks the buttons of these ids in the dialogs open beside the windows.
  static void ClickButtonsOfOpenDialogs(std::initializer_list<const char*> ids) {
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(w);
      if (!d || !d->isVisible()) continue;
      for (const char* id : ids)
        if (auto* b = d->findChild<QAbstractButton*>(id); b && b->isVisible() && b->isEnabled())
          QTest::mouseClick(b, Qt::LeftButton);
    }
    QApplication::processEvents();
  }

  static TDrawWndCore& Core() { return GetDgmView()->DrawWnd->Core(); }
  static QPoint WavePoint(const char* name, double t) {
    TSigObjIterator it(gActiveDiagram().scrSignals);
    it.findF(gActiveDiagram().scrSignals->GetSignal(name));
    return {Core().TimeToPixels(t), Core().SignalsToPixels(it) + Core().RowUnit() / 2};
  }
  static void DoubleClick(QWidget* w, QPoint at) {
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
  }

  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  TKeepWorkingDir keep;
  std::unique_ptr<apptest::TProgramRun> run;
  kv::TDialogResponder previous;
  std::set<std::string> seen;
  std::map<std::string, std::string> failures;
};

TEST_F(ReachedDialogs, AnswerF1WithTheirPages) {
  ASSERT_NE(GetDgmView(), nullptr);
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  auto* bar = dynamic_cast<TButtonBar*>(GetDgmView()->ButtBar);
  ASSERT_NE(bar, nullptr);

  // A double click on an edge of D0 (43 ns).
  DoubleClick(waves, WavePoint("D0", 43500));
  CheckModeless();
  // A double click on a segment of the bus DATA.
  DoubleClick(waves, WavePoint("DATA", 150000));
  CheckModeless();
  // A double click on the example's text.
  {
    TAttachableList* texts = gActiveDiagram().attachables;
    ASSERT_TRUE(texts && texts->getItemsInContainer() > 0);
    const TRect& box = texts->tail.prev->item->GetSelectRect();
    DoubleClick(waves, QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
  }
  CheckModeless();
  // Marker Mode: a right click places a marker, a double click on its line
  // edits it.
  run->Trigger(58);
  QTest::mouseClick(waves, Qt::RightButton, Qt::NoModifier, WavePoint("D1", 300000));
  QApplication::processEvents();
  DoubleClick(waves, QPoint(Core().TimeToPixels(300000), waves->height() - 40));
  CheckModeless();
  bar->SetMode(ModeDelay);
  // Edit > Block Copy Waveforms without a selection: the question answered
  // Yes takes every row.
  boxes.Answer(kv::IDYES);
  run->Trigger(38);
  CheckModeless();

  // The source editor: Editor > Open Source, then Find and Go to Line.
  auto files = kv::SetFileDialogResponder([this](const QString&) { return home.File("counter.v"); });
  run->Trigger(401);
  kv::SetFileDialogResponder(files);
  QApplication::processEvents();
  TSourceEdit* editor = nullptr;
  for (TSourceEdit* e : run->Frame().findChildren<TSourceEdit*>()) editor = e;
  ASSERT_NE(editor, nullptr);
  QWidget* text = editor->findChild<QWidget*>("IDC_SOURCETEXT");
  ASSERT_NE(text, nullptr);
  text->setFocus();
  QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
  CheckModeless();
  text->setFocus();
  QTest::keyClick(text, Qt::Key_G, Qt::ControlModifier);
  CheckModeless();

  // The report window's Breakpoints tab: a right click, Add Breakpoint...
  TReportWindow* report = GetReportWnd();
  ASSERT_NE(report, nullptr);
  ASSERT_NE(report->BreakTab, nullptr);
  report->SelectTab(report->BreakTab);
  QApplication::processEvents();
  QTimer::singleShot(0, [] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      menu->setActiveAction(menu->actions().value(0));
      QTest::keyClick(menu, Qt::Key_Return);
    }
  });
  TSftTree* tree = report->BreakTab->Tree();
  QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
  CheckModeless();

  // Dialogs opened by the buttons of other dialogs: Signal Properties (a
  // double click on D0's name) and the properties of the delay tco (a
  // double click on its row of the parameter table).
  {
    TSigObjIterator it(gActiveDiagram().scrSignals);
    it.findF(gActiveDiagram().scrSignals->GetSignal("D0"));
    DoubleClick(GetDgmView()->LabelWnd, QPoint(30, Core().SignalsToPixels(it) + Core().RowUnit() / 2));
  }
  ClickButtonsOfOpenDialogs({"IDC_1203", "IDC_1204", "IDC_1225"});
  // A new Boolean equation for a driven row, then OK: the program asks
  // whether to simulate it.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->windowTitle() == "Signal Properties") {
      Check(*d);
      if (auto* equation = d->findChild<QComboBox*>("IDC_1216")) {
        equation->setFocus();
        QTest::keyClicks(equation, "D1");
      }
      if (auto* ok = d->findChild<QAbstractButton*>("IDC_1")) QTest::mouseClick(ok, Qt::LeftButton);
    }
  CheckModeless();
  // D0 and D1 picked in the label column, then Add > Bus.
  {
    TSigObjIterator d0(gActiveDiagram().scrSignals), d1(gActiveDiagram().scrSignals);
    d0.findF(gActiveDiagram().scrSignals->GetSignal("D0"));
    d1.findF(gActiveDiagram().scrSignals->GetSignal("D1"));
    QTest::mouseClick(GetDgmView()->LabelWnd, Qt::LeftButton, Qt::NoModifier,
                      QPoint(30, Core().SignalsToPixels(d0) + Core().RowUnit() / 2));
    QTest::mouseClick(GetDgmView()->LabelWnd, Qt::LeftButton, Qt::ControlModifier,
                      QPoint(30, Core().SignalsToPixels(d1) + Core().RowUnit() / 2));
    run->Trigger(64);
  }
  CheckModeless();
  ASSERT_NE(GetActiveParmView(), nullptr);
  GetActiveParmView()->Grid()->repaint();
  DoubleClick(GetActiveParmView()->Grid(), QPoint(10, 3));
  ClickButtonsOfOpenDialogs({"IDC_5220", "IDC_5215"});
  ClickButtonsOfOpenDialogs({"IDC_5221"});
  CheckModeless();
  // A double click on the delay tco in the diagram: its properties, one
  // instance shown; HDL Code... opens the delay's HDL code.
  for (auto* e = gActiveDiagram().parms->head.next; e != &gActiveDiagram().parms->tail; e = e->next)
    if (std::string(e->item->GetName()) == "tco") {
      const TRect& box = e->item->SelectRect;
      DoubleClick(waves, QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
      break;
    }
  ClickButtonsOfOpenDialogs({"IDC_5221"});
  CheckModeless();
  // The delay tco clicked in the diagram, View > Hide Parameters, then View >
  // Show Hidden Parameters.
  for (auto* e = gActiveDiagram().parms->head.next; e != &gActiveDiagram().parms->tail; e = e->next)
    if (std::string(e->item->GetName()) == "tco") {
      const TRect& box = e->item->SelectRect;
      QTest::mouseClick(waves, Qt::LeftButton, Qt::NoModifier, QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
      break;
    }
  QApplication::processEvents();
  run->Trigger(110);
  run->Trigger(111);
  CheckModeless();

  // The sample chk clicked in the diagram: in Sample Mode a right click in a
  // row adds a sample triggered by it, in Delay Mode a right click on an
  // edge a delay of it.
  auto clickSample = [&] {
    for (auto* e = gActiveDiagram().parms->head.next; e != &gActiveDiagram().parms->tail; e = e->next)
      if (e->item->IsSample() && std::string(e->item->GetName()) == "chk") {
        const TRect& box = e->item->SelectRect;
        QTest::mouseClick(waves, Qt::LeftButton, Qt::NoModifier,
                          QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
        break;
      }
    QApplication::processEvents();
  };
  // A double click on the sample opens its properties; HDL Code... there
  // opens the sample's HDL code.
  for (auto* e = gActiveDiagram().parms->head.next; e != &gActiveDiagram().parms->tail; e = e->next)
    if (e->item->IsSample() && std::string(e->item->GetName()) == "chk") {
      const TRect& box = e->item->SelectRect;
      DoubleClick(waves, QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2));
      break;
    }
  ClickButtonsOfOpenDialogs({"IDC_5221"});
  CheckModeless();
  clickSample();
  run->Trigger(57);
  QTest::mouseClick(waves, Qt::RightButton, Qt::NoModifier, WavePoint("D1", 300000));
  CheckModeless();
  clickSample();
  run->Trigger(53);
  QTest::mouseClick(waves, Qt::RightButton, Qt::NoModifier, WavePoint("D0", 83500));
  CheckModeless();
  // A cell of the parameter table opened, View > Hide Parameter Data, then
  // Show Parameter Data.
  GetActiveParmView()->Grid()->repaint();
  QTest::mouseClick(GetActiveParmView()->Grid(), Qt::LeftButton, {}, QPoint(10, 3));
  QApplication::processEvents();
  run->Trigger(112);
  run->Trigger(113);
  CheckModeless();
  // File > Import As... on a VCD file.
  kvtest::WriteFile(home.File("wave.vcd"), "$timescale 1ns $end\n$scope module top $end\n$var wire 1 ! a $end\n"
                                           "$upscope $end\n$enddefinitions $end\n#0\n0!\n#10\n1!\n");
  files = kv::SetFileDialogResponder([this](const QString&) { return home.File("wave.vcd"); });
  run->Trigger(213);
  kv::SetFileDialogResponder(files);
  CheckModeless();

  // A page as the help window shows it, at a control's place.
  if (kv::THelpWindow* w = kv::ShowHelpPage(&run->Frame(), "edgeproperties.html", "IDC_105")) {
    apptest::SavePicture(*w, "help_edgeproperties_page.png");
    w->close();
  }

  for (const auto& [caption, why] : failures) ADD_FAILURE() << '"' << caption << "\": " << why;
  std::string list;
  for (const std::string& s : seen) list += s + "; ";
  for (const char* c : {"Edge Properties", "Bus State", "Edit Text", "Edit Time Marker", "Block Copy Waveforms",
                        "Find", "Jump to Line Number", "Add Breakpoint", "Grid Options", "Analog Signal Properties",
                        "Correlation Groups", "Import Waveforms", "Simulate Signal", "Choose Bus Type",
                        "Show Hidden Parameters", "Show Hidden Parameter Data", "Add Sample",
                        "Add Sample Delay", "Sample HDL Code", "Delay HDL Code"})
    EXPECT_TRUE(seen.count(c)) << c << " was not reached; reached: " << list;
}

// Select View lists the image views of a saved diagram: one is named first
// through File > Print, Add... under Image Views; then Edit > Copy View as
// Object asks which view.
TEST_F(ReachedDialogs, SelectViewAnswersF1WithItsPage) {
  kv::SetDialogResponder([this](QDialog& d) {
    const QString caption = d.windowTitle();
    if (caption == "Print") {
      if (auto* add = d.findChild<QAbstractButton*>("IDC_1097"); add && add->isEnabled())
        QTest::mouseClick(add, Qt::LeftButton);
      return kv::kDialogCancel;
    }
    if (caption == "Name of New View") return kv::kDialogOk;
    Check(d);
    return kv::kDialogCancel;
  });
  run->Trigger(22);
  ASSERT_TRUE(GetImageViews() && GetImageViews()->getItemsInContainer() > 0) << "no image view was named";
  run->Trigger(47);
  for (const auto& [caption, why] : failures) ADD_FAILURE() << '"' << caption << "\": " << why;
  EXPECT_TRUE(seen.count("Select View"));
}

// Convert Diagrams asks the format the project's diagrams are converted to:
// Project > Add Diagrams puts the example in the project, Export > Convert...
// opens it.
TEST_F(ReachedDialogs, ConvertDiagramsAnswersF1WithItsPage) {
  auto files = kv::SetFileDialogResponder([this](const QString&) { return home.File("example.tim"); });
  run->Trigger(40014);
  kv::SetFileDialogResponder(files);
  QApplication::processEvents();
  run->Trigger(40013);
  for (const auto& [caption, why] : failures) ADD_FAILURE() << '"' << caption << "\": " << why;
  EXPECT_TRUE(seen.count("Convert Diagrams"));
}

}  // namespace
}  // namespace help_dialogs_test
