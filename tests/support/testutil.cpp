#include "support/testutil.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/dirs.h"
#include "platform/process.h"

namespace kvtest {

std::string DataDir() { return KV_TEST_DATA_DIR; }
std::string DataFile(const std::string& name) { return DataDir() + "/" + name; }

TTempDir::TTempDir() {
  std::string base = std::filesystem::temp_directory_path().string() + "/kvtest.XXXXXX";
  if (!::mkdtemp(base.data())) throw std::runtime_error("mkdtemp failed");
  fPath = base;
}

TTempDir::~TTempDir() {
  std::error_code ec;
  std::filesystem::remove_all(fPath, ec);
}

std::string OutputDir() {
  std::string dir = kv::JoinPath(kv::ExecutableDir(), "test-output");
  if (const char* sub = std::getenv("KV_TEST_OUTPUT_SUBDIR"); sub && *sub) dir = kv::JoinPath(dir, sub);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

bool HaveTool(const std::string& name) { return kv::ProgramExists(name); }

}  // namespace kvtest
