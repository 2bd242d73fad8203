// The small diagram dialogs opened through the frame's own menu actions
// (zoom range, base time unit, the diagram's picture on the clipboard) and
// the block copy of waveforms, on the example diagram (base ps, display ns,
// a clock CLK of period 20 ns and the signals RESET$BAR, D0 and D1).
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/controls/editnum.h"
#include "apptest.h"
#include "core/active.h"
#include "dialogs/misc/dgmcmddlgs.h"
#include "dialogs/signal/blockcopydlg.h"
#include "document/diagrammanager.h"
#include "document/undo.h"
#include "model/events/eventiterator.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/timeruler.h"

namespace {

// Drives dialogs on the running program the way a user does. A test queues answers in a
// TScriptedDialogs and then fires a menu action, a tool bar button or a mouse drag. Each answer is
// either a plain result or a function that gets the open dialog, works its controls and returns
// the result to close it with. Answers are used in the order queued, so they must be in place
// before the action that opens the dialog. Afterwards the test reads the diagram, the view, the
// clipboard or the messages recorded in boxes.
class DiagramDialogs : public ::testing::Test {
 protected:
  // Members are built in declaration order: useHome takes its path from home, so home must stay
  // above it.
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  std::unique_ptr<apptest::TProgramRun> run;

  void SetUp() override {
    run = std::make_unique<apptest::TProgramRun>(
        QStringList{QString::fromStdString(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim")});
    // The window's size decides how much time one pixel covers, so each test starts from the same
    // frame size. The events are processed so that the resize has reached the child windows before
    // a position is read.
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
    GetDgmView()->window()->activateWindow();
    QApplication::processEvents();
  }
  // Ends the program while boxes and home still exist.
  void TearDown() override { run.reset(); }

  // The states are refreshed first, since an action keeps the enabled flag of its last update. An
  // id without an action counts as not enabled.
  bool Enabled(int id) {
    run->Frame().UpdateCommandStates();
    QAction* a = run->Frame().ActionOf(id);
    return a && a->isEnabled();
  }
  // A click on the menu item: only an enabled item sends its command.
  void Trigger(int id) {
    run->Frame().UpdateCommandStates();
    QAction* a = run->Frame().ActionOf(id);
    ASSERT_NE(a, nullptr) << id;
    // A failing ASSERT leaves this helper but not the test that called it, so later checks in that
    // test can fail as a consequence.
    ASSERT_TRUE(a->isEnabled()) << id;
    a->trigger();
    QApplication::processEvents();
  }
  template <class W>
  static W* Ctl(QDialog& d, int id) {
    // Controls are found by the object name IdName makes from their number, and W must match the
    // control's class as well. Otherwise the result is null and a failure is recorded.
    W* w = d.findChild<W*>(TDialogBase::IdName(id));
    EXPECT_NE(w, nullptr) << "no control " << id;
    return w;
  }
  static void Type(QLineEdit* field, const char* text) {
    // The text goes in as key presses, so the field reacts as it does to a user, which setText
    // would bypass. Delete on the full selection empties the field first; an empty text therefore
    // leaves it empty.
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }
  // On the button's circle: a click right of a short caption misses it.
  static void ClickRadio(QRadioButton* r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2)); }
  static void Picture(QWidget& w, const char* name) { apptest::SavePicture(w, name); }

  static TDrawWndCore& Core() { return GetDgmView()->DrawWnd->Core(); }
  static TSignalObj* Row(const char* name) {
    // Walks the rows between the list's two end nodes and returns the first exact match, or null.
    // EdgesFrom uses the result unchecked, so it needs the name of an existing signal row.
    TSigObjList& rows = *gActiveDiagram().scrSignals;
    for (auto* e = rows.head.next; e != &rows.tail; e = e->next)
      if (std::string(static_cast<const char*>(e->item->name)) == name) return e->item;
    return nullptr;
  }
  // Picks the rows as clicks on their names do (Ctrl adds to the pick).
  static void Pick(std::initializer_list<const char*> names) {
    TLabelWnd* labels = GetDgmView()->LabelWnd;
    bool first = true;
    for (const char* name : names) {
      // Rows are counted from the top until the name matches. Running into the tail fails the
      // pick, which also ends the loop for a name that is not there.
      for (int n = 0;; ++n) {
        TSigObjIterator it = Core().GetTopSignal(n);
        ASSERT_TRUE(it.NotAtTail()) << name;
        if (std::string(static_cast<const char*>(it.Current()->name)) != name) continue;
        // The click lands halfway down the row. A row of size ratio 3 with a row unit of 20 is hit
        // 30 pixels below its top; a ratio below 1 counts as 1.
        const int top = Core().SignalsToPixels(it, nullptr);
        QTest::mouseClick(labels, Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                          QPoint(30, top + Core().RowUnit() * std::max(1, it.Current()->GetSizeRatio()) / 2));
        break;
      }
      first = false;
    }
  }
  // The minimum times of a row's events from t on, in base units.
  static std::vector<double> EdgesFrom(const char* name, double t) {
    std::vector<double> out;
    // Times come back in the diagram's current base unit, and t must be given in it too: an edge
    // at 35 ns reads 35000 with base ps and 35 with base ns.
    TSignal* s = Row(name)->ToSignal();
    for (TEventIterator e = s->GetFirstEventI(); e.Valid(); e.PreInc())
      if (e.GetMinTime() >= t) out.push_back(e.GetMinTime());
    return out;
  }
};

// --- zoom range ---------------------------------------------------------------------------------

TEST_F(DiagramDialogs, ZoomRangeSwapsReversedTimesAndIgnoresUnreadableOnes) {
  ASSERT_TRUE(Enabled(99)) << "Zoom Range is no longer greyed";
  // Taken before the dialog runs, because its OK changes both.
  const double first = Core().FirstVisibleTime, last = Core().LastVisibleTime;
  kv::TScriptedDialogs dialogs;
  dialogs.Answer([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Zoom Range");
    TEditF* start = Ctl<TEditF>(d, 11);
    TEditF* end = Ctl<TEditF>(d, 12);
    TMyString a, b;
    // The expected text is made with the same time formatting, so the check does not depend on how
    // many digits the visible range needs.
    EXPECT_EQ(start->text().toStdString(), static_cast<const char*>(TFixTime(first).StrValue(a)));
    EXPECT_EQ(end->text().toStdString(), static_cast<const char*>(TFixTime(last).StrValue(b)));
    Picture(d, "zoomrange_dialog.png");
    // Start is later than end on purpose. The view must still run from 100 to 200 ns.
    Type(start, "200");
    Type(end, "100");
    return kv::kDialogOk;
  });
  Trigger(99);
  // Typed times are in display ns and the view's are in base ps, so 100 becomes 100000. The
  // tolerance is a pixel's worth of time and so follows the zoom reached.
  EXPECT_NEAR(Core().FirstVisibleTime, 100000, Core().TimePerPixel);
  EXPECT_NEAR(Core().LastVisibleTime, 200000, 2 * Core().TimePerPixel);

  const double tpp = Core().TimePerPixel;
  const double start = Core().FirstVisibleTime;
  // An unreadable end does nothing, though the start reads; so does Cancel.
  dialogs.Answer([&](QDialog& d) {
    Type(Ctl<TEditF>(d, 11), "10");
    Type(Ctl<TEditF>(d, 12), "");
    QTest::keyClicks(Ctl<TEditF>(d, 12), "1.2.3");
    // setText replaces whatever the typed keys left behind, so OK meets exactly "1x", which is no
    // number.
    Ctl<TEditF>(d, 12)->setText("1x");
    return kv::kDialogOk;
  });
  Trigger(99);
  dialogs.Answer(kv::kDialogCancel);
  Trigger(99);
  // Compared exactly, without a tolerance: a refused or cancelled dialog must not touch the view
  // at all.
  EXPECT_EQ(Core().TimePerPixel, tpp);
  EXPECT_EQ(Core().FirstVisibleTime, start);

  // The tool bar's zoom range button opens the same dialog.
  dialogs.Answer([&](QDialog& d) {
    Type(Ctl<TEditF>(d, 11), "0");
    Type(Ctl<TEditF>(d, 12), "50");
    return kv::kDialogOk;
  });
  auto* bar = dynamic_cast<TButtonBar*>(GetDgmView()->ButtBar);
  ASSERT_NE(bar, nullptr);
  QTest::mouseClick(bar->Button(314), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_NEAR(Core().LastVisibleTime, 50000, 2 * Core().TimePerPixel);
  // Three openings from the menu and one from the tool bar button.
  EXPECT_EQ(dialogs.Shown().size(), 4u);
}

// --- base time unit ----------------------------------------------------------------------------

TEST_F(DiagramDialogs, BaseTimeUnitKeepsTheTimesAndLeavesTheSameUnitAlone) {
  // The menu text carries the current unit and is rewritten with the command states, so it is
  // refreshed before it is read.
  run->Frame().UpdateCommandStates();
  EXPECT_EQ(run->Frame().ActionOf(133)->text().toStdString(), "Base Time Unit [ps] ...");
  kv::TScriptedDialogs dialogs;
  dialogs.Answer([&](QDialog& d) {
    EXPECT_TRUE(Ctl<QRadioButton>(d, 102)->isChecked()) << "ps, the diagram's unit";
    EXPECT_TRUE(Ctl<QRadioButton>(d, 111)->isChecked()) << "keep the times";
    Picture(d, "basetime_dialog.png");
    return kv::kDialogOk;
  });
  Trigger(133);
  EXPECT_FALSE(TimingDocIsDirty()) << "the same unit changes nothing";

  dialogs.Answer([&](QDialog& d) {
    // Only the unit is changed; the choice to keep the times stays as the dialog opened with it.
    ClickRadio(Ctl<QRadioButton>(d, 103));
    return kv::kDialogOk;
  });
  Trigger(133);
  EXPECT_EQ(GetOptions()->GetBaseTimeUnit(), TU_ns);
  EXPECT_TRUE(TimingDocIsDirty());
  // Asking from 1 on leaves out an event at time 0. The edges at 35000 and 200000 ps now read 35
  // and 200.
  EXPECT_EQ(EdgesFrom("RESET$BAR", 1), (std::vector<double>{35, 200})) << "35 ns is still 35 ns";
  run->Frame().UpdateCommandStates();
  EXPECT_EQ(run->Frame().ActionOf(133)->text().toStdString(), "Base Time Unit [ns] ...");
}

// --- clipboard picture --------------------------------------------------------------------------

TEST_F(DiagramDialogs, ClipboardPictureKindsAndTheRememberedChoice) {
  TDgmView& view = *GetDgmView();
  const QRect whole = ClipboardArea(view, kClipWholeDiagram);
  // The waveform window's top within its pane is the height of the strip above it, which the kinds
  // without the measure leave out.
  const int measure = view.DrawWnd->y();
  const int wavesLeft = view.DrawPane->mapTo(&view, QPoint(0, 0)).x();
  EXPECT_EQ(whole.topLeft(), QPoint(0, 34));
  EXPECT_GT(whole.height(), measure) << "the rows that are fully shown";
  EXPECT_EQ(ClipboardArea(view, kClipWithoutMeasure), whole.adjusted(0, measure, 0, 0));
  // QRect::right() is the last column inside the rectangle, hence the + 1: columns 150 to 999 are
  // 850 wide.
  EXPECT_EQ(ClipboardArea(view, kClipWaveforms), QRect(wavesLeft, 34 + measure, whole.right() - wavesLeft + 1,
                                                       whole.height() - measure));
  // The bare kind gives up one pixel at the left and one at the top; its right and bottom edges
  // stay.
  EXPECT_EQ(ClipboardArea(view, kClipWaveformsBare), ClipboardArea(view, kClipWaveforms).adjusted(1, 1, 0, 0));

  kv::TScriptedDialogs dialogs;
  dialogs.Answer([&](QDialog& d) {
    EXPECT_TRUE(Ctl<QRadioButton>(d, 11)->isChecked()) << "the whole diagram at first";
    ClickRadio(Ctl<QRadioButton>(d, 13));
    Picture(d, "clipboard_dialog.png");
    return kv::kDialogOk;
  });
  ASSERT_TRUE(Enabled(39));
  Trigger(39);
  QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied.size(), ClipboardArea(view, kClipWaveforms).size());
  copied.save(QString::fromStdString(kv::JoinPath(kv::ExecutableDir(), "test-output/clipboard_waveforms.png")));
  // Looks for a black line down the last column and along the last row. An image without pixels
  // would pass, so the copy is tested for null beforehand.
  auto frameLine = [](const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
      if (img.pixelColor(img.width() - 1, y) != Qt::black) return false;
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, img.height() - 1) != Qt::black) return false;
    return true;
  };
  EXPECT_TRUE(frameLine(copied));
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().text, "Diagram copied to clipboard.");
  EXPECT_EQ(boxes.Shown().back().caption, "Copy to Clipboard");

  dialogs.Answer([&](QDialog& d) {
    EXPECT_TRUE(Ctl<QRadioButton>(d, 13)->isChecked()) << "the last choice again";
    ClickRadio(Ctl<QRadioButton>(d, 14));
    return kv::kDialogOk;
  });
  Trigger(39);
  // The clipboard is read again, since the earlier image is a value of its own and does not follow
  // the new copy.
  copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), ClipboardArea(view, kClipWaveformsBare).size());
  EXPECT_FALSE(frameLine(copied)) << "kind 14 has no frame line";
}

// --- block copy ----------------------------------------------------------------------------------

TEST_F(DiagramDialogs, BlockCopyOfOneSignalOpensInTimeUnitsAndPastesEachCopy) {
  Pick({"D0"});
  kv::TScriptedDialogs dialogs;
  dialogs.Answer([&](QDialog& dlg) {
    // The cast is unchecked and holds because command 38 opens this dialog; the same goes for the
    // other block copy tests.
    auto& d = static_cast<TBlockCopyWaveformsDlg&>(dlg);
    // With no clock in the pick there are no cycles to count in, so time units are set and the
    // unit controls are greyed.
    EXPECT_TRUE(d.InTimeUnits());
    EXPECT_FALSE(d.TimeUnits->isEnabled());
    EXPECT_FALSE(d.CycleUnits->isEnabled());
    EXPECT_FALSE(d.ClockList->isEnabled());
    EXPECT_EQ(d.Start->text(), "0");
    EXPECT_EQ(d.End->text(), "200");
    // By default the copy is placed right at the end of the block.
    EXPECT_EQ(d.PlaceAt->text(), "200");
    EXPECT_EQ(d.StartUnit->text(), "ns");
    EXPECT_EQ(d.Copies->text(), "1");
    EXPECT_TRUE(d.Insert->isChecked());
    EXPECT_EQ(d.PairList->count(), 1);
    EXPECT_EQ(d.PairList->item(0)->text(), "D0\tD0");
    EXPECT_TRUE(d.DestinationList->isVisible());
    EXPECT_FALSE(d.ClockDestination->isVisible());
    Picture(d, "blockcopy_dialog.png");
    Type(d.Start, "40");
    Type(d.End, "90");
    Type(d.PlaceAt, "300");
    Type(d.Copies, "3");
    return kv::kDialogOk;
  });
  const std::vector<double> before = EdgesFrom("D0", 0);
  ASSERT_TRUE(Enabled(38));
  Trigger(38);
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  // The block's two edges (43 and 83 ns) at 300, 350 and 400 ns, and the
  // old edge at 200 ns stays where it was (it lies before 300).
  const std::vector<double> after = EdgesFrom("D0", 250000);
  // Each edge keeps its distance from the block's start at 40 ns: 43 lies 3 after it and lands at
  // 303, 353 and 403, while 83 lies 43 after it and lands at 343, 393 and 443. The copies follow
  // each other by the block's length, 50 ns. Other events in the row are allowed.
  for (double t : {303000.0, 343000.0, 353000.0, 393000.0, 403000.0, 443000.0})
    EXPECT_NE(std::find(after.begin(), after.end(), t), after.end()) << t;
  EXPECT_EQ(EdgesFrom("D0", 0).front(), before.front());
  EXPECT_TRUE(TimingDocIsDirty());
  run->Frame().UpdateCommandStates();
  EXPECT_EQ(run->Frame().ActionOf(30)->text().toStdString(), "Undo Block Copy Waveforms");
  Picture(run->Frame(), "blockcopy_after.png");
}

TEST_F(DiagramDialogs, BlockCopyChecksStayInTheDialog) {
  Pick({"D0", "D1"});
  kv::TScriptedDialogs dialogs;
  std::vector<std::string> errors;
  dialogs.Answer([&](QDialog& dlg) {
    auto& d = static_cast<TBlockCopyWaveformsDlg&>(dlg);
    // The second pair onto D0 as well.
    d.PairList->setCurrentRow(1);
    EXPECT_EQ(d.SourceName->text(), "D1");
    const int d0 = d.DestinationList->findText("D0");
    d.DestinationList->setCurrentIndex(d0);
    // QComboBox sends activated for a user's choice, not for setCurrentIndex, so it is sent by
    // hand to make the dialog take the new destination.
    d.DestinationList->activated(d0);
    EXPECT_EQ(d.PairList->item(1)->text(), "D1\tD0");
    const struct {
      const char* start;
      const char* end;
      const char* copies;
      const char* message;
    } cases[] = {
        {"0", "50", "1", "The destination signal, D0, is not unique."},
        {"50", "50", "1", nullptr},
        {"0", "50", "0", nullptr},
        {"0", "50", "", nullptr},
    };
    for (const auto& c : cases) {
      // The null message is just a mark: these cases first give the second pair its own
      // destination back, or the check for unique names would answer before the one meant. The
      // texts themselves are compared after the dialog closes.
      if (!c.message) {
        d.DestinationList->setCurrentIndex(d.DestinationList->findText("D1"));
        d.DestinationList->activated(d.DestinationList->currentIndex());
      }
      Type(d.Start, c.start);
      Type(d.End, c.end);
      Type(d.Copies, c.copies);
      const std::size_t shown = boxes.Shown().size();
      // Called directly instead of returning kDialogOk, so the function stays in control and can
      // look at the dialog after each refusal.
      d.CmOk();
      EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
      EXPECT_EQ(boxes.Shown().size(), shown + 1);
      // Without a new message, back() would give an older one or read an empty list.
      if (boxes.Shown().size() == shown) continue;
      errors.push_back(boxes.Shown().back().text);
      EXPECT_EQ(boxes.Shown().back().caption, "Error");
    }
    return kv::kDialogCancel;
  });
  Trigger(38);
  // In the order of the cases. An equal start and end is refused like a reversed pair, and an
  // empty copies field gets the same message as 0.
  EXPECT_EQ(errors, (std::vector<std::string>{"The destination signal, D0, is not unique.",
                                              "The start time must be less than the end time.",
                                              "The number of copies must be within the range 1 to 5000.",
                                              "The number of copies must be within the range 1 to 5000."}));
  EXPECT_FALSE(TimingDocIsDirty()) << "nothing reached the diagram";
}

TEST_F(DiagramDialogs, BlockCopyOfAClockInCyclesAndItsAlignment) {
  Pick({"CLK", "D0"});
  TClock* clk = Row("CLK")->ToClock();
  ASSERT_NE(clk, nullptr);
  ASSERT_EQ(clk->GetPeriod(), 20000);
  // Status of the clock's line for (start, end, place at), in base units.
  const struct {
    double start, end, placeAt;
    const char* status;
  } lines[] = {
      {0, 40000, 100000, " "},
      {0, 50000, 100000, "End/Start time conflict"},
      {0, 40000, 105000, "Period/place at time offset conflict"},
      {10000, 50000, 110000, " "},
  };
  // With a period of 20000, a block of 40000 is two whole periods, while 50000 is two and a half
  // and conflicts. The place at time must lie whole periods from the start: 105000 is 5000 off,
  // but 110000 fits a start of 10000, being five periods later. A single blank means no conflict.
  for (const auto& l : lines) {
    TSignalPair pair;
    pair.Source = pair.Destination = clk;
    pair.CreateListBoxDisplayString(l.start, l.end, l.placeAt);
    EXPECT_EQ(pair.Text, std::string("CLK\t") + l.status) << l.end << " " << l.placeAt;
  }
  EXPECT_NEAR(QORTimeMOD(50, 20), 10, 1e-12);
  // The expected value is the distance to the nearest multiple, not the plain remainder: 55 lies
  // 15 after 40 but 5 before 60.
  EXPECT_NEAR(QORTimeMOD(55, 20), 5, 1e-12);
  EXPECT_NEAR(QORTimeMOD(6e15, 3), 0, 1e-12) << "a quotient past 32 bits";

  kv::TScriptedDialogs dialogs;
  dialogs.Answer([&](QDialog& dlg) {
    auto& d = static_cast<TBlockCopyWaveformsDlg&>(dlg);
    EXPECT_FALSE(d.InTimeUnits()) << "a clock is selected: cycles";
    EXPECT_EQ(d.ControllingClock(), clk);
    EXPECT_EQ(d.ClockList->currentText(), "CLK");
    // Ten periods of 20 ns, the same 200 ns that time units would show.
    EXPECT_EQ(d.End->text(), "10");
    EXPECT_EQ(d.EndUnit->text(), "cycles,  200 ns");
    // 35 ns typed in time units is 2 cycles, which is 40 ns; 20 ns is one.
    ClickRadio(d.TimeUnits);
    EXPECT_TRUE(d.InTimeUnits());
    Type(d.End, "35");
    Type(d.PlaceAt, "20");
    // Typing the start last takes the focus off the place at field, so that edit is finished
    // before the units are switched.
    Type(d.Start, "0");
    ClickRadio(d.CycleUnits);
    EXPECT_EQ(d.End->text(), "2");
    EXPECT_EQ(d.EndUnit->text(), "cycles,  40 ns");
    EXPECT_EQ(d.GetEnd(), 40000);
    EXPECT_EQ(d.PlaceAt->text(), "1");
    EXPECT_EQ(d.PlaceAtUnit->text(), "cycle,   20 ns");
    // For a clock's pair the destination is shown as fixed text in place of the list.
    d.PairList->setCurrentRow(0);
    EXPECT_FALSE(d.DestinationList->isVisible());
    EXPECT_EQ(d.ClockDestination->text(), "CLK");
    Picture(d, "blockcopy_clock.png");
    // A place-at half a period off: the clock's warning, answered Cancel,
    // abandons the copy and keeps the dialog open.
    ClickRadio(d.TimeUnits);
    // 210 ns is ten and a half periods, so the start at 0 and the place at time fall on different
    // halves of the clock.
    Type(d.PlaceAt, "210");
    Type(d.Start, "0");
    EXPECT_EQ(d.PairList->item(0)->text(), "CLK\tPeriod/place at time offset conflict");
    // Queued before CmOk, which asks its question at once.
    boxes.Answer(kv::IDCANCEL);
    d.CmOk();
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(boxes.Shown().back().text.find("Warning: CLK's place at time should be the same offset"),
              std::string::npos);
    // The clock rises at 0 and falls at 10 ns: 0 lies 10 ns after the edge
    // before it, 210 ns on an edge.
    EXPECT_NE(boxes.Shown().back().text.find("Required offset value:10 "), std::string::npos);
    // The blank after the number belongs to the searched text, so 2400 would not match.
    EXPECT_NE(boxes.Shown().back().text.find("Suggested place at time: 240 "), std::string::npos)
        << boxes.Shown().back().text;
    EXPECT_FALSE(TimingDocIsDirty());
    // OK leaves the clock out and copies D0 alone.
    boxes.Answer(kv::IDOK);
    return kv::kDialogOk;
  });
  Trigger(38);
  EXPECT_TRUE(TimingDocIsDirty());
  run->Frame().UpdateCommandStates();
  EXPECT_EQ(run->Frame().ActionOf(30)->text().toStdString(), "Undo Block Copy Waveforms");
  EXPECT_EQ(clk->GetPeriod(), 20000) << "the clock stayed out";
}

TEST_F(DiagramDialogs, BlockCopyWithoutSelectionAsksAndTheRulerGivesTheRange) {
  // Declined: no dialog, no warning.
  kv::TScriptedDialogs dialogs;
  boxes.Answer(kv::IDNO);
  Trigger(38);
  EXPECT_TRUE(dialogs.Shown().empty());
  // Exactly one message: after No, nothing further is said.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Select all signals in this diagram?");

  // A Ctrl-drag on the ruler from 120 to 60 ns: the dialog runs on every
  // row (the question answered Yes) with that range.
  QORTimeLine* ruler = GetDgmView()->TimeLine;
  // The drag runs backwards, from the later time to the earlier one, yet the dialog must get the
  // range in order, 60 to 120 ns.
  const int x1 = Core().TimeToPixels(120000), x2 = Core().TimeToPixels(60000);
  // The values -1 lie far outside the expected range, so a dialog that did not run cannot pass for
  // a correct result.
  double start = -1, end = -1;
  dialogs.Answer([&](QDialog& dlg) {
    auto& d = static_cast<TBlockCopyWaveformsDlg&>(dlg);
    start = d.GetStart();
    end = d.GetEnd();
    return kv::kDialogCancel;
  });
  // Both answers are waiting before the mouse moves, since the question and the dialog come up
  // while the drag's events are handled.
  boxes.Answer(kv::IDYES);
  QTest::mousePress(ruler, Qt::LeftButton, Qt::ControlModifier, QPoint(x1, ruler->height() / 2));
  QTest::qWait(40);
  QTest::mouseMove(ruler, QPoint(x2, ruler->height() / 2));
  QTest::mouseRelease(ruler, Qt::LeftButton, Qt::ControlModifier, QPoint(x2, ruler->height() / 2));
  QApplication::processEvents();
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  // The mouse can point no finer than whole pixels, so each end may be off by one pixel's worth of
  // time.
  EXPECT_NEAR(start, 60000, Core().TimePerPixel);
  EXPECT_NEAR(end, 120000, Core().TimePerPixel);
  // The selection's type is asked for only when the selection is valid. Having no selection
  // passes, and so does one of another kind.
  EXPECT_FALSE(GetSelection()->IsValid() && GetSelection()->GetValidSelType() == SelSignals)
      << "the rows selected on request are let go again";
}

// --- multiple choice ----------------------------------------------------------------------------

TEST_F(DiagramDialogs, MultipleChoiceGivesTheChosenIndexes) {
  TVoltageSelectDialog d(&run->Frame(), "Voltages");
  // The flag says whether the entry starts out selected, so indexes 0 and 2 are picked when the
  // dialog opens.
  d.AddStringToList("3.3 V", true);
  d.AddStringToList("2.5 V", false);
  d.AddStringToList("1.8 V", true);
  kv::TScriptedDialogs dialogs;
  dialogs.Answer([&](QDialog&) {
    QListWidget* list = Ctl<QListWidget>(d, 11);
    EXPECT_EQ(list->selectedItems().size(), 2);
    // Index 1 is added and 0 dropped while 2 is left alone, which gives 1 and 2. The list has to
    // allow several selected entries at once for this.
    list->item(1)->setSelected(true);
    list->item(0)->setSelected(false);
    Picture(d, "voltageselect_dialog.png");
    return kv::kDialogOk;
  });
  ASSERT_EQ(kv::ExecDialog(d), QDialog::Accepted);
  // Read after the dialog has closed; d belongs to the test and is still alive.
  EXPECT_EQ(d.GetIndexesSelected(), (std::vector<int>{1, 2}));
}

}  // namespace
