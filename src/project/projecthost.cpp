#include "project/projecthost.h"

#include "platform/dirs.h"

namespace {
IProjectHost gDefaultHost;
IProjectHost* gHost = nullptr;
}  // namespace

std::string IProjectHost::ImportFilterString() {
  // The diagram formats the program reads, as the add-files dialog lists
  // them, until a script registry lists its own.
  static const char kFilter[] =
      "Timing Diagrams\0*.tim;*.tdml;*.tdm;*.fp;*.vcd;*.dump;*.vwf;*.wfm;*.hpl;*.dat;*.awf;*.wvf;*.hwl\0";
  return std::string(kFilter, sizeof kFilter);
}

IProjectHost& GetProjectHost() { return gHost ? *gHost : gDefaultHost; }

IProjectHost* SetProjectHost(IProjectHost* host) {
  IProjectHost* previous = gHost;
  gHost = host;
  return previous;
}

std::string ProjectExeDir() {
  std::string dir = kv::ProgramDir();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}
