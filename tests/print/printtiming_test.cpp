// The diagram print end to end on the file devices: pages across time and
// bands down, the selected-rows print, and a print that fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../view/viewtest.h"
#include "support/testutil.h"
#include "options/fixtime.h"
#include "options/printsettings.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "print/printer.h"
#include "print/ui/qtprinter.h"
#include <QImage>

namespace {

namespace fs = std::filesystem;

bool HaveTool(const char* name) { return kv::ProgramExists(name); }

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool HaveTool2(const char* name) { return kv::ProgramExists(name); }

// What a tool prints on standard output and error; its exit code in *code.
std::string Capture(const std::vector<std::string>& argv, int* code = nullptr) {
  const fs::path log = fs::path(::testing::TempDir()) / ("kv_print_tool_" + std::to_string(::getpid()) + ".log");
  kv::TProcessResult r = kv::RunProcess(argv, 60000, log.string(), log.string());
  if (code) *code = r.started ? r.exitCode : -1;
  std::string out = Slurp(log);
  fs::remove(log);
  return out;
}

// The test binary runs in several processes at once (shards, the German
// locale run): each writes its files in its own folder and leaves a copy in
// test-output for people to look at.
void KeepCopy(const fs::path& file) {
  const fs::path out = fs::path(kvtest::OutputDir());
  std::error_code ignored;
  fs::create_directories(out, ignored);
  fs::copy_file(file, out / file.filename(), fs::copy_options::overwrite_existing, ignored);
}

class DiagramPrint : public viewtest::TViewFixture {
 protected:
  void SetUp() override {
    saved = gPrinterHost();
    gPrinterHost() = TPrinterHost{};
    dir = fs::path(::testing::TempDir()) / ("kv_print_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (int i = 0; i < 6; ++i) {
      const std::string name = "SIG" + std::to_string(i);
      rows[i] = AddSignal(name.c_str(), {{'0', 0, 0}, {'1', 100.0 + 50 * i, 100.0 + 50 * i}, {'0', 700, 700}});
    }
    TTimingPrintSettings::SetField(settings.FromTime, "0");
    TMyString to;  // 1000 base units, in the display unit
    TFixTime(1000.0).StrValue(to);
    TTimingPrintSettings::SetField(settings.ToTime, to);
    TTimingPrintSettings::SetField(settings.ScaleHPage, "2");
    settings.EntireTime = 0;
    printer = std::make_unique<TMyPrinter>(&settings);
    printer->DrawWnd = &wnd;
  }
  void TearDown() override {
    gPrinterHost() = saved;
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  bool PrintTo(int kind, const fs::path& file) {
    return printer->PrintTiming(nullptr, kind, file.c_str(), 1, nullptr);
  }
  TPrinterHost saved;
  fs::path dir;
  TSignal* rows[6]{};
  TTimingPrintSettings settings;
  std::unique_ptr<TMyPrinter> printer;
};

TEST_F(DiagramPrint, EpsRendersInGhostscriptAndTheWindowComesBack) {
  wnd.Scroller.XPos = 40;
  wnd.SetFirstVisibleTime(40);
  const fs::path eps = dir / "cpu.eps";
  ASSERT_TRUE(PrintTo(kPrintToEps, eps)) << printer->LastError;
  EXPECT_EQ(settings.PrintTo, kPrintToEps);
  EXPECT_STREQ(settings.PrintFileName, eps.c_str());
  EXPECT_FALSE(wnd.IsPrinting());
  EXPECT_EQ(wnd.FirstVisibleTime, 40);
  const std::string text = Slurp(eps);
  EXPECT_NE(text.find("%!PS-Adobe"), std::string::npos);
  EXPECT_NE(text.find("SIG5"), std::string::npos);
  if (!HaveTool("gs")) GTEST_SKIP() << "Ghostscript (gs) is not installed; run make deps";
  const fs::path png = dir / "print_diagram_eps.png";
  int code = -1;
  const std::string log = Capture({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=png16m",
                                   "-r96", "-sOutputFile=" + png.string(), eps.string()},
                                  &code);
  EXPECT_EQ(code, 0) << log;
  EXPECT_TRUE(fs::exists(png));
  KeepCopy(png);
}

TEST_F(DiagramPrint, TheInteractiveEntryPrintsOnlyAfterThePrintDialogsPrint) {
  int shown = 0, answer = 0;
  gPrinterHost().RunPrintDialog = [&] {
    ++shown;
    return answer;
  };
  settings.PrintTo = kPrintToWmf;  // a metafile chosen in the dialog is a file as well
  const fs::path wmf = dir / "asked.wmf";
  TTimingPrintSettings::SetField(settings.PrintFileName, wmf.c_str());
  EXPECT_FALSE(printer->PrintImageFile(nullptr, -1, "", 0, kPrintDiagram, nullptr));
  EXPECT_FALSE(fs::exists(wmf));
  answer = 1;
  EXPECT_TRUE(printer->PrintImageFile(nullptr, -1, "", 0, kPrintDiagram, nullptr)) << printer->LastError;
  EXPECT_TRUE(fs::exists(wmf));
  EXPECT_EQ(shown, 2);
}

TEST_F(DiagramPrint, EpsGetsBothPreviewsInterchangeFirst) {
  if (!HaveTool("gs")) GTEST_SKIP() << "Ghostscript (gs) is not installed; run make deps";
  settings.AddPreviewToEPS = 1;
  settings.PreviewInterchange = 1;
  settings.PreviewTIFF5 = 1;
  TTimingPrintSettings::SetField(settings.PreviewRes, "72");
  const fs::path eps = dir / "preview.eps";
  ASSERT_TRUE(PrintTo(kPrintToEps, eps)) << printer->LastError;
  const std::string bytes = Slurp(eps);
  // The TIFF preview makes a binary DOS EPS around the PostScript, which
  // carries the interchange preview made before it.
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xC5\xD0\xD3\xC6", 4));
  EXPECT_NE(bytes.find("%%BeginPreview"), std::string::npos);
  // A CGM picture takes no preview whatever the settings say.
  const fs::path cgm = dir / "preview.cgm";
  ASSERT_TRUE(PrintTo(kPrintToCgm, cgm)) << printer->LastError;
  EXPECT_EQ(Slurp(cgm).find("%%BeginPreview"), std::string::npos);
}

TEST_F(DiagramPrint, SelectedRowsPrintRestoresTheHiddenRowsAlsoOnFailure) {
  rows[1]->SetHide(true);
  rows[2]->Selected = true;
  rows[3]->Selected = true;
  settings.SignalRange = 1;
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail);
    kv::TScriptedMessageBoxes boxes;
    // A folder that does not exist makes the EPS device fail at its end.
    const fs::path eps = fail ? dir / "missing" / "x.eps" : dir / "sel.eps";
    EXPECT_EQ(PrintTo(kPrintToEps, eps), !fail) << printer->LastError;
    EXPECT_TRUE(rows[1]->IsHidden());
    for (int i : {0, 2, 3, 4, 5}) EXPECT_FALSE(rows[i]->IsHidden()) << i;
    if (fail) {
      EXPECT_FALSE(printer->LastError.empty());
      EXPECT_FALSE(fs::exists(eps));
    } else {
      const std::string text = Slurp(eps);
      EXPECT_NE(text.find("SIG2"), std::string::npos);
      EXPECT_EQ(text.find("SIG4"), std::string::npos);
    }
  }
}

TEST_F(DiagramPrint, PagesAcrossFollowTheScale) {
  // Two pages across with names only on the first: the range fills the
  // first page less the name column and the second page in full.
  settings.PrintSigNames = 1;
  settings.PrintSigNamesOnEachPage = 0;
  const fs::path eps = dir / "two.eps";
  ASSERT_TRUE(PrintTo(kPrintToEps, eps)) << printer->LastError;
  const int full = printer->ComputeDiagramPixelWidth(false);
  const int names = printer->ComputeDiagramPixelWidth(true);
  EXPECT_NEAR(printer->PixelsPerTime, (names + full - 1) / 1001.0, 1e-9);
  wnd.BeginPrinting(printer->PixelsPerTime);
  EXPECT_EQ(printer->GetMaxHorzPages(0, 1001, true, false), 2);
  wnd.EndPrinting();
}

TEST_F(DiagramPrint, EveryFileKindWritesItsFile) {
  for (int kind : {kPrintToCgm, kPrintToMif, kPrintToWmf}) {
    SCOPED_TRACE(kind);
    const fs::path file = dir / ("out" + std::string(PrintToExtension(kind)));
    ASSERT_TRUE(PrintTo(kind, file)) << printer->LastError;
    EXPECT_GT(fs::file_size(file), 100u);
  }
  // Without an image writer a picture kind fails and writes nothing.
  const fs::path png = dir / "out.png";
  EXPECT_FALSE(PrintTo(kPrintToPng, png));
  EXPECT_FALSE(fs::exists(png));
}

TEST_F(DiagramPrint, ACancelledPictureLeavesTheOldFileOrNone) {
  // Pages across give the print several pages to cancel between.
  TTimingPrintSettings::SetField(settings.ScaleHPage, "3");
  int cancelAt = 0;
  gPrinterHost().ProgressNewPage = [&](int page) {
    if (page == cancelAt) TMyPrinter::UserAbort = true;
  };
  for (int kind : {kPrintToEps, kPrintToCgm, kPrintToMif}) {
    SCOPED_TRACE(kind);
    const fs::path fresh = dir / ("fresh" + std::string(PrintToExtension(kind)));
    const fs::path old = dir / ("old" + std::string(PrintToExtension(kind)));
    kvtest::WriteFile(old.string(), "the picture of an earlier print");
    for (const fs::path& file : {fresh, old}) {
      cancelAt = 2;
      settings.PrintTo = kind;
      TTimingPrintSettings::SetField(settings.PrintFileName, file.c_str());
      settings.PrintFileNameBy = TTimingPrintSettings::kNameByUser;  // typed: no question
      EXPECT_FALSE(printer->PrintTiming(nullptr, kind, nullptr, 0, nullptr));
      EXPECT_EQ(printer->LastError, "The print was cancelled.");
    }
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(Slurp(old), "the picture of an earlier print");
    // The cancel belongs to that print only: the next one runs through.
    cancelAt = 0;
    EXPECT_TRUE(PrintTo(kind, fresh)) << printer->LastError;
    EXPECT_TRUE(fs::exists(fresh));
  }
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().rfind("fresh", 0) == 0 || entry.path().filename().string().rfind("old", 0) == 0, true)
        << "a scratch file is left: " << entry.path();
}

// The width of the box an EPS file declares, in points.
int EpsBoxWidth(const std::string& eps) {
  const std::size_t at = eps.find("%%BoundingBox:");
  if (at == std::string::npos) return -1;
  int l = 0, b = 0, r = 0, t = 0;
  if (std::sscanf(eps.c_str() + at, "%%%%BoundingBox: %d %d %d %d", &l, &b, &r, &t) != 4) return -1;
  return r - l;
}

TEST_F(DiagramPrint, PagesOfAPictureLieSideBySide) {
  // A picture has no sheets: the pages across follow one another to the
  // right, each with the name column when names go on every page.
  settings.PrintSigNames = 1;
  settings.PrintSigNamesOnEachPage = 1;
  std::vector<int> widths;
  for (const char* pages : {"1", "3"}) {
    TTimingPrintSettings::SetField(settings.ScaleHPage, pages);
    const fs::path eps = dir / ("across" + std::string(pages) + ".eps");
    ASSERT_TRUE(PrintTo(kPrintToEps, eps)) << printer->LastError;
    const std::string text = Slurp(eps);
    widths.push_back(EpsBoxWidth(text));
    if (std::string(pages) == "3") {
      fs::copy_file(eps, dir / "print_diagram_across.eps", fs::copy_options::overwrite_existing);
      KeepCopy(dir / "print_diagram_across.eps");
    }
    std::size_t names = 0;
    for (std::size_t at = text.find("(SIG0)"); at != std::string::npos; at = text.find("(SIG0)", at + 1)) ++names;
    EXPECT_EQ(names, std::string(pages) == "1" ? 1u : 3u);
  }
  ASSERT_GT(widths[0], 100);
  EXPECT_NEAR(widths[1], 3 * widths[0], widths[0] / 10);
}

}  // namespace

namespace {


class QtPrint : public DiagramPrint {
 protected:
  void SetUp() override {
    DiagramPrint::SetUp();
    kv::print::InstallQtPrinter();
    // Qt's PDF printer on the port "FILE:", whatever the machine has.
    printer->UpdatePrinterInfo("PDF", "qt", "FILE:");
  }
  fs::path Output(const char* name) { return dir / name; }
  void TearDown() override {
    for (const char* name : {"print_diagram.pdf", "print_diagram.png", "print_diagram.jpg", "print_diagram.tif",
                             "print_diagram.wmf", "print_diagram_wmf.svg"})
      if (fs::exists(dir / name)) KeepCopy(dir / name);
    DiagramPrint::TearDown();
  }
};

TEST_F(QtPrint, PrinterWritesAPdfWithHeaderAndFooterOnEveryPage) {
  settings.UseMargins = 1;
  TTimingPrintSettings::SetField(settings.Header, "%d %t;%f;page %p");
  TTimingPrintSettings::SetField(settings.Footer, ";kelvane footer;");
  TTimingPrintSettings::SetField(settings.ScaleHPage, "3");
  gPrinterHost().DiagramPath = [] { return std::string("/w/cpu.tim"); };
  const fs::path pdf = Output("print_diagram.pdf");
  ASSERT_TRUE(PrintTo(kPrintToPrinter, pdf)) << printer->LastError;
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(Slurp(pdf).rfind("%PDF", 0), 0u);
  if (!HaveTool2("pdfinfo") || !HaveTool2("pdftotext"))
    GTEST_SKIP() << "pdfinfo/pdftotext (poppler-utils) are not installed; run make deps";
  EXPECT_NE(Capture({"pdfinfo", pdf.string()}).find("Pages:           3"), std::string::npos);
  const std::string text = Capture({"pdftotext", "-layout", pdf.string(), "-"});
  for (const char* want : {"page 1.1", "page 1.2", "page 1.3", "/w/cpu.tim", "kelvane footer", "SIG0"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
}

TEST_F(QtPrint, ACancelledPrintIntoAFileLeavesTheOldFile) {
  TTimingPrintSettings::SetField(settings.ScaleHPage, "3");
  gPrinterHost().ProgressNewPage = [](int page) {
    if (page == 2) TMyPrinter::UserAbort = true;
  };
  const fs::path pdf = Output("cancelled.pdf");
  kvtest::WriteFile(pdf.string(), "an earlier print");
  settings.PrintTo = kPrintToPrinter;
  TTimingPrintSettings::SetField(settings.PrintFileName, pdf.c_str());
  settings.PrintFileNameBy = TTimingPrintSettings::kNameByUser;  // typed: no question
  EXPECT_FALSE(printer->PrintTiming(nullptr, kPrintToPrinter, nullptr, 0, nullptr));
  EXPECT_EQ(Slurp(pdf), "an earlier print");
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  gPrinterHost().ProgressNewPage = nullptr;
  EXPECT_TRUE(PrintTo(kPrintToPrinter, pdf)) << printer->LastError;
  EXPECT_EQ(Slurp(pdf).rfind("%PDF", 0), 0u);
}

TEST_F(QtPrint, PicturesAreRealImages) {
  struct Case {
    int kind;
    const char* name;
    const char* format;
  } cases[] = {{kPrintToPng, "print_diagram.png", "png"},
               {kPrintToJpeg, "print_diagram.jpg", "jpeg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = Output(c.name);
    ASSERT_TRUE(PrintTo(c.kind, file)) << printer->LastError;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(file.string()), c.format));
    EXPECT_GT(image.width(), 200);
    EXPECT_GT(image.height(), 50);
  }
  const fs::path tif = Output("print_diagram.tif");
  ASSERT_TRUE(PrintTo(kPrintToTiff, tif)) << printer->LastError;
  if (!HaveTool2("tiffinfo") || !HaveTool2("tiff2rgba"))
    GTEST_SKIP() << "tiffinfo/tiff2rgba (libtiff-tools) are not installed; run make deps";
  const std::string info = Capture({"tiffinfo", tif.string()});
  EXPECT_NE(info.find("Image Width: "), std::string::npos) << info;
  EXPECT_EQ(info.find("rror"), std::string::npos) << info;
  const fs::path rgba = Output("print_diagram_tif_rgba.tif");
  int code = -1;
  const std::string log = Capture({"tiff2rgba", tif.string(), rgba.string()}, &code);
  EXPECT_EQ(code, 0) << log;
}

TEST_F(QtPrint, WmfParsesInLibwmf) {
  const fs::path wmf = Output("print_diagram.wmf");
  ASSERT_TRUE(PrintTo(kPrintToWmf, wmf)) << printer->LastError;
  if (!HaveTool2("wmf2svg")) GTEST_SKIP() << "wmf2svg (libwmf) is not installed; run make deps";
  const fs::path svg = Output("print_diagram_wmf.svg");
  int code = -1;
  const std::string log = Capture({"wmf2svg", "-o", svg.string(), wmf.string()}, &code);
  EXPECT_EQ(code, 0) << log;
  EXPECT_NE(Slurp(svg).find("<svg"), std::string::npos);
}

}  // namespace
