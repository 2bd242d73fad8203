/*
 * Edits colours and fonts in two choosers that work on local copies, and asks for a line of text
 * in two input boxes. Each chooser embeds a Qt colour or font dialog under an item selector: a
 * change of item loads the slot into the embedded dialog, and a pick there is written back into
 * the slot. The Execute functions run a chooser modally and apply its slots to the options and the
 * active diagram's style only after OK. The input boxes share one static buffer, which carries the
 * initial text in and the answer out.
 */
#include "dialogs/misc/fontcolordlg.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "app/controls/histctl.h"
#include "options/histlist.h"
#include "options/options.h"
#include "options/style.h"
#include "platform/qt/choosecolor.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtdc.h"
#include "platform/qt/qtplatform.h"
#include "view/ui/dgmwindow.h"

namespace {

// The selector's items, in slot order.
const char* const kColorItems[TTimingChooseColorDialog::kSlots] = {
    "Tool Button Bar",          "Drawing Window Background", "Label Window Background",
    "Parameter Table Background", "Parameter Strip",         "Parameter Strip Text",
};
// The order is shared with Fonts, Chosen and the objects arrays in SetupWindow and
// SetFontsPermanent; a new item has to take the same place in all of them.
const char* const kFontItems[TTimingChooseFontDialog::kItems] = {
    "Global Default Font",
    "Drawing Window Font",
    "Label Window Font",
    "Parameter Table Font",
};

// The colour a window shows: the font object's own, or while it follows
// the system colours the one the options keep for that window.
COLORREF BackOf(const THighFontObject& font, COLORREF option) {
  COLORREF c = 0;
  return font.GetBackGndColor(c) ? option : c;
}

// Null text gives an empty string. strncpy writes no terminator when the text fills the space, so
// the last byte is set by hand.
void CopyCut(char* buffer, int size, const char* text) {
  std::strncpy(buffer, text ? text : "", static_cast<size_t>(size - 1));
  buffer[size - 1] = '\0';
  // A cut in the middle of a character would leave invalid text behind.
  int n = static_cast<int>(std::strlen(buffer));
  if (n == size - 1 && text && text[n] != '\0')
    while (n > 0 && (static_cast<unsigned char>(buffer[n]) & 0xC0) == 0x80) buffer[--n] = '\0';
}

// The fallback may itself be null when no window of the application is active; the input box then
// has no parent.
QWidget* MainWindow() {
  if (TDgmView* v = GetDgmView()) return v->window();
  return QApplication::activeWindow();
}

char gInputBuffer[kInputBufferSize];

// The selector is handed back through the reference, so callers can connect to it only after this
// call.
QVBoxLayout* SelectorOver(TDialogBase& d, QComboBox*& selector, int id, QWidget* chooser, QWidget* buttons) {
  auto* layout = new QVBoxLayout(&d);
  auto* row = new QHBoxLayout();
  auto* label = new QLabel(QObject::tr("&Item:"), &d);
  row->addWidget(label);
  selector = d.Id(new QComboBox(&d), id);
  label->setBuddy(selector);
  row->addWidget(selector, 1);
  layout->addLayout(row);
  layout->addWidget(chooser);
  layout->addWidget(buttons);
  return layout;
}

}  // namespace

// --- colours ------------------------------------------------------------------------------

TTimingChooseColorDialog::TTimingChooseColorDialog(QWidget* parent, const QString& title)
    : TDialogBase(parent, title) {
  setObjectName("TTimingChooseColorDialog");
  Chooser = new QColorDialog(this);
  Chooser->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
  // A QDialog is a window of its own by default; the Qt::Widget flag turns it into a plain child
  // that the layout can place.
  Chooser->setWindowFlags(Qt::Widget);
  SelectorOver(*this, ItemSelector, IDC_ITEMSELECTOR, Chooser, MakeOkCancel());
  connect(ItemSelector, &QComboBox::currentIndexChanged, this, [this] { HandleColor2Change(); });
  // The embedded dialog reports a change whether the user or the program made it. fShowing tells
  // them apart, and only a user's pick reaches the slot.
  connect(Chooser, &QColorDialog::currentColorChanged, this, [this](const QColor& c) {
    const int i = ItemSelector->currentIndex();
    if (!fShowing && i >= 0 && i < kSlots) Slots[i] = kv::FromQColor(c);
  });
  SetupWindow();
}

void TTimingChooseColorDialog::SetupWindow() {
  // Adding the first item to an empty combo box changes its current index. With signals blocked,
  // the handler does not run before the slots are loaded, which is why it is called by hand at the
  // end. Without options or a style the slots keep their earlier values, zero at first.
  const QSignalBlocker block(ItemSelector);
  ItemSelector->clear();
  for (const char* item : kColorItems) ItemSelector->addItem(tr(item));
  const TOptions* o = GetOptions();
  TDiagramStyle* style = GetDiagramStyle();
  if (o && style) {
    Slots[0] = o->ButtonBarColor;
    Slots[1] = BackOf(style->DrawWndFont, o->DrawWndBackColor);
    Slots[2] = BackOf(style->LabelWndFont, o->LabelWndBackColor);
    Slots[3] = BackOf(style->GridWndFont, o->ParamBackgroundColor);
    Slots[4] = o->ParamStripColor;
    Slots[5] = o->ParamStripFontColor;
  }
  ItemSelector->setCurrentIndex(0);
  HandleColor2Change();
}

void TTimingChooseColorDialog::HandleColor2Change() {
  const int i = ItemSelector->currentIndex();
  if (i < 0 || i >= kSlots) return;
  fShowing = true;
  Chooser->setCurrentColor(kv::ToQColor(Slots[i]));
  fShowing = false;
}

void TTimingChooseColorDialog::SetColorsPermanent() {
  TOptions* o = GetOptions();
  TDiagramStyle* style = GetDiagramStyle();
  if (!o || !style) return;
  o->ButtonBarColor = Slots[0];
  // The panes paint with the options' colours; the style's font objects
  // carry them into the diagram file.
  std::unique_ptr<TGdiDC> dc = CreateScreenDC();
  style->DrawWndFont.ChangeBackColor(nullptr, dc.get(), Slots[1]);
  o->DrawWndBackColor = Slots[1];
  style->LabelWndFont.ChangeBackColor(nullptr, dc.get(), Slots[2]);
  o->LabelWndBackColor = Slots[2];
  style->GridWndFont.ChangeBackColor(nullptr, dc.get(), Slots[3]);
  o->ParamStripColor = Slots[4];
  o->ParamStripFontColor = Slots[5];
  // The copy has to follow the ChangeBackColor calls, or the default style would keep the old
  // backgrounds.
  o->DefaultStyle = *style;
  if (TDgmView* w = GetDgmView()) {
    if (IButtonBar* bar = w->GetButtonBar()) {
      bar->SetBackgroundColor();
      bar->Invalidate(true);
    }
    w->DrawWnd->ColorsChanged();
    w->LabelWnd->SetBackgroundColor();
    w->RedrawDgm();
  }
}

// Cancel needs no undoing: the slots die with the dialog and nothing else was touched.
bool ExecuteTimingColorDialog(QWidget* parent) {
  TTimingChooseColorDialog d(parent, QObject::tr("Colors"));
  if (kv::ExecDialog(d) != QDialog::Accepted) return false;
  d.SetColorsPermanent();
  return true;
}

// --- fonts --------------------------------------------------------------------------------

TTimingChooseFontDialog::TTimingChooseFontDialog(QWidget* parent, const QString& title)
    : TDialogBase(parent, title) {
  setObjectName("TTimingChooseFontDialog");
  Chooser = new QFontDialog(this);
  Chooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  Chooser->setWindowFlags(Qt::Widget);
  SelectorOver(*this, ItemSelector, IDC_ITEMSELECTOR, Chooser, MakeOkCancel());
  connect(ItemSelector, &QComboBox::currentIndexChanged, this, [this] { HandleFont2Change(); });
  connect(Chooser, &QFontDialog::currentFontChanged, this, [this](const QFont& f) {
    const int i = ItemSelector->currentIndex();
    if (fShowing || i < 0 || i >= kItems) return;
    // LOGFONT's face name is a fixed array that need not be terminated when full, so the length is
    // bounded by LF_FACESIZE.
    const std::string face(Fonts[i].lfFaceName, strnlen(Fonts[i].lfFaceName, LF_FACESIZE));
    LOGFONT lf = kv::qt::FromQFont(f, face.c_str());
    // The dialog speaks points; the style's fonts are pixels at 96 dpi.
    const double points = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
    // A negative lfHeight asks for a character height rather than a cell height. The 0.5 rounds to
    // the nearest pixel: 12 points give 16 and are stored as -16, 10 points give 13.33 and are
    // stored as -13.
    lf.lfHeight = -static_cast<int>(points * 96.0 / 72.0 + 0.5);
    // Character set and pitch are carried over from the slot's previous font rather than taken
    // from the conversion.
    lf.lfCharSet = Fonts[i].lfCharSet;
    lf.lfPitchAndFamily = Fonts[i].lfPitchAndFamily;
    Fonts[i] = lf;
    Chosen[i] = true;
  });
  SetupWindow();
}

void TTimingChooseFontDialog::SetupWindow() {
  const QSignalBlocker block(ItemSelector);
  ItemSelector->clear();
  for (const char* item : kFontItems) ItemSelector->addItem(tr(item));
  TDiagramStyle* style = GetDiagramStyle();
  // The style is itself a font object, the one behind the global default; the other three belong
  // to its windows.
  TFontObject* objects[kItems] = {style, &style->DrawWndFont, &style->LabelWndFont, &style->GridWndFont};
  for (int i = 0; i < kItems; ++i) {
    // A font object without a font of its own draws in the default font.
    HFONT h = objects[i]->HasOwnFont() ? objects[i]->GetHFont() : style->GetDefaultHFont();
    GetObject(h, sizeof Fonts[i], &Fonts[i]);
    Chosen[i] = false;
  }
  ItemSelector->setCurrentIndex(0);
  HandleFont2Change();
}

void TTimingChooseFontDialog::HandleFont2Change() {
  const int i = ItemSelector->currentIndex();
  if (i < 0 || i >= kItems) return;
  QFont f = kv::qt::ToQFont(Fonts[i]);
  // The reverse of the conversion in the pick handler, with the sign dropped: -13 shows as 9.75
  // points, and picking 9.75 points gives -13 again, so repeated visits do not make the size
  // drift.
  f.setPointSizeF(std::abs(Fonts[i].lfHeight) * 72.0 / 96.0);
  // Without the guard, merely looking at an item would mark it as chosen, and SetFontsPermanent
  // would then set a font on an object that had been following the default.
  fShowing = true;
  Chooser->setCurrentFont(f);
  fShowing = false;
}

void TTimingChooseFontDialog::SetFontsPermanent() {
  TDiagramStyle* style = GetDiagramStyle();
  TOptions* o = GetOptions();
  if (!style) return;
  std::unique_ptr<TGdiDC> dc = CreateScreenDC();
  TFontObject* objects[kItems] = {style, &style->DrawWndFont, &style->LabelWndFont, &style->GridWndFont};
  // Items the user did not touch are skipped, so an object without a font of its own goes on
  // following the default, including a default changed in this same visit. The font colour is
  // passed through unchanged.
  for (int i = 0; i < kItems; ++i)
    if (Chosen[i]) objects[i]->SetFont(dc.get(), Fonts[i], objects[i]->GetFontColor());
  HDC h = dc.get();
  // This and the height calls below come after the loop so that they run with the new fonts
  // already in place.
  style->LabelWndFont.UpdateShrunkenForms(h);
  if (o) {
    o->InitializeSignalHeight();
    o->InitializeParmCellHeight();
    o->DefaultStyle = *style;
  }
  if (TDgmView* w = GetDgmView()) {
    w->LabelWnd->FontChanged();
    w->RedrawDgm();
  }
}

bool ExecuteTimingFontDialog(QWidget* parent) {
  TTimingChooseFontDialog d(parent, QObject::tr("Fonts"));
  if (kv::ExecDialog(d) != QDialog::Accepted) return false;
  d.SetFontsPermanent();
  return true;
}

// --- input boxes --------------------------------------------------------------------------

TInputDialogWithHistory::TInputDialogWithHistory(QWidget* parent, const char* caption, const char* prompt,
                                                 char* buffer, const char* historyList)
    : TDialogBase(parent, kv::ToQt(caption)), fPrompt(prompt), fBuffer(buffer) {
  // Prompt and buffer are kept as pointers, not copied, so both must outlive the dialog. The
  // buffer must have room for kInputBufferSize bytes, since CmOk writes with that limit.
  setObjectName("TInputDialogWithHistory");
  THistoryList* list = gHistoryListList ? gHistoryListList->GetList(historyList) : nullptr;
  auto* layout = new QVBoxLayout(this);
  Prompt = Id(new QLabel(this), IDC_PROMPT);
  layout->addWidget(Prompt);
  Input = new THistoryControl(this, list, IDC_INPUT, kInputBufferSize);
  Input->setObjectName(IdName(IDC_INPUT));
  Input->setMinimumWidth(320);
  layout->addWidget(Input);
  layout->addWidget(MakeOkCancel());
  SetupWindow();
}

void TInputDialogWithHistory::SetupWindow() {
  Prompt->setText(kv::ToQt(fPrompt));
  Input->setEditText(QString::fromUtf8(fBuffer));
}

// Reading the entry and adding it to the history is one call, made only on OK. The caller's buffer
// is written here, so it holds the initial text until then.
void TInputDialogWithHistory::CmOk() {
  CopyCut(fBuffer, kInputBufferSize, Input->GetAndAddNoDup());
  EndOk();
}

// The answer after Cancel is the same empty string as an empty entry confirmed with OK; callers
// cannot tell them apart. The returned pointer is the shared buffer, so a text needed beyond the
// next input box has to be copied.
char* ExecuteInputDialog(const char* prompt, const char* caption, const char* initial) {
  CopyCut(gInputBuffer, kInputBufferSize, initial);
  TInputDialog d(MainWindow(), caption, prompt, gInputBuffer, kInputBufferSize - 1);
  if (kv::ExecDialog(d) != QDialog::Accepted) {
    gInputBuffer[0] = '\0';
    return gInputBuffer;
  }
  CopyCut(gInputBuffer, kInputBufferSize, d.Text().c_str());
  return gInputBuffer;
}

char* ExecuteInputDialogWithHistory(const char* prompt, const char* caption, const char* initial,
                                    const char* historyList) {
  CopyCut(gInputBuffer, kInputBufferSize, initial);
  TInputDialogWithHistory d(MainWindow(), caption, prompt, gInputBuffer, historyList);
  // After OK the buffer already holds the answer, written by CmOk; only Cancel has to clear the
  // initial text out of it.
  if (kv::ExecDialog(d) != QDialog::Accepted) gInputBuffer[0] = '\0';
  return gInputBuffer;
}
