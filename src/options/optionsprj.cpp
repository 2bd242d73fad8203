// The PROJECT block of the diagram file: the diagram's settings as the
// options and the active diagram's windows hold them.
#include <cmath>
#include <cstring>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/active.h"
#include "core/numformat.h"
#include "core/textmemo.h"
#include "core/prop.h"
#include "options/options.h"
#include "options/optnum.h"
#include "reader/fieldtypes.h"
#include "reader/fileparseimp.h"
#include "reader/proplines.h"

namespace {

// A time or scale written so that it reads back to the same value: six
// decimals, the form of every number of the file, as long as they suffice;
// otherwise the shortest form that does (a fine time per pixel such as
// 1e-07 would read back as 0 from six decimals).
std::string FileReal(double v) {
  std::string s = kvopt::FormatFixed6(v);
  if (kv::ParseDouble(s.c_str()) == v || !std::isfinite(v)) return s;
  char buf[kv::kNumTextSize];
  for (int digits = 1; digits <= 17; ++digits) {
    kv::FormatGcvt(v, digits, buf);
    if (kv::ParseDouble(buf) == v) break;
  }
  return buf;
}

int ToInt(double d) {
  if (!(d == d)) return 0;
  if (d >= 2147483647.0) return 2147483647;
  if (d <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(d);
}

// The numbers of a comma list, each part read on its own (a part ends at its
// comma as if the text ended there), at most n of them; returns how many
// parts the list has.  The parts are read from a copy on the stack: every
// block of every diagram and undo snapshot has two such lists.
std::size_t CommaNumbers(const char* s, double* out, std::size_t n) {
  char part[sizeof(TAbsFileParse::lineBuffer)];
  std::size_t count = 0;
  for (;;) {
    const char* c = std::strchr(s, ',');
    const std::size_t len = c ? static_cast<std::size_t>(c - s) : std::strlen(s);
    if (count < n) {
      if (len < sizeof part) {
        std::memcpy(part, s, len);
        part[len] = '\0';
        out[count] = kv::ParseDouble(part);
      } else {
        out[count] = kv::ParseDouble(std::string(s, len).c_str());
      }
    }
    ++count;
    if (!c) return count;
    s = c + 1;
  }
}

// Upper-case letters a to z only, as the settings compare their words.
bool EqualsAsciiUpper(const char* s, const char* upper) {
  for (;; ++s, ++upper) {
    char c = *s;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != *upper) return false;
    if (c == '\0') return true;
  }
}

// Positions per "SelectedSignals" line: the reader takes lines of up to 999
// characters, so a long selection is spread over several lines, each of
// which the reader appends.
constexpr std::size_t kPositionsPerLine = 100;
// Characters of library names per "LibPath" line, for the same reason.
constexpr std::size_t kLibPathChars = 900;

const char* const kVisibleNames[9] = {"DELAYS", "SETUPS", "HOLDS", "SAMPLES", "TEXT",
                                      "HIDDENATTACHMENTS", "CRITICALPATHS", "GRIDLINES", "UNCERTAINTY"};

}  // namespace

void TOptions::printOn(std::ostream& os) {
  IOptionsHost& host = GetOptionsHost();
  // The block's first lines go into every undo snapshot and seldom change
  // between two: their text is made again only when a value they show did.
  static kv::TTextMemo head;
  const std::vector<int> selected = host.GetSelectedSignalPositions();
  const double importStart = host.GetImportStartTime(), importEnd = host.GetImportEndTime();
  const double timePerPixel = host.GetTimePerPixel();
  const double scrolls[3] = {host.GetGridVScroll(), host.GetDrawHScroll(), host.GetDrawVScroll()};
  const bool shown[9] = {ShowDelays, ShowSetups, ShowHolds, ShowSamples, ShowText,
                         ShowHiddenAttachments, ShowCriticalPaths, ShowGridLines, ShowUncertainty};
  TLibListBase* libs = host.GetActiveLibList();
  const bool loadLibs = libs && libs->GetLoadToMem();
  std::string libLine;
  if (libs) {
    TMyString* line = libs->MakeStringForOutput();
    libLine = static_cast<const char*>(*line);
    delete line;
  }
  head.NewKey();
  head.Add(selected.size());
  for (int position : selected) head.Add(position);
  head.Add(DiagramEndTime, TextGridX, EdgeGridX, importStart, importEnd, timePerPixel, scrolls, BaseTimeUnit,
           DisplayTimeUnit, TextGridY, DefDelayRule, SigLabelFontHeight, LabelHeight, shown, NoEventOverlap, loadLibs,
           UseFullPathNames);
  for (const TColumn& c : Col) head.Add(c.rightEdge);
  head.AddText(libLine);
  if (head.Holds()) {
    head.WriteTo(os);
  } else {
    std::string b = "PROJECT\n";
    char num[kv::kNumTextSize];
    for (std::size_t i = 0; i < selected.size(); i += kPositionsPerLine) {
      kv::AppendText(b, "SelectedSignals\t");
      for (std::size_t k = i; k < selected.size() && k < i + kPositionsPerLine; ++k) {
        num[0] = '\t';
        const std::size_t n = kv::FormatInt(static_cast<long long>(selected[k]) + 1, num + 1);
        kv::AppendText(b, std::string_view(num, n + 1));
      }
      kv::AppendText(b, "\n");
    }
    if (DiagramEndTime != 0.0) kv::AppendLine(b, "DiagramEndTime", FileReal(DiagramEndTime));
    // The lines of one value each, in the block's order: a number, a time
    // or scale, or a flag, written by one step of the loop below.
    enum TKind : char { kInt, kReal, kYesNo, kBit };
    struct TLine {
      const char* key;
      TKind kind;
      double value;
    };
    const TLine units[] = {{"BaseTimeUnit", kInt, static_cast<double>(BaseTimeUnit)},
                           {"DisplayTimeUnit", kInt, static_cast<double>(DisplayTimeUnit)},
                           {"TextGridX", kReal, TextGridX},
                           {"TextGridY", kInt, static_cast<double>(TextGridY)},
                           {"EdgeGridX", kReal, EdgeGridX},
                           {"ImportStartTime", kReal, importStart},
                           {"ImportEndTime", kReal, importEnd},
                           {"TimePerPixel", kReal, timePerPixel}};
    const TLine settings[] = {{"DefDelayRule", kInt, static_cast<double>(DefDelayRule)},
                              {"NoEventOverlap", kYesNo, NoEventOverlap ? 1.0 : 0.0},
                              {"SigLabelFontHeight", kInt, static_cast<double>(SigLabelFontHeight)},
                              {"LabelHeight", kInt, static_cast<double>(LabelHeight)},
                              {"LoadLibsToMem", kBit, loadLibs ? 1.0 : 0.0},
                              {"UseFullPathNames", kBit, UseFullPathNames ? 1.0 : 0.0}};
    auto lines = [&b, &num](const TLine* first, const TLine* last) {
      for (const TLine* at = first; at != last; ++at) {
        const TLine& line = *at;
        std::string real;
        std::string_view value;
        switch (line.kind) {
          case kInt:
            value = std::string_view(num, kv::FormatInt(static_cast<long long>(line.value), num));
            break;
          case kReal:
            real = FileReal(line.value);
            value = real;
            break;
          case kYesNo:
            value = line.value != 0 ? "YES" : "NO";
            break;
          case kBit:
            value = line.value != 0 ? "1" : "0";
            break;
        }
        kv::AppendLine(b, line.key, value);
      }
    };
    lines(std::begin(units), std::end(units));
    kv::AppendText(b, "Visible\t");
    for (int i = 0; i < 9; ++i)
      if (shown[i]) {
        kv::AppendText(b, kVisibleNames[i]);
        kv::AppendText(b, "\t");
      }
    kv::AppendText(b, "\nColWidths\t");
    for (int i = 0; i < 5; ++i) {
      num[0] = ',';
      const std::size_t n = kv::FormatInt(Col[i].rightEdge, num + 1);
      kv::AppendText(b, std::string_view(num + (i == 0), n + (i != 0)));
    }
    kv::AppendText(b, "\nScrollPos\t");
    for (int i = 0; i < 3; ++i) {
      if (i) kv::AppendText(b, ",");
      kv::AppendText(b, FileReal(scrolls[i]));
    }
    kv::AppendText(b, "\n");
    lines(std::begin(settings), std::end(settings));
    // The one-line form "file;file;".  The reader takes lines of up to 999
    // characters and merges every "LibPath" line into the list, so a long
    // list goes on as many lines as it needs, each ending after a ";".
    std::string_view rest = libLine;
    do {
      std::size_t cut = rest.size();
      if (cut > kLibPathChars) {
        std::size_t semi = rest.rfind(';', kLibPathChars - 1);
        cut = semi == std::string_view::npos ? rest.find(';') : semi;
        cut = cut == std::string_view::npos ? rest.size() : cut + 1;
      }
      kv::AppendLine(b, "LibPath", rest.substr(0, cut));
      rest.remove_prefix(cut);
    } while (!rest.empty());
    head.Keep(std::move(b));
    head.WriteTo(os);
  }
  PrintSettings.printOn(os);
  if (TPropList* props = gActiveDiagram().props) props->printOn(os);
  else os << "PROPS!\n";
  os << "!\n\n";
}

bool TOptions::ReadFromPRJ(TFileParse& r) {
  IOptionsHost& host = GetOptionsHost();
  bool propsEnd = false;
  TPropList scratch;  // takes the properties when no diagram is active

  // A value that the diagram cannot use is refused, reported at once with
  // the file and line, and the block goes on.
  auto refuse = [&r](const std::string& text) {
    r.SetReadCode(kReadInvalidWord, TMyString(text.c_str()));
    r.ParseError();
  };

  for (;;) {
    TFieldType code = r.ReadNextField();
    // The words stay in the reader's line until the next line is read; a
    // copy of them is made only for a message.
    const char* const word0 = r.wordCount > 0 ? static_cast<const char*>(r.GetStringFromArray(0)) : "";
    const char* const f1 = r.wordCount > 1 ? static_cast<const char*>(r.GetStringFromArray(1)) : "";
    // The keyword and the value as the line gives them, for a message.
    auto said = [f1](const char* keyword) { return std::string(keyword).append(1, ' ').append(f1); };
    double value = kv::ParseDouble(f1);
    switch (code) {
      case kFieldSelectedSignals:
        for (int i = 1; i < r.wordCount; ++i)
          SelectedSignalPositions.push_back(kv::ParseInt(r.GetStringFromArray(i)) - 1);
        break;
      case kFieldDiagramEndTime:
        // The block leaves out an end time of 0, and a block without the
        // line keeps the diagram's own: a time that is no number above 0
        // would not come back as itself from the file saved.
        if (!(value > 0) || !std::isfinite(value)) {
          refuse(said("DiagramEndTime") + " is not a time after 0; the diagram end time stays " +
                 FileReal(DiagramEndTime) + ".");
          break;
        }
        DiagramEndTime = value;
        break;
      case kFieldBaseTimeUnit:
        if (!IsValidUnit(value)) {
          refuse(said("BaseTimeUnit") + " is not a time unit (0 fs to 7 Ms); the base time unit stays " +
                 UnitText(BaseTimeUnit) + ".");
          break;
        }
        SetBaseTimeUnitIfChanged(static_cast<TUnit>(ToInt(value)));
        OldBaseTimeUnit = BaseTimeUnit;
        break;
      case kFieldDisplayTimeUnit:
        if (!IsValidUnit(value)) {
          refuse(said("DisplayTimeUnit") + " is not a time unit (0 fs to 7 Ms); the display time unit stays " +
                 UnitText(DisplayTimeUnit) + ".");
          break;
        }
        host.ParmWindowSetDisplayTimeUnit(*this, static_cast<TUnit>(ToInt(value)));
        OldDisplayTimeUnit = DisplayTimeUnit;
        break;
      case kFieldTextGridX:
        TextGridX = std::trunc(value);
        break;
      case kFieldTextGridY:
        TextGridY = ToInt(value);
        break;
      case kFieldEdgeGridX:
        EdgeGridX = std::trunc(value);
        break;
      case kFieldImportStartTime:
        host.SetImportStartTime(value);
        break;
      case kFieldImportEndTime:
        host.SetImportEndTime(value);
        break;
      case kFieldTimePerPixel:
        // The drawing window divides by it.
        if (!(value > 0) || !std::isfinite(value))
          refuse(said("TimePerPixel") + " must be a positive number; it is ignored.");
        else
          host.SetTimePerPixel(value);
        break;
      case kFieldPixelsPerTime:
        if (!(value > 0) || !std::isfinite(1.0 / value) || !std::isfinite(value))
          refuse(said("PixelsPerTime") + " must be a positive number; it is ignored.");
        else host.SetTimePerPixel(1.0 / value);
        break;
      case kFieldVisible: {
        bool* flags[9] = {&ShowDelays, &ShowSetups, &ShowHolds, &ShowSamples, &ShowText,
                          &ShowHiddenAttachments, &ShowCriticalPaths, &ShowGridLines, &ShowUncertainty};
        for (bool* f : flags) *f = false;
        for (int i = 1; i < r.wordCount; ++i) {
          const char* const w = r.GetStringFromArray(i);
          for (int k = 0; k < 9; ++k)
            if (std::strcmp(w, kVisibleNames[k]) == 0) *flags[k] = true;
        }
        if (r.GetFileVersion() < 50) ShowHiddenAttachments = ShowCriticalPaths = ShowGridLines = true;
        break;
      }
      case kFieldColWidths: {
        double edges[5];
        const std::size_t parts = CommaNumbers(f1, edges, 5);
        for (std::size_t i = 0; i < parts && i < 5; ++i) Col[i].rightEdge = ToInt(edges[i]);
        int right = host.GetGridClientRight();
        if (right >= 0) Col[4].rightEdge = right;
        break;
      }
      case kFieldScrollPos: {
        double at[3];
        if (CommaNumbers(f1, at, 3) == 3)
          r.SetLocalScrollPos(at[0], at[1], at[2]);
        else
          r.SetLocalScrollPos(0, 0, 0);
        break;
      }
      case kFieldDefDelayRule:
        DefDelayRule = ToInt(value);
        break;
      case kFieldNoEventOverlap:
        NoEventOverlap = EqualsAsciiUpper(f1, "YES");
        break;
      case kFieldSigLabelFontHeight:
        // The height in points of the label font, which the diagram's label
        // font takes: kept only here, it would be the STYLE record's label
        // font that set it again in the file saved.
        if (!GetStyleFromProject) {
          SigLabelFontHeight = ToInt(value);
        } else if (ToInt(value) == SigLabelFontHeight && value >= 1) {
          // already the label font's height: the font stays as it is
        } else if (!SetLabelFontPoints(value)) {
          refuse(said("SigLabelFontHeight") + " is not a font height of 1 point or more; the label font height stays " +
                 kvopt::IntText(SigLabelFontHeight) + ".");
        }
        break;
      case kFieldLabelHeight:
        LabelHeight = ToInt(value);
        break;
      case kFieldLoadLibsToMem:
        if (TLibListBase* libs = host.GetActiveLibList()) libs->SetLoadToMem(value != 0);
        break;
      case kFieldUseFullPathNames:
        UseFullPathNames = value != 0;
        break;
      case kFieldLibPath:
        if (r.wordCount == 2) {
          if (TLibListBase* libs = host.GetActiveLibList()) {
            libs->MakeListFromString(f1);
            libs->LoadAndEvaluate(true);
          }
        }
        break;
      case kFieldMarkerDispPref:
        if (GetStyleFromProject) GetDiagramStyle()->MarkerDispPref = ToInt(value);
        break;
      // Style fields that older files kept in this block.
      case kFieldDefaultFont:
      case kFieldDrawWndFont:
      case kFieldLabelWndFont:
      case kFieldLabelWndColor:
      case kFieldGridWndFont:
      case kFieldGridWndColor:
      case kFieldRightJustifySigNames:
      case kFieldParamStripColor:
      case kFieldParamStripBkgnd:
      case kFieldParamStripFontColor:
      case kFieldTimeStripColor:
      case kFieldStatusBarText:
      case kFieldStatusBarBkgnd:
      case kFieldDrawWndColor:
      case kFieldReportWndColor:
      case kFieldReportWndBkgnd:
      case kFieldEditWndBkgnd:
      case kFieldParamDispPref:
      case kFieldParamWndCellDisplay:
      case kFieldCustDispString:
      case kFieldCustomDisplayStringRTF:
      case kFieldMarkerCustDispString:
      case kFieldMarkerCustomDisplayStringRTF:
      case kFieldSignalColor:
      case kFieldWaveFormWidth:
      case kFieldWaveFormColor:
      case kFieldInputWaveFormColor:
      case kFieldLabelOffset:
      case kFieldSlantedEdges:
      case kFieldPixelSlant:
      case kFieldBusDisplay:
        break;
      case kFieldEndBlock:
        host.SetLabelJustification();
        return true;
      case kFieldEndOfInput:
        r.SetReadCode(kReadEarlyEof, TMyString());
        return false;
      case kFieldNotKeyword: {
        if (r.GetFileVersion() > 20 && !propsEnd) {
          TPropList* props = gActiveDiagram().props ? gActiveDiagram().props : &scratch;
          TPropLineResult res = ReadPropertyLine(*props, r);
          if (res == kPropsEnd) propsEnd = true;
          else if (res == kPropReadError) return false;
          break;
        }
        r.SetReadCode(kReadUnknownWord, TMyString(word0));
        return false;
      }
      default:
        if (PrintSettings.ReadIn(code, f1)) break;
        r.SetReadCode(kReadInvalidWord, TMyString(word0));
        return false;
    }
  }
}

bool TOptions::ImportStylesFromPRJ(TFileParseImp& r) {
  r.fieldSeparator = ' ';
  if (r.DetermineInputFileType() != kFileNative) return false;
  // Files from 5.5 on keep the style in its own block; older ones kept its
  // fields in PROJECT.
  TReadType wanted = r.GetFileVersion() >= 55 ? kBlockStyle : kBlockProject;
  for (;;) {
    TReadType t = r.FindNextKeyWord();
    if (t == kBlockEndOfInput) return false;
    if (t == wanted) break;
  }
  r.fieldSeparator = r.GetFileVersion() > 20 ? '\t' : ' ';
  return GetDiagramStyle()->ReadFromPRJ(r);
}
