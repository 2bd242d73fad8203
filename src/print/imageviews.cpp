// Applying a named image view: the print settings, the zoom, what is shown,
// the table's columns, the scroll positions, the selection and the hidden
// rows all become the view's.
#include <cstring>
#include <unordered_set>
#include <vector>

#include "core/active.h"
#include "document/imageview.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "print/printer.h"

namespace {

// The rows of the active diagram in display order (a view's own pointers are
// only ever compared with these, never followed first).
std::vector<TSignalObj*> DiagramRows() {
  std::vector<TSignalObj*> rows;
  if (TSigObjList* list = gActiveDiagram().scrSignals)
    for (TSigObjIterator it(list); it.NotAtTail(); it.PreInc())
      if (it.Current()) rows.push_back(it.Current());
  return rows;
}

void SetShown(TOptions& o, const TImageView& v) {
  o.ShowDelays = v.Show[TImageView::kShowDelays];
  o.ShowSetups = v.Show[TImageView::kShowSetups];
  o.ShowHolds = v.Show[TImageView::kShowHolds];
  o.ShowSamples = v.Show[TImageView::kShowSamples];
  o.ShowText = v.Show[TImageView::kShowText];
  o.ShowHiddenAttachments = v.Show[TImageView::kShowHiddenAttachments];
  o.ShowCriticalPaths = v.Show[TImageView::kShowCriticalPaths];
  o.ShowGridLines = v.Show[TImageView::kShowGridLines];
  o.ShowUncertainty = v.Show[TImageView::kShowUncertainty];
}

}  // namespace

TImageView* FindImageView(const char* name) {
  DList<TImageView*>* views = GetImageViews();
  if (!views || !name) return nullptr;
  for (DListIterator<TImageView*> it(views); it.NotAtTail(); it.PreInc())
    if (TImageView* v = it.Current(); v && std::strcmp(v->name, name) == 0) return v;
  return nullptr;
}

void HighlightSelectedSignals(TImageView* view) {
  const std::vector<TSignalObj*> rows = DiagramRows();
  for (TSignalObj* r : rows) r->SetSelected(false);
  if (!view || view->SelectedSignals.empty()) {
    GetOptionsHost().SelectSignals({});
    return;
  }
  std::vector<int> positions;
  for (TSignalObj* wanted : view->SelectedSignals)
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == wanted) {
        rows[i]->SetSelected(true);
        positions.push_back(static_cast<int>(i));
        break;
      }
  GetOptionsHost().SelectSignals(positions);
}

bool DisplayImageView(const char* name) {
  TImageView* view = FindImageView(name);
  if (!view) return true;
  TOptions* options = GetOptions();
  IOptionsHost& host = GetOptionsHost();
  auto& printHost = gPrinterHost();
  if (options) options->PrintSettings = view->PrintSettings;
  // A view captured finer than one base unit a pixel may hold a time per
  // pixel of 0, which no window can show: it keeps the zoom it has.
  if (view->TimePerPixel > 0) host.SetTimePerPixel(view->TimePerPixel);
  if (options) SetShown(*options, *view);
  if (printHost.SetScrollPositions)
    printHost.SetScrollPositions(view->ScrollPos[0], view->ScrollPos[1], view->ScrollPos[2]);
  // The interval texts are in the display unit, as the print dialog shows
  // them.
  const TFixTime from(static_cast<const char*>(view->PrintSettings.FromTime));
  const TFixTime to(static_cast<const char*>(view->PrintSettings.ToTime));
  if (printHost.ZoomStartEnd && from.GetErrorCode() == TFixTime::OK && to.GetErrorCode() == TFixTime::OK &&
      to.GetValue() > from.GetValue())
    printHost.ZoomStartEnd(from.GetValue(), to.GetValue());
  for (int i = 0; i < 5; ++i) Col[i].rightEdge = view->ColEdges[i];
  HighlightSelectedSignals(view);
  // Exactly the rows the view names are hidden (with the objects attached
  // to them, so that a row shown again shows its parameters again).
  const std::vector<TSignalObj*> rows = DiagramRows();
  if (view->PrintSettings.SignalRange == 1) {
    for (TSignalObj* r : rows) r->SetHide(!r->IsSelected());
  } else {
    const std::unordered_set<const TSignalObj*> hidden(view->HiddenSignals.begin(), view->HiddenSignals.end());
    for (TSignalObj* r : rows) r->SetHide(hidden.count(r) != 0);
  }
  if (printHost.RedrawDiagram) printHost.RedrawDiagram();
  else host.RedrawDgm();
  return false;
}
