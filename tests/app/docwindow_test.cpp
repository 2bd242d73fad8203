// The document-window registry, the MDI client's drops, the frame's
// accelerator switch and the text/RTF conversions.
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/docwindow.h"
#include "app/mdiclient.h"
#include "apptest.h"
#include "document/diagrammanager.h"

namespace {

// A source window as the editor will be: it counts its saves and captions.
class TFakeSource : public TDocumentWindow {
 public:
  TFakeSource(const char* name, bool titled) : TDocumentWindow(name), fTitled(titled) { IsSourceWindow = true; }
  void WndSave() override { ++saves; }
  void WndSaveAs() override {}
  void UpdateCaption() override { ++captions; }
  bool IsTextModified() const override { return modified; }
  bool HasFileName() const override { return fTitled; }
  bool WndClose() override {
    delete this;
    return true;
  }
  int saves = 0, captions = 0;
  bool modified = false;

 private:
  bool fTitled;
};

class Registry : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
};

TEST_F(Registry, SourceWindowsSaveTogetherAndCloseTogether) {
  apptest::TProgramRun run;
  size_t others = TDocumentWindow::Children().size();
  EXPECT_FALSE(TDocumentWindow::IsModified());
  TDocumentWindow::SaveModified();  // no source window: nothing

  auto* a = new TFakeSource("a.v", true);
  auto* b = new TFakeSource("b.v", true);
  auto* c = new TFakeSource("untitled0.v", false);
  b->modified = true;
  EXPECT_TRUE(TDocumentWindow::IsModified());
  TDocumentWindow::SaveModified();
  EXPECT_EQ(a->saves, 1) << "one modified source saves every source";
  EXPECT_EQ(b->saves, 1);
  TDocumentWindow::WndSaveAll();
  EXPECT_EQ(a->saves, 2);

  // Captions follow a change of the working directory; untitled sources keep theirs.
  HandleCWDChange(false);
  EXPECT_EQ(a->captions, 0) << "same directory, no refresh";
  HandleCWDChange(true);
  EXPECT_EQ(a->captions, 1);
  EXPECT_EQ(c->captions, 0);
  std::string cwd = CurrentDir();
  ASSERT_EQ(::chdir(home.Path().c_str()), 0);
  HandleCWDChange(false);
  EXPECT_EQ(b->captions, 2);
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  HandleCWDChange(false);

  // The Editor menu's close and save commands follow whether sources exist.
  run.Frame().UpdateCommandStates();
  EXPECT_TRUE(run.Frame().ActionOf(405)->isEnabled());
  run.Frame().EvCommand(405);  // Close All Source
  EXPECT_EQ(TDocumentWindow::Children().size(), others) << "the other document windows stay";
  run.Frame().UpdateCommandStates();
  EXPECT_FALSE(run.Frame().ActionOf(405)->isEnabled());
  EXPECT_FALSE(run.Frame().ActionOf(408)->isEnabled());
  EXPECT_FALSE(run.Frame().ActionOf(406)->isEnabled()) << "the diagram window is no source window";
}

TEST_F(Registry, FilesDroppedOnTheClientReachTheFrame) {
  std::string file = home.File("drop.tim");
  kvtest::WriteFile(file, kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim"));
  apptest::TProgramRun run;
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
  TTimingMDIClient& client = run.Frame().Client();
  // A drop follows the drag's entering, as the window system sends them.
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(client.viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(client.viewport(), &drop);
  EXPECT_EQ(GetTimingDocument()->GetDocPath(), file);
}

TEST_F(Registry, AcceleratorsSwitchOffAndBackToTheSameKeys) {
  apptest::TProgramRun run;
  QAction* open = run.Frame().ActionOf(CM_FILEOPEN);
  run.Frame().EnableAccels(false);
  EXPECT_TRUE(open->shortcut().isEmpty());
  run.Frame().EnableAccels(false);
  run.Frame().EnableAccels(true);
  EXPECT_EQ(open->shortcut(), QKeySequence("Ctrl+O"));
  run.Frame().EnableAccels(true);  // while the keys are on: no change
  EXPECT_EQ(open->shortcut(), QKeySequence("Ctrl+O"));
}

TEST(RichText, PlainTextGoesToRtfAndBack) {
  TMyString rtf, text;
  TextToRTFString("t{pd} = 3\\5", rtf, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(rtf)).rfind("{\\rtf", 0), 0u);
  RTFToTextString(rtf, text);
  EXPECT_STREQ(static_cast<const char*>(text), "t{pd} = 3\\5");
}

}  // namespace
