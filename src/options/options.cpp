#include "options/options.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "core/prop.h"
#include "options/propcache.h"
#include "reader/blockreaders.h"
#include "reader/fileparseimp.h"

const char* const DEFAULT_CUSTOM_STRING = "%n v=%mv,%Mv f=%mf,%Mf m=%mm,%Mm d=%md,%Md %c";
const char* const DEFAULT_CUSTOM_STRING_RTF =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}}{\\colortbl\\red0\\green0\\blue0;}"
    "\\deflang1033\\pard\\plain\\f0\\fs20 %n v=%mv,%Mv f=%mf,%Mf m=%mm,%Mm d=%md,%Md %c \\par}";
const char* const DEFAULT_MARKER_CUSTOM_STRING = "%n v=%mv,%Mv d=%md %t";
const char* const DEFAULT_MARKER_CUSTOM_STRING_RTF =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}}{\\colortbl\\red0\\green0\\blue0;}"
    "\\deflang1033\\pard\\plain\\f0\\fs20 %n v=%mv,%Mv d=%md %t \\par}";
const char* const SampleDefaultIf = "Sample state matches";
const char* const SampleDefaultThen = "Do Nothing";
const char* const SampleDefaultElse = "Display Message";
const char* const VERSIONNUM = "7.0b";
const char* const kFlipFlopLibraryName = "exactdelay.v";
const char* const kTutorialTestBenchName = "tutorial_tb.v";

TOptions* gOptionsPtr = nullptr;
TZemblClient* gZemblClientPtr = nullptr;
TRichEditDllLoader* gRichEditLoader = nullptr;
TRichEditDllLoader* gRichEditLoader2 = nullptr;

// The application property list; made by the options and kept to the end of
// the process (code running after the options are gone may still read it).
TPropList* gAppProps = nullptr;

namespace {

const char* const kHelpFileName = "kelvane.html";
const char* const kTestBenchHelpFileName = "testbench.html";
const char* const kVerilogHelpFileName = "verilog.html";
}  // namespace

TPropList* GetAppPropList() { return gAppProps; }

TOptions* GetOptions() { return gOptionsPtr; }

// ---------------------------------------------------------------------------
// Rich-text loaders

bool TRichEditDllLoader::riched32Loaded = false;
bool TRichEditDllLoader::riched20Loaded = false;

TRichEditDllLoader::TRichEditDllLoader(int level) {
  // No rich-text library exists to be loaded here; a non-zero handle only
  // marks the first loader of its level, as the library load would.
  if (level == 1 && !riched32Loaded) {
    fHandle = 1;
    riched32Loaded = true;
  } else if (level == 2 && !riched20Loaded) {
    fHandle = 2;
    riched20Loaded = true;
  }
}

TRichEditDllLoader::~TRichEditDllLoader() { fHandle = 0; }

// ---------------------------------------------------------------------------
// Construction and destruction

TOptions::TOptions()
    : GetStyleFromProject(false),
      InterleaveCompareSignals(false),
      MultipleUndoAvailable(false),
      MultipleUndoSwitchedOff(false),
      SigLabelFontHeight(0),
      LabelHeight(0),
      LabelHeightFollowsFont(false),
      PlaceLower(false),
      PaneSplitterPos(0),
      RTFSupport(0),
      ParamStripColor(0),
      ParamBackgroundColor(0),
      ParamStripFontColor(0),
      ButtonBarColor(0),
      LabelWndBackColor(0),
      DrawWndBackColor(0),
      ReportWndBackColor(0),
      EditWndBackColor(0),
      CustomColors{},
      NoEventOverlap(false),
      DefDelayRule(0),
      MiddleMouseFunction(0),
      MeasureButtons(false),
      WarnOnDuplicateParameters(false),
      WarnMinMaxDialog(false),
      SmartParameterSharing(false),
      UndoLevels(0),
      SimulatedSignalColor(0),
      SimulatedNotFoundColor(0),
      ComparedSignalColor(0),
      WaveformDifferenceColor(0),
      FocusRectColor(0),
      HandleSize(0),
      HideSmallParameters(false),
      TruncateZeros(false),
      HideBusSignalsOnMerge(false),
      TextGridX(0),
      TextGridY(0),
      EdgeGridX(0),
      ContinuousSimulationOff(false),
      ContinuousCreateModelOff(false),
      SimulationDelayMode(0),
      TestBenchVerboseSamples(false),
      TestBenchVerboseSequenceVerification(false),
      TestBenchIncludeDelayTime(false),
      TestBenchVerboseDelays(false),
      TestBenchVerboseFileInput(false),
      TestBenchExecuteFromTopLevel(false),
      TestBenchEnableSampleGeneration(0),
      EnableModelSimIntegration(false),
      LaunchModelSim(false),
      GenerateModelSimPerlScript(false),
      GenerateModelSimBatchFile(false),
      UsingEmacs(false),
      WaveLibFile(nullptr),
      SignalHeight(0),
      RefSignalHeight(0),
      ParmCellHeight(0),
      TileOnOpen(false),
      TimeMeasHeight(0),
      TimeLinePaneHeight(0),
      EdgeHitTolerance(0),
      StatusBarMessages(false),
      LibrarySeparator{},
      StartupLibList(nullptr),
      DiagramEndTime(0),
      BaseTimeUnit(TU_ps),
      DisplayTimeUnit(TU_ns),
      OldBaseTimeUnit(TU_ps),
      OldDisplayTimeUnit(TU_ns),
      UseFullPathNames(false),
      ShowDelays(false),
      ShowSetups(false),
      ShowHolds(false),
      ShowText(false),
      ShowHiddenAttachments(false),
      ShowCriticalPaths(false),
      ShowGridLines(false),
      ShowSamples(false),
      ShowUncertainty(false),
      UpdateSignalDialog(false),
      FilterParmsState(false),
      FilterSignalsState(false),
      RedParms(false),
      SelectionHighlightColor(0),
      SelectionTextColor(0),
      SelectionHighlightBrush(nullptr),
      FileHistory("File", 240),
      ProjectHistory("Project", 288),
      EditorHistory("Editor", 320),
      DynamicScripts(nullptr),
      ImportFilters(nullptr),
      ExportFilters(nullptr),
      ConditionalRoutines(nullptr),
      ActionRoutines(nullptr),
      ExportFileType(0),
      ImportFileType(0),
      WhenToHighlight(0),
      EditWindowPrintInColor(false),
      ClipboardCopyChoice(11),
      UsesFilterFile(false),
      UndoBufferBytes(0),
      fUnitSource(*this),
      fGraphicsHost(*this),
      fStyleHost(*this) {
  IOptionsHost& host = GetOptionsHost();
  gOptionsPtr = this;
  SetTimeUnitSource(&fUnitSource);
  fPreviousGraphicsHost = SetGraphicsHost(&fGraphicsHost);
  fPreviousStyleHost = SetStyleHost(&fStyleHost);
  SetNoDiagramStyle(&DefaultStyle);
  InstallBlockReaders();
  SetUndoBufferMiB(1, false);
  GetStyleFromProject = InterleaveCompareSignals = MultipleUndoAvailable = true;
  MultipleUndoSwitchedOff = false;
  gZemblClientPtr = host.NewZemblClient();
  RTFSupport = 1;
  StartupLibList = new TLibEntryList;
  // Created in this order, kept in field order.
  DynamicScripts = new TScriptMgr("Dynamic Scripts");
  ExportFilters = new TScriptMgr("Export Filters");
  ImportFilters = new TScriptMgr("Import Filters");
  ConditionalRoutines = new TScriptMgr("Conditional Routines");
  ActionRoutines = new TScriptMgr("Action Routines");
  if (!gAppProps) gAppProps = new TPropList;
  if (!gHistoryListList) gHistoryListList = new THistoryListList;
  FocusRectColor = RGB(255, 0, 255);
  HandleSize = 10;
  ContinuousCreateModelOff = ContinuousSimulationOff = false;
  FlipFlopLibrary = kFlipFlopLibraryName;
  SetUpDefaults();
  CreateAndLoadPropCache();
  ReadFromINI();
  ReportUnreadSettings();
  gRichEditLoader = new TRichEditDllLoader(1);
}

TOptions::~TOptions() {
  RemoveBlockReaders();
  if (SelectionHighlightBrush) DeleteObject(SelectionHighlightBrush);
  SelectionHighlightBrush = nullptr;
  StartupLibList->Clear();
  delete StartupLibList;
  StartupLibList = nullptr;
  delete DynamicScripts;
  delete ExportFilters;
  delete ImportFilters;
  delete ConditionalRoutines;
  delete ActionRoutines;
  DynamicScripts = ExportFilters = ImportFilters = ConditionalRoutines = ActionRoutines = nullptr;
  delete gRichEditLoader;
  gRichEditLoader = nullptr;
  delete gRichEditLoader2;
  gRichEditLoader2 = nullptr;
  delete gPropCache;  // writes the settings file
  gPropCache = nullptr;
  SetTimeUnitSource(nullptr);
  SetGraphicsHost(fPreviousGraphicsHost);
  SetStyleHost(fPreviousStyleHost);
  SetNoDiagramStyle(nullptr);
  if (gOptionsPtr == this) gOptionsPtr = nullptr;
}

void TOptions::InstallBlockReaders() {
  RegisterBlockReader(TBlockKind::Project, [](TFileParseImp& r, TFileOptions) {
    TOptions* o = GetOptions();
    return o ? o->ReadFromPRJ(r) : r.SkipRecord();
  });
  RegisterBlockReader(TBlockKind::DiagramSettings, [](TFileParseImp& r, TFileOptions) {
    TOptions* o = GetOptions();
    return o ? o->DiagramTestBenchSettings.ReadFromPRJ(r) : r.SkipRecord();
  });
  if (!GetBlockReader(TBlockKind::Style)) {
    RegisterBlockReader(TBlockKind::Style, [](TFileParseImp& r, TFileOptions) {
      return GetDiagramStyle()->ReadFromPRJ(r);
    });
    fStyleReaderInstalled = true;
  }
}

void TOptions::RemoveBlockReaders() {
  RegisterBlockReader(TBlockKind::Project, TBlockReader());
  RegisterBlockReader(TBlockKind::DiagramSettings, TBlockReader());
  if (fStyleReaderInstalled) RegisterBlockReader(TBlockKind::Style, TBlockReader());
  fStyleReaderInstalled = false;
}

void TOptions::TGraphicsHost::StyleFontChanged() {
  TDiagramStyle* active = GetDiagramStyle();
  if (active != &fOptions.DefaultStyle) fOptions.DefaultStyle = *active;
}

int ScreenPixelsPerInchY() {
  std::unique_ptr<TGdiDC> screen = CreateScreenDC();
  return screen ? screen->GetDeviceCaps(LOGPIXELSY) : 96;
}

// ---------------------------------------------------------------------------
// Defaults

void TOptions::SetUpDefaults() {
  SignalHeight = RefSignalHeight = ParmCellHeight = 0;
  SigLabelFontHeight = 0;
  LabelHeight = 0;
  DefaultStyle.LabelOffset = 0;
  LabelHeightFollowsFont = true;
  PlaceLower = true;
  EdgeHitTolerance = 7;
  UpdateSignalDialog = true;
  TileOnOpen = false;
  DefaultStyle.ParamWndCellDisplay = 0;
  StatusBarMessages = true;
  LibrarySeparator[0] = ':';
  LibrarySeparator[1] = '\0';
  DesignIniDefaults();
  DrawingIniDefaults();
  ResetStaticColors();
  PrintSettings.StaticDefaults();
  TBINIDefaults();
  ResetSettings();
}

void TOptions::ResetSettings() {
  DesignProjectDefaults();
  DrawingProjectDefaults();
  DiagramEndTime = kNoDiagramEndTime;
  BaseTimeUnit = OldBaseTimeUnit = TU_ps;
  DisplayTimeUnit = OldDisplayTimeUnit = TU_ns;
  TFixTime::AdjustDecPos();
  ShowDelays = ShowSetups = ShowHolds = ShowText = ShowHiddenAttachments = ShowCriticalPaths = ShowGridLines =
      ShowSamples = ShowUncertainty = true;
  UseFullPathNames = true;
  FilterParmsState = FilterSignalsState = true;
  RedParms = true;
  TBPRJDefaults();
}

void TOptions::TBINIDefaults() {
  TestBenchSignalDirection = "output";
  TestBenchSignalVhdlType = "std_logic";
  TestBenchSignalVerilogType = "wire";
  FactoryTestBenchLanguage = "Verilog";
  FactoryTransitionTiming = "minmax";
  TestBenchSampleIfDefault = SampleDefaultIf;
  TestBenchSampleThenDefault = SampleDefaultThen;
  TestBenchSampleElseDefault = SampleDefaultElse;
  TestBenchVerboseSamples = false;
  TestBenchVerboseSequenceVerification = false;
  TestBenchIncludeDelayTime = true;
  TestBenchVerboseDelays = false;
  TestBenchVerboseFileInput = false;
  TestBenchExecuteFromTopLevel = true;
  TestBenchFileName = "";
  TestBenchLanguage = FactoryTestBenchLanguage;
  TestBenchTransitionTiming = FactoryTransitionTiming;
  TestBenchEnableSampleGeneration = 1;
}

void TOptions::TBPRJDefaults() { DiagramTestBenchSettings.ResetSettings(); }

void TOptions::FillDrawingPrjStruct(TDrawingPrj* p) const {
  p->SignalColor = 2;
  p->Unnamed1 = 1.0;
  p->WaveformPointSize = 1.0;
  p->SigLabelFontHeight = 10;
  p->LabelHeight = 12;
  p->LabelOffset = DefaultStyle.LabelOffset;
  p->WaveformHexColor = 0;
  p->Edges = true;
  p->Unnamed2 = 2;
  p->DisplayLabel = 0;
  p->CustomDisplayString = DEFAULT_CUSTOM_STRING;
  p->CustomDisplayStringRTF = DEFAULT_CUSTOM_STRING_RTF;
  p->MarkerDisplayLabel = 6;
  p->MarkerCustomDisplayString = DEFAULT_MARKER_CUSTOM_STRING;
  p->MarkerCustomDisplayStringRTF = DEFAULT_MARKER_CUSTOM_STRING_RTF;
  p->Unnamed3 = 0;
}

void TOptions::FillDrawingIniStruct(TDrawingIni* p) const {
  p->HideSmallParameters = false;
  p->TruncateZeros = true;
  p->HideBusSignalsOnMerge = false;
}

void TOptions::FillDesignPrjStruct(TDesignPrj* p) const {
  p->NoEventOverlap = false;
  p->DefDelayRule = 1;
}

void TOptions::FillDesignIniStruct(TDesignIni* p) const {
  p->MiddleMouseFunction = 0;
  p->MeasureButtons = true;
  p->WarnOnDuplicateParameters = true;
  p->WarnMinMaxDialog = false;
  p->SmartParameterSharing = true;
  p->UndoLevels = 20;
}

void TOptions::DrawingProjectDefaults() {
  TDrawingPrj p;
  FillDrawingPrjStruct(&p);
  SigLabelFontHeight = p.SigLabelFontHeight;
  LabelHeight = p.LabelHeight;
  SimulatedSignalColor = RGB(196, 0, 196);
  SimulatedNotFoundColor = RGB(176, 176, 176);
  ComparedSignalColor = RGB(0, 0, 255);
  WaveformDifferenceColor = RGB(255, 0, 0);
}

void TOptions::DrawingIniDefaults() {
  TDrawingIni p;
  FillDrawingIniStruct(&p);
  HideSmallParameters = p.HideSmallParameters;
  TruncateZeros = p.TruncateZeros;
  HideBusSignalsOnMerge = p.HideBusSignalsOnMerge;
  DefaultRadix = "hex";
}

void TOptions::DesignProjectDefaults() {
  TDesignPrj p;
  FillDesignPrjStruct(&p);
  NoEventOverlap = p.NoEventOverlap;
  DefDelayRule = p.DefDelayRule;
}

void TOptions::DesignIniDefaults() {
  TDesignIni p;
  FillDesignIniStruct(&p);
  MiddleMouseFunction = p.MiddleMouseFunction;
  MeasureButtons = p.MeasureButtons;
  WarnOnDuplicateParameters = p.WarnOnDuplicateParameters;
  WarnMinMaxDialog = p.WarnMinMaxDialog;
  SmartParameterSharing = p.SmartParameterSharing;
  UndoLevels = p.UndoLevels;
}

void TOptions::ResetStaticColors() {
  ParamStripColor = RGB(255, 255, 127);
  ParamBackgroundColor = MwGetTrueRGBValue(GetSysColor(COLOR_WINDOW));
  ParamStripFontColor = RGB(0, 0, 0);
  ButtonBarColor = RGB(128, 0, 128);
  LabelWndBackColor = MwGetTrueRGBValue(GetSysColor(COLOR_WINDOW));
  DrawWndBackColor = MwGetTrueRGBValue(GetSysColor(COLOR_WINDOW));
  ReportWndBackColor = MwGetTrueRGBValue(GetSysColor(COLOR_WINDOW));
  EditWndBackColor = MwGetTrueRGBValue(GetSysColor(COLOR_WINDOW));
  SelectionHighlightColor = MwGetTrueRGBValue(GetSysColor(COLOR_HIGHLIGHT));
  SelectionTextColor = MwGetTrueRGBValue(GetSysColor(COLOR_HIGHLIGHTTEXT));
  if (SelectionHighlightBrush) DeleteObject(SelectionHighlightBrush);
  SelectionHighlightBrush = CreateSolidBrush(SelectionHighlightColor);
}

// ---------------------------------------------------------------------------
// Fonts and metrics

void TOptions::ResetFontsAndColors() {
  SetDefaultFont();
  ResetFontsAndColorsExceptGlobalFont();
}

void TOptions::ResetFontsAndColorsExceptGlobalFont() {
  TDiagramStyle* style = GetDiagramStyle();
  IOptionsHost& host = GetOptionsHost();
  style->DrawWndFont.HighReset(nullptr);
  style->LabelWndFont.HighReset(nullptr);
  style->GridWndFont.HighReset(nullptr);
  style->ExprWndFont.HighReset(nullptr);
  InitializeSignalHeight();
  InitializeParmCellHeight();
  // The parameter window lays itself out by the new cell height.
  host.FontsReset();
  // The panes paint with the options' colours, so these follow the fonts'
  // backgrounds back to the defaults: a record whose colours read "DEFAULT"
  // (an undo to the first colour) must bring the default colour back.
  COLORREF back = 0;
  style->LabelWndFont.GetBackGndColor(back);
  LabelWndBackColor = back;
  style->DrawWndFont.GetBackGndColor(back);
  DrawWndBackColor = back;
  if (style != &DefaultStyle) DefaultStyle = *style;
}

void TOptions::SetDefaultFont() { SetDefaultDiagramFont(*GetDiagramStyle()); }

void TOptions::InitializeSignalHeight() {
  TDiagramStyle* style = GetDiagramStyle();
  IOptionsHost& host = GetOptionsHost();
  int logical = style->LabelWndFont.GetLogicalFontHeight();
  int points = MulDiv(logical, 72, ScreenPixelsPerInchY());
  SigLabelFontHeight = points < 0 ? -points : points;
  SignalHeight = host.FontPixelHeight(style->LabelWndFont) + style->LabelOffset + 8;
  RefSignalHeight = SignalHeight;
  host.InitializeSelectionBitmaps();
  style->SetPixelSlantFromAngle();
}

bool TOptions::SetLabelFontPoints(double points) {
  if (!(points >= 1) || !std::isfinite(points)) return false;
  const int whole = points >= 2147483647.0 ? 2147483647 : static_cast<int>(points);
  const long long pixels = (static_cast<long long>(whole) * ScreenPixelsPerInchY() + 36) / 72;
  if (pixels > 2147483647LL) return false;
  TDiagramStyle* style = GetDiagramStyle();
  LOGFONT lf;
  GetObject(style->LabelWndFont.GetHFont(), sizeof lf, &lf);
  lf.lfHeight = -static_cast<int>(pixels);
  lf.lfWidth = 0;
  if (!style->LabelWndFont.SetFont(nullptr, lf, style->LabelWndFont.GetColor())) return false;
  InitializeSignalHeight();
  return true;
}

void TOptions::InitializeParmCellHeight() {
  ParmCellHeight = GetOptionsHost().FontPixelHeight(GetDiagramStyle()->GridWndFont) + 11;
}

void TOptions::InitializeTimeMeasHeight() {
  int textHeight = GetOptionsHost().TimeMeasureTextHeight();
  TimeMeasHeight = textHeight + 10;
  TimeLinePaneHeight = TimeMeasHeight + 34;
}

void TOptions::InitializeAutoNames() { GetOptionsHost().SetAutoNamePrefixes(*this); }

int TOptions::GetPixelSlant() const {
  const TDiagramStyle* style = GetDiagramStyle();
  return style && style->SlantedEdges ? style->PixelSlant : 0;
}

void TOptions::SetDefaultParmLabel(int pref) { GetDiagramStyle()->ParamDispPref = pref; }

// ---------------------------------------------------------------------------
// Time units

const char* TOptions::UnitText(int unit) {
  static const char* const kTexts[8] = {"fs", "ps", "ns", "us", "ms", "sec", "ks", "Ms"};
  return unit >= 0 && unit < 8 ? kTexts[unit] : "";
}

bool TOptions::IsValidUnit(double code) { return code >= 0 && code < 8; }

void TOptions::SetDisplayTimeUnit(TUnit u) {
  IOptionsHost& host = GetOptionsHost();
  OldDisplayTimeUnit = DisplayTimeUnit;
  DisplayTimeUnit = u;
  TFixTime::AdjustDecPos();
  host.BaseTimeUnitChanged();
  OldDisplayTimeUnit = DisplayTimeUnit;
  host.CalcParmTextLengths();
  host.UpdateBreakPoints();
}

void TOptions::SetBaseTimeUnit(TUnit u) {
  IOptionsHost& host = GetOptionsHost();
  TextGridX = 1.0;
  EdgeGridX = 1.0;
  host.ScaleZoomLevel(u);
  OldBaseTimeUnit = BaseTimeUnit;
  BaseTimeUnit = u;
  TFixTime::AdjustDecPos();
  host.BaseTimeUnitChanged();
  OldBaseTimeUnit = BaseTimeUnit;
  host.InvalidateAfterUnitChange();
  host.TimingDocSaveAction("Set Base Time Unit");
  host.ZoomFull();
}

void TOptions::SetBaseTimeUnitIfChanged(TUnit u) {
  if (u != BaseTimeUnit) SetBaseTimeUnit(u);
}

void TOptions::SetBaseTimeUnitButKeepTimes(TUnit u) {
  IOptionsHost& host = GetOptionsHost();
  bool changed = u != BaseTimeUnit;
  if (changed) {
    host.ScaleSignals(u);
    host.ScaleParmData(u);
  }
  BaseTimeUnit = u;
  if (changed) SetBaseTimeUnit(u);
}

void TOptions::SetBaseTimeUnitScaleKeep(TUnit u) {
  // The parameter data are converted together with the rows: converting
  // only the rows would leave every parameter off by the unit factor.
  IOptionsHost& host = GetOptionsHost();
  host.ScaleSignals(u);
  if (u != BaseTimeUnit) host.ScaleParmData(u);
  SetBaseTimeUnitIfChanged(u);
}

// ---------------------------------------------------------------------------
// Rich text, directories, selection

void TOptions::SetRTFSupport(int level) {
  if (level == RTFSupport) return;
  delete gRichEditLoader2;
  gRichEditLoader2 = nullptr;
  RTFSupport = level;
  gRichEditLoader2 = new TRichEditDllLoader(level);
  IOptionsHost& host = GetOptionsHost();
  host.RecreateRichEdit(level);
  host.RedrawDgm();
}

void TOptions::SetScriptDir(const char* dir) {
  // There is no short path form here, and none is needed: programs are
  // started from argument vectors, so a blank in the path is harmless.
  ScriptDir = dir;
}

void TOptions::SetHelpFileDir(const char* dir) {
  HelpFile = dir;
  HelpFile += kHelpFileName;
  TestBenchHelpFile = dir;
  TestBenchHelpFile += kTestBenchHelpFileName;
  VerilogHelpFile = dir;
  VerilogHelpFile += kVerilogHelpFileName;
}

void TOptions::SetVerilogLibDir(const char* dir) {
  TMyString path(dir);
  path += FlipFlopLibrary;
  WaveLibFile = TSFileName::NewTSFileName(path);
}

void TOptions::SetFileDir(const char* dir) { FileDir = dir; }

bool TOptions::NeedWaveLibFile() { return GetOptionsHost().NeedWaveLibFile(); }

void TOptions::SetSelectedSigsFromList() {
  IOptionsHost& host = GetOptionsHost();
  int rows = host.GetScrSignalCount();
  std::vector<int> valid;
  for (int p : SelectedSignalPositions)
    if (p >= 0 && p < rows) valid.push_back(p);
  if (!valid.empty()) host.SelectSignals(valid);
  SelectedSignalPositions.clear();
}

// ---------------------------------------------------------------------------
// Files

std::string TOptions::SettingsFilePath() { return TPropCache::DefaultPath(); }

// ---------------------------------------------------------------------------
// Parameter grid columns

const int COLLEN[5] = {16, 8, 8, 15, 32};
TColumn Col[5] = {{"name", 0, 16}, {"min", 0, 8}, {"max", 0, 8}, {"margin", 0, 15}, {"comment", 0, 32}};

void InitColumn(int averageCharWidth) {
  static const char* const kNames[5] = {"name", "min", "max", "margin", "comment"};
  for (int i = 0; i < 5; ++i) {
    Col[i].name = kNames[i];
    Col[i].width = COLLEN[i];
    Col[i].rightEdge = Col[i].width * averageCharWidth + (i > 0 ? Col[i - 1].rightEdge : 0);
  }
}

int GetCellLeftside(int column) {
  if (column < 0 || column > 4) return -1;
  if (column == 0) return 0;
  return Col[column - 1].rightEdge + 1;
}

std::string ReplaceFileExtension(const char* source, const char* extension) {
  std::string s = source ? source : "";
  std::size_t slash = s.find_last_of('/');
  std::size_t dot = s.find_last_of('.');
  // Only a dot in the file name counts; one in a directory name does not.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) s.erase(dot);
  s += extension ? extension : "";
  return s;
}

void ReplaceFileExtension(const char* source, const char* extension, char* dest, std::size_t destSize) {
  if (!dest || destSize == 0) return;
  std::string r = ReplaceFileExtension(source, extension);
  std::size_t n = r.size() < destSize - 1 ? r.size() : destSize - 1;
  std::memcpy(dest, r.data(), n);
  dest[n] = '\0';
}
