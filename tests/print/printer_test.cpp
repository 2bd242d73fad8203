// The printer object: printer entry, output names, devices per kind, page
// geometry with header and footer, and the reports of a failed page.
#include <cstring>
#include <gtest/gtest.h>

#include <QImage>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/dcgd.h"
#include "graphics/gd.h"
#include "options/printsettings.h"
#include "platform/msgbox.h"
#include "platform/qt/qtdc.h"
#include "print/printer.h"

namespace {

// Copies the printer host when created and puts it back when destroyed, so the hooks of a test are
// removed even when a failed ASSERT leaves it early. It has to be declared before the test changes
// the host.
struct HostGuard {
  TPrinterHost saved = gPrinterHost();
  ~HostGuard() { gPrinterHost() = saved; }
};

// Copies the text into a std::string so that EXPECT_EQ compares characters and not pointers.
std::string S(const TMyString& s) { return static_cast<const char*>(s); }

}  // namespace

TEST(PrinterEntry, SplitsLikeTheTokeniser) {
  struct Case {
    const char* entry;
    const char* device;
    const char* driver;
    const char* port;
    const char* description;
    bool hasPrinter;
  } cases[] = {
      {"LaserJet,pcl,lpt1", "LaserJet", "pcl", "lpt1", "LaserJet on lpt1", true},
      {"LaserJet", "LaserJet", "", "", "No Printer Selected", true},
      // An empty driver field vanishes: the port moves into the driver.
      {"LaserJet,,lpt1", "LaserJet", "lpt1", "", "No Printer Selected", true},
      {",,,", "", "", "", "No Printer Selected", false},
  };
  HostGuard guard;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Installed before the printer is built, because its constructor reads the entry and fills in
    // both its own fields and the description in the settings.
    gPrinterHost().ProfileDevice = [&] { return std::string(c.entry); };
    TTimingPrintSettings settings;
    TMyPrinter p(&settings);
    EXPECT_EQ(S(p.Device), c.device);
    EXPECT_EQ(S(p.Driver), c.driver);
    EXPECT_EQ(S(p.Port), c.port);
    EXPECT_STREQ(settings.PrinterDescription, c.description);
    // The description and this answer can disagree: "LaserJet" alone has no port and is described
    // as no printer, yet it counts as one because its device name is not empty.
    EXPECT_EQ(p.HasDefaultPrinter(), c.hasPrinter);
  }
}

TEST(PrinterEntry, SetupDialogChangesThePrinterOnlyWhenConfirmed) {
  HostGuard guard;
  gPrinterHost().ProfileDevice = [] { return std::string("A,drv,p1"); };
  bool confirm = false;
  gPrinterHost().SetupDialog = [&](std::string& d, std::string& dr, std::string& po) {
    // All three strings are overwritten even when the answer is false, so the printer must copy
    // them only after a confirmed dialog.
    d = "B";
    dr = "drv2";
    po = "p2";
    return confirm;
  };
  TTimingPrintSettings settings;
  TMyPrinter p(&settings);
  EXPECT_FALSE(p.CreateSetupDlg(nullptr));
  EXPECT_EQ(S(p.Device), "A");
  confirm = true;
  EXPECT_TRUE(p.CreateSetupDlg(nullptr));
  EXPECT_EQ(S(p.Device), "B");
  EXPECT_STREQ(settings.PrinterDescription, "B on p2");
}

TEST(PrinterFileName, FollowsTheDiagramAndTheKind) {
  // The folder x.y has a dot of its own. For "/d/x.y/cpu", which has no extension, a search for
  // the last dot in the whole path would cut at the folder and give "/d/x.png".
  struct Case {
    const char* diagram;
    int kind;
    TPrintImage image;
    const char* expected;
  } cases[] = {
      {"/d/x.y/cpu.tim", kPrintToEps, kPrintDiagram, "/d/x.y/cpu.eps"},
      {"/d/x.y/cpu.tim", kPrintToEps, kPrintParameters, "/d/x.y/cpup.eps"},
      {"/d/x.y/cpu", kPrintToPng, kPrintDiagram, "/d/x.y/cpu.png"},
      {"/d/cpu.tim", kPrintToPrinter, kPrintDiagram, ""},
  };
  HostGuard guard;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diagram);
    gPrinterHost().DiagramPath = [&] { return std::string(c.diagram); };
    TTimingPrintSettings settings;
    // A leftover name shows that SetFileName replaces the old one, and that it empties the field
    // for the printer kind.
    TTimingPrintSettings::SetField(settings.PrintFileName, "old.prn");
    settings.PrintTo = c.kind;
    settings.PrintImage = c.image;
    TMyPrinter p(&settings);
    p.SetFileName(nullptr);
    EXPECT_STREQ(settings.PrintFileName, c.expected);
  }
}

TEST(PrinterDevices, EveryFileKindMakesItsDevice) {
  HostGuard guard;
  // No hook is installed, so there is no printer to open; the file kinds must manage without one.
  gPrinterHost() = TPrinterHost{};
  TTimingPrintSettings settings;
  TMyPrinter p(&settings);
  for (int kind : {kPrintToWmf, kPrintToMif, kPrintToCgm, kPrintToEps, kPrintToTiff, kPrintToPng,
                   kPrintToJpeg, kPrintToEmf}) {
    SCOPED_TRACE(kind);
    p.OutputFileName = "";
    // The device is destroyed at the end of this statement; just its creation is checked, and no
    // page is drawn.
    EXPECT_NE(p.MyCreateDC(kind), nullptr);
  }
  // Without a printer there is no printer device, and no kind beyond 9.
  EXPECT_EQ(p.MyCreateDC(kPrintToPrinter), nullptr);
  EXPECT_EQ(p.MyCreateDC(10), nullptr);
  EXPECT_STREQ(PrintToExtension(kPrintToEmf), ".emf");
  // Neither the file devices nor the two refused kinds may leave a device context behind in the
  // global.
  EXPECT_EQ(gHDC, nullptr);
}

TEST(PrinterDevices, FilePortSendsThePrinterToTheOutputFile) {
  HostGuard guard;
  // A marker other than an empty string tells a hook that was not called from one called without a
  // file name.
  std::string asked = "unset";
  QImage page(100, 100, QImage::Format_ARGB32);
  auto dc = kv::qt::CreateImageDC(page);
  // The port "FILE:" is what makes the printer pass its output file name on to the hook.
  gPrinterHost().ProfileDevice = [] { return std::string("PDF,drv,FILE:"); };
  gPrinterHost().CreatePrinterDC = [&](const std::string&, const std::string& out) -> HDC {
    asked = out;
    return dc.get();
  };
  TTimingPrintSettings settings;
  TMyPrinter p(&settings);
  p.OutputFileName = "/tmp/out.pdf";
  auto gd = p.MyCreateDC(kPrintToPrinter);
  ASSERT_NE(gd, nullptr);
  EXPECT_EQ(asked, "/tmp/out.pdf");
  EXPECT_EQ(gHDC, dc.get());
  // The context belongs to this test and is destroyed with it, so the global must not go on
  // pointing to it.
  gHDC = nullptr;
}

// A letter page at 100 dots per inch, the screen at 96.
class PageGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    gPrinterHost() = TPrinterHost{};
    page = QImage(850, 1100, QImage::Format_ARGB32);
    page.fill(Qt::white);
    dc = kv::qt::CreateImageDC(page, 100);
    gd = std::make_unique<TDCGD>(dc.get());
    printer = std::make_unique<TMyPrinter>(&settings);
    // The printer borrows this device while the fixture owns it; TearDown takes it away again
    // before anything is destroyed.
    printer->GD = gd.get();
    printer->DetermineCapabilities(*gd);
    // Fixed at 96 and not left to the screen of the machine running the test, because the expected
    // factors are worked out from it.
    printer->ScreenPixelsPerInchX = printer->ScreenPixelsPerInchY = 96;
  }
  void TearDown() override { printer->GD = nullptr; }
  // The logical-to-device factor along x after ScaleDC.
  double XFactor() {
    // Over 1000 units, rounding a point to a whole device unit shifts the factor by about 0.001,
    // well within the tolerance of 0.01 used below.
    TPoint p[2] = {TPoint(0, 0), TPoint(1000, 0)};
    gd->LPtoDP(p, 2);
    return (p[1].x - p[0].x) / 1000.0;
  }
  HostGuard guard;
  TTimingPrintSettings settings;
  // Order matters from here on: members are destroyed from the last to the first, so the printer
  // goes before the device, the device before the context, and the context before the image it
  // paints on.
  QImage page;
  std::unique_ptr<kv::qt::TQtDC> dc;
  std::unique_ptr<TDCGD> gd;
  std::unique_ptr<TMyPrinter> printer;
};

TEST_F(PageGeometry, ScaleFollowsThePercentagesWithATenPercentFloor) {
  // The factor is the page's 100 dots over the screen's 96, times the percentage: 100 gives about
  // 1.04 and 50 about 0.52. A value of 5 is raised to 10 and gives about 0.104; "abc" reads as no
  // number and ends at the same floor.
  struct Case {
    const char* scale;
    double factor;
  } cases[] = {{"100", 100.0 / 96}, {"50", 100.0 / 192}, {"5", 100.0 / 960}, {"abc", 100.0 / 960}};
  ASSERT_EQ(printer->PixelsPerInchX, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    TTimingPrintSettings::SetField(settings.ScaleHorz, c.scale);
    printer->ScaleDC();
    EXPECT_NEAR(XFactor(), c.factor, 0.01);
  }
}

TEST_F(PageGeometry, MarginsLeaveRoomForHeaderAndFooter) {
  TTimingPrintSettings::SetField(settings.ScaleHorz, "100");
  TTimingPrintSettings::SetField(settings.ScaleVert, "100");
  TTimingPrintSettings::SetField(settings.MarginLR, "0");
  TTimingPrintSettings::SetField(settings.MarginTB, "0");
  // Scaling comes first, because the printable rectangle is worked out in the logical units that
  // this scale sets up.
  printer->ScaleDC();
  printer->CalcPrintableRect(true, true);
  // Margins of 0 still keep two tenths of an inch plus a text line.
  EXPECT_EQ(printer->MarginX, 0);
  // Two tenths of an inch at 100 dots per inch are 20; the text line comes on top, hence strictly
  // greater.
  EXPECT_GT(printer->MarginY, 20);
  EXPECT_GT(printer->PrintableRect.top, 0);
  EXPECT_LT(printer->HeaderPoints[0].y, printer->PrintableRect.top);
  EXPECT_GT(printer->FooterPoints[0].y, printer->PrintableRect.bottom - 5);

  // Margins beyond half the page give the full page, two units in.
  TTimingPrintSettings::SetField(settings.MarginLR, "5");
  printer->ScaleDC();
  printer->CalcPrintableRect(true, true);
  // Five inches on either side make 10, more than the 8.5 inch width. The page corner is converted
  // because the rectangle is in logical units: at 100 percent, 850 dots are 816 units, so the
  // right edge should be 814.
  TPoint full[1] = {TPoint(850, 1100)};
  gd->DPtoLP(full, 1);
  EXPECT_EQ(printer->PrintableRect.left, 0);
  EXPECT_EQ(printer->PrintableRect.top, 0);
  EXPECT_EQ(printer->PrintableRect.right, full[0].x - 2);
  EXPECT_EQ(printer->PrintableRect.bottom, full[0].y - 2);
}

TEST(HeaderText, SplitsAndExpandsTheCodes) {
  HostGuard guard;
  TMyString l, c, r;
  TMyPrinter::SplitString("%d %t;%f;%p", l, c, r);
  EXPECT_EQ(S(l), "%d %t");
  EXPECT_EQ(S(c), "%f");
  EXPECT_EQ(S(r), "%p");
  TMyPrinter::SplitString(";;right", l, c, r);
  EXPECT_EQ(S(l), "");
  EXPECT_EQ(S(c), "");
  EXPECT_EQ(S(r), "right");
  TMyPrinter::SplitString("only", l, c, r);
  EXPECT_EQ(S(l), "only");
  // The previous call left "right" in r, so this also shows that fields missing from the text are
  // emptied and not left alone.
  EXPECT_EQ(S(r), "");

  // The file name goes in first, so a %p inside it is expanded too.
  gPrinterHost().DiagramPath = [] { return std::string("/w/%p.tim"); };
  TTimingPrintSettings settings;
  TMyPrinter p(&settings);
  // The page, date and time texts are plain fields that the expansion reads, so fixed values make
  // the result independent of the clock.
  p.PageText = "2.3";
  p.DateText = "12/17/26";
  p.TimeText = "04:30:00";
  TMyString out;
  p.ProcessUserString("%d %t|%f|%p", out);
  EXPECT_EQ(S(out), "12/17/26 04:30:00|/w/2.3.tim|2.3");

  TMyString d, t;
  TMyPrinter::GetDateAndTime(d, t, 0);
  // Time 0 falls on a different local date and hour depending on the time zone, so just the
  // lengths are checked: two digits three times with two separators make 8.
  EXPECT_EQ(S(d).size(), 8u);
  EXPECT_EQ(S(t).size(), 8u);
}

TEST(PrintErrors, OneBoxSaysWhatFailedAndForAFileWhatWasKept) {
  EXPECT_STREQ(GetErrorText(-1), "General Error");
  EXPECT_STREQ(GetErrorText(-4), "Out of disk space");
  EXPECT_STREQ(GetErrorText(-5), "Out of memory space");
  EXPECT_EQ(GetErrorText(0), nullptr);
  EXPECT_EQ(GetErrorText(5), nullptr);
  kv::TScriptedMessageBoxes boxes;
  // Zero and positive codes count as success and show no box; negative ones are failures.
  EXPECT_TRUE(CheckForError(1));
  EXPECT_TRUE(CheckForError(0));
  EXPECT_TRUE(boxes.Shown().empty());
  // To a printer: the device's failure alone.
  errno = 0;
  EXPECT_FALSE(CheckForError(-4));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Out of disk space.");
  EXPECT_EQ(boxes.Shown()[0].caption, "Printing Error");
  // To a file: the file, the cause in words and what is left of it.
  const std::string folder = std::filesystem::temp_directory_path() / "kv_printerror";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the file is complete on disk. Its
  // presence is what separates "kept as it was" from "No file was written" in the two cases.
  std::ofstream(folder + "/old.pdf") << "%PDF-1.4\n";
  TTimingPrintSettings settings;
  TMyPrinter p(&settings);
  TBasePrinter* previous = Printer;
  // CheckForError takes just a code, so it has to find the output file name through the global
  // printer.
  Printer = &p;
  struct Case {
    std::string file;
    int code, error;
    std::string text;
  };
  const Case cases[] = {
      {folder + "/old.pdf", -4, 0,
       "Out of disk space.\nCould not save " + folder + "/old.pdf:\nthe disk is full (" + std::string(std::strerror(ENOSPC)) + ").\n\n"
       "The file on disk is kept as it was; the diagram is unchanged."},
      {folder + "/gone/new.pdf", -1, ENOENT,
       "General Error.\nCould not save " + folder + "/gone/new.pdf:\nthe folder " + folder +
           "/gone does not exist (" + std::strerror(ENOENT) + ").\n\nNo file was written; the diagram is unchanged."},
  };
  for (const Case& c : cases) {
    boxes.Clear();
    p.OutputFileName = c.file.c_str();
    // Set right before the call, since the steps above may change errno. The first case leaves it
    // at 0 and gets its cause from code -4; the second has the general code -1, and its cause
    // comes from ENOENT.
    errno = c.error;
    EXPECT_FALSE(CheckForError(c.code));
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.file;
    EXPECT_EQ(boxes.Shown()[0].text, c.text);
    EXPECT_EQ(boxes.Shown()[0].caption, "Printing Error");
  }
  // The printer is a local of this test, so the global is put back before it goes out of scope.
  Printer = previous;
  std::filesystem::remove_all(folder);
}
