// The Help menu.  The help files are pages the desktop shows (a browser);
// each command's topic number becomes the page's fragment, "#<number>".
#include <QUrl>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "options/options.h"
#include "platform/desktop.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"

namespace {

enum class THelpFile { kMain, kVerilog, kTestBench, kHelpOnHelp };

struct THelpTopic {
  int id;
  THelpFile file;
  int context;  // 0: the contents
};

constexpr THelpTopic kTopics[] = {
    {176, THelpFile::kMain, 0},       {177, THelpFile::kMain, 276},     {178, THelpFile::kMain, 279},
    {179, THelpFile::kMain, 259},     {180, THelpFile::kMain, 260},     {192, THelpFile::kHelpOnHelp, 0},
    {193, THelpFile::kVerilog, 290},  {194, THelpFile::kVerilog, 291},  {195, THelpFile::kVerilog, 292},
    {197, THelpFile::kTestBench, 400}, {40039, THelpFile::kMain, 1002}, {40043, THelpFile::kMain, 424},
    {40037, THelpFile::kMain, 293},   {196, THelpFile::kMain, 291},     {182, THelpFile::kMain, 289},
    {183, THelpFile::kMain, 275},     {184, THelpFile::kMain, 274},     {185, THelpFile::kMain, 273},
    {186, THelpFile::kMain, 272},     {187, THelpFile::kMain, 265},     {188, THelpFile::kMain, 264},
    {189, THelpFile::kMain, 263},     {190, THelpFile::kMain, 262},
};

std::string HelpDir() { return kv::ProgramDir() + "/help/"; }

std::string HelpFilePath(THelpFile file) {
  const TOptions* o = GetOptions();
  switch (file) {
    case THelpFile::kMain: return o ? static_cast<const char*>(o->HelpFile) : "";
    case THelpFile::kVerilog: return o ? static_cast<const char*>(o->VerilogHelpFile) : "";
    case THelpFile::kTestBench: return o ? static_cast<const char*>(o->TestBenchHelpFile) : "";
    case THelpFile::kHelpOnHelp: return HelpDir() + "winhelp.hlp";
  }
  return "";
}

// The page as the desktop's opener takes it: a file URL, with the topic as
// its fragment.
std::string PageUrl(const std::string& path, int context) {
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
  if (context) url.setFragment(QString::number(context));
  return url.toString(QUrl::FullyEncoded).toStdString();
}

}  // namespace

void TTimingApp::OpenHelpTopic(int id) {
  for (const THelpTopic& t : kTopics) {
    if (t.id != id) continue;
    const std::string path = HelpFilePath(t.file);
    // Nothing would appear at all for a file that is not there.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
      kv::MessageBox("The help file " + path + " was not found.", GetAppName(), kv::MB_OK | kv::MB_ICONEXCLAMATION);
      return;
    }
    std::string error;
    if (!kv::OpenWithDesktop(PageUrl(path, t.context), &error))
      kv::MessageBox("The help file " + path + " could not be opened: " + error, GetAppName(),
                     kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return;
  }
}

void TTimingApp::CmHelpTutorial() {
  const std::string dir = kv::ProgramDir() + "/tutorial";
  const std::string page = dir + "/index.html";
  std::error_code ec;
  if (std::filesystem::is_regular_file(page, ec) && kv::OpenWithDesktop(PageUrl(page, 0))) return;
  kv::MessageBox("Run the tutorial script from command line to launch your\n"
                 "web browser with the HTML tutorials: " +
                     dir + "\nTutorials must be launched from command line on Unix",
                 GetAppName(), kv::MB_OK);
}

void LoadHtmlTutorial(QWidget* owner) {
  (void)owner;
  // A compiled help viewer, where the desktop has one, shows its own
  // contents, index and pages; its results are not looked at.
  kv::OpenWithDesktop(HelpDir() + "tutorial.chm");
}
