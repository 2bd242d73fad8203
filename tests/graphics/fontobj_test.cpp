// Font objects: the text form, selecting into devices, the reduced label
// fonts, window backgrounds and the font dialog.
#include "graphics/fontobj.h"

#include <gtest/gtest.h>

#include <sstream>

#include "gfxtest.h"
#include "graphics/dcgd.h"
#include "graphics/gdhost.h"

namespace {

using gfxtest::MakeFont;
using gfxtest::TRecordingDC;

// The defaults describe an upright font with character set 1 and pitch 0, the values that show up
// in the text forms expected below. Fields without a parameter keep what MakeFont gives them.
LOGFONT Font(int height, int weight, const char* face, std::uint8_t italic = 0,
             std::uint8_t charset = 1, std::uint8_t pitch = 0) {
  LOGFONT lf = MakeFont(face, height, weight);
  lf.lfItalic = italic;
  lf.lfCharSet = charset;
  lf.lfPitchAndFamily = pitch;
  return lf;
}

// The form has 15 fields: the 13 numbers of a LOGFONT in the order of the structure, then the
// face, then the colour. Weight is the fifth field and the character set the ninth. The stream
// form for native files ends with a newline, the one for ini files does not.
TEST(FontTextForm, WrittenForm) {
  TFontObject f;
  f.SetFont(nullptr, Font(-13, 400, "Arial"), 0);
  EXPECT_EQ(f.TextForm(), "{-13,0,0,0,400,0,0,0,1,0,0,0,0,Arial,0}");
  std::ostringstream native, ini;
  f.printOn(native);
  f.IniPrint(ini);
  EXPECT_EQ(native.str(), "{-13,0,0,0,400,0,0,0,1,0,0,0,0,Arial,0}\n");
  EXPECT_EQ(ini.str(), "{-13,0,0,0,400,0,0,0,1,0,0,0,0,Arial,0}");
}

TEST(FontTextForm, RoundTrips) {
  struct {
    LOGFONT lf;
    COLORREF color;
  } cases[] = {
      {Font(-13, 400, "Arial"), 0},
      {Font(16, 700, "Courier New", 1, 0, 0x31), RGB(255, 255, 255)},
      {Font(-27, 0, "Times New Roman", 255, 2, 255), RGB(1, 2, 3)},
      {Font(0, 1000, "A face with  blanks"), 0x00FFFFFF},
  };
  for (auto& c : cases) {
    c.lf.lfWidth = 7;
    // Escapement and orientation get opposite signs, so that swapping the two fields would be
    // noticed.
    c.lf.lfEscapement = -900;
    c.lf.lfOrientation = 900;
    c.lf.lfStrikeOut = 1;
    c.lf.lfUnderline = 1;
    c.lf.lfOutPrecision = 3;
    c.lf.lfClipPrecision = 2;
    c.lf.lfQuality = 5;
    TFontObject a;
    a.SetFont(nullptr, c.lf, c.color);
    std::ostringstream os;
    a.printOn(os);
    TFontObject b;
    // The text is read back just as it was printed, with its newline after the closing brace.
    ASSERT_TRUE(b.SetFontFromString(os.str().c_str())) << os.str();
    EXPECT_TRUE(b.GetLogFont() == c.lf) << os.str();
    EXPECT_EQ(b.GetColor(), c.color);
    EXPECT_TRUE(b.HasOwnFont());
    // Writing the copy again must give the same text, which also covers what the comparison of the
    // fields might treat as equal.
    EXPECT_EQ(b.TextForm() + "\n", os.str());
  }
}

// Exactly 15 fields are accepted. A run of commas counts as one separator, so an empty face does
// not leave an empty field but shifts the rest and makes the count 14; a comma inside the face
// makes it 16.
TEST(FontTextForm, Refusals) {
  const char* bad[] = {
      "{-13,0,0,0,400,0,0,0,1,0,0,0,Arial,0}",        // 14 fields
      "{-13,0,0,0,400,0,0,0,1,0,0,0,0,0,Arial,0}",    // 16 fields
      "{1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30}",  // 30 fields
      "{-13,0,0,0,400,0,0,0,1,0,0,0,0,,0}",           // empty face: 14 fields
      "{-13,0,0,0,400,0,0,0,1,0,0,0,0,Arial,Black,0}",  // a comma in the face
      "",
      "nothing",
  };
  TFontObject f;
  // The object starts with a font unlike any in the list, so a refused text that had changed even
  // some of the fields would show in the text form.
  f.SetFont(nullptr, Font(-20, 700, "Courier New"), RGB(9, 9, 9));
  std::string before = f.TextForm();
  for (const char* t : bad) {
    EXPECT_FALSE(f.SetFontFromString(t)) << t;
    EXPECT_EQ(f.TextForm(), before) << t;
  }
}

TEST(FontTextForm, LenientReading) {
  TFontObject f;
  // Text around the braces, runs of commas, fractions and blanks before
  // numbers; a face longer than the field holds is cut to 31 characters.
  ASSERT_TRUE(f.SetFontFromString(
      "FONT\tUSER\t{-13.9,,0, 0,0,400,0,0,0,1,0,0,0,0,"
      "A Face Name Of Forty Characters Long!!!,255} trailing"));
  // The fraction is cut toward zero, so -13.9 becomes -13 and not -14. The weight on the next line
  // shows that the double comma did not shift the later fields.
  EXPECT_EQ(f.GetLogFont().lfHeight, -13);
  EXPECT_EQ(f.GetLogFont().lfWeight, 400);
  EXPECT_STREQ(f.GetLogFont().lfFaceName, "A Face Name Of Forty Characters");
  EXPECT_EQ(f.GetColor(), 255u);
  // Byte fields keep their low eight bits.
  ASSERT_TRUE(f.SetFontFromString("{-13,0,0,0,400,257,0,0,1,0,0,0,0,Arial,0}"));
  // 257 is 0x101, of which the low byte is 1.
  EXPECT_EQ(f.GetLogFont().lfItalic, 1);
}

TEST(FontTextForm, NativeFileRecords) {
  TFontObject f;
  f.SetFont(nullptr, Font(-20, 700, "Courier New"), RGB(9, 9, 9));
  std::string before = f.TextForm();
  int code = 0;
  // A word other than USER, in whatever case, is no error: the call succeeds, the code is
  // untouched and the font stays as it was.
  for (const char* w : {"DEFAULT", "default", "Default", "OTHER"}) {
    EXPECT_TRUE(f.readFrom(w, "DrawWndFont\tDEFAULT", code));
    EXPECT_EQ(f.TextForm(), before);
  }
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(f.readFrom("user", "DrawWndFont\tUSER\t{-13,0,0,0,400,0,0,0,1,0,0,0,0,Arial,0}", code));
  EXPECT_EQ(code, 0);
  EXPECT_STREQ(f.GetLogFont().lfFaceName, "Arial");
  // The return value does not tell a bad record from a good one. A USER record that cannot be read
  // still returns true, and the failure is reported through the code, here 6.
  EXPECT_TRUE(f.readFrom("USER", "DrawWndFont\tUSER\t{-13,0}", code));
  EXPECT_EQ(code, 6);
}

// The default host's style stands in for the active diagram's.
class FontObjects : public ::testing::Test {
 protected:
  // This object belongs to the shared default host and outlives the test, so whatever a test sets
  // in it has to be undone in TearDown.
  TFontObject& Style() { return DefaultGraphicsHost().DiagramStyle(); }
  void TearDown() override {
    // The hook set by the dialog test refers to local variables of that test, so it must not stay
    // installed once the test body has ended.
    SetChooseFontImpl(nullptr);
    Style().Reset(nullptr);
  }
  TRecordingDC dc;
};

TEST_F(FontObjects, DefaultFont) {
  TFontObject f;
  EXPECT_FALSE(f.HasOwnFont());
  HFONT def = f.GetHFont();
  // An object without a font of its own hands out the very handle of the style, not a second font
  // with the same attributes.
  EXPECT_EQ(def, Style().GetHFont());
  EXPECT_EQ(Style().TextForm(), "{-13,0,0,0,400,0,0,0,1,0,0,0,0,Arial,0}");
  // Its colour follows the style's until it has a font of its own.
  Style().SetFont(nullptr, Font(-13, 400, "Arial"), RGB(0, 0, 200));
  EXPECT_EQ(f.GetFontColor(), RGB(0, 0, 200));
  f.SetFont(nullptr, Font(-20, 400, "Arial"), RGB(0, 99, 0));
  EXPECT_EQ(f.GetFontColor(), RGB(0, 99, 0));
  // Reset gives up the object's own font and colour, so the style's blue set above shows through
  // again.
  f.Reset(&dc);
  EXPECT_FALSE(f.HasOwnFont());
  EXPECT_EQ(f.GetFontColor(), RGB(0, 0, 200));
}

TEST_F(FontObjects, SetAndReleaseRestoreTheDevice) {
  TDCGD gd(&dc);
  HGDIOBJ font = gd.GetCurrentObject(OBJ_FONT);
  gd.SetTextColor(RGB(1, 2, 3));
  TFontObject own;
  own.SetFont(nullptr, Font(-20, 700, "Courier New"), RGB(200, 0, 0));
  own.SetFontObject(gd);
  // Selecting changes three things on the device: the font, the text colour and the background
  // mode. Releasing must put back all three, and the checks below compare them with the state
  // before.
  EXPECT_EQ(gd.GetBkMode(), TRANSPARENT);
  EXPECT_EQ(gd.GetTextColor(), RGB(200, 0, 0));
  EXPECT_EQ(gd.GetCurrentObject(OBJ_FONT), own.GetHFont());
  own.ReleaseFontObject(gd);
  EXPECT_EQ(gd.GetBkMode(), OPAQUE);
  EXPECT_EQ(gd.GetTextColor(), RGB(1, 2, 3));
  EXPECT_EQ(gd.GetCurrentObject(OBJ_FONT), font);
  // Drawing with the default font leaves it selected, with its colour.
  TFontObject def;
  def.SetFontObject(gd);
  def.ReleaseFontObject(gd);
  EXPECT_EQ(gd.GetBkMode(), OPAQUE);
  EXPECT_EQ(gd.GetCurrentObject(OBJ_FONT), def.GetHFont());
}

// The count of live GDI objects is compared before and after the block, so a handle that a copy,
// an assignment or a destructor fails to delete shows up as a difference.
TEST_F(FontObjects, CopiesOwnTheirHandles) {
  Style().GetHFont();  // the default font exists before counting
  int objects = GdiObjectCount();
  {
    TFontObject a;
    a.SetFont(nullptr, Font(-20, 700, "Courier New"), RGB(200, 0, 0));
    TFontObject b(a);
    EXPECT_NE(b.GetHFont(), a.GetHFont());
    TFontObject c;
    c = a;
    c = a;  // replacing a handle deletes the old one
    EXPECT_TRUE(c.GetLogFont() == a.GetLogFont());
    // Replacing the font of a must not touch the handle of b. If the two shared one handle, the
    // next check would find it deleted.
    a.SetFont(nullptr, Font(-30, 400, "Arial"), 0);
    EXPECT_EQ(GetObjectType(b.GetHFont()), OBJ_FONT);
    THighFontObject h1, h2;
    h1.SetFont(nullptr, Font(-20, 700, "Courier New"), 0);
    h1.ChangeBackColor(nullptr, nullptr, RGB(5, 5, 5));
    h2 = h1;
    COLORREF back;
    // False means that the background is a colour of its own and not the system's; the colour is
    // filled in either way.
    EXPECT_FALSE(h2.GetBackGndColor(back));
    EXPECT_EQ(back, RGB(5, 5, 5));
    // A window in the default font keeps its background in a copy too.
    THighFontObject plain, copy;
    plain.ChangeBackColor(nullptr, nullptr, RGB(7, 8, 9));
    copy = plain;
    EXPECT_FALSE(copy.GetBackGndColor(back));
    EXPECT_EQ(back, RGB(7, 8, 9));
    TShrinkableFontObject s1;
    s1.SetFont(nullptr, Font(-16, 400, "Arial"), 0);
    HDC none = nullptr;
    // The reduced forms can be built without a device. They hold fonts too, so copying and
    // assigning s1 has more handles to duplicate and release than a plain font object.
    s1.UpdateShrunkenForms(none);
    TShrinkableFontObject s2(s1);
    s2 = s1;
  }
  EXPECT_EQ(GdiObjectCount(), objects);
}

TEST_F(FontObjects, ShrunkenForms) {
  TShrinkableFontObject label;
  label.SetFont(nullptr, Font(-16, 700, "Times New Roman"), RGB(0, 0, 128));  // 12 points
  HDC screen = &dc;
  label.UpdateShrunkenForms(screen);
  // The reduced forms are 8 and 6 points high. At 96 dots per inch 8 points are 10.67 pixels,
  // which MulDiv rounds to 11, and 6 points are exactly 8.
  EXPECT_EQ(label.Form1().GetLogFont().lfHeight, -MulDiv(8, 96, 72));
  EXPECT_EQ(label.Form2().GetLogFont().lfHeight, -MulDiv(6, 96, 72));
  EXPECT_STREQ(label.Form1().GetLogFont().lfFaceName, "Times New Roman");
  EXPECT_STREQ(label.Form2().GetLogFont().lfFaceName, "Times New Roman");
  EXPECT_EQ(label.Form1().GetColor(), RGB(0, 0, 128));
  // The other attributes come from the default font.
  EXPECT_EQ(label.Form1().GetLogFont().lfWeight, FW_NORMAL);

  TDCGD gd(&dc);
  HGDIOBJ before = gd.GetCurrentObject(OBJ_FONT);
  // 3 is not a size that SwitchSize acts on, so the selected font must stay the same.
  label.SwitchSize(gd, static_cast<TCurrentFontSize>(3));
  EXPECT_EQ(gd.GetCurrentObject(OBJ_FONT), before);
  label.SwitchSize(gd, FONT_SIZE_SMALLEST);
  EXPECT_EQ(gd.GetCurrentObject(OBJ_FONT), label.Form2().GetHFont());
  // The smallest size was selected through Form2, so that object, not the label, has to release it
  // before another size is chosen.
  label.Form2().ReleaseFontObject(gd);
  label.SwitchSize(gd, FONT_SIZE_NORMAL);
  EXPECT_EQ(gd.GetCurrentObject(OBJ_FONT), label.GetHFont());
  label.ReleaseFontObject(gd);
}

class TFakeWindow : public IGdiWindow {
 public:
  // The caller receives a device it must give back: release() hands over ownership, and ReleaseDC
  // deletes the device. A GetDC without its ReleaseDC would leak.
  HDC GetDC() override { return CreateHeadlessScreenDC().release(); }
  void ReleaseDC(HDC dc) override { delete dc; }
  void SetClassBackground(HBRUSH b) override { background = b; }
  void InvalidateRect(const RECT* r, bool erase) override {
    ++invalidated;
    // Holds for the latest call alone, and is true when no rectangle was given and erasing was
    // asked for, that is, when the whole window is to be repainted.
    wholeErased = !r && erase;
  }
  void SetFont(HFONT f, bool) override { font = f; }
  RECT GetClientRect() const override { return RECT{0, 0, 100, 100}; }
  HBRUSH background = nullptr;
  HFONT font = nullptr;
  int invalidated = 0;
  bool wholeErased = false;
};

TEST_F(FontObjects, BackgroundColours) {
  TFakeWindow w;
  THighFontObject h;
  COLORREF c;
  // True means that the background still follows the system colour. ChangeBackColor with another
  // colour ends that, and HighReset brings it back.
  EXPECT_TRUE(h.GetBackGndColor(c));
  EXPECT_EQ(c, RGB(255, 255, 255));
  const HBRUSH white = h.GetBrush();
  // Setting the colour it already has must not turn the background into a fixed colour, yet the
  // window still gets the brush.
  h.ChangeBackColor(&w, &dc, RGB(255, 255, 255));  // the same colour: the same brush
  EXPECT_TRUE(h.FollowsSysColors());
  EXPECT_EQ(h.GetBrush(), white);
  EXPECT_EQ(w.background, white);
  h.ChangeBackColor(&w, &dc, RGB(0, 64, 0));
  EXPECT_FALSE(h.FollowsSysColors());
  EXPECT_EQ(dc.GetBkColor(), RGB(0, 64, 0));
  EXPECT_EQ(w.background, h.GetBrush());
  EXPECT_EQ(BrushOf(w.background)->lbColor, RGB(0, 64, 0));
  EXPECT_TRUE(w.wholeErased);
  h.HighReset(&w);
  EXPECT_TRUE(h.GetBackGndColor(c));
  EXPECT_EQ(c, RGB(255, 255, 255));
  EXPECT_EQ(BrushOf(w.background)->lbColor, RGB(255, 255, 255));

  TDCGD gd(&dc);
  h.ChangeBackColor(nullptr, nullptr, RGB(7, 7, 7));
  // With these flags the rectangle is filled in the object's own background colour. The later call
  // with the flags reversed switches the device to the highlight colours, and ResetBackGnd returns
  // it to the object's background.
  h.SetBackGnd(gd, RECT{0, 0, 10, 10}, true, false);
  EXPECT_EQ(gd.GetBkColor(), RGB(7, 7, 7));
  EXPECT_EQ(dc.calls.back().op, "fill");
  h.SetBackGnd(gd, RECT{0, 0, 10, 10}, false, true);
  EXPECT_EQ(gd.GetBkColor(), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(gd.GetTextColor(), GetSysColor(COLOR_HIGHLIGHTTEXT));
  h.ResetBackGnd(gd);
  EXPECT_EQ(gd.GetBkColor(), RGB(7, 7, 7));

  TFontObject f;
  f.SetFontObjectEdit(&w);
  EXPECT_EQ(w.font, f.GetHFont());
}

TEST_F(FontObjects, TextObjectsFallBackToTheDrawingWindowFont) {
  TDrawWndFontObject& drawWnd = DefaultGraphicsHost().DrawWndFont();
  drawWnd.SetFont(nullptr, Font(-18, 400, "Courier New"), RGB(0, 0, 99));
  TTextFontObject text;
  // A text object without a font falls back to the font of the drawing window and not to the
  // diagram style, as the other font objects above do.
  EXPECT_EQ(text.GetFallback(), &drawWnd);
  TDCGD gd(&dc);
  text.SetFontObject(gd);
  EXPECT_EQ(gd.GetCurrentObject(OBJ_FONT), drawWnd.GetHFont());
  EXPECT_EQ(gd.GetTextColor(), RGB(0, 0, 99));
  text.ReleaseFontObject(gd);
  EXPECT_EQ(text.CalculateFontHeight(static_cast<HDC>(&dc)), 18 + 4);
  text.SetFont(nullptr, Font(-20, 400, "Arial"), 0);
  EXPECT_EQ(text.CalculateFontHeight(static_cast<HDC>(&dc)), 20 + 5 + 1);  // with external leading
  // The drawing window font is shared through the host, and TearDown resets only the style, so
  // this test must clean up after itself.
  drawWnd.HighReset(nullptr);
}

TEST_F(FontObjects, FontDialog) {
  // The counters belong to the shared host and may already have been raised by other tests, so
  // only the difference from here on is checked.
  int calcRuns = DefaultGraphicsHost().parmTextLengthRuns;
  int changes = DefaultGraphicsHost().styleFontChanges;
  CHOOSEFONT seen;
  LOGFONT seenFont;
  bool confirm = false;
  SetChooseFontImpl([&](CHOOSEFONT& cf) {
    seen = cf;
    // The font is copied out as well, since seen holds just a pointer to it and the dialog's
    // result may be written through that pointer. While confirm is false the hook behaves like a
    // dialog that was cancelled.
    seenFont = *cf.lpLogFont;
    if (!confirm) return false;
    *cf.lpLogFont = Font(-21, 700, "Courier New");
    cf.rgbColors = RGB(0, 128, 0);
    return true;
  });
  TFontObject f;
  EXPECT_FALSE(f.LoadFontDialog(nullptr, &dc));
  // Without a font of its own the dialog starts from the default font.
  EXPECT_EQ(seen.Flags, 0x10141u);
  EXPECT_EQ(seen.lStructSize, 60u);
  EXPECT_EQ(seen.nFontType, SCREEN_FONTTYPE);
  EXPECT_STREQ(seenFont.lfFaceName, "Arial");
  EXPECT_FALSE(f.HasOwnFont());
  confirm = true;
  EXPECT_TRUE(f.LoadFontDialog(nullptr, &dc));
  EXPECT_TRUE(f.HasOwnFont());
  EXPECT_EQ(f.GetFontColor(), RGB(0, 128, 0));
  EXPECT_EQ(f.GetLogFont().lfHeight, -21);
  EXPECT_EQ(f.GetHeight(), 21 + 5);
  // Two dialogs have run by now, one cancelled and one confirmed. A rise of exactly one shows that
  // the cancelled one set off neither a recalculation nor a style change.
  EXPECT_EQ(DefaultGraphicsHost().parmTextLengthRuns, calcRuns + 1);
  EXPECT_EQ(DefaultGraphicsHost().styleFontChanges, changes + 1);
  // With a font of its own, a cancelled dialog changes nothing.
  confirm = false;
  EXPECT_FALSE(f.LoadFontDialog(nullptr, &dc));
  EXPECT_EQ(seenFont.lfHeight, -21);
  EXPECT_EQ(seen.rgbColors, RGB(0, 128, 0));
  EXPECT_EQ(f.GetLogFont().lfHeight, -21);
}

TEST_F(FontObjects, FontCharacteristics) {
  TFontObject f;
  ASSERT_TRUE(f.SetFontCharacteristics("Courier New", 9, RGB(1, 1, 1)));
  // The size is given in points: 9 * 96 / 72 = 12 pixels, stored as a negative character height.
  EXPECT_EQ(f.GetLogFont().lfHeight, -12);
  EXPECT_STREQ(f.GetLogFont().lfFaceName, "Courier New");
  EXPECT_EQ(f.GetLogFont().lfCharSet, DEFAULT_CHARSET);  // from the default font
  // Its own face may be given.
  ASSERT_TRUE(f.SetFontCharacteristics(f.GetLogFont().lfFaceName, 10, 0));
  // The name passed in points into the object's own LOGFONT, so it has to be used or copied before
  // that structure is overwritten.
  EXPECT_STREQ(f.GetLogFont().lfFaceName, "Courier New");
}

}  // namespace

namespace {

// The native reader as the font code sees it: word 1 and the whole line.
struct TFakeParse {
  // The fixed underlying type lets the enum carry codes that have no enumerator here, such as the
  // 6 expected below.
  enum TCode : int { kOk = 0 };
  TMyString words[3];
  char lineCopy[1000] = {};
  // No code is ever reported as -1 by a successful read in this test, so the value shows that
  // SetReadCode was not called at all; a reported kOk would leave 0.
  int code = -1;
  const TMyString& GetStringFromArray(int i) { return words[i]; }
  virtual void SetReadCode(TCode c, const TMyString&) { code = c; }
  virtual ~TFakeParse() = default;
};

TEST(FontTextForm, ReadsFromTheNativeReader) {
  TFakeParse p;
  p.words[1] = "USER";
  std::snprintf(p.lineCopy, sizeof p.lineCopy, "%s", "FONT\tUSER\t{-16,0,0,0,700,0,0,0,1,0,0,0,0,Times New Roman,255}");
  TFontObject f;
  EXPECT_TRUE(f.readFrom(p));
  EXPECT_EQ(p.code, -1);
  EXPECT_STREQ(f.GetLogFont().lfFaceName, "Times New Roman");
  std::snprintf(p.lineCopy, sizeof p.lineCopy, "%s", "FONT\tUSER\t{-16}");
  EXPECT_TRUE(f.readFrom(p));
  // Word 1 still says USER, so the shortened record is parsed and refused. As with the string
  // version, the call returns true and the parser gets the code.
  EXPECT_EQ(p.code, 6);
}

}  // namespace
