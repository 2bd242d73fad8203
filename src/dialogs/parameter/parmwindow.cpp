/*
 * Lays out the parameter table window, with its grid, edit line and header strip, and carries out
 * its commands. The commands work on the active diagram's values, then bring the grid and the
 * waveform window up to date, and those that change the diagram record an action under a label. In
 * the other direction the model's notifications pass through a host object to the grid of the
 * diagram that is active at that moment. The first window installs that host and the table
 * printing hook, and the last one to go puts the earlier ones back. A window enters its panes in
 * its document and takes them out when it is detached.
 */
#include "dialogs/parameter/parmwindow.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "core/active.h"
#include "dialogs/misc/dialoghost.h"
#include "dialogs/parameter/parmgrid.h"
#include "dialogs/parameter/libdlg.h"
#include "dialogs/parameter/parmhidden.h"
#include "document/diagrammanager.h"
#include "document/parmfiles.h"
#include "document/writer.h"
#include "graphics/dcgd.h"
#include "model/parameters/liblist.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmhost.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "options/options.h"
#include "options/style.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtdc.h"
#include "platform/qt/qtplatform.h"
#include "print/printer.h"
#include "view/drawwnd.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/savedialoghook.h"

namespace {

void MarkModified() { GetDialogsHost().SetDocumentDirty(); }

void Record(const char* label) { GetDialogsHost().TimingDocSaveAction(label); }

// Text lengths are recomputed before the repaint is worked out, and only when the caller asks for
// it. The lists are walked from head.next up to the address of tail, as these two ends hold no
// item. Without a view there is nothing to do.
void RepaintDrawWindow(bool textLengths) {
  TDgmView* view = GetDgmView();
  if (!view) return;
  if (textLengths)
    if (TParmList* parms = gActiveDiagram().parms)
      for (auto* e = parms->head.next; e != &parms->tail; e = e->next) e->item->CalcTextLength();
  view->DrawWnd->CalcRepaintingNeeded(false);
  view->DrawWnd->Invalidate(true);
}

// The printer draws the table through the window of the active diagram.
class TParmTablePrint : public IParmTablePrint {
 public:
  // Without an active grid the base class answers.
  int RowCount() override {
    TGridWnd* g = GetGridWnd();
    return g ? g->RowMax : IParmTablePrint::RowCount();
  }
  long GetGridVScroll() override {
    TGridWnd* g = GetGridWnd();
    return g ? g->YPos() : 0;
  }
  // The base class gets both positions; the grid itself is moved only vertically.
  void SetGridScroll(long h, long v) override {
    IParmTablePrint::SetGridScroll(h, v);
    if (TGridWnd* g = GetGridWnd()) g->ScrollTo(static_cast<int>(v));
  }
  void Print(TGD& gd, const TRect& area, int first, int past) override {
    if (TParmView* w = GetActiveParmView()) w->Print(gd, area, first, past);
    else IParmTablePrint::Print(gd, area, first, past);
  }
};

// Holds the windows from constructor to destructor, so that DetachAllParmWindows can reach them.
// gWindows counts the same windows; its steps from 0 to 1 and from 1 to 0 install and restore the
// hooks.
std::vector<TParmWindow*> gAllWindows;
int gWindows = 0;
TParmGridHost gGridHost;
TParmTablePrint gTablePrint;
IParmHost* gPreviousHost = nullptr;
bool gOwnHost = false;
IParmTablePrint* gPreviousTable = nullptr;

}  // namespace

// The model's notifications reach the grid of the active diagram.
void TParmGridHost::ParmDataChanged(TParmData* value, int column) {
  if (TGridWnd* g = GetGridWnd()) g->ParmDataChanged(value, column);
}
void TParmGridHost::VisibleParmDataAdded() {
  if (TGridWnd* g = GetGridWnd()) g->VisibleParmDataAdded();
}
void TParmGridHost::SetCurCellPt(TParm* parm) {
  if (TGridWnd* g = GetGridWnd()) g->SetCurCellPt(parm);
}
// The leading :: is needed: without it the method would call itself without end.
void TParmGridHost::NameErrorMessages(int code) { ::NameErrorMessages(code); }
void TParmGridHost::ParmDataDeleted(TParmData* value) {
  if (TGridWnd* g = GetGridWnd()) g->ParmDataDeleted(value);
}
void TParmGridHost::RepaintGrid() {
  // The row count is brought up to date before the repaint is requested, so the grid does not
  // paint with an old count.
  if (TGridWnd* g = GetGridWnd()) {
    g->CalcRowMax();
    g->update();
  }
}
// The parameters repaint and read the time breaks and the selection of the
// active diagram's waveform window.
TParm* TParmGridHost::GetValidSelectedParm() {
  TSelection* sel = GetSelection();
  return sel ? sel->GetValidSelectedParm() : nullptr;
}
void TParmGridHost::InvalidateRect(const TRect& rect, bool erase) { GetRowsHost().InvalidateDrawRect(rect, erase); }
void TParmGridHost::InvalidateDrawWnd(bool erase) { GetRowsHost().InvalidateDrawWnd(erase); }
// With no waveform window, no range counts as compressed.
bool TParmGridHost::IsRangeCompressed(double from, double to) {
  TDrawWndCore* w = GetDrawWnd();
  return w && w->CompressionList.IsRangeCompressed(from, to);
}

// The hook is empty until someone assigns it through the returned reference, so callers test it
// before the call.
std::function<void(int)>& TParmWindow::ShellCommandHook() {
  static std::function<void(int)> hook;
  return hook;
}

// Left empty, it does not disable anything: the context menu then goes by ShellCommandHook alone.
std::function<bool(int)>& TParmWindow::ShellCommandEnabledHook() {
  static std::function<bool(int)> hook;
  return hook;
}

std::function<void(const std::vector<std::string>&)>& ParmWindowDropHook() {
  static std::function<void(const std::vector<std::string>&)> hook;
  return hook;
}

TParmWindow::TParmWindow(TTimingDiagramDocument& document, QWidget* parent)
    : QWidget(parent), fDocument(&document) {
  setObjectName("TParmView");
  // The grid comes first because the edit line and the header are both given a pointer to it.
  fGrid = new TGridWnd(this);
  fExpr = new TExprWnd(this, fGrid);
  fHead = new THeadWnd(this, fGrid);
  fAddButton = new QPushButton("Add Free Parameter", this);
  fAddButton->setObjectName("TParmButton");
  // A click on the button leaves the keyboard focus where it is.
  fAddButton->setFocusPolicy(Qt::NoFocus);
  QObject::connect(fAddButton, &QPushButton::clicked, this, [this] { CmAddFreeParm(); });
  fExpr->DeleteCommand = [this] { CmDelete(); };
  document.GridWnd = fGrid;
  document.ExprWnd = fExpr;
  document.HeadWnd = fHead;
  gAllWindows.push_back(this);
  if (gWindows++ == 0) {
    // SetParmHost hands back the host it replaces, so the current one is learned by installing
    // ours. If that one is already a TParmGridHost it goes straight back, and gOwnHost stays false
    // so that the last destructor leaves the host alone.
    gPreviousHost = SetParmHost(&gGridHost);
    gOwnHost = !dynamic_cast<TParmGridHost*>(gPreviousHost);
    if (!gOwnHost) SetParmHost(gPreviousHost);
    gPreviousTable = SetParmTablePrint(&gTablePrint);
  }
  setAcceptDrops(true);
  if (TOptions* o = GetOptions()) o->InitializeParmCellHeight();
  TDgmWindow::InitGridColumns();
  fGrid->CalcRowMax();
  resize(640, 200);
}

// Each pointer is cleared only if it still names this window's own pane, so panes that another
// window has entered for the same document stay. Setting fDocument to null makes a second call do
// nothing, which the destructor relies on after DetachAllParmWindows.
void TParmWindow::DetachDocument() {
  if (!fDocument) return;
  if (fDocument->GridWnd == fGrid) fDocument->GridWnd = nullptr;
  if (fDocument->ExprWnd == fExpr) fDocument->ExprWnd = nullptr;
  if (fDocument->HeadWnd == fHead) fDocument->HeadWnd = nullptr;
  fDocument = nullptr;
}

// The windows stay in gAllWindows, so the loop is not disturbed; each leaves the list in its
// destructor.
void DetachAllParmWindows() {
  for (TParmWindow* w : gAllWindows) w->DetachDocument();
}

TParmWindow::~TParmWindow() {
  DetachDocument();
  gAllWindows.erase(std::remove(gAllWindows.begin(), gAllWindows.end(), this), gAllWindows.end());
  if (--gWindows == 0) {
    if (gOwnHost) SetParmHost(gPreviousHost);
    SetParmTablePrint(gPreviousTable);
  }
}

// The grid is created as a direct child of its window, so its parent is the window sought; a
// parent of another type gives null.
TParmView* GetActiveParmView() {
  TGridWnd* g = GetGridWnd();
  return g ? dynamic_cast<TParmView*>(g->parentWidget()) : nullptr;
}

// Two thirds of the row height plus 4, rounded down: a row of 18 gives 22 * 2 / 3 = 14.67, so 14.
int TParmWindow::BandHeight() const {
  const int h = fGrid->RowHeight();
  return static_cast<int>(std::floor((h + 4) * 2.0 / 3.0));
}

// The header strip is the row height plus 2 and lies right under the band. With rows of 18 the
// band ends at 14, the header at 34, and the grid starts there.
int TParmWindow::GridTop() const { return BandHeight() + fGrid->RowHeight() + 2; }

// Everything here follows from the row height, so it must run again after a font change as well as
// after a resize.
void TParmWindow::Layout() {
  const int h = fGrid->RowHeight();
  const int band = BandHeight();
  const int top = GridTop();
  const int w = width();
  // The comment column always reaches the window's right edge.
  Col[4].rightEdge = std::max(GetCellLeftside(4) + 10, w);
  // The button takes the left 150 pixels of the band and the edit line the rest. The max calls
  // here keep sizes from going negative: a window 120 wide gives the edit line a width of 0.
  fAddButton->setGeometry(0, 0, 150, band);
  fExpr->setGeometry(150, 0, std::max(0, w - 150), band);
  fHead->setGeometry(0, band, w, h + 2);
  fGrid->setGeometry(0, top, w, std::max(0, height() - top));
  fExpr->ResizeEdit();
}

void TParmWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Layout();
}

// --- commands ------------------------------------------------------------------------

void TParmWindow::CmAddFreeParm() {
  MarkModified();
  fGrid->AddNewFreeParm();
  Record("Add Free Parameter");
}

// A value counts as selected only while the edit line is open on it; the Delete Parameter menu
// entry is enabled by this.
bool TParmWindow::HasSelection() const { return fExpr->Editing; }

void TParmWindow::CmDelete() {
  if (!fExpr->Editing || !fGrid->CurParmData) return;
  TParmDataList* values = gActiveDiagram().parmDatas;
  if (!values) return;
  // Remove wants an iterator, not a value, so the list is walked until it stands on the grid's
  // current value. Reaching the tail means the value is not in the active diagram's list, and
  // nothing is deleted.
  TParmDataIterator at(values);
  at.Restart();
  while (at.NotAtTail() && at.Current() != fGrid->CurParmData) at.PreInc();
  if (!at.NotAtTail()) return;
  // The edit is closed while the value is still there; AdjustSelectionPoint opens it again on what
  // is selected afterwards.
  fExpr->CloseEdit();
  fGrid->CurParmData->Remove(at);
  if (TDgmView* view = GetDgmView()) view->UndoDeleteEnabled = true;
  UnkinkAndRepaint();
  AdjustSelectionPoint();
  fGrid->update();
  Record("Delete Parameter");
}

// Finds a new selection after the current row has gone, by deletion or by hiding. With no visible
// value left, the grid's current value is null, the row is -1 and the edit line is not reopened.
void TParmWindow::AdjustSelectionPoint() {
  TParmDataList* values = gActiveDiagram().parmDatas;
  if (!values || values->IsVisibleEmpty()) {
    fGrid->CurParmData = nullptr;
    fGrid->CellText = " ";
    fGrid->EditFormat = 1;
    fGrid->CurCellPt = QPoint(5, -1);
    return;
  }
  // If the bottom row went, its place has no data now and the selection moves up one, say from 7
  // to 6. Otherwise the row number stays.
  if (!fGrid->RowData(fGrid->CurCellPt.y())) fGrid->CurCellPt.ry() -= 1;
  fGrid->SetCurCellPt(fGrid->CurCellPt);
  fExpr->OpenEdit();
}

void TParmWindow::CmHideParmData() {
  if (!fExpr->Editing || !fGrid->CurParmData) return;
  // The value stays in the list and only its flag changes, so rows are counted again before the
  // selection is fitted to them.
  fGrid->CurParmData->hidden = true;
  fGrid->setFocus();
  fGrid->CalcRowMax();
  AdjustSelectionPoint();
  fGrid->update();
  RepaintDrawWindow(true);
  Record("Hide Parameter Data");
}

void TParmWindow::CmShowParmData() {
  CreateShowHiddenParmWndDialog(this);
  RepaintDrawWindow(false);
}

void TParmWindow::SaveParms(bool freeOnly) {
  setFocus();
  const QString filter = freeOnly ? "Free Parameter (*.fp);;Free Param Text (*.txt)"
                                  : "Parameter File(*.fp);;Parameter Text (*.txt)";
  // The proposal follows the file type chosen last.
  std::string proposed = fFileTitle;
  // The filter index counts from 1: 2 is the text type, anything else the .fp type.
  const std::string ext = fFilterIndex == 2 ? ".txt" : ".fp";
  const size_t dot = proposed.rfind('.');
  // Only the part after the last dot is exchanged: "a.b.txt" becomes "a.b.fp", and a name without
  // a dot just gains the extension.
  proposed = (dot == std::string::npos ? proposed : proposed.substr(0, dot)) + ext;
  int index = fFilterIndex;
  const std::vector<std::pair<std::string, std::string>> types =
      freeOnly ? std::vector<std::pair<std::string, std::string>>{{"Free Parameter", "*.fp"}, {"Free Param Text", "*.txt"}}
               : std::vector<std::pair<std::string, std::string>>{{"Parameter File", "*.fp"}, {"Parameter Text", "*.txt"}};
  const std::string path =
      kv::SaveFileDialog(this, "Save As", filter, kv::ToQt(proposed.c_str()), &index, SaveAsTypeHook(types));
  // An empty path means no file was chosen; the remembered type, path and title stay as they were.
  if (path.empty()) return;
  // Keeps the stored index at 1 or 2, whatever the dialog returned.
  fFilterIndex = index == 2 ? 2 : 1;
  fFileName = path;
  const size_t slash = path.rfind('/');
  fFileTitle = slash == std::string::npos ? path : path.substr(slash + 1);
  TFileType type;
  if (freeOnly) type = fFilterIndex == 2 ? kFileTabParm : kFileFreeParm;
  else type = fFilterIndex == 2 ? kFileAllParmText : kFileAllParm;
  Save(path.c_str(), type);
}

void TParmWindow::CmFileSaveFreeParms() { SaveParms(true); }
void TParmWindow::CmFileSaveAllParms() { SaveParms(false); }

// Pictures the header and the rows that are wholly visible, without the edit band above them or
// the strip at the right where the scroll bar stands.
QImage TParmWindow::TablePicture() {
  const int w = std::max(1, width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  const int y0 = fExpr->height() + 2 - 2;  // the header's top edge
  const int gridH = fGrid->ClientHeight();
  // Looks for the row at the grid's bottom edge; -1 means there is none there, and the last row is
  // used.
  int row = fGrid->GetCellLocation(QPoint(0, gridH)).y();
  if (row == -1) row = fGrid->RowMax;
  const TRect r = fGrid->GetCellRect(QPoint(0, std::max(1, row)));
  const int total = height();
  int h;
  // With no rows the header alone is taken. A row cut off by the bottom edge is left out, so the
  // picture stops at its top; otherwise the empty space below the last row is dropped and one
  // pixel kept. For a window 200 high, y0 14, a grid 166 high and a last row ending at 90, that is
  // 200 - 14 - 76 + 1 = 111.
  if (fGrid->RowMax == 0) h = fHead->height();
  else if (gridH < r.bottom) h = total - y0 - (gridH - r.top) - 1 + 1;
  else h = total - y0 - (gridH - r.bottom) + 1;
  // An image needs at least one line, and there is nothing to picture beyond the window's lower
  // edge.
  h = std::clamp(h, 1, total - y0);
  QImage picture(w, h, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter p(&picture);
  render(&p, QPoint(0, 0), QRegion(0, y0, w, h), QWidget::DrawChildren);
  // Closes the table on the right, where the picture is cut short of the window's edge.
  p.setPen(Qt::black);
  p.drawLine(w - 1, 0, w - 1, h - 1);
  p.end();
  return picture;
}

void TParmWindow::CmCopyToClipboard() {
  if (QClipboard* board = QGuiApplication::clipboard()) board->setImage(TablePicture());
  kv::MessageBox("Parameters copied to clipboard.", "Copy to Clipboard", kv::MB_OK | kv::MB_ICONINFORMATION);
}

void TParmWindow::CmLibPreferences() {
  setFocus();
  CreateLibDialog(this, LibDlgCurrentList, nullptr, GetLibs());
}

void TParmWindow::CmViewLibParts() {
  setFocus();
  CreateLibDialog(this, LibDlgViewParts, nullptr, GetLibs());
}

void TParmWindow::CmCopyRefParms() {
  TLibList* libs = GetLibs();
  if (!libs) return;
  const int answer = kv::MessageBox("Would you like the parameters hidden in the project?", "Parameter Copy",
                                    kv::MB_YESNO | kv::MB_ICONQUESTION);
  // Either answer copies; it only decides whether the copies are hidden.
  libs->CopyReferencedParmsToProject(answer == kv::IDYES);
  fGrid->CalcRowMax();
  fGrid->update();
  MarkModified();
  Record("Copy Referenced Parameters");
}

void TParmWindow::CmUpdatePrjFromLibs() {
  TLibList* libs = GetLibs();
  TParmDataList* own = gActiveDiagram().parmDatas;
  if (!libs || !own) return;
  for (DListElement<TParmData*>* e = own->head.next; e != &own->tail; e = e->next) {
    // The library dialog shows the diagram's own table at the head of the
    // list: the values are not merged from themselves.
    TLibrary* first = libs->head.next != &libs->tail ? libs->head.next->item : nullptr;
    // Only the head of the list is examined, and an empty list gives null. The table goes back to
    // the head within the same pass, so the next pass finds it there again and the order of the
    // libraries is kept.
    const bool ownFirst = first && first->OwnTable;
    if (ownFirst) libs->detach(first);
    e->item->MergeFromLibrary(libs);
    if (ownFirst) libs->addAtHead(first);
  }
  UnkinkAndRepaint();
  kv::MessageBox("Project updated from libraries.", "Project Updated", kv::MB_OK | kv::MB_ICONINFORMATION);
  MarkModified();
  Record("Update Project From Libraries");
}

bool TParmWindow::ChangeParmWndFont() {
  TDiagramStyle* style = GetDiagramStyle();
  TOptions* o = GetOptions();
  if (!style || !o) return false;
  bool ok = false;
  {
    // The inner block releases the screen device context before the new font is put to use.
    std::unique_ptr<TGdiDC> dc = CreateScreenDC();
    ok = style->GridWndFont.LoadFontDialog(nullptr, dc.get());
  }
  // The edit line's font is copied from the grid's before either pane is refreshed, and Layout
  // comes last because the pane heights depend on the new row height. All of this runs whatever
  // the font dialog answered; ok only goes back to the caller.
  o->InitializeParmCellHeight();
  style->ExprWndFont.CopyFontInfo(nullptr, style->GridWndFont);
  style->ExprWndFont.CalculateFontHeight(static_cast<HDC>(nullptr));
  fGrid->FontChanged();
  fExpr->update();
  fHead->update();
  Layout();
  return ok;
}

bool TParmWindow::ChangeParmWndBkGnd() {
  TDiagramStyle* style = GetDiagramStyle();
  TOptions* o = GetOptions();
  if (!style || !o) return false;
  COLORREF current = o->ParamBackgroundColor;
  if (!style->GridWndFont.GetBackGndColor(current)) o->ParamBackgroundColor = current;
  const bool ok = ChooseOptionsColor(o->ParamBackgroundColor);
  // Both fonts get the colour, so the grid and the edit line keep the same background.
  if (ok) {
    std::unique_ptr<TGdiDC> dc = CreateScreenDC();
    style->GridWndFont.ChangeBackColor(nullptr, dc.get(), o->ParamBackgroundColor);
    style->ExprWndFont.ChangeBackColor(nullptr, dc.get(), o->ParamBackgroundColor);
  }
  fGrid->update();
  fExpr->update();
  return ok;
}

bool TParmWindow::ChangeParmWndStripColor() {
  TOptions* o = GetOptions();
  if (!o) return false;
  const bool ok = ChooseOptionsColor(o->ParamStripColor);
  fHead->SetBackGroundColor();
  fHead->update();
  return ok;
}

bool TParmWindow::ChangeParmWndStripFontColor() {
  TOptions* o = GetOptions();
  if (!o) return false;
  const bool ok = ChooseOptionsColor(o->ParamStripFontColor);
  fHead->update();
  return ok;
}

void TParmWindow::SetDisplayTimeUnit(TUnit unit) {
  TOptions* o = GetOptions();
  // Choosing the unit already in use causes no repaint.
  if (!o || o->GetDisplayTimeUnit() == unit) return;
  o->SetDisplayTimeUnit(unit);
  fGrid->update();
  RepaintDrawWindow(false);
}

void TParmWindow::BeforeClose() { fGrid->ClearErrorCondition(); }

// The range ends before last: rows 3 to 8 with a height of 20 print five rows, and the header
// makes the frame 6 * 20 = 120 high.
void TParmWindow::Print(TGD& gd, const TRect& rect, int first, int last) {
  const int h = fGrid->RowHeight();
  TPoint old;
  // The negated corner makes logical 0,0 fall on the top left of rect, so the frame and the header
  // can be drawn from zero. The old origin is saved for the end.
  gd.SetWindowOrg(TPoint(-rect.left, -rect.top), &old);
  const int H = (last - first + 1) * h;
  const int w = rect.right - rect.left;
  gd.MoveTo(0, 0);
  gd.LineTo(0, H);
  gd.MoveTo(0, 0);
  gd.LineTo(w, 0);
  gd.LineTo(w, H);
  TRect head(0, 0, w, h);
  fHead->DrawLabelLine(gd, head, true);
  // The grid draws each row as its top row; the origin moves one row down
  // per row.
  for (int row = first; row < last; ++row) {
    // The + 1 leaves room for the header: with first 3 and a height of 20, row 5 is drawn 60 below
    // the top of rect.
    gd.SetWindowOrg(TPoint(-rect.left, -rect.top - h * (row - first + 1)));
    fGrid->DrawParmRow(gd, row, w);
  }
  gd.SetWindowOrg(old);
}

// --- context menu and drops -------------------------------------------------------------

void TParmWindow::ShowContextMenu(QPoint globalPos) {
  QMenu menu(this);
  menu.setObjectName("ParmContextMenu");
  auto shell = [this](QMenu& m, const char* text, int id) {
    QAction* a = m.addAction(text);
    // An entry needs the command hook to be set; the enabling hook is asked only if there is one,
    // and without it the entry is enabled.
    a->setEnabled(ShellCommandHook() && (!ShellCommandEnabledHook() || ShellCommandEnabledHook()(id)));
    QObject::connect(a, &QAction::triggered, this, [id] {
      // The hook is fetched again at the moment of the click, so the one set then is the one that
      // runs.
      if (ShellCommandHook()) ShellCommandHook()(id);
    });
  };
  QAction* add = menu.addAction("Add Free Parameter");
  QObject::connect(add, &QAction::triggered, this, [this] { CmAddFreeParm(); });
  QAction* del = menu.addAction("Delete Parameter");
  del->setEnabled(HasSelection());
  QObject::connect(del, &QAction::triggered, this, [this] { CmDelete(); });
  menu.addSeparator();
  shell(menu, "Parameter Library Preferences...", 80);
  shell(menu, "View Parameter Library Parts...", 81);
  menu.addSeparator();
  QAction* saveFree = menu.addAction("Save Free Parameters...");
  QObject::connect(saveFree, &QAction::triggered, this, [this] { CmFileSaveFreeParms(); });
  QAction* saveAll = menu.addAction("Save All Parameters...");
  QObject::connect(saveAll, &QAction::triggered, this, [this] { CmFileSaveAllParms(); });
  menu.addSeparator();
  shell(menu, "Macro Substitution List...", 86);
  // exec returns only when the menu has closed, so the menu can live on the stack.
  menu.exec(globalPos);
}

void TParmWindow::contextMenuEvent(QContextMenuEvent* e) { ShowContextMenu(e->globalPos()); }

void TParmWindow::dragEnterEvent(QDragEnterEvent* e) {
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TParmWindow::dropEvent(QDropEvent* e) {
  // URLs that are not local files are left out, and the hook gets all the rest in one call. If
  // none remain it is not called, though the drop is still accepted.
  std::vector<std::string> files;
  for (const QUrl& u : e->mimeData()->urls())
    if (u.isLocalFile()) files.push_back(u.toLocalFile().toStdString());
  if (!files.empty() && ParmWindowDropHook()) ParmWindowDropHook()(files);
  e->acceptProposedAction();
}
