/*
 * Lets the user edit one annotation through a rich text field, a font command and a choice of
 * attachment. The constructor builds the widgets and ends in SetupWindow, which loads the field
 * through ToDialog and keeps the loaded RTF as the baseline for detecting edits. Text and
 * attachment reach the annotation only after OK, through FromDialog, which asks the dialogs host
 * for repaints and undo steps. The font is the exception: it changes on the annotation while the
 * dialog is open, so CmCancel has to put the saved copy back.
 */
#include "dialogs/parameter/textdlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/active.h"
#include "dialogs/misc/dialoghost.h"
#include "dialogs/misc/terrichedit.h"
#include "model/parameters/textobject.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "platform/qt/execdialog.h"

namespace {

QString TimeText(double t) {
  TMyString out;
  TFixTime(t).StrValue(out);
  return QString::fromUtf8(static_cast<const char*>(out));
}

// Callers pass 4 so that a repaint also covers a small margin around the text: (10, 10, 50, 30)
// becomes (6, 6, 54, 34).
TRect Grown(TRect r, int by) { return TRect(r.left - by, r.top - by, r.right + by, r.bottom + by); }

}  // namespace

// The font is copied before any command can change it, since Cancel restores from this copy. The
// annotation is held by reference and must outlive the dialog.
TTextEditDialog::TTextEditDialog(QWidget* parent, TTextObject& text)
    : TDialogBase(parent, "Edit Text"), fText(text), fSavedFont(text.Font) {
  fEdit = new TTerRichEdit(this, 10);
  fEdit->setMinimumSize(360, 120);
  fStatus = Id(new QLabel(this), 11);
  fKeep = Id(new QRadioButton("Keep the attachment", this), 12);
  fToTime = Id(new QRadioButton("Fix to the current time", this), 13);
  fToEdge = Id(new QRadioButton("Attach to an edge (pick it next)", this), 14);
  fToSegment = Id(new QRadioButton("Attach to a segment (pick it next)", this), 15);
  fToRow = Id(new QRadioButton("Fix to its signal", this), 17);
  fFont = Id(new QPushButton("&Font...", this), 16);
  const char* const faces[4] = {"B", "I", "x\u00B2", "x\u2082"};
  const char* const tips[4] = {"Bold", "Italic", "Superscript", "Subscript"};
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (int i = 0; i < 4; ++i) {
    fFormat[i] = Id(new QToolButton(this), 17000 + i);
    fFormat[i]->setText(QString::fromUtf8(faces[i]));
    fFormat[i]->setToolTip(tips[i]);
    fFormat[i]->setCheckable(true);
    fFormat[i]->setFixedSize(28, 24);
    // The buttons stay disabled until SetupWindow has loaded the text.
    fFormat[i]->setEnabled(false);
    buttons->addWidget(fFormat[i]);
    buttons->addStretch(1);
  }
  QFont bold = fFormat[0]->font();
  bold.setBold(true);
  fFormat[0]->setFont(bold);
  QFont italic = fFormat[1]->font();
  italic.setItalic(true);
  fFormat[1]->setFont(italic);

  auto* attach = new QGroupBox("Attachment", this);
  auto* ag = new QVBoxLayout(attach);
  ag->addWidget(fStatus);
  for (QRadioButton* r : {fKeep, fToTime, fToEdge, fToSegment, fToRow}) ag->addWidget(r);

  auto* top = new QVBoxLayout(this);
  top->addWidget(fEdit, 1);
  top->addLayout(buttons);
  auto* lower = new QHBoxLayout;
  lower->addWidget(attach, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(fFont);
  side->addStretch(1);
  lower->addLayout(side);
  top->addLayout(lower);
  top->addWidget(MakeOkCancel());

  connect(fFont, &QPushButton::clicked, this, [this] { CmChangeFont(); });
  connect(fFormat[0], &QToolButton::clicked, this, [this] { CmBoldText(); });
  connect(fFormat[1], &QToolButton::clicked, this, [this] { CmItalicText(); });
  connect(fFormat[2], &QToolButton::clicked, this, [this] { CmSuperText(); });
  connect(fFormat[3], &QToolButton::clicked, this, [this] { CmSubText(); });
  connect(fEdit, &TTerRichEdit::FormatNotify, this, [this] { CmEnableFormatButtons(); });

  SetupWindow();
}

QString TTextEditDialog::StatusText(const TTextObject& t) {
  // An annotation may have no event, or one that is no longer valid. Without a row the name stays
  // empty, and without a valid event the edge and segment texts leave the time out instead of
  // reading it.
  const TSignalObj* row = t.SmartEvent ? t.SmartEvent->GetSignal() : nullptr;
  const QString name = row ? QString::fromUtf8(static_cast<const char*>(row->name)) : QString();
  const bool edge = t.SmartEvent && t.SmartEvent->IsValid();
  switch (t.Attachment) {
    case AttachedToEdge:
      return "Attached to Edge: " + name + " " + (edge ? TimeText(t.SmartEvent->EventI.GetMaxTime()) : QString());
    case AttachedToSegment:
      return "Attached to Segment: " + name + " " + (edge ? TimeText(t.SmartEvent->EventI.GetMaxTime()) : QString());
    case AttachedToSignal:
      return "Attached to Signal: " + name + " " + TimeText(t.Time);
    default:
      return "Attached to Time: " + TimeText(t.Time);
  }
}

void TTextEditDialog::SetupWindow() {
  fEdit->SetTextLimit(kMaxChars);
  ToDialog();
  fStatus->setText(StatusText(fText));
  // Keeping the attachment is the initial choice, so OK leaves the anchor alone unless the user
  // picks another button.
  fKeep->setChecked(true);
  for (QToolButton* b : fFormat) b->setEnabled(true);
}

void TTextEditDialog::ToDialog() {
  fEdit->ReadFromString(static_cast<const char*>(fText.TextRTF));
  // The baseline is what the field gives back, not the annotation's own string, because the field
  // may write the same text as different RTF. Comparing with the original string could then report
  // an edit nobody made.
  fLoadedRTF = fEdit->GetRTFText();
  CmEnableFormatButtons();
  TSigObjList* rows = gActiveDiagram().scrSignals;
  // The list has sentinel nodes at both ends, so it is empty when head leads straight to tail.
  // Without rows there is no signal to fix the text to.
  fToRow->setEnabled(rows && rows->head.next != &rows->tail);
}

bool TTextEditDialog::FromDialog() {
  IDialogsHost& host = GetDialogsHost();
  const std::string now = fEdit->GetRTFText();
  const bool empty = fEdit->toPlainText().isEmpty();
  // A changed text and a changed font share one undo step; the second branch records a step for
  // the font alone. With neither changed, nothing is recorded here.
  if (!empty && now != fLoadedRTF) {
    fText.SetTextRTF(now.c_str());
    host.InvalidateDrawRect(Grown(fText.CalcPaintRect(), 4), true);
    host.TimingDocSaveAction("Edit Text");
  } else if (!empty && fFontChanged) {
    host.TimingDocSaveAction("Edit Text");
  }
  if (empty) {
    // The rectangle is computed before Delete, while the annotation can still be measured.
    const TRect r = Grown(fText.CalcPaintRect(), 4);
    fText.Delete();
    host.InvalidateDrawRect(r, true);
    host.RedrawDgm();
    // Undo brings the annotation back like any other deletion.
    host.TimingDocSaveAction("Delete Text");
    // Returning here skips the attachment choices, which must not be applied to a deleted
    // annotation.
    return true;
  }
  host.RedrawDgm();
  if (fToTime->isChecked()) {
    host.AttachToTime(fText);
    host.TimingDocSaveAction("Change Text Attachment");
  } else if (fToEdge->isChecked()) {
    // No undo step is recorded here or for a segment, because the user has yet to pick the target.
    // Only the choices completed on the spot, time and signal, record one.
    host.AttachToEdgeMode(fText);
  } else if (fToSegment->isChecked()) {
    host.AttachToSegment(fText);
  } else if (fToRow->isChecked()) {
    fText.FixToSignal();
    host.TimingDocSaveAction("Change Text Attachment");
  }
  return false;
}

void TTextEditDialog::CmOk() {
  // The dialog closes before the annotation may go with an emptied text.
  EndOk();
  FromDialog();
}

void TTextEditDialog::CmCancel() {
  if (fFontChanged) {
    // Taken before the font is put back, so that the area painted in the chosen font is the one
    // repainted.
    const TRect before = fText.PaintRect;
    fText.Font = fSavedFont;
    GetDialogsHost().InvalidateDrawRect(Grown(before, 4), true);
    GetDialogsHost().RedrawDgm();
  }
  EndCancel();
}

void TTextEditDialog::CmChangeFont() {
  // Once set, the flag stays set: a later font dialog that is dismissed does not undo an earlier
  // change.
  if (fText.ChangeTheFont()) fFontChanged = true;
}

void TTextEditDialog::CmBoldText() { fEdit->ToggleCharStyle(TTerRichEdit::kBold); }

void TTextEditDialog::CmItalicText() { fEdit->ToggleCharStyle(TTerRichEdit::kItalic); }

void TTextEditDialog::CmSuperText() {
  fEdit->ToggleCharStyle(TTerRichEdit::kSuperscript);
  // Superscript and subscript exclude each other, so switching one releases the button of the
  // other.
  fFormat[3]->setChecked(false);
}

void TTextEditDialog::CmSubText() {
  fEdit->ToggleCharStyle(TTerRichEdit::kSubscript);
  fFormat[2]->setChecked(false);
}

void TTextEditDialog::CmEnableFormatButtons() {
  // The order must match fFormat, as the same index picks both the style and its button.
  const int styles[4] = {TTerRichEdit::kBold, TTerRichEdit::kItalic, TTerRichEdit::kSuperscript,
                         TTerRichEdit::kSubscript};
  for (int i = 0; i < 4; ++i) fFormat[i]->setChecked(fEdit->GetCharStyle(styles[i]));
}

int CreateTextEditDlg(QWidget* parent, TTextObject* text) {
  if (!text) return QDialog::Rejected;
  TTextEditDialog dialog(parent, *text);
  return kv::ExecDialog(dialog);
}
