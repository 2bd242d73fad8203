#pragma once
// Stand-in print settings until the printing subsystem provides them.  The
// options hold one record, reset it, hand it the settings file and the
// print-settings field lines of the PROJECT and DIAGRAMTESTBENCHSETTINGS
// blocks.  This one has no fields: it takes no field line and writes none.
#include <iosfwd>

class TTimingPrintSettings {
 public:
  void StaticDefaults() {}
  void ReadFromINI(const char*) {}
  void WriteToINI(const char*) {}
  // Writes the print-settings field lines.
  void printOn(std::ostream&) const {}
  // Stores one field line; false when the code is no print-settings field.
  bool ReadIn(int /*code*/, const char* /*value*/) { return false; }
};
