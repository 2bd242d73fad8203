#pragma once
// The parameter files the parameter window saves (the native ".fp" file and
// the tab-separated ".txt" file) and the helpers of the save dialogs that
// keep a file name's extension in step with the chosen file type.
#include <iosfwd>
#include <string>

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

// What the save dialogs' hook needs of a file dialog: the platform dialog
// answers it (its default extension, the name typed into it, its filter
// and chosen file type).
class ISaveFileDialog {
 public:
  virtual ~ISaveFileDialog();
  virtual void SetDefaultExtension(const char* extension) = 0;
  // The name in the dialog's name field; false when it cannot be read.
  virtual bool GetTypedFileName(std::string& name) = 0;
  virtual void SetTypedFileName(const char* name) = 0;
  // The filter in its NUL-separated form, and the chosen pair (from 1).
  virtual std::string GetFilter() = 0;
  virtual unsigned long GetFilterIndex() = 0;
};

// The dialog's default extension becomes that of export filter `index`
// (when it has one), and the typed name takes the extension of pair
// `index` of the converted filter (or of the export filter when the filter
// is empty); a pattern without extension gives the warning "Selected file
// type has invalid extension.".
void SetDialogFilenameExtensionToMatchFilter(ISaveFileDialog& dialog, const TMyString& filter, unsigned long index);

// What the save dialogs tell their hook.
enum TSaveDialogEvent : int {
  kSaveDialogOpened = 0,       // the dialog is set up
  kSaveDialogComboChanged = 1, // the user picked another entry of the type list
  kSaveDialogTypeChanged = 2,  // the dialog reports the new file type
  kSaveDialogOther = 3,
};
// The hook of the save dialogs of the diagram's save-as command and of the
// parameter window: keeps the name's extension in step with the type.
// Always 0, so that the dialog's own handling goes on.
int SaveAsHookProc(ISaveFileDialog& dialog, TSaveDialogEvent event);

// The extension lookup of the export filters, installed by the scripting
// layer: the pattern of filter index, or null when it has none.
using TExportFilterPattern = const char* (*)(unsigned long index);
TExportFilterPattern SetExportFilterPatternLookup(TExportFilterPattern lookup);
