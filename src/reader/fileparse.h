#pragma once
// The native reader as record readers and importers see it.
//
// Every readFrom(TFileParse&) of the model and every importer receives the
// reader through this interface; TFileParseImp (reader/fileparseimp.h) implements it.
// The words of the current line are views into lineBuffer: they stay valid
// until the next line is read, so a record reader copies what it keeps.
#include <cstddef>
#include <istream>
#include <string_view>

#include "core/mystring.h"
#include "core/qstring.h"

struct TFileEventInfo;  // one event line (reader/eventline.h)
class TLibrary;         // a parameter library

// What a record reader reports through SetReadCode.
enum TReadCode : int {
  kReadOk = 0,                  // "NO PARSE ERROR"
  kReadEarlyEof = 1,            // "EARLY END-OF-FILE"
  kReadDuplicateParm = 2,       // "DUPLICATE PARAMETER"
  kReadInvalidWord = 3,         // "INVALID WORD ENCOUNTERED"
  kReadUnknownWord = 4,         // "UNKNOWN WORD ENCOUNTERED"
  kReadInvalidString = 5,       // "INVALID STRING REQUEST"
  kReadInvalidFieldCount = 6,   // "INVALID NUMBER OF FIELDS IN LINE"
  kReadInvalidFont = 7,         // a font text that cannot be used; reading stops
  kReadNameMessage = 8,         // "" (the message text says it: a repaired or refused name)
  kReadNameRefused = 9,         // "" (a row's name was refused; no message text)
  kReadFiltered = 10,           // the row is left out by the signal filter; no message
};

// The report text of a read code ("" for the codes that carry none).
inline const char* ReadCodeText(TReadCode code) {
  switch (code) {
    case kReadOk: return "NO PARSE ERROR";
    case kReadEarlyEof: return "EARLY END-OF-FILE";
    case kReadDuplicateParm: return "DUPLICATE PARAMETER";
    case kReadInvalidWord: return "INVALID WORD ENCOUNTERED";
    case kReadUnknownWord: return "UNKNOWN WORD ENCOUNTERED";
    case kReadInvalidString: return "INVALID STRING REQUEST";
    case kReadInvalidFieldCount: return "INVALID NUMBER OF FIELDS IN LINE";
    case kReadInvalidFont: return "INVALID FONT DESCRIPTION";
    default: return "";
  }
}

// The kind of an input the reader recognised, or of an output to write.
enum TFileType : int {
  kFileNative = 0,          // read: native diagram file (first word "Timing")
  kFileTiming = 1,          // write: full native diagram file
  kFileTdml = 2,            // write: TDML markup
  kFileFilterTim = 3,       // write: native file of rows only (signal filter file)
  kFileFreeParm = 4,        // write: free parameters in native form
  kFileAllParm = 5,         // write: all parameter data in native form
  kFileTabParm = 6,         // read: tab-separated parameter text; write: free parameters as text
  kFileAllParmText = 7,     // write: all parameters as tab-separated text
  kFileCommaParm = 8,       // read: comma-separated parameter text
  kFileChrono = 9,          // read: Chrono file (".tl")
  kFileVhdl = 10,           // write: VHDL
  kFileWorkviewCmd = 11,    // write: Workview command file
  kFileNothing = 12,        // write: nothing
  kFilePodData = 13,        // read: Vextrunal pod data file (first field "[VEXTRUNAL")
  kFileWorkviewWave = 14,   // read: Workview waveform file (first field "VWFM")
  kFileUnknown = 16,        // read: not recognised
};

// The code of a block line (FindNextKeyWord) and of a field line
// (ReadNextField); reader/fieldtypes.h names the values.
using TReadType = int;
using TFieldType = int;

// The current line and where the input stands: a plain part of the reader,
// so that code reading a record's lines can take it by reference once.  In
// the checked builds every access to a field of the reader itself checks
// the reader's dynamic type; through this part it does not.
struct TReadLine {
  // The current line (lineCopy) less its first keywordLength characters,
  // with the blanks around the line and around what is left trimmed: the
  // value of a line whose value may hold blanks and tabs.  A view into
  // lineCopy, valid until the next line is read.
  std::string_view LineAfter(std::size_t keywordLength) const;

  int lineCount = 0;            // lines read since the input was opened
  char lineBuffer[1000] = {};   // the current line; splitting writes terminators into it
  char lineCopy[1000] = {};     // the current line before it was split (GetLine only)
  int wordCount = 0;            // words of the current line
  TQString* words = nullptr;    // the words of the current line, word 0 first
  char fieldSeparator = ' ';
  std::istream* stream = nullptr;
  // Offset in the stream of the next unread byte, kept by the line reader
  // so that marking a line costs no seek of the stream; -1 when the stream
  // cannot tell its position.
  std::streamoff streamOffset = -1;
};

class TAbsFileParse : public TReadLine {
 public:
  virtual ~TAbsFileParse() = default;
  virtual bool GetLineOnly() = 0;
  virtual bool GetLine() = 0;
  virtual bool GetLineNoDup() = 0;
  // Word i of the current line; past the last word: read code 5.
  virtual TQString& GetStringFromArray(int i) = 0;

  TMyString fileName;           // as shown in messages ("Clipboard" for a paste)
};

class TFileParse : public TAbsFileParse {
 public:
  virtual bool OpenClipboardForSignalPaste() = 0;
  virtual bool OpenFromStream(std::istream& in) = 0;
  virtual bool OpenAsNew(const char* file) = 0;
  virtual bool OpenForMerge(const char* file) = 0;
  virtual bool OpenForCompare(const char* file) = 0;
  virtual bool OpenAsLibrary(const char* file, TLibrary* library) = 0;
  virtual bool IsLineEvent(TFileEventInfo& info) = 0;
  virtual TFieldType ReadNextField() = 0;
  virtual bool Parse() = 0;
  virtual TReadType FindNextKeyWord() = 0;
  // Applies the three scroll values that SetLocalScrollPos kept.
  virtual void SetActualScrollPos() = 0;
  // Keeps the three "ScrollPos" values of the PROJECT block until the read ends.
  virtual void SetLocalScrollPos(double first, double second, double third) = 0;
  // Records a read code and its text with the current line number.
  virtual void SetReadCode(TReadCode code, const TMyString& text) = 0;
  virtual bool EvaluateBusSignals() = 0;
  virtual int GetFileVersion() = 0;
  virtual int GetOpenMode() = 0;
  virtual bool AreBusesEvaluated() = 0;
  virtual void MakeParmNameValid(char* name) = 0;
  virtual void MakeSignalNameValid(char* name) = 0;
  virtual bool OpenAsFilter(const char* file) = 0;
  // Shows the recorded read error, if any, and resets the code to 0.
  virtual void ParseError() = 0;
  // Refuses the input as a whole at the line (the current one when -1):
  // the text is reported, no further line is read, and the caller keeps
  // the diagram it had.
  virtual void RefuseInput(const TMyString& text, int line = -1);
  virtual TFileType GetFileType() = 0;

  // Deletes the stream and clears it (and resets the drawing window's
  // time-axis compression); defined with the reader.
  void Close();
  // Clears the stream without deleting it (a stream the caller owns).
  void CloseWithoutDeleting() { stream = nullptr; }

  int signalOffset = 0;  // rows the diagram held when a merge or paste began
};
