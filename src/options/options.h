#pragma once
// The options object: every user option with its factory default.
//
// One object lives from start-up to the end of the program (GetOptions).
// Per-user options are kept in the settings file kelvane.ini through the
// settings cache (ReadFromINI at construction, SaveIniOptions at close);
// per-diagram options are kept in the PROJECT block of each diagram file
// (printOn, ReadFromPRJ) and return to their defaults whenever a diagram is
// cleared (ResetSettings).  Other subsystems read and write the fields
// directly; each field's comment names its settings key or PROJECT keyword.
//
// Windows, the undo handler and the model's scaling operations are reached
// through the options host (options/optionshost.h).
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/mystring.h"
#include "graphics/gdhost.h"
#include "options/colors.h"
#include "options/fixtime.h"
#include "options/optionshost.h"
#include "options/printsettings.h"
#include "options/liblistbase.h"
#include "options/scriptmgr.h"
#include "options/standin_sfile.h"
#include "options/filehistory.h"
#include "options/histlist.h"
#include "options/style.h"
#include "options/stylehost.h"
#include "options/tbsettings.h"

class TFileParse;
class TFileParseImp;
class TPropList;
class TZemblClient;

// Display texts of the parameters' and markers' custom labels.
extern const char* const DEFAULT_CUSTOM_STRING;
extern const char* const DEFAULT_CUSTOM_STRING_RTF;
extern const char* const DEFAULT_MARKER_CUSTOM_STRING;
extern const char* const DEFAULT_MARKER_CUSTOM_STRING_RTF;
// Factory condition and actions of new samples.
extern const char* const SampleDefaultIf;
extern const char* const SampleDefaultThen;
extern const char* const SampleDefaultElse;
// The program's version text, written under "Drovellant" in "Version".
extern const char* const VERSIONNUM;
// File names inside the program directory chosen for this port.
extern const char* const kFlipFlopLibraryName;
extern const char* const kTutorialTestBenchName;

// The end time that stands for "no end time": 2^48 base units.
inline constexpr double kNoDiagramEndTime = 281474976710656.0;

// The factory records that travel between the options and the drawing and
// design option dialogs.
struct TDrawingPrj {
  int SignalColor;
  double Unnamed1;
  double WaveformPointSize;
  int SigLabelFontHeight;
  int LabelHeight;
  int LabelOffset;
  int WaveformHexColor;
  bool Edges;
  int Unnamed2;
  int DisplayLabel;
  TMyString CustomDisplayString;
  TMyString CustomDisplayStringRTF;
  int MarkerDisplayLabel;
  TMyString MarkerCustomDisplayString;
  TMyString MarkerCustomDisplayStringRTF;
  int Unnamed3;
};
struct TDrawingIni {
  bool HideSmallParameters;
  bool TruncateZeros;
  bool HideBusSignalsOnMerge;
};
struct TDesignPrj {
  bool NoEventOverlap;
  int DefDelayRule;
};
struct TDesignIni {
  int MiddleMouseFunction;
  bool MeasureButtons;
  bool WarnOnDuplicateParameters;
  bool WarnMinMaxDialog;
  bool SmartParameterSharing;
  int UndoLevels;
};

// The rich-text library loader of a support level.  There is no library to
// load on this platform; the loader keeps the rule that only the first
// loader of a level in a run takes a handle.
class TRichEditDllLoader {
 public:
  explicit TRichEditDllLoader(int level);
  ~TRichEditDllLoader();
  TRichEditDllLoader(const TRichEditDllLoader&) = delete;
  TRichEditDllLoader& operator=(const TRichEditDllLoader&) = delete;
  // 0 when nothing was loaded.
  std::uintptr_t GetHandle() const { return fHandle; }
  static bool riched32Loaded;
  static bool riched20Loaded;

 private:
  std::uintptr_t fHandle = 0;
};
extern TRichEditDllLoader* gRichEditLoader;
extern TRichEditDllLoader* gRichEditLoader2;

// The simulator engine's client, made by the options' constructor.
extern TZemblClient* gZemblClientPtr;
// The application property list, made by the options' constructor and never
// deleted by it ("UndoBufSize", "SimulateWhat", ...).
extern TPropList* gAppProps;
TPropList* GetAppPropList();

class TOptions {
 public:
  // Builds every default, loads the settings cache and reads the settings.
  TOptions();
  // Frees what the options own; deleting the settings cache writes the
  // settings file.
  ~TOptions();
  TOptions(const TOptions&) = delete;
  TOptions& operator=(const TOptions&) = delete;

  // Defaults.
  void SetUpDefaults();
  void ResetSettings();
  void TBINIDefaults();
  void TBPRJDefaults();
  void DrawingProjectDefaults();
  void DrawingIniDefaults();
  void DesignProjectDefaults();
  void DesignIniDefaults();
  void FillDrawingPrjStruct(TDrawingPrj* p) const;
  void FillDrawingIniStruct(TDrawingIni* p) const;
  void FillDesignPrjStruct(TDesignPrj* p) const;
  void FillDesignIniStruct(TDesignIni* p) const;
  void ResetStaticColors();

  // Fonts and metrics (on the active diagram's style).
  void ResetFontsAndColors();
  void ResetFontsAndColorsExceptGlobalFont();
  void SetDefaultFont();
  void InitializeSignalHeight();
  // The label font at another height in points, the rest of it kept; false,
  // changing nothing, for a height no font can have (below 1 point, or more
  // pixels than a font height holds).
  bool SetLabelFontPoints(double points);
  void InitializeParmCellHeight();
  void InitializeTimeMeasHeight();
  void InitializeAutoNames();

  // Settings file (four sections and the calls into the others).
  void ReadFromINI();
  void SaveIniOptions();

  // PROJECT block of the diagram file.
  void printOn(std::ostream& os);
  bool ReadFromPRJ(TFileParse& reader);
  // Takes only the display style out of another diagram file (the reader
  // is opened on it as a new file).
  bool ImportStylesFromPRJ(TFileParseImp& reader);

  // Time units.
  void SetDisplayTimeUnit(TUnit u);
  void SetBaseTimeUnit(TUnit u);
  void SetBaseTimeUnitIfChanged(TUnit u);
  void SetBaseTimeUnitButKeepTimes(TUnit u);
  void SetBaseTimeUnitScaleKeep(TUnit u);
  TUnit GetDisplayTimeUnit() const { return DisplayTimeUnit; }
  TUnit GetBaseTimeUnit() const { return BaseTimeUnit; }
  TUnit GetOldDisplayTimeUnit() const { return OldDisplayTimeUnit; }
  TUnit GetOldBaseTimeUnit() const { return OldBaseTimeUnit; }
  const char* GetDisplayTimeUnitStr() const { return UnitText(DisplayTimeUnit); }
  const char* GetBaseTimeUnitStr() const { return UnitText(BaseTimeUnit); }
  // "fs" "ps" "ns" "us" "ms" "sec" "ks" "Ms" for 0 to 7, "" for any other code.
  static const char* UnitText(int unit);
  // True for the codes a diagram file may hold (0 to 7).
  static bool IsValidUnit(double code);

  int GetPixelSlant() const;
  void SetRTFSupport(int level);

  // Directories and files.
  void SetScriptDir(const char* dir);
  void SetHelpFileDir(const char* dir);
  void SetVerilogLibDir(const char* dir);
  void SetFileDir(const char* dir);
  bool NeedWaveLibFile();
  void SetSelectedSigsFromList();

  // Accessors of the script interface.
  TDiagramTestBenchSettings* GetDiagramTestBenchSettings() { return &DiagramTestBenchSettings; }
  int GetDelayMode() const { return SimulationDelayMode; }
  void SetDefaultDelayRule(int rule) { DefDelayRule = rule; }
  const char* GetTestBenchFileName() const { return TestBenchFileName; }
  const char* GetCurrentLanguage() const { return TestBenchLanguage; }
  const char* GetCurrentTransitionTiming() const { return TestBenchTransitionTiming; }
  int GetEnableSampleGeneration() const { return TestBenchEnableSampleGeneration; }
  void SetPerlOptions(const char* o) { PerlOptions = o; }
  const char* GetScriptDir() const { return ScriptDir; }
  const char* GetModelSimPath() const { return ModelSimPath; }
  bool GetEnableModelSimIntegration() const { return EnableModelSimIntegration; }
  bool GetLaunchModelSim() const { return LaunchModelSim; }
  bool GetGenerateModelSimPerlScript() const { return GenerateModelSimPerlScript; }
  bool GetGenerateModelSimBatchFile() const { return GenerateModelSimBatchFile; }
  TSFileName* GetWaveLibFileName() const { return WaveLibFile; }
  void SetDefaultParmLabel(int pref);

  // The settings file's full path (the settings directory and "/kelvane.ini").
  static std::string SettingsFilePath();

  // ---- Members, in declaration order ----------------------------------
  TDiagramTestBenchSettings DiagramTestBenchSettings;
  TDiagramStyle DefaultStyle;

  bool GetStyleFromProject;            // "Get Style From Project"
  bool InterleaveCompareSignals;       // "Interleave Compare Signals"
  bool MultipleUndoAvailable;          // undo and redo work
  bool MultipleUndoSwitchedOff;        // a snapshot did not fit the undo buffer
  int SigLabelFontHeight;              // "Sig Label Font Height", PROJECT "SigLabelFontHeight"
  int LabelHeight;                     // "Label Height", PROJECT "LabelHeight"
  bool LabelHeightFollowsFont;
  bool PlaceLower;                     // time constraints drawn in the lower row
  int PaneSplitterPos;                 // "Absolute" of "PaneSplitter"
  int RTFSupport;                      // "RTFSupport"
  COLORREF ParamStripColor;            // "Parameter Strip Hex Color"
  COLORREF ParamBackgroundColor;       // "Parameter Background Hex Color"
  COLORREF ParamStripFontColor;        // "Parameter Strip Font Hex Color"
  COLORREF ButtonBarColor;             // "Timing Window Button Bar Hex Color"
  COLORREF LabelWndBackColor;          // "Label Window Background Hex Color"
  COLORREF DrawWndBackColor;           // "Drawing Window Background Hex Color"
  COLORREF ReportWndBackColor;         // "Report Window Background Hex Color"
  COLORREF EditWndBackColor;           // "Edit Window Background Hex Color"
  COLORREF CustomColors[16];           // "Custom Hex Color 0" .. "15"
  bool NoEventOverlap;                 // PROJECT "NoEventOverlap"
  int DefDelayRule;                    // PROJECT "DefDelayRule"
  int MiddleMouseFunction;             // "Middle Mouse Function"
  bool MeasureButtons;                 // "Measure Buttons"
  bool WarnOnDuplicateParameters;      // "Warn On Duplicate Parameters"
  bool WarnMinMaxDialog;               // "Warn Min Max Dialog"
  bool SmartParameterSharing;          // "Smart Parameter Sharing"
  int UndoLevels;                      // "Undo Levels"
  COLORREF SimulatedSignalColor;
  COLORREF SimulatedNotFoundColor;
  COLORREF ComparedSignalColor;
  COLORREF WaveformDifferenceColor;
  TMyString DefaultRadix;              // "Default Radix"
  COLORREF FocusRectColor;
  int HandleSize;
  bool HideSmallParameters;            // "Hide Small Parameters"
  bool TruncateZeros;                  // "Truncate Zeros"
  bool HideBusSignalsOnMerge;          // "Hide Bus Signals On Merge"
  double TextGridX;                    // "TextGridX"
  int TextGridY;                       // "TextGridY"
  double EdgeGridX;                    // "EdgeGridX"
  bool ContinuousSimulationOff;        // "Continuous Simulation Off"
  bool ContinuousCreateModelOff;       // "Continuous Create Model Off"
  int SimulationDelayMode;             // "Simulation Delay Mode": 0 inertial, 1 transport
  TMyString FlipFlopLibrary;           // "Flip-Flop Library"
  TMyString TestBenchSignalDirection;  // "TestBenchSignalDirection"
  TMyString TestBenchSignalVhdlType;   // "TestBenchSignalVhdlType"
  TMyString TestBenchSignalVerilogType;  // "TestBenchSignalVerilogType"
  TMyString FactoryTestBenchLanguage;
  TMyString FactoryTransitionTiming;
  TMyString TestBenchSampleIfDefault;    // "TestBenchSampleIfDefault"
  TMyString TestBenchSampleThenDefault;  // "TestBenchSampleThenDefault"
  TMyString TestBenchSampleElseDefault;  // "TestBenchSampleElseDefault"
  bool TestBenchVerboseSamples;               // "TestBenchVerboseSamples"
  bool TestBenchVerboseSequenceVerification;  // "TestBenchVerboseSequenceVerification"
  bool TestBenchIncludeDelayTime;             // "TestBenchIncludeDelayTime"
  bool TestBenchVerboseDelays;                // "TestBenchVerboseDelays"
  bool TestBenchVerboseFileInput;             // "TestBenchVerboseFileInput"
  bool TestBenchExecuteFromTopLevel;          // "TestBenchExecuteFromTopLevel"
  TMyString TestBenchFileName;                // "TestBenchFileName"
  TMyString TestBenchLanguage;                // "TestBenchLanguage"
  TMyString TestBenchTransitionTiming;        // "TestBenchTransitionTiming"
  int TestBenchEnableSampleGeneration;        // "TestBenchEnableSampleGeneration"
  TMyString PerlOptions;                      // "PerlOptions"
  TMyString ModelSimPath;                     // "ModelSim Executable Path"
  bool EnableModelSimIntegration;             // "Enable ModelSim Integration"
  bool LaunchModelSim;                        // "Launch ModelSim on Build"
  bool GenerateModelSimPerlScript;            // "Generate ModelSim Perl Script"
  bool GenerateModelSimBatchFile;             // "Generate ModelSim Batch File"
  TMyString EmacsBin;                         // "Emacs Bin" (section "Editor")
  bool UsingEmacs;                            // "Using Emacs" (section "Editor")
  TMyString ScriptDir;
  TMyString HelpFile;
  TMyString TestBenchHelpFile;
  TMyString VerilogHelpFile;
  TMyString FileDir;
  TSFileName* WaveLibFile;
  int SignalHeight;                    // slot height of a row, pixels
  int RefSignalHeight;
  int ParmCellHeight;
  bool TileOnOpen;
  int TimeMeasHeight;
  int TimeLinePaneHeight;
  int EdgeHitTolerance;                // edge pick distance, pixels
  bool StatusBarMessages;              // "Timing Window Status Bar Messages"
  char LibrarySeparator[2];
  TLibListBase* StartupLibList;  // the default libraries of new diagrams
  double DiagramEndTime;               // PROJECT "DiagramEndTime"
  TUnit BaseTimeUnit;                  // PROJECT "BaseTimeUnit"
  TUnit DisplayTimeUnit;               // PROJECT "DisplayTimeUnit"
  TUnit OldBaseTimeUnit;
  TUnit OldDisplayTimeUnit;
  bool UseFullPathNames;               // PROJECT "UseFullPathNames"
  // The nine shown-item flags of PROJECT "Visible", in field order.
  bool ShowDelays;                     // "DELAYS"
  bool ShowSetups;                     // "SETUPS"
  bool ShowHolds;                      // "HOLDS"
  bool ShowText;                       // "TEXT"
  bool ShowHiddenAttachments;          // "HIDDENATTACHMENTS"
  bool ShowCriticalPaths;              // "CRITICALPATHS"
  bool ShowGridLines;                  // "GRIDLINES"
  bool ShowSamples;                    // "SAMPLES"
  bool ShowUncertainty;                // "UNCERTAINTY"
  bool UpdateSignalDialog;
  bool FilterParmsState;
  bool FilterSignalsState;
  bool RedParms;                       // "Red Parms"
  TMyString VerilogTemplate;           // "Verilog Template"
  TMyString VHDLTemplate;              // "VHDL Template"
  TMyString VeraTemplate;              // "Vera Template"
  COLORREF SelectionHighlightColor;
  COLORREF SelectionTextColor;
  HBRUSH SelectionHighlightBrush;      // solid, of the highlight colour; owned
  TMyString SignalAutoName;            // "Signal Auto Name"
  TMyString ClockAutoName;             // "Clock Auto Name"
  TMyString BusAutoName;               // "Bus Auto Name"
  TMyString DelayAutoName;             // "Delay Auto Name"
  TMyString SetupAutoName;             // "Setup Auto Name"
  TMyString HoldAutoName;              // "Hold Auto Name"
  TFileHistory FileHistory;
  TFileHistory ProjectHistory;
  TFileHistory EditorHistory;
  TScriptMgr* DynamicScripts;          // "Dynamic Scripts"
  TScriptMgr* ImportFilters;           // "Import Filters"
  TScriptMgr* ExportFilters;           // "Export Filters"
  TScriptMgr* ConditionalRoutines;     // "Conditional Routines"
  TScriptMgr* ActionRoutines;          // "Action Routines"
  int ExportFileType;                  // "ExportFileType"
  int ImportFileType;                  // "ImportFileType"
  TTimingPrintSettings PrintSettings;
  unsigned WhenToHighlight;            // "When To Highlight" (section "Editor")
  bool EditWindowPrintInColor;         // "Edit Window Print In Color" (section "Editor")
  int ClipboardCopyChoice;
  TMyString FilterFile;                // "Filter File"
  bool UsesFilterFile;                 // "Uses Filter File"
  std::vector<int> SelectedSignalPositions;  // from PROJECT "SelectedSignals"

  // Size in bytes of the undo snapshot buffer last asked for.
  std::size_t UndoBufferBytes;

 private:
  class TUnitSource : public TTimeUnitSource {
   public:
    explicit TUnitSource(const TOptions& o) : fOptions(o) {}
    TUnit GetBaseTimeUnit() const override { return fOptions.BaseTimeUnit; }
    TUnit GetDisplayTimeUnit() const override { return fOptions.DisplayTimeUnit; }

   private:
    const TOptions& fOptions;
  };
  TUnitSource fUnitSource;

  // What the font objects and devices ask of the options.
  class TGraphicsHost : public IGraphicsHost {
   public:
    explicit TGraphicsHost(TOptions& o) : fOptions(o) {}
    TFontObject& DiagramStyle() override { return *GetDiagramStyle(); }
    TDrawWndFontObject& DrawWndFont() override { return GetDiagramStyle()->DrawWndFont; }
    bool RightJustifySigNames() override { return GetDiagramStyle()->RightJustifySigNames; }
    int RTFSupport() override { return fOptions.RTFSupport; }
    void SetDefaultFont(TFontObject& style) override { SetDefaultDiagramFont(style); }
    COLORREF HighlightColor() override { return fOptions.SelectionHighlightColor; }
    COLORREF HighlightTextColor() override { return fOptions.SelectionTextColor; }
    HBRUSH HighlightBrush() override { return fOptions.SelectionHighlightBrush; }
    void StyleFontChanged() override;
    HWND DrawWnd() override { return nullptr; }
    void CalcParmTextLengths() override { GetOptionsHost().CalcParmTextLengths(); }
    const char* AppName() override { return "kelvane"; }

   private:
    TOptions& fOptions;
  };
  TGraphicsHost fGraphicsHost;
  IGraphicsHost* fPreviousGraphicsHost = nullptr;

  // What the diagram style asks of the options: the slot height and the
  // values the options keep for it.
  class TStyleHost : public IStyleHost {
   public:
    explicit TStyleHost(TOptions& o) : fOptions(o) {}
    int GetSlotHeight() override { return fOptions.SignalHeight; }
    void InitializeSignalHeight(TDiagramStyle&) override { fOptions.InitializeSignalHeight(); }
    void SetParamCellHeight(int pixels) override { fOptions.ParmCellHeight = pixels; }
    void SetDrawWndBackground(COLORREF color) override { fOptions.DrawWndBackColor = color; }
    void ResetFontsAndColors(TDiagramStyle&) override { fOptions.ResetFontsAndColors(); }
    // The label pane paints with the options' colour.
    void LabelWndSetBackgroundColor() override {
      COLORREF c = 0;
      GetDiagramStyle()->LabelWndFont.GetBackGndColor(c);
      fOptions.LabelWndBackColor = c;
    }
    bool PrintSettingsReadIn(int fieldType, const char* value) override {
      return fOptions.PrintSettings.ReadIn(fieldType, value);
    }
    // The pens belong to the rows, which the options' host reaches.
    void InitSignalPens() override { GetOptionsHost().InitSignalPens(fOptions); }

   private:
    TOptions& fOptions;
  };
  TStyleHost fStyleHost;
  IStyleHost* fPreviousStyleHost = nullptr;
  bool fStyleReaderInstalled = false;

  // The native reader hands the PROJECT and DIAGRAMTESTBENCHSETTINGS blocks
  // (and, until the signals subsystem installs its own, STYLE) to the options.
  void InstallBlockReaders();
  void RemoveBlockReaders();

  void SetUndoBufferMiB(double mib, bool fromSettings);
};

// Logical pixels per inch of the screen, vertically.
int ScreenPixelsPerInchY();

// The single options object (null before it is made and after it is gone).
extern TOptions* gOptionsPtr;
TOptions* GetOptions();

// The parameter table's first five columns.
struct TColumn {
  const char* name;
  int rightEdge;  // pixels
  int width;      // characters
};
extern TColumn Col[5];
extern const int COLLEN[5];
// Lays the columns out for a font of this average character width.
void InitColumn(int averageCharWidth);
// Left edge in pixels of a column; -1 outside 0 to 4.
int GetCellLeftside(int column);

// The source name with the text from the last "." of its file name on
// replaced by the extension (with its dot), or the extension appended.
std::string ReplaceFileExtension(const char* source, const char* extension);
// The same into a caller's buffer, cut to fit (always terminated).
void ReplaceFileExtension(const char* source, const char* extension, char* dest, std::size_t destSize);
