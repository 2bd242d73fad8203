// Levels, edge shapes, segments, crowded events and value texts of one
// signal row, checked through a device that records what is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "viewtest.h"
#include "model/signals/bus.h"
#include "view/wavedraw.h"

namespace {

using viewtest::TCall;
using viewtest::TRecordingDC;
using viewtest::TViewFixture;

constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);

TEST(StateOffset, LevelsForRatioAndUnit) {
  struct {
    char state;
    int ratio, h, offset;
  } cases[] = {{'1', 1, 20, 4},  {'H', 2, 20, 4},  {'X', 2, 20, 4},  {'V', 1, 20, 4},  {'U', 1, 20, 4},
               {'0', 1, 20, 16}, {'L', 2, 20, 36}, {'Z', 2, 20, 20}, {'Z', 1, 25, 12}, {'0', 3, 25, 71}};
  for (const auto& c : cases) EXPECT_EQ(StateOffset(c.state, c.ratio, c.h), c.offset) << c.state << c.ratio;
}

class Wave : public TViewFixture {
 protected:
  // The edge of the first event of a two-event signal, drawn on its own
  // with the waveform band's top at y 0.
  std::vector<TCall> Edge(char from, double min, double max, char to, bool slanted,
                          const char* props = nullptr) {
    TSignal* s = AddSignal("S", {{from, min, max, from == 'V' ? "5" : nullptr},
                                 {to, 400, 400, to == 'V' ? "6" : nullptr}});
    if (props) s->Props.AddNoDup(props, "TRUE");
    TRecordingDC dc;
    {
      TDCGD gd(&dc);
      gd.SelectStockObject(LTGRAY_BRUSH);
      TWavePainter p(gd, wnd, *s);
      TEventIterator ev = s->GetFirstEventI(), next = ev;
      next.GoNext();
      gd.MoveTo(min - 20, StateOffset(from, 1, 20));
      if (slanted)
        p.DrawSlantedEdge(0, ev, next, false);
      else
        p.DrawEdge(0, ev, next, false);
    }
    diagram.rows.Flush(true);
    return dc.calls;
  }
  std::vector<TCall> Show(TSignal* s, double t0, double t1) {
    TRecordingDC dc;
    {
      TDCGD gd(&dc);
      gd.SelectStockObject(LTGRAY_BRUSH);
      TSigObjIterator row = RowOf(s);
      wnd.SetFirstVisibleTime(t0);
      wnd.LastVisibleTime = t1;
      s->Show(gd, t0, t1, row);
    }
    return dc.calls;
  }
};

std::string Shape(const std::vector<TCall>& calls) {
  std::string r;
  for (const TCall& c : calls) {
    if (!r.empty()) r += " ";
    if (c.op == "line") {
      r += "L" + std::to_string(c.pts[0].x) + "," + std::to_string(c.pts[0].y) + ">" +
           std::to_string(c.pts.back().x) + "," + std::to_string(c.pts.back().y);
    } else if (c.op == "polygon") {
      r += c.brush.lbColor == kGrey ? "G" : c.brush.lbColor == kRed ? "R" : "P";
      for (const POINT& p : c.pts) r += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    } else {
      r += c.op;
    }
  }
  return r;
}

TEST_F(Wave, StraightEdges) {
  // High is y 4, low 16, Z 10 in a row of one 20-pixel unit.
  struct {
    char from;
    double min, max;
    char to;
    std::string shape;
  } cases[] = {
      {'0', 100, 100, '1', "L80,16>100,4"},
      {'1', 100, 100, '0', "L80,4>100,16"},
      {'1', 100, 100, '1', "L100,16>100,4"},      // no change: the red mark
      {'V', 100, 100, 'V', "L100,16>100,3"},      // a value change
      {'0', 100, 110, '1', "P(100,4)(110,4)(110,16)(100,16)"},
      {'X', 100, 110, 'V', "P(100,4)(110,4)(110,16)(100,16)"},
      {'1', 100, 110, '1', "R(100,16)(110,16)(110,4)(100,4)"},
  };
  for (const auto& c : cases) {
    std::vector<TCall> calls = Edge(c.from, c.min, c.max, c.to, false);
    EXPECT_EQ(Shape(calls), c.shape) << c.from << c.to << " " << c.min;
    if (c.from == '1' && c.to == '1' && c.min == c.max) {
      EXPECT_EQ(calls[0].pen.lopnColor, kRed);
    }
  }
}

TEST_F(Wave, ArrowsOnSensitiveSignals) {
  EXPECT_EQ(Shape(Edge('0', 100, 100, '1', false, "isRisingEdgeSensitive")),
            "L80,16>100,4 P(100,4)(98,9)(102,9)");
  EXPECT_EQ(Shape(Edge('1', 100, 100, '0', false, "isFallingEdgeSensitive")),
            "L80,4>100,16 P(100,16)(102,11)(98,11)");
  EXPECT_EQ(Shape(Edge('1', 100, 100, '0', false, "isRisingEdgeSensitive")), "L80,4>100,16");
  diagram.style.SlantedEdges = true;
  EXPECT_EQ(Shape(Edge('0', 100, 100, '1', true, "isRisingEdgeSensitive")),
            "L98,16>102,4 P(102,4)(98,7)(103,8)");
}

TEST_F(Wave, SlantedEdgesForEveryPairOfStates) {
  diagram.style.SlantedEdges = true;  // slant 2: xa- 98, xa+ 102
  struct {
    char from;
    double min, max;
    char to;
    std::string shape;
  } cases[] = {
      // no uncertainty region
      {'0', 100, 100, '1', "L98,16>102,4"},
      {'Z', 100, 100, '0', "L98,10>102,16"},
      {'1', 100, 100, 'X', "G(98,4)(103,16)(103,4) L98,4>102,16 L98,4>102,4"},
      {'0', 100, 100, 'V', "L98,16>102,16 L98,16>102,4"},
      {'0', 100, 100, 'U', "L98,16>102,16 L98,16>102,4"},
      {'V', 100, 100, '1', "L98,16>102,4 L98,4>102,4"},
      {'V', 100, 100, 'X', "G(100,10)(103,16)(103,4) L98,16>102,4 L98,4>102,16"},
      {'V', 100, 100, 'V', "L98,16>102,4 L98,4>102,16"},
      {'X', 100, 100, '0', "G(102,16)(98,16)(98,4) L98,16>102,16 L98,4>102,16"},
      {'X', 100, 100, 'V', "G(100,10)(98,16)(98,4) L98,16>102,4 L98,4>102,16"},
      {'1', 100, 100, '1', "R(98,16)(102,16)(102,4)(98,4)"},
      {'U', 100, 100, '1', ""},
      {'V', 100, 100, 'U', ""},
      // with an uncertainty region from 100 to 110
      {'1', 100, 110, '0', "P(98,4)(108,4)(112,16)(102,16)"},
      {'0', 100, 110, '1', "P(102,4)(112,4)(108,16)(98,16)"},
      {'0', 100, 110, 'V', "P(98,16)(110,16)(110,4)(102,4) L110,16>112,16 L110,4>112,4 L110,4>110,16"},
      {'1', 100, 110, 'X',
       "P(102,16)(110,16)(110,4)(98,4) G(110,16)(113,16)(113,4)(110,4) L110,16>112,16 L110,4>112,4 "
       "L110,4>110,16"},
      {'Z', 100, 110, 'V', "P(100,16)(110,16)(110,4)(100,4)(98,10) L110,16>112,16 L110,4>112,4 L110,4>110,16"},
      {'V', 100, 110, '1', "L98,16>100,16 L98,4>100,4 P(100,16)(108,16)(112,4)(100,4)"},
      {'X', 100, 110, '0',
       "G(98,16)(101,16)(101,4)(98,4) L98,16>100,16 L98,4>100,4 P(100,16)(112,16)(108,4)(100,4)"},
      {'V', 100, 110, 'Z', "L98,16>100,16 L98,4>100,4 P(100,16)(110,16)(112,10)(110,4)(100,4)"},
      {'V', 100, 110, 'U', "L98,16>100,16 L98,4>100,4"},
      {'V', 100, 110, 'V',
       "P(102,16)(110,16)(110,4)(102,4)(100,10) L98,16>102,4 L98,4>102,16 L110,16>112,16 L110,4>112,4 "
       "L110,4>110,16"},
      {'X', 100, 110, 'V',
       "G(100,10)(98,16)(98,4) P(102,16)(110,16)(110,4)(102,4)(100,10) L98,16>102,4 L98,4>102,16 "
       "L110,16>112,16 L110,4>112,4 L110,4>110,16"},
      {'0', 100, 110, 'U', ""},
      {'U', 100, 110, '1', ""},
      {'1', 100, 110, '1', "R(98,16)(112,16)(112,4)(98,4)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Shape(Edge(c.from, c.min, c.max, c.to, true)), c.shape) << c.from << "->" << c.to << " " << c.max;
}

TEST_F(Wave, SlantStopsAtATimeBreak) {
  diagram.style.SlantedEdges = true;
  wnd.CompressionList.AddCompression(90, 10);  // contains the minimum time 100
  EXPECT_EQ(Shape(Edge('1', 100, 110, '0', true)), "P(90,4)(98,4)(102,16)(90,16)");
}

TEST_F(Wave, IsSlantedNeedsRoomOnBothSidesAndKeepsTheCursor) {
  diagram.style.SlantedEdges = true;
  TSignal* s = AddSignal("S", {{'0', 100, 100}, {'1', 200, 200}, {'0', 203, 203}, {'1', 300, 300}});
  TRecordingDC dc;
  TDCGD gd(&dc);
  TWavePainter p(gd, wnd, *s);
  TEventIterator e = s->GetFirstEventI();
  EXPECT_TRUE(p.IsSlanted(e)) << "the first event has room on its open side";
  e.GoNext();
  const double before = e.GetMinTime();
  EXPECT_FALSE(p.IsSlanted(e)) << "3 pixels from its neighbour, slant 2";
  EXPECT_EQ(e.GetMinTime(), before);
  e.GoNext();
  EXPECT_FALSE(p.IsSlanted(e));
  e.GoNext();
  EXPECT_TRUE(p.IsSlanted(e)) << "the last event has room on its open side";
  diagram.style.PixelSlant = 0;
  TWavePainter flat(gd, wnd, *s);
  EXPECT_FALSE(flat.IsSlanted(s->GetFirstEventI())) << "no slant: the ends are never slanted";
}

TEST_F(Wave, AnalogLevelsAndEdges) {
  TSignal* s = AddSignal("A", {{'V', 100, 100, "8"}, {'V', 200, 200, "F"}, {'X', 300, 300}, {'V', 400, 400, "0"}});
  s->SetMSB("3");
  s->SetLSB("0");
  s->Radix = "hex";
  s->SetDrawAnalog(true);
  EXPECT_EQ(StateOffset(*s, "F", 1, 20), 4);
  EXPECT_EQ(StateOffset(*s, "0", 1, 20), 16);
  EXPECT_EQ(StateOffset(*s, "8", 1, 20), 9);   // 16 - 8 * 12 / 15, truncated
  EXPECT_EQ(StateOffset(*s, "1F", 1, 20), 0);  // does not fit four bits
  EXPECT_EQ(StateOffset(*s, "", 1, 20), 0);

  TRecordingDC dc;
  {
    TDCGD gd(&dc);
    TWavePainter p(gd, wnd, *s);
    TEventIterator a = s->GetFirstEventI(), b = a;
    b.GoNext();
    p.DrawEdge(0, a, b, false);  // 8 -> F: from level 9 to level 4
    TEventIterator c = b;
    c.GoNext();
    p.DrawEdge(0, b, c, false);  // F -> unknown: full height
    p.DrawSlantedAnalogEdge(300, 400, 0, c, b, false);  // unknown -> F: a line at F
    p.DrawSlantedAnalogEdge(200, 300, 0, b, c, false);  // F -> unknown: the grey box
  }
  EXPECT_EQ(Shape(dc.calls), "L100,9>100,4 L200,16>200,4 L300,4>400,4 G(200,16)(300,16)(300,4)(200,4)");

  TSignal* r = AddSignal("R", {{'V', 100, 100, "1.5"}});
  r->Radix = "real";
  r->Props.AddNoDup("LowVoltageThreshold", "1.5");
  r->Props.AddNoDup("HighVoltageThreshold", "3.5");
  EXPECT_EQ(StateOffset(*r, "1.5", 1, 20), 16) << "the low threshold lies on the low level";
  EXPECT_EQ(StateOffset(*r, "3.5", 1, 20), 4);
  EXPECT_EQ(StateOffset(*r, "3.6", 1, 20), 0);
  r->Props.AddNoDup("HighVoltageThreshold", "1.5");
  EXPECT_EQ(StateOffset(*r, "1.5", 1, 20), 0) << "equal thresholds: no analog position";
}

// Events at the pixels 100 to 109 and then 150: the run becomes one box.
TEST_F(Wave, CrowdedEventsDrawAsABlackBox) {
  std::initializer_list<TViewFixture::TEv> evs = {
      {'0', 100, 100}, {'1', 101, 101}, {'0', 102, 102}, {'1', 103, 103}, {'0', 104, 104}, {'1', 105, 105},
      {'0', 106, 106}, {'1', 107, 107}, {'0', 108, 108}, {'1', 109, 109}, {'0', 150, 150}, {'1', 200, 200}};
  TSignal* s = AddSignal("S", evs);
  std::vector<TCall> calls = Show(s, 0, 300);
  int boxes = 0;
  std::vector<int> edgeXs;
  for (const TCall& c : calls) {
    if (c.op == "rect") {
      ++boxes;
      EXPECT_EQ(c.rect.left, 100);
      EXPECT_EQ(c.rect.right, 109);
      EXPECT_EQ(c.rect.top, 4);
      EXPECT_EQ(c.rect.bottom, 17);
    }
    if (c.op == "line" && c.pts[0].x == c.pts.back().x) edgeXs.push_back(c.pts[0].x);
  }
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(edgeXs, (std::vector<int>{100, 109, 150}));

  // Analog rows: with a slant no event is skipped and there is no box;
  // without one the crowded events are skipped, still without a box.
  s->SetDrawAnalog(true);
  calls = Show(s, 0, 300);
  for (const TCall& c : calls) EXPECT_NE(c.op, "rect");
  diagram.style.PixelSlant = 0;
  calls = Show(s, 0, 300);
  int verticals = 0;
  for (const TCall& c : calls) {
    EXPECT_NE(c.op, "rect");
    if (c.op == "line" && c.pts[0].x == c.pts.back().x) ++verticals;
  }
  EXPECT_EQ(verticals, 3);
}

// Many events to a pixel: the run is found pixel by pixel, not event by
// event, and still becomes one box from its first to its last event.
TEST_F(Wave, DenseRunsGiveTheSameBoxWithManyEventsToAPixel) {
  TSignal* s = new TSignal("D", '\0');
  s->AddSingleBitEvent('1', 50);
  char st = '0';
  for (int i = 0; i < 1000; ++i, st = st == '0' ? '1' : '0') s->AddSingleBitEvent(st, 100 + i * 0.1);
  s->AddSingleBitEvent(st, 300);
  s->AddSingleBitEvent(st == '0' ? '1' : '0', 400);
  diagram.rows.Add(s, true);
  int boxes = 0;
  std::vector<int> edgeXs;
  for (const TCall& c : Show(s, 0, 500)) {
    if (c.op == "rect") {
      ++boxes;
      EXPECT_EQ(c.rect.left, 100);
      EXPECT_EQ(c.rect.right, 200);  // 199.9 rounds to 200
    }
    if (c.op == "line" && c.pts[0].x == c.pts.back().x) edgeXs.push_back(c.pts[0].x);
  }
  EXPECT_EQ(boxes, 1);
  // The events of the run's first pixel are all drawn there.
  edgeXs.erase(std::unique(edgeXs.begin(), edgeXs.end()), edgeXs.end());
  EXPECT_EQ(edgeXs, (std::vector<int>{50, 100, 200, 300}));
}

TEST_F(Wave, RowsOutsideOrAcrossTheVisibleRange) {
  TSignal* early = AddSignal("E", {{'0', 10, 10}, {'1', 20, 20}});
  EXPECT_TRUE(Show(early, 100, 300).empty()) << "the last event ends before the range";

  TSignal* late = AddSignal("L", {{'1', 500, 500}, {'0', 600, 600}});
  std::vector<TCall> calls = Show(late, 100, 300);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(Shape(calls), "L-2,24>200,24") << "one segment in the state at t1, from xLeft - 2";

  // An event exactly at t1 is drawn with its own positions.
  TSignal* at = AddSignal("T", {{'0', 150, 150}, {'1', 300, 300}, {'0', 400, 400}});
  calls = Show(at, 100, 300);
  bool edgeAt300 = false, segmentToIt = false;
  for (const TCall& c : calls) {
    if (c.op == "line" && c.pts[0].x == 200 && c.pts.back().x == 200) edgeAt300 = true;
    if (c.op == "line" && c.pts[0].x < 200 && c.pts.back().x == 200) segmentToIt = true;
  }
  EXPECT_TRUE(edgeAt300) << Shape(calls);
  EXPECT_TRUE(segmentToIt) << "the segment before it reaches its edge";
}

TEST_F(Wave, ValueTextsShowOnlyWhereTheyFit) {
  // A letter is half an em wide on the recorder.  Each text keeps a unit and
  // a half of white from the lines that bound its segment, and more beside
  // a slanted crossing, which leans into the segment at its letters'
  // height; one that does not fit takes the largest smaller font that does.
  for (const bool slanted : {false, true}) {
    diagram.style.SlantedEdges = slanted;
    TSignal* s = AddSignal(slanted ? "S" : "B",
                           {{'V', 100, 100, "AB"}, {'V', 120, 120, "ABCD"}, {'V', 150, 150, "ABCDEFG"},
                            {'V', 180, 180, "ABCDEFGHIJKLMNOPQRST"}, {'V', 182, 182, "QQ"},
                            {'V', 400, 400, "END"}, {'1', 500, 500}});
    s->Radix = "hex";
    const std::map<std::string, std::pair<int, int>> segments{
        {"AB", {0, 100}}, {"ABCD", {100, 120}}, {"ABCDEFG", {120, 150}}, {"END", {182, 400}}};
    std::map<std::string, TCall> texts;
    for (const TCall& c : Show(s, 0, 600))
      if (c.op == "text") texts[c.text] = c;
    ASSERT_TRUE(texts.count("AB")) << slanted;
    const int em = texts["AB"].fontHeight;
    EXPECT_NEAR(texts["AB"].pts[0].x, (0 + 100 - em) / 2, 1) << "centred in its segment";
    ASSERT_TRUE(texts.count("ABCD")) << "2 em in 20 pixels: a smaller font";
    EXPECT_LT(texts["ABCD"].fontHeight, em);
    ASSERT_TRUE(texts.count("ABCDEFG"));
    EXPECT_LE(texts["ABCDEFG"].fontHeight, texts["ABCD"].fontHeight) << "more letters in little more room";
    EXPECT_GE(texts["ABCDEFG"].fontHeight, em / 2);
    for (const auto& [text, segment] : segments) {
      if (!texts.count(text)) continue;
      const TCall& c = texts[text];
      const int width = int(text.size()) * c.fontHeight / 2;
      EXPECT_GE(c.pts[0].x - segment.first, 1) << text << " slanted " << slanted;
      EXPECT_GE(segment.second - (c.pts[0].x + width), slanted ? 2 : 1) << text << " slanted " << slanted;
    }
    EXPECT_FALSE(texts.count("ABCDEFGHIJKLMNOPQRST")) << "twice as wide as its segment or wider";
    EXPECT_FALSE(texts.count("QQ")) << "a segment of 2 pixels";
    EXPECT_TRUE(texts.count("END"));
  }
}

TEST_F(Wave, DifferencesSplitTheSegment) {
  TSignal* s = AddSignal("C", {{'1', 10, 10}, {'0', 100, 100}});
  s->SetSignalActionType(kActionCompare);
  std::vector<TWaveDifference> diffs{{40, 60}};
  wnd.DifferenceSource = [&](TSignal&) { return &diffs; };
  TRecordingDC dc;
  {
    TDCGD gd(&dc);
    TWavePainter p(gd, wnd, *s);
    gd.SelectObject(*TSignalObj::InputPen);
    p.DrawSegmentWithCompare('1', 0, 10, 100);
    diffs = {{0, 30}, {50, 60}};
    gd.SelectObject(*TSignalObj::InputPen);
    p.DrawSegmentWithCompare('H', 0, 10, 100);
    diffs = {{200, 300}};
    gd.SelectObject(*TSignalObj::InputPen);
    p.DrawSegmentWithCompare('1', 0, 10, 100);
  }
  std::vector<std::string> got;
  for (const TCall& c : dc.Of("line"))
    got.push_back(std::to_string(c.pts[0].x) + "-" + std::to_string(c.pts.back().x) + ":" +
                  (c.pen.lopnColor == kRed ? "diff" : c.pen.lopnStyle == PS_DOT ? "weak" : c.pen.lopnColor == RGB(0, 0, 255) ? "caller" : "out"));
  EXPECT_EQ(got, (std::vector<std::string>{"10-40:caller", "40-60:diff", "60-100:out",
                                           "10-30:diff", "30-50:weak", "50-60:diff", "60-100:weak",
                                           "10-100:caller"}));
  s->SetSignalActionType(kActionNone);
  TRecordingDC plain;
  {
    TDCGD gd(&plain);
    TWavePainter p(gd, wnd, *s);
    p.DrawSegmentWithCompare('1', 0, 50, 40);
  }
  EXPECT_TRUE(plain.calls.empty()) << "x1 > x2 draws nothing";
}

}  // namespace

namespace {

// A bus whose member edges crowd together zoomed out draws one bar over
// them, with its segments and edges before and after it.
TEST_F(Wave, DenseBusEdgesBecomeOneBar) {
  TSigObjList members(false);
  for (int m = 0; m < 8; ++m) {
    auto* s = new TSignal(("M" + std::to_string(m)).c_str(), '\0');
    s->AddSingleBitEvent('0', 10);
    for (int i = 0; i < 200; ++i) s->AddSingleBitEvent(i % 2 ? '1' : '0', 1000 + i * 10.0 + m);
    s->AddSingleBitEvent('1', 9000);
    diagram.rows.Add(s, true);
    members.Add(s, true);
  }
  auto* bus = new TBus(members, true);
  members.Flush(false);
  diagram.rows.Add(bus, true);
  wnd.TimePerPixel = 10.0;  // an edge a pixel apart, a member's edges 10 pixels apart
  wnd.Client = TRect(0, 0, 1000, 400);
  TRecordingDC dc;
  {
    TDCGD gd(&dc);
    TSigObjIterator row = RowOf(bus);
    bus->Show(gd, 0, 10000, row);
  }
  std::vector<TCall> bars = dc.Of("fill");
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].rect.left, 100);        // the first crowded edge
  EXPECT_GE(bars[0].rect.right, 299);       // through the last one
  EXPECT_LE(bars[0].rect.right, 301);
  int before = 0, after = 0;
  for (const TCall& c : dc.Of("line")) {
    if (c.pts[0].x < 100) ++before;
    if (c.pts[0].x > 301) ++after;
  }
  EXPECT_GT(before, 0);
  EXPECT_GT(after, 0);
}

// A bus of member rows fits its values as a bus row does: a unit and a half
// of white from the crossings on either side (more beside a slanted one),
// in the largest smaller font where the segment is narrow.  The first two
// segments are a pixel or two wider than their value in the row's font
// (13 pixels on the recorder), which the value once filled to the crossings.
TEST_F(Wave, MemberBusValuesKeepClearOfTheirCrossings) {
  for (const bool slanted : {false, true}) {
    diagram.style.SlantedEdges = slanted;
    // Eight members whose bits give 5A, A5, 5A, ... at every change.
    const std::vector<double> changes{100, 115, 131, 160, 190, 260};
    TSigObjList members(false);
    std::vector<TSignal*> bits;
    for (int m = 0; m < 8; ++m) {
      auto* s = new TSignal(("M" + std::to_string(m)).c_str(), '\0');
      const bool one = (0x5A >> (7 - m)) & 1;
      s->AddSingleBitEvent(one ? '1' : '0', 0);
      for (std::size_t i = 0; i < changes.size(); ++i) s->AddSingleBitEvent((i % 2 == 0) != one ? '1' : '0', changes[i]);
      diagram.rows.Add(s, true);
      members.Add(s, true);
      bits.push_back(s);
    }
    auto* bus = new TBus(members, true);
    members.Flush(false);
    bus->Radix = "hex";
    diagram.rows.Add(bus, true);
    TRecordingDC dc;
    {
      TDCGD gd(&dc);
      TSigObjIterator row = RowOf(bus);
      wnd.SetFirstVisibleTime(0);
      wnd.LastVisibleTime = 400;
      bus->Show(gd, 0, 400, row);
    }
    std::vector<TCall> texts = dc.Of("text");
    std::sort(texts.begin(), texts.end(), [](const TCall& a, const TCall& b) { return a.pts[0].x < b.pts[0].x; });
    int em = 0;
    for (const TCall& t : texts) em = std::max(em, t.fontHeight);
    // Every segment between two crossings holds its value.
    int between = 0, smaller = 0;
    for (std::size_t i = 0; i + 1 < changes.size(); ++i) {
      const double a = changes[i], b = changes[i + 1];
      const TCall* value = nullptr;
      for (const TCall& t : texts)
        if (t.pts[0].x > a && t.pts[0].x < b) value = &t;
      ASSERT_NE(value, nullptr) << "segment " << a << " to " << b << " slanted " << slanted;
      ++between;
      if (value->fontHeight < em) ++smaller;
      const int width = int(value->text.size()) * value->fontHeight / 2;
      const int need = slanted ? 2 : 1;
      EXPECT_GE(value->pts[0].x - a, need) << value->text << " at " << a << " slanted " << slanted;
      EXPECT_GE(b - (value->pts[0].x + width), need) << value->text << " at " << a << " slanted " << slanted;
    }
    EXPECT_EQ(between, int(changes.size()) - 1);
    EXPECT_GT(smaller, 0) << "the narrow segments take a smaller font";
    diagram.rows.Flush(true);
  }
}

}  // namespace
