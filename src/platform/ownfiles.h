#pragma once
// Files the program writes under names it picks itself: the diagram's model
// and SDF beside it, a print or picture named after the diagram, a print
// file name that a diagram file carries.  Such a name may already belong to
// a file of the user's; only a file the program wrote itself, or a name
// that is still free, is written without a question.
#include <string>

namespace kv {

// Where a name the user did not type came from.
enum class TNameOrigin {
  kProgram,   // made up by the program (after the diagram, beside it)
  kReceived,  // read from a file the user opened, which anyone may have written
};

// May the program write `path`, a name it picked itself?  Yes when nothing
// is there, or when what is there is the program's own: its first line
// starts with `ownHeader` (when the format has such a line), or the record
// of written files holds it unchanged.  Anything else is the user's, and
// the user is asked, naming the file and `what` would replace it, with No
// as the default.  A name read from a file is the program's own only when
// this run of the program wrote it: a header or an old record proves
// nothing about who chose the name.
bool MayWriteChosenName(const std::string& path, const std::string& what,
                        TNameOrigin origin = TNameOrigin::kProgram, const std::string& ownHeader = {});

// Notes that the program has just written `path` (the finished file, after
// its rename), so that writing it again asks nothing.  Kept in the settings
// folder, so that the next run knows the file too.
void RecordWrittenFile(const std::string& path);

// True when the record holds `path` as it is now on disk (this run's
// writes only, when asked).
bool IsRecordedWrittenFile(const std::string& path, bool thisRunOnly = false);

// Forgets what the record holds in memory, so that the next question reads
// the settings folder afresh (a new run of the program, for tests).
void ForgetWrittenFiles();

}  // namespace kv
