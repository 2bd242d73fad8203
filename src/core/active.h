#pragma once
// The active diagram, as the model code reaches it.
//
// Model code asks for "the active diagram's row list", "its property list",
// "its style" and so on from deep inside record readers, expressions and
// drawing code.  The diagram manager owns the diagrams and points this record
// at the lists of the one that is active; tests point it at their own
// fixtures.  Everything here is a non-owning pointer to a type that lives in
// a higher layer, so the core library needs none of their definitions.
//
// Add a member when a new list of the diagram must be reachable; keep the
// record free of behaviour.

class TPropList;
class TIdHash;
class TSigObjList;
class TParmList;
class TParmDataList;
class TAttachableList;
class TDiagramStyle;
class TTimingDiagram;
class TTimingDiagramDocument;
class TMacroList;
class TExpr;
class TUserDefinedRadix;
class TStateVariable;
class TImageView;
class TCorrelationGroup;
class TLibList;
template <class T>
class DList;

struct TActiveDiagram {
  TTimingDiagram* diagram = nullptr;          // null: no diagram is open
  TTimingDiagramDocument* document = nullptr;
  TPropList* props = nullptr;                 // the document's property list (defaults)
  TIdHash* ids = nullptr;                     // identifier map of the XML markup
  TSigObjList* scrSignals = nullptr;          // rows
  TParmList* parms = nullptr;                 // parameter instances
  TParmDataList* parmDatas = nullptr;         // named parameter values
  TAttachableList* attachables = nullptr;     // markers and text objects
  TDiagramStyle* style = nullptr;             // display style
  TMacroList* macros = nullptr;               // macros named in formulas (%name%)
  DList<TExpr*>* changedExprs = nullptr;      // formulas changed, owners not yet told
  DList<TExpr*>* registerExprs = nullptr;     // the register formulas (setup, hold, clock-to-out)
  DList<TUserDefinedRadix*>* userRadixes = nullptr;  // user-defined radixes, in file order
  DList<TStateVariable*>* stateVariables = nullptr;  // state variables named by the rows' values
  DList<TImageView*>* imageViews = nullptr;          // named image views, in file order
  DList<TCorrelationGroup*>* corGroups = nullptr;     // correlation groups of parameter values
  TLibList* libs = nullptr;                   // parameter libraries of the diagram
  TParmList* savedParms = nullptr;            // set aside while attached objects are restored
  TAttachableList* savedAttachables = nullptr;
  TSigObjList* podSignals = nullptr;          // rows in the pod order of the pattern export
};

// The record of the active diagram (all null while none is open).
TActiveDiagram& gActiveDiagram();
