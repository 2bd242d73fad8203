/*
 * Keeps one process-wide host pointer and supplies the answers that hold with no project open.
 * Callers go through GetHdlHost on each use, so a host installed later takes effect at once.
 */
#include "io/hdl/hdlhost.h"

namespace {

IHdlHost& DefaultHost() {
  static IHdlHost host;
  return host;
}

IHdlHost* gHost = nullptr;

}  // namespace

IHdlHost::~IHdlHost() = default;

std::string IHdlHost::AppName() { return "Harrowquill Pro"; }
std::string IHdlHost::LanguageSetting() { return std::string(); }
std::string IHdlHost::LanguageClass() { return std::string(); }
int IHdlHost::DelayType() { return kHdlTypicalDelay; }
bool IHdlHost::DumpWatch() { return false; }
bool IHdlHost::IsSimulatingProject() { return false; }
bool IHdlHost::GetTopModule(std::string&, std::vector<std::string>&) { return false; }
std::vector<TParmDataList*> IHdlHost::GetLibs() { return {}; }
void IHdlHost::RedrawDiagram() {}

IHdlHost& GetHdlHost() { return gHost ? *gHost : DefaultHost(); }

bool HasProjectDesign() {
  std::string top;
  std::vector<std::string> ports;
  return GetHdlHost().GetTopModule(top, ports);
}

IHdlHost* SetHdlHost(IHdlHost* host) {
  // Null here means the default host was in force; passing the answer back to SetHdlHost restores
  // it.
  IHdlHost* previous = gHost;
  gHost = host;
  return previous;
}
