/*
 * Builds the main frame's toolbars and keeps their buttons and controls in step with the options,
 * the application's properties, the simulator's run state and the open diagram. A table drives the
 * construction: picture buttons pass a command id to the frame, while the combo boxes, the console
 * and the two text buttons act through handlers of their own. CreateHarborToolBar has to come
 * first, since SetupHarborGadgets and RefreshHarborControls assert that the harbor exists. The
 * language and simulate-what choices live in the application's property list, and the getters here
 * read them from there, not from the boxes.
 */
#include "app/harbor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolBar>
#include <cctype>
#include <cstring>

#include "app/buttonvis.h"
#include "app/harborenables.h"
#include "app/mainframe.h"
#include "app/statusbar.h"
#include "core/prop.h"
#include "dialogs/signal/diagramsim.h"
#include "document/diagrammanager.h"
#include "document/imageview.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/smartevent.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/histlist.h"
#include "options/optionshost.h"
#include "options/options.h"
#include "print/printer.h"
#include "project/simproject.h"
#include "script/scripthooks.h"
#include "platform/kvassert.h"
#include "platform/msgbox.h"
#include "platform/qt/qtplatform.h"
#include "simulator/backend.h"
#include "view/ui/dgmwindow.h"

// Null until CreateHarborToolBar has run, and null again once that harbor is destroyed. The harbor
// belongs to its frame, so nothing deletes it through this pointer.
TTimingHarbor* gHarbor = nullptr;

namespace {

// A null name makes a separator. Otherwise a non-zero bitmapId makes a picture button, whose
// commandId goes to the frame, and a zero one places a ready-made control, which AddAllButtons
// picks by commandId. The name also becomes the object name that Button() searches for, so
// changing one here means changing it wherever it is looked up.
struct TGadgetRow {
  TTimingHarbor::Bar bar;
  const char* name;
  int bitmapId;  // 0: one of the harbor's own controls
  int commandId;
};

// The bars' gadgets in the order they are inserted.
const TGadgetRow kGadgets[] = {
    {TTimingHarbor::kTestBench, "Generate Test Bench", 820, 209},
    {TTimingHarbor::kSimulation, "Simulate Diagram and Project Toggle", 0, 822},
    {TTimingHarbor::kSimulation, "Automatic Simulation Toggle", 0, 578},
    {TTimingHarbor::kSimulation, "Build Test Bench", 136, 595},
    {TTimingHarbor::kSimulation, "Build Active Project", 595, 594},
    {TTimingHarbor::kSimulation, "Run/Resume Simulation", 580, 588},
    {TTimingHarbor::kSimulation, "Single Step", 581, 589},
    {TTimingHarbor::kSimulation, "Single Step with Log Trace", 583, 590},
    {TTimingHarbor::kSimulation, "Pause Simulation", 584, 591},
    {TTimingHarbor::kSimulation, "Restart Simulation", 585, 592},
    {TTimingHarbor::kSimulation, nullptr, 0, 0},  // separator
    {TTimingHarbor::kSimulation, "Zoom to Current Execution Point", 587, 593},
    {TTimingHarbor::kSimulation, nullptr, 0, 0},
    {TTimingHarbor::kSimulation, "Select HDL Language", 0, 824},
    {TTimingHarbor::kConsole, "Global Scope", 116, 597},
    {TTimingHarbor::kConsole, "Local Scope", 115, 599},
    {TTimingHarbor::kConsole, "Expand Tree to Current Scope", 117, 800},
    {TTimingHarbor::kConsole, "Simulation Terminal", 0, 821},
    {TTimingHarbor::kCompare, "Compare All Compare Signals", 801, 805},
    {TTimingHarbor::kCompare, "First Difference", 802, 806},
    {TTimingHarbor::kCompare, "Previous Difference", 804, 808},
    {TTimingHarbor::kCompare, "Next Difference", 803, 807},
    {TTimingHarbor::kCompare, "Edit Compare Signals", 810, 809},
    {TTimingHarbor::kFile, "Open Timing Diagram", 811, 17},
    {TTimingHarbor::kFile, "Save Timing Diagram", 812, 26},
    {TTimingHarbor::kFile, "Save All Files", 181, 27},
    {TTimingHarbor::kFile, "OLE Copy Image", 817, 46},
    {TTimingHarbor::kFile, "Print", 818, 22},
    {TTimingHarbor::kZoom, "Zoom In", 813, 96},
    {TTimingHarbor::kZoom, "Zoom Out", 814, 97},
    {TTimingHarbor::kZoom, "Zoom Full", 815, 98},
    {TTimingHarbor::kZoom, "Zoom Range", 819, 99},
    {TTimingHarbor::kView, "Change View", 0, 825},
    {TTimingHarbor::kSimDiagram, "Simulate Diagram", 0, 816},
};

// Indexed by Bar, as kBarNames is, so both arrays must follow the order of that enumeration.
const char* const kBarTitles[TTimingHarbor::kBarCount] = {
    "", "", "Simulation Console", "", "File Controls", "Zoom Controls", "View Controls", "",
};
// Object names of the bars without a caption, for the placements and tests.
const char* const kBarNames[TTimingHarbor::kBarCount] = {
    "TestBenchBar", "SimulationBar", "Simulation Console", "CompareBar",
    "File Controls", "Zoom Controls", "View Controls", "SimulateDiagramBar",
};

// --- Button pictures -----------------------------------------------------------
// Drawn here, so that they look the same under every style and need no files.

void Magnifier(QPainter& p) {
  p.setPen(QPen(QColor(40, 40, 40), 1.6));
  p.setBrush(QColor(210, 230, 255));
  p.drawEllipse(QRectF(2.5, 2.5, 9, 9));
  p.setPen(QPen(QColor(40, 40, 40), 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
  // The callers draw their plus, minus and range marks with this pen. The pale blue brush stays
  // set as well, so a caller that wants an outline only has to clear it first.
  p.setPen(QPen(QColor(40, 40, 40), 1.4));
}

// Fills the box x, y, w, h with a triangle pointing right or left, using the pen and brush the
// caller has set. The run button's 4, 2, 9, 12 gives the corners (4, 2), (13, 8) and (4, 14).
void Triangle(QPainter& p, double x, double y, double w, double h, bool right) {
  QPainterPath path;
  if (right) {
    path.moveTo(x, y);
    path.lineTo(x + w, y + h / 2);
    path.lineTo(x, y + h);
  } else {
    path.moveTo(x + w, y);
    path.lineTo(x, y + h / 2);
    path.lineTo(x + w, y + h);
  }
  path.closeSubpath();
  p.drawPath(path);
}

void Letters(QPainter& p, const char* text, QColor colour) {
  QFont f("Sans");
  const QString s = QString::fromUtf8(text);
  // The length is counted after decoding, so the not-equal sign, three bytes in UTF-8, is one
  // character and gets the large size, while "TB" gets the small one to fit in 16 pixels.
  f.setPixelSize(s.size() > 1 ? 8 : 12);
  f.setBold(true);
  p.setFont(f);
  p.setPen(colour);
  p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, s);
}

// The white fill hides what lies beneath, which makes the second page of the copy picture overlap
// the first. Placed at (6, 4), its outline ends at (14.5, 14.5), still inside the 16-pixel
// picture.
void Page(QPainter& p, double x, double y) {
  p.setPen(QColor(60, 60, 60));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(x + 0.5, y + 0.5, 8, 10));
  p.drawLine(QPointF(x + 2.5, y + 3.5), QPointF(x + 6.5, y + 3.5));
  p.drawLine(QPointF(x + 2.5, y + 5.5), QPointF(x + 6.5, y + 5.5));
  p.drawLine(QPointF(x + 2.5, y + 7.5), QPointF(x + 6.5, y + 7.5));
}

// A square of side s with a white label over the middle half of its top edge. For the save button,
// side 12 at (2, 2), the label runs from x = 5 to x = 11.
void Disk(QPainter& p, double x, double y, double s) {
  p.setPen(QColor(30, 30, 70));
  p.setBrush(QColor(70, 90, 170));
  p.drawRect(QRectF(x + 0.5, y + 0.5, s, s));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(x + s * 0.25, y + 0.5, s * 0.5, s * 0.35));
}

QIcon ButtonPicture(int bitmapId) {
  QPixmap pm(16, 16);
  // A new pixmap's contents are undefined, so it has to be cleared before anything is drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor green(0, 140, 0), dark(40, 40, 40), blue(30, 60, 170), red(190, 30, 30);
  switch (bitmapId) {
    case 820: Letters(p, "TB", blue); break;                       // generate test bench
    case 136: Letters(p, "TB", green); break;                      // build test bench
    case 595: Letters(p, "B", green); break;                       // build active project
    case 580:                                                      // run / resume
      p.setPen(Qt::NoPen), p.setBrush(green), Triangle(p, 4, 2, 9, 12, true);
      break;
    case 581:  // single step
      p.setPen(Qt::NoPen), p.setBrush(green), Triangle(p, 2, 3, 8, 10, true);
      p.setBrush(dark), p.drawRect(QRectF(11, 3, 2.5, 10));
      break;
    case 583:  // single step with log trace
      p.setPen(Qt::NoPen), p.setBrush(green), Triangle(p, 1, 2, 7, 9, true);
      p.setBrush(dark), p.drawRect(QRectF(9, 2, 2, 9));
      p.setPen(QPen(blue, 1.2));
      // Runs for y = 12 and y = 15, giving two log lines at heights 11.5 and 14.5, below the
      // shortened step symbol.
      for (int y = 12; y <= 15; y += 3) p.drawLine(QPointF(1, y - 0.5), QPointF(15, y - 0.5));
      break;
    case 584:  // pause
      p.setPen(Qt::NoPen), p.setBrush(dark);
      p.drawRect(QRectF(4, 3, 3, 10)), p.drawRect(QRectF(9, 3, 3, 10));
      break;
    case 585: {  // restart
      p.setPen(QPen(green, 2));
      // Qt takes arc angles in sixteenths of a degree, counted counterclockwise from three
      // o'clock. The arc starts at 60 degrees and sweeps 280 to end at 340, leaving a gap on the
      // right below the arrow head.
      p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
      p.setPen(Qt::NoPen), p.setBrush(green);
      Triangle(p, 9, 0.5, 5, 5, true);
      break;
    }
    case 587:  // zoom to the current execution point
      Magnifier(p);
      p.setPen(Qt::NoPen), p.setBrush(green), Triangle(p, 5, 4, 4, 5, true);
      break;
    case 116: Letters(p, "G", blue); break;  // global scope
    case 115: Letters(p, "L", blue); break;  // local scope
    case 117:                                // expand the tree to the current scope
      p.setPen(QPen(dark, 1));
      p.drawLine(QPointF(3.5, 2), QPointF(3.5, 13.5));
      for (double y : {4.5, 8.5, 12.5}) p.drawLine(QPointF(3.5, y), QPointF(8, y));
      p.setBrush(QColor(250, 220, 90));
      for (double y : {2.5, 6.5, 10.5}) p.drawRect(QRectF(8.5, y, 5, 4));
      break;
    case 801: Letters(p, "\xE2\x89\xA0", red); break;  // compare (not equal)
    case 802:                                          // first difference
      p.setPen(Qt::NoPen), p.setBrush(red), p.drawRect(QRectF(3, 3, 2, 10)), Triangle(p, 5, 3, 8, 10, false);
      break;
    case 804: p.setPen(Qt::NoPen), p.setBrush(red), Triangle(p, 3, 3, 9, 10, false); break;  // previous
    case 803: p.setPen(Qt::NoPen), p.setBrush(red), Triangle(p, 4, 3, 9, 10, true); break;   // next
    case 810:                                                                                // edit compare signals
      p.setPen(QPen(dark, 1)), p.setBrush(QColor(250, 200, 60));
      p.drawPolygon(QPolygonF({QPointF(3, 13), QPointF(4, 10), QPointF(11, 3), QPointF(13, 5), QPointF(6, 12)}));
      break;
    case 811:  // open: a folder
      p.setPen(QColor(120, 90, 10)), p.setBrush(QColor(245, 205, 90));
      p.drawRect(QRectF(1.5, 4.5, 13, 9)), p.drawRect(QRectF(1.5, 2.5, 5, 2));
      break;
    case 812: Disk(p, 2, 2, 12); break;                        // save
    case 181: Disk(p, 1, 1, 9), Disk(p, 6, 6, 9); break;        // save all
    case 817: Page(p, 1, 1), Page(p, 6, 4); break;              // copy the image
    case 818:                                                   // print
      p.setPen(dark), p.setBrush(Qt::white), p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.setBrush(QColor(150, 150, 150)), p.drawRect(QRectF(1.5, 6.5, 13, 6));
      p.setBrush(Qt::white), p.drawRect(QRectF(4.5, 10.5, 7, 4));
      break;
    case 813: Magnifier(p), p.drawLine(QPointF(4.5, 7), QPointF(9.5, 7)), p.drawLine(QPointF(7, 4.5), QPointF(7, 9.5)); break;
    case 814: Magnifier(p), p.drawLine(QPointF(4.5, 7), QPointF(9.5, 7)); break;
    // Without NoBrush the square would be filled with the lens colour left by Magnifier.
    case 815: Magnifier(p), p.setBrush(Qt::NoBrush), p.drawRect(QRectF(4.5, 4.5, 5, 5)); break;
    case 819: Magnifier(p), p.drawLine(QPointF(4, 7), QPointF(10, 7)), p.drawLine(QPointF(4, 5), QPointF(4, 9)),
        p.drawLine(QPointF(10, 5), QPointF(10, 9));
      break;
    // An id without a picture still gives a visible button.
    default: Letters(p, "?", dark); break;
  }
  return QIcon(pm);
}

TPropList* AppProps() { return GetAppPropList(); }

// Changes the property in place when it exists and adds it otherwise. Without a property list the
// value is dropped.
void SetAppProp(const char* name, const char* value) {
  TPropList* props = AppProps();
  if (!props) return;
  if (TProp* p = props->Find(name))
    p->SetValue(value);
  else
    props->AddNoDup(name, value);
}

// Selects the first item, searching after item 0 and wrapping to it, that
// begins with the text (case ignored); nothing when none does.
void SelectStartingWith(QComboBox* box, const char* text) {
  if (!box || !text) return;
  const QString wanted = kv::ToQt(text);
  const int n = box->count();
  // Counting k from 1 to n and taking k % n visits items 1 to n - 1 and then item 0. In the
  // language box "Ve" therefore finds "Vera" at index 3 before "Verilog" at index 0. An empty box
  // never enters the loop, so there is no division by zero.
  for (int k = 1; k <= n; ++k) {
    const int i = k % n;
    if (box->itemText(i).startsWith(wanted, Qt::CaseInsensitive)) {
      // Keeps the box's index-changed signals from going out for a selection made by the program.
      QSignalBlocker quiet(box);
      box->setCurrentIndex(i);
      return;
    }
  }
}

TOptions* Options() { return GetOptions(); }

void ShowStatus(const char* text) {
  if (ITimingStatusBar* bar = GetStatusBar()) bar->ShowMessage(TMyString(text));
}

}  // namespace

// --- Gadgets and controls ---------------------------------------------------------

TMyButtonGadget::TMyButtonGadget(QObject* parent, int bitmapId, int commandId, const char* name)
    : QAction(ButtonPicture(bitmapId), kv::ToQt(name), parent), fBitmapId(bitmapId), fCommandId(commandId) {
  // Button() finds the gadget by this object name, so it must stay equal to the name in the table.
  setObjectName(kv::ToQt(name));
  setToolTip(kv::ToQt(name));
  setStatusTip(kv::ToQt(name));
  // Buttons start greyed. SetupHarborGadgets, the run-state rules and the compare state enable
  // them later.
  setEnabled(false);
  QObject::connect(this, &QAction::triggered, this, [this] {
    if (gMainWindow) gMainWindow->EvCommand(fCommandId);
  });
}

TPropComboBox::TPropComboBox(QWidget* parent, int id, int width, const char* property, const char* hint)
    : QComboBox(parent), fProperty(property), fHint(hint) {
  setObjectName(QString("IDC_%1").arg(id));
  setEditable(false);
  setFixedWidth(width);
  setToolTip(fHint);
  // Qt emits activated only when the user picks an item, even the current one again, so filling
  // the box or selecting in code does not come through here.
  QObject::connect(this, &QComboBox::activated, this, [this](int) { SelectionChanged(); });
}

std::string TPropComboBox::SelectedText() const { return currentText().toStdString(); }

void TPropComboBox::UpdateBecauseSelectionChanged() { SetAppProp(fProperty, SelectedText().c_str()); }

// The opposite direction of UpdateBecauseSelectionChanged: the stored property selects the item.
// When the property is missing or matches no item, the selection stays as it is.
void TPropComboBox::DataChanged() {
  TPropList* props = AppProps();
  TProp* p = props ? props->Find(fProperty) : nullptr;
  if (p) SelectStartingWith(this, p->value);
}

void TLanguageComboBox::UpdateBecauseSelectionChanged() {
  // Must come first: GetLanguageString reads the property that this call stores, and both the
  // project and the enabling of the buttons depend on it.
  TPropComboBox::UpdateBecauseSelectionChanged();
  TSimulationProject* project = GetCurrentSimulationProject();
  if (project) project->SetSimulationLanguageDialect(GetLanguageString());
  // Done even without a project, because the enabling rules take the language into account.
  HarborSetEnablesBasedOnRunState(GetSimulator()->GetRunState());
  if (!project) return;
  project->SetModified(true);
  // The project script writes the language's macros and declarations.
  ProcessProjectFile();
}

// The choice is stored as a property in any case; the rest needs a diagram manager. Picking a view
// counts as a change of the diagram, so both branches end with the modified flag and an undo step.
void TViewComboBox::UpdateBecauseSelectionChanged() {
  TPropComboBox::UpdateBecauseSelectionChanged();
  if (!GetTimingDiagramManager()) return;
  const std::string name = SelectedText();
  if (name == "Default View") {
    // The default view is not a stored image view but a reset: the signals and parameters are
    // unhidden and the whole diagram is zoomed into sight.
    if (TSigObjList* rows = GetScrSignals())
      for (DListIterator<TSignalObj*> it(*rows); it.NotAtTail(); it.PreInc()) it.Current()->SetHide(false);
    if (TParmList* parms = GetParms()) parms->UnhideAllParms(true);
    GetOptionsHost().ZoomFull();
    RedrawDgm();
  } else {
    // A name no longer among the views shows nothing.
    DisplayImageView(name.c_str());
  }
  TimingDocSetDirtyFlag(true);
  TimingDocSaveAction("Change View");
}

TContinuousSimButton::TContinuousSimButton(QWidget* parent) : QPushButton(GetContinuousSimButtonCaption(), parent) {
  setObjectName("IDC_578");
  setFixedSize(80, 30);
  setAutoDefault(false);
  setToolTip("Toggle Automatic Resimulation");
  // Without tracking, Qt reports mouse moves only while a button is held down, and the status hint
  // would not follow plain hovering.
  setMouseTracking(true);
  QObject::connect(this, &QPushButton::clicked, this, [this] { CmContinuousSim(); });
}

void TContinuousSimButton::CmContinuousSim() { ToggleContinuousSimulationState(); }

// The hint is chosen anew on each move, so it follows a mode switch made while the mouse rests on
// the button. Without options it describes auto mode, as the caption does.
void TContinuousSimButton::EvMouseMove() {
  TOptions* o = Options();
  ShowStatus(o && o->ContinuousSimulationOff
                 ? "Simulator is in debug mode (run or single step to simulate). Press to switch to auto sim mode."
                 : "Simulator is in auto sim mode (auto simulates when input waveforms change). Press to switch to "
                   "debug mode.");
}

void TContinuousSimButton::mouseMoveEvent(QMouseEvent*) { EvMouseMove(); }
void TContinuousSimButton::enterEvent(QEnterEvent* e) {
  QPushButton::enterEvent(e);
  EvMouseMove();
}

TSimulateDiagramHarborButton::TSimulateDiagramHarborButton(QWidget* parent) : QPushButton("Sim Dgm", parent) {
  setObjectName("IDC_816");
  setFixedSize(63, 28);
  setAutoDefault(false);
  setToolTip("Simulate the diagram");
  setMouseTracking(true);
  QObject::connect(this, &QPushButton::clicked, this, [this] { CmSimulateDiagram(); });
}

void TSimulateDiagramHarborButton::CmSimulateDiagram() { SimulateDiagramOnly(); }

void TSimulateDiagramHarborButton::EvMouseMove() { ShowStatus("Press to simulate the timing diagram."); }
void TSimulateDiagramHarborButton::mouseMoveEvent(QMouseEvent*) { EvMouseMove(); }
void TSimulateDiagramHarborButton::enterEvent(QEnterEvent* e) {
  QPushButton::enterEvent(e);
  EvMouseMove();
}

THistoryBox::THistoryBox(QWidget* parent, THistoryList* list) : THistoryControl(parent, list, 821, 0, 0, 250, 24, 0, 20) {
  setObjectName("IDC_821");
  setFixedWidth(250);
  // Stops the combo box from adding typed text on its own; entries come in through AddNoDup, which
  // also sees to duplicates.
  setInsertPolicy(QComboBox::NoInsert);
}

const char* THistoryBox::AddNoDup(const char* text) {
  // The text may be the edit field's own: keep it before clearing the field.
  const std::string keep = text ? text : "";
  if (lineEdit()) lineEdit()->clear();
  return THistoryControl::AddNoDup(keep.c_str());
}

// Works on its own copy of the typed text, since AddNoDup empties the edit field before the
// simulator gets the statement. The text is cut to 254 bytes of UTF-8, and an empty field neither
// enters the history nor reaches the simulator.
void THistoryBox::RunConsoleCommand() {
  std::string text = lineEdit() ? lineEdit()->text().toStdString() : std::string();
  if (text.size() > 254) text.resize(254);
  if (text.empty()) return;
  AddNoDup(text.c_str());
  GetSimulator()->EvalStatement(text.c_str());
  if (lineEdit()) lineEdit()->clear();
}

// Return and the keypad's Enter run the command and go no further; other keys get the control's
// usual handling.
void THistoryBox::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    RunConsoleCommand();
    return;
  }
  THistoryControl::keyPressEvent(e);
}

// --- The harbor ------------------------------------------------------------------

TTimingHarbor::TTimingHarbor(TMyMDIFrame& frame) : QObject(&frame), fFrame(frame) {
  QFont font = QApplication::font();
  font.setPointSize(10);
  for (int b = 0; b < kBarCount; ++b) {
    // The frame owns the bars from here on, but they get their places in it only when Dock adds
    // them.
    auto* bar = new QToolBar(kBarTitles[b], &frame);
    bar->setObjectName(kBarNames[b]);
    bar->setFont(font);
    bar->setIconSize(QSize(16, 16));
    bar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    fBars[b] = bar;
  }
  // The controls must exist before AddAllButtons, which takes them from the member pointers and
  // leaves out those that are null.
  NewSpecializedGadgets();
  AddAllButtons();
}

// The harbor goes with its frame; a program run makes one frame, but a test
// makes several, and none may reach a harbor that is gone.
TTimingHarbor::~TTimingHarbor() {
  // Only the registered harbor clears the pointer, so the end of another one leaves it intact.
  if (gHarbor == this) gHarbor = nullptr;
}

void TTimingHarbor::NewSpecializedGadgets() {
  SimulateDiagramButton = new TSimulateDiagramHarborButton(fBars[kSimDiagram]);
  ContinuousSimButton = new TContinuousSimButton(fBars[kSimulation]);
  // Without the list of histories the console is still made, with a null history.
  THistoryList* history = gHistoryListList ? gHistoryListList->GetList("Console History") : nullptr;
  Console = new THistoryBox(fBars[kConsole], history);
  SimWhatBox = new TPropComboBox(fBars[kSimulation], 822, 200, "SimulateWhat", "Controls what buttons on bar simulate");
  LanguageBox = new TLanguageComboBox(fBars[kSimulation], 824, 85, "LanguageBox", "Selects HDL language");
  ViewBox = new TViewComboBox(fBars[kView], 825, 175, "ViewBox", "Change the current view");
}

// Walks the table once, so the order of its rows is the order within each bar. Buttons go through
// AttemptControlBarInsert; the separators and ready-made controls are added directly.
void TTimingHarbor::AddAllButtons() {
  for (const TGadgetRow& g : kGadgets) {
    QToolBar* bar = fBars[g.bar];
    if (!g.name) {
      bar->addSeparator();
      continue;
    }
    if (g.bitmapId) {
      auto* button = new TMyButtonGadget(bar, g.bitmapId, g.commandId, g.name);
      // Recorded before the insertion is attempted, so Button() finds the gadget whatever comes of
      // that attempt.
      fButtons.push_back(button);
      AttemptControlBarInsert(bar, button, g.name);
      continue;
    }
    QWidget* control = nullptr;
    switch (g.commandId) {
      case 822: control = SimWhatBox; break;
      case 578: control = ContinuousSimButton; break;
      case 824: control = LanguageBox; break;
      case 821: control = Console; break;
      case 825: control = ViewBox; break;
      case 816: control = SimulateDiagramButton; break;
      default: break;
    }
    if (!control) continue;
    // A widget in a toolbar is shown and hidden through the action that addWidget returns, not
    // through the widget itself. The action is therefore kept under the gadget's name.
    QAction* carrier = bar->addWidget(control);
    carrier->setObjectName(kv::ToQt(g.name));
    fControlActions[g.name] = carrier;
  }
}

// Knows the picture buttons only. For a ready-made control such as "Simulation Terminal", or an
// unknown name, it returns null, so callers test the result.
TMyButtonGadget* TTimingHarbor::Button(const char* name) const {
  for (TMyButtonGadget* b : fButtons)
    if (b->objectName() == name) return b;
  return nullptr;
}

void TTimingHarbor::SetupWindow() {
  // The simulation, console and compare bars show their hints as soon as the
  // mouse enters a button; tool tips do that in every bar.
}

void TTimingHarbor::Dock(Bar b) {
  fFrame.addToolBar(Qt::TopToolBarArea, fBars[b]);
  fBars[b]->show();
}

void TTimingHarbor::AddAllDockables() {
  // First row: File, Zoom, simulate-diagram, compare, View; second row:
  // test bench, simulation, console.
  for (Bar b : {kFile, kZoom, kSimDiagram, kCompare, kView}) Dock(b);
  // Starts the second row. Bars line up in the order they are docked, so the break has to stand
  // between the two loops.
  fFrame.addToolBarBreak(Qt::TopToolBarArea);
  for (Bar b : {kTestBench, kSimulation, kConsole}) Dock(b);
}

// Qt counts a widget as visible only while its ancestors are shown too, so this is false for every
// bar until the frame is on screen.
bool TTimingHarbor::IsVisible(Bar b) const { return fBars[b] && fBars[b]->isVisible(); }

// Offers some ready-made simulator statements in the console's history. They are only listed here,
// not run.
void TTimingHarbor::SetupTermEdit() {
  if (!Console) return;
  for (const char* entry : {"$finish;", "@(posedge clk) $stop;", "$display(\"clk=%b\",clk);", "clk = 1'b0;",
                            "$scope(velmor_top);", "$showscopes;", "$showvars;", "#1000 $stop;", "$cleartrace;",
                            "$settrace;"})
    Console->AddNoDup(entry);
}

void TTimingHarbor::SetupLanguageBox() {
  if (!LanguageBox) return;
  QSignalBlocker quiet(LanguageBox);
  LanguageBox->clear();
  LanguageBox->addItems({"Verilog", "VHDL 87", "VHDL 93", "Vera"});
  TOptions* o = Options();
  // The start value comes from the options, not from the LanguageBox property, and falls back to
  // Verilog when they name no language.
  const char* language = o && o->GetCurrentLanguage() && *o->GetCurrentLanguage() ? o->GetCurrentLanguage() : "Verilog";
  const int i = LanguageBox->findText(kv::ToQt(language));
  // findText compares the whole text, and -1 means no match; the first item, Verilog, is then
  // shown.
  LanguageBox->setCurrentIndex(i >= 0 ? i : 0);
}

void TTimingHarbor::SetupSimWhat() {
  if (!SimWhatBox) return;
  QSignalBlocker quiet(SimWhatBox);
  SimWhatBox->clear();
  SimWhatBox->addItems({"Sim Diagram & Project", "Simulate Project"});
  // The property is matched by its beginning, from item 1 on. "Sim Diagram & Project" fails
  // against "Simulate Project" and is found when the search wraps to item 0; a bare "Sim" would
  // select item 1.
  SelectStartingWith(SimWhatBox, GetSimWhatString());
}

// --- Free functions ------------------------------------------------------------------

void CreateHarborToolBar(TMyMDIFrame* frame) {
  // A second call does nothing while a harbor exists, so there is one set of bars at a time.
  if (!frame || gHarbor) return;
  gHarbor = new TTimingHarbor(*frame);
  gHarbor->SetupWindow();
}

void SetupHarborGadgets() {
  KV_ASSERT(gHarbor);
  // These buttons are enabled once, whatever the simulator is doing. The build, run and step
  // buttons are left to the run-state rules below.
  for (const char* name : {"Generate Test Bench", "Open Timing Diagram", "Save Timing Diagram", "Save All Files",
                           "OLE Copy Image", "Print", "Zoom In", "Zoom Out", "Zoom Full", "Zoom Range"})
    if (TMyButtonGadget* b = gHarbor->Button(name)) b->setEnabled(true);
  HarborSetEnablesBasedOnRunState(0);
  gHarbor->SetupTermEdit();
  gHarbor->SetupLanguageBox();
  gHarbor->SetupSimWhat();
}

void AddAllHarborControls() {
  if (gHarbor) gHarbor->AddAllDockables();
}

// Concerns the console, simulation and compare bars alone; the others keep their state. Bars
// already in the wanted state are left alone.
void HarborCmToolBar(bool show) {
  if (!gHarbor) return;
  TTimingHarbor& h = *gHarbor;
  if (show) {
    for (TTimingHarbor::Bar b : {TTimingHarbor::kConsole, TTimingHarbor::kSimulation, TTimingHarbor::kCompare})
      if (!h.IsVisible(b)) h.GetBar(b)->show();
  } else {
    for (TTimingHarbor::Bar b : {TTimingHarbor::kConsole, TTimingHarbor::kSimulation, TTimingHarbor::kCompare})
      if (h.IsVisible(b)) h.GetBar(b)->hide();
  }
}

void HarborCmShowDiagramBar() {
  kv::MessageBox("It's not available right now.", "Unavailable", kv::MB_OK);
}

bool DiagramBarIsVisible() { return true; }

// Gathers the run state, language and options into one input, lets HarborEnablesFor decide, and
// applies its answers by name. The decision rules live there; this function only carries them out.
// Callers run it again whenever one of the inputs has changed.
void HarborSetEnablesBasedOnRunState(int runState) {
  if (!gHarbor) return;
  TOptions* o = Options();
  std::string language = GetLanguageString();
  // The cast is needed because tolower is undefined for negative values, which a plain char may
  // hold. Lower-casing makes "Verilog" match in any spelling, while "VHDL 93" leaves the flag
  // false.
  for (char& c : language) c = char(std::tolower(static_cast<unsigned char>(c)));
  THarborEnableInput in;
  in.runState = runState;
  in.verilog = language == "verilog";
  in.modelSim = o && o->GetEnableModelSimIntegration();
  in.continuousOff = o && o->ContinuousSimulationOff;
  for (const THarborEnable& e : HarborEnablesFor(in)) {
    if (std::strcmp(e.name, kConsoleWindow) == 0) {
      // The console window follows the answer only when the visibility list shows the terminal;
      // otherwise its enabled state is not touched.
      const TButtonVisibilityList* list = GetButtonVisibilityList();
      if (gHarbor->Console && list && list->VisibleButton("Simulation Terminal")) gHarbor->Console->setEnabled(e.enable);
    } else if (std::strcmp(e.name, kConsoleGadget) == 0) {
      // The console's gadget has no button of its own, so its state is kept as a dynamic property
      // on the console.
      if (gHarbor->Console) gHarbor->Console->setProperty("gadgetEnabled", e.enable);
    } else if (TMyButtonGadget* b = gHarbor->Button(e.name)) {
      b->setEnabled(e.enable);
    }
  }
}

// The commands that start or set up a comparison are enabled on every call; stepping through
// differences needs an active one.
void HarborSetEnablesBasedOnCompare(bool compareActive) {
  if (!gHarbor) return;
  for (const char* name : {"Compare All Compare Signals", "Edit Compare Signals"})
    if (TMyButtonGadget* b = gHarbor->Button(name)) b->setEnabled(true);
  for (const char* name : {"First Difference", "Previous Difference", "Next Difference"})
    if (TMyButtonGadget* b = gHarbor->Button(name)) b->setEnabled(compareActive);
}

void HarborSetLanguageBox() {
  if (gHarbor && gHarbor->LanguageBox) {
    QSignalBlocker quiet(gHarbor->LanguageBox);
    // On a box that cannot be edited, setCurrentText selects the item with exactly this text and
    // changes nothing when there is none.
    gHarbor->LanguageBox->setCurrentText(kv::ToQt(GetLanguageString()));
  }
  HarborSetEnablesBasedOnRunState(GetSimulator()->GetRunState());
}

const char* GetContinuousSimButtonCaption() {
  TOptions* o = Options();
  // The flag says that automatic simulation is off, so true means debug mode. Both results are
  // literals, and the pointer stays valid.
  return o && o->ContinuousSimulationOff ? "Debug Run" : "Auto Run";
}

void HarborUpdateContinuousSimulationButton() {
  if (gHarbor && gHarbor->ContinuousSimButton) gHarbor->ContinuousSimButton->setText(GetContinuousSimButtonCaption());
}

void ToggleContinuousSimulationState() {
  TOptions* o = Options();
  if (!o) return;
  o->ContinuousSimulationOff = !o->ContinuousSimulationOff;
  HarborUpdateContinuousSimulationButton();
  // Only switching to auto mode with a diagram manager present simulates at once. The equations
  // are generated before the simulation, and the diagram is redrawn only when SimulateIfNecessary
  // returns true.
  if (!o->ContinuousSimulationOff && GetTimingDiagramManager()) {
    GenerateEquationsForAllSignals();
    if (SimulateIfNecessary()) RedrawDgm();
  }
}

void RefreshHarborControls() {
  KV_ASSERT(gHarbor);
  gHarbor->RefreshControlVisibilities();
}

const char* GetSimWhatString() {
  TPropList* props = AppProps();
  return props ? props->GetValueOrDefault("SimulateWhat") : "";
}

// Writes the property only. An existing box shows the new value after its next SetupSimWhat or
// DataChanged.
void SetSimWhatString(const char* text) { SetAppProp("SimulateWhat", text ? text : ""); }

const char* GetLanguageString() {
  TPropList* props = AppProps();
  const char* v = props ? props->GetValueOrBlank("LanguageBox") : "";
  // A missing or blank property counts as Verilog, so callers get a language name in either case.
  return v && *v ? v : "Verilog";
}

void SetLanguageString(const char* text) {
  SetAppProp("LanguageBox", text ? text : "");
  if (!gHarbor) return;
  // Selects by the beginning of the text with signals blocked, and a null text leaves the box
  // alone. Unlike a choice made by the user, this does not touch the project.
  if (gHarbor->LanguageBox) SelectStartingWith(gHarbor->LanguageBox, text);
  // Comes after the property is stored, because the enabling rules read the language back from it.
  HarborSetEnablesBasedOnRunState(GetSimulator()->GetRunState());
}

void RefreshViewBox() {
  const TButtonVisibilityList* list = GetButtonVisibilityList();
  if (!gHarbor || !gHarbor->ViewBox || !list || !list->VisibleButton("Change View")) return;
  QSignalBlocker quiet(gHarbor->ViewBox);
  gHarbor->ViewBox->clear();
  gHarbor->ViewBox->addItem("Default View");
  // Without a diagram manager the list ends here, with "Default View" as its only item.
  if (!GetTimingDiagramManager()) return;
  if (DList<TImageView*>* views = GetImageViews())
    for (DListIterator<TImageView*> it(*views); it.NotAtTail(); it.PreInc())
      gHarbor->ViewBox->addItem(kv::ToQt(static_cast<const char*>(it.Current()->name)));
  // Qt makes the first item added to an empty box the current one. This clears it, so after a
  // refill with a diagram no view is shown as chosen.
  gHarbor->ViewBox->setCurrentIndex(-1);
}
