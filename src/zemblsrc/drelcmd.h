#pragma once
// The command-line simulator: its options and one compile, callable in
// process so that tests drive it like the program does.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zembl {

struct TDrelOptions {
  std::vector<std::string> files;      // plain words: source files
  std::vector<std::string> libFiles;   // -v
  std::string logFile = "verilog.log"; // -l; empty: no log
  bool dumpTree = false;               // +dump_tree: print the parsed tree after phase I
  bool keyFileGiven = false;           // -k; keyFile empty: "nokey"
  std::string keyFile;
  bool interactive = false;            // -s: the prompt comes before the run starts
  std::shared_ptr<std::FILE> commands; // -i: read at the prompt before standard input
  // Standard input may be read at a stop without -s (the caller knows
  // whether a terminal is there to answer).
  bool terminal = false;
  // Every word that begins with '+', in order: the run's plus arguments,
  // "+loadpli1=" among them.
  std::vector<std::string> plusWords;
  bool help = false;
  bool badOption = false;
  // Runs of the one compile, each after the last ended and the design was
  // put back at time 0 (restart.h); set by a caller, not by a word. Each
  // ended run is followed by restartLine on the output. A design that
  // cannot be restarted runs once and the reason follows restartLine.
  int runs = 1;
  std::string restartLine;
  // Called after each such run has ended and restartLine was printed.
  std::function<void(int run)> afterRun;
};

// Reads the words of a command line (argv[1..]); -f files are read in place.
// Messages about malformed options go to standard error.
TDrelOptions drel_parse_options(const std::vector<std::string>& words);

// One compile of the given options; returns the process exit status: the
// engine's exit code when it ended the compile or the run (4 when the user
// interrupted either), 1 when errors were reported or a source file could not
// be read, otherwise 0.
int drel_run(const TDrelOptions& options);

// Calls run(argc, argv) on a thread whose stack holds a hierarchy a hundred
// thousand instances deep (the pages are taken only as far as they are
// used), or on this thread where no such thread can be made; its result.
int drel_on_large_stack(int (*run)(int, char**), int argc, char** argv);

}  // namespace zembl
