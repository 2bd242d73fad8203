// The diagram print: bands of whole rows down, pages of time across, each
// page drawn by the drawing window itself at the print scale.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "graphics/epsdevice.h"
#include "graphics/epspreview.h"
#include "graphics/gd.h"
#include "graphics/wmfgd.h"
#include "core/active.h"
#include "model/signals/attachable.h"
#include "model/signals/rowshost.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "options/printsettings.h"
#include "platform/msgbox.h"
#include "print/printer.h"
#include "view/drawwnd.h"

namespace {

constexpr double kMaxPrintTime = 281474976710656.0;  // 2^48 base units
constexpr double kTimeTolerance = 0.0009765625;
// The raster kinds draw at twice the screen's resolution up to this many
// pixels.
constexpr double kMaxRasterPixels = 16.0 * 1024 * 1024;

int TimeLineHeight() {
  const TOptions* o = GetOptions();
  return o && o->TimeMeasHeight > 0 ? o->TimeMeasHeight : 30;
}
int LabelPaneWidth() {
  const TOptions* o = GetOptions();
  return o && o->PaneSplitterPos > 50 ? o->PaneSplitterPos : 128;
}
int RowUnits(TSignalObj* row) { return std::max(1, row->GetSizeRatio()); }

// The interval texts are in the display unit, as the user typed them.
double TimeOf(const char* text) {
  TFixTime t(text ? text : "");
  return t.GetErrorCode() == TFixTime::OK ? t.GetValue() : 0.0;
}

// Rows hidden for a print of the selected rows come back however the print
// ends.
class THiddenRowsGuard {
 public:
  THiddenRowsGuard(TSigObjList* rows, bool active) : fRows(active ? rows : nullptr), fSaved(false) {
    if (!fRows) return;
    fRows->GetHiddenSignals(fSaved);
    for (TSigObjIterator it(fRows); it.NotAtTail(); it.PreInc())
      if (TSignalObj* r = it.Current(); r && !r->IsSelected()) r->SetHide(true);
  }
  ~THiddenRowsGuard() {
    if (!fRows) return;
    fRows->UnhideAllSignals();
    fRows->SetHiddenSignals(fSaved);
  }
  THiddenRowsGuard(const THiddenRowsGuard&) = delete;
  THiddenRowsGuard& operator=(const THiddenRowsGuard&) = delete;

 private:
  TSigObjList* fRows;
  TSigObjList fSaved;
};

// The diagram's path with ".pdf" for its extension; empty without a path.
std::string PdfNameOf(std::string path) {
  if (path.empty()) return path;
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + ".pdf";
}

}  // namespace

double TMyPrinter::GetLastPrintTime() {
  if (!DrawWnd || !DrawWnd->Rows() || !Settings) return 0.0;
  if (Settings->SignalRange != 0 && Settings->SignalRange != 1) return 0.0;
  const bool saved = DrawWnd->OnlySelected;
  DrawWnd->OnlySelected = Settings->SignalRange == 1;
  // Every row that prints counts, not only those the window shows now, and
  // so do the parameters and the markers and texts fixed to a time: the
  // picture of the entire time ends with the last thing drawn in it (an
  // End Diagram marker after the last edge included).
  double t = 0.0;
  TSigObjIterator it(DrawWnd->Rows());
  for (it.GoNextValidSkipHid(); it.NotAtTail(); it.PreIncSkipHid()) {
    TSignalObj* row = it.Current();
    if (!row || row->IsClock()) continue;
    TEventIterator last = row->GetLastEvent();
    if (last.Valid()) t = std::max(t, last.GetMaxTime());
  }
  t = std::max(t, GetRowsHost().LastParmTime());
  if (TAttachableList* a = gActiveDiagram().attachables)
    for (TAttachableIterator at(*a); at.NotAtTail(); at.PostInc())
      if (TAttachable* obj = at.Current(); obj && !obj->Hidden) t = std::max(t, obj->GetTime());
  DrawWnd->OnlySelected = saved;
  if (t <= 0) t = DrawWnd->LastVisibleTime;
  return t;
}

void TMyPrinter::ApplyEntireTime() {
  if (!Settings || !Settings->EntireTime || !DrawWnd) return;
  TMyString t;
  TFixTime(GetLastPrintTime()).StrValue(t);
  TTimingPrintSettings::SetField(Settings->FromTime, "0");
  TTimingPrintSettings::SetField(Settings->ToTime, t);
}

int TMyPrinter::HeaderBand() const {
  const int timeLine = Settings && Settings->PrintTimeLine ? TimeLineHeight() : 0;
  const int markers = DrawWnd && DrawWnd->PrintMarkerBand ? DrawWnd->PrintMarkerBand->Height() : 0;
  return timeLine + markers;
}

int TMyPrinter::ComputeDiagramPixelWidth(bool names) const {
  int w = PrintableRect.right - PrintableRect.left - 1;
  if (names) w -= LabelPaneWidth() + 2;
  return w;
}

double TMyPrinter::ScrollToTime(double t, bool names) {
  DrawWnd->Scroller.XPos = t;
  DrawWnd->SetFirstVisibleTime(t);
  return DrawWnd->PixelsToTime(ComputeDiagramPixelWidth(names));
}

// Both the band count and the band advance take whole rows: a row that does
// not fit below the rows already on a page starts the next band, and a row
// taller than a page gets a band of its own.
int TMyPrinter::GetMaxVertPages(TSigObjIterator first) {
  int available = PrintableRect.bottom - PrintableRect.top;
  available -= HeaderBand();
  const int units = std::max(1, available / std::max(1, DrawWnd->RowUnit()));
  int bands = 1, used = 0;
  for (TSigObjIterator it = first; it.NotAtTail(); it.PreIncSkipHid()) {
    const int h = RowUnits(it.Current());
    if (used > 0 && used + h > units) {
      ++bands;
      used = 0;
    }
    used += h;
  }
  return bands;
}

TSigObjIterator TMyPrinter::ScrollToSignalI(TSigObjIterator top) {
  DrawWnd->Scroller.YPos = top.NotAtTail() ? top.GetVisPos() : 0;
  int available = PrintableRect.bottom - PrintableRect.top;
  available -= HeaderBand();
  const int units = std::max(1, available / std::max(1, DrawWnd->RowUnit()));
  int used = 0;
  TSigObjIterator it = top;
  while (it.NotAtTail()) {
    const int h = RowUnits(it.Current());
    if (used > 0 && used + h > units) break;
    used += h;
    it.PreIncSkipHid();
  }
  return it;
}

int TMyPrinter::GetMaxHorzPages(double start, double end, bool names, bool namesOnEachPage) {
  double page = DrawWnd->PixelToTimeWidth(PrintableRect.right - PrintableRect.left);
  const double name = DrawWnd->PixelToTimeWidth(LabelPaneWidth() + 2);
  double rest = (end - start) - DrawWnd->CompressionList.ComputeCompressedTimeBetween(start, end) - page;
  if (names) rest -= name;
  if (rest <= 0) return 1;
  if (namesOnEachPage) page -= name;
  if (page <= 0) page = 1;
  const double n = std::floor(rest / page);
  int result = static_cast<int>(n) + 1;
  if (rest - n * page > kTimeTolerance) ++result;
  return result;
}

int TMyPrinter::AdjustVerticalPaperHeight(TSigObjIterator first, bool headerAndFooter) {
  int units = 0;
  for (TSigObjIterator it = first; it.NotAtTail(); it.PreIncSkipHid()) units += RowUnits(it.Current());
  const int h = HeaderBand() + units * DrawWnd->RowUnit();
  TPoint c[2] = {TPoint(0, PrintableRect.top), TPoint(0, PrintableRect.top + h)};
  GD->LPtoDP(c, 2);
  int height = c[1].y - c[0].y;
  if (headerAndFooter) height += 2 * MarginY;
  return height;
}

TMyPrinter::TPrintLayout TMyPrinter::LayOutPages(TSigObjIterator first, double start, double end) {
  TPrintLayout layout;
  // Every page of the print shows the one marker band laid out here.
  DrawWnd->PrintMarkerBand.reset();
  if (GD) DrawWnd->PrintMarkerBand = MeasureMarkerBand(*GD);
  const int timeLine = HeaderBand();
  const int bands = GetMaxVertPages(first);
  TSigObjIterator top = first;
  for (int v = 1; v <= bands && top.NotAtTail(); ++v) {
    TPrintBand band{top, ScrollToSignalI(top), timeLine};
    for (TSigObjIterator it = band.top; it.NotAtTail() && !(it == band.next); it.PreIncSkipHid())
      band.height += RowUnits(it.Current()) * DrawWnd->RowUnit();
    layout.height += band.height;
    layout.bands.push_back(band);
    top = band.next;
  }
  const int across = GetMaxHorzPages(start, end, Settings->PrintSigNames, Settings->PrintSigNamesOnEachPage);
  double t0 = start;
  for (int h = 1; h <= across; ++h) {
    const bool names = h == 1 && Settings->PrintSigNames ? true : Settings->PrintSigNamesOnEachPage != 0;
    const double t1 = std::min(ScrollToTime(t0, names), end);
    // What the page draws: the name column, the waveforms up to t1 and the
    // border's last line.
    const int width = (names ? LabelPaneWidth() : 0) + std::max(0, DrawWnd->TimeToPixels(t1)) + 1;
    layout.pages.push_back(TPrintPage{t0, t1, names, width});
    layout.width += width;
    t0 = t1;
  }
  return layout;
}

bool TMyPrinter::PrintImageFile(void* parent, int kind, const char* fileName, int openTheDialog,
                                int printImage, void** picture) {
  if (!Settings) return false;
  ApplyEntireTime();
  const std::string description = std::string(static_cast<const char*>(Device)) + " on " +
                                  static_cast<const char*>(Port);
  TTimingPrintSettings::SetField(Settings->PrinterDescription, description.c_str());
  if (openTheDialog == 0) {
    Settings->PrintImage = static_cast<TPrintImage>(printImage);
    // A metafile chosen in the dialog is written as a file like every other
    // kind: the user named a file and expects it.
    if (gPrinterHost().RunPrintDialog && gPrinterHost().RunPrintDialog() != 1) {
      LastError.clear();
      return false;
    }
  } else {
    Settings->PrintTo = kind;
    if (fileName && *fileName && TTimingPrintSettings::SetField(Settings->PrintFileName, fileName))
      Settings->PrintFileNameBy = TTimingPrintSettings::kNameByUser;
  }
  if (Settings->PrintImage == kPrintParameters) return PrintParms(parent, openTheDialog, picture);
  return PrintTiming(parent, kind, fileName, openTheDialog, picture);
}

bool TMyPrinter::PrintTiming(void*, int kind, const char* fileName, int openTheDialog, void** picture) {
  LastError.clear();
  if (!Settings || !DrawWnd || !DrawWnd->Rows()) {
    LastError = "There is no diagram to print.";
    return false;
  }
  auto& host = gPrinterHost();
  const bool interactive = openTheDialog == 0;
  if (!interactive) {
    Settings->PrintTo = kind;
    if (fileName && *fileName && TTimingPrintSettings::SetField(Settings->PrintFileName, fileName))
      Settings->PrintFileNameBy = TTimingPrintSettings::kNameByUser;
    // A picture asked for by another program has no dialog that would have
    // filled the time range in: the entire time is worked out here.
    ApplyEntireTime();
  }
  const int printTo = Settings->PrintTo;
  GD = nullptr;
  fRasterTried = false;
  const double savedX = DrawWnd->Scroller.XPos;
  const long savedY = DrawWnd->Scroller.YPos;
  const double savedFirst = DrawWnd->FirstVisibleTime;
  const double savedLast = DrawWnd->LastVisibleTime;

  ChosenFileName = Settings->PrintFileName;
  // A printer on the port "FILE:" writes into the chosen file as well.
  const bool toFile = printTo != kPrintToPrinter || std::string(static_cast<const char*>(Port)) == "FILE:";
  bool namedHere = false;
  if (printTo == kPrintToPrinter && toFile && ChosenFileName.Len() == 0) {
    // The printer kind has no file name of its own: a printer that writes
    // a file (the PDF printer of a machine without a printer) writes one
    // named after the diagram, beside it.
    ChosenFileName = PdfNameOf(host.DiagramPath ? host.DiagramPath() : std::string()).c_str();
    namedHere = true;
  }
  OutputFileName = toFile ? ChosenFileName : TMyString("");
  if (toFile && ChosenFileName.Len() == 0) {
    LastError = "No output file name is given.";
    return false;
  }
  if (toFile && !MayWriteOutput(namedHere)) return false;
  PrintToScratch(printTo);
  std::unique_ptr<TGD> device = MyCreateDC(printTo);
  bool ok = false;
  if (device) {
    GD = device.get();
    if (host.EnableWindows) host.EnableWindows(false);
    DetermineCapabilities(*GD);
    UserAbort = false;

    const double start = TimeOf(Settings->FromTime);
    const double to = TimeOf(Settings->ToTime);
    const double end = to >= kMaxPrintTime ? kMaxPrintTime : to + 1;
    const bool selectedOnly = Settings->SignalRange == 1;
    const bool headerAndFooter =
        Settings->UseMargins && (printTo == kPrintToPrinter || printTo == kPrintToFile);
    bool cancelled = false, failed = false;
    {
      THiddenRowsGuard hidden(DrawWnd->Rows(), selectedOnly);
      const int pages = std::atoi(Settings->ScaleHPage);
      const bool paper = printTo == kPrintToPrinter || printTo == kPrintToFile;
      PaperZoom = 1.0;
      ScaleDC();
      GetDateAndTime(DateText, TimeText);
      CalcPrintableRect(Settings->UseMargins != 0, headerAndFooter);
      // Paper fitted to pages shows what a picture shows: the same time
      // scale against the same texts, only smaller or larger as a whole.
      if (paper && pages > 0) FitPaperToPicture(headerAndFooter, 0, pages);
      if (headerAndFooter) {
        SplitString(Settings->Header, HeaderTexts[0], HeaderTexts[1], HeaderTexts[2]);
        SplitString(Settings->Footer, FooterTexts[0], FooterTexts[1], FooterTexts[2]);
      }
      TSigObjIterator first(DrawWnd->Rows());
      first.GoNextValidSkipHid();
      // reserve: logical units of the last page kept free of the time axis.
      auto setScale = [&](int reserve) {
        if (pages <= 0) {
          double zoom = 0;
          DrawWnd->GetZoomLevel(&zoom);
          PixelsPerTime = zoom > 0 ? 1.0 / zoom : 1.0;
        } else {
          const int full = ComputeDiagramPixelWidth(false);
          int shortW = ComputeDiagramPixelWidth(true);
          if (shortW <= 0) shortW = full;
          double total;
          if (Settings->PrintSigNamesOnEachPage) total = double(shortW) * pages;
          else if (Settings->PrintSigNames) total = shortW + double(full) * (pages - 1);
          else total = double(full) * pages;
          total = std::max(2.0, total - reserve);
          const double span = (end - start) - DrawWnd->CompressionList.ComputeCompressedTimeBetween(start, end);
          PixelsPerTime = span > 0 ? (total - 1) / span : 1.0;
        }
        DrawWnd->BeginPrinting(PixelsPerTime);
        DrawWnd->CalcRepaintingNeeded(true);
        DrawWnd->Scroller.XPos = start;
        DrawWnd->SetFirstVisibleTime(start);
        DrawWnd->SetLastVisibleTime(end);
      };
      setScale(0);

      if (interactive && host.OpenProgress) host.OpenProgress();
      int counter = 1;
      // The layout is settled before the document starts: the picture kinds
      // need their size first, and every band and page then draws exactly
      // the rows and the time window laid out here.
      TPrintLayout layout = LayOutPages(first, start, end);
      if (paper && pages > 0 && host.MeasureInk && !layout.pages.empty()) {
        // Paper ends where it ends: what the drawing puts right of the last
        // time (the end marker's label, say) is given room on the last page
        // as a picture gives it room beyond its border, by scaling the
        // whole page down and keeping the picture's time scale.
        const TRect measured = MeasurePicture(layout);
        const int over = measured.right - (PrintableRect.left + layout.width);
        const int room = PrintableRect.Width() - layout.pages.back().width;
        if (over > room && over - room < ComputeDiagramPixelWidth(true) / 2) {
          FitPaperToPicture(headerAndFooter, over - room, pages);
          setScale(over - room);
          layout = LayOutPages(first, start, end);
        }
      }
      const bool tiled = printTo != kPrintToPrinter && printTo != kPrintToFile;
      // A file holds one sheet: its pages side by side and its bands one
      // below the other.  Its extent is measured once and declared to the
      // device, and the drawing of its last page and band may reach into
      // what lies beyond the rows and times (texts, labels, the end marker).
      // A printed page keeps what fits on its paper.
      TRect extent;
      int overRight = 0, overBottom = 0;
      if (tiled) {
        extent = MeasurePicture(layout);
        overRight = extent.right - (PrintableRect.left + layout.width);
        overBottom = extent.bottom - (PrintableRect.top + layout.height);
        TPoint c[2] = {TPoint(0, 0), TPoint(extent.right, extent.bottom)};
        GD->LPtoDP(c, 2);
        GD->SetBoundingBox(TRect(0, 0, c[1].x - c[0].x, c[1].y - c[0].y));
      }
      const std::string docName = host.DiagramPath ? host.DiagramPath() : std::string("kelvane");
      const std::string out = static_cast<const char*>(OutputFileName);
      DocInfo.cbSize = sizeof DocInfo;
      DocInfo.lpszDocName = docName.c_str();
      DocInfo.lpszOutput = out.empty() ? nullptr : out.c_str();
      if (GD->StartDocA(docName.c_str(), toFile, &DocInfo) > 0) {
        int bandTop = 0;
        for (std::size_t v = 0; v < layout.bands.size() && !failed && !cancelled; ++v) {
          const TPrintBand& band = layout.bands[v];
          int pageLeft = 0;
          for (std::size_t h = 0; h < layout.pages.size() && !failed && !cancelled; ++h) {
            const TPrintPage& page = layout.pages[h];
            if (interactive && host.ProgressNewPage) host.ProgressNewPage(counter);
            if (!CheckForError(GD->StartPage())) { failed = true; break; }
            ScaleDC();
            if (headerAndFooter) PrintHeader(*GD, static_cast<int>(v) + 1, static_cast<int>(h) + 1);
            TRect area = PrintableRect;
            if (tiled) {
              area.Offset(pageLeft, bandTop);
              DrawTile(*GD, layout, v, h, area, overRight, overBottom);
            } else {
              DrawTile(*GD, layout, v, h, area, PrintableRect.Width() - page.width,
                       PrintableRect.Height() - band.height);
            }
            ++counter;
            if (!CheckForError(GD->EndPage())) { failed = true; break; }
            cancelled = UserAbort;
            pageLeft += page.width;
          }
          bandTop += band.height;
        }
        if (failed || cancelled) {
          GD->AbortDoc();
        } else if (GD->EndDoc() <= 0) {
          failed = true;
        } else if (printTo == kPrintToTiff || printTo == kPrintToPng || printTo == kPrintToJpeg) {
          WriteRasterPicture(layout, extent, overRight, overBottom);
        }
      } else {
        failed = true;
      }
      if (!cancelled && interactive && host.CloseProgress) host.CloseProgress();
    }
    // The windows come back with the print however it ended; Cancel has
    // already enabled them.
    if (!cancelled && host.EnableWindows) host.EnableWindows(true);
    if (!failed && !cancelled && !FinishPicture(printTo, static_cast<const char*>(OutputFileName), picture)) failed = true;
    if (!failed && !cancelled && printTo == kPrintToEps && Settings->AddPreviewToEPS) {
      // The preview is made from the finished file.
      const int dpi = std::max(1, std::atoi(Settings->PreviewRes));
      const std::string out = static_cast<const char*>(OutputFileName);
      std::string error;
      if (Settings->PreviewInterchange && MakePreview(out.c_str(), 3, dpi, &error) != 0) failed = true;
      if (!failed && Settings->PreviewTIFF5 && MakePreview(out.c_str(), 5, dpi, &error) != 0) failed = true;
      if (failed) LastError = "The preview of " + out + " could not be added: " + error;
    }
    ok = !failed && !cancelled;
    if (failed && LastError.empty()) LastError = "The print to " + std::string(static_cast<const char*>(ChosenFileName)) + " failed.";
    if (cancelled) LastError = "The print was cancelled.";
    device.reset();
    GD = nullptr;
    if (gHDC) {
      if (host.DeleteDC) host.DeleteDC(gHDC);
      gHDC = nullptr;
    }
  } else {
    LastError = "The output device could not be opened.";
  }
  if (!FinishScratch(ok)) ok = false;
  PaperZoom = 1.0;
  DrawWnd->PrintMarkerBand.reset();
  DrawWnd->EndPrinting();
  DrawWnd->Scroller.XPos = savedX;
  DrawWnd->Scroller.YPos = savedY;
  DrawWnd->SetFirstVisibleTime(savedFirst);
  DrawWnd->SetLastVisibleTime(savedLast);
  DrawWnd->CalcLastVisibleTime();
  DrawWnd->CalcRepaintingNeeded(true);
  // The progress box let the panes repaint at the page's scale while the
  // pages were drawn: what they show now is redrawn at their own.
  if (gPrinterHost().RedrawDiagram) gPrinterHost().RedrawDiagram();
  // The box that says where the print went runs an event loop, so the
  // window is back at its own scale first: a repaint behind the box would
  // otherwise draw the page's layout.
  if (ok && toFile) OutputWritten(namedHere, interactive);
  return ok;
}

void TMyPrinter::WriteRasterPicture(const TPrintLayout& layout, const TRect& extent, int overRight,
                                    int overBottom) {
  fRasterWritten = false;
  fRasterError.clear();
  auto& host = gPrinterHost();
  if (!host.WriteRaster) return;
  fRasterTried = true;
  // The image is drawn as the screen draws, at twice its resolution so that
  // thin lines and small texts stay legible; a picture too large for that
  // keeps the screen's resolution.
  const std::string out = static_cast<const char*>(OutputFileName);
  const double pixels = double(ToDeviceX(extent.right, PixelsPerInchX)) * ToDeviceY(extent.bottom, PixelsPerInchY);
  const int k = pixels * 4 <= kMaxRasterPixels ? 2 : 1;
  const int dpiX = PixelsPerInchX * k, dpiY = PixelsPerInchY * k;
  const TSize size(ToDeviceX(extent.right, dpiX), ToDeviceY(extent.bottom, dpiY));
  auto draw = [&](TGD& gd) {
    ScaleDevice(gd, dpiX, dpiY);
    int bandTop = 0;
    for (std::size_t v = 0; v < layout.bands.size(); ++v) {
      int pageLeft = 0;
      for (std::size_t h = 0; h < layout.pages.size(); ++h) {
        TRect area = PrintableRect;
        area.Offset(pageLeft, bandTop);
        DrawTile(gd, layout, v, h, area, overRight, overBottom);
        pageLeft += layout.pages[h].width;
      }
      bandTop += layout.bands[v].height;
    }
  };
  fRasterWritten = host.WriteRaster(dpiX, dpiY, size, draw, out, Settings->PrintTo, &fRasterError);
}

void TMyPrinter::DrawTile(TGD& gd, const TPrintLayout& layout, std::size_t v, std::size_t h, const TRect& area,
                          int overRight, int overBottom) {
  const TPrintBand& band = layout.bands[v];
  const TPrintPage& page = layout.pages[h];
  DrawWnd->Scroller.YPos = band.top.GetVisPos();
  DrawWnd->Scroller.XPos = page.t0;
  DrawWnd->SetFirstVisibleTime(page.t0);
  DrawWnd->SetLastVisibleTime(page.t1);
  DrawWnd->PrintOverhangRight = h + 1 == layout.pages.size() ? std::max(0, overRight) : 0;
  DrawWnd->PrintOverhangBottom = v + 1 == layout.bands.size() ? std::max(0, overBottom) : 0;
  DrawWnd->Print(gd, area, page.t0, page.t1, band.top, band.next, page.names, Settings->PrintTimeLine != 0,
                 Settings->PrintBorderBox != 0);
  DrawWnd->PrintOverhangRight = DrawWnd->PrintOverhangBottom = 0;
}

int TMyPrinter::ReachBelowRows(const TPrintLayout& layout) const {
  const int unit = std::max(1, DrawWnd->RowUnit());
  // A text or marker label is placed in row slots from the top of the rows
  // (one fixed to a time) or of its own row (one attached to an edge, whose
  // row lies within the rows): the lowest of them, with room for its
  // letters, is how far the drawing may reach below the last row.
  const int timeLines = Settings ? HeaderBand() * int(layout.bands.size()) : 0;
  const double rows = double(std::max(0, layout.height - timeLines)) / unit;
  double lowest = 0;
  if (TAttachableList* a = gActiveDiagram().attachables)
    for (TAttachableIterator at(*a); at.NotAtTail(); at.PostInc())
      if (TAttachable* obj = at.Current(); obj && !obj->Hidden)
        lowest = std::max(lowest, obj->YOffset + (obj->Attachment == AttachedToTime ? 0.0 : rows));
  constexpr double kTextSlots = 4;  // a tall rich text's lines below its slot
  constexpr int kMostPixels = 32768;
  const double below = std::min<double>(kMostPixels, (lowest - rows + kTextSlots) * unit);
  return std::max(24 * unit, static_cast<int>(below));
}

TRect TMyPrinter::MeasurePicture(const TPrintLayout& layout) {
  TRect extent(0, 0, PrintableRect.left + layout.width, PrintableRect.top + layout.height);
  auto& host = gPrinterHost();
  if (!host.MeasureInk || layout.bands.empty() || layout.pages.empty()) {
    // The border's pen is two wide, centred on the outline.
    extent.right += 1;
    extent.bottom += 1;
    return extent;
  }
  // How far beyond the rows and times the picture is looked at: texts and
  // labels further out than this are not taken into the picture.
  const int reachRight = 8 * LabelPaneWidth();
  const int reachBottom = ReachBelowRows(layout);
  int bandTop = 0;
  for (std::size_t v = 0; v < layout.bands.size(); ++v) {
    const bool lastBand = v + 1 == layout.bands.size();
    int pageLeft = 0;
    for (std::size_t h = 0; h < layout.pages.size(); ++h) {
      const bool lastPage = h + 1 == layout.pages.size();
      const int w = layout.pages[h].width, bh = layout.bands[v].height;
      // Only the last page and band reach out; inside the sheet the
      // layout holds everything.
      if (lastPage || lastBand) {
        const TRect tile(0, 0, w + (lastPage ? reachRight : 0), bh + (lastBand ? reachBottom : 0));
        // Measured at the screen's resolution whatever the device's: the
        // extent is in logical units, and a printer's would make the image
        // needlessly large.
        const int dpiX = ScreenPixelsPerInchX, dpiY = ScreenPixelsPerInchY;
        const TSize size(ToDeviceX(tile.right, dpiX) + 1, ToDeviceY(tile.bottom, dpiY) + 1);
        const TRect ink = host.MeasureInk(dpiX, dpiY, size, [&](TGD& m) {
          ScaleDevice(m, dpiX, dpiY);
          DrawTile(m, layout, v, h, tile, reachRight, reachBottom);
        });
        if (ink.right > ink.left && ink.bottom > ink.top) {
          // Rounding to logical units must not cut the last column of ink.
          const int right = PrintableRect.left + pageLeft + ToLogicalX(ink.right, dpiX) + 1;
          const int bottom = PrintableRect.top + bandTop + ToLogicalY(ink.bottom, dpiY) + 1;
          extent.right = std::max(extent.right, right);
          extent.bottom = std::max(extent.bottom, bottom);
        }
      }
      pageLeft += w;
    }
    bandTop += layout.bands[v].height;
  }
  return extent;
}

bool TMyPrinter::FinishPicture(int printTo, const char* out, void** picture) {
  auto& host = gPrinterHost();
  if (printTo == kPrintToWmf) {
    void* pict = GD->GetMetaFilePict();
    GD->SaveToFile();
    bool ok = true;
    if (auto* wmf = dynamic_cast<TWMFGD*>(GD); wmf && !wmf->Saved()) {
      LastError = wmf->WriteError();
      ok = false;
    }
    if (picture)
      *picture = pict;
    else
      DeleteMetaFilePict(pict);
    return ok;
  }
  if (auto* eps = dynamic_cast<TEPSGD*>(GD)) {
    // The target is written here, so that a failure is told.
    if (eps->Finish()) return true;
    LastError = eps->Error();
    return false;
  }
  if (printTo == kPrintToTiff || printTo == kPrintToPng || printTo == kPrintToJpeg) {
    std::string error = "No image writer is available.";
    // The diagram's image is drawn directly; a table's is played back from
    // its recording.
    if (fRasterTried) {
      fRasterTried = false;
      if (fRasterWritten) return true;
      error = fRasterError;
    } else if (host.SaveRaster && host.SaveRaster(*GD, out, printTo, &error)) {
      return true;
    }
    LastError = error;
    return false;
  }
  return true;
}
