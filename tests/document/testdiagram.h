#pragma once
// The lists of one diagram, as the document will hold them, for tests that
// read and write whole diagram files.  Activate() points the active diagram
// at them.
#include "core/active.h"
#include "core/hashtable.h"
#include "core/prop.h"
#include "document/imageview.h"
#include "document/listblocks.h"
#include "model/expr/macrolist.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "model/signals/radix.h"
#include "model/signals/siglist.h"
#include "options/style.h"

namespace kvtest {

struct TDiagram {
  ~TDiagram() {
    parms.flush(1);
    values.flush(1);
    groups.flush(1);
    views.flush(1);
    radixes.flush(1);
    attachables.flush(1);
  }
  void Activate() {
    TActiveDiagram& a = gActiveDiagram();
    a.scrSignals = &rows;
    a.parmDatas = &values;
    a.parms = &parms;
    a.ids = &ids;
    a.props = &props;
    a.corGroups = &groups;
    a.macros = &macros;
    a.attachables = &attachables;
    a.style = &style;
    a.imageViews = &views;
    a.userRadixes = &radixes;
    SetActiveFilterLists(&parmFilters, &sigFilters);
  }
  TSigObjList rows{true};
  TLibrary values;
  DList<TCorrelationGroup*> groups;
  TParmList parms{true};
  TIdHash ids;
  TPropList props;
  TMacroList macros;
  TAttachableList attachables;
  TFilterList parmFilters;
  TFilterList sigFilters;
  TDiagramStyle style;
  DList<TImageView*> views;
  DList<TUserDefinedRadix*> radixes;
};

}  // namespace kvtest
