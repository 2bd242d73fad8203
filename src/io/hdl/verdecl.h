#pragma once
// The signal half of the Verilog model: declarations of the model's
// top-level nets and registers, the status net the clock processes wait
// on, and for every drawn signal an initial block that replays its
// waveform under the diagram's timing model.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class TSignal;
class TSignalObj;
struct TWaveLevel;

// One distinct legal top-level name of the model.
struct TSignalDeclaration {
  std::string name;        // MakeLegalVerilogName of the row name
  int msb = 0;
  int lsb = 0;
  bool isWire = false;     // something besides the diagram drives it
  bool hasDriver = false;  // the diagram drives it through a register
  bool isReal = false;     // radix "real"
  // The register carrying the diagram's values: name + "_driver" for a
  // driven wire (before the closing blank of an escaped name), else name.
  std::string GetRegName() const;
};

// The declarations of the last model write, in order.
const std::vector<std::unique_ptr<TSignalDeclaration>>& GetSignalDeclarations();
// The declaration of a legal name from the last model write; null when
// none (gSignalDeclarationsHash).
TSignalDeclaration* FindSignalDeclaration(const std::string& name);
// Both models share the list: each write empties it and declares its rows
// again.  A declaration is found by its key (the VHDL model files names
// that differ only in letter case under one key).
void ClearSignalDeclarations();
TSignalDeclaration* AddSignalDeclaration(const std::string& key, const std::string& name, int msb, int lsb);

const char* GetVelmorTop();          // "velmor_top"
const char* GetStatusSignalName();   // "tb_status"
const char* GetStatusDriverName();   // "tb_status_driver"

// The diagram's timing model ("minmax", "min only", "max only", "typical";
// blank when the document has none).
std::string GetTimingModel();

// Rebuilds the declarations for the active diagram and writes them, the
// status initialisation and the register-formula initialisations.
void CreateTopLevelSignals(std::ostream& os);
void VERprintSignalDeclaration(std::ostream& os, const TSignalDeclaration& d);
// "[msb:lsb]", or "" when both are 0.
std::string VERGetVectorDeclaration(const TSignalDeclaration& d);
std::string VERGetVectorDeclaration(TSignalObj* row);
// "input" for a row whose direction is input (any case), else "output".
const char* VERGetDirectionDeclaration(TSignalObj* row);
// A simulated row's own Verilog code, or a stimulus row's initial block.
void VERshowSignal(std::ostream& os, TSignal* row);
// The timed assignments of one stimulus row.
void OutputEventList(std::ostream& os, TSignal* row);
void OutputWaitTime(std::ostream& os, double wait, double abs);
// The assignment of one level of the row (an empty statement where the
// row has no level).
void PrintEvent(std::ostream& os, TSignal* row, const TSignalDeclaration* d, const TWaveLevel& level);
// The Verilog value of a level of the row ("!" for none).
std::string GetVerilogState(TSignal* row, const TWaveLevel& level);
std::string DoMapping(TSignal* row, const char* value);
void DefaultVerilogMapping(TSignal* row, const char* value, std::string& out);
// Port and wire declarations of one row (no writer of the system uses them).
void VERprintPortInternalDeclaration(std::ostream& os, TSignalObj* row);
void VERprintTopSignalDeclaration(std::ostream& os, TSignalObj* row);
