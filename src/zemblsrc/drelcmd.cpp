#include "zemblsrc/drelcmd.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstring>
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
#include "zemblsrc/pliload.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/scope.h"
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
        case 'i':
          o.commands.reset(std::fopen(w.c_str(), "r"), [](std::FILE* f) {
            if (f) std::fclose(f);
          });
          if (!o.commands) shell_printf("Ostrivan: Could not open (-i) input file '%s'\n", w.c_str());
          break;
        case 'k':
          o.keyFileGiven = true;
          o.keyFile = w == "nokey" ? std::string() : w;
          break;
        default: break;
      }
      if (pending == 'l' && w == "nolog") std::fprintf(stderr, "Plinthover: warning: Proceeding without a log file\n");
      if (pending == 'k' && w == "nokey") std::fprintf(stderr, "Ostrivan: warning: Proceeding without a key file\n");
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
          case 's': o.interactive = true; break;
          case 'x': break;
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
      o.plusWords.push_back(w);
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
        // NAME=VALUE, or NAME alone, which stands for 1 as in the common simulators.
        for (size_t i = 1; i < parts.size(); ++i) {
          const size_t eq = parts[i].find('=');
          const std::string name = parts[i].substr(0, eq);
          const std::string value = eq == std::string::npos ? "1" : parts[i].substr(eq + 1);
          if (name.empty()) continue;
          define_macro(build_string(long(name.size()), name.c_str()), build_string(long(value.size()), value.c_str()));
        }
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

// The prompt of a stopped simulation. Each line typed is one command: a
// Verilog statement, run at once ahead of the stopped process, or a line of
// the single-character commands ("." runs on, ";" executes one statement,
// "," executes one and traces it, ":" tells where the simulation stands).
// Commands come from the -i file first, then from standard input; the end
// of both ends the run as $finish does.
class TPrompt {
 public:
  explicit TPrompt(const TDrelOptions& o) : fFile(o.commands), fStdin(o.interactive || o.terminal) {}

  // Whether anyone is there to answer a stop.
  bool Available() const { return fFile || fStdin || command_files_pending(); }

  // Takes commands until the user runs on; returns the statement to go on
  // with.
  tree_node* Interact(tree_node* pc, bool interrupted) {
    for (;;) {
      print_prompt();
      std::fflush(stdout);
      std::string line;
      if (!ReadLine(line)) {
        printf_V("\n");
        gRunInterrupted = interrupted ? 1 : 0;
        do_finish();
      }
      gBreakFlag = 0;
      const size_t first = line.find_first_not_of(" \t\r");
      if (first == std::string::npos) continue;
      if (std::strchr(".;,:", line[first])) {
        for (size_t i = first; i < line.size(); ++i) {
          const char c = line[i];
          if (c == '.') {
            gNormalFlag = 1;
            gSingleStepFlag = 0;
            return pc;
          }
          if (c == ';' || c == ',') pc = Step(pc, c == ',');
          else if (c == ':') printf_V("Current position: line %d\n", CurrentLine(pc));
          else if (c != ' ' && c != '\t' && c != '\r') break;
        }
        continue;
      }
      pc = Run(line, pc);
    }
  }

 private:
  // One line of the -i file (echoed) or of standard input (which the
  // terminal has already shown); both go to the log and the key file.
  bool ReadLine(std::string& line) {
    // $input's files come before the rest of the -i file and the terminal.
    if (read_command_line(line)) {
      printf_V_key("%s\n", line.c_str());
      return true;
    }
    if (fFile) {
      int c;
      while ((c = std::fgetc(fFile.get())) != EOF && c != '\n') line += char(c);
      if (c != EOF || !line.empty()) {
        printf_V_key("%s\n", line.c_str());
        return true;
      }
      fFile.reset();
    }
    if (!fStdin) return false;
    kv_stream* const saved = gFin.fStream;
    kv_stream* console = stream_console();
    gFin.fStream = console;
    int c;
    while ((c = stream_getc(console)) != -1 && c != '\n') line += char(c);
    const bool got = c != -1 || !line.empty();
    if (got) printf_V_key("%s\n", line.c_str());
    else fStdin = false;
    gFin.fStream = saved;
    stream_close(console);
    return got;
  }

  static int CurrentLine(tree_node* pc) {
    return pc && TREE_CODE_CLASS(pc->code) == 's' ? int(TREE_LINE(pc)) : -1;
  }

  // One statement, as the program's Step commands execute it.
  static tree_node* Step(tree_node* pc, bool trace) {
    printf_V(trace ? ",\n" : ";\n");
    gSingleTraceFlag = trace ? 1 : 0;
    gNormalFlag = 0;
    gSingleStepFlag = 1;
    pc = exec_(pc);
    gSingleTraceFlag = 0;
    return pc;
  }

  // The typed statement, parsed and converted in the interactive scope; it
  // runs until it ends or waits and the stopped process is due again.
  tree_node* Run(const std::string& line, tree_node* pc) {
    gCommandLevel = ++fCommands;
    const int errors = gErrorCount;
    kv_stream* const saved = gFin.fStream;
    gFin.fStream = fopenbuf(line.c_str(), long(line.size()));
    EnterScope(fScope ? fScope : gTopLevel);
    init_lex();
    gIsInteractive = 1;
    interactive_statement = nullptr;
    const int parsed = prog_parse();
    tree_node* const stmt = interactive_statement;
    if (parsed == 0 && gErrorCount == errors && stmt) {
      gNewCmdLevel = gCommandLevel + 1;
      pass3_interactive(stmt);
      if (gErrorCount == errors) {
        stack_allocate();
        gIsInteractive = 0;
        tree_node* const stopped = pc;
        pc = start_interactive(stmt, pc);
        while (pc != stopped) {
          pc = exec_(pc);
          if (gBreakFlag) {
            gBreakFlag = 0;
            do_stop();
            break;
          }
        }
        // $scope moves the scope the next lines are read in.
        if (gCurrentScope) fScope = gCurrentScope;
      }
    }
    gIsInteractive = 0;
    stream_close(gFin.fStream);
    gFin.fStream = saved;
    return pc;
  }

  // A scope's names and those of the blocks around it.
  static void EnterScope(tree_node* block) {
    if (!block || !BLOCK_UP(block)) {
      initialize_scope(block);
      return;
    }
    EnterScope(BLOCK_UP(block));
    set_scope(block);
  }

  std::shared_ptr<std::FILE> fFile;
  bool fStdin;
  int fCommands = 0;
  tree_node* fScope = nullptr;
};

// One run from the design's start: statements are executed until the run
// ends (through $finish or when nothing is left to do), which throws its
// exit code.
void run_design(const TDrelOptions& options, tree_node* pc) {
  TPrompt prompt(options);
  if (options.interactive) pc = prompt.Interact(pc, false);
  for (;;) {
    pc = exec_(pc);
    if (!gNormalFlag) {
      const bool interrupted = gBreakFlag != 0;
      if (interrupted) {
        gBreakFlag = 0;
        do_stop();
      }
      if (prompt.Available()) {
        pc = prompt.Interact(pc, interrupted);
        continue;
      }
      gRunInterrupted = interrupted ? 1 : 0;
      do_finish();
    }
  }
}

// Phase III and the run: statements are executed until the run ends
// (through $finish or when nothing is left to do), which throws its exit
// code. An interrupt or $stop stops free running and brings up the prompt;
// with nobody to answer it, a stop ends the run.
void simulate(const TDrelOptions& options) {
  PhaseIII();
  if (gErrorCount) return;
  initialize_gates();
  initialize_cont_assignments();
  broadcast_tf(reason_endofcompile);
  gInSimulation = 1;
  tree_node* const start = dispatch_pc(NO_LIST);
  init_interactive();
  gNormalFlag = 1;
  const bool again = options.runs > 1 && restart_capture();
  for (int run = 1;; ++run) {
    try {
      run_design(options, start);
    } catch (int) {
      if (options.runs > 1) {
        printf_V("%s%s\n", options.restartLine.c_str(), again ? "" : restart_refusal().c_str());
        std::fflush(stdout);
        if (options.afterRun) options.afterRun(run);
      }
      if (!again || run >= options.runs) throw;
      restart_design();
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
    // The user's applications are there before the first source names
    // their tasks.
    bool unloaded = !pli_take_plus_words(options.plusWords);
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
    if (gErrorCount == 0 && gTopLevel && gSimulate) simulate(options);
    print_info();
    status = gErrorCount > 0 || missing || unloaded ? 1 : 0;
    shell_exit(status);
  } catch (int code) {
    status = code;
  }
  shell_signal(SIGINT, SIG_DFL);
  return status;
}

namespace {
struct TLargeStackCall {
  int (*run)(int, char**);
  int argc;
  char** argv;
  int status;
};

void* large_stack_thread(void* p) {
  auto* c = static_cast<TLargeStackCall*>(p);
  c->status = c->run(c->argc, c->argv);
  return nullptr;
}
}  // namespace

int drel_on_large_stack(int (*run)(int, char**), int argc, char** argv) {
  TLargeStackCall c{run, argc, argv, 0};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_t thread;
  const bool big = pthread_attr_setstacksize(&attr, size_t(2) << 30) == 0 &&
                   pthread_create(&thread, &attr, large_stack_thread, &c) == 0;
  pthread_attr_destroy(&attr);
  if (!big) return run(argc, argv);
  pthread_join(thread, nullptr);
  return c.status;
}

}  // namespace zembl
