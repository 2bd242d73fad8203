// Text annotations: the TEXT record and its older forms, the time codes,
// measuring and placement, and drawing that never changes the model.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/rtf.h"
#include "model/clock_fixture.h"
#include "model/parameters/textobject.h"
#include "model/signals/rowshost.h"
#include "platform/gdi.h"
#include "options/style.h"
#include "parm_fixture.h"
#include "platform/dirs.h"
#include "support/testutil.h"

namespace {

using parmtest::ParmTest;

// Fixture for texts in a live diagram. The diagram gets only raw pointers to its attachable list
// and style, so the fixture owns every pair it makes and keeps the earlier ones until the test is
// over, even after Fresh has moved on to another diagram.
class TextTest : public ParmTest {
 protected:
  void SetUp() override {
    ParmTest::SetUp();
    InstallTextBlockReader();
    Attach();
  }
  // The base teardown runs while the lists and styles still exist, because the diagram points into
  // them. The lists are flushed after that, and the unique_ptrs free them when the fixture itself
  // is destroyed.
  void TearDown() override {
    RemoveTextBlockReader();
    ParmTest::TearDown();
    for (auto& l : lists) l->flush(1);
  }
  // Adds a new pair and leaves the old ones alone. Growth of the vectors moves the unique_ptrs but
  // not the objects they own, so raw pointers handed out earlier stay valid.
  void Attach() {
    lists.push_back(std::make_unique<TAttachableList>());
    styles.push_back(std::make_unique<TDiagramStyle>());
    gActiveDiagram().attachables = lists.back().get();
    gActiveDiagram().style = styles.back().get();
  }
  // Attach must come second: it writes to whichever diagram is active, which has to be the new
  // one.
  void Fresh() {
    NewDiagram();
    Attach();
  }
  // Walks from the node after head up to the tail sentinel, so an empty list gives an empty
  // vector. The cast is unchecked and holds only while tests put nothing but texts in the list.
  // The pointers are borrowed from the list.
  std::vector<TTextObject*> Texts() {
    std::vector<TTextObject*> out;
    TAttachableList& l = *gActiveDiagram().attachables;
    for (DListElement<TAttachable*>* e = l.head.next; e != &l.tail; e = e->next)
      out.push_back(static_cast<TTextObject*>(e->item));
    return out;
  }
  // Writes the rows first and then the texts in list order, so that the result can go straight
  // back into ReadBody with the signals ahead of the texts that attach to them. Numbers come out
  // fixed with six decimals, which makes two saves comparable as strings.
  std::string WriteAll() {
    std::ostringstream os;
    os << WriteBody() << std::fixed;
    os.precision(6);
    for (TTextObject* t : Texts()) t->printOn(os);
    return os.str();
  }
  void Rows() { AddSignal("S", {{'0', 0}, {'1', 20}, {'0', 40}, {'1', 60}}); }

  std::vector<std::unique_ptr<TAttachableList>> lists;
  std::vector<std::unique_ptr<TDiagramStyle>> styles;
};

TEST_F(TextTest, RecordsReadAndSaveStably) {
  Rows();
  // Fresh replaces the diagram, so the rows are written out beforehand and put in front of the
  // records from the data file.
  const std::string body = WriteBody() + kvtest::ReadFile(kvtest::DataFile("model/markers/texts.tim"));
  Fresh();
  ASSERT_TRUE(ReadBody(body));
  EXPECT_TRUE(boxes.Shown().empty());
  std::vector<TTextObject*> t = Texts();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_STREQ(t[0]->Text, "plain note");
  EXPECT_EQ(t[0]->Attachment, AttachedToTime);
  EXPECT_DOUBLE_EQ(t[0]->Time, 25);
  EXPECT_DOUBLE_EQ(t[0]->YOffset, 0.5);
  EXPECT_TRUE(rtf::IsRtf(static_cast<const char*>(t[0]->TextRTF)));  // made from the plain text
  EXPECT_EQ(t[1]->Attachment, AttachedToEdge);
  EXPECT_EQ(t[1]->RelativePixel, 7);
  EXPECT_DOUBLE_EQ(t[1]->RelativeTime, 7);  // one time unit a pixel here
  EXPECT_STREQ(t[2]->Text, "say \"hi\" twice");
  EXPECT_EQ(t[2]->Attachment, AttachedToSegment);
  EXPECT_TRUE(t[2]->Font.HasOwnFont());
  EXPECT_EQ(t[3]->Attachment, AttachedToSignal);
  EXPECT_STREQ(t[3]->Text, "");

  const std::string first = WriteAll();
  // A text without plain characters must still be saved with its rich form, or its content would
  // be lost.
  EXPECT_NE(first.find("TEXT\t\"\"\nTextRTF\t\"{\\rtf"), std::string::npos);
  EXPECT_NE(first.find("FONT\tUSER\t{-13,0,0,0,700,1,0,0,0,0,0,0,0,Liberation Sans,255}\n\n!\n"), std::string::npos)
      << first;
  // The second half checks a fixed point: reading the saved form and saving again must give the
  // same characters.
  Fresh();
  ASSERT_TRUE(ReadBody(first));
  EXPECT_EQ(WriteAll(), first);
}

TEST_F(TextTest, OlderFormsAndBadRecords) {
  Rows();
  const std::string rows = WriteBody();
  // One record and its expected outcome. With ok false no text may remain and a message is
  // expected; time and relative are then unused. In the edge case TIME 5 has to land in
  // RelativeTime, while Time stays 0.
  struct Case {
    const char* what;
    const char* version;
    std::string record;
    bool ok;
    double time;
    double relative;
  } cases[] = {
      {"before 1.4, fixed to a time", "1.3", "TEXT\t\"t\"\nTIME\t12\n!\n", true, 12, 0},
      // Older files give an edge text's TIME as base units after its edge
      // (E1 at 20): 25 there, so 5 after it.
      {"before 1.4, on an edge", "1.3", "TEXT\t\"t\"\nATTACH\tS\tE1\tS0\nTIME\t5\n!\n", true, 0, 5},
      {"lower-case user font, empty lines inside", "7.0",
       "TEXT\t\"t\"\n\nFONT\tuser\t{-13,0,0,0,400,0,0,0,0,0,0,0,0,Arial,0}\n\n!\n", true, 0, 0},
      {"one quote only: everything after it", "7.0", "TEXT\t\"open\n!\n", true, 0, 0},
      {"a line of another record", "7.0", "TEXT\t\"t\"\nMIN\t5\n!\n", false, 0, 0},
      {"an unknown word", "7.0", "TEXT\t\"t\"\nBOGUS\t5\n!\n", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    Rows();
    // Drops messages left by the case before, since the failing cases show one on purpose.
    boxes.Clear();
    // Rows of today's form do not read in files of the oldest versions.
    ReadBody(std::string(c.version) == "7.0" ? rows + c.record : c.record, c.version);
    const std::vector<TTextObject*> t = Texts();
    if (!c.ok) {
      EXPECT_TRUE(t.empty());
      ASSERT_FALSE(boxes.Shown().empty());
      EXPECT_EQ(boxes.Shown().front().text, "Unable to read Text");
      continue;
    }
    // A good case must show no message; reporting each one with its caption tells why a record was
    // refused.
    for (const kv::TMessage& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
    ASSERT_EQ(t.size(), 1u);
    EXPECT_DOUBLE_EQ(t[0]->Time, c.time);
    EXPECT_DOUBLE_EQ(t[0]->RelativeTime, c.relative);
  }
}

TEST_F(TextTest, TimeCodesOnlyOnEdgeAnchors) {
  options->BaseTimeUnit = TU_ps;
  options->DisplayTimeUnit = TU_ns;
  TFixTime::AdjustDecPos();
  // The second edge spans 12500 to 13000 ps. Shown in ns, %m gives the lower end 12.5, %M the
  // upper end 13 and %u the width 0.5.
  TSignal* s = AddSignal("S", {{'0', 0}, {'1', 12500, 13000}});
  auto* t = new TTextObject;
  gActiveDiagram().attachables->addAtTail(t);
  t->SetText("%m-%M (%u) %m");
  TMyString plain;
  t->ProcessTextString(plain);
  EXPECT_STREQ(plain, "%m-%M (%u) %m");  // fixed to a time: as typed
  TSmartEvent edge = Edge(s, 1);
  t->FixToSmartEvent(&edge, AttachedToEdge);
  // One call gives both forms: the plain text goes into the argument and the rich text is
  // returned, with the codes replaced in each.
  const TMyString rich = t->ProcessTextString(plain);
  EXPECT_STREQ(plain, "12.5-13 (0.5) 12.5");
  EXPECT_NE(std::string(rich).find("12.5-13 (0.5) 12.5"), std::string::npos) << rich;
  // An inserted text holding the code is not scanned again.
  t->SetText("%M");
  TSmartEvent edge0 = Edge(s, 0);
  t->FixToSmartEvent(&edge0, AttachedToEdge);
  t->ProcessTextString(plain);
  EXPECT_STREQ(plain, "0");
}

// Texts longer than the reader's line go on over further lines; every line
// stays within it, and the text and its rich form come back whole.
TEST_F(TextTest, LongTextsAndRichTextsComeBackWhole) {
  std::string rich = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
  // Each round adds 6 characters, so 300 rounds make 1800, well past the 999 allowed on a line.
  for (int i = 0; i < 300; ++i) rich += "{\\b x}";
  rich += "}";
  // Blanks and quotes at the places a line is cut.
  std::string plain;
  // The blank wins over the quote: i = 0 and 979 give blanks, 101 and 202 give quotes, and 27
  // gives 'b'. The changing letters make a lost or doubled piece visible.
  for (int i = 0; i < 15999; ++i) plain += i % 979 == 0 ? ' ' : i % 101 == 0 ? '"' : static_cast<char>('a' + i % 26);
  struct Case {
    const char* what;
    std::string text, rtf;
  };
  for (const Case& c : {Case{"rich text over a line", "", rich}, Case{"the longest plain text", plain, ""},
                        Case{"a text just within a line", std::string(979, 'y'), ""}}) {
    SCOPED_TRACE(c.what);
    Fresh();
    auto* t = new TTextObject;
    gActiveDiagram().attachables->addAtTail(t);
    if (!c.rtf.empty()) t->SetTextRTF(c.rtf.c_str());
    else t->SetText(c.text.c_str());
    // Expected values are copied from the object before Fresh, not from the Case, which supplies
    // just one of the two forms.
    const std::string text = t->Text.Len() ? std::string(t->Text) : "";
    const std::string rtf = std::string(t->TextRTF);
    const std::string written = WriteAll();
    std::istringstream lines(written);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 999u) << line.substr(0, 40);
    Fresh();
    ASSERT_TRUE(ReadBody(written));
    EXPECT_TRUE(boxes.Shown().empty());
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(std::string(Texts()[0]->Text), text);
    EXPECT_EQ(std::string(Texts()[0]->TextRTF), rtf);
    EXPECT_EQ(WriteAll(), written);
  }
}

TEST_F(TextTest, DrawingMeasuresLinesAndLeavesTheModelAlone) {
  options->RTFSupport = 0;
  AddSignal("S", {{'0', 0}, {'1', 20}});
  auto* t = new TTextObject;
  gActiveDiagram().attachables->addAtTail(t);
  t->SetText("one\ntwo\n");
  t->Time = 30;
  t->TextPosition = 8;
  clocktest::TImageDevice d(200, 80);
  // Show is called directly, and position 8 asks for a top row. The checks below prove that
  // painting adds no row and leaves attachment, time and position as they were.
  t->Show(d.GD(), 0, 190, 80);
  const QString dir = QString::fromStdString(kvtest::OutputDir());
  QDir().mkpath(dir);
  EXPECT_TRUE(d.Finish().save(dir + "/text_lines.png"));
  const TRect r = t->PaintRect;
  // Drawn centred in the blank top row it asked for, which is not made yet.
  EXPECT_EQ(r.left, (190 - (r.right - r.left)) / 2);
  EXPECT_EQ(r.top, 0);
  EXPECT_GT(r.right - r.left, 1);
  // Three lines, the last one empty: three line heights.
  EXPECT_EQ((r.bottom - r.top) % 3, 0);
  EXPECT_GT(r.bottom - r.top, 0);
  EXPECT_EQ(Diagram().rows.getItemsInContainer(), 1);
  EXPECT_EQ(t->Attachment, AttachedToTime);
  EXPECT_DOUBLE_EQ(t->Time, 30);
  EXPECT_EQ(t->TextPosition, 8);

  // With texts switched off the measured rectangle is empty, even though this text was drawn a
  // moment ago.
  options->ShowText = false;
  EXPECT_EQ(t->CalcPaintRect(), TRect(0, 0, 0, 0));
}

TEST_F(TextTest, HiddenTextsKeepTheirFlag) {
  Rows();
  const std::string rows = WriteBody();
  // HIDDEN stands before the TEXT keyword on the same line. It has to set the flag without
  // disturbing the rest of the record, and come back in the same place on saving.
  const std::string record = "HIDDEN\tTEXT\t\"quiet\"\nTextRTF\t\"\"\nYSLOT\t0.000000\nTIME\t3.000000\nFONT\tDEFAULT\n!\n\n";
  Fresh();
  ASSERT_TRUE(ReadBody(rows + record));
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_TRUE(Texts()[0]->Hidden);
  EXPECT_STREQ(Texts()[0]->Text, "quiet");
  const std::string first = WriteAll();
  EXPECT_NE(first.find("HIDDEN\tTEXT\t\"quiet\"\n"), std::string::npos) << first;
  Fresh();
  ASSERT_TRUE(ReadBody(first));
  EXPECT_TRUE(Texts()[0]->Hidden);
  EXPECT_EQ(WriteAll(), first);
}

TEST_F(TextTest, AutomaticPlacementWaitsForTheEndOfThePaint) {
  Rows();
  AddSignal("T", {{'0', 0}, {'1', 30}});
  auto* below = new TTextObject;
  auto* top1 = new TTextObject;
  auto* top2 = new TTextObject;
  auto* once = new TTextObject;
  for (TTextObject* t : {below, top1, top2, once}) {
    gActiveDiagram().attachables->addAtTail(t);
    t->SetText("x");
  }
  // Position 1 goes below the last row at the left, 8 to the middle of the top row and 9 to its
  // right end.
  below->TextPosition = 1;
  top1->TextPosition = 8;
  top2->TextPosition = 9;
  once->TextPosition = 5;
  clocktest::TImageDevice d(200, 200);
  const int rowsBefore = Diagram().rows.getItemsInContainer();
  gActiveDiagram().attachables->Show(d.GD(), 0, 190, 200);
  // The paint drew them where they go and changed nothing.
  EXPECT_EQ(Diagram().rows.getItemsInContainer(), rowsBefore);
  // The paint only records a plan in the text; attachment changes later, in PlacePendingTexts. The
  // text at position 5 is checked on its own below.
  for (TTextObject* t : {below, top1, top2}) {
    EXPECT_EQ(t->Attachment, AttachedToTime);
    EXPECT_TRUE(t->Planned().planned);
  }
  EXPECT_EQ(below->PaintRect.top, 2 * 20);  // under the second row
  EXPECT_EQ(below->PaintRect.left, 0);
  EXPECT_EQ(top2->PaintRect.right, 190);
  EXPECT_EQ(once->TextPosition, 5);
  ASSERT_TRUE(HasPendingTextPlacement());

  // Carries out the plans left by the paint and returns true because something was placed.
  // Position 0 then marks a text as settled, so the second call further down finds nothing to do
  // and returns false.
  EXPECT_TRUE(PlacePendingTexts());
  // One blank top row for both top texts.
  EXPECT_EQ(Diagram().rows.getItemsInContainer(), rowsBefore + 1);
  EXPECT_TRUE(Diagram().rows.head.next->item->IsSpacer());
  EXPECT_TRUE(gActiveDiagram().attachables->TopRowAdded);
  for (TTextObject* t : {below, top1, top2}) {
    EXPECT_EQ(t->TextPosition, 0);
    EXPECT_EQ(t->Attachment, AttachedToSignal);
  }
  EXPECT_TRUE(top1->SmartEvent->SignalI.Current()->IsSpacer());
  EXPECT_EQ(once->TextPosition, 0);
  EXPECT_FALSE(HasPendingTextPlacement());
  EXPECT_FALSE(PlacePendingTexts());
}

TEST_F(TextTest, PlacementBelowRowsOutOfSightWaits) {
  Rows();
  auto* t = new TTextObject;
  gActiveDiagram().attachables->addAtTail(t);
  t->SetText("later");
  t->TextPosition = 2;
  AddSignal("T", {{'0', 0}});
  IRowsHost* hostPtr = &GetRowsHost();
  const TRect saved = hostPtr->ClientRect;
  // A window 10 high ends before the second row, so the place below the last row is out of sight.
  // Show still makes a plan, but with onScreen false, and PlacePendingTexts leaves the position at
  // 2.
  hostPtr->ClientRect = TRect(0, 0, 1000, 10);  // the last row starts below the window
  clocktest::TImageDevice d(200, 80);
  t->Show(d.GD(), 0, 190, 80);
  EXPECT_TRUE(t->Planned().planned);
  EXPECT_FALSE(t->Planned().onScreen);
  EXPECT_FALSE(PlacePendingTexts());
  EXPECT_EQ(t->TextPosition, 2);
  // Only EXPECT checks stand between the change and this line, so a failed one cannot leave the
  // shared host with the small window. The text must be shown again, because placement works from
  // the plan made by Show.
  hostPtr->ClientRect = saved;
  t->Show(d.GD(), 0, 190, 80);
  EXPECT_TRUE(PlacePendingTexts());
  EXPECT_EQ(t->TextPosition, 0);
}

TEST_F(TextTest, SetTheFontTakesOnlyWholeDescriptions) {
  auto* t = new TTextObject;
  gActiveDiagram().attachables->addAtTail(t);
  t->SetText("abc");
  const std::string face = gActiveDiagram().style->GetLogFont().lfFaceName;
  t->SetTheFont("Courier", 12, true, false);
  EXPECT_TRUE(t->Font.HasOwnFont());
  EXPECT_EQ(std::string(t->Font.GetLogFont().lfFaceName), face);  // a bare face name changes nothing
  // 12 points at 96 per inch are 12 * 96 / 72 = 16, stored negative. Size and weight take effect
  // although the face name is ignored.
  EXPECT_EQ(t->Font.GetLogFont().lfHeight, -MulDiv(12, 96, 72));
  rtf::TRichText rich;
  ASSERT_TRUE(rtf::Read(static_cast<const char*>(t->TextRTF), rich));
  // Without this check an empty list of runs would let the loop below pass with nothing tested.
  ASSERT_FALSE(rich.runs.empty());
  for (const rtf::TRun& r : rich.runs) {
    EXPECT_TRUE(r.format.bold);
    EXPECT_FALSE(r.format.italic);
  }
  EXPECT_STREQ(t->Text, "abc");
  // A whole description overrides the size argument: its first field gives the height -20, where
  // 12 points would give -16, and its last field gives the colour 255.
  t->SetTheFont("{-20,0,0,0,400,1,0,0,0,0,0,0,0,DejaVu Serif,255}", 12, false, true);
  EXPECT_EQ(std::string(t->Font.GetLogFont().lfFaceName), "DejaVu Serif");
  EXPECT_EQ(t->Font.GetLogFont().lfHeight, -20);
  EXPECT_EQ(t->Font.GetColor(), 255u);
}

}  // namespace
