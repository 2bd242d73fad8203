// The device-context layer itself: objects behind handles, the state of a
// DC, mapping modes, text placement and the class-library wrappers.
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfxtest.h"
#include "platform/gdiclass.h"

namespace {

using gfxtest::TRecordingDC;

TEST(GdiObjects, DescriptionsAndLifetime) {
  int before = GdiObjectCount();
  HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
  LOGPEN lp;
  ASSERT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, PS_DASH);
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  // A null buffer asks for the size needed; a buffer that is too small gets nothing and the result
  // is 0.
  EXPECT_EQ(GetObject(pen, 0, nullptr), static_cast<int>(sizeof lp));
  EXPECT_EQ(GetObject(pen, 4, &lp), 0);  // too small
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(9, 9, 9));
  EXPECT_EQ(BrushOf(brush)->lbStyle, BS_HATCHED);
  LOGFONT lf = gfxtest::MakeFont("A face name that is far too long for the field", -13);
  HFONT font = CreateFontIndirect(&lf);
  // The face name field holds 32 characters with its terminator, so longer names are cut to 31.
  EXPECT_EQ(std::string(FontOf(font)->lfFaceName).size(), 31u);
  EXPECT_EQ(GdiObjectCount(), before + 3);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_EQ(GdiObjectCount(), before);
  // Stale handles are refused, not read.
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(nullptr));
}

// The memory of destroyed objects is used again, but not at once: a handle
// kept after its object went names none of the next objects made.
TEST(GdiObjects, AStaleHandleNamesNoneOfTheNextObjects) {
  const int before = GdiObjectCount();
  // From the second round on, objects destroyed in earlier rounds are there to be reused, which a
  // single round would not exercise.
  for (int round = 0; round < 8; ++round) {
    HPEN stale = CreatePen(PS_SOLID, 1, RGB(round, 0, 0));
    ASSERT_TRUE(DeleteObject(stale));
    std::vector<HGDIOBJ> made;
    for (int i = 0; i < 16; ++i) {
      LOGFONT lf = gfxtest::MakeFont("Arial", -10 - i);
      // Odd i makes a font of height -10 - i and even i a brush of green i, so made[1] must read
      // back -11 and made[2] RGB(0, 2, 0), whatever their memory held before.
      made.push_back(i % 2 ? static_cast<HGDIOBJ>(CreateFontIndirect(&lf)) : CreateSolidBrush(RGB(0, i, 0)));
      EXPECT_NE(made.back(), stale) << "round " << round << ", object " << i;
    }
    EXPECT_EQ(GetObjectType(stale), 0u);
    EXPECT_FALSE(DeleteObject(stale));
    // Made again from kept memory, an object starts as a new one does.
    EXPECT_EQ(FontOf(made[1])->lfHeight, -11);
    EXPECT_EQ(BrushOf(made[2])->lbColor, RGB(0, 2, 0));
    for (HGDIOBJ o : made) EXPECT_TRUE(DeleteObject(o));
  }
  EXPECT_EQ(GdiObjectCount(), before);
}

TEST(GdiObjects, StockObjects) {
  EXPECT_EQ(BrushOf(GetStockObject(WHITE_BRUSH))->lbColor, RGB(255, 255, 255));
  EXPECT_EQ(BrushOf(GetStockObject(LTGRAY_BRUSH))->lbColor, RGB(192, 192, 192));
  EXPECT_EQ(BrushOf(GetStockObject(NULL_BRUSH))->lbStyle, BS_NULL);
  EXPECT_EQ(PenOf(GetStockObject(NULL_PEN))->lopnStyle, PS_NULL);
  EXPECT_EQ(GetObjectType(GetStockObject(ANSI_VAR_FONT)), OBJ_FONT);
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_PALETTE)), OBJ_PAL);
  // 9 is a gap in the numbering of stock objects and 99 lies past its end; both give null.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(99), nullptr);
  // Deleting a stock object reports success but leaves it in place, so callers need not tell stock
  // handles from their own.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
}

TEST(GdiObjects, DeletingASelectedObjectWaitsForTheDC) {
  // Counted before the DC exists, so the final comparison also covers anything the DC itself
  // leaves behind.
  int before = GdiObjectCount();
  TRecordingDC dc;
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
  HGDIOBJ old = dc.SelectObject(pen);
  // A new DC starts with the stock black pen, and SelectObject hands back what it replaced.
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(pen));
  // Still selected, still drawn with.
  dc.LineTo(10, 0);
  EXPECT_EQ(dc.Lines().back().pen.lopnColor, RGB(255, 0, 0));
  EXPECT_EQ(dc.SelectObject(pen), nullptr);  // it cannot be selected again
  // Replacing the pen ends its last use, and only now is the deleted object really destroyed and
  // the count back where it was.
  dc.SelectObject(old);
  EXPECT_EQ(GdiObjectCount(), before);
}

TEST(GdiObjects, MulDiv) {
  struct {
    // r is a * b / c rounded to the nearest integer, halves away from zero: 13 * 144 / 96 = 19.5
    // gives 20, and -19.5 gives -20. Dividing by zero gives -1.
    int a, b, c, r;
  } cases[] = {{641, 2540, 96, 16960}, {-13, 144, 96, -20}, {13, 144, 96, 20}, {10, 96, 72, 13},
               {3, 1, 2, 2},           {-3, 1, 2, -2},      {5, 3, 4, 4},       {1, 1, 0, -1},
               {6, 3, 4, 5}};
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

TEST(GdiDC, MappingModes) {
  TRecordingDC dc;
  POINT p{100, 50};
  dc.LPtoDP(&p, 1);
  EXPECT_EQ(p.x, 100);
  // Printing: screen pixels per inch in the window, printer's in the viewport.
  EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
  dc.SetWindowExtEx(96, 96, nullptr);
  dc.SetViewportExtEx(600, 600, nullptr);
  dc.SetWindowOrgEx(10, 20, nullptr);
  p = POINT{110, 30};
  dc.LPtoDP(&p, 1);
  // The window origin is subtracted before scaling: (110 - 10) * 600 / 96 = 625, and (30 - 20) *
  // 600 / 96 = 62.5 rounds to 63. On the way back 63 * 96 / 600 = 10.08 rounds to 10, so y returns
  // to 30 exactly.
  EXPECT_EQ(p.x, 625);
  EXPECT_EQ(p.y, 63);
  dc.DPtoLP(&p, 1);
  EXPECT_EQ(p.x, 110);
  EXPECT_EQ(p.y, 30);
  SIZE old;
  // The arguments are multiplier and divisor for x, then for y: 600 * 1 / 2 = 300 and 600 * 1 / 3
  // = 200. The old extent comes back through the last one.
  dc.ScaleViewportExtEx(1, 2, 1, 3, &old);
  EXPECT_EQ(old.cx, 600);
  EXPECT_EQ(dc.GetViewportExt().cx, 300);
  EXPECT_EQ(dc.GetViewportExt().cy, 200);
  // Isotropic: one unit is equally long on both axes.
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowExtEx(100, 100, nullptr);
  dc.SetViewportExtEx(400, 200, nullptr);
  // 400 by 200 for a square window would scale x by 4 and y by 2, so the wider side is cut back to
  // 200.
  EXPECT_EQ(dc.GetViewportExt().cx, 200);
  EXPECT_EQ(dc.GetViewportExt().cy, 200);
  // Metric mode: tenths of millimetres, y upward.
  dc.SetWindowOrgEx(0, 0, nullptr);
  dc.SetMapMode(MM_LOMETRIC);
  p = POINT{254, 254};
  dc.LPtoDP(&p, 1);
  // 254 tenths of a millimetre are one inch, 96 pixels here. The y result is negative because
  // device y grows downward.
  EXPECT_EQ(p.x, 96);
  EXPECT_EQ(p.y, -96);
  // Extents are ignored outside the two scalable modes.
  dc.SetMapMode(MM_TEXT);
  dc.SetWindowExtEx(5, 5, nullptr);
  EXPECT_EQ(dc.GetWindowExt().cx, 1);
  // An unknown mode is refused with 0.
  EXPECT_EQ(dc.SetMapMode(99), 0);
}

TEST(GdiDC, TextPlacement) {
  TRecordingDC dc;
  LOGFONT lf = gfxtest::MakeFont("Arial", -20);  // ascent 20, height 25, 10 per character
  HFONT f = CreateFontIndirect(&lf);
  dc.SelectObject(f);
  // The text is 4 * 10 = 40 wide. Right alignment moves x from 100 to 60 and centring to 80;
  // TA_BASELINE raises y by the ascent, 50 - 20 = 30, and TA_BOTTOM by the full height, 50 - 25 =
  // 25.
  struct {
    unsigned align;
    int x, y;
  } cases[] = {{TA_LEFT | TA_TOP, 100, 50},     {TA_RIGHT | TA_TOP, 60, 50},
               {TA_CENTER | TA_TOP, 80, 50},    {TA_LEFT | TA_BASELINE, 100, 30},
               {TA_LEFT | TA_BOTTOM, 100, 25},  {TA_RIGHT | TA_BASELINE, 60, 30}};
  for (const auto& c : cases) {
    dc.SetTextAlign(c.align);
    dc.TextOut(100, 50, "abcd", 4);
    EXPECT_EQ(dc.Texts().back().pts[0].x, c.x) << c.align;
    EXPECT_EQ(dc.Texts().back().pts[0].y, c.y) << c.align;
  }
  // With TA_UPDATECP the text starts at the current position and moves it.
  dc.SetTextAlign(TA_UPDATECP);
  dc.MoveToEx(7, 8, nullptr);
  // The coordinates passed here are ignored. "ab" starts at 7 and is 20 wide, so "c" starts at 27
  // and leaves the position at 37.
  dc.TextOut(0, 0, "ab", -1);
  dc.TextOut(0, 0, "c", -1);
  auto t = dc.Texts();
  EXPECT_EQ(t[t.size() - 2].pts[0].x, 7);
  EXPECT_EQ(t.back().pts[0].x, 27);
  POINT pos;
  dc.GetCurrentPositionEx(&pos);
  EXPECT_EQ(pos.x, 37);
  // Putting a stock font back first means the DeleteObject that follows destroys the font at once
  // instead of waiting for the DC.
  dc.SelectObject(GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(GdiDC, DrawText) {
  TRecordingDC dc;
  LOGFONT lf = gfxtest::MakeFont("Arial", -20);
  HFONT f = CreateFontIndirect(&lf);
  dc.SelectObject(f);
  RECT r{0, 0, 100, 60};
  // "ab" is 20 wide and 25 high, so it lands at (100 - 20) / 2 = 40 and (60 - 25) / 2 = 17,
  // rounded down. The result is the height of the text.
  EXPECT_EQ(dc.DrawText("ab", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER), 25);
  EXPECT_EQ(dc.Texts().back().pts[0].x, 40);
  EXPECT_EQ(dc.Texts().back().pts[0].y, 17);
  // Empties the record, so that the check below sees only what DT_CALCRECT might have drawn, and
  // the later count of two texts holds.
  dc.calls.clear();
  RECT calc{0, 0, 45, 0};
  // "one two" would be 70 wide against 45, so the three words take a line apiece. A line step is
  // the height of 25 plus 1 of external leading. "three" is 50 wide and cannot be broken, so the
  // rectangle grows to 50.
  EXPECT_EQ(dc.DrawText("one two three", -1, &calc, DT_WORDBREAK | DT_CALCRECT), 3 * 26);
  EXPECT_TRUE(dc.calls.empty());
  EXPECT_EQ(calc.bottom, 3 * 26);
  EXPECT_EQ(calc.right, 50);
  RECT lines{0, 0, 200, 100};
  dc.DrawText("first\nsecond", -1, &lines, DT_RIGHT);
  auto t = dc.Texts();
  ASSERT_EQ(t.size(), 2u);
  // "second" is 60 wide and ends at the right edge of 200; it stands one line step of 26 down.
  EXPECT_EQ(t[1].pts[0].x, 200 - 60);
  EXPECT_EQ(t[1].pts[0].y, 26);
  dc.SelectObject(GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(GdiDC, ClippingQueries) {
  TRecordingDC dc;
  RECT r{10, 10, 20, 20};
  EXPECT_TRUE(dc.RectVisible(&r));
  HRGN rgn = CreateRectRgn(0, 0, 15, 15);
  EXPECT_EQ(dc.SelectClipRgn(rgn), SIMPLEREGION);
  DeleteObject(rgn);  // the DC keeps its own copy
  RECT out{16, 16, 30, 30};
  EXPECT_FALSE(dc.RectVisible(&out));
  // The new rectangle is cut with the region already there: (0, 0, 15, 15) and (5, 5, 100, 100)
  // leave (5, 5, 15, 15).
  EXPECT_EQ(dc.IntersectClipRect(5, 5, 100, 100), SIMPLEREGION);
  RECT box;
  dc.GetClipBox(&box);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 15);
  // A null region removes the clipping, so the rectangle refused above is visible again.
  EXPECT_EQ(dc.SelectClipRgn(nullptr), SIMPLEREGION);
  EXPECT_TRUE(dc.RectVisible(&out));
}

TEST(GdiClasses, RectAndWrappers) {
  TRect r(TPoint(1, 2), TSize(10, 20));
  EXPECT_EQ(r.Width(), 10);
  EXPECT_EQ(r.Height(), 20);
  EXPECT_TRUE(r.Contains(TPoint(1, 2)));
  // The right edge is exclusive: left 1 plus width 10 gives 11, the first x outside.
  EXPECT_FALSE(r.Contains(TPoint(11, 2)));
  EXPECT_TRUE(TRect(5, 5, 5, 9).IsEmpty());
  int before = GdiObjectCount();
  {
    TPen owned(TColor::LtRed, 2);
    // Built from an existing handle, the wrapper does not own the pen and must not delete it;
    // owned does that once at the end of the block.
    TPen wrapped(owned.GetHandle());
    LOGPEN lp;
    EXPECT_TRUE(wrapped.GetObject(lp));
    EXPECT_EQ(lp.lopnColor, RGB(255, 0, 0));
    EXPECT_FALSE(wrapped.IsOwner());
    TFont font("Arial", -13, 0, 0, 0, FW_BOLD);
    LOGFONT lf;
    EXPECT_TRUE(font.GetObject(lf));
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
  }
  EXPECT_EQ(GdiObjectCount(), before);
}

TEST(GdiClasses, ScreenDC) {
  TScreenDC screen;
  EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSX), 96);
  EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSY), 96);
  TFont f("Arial", -13);
  screen.SelectObject(f);
  TEXTMETRIC tm;
  ASSERT_TRUE(screen.GetTextMetrics(tm));
  // Screen DCs measure with real fonts, which differ between machines, so only bounds are checked
  // here.
  EXPECT_GT(tm.tmHeight, 13);
  EXPECT_GT(screen.GetTextExtent("Hello", -1).cx, 0);
  screen.RestoreFont();
  // The headless measurer answers the same questions without any toolkit.
  auto headless = CreateHeadlessScreenDC();
  headless->SelectObject(f.GetHandle());
  SIZE s;
  ASSERT_TRUE(headless->GetTextExtentPoint32("abcd", 4, &s));
  // The headless DC counts 55 hundredths of the em per character: 4 * 13 * 55 / 100 = 28 after
  // integer division.
  EXPECT_EQ(s.cx, 4 * 13 * 55 / 100);
  headless->SelectObject(GetStockObject(SYSTEM_FONT));
}

}  // namespace
