#pragma once
// Importers of logic-analyzer text: the column-aligned listing (".hpl")
// and the wave file (".hwl") that begins with the 16505 data header, with
// the cell and radix rules the vector-file importers share.
#include <string>
#include <vector>

class TFileParse;
class TSignal;

bool HPL_To_IF(TFileParse& reader);
bool HPWave_To_IF(TFileParse& reader);

// The extent of one listing column: its first and last character position,
// from the line of underscores.
struct ColPair {
  int first = 0;
  int last = 0;
};

// The columns of a line of underscores.
std::vector<ColPair> GetColArray(const char* underscoreLine);
// The texts of every column of a line, trimmed, characters past the end of
// the line counting as blanks; answers the number of columns the line
// reaches (those that start inside it).
int GetStrArray(const char* line, const std::vector<ColPair>& columns, std::vector<std::string>& texts);

// H "hex", B "bin", D "dec", S "signed", R "real", A "ASCII"; any other
// letter leaves the radix alone.
void SetRadix(char letter, TSignal* signal);
// The width in the first field of the reader's current line: MSB width-1,
// LSB 0.  False: a width that is no whole number from 1 to 2^20, refused
// with a message naming the file and line.
bool SetBits(TFileParse& reader, TSignal* signal);
// One cell as a state and an extended state: a vector (MSB or LSB not 0)
// takes "U" as X and anything else as a value; a single bit takes 0, 1, U
// (as X) and Z, and anything else as a value.
void SetState(TSignal* signal, const char* cell, char& state, std::string& exState);
// A row's states: at time 0 they become the waiting states, later they go
// through the future-event protocol.
void PlaceState(TSignal* signal, char state, const std::string& exState, double t);
// The time of the next row: 0 for the first; in mode R the previous time
// plus the value, in any other mode the value less the first row's time.
void GetCurTime(double value, char mode, double& curTime, const char* unit, double interval, bool& started,
                double firstTime);

// The sample interval in base units, asked of the user: without a time
// column, or (GetInterval, after a warning) when the file's times cannot
// tell its rows apart.  Cancel gives the proposed 1000 ps.
double GetIntervalNoTimeStamp();
double GetInterval(const char* caption);
