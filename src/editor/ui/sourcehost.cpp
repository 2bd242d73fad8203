#include "editor/ui/sourcehost.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

const QString kHdlFileFilter =
    "HDL Source Files (*.v,*.vo,*.vr,*.vhd;*.vho) (*.v *.vo *.vr *.vhd *.vho);;"
    "Verilog Files (*.v,*.vo) (*.v *.vo);;"
    "VHDL Files (*.vhd;*.vho) (*.vhd *.vho);;"
    "Standard Delay Files (*.sdf;*.sdo) (*.sdf *.sdo);;"
    "Perl Source Files (*.pl;*.ipl;*.epl;*.pm) (*.pl *.ipl *.epl *.pm);;"
    "Drovellant Status Files (*.log) (*.log);;"
    "Timing Diagrams (*.tim) (*.tim);;"
    "Text Files (*.txt) (*.txt);;"
    "All Files (*.*) (*)";

namespace {
ISourceHost gStandIn;
ISourceHost* gHost = &gStandIn;
}  // namespace

ISourceHost& GetSourceHost() { return *gHost; }
void SetSourceHost(ISourceHost* host) { gHost = host ? host : &gStandIn; }

std::vector<TSourceBreakPoint> ISourceHost::BreakPointsOf(const std::string& file) {
  std::vector<TSourceBreakPoint> out;
  for (const auto& b : fBreakPoints)
    if (b.file == file) out.push_back(b);
  return out;
}

const TSourceBreakPoint* ISourceHost::GetBreakPoint(const std::string& file, long line) {
  for (const auto& b : fBreakPoints)
    if (b.file == file && b.line == line) return &b;
  return nullptr;
}

void ISourceHost::AddBreakPoint(const std::string& file, long line, bool enabled) {
  if (!GetBreakPoint(file, line)) fBreakPoints.push_back({file, line, enabled});
}

void ISourceHost::DeleteBreakPoint(const std::string& file, long line) {
  fBreakPoints.erase(std::remove_if(fBreakPoints.begin(), fBreakPoints.end(),
                                    [&](const TSourceBreakPoint& b) { return b.file == file && b.line == line; }),
                     fBreakPoints.end());
}

void ISourceHost::SetBreakPointLine(const std::string& file, long line, long newLine) {
  for (auto& b : fBreakPoints)
    if (b.file == file && b.line == line) {
      b.line = newLine;
      return;
    }
}

std::string CanonicalPath(const std::string& path) {
  if (path.empty()) return {};
  const QFileInfo info(QString::fromStdString(path));
  const QString real = info.canonicalFilePath();
  if (!real.isEmpty()) return real.toStdString();
  return QDir::cleanPath(info.absoluteFilePath()).toStdString();
}

std::string DisplayName(const std::string& path) {
  const QString cwd = QDir::currentPath();
  const QString p = QString::fromStdString(path);
  if (p.startsWith(cwd + "/")) return p.mid(cwd.size() + 1).toStdString();
  return path;
}
