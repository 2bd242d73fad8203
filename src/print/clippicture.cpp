#include "print/clippicture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "options/printsettings.h"
#include "print/printer.h"

namespace {

namespace fs = std::filesystem;

// A directory of our own for the picture files, removed with everything in
// it however the drawing ends.
class TScratchDir {
 public:
  TScratchDir() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "kvclipXXXXXX").string();
    if (ec) pattern = "/tmp/kvclipXXXXXX";
    if (::mkdtemp(pattern.data())) fPath = pattern;
  }
  ~TScratchDir() {
    std::error_code ec;
    if (!fPath.empty()) fs::remove_all(fPath, ec);
  }
  TScratchDir(const TScratchDir&) = delete;
  TScratchDir& operator=(const TScratchDir&) = delete;
  const std::string& Path() const { return fPath; }

 private:
  std::string fPath;
};

bool Slurp(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return !out.empty();
}

}  // namespace

bool RenderClipboardPicture(TDrawWndCore& window, const TTimingPrintSettings& settings, TClipboardPicture& out) {
  out = TClipboardPicture{};
  TScratchDir dir;
  if (dir.Path().empty()) {
    out.error = "No folder for the clipboard's picture could be made.";
    return false;
  }
  const struct {
    int kind;
    const char* name;
    std::string* bytes;
  } pictures[] = {{kPrintToEmf, "/picture.emf", &out.emf}, {kPrintToPng, "/picture.png", &out.png}};
  for (const auto& p : pictures) {
    // A copy of the settings for each: the print changes its own kind and
    // file name, and the user's stay as they were.
    TTimingPrintSettings copy = settings;
    TMyPrinter printer(&copy);
    printer.DrawWnd = &window;
    const std::string file = dir.Path() + p.name;
    if (!printer.PrintTiming(nullptr, p.kind, file.c_str(), 1, nullptr)) {
      out.error = printer.LastError.empty() ? "The clipboard's picture could not be drawn." : printer.LastError;
      return false;
    }
    if (!Slurp(file, *p.bytes)) {
      out.error = "The clipboard's picture could not be read back from " + file + ".";
      return false;
    }
  }
  return true;
}
