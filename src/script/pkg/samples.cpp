// Samples, sample delays, triggered samples and delays with their lists and
// cursors (TSamplePtr, TSampleDelayPtr, TTriggeredSamplePtr, TSampleListPtr,
// TSampleIteratorPtr, TSampleDelayIteratorPtr, TTriggeredSampleIteratorPtr,
// TDelayPtr, TDelayListPtr, TDelayIteratorPtr).
#include "model/parameters/delay.h"
#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "script/bindtypes.h"
#include "script/pkg/listpkg.h"
#include "script/pkg/packages.h"

namespace {

using TSampleDelayIterator = DListIterator<TSampleDelay*>;
using TTriggeredSampleIterator = DListIterator<TTriggeredSample*>;

// Each call makes a cursor of its own, standing on the branch's first
// element; it is the script's.
TSampleDelayIterator* SampleDelays(DList<TSampleDelay*>& list) { return kvbind::NewCursor<TSampleDelayIterator>(list); }
// The branch list comes in by reference, so the cursor walks the sample's own list and not a copy.
// Two calls give two cursors that move independently.
TTriggeredSampleIterator* TriggeredSamples(DList<TTriggeredSample*>& list) {
  return kvbind::NewCursor<TTriggeredSampleIterator>(list);
}

}  // namespace

// The Then and Else iterator methods make a new cursor on every call, so a script has to keep the
// result in a variable; calling the method again inside a loop condition would start at the first
// element each time. SetSubroutineOutput is the one setter registered here, the rest reads.
void Register_TSamplePtr(kvbind::TRegistry& r) {
  using S = TSample;
  r.Package("TSamplePtr")
      .Def("IsClocked", "THIS", [](S* s) { return s->IsClocked(); })
      .Def("GetClockName", "THIS", [](S* s) { return s->GetClockName(); })
      .Def("GetClockEdge", "THIS", [](S* s) { return s->GetClockEdge(); })
      .Def("GetMinSampleTime", "THIS", [](S* s) { return s->GetMinSampleTime(); })
      .Def("GetMaxSampleTime", "THIS", [](S* s) { return s->GetMaxSampleTime(); })
      .Def("GetIfRoutine", "THIS", [](S* s) { return s->GetIfRoutine(); })
      .Def("GetThenRoutine", "THIS", [](S* s) { return s->GetThenRoutine(); })
      .Def("GetElseRoutine", "THIS", [](S* s) { return s->GetElseRoutine(); })
      .Def("GetIfType", "THIS", [](S* s) { return s->GetIfType(); })
      .Def("GetThenType", "THIS", [](S* s) { return s->GetThenType(); })
      .Def("GetThenSeverityLevel", "THIS", [](S* s) { return s->GetThenSeverityLevel(); })
      .Def("GetElseType", "THIS", [](S* s) { return s->GetElseType(); })
      .Def("GetElseSeverityLevel", "THIS", [](S* s) { return s->GetElseSeverityLevel(); })
      .Def("GetIfText", "THIS", [](S* s) { return s->GetIfText(); })
      .Def("GetThenText", "THIS", [](S* s) { return s->GetThenText(); })
      .Def("GetElseText", "THIS", [](S* s) { return s->GetElseText(); })
      .Def("IsSubroutineOutput", "THIS", [](S* s) { return s->IsSubroutineOutput(); })
      .Def("IsFileOutputEnabled", "THIS", [](S* s) { return s->IsFileOutputEnabled(); })
      .Def("IsFullExpect", "THIS", [](S* s) { return s->IsFullExpect(); })
      .Def("GetOutputFileHandle", "THIS", [](S* s) { return s->GetOutputFileHandle(); })
      .Def("SetSubroutineOutput", "THIS, subOut", [](S* s, bool on) { s->SetSubroutineOutput(on); })
      .Def("GetThenSampleDelayIter", "THIS", [](S* s) { return SampleDelays(s->GetThenSampleDelays()); })
      .Def("GetElseSampleDelayIter", "THIS", [](S* s) { return SampleDelays(s->GetElseSampleDelays()); })
      .Def("GetThenTriggeredSampleIter", "THIS", [](S* s) { return TriggeredSamples(s->GetThenTriggeredSamples()); })
      .Def("GetElseTriggeredSampleIter", "THIS", [](S* s) { return TriggeredSamples(s->GetElseTriggeredSamples()); });
}

// A script reaches these objects by walking a cursor from a sample's Then or Else branch; GetOwner
// leads from the element to the object that owns it.
void Register_TSampleDelayPtr(kvbind::TRegistry& r) {
  r.Package("TSampleDelayPtr").Def("GetOwner", "THIS", [](TSampleDelay* d) { return d->GetOwner(); });
}

// Kept as a package apart from the sample delays because the two branch lists hold different
// element types, though the one method is the same.
void Register_TTriggeredSamplePtr(kvbind::TRegistry& r) {
  r.Package("TTriggeredSamplePtr").Def("GetOwner", "THIS", [](TTriggeredSample* t) { return t->GetOwner(); });
}

// The list methods come from the shared stack helper, which is given the list class and the
// element class separately. The last text is the usage line for the method that takes an element,
// in the form the Def calls use.
void Register_TSampleListPtr(kvbind::TRegistry& r) {
  kvpkg::RegisterStack<DSList<TSample*>, TSample>(r, "TSampleListPtr", "THIS, sample");
}

// PreInc moves first and returns the new element, PostInc returns the present one and then moves.
// With samples A and B and the cursor on A, PostInc gives A and PreInc gives B, so a loop made of
// PreInc alone misses the first sample unless Current is read before it.
void Register_TSampleIteratorPtr(kvbind::TRegistry& r) {
  // No end test of its own: a script stops at the first undef.
  r.Package("TSampleIteratorPtr")
      .Def("Current", "THIS", &kvpkg::Current<TSample>)
      .Def("PreInc", "THIS", &kvpkg::PreInc<TSample>)
      .Def("PostInc", "THIS", &kvpkg::PostInc<TSample>);
}

// Registers the steps for the cursors that GetThenSampleDelayIter and GetElseSampleDelayIter
// return. The element type must stay the one used in SampleDelays, or those cursors would have no
// matching methods.
void Register_TSampleDelayIteratorPtr(kvbind::TRegistry& r) {
  kvpkg::RegisterCursor<TSampleDelay>(r, "TSampleDelayIteratorPtr");
}

// The counterpart for the cursors made by TriggeredSamples, tied to its element type in the same
// way.
void Register_TTriggeredSampleIteratorPtr(kvbind::TRegistry& r) {
  kvpkg::RegisterCursor<TTriggeredSample>(r, "TTriggeredSampleIteratorPtr");
}

// GetPropList gives the address of the delay's own Props, so edits through it act on the delay and
// the pointer is good just as long as the delay is. Both edge counts are cast to int, so a script
// sees whole numbers.
void Register_TDelayPtr(kvbind::TRegistry& r) {
  using D = TDelay;
  r.Package("TDelayPtr")
      .Def("GetPropList", "THIS", [](D* d) { return &d->Props; })
      .Def("IsClocked", "THIS", [](D* d) { return d->IsClocked(); })
      .Def("GetClockName", "THIS", [](D* d) { return d->GetClockName(); })
      .Def("GetClockEdge", "THIS", [](D* d) { return d->GetClockEdge(); })
      .Def("GetMinEdgeCount", "THIS", [](D* d) { return static_cast<int>(d->GetMinEdgeCount()); })
      .Def("GetMaxEdgeCount", "THIS", [](D* d) { return static_cast<int>(d->GetMaxEdgeCount()); });
}

// Uses the same stack helper as the sample list, but with the model's own list class TDelayList as
// the type a script's THIS must have.
void Register_TDelayListPtr(kvbind::TRegistry& r) {
  kvpkg::RegisterStack<TDelayList, TDelay>(r, "TDelayListPtr", "THIS, delay");
}

void Register_TDelayIteratorPtr(kvbind::TRegistry& r) { kvpkg::RegisterCursor<TDelay>(r, "TDelayIteratorPtr"); }
