// The drawing interface: overbars, ClipLen, the rich-text base and the
// device-context device, on a DC that records what it is asked to draw.
#include <gtest/gtest.h>

#include "gfxtest.h"
#include "graphics/dcgd.h"
#include "graphics/gdhost.h"
#include "platform/msgbox.h"

namespace {

using gfxtest::TRecordingDC;

// Only a "$BAR" at the very end counts, matched case-sensitively: "x$BARy" and "RESET$bar" have
// none, while "$BAR" alone and the doubled "A$BAR$BAR" do. A null name is answered with false.
TEST(HasOverbar, Names) {
  struct {
    const char* name;
    bool bar;
  } cases[] = {{"RESET$BAR", true}, {"$BAR", true},   {"x$BARy", false}, {"RESET$bar", false},
               {"BAR", false},       {"$BA", false},   {"", false},      {nullptr, false},
               {"A$BAR$BAR", true}};
  for (const auto& c : cases) EXPECT_EQ(HasOverbar(c.name), c.bar) << (c.name ? c.name : "null");
}

class Device : public ::testing::Test {
 protected:
  // lf is declared before font, so it is filled in by the time this initialiser reads it. Swapping
  // the two fields would pass an unset LOGFONT.
  Device() : font(CreateFontIndirect(&lf)) {
    dc.SelectObject(font);  // 12-pixel em: 6 units per character
  }
  // The graphics host is shared by the whole test program, so switches that single tests change
  // are put back here, even after a failed ASSERT. The font is still selected in dc at this point;
  // deleting a selected object only marks it until the DC lets go.
  ~Device() override {
    DefaultGraphicsHost().rightJustifySigNames = true;
    DefaultGraphicsHost().rtfSupport = 1;
    DeleteObject(font);
  }
  LOGFONT lf = gfxtest::MakeFont("Arial", -12);
  TRecordingDC dc;
  HFONT font;
};

TEST_F(Device, ClipLen) {
  TDCGD gd(&dc);
  const char* text = "abcdefghij";  // 60 wide
  struct {
    // The text must be strictly narrower than the rectangle. At 6 units a character, width 60
    // admits 9 characters (54 < 60) and not 10, and width 36 admits 5. A width of 5 still holds
    // zero characters, but 0 or less gives -1.
    int width;
    int fits;
  } cases[] = {{100, 10}, {60, 9}, {59, 9}, {35, 5}, {36, 5}, {6, 0}, {5, 0}, {0, -1}, {-5, -1}};
  for (const auto& c : cases) EXPECT_EQ(ClipLen(gd, text, 10, TRect(0, 0, c.width, 10)), c.fits) << c.width;
  // A length of -1 means the text runs up to its terminator.
  EXPECT_EQ(ClipLen(gd, text, -1, TRect(0, 0, 100, 10)), 10);
}

TEST_F(Device, OverbarLeftAligned) {
  DefaultGraphicsHost().rightJustifySigNames = false;
  TDCGD gd(&dc);
  gd.SetTextColor(RGB(200, 0, 0));
  gd.MoveTo(3, 4);
  HGDIOBJ pen = gd.GetCurrentObject(OBJ_PEN);
  EXPECT_TRUE(gd.TextOutWithOverbar(10, 20, "RESET", -1));
  auto texts = dc.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "RESET");
  auto lines = dc.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].pts[0].x, 10);
  EXPECT_EQ(lines[0].pts[0].y, 19);
  // Five characters of 6 units make 30, and the bar is drawn one unit further, to 41. It lies one
  // unit above the text's y of 20.
  EXPECT_EQ(lines[0].pts[1].x, 10 + 30 + 1);
  EXPECT_EQ(lines[0].pts[1].y, 19);
  EXPECT_EQ(lines[0].pen.lopnColor, RGB(200, 0, 0));
  EXPECT_EQ(lines[0].pen.lopnWidth.x, 1);
  TPoint pos;
  gd.GetCurrentPosition(pos);
  // The bar is drawn with a pen in the text colour and moves the current position on the way, so
  // both the position and the pen must be put back for the caller.
  EXPECT_EQ(pos, TPoint(3, 4));
  EXPECT_EQ(gd.GetCurrentObject(OBJ_PEN), pen);
}

TEST_F(Device, OverbarRightJustified) {
  TDCGD gd(&dc);
  gd.TextOutWithOverbar(100, 20, "RST", 3);
  auto lines = dc.Lines();
  ASSERT_EQ(lines.size(), 1u);
  // With rightJustifySigNames on, x is the right end of the name: three characters take 18 units,
  // so the bar runs from 100 to 82.
  EXPECT_EQ(lines[0].pts[1].x, 100 - 18);
}

TEST_F(Device, ExtOverbarTakesTheNarrowerRectangle) {
  DefaultGraphicsHost().rightJustifySigNames = false;
  // Taken after the fixture has made its font, so a bar pen left undeleted by the three calls
  // would show up as a higher count.
  int objects = GdiObjectCount();
  TDCGD gd(&dc);
  TRect narrow(10, 0, 30, 20), wide(10, 0, 200, 20);
  gd.ExtTextOutWithOverbar(10, 20, ETO_CLIPPED, &narrow, "RESET", -1, nullptr);
  gd.ExtTextOutWithOverbar(10, 40, ETO_CLIPPED, &wide, "RESET", -1, nullptr);
  gd.ExtTextOutWithOverbar(10, 60, 0, nullptr, "RESET", 5, nullptr);
  auto lines = dc.Lines();
  ASSERT_EQ(lines.size(), 3u);
  // The rectangle is 20 wide and the text 30, so the bar follows the rectangle. In the next call
  // the rectangle is 190 wide and the text decides.
  EXPECT_EQ(lines[0].pts[1].x, 10 + 20 + 1);
  EXPECT_EQ(lines[1].pts[1].x, 10 + 30 + 1);
  EXPECT_EQ(lines[2].pts[1].x, 10 + 30 + 1);
  EXPECT_EQ(GdiObjectCount(), objects);  // the bar pens are gone
}

TEST_F(Device, DefaultsOfTheInterface) {
  TDCGD gd(&dc);
  TSize s;
  // Naming TGD explicitly skips the override in TDCGD and runs the base version, which counts the
  // markup as text: seven characters here.
  EXPECT_TRUE(gd.TGD::GetRichTextExtent("{\\b ab}", -1, s, 2));
  EXPECT_EQ(s.cx, 7 * 6);  // measured as plain text
  EXPECT_FALSE(gd.TGD::RichTextOut(0, 0, "x", 1, 2));
  EXPECT_TRUE(dc.Texts().empty());
  EXPECT_EQ(gd.TGD::StartPage(), 0);
  EXPECT_EQ(gd.GetClipRect(), TRect());
  EXPECT_EQ(gd.GetMetaFilePict(), nullptr);
  EXPECT_TRUE(gd.IsClippingDevice());
  EXPECT_FLOAT_EQ(gd.GetScriptScale(), 0.65f);
}

TEST_F(Device, ClipRectDoesNotClipADeviceContext) {
  TDCGD gd(&dc);
  gd.SetClipRect(TRect(0, 0, 10, 10));
  EXPECT_EQ(gd.GetClipRect(), TRect());
  gd.MoveTo(-50, 5);
  gd.LineTo(500, 5);
  ASSERT_EQ(dc.Lines().size(), 1u);
  // Both ends lie outside the rectangle that was set, and the line still arrives uncut.
  EXPECT_EQ(dc.Lines()[0].pts[0].x, -50);
  EXPECT_EQ(dc.Lines()[0].pts[1].x, 500);
}

TEST_F(Device, DestroyingTheDevicePutsTheObjectsBack) {
  HGDIOBJ pen = dc.GetCurrentObject(OBJ_PEN);
  HGDIOBJ brush = dc.GetCurrentObject(OBJ_BRUSH);
  {
    // Locals go in reverse order, so big and red delete their handles while these are still
    // selected. That works because a selected object lives until it is replaced, which the
    // destructor of gd then does.
    TDCGD gd(&dc);
    TPen red(TColor(255, 0, 0), 2);
    TFont big("Arial", -30);
    gd.SelectObject(red);
    gd.SelectObject(big);
    gd.SelectStockObject(GRAY_BRUSH);
    EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), red.GetHandle());
    gd.RestorePen();
    EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), pen);
    // Selecting red again after RestorePen leaves a changed pen for the destructor to put back.
    gd.SelectObject(red);
  }
  EXPECT_EQ(dc.GetCurrentObject(OBJ_PEN), pen);
  EXPECT_EQ(dc.GetCurrentObject(OBJ_FONT), font);
  EXPECT_EQ(dc.GetCurrentObject(OBJ_BRUSH), brush);
  // The DC is still open and usable.
  EXPECT_TRUE(dc.LineTo(1, 1));
}

TEST_F(Device, TextAndMeasuring) {
  TDCGD gd(&dc);
  EXPECT_TRUE(gd.TextOutA(5, 6, "whole text", -1));
  EXPECT_EQ(dc.Texts().back().text, "whole text");
  EXPECT_EQ(gd.GetFontHeight(), 12 + 3);  // the height of "A"
  // Only the first two characters are measured: 2 * 12 / 2 = 12.
  EXPECT_EQ(gd.GetTextExtent("abc", 2), TSize(12, 15));
  gd.SetTextAlign(TA_RIGHT | TA_TOP);
  gd.TextOutA(100, 0, "abcd", 4);
  // The recorder notes the left edge after alignment: four characters are 24 wide, so
  // right-aligned text starts at 76 and centred text at 88.
  EXPECT_EQ(dc.Texts().back().pts[0].x, 100 - 24);
  gd.SetTextAlign(TA_CENTER | TA_TOP);
  gd.TextOutA(100, 0, "abcd", 4);
  EXPECT_EQ(dc.Texts().back().pts[0].x, 100 - 12);
}

TEST_F(Device, StartDocFillsTheDocInfo) {
  TDCGD gd(&dc);
  DOCINFO info;
  info.lpszOutput = "/tmp/out.prn";
  // The second argument says whether output goes to a file. With false the lpszOutput set by the
  // caller is cleared; with true it is kept. Size and document name are filled in by StartDocA.
  EXPECT_GT(gd.StartDocA("diagram", false, &info), 0);
  EXPECT_EQ(info.cbSize, static_cast<int>(sizeof(DOCINFO)));
  EXPECT_STREQ(info.lpszDocName, "diagram");
  EXPECT_EQ(info.lpszOutput, nullptr);
  EXPECT_GT(gd.EndDoc(), 0);
  DOCINFO toFile;
  toFile.lpszOutput = "/tmp/out.prn";
  gd.StartDocA("d", true, &toFile);
  EXPECT_STREQ(toFile.lpszOutput, "/tmp/out.prn");
  gd.EndDoc();
  // A document that was never started does not end in success.
  EXPECT_LT(gd.EndDoc(), 0);
}

TEST_F(Device, Banding) {
  TDCGD gd(&dc);
  RECT band;
  // The whole page, 1000 wide, comes as one band, and the next call gives an empty one. Both calls
  // return 1, so a printing loop has to stop on the empty rectangle and not on the result.
  EXPECT_EQ(gd.Escape(NEXTBAND, 0, nullptr, &band), 1);
  EXPECT_EQ(band.right, 1000);
  EXPECT_EQ(gd.Escape(NEXTBAND, 0, nullptr, &band), 1);
  EXPECT_EQ(band.right, 0);
}

TEST_F(Device, NullAndEmptyRichText) {
  TDCGD gd(&dc);
  kv::TScriptedMessageBoxes boxes;
  // Starts at a non-zero size so that the zeros below prove the size was written.
  TSize s(5, 5);
  // Measuring null reports success with a zero size but shows a message box; drawing null further
  // down returns false. An empty string succeeds in both.
  EXPECT_TRUE(gd.GetRichTextExtent(nullptr, -1, s, 2));
  EXPECT_EQ(s, TSize(0, 0));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Null passed to GetRichTextExtent");
  EXPECT_EQ(boxes.Shown()[0].caption, "Error");
  s = TSize(5, 5);
  EXPECT_TRUE(gd.GetRichTextExtent("", -1, s, 2));
  EXPECT_EQ(s, TSize(0, 0));
  EXPECT_TRUE(gd.RichTextOut(0, 0, "", -1, 2));
  EXPECT_FALSE(gd.RichTextOut(0, 0, nullptr, -1, 2));
  EXPECT_TRUE(dc.Texts().empty());
}

// With a font table, runs take the device's face and size; without one they
// are Arial; raised text is 0.65 of the size.
TEST_F(Device, RichTextTakesTheDeviceFont) {
  LOGFONT courier = gfxtest::MakeFont("Courier New", -16);
  // Declared before gd, so gd is destroyed first and has put the old font back by the time this
  // one is deleted.
  TFont cf(courier);
  TDCGD gd(&dc);
  gd.SelectObject(cf);
  gd.RichTextOut(0, 0, "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs48 a\\super b}", -1, 2);
  gd.RichTextOut(0, 0, "{\\rtf1\\fs48 c}", -1, 2);
  auto texts = dc.Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_STREQ(texts[0].font.lfFaceName, "Courier New");
  EXPECT_EQ(texts[0].font.lfHeight, -16);
  // 16 px is 24 half-points; raised 24 * 0.65 + 0.5 = 16 half-points, -MulDiv(16, 96, 144).
  EXPECT_EQ(texts[1].font.lfHeight, -11);
  EXPECT_STREQ(texts[2].font.lfFaceName, "Arial");
  // \fs48 asks for 24 points, which would be 32 pixels at 96 per inch, yet the run keeps the
  // device font's 16.
  EXPECT_EQ(texts[2].font.lfHeight, -16);
  // Measuring agrees: a in the 16-pixel font is 8 wide, b in the 11-pixel one 5.
  TSize s;
  gd.GetRichTextExtent("{\\rtf1{\\fonttbl{\\f0 Times;}}\\f0 a\\super b}", -1, s, 2);
  EXPECT_EQ(s.cx, 8 + 5);
}

TEST_F(Device, RichTextOffMeansPlainText) {
  DefaultGraphicsHost().rtfSupport = 0;
  TDCGD gd(&dc);
  gd.RichTextOut(1, 2, "{\\b x}", -1, 2);
  ASSERT_EQ(dc.Texts().size(), 1u);
  EXPECT_EQ(dc.Texts()[0].text, "{\\b x}");
  TSize s;
  gd.GetRichTextExtent("{\\b x}", -1, s, 2);
  // All six characters of the markup are measured, the same text that was drawn.
  EXPECT_EQ(s.cx, 6 * 6);
}

TEST_F(Device, PlainKindIsPlainText) {
  TDCGD gd(&dc);
  // rtfSupport is on here, so the last argument decides: with 2 the markup is interpreted, with 1
  // it is drawn as it stands.
  gd.RichTextOut(1, 2, "{\\b x}", -1, 1);
  ASSERT_EQ(dc.Texts().size(), 1u);
  EXPECT_EQ(dc.Texts()[0].text, "{\\b x}");
}

}  // namespace
