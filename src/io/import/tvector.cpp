#include "io/import/tvector.h"

#include <cctype>
#include <cmath>
#include <charconv>
#include <cstring>
#include <strings.h>
#include <memory>
#include <string>
#include <vector>

#include "core/numformat.h"
#include "io/import/importcore.h"
#include "io/import/importprompts.h"
#include "io/import/textlines.h"
#include "model/signals/clock.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparse.h"

using kvimport::Fail;

namespace {

// A field without the blanks and quote marks around it (a sheet saved as
// comma-separated values writes both).
std::string Field(TFileParse& in, int i) {
  if (i < 0 || i >= in.wordCount) return std::string();
  std::string f(in.words[i]);
  const auto a = f.find_first_not_of(" \r");
  if (a == std::string::npos) return std::string();
  f = f.substr(a, f.find_last_not_of(" \r") - a + 1);
  if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
  return f;
}

bool IsSectionLine(TFileParse& in) { return in.wordCount > 0 && Field(in, 0).c_str()[0] == '['; }

// "fs" 0 to "ms" 4; -1 for any other text.
int UnitIndex(const std::string& text) {
  static const char* const kUnits[] = {"fs", "ps", "ns", "us", "ms"};
  for (int i = 0; i < 5; ++i)
    if (text == kUnits[i]) return i;
  return -1;
}

int BaseUnit() { return GetOptions() ? static_cast<int>(GetOptions()->GetBaseTimeUnit()) : static_cast<int>(TU_ns); }
int DisplayUnit() { return GetOptions() ? static_cast<int>(GetOptions()->GetDisplayTimeUnit()) : static_cast<int>(TU_ns); }

// The state of a cell at the end of its segment and its value text (the
// cell itself, or "" for a plain state); false for "U", which leaves the
// segment to the following cell.
bool CellState(const std::string& cell, char& state, const char*& exState) {
  exState = "";
  if (cell.size() == 1) {
    switch (cell[0]) {
      case 'U': return false;
      case '1': case '0': case 'Z': case 'X': case 'V': state = cell[0]; return true;
      default: break;
    }
  }
  state = 'V';
  exState = cell.c_str();
  return true;
}

struct TSpreadsheet {
  double t = 0.0;
  bool globalRadixGiven = false;
  std::string globalRadix;
  long lastLength = 50;
  bool stepGiven = false;
  double step = 0.0;
  bool inputs = false;  // the direction of new signal columns
  bool unsupportedRadix = false;
  long unsupportedRadixLine = 0;  // the header line of the first such column
  std::string unsupportedRadixColumns;
};

// No row is wider than this (the radix conversions stop there too).
constexpr long long kMaxSheetColumnWidth = 1LL << 20;

// A bound of a column's bit range that is a number must be one an index
// can be; a bound that is no number is left to the row as it always was.
bool SheetBound(const std::string& text, long long& value) {
  value = 0;
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) return true;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (ec == std::errc::result_out_of_range) return false;
  if (ec != std::errc() || stop != end) {
    value = 0;
    return true;
  }
  return value >= -2147483648LL && value <= 2147483647LL;
}

void Timing(TFileParse& in) {
  for (int i = 1; i < in.wordCount; ++i) {
    const std::string f = Field(in, i);
    const auto eq = f.find('=');
    if (eq == std::string::npos) continue;
    const int u = UnitIndex(f.substr(eq + 1));
    if (u < 0) continue;
    if (f[0] == 'B') kvimport::UseBaseTimeUnit(static_cast<TUnit>(u), true);
    else if (f[0] == 'D' && GetOptions()) GetOptions()->SetDisplayTimeUnit(static_cast<TUnit>(u));
  }
}

// A time column of a clock line: a number, in the display unit or with a
// unit of its own ("20ns"), as the formula text of that time in the display
// unit; false when it is none.
bool ClockTime(const std::string& cell, std::string& formula) {
  std::size_t n = cell.size();
  int unit = DisplayUnit();
  static const char* const kUnits[] = {"fs", "ps", "ns", "us", "ms"};
  for (int u = 0; u < 5; ++u) {
    const std::size_t k = std::strlen(kUnits[u]);
    if (n > k && cell.compare(n - k, k, kUnits[u]) == 0) {
      unit = u;
      n -= k;
      break;
    }
  }
  if (unit == DisplayUnit() && n == cell.size() && n > 1 && cell[n - 1] == 's' &&
      std::isdigit(static_cast<unsigned char>(cell[n - 2]))) {
    unit = 5;  // seconds
    --n;
  }
  double value = 0;
  std::string number = cell.substr(0, n);
  while (!number.empty() && number.back() == ' ') number.pop_back();
  if (!kvimport::DecimalNumber(number, 3 * (unit - DisplayUnit()), value) || value < 0) return false;
  char text[64];
  formula.assign(text, std::to_chars(text, text + sizeof text, value).ptr);
  return true;
}

bool Clocks(TFileParse& in) {
  if (!kvimport::Line(in)) return true;  // the column header
  static const char* const kColumns[] = {"Name", "Period", "Offset", "Duty", "Polarity"};
  while (kvimport::Line(in) && !IsSectionLine(in)) {
    if (in.wordCount < 5) return Fail(in, "A clock line gives name, period, offset, duty cycle and polarity.");
    std::string period, offset, duty;
    if (!ClockTime(Field(in, 1), period))
      return kvimport::FailCell(in, 2, kColumns[1], Field(in, 1), "a time (a number, with or without its unit)");
    if (!ClockTime(Field(in, 2), offset))
      return kvimport::FailCell(in, 3, kColumns[2], Field(in, 2), "a time (a number, with or without its unit)");
    double d = 0;
    if (!kvimport::DecimalNumber(Field(in, 3), 0, d) || d <= 0 || d >= 100)
      return kvimport::FailCell(in, 4, kColumns[3], Field(in, 3), "a duty cycle in percent, above 0 and below 100");
    duty = Field(in, 3);
    const std::string polarity = Field(in, 4);
    if (polarity != "0" && polarity != "1")
      return kvimport::FailCell(in, 5, kColumns[4], polarity, "0 (high first) or 1 (inverted)");
    auto* c = new TClock(false);
    c->SetName(Field(in, 0).c_str());
    c->SetPeriodExprStr(period.c_str());
    c->SetOffsetExprStr(offset.c_str());
    c->SetDutyExprStr(duty.c_str());
    c->SetInvert(polarity == "1");
    c->SetRiseJitterExprStr("0");
    c->SetFallJitterExprStr("0");
    AddImportedRow(c);
  }
  return true;
}

// The radix of a column's text in parentheses (the global radix or "hex"
// for a column without one).
std::string ColumnRadix(TSpreadsheet& sheet, const std::string& text) {
  if (text.empty()) return sheet.globalRadixGiven ? sheet.globalRadix : "hex";
  if (text == "(Hex)") return "hex";
  if (text == "(Binary)") return "bin";
  if (text == "(Decimal)") return "dec";
  if (text == "(Real)") return "real";
  sheet.unsupportedRadix = true;
  return "hex";
}

// Answers false when the table cannot be read; the reader then stands
// wherever the error was found.  Otherwise it stands on the line after the
// table (a section line) or at the end of the input.
bool Vectors(TFileParse& in, TSpreadsheet& sheet, bool& more) {
  more = false;
  for (int i = 1; i < in.wordCount; ++i) {
    const std::string f = Field(in, i);
    const auto eq = f.find('=');
    if (f[0] == 'r' || f[0] == 'R') {
      sheet.globalRadixGiven = true;
      sheet.globalRadix = eq == std::string::npos ? std::string() : f.substr(eq + 1);
    } else if ((f[0] == 'e' || f[0] == 'E') && eq != std::string::npos) {
      sheet.lastLength = kv::ParseLong(f.c_str() + eq + 1);
    }
  }
  if (!kvimport::Line(in)) return true;
  enum : int { kSignal, kAbsolute, kRelative, kComment, kTimestamp, kUnit };
  const int headerFields = in.wordCount;
  std::vector<int> kind(static_cast<std::size_t>(headerFields), kSignal);
  std::vector<std::string> header(static_cast<std::size_t>(headerFields));
  for (int i = 0; i < headerFields; ++i) header[static_cast<std::size_t>(i)] = Field(in, i);
  std::vector<std::unique_ptr<TSignal>> signals(static_cast<std::size_t>(headerFields));
  int absolute = -1, relative = -1, timestamp = -1;
  for (int i = 0; i < headerFields; ++i) {
    std::string f = Field(in, i);
    if (f == "Absolute") { kind[i] = kAbsolute; absolute = i; continue; }
    if (f == "Relative") { kind[i] = kRelative; relative = i; continue; }
    if (f == "Comment") { kind[i] = kComment; continue; }
    if (f == "Timestamp[]") { kind[i] = kTimestamp; timestamp = i; continue; }
    const auto open = f.find('[');
    std::string name = f.substr(0, open);
    const std::string range = open == std::string::npos ? std::string() : f.substr(open);
    if (!name.empty() && name[0] == '&') {
      sheet.inputs = false;
      name.erase(0, 1);
    } else if (!name.empty() && name[0] == '@') {
      sheet.inputs = true;
      name.erase(0, 1);
    }
    std::string msb = "0", lsb = "0";
    if (const auto colon = range.find(':'); colon != std::string::npos) {
      msb = range.substr(1, colon - 1);
      const auto close = range.find(']', colon);
      lsb = range.substr(colon + 1, close == std::string::npos ? std::string::npos : close - colon - 1);
    }
    long long m = 0, l = 0;
    if (!SheetBound(msb, m) || !SheetBound(lsb, l) || (m > l ? m - l : l - m) >= kMaxSheetColumnWidth)
      return Fail(in, "The range [" + msb + ":" + lsb + "] of the column " + name +
                          " is wider than " + std::to_string(kMaxSheetColumnWidth) + " bits.");
    const auto paren = range.find('(');
    // Named once: a row made without a name would first look for a free
    // one of its own.
    auto s = std::make_unique<TSignal>("", '\0');
    s->SetName(name.c_str());
    s->SetDirection(sheet.inputs ? "input" : "output");
    s->SetBounds(msb.c_str(), lsb.c_str());
    const bool earlierUnsupported = sheet.unsupportedRadix;
    sheet.unsupportedRadix = false;
    s->SetRadix(ColumnRadix(sheet, paren == std::string::npos ? std::string() : range.substr(paren)).c_str());
    if (sheet.unsupportedRadix) {
      if (sheet.unsupportedRadixColumns.empty()) sheet.unsupportedRadixLine = in.lineCount;
      else sheet.unsupportedRadixColumns += ", ";
      sheet.unsupportedRadixColumns += name;
    }
    sheet.unsupportedRadix = sheet.unsupportedRadix || earlierUnsupported;
    signals[i] = std::move(s);
  }
  // A data row holds the timestamp's unit after it: one field more than the
  // header.  Field f feeds header column f, or f - 1 past the unit.
  const int rowFields = headerFields + (timestamp >= 0 ? 1 : 0);
  const auto columnOf = [&](int f) {
    if (timestamp < 0 || f <= timestamp) return f;
    return f == timestamp + 1 ? -1 : f - 1;
  };
  if (absolute < 0 && relative < 0 && timestamp < 0 && !sheet.stepGiven) {
    const std::string answer =
        AskImportText("Please enter a time step size for this spreadsheet.", "Time step", "100");
    // Cancel ends the import: without a step every row would fall on one time.
    if (answer.empty()) return false;
    const double step = kvimport::Number(answer.c_str());
    if (!(step > 0.0)) return Fail(in, "The time step " + answer + " is not a positive number.");
    sheet.step = step;
    sheet.stepGiven = true;
  }
  double factor = timestamp < 0 ? std::pow(10.0, 3 * (DisplayUnit() - BaseUnit())) : 1.0;
  std::vector<std::string> previous(static_cast<std::size_t>(headerFields));
  const auto takeCells = [&](bool emit) {
    for (int f = 0; f < rowFields; ++f) {
      const int c = columnOf(f);
      if (c < 0 || c >= headerFields || kind[c] != kSignal) continue;
      if (f >= in.wordCount)
        return Fail(in, "The row holds no value for the column " + std::string(signals[c]->name) + ".");
      if (emit) {
        char state = 'X';
        const char* exState = "";
        if (CellState(previous[c], state, exState)) signals[c]->AddSmallEventNoDup(state, exState, sheet.t);
      }
      previous[c] = Field(in, f);
    }
    return true;
  };
  bool rows = kvimport::Line(in) && !IsSectionLine(in);
  if (rows && !takeCells(false)) return false;
  kvimport::TRowOrder order(sheet.t);
  while (rows) {
    if (!kvimport::Line(in)) break;
    if (IsSectionLine(in)) {
      more = true;
      break;
    }
    if (timestamp >= 0) {
      const int u = UnitIndex(Field(in, timestamp + 1));
      if (u >= 0) factor = std::pow(10.0, 3 * (u - BaseUnit()));
    }
    const int timeColumn = absolute >= 0 ? absolute : relative >= 0 ? relative : timestamp;
    double time = 0;
    if (timeColumn >= 0 && !kvimport::DecimalNumber(Field(in, timeColumn), 0, time))
      return kvimport::FailCell(in, timeColumn + 1, header[static_cast<std::size_t>(timeColumn)],
                                Field(in, timeColumn), "a number");
    if (absolute >= 0) sheet.t = time * factor;
    else if (relative >= 0 || timestamp >= 0) sheet.t += time * factor;
    else sheet.t += sheet.step * factor;
    if (timeColumn >= 0 &&
        !order.Row(in, timeColumn + 1, header[static_cast<std::size_t>(timeColumn)], Field(in, timeColumn), sheet.t))
      return false;
    if (!takeCells(true)) return false;
  }
  if (!rows && IsSectionLine(in)) more = true;
  if (rows) {
    sheet.t += static_cast<double>(sheet.lastLength) * factor;
    for (int c = 0; c < headerFields; ++c) {
      if (kind[c] != kSignal) continue;
      char state = 'X';
      const char* exState = "";
      if (CellState(previous[c], state, exState)) signals[c]->AddSmallEventNoDup(state, exState, sheet.t);
    }
  }
  for (auto& s : signals)
    if (s) AddImportedRow(s.release());
  if (sheet.unsupportedRadix) {
    kv::MessageBox("Error.  One or more of the imported signals contained an unsupported radix.\n These have been set "
                   "to radix hex\n(" +
                       std::string(static_cast<const char*>(in.fileName)) + ", line " +
                       std::to_string(sheet.unsupportedRadixLine) + ": " + sheet.unsupportedRadixColumns + ")",
                   "Import Error", kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
    sheet.unsupportedRadix = false;
    sheet.unsupportedRadixColumns.clear();
  }
  return true;
}

}  // namespace

bool TVECTOR_To_IF(TFileParse& in) {
  BeginImportRead(in);
  in.lineCount = 0;
  in.fieldSeparator = ' ';
  TSpreadsheet sheet;
  // A sheet saved as comma-separated values: its vector table's header
  // holds commas.  It is read with the comma as the separator, as a
  // tab-separated one is read with blanks.
  for (bool vectors = false; kvimport::Line(in);) {
    if (vectors) {
      if (std::strchr(static_cast<const char*>(in.words[0]), ',')) in.fieldSeparator = ',';
      break;
    }
    vectors = ::strncasecmp(static_cast<const char*>(in.words[0]), "[vectors]", 9) == 0;
  }
  if (kvimport::Stopped(in)) return false;
  kvimport::Restart(in);
  bool anyTable = false;
  bool have = kvimport::Line(in);
  while (have) {
    if (!IsSectionLine(in)) {
      have = kvimport::Line(in);
      continue;
    }
    const std::string section = Field(in, 0);
    if (::strcasecmp(section.c_str(), "[vectors]") == 0) {
      bool more = false;
      anyTable = true;
      if (!Vectors(in, sheet, more)) return false;
      have = more;
    } else if (section == "[Timing]") {
      Timing(in);
      have = kvimport::Line(in);
    } else if (section == "[Clocks]") {
      anyTable = true;
      if (!Clocks(in)) return false;
      have = IsSectionLine(in);
    } else if (section == "[End]") {
      break;
    } else {
      have = kvimport::Line(in);
    }
  }
  if (kvimport::Stopped(in)) return false;
  if (!anyTable)
    return Fail(in, "The file holds no [Vectors] table and no [Clocks] table: it is no test-vector spreadsheet.");
  return true;
}
