#include "model/signals/signalhost.h"

#include "model/events/eventiterator.h"
#include "model/signals/bus.h"

ISignalHost::~ISignalHost() = default;

bool ISignalHost::NameUsedByOtherRow(const TSignalObj*, const char*) { return false; }
void ISignalHost::RemoveRowHash(TSignalObj*) {}
void ISignalHost::AddRowHash(TSignalObj*) {}
bool ISignalHost::IsInActiveList(const TSignalObj*) { return false; }
void ISignalHost::ForEachRow(const std::function<void(TSignalObj*)>&) {}
bool ISignalHost::AddReadRow(TSignal*, TFileParse&) { return false; }

void ISignalHost::RemoveEventForUndo(TSignal&, TEventIterator& it) { it.ExtractF(); }
void ISignalHost::AddSignalToBus(TBus* bus, TSignal* member) {
  if (bus && member) bus->AppendMember(member);
}
void ISignalHost::InvalidateBusRow(TBus*, TSignalObj*, int, int) {}

bool ISignalHost::IsHiddenAfterFiltering(int, const char*) { return false; }
void ISignalHost::InvalidateLabelPane(bool) {}
int ISignalHost::RowTopPixel(const TSignalObj*) { return 0; }
int ISignalHost::DrawClientWidth() { return 0; }
int ISignalHost::TimeToPixels(double) { return 0; }
void ISignalHost::InvalidateDrawRect(const TRect&, bool) {}
int ISignalHost::CalcRowSize(TSignalObj&) { return 1; }
bool ISignalHost::DifferencesLeftInView() { return false; }

bool ISignalHost::IsFilteredOut(const char*) { return false; }
bool ISignalHost::NodeIsInputPort(const void*) { return false; }
bool ISignalHost::NodeIsOutputPort(const void*) { return false; }

namespace {
ISignalHost* gHost = nullptr;

ISignalHost& DefaultHost() {
  static ISignalHost host;
  return host;
}
}  // namespace

ISignalHost& GetSignalHost() { return gHost ? *gHost : DefaultHost(); }

ISignalHost* SetSignalHost(ISignalHost* host) {
  ISignalHost* previous = gHost;
  gHost = host;
  return previous;
}
