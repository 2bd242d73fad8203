#pragma once
// The program's back end without its windows, over a project of one
// Verilog file in a scratch folder: what the simulation benchmarks share.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "document/session.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "project/simproject.h"
#include "simulator/backend.h"
#include "simulator/verilogsim.h"
#include "simulator/watch.h"
#include "zemblsrc/client.h"
#include "zemblsrc/drelcmd.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/tree.h"
#include "zemblsrc/verilog.h"

// The back end's host, quiet: no report window, no message box.
struct TQuietSimulatorHost : ISimulatorHost {
  void ReportWriteLine(const char*) override {}
  void Inform(const char*, const char*) override {}
};

// The options (ns base unit), the session with its diagram, the project
// (w.hpj in dir, with the file) loaded into the engine's back end, which is
// current while one lives.
struct TBenchSimProject {
  TBenchSimProject(const std::string& dir, const std::string& file) {
    options->SetBaseTimeUnit(TUnit(2));  // ns
    session = std::make_unique<TDocumentSession>(*options);
    SetProjectHost(&treeHost);
    SetSimulatorHost(&host);
    sim = static_cast<TVerilogSimulator*>(GetSimulatorManager()->FindSimulator("Verilog Simulator"));
    GetSimulatorManager()->MakeCurrent(sim);
    project.SetProjectFileName((dir + "/w.hpj").c_str());
    project.SetSimulationLanguageDialect("Verilog");
    project.SetKeyFile((dir + "/verilog.key").c_str());
    sim->Load(&project);
    project.AddFile(file.c_str(), false, false);
  }
  ~TBenchSimProject() {
    sim->Quit();
    sim->Load(nullptr);
    ForgetWatchLinks();
  }
  TBenchSimProject(const TBenchSimProject&) = delete;
  TBenchSimProject& operator=(const TBenchSimProject&) = delete;

  kv::TScriptedMessageBoxes boxes;
  std::unique_ptr<TOptions> options = std::make_unique<TOptions>();
  std::unique_ptr<TDocumentSession> session;
  TDesignTreeProjectHost treeHost;
  TQuietSimulatorHost host;
  TSimulationProject project;
  TVerilogSimulator* sim = nullptr;
};

// Standard output goes nowhere while one lives: the engine's log lines
// would time the terminal.
struct TQuietOutput {
  TQuietOutput() {
    std::fflush(stdout);
    saved = ::dup(1);
    devnull = std::fopen("/dev/null", "w");
    ::dup2(::fileno(devnull), 1);
  }
  ~TQuietOutput() {
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    std::fclose(devnull);
  }
  TQuietOutput(const TQuietOutput&) = delete;
  TQuietOutput& operator=(const TQuietOutput&) = delete;
  int saved;
  std::FILE* devnull;
};

// drelcmd's options for a run of file in this process, the engine made
// ready for it as drelcmd's start makes it (no log file).
inline zembl::TDrelOptions DrelcmdOptionsFor(const std::string& file) {
  zembl::SetZemblClient(nullptr);
  zembl::InitVerilog();
  zembl::init_tree();
  zembl::init_macro();
  zembl::TDrelOptions o = zembl::drel_parse_options({file});
  o.logFile.clear();
  return o;
}
