// The text edit dialog driven with real Qt events: rich text in and out as
// RTF, the undo steps it records, the attachment choices and the font.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QToolButton>

#include "dialogs/misc/terrichedit.h"
#include "dialogs/parameter/textdlg.h"
#include "dialogs_fixture.h"
#include "graphics/rtf.h"
#include "model/parameters/textobject.h"
#include "platform/gdi.h"
#include "platform/qt/execdialog.h"

namespace {

using dlgtest::DialogTest;

class TextDialogTest : public DialogTest {
 protected:
  TTextObject* AddText(const char* plain, double t) {
    auto* text = new TTextObject;
    text->SetText(plain);
    text->Time = t;
    attachables.addAtTail(text);
    return text;
  }
  int Run(TTextObject* t, std::function<int(TTextEditDialog&)> step) {
    kv::TScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) { return step(static_cast<TTextEditDialog&>(d)); });
    return CreateTextEditDlg(nullptr, t);
  }
  template <class W>
  static W* Ctl(QDialog& d, int id) {
    W* w = d.findChild<W*>(TDialogBase::IdName(id));
    EXPECT_NE(w, nullptr) << "no control " << id;
    return w;
  }
  // On the button's circle: a click right of a short caption misses it.
  static void ClickRadio(QRadioButton* r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2)); }
  bool InList(TAttachable* a) {
    for (auto* e = attachables.head.next; e != &attachables.tail; e = e->next)
      if (e->item == a) return true;
    return false;
  }
};

TEST_F(TextDialogTest, OkWithTheTextAsLoadedRecordsNoStep) {
  AddSignal("S", {{'0', 0}, {'1', 20}});
  TTextObject* t = AddText("note", 25);
  const std::string rtfBefore = static_cast<const char*>(t->TextRTF);
  Run(t, [&](TTextEditDialog& d) {
    EXPECT_EQ(Ctl<TTerRichEdit>(d, 10)->GetPlainText(), "note");
    EXPECT_EQ(Ctl<QLabel>(d, 11)->text(), "Attached to Time: 25");
    EXPECT_TRUE(Ctl<QRadioButton>(d, 12)->isChecked());
    EXPECT_TRUE(Ctl<QRadioButton>(d, 17)->isEnabled());
    for (int id = 17000; id <= 17003; ++id) EXPECT_TRUE(Ctl<QToolButton>(d, id)->isEnabled());
    return kv::kDialogOk;
  });
  EXPECT_TRUE(host.undo.empty());
  EXPECT_EQ(static_cast<const char*>(t->TextRTF), rtfBefore);
}

TEST_F(TextDialogTest, FormattingGoesOutAsRtfAndFollowsTheCaret) {
  TTextObject* t = AddText("", 10);
  t->SetTextRTF("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 plain \\b bold\\b0  H\\sub 2\\nosupersub O}");
  Run(t, [&](TTextEditDialog& d) {
    TTerRichEdit* edit = Ctl<TTerRichEdit>(d, 10);
    QToolButton* bold = Ctl<QToolButton>(d, 17000);
    QToolButton* super = Ctl<QToolButton>(d, 17002);
    QToolButton* sub = Ctl<QToolButton>(d, 17003);
    EXPECT_EQ(edit->GetPlainText(), "plain bold H2O");
    // The caret in the bold word, then in the subscript: the buttons follow.
    edit->setFocus();
    edit->SetSelection(8, 8);
    EXPECT_TRUE(bold->isChecked());
    edit->SetSelection(13, 13);
    EXPECT_FALSE(bold->isChecked());
    EXPECT_TRUE(sub->isChecked());
    // Superscript on the selection sets subscript up.
    edit->SetSelection(0, 5);
    QTest::mouseClick(super, Qt::LeftButton);
    EXPECT_TRUE(super->isChecked());
    EXPECT_FALSE(sub->isChecked());
    QTest::mouseClick(super, Qt::LeftButton);
    QTest::mouseClick(Ctl<QToolButton>(d, 17001), Qt::LeftButton);  // italic "plain"
    QTextCursor c = edit->textCursor();
    c.movePosition(QTextCursor::End);
    edit->setTextCursor(c);
    QTest::keyClicks(edit, "!");
    Grab(&d, "text_dialog_formats");
    return kv::kDialogOk;
  });
  EXPECT_EQ(host.undo, std::vector<std::string>{"Edit Text"});
  EXPECT_STREQ(t->Text, "plain bold H2O!");
  rtf::TRichText rich;
  ASSERT_TRUE(rtf::Read(static_cast<const char*>(t->TextRTF), rich));
  std::string italic, bolds, lowered;
  for (const rtf::TRun& r : rich.runs) {
    if (r.format.italic) italic += r.text;
    if (r.format.bold) bolds += r.text;
    if (r.format.script < 0) lowered += r.text;
    EXPECT_EQ(r.format.script > 0, false) << r.text;
  }
  EXPECT_EQ(italic, "plain");
  EXPECT_EQ(bolds, "bold");
  EXPECT_EQ(lowered, "2");
  EXPECT_EQ(rich.fonts.at(0), "Arial");
}

TEST_F(TextDialogTest, EmptiedTextRemovesTheAnnotationAndIgnoresTheAttachment) {
  AddSignal("S", {{'0', 0}, {'1', 20}});
  TTextObject* t = AddText("gone", 5);
  Run(t, [&](TTextEditDialog& d) {
    TTerRichEdit* edit = Ctl<TTerRichEdit>(d, 10);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    ClickRadio(Ctl<QRadioButton>(d, 13));
    return kv::kDialogOk;
  });
  EXPECT_FALSE(InList(t));
  EXPECT_TRUE(host.requests.empty());
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(host.undo, std::vector<std::string>{"Delete Text"});
}

TEST_F(TextDialogTest, AttachmentChoices) {
  struct Case {
    int radio;
    std::vector<std::string> requests;
    std::vector<std::string> undo;
    TAttachment after;
  } cases[] = {
      {13, {"time"}, {"Change Text Attachment"}, AttachedToTime},
      {14, {"edge"}, {}, AttachedToTime},
      {15, {"segment"}, {}, AttachedToTime},
      {17, {}, {"Change Text Attachment"}, AttachedToSignal},
  };
  AddSignal("S", {{'0', 0}, {'1', 20}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    attachables.flush(1);
    host.undo.clear();
    host.requests.clear();
    boxes.Clear();
    TTextObject* t = AddText("here", 12);
    Run(t, [&](TTextEditDialog& d) {
      QRadioButton* r = Ctl<QRadioButton>(d, c.radio);
      ClickRadio(r);
      EXPECT_TRUE(r->isChecked());
      if (c.radio == 17) Grab(&d, "text_dialog_attach");
      return kv::kDialogOk;
    });
    EXPECT_EQ(host.requests, c.requests);
    EXPECT_EQ(host.undo, c.undo);
    EXPECT_EQ(t->Attachment, c.after);
    if (c.radio == 13) {
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].text, "The selected object is now fixed at its current time.");
      EXPECT_EQ(boxes.Shown()[0].caption, "Attach Object To Time");
    }
  }
}

TEST_F(TextDialogTest, WithoutRowsTheRowChoiceIsDisabled) {
  TTextObject* t = AddText("alone", 3);
  Run(t, [&](TTextEditDialog& d) {
    EXPECT_FALSE(Ctl<QRadioButton>(d, 17)->isEnabled());
    return kv::kDialogCancel;
  });
}

TEST_F(TextDialogTest, FontFromTheFontButtonStaysOnOkAndGoesOnCancel) {
  // The font dialog answers with a bold 14-pixel face.
  TChooseFontImpl previous = SetChooseFontImpl([](CHOOSEFONT& cf) {
    cf.lpLogFont->lfHeight = -14;
    cf.lpLogFont->lfWeight = 700;
    cf.rgbColors = RGB(0, 0, 255);
    return true;
  });
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    attachables.flush(1);
    host.undo.clear();
    TTextObject* t = AddText("font", 3);
    ASSERT_FALSE(t->Font.HasOwnFont());
    Run(t, [&](TTextEditDialog& d) {
      QTest::mouseClick(Ctl<QPushButton>(d, 16), Qt::LeftButton);
      EXPECT_TRUE(t->Font.HasOwnFont());
      return ok ? kv::kDialogOk : kv::kDialogCancel;
    });
    EXPECT_EQ(t->Font.HasOwnFont(), ok);
    EXPECT_EQ(host.undo, ok ? std::vector<std::string>{"Edit Text"} : std::vector<std::string>{});
    if (ok) {
      EXPECT_EQ(t->Font.GetLogFont().lfWeight, 700);
    }
  }
  SetChooseFontImpl(previous);
}

TEST_F(TextDialogTest, TheFieldStopsAtItsLimit) {
  TTextObject* t = AddText("", 3);
  Run(t, [&](TTextEditDialog& d) {
    TTerRichEdit* edit = Ctl<TTerRichEdit>(d, 10);
    edit->SetTextLimit(5);
    edit->setFocus();
    QTest::keyClicks(edit, "abcdefgh");
    EXPECT_EQ(edit->GetPlainText(), "abcde");
    return kv::kDialogCancel;
  });
  EXPECT_STREQ(t->Text, "");
}

}  // namespace
