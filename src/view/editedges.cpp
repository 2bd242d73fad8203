#include "view/editedges.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/events/eventiterator.h"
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

// The leading number of the text; none reads as 0.
double LeadingNumber(const char* text) {
  while (*text == ' ' || *text == '\t' || *text == '\n') ++text;
  if (*text == '+') ++text;
  double v = 0.0;
  std::from_chars(text, text + std::char_traits<char>::length(text), v);
  return v;
}

// Runs the formula for one display time; false with the message on failure.
bool Evaluate(IEdgeScriptHost& host, const char* expression, double t, double& result, TMyString& error) {
  host.SetPerlArgumentBuffer(EdgeFormulaText(t, expression));
  if (!host.ExecutePerlScript(kEvalExpressionScript, error)) return false;
  TMyString back = host.GetPerlReturnBuffer();
  std::string text(static_cast<const char*>(back));
  if (text.size() > 10000) text.resize(10000);
  result = LeadingNumber(text.c_str());
  return true;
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
  // that evaluates everywhere moves anything.
  TMyString error;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
    if (IsSkipped(e->item)) continue;
    for (TEventIterator ev = FirstInWindow(e->item, start, end); ev.Valid(); ev.GoNext()) {
      const double t = ToDisplay(ev.GetMinTime());
      if (t > last) break;
      double ignored = 0.0;
      if (!Evaluate(*host, expression, t, ignored, error)) {
        ShowError(error);
        return 1;
      }
    }
  }

  bool skipped = false;
  bool failed = false;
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
      // An edge pushed along by an earlier move is evaluated at its new time,
      // which the first pass did not see.
      if (!Evaluate(*host, expression, t, value, error)) {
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
