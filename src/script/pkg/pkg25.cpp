#include "script/bind.h"
#include "script/pkg/packages.h"

// The packages of subsystem 25 in the order of the interface's table; a
// package not built yet is left out until its file registers it.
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
  Register_TSelectionPtr(r);
  Register_TParmDataListPtr(r);
  Register_TParmListPtr(r);
  Register_TParmDataIteratorPtr(r);
  Register_TParmIteratorPtr(r);
  Register_TSmartEventPtr(r);
}
