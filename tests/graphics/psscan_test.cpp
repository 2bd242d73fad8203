// The PostScript structure scanner, from a table of small files: where the
// sections lie, the values of the header comments, deferred values, page
// ordinals, embedded blocks, DOS EPS files, and damaged input.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "graphics/psscan.h"

namespace {

// Serves a string as a read-only stream. The stream reads from the member copy, not from the
// caller's string, so the copy must stay unchanged until the destructor has closed the stream.
struct TMemFile {
  explicit TMemFile(const std::string& s) : data(s) {
    f = fmemopen(data.empty() ? nullptr : data.data(), data.size(), "rb");
    // fmemopen may refuse a size of zero; an empty temporary file then stands for the empty input.
    if (!f) f = std::tmpfile();
  }
  ~TMemFile() { std::fclose(f); }
  std::string data;
  std::FILE* f;
};

// Builds a DOS EPS file: a 32-byte header, the PostScript section, then the bytes behind it, which
// the header lists as the TIFF part. psLength is passed apart from ps so that a case can claim a
// section shorter or longer than the text really is.
std::string DosEps(const std::string& ps, const std::string& after, std::uint32_t psLength) {
  unsigned char h[32] = {0xC5, 0xD0, 0xD3, 0xC6};
  auto put = [&](int at, std::uint32_t v) {
    // The header's numbers are 32-bit with the low byte first, whatever the host's byte order.
    for (int k = 0; k < 4; ++k) h[at + k] = static_cast<unsigned char>(v >> (8 * k));
  };
  put(4, 32);
  put(8, psLength);
  put(20, 32 + psLength);
  put(24, static_cast<std::uint32_t>(after.size()));
  // A checksum of 0xFFFF means that there is none to verify.
  h[28] = h[29] = 0xFF;
  return std::string(reinterpret_cast<char*>(h), 32) + ps + after;
}

// The offsets expected below follow from the line lengths: 24 + 28 + 16 + 14 = 82 bytes up to the
// end of the comments, 9 more to 91 for the prolog, and 6 more to 97 for %%EOF. Changing a line
// here shifts them all.
const std::string kEps =
    "%!PS-Adobe-3.0 EPSF-3.0\n"
    "%%BoundingBox: 10 20 110 70\n"
    "%%Title: sample\n"
    "%%EndComments\n"
    "/x 1 def\n"
    "%%EOF\n";

// Makes one page for each character of ordinals, used both as the ordinal and, after an L, as the
// label. The header says 3 pages whatever the argument holds, so "1223" writes four %%Page
// comments against a declared 3.
std::string Paged(const char* ordinals) {
  std::string s = "%!PS-Adobe-3.0\n%%Pages: 3\n%%EndComments\n/p {} def\n%%EndProlog\n";
  for (const char* o = ordinals; *o; ++o) s += std::string("%%Page: L") + *o + " " + *o + "\nshowpage\n";
  return s + "%%Trailer\n%%EOF\n";
}

// One row of the table. The check also receives the input, so that it can cut a section out by the
// scanned offsets and compare its text.
struct TCase {
  const char* what;
  std::string input;
  std::function<void(const document&, const std::string&)> check;
};

TEST(PsScan, Table) {
  std::string binBlock =
      "%!PS-Adobe-3.0\n%%EndComments\n%%Page: 1 1\n%%BeginBinary: 10\n%%Page: 2\n\n%%EndBinary\n"
      "showpage\n%%Trailer\n%%EOF\n";
  const TCase cases[] = {
      {"plain EPS", kEps,
       [](const document& d, const std::string&) {
         EXPECT_EQ(d.is_eps, 1);
         EXPECT_EQ(d.header_start, 0);
         EXPECT_EQ(d.header_end, 82);  // the line after %%EndComments
         EXPECT_EQ(d.header_length, 82);
         EXPECT_EQ(std::vector<int>(d.bounding_box, d.bounding_box + 4), (std::vector<int>{10, 20, 110, 70}));
         EXPECT_EQ(d.title_text.value_or("?"), "sample");
         // No pages: the rest up to %%EOF is the prolog.
         EXPECT_EQ(d.page_count, 0u);
         EXPECT_EQ(d.prolog_start, 82);
         EXPECT_EQ(d.prolog_end, 91);
         EXPECT_EQ(d.trailer_start, 91);
         EXPECT_EQ(d.trailer_end, 97);
       }},
      {"Control-D", "\x04" + kEps,
       [](const document& d, const std::string&) {
         // The leading Control-D is stepped over but still counts in the offsets, so each lies one
         // further than in the plain file: 0 becomes 1 and 97 becomes 98.
         EXPECT_EQ(d.header_start, 1);
         EXPECT_EQ(d.bounding_box[2], 110);
         EXPECT_EQ(d.trailer_end, 98);
       }},
      {"DOS EPS section", DosEps(kEps, "%%Page: 9 9\nII*\n", static_cast<std::uint32_t>(kEps.size())),
       [](const document& d, const std::string&) {
         ASSERT_TRUE(d.dos_header);
         EXPECT_EQ(d.dos_header->ps_offset, 32u);
         EXPECT_EQ(d.dos_header->tiff_offset, 32u + kEps.size());
         EXPECT_EQ(d.dos_header->checksum, 0xFFFF);
         EXPECT_EQ(d.header_start, 32);
         EXPECT_EQ(d.page_count, 0u);  // the bytes behind the section are not read
         EXPECT_EQ(d.trailer_end, static_cast<long>(32 + kEps.size()));
       }},
      {"DOS section cut in a line",
       DosEps(kEps, "more text that is not PostScript\n", static_cast<std::uint32_t>(kEps.size() - 3)),
       [](const document& d, const std::string&) {
         // The section is declared 3 bytes short, so it ends within the last line, after "%%E",
         // while the file goes on. The line read there must not carry the trailer beyond the
         // section.
         EXPECT_LE(d.trailer_end, static_cast<long>(32 + kEps.size() - 3));
       }},
      {"DOS section past the end", DosEps(kEps, "", 100000),
       [](const document& d, const std::string&) {
         // The header claims 100000 bytes where 97 follow it. That gives a message, and the
         // section is still scanned as far as it goes.
         ASSERT_FALSE(d.messages.empty());
         EXPECT_NE(d.messages[0].find("past the end of the file"), std::string::npos);
         EXPECT_EQ(d.bounding_box[3], 70);
       }},
      {"real box", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 612.3 792.7\n%%EndComments\n%%EOF\n",
       [](const document& d, const std::string&) {
         // Fractions widen the box so that no ink is cut off: the upper corner goes up, 612.3 to
         // 613 and 792.7 to 793. In the next case the lower corner goes down, -1.5 to -2.
         EXPECT_EQ(std::vector<int>(d.bounding_box, d.bounding_box + 4), (std::vector<int>{0, 0, 613, 793}));
       }},
      {"negative real box", "%!PS-Adobe-3.0\n%%BoundingBox: -1.5 -1.5 10 10\n%%EndComments\n",
       [](const document& d, const std::string&) {
         EXPECT_EQ(std::vector<int>(d.bounding_box, d.bounding_box + 4), (std::vector<int>{-2, -2, 10, 10}));
       }},
      {"unreadable box, then a good one",
       "%!PS-Adobe-3.0\n%%BoundingBox: none\n%%BoundingBox: 1 1 5 5\n%%EndComments\n",
       [](const document& d, const std::string&) { EXPECT_EQ(d.bounding_box[2], 5); }},
      {"(atend)",
       "%!PS-Adobe-3.0\n%%BoundingBox: (atend)\n%%Orientation: (atend)\n%%EndComments\n%%Trailer\n"
       "%%BoundingBox: 9 9 9 9\n%%BoundingBox: 1 2 3 4\n%%Orientation: Landscape\n%%EOF\n",
       [](const document& d, const std::string&) {
         // Of two boxes in the trailer the last one counts, so 1 2 3 4 replaces 9 9 9 9.
         EXPECT_EQ(std::vector<int>(d.bounding_box, d.bounding_box + 4), (std::vector<int>{1, 2, 3, 4}));
         EXPECT_EQ(d.orientation, PS_LANDSCAPE);
         EXPECT_TRUE(d.messages.empty());
       }},
      {"bare atend", "%!PS-Adobe-3.0\n%%BoundingBox: atend\n%%EndComments\n%%Trailer\n%%BoundingBox: 1 2 3 4\n%%EOF\n",
       [](const document& d, const std::string&) {
         // Without its parentheses atend draws a message, yet the value is still taken from the
         // trailer.
         EXPECT_EQ(d.bounding_box[3], 4);
         ASSERT_EQ(d.messages.size(), 1u);
         EXPECT_EQ(d.messages[0], "Invalid %BoundingBox on line 2");
       }},
      {"page order from %%Pages", "%!PS-Adobe-3.0\n%%Pages: 3 -1\n%%EndComments\n",
       [](const document& d, const std::string&) { EXPECT_EQ(d.page_order, PS_DESCEND); }},
      {"page order deferred", "%!PS-Adobe-3.0\n%%Pages: (atend)\n%%EndComments\n%%Trailer\n%%Pages: 2 1\n%%EOF\n",
       [](const document& d, const std::string&) { EXPECT_EQ(d.page_order, PS_ASCEND); }},
      {"ordinals 1 2 2 3", Paged("1223"),
       [](const document& d, const std::string& in) {
         ASSERT_EQ(d.page_count, 3u);
         EXPECT_EQ(d.page_list[1].label, "L2");
         // The second page 2 belongs to the first.
         EXPECT_EQ(d.page_list[1].end, d.page_list[2].start);
         EXPECT_EQ(in.substr(d.page_list[1].start, d.page_list[1].length),
                   "%%Page: L2 2\nshowpage\n%%Page: L2 2\nshowpage\n");
         EXPECT_EQ(d.prolog_end, d.page_list[0].start);
       }},
      {"ordinals 5 6 7", Paged("567"),
       [](const document& d, const std::string&) {
         // Ordinals need not start at 1; three in a row are three pages.
         ASSERT_EQ(d.page_count, 3u);
         EXPECT_EQ(d.page_list[2].label, "L7");
       }},
      {"binary block", binBlock,
       [](const document& d, const std::string& in) {
         // The 10 bytes of the block are exactly "%%Page: 2" and its newline. They are skipped by
         // count, so they don't start a second page.
         ASSERT_EQ(d.page_count, 1u);
         EXPECT_EQ(in.substr(d.trailer_start, 10), "%%Trailer\n");
       }},
      {"data block in lines",
       "%!PS-Adobe-3.0\n%%EndComments\n%%BeginData: 2 Hex Lines\n%%Page: 1 1\n%%Trailer\n%%EndData\n%%EOF\n",
       [](const document& d, const std::string&) {
         // Here the count is in lines: the two skipped ones look like a page and a trailer, but
         // neither is taken as one. The file is 92 bytes long, so the trailer runs to its end.
         EXPECT_EQ(d.page_count, 0u);
         EXPECT_EQ(d.trailer_end, 92);
       }},
      {"paper sizes",
       "%!PS-Adobe-3.0\n%%DocumentPaperSizes: a4 letter nosuch\n%%+ a5\n%%EndComments\n",
       [](const document& d, const std::string&) {
         // Names are matched without regard to case, "a4" finding "A4", and the unknown "nosuch"
         // is dropped. The %%+ line continues the list. With no medium named as default, the first
         // one becomes it.
         ASSERT_EQ(d.media_count, 3);
         EXPECT_EQ(d.media_list[0].name, "A4");
         EXPECT_EQ(d.media_list[0].width, 595);
         EXPECT_EQ(d.media_list[1].name, "Letter");
         EXPECT_EQ(d.media_list[2].name, "a5");
         EXPECT_EQ(d.media_list[2].height, 595);
         EXPECT_EQ(d.default_medium, &d.media_list[0]);
       }},
      {"document media and page media",
       "%!PS-Adobe-3.0\n%%DocumentMedia: Plain 612 792 75 white ()\n%%+ (Big one) 1000.4 2000.6 0 () ()\n"
       "%%EndComments\n%%BeginDefaults\n%%PageMedia: (Big one)\n%%EndDefaults\n%%Page: 1 1\n%%PageMedia: Plain\n",
       [](const document& d, const std::string&) {
         ASSERT_EQ(d.media_count, 2);
         // The parentheses hold a name with a blank together and are not part of it. Sizes go to
         // the nearest unit, 1000.4 to 1000 and 2000.6 to 2001.
         EXPECT_EQ(d.media_list[1].name, "Big one");
         EXPECT_EQ(d.media_list[1].width, 1000);
         EXPECT_EQ(d.media_list[1].height, 2001);
         // The media are compared by address, because the default and each page point into
         // media_list instead of holding copies. The page's own %%PageMedia goes before the
         // default.
         EXPECT_EQ(d.default_medium, &d.media_list[1]);
         ASSERT_EQ(d.page_count, 1u);
         EXPECT_EQ(d.page_list[0].medium, &d.media_list[0]);
       }},
      {"title with CR LF", "%!PS-Adobe-3.0\r\n%%Title: (a \\(b\\) \\101)\r\n%%CreationDate: today\r\n%%EndComments\r\n",
       [](const document& d, const std::string&) {
         // Inside parentheses the escapes are decoded: \( and \) give plain parentheses and \101
         // is octal for 65, an A.
         EXPECT_EQ(d.title_text.value_or("?"), "a (b) A");
         // A value without parentheses runs up to the line feed, so the carriage return stays in
         // it.
         EXPECT_EQ(d.date_text.value_or("?"), "today\r");
       }},
      {"preview, defaults, setup",
       "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n%%BeginPreview: 8 1 1 1\n% FF\n%%EndPreview\n"
       "%%BeginDefaults\n%%PageOrientation: Landscape\n%%PageBoundingBox: 0 0 5 5\n%%EndDefaults\n"
       "%%BeginProlog\n%%EndProlog\n%%BeginSetup\n%%EndSetup\n%%Page: a 1\n%%EOF\n",
       [](const document& d, const std::string& in) {
         // A section includes its own Begin and End lines, here and for the prolog and setup
         // below.
         EXPECT_EQ(in.substr(d.preview_start, d.preview_length), "%%BeginPreview: 8 1 1 1\n% FF\n%%EndPreview\n");
         EXPECT_EQ(d.default_orientation, PS_LANDSCAPE);
         EXPECT_EQ(d.default_page_box[2], 5);
         EXPECT_EQ(in.substr(d.prolog_start, d.prolog_length), "%%BeginProlog\n%%EndProlog\n");
         EXPECT_EQ(in.substr(d.setup_start, d.setup_length), "%%BeginSetup\n%%EndSetup\n");
         EXPECT_EQ(d.page_count, 1u);
       }},
      {"long line", "%!PS-Adobe-3.0\n%%Title: " + std::string(300, 'x') + "\n%%EndComments\n",
       [](const document& d, const std::string&) {
         // The title is cut where the first 255 characters of the line end: 9 go to "%%Title: ",
         // which leaves 246 of the 300.
         EXPECT_EQ(d.title_text.value_or("").size(), 256u - 9u - 1u);
       }},
      // Damaged files: warnings, never a crash or a hang.
      {"block without its end", "%!PS-Adobe-3.0\n%%EndComments\n%%BeginDocument: x\n%%Page: 1 1\n",
       [](const document& d, const std::string&) {
         // A block that is never closed swallows the rest of the file, the %%Page line included.
         // The one message names the line where the block began.
         EXPECT_EQ(d.page_count, 0u);
         ASSERT_EQ(d.messages.size(), 1u);
         EXPECT_EQ(d.messages[0], "Warning: %%BeginDocument: on line 3 has no %%EndDocument");
       }},
      {"binary count past the end", "%!PS-Adobe-3.0\n%%EndComments\n%%BeginBinary: 999999999\nab",
       [](const document& d, const std::string& in) {
         EXPECT_EQ(d.trailer_end, static_cast<long>(in.size()));
         EXPECT_FALSE(d.messages.empty());
       }},
      {"negative and huge counts",
       "%!PS-Adobe-3.0\n%%Pages: 2000000000\n%%EndComments\n%%BeginData: -5 Hex Bytes\n%%EndData\n%%Page: 1 1\n",
       [](const document& d, const std::string&) { EXPECT_EQ(d.page_count, 1u); }},
      {"absurd medium sizes",
       "%!PS-Adobe-3.0\n%%DocumentMedia: Huge 6.8e13 1e400 0 () ()\n%%+ Tiny 0.2 5 0 () ()\n%%+ Ok 10 20\n%%EndComments\n",
       [](const document& d, const std::string&) {
         // Only the last medium is kept. The sizes of the first are far beyond an int, 1e400 even
         // beyond a double, and a width of 0.2 would round to 0. Leaving out the fields after the
         // height is allowed.
         ASSERT_EQ(d.media_count, 1);
         EXPECT_EQ(d.media_list[0].name, "Ok");
       }},
      {"truncated in a page", "%!PS-Adobe-3.0\n%%EndComments\n%%Page: 1 1\n/a 1 d",
       [](const document& d, const std::string& in) {
         ASSERT_EQ(d.page_count, 1u);
         EXPECT_EQ(d.page_list[0].end, static_cast<long>(in.size()));
       }},
  };
  // Each case gets a fresh stream, and the trace adds its name to a failure inside the check. The
  // document is declared after the stream, so it is released first.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMemFile m(c.input);
    std::string why;
    TDocumentPtr doc(psscan(m.f, &why));
    ASSERT_TRUE(doc) << why;
    c.check(*doc, c.input);
  }
}

TEST(PsScan, NotPostScript) {
  struct {
    std::string input;
    const char* error;
  } cases[] = {
      {"", "the file is empty"},
      {"\x04", "the file is empty"},
      {"%!PS\n", "not a PostScript file"},
      {"GIF89a", "not a PostScript file"},
      {DosEps("", "", 0), "the file is empty"},
  };
  // A lone Control-D counts as empty, since it is skipped before the content is judged. The DOS
  // case has a full 32-byte header but a section of length 0. "%!PS" alone is too little to be
  // accepted.
  for (const auto& c : cases) {
    TMemFile m(c.input);
    std::string why;
    EXPECT_EQ(psscan(m.f, &why), nullptr);
    EXPECT_NE(why.find(c.error), std::string::npos) << why;
  }
}

TEST(PsScan, CopyUntilAComment) {
  const std::string in =
      "%!PS-Adobe-3.0\n%%Pages: 1\n%%Title: t\n%%EndComments\n%%BeginBinary: 5\n%%Pa\n\n%%EndBinary\nend\n";
  TMemFile m(in);
  char* buf = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&buf, &size);
  // The line that stops the copy is returned and not written, so %%Pages is missing from the
  // output below.
  auto stop = pscopyuntil(m.f, out, 0, static_cast<long>(in.size()), "%%Pages:");
  ASSERT_TRUE(stop);
  EXPECT_EQ(*stop, "%%Pages: 1\n");
  // From where it stopped; the binary bytes pass through unread.
  EXPECT_FALSE(pscopyuntil(m.f, out, -1, static_cast<long>(in.size()), "%%Pa"));
  // The buffer and size of open_memstream are only settled once the stream is flushed or closed,
  // so the close comes before the comparison. The buffer then belongs to the caller, hence the
  // free.
  std::fclose(out);
  EXPECT_EQ(std::string(buf, size),
            "%!PS-Adobe-3.0\n%%Title: t\n%%EndComments\n%%BeginBinary: 5\n%%Pa\n\n%%EndBinary\nend\n");
  std::free(buf);
  EXPECT_EQ(reorder_dword(0x01020304u), 0x01020304u);  // a little-endian host
}

}  // namespace
