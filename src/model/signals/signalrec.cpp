// The SIGNAL record of the native diagram file, with its GRID and ENDGRID
// lines, and the readers of the SIGNAL and RADIX blocks.
//
//   [HIDDEN<TAB>]SIGNAL<TAB>name
//   NOEXPORT                         (spacer, or left out of exports)
//   DIRECTION<TAB>direction
//   RADIX<TAB>radix
//   GRID<TAB>en<TAB>atMin<TAB>first<TAB>perLine<TAB>pen<TAB>colour<TAB>firstSig<TAB>lastSig
//   ENDGRID<TAB>last
//   properties ... PROPS!
//   event lines                      (diagram files only)
//   !
//   <empty line>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include <strings.h>

#include "core/numformat.h"
#include "core/textmemo.h"
#include "model/events/smallevent.h"
#include "model/parameters/parmrecio.h"
#include "model/signals/importlists.h"
#include "model/signals/naming.h"
#include "model/signals/radix.h"
#include "model/signals/recordlines.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"
#include "platform/msgbox.h"
#include "reader/blockreaders.h"
#include "reader/fieldtypes.h"
#include "reader/fileparseimp.h"
#include "reader/proplines.h"

namespace {

// The longest row name a record gives.
constexpr std::size_t kMaxReadName = 1023;

// A field of a record line, appended to the line being put together: a tab
// or a line end inside it would split or end the line, so each is written
// as a blank.
void AppendField(std::string& line, const char* text) { kv::AppendWithBlanks(line, text, "\t\r\n"); }

// A number read from a file, truncated toward zero, within the range of int.
int TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

COLORREF TruncToColor(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<COLORREF>(v);
}

TMyString WordOrEmpty(TFileParse& in, int i) {
  return i < in.wordCount ? TMyString(in.words[i]) : TMyString();
}

}  // namespace

// ---------------------------------------------------------------------------
// Grid options

namespace {

constexpr std::size_t kGridTextRoom = sizeof "GRID\t1\t1\nENDGRID\t\n" + 7 * kv::kNumTextSize;

// The GRID and ENDGRID lines of the options into text (kGridTextRoom), their
// length.
std::size_t FormatGrid(const TGridOptions& g, char* text) {
  std::size_t n = 0;
  auto add = [&](const char* s, std::size_t length) {
    std::memcpy(text + n, s, length);
    n += length;
  };
  add("GRID\t", 5);
  text[n++] = g.Enabled ? '1' : '0';
  text[n++] = '\t';
  text[n++] = g.AtMinTime ? '1' : '0';
  for (long long v : {static_cast<long long>(g.FirstEvent), static_cast<long long>(g.EventsPerLine),
                      static_cast<long long>(g.PenStyle), static_cast<long long>(g.Color),
                      static_cast<long long>(g.FirstSignal), static_cast<long long>(g.LastSignal)}) {
    text[n++] = '\t';
    n += kv::FormatInt(v, text + n);
  }
  add("\nENDGRID\t", 9);
  n += kv::FormatInt(g.LastEvent, text + n);
  text[n++] = '\n';
  return n;
}

bool SameGrid(const TGridOptions& a, const TGridOptions& b) {
  return a.Enabled == b.Enabled && a.AtMinTime == b.AtMinTime && a.FirstEvent == b.FirstEvent &&
         a.LastEvent == b.LastEvent && a.EventsPerLine == b.EventsPerLine && a.PenStyle == b.PenStyle &&
         a.Color == b.Color && a.FirstSignal == b.FirstSignal && a.LastSignal == b.LastSignal;
}

// The lines of the options appended to a record being put together.  Nearly
// every row has the options of a new row: the text of the last ones written
// is kept, as formatting their numbers cost more than comparing them.
void AppendGrid(std::string& line, const TGridOptions& g) {
  struct TLast {
    TGridOptions options;
    char text[kGridTextRoom];
    std::size_t size = 0;
  };
  static thread_local TLast last;
  if (last.size == 0 || !SameGrid(last.options, g)) {
    last.options = g;
    last.size = FormatGrid(g, last.text);
  }
  line.append(last.text, last.size);
}

}  // namespace

void TGridOptions::printOn(std::ostream& os) const {
  // Every row writes these two lines: put together here, they go to the
  // stream in one piece.
  char text[kGridTextRoom];
  os.write(text, static_cast<std::streamsize>(FormatGrid(*this, text)));
}

bool TGridOptions::readFrom(TFileParse& in) {
  Enabled = in.GetStringFromArray(1).Value() != 0.0;
  AtMinTime = in.GetStringFromArray(2).Value() != 0.0;
  FirstEvent = TruncToInt(in.GetStringFromArray(3).Value());
  EventsPerLine = TruncToInt(in.GetStringFromArray(4).Value());
  // A line every 0th event would never advance.
  if (EventsPerLine < 1) EventsPerLine = 1;
  PenStyle = TruncToInt(in.GetStringFromArray(5).Value());
  Color = TruncToColor(in.GetStringFromArray(6).Value());
  if (in.wordCount >= 8) FirstSignal = TruncToInt(in.words[7].Value());
  if (in.wordCount >= 9) LastSignal = TruncToInt(in.words[8].Value());
  return true;
}

// ---------------------------------------------------------------------------
// Writing

void TSignal::printOn(TFileType type, std::ostream& os) {
  // The lines up to the properties in one write: every save and undo step
  // writes every row, and the stream's cost per call was most of theirs.
  // The text's room is kept from row to row.
  static thread_local std::string head;
  head.clear();
  if (Hidden) head += "HIDDEN\t";
  head += "SIGNAL\t";
  AppendField(head, name);
  head += '\n';
  if (IsSpacer() || NoExport) head += "NOEXPORT\n";
  head += "DIRECTION\t";
  AppendField(head, Direction);
  head += "\nRADIX\t";
  AppendField(head, Radix);
  head += '\n';
  AppendGrid(head, GridOptions);
  os.write(head.data(), static_cast<std::streamsize>(head.size()));
  SetPropertiesFromDataMembers();
  Props.printOn(os);
  if (type == kFileTiming && !Events.isEmpty()) {
    CalcEventNumbers();
    // Writing an event changes nothing: once the stream has failed (an undo
    // snapshot larger than its buffer) the rest of a long row is not
    // formatted for nothing.  A compact block is written whole, without the
    // cursor stepping over each of its events; the walk goes on from its
    // last event.
    for (TEventIterator it = Events.peekHead(); it.Valid() && os; it.GoNext()) {
      IEventBlock* block = it.GetEventBlock();
      if (it.BlockIndex == 0 && block->IsSmallEventBlock() && block->GetNumberOfEvents() > 0) {
        static_cast<TSmallEventBlock*>(block)->PrintEvents(it.EventTime, os);
        it.BlockIndex = block->GetNumberOfEvents() - 1;
      } else {
        it.printOn(os);
      }
    }
  }
  os << "!\n\n";
}

// ---------------------------------------------------------------------------
// Reading

void TSignal::ProcessProperties(int version) {
  if (version < 52) {
    if (TProp* p = Props.FindAndExtract("ContinuouslySimulated")) {
      if (strcasecmp(p->value, "True") == 0) Props.AddNoDup("SignalActionType", "1");
      delete p;
    }
  }
  SetDataMembersFromProperties();
}

bool TSignal::readFrom(TFileParse& in) {
  // 1-2: the name, the last word of the SIGNAL line (none for a spacer).
  int keyword = in.wordCount > 0 && std::strcmp(in.words[0], "HIDDEN") == 0 ? 1 : 0;
  char readName[kMaxReadName + 1] = {};
  if (in.wordCount > keyword + 1) {
    const char* last = in.words[in.wordCount - 1];
    std::strncpy(readName, last, kMaxReadName);
  }
  in.MakeSignalNameValid(readName);
  if (TryNameNoCheckForDup(*this, readName) != 0) {
    in.SetReadCode(kReadNameRefused,
                   TMyString("The signal name \"") + readName + "\" cannot be used.");
    return false;
  }
  // 3: rows that the active signal filter leaves out are not read.
  if (GetSignalHost().IsFilteredOut(name)) {
    in.SetReadCode(kReadFiltered, "");
    return false;
  }

  const int version = in.GetFileVersion();
  // The row's name for the messages: nothing below renames the row, and a
  // copy for each row read cost a block of its own.
  const TMyString& recordName = name;
  auto missingEnd = [&](int blockLine) {
    in.SetReadCode(kReadEarlyEof, TMyString("The SIGNAL record \"") + recordName +
                                      "\" has no closing \"!\"; it ends before line " +
                                      TMyString(blockLine) + " (\"" +
                                      static_cast<const char*>(in.words[0]) +
                                      "\"), which is read as the next block.");
    in.ParseError();
  };

  // 4: the fields up to the first event line.
  bool propsSeen = false;
  for (bool reading = true; reading;) {
    TLineMark mark = MarkLine(in);
    TFieldType field = in.ReadNextField();
    if (field == kFieldEndOfInput) {
      ProcessProperties(version);
      in.SetReadCode(kReadEarlyEof,
                     TMyString("The SIGNAL record \"") + recordName + "\" has no closing \"!\".");
      return false;
    }
    switch (field) {
      case kFieldGrid:
        GridOptions.readFrom(in);
        break;
      case kFieldEndGrid:
        GridOptions.LastEvent = TruncToInt(in.GetStringFromArray(1).Value());
        break;
      case kFieldNoExport:
        NoExport = true;
        break;
      case kFieldDirection:
        Direction = WordOrEmpty(in, 1);
        break;
      case kFieldRadix:
        Radix = WordOrEmpty(in, 1);
        break;
      case kFieldWatched:
        break;
      case kFieldEndBlock:
        ProcessProperties(version);
        return true;
      default:
        if (IsBlockLine(in)) {
          // Not a line of this record: the next block begins.
          int blockLine = in.lineCount;
          RewindToMark(in, mark);
          ProcessProperties(version);
          missingEnd(blockLine);
          return true;
        }
        if (version <= 20) {
          // Files before 2.1 have no property block: a line that is no
          // keyword of the record is the first event line.
          reading = false;
          break;
        }
        if (!propsSeen) {
          // A property whose name happens to be a keyword of another record
          // is a property all the same.
          TPropLineResult r = ReadPropertyLine(Props, in);
          if (r == kPropReadError) return false;
          if (r == kPropsEnd) propsSeen = true;
          break;
        }
        if (field == kFieldNotKeyword) {
          // The bounds take effect (members and bit text); a bound the row
          // does not have is not made up, so that the record is written back
          // as it was read.
          if (TProp* p = Props.Find("MSB")) SetMSB(p->value);
          if (TProp* p = Props.Find("LSB")) SetLSB(p->value);
        }
        reading = false;
        break;
    }
  }

  // 5: the events.
  ProcessProperties(version);
  for (;;) {
    TFileEventInfo info;
    if (!in.IsLineEvent(info)) {
      if (std::strcmp(in.words[0], "!") != 0 && IsBlockLine(in)) {
        // The record ended without its "!": the block line is given back.
        missingEnd(in.lineCount);
        return true;
      }
      return true;
    }
    if (!EdgeTimesHeld(in, info.MinTime, info.MaxTime, recordName)) return true;
    AddEvent(info);
    TLineMark mark = MarkLine(in);
    if (!in.GetLine()) {
      in.SetReadCode(kReadEarlyEof,
                     TMyString("The SIGNAL record \"") + recordName + "\" has no closing \"!\".");
      return false;
    }
    if (IsBlockLine(in)) {
      int blockLine = in.lineCount;
      RewindToMark(in, mark);
      missingEnd(blockLine);
      return true;
    }
  }
}

// ---------------------------------------------------------------------------
// Block readers

namespace {

// The row name of a block line: its last word; a spacer's line has none
// after the keyword.
const char* BlockLineRowName(const TFileParse& in) {
  int keyword = in.wordCount > 0 && std::strcmp(in.words[0], "HIDDEN") == 0 ? 1 : 0;
  return in.wordCount > keyword + 1 ? static_cast<const char*>(in.words[in.wordCount - 1]) : "";
}

bool ReadSignalBlock(TFileParseImp& reader, TFileOptions options) {
  switch (reader.GetOpenMode()) {
    case kOpenLibrary:
      return reader.SkipRecord();
    case kOpenFilter:
      gFileFilterList.addAtTail(new TMyString(BlockLineRowName(reader)));
      return reader.SkipRecord();
    default:
      break;
  }
  auto* row = new TSignal("", '\0');
  reader.currentSignal = row;
  // Set before the record is read: the record reader sees the row hidden.
  row->Hidden = options == kFileHidden;
  if (!row->readFrom(reader)) {
    delete row;
    reader.currentSignal = nullptr;
    // A filtered row stops at its block line; the record is passed over
    // here, and the dispatch goes on with the next block.
    if (reader.GetReadCode() == kReadFiltered) {
      reader.SkipRecord();
      return false;
    }
    kv::MessageBox("Unable to read Signal", "File I/O Error", kv::MB_OK | kv::MB_ICONWARNING);
    return false;
  }
  if (!GetSignalHost().AddReadRow(row, reader)) {
    delete row;
    reader.currentSignal = nullptr;
    return true;
  }
  reader.CountRow();
  return true;
}

}  // namespace

void InstallSignalBlockReaders() {
  RegisterBlockReader(TBlockKind::Signal, ReadSignalBlock);
  RegisterBlockReader(TBlockKind::Radix,
                      [](TFileParseImp& reader, TFileOptions) { return ReadRadixRecord(reader); });
}

void RemoveSignalBlockReaders() {
  RegisterBlockReader(TBlockKind::Signal, TBlockReader());
  RegisterBlockReader(TBlockKind::Radix, TBlockReader());
}
