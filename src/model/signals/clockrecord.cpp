// The CLOCK record of the native diagram file, and the reader of the CLOCK
// block.
//
//   [HIDDEN<TAB>]CLOCK<TAB>name
//   PERIODE<TAB>formula     DUTY<TAB>formula     OFFSETE<TAB>formula
//   INITIAL<TAB>LOW|HIGH    (LOW when the clock is inverted)
//   MAXUNCERTRISE  MAXUNCERTFALL  MINUNCERTRISE  MINUNCERTFALL  JRISEE  JFALLE
//   GRID ... ENDGRID ...    [NOEXPORT]    DIRECTION<TAB>direction
//   MASTERCLOCK<TAB>name    REFERENCECLOCK<TAB>name
//   DIVISOR  PULSEWIDTH  PULSEOFFSET
//   properties ... PROPS!
//   event lines of the edges that carry something
//   !
//   <empty line>
//
// Formula lines carry the formula as typed, so references and macros
// survive; the computed values, the frequency unit and the buffer's names
// are not written.  Older files give the old numeric forms (PERIOD, OFFSET,
// JRISE, JFALL, UNCERTRISE, UNCERTFALL), which files before 1.5 convert at
// their "!"; in files before 6.0 JRISEE and JFALLE are the maximum
// uncertainties.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "core/numformat.h"
#include "model/events/clockblock.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmrecio.h"
#include "model/signals/clock.h"
#include "model/signals/importlists.h"
#include "model/signals/naming.h"
#include "model/signals/recordlines.h"
#include "model/signals/signalhost.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "reader/blockreaders.h"
#include "reader/fieldtypes.h"
#include "reader/fileparseimp.h"
#include "reader/proplines.h"

namespace {

constexpr std::size_t kMaxReadName = 1023;
constexpr unsigned kMaxFormulaText = 399;

// A formula text on its line: a line end inside it would end the record's
// line, so each is written as a blank.
void WriteFormula(std::ostream& os, const char* keyword, const TExpr* e) {
  WriteKeywordLine(os, keyword, e ? static_cast<const char*>(e->GetExpr()) : "");
}

// A one-word field: tabs would split it.
void WriteWord(std::ostream& os, const char* keyword, const char* text) {
  WriteKeywordLine(os, keyword, text, "\t\r\n");
}

// The first word after the keyword, "" when the line has none.
const char* Token1(const TFileParse& in) { return in.wordCount > 1 ? static_cast<const char*>(in.words[1]) : ""; }

// The line without its keyword, trimmed, cut to the longest formula text:
// put together where it is used, as the formula copies it.
struct TRest {
  explicit TRest(const TFileParse& in) {
    const std::string_view v = in.LineAfter(in.wordCount > 0 ? std::strlen(in.words[0]) : 0);
    const std::size_t n = v.size() < kMaxFormulaText ? v.size() : kMaxFormulaText;
    std::memcpy(text, v.data(), n);
    text[n] = '\0';
  }
  operator const char*() const { return text; }
  char text[kMaxFormulaText + 1];
};
TRest Rest(const TFileParse& in) { return TRest(in); }

// An old numeric field, kept as the text of at most 10 significant digits.
double OldNumber(const TFileParse& in) {
  return kv::ParseDouble(kv::GcvtText(kv::ParseDouble(Token1(in)), 10).c_str());
}

int TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

bool SameEventNumber(double a, double b) { return std::fabs(a - b) <= kClockTimeTolerance; }

}  // namespace

// ---------------------------------------------------------------------------
// Writing

void TClock::printOn(std::ostream& os) {
  if (Hidden) os << "HIDDEN\t";
  os << "CLOCK\t" << static_cast<const char*>(name) << '\n';
  WriteFormula(os, "PERIODE", PeriodExpr.get());
  WriteFormula(os, "DUTY", DutyExpr.get());
  WriteFormula(os, "OFFSETE", OffsetExpr.get());
  os << "INITIAL\t" << (Invert ? "LOW" : "HIGH") << '\n';
  WriteFormula(os, "MAXUNCERTRISE", MaxUncertRiseExpr);
  WriteFormula(os, "MAXUNCERTFALL", MaxUncertFallExpr);
  WriteFormula(os, "MINUNCERTRISE", MinUncertRiseExpr);
  WriteFormula(os, "MINUNCERTFALL", MinUncertFallExpr);
  WriteFormula(os, "JRISEE", RiseJitterExpr.get());
  WriteFormula(os, "JFALLE", FallJitterExpr.get());
  GridOptions.printOn(os);
  if (NoExport) os << "NOEXPORT\n";
  WriteWord(os, "DIRECTION", Direction);
  WriteWord(os, "MASTERCLOCK", MasterClockName);
  WriteWord(os, "REFERENCECLOCK", ReferenceClockName);
  WriteFormula(os, "DIVISOR", DivisorExpr.get());
  WriteFormula(os, "PULSEWIDTH", PulseWidthExpr.get());
  WriteFormula(os, "PULSEOFFSET", PulseOffsetExpr.get());
  // Unlike a signal, a clock writes its property list as it stands, so a
  // record without an action type is saved without one.
  Props.printOn(os);
  if (const TClockEventBlock* b = GetClockEventBlock()) b->PrintRealEventsOn(os);
  os << "!\n\n";
}

void TClock::printOn(TFileType, std::ostream& os) { printOn(os); }

// ---------------------------------------------------------------------------
// Reading

void TClock::ApplyReadOldNumbers(TFileParse&, const double old[6], const bool given[6]) {
  TExpr* targets[6] = {PeriodExpr.get(), OffsetExpr.get(), MaxUncertRiseExpr,
                       MaxUncertFallExpr, RiseJitterExpr.get(), FallJitterExpr.get()};
  for (int i = 0; i < 6; ++i) {
    TMyString text;
    TFixTime(given[i] ? std::trunc(old[i]) : 0.0).StrValue(text);
    targets[i]->SetExprOnly(text);
  }
}

// A record without a period formula, or with an empty one, keeps the period
// a new clock has, and its edges follow that period; the formula left empty
// would still report its initial result (the largest time) wherever the
// period is shown, exported or named by another formula.  The formula says
// the period instead, as a new clock's does.
void TClock::TakePeriodTextIfNone() {
  const char* text = PeriodExpr->GetExpr();
  while (*text == ' ' || *text == '\t') ++text;
  if (*text) return;
  TMyString period;
  TFixTime(Period).StrValue(period);
  PeriodExpr->SetExprOnly(period);
}

bool TClock::readFrom(TFileParse& in) {
  // The name is the last word of the header line, after any "HIDDEN".
  if (in.wordCount > 0 && std::strcmp(in.words[0], "HIDDEN") == 0) Hidden = true;
  char readName[kMaxReadName + 1] = {};
  if (in.wordCount > 0) std::strncpy(readName, in.words[in.wordCount - 1], kMaxReadName);
  in.MakeSignalNameValid(readName);
  if (TryNameNoCheckForDup(*this, readName) != 0) {
    in.SetReadCode(kReadNameRefused, "");
    Dump();
    return false;
  }

  // The file's blocks of this clock's correlation groups stand before the
  // rows; the clock keeps their percentages, which its writer puts back.
  for (TClockBuffer::TBufferGroup* g : {&Buffer->RisingGroup, &Buffer->FallingGroup, &Buffer->RisingFallingGroup})
    if (const TCorrelationGroup* read = FindCorGroup(g->Name)) g->Percentage = read->Percentage;

  const int version = in.GetFileVersion();
  // Records without them have no minimum uncertainty.
  MinUncertRiseExpr->SetExprOnly("0");
  MinUncertFallExpr->SetExprOnly("0");

  // The old numeric forms: period, offset, maximum rise and fall
  // uncertainty, rise and fall jitter.
  double old[6] = {};
  bool given[6] = {};
  auto keepOld = [&](int i) {
    old[i] = OldNumber(in);
    given[i] = true;
  };

  bool propsSeen = false;
  TLineMark mark;
  for (bool keywords = true; keywords;) {
    mark = MarkLine(in);
    const TFieldType field = in.ReadNextField();
    switch (field) {
      case kFieldEndOfInput:
        in.SetReadCode(kReadEarlyEof, "");
        return false;
      case kFieldPeriod: keepOld(0); break;
      case kFieldPeriodE: PeriodExpr->SetExprOnly(Rest(in)); break;
      case kFieldDuty: DutyExpr->SetExprOnly(Rest(in)); break;
      case kFieldOffset: keepOld(1); break;
      case kFieldOffsetE: OffsetExpr->SetExprOnly(Rest(in)); break;
      case kFieldInitial: {
        const char* const v = Token1(in);
        if (std::strcmp(v, "HIGH") == 0) SetInvert(false);
        else if (std::strcmp(v, "LOW") == 0) SetInvert(true);
        break;
      }
      case kFieldDrawUpArrows: Props.SetBoolean("isRisingEdgeSensitive", true); break;
      case kFieldDrawDownArrows: Props.SetBoolean("isFallingEdgeSensitive", true); break;
      case kFieldJRise: keepOld(4); break;
      case kFieldJFall: keepOld(5); break;
      case kFieldJRiseE:
        if (version < 60) {
          MaxUncertRiseExpr->SetExprOnly(Rest(in));
          RiseJitterExpr->SetExprOnly("0");
        } else {
          RiseJitterExpr->SetExprOnly(Rest(in));
        }
        break;
      case kFieldJFallE:
        if (version < 60) {
          MaxUncertFallExpr->SetExprOnly(Rest(in));
          FallJitterExpr->SetExprOnly("0");
        } else {
          FallJitterExpr->SetExprOnly(Rest(in));
        }
        break;
      case kFieldUncertRise:
        keepOld(2);
        MaxUncertRiseExpr->SetExprOnly(Rest(in));
        MinUncertRiseExpr->SetExprOnly("0");
        break;
      case kFieldUncertFall:
        keepOld(3);
        MaxUncertFallExpr->SetExprOnly(Rest(in));
        MinUncertFallExpr->SetExprOnly("0");
        break;
      case kFieldMinUncertRise: {
        const TRest rest(in);
        MinUncertRiseExpr->SetExprOnly(rest.text[0] ? rest.text : "0");
        break;
      }
      case kFieldMinUncertFall: {
        const TRest rest(in);
        MinUncertFallExpr->SetExprOnly(rest.text[0] ? rest.text : "0");
        break;
      }
      case kFieldMaxUncertRise:
        keepOld(2);
        MaxUncertRiseExpr->SetExprOnly(Rest(in));
        break;
      case kFieldMaxUncertFall:
        keepOld(3);
        MaxUncertFallExpr->SetExprOnly(Rest(in));
        break;
      case kFieldGrid: GridOptions.readFrom(in); break;
      case kFieldEndGrid:
        GridOptions.LastEvent = TruncToInt(kv::ParseDouble(Token1(in)));
        break;
      case kFieldUnits: {
        KHz = MHz = GHz = false;
        const char* const v = Token1(in);
        if (std::strcmp(v, "KHZ") == 0) KHz = true;
        else if (std::strcmp(v, "MHZ") == 0) MHz = true;
        else if (std::strcmp(v, "GHZ") == 0) GHz = true;
        break;
      }
      case kFieldNoExport: NoExport = true; break;
      case kFieldDirection: Direction = Token1(in); break;
      case kFieldMasterClock: MasterClockName = Token1(in); break;
      case kFieldReferenceClock: SetReferenceClockNameOnly(Token1(in)); break;
      case kFieldDivisor: DivisorExpr->SetExprOnly(Rest(in)); break;
      case kFieldPulseWidth: PulseWidthExpr->SetExprOnly(Rest(in)); break;
      case kFieldPulseOffset: PulseOffsetExpr->SetExprOnly(Rest(in)); break;
      case kFieldEndBlock:
        if (version < 15) ApplyReadOldNumbers(in, old, given);
        TakePeriodTextIfNone();
        SetDataMembersFromProperties();
        return true;
      case kFieldNotKeyword:
        if (version >= 21 && !propsSeen) {
          const TPropLineResult r = ReadPropertyLine(Props, in);
          if (r == kPropReadError) return false;
          if (r == kPropsEnd) propsSeen = true;
          break;
        }
        keywords = false;
        break;
      default:
        // A keyword of another record ends this one's keyword part.
        keywords = false;
        break;
    }
  }
  TakePeriodTextIfNone();
  SetDataMembersFromProperties();

  // From the line that ended the keyword part on: the edges that carry
  // something.  A repeated event number is read once.
  double lastNumber = -1.0;
  for (;;) {
    TFileEventInfo info;
    if (!in.IsLineEvent(info)) {
      if (in.wordCount > 0 && std::strcmp(in.words[0], "!") == 0) {
        if (version < 15) ApplyReadOldNumbers(in, old, given);
      } else if (IsBlockLine(in)) {
        // The record lost its "!": the next block's line goes back to the
        // input, so that the block is read.
        RewindToMark(in, mark);
      }
      return true;
    }
    const double number = static_cast<double>(info.EventNumber);
    if (!SameEventNumber(number, lastNumber)) {
      AddEvent(info);
      if (readLatestEdgeLine < 0 || info.EventNumber > readLatestEdge) {
        readLatestEdge = info.EventNumber;
        readLatestEdgeLine = in.lineCount;
      }
    }
    lastNumber = number;
    mark = MarkLine(in);
    if (!in.GetLine()) {
      in.SetReadCode(kReadEarlyEof, "");
      return false;
    }
  }
}

bool TClock::ReadEdgesHeld(TFileParse& in) const {
  // A clock line's times are not read: an edge lies where its number puts
  // it on the clock, and the edges rise with their numbers.
  const TClockEventBlock* b = GetClockEventBlock();
  if (!b || readLatestEdgeLine < 0) return true;
  return EdgeTimesHeld(in, b->GetMinTimeAtEventNumber(readLatestEdge), b->GetMaxTimeAtEventNumber(readLatestEdge),
                       name, readLatestEdgeLine);
}

// ---------------------------------------------------------------------------
// The debugging file

void TClock::DumpTo(std::ostream& os) {
  os << static_cast<const char*>(name) << '\n';
  // The edges up to the last one that carries something (a clock never
  // ends).
  const TClockEventBlock* b = GetClockEventBlock();
  if (!b || b->RealEvents.IsEmpty()) return;
  const double last = b->GetLastRealEventTime();
  for (TEventIterator it = GetFirstEventI(); it.GetMaxTime() <= last; it.GoNext()) {
    std::ostringstream t;
    t << it.GetMaxTime();
    os << t.str() << ' ' << it.GetExStateRaw() << '\n';
  }
}

void TClock::Dump() {
  // A name refused while reading a file is the file's doing: the file goes
  // into the program's own folder, not into whatever folder is current, and
  // never through a link planted there.
  if (!kv::EnsureSettingsDir()) return;
  const std::string path = kv::JoinPath(kv::SettingsDir(), "dump.clk");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::ostringstream text;
  DumpTo(text);
  const std::string s = text.str();
  std::size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// ---------------------------------------------------------------------------
// The CLOCK block

namespace {

bool ReadClockBlock(TFileParseImp& reader, TFileOptions options) {
  switch (reader.GetOpenMode()) {
    case kOpenLibrary:
      return reader.SkipRecord();
    case kOpenFilter:
      // The clock's name, as its record reader takes it: the last word.
      gFileFilterList.addAtTail(new TMyString(reader.words[reader.wordCount - 1]));
      return reader.SkipRecord();
    default:
      break;
  }
  auto* clock = new TClock(false);
  reader.currentClock = clock;
  clock->Hidden = options == kFileHidden;
  if (!clock->readFrom(reader)) {
    const bool filtered = reader.GetReadCode() == kReadFiltered;
    delete clock;
    reader.currentClock = nullptr;
    if (!filtered)
      kv::MessageBox("Unable to read Clock", "File I/O Error", kv::MB_OK | kv::MB_ICONWARNING);
    return false;
  }
  if (!GetSignalHost().AddReadRow(clock, reader)) {
    delete clock;
    reader.currentClock = nullptr;
    return true;
  }
  reader.CountRow();
  // The record keeps the formulas as typed; they are parsed once the clock
  // stands in the diagram, where the names they use can be found.
  clock->ReparseExprs();
  clock->ReadEdgesHeld(reader);
  return true;
}

}  // namespace

void InstallClockBlockReader() { RegisterBlockReader(TBlockKind::Clock, ReadClockBlock); }

void RemoveClockBlockReader() { RegisterBlockReader(TBlockKind::Clock, TBlockReader()); }
