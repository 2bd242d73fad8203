// Tokens, reserved words, numbers, strings and names; white space, comments
// and line counting.
#include "engine_fixture.h"

using namespace zembl;

namespace {

struct Tok {
  int code;
  std::string text;
  YYSTYPE value;
  int line;
};

struct LexTest : enginetest::EngineTest {
  std::vector<Tok> Lex(const std::string& text, const char* name = "t.v") {
    Source(text, name);
    std::vector<Tok> out;
    for (int guard = 0; guard < 100000; ++guard) {
      YYSTYPE v{};
      const int t = yylex(&v);
      out.push_back({t, gTokenBuffer, v, gLineNo});
      if (t == 0) break;
    }
    return out;
  }
  // The one constant a text lexes into.
  tree_node* Constant(const std::string& text) {
    auto toks = Lex(text);
    EXPECT_TRUE(toks[0].code == BASE_NUMBER || toks[0].code == NUMBER || toks[0].code == STRING) << text;
    return toks[0].value.node;
  }
};

TEST_F(LexTest, BasedNumbersWithXZAndExtraDigits) {
  struct Case {
    const char* text;
    const char* bits;
    const char* warning;
  } cases[] = {
      {"4'b1", "0001", nullptr},
      {"4'bx", "xxxx", nullptr},
      {"4'bz1", "zzz1", nullptr},
      {"8'hx5", "xxxx0101", nullptr},
      {"4'b?0", "zzz0", nullptr},
      {"6'o777", "111111", "Extra digits in octal number"},
      {"8'o777", "11111111", nullptr},
      {"8'hFFF", "11111111", "Extra digits in hexidecimal number"},
      {"8'hFF", "11111111", nullptr},
      {"3'b1010", "010", "Extra digits in binary number"},
      {"33'ox0000000000", "xxx000000000000000000000000000000", nullptr},
      {"8'h f_f", "11111111", nullptr},
      {"32'd4294967295", "11111111111111111111111111111111", nullptr},
      {"8'd256", "00000000", nullptr},
      {"3'd8", "000", nullptr},
      {"'b101", "00000000000000000000000000000101", nullptr},
  };
  for (const auto& c : cases) {
    client.warnings.clear();
    tree_node* t = Constant(c.text);
    ASSERT_NE(t, nullptr) << c.text;
    EXPECT_EQ(enginetest::Bits(t), c.bits) << c.text;
    EXPECT_EQ(t->type, BIT_CST_TYPE);
    if (c.warning) EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning}) << c.text;
    else EXPECT_TRUE(client.warnings.empty()) << c.text;
  }
  EXPECT_TRUE(client.errors.empty());
}

TEST_F(LexTest, WideDecimalsAreExact) {
  tree_node* t = Constant("64'd4294967296");
  EXPECT_EQ(BIT_CST_GROUP(t)[1].aval, 1u);
  EXPECT_EQ(BIT_CST_GROUP(t)[0].aval, 0u);
  t = Constant("64'd18446744073709551615");  // above 2^53: no digit is lost
  EXPECT_EQ(BIT_CST_GROUP(t)[0].aval, 0xffffffffu);
  EXPECT_EQ(BIT_CST_GROUP(t)[1].aval, 0xffffffffu);
  t = Constant("64'd9007199254740993");
  EXPECT_EQ(BIT_CST_GROUP(t)[0].aval, 1u);
  EXPECT_EQ(BIT_CST_GROUP(t)[1].aval, 0x200000u);
}

TEST_F(LexTest, NumberErrors) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"8'd1x", "Illegal digit(s) in decimal number"},
      {"0'b1", "Illegal length in constant"},
      {"300000'b1", "Illegal length in constant"},
      {"4'b102", "Illegal digit in binary number"},
      {"4'o8", "Illegal digit in octal number: '8'"},
      {"8'hg1", "Illegal digit in hexidecimal number"},
      {"8' hff", "Illegal radix  "},
      {"1.2.3", "Too many decimal points in floating point constant"},
  };
  for (const auto& c : cases) {
    client.errors.clear();
    Lex(c.text);
    ASSERT_FALSE(client.errors.empty()) << c.text;
    EXPECT_EQ(client.errors[0].text, c.error) << c.text;
    EXPECT_EQ(client.errors[0].file, "t.v");
    EXPECT_EQ(client.errors[0].line, 1);
  }
}

TEST_F(LexTest, DecimalAndRealNumbers) {
  auto t = Lex("12 1_000 1.5 1e-3 1e+3 2.5E2 4294967296");
  ASSERT_EQ(t[0].code, NUMBER);
  EXPECT_EQ(INT_CST_LOW(t[0].value.node), 12u);
  EXPECT_EQ(INT_CST_LOW(t[1].value.node), 1000u);
  EXPECT_EQ(t[2].value.node->code, REAL_CST);
  EXPECT_DOUBLE_EQ(REAL_CST_VALUE(t[2].value.node), 1.5);
  EXPECT_DOUBLE_EQ(REAL_CST_VALUE(t[3].value.node), 0.001);
  EXPECT_DOUBLE_EQ(REAL_CST_VALUE(t[4].value.node), 1000.0);  // one real, as Verilog writes it
  EXPECT_DOUBLE_EQ(REAL_CST_VALUE(t[5].value.node), 250.0);
  EXPECT_EQ(t[6].value.node->width, 64u);
  EXPECT_EQ(INT_CST_HIGH(t[6].value.node), 1u);
  EXPECT_EQ(t[7].code, EOF_);
  EXPECT_EQ(t[8].code, 0);
}

TEST_F(LexTest, SizeAfterHashIsADelay) {
  auto t = Lex("#2'b1 x = 2 'b1;");
  EXPECT_EQ(t[0].code, '#');
  EXPECT_EQ(t[1].code, NUMBER);
  EXPECT_EQ(t[2].code, BASE_NUMBER);
  EXPECT_EQ(enginetest::Bits(t[2].value.node).size(), 32u);
  EXPECT_EQ(t[3].code, IDENTIFIER);
  EXPECT_EQ(t[5].code, BASE_NUMBER);  // a size and its base may stand apart
  EXPECT_EQ(enginetest::Bits(t[5].value.node), "01");
}

TEST_F(LexTest, Strings) {
  EXPECT_EQ(enginetest::Bits(Constant("\"\"")), "00000000");
  tree_node* ab = Constant("\"AB\"");
  EXPECT_EQ(BIT_CST_GROUP(ab)[0].aval, 0x4142u);
  EXPECT_EQ(BIT_CST_RADIX(ab), CHARS);
  EXPECT_TRUE(is_string(ab));
  tree_node* esc = Constant("\"\\\"\\\\\\n\\t\\101\\x\"");
  EXPECT_EQ(BIT_CST_NBITS(esc), 6 * 8);
  EXPECT_EQ(BIT_CST_GROUP(esc)[0].aval, uint32_t('\n' << 24 | '\t' << 16 | 'A' << 8 | 'x'));
  auto t = Lex("\"open\nx");
  EXPECT_EQ(Errors(), std::vector<std::string>{"Missing quote"});
  EXPECT_EQ(t[1].code, IDENTIFIER);
  EXPECT_EQ(t[1].line, 2);
}

// A string's characters are taken in runs up to a quote, a backslash or a
// line end: what stops a run, escapes next to each other and to the quote,
// and the value's bytes packed four to a group for every length.
TEST_F(LexTest, StringRunsEscapesAndPacking) {
  struct Case {
    std::string text;
    std::string value;  // the string's characters
    bool missing;       // a "Missing quote" error
    int next_line;      // the line of the token after the string
  } cases[] = {
      {"\"a\" x", "a", false, 1},
      {"\"\\101B\" x", "AB", false, 1},          // an octal escape ends at a letter
      {"\"\\1010\" x", "A0", false, 1},          // three digits at most
      {"\"\\7\\\"\" x", "\7\"", false, 1},       // an escape right after an escape
      {"\"a\\\"b\\\"c\" x", "a\"b\"c", false, 1},  // quotes that do not end it
      {"\"\\\\\" x", "\\", false, 1},
      {"\"ab\\\nx", "ab", true, 2},              // a backslash before the line end
      {"\"ab\\7\nx", "ab\7", true, 2},           // an octal escape before it
      {"\"ab\nx \"c\"", "ab", true, 2},
      {"\"abc", "abc", true, 1},                 // the end of the input
      {"\"ab\\", "ab", true, 1},
      {std::string("\"a\0b\" x", 7), std::string("a\0b", 3), false, 1},
      {"\"" + std::string(300, 'q') + "\\n" + std::string(300, 'r') + "\" x",
       std::string(300, 'q') + "\n" + std::string(300, 'r'), false, 1},  // past the token buffer
  };
  for (const auto& c : cases) {
    client.errors.clear();
    const auto t = Lex(c.text);
    ASSERT_EQ(t[0].code, STRING) << c.text;
    EXPECT_EQ(std::string(t[0].text), c.value.substr(0, c.value.find('\0'))) << c.text;
    EXPECT_EQ(Errors(), c.missing ? std::vector<std::string>{"Missing quote"} : std::vector<std::string>{})
        << c.text;
    if (t[1].code != EOF_) {
      EXPECT_EQ(t[1].line, c.next_line) << c.text;
    }
    tree_node* v = t[0].value.node;
    const size_t n = c.value.size();
    ASSERT_EQ(BIT_CST_NBITS(v), long(8 * (n ? n : 1))) << c.text;
    for (size_t i = 0; i < n; ++i) {
      const size_t bit = (n - 1 - i) * 8;
      EXPECT_EQ((BIT_CST_GROUP(v)[bit / 32].aval >> (bit % 32)) & 0xff, uint32_t(uint8_t(c.value[i])))
          << c.text << " character " << i;
    }
  }
  // Every length packs into whole groups with the last character lowest.
  for (int n = 1; n <= 9; ++n) {
    const std::string chars = std::string("ABCDEFGHI").substr(0, size_t(n));
    tree_node* v = Constant("\"" + chars + "\"");
    std::string back;
    for (int i = n - 1; i >= 0; --i) back += char(BIT_CST_GROUP(v)[i / 4].aval >> (i % 4 * 8));
    EXPECT_EQ(back, chars) << n;
    const int used = (n - 1) % 4 + 1;  // bytes of the top group
    if (used < 4) {
      EXPECT_EQ(BIT_CST_GROUP(v)[(n - 1) / 4].aval >> (8 * used), 0u) << n;
    }
  }
}

// Comments and blank runs read in one pass: the lines they hold, stars that
// do not end a comment, and the byte 0 after white space (ignored with a
// warning) against the byte 0 where a token starts (the end of the input).
TEST_F(LexTest, CommentAndBlankRuns) {
  struct Case {
    std::string text;
    int line;  // of the name after them
    std::vector<std::string> errors;
  } cases[] = {
      {"/**/ x", 1, {}},
      {"/***/ x", 1, {}},
      {"/* a ** b ***/ x", 1, {}},
      {"/*\n\n\n*/ x", 4, {}},
      {"/* *\n* */\n x", 3, {}},
      {"/* /\n* */ x", 2, {}},            // a line end between the slash and the star
      {"/* a/* b /* */ x", 1, {"/* found in comment", "/* found in comment"}},
      {"/* a*b */ x", 1, {}},
      {" \t\v\f\r\b x", 1, {}},
      {" \t\n \n\t\t x", 3, {}},
      {"/* a */ \t /* b\n */  \n x", 3, {}},
  };
  for (const auto& c : cases) {
    client.errors.clear();
    const auto t = Lex(c.text);
    ASSERT_EQ(t[0].code, IDENTIFIER) << c.text;
    EXPECT_EQ(t[0].line, c.line) << c.text;
    EXPECT_EQ(Errors(), c.errors) << c.text;
  }
  client.errors.clear();
  EXPECT_EQ(Lex("x /* a\n b*")[1].code, EOF_);
  EXPECT_EQ(Errors(), std::vector<std::string>{"unterminated comment block"});
  client.warnings.clear();
  const auto t = Lex(std::string("a \0b", 4));
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[1].text, "b");
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Unprintable character ignored: 0x000"});
}

TEST_F(LexTest, NamesAndReservedWords) {
  auto t = Lex("large wire $setup and or a.b.c $display.x \\a+b  \\a+b .c endtable");
  EXPECT_EQ(t[0].code, IDENTIFIER);
  EXPECT_STREQ(IDENTIFIER_POINTER(t[0].value.node), "large");
  EXPECT_EQ(t[1].code, NETTYPE);
  EXPECT_EQ(t[1].value.integer, 10);
  EXPECT_EQ(t[2].code, SETUP);
  EXPECT_EQ(t[3].code, LOGIC);
  EXPECT_EQ(t[3].value.integer, 21);
  EXPECT_EQ(t[4].code, OR);
  EXPECT_EQ(t[5].code, HIERARCHY_IDENTIFIER);
  EXPECT_EQ(t[5].text, "a.b.c");
  EXPECT_EQ(t[6].code, SYSTEM_IDENTIFIER);
  EXPECT_EQ(t[7].code, '.');
  EXPECT_EQ(t[8].code, IDENTIFIER);
  EXPECT_EQ(t[9].code, IDENTIFIER);
  EXPECT_STREQ(IDENTIFIER_POINTER(t[9].value.node), "a+b");
  EXPECT_EQ(t[10].code, HIERARCHY_IDENTIFIER);
  EXPECT_STREQ(IDENTIFIER_POINTER(t[10].value.node), "a+b.c");
  EXPECT_EQ(t[11].code, ENDTABLE);
  EXPECT_EQ(Lex("\\esc")[0].code, IDENTIFIER);
  // Every reserved word, and only those, is found; case matters.
  for (const char* w : {"module", "endmodule", "macromodule", "output_symbol", "rtranif1", "$setuphold", "weak1",
                        "casez", "specparam", "endprimitive"})
    EXPECT_NE(is_reserved_word(w, int(std::strlen(w))), nullptr) << w;
  for (const char* w : {"Module", "large", "elsif", "x", "modules", "$display"})
    EXPECT_EQ(is_reserved_word(w, int(std::strlen(w))), nullptr) << w;
}

// A name takes letters, digits, '_' and '$' and nothing else: the
// characters on either side of those ranges, bytes above 127 and the NUL
// end it.  Names as long as the rest of the text and a comment that ends
// the text are read up to the text's end.
TEST_F(LexTest, WhatEndsANameAndAComment) {
  struct Case {
    std::string text;
    std::vector<int> codes;
    const char* name;  // the first token's text
  } cases[] = {
      {"_a$9Zz", {IDENTIFIER, EOF_}, "_a$9Zz"},
      {"ab@", {IDENTIFIER, '@', EOF_}, "ab"},
      {"ab[", {IDENTIFIER, '[', EOF_}, "ab"},
      {"ab{", {IDENTIFIER, '{', EOF_}, "ab"},
      {"ab/c", {IDENTIFIER, '/', IDENTIFIER, EOF_}, "ab"},
      {"ab:", {IDENTIFIER, ':', EOF_}, "ab"},
      {"ab`", {IDENTIFIER, EOF_}, "ab"},  // a directive without a name
      {"ab\\x", {IDENTIFIER, IDENTIFIER, EOF_}, "ab"},
      {"a9\xff" "b", {IDENTIFIER, IDENTIFIER, EOF_}, "a9"},
      {std::string("ab\0cd", 5), {IDENTIFIER, EOF_}, "ab"},
      {"$x.y", {SYSTEM_IDENTIFIER, '.', IDENTIFIER, EOF_}, "$x"},
      {"a.b1.c", {HIERARCHY_IDENTIFIER, EOF_}, "a.b1.c"},
      {"x // note", {IDENTIFIER, EOF_}, "x"},
      {"x //\ny", {IDENTIFIER, IDENTIFIER, EOF_}, "x"},
  };
  for (const auto& c : cases) {
    const auto t = Lex(c.text);
    std::vector<int> codes;
    for (const Tok& k : t) codes.push_back(k.code);
    codes.pop_back();  // the 0 after EOF_
    EXPECT_EQ(codes, c.codes) << c.text;
    EXPECT_EQ(t[0].text, c.name) << c.text;
  }
  EXPECT_EQ(Lex("x //\ny")[1].line, 2);
}

TEST_F(LexTest, OperatorsAndPunctuation) {
  auto t = Lex("!= !== && &&& *> -> <= << < == === => >= >> > ^~ ~^ || ~& ~| ! & * - = ^ | ~ ; @ ?");
  const int want[] = {LOGICAL_INEQUALITY, CASE_INEQUALITY, ANDAND, ANDANDAND, STARARROW, ARROW_, LE, LEFT_SHIFT,
                      LT, LOGICAL_EQUALITY, CASE_EQUALITY, EQUALARROW, GE, RIGHT_SHIFT, GT, XNOR, XNOR, OROR,
                      REDUCTION_NAND, REDUCTION_NOR, '!', '&', '*', '-', '=', '^', '|', '~', ';', '@', '?', EOF_, 0};
  ASSERT_EQ(t.size(), std::size(want));
  for (size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].code, want[i]) << i;
  EXPECT_EQ(Lex("a<=b")[1].code, LE);
  EXPECT_EQ(Lex("\x01x")[0].code, IDENTIFIER);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Unprintable character ignored: 0x001"});
}

// Each byte of a run that is no text is ignored with a warning of its own,
// on its line; a blank, a line end or the byte 0 (the end) ends the run, and
// text a conditional leaves out warns of none.
TEST_F(LexTest, RunsOfUnprintableBytes) {
  const char text[] = "\x01\x7f\xff\x1f a\x02\x80\n\x0e`ifdef NO\n\x05\x06\n`endif\x10" "b\x03\0\x04";
  const auto t = Lex(std::string(text, sizeof text - 1));
  std::vector<int> codes;
  for (const Tok& k : t) codes.push_back(k.code);
  EXPECT_EQ(codes, (std::vector<int>{IDENTIFIER, IDENTIFIER, EOF_, 0}));
  EXPECT_EQ(t[1].text, "b");
  const char* want[][2] = {{"0x001", "1"}, {"0x07f", "1"}, {"0x0ff", "1"}, {"0x01f", "1"}, {"0x002", "1"},
                           {"0x080", "1"}, {"0x00e", "2"}, {"0x010", "4"}, {"0x003", "4"}};
  ASSERT_EQ(client.warnings.size(), std::size(want));
  std::string lines;
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(client.warnings[i].text, std::string("Unprintable character ignored: ") + want[i][0]) << i;
    EXPECT_EQ(std::to_string(client.warnings[i].line), want[i][1]) << i;
    lines += std::string("t.v: L") + want[i][1] + ": warning: Unprintable character ignored: " + want[i][0] + "\n";
  }
  EXPECT_EQ(client.output, lines);
  EXPECT_EQ(gWarningCount, int(std::size(want)));
}

// A run longer than the lexer takes in one part, and each part's end, give
// every byte its warning in order; a file name too long for the message's
// fixed buffer is kept whole in each of them.
TEST_F(LexTest, LongRunsOfUnprintableBytes) {
  for (const size_t length : {255, 256, 257, 600}) {
    for (const size_t nameLength : {size_t(3), size_t(700)}) {
      SCOPED_TRACE(std::to_string(length) + " bytes, name of " + std::to_string(nameLength));
      client.warnings.clear();
      client.output.clear();
      gWarningCount = gPerByteWarnings = 0;
      std::string text;
      for (size_t i = 0; i < length; ++i) text += char(0x80 + i % 0x80);
      const std::string name = std::string(nameLength - 2, 'f') + ".v";
      const auto t = Lex(text + "\nx", name.c_str());
      ASSERT_EQ(t[0].code, IDENTIFIER);
      ASSERT_EQ(client.warnings.size(), length);
      std::string lines;
      for (size_t i = 0; i < length; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x0%02x", unsigned(0x80 + i % 0x80));
        ASSERT_EQ(client.warnings[i].text, std::string("Unprintable character ignored: ") + hex) << i;
        lines += name + ": L1: warning: Unprintable character ignored: " + hex + "\n";
      }
      EXPECT_EQ(client.output, lines);
      EXPECT_EQ(gWarningCount, int(length));
    }
  }
}

// A binary file, or a macro text with such bytes used over and over, would
// give a warning for each of millions of bytes: a compile warns about the
// first thousand, says once that it goes on without, and stays quiet after.
TEST_F(LexTest, UnprintableBytesAreWarnedAboutAThousandTimesAtMost) {
  client.warnings.clear();
  gWarningCount = gPerByteWarnings = 0;
  const std::string run(700, char(0x90));
  const auto t = Lex(run + "\na " + run + "\nb " + run + "\nc", "bin.v");
  ASSERT_GE(t.size(), 3u);
  EXPECT_EQ(t[0].text + t[1].text + t[2].text, "abc") << "the names between the runs are read";
  EXPECT_EQ(t[2].code, IDENTIFIER);
  ASSERT_EQ(client.warnings.size(), 1001u);
  EXPECT_EQ(client.warnings[999].text, "Unprintable character ignored: 0x090");
  EXPECT_EQ(client.warnings[999].line, 2);
  EXPECT_EQ(client.warnings[1000].text, "Further unprintable characters ignored without a warning (1000 warned about)");
  EXPECT_EQ(gWarningCount, 1001);
}

// A message's text and its printed line, short and longer than any fixed
// buffer, given as one string or formatted.
TEST_F(LexTest, MessageTextsAndLines) {
  client.SetInputFileName("m.v");
  gLineNo = 7;
  const std::string name(3000, 'n');
  warning("%s", name.c_str());
  warning("%s and %d", name.c_str(), 5);
  warning("%s", "short");
  error("bad %c%s", 'x', "y");
  error("%s", name.c_str());
  ASSERT_EQ(Warnings(), (std::vector<std::string>{name, name + " and 5", "short"}));
  ASSERT_EQ(Errors(), (std::vector<std::string>{"bad xy", name}));
  EXPECT_EQ(client.output, "m.v: L7: warning: " + name + "\nm.v: L7: warning: " + name +
                               " and 5\nm.v: L7: warning: short\nm.v: L7: error: bad xy\nm.v: L7: error: " + name + "\n");
}

TEST_F(LexTest, CommentsAndLines) {
  auto t = Lex("a // x\n/* one\n two */ b\n/* /* again */ c\nd");
  EXPECT_EQ(t[1].line, 3);
  EXPECT_EQ(t[2].line, 4);
  EXPECT_EQ(t[3].line, 5);  // no line feed at the end: lines = line feeds + 1
  EXPECT_EQ(Errors(), std::vector<std::string>{"/* found in comment"});
  client.errors.clear();
  Lex("a /* open\n\n");
  EXPECT_EQ(Errors(), std::vector<std::string>{"unterminated comment block"});
  client.errors.clear();
  t = Lex("a // last line");
  EXPECT_EQ(t[1].code, EOF_);
  EXPECT_TRUE(client.errors.empty());
}

TEST_F(LexTest, EndOfInputIsDeliveredOnceThenZero) {
  auto t = Lex("x");
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[1].code, EOF_);
  EXPECT_EQ(t[2].code, 0);
}

TEST_F(LexTest, TokenBufferGrowsForLongNames) {
  free(gTokenBuffer);
  gTokenBuffer = nullptr;
  gMaxToken = 0;
  struct Case {
    size_t len;
    unsigned cap;
  } cases[] = {{39, 40}, {40, 90}, {200, 390}};
  for (const auto& c : cases) {
    const std::string name(c.len, 'n');
    auto t = Lex(name);
    EXPECT_EQ(t[0].text, name);
    EXPECT_EQ(gMaxToken, c.cap) << c.len;
  }
}

TEST_F(LexTest, BasedNumberLongerThanTheTokenBuffer) {
  // The buffer grows while the digits are read; they are taken from where
  // they landed.
  free(gTokenBuffer);
  gTokenBuffer = nullptr;
  gMaxToken = 0;
  const std::string bits = "1" + std::string(98, '0') + "1";
  tree_node* t = Constant("100'b" + bits);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(enginetest::Bits(t), bits);
  EXPECT_TRUE(client.errors.empty());
}

TEST_F(LexTest, ModesForPrimitiveTablesAndEdges) {
  Source("01 x0 1 ");
  gEnableEdgeDigit = 1;
  YYSTYPE v;
  EXPECT_EQ(yylex(&v), DOUBLE_DIGIT);
  EXPECT_EQ(v.double_digit[1], 1);
  EXPECT_EQ(yylex(&v), DOUBLE_DIGIT);
  EXPECT_EQ(v.double_digit[0], 3);
  gEnableEdgeDigit = 0;
  Source("0 ? r * begin");
  gEnableUdpParse = 1;
  EXPECT_EQ(yylex(&v), UDP_ZERO);
  EXPECT_EQ(yylex(&v), UDP_HOOK);
  EXPECT_EQ(yylex(&v), UDP_CHAR);
  EXPECT_EQ(v.character, 'r');
  EXPECT_EQ(yylex(&v), UDP_CHAR);
  EXPECT_EQ(yylex(&v), UDP_B);
  EXPECT_EQ(yylex(&v), IDENTIFIER);
  EXPECT_STREQ(gTokenBuffer, "egin");
}

}  // namespace
