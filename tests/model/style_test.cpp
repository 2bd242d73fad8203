// The diagram style: defaults, assignment, custom labels, edge slant, and
// its STYLE record written and read back.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "core/active.h"
#include "graphics/gdhost.h"
#include "graphics/rtf.h"
#include "options/style.h"
#include "options/stylehost.h"
#include "platform/msgbox.h"
#include "reader/blockreaders.h"
#include "reader/fieldtypes.h"
#include "reader/fileparseimp.h"
#include "support/testutil.h"

namespace {

const char* const kHeader = "Veduvi Duvidid Evavov v6.9 - Output File\n";
const char* const kCourier = "{-16,0,0,0,700,1,0,0,1,0,0,0,0,Courier New,255}";
const char* const kTimes = "{-13,0,0,0,400,0,0,0,1,0,0,0,0,Times New Roman,16711680}";

// A host that keeps what the reader asked of the options and the windows.
class TRecordingStyleHost : public IStyleHost {
 public:
  TRecordingStyleHost() { fPrevious = SetStyleHost(this); }
  ~TRecordingStyleHost() override { SetStyleHost(fPrevious); }
  void InitializeSignalHeight(TDiagramStyle& style) override {
    ++signalHeights;
    slotHeight = 12 + style.LabelOffset + 8;  // a label font 12 pixels high
    style.SetPixelSlantFromAngle();
  }
  void InitSignalPens() override { ++pens; }
  void RedrawDgm() override { ++redraws; }
  void LabelWndSetJustification() override { ++justifications; }
  void LabelWndSetBackgroundColor() override { ++labelBackgrounds; }
  bool PrintSettingsReadIn(int field, const char* value) override {
    if (field != kFieldPrintBorderBox) return false;
    printValue = value;
    return true;
  }

  int signalHeights = 0, pens = 0, redraws = 0, justifications = 0, labelBackgrounds = 0;
  std::string printValue;

 private:
  IStyleHost* fPrevious = nullptr;
};

struct TReading {
  bool complete;
  TReadCode code;
  std::string message;
  std::string nextLine;  // the first word of the line after the record
};

// Reads one STYLE record (the text after its "STYLE" line) into s.
TReading ReadRecord(TDiagramStyle& s, const std::string& body) {
  std::istringstream in(std::string(kHeader) + "STYLE\n" + body + "NEXT\tblock\n");
  TFileParseImp r;
  EXPECT_TRUE(r.OpenFromStream(in));
  EXPECT_EQ(r.DetermineInputFileType(), kFileNative);
  r.fieldSeparator = '\t';
  r.FindNextKeyWord();
  TReading result;
  result.complete = s.ReadFromPRJ(r);
  result.code = r.GetReadCode();
  result.message = static_cast<const char*>(r.GetReadMessage());
  result.nextLine = r.GetLine() ? static_cast<const char*>(r.words[0]) : "";
  r.CloseWithoutDeleting();
  return result;
}

std::string Record(TDiagramStyle& s) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(6);  // as the native writer keeps the stream
  s.PrintOn(out);
  return out.str();
}

// The record less its "STYLE" line.
std::string Body(const std::string& record) { return record.substr(record.find('\n') + 1); }

class StyleTest : public ::testing::Test {
 protected:
  TRecordingStyleHost host;
};

TEST_F(StyleTest, Defaults) {
  TDiagramStyle s;
  EXPECT_EQ(s.SlantAngle, 75);
  EXPECT_EQ(s.PixelSlant, 2);
  EXPECT_TRUE(s.SlantedEdges);
  EXPECT_EQ(s.AutosplitChar, '_');
  EXPECT_TRUE(s.AutosplitEnabled);
  EXPECT_FALSE(s.DynamSizedSignals);
  EXPECT_TRUE(s.RightJustifySigNames);
  EXPECT_EQ(s.ParamDispPref, 0);
  EXPECT_EQ(s.MarkerDispPref, 4);
  EXPECT_EQ(s.SignalColor, 2);
  EXPECT_EQ(s.WaveFormColor, RGB(0, 0, 0));
  EXPECT_EQ(s.InputWaveFormColor, 16711680u);
  EXPECT_EQ(s.WaveFormThickness, 1.0);
  EXPECT_EQ(s.WaveFormWidth, 1.0);
  EXPECT_STREQ(s.CustDispString, "%n v=%mv,%Mv f=%mf,%Mf m=%mm,%Mm d=%md,%Md %c");
  EXPECT_STREQ(s.MarkerCustDispString, "%n v=%mv,%Mv d=%md %t");
  EXPECT_STREQ(s.CustomDisplayStringRTF,
               "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}}{\\colortbl\\red0\\green0"
               "\\blue0;}\\deflang1033\\pard\\plain\\f0\\fs20 %n v=%mv,%Mv f=%mf,%Mf m=%mm,%Mm d=%md,%Md %c \\par}");
  EXPECT_STREQ(s.MarkerCustomDisplayStringRTF,
               "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}}{\\colortbl\\red0\\green0"
               "\\blue0;}\\deflang1033\\pard\\plain\\f0\\fs20 %n v=%mv,%Mv d=%md %t \\par}");
  COLORREF c;
  EXPECT_TRUE(s.DrawWndFont.GetBackGndColor(c)) << "backgrounds start as the default";
  EXPECT_FALSE(s.DrawWndFont.HasOwnFont());
}

TEST_F(StyleTest, CustomLabelsKeepPlainAndRichTextInStep) {
  TDiagramStyle s;
  s.SetParameterCustom("");
  EXPECT_STREQ(s.CustDispString, "");
  EXPECT_TRUE(rtf::IsRtf(std::string(s.CustomDisplayStringRTF)));
  EXPECT_EQ(rtf::RtfToText(std::string(s.CustomDisplayStringRTF)), "");

  s.SetMarkerCustomRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\b M\\b0 =%t}");
  EXPECT_STREQ(s.MarkerCustDispString, "M=%t");
  s.SetMarkerCustom("%n at %t");
  EXPECT_EQ(rtf::RtfToText(std::string(s.MarkerCustomDisplayStringRTF)), "%n at %t");
  // The own text as the argument.
  s.SetParameterCustom(s.CustDispString);
  EXPECT_STREQ(s.CustDispString, "");
}

TEST_F(StyleTest, AssignmentKeepsTheExpressionFont) {
  TDiagramStyle source, target;
  ASSERT_TRUE(target.ExprWndFont.SetFontFromString(kTimes));
  ASSERT_TRUE(source.ExprWndFont.SetFontFromString(kCourier));
  ASSERT_TRUE(source.GridWndFont.SetFontFromString(kCourier));
  source.SlantAngle = 60;
  source.SetParameterCustom("x");
  target = source;
  EXPECT_STREQ(target.ExprWndFont.GetLogFont().lfFaceName, "Times New Roman");
  EXPECT_STREQ(target.GridWndFont.GetLogFont().lfFaceName, "Courier New");
  EXPECT_EQ(target.SlantAngle, 60);
  EXPECT_STREQ(target.CustDispString, "x");
  // A copy, unlike an assignment, takes everything.
  TDiagramStyle copy(source);
  EXPECT_STREQ(copy.ExprWndFont.GetLogFont().lfFaceName, "Courier New");
}

TEST_F(StyleTest, RestoringTheDefaultsResetsEveryFieldButTheExpressionFont) {
  TDiagramStyle s;
  ASSERT_TRUE(s.ExprWndFont.SetFontFromString(kTimes));
  ASSERT_TRUE(s.DrawWndFont.SetFontFromString(kCourier));
  s.WaveFormColor = RGB(1, 2, 3);
  s.SetParameterCustom("p");
  s.SetMarkerCustom("m");
  s.SlantAngle = 45;
  s.PixelSlant = 9;
  s.AutosplitChar = '.';
  s.BusDisplay = 1;
  s.WaveFormWidth = 3;
  const int pens = host.pens;
  s.InitializeStyleDefaults();
  const TDiagramStyle d;
  EXPECT_EQ(s.WaveFormColor, d.WaveFormColor);
  EXPECT_STREQ(s.CustDispString, d.CustDispString);
  EXPECT_STREQ(s.CustomDisplayStringRTF, d.CustomDisplayStringRTF);
  EXPECT_STREQ(s.MarkerCustDispString, d.MarkerCustDispString);
  EXPECT_EQ(s.SlantAngle, 75);
  EXPECT_EQ(s.PixelSlant, 2);
  EXPECT_EQ(s.AutosplitChar, '_');
  EXPECT_EQ(s.BusDisplay, 0);
  EXPECT_EQ(s.WaveFormWidth, 1.0);
  EXPECT_FALSE(s.DrawWndFont.HasOwnFont());
  EXPECT_STREQ(s.ExprWndFont.GetLogFont().lfFaceName, "Times New Roman");
  EXPECT_EQ(host.pens, pens + 1) << "the row pens are made again";
}

TEST_F(StyleTest, TheDefaultsFollowTheSystemTextColour) {
  // The defaults are made once and kept; a new system text colour makes
  // them again, as a style made afresh would take it.
  const COLORREF system = GetSysColor(COLOR_WINDOWTEXT);
  TDiagramStyle s;
  s.InitializeStyleDefaults();
  EXPECT_EQ(s.GetColor(), system);
  for (const COLORREF changed : {RGB(10, 20, 30), RGB(40, 50, 60)}) {
    SetSysColor(COLOR_WINDOWTEXT, changed);
    s.InitializeStyleDefaults();
    EXPECT_EQ(s.GetColor(), changed);
    EXPECT_EQ(s.DrawWndFont.GetColor(), changed);
    EXPECT_EQ(s.LabelWndFont.GetColor(), changed);
  }
  SetSysColor(COLOR_WINDOWTEXT, system);
  s.InitializeStyleDefaults();
  EXPECT_EQ(s.GetColor(), system);
}

TEST_F(StyleTest, SlantFormulas) {
  TDiagramStyle s;
  host.slotHeight = 20;
  struct {
    int angle, pixels;
  } fromAngle[] = {{75, 2}, {90, 0}, {40, 11}, {60, 5}, {45, 10}};
  for (auto c : fromAngle) {
    s.SlantAngle = c.angle;
    s.SetPixelSlantFromAngle();
    EXPECT_EQ(s.PixelSlant, c.pixels) << c.angle << " degrees";
  }
  struct {
    int pixels, angle;
  } fromPixels[] = {{2, 84}, {1, 87}, {10, 63}, {20, 90}, {40, 53}, {0, 90}};
  for (auto c : fromPixels) {
    s.PixelSlant = c.pixels;
    s.SetAngleFromPixelSlant();
    EXPECT_EQ(s.SlantAngle, c.angle) << c.pixels << " pixels";
  }
  // An angle of 0 has no finite slant; it must not overflow.
  s.SlantAngle = 0;
  s.SetPixelSlantFromAngle();
  EXPECT_GT(s.PixelSlant, 1000);
}

TEST_F(StyleTest, TheDefaultRecordIsWrittenLineByLine) {
  TDiagramStyle s;
  const std::string expected = std::string("STYLE\n") +
                               "DefaultFont\tDEFAULT\n"
                               "DrawWndFont\tDEFAULT\n"
                               "DrawWndColor\tDEFAULT\n"
                               "GridWndFont\tDEFAULT\n"
                               "GridWndColor\tDEFAULT\n"
                               "LabelWndFont\tDEFAULT\n"
                               "LabelWndColor\tDEFAULT\n"
                               "ParamDispPref\t0\n"
                               "ParamWndCellDisplay\t0\n"
                               "CustDispString\t" + kDefaultParamCustomText + "\n" +
                               "CustomDisplayStringRTF\t" + kDefaultParamCustomRTF + "\n" +
                               "MarkerDispPref\t4\n"
                               "MarkerCustDispString\t" + kDefaultMarkerCustomText + "\n" +
                               "MarkerCustomDisplayStringRTF\t" + kDefaultMarkerCustomRTF + "\n" +
                               "SignalColor\t2\n"
                               "LabelOffset\t0\n"
                               "BusDisplay\t0\n"
                               "WaveFormWidth\t1\n"
                               "WaveFormColor\t0\n"
                               "InputWaveFormColor\t16711680\n"
                               "SlantedEdges\t1\n"
                               "SlantAngle\t75\n"
                               "RightJustifySigNames\t1\n"
                               "AutosplitEnabled\t1\n"
                               "AutosplitChar\t_\n"
                               "DynamSizedSignals\t0\n"
                               "!\n"
                               "\n";
  EXPECT_EQ(Record(s), expected);
}

TEST_F(StyleTest, DefaultsRoundTrip) {
  TDiagramStyle written;
  const std::string record = Record(written);
  TDiagramStyle read;
  read.SlantAngle = 50;
  read.SetParameterCustom("changed");
  const TReading r = ReadRecord(read, Body(record));
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.code, kReadOk) << r.message;
  EXPECT_EQ(r.nextLine, "NEXT");
  EXPECT_EQ(Record(read), record);
  EXPECT_STREQ(read.CustDispString, kDefaultParamCustomText);
  EXPECT_STREQ(read.CustomDisplayStringRTF, kDefaultParamCustomRTF);
  EXPECT_STREQ(read.MarkerCustDispString, kDefaultMarkerCustomText);
  EXPECT_EQ(host.redraws, 1);
}

TEST_F(StyleTest, NonDefaultsRoundTrip) {
  TDiagramStyle w;
  ASSERT_TRUE(w.SetFontFromString(kTimes));
  ASSERT_TRUE(w.DrawWndFont.SetFontFromString(kCourier));
  ASSERT_TRUE(w.GridWndFont.SetFontFromString(kTimes));
  ASSERT_TRUE(w.LabelWndFont.SetFontFromString(kCourier));
  w.DrawWndFont.ChangeBackColor(nullptr, nullptr, RGB(10, 20, 30));
  w.GridWndFont.ChangeBackColor(nullptr, nullptr, RGB(0, 0, 0));
  w.LabelWndFont.ChangeBackColor(nullptr, nullptr, RGB(250, 250, 200));
  w.ParamDispPref = 3;
  w.ParamWndCellDisplay = 1;
  w.SetParameterCustomRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\b %n\\b0\tv=%mv}");
  w.MarkerDispPref = -2;
  w.SetMarkerCustom("M %n  at\t%t");
  w.SignalColor = 0;
  w.LabelOffset = 4;
  w.BusDisplay = 1;
  w.WaveFormWidth = 1.5;
  w.WaveFormColor = RGB(255, 0, 0);
  w.InputWaveFormColor = 0xFFFFFFu;
  w.SlantedEdges = false;
  w.SlantAngle = 60;
  w.RightJustifySigNames = false;
  w.AutosplitEnabled = false;
  w.AutosplitChar = '.';
  w.DynamSizedSignals = true;
  const std::string record = Record(w);

  TDiagramStyle r;
  const TReading reading = ReadRecord(r, Body(record));
  ASSERT_TRUE(reading.complete);
  EXPECT_EQ(reading.code, kReadOk) << reading.message;
  EXPECT_EQ(Record(r), record) << "written again, the same bytes";
  EXPECT_STREQ(r.GetLogFont().lfFaceName, "Times New Roman");
  EXPECT_STREQ(r.DrawWndFont.GetLogFont().lfFaceName, "Courier New");
  EXPECT_EQ(r.DrawWndFont.GetLogFont().lfWeight, 700);
  EXPECT_STREQ(r.ExprWndFont.GetLogFont().lfFaceName, "Times New Roman") << "follows the grid font";
  COLORREF c = 1;
  EXPECT_FALSE(r.GridWndFont.GetBackGndColor(c));
  EXPECT_EQ(c, 0u);
  EXPECT_FALSE(r.ExprWndFont.GetBackGndColor(c));
  EXPECT_EQ(c, 0u);
  EXPECT_FALSE(r.DrawWndFont.GetBackGndColor(c));
  EXPECT_EQ(c, RGB(10, 20, 30));
  EXPECT_EQ(host.drawWndBackground, RGB(10, 20, 30));
  EXPECT_STREQ(r.CustDispString, "%n\tv=%mv");
  EXPECT_STREQ(r.MarkerCustDispString, "M %n  at\t%t");
  EXPECT_EQ(r.WaveFormWidth, 1.5);
  EXPECT_EQ(r.WaveFormThickness, 1.0);
  EXPECT_EQ(r.InputWaveFormColor, 0xFFFFFFu);
  EXPECT_EQ(r.MarkerDispPref, -2);
  EXPECT_EQ(r.SlantAngle, 60);
  // From the angle and the slot height of the label font with the record's
  // own LabelOffset, which the record writes after the font.
  EXPECT_EQ(host.slotHeight, 12 + 4 + 8);
  EXPECT_EQ(r.PixelSlant, 6);
  EXPECT_EQ(r.AutosplitChar, '.');
  EXPECT_TRUE(r.DynamSizedSignals);
  EXPECT_FALSE(r.RightJustifySigNames);
  EXPECT_EQ(host.justifications, 1);
  EXPECT_EQ(host.labelBackgrounds, 1);
  EXPECT_EQ(host.paramCellHeight, r.GridWndFont.GetHeight() + 11);
}

// A plain label line whose bytes its rich text cannot carry as they are (a
// control character, a byte that is no UTF-8), with no rich-text line after
// it: the label is what its rich text shows, so that the record saved reads
// back as itself.
TEST_F(StyleTest, PlainLabelLinesReadAsTheirRichTextShowsThem) {
  struct TCase {
    const char* line;
    const char* label;
  };
  const TCase cases[] = {
      {"CustDispString\t%n \x1A" "CustomDisplayStringRTF\t{\\rPixel\t10\n", "%n CustomDisplayStringRTF\t{\\rPixel\t10"},
      {"CustDispString\t%n v=\x9C%mv\n", "%n v=\xC5\x93%mv"},
      {"MarkerCustDispString\t%n d=%md \xDB" "x\n", "%n d=%md \xC3\x9B" "x"},
      {"MarkerCustDispString\t%n \xC3\x9C %t\n", "%n \xC3\x9C %t"},
  };
  for (const TCase& c : cases) {
    TDiagramStyle s;
    ReadRecord(s, std::string(c.line) + "!\n");
    const bool marker = c.line[0] == 'M';
    const TMyString& label = marker ? s.MarkerCustDispString : s.CustDispString;
    const TMyString& rich = marker ? s.MarkerCustomDisplayStringRTF : s.CustomDisplayStringRTF;
    EXPECT_STREQ(label, c.label) << c.line;
    EXPECT_EQ(rtf::RtfToText(std::string(rich)), c.label) << c.line;
    const std::string record = Record(s);
    TDiagramStyle r;
    ReadRecord(r, Body(record));
    EXPECT_EQ(Record(r), record) << c.line;
  }
}

TEST_F(StyleTest, ClampsAndOldForms) {
  struct TCase {
    const char* body;
    int angle;
    int pixels;  // N: not checked
  } cases[] = {
      {"SlantAngle\t30\n!\n", 40, -1},
      {"SlantAngle\t120\n!\n", 90, 0},
      {"SlantAngle\t62.9\n!\n", 62, -1},
      {"PixelSlant\t2\n!\n", 84, 2},  // old files: the angle follows (slot height 20)
      {"PixelSlant\t0\n!\n", 90, 0},
      {"SlantAngle\tsteep\n!\n", 40, -1},  // no number reads as 0
  };
  for (const TCase& c : cases) {
    TDiagramStyle s;
    host.slotHeight = 20;
    EXPECT_TRUE(ReadRecord(s, c.body).complete) << c.body;
    EXPECT_EQ(s.SlantAngle, c.angle) << c.body;
    if (c.pixels >= 0) {
      EXPECT_EQ(s.PixelSlant, c.pixels) << c.body;
    }
  }
}

TEST_F(StyleTest, ColourAndFontLinesReadTheirWords) {
  TDiagramStyle s;
  // Colour lines compare with DEFAULT exactly: lower case is the number 0.
  ReadRecord(s, "DrawWndColor\tdefault\nLabelWndColor\tDEFAULT\n!\n");
  COLORREF c = 1;
  EXPECT_FALSE(s.DrawWndFont.GetBackGndColor(c));
  EXPECT_EQ(c, RGB(0, 0, 0));
  EXPECT_TRUE(s.LabelWndFont.GetBackGndColor(c));
  // Font lines take DEFAULT and USER in any case.
  ReadRecord(s, std::string("DrawWndFont\tuser\t") + kCourier + "\nGridWndFont\tDeFault\n!\n");
  EXPECT_STREQ(s.DrawWndFont.GetLogFont().lfFaceName, "Courier New");
  EXPECT_FALSE(s.GridWndFont.HasOwnFont());
  // A font text that cannot be read is reported and leaves the font.
  const TReading bad = ReadRecord(s, "DrawWndFont\tUSER\t{1,2,3}\n!\n");
  EXPECT_TRUE(bad.complete);
  EXPECT_EQ(bad.code, 6);
  EXPECT_FALSE(s.DrawWndFont.HasOwnFont()) << "the record started from the defaults";
}

TEST_F(StyleTest, CustomLabelLines) {
  TDiagramStyle s;
  // The value is what follows the keyword, TABs and blanks inside kept.
  ReadRecord(s, "CustDispString\t%n\t v=%mv  %c \t\n!\n");
  EXPECT_STREQ(s.CustDispString, "%n\t v=%mv  %c");
  EXPECT_EQ(rtf::RtfToText(std::string(s.CustomDisplayStringRTF)), "%n\t v=%mv  %c");
  ReadRecord(s, "CUSTDISPSTRING\tabc\n!\n");
  EXPECT_STREQ(s.CustDispString, "abc");
  // A rich-text line with only its keyword empties both forms.
  ReadRecord(s, "CustomDisplayStringRTF\nMarkerCustomDisplayStringRTF\n!\n");
  EXPECT_STREQ(s.CustDispString, "");
  EXPECT_EQ(rtf::RtfToText(std::string(s.CustomDisplayStringRTF)), "");
  EXPECT_STREQ(s.MarkerCustDispString, "");
  ReadRecord(s, "MarkerCustomDisplayStringRTF\t{\\rtf1 \\b T\\b0 %t\\par}\n!\n");
  EXPECT_STREQ(s.MarkerCustomDisplayStringRTF, "{\\rtf1 \\b T\\b0 %t\\par}");
  EXPECT_STREQ(s.MarkerCustDispString, "T%t");
}

TEST_F(StyleTest, GridColourColoursTheExpressionWindowToo) {
  TDiagramStyle s;
  ReadRecord(s, "GridWndColor\t255\n!\n");
  COLORREF grid = 0, expr = 0;
  EXPECT_FALSE(s.GridWndFont.GetBackGndColor(grid));
  EXPECT_FALSE(s.ExprWndFont.GetBackGndColor(expr));
  EXPECT_EQ(grid, 255u);
  EXPECT_EQ(expr, 255u);
}

TEST_F(StyleTest, TheSlotHeightFollowsTheLabelFontAndTheRecordsOffset) {
  struct TCase {
    const char* before;
    const char* after;
    int heights;  // slot heights computed by the record
    int slot;
  } cases[] = {
      {"LabelOffset\t2\n", "", 1, 12 + 2 + 8},
      // A later offset (the writer's order) is taken at the record's end,
      // so a diagram read back keeps its row height.
      {"LabelOffset\t2\n", "LabelOffset\t10\n", 2, 12 + 10 + 8},
      {"", "LabelOffset\t0\n", 1, 12 + 0 + 8},
  };
  for (const TCase& c : cases) {
    TDiagramStyle s;
    host.signalHeights = 0;
    ReadRecord(s, std::string(c.before) + "LabelWndFont\tUSER\t" + kCourier + "\n" + c.after + "!\n");
    EXPECT_EQ(host.signalHeights, c.heights) << c.before << c.after;
    EXPECT_EQ(host.slotHeight, c.slot) << c.before << c.after;
  }
}

// An offset whose row height could not be summed is refused at its line,
// the offset kept and the record read on; the bounds themselves are taken.
TEST_F(StyleTest, ALabelOffsetPastAShortIsRefused) {
  const struct {
    const char* value;
    int offset;  // after the record, which first sets 3
  } cases[] = {
      {"32767", 32767}, {"-32768", -32768}, {"32768", 3}, {"-32769", 3},
      {"9999999999999999999999", 3},
  };
  for (const auto& c : cases) {
    kv::TScriptedMessageBoxes boxes;
    TDiagramStyle s;
    host.signalHeights = 0;
    const TReading r = ReadRecord(s, std::string("LabelOffset\t3\nLabelWndFont\tUSER\t") + kCourier +
                                         "\nLabelOffset\t" + c.value + "\nSignalColor\t1\n!\n");
    EXPECT_TRUE(r.complete) << c.value;
    EXPECT_EQ(s.LabelOffset, c.offset) << c.value;
    EXPECT_EQ(s.SignalColor, 1) << "reading goes on: " << c.value;
    EXPECT_EQ(host.slotHeight, 12 + c.offset + 8) << c.value;
    const bool refused = c.offset == 3;
    ASSERT_EQ(boxes.Shown().size(), refused ? 1u : 0u) << c.value;
    if (refused) {
      EXPECT_NE(boxes.Shown()[0].text.find("Line Number 5\nINVALID WORD ENCOUNTERED\nLabelOffset " +
                                           std::string(c.value) + " is not a label offset"),
                std::string::npos)
          << boxes.Shown()[0].text;
    }
  }
}

TEST_F(StyleTest, ReadCodesAndTheEndOfInput) {
  TDiagramStyle s;
  TReading r = ReadRecord(s, "Bogus\t1\nSignalColor\t7\n!\n");
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.code, kReadUnknownWord);
  EXPECT_EQ(r.message, "Bogus");
  EXPECT_EQ(s.SignalColor, 7) << "reading goes on";

  r = ReadRecord(s, "BaseTimeUnit\t1\nBusDisplay\t1\n!\n");
  EXPECT_EQ(r.code, kReadInvalidWord);
  EXPECT_EQ(r.message, "BaseTimeUnit");
  EXPECT_EQ(s.BusDisplay, 1);

  // Fields the print settings take, and the ignored fields of old files.
  r = ReadRecord(s, "PrintBorderBox\t1\nParamStripColor\t5\nReportWndBkgnd\t1\nEditWndBkgnd\t3\n!\n");
  EXPECT_EQ(r.code, kReadOk) << r.message;
  EXPECT_EQ(host.printValue, "1");

  std::istringstream in(std::string(kHeader) + "STYLE\nSignalColor\t5\nSlantAngle\t50\n");
  TFileParseImp reader;
  reader.OpenFromStream(in);
  reader.DetermineInputFileType();
  reader.fieldSeparator = '\t';
  reader.FindNextKeyWord();
  EXPECT_FALSE(s.ReadFromPRJ(reader));
  EXPECT_EQ(reader.GetReadCode(), kReadEarlyEof);
  EXPECT_STREQ(reader.GetReadMessage(), "");
  EXPECT_EQ(s.SlantAngle, 50) << "the fields read so far stay";
  reader.CloseWithoutDeleting();
}

TEST_F(StyleTest, AParameterLibraryPassesOverTheRecord) {
  kvtest::TTempDir dir;
  kvtest::WriteFile(dir.File("lib.tim"),
                    std::string(kHeader) + "STYLE\nSlantAngle\t50\nBogus\t1\n!\nPARM\tp\n!\n");
  TFileParseImp reader;
  ASSERT_TRUE(reader.OpenAsLibrary(dir.File("lib.tim").c_str(), nullptr));
  reader.DetermineInputFileType();
  reader.fieldSeparator = '\t';
  reader.FindNextKeyWord();
  TDiagramStyle s;
  s.SlantAngle = 66;
  EXPECT_TRUE(s.ReadFromPRJ(reader));
  EXPECT_EQ(s.SlantAngle, 66) << "untouched";
  EXPECT_EQ(reader.GetReadCode(), kReadOk);
  ASSERT_TRUE(reader.GetLine());
  EXPECT_STREQ(reader.words[0], "PARM") << "the next block follows";
  reader.Close();
}

TEST_F(StyleTest, TextsThatWouldBreakTheRecord) {
  TDiagramStyle w;
  // A plain label with line breaks is written on one line.
  w.SetMarkerCustom("two\nlines");
  // Rich text with line breaks: one after a control word ends it, one after
  // a backslash is a paragraph mark, others carry nothing.
  w.SetParameterCustomRTF("{\\rtf1\\ansi\\b\nbold\\b0\r\n text\\\nnext\n}");
  std::string record = Record(w);
  TDiagramStyle r;
  ASSERT_TRUE(ReadRecord(r, Body(record)).complete);
  // Every line of the record is a field line of its own.
  std::istringstream lines(record);
  std::string l;
  int count = 0;
  while (std::getline(lines, l)) ++count;
  EXPECT_EQ(count, 29);
  // The plain line holds "two lines"; the rich text after it brings the
  // line break back.
  EXPECT_NE(record.find("\nMarkerCustDispString\ttwo lines\n"), std::string::npos);
  EXPECT_STREQ(r.MarkerCustDispString, "two\nlines");
  EXPECT_STREQ(r.CustomDisplayStringRTF, "{\\rtf1\\ansi\\b bold\\b0  text\\par next}");
  EXPECT_EQ(rtf::RtfToText(std::string(r.CustomDisplayStringRTF)), rtf::RtfToText(std::string(w.CustomDisplayStringRTF)));

  // Rich text longer than a line the reader takes is left out; the plain
  // label stands for it, and the file stays readable.
  std::string longText(1500, 'x');
  w.SetParameterCustom(longText.c_str());
  record = Record(w);
  EXPECT_EQ(record.find("\nCustomDisplayStringRTF\t"), std::string::npos);
  std::istringstream in(std::string(kHeader) + record + "PARM\tp\n!\n");
  TFileParseImp reader;
  reader.OpenFromStream(in);
  reader.DetermineInputFileType();
  reader.fieldSeparator = '\t';
  reader.FindNextKeyWord();
  EXPECT_TRUE(r.ReadFromPRJ(reader));
  EXPECT_EQ(reader.GetReadCode(), kReadOk) << reader.GetReadMessage();
  EXPECT_EQ(r.CustDispString.Len(), 999u - 15u) << "the plain label cut to the longest line";
  EXPECT_EQ(rtf::RtfToText(std::string(r.CustomDisplayStringRTF)), std::string(r.CustDispString));
  reader.CloseWithoutDeleting();
}

TEST_F(StyleTest, TheNativeReaderHandsTheRecordToTheActiveStyle) {
  kv::TScriptedMessageBoxes boxes;
  TDiagramStyle active;
  TDiagramStyle* previousStyle = gActiveDiagram().style;
  gActiveDiagram().style = &active;
  TBlockReader previous = GetBlockReader(TBlockKind::Style);
  RegisterStyleRecordReader();
  {
    std::istringstream in(std::string(kHeader) + "STYLE\nSlantAngle\t45\nBusDisplay\t1\n!\n");
    TFileParseImp reader;
    reader.OpenFromStream(in);
    reader.Parse();
    reader.CloseWithoutDeleting();
  }
  EXPECT_EQ(active.SlantAngle, 45);
  EXPECT_EQ(active.BusDisplay, 1);
  EXPECT_EQ(GetDiagramStyle(), &active);
  RegisterBlockReader(TBlockKind::Style, previous);
  gActiveDiagram().style = previousStyle;
  EXPECT_NE(GetDiagramStyle(), nullptr) << "a style stands in while no diagram is open";
}

}  // namespace

namespace {

// The record of s made afresh: another style's record is written first, so
// that no text kept from an earlier write of s can stand in for it.
std::string FreshRecord(TDiagramStyle& s) {
  TDiagramStyle other;
  other.SlantAngle = s.SlantAngle + 1;
  Record(other);
  return Record(s);
}

}  // namespace

// Writing the record again keeps its text while nothing it shows changed:
// a change of any one value between two writes must show in the second.
TEST_F(StyleTest, ARecordWrittenAgainShowsEveryValueChangedSinceTheLastWrite) {
  const std::pair<const char*, std::function<void(TDiagramStyle&)>> changes[] = {
      {"default font", [](TDiagramStyle& s) { ASSERT_TRUE(s.SetFontFromString(kTimes)); }},
      {"drawing font", [](TDiagramStyle& s) { ASSERT_TRUE(s.DrawWndFont.SetFontFromString(kCourier)); }},
      {"drawing font again", [](TDiagramStyle& s) { ASSERT_TRUE(s.DrawWndFont.SetFontFromString(kTimes)); }},
      {"grid font", [](TDiagramStyle& s) { ASSERT_TRUE(s.GridWndFont.SetFontFromString(kTimes)); }},
      {"label font", [](TDiagramStyle& s) { ASSERT_TRUE(s.LabelWndFont.SetFontFromString(kCourier)); }},
      {"drawing colour", [](TDiagramStyle& s) { s.DrawWndFont.ChangeBackColor(nullptr, nullptr, RGB(10, 20, 30)); }},
      {"drawing colour again", [](TDiagramStyle& s) { s.DrawWndFont.ChangeBackColor(nullptr, nullptr, RGB(10, 20, 31)); }},
      {"grid colour", [](TDiagramStyle& s) { s.GridWndFont.ChangeBackColor(nullptr, nullptr, RGB(0, 0, 0)); }},
      {"label colour", [](TDiagramStyle& s) { s.LabelWndFont.ChangeBackColor(nullptr, nullptr, RGB(1, 2, 3)); }},
      {"parameter label", [](TDiagramStyle& s) { s.ParamDispPref = 3; }},
      {"cell display", [](TDiagramStyle& s) { s.ParamWndCellDisplay = 1; }},
      {"parameter text", [](TDiagramStyle& s) { s.SetParameterCustom("%n only"); }},
      {"parameter rich text alone", [](TDiagramStyle& s) { s.CustomDisplayStringRTF = "{\\rtf1 %n}"; }},
      {"marker label", [](TDiagramStyle& s) { s.MarkerDispPref = -2; }},
      {"marker text", [](TDiagramStyle& s) { s.SetMarkerCustom("M %n"); }},
      {"marker rich text alone", [](TDiagramStyle& s) { s.MarkerCustomDisplayStringRTF = "{\\rtf1 %t}"; }},
      {"signal colour", [](TDiagramStyle& s) { s.SignalColor = 0; }},
      {"label offset", [](TDiagramStyle& s) { s.LabelOffset = 4; }},
      {"bus display", [](TDiagramStyle& s) { s.BusDisplay = 1; }},
      {"waveform width", [](TDiagramStyle& s) { s.WaveFormWidth = 1.5; }},
      {"waveform colour", [](TDiagramStyle& s) { s.WaveFormColor = RGB(255, 0, 0); }},
      {"input colour", [](TDiagramStyle& s) { s.InputWaveFormColor = 0xFFFFFFu; }},
      {"slanted edges", [](TDiagramStyle& s) { s.SlantedEdges = false; }},
      {"slant angle", [](TDiagramStyle& s) { s.SlantAngle = 60; }},
      {"name justification", [](TDiagramStyle& s) { s.RightJustifySigNames = false; }},
      {"name split", [](TDiagramStyle& s) { s.AutosplitEnabled = false; }},
      {"split character", [](TDiagramStyle& s) { s.AutosplitChar = '.'; }},
      {"row sizes", [](TDiagramStyle& s) { s.DynamSizedSignals = true; }},
  };
  TDiagramStyle s;
  std::string before = Record(s);
  EXPECT_EQ(Record(s), before) << "written twice unchanged";
  for (const auto& [what, change] : changes) {
    change(s);
    const std::string after = Record(s);
    EXPECT_NE(after, before) << what;
    EXPECT_EQ(after, FreshRecord(s)) << what;
    before = after;
  }
  // Another style with the same values writes the same record.
  TDiagramStyle copy(s);
  EXPECT_EQ(Record(copy), before);
}

// The record's default font line says DEFAULT for the program's own font
// and USER for any font that differs from it in one field of its text form.
TEST_F(StyleTest, OnlyAFontOtherThanTheProgramsDefaultIsWrittenAsTheUsers) {
  TFontObject programDefault;
  GetGraphicsHost().SetDefaultFont(programDefault);
  ASSERT_TRUE(programDefault.HasOwnFont());
  const std::string form = programDefault.TextForm();
  const std::size_t face = form.find(programDefault.GetLogFont().lfFaceName);
  const std::size_t colour = form.rfind(',');
  ASSERT_NE(face, std::string::npos);
  const struct {
    std::string font;
    bool users;
  } cases[] = {
      {form, false},
      {form.substr(0, colour + 1) + "12345}", true},
      {form.substr(0, face) + "X" + form.substr(face), true},
      {form.substr(0, face + 1) + form.substr(face + 2), true},
      {"{-99" + form.substr(form.find(',')), true},
  };
  for (const auto& c : cases) {
    TDiagramStyle s;
    ASSERT_TRUE(s.SetFontFromString(c.font.c_str())) << c.font;
    const std::string record = Record(s);
    EXPECT_EQ(record.find("DefaultFont\tUSER\t" + c.font + "\n") != std::string::npos, c.users) << c.font;
    EXPECT_EQ(record.find("DefaultFont\tDEFAULT\n") != std::string::npos, !c.users) << c.font;
  }
}

namespace {

// A font object's text form with its colour and background, for comparing
// two reduced forms.
std::string Shown(const THighFontObject& f) {
  COLORREF back = 0;
  const bool plain = f.GetBackGndColor(back);
  return f.TextForm() + (plain ? " default" : " " + std::to_string(back)) + " " + std::to_string(f.GetHeight());
}

}  // namespace

// Writing the record makes the active style's reduced label fonts from its
// label font; a write that finds them made from the font as it is leaves
// them, and any change of the font or of the forms themselves makes them
// again, as making them on every write did.
TEST_F(StyleTest, WritingTheRecordKeepsTheReducedLabelFontsMadeFromTheLabelFont) {
  TDiagramStyle& s = *GetDiagramStyle();
  const TDiagramStyle saved(s);
  auto expectMadeFromTheFont = [&s](const char* what) {
    TShrinkableFontObject fresh;
    static_cast<THighFontObject&>(fresh) = s.LabelWndFont;
    HDC screen = nullptr;
    fresh.UpdateShrunkenForms(screen);
    EXPECT_EQ(Shown(s.LabelWndFont.Form1()), Shown(fresh.Form1())) << what;
    EXPECT_EQ(Shown(s.LabelWndFont.Form2()), Shown(fresh.Form2())) << what;
  };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"written first", [] {}},
      {"written again", [] {}},
      {"label font", [&s] { ASSERT_TRUE(s.LabelWndFont.SetFontFromString(kCourier)); }},
      {"label colour", [&s] { s.LabelWndFont.ChangeBackColor(nullptr, nullptr, RGB(1, 2, 3)); }},
      {"first form", [&s] { ASSERT_TRUE(s.LabelWndFont.Form1().SetFontFromString(kTimes)); }},
      {"second form", [&s] { ASSERT_TRUE(s.LabelWndFont.Form2().SetFontFromString(kTimes)); }},
      {"label font again", [&s] { ASSERT_TRUE(s.LabelWndFont.SetFontFromString(kTimes)); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    Record(s);
    expectMadeFromTheFont(what);
  }
  EXPECT_STREQ(s.LabelWndFont.Form1().GetLogFont().lfFaceName, "Times New Roman");
  // Another style written makes the forms of the active one.
  TDiagramStyle other;
  ASSERT_TRUE(s.LabelWndFont.SetFontFromString(kCourier));
  Record(other);
  expectMadeFromTheFont("another style written");
  EXPECT_STREQ(s.LabelWndFont.Form1().GetLogFont().lfFaceName, "Courier New");
  s = saved;
}

// The program's default font that the default font line is told by follows
// the system's text colour, as a style given the default font takes it.
TEST_F(StyleTest, TheProgramsDefaultFontFollowsTheSystemTextColour) {
  const COLORREF system = GetSysColor(COLOR_WINDOWTEXT);
  TFontObject programDefault;
  GetGraphicsHost().SetDefaultFont(programDefault);
  const std::string form = programDefault.TextForm();
  TDiagramStyle s;
  ASSERT_TRUE(s.SetFontFromString(form.c_str()));
  EXPECT_NE(Record(s).find("DefaultFont\tDEFAULT\n"), std::string::npos);
  SetSysColor(COLOR_WINDOWTEXT, RGB(10, 20, 30));
  EXPECT_NE(Record(s).find("DefaultFont\tUSER\t" + form + "\n"), std::string::npos)
      << "no longer the program's default";
  SetSysColor(COLOR_WINDOWTEXT, system);
  EXPECT_NE(Record(s).find("DefaultFont\tDEFAULT\n"), std::string::npos);
}
