// The project file, the desktop file and the settings file.  Each is read,
// written, read back and written again; a second text that differs from
// the first is a round-trip fault.  The project readers enter the project's
// folder; the folder the process was in is entered again afterwards.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzzentries.h"
#include "fuzzprogram.h"
#include "options/options.h"
#include "options/propcache.h"
#include "project/projectfile.h"
#include "project/simproject.h"

namespace kvfuzz {

namespace {

class TKeepWorkingFolder {
 public:
  TKeepWorkingFolder() { fFolder = std::filesystem::current_path(fError); }
  ~TKeepWorkingFolder() {
    if (!fError) std::filesystem::current_path(fFolder, fError);
  }
  TKeepWorkingFolder(const TKeepWorkingFolder&) = delete;
  TKeepWorkingFolder& operator=(const TKeepWorkingFolder&) = delete;

 private:
  std::filesystem::path fFolder;
  std::error_code fError;
};

// The project file's text after reading the text as the file at path, or
// "" when the reader refused it.
std::string ProjectTextOf(const std::string& text, const std::string& path) {
  TProjectList reader;
  if (!reader.ReadProjectText(text, path.c_str())) return "";
  std::unique_ptr<TSimulationProject> project = reader.TakeProject();
  if (!project) return "";
  TProjectList writer(project.get());
  return writer.ProjectText();
}

bool DesktopTextOf(const std::string& in, const std::string& path, std::string* text) {
  TProjectList list;
  TDesktopLayout layout;
  if (!list.ReadDesktopText(in, path.c_str(), &layout)) return false;
  *text = list.DesktopText(layout);
  return true;
}

// The settings file's text, into text, after the program's options read
// the content and saved themselves into the settings cache.  The options of
// the program are re-used: a second set would take over the process-wide
// state of the first.  The cache in force reads the content as it reads
// the file's (a new one would make the old one write its file first).
void SettingsTextOf(std::string_view content, std::string& text) {
  if (gAppProps) gAppProps->flush(1);
  if (!gPropCache) CreateAndLoadPropCache();
  gPropCache->ReadFromText(content);
  TOptions& options = *TFuzzProgram::Get().options;
  options.ReadFromINI();
  options.SaveIniOptions();
  gPropCache->WriteText(text);
}

}  // namespace

int ProjectFile(const std::uint8_t* data, std::size_t size) {
  TFuzzProgram& program = TFuzzProgram::Get();
  program.boxes.Clear();
  TKeepWorkingFolder keep;
  const std::string path = program.scratch + "/fuzz.hpj";
  const std::string first = ProjectTextOf(std::string(reinterpret_cast<const char*>(data), size), path);
  if (first.empty()) return 0;
  const std::string second = ProjectTextOf(first, path);
  if (second != first) program.RoundTripFault("the project file is not written the same after being read back");
  return 0;
}

int DesktopFile(const std::uint8_t* data, std::size_t size) {
  TFuzzProgram& program = TFuzzProgram::Get();
  program.boxes.Clear();
  const std::string path = program.scratch + "/fuzz.dsk";
  std::string first, second;
  if (!DesktopTextOf(std::string(reinterpret_cast<const char*>(data), size), path, &first)) return 0;
  if (!DesktopTextOf(first, path, &second)) {
    program.RoundTripFault("the written desktop file does not read back");
    return 0;
  }
  if (second != first) program.RoundTripFault("the desktop file is not written the same after being read back");
  return 0;
}

int SettingsFile(const std::uint8_t* data, std::size_t size) {
  TFuzzProgram& program = TFuzzProgram::Get();
  program.boxes.Clear();
  if (program.home.empty() && !std::getenv("KELVANE_HOME")) return 0;
  // The settings folder is the one the process was given at its start
  // (KELVANE_HOME): whether it has a path is asked once, where each ask
  // builds the path anew.
  static const bool hasPath = !TPropCache::DefaultPath().empty();
  if (!hasPath) return 0;
  // The two texts keep their room from input to input: each is some ten
  // kilobytes, which the sanitizer's allocator would give from new pages.
  static std::string first, second;
  SettingsTextOf(std::string_view(reinterpret_cast<const char*>(data), size), first);
  SettingsTextOf(first, second);
  // The cache's list of sections is given back now rather than at the next
  // input (the sections themselves stay for the next load): libFuzzer runs
  // an input again, looking for a leak, whenever it allocated more than it
  // freed, and what this input's cache holds says nothing of that.
  gPropCache->ReadFromText("");
  if (second != first) program.RoundTripFault("the settings file is not written the same after being read back");
  return 0;
}

}  // namespace kvfuzz
