#include "project/compinfo.h"

TFileColumnNode* TFileAssocNode::AddColumnNode(const char* name, int position) {
  auto* c = new TFileColumnNode;
  c->name = name ? name : "";
  c->position = position;
  columns.emplace_back(c);
  return c;
}

TFileColumnNode* TFileAssocNode::FindColumnNode(const char* name) {
  for (auto& c : columns)
    if (c->name == (name ? name : "")) return c.get();
  return nullptr;
}
