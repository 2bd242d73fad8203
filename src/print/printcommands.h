#pragma once
// Which print commands of the menus and buttons can run now.  The shell asks
// this from its enablers; a command it answers false for is greyed.
//   22 Print and 23 Print Parameters: there is a diagram to print;
//   24 Print Setup: always (the printer can be chosen before any diagram);
//   46 and 47, the copy commands (CeOleCopyToClipboard): always.
// Any other id is not a print command and is left enabled.
enum TPrintCommand : int {
  CM_FILEPRINT = 22,
  CM_PRINTPARMS = 23,
  CM_FILEPRINTSETUP = 24,
  CM_OLECOPYTOCLIPBOARD = 46,
  CM_OLECOPYVIEWTOCLIPBOARD = 47,
};
bool PrintCommandEnabled(int commandId);
// The enabler of the two copy commands.
bool CeOleCopyToClipboard();
