#pragma once
// Importers of three line-oriented formats: the Vextrunal logic-analyzer
// data file, the Workview waveform file and PLD wave files.
//
// Each takes the reader opened on the file, builds rows of the active
// diagram and answers true; a line that cannot be imported is reported with
// the file and the line, and the answer is false.
class TFileParse;

bool POD_To_IF(TFileParse& reader);
bool WFM_To_IF(TFileParse& reader);
bool ADPLD_To_IF(TFileParse& reader);

// A Workview units code: the base time unit value (without the effects of
// a unit change) and gScaleFactor.
void WFMGetScaling(int code);
// A Workview time word (hexadecimal time steps) in base time units.
double FromWFMTime(const char* word);

// The state of a PLD event from the first characters of its value and
// drive words; the character 0 for a pair that is no state.
char ADPLDStateToTWF(char value, char drive);
// The block after a "[Signal]" line; false when a line of it cannot be
// imported (it has been reported).
bool ADPLDProcessSignal(TFileParse& reader);
// The bus of a bus block: line 2 of the block is the reader's current line.
bool ADPLDProcessBus(TFileParse& reader, const char* name);

// The counter of names for unnamed PLD signals ("SIG" + number).
extern int sigNum;
