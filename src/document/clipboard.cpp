/*
 * Builds native text for the selected rows in memory and hands it to the clipboard in one call.
 * SavePosition carries the selection between passes: -1 leaves a row out, 0 marks it, and a later
 * pass turns the marks into output positions. The chosen rows then decide which parameters, values
 * and attachables go along. The lists gathered here point at the diagram's own objects, and
 * SaveToStream reads them through iterators.
 */
#include "document/clipboard.h"

#include <sstream>
#include <string>

#include "core/active.h"
#include "document/imageview.h"
#include "document/listblocks.h"
#include "document/writer.h"
#include "model/expr/macrolist.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "model/signals/bus.h"
#include "model/signals/radix.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/clipboard.h"
#include "reader/fileparsehost.h"

bool SaveSelectedSignalsToClipboard() {
  TActiveDiagram& a = gActiveDiagram();
  TSigObjList noRows(false);
  TSigObjList& diagramRows = a.scrSignals ? *a.scrSignals : noRows;

  CalculateAllEventNumbers();
  for (DListElement<TSignalObj*>* e = diagramRows.head.next; e != &diagramRows.tail; e = e->next)
    e->item->SavePosition = -1;
  for (DListElement<TSignalObj*>* e = diagramRows.head.next; e != &diagramRows.tail; e = e->next) {
    TSignalObj* row = e->item;
    if (!row->IsSelected()) continue;
    // A bus brings its members along even when they are not selected themselves. GetSigPos ends
    // the loop by returning null past the last member.
    if (TBus* bus = row->ToBus())
      for (int i = 0; TSignal* member = bus->GetSigPos(i); ++i) member->SavePosition = 0;
    row->SavePosition = 0;
  }
  // Members of a selected bus are copied at their own row positions.
  TSigObjList rows(false);
  // If only the second and fifth of five rows are marked, they get 0 and 1, and the others keep
  // -1.
  int next = 0;
  for (DListElement<TSignalObj*>* e = diagramRows.head.next; e != &diagramRows.tail; e = e->next)
    if (e->item->SavePosition >= 0) {
      e->item->SavePosition = next++;
      rows.addAtTail(e->item);
    }

  TParmDataList values(false);
  TParmList parms(false);
  for (DListElement<TSignalObj*>* e = rows.head.next; e != &rows.tail; e = e->next)
    e->item->AddNeededObjects(&parms, &values, &rows);

  TAttachableList attachables;
  if (a.attachables)
    for (DListElement<TAttachable*>* e = a.attachables->head.next; e != &a.attachables->tail; e = e->next) {
      TAttachable* item = e->item;
      // An item tied to a time has no row to travel with, so it stays behind.
      if (item->Attachment == AttachedToTime) continue;
      for (DListElement<TSignalObj*>* r = rows.head.next; r != &rows.tail; r = r->next)
        if (item->IsAttachedTo(r->item)) {
          attachables.addAtTail(item);
          // One copied row is enough; going on would add an item attached to two of them twice.
          break;
        }
    }

  // Macros are left out of the copy, but the writer still takes an iterator, so it gets one over
  // an empty list.
  TMacroList noMacros;
  DList<TImageView*> noViews;
  DList<TCorrelationGroup*> noGroups;
  DListIterator<TProp*> macros(&noMacros);
  TSigObjIterator rowIt(rows);
  TParmDataIterator valueIt(values);
  TParmIterator parmIt(&parms);
  TAttachableIterator attachableIt(attachables);
  DList<TImageView*>* viewList = GetImageViews();
  DListIterator<TImageView*> views(viewList ? viewList : &noViews);
  DListIterator<TCorrelationGroup*> groups(a.corGroups ? a.corGroups : &noGroups);
  DListIterator<TUserDefinedRadix*> radixes(GetUserDefinedRadixes());
  TFilterList* parmFilters = GetParmFilters();
  TFilterList* sigFilters = GetSigFilters();
  DListIterator<TFilter*> parmFilterIt(parmFilters);
  DListIterator<TFilter*> sigFilterIt(sigFilters);
  std::ostringstream os;
  // The filters go with their own include flags: written as INCLUDE an
  // exclusion list would turn into its opposite when the text is pasted.
  SaveToStream(os, kFileTiming, macros, rowIt, valueIt, parmIt, attachableIt, views, groups, radixes, parmFilterIt,
               parmFilters->Include, sigFilterIt, sigFilters->Include, true);
  // The lists borrow their items from the diagram.
  attachables.flush(0);
  if (!kv::Clipboard().SetText(os.str())) return false;
  GetFileParseHost().ShowStatusText(kSignalsCopiedText);
  return true;
}
