#pragma once
// The script hooks that run at fixed project and diagram events, and the
// cursors over selections of the active diagram and the open project that
// the main scripting package hands to scripts.
//
// Each factory makes a new cursor that belongs to the caller.  The four
// selecting ones (markers, samples, time constraints, delays) make a new
// list on every call that holds the diagram's own objects in the order of
// the diagram's list, as they were at the call; when that diagram is
// emptied (closed, reloaded, undone to another state) the lists made over
// it are emptied too, so that no cursor hands out a destroyed object.
#include "core/dlistiter.h"
#include "core/mystring.h"

class TSFileName;
class TSimulationProject;
class TProjectFileName;
class TParmIterator;
class TAttachableIterator;

using TProjectFileIter = DListIterator<TProjectFileName*>;
using TMyStringIter = DListIterator<TMyString*>;

// What the hooks need of the windows above: the active diagram window and
// the insert-macro palette.  The default has no window: nothing is saved or
// opened, and the project is the simulator's.
class IScriptHookHost {
 public:
  virtual ~IScriptHookHost() = default;
  // The active diagram window's save question: kv::IDYES (saved or nothing
  // to save), kv::IDNO (changes dropped) or kv::IDCANCEL.
  virtual int SaveSessionCheck();
  // The file-name object of the active diagram window (shared per path).
  virtual TSFileName* ActiveDiagramFileName() { return nullptr; }
  // Opens the file in the active diagram window, the filter chosen by the
  // file (AUTOFILTER).
  virtual bool OpenDiagram(const char* canonicalPath) {
    (void)canonicalPath;
    return false;
  }
  // Refreshes the insert-macro palette from the macro table the scripts keep.
  virtual void UpdateMacroPalette() {}
  // The open project; with create, an untitled one is made when none is open.
  virtual TSimulationProject* CurrentProject(bool create);
};
IScriptHookHost& GetScriptHookHost();
// Installs a host (null: the default one); returns the previous one.
IScriptHookHost* SetScriptHookHost(IScriptHookHost* host);

// --- the factories ----------------------------------------------------------
TProjectFileIter* GetProjectFileListIter();
TAttachableIterator* GetMarkerListIter();
TParmIterator* GetSampleListIter();
TParmIterator* GetTimeConstraintListIter();
TParmIterator* GetDelayListIter();
TMyStringIter* GetRegisterSignalIter();
// The diagram template of the project's language: a shared buffer that the
// next call overwrites.
const char* GetTimFileTemplate();

// --- the hooks ----------------------------------------------------------------
// "processtim.pl" on the active diagram.
void ProcessTimFile();
// Makes the given diagram the active one, then "processtim.pl".
void ProcessTimFile(TSFileName* file);
// "processproject.pl", with "SimulateWhat" at "Simulate Project" meanwhile.
void ProcessProjectFile();
// "rebuildproject.pl".
void RebuildProjectFile();
