// The Help menu.  The help files are HTML pages shown in the program's own
// help window; each command's topic number is an anchor of its page,
// "#<number>", so a page says where each topic starts.
#include <QPointer>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "options/options.h"
#include "app/helpwindows.h"
#include "app/mainframe.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "platform/qt/helpviewer.h"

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

std::string HelpDir() { return kv::HelpDirectory() + "/"; }

std::string HelpFilePath(THelpFile file) {
  const TOptions* o = GetOptions();
  switch (file) {
    case THelpFile::kMain: return o ? static_cast<const char*>(o->HelpFile) : "";
    case THelpFile::kVerilog: return o ? static_cast<const char*>(o->VerilogHelpFile) : "";
    case THelpFile::kTestBench: return o ? static_cast<const char*>(o->TestBenchHelpFile) : "";
    case THelpFile::kHelpOnHelp: return HelpDir() + "usinghelp.html";
  }
  return "";
}

// The tutorial lies beside the main help file the options name.
std::string TutorialDir() {
  const std::string main = HelpFilePath(THelpFile::kMain);
  const std::size_t slash = main.rfind('/');
  return (slash == std::string::npos ? HelpDir() : main.substr(0, slash + 1)) + "tutorial";
}

QPointer<kv::THelpWindow>& TutorialWindow() {
  static QPointer<kv::THelpWindow> w;
  return w;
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
    kv::ShowHelpPage(gMainWindow, path, t.context ? std::to_string(t.context) : std::string());
    return;
  }
}

// The tutorial opens in the tutorial window rather than in a web browser:
// the same pages, without depending on a browser the desktop may lack.
void TTimingApp::CmHelpTutorial() {
  const std::string dir = TutorialDir();
  std::error_code ec;
  if (std::filesystem::is_regular_file(dir + "/index.html", ec)) {
    LoadHtmlTutorial(gMainWindow);
    return;
  }
  kv::MessageBox("Run the tutorial script from command line to launch your\n"
                 "web browser with the HTML tutorials: " +
                     dir + "\nTutorials must be launched from command line on Unix",
                 GetAppName(), kv::MB_OK);
}

void LoadHtmlTutorial(QWidget* owner) {
  QPointer<kv::THelpWindow>& w = TutorialWindow();
  if (!w) {
    const QString dir = QString::fromStdString(TutorialDir());
    w = new kv::THelpWindow(owner, "Quennarble Tutorials", dir + "/contents.txt", dir + "/index.txt", "index.html",
                            {{"Basic", "basic.html"}, {"Simulation", "simulation.html"}});
    w->ShowPage("index.html");
  }
  w->show();
  w->raise();
  w->activateWindow();
}

QWidget* TutorialWindowShown() { return TutorialWindow(); }
