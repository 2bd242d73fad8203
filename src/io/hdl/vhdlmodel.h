#pragma once
// The VHDL side of the simulation model and of generated test benches: the
// real signals of the parameter bounds, the variables a test-bench process
// needs for clock values, parameter bounds and register formulas, and a
// complete VHDL model of the active diagram (entity VELMOR_TOP with the
// rows' declarations, their transport waveforms and the clock processes).
#include <iosfwd>
#include <string>
#include <vector>

class TParmData;
class TParmDataList;
class TSignal;
class TSignalObj;
class TEventIterator;
struct TSignalDeclaration;

// "  signal <name>_min : real := <value>;" and "_max" per parameter of the
// diagram's own list (display units).
void VHDLOutputParmList(std::ostream& os);
// The variables of a test-bench process: clock values, parameter bounds,
// register formulas.
void GetParmVariableDeclarations(std::ostream& os);
// Appends the parameters of the source to dest; a library list
// (fromLibrary) passes over a name the library search finds in another
// library first.
void PutParmsOnVariableDeclList(TParmDataList& source, bool fromLibrary, std::vector<TParmData*>& dest);

// Writes the model; true.
bool CreateVHDLModel(std::ostream& os);
// Rebuilds the declarations for the active diagram and writes them.
void CreateTopLevelSignalsVHDL(std::ostream& os);
void VHDLPrintSignalDeclaration(std::ostream& os, const TSignalDeclaration& d);
// "(msb downto lsb)" or "(msb to lsb)"; "" for one bit.
std::string VHDLGetVectorDeclaration(const TSignalDeclaration& d);
// "(MSB downto LSB)" from the row's texts; "" when both are "0".
std::string VHDLGetVectorDeclaration(TSignalObj* row);
// A simulated row's own VHDL code, or a stimulus row's transport waveform.
void VHDLshowSignal(std::ostream& os, TSignal* row);
// The waveform of one transport assignment, up to the output end time.
void OutputVHDLEventList(std::ostream& os, TSignal* row);
// ",\n        <value>" of the state after the cursor's event (true), or the
// closing ";" when no event follows (false).
bool PrintVHDLEvent(std::ostream& os, TSignal* row, const TSignalDeclaration* d, TEventIterator& it);
// " after <time> <unit>" of the absolute time.
void OutputWaitTimeVHDL(std::ostream& os, double wait, double abs);
