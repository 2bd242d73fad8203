/*
 * Supplies the default host: memory, message output, the stack of open inputs and the searches for
 * include and library files. The current input is spread over gFin.fStream, gLineNo and the
 * client's own name and reason; PushInputFile saves all four together and PopInputFile restores
 * them. OpenIncludeFile checks the nesting, finds the file and pushes it, and ResetInputs unwinds
 * whatever is left before another compile. The engine reaches the installed client through
 * GetZemblClient.
 */
#include "zemblsrc/client.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "zemblsrc/io.h"
#include "zemblsrc/obstack.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {
TZemblClient gDefaultClient;
// Never null: SetZemblClient puts the default in place of a null client.
TZemblClient* gClient = &gDefaultClient;

bool readable(const std::string& path) { return !path.empty() && access(path.c_str(), R_OK) == 0; }

// "lib" and "a.v" give "lib/a.v", and "lib/" gives the same. An empty directory leaves the name as
// it is.
std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/' || dir.back() == '"') return dir + name;
  return dir + "/" + name;
}
}  // namespace

TZemblClient::~TZemblClient() = default;

// Blocks come zeroed, and a request for 0 bytes is served as 1. Realloc does not zero the part it
// adds.
void* TZemblClient::Malloc(size_t size) { return std::calloc(1, size ? size : 1); }
void TZemblClient::Free(void* block) { std::free(block); }
void* TZemblClient::Realloc(void* block, size_t size) { return std::realloc(block, size ? size : 1); }

void TZemblClient::Error(const char*, long, const char*) { fErrorFound = true; }
void TZemblClient::Warn(const char*, long, const char*) {}
void TZemblClient::ReportWriteLine(const char* text) { std::fputs(text, stdout); }
void TZemblClient::ReportWarningLine(const char* text) {
  // After the output so far, so that a warning stands where it happened.
  std::fflush(stdout);
  std::fputs(text, stderr);
}

// Returns false when the same spelling is already listed; two different paths to one file count as
// two.
bool TZemblClient::AddFile(const char* name, bool, bool) {
  for (const auto& f : fFiles)
    if (f == name) return false;
  fFiles.push_back(name);
  return true;
}

void TZemblClient::AddLibraryDirectory(const char* dir) { fLibraryDirs.push_back(dir); }

void TZemblClient::AddLibraryExtension(const char* ext) {
  for (const auto& e : fLibraryExts)
    if (e == ext) return;
  fLibraryExts.push_back(ext);
}

// The complaint does not stop the call: the result is still null when there is no input.
const char* TZemblClient::GetInputFileName() {
  if (!fInputFileName && !gSyntaxColoring) shell_printf("Internal Error: GetInputFileName called when no input file\n");
  return fInputFileName;
}

// Keeps the pointer, not a copy, so the text must outlive its use; KeepName provides such storage.
void TZemblClient::SetInputFileName(const char* name) { fInputFileName = name; }

void TZemblClient::PushInputFile(const char* name, kv_stream* stream, int reason) {
  // A saved level holds the reason its own input was opened, not the reason for the new push. The
  // new input's reason lives in fCurrentReason.
  fStack.push_back({gFin.fStream, fInputFileName, gLineNo, fCurrentReason});
  fCurrentReason = reason;
  fInputFileName = name;
  gFin.fStream = stream;
  gLineNo = 1;
}

bool TZemblClient::PopInputFile() {
  // With nothing saved, the outermost input itself has ended: it is closed and false tells the
  // caller that no input is left.
  if (fStack.empty()) {
    stream_close(gFin.fStream);
    gFin.fStream = nullptr;
    return false;
  }
  Level l = fStack.back();
  fStack.pop_back();
  // Included files are closed; a macro's stream record is ours too (its text
  // belongs to the macro table).
  stream_close(gFin.fStream);
  // Read before the restore below overwrites it, since the message depends on why the finished
  // input was pushed.
  const int reason = fCurrentReason;
  fInputFileName = l.name;
  gFin.fStream = l.stream;
  gLineNo = l.line;
  fCurrentReason = l.reason;
  if (reason == kPushInclude) printf_V("Continuing compilation of source file '%s'\n", fInputFileName ? fInputFileName : "");
  return true;
}

bool TZemblClient::OpenIncludeFile(const char* name) {
  // A file that includes itself, directly or through others, would be read
  // without end; no design nests its includes this deep.
  int depth = fCurrentReason == kPushInclude ? 1 : 0;
  // Macro and library levels do not count. The reason starts as kPushInclude, so the outermost
  // input counts as one: with 64 includes pushed on top of it the depth is 65 and the next is
  // refused.
  for (const Level& l : fStack) depth += l.reason == kPushInclude ? 1 : 0;
  if (depth > kMaxIncludeDepth) {
    std::string chain;
    // Each level holds the file that pushed the next one and its line.
    for (const Level& l : fStack)
      if (l.name) chain += std::string(l.name) + ":" + std::to_string(l.line) + " > ";
    chain += std::string(fInputFileName ? fInputFileName : "") + ":" + std::to_string(gLineNo) + " > " + name;
    error("Include files nested more than %d deep (an include loop?): %s", kMaxIncludeDepth, chain.c_str());
    return false;
  }
  std::string found;
  kv_stream* s = OpenIncludeStream(name, found);
  if (!s) {
    error("Could not open include file '%s'", name);
    return false;
  }
  // The path found is a local string, while the input name and the saved levels hold bare
  // pointers.
  const char* kept = KeepName(found);
  printf_V("Compiling included source file '%s'\n", kept);
  PushInputFile(kept, s, kPushInclude);
  return true;
}

// The name as written wins over the include directories, which are tried in the order they were
// added.
kv_stream* TZemblClient::OpenIncludeStream(const char* name, std::string& found) {
  found.clear();
  if (*name && readable(name)) {
    found = name;
  } else {
    for (const auto& d : fIncludeDirs) {
      const std::string p = join(d, name);
      if (readable(p)) {
        found = p;
        break;
      }
    }
  }
  return found.empty() ? nullptr : stream_open_file(found.c_str());
}

// Tries the bare name, then the name with each extension, then each directory with each extension.
// For directories a and b and extensions .v and .h the last step goes a/m.v, a/m.h, b/m.v, b/m.h.
// When nothing is readable, path keeps its old value.
bool TZemblClient::FindLibrary(const char* module, std::string& path) {
  const std::string name = module;
  if (readable(name)) {
    path = name;
    return true;
  }
  for (const auto& e : fLibraryExts)
    if (readable(name + e)) {
      path = name + e;
      return true;
    }
  for (const auto& d : fLibraryDirs)
    for (const auto& e : fLibraryExts) {
      const std::string p = join(d, name + e);
      if (readable(p)) {
        path = p;
        return true;
      }
    }
  return false;
}

// Closes the current stream and then each saved one, from the innermost outwards. The search
// directories and extensions stay for the next compile.
void TZemblClient::ResetInputs() {
  while (!fStack.empty()) {
    stream_close(gFin.fStream);
    gFin.fStream = fStack.back().stream;
    fStack.pop_back();
  }
  stream_close(gFin.fStream);
  gFin.fStream = nullptr;
  fInputFileName = nullptr;
  fCurrentReason = kPushInclude;
  fErrorFound = false;
  // Ends the life of every name from KeepName, so nodes of the previous compile must no longer be
  // asked for their file.
  fNames.clear();
}

TZemblClient* GetZemblClient() { return gClient; }
// The client is not owned: the caller keeps it alive while it is installed and disposes of it
// afterwards.
void SetZemblClient(TZemblClient* client) {
  TZemblClient* next = client ? client : &gDefaultClient;
  // Kept pool chunks are the outgoing host's blocks.
  if (next != gClient) obstack_drop_spares();
  // Switched last, so the spare chunks are dropped while the outgoing client is still installed.
  gClient = next;
}

}  // namespace zembl
