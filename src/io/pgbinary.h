#pragma once
// The pattern-generator binary export.
//
// The file starts with text lines (each ended by a single line feed):
//   PGBINARY
//   CLOCK INTERNAL <MHz>e6
//   LABEL "<name>" <PODMAP>        one per exported signal, in row order
//   MODE FULL
//   ORDER "<name>" "<name>" ...
//   DEPTH <vectors>
//   WIDTH <bytes per vector>
//   BEGIN
// followed by the number of vectors and the width as 32-bit unsigned
// integers, most significant byte first, and the vectors themselves: per
// exported signal ceil(bits / 8) bytes of its value, most significant byte
// first, one vector per rising edge of the diagram's clock.  Exported
// signals are the plain signals of the active diagram that are neither
// spacers nor marked not for export; hidden rows are exported.
#include <iosfwd>

class TSFileName;

// The whole export to the file (its absolute form).  Signals without pods
// get them first.  The file is written in one piece beside the target and
// then renamed over it; false, with a message, when it could not be
// written.  The diagram's own mistakes (no clock, no signals) are shown to
// the user and leave the file with the lines written up to them, as the
// generator's tools expect; they count as written.
bool ExportHpBin(const TSFileName* file);

// The clock line; the clock's period in base time units, 0.0 when there is
// no clock (nothing written then).
double OutputClock(std::ostream& os);
// The label lines; the width of a vector in bytes counted from the pod maps
// (one byte at least per signal), 0 when no signal is exported.
int OutputLabels(std::ostream& os);
void OutputOrder(std::ostream& os, int width);
// The DEPTH and WIDTH lines; the number of vectors.
int OutputSize(std::ostream& os, int width, double period);
// The BEGIN line and the binary part.
void OutputBinData(std::ostream& os, int depth, int width, double period);
// The time of the diagram's end-diagram marker, -1.0 when there is none.
double GetEndDiagramMarkerTime();
// A duration in base time units into units of 1,000,000 seconds.
void ConvertToSec(double& value);
void Endl(std::ostream& os);

// The bytes a vector takes: ceil(bits / 8) for each exported signal.
int VectorBytes();
