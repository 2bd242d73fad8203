#pragma once
// The Verilog simulation model of the active diagram (module velmor_top:
// the rows' declarations, the drawn waveforms, the clocks, the project's
// top design module, the dump of watched rows and the finish at the end
// marker) and its SDF frame, which the built-in simulator compiles when
// diagram signals are simulated.
#include <iosfwd>
#include <string>

class TSigObjIterator;

// Writes the model text; true.
bool CreateVerilogModel(std::ostream& os);
// The diagram's timing parameters as Verilog parameters (min and max),
// then the register formulas' reals.
void OutputParmList(std::ostream& os);
// The cursor moved to the first row at or after it that the simulator
// watches, or to the end.
TSigObjIterator GoToFirstWatchedSignal(TSigObjIterator it);
TSigObjIterator IncToNextWatchedSignal(TSigObjIterator it);

// "(DELAYFILE" and the SDF version line.
void OutputSDFHeader(std::ostream& os);
// The frame with the "SDFCode" text of every simulated row.
void CreateSDFForModel(std::ostream& os);

// The model and SDF file names of a diagram file: base name + "Tim.v" and
// base name + "Tim.sdf", in the folder given.
std::string SimModelFileName(const std::string& diagramPath, const std::string& folder);
std::string SdfFileName(const std::string& diagramPath, const std::string& folder);
// The diagram file's base name (no folder, no extension), which names the
// model's dump file.
std::string DiagramBaseName(const std::string& diagramPath);
// The name the model's $dumpfile uses before "Tim.vcd" (set before
// CreateVerilogModel; WriteSimulationModelFiles sets it): the diagram's base
// name, led by a folder when the model lies outside the working folder.
void SetModelBaseName(const std::string& base);

// Writes the model and then the SDF file of the active diagram, each
// through a temporary file beside it that replaces the old one only when
// complete.  False with the reason in error (the older files stay).
bool WriteSimulationModelFiles(const std::string& modelPath, const std::string& sdfPath, const std::string& baseName,
                               std::string& error);
