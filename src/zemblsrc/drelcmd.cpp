#include "zemblsrc/drelcmd.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "zemblsrc/client.h"
#include "zemblsrc/dump.h"
#include "zemblsrc/exec.h"
#include "zemblsrc/gates.h"
#include "zemblsrc/interact.h"
#include "zemblsrc/io.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/nets.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/systask.h"
#include "zemblsrc/tree.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

std::vector<std::string> split_plus(const std::string& w) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : w) {
    if (c == '+') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

bool read_words(const std::string& path, std::vector<std::string>& out) {
  std::ifstream in(path);
  if (!in) return false;
  std::string w;
  while (in >> w) out.push_back(w);
  return true;
}

void parse_words(const std::vector<std::string>& words, TDrelOptions& o, int depth) {
  char pending = 0;
  for (const std::string& w : words) {
    if (pending) {
      switch (pending) {
        case 'f': {
          std::vector<std::string> more;
          if (depth >= 25) {
            std::fprintf(stderr, "Exceeded -f nesting capacity!\n");
            o.badOption = true;
          } else if (!read_words(w, more)) {
            std::fprintf(stderr, "Could not open (-f) command file '%s'\n", w.c_str());
            o.badOption = true;
          } else {
            parse_words(more, o, depth + 1);
          }
          break;
        }
        case 'l': o.logFile = w == "nolog" ? std::string() : w; break;
        case 'y': GetZemblClient()->AddLibraryDirectory(w.c_str()); break;
        case 'v': o.libFiles.push_back(w); break;
        default: break;  // -i and -k: interactive input and key file
      }
      if (pending == 'l' && w == "nolog") std::printf("Plinthover: warning: Proceeding without a log file\n");
      pending = 0;
      continue;
    }
    if (w.size() > 1 && w[0] == '-') {
      for (size_t i = 1; i < w.size(); ++i) {
        const char c = w[i];
        if (pending == 'f' || pending == 'i') {
          std::fprintf(stderr, "-%c option must be alone in command line argument\n", pending);
          o.badOption = true;
          return;
        }
        switch (c) {
          case 'c': gSimulate = 0; break;
          case 't': gTraceFlag = 1; break;
          case 's': case 'x': break;
          case 'r': std::fprintf(stderr, "Option \"%s\" not supported, will ignore", w.c_str() + i); break;
          case 'f': case 'i': case 'k': case 'l': case 'v': case 'y': pending = c; break;
          case '?': case 'h': o.help = true; return;
          default: o.help = o.badOption = true; return;
        }
      }
      continue;
    }
    if (w.size() > 1 && w[0] == '+') {
      const std::string opt = w.substr(1);
      if (opt == "synopsys") {
        gSynopsisCheckOnFlag = 1;
      } else if (opt == "dump_tree") {
        o.dumpTree = true;
      } else if (opt == "mindelays") {
        delay_type = 0;
      } else if (opt == "typdelays") {
        delay_type = 1;
      } else if (opt == "maxdelays") {
        delay_type = 2;
      } else if (opt == "noshow_var_change") {
        gVariableDebuggingOn = 0;
      } else if (opt.compare(0, 6, "define") == 0) {
        auto parts = split_plus(opt);
        for (size_t i = 1; i < parts.size(); ++i)
          define_macro(build_string(long(parts[i].size()), parts[i].c_str()), nullptr);
      } else if (opt.compare(0, 6, "libext") == 0) {
        auto parts = split_plus(opt);
        for (size_t i = 1; i < parts.size(); ++i) GetZemblClient()->AddLibraryExtension(parts[i].c_str());
      } else if (opt.compare(0, 6, "incdir") == 0) {
        auto parts = split_plus(opt);
        for (size_t i = 1; i < parts.size(); ++i) GetZemblClient()->AddIncludeDirectory(parts[i].c_str());
      }
      continue;
    }
    o.files.push_back(w);
  }
  if (pending == 'f' || pending == 'i' || pending == 'l' || pending == 'k') {
    std::fprintf(stderr, "Specifying -%c without a filename is illegal\n", pending);
    o.help = o.badOption = true;
  }
}

bool parse_file(const std::string& path, bool library) {
  if (!moreinput(path.c_str())) {
    warning("File %s not Found, attempting to continue.", path.c_str());
    return false;
  }
  printf_V(library ? "Compiling source file as library: %s\n" : "Compiling source file: %s\n", path.c_str());
  PhaseI();
  return true;
}

// Phase III and the run: statements are executed until the run ends
// (through $finish or when nothing is left to do), which throws its exit
// code. An interrupt or $stop stops free running; without a terminal to
// take interactive statements from, a stop ends the run.
void simulate() {
  PhaseIII();
  if (gErrorCount) return;
  initialize_gates();
  initialize_cont_assignments();
  broadcast_tf(reason_endofcompile);
  gInSimulation = 1;
  tree_node* pc = dispatch_pc(NO_LIST);
  init_interactive();
  gNormalFlag = 1;
  for (;;) {
    pc = exec_(pc);
    if (!gNormalFlag) {
      if (gBreakFlag) {
        gBreakFlag = 0;
        gRunInterrupted = 1;
        do_stop();
      }
      do_finish();
    }
  }
}

}  // namespace

TDrelOptions drel_parse_options(const std::vector<std::string>& words) {
  TDrelOptions o;
  if (words.empty()) {
    o.help = true;
    return o;
  }
  parse_words(words, o, 0);
  return o;
}

int drel_run(const TDrelOptions& options) {
  int status = 0;
  try {
    gClockStart = long(std::clock());
    if (!options.logFile.empty()) {
      gLogFile = shell_fopen(options.logFile.c_str(), "w");
      gLogAvailable = gLogEnable = gLogFile ? 1 : 0;
      if (!gLogFile) warning("Could not open log file '%s'", options.logFile.c_str());
    } else {
      gLogAvailable = gLogEnable = 0;
    }
    init();
    shell_signal(SIGINT, breaker);
    printf_V("Beginning Phase I\n");
    bool missing = false;
    for (const auto& f : options.files) missing |= !parse_file(f, false);
    for (const auto& f : options.libFiles) {
      // Modules of -v files are definitions to draw on, not top-level candidates.
      gVFlag = 1;
      missing |= !parse_file(f, true);
      gVFlag = 0;
    }
    for (size_t i = 0; i < GetZemblClient()->fFiles.size(); ++i)
      missing |= !parse_file(GetZemblClient()->fFiles[i], false);
    gClockCompile = long(std::clock()) - gClockStart;
    printf_V("Finished Phase I\n");
    if (options.dumpTree) {
      const std::string tree = dump_tree();
      std::fwrite(tree.data(), 1, tree.size(), stdout);
      std::fflush(stdout);
    }
    // A source without modules has nothing to elaborate.
    if (gErrorCount == 0 && (gModuleList || gModuleLibvList)) {
      PhaseII();
      BuildHierarchyForTopLevel();
      if (!gTopLevel) error("No top level modules found");
      else print_top_modules();
    }
    if (gErrorCount == 0 && gTopLevel && gSimulate) simulate();
    print_info();
    status = gErrorCount > 0 || missing ? 1 : 0;
    shell_exit(status);
  } catch (int code) {
    status = code;
  }
  shell_signal(SIGINT, SIG_DFL);
  return status;
}

}  // namespace zembl
