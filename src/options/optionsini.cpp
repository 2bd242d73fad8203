// The options' own sections of the settings file ("Version", "PaneSplitter",
// "OPTIONS", "Editor") and the calls into the other sections.
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/numformat.h"
#include "core/prop.h"
#include "options/colors.h"
#include "options/options.h"
#include "options/optnum.h"
#include "options/propcache.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"

namespace {

const char* const kNotHere = "KEYNAME NOT HERE";
const char* const kOptions = "OPTIONS";
const char* const kEditor = "Editor";

// A real that reads back exactly: whole values as plain digits, others in
// the shortest form that gives the same double.  Written into text
// (kv::kNumTextSize bytes).
std::string_view ExactRealText(double v, char* text) {
  for (int digits = 1; digits < 17; ++digits) {
    const std::size_t n = kv::FormatGcvt(v, digits, text);
    if (kv::ParseDouble(text) == v) return {text, n};
  }
  return {text, kv::FormatGcvt(v, 17, text)};
}

std::string ExactReal(double v) {
  char text[kv::kNumTextSize];
  return std::string(ExactRealText(v, text));
}

// Reading helpers over the cache.  A key whose value is the missing-key
// text counts as missing, as it always has.
class TIniReader {
 public:
  explicit TIniReader(TPropCache& c) : fCache(c) {}

  // The key, or null.
  const TIniKey* Key(const char* section, TKeyName key) const {
    // Sections are named by literal texts, which never change, and reading
    // changes no section: a name at the address of the last one is the
    // same name, and its section (or its absence) is the same.
    if (section != fSectionName) {
      fSection = fCache.FindSection(section);
      fSectionName = section;
    }
    return fSection ? fSection->FindKey(key) : nullptr;
  }
  // The key's value, or null when it is missing.
  const std::string* Value(const char* section, TKeyName key) const {
    const TIniKey* k = Key(section, key);
    return k && k->value != std::string_view(kNotHere) ? &k->value : nullptr;
  }
  const std::string* Value(TKeyName key) const { return Value(kOptions, key); }
  bool Text(const char* section, TKeyName key, std::string& v) const {
    const std::string* found = Value(section, key);
    if (found) v = *found;
    return found;
  }
  bool Text(TKeyName key, std::string& v) const { return Text(kOptions, key, v); }
  // Whether the key's value is the literal's text; a value set from that
  // literal is known by its address.
  static bool Is(const TIniKey* k, TKeyName literal) {
    return k->fromText == literal.Lasting() || k->value == literal.View();
  }
  // The key, null when it is missing.
  const TIniKey* Present(const char* section, TKeyName key) const {
    const TIniKey* k = Key(section, key);
    return k && k->value != std::string_view(kNotHere) ? k : nullptr;
  }
  void Text(TKeyName key, TMyString& field) const {
    if (const std::string* v = Value(key)) field = v->c_str();
  }
  void TextOr(TKeyName key, TMyString& field, const char* missing) const {
    const std::string* v = Value(key);
    field = v ? v->c_str() : missing;
  }
  // YES/NO: true only for exactly "YES"; missing leaves the flag.
  void YesNo(const char* section, TKeyName key, bool& flag) const {
    if (const TIniKey* k = Present(section, key)) flag = Is(k, "YES");
  }
  void YesNo(TKeyName key, bool& flag) const { YesNo(kOptions, key, flag); }
  void YesNoOr(TKeyName key, bool& flag, bool missing) const {
    const TIniKey* k = Present(kOptions, key);
    flag = k ? Is(k, "YES") : missing;
  }
  // Yes/No keys that are true only for exactly "Yes" (missing: false).
  void TrueOnlyForYes(const char* section, TKeyName key, bool& flag) const {
    const TIniKey* k = Present(section, key);
    flag = k && Is(k, "Yes");
  }
  // Yes/No keys that are false only for exactly "No" (missing: true).
  void FalseOnlyForNo(TKeyName key, bool& flag) const {
    const TIniKey* k = Present(kOptions, key);
    flag = !(k && Is(k, "No"));
  }
  // The missing-key text is a value here (it reads as 0).
  int Int(const char* section, TKeyName key, int missing) const {
    const TIniKey* k = Key(section, key);
    if (!k || k->value.empty()) return missing;
    // A number written in decimal reads back as itself within an int's range.
    if (k->fromForm == TIniSection::kDecimal) {
      const auto n = static_cast<long long>(k->fromNumber);
      if (n >= INT_MIN && n <= INT_MAX) return static_cast<int>(n);
    }
    // A value that is no number at all is no setting: the default takes
    // its place, and the user is told.
    const char* v = k->value.c_str();
    while (*v == ' ' || *v == '\t') ++v;
    if (*v == '+' || *v == '-') ++v;
    if (*v < '0' || *v > '9') {
      if (gPropCache) {
        gPropCache->NoteUnread("[" + std::string(section) + "] " + std::string(key.View()) + "=" + k->value);
        // The file written next holds the default, so the next start reads it.
        gPropCache->AddCacheString(section, std::string(key.View()).c_str(), std::to_string(missing).c_str());
      }
      return missing;
    }
    return kv::ParseInt(k->value.c_str());
  }
  int Int(TKeyName key, int missing) const { return Int(kOptions, key, missing); }
  // "number": the whole part of the floating-point reading.
  int Number(TKeyName key, int missing) const {
    const std::string* v = Value(key);
    return v ? ToInt(kv::ParseDouble(v->c_str())) : missing;
  }
  double Real(TKeyName key, double missing) const {
    const TIniKey* k = Present(kOptions, key);
    if (!k) return missing;
    // Written to read back exactly, as any number but NaN does; a zero
    // reads back as the zero its text gives ("0" for either sign).
    if (k->fromForm == TIniSection::kExactReal) {
      const double d = std::bit_cast<double>(k->fromNumber);
      if (d == d && d != 0) return d;
    }
    return kv::ParseDouble(k->value.c_str());
  }
  bool Color(const char* section, TKeyName key, COLORREF& c) const {
    const TIniKey* k = Present(section, key);
    if (!k) return false;
    // Written from a colour, the text reads back as its red, green and blue.
    c = k->fromForm == TIniSection::kHexColor ? MwGetTrueRGBValue(static_cast<COLORREF>(k->fromNumber))
                                               : HexStringToColorref(k->value);
    return true;
  }
  void ColorOr(TKeyName key, COLORREF& c, COLORREF missing) const {
    if (!Color(kOptions, key, c)) c = missing;
  }

  static int ToInt(double d) {
    if (!(d == d)) return 0;
    if (d >= 2147483647.0) return 2147483647;
    if (d <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(d);
  }

 private:
  TPropCache& fCache;
  mutable const char* fSectionName = nullptr;
  mutable TIniSection* fSection = nullptr;
};

class TIniWriter {
 public:
  explicit TIniWriter(TPropCache& c) : fCache(c) {}
  void Put(const char* section, TKeyName key, const char* value) { Section(section).SetKey(key, value ? value : ""); }
  void Put(TKeyName key, const char* value) { Put(kOptions, key, value); }
  void Put(TKeyName key, const std::string& value) { Put(key, value.c_str()); }
  // A value that stays where it is (a literal).
  void Put(const char* section, TKeyName key, TKeyName value) { Section(section).SetKey(key, value); }
  void Put(TKeyName key, TKeyName value) { Put(kOptions, key, value); }
  void YesNo(const char* section, TKeyName key, bool b) { Put(section, key, b ? TKeyName("YES") : TKeyName("NO")); }
  void YesNo(TKeyName key, bool b) { YesNo(kOptions, key, b); }
  void YesNoMixed(const char* section, TKeyName key, bool b) {
    Put(section, key, b ? TKeyName("Yes") : TKeyName("No"));
  }
  void Int(const char* section, TKeyName key, long long n) {
    Section(section).SetKeyNumber(key, static_cast<std::uint64_t>(n), TIniSection::kDecimal,
                                  [](std::uint64_t v, char* text) {
                                    return std::string_view(text, kv::FormatInt(static_cast<long long>(v), text));
                                  });
  }
  void Int(TKeyName key, long long n) { Int(kOptions, key, n); }
  void Color(const char* section, TKeyName key, COLORREF c) {
    Section(section).SetKeyNumber(key, c, TIniSection::kHexColor, [](std::uint64_t v, char* text) {
      char hex[kHexColorSize];
      std::memcpy(text, ColorrefToHexText(static_cast<COLORREF>(v), hex), kHexColorSize);
      return std::string_view(text, kHexColorSize - 1);
    });
  }
  void Color(TKeyName key, COLORREF c) { Color(kOptions, key, c); }
  // Written so that it reads back exactly (ExactReal).
  void Real(TKeyName key, double d) {
    Section(kOptions).SetKeyNumber(key, std::bit_cast<std::uint64_t>(d), TIniSection::kExactReal,
                                   [](std::uint64_t v, char* text) { return ExactRealText(std::bit_cast<double>(v), text); });
  }
  // Ten significant digits.
  void TenDigits(TKeyName key, double d) {
    Section(kOptions).SetKeyNumber(key, std::bit_cast<std::uint64_t>(d), TIniSection::kTenDigits,
                                   [](std::uint64_t v, char* text) {
                                     return std::string_view(text, kv::FormatGcvt(std::bit_cast<double>(v), 10, text));
                                   });
  }
  // One character, none for NUL.
  void Character(TKeyName key, char c) {
    Section(kOptions).SetKeyNumber(key, static_cast<unsigned char>(c), TIniSection::kCharacter,
                                   [](std::uint64_t v, char* text) {
                                     text[0] = static_cast<char>(v);
                                     return std::string_view(text, v ? 1 : 0);
                                   });
  }
  void Font(const char* section, TKeyName key, const TFontObject& f, bool emptyWhenUnset) {
    if (emptyWhenUnset && !f.HasOwnFont()) {
      Put(section, key, TKeyName(""));
      return;
    }
    Put(section, key, f.TextForm().c_str());
  }

 private:
  // Sections are named by literal texts, which never change: a name at the
  // address of the last one is the same name.
  TIniSection& Section(const char* section) {
    if (section != fSectionName) {
      fSection = &fCache.SectionForWriting(section);
      fSectionName = section;
    }
    return *fSection;
  }
  TPropCache& fCache;
  const char* fSectionName = nullptr;
  TIniSection* fSection = nullptr;
};

TKeyName CustomColorKey(int i) {
  static TNumberedKeys keys("Custom Hex Color ");
  return keys.Key(i);
}




void SetDefaultEditFont(TFontObject& f) {
  LOGFONT lf;
  lf.lfHeight = -MulDiv(10, ScreenPixelsPerInchY(), 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  SetFaceName(lf, "Courier New");
  f.SetFont(nullptr, lf, RGB(0, 0, 0));
}

// The defaults that lie in the program's folder, made once with the folder
// looked up on the disk: it stays where it is while the program runs.
struct TFolderDefaults {
  std::string verilog, vhdl, vera, testBench;
};

const TFolderDefaults& FolderDefaults() {
  static const TFolderDefaults defaults = [] {
    const std::string folder = kv::ProgramDir();
    const std::string templates = kv::JoinPath(folder, "templatefiles");
    return TFolderDefaults{kv::JoinPath(templates, "tbench.v"), kv::JoinPath(templates, "tbench.vhd"),
                           kv::JoinPath(templates, "tbench.vr"),
                           kv::JoinPath(kv::JoinPath(folder, "examples"), kTutorialTestBenchName)};
  }();
  return defaults;
}

}  // namespace

void TOptions::SetUndoBufferMiB(double mib, bool fromSettings) {
  // The undo dialog offers 1 to 16 MiB.  A settings value outside that range
  // would ask for no buffer at all or for an allocation of any size.
  const double kMin = 1, kMax = 16;
  double use = mib;
  if (!(use >= kMin)) use = kMin;
  if (use > kMax) use = kMax;
  use = std::floor(use);
  if (fromSettings && use != mib) {
    // The setting is one of the properties of the options' "Props" line.
    const std::string where = gPropCache ? gPropCache->Where(kOptions, "Props") : SettingsFilePath();
    kv::MessageBox("The setting UndoBufSize (" + ExactReal(mib) + " MiB) in " + where +
                       " is outside 1 to 16 MiB; the undo buffer gets " + kvopt::IntText(static_cast<long long>(use)) +
                       " MiB.",
                   "Settings File", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  }
  UndoBufferBytes = static_cast<std::size_t>(use) * 1048576u;
  GetOptionsHost().NewBigHolder(UndoBufferBytes);
}

void TOptions::ReadFromINI() {
  IOptionsHost& host = GetOptionsHost();
  TextGridY = 6;
  ResetStaticColors();
  std::string path = SettingsFilePath();
  if (path.empty() || !gPropCache) return;
  const char* file = path.c_str();
  TIniReader in(*gPropCache);
  std::string v;

  int version = 0;
  if (in.Text("Version", "Drovellant", v)) version = TIniReader::ToInt(kv::ParseDouble(v.substr(0, 3).c_str()) * 10);
  bool oldVersion = version < 70;

  PaneSplitterPos = in.Int("PaneSplitter", "Absolute", 128);
  if (PaneSplitterPos < 50) PaneSplitterPos = 50;
  // The keys are read in the order SaveIniOptions writes them: a file the
  // program wrote holds them so, and each is then the key after the one
  // read before it.  Only the pens (made after the waveform colour and
  // again after its thickness) and the two places the editor background
  // comes from depend on an order, which stays the same.
  DefaultStyle.SlantedEdges = !in.Text("Edges", v) || v == "Slanted";
  if (int c = in.Int("Signal Color", -1); c != -1) DefaultStyle.SignalColor = c;
  DefaultStyle.RightJustifySigNames = in.Int("Right Justify Signal Names", 1) != 0;
  if (int m = in.Int("Middle Mouse Function", -1); m == 0 || m == 1) MiddleMouseFunction = m;
  in.YesNo("Timing Window Status Bar Messages", StatusBarMessages);
  in.YesNo("Truncate Zeros", TruncateZeros);
  if (in.Text("Measure Buttons", v)) MeasureButtons = v == "ON";
  in.YesNo("Hide Small Parameters", HideSmallParameters);
  in.YesNo("Warn On Duplicate Parameters", WarnOnDuplicateParameters);
  in.YesNo("Warn Min Max Dialog", WarnMinMaxDialog);
  in.YesNo("Smart Parameter Sharing", SmartParameterSharing);
  in.YesNo("Get Style From Project", GetStyleFromProject);
  in.YesNo("Interleave Compare Signals", InterleaveCompareSignals);
  UndoLevels = in.Int("Undo Levels", 20);
  in.YesNo("Hide Bus Signals On Merge", HideBusSignalsOnMerge);
  LabelHeight = in.Number("Label Height", 12);
  if (int a = in.Int("Slant Angle", -1); a != -1) {
    DefaultStyle.SlantAngle = a < 40 ? 40 : a > 90 ? 90 : a;
    DefaultStyle.SetPixelSlantFromAngle();
  }
  if (int d = in.Int("Display Label", -1); d != -1) DefaultStyle.ParamDispPref = d;
  if (int d = in.Int("Marker Display Label", -1); d != -1) DefaultStyle.MarkerDispPref = d;
  in.Text("Custom Display String", DefaultStyle.CustDispString);
  in.Text("Custom Display String Rich Text", DefaultStyle.CustomDisplayStringRTF);
  in.YesNo("Continuous Simulation Off", ContinuousSimulationOff);
  in.YesNo("Continuous Create Model Off", ContinuousCreateModelOff);
  if (in.Text("Simulation Delay Mode", v)) SimulationDelayMode = v == "TRANSPORT" ? 1 : 0;
  if (version >= 70) in.Text("Flip-Flop Library", FlipFlopLibrary);
  else FlipFlopLibrary = kFlipFlopLibraryName;
  ExportFileType = in.Int("ExportFileType", 1);
  ImportFileType = in.Int("ImportFileType", 1);
  if (in.Text("Verilog Template", v)) VerilogTemplate = v.c_str();
  else VerilogTemplate = FolderDefaults().verilog.c_str();
  if (in.Text("VHDL Template", v)) VHDLTemplate = v.c_str();
  else VHDLTemplate = FolderDefaults().vhdl.c_str();
  if (in.Text("Vera Template", v)) VeraTemplate = v.c_str();
  else VeraTemplate = FolderDefaults().vera.c_str();
  in.YesNoOr("Autosplit is enabled", DefaultStyle.AutosplitEnabled, true);
  DefaultStyle.AutosplitChar = in.Text("Autosplit char", v) ? (v.empty() ? '\0' : v[0]) : '_';
  in.YesNoOr("Dynamically sized signals", DefaultStyle.DynamSizedSignals, true);

  if (version >= 35) {
    if (in.Text("Default Font", v)) DefaultStyle.SetFontFromString(v.c_str());
    if (in.Text("Default Draw Window Font", v) && !v.empty()) DefaultStyle.DrawWndFont.SetFontFromString(v.c_str());
    if (in.Text("Default Label Window Font", v) && !v.empty()) DefaultStyle.LabelWndFont.SetFontFromString(v.c_str());
    if (in.Text("Default Grid Window Font", v) && !v.empty()) DefaultStyle.GridWndFont.SetFontFromString(v.c_str());
    if (in.Text("Default Expr Window Font", v) && !v.empty()) DefaultStyle.ExprWndFont.SetFontFromString(v.c_str());
  }
  if (!(in.Text(kEditor, "Default Edit Window Font", v) && !v.empty() &&
        DefaultStyle.EditWndFont.SetFontFromString(v.c_str())))
    SetDefaultEditFont(DefaultStyle.EditWndFont);
  UsingEmacs = in.Text(kEditor, "Using Emacs", v) && v == "Yes";
  if (in.Text(kEditor, "Emacs Bin", v)) EmacsBin = v.c_str();
  // Emacs is never the editor at start-up, whatever the file says; the
  // editor options can switch it on for the run.
  UsingEmacs = false;
  in.TextOr("Filter File", FilterFile, "");
  in.YesNoOr("Uses Filter File", UsesFilterFile, false);

  const COLORREF window = MwGetTrueRGBValue(GetSysColor(COLOR_WINDOW));
  in.Color(kOptions, "Parameter Strip Hex Color", ParamStripColor);
  in.Color(kOptions, "Parameter Strip Font Hex Color", ParamStripFontColor);
  in.Color(kOptions, "Timing Window Button Bar Hex Color", ButtonBarColor);
  in.ColorOr("Parameter Background Hex Color", ParamBackgroundColor, window);
  in.ColorOr("Label Window Background Hex Color", LabelWndBackColor, window);
  in.ColorOr("Drawing Window Background Hex Color", DrawWndBackColor, window);
  in.ColorOr("Report Window Background Hex Color", ReportWndBackColor, window);
  // The editor's background: an older file's key here, then the editor's.
  in.ColorOr("Edit Window Background Hex Color", EditWndBackColor, window);
  if (in.Color(kOptions, "Waveform Hex Color", DefaultStyle.WaveFormColor)) host.InitSignalPens(*this);
  in.Color(kEditor, "Edit Window Background Hex Color", EditWndBackColor);
  host.SetTabSpaces(in.Int(kEditor, "Edit Window Tab Width", 2));
  if (in.Text(kEditor, "Edit Window Print In Color", v)) EditWindowPrintInColor = kv::ParseDouble(v.c_str()) != 0.0;
  WhenToHighlight = static_cast<unsigned>(in.Int(kEditor, "When To Highlight", 2));

  for (int i = 0; i < 16; ++i) in.Color(kOptions, CustomColorKey(i), CustomColors[i]);
  DefaultStyle.WaveFormWidth = in.Real("Waveform Point Size", 1.0);
  if (in.Text("Waveform Thickness", v)) {
    DefaultStyle.WaveFormThickness = kv::ParseDouble(v.c_str());
    host.InitSignalPens(*this);
  } else {
    DefaultStyle.WaveFormThickness = 1.0;
  }
  SigLabelFontHeight = in.Number("Sig Label Font Height", 10);
  DefaultStyle.LabelOffset = in.Number("Label Offset", 2);
  if (!IsLabelOffset(DefaultStyle.LabelOffset)) {
    kv::MessageBox("The setting Label Offset (" + kvopt::IntText(DefaultStyle.LabelOffset) + ") in " +
                       gPropCache->Where(kOptions, "Label Offset") +
                       " is outside -32768 to 32767 pixels; the label offset is 2.",
                   "Settings File", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    DefaultStyle.LabelOffset = 2;
  }
  in.TextOr("Signal Auto Name", SignalAutoName, "SIG");
  in.TextOr("Clock Auto Name", ClockAutoName, "CLK");
  in.TextOr("Bus Auto Name", BusAutoName, "BUS");
  in.TextOr("Delay Auto Name", DelayAutoName, "D");
  in.TextOr("Setup Auto Name", SetupAutoName, "S");
  in.TextOr("Hold Auto Name", HoldAutoName, "H");
  in.TextOr("Default Radix", DefaultRadix, "hex");

  if (in.Text("TestBenchFileName", v)) TestBenchFileName = v.c_str();
  else TestBenchFileName = FolderDefaults().testBench.c_str();
  in.TextOr("TestBenchLanguage", TestBenchLanguage, "Verilog");
  in.TextOr("TestBenchTransitionTiming", TestBenchTransitionTiming, "minmax");
  int sampleGeneration = in.Int("TestBenchEnableSampleGeneration", -1);
  TestBenchEnableSampleGeneration = sampleGeneration == -1 ? 1 : sampleGeneration;
  in.Text("TestBenchSampleIfDefault", TestBenchSampleIfDefault);
  in.Text("TestBenchSampleThenDefault", TestBenchSampleThenDefault);
  in.Text("TestBenchSampleElseDefault", TestBenchSampleElseDefault);
  in.Text("TestBenchSignalDirection", TestBenchSignalDirection);
  in.Text("TestBenchSignalVhdlType", TestBenchSignalVhdlType);
  in.Text("TestBenchSignalVerilogType", TestBenchSignalVerilogType);
  in.TrueOnlyForYes(kOptions, "TestBenchVerboseSamples", TestBenchVerboseSamples);
  in.TrueOnlyForYes(kOptions, "TestBenchVerboseSequenceVerification", TestBenchVerboseSequenceVerification);
  in.TrueOnlyForYes(kOptions, "TestBenchVerboseDelays", TestBenchVerboseDelays);
  in.TrueOnlyForYes(kOptions, "TestBenchVerboseFileInput", TestBenchVerboseFileInput);
  in.FalseOnlyForNo("TestBenchIncludeDelayTime", TestBenchIncludeDelayTime);
  in.FalseOnlyForNo("TestBenchExecuteFromTopLevel", TestBenchExecuteFromTopLevel);

  in.TextOr("ModelSim Executable Path", ModelSimPath, "");
  in.TrueOnlyForYes(kOptions, "Enable ModelSim Integration", EnableModelSimIntegration);
  in.TrueOnlyForYes(kOptions, "Launch ModelSim on Build", LaunchModelSim);
  in.TrueOnlyForYes(kOptions, "Generate ModelSim Batch File", GenerateModelSimBatchFile);
  in.TrueOnlyForYes(kOptions, "Generate ModelSim Perl Script", GenerateModelSimPerlScript);
  in.Text("PerlOptions", PerlOptions);

  // Written with ten significant digits; read back with their fraction, so a
  // grid of 2.5 stays 2.5.
  TextGridX = in.Real("TextGridX", 1);
  TextGridY = in.Int("TextGridY", 6);
  EdgeGridX = in.Real("EdgeGridX", 1000);
  // "Red Parms" and "Using Emacs" are true only for "Yes", which the
  // missing-key text is not.
  RedParms = in.Text("Red Parms", v) && v == "Yes";
  if (in.Text("Props", v)) {
    // name TAB value TAB name TAB value ...; every tab counts, so empty
    // values survive.  A name without a value gets the empty value.  The
    // tabs of the copy become the ends of the pieces, read where they lie.
    std::replace(v.begin(), v.end(), '\t', '\0');
    const char* at = v.c_str();
    const char* const end = at + v.size();
    while (!v.empty()) {
      const char* name = at;
      at += std::strlen(at);
      const char* value = "";
      if (at < end) {
        value = ++at;
        at += std::strlen(at);
      }
      TProp* p = new TProp;
      p->SetName(name);
      p->SetValue(value);
      gAppProps->Add(p);
      if (at == end) break;
      ++at;
    }
    const char* size = gAppProps->GetValueOrBlank("UndoBufSize");
    if (*size) SetUndoBufferMiB(kv::ParseInt(size), true);
    else SetUndoBufferMiB(1, false);
  }

  RTFSupport = in.Int("RTFSupport", 1);

  FileHistory.ReadFromINI(file);
  ProjectHistory.ReadFromINI(file);
  EditorHistory.ReadFromINI(file);
  DynamicScripts->ReadFromINI(file, oldVersion);
  ImportFilters->ReadFromINI(file, oldVersion);
  ExportFilters->ReadFromINI(file, oldVersion);
  ConditionalRoutines->ReadFromINI(file, oldVersion);
  ActionRoutines->ReadFromINI(file, oldVersion);
  gHistoryListList->ReadFromINI(file, oldVersion);
  StartupLibList->ReadFromINI(file);

  if (!gAppProps->Find("vhdl_analyzer")) gAppProps->AddNoDup("vhdl_analyzer", "vhdlan -nc");
  if (!gAppProps->Find("vhdl_analyzer_lib_parameter")) gAppProps->AddNoDup("vhdl_analyzer_lib_parameter", "-w");
  if (!gAppProps->Find("SimulateWhat")) gAppProps->AddNoDup("SimulateWhat", "Sim Diagram & Project");

  PrintSettings.ReadFromINI(file);
  host.SetUpButtonVisibilityList();
  host.ReadButtonVisibility(file);
}

void TOptions::SaveIniOptions() {
  IOptionsHost& host = GetOptionsHost();
  host.WndSaveAllWindowPositions();
  std::string path = SettingsFilePath();
  if (path.empty() || !gPropCache) return;
  const char* file = path.c_str();
  TIniWriter out(*gPropCache);
  const TDiagramStyle& ds = DefaultStyle;
  bool statusBar = host.StatusBarEnabled(*this);

  out.Put("Version", "Drovellant", TKeyName::Kept(VERSIONNUM));
  out.Int("PaneSplitter", "Absolute", PaneSplitterPos);
  out.YesNo("Dynamically Sized Signals", ds.DynamSizedSignals);
  out.Put("Edges", ds.SlantedEdges ? TKeyName("Slanted") : TKeyName("Straight"));
  out.Int("Signal Color", ds.SignalColor);
  out.Int("Right Justify Signal Names", ds.RightJustifySigNames ? 1 : 0);
  out.Int("Middle Mouse Function", MiddleMouseFunction);
  out.YesNo("Timing Window Status Bar Messages", statusBar);
  out.YesNo("Parameter Window Status Bar Messages", statusBar);
  out.YesNo("Truncate Zeros", TruncateZeros);
  out.Put("Measure Buttons", MeasureButtons ? TKeyName("ON") : TKeyName("OFF"));
  out.YesNo("Hide Small Parameters", HideSmallParameters);
  out.YesNo("Warn On Duplicate Parameters", WarnOnDuplicateParameters);
  out.YesNo("Warn Min Max Dialog", WarnMinMaxDialog);
  out.YesNo("Smart Parameter Sharing", SmartParameterSharing);
  out.YesNo("Get Style From Project", GetStyleFromProject);
  out.YesNo("Interleave Compare Signals", InterleaveCompareSignals);
  out.Int("Undo Levels", UndoLevels);
  out.YesNo("Hide Bus Signals On Merge", HideBusSignalsOnMerge);
  out.Int("Label Height", LabelHeight);
  out.Int("Slant Angle", ds.SlantAngle);
  out.Int("Display Label", ds.ParamDispPref);
  out.Int("Marker Display Label", ds.MarkerDispPref);
  out.Put("Custom Display String", ds.CustDispString);
  out.Put("Custom Display String Rich Text", ds.CustomDisplayStringRTF);
  out.YesNo("Continuous Simulation Off", ContinuousSimulationOff);
  out.YesNo("Continuous Create Model Off", ContinuousCreateModelOff);
  out.Put("Simulation Delay Mode", SimulationDelayMode == 1 ? TKeyName("TRANSPORT") : TKeyName("INERTIAL"));
  out.Put("Flip-Flop Library", FlipFlopLibrary);
  out.Int("ExportFileType", ExportFileType);
  out.Int("ImportFileType", ImportFileType);
  out.Put("Verilog Template", VerilogTemplate);
  out.Put("VHDL Template", VHDLTemplate);
  out.Put("Vera Template", VeraTemplate);
  out.YesNo("Autosplit is enabled", ds.AutosplitEnabled);
  out.Character("Autosplit char", ds.AutosplitChar);
  out.YesNo("Dynamically sized signals", ds.DynamSizedSignals);
  out.Font(kOptions, "Default Font", ds, false);
  out.Font(kOptions, "Default Draw Window Font", ds.DrawWndFont, true);
  out.Font(kOptions, "Default Label Window Font", ds.LabelWndFont, true);
  out.Font(kOptions, "Default Grid Window Font", ds.GridWndFont, true);
  out.Font(kOptions, "Default Expr Window Font", ds.ExprWndFont, true);
  out.Font(kEditor, "Default Edit Window Font", ds.EditWndFont, true);
  out.YesNoMixed(kEditor, "Using Emacs", UsingEmacs);
  out.Put(kEditor, "Emacs Bin", EmacsBin);
  out.Put("Filter File", FilterFile);
  out.YesNo("Uses Filter File", UsesFilterFile);
  out.Color("Parameter Strip Hex Color", ParamStripColor);
  out.Color("Parameter Strip Font Hex Color", ParamStripFontColor);
  out.Color("Timing Window Button Bar Hex Color", ButtonBarColor);
  out.Color("Parameter Background Hex Color", ParamBackgroundColor);
  out.Color("Label Window Background Hex Color", LabelWndBackColor);
  out.Color("Drawing Window Background Hex Color", DrawWndBackColor);
  out.Color("Report Window Background Hex Color", ReportWndBackColor);
  out.Color("Waveform Hex Color", GetDiagramStyle()->WaveFormColor);
  out.Color(kEditor, "Edit Window Background Hex Color", EditWndBackColor);
  out.Int(kEditor, "Edit Window Tab Width", host.GetTabSpaces());
  out.Int(kEditor, "Edit Window Print In Color", EditWindowPrintInColor ? 1 : 0);
  out.Int(kEditor, "When To Highlight", WhenToHighlight);
  out.YesNo("Diagram Bar is Visible", host.DiagramBarIsVisible());
  // Black is written too: leaving it out would bring back whatever colour an
  // earlier run had stored under the key.
  for (int i = 0; i < 16; ++i) out.Color(CustomColorKey(i), CustomColors[i]);
  // Written so that they read back exactly (2.5 stays 2.5).
  out.Real("Waveform Point Size", ds.WaveFormWidth);
  out.Real("Waveform Thickness", ds.WaveFormThickness);
  out.Int("Sig Label Font Height", SigLabelFontHeight);
  out.Int("Label Offset", ds.LabelOffset);
  out.Put("Signal Auto Name", SignalAutoName);
  out.Put("Clock Auto Name", ClockAutoName);
  out.Put("Bus Auto Name", BusAutoName);
  out.Put("Delay Auto Name", DelayAutoName);
  out.Put("Setup Auto Name", SetupAutoName);
  out.Put("Hold Auto Name", HoldAutoName);
  out.Put("Default Radix", DefaultRadix);
  out.Put("TestBenchFileName", TestBenchFileName);
  out.Put("TestBenchLanguage", TestBenchLanguage);
  out.Put("TestBenchTransitionTiming", TestBenchTransitionTiming);
  out.Int("TestBenchEnableSampleGeneration", TestBenchEnableSampleGeneration);
  out.Put("TestBenchSampleIfDefault", TestBenchSampleIfDefault);
  out.Put("TestBenchSampleThenDefault", TestBenchSampleThenDefault);
  out.Put("TestBenchSampleElseDefault", TestBenchSampleElseDefault);
  out.Put("TestBenchSignalDirection", TestBenchSignalDirection);
  out.Put("TestBenchSignalVhdlType", TestBenchSignalVhdlType);
  out.Put("TestBenchSignalVerilogType", TestBenchSignalVerilogType);
  out.YesNoMixed(kOptions, "TestBenchVerboseSamples", TestBenchVerboseSamples);
  out.YesNoMixed(kOptions, "TestBenchVerboseSequenceVerification", TestBenchVerboseSequenceVerification);
  out.YesNoMixed(kOptions, "TestBenchVerboseDelays", TestBenchVerboseDelays);
  out.YesNoMixed(kOptions, "TestBenchVerboseFileInput", TestBenchVerboseFileInput);
  out.YesNoMixed(kOptions, "TestBenchIncludeDelayTime", TestBenchIncludeDelayTime);
  out.YesNoMixed(kOptions, "TestBenchExecuteFromTopLevel", TestBenchExecuteFromTopLevel);
  out.Put("ModelSim Executable Path", ModelSimPath);
  out.YesNoMixed(kOptions, "Enable ModelSim Integration", EnableModelSimIntegration);
  out.YesNoMixed(kOptions, "Launch ModelSim on Build", LaunchModelSim);
  out.YesNoMixed(kOptions, "Generate ModelSim Batch File", GenerateModelSimBatchFile);
  out.YesNoMixed(kOptions, "Generate ModelSim Perl Script", GenerateModelSimPerlScript);
  out.Put("PerlOptions", PerlOptions);
  out.TenDigits("TextGridX", TextGridX);
  out.Int("TextGridY", TextGridY);
  out.TenDigits("EdgeGridX", EdgeGridX);
  out.YesNoMixed(kOptions, "Red Parms", RedParms);
  TMyString props;
  if (gAppProps) gAppProps->GetListAsLine(props);
  out.Put("Props", props);
  out.Int("RTFSupport", RTFSupport);

  FileHistory.WriteToINI(file);
  ProjectHistory.WriteToINI(file);
  EditorHistory.WriteToINI(file);
  DynamicScripts->WriteToINI(file);
  ImportFilters->WriteToINI(file);
  ExportFilters->WriteToINI(file);
  ConditionalRoutines->WriteToINI(file);
  ActionRoutines->WriteToINI(file);
  gHistoryListList->WriteToINI(file);
  StartupLibList->WriteToINI(file);
  PrintSettings.WriteToINI(file);
  host.WriteButtonVisibility(file);
}
