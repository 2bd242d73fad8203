/*
 * Reads three line-oriented waveform formats and builds rows in the active diagram from them. Each
 * importer fetches lines through the kvimport readers, adds its rows through a local TMadeRows and
 * looks them up there again by position or by name, so that data lines reach rows made earlier in
 * the same import. A refused line goes through Fail, which shows the message and ends the import,
 * so callers just pass the false on. The PLD functions share their state through gPld, and the
 * Workview times depend on gScaleFactor, which the units line sets before the events that use it.
 */
#include "io/import/textimport.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/numformat.h"
#include "core/qstring.h"
#include "document/diagrammanager.h"
#include "io/import/importcore.h"
#include "io/import/textlines.h"
#include "model/signals/bus.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "reader/fileparse.h"

using kvimport::Fail;
using kvimport::TMadeRows;

// ADPLD_To_IF sets this back to 0, so the first unnamed signal of an import is SIG0.
int sigNum = 0;

namespace {

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Null gives an empty string. Only blanks and tabs go; a carriage return has already been cut off
// by LineOnly.
std::string Trimmed(const char* text) {
  std::string s(text ? text : "");
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// The blank-separated words of the current line (for the line reads that
// do not split); views into the reader's line buffer.
int SplitLine(TFileParse& in, TWordTable& words) { return TQString(in.lineBuffer).WordSplit(words, ' '); }

// A bus of the given members, in the given member order, named and appended
// after them.
TBus* MakeBus(TMadeRows& made, const std::string& name, const std::vector<TSignal*>& members) {
  // The list keeps the order of members, and that order becomes the bit order of the bus.
  TSigObjList list(false);
  for (TSignal* s : members) list.addAtTail(s);
  auto* bus = new TBus();
  bus->AddBusSignals(list, false);
  bus->SetName(name.c_str());
  made.Add(bus);
  return bus;
}

// --- Vextrunal -------------------------------------------------------------------------------------

enum class TPodSection { Other, Labels, Acquisition, Data };

// Collects equal neighbouring bits so that a signal gets one event per run instead of one per bit.
// An event carries the state and the time at which that state ends.
struct TPodRun {
  TSignal* signal = nullptr;
  char state = ' ';    // blank while no bit has been read
  double time = 0.0;
  // Ends the run in progress: its state holds up to the current time.
  void End() {
    // A run without a signal, or one in which no bit was read, adds nothing, so End may be called
    // at any header and again after the last line.
    if (signal && state != ' ') signal->AddSingleBitEvent(state, time);
    state = ' ';
  }
};

// The exact length matters as well as the digits: the decoder indexes characters 7 down to 0 of
// the word.
bool IsHexWord(const char* w) {
  if (std::strlen(w) != 8) return false;
  for (int i = 0; i < 8; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(w[i]))) return false;
  return true;
}

// --- Workview --------------------------------------------------------------------------------------

// Workview writes its times and widths in hexadecimal digits; any other
// character would count as a digit of some value and move the event.
bool IsHexDigits(const char* w) {
  // Null and the empty word are refused too, so a word that passes has at least one digit.
  if (!w || !*w) return false;
  for (; *w; ++w)
    if (!std::isxdigit(static_cast<unsigned char>(*w))) return false;
  return true;
}

// The states of a line, one per member, as the rows hold them (upper
// case); false after the message when there are too few or one is no state.
bool CheckStates(TFileParse& in, const char* text, std::size_t members, std::string& states) {
  // The whole text is copied, but just the first members characters are checked and put in upper
  // case. Anything after them stays as it was written.
  states = text;
  if (states.size() < members)
    return Fail(in, "The state \"" + states + "\" holds fewer characters than the bus has members (" +
                        std::to_string(members) + ").");
  for (std::size_t i = 0; i < members; ++i) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(states[i])));
    // strchr also finds the zero that ends its set, so a zero character needs its own test to be
    // refused.
    if (!std::strchr("01XZUWLH", c) || c == '\0')
      return kvimport::FailCell(in, 5, "State", states, "one state 0, 1, X, Z, U, W, L or H for each bit");
    states[i] = c;
  }
  return true;
}

// Handles three forms: a single signal, a bus with its members listed after "=", and a name with a
// width. In the list form the number of names decides the size; the width word is just checked for
// its digits.
bool WfmSignalLine(TFileParse& in, TMadeRows& made) {
  const std::string name = static_cast<const char*>(in.words[2]);
  if (!IsHexDigits(in.words[3]))
    return kvimport::FailCell(in, 4, "Width", static_cast<const char*>(in.words[3]),
                              "a width in hexadecimal digits");
  // A width wider than the line's states is refused below; a huge one must
  // not overflow on its way there.
  const double wide = hex(in.words[3]);
  // The limit is applied while the value is still a double, because converting an out-of-range
  // double to int is undefined. A width of "10" gives 16, and "FFFFFFFF" becomes 2147483647.
  const int width = wide >= 2147483647.0 ? 2147483647 : wide > 0.0 ? static_cast<int>(wide) : 0;
  std::string states;
  const auto eq = name.find('=');
  // A width of 0 counts as a single signal, just as 1 does.
  if (eq == std::string::npos && width <= 1) {
    if (!CheckStates(in, in.words[4], 1, states)) return false;
    made.Add(new TSignal(name.c_str(), states[0]));
    return true;
  }
  std::vector<TSignal*> members;
  std::string busName = name;
  if (eq != std::string::npos) {
    // BUS={A,B,C}: the members in list order.
    busName = name.substr(0, eq);
    std::string list = name.substr(eq + 1);
    // Both braces are optional, so BUS=A,B reads the same as BUS={A,B}.
    if (!list.empty() && list.front() == '{') list.erase(0, 1);
    if (!list.empty() && list.back() == '}') list.pop_back();
    std::vector<std::string> names;
    std::size_t from = 0;
    // The last name has no comma after it and is stored before the loop ends. "A,B" gives A and B,
    // while "A,B," gives a third, empty name, which the check below refuses.
    for (;;) {
      const auto comma = list.find(',', from);
      names.push_back(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    // Names and states are both checked before the first row is made, so a refused line adds no
    // rows of its own.
    for (const std::string& n : names)
      if (n.empty()) return Fail(in, "The bus " + name + " names an empty member.");
    if (!CheckStates(in, in.words[4], names.size(), states)) return false;
    for (const std::string& n : names) {
      auto* s = new TSignal("", '\0');
      s->SetName(n.c_str());
      made.Add(s);
      members.push_back(s);
    }
  } else {
    // NAME with a width: members NAME0 ... NAMEw-1, the highest index first
    // in the bus.
    if (!CheckStates(in, in.words[4], static_cast<std::size_t>(width), states)) return false;
    // The state check above has already limited width to the number of characters on the line, so
    // a huge width cannot make this loop run away.
    for (int i = 0; i < width; ++i) {
      auto* s = new TSignal("", '\0');
      s->SetName((name + std::to_string(i)).c_str());
      made.Add(s);
      // Rows are added with rising index while the bus order is turned round: for A with width 3
      // the rows are A0, A1, A2 and the members A2, A1, A0.
      members.insert(members.begin(), s);
    }
  }
  TBus* bus = MakeBus(made, busName, members);
  // The members were created without a state; they get it here, once the bus exists.
  SetInitialBusState(*bus, states.c_str());
  return true;
}

// Word 2 is the time, word 3 the row and word 5 the new states. The time is checked before the row
// is looked up, so a malformed time is refused even for a name that has no row.
bool WfmEventLine(TFileParse& in, TMadeRows& made) {
  if (!IsHexDigits(in.words[1]))
    return kvimport::FailCell(in, 2, "Time", static_cast<const char*>(in.words[1]),
                              "a time in hexadecimal digits");
  const double t = FromWFMTime(in.words[1]);
  TSignalObj* row = made.Find(static_cast<const char*>(in.words[2]));
  // An event for a name that no signal line of this import declared is skipped without a message.
  if (!row) return true;
  // A change before the row's last one would be put behind it.
  TSignal* changed = row->ToBus() && row->ToBus()->Members.head.next != &row->ToBus()->Members.tail
                         ? row->ToBus()->Members.head.next->item
                         : row->ToSignal();
  // A bus is judged by its first member alone. A time equal to the last change passes, and a row
  // without events takes any time.
  if (changed && changed->HasEvents() && t < changed->GetLastEvent().GetMinTime())
    return kvimport::FailCell(in, 2, "Time", static_cast<const char*>(in.words[1]),
                              "a time at or after the signal's change before");
  std::string states;
  if (TBus* bus = row->ToBus()) {
    if (!CheckStates(in, in.words[4], static_cast<std::size_t>(bus->GetBusSize()), states)) return false;
    AddFutureBusEvent(*bus, states.c_str(), t);
  } else if (TSignal* s = row->ToSignal()) {
    if (!CheckStates(in, in.words[4], 1, states)) return false;
    AddFutureEvent(*s, states[0], t);
  }
  return true;
}

// --- PLD ---------------------------------------------------------------------------------------------

struct TPldImport {
  TFileParse* in = nullptr;
  TMadeRows made;
  bool pendingSignal = false;  // a "[Signal]" line ended the last block's events
};
// Null while no PLD import runs; ADPLDProcessSignal and ADPLDProcessBus then return false at once.
// Otherwise it points at a local of ADPLD_To_IF, which must restore the old value before it
// returns.
TPldImport* gPld = nullptr;

}  // namespace

// -----------------------------------------------------------------------------------------------------

bool POD_To_IF(TFileParse& in) {
  // Label lines create the signals in file order, the acquisition section gives the bit time, and
  // each data section then selects a signal by its number. Labels and bit time are read only until
  // the first data section begins, so they have to stand before it.
  BeginImportRead(in);
  in.lineCount = 0;
  kvimport::UseBaseTimeUnit(TU_ps, false);
  TMadeRows made;
  TWordTable words;
  TPodRun run;
  TPodSection section = TPodSection::Other;
  bool dataBegun = false;
  long long perBit = 0;
  // The channel numbers whose data has already been read.
  std::unordered_set<long> given;
  while (kvimport::LineOnly(in)) {
    if (in.lineBuffer[0] == '[') {
      // Must come before the signal and the time change below, since the open run still belongs to
      // the signal of the section before.
      run.End();
      const char* header = in.lineBuffer;
      if (StartsWith(header, "[Signal Labels]")) section = TPodSection::Labels;
      else if (StartsWith(header, "[Acquisition Control]")) section = TPodSection::Acquisition;
      else if (StartsWith(header, "[Data for")) {
        section = TPodSection::Data;
        dataBegun = true;
        // The signal's number stands in characters 19 and 20.
        const std::size_t len = std::strlen(header);
        long number = -1;
        if (len > 18 && std::isdigit(static_cast<unsigned char>(header[18]))) {
          // The second digit is optional: "7" gives 7, and "12" gives 1 * 10 + 2 = 12. Without a
          // first digit the number stays -1.
          number = header[18] - '0';
          if (len > 19 && std::isdigit(static_cast<unsigned char>(header[19]))) number = number * 10 + header[19] - '0';
        }
        TSignalObj* row = made.At(number);
        run.signal = row ? row->ToSignal() : nullptr;
        // Its events run forward from time 0: a second section would go
        // back in time over the first.
        if (run.signal && !given.insert(number).second)
          return Fail(in, "The data for channel " + std::to_string(number) + " is given twice.");
        run.time = 0.0;
      } else {
        section = TPodSection::Other;
      }
      continue;
    }
    const int n = SplitLine(in, words);
    if (n == 0) continue;
    if (dataBegun) {
      for (int w = 0; w < n; ++w) {
        std::string word = static_cast<const char*>(words[w]);
        if (!IsHexWord(word.c_str()))
          return Fail(in, "The data word \"" + word + "\" is not eight hexadecimal digits.");
        // Data for a channel without a signal is still checked for its form, but its bits are
        // dropped.
        if (!run.signal) continue;
        // The least significant bit of the last digit comes first in time.
        for (int d = 7; d >= 0; --d) {
          const char* bits = PODHexDigit2Bool(static_cast<char>(std::toupper(static_cast<unsigned char>(word[d]))));
          for (int b = 3; b >= 0; --b) {
            const double start = run.time;
            run.time += static_cast<double>(perBit);
            if (bits[b] != run.state) {
              // The run that ends here holds up to the start of this bit, not to its end. The
              // blank state before the first bit makes no event.
              if (run.state != ' ') run.signal->AddSingleBitEvent(run.state, start);
              run.state = bits[b];
            }
          }
        }
      }
      continue;
    }
    if (section == TPodSection::Labels) {
      if (n < 3) return Fail(in, "A signal label line holds the signal's name as its third word.");
      made.Add(new TSignal(words[2], ' '));
    } else if (section == TPodSection::Acquisition && words[0] == "nanoseconds_per_bit") {
      if (n < 3) return Fail(in, "The line nanoseconds_per_bit gives the bit time as its third word.");
      // Counted in picoseconds; a bit time that is no number (the reader
      // takes "nan" and "inf" as numbers), goes backwards or does not fit
      // the count has no waveform to give.
      const double ns = kvimport::Number(words[2]);
      // Written as a negated range because both comparisons are false for NaN, which is thereby
      // refused as well.
      if (!(ns >= 0.0 && ns <= 1e15))
        return Fail(in, "The bit time \"" + std::string(static_cast<const char*>(words[2])) +
                            "\" is not a number of nanoseconds from 0 to 1000000000000000.");
      // Parts of a picosecond are dropped: 2.5005 ns is 2500.5 and counts as 2500. The small
      // addend keeps a product that rounding left just below a whole number from losing a
      // picosecond.
      perBit = static_cast<long long>(std::floor(ns * 1000.0 + 1e-6));
    }
  }
  // No header follows the last section, so its open run is ended here.
  run.End();
  // Each signal ends where its data ends: nothing is left waiting.
  for (TSignalObj* row : made.Rows())
    if (TSignal* s = row->ToSignal()) s->PendingState = '\0';
  EndImportRead();
  // The loop ends in the same way at the end of the file and on a stop; this call tells the two
  // apart.
  return !kvimport::Stopped(in);
}

// The table is indexed by code - 9: code 19 picks entry 10, which is ns with factor 10, so the
// time word 1F then means 310 ns. A code outside 9 to 26 selects ps and leaves gScaleFactor as it
// was.
void WFMGetScaling(int code) {
  struct TScale {
    TUnit unit;
    int factor;
  };
  static constexpr TScale kScales[] = {
      {TU_ms, 10000}, {TU_ms, 1000}, {TU_ms, 100}, {TU_ms, 1}, {TU_ms, 10}, {TU_ms, 1},   // 9 to 14
      {TU_us, 100},   {TU_us, 10},   {TU_us, 1},                                          // 15 to 17
      {TU_ns, 100},   {TU_ns, 10},   {TU_ns, 1},                                          // 18 to 20
      {TU_ps, 100},   {TU_ps, 10},   {TU_ps, 1},                                          // 21 to 23
      {TU_fs, 100},   {TU_fs, 10},   {TU_fs, 1}};                                         // 24 to 26
  TUnit unit = TU_ps;
  if (code >= 9 && code <= 26) {
    unit = kScales[code - 9].unit;
    gScaleFactor = kScales[code - 9].factor;
  }
  kvimport::UseBaseTimeUnit(unit, false);
}

// Uses the factor in force at the moment of the call, so a units line affects just the event lines
// after it.
double FromWFMTime(const char* word) { return hex(word) * gScaleFactor; }

bool WFM_To_IF(TFileParse& in) {
  BeginImportRead(in);
  in.lineCount = 0;
  in.fieldSeparator = ' ';
  // Used when the first line names no version. The number may be a word of its own (VWFM 200) or
  // joined to the keyword (VWFM200).
  int version = 210;
  if (kvimport::Line(in)) {
    const char* w0 = in.words[0];
    if (std::strcmp(w0, "VWFM") == 0 && in.wordCount > 1) version = kv::ParseInt(in.words[1]);
    else if (StartsWith(w0, "VWFM") && std::isdigit(static_cast<unsigned char>(w0[4]))) version = kv::ParseInt(w0 + 4);
  }
  TMadeRows made;
  while (kvimport::LineNoDup(in)) {
    // The first character alone decides the kind of line, and other letters are skipped. LineNoDup
    // returns no line without words, so word 0 exists here.
    switch (in.words[0][0]) {
      case 'S':
        if (in.wordCount < 5) return Fail(in, "A signal line holds at least five words.");
        if (!WfmSignalLine(in, made)) return false;
        break;
      case 'E':
        if (in.wordCount < 5) return Fail(in, "An event line holds at least five words.");
        if (!WfmEventLine(in, made)) return false;
        break;
      case 'U': {
        // The version moves the scaling code: up to 200 it is the second word of the line, after
        // that the third.
        const int at = version <= 200 ? 1 : 2;
        if (in.wordCount <= at) return Fail(in, "The units line holds no scaling code.");
        WFMGetScaling(kv::ParseInt(in.words[at]));
        break;
      }
      default:
        break;
    }
  }
  if (kvimport::Stopped(in)) return false;
  // Reached only when the input was read to its end; a stopped read has left just above.
  SetLastFutureEventForAllSigs();
  EndImportRead();
  return true;
}

// Drive 3 turns the values 0 to 2 into Z, drive 2 gives the weak states L and H, and drives 0 and
// 1 give plain 0 and 1. Value 2 is X under drives 0 to 2. So 1 with drive 2 is H, 1 with drive 3
// is Z, and 5 with drive 3 is no state.
char ADPLDStateToTWF(char value, char drive) {
  if (drive == '3' && (value == '0' || value == '1' || value == '2')) return 'Z';
  if (drive != '0' && drive != '1' && drive != '2') return '\0';
  switch (value) {
    case '0': return drive == '2' ? 'L' : '0';
    case '1': return drive == '2' ? 'H' : '1';
    case '2': return 'X';
    default: return '\0';
  }
}

bool ADPLDProcessBus(TFileParse& in, const char* blockName) {
  if (!gPld) return false;
  TMadeRows& made = gPld->made;
  // BUS(A,B,C): the members between the first four characters and the last.
  std::string line = Trimmed(in.lineBuffer);
  // For BUS(A,B,C), ten characters long, this takes five characters from position 4: A,B,C. A line
  // of five characters or fewer gives an empty list, which the loop refuses as an empty member.
  std::string list = line.size() > 5 ? line.substr(4, line.size() - 5) : std::string();
  std::deque<TSignal*> held;  // new rows go to the front, rows found to the back
  std::size_t from = 0;
  for (;;) {
    const auto comma = list.find(',', from);
    const std::string name = Trimmed(list.substr(from, comma == std::string::npos ? std::string::npos : comma - from).c_str());
    if (name.empty()) return Fail(in, "The bus line " + line + " names an empty member.");
    if (TSignalObj* row = made.Find(name)) {
      TSignal* s = row->ToSignal();
      // A member found by name must be a plain signal: buses and clock rows are refused.
      if (!s || row->IsClockRow()) return Fail(in, "The bus member " + name + " is no signal.");
      held.push_back(s);
    } else {
      auto* s = new TSignal(name.c_str(), '0');
      made.Add(s);
      // With B already present and A and C new, the deque becomes A, then A B, then C A B, and the
      // bus gets B, A, C. When all three are new, the bus keeps the order of the line.
      held.push_front(s);
    }
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  // A writable copy including its closing zero, because MakeSignalNameValid works on the buffer in
  // place.
  std::vector<char> busName(blockName, blockName + std::strlen(blockName) + 1);
  in.MakeSignalNameValid(busName.data());
  // The bus takes the held rows from the last to the first.
  MakeBus(made, busName.data(), std::vector<TSignal*>(held.rbegin(), held.rend()));
  return true;
}

bool ADPLDProcessSignal(TFileParse& in) {
  // Reads one block in fixed order: the name, a second line that may describe a bus, three lines
  // that are passed over, the event count, the initial state and then the events. Input that ends
  // before the initial state gives true without a row, and the caller finds out why the reading
  // ended.
  if (!gPld) return false;
  TMadeRows& made = gPld->made;
  TWordTable words;
  if (!kvimport::LineOnly(in)) return true;
  std::string name = Trimmed(in.lineBuffer);
  if (name.empty()) name = "SIG" + std::to_string(sigNum++);
  if (!kvimport::LineOnly(in)) return true;
  const std::string second = Trimmed(in.lineBuffer);
  if (second.size() > 1 && StartsWith(second.c_str(), "BUS")) return ADPLDProcessBus(in, name.c_str());
  for (int i = 0; i < 3; ++i)
    if (!kvimport::LineOnly(in)) return true;
  if (!kvimport::LineOnly(in)) return true;
  const long count = kv::ParseLong(in.lineBuffer);
  if (!kvimport::LineOnly(in)) return true;
  if (SplitLine(in, words) < 4) return Fail(in, "An event line holds at least four words.");
  const char initial = ADPLDStateToTWF(words[2][0], words[3][0]);
  if (!initial)
    return Fail(in, "The value " + std::string(words[2]) + " with the drive " + std::string(words[3]) +
                        " is no logic state.");
  TSignal* signal = nullptr;
  if (TSignalObj* row = made.Find(name)) {
    signal = row->ToSignal();
    if (!signal || row->IsClockRow()) return Fail(in, "The signal block " + name + " names a bus.");
  } else {
    signal = new TSignal(name.c_str(), initial);
    made.Add(signal);
  }
  char last = initial;
  // The count is an upper limit: an end mark, the start of another block or the end of the input
  // finishes the events sooner.
  for (long i = 0; i < count; ++i) {
    if (!kvimport::LineOnly(in)) break;
    const std::string text = Trimmed(in.lineBuffer);
    if (text == "[End Signal]") break;
    if (text == "[Signal]") {
      // The line that opens the next block is already consumed, so the flag tells ADPLD_To_IF to
      // start that block without reading another line.
      gPld->pendingSignal = true;
      break;
    }
    if (SplitLine(in, words) < 4) return Fail(in, "An event line holds at least four words.");
    const char state = ADPLDStateToTWF(words[2][0], words[3][0]);
    if (!state)
      return Fail(in, "The value " + std::string(words[2]) + " with the drive " + std::string(words[3]) +
                          " is no logic state.");
    double t = 0;
    if (!kvimport::CellNumber(in, 2, "Time", std::string(words[1]), t)) return false;
    // Lines that repeat the state add no event: 0, 0, 1 gives a single change, at the time of the
    // third line.
    if (state != last) {
      AddFutureEvent(*signal, state, t);
      last = state;
    }
  }
  return true;
}

bool ADPLD_To_IF(TFileParse& in) {
  sigNum = 0;
  kvimport::UseBaseTimeUnit(TU_ps, true);
  if (TOptions* o = GetOptions()) o->SetDisplayTimeUnit(TU_ns);
  BeginImportRead(in);
  in.lineCount = 0;
  // File times are ns.
  kvimport::UseBaseTimeUnit(TU_ns, false);
  TPldImport pld;
  pld.in = &in;
  // The pointer in force before is put back on both ways out, since pld ends with this function.
  TPldImport* outer = gPld;
  gPld = &pld;
  bool ok = true;
  // Seven lines come before the blocks. If the input ends within them, ok is false and no block is
  // read.
  for (int i = 0; i < 7 && ok; ++i) ok = kvimport::LineOnly(in);
  // A pending block is tested first, so that no line is read and lost before it is processed.
  while (ok && (pld.pendingSignal || kvimport::LineOnly(in))) {
    if (pld.pendingSignal || Trimmed(in.lineBuffer) == "[Signal]") {
      pld.pendingSignal = false;
      if (!ADPLDProcessSignal(in)) {
        gPld = outer;
        return false;
      }
    }
  }
  gPld = outer;
  if (kvimport::Stopped(in)) return false;
  SetLastFutureEventForAllSigs();
  // Has to follow the call above, because the end time is computed from the events the rows hold
  // by then.
  if (GetTimingDocument()) {
    TSigObjList* rows = GetScrSignals();
    rows->AdjustLastEventTime(rows->ComputeLastEventTimeIncludingParms(false));
  }
  EndImportRead();
  return true;
}
