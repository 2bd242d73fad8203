#pragma once
// The engine's view of its host: memory, the current input and the include
// stack, include and library search, and where messages and output go. The
// program's simulator back end and the command-line simulator each install
// their own client derived from this one.
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace zembl {

struct kv_stream;

enum { kPushMacro = 0, kPushInclude = 1, kPushLibrary = 2 };

class TZemblClient {
 public:
  virtual ~TZemblClient();

  virtual void* Malloc(size_t size);
  virtual void Free(void* block);
  virtual void* Realloc(void* block, size_t size);

  // Message and output sinks; the defaults write nothing of their own (the
  // engine prints messages itself through ReportWriteLine).
  virtual void Error(const char* file, long line, const char* text);
  virtual void Warn(const char* file, long line, const char* text);
  virtual void ReportWriteLine(const char* text);
  // A warning's text: on the error stream, apart from the program's output.
  virtual void ReportWarningLine(const char* text);
  virtual bool IsSkippingWarnings() { return false; }
  virtual bool IsErrorFound() { return fErrorFound; }

  // The project's side of `uselib and of library extensions.
  virtual bool AddFile(const char* name, bool library, bool update);
  virtual void AddLibraryDirectory(const char* dir);
  void AddLibraryExtension(const char* ext);
  void AddIncludeDirectory(const char* dir) { fIncludeDirs.push_back(dir); }

  const char* GetInputFileName();
  // The same without the complaint when there is none (message positions).
  const char* InputFileName() const { return fInputFileName; }
  void SetInputFileName(const char* name);
  void PushInputFile(const char* name, kv_stream* stream, int reason);
  bool PopInputFile();
  // Returns true when the file was found and pushed.  A client that must
  // keep its includes inside one folder overrides it.
  virtual bool OpenIncludeFile(const char* name);
  // Finds and opens the file an include names, setting found to the path it
  // is read from; nullptr when there is none.  A client that reads its
  // includes from elsewhere overrides it.
  virtual kv_stream* OpenIncludeStream(const char* name, std::string& found);
  bool FindLibrary(const char* module, std::string& path);
  int IncludeDepth() const { return int(fStack.size()); }
  static constexpr int kMaxIncludeDepth = 64;

  // Forgets the include stack and the input of a previous compile, closing
  // what they still held open.
  void ResetInputs();
  // Keeps a file name for the life of the compile (nodes point at it).
  const char* KeepName(const std::string& name) {
    fNames.push_back(name);
    return fNames.back().c_str();
  }

  std::vector<std::string> fIncludeDirs;
  std::vector<std::string> fLibraryDirs;
  std::vector<std::string> fLibraryExts;
  std::vector<std::string> fFiles;  // source files added by `uselib file=

 protected:
  bool fErrorFound = false;

 private:
  struct Level {
    kv_stream* stream;
    const char* name;
    int line;
    int reason;
  };
  std::vector<Level> fStack;
  std::deque<std::string> fNames;
  const char* fInputFileName = nullptr;
  int fCurrentReason = kPushInclude;
};

TZemblClient* GetZemblClient();
// Installs the host's client (null restores the built-in default).
void SetZemblClient(TZemblClient* client);

}  // namespace zembl
