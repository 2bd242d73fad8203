#pragma once
// The scope tree of a waveform file being imported: scopes are inner
// nodes, signals are leaves, the root is a scope.
//
// A reader fills the tree in file order during the first reading of a file;
// the import dialog shows it and the signal loaders walk it.  A node owns
// the nodes below it: destroying or flushing a node destroys its subtree.
// A signal leaf only refers to its signal, which the reader made and which
// is not yet a row; the loader that holds the tree decides what becomes of
// the signals (signalloader.h).
#include "core/embedded.h"
#include "core/mystring.h"

class TSignal;

class TTreeNode {
 public:
  TTreeNode() = default;
  // Destroys the subtree (never a leaf's signal).
  virtual ~TTreeNode();
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

  // Empties the children list, destroying the nodes that were in it.
  virtual void Flush();
  virtual const char* GetName() { return name; }
  // A plain node and a scope: the name; a leaf: its signal's own name.
  virtual const char* GetFullName() { return name; }
  // The signal of a leaf; null for other nodes.
  virtual TSignal* GetSignal() { return nullptr; }

  // The child's parent becomes this node; the child joins the end of the
  // children list.
  void AddChildNode(TTreeNode* child);
  void SetName(const char* text) { name = text; }

  TTreeNode* GetParent() const { return parent; }
  TTreeNode* GetFirstChild() const { return children.GetFirst(); }
  TTreeNode* GetNextSibling() const { return next; }

  TMyString name;
  TTreeNode* parent = nullptr;
  TEmbeddedList<TTreeNode*> children;
  TTreeNode* next = nullptr;  // the link of the parent's children list
};

// A scope of the file, and the root of every tree.
class TScopeNode : public TTreeNode {};

// A leaf for one signal of the file; its name (the short name shown in the
// tree) is set after construction.
class TSignalNode : public TTreeNode {
 public:
  explicit TSignalNode(TSignal* s) : signal(s) {}
  const char* GetFullName() override;
  TSignal* GetSignal() override { return signal; }

  TSignal* signal;  // not owned
};

// A cursor over a tree; it is at the end when it stands on no node.
class TTreeNodeIterator {
 public:
  explicit TTreeNodeIterator(TTreeNode* node) : current(node) {}
  virtual ~TTreeNodeIterator() = default;
  TTreeNodeIterator(const TTreeNodeIterator&) = default;
  TTreeNodeIterator& operator=(const TTreeNodeIterator&) = default;

  // The number of ancestors of the current node (the root is at 0).
  virtual int GetTreeLevel();
  virtual const char* GetName() { return current->GetName(); }
  virtual const char* GetFullName() { return current->GetFullName(); }
  // Depth-first pre-order: the first child, else GoNextNonSubNode.
  virtual void GoNextTreeNode();
  // The next node in pre-order outside the current node's subtree.
  virtual void GoNextNonSubNode();
  virtual void GoNext() { current = current->next; }
  virtual void GoParent() { current = current->parent; }
  virtual bool Valid() { return current != nullptr; }
  virtual TSignal* GetSignal() { return current->GetSignal(); }
  virtual void GoFirstChild() { current = current->children.GetFirst(); }

  TTreeNode* GetNode() const { return current; }
  bool operator==(const TTreeNodeIterator& other) const { return current == other.current; }

 private:
  TTreeNode* current;
};
