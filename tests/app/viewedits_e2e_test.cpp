// Small view and dialog matters of the running program, driven through its
// menus, mouse and keys: a text pasted into the in-place editor, a sample
// cut and pasted, where a dialog opens.
#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "app/controls/editcell.h"
#include "diagramstory.h"
#include "drawnsample.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "model/parameters/textobject.h"

namespace {

enum : int { kTextMode = 56 };

class ViewEditsE2E : public apptest::TDiagramStory {
 protected:
  // A right click in the text tool opens the in-place editor over the
  // first row; the clipboard's text pasted with Ctrl+V, then Return.  The
  // text the new text object holds, or "(none)".
  std::string PasteNewText(const std::string& text) {
    run->Trigger(kTextMode);
    TDrawWnd* waves = GetDgmView()->DrawWnd;
    TSignalObj* first = gActiveDiagram().scrSignals->head.next->item;
    const int before = gActiveDiagram().attachables->getItemsInContainer();
    QTest::mouseClick(waves, Qt::RightButton, {}, WavePoint(first->name, 40000.0) + QPoint(0, 3));
    QApplication::processEvents();
    if (!waves->EditControl) return "(no editor)";
    QApplication::clipboard()->setText(QString::fromStdString(text));
    QTest::keyClick(waves->EditControl, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(waves->EditControl, Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
    if (gActiveDiagram().attachables->getItemsInContainer() != before + 1) return "(none)";
    auto* t = dynamic_cast<TTextObject*>(gActiveDiagram().attachables->tail.prev->item);
    return t ? std::string(static_cast<const char*>(t->Text)) : "(none)";
  }
};

std::string Words(std::size_t n) {
  std::string words;
  while (words.size() < n) words += "hold " + std::to_string(words.size()) + " ";
  words.resize(n);
  return words;
}

// The in-place editor takes what the text dialog takes; a paste beyond
// that is cut with a message that says so.
TEST_F(ViewEditsE2E, TheInPlaceEditorKeepsAPastedLongText) {
  StartOnExample(true);
  const std::string five = Words(5000);
  EXPECT_EQ(PasteNewText(five), five);
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;

  const std::string tooLong = Words(20000);
  EXPECT_EQ(PasteNewText(tooLong), tooLong.substr(0, 15999));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Paste");
  EXPECT_EQ(boxes.Shown()[0].text,
            "The pasted text has 20000 characters; the field holds at most 15999, so only the first 15999 were pasted "
            "and the last 4001 left out.");
}

}  // namespace

namespace {

enum : int { kCut = 35, kPaste = 37, kSelectAll = 40040 };

using apptest::DrawnSample;
using apptest::TDrawnSample;

// After Select All, Cut and Paste the pasted sample is drawn where it was,
// at its time, at once, not at the diagram's start.
TEST_F(ViewEditsE2E, APastedSampleIsDrawnAtItsTime) {
  StartOnExample(true);
  const TDrawnSample before = DrawnSample();
  ASSERT_GT(before.time, 0.0);
  ASSERT_GT(before.rect.left, Core().TimeToPixels(0.0) + 10);
  run->Trigger(kSelectAll);
  run->Trigger(kCut);
  run->Trigger(kPaste);
  const TDrawnSample after = DrawnSample();
  EXPECT_EQ(after.time, before.time);
  EXPECT_EQ(after.rect.left, before.rect.left);
  EXPECT_EQ(after.rect.right, before.rect.right);
  EXPECT_EQ(after.rect.top, before.rect.top);
  EXPECT_EQ(after.parms, before.parms) << "its delayed transitions and triggered sample with it";
  apptest::SavePicture(*GetDgmView()->DrawWnd, "e2e_viewedits_pasted_sample.png");
}

}  // namespace

namespace {

enum : int { kAddClock = 51 };

// The top-level dialog of that title that is shown.
QWidget* ShownDialog(const char* title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == title) return w;
  return nullptr;
}

// Clock Properties, opened by Add Clock, comes up on the screen, its title
// bar included, over the program's frame: the first time, and where the
// settings keep a position off the screen (the corner a dialog stored
// before it was ever shown has, or another screen's).
TEST_F(ViewEditsE2E, ClockPropertiesOpensOnTheScreenBesideTheFrame) {
  for (const char* kept : {"", "0 0 665 496", "3000 2400 3665 2896"}) {
    SCOPED_TRACE(*kept ? kept : "no position kept");
    if (*kept)
      kvtest::WriteFile(home.File("kelvane.ini"),
                        std::string("[SelfSizingDialog]\nClock Dialog=0 1 4294967295 4294967295 4294967295 4294967295 ") +
                            kept + "\n");
    StartOnExample(true);
    run->Frame().setGeometry(60, 80, 700, 600);
    QApplication::processEvents();
    run->Trigger(kAddClock);
    QApplication::processEvents();
    QWidget* dialog = ShownDialog("Clock Properties");
    ASSERT_NE(dialog, nullptr);
    const QRect screen = dialog->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dialog->frameGeometry())) << "off the screen at " << dialog->frameGeometry().x() << ","
                                                          << dialog->frameGeometry().y();
    EXPECT_TRUE(run->Frame().frameGeometry().intersects(dialog->frameGeometry())) << "away from its parent";
    QTest::keyClick(dialog, Qt::Key_Escape);
    run.reset();
  }
}

}  // namespace
