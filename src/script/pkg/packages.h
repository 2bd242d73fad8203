#pragma once
// The registration functions of the package files, one for each package,
// called by boot_qor in the interface's order.
namespace kvbind {
class TRegistry;
}

// Subsystem 25, in the order of its package table.
void RegisterSubsystem25(kvbind::TRegistry& r);

#define KV_PACKAGE(name) void Register_##name(kvbind::TRegistry& r)
KV_PACKAGE(TSigObjIteratorPtr);
KV_PACKAGE(TSigIteratorPtr);
KV_PACKAGE(TCharsIteratorPtr);
KV_PACKAGE(TEventIteratorPtr);
KV_PACKAGE(TSignalObjPtr);
KV_PACKAGE(TSignalPtr);
KV_PACKAGE(TClockPtr);
KV_PACKAGE(TBusPtr);
KV_PACKAGE(TSigObjListPtr);
KV_PACKAGE(TSigListPtr);
KV_PACKAGE(TSampleListPtr);
KV_PACKAGE(TMarkerListPtr);
KV_PACKAGE(TDelayListPtr);
KV_PACKAGE(TSelectionPtr);
KV_PACKAGE(TParmDataPtr);
KV_PACKAGE(TParmPtr);
KV_PACKAGE(TSampleDelayPtr);
KV_PACKAGE(TTriggeredSamplePtr);
KV_PACKAGE(TDelayPtr);
KV_PACKAGE(TSamplePtr);
KV_PACKAGE(TParmDataListPtr);
KV_PACKAGE(TParmListPtr);
KV_PACKAGE(TParmDataIteratorPtr);
KV_PACKAGE(TParmIteratorPtr);
KV_PACKAGE(TAttachableIteratorPtr);
KV_PACKAGE(TMarkerIteratorPtr);
KV_PACKAGE(TSampleIteratorPtr);
KV_PACKAGE(TDelayIteratorPtr);
KV_PACKAGE(TSampleDelayIteratorPtr);
KV_PACKAGE(TTriggeredSampleIteratorPtr);
KV_PACKAGE(TSFileNameListIteratorPtr);
KV_PACKAGE(TSmartEventPtr);
KV_PACKAGE(TAttachablePtr);
KV_PACKAGE(TTimeMarkerPtr);
KV_PACKAGE(TTextObjectPtr);
KV_PACKAGE(TAttachableListPtr);
KV_PACKAGE(TDgmViewPtr);
KV_PACKAGE(TDrawWndPtr);
KV_PACKAGE(TReportWindowPtr);
KV_PACKAGE(TSFileNamePtr);
KV_PACKAGE(TMyGrepPtr);
KV_PACKAGE(TFindInFilesDialogPtr);
KV_PACKAGE(TNextEventOnClockPtr);
KV_PACKAGE(TSequenceVerificationPtr);
KV_PACKAGE(TNextHDLEventPtr);
KV_PACKAGE(TNextClockEventPtr);
KV_PACKAGE(TStateVariableIteratorPtr);
KV_PACKAGE(TFileAssocIteratorPtr);
KV_PACKAGE(TFileColumnIteratorPtr);
KV_PACKAGE(TFileAssocListPtr);
KV_PACKAGE(TLibListPtr);
