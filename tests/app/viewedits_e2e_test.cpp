// Small view and dialog matters of the running program, driven through its
// menus, mouse and keys: a text pasted into the in-place editor.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <string>

#include "app/controls/editcell.h"
#include "diagramstory.h"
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
