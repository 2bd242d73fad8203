// The parameter-table print: pages of whole rows, each under its own
// heading line, drawn by the parameter window (or the default table).
#include <algorithm>
#include <cstring>
#include <string>

#include "core/active.h"
#include "graphics/gd.h"
#include "graphics/wmfgd.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "options/options.h"
#include "options/printsettings.h"
#include "print/printer.h"

namespace {

// Draws the active diagram's parameter values as a ruled table and prints it page by page.
// PrintParms opens the device, works out how many whole rows fit under a heading, then hands each
// page's run of rows to the current table, which is the installed one or the default. Rows are
// counted from 1 and a run excludes its end, so one page's end is the next page's start. The print
// shares the printer's GD, UserAbort, LastError and output names, and puts the table's scroll
// position back once its pages are done.
IParmTablePrint gDefaultTable;
IParmTablePrint* gTable = nullptr;

// The visible values of the active diagram, in table order.
template <class F>
void ForEachVisibleValue(F f) {
  // Without a value list nothing is visited, so RowCount gives 0 and Print draws only the heading.
  TParmDataList* values = gActiveDiagram().parmDatas;
  if (!values) return;
  HidDListIterator<TParmData*> it(values);
  for (it.GoFirstVisible(); it.NotAtTail(); it.PreIncSkipHid()) f(it.Current());
}

std::string Text(const TMyString& s) {
  // A null text becomes an empty string, since a std::string can't be built from null.
  const char* t = s;
  return t ? t : "";
}

}  // namespace

IParmTablePrint::~IParmTablePrint() = default;

int IParmTablePrint::RowCount() {
  int n = 0;
  ForEachVisibleValue([&](TParmData*) { ++n; });
  return n;
}

int IParmTablePrint::CellHeight() {
  const TOptions* o = GetOptions();
  // The result is positive even without options, because PrintParms divides the page height by it.
  return o && o->ParmCellHeight > 0 ? o->ParmCellHeight : 20;
}

void IParmTablePrint::Print(TGD& gd, const TRect& area, int first, int past) {
  const int cell = CellHeight();
  // Columns that were never laid out (no parameter window yet) take the
  // widths of their characters at the device's font.
  int edges[5];
  TEXTMETRIC tm{};
  gd.GetTextMetricsA(tm);
  const int charWidth = std::max<int>(6, tm.tmAveCharWidth);
  for (int i = 0, left = 0; i < 5; ++i) {
    // A stored edge counts only if it lies right of the previous one; otherwise the width is
    // computed. With left at 80, a length of 10 and 6 units per character, the edge becomes 140.
    edges[i] = Col[i].rightEdge > left ? Col[i].rightEdge : left + COLLEN[i] * charWidth;
    left = edges[i];
  }
  const unsigned previousAlign = gd.SetTextAlign(TA_LEFT | TA_TOP);
  const int previousMode = gd.SetBkMode(TRANSPARENT);
  auto line = [&](int y, const std::string (&texts)[5]) {
    int left = 0;
    for (int i = 0; i < 5; ++i) {
      // Edges are cut at the area's width. With edges 100, 180 and 260 in a width of 150, the
      // second column ends at 150 and the third is skipped, as nothing is left for it.
      const int right = std::min<int>(edges[i], area.right - area.left);
      if (right > left) {
        gd.TextOutA(area.left + left + 3, y + 2, texts[i].c_str(), static_cast<int>(texts[i].size()));
        gd.MoveTo(area.left + right, y);
        gd.LineTo(area.left + right, y + cell);
      }
      left = right;
    }
    gd.MoveTo(area.left, y + cell);
    gd.LineTo(area.left + left, y + cell);
  };
  int y = area.top;
  const std::string heading[5] = {"Name", "Min", "Max", "Margin", "Comment"};
  gd.MoveTo(area.left, y);
  gd.LineTo(area.left + std::min<int>(edges[4], area.right - area.left), y);
  gd.MoveTo(area.left, y);
  // The left border spans the heading and the run of rows; the max keeps it at heading height if
  // past lies before first.
  gd.LineTo(area.left, y + cell * (1 + std::max(0, past - first)));
  line(y, heading);
  y += cell;
  int n = 0;
  ForEachVisibleValue([&](TParmData* v) {
    ++n;
    // n advances for rows outside the run too, so it stays the row's number in the whole table and
    // matches RowCount, which makes the same walk.
    if (n < first || n >= past) return;
    std::string texts[5];
    texts[0] = Text(v->name);
    TMyString t;
    v->GetMinResultStrOrERR(t);
    texts[1] = Text(t);
    // Cleared so that the minimum can't show up in the Max column should the next call leave t
    // alone.
    t = "";
    v->GetMaxResultStrOrERR(t);
    texts[2] = Text(t);
    double minMargin = 0, maxMargin = 0;
    if (v->GetMargins(minMargin, maxMargin)) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%g/%g", minMargin, maxMargin);
      texts[3] = buf;
    }
    texts[4] = Text(v->GetComment());
    line(y, texts);
    y += cell;
  });
  gd.SetBkMode(previousMode);
  gd.SetTextAlign(previousAlign);
}

IParmTablePrint& GetParmTablePrint() { return gTable ? *gTable : gDefaultTable; }

IParmTablePrint* SetParmTablePrint(IParmTablePrint* table) {
  IParmTablePrint* previous = gTable;
  gTable = table;
  // Null here means the default was in force, so passing the result back in restores the earlier
  // state either way.
  return previous;
}

int TMyPrinter::AllParmsPixelHeight() {
  IParmTablePrint& table = GetParmTablePrint();
  return table.CellHeight() * (table.RowCount() + 1);
}

bool TMyPrinter::PrintParms(void*, int openTheDialog, void** picture) {
  LastError.clear();
  if (!Settings) return false;
  auto& host = gPrinterHost();
  IParmTablePrint& table = GetParmTablePrint();
  const bool interactive = openTheDialog == 0;
  GD = nullptr;
  // Saved before the page loop moves the grid; the early returns below happen before any
  // scrolling.
  const long savedH = table.GetGridHScroll();
  const long savedV = table.GetGridVScroll();
  const int printTo = Settings->PrintTo;
  const bool headerAndFooter = Settings->UseMargins && (printTo == kPrintToPrinter || printTo == kPrintToFile);
  ChosenFileName = Settings->PrintFileName;
  const bool toFile = printTo != kPrintToPrinter || std::string(static_cast<const char*>(Port)) == "FILE:";
  OutputFileName = toFile ? ChosenFileName : TMyString("");
  if (toFile && ChosenFileName.Len() == 0) {
    LastError = "No output file name is given.";
    return false;
  }
  if (toFile && !MayWriteOutput(false)) return false;
  // Has to precede the reading of OutputFileName into out, or the document would go straight to
  // the chosen file.
  PrintToScratch(printTo);
  std::unique_ptr<TGD> device = MyCreateDC(printTo);
  if (!device) {
    FinishScratch(false);
    LastError = "The output device could not be opened.";
    return false;
  }
  GD = device.get();
  if (host.EnableWindows) host.EnableWindows(false);
  UserAbort = false;
  DetermineCapabilities(*GD);
  ScaleDC();
  GetDateAndTime(DateText, TimeText);
  CalcPrintableRect(Settings->UseMargins != 0, headerAndFooter);
  if (headerAndFooter) {
    SplitString(Settings->Header, HeaderTexts[0], HeaderTexts[1], HeaderTexts[2]);
    SplitString(Settings->Footer, FooterTexts[0], FooterTexts[1], FooterTexts[2]);
  }
  if (interactive && host.OpenProgress) host.OpenProgress();
  const bool tiled = printTo != kPrintToPrinter && printTo != kPrintToFile;
  const int cell = std::max(1, table.CellHeight());
  const int rows = table.RowCount();
  // A page too short for a row below its heading still prints one row on
  // each page rather than dividing by nothing.
  const int rowsPerPage = std::max(1, (PrintableRect.bottom - PrintableRect.top) / cell - 1);
  // Rounds up. A height of 1000 with cells of 20 holds 49 rows and a heading, so 100 rows take 3
  // pages: 1 to 49, 50 to 98, and 99 to 100.
  const int pages = rows / rowsPerPage + (rows % rowsPerPage ? 1 : 0);
  if (printTo == kPrintToWmf || printTo == kPrintToCgm || printTo == kPrintToTiff || printTo == kPrintToPng ||
      printTo == kPrintToJpeg || printTo == kPrintToEmf) {
    // A picture holds every page one below the other, each with its heading.
    GD->SetBoundingBox(TRect(0, 0, PrintableRect.right, cell * (rows + std::max(1, pages))));
  }
  bool failed = false, cancelled = false;
  const std::string docName = host.DiagramPath ? host.DiagramPath() : std::string("kelvane");
  const std::string out = static_cast<const char*>(OutputFileName);
  DocInfo.cbSize = sizeof DocInfo;
  DocInfo.lpszDocName = docName.c_str();
  // DocInfo holds bare pointers into docName and out, so both strings must stay unchanged until
  // the document has ended.
  DocInfo.lpszOutput = out.empty() ? nullptr : out.c_str();
  if (GD->StartDocA(docName.c_str(), toFile, &DocInfo) > 0) {
    int first = 1, last = std::min(rowsPerPage + 1, rows + 1);
    int top = 0;
    for (int p = 1; p <= pages && !failed && !cancelled; ++p) {
      // Rows count from 1 but the scroll position from 0: a page starting at row 50 scrolls to 49.
      table.SetGridScroll(savedH, first - 1);
      if (interactive && host.ProgressNewPage) host.ProgressNewPage(p);
      if (!CheckForError(GD->StartPage())) { failed = true; break; }
      // Repeated on each page, so the scale holds even on a device that resets its mapping when a
      // page starts.
      ScaleDC();
      if (headerAndFooter) PrintHeader(*GD, p, -1);
      TRect area = PrintableRect;
      // Picture kinds share one sheet, so the copy of the area moves down by the pages already
      // drawn, while PrintableRect stays as it is.
      if (tiled) area.Offset(0, top);
      table.Print(*GD, area, first, last);
      top += cell * (last - first + 1);
      if (!CheckForError(GD->EndPage())) { failed = true; break; }
      // Read only after the page has ended, so a cancel during a page takes effect once that page
      // is complete.
      cancelled = UserAbort;
      first = last;
      last = std::min(last + rowsPerPage, rows + 1);
    }
    if (failed || cancelled) GD->AbortDoc();
    else if (GD->EndDoc() <= 0) failed = true;
  } else {
    failed = true;
  }
  if (!cancelled) {
    if (host.EnableWindows) host.EnableWindows(true);
    if (interactive && host.CloseProgress) host.CloseProgress();
  }
  // Runs while the device still exists, and its failure makes FinishScratch drop the scratch file
  // below.
  if (!failed && !cancelled && !FinishPicture(printTo, out.c_str(), picture)) failed = true;
  // A more specific reason already in LastError is kept.
  if (failed && LastError.empty()) LastError = "The print to " + std::string(static_cast<const char*>(ChosenFileName)) + " failed.";
  if (cancelled) LastError = "The print was cancelled.";
  // The drawing device goes before the context it may draw on, and both go before FinishScratch
  // moves the file they may hold open.
  device.reset();
  GD = nullptr;
  if (gHDC) {
    if (host.DeleteDC) host.DeleteDC(gHDC);
    gHDC = nullptr;
  }
  table.SetGridScroll(savedH, savedV);
  // A failed move turns a finished print into a failure, so ok is computed only afterwards.
  if (!FinishScratch(!failed && !cancelled)) failed = true;
  const bool ok = !failed && !cancelled;
  if (ok && toFile) OutputWritten(false, interactive);
  return ok;
}
