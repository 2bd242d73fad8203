#include "view/editedges.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/active.h"
#include "model/events/eventiterator.h"
#include "model/signals/attachable.h"
#include "model/signals/clock.h"
#include "model/parameters/smartevent.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "platform/msgbox.h"
#include "view/drawwnd.h"

namespace {
IEdgeScriptHost* gEdgeHost = nullptr;

double ToDisplay(double t) { return ScaleValue(t, CurrentBaseTimeUnit(), CurrentDisplayTimeUnit()); }
double ToBase(double t) { return ScaleValue(t, CurrentDisplayTimeUnit(), CurrentBaseTimeUnit()); }

bool IsSkipped(TSignalObj* row) { return row->IsClock() || row->IsBus() || row->IsWatchedNow(); }

// The leading number of the text; false when it does not start with a
// finite one.
bool LeadingNumber(const char* text, double& v) {
  while (*text == ' ' || *text == '\t' || *text == '\n') ++text;
  if (*text == '+') ++text;
  v = 0.0;
  return std::from_chars(text, text + std::char_traits<char>::length(text), v).ec == std::errc() && std::isfinite(v);
}

// Runs the formula for one display time; false with the message on failure.
bool Evaluate(IEdgeScriptHost& host, const char* expression, double t, double& result, TMyString& error) {
  host.SetPerlArgumentBuffer(EdgeFormulaText(t, expression));
  if (!host.ExecutePerlScript(kEvalExpressionScript, error)) return false;
  TMyString back = host.GetPerlReturnBuffer();
  std::string text(static_cast<const char*>(back));
  if (text.size() > 10000) text.resize(10000);
  if (LeadingNumber(text.c_str(), result)) return true;
  // Taken as 0, such a value would pile every edge of the range up at time
  // 0: a formula that gives no time fails like one that dies.
  if (text.size() > 60) text = text.substr(0, 60) + "...";
  char number[64];
  *std::to_chars(number, number + sizeof number - 1, t, std::chars_format::general, 10).ptr = '\0';
  error = ("For $time = " + std::string(number) + " it gives \"" + text + "\", which is not a time.").c_str();
  return false;
}

// The first event of the row inside [start, end] (display units), or an
// invalid cursor.
TEventIterator FirstInWindow(TSignalObj* row, double start, double end) {
  TEventIterator e = row->GetFirstEventI();
  while (e.Valid()) {
    const double t = ToDisplay(e.GetMinTime());
    if (t >= start && t <= end) return e;
    e.GoNext();
  }
  return e;
}

void ShowError(const TMyString& error) {
  std::string text = "The formula could not be evaluated:\n";
  text += static_cast<const char*>(error);
  kv::MessageBox(text.c_str(), "Edit Waveform Edges", kv::MB_OK | kv::MB_ICONEXCLAMATION);
}
}  // namespace

IEdgeScriptHost* GetEdgeScriptHost() { return gEdgeHost; }

IEdgeScriptHost* SetEdgeScriptHost(IEdgeScriptHost* host) {
  IEdgeScriptHost* previous = gEdgeHost;
  gEdgeHost = host;
  return previous;
}

TMyString EdgeFormulaText(double displayTime, const char* expression) {
  char number[64];
  auto r = std::to_chars(number, number + sizeof number, displayTime, std::chars_format::general, 10);
  *r.ptr = '\0';
  std::string text = "my $time = ";
  text += number;
  text += "; ";
  text += expression ? expression : "";
  return TMyString(text.c_str());
}

int EditWaveformEdges(const TMyString& expression, TSigObjList* rows, double start, double end) {
  if (!rows) return 0;
  IEdgeScriptHost* host = gEdgeHost;
  if (!host) {
    ShowError("No Perl interpreter is available.");
    return 1;
  }
  const double last = end + 1e-9;
  // A formula that fails must not leave half the edges moved: every edge in
  // the window is evaluated at its present time first, and only a formula
  // that evaluates everywhere moves anything.  The values are kept, in the
  // order the edges are met, so that each edge's formula runs once.
  TMyString error;
  std::vector<std::pair<double, double>> values;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
    if (IsSkipped(e->item)) continue;
    for (TEventIterator ev = FirstInWindow(e->item, start, end); ev.Valid(); ev.GoNext()) {
      const double t = ToDisplay(ev.GetMinTime());
      if (t > last) break;
      double value = 0.0;
      if (!Evaluate(*host, expression, t, value, error)) {
        ShowError(error);
        return -1;
      }
      values.emplace_back(t, value);
    }
  }

  bool skipped = false;
  bool failed = false;
  size_t next = 0;
  for (TSigObjIterator row(rows); row.NotAtTail() && !failed; row.PostInc()) {
    TSignalObj* r = row.Current();
    if (IsSkipped(r)) {
      skipped = true;
      continue;
    }
    TEventIterator first = FirstInWindow(r, start, end);
    if (!first.Valid()) continue;
    TSmartEvent edge(row, first);
    double t = ToDisplay(edge.EventI.GetMinTime());
    while (edge.EventI.Valid() && t <= last) {
      double value = 0.0;
      const size_t n = next++;
      // An edge pushed along by an earlier move is evaluated at its new time,
      // which the first pass did not see.
      if (n < values.size() && values[n].first == t) {
        value = values[n].second;
      } else if (!Evaluate(*host, expression, t, value, error)) {
        ShowError(error);
        failed = true;
        break;
      }
      edge.ShoveToMin(ToBase(value));
      edge.EventI.GoNext();
      if (edge.EventI.Valid()) t = ToDisplay(edge.EventI.GetMinTime());
    }
  }
  UnkinkAndRepaint();
  if (TDrawWndCore* wnd = GetDrawWnd()) wnd->InvalidateRect(wnd->Client, true);
  GetSignalHost().InvalidateLabelPane(true);
  if (skipped && !failed) kv::MessageBox(kEdgesSkippedText, "Warning", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  return 1;
}

namespace {
// The unit whose name the text is, blanks aside; the display unit when none.
TUnit UnitOfName(const char* name) {
  std::string wanted(name ? name : "");
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  for (int u = 0; u < kUnitCount; ++u) {
    std::string unit(unitstr[u]);
    while (!unit.empty() && unit.back() == ' ') unit.pop_back();
    if (unit == wanted) return static_cast<TUnit>(u);
  }
  return CurrentDisplayTimeUnit();
}
}  // namespace

void DeleteEdgesInTimeRange(TSigObjIterator start, double from, double to, const char* unitName) {
  const TUnit unit = UnitOfName(unitName);
  const TUnit base = CurrentBaseTimeUnit();
  for (TSigObjIterator row(start); row.NotAtTail(); row.PostInc()) {
    TSignalObj* r = row.Current();
    // A clock's edges follow from its formula and never end; a bus's edges
    // are its members', which the list holds as rows of their own.
    if (r->IsClock() || r->IsBus()) continue;
    TEventIterator e = r->GetNearestEvent(ScaleValue(from, unit, base));
    while (e.Valid()) {
      TEventIterator next(e);
      next.GoNext();
      const double t = ScaleValue(e.GetMinTime(), base, unit);
      if (from <= t && t < to) {
        TSmartEvent edge(row, e);
        TEventIterator at(e);
        at.Remove(edge);
      }
      e = next;
    }
  }
  if (TDrawWndCore* wnd = GetDrawWnd()) {
    wnd->CalcRepaintingNeeded(false);
    wnd->InvalidateRect(wnd->Client, true);
  }
  GetSignalHost().InvalidateLabelPane(true);
}

