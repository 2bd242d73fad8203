#pragma once
// What the HDL writers need of the program above the diagram.
//
// The writers read the active diagram directly; the open simulation
// project (its language, delay type and dump-watch flag, the top module of
// its design), the application's name and the diagram window live in
// libraries above this one, so the writers reach them through this host.
// The program installs a host that answers from the open project; the
// default one answers as when no project is open, which is also what a
// command-line tool or a test sees.
#include <string>
#include <vector>

class TParmDataList;

class IHdlHost {
 public:
  IHdlHost() = default;
  virtual ~IHdlHost();
  IHdlHost(const IHdlHost&) = delete;
  IHdlHost& operator=(const IHdlHost&) = delete;

  // The application's name, for the generated files' first lines.
  virtual std::string AppName();
  // The project's language setting exactly as stored ("Verilog",
  // "VHDL 87", "VHDL 93", "Vera"); empty without a project.
  virtual std::string LanguageSetting();
  // The language class: "verilog", "vera" or "vhdl"; empty without a
  // project.
  virtual std::string LanguageClass();
  // The project's delay type (0 min, 1 typical, 2 max); typical without a
  // project.
  virtual int DelayType();
  // The project's "DumpWatch" flag.
  virtual bool DumpWatch();
  // A project (not only a diagram) is being simulated.
  virtual bool IsSimulatingProject();
  // The top module of the open project's design with its port names, when a
  // project window is open and the design has one.
  virtual bool GetTopModule(std::string& name, std::vector<std::string>& ports);
  // The parameter libraries loaded for the active diagram, in the order
  // the library search goes through them.
  virtual std::vector<TParmDataList*> GetLibs();
  // The active diagram window repaints (after the model named the design's
  // ports).
  virtual void RedrawDiagram();
};

// The host in force (never null: the default one until another is set).
IHdlHost& GetHdlHost();
// Installs a host (null: the default one again) and answers the previous
// one; the host must outlive its installation.
IHdlHost* SetHdlHost(IHdlHost* host);

// A project's design is open beside the diagram (its top module is known):
// a row named with periods then refers into that design.
bool HasProjectDesign();

// The project's delay types, as its SIMPROJECT_..._DELAY values.
inline constexpr int kHdlMinDelay = 0;
inline constexpr int kHdlTypicalDelay = 1;
inline constexpr int kHdlMaxDelay = 2;
