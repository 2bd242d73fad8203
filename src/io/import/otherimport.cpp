/*
 * Turns five text formats of vectors and samples into imported rows with timed states. The readers
 * share one course: begin the import, make rows from the declarations, place the later lines as
 * states in time, then close the import. Four of them collect their rows in a TMadeRows, which
 * also fixes the column order of the cells; the oscilloscope reader builds a single analog row.
 * Small helpers at the top cut fields, check cells and split a bracketed name into name and
 * bounds. A reader that answers false leaves before the closing step, so CloseImport belongs to
 * the successful path alone.
 */
#include "io/import/otherimport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/numformat.h"
#include "io/import/importcore.h"
#include "io/import/listimport.h"
#include "io/import/textlines.h"
#include "model/signals/clock.h"
#include "model/signals/rowkind.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "reader/fileparse.h"

using kvimport::Fail;
using kvimport::QORTime;
using kvimport::TMadeRows;

namespace {

// An index outside the line gives an empty text, so callers can compare optional fields without
// testing wordCount first.
std::string Field(TFileParse& in, int i) { return i >= 0 && i < in.wordCount ? std::string(in.words[i]) : std::string(); }

// The parts of a text between runs of the separator.
std::vector<std::string> Parts(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == separator) ++i;
    if (i >= text.size()) break;
    const auto end = text.find(separator, i);
    parts.push_back(text.substr(i, end == std::string::npos ? std::string::npos : end - i));
    // The scan resumes on the separator itself, and the inner loop skips it, so neither leading
    // nor doubled separators give an empty part.
    i = end == std::string::npos ? text.size() : end;
  }
  return parts;
}

// Index i counts non-empty parts: for '1'#25 the quote as separator gives 1 as part 0, and # gives
// 25 as part 1.
std::string Part(const std::string& text, char separator, std::size_t i) {
  const std::vector<std::string> parts = Parts(text, separator);
  return i < parts.size() ? parts[i] : std::string();
}

// One cell of a row at time t.
void PutCell(TSignal* s, const char* cell, double t) {
  char state = 'X';
  std::string exState;
  SetState(s, cell, state, exState);
  PlaceState(s, state, exState, t);
}

// One cell of a table's row at time t, checked against its row (CellNeeds);
// false after the message naming file, line and column.  An x or z written
// small is the state it names.
bool PutTableCell(TFileParse& in, int field, TSignal* s, std::string cell, double t) {
  // An empty answer from CellNeeds means the cell fits its row. The message counts columns from 1,
  // fields here count from 0.
  if (const std::string needs = kvimport::CellNeeds(s, cell); !needs.empty())
    return kvimport::FailCell(in, field + 1, static_cast<const char*>(s->name), cell, needs);
  const bool bus = s->GetIntMsb() != 0 || s->GetIntLsb() != 0;
  // SetState knows the bit letters as capitals only. The cast to unsigned char keeps toupper
  // defined for characters above 127; a bus cell keeps its spelling.
  if (!bus && cell.size() == 1) cell[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cell[0])));
  // X is not among the letters SetState takes for a single bit and would end up as a value, so it
  // is placed directly as a state.
  if (!bus && cell == "X") {
    PlaceState(s, 'X', "", t);
    return true;
  }
  PutCell(s, cell.c_str(), t);
  return true;
}

// The declared signals of the current line, from its second field on, up to
// a ";" (a field that ends with one is the last).
void AddSignals(TFileParse& in, const char* direction, TMadeRows& made) {
  // Field 0 is the keyword that chose the direction, so the names begin at 1.
  for (int i = 1; i < in.wordCount; ++i) {
    std::string name = static_cast<const char*>(in.words[i]);
    if (name == ";") break;
    // In "A B;" the last field still declares B: the semicolon is cut off, the row is made, and
    // only then does the loop end.
    const bool last = !name.empty() && name.back() == ';';
    if (last) name.pop_back();
    if (!name.empty()) {
      auto* s = new TSignal(name.c_str(), 'X');
      s->SetDirection(direction);
      SetSigBits(s);
      made.Add(s);
    }
    if (last) break;
  }
}

// The rows of one import that take the cells of a line, in row order.
std::vector<TSignal*> CellRows(const TMadeRows& made) {
  // Clock rows take no cell, so an index into this list is a column number and may differ from the
  // row's index in made.
  std::vector<TSignal*> rows;
  for (TSignalObj* row : made.Rows())
    if (TSignal* s = row->ToSignal(); s && !row->IsClockRow()) rows.push_back(s);
  return rows;
}

void CloseImport() {
  SetLastFutureEventForAllSigs();
  EndImportRead();
}

}  // namespace

// Splits a declared name at its bracket, the first number being the LSB: DATA[0..7] becomes the
// name DATA with LSB 0 and MSB 7. A name without a bracket is a single bit with both bounds 0. A
// null signal is ignored.
void SetSigBits(TSignal* s) {
  if (!s) return;
  const std::string name = static_cast<const char*>(s->name);
  const auto open = name.find('[');
  if (open == std::string::npos) {
    s->SetBounds("0", "0");
    return;
  }
  const auto dot = name.find('.', open);
  const std::string lsb = name.substr(open + 1, dot == std::string::npos ? std::string::npos : dot - open - 1);
  std::string msb;
  if (dot != std::string::npos) {
    std::size_t from = dot;
    while (from < name.size() && name[from] == '.') ++from;
    const auto close = name.find(']', from);
    msb = name.substr(from, close == std::string::npos ? std::string::npos : close - from);
  }
  s->SetLSB(lsb.c_str());
  s->SetMSB(msb.empty() ? lsb.c_str() : msb.c_str());
  // Everything from the bracket on leaves the name, including a radix suffix behind it, so
  // ALT_To_IF has to collect its suffixes before the rows are made.
  s->SetName(name.substr(0, open).c_str());
}

// Works in two stages: $SIGNAL lines up to $EVENTS make the rows, then the event lines either move
// the time on or set one signal, found by its number in declaration order.
bool AWF_To_IF(TFileParse& in) {
  in.fieldSeparator = ' ';
  BeginImportRead(in);
  in.lineCount = 0;
  TMadeRows made;
  double endTime = 0.0;
  bool events = false;
  while (kvimport::LineNoDup(in)) {
    const std::string f0 = Field(in, 0);
    if (f0 == "$EVENTS") {
      events = true;
      break;
    }
    if (f0 != "$SIGNAL") continue;
    if (in.wordCount < 3) return Fail(in, "A $SIGNAL line names its signal in its third field.");
    auto* s = new TSignal(in.words[2], 'X');
    s->SetDirection(Field(in, 5) == "IN" ? "input" : "output");
    made.Add(s);
    // A later $SIGNAL line overwrites the end time, so the last one given holds for all rows.
    if (in.wordCount > 6 && !kvimport::CellNumber(in, 7, "End time", Field(in, 6), endTime)) return false;
  }
  double t = 0.0;
  kvimport::TRowOrder order;
  // Without an $EVENTS line this loop is not entered, and the import ends with the declared rows
  // alone.
  while (events && kvimport::LineNoDup(in)) {
    const std::string f0 = Field(in, 0);
    if (f0 == "$ENDWAVE") break;
    if (f0 == "I" || f0 == "D") continue;
    if (f0 == "T") {
      double step = 0;
      if (!kvimport::CellNumber(in, 2, "Time", Field(in, 1), step)) return false;
      // T lines give steps, not absolute times: steps of 5 and 10 put the values after them at 5
      // and 15 ps. Values before the first T fall at time 0.
      t += QORTime(step, "ps");
      if (!order.Row(in, 2, "Time", Field(in, 1), t)) return false;
      continue;
    }
    // The leading S is optional: "S 3 1" and "3 1" both give the third declared signal the value
    // 1.
    const int at = f0 == "S" ? 1 : 0;
    if (in.wordCount < at + 2) return Fail(in, "A value line holds a signal number and a value.");
    const long n = kv::ParseLong(in.words[at]);
    // Numbers count from 1; one below that (saturated from a huge negative
    // word, too) names no signal.
    TSignalObj* row = n >= 1 ? made.At(n - 1) : nullptr;
    TSignal* s = row ? row->ToSignal() : nullptr;
    if (!s)
      return Fail(in, "The signal number " + Field(in, at) + " names no signal: the file declares " +
                          std::to_string(made.Size()) + ".");
    PutCell(s, in.words[at + 1], t);
  }
  if (kvimport::Stopped(in)) return false;
  // Each signal is held to the end time of the declarations.
  for (TSignalObj* row : made.Rows()) {
    TSignal* s = row->ToSignal();
    if (!s) continue;
    TEventIterator last = s->GetLastEvent();
    // With an end time of 100, a row whose last event is at 40 gets the same state again at 100. A
    // row without events, or one that already reaches the end time, is left as it is.
    if (!last.Valid() || !(last.GetMinTime() < endTime)) continue;
    const char* ex = last.GetExStateRaw();
    AddFutureExStateEvent(*s, last.GetState(), ex ? ex : "", endTime);
  }
  CloseImport();
  return true;
}

// Reads the file twice, because the clock block stands after the declarations while the
// declarations must already know which names are clocks. The first pass gathers the clock names;
// after Restart the second takes declarations, clock timing and vectors in that order, each search
// going on from where the last one stopped.
bool VHDL_To_IF(TFileParse& in) {
  in.fieldSeparator = ' ';
  BeginImportRead(in);
  in.lineCount = 0;
  struct TClockRecord {
    std::string name, level1, number1, unit1, level2, number2, unit2;
  };
  std::vector<TClockRecord> clocks;
  while (kvimport::Line(in))
    if (Field(in, 1) == "Begin" && Field(in, 2) == "Clocks") break;
  while (kvimport::Line(in)) {
    if (in.wordCount < 2) continue;
    if (Field(in, 1) == "End") break;
    clocks.push_back({Field(in, 1), "", "", "", "", "", ""});
  }
  if (kvimport::Stopped(in)) return false;
  kvimport::Restart(in);

  TMadeRows made;
  std::size_t nextClock = 0;
  std::vector<TClock*> clockRows;
  while (kvimport::Line(in))
    if (Field(in, 2) == "Comment") break;
  while (kvimport::Line(in)) {
    if (Field(in, 4) == "END_SIMULATION_TIME") break;
    if (in.wordCount < 2) continue;
    const std::string name = Field(in, 1);
    TSignal* row = nullptr;
    // Only the next unused clock name is compared, so the declarations must bring the clocks in
    // the order of the clock block; a clock name out of turn becomes a plain signal. This order
    // also keeps clockRows[i] paired with clocks[i], which the timing below relies on.
    if (nextClock < clocks.size() && clocks[nextClock].name == name) {
      auto* c = new TClock(false);
      // A clock the timing block does not time still draws.
      c->MakeDefault(TClock::GetDefaultClockPeriod());
      c->SetName(name.c_str());
      clockRows.push_back(c);
      ++nextClock;
      row = c;
    } else {
      row = new TSignal(name.c_str(), 'X');
    }
    row->SetDirection(Field(in, 3).c_str());
    const std::string type = Field(in, 4);
    if (type == "std_logic") {
      row->SetBounds("0", "0");
    } else {
      const std::string range = Field(in, 6);
      row->SetBounds(std::to_string(type.empty() ? 0 : type.size() - 1).c_str(),
                     std::to_string(range.empty() ? 0 : range.size() - 1).c_str());
    }
    // The name is made legal only after the clock comparison, which needs the spelling used in the
    // file.
    std::string legal = name;
    kvimport::MakeLegalName(legal);
    if (legal != name) row->SetName(legal.c_str());
    made.Add(row);
  }

  while (kvimport::Line(in))
    if (Field(in, 2) == "Clocks") break;
  std::size_t record = 0;
  while (kvimport::Line(in)) {
    if (in.wordCount < 2) continue;
    if (Field(in, 1) == "End") break;
    // Timing lines are paired with the names of the first pass by position, and record counts how
    // many were filled.
    if (record >= clocks.size()) continue;
    TClockRecord& r = clocks[record++];
    const std::string f4 = Field(in, 3), f5 = Field(in, 4), f6 = Field(in, 5);
    // The three fields hold two phases that run across the blanks: '1'#25, ns%'0'#75 and ns% give
    // level 1 for 25 ns, then level 0 for 75 ns.
    r.level1 = Part(f4, '\'', 0);
    r.number1 = Part(f4, '#', 1);
    r.unit1 = Part(f5, '%', 0);
    r.level2 = Part(f5, '\'', 1);
    r.number2 = Part(f5, '#', 1);
    r.unit2 = Part(f6, '%', 0);
  }

  while (kvimport::Line(in))
    if (Field(in, 3) == "Vectors") break;
  while (kvimport::Line(in))
    if (Field(in, 0) == "%@") break;
  const std::vector<TSignal*> cells = CellRows(made);
  std::size_t timed = 0;
  kvimport::TRowSpacing spacing;
  kvimport::TRowOrder order;
  while (kvimport::Line(in)) {
    if (Field(in, 1) == "END_VECTORS") break;
    // A row holds the cells from the left, with the time and its unit as the last two fields. A
    // longer row is accepted, and the fields between are not looked at.
    if (in.wordCount < static_cast<int>(cells.size()) + 2)
      return Fail(in, "The vector holds " + std::to_string(in.wordCount) + " fields where " +
                          std::to_string(cells.size()) + " values, the time and its unit are declared.");
    double number = 0;
    const std::string cell = Field(in, in.wordCount - 2), unit = Field(in, in.wordCount - 1);
    if (!kvimport::CellNumber(in, in.wordCount - 1, "Time", cell, number) ||
        !kvimport::CellUnit(in, in.wordCount, "Unit", unit))
      return false;
    const double t = QORTime(number, unit.c_str());
    if (!order.Row(in, in.wordCount - 1, "Time", cell + " " + unit, t)) return false;
    spacing.Row(t);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // A bus's value is digits of its radix; a bit may be any of the nine
      // levels of its std_logic.
      const std::string cell = Field(in, static_cast<int>(i));
      const bool bus = cells[i]->GetIntMsb() != 0 || cells[i]->GetIntLsb() != 0;
      if (const std::string needs = bus ? kvimport::CellNeeds(cells[i], cell) : ""; !needs.empty())
        return kvimport::FailCell(in, static_cast<int>(i) + 1, static_cast<const char*>(cells[i]->name), cell, needs);
      PutCell(cells[i], cell.c_str(), t);
    }
    // The counter timed outlives the row, so the clocks are timed once, at the first vector, and
    // later rows pass over this loop. A file without vectors leaves the clocks at their default
    // period.
    for (; timed < clockRows.size() && timed < record; ++timed) {
      const TClockRecord& r = clocks[timed];
      const double p1 = QORTime(kvimport::Number(r.number1.c_str()), r.unit1.c_str());
      const double p2 = QORTime(kvimport::Number(r.number2.c_str()), r.unit2.c_str());
      // Phases that do not add up to a positive period keep the default set at the declaration,
      // and the division below never meets a zero.
      if (!(p1 + p2 > 0.0)) continue;
      clockRows[timed]->MakeDefault(p1 + p2);
      // The duty is the first phase's share of the period: phases of 25 and 75 make a period of
      // 100 with a duty of 25 percent.
      clockRows[timed]->SetDutyExprStr(kv::GcvtText(100.0 * p1 / (p1 + p2), 4).c_str());
    }
  }
  if (kvimport::Stopped(in)) return false;
  // No later row ends the last one, so its states are held up to an end taken from the row
  // spacing. Without rows there is nothing to hold.
  if (spacing.Any()) kvimport::HoldLastRow(cells, spacing.End(0.0));
  CloseImport();
  return true;
}

// Reads declarations up to PATTERN, then rows of a time followed by one value for each signal,
// closed by a lone semicolon. Radixes are collected on the way and set before the first row, since
// the check of a bus cell depends on them.
bool ALT_To_IF(TFileParse& in) {
  in.fieldSeparator = ' ';
  BeginImportRead(in);
  in.lineCount = 0;
  TMadeRows made;
  std::string unit;
  char radix = '\0';
  // The radix suffixes of the declarations (DATA[0..7]\H), by name.
  std::vector<std::pair<std::string, char>> suffixes;
  bool pattern = false;
  while (kvimport::LineNoDup(in)) {
    const std::string f0 = Field(in, 0);
    if (f0 == "PATTERN") {
      pattern = true;
      break;
    }
    const char* direction = f0 == "INPUTS" ? "input" : f0 == "OUTPUTS" ? "output" : f0 == "BURIED" ? "internal" : nullptr;
    if (direction) {
      for (int i = 1; i < in.wordCount; ++i) {
        const std::string field = static_cast<const char*>(in.words[i]);
        if (field == ";") break;
        const auto slash = field.find('\\');
        // A backslash with no name before it or no letter after it declares no suffix.
        if (slash == std::string::npos || slash == 0 || slash + 1 >= field.size()) continue;
        const auto open = field.find('[');
        // The key has to match the row's name as SetSigBits leaves it: DATA[0..7]\H is stored as
        // DATA with H, while a field without a bracket is stored whole.
        suffixes.push_back({open == std::string::npos || open == 0 ? field : field.substr(0, open), field[slash + 1]});
      }
      AddSignals(in, direction, made);
    } else if (f0 == "UNIT") {
      unit = Field(in, 1);
      if (!unit.empty() && unit.back() == ';') unit.pop_back();
      if (!kvimport::CellUnit(in, 2, "Unit", unit)) return false;
      kvimport::UseBaseTimeUnit(unit == "s" ? TU_s : StrToUnit(unit.c_str()), true);
    } else if (f0 == "RADIX") {
      // A RADIX line without a second field yields the terminating zero of an empty text, which
      // counts as no radix below.
      radix = Field(in, 1)[0];
    }
  }
  if (kvimport::Stopped(in)) return false;
  if (!pattern) return Fail(in, "The table has no PATTERN line.");
  // The table's radix goes to all rows first and the suffixes follow, so a signal's own suffix
  // wins, wherever the RADIX line stood.
  if (radix)
    for (TSignalObj* row : made.Rows()) SetRadix(radix, row->ToSignal());
  for (const auto& [name, letter] : suffixes)
    if (TSignalObj* row = made.Find(name)) SetRadix(letter, row->ToSignal());

  const std::vector<TSignal*> cells = CellRows(made);
  // Comment lines ("%") stand between PATTERN and the rows.
  kvimport::TRowSpacing spacing;
  kvimport::TRowOrder order;
  bool row = kvimport::LineNoDup(in);
  while (row && static_cast<const char*>(in.words[0])[0] == '%') row = kvimport::LineNoDup(in);
  for (; row; row = kvimport::LineNoDup(in)) {
    std::string time = Field(in, 0);
    if (time == ";") break;
    // The time is written with a trailing mark: 120> is read as 120.
    std::erase(time, '>');
    double number = 0;
    if (!kvimport::CellNumber(in, 1, "Time", time, number)) return false;
    const double t = QORTime(number, unit.c_str());
    if (!order.Row(in, 1, "Time", time, t)) return false;
    spacing.Row(t);
    std::size_t next = 0;
    // Fields and signals are counted apart because "=" uses up a field but no signal: in "10> 0 1
    // = 5" the fields 1, 2 and 4 go to the signals 0, 1 and 2. Fields beyond the last signal are
    // not read.
    for (int i = 1; i < in.wordCount && next < cells.size(); ++i) {
      if (in.words[i] == "=") continue;
      if (!PutTableCell(in, i, cells[next++], static_cast<const char*>(in.words[i]), t)) return false;
    }
    if (next < cells.size())
      return Fail(in, "The pattern row holds " + std::to_string(next) + " values for " + std::to_string(cells.size()) +
                          " signals.");
  }
  if (kvimport::Stopped(in)) return false;
  if (spacing.Any()) kvimport::HoldLastRow(cells, spacing.End(0.0));
  CloseImport();
  return true;
}

// The rows of this format carry no time: each lies one period after the one before it, and the
// period and unit come from the header. Inputs come first in the columns, then outputs.
bool GERMAN_To_IF(TFileParse& in) {
  in.fieldSeparator = ' ';
  BeginImportRead(in);
  in.lineCount = 0;
  TMadeRows made;
  double period = 0.0;
  bool found = false;
  while (kvimport::LineNoDup(in))
    if (Field(in, 0) == "INP") {
      found = true;
      break;
    }
  if (found) {
    AddSignals(in, "input", made);
    // OUT is accepted only on the line after INP, and PERIOD only on the line after OUT.
    if (kvimport::LineNoDup(in) && Field(in, 0) == "OUT") {
      AddSignals(in, "output", made);
      if (kvimport::LineNoDup(in) && Field(in, 0) == "PERIOD") {
        period = kvimport::Number(Field(in, 1).c_str());
        // Rows one period apart: none, or a period back, would lay them
        // over one another.
        if (!(period > 0.0)) return kvimport::FailCell(in, 2, "Period", Field(in, 1), "a period above 0");
      }
    }
  }
  // The reads above may have stopped on the TIME_UNIT line itself, so the current line is tested
  // before another is fetched.
  bool unitFound = Field(in, 0) == "TIME_UNIT";
  while (!unitFound && kvimport::LineNoDup(in)) unitFound = Field(in, 0) == "TIME_UNIT";
  if (kvimport::Stopped(in)) return false;
  if (!unitFound) return Fail(in, "The file has no TIME_UNIT line.");
  // 10ns gives ns: the two characters that end with the first "s".
  const std::string given = Field(in, 1);
  const auto s = given.find('s');
  const std::string unit = s != std::string::npos && s > 0 ? given.substr(s - 1, 2) : given;
  if (unit != "fs" && unit != "ps" && unit != "ns" && unit != "us" && unit != "ms")
    return Fail(in, "The time unit " + given + " is none of fs, ps, ns, us and ms.");
  // The file's unit becomes the base unit, so the period and the row times are used as plain
  // numbers, without QORTime.
  kvimport::UseBaseTimeUnit(StrToUnit(unit.c_str()), true);
  while (kvimport::LineNoDup(in))
    if (Field(in, 0) == "DATA_SECTION") break;
  const std::vector<TSignal*> cells = CellRows(made);
  double t = 0.0;
  kvimport::TRowSpacing spacing;
  while (kvimport::LineNoDup(in)) {
    if (Field(in, 0) == "usw.") break;
    if (in.wordCount < static_cast<int>(cells.size()))
      return Fail(in, "The row holds " + std::to_string(in.wordCount) + " values for " + std::to_string(cells.size()) +
                          " signals.");
    for (std::size_t i = 0; i < cells.size(); ++i)
      if (!PutTableCell(in, static_cast<int>(i), cells[i], static_cast<const char*>(in.words[static_cast<int>(i)]), t))
        return false;
    // The row's time is noted before it moves on: with a period of 20 the rows lie at 0, 20 and
    // 40.
    spacing.Row(t);
    t += period;
  }
  if (kvimport::Stopped(in)) return false;
  // The period is known here and goes to End, where the readers with timed rows pass 0.
  if (spacing.Any()) kvimport::HoldLastRow(cells, spacing.End(period));
  CloseImport();
  return true;
}

// Builds one analog row from a fixed layout: three lines are passed over, the fourth gives the
// sample interval, nineteen more are passed over, and each line after that is a sample.
bool OSCOPE_To_IF(TFileParse& in) {
  in.fieldSeparator = ' ';
  BeginImportRead(in);
  in.lineCount = 0;
  // The trace is named after the file, so that it is a row of its own and
  // not a spacer.
  std::string name = static_cast<const char*>(in.fileName);
  if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  // A dot in first place is kept, since cutting there would leave no name at all.
  if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  kvimport::MakeLegalName(name);
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) name = "scope_" + name;

  for (int i = 0; i < 3; ++i)
    if (!kvimport::LineOnly(in)) break;
  if (!kvimport::LineNoDup(in)) {
    // A stopped read returns without a further message; only a file that simply ends gets the one
    // below.
    if (kvimport::Stopped(in)) return false;
    return Fail(in, "The file ends before its sample interval.");
  }
  double interval = kvimport::Number(Field(in, 1).c_str());
  if (!(interval > 0.0))
    return Fail(in, "The line gives no sample interval (a number of seconds in its second field).");
  const int base = GetOptions() ? static_cast<int>(GetOptions()->GetBaseTimeUnit()) : static_cast<int>(TU_ns);
  // The interval comes in seconds and is scaled to the base unit by its number: for 2 the factor
  // is 10^(15-6) = 10^9, so 1e-6 becomes 1000. Numbers above 9 leave it unscaled.
  if (base <= 9) interval *= std::pow(10.0, 15 - 3 * base);
  for (int i = 0; i < 19; ++i)
    if (!kvimport::LineOnly(in)) break;

  auto* s = new TSignal(name.c_str(), '\0');
  long n = 0;
  // The extremes are kept as the file's own text beside their values, so the thresholds carry the
  // digits as written.
  std::string low, high;
  double lowValue = 0.0, highValue = 0.0;
  while (kvimport::Line(in)) {
    const std::string text = static_cast<const char*>(in.words[0]);
    double v = 0;
    if (!kvimport::CellNumber(in, 1, "Value", text, v)) return false;
    ++n;
    // The first sample sets both extremes. Starting from 0 instead would give a trace of -3 and -2
    // a high of 0 rather than -2.
    if (n == 1 || v < lowValue) {
      lowValue = v;
      low = text;
    }
    if (n == 1 || v > highValue) {
      highValue = v;
      high = text;
    }
    s->AddSmallEvent('V', static_cast<double>(n + 1) * interval, text.c_str(), 1);
  }
  s->SetRadix("real");
  s->SetDrawAnalog(true);
  s->Props.AddNoDup("HighVoltageThreshold", high.c_str());
  s->Props.AddNoDup("LowVoltageThreshold", low.c_str());
  AddImportedRow(s);
  if (kvimport::Stopped(in)) return false;
  CloseImport();
  return true;
}
