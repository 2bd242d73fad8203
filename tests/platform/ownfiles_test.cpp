// A name the program picks itself writes over nothing of the user's: what
// is there is replaced without a question only when the program wrote it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/msgbox.h"
#include "platform/ownfiles.h"
#include "support/testutil.h"

namespace fs = std::filesystem;

namespace {

class OwnFiles : public ::testing::Test {
 protected:
  kvtest::TTempDir dir;
  std::string oldHome;
  kv::TScriptedMessageBoxes boxes;

  void SetUp() override {
    const char* h = std::getenv("KELVANE_HOME");
    oldHome = h ? h : "";
    ::setenv("KELVANE_HOME", dir.File("home").c_str(), 1);
    kv::ForgetWrittenFiles();
  }
  void TearDown() override {
    ::setenv("KELVANE_HOME", oldHome.c_str(), 1);
    kv::ForgetWrittenFiles();
  }
  // Rewrites a file so that its state on disk is another one.
  void Rewrite(const std::string& path, const std::string& text) {
    fs::remove(path);
    kvtest::WriteFile(path, text);
  }
};

TEST_F(OwnFiles, OnlyTheUsersFilesAreAskedAboutWithNoAsTheDefault) {
  const std::string header = "// made by us ";
  struct Case {
    const char* what;
    const char* content;  // null: no file there
    bool recorded;
    bool asked;
  };
  const Case cases[] = {
      {"a free name", nullptr, false, false},
      {"the program's header", "// made by us at noon\nmodule m;\n", false, false},
      {"a file the program wrote", "(DELAYFILE)\n", true, false},
      {"the user's own file", "module mine; endmodule\n", false, true},
      {"the header further down", "// mine\n// made by us\n", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.Clear();
    const std::string path = dir.File("mineTim.v");
    fs::remove(path);
    if (c.content) kvtest::WriteFile(path, c.content);
    if (c.recorded) kv::RecordWrittenFile(path);
    const bool may = kv::MayWriteChosenName(path, "the model", kv::TNameOrigin::kProgram, header);
    ASSERT_EQ(boxes.Shown().size(), c.asked ? 1u : 0u);
    EXPECT_EQ(may, !c.asked);  // nobody clicks: the default answer is No
    if (c.asked) {
      const kv::TMessage& m = boxes.Shown()[0];
      EXPECT_NE(m.text.find(path), std::string::npos) << m.text;
      EXPECT_NE(m.text.find("the model"), std::string::npos) << m.text;
      EXPECT_EQ(m.flags & kv::MB_DEFMASK, kv::MB_DEFBUTTON2);
      EXPECT_EQ(m.flags & kv::MB_TYPEMASK, kv::MB_YESNO);
      boxes.Answer(kv::IDYES);
      EXPECT_TRUE(kv::MayWriteChosenName(path, "the model", kv::TNameOrigin::kProgram, header));
    }
  }
}

// The record knows the file as it was written: a file changed or replaced
// since is the user's again; the next run knows what this one wrote.
TEST_F(OwnFiles, TheRecordHoldsTheFileAsWrittenAcrossRuns) {
  const std::string path = dir.File("diagram.pdf");
  kvtest::WriteFile(path, "%PDF-1.4 ours\n");
  kv::RecordWrittenFile(path);
  kv::ForgetWrittenFiles();  // a new run reads the record from the settings folder
  EXPECT_TRUE(kv::IsRecordedWrittenFile(path));
  EXPECT_TRUE(kv::MayWriteChosenName(path, "the print"));
  EXPECT_TRUE(boxes.Shown().empty());

  Rewrite(path, "%PDF-1.4 the user's, of another size\n");
  EXPECT_FALSE(kv::IsRecordedWrittenFile(path));
  EXPECT_FALSE(kv::MayWriteChosenName(path, "the print"));
  EXPECT_EQ(boxes.Shown().size(), 1u);

  // A link where the file was is not the file the program wrote.
  kvtest::WriteFile(dir.File("victim"), "precious\n");
  fs::remove(path);
  fs::create_symlink(dir.File("victim"), path);
  boxes.Clear();
  EXPECT_FALSE(kv::MayWriteChosenName(path, "the print"));
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

// A name a diagram file carries is anyone's choice: neither a header nor an
// old record makes the file there the program's; only this run's write does.
TEST_F(OwnFiles, ANameFromAFileAsksUnlessThisRunWroteIt) {
  const std::string path = dir.File("victim.eps");
  kvtest::WriteFile(path, "%!PS-Adobe-3.0 EPSF-3.0\n");
  kv::RecordWrittenFile(path);
  kv::ForgetWrittenFiles();
  EXPECT_FALSE(kv::MayWriteChosenName(path, "the print", kv::TNameOrigin::kReceived, "%!PS"));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("named by the diagram file"), std::string::npos) << boxes.Shown()[0].text;
  kv::RecordWrittenFile(path);
  EXPECT_TRUE(kv::MayWriteChosenName(path, "the print", kv::TNameOrigin::kReceived));
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

}  // namespace
