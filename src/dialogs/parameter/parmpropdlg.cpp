/*
 * Edits one timing parameter at a time, either a single instance or the value its instances share,
 * in one long-lived modeless dialog that is hidden and reused. SetToNewParm and SetToNewParmData
 * pick the target: they apply pending edits to the old one, take the cancel record, then fill the
 * controls through SetControls and ToDialog. FromDialog writes the controls to the model, with
 * CheckControls settling the name first, and ApplyAndRecord adds the undo step. CurParm null means
 * all instances; fData and fInst are the list cursors for Previous and Next. fLoading marks texts
 * set by code, Applying blocks nested applies, and Closed stops a hidden dialog from acting on its
 * target.
 */
#include "dialogs/parameter/parmpropdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/active.h"
#include "dialogs/misc/dialoghost.h"
#include "dialogs/misc/terrichedit.h"
#include "dialogs/parameter/parmcordlg.h"
#include "dialogs/parameter/parmgrid.h"
#include "document/diagrammanager.h"
#include "model/parameters/liblist.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "model/parameters/smartevent.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparseimp.h"
#include "platform/qt/qtplatform.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"

// Indexed by parameter kind. Entry 0 is empty, so the users clamp the kind to 1..7 before building
// a title or an undo label: index 2 gives "Setup Properties" and "Edit Setup Properties".
const char* const ParmStrings[8] = {"",       "Delay",  "Setup",        "Hold",
                                    "Free Parameter", "Sample", "Sample Delay", "Triggered Sample"};
// Same order as DisplayLabelValues below; the two arrays must be changed together, because the
// combo box position is the index into both.
const char* const DisplayLabelList[10] = {"Global Default", "Name",     "min/max Value", "min/max Formula",
                                          "min/max Margin", "Comment",  "Distance",      "Custom",
                                          "Name and Value", "Varies"};
// Model label value for each combo box position. Value 6 sits at position 0 ("Global Default") and
// value 0 at position 1 ("Name"), so a position must not be stored as a label without going
// through this table.
const TParmLabel DisplayLabelValues[10] = {6, 0, 1, 2, 3, 4, 5, 7, 8, 9};

// The one dialog of the application: set by InitParmPropertiesDlg, reset by the destructor, and
// null outside that span, which is why the free functions that use it test it first.
TParmPropertiesDialog* gParmDlg = nullptr;

namespace {

constexpr int kEditHeight = 28;

std::string Str(const TMyString& s) { return s.Len() ? static_cast<const char*>(s) : ""; }

// Strips white space at both ends and keeps what is inside: "  a b " becomes "a b". A text of
// nothing but spaces is emptied by the first erase and the second then has nothing to do. The
// unsigned char parameter keeps characters above 127 from reaching isspace as negative numbers.
std::string Trimmed(std::string s) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

// Decides which kinds show the clock controls, and so for which kinds FromDialog stores clock
// data; the others show a margin or nothing in their place.
bool CanCountClocks(int kind) {
  return kind == kParmDelay || kind == kParmSample || kind == kParmTriggeredSample || kind == kParmSampleDelay;
}

// The instance's kind wins over that of its value; with neither, the dialog treats the target as a
// free parameter, which has no instance controls.
int KindOf(TParmData* d, TParm* p) {
  if (p) return p->GetParmType();
  return d ? d->GetParmType() : kParmFree;
}

// Reverse lookup in DisplayLabelValues: label 6 gives 0, label 0 gives 1. A value that is not in
// the table falls back to position 0.
int PositionOfLabel(TParmLabel label) {
  for (int i = 0; i < 10; ++i)
    if (DisplayLabelValues[i] == label) return i;
  return 0;
}

// Makes a multi-line rich text editor behave like a single-line field: fixed height, no wrapping,
// no scroll bars, and Tab moves on instead of being typed.
template <class F>
F* Shaped(F* f, int id) {
  f->setObjectName(QString("IDC_%1").arg(id));
  f->setFixedHeight(kEditHeight);
  f->setLineWrapMode(QTextEdit::NoWrap);
  f->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  f->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  f->setTabChangesFocus(true);
  return f;
}

TTerRichEdit* Field(QWidget* parent, int id) { return Shaped(new TTerRichEdit(parent, id), id); }

TParmLibEdit* LibField(TParmPropertiesDialog* parent, int id) { return Shaped(new TParmLibEdit(parent, id), id); }

template <class W>
W* Named(W* w, int id) {
  w->setObjectName(QString("IDC_%1").arg(id));
  return w;
}

// The model's 0, 1 and 2 (instances differ) against the three check states. ToState and FromState
// undo each other, so a box showing a mixed state is written back as 2 and not as on or off.
Qt::CheckState ToState(int v) { return v == 2 ? Qt::PartiallyChecked : (v ? Qt::Checked : Qt::Unchecked); }
int FromState(Qt::CheckState s) { return s == Qt::PartiallyChecked ? 2 : (s == Qt::Checked ? 1 : 0); }

// Both windows are optional: without a diagram view or an expression window that part is skipped.
void RepaintDiagram() {
  if (TDgmView* v = GetDgmView()) {
    v->DrawWnd->Invalidate(true);
    v->DrawWnd->CalcRepaintingNeeded(false);
  }
  if (TExprWnd* e = GetExprWnd()) e->update();
}

}  // namespace

// The function object is created on the first call and returned by reference, so whoever provides
// the HDL dialogs can assign to it at any time. While it is empty, SetControls keeps the HDL
// button disabled.
std::function<void(QWidget*, TParm*)>& HdlCodeDialogHook() {
  static std::function<void(QWidget*, TParm*)> hook;
  return hook;
}

// Works in place and tells whether anything was replaced, so the caller knows when to inform the
// user. strchr also finds the terminating zero of the list, hence the extra test: a zero character
// in the name is not taken for an illegal one.
bool ConvertIllegalCharsToUnderscores(std::string& name) {
  bool any = false;
  for (char& c : name)
    if (std::strchr(gInvalidParmChars, c) && c != '\0') {
      c = '_';
      any = true;
    }
  return any;
}

TParmPropertiesDialog::TParmPropertiesDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("TParmPropertiesDialog");
  setWindowTitle("Parameter Properties");
  fPlacement.PlacementSection = kSelfSizingDialogSection;
  Name = Field(this, IDC_NAME);
  Min = LibField(this, IDC_MIN);
  Max = LibField(this, IDC_MAX);
  Comment = Field(this, IDC_COMMENT);
  Custom = Field(this, IDC_CUSTOM);
  MinValue = Named(new QLabel(this), IDC_MINVALUE);
  MaxValue = Named(new QLabel(this), IDC_MAXVALUE);
  InstanceCaption = Named(new QLabel(this), IDC_INSTANCE);
  Margin = Named(new QLabel(this), IDC_MARGIN);
  ClockCaption = Named(new QLabel("Count edges of clock:", this), IDC_CLOCKCAPTION);
  ChangeAll = Named(new QCheckBox("Change all instances", this), IDC_CHANGEALL);
  HiddenInTable = Named(new QCheckBox("Hide in parameter table", this), IDC_HIDDENINTABLE);
  HideInstance = Named(new QCheckBox("Hide instance", this), IDC_HIDEINSTANCE);
  UserPlacedBox = Named(new QCheckBox("User placed label", this), IDC_USERPLACED);
  OutArrows = Named(new QCheckBox("Arrows outward", this), IDC_OUTARROWS);
  HdlGen = Named(new QCheckBox("Generate HDL code", this), IDC_HDLGEN);
  ApplyInput = Named(new QCheckBox("Apply as input", this), IDC_APPLYINPUT);
  // These three can show that the instances differ. A user's click can also reach the partial
  // state; for a single instance FromDialog counts it as on.
  for (QCheckBox* b : {HideInstance, UserPlacedBox, OutArrows}) b->setTristate(true);
  DisplayLabel = Named(new QComboBox(this), IDC_DISPLAYLABEL);
  for (const char* t : DisplayLabelList) DisplayLabel->addItem(t);
  ClockEdge = Named(new QComboBox(this), IDC_CLOCKEDGE);
  Clock = Named(new QComboBox(this), IDC_CLOCK);
  Clock->setEditable(true);
  Clock->setMinimumWidth(140);
  CorButton = Named(new QPushButton("Correlation...", this), IDC_CORRELATION);
  HdlButton = Named(new QPushButton("HDL Code...", this), IDC_HDLCODE);
  PrevButton = Named(new QPushButton("Previous", this), IDC_PREVIOUS);
  NextButton = Named(new QPushButton("Next", this), IDC_NEXT);
  ApplyButton = Named(new QPushButton("Apply", this), IDC_APPLY);
  ChoicesButton = Named(new QPushButton("Choices...", this), IDC_CHOICES);
  ChoicesButton->setToolTip("Names from the parameter libraries (F3 in a formula field)");
  auto* ok = Named(new QPushButton("OK", this), 1);
  auto* cancel = Named(new QPushButton("Cancel", this), 2);
  // The application's help filter opens the dialog's page from it.
  auto* help = Named(new QPushButton("Help", this), 9);
  // OK is the one default button. Without the loop below, a push button in a QDialog is
  // auto-default and would take over Enter once it has the focus.
  ok->setDefault(true);
  for (QPushButton* b : {CorButton, HdlButton, PrevButton, NextButton, ApplyButton, ChoicesButton, ok, cancel, help})
    b->setAutoDefault(false);

  auto* grid = new QGridLayout();
  int row = 0;
  auto line = [&](const char* label, QWidget* field, QWidget* extra = nullptr) {
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(field, row, 1);
    if (extra) grid->addWidget(extra, row, 2);
    ++row;
  };
  line("Name:", Name, ChangeAll);
  line("Minimum:", Min, MinValue);
  line("Maximum:", Max, MaxValue);
  line("Comment:", Comment, HiddenInTable);
  line("Display:", DisplayLabel, InstanceCaption);
  line("Custom label:", Custom, Margin);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(1, 260);
  grid->setColumnMinimumWidth(2, 170);
  auto* boxes = new QHBoxLayout();
  for (QWidget* w : {static_cast<QWidget*>(HideInstance), static_cast<QWidget*>(UserPlacedBox),
                     static_cast<QWidget*>(OutArrows), static_cast<QWidget*>(HdlGen),
                     static_cast<QWidget*>(ApplyInput)})
    boxes->addWidget(w);
  boxes->addStretch();
  auto* clocks = new QHBoxLayout();
  clocks->addWidget(ClockCaption);
  clocks->addWidget(ClockEdge);
  clocks->addWidget(Clock, 1);
  clocks->addStretch(0);
  clocks->addWidget(CorButton);
  clocks->addWidget(HdlButton);
  auto* buttons = new QHBoxLayout();
  for (QPushButton* b : {PrevButton, NextButton, ChoicesButton}) buttons->addWidget(b);
  buttons->addStretch();
  for (QPushButton* b : {ApplyButton, ok, cancel, help}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(boxes);
  layout->addLayout(clocks);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, [this] { CmOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { CancelDialog(); });
  connect(ApplyButton, &QPushButton::clicked, this, [this] { HandleApplyClicked(); });
  connect(ChoicesButton, &QPushButton::clicked, this, [this] { Choices(); });
  // The placing box reloads the dialog after applying, so a partial state clicked for one instance
  // comes back as checked. The boxes wired below apply without reloading.
  connect(UserPlacedBox, &QCheckBox::clicked, this, [this] { HandleApplyClicked(); });
  // clicked, like activated of the combo box below, is sent for user actions and not for
  // setChecked or setCurrentIndex, so filling the controls does not write back to the model.
  for (QCheckBox* b : {OutArrows, HideInstance, HiddenInTable, HdlGen})
    connect(b, &QCheckBox::clicked, this, [this] {
      if (!fLoading) FromDialog();
    });
  connect(ChangeAll, &QCheckBox::clicked, this, [this] { ChangeAllInstancesClicked(); });
  connect(DisplayLabel, &QComboBox::activated, this, [this] {
    if (fLoading) return;
    FromDialog();
    RepaintDiagram();
  });
  connect(PrevButton, &QPushButton::clicked, this, [this] { PreviousClicked(); });
  connect(NextButton, &QPushButton::clicked, this, [this] { NextClicked(); });
  connect(HdlButton, &QPushButton::clicked, this, [this] {
    if (HdlCodeDialogHook() && CurParm) HdlCodeDialogHook()(this, CurParm);
  });
  connect(CorButton, &QPushButton::clicked, this, [this] { CreateCorrelationDialog(this); });
  for (TTerRichEdit* f : {Name, static_cast<TTerRichEdit*>(Min), static_cast<TTerRichEdit*>(Max), Comment, Custom})
    f->installEventFilter(this);
  // textChanged also fires when code fills a field, so a change counts as the user's only while
  // fLoading is off. A flag already set stays set through a load; ToDialog clears it at its end.
  connect(Name, &QTextEdit::textChanged, this, [this] { fNameModified = fNameModified || !fLoading; });
  connect(Min, &QTextEdit::textChanged, this, [this] { fMinModified = fMinModified || !fLoading; });
  connect(Max, &QTextEdit::textChanged, this, [this] { fMaxModified = fMaxModified || !fLoading; });
  connect(Comment, &QTextEdit::textChanged, this, [this] { fCommentModified = fCommentModified || !fLoading; });
  connect(Custom, &QTextEdit::textChanged, this, [this] { fCustomModified = fCustomModified || !fLoading; });
}

// The lists must not keep an observer that no longer exists, so the dialog leaves them before
// anything else. The hooks lead to the global dialog and are cleared along with it.
TParmPropertiesDialog::~TParmPropertiesDialog() {
  if (fValues) fValues->DeleteObserver(this);
  if (fParms) fParms->DeleteObserver(this);
  // The main window deletes its child dialog at shutdown.
  if (gParmDlg == this) {
    gParmDlg = nullptr;
    TGridWnd::OpenPropertiesHook() = nullptr;
    SendKeyDownToParmDlgHook() = nullptr;
  }
}

// Moves the observer registration to the lists of the active diagram. Comparing first avoids
// registering twice when the diagram is the same; after KillDialog both pointers are null, so the
// next opening registers again.
void TParmPropertiesDialog::WatchActiveLists() {
  TParmDataList* values = gActiveDiagram().parmDatas;
  TParmList* parms = gActiveDiagram().parms;
  if (values != fValues) {
    if (fValues) fValues->DeleteObserver(this);
    fValues = values;
    if (fValues) fValues->AddObserver(this);
  }
  if (parms != fParms) {
    if (fParms) fParms->DeleteObserver(this);
    fParms = parms;
    if (fParms) fParms->AddObserver(this);
  }
}

// Watches the five text fields. Enter confirms, leaving a changed field applies it, and entering
// the custom label field switches the display choice to Custom. Nothing is applied while fields
// are being filled or the dialog is closed.
bool TParmPropertiesDialog::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && !Closed) {
    // The fields hold one line each: Enter is the dialog's OK, as in any
    // other single-line field, not a line break.
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      CmOk();
      return true;
    }
  }
  if (e->type() == QEvent::FocusOut && !fLoading && !Closed) {
    // Leaving a field applies it; the name applies whenever the focus stays
    // in the dialog's own fields (OK and Cancel decide for themselves).
    QWidget* next = QApplication::focusWidget();
    const bool inside = next && isAncestorOf(next);
    if (watched == Name && fNameModified && inside) FromDialog();
    else if (watched == Min && fMinModified) FromDialog();
    else if (watched == Max && fMaxModified) FromDialog();
    else if (watched == Comment && fCommentModified) FromDialog();
    else if (watched == Custom && fCustomModified) FromDialog();
  }
  // CheckControls settles a pending name first; if that is refused, the display choice stays as it
  // was. Setting the index does not send activated, so the new choice reaches the model with the
  // next FromDialog.
  if (e->type() == QEvent::FocusIn && watched == Custom && !fLoading && !Closed && CheckControls())
    DisplayLabel->setCurrentIndex(PositionOfLabel(kLabelCustom));
  return QDialog::eventFilter(watched, e);
}

// --- targeting ----------------------------------------------------------------------------------

void TParmPropertiesDialog::PlaceDataCursor() {
  // Walks the elements between the head and tail sentinels, which carry no value of their own.
  // fData ends null when there is no list or the value is not on it, and EnableNextPrev then
  // disables both buttons.
  fData = nullptr;
  if (!fValues) return;
  for (auto* e = fValues->head.next; e != &fValues->tail; e = e->next)
    if (e->item == CurParmData) fData = e;
}

// Points the dialog at a value for all its instances. A null data keeps the present value and
// merely drops the instance.
void TParmPropertiesDialog::SetToNewParmData(TParmData* data) {
  if (data) {
    // Must run before the target changes, because it writes the fields to CurParmData and CurParm
    // as they stand. On a closed dialog it is skipped: the fields then belong to an earlier target
    // that may be gone.
    if (!Closed) ApplyAndRecord();
    CurParmData = data;
    PlaceDataCursor();
  }
  CurParm = nullptr;
  fInst = nullptr;
  Info.Save(CurParmData, nullptr);
  if (TSelection* s = GetSelection()) s->EraseAndClearValid();
  // The order matters: with CurParm null, SetControls hides the clock boxes, and ToDialog brings
  // them back through SetDisplayMargin when the value's kind can count clocks.
  SetControls();
  ToDialog();
}

// Derives the value and both cursors from CurParm. An instance whose value is not on the list, or
// which is missing from its value's own instance list, means the model disagrees with itself, and
// a message reports it.
void TParmPropertiesDialog::SetParmIteratorsFromParm() {
  CurParmData = CurParm ? CurParm->GetParmData() : nullptr;
  PlaceDataCursor();
  if (!fData)
    kv::MessageBox("Couldn't find parmdata for parm!", "Internal Error",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
  fInst = nullptr;
  if (CurParmData) {
    const TParmList& list = CurParmData->GetInstances();
    for (auto* e = list.head.next; e != &list.tail; e = e->next)
      if (e->item == CurParm) fInst = const_cast<DListElement<TParm*>*>(e);
  }
  if (!fInst)
    kv::MessageBox("Couldn't find parm on parmdata instance list!", "Internal Error",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
}

// Points the dialog at one instance. A null instance applies nothing and re-reads value, cursors
// and cancel record for the present CurParm.
void TParmPropertiesDialog::SetToNewParm(TParm* instance) {
  if (instance) {
    if (!Closed) ApplyAndRecord();
    CurParm = instance;
  }
  SetParmIteratorsFromParm();
  Info.Save(CurParmData, CurParm);
  SetControls();
  ToDialog();
}

// Translates a column of the parameter table into the matching field. Columns other than 0, 1, 2
// and 4 leave the focus where it is.
void TParmPropertiesDialog::SetFocusFromColumn(int column) {
  TTerRichEdit* field = nullptr;
  switch (column) {
    case 0: field = Name; break;
    case 1: field = Min; break;
    case 2: field = Max; break;
    case 4: field = Comment; break;
    default: return;
  }
  // The whole text is selected, so the key typed in the table replaces it.
  field->setFocus();
  field->SelectAll();
}

// --- controls ------------------------------------------------------------------------------------

void TParmPropertiesDialog::EnableParmInstanceControls(bool enable) {
  for (QWidget* w : {static_cast<QWidget*>(InstanceCaption), static_cast<QWidget*>(DisplayLabel),
                     static_cast<QWidget*>(HideInstance), static_cast<QWidget*>(Margin),
                     static_cast<QWidget*>(HdlButton), static_cast<QWidget*>(OutArrows),
                     static_cast<QWidget*>(UserPlacedBox)})
    w->setEnabled(enable);
}

void TParmPropertiesDialog::EnableClockBoxes(bool on) {
  for (QWidget* w : {static_cast<QWidget*>(ClockEdge), static_cast<QWidget*>(Clock),
                     static_cast<QWidget*>(ClockCaption)}) {
    w->setEnabled(on);
    w->setVisible(on);
  }
}

void TParmPropertiesDialog::EnableCorButton(bool on) {
  CorButton->setEnabled(on);
  CorButton->setVisible(on);
}

void TParmPropertiesDialog::SetControls() {
  const int kind = KindOf(CurParmData, CurParm);
  const QString title = QString(ParmStrings[std::clamp(kind, 1, 7)]) + " Properties";
  setWindowTitle(title);
  fPlacement.SetWindowTextA(title.toUtf8().constData());
  // Set before EnableNextPrev at the end, which reads this box to decide whether Previous and Next
  // step through values or instances.
  ChangeAll->setChecked(CurParm == nullptr);
  if (kind == kParmFree) {
    ChangeAll->setText("No Instances");
    ChangeAll->setEnabled(false);
    // This also covers the HDL button, so the narrower rule for that button below has to come
    // after it.
    EnableParmInstanceControls(false);
  } else {
    ChangeAll->setText("Change all instances");
    ChangeAll->setEnabled(true);
    EnableParmInstanceControls(true);
  }
  OutArrows->setVisible(kind == kParmSetup || kind == kParmHold);
  // The HDL code dialogs live with the HDL export; without them the
  // button stays greyed.
  HdlButton->setEnabled(HdlCodeDialogHook() && CurParm &&
                        (kind == kParmSample || kind == kParmDelay || kind == kParmTriggeredSample));
  EnableCorButton(CurParm && CurParm->GetParmType() == kParmDelay);
  EnableClockBoxes(CurParm && CanCountClocks(CurParm->GetParmType()));
  EnableNextPrev();
}

// Shows the calculated results, with the clock's name appended for a clocked value: a result "12"
// counted on CLK0 reads "12 CLK0". ToDialog asks the value itself whether it is clocked; after an
// edit the stored clock name decides, anything but "Unclocked" giving the suffix.
void TParmPropertiesDialog::SetValueTexts(bool onlyWhenClocked) {
  if (!CurParmData) return;
  TMyString minText, maxText, clock, edge;
  CurParmData->GetMinResultStrOrERR(minText);
  CurParmData->GetMaxResultStrOrERR(maxText);
  CurParmData->GetClockData(clock, edge);
  const bool suffix = onlyWhenClocked ? CurParmData->IsClocked() : Str(clock) != "Unclocked";
  std::string a = Str(minText), b = Str(maxText);
  if (suffix) {
    a += " " + Str(clock);
    b += " " + Str(clock);
  }
  MinValue->setText(kv::ToQt(a.c_str()));
  MaxValue->setText(kv::ToQt(b.c_str()));
}

// Fills the controls from the model. fLoading covers the whole load so that the text changes and
// focus moves it causes are not taken for edits, and the modified flags are cleared before it
// ends.
void TParmPropertiesDialog::ToDialog() {
  if (!CurParmData) return;
  fLoading = true;
  TParmData* d = CurParmData;
  // The formatted text is preferred; when it is empty, the plain text is converted, so a value
  // that has no formatting yet still shows its content. The same holds for the next three fields.
  Name->ReadFromString(Str(d->NameRTF.Len() ? d->NameRTF : PlainToRTF(d->name)));
  Min->ReadFromString(Str(d->GetMinExprStrRTF().Len() ? d->GetMinExprStrRTF() : PlainToRTF(d->GetMinExprStr())));
  Max->ReadFromString(Str(d->GetMaxExprStrRTF().Len() ? d->GetMaxExprStrRTF() : PlainToRTF(d->GetMaxExprStr())));
  Comment->ReadFromString(Str(d->GetCommentRTF().Len() ? d->GetCommentRTF() : PlainToRTF(d->GetComment())));
  if (CurParm) HdlGen->setChecked(CurParm->GetEnableHdlCodeGeneration());
  // The clock lists are rebuilt for kinds that use them and otherwise keep the entries of an
  // earlier target, which is why FromDialog reads them only while the box is enabled.
  if (CanCountClocks(d->GetParmType())) {
    ClockEdge->clear();
    ClockEdge->addItems({"neg", "pos", "both"});
    Clock->clear();
    Clock->addItem("Unclocked");
    if (TSigObjList* rows = gActiveDiagram().scrSignals)
      for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
        if (e->item->name.Len()) Clock->addItem(kv::ToQt(e->item->name));
    TMyString clock, edge;
    d->GetClockData(clock, edge);
    ClockEdge->setCurrentText(kv::ToQt(edge));
    // The clock box is editable, so a clock that matches no signal of the diagram still appears as
    // text.
    Clock->setCurrentText(kv::ToQt(clock));
  }
  HdlGen->setEnabled(true);
  ApplyInput->setChecked(d->Props.Is("IsApplyInput"));
  SetValueTexts(true);
  HiddenInTable->setChecked(d->hidden);
  TParmLabel label = kLabelVaries;
  if (CurParm) {
    InstanceCaption->setText("Instance: " + kv::ToQt(CurParm->GetInstanceFromToString()));
    OutArrows->setCheckState(ToState(CurParm->GetOutArrows()));
    HideInstance->setCheckState(ToState(CurParm->GetHide()));
    UserPlacedBox->setCheckState(ToState(CurParm->UserPlaced));
    Custom->ReadFromString(CurParm->GetCustomRTF().Len() ? Str(CurParm->GetCustomRTF())
                                                         : std::string(DEFAULT_CUSTOM_STRING_RTF));
    label = CurParm->GetDisplayAs();
  } else {
    InstanceCaption->setText("All Instances");
    Custom->ReadFromString(Str(d->InstanceGetCustomRTF()));
    OutArrows->setCheckState(ToState(d->InstanceGet(&TParm::GetOutArrows)));
    HideInstance->setCheckState(ToState(d->InstanceGet(&TParm::GetHide)));
    UserPlacedBox->setCheckState(ToState(InstanceGetUserPlaced(*d)));
    label = d->InstanceGetDrawWndLabel();
  }
  DisplayLabel->setCurrentIndex(PositionOfLabel(label));
  SetDisplayMargin(d, CurParm);
  fNameModified = fMinModified = fMaxModified = fCommentModified = fCustomModified = false;
  fLoading = false;
  // The library window, while open, is told who receives a chosen name now, as the target may have
  // changed under it.
  if (TParmReceiver* r = GetReceiver(); r && gLibDlg && gLibDlg->isVisible()) gLibDlg->NewReceiver(r);
}

// Shows either the clock controls or the margin, depending on the kind. Errors and margins come
// from the instance when there is one, otherwise from the value as a whole.
void TParmPropertiesDialog::SetDisplayMargin(TParmData* data, TParm* instance) {
  if (!data) return;
  const int kind = KindOf(data, instance);
  const int minErr = instance ? instance->GetMinError() : data->GetMinError();
  const int maxErr = instance ? instance->GetMaxError() : data->GetMaxError();
  if (CanCountClocks(kind)) {
    EnableCorButton(kind == kParmDelay);
    EnableClockBoxes(true);
    Margin->hide();
    return;
  }
  if (kind != kParmSetup && kind != kParmHold) {
    Margin->hide();
    return;
  }
  double mn = 0, mx = 0;
  const bool have = instance ? instance->GetMargins(mn, mx) : data->GetMargins(mn, mx);
  // Counts the sides that evaluated without error. With mn 5, mx 8 and an error on the minimum,
  // count is 1 and the text shows 8; without errors it shows both; with no margins at all the
  // label is shown empty.
  const int count = have ? int(minErr == 0) + int(maxErr == 0) : 0;
  auto t = [](double v) {
    TFixTime f;
    f = v;
    TMyString s;
    f.StrValue(s);
    return Str(s);
  };
  std::string text;
  if (count == 1) text = "Margin: " + t(minErr == 0 ? mn : mx);
  else if (count == 2) text = "Margin: " + t(mn) + ", " + t(mx);
  Margin->setText(kv::ToQt(text.c_str()));
  Margin->show();
}

// Builds the text from the controls, not from the stored clock: value "10" with "neg" and "CLK0"
// selected gives "10 neg CLK0". An empty value or "Unclocked" returns the value unchanged.
TMyString TParmPropertiesDialog::GetDisplayText(const TMyString& value) const {
  const std::string clock = Clock->currentText().toStdString();
  if (value.Len() == 0 || clock == "Unclocked") return value;
  return TMyString((Str(value) + " " + ClockEdge->currentText().toStdString() + " " + clock).c_str());
}

// --- applying ------------------------------------------------------------------------------------

bool TParmPropertiesDialog::CheckControls() {
  if (!CurParmData) return false;
  if (fNameModified) {
    // Formulas are read whole: a long formula is never cut before it is
    // parsed.
    std::string name = Trimmed(Name->GetPlainText());
    if (ConvertIllegalCharsToUnderscores(name)) {
      // Rewriting the field is not an edit by the user, so fLoading is raised around it.
      fLoading = true;
      Name->ReadFromString(Str(PlainToRTF(name.c_str())));
      fLoading = false;
      kv::MessageBox("Name contains illegal character(s) that \nwill be converted to underscores.\n",
                     "Illegal Parameter Name", kv::MB_OK | kv::MB_ICONINFORMATION | kv::MB_TASKMODAL);
    }
    int outcome = 0;
    if (CurParm) {
      outcome = CurParm->InstanceNameChanged(TMyString(name.c_str()));
      // The value is read back from the instance and both cursors are placed anew, so that the
      // dialog follows if the rename attached the instance to another value.
      CurParmData = CurParm->GetParmData();
      PlaceDataCursor();
      fInst = nullptr;
      if (CurParmData) {
        const TParmList& list = CurParmData->GetInstances();
        for (auto* e = list.head.next; e != &list.tail; e = e->next)
          if (e->item == CurParm) fInst = const_cast<DListElement<TParm*>*>(e);
      }
      EnableNextPrev();
    } else {
      outcome = CurParmData->IsBadName(name.c_str());
      // The comparison with the present name comes first, so confirming an unchanged name is not
      // rejected as already used by the value itself.
      if (outcome == 0 && name != Str(CurParmData->name) && CurParmData->NameAlreadyUsed(name.c_str())) {
        NameError = -3;
        // Deferred until the current event is done: this can run inside a focus change, where
        // moving the focus back or opening a message at once would interfere. The timer is tied to
        // the dialog and does not fire after its destruction.
        QTimer::singleShot(0, this, [this] { EvChildInvalid(); });
        fLoading = true;
        Name->ReadFromString(Str(CurParmData->NameRTF.Len() ? CurParmData->NameRTF : PlainToRTF(CurParmData->name)));
        fLoading = false;
        fNameModified = true;
        return false;
      }
      if (outcome == 0) {
        CurParmData->SetName(name.c_str());
        if (TGridWnd* g = GetGridWnd()) g->ParmDataChanged(CurParmData, 0);
      } else {
        NameError = outcome;
        QTimer::singleShot(0, this, [this] { EvChildInvalid(); });
        return false;
      }
    }
    // Codes other than 0 get here only from the instance branch, as the other branch has returned
    // by then. 0 and 2 are accepted, 2 with a reload of the dialog; 1 is accepted without
    // recalculating the text length; the rest refuse the name.
    if (outcome == 0 || outcome == 2) {
      if (outcome == 2) ToDialog();
      if (CurParm) CurParm->CalcTextLength();
      else if (CurParmData) CurParmData->InstanceCalcTextLength();
    } else if (outcome != 1) {
      Name->setFocus();
      return false;
    }
    fNameModified = false;
  }
  if ((fMinModified || fMaxModified) && CurParmData) {
    SetValueTexts(false);
    SetDisplayMargin(CurParmData, CurParm);
  }
  return true;
}

void TParmPropertiesDialog::EvChildInvalid() {
  Name->setFocus();
  NameErrorMessages(NameError);
}

// Compares the stored formulas with the cancel record, not with the modified flags, so a formula
// applied earlier and not yet recorded is checked again. The table does the check, pointed at
// column 1 for the minimum or 2 for the maximum; when both changed, column 2 is used. Without a
// table nothing is checked.
bool TParmPropertiesDialog::AreParmExprsOk() {
  if (!CurParmData) return true;
  const bool minChanged = !(CurParmData->GetMinExprStr() == Info.MinExpr);
  const bool maxChanged = !(CurParmData->GetMaxExprStr() == Info.MaxExpr);
  if (!minChanged && !maxChanged) return true;
  TGridWnd* g = GetGridWnd();
  if (!g) return true;
  g->CurCellPt.setX(maxChanged ? 2 : 1);
  return g->AreParmExprsOk();
}

// Writes the controls to the target. False means that nothing could be applied, the name was
// refused, or a formula did not pass; in the last case the values have been written already. It
// makes no undo step, which is left to ApplyAndRecord.
bool TParmPropertiesDialog::FromDialog() {
  // Writing can open messages and move the focus, and both can lead back here through the event
  // filter. The nested call is turned away, so every way out must reset Applying or no later edit
  // would be applied.
  if (Applying || !CurParmData) return false;
  Applying = true;
  if (!CheckControls()) {
    Applying = false;
    return false;
  }
  // Taken after CheckControls on purpose, because that call may have replaced CurParmData.
  TParmData* d = CurParmData;
  d->NameRTF = Name->GetRTFText().c_str();
  d->Props.SetBoolean("IsApplyInput", ApplyInput->isChecked());
  if (Clock->isEnabled()) {
    d->SetClockData(Clock->currentText().toStdString().c_str(), ClockEdge->currentText().toStdString().c_str());
  }
  d->SetMinExprStrRTF(Min->GetRTFText().c_str());
  d->SetMinExprStr(Trimmed(Min->GetPlainText()).c_str());
  d->SetMaxExprStrRTF(Max->GetRTFText().c_str());
  d->SetMaxExprStr(Trimmed(Max->GetPlainText()).c_str());
  UnkinkDiagram(true);
  d->SetCommentRTF(Comment->GetRTFText().c_str());
  d->SetComment(Comment->GetPlainText().c_str());
  // The table's row count moves by one step, so it may be adjusted only when the flag really
  // changes; doing it on every apply would make the count drift.
  if (HiddenInTable->isChecked() != d->hidden) {
    d->hidden = HiddenInTable->isChecked();
    if (TGridWnd* g = GetGridWnd()) {
      if (d->hidden) g->DecRowMax();
      else g->IncRowMax();
      g->update();
    }
  }
  const int pos = DisplayLabel->currentIndex();
  if (CurParm) {
    TParm* p = CurParm;
    if (p->IsSampleDelay() || p->IsTriggeredSample()) {
      TSample* owner = p->IsSampleDelay() ? static_cast<TSampleDelay*>(p)->GetOwner()
                                          : static_cast<TTriggeredSample*>(p)->GetOwner();
      while (owner && owner->IsTriggeredSample()) owner = static_cast<TTriggeredSample*>(owner)->GetOwner();
      if (owner) owner->SetEnableHdlCodeGeneration(HdlGen->isChecked());
    } else if (p->IsSample()) {
      p->SetEnableHdlCodeGeneration(HdlGen->isChecked());
    } else {
      p->Props.SetBoolean("EnableHdlCodeGeneration", HdlGen->isChecked());
    }
    const bool hide = HideInstance->checkState() != Qt::Unchecked;
    p->SetHide(hide);
    // An instance that has just been hidden must not remain the valid selection.
    if (hide)
      if (TSelection* s = GetSelection(); s && s->GetValidSelectedParm() == p) s->ClearValid();
    p->SetOutArrows(OutArrows->checkState() != Qt::Unchecked);
    p->UserPlaced = UserPlacedBox->checkState() != Qt::Unchecked;
    if (!p->UserPlaced) p->UnplaceSpaceLevel();
    // "Varies" describes several instances that differ and is no label for a single one, so it is
    // not stored here.
    if (pos >= 0 && DisplayLabelValues[pos] != kLabelVaries) p->SetDisplayAs(DisplayLabelValues[pos]);
    p->SetCustomRTF(Custom->GetRTFText().c_str());
    p->CalcTextLength();
    EnableCorButton(p->GetParmType() == kParmDelay);
    EnableClockBoxes(CanCountClocks(p->GetParmType()));
  } else {
    if (pos >= 0) d->InstanceSetDrawWndLabel(DisplayLabelValues[pos]);
    d->InstanceSetString(&TParm::SetCustomRTF, Custom->GetRTFText().c_str());
    // A mixed box is passed on as 2 here and below; for the placing flag that leaves the instances
    // as they are.
    d->InstanceSet(&TParm::SetOutArrows, FromState(OutArrows->checkState()));
    d->InstanceSet(&TParm::SetHide, FromState(HideInstance->checkState()));
    InstanceSetUserPlaced(*d, FromState(UserPlacedBox->checkState()));
    d->InstanceCalcTextLength();
  }
  SetValueTexts(false);
  const bool result = AreParmExprsOk();
  RepaintDiagram();
  // Kept until now because CheckControls needs the minimum and maximum flags. The name flag is
  // missing here as CheckControls has already cleared it.
  fMinModified = fMaxModified = fCommentModified = fCustomModified = false;
  Applying = false;
  ReparseInvalidFormulas();
  return result;
}

// Applies and reloads without touching the cancel record: Cancel still returns to the state before
// Apply, and the undo step follows with OK or a change of target.
void TParmPropertiesDialog::HandleApplyClicked() {
  FromDialog();
  if (TGridWnd* g = GetGridWnd()) g->update();
  ToDialog();
}

// Applies the fields and turns the result into an undo step, used by OK and before the dialog
// moves to another target. False means the apply failed and nothing was recorded.
bool TParmPropertiesDialog::ApplyAndRecord() {
  if (!FromDialog()) return false;
  // A target left as it was (the user looked, or typed the same value
  // again) is no step and no change of the diagram.
  if (!CurParmData || !Info.Differs(CurParmData, CurParm)) return true;
  const int kind = KindOf(CurParmData, CurParm);
  const std::string label = std::string("Edit ") + ParmStrings[std::clamp(kind, 1, 7)] + " Properties";
  GetDialogsHost().TimingDocSaveAction(label.c_str());
  GetDialogsHost().SetDocumentDirty();
  // What was confirmed here is what a later Cancel goes back to.
  Info.Save(CurParmData, CurParm);
  return true;
}

void TParmPropertiesDialog::CmOk() {
  // The receiver must be asked for before KillDialog, since GetReceiver answers null once the
  // dialog is closed. If the apply fails, the dialog stays open for correction.
  if (GetReceiver() && gLibDlg) gLibDlg->NewReceiver(nullptr);
  if (!ApplyAndRecord() || !CurParmData) return;
  KillDialog();
}

void TParmPropertiesDialog::CancelDialog() {
  if (CurParmData && !Closed) {
    Info.Restore(CurParmData, CurParm);
    // For an instance the value is read again after Restore rather than taken from CurParmData,
    // which may no longer be the one it belongs to.
    TParmData* d = CurParm ? CurParm->GetParmData() : CurParmData;
    // The cancel record leaves the plain name to the dialog: the value takes
    // it again when no other value holds it meanwhile.
    if (d && !CurParm && !(d->name == Info.Name) && !d->NameAlreadyUsed(Info.Name)) d->SetName(Info.Name);
    if (TGridWnd* g = GetGridWnd()) {
      // Restoring may have changed whether the value is hidden in the table, so the rows are
      // counted afresh.
      g->CalcRowMax();
      g->update();
    }
    RepaintDiagram();
  }
  if (GetReceiver() && gLibDlg) gLibDlg->NewReceiver(nullptr);
  KillDialog();
}

void TParmPropertiesDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for instance when a minimized window
  // returns; the stored size is read only when the program shows the dialog.
  if (!e->spontaneous()) fPlacement.ReadWndSizeFromINI();
}

// Hides the dialog for reuse instead of deleting it. The position is saved while the window is
// still visible.
void TParmPropertiesDialog::KillDialog() {
  if (isVisible()) fPlacement.SavePosition();
  hide();
  Closed = true;
  // Closed, the dialog follows no list: a list may go with its diagram.
  if (fValues) fValues->DeleteObserver(this);
  if (fParms) fParms->DeleteObserver(this);
  fValues = nullptr;
  fParms = nullptr;
}

// --- walking -------------------------------------------------------------------------------------

bool TParmPropertiesDialog::GoNextParmInstance() {
  if (!fValues) return false;
  if (!fData || fData == &fValues->head) {
    fData = fValues->head.next;
    if (fData == &fValues->tail) return false;
    fInst = fData->item->GetInstances().head.next;
  } else if (fData == &fValues->tail) {
    return false;
  } else if (fInst && fInst != &fData->item->GetInstances().tail) {
    fInst = fInst->next;
  } else {
    fInst = fData->item->GetInstances().head.next;
  }
  while (fInst == &fData->item->GetInstances().tail) {
    fData = fData->next;
    if (fData == &fValues->tail) return false;
    fInst = fData->item->GetInstances().head.next;
  }
  return true;
}

// Mirror image of GoNextParmInstance, entering each value at its last instance and ending at the
// head sentinel.
bool TParmPropertiesDialog::GoPrevParmInstance() {
  if (!fValues) return false;
  if (!fData || fData == &fValues->tail) {
    fData = fValues->tail.prev;
    if (fData == &fValues->head) return false;
    fInst = fData->item->GetInstances().tail.prev;
  } else if (fData == &fValues->head) {
    return false;
  } else if (fInst && fInst != &fData->item->GetInstances().head) {
    fInst = fInst->prev;
  } else {
    fInst = fData->item->GetInstances().tail.prev;
  }
  while (fInst == &fData->item->GetInstances().head) {
    fData = fData->prev;
    if (fData == &fValues->head) return false;
    fInst = fData->item->GetInstances().tail.prev;
  }
  return true;
}

void TParmPropertiesDialog::EnableNextPrev() {
  if (!fValues || !fData) {
    NextButton->setEnabled(false);
    PrevButton->setEnabled(false);
    return;
  }
  // With all instances selected the steps go from value to value, including values without
  // instances, so looking at the neighbouring elements is enough. On the first of three values,
  // Next is enabled and Previous is not.
  if (ChangeAll->isChecked()) {
    NextButton->setEnabled(fData != &fValues->tail && fData->next != &fValues->tail);
    PrevButton->setEnabled(fData != &fValues->head && fData->prev != &fValues->head);
    return;
  }
  // Try a step each way and go back: the cursors end where they were.
  auto* data = fData;
  auto* inst = fInst;
  NextButton->setEnabled(GoNextParmInstance());
  fData = data;
  fInst = inst;
  PrevButton->setEnabled(GoPrevParmInstance());
  fData = data;
  fInst = inst;
}

void TParmPropertiesDialog::NextClicked() {
  if (ChangeAll->isChecked()) {
    if (!fData || fData == &fValues->tail || fData->next == &fValues->tail) return;
    SetToNewParmData(fData->next->item);
    return;
  }
  if (!GoNextParmInstance()) return;
  // Held in a local variable because SetToNewParm first applies the old target, which can place
  // the cursors anew.
  TParm* p = fInst->item;
  if (TSelection* s = GetSelection()) s->SetSelectedParm(p);
  SetToNewParm(p);
}

void TParmPropertiesDialog::PreviousClicked() {
  if (ChangeAll->isChecked()) {
    if (!fData || fData == &fValues->head || fData->prev == &fValues->head) return;
    SetToNewParmData(fData->prev->item);
    return;
  }
  if (!GoPrevParmInstance()) return;
  TParm* p = fInst->item;
  if (TSelection* s = GetSelection()) s->SetSelectedParm(p);
  SetToNewParm(p);
}

// Runs after the click, so the box already shows the new mode. Both branches go through the
// targeting methods, which apply pending edits to the old target first.
void TParmPropertiesDialog::ChangeAllInstancesClicked() {
  if (ChangeAll->isChecked()) {
    SetToNewParmData(CurParmData);
    return;
  }
  // Back to one instance: the first one of the shown value.
  if (!CurParmData || !CurParmData->HasAnyInstances()) {
    // Without instances there is nothing to switch to, so the box is put back; setChecked does not
    // send clicked, hence no second call.
    ChangeAll->setChecked(true);
    return;
  }
  SetToNewParm(CurParmData->GetInstances().head.next->item);
}

// --- following the model ------------------------------------------------------------------------

void TParmPropertiesDialog::ObserverNotified(int code, void* object) {
  if (Closed) return;
  switch (code) {
    case 0:
    case 2:
      if (object == CurParm || object == CurParmData) {
        // The target is gone: it is not touched again.
        CurParm = nullptr;
        CurParmData = nullptr;
        fData = nullptr;
        fInst = nullptr;
        // The pointers are cleared first, so nothing that follows can reach the removed target
        // through them.
        KillDialog();
      } else {
        EnableNextPrev();
      }
      break;
    case 3:
      if (object == CurParm || object == CurParmData) ToDialog();
      break;
    case 5: PlaceDataCursor(); break;
    default: break;
  }
}

// --- opening --------------------------------------------------------------------------------------

void TParmPropertiesDialog::OpenFor(TParm* instance) {
  // Comes first, because placing the cursors walks the lists chosen here.
  WatchActiveLists();
  // Closed is still set when a hidden dialog is opened, so the leftover fields of its last target
  // are not applied. When the dialog is already open, the edits of the target it leaves are
  // applied and recorded.
  SetToNewParm(instance);
  Closed = false;
  show();
  raise();
  activateWindow();
  EnableCorButton(instance && instance->GetParmType() == kParmDelay);
  EnableClockBoxes(instance && CanCountClocks(instance->GetParmType()));
}

void TParmPropertiesDialog::OpenFor(TParmData* data, int column) {
  WatchActiveLists();
  SetToNewParmData(data);
  Closed = false;
  show();
  raise();
  activateWindow();
  SetFocusFromColumn(column);
  // In this form the value's kind decides, not an instance's: there is none, yet the clock and
  // correlation of a delay are shared by its instances and can be edited here.
  EnableCorButton(data && data->GetParmType() == kParmDelay);
  EnableClockBoxes(data && CanCountClocks(data->GetParmType()));
}

// A second call does nothing while the dialog exists. The hooks let the parameter table open the
// dialog and pass it keys without calling it directly.
void InitParmPropertiesDlg(QWidget* parent) {
  if (gParmDlg) return;
  gParmDlg = new TParmPropertiesDialog(parent);
  TGridWnd::OpenPropertiesHook() = [](TParmData* d, int column) { CreateParmPropertiesDlg(d, column); };
  SendKeyDownToParmDlgHook() = [](int key, Qt::KeyboardModifiers mods, const QString& text, bool autoRepeat,
                                  int count) { SendKeyDownToParmDlg(key, mods, text, autoRepeat, count); };
}

// The destructor resets gParmDlg and the hooks, so the dialog can be created again later; with no
// dialog the delete has no effect.
void RemoveParmPropertiesDlg() { delete gParmDlg; }

void CreateParmPropertiesDlg(TParm* instance) {
  if (gParmDlg && instance) gParmDlg->OpenFor(instance);
}

void CreateParmPropertiesDlg(TParmData* data, int column) {
  if (gParmDlg && data) gParmDlg->OpenFor(data, column);
}

// --- library names ----------------------------------------------------------------------

TParmLibEdit::TParmLibEdit(TParmPropertiesDialog* dialog, int id) : TTerRichEdit(dialog, id), fDialog(dialog) {}

void TParmLibEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier) {
    Choices();
    return;
  }
  TTerRichEdit::keyPressEvent(e);
}

// The field names itself as receiver, so a name chosen in the library window comes back to this
// formula and not to both.
void TParmLibEdit::Choices() { CreateLibDialog(this, LibDlgViewParts, this, GetLibs()); }

// Replaces the selection, or without one appends to the first line, the field's single line: "10"
// receiving "*x" becomes "10*x". The result is applied to the target at once.
void TParmLibEdit::ReceiveParameters(const char* text) {
  QTextCursor c = textCursor();
  if (!c.hasSelection()) {
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::EndOfBlock);
  }
  c.insertText(kv::ToQt(text));
  setTextCursor(c);
  if (fDialog) fDialog->FromDialog();
}

// Uses the dialog's own focus widget, which it remembers while another window is active. A formula
// field that had the focus thus still gets the name picked in the library window; otherwise the
// dialog itself takes it.
TParmReceiver* TParmPropertiesDialog::GetReceiver() {
  if (Closed || !isVisible()) return nullptr;
  QWidget* f = focusWidget();
  if (f == Min) return Min;
  if (f == Max) return Max;
  return this;
}

// Fills both formulas from one library entry. The lookup skips the first character of the text
// while the fields get the text whole: "*x" is looked up as "x" and inserted as "*x". A side whose
// formula is empty in the library is left alone.
void TParmPropertiesDialog::ReceiveParameters(const char* text) {
  TLibList* libs = GetLibs();
  if (!text || !*text || !libs) return;
  TParmData* d = libs->FindParmData(text + 1);
  if (!d) return;
  if (d->GetMinExprStr().Len() != 0) Min->ReceiveParameters(text);
  if (d->GetMaxExprStr().Len() != 0) Max->ReceiveParameters(text);
}

void TParmPropertiesDialog::ReceiveAllParameterData(const char* name, const char* min, const char* max,
                                                    const char* comment) {
  Name->setPlainText(kv::ToQt(name));
  Min->setPlainText(kv::ToQt(min));
  Max->setPlainText(kv::ToQt(max));
  Comment->setPlainText(kv::ToQt(comment));
  // Set explicitly so that CheckControls checks and stores the name in the apply that follows.
  fNameModified = true;
  FromDialog();
}

void TParmPropertiesDialog::Choices() { CreateLibDialog(this, LibDlgViewParts, this, GetLibs()); }

TParmReceiver* GetGlobalReceiver() { return gParmDlg ? gParmDlg->GetReceiver() : nullptr; }

void ReshowParmDlgIfHid() {
  if (gParmDlg && !gParmDlg->Closed) {
    gParmDlg->show();
    gParmDlg->raise();
  }
}

void CancelParmPropertiesDlg() {
  if (gParmDlg && !gParmDlg->Closed) gParmDlg->CancelDialog();
}

// Passes a key typed in the table to the dialog. The focused widget is used if it is inside the
// dialog, otherwise the dialog's last focused one, such as the field whose text SetFocusFromColumn
// has selected.
void SendKeyDownToParmDlg(int key, Qt::KeyboardModifiers mods, const QString& text, bool autoRepeat, int count) {
  if (!gParmDlg) return;
  QWidget* target = QApplication::focusWidget();
  if (!target || !gParmDlg->isAncestorOf(target)) target = gParmDlg->focusWidget();
  if (!target) return;
  // postEvent takes ownership of the event, so it must be allocated with new and not deleted here.
  // It is delivered once control returns to the event loop. The repeat count is raised to at least
  // 1.
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, mods, text, autoRepeat,
                                                    static_cast<quint16>(std::max(1, count))));
}
