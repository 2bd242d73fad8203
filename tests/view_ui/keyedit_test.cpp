// The waveform window's keys with real key events: arrow keys step the
// picked text, marker or edge and take one undo step at each release; a
// right click in marker mode places a marker at once, in text mode it opens
// the in-place editor, whose Enter makes the text and Escape drops it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "app/apptest.h"
#include "app/controls/editcell.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "document/undo.h"
#include "model/parameters/textobject.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "support/testutil.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"

namespace {

// Each test starts the whole program on the example diagram at a fixed scale, picks an object
// straight through the selection, sends keys to the waveform window, and reads the result back
// from the active diagram and the undo text.
class KeyEdit : public ::testing::Test {
 protected:
  // Must stay ahead of homeVar, whose initializer reads its path. Members are destroyed in reverse
  // order, so the directory outlives homeVar.
  kvtest::TTempDir home;
  apptest::THome homeVar{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  // Made in SetUp and reset in TearDown, so the program ends while the home directory and the
  // scripted message boxes still exist.
  std::unique_ptr<apptest::TProgramRun> run;
  TDrawWnd* draw = nullptr;

  void SetUp() override {
    run = std::make_unique<apptest::TProgramRun>(
        QStringList{QString::fromStdString(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim")});
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
    draw = GetDgmView()->DrawWnd;
    draw->window()->activateWindow();
    TDrawWndCore& core = draw->Core();
    // Scale and scroll position are written straight into the core, so the visible times are
    // calculated after both. With XPos at 0, pixel n stands for time n * 500.
    core.TimePerPixel = 500;
    core.Scroller.XPos = 0;
    core.CalcFirstVisibleTime();
    core.CalcLastVisibleTime();
    // The grids are pinned because the expected numbers rest on them: one text step of 10 pixels
    // is 5000 in time at this scale.
    GetOptions()->EdgeGridX = 10;
    GetOptions()->TextGridX = 10;
    GetOptions()->TextGridY = 6;
    GetDgmView()->RedrawDgm();
    QApplication::processEvents();
    draw->setFocus();
  }
  void TearDown() override { run.reset(); }

  static TSigObjList& Rows() { return *gActiveDiagram().scrSignals; }
  // Gives the first row of that name. With no match the iterator is left at the tail, and callers
  // use Current() unchecked, so the name must be one the example has.
  static TSigObjIterator RowNamed(const char* name) {
    TSigObjIterator it(Rows());
    for (; it.NotAtTail(); it.PostInc())
      if (std::string(static_cast<const char*>(it.Current()->name)) == name) break;
    return it;
  }
  // The first event times of a row (a clock's run on and on).
  static std::vector<double> Times(const char* row, size_t most = 10) {
    std::vector<double> r;
    // A row with fewer events than the limit gives them all, so comparing the result also checks
    // how many events the row has.
    for (TEventIterator it = RowNamed(row).Current()->GetFirstEventI(); it.Valid() && r.size() < most; it.GoNext())
      r.push_back(it.GetMinTime());
    return r;
  }
  static std::string UndoText() {
    // Without an undo handler the text is empty, so a search for a step's name fails as an
    // ordinary expectation. The result is a copy and can be compared after later steps.
    auto* h = dynamic_cast<TUndoHandler*>(GetTimingDiagramManager()->GetUndoHandler());
    return h ? std::string(static_cast<const char*>(h->UndoMenuText())) : std::string();
  }
  template <class T>
  static T* First() {
    // Walks in list order between the end nodes, which carry no object to look at. Null when no
    // object is a T; the tests count on the example having a text and a marker.
    for (auto* e = gActiveDiagram().attachables->head.next; e != &gActiveDiagram().attachables->tail; e = e->next)
      if (auto* t = dynamic_cast<T*>(e->item)) return t;
    return nullptr;
  }
  // n counts from 0, so 2 picks the row's third event; it must be below the number of events.
  static void PickEdge(const char* row, int n) {
    TSigObjIterator r = RowNamed(row);
    TEventIterator ev = r.Current()->GetFirstEventI();
    for (int i = 0; i < n; ++i) ev.GoNext();
    GetSelection()->SetEdge(r, ev, true);
  }
  static void PickAttachable(TAttachable* a) {
    TSelection& sel = *GetSelection();
    // Erase comes first so that nothing of the former pick is left beside the new one. Any type
    // other than SelText is entered as SelMarker.
    sel.Erase();
    sel.SetSelType(a->GetSelType() == SelText ? SelText : SelMarker);
    sel.Attachable = a;
  }
  // A clean start: nothing modified and a known step on top of the undo list.
  void Clean() {
    TimingDocSaveAction("Before");
    // Cleared last, so that recording the step cannot leave the document marked as modified.
    TimingDocSetDirtyFlag(false);
  }
};

TEST_F(KeyEdit, ArrowKeysStepThePickedObjectWithOneUndoStepPerRelease) {
  // The functions run in the loop below, not while the table is built, so each sees the diagram as
  // the earlier cases left it. An empty expected list is filled in from the state before the key.
  struct {
    const char* what;
    std::function<void()> pick;
    int key;
    Qt::KeyboardModifiers mods;
    std::function<std::vector<double>()> state;
    std::vector<double> expected;  // after one press
    const char* label;             // null: no step, not modified
  } cases[] = {
      {"text right", [] {
         First<TTextObject>()->FixToTime();
         PickAttachable(First<TTextObject>());
       }, Qt::Key_Right, Qt::NoModifier,
       [this] { return std::vector<double>{double(draw->Core().TimeToPixels(First<TTextObject>()->GetTime()))}; },
       {}, "Move Text"},
      {"marker left", [] { PickAttachable(First<TTimeMarker>()); }, Qt::Key_Left, Qt::NoModifier,
       [] { return std::vector<double>{First<TTimeMarker>()->GetTime()}; }, {195000}, "Move Marker"},
      {"edge left", [] { PickEdge("RESET$BAR", 1); }, Qt::Key_Left, Qt::NoModifier, [] { return Times("RESET$BAR"); },
       {0, 30000, 200000}, "Move Edge"},
      {"edge shift+left", [] { PickEdge("D0", 2); }, Qt::Key_Left, Qt::ShiftModifier, [] { return Times("D0"); },
       {0, 43000, 78000, 195000}, "Move Edge"},
      // The earlier edges would go before time 0: nothing moves.
      {"edge ctrl+left", [] { PickEdge("D1", 2); }, Qt::Key_Left, Qt::ControlModifier, [] { return Times("D1"); },
       {}, nullptr},
      {"edge ctrl+right", [] { PickEdge("D1", 2); }, Qt::Key_Right, Qt::ControlModifier, [] { return Times("D1"); },
       {5000, 48000, 108000, 200000}, "Move Edge"},
      {"clock edge", [] { PickEdge("CLK", 2); }, Qt::Key_Left, Qt::NoModifier, [] { return Times("CLK"); }, {}, nullptr},
      {"text up at the top", [] {
         PickAttachable(First<TTextObject>());
         // With the offset already 0 the key has nowhere to go, so neither a step nor a modified
         // document may result.
         First<TTextObject>()->YOffset = 0;
       }, Qt::Key_Up, Qt::NoModifier, [] { return std::vector<double>{First<TTextObject>()->YOffset}; }, {0}, nullptr},
  };
  for (auto& c : cases) {
    // Picking may itself change the object, as FixToTime and the zeroed offset do, so it comes
    // before the starting state is read and before Clean.
    c.pick();
    const std::vector<double> before = c.state();
    if (c.expected.empty()) {
      c.expected = before;
      // A text at pixel 300 is expected at 310. Cases without a label keep the starting state as
      // it is.
      if (c.label) c.expected[0] += 10;  // the text: one TextGridX step, in pixels
    }
    Clean();
    const std::string undoBefore = UndoText();
    // keyClick sends both the press and the release, and the release is what records the step.
    QTest::keyClick(draw, static_cast<Qt::Key>(c.key), c.mods);
    QApplication::processEvents();
    EXPECT_EQ(c.state(), c.expected) << c.what;
    EXPECT_EQ(TimingDocIsDirty(), c.label != nullptr) << c.what;
    // The label decides both checks: with one, the step must be named in the undo text; without
    // one, the text must still be the one Clean left.
    if (c.label) EXPECT_NE(UndoText().find(c.label), std::string::npos) << c.what << ": " << UndoText();
    else EXPECT_EQ(UndoText(), undoBefore) << c.what;
  }
  // Three presses, three steps, 30 pixels.
  PickAttachable(First<TTextObject>());
  // Read afresh, since the cases above have already moved this text.
  const int x0 = draw->Core().TimeToPixels(First<TTextObject>()->GetTime());
  auto* undo = dynamic_cast<TUndoHandler*>(GetTimingDiagramManager()->GetUndoHandler());
  ASSERT_NE(undo, nullptr);
  Clean();
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(draw, Qt::Key_Right);
    EXPECT_NE(UndoText().find("Move Text"), std::string::npos);
  }
  EXPECT_EQ(draw->Core().TimeToPixels(First<TTextObject>()->GetTime()), x0 + 30);
  // Takes back the last press only, from x0 + 30 to x0 + 20. The text is looked up again
  // afterwards instead of through a pointer kept from before.
  TimingDocUndo();
  EXPECT_EQ(draw->Core().TimeToPixels(First<TTextObject>()->GetTime()), x0 + 20) << "one press, one undo step";
}

TEST_F(KeyEdit, ARightClickInMarkerModePlacesADocumentationMarkerOnTheRow) {
  // A segment is picked: the marker still goes onto the row, not the segment.
  TSigObjIterator row = RowNamed("D0");
  TEventIterator ev = row.Current()->GetFirstEventI();
  ev.GoNext();
  GetSelection()->SetSegment(row, ev);
  Clean();
  const int before = gActiveDiagram().attachables->getItemsInContainer();
  draw->SetupEditingForNewAttachable(SelMarker, row, 123, 40);
  ASSERT_EQ(gActiveDiagram().attachables->getItemsInContainer(), before + 1);
  // A new attachable goes to the end of the list, so the count is asserted first to be sure that
  // the last node is the new one.
  auto* m = dynamic_cast<TTimeMarker*>(gActiveDiagram().attachables->tail.prev->item);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Attachment, AttachedToSignal);
  EXPECT_STREQ(m->GetType(), "Documentation");
  EXPECT_DOUBLE_EQ(m->GetTime(), 61500) << "pixel 123 at 500 a pixel, on the edge grid";
  // Placing the marker also drops the segment picked above.
  EXPECT_EQ(GetSelection()->GetValidSelType(), SelNone);
  EXPECT_TRUE(TimingDocIsDirty());
  EXPECT_NE(UndoText().find("Add Marker"), std::string::npos) << UndoText();
  EXPECT_EQ(draw->NewAttachableType, SelNone);
}

TEST_F(KeyEdit, TheInPlaceEditorMakesATextOnEnterAndNothingOnEscape) {
  // This pick decides what the text made below is attached to.
  PickEdge("D0", 1);
  Clean();
  const std::string undoBefore = UndoText();
  const int before = gActiveDiagram().attachables->getItemsInContainer();
  TSigObjIterator row = RowNamed("D0");

  // Escape: the editor goes, nothing is made, nothing recorded.
  draw->SetupEditingForNewAttachable(SelText, row, 200, 50);
  ASSERT_NE(draw->EditControl, nullptr);
  QTest::keyClicks(draw->EditControl, "gone");
  QTest::keyClick(draw->EditControl, Qt::Key_Escape);
  QApplication::processEvents();
  // Two rounds of events, so that work queued by the first also gets its turn before the editor is
  // expected gone.
  QApplication::processEvents();
  EXPECT_EQ(draw->EditControl, nullptr);
  EXPECT_EQ(gActiveDiagram().attachables->getItemsInContainer(), before);
  EXPECT_EQ(UndoText(), undoBefore);
  EXPECT_FALSE(TimingDocIsDirty());

  // Enter: a text attached to the picked edge.
  draw->SetupEditingForNewAttachable(SelText, row, 200, 50);
  ASSERT_NE(draw->EditControl, nullptr);
  EXPECT_TRUE(draw->EditControl->isVisible());
  // With TextGridY 6, y = 50 snaps to 48; x = 200 already lies on the grid of 10. Less 4 each way,
  // the corner is (196, 44).
  EXPECT_EQ(draw->EditControl->geometry().topLeft(), QPoint(200 - 4, 48 - 4)) << "snapped, then 4 pixels around";
  QTest::keyClicks(draw->EditControl, "setup ok");
  // The caret keys stay in the editor: the picked edge does not move.
  const std::vector<double> d0 = Times("D0");
  // Moves only the caret; no more is typed after it, so the text stays "setup ok".
  QTest::keyClick(draw->EditControl, Qt::Key_Left);
  QApplication::processEvents();
  EXPECT_EQ(Times("D0"), d0);
  apptest::SavePicture(*draw, "view_ui_keyedit_newtext.png");
  QTest::keyClick(draw->EditControl, Qt::Key_Return);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(draw->EditControl, nullptr);
  ASSERT_EQ(gActiveDiagram().attachables->getItemsInContainer(), before + 1);
  auto* t = dynamic_cast<TTextObject*>(gActiveDiagram().attachables->tail.prev->item);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(t->Text)), "setup ok");
  EXPECT_EQ(t->Attachment, AttachedToEdge);
  EXPECT_TRUE(TimingDocIsDirty());
  EXPECT_NE(UndoText().find("Add Text"), std::string::npos) << UndoText();
  GetDgmView()->RedrawDgm();
  QApplication::processEvents();
  apptest::SavePicture(*draw, "view_ui_keyedit_text_made.png");
}

}  // namespace
