/*
 * Keeps the fonts, text colours and background brushes of a diagram's windows and items, and
 * selects them into drawing devices. Each object owns the handle made from its logical font; a
 * null handle sends the lookup through the graphics host to the diagram style, whose own handle is
 * the default font. Drawing one item is a pair of calls, SetFontObject and then ReleaseFontObject
 * on the same object, which holds the device's earlier state in between. The derived classes add a
 * background brush, a re-measuring of the parameter labels, a fallback to the drawing window's
 * font, and two reduced sizes. Changes to a font go through ReplaceFont and changes to a brush
 * through ReplaceBrush, so that the old handle is deleted.
 */
#include "graphics/fontobj.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string_view>

#include "graphics/gd.h"
#include "graphics/gdhost.h"

// The record persists between dialogs: an object with its own font adds its flags to those already
// there, while one without starts from a fresh record.
CHOOSEFONT TFontObject::ChooseFontState;

namespace {

// A measuring DC on a window (the screen for null), given back on scope exit.
class TWindowDC {
 public:
  explicit TWindowDC(HWND window) : fWindow(window), fDC(GetDC(window)) {}
  ~TWindowDC() { ReleaseDC(fWindow, fDC); }
  // A copy would release the same DC a second time.
  TWindowDC(const TWindowDC&) = delete;
  TWindowDC& operator=(const TWindowDC&) = delete;
  HDC get() const { return fDC; }

 private:
  HWND fWindow;
  HDC fDC;
};

void AppendNumber(std::string& out, long long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// A decimal number as atof reads one (leading blanks skipped, 0 when there is
// none), truncated toward zero; independent of the locale.
long long ReadField(std::string_view f) {
  std::size_t i = 0;
  while (i < f.size() && (f[i] == ' ' || f[i] == '\t')) ++i;
  // from_chars takes no leading plus sign, so it is stepped over here.
  if (i < f.size() && f[i] == '+') ++i;
  double v = 0;
  auto r = std::from_chars(f.data() + i, f.data() + f.size(), v);
  // Text that is no number, a value out of range for a double, and inf or nan all read as 0.
  if (r.ec != std::errc() || !std::isfinite(v)) return 0;
  v = std::trunc(v);
  // The limits span both uses of a field, signed 32-bit sizes and unsigned 32-bit colours, and
  // keep the conversion to an integer defined. For example -13.7 gives -13 and 5000000000 gives
  // 4294967295.
  if (v > 4294967295.0) return 4294967295LL;
  if (v < -2147483648.0) return -2147483648LL;
  return static_cast<long long>(v);
}

}  // namespace

// ---------------------------------------------------------------------------
// TFontObject

TFontObject::TFontObject()
    : fColor(GetSysColor(COLOR_WINDOWTEXT)), fSavedTextColor(GetSysColor(COLOR_WINDOWTEXT)) {}

// The copy makes its own handle from the logical font, because both destructors delete theirs. A
// source without a font gives a copy without one, which goes on following the default font.
TFontObject::TFontObject(const TFontObject& o)
    : fColor(o.fColor),
      fLogFont(o.fLogFont),
      fFont(o.fFont ? CreateFontIndirect(&o.fLogFont) : nullptr),
      fHeight(o.fHeight),
      fSavedTextColor(o.fSavedTextColor),
      fSavedFont(o.fSavedFont),
      fSavedBkMode(o.fSavedBkMode) {}

TFontObject::~TFontObject() {
  if (fFont) DeleteObject(fFont);
}

// Handles are never replaced without deleting the old one; a handle still
// selected somewhere is released when the last DC lets go of it.
void TFontObject::ReplaceFont(HFONT font) {
  // The comparison keeps a handle that is passed in again from being deleted and then stored.
  if (fFont && fFont != font) DeleteObject(fFont);
  fFont = font;
}

TFontObject& TFontObject::operator=(const TFontObject& o) {
  if (this == &o) return *this;
  fColor = o.fColor;
  fLogFont = o.fLogFont;
  fHeight = o.fHeight;
  fSavedTextColor = o.fSavedTextColor;
  fSavedBkMode = o.fSavedBkMode;
  // The new handle is made from fLogFont, so the logical font has to be copied before this.
  ReplaceFont(o.fFont ? CreateFontIndirect(&fLogFont) : nullptr);
  fSavedFont = fFont;
  return *this;
}

// The lookup goes through the style's GetDefaultHFont, which has the host set up the default font
// when there is none yet. The handle returned by the fallback belongs to the style and must not be
// deleted by the caller.
HFONT TFontObject::GetHFont() {
  if (fFont) return fFont;
  return GetGraphicsHost().DiagramStyle().GetDefaultHFont();
}

HFONT TFontObject::GetDefaultHFont() {
  if (!fFont) GetGraphicsHost().SetDefaultFont(*this);
  return fFont;
}

COLORREF TFontObject::GetFontColor() {
  TFontObject& style = GetGraphicsHost().DiagramStyle();
  // An object's own colour counts only together with its own font; without one the style's colour
  // is used, even if fColor holds something else.
  if (fFont || this == &style) return fColor;
  return style.fColor;
}

void TFontObject::UpdateSysFontColor(HDC) {
  // A colour that came with an own font is kept when the system colours change.
  if (!fFont) fColor = GetSysColor(COLOR_WINDOWTEXT);
}

void TFontObject::Reset(HDC dc) {
  if (fFont) {
    // A font should not be deleted while a DC still has it selected, so the default font takes its
    // place first.
    if (dc) dc->SelectObject(GetGraphicsHost().DiagramStyle().GetDefaultHFont());
    ReplaceFont(nullptr);
  }
  fColor = GetSysColor(COLOR_WINDOWTEXT);
  fHeight = 0;
  // With the own handle gone this measures the font now in effect; should measuring fail, the
  // height stays 0.
  CalculateFontHeight(dc);
}

bool TFontObject::SetFont(HDC dc, const LOGFONT& font, COLORREF color) {
  fLogFont = font;
  // The caller's face name may fill the field without a terminator, so the last character is
  // forced to zero.
  fLogFont.lfFaceName[LF_FACESIZE - 1] = '\0';
  fColor = color;
  ReplaceFont(CreateFontIndirect(&fLogFont));
  CalculateFontHeight(dc);
  return fFont != nullptr;
}

// The dialog edits fLogFont in place through the shared record, starting from the own font or,
// without one, from the default font's description. Cancelling leaves the handle and the colour as
// they were, so an object without a font still follows the default.
bool TFontObject::LoadFontDialog(HWND owner, HDC dc) {
  CHOOSEFONT& cf = ChooseFontState;
  if (fFont) {
    cf.lStructSize = 60;
    cf.hwndOwner = owner;
    cf.hDC = nullptr;
    cf.lpLogFont = &fLogFont;
    cf.Flags |= CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    cf.rgbColors = GetFontColor();
    cf.nFontType = SCREEN_FONTTYPE;
  } else {
    HFONT def = GetGraphicsHost().DiagramStyle().GetDefaultHFont();
    // CF_INITTOLOGFONTSTRUCT makes the dialog open on what fLogFont holds, so it is filled from
    // the default font first.
    GetObject(def, sizeof fLogFont, &fLogFont);
    if (dc) dc->SelectObject(def);
    cf = CHOOSEFONT();
    cf.lStructSize = 60;
    cf.hwndOwner = owner;
    cf.lpLogFont = &fLogFont;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS | CF_FORCEFONTEXIST;
    cf.rgbColors = GetFontColor();
    cf.nFontType = SCREEN_FONTTYPE;
  }
  bool ok = ChooseFont(&cf);
  cf.lpLogFont = nullptr;  // the record outlives this object
  if (!ok) return false;
  fColor = cf.rgbColors;
  ReplaceFont(CreateFontIndirect(&fLogFont));
  CalculateFontHeight(dc);
  IGraphicsHost& host = GetGraphicsHost();
  // The host is told last, when the handle, the colour and the height are already the new ones.
  host.CalcParmTextLengths();
  host.StyleFontChanged();
  return true;
}

void TFontObject::SetFontObjectEdit(HWND edit) {
  if (edit) edit->SetFont(GetHFont(), true);
}

// There is one slot for each saved value, so a second call on the same object before
// ReleaseFontObject would overwrite the device's original state. The current font has to be read
// before the new one is selected.
void TFontObject::SetFontObject(TGD& device) {
  fSavedBkMode = device.SetBkMode(TRANSPARENT);
  fSavedTextColor = device.SetTextColor(GetFontColor());
  fSavedFont = device.GetCurrentObject(OBJ_FONT);
  HFONT f = GetHFont();
  if (f) device.SelectObject(TFont(f));
}

void TFontObject::ReleaseFontObject(TGD& device) {
  device.SetBkMode(fSavedBkMode);
  // Without an own font only the background mode goes back, and the default font and its colour
  // stay selected. The object must therefore not gain or lose its font between SetFontObject and
  // this call.
  if (fFont) {
    device.SetTextColor(fSavedTextColor);
    if (fSavedFont) device.SelectObject(TFont(fSavedFont));
  }
}

void TFontObject::SelectFontPermanent(TGD& device, bool transparent) {
  if (transparent) device.SetBkMode(TRANSPARENT);
  COLORREF c = GetFontColor();
  device.SetTextColor(c);
  // The object's own colour and font are recorded as the saved ones, not those the device had
  // before.
  fSavedTextColor = c;
  fSavedFont = GetHFont();
  if (fSavedFont) device.SelectObject(TFont(fSavedFont));
}

int TFontObject::GetFontHeight(TGD& device) { return CalculateFontHeight(device); }
int TFontObject::GetFontHeight(HDC dc) { return CalculateFontHeight(dc); }

int TFontObject::CalculateFontHeight(TGD& device) {
  HGDIOBJ previous = device.GetCurrentObject(OBJ_FONT);
  HFONT f = GetHFont();
  if (f) device.SelectObject(TFont(f));
  TEXTMETRIC tm;
  // When the metrics cannot be read, the last known height stays and is returned.
  if (device.GetTextMetricsA(tm)) fHeight = tm.tmHeight;
  if (previous) device.SelectObject(TFont(previous));
  return fHeight;
}

int TFontObject::CalculateFontHeight(HDC dc) {
  if (!dc) {
    TWindowDC screen(nullptr);
    return CalculateFontHeight(screen.get());
  }
  HFONT f = GetHFont();
  // The font in effect is selected only for the measurement, and the DC gets its previous one back
  // below.
  HGDIOBJ previous = f ? dc->SelectObject(f) : nullptr;
  TEXTMETRIC tm;
  if (dc->GetTextMetrics(&tm)) fHeight = tm.tmHeight;
  if (previous) dc->SelectObject(previous);
  return fHeight;
}

int TFontObject::CalculateFontHeight(HWND window) {
  TWindowDC dc(window);
  return CalculateFontHeight(dc.get());
}

// Refills fLogFont from the font in effect, so an object without its own font carries the default
// font's description afterwards. A negative result is a character height: -16 is 12 points at 96
// dpi.
int TFontObject::GetLogicalFontHeight() {
  GetObject(GetHFont(), sizeof fLogFont, &fLogFont);
  return fLogFont.lfHeight;
}

// Writes 13 numbers, the face name and the colour, the 15 fields SetFontFromString expects, as in
// {-16,0,0,0,400,0,0,0,0,0,0,0,0,Arial,0}. The values come from fLogFont whether or not the object
// has a handle.
std::string TFontObject::TextForm() const {
  const LOGFONT& lf = fLogFont;
  std::string s = "{";
  long long fields[13] = {lf.lfHeight,      lf.lfWidth,        lf.lfEscapement,    lf.lfOrientation,
                          lf.lfWeight,      lf.lfItalic,       lf.lfUnderline,     lf.lfStrikeOut,
                          lf.lfCharSet,     lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality,
                          lf.lfPitchAndFamily};
  for (long long v : fields) {
    AppendNumber(s, v);
    s.push_back(',');
  }
  s.append(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  s.push_back(',');
  AppendNumber(s, static_cast<long long>(fColor));
  s.push_back('}');
  return s;
}

void TFontObject::printOn(std::ostream& os) const { os << TextForm() << '\n'; }

void TFontObject::IniPrint(std::ostream& os) const { os << TextForm(); }

// Words before the opening brace and anything after the closing one are ignored, which lets
// readFrom pass a whole record line. With an empty face name only 14 fields remain and the text is
// rejected.
bool TFontObject::SetFontFromString(const char* text) {
  std::string_view t(text ? text : "");
  std::size_t open = t.find('{');
  if (open != std::string_view::npos) t.remove_prefix(open + 1);
  std::size_t close = t.find('}');
  if (close != std::string_view::npos) t = t.substr(0, close);
  // A run of commas is one separator, so empty fields vanish.  The fields
  // lie in place: the options read six fonts each time they are read.
  std::string_view fields[15];
  std::size_t count = 0;
  std::size_t i = 0;
  // The bound includes t.size(), where find returns npos and the empty rest adds no field; the
  // next step then ends the loop.
  while (i <= t.size()) {
    std::size_t j = t.find(',', i);
    if (j == std::string_view::npos) j = t.size();
    if (j > i) {
      if (count == 15) return false;
      fields[count++] = t.substr(i, j - i);
    }
    i = j + 1;
  }
  if (count != 15) return false;
  // The fields are gathered in a local record, and the members change only after the count has
  // been checked.
  LOGFONT lf;
  std::int32_t* ints[5] = {&lf.lfHeight, &lf.lfWidth, &lf.lfEscapement, &lf.lfOrientation,
                           &lf.lfWeight};
  std::uint8_t* bytes[8] = {&lf.lfItalic,       &lf.lfUnderline,     &lf.lfStrikeOut,
                            &lf.lfCharSet,      &lf.lfOutPrecision,  &lf.lfClipPrecision,
                            &lf.lfQuality,      &lf.lfPitchAndFamily};
  for (int k = 0; k < 5; ++k) *ints[k] = static_cast<std::int32_t>(ReadField(fields[k]));
  // Only the low eight bits are kept, so 257 becomes 1.
  for (int k = 0; k < 8; ++k) *bytes[k] = static_cast<std::uint8_t>(ReadField(fields[5 + k]) & 0xFF);
  // Longer face names than the field holds are cut to its 31 characters.
  SetFaceName(lf, fields[13]);
  fLogFont = lf;
  fColor = static_cast<COLORREF>(ReadField(fields[14]) & 0xFFFFFFFFLL);
  // This is the logical height from the text, for instance -16, until a CalculateFontHeight call
  // replaces it with the measured one.
  fHeight = lf.lfHeight;
  ReplaceFont(CreateFontIndirect(&fLogFont));
  return fFont != nullptr;
}

bool TFontObject::readFrom(const char* word1, const char* line, int& readCode) {
  std::string w(word1 ? word1 : "");
  // toupper is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (w == "USER" && !SetFontFromString(line)) readCode = 6;
  return true;
}

// Weight, character set and the other attributes come from the default font; only face, height,
// width and colour differ. The font is not measured here, so fHeight keeps its value.
bool TFontObject::SetFontCharacteristics(const char* face, int points, COLORREF color) {
  std::string faceCopy(face ? face : "");  // face may be this object's own name
  HFONT def = GetGraphicsHost().DiagramStyle().GetDefaultHFont();
  LOGFONT lf;
  GetObject(def, sizeof lf, &lf);
  // Width 0 lets the system choose the width that suits the new height.
  lf.lfWidth = 0;
  {
    TWindowDC screen(GetGraphicsHost().DrawWnd());
    int dpi = screen.get() ? screen.get()->GetDeviceCaps(LOGPIXELSY) : 96;
    // The minus sign asks for character height rather than cell height: 12 points at 96 dpi give
    // -16.
    lf.lfHeight = -MulDiv(points, dpi, 72);
  }
  SetFaceName(lf, faceCopy);
  fLogFont = lf;
  fColor = color;
  ReplaceFont(CreateFontIndirect(&fLogFont));
  return fFont != nullptr;
}

// ---------------------------------------------------------------------------
// THighFontObject

THighFontObject::THighFontObject()
    : fBackColor(RGB(255, 255, 255)), fBrush(CreateSolidBrush(RGB(255, 255, 255))) {}

// The brush is made anew from the colour, since each object deletes its own.
THighFontObject::THighFontObject(const THighFontObject& o)
    : TFontObject(o),
      fFollowSys(o.fFollowSys),
      fBackColor(o.fBackColor),
      fBrush(CreateSolidBrush(o.fBackColor)) {}

THighFontObject::~THighFontObject() {
  if (fBrush) DeleteObject(fBrush);
}

THighFontObject& THighFontObject::operator=(const THighFontObject& o) {
  // The null window means that no window's class background is touched by a plain assignment.
  if (this != &o) CopyFontInfo(nullptr, o);
  return *this;
}

void THighFontObject::ReplaceBrush(COLORREF color) {
  // Reading a style sets every colour again, mostly to the one it has: the
  // brush of that colour stays.
  if (const LOGBRUSH* b = BrushOf(fBrush); b && b->lbStyle == BS_SOLID && b->lbColor == color) return;
  // The old brush is deleted here, so a caller that has a window gives it the new fBrush straight
  // afterwards as its class background.
  HBRUSH old = fBrush;
  fBrush = CreateSolidBrush(color);
  if (old) DeleteObject(old);
}

bool THighFontObject::GetBackGndColor(COLORREF& color) const {
  // The colour is filled in either way; the result only tells whether it is the followed system
  // setting.
  color = fBackColor;
  return fFollowSys;
}

void THighFontObject::UpdateSysColors(HWND window, HDC dc) {
  // A background the user has chosen is left alone; one that follows the system is white.
  if (fFollowSys) {
    fBackColor = RGB(255, 255, 255);
    ReplaceBrush(fBackColor);
    if (window) window->SetClassBackground(fBrush);
  }
  UpdateSysFontColor(dc);
}

void THighFontObject::HighReset(HWND window) {
  TWindowDC dc(window);
  // The qualified call skips the overrides, so the host's label measuring in
  // TDrawWndFontObject::Reset does not run from here.
  TFontObject::Reset(dc.get());
  // This has to come before UpdateSysColors, which leaves the background alone while the flag is
  // false.
  fFollowSys = true;
  UpdateSysColors(window, dc.get());
}

void THighFontObject::ChangeBackColor(HWND window, HDC dc, COLORREF color) {
  // Setting the colour a following window already has keeps it following: white on white changes
  // nothing, any other colour ends it. Only HighReset or a copy can turn following on again.
  if (fFollowSys && color != fBackColor) fFollowSys = false;
  fBackColor = color;
  ReplaceBrush(color);
  if (dc) dc->SetBkColor(color);
  if (window) {
    window->SetClassBackground(fBrush);
    InvalidateRect(window, nullptr, true);
  }
}

void THighFontObject::SetBackGnd(TGD& device, RECT rect, bool fill, bool highlighted) {
  IGraphicsHost& host = GetGraphicsHost();
  if (highlighted) {
    if (fill) device.FillRect(TRect(rect), TBrush(host.HighlightBrush()));
    device.SetBkColor(host.HighlightColor());
    // The highlight sets its own text colour, while the plain branch leaves the one that came with
    // the font.
    device.SetTextColor(host.HighlightTextColor());
  } else {
    if (fill) device.FillRect(TRect(rect), TBrush(fBrush));
    device.SetBkColor(fBackColor);
  }
}

void THighFontObject::ResetBackGnd(TGD& device) { device.SetBkColor(fBackColor); }

// Unlike the base assignment, this leaves the saved device state alone. When the other object has
// no font, the own handle goes too and this one falls back to the default font.
THighFontObject& THighFontObject::CopyFontInfo(HWND window, const THighFontObject& o) {
  if (this == &o) return *this;
  fColor = o.fColor;
  fLogFont.lfFaceName[0] = '\0';
  if (o.fFont) {
    fLogFont = o.fLogFont;
    ReplaceFont(CreateFontIndirect(&fLogFont));
    fHeight = o.fHeight;
  } else {
    ReplaceFont(nullptr);
  }
  // The background is the window's, whatever its font: a copy made of a
  // window that draws in the default font keeps that window's colour.
  fFollowSys = o.fFollowSys;
  fBackColor = o.fBackColor;
  ReplaceBrush(fBackColor);
  if (window) window->SetClassBackground(fBrush);
  return *this;
}

// ---------------------------------------------------------------------------
// The derived fonts

void TDrawWndFontObject::Reset(HDC dc) {
  THighFontObject::Reset(dc);
  // The labels are measured after the reset, so that the default font is already in place.
  GetGraphicsHost().CalcParmTextLengths();
}

void TDrawWndFontObject::SelectFontPermanent(TGD& device, bool transparent) {
  THighFontObject::SelectFontPermanent(device, transparent);
  GetGraphicsHost().CalcParmTextLengths();
}

// The pointer is taken once and not owned, so that font must outlive this object; a later change
// of the active style does not redirect it.
TTextFontObject::TTextFontObject() : fFallback(&GetGraphicsHost().DrawWndFont()) {}

void TTextFontObject::SetFontObject(TGD& device) {
  // The fallback keeps the saved device state in itself, so ReleaseFontObject has to take the same
  // branch. The own font must not be set or reset between the two.
  if (fFont || !fFallback)
    TFontObject::SetFontObject(device);
  else
    fFallback->SetFontObject(device);
}

void TTextFontObject::ReleaseFontObject(TGD& device) {
  if (fFont || !fFallback)
    TFontObject::ReleaseFontObject(device);
  else
    fFallback->ReleaseFontObject(device);
}

void TTextFontObject::SetFontObjectEdit(HWND edit) {
  if (fFont || !fFallback)
    TFontObject::SetFontObjectEdit(edit);
  else
    fFallback->SetFontObjectEdit(edit);
}

int TTextFontObject::CalculateFontHeight(HDC dc) {
  // The fallback's height comes without external leading and is not stored in this object's
  // fHeight.
  if (!fFont) return fFallback ? fFallback->CalculateFontHeight(dc) : TFontObject::CalculateFontHeight(dc);
  if (!dc) {
    TWindowDC screen(nullptr);
    return CalculateFontHeight(screen.get());
  }
  HGDIOBJ previous = dc->SelectObject(fFont);
  TEXTMETRIC tm;
  // For a tmHeight of 16 and an external leading of 1 the line height is 17.
  if (dc->GetTextMetrics(&tm)) fHeight = tm.tmHeight + tm.tmExternalLeading;
  if (previous) dc->SelectObject(previous);
  return fHeight;
}

TShrinkableFontObject& TShrinkableFontObject::operator=(const TShrinkableFontObject& o) {
  if (this == &o) return *this;
  THighFontObject::operator=(o);
  // The reduced forms are copied as they are, each with handles of its own, and need no new
  // UpdateShrunkenForms.
  fForm1 = o.fForm1;
  fForm2 = o.fForm2;
  return *this;
}

// The reduced sizes save the device's state in fForm1 or fForm2, so ReleaseFontObject must be
// called on the form that was selected. A value outside the enumeration selects nothing.
void TShrinkableFontObject::SwitchSize(TGD& device, TCurrentFontSize size) {
  switch (static_cast<int>(size)) {
    case FONT_SIZE_NORMAL: SetFontObject(device); break;
    case FONT_SIZE_SMALLER: fForm1.SetFontObject(device); break;
    case FONT_SIZE_SMALLEST: fForm2.SetFontObject(device); break;
    default: break;
  }
}

void TShrinkableFontObject::UpdateShrunkenForms(HDC& dc) {
  // Copying the base part first gives both forms the colour and background of this font; the calls
  // below then replace only their font. It has to be repeated whenever the base font changes.
  fForm2 = static_cast<const THighFontObject&>(*this);
  fForm1 = fForm2;
  int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  // The logical height is negative, so the minus sign gives positive points, and 48 in place of 72
  // takes two thirds of them: -16 at 96 dpi is 12 points and p becomes 8.
  int p = -MulDiv(GetLogicalFontHeight(), 48, dpi);
  std::string face1(fForm1.GetLogFont().lfFaceName, strnlen(fForm1.GetLogFont().lfFaceName, LF_FACESIZE));
  fForm1.SetFontCharacteristics(face1.c_str(), p, fForm1.GetColor());
  std::string face2(fForm2.GetLogFont().lfFaceName, strnlen(fForm2.GetLogFont().lfFaceName, LF_FACESIZE));
  // Three quarters of two thirds is one half, so p = 8 gives 6 points for a base of 12.
  fForm2.SetFontCharacteristics(face2.c_str(), MulDiv(p, 3, 4), fForm2.GetColor());
}
