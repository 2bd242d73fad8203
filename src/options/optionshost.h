#pragma once
// What the options object needs of the windows, the active diagram and the
// other subsystems that live above it.
//
// The options are built before any window exists and are used by code that
// has no windows at all (tests, command-line tools), so they reach the
// drawing window, the parameter window, the label window, the status bar,
// the undo handler and the model's scaling operations only through this
// interface.  The application installs its own host; until then the default
// host below stands in: it does nothing for the window requests and keeps
// the values of the drawing window and the document that the diagram-file
// blocks read and write, so those blocks round-trip without windows.
#include <cstddef>
#include <vector>

#include "options/fixtime.h"

class TOptions;
class TLibListBase;
class TFontObject;
class TZemblClient;

class IOptionsHost {
 public:
  IOptionsHost() = default;
  virtual ~IOptionsHost();
  IOptionsHost(const IOptionsHost&) = delete;
  IOptionsHost& operator=(const IOptionsHost&) = delete;

  // --- Start-up objects of other subsystems -------------------------------
  // The simulator engine's client (null while there is no engine).
  virtual TZemblClient* NewZemblClient() { return nullptr; }
  // The shared memory stream of the undo snapshots, of this many bytes.
  virtual void NewBigHolder(std::size_t bytes) { fBigHolderBytes = bytes; }

  // --- Model operations ---------------------------------------------------
  // Parameters re-evaluate after a change of a time unit.
  virtual void BaseTimeUnitChanged() {}
  // Every row of the diagram converts its stored times from the current
  // base unit to u (list order).
  virtual void ScaleSignals(TUnit u) { (void)u; }
  // Every parameter data converts its min and max expressions to u.
  virtual void ScaleParmData(TUnit u) { (void)u; }
  // Records an undo snapshot after an edit.
  virtual void TimingDocSaveAction(const char* label) { (void)label; }
  // The shared signal pens are rebuilt from the waveform width and colour.
  virtual void InitSignalPens(TOptions& options) { (void)options; }
  // True when the diagram has clocked simulated signals, or the current
  // simulation project made a test bench with clocked simulated signals.
  virtual bool NeedWaveLibFile() { return false; }
  // The automatic-name prefixes of the row and parameter kinds are set from
  // the options' six prefixes.
  virtual void SetAutoNamePrefixes(const TOptions& options) { (void)options; }

  // --- Drawing window -------------------------------------------------------
  virtual void ScaleZoomLevel(TUnit newUnit) { (void)newUnit; }
  virtual void ZoomFull() {}
  // Grid window, time line and drawing window repaint; the drawing window
  // recomputes what needs repainting.
  virtual void InvalidateAfterUnitChange() {}
  virtual void CalcParmTextLengths() {}
  // The report window shows its breakpoints in the new display unit.
  virtual void UpdateBreakPoints() {}
  virtual double GetTimePerPixel() { return fTimePerPixel; }
  // Only positive, finite values arrive here.
  virtual void SetTimePerPixel(double t) { fTimePerPixel = t; }
  virtual double GetDrawHScroll() { return fDrawH; }
  virtual double GetDrawVScroll() { return fDrawV; }
  virtual void RedrawDgm() {}

  // --- Parameter window -----------------------------------------------------
  virtual double GetGridVScroll() { return fGridV; }
  // Right edge of the parameter table's client area; negative: no window.
  virtual int GetGridClientRight() { return -1; }
  // The parameter window's display-unit change (repaints the table); the
  // default sets the options' display unit when it differs.
  virtual void ParmWindowSetDisplayTimeUnit(TOptions& options, TUnit u);

  // --- Label window and selection ------------------------------------------
  // 0-based positions, in the diagram's row list, of the rows selected in
  // the label window, in selection order.
  virtual std::vector<int> GetSelectedSignalPositions() { return fSelected; }
  // Number of rows in the diagram's row list.
  virtual int GetScrSignalCount() { return fRowCount; }
  // Selects the rows at these positions (all valid, in order), records that
  // rows are selected and marks the selection valid.
  virtual void SelectSignals(const std::vector<int>& positions) { fSelected = positions; }
  virtual void SetLabelJustification() {}

  // --- Fonts and metrics ----------------------------------------------------
  // Line height in pixels of a font (on the window that shows it).
  virtual int FontPixelHeight(TFontObject& font);
  // Character height plus external leading of the time-measure window's font.
  virtual int TimeMeasureTextHeight() { return 16; }
  virtual void InitializeSelectionBitmaps() {}
  // Label window font changed, time line repainted, grid font changed,
  // parameter view laid out again.
  virtual void FontsReset() {}

  // --- Document -------------------------------------------------------------
  virtual double GetImportStartTime() { return fImportStart; }
  virtual double GetImportEndTime() { return fImportEnd; }
  virtual void SetImportStartTime(double t) { fImportStart = t; }
  virtual void SetImportEndTime(double t) { fImportEnd = t; }
  // The active diagram's parameter library list.
  virtual TLibListBase* GetActiveLibList();

  // --- Shell ------------------------------------------------------------------
  virtual void WndSaveAllWindowPositions() {}
  // Whether the status bar shows messages (null host: the option itself).
  virtual bool StatusBarEnabled(const TOptions& options);
  virtual bool DiagramBarIsVisible() { return true; }
  virtual int GetTabSpaces() { return fTabSpaces; }
  virtual void SetTabSpaces(int n) { fTabSpaces = n; }
  virtual void SetUpButtonVisibilityList() {}
  virtual void ReadButtonVisibility(const char* iniFile) { (void)iniFile; }
  virtual void WriteButtonVisibility(const char* iniFile) { (void)iniFile; }
  // Rich-text conversion control closed and made anew for a support level.
  virtual void RecreateRichEdit(int level) { (void)level; }

  // What the default host remembers (tests look at them).
  std::size_t fBigHolderBytes = 0;
  double fTimePerPixel = 1.0;
  double fDrawH = 0.0, fDrawV = 0.0, fGridV = 0.0;
  double fImportStart = 0.0, fImportEnd = 0.0;
  std::vector<int> fSelected;
  int fRowCount = 0;
  int fTabSpaces = 2;

 private:
  TLibListBase* fLibs = nullptr;  // the host's own list, made on first use
};

// The host the options use; the built-in default until one is installed.
IOptionsHost& GetOptionsHost();
// Installs a host (null: back to the default) and returns the previous one
// (null when that was the default).  The host must outlive its installation.
IOptionsHost* SetOptionsHost(IOptionsHost* host);
