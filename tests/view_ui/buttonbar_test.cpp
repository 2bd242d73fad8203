// The tool bar of the diagram window with real clicks: waveform states and
// their toggle partner, editing modes, the hex switch, hints, the push
// buttons and the prefix dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <string>
#include <vector>

#include "app/apptest.h"
#include "core/active.h"
#include "model/parameters/delay.h"
#include "model/parameters/timemarker.h"
#include "model/signals/clock.h"
#include "model/signals/tsignal.h"
#include "support/testutil.h"
#include "view/drawwnd.h"
#include "view/ui/buttonbar.h"
#include "view/ui/dgmwindow.h"
#include "view_ui/statusrecorder.h"

namespace {

class ButtonBar : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome homeVar{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  std::unique_ptr<apptest::TProgramRun> run;
  TButtonBar* bar = nullptr;

  void SetUp() override {
    run = std::make_unique<apptest::TProgramRun>();
    run->Frame().resize(1000, 600);
    QApplication::processEvents();
    bar = dynamic_cast<TButtonBar*>(GetDgmView()->ButtBar);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetButtBar(), bar);
  }
  void TearDown() override { run.reset(); }
  void Click(int x, int y) { QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(x, y)); }
  // The state button of a character.
  QPoint StatePoint(char c) { return bar->StateButtons[bar->GetStateValue(c)].Rect.ToQRect().center(); }
  // Press, release, then the second press that arrives as a double click.
  static void DoubleClick(QWidget* w) {
    const QPoint c = w->rect().center();
    QTest::mouseClick(w, Qt::LeftButton, {}, c);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(c), w->mapToGlobal(QPointF(c)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, Qt::LeftButton, {}, c);
  }
  void Save(const char* name) {
    bar->resize(760, 34);
    apptest::SavePicture(*bar, name);
  }
};

TEST_F(ButtonBar, StatesTogglePartnersAndCycle) {
  EXPECT_EQ(bar->GetState(), '1');
  EXPECT_EQ(bar->GetToggleState(), '0');
  EXPECT_EQ(bar->GetMode(), ModeDelay);
  EXPECT_FALSE(bar->GetBusEditing());
  Save("view_ui_buttonbar_start.png");
  // The red mark of the toggle partner stands on the low button.
  const QImage img = bar->grab().toImage();
  for (int i = 0; i < 7; ++i) {
    const int left = bar->StateButtons[i].Rect.left;
    EXPECT_EQ(img.pixel(left + 16, 4) == qRgb(255, 0, 0), bar->StateButtons[i].Value == '0') << i;
  }

  std::vector<std::pair<char, bool>> heard;
  bar->StateChanged = [&](char c, bool apply) { heard.emplace_back(c, apply); };
  QTest::mouseClick(bar, Qt::LeftButton, {}, StatePoint('Z'));
  EXPECT_EQ(bar->GetState(), 'Z');
  EXPECT_EQ(bar->GetToggleState(), '1');
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), std::make_pair('Z', true));
  Save("view_ui_buttonbar_tristate.png");
  bar->Toggle();
  EXPECT_EQ(bar->GetState(), '1');
  EXPECT_EQ(bar->GetToggleState(), 'Z');
  bar->Toggle();
  EXPECT_EQ(bar->GetState(), 'Z');
  EXPECT_EQ(bar->GetToggleState(), '1');

  // A click on the current state makes it its own partner.
  QTest::mouseClick(bar, Qt::LeftButton, {}, StatePoint('Z'));
  EXPECT_EQ(bar->GetToggleState(), 'Z');
  bar->Toggle();
  EXPECT_EQ(bar->GetState(), 'Z');

  struct {
    char from, partner, next, partnerAfter;
  } cycles[] = {
      {'L', '0', '1', '0'},
      {'1', 'Z', '0', 'Z'},
      {'V', 'X', 'X', 'V'},  // the next state was the partner: the partner becomes the old state
  };
  for (const auto& c : cycles) {
    bar->State = c.from;
    bar->TogglePartner = c.partner;
    bar->Cycle();
    EXPECT_EQ(bar->GetState(), c.next) << c.from;
    EXPECT_EQ(bar->GetToggleState(), c.partnerAfter) << c.from;
  }

  // 'E' from the menu repaints the hex button and changes nothing.
  const char before = bar->GetState();
  bar->SetState('E');
  EXPECT_EQ(bar->GetState(), before);
  EXPECT_FALSE(bar->GetBusEditing());
  EXPECT_EQ(bar->GetStateValue('?'), 0);
  EXPECT_EQ(bar->GetStateValue('E'), 7);
}

TEST_F(ButtonBar, HitPointsAndTheHexSwitch) {
  struct {
    int x, y;
    char state;  // 0: no state button
  } points[] = {{257, 0, '1'}, {481, 10, 'L'}, {485, 10, 0}, {290, 31, '0'}};
  for (const auto& p : points) {
    int hit = -1;
    for (int i = 0; i < TButtonBar::NumStateButtons; ++i)
      if (bar->StateButtons[i].GetHit(QPoint(p.x, p.y))) {
        hit = i;
        break;
      }
    if (p.state) EXPECT_EQ(hit, bar->GetStateValue(p.state)) << p.x << "," << p.y;
    else EXPECT_EQ(hit, -1) << p.x << "," << p.y;
  }
  bool cancelled = false;
  bar->CancelEditBusDlg = [&] { cancelled = true; };
  Click(489, 31);
  EXPECT_TRUE(bar->GetBusEditing());
  EXPECT_EQ(bar->GetState(), '1') << "the hex switch is not a state";
  Save("view_ui_buttonbar_hex.png");
  Click(500, 5);
  EXPECT_FALSE(bar->GetBusEditing());
  EXPECT_TRUE(cancelled);
}

TEST_F(ButtonBar, ModeButtonsAndTheDeleteMode) {
  std::vector<TMode> heard;
  bar->ModeChanged = [&](TMode m) { heard.push_back(m); };
  struct {
    int x, y;
    TMode mode;
    const char* picture;
  } clicks[] = {
      {150, 5, ModeDelay, nullptr},
      {150, 20, ModeHold, "view_ui_buttonbar_mode_hold.png"},
      {180, 5, ModeSetup, "view_ui_buttonbar_mode_setup.png"},
      {180, 20, ModeText, "view_ui_buttonbar_mode_text.png"},
      {215, 5, ModeSample, "view_ui_buttonbar_mode_sample.png"},
      {215, 20, ModeMarker, "view_ui_buttonbar_mode_marker.png"},
      {150, 5, ModeDelay, "view_ui_buttonbar_mode_delay.png"},
  };
  for (const auto& c : clicks) {
    Click(c.x, c.y);
    EXPECT_EQ(bar->GetMode(), c.mode) << c.x << "," << c.y;
    if (c.picture) Save(c.picture);
  }
  EXPECT_EQ(heard.size(), 6u) << "a click on the current mode is no change";
  bar->SetMode(ModeDelete);
  EXPECT_EQ(bar->GetMode(), ModeDelete);
  Save("view_ui_buttonbar_mode_delete.png");
  // Every mode button shows off in the delete mode.
  const QImage img = bar->grab().toImage();
  for (int i = 0; i < TButtonBar::NumModeButtons; ++i) {
    const QRect r = bar->ModeButtons[i].Rect.ToQRect();
    EXPECT_EQ(img.copy(r.left(), r.top(), 32, 16), bar->ModeButtons[i].OffBitmap) << i;
  }
}

TEST_F(ButtonBar, HintsOncePerButtonAndRestoreOutside) {
  TStatusRecorder status;
  for (int x : {260, 270, 300, 310}) QTest::mouseMove(bar, QPoint(x, 10));
  EXPECT_EQ(status.shown, (std::vector<int>{1000, 1001}));
  QTest::mouseMove(bar, QPoint(150, 20));
  EXPECT_EQ(status.shown.back(), 54);
  status.shown.clear();
  QTest::mouseMove(bar, QPoint(700, 10));
  QTest::mouseMove(bar, QPoint(701, 10));
  EXPECT_EQ(status.shown, (std::vector<int>{255, 255})) << "the indicator hints on every move";
  bar->CheckForSimStateChange(3);
  QTest::mouseMove(bar, QPoint(702, 10));
  EXPECT_EQ(status.shown.back(), 258);
  Save("view_ui_buttonbar_running.png");
  QTest::mouseMove(bar, QPoint(750, 10));
  EXPECT_EQ(status.shown.back(), -1);
}

TEST_F(ButtonBar, PushButtonsRunTheirCommandsOrAreGreyed) {
  ASSERT_NE(bar->Button(314), nullptr);
  EXPECT_TRUE(bar->Button(314)->IsAvailable()) << "Zoom Range opens its dialog";
  EXPECT_TRUE(bar->Button(304)->IsAvailable()) << "Add Bus merges or makes a bus";
  // The add buttons are the window's add commands.
  const int rows = gActiveDiagram().scrSignals->getItemsInContainer();
  for (int id : {300, 301, 305}) {
    ASSERT_TRUE(bar->Button(id)->IsAvailable()) << id;
    QTest::mouseClick(bar->Button(id), Qt::LeftButton);
  }
  EXPECT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), rows + 3);
  // The zoom buttons are the window's zoom commands.
  TDrawWndCore& core = GetDgmView()->DrawWnd->Core();
  const double tpp = core.TimePerPixel;
  QTest::mouseClick(bar->Button(303), Qt::LeftButton);
  EXPECT_LT(core.TimePerPixel, tpp) << "Zoom In shows less time per pixel";
  QTest::mouseClick(bar->Button(302), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(core.TimePerPixel, tpp) << "Zoom Out goes back";
  int added = 0, clocks = 0;
  bar->SetCommand(300, [&] { ++added; });
  bar->SetCommand(301, [&] { ++clocks; });
  EXPECT_TRUE(bar->Button(300)->IsAvailable());
  {
    kv::TScriptedDialogs dialogs;
    dialogs.Answer(kv::kDialogCancel);
    QTest::mouseClick(bar->Button(314), Qt::LeftButton);
    EXPECT_EQ(dialogs.Shown(), std::vector<std::string>{"Zoom Range"});
  }
  // A button without a command is greyed and does nothing.
  int zooms = 0;
  bar->SetCommand(314, nullptr);
  EXPECT_FALSE(bar->Button(314)->IsAvailable());
  QTest::mouseClick(bar->Button(314), Qt::LeftButton);
  bar->SetCommand(314, [&] { ++zooms; });
  EXPECT_EQ(zooms, 0) << "a greyed button does nothing";
  DoubleClick(bar->Button(300));
  DoubleClick(bar->Button(301));
  EXPECT_EQ(added, 2) << "a double click adds two signals";
  EXPECT_EQ(clocks, 1) << "and one clock";
  EXPECT_EQ(bar->Button(300)->geometry(), QRect(0, 0, 64, 16));
  EXPECT_EQ(bar->Button(314)->geometry(), QRect(601, 16, 64, 16));
}

TEST_F(ButtonBar, RowPrefixesRefuseBlanksParameterPrefixesTakeThem) {
  kv::TScriptedDialogs dialogs;
  auto type = [](const char* text) {
    return [text](QDialog& d) {
      d.findChild<QLineEdit*>("IDC_INPUTEDIT")->setText(text);
      return kv::kDialogOk;
    };
  };
  std::string seenAgain;
  const std::string oldClock = static_cast<const char*>(TClock::AutoNamePrefix);
  dialogs.Answer(type("MY CLK"));
  dialogs.Answer([&](QDialog& d) {
    seenAgain = d.findChild<QLineEdit*>("IDC_INPUTEDIT")->text().toStdString();
    return kv::kDialogCancel;
  });
  QTest::mouseClick(bar->AddClockButton, Qt::RightButton);
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_EQ(dialogs.Shown()[0], "Modify Auto Clock Name Prefix");
  EXPECT_EQ(dialogs.Shown()[1], "Modify Auto Signal Name Prefix");
  EXPECT_EQ(seenAgain, oldClock) << "the second question starts from the old prefix";
  EXPECT_EQ(std::string(static_cast<const char*>(TClock::AutoNamePrefix)), oldClock);

  dialogs.Answer(type("CK"));
  QTest::mouseClick(bar->AddClockButton, Qt::RightButton);
  EXPECT_EQ(std::string(static_cast<const char*>(TClock::AutoNamePrefix)), "CK");
  TClock::AutoNamePrefix = oldClock.c_str();

  // The signal button edits the prefix of new signals.
  const std::string oldSignal = static_cast<const char*>(TSignal::AutoNamePrefix);
  dialogs.Answer(type("WIRE"));
  QTest::mouseClick(bar->AddSignalButton, Qt::RightButton);
  EXPECT_EQ(dialogs.Shown()[3], "Modify Auto Signal Name Prefix");
  EXPECT_EQ(std::string(static_cast<const char*>(TSignal::AutoNamePrefix)), "WIRE");
  {
    TSignal fresh;
    EXPECT_EQ(std::string(fresh.name).rfind("WIRE", 0), 0u) << fresh.name;
  }
  TSignal::AutoNamePrefix = oldSignal.c_str();

  // A parameter prefix is taken as entered, blank and all: one question.
  const char* oldDelay = TDelay::AutoNamePrefix;
  dialogs.Answer(type("MY DLY"));
  QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(150, 5));
  EXPECT_EQ(dialogs.Shown()[4], "Modify Auto Delay Name Prefix");
  EXPECT_STREQ(TDelay::AutoNamePrefix, "MY DLY");
  TDelay::AutoNamePrefix = oldDelay;

  // The marker button (bottom row, third column) edits the marker prefix,
  // which names the next marker the tool makes.
  const char* oldMarker = TTimeMarker::AutoNamePrefix;
  dialogs.Answer(type("TM"));
  QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(215, 20));
  ASSERT_EQ(dialogs.Shown().size(), 6u);
  EXPECT_EQ(dialogs.Shown()[5], "Modify Auto Time Marker Name Prefix");
  EXPECT_STREQ(TTimeMarker::AutoNamePrefix, "TM");
  TTimeMarker::AutoNamePrefix = oldMarker;
  // The text button has no prefix.
  QTest::mouseClick(bar, Qt::RightButton, {}, QPoint(180, 20));
  EXPECT_EQ(dialogs.Shown().size(), 6u);
}

}  // namespace
