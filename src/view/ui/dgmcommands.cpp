// The diagram window's editing commands: new rows, clock cycles, delete and
// undo delete, red events, bus edges, and the display flags of the diagram.
//
// Every command that changes the diagram ends with one undo step under its
// label, after the change, and marks the diagram modified.
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstdlib>
#include <memory>

#include "core/active.h"
#include "document/diagrammanager.h"
#include "graphics/dcgd.h"
#include "model/events/eventiterator.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/parmtypes.h"
#include "model/parameters/smartevent.h"
#include "model/signals/clock.h"
#include "model/signals/remlists.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/style.h"
#include "platform/qt/choosecolor.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtplatform.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"

namespace {

// The clock-cycle count: a caption, a line of explanation and the count.
class TClkAlterDialog : public QDialog {
 public:
  TClkAlterDialog(QWidget* parent, const char* caption, const char* text, const char* count) : QDialog(parent) {
    setObjectName("TClkAlterDialog");
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(text, this);
    label->setObjectName("IDC_CLKALTERTEXT");
    layout->addWidget(label);
    Count = new QLineEdit(count, this);
    Count->setObjectName("IDC_CLKALTERCOUNT");
    layout->addWidget(Count);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
  }
  QLineEdit* Count;
};

// The count as a decimal integer: leading blanks and a sign, up to the
// first other character; no digits give 0.
bool AskCycleCount(QWidget* parent, const char* caption, const char* text, int& count) {
  TClkAlterDialog dialog(parent, caption, text, "1");
  if (kv::ExecDialog(dialog) != QDialog::Accepted) return false;
  count = std::atoi(dialog.Count->text().toLocal8Bit().constData());
  return true;
}

void MarkModified() {
  if (GetTimingDiagramManager() && GetTimingDocument()) TimingDocSetDirtyFlag(true);
}

void SaveAction(const char* label) {
  if (GetTimingDiagramManager() && GetTimingDocument()) TimingDocSaveAction(label);
}

}  // namespace

bool TDgmWindow::HasSelection() const { return GetSelection()->IsValid(); }

void TDgmWindow::ClearSelection() {
  TSelection* sel = GetSelection();
  sel->Erase();
  if (sel->RawSelType() == SelSignals) LabelWnd->ClearSelections();
  sel->ClearValid();
}

// --- new rows -----------------------------------------------------------------------------------

void TDgmWindow::AddSignalAfterLastSelectedSignal(TSignalObj* row, bool updateSignalDialog, bool clearSelection) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows || !row) return;
  TSigObjIterator at(rows);
  TSigObjList& selected = LabelWnd->SelectedRows();
  if (selected.head.next == &selected.tail) {
    rows->Add(row, true);
    at.GoPrevValidSkipHid();
    if (at.NotAtTail()) InvalidateNewSignalAreaAndScroll(at);
  } else {
    // The lowest selected row in the list, whatever the order of picking.
    rows->ComputeTemporaryPositionInListForSignals();
    TSignalObj* lowest = nullptr;
    for (auto* e = selected.head.next; e != &selected.tail; e = e->next)
      if (!lowest || e->item->TempPosition > lowest->TempPosition) lowest = e->item;
    at.setPos(lowest->TempPosition);
    rows->Add(row, at);
    DrawWnd->Invalidate(true);
    const int top = DrawWnd->Core().SignalsToPixels(at) + DrawWnd->Core().RowUnit() * std::max(1, lowest->GetSizeRatio());
    LabelWnd->update(0, top, LabelWnd->width(), std::max(0, LabelWnd->height() - top));
    at.PreInc();
  }
  DrawWnd->Core().SyncVerticalRange();
  if (clearSelection) ClearSelection();
  LabelWnd->EditFromLabels = true;
  LabelWnd->SingleEdit = true;
  // The signal dialog is not in the program yet: there is nothing to point
  // at the new row.
  (void)updateSignalDialog;
}

void AddNewSignalToEnd(TSignal* row) {
  if (TDgmView* v = GetDgmView()) v->AddSignalAfterLastSelectedSignal(row, false, true);
}

void TDgmWindow::CmAddSignal() {
  MarkModified();
  AddSignalAfterLastSelectedSignal(new TSignal, true, true);
  SaveAction("Add Signal");
}

void TDgmWindow::CmAddSpacer() {
  MarkModified();
  auto* row = new TSignal;
  row->SetName("");
  AddSignalAfterLastSelectedSignal(row, false, true);
  SaveAction("Add Spacer");
}

void TDgmWindow::CmAddClock() {
  MarkModified();
  const double period = TClock::GetDefaultClockPeriod();
  auto* clock = new TClock(true);
  clock->MakeDefault(period);
  AddSignalAfterLastSelectedSignal(clock, false, true);
  SaveAction("Add Clock");
  GetRowsHost().CreateClockDlg(clock);
}

// --- clock cycles ----------------------------------------------------------------------------------

void TDgmWindow::CmInsertClockCycle() {
  int n = 0;
  if (!AskCycleCount(this, "Insert clock cycles", "to the left of the selected edge", n)) return;
  GetSelection()->InsertCycles(n);
  UnkinkDiagram(true);
  DrawWnd->CalcRepaintingNeeded(false);
  DrawWnd->Invalidate(true);
  SaveAction("Insert Clock Cycle");
  MarkModified();
}

void TDgmWindow::CmDeleteClockCycle() {
  int n = 0;
  if (!AskCycleCount(this, "Delete clock cycles", "to right including selected edge", n)) return;
  GetSelection()->DeleteCycles(n);
  UnkinkAndRepaint();
  DrawWnd->Invalidate(true);
  SaveAction("Delete Clock Cycle");
  MarkModified();
}

// --- delete and undo delete ---------------------------------------------------------------------------

void TDgmWindow::CmDelete() {
  TSelection* sel = GetSelection();
  if (sel->IsClockEdge()) {
    CmDeleteClockCycle();
    return;
  }
  const TSelType kind = sel->GetValidSelType();
  if (!sel->Delete()) return;
  UnkinkAndRepaint();
  // Only these kinds leave what they took in the removal that Undo Delete
  // brings back; an edge or a segment is gone for good (Undo takes it back).
  if (kind == SelSignals || kind == SelParm || kind == SelMarker || kind == SelText) UndoDeleteEnabled = true;
}

void TDgmWindow::UndoDelete() {
  Undelete();
  UndoDeleteEnabled = false;
  SaveAction("Undo Delete");
  MarkModified();
  UnkinkAndRepaint();
  DrawWnd->Core().SyncVerticalRange();
  LabelWnd->Invalidate(true);
  DrawWnd->Invalidate(true);
}

void TDgmWindow::CmClearRedEvents() {
  ClearRemLists();
  GetSelection()->ClearValid();
  if (TSigObjList* rows = gActiveDiagram().scrSignals)
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      // A clock's edges follow from its period and never end: it has no
      // red events, and a walk over its edges would not come back.
      if (!e->item->ToClock()) e->item->ClearRedEvents();
  UnkinkAndRepaint();
  UndoDeleteEnabled = true;
  SaveAction("ClearRedEvents");
  DrawWnd->Invalidate(true);
  MarkModified();
}

// --- bus edges ---------------------------------------------------------------------------------------------

void TDgmWindow::CmBusAlign() {
  GetSelection()->Align();
  UnkinkAndRepaint();
  SaveAction("Align to Bus Edge");
  MarkModified();
}

void TDgmWindow::CmBusUnbind() {
  GetSelection()->Unbind();
  UnkinkAndRepaint();
  SaveAction("Unbind Bus Edge");
  MarkModified();
}

void TDgmWindow::CmBusBind() {
  GetSelection()->Bind();
  UnkinkAndRepaint();
  SaveAction("Bind Bus Edge");
  MarkModified();
}

// --- display flags ----------------------------------------------------------------------------------------------

namespace {
// The flags travel with the diagram file, so a toggle is a change of it.
void ToggleParmFlag(bool TOptions::*flag, TParmType type) {
  TOptions* o = GetOptions();
  if (!o) return;
  MarkModified();
  o->*flag = !(o->*flag);
  TSelection* sel = GetSelection();
  if (!(o->*flag) && sel->GetValidSelType() == SelParm && sel->Parm && sel->Parm->GetParmType() == type)
    sel->ClearValid();
  RedrawDgm();
}

void ToggleFlag(bool TOptions::*flag) {
  TOptions* o = GetOptions();
  if (!o) return;
  MarkModified();
  o->*flag = !(o->*flag);
  RedrawDgm();
}
}  // namespace

void TDgmWindow::CmShowDelays() { ToggleParmFlag(&TOptions::ShowDelays, kParmDelay); }
void TDgmWindow::CmShowSetups() { ToggleParmFlag(&TOptions::ShowSetups, kParmSetup); }
void TDgmWindow::CmShowHolds() { ToggleParmFlag(&TOptions::ShowHolds, kParmHold); }
void TDgmWindow::CmShowSamples() { ToggleParmFlag(&TOptions::ShowSamples, kParmSample); }

void TDgmWindow::CmShowText() {
  TOptions* o = GetOptions();
  if (!o) return;
  MarkModified();
  o->ShowText = !o->ShowText;
  TSelection* sel = GetSelection();
  if (!o->ShowText && sel->GetValidSelType() == SelText) sel->ClearValid();
  RedrawDgm();
}

void TDgmWindow::CmShowCriticalPaths() { ToggleFlag(&TOptions::ShowCriticalPaths); }
void TDgmWindow::CmShowGridLines() { ToggleFlag(&TOptions::ShowGridLines); }
void TDgmWindow::CmShowHiddenAttachments() { ToggleFlag(&TOptions::ShowHiddenAttachments); }

void TDgmWindow::CmRedParms() {
  TOptions* o = GetOptions();
  if (!o) return;
  // A setting of the user, not of the diagram.
  o->RedParms = !o->RedParms;
  DrawWnd->Invalidate(true);
}

void TDgmWindow::CmHideSignals() {
  GetSelection()->Hide();
  DrawWnd->Core().SyncVerticalRange();
  LabelWnd->Invalidate(true);
  SaveAction("Hide Signals");
  MarkModified();
}

void TDgmWindow::CmHideParms() {
  GetSelection()->Hide();
  SaveAction("Hide Parms");
  MarkModified();
}

// --- edges of many rows ------------------------------------------------------------------------

void TDrawWnd::OpenEditEdgesDialog() {
  if (DrawWndDialogs().EditEdges) DrawWndDialogs().EditEdges(this);
}

void TDrawWnd::OpenEditPodDlg() {
  if (DrawWndDialogs().EditPods) DrawWndDialogs().EditPods(this);
}

// --- fonts and backgrounds of the panes ----------------------------------------------------

bool ChooseOptionsColor(COLORREF& color) {
  TOptions* o = GetOptions();
  TDgmView* view = GetDgmView();
  QWidget* owner = view ? view->window() : nullptr;
  return kv::ChooseColor(owner, color, o ? o->CustomColors : nullptr);
}

bool TDgmWindow::CmOptDrawWndFont() {
  TDiagramStyle* style = GetDiagramStyle();
  std::unique_ptr<TGdiDC> dc = CreateScreenDC();
  TDCGD gd(dc.get());
  const bool ok = style->DrawWndFont.LoadFontDialog(nullptr, dc.get());
  style->DrawWndFont.SelectFontPermanent(gd, true);
  DrawWnd->CalcRepaintingNeeded(false);
  DrawWnd->Invalidate(true);
  if (TOptions* o = GetOptions()) o->InitializeSignalHeight();
  return ok;
}

bool TDgmWindow::CmOptLabelWndFont() {
  TDiagramStyle* style = GetDiagramStyle();
  std::unique_ptr<TGdiDC> dc = CreateScreenDC();
  HDC h = dc.get();
  const bool ok = style->LabelWndFont.LoadFontDialog(nullptr, h);
  style->LabelWndFont.UpdateShrunkenForms(h);
  dc.reset();
  if (TOptions* o = GetOptions()) o->InitializeSignalHeight();
  LabelWnd->FontChanged();
  // The slot height follows the label font: every row moves.
  RedrawDgm();
  return ok;
}

bool TDgmWindow::CmOptTimeBkGnd() {
  TOptions* o = GetOptions();
  if (!o) return false;
  TDiagramStyle* style = GetDiagramStyle();
  COLORREF current = 0;
  // A font object that still follows the system colours has no colour of
  // its own to offer; the option keeps its value then.
  if (!style->DrawWndFont.GetBackGndColor(current)) o->DrawWndBackColor = current;
  const bool ok = ChooseOptionsColor(o->DrawWndBackColor);
  std::unique_ptr<TGdiDC> dc = CreateScreenDC();
  style->DrawWndFont.ChangeBackColor(nullptr, dc.get(), o->DrawWndBackColor);
  DrawWnd->ColorsChanged();
  o->DefaultStyle = *style;
  return ok;
}

bool TDgmWindow::CmOptSigBkGnd() {
  TOptions* o = GetOptions();
  if (!o) return false;
  TDiagramStyle* style = GetDiagramStyle();
  const bool ok = ChooseOptionsColor(o->LabelWndBackColor);
  style->LabelWndFont.ChangeBackColor(nullptr, nullptr, o->LabelWndBackColor);
  o->DefaultStyle = *style;
  LabelWnd->SetBackgroundColor();
  RedrawDgm();
  return ok;
}
