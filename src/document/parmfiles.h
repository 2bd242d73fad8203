#pragma once
// The parameter files the parameter window saves (the native ".fp" file and
// the tab-separated ".txt" file) and the helpers of the save dialogs that
// keep a file name's extension in step with the chosen file type.
#include <iosfwd>

#include "core/mystring.h"

// Which parameter values a parameter file holds.
enum TSaveWhat : int {
  kSaveFreeParms = 0,  // values without an instance
  kSaveAllParms = 1,
};

// The native parameter file: the file header, a PROJECT block with the two
// time units, one PARM record per selected value of the active diagram.
void SaveParamsTiming(std::ostream& os, TSaveWhat what);
// The header line "NAME\tMIN\tMAX\tCOMMENT\t", then one line per selected
// value.
void SaveParamsText(std::ostream& os, TSaveWhat what);
// Registers both with the diagram writer for the types 4 to 7, so that Save
// writes them atomically and keeps the backup as it does for diagrams.
void InstallParmFileWriters();

// Cuts the name at its last "." and appends the extension (with its leading
// dot) when one is given; true when one was given.
bool ChangeExtensionTo(char* name, const char* extension);
// The extension of the pattern of filter pair index (counted from 1) of the
// converted filter string, applied to the name.  An empty filter string
// looks the pattern up among the registered export filters.
bool ChangeExtensionToMatchFilter(unsigned long index, char* name, const TMyString& filter);
// A dialog filter of NUL-separated texts ending with two NULs, as one text
// separated by "|".
TMyString ConvertFilter(const char* filter);

// The extension lookup of the export filters, installed by the scripting
// layer: the pattern of filter index, or null when it has none.
using TExportFilterPattern = const char* (*)(unsigned long index);
TExportFilterPattern SetExportFilterPatternLookup(TExportFilterPattern lookup);
