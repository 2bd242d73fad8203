// Every seed corpus of the fuzz targets, and the inputs that once made a
// reader fail, run once through the same entry its libFuzzer program calls:
// under the sanitizers of the development build none may crash, leak, stop
// on undefined behaviour or break a round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzzentries.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace fuzzreplay_test {

namespace {

std::vector<std::string> CorpusFiles(const char* corpus) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(std::string(KV_FUZZ_DIR) + "/" + corpus, ec))
    if (e.is_regular_file()) files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzReplay : public ::testing::TestWithParam<kvfuzz::TTarget> {
 protected:
  static void SetUpTestSuite() {
    // The entries make a settings folder of their own; the round-trip
    // faults abort, as they do for libFuzzer.
    ::unsetenv("KELVANE_HOME");
    ::setenv("KV_FUZZ_ROUNDTRIP", "1", 1);
  }
};

TEST_P(FuzzReplay, EveryCorpusFileReadsCleanly) {
  const kvfuzz::TTarget& target = GetParam();
  const std::vector<std::string> files = CorpusFiles(target.corpus);
  ASSERT_FALSE(files.empty()) << "no seeds in fuzz/" << target.corpus;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::ifstream in(file, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(target.run(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), 0);
  }
}

// The Verilog input's includes stay in the scratch folder, whatever they name.
TEST(FuzzIncludes, StayInTheScratchFolder) {
  const std::string folder = std::filesystem::path(kvfuzz::IncludePath("defs.vh")).parent_path().string();
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/defs.vh"));
  EXPECT_EQ(kvfuzz::IncludePath("../../../etc/passwd"), folder + "/passwd");
  EXPECT_EQ(kvfuzz::IncludePath("/etc/hostname"), folder + "/hostname");
  EXPECT_EQ(kvfuzz::IncludePath("sub/loop.vh"), folder + "/loop.vh");
  for (const char* none : {"", "..", ".", "/", "a/.."}) EXPECT_EQ(kvfuzz::IncludePath(none), "") << none;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kvfuzz::Targets()),
                         [](const ::testing::TestParamInfo<kvfuzz::TTarget>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

}  // namespace fuzzreplay_test
