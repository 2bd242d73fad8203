#pragma once
// Codes of the native diagram file, shared by the reader and every record
// reader of the model and the options.
//
// A record is read field by field: TFileParse::ReadNextField reads a line and
// gives the code of its first word from the keyword table
// (reader/keywords.h).  Several keywords share a code where the file format
// has spelling variants; the constants below are named after the keyword
// that the writer uses.  Codes 16 and 51 belong to no keyword.
//
// The block dispatch classifies the first line of every block
// (TFileParse::FindNextKeyWord) with a TReadType; a hidden row or parameter
// ("HIDDEN" before the block keyword) gives the odd code after the visible
// one.
#include "reader/fileparse.h"

// ---------------------------------------------------------------------------
// Field codes (TFieldType)

// Parameter data and parameter instances; COMMENT and DISPLAYAS also MARKER.
inline constexpr TFieldType kFieldMin = 0;                 // "MIN"
inline constexpr TFieldType kFieldMax = 1;                 // "MAX"
inline constexpr TFieldType kFieldRelative = 2;            // "RELATIVE"
inline constexpr TFieldType kFieldFrom = 3;                // "FROM"
inline constexpr TFieldType kFieldTo = 4;                  // "TO"
inline constexpr TFieldType kFieldId = 5;                  // "ID"
inline constexpr TFieldType kFieldType = 6;                // "TYPE"
inline constexpr TFieldType kFieldComment = 7;             // "COMMENT"
inline constexpr TFieldType kFieldOutArrows = 8;           // "OUTARROWS"
inline constexpr TFieldType kFieldUserPlaced = 9;          // "USERPLACED"
inline constexpr TFieldType kFieldDisplayAs = 10;          // "DISPLAYAS"
// PARM rich-text forms.
inline constexpr TFieldType kFieldNameRTF = 11;            // "NameRTF"
inline constexpr TFieldType kFieldMinRTF = 12;             // "MinRTF"
inline constexpr TFieldType kFieldMaxRTF = 13;             // "MaxRTF"
inline constexpr TFieldType kFieldCommentRTF = 14;         // "CommentRTF"
inline constexpr TFieldType kFieldContainingSignal = 15;   // "ContainingSignal"
inline constexpr TFieldType kFieldClockName = 17;          // "CLOCKNAME"
inline constexpr TFieldType kFieldClockEdge = 18;          // "CLOCKEDGE"
// CLOCK.
inline constexpr TFieldType kFieldPeriod = 19;             // "PERIOD"
inline constexpr TFieldType kFieldPeriodE = 20;            // "PERIODE"
inline constexpr TFieldType kFieldDuty = 21;               // "DUTY"
inline constexpr TFieldType kFieldOffset = 22;             // "OFFSET"
inline constexpr TFieldType kFieldOffsetE = 23;            // "OFFSETE"
inline constexpr TFieldType kFieldInitial = 24;            // "INITIAL"
inline constexpr TFieldType kFieldDrawUpArrows = 25;       // "DRAWUPARROWS"
inline constexpr TFieldType kFieldDrawDownArrows = 26;     // "DRAWDOWNARROWS"
inline constexpr TFieldType kFieldJRise = 27;              // "JRISE"
inline constexpr TFieldType kFieldJRiseE = 28;             // "JRISEE"
inline constexpr TFieldType kFieldJFall = 29;              // "JFALL"
inline constexpr TFieldType kFieldJFallE = 30;             // "JFALLE"
inline constexpr TFieldType kFieldUncertRise = 31;         // "UNCERTRISE"
inline constexpr TFieldType kFieldUncertFall = 32;         // "UNCERTFALL"
inline constexpr TFieldType kFieldMinUncertRise = 33;      // "MINUNCERTRISE"
inline constexpr TFieldType kFieldMinUncertFall = 34;      // "MINUNCERTFALL"
inline constexpr TFieldType kFieldMaxUncertRise = 35;      // "MAXUNCERTRISE"
inline constexpr TFieldType kFieldMaxUncertFall = 36;      // "MAXUNCERTFALL"
// Grid options inside SIGNAL and CLOCK.
inline constexpr TFieldType kFieldGrid = 37;               // "GRID"
inline constexpr TFieldType kFieldEndGrid = 38;            // "ENDGRID"
inline constexpr TFieldType kFieldUnits = 39;              // "UNITS"
// TEXT (ATTACH and TIME also MARKER).
inline constexpr TFieldType kFieldTextRTF = 40;            // "TextRTF"
inline constexpr TFieldType kFieldAttach = 41;             // "ATTACH"
inline constexpr TFieldType kFieldYDist = 42;              // "YDIST"
inline constexpr TFieldType kFieldYSlot = 43;              // "YSLOT"
inline constexpr TFieldType kFieldTime = 44;               // "TIME" (not "Time", 169)
inline constexpr TFieldType kFieldFont = 45;               // "FONT"
// Row fields of SIGNAL, CLOCK and BUS.
inline constexpr TFieldType kFieldNone = 46;               // "None"
inline constexpr TFieldType kFieldNoExport = 46;           // "NOEXPORT" (same code)
inline constexpr TFieldType kFieldDirection = 47;          // "DIRECTION"
inline constexpr TFieldType kFieldRadix = 48;              // "RADIX"
// STYLE (PROJECT passes over most of them).
inline constexpr TFieldType kFieldDefaultFont = 49;        // "DefaultFont"
inline constexpr TFieldType kFieldDrawWndFont = 50;        // "DrawWndFont"
inline constexpr TFieldType kFieldLabelWndFont = 52;       // "LabelWndFont"
inline constexpr TFieldType kFieldLabelWndColor = 53;      // "LabelWndColor"
inline constexpr TFieldType kFieldGridWndFont = 54;        // "GridWndFont"
inline constexpr TFieldType kFieldGridWndColor = 55;       // "GridWndColor"
inline constexpr TFieldType kFieldRightJustifySigNames = 56;  // "RightJustifySigNames"
inline constexpr TFieldType kFieldParamStripColor = 57;    // "ParamStripColor"
inline constexpr TFieldType kFieldParamStripBkgnd = 58;    // "ParamStripBkgnd"
inline constexpr TFieldType kFieldParamStripFontColor = 59;  // "ParamStripFontColor"
inline constexpr TFieldType kFieldTimeStripColor = 60;     // "TimeStripColor"
inline constexpr TFieldType kFieldStatusBarText = 61;      // "StatusBarText"
inline constexpr TFieldType kFieldStatusBarBkgnd = 62;     // "StatusBarBkgnd"
inline constexpr TFieldType kFieldDrawWndColor = 63;       // "DrawWndColor"
inline constexpr TFieldType kFieldReportWndColor = 64;     // "ReportWndColor"
inline constexpr TFieldType kFieldReportWndBkgnd = 65;     // "ReportWndBkgnd"
inline constexpr TFieldType kFieldEditWndBkgnd = 66;       // "EditWndBkgnd"
inline constexpr TFieldType kFieldParamDispPref = 67;      // "ParamDispPref"
inline constexpr TFieldType kFieldParamWndCellDisplay = 68;  // "ParamWndCellDisplay"
inline constexpr TFieldType kFieldCustDispString = 69;     // "CustDispString", "CUSTDISPSTRING"
inline constexpr TFieldType kFieldCustomDisplayStringRTF = 70;  // "CustomDisplayStringRTF"
inline constexpr TFieldType kFieldMarkerDispPref = 71;     // "MarkerDispPref"
inline constexpr TFieldType kFieldMarkerCustDispString = 72;  // "MarkerCustDispString"
inline constexpr TFieldType kFieldMarkerCustomDisplayStringRTF = 73;  // "MarkerCustomDisplayStringRTF"
// MARKER.
inline constexpr TFieldType kFieldMarkerType = 74;         // "MARKERTYPE"
inline constexpr TFieldType kFieldWhileReturn = 75;        // "WHILERETURN"
inline constexpr TFieldType kFieldForLoopBegin = 76;       // "ForLoopBegin"
inline constexpr TFieldType kFieldForLoopEnd = 77;         // "ForLoopEnd"
inline constexpr TFieldType kFieldForLoopIncrement = 78;   // "ForLoopIncrement"
inline constexpr TFieldType kFieldForLoopIndex = 79;       // "ForLoopIndex"
// PROJECT (TimePerPixel to ScrollPos also VIEW).
inline constexpr TFieldType kFieldBaseTimeUnit = 80;       // "BaseTimeUnit"
inline constexpr TFieldType kFieldDisplayTimeUnit = 81;    // "DisplayTimeUnit"
inline constexpr TFieldType kFieldTextGridX = 82;          // "TextGridX"
inline constexpr TFieldType kFieldTextGridY = 83;          // "TextGridY"
inline constexpr TFieldType kFieldEdgeGridX = 84;          // "EdgeGridX"
inline constexpr TFieldType kFieldImportStartTime = 85;    // "ImportStartTime"
inline constexpr TFieldType kFieldImportEndTime = 86;      // "ImportEndTime"
inline constexpr TFieldType kFieldPixelsPerTime = 87;      // "PixelsPerTime"
inline constexpr TFieldType kFieldTimePerPixel = 88;       // "TimePerPixel"
inline constexpr TFieldType kFieldSelectedSignals = 89;    // "SelectedSignals"
inline constexpr TFieldType kFieldHiddenSignals = 90;      // "HiddenSignals"
inline constexpr TFieldType kFieldVisible = 91;            // "Visible"
inline constexpr TFieldType kFieldColWidths = 92;          // "ColWidths", "Colwidths"
inline constexpr TFieldType kFieldScrollPos = 93;          // "ScrollPos"
inline constexpr TFieldType kFieldDefDelayRule = 94;       // "DefDelayRule"
inline constexpr TFieldType kFieldNoEventOverlap = 95;     // "NoEventOverlap", "NoEventOverLap"
// STYLE and PROJECT.
inline constexpr TFieldType kFieldSignalColor = 96;        // "SignalColor"
inline constexpr TFieldType kFieldWaveFormWidth = 97;      // "WaveFormWidth"
inline constexpr TFieldType kFieldWaveFormWidthPointSize = 98;  // "WaveFormWidthPointSize"
inline constexpr TFieldType kFieldWaveFormColor = 99;      // "WaveFormColor"
inline constexpr TFieldType kFieldInputWaveFormColor = 100;  // "InputWaveFormColor"
inline constexpr TFieldType kFieldSigLabelFontHeight = 101;  // "SigLabelFontHeight"
inline constexpr TFieldType kFieldLabelHeight = 102;       // "LabelHeight"
inline constexpr TFieldType kFieldLabelOffset = 103;       // "LabelOffset"
inline constexpr TFieldType kFieldSlantedEdges = 104;      // "SlantedEdges"
inline constexpr TFieldType kFieldPixelSlant = 105;        // "PixelSlant"
inline constexpr TFieldType kFieldSlantAngle = 106;        // "SlantAngle"
inline constexpr TFieldType kFieldAutosplitEnabled = 107;  // "AutosplitEnabled"
inline constexpr TFieldType kFieldAutosplitChar = 108;     // "AutosplitChar"
inline constexpr TFieldType kFieldDynamSizedSignals = 109;  // "DynamSizedSignals"
inline constexpr TFieldType kFieldLoadLibsToMem = 110;     // "LoadLibsToMem"
inline constexpr TFieldType kFieldUseFullPathNames = 111;  // "UseFullPathNames"
inline constexpr TFieldType kFieldLibPath = 112;           // "LibPath"
inline constexpr TFieldType kFieldBusDisplay = 113;        // "BusDisplay"
// Test-bench fields of old files (no record reader acts on them).
inline constexpr TFieldType kFieldTestBenchFileName = 114;  // "TestBenchFileName"
inline constexpr TFieldType kFieldTestBenchLanguage = 115;  // "TestBenchLanguage"
inline constexpr TFieldType kFieldTestBenchTransitionTiming = 116;  // "TestBenchTransitionTiming"
inline constexpr TFieldType kFieldTestBenchEnableSampleGeneration = 117;  // "TestBenchEnableSampleGeneration"
inline constexpr TFieldType kFieldTestBenchSampleIfDefault = 118;  // "TestBenchSampleIfDefault"
inline constexpr TFieldType kFieldTestBenchSampleThenDefault = 119;  // "TestBenchSampleThenDefault"
inline constexpr TFieldType kFieldTestBenchSampleElseDefault = 120;  // "TestBenchSampleElseDefault"
// SAMPLE and TRIGGEREDSAMPLE.
inline constexpr TFieldType kFieldIf = 121;                // "IF"
inline constexpr TFieldType kFieldIfText = 122;            // "IFTEXT"
inline constexpr TFieldType kFieldThen = 123;              // "THEN"
inline constexpr TFieldType kFieldThenText = 124;          // "THENTEXT"
inline constexpr TFieldType kFieldThenSeverity = 125;      // "THENSEVERITY"
inline constexpr TFieldType kFieldElseText = 126;          // "ELSETEXT"
inline constexpr TFieldType kFieldElse = 127;              // "ELSE"
inline constexpr TFieldType kFieldElseSeverity = 128;      // "ELSESEVERITY"
inline constexpr TFieldType kFieldThenSampleDelay = 129;   // "THENSAMPLEDELAY"
inline constexpr TFieldType kFieldThenSampleDelayCustDispStr = 130;  // "THENSAMPLEDELAYCUSTDISPSTR"
inline constexpr TFieldType kFieldThenSampleDelayDisplayAs = 131;  // "THENSAMPLEDELAYDISPLAYAS"
inline constexpr TFieldType kFieldThenSampleDelayUserPlaced = 132;  // "THENSAMPLEDELAYUSERPLACED"
inline constexpr TFieldType kFieldThenSampleDelayHdlCode = 133;  // "THENSAMPLEDELAYHDLCODE"
inline constexpr TFieldType kFieldElseSampleDelay = 134;   // "ELSESAMPLEDELAY"
inline constexpr TFieldType kFieldElseSampleDelayCustDispStr = 135;  // "ELSESAMPLEDELAYCUSTDISPSTR"
inline constexpr TFieldType kFieldElseSampleDelayDisplayAs = 136;  // "ELSESAMPLEDELAYDISPLAYAS"
inline constexpr TFieldType kFieldElseSampleDelayUserPlaced = 137;  // "ELSESAMPLEDELAYUSERPLACED"
inline constexpr TFieldType kFieldElseSampleDelayHdlCode = 138;  // "ELSESAMPLEDELAYHDLCODE"
// The line "!" that ends every record.
inline constexpr TFieldType kFieldEndBlock = 139;          // "!"
inline constexpr TFieldType kFieldRelativeTime = 140;      // "RELATIVETIME"
inline constexpr TFieldType kFieldDiagramEndTime = 141;    // "DiagramEndTime", "DIAGRAMENDTIMEMARKER"
inline constexpr TFieldType kFieldEndMultiLineProp = 142;  // "EndMultiLineProp"
inline constexpr TFieldType kFieldDiagramTestBenchSettings = 143;  // "DIAGRAMTESTBENCHSETTINGS"
// DIAGRAMTESTBENCHSETTINGS.
inline constexpr TFieldType kFieldFilesBeforeDiagramModel = 144;  // "FilesBeforeDiagramModel"
inline constexpr TFieldType kFieldFilesInsideDiagramModelDeclarationSection = 145;  // "FilesInsideDiagramModelDeclarationSection"
inline constexpr TFieldType kFieldAbortHdlCodeEnabled = 146;  // "AbortHdlCodeEnabled"
inline constexpr TFieldType kFieldDelayHdlCodeEnabled = 147;  // "DelayHdlCodeEnabled"
inline constexpr TFieldType kFieldSampleHdlCodeEnabled = 148;  // "SampleHdlCodeEnabled"
inline constexpr TFieldType kFieldMarkerHdlCodeEnabled = 149;  // "MarkerHdlCodeEnabled"
inline constexpr TFieldType kFieldVerboseSamples = 150;    // "VerboseSamples"
inline constexpr TFieldType kFieldVerboseDelays = 151;     // "VerboseDelays"
inline constexpr TFieldType kFieldVerboseFileInput = 152;  // "VerboseFileInput"
inline constexpr TFieldType kFieldVerboseSequenceVerification = 153;  // "VerboseSequenceVerification"
inline constexpr TFieldType kFieldIncludeDelayTime = 154;  // "IncludeDelayTime"
inline constexpr TFieldType kFieldExecuteFromTopLevel = 155;  // "ExecuteFromTopLevel"
inline constexpr TFieldType kFieldTimeOutInDiagramLengths = 156;  // "TimeOutInDiagramLengths"
// No keyword has these two codes.
inline constexpr TFieldType kFieldNotKeyword = 157;        // the first word is no keyword
inline constexpr TFieldType kFieldEndOfInput = 158;        // no line is left
// CLOCK.
inline constexpr TFieldType kFieldMasterClock = 159;       // "MASTERCLOCK"
inline constexpr TFieldType kFieldReferenceClock = 160;    // "REFERENCECLOCK"
inline constexpr TFieldType kFieldDivisor = 161;           // "DIVISOR"
inline constexpr TFieldType kFieldPulseWidth = 162;        // "PULSEWIDTH"
inline constexpr TFieldType kFieldPulseOffset = 163;       // "PULSEOFFSET"
// MARKER.
inline constexpr TFieldType kFieldSnapTo = 164;            // "SNAPTO"
inline constexpr TFieldType kFieldCompressTime = 165;      // "COMPRESSTIME"
// SIGNAL.
inline constexpr TFieldType kFieldWatched = 166;           // "WATCHED"
// PARM.
inline constexpr TFieldType kFieldCorGroups = 167;         // "CORGROUPS"
// Print settings inside PROJECT, VIEW and DIAGRAMTESTBENCHSETTINGS.
inline constexpr TFieldType kFieldEntireTime = 168;        // "EntireTime"
inline constexpr TFieldType kFieldPrintTimeSpecified = 169;  // "PrintTimeSpecified", "Time"
inline constexpr TFieldType kFieldFromTime = 170;          // "FromTime"
inline constexpr TFieldType kFieldToTime = 171;            // "ToTime"
inline constexpr TFieldType kFieldAllSignals = 172;        // "AllSignals"
inline constexpr TFieldType kFieldCurrSelSigs = 173;       // "CurrSelSigs"
inline constexpr TFieldType kFieldCurrDispSigs = 174;      // "CurrDispSigs"
inline constexpr TFieldType kFieldPrintTo = 175;           // "PrintTo"
inline constexpr TFieldType kFieldPrintFileName = 176;     // "PrintFileName"
inline constexpr TFieldType kFieldPreviewInterchange = 177;  // "PreviewInterchange"
inline constexpr TFieldType kFieldPreviewTIFF5 = 178;      // "PreviewTIFF5"
inline constexpr TFieldType kFieldUseMargins = 179;        // "UseMargins"
inline constexpr TFieldType kFieldPrintTimeLine = 180;     // "PrintTimeLine"
inline constexpr TFieldType kFieldPrintBorderBox = 181;    // "PrintBorderBox"
inline constexpr TFieldType kFieldPrintSigNames = 182;     // "PrintSigNames"
inline constexpr TFieldType kFieldPrintSigNamesOnEachPage = 183;  // "PrintSigNamesOnEachPage"
inline constexpr TFieldType kFieldAddPreviewToEPS = 184;   // "AddPreviewToEPS"
inline constexpr TFieldType kFieldPreviewRes = 185;        // "PreviewRes"
inline constexpr TFieldType kFieldMarginLR = 186;          // "MarginLR"
inline constexpr TFieldType kFieldMifImageWidth = 187;     // "MifImageWidth"
inline constexpr TFieldType kFieldMarginTB = 188;          // "MarginTB"
inline constexpr TFieldType kFieldHeader = 189;            // "Header"
inline constexpr TFieldType kFieldFooter = 190;            // "Footer"
inline constexpr TFieldType kFieldScaleHorz = 191;         // "ScaleHorz"
inline constexpr TFieldType kFieldScaleVert = 192;         // "ScaleVert"
inline constexpr TFieldType kFieldScaleHPage = 193;        // "ScaleHPage"
inline constexpr TFieldType kFieldPrintImage = 194;        // "PrintImage"
// Parameter data, parameter instances and MARKER: an old line, passed over.
inline constexpr TFieldType kFieldCorrelations = 195;      // "CORRELATIONS"
// MARKER: whether an edge marker is drawn joined to its edge.
inline constexpr TFieldType kFieldConnectToEdge = 196;     // "ConnectToEdge"
// TEXT: the next part of a text or rich text longer than one line.
inline constexpr TFieldType kFieldTextMore = 197;          // "TextMore"
inline constexpr TFieldType kFieldTextRTFMore = 198;       // "TextRTFMore"

// ---------------------------------------------------------------------------
// Block line codes (TReadType), as FindNextKeyWord gives them

inline constexpr TReadType kBlockDelay = 0;                // "DELAY"
inline constexpr TReadType kBlockHiddenDelay = 1;
inline constexpr TReadType kBlockSetup = 2;                // "SETUP"
inline constexpr TReadType kBlockHiddenSetup = 3;
inline constexpr TReadType kBlockHold = 4;                 // "HOLD"
inline constexpr TReadType kBlockHiddenHold = 5;
inline constexpr TReadType kBlockSample = 6;               // "SAMPLE"
inline constexpr TReadType kBlockHiddenSample = 7;
inline constexpr TReadType kBlockTriggeredSample = 8;      // "TRIGGEREDSAMPLE"
inline constexpr TReadType kBlockHiddenTriggeredSample = 9;
inline constexpr TReadType kBlockSampleDelay = 10;         // "SAMPLEDELAY"
inline constexpr TReadType kBlockHiddenSampleDelay = 11;
inline constexpr TReadType kBlockSignal = 12;              // "SIGNAL"
inline constexpr TReadType kBlockHiddenSignal = 13;
inline constexpr TReadType kBlockBus = 14;                 // "BUS" or "Bus"
inline constexpr TReadType kBlockHiddenBus = 15;
inline constexpr TReadType kBlockText = 16;                // "TEXT"
inline constexpr TReadType kBlockParm = 17;                // "PARM" or "FREE"
inline constexpr TReadType kBlockHiddenParm = 18;
inline constexpr TReadType kBlockHiddenText = 19;          // "HIDDEN" "TEXT" (the code after TEXT is PARM's)
inline constexpr TReadType kBlockClock = 20;               // "CLOCK"
inline constexpr TReadType kBlockHiddenClock = 21;
inline constexpr TReadType kBlockMarker = 22;              // "MARKER"
inline constexpr TReadType kBlockView = 23;                // "VIEW"
inline constexpr TReadType kBlockCorGroup = 24;            // "CORGROUP"
inline constexpr TReadType kBlockParmFilters = 25;         // "PARMFILTERS"
inline constexpr TReadType kBlockSignalFilters = 26;       // "SIGNALFILTERS"
inline constexpr TReadType kBlockRadix = 27;               // "RADIX"
inline constexpr TReadType kBlockProject = 28;             // "PROJECT"
inline constexpr TReadType kBlockStyle = 29;               // "STYLE"
inline constexpr TReadType kBlockDiagramSettings = 30;     // "DIAGRAMTESTBENCHSETTINGS"
inline constexpr TReadType kBlockMacros = 31;              // "MACROS"
inline constexpr TReadType kBlockUnknown = 32;             // no block keyword
inline constexpr TReadType kBlockEndOfInput = 33;          // no line is left
inline constexpr TReadType kBlockComment = 34;             // first word begins with "//"
inline constexpr TReadType kBlockCorrelations = 35;        // "CORRELATIONS" (old; the line alone)

// ---------------------------------------------------------------------------
// Open modes (TFileParse::GetOpenMode)

inline constexpr int kOpenNew = 0;       // new diagram (also a snapshot from a stream)
inline constexpr int kOpenMerge = 1;     // merge into the active diagram (also a paste)
inline constexpr int kOpenCompare = 2;   // read like a merge, then compared
inline constexpr int kOpenLibrary = 3;   // parameter library: only parameter data
inline constexpr int kOpenFilter = 4;    // signal filter file: only row names

// Whether a row or parameter block was marked "HIDDEN" (the block readers'
// argument).
enum TFileOptions : int {
  kFileVisible = 0,
  kFileHidden = 1,
};
