/*
 * Links, walks and frees the scope tree through the parent and next pointers in its nodes, so
 * neither walking nor freeing needs a stack.
 */
#include "io/import/scopetree.h"

#include "model/signals/tsignal.h"

TTreeNode::~TTreeNode() { TTreeNode::Flush(); }

void TTreeNode::Flush() {
  // Deep trees are freed without deep recursion: each node's children are
  // detached before it is destroyed, so no destructor walks far.
  TTreeNode* pending = children.GetFirst();
  children.first = children.last = nullptr;
  while (pending) {
    TTreeNode* node = pending;
    pending = node->next;
    if (TTreeNode* kids = node->children.GetFirst()) {
      // Puts the kids ahead of the nodes still waiting: with children A (holding a1, a2) and B,
      // handling A leaves a1, a2, B.
      node->children.last->next = pending;
      pending = kids;
      // Otherwise the node's destructor would delete kids that are still pending.
      node->children.first = node->children.last = nullptr;
    }
    delete node;
  }
}

void TTreeNode::AddChildNode(TTreeNode* child) {
  if (!child) return;
  child->parent = this;
  children.AddAtTail(child);
}

const char* TSignalNode::GetFullName() { return signal ? static_cast<const char*>(signal->name) : GetName(); }

int TTreeNodeIterator::GetTreeLevel() {
  int level = 0;
  for (TTreeNode* n = current ? current->parent : nullptr; n; n = n->parent) ++level;
  return level;
}

void TTreeNodeIterator::GoNextTreeNode() {
  if (TTreeNode* child = current->children.GetFirst()) current = child;
  else GoNextNonSubNode();
}

void TTreeNodeIterator::GoNextNonSubNode() {
  if (current->next) {
    current = current->next;
    return;
  }
  while (current->parent && !current->parent->next) current = current->parent;
  // Null at a node without a parent ends the walk; one begun at an inner node runs on past its
  // subtree.
  current = current->parent ? current->parent->next : nullptr;
}
