#pragma once
// What the line-oriented importers share beyond the import rules: line
// reads that take Windows line ends in their stride, the report of a line
// that cannot be imported, the base time unit an import sets, the rows an
// import made (found by name through a hash, never by walking the diagram),
// and the small text rules of the logic-analyzer and vector formats.
#include <string>
#include <unordered_map>
#include <vector>

#include "options/fixtime.h"

class TFileParse;
class TSignal;
class TSignalObj;

namespace kvimport {

// The reader's GetLineOnly, GetLineNoDup and GetLine, with a carriage return
// at the end of the line removed (a last word that held only it is dropped,
// and a line left without words is passed over by the NoDup and Line
// forms).  False at the end of the input, or once the reader or the user
// stopped the import.
bool LineOnly(TFileParse& in);
bool LineNoDup(TFileParse& in);
bool Line(TFileParse& in);

// The input back at its first line, with the line count at 0: a second
// pass over the file.
void Restart(TFileParse& in);

// "Error in file <name> at Line Number <n>", the text and that the diagram
// is as it was before the import, in a message box captioned "Import
// Error", and the status bar's read message goes; answers false, so that an
// importer can return it (every caller of a refused import puts the diagram
// back as it was).
bool Fail(TFileParse& in, const std::string& text);
// True when the reader stopped before the end of its input (a line longer
// than it holds; it has told the user already), or the user stopped the
// import from its progress (the status bar says so); the read message goes.
bool Stopped(TFileParse& in);

// The diagram's base time unit becomes u.  With effects it goes through the
// options' unit change (zoom, undo step); without, only the unit value is
// stored.  Rows that stood in the diagram before the import keep their
// times either way: they are converted to the new unit.
void UseBaseTimeUnit(TUnit u, bool withEffects);

// A number at the start of a text (blanks skipped); 0 when there is none.
double Number(const char* text);
// The decimal number that is the whole text (optional sign, digits with at
// most one point, optional exponent) times 10^shift, as the double nearest
// to that exact value (1e-6 s in fs is 1000000000, not a product's
// neighbour); false for any other text ("1O", "1.x1", "abc").
bool DecimalNumber(const std::string& text, int shift, double& value);
// The message of a cell that is not what its column needs: "Error in file
// <name> at Line Number <n>", then "Column <c> (<name>): "<cell>" is not
// <what>."; answers false (see Fail).
bool FailCell(TFileParse& in, int column, const std::string& columnName, const std::string& cell,
              const std::string& what);
// The cell's number (DecimalNumber); false after FailCell's message that it
// is not a number.
bool CellNumber(TFileParse& in, int column, const std::string& columnName, const std::string& cell, double& value);
// number x 10^(3 x (u - b)): u from the unit's first letter (p 1, n 2, u 3,
// m 4, s 5, k 6, M 7, any other 0), b the diagram's base time unit.
double QORTime(double number, const char* unit);
// Every character other than a letter, a digit, "$", "." and "_" becomes "_".
void MakeLegalName(std::string& name);
// Empty, or only blanks, tabs, carriage returns and line feeds.
bool IsBlank(const char* text);

// Rows of a table end with the file: the closing step would give the
// states of the last row no time at all.  They hold up to t instead, one
// row's distance after the last row, as the rows before them did.
void HoldLastRow(const std::vector<TSignal*>& signals, double t);
// The distance the last row holds: the distance between the last two rows,
// else the given step.
class TRowSpacing {
 public:
  void Row(double t) {
    previous = last;
    last = t;
    ++count;
  }
  // The time up to which the last row holds; not after it when nothing can
  // tell the distance.
  double End(double step) const {
    const double d = count >= 2 && last > previous ? last - previous : step;
    return d > 0.0 ? last + d : last;
  }
  bool Any() const { return count > 0; }

 private:
  double previous = 0.0, last = 0.0;
  long count = 0;
};

// What a table's cell may hold for its row: a bit takes 0, 1, X, Z or U; a
// bus the digits of its radix, X and Z (U alone stands for unknown).  Empty
// when the cell fits, else what the column needs.
std::string CellNeeds(const TSignal* s, const std::string& cell);

// The rows of a table follow one another in time: a row whose time lies
// before the row above it would put its changes before those made already.
class TRowOrder {
 public:
  TRowOrder() = default;
  // The rows begin at from: the first may not lie before it either.
  explicit TRowOrder(double from) : fAny(true), fLast(from) {}
  // False after FailCell's message on the row's time cell when its time
  // t lies before the time of the row above.
  bool Row(TFileParse& in, int column, const std::string& columnName, const std::string& cell, double t);

 private:
  bool fAny = false;
  double fLast = 0.0;
};

// A time cell's unit, one of fs, ps, ns, us, ms and s; false after
// FailCell's message for any other (QORTime would read it as femtoseconds
// without a word).
bool CellUnit(TFileParse& in, int column, const std::string& columnName, const std::string& unit);

// The rows one import made, in the order it made them, with their names.
class TMadeRows {
 public:
  // Appends the row to the active diagram and remembers it under its name
  // (a later row of the same name is the one found).
  void Add(TSignalObj* row);
  // Remembers a row's name after it was renamed.
  void Rename(TSignalObj* row, const std::string& name);
  TSignalObj* Find(const std::string& name) const;
  // The row at a 0-based position, or null.
  TSignalObj* At(long i) const { return i >= 0 && i < static_cast<long>(fRows.size()) ? fRows[i] : nullptr; }
  std::size_t Size() const { return fRows.size(); }
  const std::vector<TSignalObj*>& Rows() const { return fRows; }

 private:
  std::vector<TSignalObj*> fRows;
  std::unordered_map<std::string, TSignalObj*> fNames;
};

}  // namespace kvimport
