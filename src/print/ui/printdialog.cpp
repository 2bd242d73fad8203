/*
 * Builds the print dialog, moves print settings into its controls and back, and tells the caller
 * whether the user asked to print. Widgets are found by numeric id through fControls, so
 * BuildLayout has to run before anything else; SetupWindow then fills the controls and runs the
 * handler of the stored output kind. While the dialog is open, the handlers keep dependent fields
 * in step, and FromDialog writes the controls back on Print, Apply, adding a view and switching
 * between diagram and parameters. fSaveBuffer, fNameShown, fFilling and fCurrentKind carry what
 * the widgets alone cannot tell: the hidden margin, the name last set by code, whether code is
 * filling a field, and the active kind.
 */
#include "print/ui/printdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>

#include "app/controls/editnum.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "document/imageview.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "options/printsettings.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "print/printer.h"
#include "print/ui/printdialogs.h"
#include "platform/qt/qtplatform.h"

using kv::print::ControlName;

// Called with a help id and a flag: false from the Help button, true for the context help of a
// single control. While the hook is empty, both requests do nothing.
std::function<void(int, bool)> TTimingPrintDialog::HelpHook;

namespace {

// Stands in fSaveBuffer while field 35 itself holds the top/bottom margin. Any other content is
// the margin put aside while the field shows "Auto". With its terminator the word takes 7 of the
// buffer's 8 bytes.
constexpr const char* kInSync = "INSYNC";

// The output list: every kind the printer makes, in the order of their
// numbers, so that the selection index is the kind.
const char* const PrintToList[10] = {"Printer",
                                    "File",
                                    "WMF Metafile[MS Word]",
                                    "MIF FrameMaker File",
                                    "CGM Metafile",
                                    "EPS Encapsulated Postscript File",
                                    "TIFF Image File",
                                    "PNG Image File",
                                    "JPEG Image File",
                                    "EMF Enhanced Metafile"};

// Context help of the controls and labels.
const std::pair<int, int> kHelpIds[] = {
    {10, 345},   {11, 410},   {12, 341},   {13, 411},   {14, 412},   {15, 414},   {16, 415},   {543, 417},
    {27, 418},   {25, 342},   {49, 343},   {50, 344},   {51, 346},   {30, 350},   {34, 352},   {35, 353},
    {39, 355},   {40, 356},   {41, 380},   {42, 358},   {43, 359},   {44, 360},   {45, 361},   {46, 362},
    {47, 381},   {1096, 364}, {1100, 365}, {1099, 347}, {1097, 348}, {1098, 349}, {1, 422},   {1093, 404},
    {2, 383},    {48, 423},   {53, 396},   {1333, 345}, {1332, 409}, {1344, 411}, {1345, 412}, {1343, 413},
    {1341, 416}, {1342, 417}, {26, 418},   {52, 346},   {1340, 347}, {1339, 419}, {31, 351},  {32, 352},
    {33, 353},   {36, 354},   {37, 355},   {38, 356},   {1338, 420}, {1334, 421}, {1335, 361}, {1336, 362},
    {1337, 381}};


// A control's text into a settings field of N bytes, cut to N - 1 bytes.
template <std::size_t N>
void CopyCut(char (&field)[N], const QString& text) {
  // The limit counts UTF-8 bytes, not characters, so accented letters use up more than one each.
  // For an 8-byte field n is at most 7, which keeps the terminator inside the array; an empty text
  // gives n = 0 and an empty field.
  const QByteArray bytes = text.toUtf8();
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), N - 1);
  std::memcpy(field, bytes.constData(), n);
  field[n] = '\0';
}

// Views and print settings are kept in the diagram file.
void MarkModified() {
  // Without an open document there is nothing to mark as changed.
  if (GetTimingDocument()) TimingDocSetDirtyFlag(true);
}

// Gives an empty path when the host supplies no function; DefaultFileName then proposes a bare
// extension such as ".eps".
std::string DiagramPath() { return gPrinterHost().DiagramPath ? gPrinterHost().DiagramPath() : std::string(); }

}  // namespace

// Registers the new widget under its id, which is how Control and the handlers find it later. The
// parent owns the widget and the map only points to it, so an id must be used once: a second use
// would replace the first entry.
template <class W>
W* TTimingPrintDialog::Make(int id, QWidget* parent) {
  W* w = new W(parent);
  w->setObjectName(ControlName(id));
  fControls[id] = w;
  return w;
}

// Creates the widgets without values. SetupWindow has to be called before the dialog is shown,
// since it fills the output list and the fields.
TTimingPrintDialog::TTimingPrintDialog(QWidget* parent, TTimingPrintSettings* settings, int resId)
    : QDialog(parent), fSettings(settings), fSaveBuffer(new char[8]) {
  std::strcpy(fSaveBuffer, kInSync);
  setObjectName(QString("IDD_%1").arg(resId));
  setWindowTitle("Print");
  BuildLayout();
}

// Only the buffer is freed here; the widgets in fControls are deleted by Qt through their parents.
TTimingPrintDialog::~TTimingPrintDialog() { delete[] fSaveBuffer; }

// Several methods use Control(543), Control(34) or Control(35) without a null check, so these ids
// must stay registered here whatever the layout becomes.
void TTimingPrintDialog::BuildLayout() {
  auto label = [&](int id, const char* text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    if (id) {
      l->setObjectName(ControlName(id));
      fControls[id] = l;
    }
    return l;
  };
  // Id 0, used for the "Print" group, leaves the box out of fControls, so Enable and SetText
  // cannot reach it.
  auto group = [&](int id, const char* title) {
    auto* g = new QGroupBox(title, this);
    if (id) {
      g->setObjectName(ControlName(id));
      fControls[id] = g;
    }
    return g;
  };
  auto radio = [&](int id, const char* text, QWidget* parent) {
    auto* r = Make<QRadioButton>(id, parent);
    r->setText(text);
    // The pairs are kept by the handlers, so that "neither" can be shown.
    r->setAutoExclusive(false);
    return r;
  };
  auto check = [&](int id, const char* text, QWidget* parent) {
    auto* c = Make<QCheckBox>(id, parent);
    c->setText(text);
    return c;
  };
  // Make passes only a parent to the constructor. The numeric fields also need their id and limit
  // there, so these two helpers register them by themselves.
  auto editF = [&](int id, int limit, QWidget* parent) {
    auto* e = new TEditF(parent, id, static_cast<unsigned short>(limit));
    e->setObjectName(ControlName(id));
    e->setMaxLength(limit);
    fControls[id] = e;
    return e;
  };
  auto editInt = [&](int id, int limit, QWidget* parent) {
    auto* e = new TEditInt(parent, id, static_cast<unsigned short>(limit));
    e->setObjectName(ControlName(id));
    e->setMaximumWidth(60);
    fControls[id] = e;
    return e;
  };
  auto edit = [&](int id, int limit, QWidget* parent) {
    auto* e = Make<QLineEdit>(id, parent);
    e->setMaxLength(limit);
    return e;
  };
  auto button = [&](int id, const char* text, QWidget* parent) {
    auto* b = Make<QPushButton>(id, parent);
    b->setText(text);
    // Push buttons in a QDialog take over the Enter key when focused unless this is off. With it
    // off, Enter goes to the Print button, which is made the default below.
    b->setAutoDefault(false);
    return b;
  };

  auto* top = new QGridLayout(this);

  // Printer and what is printed.
  auto* printerRow = new QHBoxLayout;
  printerRow->addWidget(label(1333, "Printer:", this));
  auto* description = Make<QLabel>(10, this);
  description->setMinimumWidth(260);
  printerRow->addWidget(description, 1);
  printerRow->addWidget(button(48, "Printer &Setup...", this));
  top->addLayout(printerRow, 0, 0, 1, 3);

  auto* what = group(0, "Print");
  auto* whatL = new QVBoxLayout(what);
  whatL->addWidget(radio(1096, "&Diagram", what));
  whatL->addWidget(radio(1100, "&Parameters", what));
  whatL->addStretch();
  top->addWidget(what, 1, 0);

  auto* range = group(1332, "Time Range");
  auto* rangeL = new QGridLayout(range);
  rangeL->addWidget(radio(11, "&Entire Time", range), 0, 0, 1, 2);
  rangeL->addWidget(radio(12, "&Interval", range), 1, 0, 1, 2);
  rangeL->addWidget(label(1344, "&From:", range), 2, 0);
  rangeL->addWidget(editF(13, 16, range), 2, 1);
  rangeL->addWidget(label(1345, "T&o:", range), 3, 0);
  rangeL->addWidget(editF(14, 16, range), 3, 1);
  top->addWidget(range, 1, 1);

  auto* signals_ = group(1343, "Signals");
  auto* sigL = new QVBoxLayout(signals_);
  sigL->addWidget(radio(15, "&All Signals", signals_));
  sigL->addWidget(radio(16, "Se&lected Signals", signals_));
  sigL->addStretch();
  top->addWidget(signals_, 1, 2);

  // Where the output goes.
  auto* output = group(1341, "Output");
  auto* outL = new QGridLayout(output);
  outL->addWidget(label(1342, "Print &to:", output), 0, 0);
  auto* kinds = Make<QComboBox>(543, output);
  outL->addWidget(kinds, 0, 1, 1, 3);
  outL->addWidget(label(26, "File &name:", output), 1, 0);
  outL->addWidget(edit(27, 255, output), 1, 1, 1, 3);
  outL->addWidget(check(25, "Add Pre&view to EPS", output), 2, 0, 1, 2);
  outL->addWidget(radio(49, "Interchange (EPSI)", output), 2, 2);
  outL->addWidget(radio(50, "TIFF", output), 2, 3);
  outL->addWidget(label(52, "Preview resolution (dpi):", output), 3, 0, 1, 2);
  outL->addWidget(editInt(51, 3, output), 3, 2);
  top->addWidget(output, 2, 0, 1, 2);

  auto* views = group(1340, "Image Views");
  auto* viewsL = new QGridLayout(views);
  auto* list = Make<QListWidget>(1099, views);
  list->setMinimumHeight(70);
  viewsL->addWidget(list, 0, 0, 1, 2);
  viewsL->addWidget(button(1097, "A&dd...", views), 1, 0);
  viewsL->addWidget(button(1098, "Dele&te", views), 1, 1);
  top->addWidget(views, 2, 2, 2, 1);

  auto* size = group(1339, "Size");
  auto* sizeL = new QGridLayout(size);
  sizeL->addWidget(check(30, "Use Margins", size), 0, 0, 1, 3);
  sizeL->addWidget(label(31, "Sizes in inches:", size), 1, 0, 1, 3);
  sizeL->addWidget(label(32, "Sides:", size), 2, 0);
  sizeL->addWidget(editF(34, 7, size), 2, 1);
  // Fields 34 and 55 stand side by side in one row. For a diagram, CheckToFile shows 34 as the
  // side margin, or 55 as the image width when the kind is MIF.
  sizeL->addWidget(editF(55, 7, size), 2, 2);
  sizeL->addWidget(label(33, "Top/Bot:", size), 3, 0);
  sizeL->addWidget(editF(35, 7, size), 3, 1);
  top->addWidget(size, 3, 0);

  auto* header = group(36, "Header and Footer");
  auto* headerL = new QGridLayout(header);
  headerL->addWidget(label(37, "&Header:", header), 0, 0);
  headerL->addWidget(edit(39, 63, header), 0, 1);
  headerL->addWidget(label(38, "&Footer:", header), 1, 0);
  headerL->addWidget(edit(40, 63, header), 1, 1);
  headerL->setRowStretch(2, 1);
  top->addWidget(header, 3, 1);

  auto* drawing = group(1338, "Drawing Options");
  auto* drawL = new QVBoxLayout(drawing);
  drawL->addWidget(check(41, "Print Time &Line", drawing));
  drawL->addWidget(check(42, "Print &Border Box", drawing));
  drawL->addWidget(check(43, "Print Signal &Names", drawing));
  drawL->addWidget(check(44, "Names on &Each Page", drawing));
  top->addWidget(drawing, 4, 0);

  auto* scaling = group(1334, "Scaling");
  auto* scaleL = new QGridLayout(scaling);
  scaleL->addWidget(label(1335, "Horizontal %:", scaling), 0, 0);
  scaleL->addWidget(editInt(45, 3, scaling), 0, 1);
  scaleL->addWidget(label(1336, "Vertical %:", scaling), 1, 0);
  scaleL->addWidget(editInt(46, 3, scaling), 1, 1);
  scaleL->addWidget(label(1337, "Pages to scale to:", scaling), 2, 0);
  scaleL->addWidget(editInt(47, 3, scaling), 2, 1);
  top->addWidget(scaling, 4, 1);

  // Labels name the field they stand before, for their mnemonics.
  for (auto [l, f] : {std::pair{1342, 543}, {26, 27}, {37, 39}, {38, 40}, {1344, 13}, {1345, 14}, {32, 34},
                      {33, 35}, {52, 51}, {1335, 45}, {1336, 46}, {1337, 47}})
    static_cast<QLabel*>(fControls[l])->setBuddy(fControls[f]);
  for (int id : {39, 40}) fControls[id]->setMinimumWidth(200);

  auto* buttons = new QVBoxLayout;
  auto* print = button(1, "&Print", this);
  print->setDefault(true);
  buttons->addWidget(print);
  buttons->addWidget(button(1093, "&Apply", this));
  buttons->addWidget(button(2, "Cancel", this));
  buttons->addWidget(button(53, "Help", this));
  buttons->addStretch();
  top->addLayout(buttons, 4, 2);

  // Connects to clicked, which setChecked does not emit. Check can therefore set buttons from code
  // without running the handlers, and code that wants a handler's effect has to call it.
  auto clicked = [&](int id, void (TTimingPrintDialog::*handler)()) {
    connect(static_cast<QAbstractButton*>(fControls[id]), &QAbstractButton::clicked, this,
            [this, handler] { (this->*handler)(); });
  };
  clicked(53, &TTimingPrintDialog::HandleHelpClicked);
  clicked(48, &TTimingPrintDialog::HandlePrinterSetupClicked);
  clicked(11, &TTimingPrintDialog::HandleEntireTimeClicked);
  clicked(12, &TTimingPrintDialog::HandleTimeClicked);
  // Radios of a pair exclude each other, as in a group of the dialog.
  auto pair = [&](int a, int b) {
    // These radios are not auto-exclusive, so clicking one that is already on would switch it off.
    // Setting a again keeps it on before b is cleared.
    connect(static_cast<QAbstractButton*>(fControls[a]), &QAbstractButton::clicked, this, [this, a, b] {
      Check(a, true);
      Check(b, false);
    });
  };
  // Only this direction is needed for the time range, as HandleEntireTimeClicked clears 12 itself.
  // The pairs 15/16 and 1096/1100 are likewise settled in their own handlers.
  pair(12, 11);
  pair(49, 50);
  pair(50, 49);
  clicked(15, &TTimingPrintDialog::HandleAllSignalsClicked);
  clicked(16, &TTimingPrintDialog::HandleCurrSelSigsClicked);
  clicked(30, &TTimingPrintDialog::HandleUseMarginsClicked);
  clicked(43, &TTimingPrintDialog::HandlePrintSigNamesClicked);
  clicked(1097, &TTimingPrintDialog::HandleImageViewAddClicked);
  clicked(1098, &TTimingPrintDialog::HandleImageViewDeleteClicked);
  clicked(1096, &TTimingPrintDialog::HandlePrintDiagramClicked);
  clicked(1100, &TTimingPrintDialog::HandlePrintParametersClicked);
  clicked(1, &TTimingPrintDialog::HandlePrintClicked);
  clicked(1093, &TTimingPrintDialog::HandleApplyClicked);
  // Cancel does not roll anything back: what FromDialog has already stored, through Apply for
  // example, stays in the settings.
  connect(static_cast<QPushButton*>(fControls[2]), &QPushButton::clicked, this, &QDialog::reject);
  // activated comes only from a choice by the user, not from setCurrentIndex. ShowImageView
  // therefore calls HandlePrintToChanged itself after setting the list.
  connect(kinds, QOverload<int>::of(&QComboBox::activated), this, [this] { HandlePrintToChanged(); });
  connect(list, &QListWidget::itemDoubleClicked, this, [this] { HandleImageViewDoubleClicked(); });
  // textChanged is also emitted when code sets the text. SetText raises fFilling around its change
  // so that HandleMarginsChanged can tell the two apart.
  for (int id : {34, 55, 35})
    connect(static_cast<QLineEdit*>(fControls[id]), &QLineEdit::textChanged, this, [this] { HandleMarginsChanged(); });
  // Line edits have no signal for gaining focus, so eventFilter watches the From and To fields for
  // it.
  for (int id : {13, 14}) fControls[id]->installEventFilter(this);
}

// Gives null for an id that was not registered. Enable, Check, Checked, Text and SetText tolerate
// that, while callers that use the result directly rely on BuildLayout.
QWidget* TTimingPrintDialog::Control(int id) const {
  auto it = fControls.find(id);
  return it == fControls.end() ? nullptr : it->second;
}

void TTimingPrintDialog::Enable(std::initializer_list<int> ids, bool on) {
  for (int id : ids)
    if (QWidget* w = Control(id)) w->setEnabled(on);
}
void TTimingPrintDialog::Check(int id, bool on) {
  if (auto* b = qobject_cast<QAbstractButton*>(Control(id))) b->setChecked(on);
}
bool TTimingPrintDialog::Checked(int id) const {
  auto* b = qobject_cast<QAbstractButton*>(Control(id));
  return b && b->isChecked();
}
// Reads line edits and labels only; a button, a group box or an unknown id gives an empty text.
QString TTimingPrintDialog::Text(int id) const {
  QWidget* w = Control(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  return {};
}
void TTimingPrintDialog::SetText(int id, const QString& text) {
  QWidget* w = Control(id);
  // Remembers what code last put into the file name field. FromDialog compares the field with it,
  // and a difference means that the user typed a name.
  if (id == 27) fNameShown = text;
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    // The old value is put back rather than false, so a SetText inside another filling step does
    // not end that step early.
    const bool was = fFilling;
    fFilling = true;
    e->setText(text);
    fFilling = was;
  }
  else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
  else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
}

// With the dialog opened by CreateTimingPrintDlg this is the same object as *fSettings. The
// methods still write PrintImage to both, because the two differ when the dialog is given settings
// other than those of the options.
TTimingPrintSettings& TTimingPrintDialog::PrinterSettings() const {
  TOptions* o = GetOptions();
  return o ? o->PrintSettings : *fSettings;
}

bool TTimingPrintDialog::DiagramChosen() const { return PrinterSettings().PrintImage == kPrintDiagram; }

// ---- opening --------------------------------------------------------------

void TTimingPrintDialog::SetupWindow() {
  // The id is stored on the widget as a property; event() looks for it from the widget under the
  // mouse upwards.
  for (const auto& [id, help] : kHelpIds)
    if (QWidget* w = Control(id)) w->setProperty("helpId", help);
  // Comes before ToDialog because it may change the stored file name, which ToDialog then shows.
  SetControls();
  // Has to be set before CheckToFile, which reads it to choose between the MIF wording and the
  // margin wording.
  fCurrentKind = fSettings->PrintTo;
  auto* kinds = static_cast<QComboBox*>(Control(543));
  kinds->clear();
  for (const char* text : PrintToList) kinds->addItem(text);
  // A stored kind outside 0 to 9 leaves the list without a selection. RunKindHandler then does
  // nothing and CanClose asks the user to choose.
  kinds->setCurrentIndex(fCurrentKind >= 0 && fCurrentKind < 10 ? fCurrentKind : -1);
  ToDialog();
  CheckToFile(fCurrentKind != kPrintToPrinter);
  PreviewControlState(fCurrentKind == kPrintToEps);
  // The kind's handler overwrites the file name field with a proposed name, or empties it for the
  // printer. That is why a stored name of the user's own is put back after this call and not
  // before.
  RunKindHandler(fCurrentKind);
  // The file of the last print is offered again.
  if (!IsProposedName(fSettings->PrintFileName) && fCurrentKind != kPrintToPrinter)
    SetText(27, kv::ToQt(fSettings->PrintFileName));
  CheckUseMargins(fSettings->UseMargins != 0);
  // SetControls has enabled 44 along with the other diagram options; names on each page can be
  // chosen only while names are printed at all. For the parameters 44 stays disabled.
  if (fSettings->PrintImage == kPrintDiagram) Enable({44}, Checked(43));
  FillImageViews();
}

// Reads *fSettings alone, which lets ShowImageView display a view by swapping other values in for
// one call. No click handlers run, and the margin handler is held off by fFilling.
void TTimingPrintDialog::ToDialog() {
  const TTimingPrintSettings& s = *fSettings;
  Check(1096, s.PrintImage == kPrintDiagram);
  Check(1100, s.PrintImage != kPrintDiagram);
  SetText(10, kv::ToQt(s.PrinterDescription));
  auto* kinds = static_cast<QComboBox*>(Control(543));
  kinds->setCurrentIndex(s.PrintTo >= 0 && s.PrintTo < kinds->count() ? s.PrintTo : -1);
  SetText(27, kv::ToQt(s.PrintFileName));
  Check(25, s.AddPreviewToEPS);
  Check(49, s.PreviewInterchange);
  Check(50, s.PreviewTIFF5);
  SetText(51, kv::ToQt(s.PreviewRes));
  Check(11, s.EntireTime);
  Check(12, s.PrintTimeSpecified);
  SetText(13, kv::ToQt(s.FromTime));
  SetText(14, kv::ToQt(s.ToTime));
  // A value other than 0 or 1 leaves both radios as they were. FromDialog likewise leaves
  // SignalRange alone when neither is on.
  if (s.SignalRange == 0) {
    Check(15, true);
    Check(16, false);
  } else if (s.SignalRange == 1) {
    Check(15, false);
    Check(16, true);
  }
  Check(30, s.UseMargins);
  SetText(55, kv::ToQt(s.MifImageWidth));
  SetText(34, kv::ToQt(s.MarginLR));
  SetText(35, kv::ToQt(s.MarginTB));
  SetText(39, kv::ToQt(s.Header));
  SetText(40, kv::ToQt(s.Footer));
  Check(41, s.PrintTimeLine);
  Check(42, s.PrintBorderBox);
  Check(43, s.PrintSigNames);
  Check(44, s.PrintSigNamesOnEachPage);
  SetText(45, kv::ToQt(s.ScaleHorz));
  SetText(46, kv::ToQt(s.ScaleVert));
  SetText(47, kv::ToQt(s.ScaleHPage));
}

void TTimingPrintDialog::FromDialog() {
  TTimingPrintSettings& s = *fSettings;
  // The copy is compared at the end, so storing unchanged values does not mark the diagram as
  // modified.
  const TTimingPrintSettings before = s;
  const TPrintImage image = Checked(1096) ? kPrintDiagram : kPrintParameters;
  s.PrintImage = image;
  PrinterSettings().PrintImage = image;
  // The description is only shown; it is kept as the printer gave it when
  // the field shows what the settings hold.
  if (Text(10) != kv::ToQt(s.PrinterDescription)) {
    char description[68];
    CopyCut(description, Text(10));
    TTimingPrintSettings::SetField(s.PrinterDescription, description);
  }
  // Without a selection this stores -1, which CanClose refuses afterwards.
  s.PrintTo = static_cast<QComboBox*>(Control(543))->currentIndex();
  // Has to come before the test of the name's source, which reads the stored field. A typed name
  // counts as the user's even if it equals a proposed one, since the comparison with fNameShown is
  // made first; when neither test holds, PrintFileNameBy keeps its value.
  CopyCut(s.PrintFileName, Text(27));
  // A name the dialog proposed is the program's; one that came with the
  // settings or the diagram keeps where it came from.
  if (Text(27) != fNameShown) s.PrintFileNameBy = TTimingPrintSettings::kNameByUser;
  else if (IsProposedName(s.PrintFileName)) s.PrintFileNameBy = TTimingPrintSettings::kNameByProgram;
  s.AddPreviewToEPS = Checked(25);
  s.PreviewInterchange = Checked(49);
  s.PreviewTIFF5 = Checked(50);
  CopyCut(s.PreviewRes, Text(51));
  s.EntireTime = Checked(11);
  s.PrintTimeSpecified = Checked(12);
  CopyCut(s.FromTime, Text(13));
  CopyCut(s.ToTime, Text(14));
  if (Checked(15)) s.SignalRange = 0;
  else if (Checked(16)) s.SignalRange = 1;
  s.UseMargins = Checked(30);
  CopyCut(s.MifImageWidth, Text(55));
  CopyCut(s.MarginLR, Text(34));
  // "Auto" only stands in for the top/bottom margin of the picture kinds.
  if (std::strcmp(fSaveBuffer, kInSync) == 0) CopyCut(s.MarginTB, Text(35));
  else CopyCut(s.MarginTB, kv::ToQt(fSaveBuffer));
  CopyCut(s.Header, Text(39));
  CopyCut(s.Footer, Text(40));
  s.PrintTimeLine = Checked(41);
  s.PrintBorderBox = Checked(42);
  s.PrintSigNames = Checked(43);
  s.PrintSigNamesOnEachPage = Checked(44);
  CopyCut(s.ScaleHorz, Text(45));
  CopyCut(s.ScaleVert, Text(46));
  CopyCut(s.ScaleHPage, Text(47));
  if (s != before) MarkModified();
}

void TTimingPrintDialog::SetControls() {
  // A name of the user's own (typed, or kept from the last print) stays;
  // only a name the dialog proposed follows the diagram, kind and choice.
  const std::string kept = PrinterSettings().PrintFileName;
  // The name and its source are copied first because SetFileName below is handed the settings
  // field itself. Both are written back unless the name was a proposed one, which may follow the
  // diagram.
  const auto keptBy = PrinterSettings().PrintFileNameBy;
  if (Printer) Printer->SetFileName(PrinterSettings().PrintFileName);
  if (!IsProposedName(kept)) {
    TTimingPrintSettings::SetField(PrinterSettings().PrintFileName, kept.c_str());
    PrinterSettings().PrintFileNameBy = keptBy;
  }
  if (DiagramChosen()) {
    // Enables 44 whatever box 43 shows; SetupWindow and ShowImageView apply the test of 43
    // afterwards.
    Enable({11, 12, 13, 14, 15, 16, 30, 34, 55, 35, 39, 40, 41, 42, 43, 44, 45, 46, 47}, true);
  } else {
    // The margin, header and footer fields are not in this list and keep the state they had, since
    // the parameters can use them too.
    Enable({11, 12, 13, 14, 15, 16, 41, 42, 43, 44, 45, 46, 47}, false);
  }
}

// ---- output kinds ---------------------------------------------------------

std::string TTimingPrintDialog::DefaultFileName(const char* extension, bool parameters) {
  // For "/a.b/clock" the last dot (2) lies before the last slash (4), so nothing is cut and ".eps"
  // gives "/a.b/clock.eps". For "/d/clock.x" with parameters the result is "/d/clockp.eps". An
  // empty path gives ".eps" or "p.eps".
  std::string path = DiagramPath();
  // Only a dot of the file's own name starts its extension.
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  // The table's pictures get names of their own, as the printer makes them,
  // so that they do not replace the diagram's.
  if (parameters) path += "p";
  return path + extension;
}

bool TTimingPrintDialog::IsProposedName(const std::string& name) {
  // A name with nothing before its extension ("p.prn", ".eps") is what an
  // unnamed diagram proposes.
  const std::size_t slash = name.find_last_of('/');
  // Only the part after the last slash is tested for an unnamed diagram's proposal. "p.prn" and a
  // bare "p" match, because a missing dot makes compare take the whole name. "pulse.prn" does not
  // match and goes on to the loop.
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  if (base.empty() || dot == 0 || base.compare(0, dot, "p") == 0) return true;
  // Every file kind is tried, with and without the "p", so a name proposed before a change of kind
  // or of choice is still recognised. The printer is left out because it proposes no name. The
  // names are built from the present diagram path, so one proposed for a different path counts as
  // the user's.
  for (int kind = kPrintToFile; kind <= kPrintToEmf; ++kind)
    for (bool parameters : {false, true})
      if (name == DefaultFileName(PrintToExtension(kind), parameters)) return true;
  return false;
}

void TTimingPrintDialog::SetDefaultName(const char* extension) {
  // Goes through SetText so that fNameShown is updated and FromDialog does not take the proposal
  // for a typed name.
  SetText(27, kv::ToQt(DefaultFileName(extension, !DiagramChosen()).c_str()));
}

// An index of -1 or an unknown kind changes no control.
void TTimingPrintDialog::RunKindHandler(int kind) {
  switch (kind) {
    case kPrintToPrinter: HandlePrintPrinterClicked(); break;
    case kPrintToFile: HandlePrintFileClicked(); break;
    case kPrintToWmf: HandlePrintWMFClicked(); break;
    case kPrintToMif: HandlePrintMIFClicked(); break;
    case kPrintToCgm: HandlePrintCGMClicked(); break;
    case kPrintToEps: HandlePrintEPSClicked(); break;
    case kPrintToTiff: HandlePrintTIFFClicked(); break;
    case kPrintToPng: HandlePrintPNGClicked(); break;
    case kPrintToJpeg: HandlePrintJPGClicked(); break;
    case kPrintToEmf: HandlePrintEMFClicked(); break;
    default: break;
  }
}

void TTimingPrintDialog::HandlePrintToChanged() {
  // Stored before the handler runs, because CheckToFile reads fCurrentKind and not the list.
  fCurrentKind = static_cast<QComboBox*>(Control(543))->currentIndex();
  RunKindHandler(fCurrentKind);
}

void TTimingPrintDialog::HandlePrintPrinterClicked() {
  CheckToFile(static_cast<QComboBox*>(Control(543))->currentIndex() != 0);
  PreviewControlState(false);
  // The margin fields are adjusted only for a diagram; for the parameters they keep their
  // contents.
  if (DiagramChosen()) HandleUseMarginsClicked();
  // The printer kind shows no file name. The emptied text is also what fNameShown then holds, so
  // FromDialog does not record it as typed.
  SetText(27, QString());
}

void TTimingPrintDialog::HandlePrintFileClicked() {
  CheckToFile(static_cast<QComboBox*>(Control(543))->currentIndex() == 1);
  PreviewControlState(false);
  if (DiagramChosen()) HandleUseMarginsClicked();
  SetDefaultName(".prn");
}

void TTimingPrintDialog::HandlePrintEPSClicked() {
  CheckToFile(true);
  PreviewControlState(true);
  HandleUseMarginsClicked();
  SetDefaultName(".eps");
}

void TTimingPrintDialog::HandlePrintMIFClicked() {
  CheckToFile(true);
  PreviewControlState(false);
  if (DiagramChosen()) HandleUseMarginsClicked();
  SetDefaultName(".mif");
}

void TTimingPrintDialog::HandlePrintWMFClicked() {
  CheckToFile(true);
  PreviewControlState(false);
  if (DiagramChosen()) CheckUseMargins(Checked(30));
  SetDefaultName(".wmf");
}

void TTimingPrintDialog::HandlePrintCGMClicked() {
  CheckToFile(true);
  PreviewControlState(false);
  if (DiagramChosen()) CheckUseMargins(Checked(30));
  SetDefaultName(".cgm");
}

void TTimingPrintDialog::HandlePrintTIFFClicked() {
  // The WMF handler sets the controls for a picture kind but also proposes a ".wmf" name. The name
  // with the right extension has to be set after it; the PNG, EMF and JPEG handlers work the same
  // way.
  HandlePrintWMFClicked();
  SetDefaultName(".tif");
}
void TTimingPrintDialog::HandlePrintPNGClicked() {
  HandlePrintWMFClicked();
  SetDefaultName(".png");
}
void TTimingPrintDialog::HandlePrintEMFClicked() {
  HandlePrintWMFClicked();
  SetDefaultName(".emf");
}
void TTimingPrintDialog::HandlePrintJPGClicked() {
  HandlePrintWMFClicked();
  SetDefaultName(".jpg");
}

void TTimingPrintDialog::CheckToFile(bool toFile) {
  Enable({26, 27}, toFile);
  // The wording and the swap of 34 and 55 below concern diagrams only, so for the parameters just
  // the file name field and its label are switched.
  if (!DiagramChosen()) return;
  const bool mif = fCurrentKind == kPrintToMif;
  SetText(30, mif ? "Specify Image Size" : "Use Margins");
  SetText(31, mif ? "Image size in inches:" : "Sizes in inches:");
  SetText(32, mif ? "Width:" : "Sides:");
  Control(34)->setVisible(!mif);
  Control(55)->setVisible(mif);
  SetText(33, mif ? "Height:" : "Top/Bot:");
}

// Swaps the top/bottom margin in and out of field 35. With "0.5" in the field, choosing PNG saves
// "0.5" in fSaveBuffer and shows "Auto"; returning to the printer writes "0.5" back and sets the
// marker again. FromDialog reads the buffer in the meantime, so "Auto" is not stored as the
// margin.
void TTimingPrintDialog::CheckUseMargins(bool on) {
  const int k = static_cast<QComboBox*>(Control(543))->currentIndex();
  Enable({32, 31, 34}, on);
  if (k == kPrintToPrinter || k == kPrintToFile) {
    if (std::strcmp(fSaveBuffer, kInSync) != 0) {
      SetText(35, kv::ToQt(fSaveBuffer));
      std::strcpy(fSaveBuffer, kInSync);
    }
    Enable({33, 35}, on);
    Control(35)->update();
    Enable({36, 37, 38, 39, 40}, on);
  } else {
    // Saves only while the marker is there. A second picture kind in a row would otherwise save
    // the "Auto" on display and lose the real margin.
    if (std::strcmp(fSaveBuffer, kInSync) == 0) {
      // Seven bytes at most, which leaves room for the terminator in the 8-byte buffer.
      const QByteArray saved = Text(35).toUtf8().left(7);
      std::memcpy(fSaveBuffer, saved.constData(), static_cast<std::size_t>(saved.size()));
      fSaveBuffer[saved.size()] = '\0';
    }
    SetText(35, "Auto");
    Enable({33, 35}, false);
    Control(35)->update();
    Enable({36, 37, 38, 39, 40}, false);
  }
}

void TTimingPrintDialog::HandleUseMarginsClicked() { CheckUseMargins(Checked(30)); }

void TTimingPrintDialog::HandleMarginsChanged() {
  // Stops here when SetText made the change. Without this, filling the dialog would switch Use
  // Margins on, and the "Auto" written by CheckUseMargins would call that method again.
  if (fFilling) return;
  // Typing in a margin field means that the user wants margins, so the box is ticked for them.
  Check(30, true);
  CheckUseMargins(true);
}

void TTimingPrintDialog::PreviewControlState(bool on) {
  // Switching off clears the preview box itself, while 49 and 50 keep their marks and show them
  // again when EPS is chosen next.
  if (!on) Check(25, false);
  Enable({25, 49, 50, 52, 51}, on);
}

// ---- time range and signals ----------------------------------------------

double TTimingPrintDialog::CalcLastTime() {
  // Gives 0 without rows and also when neither signal radio is on.
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return 0.0;
  IRowsHost& host = GetRowsHost();
  if (Checked(16)) {
    // OnlySelected is shared with the rest of the program, so it is changed for this one
    // calculation and put back before returning.
    const bool saved = host.OnlySelected;
    host.OnlySelected = true;
    const double t = rows->ComputeLastEventTimeIncludingParms(true);
    host.OnlySelected = saved;
    return t;
  }
  if (Checked(15)) return rows->ComputeLastEventTimeIncludingParms(true);
  return 0.0;
}

void TTimingPrintDialog::HandleEntireTimeClicked() {
  // The range becomes 0 to the last time of the signals now chosen, replacing any interval that
  // was typed.
  Check(11, true);
  Check(12, false);
  SetText(13, "0");
  TMyString t;
  TFixTime(CalcLastTime()).StrValue(t);
  SetText(14, kv::ToQt(t));
}

void TTimingPrintDialog::HandleFromTimeSetFocus() {
  // Entering the From or To field chooses the interval; the times already shown stay as the
  // starting point for editing.
  Check(11, false);
  Check(12, true);
}
void TTimingPrintDialog::HandleToTimeSetFocus() { HandleFromTimeSetFocus(); }

void TTimingPrintDialog::SetLastTime() {
  // With an interval chosen the To time belongs to the user, so a change of signals must not
  // overwrite it.
  if (!Checked(11)) return;
  TMyString t;
  TFixTime(CalcLastTime()).StrValue(t);
  SetText(14, kv::ToQt(t));
}

void TTimingPrintDialog::HandleAllSignalsClicked() {
  // The radios have to be set before SetLastTime, because CalcLastTime reads them to decide which
  // rows count.
  Check(15, true);
  Check(16, false);
  SetLastTime();
}
void TTimingPrintDialog::HandleCurrSelSigsClicked() {
  Check(15, false);
  Check(16, true);
  SetLastTime();
}

// Box 44 keeps its mark while disabled, and FromDialog still stores it.
void TTimingPrintDialog::HandlePrintSigNamesClicked() { Enable({44}, Checked(43)); }

// ---- diagram or table -----------------------------------------------------

void TTimingPrintDialog::HandlePrintDiagramClicked() {
  // Read before FromDialog, which already overwrites PrintImage with the new choice.
  const TPrintImage was = PrinterSettings().PrintImage;
  // Kept aside because ToDialog refills the field from the settings. A name of the user's own is
  // put back at the end; a proposed one may change with the choice.
  const QString typed = Text(27);
  Check(1096, true);
  Check(1100, false);
  // Stores the other edits first, since ToDialog below reloads every field from the settings and
  // would drop them.
  FromDialog();
  PrinterSettings().PrintImage = kPrintDiagram;
  fSettings->PrintImage = kPrintDiagram;
  Check(1100, false);
  // Needs PrintImage to be set already, as DiagramChosen decides which controls are enabled.
  SetControls();
  ToDialog();
  if (!IsProposedName(typed.toStdString())) SetText(27, typed);
  if (was == kPrintParameters) MarkModified();
}

void TTimingPrintDialog::HandlePrintParametersClicked() {
  // Follows the same order as HandlePrintDiagramClicked: remember the old choice and the name,
  // store the edits, set the choice, then refill the controls.
  const TPrintImage was = PrinterSettings().PrintImage;
  const QString typed = Text(27);
  Check(1100, true);
  Check(1096, false);
  FromDialog();
  PrinterSettings().PrintImage = kPrintParameters;
  fSettings->PrintImage = kPrintParameters;
  SetControls();
  ToDialog();
  if (!IsProposedName(typed.toStdString())) SetText(27, typed);
  if (was == kPrintDiagram) MarkModified();
}

// ---- buttons --------------------------------------------------------------

void TTimingPrintDialog::HandlePrintClicked() { accept(); }

// Stores the settings without the tests of CanClose and leaves the dialog open.
void TTimingPrintDialog::HandleApplyClicked() { FromDialog(); }

void TTimingPrintDialog::HandlePrinterSetupClicked() {
  // Keeps the user from working in this dialog while the setup dialog is up. Enabling it again
  // leaves controls that Enable switched off as they were, because Qt keeps an explicit disable.
  setEnabled(false);
  if (Printer) Printer->CreateSetupDlg(parentWidget());
  setEnabled(true);
  // The printer line shows the printer now chosen.
  SetText(10, kv::ToQt(PrinterSettings().PrinterDescription));
}

void TTimingPrintDialog::HandleHelpClicked() {
  if (HelpHook) HelpHook(277, false);
}

bool TTimingPrintDialog::event(QEvent* e) {
  if (e->type() == QEvent::WhatsThis || e->type() == QEvent::QueryWhatsThis) {
    auto* help = static_cast<QHelpEvent*>(e);
    // The innermost widget may have no help id of its own, so the search climbs through its
    // parents; a click on empty space in a group can find the group's help.
    QWidget* w = childAt(help->pos());
    while (w && !w->property("helpId").isValid()) w = w->parentWidget();
    if (e->type() == QEvent::WhatsThis && w && HelpHook) HelpHook(w->property("helpId").toInt(), true);
    // Both requests count as handled even where no help id is found.
    return true;
  }
  return QDialog::event(e);
}

bool TTimingPrintDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == Control(13)) HandleFromTimeSetFocus();
    else if (watched == Control(14)) HandleToTimeSetFocus();
  }
  // The event is only watched, not consumed, so the field still receives its focus.
  return QDialog::eventFilter(watched, event);
}

bool TTimingPrintDialog::GoingToFile() {
  // Index 0 is the printer and -1 means no selection; neither counts as a file.
  const int k = static_cast<QComboBox*>(Control(543))->currentIndex();
  return k >= 1 && k <= kPrintToEmf;
}

bool TTimingPrintDialog::CanClose() {
  const int k = static_cast<QComboBox*>(Control(543))->currentIndex();
  if (k < 0) {
    // A stored kind that the list does not hold prints nowhere.
    kv::MessageBox("Choose where to print in the list.", "Warning", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    Control(543)->setFocus();
    return false;
  }
  if (GoingToFile()) {
    const QString name = Text(27).left(254);
    if (k != kPrintToWmf && name.trimmed().isEmpty()) {
      kv::MessageBox("Cannot print to an existing file.\nEnter a new filename.", "Warning",
                     kv::MB_OK | kv::MB_ICONEXCLAMATION);
      Control(27)->setFocus();
      return false;
    }
  }
  // Runs last, once a kind and a name are there; a true result keeps the dialog open.
  return !IfNotPostscriptDisallowEPS();
}

void TTimingPrintDialog::accept() {
  // Stores before checking, so the settings hold the new values even when CanClose keeps the
  // dialog open.
  FromDialog();
  if (!CanClose()) return;
  QDialog::accept();
}

// ---- image views ----------------------------------------------------------

void TTimingPrintDialog::FillImageViews() {
  // Null entries are skipped, and without a view list the box stays empty. The shown name is the
  // only link back to a view: the handlers look it up with FindImageView.
  auto* list = static_cast<QListWidget*>(Control(1099));
  list->clear();
  if (DList<TImageView*>* views = GetImageViews())
    for (DListIterator<TImageView*> it(views); it.NotAtTail(); it.PreInc())
      if (it.Current()) list->addItem(kv::ToQt(it.Current()->name));
}

void TTimingPrintDialog::ShowImageView(TImageView* view) {
  if (!view) return;
  const TTimingPrintSettings copy = view->PrintSettings;
  // Set first, because SetControls and the kind handlers ask DiagramChosen, which reads it.
  PrinterSettings().PrintImage = copy.PrintImage;
  Check(1096, copy.PrintImage == kPrintDiagram);
  Check(1100, copy.PrintImage != kPrintDiagram);
  SetControls();
  auto* kinds = static_cast<QComboBox*>(Control(543));
  kinds->setCurrentIndex(copy.PrintTo >= 0 && copy.PrintTo < kinds->count() ? copy.PrintTo : -1);
  HandlePrintToChanged();
  // The view's values, as ToDialog maps them (the description and the list
  // stay as they are).
  const TTimingPrintSettings mine = *fSettings;
  *fSettings = copy;
  // The printer's description belongs to the present printer, not to the view, so it is carried
  // over into the borrowed values.
  TTimingPrintSettings::SetField(fSettings->PrinterDescription, mine.PrinterDescription);
  const int kind = kinds->currentIndex();
  // The view's values sit in *fSettings only for this call and are replaced by mine right after.
  // The view thus appears in the controls but is stored by a later FromDialog; PrintImage, written
  // above, is already changed.
  ToDialog();
  kinds->setCurrentIndex(kind);
  SetText(10, kv::ToQt(mine.PrinterDescription));
  *fSettings = mine;
  Enable({44}, Checked(43));
  CheckUseMargins(copy.UseMargins != 0);
  IOptionsHost& host = GetOptionsHost();
  // A view without a positive scale leaves the present zoom as it is.
  if (view->TimePerPixel > 0) host.SetTimePerPixel(view->TimePerPixel);
  // These flags go straight into the options and take effect at once, without waiting for Print or
  // Apply; Cancel does not take them back.
  if (TOptions* o = GetOptions()) {
    o->ShowDelays = view->Show[TImageView::kShowDelays];
    o->ShowSetups = view->Show[TImageView::kShowSetups];
    o->ShowHolds = view->Show[TImageView::kShowHolds];
    o->ShowSamples = view->Show[TImageView::kShowSamples];
    o->ShowText = view->Show[TImageView::kShowText];
    o->ShowHiddenAttachments = view->Show[TImageView::kShowHiddenAttachments];
    o->ShowCriticalPaths = view->Show[TImageView::kShowCriticalPaths];
    o->ShowGridLines = view->Show[TImageView::kShowGridLines];
    o->ShowUncertainty = view->Show[TImageView::kShowUncertainty];
  }
  if (gPrinterHost().SetScrollPositions)
    gPrinterHost().SetScrollPositions(view->ScrollPos[0], view->ScrollPos[1], view->ScrollPos[2]);
  for (int i = 0; i < 5; ++i) Col[i].rightEdge = view->ColEdges[i];
  // Makes the choice of selected signals available for a view that has some, even where
  // SetControls disabled it.
  if (!view->SelectedSignals.empty()) Enable({16}, true);
  HighlightSelectedSignals(view);
  // Redrawn only after zoom, flags, scroll positions, columns and selection are all set, so the
  // diagram shows the complete view.
  if (gPrinterHost().RedrawDiagram) gPrinterHost().RedrawDiagram();
  else host.RedrawDgm();
  CheckToFile(copy.PrintTo != kPrintToPrinter);
  PreviewControlState(copy.PrintTo == kPrintToEps);
  RunKindHandler(copy.PrintTo);
}

void TTimingPrintDialog::HandleImageViewDoubleClicked() {
  auto* list = static_cast<QListWidget*>(Control(1099));
  if (QListWidgetItem* item = list->currentItem())
    ShowImageView(FindImageView(item->text().toUtf8().constData()));
}

void TTimingPrintDialog::HandleImageViewAddClicked() {
  // Runs before the name is asked for, so the settings are stored even if the name box is
  // cancelled.
  FromDialog();
  auto* list = static_cast<QListWidget*>(Control(1099));
  QString proposed;
  TImageView* selected = nullptr;
  // A list can have a current item that is not selected; only a selected one lends its name.
  if (QListWidgetItem* item = list->currentItem(); item && item->isSelected())
    selected = FindImageView(item->text().toUtf8().constData());
  if (selected) {
    proposed = kv::ToQt(selected->name);
  } else {
    TImageView probe;  // only for the automatic name it proposes
    proposed = kv::ToQt(probe.name);
  }
  QInputDialog ask(this);
  ask.setObjectName("IDD_VIEWNAME");
  ask.setWindowTitle("Name of New View");
  ask.setLabelText("View Name: ");
  ask.setTextValue(proposed);
  if (auto* field = ask.findChild<QLineEdit*>()) field->setMaxLength(299);
  if (kv::ExecDialog(ask) != QDialog::Accepted) {
    if (gPrinterHost().RefreshViewBox) gPrinterHost().RefreshViewBox();
    return;
  }
  const QByteArray answer = ask.textValue().trimmed().toUtf8();
  TImageView* view = selected;
  if (answer.isEmpty()) {
    Enable({1097}, false);
  } else {
    Enable({1097}, true);
    // A temporary view, made only to call the name check; it does not enter the list.
    TImageView check("");
    if (check.IsBadName(answer.constData()) != 0) {
      // Such a name could not be read back from the diagram file.
      kv::MessageBox("A view name must not hold a comma or a tab, nor begin with an apostrophe.", "Warning",
                     kv::MB_OK | kv::MB_ICONEXCLAMATION);
      return;
    }
    // A known name updates that view in place. Editing the name proposed from a selected view into
    // a new one adds another view and leaves the selected one as it was, so this is not a rename.
    if (TImageView* same = FindImageView(answer.constData())) {
      same->SetValues();
      view = same;
    } else if (DList<TImageView*>* views = GetImageViews()) {
      view = new TImageView;
      view->SetName(answer.constData());
      views->addAtTail(view);
      list->addItem(kv::ToQt(answer.constData()));
    }
    // A view is kept in the diagram file: the diagram has changed.
    MarkModified();
  }
  if (view && !answer.isEmpty()) {
    // Cleared first so that updating a view replaces its signals instead of adding to them.
    // Positions index all rows in list order, and those outside are skipped: with 5 rows,
    // positions 0 and 7 store row 0 only.
    view->SelectedSignals.clear();
    const std::vector<int> positions = GetOptionsHost().GetSelectedSignalPositions();
    if (TSigObjList* rows = gActiveDiagram().scrSignals) {
      std::vector<TSignalObj*> all;
      for (TSigObjIterator it(rows); it.NotAtTail(); it.PreInc()) all.push_back(it.Current());
      for (int p : positions)
        if (p >= 0 && p < static_cast<int>(all.size())) view->SelectedSignals.push_back(all[static_cast<std::size_t>(p)]);
    }
  }
  if (gPrinterHost().RefreshViewBox) gPrinterHost().RefreshViewBox();
}

void TTimingPrintDialog::HandleImageViewDeleteClicked() {
  auto* list = static_cast<QListWidget*>(Control(1099));
  QListWidgetItem* item = list->currentItem();
  if (item && item->isSelected()) {
    const int row = list->row(item);
    DList<TImageView*>* views = GetImageViews();
    if (TImageView* v = FindImageView(item->text().toUtf8().constData()); v && views) {
      // Taken off the list before it is freed, so that the list does not keep a pointer to a
      // deleted view.
      views->detach(v, 0);
      delete v;
      MarkModified();
    }
    // takeItem hands the item over to the caller, who has to delete it. The row goes even when no
    // view of that name was found.
    delete list->takeItem(row);
  }
  if (gPrinterHost().RefreshViewBox) gPrinterHost().RefreshViewBox();
}

// Returns 1 only when the dialog was accepted, and 0 on Cancel or without options. The dialog
// edits the options' own print settings, so a caller finds the chosen values there.
int CreateTimingPrintDlg(QWidget* parent) {
  TOptions* o = GetOptions();
  if (!o) return 0;
  TTimingPrintDialog dialog(parent, &o->PrintSettings, 507);
  dialog.SetupWindow();
  return kv::ExecDialog(dialog) == QDialog::Accepted ? 1 : 0;
}
