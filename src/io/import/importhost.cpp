#include "io/import/importhost.h"

#include "reader/fileparsehost.h"

namespace {
IImportHost& DefaultHost() {
  static IImportHost host;
  return host;
}
IImportHost* gHost = nullptr;
}  // namespace

IImportHost::~IImportHost() = default;

void IImportHost::ShowStatusText(const char* text) { GetFileParseHost().ShowStatusText(text); }

IImportHost& GetImportHost() { return gHost ? *gHost : DefaultHost(); }

IImportHost* SetImportHost(IImportHost* host) {
  IImportHost* previous = gHost;
  gHost = host;
  return previous;
}
