/*
 * Binds a Perl package that gives test scripts the active diagram's lists, new lists to fill,
 * iterators over them, and fresh model objects and cursors. DiagramFixture adds the registering
 * function as a boot hook, so tests need no setup of their own for it. A script typically takes a
 * list from a getter, hands it to an iterator or cursor made here, and goes on through the
 * packages of the returned objects.
 */
#include "core/active.h"
#include "document/diagrammanager.h"
#include "model/events/eventiterator.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "model/parameters/textobject.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "io/hdl/hdlevents.h"
#include "io/nextonclock.h"
#include "script/bindtypes.h"
#include "script/windowhost.h"
#include "testbench/seqverify.h"
#include "script/qorhelp.h"
#include "script/test/diagramfixture.h"
#include "view/selection.h"

namespace kvtest {

// Needs external linkage, since the fixture header declares it and passes its address to
// AddBootHook; the signature has to match that declaration.
void RegisterQorTest(kvbind::TRegistry& r) {
  // The getters read gActiveDiagram() at each call, so a script gets the lists of the diagram
  // active at that moment, not those present at registration. NewClockEventIterator yields a
  // TEventIterator, so As names the package TClockEventIteratorPtr for it explicitly. ScriptOwns
  // lets a test ask whether a signal object currently belongs to the script.
  r.Package("qortest")
      .Def("Rows", "", []() { return gActiveDiagram().scrSignals; })
      .Def("Parms", "", []() { return gActiveDiagram().parms; })
      .Def("ParmDatas", "", []() { return gActiveDiagram().parmDatas; })
      .Def("Attachables", "", []() { return gActiveDiagram().attachables; })
      .Def("Libs", "", []() { return gActiveDiagram().libs; })
      .Def("Selection", "", []() { return GetSelection(); })
      .Def("NewSigObjList", "", &NewSigObjList)
      .Def("NewSigList", "", &NewSigList)
      .Def("NewSigObjIterator", "list", &NewSigObjIterator)
      .Def("NewSigIterator", "list", &NewSigIterator)
      .Def("NewUnattachedSigIterator", "", &NewUnattachedSigIterator)
      .Def("NewUnattachedEventIterator", "", &NewUnattachedEventIterator)
      .Def("NewClockEventIterator", "clock",
           [](TClock* c) { return kvbind::As<TEventIterator, "TClockEventIteratorPtr">{NewClockEventIterator(c)}; })
      .Def("NewParmIterator", "list", &NewParmIterator)
      .Def("NewParmDataIterator", "list", &NewParmDataIterator)
      .Def("NewAttachableIterator", "list", &NewAttachableIterator)
      .Def("NewMarkerList", "", &NewMarkerList)
      .Def("NewMarkerIterator", "list", &NewMarkerIterator)
      .Def("NewSampleList", "", &NewSampleList)
      .Def("NewSampleIterator", "list", &NewSampleIterator)
      .Def("NewDelayList", "", &NewDelayList)
      .Def("NewDelayIterator", "list", &NewDelayIterator)
      .Def("NewParmList", "", &NewParmList)
      .Def("NewSignal", "", []() { return kvbind::NewOwned<TSignal>(); })
      .Def("NewClock", "", []() { return kvbind::NewOwned<TClock>(false); })
      .Def("NewBus", "", []() { return kvbind::NewOwned<TBus>(); })
      .Def("NewText", "", []() { return kvbind::NewOwned<TTextObject>(); })
      .Def("NewNextHDLEvent", "", []() { return kvbind::NewOwned<TNextHDLEvent>(); })
      .Def("NewNextClockEvent", "", []() { return kvbind::NewOwned<TNextClockEvent>(); })
      .Def("NewNextEventOnClock", "", []() { return kvbind::NewOwned<TNextEventOnClock>(); })
      .Def("NewSequenceVerification", "", []() { return kvbind::NewOwned<TSequenceVerification>(); })
      .Def("GetDgmView", "", &ScriptDgmView)
      .Def("GetReportWnd", "", &ScriptReportWnd)
      .Def("GetFindInFilesDialog", "", &ScriptFindInFilesDialog)
      .Def("ScriptOwns", "obj", [](TSignalObj* s) { return kvbind::OwnedByScript(s); });
}

}  // namespace kvtest
