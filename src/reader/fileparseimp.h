#pragma once
// TFileParseImp: the reader of native diagram files, clipboard text,
// in-memory snapshots, parameter text, Chrono, pod data and waveform files.
//
// One reader serves one input:
//   TFileParseImp reader;
//   if (reader.OpenAsNew(path)) {      // or OpenForMerge, OpenFromStream, ...
//     bool complete = reader.Parse();  // adds to the active diagram
//     reader.Close();                  // CloseWithoutDeleting for a caller's stream
//   }
// Parse recognises the input by its first line, then hands every block of a
// native file to the reader registered for its kind (reader/blockreaders.h)
// and every other input to its input reader.  What it reads goes into the
// active diagram (core/active.h), which the caller has prepared; nothing is
// undone when the reading stops early, so a caller that must keep its
// diagram reads into a fresh one and takes it only when Parse returned true.
//
// Lines are read into lineBuffer (999 characters at most): a longer line
// stops the reading with a message instead of being cut.  The words of a
// line live in this reader's own word table, so a record reader may split
// other texts and start a nested reader (a PROJECT block loads libraries)
// without disturbing them; they are views into lineBuffer, valid until the
// next line is read.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/mystring.h"
#include "core/qstring.h"
#include "reader/fieldtypes.h"
#include "reader/fileparse.h"

class TSignal;
class TClock;
class TBus;
class TParm;
class TParmData;
class TTimeMarker;
enum class TBlockKind : int;  // reader/blockreaders.h

// The characters that name repair turns into "_".
extern const char* const gInvalidSignalChars;  // blank, tab, carriage return, line feed
extern const char* const gInvalidParmChars;    // those and * / + - ,

// Turns a leading apostrophe and every character of set in name into "_";
// true when a character of set was found (the apostrophe alone does not
// count).  A null name changes nothing.
bool ConvertIllegalCharsToUnderscores(char* name, const char* set);

// What every open starts afresh.  A plain base of the reader, so that
// SetOpenConstants resets it with one assignment: in the checked builds each
// field set one by one through the reader checks the reader's dynamic type.
struct TFileParseReadState {
  int fVersion = 0;
  TFileType fFileType = kFileUnknown;
  int fRowsRead = 0;
  int fParmsRead = 0;
  TReadCode fReadCode = kReadOk;
  int fErrorLine = -1;
  bool fMergeBaseGiven = false;
  bool fMergeDisplayGiven = false;
  double fScroll[3] = {-1.0, -1.0, -1.0};
  bool fBusesEvaluated = false;
  bool fParmRepairShown = false;
  bool fSignalRepairShown = false;
  // Reading state beyond what the format describes.
  bool fStopped = false;       // no further line is read
  bool fIncomplete = false;    // the input was not read to its end
  bool fFinished = false;      // the end of a native input was handled
  bool fUnknownShown = false;  // an unknown block was reported in this read
  int fSkipped = 0;
  // The length of the line in lineBuffer up to its first terminator.
  std::size_t fLineLength = 0;
  // Where the current line and the current block's keyword line begin in
  // the stream (-1 when the stream cannot tell), and the block's line.
  std::streamoff fLineStart = -1;
  std::streamoff fBlockStart = -1;
  int fBlockLine = 0;
  bool fReadingSetAside = false;  // the blocks set aside are being read
};

class TFileParseImp : public TFileParse, private TFileParseReadState {
 public:
  TFileParseImp();
  // Deletes a stream the reader opened itself and still holds; a stream
  // handed to OpenFromStream stays the caller's.
  ~TFileParseImp() override;
  TFileParseImp(const TFileParseImp&) = delete;
  TFileParseImp& operator=(const TFileParseImp&) = delete;

  // --- Reading lines ------------------------------------------------------
  bool GetLineOnly() override;
  bool GetLine() override;
  bool GetLineNoDup() override;
  TQString& GetStringFromArray(int i) override;

  // --- Opening (false: not opened, nothing shown; the caller reports) --------
  bool OpenClipboardForSignalPaste() override;
  bool OpenFromStream(std::istream& in) override;
  bool OpenAsNew(const char* file) override;
  bool OpenForMerge(const char* file) override;
  bool OpenForCompare(const char* file) override;
  bool OpenAsLibrary(const char* file, TLibrary* library) override;
  bool OpenAsFilter(const char* file) override;
  // Opens a regular file for reading (never creates it) and resets the
  // reading state; used by the five operations above.
  bool Open(const char* file);
  // Reads the clipboard's text through an in-memory stream of its own.
  bool OpenMemoryStream();
  // Version 0, no lines, rows or parameters read, no read code, the scroll
  // values not given, every flag cleared.
  bool SetOpenConstants();

  // --- Records ----------------------------------------------------------------
  bool IsLineEvent(TFileEventInfo& info) override;
  TFieldType ReadNextField() override;
  // Reads the whole input.  True when a recognised input was read to its
  // end; false when the kind of input was not recognised or the reading
  // stopped before the end (the input ends inside a record, a line is too
  // long, a block has no reader, a merge was refused, a record reported
  // an unusable font, code 7).  Records and unknown blocks that were
  // reported and skipped do not make it false (SkippedRecords counts them).
  bool Parse() override;
  TReadType FindNextKeyWord() override;
  // Reads lines until one whose first word is "!"; false when the input ends
  // first.
  bool FindNextExclamation();
  // Passes over the rest of a record: FindNextExclamation, and "EARLY
  // END-OF-FILE" recorded when no "!" follows.  For block readers that do not
  // read their record in the current mode.
  bool SkipRecord();
  // True when the current line is a record's "!".
  bool CurrentLineIsBlockEnd() const;

  void SetActualScrollPos() override;
  void SetLocalScrollPos(double a, double b, double c) override;
  void SetReadCode(TReadCode code, const TMyString& text) override;
  void ParseError() override;
  bool EvaluateBusSignals() override;
  void MakeParmNameValid(char* name) override;
  void MakeSignalNameValid(char* name) override;

  int GetFileVersion() override { return fVersion; }
  int GetOpenMode() override { return fOpenMode; }
  bool AreBusesEvaluated() override { return fBusesEvaluated; }
  TFileType GetFileType() override { return fFileType; }

  // Recognises the input by its first line (Parse calls it).
  TFileType DetermineInputFileType();
  // The file-read message on the status bar.
  void UpdateStatusBar();

  // --- For the block readers ------------------------------------------------
  TLibrary* GetLibrary() const { return fLibrary; }
  // A row read after the rows were finished (a parameter record before
  // the last rows asks for that) is finished again at the end of the read.
  void CountRow() {
    ++fRowsRead;
    fBusesEvaluated = false;
  }
  void CountParm() { ++fParmsRead; }
  int RowsRead() const { return fRowsRead; }
  int ParmsRead() const { return fParmsRead; }
  TReadCode GetReadCode() const { return fReadCode; }
  int GetErrorLine() const { return fErrorLine; }
  const TMyString& GetReadMessage() const { return fReadMessage; }
  // True once the reading stopped before the end of the input.
  bool StoppedEarly() const { return fIncomplete; }
  // True once the input was refused as a whole: what was read of it is not
  // to be kept (the reading has stopped as well).
  bool Refused() const { return fRefused; }
  void RefuseInput(const TMyString& text, int line = -1) override;
  // The line of the current block's keyword: after a refusal, where the
  // record that was refused begins.
  int BlockLine() const { return fBlockLine; }
  // Records and unknown blocks that were reported and passed over.
  int SkippedRecords() const { return fSkipped; }

  // A record that names rows the input has not given yet (a file whose
  // parameters come before their rows) is read again once every block of
  // the input was read and the rows are finished.  SetBlockAside, called by
  // a block reader while its block is current, passes over the rest of the
  // record and keeps the place of its keyword line; the blocks set aside
  // are then read in file order, through their block readers, before the
  // read's finisher runs.  False when the block cannot be set aside (it is
  // being read for the second time, or the stream cannot be set back), and
  // when the input ends inside the record (with "EARLY END-OF-FILE"
  // recorded).
  bool SetBlockAside();
  // True once a block was set aside in this read, until they are read
  // again: a block reader whose list keeps the file's order sets the blocks
  // after it aside too.
  bool HasBlocksSetAside() const { return !fSetAside.empty(); }
  // True while the blocks set aside are read: what fails now is reported.
  bool ReadingBlocksSetAside() const { return fReadingSetAside; }
  // The place of a problem as ParseError shows it: "Error in file F at
  // Line Number N", what went wrong and the details, one per line.
  std::string ErrorText(int line, const char* what, const char* details) const;
  bool OwnsStream() const { return fOwnsStream; }

  // The objects most recently made by the block readers.
  TSignal* currentSignal = nullptr;
  TClock* currentClock = nullptr;
  TBus* currentBus = nullptr;
  TParmData* currentParmData = nullptr;
  TParm* currentParm = nullptr;
  TTimeMarker* currentMarker = nullptr;
  // The fields of the current parameter text row (views into lineBuffer).
  const char* textName = nullptr;
  const char* textMin = nullptr;
  const char* textMax = nullptr;
  const char* textComment = nullptr;

 private:
  friend class TFileParse;

  // One line into lineBuffer; false at the end of the input, after a read
  // error and once the reading was stopped.
  bool ReadRawLine();
  // The same straight from the stream, for a stream that cannot tell its
  // position (and so cannot be read ahead).
  bool ReadRawLineUnbuffered();
  // Reads more of the stream behind the unread bytes of the block; false when
  // nothing more came.
  bool FillBlock();
  // Forgets what was read ahead; the next line is read at offset.
  void DropBlock(std::streamoff offset);
  // A block of at least bytes for the read-ahead (the kept one when it is
  // large enough); room tells how many it has.
  static std::unique_ptr<char[]> TakeBlock(std::size_t bytes, std::size_t& room);
  // Keeps a block that a reader is done with for the next one.
  static void KeepBlock(std::unique_ptr<char[]> block, std::size_t room);
  void Split(bool keepEmpty);
  void ReleaseStream();

  bool parseNext();
  // The read code after a block: reports and skips as the code asks; false
  // when the reading ends.
  bool AfterBlock();
  void CallBlockReader(TBlockKind kind, TFileOptions options);
  void SkipUnknownBlock();
  void readProjVars();
  void readStyle();
  void readDiagramSettings();
  void FinishUP();
  void RunInputReader();
  // Shows "Error in file ... at Line Number ..." (the current line, or the
  // one given) with the text and the details and stops the reading.
  void StopReading(const TMyString& text, const char* details, int line);
  void StopReading(const TMyString& text);
  // Reads the blocks set aside (FinishUP calls it).
  void ReadBlocksSetAside();
  // A line longer than the reader holds: counts it, leaves the line empty
  // and stops the reading; always false.
  bool StopAtLongLine();

  TWordTable fWords;
  // The input is read ahead in blocks: data holds the bytes of the stream
  // from offset offset, used of them valid, and the next line begins at
  // next.  A record reader or importer that sets the stream back also sets
  // streamOffset, which then differs from the offset of next: the line is
  // taken from the block when it is still there, read again from the
  // stream when not.  A plain part of the reader, which the line loop
  // reaches through one reference: in the checked builds every access to a
  // field of the reader itself checks its dynamic type, and the loop would
  // pay a dozen such checks for each line.
  struct TReadAhead {
    std::unique_ptr<char[]> data;
    std::size_t room = 0;  // bytes of data; size and the scan's slack fit in them
    std::size_t size = 0;
    std::size_t used = 0;
    std::size_t next = 0;
    std::streamoff offset = 0;
    bool streamEnded = false;
    bool readFailed = false;
  };
  TReadAhead fAhead;
  TLibrary* fLibrary = nullptr;
  bool fOwnsStream = false;
  int fOpenMode = kOpenNew;
  TMyString fReadMessage;
  // The blocks set aside: where each keyword line begins, and its number.
  struct TSetAside {
    std::streamoff offset;
    int line;
  };
  std::vector<TSetAside> fSetAside;
  int fMergeBaseTimeUnit = 0;
  int fMergeDisplayTimeUnit = 0;
  bool fRefused = false;  // nothing of the input is to be kept
};
