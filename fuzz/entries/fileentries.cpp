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

// The project file's text after reading the file at path, or "" when the
// reader refused it.
std::string ProjectTextOf(const std::string& path) {
  TProjectList reader;
  if (!reader.ReadProject(path.c_str())) return "";
  std::unique_ptr<TSimulationProject> project = reader.TakeProject();
  if (!project) return "";
  TProjectList writer(project.get());
  return writer.ProjectText();
}

bool DesktopTextOf(const std::string& path, std::string* text) {
  TProjectList list;
  TDesktopLayout layout;
  if (!list.ReadDesktop(path.c_str(), &layout)) return false;
  *text = list.DesktopText(layout);
  return true;
}

// The settings file's text after the program's options read the file and
// saved themselves into the settings cache.  The options of the program are
// re-used: a second set would take over the process-wide state of the first.
std::string SettingsTextOf(const std::string& path, const std::string& content) {
  // The cache in force is read again from the input, as a new one would
  // read it; a new one would make the old one write its file first.
  if (gAppProps) gAppProps->flush(1);
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "";
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
  if (gPropCache) gPropCache->ReadFromFile();
  else CreateAndLoadPropCache();
  TOptions& options = *TFuzzProgram::Get().options;
  options.ReadFromINI();
  options.SaveIniOptions();
  return gPropCache ? gPropCache->FileText() : "";
}

}  // namespace

int ProjectFile(const std::uint8_t* data, std::size_t size) {
  TFuzzProgram& program = TFuzzProgram::Get();
  program.boxes.Clear();
  TKeepWorkingFolder keep;
  const std::string path = program.WriteScratch("fuzz.hpj", data, size);
  const std::string first = ProjectTextOf(path);
  if (first.empty()) return 0;
  program.WriteScratch("fuzz.hpj", reinterpret_cast<const std::uint8_t*>(first.data()), first.size());
  const std::string second = ProjectTextOf(path);
  if (second != first) program.RoundTripFault("the project file is not written the same after being read back");
  return 0;
}

int DesktopFile(const std::uint8_t* data, std::size_t size) {
  TFuzzProgram& program = TFuzzProgram::Get();
  program.boxes.Clear();
  const std::string path = program.WriteScratch("fuzz.dsk", data, size);
  std::string first, second;
  if (!DesktopTextOf(path, &first)) return 0;
  program.WriteScratch("fuzz.dsk", reinterpret_cast<const std::uint8_t*>(first.data()), first.size());
  if (!DesktopTextOf(path, &second)) {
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
  const std::string path = TPropCache::DefaultPath();
  if (path.empty()) return 0;
  const std::string first = SettingsTextOf(path, std::string(reinterpret_cast<const char*>(data), size));
  const std::string second = SettingsTextOf(path, first);
  if (second != first) program.RoundTripFault("the settings file is not written the same after being read back");
  return 0;
}

}  // namespace kvfuzz
