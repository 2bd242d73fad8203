// drelcmd's compile, run more than once: "engine_rerun RUNS LINE [drelcmd
// words]" compiles once and runs the design RUNS times, each after the last
// ended and the design was put back at time 0, printing LINE after every
// run (with the reason, when the design cannot be put back).  The files a
// run writes in the working folder are copied to runs/<N>/ after it ends.
// The tests compare each run's output and files with the first and with
// vvp's.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "zemblsrc/drelcmd.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/tree.h"
#include "zemblsrc/verilog.h"

namespace {

int run(int argc, char** argv) {
  using namespace zembl;
  if (argc < 4) {
    std::fprintf(stderr, "usage: engine_rerun RUNS LINE [drelcmd options] FILE...\n");
    return 2;
  }
  gAppName = "drelcmd";
  int status = 0;
  try {
    InitVerilog();
    init_tree();
    init_macro();
    TDrelOptions o = drel_parse_options(std::vector<std::string>(argv + 3, argv + argc));
    o.runs = std::atoi(argv[1]);
    o.restartLine = argv[2];
    namespace fs = std::filesystem;
    std::set<std::string> before;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(".", ec)) before.insert(e.path().filename().string());
    o.afterRun = [before](int n) {
      std::error_code ec;
      const fs::path into = fs::path("runs") / std::to_string(n);
      fs::create_directories(into, ec);
      for (const auto& e : fs::directory_iterator(".", ec)) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file(ec) || before.count(name)) continue;
        fs::copy_file(e.path(), into / name, fs::copy_options::overwrite_existing, ec);
      }
    };
    status = drel_run(o);
    InitVerilog();
  } catch (int code) {
    status = code;
  }
  std::fflush(stdout);
  return status;
}

}  // namespace

// On drelcmd's large stack, for the deep hierarchies of the corpus.
int main(int argc, char** argv) { return zembl::drel_on_large_stack(run, argc, argv); }
