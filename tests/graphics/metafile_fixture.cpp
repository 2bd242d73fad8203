/*
 * Draws one fixed timing diagram on a given TGD, states what it contains, and inspects rendered
 * images of it. DrawDiagram takes its clock from ClockLines, while Texts repeats the drawn strings
 * by hand, so a changed label has to be changed in both. ConvertWithLibreOffice turns files into
 * PNGs, and DarkPixels counts and bounds the ink in one.
 */
#include "metafile_fixture.h"

#include <QImage>
#include <algorithm>
#include <filesystem>

#include "platform/dirs.h"
#include "platform/process.h"
#include "support/testutil.h"

namespace fixture {

namespace {

const int kRowY[3] = {30, 90, 150};  // top of each row's waveform
const int kRowH = 30;

}  // namespace

// Twelve half periods of 40 units from 100 to 580, starting low. The edge after the last one is
// left out, which gives 12 level lines and 11 vertical ones.
std::vector<TRect> ClockLines() {
  std::vector<TRect> lines;
  int y0 = kRowY[0], y1 = kRowY[0] + kRowH;
  int x = 100;
  bool high = false;
  while (x < 580) {
    int y = high ? y0 : y1;
    lines.emplace_back(x, y, x + 40, y);
    int ny = high ? y1 : y0;
    if (x + 40 < 580) lines.emplace_back(x + 40, y, x + 40, ny);
    high = !high;
    x += 40;
  }
  return lines;
}

std::vector<std::string> Texts() { return {"CLK", "DATA", "RESET", "A5", "3C", "t1 = 10 ns"}; }

void DrawDiagram(TGD& gd) {
  TFont font("Arial", -13);
  gd.SelectObject(font);
  TPen black(TColor::Black, 1, PS_SOLID);
  gd.SelectObject(black);

  // Row names, right-aligned against the names column.
  unsigned old = gd.SetTextAlign(TA_RIGHT | TA_TOP);
  gd.TextOutA(90, kRowY[0] + 8, "CLK", -1);
  gd.TextOutA(90, kRowY[1] + 8, "DATA", -1);
  gd.TextOutWithOverbar(90, kRowY[2] + 8, "RESET", -1);
  gd.SetTextAlign(old);

  // The clock.
  for (const TRect& l : ClockLines()) {
    gd.MoveTo(l.left, l.top);
    gd.LineTo(l.right, l.bottom);
  }

  // The bus: two hexagon values between 100 and 580.
  const int top = kRowY[1], bot = kRowY[1] + kRowH, mid = (top + bot) / 2;
  const int edges[3] = {100, 340, 580};
  TBrush white(TColor::White);
  gd.SelectObject(white);
  for (int i = 0; i < 2; ++i) {
    int a = edges[i], b = edges[i + 1];
    // Goes round from the left tip: for 100 to 340 the points are (100,105), (106,90), (334,90),
    // (340,105), (334,120), (106,120). The second value starts at the tip where the first ends.
    TPoint hex[6] = {{a, mid}, {a + 6, top}, {b - 6, top}, {b, mid}, {b - 6, bot}, {a + 6, bot}};
    gd.Polygon(hex, 6);
  }
  gd.SetTextAlign(TA_CENTER | TA_TOP);
  gd.TextOutA(220, top + 8, "A5", -1);
  gd.TextOutA(460, top + 8, "3C", -1);
  gd.SetTextAlign(TA_LEFT | TA_TOP);

  // RESET: low, then high from 300.
  gd.MoveTo(100, kRowY[2] + kRowH);
  gd.LineTo(300, kRowY[2] + kRowH);
  gd.LineTo(300, kRowY[2]);
  gd.LineTo(580, kRowY[2]);

  // A grey marker and a circle on the clock edge at 300.
  TBrush grey(TColor::Gray);
  gd.SelectObject(grey);
  TPoint marker[3] = {{295, 8}, {305, 8}, {300, 18}};
  gd.Polygon(marker, 3);
  // With no fill the circle leaves the clock edge under it visible. The brush stays selected to
  // the end, so the frame drawn last is an outline too and does not cover the diagram.
  gd.SelectStockObject(NULL_BRUSH);
  gd.Ellipse(294, 54, 306, 66);

  // A dotted cursor and the annotation.
  TPen dotted(TColor::Black, 1, PS_DOT);
  gd.SelectObject(dotted);
  gd.MoveTo(300, 20);
  gd.LineTo(300, 190);
  // Back to the solid pen, or the frame would be dotted like the cursor.
  gd.SelectObject(black);
  gd.TextOutA(310, 182, "t1 = 10 ns", -1);
  gd.Rectangle(0, 0, kWidth, kHeight);
}

std::string Soffice() {
  for (const char* name : {"soffice", "libreoffice"})
    if (kv::ProgramExists(name)) return name;
  return "";
}

// True means only that the program was started. A failed conversion still returns true, so callers
// have to look for the PNGs or read the exit code in log.
bool ConvertWithLibreOffice(const std::vector<std::string>& files, const std::string& outDir,
                            std::string* log) {
  std::string office = Soffice();
  if (office.empty()) return false;
  std::vector<std::string> argv = {office,
                                   "-env:UserInstallation=file://" + outDir + "/lo-profile",
                                   "--headless", "--norestore", "--convert-to", "png", "--outdir",
                                   outDir};
  argv.insert(argv.end(), files.begin(), files.end());
  std::string logFile = outDir + "/soffice.log";
  kv::TProcessResult r = kv::RunProcess(argv, 120000, logFile, logFile);
  if (log) *log = "soffice exit " + std::to_string(r.exitCode) + ", log in " + logFile;
  return r.started;
}

int DarkPixels(const std::string& png, TRect* ink, int threshold) {
  QImage image(QString::fromStdString(png));
  // Cleared first, so an unreadable or blank image leaves an empty rectangle along with the count
  // of 0.
  if (ink) *ink = TRect();
  if (image.isNull()) return 0;
  int dark = 0;
  // Starts inside out, so the first dark pixel sets all four sides. Right and bottom are
  // exclusive: a single pixel at (3, 4) gives (3, 4, 4, 5).
  TRect box(image.width(), image.height(), -1, -1);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < threshold) {
        ++dark;
        box.left = std::min<int>(box.left, x);
        box.top = std::min<int>(box.top, y);
        box.right = std::max<int>(box.right, x + 1);
        box.bottom = std::max<int>(box.bottom, y + 1);
      }
  // Without a dark pixel the box is still inside out and must not reach the caller.
  if (ink && dark) *ink = box;
  return dark;
}

std::string OutputDir() { return kvtest::OutputDir(); }

}  // namespace fixture
