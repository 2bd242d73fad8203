// Row heights in the running program: a marker that links to an edge and
// parameters that overlap on a row each take a line of that row, the rows
// below move down by as much, and undo gives the rows back their height.
// The program is started as main starts it and driven through its tool
// bar, mouse and menu commands.
#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QFontMetricsF>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "app/commands.h"
#include "apptest.h"
#include "core/active.h"
#include "dialogs/misc/optiondlgs.h"
#include "dialogs/parameter/markerdlg.h"
#include "dialogs/parameter/parmgrid.h"
#include "editor/reportwnd.h"
#include "editor/ui/sourceedit.h"
#include "editor/ui/sourcelist.h"
#include "model/events/eventiterator.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/colors.h"
#include "options/options.h"
#include "platform/qt/richedit.h"
#include "view/ui/buttonbar.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/namewnd.h"

namespace {

const std::string kRowsExample = std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim";

class DiagramRowsE2E : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;

  void SetUp() override {
    run = std::make_unique<apptest::TProgramRun>(QStringList{QString::fromStdString(kRowsExample)});
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
    GetDgmView()->window()->activateWindow();
    QApplication::processEvents();
  }
  void TearDown() override { run.reset(); }

  static TDrawWndCore& Core() { return GetDgmView()->DrawWnd->Core(); }
  static TDrawWnd* Waves() { return GetDgmView()->DrawWnd; }
  static TLabelWnd* Labels() { return GetDgmView()->LabelWnd; }
  static TSignalObj* Row(const char* name) { return gActiveDiagram().scrSignals->GetSignal(name); }
  static int Top(const char* name) {
    TSigObjIterator it(gActiveDiagram().scrSignals);
    it.findF(Row(name));
    return Core().SignalsToPixels(it);
  }
  // The middle of a row's waveform band at a time.
  static QPoint WavePoint(const char* name, double t) {
    return {Core().TimeToPixels(t), Top(name) + Core().RowUnit() / 2};
  }
  static TButtonBar& Bar() { return *dynamic_cast<TButtonBar*>(GetDgmView()->ButtBar); }
  static QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  void Trigger(int id) {
    run->Trigger(id);
    QApplication::processEvents();
  }
  // The pixels from row y down to the bottom (height h), columns x0 to x1.
  static QImage Band(const QImage& image, int y, int h, int x0 = 0, int x1 = -1) {
    return image.copy(x0, y, (x1 < 0 ? image.width() : x1) - x0, h);
  }
};

// Rows drawn `shift` pixels lower than before: the band of 60 pixels from
// `top` down (columns x0 to x1) stands that much lower in the second grab.
// (Further down the windows' scroll bars stay where they are.)
void ExpectMovedDown(const QImage& before, const QImage& after, int top, int shift, int x0 = 0, int x1 = -1) {
  const int h = std::min(before.height() - top - shift, 60);
  ASSERT_GT(h, 0);
  const int right = x1 < 0 ? before.width() : x1;
  EXPECT_EQ(before.copy(x0, top, right - x0, h), after.copy(x0, top + shift, right - x0, h))
      << "the rows from y " << top << " down are drawn " << shift << " pixels lower";
}

TEST_F(DiagramRowsE2E, AMarkerLinkedToAnEdgeGivesItsRowALineThatUndoTakesBack) {
  TSignalObj* d1 = Row("D1");
  ASSERT_NE(d1, nullptr);
  const int unit = Core().RowUnit();
  const int size = d1->Size;
  const int d1Top = Top("D1"), dataTop = Top("DATA");
  const QImage labelsBefore = Grab(Labels());
  const QImage wavesBefore = Grab(Waves());
  apptest::SavePicture(*Waves(), "e2e_rows_before.png");

  // D1's rising edge (103 to 105 ns) clicked, then the marker tool's right
  // click on it.
  QTest::mouseClick(Waves(), Qt::LeftButton, Qt::NoModifier, WavePoint("D1", 104000));
  Bar().SetMode(ModeMarker);
  QTest::mouseClick(Waves(), Qt::RightButton, Qt::NoModifier, WavePoint("D1", 104000));
  QApplication::processEvents();
  TAttachableList* list = gActiveDiagram().attachables;
  TTimeMarker* marker = ToTimeMarker(list->tail.prev->item);
  ASSERT_NE(marker, nullptr);
  ASSERT_EQ(marker->Attachment, AttachedToEdge);
  ASSERT_EQ(marker->SmartEvent->GetSignal(), d1);
  // The row's parameters have the lines below the new one.
  EXPECT_EQ(marker->ConnectionRow, size);
  const int markerX = Core().TimeToPixels(marker->GetTime());
  EXPECT_EQ(d1->Size, size + 1) << "the link is drawn in a line of its own above the waveform";
  EXPECT_EQ(Top("DATA"), dataTop + unit);
  const QImage labelsLinked = Grab(Labels());
  const QImage wavesLinked = Grab(Waves());
  apptest::SavePicture(*Waves(), "e2e_rows_marker.png");
  apptest::SavePicture(*Labels(), "e2e_rows_marker_labels.png");
  // The names from D1 down stand one line lower; left of the marker so do
  // the waveforms.
  ExpectMovedDown(labelsBefore, labelsLinked, dataTop, unit);
  ExpectMovedDown(wavesBefore, wavesLinked, d1Top + (size - 1) * unit, unit, 0, markerX - 30);

  // Undo reads the diagram back: its rows are new objects.
  Trigger(CM_UNDO);
  EXPECT_EQ(Row("D1")->Size, size);
  EXPECT_EQ(Top("DATA"), dataTop);
  EXPECT_EQ(Grab(Labels()), labelsBefore) << "after undo the rows have their old heights";
  apptest::SavePicture(*Waves(), "e2e_rows_marker_undone.png");

  Trigger(CM_REDO);
  TSignalObj* again = Row("D1");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Size, size + 1);
  EXPECT_EQ(Grab(Labels()), labelsLinked) << "redo gives the line back";

  // Marker Properties without the link: the line goes again.
  dialogs.Answer([](QDialog& dialog) {
    auto* d = dynamic_cast<TEditMarkerDialog*>(&dialog);
    if (!d) return kv::kDialogCancel;
    QTest::mouseClick(d->Ctl<QCheckBox>(1235), Qt::LeftButton);
    return kv::kDialogOk;
  });
  const QPoint onLine(markerX, Waves()->height() - 40);
  QTest::mouseClick(Waves(), Qt::LeftButton, Qt::NoModifier, onLine);
  QTest::mouseDClick(Waves(), Qt::LeftButton, Qt::NoModifier, onLine);
  QApplication::processEvents();
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(Row("D1")->Size, size);
  EXPECT_EQ(Grab(Labels()), labelsBefore) << "the row has its old height";
  apptest::SavePicture(*Waves(), "e2e_rows_marker_unlinked.png");
}

TEST_F(DiagramRowsE2E, OverlappingDelaysStackInLanesOfTheirRow) {
  TSignalObj* d1 = Row("D1");
  ASSERT_NE(d1, nullptr);
  const int unit = Core().RowUnit();
  const int size = d1->Size;
  const int dataTop = Top("DATA");
  const QImage labelsBefore = Grab(Labels());
  const int parms = gActiveDiagram().parms->getItemsInContainer();

  // Two delays that end on D1's rising edge: from D0's rise (85 ns) and
  // from D0's first change (45 ns); both span 85 to 105 ns.
  Bar().SetMode(ModeDelay);
  auto delay = [this](double from) {
    QTest::mouseClick(Waves(), Qt::RightButton, Qt::NoModifier, WavePoint("D0", from));
    QTest::mouseClick(Waves(), Qt::RightButton, Qt::NoModifier, WavePoint("D1", 104000));
    QApplication::processEvents();
  };
  delay(84000);
  ASSERT_EQ(gActiveDiagram().parms->getItemsInContainer(), parms + 1);
  EXPECT_EQ(d1->Size, size + 1) << "the delay takes a lane of its row";
  delay(44000);
  ASSERT_EQ(gActiveDiagram().parms->getItemsInContainer(), parms + 2);
  EXPECT_EQ(d1->Size, size + 2) << "an overlapping delay takes the next lane";
  EXPECT_EQ(Top("DATA"), dataTop + 2 * unit);
  const QImage labelsStacked = Grab(Labels());
  apptest::SavePicture(*Waves(), "e2e_rows_lanes.png");
  ExpectMovedDown(labelsBefore, labelsStacked, dataTop, 2 * unit);

  Trigger(CM_UNDO);
  EXPECT_EQ(Row("D1")->Size, size + 1);
  Trigger(CM_UNDO);
  EXPECT_EQ(Row("D1")->Size, size);
  EXPECT_EQ(Top("DATA"), dataTop);
  EXPECT_EQ(Grab(Labels()), labelsBefore) << "after undo the rows have their old heights";
  apptest::SavePicture(*Waves(), "e2e_rows_lanes_undone.png");
}

}  // namespace

namespace {

int EventCount(TSignalObj* row) {
  int n = 0;
  for (TEventIterator it = row->GetFirstEventI(); it.Valid(); it.GoNext()) ++n;
  return n;
}

bool HasParm(const char* name) {
  for (auto* e = gActiveDiagram().parms->head.next; e != &gActiveDiagram().parms->tail; e = e->next)
    if (e->item->ParmData && std::strcmp(e->item->ParmData->name, name) == 0) return true;
  return false;
}

// The delete tool on a selected segment takes the edge that ends it out of
// the row, with the parameter that ends on that edge; undo brings both back.
TEST_F(DiagramRowsE2E, ADeletedSegmentTakesItsEdgesParametersAndUndoBringsThemBack) {
  TSignalObj* d0 = Row("D0");
  ASSERT_NE(d0, nullptr);
  const int events = EventCount(d0);
  ASSERT_TRUE(HasParm("chk_THEN")) << "the example's sample delay ends on D0's rise at 85 ns";
  const QImage before = Grab(Waves());
  // D0's segment from 45 to 85 ns.
  QTest::mouseClick(Waves(), Qt::LeftButton, Qt::NoModifier, WavePoint("D0", 65000));
  Bar().SetMode(ModeDelete);
  QTest::mouseClick(Waves(), Qt::RightButton, Qt::NoModifier, WavePoint("D0", 65000));
  QApplication::processEvents();
  EXPECT_EQ(EventCount(d0), events - 1);
  EXPECT_FALSE(HasParm("chk_THEN"));
  const QImage deleted = Grab(Waves());
  EXPECT_NE(deleted, before);
  apptest::SavePicture(*Waves(), "e2e_rows_segment_deleted.png");
  Trigger(CM_UNDO);
  EXPECT_EQ(EventCount(Row("D0")), events);
  EXPECT_TRUE(HasParm("chk_THEN"));
  EXPECT_EQ(Grab(Waves()), before) << "undo draws the diagram as it was";
}

}  // namespace

namespace {

// The tab width of Editor Preferences reaches the source editor that is
// open, and the next run starts with it.
TEST_F(DiagramRowsE2E, TheEditorsTabWidthReachesTheOpenEditor) {
  const std::string file = home.File("counter.v");
  kvtest::WriteFile(file, kvtest::ReadFile(kvtest::DataFile("editor/counter.v")));
  dialogs.AnswerFile(file);
  Trigger(401);  // Open Source File
  ASSERT_EQ(GetEditList()->Editors().size(), 1u);
  TTerControl* text = GetEditList()->Editors()[0]->Control();
  const double blank = QFontMetricsF(text->font()).horizontalAdvance(' ');
  EXPECT_DOUBLE_EQ(text->tabStopDistance(), 2 * blank) << "the settings' default width";
  dialogs.Answer([](QDialog& d) {
    auto* options = dynamic_cast<TEditOptionsDialog*>(&d);
    if (!options) return kv::kDialogCancel;
    options->TabWidth->setText("6");
    return kv::kDialogOk;
  });
  Trigger(410);  // Editor Preferences
  EXPECT_DOUBLE_EQ(text->tabStopDistance(), 6 * blank);
  // Closing the program writes the settings file, which keeps it for the
  // next start.
  ASSERT_TRUE(run->Close());
  run.reset();
  apptest::TProgramRun again;
  dialogs.AnswerFile(file);
  again.Trigger(401);
  ASSERT_EQ(GetEditList()->Editors().size(), 1u);
  TTerControl* reopened = GetEditList()->Editors()[0]->Control();
  EXPECT_DOUBLE_EQ(reopened->tabStopDistance(), 6 * QFontMetricsF(reopened->font()).horizontalAdvance(' '));
}

// A diagram exported to another tool's format shows the written file in
// the report window.
TEST_F(DiagramRowsE2E, AnExportedFileOpensAsAReportTab) {
  const std::string out = home.File("copy.v");
  dialogs.AnswerFile(out);
  Trigger(208);  // Export As
  ASSERT_TRUE(std::filesystem::exists(out));
  TReportWindow* report = GetReportWnd();
  ASSERT_NE(report, nullptr);
  IReportTab* tab = report->GetTabPointerByFileName(out);
  ASSERT_NE(tab, nullptr) << "the Verilog export shows as a tab";
  EXPECT_EQ(report->GetCurrentTab(), tab);
  EXPECT_EQ(GetDgmView()->GetTimFile(), kRowsExample) << "the diagram keeps its own file";
}

}  // namespace


namespace {

// The colours of the settings file that no diagram holds (the tool bar's,
// the report window's) stay when a diagram's style is read back by undo.
TEST(DiagramSettingsColoursE2E, AStyleReadBackKeepsTheSettingsColours) {
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  const COLORREF bar = RGB(0, 160, 0), report = RGB(250, 240, 200);
  kvtest::WriteFile(home.File("kelvane.ini"), "[OPTIONS]\nTiming Window Button Bar Hex Color=" +
                                                  ColorrefToHexString(bar) + "\nReport Window Background Hex Color=" +
                                                  ColorrefToHexString(report) + "\n");
  {
    apptest::TProgramRun run(QStringList{QString::fromStdString(kRowsExample)});
    run.Frame().resize(1000, 700);
    QApplication::processEvents();
    ASSERT_EQ(GetOptions()->ButtonBarColor, bar);
    run.Trigger(50);  // Add Signal
    run.Trigger(CM_UNDO);
    QApplication::processEvents();
    EXPECT_EQ(GetOptions()->ButtonBarColor, bar);
    EXPECT_EQ(GetOptions()->ReportWndBackColor, report);
    const QImage tools = GetDgmView()->ButtBar->grab().toImage();
    int green = 0;
    for (int y = 0; y < tools.height(); ++y)
      for (int x = 0; x < tools.width(); ++x) green += QColor(tools.pixel(x, y)) == QColor(0, 160, 0);
    EXPECT_GT(green, 50) << "the tool bar keeps its colour";
    apptest::SavePicture(*GetDgmView()->ButtBar, "e2e_rows_toolbar_after_undo.png");
    ASSERT_TRUE(run.Close());
  }
  EXPECT_NE(kvtest::ReadFile(home.File("kelvane.ini")).find(ColorrefToHexString(report)), std::string::npos)
      << "the settings file still has the report window's colour";
}

}  // namespace

namespace {

// The parameters' labels as the waveform window last measured them.
std::vector<int> LabelLengths() {
  std::vector<int> lengths;
  for (auto* e = gActiveDiagram().parms->head.next; e != &gActiveDiagram().parms->tail; e = e->next)
    lengths.push_back(e->item->TextLength);
  return lengths;
}

// Redrawing the diagram measures the parameters' labels first, so a label
// whose text or font changed is laid out at its new width.
TEST_F(DiagramRowsE2E, RedrawingTheDiagramMeasuresTheParameterLabels) {
  const std::vector<int> measured = LabelLengths();
  ASSERT_FALSE(measured.empty());
  EXPECT_GT(*std::max_element(measured.begin(), measured.end()), 0);
  for (auto* e = gActiveDiagram().parms->head.next; e != &gActiveDiagram().parms->tail; e = e->next)
    e->item->TextLength = -1;
  GetDgmView()->RedrawDgm();
  EXPECT_EQ(LabelLengths(), measured);
}

// A font picked for the whole program reaches the name column, the time
// ruler and the parameter table; Restore Default Style gives every pane
// its default font back, as the pictures show.  (The first Restore sets
// the style's own label offset, which the settings' default differs from.)
TEST_F(DiagramRowsE2E, RestoreDefaultStyleGivesEveryPaneItsDefaultFontBack) {
  TGridWnd* grid = GetGridWnd();
  ASSERT_NE(grid, nullptr);
  QWidget* ruler = GetDgmView()->TimeLine;
  Trigger(152);  // Restore Default Style
  const QImage names = Grab(Labels()), waves = Grab(Waves()), times = Grab(ruler), table = Grab(grid);
  apptest::SavePicture(run->Frame(), "e2e_fonts_before.png");
  apptest::SavePicture(*grid->parentWidget(), "e2e_fonts_table_before.png");

  dialogs.Answer([](QDialog& d) {
    auto* chooser = d.findChild<QFontDialog*>();
    if (!chooser) return kv::kDialogCancel;
    chooser->setCurrentFont(QFont("DejaVu Serif", 16));
    return kv::kDialogOk;
  });
  Trigger(142);  // Global Font
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  apptest::SavePicture(run->Frame(), "e2e_fonts_global.png");
  apptest::SavePicture(*grid->parentWidget(), "e2e_fonts_table_global.png");
  EXPECT_NE(Grab(Labels()), names) << "the names are written in the new font";
  EXPECT_NE(Grab(ruler), times) << "so are the ruler's times";
  EXPECT_NE(Grab(grid), table) << "and the parameter table";

  Trigger(152);
  apptest::SavePicture(run->Frame(), "e2e_fonts_restored.png");
  apptest::SavePicture(*grid->parentWidget(), "e2e_fonts_table_restored.png");
  EXPECT_EQ(Grab(Labels()), names);
  EXPECT_EQ(Grab(ruler), times);
  EXPECT_EQ(Grab(Waves()), waves);
  EXPECT_EQ(Grab(grid), table);
}

// The clock keeps its 20 ns period when the display unit changes: through
// the undo that reads the diagram back, in the saved file, and back in ns.
TEST_F(DiagramRowsE2E, AClockKeepsItsPeriodOverADisplayUnitChangeAndUndo) {
  auto clk = [] { return Row("CLK")->ToClock(); };
  ASSERT_NE(clk(), nullptr);
  ASSERT_DOUBLE_EQ(clk()->GetPeriod(), 20000);
  Trigger(129);  // Display Time Unit: 1 ps
  Trigger(50);   // Add Signal
  Trigger(30);   // Undo
  ASSERT_EQ(GetOptions()->GetDisplayTimeUnit(), TU_ps);
  EXPECT_DOUBLE_EQ(clk()->GetPeriod(), 20000);
  EXPECT_STREQ(clk()->GetPeriodExpr()->GetExpr(), "20000.0");
  apptest::SavePicture(run->Frame(), "e2e_clock_ps_after_undo.png");

  const std::string file = home.File("clock_ps.tim");
  dialogs.AnswerFile(file);
  Trigger(21);  // Save As
  const std::string text = kvtest::ReadFile(file);
  EXPECT_NE(text.find("DisplayTimeUnit\t1\n"), std::string::npos);
  EXPECT_NE(text.find("CLOCK\tCLK\nPERIODE\t20000.0\n"), std::string::npos);

  Trigger(30);  // Undo: the display unit goes back to ns
  ASSERT_EQ(GetOptions()->GetDisplayTimeUnit(), TU_ns);
  EXPECT_DOUBLE_EQ(clk()->GetPeriod(), 20000);
  EXPECT_STREQ(clk()->GetPeriodExpr()->GetExpr(), "20");
  for (const kv::TMessage& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
}

// A diagram saved while the display unit is picoseconds opens in a new run
// with the parameter table in picoseconds; the table's last
// column reaches its right edge whatever width the file gave it.
TEST_F(DiagramRowsE2E, ADiagramsDisplayUnitAndColumnsReachTheParameterTable) {
  TGridWnd* grid = GetGridWnd();
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(GetOptions()->GetDisplayTimeUnit(), TU_ns);
  const QImage tableInNs = Grab(grid);
  apptest::SavePicture(*grid, "e2e_parm_table_ns.png");
  Trigger(129);  // Display Time Unit: 1 ps
  const std::string file = home.File("ps.tim");
  dialogs.AnswerFile(file);
  Trigger(21);  // Save As
  ASSERT_TRUE(run->Close());
  run.reset();

  // Narrower columns than the table is wide, as another screen saved them.
  std::string text = kvtest::ReadFile(file);
  const std::size_t widths = text.find("ColWidths\t");
  ASSERT_NE(widths, std::string::npos);
  text.replace(widths, text.find('\n', widths) - widths, "ColWidths\t90,160,230,300,310");
  kvtest::WriteFile(file, text);

  run = std::make_unique<apptest::TProgramRun>(QStringList{QString::fromStdString(file)});
  run->Frame().resize(1000, 700);
  QApplication::processEvents();
  grid = GetGridWnd();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(GetOptions()->GetDisplayTimeUnit(), TU_ps);
  EXPECT_EQ(Col[3].rightEdge, 300);
  EXPECT_EQ(Col[4].rightEdge, grid->width()) << "the comment column runs to the table's edge";
  apptest::SavePicture(*grid, "e2e_parm_table_ps.png");
  EXPECT_NE(Grab(grid), tableInNs) << "the table writes its times in ps";
}

}  // namespace
