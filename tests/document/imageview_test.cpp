// Image views as the diagram file holds them: the VIEW block both ways,
// its reader in the reader frame, and the naming rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/active.h"
#include "document/imageview.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/blockreaders.h"
#include "reader/fileparseimp.h"
#include "support/testutil.h"

namespace kvprint {

const char* const kHeader70 = "Veduvi Duvidid Evavov v7.0b - Output File\n\n";

// Rows of a diagram as the views see them: names at addresses that are
// never followed (the rows subsystem is not needed for the views' records).
class TFakeRows : public IImageViewRows {
 public:
  TFakeRows() { fPrevious = SetImageViewRows(this); }
  ~TFakeRows() override { SetImageViewRows(fPrevious); }

  TSignalObj* Add(const std::string& name, bool hidden = false) {
    fStore.push_back(std::make_unique<char>());
    TSignalObj* row = reinterpret_cast<TSignalObj*>(fStore.back().get());
    rows.push_back({row, name, hidden});
    return row;
  }
  void Remove(TSignalObj* row) {
    for (auto it = rows.begin(); it != rows.end(); ++it)
      if (it->row == row) {
        rows.erase(it);
        return;
      }
  }
  TSignalObj* FindFirstRow(const char* name) override {
    for (const Row& r : rows)
      if (r.name == name) return r.row;
    return nullptr;
  }
  const char* RowName(const TSignalObj* row) override {
    for (const Row& r : rows)
      if (r.row == row) return r.name.c_str();
    return nullptr;
  }
  std::vector<TSignalObj*> HiddenRows() override {
    std::vector<TSignalObj*> h;
    for (const Row& r : rows)
      if (r.hidden) h.push_back(r.row);
    return h;
  }
  std::vector<std::string> Names(const std::vector<TSignalObj*>& list) {
    std::vector<std::string> n;
    for (TSignalObj* row : list) n.push_back(RowName(row) ? RowName(row) : "<gone>");
    return n;
  }

  struct Row {
    TSignalObj* row;
    std::string name;
    bool hidden;
  };
  std::vector<Row> rows;

 private:
  std::vector<std::unique_ptr<char>> fStore;
  IImageViewRows* fPrevious = nullptr;
};

namespace {

class ImageViews : public ::testing::Test {
 protected:
  void SetUp() override {
    previousList = gActiveDiagram().imageViews;
    gActiveDiagram().imageViews = &views;
    savedPrefix = TImageView::AutoNamePrefix;
    for (int i = 0; i < 5; ++i) savedCol[i] = Col[i].rightEdge;
    for (const char* n : {"CLK", "DATA", "ADDR"}) rows.Add(n);
    rows.Add("SPARE", true);
  }
  void TearDown() override {
    Clear();
    gActiveDiagram().imageViews = previousList;
    TImageView::AutoNamePrefix = savedPrefix;
    for (int i = 0; i < 5; ++i) Col[i].rightEdge = savedCol[i];
  }
  void Clear() { views.flush(1); }

  bool Parse(std::istream& in) {
    TFileParseImp r;
    EXPECT_TRUE(r.OpenFromStream(in));
    r.fileName = "views.tim";
    bool ok = r.Parse();
    r.CloseWithoutDeleting();
    return ok;
  }
  bool ParseText(const std::string& text) {
    std::istringstream in(text);
    return Parse(in);
  }
  TImageView* View(const char* name) {
    for (DListIterator<TImageView*> it(views); it.NotAtTail(); it.PreInc())
      if (std::string(it.Current()->name) == name) return it.Current();
    return nullptr;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> n;
    for (DListIterator<TImageView*> it(views); it.NotAtTail(); it.PreInc()) n.emplace_back(it.Current()->name);
    return n;
  }
  // The VIEW blocks of the list, as the diagram writer puts them out.
  std::string Blocks() {
    std::ostringstream os;
    for (DListIterator<TImageView*> it(views); it.NotAtTail(); it.PreInc()) {
      os << "VIEW\t" << static_cast<const char*>(it.Current()->name) << "\n";
      it.Current()->printOn(os);
    }
    return os.str();
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> t;
    for (const kv::TMessage& m : boxes.Shown()) t.push_back(m.caption + ": " + m.text);
    return t;
  }
  static std::vector<bool> Shown(const TImageView& v) { return std::vector<bool>(v.Show, v.Show + TImageView::kShowKinds); }

  DList<TImageView*> views;
  DList<TImageView*>* previousList = nullptr;
  TMyString savedPrefix;
  int savedCol[5] = {};
  TFakeRows rows;
  kv::TScriptedMessageBoxes boxes;
  TScopedBlockReader viewReader{TBlockKind::View, ReadImageViewBlock};
};

TEST_F(ImageViews, ReadsTheViewsOfAFile) {
  Col[3].rightEdge = 333;
  Col[4].rightEdge = 444;
  TFileParseImp r;
  ASSERT_TRUE(r.OpenAsNew(kvtest::DataFile("document/views.tim").c_str()));
  EXPECT_TRUE(r.Parse());
  r.Close();
  EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(BoxTexts());
  // The second "Full", "bad,name" and "'quoted" give no view.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Full", "Delays only", "Short", "Last"}));

  TImageView& full = *View("Full");
  EXPECT_EQ(full.TimePerPixel, 50.9) << "kept with its fraction; the duplicate's 999 is not taken";
  EXPECT_EQ(rows.Names(full.SelectedSignals), (std::vector<std::string>{"CLK", "DATA"}));
  EXPECT_EQ(rows.Names(full.HiddenSignals), (std::vector<std::string>{"ADDR"}))
      << "the hidden rows captured at creation (SPARE) are not kept";
  EXPECT_EQ(Shown(full), (std::vector<bool>{true, false, false, false, false, false, false, true, false}));
  EXPECT_EQ(std::vector<int>(full.ColEdges, full.ColEdges + 5), (std::vector<int>{120, 180, 240, 300, 420}));
  EXPECT_EQ(std::vector<int>(full.ScrollPos, full.ScrollPos + 3), (std::vector<int>{3, 140, 2}));
  EXPECT_EQ(full.PrintSettings.EntireTime, 0);
  EXPECT_STREQ(full.PrintSettings.FromTime, "10");
  EXPECT_EQ(full.PrintSettings.PrintImage, kPrintParameters);

  TImageView& delays = *View("Delays only");
  EXPECT_EQ(Shown(delays), (std::vector<bool>{true, false, false, false, false, false, false, false, false}))
      << "version 7.0: only what the line names";
  EXPECT_EQ(std::vector<int>(delays.ColEdges, delays.ColEdges + 5), (std::vector<int>{1, 2, 3, 4, 5}))
      << "seven widths set the first five";
  EXPECT_EQ(std::vector<int>(delays.ScrollPos, delays.ScrollPos + 3), (std::vector<int>{0, 0, 0}))
      << "two scroll values set all three to 0";

  TImageView& shortView = *View("Short");
  EXPECT_EQ(std::vector<int>(shortView.ColEdges, shortView.ColEdges + 5), (std::vector<int>{7, 8, 9, 333, 444}))
      << "edges the line leaves out keep the captured ones";
  EXPECT_EQ(rows.Names(shortView.SelectedSignals), std::vector<std::string>{});

  TImageView& last = *View("Last");
  EXPECT_EQ(std::vector<int>(last.ScrollPos, last.ScrollPos + 3), (std::vector<int>{0, 0, 0}));
}

TEST_F(ImageViews, OlderFilesShowWhatTheyCouldNotSwitchOff) {
  struct Case {
    const char* header;
    const char* sep;
    std::vector<bool> shown;
  } cases[] = {
      {"Veduvi Duvidid Evavov v7.0b - Output File", "\t", {true, false, false, false, false, false, false, false, false}},
      {"Veduvi Duvidid Evavov v5.00 - Output File", "\t", {true, false, false, false, false, false, false, false, false}},
      {"Veduvi Duvidid Evavov v4.95 - Output File", "\t", {true, false, false, false, false, true, true, true, false}},
      {"Veduvi Duvidid Evavov v4.00 - Output File", "\t", {true, false, false, false, false, true, true, true, false}},
      {"Timing Diagram File v2.00", " ", {true, false, false, false, false, true, true, true, false}},
  };
  for (const Case& c : cases) {
    Clear();
    std::string s = c.sep;
    ASSERT_TRUE(ParseText(std::string(c.header) + "\n\nVIEW" + s + "Old\nVisible" + s + "DELAYS" + s + "\n!\n"))
        << c.header;
    ASSERT_EQ(Names(), std::vector<std::string>{"Old"}) << c.header;
    EXPECT_EQ(Shown(*View("Old")), c.shown) << c.header;
  }
}

TEST_F(ImageViews, WrittenViewsReadBackAndWriteTheSameBytes) {
  // The example of a view with delays and grid lines and no rows.
  TImageView* example = new TImageView;
  EXPECT_STREQ(example->name, "VIEW0");
  example->TimePerPixel = 50;
  for (bool& s : example->Show) s = false;
  example->Show[TImageView::kShowDelays] = example->Show[TImageView::kShowGridLines] = true;
  const int edges[5] = {120, 180, 240, 300, 420};
  std::copy(edges, edges + 5, example->ColEdges);
  example->SetImageViewScrollPos(0, 0, 0);
  example->HiddenSignals.clear();
  views.addAtTail(example);

  TImageView* full = new TImageView("Bus timing");
  full->TimePerPixel = 0.25;  // a fine zoom
  for (bool& s : full->Show) s = true;
  full->SelectedSignals = {rows.FindFirstRow("DATA"), rows.FindFirstRow("CLK")};
  full->HiddenSignals = {rows.FindFirstRow("ADDR")};
  full->SetImageViewScrollPos(12, 3400, 5);
  full->PrintSettings.SignalRange = 1;
  full->PrintSettings.PrintTo = kPrintToPng;
  TTimingPrintSettings::SetField(full->PrintSettings.PrintFileName, "/tmp/bus timing.png");
  TTimingPrintSettings::SetField(full->PrintSettings.Footer, "");
  views.addAtTail(full);

  std::string written = Blocks();
  std::string expectedStart =
      "VIEW\tVIEW0\n"
      "TimePerPixel\t50\n"
      "Visible\tDELAYS\tGRIDLINES\t\n"
      "ColWidths\t120,180,240,300,420\n"
      "ScrollPos\t0,0,0\n"
      "EntireTime\tYES\n";
  EXPECT_EQ(written.substr(0, expectedStart.size()), expectedStart);
  EXPECT_NE(written.find("PrintImage\tDIAGRAM\n!\n\nVIEW\tBus timing\n"
                         "TimePerPixel\t0.25\n"
                         "SelectedSignals\tDATA\tCLK\n"
                         "HiddenSignals\tADDR\n"
                         "Visible\tDELAYS\tSETUPS\tHOLDS\tSAMPLES\tTEXT\tHIDDENATTACHMENTS\tCRITICALPATHS\tGRIDLINES"
                         "\tUNCERTAINTY\t\n"),
            std::string::npos)
      << written;
  EXPECT_EQ(written.substr(written.size() - 3), "!\n\n");

  Clear();
  ASSERT_TRUE(ParseText(kHeader70 + written));
  EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(BoxTexts());
  EXPECT_EQ(Names(), (std::vector<std::string>{"VIEW0", "Bus timing"}));
  EXPECT_EQ(Blocks(), written);
  TImageView& back = *View("Bus timing");
  EXPECT_EQ(back.TimePerPixel, 0.25);
  EXPECT_EQ(rows.Names(back.SelectedSignals), (std::vector<std::string>{"DATA", "CLK"}));
  EXPECT_EQ(back.PrintSettings.SignalRange, 1);
  EXPECT_STREQ(back.PrintSettings.PrintFileName, "/tmp/bus timing.png");
}

TEST_F(ImageViews, RowsDeletedSinceTheCaptureAreNotWritten) {
  TSignalObj* gone = rows.Add("TEMP");
  TImageView v("v");
  v.SelectedSignals = {rows.FindFirstRow("CLK"), gone, rows.FindFirstRow("DATA")};
  v.HiddenSignals = {gone};
  rows.Remove(gone);
  std::ostringstream os;
  v.printOn(os);
  EXPECT_NE(os.str().find("\nSelectedSignals\tCLK\tDATA\n"), std::string::npos) << os.str();
  EXPECT_EQ(os.str().find("HiddenSignals"), std::string::npos) << "no line for an empty list";
}

TEST_F(ImageViews, LongRowListsGoOnSeveralLines) {
  // 300 rows of 12-character names make a 3900-character list; the reader
  // takes lines of 999 characters at most.
  TImageView* v = new TImageView("many");
  v->HiddenSignals.clear();
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    char n[16];
    std::snprintf(n, sizeof n, "ROW_NAME_%03d", i);
    names.push_back(n);
    v->HiddenSignals.push_back(rows.Add(n));
  }
  views.addAtTail(v);
  std::string written = Blocks();
  std::istringstream lines(written);
  int hiddenLines = 0;
  for (std::string l; std::getline(lines, l);) {
    EXPECT_LE(l.size(), 999u);
    if (l.rfind("HiddenSignals\t", 0) == 0) ++hiddenLines;
  }
  EXPECT_GE(hiddenLines, 4);

  Clear();
  ASSERT_TRUE(ParseText(kHeader70 + written));
  EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(BoxTexts());
  ASSERT_NE(View("many"), nullptr);
  EXPECT_EQ(rows.Names(View("many")->HiddenSignals), names);
}

TEST_F(ImageViews, AViewCutOffByTheEndOfTheFile) {
  EXPECT_FALSE(ParseText(std::string(kHeader70) + "VIEW\tCut\nTimePerPixel\t5\n"));
  EXPECT_TRUE(views.getItemsInContainer() == 0);
  std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
  EXPECT_EQ(texts[0], "File I/O Error: Unable to read Image View Settings");
  EXPECT_NE(texts[1].find("Error in file views.tim"), std::string::npos) << texts[1];
  EXPECT_NE(texts[1].find("EARLY END-OF-FILE"), std::string::npos) << texts[1];
  EXPECT_EQ(boxes.Shown()[0].flags & kv::MB_ICONMASK, kv::MB_ICONEXCLAMATION);
}

TEST_F(ImageViews, AViewLineWithoutANameIsReported) {
  EXPECT_TRUE(ParseText(std::string(kHeader70) + "VIEW\nTimePerPixel\t5\n!\n\nVIEW\tnext\n!\n"));
  EXPECT_EQ(Names(), std::vector<std::string>{"next"});
  std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
  EXPECT_NE(texts[0].find("at Line Number 3"), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("The VIEW line gives no name for the view."), std::string::npos) << texts[0];
}

TEST_F(ImageViews, ModesThatReadViews) {
  std::string path = kvtest::DataFile("document/views.tim");
  {
    TFileParseImp r;
    ASSERT_TRUE(r.OpenAsFilter(path.c_str()));
    r.Parse();
    r.Close();
    EXPECT_EQ(views.getItemsInContainer(), 0) << "a signal filter file gives no views";
  }
  {
    TFileParseImp r;
    ASSERT_TRUE(r.OpenForMerge(path.c_str()));
    EXPECT_TRUE(r.Parse());
    r.Close();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Full", "Delays only", "Short", "Last"}));
  }
  {
    // Merged once more (a paste of the same views): every name is taken.
    TFileParseImp r;
    ASSERT_TRUE(r.OpenForMerge(path.c_str()));
    EXPECT_TRUE(r.Parse());
    r.Close();
    EXPECT_EQ(views.getItemsInContainer(), 4);
  }
  // Without a diagram there is no list to add to: the blocks are passed over.
  Clear();
  gActiveDiagram().imageViews = nullptr;
  EXPECT_TRUE(ParseText(std::string(kHeader70) + "VIEW\tx\nTimePerPixel\t5\n!\n"));
  gActiveDiagram().imageViews = &views;
  EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(BoxTexts());
}

TEST_F(ImageViews, Naming) {
  TImageView v("v");
  struct Case {
    const char* name;
    int code;
  } cases[] = {
      {"Setup check", 0}, {"", 0},        {"a\tb", -2},    {"a\nb", -2}, {"a,b", -7},
      {"'a", -6},         {"a'", 0},      {"12.5", 0},     {"VIEW3", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(v.IsBadName(c.name), c.code) << c.name;

  views.addAtTail(new TImageView("Setup check"));
  EXPECT_EQ(v.TryName("Setup check"), -3);
  EXPECT_STREQ(v.name, "v");
  EXPECT_EQ(v.TryName("a,b"), -7);
  EXPECT_EQ(v.TryName("Hold check"), 0);
  EXPECT_STREQ(v.name, "Hold check");
  // A view in the list does not clash with its own name.
  EXPECT_FALSE(View("Setup check")->NameAlreadyUsed("Setup check"));

  TImageView* first = new TImageView;
  EXPECT_STREQ(first->name, "VIEW0");
  views.addAtTail(first);
  TImageView second;
  EXPECT_STREQ(second.name, "VIEW1");
  TImageView::AutoNamePrefix = "SNAP";
  TImageView third;
  EXPECT_STREQ(third.name, "SNAP0");
}

TEST_F(ImageViews, ANewViewCapturesTheDisplay) {
  Col[0].rightEdge = 11;
  Col[4].rightEdge = 55;
  TImageView v("v");
  EXPECT_EQ(v.ColEdges[0], 11);
  EXPECT_EQ(v.ColEdges[4], 55);
  EXPECT_EQ(rows.Names(v.HiddenSignals), std::vector<std::string>{"SPARE"});
  EXPECT_TRUE(v.SelectedSignals.empty());
  EXPECT_EQ(v.TimePerPixel, 1) << "the default drawing window's time per pixel";
}

}  // namespace
}  // namespace kvprint
