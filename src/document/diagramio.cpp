#include "document/diagramio.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/active.h"
#include "document/diagrammanager.h"
#include "document/diskfile.h"
#include "document/tdml.h"
#include "document/writer.h"
#include "model/parameters/parmdatalist.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparseimp.h"

namespace {

// The document's modified state settled after a read: what the undo
// handler knows of the snapshot on disk, or clean without undo.
void ProcessLoadedTimingDiagram() {
  TTimingDiagramDocument* doc = GetTimingDocument();
  if (!doc) return;
  doc->UpdateCaptions();
  TimingDocSetDirtyFlag(TimingDocIsCurrentStreamDirty());
}

bool ReadStream(std::istream& in) {
  TFileParseImp reader;
  if (!reader.OpenFromStream(in)) return true;
  const bool complete = reader.Parse();
  reader.CloseWithoutDeleting();
  if (complete) reader.SetActualScrollPos();
  return complete;
}

// The markup writer serves the file type of the markup wherever the native
// writer is asked for it (Save, the clipboard of other programs).
void InstallTdmlWriter() {
  static const bool installed = [] {
    RegisterOutputWriter(kFileTdml, [](std::ostream& os) { IF_To_TDML(os); });
    return true;
  }();
  (void)installed;
}

}  // namespace

void ClearActiveDiagram(bool resetSettings) {
  if (TTimingDiagramDocument* doc = GetTimingDocument()) doc->FlushDocument();
#if defined(__GLIBC__)
  // The rows' event blocks are many small allocations that the C library
  // keeps for later ones; a diagram of millions of events would otherwise
  // stay in the process's memory after File > New.
  malloc_trim(0);
#endif
  if (!resetSettings) return;
  // A markup file names the own table; the next diagram must not inherit
  // that name (an undo's reload keeps it: the native text has no name).
  if (TTimingDiagramDocument* doc = GetTimingDocument()) doc->ParmDatas.FileName.SetName(kOwnParmTableEntry);
  TOptions* o = GetOptions();
  if (!o) return;
  o->ResetSettings();
  if (o->MultipleUndoSwitchedOff && GetTimingDiagramManager()) {
    o->MultipleUndoSwitchedOff = false;
    TimingDocResizeUndoHandler();
  }
}

bool LoadDiagramFromStream(std::istream& in) {
  ClearActiveDiagram(false);
  const bool complete = ReadStream(in);
  if (complete) ProcessLoadedTimingDiagram();
  return complete;
}

namespace {

enum class TReadResult { kNothing, kPart, kWhole };

// Empties the diagram and reads the lines of the file before `line` into
// it: the records that came before one that cannot be kept.  False when
// they hold no row.
bool ReadFileUpToLine(const char* path, int line) {
  std::ifstream file(path, std::ios::binary);
  std::string kept;
  std::string text;
  for (int n = 1; n < line && std::getline(file, text); ++n) kept.append(text).append(1, '\n');
  if (!file) return false;
  ClearActiveDiagram(false);
  std::istringstream in(kept);
  TFileParseImp reader;
  if (!reader.OpenFromStream(in)) return false;
  reader.fileName = path;
  const bool complete = reader.Parse();
  reader.CloseWithoutDeleting();
  if (complete) reader.SetActualScrollPos();
  // A file refused at its first row holds nothing to keep: the open
  // diagram stays.
  return reader.RowsRead() > 0;
}

// A native diagram file that stops early (a truncated record, a line the
// reader cannot take, a record it refuses) has been reported record by
// record; what was read before stays, as it would in a merge.  Markup and
// non-diagram files are read whole or not at all.  stopLine is the line
// the read stopped at.
TReadResult ReadDiagramFileAs(const char* path, int& stopLine) {
  if (!GetTimingDocument() || !path) return TReadResult::kNothing;
  TFileParseImp reader;
  if (IsTdmlFileName(path)) {
    std::string error;
    const bool complete = TDML_To_IF(path, error);
    if (!complete) kv::MessageBox(error.c_str(), "Error: TDML file read failed", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return complete ? TReadResult::kWhole : TReadResult::kNothing;
  }
  if (!reader.OpenAsNew(path)) {
    const std::string text = std::string("The file ") + path + " could not be found.";
    kv::MessageBox(text.c_str(), "Error: File not found.", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return TReadResult::kNothing;
  }
  const bool complete = reader.Parse();
  // The reader reports what it found wrong inside a diagram file, but
  // says nothing of an input that is no diagram file at all.
  const bool diagram = reader.GetFileType() == kFileNative;
  if (!complete && reader.GetFileType() == kFileUnknown) {
    const std::string text = std::string("The file ") + path + " is not a timing diagram file.";
    kv::MessageBox(text.c_str(), "File Open Error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  }
  stopLine = reader.lineCount;
  const bool refused = reader.Refused();
  const int refusedAt = reader.BlockLine();
  reader.Close();
  if (complete) reader.SetActualScrollPos();
  if (complete) return TReadResult::kWhole;
  if (!diagram) return TReadResult::kNothing;
  if (refused) {
    // The refused record may stand half in the diagram: the records before
    // it are read once more, alone, and kept.
    if (refusedAt <= 1 || !ReadFileUpToLine(path, refusedAt)) return TReadResult::kNothing;
    stopLine = refusedAt;
  }
  return TReadResult::kPart;
}

}  // namespace

namespace {
bool gReadInPart = false;
}  // namespace

bool ReadDiagramFile(const char* path) {
  // The file as it was before the read: a change made while it is read
  // counts as one made after.
  const TDiskFileState before = TDiskFileState::Of(path ? path : "");
  int stopLine = 0;
  const TReadResult read = ReadDiagramFileAs(path, stopLine);
  gReadInPart = read == TReadResult::kPart;
  if (read == TReadResult::kNothing) return false;
  TDiskFileState& state = ActiveDiskFile();
  state = before;
  if (read == TReadResult::kPart) state.notRead = DescribeUnreadPart(path, stopLine);
  if (TTimingDiagramDocument* doc = GetTimingDocument()) doc->UpdateCaptions();
  return true;
}

bool DiagramFileReadInPart() { return std::exchange(gReadInPart, false); }

bool RestoreDiagramFromText(const std::string& text) {
  std::istringstream back(text);
  return RestoreDiagramFromStream(back);
}

bool RestoreDiagramFromStream(std::istream& back) {
  ClearActiveDiagram(false);
  const bool read = ReadStream(back);
  // The reader leaves the values' formulas to the open that follows it: a
  // diagram put back in place of another is evaluated here, or its samples
  // and delayed edges would be drawn, checked and exported at its start.
  ReparseAllFormulas();
  GetRowsHost().RescanAttachableList(false);
  CalcRepaintingNeeded();
  return read;
}

bool OpenDiagramFile(const char* path) {
  TTimingDiagramDocument* doc = GetTimingDocument();
  if (!doc || !path) return false;

  std::ostringstream keep;
  SaveDiagramToStream(keep, kFileTiming, true);
  const bool wasDirty = doc->IsDirtyDoc();
  const std::string ownTable = static_cast<const char*>(doc->ParmDatas.FileName.Entry);

  ClearActiveDiagram(true);
  bool read = false;
  {
    // Whatever the read would record is either undone below or replaced by
    // the new start of the undo list.
    const TUndoStepsDropped noSteps;
    read = ReadDiagramFile(path);
  }
  if (!read) {
    // The one the user had comes back with its settings, and keeps its
    // modified state.
    RestoreDiagramFromText(keep.str());
    doc->ParmDatas.FileName.SetName(ownTable.c_str());
    doc->SetDirty(wasDirty);
    return false;
  }

  doc->SetDocPath(path);
  // The diagram as read is the state on disk: the new first snapshot is
  // the clean one.  A diagram read in part is not what the file holds: it
  // stays modified, so that closing it asks first, and a save keeps the
  // file as its backup.
  doc->SetDirty(false);
  TimingDocResetUndoHandler();
  ProcessLoadedTimingDiagram();
  if (DiagramFileReadInPart()) TimingDocSetDirtyFlag(true);
  return true;
}

bool SaveDiagramFile(const char* path) {
  TTimingDiagramDocument* doc = GetTimingDocument();
  if (!doc || !path) return false;
  if (!WriteDiagramFile(path, IsTdmlFileName(path))) return false;
  RememberDiskFile(path);
  doc->SetDocPath(path);
  doc->SetDirty(false);
  SendDataChangedAdvise();
  return true;
}

bool WriteDiagramFile(const char* path, bool markup) {
  if (!GetTimingDocument() || !path) return false;
  if (markup) InstallTdmlWriter();
  return Save(path, markup ? kFileTdml : kFileTiming);
}

bool ConfirmMarkupSave() {
  const std::vector<std::string> items = TdmlUnkeptItems();
  if (items.empty()) return true;
  std::string text = "The TDML file will not keep everything this diagram holds. Not kept:\n";
  for (const std::string& item : items) text += "\n  - " + item;
  text += "\n\nNor does TDML keep most project and style settings, or the fonts and colours of rich texts.";
  text += "\n\nSave as TDML anyway?";
  return kv::MessageBox(text.c_str(), "Save As TDML", kv::MB_OKCANCEL | kv::MB_ICONEXCLAMATION) == kv::IDOK;
}
