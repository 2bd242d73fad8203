#include "zemblsrc/interact.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "zemblsrc/context.h"
#include "zemblsrc/io.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/nets.h"
#include "zemblsrc/pass3stmt.h"
#include "zemblsrc/procassign.h"
#include "zemblsrc/restart.h"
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

namespace {

// Read whole when named, as the file was then; the engine's memory is not
// used, so that a file left unread at the end of a run holds none of it.
struct command_file {
  std::string text;
  size_t next = 0;
};
std::vector<command_file> gCommandFiles;

}  // namespace

bool push_command_file(const char* name) {
  std::ifstream in(name ? name : "", std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return false;
  gCommandFiles.push_back(command_file{text.str(), 0});
  return true;
}

bool read_command_line(std::string& line) {
  line.clear();
  while (!gCommandFiles.empty()) {
    command_file& f = gCommandFiles.back();
    if (f.next < f.text.size()) {
      size_t end = f.text.find('\n', f.next);
      if (end == std::string::npos) end = f.text.size();
      line.assign(f.text, f.next, end - f.next);
      f.next = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    gCommandFiles.pop_back();
  }
  return false;
}

bool command_files_pending() { return !gCommandFiles.empty(); }

void init_exec() {
  gCommandFiles.clear();
  init_context();
  init_procassign();
  init_nets();
  init_pass3stmt();
  gInInitial = 0;
  gNewCmdLevel = 1;
  prompt_flag = 1;
}

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(gInInitial, gNewCmdLevel, gCommandFiles);
}  // namespace

}  // namespace zembl
