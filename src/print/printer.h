#pragma once
// The printer object: which printer is current, how an output kind of the
// print settings becomes a drawing device, and how a page is laid out
// (scaling, margins, header and footer).  The rest of the program sees it
// only through TBasePrinter, held in the global Printer.
//
// This library is headless: the real printer (a device context over Qt's
// printer) and the modeless progress dialog live in print/ui and are
// installed here through the hooks of TPrinterHost, so that every kind but
// the printer also works without a display.
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/mystring.h"
#include "model/signals/siglist.h"
#include "platform/gdi.h"
#include "platform/gdiclass.h"

class TGD;
class TDrawWndCore;
class TTimingPrintSettings;

// What the user-interface layer supplies to the printer.  Every hook may be
// empty; the printer then behaves as on a machine without a printer.
struct TPrinterHost {
  // The system's printer entry "device,driver,port" (",,," without one).
  std::function<std::string()> ProfileDevice;
  // A device context that prints on `device`, or into `output` when it is
  // not empty; null when the printer cannot be opened.
  std::function<HDC(const std::string& device, const std::string& output)> CreatePrinterDC;
  std::function<void(HDC)> DeleteDC;
  // The print setup dialog: true and the chosen device, driver and port when
  // the user confirms.
  std::function<bool(std::string& device, std::string& driver, std::string& port)> SetupDialog;
  // The screen's pixels per inch.
  std::function<TSize()> ScreenPixelsPerInch;
  // The active diagram's file name as a canonical path.
  std::function<std::string()> DiagramPath;
  // Disables (false) or enables the diagram's windows around a print.
  std::function<void(bool)> EnableWindows;
  // The progress dialog of an interactive print: opened once, told each page,
  // closed at the end (not after the user's Cancel, which closes it itself).
  std::function<void()> OpenProgress;
  std::function<void(int page)> ProgressNewPage;
  std::function<void()> CloseProgress;
  // Writes the recorded picture of a print as a real TIFF, PNG or JPEG image
  // (kind 6, 7 or 8); false and *error when it could not.
  std::function<bool(TGD& picture, const std::string& path, int kind, std::string* error)> SaveRaster;
  // Draws (through draw) onto an image of size device pixels at dpiX by
  // dpiY pixels per inch, on a device that keeps every line and letter
  // (nothing is clipped, as on the file devices), and answers the device
  // rectangle that holds the ink (right and bottom exclusive; empty when
  // nothing was drawn).  Without it a picture's extent is its rows and pages.
  using TDraw = std::function<void(TGD&)>;
  std::function<TRect(int dpiX, int dpiY, TSize size, const TDraw& draw)> MeasureInk;
  // Draws (through draw) onto an image of size device pixels at dpiX by
  // dpiY and writes it as a TIFF, PNG or JPEG file (kind 6, 7 or 8): the
  // raster kinds are real images of the drawing.  False and *error when it
  // could not.
  std::function<bool(int dpiX, int dpiY, TSize size, const TDraw& draw, const std::string& path, int kind,
                     std::string* error)>
      WriteRaster;

  // What applying an image view sets in the diagram's windows: the grid's
  // vertical and the drawing window's horizontal and vertical scroll
  // positions, the drawing window's zoom to a time interval (base units),
  // and the redraw of the diagram's windows afterwards.
  std::function<void(double gridV, double drawH, double drawV)> SetScrollPositions;
  std::function<void(double from, double to)> ZoomStartEnd;
  std::function<void()> RedrawDiagram;
  // The print dialog of an interactive print: 1 when the user chose Print.
  // Without one the print goes on with the settings as they are.
  std::function<int()> RunPrintDialog;
  // The harbor's view box shows the changed list of views.
  std::function<void()> RefreshViewBox;
  // The application's name, shown by the progress dialog.
  std::function<std::string()> AppName;
};
TPrinterHost& gPrinterHost();

// What the parameter-table print needs of the parameter window: the rows
// (named parameters that are not hidden), the grid's scroll positions, and
// the drawing of the heading line and a run of rows.  The parameter window
// installs its own; the default one draws the active diagram's values in the
// table's columns.
class IParmTablePrint {
 public:
  IParmTablePrint() = default;
  virtual ~IParmTablePrint();
  IParmTablePrint(const IParmTablePrint&) = delete;
  IParmTablePrint& operator=(const IParmTablePrint&) = delete;

  virtual int RowCount();
  // The height of one table cell in logical units.
  virtual int CellHeight();
  virtual long GetGridHScroll() { return fH; }
  virtual long GetGridVScroll() { return fV; }
  virtual void SetGridScroll(long h, long v) {
    fH = h;
    fV = v;
  }
  // The heading line, then rows first up to (not including) past, counted
  // from 1, into area.
  virtual void Print(TGD& gd, const TRect& area, int first, int past);

 private:
  long fH = 0, fV = 0;
};
IParmTablePrint& GetParmTablePrint();
// Installs a table (null: back to the default); returns the previous one.
IParmTablePrint* SetParmTablePrint(IParmTablePrint* table);

class TBasePrinter {
 public:
  virtual bool HasDefaultPrinter() = 0;
  virtual void ReadPrnFromINI() = 0;
  virtual void UpdatePrinterInfo(TMyString device, TMyString driver, TMyString port) = 0;
  virtual void SetPrintWindow(void* window) = 0;
  virtual bool CreateSetupDlg(void* owner) = 0;
  virtual bool PrintImageFile(void* parent, int kind, const char* fileName, int openTheDialog,
                              int printImage, void** picture) = 0;
  virtual bool PrintTiming(void* parent, int kind, const char* fileName, int openTheDialog,
                           void** picture) = 0;
  virtual bool PrintParms(void* parent, int openTheDialog, void** picture) = 0;
  virtual double GetFPPixelsPerTime() = 0;
  virtual bool GetIsPostscript() = 0;
  virtual bool CheckIsPostscript() = 0;
  virtual void SetFileName(const char* fileName) = 0;

 protected:
  ~TBasePrinter() = default;
};

// The one printer of the program (null until the application makes it).
extern TBasePrinter* Printer;
// The device context of the print in progress, or null.
extern HDC gHDC;

// The error text of a failed device call (-1 to -5); null for any other code.
const char* GetErrorText(int code);
// True when a device call succeeded (zero or positive).  Otherwise reports the
// failure in one "Printing Error" box, which for a print to a file names the
// file, the cause in words and what was kept.
bool CheckForError(int result);

class TMyPrinter : public TBasePrinter {
 public:
  // settings: the print settings the printer works on (not owned).
  explicit TMyPrinter(TTimingPrintSettings* settings);
  virtual ~TMyPrinter();
  TMyPrinter(const TMyPrinter&) = delete;
  TMyPrinter& operator=(const TMyPrinter&) = delete;

  bool HasDefaultPrinter() override { return Device.Len() != 0; }
  void ReadPrnFromINI() override;
  void UpdatePrinterInfo(TMyString device, TMyString driver, TMyString port) override;
  void SetPrintWindow(void* window) override;
  bool CreateSetupDlg(void* owner) override;
  bool PrintImageFile(void* parent, int kind, const char* fileName, int openTheDialog,
                      int printImage, void** picture) override;
  bool PrintTiming(void* parent, int kind, const char* fileName, int openTheDialog,
                   void** picture) override;
  bool PrintParms(void* parent, int openTheDialog, void** picture) override;
  double GetFPPixelsPerTime() override { return PixelsPerTime; }
  bool GetIsPostscript() override { return IsPostscript; }
  bool CheckIsPostscript() override;
  void SetFileName(const char* fileName) override;

  // Reads the printer's capabilities through a device on its context.
  void GetPrinterInfo();
  void DetermineCapabilities(TGD& gd);
  bool IsWmfBasedFormat(int kind) const;
  // The drawing device of an output kind (owned by the caller); null for a
  // kind that makes none or a printer that cannot be opened.
  std::unique_ptr<TGD> MyCreateDC(int kind);

  // ---- page geometry -------------------------------------------------------
  void ScaleDC();
  void CalcPrintableRect(bool useMargins, bool headerAndFooter);
  static void GetDateAndTime(TMyString& date, TMyString& time, std::time_t now = std::time(nullptr));
  static void SplitString(const char* text, TMyString& left, TMyString& centre, TMyString& right);
  void ProcessUserString(const char* in, TMyString& out) const;
  void PrintHeader(TGD& gd, int page, int subPage);

  TTimingPrintSettings* Settings;
  TMyString Driver;
  TMyString Device;
  TMyString Port;
  TMyString ChosenFileName;
  TMyString OutputFileName;
  bool IsPostscript = false;
  TGD* GD = nullptr;
  void* PrintWindow = nullptr;
  DOCINFO DocInfo{};
  int PageWidth = 0, PageHeight = 0;
  int PageWidthMM = 0, PageHeightMM = 0;
  int PixelsPerInchX = 96, PixelsPerInchY = 96;
  int ScreenPixelsPerInchX = 96, ScreenPixelsPerInchY = 96;
  int MarginX = 0, MarginY = 0;
  TPoint HeaderPoints[3];
  TMyString HeaderTexts[3];
  TPoint FooterPoints[3];
  TMyString FooterTexts[3];
  TMyString PageText, DateText, TimeText;
  TRect PrintableRect;
  double PixelsPerTime = 1.0;

  // The drawing window the diagram prints through (not owned).
  TDrawWndCore* DrawWnd = nullptr;
  // Why the last print failed; empty after a print that succeeded.
  std::string LastError;

  // ---- the diagram print loop ---------------------------------------------
  double GetLastPrintTime();
  // With EntireTime set: the time range becomes 0 to GetLastPrintTime.
  void ApplyEntireTime();
  int ComputeDiagramPixelWidth(bool names) const;
  // The strip above each band's rows: the time line when it prints, and the
  // labels of the markers fixed to a time.
  int HeaderBand() const;
  double ScrollToTime(double t, bool names);
  int GetMaxVertPages(TSigObjIterator first);
  TSigObjIterator ScrollToSignalI(TSigObjIterator top);
  int GetMaxHorzPages(double start, double end, bool names, bool namesOnEachPage);
  int AdjustVerticalPaperHeight(TSigObjIterator first, bool headerAndFooter);

  // The bands (rows top to the row before next, and the height they take
  // with their time line) and the pages across (each page's time window and
  // the width it draws) of a diagram print, in logical units.
  struct TPrintBand {
    TSigObjIterator top, next;
    int height;
  };
  struct TPrintPage {
    double t0, t1;
    bool names;
    int width;
  };
  struct TPrintLayout {
    std::vector<TPrintBand> bands;
    std::vector<TPrintPage> pages;
    int width = 0, height = 0;
  };
  TPrintLayout LayOutPages(TSigObjIterator first, double start, double end);
  // Draws page h of band v into area; the last page may draw overRight
  // further right and the last band overBottom further down.
  void DrawTile(TGD& gd, const TPrintLayout& layout, std::size_t v, std::size_t h, const TRect& area,
                int overRight, int overBottom);
  // The extent of a picture laid out as one sheet (logical units, from 0, 0):
  // its pages side by side, its bands one below the other, and what the
  // drawing puts beyond them (texts below the last row, labels right of the
  // last time, the border's width), as MeasureInk sees it.
  TRect MeasurePicture(const TPrintLayout& layout);
  // How far below the last row MeasurePicture looks for ink (logical units):
  // far enough for the lowest text or marker label.
  int ReachBelowRows(const TPrintLayout& layout) const;
  // The mapping of a print (ScaleDC) on any device of dpiX by dpiY.
  void ScaleDevice(TGD& gd, int dpiX, int dpiY) const;
  // Logical units of that mapping to device pixels and back.
  int ToDeviceX(int x, int dpi) const;
  int ToDeviceY(int y, int dpi) const;
  int ToLogicalX(int x, int dpi) const;
  int ToLogicalY(int y, int dpi) const;

  // The height of the whole parameter table: a cell for each visible row
  // and one for the heading.
  int AllParmsPixelHeight();

  // A printer that writes into a file (the print file, or a printer on the
  // port "FILE:") writes into a scratch file beside it first, which
  // replaces the chosen file only when the print ends well: a cancelled or
  // failed print leaves the file that was there.  PrintToScratch points
  // OutputFileName at the scratch file (nothing without a file);
  // FinishScratch moves it over the chosen file (keep) or removes it, false
  // and LastError when the move failed.
  void PrintToScratch(int printTo);
  bool FinishScratch(bool keep);
  // A file name the user did not type (one the program made after the
  // diagram, or one a diagram file carries) replaces a file of someone
  // else's only after a Yes: false when the user keeps that file.
  bool MayWriteOutput(bool namedHere) const;
  // After a print that wrote its file: the file is noted as the program's,
  // and an interactive print to a name the user did not type says where it
  // went.
  void OutputWritten(bool namedHere, bool interactive);
  // Writes what the picture kinds keep until the end: the metafile (handed
  // to *picture when asked for), the EPS file, or the raster image, which
  // holds the image its name promises and not the recorded metafile.  False
  // with LastError when it could not be written.
  bool FinishPicture(int printTo, const char* out, void** picture);
  // Draws the raster kinds' image of the picture of that extent and writes
  // it (WriteRaster), while the print's state holds.
  void WriteRasterPicture(const TPrintLayout& layout, const TRect& extent, int overRight, int overBottom);

  // A print on paper fitted to pages shows the layout of a picture scaled
  // as a whole onto the printable area: PaperZoom is how many more logical
  // units than the scale's an inch of paper holds (1 for every other print).
  // FitPaperToPicture sets it so that the printable width is the picture's
  // printable width, plus extra units for what reaches right of the last
  // time, spread over the pages across.
  void FitPaperToPicture(bool headerAndFooter, int extra, int pages);
  // The printable width, in logical units, of a picture of these settings.
  int PicturePrintableWidth() const;
  double PaperZoom = 1.0;

  static bool UserAbort;
  static void* AbortDialog;

 private:
  // Logical units per inch of the print's mapping along x or y.
  double LogicalPerInch(bool x) const;
  bool fHaveCaps = false;
  std::string fScratch;
  bool fRasterTried = false;
  bool fRasterWritten = false;
  std::string fRasterError;
};

// ---- image views -----------------------------------------------------------
class TImageView;
// Applies the active diagram's first view of that name to the print settings
// and the display: false when a view was applied, true when there is none of
// that name (nothing changes).
bool DisplayImageView(const char* name);
// Makes the view's rows (those still in the diagram) the diagram's
// selection; the rows selected before are deselected.
void HighlightSelectedSignals(TImageView* view);
// The active diagram's first view of that name, or null.
TImageView* FindImageView(const char* name);

// Makes the printer; with a default printer it also reads its capabilities.
TBasePrinter* NewPrinter(TTimingPrintSettings* settings);
