#pragma once
// Where kelvane keeps its files.
#include <string>

namespace kv {

// The user's settings folder, where kelvane.ini lives: $KELVANE_HOME if set,
// else $XDG_CONFIG_HOME/kelvane, else ~/.config/kelvane.  Not created here.
std::string SettingsDir();

// Creates the settings folder (and its parents) when missing; false on failure.
bool EnsureSettingsDir();

// The program's own folder for the files of work that has no folder of its
// own (the model of an untitled diagram, the logs of an untitled project):
// $KELVANE_HOME/scratch if that is set, else $XDG_CACHE_HOME/kelvane, else
// ~/.cache/kelvane.  Created (mode 0700) when missing; never the folder the
// program was started in.
std::string ScratchDir();

// The folder of the running executable.
std::string ExecutableDir();

// The program directory, holding perl/, help/, templatefiles/ and examples/:
// <exe dir>/../share/kelvane when installed, else <exe dir>/data (the build
// copies data/ there).
std::string ProgramDir();

// The program's name as its main window's caption shows it; its dialogs
// and message boxes call it so.
const char* ProgramName();

// Joins two path pieces with exactly one slash between them.
std::string JoinPath(const std::string& a, const std::string& b);

// Creates a folder and its parents (mode 0700 for new ones); true when it exists afterwards.
bool MakeDirs(const std::string& path);

}  // namespace kv
