#include "io/import/listimport.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/numformat.h"
#include "core/qstring.h"
#include "io/import/importcore.h"
#include "io/import/importprompts.h"
#include "io/import/textlines.h"
#include "model/signals/rowkind.h"
#include "model/signals/tsignal.h"
#include "platform/msgbox.h"
#include "reader/fileparse.h"

using kvimport::Fail;
using kvimport::QORTime;

namespace {

const char* const kIntervalPrompt = "Enter the sample time interval used to acquire data (ps).";

double AskInterval(const char* caption) {
  std::string text = AskImportText(kIntervalPrompt, caption, "1000");
  if (kvimport::IsBlank(text.c_str())) text = "1000";
  return QORTime(kvimport::Number(text.c_str()), "ps");
}

// The words of a time text (blanks and tabs part them): the number and,
// when there is one, the unit.  Found where the text holds them: the time
// of every row is split here.
void SplitTime(const std::string& text, double& value, std::string& unit, bool keepUnit) {
  static constexpr const char* kBlanks = " \t";
  const auto a = text.find_first_not_of(kBlanks);
  if (a == std::string::npos) {
    value = 0.0;
    if (!keepUnit) unit.clear();
    return;
  }
  const auto b = text.find_first_of(kBlanks, a);
  value = kvimport::Number(text.substr(a, b == std::string::npos ? std::string::npos : b - a).c_str());
  const auto c = b == std::string::npos ? b : text.find_first_not_of(kBlanks, b);
  if (c != std::string::npos) {
    const auto d = text.find_first_of(kBlanks, c);
    unit.assign(text, c, d == std::string::npos ? std::string::npos : d - c);
  } else if (!keepUnit) {
    unit.clear();
  }
}

std::string FirstWord(const std::string& text) {
  const auto a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const auto b = text.find_first_of(" \t", a);
  return text.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

std::string SecondWord(const std::string& text) {
  const auto a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const auto b = text.find_first_of(" \t", a);
  if (b == std::string::npos) return "";
  return FirstWord(text.substr(b));
}

// The rows of one import and how they are timed.
struct TRowTimer {
  char mode = 'R';
  double curTime = 0.0;
  double firstTime = 0.0;
  double interval = 0.0;
  bool started = false;
  // The user gave the interval: the rows follow one another at it.
  bool spaced = false;
  double Next(double value, const char* unit) {
    if (spaced) {
      curTime = started ? curTime + interval : 0.0;
      started = true;
      return curTime;
    }
    GetCurTime(value, mode, curTime, unit, interval, started, firstTime);
    return curTime;
  }
};

// --- Listing -----------------------------------------------------------------------------------------

struct TListing {
  TFileParse* in = nullptr;
  std::vector<ColPair> columns;
  int timeColumn = -1;
  int linesBefore = 0;  // lines up to and including the one before the first data row
  std::vector<std::string> texts;

  int Cut() { return GetStrArray(in->lineBuffer, columns, texts); }
  bool ReachesAll(int n) const { return n == static_cast<int>(columns.size()); }
  bool IsEnd() const { return std::strncmp(in->lineBuffer, "Time Printed", 12) == 0; }
  // Back at the first data row.
  bool Reread() {
    kvimport::Restart(*in);
    for (int i = 0; i < linesBefore; ++i)
      if (!kvimport::LineOnly(*in)) return false;
    return true;
  }
};

// The number of a listing's time cell ("12.5 ns"); false after the message
// naming file, line and column when the cell holds no number.  The scan for
// the interval and the rows take their times through it alike, so a bad cell
// is refused at its first reading.
bool TimeCell(TFileParse& in, int column, const std::string& cell, double& value) {
  if (!kvimport::DecimalNumber(FirstWord(cell), 0, value))
    return kvimport::FailCell(in, column + 1, "Time", cell, "a time (a number and its unit)");
  return true;
}

// False after a message on a time cell that holds no number.
bool GetHPIntervalAndUnit(TListing& l, TRowTimer& timer, std::string& unit) {
  TFileParse& in = *l.in;
  if (l.timeColumn < 0) {
    timer.interval = GetIntervalNoTimeStamp();
    timer.spaced = true;
    unit = "ps";
    return true;
  }
  const auto timeText = [&](int n) { return n > l.timeColumn ? l.texts[l.timeColumn] : std::string(); };
  // A blank cell, and the line that ends the listing, count as 0.
  const auto number = [&](const std::string& cell, double& value) {
    value = 0.0;
    return kvimport::IsBlank(cell.c_str()) || l.IsEnd() || TimeCell(in, l.timeColumn, cell, value);
  };
  if (timer.mode == 'A') {
    double t1 = 0.0, t2 = 0.0;
    std::string u2;
    if (kvimport::LineOnly(in)) {
      if (!number(timeText(l.Cut()), t1)) return false;
      if (kvimport::LineOnly(in)) {
        const std::string text = timeText(l.Cut());
        if (!number(text, t2)) return false;
        u2 = SecondWord(text);
      }
    }
    l.Reread();
    bool zero = false;
    while (kvimport::LineOnly(in)) {
      if (l.IsEnd()) break;
      const std::string text = timeText(l.Cut());
      double value = 0;
      if (!number(text, value)) return false;
      if (FirstWord(text) == "0") {
        zero = true;
        if (kvimport::LineOnly(in)) {
          const std::string next = timeText(l.Cut());
          if (!number(next, value)) return false;
          unit = SecondWord(next);
          timer.interval = QORTime(value, unit.c_str());
        }
        break;
      }
      unit = SecondWord(text);
    }
    if (!zero) {
      if (t1 == t2) {
        timer.interval = GetInterval("");
        timer.spaced = true;
      } else {
        timer.interval = QORTime(t2 - t1, u2.c_str());
        unit = u2;
      }
    }
  } else {
    while (kvimport::LineOnly(in) && !l.IsEnd()) {
      const int n = l.Cut();
      const std::string text = timeText(n);
      double value = 0;
      if (l.ReachesAll(n) && !number(text, value)) return false;
      // Cut texts are trimmed.
      if (l.ReachesAll(n) && !text.empty() && text[0] != '0') {
        unit = SecondWord(text);
        break;
      }
    }
  }
  l.Reread();
  return true;
}

}  // namespace

// -----------------------------------------------------------------------------------------------------

std::vector<ColPair> GetColArray(const char* line) {
  std::vector<ColPair> columns;
  const int n = static_cast<int>(std::strlen(line));
  int i = 0;
  // The blanks between the underlines and each underline's run are
  // scans of the C library (the line ends at its NUL).
  for (;;) {
    i += static_cast<int>(std::strspn(line + i, " \t"));
    if (i >= n || line[i] != '_') break;
    ColPair c;
    c.first = i;
    i += static_cast<int>(std::strcspn(line + i, " \t\n"));
    c.last = i - 1;
    columns.push_back(c);
  }
  return columns;
}

int GetStrArray(const char* line, const std::vector<ColPair>& columns, std::vector<std::string>& texts) {
  const int n = static_cast<int>(std::strlen(line));
  // Every line of the listing is cut here: each cell is trimmed where the
  // line holds it and kept in the room its text had on the last line.
  texts.resize(columns.size());
  int reached = 0;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const ColPair& c = columns[k];
    std::string& text = texts[k];
    text.clear();
    if (c.first >= n) continue;
    reached = static_cast<int>(k) + 1;
    const std::string_view cell(line + c.first, static_cast<std::size_t>(std::min(c.last, n - 1) - c.first + 1));
    const auto a = cell.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) continue;
    const auto b = cell.find_last_not_of(" \t\r\n");
    text.assign(cell.data() + a, b - a + 1);
  }
  return reached;
}

void SetRadix(char letter, TSignal* signal) {
  if (!signal) return;
  switch (letter) {
    case 'H': signal->SetRadix("hex"); break;
    case 'B': signal->SetRadix("bin"); break;
    case 'D': signal->SetRadix("dec"); break;
    case 'S': signal->SetRadix("signed"); break;
    case 'R': signal->SetRadix("real"); break;
    case 'A': signal->SetRadix("ASCII"); break;
    default: break;
  }
}

// The most bits a row holds, as for a VCD variable or a vector column.
constexpr long kMaxWaveWidth = 1L << 20;

// False: the width is refused with a message naming file and line (a width
// of -9223372036854775808 overflowed the MSB's computation).
bool SetBits(TFileParse& in, TSignal* signal) {
  if (!signal) return true;
  const char* text = in.wordCount > 0 ? static_cast<const char*>(in.words[0]) : "";
  const long width = kv::ParseLong(text);
  if (width < 1 || width > kMaxWaveWidth)
    return Fail(in, "The width \"" + std::string(text) + "\" of the signal " + static_cast<const char*>(signal->name) +
                        " is not a whole number of bits from 1 to " + std::to_string(kMaxWaveWidth) + ".");
  signal->SetBounds(std::to_string(width - 1).c_str(), "0");
  return true;
}

void SetState(TSignal* signal, const char* cell, char& state, std::string& exState) {
  if (!cell) cell = "";
  exState.clear();
  // A cell of one character may be a plain state; anything else is a value.
  const char one = cell[0] != '\0' && cell[1] == '\0' ? cell[0] : '\0';
  if (signal && (signal->GetIntMsb() != 0 || signal->GetIntLsb() != 0)) {
    if (one == 'U') {
      state = 'X';
    } else {
      state = 'V';
      exState = cell;
    }
    return;
  }
  switch (one) {
    case '0': case '1': case 'Z': state = one; break;
    case 'U': state = 'X'; break;
    default:
      state = 'V';
      exState = cell;
  }
}

void PlaceState(TSignal* signal, char state, const std::string& exState, double t) {
  if (!signal) return;
  if (t == 0.0) {
    signal->PendingState = state;
    signal->PendingExState = exState.c_str();
  } else {
    AddFutureExStateEvent(*signal, state, exState.c_str(), t);
  }
}

void GetCurTime(double value, char mode, double& curTime, const char* unit, double, bool& started, double firstTime) {
  if (!started) {
    curTime = 0.0;
    started = true;
  } else if (mode == 'R') {
    curTime += QORTime(value, unit);
  } else {
    curTime = QORTime(value, unit) - firstTime;
  }
}

double GetIntervalNoTimeStamp() { return AskInterval("No Timestamp column found in file"); }

double GetInterval(const char* caption) {
  kv::MessageBox(
      "The times in this file do not have enough significant digits \nto be distinguishable from each other.  You "
      "will therefore be prompted \nto enter a time interval of your choice in ps.  However, unless you know the "
      "\ninterval with certainty, we recommend regenerating the data from your logic \nanalyzer using a smaller "
      "time unit (like ps).",
      "File Error", kv::MB_OK);
  return AskInterval(caption);
}

bool HPL_To_IF(TFileParse& in) {
  in.fieldSeparator = ' ';
  BeginImportRead(in);
  in.lineCount = 0;
  TListing l;
  l.in = &in;
  // The line of underscores marks the columns; the labels stand two lines
  // above it, the radixes and time mode one line above.
  int k = 0;
  while (kvimport::LineOnly(in)) {
    if (in.lineBuffer[0] == '_' && in.lineBuffer[1] == '_') {
      k = in.lineCount;
      break;
    }
  }
  if (kvimport::Stopped(in)) return false;
  if (k == 0) return Fail(in, "No line of underscores marks the columns: the file is no logic-analyzer listing.");
  l.columns = GetColArray(in.lineBuffer);
  if (k < 3) return Fail(in, "The line of underscores needs a label line and a base line above it.");
  kvimport::Restart(in);
  for (int i = 1; i <= k - 2; ++i) kvimport::LineOnly(in);
  l.Cut();
  std::vector<std::pair<TSignal*, int>> signals;  // and the column of each
  for (std::size_t c = 0; c < l.columns.size(); ++c) {
    const std::string& label = l.texts[c];
    if (label == "Time") {
      l.timeColumn = static_cast<int>(c);
      continue;
    }
    if (label == "State Number" || label == "Label    >") continue;
    std::string name = label;
    kvimport::MakeLegalName(name);
    auto* s = new TSignal(name.c_str(), 'X');
    AddImportedRow(s);
    signals.push_back({s, static_cast<int>(c)});
  }
  kvimport::LineOnly(in);
  l.Cut();
  for (auto& [s, c] : signals) SetRadix(l.texts[c].empty() ? '\0' : l.texts[c][0], s);
  TRowTimer timer;
  // Without a time column the rows follow one another.
  timer.mode = l.timeColumn >= 0 && !l.texts[l.timeColumn].empty() ? l.texts[l.timeColumn][0] : 'R';
  kvimport::LineOnly(in);  // the underscores
  kvimport::LineOnly(in);  // passed over
  l.linesBefore = k + 1;
  // A header without rows has no times to tell apart: say what is missing.
  bool anyRow = false;
  while (!anyRow && kvimport::LineOnly(in) && !l.IsEnd()) anyRow = !kvimport::IsBlank(in.lineBuffer);
  if (kvimport::Stopped(in)) return false;
  if (!anyRow) return Fail(in, "The listing has its column header but no rows of data below it.");
  l.Reread();
  std::string unit;
  if (!GetHPIntervalAndUnit(l, timer, unit)) return false;

  double value = 0.0;
  bool first = true;
  std::string exState;
  kvimport::TRowSpacing spacing;
  kvimport::TRowOrder order;
  while (kvimport::LineOnly(in)) {
    if (std::strncmp(in.lineBuffer, "Time Printed:", 13) != 0 && !kvimport::IsBlank(in.lineBuffer)) {
      const int n = l.Cut();
      std::string cell;
      if (l.ReachesAll(n) && l.timeColumn >= 0 && !kvimport::IsBlank(l.texts[l.timeColumn].c_str())) {
        cell = l.texts[l.timeColumn];
        double exact = 0;
        if (!TimeCell(in, l.timeColumn, cell, exact)) return false;
        SplitTime(cell, value, unit, true);
        if (!kvimport::CellUnit(in, l.timeColumn + 1, "Time", unit)) return false;
      }
      if (first) {
        timer.firstTime = QORTime(value, unit.c_str());
        first = false;
      }
      const double t = timer.Next(value, unit.c_str());
      if (!cell.empty() && !order.Row(in, l.timeColumn + 1, "Time", cell, t)) return false;
      spacing.Row(t);
      for (auto& [s, c] : signals) {
        // A cell past the end of a short row leaves its signal as it was.
        if (c >= n || l.texts[c].empty()) continue;
        char state = 'X';
        SetState(s, l.texts[c].c_str(), state, exState);
        PlaceState(s, state, exState, t);
      }
    }
    l.Cut();
    if (!l.texts.empty() && l.texts[0] == "Time Printed") break;
  }
  if (kvimport::Stopped(in)) return false;
  if (spacing.Any()) {
    std::vector<TSignal*> rows;
    for (auto& [s, c] : signals) rows.push_back(s);
    kvimport::HoldLastRow(rows, spacing.End(timer.interval));
  }
  SetLastFutureEventForAllSigs();
  EndImportRead();
  return true;
}

namespace {

struct TWave {
  TFileParse* in = nullptr;
  int headerLines = 0;  // non-empty lines the header took
  int timeField = -1;   // the time's position among the fields, -1 without
  bool Reread() {
    kvimport::Restart(*in);
    for (int i = 0; i < headerLines; ++i)
      if (!kvimport::LineNoDup(*in)) return false;
    return true;
  }
  const char* Field(int i) const { return i >= 0 && i < in->wordCount ? static_cast<const char*>(in->words[i]) : ""; }
};

void GetHWLIntervalAndUnit(TWave& w, TRowTimer& timer, std::string& unit) {
  TFileParse& in = *w.in;
  if (w.timeField >= 0 && timer.mode == 'A') {
    bool zero = false;
    while (kvimport::LineNoDup(in)) {
      if (w.Field(w.timeField)[0] == '0') {
        zero = true;
        if (kvimport::LineNoDup(in)) {
          unit = w.Field(w.timeField + 1);
          timer.interval = QORTime(kvimport::Number(w.Field(w.timeField)), unit.c_str());
        }
        break;
      }
      unit = w.Field(w.timeField + 1);
    }
    if (!zero) {
      timer.interval = GetInterval("");
      timer.spaced = true;
    }
  } else if (w.timeField >= 0 && timer.mode == 'R') {
    while (kvimport::LineNoDup(in)) {
      const char* f = w.Field(w.timeField);
      if (f[0] != '\0' && f[0] != '0') {
        unit = w.Field(w.timeField + 1);
        break;
      }
    }
  } else {
    timer.interval = GetInterval("No Time Reference in Waveform file");
    timer.spaced = true;
  }
  w.Reread();
}

}  // namespace

bool HPWave_To_IF(TFileParse& in) {
  in.fieldSeparator = ' ';
  BeginImportRead(in);
  in.lineCount = 0;
  TWave w;
  w.in = &in;
  if (!kvimport::LineNoDup(in)) {
    if (kvimport::Stopped(in)) return false;
    return Fail(in, "The file is empty.");
  }
  w.headerLines = 1;
  const std::string marker = static_cast<const char*>(in.words[0]);
  if (marker != "16505_Data_Header_Begin" &&
      AskImportYesNo("You have not selected a valid .hwl file.\n You may try to continue anyway by clicking Yes, "
                     "however this may cause a crash.\n To exit click No.",
                     "Invalid File") == kv::IDNO)
    return false;
  const long endAt = static_cast<long>(marker.size()) - 5;

  in.fieldSeparator = ':';
  std::vector<TSignal*> signals;
  TRowTimer timer;
  timer.mode = '\0';
  const auto next = [&]() {
    if (!kvimport::LineNoDup(in)) return false;
    ++w.headerLines;
    return true;
  };
  while (next()) {
    const std::string f0 = static_cast<const char*>(in.words[0]);
    if (static_cast<long>(f0.find('E')) == endAt) break;
    if (f0 == "Time") {
      w.timeField = static_cast<int>(signals.size());
      if (!next()) break;
      timer.mode = in.words[0][0];
      if (!next()) break;
      continue;
    }
    std::string name = in.wordCount > 1 ? std::string(in.words[in.wordCount - 2]) + ":" +
                                               static_cast<const char*>(in.words[in.wordCount - 1])
                                         : f0;
    kvimport::MakeLegalName(name);
    auto* s = new TSignal(name.c_str(), 'X');
    AddImportedRow(s);
    signals.push_back(s);
    if (!next()) break;
    SetRadix(in.words[0][0], s);
    if (!next()) break;
    if (!SetBits(in, s)) return false;
  }
  in.fieldSeparator = ' ';
  if (w.timeField < 0) timer.mode = '\0';
  std::string unit;
  GetHWLIntervalAndUnit(w, timer, unit);

  double value = 0.0;
  bool first = true;
  std::string exState;
  const int fields = static_cast<int>(signals.size()) + (w.timeField >= 0 ? 2 : 0);
  kvimport::TRowSpacing spacing;
  kvimport::TRowOrder order;
  while (kvimport::LineNoDup(in)) {
    if (in.wordCount < fields)
      return Fail(in, "The row holds " + std::to_string(in.wordCount) + " fields where " + std::to_string(fields) +
                          " are declared.");
    if (w.timeField >= 0) {
      double exact = 0;
      if (!kvimport::DecimalNumber(static_cast<const char*>(in.words[w.timeField]), 0, exact))
        return kvimport::FailCell(in, w.timeField + 1, "Time", static_cast<const char*>(in.words[w.timeField]),
                                  "a number");
      value = kvimport::Number(in.words[w.timeField]);
      unit = static_cast<const char*>(in.words[w.timeField + 1]);
      if (!kvimport::CellUnit(in, w.timeField + 2, "Unit", unit)) return false;
    }
    if (first) {
      timer.firstTime = QORTime(value, unit.c_str());
      first = false;
    }
    const double t = timer.Next(value, unit.c_str());
    if (w.timeField >= 0 &&
        !order.Row(in, w.timeField + 1, "Time", static_cast<const char*>(in.words[w.timeField]), t))
      return false;
    spacing.Row(t);
    for (std::size_t i = 0; i < signals.size(); ++i) {
      const int f = w.timeField >= 0 && static_cast<int>(i) >= w.timeField ? static_cast<int>(i) + 2 : static_cast<int>(i);
      const std::string cell = static_cast<const char*>(in.words[f]);
      if (const std::string needs = kvimport::CellNeeds(signals[i], cell); !needs.empty())
        return kvimport::FailCell(in, f + 1, static_cast<const char*>(signals[i]->name), cell, needs);
      char state = 'X';
      SetState(signals[i], in.words[f], state, exState);
      PlaceState(signals[i], state, exState, t);
    }
  }
  if (kvimport::Stopped(in)) return false;
  if (spacing.Any()) kvimport::HoldLastRow(signals, spacing.End(timer.interval));
  SetLastFutureEventForAllSigs();
  EndImportRead();
  return true;
}
