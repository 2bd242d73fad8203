// Setups and holds: measured distances, margins and violations, labels,
// the row they are drawn in, selection and visibility, their records, and
// what a violated constraint looks like.
#include <gtest/gtest.h>

#include <QImage>
#include <sstream>

#include "graphics/dcgd.h"
#include "model/parm_fixture.h"
#include "platform/qt/qtdc.h"

namespace parmtest {
namespace {

class Constraint : public ParmTest {
 protected:
  void SetUp() override {
    ParmTest::SetUp();
    options->SmartParameterSharing = false;
  }
};

TEST_F(Constraint, MarginsAndViolations) {
  const struct {
    const char* kind;
    double data, clock;
    const char *min, *max;
    double minMargin;
    bool violated;
  } cases[] = {
      {"setup", 0, 5, "5", nullptr, 0, false},  {"setup", 0, 4, "5", nullptr, -1, true},
      {"setup", 0, 20, "5", "10", 15, true},    {"setup", 0, 8, "5", "10", 3, false},
      {"hold", 11, 10, "2", nullptr, -1, true}, {"hold", 12, 10, "2", nullptr, 0, false},
  };
  for (const auto& c : cases) {
    NewDiagram();
    TSignal* data = AddSignal("D", {{'1', c.data}});
    TSignal* clock = AddSignal("C", {{'1', c.clock}});
    const bool setup = std::string(c.kind) == "setup";
    TParm* p = setup ? static_cast<TParm*>(AddSetup(Edge(data, 0), Edge(clock, 0), "t", c.min, c.max))
                     : static_cast<TParm*>(AddHold(Edge(data, 0), Edge(clock, 0), "t", c.min, c.max));
    double a = 0, b = 0;
    ASSERT_TRUE(p->GetMargins(a, b));
    EXPECT_DOUBLE_EQ(a, c.minMargin) << c.kind << " " << c.data << " " << c.clock;
    EXPECT_EQ(p->IsViolated(), c.violated) << c.kind << " " << c.data << " " << c.clock;
  }
}

TEST_F(Constraint, MarginsComeFromTheEdgeWindows) {
  TSignal* data = AddSignal("D", {{'1', 0, 2}});
  TSignal* clock = AddSignal("C", {{'1', 10, 13}});
  TSetup* s = AddSetup(Edge(data, 0), Edge(clock, 0), "tsu", "3", "20");
  double dmin = 0, dmax = 0;
  s->GetDistance(dmin, dmax);
  EXPECT_DOUBLE_EQ(dmin, 8.0) << "clock minimum - data maximum";
  EXPECT_DOUBLE_EQ(dmax, 13.0) << "clock maximum - data minimum";
  THold* h = AddHold(Edge(data, 0), Edge(clock, 0), "th", "1", nullptr);
  h->GetDistance(dmin, dmax);
  EXPECT_DOUBLE_EQ(dmin, -13.0) << "data minimum - clock maximum";
  EXPECT_DOUBLE_EQ(dmax, -8.0);
  double a = 0, b = 0;
  s->GetMargins(a, b);
  EXPECT_DOUBLE_EQ(a, 5.0);
  EXPECT_DOUBLE_EQ(b, 7.0);
  // A margin short by no more than the time tolerance is round-off.
  Edge(clock, 0).EventI.SetMinTime(4.9995);
  EXPECT_FALSE(s->IsViolated());
  EXPECT_DOUBLE_EQ(s->GetHDLGenerateTime(), 4.9995);
}

TEST_F(Constraint, LabelsShowMargins) {
  TSignal* data = AddSignal("D", {{'1', 0}});
  TSignal* clock = AddSignal("C", {{'1', 10}});
  TSetup* s = AddSetup(Edge(data, 0), Edge(clock, 0), "tsu", "3", "1 +");
  unsigned kind = 0;
  s->DisplayAs = kLabelMargins;
  EXPECT_EQ(s->GetDisplayStringPtr(kind, true), "[7,]") << "the margin of a formula in error is left out";
  s->DisplayAs = kLabelValues;
  EXPECT_EQ(s->GetDisplayStringPtr(kind, true), "[3,]");
  s->DisplayAs = kLabelCustom;
  s->SetCustom("%n %mm/%Mm");
  EXPECT_EQ(s->GetDisplayStringPtr(kind, true), "tsu 7/-7") << "the maximum falls back to the minimum";
}

TEST_F(Constraint, RowDrawnInAndSelection) {
  TSignal* upper = AddSignal("U", {{'1', 0}});
  TSignal* lower = AddSignal("L", {{'1', 100}});
  TSetup* s = AddSetup(Edge(upper, 0), Edge(lower, 0), "tsu", "3", nullptr);
  options->PlaceLower = true;
  EXPECT_EQ(s->GetContainingSignalI().Current(), lower);
  THold* h = AddHold(Edge(lower, 0), Edge(upper, 0), "th", "1", nullptr);
  EXPECT_EQ(h->GetContainingSignalI().Current(), lower) << "the lower of the two rows";
  options->PlaceLower = false;
  EXPECT_EQ(s->GetContainingSignalI().Current(), upper);
  s->SetContainingSignal(Edge(lower, 0).SignalI);
  EXPECT_EQ(s->GetContainingSignalI().Current(), lower);

  const TRect& r = s->CalcSelectRect();
  EXPECT_LT(r.top, r.bottom);
  options->ShowSetups = false;
  EXPECT_TRUE(s->IsHidden());
  EXPECT_TRUE(s->CalcSelectRect() == TRect(0, 0, 0, 0));
  EXPECT_FALSE(h->IsHidden());
  options->ShowSetups = true;

  // Edges at most 12 pixels apart widen the hit area by 14 pixels a side.
  TSignal* near = AddSignal("N", {{'1', 6}});
  TSetup* close = AddSetup(Edge(upper, 0), Edge(near, 0), "close", "1", nullptr);
  const TRect narrow = close->CalcSelectRect();
  EXPECT_LE(narrow.left, -14);
  EXPECT_GE(narrow.right, 6 + 14);
}

TEST_F(Constraint, Records) {
  TSignal* data = AddSignal("D", {{'1', 0}});
  TSignal* clock = AddSignal("C", {{'1', 10}});
  TSetup* s = AddSetup(Edge(data, 0), Edge(clock, 0), "tsu", "3", nullptr);
  THold* h = AddHold(Edge(data, 0), Edge(clock, 0), "th", "1", nullptr);
  h->hidden = true;
  WriteBody();
  std::ostringstream os;
  s->printOnTiming(os);
  h->printOnTiming(os);
  const std::string text = os.str();
  EXPECT_EQ(text.rfind("SETUP\ttsu\nFROM\tD\tE0\tS0\nTO\tC\tE0\tS1\nOUTARROWS\t0\n", 0), 0u) << text;
  EXPECT_NE(text.find("HIDDEN\tHOLD\tth\n"), std::string::npos);
  clock->SavePosition = -1;
  std::ostringstream none;
  s->printOnTiming(none);
  EXPECT_EQ(none.str(), "");
}

TEST_F(Constraint, AViolatedSetupIsDrawnRed) {
  TSignal* data = AddSignal("D", {{'1', 10}});
  TSignal* clock = AddSignal("C", {{'1', 60}});
  TSetup* s = AddSetup(Edge(data, 0), Edge(clock, 0), "tsu", "100", nullptr);
  ASSERT_TRUE(s->IsViolated());
  s->SpaceLevel = 1;
  options->RedParms = true;
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    std::unique_ptr<kv::qt::TQtDC> dc = kv::qt::CreateImageDC(image);
    TDCGD gd(dc.get());
    s->Show(gd);
  }
  // The arrow line runs at the middle of level 1 above the clock row.
  int red = 0, black = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) ++red;
      if (qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60) ++black;
    }
  EXPECT_GT(red, 20) << "a violated constraint is red";
  EXPECT_EQ(black, 0);
}

}  // namespace
}  // namespace parmtest
