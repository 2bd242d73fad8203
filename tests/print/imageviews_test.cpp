// Applying image views to a diagram with real rows, and views that outlive
// the rows they name.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../view/viewtest.h"
#include "document/imageview.h"
#include "model/parameters/parmlist.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "print/printer.h"

namespace {

class ApplyView : public viewtest::TViewFixture {
 protected:
  void SetUp() override {
    saved = gPrinterHost();
    gPrinterHost() = TPrinterHost{};
    for (int i = 0; i < 5; ++i) rows[i] = AddSignal(("R" + std::to_string(i)).c_str(), {{'0', 0, 0}});
  }
  void TearDown() override { gPrinterHost() = saved; }
  TImageView* AddView(const char* name) {
    auto* v = new TImageView(name);
    diagram.views.addAtTail(v);
    return v;
  }
  std::string Hidden() {
    std::string s;
    for (TSignal* r : rows) s += r->IsHidden() ? 'h' : '.';
    return s;
  }
  TPrinterHost saved;
  TSignal* rows[5]{};
};

TEST_F(ApplyView, ShowsExactlyTheRowsItNames) {
  rows[3]->SetHide(true);
  TImageView* v = AddView("V");
  EXPECT_EQ(v->HiddenSignals, std::vector<TSignalObj*>{rows[3]});
  v->HiddenSignals = {rows[1], rows[4]};
  v->SelectedSignals = {rows[2], rows[0]};
  v->TimePerPixel = 25;
  v->Show[TImageView::kShowGridLines] = true;
  v->ColEdges[0] = 77;
  TTimingPrintSettings::SetField(v->PrintSettings.Header, "from the view");
  TMyString from, to;
  TFixTime(100.0).StrValue(from);
  TFixTime(900.0).StrValue(to);
  TTimingPrintSettings::SetField(v->PrintSettings.FromTime, from);
  TTimingPrintSettings::SetField(v->PrintSettings.ToTime, to);
  double zoomFrom = -1, zoomTo = -1;
  gPrinterHost().ZoomStartEnd = [&](double f, double t) {
    zoomFrom = f;
    zoomTo = t;
  };
  rows[4]->SetSelected(true);

  EXPECT_TRUE(DisplayImageView("no such view"));
  EXPECT_EQ(Hidden(), "...h.");

  EXPECT_FALSE(DisplayImageView("V"));
  EXPECT_EQ(Hidden(), ".h..h");
  EXPECT_EQ(GetOptionsHost().GetSelectedSignalPositions(), (std::vector<int>{2, 0}));
  EXPECT_TRUE(rows[0]->IsSelected() && rows[2]->IsSelected());
  EXPECT_FALSE(rows[4]->IsSelected());
  EXPECT_STREQ(GetOptions()->PrintSettings.Header, "from the view");
  EXPECT_EQ(GetOptionsHost().GetTimePerPixel(), 25);
  EXPECT_TRUE(GetOptions()->ShowGridLines);
  EXPECT_EQ(Col[0].rightEdge, 77);
  // The interval is read in the display unit.
  EXPECT_EQ(zoomFrom, 100);
  EXPECT_EQ(zoomTo, 900);

  // Only the selected rows: every other row is hidden.  A time per pixel of
  // 0 (captured finer than one base unit) leaves the zoom alone.
  v->PrintSettings.SignalRange = 1;
  v->TimePerPixel = 0;
  EXPECT_FALSE(DisplayImageView("V"));
  EXPECT_EQ(Hidden(), ".h.hh");
  EXPECT_EQ(GetOptionsHost().GetTimePerPixel(), 25);
}

TEST_F(ApplyView, ADeletedRowLeavesEveryView) {
  TImageView* a = AddView("A");
  TImageView* b = AddView("B");
  for (TImageView* v : {a, b}) {
    v->HiddenSignals = {rows[1], rows[2]};
    v->SelectedSignals = {rows[2]};
  }
  TSigObjList gone(false);
  gone.Add(rows[2], true);
  diagram.rows.RemoveSignals(gone);
  gone.flush(0);
  ClearRemLists();  // the next delete operation destroys the removed row
  for (TImageView* v : {a, b}) {
    EXPECT_EQ(v->HiddenSignals, std::vector<TSignalObj*>{rows[1]});
    EXPECT_TRUE(v->SelectedSignals.empty());
  }
  // A new row may take the old one's place in memory; the views do not
  // mistake it for the deleted row.
  rows[2] = AddSignal("NEW", {{'0', 0, 0}});
  EXPECT_FALSE(DisplayImageView("B"));
  EXPECT_EQ(Hidden(), ".h...");
  std::ostringstream os;
  a->printOn(os);
  EXPECT_NE(os.str().find("HiddenSignals\tR1\n"), std::string::npos) << os.str();
  EXPECT_EQ(os.str().find("SelectedSignals"), std::string::npos);
}

}  // namespace
