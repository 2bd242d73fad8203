#pragma once
// The program's side of the interface's functions: pointer forms of
// operations that take references, named list steps, factories of lists
// and cursors for scripts, and texts in the shared result buffer.  Nothing
// here knows the interpreter; the package files wrap these functions.
#include <cstddef>
#include <string>

#include "core/dlist.h"
#include "core/dlistiter.h"
#include "model/signals/edgewalk.h"

class THistoryList;
class TSignal;
class TSignalObj;
class TSigObjList;
class TSigObjIterator;
class TClock;
class TEventIterator;
class TParmList;
class TParmIterator;
class TParmData;
class TParmDataList;
class TParmDataIterator;
class TAttachableList;
class TAttachableIterator;
class TTimeMarker;
class TSample;
class TDelay;
class TDelayList;
class TBus;
class TDrawWndCore;

// The shared result buffer: 1024 bytes, overwritten by every function that
// returns it.  Texts longer than 1023 characters are cut there.
inline constexpr std::size_t kScratchSize = 1024;
char* Scratch();
// Copies a text into the buffer (cut to 1023 characters) and returns it.
char* ToScratch(const std::string& text);


// Environment and files.
THistoryList* GetHistoryList(const char* name);
int OperatingSystemIsUNIX();
char* InternalGetTempPath();
char* InternalGetTempFile(const char* path, const char* prefix, int unique);
const char* GetExecutionDirectory();
char* GetQORTempFileName();
const char* GetVersionNumber();
// Saves the active diagram through the export filter or script named.
bool SaveFile(const char* fname, const char* script);
void SetDirtyFlag(int flag);
int AppMessageBox(const char* text, const char* caption, int style);

// Names.
const char* GetTrueNameForScript(const char* badname);
const char* SetTrueNameForScript(const char* badName, const char* goodName);
bool IsHierarchName(const char* name);
bool RegistersInDiagram();

// Values and texts.
char* GetMinExprHdlString(TParmData* data);
char* GetMaxExprHdlString(TParmData* data);
char* SignedToBinaryText(const char* text, int size);
// Sets one flag of an edge walk's table; an index outside the table is
// refused (false), never written.
bool ModifyTS(TEdgeWalkMarks* marks, int index, int value);

// Pointer forms.
void AddBusSignals(TBus* bus, TSigObjList* rows, bool hide);
int SignalsToPixels(TDrawWndCore* window, TSigObjIterator* position);

// Factories: each object belongs to the script that asked for it (until
// the program takes it over).
using TSigList = DList<TSignal*>;
using TSigIterator = DListIterator<TSignal*>;
TSigObjList* NewSigObjList();
TSigIterator* NewUnattachedSigIterator();
TSigIterator* NewSigIterator(TSigList* list);
TEventIterator* NewClockEventIterator(TClock* clock);
TEventIterator* NewUnattachedEventIterator();
TSigObjIterator* NewSigObjIterator(TSigObjList* list);
TParmIterator* NewParmIterator(TParmList* list);
TParmDataIterator* NewParmDataIterator(TParmDataList* list);
TAttachableIterator* NewAttachableIterator(TAttachableList* list);
DListIterator<TTimeMarker*>* NewMarkerIterator(DList<TTimeMarker*>* list);
DListIterator<TSample*>* NewSampleIterator(DSList<TSample*>* list);
DListIterator<TDelay*>* NewDelayIterator(TDelayList* list);
DList<TTimeMarker*>* NewMarkerList();
DSList<TSample*>* NewSampleList();
TDelayList* NewDelayList();
TParmList* NewParmList();
TSigList* NewSigList();

// Events: one complete event appended to a signal's events.
void AddCompleteEvent(TSignal* signal, char state, double min, double max, const char* exState, int delayRule,
                      double minUncertainty, int driven, bool locked);
// The same, unless the last event has this state and extended state: then
// that event's times move instead.
void AddCompleteEventNoDup(TSignal* signal, char state, double min, double max, const char* exState, int delayRule,
                           double minUncertainty, int driven, bool locked);

// The Verilog texts of a clock for generated test benches.
std::string GetVerilogClockDeclarationString(TClock* clock);
std::string GetVerilogClockParametersString(TClock* clock);
std::string GetVerilogClockProcessString(TClock* clock);

// The VHDL texts of a clock for generated test benches: its process with
// its timing variables, its process alone, and the signals of its timing
// values.  With loopUntilStatusDone not 0 the process runs while the
// test-bench status is TB_ONCE or TB_LOOPING, else up to the stop time.
std::string GetVhdlClockDeclarationString(TClock* clock, int loopUntilStatusDone);
std::string GetVhdlClockProcessString(TClock* clock, int loopUntilStatusDone);
std::string GetVhdlClockParametersDeclarationsString(TClock* clock);
