/*
 * Builds the delays that lead from a clock's source edge to its buffered edge. Each clock gets one
 * set of rising and falling buffer values, made on first request and kept in a registry keyed by
 * the clock's address. Every request first brings the names and formulas of that set into line
 * with the clock, then hangs a new delay on the rising or falling value.
 */
#include "model/parameters/clockdelay.h"

#include <map>
#include <memory>

#include "core/active.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"

namespace {

// The buffer values of each clock, until the clock keeps them itself.
std::map<const TClock*, std::unique_ptr<TClockBufferValues>>& Registry() {
  static std::map<const TClock*, std::unique_ptr<TClockBufferValues>> registry;
  return registry;
}

TMyString BufferName(const char* clockName, const char* suffix) {
  return TMyString("$$") + (clockName ? clockName : "") + suffix;
}

// Each value joins two groups, its own and the shared one, so the shared group ends up holding
// both the rising and the falling value.
void SetUpValue(TParmData& value, TCorrelationGroup& own, TCorrelationGroup& both, const char* minName,
                const char* maxName) {
  value.SetMinExprStr("0");
  value.SetMaxExprStr("0");
  own.AddParmData(&value);
  both.AddParmData(&value);
  value.GetMinExprPtr()->SetName(minName);
  value.GetMaxExprPtr()->SetName(maxName);
}

// The value's formula says what the clock's buffer formula says.
void Follow(TParmData& value, const TExpr* clockMin, const TExpr* clockMax) {
  // Identical text is not set again, and a null clock formula leaves the value's present text,
  // initially "0", in place.
  if (clockMin && !(clockMin->GetExpr() == value.GetMinExprStr())) value.SetMinExprStr(clockMin->GetExpr());
  if (clockMax && !(clockMax->GetExpr() == value.GetMaxExprStr())) value.SetMaxExprStr(clockMax->GetExpr());
}

}  // namespace

// ---------------------------------------------------------------------------

TClockDelay::TClockDelay() : TDelay(kParmDelay) { Init(); }

// The delay was registered with the buffer value; the value must not keep
// an instance that is gone.
TClockDelay::~TClockDelay() {
  if (ParmData) ParmData->DetachInstance(this);
}

void TClockDelay::Release() {
  // A count of 1 drops to 0 and deletes the object, so nothing may touch it after this call.
  if (--fRefCount <= 0) delete this;
}

// ---------------------------------------------------------------------------

void NameClockBufferDelays(TClockBufferValues& v, const char* clockName) {
  v.Rising.SetName(BufferName(clockName, "_BufferRising"));
  v.Falling.SetName(BufferName(clockName, "_BufferFalling"));
  v.Rising.NameRTF = PlainToRTF(v.Rising.name);
  v.Falling.NameRTF = PlainToRTF(v.Falling.name);
  v.RisingGroup.Name = BufferName(clockName, "_BufferRising");
  v.FallingGroup.Name = BufferName(clockName, "_BufferFalling");
  v.RisingFallingGroup.Name = BufferName(clockName, "_BufferRisingFalling");
}

void CreateClockBufferDelays(TClockBufferValues& v, const char* clockName) {
  NameClockBufferDelays(v, clockName);
  SetUpValue(v.Rising, v.RisingGroup, v.RisingFallingGroup, "MinLH", "MaxLH");
  SetUpValue(v.Falling, v.FallingGroup, v.RisingFallingGroup, "MinHL", "MaxHL");
}

TClockBufferValues& GetClockBufferValues(TClock& clock) {
  auto& registry = Registry();
  auto it = registry.find(&clock);
  if (it == registry.end()) {
    auto values = std::make_unique<TClockBufferValues>();
    CreateClockBufferDelays(*values, clock.name);
    it = registry.emplace(&clock, std::move(values)).first;
  }
  TClockBufferValues& v = *it->second;
  // Testing the rising name is enough because all the names are set together: after a rename from
  // CLK to CK, "$$CLK_BufferRising" no longer matches and the whole set is renamed.
  if (!(v.Rising.name == BufferName(clock.name, "_BufferRising"))) NameClockBufferDelays(v, clock.name);
  const TClockBuffer& buffer = clock.GetBuffer();
  Follow(v.Rising, buffer.Rising.MinExpr.get(), buffer.Rising.MaxExpr.get());
  Follow(v.Falling, buffer.Falling.MinExpr.get(), buffer.Falling.MaxExpr.get());
  return v;
}

// Entries are found by address, so one left behind would be handed to a later clock created at the
// same address.
void DestroyClockBufferDelays(TClock& clock) { Registry().erase(&clock); }

namespace {

TSmartDelayPtr MakeBufferDelay(TClock& clock, TParmData& value, const TSmartEvent& edge) {
  auto* delay = new TClockDelay;
  TSmartDelayPtr handle(delay);
  delay->SetParmData(&value);
  delay->EndEvent = edge;
  if (TClock* reference = clock.GetReferenceClock()) {
    // With a reference clock, a divisor of 0.5 yields an empty handle, while 1.0 or more starts
    // the delay at the reference clock's event.
    if (clock.GetDivisor() < 1.0) return TSmartDelayPtr();
    TSigObjList* rows = gActiveDiagram().scrSignals;
    if (rows) {
      TSigObjIterator row(rows);
      row.findF(reference);
      delay->StartEvent.SignalI = row;
    }
    TEventIterator at(edge.EventI);
    delay->StartEvent.EventI = clock.GetStartEventFor(at);
    return handle;
  }
  if (!edge.EventI.IsBuffered()) return TSmartDelayPtr();
  delay->StartEvent.SignalI = edge.SignalI;
  // Buffered edge number 3 starts at the event three steps past the first unbuffered one.
  TEventIterator ideal = clock.GetFirstUnbufferedEventI();
  ideal.AdvanceBy(edge.EventI.GetEventNumber());
  delay->StartEvent.EventI = ideal;
  return handle;
}

}  // namespace

TSmartDelayPtr GetRisingDelay(TClock& clock, const TSmartEvent& edge) {
  return MakeBufferDelay(clock, GetClockBufferValues(clock).Rising, edge);
}

TSmartDelayPtr GetFallingDelay(TClock& clock, const TSmartEvent& edge) {
  return MakeBufferDelay(clock, GetClockBufferValues(clock).Falling, edge);
}
