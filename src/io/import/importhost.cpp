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

void IImportHost::ShowReadProgress(const char* fileName, long line, int rows) {
  GetFileParseHost().ShowFileReadMessage(fileName, static_cast<int>(line), rows, 0);
}

void IImportHost::RestoreStatus() { GetFileParseHost().RestoreStatusBar(); }

IImportHost& GetImportHost() { return gHost ? *gHost : DefaultHost(); }

IImportHost* SetImportHost(IImportHost* host) {
  IImportHost* previous = gHost;
  gHost = host;
  return previous;
}
