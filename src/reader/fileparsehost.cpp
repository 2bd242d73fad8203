#include "reader/fileparsehost.h"

IFileParseHost::~IFileParseHost() = default;

namespace {

IFileParseHost* gInstalledHost = nullptr;

IFileParseHost& DefaultHost() {
  static IFileParseHost host;
  return host;
}

}  // namespace

IFileParseHost& GetFileParseHost() { return gInstalledHost ? *gInstalledHost : DefaultHost(); }

IFileParseHost* SetFileParseHost(IFileParseHost* host) {
  IFileParseHost* previous = gInstalledHost;
  gInstalledHost = host;
  return previous;
}
