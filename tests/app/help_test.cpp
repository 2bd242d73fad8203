// The help as a user meets it: the Help menu opens shipped pages in the
// help window at their topics, the tutorial window offers its contents,
// index and jump buttons, F1 and the Help button of every dialog the menus
// open show that dialog's page, and the shipped pages link only to pages,
// anchors and pictures that are there; the tutorials' steps run as a new
// user follows them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <map>
#include <set>

#include "app/helpwindows.h"
#include "core/active.h"
#include "project/simproject.h"
#include "simulator/backend.h"
#include "dialogs/parameter/parmgrid.h"
#include "dialogs/parameter/parmwindow.h"
#include "dialogs/signal/clockdlg.h"
#include "dialogs/signal/signaldlg.h"
#include "model/events/eventblock.h"
#include "model/parameters/parmlist.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "view/drawwnd.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/namewnd.h"
#include "apptest.h"
#include "helpcheck.h"
#include "options/options.h"
#include "platform/dirs.h"
#include "platform/qt/helpviewer.h"

namespace help_test {
namespace {

namespace fs = std::filesystem;

using helpcheck::TKeepWorkingDir;

const std::string kShippedHelp = std::string(KV_SOURCE_DATA_DIR) + "/help";

std::string ReadText(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).toStdString();
}

class HelpMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    run = std::make_unique<apptest::TProgramRun>();
    GetOptions()->SetHelpFileDir((help.Path() + "/").c_str());
  }
  void TearDown() override { run.reset(); }
  kvtest::TTempDir home;
  kvtest::TTempDir help;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  std::unique_ptr<apptest::TProgramRun> run;
};

TEST_F(HelpMenu, PagesOpenInTheHelpWindowAtTheirTopics) {
  for (const char* name : {"kelvane.html", "verilog.html", "testbench.html"})
    kvtest::WriteFile(help.File(name), std::string("<html><body><p>") + name + "</p></body></html>");
  const struct {
    int id;
    std::string page;
    std::string anchor;
  } cases[] = {
      {176, "kelvane.html", ""},     {177, "kelvane.html", "276"},   {40039, "kelvane.html", "1002"},
      {193, "verilog.html", "290"},  {195, "verilog.html", "292"},   {197, "testbench.html", "400"},
  };
  for (const auto& c : cases) {
    run->Trigger(c.id);
    kv::THelpWindow* w = kv::LastHelpWindow();
    ASSERT_NE(w, nullptr) << c.id;
    EXPECT_TRUE(w->isVisible()) << c.id;
    EXPECT_EQ(w->CurrentPage().toStdString(), help.File(c.page)) << c.id;
    EXPECT_EQ(w->CurrentAnchor().toStdString(), c.anchor) << c.id;
    EXPECT_EQ(w->windowTitle().toStdString(), std::string(GetAppName()) + " Help");
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(HelpMenu, AMissingPageIsSaid) {
  run->Trigger(178);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "The help file " + help.Path() + "/kelvane.html was not found.");
}

// With the shipped pages: every help command lands on a page that is there,
// at an anchor the page has.
TEST(HelpMenuShipped, EveryCommandOpensAShippedPageAtAnAnchorItHas) {
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  apptest::TProgramRun run;
  for (int id : {176, 177, 178, 179, 180, 192, 193, 194, 195, 197, 40039, 40043, 40037, 196, 182, 183, 184, 185, 186,
                 187, 188, 189, 190}) {
    run.Trigger(id);
    kv::THelpWindow* w = kv::LastHelpWindow();
    ASSERT_NE(w, nullptr) << id;
    EXPECT_TRUE(fs::is_regular_file(w->CurrentPage().toStdString())) << id;
    const QString anchor = w->CurrentAnchor();
    if (!anchor.isEmpty()) {
      EXPECT_NE(ReadText(w->CurrentPage().toStdString()).find("name=\"" + anchor.toStdString() + "\""),
                std::string::npos)
          << id << " #" << anchor.toStdString();
    }
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

// The tutorial window, driven through its own buttons and panes.
TEST(TutorialWindow, OffersContentsIndexAndTheTwoJumps) {
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  apptest::TProgramRun run;
  run.Trigger(181);
  EXPECT_TRUE(boxes.Shown().empty());
  auto* w = dynamic_cast<kv::THelpWindow*>(TutorialWindowShown());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "Quennarble Tutorials");
  EXPECT_TRUE(w->CurrentPage().endsWith("/help/tutorial/index.html")) << w->CurrentPage().toStdString();

  ASSERT_EQ(w->JumpButtons().size(), 2u);
  EXPECT_EQ(w->JumpButtons()[0]->text(), "Basic");
  EXPECT_EQ(w->JumpButtons()[1]->text(), "Simulation");
  QTest::mouseClick(w->JumpButtons()[1], Qt::LeftButton);
  EXPECT_TRUE(w->CurrentPage().endsWith("/tutorial/simulation.html"));
  QTest::mouseClick(w->JumpButtons()[0], Qt::LeftButton);
  EXPECT_TRUE(w->CurrentPage().endsWith("/tutorial/basic.html"));
  EXPECT_TRUE(w->Browser()->toPlainText().contains("Add > Clock"));
  QTest::mouseClick(w->BackButton(), Qt::LeftButton);
  EXPECT_TRUE(w->CurrentPage().endsWith("/tutorial/simulation.html"));
  QTest::mouseClick(w->HomeButton(), Qt::LeftButton);
  EXPECT_TRUE(w->CurrentPage().endsWith("/tutorial/index.html"));

  // Contents: the two tutorials, each with its steps.
  QTreeWidget* contents = w->Contents();
  ASSERT_EQ(contents->topLevelItemCount(), 1);
  QTreeWidgetItem* top = contents->topLevelItem(0);
  ASSERT_EQ(top->childCount(), 2);
  EXPECT_GT(top->child(1)->childCount(), 2);
  QTreeWidgetItem* build = top->child(1)->child(2);
  EXPECT_EQ(build->text(0), "Build");
  emit contents->itemActivated(build, 0);
  EXPECT_TRUE(w->CurrentPage().endsWith("/tutorial/simulation.html"));
  EXPECT_EQ(w->CurrentAnchor(), "build");

  // Index: typing narrows the list, Enter opens the first keyword left.
  w->Panes()->setCurrentIndex(1);
  QTest::keyClicks(w->IndexFilter(), "mark");
  int shown = 0;
  for (int i = 0; i < w->Index()->count(); ++i) shown += !w->Index()->item(i)->isHidden();
  EXPECT_EQ(shown, 1);
  QTest::keyClick(w->IndexFilter(), Qt::Key_Return);
  EXPECT_TRUE(w->CurrentPage().endsWith("/tutorial/basic.html"));
  EXPECT_EQ(w->CurrentAnchor(), "measure");

  apptest::SavePicture(*w, "help_tutorial_window.png");
  // A second Tutorial command brings the same window forward.
  run.Trigger(181);
  EXPECT_EQ(TutorialWindowShown(), w);
}

TEST_F(HelpMenu, TheTutorialWithoutItsPagesTellsWhereTheyShouldBe) {
  run->Trigger(181);
  EXPECT_EQ(TutorialWindowShown(), nullptr);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Run the tutorial script from command line to launch your\n"
                                   "web browser with the HTML tutorials: " +
                                       help.Path() + "/tutorial\nTutorials must be launched from command line on Unix");
}

TEST(HelpPageNames, FollowTheCaption) {
  const struct {
    const char* caption;
    const char* page;
  } cases[] = {
      {"Signal Properties", "signalproperties.html"},
      {"Grid Options (Grids not shown)", "gridoptions.html"},
      {"Grid, Edge and Text", "gridedgeandtext.html"},
      {"Simulation Options - counter.hpj", "simulationoptions.html"},
      {"Edit Breakpoint", "breakpoint.html"},
      {"", ""},
      {"???", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(kv::HelpPageForCaption(c.caption), c.page) << c.caption;
}

// Every dialog the menus open: F1 in it, and its Help button where it has
// one, show the page named after its caption, and that page names the
// dialog.  With KELVANE_HELP_SHOTS set to a directory, each dialog's picture
// is saved there under its page's name (how the pages' pictures are made).
TEST(ContextHelp, EveryDialogTheMenusOpenAnswersF1WithItsPage) {
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  // A copy: the walk saves, as the File menu's commands do.
  fs::copy(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim", home.File("example.tim"));
  // Commands that write beside the diagram or into the working directory
  // write into the test's own folder.
  TKeepWorkingDir keep;
  fs::current_path(home.Path());
  apptest::TProgramRun run({QString::fromStdString(home.File("example.tim"))});
  run.Frame().resize(1000, 700);
  QApplication::processEvents();

  std::map<std::string, std::string> failures;  // caption: what went wrong
  std::set<std::string> seen;
  auto previous = kv::SetFileDialogResponder([](const QString&) { return std::string(); });
  auto answer = [&](QDialog& d) {
    const std::string caption = d.windowTitle().toStdString();
    if (!seen.insert(caption).second) return kv::kDialogCancel;
    if (std::string why = helpcheck::CheckDialog(d); !why.empty()) failures[caption] = why;
    // Buttons that open a further dialog, answered the same way.
    if (caption == "Print")
      if (auto* add = d.findChild<QAbstractButton*>("IDC_1097"); add && add->isEnabled())
        QTest::mouseClick(add, Qt::LeftButton);
    return kv::kDialogCancel;
  };
  auto previousDialogs = kv::SetDialogResponder(answer);
  // Dialogs that stay open beside the windows (not run modally): answered
  // as the others, then closed.
  auto answerModeless = [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(w);
      if (!d || !d->isVisible() || seen.count(d->windowTitle().toStdString())) continue;
      answer(*d);
      d->hide();
    }
  };

  // Commands that end the program, start a simulation or open help.
  const std::set<int> skipped = {25, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191,
                                 192, 193, 194, 195, 196, 197, 40037, 40039, 40043, 336, 337, 338, 340, 341, 342, 370,
                                 595};
  // The dialogs that stay open beside the diagram: Signal Properties.
  ASSERT_NE(GetDgmView(), nullptr);
  {
    TDrawWndCore& core = GetDgmView()->DrawWnd->Core();
    TSigObjIterator it(gActiveDiagram().scrSignals);
    it.findF(gActiveDiagram().scrSignals->GetSignal("D0"));
    QTest::mouseDClick(GetDgmView()->LabelWnd, Qt::LeftButton, Qt::NoModifier,
                       QPoint(30, core.SignalsToPixels(it) + core.RowUnit() / 2));
    QApplication::processEvents();
  }
  ASSERT_TRUE(gSignalDlg && gSignalDlg->isVisible());
  // Its Advanced... button opens Advanced Register Options.
  for (QAbstractButton* b : gSignalDlg->findChildren<QAbstractButton*>())
    if (b->text().remove('&') == "Advanced...") QTest::mouseClick(b, Qt::LeftButton);
  kv::ExecDialog(*gSignalDlg);  // the responder answers it as any other
  // Clock Properties, for the selected clock.
  {
    TDrawWndCore& core = GetDgmView()->DrawWnd->Core();
    TSigObjIterator it(gActiveDiagram().scrSignals);
    it.findF(gActiveDiagram().scrSignals->GetSignal("CLK"));
    QTest::mouseClick(GetDgmView()->LabelWnd, Qt::LeftButton, Qt::NoModifier,
                      QPoint(30, core.SignalsToPixels(it) + core.RowUnit() / 2));
    run.Trigger(40);
  }
  ASSERT_TRUE(gClockDlg && gClockDlg->isVisible());
  kv::ExecDialog(*gClockDlg);
  // Parameter Properties: a double click on a row of the parameter table.
  ASSERT_NE(GetActiveParmView(), nullptr);
  GetActiveParmView()->Grid()->repaint();
  QTest::mouseDClick(GetActiveParmView()->Grid(), Qt::LeftButton, {}, QPoint(10, 3));
  QApplication::processEvents();
  answerModeless();
  for (int id = 1; id < 60000; ++id) {
    if (skipped.count(id)) continue;
    QAction* a = run.Frame().ActionOf(id);
    if (!a || a->menu()) continue;
    run.Frame().UpdateCommandStates();
    if (!a->isEnabled()) continue;
    a->trigger();
    QApplication::processEvents();
    answerModeless();
  }
  kv::SetDialogResponder(previousDialogs);
  kv::SetFileDialogResponder(previous);

  for (const auto& [caption, why] : failures) ADD_FAILURE() << '"' << caption << "\": " << why;
  // The walk reached the dialogs users meet most.
  EXPECT_TRUE(seen.count("Delay Properties") || seen.count("Setup Properties") || seen.count("Hold Properties"));
  for (const char* c : {"Signal Properties", "Clock Properties", "Advanced Register Options",
                        "Drawing Options", "Simulation Options", "Project Options", "Print", "Name of New View"})
    EXPECT_TRUE(seen.count(c)) << c;
  std::string list;
  for (const std::string& s : seen) list += s + "; ";
  std::cout << "dialogs walked: " << list << "\n";
}

// A dialog run modally blocks the other windows, so its help window is its
// own; F1 opens the page at the focused control's topic, and a button box's
// Help button answers as well.
TEST(ContextHelp, AModalDialogsHelpIsItsOwnWindowAtTheFocusedControl) {
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  apptest::TProgramRun run;
  QDialog d(&run.Frame());
  d.setWindowTitle("Zoom Range");
  auto* field = new QLineEdit(&d);
  field->setObjectName("IDC_101");
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help, &d);
  box->move(0, 40);
  int ownHandler = 0;
  QObject::connect(box->button(QDialogButtonBox::Help), &QAbstractButton::clicked, [&] { ++ownHandler; });
  d.setModal(true);
  d.show();
  QApplication::processEvents();
  field->setFocus();
  QTest::keyClick(field, Qt::Key_F1);
  kv::THelpWindow* w = kv::LastHelpWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->parentWidget(), &d);
  EXPECT_TRUE(w->CurrentPage().endsWith("/zoomrange.html"));
  EXPECT_EQ(w->CurrentAnchor(), "IDC_101");
  w->close();
  QApplication::processEvents();
  QTest::mouseClick(box->button(QDialogButtonBox::Help), Qt::LeftButton);
  ASSERT_NE(kv::LastHelpWindow(), nullptr);
  EXPECT_TRUE(kv::LastHelpWindow()->isVisible());
  EXPECT_TRUE(kv::LastHelpWindow()->CurrentPage().endsWith("/zoomrange.html"));
  EXPECT_EQ(ownHandler, 0) << "the page answers the Help button, not the dialog's own handler";
  // A caption without a page of its own: the contents page, saying which
  // page is missing.
  d.setWindowTitle("No Such Dialog");
  QTest::keyClick(field, Qt::Key_F1);
  EXPECT_TRUE(kv::LastHelpWindow()->CurrentPage().endsWith("/kelvane.html"));
  EXPECT_TRUE(kv::LastHelpWindow()->Browser()->toPlainText().contains("nosuchdialog.html was not found"));
  d.hide();
}

// The shipped pages: every link and picture leads to a file that is there,
// every "#anchor" to an anchor of that page; the help windows' contents
// and index files name pages that are there.
TEST(ShippedHelp, HasNoBrokenLinkOrMissingPicture) {
  const QRegularExpression ref(R"re((?:href|src)="([^"]*)")re");
  std::vector<std::string> broken;
  auto check = [&](const fs::path& from, const std::string& target) {
    if (target.rfind("http:", 0) == 0 || target.rfind("https:", 0) == 0 || target.rfind("mailto:", 0) == 0) return;
    const std::size_t hash = target.find('#');
    const std::string file = target.substr(0, hash);
    const fs::path path = file.empty() ? from : from.parent_path() / file;
    if (!fs::is_regular_file(path)) {
      broken.push_back(from.string() + ": " + target);
      return;
    }
    if (hash == std::string::npos) return;
    const std::string anchor = target.substr(hash + 1);
    const std::string text = ReadText(path.string());
    if (text.find("name=\"" + anchor + "\"") == std::string::npos && text.find("id=\"" + anchor + "\"") == std::string::npos)
      broken.push_back(from.string() + ": " + target + " (no such anchor)");
  };
  int pages = 0;
  for (const auto& e : fs::recursive_directory_iterator(kShippedHelp)) {
    const fs::path p = e.path();
    if (p.extension() == ".html") {
      ++pages;
      const QString text = QString::fromStdString(ReadText(p.string()));
      for (auto it = ref.globalMatch(text); it.hasNext();) check(p, it.next().captured(1).toStdString());
    } else if (p.extension() == ".txt") {
      const QStringList lines = QString::fromStdString(ReadText(p.string())).split('\n');
      for (const QString& l : lines)
        if (!l.trimmed().isEmpty() && !l.trimmed().startsWith('#')) check(p, l.section('|', -1).trimmed().toStdString());
    }
  }
  EXPECT_GT(pages, 20);
  for (const std::string& b : broken) ADD_FAILURE() << b;
}

// The two tutorials' steps, run through the real windows as a new user
// follows them; each step's picture is the one the tutorial shows (the
// same window at the same size).  With KELVANE_HELP_SHOTS set to a
// directory the pictures are written there instead: that is how the
// tutorial's pictures are made.

// Saves the picture (KELVANE_HELP_SHOTS) or holds it against the shipped one.
void TutorialPicture(QWidget& w, const std::string& name) {
  const QImage shot = w.grab().toImage();
  if (const char* dir = std::getenv("KELVANE_HELP_SHOTS")) {
    shot.save(QString::fromStdString(std::string(dir) + "/" + name));
    return;
  }
  const QImage shipped(QString::fromStdString(std::string(KV_SOURCE_DATA_DIR) + "/help/images/" + name));
  ASSERT_FALSE(shipped.isNull()) << name << " is not shipped";
  EXPECT_EQ(shot.size(), shipped.size()) << name << ": the window the tutorial shows has changed";
}

int RowCount() {
  int n = 0;
  if (TSigObjList* rows = gActiveDiagram().scrSignals) {
    TSigObjIterator it(rows);
    while (it.PostIncSkipHid()) ++n;
  }
  return n;
}

// The middle of a row's waveform band at a time.
QPoint WavePoint(const char* name, double t) {
  TDrawWndCore& core = GetDgmView()->DrawWnd->Core();
  TSigObjIterator it(gActiveDiagram().scrSignals);
  it.findF(gActiveDiagram().scrSignals->GetSignal(name));
  return {core.TimeToPixels(t), core.SignalsToPixels(it) + core.RowUnit() / 2};
}

int ParameterCount() {
  TParmList* parms = gActiveDiagram().parms;
  return parms ? parms->getItemsInContainer() : 0;
}

TEST(Tutorials, DrawingAndMeasuringADiagram) {
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  apptest::TProgramRun run;
  run.Frame().resize(900, 600);
  // 1. File > New.
  run.Trigger(16);
  ASSERT_NE(GetDgmView(), nullptr);
  const int before = RowCount();
  // 2. Add > Clock; its name clicked, Edit > Edit Clock opens its dialog.
  run.Trigger(51);
  EXPECT_EQ(RowCount(), before + 1);
  {
    TDrawWndCore& core = GetDgmView()->DrawWnd->Core();
    TSigObjIterator it(gActiveDiagram().scrSignals);
    it.findF(gActiveDiagram().scrSignals->GetSignal("CLK0"));
    QTest::mouseClick(GetDgmView()->LabelWnd, Qt::LeftButton, Qt::NoModifier,
                      QPoint(30, core.SignalsToPixels(it) + core.RowUnit() / 2));
  }
  run.Trigger(40);
  ASSERT_TRUE(gClockDlg && gClockDlg->isVisible());
  TutorialPicture(*gClockDlg, "clockproperties.png");
  QTest::mouseClick(gClockDlg->Ok, Qt::LeftButton);
  // 3. Add > Signal; a click in its row where it rises and one where it
  // falls.
  run.Trigger(50);
  EXPECT_EQ(RowCount(), before + 2);
  TSignalObj* sig = gActiveDiagram().scrSignals->GetSignal("SIG0");
  ASSERT_NE(sig, nullptr);
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  const double period = 100000;  // CLK0's period: 100 ns in the base unit, ps
  const double rise = 1.1 * period, fall = 2.1 * period;
  for (double t : {rise, fall}) {
    QTest::mouseClick(waves, Qt::LeftButton, Qt::NoModifier, WavePoint("SIG0", t));
    QApplication::processEvents();
  }
  QApplication::processEvents();
  TutorialPicture(run.Frame(), "tut-diagram.png");
  // 4. Add > Delay Mode: the clock's rising edge, then the signal's edge
  // after it, each with the right mouse button, make a delay.
  const int parms = ParameterCount();
  run.Trigger(53);
  QTest::mouseClick(waves, Qt::RightButton, Qt::NoModifier, WavePoint("CLK0", period));
  QTest::mouseClick(waves, Qt::RightButton, Qt::NoModifier, WavePoint("SIG0", rise));
  QApplication::processEvents();
  EXPECT_EQ(ParameterCount(), parms + 1) << "the two clicks made a delay";
  // 5. Add > Marker Mode: two right clicks place two time markers.
  TAttachableList* attachables = gActiveDiagram().attachables;
  ASSERT_NE(attachables, nullptr);
  const int markers = attachables->getItemsInContainer();
  run.Trigger(58);
  QTest::mouseClick(waves, Qt::RightButton, Qt::NoModifier, WavePoint("SIG0", rise));
  QTest::mouseClick(waves, Qt::RightButton, Qt::NoModifier, WavePoint("SIG0", fall));
  QApplication::processEvents();
  EXPECT_EQ(attachables->getItemsInContainer(), markers + 2) << "the two clicks placed two markers";
  TutorialPicture(run.Frame(), "tut-measure.png");
  // 6. File > Save As writes the diagram file.
  dialogs.AnswerFile(home.File("first.tim"));
  run.Trigger(20);
  QApplication::processEvents();
  EXPECT_TRUE(fs::is_regular_file(home.File("first.tim")));
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
}

TEST(Tutorials, SimulatingTheExampleProject) {
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  fs::copy(std::string(KV_SOURCE_DATA_DIR) + "/examples/counter", home.File("counter"));
  TKeepWorkingDir keep;
  // 1. Project > Open Project: the project window lists its files.
  apptest::TProgramRun run({QString::fromStdString(home.File("counter/counter.hpj"))});
  run.Frame().resize(900, 600);
  QApplication::processEvents();
  ASSERT_NE(GetCurrentSimulationProject(), nullptr);
  TProjectFileList* files = GetCurrentSimulationProject()->GetFileList();
  int count = 0;
  for (auto* e = files->head.next; e != &files->tail; e = e->next) ++count;
  EXPECT_EQ(count, 4);
  TutorialPicture(run.Frame(), "tut-project.png");
  // 2. Project > Project Options: Verilog, watched signals shown; Cancel.
  dialogs.Answer([](QDialog& d) {
    auto* language = d.findChild<QComboBox*>("IDC_1053");
    auto* watched = d.findChild<QCheckBox*>("IDC_1026");
    EXPECT_TRUE(language && language->currentText() == "Verilog");
    EXPECT_TRUE(watched && watched->isChecked());
    return kv::kDialogCancel;
  });
  run.Trigger(278);
  EXPECT_EQ(dialogs.Shown().size(), 1u);
  // 3. Project > Build, by its key.
  auto press = [&](Qt::Key key) {
    run.Frame().activateWindow();
    (void)QTest::qWaitForWindowActive(&run.Frame(), 1000);
    QTest::keyClick(&run.Frame(), key);
    QApplication::processEvents();
  };
  press(Qt::Key_F7);
  EXPECT_EQ(GetSimulator()->GetRunState(), kSimBuilt);
  // 4. Project > Run: the watched row fills in as the simulation runs.
  TSignalObj* row = gActiveDiagram().scrSignals->GetSignal("counter_test.count");
  ASSERT_NE(row, nullptr);
  ASSERT_NE(row->ToSignal(), nullptr);
  press(Qt::Key_F5);
  ASSERT_TRUE(QTest::qWaitFor([] { return GetSimulator()->GetRunState() != kSimRunning; }, 20000));
  EXPECT_EQ(GetSimulator()->GetRunState(), kSimGood);
  int changes = 0;
  for (TEventIterator e = row->ToSignal()->GetFirstEventI(); e.Valid(); e.PreInc()) ++changes;
  EXPECT_GT(changes, 4) << "the counter's output was filled in";
  // The run ended at $finish, which the source editor shows in front; the
  // picture is of the diagram window behind it.
  run.Trigger(287);
  QApplication::processEvents();
  TutorialPicture(*GetDgmView(), "tut-run.png");
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  // 5. Export > Export Test Bench writes counter_tb.v from the template and
  // the diagram, and says so; the run's rows changed the diagram, which the
  // export offers to save first.
  boxes.Clear();
  run.Trigger(209);
  std::string shown;
  for (const kv::TMessage& m : boxes.Shown()) shown += "[" + m.caption + ": " + m.text + "]";
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().caption, "TestBench generation complete") << shown;
  EXPECT_EQ(boxes.Shown()[0].text, "counter_waves.tim has changed.\nSave changes?") << shown;
  EXPECT_EQ(kvtest::ReadFile(home.File("counter/counter_tb.v")).rfind("// Test bench written by ", 0), 0u) << shown;
}

}  // namespace
}  // namespace help_test
