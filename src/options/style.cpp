#include "options/style.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/active.h"
#include "core/numformat.h"
#include "core/textmemo.h"
#include "graphics/dcgd.h"
#include "graphics/gdhost.h"
#include "platform/gdi.h"
#include "options/stylehost.h"
#include "reader/blockreaders.h"
#include "reader/fieldtypes.h"
#include "reader/fileparse.h"
#include "reader/fileparseimp.h"

const char* const kDefaultParamCustomText = "%n v=%mv,%Mv f=%mf,%Mf m=%mm,%Mm d=%md,%Md %c";
const char* const kDefaultParamCustomRTF =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}}{\\colortbl\\red0\\green0\\blue0;}"
    "\\deflang1033\\pard\\plain\\f0\\fs20 %n v=%mv,%Mv f=%mf,%Mf m=%mm,%Mm d=%md,%Md %c \\par}";
const char* const kDefaultMarkerCustomText = "%n v=%mv,%Mv d=%md %t";
const char* const kDefaultMarkerCustomRTF =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}}{\\colortbl\\red0\\green0\\blue0;}"
    "\\deflang1033\\pard\\plain\\f0\\fs20 %n v=%mv,%Mv d=%md %t \\par}";

namespace {

// pi as the slant formulas have always used it.
constexpr double kPi = 3.1415926535;

// A number from a file or a formula as an int, truncated toward zero; out of
// range and NaN cannot be converted, so they are limited first.
std::int32_t TruncToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(v);
}

// A number as a COLORREF, the way an unsigned 32-bit conversion takes it
// (negative values wrap), without the undefined conversions.
COLORREF ToColor(double v) {
  if (!std::isfinite(v)) return 0;
  v = std::trunc(v);
  if (std::fabs(v) >= 9.2e18) return 0;
  return static_cast<COLORREF>(static_cast<std::uint32_t>(static_cast<std::int64_t>(v)));
}

// Whether the font is the one the program gives a style that has none.
// Compared in the text form the record writes, which is what "DEFAULT"
// must read back to.
bool IsProgramDefaultFont(const TFontObject& font) {
  // The program's default font follows the screen's resolution and the
  // window-text colour, made by the graphics host in force: it is made
  // again only when one of them changed, as every undo snapshot asks.
  struct TDefault {
    bool valid = false;
    const IGraphicsHost* host = nullptr;
    COLORREF text = 0;
    int dpi = 0;
    bool own = false;
    LOGFONT font{};
    COLORREF color = 0;
  };
  static TDefault made;
  IGraphicsHost& host = GetGraphicsHost();
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  const std::unique_ptr<TGdiDC> screen = CreateScreenDC();
  const int dpi = screen ? screen->GetDeviceCaps(LOGPIXELSY) : 96;
  if (!made.valid || made.host != &host || made.text != text || made.dpi != dpi) {
    TFontObject programDefault;
    host.SetDefaultFont(programDefault);
    made = {true, &host, text, dpi, programDefault.HasOwnFont(), programDefault.GetLogFont(), programDefault.GetColor()};
  }
  if (!made.own) return false;
  // Field by field, as the text form shows them: the same fields make the
  // same text, without the two texts being made.
  const LOGFONT& a = made.font;
  const LOGFONT& b = font.GetLogFont();
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
         a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
         a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
         a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
         a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
         std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0 && made.color == font.GetColor();
}

// The longest line the native reader accepts.
constexpr unsigned kMaxLine = sizeof(TAbsFileParse::lineBuffer) - 1;

// RTF on one line.  Line breaks carry no text in RTF, except that a
// backslash before one is a paragraph mark and one that ends a control word
// is its delimiter; so the first becomes "\par ", the second a blank, and the
// others are dropped.
void RtfOnOneLine(const char* rtf, std::string& out) {
  out.clear();
  const char* p = rtf;
  bool inControlWord = false;
  // The characters of a control word (its letters and its number).
  static constexpr const char* kWordChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";
  while (*p) {
    // A run without line breaks or backslashes goes over as it is; only a
    // control word it ends needs to be known.
    const std::size_t run = std::strcspn(p, "\r\n\\");
    if (run) {
      // Found by the library's scan: a loop of ours would be traced per
      // character.
      if (inControlWord && std::strspn(p, kWordChars) < run) inControlWord = false;
      out.append(p, run);
      p += run;
      continue;
    }
    const char c = *p;
    if (c == '\r' || c == '\n') {
      if (inControlWord) out += ' ';
      inControlWord = false;
      ++p;
      continue;
    }
    const char n = p[1];
    if (n == '\r' || n == '\n') {
      out += "\\par ";
      p += (n == '\r' && p[2] == '\n') ? 3 : 2;
      inControlWord = false;
      continue;
    }
    out += c;
    if (n) out += n;
    inControlWord = (n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z');
    p += n ? 2 : 1;
  }
}

// The device contexts of a pane, for the font measurements while a record
// is read.
struct TPaneDevice {
  explicit TPaneDevice(HWND w) : wnd(w) {}
  ~TPaneDevice() { Release(); }
  TPaneDevice(const TPaneDevice&) = delete;
  TPaneDevice& operator=(const TPaneDevice&) = delete;
  // The pane's device is taken when a line first needs it: most records
  // set no font or colour of that pane.
  HDC Dc() {
    if (!taken) {
      taken = true;
      dc = GetDC(wnd);
      if (dc) gd.emplace(dc);
    }
    return dc;
  }
  void Release() {
    gd.reset();
    if (dc) ReleaseDC(wnd, dc);
    dc = nullptr;
    taken = false;
  }
  void SelectPermanent(TFontObject& font) {
    if (Dc()) font.SelectFontPermanent(*gd, true);
  }
  HWND wnd;

 private:
  HDC dc = nullptr;
  bool taken = false;
  // In place: the style is read with every diagram read back.
  std::optional<TDCGD> gd;
};

// The value of a custom-label line: the whole line trimmed, the keyword's
// length removed, trimmed again.  The keyword's length, not the TAB, marks
// where the value starts, so TABs and blanks inside the value stay.
TMyString LineValue(const TFileParse& fp, unsigned keywordLength) {
  const std::string_view v = fp.LineAfter(keywordLength);
  return TMyString(v.data(), 0, static_cast<unsigned>(v.size()));
}

void SkipToEnd(TFileParse& fp, bool& complete) {
  for (;;) {
    const TFieldType f = fp.ReadNextField();
    if (f == kFieldEndBlock) {
      complete = true;
      return;
    }
    if (f == kFieldEndOfInput) {
      fp.SetReadCode(kReadEarlyEof, "");
      complete = false;
      return;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The style

TDiagramStyle::TDiagramStyle() = default;

TDiagramStyle::~TDiagramStyle() = default;

TDiagramStyle& TDiagramStyle::operator=(const TDiagramStyle& o) {
  if (this == &o) return *this;
  TFontObject::operator=(o);
  static_cast<TDiagramStyleValues&>(*this) = o;
  return *this;
}

namespace {

// The style a diagram starts from, made once: every STYLE record and every
// emptied diagram starts from it, and making one makes a brush for each of
// its fonts.  Its text colours are the system's, so it is made again when
// that colour changes.  Never destroyed: its brushes would outlive the
// drawing layer at the program's end.
const TDiagramStyle& StyleDefaults() {
  static TDiagramStyle* defaults = nullptr;
  static COLORREF madeWithText = 0;
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  if (!defaults || madeWithText != text) {
    delete defaults;
    defaults = new TDiagramStyle();
    madeWithText = text;
  }
  return *defaults;
}

}  // namespace

void TDiagramStyle::InitializeStyleDefaults() {
  *this = StyleDefaults();
  GetStyleHost().InitSignalPens();
}

void TDiagramStyle::SetParameterCustom(const char* text) {
  TDiagramStyleValues& v = *this;
  v.CustDispString = text;
  GetStyleHost().TextToRTFString(v.CustDispString, v.CustomDisplayStringRTF, nullptr);
}

void TDiagramStyle::SetParameterCustomRTF(const char* rtf) {
  TDiagramStyleValues& v = *this;
  v.CustomDisplayStringRTF = rtf;
  GetStyleHost().RTFToTextString(v.CustomDisplayStringRTF, v.CustDispString);
}

void TDiagramStyle::SetMarkerCustom(const char* text) {
  TDiagramStyleValues& v = *this;
  v.MarkerCustDispString = text;
  GetStyleHost().TextToRTFString(v.MarkerCustDispString, v.MarkerCustomDisplayStringRTF, nullptr);
}

void TDiagramStyle::SetMarkerCustomRTF(const char* rtf) {
  TDiagramStyleValues& v = *this;
  v.MarkerCustomDisplayStringRTF = rtf;
  GetStyleHost().RTFToTextString(v.MarkerCustomDisplayStringRTF, v.MarkerCustDispString);
}

void TDiagramStyle::SetPixelSlantFromAngle() {
  const int h = GetStyleHost().GetSlotHeight();
  const double v = h / std::tan(SlantAngle * kPi / 180.0) / 2.0;
  // An angle of 0 has no slant to offer: the run would be endless.
  PixelSlant = TruncToInt32(std::fabs(v) > 1e6 ? std::copysign(1e6, v) : v);
}

void TDiagramStyle::SetAngleFromPixelSlant() {
  const int h = GetStyleHost().GetSlotHeight();
  // In floating point, a PixelSlant of 0 gives a vertical edge (90 degrees)
  // instead of a division by zero.
  std::int32_t angle = TruncToInt32(180.0 / kPi * std::atan(static_cast<double>(h) / PixelSlant) * 2.0);
  if (angle > 90) angle /= 2;
  SlantAngle = angle;
}

// ---------------------------------------------------------------------------
// The STYLE record

namespace {

// What a font line shows: whether the font is its own, and its text form's
// values.
void AddFontKey(kv::TTextMemo& key, const TFontObject& f) {
  key.Add(f.HasOwnFont());
  if (!f.HasOwnFont()) return;
  key.Add(f.GetLogFont(), f.GetColor());
}

void AddPaneKey(kv::TTextMemo& key, const THighFontObject& f) {
  AddFontKey(key, f);
  COLORREF c;
  key.Add(f.GetBackGndColor(c));
  key.Add(c);
}

// A label, every byte of it (the plain line is cut by length, not at a NUL).
void AddLabelKey(kv::TTextMemo& key, const TMyString& text) {
  key.AddText(std::string_view(static_cast<const char*>(text), text.Len()));
}

// Every value the record shows, in the order it shows them.
void AddRecordKey(kv::TTextMemo& key, const TDiagramStyle& s) {
  const TDiagramStyleValues& v = s;
  key.NewKey();
  const bool userFont = s.HasOwnFont() && !IsProgramDefaultFont(s);
  key.Add(userFont);
  if (userFont) AddFontKey(key, s);
  AddPaneKey(key, v.DrawWndFont);
  AddPaneKey(key, v.GridWndFont);
  AddPaneKey(key, v.LabelWndFont);
  key.Add(v.ParamDispPref, v.ParamWndCellDisplay);
  AddLabelKey(key, v.CustDispString);
  AddLabelKey(key, v.CustomDisplayStringRTF);
  key.Add(v.MarkerDispPref);
  AddLabelKey(key, v.MarkerCustDispString);
  AddLabelKey(key, v.MarkerCustomDisplayStringRTF);
  key.Add(v.SignalColor, v.LabelOffset, v.BusDisplay, v.WaveFormWidth, v.WaveFormColor, v.InputWaveFormColor,
          v.SlantedEdges, v.SlantAngle, v.RightJustifySigNames, v.AutosplitEnabled, v.AutosplitChar,
          v.DynamSizedSignals);
}

// What a font object shows of itself, for telling whether the label
// font's reduced forms are already what they would be made from it.
struct TFontState {
  LOGFONT font;
  COLORREF color;
  COLORREF back;
  int height;
  bool own;
  bool followSys;
  bool backDefault;
};

TFontState StateOf(const THighFontObject& f) {
  TFontState s{};
  s.font = f.GetLogFont();
  s.color = f.GetColor();
  s.backDefault = f.GetBackGndColor(s.back);
  s.height = f.GetHeight();
  s.own = f.HasOwnFont();
  s.followSys = f.FollowsSysColors();
  return s;
}

// Field by field (the state's padding is no part of it); the font as its
// bytes, where bytes after the face name's end that differ only make the
// forms again, as every write used to.
bool operator==(const TFontState& a, const TFontState& b) {
  return std::memcmp(&a.font, &b.font, sizeof a.font) == 0 && a.color == b.color && a.back == b.back &&
         a.height == b.height && a.own == b.own && a.followSys == b.followSys && a.backDefault == b.backDefault;
}

// The label pane's reduced label fonts follow the style as written.  They
// are made from the label font and the pane's resolution alone: while
// those and the forms are as the last making left them, making them again
// would give the same forms (every undo snapshot writes the style).
void FollowLabelFont() {
  struct TMade {
    bool valid = false;
    const TShrinkableFontObject* font = nullptr;
    int dpi = 0;
    TFontState from, form1, form2;
  };
  static TMade made;
  IStyleHost& host = GetStyleHost();
  HWND labelWnd = host.GetLabelWnd();
  HDC dc = GetDC(labelWnd);
  const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  TShrinkableFontObject& font = GetDiagramStyle()->LabelWndFont;
  if (!made.valid || made.font != &font || made.dpi != dpi || !(made.from == StateOf(font)) ||
      !(made.form1 == StateOf(font.Form1())) || !(made.form2 == StateOf(font.Form2()))) {
    font.UpdateShrunkenForms(dc);
    made = {true, &font, dpi, StateOf(font), StateOf(font.Form1()), StateOf(font.Form2())};
  }
  if (dc) ReleaseDC(labelWnd, dc);
}

}  // namespace

void TDiagramStyle::PrintOn(std::ostream& file) {
  // The values through the style's plain part (see TDiagramStyleValues).
  TDiagramStyleValues& v = *this;
  // Every undo snapshot writes the record, and the style seldom changes
  // between two: the text is made again only when a value it shows did.
  static kv::TTextMemo record;
  AddRecordKey(record, *this);
  if (record.Holds()) {
    record.WriteTo(file);
    FollowLabelFont();
    return;
  }
  std::string out;
  out.reserve(record.Text().size());
  char buf[kv::kNumTextSize];
  auto line = [&out](const char* key, std::string_view value) { kv::AppendLine(out, key, value); };
  auto fontLine = [&out](const char* key, const TFontObject& f) {
    if (f.HasOwnFont()) {
      kv::AppendText(out, key);
      kv::AppendText(out, "\tUSER\t");
      kv::AppendText(out, f.TextForm());
      kv::AppendText(out, "\n");
    } else {
      kv::AppendLine(out, key, "DEFAULT");
    }
  };
  auto colorLine = [&](const char* key, const THighFontObject& f) {
    COLORREF c;
    if (f.GetBackGndColor(c)) {
      line(key, "DEFAULT");
    } else {
      line(key, std::string_view(buf, kv::FormatUnsigned(c, buf)));
    }
  };
  auto colorValue = [&](const char* key, COLORREF c) { line(key, std::string_view(buf, kv::FormatUnsigned(c, buf))); };
  auto intLine = [&](const char* key, long long v) { line(key, std::string_view(buf, kv::FormatInt(v, buf))); };
  // A text line that the reader can take: a plain label is cut to the
  // longest line; rich text, which a cut would break, is left out when too
  // long, and the plain line before it then stands for the label.
  // A plain label on one line: line breaks become blanks.
  auto plainLine = [&line](const char* key, const TMyString& text) {
    char v[kMaxLine + 1];
    const std::size_t room = kMaxLine - std::strlen(key) - 1;
    std::size_t n = text.Len();
    if (n > room) n = room;
    std::memcpy(v, static_cast<const char*>(text), n);
    for (char* p = v; (p = static_cast<char*>(std::memchr(p, '\r', static_cast<std::size_t>(v + n - p)))); ) *p = ' ';
    for (char* p = v; (p = static_cast<char*>(std::memchr(p, '\n', static_cast<std::size_t>(v + n - p)))); ) *p = ' ';
    line(key, std::string_view(v, n));
  };
  std::string rtfText;
  auto rtfLine = [&](const char* key, const TMyString& rtf) {
    rtfText.reserve(rtf.Len() + 16);
    RtfOnOneLine(rtf, rtfText);
    if (rtfText.size() + std::strlen(key) + 1 <= kMaxLine) line(key, rtfText);
  };

  kv::AppendText(out, "STYLE\n");
  // The style gives itself the program's default font whenever a handle is
  // asked of it (measuring, reading "DEFAULT", this write itself), so
  // holding a font says nothing about the user's choice: only a font other
  // than the program's default is the user's.
  if (HasOwnFont() && !IsProgramDefaultFont(*this)) {
    fontLine("DefaultFont", *this);
  } else {
    line("DefaultFont", "DEFAULT");
  }
  fontLine("DrawWndFont", v.DrawWndFont);
  colorLine("DrawWndColor", v.DrawWndFont);
  fontLine("GridWndFont", v.GridWndFont);
  colorLine("GridWndColor", v.GridWndFont);
  fontLine("LabelWndFont", v.LabelWndFont);
  colorLine("LabelWndColor", v.LabelWndFont);
  intLine("ParamDispPref", v.ParamDispPref);
  intLine("ParamWndCellDisplay", v.ParamWndCellDisplay);
  plainLine("CustDispString", v.CustDispString);
  rtfLine("CustomDisplayStringRTF", v.CustomDisplayStringRTF);
  intLine("MarkerDispPref", v.MarkerDispPref);
  plainLine("MarkerCustDispString", v.MarkerCustDispString);
  rtfLine("MarkerCustomDisplayStringRTF", v.MarkerCustomDisplayStringRTF);
  intLine("SignalColor", v.SignalColor);
  intLine("LabelOffset", v.LabelOffset);
  intLine("BusDisplay", v.BusDisplay);
  line("WaveFormWidth", std::string_view(buf, kv::FormatGcvt(v.WaveFormWidth, 6, buf)));
  colorValue("WaveFormColor", v.WaveFormColor);
  colorValue("InputWaveFormColor", v.InputWaveFormColor);
  line("SlantedEdges", v.SlantedEdges ? "1" : "0");
  intLine("SlantAngle", v.SlantAngle);
  line("RightJustifySigNames", v.RightJustifySigNames ? "1" : "0");
  line("AutosplitEnabled", v.AutosplitEnabled ? "1" : "0");
  line("AutosplitChar", std::string_view(&v.AutosplitChar, v.AutosplitChar != '\0'));
  line("DynamSizedSignals", v.DynamSizedSignals ? "1" : "0");
  kv::AppendText(out, "!\n\n");
  record.Keep(std::move(out));
  record.WriteTo(file);
  FollowLabelFont();
}

bool TDiagramStyle::ReadFromPRJ(TFileParse& fp) {
  // The values through the style's plain part (see TDiagramStyleValues).
  TDiagramStyleValues& v = *this;
  // A parameter library takes nothing from a diagram's style; the record is
  // passed over so that its lines are not taken for blocks.
  if (fp.GetOpenMode() == kOpenLibrary) {
    bool complete = false;
    SkipToEnd(fp, complete);
    return complete;
  }

  IStyleHost& host = GetStyleHost();
  TPaneDevice draw(host.GetDrawWnd());
  TPaneDevice grid(host.GetGridWnd());
  TPaneDevice expr(host.GetExprWnd());

  // Lines the record lacks leave their fields at the defaults.
  InitializeStyleDefaults();
  host.ResetStaticColors();
  host.ResetWindowBackgrounds();
  host.ResetFontsAndColors(*this);
  host.InitSignalPens();
  // The label offset the slot height was last computed with.
  int slotOffset = v.LabelOffset;
  // The current line, reached through plain references taken once: in the
  // checked builds each access through the reader checks its dynamic type,
  // and a record of some hundred lines paid several such checks a line.
  const int& wordCount = fp.wordCount;
  TQString* const& words = fp.words;
  const char* const lineCopy = fp.lineCopy;

  for (;;) {
    const TFieldType field = fp.ReadNextField();
    if (field == kFieldEndBlock) {
      // The record writes LabelOffset after the label font, so the slot
      // height the font's line computed used the default offset: computed
      // again with the record's own, a diagram read back (undo, a saved
      // file) keeps the row height it was written with.
      if (v.LabelOffset != slotOffset) host.InitializeSignalHeight(*this);
      draw.Release();
      grid.Release();
      expr.Release();
      host.RedrawDgm();
      return true;
    }
    if (field == kFieldEndOfInput) {
      fp.SetReadCode(kReadEarlyEof, "");
      return false;
    }
    // The words stay in the reader's line until the next line is read: a
    // record of some hundred lines is not copied word by word.
    const char* const keyword = wordCount > 0 ? static_cast<const char*>(words[0]) : "";
    if (field == kFieldNotKeyword) {
      fp.SetReadCode(kReadUnknownWord, keyword);
      continue;
    }
    const char* const word1 = wordCount > 1 ? static_cast<const char*>(words[1]) : "";
    const double number = kv::ParseDouble(word1);
    const std::int32_t integer = TruncToInt32(number);
    const bool flag = number != 0;
    const bool isDefault = std::strcmp(word1, "DEFAULT") == 0;
    auto readFont = [&](TFontObject& font) {
      int code = 0;
      font.readFrom(word1, lineCopy, code);
      if (code) fp.SetReadCode(static_cast<TReadCode>(code), "");
    };

    switch (field) {
      case kFieldDefaultFont:
        readFont(*this);
        CalculateFontHeight(draw.Dc());
        draw.SelectPermanent(*this);
        break;
      case kFieldDrawWndFont:
        readFont(v.DrawWndFont);
        v.DrawWndFont.CalculateFontHeight(draw.Dc());
        draw.SelectPermanent(v.DrawWndFont);
        break;
      case kFieldDrawWndColor:
        if (!isDefault) {
          host.SetDrawWndBackground(ToColor(number));
          v.DrawWndFont.ChangeBackColor(draw.wnd, draw.Dc(), ToColor(number));
        }
        break;
      case kFieldGridWndFont:
        readFont(v.GridWndFont);
        grid.SelectPermanent(v.GridWndFont);
        host.SetParamCellHeight(v.GridWndFont.CalculateFontHeight(grid.Dc()) + 11);
        ExprWndFont.CopyFontInfo(expr.wnd, v.GridWndFont);
        expr.SelectPermanent(ExprWndFont);
        ExprWndFont.CalculateFontHeight(expr.Dc());
        break;
      case kFieldGridWndColor:
        if (!isDefault) {
          v.GridWndFont.ChangeBackColor(grid.wnd, grid.Dc(), ToColor(number));
          ExprWndFont.ChangeBackColor(expr.wnd, expr.Dc(), ToColor(number));
        }
        break;
      case kFieldLabelWndFont:
        readFont(v.LabelWndFont);
        host.InitializeSignalHeight(*this);
        slotOffset = v.LabelOffset;
        break;
      case kFieldLabelWndColor:
        if (!isDefault) {
          v.LabelWndFont.ChangeBackColor(host.GetLabelWnd(), nullptr, ToColor(number));
          host.LabelWndSetBackgroundColor();
        }
        break;
      case kFieldRightJustifySigNames:
        v.RightJustifySigNames = flag;
        host.LabelWndSetJustification();
        break;
      case kFieldParamDispPref: v.ParamDispPref = integer; break;
      case kFieldParamWndCellDisplay: v.ParamWndCellDisplay = integer; break;
      case kFieldMarkerDispPref: v.MarkerDispPref = integer; break;
      case kFieldSignalColor: v.SignalColor = integer; break;
      case kFieldLabelOffset:
        // Refused at its line, the offset stays as it was.
        if (!IsLabelOffset(integer)) {
          char now[kv::kNumTextSize];
          now[kv::FormatInt(v.LabelOffset, now)] = '\0';
          fp.SetReadCode(kReadInvalidWord, TMyString("LabelOffset ") + word1 +
                                               " is not a label offset of -32768 to 32767 pixels; the label offset "
                                               "stays " + now + ".");
          fp.ParseError();
          break;
        }
        v.LabelOffset = integer;
        break;
      case kFieldBusDisplay: v.BusDisplay = integer; break;
      // The plain line is taken as its rich text shows it: bytes the rich
      // text cannot carry as they are (control characters, bytes that are
      // no UTF-8) would otherwise come back changed from the rich-text line
      // of the file saved.
      case kFieldCustDispString:
        SetParameterCustom(LineValue(fp, 14));
        SetParameterCustomRTF(TMyString(v.CustomDisplayStringRTF));
        break;
      case kFieldMarkerCustDispString:
        SetMarkerCustom(LineValue(fp, 20));
        SetMarkerCustomRTF(TMyString(v.MarkerCustomDisplayStringRTF));
        break;
      case kFieldCustomDisplayStringRTF:
      case kFieldMarkerCustomDisplayStringRTF: {
        const bool marker = field == kFieldMarkerCustomDisplayStringRTF;
        const TMyString value = LineValue(fp, marker ? 28 : 22);
        if (value.Len() == 0) {
          if (marker) SetMarkerCustom("");
          else SetParameterCustom("");
          break;
        }
        if (marker) SetMarkerCustomRTF(value);
        else SetParameterCustomRTF(value);
        // The plain label is trimmed like the plain line that precedes it, so
        // the blank a rich text keeps before its paragraph end does not make
        // the label read back different.
        (marker ? v.MarkerCustDispString : v.CustDispString).Trim(1, 0);
        break;
      }
      case kFieldWaveFormWidth:
        // The width in points comes back as written; the pen width is its
        // whole part in pixels.
        v.WaveFormWidth = std::isfinite(number) ? number : 1.0;
        v.WaveFormThickness = TruncToInt32(number);
        break;
      case kFieldWaveFormColor: v.WaveFormColor = ToColor(number); break;
      case kFieldInputWaveFormColor: v.InputWaveFormColor = ToColor(number); break;
      case kFieldSlantedEdges: v.SlantedEdges = flag; break;
      case kFieldAutosplitEnabled: v.AutosplitEnabled = flag; break;
      case kFieldDynamSizedSignals: v.DynamSizedSignals = flag; break;
      case kFieldSlantAngle:
        v.SlantAngle = integer > 90 ? 90 : (integer < 40 ? 40 : integer);
        SetPixelSlantFromAngle();
        break;
      case kFieldPixelSlant:
        v.PixelSlant = integer;
        SetAngleFromPixelSlant();
        break;
      case kFieldAutosplitChar:
        if (word1[0] != '\0') v.AutosplitChar = word1[0];
        break;
      case kFieldParamStripColor:
      case kFieldParamStripBkgnd:
      case kFieldParamStripFontColor:
      case kFieldTimeStripColor:
      case kFieldStatusBarText:
      case kFieldStatusBarBkgnd:
      case kFieldReportWndColor:
      case kFieldReportWndBkgnd:
      case kFieldEditWndBkgnd:
        break;
      default:
        if (!host.PrintSettingsReadIn(field, word1)) fp.SetReadCode(kReadInvalidWord, keyword);
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// The active diagram's style

namespace {
TDiagramStyle* gNoDiagramStyle = nullptr;
}

void SetNoDiagramStyle(TDiagramStyle* s) { gNoDiagramStyle = s; }

TDiagramStyle* GetDiagramStyle() {
  if (TDiagramStyle* s = gActiveDiagram().style) return s;
  if (gNoDiagramStyle) return gNoDiagramStyle;
  static TDiagramStyle noDiagram;
  return &noDiagram;
}

void SetDiagramStyle(const TDiagramStyle& s) { *GetDiagramStyle() = s; }

void RegisterStyleRecordReader() {
  RegisterBlockReader(TBlockKind::Style,
                      [](TFileParseImp& reader, TFileOptions) { return GetDiagramStyle()->ReadFromPRJ(reader); });
}
