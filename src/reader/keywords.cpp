#include "reader/keywords.h"

#include <cstdlib>

#include "reader/fieldtypes.h"

TTimFileKeywordHash gTimFileKeywordHash;

std::size_t TTimFileKeywordHash::Home(std::string_view keyword) {
  const std::size_t n = keyword.size();
  if (n == 0) return 0;
  const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(keyword[i])); };
  return (n * 97 + at(0) * 31 + at(n / 2) * 7 + at(n - 1) * 3 + at(n * 3 / 4)) & (kSlots - 1);
}

const TTimFileKeywordHash::TSlot* TTimFileKeywordHash::Find(std::string_view keyword) const {
  for (std::size_t i = Home(keyword);; i = (i + 1) & (kSlots - 1)) {
    const TSlot& slot = fSlots[i];
    if (slot.key.data() == nullptr) return nullptr;
    if (slot.key == keyword) return &slot;
  }
}

TFieldType& TTimFileKeywordHash::operator[](std::string_view keyword) {
  std::size_t i = Home(keyword);
  for (;; i = (i + 1) & (kSlots - 1)) {
    TSlot& slot = fSlots[i];
    if (slot.key.data() == nullptr) break;
    if (slot.key == keyword) return slot.code;
  }
  // The table never fills: a free slot always ends a search.
  if (fSize + 1 >= kSlots) std::abort();
  ++fSize;
  fSlots[i].key = keyword.data() ? keyword : std::string_view("", 0);
  fSlots[i].code = 0;
  return fSlots[i].code;
}

TFieldType TTimFileKeywordHash::Lookup(std::string_view keyword) const {
  const TSlot* slot = Find(keyword);
  return slot ? slot->code : kFieldNotKeyword;
}

// Grouped by the records that act on them.
const TTimFileKeyword kTimFileKeywords[] = {
    // Parameter data and parameter instances; COMMENT and DISPLAYAS also MARKER.
    {"MIN", 0}, {"MAX", 1}, {"ID", 5}, {"TYPE", 6}, {"FROM", 3}, {"TO", 4},
    {"OUTARROWS", 8}, {"COMMENT", 7}, {"USERPLACED", 9}, {"DISPLAYAS", 10},
    // CLOCK.
    {"MASTERCLOCK", 159}, {"REFERENCECLOCK", 160}, {"DIVISOR", 161},
    {"PULSEWIDTH", 162}, {"PULSEOFFSET", 163},
    // PARM.
    {"NameRTF", 11}, {"MinRTF", 12}, {"MaxRTF", 13}, {"CommentRTF", 14},
    // Parameter data and instances; CORRELATIONS also MARKER.
    {"CORRELATIONS", 195}, {"CLOCKNAME", 17}, {"CLOCKEDGE", 18}, {"ContainingSignal", 15},
    // CLOCK.
    {"PERIOD", 19}, {"PERIODE", 20}, {"DUTY", 21}, {"OFFSET", 22}, {"OFFSETE", 23},
    {"INITIAL", 24}, {"DRAWUPARROWS", 25}, {"DRAWDOWNARROWS", 26}, {"JRISE", 27},
    {"JRISEE", 28}, {"JFALL", 29}, {"JFALLE", 30}, {"UNCERTRISE", 31}, {"UNCERTFALL", 32},
    {"MINUNCERTRISE", 33}, {"MINUNCERTFALL", 34}, {"MAXUNCERTRISE", 35},
    {"MAXUNCERTFALL", 36},
    // Grid options inside SIGNAL and CLOCK.
    {"GRID", 37}, {"ENDGRID", 38},
    // CLOCK.
    {"UNITS", 39},
    // TEXT (ATTACH and TIME also MARKER).
    {"TextRTF", 40}, {"ATTACH", 41}, {"YDIST", 42}, {"YSLOT", 43}, {"TIME", 44},
    // Parameter data and instances.
    {"RELATIVE", 2},
    // MARKER.
    {"RELATIVETIME", 140},
    // Recognised as a block by its first line; here for completeness.
    {"DIAGRAMTESTBENCHSETTINGS", 143},
    // DIAGRAMTESTBENCHSETTINGS.
    {"FilesBeforeDiagramModel", 144}, {"FilesInsideDiagramModelDeclarationSection", 145},
    {"AbortHdlCodeEnabled", 146}, {"DelayHdlCodeEnabled", 147},
    {"SampleHdlCodeEnabled", 148}, {"MarkerHdlCodeEnabled", 149}, {"VerboseSamples", 150},
    {"VerboseSequenceVerification", 153}, {"IncludeDelayTime", 154},
    {"ExecuteFromTopLevel", 155}, {"VerboseDelays", 151}, {"VerboseFileInput", 152},
    {"TimeOutInDiagramLengths", 156},
    // MARKER.
    {"COMPRESSTIME", 165},
    // TEXT.
    {"FONT", 45},
    // Row fields of SIGNAL, CLOCK and BUS.
    {"None", 46}, {"DIRECTION", 47}, {"RADIX", 48},
    // MARKER; PROJECT.
    {"DIAGRAMENDTIMEMARKER", 141},
    // MARKER.
    {"MARKERTYPE", 74}, {"WHILERETURN", 75}, {"ForLoopBegin", 76}, {"ForLoopEnd", 77},
    {"ForLoopIncrement", 78}, {"ForLoopIndex", 79},
    // STYLE; PROJECT passes over most of them.
    {"DefaultFont", 49}, {"DrawWndFont", 50}, {"ParamStripColor", 57},
    {"ParamStripBkgnd", 58}, {"ParamStripFontColor", 59}, {"TimeStripColor", 60},
    {"StatusBarText", 61}, {"StatusBarBkgnd", 62}, {"DrawWndColor", 63},
    {"ReportWndColor", 64}, {"ReportWndBkgnd", 65}, {"EditWndBkgnd", 66},
    {"LabelWndFont", 52}, {"LabelWndColor", 53}, {"GridWndFont", 54}, {"GridWndColor", 55},
    {"RightJustifySigNames", 56}, {"ParamDispPref", 67}, {"CUSTDISPSTRING", 69},
    {"CustomDisplayStringRTF", 70}, {"MarkerDispPref", 71}, {"MarkerCustDispString", 72},
    {"MarkerCustomDisplayStringRTF", 73}, {"ParamWndCellDisplay", 68},
    {"CustDispString", 69},
    // PROJECT; TimePerPixel to ScrollPos also VIEW.
    {"BaseTimeUnit", 80}, {"DisplayTimeUnit", 81}, {"TextGridX", 82}, {"TextGridY", 83},
    {"EdgeGridX", 84}, {"ImportStartTime", 85}, {"ImportEndTime", 86},
    {"PixelsPerTime", 87}, {"TimePerPixel", 88}, {"SelectedSignals", 89},
    {"HiddenSignals", 90}, {"Visible", 91}, {"ColWidths", 92}, {"Colwidths", 92},
    {"ScrollPos", 93}, {"DefDelayRule", 94}, {"NoEventOverlap", 95}, {"NoEventOverLap", 95},
    // STYLE and PROJECT.
    {"SignalColor", 96}, {"WaveFormWidth", 97}, {"WaveFormWidthPointSize", 98},
    {"WaveFormColor", 99}, {"InputWaveFormColor", 100}, {"LabelHeight", 102},
    {"LabelOffset", 103}, {"SlantedEdges", 104}, {"PixelSlant", 105},
    {"AutosplitEnabled", 107}, {"AutosplitChar", 108}, {"DynamSizedSignals", 109},
    {"SlantAngle", 106},
    // PROJECT; BusDisplay also STYLE.
    {"LoadLibsToMem", 110}, {"UseFullPathNames", 111}, {"LibPath", 112}, {"BusDisplay", 113},
    // Test-bench fields of old files.
    {"TestBenchFileName", 114}, {"TestBenchLanguage", 115},
    {"TestBenchTransitionTiming", 116}, {"TestBenchEnableSampleGeneration", 117},
    {"TestBenchSampleIfDefault", 118}, {"TestBenchSampleThenDefault", 119},
    {"TestBenchSampleElseDefault", 120},
    // SAMPLE and TRIGGEREDSAMPLE.
    {"IF", 121}, {"IFTEXT", 122}, {"THEN", 123}, {"THENTEXT", 124}, {"THENSEVERITY", 125},
    {"ELSE", 127}, {"ELSETEXT", 126}, {"ELSESEVERITY", 128}, {"THENSAMPLEDELAY", 129},
    {"THENSAMPLEDELAYCUSTDISPSTR", 130}, {"THENSAMPLEDELAYDISPLAYAS", 131},
    {"THENSAMPLEDELAYUSERPLACED", 132}, {"THENSAMPLEDELAYHDLCODE", 133},
    {"ELSESAMPLEDELAY", 134}, {"ELSESAMPLEDELAYCUSTDISPSTR", 135},
    {"ELSESAMPLEDELAYDISPLAYAS", 136}, {"ELSESAMPLEDELAYUSERPLACED", 137},
    {"ELSESAMPLEDELAYHDLCODE", 138},
    // SIGNAL, CLOCK and BUS: the end of a property of several lines.
    {"EndMultiLineProp", 142},
    // MARKER.
    {"SNAPTO", 164}, {"ConnectToEdge", 196},
    // SIGNAL.
    {"WATCHED", 166},
    // PARM.
    {"CORGROUPS", 167},
    // Print settings inside PROJECT and DIAGRAMTESTBENCHSETTINGS.
    {"EntireTime", 168}, {"PrintTimeSpecified", 169}, {"Time", 169}, {"FromTime", 170},
    {"ToTime", 171}, {"AllSignals", 172}, {"CurrSelSigs", 173}, {"CurrDispSigs", 174},
    {"PrintTo", 175}, {"PrintFileName", 176}, {"PreviewInterchange", 177},
    {"PreviewTIFF5", 178}, {"UseMargins", 179}, {"PrintTimeLine", 180},
    {"PrintBorderBox", 181}, {"PrintSigNames", 182}, {"PrintSigNamesOnEachPage", 183},
    {"AddPreviewToEPS", 184}, {"PreviewRes", 185}, {"MarginLR", 186},
    {"MifImageWidth", 187}, {"MarginTB", 188}, {"Header", 189}, {"Footer", 190},
    {"ScaleHorz", 191}, {"ScaleVert", 192}, {"ScaleHPage", 193}, {"PrintImage", 194},
    // Every record: the end of the block.
    {"!", 139},
    // PROJECT: the diagram end time and the signal label font height.
    {"DiagramEndTime", 141}, {"SigLabelFontHeight", 101},
    // SIGNAL, CLOCK and BUS: the row is left out of exports.  The row writers
    // write it, so it must read back.
    {"NOEXPORT", 46},
    // TEXT: a text longer than the reader's line goes on in these.
    {"TextMore", 197}, {"TextRTFMore", 198},
};

const std::size_t kTimFileKeywordCount = sizeof kTimFileKeywords / sizeof kTimFileKeywords[0];

void InitTimFileKeywordHash() {
  for (const TTimFileKeyword& k : kTimFileKeywords) gTimFileKeywordHash[k.keyword] = k.code;
}
