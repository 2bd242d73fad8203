// The printer object and the page layout of every print.
#include "print/printer.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "graphics/cgmgd.h"
#include "graphics/dcgd.h"
#include "graphics/emfgd.h"
#include "graphics/epsdevice.h"
#include "graphics/gd.h"
#include "graphics/mifgd.h"
#include "graphics/wmfgd.h"
#include "options/printsettings.h"
#include "options/style.h"
#include "platform/msgbox.h"
#include "platform/ownfiles.h"
#include "platform/savefailure.h"

TBasePrinter* Printer = nullptr;
// Set by MyCreateDC for the printer and file kinds; for the picture kinds it is null afterwards.
HDC gHDC = nullptr;
bool TMyPrinter::UserAbort = false;
void* TMyPrinter::AbortDialog = nullptr;

namespace {

// Pictures without a page of their own are made this wide.
constexpr float kPictureWidthInches = 6.4f;

std::string Str(const TMyString& s) {
  const char* t = s;
  return t ? std::string(t) : std::string();
}
bool Empty(const TMyString& s) { return s.Len() == 0; }

// Splits like the C library's tokeniser: runs of separators count as one, so
// empty fields vanish.
std::vector<std::string> Tokens(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == sep) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Typed numbers of the settings: a leading number, 0 when there is none.
double Number(const char* text) { return text ? std::atof(text) : 0.0; }

std::string ReplaceAll(std::string text, const std::string& code, const std::string& value) {
  // A bounded count keeps a value that contains its own code from growing
  // the text without end.
  std::size_t at = 0;
  for (int n = 0; n < 10000; ++n) {
    at = text.find(code, at);
    if (at == std::string::npos) break;
    text.replace(at, code.size(), value);
    // The search goes on behind the inserted value, so a path that itself contains "%f" is not
    // replaced again.
    at += value.size();
  }
  return text;
}

void ToLogical(TGD& gd, TPoint* p, int n) { gd.DPtoLP(p, n); }

}  // namespace

TPrinterHost& gPrinterHost() {
  static TPrinterHost host;
  return host;
}

// The code is cut to 16 bits, and a negative value needs bit 14 set to reach the table: -5 is
// 0xFFFB and passes. A null answer makes CheckForError show the bare number.
const char* GetErrorText(int code) {
  const auto c = static_cast<std::int16_t>(code);
  if (c >= 0 || !(c & 0x4000)) return nullptr;
  switch (c) {
    case -1: return "General Error";
    case -2: return "Canceled from Program";
    case -3: return "Canceled from Print Manager";
    case -4: return "Out of disk space";
    case -5: return "Out of memory space";
    default: return nullptr;
  }
}

bool CheckForError(int result) {
  if (result >= 0) return true;
  // Copied first, because the string work and the calls below may change errno.
  const int lastError = errno;
  const char* text = GetErrorText(result);
  // Codes without a text of their own still say which call failed and how.
  const std::string shown = text ? text : "Error " + std::to_string(result);
  // One box: a print to a file names the file, the cause and what was kept.
  const auto* printer = dynamic_cast<const TMyPrinter*>(Printer);
  const std::string file = printer ? static_cast<const char*>(printer->OutputFileName) : "";
  int cause = lastError;
  // Without a system error the print code chooses one: -4 reads as a full disk, -5 as no memory,
  // the rest as an I/O error.
  if (!cause) cause = result == -4 ? ENOSPC : result == -5 ? ENOMEM : EIO;
  kv::MessageBox(file.empty() ? shown + (lastError ? std::string(":\n") + std::strerror(lastError) + "." : std::string("."))
                              : shown + ".\n" + kv::SaveFailureText(file, cause, "the diagram is unchanged."),
                 "Printing Error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  return false;
}

// Building the object already writes PrinterDescription into the settings, so a caller whose
// settings must not change passes a copy, as RenderClipboardPicture does.
TMyPrinter::TMyPrinter(TTimingPrintSettings* settings) : Settings(settings) { ReadPrnFromINI(); }

TMyPrinter::~TMyPrinter() = default;

void TMyPrinter::ReadPrnFromINI() {
  // Without a host hook the entry is three separators, which Tokens turns into no parts at all;
  // the three names are then empty and the description says that no printer is selected.
  std::string entry = gPrinterHost().ProfileDevice ? gPrinterHost().ProfileDevice() : ",,,";
  if (entry.size() > 255) entry.resize(255);
  const auto parts = Tokens(entry, ',');
  Device = parts.size() > 0 ? parts[0].c_str() : "";
  Driver = parts.size() > 1 ? parts[1].c_str() : "";
  Port = parts.size() > 2 ? parts[2].c_str() : "";
  if (!Settings) return;
  const std::string description = !Empty(Device) && !Empty(Driver) && !Empty(Port)
                                      ? Str(Device) + " on " + Str(Port)
                                      : std::string("No Printer Selected");
  TTimingPrintSettings::SetField(Settings->PrinterDescription, description.c_str());
}

// Unlike ReadPrnFromINI, this leaves the old description standing when the new choice is
// incomplete.
void TMyPrinter::UpdatePrinterInfo(TMyString device, TMyString driver, TMyString port) {
  Device = device;
  Driver = driver;
  Port = port;
  if (Settings && HasDefaultPrinter() && !Empty(Driver) && !Empty(Port)) {
    const std::string description = Str(Device) + " on " + Str(Port);
    TTimingPrintSettings::SetField(Settings->PrinterDescription, description.c_str());
  }
}

void TMyPrinter::SetPrintWindow(void* window) {
  PrintWindow = window;
  if (gPrinterHost().ScreenPixelsPerInch) {
    const TSize s = gPrinterHost().ScreenPixelsPerInch();
    // Zero or less is refused and the earlier value kept, since PicturePrintableWidth divides by
    // the horizontal resolution.
    if (s.cx > 0) ScreenPixelsPerInchX = s.cx;
    if (s.cy > 0) ScreenPixelsPerInchY = s.cy;
  }
}

bool TMyPrinter::CreateSetupDlg(void*) {
  if (!gPrinterHost().SetupDialog) return false;
  std::string device, driver, port;
  if (!gPrinterHost().SetupDialog(device, driver, port)) return false;
  UpdatePrinterInfo(device.c_str(), driver.c_str(), port.c_str());
  // The stored page sizes belong to the printer before; clearing the flag makes MyCreateDC measure
  // the new one.
  fHaveCaps = false;
  return true;
}

void TMyPrinter::GetPrinterInfo() {
  auto& host = gPrinterHost();
  if (!HasDefaultPrinter() || !host.CreatePrinterDC) return;
  HDC dc = host.CreatePrinterDC(Str(Device), std::string());
  if (!dc) return;  // capabilities stay as they were
  {
    // The wrapper has its own block so that it is gone before the context it uses is deleted.
    TDCGD gd(dc);
    DetermineCapabilities(gd);
  }
  if (host.DeleteDC) host.DeleteDC(dc);
  fHaveCaps = true;
}

void TMyPrinter::DetermineCapabilities(TGD& gd) {
  PageWidth = gd.GetDeviceCaps(HORZRES);
  PageHeight = gd.GetDeviceCaps(VERTRES);
  PageWidthMM = gd.GetDeviceCaps(HORZSIZE);
  PageHeightMM = gd.GetDeviceCaps(VERTSIZE);
  PixelsPerInchX = gd.GetDeviceCaps(LOGPIXELSX);
  PixelsPerInchY = gd.GetDeviceCaps(LOGPIXELSY);
}

bool TMyPrinter::CheckIsPostscript() {
  // Every printer of the platform takes PostScript through its driver.
  IsPostscript = true;
  return IsPostscript;
}

void TMyPrinter::SetFileName(const char*) {
  if (!Settings) return;
  const int kind = Settings->PrintTo;
  // Marking the name as the program's makes MayWriteOutput put it to kv::MayWriteChosenName
  // instead of accepting it as typed.
  Settings->PrintFileNameBy = TTimingPrintSettings::kNameByProgram;
  if (kind == kPrintToPrinter) {
    Settings->PrintFileName[0] = '\0';
    return;
  }
  std::string path = gPrinterHost().DiagramPath ? gPrinterHost().DiagramPath() : std::string();
  // Only a dot in the last path element starts an extension.
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // "/my.dir/clock" stays whole because its dot stands before the last slash, while
  // "/my.dir/clock.v1" loses ".v1".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  if (Settings->PrintImage == kPrintParameters) path += "p";
  path += PrintToExtension(kind);
  TTimingPrintSettings::SetField(Settings->PrintFileName, path.c_str());
}

// These are the kinds for which MyCreateDC opens a TWMFGD: the three image formats are drawn as a
// metafile too.
bool TMyPrinter::IsWmfBasedFormat(int) const {
  const int k = Settings ? Settings->PrintTo : -1;
  return k == kPrintToWmf || k == kPrintToTiff || k == kPrintToPng || k == kPrintToJpeg;
}

// Answers null for an unknown kind or when no printer context can be had, so the caller must test
// the result before drawing.
std::unique_ptr<TGD> TMyPrinter::MyCreateDC(int kind) {
  auto& host = gPrinterHost();
  gHDC = nullptr;
  const std::string out = Str(OutputFileName);
  switch (kind) {
    case kPrintToPrinter:
    case kPrintToFile: {
      if (!fHaveCaps) GetPrinterInfo();
      if (!host.CreatePrinterDC) return nullptr;
      // A printer on the port "FILE:" writes to a file as well, so it gets the output name; any
      // other printer gets an empty one.
      const bool toFile = kind == kPrintToFile || Str(Port) == "FILE:";
      gHDC = host.CreatePrinterDC(Str(Device), toFile ? out : std::string());
      if (!gHDC) return nullptr;
      return std::make_unique<TDCGD>(gHDC);
    }
    case kPrintToWmf:
    case kPrintToTiff:
    case kPrintToPng:
    case kPrintToJpeg:
      return std::make_unique<TWMFGD>(out.c_str(), kPictureWidthInches);
    case kPrintToMif: {
      const float width = Settings && Settings->UseMargins
                              ? static_cast<float>(Number(Settings->MifImageWidth))
                              : kPictureWidthInches;
      return std::make_unique<TMifGD>(out.c_str(), width);
    }
    case kPrintToCgm:
      return std::make_unique<TCGMGD>(out.c_str());
    case kPrintToEps:
      return std::make_unique<TEPSGD>(out.c_str());
    case kPrintToEmf:
      return std::make_unique<TEMFGD>(nullptr, out.c_str());
    default:
      return nullptr;
  }
}

// ---- page geometry ---------------------------------------------------------

void TMyPrinter::ScaleDC() {
  if (!GD || !Settings) return;
  ScaleDevice(*GD, PixelsPerInchX, PixelsPerInchY);
}

namespace {
// The logical units of a print in one inch of its device: the screen's
// pixels per inch over the scale in percent (at least 10), as ScaleDC sets.
double UnitsPerInch(int screenDpi, const char* scale) {
  // The percentage is at least 10, which also covers an empty text. At 96 pixels per inch, 200
  // percent gives 48 units to the inch, so everything comes out twice as large; 50 percent gives
  // 192. The result never falls below 1, because the conversions divide by it.
  const int percent = std::max(10, static_cast<int>(Number(scale)));
  return std::max(1.0, std::floor(screenDpi / (percent / 100.0)));
}
// The extents carry the paper's zoom in thousandths.
constexpr int kExtentUnits = 1000;
}  // namespace

// A PaperZoom above 1 puts more units into an inch and so shrinks the drawing: 96 units at zoom
// 1.25 become 120. ScaleDevice and the conversions to and from device pixels share this value,
// which keeps them in step.
double TMyPrinter::LogicalPerInch(bool x) const {
  const double units = x ? UnitsPerInch(ScreenPixelsPerInchX, Settings ? Settings->ScaleHorz : "100")
                         : UnitsPerInch(ScreenPixelsPerInchY, Settings ? Settings->ScaleVert : "100");
  return units * PaperZoom;
}

void TMyPrinter::ScaleDevice(TGD& gd, int dpiX, int dpiY) const {
  if (!Settings) return;
  gd.SetMapMode(MM_ANISOTROPIC);
  // Extents are whole numbers, so both are multiplied by 1000 to keep the zoom's fraction: 96
  // units at zoom 1.2345 are 118.512, stored as 118512 instead of 119. The ratio of window to
  // viewport is what counts, and it stays the same.
  gd.SetWindowExt(TSize(static_cast<int>(std::lround(LogicalPerInch(true) * kExtentUnits)),
                        static_cast<int>(std::lround(LogicalPerInch(false) * kExtentUnits))));
  gd.SetViewportExt(TSize(dpiX * kExtentUnits, dpiY * kExtentUnits));
}

int TMyPrinter::ToDeviceX(int x, int dpi) const {
  return static_cast<int>(std::lround(x * double(dpi) / LogicalPerInch(true)));
}
int TMyPrinter::ToDeviceY(int y, int dpi) const {
  return static_cast<int>(std::lround(y * double(dpi) / LogicalPerInch(false)));
}
int TMyPrinter::ToLogicalX(int x, int dpi) const {
  return static_cast<int>(std::lround(x * LogicalPerInch(true) / std::max(1, dpi)));
}
int TMyPrinter::ToLogicalY(int y, int dpi) const {
  return static_cast<int>(std::lround(y * LogicalPerInch(false) / std::max(1, dpi)));
}

int TMyPrinter::PicturePrintableWidth() const {
  // As CalcPrintableRect lays out a picture device: kPictureLayoutWidth
  // pixels at the screen's resolution, less the margins.
  const bool margins = Settings && Settings->UseMargins;
  const int marginX = margins ? std::max(0, static_cast<int>(Number(Settings->MarginLR) * ScreenPixelsPerInchX)) : 0;
  int device = kPictureLayoutWidth - 2 * marginX;
  // Margins that leave no width are ignored altogether, as CalcPrintableRect does with a page they
  // would use up.
  if (device <= 0) device = kPictureLayoutWidth;
  const double logical = device * UnitsPerInch(ScreenPixelsPerInchX, Settings ? Settings->ScaleHorz : "100") /
                         ScreenPixelsPerInchX;
  return static_cast<int>(logical) - (margins && device < kPictureLayoutWidth ? 0 : 2);
}

// Makes the paper hold as many logical units across as a picture file does. The page is first
// measured at zoom 1, since an earlier zoom would distort the result, and then laid out again with
// the new one: a paper 720 units wide and a target of 900 give 1.25. Extra width is shared evenly
// among the pages, and a paper or target without width leaves the zoom at 1.
void TMyPrinter::FitPaperToPicture(bool headerAndFooter, int extra, int pages) {
  if (!GD || !Settings) return;
  const bool useMargins = Settings->UseMargins != 0;
  PaperZoom = 1.0;
  ScaleDC();
  CalcPrintableRect(useMargins, headerAndFooter);
  const int paper = PrintableRect.Width();
  const double target = PicturePrintableWidth() + double(std::max(0, extra)) / std::max(1, pages);
  if (paper > 0 && target > 0) PaperZoom = target / paper;
  ScaleDC();
  CalcPrintableRect(useMargins, headerAndFooter);
}

// Works in device pixels and turns the results into logical units at the end. The device must
// therefore already carry its final mapping, and a later change of PaperZoom calls for a new
// layout, as FitPaperToPicture makes.
void TMyPrinter::CalcPrintableRect(bool useMargins, bool headerAndFooter) {
  PrintableRect = TRect(0, 0, PageWidth, PageHeight);
  bool margins = useMargins && GD && Settings;
  if (margins) {
    const int tenth = PixelsPerInchY / 10;
    TEXTMETRIC tm{};
    GD->GetTextMetricsA(tm);
    TPoint lineP[2] = {TPoint(0, 0), TPoint(0, tm.tmHeight + tm.tmExternalLeading)};
    GD->LPtoDP(lineP, 2);
    // The difference of two converted points is the line's height whatever the origin is, and the
    // absolute value holds for either direction of the y axis.
    const int line = std::abs(lineP[1].y - lineP[0].y);
    // Room for one line of text with a tenth of an inch above and below: at 600 pixels per inch a
    // line of 100 needs 220. The top and bottom margins are never smaller, however little the user
    // typed.
    const int band = 2 * tenth + line;
    MarginX = std::max(0, static_cast<int>(Number(Settings->MarginLR) * PixelsPerInchX));
    MarginY = std::max(band, static_cast<int>(Number(Settings->MarginTB) * PixelsPerInchY));
    const TRect& r = PrintableRect;
    const int xl = r.left + MarginX;
    const int xr = r.right - MarginX - 3;
    const int xc = (xl + xr) / 2;
    const int xs[3] = {xl, xc, xr};
    for (int i = 0; i < 3; ++i) {
      HeaderPoints[i] = TPoint(xs[i], r.top + tenth);
      FooterPoints[i] = TPoint(xs[i], r.bottom - tenth - line);
    }
    if (headerAndFooter) {
      PrintableRect = TRect(r.left + MarginX, r.top + MarginY, r.right - MarginX, r.bottom - MarginY);
    } else {
      // The size is the same as with header and footer, but the rectangle starts at the page's
      // corner instead of inside the margins.
      PrintableRect = TRect(r.left, r.top, r.right - 2 * MarginX, r.bottom - 2 * MarginY);
    }
    ToLogical(*GD, HeaderPoints, 3);
    ToLogical(*GD, FooterPoints, 3);
    // Margins that leave nothing to print on are dropped for the whole page, which then also gets
    // the trim of a page without margins below.
    if (PrintableRect.top >= PrintableRect.bottom || PrintableRect.left >= PrintableRect.right) {
      PrintableRect = TRect(0, 0, PageWidth, PageHeight);
      margins = false;
    }
  }
  if (GD) {
    TPoint c[2] = {TPoint(PrintableRect.left, PrintableRect.top),
                   TPoint(PrintableRect.right, PrintableRect.bottom)};
    GD->DPtoLP(c, 2);
    PrintableRect = TRect(c[0].x, c[0].y, c[1].x, c[1].y);
  }
  if (!margins) {
    // PicturePrintableWidth takes the same two units off a picture without margins; change both
    // together, or the fitted zoom no longer matches.
    PrintableRect.right -= 2;
    PrintableRect.bottom -= 2;
  }
}

void TMyPrinter::GetDateAndTime(TMyString& date, TMyString& time, std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char d[16], t[16];
  std::strftime(d, sizeof d, "%m/%d/%y", &local);
  std::strftime(t, sizeof t, "%H:%M:%S", &local);
  date = d;
  time = t;
}

// Unlike Tokens, this keeps empty fields, because the position decides the place: ";;Page %p" goes
// to the right alone, and a text without semicolons to the left. Fields after the third are
// dropped, and null gives three empty parts.
void TMyPrinter::SplitString(const char* text, TMyString& left, TMyString& centre, TMyString& right) {
  std::vector<std::string> parts;
  std::string cur;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == ';') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  parts.push_back(cur);
  left = parts.size() > 0 ? parts[0].c_str() : "";
  centre = parts.size() > 1 ? parts[1].c_str() : "";
  right = parts.size() > 2 ? parts[2].c_str() : "";
}

void TMyPrinter::ProcessUserString(const char* in, TMyString& out) const {
  std::string s = in ? in : "";
  const std::string path = gPrinterHost().DiagramPath ? gPrinterHost().DiagramPath() : std::string();
  s = ReplaceAll(s, "%f", path);
  s = ReplaceAll(s, "%p", Str(PageText));
  s = ReplaceAll(s, "%d", Str(DateText));
  s = ReplaceAll(s, "%t", Str(TimeText));
  out = s.c_str();
}

void TMyPrinter::PrintHeader(TGD& gd, int page, int subPage) {
  std::string pageText = std::to_string(page);
  // A subPage of -1 means none; page 3 with subPage 2 reads "3.2".
  if (subPage != -1) pageText += "." + std::to_string(subPage);
  PageText = pageText.c_str();
  TBrush previousBrush(static_cast<HBRUSH>(gd.GetCurrentObject(OBJ_BRUSH)));
  TFont previousFont(static_cast<HFONT>(gd.GetCurrentObject(OBJ_FONT)));
  TDiagramStyle* style = GetDiagramStyle();
  gd.SelectObject(TBrush(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
  if (style) style->SetFontObject(gd);
  gd.SetWindowOrg(TPoint(0, 0));
  // The header and footer keep the size of the paper's own print, however
  // far the diagram under them is zoomed.
  TPoint headerAt[3], footerAt[3];
  std::copy(HeaderPoints, HeaderPoints + 3, headerAt);
  std::copy(FooterPoints, FooterPoints + 3, footerAt);
  const double zoom = PaperZoom;
  if (zoom != 1.0) {
    // The points become device pixels under the zoomed mapping and logical units again under the
    // plain one, so the text stays at its place on the paper but gets its unzoomed size. With 96
    // units to the inch, 600 pixels to the inch and zoom 1.25, a point at 120 is pixel 600 and
    // then 96. The change of scale must stay between the two conversions.
    gd.LPtoDP(headerAt, 3);
    gd.LPtoDP(footerAt, 3);
    PaperZoom = 1.0;
    ScaleDevice(gd, PixelsPerInchX, PixelsPerInchY);
    gd.DPtoLP(headerAt, 3);
    gd.DPtoLP(footerAt, 3);
  }
  const unsigned aligns[3] = {TA_LEFT | TA_TOP, TA_CENTER | TA_TOP, TA_RIGHT | TA_TOP};
  const unsigned previousAlign = gd.SetTextAlign(aligns[0]);
  auto line = [&](const TPoint* at, const TMyString* texts) {
    for (int i = 0; i < 3; ++i) {
      TMyString text;
      ProcessUserString(texts[i], text);
      gd.SetTextAlign(aligns[i]);
      gd.TextOutA(at[i].x, at[i].y, text, static_cast<int>(text.Len()));
    }
  };
  line(headerAt, HeaderTexts);
  const int kind = Settings ? Settings->PrintTo : kPrintToPrinter;
  // Picture files get the header line only.
  if (kind == kPrintToPrinter || kind == kPrintToFile) line(footerAt, FooterTexts);
  gd.SetTextAlign(previousAlign);
  // The earlier font goes back into the device before the style releases its own, which must not
  // be in use then.
  gd.SelectObject(previousFont);
  gd.SelectObject(previousBrush);
  if (style) style->ReleaseFontObject(gd);
  if (zoom != 1.0) {
    // The diagram's mapping comes back together with PaperZoom, as LogicalPerInch reads that field
    // for later conversions.
    PaperZoom = zoom;
    ScaleDevice(gd, PixelsPerInchX, PixelsPerInchY);
  }
}

// Without a chosen name or without settings there is nothing to ask. A name made during this print
// counts as the program's even if the settings say that the user typed it.
bool TMyPrinter::MayWriteOutput(bool namedHere) const {
  const std::string target = Str(ChosenFileName);
  if (target.empty() || !Settings) return true;
  const auto by = namedHere ? TTimingPrintSettings::kNameByProgram : Settings->PrintFileNameBy;
  // The user who typed the name chose to write there.
  if (by == TTimingPrintSettings::kNameByUser) return true;
  return kv::MayWriteChosenName(target, "the print",
                                by == TTimingPrintSettings::kNameByFile ? kv::TNameOrigin::kReceived
                                                                        : kv::TNameOrigin::kProgram);
}

void TMyPrinter::OutputWritten(bool namedHere, bool interactive) {
  const std::string target = Str(ChosenFileName);
  if (target.empty()) return;
  // Recorded for each named output, whether or not a box follows.
  kv::RecordWrittenFile(target);
  // Nobody typed that name: the user is told where the print went.
  if (interactive && Settings && (namedHere || Settings->PrintFileNameBy != TTimingPrintSettings::kNameByUser))
    kv::MessageBox("The print was written to " + target + ".", "Print", kv::MB_OK | kv::MB_ICONINFORMATION);
}

// Sends a print to a temporary file beside its target, so that an existing file keeps its contents
// until FinishScratch renames the new one over it: "/a/out.ps" in process 4711 becomes
// "/a/out.ps.print-4711.tmp". The same folder means the same file system, which rename needs.
// ChosenFileName must already hold the target, since FinishScratch takes the final name from
// there.
void TMyPrinter::PrintToScratch(int printTo) {
  fScratch.clear();
  if (printTo != kPrintToPrinter && printTo != kPrintToFile) return;
  const std::string target = Str(OutputFileName);
  if (target.empty()) return;
  fScratch = target + ".print-" + std::to_string(::getpid()) + ".tmp";
  OutputFileName = fScratch.c_str();
}

bool TMyPrinter::FinishScratch(bool keep) {
  if (fScratch.empty()) return true;
  const std::string scratch = fScratch;
  // Cleared at once, so a second call finds nothing to do and answers true.
  fScratch.clear();
  OutputFileName = ChosenFileName;
  if (!keep) {
    std::remove(scratch.c_str());
    return true;
  }
  // The rename replaces an existing target in one step; if it fails, that file is still the old
  // one and only the scratch file is removed.
  if (std::rename(scratch.c_str(), Str(ChosenFileName).c_str()) != 0) {
    // The message is made before the removal, which could change errno.
    LastError = "Cannot write \"" + Str(ChosenFileName) + "\": " + std::strerror(errno);
    std::remove(scratch.c_str());
    return false;
  }
  return true;
}

// The caller owns the new object. Without a default printer the page sizes are not read here, and
// MyCreateDC tries again when a print needs them.
TBasePrinter* NewPrinter(TTimingPrintSettings* settings) {
  auto* p = new TMyPrinter(settings);
  if (p->HasDefaultPrinter()) p->GetPrinterInfo();
  return p;
}

