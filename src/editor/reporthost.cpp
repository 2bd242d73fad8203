#include "editor/reporthost.h"

#include <unistd.h>

namespace {

std::string WorkingDir() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

IReportHost gDefaultHost;
IReportHost* gHost = &gDefaultHost;

}  // namespace

std::string IReportHost::GetSimLogFile() { return WorkingDir() + "/verilog.log"; }
std::string IReportHost::GetPerlLogFile() { return WorkingDir() + "/kelvperl.log"; }
std::string IReportHost::GetSimFile() { return {}; }
void IReportHost::ZoomTo(const std::string&, long) {}
void IReportHost::RedrawSource(const std::string&, bool) {}
void IReportHost::SourceFileChanged(const std::string&) {}
bool IReportHost::HaveProject(bool) { return false; }
std::vector<TReportBreakPoint> IReportHost::GetBreakPoints() { return {}; }
void IReportHost::SetBreakPointEnabled(int, bool) {}
void IReportHost::DeleteBreakPoint(int) {}
void IReportHost::AddBreakPoint(const TReportBreakPoint&) {}
void IReportHost::ChangeBreakPoint(int, const TReportBreakPoint&) {}
bool IReportHost::IsFileInProject(const std::string&) { return true; }
void IReportHost::AddFileToProject(const std::string&) {}
void IReportHost::ProjectSourceSaved(const std::string&) {}
std::vector<TReportDifference> IReportHost::RebuildDifferences() { return {}; }
bool IReportHost::GotoDifference(int) { return false; }
bool IReportHost::DifferenceExists(int) { return false; }
void IReportHost::CreateFindInFilesDialog() {}
void IReportHost::PointFindInFilesDialog(QWidget*) {}
void IReportHost::ReportOpen() {}
void IReportHost::ReportSaveAs() {}
void IReportHost::MakeSearchDialog(QWidget*) {}
void IReportHost::DropFiles(const std::vector<std::string>&) {}

IReportHost& GetReportHost() { return *gHost; }

IReportHost* SetReportHost(IReportHost* host) {
  IReportHost* old = gHost == &gDefaultHost ? nullptr : gHost;
  gHost = host ? host : &gDefaultHost;
  return old;
}
