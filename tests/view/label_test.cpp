// Row labels: overbar, bit range, spacers, justification, shrinking and
// splitting, colours, and the printed form.
#include <gtest/gtest.h>

#include "viewtest.h"

namespace {

using viewtest::TCall;
using viewtest::TRecordingDC;
using viewtest::TViewFixture;

class Labels : public TViewFixture {
 protected:
  std::vector<TCall> Draw(TSignalObj* row, bool highlighted = false, bool separator = true) {
    // gd is built on dc's address, so dc is declared outside the block and outlives it; the block
    // ends gd before the recorded calls are read.
    TRecordingDC dc;
    {
      TDCGD gd(&dc);
      TSigObjIterator it = RowOf(row);
      wnd.ShowLabel(gd, it, highlighted, separator);
    }
    return dc.calls;
  }
  // The drawing order is kept, so in the tests below t[0] is the first line of a label and t[1]
  // the second.
  static std::vector<TCall> Texts(const std::vector<TCall>& calls) {
    std::vector<TCall> r;
    for (const TCall& c : calls)
      if (c.op == "text") r.push_back(c);
    return r;
  }
};

TEST_F(Labels, NamesOverbarsAndBitRanges) {
  diagram.style.RightJustifySigNames = false;
  // A null msb or lsb leaves the new row's own bits alone. Equal bits give no range, and neither
  // does the real radix although its bits differ. Only the full ending $BAR becomes an overbar,
  // and it is taken off the name before a range is added.
  struct {
    const char* name;
    const char* msb;
    const char* lsb;
    std::string shown;
    bool overbar;
    const char* radix = "bin";
  } cases[] = {{"RESET$BAR", nullptr, nullptr, "RESET", true},
               {"A$BA", nullptr, nullptr, "A$BA", false},
               {"CLK", "0", "0", "CLK", false},
               {"DATA", "7", "0", "DATA[7:0]", false},
               {"N$BAR", "3", "0", "N[3:0]", true},
               // A VCD's real variable: 64 bits wide, but no bits to number.
               {"temp", "63", "0", "temp", false, "real"},
               {"count", "31", "0", "count[31:0]", false, "signed"}};
  for (const auto& c : cases) {
    TSignal* s = AddSignal(c.name, {{'1', 10, 10}});
    if (c.msb) s->SetMSB(c.msb);
    if (c.lsb) s->SetLSB(c.lsb);
    s->SetRadix(c.radix);
    const std::vector<TCall> calls = Draw(s);
    const std::vector<TCall> texts = Texts(calls);
    ASSERT_EQ(texts.size(), 1u) << c.name;
    EXPECT_EQ(texts[0].text, c.shown);
    EXPECT_EQ(texts[0].pts[0].x, 4);
    // The overbar is a line just above the text.
    bool bar = false;
    // What counts is a horizontal line that starts at x 4 to 9 and lies at most one pixel under
    // the text's top: for text at y 5, a bar at y 6 or above.
    for (const TCall& k : calls)
      if (k.op == "line" && k.pts[0].y == k.pts.back().y && k.pts[0].y < texts[0].pts[0].y + 2 &&
          k.pts[0].x >= 4 && k.pts[0].x < 10)
        bar = true;
    EXPECT_EQ(bar, c.overbar) << c.name;
    // Without this the next case's row would be stacked under this one.
    diagram.rows.Flush(true);
  }
}

TEST_F(Labels, SpacerSeparatorAndSelection) {
  TSignal* spacer = AddSignal("", {});
  std::vector<TCall> calls = Draw(spacer);
  EXPECT_TRUE(Texts(calls).empty());
  int fills = 0, separators = 0;
  for (const TCall& c : calls) {
    if (c.op == "fill") ++fills;
    // A row of size one is 20 pixels high, so y 19 is its last pixel row.
    if (c.op == "line" && c.pts[0].y == 19 && c.pts.back().y == 19) ++separators;
  }
  EXPECT_EQ(fills, 1) << "the band's background";
  EXPECT_EQ(separators, 1);
  EXPECT_EQ(Texts(Draw(spacer, false, false)).size(), 0u);

  TSignal* s = AddSignal("SEL", {{'1', 10, 10}});
  // The background fill is the first call recorded, so its brush is the band's colour before any
  // selection. It is the reference for both colour checks below.
  const COLORREF plain = Draw(s)[0].brush.lbColor;
  s->SetSelected(true);
  const std::vector<TCall> selected = Draw(s);
  ASSERT_EQ(selected[0].op, "fill");
  EXPECT_NE(selected[0].brush.lbColor, plain) << "a selected band has the highlight colour";
  s->SetSelected(false);
  EXPECT_NE(Draw(s, true)[0].brush.lbColor, plain) << "highlighted draws the selection look";

  // Printed: no background fill, no selection look.
  s->SetSelected(true);
  wnd.BeginPrinting(1.0);
  for (const TCall& c : Draw(s)) EXPECT_NE(c.op, "fill");
  wnd.EndPrinting();
}

TEST_F(Labels, RightJustifiedNamesEndBeforeTheColumn) {
  diagram.style.RightJustifySigNames = true;
  wnd.LabelClientWidth = 128;
  wnd.LabelTotalWidth = 200;
  TSignal* s = AddSignal("A", {{'1', 10, 10}});
  std::vector<TCall> t = Texts(Draw(s));
  ASSERT_EQ(t.size(), 1u);
  // The sums below count a character as half the font height wide, so for a one-letter name they
  // give the right end of the text: 196 on screen and 124 on paper, with a margin of 4 in both.
  const int em = t[0].fontHeight;
  EXPECT_EQ(t[0].pts[0].x + em / 2, 200 - 4) << "the screen's virtual width";
  wnd.BeginPrinting(1.0);
  t = Texts(Draw(s));
  wnd.EndPrinting();
  EXPECT_EQ(t[0].pts[0].x + em / 2, 128 - 4) << "the band when printing";
}

TEST_F(Labels, LongNamesShrinkThenSplit) {
  diagram.style.RightJustifySigNames = false;
  diagram.style.AutosplitEnabled = true;
  diagram.style.AutosplitChar = '.';
  wnd.LabelClientWidth = wnd.LabelTotalWidth = 60;
  diagram.style.LabelWndFont.SetFontCharacteristics("Arial", 10, 0);
  HDC screen = nullptr;
  diagram.style.LabelWndFont.UpdateShrunkenForms(screen);
  TSignal* fits = AddSignal("SHORT", {{'1', 10, 10}});
  std::vector<TCall> t = Texts(Draw(fits));
  ASSERT_EQ(t.size(), 1u);
  const int normal = t[0].fontHeight;

  TSignal* dotted = AddSignal("top.cpu.alu.result", {{'1', 10, 10}});
  t = Texts(Draw(dotted));
  ASSERT_EQ(t.size(), 2u);
  EXPECT_LT(t[0].fontHeight, normal);
  // Characters again count as half the font height wide, so a height of 10 leaves room for 12 of
  // them in 60 pixels. The split drops the character it splits at, so the next check puts the dot
  // back.
  EXPECT_LE(static_cast<int>(t[0].text.size()) * t[0].fontHeight / 2, 60) << t[0].text;
  EXPECT_EQ(t[0].text + "." + t[1].text, "top.cpu.alu.result");
  EXPECT_GT(t[1].pts[0].y, t[0].pts[0].y);

  // No split character: one line, cut where the window cuts it, with an
  // ellipsis to say so: at the end of a left-justified name, at the start
  // of a right-justified one.  On paper the band clips it.
  TSignal* solid = AddSignal("AVERYLONGNAMEWITHOUTDOTS", {{'1', 10, 10}});
  // The ellipsis is three bytes in UTF-8, which is why the checks cut 3 from the ends. A size
  // under 24 letters plus those 3 bytes proves that at least one letter gave way to it.
  const std::string ellipsis = "\xE2\x80\xA6";
  t = Texts(Draw(solid));
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text.substr(0, 4), "AVER") << t[0].text;
  EXPECT_EQ(t[0].text.substr(t[0].text.size() - 3), ellipsis) << t[0].text;
  EXPECT_LT(t[0].text.size(), 24u + 3u);
  diagram.style.RightJustifySigNames = true;
  t = Texts(Draw(solid));
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text.substr(0, 3), ellipsis) << t[0].text;
  EXPECT_EQ(t[0].text.substr(t[0].text.size() - 4), "DOTS") << t[0].text;
  wnd.BeginPrinting(1.0);
  t = Texts(Draw(solid));
  wnd.EndPrinting();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text, "AVERYLONGNAMEWITHOUTDOTS");
}

TEST_F(Labels, ComparedRowsAreColoured) {
  TSignal* s = AddSignal("CMP", {{'1', 10, 10}});
  s->SetSignalActionType(kActionCompare);
  std::vector<TCall> t = Texts(Draw(s));
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].textColor, RGB(0, 0, 255)) << "compared, no differences";
  // A watched row is purple on screen; printed it keeps the font's colour.
  TSignal* w = AddSignal("W", {{'1', 10, 10}});
  // No simulator handle is set here, so the colour expected on screen is the grey of 176, and the
  // printed text must differ from it.
  w->SetSignalActionType(kActionContinuouslySimulated);
  t = Texts(Draw(w));
  EXPECT_EQ(t[0].textColor, RGB(176, 176, 176)) << "watched without a simulator handle";
  wnd.BeginPrinting(1.0);
  t = Texts(Draw(w));
  wnd.EndPrinting();
  EXPECT_NE(t[0].textColor, RGB(176, 176, 176));
}

}  // namespace
