#pragma once
// What every waveform importer shares: the time scale of the file being
// read, small text helpers, the bus forms of the future-event protocol
// (model/signals/rowkind.h holds the signal forms), and the closing of the
// waveforms at the end of a file.
//
// Importers touch only rows they made.  A file imported into a diagram that
// already holds rows must leave those rows as they were, so the closing step
// skips every row that stood in the diagram when the import began (the
// baseline that RunImporter takes, or TImportBaseline in a test or a
// loader), and every row that has no waiting state (a row that no importer
// gave one).  Closing a row clears its waiting state, so a later import does
// not close it a second time.
#include <iosfwd>
#include <string>
#include <unordered_set>

#include "options/fixtime.h"

class TBus;
class TFileParse;
class TSignal;
class TSignalObj;

// Base time units per time step of the file being read; it keeps its value
// from one import to the next.
extern int gScaleFactor;

// The default import end time (2^48 base units), shown as "END".
inline constexpr double kImportEndOfTime = 281474976710656.0;

// "fs" "ps" "ns" "us" "ms" "s " "ks" "Ms" give 0 to 7 (letter case counts, so
// a bare "s" is not seconds); any other text gives ns.
TUnit StrToUnit(const char* text);
// A VCD "$timescale": the base time unit becomes the unit ("s" is seconds)
// and gScaleFactor the factor.  Rows already in the diagram keep their
// times: their numbers are rescaled to the new unit.
void SetVCDTimeScale(int factor, const char* unit);
// The value of a text of hexadecimal digits (either letter case); the empty
// text is 0.  Any other character counts its code minus 87, as a lower-case
// letter does.
double hex(const char* text);
// The four binary digits of one upper-case hexadecimal digit ("A" ->
// "1010"); the empty text for any other character.
const char* PODHexDigit2Bool(char c);

// The bus forms of the future-event protocol: member i (in the bus's member
// order) takes character i of the text.  Texts shorter than the bus leave
// the members past their end alone.
void SetInitialBusState(TBus& bus, const char* states);
void AddFutureBusEvent(TBus& bus, const char* states, double t);

// Closes every waiting segment at one common end time: the latest last
// event of any row it closes, at least 100 base units.  Buses and clocks are
// left alone (bus members are rows of their own); rows of the baseline and
// rows without a waiting state are left alone as well.
void SetLastFutureEventForAllSigs();

// The rows of the active diagram when an import began: the import closes
// and touches none of them.  While one lives, it is the baseline of
// SetLastFutureEventForAllSigs; without one every row with a waiting state
// is closed.
class TImportBaseline {
 public:
  TImportBaseline();
  ~TImportBaseline();
  TImportBaseline(const TImportBaseline&) = delete;
  TImportBaseline& operator=(const TImportBaseline&) = delete;
  bool Holds(const TSignalObj* row) const { return fRows.count(row) != 0; }

 private:
  std::unordered_set<const TSignalObj*> fRows;
  TImportBaseline* fPrevious;
};
// The baseline in force, or null.
const TImportBaseline* GetImportBaseline();

// An import is one undo step, "Import": the steps its own commands would
// save (a new base time unit, the zoom to the data) are held back while one
// of these lives, and the diagram is recorded once when it goes, if the
// rows changed or a command saved a step.  A large import that does not
// fit the undo buffer is still undone in one step, without a warning.  The
// first pass of a two-step import (firstPass: a loader is left in
// gSignalLoader for the user to choose the signals) records nothing: its
// change goes into the step of the loading.
class TImportUndoStep {
 public:
  explicit TImportUndoStep(bool firstPass = false);
  ~TImportUndoStep();
  TImportUndoStep(const TImportUndoStep&) = delete;
  TImportUndoStep& operator=(const TImportUndoStep&) = delete;
  // The import was refused (first pass only): the diagram goes back to what
  // it was when the step began, and no step is recorded.
  void RollBack();

 private:
  int fRows = 0;
  bool fFirstPass;
  bool fRolledBack = false;
  std::string fBefore;  // the diagram's native text when the step began
};

// Steps 1 and 2 of every importer: the reader's input back to its start,
// and the status bar's read message with three zeros.
void BeginImportRead(TFileParse& reader);
// The status bar's normal text again, and the import's progress gone.
void EndImportRead();
// A line importer has read another line: now and then its progress is
// shown, and the user may stop it there.  True once the user has asked the
// import begun last (BeginImportRead) to stop: its line reads then find no
// more lines.
bool ImportStopAsked(TFileParse& reader);
bool ImportStoppedByUser();
// The same for a loading pass that counts no lines of a TFileParse (a
// binary file's samples): BeginImportProgress in place of BeginImportRead,
// then ImportStopAsked with the file's name now and then.
void BeginImportProgress();
bool ImportStopAsked(const char* fileName, long line = 0);
// A loading pass the user stopped: the read message goes and the status
// bar says that the diagram is as it was.
void TellImportStopped(const char* fileName);
// A row the import made joins the active diagram at its end (with its name
// entered and the scroll range grown).
void AddImportedRow(TSignalObj* row);
// A text for the status bar while an import runs.
void ShowImportStatus(const char* text);

// The converter registry's way into an importer: cancels an import dialog
// still open, opens the file, takes the baseline, runs the importer and
// closes the file.  A file that cannot be
// opened is reported ("The file ... could not be found.") and gives false.
using TImporter = bool (*)(TFileParse& reader);
bool RunImporter(const char* path, TImporter importer);
// The same for an input the caller holds open (the fuzzing entries read
// their inputs from memory): the importer reads the stream as the file of
// that name, and the stream stays the caller's.  The loaders that read the
// input again later (SPICE, the fast binary format) keep a copy of it.
bool RunImporterOnStream(std::istream& in, const char* name, TImporter importer);
// For the loaders that read their input again once the import is over: true
// when the reader reads a stream of the caller's rather than a file it
// opened itself (there is no file to open again), with the stream's whole
// text; the stream is left at its end.
bool CopyCallerStream(TFileParse& reader, std::string& text);
