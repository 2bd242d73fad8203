/*
 * Keeps the diagrams' documents, decides which one is active and drives the undo handler.
 * FillActiveRecord publishes pointers to a document's own lists in the active record, and the
 * accessors near the end read them back, so their results change with the active document. The
 * manager holds one undo handler whose callbacks save and load the active diagram. The TimingDoc
 * functions forward to the manager given to SetTimingDiagramManager or to the active document, so
 * these must be in place before the functions are used.
 */
#include "document/diagrammanager.h"

#include <cstring>
#include <utility>

#include "core/active.h"
#include "document/diagramio.h"
#include "document/docoptionshost.h"
#include "document/imageview.h"
#include "document/undo.h"
#include "document/writer.h"
#include "model/expr/exprobj.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/smartevent.h"
#include "model/signals/importlists.h"
#include "model/signals/radix.h"
#include "model/signals/remlists.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"

int gUntitledNumber = 0;

namespace {

// Not owned: SetTimingDiagramManager sets it, and the manager's destructor clears it if it still
// points to that manager.
TTimingDiagramManager* gManager = nullptr;

// A static inside the function is made on first use, so a factory can be installed even while
// other globals are still being constructed.
TDiagramWindowsFactory& WindowsFactory() {
  static TDiagramWindowsFactory factory;
  return factory;
}

// What an undo does beyond its snapshot, for a program whose shell has
// installed no host of its own.
class TManagerUndoHost : public IUndoHost {
 public:
  // The leading :: is needed: without it the name would find this method itself and call it
  // without end.
  void UnkinkAndRepaint() override { ::UnkinkAndRepaint(); }
  void SetDirtyFlag(bool dirty) override { TimingDocSetDirtyFlag(dirty); }
};

// Its address also serves as a mark: SetTimingDiagramManager compares the current host with it to
// tell this host from one the shell installed.
TManagerUndoHost gManagerUndoHost;

}  // namespace

// ---------------------------------------------------------------------------
// IDocument

IDocument::IDocument(kv::TDocument* parent) : kv::TDocument(parent) {}

// The windows are not owned here: flush(0) drops the entries without deleting them.
IDocument::~IDocument() { fDependents.flush(0); }

void IDocument::RegisterDependentMDIChild(ISelfSizingMDIChild* child) { fDependents.addAtTail(child); }

void IDocument::SetDirty(bool dirty) {
  // Captions are refreshed only when the state really changes, so repeated calls during editing
  // cost little.
  if (dirty == IsDirtyDoc()) return;
  SetDirtyFlag(dirty);
  UpdateCaptions();
}

void IDocument::UpdateCaptions() {
  for (DListElement<ISelfSizingMDIChild*>* e = fDependents.head.next; e != &fDependents.tail; e = e->next)
    e->item->UpdateCaption();
}

// ---------------------------------------------------------------------------
// TTimingDiagramDocument

const char* const kOwnParmTableEntry = "Parameter Data Table";

TTimingDiagramDocument::TTimingDiagramDocument(kv::TDocument* parent) : IDocument(parent) {
  ParmDatas.FileName.SetName(kOwnParmTableEntry);
  ParmDatas.OwnTable = true;
  ProjProps.SetSimulationDefaults();
  // Without options the style stays as its own constructor left it.
  if (TOptions* o = GetOptions()) Style = o->DefaultStyle;
}

TTimingDiagramDocument::~TTimingDiagramDocument() {
  TActiveDiagram& active = gActiveDiagram();
  FlushDocument();
  // Not flushed by FlushDocument, but the lists below own what they hold
  // once the document goes.
  RegisterSignalDeclarations.flush(1);
  StateVariables.flush(1);
  // The record would otherwise point into lists that are destroyed with this document.
  if (active.document == this) active = TActiveDiagram();
  // The filter lists of a document that is going away must not stay the
  // reader's and writer's lists.
  if (GetParmFilters() == &ParmFilters) SetActiveFilterLists(nullptr, nullptr);
}

void TTimingDiagramDocument::SetDirty(bool dirty) {
  IDocument::SetDirty(dirty);
  // This runs even when the document was already clean and the base call returned early, because
  // the undo handler must still learn that the current snapshot is now the clean one. It goes
  // through the manager, so one must be set.
  if (!dirty) TimingDocSetCurrentStreamAsUndirty();
}

namespace {
TDocumentFlushHook gFlushHook = nullptr;
}  // namespace

// The former hook is returned so that the caller can put it back.
TDocumentFlushHook SetDocumentFlushHook(TDocumentFlushHook hook) { return std::exchange(gFlushHook, hook); }

// Empties the document for reuse or destruction. The order of the steps matters, as objects
// further down are named by those above. Lists flushed with 1 delete their items, those flushed
// with 0 only forget them.
void TTimingDiagramDocument::FlushDocument() {
  // The hook sees the document still full, and before it is made active, so it must use its
  // argument and not the active record.
  if (gFlushHook) gFlushHook(*this);
  // The lists below are reached through the active record while they are
  // emptied (rows leave the name table, values tell their formulas), so
  // this document is made the active one for the time of the flush.
  TActiveDiagram& active = gActiveDiagram();
  // A copy, not a reference, because FillActiveRecord overwrites the record in place.
  const TActiveDiagram previous = active;
  FillActiveRecord();

  // The pod-ordered list names rows and its own filler rows by pointer:
  // it is emptied while those rows still exist.
  ClearPodOrderedSignalsList();
  // This needs the row list still filled, so it comes before ScrSignals is flushed.
  MovedEvents.ForgetRowsOf(&ScrSignals);
  FlushRemLists();
  Parms.flush(1);
  // The libraries and their referenced copies go before the values the
  // copies' formulas may name; a cleared diagram has no libraries.
  Libs.Reset();
  ParmDatas.flush(1);
  ChangedExprs.flush(0);
  RegisterExprs.flush(1);
  // Markers and texts are owned by the list; they go before the rows whose
  // edges hold them.
  AttachableList.flush(1);
  ScrSignals.Flush(true);
  Macros.flush(1);
  ProjProps.flush(1);
  // Image views and user-defined radixes are destroyed here: they are
  // reachable from nowhere else once the lists are empty.
  ImageViews.flush(1);
  CorGroups.flush(1);
  ParmFilters.flush(1);
  SigFilters.flush(1);
  UserRadixes.flush(1);
  GetImportedSigList()->flush(0);
  SelectedSignalPositions.clear();
  // The identifiers a save gave the samples name objects that are gone
  // now: kept, the map would grow with every diagram, and the next diagram's
  // samples would be numbered on from the last one's.
  Ids.Reset();

  // If this document was the active one, the record already points to its lists, which are now
  // empty but still in place, so nothing has to be put back.
  if (previous.document == this) return;
  // Another document (or none) was active: it is again, filter lists too.
  if (previous.document)
    previous.document->FillActiveRecord();
  else if (GetParmFilters() == &ParmFilters)
    SetActiveFilterLists(nullptr, nullptr);
  // FillActiveRecord leaves the diagram pointer alone and sets the filter lists outside the
  // record. The call above therefore restores the filters, and this assignment restores the record
  // as a whole.
  active = previous;
}

// The list owns only its filler rows, recognised by their name; the other rows belong to
// ScrSignals and must not be deleted here. Deleted entries are set to null so that the list holds
// no dangling pointer until it is flushed.
void TTimingDiagramDocument::ClearPodOrderedSignalsList() {
  for (DListElement<TSignalObj*>* e = PodOrderedSignals.head.next; e != &PodOrderedSignals.tail; e = e->next) {
    if (e->item && std::strcmp(e->item->name, "$$FillerSignal") == 0) {
      delete e->item;
      e->item = nullptr;
    }
  }
  PodOrderedSignals.flush(0);
}

// Stores addresses, not copies, so the record stays valid when the lists are emptied or refilled
// and has to be filled again only when another document becomes active. The diagram pointer is not
// set here: the manager's two activating methods do that right after the call. The const_cast is
// needed because the record hands out lists that can be changed.
void TTimingDiagramDocument::FillActiveRecord() const {
  auto* self = const_cast<TTimingDiagramDocument*>(this);
  TActiveDiagram& a = gActiveDiagram();
  a.document = self;
  a.props = &self->ProjProps;
  a.ids = &self->Ids;
  a.scrSignals = &self->ScrSignals;
  a.parms = &self->Parms;
  a.parmDatas = &self->ParmDatas;
  a.attachables = &self->AttachableList;
  a.style = &self->Style;
  a.macros = &self->Macros;
  a.changedExprs = &self->ChangedExprs;
  a.registerExprs = &self->RegisterExprs;
  a.userRadixes = &self->UserRadixes;
  a.stateVariables = &self->StateVariables;
  a.imageViews = &self->ImageViews;
  a.corGroups = &self->CorGroups;
  a.libs = &self->Libs;
  a.savedParms = &self->SavedParms;
  a.savedAttachables = &self->SavedAttachables;
  a.podSignals = &self->PodOrderedSignals;
  SetActiveFilterLists(&self->ParmFilters, &self->SigFilters);
}

// ---------------------------------------------------------------------------
// TTimingDiagram

TDiagramWindowsFactory SetDiagramWindowsFactory(TDiagramWindowsFactory factory) {
  // The old factory is moved out first and its place filled at once, so the caller can reinstall
  // what it gets back.
  TDiagramWindowsFactory previous = std::move(WindowsFactory());
  WindowsFactory() = std::move(factory);
  return previous;
}

TTimingDiagram::TTimingDiagram(TTimingDiagramManager* manager) {
  // The manager becomes the parent document and so owns the new one. The factory runs after this,
  // when the document exists but is not yet active; windows must take it from the diagram they are
  // given, as GetTimingDocument still names the former one.
  document = new TTimingDiagramDocument(manager);
  if (const TDiagramWindowsFactory& factory = WindowsFactory()) factory(*this);
}

const kv::TDocTemplate& TimingDocTemplate() {
  static const kv::TDocTemplate t{"Timing Files", "*.tim", "TIM"};
  return t;
}

// ---------------------------------------------------------------------------
// TTimingDiagramManager

TTimingDiagramManager::TTimingDiagramManager(kv::TDocument* parent)
    : kv::TDocument(parent), fActive(fDiagrams) {
  AttachView(std::make_unique<TTimingView>(*this));
  MakeUndoHandler(false);
}

TTimingDiagramManager::~TTimingDiagramManager() {
  // The undo handler goes first, while the diagrams its callbacks work on still exist.
  DropUndoHandler();
  // The records go with the manager; their documents are child documents
  // and go with it too, the windows with the main window.
  fDiagrams.flush(1);
  // A different manager installed in the meantime stays in place.
  if (gManager == this) gManager = nullptr;
}

// Makes no handler without options, with zero or fewer undo levels, or, if unlessSuspended is set,
// while undo is switched off. The forwarding methods below then do nothing. A handler already held
// must be dropped before the call, since the pointer is simply overwritten.
void TTimingDiagramManager::MakeUndoHandler(bool unlessSuspended) {
  TOptions* o = GetOptions();
  if (!o || o->UndoLevels <= 0 || (unlessSuspended && o->MultipleUndoSwitchedOff)) {
    if (o) o->MultipleUndoAvailable = false;
    return;
  }
  fUndoHandler = CreateUndoHandler();
  fUndoHandler->SetSaveCallback(
      [](std::ostream& os, TFileType type, bool full) { SaveDiagramToStream(os, type, full); });
  // Neither callback is bound to a document: both work on whichever diagram is active when the
  // handler calls them.
  fUndoHandler->SetLoadCallback([](std::istream& in) { return LoadDiagramFromStream(in); });
  o->MultipleUndoAvailable = true;
}

void TTimingDiagramManager::DropUndoHandler() {
  DeleteUndoHandler(fUndoHandler);
  fUndoHandler = nullptr;
}

// Called after undo, redo, a reset, a saved action or an ended step, as undo may be switched off
// during these. The handler is destroyed only once its own method has returned.
void TTimingDiagramManager::DropIfSwitchedOff() {
  TOptions* o = GetOptions();
  if (fUndoHandler && o && o->MultipleUndoSwitchedOff) DropUndoHandler();
}

int TTimingDiagramManager::AddActiveTimingDiagram(TTimingDiagram* diagram) {
  fDiagrams.addAtTail(diagram);
  // Positions count from 0: after a third diagram is added the container holds 3 and the new one
  // is at 2.
  fActive.setPos(fDiagrams.getItemsInContainer() - 1);
  diagram->document->FillActiveRecord();
  gActiveDiagram().diagram = diagram;
  return 0;
}

void TTimingDiagramManager::SetActiveTimingDiagram(TTimingDiagram* diagram) {
  fActive.Restart();
  fActive.findF(diagram);
  // A diagram that is not in the list leaves the active record as it was.
  if (!fActive.NotAtTail()) return;
  diagram->document->FillActiveRecord();
  gActiveDiagram().diagram = diagram;
}

TTimingDiagram* TTimingDiagramManager::GetTimingDiagram(TDgmView* view) {
  for (DListElement<TTimingDiagram*>* e = fDiagrams.head.next; e != &fDiagrams.tail; e = e->next)
    if (e->item->dgmView == view) return e->item;
  return nullptr;
}

TTimingDiagram* TTimingDiagramManager::GetTimingDiagram(TParmView* view) {
  for (DListElement<TTimingDiagram*>* e = fDiagrams.head.next; e != &fDiagrams.tail; e = e->next)
    if (e->item->parmView == view) return e->item;
  return nullptr;
}

void TTimingDiagramManager::AddNewTimingDiagram() {
  AddActiveTimingDiagram(new TTimingDiagram(this));
  kv::MessageBox("Adding a new diagram.", "Message", kv::MB_OK);
}

void TTimingDiagramManager::SetActiveTimingDiagramDirty() { GetTimingDiagram()->document->SetDirty(true); }

bool TTimingDiagramManager::IsActiveTimingDiagramDirty() { return GetTimingDiagram()->document->IsDirtyDoc(); }

TMyString TTimingDiagramManager::NewUntitledFileName() {
  // The number is used before it is raised, so after InitializeUntitledNumber the names run
  // untitled0.tim, untitled1.tim and so on.
  TMyString name = TMyString("untitled") + TMyString(gUntitledNumber) + ".tim";
  ++gUntitledNumber;
  return name;
}

void TTimingDiagramManager::InitializeUntitledNumber() { gUntitledNumber = 0; }

bool TTimingDiagramManager::CanUndo() { return fUndoHandler && fUndoHandler->CanUndo(); }
bool TTimingDiagramManager::CanRedo() { return fUndoHandler && fUndoHandler->CanRedo(); }

void TTimingDiagramManager::Undo() {
  if (!fUndoHandler) return;
  fUndoHandler->Undo();
  DropIfSwitchedOff();
}

void TTimingDiagramManager::Redo() {
  if (!fUndoHandler) return;
  fUndoHandler->Redo();
  DropIfSwitchedOff();
}

void TTimingDiagramManager::ResetHandler() {
  if (!fUndoHandler) return;
  fUndoHandler->ResetHandler();
  DropIfSwitchedOff();
}

void TTimingDiagramManager::SaveAction(const char* label) {
  if (!fUndoHandler) return;
  fUndoHandler->SaveAction(label);
  DropIfSwitchedOff();
}

void TTimingDiagramManager::SaveViewAction(const char* label) {
  if (fUndoHandler) fUndoHandler->SaveViewAction(label);
}

void TTimingDiagramManager::RefreshView() {
  if (fUndoHandler) fUndoHandler->RefreshView();
}

void TTimingDiagramManager::BeginStep() {
  if (fUndoHandler) fUndoHandler->BeginStep();
}

void TTimingDiagramManager::EndStep(const char* label, bool changed, std::size_t leastBytes) {
  if (!fUndoHandler) return;
  fUndoHandler->EndStep(label, changed, leastBytes);
  DropIfSwitchedOff();
}

void TTimingDiagramManager::DropStep() {
  if (fUndoHandler) fUndoHandler->DropStep();
}

void TTimingDiagramManager::SetCurrentStreamAsUndirty() {
  if (fUndoHandler) fUndoHandler->SetCurrentStreamAsUndirty();
}

void TTimingDiagramManager::SetNullStreamAsUndirty() {
  if (fUndoHandler) fUndoHandler->SetNullStreamAsUndirty();
}

bool TTimingDiagramManager::IsCurrentStreamDirty() const {
  // Without a handler the answer is false, so a diagram just read counts as unmodified when undo
  // is off.
  return fUndoHandler && fUndoHandler->IsCurrentStreamDirty();
}

void TTimingDiagramManager::UpdateUndoMenus() {
  if (fUndoHandler) fUndoHandler->UpdateMenus();
}

// Starts undo afresh with the current options; the earlier steps are lost. While undo is suspended
// no new handler is made and the reset does nothing, which is why ClearActiveDiagram clears
// MultipleUndoSwitchedOff before it asks for this.
void TTimingDiagramManager::ResizeUndoHandler() {
  DropUndoHandler();
  MakeUndoHandler(true);
  ResetHandler();
}

TTimingDiagramManager* GetTimingDiagramManager() { return gManager; }

void SetTimingDiagramManager(TTimingDiagramManager* manager) {
  gManager = manager;
  if (!manager) {
    // Only the manager's own host is removed; one from the shell stays.
    if (&GetUndoHost() == &gManagerUndoHost) SetUndoHost(nullptr);
    RemoveDocumentOptionsHost();
    return;
  }
  // The shell may install hosts of its own; until it does, undo and the
  // options reach the document through these.
  if (&GetUndoHost() != &gManagerUndoHost) {
    // GetUndoHost gives a reference even when nothing was installed, so only the pointer returned
    // by SetUndoHost tells the cases apart. Null means the place was free and the manager's host
    // stays; otherwise the shell's host is put straight back.
    if (IUndoHost* previous = SetUndoHost(&gManagerUndoHost)) SetUndoHost(previous);
  }
  InstallDocumentOptionsHost();
}

// ---------------------------------------------------------------------------
// Accessors

TSigObjList* GetScrSignals() { return gActiveDiagram().scrSignals; }
TSigObjList* GetPodOrderedSignals() { return gActiveDiagram().podSignals; }
void ClearPodOrderedSignalsList() { GetTimingDocument()->ClearPodOrderedSignalsList(); }
TParmList* GetParms() { return gActiveDiagram().parms; }
// The cast is unchecked, so whatever fills this field of the record must really be a TLibrary.
TLibrary* GetParmDatas() { return static_cast<TLibrary*>(gActiveDiagram().parmDatas); }
TLibList* GetLibs() { return gActiveDiagram().libs; }

// Replaces a plain list in the options with a TLibList on the first call, carrying the entries
// over as text; later calls find the new list and return it. The old list is deleted, so pointers
// to it must not be kept across the first call. The options hold the result, and the caller must
// not delete it.
TLibList* GetStartupLibList() {
  TOptions* o = GetOptions();
  if (!o) return nullptr;
  if (auto* libs = dynamic_cast<TLibList*>(o->StartupLibList)) return libs;
  auto* libs = new TLibList;
  if (TLibListBase* old = o->StartupLibList) {
    TMyString* text = old->MakeStringForOutput();
    libs->MakeListFromString(*text);
    delete text;
    delete old;
  }
  o->StartupLibList = libs;
  return libs;
}
TAttachableList* GetAttachableList() { return gActiveDiagram().attachables; }
TPropList* GetProjPropList() { return gActiveDiagram().props; }
DList<TCorrelationGroup*>* GetGlobalCorGroups() { return gActiveDiagram().corGroups; }
TMacroList* GetMacros() { return gActiveDiagram().macros; }
DList<TExpr*>* GetChangedExpressions() { return gActiveDiagram().changedExprs; }
TParmList* GetSavedParms() { return gActiveDiagram().savedParms; }
TAttachableList* GetSavedAttachables() { return gActiveDiagram().savedAttachables; }
TTimingDiagramDocument* GetTimingDocument() { return gActiveDiagram().document; }

// ---------------------------------------------------------------------------
// TimingDoc wrappers

void TimingDocSaveAction(const char* label) { gManager->SaveAction(label); }
void TimingDocSaveViewAction(const char* label) { gManager->SaveViewAction(label); }
// This call and the three step calls below also work with no manager set and then do nothing.
void TimingDocRefreshView() {
  if (gManager) gManager->RefreshView();
}
void TimingDocBeginStep() {
  if (gManager) gManager->BeginStep();
}
void TimingDocEndStep(const char* label, bool changed, std::size_t leastBytes) {
  if (gManager) gManager->EndStep(label, changed, leastBytes);
}
void TimingDocDropStep() {
  if (gManager) gManager->DropStep();
}
// Needs an active document. Passing false also marks the current undo snapshot as the clean one,
// through the document's SetDirty.
void TimingDocSetDirtyFlag(bool dirty) { GetTimingDocument()->SetDirty(dirty); }
bool TimingDocIsDirty() { return GetTimingDocument()->IsDirtyDoc(); }
void TimingDocSetCurrentStreamAsUndirty() { gManager->SetCurrentStreamAsUndirty(); }
void TimingDocSetNullStreamAsUndirty() { gManager->SetNullStreamAsUndirty(); }
bool TimingDocIsCurrentStreamDirty() { return gManager->IsCurrentStreamDirty(); }
void TimingDocResetUndoHandler() { gManager->ResetHandler(); }
void TimingDocResizeUndoHandler() { gManager->ResizeUndoHandler(); }
bool TimingDocIsUndoEnabled() { return gManager->CanUndo(); }
bool TimingDocIsRedoEnabled() { return gManager->CanRedo(); }
void TimingDocUpdateUndoMenus() { gManager->UpdateUndoMenus(); }
void TimingDocUndo() { gManager->Undo(); }
void TimingDocRedo() { gManager->Redo(); }
