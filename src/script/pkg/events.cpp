// Event cursors and smart events (TEventIteratorPtr, TSmartEventPtr).
//
// A cursor that belongs to no row has no block, and a cursor on an end
// marker stands on no event: reads there give the markers' defaults and
// writes change nothing, so a script can never reach past the row's events.
#include <string>

#include "model/events/eventiterator.h"
#include "model/parameters/delay.h"
#include "model/parameters/smartevent.h"
#include "model/signals/siglist.h"
#include "script/bindtypes.h"
#include "script/pkg/packages.h"

namespace {

bool HasBlock(const TEventIterator* it) { return it->GetEventBlock() != nullptr; }
bool OnEvent(const TEventIterator* it) { return HasBlock(it) && it->Valid(); }

}  // namespace

void Register_TEventIteratorPtr(kvbind::TRegistry& r) {
  using It = TEventIterator;
  r.Package("TEventIteratorPtr")
      .Def("StartAtHead", "THIS",
           [](It* it) {
             if (it->IsAttachedTo()) it->StartAtHead();
           })
      .Def("Inc", "THIS",
           [](It* it) {
             if (HasBlock(it) && it->NotAtTail()) it->GoNext();
           })
      .Def("Dec", "THIS",
           [](It* it) {
             if (HasBlock(it) && it->NotAtHead()) it->GoPrev();
           })
      .Def("NotAtTail", "THIS", [](It* it) { return it->NotAtTail(); })
      .Def("NotAtHead", "THIS", [](It* it) { return it->NotAtHead(); })
      .Def("GetEndDelays", "THIS", [](It* it) { return OnEvent(it) ? it->GetEndDelays() : nullptr; })
      .Def("GetDelayRule", "THIS", [](It* it) { return OnEvent(it) ? static_cast<int>(it->GetDelayRule()) : 0; })
      .Def("GetEventBlock", "THIS", [](It* it) { return it->GetEventBlock(); })
      .Def("GetEventNumber", "THIS", [](It* it) { return OnEvent(it) ? it->GetEventNumber() : 0LL; })
      .Def("GetFutureState", "THIS", [](It* it) { return HasBlock(it) ? it->GetFutureState() : '!'; })
      .Def("GetFutureExState", "THIS, radix",
           [](It* it, const char*) -> std::string {
             if (!HasBlock(it)) return "!";
             const char* s = it->GetFutureExState();
             return s ? s : "";
           })
      .Def("GetFutureIsDriven", "THIS", [](It* it) { return HasBlock(it) ? it->GetFutureIsDriven() : 1; })
      .Def("GetStateAtTime", "THIS, time",
           [](It* it, double t) {
             kvbind::TValues v;
             if (!HasBlock(it)) return v;
             char first = 0, second = 0;
             char* start = &first;
             char* end = &second;
             it->GetStateAtTime(t, &start, &end);
             if (start) v.Text(std::string(1, first));
             if (start && end) v.Text(std::string(1, second));
             return v;
           })
      .Def("GetExStateAtTime", "THIS, time",
           [](It* it, double t) {
             kvbind::TValues v;
             if (!HasBlock(it)) return v;
             const char* start = nullptr;
             const char* end = nullptr;
             it->GetExStateAtTime(t, &start, &end);
             if (start) v.Text(start);
             if (start && end) v.Text(end);
             return v;
           })
      .Def("SetMinTimeIO", "THIS, minTime",
           [](It* it, double t) {
             if (OnEvent(it)) it->SetMinTimeIO(t);
           })
      .Def("SetMaxTimeIO", "THIS, maxTime",
           [](It* it, double t) {
             if (OnEvent(it)) it->SetMaxTimeIO(t);
           })
      .Def("SetMinTime", "THIS, minTime",
           [](It* it, double t) {
             if (OnEvent(it)) it->SetMinTime(t);
           })
      .Def("SetMaxTime", "THIS, maxTime",
           [](It* it, double t) {
             if (OnEvent(it)) it->SetMaxTime(t);
           })
      .Def("SetState", "THIS, state",
           [](It* it, char state) {
             if (OnEvent(it)) it->SetState(state);
           })
      .Def("GetMinTime", "THIS", [](It* it) { return it->GetMinTime(); })
      .Def("GetMaxTime", "THIS", [](It* it) { return it->GetMaxTime(); })
      .Def("GetState", "THIS", [](It* it) { return it->GetState(); })
      .Def("GetExStateRaw", "THIS",
           [](It* it) -> std::string {
             const char* s = it->GetExStateRaw();
             return s ? s : "";
           })
      .Def("SetExStateRaw", "THIS, exState",
           [](It* it, const char* exState) {
             if (OnEvent(it)) it->SetExStateRaw(exState);
           })
      .Def("IsDriven", "THIS", [](It* it) { return OnEvent(it) ? it->IsDriven() : 1; })
      .Def("SetDriven", "THIS, isDriven",
           [](It* it, int driven) {
             if (OnEvent(it)) it->SetDriven(driven);
           })
      .Def("GetMinUncertainty", "THIS", [](It* it) { return OnEvent(it) ? it->GetMinUncertainty() : 0.0; })
      .Def("SetMinUncertainty", "THIS, uncertaintyTime",
           [](It* it, double u) {
             if (OnEvent(it)) it->SetMinUncertainty(u);
           })
      .Def("GetAttachedPropertyName", "THIS",
           [](It* it) -> const char* { return OnEvent(it) ? it->GetAttachedPropertyName() : nullptr; })
      .Def("SetEdgeLockedDirect", "THIS, locked",
           [](It* it, bool locked) {
             if (OnEvent(it)) it->SetEdgeLockedDirect(locked);
           })
      .Def("HasMoreUsefulEvents", "THIS", [](It* it) { return HasBlock(it) && it->HasMoreUsefulEvents(); });
}

void Register_TSmartEventPtr(kvbind::TRegistry& r) {
  r.Package("TSmartEventPtr")
      .Def("GetSignalI", "THIS", [](TSmartEvent* e) { return &e->SignalI; })
      .Def("GetEventI", "THIS", [](TSmartEvent* e) { return &e->EventI; });
}
