// The EPS device: what each drawing call writes, the bounding box it
// declares, and how the finished file replaces the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/stat.h>

#include "graphics/epsdevice.h"
#include "gfxtest.h"
#include "support/testutil.h"

namespace {

struct TEpsOut {
  std::string text;
  std::vector<std::string> lines;
  std::vector<std::string> body;  // between "2 -2 scale" and "showpage"
  std::string box;                // the numbers of the %%BoundingBox line
};

TEpsOut Split(const std::string& text) {
  TEpsOut o;
  o.text = text;
  std::istringstream in(text);
  std::string l;
  bool inBody = false;
  while (std::getline(in, l)) {
    o.lines.push_back(l);
    if (l.rfind("%%BoundingBox: ", 0) == 0) o.box = l.substr(15);
    if (l == "showpage") inBody = false;
    if (inBody) o.body.push_back(l);
    if (l == "2 -2 scale") inBody = true;
  }
  return o;
}

TEpsOut Draw(const std::function<void(TEPSGD&)>& draw) {
  kvtest::TTempDir dir;
  std::string path = dir.File("t.eps");
  {
    TEPSGD gd(path.c_str());
    draw(gd);
    EXPECT_EQ(gd.EndDoc(), 1);
  }
  return Split(kvtest::ReadFile(path));
}

using Lines = std::vector<std::string>;

TEST(EpsDevice, FileLayout) {
  kvtest::TTempDir dir;
  std::string path = dir.File("layout.eps");
  {
    TEPSGD gd(path.c_str());
    gd.MoveTo(0, 0);
    gd.LineTo(1000, 1000);
    gd.EndDoc();
  }
  TEpsOut o = Split(kvtest::ReadFile(path));
  ASSERT_GE(o.lines.size(), 14u);
  EXPECT_EQ(o.lines[0], "%!PS-Adobe-3.0 EPSF-3.0");
  EXPECT_EQ(o.lines[1].rfind("%%BoundingBox: ", 0), 0u);
  EXPECT_EQ(o.lines[2], "%%Title: " + path);
  EXPECT_EQ(o.lines[3].rfind("%%CreationDate: ", 0), 0u);
  EXPECT_EQ(o.lines[3].size(), 16u + 24u);  // the 24-character date text
  Lines rest(o.lines.begin() + 4, o.lines.begin() + 13);
  EXPECT_EQ(rest, (Lines{"%%Orientation: Portrait", "%%PageOrder: Ascend", "%%Pages: 1",
                         "%%Creator: kelvane", "%%EndComments", "%%Page: one 1",
                         "72 300 div 72 300 div scale", "0 3182 translate", "2 -2 scale"}));
  EXPECT_EQ(o.lines[o.lines.size() - 2], "showpage");
  EXPECT_EQ(o.lines.back(), "%%EOF");
  // 0..1000 in both axes, widened by the line's half width: one device
  // unit (0.48 pt) each way.
  EXPECT_EQ(o.box, "-1 283 481 765");
  // The scratch body is gone; only the target is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()), 1);
}

TEST(EpsDevice, BoundingBoxHoldsTheInk) {
  struct TCase {
    const char* what;
    std::function<void(TEPSGD&)> draw;
    const char* box;
  } cases[] = {
      // The start of a line counts as much as its end.
      {"line", [](TEPSGD& g) { g.MoveTo(0, 0); g.LineTo(100, 0); }, "-1 763 49 765"},
      {"nothing", [](TEPSGD&) {}, "0 0 0 0"},
      // A point at -1 is a point like any other.
      {"at -1", [](TEPSGD& g) { g.MoveTo(-1, -1); g.LineTo(-1, 100); }, "-1 715 0 765"},
      {"window origin", [](TEPSGD& g) { g.SetWindowOrg(TPoint(100, 100)); g.MoveTo(100, 100); g.LineTo(200, 100); },
       "-1 763 49 765"},
  };
  for (const TCase& c : cases) EXPECT_EQ(Draw(c.draw).box, c.box) << c.what;
}

TEST(EpsDevice, LinesAndPens) {
  TEpsOut o = Draw([](TEPSGD& g) { g.MoveTo(0, 0); g.LineTo(100, 0); });
  EXPECT_EQ(o.body, (Lines{"0 0 moveto", "100 0 lineto", "[] 0 setdash", "1 setlinewidth",
                           "0 setgray", "stroke"}));

  struct TDash {
    unsigned style;
    const char* line;
  } dashes[] = {{PS_DASH, "[12 6] 0 setdash"}, {PS_DOT, "[6 6] 0 setdash"},
                {PS_DASHDOT, "[12 6 6] 0 setdash"}, {PS_DASHDOTDOT, "[12 6 6 6 6 6] 0 setdash"},
                {PS_INSIDEFRAME, "[] 0 setdash"}};
  for (const TDash& d : dashes) {
    o = Draw([&](TEPSGD& g) {
      TPen pen(TColor::Black, 3, d.style);
      g.SelectObject(pen);
      g.MoveTo(0, 0);
      g.LineTo(10, 10);
    });
    ASSERT_EQ(o.body.size(), 6u);
    EXPECT_EQ(o.body[2], d.line);
    EXPECT_EQ(o.body[3], "3 setlinewidth");
  }

  // A null pen writes nothing and leaves the position where it was.
  TPoint pos;
  o = Draw([&](TEPSGD& g) {
    g.SelectStockObject(NULL_PEN);
    g.MoveTo(5, 5);
    g.LineTo(50, 50);
    g.GetCurrentPosition(pos);
  });
  EXPECT_TRUE(o.body.empty());
  EXPECT_EQ(pos, TPoint(5, 5));
}

TEST(EpsDevice, LinesAreCutToTheClipBand) {
  TEpsOut o = Draw([](TEPSGD& g) {
    g.SetClipRect(TRect(100, 0, 400, 1000));
    g.MoveTo(0, 50);
    g.LineTo(500, 50);
    // Wholly left of the band: nothing, and no stray dot on the edge.
    g.MoveTo(0, 60);
    g.LineTo(50, 900);
    // A polyline that leaves the band goes on from where it really was.
    g.MoveTo(300, 0);
    g.LineTo(500, 200);
    g.LineTo(300, 400);
  });
  EXPECT_EQ(o.body, (Lines{"100 50 moveto", "400 50 lineto", "[] 0 setdash", "1 setlinewidth",
                           "0 setgray", "stroke",                                         //
                           "300 0 moveto", "400 100 lineto", "[] 0 setdash", "1 setlinewidth",
                           "0 setgray", "stroke",                                         //
                           "400 300 moveto", "300 400 lineto", "[] 0 setdash", "1 setlinewidth",
                           "0 setgray", "stroke"}));
  // No clip rectangle: the line as given.
  o = Draw([](TEPSGD& g) { g.MoveTo(0, 50); g.LineTo(500, 50); });
  EXPECT_EQ(o.body[1], "500 50 lineto");
}

TEST(EpsDevice, ShapesAndFills) {
  // Brushes map to greys by their brightness; a white fill is still written.
  struct TFill {
    std::function<void(TEPSGD&)> select;
    const char* fill;
  } fills[] = {
      {[](TEPSGD& g) { g.SelectStockObject(WHITE_BRUSH); }, "1 setgray fill"},
      {[](TEPSGD& g) { g.SelectStockObject(LTGRAY_BRUSH); }, "0.75 setgray fill"},
      {[](TEPSGD& g) { TBrush b(TColor(128, 128, 128)); g.SelectObject(b); }, "0.5 setgray fill"},
      {[](TEPSGD& g) { TBrush b(TColor::Black); g.SelectObject(b); }, "0 setgray fill"},
      {[](TEPSGD& g) { TBrush b(TColor(10, 20, 30)); g.SelectObject(b); }, "0.07 setgray fill"},
      {[](TEPSGD& g) { TBrush b(TColor(255, 0, 0)); g.SelectObject(b); }, "0.3 setgray fill"},
  };
  for (const TFill& f : fills) {
    TEpsOut o = Draw([&](TEPSGD& g) {
      f.select(g);
      g.SelectStockObject(NULL_PEN);
      TPoint tri[3] = {{0, 0}, {10, 0}, {5, 10}};
      g.Polygon(tri, 3);
    });
    EXPECT_EQ(o.body, (Lines{"0 0 moveto", "10 0 lineto", "5 10 lineto", "closepath", f.fill}));
  }

  // A polygon with a pen: each edge stroked, the closing one last.
  TEpsOut o = Draw([](TEPSGD& g) {
    TPoint tri[3] = {{0, 0}, {10, 0}, {5, 10}};
    g.Polygon(tri, 3);
  });
  ASSERT_EQ(o.body.size(), 5u + 3 * 6);
  EXPECT_EQ(o.body.back(), "stroke");
  EXPECT_EQ(o.body[o.body.size() - 6], "5 10 moveto");
  EXPECT_EQ(o.body[o.body.size() - 5], "0 0 lineto");

  // A white rectangle is filled white, without an outline; a grey one gets it.
  o = Draw([](TEPSGD& g) { g.SelectStockObject(WHITE_BRUSH); g.Rectangle(0, 0, 10, 20); });
  EXPECT_EQ(o.body, (Lines{"0 0 moveto", "10 0 lineto", "10 20 lineto", "0 20 lineto", "closepath",
                           "1 setgray fill"}));
  o = Draw([](TEPSGD& g) { g.SelectStockObject(GRAY_BRUSH); g.Rectangle(0, 0, 10, 20); });
  EXPECT_EQ(o.body.size(), 6u + 4 * 6);
  // A hollow box is its outline alone: what lies under it shows through,
  // and the box counts in the picture's extent.  The brush handle asked of
  // the device selects the hollow brush again.
  for (bool stock : {true, false}) {
    o = Draw([stock](TEPSGD& g) {
      if (stock) {
        g.SelectStockObject(NULL_BRUSH);
      } else {
        g.SelectStockObject(BLACK_BRUSH);
        g.SelectObject(TBrush(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))));
      }
      g.Rectangle(0, 0, 10, 20);
      EXPECT_EQ(g.GetCurrentObject(OBJ_BRUSH), GetStockObject(NULL_BRUSH));
    });
    ASSERT_EQ(o.body.size(), 4u * 6) << stock;
    EXPECT_EQ(o.body[0], "0 0 moveto");
    EXPECT_EQ(o.body[1], "9 0 lineto") << "the outline on the box's last column, as the screen draws it";
    EXPECT_EQ(std::count(o.body.begin(), o.body.end(), "stroke"), 4);
    EXPECT_EQ(std::count(o.body.begin(), o.body.end(), "1 setgray fill"), 0);
    TPoint tri[3] = {{0, 0}, {10, 0}, {5, 10}};
    o = Draw([&tri](TEPSGD& g) { g.SelectStockObject(NULL_BRUSH); g.Polygon(tri, 3); });
    EXPECT_EQ(std::count(o.body.begin(), o.body.end(), "1 setgray fill"), 0);
  }
  // The black brush comes back as itself, not as the hollow one.
  o = Draw([](TEPSGD& g) {
    g.SelectStockObject(BLACK_BRUSH);
    EXPECT_EQ(g.GetCurrentObject(OBJ_BRUSH), GetStockObject(BLACK_BRUSH));
  });
  // A pen draws in the grey of its brightness: a white one erases, the
  // faint bluish line between rows stays light, black stays black.
  struct TLine {
    TColor colour;
    const char* gray;
  } lines[] = {{TColor(255, 255, 255), "1 setgray"},
               {TColor(146, 146, 170), "0.58 setgray"},
               {TColor(255, 0, 0), "0.3 setgray"},
               {TColor(0, 0, 0), "0 setgray"}};
  for (const TLine& l : lines) {
    o = Draw([&](TEPSGD& g) {
      g.SelectObject(TPen(l.colour, 1));
      g.MoveTo(0, 0);
      g.LineTo(10, 0);
    });
    EXPECT_EQ(std::count(o.body.begin(), o.body.end(), std::string(l.gray)), 1) << l.gray;
  }

  // Circles keep the plain arc; an ellipse is a scaled circle.
  o = Draw([](TEPSGD& g) { g.SelectStockObject(NULL_PEN); g.SelectStockObject(GRAY_BRUSH); g.Ellipse(0, 0, 100, 100); });
  EXPECT_EQ(o.body, (Lines{"50 50 50 0 360 arc", "closepath", "0.5 setgray fill"}));
  o = Draw([](TEPSGD& g) { g.Ellipse(0, 0, 100, 50); });
  EXPECT_EQ(o.body, (Lines{"matrix currentmatrix 50 25 translate 50 25 scale 0 0 1 0 360 arc setmatrix",
                           "closepath", "0 setgray", "1 setlinewidth", "[] 0 setdash", "stroke"}));
}

TEST(EpsDevice, TextAndFonts) {
  struct TFace {
    const char* face;
    int weight;
    bool italic;
    const char* ps;
  } faces[] = {
      {"Arial", FW_NORMAL, false, "Helvetica"},
      {"arial", FW_NORMAL, false, "Helvetica"},  // no table entry: the default
      {"Arial", FW_BOLD, true, "Helvetica-BoldOblique"},
      {"Times New Roman", FW_NORMAL, false, "Times-Roman"},
      {"Times New Roman", FW_BOLD, false, "Times-Bold"},
      {"Courier New", FW_NORMAL, true, "Courier-Oblique"},
      {"Bookman Old Style", FW_NORMAL, false, "Bookman-Light"},
      {"Century Schoolbook", FW_NORMAL, false, "NewCenturySchlbk-Roman"},
      {"Book Antiqua", FW_NORMAL, true, "Palatino-Italic"},
      {"Monotype Sorts", FW_NORMAL, false, "ZapfDingbats"},
      {"Wingdings", FW_NORMAL, false, "Helvetica"},
  };
  for (const TFace& f : faces) {
    TEpsOut o = Draw([&](TEPSGD& g) {
      LOGFONT lf = gfxtest::MakeFont(f.face, -20, f.weight);
      lf.lfItalic = f.italic;
      TFont font(lf);
      g.SelectObject(font);
    });
    EXPECT_EQ(o.body, (Lines{std::string("/") + f.ps + " findfont", "20 scalefont", "setfont"}))
        << f.face;
  }

  // Parentheses, backslash and colon are escaped; control bytes become
  // octal, so a text cannot end the file early.
  TEpsOut o = Draw([](TEPSGD& g) {
    g.TextOutA(10, 10, "a(b)c\\d:e", -1);
    g.TextOutA(10, 40, "x\n%%EOF\n", -1);
    g.TextOutA(10, 80, "later", -1);
  });
  const Lines expected{"gsave", "1 -1 scale", "0 0 moveto", "0 setgray"};
  ASSERT_GE(o.body.size(), 21u);
  EXPECT_EQ(o.body[0], "gsave");
  EXPECT_EQ(o.body[5], "(a\\(b\\)c\\\\d\\:e) show");
  EXPECT_EQ(o.body[12], "(x\\012%%EOF\\012) show");
  EXPECT_EQ(o.body[19], "(later) show");
  EXPECT_EQ(o.lines.back(), "%%EOF");

  // The reference point: the font's baseline, from its metrics, for a small
  // font as for a large one (their descents differ).
  for (const int height : {-20, -7}) {
    int ascent = 0;
    o = Draw([&](TEPSGD& g) {
      TFont font(gfxtest::MakeFont("Arial", height));
      g.SelectObject(font);
      TEXTMETRIC tm;
      g.GetTextMetricsA(tm);
      ascent = tm.tmHeight - tm.tmDescent;
      g.TextOutA(100, 200, "Wide", 4);
      g.SetTextAlign(TA_RIGHT | TA_BASELINE);
      g.TextOutA(100, 200, "Wide", 4);
    });
    ASSERT_EQ(o.body.size(), 3u + 14u);
    EXPECT_EQ(o.body[4], "100 " + std::to_string(200 + ascent) + " translate") << height;
    // Right-aligned text ends at the reference point in the printed font's
    // own width.
    EXPECT_EQ(o.body[11], "100 200 translate") << height;
    EXPECT_EQ(o.body[15], "(Wide) dup stringwidth pop neg 0 rmoveto show");
  }

  // DrawTextA writes the longest leading part that fits the rectangle.
  o = Draw([&](TEPSGD& g) {
    TFont font(gfxtest::MakeFont("Arial", -20));
    g.SelectObject(font);
    int w = g.GetTextExtent("abc", 3).cx;
    g.DrawTextA("abcdef", -1, TRect(0, 0, w, 30), 0);
    g.DrawTextA("abcdef", -1, TRect(0, 0, -5, 30), 0);
  });
  EXPECT_EQ(o.body[8], "(abc) show");
  EXPECT_EQ(o.body[15], "() show");

  // Rich text of kind 1 is plain text; a length of 0 writes nothing.
  TEpsOut plain = Draw([](TEPSGD& g) { g.TextOutA(5, 5, "{\\b x}", -1); });
  TEpsOut rich1 = Draw([](TEPSGD& g) { g.RichTextOut(5, 5, "{\\b x}", -1, 1); g.RichTextOut(5, 5, "{\\b y}", 0, 2); });
  EXPECT_EQ(plain.body, rich1.body);
}

TEST(EpsDevice, RichTextRuns) {
  TEpsOut o = Draw([](TEPSGD& g) {
    TFont font(gfxtest::MakeFont("Times New Roman", -20));
    g.SelectObject(font);
    g.RichTextOut(10, 10, "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 a{\\b b}{\\i\\super c}(d)}", -1, 2);
  });
  std::vector<std::string> shows, fonts;
  for (const std::string& l : o.body) {
    if (l.size() > 5 && l.compare(l.size() - 5, 5, " show") == 0) shows.push_back(l);
    if (l.find(" findfont") != std::string::npos) fonts.push_back(l);
  }
  EXPECT_EQ(shows, (Lines{"(a) show", "(b) show", "(c) show", "(\\(d\\)) show"}));
  // The face of the device's font, with the run's weight and slant.
  EXPECT_EQ(fonts, (Lines{"/Times-Roman findfont", "/Times-Roman findfont", "/Times-Bold findfont",
                          "/Times-Italic findfont", "/Times-Roman findfont"}));
  EXPECT_NE(o.text.find("% pState->Styles: 34, SUPER: 8, SUB: 16, UP: 32, DOWN: 64"), std::string::npos);

  // Before any font was selected, and measured again afterwards.
  int before = 0, after = 0;
  o = Draw([&](TEPSGD& g) {
    before = g.GetTextExtent("Width", 5).cx;
    g.RichTextOut(10, 10, "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs40 {\\b x}}", -1, 2);
    after = g.GetTextExtent("Width", 5).cx;
  });
  EXPECT_NE(o.text.find("(x) show"), std::string::npos);
  EXPECT_GT(before, 0);
  EXPECT_EQ(after, before);
}

TEST(EpsDevice, BandsAndCaps) {
  kvtest::TTempDir dir;
  TEPSGD gd(dir.File("b.eps").c_str());
  RECT band;
  // Laid out as wide as every other picture.
  const int full = kPictureLayoutWidth;
  EXPECT_EQ(gd.Escape(NEXTBAND, 0, nullptr, &band), 1);
  EXPECT_EQ(band.right, full);
  EXPECT_EQ(band.bottom, 32000);
  gd.Escape(NEXTBAND, 0, nullptr, &band);
  EXPECT_EQ(band.right, 0);
  EXPECT_EQ(band.bottom, 0);
  gd.Escape(NEXTBAND, 0, nullptr, &band);
  EXPECT_EQ(band.bottom, 32000);
  EXPECT_EQ(gd.GetDeviceCaps(HORZSIZE), 209);
  EXPECT_EQ(gd.GetDeviceCaps(HORZRES), full);
  EXPECT_EQ(gd.GetDeviceCaps(VERTRES), 30000);
  TSize old;
  gd.SetViewportExt(TSize(10, 20));
  gd.ScaleViewportExt(3, 2, 1, 4, &old);
  EXPECT_EQ(old, TSize(10, 20));
  gd.SetViewportExt(TSize(1, 1), &old);
  EXPECT_EQ(old, TSize(15, 5));
  // The pen handed out describes the pen state and stays valid.
  TPen dashed(TColor::Black, 2, PS_DASH);
  gd.SelectObject(dashed);
  const LOGPEN* lp = PenOf(gd.GetCurrentObject(OBJ_PEN));
  ASSERT_NE(lp, nullptr);
  EXPECT_EQ(lp->lopnStyle, PS_DASH);
  EXPECT_EQ(lp->lopnWidth.x, 2);
  gd.SelectStockObject(NULL_PEN);
  EXPECT_EQ(gd.GetCurrentObject(OBJ_PEN), GetStockObject(NULL_PEN));
  gd.SelectStockObject(LTGRAY_BRUSH);
  EXPECT_EQ(gd.GetCurrentObject(OBJ_BRUSH), GetStockObject(LTGRAY_BRUSH));
}

TEST(EpsDevice, TargetReplacedOnlyByACompleteFile) {
  kvtest::TTempDir dir;
  std::string path = dir.File("keep.eps");
  kvtest::WriteFile(path, "old content\n");
  {
    TEPSGD gd(path.c_str());
    gd.MoveTo(0, 0);
    gd.LineTo(10, 10);
    gd.EndDoc();
    // Until the device finishes, the old file is there.
    EXPECT_EQ(kvtest::ReadFile(path), "old content\n");
    EXPECT_TRUE(gd.Finish());
  }
  EXPECT_EQ(kvtest::ReadFile(path).rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);

  // A page never ended still gets its showpage and %%EOF.
  {
    TEPSGD gd(path.c_str());
    gd.MoveTo(0, 0);
    gd.LineTo(10, 10);
  }
  TEpsOut o = Split(kvtest::ReadFile(path));
  EXPECT_EQ(o.lines[o.lines.size() - 2], "showpage");
  EXPECT_EQ(o.lines.back(), "%%EOF");

  // A target that cannot be replaced (a folder of that name): the failure
  // names the file and the folder is left alone.
  std::string folder = dir.File("taken.eps");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  kvtest::WriteFile(folder + "/inside", "x");
  {
    TEPSGD gd(folder.c_str());
    gd.LineTo(5, 5);
    gd.EndDoc();
    EXPECT_FALSE(gd.Finish());
    EXPECT_NE(gd.Error().find(folder), std::string::npos) << gd.Error();
  }
  EXPECT_EQ(kvtest::ReadFile(folder + "/inside"), "x");
  // Nothing but the two targets is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()), 2);
}

}  // namespace
