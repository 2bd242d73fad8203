// Recognising the input, the file version and the splitting of lines.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "readertest.h"

namespace kvdoc {
namespace {

using LinesTest = ReaderTest;

TEST_F(LinesTest, VersionFromHeader) {
  struct Case {
    const char* header;
    int version;
  } cases[] = {
      {"Veduvi Duvidid Evavov v2.00 - Output File", 20},
      {"Veduvi Duvidid Evavov v2.10 - Output File", 21},
      {"Veduvi Duvidid Evavov v7.0b - Output File", 70},
      {"Veduvi Duvidid Evavov v10.25 - Output File", 102},  // four characters only
      {"Veduvi Duvidid Evavov v4.1 - Output File", 41},
      {"Veduvi\tDuvidid  Evavov v3.1 - Output File", 31},   // the header is blank-split
      {"Timing Diagram File v6.9", 69},                     // older files
      {"Timing", 0},                                        // no version word
      {"Veduvi Duvidid Evavov", 0},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(ParseText(std::string(c.header) + "\r\n\n")) << c.header;
    EXPECT_EQ(reader.GetFileType(), kFileNative) << c.header;
    EXPECT_EQ(reader.GetFileVersion(), c.version) << c.header;
  }
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LinesTest, InputKindsByFirstLine) {
  struct Case {
    const char* name;
    const char* text;
    TFileType type;
  } cases[] = {
      {"a.txt", "NAME\tMIN\tMAX\tCOMMENT\t\nd1\t1\t2\tc\n", kFileTabParm},
      {"a.txt", "name\tmin\n", kFileTabParm},
      {"a.csv", "NAME,MIN,MAX,COMMENT\n", kFileCommaParm},
      {"a.csv", "Name,x\n", kFileCommaParm},
      {"a.pod", "[VEXTRUNAL data\n", kFilePodData},
      {"a.pod", "[VEXTRUNAL] data\n", kFileUnknown},
      {"a.wfm", "VWFM 1\n", kFileWorkviewWave},
      {"a.tim", "timing diagram v7.0b\n", kFileUnknown},  // case counts
      {"a.tim", "", kFileUnknown},
      {"a.tim", "\n\n\n", kFileUnknown},
      {"a.TL", "d1,\"2*a\",1,2,comment\n", kFileChrono},
      {"dir.tl/a", "d1,1\n", kFileUnknown},
  };
  for (const Case& c : cases) {
    // The input readers are not installed: a recognised input stops with a
    // message, an unrecognised one gives false without one.
    boxes.Clear();
    std::istringstream s(c.text);
    TFileParseImp r;
    ASSERT_TRUE(r.OpenFromStream(s));
    r.fileName = c.name;
    EXPECT_EQ(r.DetermineInputFileType(), c.type) << c.text;
    EXPECT_TRUE(boxes.Shown().empty()) << c.text;
    r.CloseWithoutDeleting();
  }
}

TEST_F(LinesTest, ChronoFileIsReadFromItsFirstLine) {
  std::vector<std::string> rows;
  std::vector<int> lines;
  TScopedInputReader chrono(kFileChrono, [&](TFileParseImp& r) {
    if (!r.GetLine()) return false;
    rows.push_back(WordsOf(r)[0]);
    lines.push_back(r.lineCount);
    return true;
  });
  EXPECT_TRUE(ParseText("d1,\"2*a\",1,2\nd2,,3,4\n", "/x/lib.TL"));
  EXPECT_EQ(reader.GetFileType(), kFileChrono);
  EXPECT_EQ(reader.fieldSeparator, ',');
  EXPECT_EQ(rows, (std::vector<std::string>{"d1", "d2"}));
  EXPECT_EQ(lines, (std::vector<int>{1, 2}));
}

TEST_F(LinesTest, InputWithoutReaderStopsWithMessage) {
  EXPECT_FALSE(ParseText("NAME\tMIN\tMAX\tCOMMENT\t\n", "p.txt"));
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "File Open Error");
  EXPECT_EQ(boxes.Shown()[0].text,
            "Error in file p.txt at Line Number 1\n"
            "The parameter text file cannot be read: no reader is installed for it.\n"
            "Reading stopped here; the file was not read completely.");
}

TEST_F(LinesTest, FailedStreamIsInvalidFormat) {
  TFileParseImp r;  // never opened
  EXPECT_FALSE(r.Parse());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "File format is invalid.");
  EXPECT_EQ(boxes.Shown()[0].caption, "Error");
  EXPECT_EQ(boxes.Shown()[0].flags & kv::MB_ICONMASK, kv::MB_ICONWARNING);
  std::istringstream bad("x");
  bad.setstate(std::ios::failbit);
  EXPECT_FALSE(r.OpenFromStream(bad));
}

// The words of the field lines of one SIGNAL record, per file version.
TEST_F(LinesTest, SplittingByVersion) {
  const std::string body =
      "SIGNAL\tA\n"
      "X\t\tY\n"
      "P  Q\t R\n"
      "T\t\n"
      "!\n";
  using W = std::vector<std::string>;
  struct Case {
    const char* header;
    std::vector<W> lines;
  } cases[] = {
      // 2.1 and later: every tab separates, empty fields are words.
      {kHeader70, {W{"SIGNAL", "A"}, W{"X", "", "Y"}, W{"P  Q", " R"}, W{"T", ""}, W{"!"}}},
      {"Veduvi Duvidid Evavov v2.10 - Output File\n\n",
       {W{"SIGNAL", "A"}, W{"X", "", "Y"}, W{"P  Q", " R"}, W{"T", ""}, W{"!"}}},
      // Older: blanks, runs as one, tabs as blanks.
      {kHeader20, {W{"SIGNAL", "A"}, W{"X", "Y"}, W{"P", "Q", "R"}, W{"T"}, W{"!"}}},
  };
  for (const Case& c : cases) {
    seen.clear();
    EXPECT_TRUE(ParseText(c.header + body)) << c.header;
    ASSERT_EQ(seen.size(), 1u) << c.header;
    EXPECT_EQ(seen[0].lines, c.lines) << c.header;
  }
}

// Tab-separated lines keep every field: empty ones at the start, inside and
// at the end, more of them than the word table first holds, and none after
// a zero byte, which ends the line; a long line's fields up to its end.
TEST_F(LinesTest, EveryTabSeparatesAField) {
  using W = std::vector<std::string>;
  const std::string many(300, '\t');
  struct Case {
    std::string line;
    W words;
  } cases[] = {
      {"\t\tX\t", W{"", "", "X", ""}},
      {"A\tB", W{"A", "B"}},
      {"A", W{"A"}},
      {std::string("A\tB\0\tC", 6), W{"A", "B"}},
      {"Z" + many, [&] { W w(301); w[0] = "Z"; return w; }()},
      // Longer than the table, few fields; separators past the last whole
      // sixteen bytes of the line buffer.
      {std::string(250, 'x') + "\tY", W{std::string(250, 'x'), "Y"}},
      {std::string(990, 'a') + "\tB\tC\t", W{std::string(990, 'a'), "B", "C", ""}},
  };
  for (const Case& c : cases) {
    seen.clear();
    EXPECT_TRUE(ParseText(kHeader70 + ("SIGNAL\tA\n" + c.line) + "\n!\n")) << c.line.size();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].lines.size(), 3u);
    EXPECT_EQ(seen[0].lines[1], c.words) << c.line.size();
  }
}

TEST_F(LinesTest, CarriageReturnAndEmptyLines) {
  std::vector<std::string> copies;
  Install(TBlockKind::Signal, [&](TFileParseImp& r, TFileOptions) {
    while (r.GetLine()) {
      copies.push_back(r.lineCopy);
      if (std::string(r.words[0]) == "!") break;
    }
    return true;
  });
  EXPECT_TRUE(ParseText(std::string(kHeader70) + "SIGNAL\tA\r\n\r\n\nPROP\tv\r\r\n!\r\n"));
  // One carriage return goes; a line of only one is empty and passed over.
  EXPECT_EQ(copies, (std::vector<std::string>{"PROP\tv\r", "!"}));
  EXPECT_EQ(reader.lineCount, 7);
}

TEST_F(LinesTest, LineOperationsWithoutSplitOrCopy) {
  std::istringstream s("Timing x y v7.0b\na  b\tc\r\n\nlast");
  TFileParseImp r;
  ASSERT_TRUE(r.OpenFromStream(s));
  ASSERT_EQ(r.DetermineInputFileType(), kFileNative);
  r.fieldSeparator = ' ';
  ASSERT_TRUE(r.GetLineNoDup());  // runs as one, carriage return kept
  EXPECT_EQ(WordsOf(r), (std::vector<std::string>{"a", "b", "c\r"}));
  ASSERT_TRUE(r.GetLineOnly());   // the empty line: read, not split
  EXPECT_STREQ(r.lineBuffer, "");
  EXPECT_EQ(r.wordCount, 3);
  ASSERT_TRUE(r.GetLine());       // a last line without a newline still counts
  EXPECT_EQ(WordsOf(r), (std::vector<std::string>{"last"}));
  EXPECT_EQ(r.lineCount, 4);
  EXPECT_FALSE(r.GetLine());
  EXPECT_FALSE(r.GetLineOnly());
  EXPECT_EQ(r.lineCount, 4);
  r.CloseWithoutDeleting();
}

// The status bar hears of the reading every 250th line, not on every line.
TEST_F(LinesTest, ProgressEvery250Lines) {
  std::string text = kHeader70;
  for (int i = 0; i < 600; ++i) text += "// comment\n";
  EXPECT_TRUE(ParseText(text));
  EXPECT_EQ(host.progressLines, (std::vector<int>{0, 250, 500}));
}

TEST_F(LinesTest, LinesUpTo999CharactersAreRead) {
  std::string value(999 - 5, 'v');
  EXPECT_TRUE(ParseText(std::string(kHeader70) + "SIGNAL\tA\nPROP\t" + value + "\n!\n"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].lines[1][1], value);
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LinesTest, OverlongLineStopsTheReadWithOneMessage) {
  std::string value(1200, 'v');
  std::string text = std::string(kHeader70) + "SIGNAL\tA\n!\nSIGNAL\tB\nPROP\t" + value +
                     "\n!\nSIGNAL\tC\n!\n";
  EXPECT_FALSE(ParseText(text, "long.tim"));
  EXPECT_TRUE(reader.StoppedEarly());
  // The record reader then sees the end of the input; that is not reported again.
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0],
            "Error in file long.tim at Line Number 6\n"
            "The line is longer than 999 characters.\n"
            "Reading stopped here; the file was not read completely.");
  ASSERT_EQ(seen.size(), 2u);  // A, and B cut short; C is not read
  EXPECT_EQ(host.processed, 1);  // what was read is still finished
  EXPECT_EQ(host.waitCursor, 0);
}

TEST_F(LinesTest, WordPastTheEndGivesLastWordAndMessage) {
  std::vector<std::string> got;
  Install(TBlockKind::Marker, [&](TFileParseImp& r, TFileOptions) {
    EXPECT_EQ(r.ReadNextField(), kFieldMin);
    got.emplace_back(r.GetStringFromArray(3));
    EXPECT_EQ(r.GetReadCode(), kReadOk);  // shown at once and cleared
    r.GetLineOnly();                      // an empty line: no words are left
    r.wordCount = 0;
    got.emplace_back(r.GetStringFromArray(1));
    EXPECT_EQ(r.wordCount, 1);
    return r.SkipRecord();
  });
  EXPECT_TRUE(ParseText(std::string(kHeader70) + "MARKER\nMIN\t5\n\n!\nSIGNAL\tS\n!\n", "m.tim"));
  EXPECT_EQ(got, (std::vector<std::string>{"5", ""}));
  ASSERT_EQ(BoxTexts().size(), 2u);
  EXPECT_EQ(BoxTexts()[0], "Error in file m.tim at Line Number 4\nINVALID STRING REQUEST\n");
  EXPECT_EQ(SeenKinds(), (std::vector<TBlockKind>{TBlockKind::Signal}));  // reading went on
  EXPECT_GE(host.repaints, 2);
}


// A stream that cannot tell its position: the reader cannot read ahead of
// the line it gives.
class TUnseekableBuf : public std::streambuf {
 public:
  explicit TUnseekableBuf(std::string text) : fText(std::move(text)) {
    setg(fText.data(), fText.data(), fText.data() + fText.size());
  }

 private:
  std::string fText;
};

// Lines of every length up to the longest, empty ones, carriage returns and
// a zero byte, across the blocks the reader reads ahead: the same lines,
// words and line count as from a stream read line by line.
TEST_F(LinesTest, ReadAheadGivesTheLinesOfTheStream) {
  std::string text = "Timing x y v7.0b\n";
  for (int i = 0; text.size() < 600 * 1024; ++i) {
    const int length = (i * 37) % 1000;
    std::string line;
    for (int k = 0; k < length; ++k) line += (k % 7 == 3) ? '\t' : static_cast<char>('a' + (i + k) % 26);
    if (i % 11 == 0) line += '\r';
    if (i % 29 == 0) line = "";
    if (i == 400) line = std::string("ab\0cd\tef", 8);
    text += line + "\n";
  }
  text += "last\tline";
  auto readAll = [](std::istream& in, bool raw) {
    std::vector<std::string> got;
    TFileParseImp r;
    EXPECT_TRUE(r.OpenFromStream(in));
    EXPECT_EQ(r.DetermineInputFileType(), kFileNative);
    r.fieldSeparator = '\t';
    while (raw ? r.GetLineOnly() : r.GetLine()) {
      std::string words = std::to_string(r.lineCount) + ":" + r.lineBuffer;
      if (!raw)
        for (int w = 0; w < r.wordCount; ++w) words += "|" + std::string(r.words[w]);
      got.push_back(words);
    }
    r.CloseWithoutDeleting();
    return got;
  };
  for (bool raw : {false, true}) {
    std::istringstream ahead(text);
    TUnseekableBuf buf(text);
    std::istream lineByLine(&buf);
    const std::vector<std::string> a = readAll(ahead, raw), b = readAll(lineByLine, raw);
    EXPECT_GT(a.size(), 1000u);
    EXPECT_EQ(a, b);
  }
}

// Readers one after another and one inside another (a library read while
// a diagram is) take their read-ahead blocks from those the ended ones
// left: small and large inputs in turn give every line as written.
TEST_F(LinesTest, ReadersInTurnAndNestedGiveTheirOwnLines) {
  auto text = [](char tag, int lines) {
    std::string t = "Timing x y v7.0b\n";
    for (int i = 0; i < lines; ++i) t += std::string(1, tag) + std::to_string(i) + "\tword\n";
    return t;
  };
  auto open = [](TFileParseImp& r, std::istream& in) {
    ASSERT_TRUE(r.OpenFromStream(in));
    EXPECT_EQ(r.DetermineInputFileType(), kFileNative);
    r.fieldSeparator = '\t';
  };
  auto expectLines = [](TFileParseImp& r, char tag, int from, int to) {
    for (int i = from; i < to; ++i) {
      ASSERT_TRUE(r.GetLine()) << tag << i;
      ASSERT_EQ(std::string(r.words[0]), std::string(1, tag) + std::to_string(i));
    }
  };
  for (int lines : {3, 40000, 10, 100000, 1}) {
    std::istringstream in(text('a', lines));
    TFileParseImp r;
    open(r, in);
    expectLines(r, 'a', 0, lines);
    EXPECT_FALSE(r.GetLine());
    r.CloseWithoutDeleting();
  }
  std::istringstream outerText(text('o', 50000));
  TFileParseImp outer;
  open(outer, outerText);
  expectLines(outer, 'o', 0, 20000);
  for (int lines : {5, 60000}) {
    std::istringstream innerText(text('i', lines));
    TFileParseImp inner;
    open(inner, innerText);
    expectLines(inner, 'i', 0, lines);
    EXPECT_FALSE(inner.GetLine());
    inner.CloseWithoutDeleting();
  }
  expectLines(outer, 'o', 20000, 50000);
  EXPECT_FALSE(outer.GetLine());
  outer.CloseWithoutDeleting();
}

// A record reader that gives a line back sets the stream and streamOffset
// to where the line began; an importer sets both to the start.  The reader
// reads on from there, whether the place is still in the block it read
// ahead or not.
TEST_F(LinesTest, ReadingGoesOnWhereTheStreamWasSet) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "L" + std::to_string(i) + "\tword\n";
  std::istringstream in(text);
  TFileParseImp r;
  ASSERT_TRUE(r.OpenFromStream(in));
  r.fieldSeparator = '\t';
  auto setBack = [&](std::streamoff at, int lineCount) {
    in.clear();
    in.seekg(at);
    r.streamOffset = at;
    r.lineCount = lineCount;
  };
  std::vector<std::pair<std::streamoff, int>> marks;
  for (int i = 0; i < 15000; ++i) {
    marks.emplace_back(r.streamOffset, r.lineCount);
    ASSERT_TRUE(r.GetLine());
  }
  for (int back : {14999, 14990, 100, 0}) {
    setBack(marks[back].first, marks[back].second);
    ASSERT_TRUE(r.GetLine());
    EXPECT_EQ(std::string(r.words[0]), "L" + std::to_string(back));
    EXPECT_EQ(r.lineCount, back + 1);
    ASSERT_TRUE(r.GetLine());
    EXPECT_EQ(std::string(r.words[0]), "L" + std::to_string(back + 1));
  }
  int n = 2;
  while (r.GetLine()) ++n;
  EXPECT_EQ(n, 20000);
  r.CloseWithoutDeleting();
}

TEST_F(LinesTest, TheValueOfALineLessItsKeyword) {
  // The whole line trimmed, the keyword's characters taken from its start,
  // trimmed again: blanks and tabs inside the value stay.
  struct Case {
    const char* line;
    std::size_t keyword;
    const char* value;
  } cases[] = {
      {"PERIODE\t20 + clk.Period", 7, "20 + clk.Period"},
      {" \tCustDispString\t a\tb  c \r\v\f", 14, "a\tb  c"},
      {"MIN\t\t", 3, ""},
      {"MIN", 3, ""},
      {"MIN", 9, ""},  // a keyword longer than the line takes it all
      {"", 4, ""},
      {"   \t ", 0, ""},
      {"COMMENT x", 0, "COMMENT x"},
      {"ABvalue", 2, "value"},  // the length counts, not a separator
      {"\tNameRTF\t{\\rtf1 a}", 7, "{\\rtf1 a}"},
  };
  for (const Case& c : cases) {
    std::strcpy(reader.lineCopy, c.line);
    EXPECT_EQ(reader.LineAfter(c.keyword), c.value) << '"' << c.line << '"';
    // As the record readers took it before, through a string.
    TMyString old(c.line);
    old.Trim(1, '\0');
    old.Delete(0, static_cast<unsigned>(c.keyword));
    old.Trim(1, '\0');
    EXPECT_EQ(reader.LineAfter(c.keyword), static_cast<const char*>(old)) << '"' << c.line << '"';
  }
  // A line as long as the reader holds.
  std::memset(reader.lineCopy, 'x', sizeof reader.lineCopy - 1);
  reader.lineCopy[sizeof reader.lineCopy - 1] = '\0';
  EXPECT_EQ(reader.LineAfter(1).size(), sizeof reader.lineCopy - 2);
}

}  // namespace
}  // namespace kvdoc
