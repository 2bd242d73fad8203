#pragma once
// Building the design tree from the engine's compiled modules, and dropping
// the links that diagram rows hold to engine nodes before a recompile.
#include "simulator/designtree.h"

// A new tree of the engine's current design (never null; the caller owns it).
TTreeSuperModule* CreateOstrivanTree();
// Rows of the active diagram forget their engine nodes; a given root forgets
// its top module.
void CleanOstrivanTree(TTreeSuperModule* root);
void ProcessOstrivanBlock(tree_node* block, TTreeComponentInst* parent, TTreeSuperModule* root);
void CreatePortsForBlock(tree_node* block, TTreeComponentInst* instance, TTreeSuperModule* root);
void CreateSignalsForBlock(tree_node* block, TTreeComponentInst* instance, TTreeSuperModule* root);
void SetModuleAttributes(tree_node* block, TTreeModule* module);
void PatchSuperModule(TTreeSuperModule* root);
void SetTopInstanceAsTopModule(const char* name, TTreeSuperModule* root);
void CreateTopLevelNodes(TTreeSuperModule* root);
