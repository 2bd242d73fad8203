/*
 * Edits one row, or a selection merged into one set of controls, in a window that stays open
 * beside the diagram. SetupForSignal loads it: ToDialog fills the controls, and
 * ShowControlsBasedOnSignalType enables what the kinds of row allow. FromDialog writes back, and
 * many handlers call it, so changes reach the rows before OK; fAppliedSinceStep then remembers
 * that an undo step is due. SelectionShown decides whether Selection or Current supplies the rows
 * that EditedRows hands out. The dialog observes the row list and closes or reloads when its rows
 * are affected.
 */
#include "dialogs/signal/signaldlg.h"

#include <algorithm>

#include "dialogs/misc/gridlinesdlg.h"
#include "dialogs/misc/samplehdldlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "app/controls/editnum.h"
#include "app/controls/histctl.h"
#include "core/active.h"
#include "core/prop.h"
#include "dialogs/misc/dialoghost.h"
#include "dialogs/misc/terrichedit.h"
#include "dialogs/signal/analogdlg.h"
#include "dialogs/signal/regoptsdlg.h"
#include "dialogs/signal/sigcombo.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/vernames.h"
#include "io/hdl/regparms.h"
#include "model/parameters/smartevent.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "model/signals/radix.h"
#include "model/signals/rowshost.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "options/histlist.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtplatform.h"
#include "project/simproject.h"
#include "simulator/backend.h"
#include "simulator/verilogsim.h"
#include "view/editedges.h"
#include "view/differences.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/namewnd.h"

// The one instance: InitEditSignalDlg makes it, RemoveEditSignalDlg deletes it, and the destructor
// sets the pointer back to null so that later calls can test for it.
TEditSignalDialog* gSignalDlg = nullptr;

namespace {
// The row that CurrentSignalObj reports, set before scripts run. It is not owned, and OK, Cancel
// and Detach set it to null so that it does not outlast the editing.
TSignalObj* gCurrentSignalObj = nullptr;

// Serves both as the text shown for rows that differ and as the mark by which FromDialog and
// ChangeRadix know to leave the rows' values alone.
constexpr const char* kVaries = "Varies";
constexpr unsigned kFieldLimit = 399;

// The limit counts UTF-8 bytes, not characters.
std::string Utf8(const QString& text, size_t limit) {
  const QByteArray bytes = text.toUtf8();
  std::string s(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (s.size() > limit) s.resize(limit);
  return s;
}

// Tests the characters from "from" up to but not including "to". An empty range passes, since it
// holds no character that could fail.
bool IsDigitRun(const std::string& s, size_t from, size_t to) {
  // A single "-" may close the run: the bit range "7-" reads as 7.
  if (to > from && s[to - 1] == '-') --to;
  for (size_t i = from; i < to; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// The suffix in a row's name that the Active low box stands for; ToDialog reads the box from it
// and CmActiveLowChecked adds or strips it.
bool EndsWithBar(const std::string& s) { return s.size() >= 4 && s.compare(s.size() - 4, 4, "$BAR") == 0; }

// The property values that stand on their own; the others fall back to the
// diagram's "Default" + key.
bool IsOwnOnlyKey(const char* key) {
  static const char* const keys[] = {"TemporalEquation", "StateEquation", "BooleanEquation", "VhdlType",
                                     "VerilogType", "RiseTime", "FallTime", "HighSwitch", "LowSwitch",
                                     "HighVoltageThreshold", "LowVoltageThreshold", "NegTolerance",
                                     "PosTolerance", "DrawAnalog"};
  for (const char* k : keys)
    if (std::strcmp(k, key) == 0) return true;
  return false;
}

// For an own-only key the result is the row's property or else fallback. For another key fallback
// plays no part, because GetValueOrDefault supplies the default.
std::string RowValue(const TSignalObj* row, const char* key, const char* fallback) {
  if (IsOwnOnlyKey(key)) {
    const TProp* p = row->Props.Find(key);
    return p ? static_cast<const char*>(p->value) : fallback;
  }
  return row->Props.GetValueOrDefault(key);
}

// Texts that stand in the equation box when a row's code was typed by hand.
// CheckIfHDLCodeDominates writes the second and third, and CheckIfBooleanEquationDominates stops
// at each of the three so that no generated code replaces the typed code.
bool IsDirectCode(const std::string& eq) {
  return eq == "Direct HDL Code" || eq == "Direct VHDL Code" || eq == "Direct Verilog Code";
}

// ChangeRadix asks the user before it converts between one of these radixes and "real". A
// user-defined radix is not in the list and is converted without a question.
bool IsBuiltInVectorRadix(const TMyString& r) {
  return r == "dec" || r == "signed" || r == "hex" || r == "bin" || r == "ASCII";
}

// Runs an equation script; a missing interpreter or a failing script leaves
// the row as it was.
// A script that fails says so, as every other script run does.
bool RunScript(const char* script) {
  IEdgeScriptHost* host = GetEdgeScriptHost();
  // A missing interpreter is passed over silently with false, while a script that ran and failed
  // is reported to the user below.
  if (!host) return false;
  TMyString error;
  if (host->ExecutePerlScript(script, error)) return true;
  std::string reason = static_cast<const char*>(error);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  kv::MessageBox(std::string("The script ") + script + " failed:\n" + reason, "Script Error",
                 kv::MB_OK | kv::MB_ICONEXCLAMATION);
  return false;
}

// An editable list shows the text, and its entry when it has one: left on
// an entry that does not match, the list would take that entry's text
// back when it is shown.
void ShowText(QComboBox* box, const std::string& text) {
  const QString t = kv::ToQt(text.c_str());
  box->setCurrentIndex(box->findText(t, Qt::MatchExactly));
  box->setEditText(t);
}

void Repaint(TSignalObj* row) {
  // A null row is allowed: the label window is refreshed all the same.
  if (row) row->Invalidate(nullptr, -1, -1);
  GetRowsHost().InvalidateLabelWnd(true);
}
}  // namespace

TSignalObj* CurrentSignalObj() { return gCurrentSignalObj; }
void SetCurrentSignalObj(TSignalObj* row) { gCurrentSignalObj = row; }

// Splits a bit range off the end of a name. "data[7:0]" has 9 characters, with the bracket at 4
// and the colon at 6, so msb becomes "7", lsb "0" and name "data". When the result is false, the
// three strings are untouched and the caller can go on with the full name.
bool ExtractBitSizeFromName(std::string& name, std::string& msb, std::string& lsb) {
  if (name.size() < 4 || name.back() != ']') return false;
  const size_t open = name.rfind('[');
  // The last bracket counts, so "mem[3][7:0]" leaves "mem[3]" as the name. A bracket in first
  // place is refused because no name would be left.
  if (open == std::string::npos || open == 0) return false;
  const size_t colon = name.find(':', open);
  if (colon == std::string::npos || colon > name.size() - 2) return false;
  if (!IsDigitRun(name, open + 1, colon) || !IsDigitRun(name, colon + 1, name.size() - 1)) return false;
  // A "-" in front of a run is no number sign.
  if (colon > open + 1 && name[open + 1] == '-') return false;
  if (name.size() - 1 > colon + 1 && name[colon + 1] == '-') return false;
  msb = name.substr(open + 1, colon - open - 1);
  lsb = name.substr(colon + 1, name.size() - colon - 2);
  name.resize(open);
  return true;
}

// Returns the number of radixes, built-in and user-defined; with a null box it counts without
// filling. The box is not cleared here, so the caller must do that before a second fill.
int FillRadixCombo(QComboBox* box) {
  if (box)
    for (const char* r : RADIX_STRING) box->addItem(r);
  // The count starts from the constant and not from the entries added, so the constant must agree
  // with the length of RADIX_STRING.
  int count = kBuiltInRadixCount;
  if (TUserDefinedRadixList* list = GetUserDefinedRadixes())
    for (auto* e = list->head.next; e != &list->tail; e = e->next) {
      if (box) box->addItem(kv::ToQt(static_cast<const char*>(e->item->Name)));
      ++count;
    }
  return count;
}

void FillEdgeLevelCombo(QComboBox* box) {
  // The chosen entry is stored as text in the EdgeLevel property and found again by its text in
  // ToDialog, so the spelling matters and the order does not.
  for (const char* l : {"neg", "pos", "both", "low", "high", "Varies"}) box->addItem(l);
}

// --- construction -------------------------------------------------------------------------

TEditSignalDialog::TEditSignalDialog(QWidget* parent) : TSelfSizingDialog(parent, "Signal Properties", false) {
  // The constructor makes controls, layout and connections and looks at no row; values and
  // enabling come later from SetupWindow.
  setWindowTitle("Signal Properties");
  setModal(false);
  auto named = [](auto* w, int id) {
    w->setObjectName(IdName(id));
    return w;
  };
  auto history = [this, &named](const char* list, int id) {
    THistoryList* l = gHistoryListList ? gHistoryListList->GetList(list) : nullptr;
    auto* h = named(new THistoryControl(this, l, id, kFieldLimit), id);
    h->setMinimumWidth(h->fontMetrics().horizontalAdvance(QString(18, 'x')));
    return h;
  };
  auto label = [this](const char* text, QWidget* buddy) {
    // The buddy makes the letter marked with an ampersand move the focus to that control, as a
    // label cannot take the focus itself.
    auto* l = new QLabel(text, this);
    if (buddy) l->setBuddy(buddy);
    return l;
  };

  Name = named(new QLineEdit(this), IDC_NAME);
  Name->setMaxLength(1023);
  Name->setMinimumWidth(Name->fontMetrics().horizontalAdvance(QString(24, 'x')));
  ActiveLow = named(new QCheckBox("Active &low", this), IDC_ACTIVELOW);
  GridLines = named(new QPushButton("&Grid Lines...", this), IDC_GRIDLINES);
  Analog = named(new QPushButton("Analo&g...", this), IDC_ANALOG);
  Drive = named(new QRadioButton("&Drive", this), IDC_DRIVE);
  Simulate = named(new QRadioButton("Si&mulate", this), IDC_SIMULATE);
  Watch = named(new QRadioButton("&Watch", this), IDC_WATCH);
  Compare = named(new QRadioButton("Com&pare", this), IDC_COMPARE);
  // The handlers keep these buttons exclusive by hand. They must be able to refuse a choice and
  // put the former one back, and a state with none checked must be possible. The price is that a
  // click on a checked button unchecks it, which the handlers have to undo.
  for (QRadioButton* b : {Drive, Simulate, Watch, Compare}) b->setAutoExclusive(false);
  Export = named(new QCheckBox("E&xport", this), IDC_EXPORT);
  DrawAnalog = named(new QCheckBox("Draw &analog", this), IDC_DRAWANALOG);
  FallingEdge = named(new QCheckBox("&Falling edge", this), IDC_FALLINGEDGE);
  RisingEdge = named(new QCheckBox("&Rising edge", this), IDC_RISINGEDGE);
  // The third state shows rows of a selection that differ, and FromDialog skips a box left in it.
  for (QCheckBox* b : {Export, DrawAnalog, FallingEdge, RisingEdge}) b->setTristate(true);
  Direction = history("DirectionList", IDC_DIRECTION);
  VhdlType = history("Vhdl Types", IDC_VHDLTYPE);
  VerilogType = history("Verilog Types", IDC_VERILOGTYPE);
  Depth = history("Depth", IDC_DEPTH);
  VeraSample = history("Sample", IDC_VERASAMPLE);
  VeraDrive = history("Drive", IDC_VERADRIVE);
  BooleanEquation = history("Boolean Equations", IDC_BOOLEANEQUATION);
  BooleanEquation->setMinimumWidth(BooleanEquation->fontMetrics().horizontalAdvance(QString(40, 'x')));
  ClockedBy = named(new TSignalComboBox(this, IDC_CLOCKEDBY, "Unclocked"), IDC_CLOCKEDBY);
  Set = named(new TSignalComboBox(this, IDC_SET, "Not Used"), IDC_SET);
  Clear = named(new TSignalComboBox(this, IDC_CLEAR, "Not Used"), IDC_CLEAR);
  ClockEnable = named(new TSignalComboBox(this, IDC_CLOCKENABLE, "Not Used"), IDC_CLOCKENABLE);
  NegTolerance = named(new TEditF(this, IDC_NEGTOLERANCE, 15), IDC_NEGTOLERANCE);
  PosTolerance = named(new TEditF(this, IDC_POSTOLERANCE, 15), IDC_POSTOLERANCE);
  EdgeLevel = named(new QComboBox(this), IDC_EDGELEVEL);
  AdvancedRegister = named(new QPushButton("Ad&vanced...", this), IDC_ADVANCEDREGISTER);
  SampleHDL = named(new QPushButton("Sample &HDL...", this), IDC_SAMPLEHDL);
  TemporalEquation = history("Temporal Equations", IDC_TEMPORALEQUATION);
  StateEquation = history("State Equations", IDC_STATEEQUATION);
  ViewBoolean = named(new QRadioButton("&Boolean equation", this), IDC_VIEWBOOLEAN);
  ViewVHDL = named(new QRadioButton("VH&DL code", this), IDC_VIEWVHDL);
  ViewVerilog = named(new QRadioButton("Verilog &code", this), IDC_VIEWVERILOG);
  for (QRadioButton* b : {ViewBoolean, ViewVHDL, ViewVerilog}) b->setAutoExclusive(false);
  Radix = named(new QComboBox(this), IDC_RADIX);
  VhdlCode = named(new TTerRichEdit(this, IDC_VHDLCODE), IDC_VHDLCODE);
  VerilogCode = named(new TTerRichEdit(this, IDC_VERILOGCODE), IDC_VERILOGCODE);
  for (TTerRichEdit* e : {VhdlCode, VerilogCode}) {
    e->SetTextLimit(15999);
    e->setAcceptRichText(false);
    e->setLineWrapMode(QTextEdit::NoWrap);
    e->setMinimumHeight(e->fontMetrics().lineSpacing() * 6);
  }
  Msb = named(new TEditInt(this, IDC_MSB, 6), IDC_MSB);
  Lsb = named(new TEditInt(this, IDC_LSB, 6), IDC_LSB);
  SizeRatio = named(new TEditInt(this, IDC_SIZERATIO, 6), IDC_SIZERATIO);
  for (QLineEdit* e : {static_cast<QLineEdit*>(Msb), static_cast<QLineEdit*>(Lsb),
                       static_cast<QLineEdit*>(SizeRatio)})
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QString(8, '0')));
  Next = named(new QPushButton("&Next", this), IDC_NEXT);
  Prev = named(new QPushButton("Pre&vious", this), IDC_PREV);
  ClockProperties = named(new QPushButton("Cloc&k Properties...", this), IDC_CLOCKPROPERTIES);
  SimulateOnce = named(new QPushButton("&Simulate Once", this), IDC_SIMULATEONCE);
  Apply = named(new QPushButton("&Apply", this), IDC_APPLY);
  Ok = named(new QPushButton("OK", this), 1);
  Cancel = named(new QPushButton("Cancel", this), 2);
  // The application's help filter opens the dialog's page from it.
  auto* help = named(new QPushButton("Help", this), 9);
  help->setAutoDefault(false);
  RunTemporal = named(new QPushButton("Run", this), IDC_RUNTEMPORAL);
  RunState = named(new QPushButton("Run", this), IDC_RUNSTATE);
  // Leaves the Enter key to OK: an auto-default button would take it over while it has the focus.
  for (QPushButton* b : {GridLines, Analog, AdvancedRegister, SampleHDL, Next, Prev, ClockProperties, SimulateOnce,
                         Apply, Cancel, RunTemporal, RunState})
    b->setAutoDefault(false);
  Ok->setDefault(true);

  SetCaption = named(label("Set:", Set), IDC_SETCAPTION);
  ClearCaption = named(label("Clear:", Clear), IDC_CLEARCAPTION);
  NegUnit = named(label("", nullptr), IDC_NEGUNIT);
  PosUnit = named(label("", nullptr), IDC_POSUNIT);
  // The unit labels start empty and get their text in ShowComparisonControls; without a minimum
  // width the first text would shift the fields beside them.
  for (QLabel* l : {NegUnit, PosUnit}) l->setMinimumWidth(l->fontMetrics().horizontalAdvance("Ms") + 2);
  ClockedByCaption = label("Clocked b&y:", ClockedBy);
  EdgeLevelCaption = label("&Edge:", EdgeLevel);
  ClockEnableCaption = label("Clock e&nable:", ClockEnable);
  BooleanCaption = label("Boolean e&quation:", BooleanEquation);
  RadixCaption = label("Radi&x:", Radix);
  MsbCaption = label("MS&B:", Msb);
  LsbCaption = label("LS&B:", Lsb);
  ClockCaption[0] = named(label("This row is a clock: its period, duty cycle,", nullptr), IDC_CLOCKCAPTION1);
  ClockCaption[1] = named(label("offset and uncertainties are edited in the", nullptr), IDC_CLOCKCAPTION2);
  ClockCaption[2] = named(label("Clock Properties dialog.", nullptr), IDC_CLOCKCAPTION3);

  // --- layout ---
  auto* top = new QGridLayout;
  top->addWidget(label("Na&me:", Name), 0, 0);
  top->addWidget(Name, 0, 1, 1, 3);
  top->addWidget(ActiveLow, 0, 4);
  top->addWidget(label("Di&rection:", Direction), 1, 0);
  top->addWidget(Direction, 1, 1);
  top->addWidget(RadixCaption, 1, 2);
  top->addWidget(Radix, 1, 3);
  auto* size = new QHBoxLayout;
  size->addWidget(MsbCaption);
  size->addWidget(Msb);
  size->addWidget(LsbCaption);
  size->addWidget(Lsb);
  size->addWidget(label("Si&ze ratio:", SizeRatio));
  size->addWidget(SizeRatio);
  size->addStretch(1);
  top->addLayout(size, 2, 1, 1, 4);
  top->addWidget(label("VHDL type:", VhdlType), 3, 0);
  top->addWidget(VhdlType, 3, 1);
  top->addWidget(label("Verilog type:", VerilogType), 3, 2);
  top->addWidget(VerilogType, 3, 3);
  // These two captions were made in place, so they are fetched back from the cells they were just
  // put in. ShowVerilogVHDL hides them with their fields; the cell numbers must follow the lines
  // above.
  fVhdlTypeCaption = top->itemAtPosition(3, 0)->widget();
  fVerilogTypeCaption = top->itemAtPosition(3, 2)->widget();
  auto* vera = new QHBoxLayout;
  fVeraCaptions[0] = label("Dept&h:", Depth);
  fVeraCaptions[1] = label("Sampl&e:", VeraSample);
  fVeraCaptions[2] = label("Dri&ve:", VeraDrive);
  for (int i = 0; i < 3; ++i) {
    vera->addWidget(fVeraCaptions[i]);
    vera->addWidget(i == 0 ? Depth : i == 1 ? VeraSample : VeraDrive, 1);
  }
  top->addLayout(vera, 4, 0, 1, 4);
  top->setColumnStretch(1, 1);
  top->setColumnStretch(3, 1);

  auto* flags = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(Export), static_cast<QWidget*>(DrawAnalog),
                     static_cast<QWidget*>(FallingEdge), static_cast<QWidget*>(RisingEdge)})
    flags->addWidget(w);
  flags->addStretch(1);
  flags->addWidget(GridLines);
  flags->addWidget(Analog);

  auto* action = new QGroupBox("Action", this);
  auto* actionLayout = new QHBoxLayout(action);
  for (QRadioButton* b : {Drive, Simulate, Watch, Compare}) actionLayout->addWidget(b);
  actionLayout->addStretch(1);
  actionLayout->addWidget(SimulateOnce);

  auto* equations = new QGroupBox("Equations", this);
  auto* eqLayout = new QVBoxLayout(equations);
  auto* views = new QHBoxLayout;
  views->addWidget(new QLabel("View:", equations));
  for (QRadioButton* b : {ViewBoolean, ViewVHDL, ViewVerilog}) views->addWidget(b);
  views->addStretch(1);
  eqLayout->addLayout(views);
  // Controls added to this grid become children of BooleanGroup, so hiding the group hides them
  // together, whatever their own visible flags say.
  BooleanGroup = new QWidget(equations);
  auto* boolGrid = new QGridLayout(BooleanGroup);
  boolGrid->setContentsMargins(0, 0, 0, 0);
  boolGrid->addWidget(BooleanCaption, 0, 0);
  boolGrid->addWidget(BooleanEquation, 0, 1, 1, 5);
  boolGrid->addWidget(ClockedByCaption, 1, 0);
  boolGrid->addWidget(ClockedBy, 1, 1);
  boolGrid->addWidget(EdgeLevelCaption, 1, 2);
  boolGrid->addWidget(EdgeLevel, 1, 3);
  boolGrid->addWidget(ClockEnableCaption, 1, 4);
  boolGrid->addWidget(ClockEnable, 1, 5);
  boolGrid->addWidget(SetCaption, 2, 0);
  auto* setCell = new QHBoxLayout;
  setCell->addWidget(Set, 1);
  setCell->addWidget(NegTolerance, 1);
  setCell->addWidget(NegUnit);
  boolGrid->addLayout(setCell, 2, 1);
  boolGrid->addWidget(ClearCaption, 2, 2);
  auto* clearCell = new QHBoxLayout;
  clearCell->addWidget(Clear, 1);
  clearCell->addWidget(PosTolerance, 1);
  clearCell->addWidget(PosUnit);
  boolGrid->addLayout(clearCell, 2, 3);
  // Set and Clear trade places with the tolerances and their units when a
  // row is compared, Advanced with Sample HDL: each takes the room of the
  // wider, so the dialog keeps its width and its buttons stay put.
  // The fields ask for one width whatever they hold (a combo box would ask
  // for the room of its longest row name).
  const int field = fontMetrics().averageCharWidth() * 18;
  const int spacing = 6;
  setCell->setSpacing(spacing);
  clearCell->setSpacing(spacing);
  for (QWidget* e : {static_cast<QWidget*>(Set), static_cast<QWidget*>(Clear), static_cast<QWidget*>(NegTolerance),
                     static_cast<QWidget*>(PosTolerance)}) {
    QSizePolicy any = e->sizePolicy();
    // Ignored makes the layout disregard the size hint, so the minimum width set below and the
    // column stretch decide.
    any.setHorizontalPolicy(QSizePolicy::Ignored);
    e->setSizePolicy(any);
    const bool tolerance = e == NegTolerance || e == PosTolerance;
    // A lone Set or Clear gets the width of a tolerance field, the gap of 6 and the unit label
    // together, which is what the other arrangement of the cell takes up.
    e->setMinimumWidth(tolerance ? field : field + spacing + NegUnit->minimumWidth());
  }
  // ShowComparisonControls swaps "Set:" for "- Tol:" and "Clear:" for "+ Tol:", so both captions
  // are fixed at the widest of these texts.
  for (QLabel* l : {SetCaption, ClearCaption})
    l->setFixedWidth(std::max({l->fontMetrics().horizontalAdvance("Clear:"), l->fontMetrics().horizontalAdvance("+ Tol:"),
                               l->fontMetrics().horizontalAdvance("- Tol:")}) + 2);
  const int regWidth = std::max(AdvancedRegister->sizeHint().width(), SampleHDL->sizeHint().width());
  for (QPushButton* b : {AdvancedRegister, SampleHDL}) b->setMinimumWidth(regWidth);
  // Simulate Once reads Compare for a compared row.
  SimulateOnce->setMinimumWidth(SimulateOnce->sizeHint().width());
  auto* regButtons = new QHBoxLayout;
  regButtons->addStretch(1);
  regButtons->addWidget(AdvancedRegister);
  regButtons->addWidget(SampleHDL);
  boolGrid->addLayout(regButtons, 2, 4, 1, 2);
  for (int i = 0; i < 3; ++i) boolGrid->addWidget(ClockCaption[i], 3 + i, 0, 1, 4);
  boolGrid->addWidget(ClockProperties, 3, 4, 1, 2);
  boolGrid->setColumnStretch(1, 1);
  boolGrid->setColumnStretch(3, 1);
  boolGrid->setColumnStretch(5, 1);
  eqLayout->addWidget(BooleanGroup);
  eqLayout->addWidget(VhdlCode);
  eqLayout->addWidget(VerilogCode);
  auto* tempGrid = new QGridLayout;
  tempGrid->addWidget(label("&Temporal equation:", TemporalEquation), 0, 0);
  tempGrid->addWidget(TemporalEquation, 0, 1);
  tempGrid->addWidget(RunTemporal, 0, 2);
  tempGrid->addWidget(label("S&tate equation:", StateEquation), 1, 0);
  tempGrid->addWidget(StateEquation, 1, 1);
  tempGrid->addWidget(RunState, 1, 2);
  tempGrid->setColumnStretch(1, 1);
  eqLayout->addLayout(tempGrid);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Prev);
  buttons->addWidget(Next);
  buttons->addStretch(1);
  buttons->addWidget(Ok);
  buttons->addWidget(Apply);
  buttons->addWidget(Cancel);
  buttons->addWidget(help);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(flags);
  layout->addWidget(action);
  layout->addWidget(equations);
  layout->addLayout(buttons);
  // The window follows the size its layout asks for: it grows and shrinks as groups are shown and
  // hidden, and the user cannot drag it to another size.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The connections use clicked and not toggled. The code sets these boxes and buttons itself
  // while loading, and toggled would then run the handlers, and through them FromDialog, in the
  // middle of a load.
  connect(ActiveLow, &QCheckBox::clicked, this, [this] { CmActiveLowChecked(); });
  connect(Export, &QCheckBox::clicked, this, [this] { CmExportClicked(); });
  connect(DrawAnalog, &QCheckBox::clicked, this, [this] {
    if (DrawAnalog->checkState() == Qt::PartiallyChecked) DrawAnalog->setCheckState(Qt::Checked);
  });
  connect(FallingEdge, &QCheckBox::clicked, this, [this] { CmFallingEdgeSensClicked(); });
  connect(RisingEdge, &QCheckBox::clicked, this, [this] { CmRisingEdgeSensClicked(); });
  connect(ClockProperties, &QPushButton::clicked, this, [this] { CmClockPropClicked(); });
  connect(Drive, &QRadioButton::clicked, this, [this] { CmDriveClicked(); });
  connect(Simulate, &QRadioButton::clicked, this, [this] { CmSimulateClicked(); });
  connect(Watch, &QRadioButton::clicked, this, [this] { CmWatchClicked(); });
  connect(Compare, &QRadioButton::clicked, this, [this] { CmCompareClicked(); });
  connect(SimulateOnce, &QPushButton::clicked, this, [this] { CmSimulateOnceClicked(); });
  connect(ViewBoolean, &QRadioButton::clicked, this, [this] { CmViewBooleanEquationClicked(); });
  connect(ViewVHDL, &QRadioButton::clicked, this, [this] { CmViewVHDLCodeClicked(); });
  connect(ViewVerilog, &QRadioButton::clicked, this, [this] { CmViewVerilogCodeClicked(); });
  connect(RunTemporal, &QPushButton::clicked, this, [this] { CmDoTemporalEquationClicked(); });
  connect(RunState, &QPushButton::clicked, this, [this] { CmDoLabelEquationClicked(); });
  connect(Next, &QPushButton::clicked, this, [this] { CmNextClicked(); });
  connect(Prev, &QPushButton::clicked, this, [this] { CmPrevClicked(); });
  connect(Apply, &QPushButton::clicked, this, [this] { CmApply(); });
  connect(Ok, &QPushButton::clicked, this, [this] { CmOk(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { CancelDialog(); });
  connect(Analog, &QPushButton::clicked, this, [this] { CreateAnalogDialog(*this); });
  connect(AdvancedRegister, &QPushButton::clicked, this, [this] { CreateAdvancedRegisterDlg(*this); });
  connect(GridLines, &QPushButton::clicked, this, [this] { CmGridLinesClicked(); });
  connect(SampleHDL, &QPushButton::clicked, this, [this] { CmSampleHDLCodeClicked(); });
}

void TEditSignalDialog::CmGridLinesClicked() {
  if (!Current.NotAtTail() || !Current.Current()) return;
  CreateGridLinesDlg(this, Current.Current()->ToSignal());
}

void TEditSignalDialog::CmSampleHDLCodeClicked() {
  if (!Current.NotAtTail() || !Current.Current()) return;
  // ToSignal gives null for a row that is not a TSignal; there is nothing to open for such a row.
  if (TSignal* row = Current.Current()->ToSignal()) CreateSampleHDLDlg(this, row);
}

TEditSignalDialog::~TEditSignalDialog() {
  // The list must forget this observer before the object goes, or it would notify a deleted
  // dialog.
  Observe(nullptr);
  if (gSignalDlg == this) gSignalDlg = nullptr;
}

// Moves the registration from the old list to the new one; null just ends it. The test for the
// same list lets SetupForSignal call this on each load without registering the dialog twice.
void TEditSignalDialog::Observe(TSigObjList* list) {
  if (fObserved == list) return;
  if (fObserved) fObserved->DeleteObserver(this);
  fObserved = list;
  if (fObserved) fObserved->AddObserver(this);
}

void TEditSignalDialog::FillSignalLists(bool single) {
  // When Current has no list, the null passed on makes the boxes use the active diagram's rows.
  for (TSignalComboBox* box : {ClockedBy, Set, Clear, ClockEnable}) box->FillSignalCombo(single, Current.GetSigList());
}

// Takes 2 for rows that differ, another non-zero value for checked and 0 for unchecked.
void TEditSignalDialog::SetTriState(QCheckBox* box, int state) {
  box->setCheckState(state == 2 ? Qt::PartiallyChecked : state ? Qt::Checked : Qt::Unchecked);
}

// --- showing -------------------------------------------------------------------------------

void TEditSignalDialog::SetupWindow() {
  TSelfSizingDialog::SetupWindow();
  FillSignalLists(true);
  // EdgeLevel and Radix are cleared first because the fill functions append; a second run would
  // double the entries.
  EdgeLevel->clear();
  FillEdgeLevelCombo(EdgeLevel);
  Radix->clear();
  FillRadixCombo(Radix);
  Drive->setChecked(true);
  for (QRadioButton* b : {Simulate, Watch, Compare, ViewVHDL, ViewVerilog}) b->setChecked(false);
  ViewBoolean->setChecked(true);
  // Comes last: ToDialog looks values up in the lists filled above, and the enabling that follows
  // reads the view buttons.
  SetupForSignal();
}

void TEditSignalDialog::SetupForSignal() {
  // The lists come first because ToDialog finds entries in them, and SelectionShown is settled
  // before ToDialog because EditedRows depends on it. With several rows the lists also get a
  // "Varies" entry.
  FillSignalLists(SingleRow);
  if (SingleRow) SelectionShown = false;
  else SetSelectedList();
  Observe(Current.GetSigList());
  // Enabling comes after the load, since it reads the action buttons that ToDialog sets. Without a
  // row the controls stay as they were.
  if (ToDialog()) {
    ShowControlsBasedOnSignalType();
    EnableNextPrev();
  }
}

void TEditSignalDialog::SetSelectedList() {
  // The selected rows are copied from the name window, so a later click there does not change what
  // is being edited. Without a name window the selection is empty and ToDialog returns false.
  SelectionShown = true;
  Selection.flush(0);
  if (TLabelWnd* names = GetLabelWnd()) {
    TSigObjList& picked = names->SelectedRows();
    for (auto* e = picked.head.next; e != &picked.tail; e = e->next) Selection.addAtTail(e->item);
  }
}

// Turns the editing mode into rows for the other methods. A shown selection wins over Current, and
// Current counts when it stands on a row. The result may be empty, and callers must allow for
// that. It is a separate vector, so a handler can loop over it while FromDialog runs inside the
// loop.
std::vector<TSignalObj*> TEditSignalDialog::EditedRows() {
  std::vector<TSignalObj*> rows;
  if (SelectionShown) {
    for (auto* e = Selection.head.next; e != &Selection.tail; e = e->next) rows.push_back(e->item);
  } else if (Current.GetSigList() && Current.NotAtTail() && !Current.BeforeStart() && Current.Current()) {
    rows.push_back(Current.Current());
  }
  return rows;
}

TSigObjIterator TEditSignalDialog::GetListOrSingleSignal() {
  // When neither Current nor Selection stands on a row, the rows selected in the name window are
  // used.
  TSigObjIterator it = SingleRow ? Current : TSigObjIterator(Selection);
  if (!it.GetSigList() || it.AtEnd() || it.BeforeStart()) {
    if (TLabelWnd* names = GetLabelWnd()) return TSigObjIterator(names->SelectedRows());
  }
  return it;
}

// Merges one property over the edited rows: the shared value, or "Varies" at the first difference.
// The flag first keeps an empty value of the first row apart from having no value yet, so ""
// followed by "clk" gives "Varies". Without rows the result is empty.
std::string TEditSignalDialog::GetSelectedProp(const char* key, const char* fallback) {
  std::string common;
  bool first = true;
  for (TSignalObj* row : EditedRows()) {
    std::string v = RowValue(row, key, fallback);
    if (first) common = v;
    else if (v != common) return kVaries;
    first = false;
  }
  return common;
}

// The same merge for values read through the rows' own functions and not from their properties. A
// size ratio is turned into text so that it too can come out as "Varies"; an unknown member name
// gives an empty text.
std::string TEditSignalDialog::GetSelectedInfo(const char* member) {
  std::string common;
  bool first = true;
  for (TSignalObj* row : EditedRows()) {
    std::string v;
    if (std::strcmp(member, "direction") == 0) v = static_cast<const char*>(row->GetDirection());
    else if (std::strcmp(member, "radix") == 0) v = static_cast<const char*>(row->GetRadix());
    else if (std::strcmp(member, "msb") == 0) v = row->GetMSB();
    else if (std::strcmp(member, "lsb") == 0) v = row->GetLSB();
    else if (std::strcmp(member, "sizeRatio") == 0) v = std::to_string(row->GetSizeRatio());
    if (first) common = v;
    else if (v != common) return kVaries;
    first = false;
  }
  return common;
}

bool TEditSignalDialog::ToDialog() {
  // The flag tells CmOk that Simulate Once has run since the last load, so that it need not ask
  // about simulating again. A fresh load starts without it.
  SimulateOnceFlag = false;
  const std::vector<TSignalObj*> rows = EditedRows();
  if (rows.empty()) return false;
  TSignalObj* row = rows.front();
  if (!SelectionShown) {
    Name->setEnabled(true);
    Name->setText(kv::ToQt(static_cast<const char*>(row->name)));
    ActiveLow->setChecked(EndsWithBar(static_cast<const char*>(row->name)));
    Export->setCheckState(row->IsSpacer() || row->IsNoExport() ? Qt::Unchecked : Qt::Checked);
    Export->setEnabled(!row->IsSpacer());
    const bool edges = row->IsPlainSignal() || row->IsClock();
    FallingEdge->setEnabled(edges);
    RisingEdge->setEnabled(edges);
    if (edges) {
      FallingEdge->setCheckState(row->Props.Is("isFallingEdgeSensitive") ? Qt::Checked : Qt::Unchecked);
      RisingEdge->setCheckState(row->Props.Is("isRisingEdgeSensitive") ? Qt::Checked : Qt::Unchecked);
    }
  } else {
    Name->setText("Selected Signals");
    Name->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(ActiveLow), static_cast<QWidget*>(ViewVHDL),
                       static_cast<QWidget*>(ViewVerilog)})
      w->setEnabled(false);
    // Export: every row a spacer gives an unchecked, disabled box.
    bool allSpacers = true, anyOn = false, anyOff = false;
    for (TSignalObj* r : rows) {
      if (!r->IsSpacer()) allSpacers = false;
      const bool on = !r->IsSpacer() && !r->IsNoExport();
      (on ? anyOn : anyOff) = true;
    }
    if (allSpacers) {
      Export->setCheckState(Qt::Unchecked);
      Export->setEnabled(false);
    } else {
      SetTriState(Export, anyOn && anyOff ? 2 : anyOn ? 1 : 0);
      Export->setEnabled(true);
    }
    bool busAfterFirst = false;
    for (size_t i = 1; i < rows.size(); ++i)
      if (rows[i]->IsBus()) busAfterFirst = true;
    if (busAfterFirst) {
      SetTriState(FallingEdge, 2);
      SetTriState(RisingEdge, 2);
      FallingEdge->setEnabled(false);
      RisingEdge->setEnabled(false);
    } else {
      for (auto [box, key] : {std::pair{FallingEdge, "isFallingEdgeSensitive"}, {RisingEdge, "isRisingEdgeSensitive"}}) {
        bool on = false, off = false;
        // The conditional picks which variable is set. After the loop, on tells that some row has
        // the property and off that some row lacks it; both together give the partially checked
        // state.
        for (TSignalObj* r : rows) (r->Props.Is(key) ? on : off) = true;
        SetTriState(box, on && off ? 2 : on ? 1 : 0);
        box->setEnabled(true);
      }
    }
  }
  SetActionTypeRadioButtons(row);
  // Kept for CmOk, which compares it with the equation after writing to learn whether it was
  // changed since this load.
  ShownBooleanEquation = GetSelectedProp("BooleanEquation", "");
  // An empty equation is just shown, so that the history list gets no empty entry.
  if (ShownBooleanEquation.empty()) ShowText(BooleanEquation, "");
  else BooleanEquation->AddNoDupAndShow(ShownBooleanEquation.c_str());
  const std::string analog = GetSelectedProp("DrawAnalog", "");
  SetTriState(DrawAnalog, analog == kVaries ? 2 : analog == "1" ? 1 : 0);
  ClockedBy->SetText(GetSelectedProp("Clock", "").c_str());
  // findText gives -1 for an empty or unlisted level, which leaves the box without a choice.
  // FromDialog then reads an empty text and adds no property to a row that had none.
  EdgeLevel->setCurrentIndex(EdgeLevel->findText(kv::ToQt(GetSelectedProp("EdgeLevel", "").c_str())));
  Set->SetText(GetSelectedProp("Set", "").c_str());
  Clear->SetText(GetSelectedProp("Clear", "").c_str());
  ClockEnable->SetText(GetSelectedProp("ClockEnable", "").c_str());
  ShowText(TemporalEquation, GetSelectedProp("TemporalEquation", ""));
  ShowText(StateEquation, GetSelectedProp("StateEquation", ""));
  const std::string direction = GetSelectedInfo("direction");
  const int entry = Direction->findText(kv::ToQt(direction.c_str()), Qt::MatchExactly);
  Direction->setCurrentIndex(entry);
  // A direction the list does not hold shows as an empty text. FromDialog skips an empty
  // direction, so the row keeps what it has.
  if (entry < 0) Direction->setEditText("");
  if (IsVeraProject()) {
    ShowText(Depth, GetSelectedProp("Depth", ""));
    ShowText(VeraSample, GetSelectedProp("Skew", ""));
    ShowText(VeraDrive, GetSelectedProp("Skew", ""));
  } else {
    ShowText(VhdlType, GetSelectedProp("VhdlType", ""));
    ShowText(VerilogType, GetSelectedProp("VerilogType", ""));
  }
  const std::string radix = GetSelectedInfo("radix");
  // The merged "Varies" is not an entry of FillRadixCombo either, so it is added below as well;
  // ChangeRadix knows it and leaves the rows alone.
  int r = Radix->findText(kv::ToQt(radix.c_str()), Qt::MatchExactly);
  if (r < 0 && !radix.empty()) {
    // A radix the diagram no longer lists still shows as what the row has.
    Radix->addItem(kv::ToQt(radix.c_str()));
    r = Radix->count() - 1;
  }
  Radix->setCurrentIndex(r);
  Msb->setText(kv::ToQt(GetSelectedInfo("msb").c_str()));
  Lsb->setText(kv::ToQt(GetSelectedInfo("lsb").c_str()));
  SizeRatio->setText(kv::ToQt(GetSelectedInfo("sizeRatio").c_str()));
  NegTolerance->setText(kv::ToQt(GetSelectedProp("NegTolerance", "0").c_str()));
  PosTolerance->setText(kv::ToQt(GetSelectedProp("PosTolerance", "0").c_str()));
  VerilogCode->setPlainText(kv::ToQt(GetSelectedProp("VerilogCode", "").c_str()));
  VhdlCode->setPlainText(kv::ToQt(GetSelectedProp("VHDLCode", "").c_str()));
  // CheckIfHDLCodeDominates takes a modified document for code the user typed, so text loaded from
  // the row must not carry that mark.
  VerilogCode->document()->setModified(false);
  VhdlCode->document()->setModified(false);
  return true;
}

// --- applying -------------------------------------------------------------------------------

void TEditSignalDialog::ChangeRadix(TSignalObj* row) {
  // The old radix is read before SetRadix replaces it, because ConvertRadix needs both. Buses,
  // clocks, spacers and an unchanged radix stop after SetRadix; for the others the states are
  // converted too, unless the user declines below.
  const TMyString old = row->GetRadix();
  const std::string text = Utf8(Radix->currentText(), kFieldLimit);
  if (text.empty() || text == kVaries) return;
  row->SetRadix(text.c_str());
  TSignal* signal = row->ToSignal();
  if (!signal || row->IsBus() || row->IsClock() || row->IsSpacer() || old == text.c_str()) return;
  const TMyString now(text.c_str());
  // Both bounds at "0" mean a width of one bit, too narrow for most real values, hence the
  // question. A row without events has no states to lose and is not asked about.
  if (old == "real" && IsBuiltInVectorRadix(now) && std::strcmp(row->GetLSB(), "0") == 0 &&
      std::strcmp(row->GetMSB(), "0") == 0 && row->HasEvents()) {
    // The new radix is already set here, so the three answers differ: Yes goes on to convert the
    // states, No keeps the new radix with the states as they are, and Cancel puts "real" back and
    // reloads the controls.
    const int answer = kv::MessageBox(
        "You have chosen to quantitize a real value to a single bit.\nDo you want to convert your bus states to "
        "the new radix?\n(Cancel if you want to set MSB to a non-zero value and try again)",
        "Warning: Quantizing signal with real radix  to a single bit", kv::MB_YESNOCANCEL | kv::MB_ICONQUESTION);
    if (answer == kv::IDNO) return;
    if (answer != kv::IDYES) {
      row->SetRadix("real");
      ToDialog();
      return;
    }
  } else if (IsBuiltInVectorRadix(old) && now == "real" && row->HasEvents()) {
    bool holdsReal = false;
    for (TEventIterator e = row->GetFirstEventI(); e.Valid() && !holdsReal; e.GoNext()) {
      const TMyString state = row->GetExState(&e, nullptr);
      // A dot marks a state as a real number, unless the state is a file handle, where the dot can
      // belong to a file name. The loop ends at the first hit.
      holdsReal = std::strchr(static_cast<const char*>(state), '.') && !IsFileHandle(state);
    }
    // An answer other than Yes keeps the new radix and leaves the states unconverted.
    if (holdsReal &&
        kv::MessageBox("This signal already contains a real number so conversion is probably unnecessary.\nDo you "
                       "want to convert the signal anyway?",
                       "Quennarble", kv::MB_YESNO | kv::MB_ICONQUESTION) != kv::IDYES)
      return;
  }
  signal->ConvertRadix(old, now);
}

// Writes the controls to the edited rows and returns 0, or the code with which TryName refused the
// name. After a refusal the remaining fields of that row are not written, so callers treat the
// changes as applied when the result is 0.
int TEditSignalDialog::FromDialog() {
  const std::string nameText = Utf8(Name->text(), kFieldLimit);
  TSigObjIterator start = SelectionShown ? TSigObjIterator(Selection) : Current;
  // The action buttons are not exclusive by themselves; unless exactly one is checked, the rows
  // keep their action type.
  if (Drive->isChecked() + Simulate->isChecked() + Watch->isChecked() + Compare->isChecked() == 1)
    SetActionTypeFromRadioButton(start);
  bool nameChanged = false;
  for (TSignalObj* row : EditedRows()) {
    // Starts from the full text for each row, because trimming and the extraction of the range
    // change the copy.
    std::string name = nameText;
    const auto first = name.find_first_not_of(" \t\r\n");
    const auto last = name.find_last_not_of(" \t\r\n");
    name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    std::string msb, lsb;
    bool range = false;
    // In the name of a clock or a bus a bracketed range stays part of the name.
    if (!row->IsClock() && !row->IsBus()) {
      if (!SelectionShown) {
        range = ExtractBitSizeFromName(name, msb, lsb);
      } else {
        // The range is read from a copy: the row's own name stays as it is.
        std::string own = static_cast<const char*>(row->name);
        range = ExtractBitSizeFromName(own, msb, lsb);
      }
    }
    // The range is cut off before this comparison: "data[7:0]" typed for a row named "data" is no
    // renaming, so TryName is not called and just the bounds change.
    if (!SelectionShown && name != static_cast<const char*>(row->name)) {
      // A name another row has would break the lookups by name (clock
      // references, register inputs), so it is refused like a bad one.
      const int code = row->TryName(name.c_str());
      if (code != 0) return code;
      nameChanged = true;
    }
    if (range) {
      // A range in the name wins over the MSB and LSB boxes, which are set to match what the row
      // receives.
      Msb->setText(kv::ToQt(msb.c_str()));
      Lsb->setText(kv::ToQt(lsb.c_str()));
      row->SetMSB(msb.c_str());
      row->SetLSB(lsb.c_str());
    } else {
      // "Varies" is exactly six bytes long, so a limit below 6 would cut it and the comparisons
      // that protect differing rows would fail.
      const std::string m = Utf8(Msb->text(), 6), l = Utf8(Lsb->text(), 6);
      if (m != kVaries && !m.empty()) row->SetMSB(m.c_str());
      if (l != kVaries && !l.empty()) row->SetLSB(l.c_str());
    }
    if (FallingEdge->checkState() != Qt::PartiallyChecked)
      row->Props.SetBoolean("isFallingEdgeSensitive", FallingEdge->isChecked());
    if (RisingEdge->checkState() != Qt::PartiallyChecked)
      row->Props.SetBoolean("isRisingEdgeSensitive", RisingEdge->isChecked());
    if (DrawAnalog->checkState() != Qt::PartiallyChecked) row->SetDrawAnalog(DrawAnalog->isChecked());
    if (Export->checkState() != Qt::PartiallyChecked) row->SetNoExport(!Export->isChecked());
    const std::string direction = Utf8(Direction->currentText(), kFieldLimit);
    if (!direction.empty() && direction != kVaries) {
      row->SetDirection(direction.c_str());
      Direction->AddNoDup(direction.c_str());
    }
    // Tells whether it wrote, so that the tolerances are passed on to the row just when their text
    // was stored. An empty text over an existing property is written, which clears it.
    auto put = [row](const char* key, const std::string& value) {
      if (value == kVaries) return false;
      // An empty box over a property the row never had adds nothing.
      if (value.empty() && !row->Props.Find(key)) return false;
      row->Props.AddNoDup(key, value.c_str());
      return true;
    };
    put("BooleanEquation", Utf8(BooleanEquation->currentText(), kFieldLimit));
    put("TemporalEquation", Utf8(TemporalEquation->currentText(), kFieldLimit));
    put("StateEquation", Utf8(StateEquation->currentText(), kFieldLimit));
    put("Clock", ClockedBy->Text());
    put("Set", Set->Text());
    put("Clear", Clear->Text());
    const std::string neg = Utf8(NegTolerance->text(), kFieldLimit);
    if (put("NegTolerance", neg)) row->SetNegToleranceFromString(neg.c_str());
    const std::string pos = Utf8(PosTolerance->text(), kFieldLimit);
    if (put("PosTolerance", pos)) row->SetPosToleranceFromString(pos.c_str());
    put("ClockEnable", ClockEnable->Text());
    put("EdgeLevel", Utf8(EdgeLevel->currentText(), kFieldLimit));
    const std::string ratio = Utf8(SizeRatio->text(), 6);
    if (ratio != kVaries && !ratio.empty()) {
      const int n = std::atoi(ratio.c_str());
      // Compared before SpecifySize changes the ratio; the repainting is recalculated when the row
      // really gets a new one.
      const bool changed = row->GetSizeRatio() != n;
      row->SpecifySize(n);
      if (changed) GetRowsHost().CalcRepaintingNeeded(false);
    }
    // Comes after the bounds are written, because ChangeRadix tests the row's MSB and LSB to
    // recognise a single bit.
    ChangeRadix(row);
    for (auto [box, key] : {std::pair{VhdlType, "VhdlType"}, {VerilogType, "VerilogType"}}) {
      const std::string t = box->GetAndAddNoDup();
      if (t != kVaries) put(key, t);
    }
    // The order matters: typed code puts a "Direct" text into the equation box, and the next call
    // sees that text and generates nothing over the code.
    CheckIfHDLCodeDominates(row);
    CheckIfBooleanEquationDominates(row);
    // Holds for this one call; leaving the loop between the two assignments would keep it set.
    gIgnoreSimIndependently = true;
    if (SimulateIfNecessary()) GetRowsHost().InvalidateDrawWnd(true);
    gIgnoreSimIndependently = false;
    Repaint(row);
  }
  // The clock, set, clear and enable lists must offer the new name. A name changes just when a
  // single row is shown, so no "Varies" entry is needed.
  if (nameChanged) FillSignalLists(true);
  return 0;
}

// --- OK, Apply, Cancel, stepping ----------------------------------------------------------------

void TEditSignalDialog::RecordStep() {
  // Marks the document modified and saves what was applied so far as one undo step. Clearing the
  // flag keeps CancelDialog from recording the same changes again.
  IDialogsHost& host = GetDialogsHost();
  host.SetDocumentDirty();
  host.TimingDocSaveAction("Edit Signal Properties");
  fAppliedSinceStep = false;
}

void TEditSignalDialog::CmOk() {
  const int code = FromDialog();
  if (code == 0) {
    const std::vector<TSignalObj*> rows = EditedRows();
    const std::string now = GetSelectedProp("BooleanEquation", "");
    // The question is asked when the equation of a driven row changed since the last load and
    // Simulate Once was not used since then. A row that is simulated, watched or compared is not
    // asked about.
    if (!SimulateOnceFlag && Drive->isChecked() && now != ShownBooleanEquation && !rows.empty()) {
      TConfirmSimulateSignalDialog confirm(this);
      kv::ExecDialog(confirm);
      // 1 simulates a single time and 2 switches the row to Simulate. 3 and 0, the latter after
      // Cancel, leave the waveform as it is.
      if (confirm.GetSelection() == 1) {
        CmSimulateOnceClicked();
      } else if (confirm.GetSelection() == 2) {
        if (Current.GetSigList() && Current.NotAtTail() && Current.Current())
          Current.Current()->SetSignalActionType(1);
        // With null this checks Drive and clears the others; the next lines exchange Drive for
        // Simulate. FromDialog takes over the action type just when exactly one button is checked.
        SetActionTypeRadioButtons(nullptr);
        Drive->setChecked(false);
        Simulate->setChecked(true);
        FromDialog();
      }
    }
    // Closing and RecordStep wait until the question and its further FromDialog are done, so a
    // single undo step covers the whole edit.
    SetCurrentSignalObj(nullptr);
    Observe(nullptr);
    TSelfSizingDialog::CmOk();
    RecordStep();
  } else {
    // After a refused name the window stays open, so that the user can correct it.
    SignalErrorMsg(this, code);
  }
  // The next opening starts in single-row mode, in the name window as well. A refused name also
  // passes here, but it can come just from a single row, so no shown selection is emptied by it.
  Selection.flush(0);
  SingleRow = true;
  if (TLabelWnd* names = GetLabelWnd()) names->SingleEdit = true;
}

void TEditSignalDialog::CmApply() {
  // Raised for the length of FromDialog, whose loop calls SimulateIfNecessary, and lowered again
  // on both outcomes.
  ForceSimulation = true;
  const int code = FromDialog();
  ForceSimulation = false;
  // Apply changes the diagram as OK does: it must be saved and undone like
  // any other edit, even when the dialog is cancelled afterwards.
  if (code == 0) {
    GetDialogsHost().SetDocumentDirty();
    fAppliedSinceStep = true;
  }
  // The reload shows what the rows made of the input, for instance a name without its bit range.
  // It also takes the applied equation as the new base for the question in CmOk.
  SetupForSignal();
}

// Cancel takes back nothing that handlers or Apply have already written; it drops what is still
// just in the controls. Changes already written are recorded here as an undo step.
void TEditSignalDialog::CancelDialog() {
  SetCurrentSignalObj(nullptr);
  Observe(nullptr);
  if (fAppliedSinceStep) RecordStep();
  TSelfSizingDialog::CancelDialog();
}

void TEditSignalDialog::Detach() {
  // Drops the references to rows and their list before the window closes. The base class is called
  // directly and the flag is cleared, so unlike CancelDialog this records no undo step. A hidden
  // dialog is just reset.
  Observe(nullptr);
  SetCurrentSignalObj(nullptr);
  Selection.flush(0);
  Current = TSigObjIterator();
  SelectionShown = false;
  SingleRow = true;
  fAppliedSinceStep = false;
  if (isVisible()) TSelfSizingDialog::CancelDialog();
}

void TEditSignalDialog::SetToNewSignal(TSigObjIterator& pos) {
  // The row already shown is not loaded again, so that a second click on it does not throw away
  // text that was typed but not yet written.
  if (!SelectionShown && SingleRow && Current.GetSigList() == pos.GetSigList() && Current.Current() == pos.Current() &&
      pos.NotAtTail())
    return;
  // The shown rows are written before the dialog moves on. A refused name stops the move, leaving
  // the dialog on the row with the text still there to correct.
  const int code = FromDialog();
  if (code != 0) {
    SignalErrorMsg(this, code);
    return;
  }
  fAppliedSinceStep = true;
  Current = pos;
  SetupForSignal();
}

void TEditSignalDialog::CmNextClicked() {
  // The step is made on a copy, so Current keeps its place when no visible row follows.
  TSigObjIterator it = Current;
  if (!it.PreIncSkipHid()) return;
  SetToNewSignal(it);
}

void TEditSignalDialog::CmPrevClicked() {
  TSigObjIterator it = Current;
  if (!it.PreDecSkipHid()) return;
  SetToNewSignal(it);
}

void TEditSignalDialog::EnableNextPrev() {
  if (!SingleRow || SelectionShown || !Current.GetSigList()) {
    Next->setEnabled(false);
    Prev->setEnabled(false);
    return;
  }
  // Both steps are tried on copies; a null result means that no visible row lies in that
  // direction.
  TSigObjIterator n = Current, p = Current;
  Next->setEnabled(n.PreIncSkipHid() != nullptr);
  Prev->setEnabled(p.PreDecSkipHid() != nullptr);
}

void TEditSignalDialog::ObserverNotified(int code, void* data) {
  // A hidden dialog ignores the list's messages. For a visible one, codes 0 and 2 close it when
  // data is an edited row, 1 and 3 refill the name lists, and 5 looks the current row up again.
  if (!isVisible()) return;
  switch (code) {
    case 0:
    case 2:
      if (Current.NotAtTail() && Current.Current() == data) CancelDialog();
      else if (SelectionShown && TSigObjIterator(Selection).findF(static_cast<TSignalObj*>(data))) CancelDialog();
      else EnableNextPrev();
      break;
    case 1:
    case 3:
      FillSignalLists(SingleRow);
      // A row added after the shown one gives Next somewhere to go.
      EnableNextPrev();
      break;
    case 5: {
      // The old position is not relied on: the row is searched for in the list from a fresh
      // iterator. When it is found, Current moves to the new place and the controls are reloaded;
      // otherwise the dialog closes.
      TSignalObj* row = Current.NotAtTail() ? Current.Current() : nullptr;
      TSigObjIterator again(Current.GetSigList());
      if (!row || !again.findF(row)) {
        CancelDialog();
      } else {
        Current = again;
        SetupForSignal();
      }
      break;
    }
    default: break;
  }
}

// --- control logic ---------------------------------------------------------------------------

void TEditSignalDialog::ShowBooleanControls(bool b) {
  BooleanGroup->setVisible(b);
  ShowClockPropOrOthers(b);
  ClockProperties->setEnabled(true);
}

// A clock's settings are edited in a dialog of their own, so three caption lines and a button take
// the place of the register fields; the first row decides. With b false just the clock's part is
// hidden here, as the other fields go with BooleanGroup.
void TEditSignalDialog::ShowClockPropOrOthers(bool b) {
  const std::vector<TSignalObj*> rows = EditedRows();
  const bool clock = !rows.empty() && rows.front()->IsClock();
  if (b) {
    for (QLabel* l : ClockCaption) l->setVisible(clock);
    ClockProperties->setVisible(clock);
    for (QWidget* w : {static_cast<QWidget*>(ClockedBy), static_cast<QWidget*>(Set), static_cast<QWidget*>(Clear),
                       static_cast<QWidget*>(NegTolerance), static_cast<QWidget*>(PosTolerance),
                       static_cast<QWidget*>(NegUnit), static_cast<QWidget*>(PosUnit),
                       static_cast<QWidget*>(ClockEnable), static_cast<QWidget*>(SetCaption),
                       static_cast<QWidget*>(ClearCaption), static_cast<QWidget*>(EdgeLevel),
                       static_cast<QWidget*>(ClockedByCaption), static_cast<QWidget*>(EdgeLevelCaption),
                       static_cast<QWidget*>(ClockEnableCaption)})
      w->setVisible(!clock);
    if (!clock) {
      // Set and Clear or the tolerances: the compare logic decides.
      const bool cmp = Compare->isChecked();
      Set->setVisible(!cmp);
      Clear->setVisible(!cmp);
      NegTolerance->setVisible(cmp);
      PosTolerance->setVisible(cmp);
      NegUnit->setVisible(cmp);
      PosUnit->setVisible(cmp);
    }
  } else {
    for (QLabel* l : ClockCaption) l->setVisible(false);
    ClockProperties->setVisible(false);
  }
}

// Arranges the equation part for comparing or for the other actions. ShowBooleanControls sets the
// visibility of the same fields by the Compare button, so its call comes first and the lines after
// it have the last word.
void TEditSignalDialog::ShowComparisonControls(bool cmp) {
  BooleanEquation->setEnabled(!cmp);
  // The tolerances are part of the Boolean view, so a compared row is switched to that view and
  // both code editors are hidden.
  if (Compare->isChecked()) {
    ViewBoolean->setChecked(true);
    ViewVHDL->setChecked(false);
    ViewVerilog->setChecked(false);
    ShowBooleanControls(true);
    VhdlCode->setVisible(false);
    VerilogCode->setVisible(false);
  }
  const bool code = ViewVHDL->isChecked() || ViewVerilog->isChecked();
  Set->setVisible(!code && !cmp);
  Clear->setVisible(!code && !cmp);
  BooleanCaption->setEnabled(!cmp);
  ViewBoolean->setEnabled(!cmp);
  SampleHDL->setVisible(cmp);
  AdvancedRegister->setVisible(!cmp && ViewBoolean->isChecked());
  if (!SelectionShown) {
    ViewVHDL->setEnabled(!cmp);
    ViewVerilog->setEnabled(!cmp);
  }
  SetCaption->setText(cmp ? "- Tol:" : "Set:");
  ClearCaption->setText(cmp ? "+ Tol:" : "Clear:");
  const QString unit = kv::ToQt(unitstr[CurrentDisplayTimeUnit()]);
  NegUnit->setText(unit);
  PosUnit->setText(unit);
  // isVisibleTo answers relative to the dialog, so it is right even while the window itself is not
  // on the screen. A visible ClockProperties button means that a clock is shown, which has no
  // tolerances.
  for (QWidget* w : {static_cast<QWidget*>(NegUnit), static_cast<QWidget*>(PosUnit),
                     static_cast<QWidget*>(NegTolerance), static_cast<QWidget*>(PosTolerance)})
    w->setVisible(cmp && BooleanGroup->isVisibleTo(this) && !ClockProperties->isVisibleTo(this));
  AdvancedRegister->setEnabled(!cmp);
  SimulateOnce->setText(cmp ? "&Compare" : "&Simulate Once");
}

void TEditSignalDialog::EnableBooleanControls(bool b) {
  for (QWidget* w : {static_cast<QWidget*>(ClockedBy), static_cast<QWidget*>(Set), static_cast<QWidget*>(Clear),
                     static_cast<QWidget*>(ClockEnable), static_cast<QWidget*>(EdgeLevel),
                     static_cast<QWidget*>(BooleanEquation), static_cast<QWidget*>(ClockedByCaption),
                     static_cast<QWidget*>(SetCaption), static_cast<QWidget*>(ClearCaption),
                     static_cast<QWidget*>(ClockEnableCaption), static_cast<QWidget*>(EdgeLevelCaption),
                     static_cast<QWidget*>(BooleanCaption)})
    w->setEnabled(b);
}

void TEditSignalDialog::EnableSimulationControls(bool b) {
  SimulateOnce->setEnabled(b);
  AdvancedRegister->setEnabled(b);
  Simulate->setEnabled(b);
}

void TEditSignalDialog::EnableRadixAndSizeControls(bool b) {
  EnableRadixControl(b);
  EnableSizeControls(b);
}

void TEditSignalDialog::EnableRadixControl(bool b) {
  Radix->setEnabled(b);
  RadixCaption->setEnabled(b);
}

void TEditSignalDialog::EnableSizeControls(bool b) {
  for (QWidget* w : {static_cast<QWidget*>(Msb), static_cast<QWidget*>(Lsb), static_cast<QWidget*>(MsbCaption),
                     static_cast<QWidget*>(LsbCaption)})
    w->setEnabled(b);
}

bool TEditSignalDialog::IsVeraProject() {
  TSimulationProject* p = GetSimulationProject();
  // Without a project the answer is false, and the VHDL and Verilog type fields are shown.
  return p && std::string(p->GetSimulationLanguage()) == "vera";
}

void TEditSignalDialog::ShowVera(bool b) {
  for (QWidget* w : {static_cast<QWidget*>(Depth), static_cast<QWidget*>(VeraSample), static_cast<QWidget*>(VeraDrive)})
    w->setVisible(b);
  for (QWidget* w : fVeraCaptions) w->setVisible(b);
}

void TEditSignalDialog::ShowVerilogVHDL(bool b) {
  for (QWidget* w : {static_cast<QWidget*>(VhdlType), static_cast<QWidget*>(VerilogType), fVhdlTypeCaption,
                     fVerilogTypeCaption})
    if (w) w->setVisible(b);
}

void TEditSignalDialog::ShowControlsBasedOnSignalType() {
  // Visibility follows the view buttons, enabling the kinds of row. In a mixed selection the most
  // restricted kind decides: spacers before clocks, clocks before buses, buses before plain rows.
  // Three plain rows and one spacer are thus handled as a spacer. The steps partly overwrite each
  // other, so their order counts.
  if (ViewBoolean->isChecked()) {
    ShowBooleanControls(true);
    VhdlCode->setVisible(false);
    VerilogCode->setVisible(false);
  } else if (ViewVerilog->isChecked()) {
    ShowBooleanControls(false);
    BooleanGroup->setVisible(false);
    VhdlCode->setVisible(false);
    VerilogCode->setVisible(true);
  } else if (ViewVHDL->isChecked()) {
    ShowBooleanControls(false);
    BooleanGroup->setVisible(false);
    VerilogCode->setVisible(false);
    VhdlCode->setVisible(true);
  }
  // An earlier row may have left these disabled, so they are enabled here and taken away again
  // below where the kind of row does not allow them.
  Analog->setEnabled(true);
  ActiveLow->setEnabled(!SelectionShown);
  GridLines->setEnabled(!SelectionShown);
  FallingEdge->setEnabled(true);
  RisingEdge->setEnabled(true);
  int clocks = 0, buses = 0, spacers = 0, plainRows = 0, continuous = 0;
  const std::vector<TSignalObj*> rows = EditedRows();
  for (TSignalObj* r : rows) {
    if (r->IsClock()) ++clocks;
    else if (r->IsBus()) ++buses;
    else if (r->IsSpacer()) ++spacers;
    else {
      ++plainRows;
      if (r->IsContinuouslySimulated()) ++continuous;
    }
  }
  // The equation handlers do not set this row again before a script runs for a single row, unlike
  // their runs over a selection, so it must follow the rows shown.
  SetCurrentSignalObj(rows.empty() ? nullptr : rows.front());
  if (plainRows == 0 && clocks == 0) {
    FallingEdge->setEnabled(false);
    RisingEdge->setEnabled(false);
  }
  if (SelectionShown && rows.size() > 1) {
    // The summaries of ToDialog decide these boxes for a selection.
    bool busAfterFirst = false;
    for (size_t i = 1; i < rows.size(); ++i) busAfterFirst |= rows[i]->IsBus();
    if (busAfterFirst) {
      FallingEdge->setEnabled(false);
      RisingEdge->setEnabled(false);
    }
  } else if (!rows.empty() && !rows.front()->IsPlainSignal() && !rows.front()->IsClock()) {
    FallingEdge->setEnabled(false);
    RisingEdge->setEnabled(false);
  }
  // Shared by spacers, clocks and buses, which are neither simulated nor compared. The closing
  // ShowComparisonControls(false) enables the equation box and the Advanced button again, and for
  // a single row the code views too. Each branch must therefore disable those after this call and
  // not before it.
  auto commonDisabling = [this] {
    EnableBooleanControls(false);
    EnableSimulationControls(false);
    Compare->setEnabled(false);
    Watch->setEnabled(false);
    ShowComparisonControls(false);
  };
  // Has to run after commonDisabling, which leaves several of these controls enabled and Set and
  // Clear visible.
  auto registerDisabling = [this] {
    for (QWidget* w : {static_cast<QWidget*>(BooleanEquation), static_cast<QWidget*>(AdvancedRegister),
                       static_cast<QWidget*>(ViewBoolean), static_cast<QWidget*>(ViewVHDL),
                       static_cast<QWidget*>(ViewVerilog), static_cast<QWidget*>(DrawAnalog),
                       static_cast<QWidget*>(SizeRatio)})
      w->setEnabled(false);
    Set->setVisible(false);
    Clear->setVisible(false);
  };
  const bool vera = IsVeraProject();
  ShowVera(vera);
  ShowVerilogVHDL(!vera);
  // Enables the type fields of the language in use, which a spacer shown before may have left
  // disabled.
  auto typeTail = [this, vera] {
    if (vera) {
      Depth->setEnabled(true);
      VeraSample->setEnabled(true);
      VeraDrive->setEnabled(false);
    } else {
      VhdlType->setEnabled(true);
      VerilogType->setEnabled(true);
    }
  };
  auto equations = [this](bool temporal, bool state) {
    TemporalEquation->setEnabled(temporal);
    RunTemporal->setEnabled(temporal);
    StateEquation->setEnabled(state);
    RunState->setEnabled(state);
  };
  if (spacers > 0) {
    ActiveLow->setEnabled(false);
    GridLines->setEnabled(false);
    Analog->setEnabled(false);
    commonDisabling();
    EnableRadixAndSizeControls(false);
    VhdlCode->setEnabled(false);
    VerilogCode->setEnabled(false);
    equations(false, false);
    registerDisabling();
    ClockProperties->setEnabled(false);
    Direction->setEnabled(false);
    // Two named lists: a list picked by ?: is a copy whose elements die
    // with the condition's expression, before the loop reads them.
    const std::initializer_list<QWidget*> veraFields{Depth, VeraSample, VeraDrive};
    const std::initializer_list<QWidget*> hdlFields{VhdlType, VerilogType};
    for (QWidget* w : vera ? veraFields : hdlFields) w->setEnabled(false);
    Export->setEnabled(false);
  } else if (clocks > 0) {
    commonDisabling();
    EnableRadixAndSizeControls(false);
    VhdlCode->setEnabled(false);
    VerilogCode->setEnabled(false);
    // A clock gets no temporal equation. The state equation is offered unless the selection also
    // holds a bus or a continuously simulated row.
    equations(false, !(buses > 0 || continuous > 0));
    registerDisabling();
    // The handler opens the properties of the first row, so the button needs exactly one row, and
    // that row a clock.
    ClockProperties->setEnabled(clocks == 1 && rows.size() == 1);
    Direction->setEnabled(true);
    typeTail();
  } else if (buses > 0) {
    GridLines->setEnabled(false);
    Analog->setEnabled(false);
    commonDisabling();
    EnableRadixControl(true);
    EnableSizeControls(false);
    for (QWidget* w : {static_cast<QWidget*>(AdvancedRegister), static_cast<QWidget*>(VhdlCode),
                       static_cast<QWidget*>(VerilogCode), static_cast<QWidget*>(BooleanEquation),
                       static_cast<QWidget*>(ViewBoolean), static_cast<QWidget*>(ViewVHDL),
                       static_cast<QWidget*>(ViewVerilog), static_cast<QWidget*>(DrawAnalog),
                       static_cast<QWidget*>(SizeRatio)})
      w->setEnabled(false);
    equations(false, false);
    Direction->setEnabled(true);
    typeTail();
  } else {
    EnableBooleanControls(true);
    // The other kinds were dealt with above, so plainRows is 0 here just when there are no rows at
    // all.
    EnableSimulationControls(plainRows > 0);
    Watch->setEnabled(plainRows > 0);
    Compare->setEnabled(plainRows > 0);
    Drive->setEnabled(true);
    // Runs after EnableBooleanControls and EnableSimulationControls, because for a compared row it
    // disables the equation box and the Advanced button again.
    ShowComparisonControls(Compare->isChecked());
    EnableRadixAndSizeControls(true);
    VhdlCode->setEnabled(true);
    VerilogCode->setEnabled(true);
    // A continuously simulated row gets its waveform from the simulation, so the equations that
    // would draw one are disabled as soon as one such row is among those edited.
    equations(continuous == 0, continuous == 0);
    DrawAnalog->setEnabled(true);
    SizeRatio->setEnabled(true);
    ViewBoolean->setEnabled(!Compare->isChecked());
    if (!SelectionShown) {
      ViewVHDL->setEnabled(!Compare->isChecked());
      ViewVerilog->setEnabled(!Compare->isChecked());
    }
    Direction->setEnabled(true);
    Export->setEnabled(true);
    typeTail();
  }
}

void TEditSignalDialog::SetActionTypeRadioButtons(TSignalObj* row) {
  // The types are 0 Drive, 1 Simulate, 2 Watch and 3 Compare, the same numbers that
  // SetActionTypeFromRadioButton writes. A null row counts as 0. Another number leaves the four
  // unchecked, and FromDialog then does not touch the type.
  const int t = row ? row->GetSignalActionType() : 0;
  Drive->setChecked(t == 0);
  Simulate->setChecked(t == 1);
  Watch->setChecked(t == 2);
  Compare->setChecked(t == 3);
}

void TEditSignalDialog::SetActionTypeFromRadioButton(TSigObjIterator pos) {
  int type = -1;
  if (Drive->isChecked()) type = 0;
  else if (Simulate->isChecked()) type = 1;
  else if (Watch->isChecked()) type = 2;
  else if (Compare->isChecked()) type = 3;
  // Without a checked button or without a list there is nothing to write.
  if (type < 0 || !pos.GetSigList()) return;
  const bool many = !SingleRow || SelectionShown;
  for (; pos.NotAtTail() && !pos.BeforeStart(); pos.PreInc()) {
    TSignalObj* row = pos.Current();
    if (!row) break;
    row->SetSignalActionType(type);
    if (type == 3) {
      // A compared row needs its three actions. They are filled in where they are empty, so
      // choices made earlier are kept.
      if (!*row->Props.GetValueOrBlank("IfAction")) row->Props.AddNoDup("IfAction", "VerifySampleState");
      if (!*row->Props.GetValueOrBlank("ThenAction")) row->Props.AddNoDup("ThenAction", "DisplayMessage");
      if (!*row->Props.GetValueOrBlank("ElseAction")) row->Props.AddNoDup("ElseAction", "DoNothing");
      // Switched off where the property exists; a row without it does not gain one.
      if (row->Props.Find("StoreSampleValuesAsSubroutineOutput"))
        row->Props.SetBoolean("StoreSampleValuesAsSubroutineOutput", false);
    }
    // For a single row, pos runs through the whole diagram; without this stop the rows behind it
    // would get the type as well.
    if (!many) break;
  }
}

void TEditSignalDialog::CheckIfHDLCodeDominates(TSignalObj* row) {
  // Stores an editor's text in the row when the user has changed it, and replaces the equation by
  // a "Direct" text. Clearing the modified mark keeps the next FromDialog from taking the same
  // text again.
  auto take = [this, row](TTerRichEdit* editor, const char* key, const char* direct) {
    if (!editor->document()->isModified()) return;
    std::string code = Utf8(editor->toPlainText(), 16000);
    row->Props.AddNoDup(key, code.c_str());
    BooleanEquation->setEditText(direct);
    row->Props.AddNoDup("BooleanEquation", direct);
    editor->document()->setModified(false);
    gHdlCodeChanged = true;
  };
  // When both editors were changed both codes are stored, and the VHDL text ends up in the
  // equation box because it is taken last.
  take(VerilogCode, "VerilogCode", "Direct Verilog Code");
  take(VhdlCode, "VHDLCode", "Direct VHDL Code");
}

void TEditSignalDialog::CheckIfBooleanEquationDominates(TSignalObj* row) {
  const std::string eq = BooleanEquation->GetAndAddNoDup();
  if (IsDirectCode(eq)) return;
  // Set before the scripts run, so that each works on the row being written and not on the first
  // one of a selection.
  SetCurrentSignalObj(row);
  auto regenerate = [row](TTerRichEdit* editor, const char* key, const char* script) {
    // The code stays what it was unless the script made new code.
    const TMyString before(row->Props.GetValueOrBlank(key));
    // Emptied so that the old code cannot pass for the script's result.
    row->Props.AddNoDup(key, "");
    // The script writes the register formulas of the equation anew.
    if (std::strcmp(key, "VerilogCode") == 0) DeleteRegisterExpressionsOwnedBy(row->name);
    // A named object that lives until the end of the lambda, so that it covers the script run
    // below.
    TDiagramSignalNames modelNames(!HasProjectDesign());  // the code goes into the diagram's model
    if (!RunScript(script)) {
      row->Props.AddNoDup(key, before);
      return;
    }
    if (const TProp* p = row->Props.Find(key)) {
      editor->setPlainText(kv::ToQt(static_cast<const char*>(p->value)));
      // Generated text must not count as typed, or the next FromDialog would turn the row into one
      // with direct code.
      editor->document()->setModified(false);
    }
  };
  // Nothing to generate from an empty equation, and no code to lose.
  if (eq.empty()) return;
  // The Boolean view shows no code, yet it generates Verilog; VHDL is generated in its own view.
  if (ViewVerilog->isChecked() || ViewBoolean->isChecked()) regenerate(VerilogCode, "VerilogCode", "tbooleqn.pl");
  if (ViewVHDL->isChecked()) regenerate(VhdlCode, "VHDLCode", "tboolvhd.pl");
}

// --- handlers ----------------------------------------------------------------------------------

void TEditSignalDialog::CmActiveLowChecked() {
  // Checking the box turns "clk" into "clk$BAR", and unchecking removes those four characters.
  // Just the text in the name box changes; the row is renamed when FromDialog runs.
  std::string text = Utf8(Name->text(), 1023);
  if (ActiveLow->isChecked() && !EndsWithBar(text)) text += "$BAR";
  else if (!ActiveLow->isChecked() && EndsWithBar(text)) text.resize(text.size() - 4);
  Name->setText(kv::ToQt(text.c_str()));
}

void TEditSignalDialog::CmExportClicked() {
  if (SelectionShown) {
    if (Export->checkState() == Qt::PartiallyChecked) Export->setCheckState(Qt::Checked);
    return;
  }
  const std::vector<TSignalObj*> rows = EditedRows();
  if (rows.empty()) return;
  TSignalObj* row = rows.front();
  // The new value comes from the row, because the three-state box has already been stepped by the
  // toolkit when the click arrives. A row that is not exported becomes exported, and the box is
  // set to match.
  const bool exportNow = row->IsSpacer() || row->IsNoExport();
  Export->setCheckState(exportNow ? Qt::Checked : Qt::Unchecked);
  row->SetNoExport(!exportNow);
  // The members of a bus follow it, so that bus and members are exported together or not at all.
  if (TBus* bus = row->ToBus())
    for (auto* e = bus->Members.head.next; e != &bus->Members.tail; e = e->next) e->item->SetNoExport(!exportNow);
  // The row was changed at once, so even a Cancel has to record an undo step.
  fAppliedSinceStep = true;
}

// A click never leaves a box indeterminate: that state only shows rows
// that differ.  (The toolkit steps unchecked, indeterminate, checked.)
void TEditSignalDialog::CmFallingEdgeSensClicked() {
  if (FallingEdge->checkState() == Qt::PartiallyChecked) FallingEdge->setCheckState(Qt::Checked);
}

void TEditSignalDialog::CmRisingEdgeSensClicked() {
  if (RisingEdge->checkState() == Qt::PartiallyChecked) RisingEdge->setCheckState(Qt::Checked);
}

void TEditSignalDialog::CmClockPropClicked() {
  const std::vector<TSignalObj*> rows = EditedRows();
  if (!rows.empty())
    if (TClock* clock = rows.front()->ToClock()) clock->EditClock();
}

void TEditSignalDialog::CmDriveClicked() {
  // Clocks, buses and spacers take no action type from this button: one of them among the rows
  // undoes the click by showing that row's type again.
  for (TSignalObj* r : EditedRows())
    if (r->IsClock() || r->IsBus() || r->IsSpacer()) {
      SetActionTypeRadioButtons(r);
      return;
    }
  // The click has unchecked a button that was already checked; it is checked again and nothing
  // else happens.
  if (!Drive->isChecked()) {
    Drive->setChecked(true);
    return;
  }
  for (QRadioButton* b : {Simulate, Watch, Compare}) b->setChecked(false);
  // The type must be in the rows before the next call, which asks them whether they are simulated
  // or compared.
  SetActionTypeFromRadioButton(GetListOrSingleSignal());
  CmContinuouslySimulatedClicked();
  ShowComparisonControls(false);
}

void TEditSignalDialog::CmSimulateClicked() {
  if (!Simulate->isChecked()) {
    Simulate->setChecked(true);
    return;
  }
  const std::string eq = Utf8(BooleanEquation->currentText(), kFieldLimit);
  const std::vector<TSignalObj*> rows = EditedRows();
  // The click has changed just the button, so this is still the former type. It restores the
  // buttons when the user declines, and a row already simulated is not asked about again.
  const int t = rows.empty() ? 0 : rows.front()->GetSignalActionType();
  // Simulating without an equation replaces the waveform, so the user has to agree first; No is
  // the default button, which protects against a hasty Enter.
  if (eq.empty() && t != 1 &&
      kv::MessageBox("Current waveform will be lost if you simulate!\nSimulate anyways?",
                     "Warning: No Boolean equation given for signal",
                     kv::MB_YESNO | kv::MB_ICONQUESTION | kv::MB_DEFBUTTON2) != kv::IDYES) {
    Drive->setChecked(t == 0);
    Watch->setChecked(t == 2);
    Compare->setChecked(t == 3);
    Simulate->setChecked(false);
    return;
  }
  for (QRadioButton* b : {Drive, Watch, Compare}) b->setChecked(false);
  SetActionTypeFromRadioButton(GetListOrSingleSignal());
  CmContinuouslySimulatedClicked();
  ShowComparisonControls(false);
  // Comes after CmContinuouslySimulatedClicked, which enables these four again when it finds no
  // simulated row.
  TemporalEquation->setEnabled(false);
  RunTemporal->setEnabled(false);
  StateEquation->setEnabled(false);
  RunState->setEnabled(false);
}

void TEditSignalDialog::CmWatchClicked() {
  if (!Watch->isChecked()) {
    Watch->setChecked(true);
    return;
  }
  for (QRadioButton* b : {Drive, Simulate, Compare}) b->setChecked(false);
  SetActionTypeFromRadioButton(GetListOrSingleSignal());
  CmContinuouslySimulatedClicked();
  ShowComparisonControls(false);
  TemporalEquation->setEnabled(false);
  RunTemporal->setEnabled(false);
  StateEquation->setEnabled(false);
  RunState->setEnabled(false);
}

void TEditSignalDialog::CmCompareClicked() {
  // A click on the checked button leaves it checked and compares again.
  Compare->setChecked(true);
  for (QRadioButton* b : {Drive, Simulate, Watch}) b->setChecked(false);
  // As in the other action handlers, the rows get the type first, because the next call compares
  // just the rows whose type is already 3.
  SetActionTypeFromRadioButton(GetListOrSingleSignal());
  CmContinuouslySimulatedClicked();
  ShowComparisonControls(true);
  ShowClockPropOrOthers(true);
}

namespace {

// A compare row against its reference: at the active edges of its clock
// when it is a flip-flop, over the whole waveform otherwise.
void CompareRow(TSignalObj* row) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows || !row) return;
  TSigObjIterator at(rows);
  // The comparison works from a position in the active diagram's list. A row that is not in that
  // list leaves the iterator at the tail, and nothing is compared.
  at.findF(row);
  if (!at.NotAtTail()) return;
  if (row->IsFlipFlop())
    rows->CompareClockedSignals(at, rows->GetSignal(row->Props.GetValueOrDefault("Clock")),
                                row->Props.GetValueOrDefault("EdgeLevel"));
  else
    rows->CompareSignals(at);
}

void RefreshDifferenceDisplays() {
  if (TDgmView* view = GetDgmView()) UpdateDifferenceDisplaysAndControls(view->Diffs);
}

}  // namespace

void TEditSignalDialog::CmContinuouslySimulatedClicked() {
  // The common end of the four action handlers, called once the rows have their new type. Compared
  // rows are compared on the way; the first simulated row ends the loop, since one is enough to
  // force a simulation in the FromDialog below.
  bool simulating = false;
  for (TSignalObj* r : EditedRows()) {
    if (r->GetSignalActionType() == 3) {
      CompareRow(r);
      continue;
    }
    if (r->IsSimulated()) {
      simulating = true;
      break;
    }
  }
  TemporalEquation->setEnabled(!simulating);
  RunTemporal->setEnabled(!simulating);
  StateEquation->setEnabled(!simulating);
  RunState->setEnabled(!simulating);
  ForceSimulation = simulating;
  if (FromDialog() == 0) fAppliedSinceStep = true;
  ForceSimulation = false;
}

void TEditSignalDialog::CmSimulateOnceClicked() {
  // Remembered until the next load, so that CmOk does not offer to simulate what was just
  // simulated.
  SimulateOnceFlag = true;
  bool marked = false;
  for (TSignalObj* r : EditedRows()) {
    if (r->GetSignalActionType() == 3) {
      // The controls are written before the comparison, which reads the clock and the edge from
      // the row's properties.
      if (FromDialog() == 0) fAppliedSinceStep = true;
      CompareRow(r);
      RefreshDifferenceDisplays();
      continue;
    }
    // Marks the row for the FromDialog after the loop. The marks are set first, so one forced pass
    // serves the rows together; when just compared rows are edited, that pass is left out.
    r->Props.AddNoDup("Simulate", "true");
    marked = true;
  }
  if (marked) {
    ForceSimulation = true;
    if (FromDialog() == 0) fAppliedSinceStep = true;
    ForceSimulation = false;
  }
}

void TEditSignalDialog::CmViewBooleanEquationClicked() {
  ViewBoolean->setChecked(true);
  ViewVHDL->setChecked(false);
  ViewVerilog->setChecked(false);
  // The row is written first and the controls are arranged afterwards, so that they reflect what
  // the row has become.
  if (FromDialog() == 0) fAppliedSinceStep = true;
  ShowControlsBasedOnSignalType();
}

void TEditSignalDialog::CmViewVHDLCodeClicked() {
  ViewVHDL->setChecked(true);
  ViewBoolean->setChecked(false);
  ViewVerilog->setChecked(false);
  // The buttons are switched before this call, because CheckIfBooleanEquationDominates looks at
  // them to decide which language to generate; VHDL code is made just when its view is already
  // chosen.
  if (FromDialog() == 0) fAppliedSinceStep = true;
  ShowControlsBasedOnSignalType();
}

void TEditSignalDialog::CmViewVerilogCodeClicked() {
  ViewVerilog->setChecked(true);
  ViewBoolean->setChecked(false);
  ViewVHDL->setChecked(false);
  if (FromDialog() == 0) fAppliedSinceStep = true;
  ShowControlsBasedOnSignalType();
}

void TEditSignalDialog::CmDoTemporalEquationClicked() {
  // The equation goes into the row's property first, so that the script finds the text now shown
  // in the box.
  if (FromDialog() == 0) fAppliedSinceStep = true;
  TemporalEquation->GetAndAddNoDup();
  if (!SelectionShown) {
    RunScript("cmdeqn.pl");
  } else if (Utf8(TemporalEquation->currentText(), kFieldLimit) != kVaries) {
    // The script is run once per row, with that row made current before it. Differing equations,
    // shown as "Varies", are not run at all.
    for (TSignalObj* r : EditedRows()) {
      SetCurrentSignalObj(r);
      RunScript("cmdeqn.pl");
    }
  }
  UnkinkDiagram(true);
}

void TEditSignalDialog::CmDoLabelEquationClicked() {
  // Takes the same course as the temporal equation: write, then run the script for the single row,
  // or for each row of a selection unless the box shows "Varies".
  if (FromDialog() == 0) fAppliedSinceStep = true;
  StateEquation->GetAndAddNoDup();
  if (!SelectionShown) {
    RunScript("autostat.pl");
  } else if (Utf8(StateEquation->currentText(), kFieldLimit) != kVaries) {
    for (TSignalObj* r : EditedRows()) {
      SetCurrentSignalObj(r);
      RunScript("autostat.pl");
    }
  }
  UnkinkDiagram(true);
}

// --- the simulate question ------------------------------------------------------------------------

TConfirmSimulateSignalDialog::TConfirmSimulateSignalDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Simulate Signal");
  auto* text = new QLabel("The Boolean equation of this driven signal was changed.\nHow should the signal follow it?", this);
  SimulateOnce = new QRadioButton("Simulate &Once", this);
  SimulateAlways = new QRadioButton("Simulate &Always", this);
  LeaveUnchanged = new QRadioButton("&Leave Unchanged", this);
  SimulateOnce->setObjectName("IDC_SIMONCE");
  SimulateAlways->setObjectName("IDC_SIMALWAYS");
  LeaveUnchanged->setObjectName("IDC_LEAVE");
  auto* ok = new QPushButton("OK", this);
  auto* cancel = new QPushButton("Cancel", this);
  ok->setObjectName("IDC_1");
  cancel->setObjectName("IDC_2");
  ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  for (QRadioButton* b : {SimulateOnce, SimulateAlways, LeaveUnchanged}) layout->addWidget(b);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // The preset answer is the one that leaves the waveform alone, so a plain Enter changes nothing.
  LeaveUnchanged->setChecked(true);
  connect(ok, &QPushButton::clicked, this, [this] {
    // The numbers CmOk tests: 1 once, 2 simulate from now on, 3 leave unchanged. It is set before
    // accept, because the modal run ends there.
    Selection = LeaveUnchanged->isChecked() ? 3 : SimulateOnce->isChecked() ? 1 : SimulateAlways->isChecked() ? 2 : 0;
    QDialog::accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
}

// An acceptance that does not come through the OK button's handler leaves Selection at 0, so the
// buttons are read here. After a rejection it stays 0, which CmOk treats like leaving the signal
// unchanged.
void TConfirmSimulateSignalDialog::done(int r) {
  if (r == QDialog::Accepted && Selection == 0)
    Selection = LeaveUnchanged->isChecked() ? 3 : SimulateOnce->isChecked() ? 1 : SimulateAlways->isChecked() ? 2 : 0;
  QDialog::done(r);
}

// --- life cycle ----------------------------------------------------------------------------------

void InitEditSignalDlg(QWidget* mainWindow) {
  // A second call keeps the existing instance and just puts it back into single-row mode.
  if (!gSignalDlg) gSignalDlg = new TEditSignalDialog(mainWindow);
  gSignalDlg->SingleRow = true;
  gSignalDlg->SelectionShown = false;
}

namespace {
void TakeModeFromNames(TEditSignalDialog& d) {
  // The name window decides between one row and the selection, but just when the editing was
  // started from its labels; otherwise the mode stays as it is.
  if (TLabelWnd* names = GetLabelWnd(); names && names->EditFromLabels) d.SingleRow = names->IsSingleEdit();
}
}  // namespace

void CreateEditSignalDlg(TSigObjIterator& pos) {
  TEditSignalDialog* d = gSignalDlg;
  if (!d) return;
  TakeModeFromNames(*d);
  // A position that stands on no row is replaced by a fresh iterator over the same list.
  if (pos.GetSigList() && (pos.AtEnd() || pos.BeforeStart() || !pos.Current()))
    pos = TSigObjIterator(pos.GetSigList());
  if (d->isVisible()) {
    // A visible dialog may hold unwritten changes, so it goes through SetToNewSignal, which writes
    // them before moving. A hidden one just gets its new position before it is shown.
    UpdateEditSignalDlg(pos);
    d->showNormal();
    d->raise();
    d->activateWindow();
    return;
  }
  d->Current = pos;
  d->show();
  d->raise();
  d->activateWindow();
}

void UpdateEditSignalDlg(TSigObjIterator& pos) {
  TEditSignalDialog* d = gSignalDlg;
  if (!d || !d->isVisible()) return;
  TakeModeFromNames(*d);
  d->SetToNewSignal(pos);
}

void CancelEditSignalDlg() {
  // Goes through CancelDialog, so that changes already applied still get their undo step.
  if (gSignalDlg && gSignalDlg->isVisible()) gSignalDlg->CancelDialog();
}

// The destructor sets the pointer to null and deleting null does nothing, so a second call is
// harmless.
void RemoveEditSignalDlg() { delete gSignalDlg; }
