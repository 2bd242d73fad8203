#pragma once
// The readers of the blocks of a native diagram file, by block kind.
//
// The block dispatch of TFileParseImp::Parse classifies every block line and
// calls the reader registered for its kind, right after the block's keyword
// line was read (GetStringFromArray gives its words).  The readers belong to
// the subsystems of the records (rows, parameters, markers and texts, the
// list blocks, the views, the style, the options' blocks); each registers
// its reader at start-up.  A block whose kind has no reader stops the read
// with a message naming the block and its line, and Parse then returns false,
// so a diagram is never taken for complete without it.
//
// Writing a block reader:
//   bool ReadSignalBlock(TFileParseImp& reader, TFileOptions options) {
//     if (reader.GetOpenMode() == kOpenLibrary) return reader.SkipRecord();
//     ... make the object, let it read its record through the TFileParse
//     ... interface (ReadNextField, GetStringFromArray, SetReadCode) up to
//     ... and including its "!" line ...
//   }
//   RegisterBlockReader(TBlockKind::Signal, ReadSignalBlock);
// The result is not looked at; the read code decides: 0 or 10 and the
// reading goes on with the next block; 7 stops the read; any other code is
// reported ("Error in file ... at Line Number ...") and the rest of the
// record up to its "!" is skipped.  A reader that has shown its own message
// clears the code with ParseError.  A reader that passes over a whole record
// uses SkipRecord, which records "EARLY END-OF-FILE" when no "!" follows.
#include <functional>

#include "reader/fieldtypes.h"
#include "reader/fileparse.h"

class TFileParseImp;

enum class TBlockKind : int {
  Signal,           // "SIGNAL"
  Clock,            // "CLOCK"
  Bus,              // "BUS", "Bus"
  ParmData,         // "PARM", "FREE"
  Delay,            // "DELAY"
  Setup,            // "SETUP"
  Hold,             // "HOLD"
  Sample,           // "SAMPLE"
  TriggeredSample,  // "TRIGGEREDSAMPLE"
  SampleDelay,      // "SAMPLEDELAY"
  Text,             // "TEXT"
  Marker,           // "MARKER"
  View,             // "VIEW"
  CorGroup,         // "CORGROUP"
  ParmFilters,      // "PARMFILTERS"
  SignalFilters,    // "SIGNALFILTERS"
  Radix,            // "RADIX"
  Project,          // "PROJECT" of a new diagram: the options read it
  Style,            // "STYLE": the diagram style reads it
  DiagramSettings,  // "DIAGRAMTESTBENCHSETTINGS": the test-bench settings read it
  Macros,           // "MACROS"
  Count
};

// The block keyword of a kind ("SIGNAL", "PARM", ...).
const char* BlockKindName(TBlockKind kind);

using TBlockReader = std::function<bool(TFileParseImp& reader, TFileOptions options)>;

// Installs the reader of a kind (an empty one removes it) and returns the
// one it replaces.
TBlockReader RegisterBlockReader(TBlockKind kind, TBlockReader reader);
// The reader of a kind; empty when none is registered.
const TBlockReader& GetBlockReader(TBlockKind kind);

// Runs once a native diagram file has been read (to its end, or as far as
// it could be), unless it was opened as a library or a signal filter: the
// records that name others by identifier are linked then.  One slot; a new
// finisher that needs the previous one calls it itself.
using TReadFinisher = std::function<void(TFileParseImp& reader)>;
TReadFinisher RegisterReadFinisher(TReadFinisher finisher);
const TReadFinisher& GetReadFinisher();

// Readers of the inputs that are not native diagram files, by the file type
// that Parse recognised: kFileTabParm and kFileCommaParm (parameter text),
// kFileChrono (Chrono file) are called again and again, one row per call,
// until they return false; kFilePodData and kFileWorkviewWave (the
// importers) are called once and read the whole input, and a false result
// (a line they refused and reported) makes the read incomplete.  The reader stands after the header line (a Chrono file: at
// its first line) with fieldSeparator set.
using TInputReader = std::function<bool(TFileParseImp& reader)>;
TInputReader RegisterInputReader(TFileType type, TInputReader reader);
const TInputReader& GetInputReader(TFileType type);

// Registers a block reader for the life of a scope and puts back the one it
// replaced (tests and nested set-ups).
class TScopedBlockReader {
 public:
  TScopedBlockReader(TBlockKind kind, TBlockReader reader)
      : fKind(kind), fPrevious(RegisterBlockReader(kind, std::move(reader))) {}
  ~TScopedBlockReader() { RegisterBlockReader(fKind, std::move(fPrevious)); }
  TScopedBlockReader(const TScopedBlockReader&) = delete;
  TScopedBlockReader& operator=(const TScopedBlockReader&) = delete;

 private:
  TBlockKind fKind;
  TBlockReader fPrevious;
};

class TScopedInputReader {
 public:
  TScopedInputReader(TFileType type, TInputReader reader)
      : fType(type), fPrevious(RegisterInputReader(type, std::move(reader))) {}
  ~TScopedInputReader() { RegisterInputReader(fType, std::move(fPrevious)); }
  TScopedInputReader(const TScopedInputReader&) = delete;
  TScopedInputReader& operator=(const TScopedInputReader&) = delete;

 private:
  TFileType fType;
  TInputReader fPrevious;
};
