// The flat XML element list: its writer's layout, the escaping of markup
// characters, attribute reading, and expat's callbacks turned into
// elements, with the faults of a file named by line and column.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "document/xmldoc.h"

namespace {

// A document whose list is given by the test and whose reading only keeps
// what was parsed.
class TPlainList : public TXMLList {
 public:
  std::vector<TElement> parsed;
  void (*fill)(TPlainList&) = nullptr;

 protected:
  void CreateElementList() override {
    if (fill) fill(*this);
  }
  bool ParseElementList() override {
    for (const TElement* e : elements) parsed.push_back(*e);
    return true;
  }
};

std::string Dump(const std::vector<TElement>& list) {
  std::string out;
  for (const TElement& e : list) {
    if (e.type == TElement::kStart) out += "<" + e.name + ">";
    else if (e.type == TElement::kEnd) out += "</" + e.name + ">";
    else out += "[" + e.text + "]";
  }
  return out;
}

TEST(XmlDocTest, WriterLaysOutNestedAndTextElements) {
  TPlainList doc;
  doc.docType = "<!DOCTYPE a>";
  doc.fill = [](TPlainList& d) {
    d.Psh("a", nullptr, TElement::kStart);
    TAttributeList atts;
    atts.Psh("x", "1");
    atts.Psh("empty", "");
    d.Psh("b", &atts, TElement::kStart);
    EXPECT_TRUE(atts.Empty());  // moved into the element
    d.Psh("", nullptr, TElement::kText, "t");
    d.Psh("b", nullptr, TElement::kEnd);
    d.Psh("c", nullptr, TElement::kStart);
    d.Psh("c", nullptr, TElement::kEnd);
    d.Psh("a", nullptr, TElement::kEnd);
  };
  std::ostringstream out;
  ASSERT_TRUE(doc.WriteFile(out));
  EXPECT_EQ(out.str(), "<!DOCTYPE a>\n<a>\n  <b x=\"1\">t</b>\n  <c></c>\n</a>");
  EXPECT_EQ(doc.Size(), 0u);  // the list lives for one write
}

TEST(XmlDocTest, MarkupCharactersBecomeReferences) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a<b;c", "a&lt;b&#59;c"},
      {"", ""},
      {"&\"'>", "&amp;&quot;&apos;&gt;"},
      {"50%|x", "50&#37;&#124;x"},
      {"tab\there\nline", "tab&#9;here&#10;line"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},      // UTF-8 stays as it is
      {"caf\xE9", "caf&#233;"},            // a Latin-1 byte is no UTF-8
      {"\xED\xA0\x80", "&#237;&#160;&#128;"},  // an encoded surrogate neither
      {"bell\x07", "bell&#xFFFD;"},        // XML cannot hold it at all
  };
  for (const auto& c : cases) EXPECT_EQ(MakeSGMLString(c.in), c.out) << c.in;
  // No fixed buffer: a long text of markup characters is written whole.
  EXPECT_EQ(MakeSGMLString(std::string(5000, ';')).size(), 5000u * 5);
}

// The plain runs are found several characters at a time: a character to
// replace is found wherever it stands in a run, and nothing else is.
TEST(XmlDocTest, ReferencesAreFoundAtEveryPlaceOfALongRun) {
  const struct {
    const char* in;
    const char* out;
  } specials[] = {{"&", "&amp;"},   {"<", "&lt;"},     {">", "&gt;"},      {"\"", "&quot;"},
                  {"'", "&apos;"},  {";", "&#59;"},    {"%", "&#37;"},     {"|", "&#124;"},
                  {"\t", "&#9;"},   {"\x1F", "&#xFFFD;"}, {"\xE9", "&#233;"}, {"\xC3\xA9", "\xC3\xA9"},
                  {"~\x7F ", "~\x7F "}};
  for (const auto& sp : specials)
    for (std::size_t length = 0; length <= 20; ++length)
      for (std::size_t at = 0; at <= length; ++at) {
        const std::string before(at, 'x'), after(length - at, 'y');
        const std::string in = before + sp.in + after;
        const std::string want = before + sp.out + after;
        EXPECT_EQ(MakeSGMLString(in), want) << in;
        std::string appended = "<";
        AppendEscaped(appended, in);
        EXPECT_EQ(appended, "<" + want) << in;
      }
}

TEST(XmlDocTest, AttributesReadAsTheMarkupMeansThem) {
  TAttributeList a;
  a.Psh("empty", "");
  a.Psh("zero", "0");
  a.Psh("no", "no");
  a.Psh("false", "false");
  a.Psh("one", "1");
  a.Psh("up", 2.9);
  a.Psh("down", -2.9);
  EXPECT_EQ(a.GetAttribute("empty"), nullptr);
  EXPECT_EQ(a.GetAttribute("missing"), nullptr);
  EXPECT_TRUE(a.GetBool("empty", true));
  EXPECT_FALSE(a.GetBool("zero", true));
  EXPECT_TRUE(a.GetBool("no", false));
  EXPECT_TRUE(a.GetBool("false", false));
  EXPECT_TRUE(a.GetBool("one", false));
  EXPECT_STREQ(a.GetAttribute("up"), "2");
  EXPECT_STREQ(a.GetAttribute("down"), "-2");
}

TEST(XmlDocTest, ReadingJoinsCharacterDataAndDropsLayout) {
  TPlainList doc;
  ASSERT_TRUE(doc.ReadText("<a>\n  <b>x\ny</b>\n</a>", "t.xml")) << doc.ErrorText();
  EXPECT_EQ(Dump(doc.parsed), "<a><b>[xy]</b></a>");

  // References are text, line ends among them too; the three entities of
  // older files read as their characters, in text and in attributes.
  TPlainList refs;
  ASSERT_TRUE(refs.ReadText("<a v=\"1&semi;2&percnt;3&verbar;4&#10;5\">p&amp;q&semi;r&#10;s &lt;&#59;&#37;&#124;</a>",
                            "t.xml"))
      << refs.ErrorText();
  ASSERT_EQ(refs.parsed.size(), 3u);
  EXPECT_STREQ(refs.parsed[0].GetAttribute("v"), "1;2%3|4\n5");
  EXPECT_EQ(refs.parsed[1].text, "p&q;r\ns <;%|");
}

// Blanks between tags are layout unless written as references; blanks
// inside a text stay, also where the text's pieces meet; a text stands
// where its first piece began.
TEST(XmlDocTest, LayoutBlanksAndTextPieces) {
  const struct {
    const char* xml;
    const char* dump;
  } cases[] = {
      {"<a>  <b/>  </a>", "<a><b></b></a>"},
      {"<a>&#32;<b/></a>", "<a>[ ]<b></b></a>"},
      {"<a>  &#32;  <b/></a>", "<a>[     ]<b></b></a>"},
      {"<a>  x  <b/></a>", "<a>[  x  ]<b></b></a>"},
      {"<a>\n  x\n  y</a>", "<a>[  x  y]</a>"},
      {"<a>x<!-- c -->  y</a>", "<a>[x  y]</a>"},
      {"<a>  <!-- c -->  <b/></a>", "<a><b></b></a>"},
  };
  for (const auto& c : cases) {
    TPlainList doc;
    ASSERT_TRUE(doc.ReadText(c.xml, "t.xml")) << c.xml << ": " << doc.ErrorText();
    EXPECT_EQ(Dump(doc.parsed), c.dump) << c.xml;
  }
  TPlainList placed;
  ASSERT_TRUE(placed.ReadText("<a>\n\n   x\n y<b/></a>", "t.xml"));
  ASSERT_EQ(placed.parsed.size(), 5u);
  EXPECT_EQ(placed.parsed[1].text, "   x y");
  EXPECT_EQ(placed.parsed[1].line, 3);
  EXPECT_EQ(placed.parsed[1].column, 1);
}

TEST(XmlDocTest, LongTextsAreCutOnlyPerPiece) {
  const std::string big(12000, 'q');
  TElement e("t", nullptr, TElement::kText, big.c_str());
  EXPECT_EQ(e.text.size(), 10000u);
  TPlainList doc;
  ASSERT_TRUE(doc.ReadText("<a>" + big + "</a>", "t.xml"));
  ASSERT_EQ(doc.parsed.size(), 3u);
  EXPECT_EQ(doc.parsed[1].text, big);
  // Two-byte characters across the cut, and a line end inside: one text.
  std::string wide;
  for (int i = 0; i < 7000; ++i) wide += i == 3000 ? "\n" : "\xc3\xa9";
  TPlainList utf;
  ASSERT_TRUE(utf.ReadText("<a>" + wide + "</a>", "t.xml"));
  ASSERT_EQ(utf.parsed.size(), 3u);
  std::string joined = wide;
  joined.erase(joined.find('\n'), 1);
  EXPECT_EQ(utf.parsed[1].text, joined);
}

TEST(XmlDocTest, FaultsNameTheFileLineAndColumn) {
  const struct {
    const char* text;
    const char* where;  // the start of the error text
    const char* what;   // a part of it
  } cases[] = {
      {"<a>\n<b></a>", "f.xml:2:", "mismatched tag"},
      {"<a>\n  <b>text", "f.xml:2:", "no element found"},
      {"", "f.xml:1:", "no element found"},
      {"<a>&nbsp;</a>", "f.xml:1:", "nbsp"},
      {"<a x='1' x='2'/>", "f.xml:1:", "duplicate attribute"},
      {"<a>\xff</a>", "f.xml:1:", "invalid token"},
  };
  for (const auto& c : cases) {
    TPlainList doc;
    EXPECT_FALSE(doc.ReadText(c.text, "f.xml")) << c.text;
    EXPECT_EQ(doc.ErrorText().rfind(c.where, 0), 0u) << doc.ErrorText();
    EXPECT_NE(doc.ErrorText().find(c.what), std::string::npos) << doc.ErrorText();
    EXPECT_TRUE(doc.parsed.empty()) << "a broken file is not handed on: " << c.text;
  }
}

// The text is checked whole before any element is made: where a text
// breaks, late or early, the fault is named where expat met it, and a
// text that parses reads as before.
TEST(XmlDocTest, AFaultFarIntoTheTextIsNamedWhereItIs) {
  std::string rows;
  for (int i = 0; i < 200; ++i) rows += "<r n='" + std::to_string(i) + "'>text &semi; more</r>\n";
  const std::string head = "<!DOCTYPE a SYSTEM \"a.dtd\">\n<a>\n" + rows;
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {head + "</a>", ""},
      {head + "<r>&nbsp;</r></a>", "f.xml:203:4: unknown entity \"&nbsp;\""},
      {head + "<r x='1' x='2'/></a>", "f.xml:203:10: duplicate attribute"},
      {head + "<r>", "f.xml:203:4: no element found"},
      {head + "<r>text</x></a>", "f.xml:203:10: mismatched tag"},
      {"<a>\n<b>&nbsp;</b>\n" + rows + "</a>", "f.xml:2:4: unknown entity \"&nbsp;\""},
  };
  for (const auto& c : cases) {
    TPlainList doc;
    EXPECT_EQ(doc.ReadText(c.text, "f.xml"), !*c.error) << c.error;
    EXPECT_EQ(doc.ErrorText(), c.error);
    if (*c.error) {
      EXPECT_TRUE(doc.parsed.empty()) << c.error;
    } else {
      ASSERT_EQ(doc.parsed.size(), 2u + 200u * 3u);
      EXPECT_EQ(doc.parsed[2].text, "text ; more");
      EXPECT_EQ(doc.parsed[1].GetAttribute("n"), std::string("0"));
    }
  }
}

// A file never makes the reader open another file.
TEST(XmlDocTest, ExternalEntitiesAreNotLoaded) {
  TPlainList doc;
  const std::string text =
      "<!DOCTYPE a [<!ENTITY x SYSTEM \"/etc/passwd\">]>\n<a>&x;</a>";
  EXPECT_FALSE(doc.ReadText(text, "f.xml"));
  EXPECT_TRUE(doc.parsed.empty());
  EXPECT_NE(doc.ErrorText().find("f.xml:2:"), std::string::npos) << doc.ErrorText();
}

// Everything a reader sees of the elements, attributes and places included.
std::string FullDump(const std::vector<TElement>& list) {
  std::string out;
  for (const TElement& e : list) {
    out += std::to_string(e.type) + "|" + e.name + "|" + e.text + "|" + std::to_string(e.line) + ":" +
           std::to_string(e.column) + (e.referenced ? "|ref" : "") + (e.inlineSection ? "|inline" : "");
    for (const TSGMLAttribute& a : e.attributes) out += "|" + a.name + "=" + a.value;
    out += "\n";
  }
  return out;
}

// The elements of one read are made in the room an earlier read left:
// nothing of the earlier document (more elements, longer names and texts,
// more attributes, referenced text) shows in a later one, and a list read
// while another one is being read keeps to its own elements.
TEST(XmlDocTest, ReadsInTheRoomOfEarlierReadsMakeTheSameElements) {
  const std::string small = "<a x=\"1\">\n  <b>t</b>\n  <c/>\n</a>";
  std::string large = "<root.element.with.a.long.name>";
  for (int i = 0; i < 700; ++i)
    large += "<an.element.name.longer.than.a.short.string first.attribute.name=\"v" + std::to_string(i) +
             "\" second=\"a value longer than sixteen bytes\" third=\"3\">&#32;text &amp; more " +
             std::string(static_cast<std::size_t>(i % 40), 'x') + "</an.element.name.longer.than.a.short.string>";
  large += std::string(TElement::kMaxText + 50, 'y') + "</root.element.with.a.long.name>";

  auto read = [](const std::string& text) {
    TPlainList doc;
    EXPECT_TRUE(doc.ReadText(text, "t.xml")) << doc.ErrorText();
    return FullDump(doc.parsed);
  };
  const std::string smallFirst = read(small);
  const std::string largeFirst = read(large);
  EXPECT_EQ(read(small), smallFirst);
  EXPECT_EQ(read(large), largeFirst);
  EXPECT_EQ(read(small), smallFirst);
  EXPECT_NE(smallFirst.find("1|b|"), std::string::npos);

  // A read inside a read: the inner list takes no element of the outer one.
  struct TOuter : TPlainList {
    std::string inner;
    bool ParseElementList() override {
      TPlainList other;
      EXPECT_TRUE(other.ReadText("<z q=\"9\">w</z>", "u.xml"));
      inner = FullDump(other.parsed);
      return TPlainList::ParseElementList();
    }
  } outer;
  ASSERT_TRUE(outer.ReadText(large, "t.xml"));
  EXPECT_EQ(FullDump(outer.parsed), largeFirst);
  EXPECT_EQ(outer.inner, "0|z||1:1|q=9\n2||w|1:10\n1|z||1:11\n");
}

// The parser's memory is kept from read to read: a document that needs
// blocks larger than any before (a long attribute value, deep nesting, many
// names), read between small ones and before a faulty one, reads the same
// each time, and the fault is still found where it is.
TEST(XmlDocTest, ReadsOfEveryScaleShareTheParsersMemory) {
  std::string big = "<r v=\"" + std::string(300000, 'q') + "\">";
  for (int i = 0; i < 3000; ++i) big += "<n" + std::to_string(i) + " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\">";
  for (int i = 2999; i >= 0; --i) big += "</n" + std::to_string(i) + ">";
  big += "</r>";
  const std::string small = "<s k=\"1\">t</s>";
  auto read = [](const std::string& text) {
    TPlainList doc;
    EXPECT_TRUE(doc.ReadText(text, "t.xml")) << doc.ErrorText();
    return FullDump(doc.parsed);
  };
  const std::string smallFirst = read(small);
  const std::string bigFirst = read(big);
  EXPECT_EQ(bigFirst.substr(0, 12), "0|r||1:1|v=q");
  EXPECT_NE(bigFirst.find("0|n2999||1:"), std::string::npos);
  EXPECT_NE(bigFirst.find("|a2999=2999\n"), std::string::npos);
  EXPECT_EQ(read(small), smallFirst);
  EXPECT_EQ(read(big), bigFirst);

  TPlainList faulty;
  EXPECT_FALSE(faulty.ReadText(big.substr(0, big.size() - 4) + "</x>", "f.xml"));
  EXPECT_EQ(faulty.ErrorText(), "f.xml:1:" + std::to_string(big.size() - 1) + ": mismatched tag");
  EXPECT_EQ(read(small), smallFirst);
}

TEST(XmlDocTest, CursorsFindElementsInsideTheirSection) {
  struct TList : TPlainList {
    using TXMLList::elements;
  } doc;
  for (const char* n : {"r", "s", "x"}) doc.Psh(n, nullptr, TElement::kStart);
  doc.Psh("x", nullptr, TElement::kEnd);
  doc.Psh("s", nullptr, TElement::kEnd);
  doc.Psh("x", nullptr, TElement::kStart);
  doc.Psh("x", nullptr, TElement::kEnd);
  doc.Psh("r", nullptr, TElement::kEnd);

  TXMLList::Cursor c = doc.FindFirst("s");
  EXPECT_EQ(c, 1u);
  EXPECT_TRUE(doc.FindNext(c, "x", "s"));
  EXPECT_EQ(c, 2u);
  EXPECT_FALSE(doc.FindNext(c, "x", "s"));  // the end of "s" stops it
  EXPECT_EQ(doc.SectionEnd(1), 4u);
  doc.YankSection(1);
  EXPECT_EQ(doc.Size(), 4u);
  EXPECT_EQ(doc.At(1)->name, "x");
  // The ends found before the cut do not outlive it.
  EXPECT_EQ(doc.SectionEnd(0), 3u);
  EXPECT_EQ(doc.SectionEnd(1), 2u);
  // A start element never closed runs to the end of the list.
  doc.Psh("s", nullptr, TElement::kStart);
  EXPECT_EQ(doc.SectionEnd(4), doc.Size());
  EXPECT_EQ(doc.SectionEnd(0), 3u);
  EXPECT_EQ(doc.SectionEnd(3), 3u);  // an end element is its own end
}

}  // namespace
