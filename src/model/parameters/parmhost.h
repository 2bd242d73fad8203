#pragma once
// What the timing parameters need of the windows, dialogs and libraries
// around them.
//
// Parameters tell the parameter table about changed, added and removed
// values, ask the library list for values, ask the selection which
// instance is selected, map times and rows to pixels, repaint parts of the
// drawing window and ask the delay correlation for distances.  Those live
// above the model, so parameters reach them through this host.  The
// program installs a host that forwards to the real windows; the default
// one knows no windows, no libraries and no selection: it maps times and
// rows through the rows host, finds the correlation groups of the active
// diagram's list, and records nothing.  That is enough for values and
// instances to be made, edited, read and written without any window.
//
// The options (GetOptions) are read through the functions at the end, which
// answer the factory defaults while no options object exists.
#include <functional>

#include "core/dlist.h"
#include "platform/gdiclass.h"

class TParm;
class TParmData;
class TParmDataList;
class TCorrelationGroup;
class TSmartEvent;
class TSigObjIterator;
class TLibList;

class IParmHost {
 public:
  IParmHost() = default;
  virtual ~IParmHost();
  IParmHost(const IParmHost&) = delete;
  IParmHost& operator=(const IParmHost&) = delete;

  // --- Parameter table ----------------------------------------------------
  // Repaints the cell of the value's row: column 0 name, 1 minimum, 2
  // maximum, 4 comment; setups and holds pass 3 (their margins).
  virtual void ParmDataChanged(TParmData* value, int column) { (void)value, (void)column; }
  // A visible value was added (the table adds its row).
  virtual void VisibleParmDataAdded() {}
  // The instance's row becomes the current cell.
  virtual void SetCurCellPt(TParm* parm) { (void)parm; }
  // The message for a naming error code of TParmData::IsBadName.
  virtual void NameErrorMessages(int code) { (void)code; }
  // A value was removed.
  virtual void ParmDataDeleted(TParmData* value) { (void)value; }
  // The whole table repaints.
  virtual void RepaintGrid() {}

  // --- Libraries and correlation groups -----------------------------------
  // The library value of that name, marked as referenced by the diagram;
  // null when no open library holds one.  `libs` is the library list to
  // search (null: the diagram's).
  virtual TParmData* ReferenceParmData(TLibList* libs, const char* name);
  // Takes a library value into the active diagram's value list and answers
  // the value the diagram holds now: the referenced copy itself when the
  // diagram's library list holds it, else a new copy.
  virtual TParmData* CopyReferenceParmToProject(TParmData* libValue);
  // The active diagram's correlation group of that name (byte-wise), or null.
  virtual TCorrelationGroup* FindCorGroup(const char* name);

  // --- Selection ----------------------------------------------------------
  // The selected instance while the selection is valid, else null: what
  // SelectedParmHook answers when set, else SelectedParm.
  virtual TParm* GetValidSelectedParm();

  // --- Drawing window -----------------------------------------------------
  // The end of the drawing window's horizontal range (base units).
  virtual double GetMaxTime();
  virtual int TimeToPixels(double t);
  virtual double PixelsToTime(int x);
  // The time range the drawing window shows (base units, both ends in);
  // with no window, the whole time axis.
  virtual void GetShownTimeRange(double& from, double& to);
  // The printer is drawing the diagram: every parameter counts as visible,
  // and labels outside the printed range are left out.
  virtual bool IsPrinting() { return Printing; }
  // How far below a row's reference line the row draws a state.
  virtual int StateOffset(char state) { return state == 'Z' ? ParmLevelHeight / 2 : 0; }
  // The width of a drag handle and the pen colour of the focus rectangle.
  virtual int GetHandleWidth() { return HandleWidth; }
  virtual COLORREF GetFocusColor() { return RGB(255, 0, 255); }
  // The top pixel row of the cursor's row.
  virtual int SignalsToPixels(const TSigObjIterator& row);
  virtual TRect GetClientRect();
  virtual void InvalidateRect(const TRect& rect, bool erase) { (void)rect, (void)erase; }
  virtual void InvalidateDrawWnd(bool erase) { (void)erase; }
  // True when the time range lies wholly in a compressed part of the axis.
  virtual bool IsRangeCompressed(double from, double to) {
    (void)from, (void)to;
    return false;
  }
  // The height in pixels of one parameter level.
  virtual int GetParmLevelHeight() { return ParmLevelHeight; }
  // The pixel width of a label (kind 1 plain, 2 rich text) in the
  // parameter font.
  virtual int MeasureLabel(const char* text, unsigned kind);
  // Whether the display filters hide the name (kind 2: a parameter).
  virtual bool IsHiddenAfterFiltering(int kind, const char* name);

  // What the default host answers.
  TParm* SelectedParm = nullptr;
  int ParmLevelHeight = 16;
  int HandleWidth = 10;
  bool Printing = false;
};

// The host in force (never null: the default one until another is set).
IParmHost& GetParmHost();
// Installs a host (null: the default one again) and answers the previous
// one (null when it was the default).  The host must outlive its
// installation.
IParmHost* SetParmHost(IParmHost* host);
// The selection of the active diagram, asked by every host that keeps the
// default GetValidSelectedParm (whichever host is installed).
std::function<TParm*()>& SelectedParmHook();

// --- Options the parameters read (factory defaults without options) ------
bool OptSmartParameterSharing();   // "Smart Parameter Sharing"
bool OptWarnOnDuplicateParameters();  // "Warn On Duplicate Parameters"
bool OptRedParms();                // "Red Parms"
bool OptShowCriticalPaths();       // PROJECT "Visible" CRITICALPATHS
bool OptShowDelays();              // "DELAYS"
bool OptShowSetups();              // "SETUPS"
bool OptShowHolds();               // "HOLDS"
bool OptShowSamples();             // "SAMPLES"
int OptDefDelayRule();             // PROJECT "DefDelayRule"
int OptRTFSupport();               // "RTFSupport"
bool OptPlaceLower();              // constraints drawn in the lower row
bool OptHideSmallParameters();     // "Hide Small Parameters"
bool OptNoEventOverlap();          // PROJECT "NoEventOverlap"
bool OptDynamSizedSignals();       // STYLE "DynamSizedSignals"
const char* OptSampleIfDefault();    // "TestBenchSampleIfDefault"
const char* OptSampleThenDefault();  // "TestBenchSampleThenDefault"
const char* OptSampleElseDefault();  // "TestBenchSampleElseDefault"
