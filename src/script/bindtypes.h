#pragma once
// The package of every class that crosses to scripts: a class's handles are
// blessed into the package named here, and a parameter of the class takes
// handles of that package only (the three polymorphic bases take handles of
// any package deriving from them).  The names of lists and cursors over the
// program's template lists are the interface's own ("TMarkerListPtr" for a
// DList<TTimeMarker*>).
#include "core/dlist.h"
#include "core/dlistiter.h"
#include "script/bind.h"

class TAttachable;
class TAttachableIterator;
class TAttachableList;
class TBus;
class TClock;
class TComponentInformation;
class TDelay;
class TDelayList;
class TDrawWndCore;
class TDiagramTestBenchSettings;
class TEventIterator;
class TFileAssocNode;
class TFileColumnNode;
class THistoryList;
class THold;
class IEventBlock;
class TLibList;
class TLibrary;
class TMonitorNode;
class TMyString;
class TNextClockEvent;
class TNextEventOnClock;
class TNextHDLEvent;
class TSequenceVerification;
class TOptions;
class TParm;
class TParmData;
class TParmDataIterator;
class TParmDataList;
class TParmIterator;
class TParmList;
class TProjectFileName;
class TProp;
class TPropList;
class TSFileName;
class TSample;
class TSampleDelay;
class TSelection;
class TSetup;
class TSigObjIterator;
class TSigObjList;
class TSignal;
class TSignalObj;
class TSimulationProject;
class TSmartEvent;
class TStateVariable;
class TTextObject;
class TTimeMarker;
class TTreeConnectionInst;
class TTreeModule;
class TTriggeredSample;
class ITreeScope;
template <class T, class U>
class TCastTreeList;

// Polymorphic bases.
KV_BIND_BASE_PACKAGE(TSignalObj, "TSignalObjPtr", kvbind::kBaseSignalObj);
KV_BIND_BASE_PACKAGE(TParm, "TParmPtr", kvbind::kBaseParm);
KV_BIND_BASE_PACKAGE(TAttachable, "TAttachablePtr", kvbind::kBaseAttachable);

// Rows, events and their lists.
KV_BIND_PACKAGE(TSignal, "TSignalPtr");
KV_BIND_PACKAGE(TClock, "TClockPtr");
KV_BIND_PACKAGE(TBus, "TBusPtr");
KV_BIND_PACKAGE(TSigObjIterator, "TSigObjIteratorPtr");
KV_BIND_PACKAGE(TSigObjList, "TSigObjListPtr");
KV_BIND_PACKAGE(DListIterator<TSignal*>, "TSigIteratorPtr");
KV_BIND_PACKAGE(DList<TSignal*>, "TSigListPtr");
KV_BIND_PACKAGE(DListIterator<char*>, "TCharsIteratorPtr");
KV_BIND_PACKAGE(TSelection, "TSelectionPtr");
KV_BIND_PACKAGE(TEventIterator, "TEventIteratorPtr");
KV_BIND_PACKAGE(TSmartEvent, "TSmartEventPtr");
KV_BIND_PACKAGE(IEventBlock, "IEventBlockPtr");

// Parameters.
KV_BIND_PACKAGE(TParmData, "TParmDataPtr");
KV_BIND_PACKAGE(TParmDataList, "TParmDataListPtr");
KV_BIND_PACKAGE(TParmDataIterator, "TParmDataIteratorPtr");
KV_BIND_PACKAGE(TLibList, "TLibListPtr");
KV_BIND_PACKAGE(TLibrary, "TLibraryPtr");
KV_BIND_PACKAGE(TParmList, "TParmListPtr");
KV_BIND_PACKAGE(TParmIterator, "TParmIteratorPtr");
KV_BIND_PACKAGE(TSetup, "TSetupPtr");
KV_BIND_PACKAGE(THold, "THoldPtr");
KV_BIND_PACKAGE(TDelay, "TDelayPtr");
KV_BIND_PACKAGE(TDelayList, "TDelayListPtr");
KV_BIND_PACKAGE(DListIterator<TDelay*>, "TDelayIteratorPtr");
KV_BIND_PACKAGE(TSample, "TSamplePtr");
KV_BIND_PACKAGE(DSList<TSample*>, "TSampleListPtr");
KV_BIND_PACKAGE(DListIterator<TSample*>, "TSampleIteratorPtr");
KV_BIND_PACKAGE(TSampleDelay, "TSampleDelayPtr");
KV_BIND_PACKAGE(DListIterator<TSampleDelay*>, "TSampleDelayIteratorPtr");
KV_BIND_PACKAGE(TTriggeredSample, "TTriggeredSamplePtr");
KV_BIND_PACKAGE(DListIterator<TTriggeredSample*>, "TTriggeredSampleIteratorPtr");

// Markers, texts and attachments.
KV_BIND_PACKAGE(TTimeMarker, "TTimeMarkerPtr");
KV_BIND_PACKAGE(TTextObject, "TTextObjectPtr");
KV_BIND_PACKAGE(TAttachableList, "TAttachableListPtr");
KV_BIND_PACKAGE(TAttachableIterator, "TAttachableIteratorPtr");
KV_BIND_PACKAGE(DList<TTimeMarker*>, "TMarkerListPtr");
KV_BIND_PACKAGE(DListIterator<TTimeMarker*>, "TMarkerIteratorPtr");

// File names.
KV_BIND_PACKAGE(TSFileName, "TSFileNamePtr");
KV_BIND_PACKAGE(DListIterator<TSFileName*>, "TSFileNameListIteratorPtr");

// The drawing window (the view's mapping of times and rows to pixels).
KV_BIND_PACKAGE(TDrawWndCore, "TDrawWndPtr");

// The test-bench generator's cursors.
KV_BIND_PACKAGE(TNextEventOnClock, "TNextEventOnClockPtr");
KV_BIND_PACKAGE(TNextHDLEvent, "TNextHDLEventPtr");
KV_BIND_PACKAGE(TNextClockEvent, "TNextClockEventPtr");
KV_BIND_PACKAGE(TSequenceVerification, "TSequenceVerificationPtr");

// Test-bench information.
KV_BIND_PACKAGE(TStateVariable, "TStateVariablePtr");
KV_BIND_PACKAGE(DListIterator<TStateVariable*>, "TStateVariableIteratorPtr");
KV_BIND_PACKAGE(TComponentInformation, "TComponentInformationPtr");
KV_BIND_PACKAGE(TFileAssocNode, "TFileAssocNodePtr");
KV_BIND_PACKAGE(DList<TFileAssocNode*>, "TFileAssocListPtr");
KV_BIND_PACKAGE(DListIterator<TFileAssocNode*>, "TFileAssocIteratorPtr");
KV_BIND_PACKAGE(TFileColumnNode, "TFileColumnNodePtr");
KV_BIND_PACKAGE(DList<TFileColumnNode*>, "TFileColumnListPtr");
KV_BIND_PACKAGE(DListIterator<TFileColumnNode*>, "TFileColumnIteratorPtr");
KV_BIND_PACKAGE(TMonitorNode, "TMonitorNodePtr");
KV_BIND_PACKAGE(DListIterator<TMonitorNode*>, "TMonitorIteratorPtr");

// Properties, histories and texts.
KV_BIND_PACKAGE(TProp, "TPropPtr");
KV_BIND_PACKAGE(TPropList, "TPropListPtr");
KV_BIND_PACKAGE(THistoryList, "THistoryListPtr");
KV_BIND_PACKAGE(TMyString, "TMyStringPtr");
KV_BIND_PACKAGE(DListIterator<TMyString*>, "TMyStringIterPtr");

// Settings, projects and the design tree.
KV_BIND_PACKAGE(TOptions, "TOptionsPtr");
KV_BIND_PACKAGE(TDiagramTestBenchSettings, "TDiagramTestBenchSettingsPtr");
KV_BIND_PACKAGE(TSimulationProject, "TSimulationProjectPtr");
KV_BIND_PACKAGE(TProjectFileName, "TProjectFileNamePtr");
KV_BIND_PACKAGE(DListIterator<TProjectFileName*>, "TProjectFileIterPtr");
KV_BIND_PACKAGE(TTreeModule, "TTreeModulePtr");
KV_BIND_PACKAGE(TTreeConnectionInst, "TTreeConnectionInstPtr");
using TTreeConnectionInstList = TCastTreeList<TTreeConnectionInst*, ITreeScope*>;
KV_BIND_PACKAGE(TTreeConnectionInstList, "TTreeConnectionInstListPtr");

// What outlives the diagrams: the options and histories, the application's
// properties, the project with its files, design tree and test-bench
// information.  Every other handle is forgotten when a diagram lets go of
// its objects.
KV_BIND_LASTING(TOptions);
KV_BIND_LASTING(THistoryList);
KV_BIND_LASTING(TSimulationProject);
KV_BIND_LASTING(TProjectFileName);
KV_BIND_LASTING(DListIterator<TProjectFileName*>);
KV_BIND_LASTING(TTreeModule);
KV_BIND_LASTING(TTreeConnectionInst);
KV_BIND_LASTING(TTreeConnectionInstList);
KV_BIND_LASTING(TComponentInformation);
KV_BIND_LASTING(TFileAssocNode);
KV_BIND_LASTING(DList<TFileAssocNode*>);
KV_BIND_LASTING(DListIterator<TFileAssocNode*>);
KV_BIND_LASTING(TFileColumnNode);
KV_BIND_LASTING(DList<TFileColumnNode*>);
KV_BIND_LASTING(DListIterator<TFileColumnNode*>);
KV_BIND_LASTING(TMonitorNode);
KV_BIND_LASTING(DListIterator<TMonitorNode*>);
namespace kvbind {
bool IsApplicationPropList(const void* p);
}
template <>
struct kvbind::Lasting<TPropList> {
  static bool Of(const void* p) { return IsApplicationPropList(p); }
};
