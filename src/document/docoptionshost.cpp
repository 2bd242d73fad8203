/*
 * Carries changes of the options into the active diagram and gives the options the diagram's
 * import times, libraries, row count and selection. Values are read from and written to the active
 * document, so they change with it; without a diagram the default host answers and stores instead.
 * Changes to units and scale walk the parameter values and rows, and do nothing when those lists
 * are absent.
 */
#include "document/docoptionshost.h"

#include "core/active.h"
#include "document/diagrammanager.h"
#include "model/parameters/parmdata.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"

namespace {

// A null list is skipped, so callers need not check for an active diagram. Items are passed on
// unchecked, and the callbacks here dereference them, so the list must hold no null item.
template <class T, class F>
void ForEach(DList<T>* list, F f) {
  if (!list) return;
  for (DListElement<T>* e = list->head.next; e != &list->tail; e = e->next) f(e->item);
}

TDocumentOptionsHost gDocumentHost;

}  // namespace

// One step of unit is three decades. With old display and base units 2 and 0 and new ones 2 and 1,
// decades is 3 * ((2 - 0) - (2 - 1)) = 3, a factor of 1000. It is 0 when both units move by the
// same amount, or without options. The options must already hold the new units and still remember
// the old ones.
void TDocumentOptionsHost::BaseTimeUnitChanged() {
  // How much the number a time is shown as grows: the units the options
  // held before the change against those they hold now.
  int decades = 0;
  if (const TOptions* o = GetOptions())
    decades = 3 * ((o->GetOldDisplayTimeUnit() - o->GetOldBaseTimeUnit()) -
                   (o->GetDisplayTimeUnit() - o->GetBaseTimeUnit()));
  ForEach<TParmData*>(gActiveDiagram().parmDatas, [decades](TParmData* d) { d->BaseTimeUnitChanged(decades); });
  ForEach<TSignalObj*>(gActiveDiagram().scrSignals, [decades](TSignalObj* row) {
    // Rows that are not clocks give null here and are left alone.
    if (TClock* c = row->ToClock()) c->BaseTimeUnitChanged(decades);
  });
}

void TDocumentOptionsHost::ScaleSignals(TUnit u) {
  ForEach<TSignalObj*>(gActiveDiagram().scrSignals, [u](TSignalObj* row) { row->Scale(u); });
}

void TDocumentOptionsHost::ScaleParmData(TUnit u) {
  ForEach<TParmData*>(gActiveDiagram().parmDatas, [u](TParmData* d) { d->Scale(u); });
}

void TDocumentOptionsHost::TimingDocSaveAction(const char* label) {
  // The leading :: picks the free function; without it the name would mean this method, which
  // would call itself without end.
  if (GetTimingDiagramManager()) ::TimingDocSaveAction(label);
}

double TDocumentOptionsHost::GetImportStartTime() {
  TTimingDiagramDocument* doc = GetTimingDocument();
  return doc ? doc->ImportStartTime : IOptionsHost::GetImportStartTime();
}

double TDocumentOptionsHost::GetImportEndTime() {
  TTimingDiagramDocument* doc = GetTimingDocument();
  return doc ? doc->ImportEndTime : IOptionsHost::GetImportEndTime();
}

void TDocumentOptionsHost::SetImportStartTime(double t) {
  if (TTimingDiagramDocument* doc = GetTimingDocument()) doc->ImportStartTime = t;
  else IOptionsHost::SetImportStartTime(t);
}

void TDocumentOptionsHost::SetImportEndTime(double t) {
  if (TTimingDiagramDocument* doc = GetTimingDocument()) doc->ImportEndTime = t;
  else IOptionsHost::SetImportEndTime(t);
}

TLibListBase* TDocumentOptionsHost::GetActiveLibList() {
  TLibList* libs = gActiveDiagram().libs;
  return libs ? libs : IOptionsHost::GetActiveLibList();
}

std::vector<int> TDocumentOptionsHost::GetSelectedSignalPositions() {
  TTimingDiagramDocument* doc = GetTimingDocument();
  return doc ? doc->SelectedSignalPositions : IOptionsHost::GetSelectedSignalPositions();
}

int TDocumentOptionsHost::GetScrSignalCount() {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  return rows ? rows->getItemsInContainer() : IOptionsHost::GetScrSignalCount();
}

void TDocumentOptionsHost::SelectSignals(const std::vector<int>& positions) {
  // The new positions replace the earlier selection as a whole, and GetSelectedSignalPositions
  // hands them out again as a copy.
  if (TTimingDiagramDocument* doc = GetTimingDocument()) doc->SelectedSignalPositions = positions;
  else IOptionsHost::SelectSignals(positions);
}

void InstallDocumentOptionsHost() {
  if (&GetOptionsHost() == &gDocumentHost) return;
  if (IOptionsHost* previous = SetOptionsHost(&gDocumentHost)) SetOptionsHost(previous);
}

void RemoveDocumentOptionsHost() {
  if (&GetOptionsHost() == &gDocumentHost) SetOptionsHost(nullptr);
}
