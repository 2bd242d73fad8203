#pragma once
// The words of a failed save, shared by every writer that saves a user's
// file: one box names the file, the cause as the user acts on it and what
// was kept.
#include <string>

namespace kv {

// Why writing path failed with errno error, in the words a user acts on
// ("the file is read-only", "the folder /x does not exist", ...).
std::string SaveFailureCause(const std::string& path, int error);

// "Could not save <path>:\n<cause> (<system text>).\n\n" followed by what is
// left on disk ("The file on disk is kept as it was; " or "No file was
// written; ") and then kept, which says what the program still holds.
// writing: the file was opened and a later write failed ("Could not write").
std::string SaveFailureText(const std::string& path, int error, const std::string& kept, bool writing = false);

}  // namespace kv
