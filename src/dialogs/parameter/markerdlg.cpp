/*
 * Runs the modal editor of one time marker, working directly on the caller's marker. SetupWindow
 * keeps a copy of what may change while the dialog is open, then ToDialog fills the controls.
 * Choosing a type, choosing a label and clicking the edge link write to the marker at once, so the
 * diagram can show them; the other fields wait for FromDialog, which CmOk calls. CmCancel puts the
 * kept copies back. fLoading mutes the change handlers while the code itself fills controls, and
 * fAttachMode carries the chosen attachment from FromDialog to CmOk.
 */
#include "dialogs/parameter/markerdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <sstream>

#include "app/controls/editnum.h"
#include "app/controls/histctl.h"
#include "dialogs/misc/dialoghost.h"
#include "dialogs/misc/terrichedit.h"
#include "model/parameters/timemarker.h"
#include "model/signals/tsignal.h"
#include "model/signals/rowshost.h"
#include "options/fixtime.h"
#include "options/histlist.h"
#include "options/style.h"
#include "platform/qt/execdialog.h"

namespace {

// Upper limit for texts read from the dialog, counted in bytes of UTF-8 and not in characters.
constexpr int kReadLimit = 399;

// The position of a text is the entry number that EntryToPref and PrefToEntry translate, so a
// reordering here must be matched there. "Custom" has to stay last, because HandleCustomSetFocus
// picks kLabelEntries - 1.
const char* const kLabelTexts[TEditMarkerDialog::kLabelEntries] = {
    "Global Default", "Name", "min Value", "min/max Value", "Distance", "Type", "Comment", "Custom"};

// Takes the named list from the options' set when there is one. The fallback set is static, so
// what is added to its lists is still there when the next dialog opens.
THistoryList* History(const char* name) {
  if (gHistoryListList) return gHistoryListList->GetList(name);
  // Without the options' set (a tool, a test) the lists live for the run.
  static THistoryListList own;
  // An empty fallback list gets its default entries on each request until it holds something.
  THistoryList* list = own.GetList(name);
  if (list->Count() == 0) list->SetupDefaultList();
  return list;
}

QString TimeText(double t) {
  TMyString out;
  TFixTime(t).StrValue(out);
  return QString::fromUtf8(static_cast<const char*>(out));
}

std::string Cut(const QString& text, int limit) {
  std::string s = text.toStdString();
  // The limit applies to the UTF-8 form: with a limit of 15, a text of 17 bytes loses its last
  // two.
  if (static_cast<int>(s.size()) > limit) s.resize(limit);
  return s;
}

// A time box: an empty box is 0; a text that is no number keeps the old
// value rather than turning into an unknown one.
double TimeFromBox(const QString& text, double old) {
  // Trimming first makes a box of mere blanks count as empty.
  const std::string s = text.trimmed().toStdString();
  TFixTime t(s.c_str());
  return t.GetErrorCode() == 0 ? t.GetValue() : old;
}

}  // namespace

// Entries 1 to 5 sit one above their preference, because entry 0 is the global default; 6 and 7
// are equal to theirs. So "Type", entry 5, gives 4, while "Comment", entry 6, stays 6. No entry
// yields 5.
int TEditMarkerDialog::EntryToPref(int entry) {
  if (entry == 0) return kMarkerShowDefault;
  if (entry >= 1 && entry <= 5) return entry - 1;
  return entry;
}

// The inverse of EntryToPref: 4 gives entry 5 and 6 gives entry 6. A preference without an entry,
// such as 5, gives -1, which the caller must test before selecting a row.
int TEditMarkerDialog::PrefToEntry(int pref) {
  if (pref == kMarkerShowDefault) return 0;
  if (pref >= 0 && pref <= 4) return pref + 1;
  if (pref == 6 || pref == 7) return pref;
  return -1;
}

// Builds the controls, lays them out, connects them and fills them last. The marker is held by
// reference and must outlive the dialog.
TEditMarkerDialog::TEditMarkerDialog(QWidget* parent, TTimeMarker& marker)
    : TDialogBase(parent, "Edit Time Marker"), fMarker(marker) {
  fName = Id(new QLineEdit(this), 10);
  fName->setMaxLength(1024);
  fType = Id(new THistoryControl(this, History("Marker Types"), 11, 400), 11);
  fArgCaption = Id(new QLabel(this), 12);
  fArg = Id(new THistoryControl(this, History("While Conditions"), 13, 400), 13);
  fArg->lineEdit()->setMaxLength(400);
  fCompress = Id(new TEditF(this, 21, 16), 21);
  fCompressUnit = Id(new QLabel(this), 24);
  fComment = Id(new QLineEdit(this), 22);
  fComment->setMaxLength(400);
  fAttached = Id(new QLabel(this), 14);
  fKeep = Id(new QRadioButton("Keep the attachment", this), 15);
  fFix = Id(new QRadioButton("Fix to the absolute time:", this), 16);
  fToEdge = Id(new QRadioButton("Attach to an edge, offset:", this), 17);
  fAbsolute = Id(new TEditF(this, 18, 15), 18);
  fRelative = Id(new TEditInt(this, 19, 15), 19);
  fSnap = Id(new QCheckBox("Snap the ends of signals to this marker", this), 20);
  fConnect = Id(new QCheckBox("Draw the marker connected to its edge", this), 1235);
  // The index i means begin, end, increment, index in this order everywhere. The property key
  // arrays in SetWhileReturnControls and FromDialog follow the same order and must change together
  // with it.
  const int loopIds[4] = {23, 25, 26, 31}, captionIds[4] = {27, 28, 29, 30};
  const char* const loopCaptions[4] = {"Begin:", "End:", "Increment:", "Index:"};
  for (int i = 0; i < 4; ++i) {
    fLoop[i] = Id(new QLineEdit(this), loopIds[i]);
    fLoopCaption[i] = Id(new QLabel(loopCaptions[i], this), captionIds[i]);
  }
  fLabel = Id(new QComboBox(this), 1080);
  fCustom = new TTerRichEdit(this, 1082);
  fCustom->setMinimumHeight(60);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Name:", this), 0, 0);
  grid->addWidget(fName, 0, 1, 1, 3);
  grid->addWidget(new QLabel("Type:", this), 1, 0);
  grid->addWidget(fType, 1, 1, 1, 3);
  grid->addWidget(fArgCaption, 2, 0, 1, 2);
  // The condition box and the time box share one cell of the grid; SetWhileReturnControls shows at
  // most one of them, depending on the type.
  auto* argRow = new QHBoxLayout;
  argRow->addWidget(fArg, 1);
  argRow->addWidget(fCompress, 1);
  argRow->addWidget(fCompressUnit);
  grid->addLayout(argRow, 2, 2, 1, 2);
  // Two rows of two: the index is a name and needs the room.
  auto* loops = new QGridLayout;
  for (int i = 0; i < 4; ++i) {
    // Each caption takes an even column and its field the odd one after it: i = 3 lands in row 1,
    // columns 2 and 3. The stretch below therefore goes to the fields.
    loops->addWidget(fLoopCaption[i], i / 2, (i % 2) * 2);
    loops->addWidget(fLoop[i], i / 2, (i % 2) * 2 + 1);
  }
  loops->setColumnStretch(1, 1);
  loops->setColumnStretch(3, 1);
  grid->addLayout(loops, 3, 0, 1, 4);
  grid->addWidget(new QLabel("Comment:", this), 4, 0);
  grid->addWidget(fComment, 4, 1, 1, 3);

  auto* attach = new QGroupBox("Attachment", this);
  auto* ag = new QGridLayout(attach);
  ag->addWidget(fAttached, 0, 0, 1, 2);
  ag->addWidget(fKeep, 1, 0, 1, 2);
  ag->addWidget(fFix, 2, 0);
  ag->addWidget(fAbsolute, 2, 1);
  ag->addWidget(fToEdge, 3, 0);
  ag->addWidget(fRelative, 3, 1);
  ag->addWidget(fSnap, 4, 0, 1, 2);
  ag->addWidget(fConnect, 5, 0, 1, 2);
  grid->addWidget(attach, 5, 0, 1, 4);

  grid->addWidget(new QLabel("Label:", this), 6, 0);
  grid->addWidget(fLabel, 6, 1, 1, 3);
  grid->addWidget(new QLabel("Custom label:", this), 7, 0, Qt::AlignTop);
  grid->addWidget(fCustom, 7, 1, 1, 3);

  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addWidget(MakeOkCancel());
  setMinimumWidth(420);

  connect(fType, &QComboBox::currentIndexChanged, this, [this](int) { CmMarkerTypeChanged(); });
  connect(fLabel, &QComboBox::currentIndexChanged, this, [this](int) { HandleDisplayLabelChanged(); });
  // The clicked signal comes from the user and not from setChecked, so ToDialog can set the box
  // without flipping the marker's link.
  connect(fConnect, &QCheckBox::clicked, this, [this] { CmHandleConnectToEdgeClicked(); });
  fAbsolute->installEventFilter(this);
  fRelative->installEventFilter(this);
  fCustom->installEventFilter(this);

  // Must come last: it fills controls that have to exist, and the handlers connected above are
  // held off by fLoading.
  SetupWindow();
}

// Entering one of these fields, by mouse or by Tab, already makes the choice that belongs to it.
// The event is passed on, so the field still gets its focus.
bool TEditMarkerDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == fAbsolute) CmAbsoluteTimeSetFocus();
    else if (watched == fRelative) CmRelativeTimeSetFocus();
    else if (watched == fCustom) HandleCustomSetFocus();
  }
  return TDialogBase::eventFilter(watched, event);
}

// The marker's printed form, used as a fingerprint: CmOk compares it with the one taken at opening
// to learn whether anything changed. Both are printed with the same stream settings, so equal
// states give equal texts.
std::string TEditMarkerDialog::Record() const {
  std::ostringstream os;
  os << std::fixed;
  os.precision(6);
  fMarker.printOn(os);
  return os.str();
}

void TEditMarkerDialog::SetupWindow() {
  // Adding the first text makes the combo box select row 0 and signal it. Without this flag the
  // handler would write the global default into the marker before its own preference is saved
  // below.
  fLoading = true;
  for (const char* text : kLabelTexts) fLabel->addItem(text);
  fSavedProps.Copy(&fMarker.Props);
  fSavedPref = fMarker.DisplayPref;
  fSavedLabel = static_cast<const char*>(fMarker.CustomLabel);
  fSavedLabelRTF = static_cast<const char*>(fMarker.CustomLabelRTF);
  fRecordAtOpen = Record();
  ToDialog();
  fKeep->setChecked(true);
  // 4 means the attachment stays as it is; FromDialog changes it to 0 for a fixed time or 1 for an
  // edge.
  fAttachMode = 4;
  fLoading = false;
}

void TEditMarkerDialog::ToDialog() {
  // The earlier state is put back at the end instead of false, so a call from SetupWindow leaves
  // the handlers muted until SetupWindow itself is done.
  const bool wasLoading = fLoading;
  fLoading = true;
  TTimeMarker& m = fMarker;
  fConnect->setChecked(m.Props.Is("ConnectToEdge"));
  fConnect->setEnabled(m.Attachment == AttachedToEdge);
  fSnap->setChecked(m.Props.Is("SnapOn"));
  fName->setText(QString::fromUtf8(static_cast<const char*>(m.name)));
  fType->setEditText(QString::fromUtf8(m.GetType()));
  fComment->setText(QString::fromUtf8(static_cast<const char*>(m.Comment)));
  fLabel->setEnabled(true);
  // Called directly, since the type box's own handler does nothing while loading.
  SetWhileReturnControls(m.GetType());
  // The call above empties this box for types that are no time break. A stored time is written
  // back even when the box is hidden, because FromDialog reads the box for every type and takes an
  // empty one as 0.
  if (m.GetCompressTime() != 0.0) fCompress->setText(QString::fromUtf8(static_cast<const char*>(m.GetCompressTimeStr())));
  fCompressUnit->setText(TTimeMarker::GetDisplayTimeUnitStr());
  // An edge attachment whose event is not valid falls through to the plain time text.
  TSignalObj* row = m.GetRelativeSig();
  QString where;
  if (m.Attachment == AttachedToEdge && row && m.SmartEvent->IsValid())
    where = "Edge: " + QString::fromUtf8(static_cast<const char*>(row->name)) + " " +
            TimeText(m.SmartEvent->EventI.GetMaxTime());
  else if (m.Attachment == AttachedToSignal && row)
    where = "Signal: " + QString::fromUtf8(static_cast<const char*>(row->name)) + " " + TimeText(m.GetTime());
  else
    where = "Time: " + TimeText(m.GetTime());
  fAttached->setText("Attached to " + where);
  fAbsolute->setText(TimeText(m.GetTime()));
  fRelative->setText(m.Attachment == AttachedToEdge ? TimeText(m.RelativeTime) : QString("0"));
  // A preference without an entry leaves the current row alone.
  if (const int entry = PrefToEntry(m.DisplayPref); entry >= 0) fLabel->setCurrentIndex(entry);
  const char* label = m.CustomLabelRTF.Len() ? static_cast<const char*>(m.CustomLabelRTF) : kDefaultMarkerCustomRTF;
  fCustom->ReadFromString(label);
  fCustom->SelectAll();
  fLoading = wasLoading;
}

void TEditMarkerDialog::ShowForLoop(bool show, bool enable) {
  for (int i = 0; i < 4; ++i) {
    fLoop[i]->setVisible(show);
    fLoopCaption[i]->setVisible(show);
    fLoop[i]->setEnabled(enable);
    fLoopCaption[i]->setEnabled(enable);
  }
}

// Shows the controls that fit the type and fills them from the marker's properties, not from what
// was typed before. A null type is treated as an empty one.
void TEditMarkerDialog::SetWhileReturnControls(const char* typeText) {
  const std::string type = typeText ? typeText : "";
  // Any type not named here counts as a time break, including an empty one or a free text. The
  // names must match the chain of comparisons below, whose last branch is the time break.
  const bool timeBreak = type.rfind("Timebreak", 0) == 0 || !(type == "Documentation" || type == "End Diagram" ||
                                                              type == "Pause Simulation (Verilog only)" ||
                                                              type == "Loop Start" || type == "Exit Loop When" ||
                                                              type == "For Loop" || type == "Loop End" ||
                                                              type == "HDL Code");
  // FromDialog reads an empty box as 0, so changing the marker to such a type and pressing OK
  // drops its compressed time.
  if (!timeBreak) fCompress->clear();
  auto argument = [this](const char* caption, bool enabled, const char* history) {
    fArgCaption->setText(caption);
    fArgCaption->setVisible(true);
    fArgCaption->setEnabled(enabled);
    // A null history keeps the list the box already has. The text is set after the list is
    // exchanged, so the property's value is what the box finally shows.
    if (history) fArg->SetHistoryList(History(history));
    fArg->setVisible(true);
    fArg->setEnabled(enabled);
    // Shown disabled too: OK stores the box's text for every type.
    fArg->setEditText(QString::fromUtf8(fMarker.Props.GetValueOrBlank("WhileReturn")));
    fCompress->setVisible(false);
    fCompress->setEnabled(false);
    fCompressUnit->setVisible(false);
    fCompressUnit->setEnabled(false);
    ShowForLoop(false, false);
  };
  if (type == "Documentation") argument("Documentation", false, nullptr);
  else if (type == "End Diagram") argument("End Diagram", false, nullptr);
  else if (type == "Pause Simulation (Verilog only)") argument("Pause Simulation", false, nullptr);
  else if (type == "Loop Start") argument("Loop while condition:", true, "While Conditions");
  else if (type == "Exit Loop When") argument("Exit when condition:", true, "While Conditions");
  else if (type == "Loop End") argument("Loop back to marker:", true, "Marker List");
  else if (type == "HDL Code") argument("HDL Code:", true, "HDL Code List");
  else if (type == "For Loop") {
    // Filled although hidden, for the same reason as in the disabled case above.
    fArg->setEditText(QString::fromUtf8(fMarker.Props.GetValueOrBlank("WhileReturn")));
    fArgCaption->setVisible(false);
    fArgCaption->setEnabled(false);
    fArg->setVisible(false);
    fArg->setEnabled(false);
    fCompress->setVisible(false);
    fCompress->setEnabled(false);
    fCompressUnit->setVisible(false);
    fCompressUnit->setEnabled(false);
    ShowForLoop(true, true);
    const TPropList& p = fMarker.Props;
    // An empty begin stands for a loop not yet set up, and all four fields get starting values.
    // For a marker named M1 these are 0, 0, 1 and M1_count.
    if (!*p.GetValueOrBlank("ForLoopBegin")) {
      fLoop[0]->setText("0");
      fLoop[1]->setText("0");
      fLoop[2]->setText("1");
      fLoop[3]->setText(QString::fromUtf8(static_cast<const char*>(fMarker.name)) + "_count");
    } else {
      const char* keys[4] = {"ForLoopBegin", "ForLoopEnd", "ForLoopIncrement", "ForLoopIndex"};
      for (int i = 0; i < 4; ++i) fLoop[i]->setText(QString::fromUtf8(p.GetValueOrBlank(keys[i])));
    }
  } else {
    fArg->setEditText(QString::fromUtf8(fMarker.Props.GetValueOrBlank("WhileReturn")));
    fArgCaption->setText("Time break compresses time by:");
    fArgCaption->setVisible(true);
    fArgCaption->setEnabled(true);
    fArg->setVisible(false);
    fArg->setEnabled(false);
    // Read from the marker, whose compressed time changes only on OK. Switching to another type
    // and back therefore brings the stored time back after the box was emptied.
    fCompress->setText(QString::fromUtf8(static_cast<const char*>(fMarker.GetCompressTimeStr())));
    fCompress->setVisible(true);
    fCompress->setEnabled(true);
    fCompressUnit->setVisible(true);
    fCompressUnit->setEnabled(true);
    ShowForLoop(false, false);
  }
}

// Moves the fields into the marker. It does not carry out a new attachment itself but leaves the
// choice in fAttachMode for CmOk.
void TEditMarkerDialog::FromDialog() {
  TTimeMarker& m = fMarker;
  m.SetSnap(fSnap->isChecked());
  m.Props.SetBoolean("ConnectToEdge", fConnect->isChecked());
  if (m.Props.Is("SnapOn")) m.SnapTo();
  // A tab or a line break would end the name's record line early.
  std::string name = Cut(fName->text(), kReadLimit);
  for (char& c : name)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  m.SetName(name.c_str());
  m.Comment = Cut(fComment->text(), kReadLimit).c_str();
  const std::string type = Cut(fType->currentText(), kReadLimit);
  m.Props.AddNoDup("Type", type.c_str());
  // Other types leave the loop properties untouched, so earlier loop values are still there if the
  // marker becomes a loop again.
  if (type == "For Loop") {
    const char* keys[4] = {"ForLoopBegin", "ForLoopEnd", "ForLoopIncrement", "ForLoopIndex"};
    for (int i = 0; i < 4; ++i) m.Props.AddNoDup(keys[i], Cut(fLoop[i]->text(), kReadLimit).c_str());
  }
  m.Props.AddNoDup("WhileReturn", Cut(fArg->currentText(), kReadLimit).c_str());
  if (m.Attachment == AttachedToEdge) {
    m.RelativeTime = TimeFromBox(fRelative->text(), m.RelativeTime);
    // The pixel offset is derived from the time offset and has to be renewed with it; the cast
    // drops the fraction.
    m.RelativePixel = static_cast<std::int32_t>(GetRowsHost().TimeToPixelWidthAsDouble(m.RelativeTime));
  }
  m.CompressTime = TimeFromBox(QString::fromStdString(Cut(fCompress->text(), 15)), m.CompressTime);
  // With neither button checked, fAttachMode keeps the 4 set at opening.
  if (fFix->isChecked()) {
    m.Time = TimeFromBox(fAbsolute->text(), m.Time);
    fAttachMode = 0;
  } else if (fToEdge->isChecked()) {
    fAttachMode = 1;
  }
  GetDialogsHost().RescanAttachableList();
  ApplyLabelChoice();
}

// Shared by the live preview and by OK. It writes to the marker itself, which is why CmCancel has
// to restore the preference and both forms of the custom label.
void TEditMarkerDialog::ApplyLabelChoice() {
  if (fLabel->currentIndex() >= 0) fMarker.DisplayPref = EntryToPref(fLabel->currentIndex());
  // An untouched label field keeps the marker's own text: its RTF written
  // again would differ in form and count as the user's label.
  if (fCustom->document()->isModified()) {
    fMarker.CustomLabelRTF = fCustom->GetRTFText().c_str();
    fMarker.CustomLabel = fCustom->GetPlainText().c_str();
  }
}

void TEditMarkerDialog::CmOk() {
  IDialogsHost& host = GetDialogsHost();
  // The area is taken before FromDialog changes the marker, so the place where it was drawn gets
  // repainted too.
  host.InvalidateDrawRect(fMarker.CalcPaintRect(), true);
  // Read before FromDialog, so that a text that is no number falls back to the time the marker had
  // when OK was pressed.
  const double typedTime = TimeFromBox(fAbsolute->text(), fMarker.GetTime());
  FromDialog();
  EndOk();
  if (fAttachMode == 0) {
    host.AttachToTime(fMarker);
    // Fixing takes the time the marker stood at; the user typed another.
    fMarker.Time = typedTime;
  } else if (fAttachMode == 1) {
    host.AttachToEdgeMode(fMarker);
  }
  host.RedrawDgm();
  // Choosing a new attachment counts as an edit even if the marker's record comes out the same. OK
  // without any change registers no edit.
  if (fAttachMode != 4 || Record() != fRecordAtOpen) host.TimingDocSaveAction("Edit Marker");
}

void TEditMarkerDialog::CmCancel() {
  // The label choice and the edge link were shown while the dialog was
  // open; nothing of them stays.
  const bool connectChanged = fMarker.Props.Is("ConnectToEdge") != fSavedProps.Is("ConnectToEdge");
  const bool labelChanged = fMarker.DisplayPref != fSavedPref;
  // The comparisons above need the marker's edited state, so they must stay ahead of this copy. It
  // also takes back the type and the condition that CmMarkerTypeChanged wrote. Name, comment and
  // times need no restoring, since they are written only on OK.
  fMarker.Props.Copy(&fSavedProps);
  fMarker.DisplayPref = fSavedPref;
  fMarker.CustomLabel = fSavedLabel.c_str();
  fMarker.CustomLabelRTF = fSavedLabelRTF.c_str();
  IDialogsHost& host = GetDialogsHost();
  // The row is measured again after the old link is back, so its size matches the restored state.
  if (connectChanged)
    if (TSignalObj* row = fMarker.GetRelativeSig()) host.CalcSize(*row);
  if (connectChanged || labelChanged || fConnectToggled) host.RedrawDgm();
  EndCancel();
}

// Writes the new type to the marker at once, because SetWhileReturnControls reads the marker's
// properties. Choosing the type it already has changes nothing and keeps the condition.
void TEditMarkerDialog::CmMarkerTypeChanged() {
  if (fLoading) return;
  const std::string text = fType->currentText().toStdString();
  if (text == fMarker.GetType()) return;
  fMarker.Props.AddNoDup("Type", text.c_str());
  // The argument of the old type has no meaning for the new one: a while condition is no marker
  // name. It must be emptied before the next call, which would otherwise load it into the box
  // again.
  fMarker.Props.AddNoDup("WhileReturn", "");
  SetWhileReturnControls(text.c_str());
}

void TEditMarkerDialog::CmAbsoluteTimeSetFocus() {
  // The new button is checked first, since Qt refuses to uncheck the checked button of an
  // exclusive group.
  fFix->setChecked(true);
  fKeep->setChecked(false);
  fToEdge->setChecked(false);
}

void TEditMarkerDialog::CmRelativeTimeSetFocus() {
  // On a marker already attached to an edge, the field edits the existing offset, so the choice of
  // attachment is left alone.
  if (fMarker.Attachment == AttachedToEdge) return;
  fToEdge->setChecked(true);
  fKeep->setChecked(false);
  fFix->setChecked(false);
}

void TEditMarkerDialog::HandleDisplayLabelChanged() {
  if (fLoading) return;
  // Only the label is previewed: the other fields (snapping moves signal
  // ends) wait for OK.
  ApplyLabelChoice();
  GetDialogsHost().InvalidateDrawRect(GetRowsHost().GetClientRect(), true);
}

// Selecting the entry raises the label handler, which previews the custom label. If it is selected
// already, no signal comes and nothing is redrawn.
void TEditMarkerDialog::HandleCustomSetFocus() { fLabel->setCurrentIndex(kLabelEntries - 1); }

void TEditMarkerDialog::CmHandleConnectToEdgeClicked() {
  // Remembers whether the number of clicks is odd: after two clicks it is false again. CmCancel
  // uses it to decide on a redraw.
  fConnectToggled = !fConnectToggled;
  IDialogsHost& host = GetDialogsHost();
  if (TSignalObj* row = fMarker.GetRelativeSig()) host.CalcSize(*row);
  fMarker.FlipConnectToEdge();
  host.RedrawDgm();
}

// Runs the dialog until it is closed and returns its result. A null marker counts as a cancelled
// dialog, and no window appears.
int CreateEditMarkerDialog(QWidget* parent, TTimeMarker* marker) {
  if (!marker) return QDialog::Rejected;
  TEditMarkerDialog dialog(parent, *marker);
  return kv::ExecDialog(dialog);
}
