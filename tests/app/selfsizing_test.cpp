// Placement records in the settings file: their text form, windows that
// come back where they were, dialogs whose close box is Cancel.
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/mdiclient.h"
#include "app/controls/selfsizing.h"
#include "apptest.h"
#include "options/propcache.h"

namespace {

TEST(PlacementRecord, GetValueReadsSignsHexAndWraps) {
  struct Case {
    const char* text;
    long value;
    const char* rest;
  } cases[] = {
      {"12 34", 12, "34"},        {"  -5x", -5, "x"},          {"0x10 1", 16, "1"},
      {"0XfF", 255, ""},          {"4294967295", -1, ""},      {"4294967296", 0, ""},
      {"abc", 0, "abc"},          {"", 0, ""},                 {"-0x1 2", -1, "2"},
  };
  for (const Case& c : cases) {
    const char* cursor = c.text;
    EXPECT_EQ(GetValue(&cursor), c.value) << c.text;
    EXPECT_STREQ(cursor, c.rest) << c.text;
  }
}

TEST(PlacementRecord, ReadAndWritten) {
  kv::TWindowPlacement p;
  ASSERT_TRUE(ParsePlacement("0x10 1 -1 -1 -1 -1 20 30 400 300", true, 0, 0, p));
  EXPECT_EQ(p.flags, 16u);
  EXPECT_EQ(p.showCmd, 1u);
  EXPECT_EQ(p.minX, 0);  // a negative minimized position reads as 0
  EXPECT_EQ(p.minY, 0);
  EXPECT_EQ(p.maxX, -1);
  EXPECT_EQ(p.maxY, -1);
  EXPECT_EQ(p.left, 20);
  EXPECT_EQ(p.top, 30);
  EXPECT_EQ(p.right, 400);
  EXPECT_EQ(p.bottom, 300);

  kv::TWindowPlacement w;
  w.minX = w.minY = -1;
  w.left = 5, w.top = 6, w.right = 105, w.bottom = 206;
  EXPECT_EQ(FormatPlacement(w), "0 1 4294967295 4294967295 4294967295 4294967295 5 6 105 206");

  // Without the size flag the window keeps its own width and height.
  ASSERT_TRUE(ParsePlacement("0 1 0 0 0 0 20 30 400 300", false, 50, 60, p));
  EXPECT_EQ(p.right, 70);
  EXPECT_EQ(p.bottom, 90);

  struct Bad {
    const char* text;
  } invalid[] = {{"0 1 0 0 0 0 -10 30 400 300"}, {"0 1 0 0 0 0 500 30 400 300"},
                 {"0 1 0 0 0 0 20 300 400 30"}, {"0 3 0 0 0 0 20 30 4294967295 300"}};
  for (const Bad& b : invalid) EXPECT_FALSE(ParsePlacement(b.text, true, 0, 0, p)) << b.text;
  EXPECT_EQ(p.showCmd, 3u) << "the show state is read even from an invalid record";
  // Fewer than ten numbers: the missing ones are 0.
  // Fewer than ten numbers: the missing ones are 0 (here the edges, which
  // makes the rectangle invalid).
  EXPECT_FALSE(ParsePlacement("0 1 2 3 4 5 6 7", true, 0, 0, p));
  EXPECT_EQ(p.left, 6);
  EXPECT_EQ(p.right, 0);
  EXPECT_EQ(p.bottom, 0);
}

class Placement : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
};

// A dialog of the kind the program's dialogs derive from.
class TNameDialog : public TSelfSizingDialog {
 public:
  explicit TNameDialog(QWidget* parent) : TSelfSizingDialog(parent, "Name Dialog", true) {
    setWindowTitle("Name");
    auto* l = new QVBoxLayout(this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName("IDC_NAME");
    l->addWidget(edit);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("IDOK");
    connect(ok, &QPushButton::clicked, this, [this] { CmOk(); });
    l->addWidget(ok);
    resize(240, 90);
  }
};

TEST_F(Placement, DialogComesBackWhereItWasAndItsCloseBoxIsCancel) {
  apptest::TProgramRun run;
  kv::TScriptedDialogs dialogs;
  QPoint movedTo;
  QSize size;
  dialogs.Answer([&](QDialog& d) {
    d.move(123, 145);
    movedTo = d.pos();
    size = d.size();
    apptest::SavePicture(d, "app_selfsizing_dialog.png");
    // The window's close box.
    QCloseEvent close;
    QApplication::sendEvent(&d, &close);
    return kv::kDialogFinished;
  });
  {
    TNameDialog dlg(&run.Frame());
    EXPECT_EQ(kv::ExecDialog(dlg), QDialog::Rejected);
  }
  char stored[120];
  gPropCache->GetPrivateProfileStringA("SelfSizingDialog", "Name Dialog", "*", stored, sizeof stored, "");
  ASSERT_NE(stored[0], '*') << "the close box stores the position";

  QPoint reopened;
  QSize reopenedSize;
  dialogs.Answer([&](QDialog& d) {
    reopened = d.pos();
    reopenedSize = d.size();
    d.findChild<QLineEdit*>("IDC_NAME")->setText("clk");
    return kv::kDialogOk;
  });
  TNameDialog again(&run.Frame());
  again.resize(300, 120);  // a dialog keeps its own size: only the position comes back
  EXPECT_EQ(kv::ExecDialog(again), QDialog::Accepted);
  EXPECT_EQ(reopened, movedTo);
  EXPECT_EQ(reopenedSize, QSize(300, 120));
  EXPECT_EQ(again.findChild<QLineEdit*>("IDC_NAME")->text(), "clk");
}

TEST_F(Placement, EscapeAndCancelStoreThePositionToo) {
  apptest::TProgramRun run;
  kv::TScriptedDialogs dialogs;
  dialogs.Answer([](QDialog& d) {
    d.move(50, 60);
    QTest::keyClick(&d, Qt::Key_Escape);
    return kv::kDialogFinished;
  });
  TNameDialog dlg(&run.Frame());
  EXPECT_EQ(kv::ExecDialog(dlg), QDialog::Rejected);
  char stored[120];
  gPropCache->GetPrivateProfileStringA("SelfSizingDialog", "Name Dialog", "*", stored, sizeof stored, "");
  kv::TWindowPlacement p;
  ASSERT_TRUE(ParsePlacement(stored, true, 0, 0, p)) << stored;
  EXPECT_EQ(QPoint(p.left, p.top), dlg.geometry().topLeft());
}

TEST_F(Placement, FrameAndDocumentWindowsComeBackAtTheNextStart) {
  QRect frameRect, childRect;
  {
    apptest::TProgramRun first;
    // First start: no record, so the default placement: the whole window,
    // its frame included, 10 pixels inside the screen's free area.
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(first.Frame().frameGeometry().topLeft(), area.topLeft() + QPoint(10, 10));
    QTRY_COMPARE(first.Frame().frameGeometry().size(), area.size() - QSize(20, 20));
    first.Frame().setGeometry(40, 50, 700, 500);
    QMdiSubWindow* child = first.Frame().Client().subWindowList().value(0);
    ASSERT_NE(child, nullptr);
    child->showNormal();
    child->setGeometry(5, 7, 300, 200);
    frameRect = first.Frame().geometry();
    childRect = child->geometry();
    apptest::SavePicture(first.Frame(), "app_frame_placed.png");
    ASSERT_TRUE(first.Close());
  }
  {
    apptest::TProgramRun second;
    EXPECT_EQ(second.Frame().geometry(), frameRect);
    QMdiSubWindow* child = second.Frame().Client().subWindowList().value(0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->geometry(), childRect);
  }
}

TEST_F(Placement, AnInvalidFrameRecordCountsAsNone) {
  kvtest::WriteFile(home.File("kelvane.ini"), "[MyMDIFrame]\nHarrowquill Pro=0 1 0 0 0 0 -20 30 400 300\n");
  apptest::TProgramRun run;
  QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(run.Frame().frameGeometry().topLeft(), area.topLeft() + QPoint(10, 10));
}

}  // namespace
