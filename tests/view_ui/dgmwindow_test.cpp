// The diagram window inside the running program: its layout, the splitter
// limits, the frame's caption and close box, and what a paint covers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <string>

#include "app/apptest.h"
#include "app/docwindow.h"
#include "app/mainframe.h"
#include "app/mdiclient.h"
#include "document/diagramio.h"
#include "document/diagrammanager.h"
#include "options/optionshost.h"
#include "options/options.h"
#include "options/style.h"
#include "support/testutil.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/timereadout.h"
#include "view/ui/timeruler.h"
#include <QScrollBar>

namespace {

class DgmWindow : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome homeVar{home.Path()};
  kv::TScriptedMessageBoxes boxes;

  static std::string Example() { return std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim"; }
  static QMdiSubWindow* Frame(apptest::TProgramRun& run) {
    auto list = run.Frame().Client().subWindowList();
    return list.isEmpty() ? nullptr : list[0];
  }
  // Sizes the frame so that the diagram window gets this client size.
  static void SetClientSize(apptest::TProgramRun& run, int w, int h) {
    run.Frame().resize(1200, 800);
    QMdiSubWindow* frame = Frame(run);
    frame->showNormal();
    QApplication::processEvents();
    const QSize extra = frame->size() - frame->widget()->size();
    frame->resize(QSize(w, h) + extra);
    QApplication::processEvents();
  }
};

TEST_F(DgmWindow, EachDiagramHasItsWindowInItsFrame) {
  apptest::TProgramRun run;
  QMdiSubWindow* frame = Frame(run);
  ASSERT_NE(frame, nullptr);
  TDgmView* view = GetDgmView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(frame->widget(), view);
  EXPECT_EQ(GetTimingDiagramManager()->GetTimingDiagram()->dgmView, view);
  EXPECT_EQ(view->DrawWnd->parentWidget(), view->DrawPane);
  EXPECT_EQ(view->LabelWnd->parentWidget(), view->LabelPane);
  EXPECT_EQ(view->TimeLine->parentWidget(), view->DrawPane);
  EXPECT_EQ(view->TimeMeasure->parentWidget(), view->LabelPane);
  // The two windows take their backgrounds from the options.
  const COLORREF back = GetOptions()->DrawWndBackColor;
  EXPECT_EQ(view->DrawWnd->palette().color(QPalette::Window),
            QColor(GetRValue(back), GetGValue(back), GetBValue(back)));
  const COLORREF label = GetOptions()->LabelWndBackColor;
  EXPECT_EQ(view->LabelWnd->palette().color(QPalette::Window),
            QColor(GetRValue(label), GetGValue(label), GetBValue(label)));
}

TEST_F(DgmWindow, LayoutOfBarSplitterAndPanes) {
  apptest::TProgramRun run;
  TDgmView* view = GetDgmView();
  ASSERT_NE(view, nullptr);
  SetClientSize(run, 200, 100);
  ASSERT_EQ(view->size(), QSize(200, 100));
  EXPECT_EQ(view->ButtBar->geometry(), QRect(0, 0, 200, 34));
  EXPECT_EQ(view->Splitter->geometry(), QRect(0, 34, 200, 66));
  EXPECT_EQ(view->Splitter->handleWidth(), 2);
  // Both panes put their header strip over their scrolling area.
  const int h = TDiagramPane::HeaderHeight();
  EXPECT_EQ(GetOptions()->TimeLinePaneHeight - 34, h);
  EXPECT_EQ(view->TimeLine->geometry(), QRect(0, 0, view->DrawPane->width(), h));
  // The scroll bars run along the waveforms' right and bottom edges.
  const int vw = view->DrawWnd->VScrollBar->width(), hh = view->DrawWnd->HScrollBar->height();
  EXPECT_EQ(view->DrawWnd->geometry(), QRect(0, h, view->DrawPane->width() - vw, 66 - h - hh));
  EXPECT_EQ(view->DrawWnd->VScrollBar->geometry().left(), view->DrawWnd->geometry().right() + 1);
  EXPECT_EQ(view->DrawWnd->HScrollBar->geometry().top(), view->DrawWnd->geometry().bottom() + 1);
  EXPECT_EQ(view->LabelWnd->geometry().top(), h);
  // The waveform core maps into the window's own client area.
  EXPECT_EQ(view->DrawWnd->Core().Client, TRect(0, 0, view->DrawWnd->width(), view->DrawWnd->height()));
}

TEST_F(DgmWindow, LabelPaneKeepsItsPixelWidth) {
  apptest::TProgramRun run;
  TDgmView* view = GetDgmView();
  SetClientSize(run, 600, 300);
  view->Splitter->SetAbsolute(150);
  EXPECT_EQ(GetOptions()->PaneSplitterPos, 150);
  EXPECT_EQ(view->LabelPane->width(), 150);
  SetClientSize(run, 900, 300);
  EXPECT_EQ(view->LabelPane->width(), 150) << "only the waveforms widen";
  EXPECT_EQ(view->DrawPane->width(), 900 - 150 - 2);
}

TEST_F(DgmWindow, MaximisingKeepsTheNormalSize) {
  apptest::TProgramRun run;
  SetClientSize(run, 500, 300);
  const int w = DiagramWidth();
  EXPECT_GE(w, 500);
  Frame(run)->showMaximized();
  QApplication::processEvents();
  EXPECT_EQ(DiagramWidth(), w);
  Frame(run)->showNormal();
  QApplication::processEvents();
  EXPECT_EQ(DiagramWidth(), w);
}

TEST_F(DgmWindow, AWindowNeverShowsMoreThanTheLongestDiagram) {
  apptest::TProgramRun run;
  TDrawWndCore& core = GetDgmView()->DrawWnd->Core();
  core.TimePerPixel = core.MaxDiagramTime;  // one pixel would show it all
  SetClientSize(run, 700, 300);
  const int w = GetDgmView()->DrawWnd->width();
  EXPECT_LE(core.TimePerPixel * w, core.MaxDiagramTime);
  EXPECT_LE(core.LastVisibleTime - core.FirstVisibleTime, core.MaxDiagramTime);
}

TEST_F(DgmWindow, TheDrawingStateChoosesTheCursor) {
  apptest::TProgramRun run;
  TDrawWnd* draw = GetDgmView()->DrawWnd;
  QSet<int> shapes;
  for (char state : {'1', '0', 'Z', 'V', 'X', 'H', 'L'}) {
    draw->StateChanged(state, false);
    EXPECT_NE(draw->cursor().shape(), Qt::CrossCursor) << state;
    shapes.insert(draw->cursor().shape());
  }
  EXPECT_EQ(shapes.size(), 7) << "each state has a cursor of its own";
  draw->StateChanged('U', false);
  EXPECT_EQ(draw->cursor().shape(), Qt::CrossCursor);
}

TEST(AbsPaneSplitter, DraggedPositionLimits) {
  struct {
    int p, width, expected;
  } cases[] = {
      {20, 400, 50},   // never narrower than 50
      {390, 400, 350},  // and leaves 50 for the waveforms
      {200, 400, 200},
      {60, 80, 30},  // a narrow window: the upper bound wins
  };
  for (const auto& c : cases) EXPECT_EQ(TAbsPaneSplitter::Clamp(c.p, c.width), c.expected) << c.p << " in " << c.width;
}

TEST_F(DgmWindow, DraggingTheSplitterStopsAtTheLimits) {
  apptest::TProgramRun run;
  TDgmView* view = GetDgmView();
  run.Frame().resize(900, 600);
  QMdiSubWindow* frame = Frame(run);
  frame->showNormal();
  frame->resize(420, 300);
  QApplication::processEvents();
  QSplitterHandle* handle = view->Splitter->handle(1);
  ASSERT_NE(handle, nullptr);
  const QPoint start(1, handle->height() / 2);
  QTest::mousePress(handle, Qt::LeftButton, {}, start);
  QTest::mouseMove(handle, start - QPoint(view->LabelPane->width() - 10, 0));
  QTest::mouseRelease(handle, Qt::LeftButton, {}, start - QPoint(view->LabelPane->width() - 10, 0));
  QApplication::processEvents();
  EXPECT_EQ(view->LabelPane->width(), 50);
  EXPECT_EQ(GetOptions()->PaneSplitterPos, 50);
}

TEST_F(DgmWindow, CaptionShowsTheFileAndTheModifiedMark) {
  apptest::TProgramRun run(QStringList{QString::fromStdString(Example())});
  QMdiSubWindow* frame = Frame(run);
  ASSERT_NE(frame, nullptr);
  const std::string title = frame->windowTitle().toStdString();
  EXPECT_EQ(title.rfind("Diagram - ", 0), 0u) << title;
  EXPECT_NE(title.find("example.tim"), std::string::npos) << title;
  EXPECT_NE(title.back(), '*');
  TimingDocSetDirtyFlag(true);
  static_cast<TDocumentWindow*>(frame)->UpdateCaption();
  EXPECT_EQ(frame->windowTitle().toStdString(), title + "*");
  TimingDocSetDirtyFlag(false);
  static_cast<TDocumentWindow*>(frame)->UpdateCaption();
  EXPECT_EQ(frame->windowTitle().toStdString(), title);
}

TEST_F(DgmWindow, ACloseRequestRestoresTheFrame) {
  apptest::TProgramRun run;
  QMdiSubWindow* frame = Frame(run);
  ASSERT_NE(frame, nullptr);
  frame->showMaximized();
  QApplication::processEvents();
  EXPECT_FALSE(frame->close());
  QApplication::processEvents();
  EXPECT_TRUE(frame->isVisible());
  EXPECT_FALSE(frame->isMaximized());
  // The diagram's frame, its parameter window's and the report window stay.
  EXPECT_EQ(run.Frame().Client().subWindowList().size(), 3);
  EXPECT_TRUE(boxes.Shown().empty()) << "no save question: nothing closes";
  ASSERT_NE(frame->systemMenu(), nullptr);
  for (QAction* a : frame->systemMenu()->actions())
    EXPECT_FALSE(a->text().remove('&').startsWith("Close")) << a->text().toStdString();
  EXPECT_FALSE(frame->systemMenu()->actions().isEmpty());
  EXPECT_FALSE(frame->systemMenu()->actions().last()->isSeparator());
}

TEST_F(DgmWindow, ActivationFollowsTheFrame) {
  apptest::TProgramRun run;
  QMdiSubWindow* frame = Frame(run);
  run.Frame().Client().setActiveSubWindow(frame);
  QApplication::processEvents();
  EXPECT_EQ(run.Frame().Client().activeSubWindow(), frame);
  EXPECT_EQ(GetDgmView(), frame->widget());
}

TEST_F(DgmWindow, APaintCoversOnlyWhatWasInvalidated) {
  apptest::TProgramRun run(QStringList{QString::fromStdString(Example())});
  run.Frame().resize(1000, 700);
  run.Frame().show();
  QMdiSubWindow* frame = Frame(run);
  frame->showMaximized();
  QApplication::processEvents();
  TDrawWnd* draw = GetDgmView()->DrawWnd;
  draw->repaint();
  ASSERT_GT(draw->PaintCount, 0);
  const long long whole = static_cast<long long>(draw->width()) * draw->height();
  draw->PaintedArea = 0;
  draw->repaint();
  EXPECT_EQ(draw->PaintedArea, whole);

  draw->PaintedArea = 0;
  draw->InvalidateRect(TRect(10, 5, 40, 25), true);
  QApplication::processEvents();
  EXPECT_EQ(draw->PaintedArea, 30 * 20);

  // Equal times mark nothing; otherwise the strip reaches 2 pixels past both.
  draw->PaintedArea = 0;
  draw->InvalidateWindow(20000, 20000);
  QApplication::processEvents();
  EXPECT_EQ(draw->PaintedArea, 0);
  const int x1 = draw->Core().TimeToPixels(20000), x2 = draw->Core().TimeToPixels(40000);
  draw->InvalidateWindow(20000, 40000);
  QApplication::processEvents();
  EXPECT_EQ(draw->PaintedArea, static_cast<long long>(x2 + 2 - (x1 - 2)) * draw->height());

  apptest::SavePicture(run.Frame(), "view_ui_frame_example.png");
}

}  // namespace

namespace {

// The zoom a diagram file stores is the waveform window's, both ways.
TEST_F(DgmWindow, TheFileKeepsTheWindowsZoom) {
  apptest::TProgramRun run(QStringList{QString::fromStdString(Example())});
  TDrawWndCore& core = GetDgmView()->DrawWnd->Core();
  GetOptionsHost().SetTimePerPixel(250);
  EXPECT_EQ(core.TimePerPixel, 250);
  const std::string saved = home.File("zoomed.tim");
  ASSERT_TRUE(SaveDiagramFile(saved.c_str()));
  EXPECT_NE(kvtest::ReadFile(saved).find("TimePerPixel\t250"), std::string::npos);
  core.SetTimePerPixel(100);
  EXPECT_EQ(GetOptionsHost().GetTimePerPixel(), 100);
  ASSERT_TRUE(OpenDiagramFile(saved.c_str()));
  EXPECT_EQ(core.TimePerPixel, 250);
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace

namespace {

// Separator lines run across the whole column and are not names.
bool IsSeparatorLine(const QImage& img, int y) {
  for (int x = 0; x < img.width(); ++x)
    if (img.pixel(x, y) == qRgb(255, 255, 255)) return false;
  return true;
}

int InkColumns(const QImage& img, int x0, int x1) {
  int n = 0;
  for (int x = x0; x < x1; ++x)
    for (int y = 0; y < img.height(); ++y)
      if (img.pixel(x, y) != qRgb(255, 255, 255) && !IsSeparatorLine(img, y)) {
        ++n;
        break;
      }
  return n;
}

// Right-justified names end at the name column's visible edge, however
// wide the user made it.
TEST_F(DgmWindow, NamesFollowTheColumnWidth) {
  apptest::TProgramRun run(QStringList{QString::fromStdString(Example())});
  GetDiagramStyle()->RightJustifySigNames = true;
  SetClientSize(run, 700, 300);
  TDgmView* view = GetDgmView();
  for (int width : {200, 90}) {
    view->Splitter->SetAbsolute(width);
    QApplication::processEvents();
    const QImage img = view->LabelWnd->grab().toImage();
    ASSERT_EQ(img.width(), width);
    EXPECT_GT(InkColumns(img, width - 20, width - 2), 5) << width;
    EXPECT_EQ(InkColumns(img, 0, 15), 0) << width << ": short names stay at the right";
  }
  apptest::SavePicture(*view->LabelWnd, "view_ui_labels_narrow.png");
}

}  // namespace

namespace {

TEST_F(DgmWindow, TheNextStartShowsTheDraggedNameWidth) {
  {
    apptest::TProgramRun run;
    SetClientSize(run, 700, 300);
    GetDgmView()->Splitter->SetAbsolute(171);
    EXPECT_TRUE(run.Close());
  }
  apptest::TProgramRun again;
  SetClientSize(again, 700, 300);
  EXPECT_EQ(GetOptions()->PaneSplitterPos, 171);
  EXPECT_EQ(GetDgmView()->LabelPane->width(), 171);
}

}  // namespace
