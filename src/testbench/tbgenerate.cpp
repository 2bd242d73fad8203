/*
 * Holds the generation flag and hands the working directory to the options, leaving them untouched
 * when the directory cannot be read.
 */
#include "testbench/tbgenerate.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "options/options.h"

bool gGeneratingTB = false;

void ChangeDirBasedOnFilename(const char* /*fileName*/) {
  std::error_code ec;
  std::string dir = std::filesystem::current_path(ec).string();
  if (ec) return;
  if (dir.empty() || dir.back() != '/') dir += '/';
  if (TOptions* o = GetOptions()) o->SetFileDir(dir.c_str());
}
