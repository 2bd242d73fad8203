#include "io/hdl/vhdstim.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <limits>
#include <ostream>
#include <sstream>
#include <vector>

#include "core/active.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/outputtime.h"
#include "io/hdl/rowwave.h"
#include "io/hdl/vernames.h"
#include "io/hdl/vhdlnames.h"
#include "model/signals/clock.h"
#include "model/signals/radix.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "platform/msgbox.h"

namespace {

// Whole base units as an integer; a time between two units keeps its
// fraction, since two edges within one unit would otherwise get the same
// time, which VHDL rejects.
std::string VhdTimeText(double t) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, t, std::chars_format::fixed);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

// A clock whose edges the file stops listing before the output end time,
// and the time from which its edges are left out.
struct TVhdCutClock {
  std::string name;
  double from;
};

// The row's elements: a signal's with every event, a clock's up to its
// first edge at or past the end (a clock without a usable period, whose
// edges would never get there, has its first element only), at most
// kMostVhdClockEdges of its edges.  Sets cutFrom where a clock's
// edges stop short of the end.
void WriteVhdRow(TVhdWaveform& wave, TSignal& row, double end, bool& cut, double& cutFrom) {
  const TClock* clock = row.ToClock();
  const bool periodic = clock && clock->GetPeriodResult() > 0.0;
  TRowWaveOptions options;
  options.end = clock ? end : std::numeric_limits<double>::infinity();
  if (clock) options.mostEvents = periodic ? static_cast<std::size_t>(kMostVhdClockEdges) + 1 : 2;
  const TRowWave read = ReadRowWave(row, options);
  // A clock's list ends with the level after its first edge at or past the end.
  double last = std::numeric_limits<double>::infinity();
  for (const TWaveEdge& e : read.edges)
    if (clock && e.earliest >= end) {
      last = e.latest;
      break;
    }
  for (const TWaveSegment& s : SegmentsOf(row, read, std::numeric_limits<double>::infinity(), true)) {
    if (s.from > last) break;
    const std::string literal = VhdStimulusLiteral(row, s.state, s.value);
    // A real's stretch without a number keeps the number before it.
    if (literal.empty()) continue;
    wave.Add(literal, VhdTimeText(s.from), s.from);
    if (clock && !periodic) break;
  }
  cut = periodic && read.cut && last == std::numeric_limits<double>::infinity();
  cutFrom = read.cutFrom;
}

// Tells the user which clocks stop early, and where; the file itself is
// right up to there, so it is kept.
void TellVhdCutClocks(const std::vector<TVhdCutClock>& cut, double end, const char* unit) {
  if (cut.empty()) return;
  std::string text = "The VHDL stimulus file lists at most " + std::to_string(kMostVhdClockEdges) +
                     " edges of a clock. Left out:\n";
  for (const TVhdCutClock& c : cut)
    text += "\n  - the edges of the clock " + c.name + " from " + VhdTimeText(c.from) + " " + unit + " on";
  text += "\n\nThe diagram's output ends at " + VhdTimeText(end) + " " + unit +
          ". Each of these clocks keeps its last level past its last listed edge; the file is complete up to there.";
  kv::MessageBox(text, "VHDL Stimulus", kv::MB_OK | kv::MB_ICONEXCLAMATION);
}

}  // namespace

const char* ToVHDState(char state) {
  switch (state) {
    case '0': return "'0'";
    case '1': return "'1'";
    case 'L': return "'L'";
    case 'H': return "'H'";
    case 'Z': return "'Z'";
    default: return "'X'";
  }
}

std::string VhdStimulusLiteral(TSignal& row, char state, const std::string& value) {
  if (IsRealRow(row)) return RealLiteral(state, value);
  const int bits = row.GetBitSize();
  if (bits <= 1) return ToVHDState(state);
  // A value read from a data file or handed in by a bench is none here.
  if (state == 'V' && (IsFileHandle(value.c_str()) || IsStateVariable(value.c_str()))) state = 'X';
  if (state == 'V') return DoVHDLMapping(&row, value.c_str());
  return "\"" + std::string(static_cast<std::size_t>(bits), ToVHDState(state)[1]) + "\"";
}

const char* VhdUnitName(int unit) {
  static const char* const kNames[] = {"fs", "ps", "ns", "us", "ms"};
  return unit >= 0 && unit < 5 ? kNames[unit] : "fs";
}

void TVhdWaveform::Add(const std::string& literal, const std::string& timeText, double time) {
  if (fPending && time == fTime) {
    fLiteral = literal;
    return;
  }
  if (fPending) Flush(",\n");
  fPending = true;
  fLiteral = literal;
  fTimeText = timeText;
  fTime = time;
}

void TVhdWaveform::Finish() {
  if (fPending) Flush(";\n");
}

void TVhdWaveform::Flush(const char* separator) {
  // "transport" once, before the first element: VHDL allows it only at the
  // head of the waveform.
  fOs << (fFirst ? "   transport " : "   ") << fLiteral << " after " << fTimeText << " " << fUnit << separator;
  fFirst = false;
  fPending = false;
}

bool IF_To_VHD(std::ostream& os) {
  const double end = GetLastOutputTime();
  os << "--VHDL source generated by " << GetHdlHost().AppName() << "\n";
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return true;
  const char* unit = VhdUnitName(static_cast<int>(CurrentBaseTimeUnit()));
  std::vector<TVhdCutClock> cut;
  TSigObjIterator rowIt(*rows);
  for (TSignalObj* row = rowIt.GoNextValidEx(); row; row = rowIt.PreIncEx()) {
    TSignal* signal = row->IsBus() ? nullptr : row->ToSignal();
    if (!signal || (!row->IsClock() && !row->HasEvents())) continue;
    // A real row without a single number has no waveform to write.
    std::ostringstream elements;
    TVhdWaveform wave(elements, unit);
    bool stopped = false;
    double from = 0.0;
    WriteVhdRow(wave, *signal, end, stopped, from);
    if (stopped) cut.push_back({static_cast<const char*>(row->name), from});
    wave.Finish();
    if (!elements.str().empty()) os << VhdlSignalName(row->name) << " <=\n" << elements.str();
  }
  TellVhdCutClocks(cut, end, unit);
  return true;
}
