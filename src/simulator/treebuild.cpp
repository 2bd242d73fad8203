#include "simulator/treebuild.h"

#include <cstring>
#include <vector>

#include "document/diagrammanager.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/client.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/tree.h"

using namespace zembl;

namespace {
const char* IdentText(tree_node* id) { return id && id->code == IDENTIFIER_NODE ? IDENTIFIER_POINTER(id) : ""; }

tree_node* EntryDecl(tree_node* e) { return e && e->code == TREE_LIST ? TREE_PURPOSE(e) : e; }

// Elaboration links every instantiated module block to the block above it;
// a module nobody instantiates has none.
bool IsTopLevel(tree_node* block) { return block->code == MODULE_BLOCK && !BLOCK_UP(block); }
}  // namespace

void CleanOstrivanTree(TTreeSuperModule* root) {
  if (TSigObjList* rows = GetScrSignals())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (e->item && e->item->ToSignal()) e->item->SetOstrivanNode(nullptr);
  if (root) root->ClearTopModuleRecord();
}

void SetModuleAttributes(tree_node* block, TTreeModule* module) {
  module->SetOstrivanNode(block);
  if (TREE_FILE(block)) module->SetFileName(TREE_FILE(block));
}

// The tree is made before the engine's storage pass, which is where ranges
// are evaluated: the rows made from it would all be one bit wide.
void SetConnectionAttributes(tree_node* d) {
  if (TREE_CODE_CLASS(d->code) == 'd' && (d->flags & TF_PORT_REDEFINED) && DECL_REDIRECT(d)) d = DECL_REDIRECT(d);
  if (d->code != ARRAY_DECL && d->code != NET_VECTOR_DECL && d->code != REG_VECTOR_DECL) return;
  // Phase II has accepted the range; should it still not evaluate, the
  // message names its declaration.
  if (TREE_FILE(d)) GetZemblClient()->SetInputFileName(TREE_FILE(d));
  gLineNo = int(TREE_LINE(d));
  if (d->code == ARRAY_DECL) {
    const char* name = IdentText(DECL_NAME(d));
    ARRAY_SECOND_VALUE(d) = get_range(TREE_OPERAND(d, 2), name);
    ARRAY_FIRST_VALUE(d) = get_range(TREE_OPERAND(d, 1), name);
  } else if (d->code == NET_VECTOR_DECL || d->code == REG_VECTOR_DECL) {
    do_vector_stuff(d);
  }
}

void CreatePortsForBlock(tree_node* block, TTreeComponentInst* instance, TTreeSuperModule* root) {
  // The engine keeps the port chain newest first; the tree lists the ports
  // in the order they were declared, without turning the engine's chain.
  std::vector<tree_node*> ports;
  for (tree_node* p = BLOCK_PORTS(block); p; p = p->chain) ports.push_back(p);
  for (auto it = ports.rbegin(); it != ports.rend(); ++it) {
    tree_node* d = EntryDecl(*it);
    if (!d || d == gErrorMarkNode || TREE_CODE_CLASS(d->code) != 'd') continue;
    const char* type = GetTreeType(d);
    if (!type) continue;
    auto* c = root->Adopt(new TTreeConnectionInst(d));
    c->SetParent(instance);
    c->SetType(root->GetModule(type, true));
    SetConnectionAttributes(d);
    instance->AttachPort(c);
  }
}

void CreateSignalsForBlock(tree_node* block, TTreeComponentInst* instance, TTreeSuperModule* root) {
  for (tree_node* d = BLOCK_DECLS(block); d; d = d->chain) {
    if (d->code == ERROR_MARK || d->code == BLOCK_DECL || TREE_CODE_CLASS(d->code) != 'd') continue;
    if (instance->GetPort(IdentText(DECL_NAME(d)))) continue;
    const char* type = GetTreeType(d);
    if (!type) continue;
    auto* c = root->Adopt(new TTreeConnectionInst(d));
    c->SetType(root->GetModule(type, true));
    SetConnectionAttributes(d);
    instance->AttachSignal(c);
  }
}

namespace {
// How deep a module that is instantiated elsewhere lists the instances below
// it.  Its instances are entered again under the instance that uses it, so a
// deep chain of modules would make a tree of the square of its depth; no
// design of ordinary depth comes near this, and its top lists every level.
constexpr int kDefinitionDepth = 8;

void ProcessBlock(tree_node* block, TTreeComponentInst* parent, TTreeSuperModule* root, int room) {
  for (tree_node* item = BLOCK_BODY(block); item; item = item->chain) {
    if (item->code != INSTANCE_NODE) continue;
    auto* inst = root->Adopt(new TTreeComponentInst(item));
    if (TREE_FILE(item)) inst->SetFileName(TREE_FILE(item));
    inst->SetType(root->GetModule(IdentText(INSTANCE_MODULE(item)), true));
    parent->AttachComponent(inst);
    tree_node* own = INSTANCE_BLOCK(item);
    // An instance of a primitive became gates: it has no block of its own.
    if ((item->flags & TF_UDP) || !own || room == 0) continue;
    ProcessBlock(own, inst, root, room - 1);
    CreatePortsForBlock(own, inst, root);
    CreateSignalsForBlock(own, inst, root);
  }
}
}  // namespace

void ProcessOstrivanBlock(tree_node* block, TTreeComponentInst* parent, TTreeSuperModule* root) {
  ProcessBlock(block, parent, root, -1);
}

TTreeSuperModule* CreateOstrivanTree() {
  CleanOstrivanTree(nullptr);
  TTreeSuperModule* root = NewSuperModule();
  // The engine's module list is newest first; the tree takes the modules in
  // the order they were read.
  std::vector<tree_node*> blocks;
  for (tree_node* c = gModuleList; c; c = c->chain)
    if (TREE_PURPOSE(c)) blocks.push_back(TREE_PURPOSE(c));
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
    tree_node* block = *it;
    if (block->code != MODULE_BLOCK || (block->flags & TF_UDP)) continue;
    TTreeModule* module = root->GetModule(MODULE_NAME(block), true);
    SetModuleAttributes(block, module);
    CreatePortsForBlock(block, module, root);
    CreateSignalsForBlock(block, module, root);
    ProcessBlock(block, module, root, IsTopLevel(block) ? -1 : kDefinitionDepth);
  }
  IDesignTreeProject* project = GetDesignTreeProject();
  TTreeModule* chosen = nullptr;
  TTreeList<ITreeScope*>* children = root->GetChildList();
  for (auto* e = children->head.next; e != &children->tail; e = e->next) {
    if (!e->item->IsA("TTreeModule")) continue;
    auto* m = static_cast<TTreeModule*>(e->item);
    const int kind = project ? project->ProjectFileKind(m->GetFileName()) : -1;
    const bool candidate = kind < 0 ? !IsPrimitiveTypesFile(m->GetFileName()) : kind == 0;
    if (candidate && m->GetOstrivanNode() && IsTopLevel(m->GetOstrivanNode())) chosen = m;
  }
  if (chosen) root->SetTheTopModule(chosen->GetName());
  return root;
}

void PatchSuperModule(TTreeSuperModule* root) {
  root->FillOutModuleComponents();
  if (TTreeModule* top = root->GetTheTopModule()) top->AddInstanceAndSubComponentInstances();
}

void SetTopInstanceAsTopModule(const char* name, TTreeSuperModule* root) { root->SetTheTopModule(name); }

void CreateTopLevelNodes(TTreeSuperModule*) {}
