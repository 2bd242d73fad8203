#pragma once
// Importers of five more line-oriented formats: PeakVHDL AWF waveforms,
// Aldec vector files (".vec"), Altera tables (".tbl"), the German vector
// format (".ger") and the text samples of an Infiniium oscilloscope.
//
// Values go into the rows each import made, in the order it made them; a
// line that names a row the file does not declare, or holds fewer values
// than the rows it fills, is reported with the file and the line.
class TFileParse;
class TSignal;

bool AWF_To_IF(TFileParse& reader);
bool VHDL_To_IF(TFileParse& reader);
bool ALT_To_IF(TFileParse& reader);
bool GERMAN_To_IF(TFileParse& reader);
bool OSCOPE_To_IF(TFileParse& reader);

// NAME[l..m]: LSB l, MSB m, the name without its range; a name without a
// range gets MSB and LSB 0.
void SetSigBits(TSignal* signal);
