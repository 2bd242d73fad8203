#include "io/hdl/rowwave.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>

#include "model/events/eventiterator.h"
#include "model/signals/radix.h"
#include "model/signals/rowkind.h"
#include "model/signals/tsignal.h"

TTimingModel TimingModelOf(const std::string& text) {
  if (text == "min only") return TTimingModel::kMinOnly;
  if (text == "max only") return TTimingModel::kMaxOnly;
  if (text == "typical") return TTimingModel::kTypical;
  return TTimingModel::kMinMax;
}

TWaveLevel LevelAt(const TSignalObj& row, const TEventIterator& it) {
  TWaveLevel level;
  if (!it.Valid()) return level;
  level.state = row.ReadState(it);
  if (level.state == 'V') level.value = it.GetExStateRaw();
  level.driven = it.IsDriven() != 0;
  return level;
}

TWaveLevel FutureLevelAt(const TSignalObj& row, TEventIterator& it) {
  TWaveLevel level;
  level.state = row.ReadFutureState(it);
  if (level.state == 'V') level.value = it.GetFutureExState();
  level.driven = it.GetFutureIsDriven() != 0;
  return level;
}

TRowWave ReadRowWave(TSignal& row, const TRowWaveOptions& options) {
  TRowWave wave;
  TEventIterator it = row.GetFirstEventI();
  if (!it.NotAtHead()) it.GoNext();
  if (!it.Valid()) return wave;
  wave.first = LevelAt(row, it);
  for (std::size_t taken = 1; it.Valid(); it.GoNext(), ++taken) {
    double lo = it.GetMinTime();
    double hi = it.GetMaxTime();
    TWaveLevel level = FutureLevelAt(row, it);
    // A clock's edges never run out: past the bound the last event taken
    // only closes its level.
    if (options.mostEvents && taken >= options.mostEvents && level.state != '!') {
      wave.cut = true;
      wave.cutFrom = lo;
      break;
    }
    switch (options.model) {
      case TTimingModel::kMaxOnly: lo = hi; break;
      case TTimingModel::kMinOnly: hi = lo; break;
      case TTimingModel::kTypical: lo = hi = (lo + hi) / 2.0; break;
      case TTimingModel::kMinMax: break;
    }
    wave.edges.push_back({lo, hi, std::move(level)});
    if (hi > options.end) break;
  }
  return wave;
}

std::vector<TWaveSegment> SegmentsOf(const TSignal& row, const TRowWave& wave, double end, bool everyEvent) {
  std::vector<TWaveSegment> changes;
  if (wave.first.state == '!') return changes;
  const bool inout = IsInoutSignal(row);
  const auto add = [&](double from, const TWaveLevel& level) {
    if (inout && !level.driven) changes.push_back({from, 'Z', {}});
    else changes.push_back({from, level.state, level.state == 'V' ? level.value : std::string()});
  };
  // The first level holds up to the first edge, which may start before 0.
  add(-std::numeric_limits<double>::infinity(), wave.first);
  TWaveLevel unknown;
  unknown.state = 'X';
  for (const TWaveEdge& e : wave.edges) {
    // An edge at the end itself is written, as the built-in stimulus and
    // models write it; one that starts past the end only closes the level
    // before it.
    if (e.earliest > end) break;
    if (e.latest > e.earliest) add(e.earliest, unknown);
    if (e.level.state != '!') add(e.latest, e.level);
  }
  std::stable_sort(changes.begin(), changes.end(),
                   [](const TWaveSegment& a, const TWaveSegment& b) { return a.from < b.from; });
  // From 0 the row holds what the last change up to 0 left.
  std::size_t atZero = 0;
  while (atZero + 1 < changes.size() && changes[atZero + 1].from <= 0.0) ++atZero;
  changes.erase(changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(atZero));
  changes.front().from = 0.0;
  const auto same = [everyEvent](const TWaveSegment& a, const TWaveSegment& b) {
    return !everyEvent && a.state == b.state && a.value == b.value;
  };
  std::vector<TWaveSegment> out;
  for (TWaveSegment& c : changes) {
    if (!out.empty() && out.back().from == c.from) {
      out.back() = std::move(c);
      // What the later change at that time leaves may repeat the level before.
      if (out.size() > 1 && same(out[out.size() - 2], out.back())) out.pop_back();
      continue;
    }
    if (!out.empty() && same(out.back(), c)) continue;
    out.push_back(std::move(c));
  }
  return out;
}

bool IsRealRow(const TSignalObj& row) { return row.GetRadixType() == RADIX_REAL; }

std::string RealLiteral(char state, const std::string& value) {
  if (state != 'V') return std::string();
  const char* text = value.c_str();
  const char* last = text + value.size();
  while (text < last && *text == ' ') ++text;
  while (last > text && last[-1] == ' ') --last;
  // The whole text a number in the C form, whatever the user's locale;
  // infinities and "nan" are literals of neither language.
  double v = 0;
  const auto [end, ec] = std::from_chars(text, last, v, std::chars_format::general);
  if (text == last || ec != std::errc() || end != last || !std::isfinite(v) ||
      std::find_if(text, last, [](char c) { return c == 'n' || c == 'N' || c == 'i' || c == 'I'; }) != last)
    return std::string();
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0 : v);
  std::string out(buf, r.ptr);
  const std::size_t e = out.find('e');
  if (out.find('.') == std::string::npos) out.insert(e == std::string::npos ? out.size() : e, ".0");
  return out;
}
