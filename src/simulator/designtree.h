#pragma once
// The compiled design's hierarchy as the project window, the diagram and the
// scripts see it: modules with their ports, signals and nested instances,
// each node pointing at the engine node it was made from.  Names, lines,
// widths and directions are read from the engine nodes when asked, so the
// tree stays valid only while the engine's design lives.
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/dlist.h"
#include "core/mystring.h"
#include "options/standin_sfile.h"

namespace zembl {
struct tree_node;
}
using zembl::tree_node;

// A named list of tree nodes; when it owns its items, emptying or destroying
// it deletes them.
template <class T>
class TTreeList : public DList<T> {
 public:
  explicit TTreeList(const char* name = "", bool ownsItems = false) : fName(name), fOwns(ownsItems) {}
  ~TTreeList() override { Empty(); }
  const char* GetName() const { return fName; }
  bool OwnsItems() const { return fOwns; }
  bool IsEmpty() const { return this->head.next == &this->tail; }
  void Empty() { this->flush(fOwns ? 1 : 0); }

 private:
  TMyString fName;
  bool fOwns;
};

// A list whose items are known to be of the more special type T.
template <class T, class U>
class TCastTreeList : public TTreeList<U> {
 public:
  explicit TCastTreeList(const char* name = "", bool ownsItems = false) : TTreeList<U>(name, ownsItems) {}
  T At(DListElement<U>* e) const { return static_cast<T>(e->item); }
};

class TTreeModule;
class TTreeSuperModule;

class ITreeScope {
 public:
  explicit ITreeScope(tree_node* node = nullptr) : fNode(node) {}
  virtual ~ITreeScope() = default;
  ITreeScope(const ITreeScope&) = delete;
  ITreeScope& operator=(const ITreeScope&) = delete;

  virtual void Duplicate(ITreeScope* source) = 0;
  virtual const char* GetName() { return ""; }
  virtual TSFileName* GetFileName() = 0;
  virtual void SetFileName(const char* text) = 0;
  virtual void SetFileName(TSFileName* file) = 0;
  virtual int GetFileLine() = 0;
  virtual ITreeScope* GetParent() = 0;
  virtual void SetParent(ITreeScope* parent) = 0;
  virtual void AttachPort(ITreeScope* node) = 0;
  virtual void AttachSignal(ITreeScope* node) = 0;
  virtual void AttachVariable(ITreeScope* node) = 0;
  virtual void AttachComponent(ITreeScope* node) = 0;
  virtual ITreeScope* Clone() = 0;
  virtual void Rebuild(TTreeSuperModule* root) { (void)root; }
  virtual const char* GetDisplayString() = 0;
  virtual const char* GetDirectionString() { return ""; }
  virtual const char* GetStateString() { return ""; }
  virtual const char* GetTypeString() { return ""; }
  virtual bool IsLeaf() { return true; }
  virtual const char* GetFullName() = 0;
  virtual void Dump(std::ostream& out, int indent, bool full) = 0;
  virtual bool IsA(const char* className) = 0;
  virtual bool CanWatch() { return false; }
  virtual bool IsConnection() { return false; }

  tree_node* GetOstrivanNode() const { return fNode; }
  void SetOstrivanNode(tree_node* node) { fNode = node; }

 protected:
  tree_node* fNode;
};

class TTreeConcreteScope : public ITreeScope {
 public:
  explicit TTreeConcreteScope(tree_node* node = nullptr);
  void Duplicate(ITreeScope* source) override;
  TSFileName* GetFileName() override { return fFile; }
  void SetFileName(const char* text) override;
  void SetFileName(TSFileName* file) override { fFile = file; }
  int GetFileLine() override;
  ITreeScope* GetParent() override { return fParent; }
  void SetParent(ITreeScope* parent) override { fParent = parent; }
  void AttachPort(ITreeScope*) override {}
  void AttachSignal(ITreeScope*) override {}
  void AttachVariable(ITreeScope*) override {}
  void AttachComponent(ITreeScope*) override {}
  ITreeScope* Clone() override { return nullptr; }
  const char* GetDisplayString() override { return GetName(); }
  const char* GetFullName() override;
  void Dump(std::ostream&, int, bool) override {}
  bool IsA(const char* className) override;

 protected:
  // The one text buffer of full names and display strings: each call
  // overwrites what the previous one returned.
  static std::string& FullNameBuffer();
  TSFileName* fFile;
  ITreeScope* fParent = nullptr;
};

class ITreeInst : public TTreeConcreteScope {
 public:
  explicit ITreeInst(tree_node* node = nullptr) : TTreeConcreteScope(node) {}
  void Duplicate(ITreeScope* source) override;
  const char* GetTypeString() override;
  bool CanWatch() override;
  bool IsA(const char* className) override;
  virtual void SetType(TTreeModule* type) { fType = type; }
  virtual void SetType(const char* moduleName);
  virtual TTreeModule* GetType() { return fType; }
  virtual bool CanMapTo(ITreeInst*) { return false; }

 protected:
  TTreeModule* fType = nullptr;
};

class TTreeConnectionInst : public ITreeInst {
 public:
  explicit TTreeConnectionInst(tree_node* decl = nullptr);
  const char* GetName() override;
  int GetFileLine() override;
  ITreeScope* Clone() override;
  const char* GetDisplayString() override;
  const char* GetDirectionString() override { return GetDirection(); }
  const char* GetStateString() override;
  void Dump(std::ostream& out, int indent, bool full) override;
  bool IsA(const char* className) override;
  bool CanWatch() override;
  bool IsConnection() override { return true; }

  virtual int GetIntMsb();
  virtual void SetMSB(int msb);
  virtual void SetMSBChar(const char*) {}
  virtual int GetIntLsb();
  virtual void SetLSB(int lsb);
  virtual void SetLSBChar(const char*) {}
  virtual int GetLBound();
  virtual void SetLBound(int) {}
  virtual int GetUBound();
  virtual void SetUBound(int) {}
  virtual void SetDirection(const char*) {}
  virtual const char* GetDirection();

  bool IsArrayDecl() const;
  bool IsParameterDecl() const;
};

using TTreeMemberList = TTreeList<ITreeScope*>;

class TTreeComponentInst : public ITreeInst {
 public:
  explicit TTreeComponentInst(tree_node* instance = nullptr);
  ~TTreeComponentInst() override;
  const char* GetName() override;
  int GetFileLine() override;
  void AttachPort(ITreeScope* node) override { AddPort(node); }
  void AttachSignal(ITreeScope* node) override { AddSignal(node); }
  void AttachComponent(ITreeScope* node) override { AddComponent(node); }
  ITreeScope* Clone() override;
  void Rebuild(TTreeSuperModule* root) override;
  bool IsLeaf() override;
  void Dump(std::ostream& out, int indent, bool full) override;
  bool IsA(const char* className) override;

  virtual void BuildSubNodeList();
  virtual void AddComponent(ITreeScope* node);
  virtual void AddPort(ITreeScope* node);
  virtual void AddSignal(ITreeScope* node);
  virtual TTreeList<TTreeMemberList*>* GetSubNodeList() { return &fSubNodes; }

  TTreeConnectionInst* GetPort(const char* name);
  TTreeConnectionInst* GetSignal(const char* name);
  TCastTreeList<TTreeConnectionInst*, ITreeScope*>* GetPorts() { return &fPorts; }
  TCastTreeList<TTreeConnectionInst*, ITreeScope*>* GetSignals() { return &fSignals; }
  TCastTreeList<TTreeComponentInst*, ITreeScope*>* GetComponents() { return &fComponents; }
  void AddThisInstanceToModuleInstanceList();
  void AddInstanceAndSubComponentInstances();

 protected:
  TCastTreeList<TTreeConnectionInst*, ITreeScope*> fPorts{"Ports"};
  TCastTreeList<TTreeConnectionInst*, ITreeScope*> fSignals{"Signals"};
  TCastTreeList<TTreeComponentInst*, ITreeScope*> fComponents{"Components"};
  TTreeList<TTreeMemberList*> fSubNodes{""};
};

class TTreeModule : public TTreeComponentInst {
 public:
  explicit TTreeModule(const char* name);
  void Duplicate(ITreeScope*) override {}
  const char* GetName() override { return fName; }
  int GetFileLine() override;
  ITreeScope* Clone() override { return nullptr; }
  void Rebuild(TTreeSuperModule* root) override;
  const char* GetDisplayString() override;
  void Dump(std::ostream& out, int indent, bool full) override;
  bool IsA(const char* className) override;
  bool CanWatch() override { return IsTopModule(); }
  void SetType(TTreeModule*) override {}
  void SetType(const char*) override {}
  void BuildSubNodeList() override;

  virtual bool IsTopModule() { return fTop; }
  virtual void SetTopModule(bool top) { fTop = top; }
  virtual TCastTreeList<TTreeComponentInst*, ITreeScope*>* GetInstanceList() { return &fInstantiations; }
  void AddInstance(TTreeComponentInst* instance) { fInstantiations.addAtHead(instance); }
  void AddNestedComponent(TTreeModule*) {}

 private:
  TMyString fName;
  TCastTreeList<TTreeComponentInst*, ITreeScope*> fInstantiations{"Instantiations"};
  bool fTop = false;
};

class TTreeFile;

// The root: every module by name, the top module, and the files that define
// them for the file view.  It owns every node made for its tree.
class TTreeSuperModule : public ITreeScope {
 public:
  TTreeSuperModule();
  ~TTreeSuperModule() override;

  void Duplicate(ITreeScope*) override {}
  TSFileName* GetFileName() override { return nullptr; }
  void SetFileName(const char*) override {}
  void SetFileName(TSFileName*) override {}
  int GetFileLine() override { return -1; }
  ITreeScope* GetParent() override { return nullptr; }
  void SetParent(ITreeScope*) override {}
  void AttachPort(ITreeScope*) override {}
  void AttachSignal(ITreeScope*) override {}
  void AttachVariable(ITreeScope*) override {}
  void AttachComponent(ITreeScope* node) override;
  ITreeScope* Clone() override { return nullptr; }
  const char* GetDisplayString() override { return GetName(); }
  const char* GetFullName() override { return ""; }
  void Dump(std::ostream& out, int indent, bool full) override;
  bool IsA(const char* className) override;

  virtual TTreeList<ITreeScope*>* GetChildList() { return &fChildren; }
  virtual void RemoveChild(ITreeScope* node);

  TTreeModule* GetModule(const char* name, bool create);
  void Add(const char* name, ITreeScope* object);
  bool Exists(const char* name, int length = -1) const;
  void Delete(const char* name, int length = -1);
  int InitIterator();
  TTreeModule* GetNextPair(const char** key, int* keyLength);
  TTreeModule* GetNextPair() { return GetNextPair(nullptr, nullptr); }
  TTreeModule* GetCurrentModule() const { return fCurrent; }
  void FillOutModuleComponents();
  void BuildFileTreeList();
  TTreeList<TTreeFile*>* GetFileTreeList() { return &fFiles; }
  void SetTheTopModule(const char* name);
  TTreeModule* GetTheTopModule() const { return fTop; }
  void ClearTopModuleRecord() { fTop = nullptr; }
  int GetModuleCount() const { return fModuleCount; }

  // Takes a node made for this tree into the root's keeping, so that it
  // goes with the tree; returns it.
  template <class T>
  T* Adopt(T* node) {
    fOwned.emplace_back(node);
    return node;
  }

 private:
  TTreeList<ITreeScope*> fChildren{""};
  TTreeModule* fCurrent = nullptr;
  int fDelivered = 0;
  int fIterCount = 0;
  int fModuleCount = 0;
  TTreeList<TTreeFile*> fFiles{"", true};
  TTreeModule* fTop = nullptr;
  // The module table in the order its names were entered, so that dumps and
  // the file view come out the same in every run.
  std::vector<std::pair<std::string, TTreeModule*>> fTable;
  std::unordered_map<std::string, size_t> fIndex;
  std::vector<std::unique_ptr<ITreeScope>> fOwned;

  void Reindex();
};

class TTreeFile {
 public:
  explicit TTreeFile(TSFileName* file) : fFile(file) {}
  TSFileName* GetFileName() const { return fFile; }
  TTreeSuperModule* GetSuperModule() { return &fRoot; }
  bool HasNoModules() const { return fNoModules; }
  void SetNoModules(bool on) { fNoModules = on; }

 private:
  TSFileName* fFile;
  bool fNoModules = false;
  TTreeSuperModule fRoot;
};

TTreeSuperModule* NewSuperModule();

// What the tree asks of the open project and its window.  The project's
// layers install it; without one the tree knows no project and no window.
class IDesignTreeProject {
 public:
  virtual ~IDesignTreeProject() = default;
  // A project window exists.
  virtual bool HasProjectView() = 0;
  // The project's file entries, in project order.
  virtual std::vector<TSFileName*> ProjectFiles() = 0;
  // -1: the file is not in the project; 0: it is, as a plain file; 1: it is,
  // marked as a library file.
  virtual int ProjectFileKind(TSFileName* file) = 0;
  virtual bool HideEmptyLists() = 0;
  virtual bool IncludeParameters() { return false; }
};
IDesignTreeProject* GetDesignTreeProject();
IDesignTreeProject* SetDesignTreeProject(IDesignTreeProject* project);

// The current value of a connection for the State column; installed by the
// back end (empty without one).
using TConnectionValueHook = const char* (*)(TTreeConnectionInst* connection);
void SetConnectionValueHook(TConnectionValueHook hook);

// The file name that modules without an engine block carry.
inline constexpr const char* kPrimitiveTypesFile = "primitive types";
// The type text of a declaration as the tree names its pseudo-module; null
// for declarations without one (parameters, events, blocks).
const char* GetTreeType(tree_node* decl);
// The file's name without directory and extension is "primitive types".
bool IsPrimitiveTypesFile(TSFileName* file);
