#pragma once
// The writer of native diagram files.
//
// One writer serves the file, the undo snapshots and the clipboard:
//   Save(path, kFileTiming)                      the active diagram to a file
//   SaveDiagramToStream(os, kFileTiming, true)   the active diagram to a stream
//   SaveToStream(os, type, lists ...)            chosen lists to a stream
// Every block ends with a line "!"; the blocks are written in the order the
// reader needs them (correlation groups before the parameter values that
// name them, rows before the parameters that name their edges by the rows'
// save positions).
#include <functional>
#include <iosfwd>
#include <string>

#include "core/dlistiter.h"
#include "reader/fileparse.h"

class TProp;
class TSigObjIterator;
class TParmDataIterator;
class TParmIterator;
class TAttachableIterator;
class TImageView;
class TCorrelationGroup;
class TUserDefinedRadix;
class TFilter;
class TSFileName;

// True for the names spacer rows carry in a file: "$$SPACER_" followed by
// decimal digits only.  The reader gives such rows the empty name again.
bool IsSpacerFileName(const char* name);

// "Veduvi Duvidid Evavov v" + VERSIONNUM + " - Output File".
std::string NativeFileHeader();

// Writes the active diagram to the file in that type, keeping the previous
// file as its backup (MoveOldFile's name).  The text goes to a temporary
// file beside the target first, in blocks as it is formatted; only when all
// of it was written and synced does the old file become the backup and the
// new one take its place, and the folder is synced after the rename.  On
// any failure the boxes say why, naming the target's full path, the old
// file and its backup stay as they were, and the result is false.
bool Save(const char* path, TFileType type);
bool Save(const TSFileName* file, TFileType type);

namespace kv::testing {
// Called by a save right after its temporary file is made, before the save
// locks it; tests put another save into that moment.
extern std::function<void(const std::string&)> gTemporaryMade;
}  // namespace kv::testing

// The backup name of a path: the path cut at the last "." of its file name
// (never of a directory) followed by ".bk"; a file name without a dot, and
// a markup file (".tdml", ".tdm"), gets ".bk" appended.
std::string BackupFileName(const std::string& path);
// Keeps the existing file of the path as its backup: an older backup is
// deleted, the file is renamed to the backup name.  Failures are ignored
// (a path with no file loses only an older backup).
void MoveOldFile(const char* path);

// The active diagram's lists, after its events and rows were numbered.
// fullSettings: PROJECT, STYLE and DIAGRAMTESTBENCHSETTINGS; otherwise the
// short PROJECT block (scroll position and time per pixel).
void SaveDiagramToStream(std::ostream& os, TFileType type, bool fullSettings);
void SaveDiagramToStream(std::ostream& os, bool fullSettings);

// The writers of the other output types (markup 2, parameter files 4 to 7,
// VHDL 10, command files 11) belong to their subsystems, which register
// them here; SaveToStream hands the stream to the one of the type.  A type
// without a writer, and types 8, 9 and 12 on, write nothing.
using TOutputWriter = std::function<void(std::ostream& os)>;
// Installs the writer of a type (an empty one removes it) and returns the
// one it replaces.
TOutputWriter RegisterOutputWriter(TFileType type, TOutputWriter writer);
// True when some writer is registered for the type.
bool HasOutputWriter(TFileType type);

// Writes the given lists, each iterator standing at the first item to be
// written: types 1 (full diagram) and 3 (rows only) are native files, the
// others go to their registered writers.
void SaveToStream(std::ostream& os, TFileType type, DListIterator<TProp*>& macros, TSigObjIterator& rows,
                  TParmDataIterator& parmDatas, TParmIterator& parms, TAttachableIterator& attachables,
                  DListIterator<TImageView*>& views, DListIterator<TCorrelationGroup*>& corGroups,
                  DListIterator<TUserDefinedRadix*>& radixes, DListIterator<TFilter*>& parmFilters,
                  bool parmFiltersInclude, DListIterator<TFilter*>& sigFilters, bool sigFiltersInclude,
                  bool fullSettings);

// Numbers the events of every row of the active diagram, so that parameter
// records can name their edges.
void CalculateAllEventNumbers();
