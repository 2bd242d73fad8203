#pragma once
// The readers of the two line formats that carry parameter values only: the
// parameter text file the parameter window saves (tab- or comma-separated,
// first line a "NAME" header) and the Chrono file (".tl", comma-separated,
// no header).  Every accepted line becomes one free value of the active
// diagram, of the library being read, or is merged into the diagram's value
// of that name; no rows or instances come from these files.
//
// A Chrono minimum or maximum may be a formula, which a user script turns
// into this program's expression syntax.  The texts are handed to the
// script's subroutine as plain arguments; nothing of the file is ever run
// as code.
#include <map>
#include <string>
#include <vector>

class TFileParseImp;

// Names as they stood in an input file, mapped to the names the readers gave
// them.  Entries are added whenever a reader changes a name and are never
// removed; scripts look names up through GetTrueName.
class TParmNameMap {
 public:
  void Set(const std::string& asRead, const std::string& given) { fMap[asRead] = given; }
  // The name given to a name as read; null when the name was never changed.
  const std::string* Find(const std::string& asRead) const;
  void Clear() { fMap.clear(); }

 private:
  std::map<std::string, std::string> fMap;
};
TParmNameMap& gParmNames();
// The name given to a name as read, or the name itself when it was kept.
std::string GetTrueName(const std::string& asRead);
void SetTrueName(const std::string& asRead, const std::string& given);

// The scripting side of the Chrono formulas, installed by the program once
// its interpreter is up.  Without one the minimum and maximum texts are
// taken as they stand.
class IChronoFormulaHost {
 public:
  virtual ~IChronoFormulaHost() = default;
  // Runs the user script of the script directory that defines the formula
  // subroutine.
  virtual void RunScript(const char* file) = 0;
  // Calls the named subroutine in scalar context with the texts as its
  // arguments; the values it returned.
  virtual std::vector<std::string> CallSub(const char* sub, const std::vector<std::string>& args) = 0;
};
// Installs the host (null removes it) and returns the previous one.
IChronoFormulaHost* SetChronoFormulaHost(IChronoFormulaHost* host);

// Registers the readers of parameter text and Chrono files with the reader.
void InstallTextInputReaders();

// One line each; false only at the end of the input (or when a merge found
// no value to merge into, which ends the reading).
bool ParseNextTextFile(TFileParseImp& reader);
bool ParseNextChronoFile(TFileParseImp& reader);
// Makes the value of one line and files it by the reader's open mode.  The
// name may be repaired in place.
bool CheckForDupAndAddToList(TFileParseImp& reader, char* name, const char* minText, const char* maxText,
                             const char* comment);

// Cuts a Chrono name at its first comma outside parentheses, in place:
// commas inside parentheses, blanks and tabs become "_".
char* GetChronyVarName(char* text);
// The same cut into dest (at least strlen(text) + 1 characters), keeping
// commas inside parentheses.
char* GetChronyVarNameLeaveCommas(const char* text, char* dest);
// The subroutine's result for one limit ("min" or "max") copied into dest;
// dest stays as it was unless exactly one value came back.  Without a host
// the text itself is copied.
char* ProcessChronyFormula(const char* name, const char* text, const char* which, std::string& dest);
