/*
 * Shows a project as a tree of rows and carries out the commands that open, save, change and close
 * it. The rows are filled by walking the project's hierarchy or its file list, and a handler finds
 * the node behind a row by repeating that walk, so rows and walk must stay in step and a change to
 * the project calls for a rebuild. One view is current at a time: the document owns the view, the
 * view owns the window, and the window owns its project. Replacing a project keeps the window and
 * swaps what it holds, handing the new project to the back end before the old one is deleted. Work
 * outside the window goes through optional hooks, which are tested before they are called.
 */
#include "project/ui/projwnd.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "document/diskfile.h"
#include "platform/dirs.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/sfttree.h"
#include "testbench/compinfo.h"
#include "project/projectfile.h"
#include "project/projecthost.h"
#include "project/simproject.h"
#include "project/ui/projuihooks.h"

// Labels and patterns alternate between the bars, and QtFilter takes them in pairs, so an added
// entry needs both parts.
const char* const PROJ_FILE_FILTER =
    "HDL Source Files (*.v,*.vo,*.vr,*.vhd,*.vho)|*.v;*.vo;*.vr;*.vhd;*.vho|Verilog Files (*.v,*.vo)|*.v;*.vo|VHDL "
    "Files (*.vhd,*.vho)|*.vhd;*.vho|HDL Template Files (*.v,*.vhd)|*.v;*.vhd|Standard Delay Files "
    "(*.sdf)|*.sdf|Timing "
    "Diagrams|*.tim;*.tdml;*.tdm;*.fp;*.vcd;*.dump;*.vwf;*.wfm;*.hpl;*.dat;*.awf;*.wvf;*.hwl|All Files (*.*)|*.*|";

// True when the project has a file that a plain save may write. It is shared by all windows and
// read by the constructor, so it must be set before a window is built. While it is false, WndSave
// asks for a name.
bool TProjectWindow::ValidFileName = false;

namespace {
// The project file as it was when it was read or last saved.
TDiskFileState gProjectDiskFile;
}  // namespace

TProjectUiHooks& ProjectUiHooks() {
  // Built on the first call, so the hooks can be filled in whatever order the program's static
  // objects start up.
  static TProjectUiHooks hooks;
  return hooks;
}

namespace {

// A plain pointer to the view that gProjectDoc owns. It is null while no project window is open.
TProjectView* gProjectView = nullptr;
std::unique_ptr<kv::TDocument> gProjectDoc;

QString Q(const std::string& s) { return QString::fromUtf8(s.c_str()); }

// A bar-separated filter ("Label|*.a;*.b|...") in the form of Qt's file
// dialogs ("Label (*.a *.b);;...").
QString QtFilter(const char* bars) {
  QStringList parts = QString::fromUtf8(bars).split('|');
  QStringList types;
  // The trailing bar leaves an empty last part, which the bound drops: "A|*.v|B|*.*|" splits into
  // five parts, and the loop stops after the pairs at 0 and 2.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    types << parts[i] + " (" + patterns + ")";
  }
  return types.join(";;");
}

// The result keeps its leading dot, as the comparison with ".fp" needs. A null name gives an empty
// string. The cast to unsigned char is needed because tolower is undefined for negative values.
std::string LowerExt(TSFileName* f) {
  std::string ext = f ? f->GetExtOnly() : "";
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Changes a copy, so the project's own name stays as it is: /p/cpu.hpj gives /p/cpu.dsk.
std::string DesktopNameOf(TSFileName* projectFile) {
  TSFileName dsk(*projectFile);
  dsk.SetPart(TSFileName::Ext, ".dsk");
  return dsk.Canonical();
}

// The pictures of the tree's rows: folders for rows with dependents
// (closed, open), a page for a leaf; library files in another colour; a
// waveform for a timing diagram and a chip for a ".fp" file.
QImage MakeBitmap(int kind) {
  // The kind is the index into fBitmaps that SetMyBitmaps chooses: 0 to 2 are closed folder, open
  // folder and leaf, 3 to 5 the same for library files, 6 a timing diagram and 7 a chip.
  // Renumbering here means changing that method too. An unknown kind stays transparent.
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  const bool lib = kind >= 3 && kind <= 5;
  const QColor fill = lib ? QColor(120, 170, 230) : QColor(240, 200, 80);
  const QColor edge = lib ? QColor(30, 60, 130) : QColor(140, 100, 20);
  p.setPen(edge);
  switch (kind) {
    case 0:
    case 3:  // closed folder
      p.setBrush(fill);
      p.drawRect(1, 4, 13, 9);
      p.drawRect(1, 2, 5, 2);
      break;
    case 1:
    case 4:  // open folder
      p.setBrush(fill.lighter(120));
      p.drawRect(1, 3, 12, 10);
      p.setBrush(fill);
      p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
      break;
    case 2:
    case 5:  // leaf page
      p.setBrush(lib ? fill.lighter(130) : QColor(255, 255, 255));
      p.drawRect(3, 1, 10, 13);
      p.drawLine(5, 5, 11, 5);
      p.drawLine(5, 8, 11, 8);
      p.drawLine(5, 11, 9, 11);
      break;
    case 6: {  // timing diagram
      p.setBrush(QColor(255, 255, 255));
      p.setPen(QColor(60, 60, 60));
      p.drawRect(0, 1, 15, 13);
      p.setPen(QPen(QColor(0, 120, 0), 1));
      p.drawPolyline(QPolygon({QPoint(2, 10), QPoint(5, 10), QPoint(5, 4), QPoint(9, 4), QPoint(9, 10),
                               QPoint(12, 10), QPoint(12, 4), QPoint(14, 4)}));
      break;
    }
    case 7:  // chip
      p.setBrush(QColor(70, 70, 70));
      p.drawRect(3, 3, 9, 9);
      p.setPen(QColor(180, 180, 180));
      // Three pins on each side, at heights 4, 7 and 10.
      for (int i = 4; i <= 11; i += 3) {
        p.drawLine(1, i, 2, i);
        p.drawLine(13, i, 14, i);
      }
      break;
    default: break;
  }
  return img;
}

}  // namespace

// --- construction

TProjectWindow::TProjectWindow(TSFileName* file, const TMyString& language, QWidget* parent) : QWidget(parent) {
  // Read before this window can be registered as part of a view, so it tells whether an earlier
  // one was open; only then is the diagram reset.
  bool viewExisted = gProjectView != nullptr;
  fProject = new TSimulationProject;
  fProject->SetSimulationLanguageDialect(language);
  // Named before the back end takes it, so that its log tab names the log
  // it will write.
  if (ValidFileName)
    fProject->SetProjectFileName(file);
  else
    fProject->SetUntitledFileName(file);
  // Makes the first Refresh build the rows from nothing instead of updating existing ones.
  fRebuild = true;
  // Needs fProject in place, since Init points the cursor at the project's module tree.
  Init();
  SetCurrentSimulationProject(fProject);
  if (ProjectUiHooks().loadIntoBackEnd) ProjectUiHooks().loadIntoBackEnd(fProject);
  if (viewExisted && ProjectUiHooks().diagramFileNew) ProjectUiHooks().diagramFileNew();
}

// The window takes over the project and deletes it in its destructor.
TProjectWindow::TProjectWindow(TSimulationProject* project, QWidget* parent) : QWidget(parent), fProject(project) {
  bool viewExisted = gProjectView != nullptr;
  Init();
  SetCurrentSimulationProject(fProject);
  if (ProjectUiHooks().loadIntoBackEnd) ProjectUiHooks().loadIntoBackEnd(fProject);
  if (viewExisted && ProjectUiHooks().diagramFileNew) ProjectUiHooks().diagramFileNew();
}

TProjectWindow::~TProjectWindow() {
  // The editor goes first, while the tree it reports back to still exists.
  if (fEdit) EvQuitEditValue();
  // Covers a window that is destroyed before its view. The global pointer is cleared and the view
  // made to forget the window, so that releasing the document does not delete this window a second
  // time. When the view itself is deleting the window, it has already cleared the pointer and this
  // block is skipped.
  if (gProjectView && gProjectView->GetWindow() == this) {
    TProjectView* view = gProjectView;
    gProjectView = nullptr;
    view->ForgetWindow();
    gProjectDoc.reset();
  }
  // The back end lets go of the project before it is deleted, but only if the project is still the
  // current one; a newer project must not be unloaded.
  if (ProjectUiHooks().loadIntoBackEnd && GetCurrentSimulationProject() == fProject)
    ProjectUiHooks().loadIntoBackEnd(nullptr);
  if (GetCurrentSimulationProject() == fProject) SetCurrentSimulationProject(nullptr);
  // The cursor refers to the project's module tree, so it is emptied before the tree goes.
  fCursor.Clean();
  delete fProject;
}

void TProjectWindow::Init() {
  setObjectName("TProjectWindow");
  fTree = new TSftTree(this, 100, 0, 0, 0, 0);
  fTree->SetShowHeader(true);
  // The count must match the kinds that MakeBitmap draws, 0 to 7.
  for (int k = 0; k < 8; ++k) fBitmaps[k] = MakeBitmap(k);
  fTree->SetBitmaps(fBitmaps);
  fTree->SetShowButton0(true);
  fTree->SetShowTruncated(true);
  fTree->SetNoFocusStyle(1);
  fTree->SetResizeHeader(true);
  fTree->SetOpenEnded(true);
  // The column positions are used as plain numbers elsewhere: 1 for direction, 2 for type and 3
  // for state, the one OnNotify lets the user edit.
  const TSftTreeColumn columns[4] = {
      {150, " Project Hierarchy"}, {60, " Direction"}, {50, " Type"}, {50, " State"}};
  fTree->SetColumnsEx(4, columns);
  fTree->SetShowHeaderButtons(true);
  fTree->SetTreeLineStyle(2);
  fTree->SetButtons(-3);
  // A double click opens a file or an editor through OnNotify, so Qt must not also open or close
  // the row.
  fTree->setExpandsOnDoubleClick(false);
  fTree->installEventFilter(this);
  connect(fTree, &TSftTree::Notify, this, [this](int id, int code, int row) { OnNotify(id, code, row); });
  connect(fTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    int row = fTree->RowOf(item);
    if (row < 0) return;
    // Ctrl on an expand button opens every level below the row.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) {
      // Opening the lower levels would otherwise emit itemExpanded for each row and re-enter this
      // handler, with a walk of the tree every time.
      QSignalBlocker block(fTree);
      fTree->Expand(row, true, true);
    }
    CallStackItem node;
    GetTreeControlIndex(row, node);
    SetMyBitmaps(row, node);
  });
  connect(fTree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    int row = fTree->RowOf(item);
    if (row < 0) return;
    CallStackItem node;
    GetTreeControlIndex(row, node);
    SetMyBitmaps(row, node);
  });
  SetCallStackRef(fProject->GetSuperModule());
}

void TProjectWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  fTree->setGeometry(0, 0, e->size().width(), e->size().height());
}

// Delete is consumed here, so the tree does not see it. A resize is only observed and still
// reaches the tree.
bool TProjectWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fTree && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Delete) {
      EvVKeyToItem(Qt::Key_Delete);
      return true;
    }
  }
  if (watched == fTree && event->type() == QEvent::Resize) {
    // The hierarchy column takes the room the others leave, so that file
    // paths and ports deep in the tree are not cut where there is space.
    int others = 0;
    for (int c = 1; c < fTree->columnCount(); ++c) others += fTree->columnWidth(c);
    const int room = fTree->viewport()->width() - others;
    // The column is widened but never narrowed here. With a viewport of 500 and the other columns
    // at 160 it becomes 340; with a viewport of 250 the room is 90, and a column of 150 keeps its
    // width.
    if (room > fTree->columnWidth(0)) fTree->setColumnWidth(0, room);
  }
  return QWidget::eventFilter(watched, event);
}

void TProjectWindow::OnNotify(int id, int code, int row) {
  (void)id;
  // The handlers below take their row from the caret, so it must move before they run.
  if (row >= 0) fTree->SetCaretIndex(row);
  if (code == TSftTree::kNotifyDoubleClick) {
    int r = 0, column = 0;
    // The notification carries no column, so the cell is found from the mouse position. Only the
    // State column opens an editor; a double click elsewhere opens the row's file.
    QPoint at = fTree->viewport()->mapFromGlobal(QCursor::pos());
    if (fTree->CalcCellFromPoint(at, &r, &column) && column == 3) {
      StartEditValue(r, column);
      return;
    }
    EvLButtonDoubleClick();
  } else if (code == TSftTree::kNotifyRButton) {
    EvRButtonDown();
  }
}

bool TProjectWindow::FileViewShown() const { return fProject->GetFileNamesShown(); }

// --- rows

void TProjectWindow::Refresh() {
  // Override cursors form a stack, so each set needs its own restore, also where a method called
  // from here sets another one.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The stored starting walk is copied, because traversing moves a walk and the stored one must
  // keep its place.
  std::unique_ptr<TReadTreeTraveler> walk =
      fStartWalk ? std::make_unique<TReadTreeTraveler>(*fStartWalk)
                 : std::make_unique<TReadTreeTraveler>(&fCursor, FileViewShown());
  if (fRebuild) RefreshTreeControl(*walk, true);
  else UpdateTreeControl(*walk, false);
  fRebuild = false;
  QApplication::restoreOverrideCursor();
}

// Builds all rows anew, in the order of the walk, which makes a row's number equal to its position
// in the walk. With collapse set, rows below level 0 end up closed. The State column is not
// written here but in UpdateTreeControl.
void TProjectWindow::RefreshTreeControl(TReadTreeTraveler& walk, bool collapse) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  fTree->setUpdatesEnabled(false);
  if (fTree->GetCount() > 0) fTree->ResetContent();
  std::vector<int> remembered;
  walk.Reset();
  while (CallStackItem* node = walk.Traverse()) {
    int row = fTree->AddString(node->GetDisplayString(), walk.Level());
    // A negative answer means that the tree lacks this column, and the text is then skipped.
    if (fTree->SetAccessColumn(1) >= 0) fTree->SetText(row, node->GetDirectionString());
    if (fTree->SetAccessColumn(2) >= 0) fTree->SetText(row, node->GetTypeString());
    fTree->SetAccessColumn(0);
    if (collapse && walk.Level() > 0) remembered.push_back(row);
  }
  {
    // The rows' pictures are set all at once below: a handler that looks
    // its row up again for each row opened or closed here took a walk of
    // the whole tree per row, minutes for a netlist's thousands of nets.
    const QSignalBlocker quiet(fTree);
    // Level-0 rows open one level; everything deeper starts closed.
    for (int row = 0; row < fTree->GetCount(); ++row)
      if (fTree->GetItemExpandable(row)) fTree->Expand(row, false, false);
    // Taken from the last row to the first, so children close before their parents.
    for (auto it = remembered.rbegin(); it != remembered.rend(); ++it)
      if (fTree->GetItemExpandable(*it)) fTree->Collapse(*it, false);
  }
  fTree->SetCalcVisibleOnly(false);
  fTree->SetCalcLimit(0);
  fTree->RecalcHorizontalExtent();
  // Runs after the rows are open or closed, because the picture of a folder depends on that state.
  MarchThruTreeAndSetMyBitmaps();
  fTree->setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
}

// Reuses the rows already there, so that what the user opened stays open, then adds or deletes
// rows at the end to match the length of the walk.
void TProjectWindow::UpdateTreeControl(TReadTreeTraveler& walk, bool) {
  const int oldCount = fTree->GetCount();
  std::vector<bool> expanded;
  walk.Reset();
  int j = 0;
  while (CallStackItem* node = walk.Traverse()) {
    if (j < oldCount) {
      // The state is noted before the row's level changes and put back once all rows stand.
      expanded.push_back(fTree->GetItemExpand(j));
    } else {
      fTree->AddString(node->GetDisplayString(), walk.Level());
      expanded.push_back(true);
      // The row before an added one may be its parent, so it is opened too. With 3 old rows and 5
      // nodes, rows 3 and 4 are added, and row 2 is opened along with them.
      if (j > 0) expanded[j - 1] = true;
    }
    fTree->SetItemLevel(j, walk.Level());
    if (fTree->SetAccessColumn(1) >= 0) fTree->SetText(j, node->GetDirectionString());
    if (fTree->SetAccessColumn(2) >= 0) fTree->SetText(j, node->GetTypeString());
    if (fTree->SetAccessColumn(3) >= 0) fTree->SetText(j, node->GetStateString());
    fTree->SetAccessColumn(0);
    ++j;
  }
  {
    // Keeps the expand handlers quiet; each would walk the whole tree to find its row.
    const QSignalBlocker quiet(fTree);
    for (int row = 0; row < j; ++row) fTree->SetItemExpand(row, expanded[row], false);
  }
  while (fTree->GetCount() > j) fTree->DeleteString(fTree->GetCount() - 1);
  SetEveryRowsBitmap();
}

// Copies the node at a row into out. A negative row, or one past the end of the walk, leaves out
// untouched, so callers pass a fresh item and test IsValid. The cost grows with the row number;
// code that visits many rows should keep one walk going, as SetEveryRowsBitmap does.
void TProjectWindow::GetTreeControlIndex(int row, CallStackItem& out) {
  if (row < 0) return;
  // The rows come from the walk that starts at the starting point, so a
  // row's position in that walk is the row itself.
  std::unique_ptr<TReadTreeTraveler> walk =
      fStartWalk ? std::make_unique<TReadTreeTraveler>(*fStartWalk)
                 : std::make_unique<TReadTreeTraveler>(&fCursor, FileViewShown());
  walk->Reset();
  int position = 0;
  while (CallStackItem* node = walk->Traverse()) {
    if (position++ == row) {
      // A copy is needed because the walk is destroyed on return.
      out = *node;
      return;
    }
  }
}

void TProjectWindow::ToggleTreeControlView() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  fProject->SetFileNamesShown(!fProject->GetFileNamesShown());
  // A starting point chosen in one view has no place in the other, so the full tree is shown after
  // a switch.
  fStartWalk.reset();
  TReadTreeTraveler walk(&fCursor, FileViewShown());
  RefreshTreeControl(walk, true);
  QApplication::restoreOverrideCursor();
}

void TProjectWindow::ToggleTreeControlViewWithUpdate() {
  ToggleTreeControlView();
  fOffset = 0;
  fSelected = 0;
}

// The walk skips or includes empty lists according to this flag, which changes the row numbers;
// starting point, offset and selection are therefore reset together.
void TProjectWindow::ToggleHiddenItemsWithUpdate() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  fProject->SetHideEmptyLists(!fProject->GetHideEmptyLists());
  fStartWalk.reset();
  TReadTreeTraveler walk(&fCursor, FileViewShown());
  RefreshTreeControl(walk, true);
  fOffset = 0;
  fSelected = 0;
  QApplication::restoreOverrideCursor();
}

void TProjectWindow::SetStartingPoint() {
  int row = fTree->GetCaretIndex();
  // Row 0 already is the starting point, and -1 means no caret.
  if (row <= 0) return;
  auto walk = fStartWalk ? std::make_unique<TReadTreeTraveler>(*fStartWalk)
                         : std::make_unique<TReadTreeTraveler>(&fCursor, FileViewShown());
  walk->Reset();
  CallStackItem* node = nullptr;
  // Steps to the caret's node. If the walk ends early, the method leaves with the tree and the old
  // starting point unchanged.
  for (int i = 0; i <= row; ++i)
    if (!(node = walk->Traverse())) return;
  walk->SetStartingPointToCurrent();
  RefreshTreeControl(*walk, true);
  fStartWalk = std::make_unique<TReadTreeTraveler>(*walk);
  // Rows count from the current starting point, so offsets add up: starting at row 5, and then at
  // row 3 of that view, gives row 8 of the full tree.
  fOffset += row;
  fSelected = 0;
}

void TProjectWindow::ResetStartingPoint() {
  if (fOffset == 0) return;
  // The caret's row in the full tree, taken before the rows are rebuilt.
  const int caret = std::max(fTree->GetCaretIndex(), 0);
  fStartWalk.reset();
  TReadTreeTraveler walk(&fCursor, FileViewShown());
  RefreshTreeControl(walk, true);
  fSelected = caret + fOffset;
  fOffset = 0;
}

// An empty tree has no row to select and only takes the focus.
void TProjectWindow::UpdateFocus(int row) {
  if (fTree->GetCount() > 0) {
    fTree->SetCurSel(row);
    fTree->SetCaretIndex(row);
  }
  fTree->setFocus();
}

void TProjectWindow::SetCallStackRef(const CallStackItem& cursor) { fCursor = cursor; }

// The stored walk belongs to the tree being replaced, so it is dropped with the old cursor. Called
// whenever the module tree is rebuilt or the project changes.
void TProjectWindow::SetCallStackRef(TTreeSuperModule* root) {
  fCursor.Clean();
  fCursor = CallStackItem(root);
  fStartWalk.reset();
}

// One walk moves along with the rows, so the cost is a single pass instead of one search for each
// row. It stops when the walk has fewer nodes than the tree has rows.
void TProjectWindow::SetEveryRowsBitmap() {
  auto walk = fStartWalk ? std::make_unique<TReadTreeTraveler>(*fStartWalk)
                         : std::make_unique<TReadTreeTraveler>(&fCursor, FileViewShown());
  walk->Reset();
  for (int row = 0; row < fTree->GetCount(); ++row) {
    CallStackItem* node = walk->Traverse();
    if (!node) break;
    SetMyBitmaps(row, *node);
  }
}

void TProjectWindow::MarchThruTreeAndSetMyBitmaps() {
  SetEveryRowsBitmap();
  // Only rows of level 0 have pictures: closing the deeper ones changes none.
  const QSignalBlocker quiet(fTree);
  for (int row = fTree->GetCount() - 1; row >= 0; --row)
    if (fTree->GetItemExpandable(row) && fTree->GetItemLevel(row) >= 1) fTree->Collapse(row, false);
}

void TProjectWindow::SetMyBitmaps(int row, CallStackItem& node) {
  // Only rows of level 0 have pictures.
  if (fTree->GetItemLevel(row) != 0) return;
  bool library = false;
  TSFileName* file = node.IsValid() ? node.GetFileName() : nullptr;
  if (node.IsFilePosition() && file)
    if (TProjectFileName* entry = fProject->GetFileList()->FindFromTSFileName(file)) library = entry->isLibrary;
  bool expanded = fTree->GetItemExpand(row);
  int dependents = fTree->GetDependentCount(row, true);
  // A row without dependents is a leaf whether it is open or not. A library file with dependents
  // gets 4 when open and 3 when closed; another row in the same states gets 1 and 0.
  int kind = library ? (dependents == 0 ? 5 : expanded ? 4 : 3) : (dependents == 0 ? 2 : expanded ? 1 : 0);
  if (file) {
    std::string ext = LowerExt(file);
    // The extension overrides the folder or page picture. The ".fp" test comes first, so such a
    // file gets the chip whatever IsDiagramFile answers.
    if (ext == ".fp") kind = 7;
    else if (!ext.empty() && IsDiagramFile(ext.c_str())) kind = 6;
  }
  fTree->SetItemBitmap(row, fBitmaps[kind]);
  // Stored one higher than the kind, so that 0 can mean that no picture was set; GetMyBitmapKind
  // turns this back and answers -1 for 0.
  fTree->SetItemData(row, static_cast<std::uintptr_t>(kind + 1));
}

int TProjectWindow::GetMyBitmapKind(int row) const {
  std::uintptr_t d = fTree->GetItemData(row);
  return d == 0 ? -1 : static_cast<int>(d) - 1;
}

// Toggles the caret's row; holding Ctrl opens all levels below it. The picture is chosen
// afterwards because it depends on the new state.
void TProjectWindow::EvLButtonExpandCollapse() {
  int row = fTree->GetCaretIndex();
  if (row < 0) return;
  if (fTree->GetItemExpand(row)) fTree->Collapse(row, true);
  else fTree->Expand(row, true, QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
  CallStackItem node;
  GetTreeControlIndex(row, node);
  SetMyBitmaps(row, node);
}

void TProjectWindow::ExpandItemWithUpdate() {
  if (fTree->GetCount() <= 0) return;
  int row = fTree->GetCaretIndex();
  if (row < 0) return;
  // Closing first gives the full expansion a closed row to start from, whatever state the row was
  // in.
  fTree->Collapse(row, false);
  fTree->Expand(row, true, true);
  CallStackItem node;
  GetTreeControlIndex(row, node);
  SetMyBitmaps(row, node);
}

// Opens the rows along a dotted path, each name searched from the row found before it. For
// "top.u1" it opens top, then u1, and finally the next "Components" row. A name that is not found
// is skipped and the search goes on from the same place.
void TProjectWindow::ExpandAtGivenString(const char* path) {
  int at = 0;
  std::string p = path ? path : "";
  std::size_t pos = 0;
  while (pos <= p.size()) {
    std::size_t dot = p.find('.', pos);
    std::string name = p.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
    int found = fTree->FindString(at - 1, name.c_str());
    if (found >= 0) {
      at = found;
      fTree->Expand(at, true, false);
    }
    if (dot == std::string::npos) break;
    pos = dot + 1;
  }
  int components = fTree->FindString(at - 1, "Components");
  if (components >= 0) fTree->Expand(components, true, false);
}

void TProjectWindow::HandleLibraryToggle() {
  int row = fTree->GetCaretIndex();
  CallStackItem node;
  GetTreeControlIndex(row, node);
  // Only rows that stand for a file in the project's list have a library flag; on other rows
  // nothing is flipped.
  if (node.IsValid() && node.IsFilePosition() && node.GetFileName())
    if (TProjectFileName* entry = fProject->GetFileList()->FindFromTSFileName(node.GetFileName()))
      entry->isLibrary = !entry->isLibrary;
  if (row >= 0) SetMyBitmaps(row, node);
}

void TProjectWindow::EvLButtonDoubleClick() {
  int row = fTree->GetCaretIndex();
  CallStackItem node;
  GetTreeControlIndex(row, node);
  // List rows and rows without a file have nothing to open.
  if (node.IsListPosition() || !node.IsValid() || !node.GetFileName()) return;
  TSFileName* file = node.GetFileName();
  if (file->IsEmpty()) return;
  int line = node.GetFileLine();
  std::string ext = LowerExt(file);
  TProjectUiHooks& hooks = ProjectUiHooks();
  if (!ext.empty() && IsDiagramFile(ext.c_str())) {
    // Opening a diagram replaces the one in use, so the user may refuse here and keep it.
    if (hooks.diagramSaveSessionCheck && !hooks.diagramSaveSessionCheck()) return;
    if (hooks.openDiagram) hooks.openDiagram(file->Canonical());
  } else if (hooks.zoomTo) {
    hooks.zoomTo(file, line);
  }
}

void TProjectWindow::EvRButtonDown() {
  int row = fTree->GetCaretIndex();
  // Stored before the menu runs, because a command chosen there can change fSelected, as removing
  // a file does. Afterwards the caret follows whatever value it holds.
  fSelected = row;
  CallStackItem node;
  GetTreeControlIndex(row, node);
  int result = node.ExecuteContextMenu();
  if (result > 0 && fTree->GetCount() > 0) {
    fTree->SetCurSel(fSelected);
    fTree->SetCaretIndex(fSelected);
  }
}

int TProjectWindow::EvVKeyToItem(int key) {
  if (key == Qt::Key_Delete) RemoveFileWithUpdate();
  return -1;
}

// --- project commands

bool TProjectWindow::SaveSessionCheck() {
  // Returns false when the caller must stop: the user cancelled, or chose to save and the save did
  // not complete. Without an open view there is nothing to lose, and the answer is true.
  TProjectView* view = GetCurrentProjectView(false);
  if (!view) return true;
  TProjectWindow* w = view->GetWindow();
  TProjectUiHooks& hooks = ProjectUiHooks();
  // An unmodified project takes the same way as a No: the source windows are still asked to close.
  int answer = kv::IDNO;
  if (w->fProject->IsModified()) {
    answer = kv::MessageBox(std::string(w->fProject->GetProjectFileName()->GetNameAndExt()) +
                                " has changed.\nSave changes?",
                            kv::ProgramName(), kv::MB_YESNOCANCEL | kv::MB_ICONQUESTION | kv::MB_TASKMODAL);
  }
  if (answer == kv::IDYES) {
    if (hooks.promptAndHandleSourceWindowClosings) hooks.promptAndHandleSourceWindowClosings();
    // WndSave answers 1 only when the file was written, so a cancelled dialog also stops the
    // caller.
    return w->WndSave() == 1;
  }
  if (answer == kv::IDCANCEL) return false;
  if (hooks.promptAndHandleSourceWindowClosings) hooks.promptAndHandleSourceWindowClosings();
  return true;
}

namespace {
TProjectView* MakeView(TProjectWindow* window) {
  // Replacing the document destroys an older one together with its view, so callers come here only
  // when there is no current view.
  gProjectDoc = std::make_unique<kv::TDocument>();
  auto view = std::make_unique<TProjectView>(*gProjectDoc, window);
  // The pointer is kept because the document takes ownership in the next step. The view is made
  // current before the frame is created, so the hook can already find it.
  TProjectView* v = view.get();
  gProjectDoc->AttachView(std::move(view));
  SetCurrentProjectView(v);
  if (ProjectUiHooks().createFrame)
    ProjectUiHooks().createFrame(window, std::string("Project - ") +
                                             window->GetProject()->GetProjectFileName()->GetDisplayFileName(1024, true));
  return v;
}
}  // namespace

TProjectView* TProjectWindow::NewProject(const char* file, const TMyString& language, const TMyString&, bool) {
  // On a refusal the existing view is returned, so the caller cannot tell from the result that
  // nothing new was made.
  if (!SaveSessionCheck()) return gProjectView;
  TSFileName* name;
  if (!file || !*file) {
    // The error code form does not throw when the working directory is gone; the path is then
    // empty.
    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    name = TSFileName::NewTSFileName((cwd + "/" + "untitled" + PROJECT_EXTENSION).c_str());
    ValidFileName = false;
  } else {
    name = TSFileName::NewTSFileName(file);
    ValidFileName = true;
  }
  // The language comes from the argument, then from the options, and is "Verilog" when both are
  // empty.
  TMyString lang = language;
  if (!lang.Len()) lang = GetOptions() ? GetOptions()->GetCurrentLanguage() : "Verilog";
  if (!lang.Len()) lang = "Verilog";
  GetProjectHost().HandleCWDChange(false);
  TProjectView* view = gProjectView;
  bool reused = view != nullptr;
  // The first project builds the window and its view. Later ones reuse the window, which receives
  // an empty project and then the name and language.
  if (!view) {
    auto* window = new TProjectWindow(name, lang);
    view = MakeView(window);
  } else {
    view->GetWindow()->ClearProject(nullptr);
  }
  TSimulationProject* p = view->GetWindow()->fProject;
  p->SetModified(false);
  if (ValidFileName)
    p->SetProjectFileName(name);
  else
    p->SetUntitledFileName(name);
  p->SetSimulationLanguageDialect(lang);
  if (reused && ProjectUiHooks().diagramFileNew) ProjectUiHooks().diagramFileNew();
  view->GetWindow()->UpdateCaption();
  return view;
}

// Takes over the project, and therefore deletes it when the user refuses. LoadFile passes check as
// false because OpenProject has already asked.
TProjectView* TProjectWindow::NewProject(TSimulationProject* project, bool check) {
  if (check && !SaveSessionCheck()) {
    delete project;
    return gProjectView;
  }
  TProjectView* view = gProjectView;
  if (view) view->GetWindow()->ClearProject(project);
  else view = MakeView(new TProjectWindow(project));
  TProjectWindow* w = view->GetWindow();
  w->fProject->SetModified(false);
  w->UpdateCaption();
  ValidFileName = true;
  return view;
}

// Puts the given project, or a new empty one for null, into this window. The tree is left empty,
// and a later Refresh fills it from the new cursor.
void TProjectWindow::ClearProject(TSimulationProject* project) {
  if (project) {
    SetSimProject(project);
    if (ProjectUiHooks().updateBreakPoints) ProjectUiHooks().updateBreakPoints();
  } else {
    SetSimProject(new TSimulationProject);
  }
  fProject->GetComponentInformation()->ClearFileAssocList();
  fProject->GetComponentInformation()->ClearTBMonitorList();
  fModifiedSinceSim = true;
  SetCallStackRef(fProject->GetSuperModule());
  fProject->SetFileNamesShown(true);
  fProject->SetHideEmptyLists(true);
  fOffset = 0;
  fSelected = 0;
  fTree->ResetContent();
  update();
}

void TProjectWindow::SetSimProject(TSimulationProject* project) {
  // Without this test, setting the same project again would delete the one in use.
  if (project == fProject) return;
  TSimulationProject* old = fProject;
  // The cursor and the stored walk refer to the old project's tree, so both are dropped before it
  // is deleted.
  fCursor.Clean();
  fStartWalk.reset();
  fProject = project;
  SetCurrentSimulationProject(project);
  // The back end takes the new project before the old one goes, so that it
  // never holds a deleted project.
  if (ProjectUiHooks().loadIntoBackEnd) ProjectUiHooks().loadIntoBackEnd(project);
  delete old;
}

TProjectView* TProjectWindow::OpenProject(const char* name) {
  // The old project's layout is kept beside its file (an untitled project
  // has no file to keep it beside).
  if (gProjectView && ValidFileName) {
    TProjectWindow* w = gProjectView->GetWindow();
    TProjectList list(w->fProject);
    list.WriteDesktop(DesktopNameOf(w->fProject->GetProjectFileName()).c_str(), w->MakeDesktopLayout());
  }
  if (!SaveSessionCheck()) return gProjectView;
  if (!name || !*name) {
    QWidget* owner = ProjectUiHooks().mainWindow ? ProjectUiHooks().mainWindow() : nullptr;
    int index = 1;
    std::string path =
        kv::OpenFileDialog(owner, "Open Project", "Project Files (*.hpj);;All Files (*.*)", QString(), &index);
    if (!path.empty()) LoadFile(path.c_str());
  } else {
    LoadFile(name);
  }
  GetProjectHost().ProcessProjectFile();
  // Passing true makes an untitled project if loading failed and none was open, so there is a
  // window to refresh.
  if (TProjectView* view = GetCurrentProjectView(true)) {
    view->GetWindow()->SetRebuildTreeFlag(true);
    view->GetWindow()->Refresh();
  }
  TSimulationProject* p = GetCurrentSimulationProject();
  // The working directory follows the project's folder, and the host is told only if the change
  // succeeded.
  if (p && std::filesystem::exists(p->GetProjectFileName()->Canonical())) {
    if (::chdir(p->GetProjectFileName()->GetPathOnly()) == 0) GetProjectHost().HandleCWDChange(false);
  }
  return gProjectView;
}

void TProjectWindow::LoadFile(const char* path) {
  std::string p = path ? path : "";
  // A directory fails this test just as a missing file does, before anything of the open project
  // is touched.
  if (!std::filesystem::is_regular_file(p)) {
    kv::MessageBox("The file " + p + " could not be found.", "Error: File not found.",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return;
  }
  std::filesystem::path oldDir = std::filesystem::current_path();
  TProjectList reader;
  // The reader hands the project it has built to NewProject, which puts it into the window, so
  // after a success gProjectView already shows the new project.
  TSimulationProject* read = reader.ReadProject(p.c_str(), [](TSimulationProject* built) { NewProject(built, false); });
  if (!read) {
    // The open project stays; so does the directory it works in.
    std::error_code ec;
    std::filesystem::current_path(oldDir, ec);
    kv::MessageBox(reader.ErrorText(), "Error: Project file", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return;
  }
  TProjectWindow* w = gProjectView->GetWindow();
  // The layout inside the project file is applied first and the desktop file second, so the
  // desktop file wins where both set something.
  if (const TDesktopLayout* inside = reader.ProjectFileDesktop()) w->ApplyDesktopLayout(*inside);
  std::string dsk = DesktopNameOf(w->fProject->GetProjectFileName());
  if (std::filesystem::exists(dsk)) {
    TDesktopLayout layout;
    TProjectList desk;
    if (desk.ReadDesktop(dsk.c_str(), &layout)) w->ApplyDesktopLayout(layout);
  }
  w->fProject->SetModified(false);
  // Kept so that WndSave can notice a change made to the file by another program.
  gProjectDiskFile = TDiskFileState::Of(p);
  // A file that is gone (moved, or a project written relative to another
  // folder) stays in the project; the user is told at once, not by a compile
  // that later skips it.
  std::string missing;
  TProjectFileList* files = w->fProject->GetFileList();
  // All missing files are collected into one message, one on each line.
  for (auto* e = files->head.next; e != &files->tail; e = e->next) {
    TSFileName* f = e->item ? e->item->file : nullptr;
    if (f && !f->IsEmpty() && !std::filesystem::exists(f->Canonical()))
      missing += std::string(missing.empty() ? "" : "\n") + "The file " + f->Canonical() + " could not be found.";
  }
  if (!missing.empty()) kv::MessageBox(missing, "Error: File not found.", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  std::size_t dot = p.rfind('.');
  // A file with another extension can be opened, but the next save then asks for a name.
  ValidFileName = dot != std::string::npos && p.substr(dot) == PROJECT_EXTENSION;
  if (GetOptions()) GetOptions()->ProjectHistory.UpdateList(TMyString(FullPathOf(p.c_str()).c_str()));
  w->UpdateCaption();
}

bool TProjectWindow::UpdateProjectIfNeccessary(bool) {
  if (GetOptions() && GetOptions()->ContinuousCreateModelOff) return false;
  TProjectView* view = GetCurrentProjectView(true);
  TProjectWindow* w = view->GetWindow();
  // Read before the tree is built, so the build cannot change the answer.
  bool changed = w->fProject->GetFileList()->IsModified(true) || w->fModifiedSinceSim;
  if (ProjectUiHooks().buildHDLTree) ProjectUiHooks().buildHDLTree();
  // The build may replace the tree's nodes, so the cursor is set again even when nothing changed.
  // The rebuild flag stays set as well, and the next Refresh starts from nothing if this call
  // makes none.
  w->SetCallStackRef(w->fProject->GetSuperModule());
  w->SetRebuildTreeFlag(true);
  if (changed) {
    w->Refresh();
    w->fModifiedSinceSim = false;
  }
  return true;
}

namespace {
// Writes the project file and the desktop file; false, after saying why,
// when the project file could not be written (the previous one stays).
bool WriteBoth(TProjectWindow* w, const std::string& path) {
  // The result speaks for the project file alone; the desktop file is written only after that
  // succeeded.
  std::string error;
  if (!TProjectList(w->GetProject()).WriteProject(path.c_str(), &error)) {
    kv::MessageBox("The project could not be saved.\n" + error, kv::ProgramName(), kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return false;
  }
  // Noted again after writing, so that the next save does not take this write for another
  // program's change.
  gProjectDiskFile = TDiskFileState::Of(path);
  TSFileName name(path.c_str(), false);
  TProjectList(w->GetProject()).WriteDesktop(DesktopNameOf(&name).c_str(), w->MakeDesktopLayout());
  return true;
}
}  // namespace

// Returns 1 when the project was written and IDCANCEL otherwise; SaveSessionCheck depends on the
// 1.
int TProjectWindow::WndSave() {
  if (!ValidFileName) return WndSaveAs();
  std::string path = fProject->GetProjectFileName()->Canonical();
  // Another program's change to the file is not replaced without a Yes.
  switch (AskBeforeReplacingFile(gProjectDiskFile, path, "project", "Save Project")) {
    case TReplaceAnswer::kSaveAs: return WndSaveAs();
    case TReplaceAnswer::kCancel: return kv::IDCANCEL;
    case TReplaceAnswer::kWrite: break;
  }
  // WriteBoth has already told the user why. The project stays marked as modified, so the changes
  // are still offered for saving.
  if (!WriteBoth(this, path)) return kv::IDCANCEL;
  fProject->SetModified(false);
  if (GetOptions()) GetOptions()->ProjectHistory.UpdateList(TMyString(path.c_str()));
  UpdateCaption();
  return 1;
}

int TProjectWindow::WndSaveAs() {
  TSFileName* current = fProject->GetProjectFileName();
  std::string path = kv::SaveFileDialog(this, "Save Project As", "Project Files (*.hpj);;All Files (*.*)",
                                        Q(std::string(current->GetPathOnly()) + current->GetNameAndExt()));
  int result = path.empty() ? kv::IDCANCEL : 1;
  if (!path.empty()) {
    std::size_t slash = path.rfind('/');
    // Only the last part of the path is searched for a dot, so /work.d/cpu still gets the
    // extension, while cpu.v1 is kept as typed.
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last.find('.') == std::string::npos) path += PROJECT_EXTENSION;
    // The files are written relative to the new project file: its name
    // comes first, and stays only when the write succeeded.
    TSFileName* const previous = current;
    fProject->SetProjectFileName(path.c_str());
    if (!WriteBoth(this, FullPathOf(path.c_str()))) {
      fProject->SetProjectFileName(previous);
      result = kv::IDCANCEL;
    } else {
      fProject->SetModified(false);
      if (GetOptions()) GetOptions()->ProjectHistory.UpdateList(TMyString(FullPathOf(path.c_str()).c_str()));
      std::size_t dot = path.rfind('.');
      ValidFileName = dot != std::string::npos && path.substr(dot) == PROJECT_EXTENSION;
      UpdateCaption();
    }
  }
  // Runs after a cancel too: if the project's file exists, the working directory is set to its
  // folder.
  TSFileName* now = fProject->GetProjectFileName();
  if (std::filesystem::exists(now->Canonical()) && ::chdir(now->GetPathOnly()) == 0)
    GetProjectHost().HandleCWDChange(false);
  return result;
}

// Unlike WndSaveAs, this leaves at once on a cancel or a failed write, without touching the
// working directory, and uses the name just as the dialog returned it.
int TProjectWindow::WndSaveNewProject() {
  TSFileName* current = fProject->GetProjectFileName();
  std::string path = kv::SaveFileDialog(this, "Save New Project As", "Project Files (*.hpj);;All Files (*.*)",
                                        Q(std::string(current->GetPathOnly()) + current->GetNameAndExt()));
  if (path.empty()) return kv::IDCANCEL;
  TSFileName* const previous = current;
  fProject->SetProjectFileName(path.c_str());
  if (!WriteBoth(this, FullPathOf(path.c_str()))) {
    fProject->SetProjectFileName(previous);
    return kv::IDCANCEL;
  }
  fProject->SetModified(false);
  if (GetOptions()) GetOptions()->ProjectHistory.UpdateList(TMyString(FullPathOf(path.c_str()).c_str()));
  std::size_t dot = path.rfind('.');
  ValidFileName = dot != std::string::npos && path.substr(dot) == PROJECT_EXTENSION;
  UpdateCaption();
  TSFileName* now = fProject->GetProjectFileName();
  if (std::filesystem::exists(now->Canonical()) && ::chdir(now->GetPathOnly()) == 0)
    GetProjectHost().HandleCWDChange(false);
  return 1;
}

int TProjectWindow::AddFiles(int filterIndex) {
  // Filter positions count from 1, so zero or less selects the first filter.
  int index = filterIndex <= 0 ? 1 : filterIndex;
  // The dialog starts in the project's folder; a project not saved yet has
  // none, and the folder of the project before is not this one's.
  std::string start = fProject->FilesFolder();
  std::string scratch = kv::ScratchDir();
  // The slash is added so that the text can equal a folder name that ends in one. A project still
  // in the scratch folder makes the dialog start in the home directory.
  if (scratch.empty() || scratch.back() != '/') scratch += '/';
  if (start == scratch) start = QDir::homePath().toStdString();
  std::vector<std::string> files =
      kv::OpenFilesDialog(parentWidget(), "Add File(s)", QtFilter(PROJ_FILE_FILTER), Q(start), &index);
  int result = files.empty() ? 0 : 1;
  if (result == 1) {
    if (gProjectView) gProjectView->GetWindow()->fModifiedSinceSim = true;
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
      std::string full = FullPathOf(it->c_str());
      // A name typed for a file that does not exist yet creates an empty one. Append mode never
      // cuts off content.
      if (!std::filesystem::exists(full)) std::ofstream(full, std::ios::app);
      // The file's own folder joins the include directories, so that its
      // includes are found beside it.
      TSFileName name(full.c_str(), false);
      fProject->AddIncludeDirectory(name.GetPathOnly());
      fProject->AddFile(TSFileName::NewTSFileName(full.c_str()), false, false);
    }
    if (GetOptions() && GetOptions()->FileDir.Len()) fProject->AddIncludeDirectory(GetOptions()->FileDir);
    GetProjectHost().HandleCWDChange(false);
    fProject->SetModified(true);
  }
  // Called after a cancelled dialog as well, so the enabled commands match the project either way.
  if (ProjectUiHooks().harborSetEnablesBasedOnRunState) ProjectUiHooks().harborSetEnablesBasedOnRunState(1);
  return result;
}

void TProjectWindow::AddFilesWithUpdate(int filterIndex) {
  // Adding a file changes only the file view's rows, so the hierarchy view is not rebuilt.
  if (AddFiles(filterIndex) == 1 && FileViewShown()) RebuildFromWalk();
  fSelected = 0;
  UpdateFocus(0);
}

// The starting point and the offset describe the same thing and must be cleared together; a
// leftover offset would make ResetStartingPoint compute a wrong row.
void TProjectWindow::RebuildFromWalk() {
  fStartWalk.reset();
  fOffset = 0;
  TReadTreeTraveler walk(&fCursor, FileViewShown());
  RefreshTreeControl(walk, true);
}

void TProjectWindow::AddFilesToProjectWithUpdate(const char* path) {
  if (gProjectView) gProjectView->GetWindow()->fModifiedSinceSim = true;
  fProject->AddFile(TSFileName::NewTSFileName(path), false, false);
  fProject->SetModified(true);
  if (ProjectUiHooks().harborSetEnablesBasedOnRunState) ProjectUiHooks().harborSetEnablesBasedOnRunState(1);
  if (FileViewShown()) RebuildFromWalk();
  fSelected = 0;
  UpdateFocus(0);
}

// Takes a file out of the project, along with the modules it defined. The row must stand for a
// file, or nothing changes and the answer is false. Afterwards the rows no longer match the walk,
// so callers rebuild the tree.
bool TProjectWindow::RemoveFile(int row) {
  CallStackItem node;
  GetTreeControlIndex(row, node);
  if (!node.IsValid() || !node.IsFilePosition()) return false;
  fModifiedSinceSim = true;
  TSFileName* file = node.GetFileName();
  if (file) fProject->RemoveFile(file);
  fProject->SetModified(true);
  TTreeFile* f = node.GetFileObject();
  TTreeSuperModule* root = fProject->GetSuperModule();
  if (f && root) {
    TTreeSuperModule* defined = f->GetSuperModule();
    // The names are copied before anything is deleted, because deleting a module during the
    // iteration could invalidate the iterator or the name itself.
    std::vector<std::string> names;
    if (defined->InitIterator() > 0) {
      const char* key = nullptr;
      int length = 0;
      TTreeModule* m = defined->GetCurrentModule();
      if (m) names.push_back(m->GetName());
      while ((m = defined->GetNextPair(&key, &length))) names.push_back(m->GetName());
    }
    for (const std::string& n : names)
      if (root->Exists(n.c_str())) root->Delete(n.c_str());
  }
  return true;
}

void TProjectWindow::RemoveFileWithUpdate() {
  bool removed = false;
  // With no selection or an empty tree, nothing is removed and the user gets the note below.
  if (fSelected >= 0 && fTree->GetCount() > 0) removed = RemoveFile(fTree->GetCaretIndex());
  if (removed) {
    RebuildFromWalk();
    fSelected = 0;
    UpdateFocus(0);
  } else {
    kv::MessageBox("Please select a file in the project window to delete.\n", "Note",
                   kv::MB_OK | kv::MB_ICONINFORMATION | kv::MB_TASKMODAL);
  }
}

void TProjectWindow::RenameFileInProjectWithUpdate(const char* oldName, const char* newName) {
  if (fSelected >= 0 && fTree->GetCount() > 0) {
    // The search compares the text shown in the tree, so oldName must be spelled as its row
    // displays it.
    int row = fTree->FindStringExact(-1, oldName);
    if (row >= 0 && RemoveFile(row)) {
      RebuildFromWalk();
      fSelected = 0;
      UpdateFocus(0);
    }
  }
  // A rename is a removal followed by an addition. The new name is added even when the old one was
  // not found.
  AddFilesToProjectWithUpdate(newName);
}

void TProjectWindow::UpdateCaption() {
  std::string caption = std::string("Project - ") + fProject->GetProjectFileName()->GetDisplayFileName(1024, true);
  // The star marks unsaved changes, so this must be called again after the modified flag changes.
  if (fProject->IsModified()) caption += "*";
  if (ProjectUiHooks().setFrameCaption) ProjectUiHooks().setFrameCaption(caption);
}

TDesktopLayout TProjectWindow::MakeDesktopLayout() {
  TDesktopLayout layout;
  TProjectUiHooks& hooks = ProjectUiHooks();
  // Column widths are kept only together with a frame placement, since ApplyDesktopLayout reads
  // both under the same flag.
  if (hooks.getFramePlacement && hooks.getFramePlacement(&layout.projectWindow)) {
    layout.hasProjectWindow = true;
    std::vector<TSftTreeColumn> columns;
    fTree->GetColumnsEx(columns);
    for (const TSftTreeColumn& c : columns) layout.columns.push_back(c.width);
  }
  if (hooks.sourceWindows)
    for (TSourceWindowPlacement s : hooks.sourceWindows()) {
      // The loop works on a copy of the placement, so the host's own file name is not altered.
      // Names are made relative to the project, as they are in the project file's own folder
      // terms.
      s.file = TProjectList::GetRelativeFileName(fProject, TSFileName::NewTSFileName(s.file.c_str()));
      layout.sources.push_back(s);
    }
  return layout;
}

void TProjectWindow::ApplyDesktopLayout(const TDesktopLayout& layout) {
  TProjectUiHooks& hooks = ProjectUiHooks();
  if (layout.hasProjectWindow) {
    if (hooks.setFramePlacement) hooks.setFramePlacement(layout.projectWindow);
    std::vector<TSftTreeColumn> columns;
    fTree->GetColumnsEx(columns);
    // A layout may hold more or fewer widths than the tree has columns. With 3 stored widths and 4
    // columns, the first three are set and the fourth keeps its width.
    std::size_t n = std::min(columns.size(), layout.columns.size());
    for (std::size_t i = 0; i < n; ++i) columns[i].width = layout.columns[i];
    if (n > 0) fTree->SetColumnsEx(static_cast<int>(columns.size()), columns.data());
  }
  if (hooks.openSourceWindow)
    for (const TSourceWindowPlacement& s : layout.sources) hooks.openSourceWindow(s);
}

// --- the view

TProjectView::~TProjectView() {
  // Cleared before the window is deleted, so that the window's destructor does not find this view
  // and try to release the document again.
  if (gProjectView == this) gProjectView = nullptr;
  if (fWindow) {
    TProjectWindow* w = fWindow;
    fWindow = nullptr;
    delete w;
  }
}

TProjectView* GetCurrentProjectView(bool create) {
  // With create set, an untitled project is made when none is open. With false the result may be
  // null, and callers must test it.
  if (!gProjectView && create) TProjectWindow::NewProject(nullptr, TMyString(), TMyString(), true);
  return gProjectView;
}

void SetCurrentProjectView(TProjectView* view) { gProjectView = view; }

void DestroyProjectView() {
  // Cleared first, so that nothing called while the document is torn down finds a view that is
  // half destroyed.
  gProjectView = nullptr;
  gProjectDoc.reset();
}

void RefreshProject() {
  if (gProjectView) gProjectView->GetWindow()->Refresh();
}

// --- the in-place edit

TProjectEdit::TProjectEdit(TProjectWindow* owner, QWidget* parent) : QLineEdit(parent), fOwner(owner) {
  setObjectName("IDC_101");
}

// Return commits the value, Escape discards it, and Tab does nothing. After a commit or a discard
// the base class is not called, because the editor may already be hidden and waiting for deletion.
void TProjectEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    fOwner->EvValidateEditValue();
    return;
  }
  if (e->key() == Qt::Key_Tab) return;
  if (e->key() == Qt::Key_Escape) {
    fOwner->EvQuitEditValue();
    return;
  }
  QLineEdit::keyPressEvent(e);
}
