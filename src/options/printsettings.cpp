/*
 * Moves one print-settings record between memory and two text stores: a section of the settings
 * cache and the keyword lines of a diagram file. Both directions work field by field on the
 * record's public members, and texts enter the fixed arrays through one length-checked copy, so an
 * oversized value leaves its field alone. The settings side reaches the cache through gPropCache
 * and touches only memory; TPropCache::FlushToFile puts it on disk. The diagram side writes from a
 * table of rows and reads one classified line at a time. Its formatted lines are kept between
 * calls and shared by all records, with the equality operator deciding whether they still hold.
 */
#include "options/printsettings.h"

#include <cstring>
#include <ostream>
#include <string_view>

#include "core/numformat.h"
#include "core/textmemo.h"
#include "options/checkbox.h"
#include "options/propcache.h"
#include "reader/fieldtypes.h"

// The same text is the fallback in ReadFromINI when the key is missing, so the two must stay
// alike.
TMyString gImageViewAutoNamePrefix("VIEW");

namespace {

// What the settings cache gives for a key that is not there.
const char* const kMissing = "KEYNAME NOT HERE";
// Wider than every field, so that a value too long for its field shows as
// such instead of arriving cut to the buffer.
constexpr int kIniBufferSize = 1024;

// The two stores spell this word differently, and each writer must keep its own spelling. The
// readers compare with "DIAGRAM" alone, so either spelling reads back as kPrintParameters.
const char* const kDiagramFileParameters = "PARAMETRS";  // so written in diagram files
const char* const kIniParameters = "PARAMETERS";         // so written in the settings file

std::string IntText(long long v) {
  char buf[kv::kNumTextSize];
  std::size_t n = kv::FormatInt(v, buf);
  return std::string(buf, n);
}

}  // namespace

// The kind is the index into the table, so the entries must stay in the order of TPrintTo: 5 gives
// ".eps", while -1 and 10 fall outside the ten entries and give "". The range test matters because
// PrintTo is read from files without one.
const char* PrintToExtension(int kind) {
  static const char* const kExtensions[] = {"", ".prn", ".wmf", ".mif", ".cgm", ".eps", ".tif", ".png", ".jpg", ".emf"};
  return kind >= 0 && kind < static_cast<int>(sizeof kExtensions / sizeof kExtensions[0]) ? kExtensions[kind] : "";
}

TTimingPrintSettings::TTimingPrintSettings() {
  // StaticDefaults leaves this array untouched, so without the terminator here a new record would
  // hold indeterminate characters.
  PrinterDescription[0] = '\0';
  StaticDefaults();
}

// The text is measured before anything is written, which is what leaves the field whole on
// refusal. With the 4 bytes of PreviewRes, "150" has n = 3 and fits, while "1200" has n = 4 and is
// refused.
bool TTimingPrintSettings::SetField(char* field, std::size_t width, const char* text) {
  if (!text) text = "";
  std::size_t n = std::strlen(text);
  if (width == 0 || n >= width) return false;
  // The extra byte is the terminator. Bytes beyond it keep what an earlier, longer text left
  // there.
  std::memcpy(field, text, n + 1);
  return true;
}

// The constructor relies on this to give the plain members their first values, so a new field
// needs a line here. The results of SetField are not looked at: a default too long for its array
// would leave the field as it was.
void TTimingPrintSettings::StaticDefaults() {
  EntireTime = 1;
  PrintTimeSpecified = 0;
  SetField(FromTime, "0");
  SetField(ToTime, "0");
  SignalRange = 0;
  PrintTo = kPrintToPrinter;
  PrintFileName[0] = '\0';
  PrintFileNameBy = kNameByProgram;
  AddPreviewToEPS = 0;
  PreviewInterchange = 1;
  PreviewTIFF5 = 0;
  // Three digits and the terminator fill this field exactly, as "100" does in the two scales.
  SetField(PreviewRes, "150");
  UseMargins = 1;
  SetField(MarginLR, "0.5");
  SetField(MifImageWidth, "6.00");
  SetField(MarginTB, "0.5");
  SetField(Header, "%d %t;%f;%p");
  Footer[0] = '\0';
  PrintTimeLine = 1;
  PrintBorderBox = 1;
  PrintSigNames = 1;
  PrintSigNamesOnEachPage = 1;
  SetField(ScaleHorz, "100");
  SetField(ScaleVert, "100");
  SetField(ScaleHPage, "1");
  PrintImage = kPrintDiagram;
}

// printOn uses this to decide whether its kept lines still hold, so a field that gets a row in
// kFieldLines must be compared here too; otherwise a change to it would be written with the old
// text.
bool TTimingPrintSettings::operator==(const TTimingPrintSettings& o) const {
  // Comparing up to the terminator ignores what a longer earlier text left behind it; comparing
  // whole arrays would report differences nobody can see.
  auto same = [](const char* a, const char* b) { return std::strcmp(a, b) == 0; };
  return EntireTime == o.EntireTime && PrintTimeSpecified == o.PrintTimeSpecified && same(FromTime, o.FromTime) &&
         same(ToTime, o.ToTime) && SignalRange == o.SignalRange && PrintTo == o.PrintTo &&
         same(PrintFileName, o.PrintFileName) && AddPreviewToEPS == o.AddPreviewToEPS &&
         PreviewInterchange == o.PreviewInterchange && PreviewTIFF5 == o.PreviewTIFF5 &&
         same(PreviewRes, o.PreviewRes) && UseMargins == o.UseMargins && same(MarginLR, o.MarginLR) &&
         same(MifImageWidth, o.MifImageWidth) && same(MarginTB, o.MarginTB) && same(Header, o.Header) &&
         same(Footer, o.Footer) && PrintTimeLine == o.PrintTimeLine && PrintBorderBox == o.PrintBorderBox &&
         PrintSigNames == o.PrintSigNames && PrintSigNamesOnEachPage == o.PrintSigNamesOnEachPage &&
         same(ScaleHorz, o.ScaleHorz) && same(ScaleVert, o.ScaleVert) && same(ScaleHPage, o.ScaleHPage) &&
         PrintImage == o.PrintImage;
}

// ---------------------------------------------------------------------------
// Settings file

void TTimingPrintSettings::WriteToINI(const char* iniFile) const {
  if (!gPropCache) return;
  (void)iniFile;
  // Finds the section or appends an empty one, so the first save works without any section in the
  // file.
  TIniSection& section = gPropCache->SectionForWriting(kIniSection);
  auto put = [&section](TKeyName key, const char* value) { section.SetKey(key, value ? value : ""); };
  // The literals themselves, which the section knows again without comparing
  // the texts (CheckboxToString's texts).
  auto yesNo = [&section](TKeyName key, bool yes) { section.SetKey(key, yes ? TKeyName("YES") : TKeyName("NO")); };
  // A byte other than 1 is written "NO", even when it is not 0.
  auto flag = [&yesNo](TKeyName key, unsigned char f) { yesNo(key, f == 1); };
  flag("Print Entire Time", EntireTime);
  flag("Print Time Interval", PrintTimeSpecified);
  // One number becomes two keys. A SignalRange of 1 gives "NO" here and "YES" below; a value that
  // is neither 0 nor 1 gives "NO" twice, which ReadFromINI takes as no choice and leaves its range
  // alone.
  yesNo("Print All Signals", SignalRange == 0);
  yesNo("Print Selected Signals", SignalRange == 1);
  flag("Print TimeLine", PrintTimeLine);
  flag("Print Border", PrintBorderBox);
  flag("Print Signal Names", PrintSigNames);
  flag("Print Names on all Pages", PrintSigNamesOnEachPage);
  flag("AddPreviewToEPS", AddPreviewToEPS);
  flag("Preview Interchange", PreviewInterchange);
  flag("Preview TIFF5", PreviewTIFF5);
  flag("Use Margins", UseMargins);
  put("Print From Time", FromTime);
  put("Print To Time", ToTime);
  put("Print to File Named", PrintFileName);
  put("Preview Resolution", PreviewRes);
  put("Top/Bottom Margins", MarginTB);
  put("Left/Right Margins", MarginLR);
  put("MIF Image Width", MifImageWidth);
  put("Horizontal Scale", ScaleHorz);
  put("Vertical Scale", ScaleVert);
  put("Pages to Scale to", ScaleHPage);
  put("Header", Header);
  put("Footer", Footer);
  put("Image View Auto Name", gImageViewAutoNamePrefix);
  // The temporary string lives until the call ends, and SetKey copies the characters into the key,
  // so the pointer need not last longer.
  put("Print to", IntText(PrintTo).c_str());
  put("Print Image", PrintImage == kPrintDiagram ? "DIAGRAM" : kIniParameters);
}

void TTimingPrintSettings::ReadFromINI(const char* iniFile) {
  if (!gPropCache) return;
  (void)iniFile;
  // Filled only for a value with a line break or NUL, or one of 1024 characters or more; other
  // values are used in place.
  char buf[kIniBufferSize];
  // Reading changes no section: the one found first serves every key.
  const TIniSection* section = gPropCache->FindSection(kIniSection);
  // The value as a buffer of kIniBufferSize holds it, cut at a NUL or at the
  // buffer's end.  A value that holds no NUL (nor line break) and fits is
  // read where it lies.
  const TIniKey* found = nullptr;
  std::string_view value;
  const char* valueText = "";
  // True when the key is there; its value is then in value and valueText.
  auto get = [&](TKeyName key) {
    // When the key is absent, value and valueText still hold the previous key's text, so callers
    // may use them only after get returned true.
    found = section ? section->FindKey(key) : nullptr;
    if (!found) return false;
    // The strict comparison leaves room for the terminator: 1023 characters are read in place,
    // 1024 go through the buffer and lose the last one. That is still far longer than the widest
    // field of 256 bytes, so SetField refuses it.
    if (!found->valueBreaks && found->value.size() < static_cast<std::size_t>(kIniBufferSize)) {
      valueText = found->value.c_str();
      value = found->value;
    } else {
      TPropCache::CopyCut(found->value.c_str(), buf, kIniBufferSize);
      valueText = buf;
      value = buf;
    }
    // A key whose stored value is this very text counts as missing too.
    return value != std::string_view(kMissing);
  };
  // Whether the value read is "YES"; one written from the literal is known by
  // its address.
  auto yes = [&] {
    constexpr TKeyName kYes("YES");
    // Uses found without a null test, so it may be called only after get returned true for the
    // key.
    return found->fromText == kYes.Lasting() || value == kYes.View();
  };
  // A missing key keeps the flag, but a key with any text other than the exact "YES" clears it;
  // "yes" in small letters gives 0.
  auto flag = [&](TKeyName key, unsigned char& f) {
    if (get(key)) f = yes() ? 1 : 0;
  };
  auto text = [&](TKeyName key, char* field, std::size_t width) {
    if (get(key)) SetField(field, width, valueText);
  };

  // Every present value except "DIAGRAM" selects the parameter table.
  if (get("Print Image")) PrintImage = value == "DIAGRAM" ? kPrintDiagram : kPrintParameters;
  flag("Print Entire Time", EntireTime);
  flag("Print Time Interval", PrintTimeSpecified);
  // Selected rows are read last, so they win when both say "YES"; when both
  // say "NO" the choice stays as it was.
  if (get("Print All Signals") && yes()) SignalRange = 0;
  if (get("Print Selected Signals") && yes()) SignalRange = 1;
  flag("Print TimeLine", PrintTimeLine);
  flag("Print Border", PrintBorderBox);
  flag("Print Signal Names", PrintSigNames);
  flag("Print Names on all Pages", PrintSigNamesOnEachPage);
  flag("AddPreviewToEPS", AddPreviewToEPS);
  flag("Preview Interchange", PreviewInterchange);
  flag("Preview TIFF5", PreviewTIFF5);
  flag("Use Margins", UseMargins);
  text("Print From Time", FromTime, sizeof FromTime);
  text("Print To Time", ToTime, sizeof ToTime);
  text("Print to File Named", PrintFileName, sizeof PrintFileName);
  text("Preview Resolution", PreviewRes, sizeof PreviewRes);
  text("Top/Bottom Margins", MarginTB, sizeof MarginTB);
  text("Left/Right Margins", MarginLR, sizeof MarginLR);
  text("MIF Image Width", MifImageWidth, sizeof MifImageWidth);
  text("Horizontal Scale", ScaleHorz, sizeof ScaleHorz);
  text("Vertical Scale", ScaleVert, sizeof ScaleVert);
  text("Pages to Scale to", ScaleHPage, sizeof ScaleHPage);
  text("Header", Header, sizeof Header);
  text("Footer", Footer, sizeof Footer);
  // Unlike the other keys, a missing one does not keep the old value but resets the name to
  // "VIEW". A key that is there with an empty value gives an empty name.
  ImageViewAutoName = get("Image View Auto Name") ? valueText : "VIEW";
  // WriteToINI stores this global and not the member, so the last record read from the cache
  // decides the prefix that is saved next.
  gImageViewAutoNamePrefix = ImageViewAutoName;
  // IntValue returns -2 when the section lacks the key or its value is empty, so PrintTo keeps its
  // number then; a stored -2 is treated the same way. Other numbers are taken without a range
  // test.
  int to = section ? section->IntValue(TKeyName("Print to"), -2) : -2;
  if (to != -2) PrintTo = to;
}

// ---------------------------------------------------------------------------
// Diagram file

namespace {

// The field lines in their fixed order, one row each: its keyword and how
// its value is read from the record.  One loop over the rows writes them.
using TFieldText = const char* (*)(const TTimingPrintSettings& s, char* buf);
// The returned text may be a literal, an array inside the record or the caller's buf. It must
// therefore be used before the record changes or the next row is asked.
struct TFieldLine {
  const char* keyword;
  TFieldText value;
};
using S = TTimingPrintSettings;
// The row order is the line order in the diagram file. A setting that must survive saving and
// loading needs a row here and a case in ReadIn for its keyword's code.
const TFieldLine kFieldLines[] = {
    {"EntireTime", [](const S& s, char*) { return CheckboxToString(s.EntireTime); }},
    {"PrintTimeSpecified", [](const S& s, char*) { return CheckboxToString(s.PrintTimeSpecified); }},
    {"FromTime", [](const S& s, char*) -> const char* { return s.FromTime; }},
    {"ToTime", [](const S& s, char*) -> const char* { return s.ToTime; }},
    {"AllSignals", [](const S& s, char*) { return s.SignalRange == 0 ? "YES" : "NO"; }},
    {"CurrSelSigs", [](const S& s, char*) { return s.SignalRange == 1 ? "YES" : "NO"; }},
    {"PrintTo", [](const S& s, char* buf) -> const char* {
       // The one row that needs the caller's buffer, because the member is a number with no text
       // of its own.
       kv::FormatInt(s.PrintTo, buf);
       return buf;
     }},
    {"PrintFileName", [](const S& s, char*) -> const char* { return s.PrintFileName; }},
    {"PreviewInterchange", [](const S& s, char*) { return CheckboxToString(s.PreviewInterchange); }},
    {"PreviewTIFF5", [](const S& s, char*) { return CheckboxToString(s.PreviewTIFF5); }},
    {"UseMargins", [](const S& s, char*) { return CheckboxToString(s.UseMargins); }},
    {"PrintTimeLine", [](const S& s, char*) { return CheckboxToString(s.PrintTimeLine); }},
    {"PrintBorderBox", [](const S& s, char*) { return CheckboxToString(s.PrintBorderBox); }},
    {"PrintSigNames", [](const S& s, char*) { return CheckboxToString(s.PrintSigNames); }},
    {"PrintSigNamesOnEachPage", [](const S& s, char*) { return CheckboxToString(s.PrintSigNamesOnEachPage); }},
    {"AddPreviewToEPS", [](const S& s, char*) { return CheckboxToString(s.AddPreviewToEPS); }},
    {"PreviewRes", [](const S& s, char*) -> const char* { return s.PreviewRes; }},
    {"MarginLR", [](const S& s, char*) -> const char* { return s.MarginLR; }},
    {"MifImageWidth", [](const S& s, char*) -> const char* { return s.MifImageWidth; }},
    {"MarginTB", [](const S& s, char*) -> const char* { return s.MarginTB; }},
    {"Header", [](const S& s, char*) -> const char* { return s.Header; }},
    {"Footer", [](const S& s, char*) -> const char* { return s.Footer; }},
    {"ScaleHorz", [](const S& s, char*) -> const char* { return s.ScaleHorz; }},
    {"ScaleVert", [](const S& s, char*) -> const char* { return s.ScaleVert; }},
    {"ScaleHPage", [](const S& s, char*) -> const char* { return s.ScaleHPage; }},
    {"PrintImage", [](const S& s, char*) { return s.PrintImage == kPrintDiagram ? "DIAGRAM" : kDiagramFileParameters; }},
};

}  // namespace

std::string TTimingPrintSettings::FieldLines() const {
  std::string b;
  // Only a first guess at the room: long file names, headers or footers make the string grow as
  // usual.
  b.reserve(700);
  char buf[kv::kNumTextSize];
  // Each value is appended before the next row runs, so one buffer can serve all rows.
  for (const TFieldLine& line : kFieldLines) kv::AppendLine(b, line.keyword, line.value(*this, buf));
  return b;
}

void TTimingPrintSettings::printOn(std::ostream& os) const {
  // The PROJECT block goes into every undo snapshot, and the print settings
  // seldom change between two: the lines are formatted again only when a
  // field they show differs from the record they were last made from.  The
  // fields are the record's public members, set by the dialogs directly, so
  // the record is compared, not told of a change.
  struct TKept {
    // A full copy, not a pointer: the record printed last may have been changed or destroyed by
    // the next call.
    TTimingPrintSettings from;
    std::string lines;
  };
  // One entry serves every record. Printing records with equal settings in turn reuses the lines,
  // while records that differ cause a new formatting at each change from one to the other. The
  // object is never deleted, so it stays usable until the program ends.
  static TKept* kept = nullptr;
  if (!kept || kept->from != *this) {
    if (!kept) kept = new TKept{*this, {}};
    else kept->from = *this;
    kept->lines = FieldLines();
  }
  os.write(kept->lines.data(), static_cast<std::streamsize>(kept->lines.size()));
}

bool TTimingPrintSettings::ReadIn(TFieldType code, const char* value) {
  // With this a null value acts like an empty one: it clears a text field, and the comparisons
  // below have a string to work on.
  if (!value) value = "";
  auto flag = [value](unsigned char& f) { f = StringToCheckbox(value) ? 1 : 0; };
  switch (code) {
    case kFieldEntireTime: flag(EntireTime); return true;
    case kFieldPrintTimeSpecified: flag(PrintTimeSpecified); return true;
    case kFieldPreviewInterchange: flag(PreviewInterchange); return true;
    case kFieldPreviewTIFF5: flag(PreviewTIFF5); return true;
    case kFieldUseMargins: flag(UseMargins); return true;
    case kFieldPrintTimeLine: flag(PrintTimeLine); return true;
    case kFieldPrintBorderBox: flag(PrintBorderBox); return true;
    case kFieldPrintSigNames: flag(PrintSigNames); return true;
    case kFieldPrintSigNamesOnEachPage: flag(PrintSigNamesOnEachPage); return true;
    case kFieldAddPreviewToEPS: flag(AddPreviewToEPS); return true;

    case kFieldFromTime: SetField(FromTime, value); return true;
    case kFieldToTime: SetField(ToTime, value); return true;
    case kFieldPrintFileName:
      // The chooser changes only when the name was taken. A name of 256 characters or more leaves
      // both the old name and the record of who chose it. An empty name fits and so counts as
      // chosen by the file.
      if (SetField(PrintFileName, value)) PrintFileNameBy = kNameByFile;
      return true;
    case kFieldPreviewRes: SetField(PreviewRes, value); return true;
    case kFieldMarginLR: SetField(MarginLR, value); return true;
    case kFieldMifImageWidth: SetField(MifImageWidth, value); return true;
    case kFieldMarginTB: SetField(MarginTB, value); return true;
    case kFieldHeader: SetField(Header, value); return true;
    case kFieldFooter: SetField(Footer, value); return true;
    case kFieldScaleHorz: SetField(ScaleHorz, value); return true;
    case kFieldScaleVert: SetField(ScaleVert, value); return true;
    case kFieldScaleHPage: SetField(ScaleHPage, value); return true;

    // The number is kept unchecked; PrintToExtension answers "" for one that names no kind.
    case kFieldPrintTo: PrintTo = kv::ParseInt(value); return true;
    case kFieldAllSignals:
      // Only a yes acts, so the pair of lines works in either order: "AllSignals NO" changes
      // nothing and "CurrSelSigs YES" sets 1. If a no set the other choice, a file with two "NO"
      // lines would end up with whichever came last.
      if (StringToCheckbox(value)) SignalRange = 0;
      return true;
    case kFieldCurrSelSigs:
      if (StringToCheckbox(value)) SignalRange = 1;
      return true;
    // Selects all rows whatever the value says. No row of kFieldLines writes this setting; it is
    // only read.
    case kFieldCurrDispSigs: SignalRange = 0; return true;
    case kFieldPrintImage:
      // The match is exact, so an empty or unknown word also selects the parameter table.
      PrintImage = std::strcmp(value, "DIAGRAM") == 0 ? kPrintDiagram : kPrintParameters;
      return true;
    default:
      return false;
  }
}
