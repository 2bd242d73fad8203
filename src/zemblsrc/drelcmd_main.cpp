// drelcmd: the command-line simulator.
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "zemblsrc/drelcmd.h"
#include "zemblsrc/io.h"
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
    const std::vector<std::string> words(argv + 1, argv + argc);
    const TDrelOptions o = drel_parse_options(words);
    // -k names the key file ("nokey": none); the engine records into it
    // while it is enabled and closes it when the run ends.
    static std::string keyName;
    for (size_t i = 0; i + 1 < words.size(); ++i)
      if (words[i] == "-k") keyName = words[i + 1] == "nokey" ? std::string() : words[i + 1];
    if (!o.help && !keyName.empty()) {
      gKeyFile = std::fopen(keyName.c_str(), "w+");
      if (gKeyFile) {
        gKeyFileName = keyName.c_str();
        gKeyEnable = gKeyAvailable = 1;
      } else {
        std::fprintf(stderr, "Cannot open key file %s\n", keyName.c_str());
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
