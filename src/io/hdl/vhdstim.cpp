#include "io/hdl/vhdstim.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <ostream>
#include <vector>

#include "core/active.h"
#include "io/hdl/hdlhost.h"
#include "io/hdl/outputtime.h"
#include "io/hdl/vhdlnames.h"
#include "model/events/eventiterator.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "platform/msgbox.h"

double SavedTime = 0.0;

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

// Writes the clock's edges from its second one up to the first edge at or
// past the end, or up to kMostVhdClockEdges of them; true when that many
// were written and more were due.
bool WriteVhdClockEdges(TVhdWaveform& wave, TClock& clock, double end) {
  TEventIterator it = clock.GetFirstEventI();
  // The first event closes the level before the offset: written from 0
  // unless the clock starts at 0 (then it lasts no time).
  if (!(it.Valid() && it.GetMinTime() > 0.0)) it.GoNext();
  // A clock without a usable period never reaches the end: one element.
  const bool periodic = clock.GetPeriodResult() > 0.0;
  bool cut = false;
  long long written = 0;
  for (bool more = true; more && it.Valid(); it.GoNext()) {
    more = periodic && SavedTime < end;
    if (more && ++written == kMostVhdClockEdges) more = false, cut = true;
    VHDOutputEvent(wave, it);
  }
  return cut;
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

// The name a stimulus assignment can use: the legal VHDL name (an extended
// identifier where the language setting allows one), else the name with
// what a basic identifier refuses made an underscore.
std::string StimulusName(const char* name) {
  std::string n = MakeLegalVhdlName(name);
  if (n.size() > 1 && n.front() == '\\' && n.back() == '\\') return n;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
  std::string out;
  for (char c : n)
    if (!(c == '_' && !out.empty() && out.back() == '_')) out += c;
  while (!out.empty() && out.back() == '_') out.pop_back();
  if (out.empty() || !std::isalpha(static_cast<unsigned char>(out[0]))) out = "s_" + out;
  return out;
}

}  // namespace

std::string ToVHDTime(double t) {
  const double v = SavedTime;
  SavedTime = t;
  return VhdTimeText(v);
}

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

const char* VhdUnitName(int unit) {
  static const char* const kNames[] = {"fs", "ps", "ns", "us", "ms"};
  return unit >= 0 && unit < 5 ? kNames[unit] : "fs";
}

void TVhdWaveform::Add(const char* literal, const std::string& timeText, double time) {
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

void VHDOutputEvent(TVhdWaveform& wave, TEventIterator& it) {
  const double start = SavedTime;
  const double lo = it.GetMinTime();
  const double hi = it.GetMaxTime();
  wave.Add(ToVHDState(it.GetState()), ToVHDTime(lo), start);
  if (lo != hi) {
    const double xStart = SavedTime;
    wave.Add("'X'", ToVHDTime(hi), xStart);
  }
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
    if (row->IsBus()) continue;
    if (TClock* clock = row->ToClock()) {
      SavedTime = 0.0;
      os << StimulusName(row->name) << " <=\n";
      TVhdWaveform wave(os, unit);
      if (WriteVhdClockEdges(wave, *clock, end)) cut.push_back({static_cast<const char*>(row->name), SavedTime});
      wave.Finish();
      continue;
    }
    if (!row->HasEvents()) continue;
    SavedTime = 0.0;
    os << StimulusName(row->name) << " <=\n";
    TVhdWaveform wave(os, unit);
    for (TEventIterator it = row->GetFirstEventI(); it.Valid(); it.GoNext()) VHDOutputEvent(wave, it);
    wave.Finish();
  }
  TellVhdCutClocks(cut, end, unit);
  return true;
}
