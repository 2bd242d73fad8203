#pragma once
// Opening files and pages with the program the desktop associates with them
// (help files, the tutorial): `xdg-open`, started from an argument vector.
#include <functional>
#include <string>

namespace kv {

// False, with the reason, when no opener could be started.  What the opener
// does with the file (and whether it finds a program for it) is the
// desktop's to report.
bool OpenWithDesktop(const std::string& path, std::string* error = nullptr);

// Tests stand in for the desktop here; an empty function gives it back.
// Returns the one set before.
using TDesktopOpener = std::function<bool(const std::string& path, std::string* error)>;
TDesktopOpener SetDesktopOpener(TDesktopOpener opener);

}  // namespace kv
