// drelcmd: the command-line simulator.
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "zemblsrc/drelcmd.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/tree.h"
#include "zemblsrc/verilog.h"

int main(int argc, char** argv) {
  using namespace zembl;
  gAppName = "drelcmd";
  // A compile makes many pool chunks; the heap grows in large steps instead
  // of one system call every few of them.
  mallopt(M_TOP_PAD, 16 << 20);
  int status = 0;
  try {
    InitVerilog();
    init_tree();
    init_macro();
    const TDrelOptions o = drel_parse_options(std::vector<std::string>(argv + 1, argv + argc));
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
