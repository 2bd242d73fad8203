#include "script/bind.h"
#include "script/pkg/packages.h"

// The packages of subsystem 25 in the order of the interface's table.
void RegisterSubsystem25(kvbind::TRegistry& r) {
  Register_TSigObjIteratorPtr(r);
  Register_TSigIteratorPtr(r);
  Register_TCharsIteratorPtr(r);
  Register_TEventIteratorPtr(r);
  Register_TSignalObjPtr(r);
  Register_TSignalPtr(r);
  Register_TClockPtr(r);
  Register_TBusPtr(r);
  Register_TSigObjListPtr(r);
  Register_TSigListPtr(r);
  Register_TSampleListPtr(r);
  Register_TMarkerListPtr(r);
  Register_TDelayListPtr(r);
  Register_TSelectionPtr(r);
  Register_TParmDataPtr(r);
  Register_TParmPtr(r);
  Register_TSampleDelayPtr(r);
  Register_TTriggeredSamplePtr(r);
  Register_TDelayPtr(r);
  Register_TSamplePtr(r);
  Register_TParmDataListPtr(r);
  Register_TParmListPtr(r);
  Register_TParmDataIteratorPtr(r);
  Register_TParmIteratorPtr(r);
  Register_TAttachableIteratorPtr(r);
  Register_TMarkerIteratorPtr(r);
  Register_TSampleIteratorPtr(r);
  Register_TDelayIteratorPtr(r);
  Register_TSampleDelayIteratorPtr(r);
  Register_TTriggeredSampleIteratorPtr(r);
  Register_TSFileNameListIteratorPtr(r);
  Register_TSmartEventPtr(r);
  Register_TAttachablePtr(r);
  Register_TTimeMarkerPtr(r);
  Register_TTextObjectPtr(r);
  Register_TAttachableListPtr(r);
  Register_TDgmViewPtr(r);
  Register_TDrawWndPtr(r);
  Register_TReportWindowPtr(r);
  Register_TSFileNamePtr(r);
  Register_TMyGrepPtr(r);
  Register_TFindInFilesDialogPtr(r);
  Register_TNextEventOnClockPtr(r);
  Register_TSequenceVerificationPtr(r);
  Register_TNextHDLEventPtr(r);
  Register_TNextClockEventPtr(r);
  Register_TStateVariableIteratorPtr(r);
  Register_TFileAssocIteratorPtr(r);
  Register_TFileColumnIteratorPtr(r);
  Register_TFileAssocListPtr(r);
  Register_TLibListPtr(r);
}
