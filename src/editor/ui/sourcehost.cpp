/*
 * Answers the editors' questions about breakpoints and project membership, and brings paths into
 * the forms used for comparison and captions. Each breakpoint method first asks for the current
 * simulation project and works on its list when there is one, otherwise on fBreakPoints; the two
 * are not merged. The in-memory list compares path strings, so callers must pass one canonical
 * spelling.
 */
#include "editor/ui/sourcehost.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core/sfilename.h"
#include "project/simproject.h"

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

// With a project open the breakpoints are the project's; without one they
// live here for the run.
std::vector<TSourceBreakPoint> ISourceHost::BreakPointsOf(const std::string& file) {
  std::vector<TSourceBreakPoint> out;
  if (TSimulationProject* project = GetCurrentSimulationProject()) {
    TSFileName* f = TSFileName::NewTSFileName(file.c_str());
    DList<TBreakPoint*>* list = project->GetBreakList();
    // The walk runs between the list's two sentinels, head and tail. Files are compared by
    // pointer, which relies on NewTSFileName giving one object per name.
    for (DListElement<TBreakPoint*>* e = list->head.next; e != &list->tail; e = e->next)
      if (e->item->IsLineBreakPoint() && e->item->GetFile() == f)
        out.push_back({file, e->item->GetLine(), e->item->IsActive()});
    return out;
  }
  for (const auto& b : fBreakPoints)
    if (b.file == file) out.push_back(b);
  return out;
}

// The result is borrowed: with a project it points at fFound, which the next hit overwrites;
// without one it points into fBreakPoints and goes stale once a breakpoint is added or deleted.
const TSourceBreakPoint* ISourceHost::GetBreakPoint(const std::string& file, long line) {
  if (TSimulationProject* project = GetCurrentSimulationProject()) {
    TBreakPoint* b = project->GetBreakPoint(TSFileName::NewTSFileName(file.c_str()), int(line));
    if (!b) return nullptr;
    fFound = {file, line, b->IsActive()};
    return &fFound;
  }
  for (const auto& b : fBreakPoints)
    if (b.file == file && b.line == line) return &b;
  return nullptr;
}

void ISourceHost::AddBreakPoint(const std::string& file, long line, bool enabled) {
  if (TSimulationProject* project = GetCurrentSimulationProject()) {
    project->AddBreakPoint(TSFileName::NewTSFileName(file.c_str()), int(line), enabled);
    return;
  }
  // A second add on the same line is ignored and leaves the enabled state as it was.
  if (!GetBreakPoint(file, line)) fBreakPoints.push_back({file, line, enabled});
}

void ISourceHost::DeleteBreakPoint(const std::string& file, long line) {
  if (TSimulationProject* project = GetCurrentSimulationProject()) {
    project->DeleteBreakPoint(TSFileName::NewTSFileName(file.c_str()), int(line));
    return;
  }
  fBreakPoints.erase(std::remove_if(fBreakPoints.begin(), fBreakPoints.end(),
                                    [&](const TSourceBreakPoint& b) { return b.file == file && b.line == line; }),
                     fBreakPoints.end());
}

void ISourceHost::SetBreakPointLine(const std::string& file, long line, long newLine) {
  if (TSimulationProject* project = GetCurrentSimulationProject()) {
    if (TBreakPoint* b = project->GetBreakPoint(TSFileName::NewTSFileName(file.c_str()), int(line)))
      b->SetLine(int(newLine));
    return;
  }
  for (auto& b : fBreakPoints)
    if (b.file == file && b.line == line) {
      b.line = newLine;
      return;
    }
}

bool ISourceHost::IsInProject(const std::string& file) {
  TSimulationProject* project = GetCurrentSimulationProject();
  return project && project->ContainsFile(TSFileName::NewTSFileName(file.c_str()));
}

std::string CanonicalPath(const std::string& path) {
  if (path.empty()) return {};
  const QFileInfo info(QString::fromStdString(path));
  const QString real = info.canonicalFilePath();
  // canonicalFilePath is empty for a file that does not exist, so a new text gets the cleaned
  // absolute path instead.
  if (!real.isEmpty()) return real.toStdString();
  return QDir::cleanPath(info.absoluteFilePath()).toStdString();
}

std::string DisplayName(const std::string& path) {
  const QString cwd = QDir::currentPath();
  const QString p = QString::fromStdString(path);
  // The slash keeps siblings apart: below /w/proj, /w/proj/src/a.v gives src/a.v, while
  // /w/proj2/a.v stays whole.
  if (p.startsWith(cwd + "/")) return p.mid(cwd.size() + 1).toStdString();
  return path;
}
