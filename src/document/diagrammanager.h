#pragma once
// The document layer: the diagram manager, the diagrams it holds and the
// data document of each diagram.
//
// The application makes one manager at start-up (SetTimingDiagramManager),
// one TTimingDiagram under it and hands that to AddActiveTimingDiagram; the
// diagram is never removed.  New, Open, reading a markup file and loading
// an undo snapshot all empty that one document (FlushDocument) and refill
// it.  Activating a diagram points the active-diagram record
// (core/active.h) at the lists of its document, so the free accessors below
// and the model code reach them by plain pointer loads.
//
// The diagram's windows (the waveform and parameter views and the frames
// around them) belong to the view subsystems; a diagram gets them from the
// windows factory the program installs (SetDiagramWindowsFactory).  Without
// one (tests, command-line tools) the window pointers stay null.
#include <cstddef>
#include <functional>
#include <vector>

#include "core/dlist.h"
#include "core/dlistiter.h"
#include "core/hashtable.h"
#include "core/mystring.h"
#include "core/prop.h"
#include "document/diskfile.h"
#include "document/listblocks.h"
#include "model/expr/macrolist.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "model/signals/siglist.h"
#include "model/signals/statevar.h"
#include "model/parameters/liblist.h"
#include "options/style.h"
#include "platform/docview.h"

class IUndoHandler;
class TExpr;
class TImageView;
class TUserDefinedRadix;
class TSignalDeclaration;
class TDgmView;
class TParmView;
class TParmMDIChild;
class TDgmMDIChild;
class TGridWnd;
class TExprWnd;
class THeadWnd;
class TTimingDiagramManager;

using kv::ISelfSizingMDIChild;

// A document with frames whose captions follow its modified state.
class IDocument : public kv::TDocument {
 public:
  explicit IDocument(kv::TDocument* parent);
  // The frames are not owned.
  ~IDocument() override;

  virtual void RegisterDependentMDIChild(ISelfSizingMDIChild* child);
  // Stores the modified state and refreshes the captions, only when it
  // changes.
  virtual void SetDirty(bool dirty);
  void UpdateCaptions();

 private:
  DList<ISelfSizingMDIChild*> fDependents;
};

// Every list and object of one diagram.
class TTimingDiagramDocument : public IDocument {
 public:
  explicit TTimingDiagramDocument(kv::TDocument* parent);
  ~TTimingDiagramDocument() override;

  // Marking the document clean also makes the current undo snapshot the
  // clean one.
  void SetDirty(bool dirty) override;

  // Empties the diagram: what it owns is destroyed; signal declarations,
  // state variables, register signal declarations, the identifier map, the
  // saved lists, the style and the import times stay.
  void FlushDocument();
  // Destroys the filler rows ("$$FillerSignal") of the pod-ordered list and
  // empties it (its other rows belong to the row list).
  void ClearPodOrderedSignalsList();

  // The record of the active diagram, pointed at this document's lists.
  void FillActiveRecord() const;

  // The diagram's lists, in construction order.
  TAttachableList AttachableList;                  // markers and texts; owned
  double ImportEndTime = 281474976710656.0;        // 2^48: "END"
  double ImportStartTime = 0.0;
  TLibList Libs;                                   // parameter libraries of the diagram
  TParmList Parms{true};                           // every parameter instance; owned
  TLibrary ParmDatas;                              // the diagram's own parameter values; owned
  TPropList ProjProps;                             // diagram properties; owned
  TSigObjList ScrSignals{true};                    // rows in screen order; owned
  TMacroList Macros;                               // owned
  TFilterList ParmFilters;                         // owned
  TFilterList SigFilters;                          // owned
  DList<TCorrelationGroup*> CorGroups;             // owned
  TDiagramStyle Style;
  DList<TSignalDeclaration*> SignalDeclarations;   // of the Verilog export; not flushed
  DList<TExpr*> RegisterExprs;                     // owned
  TStateVariableList StateVariables;
  DList<TMyString*> RegisterSignalDeclarations;    // of the VHDL export
  DList<TExpr*> ChangedExprs;                      // not owned
  TIdHash Ids;                                     // identifiers of parameter instances
  TParmList SavedParms{false};
  TAttachableList SavedAttachables;
  DList<TImageView*> ImageViews;                   // not owned
  DList<TUserDefinedRadix*> UserRadixes;
  TSigObjList PodOrderedSignals{true};             // owns only its filler rows
  // 0-based row positions selected by the file that was read ("SelectedSignals"
  // of its PROJECT block), kept so that a save writes them back while no label
  // window holds the selection; emptied by FlushDocument.
  std::vector<int> SelectedSignalPositions;
  // The file the diagram was read from or last saved to, as it was then;
  // kept over undo and flushes, replaced by the next read or save.
  TDiskFileState DiskFile;
  // Set by the parameter window when it makes its panes; not owned.
  TGridWnd* GridWnd = nullptr;
  TExprWnd* ExprWnd = nullptr;
  THeadWnd* HeadWnd = nullptr;
};

// One open diagram: its document, its two views and their frames.  The
// document goes with the manager, the windows with the main window; the
// record itself is destroyed by the manager, so never while the program
// runs.
class TTimingDiagram {
 public:
  explicit TTimingDiagram(TTimingDiagramManager* manager);
  TTimingDiagram(const TTimingDiagram&) = delete;
  TTimingDiagram& operator=(const TTimingDiagram&) = delete;

  TTimingDiagramDocument* document = nullptr;
  TDgmView* dgmView = nullptr;
  TParmView* parmView = nullptr;
  TParmMDIChild* parmFrame = nullptr;
  TDgmMDIChild* dgmFrame = nullptr;
};

// Makes a diagram's views and frames ("Parameter", "Diagram") and registers
// the frames with its document (diagram frame first).
using TDiagramWindowsFactory = std::function<void(TTimingDiagram& diagram)>;
// Installs the factory (empty: none) and returns the previous one.
TDiagramWindowsFactory SetDiagramWindowsFactory(TDiagramWindowsFactory factory);

// The view the template attaches to the manager; it has no window.
class TTimingView : public kv::TView {
 public:
  using kv::TView::TView;
  const char* GetViewName() override { return "TTimingView"; }
};

// The template the application registers for diagram files.
const kv::TDocTemplate& TimingDocTemplate();

class TTimingDiagramManager : public kv::TDocument {
 public:
  // With "Undo Levels" above 0 an undo handler is made (the application
  // takes its first snapshot with TimingDocResetUndoHandler).
  explicit TTimingDiagramManager(kv::TDocument* parent = nullptr);
  // Destroys the diagram records; their documents go with this document.
  ~TTimingDiagramManager() override;

  int AddActiveTimingDiagram(TTimingDiagram* diagram);
  void SetActiveTimingDiagram(TTimingDiagram* diagram);
  // Requires an active diagram.
  TTimingDiagram* GetTimingDiagram() { return fActive.Current(); }
  TTimingDiagram* GetTimingDiagram(TDgmView* view);
  TTimingDiagram* GetTimingDiagram(TParmView* view);
  void AddNewTimingDiagram();

  void SetActiveTimingDiagramDirty();
  bool IsActiveTimingDiagramDirty();

  static TMyString NewUntitledFileName();
  static void InitializeUntitledNumber();

  // Undo: each forwards to the handler and does nothing (false) without one.
  bool CanUndo();
  bool CanRedo();
  void Undo();
  void Redo();
  void ResetHandler();
  void SaveAction(const char* label);
  void SaveViewAction(const char* label);
  void RefreshView();
  // One step of several commands (IUndoHandler::BeginStep).
  void BeginStep();
  void EndStep(const char* label, bool changed, std::size_t leastBytes = 0);
  void DropStep();
  void SetCurrentStreamAsUndirty();
  void SetNullStreamAsUndirty();
  bool IsCurrentStreamDirty() const;
  void UpdateUndoMenus();
  // Drops the handler and makes a new one for the current options (none
  // while undo is off or was switched off for a too large diagram).
  void ResizeUndoHandler();
  IUndoHandler* GetUndoHandler() const { return fUndoHandler; }

 private:
  // While a too large diagram has switched undo off, a rebuild makes none.
  void MakeUndoHandler(bool unlessSuspended);
  void DropUndoHandler();
  // A handler that switched itself off is dropped once its operation has
  // returned.
  void DropIfSwitchedOff();

  DList<TTimingDiagram*> fDiagrams;
  DListIterator<TTimingDiagram*> fActive;
  IUndoHandler* fUndoHandler = nullptr;
};

extern int gUntitledNumber;

// The application's manager (null before start-up and after shutdown).
// Setting one also installs the document layer's undo and options hosts
// where no other host is installed; null takes them away again.
TTimingDiagramManager* GetTimingDiagramManager();
void SetTimingDiagramManager(TTimingDiagramManager* manager);

// --- The active diagram's lists --------------------------------------------
// Plain pointer loads; they require an active diagram.
TSigObjList* GetScrSignals();
TSigObjList* GetPodOrderedSignals();
void ClearPodOrderedSignalsList();
TParmList* GetParms();
TLibrary* GetParmDatas();
// The entry of a diagram's own parameter table until a markup file names it.
extern const char* const kOwnParmTableEntry;
TLibList* GetLibs();
// The options' default libraries for new diagrams as a library list (the
// options read them from the settings file before the parameter model was
// there; the first call takes them over).  Null without options.
TLibList* GetStartupLibList();
TAttachableList* GetAttachableList();
TPropList* GetProjPropList();
DList<TCorrelationGroup*>* GetGlobalCorGroups();
TMacroList* GetMacros();
DList<TExpr*>* GetChangedExpressions();
TParmList* GetSavedParms();
TAttachableList* GetSavedAttachables();
// The active diagram's document.
TTimingDiagramDocument* GetTimingDocument();

// Called first whenever a document's content is emptied (a reload, an undo
// or redo step, New): what points into the diagram lets go of it.  Answers
// the previous hook.
using TDocumentFlushHook = void (*)(TTimingDiagramDocument& doc);
TDocumentFlushHook SetDocumentFlushHook(TDocumentFlushHook hook);

// --- The active document's state and its undo handler ------------------------
void TimingDocSaveAction(const char* label);
// A step that changed only the view (a zoom): no copy of the diagram.
void TimingDocSaveViewAction(const char* label);
// The view changed without a step (IUndoHandler::RefreshView).
void TimingDocRefreshView();
// The commands between them make one step (IUndoHandler::BeginStep); each
// does nothing without a manager or an undo handler.
void TimingDocBeginStep();
void TimingDocEndStep(const char* label, bool changed, std::size_t leastBytes = 0);
void TimingDocDropStep();
// For its lifetime the steps that commands save are held back and then
// dropped: a read into the diagram that the caller either takes as a new
// start of the undo list or undoes itself leaves no step behind.
struct TUndoStepsDropped {
  TUndoStepsDropped() { TimingDocBeginStep(); }
  ~TUndoStepsDropped() { TimingDocDropStep(); }
  TUndoStepsDropped(const TUndoStepsDropped&) = delete;
  TUndoStepsDropped& operator=(const TUndoStepsDropped&) = delete;
};
void TimingDocSetDirtyFlag(bool dirty);
bool TimingDocIsDirty();
void TimingDocSetCurrentStreamAsUndirty();
void TimingDocSetNullStreamAsUndirty();
bool TimingDocIsCurrentStreamDirty();
void TimingDocResetUndoHandler();
void TimingDocResizeUndoHandler();
bool TimingDocIsUndoEnabled();
bool TimingDocIsRedoEnabled();
void TimingDocUpdateUndoMenus();
void TimingDocUndo();
void TimingDocRedo();

// Object-embedding hooks the diagram window and the main frame call; they
// have nothing to do in this program.
inline void OleShutdown() {}
inline void SendDataChangedAdvise() {}
