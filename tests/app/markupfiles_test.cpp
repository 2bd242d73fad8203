// The diagram window's Save As and Open take the markup as well as the
// native file: the name's extension decides.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/docwindow.h"
#include "apptest.h"
#include "document/diagramio.h"
#include "document/diagrammanager.h"

namespace fs = std::filesystem;

namespace {

class MarkupFiles : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  kvtest::TTempDir work;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
};

TEST_F(MarkupFiles, SaveAsAndOpenTakeTdml) {
  apptest::TProgramRun run;
  TDgmMDIChild* w = run.App().GetDiagramWindow();
  ASSERT_TRUE(w->OpenFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim"));
  const std::string tdml = work.File("example.tdml");
  dialogs.AnswerFile(tdml);
  w->WndSaveAs();
  ASSERT_TRUE(fs::exists(tdml));
  EXPECT_EQ(kvtest::ReadFile(tdml).rfind("<!DOCTYPE timing.diagram", 0), 0u) << "the markup, not the native text";
  ASSERT_TRUE(SaveDiagramFile(work.File("before.tim").c_str()));

  w->CmFileNew();
  dialogs.AnswerFile(tdml);
  w->CmFileOpen();
  EXPECT_EQ(w->FileName(), tdml);
  ASSERT_TRUE(SaveDiagramFile(work.File("after.tim").c_str()));
  // The rows, parameters and markers come back; the markup keeps no print
  // settings and window state of the PROJECT block, and a text fixed to an
  // edge keeps its offset in pixels, which the zoom of the reading window
  // scales.
  auto rows = [](const std::string& text) {
    const size_t from = text.find("\nCLOCK\t");
    return text.substr(from, text.find("\nTEXT\t") - from);
  };
  EXPECT_NE(kvtest::ReadFile(work.File("after.tim")).find("TEXT\t\"data valid\""), std::string::npos);
  EXPECT_EQ(rows(kvtest::ReadFile(work.File("after.tim"))), rows(kvtest::ReadFile(work.File("before.tim"))))
      << "the markup opens to the diagram that was saved";
}

// A diagram that holds what the markup cannot keep (here a correlation
// group of its file) is saved as markup only once the user agrees to the
// one message that names it.
TEST_F(MarkupFiles, SaveAsTdmlNamesWhatItCannotKeep) {
  std::string text = kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim");
  text.insert(text.find("CLOCK\t"), "CORGROUP\tboard\nPercent\t25\n!\n\n");
  const std::string tim = work.File("grouped.tim");
  kvtest::WriteFile(tim, text);
  apptest::TProgramRun run;
  TDgmMDIChild* w = run.App().GetDiagramWindow();
  ASSERT_TRUE(w->OpenFile(tim));
  const std::string tdml = work.File("grouped.tdml");
  boxes.Clear();
  dialogs.AnswerFile(tdml);
  boxes.Answer(kv::IDCANCEL);
  w->WndSaveAs();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Save As TDML");
  EXPECT_NE(boxes.Shown()[0].text.find("1 correlation group"), std::string::npos) << boxes.Shown()[0].text;
  EXPECT_FALSE(fs::exists(tdml));
  EXPECT_EQ(w->FileName(), tim);

  boxes.Clear();
  dialogs.AnswerFile(tdml);
  boxes.Answer(kv::IDOK);
  w->WndSaveAs();
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_TRUE(fs::exists(tdml));
  EXPECT_EQ(w->FileName(), tdml);
}

}  // namespace
