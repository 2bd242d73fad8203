// Module line callbacks of the access routines, and the cell walks, which
// this engine does not support. Each module, task or function keeps its
// own list of callbacks, newest first; the interpreter calls them for each
// statement it runs while the simulation does not run freely.
#include <unordered_map>

#include "zemblsrc/exec.h"
#include "zemblsrc/pli/acc_user.h"
#include "zemblsrc/pli/veriuser.h"
#include "zemblsrc/plihacks.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

struct lcb_entry {
  lcb_entry* next;
  lcb_routine routine;
  tree_node* module;
  char* user_data;
};

std::unordered_map<tree_node*, lcb_entry*> gLcbLists;

bool is_lcb_block(const tree_node* t) {
  return t && (t->code == MODULE_BLOCK || t->code == TASK_BLOCK || t->code == FUNCTION_BLOCK);
}

}  // namespace

void handleLcb(tree_node* node) {
  if (!node) return;
  const char cls = TREE_CODE_CLASS(node->code);
  tree_node* scope;
  if (cls == 'd') scope = DECL_CONTEXT(node);
  else if (cls == 's') scope = STMT_SCOPE(node);
  else return;
  while (scope && !is_lcb_block(scope)) scope = BLOCK_UP(scope);
  if (!scope) return;
  auto it = gLcbLists.find(scope);
  if (it == gLcbLists.end()) return;
  char* file = const_cast<char*>(TREE_FILE(node));
  const int line = int(TREE_LINE(node));
  for (lcb_entry* e = it->second; e;) {
    lcb_entry* next = e->next;  // a callback may delete itself
    e->routine(file, line, e->user_data);
    e = next;
  }
}

void init_lcb() {
  for (auto& [block, list] : gLcbLists)
    while (lcb_entry* e = list) {
      list = e->next;
      delete e;
    }
  gLcbLists.clear();
  gLcbCount = 0;
  gHandleLcb = handleLcb;
}

}  // namespace zembl

using namespace zembl;

extern "C" {

void acc_mod_lcb_add(handle module, lcb_routine routine, char* user_data) {
  acc_error_flag = 0;
  tree_node* m = static_cast<tree_node*>(module);
  if (!is_lcb_block(m) || !routine) {
    acc_error_flag = 1;
    return;
  }
  lcb_entry*& head = gLcbLists[m];
  for (lcb_entry* e = head; e; e = e->next)
    if (e->routine == routine && e->user_data == user_data) {
      tf_error("lcb already exists in acc_mod_lcb_add()");
      acc_error_flag = 1;
      return;
    }
  head = new lcb_entry{head, routine, m, user_data};
  ++gLcbCount;
}

void acc_mod_lcb_delete(handle module, lcb_routine routine, char* user_data) {
  acc_error_flag = 0;
  auto it = gLcbLists.find(static_cast<tree_node*>(module));
  if (it != gLcbLists.end())
    for (lcb_entry** at = &it->second; *at; at = &(*at)->next)
      if ((*at)->routine == routine && (*at)->user_data == user_data) {
        lcb_entry* gone = *at;
        *at = gone->next;
        delete gone;
        --gLcbCount;
        return;
      }
  tf_error("lcb in acc_mod_lcb_delete() does not exist");
  acc_error_flag = 1;
}

}  // extern "C"
