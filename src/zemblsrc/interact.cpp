#include "zemblsrc/interact.h"

#include "zemblsrc/context.h"
#include "zemblsrc/io.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/nets.h"
#include "zemblsrc/pass3stmt.h"
#include "zemblsrc/procassign.h"
#include "zemblsrc/systask.h"
#include "zemblsrc/verilog.h"

namespace zembl {

int gInInitial = 0;
int gNewCmdLevel = 1;

void init_interactive() {
  tree_node* scope = gCurrentScope;
  gCurrentScope = nullptr;
  gMarkerInfo.scb = BuildSCallBack(nullptr, EVENT_LIST);
  gCurrentScope = scope;
}

tree_node* start_interactive(tree_node* stmt, tree_node* current) {
  interactive_statement = stmt;
  SCB* spare = gMarkerInfo.scb;
  if (!spare) {
    init_interactive();
    spare = gMarkerInfo.scb;
  }
  spare->pc = stmt;
  spare->time = gCurrentTime;
  interject_readylist(spare, current);
  if (!spare->next) gReadyListLast = spare;
  init_interactive();
  gSingleStepFlag = 1;
  gNormalFlag = 0;
  return stmt;
}

void print_prompt() { printf_V("> "); }

void exec_history() { sorry("Command history not supported in this version"); }

void exec_remove_history() { sorry("Command history not supported in this version"); }

void init_exec() {
  init_context();
  init_procassign();
  init_nets();
  init_pass3stmt();
  gInInitial = 0;
  gNewCmdLevel = 1;
  prompt_flag = 1;
}

}  // namespace zembl
