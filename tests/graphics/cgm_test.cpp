// The CGM writer: the binary encoding of the header, the picture start and
// every element, the attribute cache, colours, limits, and writing out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "graphics/cgm.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes All(const cdImageRecord* im) {
  return Bytes(cdImageBytes(im), cdImageBytes(im) + cdImageLength(im));
}

// What an operation appended.
template <typename F>
Bytes Appended(cdImagePtr im, F op, int* result = nullptr) {
  // The start is kept as a length and the bytes are asked for again after the operation, because
  // the buffer may move when it grows.
  int before = cdImageLength(im);
  int r = op();
  if (result) *result = r;
  return Bytes(cdImageBytes(im) + before, cdImageBytes(im) + cdImageLength(im));
}

// Takes ints so that the expected bytes can be written as plain literals without a cast for each.
Bytes Hex(std::initializer_list<int> v) { return Bytes(v.begin(), v.end()); }

void Str(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// Owns the image for the length of a test. The default size, 200 by 100, is what the bounds in the
// tests below refer to.
struct Record {
  cdImagePtr im;
  Record(int w = 200, int h = 100) : im(cdImageCreate(w, h)) {}
  ~Record() { cdImageDestroy(im); }
};

TEST(CgmWriter, MetafileHeaderAndFirstPicture) {
  Record r(102, 51);
  Bytes all = All(r.im);

  // BEGIN METAFILE "kelvane" and a NO-OP to the next multiple of four.
  Bytes expect = Hex({0x00, 0x28, 7});
  Str(expect, "kelvane");
  expect.insert(expect.end(), {0, 0});
  expect.insert(expect.end(), {0x10, 0x22, 0x00, 0x01});  // METAFILE VERSION 1

  // METAFILE DESCRIPTION, long form: the date is today's, so it is taken
  // from the file and only its form is checked.
  ASSERT_GT(all.size(), 20u);
  // The count byte sits at offset 20: twelve bytes for the name element and its padding, four for
  // the version, then two of element header and two of length. The length written there is m + 1,
  // since it includes the count byte itself.
  int m = all[20];
  std::string description(all.begin() + 21, all.begin() + 21 + m);
  std::smatch date;
  ASSERT_TRUE(std::regex_match(
      description, date,
      std::regex("'ProfileId: Model-Profile''ProfileEd:1''ColourClass:colour''Source:[^']+'"
                 "'Date: \\d{4}-\\d{2}-\\d{2}'")))
      << description;
  expect.insert(expect.end(), {0x10, 0x5F, static_cast<std::uint8_t>((m + 1) >> 8),
                               static_cast<std::uint8_t>(m + 1), static_cast<std::uint8_t>(m)});
  Str(expect, description);
  while (expect.size() % 4) expect.push_back(0);

  // The 112 bytes of the font list are the eight names, 104 characters together, and one count
  // byte for each. That is a multiple of four, so no padding follows the list.
  expect.insert(expect.end(), {0x10, 0xE2, 0x00, 0x08,                        // COLOUR PRECISION 8
                               0x11, 0x02, 0x00, 0x08,                        // COLOUR INDEX PRECISION 8
                               0x11, 0x21, 0x7F, 0x00,                        // MAXIMUM COLOUR INDEX 127
                               0x11, 0x66, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x01,  // ELEMENT LIST
                               0x11, 0xBF, 0x00, 112});                       // FONT LIST, 112 bytes
  for (const char* f : {"Times", "Times Bold", "Times Italic", "Times Bold Italic", "Helvetica",
                        "Helvetica Bold", "Helvetica Italic", "Helvetica Bold Italic"}) {
    expect.push_back(static_cast<std::uint8_t>(std::strlen(f)));
    Str(expect, f);
  }
  ASSERT_EQ(expect.size() % 4, 0u);
  std::size_t headerSize = expect.size();

  // The first picture: "picture 11" with its pad byte, a NO-OP, indexed
  // colour, the VDC extent and the picture body: 32 bytes.
  Bytes picture = Hex({0x00, 0x6B, 10});
  Str(picture, "picture 11");
  picture.insert(picture.end(), {0x00, 0x00, 0x00, 0x20, 0x42, 0x00, 0x00, 0x20, 0xC8, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 102, 0x00, 51, 0x00, 0x80});
  ASSERT_EQ(picture.size(), 32u);
  expect.insert(expect.end(), picture.begin(), picture.end());
  EXPECT_EQ(all, expect);

  // The next picture is number 12, with its own colour slots and cache.
  EXPECT_EQ(cdImageColorAllocate(r.im, 1, 2, 3), 0);
  Bytes next = Appended(r.im, [&] { return cdCgmNewPic(r.im, 0); });
  // The two bytes in front close the picture that was open. The rest repeats the first picture
  // after its title, hence the start at 13, which skips three bytes and ten characters.
  Bytes expectNext = Hex({0x00, 0xA0, 0x00, 0x6B, 10});
  Str(expectNext, "picture 12");
  expectNext.insert(expectNext.end(), picture.begin() + 13, picture.end());
  EXPECT_EQ(next, expectNext);
  // Slot 0 is handed out a second time and colorsUsed is 1, not 2, so the colour allocated in the
  // first picture no longer counts.
  EXPECT_EQ(cdImageColorAllocate(r.im, 4, 5, 6), 0);
  EXPECT_EQ(r.im->colorsUsed, 1);
  EXPECT_EQ(headerSize % 4, 0u);
}

TEST(CgmWriter, OtherPictureModesAppendNothing) {
  Record r;
  int before = cdImageLength(r.im);
  // A mode other than 0 gives 0 and writes no bytes, yet pictureNumber reads 12 afterwards.
  EXPECT_EQ(cdCgmPic(r.im, 1), 0);
  EXPECT_EQ(r.im->pictureNumber, 12);
  EXPECT_EQ(cdImageLength(r.im), before);
}

// The rows run in order on one image and share its attribute cache, so a row's expected bytes
// depend on the rows before it. Setting a value that is already current succeeds and writes
// nothing, as "line width again" shows; a refused value gives 0 and writes nothing either. Moving
// or inserting a row can change what later rows must expect.
TEST(CgmWriter, AttributeSettersAndCache) {
  Record r;
  // Fills slots 0 to 15, which the colour rows below rely on: 8 and 10 are accepted, while 16 is
  // the first slot not allocated.
  ASSERT_EQ(cdImageColor16(r.im), 1);
  struct {
    const char* what;
    int (*set)(cdImagePtr, int);
    int value;
    int result;
    Bytes bytes;
  } cases[] = {
      {"line width 1", cdSetLineWidth, 1, 1, Hex({0x50, 0x64, 0x00, 0x01, 0x00, 0x00})},
      {"line width again", cdSetLineWidth, 1, 1, {}},
      {"line width -1", cdSetLineWidth, -1, 1, {}},
      {"line width 0 at start", cdSetLineWidth, 0, 1, Hex({0x50, 0x64, 0x00, 0x00, 0x00, 0x00})},
      {"line type 1 is the start value", cdSetLineType, 1, 1, {}},
      {"line type 3", cdSetLineType, 3, 1, Hex({0x50, 0x42, 0x00, 0x03})},
      {"line type 6", cdSetLineType, 6, 0, {}},
      {"fill style pattern", cdSetFillStyle, 2, 0, {}},
      {"fill style hollow first", cdSetFillStyle, 0, 1, Hex({0x52, 0xC2, 0x00, 0x00})},
      {"fill colour 8", cdSetFillColor, 8, 1, Hex({0x52, 0xE1, 0x08, 0x00})},
      {"fill colour not allocated", cdSetFillColor, 16, 0, {}},
      {"line colour 0", cdSetLineColor, 0, 1, Hex({0x50, 0x81, 0x00, 0x00})},
      {"hatch 7", cdSetFillHatch, 7, 0, {}},
      {"hatch 2", cdSetFillHatch, 2, 1, Hex({0x53, 0x02, 0x00, 0x02})},
      {"edge width 2", cdSetEdgeWidth, 2, 1, Hex({0x53, 0x84, 0x00, 0x02, 0x00, 0x00})},
      {"edge visibility on", cdSetEdgeVis, 1, 1, Hex({0x53, 0xC2, 0x00, 0x01})},
      {"text font 9", cdSetTextFont, 9, 0, {}},
      {"text font 5", cdSetTextFont, 5, 1, Hex({0x51, 0x42, 0x00, 0x05})},
      {"character height 12", cdSetTextHeight, 12, 1, Hex({0x51, 0xE2, 0x00, 0x0C})},
      {"text colour 10", cdSetTextColor, 10, 1, Hex({0x51, 0xC1, 0x0A, 0x00})},
      {"text path 2", cdSetTextPath, 2, 1, Hex({0x52, 0x22, 0x00, 0x02})},
  };
  for (auto& c : cases) {
    // A value no setter is expected to return, so a result that was never stored cannot pass for
    // one.
    int result = -9;
    Bytes got = Appended(r.im, [&] { return c.set(r.im, c.value); }, &result);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(got, c.bytes) << c.what;
  }
  Bytes orient = Appended(r.im, [&] { return cdSetTextOrient(r.im, 0, 1, 1, 0); });
  EXPECT_EQ(orient, Hex({0x52, 0x08, 0, 0, 0, 1, 0, 1, 0, 0}));
  // A grouped setter stops at its first failure.
  EXPECT_EQ(cdSetLineAttrib(r.im, 9, 4, 2), 0);
  EXPECT_EQ(r.im->lineWidth, 0);
}

TEST(CgmWriter, LineColourNeedsAnAllocatedSlot) {
  Record r;
  EXPECT_EQ(cdSetLineColor(r.im, 0), 0);
  // The 0 here is the number of the slot, not a failure; a failed allocation gives -1. The same
  // setter call that was refused above is accepted once the slot exists.
  EXPECT_EQ(cdImageColorAllocate(r.im, 10, 20, 30), 0);
  EXPECT_EQ(Appended(r.im, [&] { return cdSetLineColor(r.im, 0); }), Hex({0x50, 0x81, 0x00, 0x00}));
}

TEST(CgmWriter, Colours) {
  Record r;
  Bytes table = Appended(r.im, [&] { return cdImageColor16(r.im); });
  // Each of the 16 entries takes six bytes: two of header, the slot number, then red, green and
  // blue.
  ASSERT_EQ(table.size(), 16u * 6);
  EXPECT_EQ(Bytes(table.begin(), table.begin() + 12),
            Hex({0x54, 0x44, 0, 255, 255, 255, 0x54, 0x44, 1, 0, 0, 0}));
  EXPECT_EQ(Bytes(table.end() - 6, table.end()), Hex({0x54, 0x44, 15, 0, 255, 255}));
  EXPECT_EQ(cdImageColorClosest(r.im, 255, 255, 255), 0);
  EXPECT_EQ(cdImageColorClosest(r.im, 0, 0, 0), 1);
  EXPECT_EQ(cdImageColorClosest(r.im, 200, 190, 190), 9);
  EXPECT_EQ(cdImageColorClosest(r.im, 250, 10, 0), 10);
  EXPECT_EQ(cdImageColorExact(r.im, 128, 128, 128), 8);
  EXPECT_EQ(cdImageColorExact(r.im, 128, 128, 127), -1);
  // Slot 3 is not handed out again after this call: the next allocation gets 16, and once 255 is
  // given out the next one fails with -1 and writes nothing.
  EXPECT_EQ(cdImageColorDeallocate(r.im, 3), 0);
  for (int i = 16; i < 256; ++i) ASSERT_EQ(cdImageColorAllocate(r.im, i, i, i), i);
  int before = cdImageLength(r.im);
  EXPECT_EQ(cdImageColorAllocate(r.im, 1, 1, 1), -1);
  EXPECT_EQ(cdImageLength(r.im), before);
  // A cleared table hands the slots out again from 0.
  cdImageColorClear(r.im);
  // With no colour in the table there is no closest one, so the answer is -1 and not slot 0.
  EXPECT_EQ(cdImageColorClosest(r.im, 0, 0, 0), -1);
  EXPECT_EQ(cdImageColorAllocate(r.im, 9, 9, 9), 0);
}

TEST(CgmWriter, PrimitivesAndBounds) {
  Record r(200, 100);
  int ok = 0;
  // The far corner, 199 and 99, is the last point inside a 200 by 100 image; the refused cases
  // below go one step beyond it.
  EXPECT_EQ(Appended(r.im, [&] { return cdLine(r.im, 1, 2, 199, 99); }, &ok),
            Hex({0x40, 0x28, 0, 1, 0, 2, 0, 199, 0, 99}));
  EXPECT_EQ(ok, 1);
  struct {
    const char* what;
    int result;
    // Held as std::function because every lambda has a type of its own and the rows need a common
    // one.
    std::function<int()> op;
  } refused[] = {
      {"line end at x = width", 0, [&] { return cdLine(r.im, 0, 0, 200, 10); }},
      {"line end at y = height", 0, [&] { return cdLine(r.im, 0, 0, 10, 100); }},
      {"negative x", 0, [&] { return cdLine(r.im, -1, 0, 10, 10); }},
      {"circle centre outside", 0, [&] { return cdCircle(r.im, 200, 50, 5); }},
      {"arc close type 2", 0, [&] { return cdArc3PtClose(r.im, 0, 0, 5, 5, 10, 0, 2); }},
      {"null text", 0, [&] { return cdText(r.im, 0, 0, nullptr); }},
  };
  for (auto& c : refused) {
    int result = -9;
    EXPECT_TRUE(Appended(r.im, c.op, &result).empty()) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
  }
  EXPECT_EQ(Appended(r.im, [&] { return cdRectangle(r.im, 1, 2, 3, 4); }),
            Hex({0x41, 0x68, 0, 1, 0, 2, 0, 3, 0, 4}));
  // The circle's radius is not bounds-checked, only its centre.
  EXPECT_EQ(Appended(r.im, [&] { return cdCircle(r.im, 10, 20, 300); }),
            Hex({0x41, 0x86, 0, 10, 0, 20, 0x01, 0x2C}));
  EXPECT_EQ(Appended(r.im, [&] { return cdArc3Pt(r.im, 0, 0, 5, 5, 10, 0); }),
            Hex({0x41, 0xAC, 0, 0, 0, 0, 0, 5, 0, 5, 0, 10, 0, 0}));
  // The close type follows the three points as one more 16-bit value, so the element has 14 bytes
  // of parameters where the open arc has 12.
  EXPECT_EQ(Appended(r.im, [&] { return cdArc3PtClose(r.im, 0, 0, 5, 5, 10, 0, 1); }),
            Hex({0x41, 0xCE, 0, 0, 0, 0, 0, 5, 0, 5, 0, 10, 0, 0, 0, 1}));
  EXPECT_EQ(Appended(r.im, [&] { return cdEllipse(r.im, 50, 50, 60, 50, 50, 55); }),
            Hex({0x42, 0x2C, 0, 50, 0, 50, 0, 60, 0, 50, 0, 50, 0, 55}));
}

TEST(CgmWriter, PolygonHeaderFormsAndLimits) {
  Record r;
  std::vector<int> pts;
  // The remainders keep every point inside the image, x below 100 and y below 50, so a refusal
  // below can only come from the number of points.
  for (int i = 0; i < 8191; ++i) {
    pts.push_back(i % 100);
    pts.push_back(i % 50);
  }
  testing::internal::CaptureStdout();
  Bytes seven = Appended(r.im, [&] { return cdPolygon(r.im, pts.data(), 7); });
  Bytes eight = Appended(r.im, [&] { return cdPolygon(r.im, pts.data(), 8); });
  // Both start at 1 so that the 0 checked later must have come from the calls.
  int tooMany = 1, tooFew = 1;
  EXPECT_TRUE(Appended(r.im, [&] { return cdPolygon(r.im, pts.data(), 8191); }, &tooMany).empty());
  EXPECT_TRUE(Appended(r.im, [&] { return cdPolygon(r.im, pts.data(), 2); }, &tooFew).empty());
  int most = cdPolygon(r.im, pts.data(), 8190);
  // The capture ends before the first ASSERT, which could leave the test with standard output
  // still redirected.
  std::string trace = testing::internal::GetCapturedStdout();
  EXPECT_EQ(trace, "") << "a polygon writes nothing on standard output";
  EXPECT_EQ(most, 1);
  EXPECT_EQ(tooMany, 0);
  EXPECT_EQ(tooFew, 0);
  ASSERT_EQ(seven.size(), 2u + 28);
  EXPECT_EQ(seven[0], 0x40);
  EXPECT_EQ(seven[1], 0xFC);  // POLYGON, 28 bytes
  EXPECT_EQ(Bytes(seven.begin() + 2, seven.begin() + 6), Hex({0, 0, 0, 0}));
  // Seven points take 28 bytes, which fits the five length bits of the short header. Eight take
  // 32, which does not: those bits are then all set and the length follows in two more bytes, 00
  // 20.
  ASSERT_EQ(eight.size(), 4u + 32);
  EXPECT_EQ(Bytes(eight.begin(), eight.begin() + 4), Hex({0x40, 0xFF, 0x00, 0x20}));
  // A polyline of 8 points uses the long form as well; 1 point is refused.
  Bytes line8 = Appended(r.im, [&] { return cdPolyLine(r.im, pts.data(), 8); });
  EXPECT_EQ(Bytes(line8.begin(), line8.begin() + 4), Hex({0x40, 0x3F, 0x00, 0x20}));
  EXPECT_EQ(cdPolyLine(r.im, pts.data(), 1), 0);
}

TEST(CgmWriter, TextLengthsAndPadding) {
  Record r;
  // Always the long element header; a text under 255 characters has a
  // one-byte count.  "abc": 4 + 7 + 3 = 14 bytes, padded to 16.
  Bytes odd = Appended(r.im, [&] { return cdText(r.im, 5, 6, "abc"); });
  // The 10 counts four bytes of position, a two-byte flag, the count byte and three characters;
  // the two zeros of padding are not part of it.
  Bytes expect = Hex({0x40, 0x9F, 0x00, 10, 0, 5, 0, 6, 0, 1, 3});
  Str(expect, "abc");
  expect.insert(expect.end(), {0, 0});
  EXPECT_EQ(odd, expect);
  // Even length 2: 13 bytes, a pad byte and a NO-OP: 16.  Length 5: 16, no padding.
  Bytes two = Appended(r.im, [&] { return cdText(r.im, 5, 6, "ab"); });
  ASSERT_EQ(two.size(), 16u);
  EXPECT_EQ(Bytes(two.end() - 3, two.end()), Hex({0, 0, 0}));
  EXPECT_EQ(Appended(r.im, [&] { return cdText(r.im, 5, 6, "abcde"); }).size(), 16u);
  // Only the first three characters are taken, so the bytes are the same as for "abc".
  EXPECT_EQ(Appended(r.im, [&] { return cdTextN(r.im, 5, 6, "abcdef", 3); }), expect);

  // From 255 characters on, the long string form: 255 and a 15-bit count.
  std::string s255(255, 'y');
  Bytes long255 = Appended(r.im, [&] { return cdText(r.im, 1, 2, s255.c_str()); });
  // The length 01 08 is 264: four bytes of position, two of flag, three of count and 255
  // characters. With the four-byte header that makes 268, already a multiple of four, so nothing
  // is added.
  EXPECT_EQ(Bytes(long255.begin(), long255.begin() + 13),
            Hex({0x40, 0x9F, 0x01, 0x08, 0, 1, 0, 2, 0, 1, 0xFF, 0x00, 0xFF}));
  EXPECT_EQ(long255.size(), 4u + 9 + 255 + 0);

  // The longest text allowed is accepted; a single character more is refused whole, not cut short.
  std::string longest(cdMaxTextLength, 'x');
  EXPECT_EQ(cdText(r.im, 0, 0, longest.c_str()), 1);
  std::string over(cdMaxTextLength + 1, 'x');
  int result = 1;
  EXPECT_TRUE(Appended(r.im, [&] { return cdText(r.im, 0, 0, over.c_str()); }, &result).empty());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(cdText(r.im, 0, 100, "outside"), 0);
}

TEST(CgmWriter, ConvenienceLines) {
  Record r;
  cdImageColor16(r.im);
  cdSetLineType(r.im, 2);
  Bytes solid = Appended(r.im, [&] { return cdImageLine(r.im, 0, 0, 10, 10, 10); });
  // Solid, the colour, the line, and the dashed type back again.
  EXPECT_EQ(solid, Hex({0x50, 0x42, 0, 1, 0x50, 0x81, 10, 0, 0x40, 0x28, 0, 0, 0, 0, 0, 10, 0, 10,
                        0x50, 0x42, 0, 2}));
  Bytes rect = Appended(r.im, [&] { return cdImageRectangle(r.im, 0, 0, 10, 10, 10); });
  // Each of the four sides switches to solid, draws and switches back: 4 + 10 + 4 bytes. The
  // colour is not written again because 10 is still current from the line before.
  EXPECT_EQ(rect.size(), 4u * (4 + 10 + 4));
  // The line type is already 2, so only the new colour and the line itself are written.
  Bytes dashed = Appended(r.im, [&] { return cdImageDashedLine(r.im, 0, 0, 5, 5, 3); });
  EXPECT_EQ(dashed, Hex({0x50, 0x81, 3, 0, 0x40, 0x28, 0, 0, 0, 0, 0, 5, 0, 5}));
  EXPECT_EQ(r.im->lineType, 2);
}

TEST(CgmWriter, WritingOutClosesOnce) {
  Record r;
  cdLine(r.im, 0, 0, 5, 5);
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(cdImageCgm(r.im, f), 1);
  // Fetched after the write, because writing out adds the closing elements to the image's own
  // buffer.
  Bytes all = All(r.im);
  EXPECT_EQ(Bytes(all.end() - 4, all.end()), Hex({0x00, 0xA0, 0x00, 0x40}));
  EXPECT_EQ(std::ftell(f), static_cast<long>(all.size()));
  // A second write gives the same file, not a second set of closing elements.
  std::rewind(f);
  EXPECT_EQ(cdImageCgm(r.im, f), 1);
  // The length has not grown, so the image knows that it is already closed.
  EXPECT_EQ(cdImageLength(r.im), static_cast<int>(all.size()));
  std::fclose(f);

  // Every write to this device fails for lack of space, but stdio may notice that only when its
  // buffer is flushed, and the result has to cover that case too. Where the device cannot be
  // opened the check is left out.
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (full) {
    EXPECT_EQ(cdImageCgm(r.im, full), 0) << "a stream error is a failure";
    std::fclose(full);
  }
}

TEST(CgmWriter, BufferGrowsAndKeepsEverything) {
  Record r;
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(cdLine(r.im, i % 200, i % 100, 0, 0), 1);
  // The bytes in use are the buffer size less the free bytes, and writePos must point just behind
  // them even after the buffer has grown; 5000 lines of ten bytes add 50000.
  EXPECT_EQ(r.im->writePos, r.im->elements + r.im->bufferSize - r.im->bytesFree);
  // The last line was drawn with i = 4999, so it starts at x = 199 and y = 99 and ends at the
  // origin.
  const std::uint8_t* last = cdImageBytes(r.im) + cdImageLength(r.im) - 10;
  EXPECT_EQ(Bytes(last, last + 10), Hex({0x40, 0x28, 0, 4999 % 200, 0, 4999 % 100, 0, 0, 0, 0}));
}

}  // namespace
