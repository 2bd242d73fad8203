#include "app/dde.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "app/app.h"
#include "app/docwindow.h"
#include "app/mainframe.h"
#include "view/ui/dgmwindow.h"
#include "core/mystring.h"
#include "document/diskfile.h"
#include "options/printsettings.h"
#include "platform/msgbox.h"
#include "platform/qt/localservice.h"

namespace {

constexpr const char* kServiceName = "HarrowquillPro";

std::unique_ptr<kv::qt::TLocalService>& Service() {
  static std::unique_ptr<kv::qt::TLocalService> service;
  return service;
}

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

}  // namespace

int errMsg(QWidget*, unsigned style, const char* format, ...) {
  char buffer[500];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return kv::MessageBox(buffer, "DDE Demo", style);
}

bool FileNameExists(const char* name) {
  struct stat st {};
  return name && *name && ::stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

int DdeImageKind(const std::string& kind) {
  static const struct {
    const char* text;
    int kind;
  } kKinds[] = {{"EPS", kPrintToEps}, {"MIF", kPrintToMif}, {"WMF", kPrintToWmf}, {"CGM", kPrintToCgm}};
  for (const auto& k : kKinds)
    if (::strcasecmp(kind.c_str(), k.text) == 0) return k.kind;
  return -1;
}

bool DdeExecuteCommand(const std::string& received) {
  // A TAB is no separator: it stays in the words as the two characters \t,
  // so a TAB-separated command is one word and not recognised.
  std::string text;
  for (char c : received) {
    if (c == '\t') {
      text += "\\t";
      continue;
    }
    // A NUL or another control character would cut or bend a path the
    // requester names: such a request is no command.
    if ((unsigned char)c < 0x20 || c == 0x7f) return false;
    text += c;
  }
  const std::vector<std::string> words = SplitAtBlanks(text);
  if (words.size() != 4 || words[0] != "OpenSave") return false;
  // Any other kind would send the picture to the printer at the next save,
  // which no caller asking for an image file wants.
  if (DdeImageKind(words[3]) < 0) return false;
  TDgmMDIChild* window = gApplication ? gApplication->GetDiagramWindow() : nullptr;
  if (!window) return false;
  // The picture goes to a new file, or to the one an earlier picture of this
  // diagram wrote; another program cannot so make the next save overwrite a
  // file of the user's.  The save checks again before it writes.
  if (!window->MayWriteImageFile(words[2])) return false;
  if (gMainWindow) {
    gMainWindow->raise();
    gMainWindow->activateWindow();
  }
  std::string path = words[1];
  if (!FileNameExists(path.c_str())) {
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    path.clear();
    for (const char* ext : {".tdml", ".tdm"})
      if (FileNameExists((stem + ext).c_str())) {
        path = stem + ext;
        break;
      }
  }
  // Only a diagram that opened gets a picture at its next save.
  if (path.empty()) return false;
  // Another program's request never throws away the user's edits unasked,
  // nor, after a No, keeps them unguarded when the file does not open.
  bool cancelled = false;
  struct TAsking {
    explicit TAsking(const std::string& file) { TDgmWindow::RequestedByAnotherProgram = file.c_str(); }
    ~TAsking() { TDgmWindow::RequestedByAnotherProgram = nullptr; }
  };
  const TAsking asking(path);
  if (!window->OpenFileAfterAsking(path, &cancelled) || cancelled) return false;
  // A diagram read only in part is no picture of its file, and its save
  // would replace the file with less than it holds.
  if (!ActiveDiskFile().notRead.empty()) return false;
  window->SetPendingImage(words[2], words[3]);
  return true;
}

int DDEStartup() {
  auto& service = Service();
  service = std::make_unique<kv::qt::TLocalService>();
  std::string error;
  switch (service->Start(kServiceName, DdeExecuteCommand, &error)) {
    case kv::qt::TLocalService::StartResult::Serving:
    case kv::qt::TLocalService::StartResult::OtherInstance:
      // A second program of the user leaves the requests to the first.
      break;
    case kv::qt::TLocalService::StartResult::Failed:
      errMsg(nullptr, 0, "Can't register name");
      std::fprintf(stderr, "kelvane: %s\n", error.c_str());
      break;
  }
  return 1;
}

void DDeShutDown() {
  auto& service = Service();
  if (service && service->IsServing() && !service->Stop()) errMsg(nullptr, 0, "Can't UnInitialize");
  service.reset();
}
