/*
 * Turns command line words into project entries and engine flags, one word at a time. BuildProject
 * feeds each word to ProcessCommandLine, which uses it as the value an earlier option is waiting
 * for, or else reads it as a dash option, a plus option or a source file name. The waiting options
 * live in file-wide flags, so the order of the words matters.
 */
#include "simulator/buildproject.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/mystring.h"
#include "project/simproject.h"
#include "zemblsrc/client.h"
#include "zemblsrc/io.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/verilog.h"

using namespace zembl;

int gStartInInteractiveModeFlag = 0;
int gCompatability = 0;

namespace {
// Values that an option leaves pending for the next word.
bool gPendingF, gPendingI, gPendingY, gPendingL, gPendingK, gPendingV;
int gFNest = 0;
// Names given after -f; kept, as nothing in the program reads them.
std::vector<std::string> gCommandFiles;
// The library extensions of +libext+ are ignored while this is set.
int gYLibExt = 0;

// Splits a plus option into its arguments: for +define+A+B the loop collects define, A and B, the
// option name is dropped, and A and B are returned. Empty pieces, as from a doubled or trailing
// plus, are left out, so +define alone gives an empty list.
std::vector<std::string> PlusPieces(const char* word) {
  std::vector<std::string> out;
  std::string cur;
  for (const char* p = word + 1; *p; ++p) {
    if (*p == '+') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  out.push_back(cur);
  // The option's own name comes first.
  if (!out.empty()) out.erase(out.begin());
  std::vector<std::string> pieces;
  for (auto& p : out)
    if (!p.empty()) pieces.push_back(p);
  return pieces;
}
}  // namespace

void ResetCommandLineState() {
  gPendingF = gPendingI = gPendingY = gPendingL = gPendingK = gPendingV = false;
  gFNest = 0;
}

// Waiting values are served before the word itself is examined, so a value may begin with a dash
// or plus: after -l, the word -x becomes the log file name. When one word leaves several options
// waiting, the order of these tests decides: -kl a b gives a to the log and b to the key file.
bool ProcessCommandLine(const char* word, TSimulationProject* project) {
  if (!word) return false;
  if (gPendingF) {
    gPendingF = false;
    gCommandFiles.push_back(word);
    return false;
  }
  if (gPendingI) {
    gPendingI = false;
    // The file is only opened to see that it can be read, then closed; a failure is printed but
    // does not stop the command line.
    if (FILE* f = std::fopen(word, "r")) std::fclose(f);
    else shell_printf("Ostrivan: Could not open (-i) input file '%s'\n", word);
    return false;
  }
  if (gPendingY) {
    gPendingY = false;
    if (project) project->AddLibraryDirectory(word);
    return false;
  }
  if (gPendingL) {
    gPendingL = false;
    if (std::strcmp(word, "nolog") == 0) {
      gLogFile = nullptr;
      gLogAvailable = gLogEnable = 0;
      printf_V("Plinthover: warning: Proceeding without a log file\n");
    } else {
      // Static so that the characters passed to gLogFileName outlive this call.
      static std::string name;
      name = word;
      gLogFileName = name.c_str();
    }
    return false;
  }
  if (gPendingK) {
    gPendingK = false;
    if (std::strcmp(word, "nokey") == 0) {
      gKeyFile = nullptr;
      gKeyAvailable = gKeyEnable = 0;
      printf_V("Ostrivan: warning: Proceeding without a key file\n");
    } else {
      static std::string name;
      name = word;
      gKeyFileName = name.c_str();
    }
    return false;
  }
  if (gPendingV) {
    gPendingV = false;
    if (project) project->AddFile(word, false, false);
    return false;
  }
  if (word[0] == '-') {
    for (const char* p = word + 1; *p; ++p) {
      // Both options take the next word, so no letter may follow them: -sf is accepted, while -fs
      // fails when the loop reaches s.
      if (gPendingF || gPendingI) {
        std::fprintf(stderr, "-%c option must be alone in command line argument\n", gPendingF ? 'f' : 'i');
        return true;
      }
      switch (*p) {
        case 'c': gSimulate = 0; break;
        case 'f':
          if (++gFNest > 25) {
            std::fprintf(stderr, "Exceeded -f nesting capacity!\n");
            shell_exit(0);
          }
          gPendingF = true;
          break;
        case 'i': gPendingI = true; break;
        case 'k': gPendingK = true; break;
        case 'l': gPendingL = true; break;
        // p points into the word, so for -rs the message shows rs, and the loop then still handles
        // s.
        case 'r': std::fprintf(stderr, "Option \"%s\" not supported, will ignore", p); break;
        case 's': gStartInInteractiveModeFlag = 1; break;
        case 't': gTraceFlag = 1; break;
        case 'v': gPendingV = true; break;
        case 'w':
          // The program has no terminal to wait on: waiting for a key would
          // freeze the window, so the usage is printed without the wait.
          CmdlineHelp();
          shell_printf("\nPress any key to exit.\n");
          return true;
        case 'x': gCompatability = 1; break;
        case 'y': gPendingY = true; break;
        default: CmdlineHelp(); return true;
      }
    }
    return false;
  }
  if (word[0] == '+') {
    const char* opt = word + 1;
    if (std::strcmp(opt, "synopsys") == 0) {
      gSynopsisCheckOnFlag = 1;
    } else if (std::strcmp(opt, "mindelays") == 0) {
      if (project) project->SetDelayType(SIMPROJECT_MIN_DELAY);
    } else if (std::strcmp(opt, "typdelays") == 0) {
      if (project) project->SetDelayType(SIMPROJECT_TYPICAL_DELAY);
    } else if (std::strcmp(opt, "maxdelays") == 0) {
      if (project) project->SetDelayType(SIMPROJECT_MAX_DELAY);
    } else if (std::strncmp(opt, "define", 6) == 0) {
      for (const std::string& m : PlusPieces(word)) define_macro(build_string(long(m.size()), m.c_str()), nullptr);
    } else if (std::strcmp(opt, "noshow_var_change") == 0) {
      gVariableDebuggingOn = 0;
    } else if (std::strncmp(opt, "libext", 6) == 0) {
      if (!gYLibExt)
        for (const std::string& e : PlusPieces(word))
          if (project) project->AddLibraryExtension(e.c_str());
    } else if (std::strncmp(opt, "incdir", 6) == 0) {
      for (const std::string& d : PlusPieces(word))
        if (project) project->AddIncludeDirectory(d.c_str());
    } else if (project && opt[0]) {
      // Other plus words are kept whole, with their plus, and only once each.
      auto& args = project->plusArguments;
      if (std::find(args.begin(), args.end(), word) == args.end()) args.push_back(word);
    }
    return false;
  }
  if (project) project->AddStaticFile(TSFileName::NewTSFileName(word), false, false);
  return false;
}

bool BuildProject(int argc, char** argv, TSimulationProject* project) {
  if (argc < 2) {
    CmdlineHelp();
    return true;
  }
  gVFlag = 0;
  // The -f count belongs to one command line: a long session compiles many.
  gFNest = 0;
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) continue;
    if (ProcessCommandLine(argv[i], project)) return true;
  }
  // Only one missing value is named, in the order f, i, l, k. All four flags are then cleared, or
  // the first word of the next command line would be taken as the value.
  const char* missing = gPendingF ? "-f" : gPendingI ? "-i" : gPendingL ? "-l" : gPendingK ? "-k" : nullptr;
  if (missing) {
    printf_error_V("Specifying %s without a filename is illegal\n", missing);
    CmdlineHelp();
    gPendingF = gPendingI = gPendingL = gPendingK = false;
    return true;
  }
  return false;
}

// Works on a copy because argv needs writable strings; the pointers hold as long as copy is not
// resized. Slot 0 gets a program name because parsing starts at 1, so an empty list gives argc 1
// and prints the usage.
bool BuildProject(const std::vector<std::string>& words, TSimulationProject* project) {
  std::vector<std::string> copy = words;
  std::vector<char*> argv;
  static char program[] = "kelvane";
  argv.push_back(program);
  for (auto& w : copy) argv.push_back(w.data());
  return BuildProject(int(argv.size()), argv.data(), project);
}
