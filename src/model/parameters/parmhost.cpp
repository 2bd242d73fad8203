#include "model/parameters/parmhost.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "core/active.h"
#include "model/parameters/liblist.h"
#include "model/parameters/parmdatalist.h"
#include "model/signals/rowshost.h"
#include "model/signals/signalhost.h"
#include "options/fixtime.h"
#include "options/style.h"
#include "options/options.h"

IParmHost::~IParmHost() = default;

TParmData* IParmHost::ReferenceParmData(TLibList* libs, const char* name) {
  TLibList* list = libs ? libs : gActiveDiagram().libs;
  return list ? list->ReferenceParmData(name) : nullptr;
}

TParmData* IParmHost::CopyReferenceParmToProject(TParmData* libValue) {
  TParmDataList* own = gActiveDiagram().parmDatas;
  if (!libValue || !own) return nullptr;
  if (TLibList* libs = gActiveDiagram().libs; libs && libs->ReferencedCopies.getPos(libValue) != -1) {
    libs->CopyReferenceParmToProject(libValue);
    ReparseAllFormulas();
    own->NotifyObserver(1, libValue);
    return libValue;
  }
  auto* copy = new TParmData(*libValue);
  copy->SetOwnerLib(nullptr);
  copy->ReparseExprs();
  own->Add(copy);
  return copy;
}

TCorrelationGroup* IParmHost::FindCorGroup(const char* name) {
  const DList<TCorrelationGroup*>* groups = gActiveDiagram().corGroups;
  if (!groups || !name) return nullptr;
  for (const DListElement<TCorrelationGroup*>* e = groups->head.next; e != &groups->tail; e = e->next)
    if (e->item && e->item->Name == name) return e->item;
  return nullptr;
}

double IParmHost::GetMaxTime() { return kTimeLimit; }

void IParmHost::GetShownTimeRange(double& from, double& to) {
  if (GetRowsHost().GetShownTimeRange(from, to)) return;
  from = 0.0;
  to = GetMaxTime();
}

int IParmHost::TimeToPixels(double t) { return GetRowsHost().TimeToPixels(t); }

double IParmHost::PixelsToTime(int x) { return GetRowsHost().PixelsToTime(x); }

int IParmHost::SignalsToPixels(const TSigObjIterator& row) { return GetRowsHost().SignalsToPixels(row); }

TRect IParmHost::GetClientRect() { return GetRowsHost().GetClientRect(); }

// Without a window there is no font to measure in: an average width of 7
// pixels per character of the plain text.  Labels are measured on every
// move of an edge, and a diagram has few different ones, so the widths of
// rich texts are kept.
int IParmHost::MeasureLabel(const char* text, unsigned kind) {
  if (!text) return 0;
  if (kind != 2) return static_cast<int>(std::strlen(text)) * 7;
  static std::unordered_map<std::string, int> widths;
  auto it = widths.find(text);
  if (it != widths.end()) return it->second;
  if (widths.size() >= 4096) widths.clear();
  const int width = static_cast<int>(RTFToPlain(text).Len()) * 7;
  widths.emplace(text, width);
  return width;
}

bool IParmHost::IsHiddenAfterFiltering(int kind, const char* name) {
  return GetSignalHost().IsHiddenAfterFiltering(kind, name);
}

namespace {
IParmHost& DefaultParmHost() {
  static IParmHost host;
  return host;
}
IParmHost* gParmHost = nullptr;
}  // namespace

IParmHost& GetParmHost() { return gParmHost ? *gParmHost : DefaultParmHost(); }

std::function<TParm*()>& SelectedParmHook() {
  static std::function<TParm*()> hook;
  return hook;
}

TParm* IParmHost::GetValidSelectedParm() {
  const std::function<TParm*()>& hook = SelectedParmHook();
  return hook ? hook() : SelectedParm;
}

IParmHost* SetParmHost(IParmHost* host) {
  IParmHost* previous = gParmHost;
  gParmHost = host;
  return previous;
}

// Factory defaults apply while no options object exists (command-line tools,
// most tests).
bool OptSmartParameterSharing() { return GetOptions() ? GetOptions()->SmartParameterSharing : true; }
bool OptWarnOnDuplicateParameters() { return GetOptions() ? GetOptions()->WarnOnDuplicateParameters : true; }
bool OptRedParms() { return GetOptions() ? GetOptions()->RedParms : true; }
bool OptShowCriticalPaths() { return GetOptions() ? GetOptions()->ShowCriticalPaths : true; }
bool OptShowDelays() { return GetOptions() ? GetOptions()->ShowDelays : true; }
bool OptShowSetups() { return GetOptions() ? GetOptions()->ShowSetups : true; }
bool OptShowHolds() { return GetOptions() ? GetOptions()->ShowHolds : true; }
bool OptShowSamples() { return GetOptions() ? GetOptions()->ShowSamples : true; }
int OptDefDelayRule() { return GetOptions() ? GetOptions()->DefDelayRule : 1; }
int OptRTFSupport() { return GetOptions() ? GetOptions()->RTFSupport : 1; }
bool OptPlaceLower() { return GetOptions() ? GetOptions()->PlaceLower : true; }
bool OptHideSmallParameters() { return GetOptions() ? GetOptions()->HideSmallParameters : false; }
bool OptNoEventOverlap() { return GetOptions() ? GetOptions()->NoEventOverlap : false; }
bool OptDynamSizedSignals() {
  const TDiagramStyle* style = GetDiagramStyle();
  return style && style->DynamSizedSignals;
}
const char* OptSampleIfDefault() {
  return GetOptions() ? static_cast<const char*>(GetOptions()->TestBenchSampleIfDefault) : "Sample state matches";
}
const char* OptSampleThenDefault() {
  return GetOptions() ? static_cast<const char*>(GetOptions()->TestBenchSampleThenDefault) : "Do Nothing";
}
const char* OptSampleElseDefault() {
  return GetOptions() ? static_cast<const char*>(GetOptions()->TestBenchSampleElseDefault) : "Display Message";
}
