#pragma once
// Cursors on design-tree nodes and the depth-first walker that hands them to
// the project window, one per row, with the row's depth.
#include <functional>

#include "core/dlistiter.h"
#include "simulator/designtree.h"

class CallStackItem {
 public:
  CallStackItem() = default;
  explicit CallStackItem(DListIterator<TTreeFile*>& files);
  explicit CallStackItem(TTreeSuperModule* root);
  explicit CallStackItem(DListIterator<TTreeMemberList*>& lists);
  explicit CallStackItem(DListIterator<ITreeScope*>& members);
  CallStackItem(const CallStackItem& other) = default;
  CallStackItem& operator=(const CallStackItem& other);
  virtual ~CallStackItem() { Clean(); }

  void Clean();
  bool IsValid() const { return fFileList || fRoot || fListList || fScopeList; }
  bool IsConnection() const;

  // A new cursor (from the pool) on the node's first child, or null.
  CallStackItem* GetObjectInternals();
  // The cursor itself, moved to the next sibling; null when there is none.
  CallStackItem* IncrementIterator();
  CallStackItem* GetNext();
  bool ShowNode();
  int ExecuteContextMenu();

  const char* GetDisplayString();
  const char* GetName();
  const char* GetStateString();
  const char* GetDirectionString();
  const char* GetTypeString();
  TSFileName* GetFileName();
  int GetFileLine();
  TTreeSuperModule* GetSuperModule();
  ITreeScope* GetITreeScope();
  TTreeMemberList* GetITreeScopeList();
  TTreeFile* GetFileObject();

  bool IsFilePosition() const { return fFileList != nullptr; }
  bool IsRootPosition() const { return fRoot != nullptr; }
  bool IsListPosition() const { return fListList != nullptr; }
  bool IsScopePosition() const { return fScopeList != nullptr; }
  bool IsExpanded() const { return fExpanded; }
  void SetExpanded(bool on) { fExpanded = on; }

  void SetFile(DList<TTreeFile*>* list, DListElement<TTreeFile*>* e) { fFileList = list, fFileElem = e; }
  void SetRoot(TTreeSuperModule* root) { fRoot = root; }
  void SetList(DList<TTreeMemberList*>* list, DListElement<TTreeMemberList*>* e) { fListList = list, fListElem = e; }
  void SetScope(DList<ITreeScope*>* list, DListElement<ITreeScope*>* e) { fScopeList = list, fScopeElem = e; }

 private:
  bool FileValid() const;
  bool ListValid() const;
  bool ScopeValid() const;

  bool fExpanded = false;
  DList<TTreeFile*>* fFileList = nullptr;
  DListElement<TTreeFile*>* fFileElem = nullptr;
  TTreeSuperModule* fRoot = nullptr;
  DList<TTreeMemberList*>* fListList = nullptr;
  DListElement<TTreeMemberList*>* fListElem = nullptr;
  DList<ITreeScope*>* fScopeList = nullptr;
  DListElement<ITreeScope*>* fScopeElem = nullptr;
};

class TReadTreeTraveler {
 public:
  TReadTreeTraveler(TTreeSuperModule* root, bool fileView);
  TReadTreeTraveler(CallStackItem* cursor, bool fileView);
  explicit TReadTreeTraveler(DListIterator<TTreeMemberList*>& lists);
  explicit TReadTreeTraveler(DListIterator<ITreeScope*>& members);
  TReadTreeTraveler(const TReadTreeTraveler& other);
  TReadTreeTraveler& operator=(const TReadTreeTraveler&) = delete;
  ~TReadTreeTraveler();

  void InitializeSuperModule(TTreeSuperModule* root, bool fileView);
  CallStackItem* Traverse();
  CallStackItem* operator++() { return Traverse(); }
  void Reset();
  int Level() const { return fDepth - 1; }
  void SetStartingPointToCurrent();
  void SetStartingPointToBase();
  CallStackItem* GetStartingPoint();
  CallStackItem* GetBasePoint();
  bool IsStartingPointEmpty();
  // True when the path does not lead to a node (the walker is unchanged).
  bool GotoLocation(const char* path);
  CallStackItem* GetCurrent() const { return fCurrent; }

  static CallStackItem* CreateCallStackItem();
  static CallStackItem* CreateCallStackItem(DListIterator<TTreeFile*>& files);
  static CallStackItem* CreateCallStackItem(TTreeSuperModule* root);
  static CallStackItem* CreateCallStackItem(DListIterator<TTreeMemberList*>& lists);
  static CallStackItem* CreateCallStackItem(DListIterator<ITreeScope*>& members);
  static void DestroyCallStackItem(CallStackItem* cursor);
  static int PoolSize();

 private:
  void ClearStack();
  CallStackItem fStart;
  CallStackItem fBase;
  // Head: the cursor of the deepest node being walked.
  TTreeList<CallStackItem*> fStack{"", true};
  // The stack's length, kept so that a row's level costs nothing in a deep
  // tree (counting the list would make a walk depth times its rows).
  int fDepth = 0;
  CallStackItem* fCurrent = nullptr;
};

// The context menus of the project tree live above the tree; their layer
// installs the hook that opens one.
enum class TTreeMenuKind { kFile, kComponent, kList, kConnection, kProject };
struct TTreeMenuRequest {
  TTreeMenuKind kind;
  TTreeFile* file = nullptr;
  ITreeScope* scope = nullptr;
  TTreeMemberList* list = nullptr;
  bool first = false;
  bool second = false;
};
using TTreeContextMenuHook = std::function<int(const TTreeMenuRequest&)>;
TTreeContextMenuHook SetTreeContextMenuHook(TTreeContextMenuHook hook);
