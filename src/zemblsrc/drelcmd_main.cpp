// drelcmd: the command-line simulator.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "zemblsrc/drelcmd.h"
#include "zemblsrc/io.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/tree.h"
#include "zemblsrc/verilog.h"

namespace {
int run(int argc, char** argv);
}  // namespace

// The engine walks a design's hierarchy and expressions recursively: it
// runs on a thread whose stack holds a hierarchy a hundred thousand
// instances deep.
int main(int argc, char** argv) { return zembl::drel_on_large_stack(run, argc, argv); }

namespace {

int run(int argc, char** argv) {
  using namespace zembl;
  gAppName = "drelcmd";
  gGlobalArgc = argc;
  gGlobalArgv = argv;
  // A compile makes many pool chunks; the heap grows in large steps instead
  // of one system call every few of them.
  mallopt(M_TOP_PAD, 16 << 20);
  int status = 0;
  try {
    InitVerilog();
    init_tree();
    init_macro();
    const std::vector<std::string> words(argv + 1, argv + argc);
    TDrelOptions o = drel_parse_options(words);
    // A stop without -s brings up the prompt only when someone can answer.
    o.terminal = isatty(STDIN_FILENO) != 0;
    // -k names the key file ("nokey": none); the engine records the typed
    // commands into it while it is enabled and closes it when the run ends.
    if (!o.help && !o.keyFile.empty()) {
      gKeyFile = std::fopen(o.keyFile.c_str(), "w+");
      if (gKeyFile) {
        gKeyFileName = o.keyFile.c_str();
        gKeyEnable = gKeyAvailable = 1;
      } else {
        std::fprintf(stderr, "Cannot open key file %s\n", o.keyFile.c_str());
      }
    }
    if (o.help) {
      CmdlineHelp();
      return o.badOption ? 1 : 0;
    }
    status = drel_run(o);
    // The engine gives back what the compile and the run held.
    InitVerilog();
  } catch (int code) {
    status = code;
  }
  std::fflush(stdout);
  return status;
}

}  // namespace
