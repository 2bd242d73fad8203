#include "document/xmldoc.h"

#include <expat.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/hashtable.h"

int gXCounter = 0;

std::string NextXId() { return "X" + std::to_string(++gXCounter); }

void ResetMarkupIds() {
  gXCounter = 0;
  if (gIdHash) gIdHash->Reset();
}

namespace {

// Length of the UTF-8 sequence at p (0: not a well-formed sequence).
std::size_t Utf8Length(const unsigned char* p, std::size_t left) {
  const unsigned c = p[0];
  std::size_t n = 0;
  unsigned cp = 0;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
  else return 0;
  if (left < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  if (cp == 0xFFFE || cp == 0xFFFF) return 0;
  return n;
}

}  // namespace

void AssignCutText(std::string& out, const char* text, std::size_t limit) {
  if (!text) {
    out.clear();
    return;
  }
  const std::size_t n = std::strlen(text);
  if (n <= limit) {
    out.assign(text, n);
    return;
  }
  std::size_t cut = limit;
  // Never leave half a character at the end.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  out.assign(text, cut);
}

std::string CutText(const char* text, std::size_t limit) {
  std::string out;
  AssignCutText(out, text, limit);
  return out;
}

namespace {

// What a character becomes in written markup: the references of the
// markup characters, of ";", "%" and "|", and of tabs and line ends
// (written as references, they survive attribute normalisation and the
// reader's removal of layout line ends); null for the others.
constexpr std::array<const char*, 256> kReferences = [] {
  std::array<const char*, 256> r{};
  r['&'] = "&amp;";
  r['<'] = "&lt;";
  r['>'] = "&gt;";
  r['"'] = "&quot;";
  r['\''] = "&apos;";
  r[';'] = "&#59;";
  r['%'] = "&#37;";
  r['|'] = "&#124;";
  r['\t'] = "&#9;";
  r['\n'] = "&#10;";
  r['\r'] = "&#13;";
  return r;
}();

// The characters written as they are: printable ASCII but for those with
// a reference.  Most texts (times, states, identifiers) are nothing else.
constexpr std::array<bool, 256> kAsIs = [] {
  std::array<bool, 256> plain{};
  for (unsigned c = 0x20; c < 0x80; ++c) plain[c] = kReferences[c] == nullptr;
  return plain;
}();

// The length of the run of characters written as they are at the start
// of p.  Eight characters at a time are tested by word arithmetic rather
// than a branch for each: every attribute value and text of a written
// document passes here, and most of them are nothing but such characters.
std::size_t AsIsRun(const unsigned char* p, std::size_t n) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  // A high bit for a byte of w that is zero (exact as to whether there is
  // one), for one below 0x20, for one equal to c.
  const auto zero = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighs; };
  const auto equal = [&](std::uint64_t w, unsigned char c) { return zero(w ^ (kOnes * c)); };
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, sizeof w);
    const std::uint64_t special = (w & kHighs) | ((w - kOnes * 0x20) & ~w & kHighs) | equal(w, '&') |
                                  equal(w, '<') | equal(w, '>') | equal(w, '"') | equal(w, '\'') | equal(w, ';') |
                                  equal(w, '%') | equal(w, '|');
    if (special != 0) break;
  }
  while (i < n && kAsIs[p[i]]) ++i;
  return i;
}

}  // namespace

std::string MakeSGMLString(const char* text) {
  std::string out;
  if (!text) return out;
  const std::size_t len = std::strlen(text);
  out.reserve(len + len / 8);
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  for (std::size_t i = 0;;) {
    // The run of characters written as they are, one table step each.
    const std::size_t run = i + AsIsRun(p + i, len - i);
    out.append(text + i, run - i);
    i = run;
    if (i >= len) break;
    const unsigned c = p[i];
    if (const char* reference = kReferences[c]) {
      out += reference;
      ++i;
    } else if (c < 0x20) {
      out += "&#xFFFD;";
      ++i;
    } else if (const std::size_t n = Utf8Length(p + i, len - i); n == 0) {
      out += "&#" + std::to_string(c) + ";";
      ++i;
    } else {
      out.append(text + i, n);
      i += n;
    }
  }
  return out;
}

void AppendEscaped(std::string& out, std::string_view text) {
  // A text of blanks alone (one between two emphasised words) is written as
  // references: the reader takes plain blanks between tags for layout.
  if (!text.empty() && text.find_first_not_of(' ') == std::string_view::npos) {
    for (std::size_t i = 0; i < text.size(); ++i) out += "&#32;";
    return;
  }
  if (AsIsRun(reinterpret_cast<const unsigned char*>(text.data()), text.size()) < text.size()) {
    out += MakeSGMLString(std::string(text));
    return;
  }
  out += text;
}

void WriteEscaped(std::ostream& os, const std::string& text) {
  std::string out;
  AppendEscaped(out, text);
  os.write(out.data(), static_cast<std::streamsize>(out.size()));
}

// --- Attributes -------------------------------------------------------------

void TSGMLAttribute::AppendTo(std::string& out) const {
  if (value.empty()) return;
  out += ' ';
  out += name;
  out += "=\"";
  AppendEscaped(out, value);
  out += '"';
}

void TSGMLAttribute::Save(std::ostream& os) const {
  std::string out;
  AppendTo(out);
  os.write(out.data(), static_cast<std::streamsize>(out.size()));
}

void TAttributeList::Psh(const char* name, double value) {
  const double t = std::trunc(value);
  if (!std::isfinite(t) || std::fabs(t) > 9.2e18) {
    Psh(name, "0");
    return;
  }
  Psh(name, std::to_string(static_cast<long long>(t)));
}

const char* TAttributeList::GetAttribute(const char* name) const {
  // The readers ask every element for several attributes: the name's
  // length, taken once, tells most of them apart.
  const std::size_t length = std::strlen(name);
  for (const TSGMLAttribute& a : attributes)
    if (a.name.size() == length && !a.value.empty() && std::memcmp(a.name.data(), name, length) == 0)
      return a.value.c_str();
  return nullptr;
}

bool TAttributeList::GetBool(const char* name, bool byDefault) const {
  const char* v = GetAttribute(name);
  if (!v) return byDefault;
  return std::strcmp(v, "0") != 0;
}

// --- Elements ---------------------------------------------------------------

TElement::TElement(const char* n, TAttributeList* attrs, ElemTypes t, const char* txt, const char* id, bool inl)
    : type(t), inlineSection(inl) {
  Set(n, attrs, t, txt, id, inl);
}

void TElement::Set(const char* n, TAttributeList* attrs, ElemTypes t, const char* txt, const char* id, bool inl) {
  AssignCutText(name, n, kMaxText);
  AssignCutText(text, txt, kMaxText);
  type = t;
  inlineSection = inl;
  line = column = 0;
  referenced = false;
  attributes.clear();
  if (attrs && !id) {
    attributes.swap(attrs->attributes);
    // A writer fills the same list again for the next element, most often
    // with as many attributes.
    attrs->attributes.reserve(attributes.size());
    return;
  }
  if (id) attributes.emplace_back("ID", id);
  if (attrs) {
    for (TSGMLAttribute& a : attrs->attributes) attributes.push_back(std::move(a));
    attrs->attributes.clear();
  }
}

void TElement::AppendTag(std::string& out) const {
  out += type == kEnd ? "</" : "<";
  out += name;
  if (type == kStart)
    for (const TSGMLAttribute& a : attributes) a.AppendTo(out);
  out += '>';
}

TXMLList::~TXMLList() { Clear(); }

namespace {

constexpr std::size_t kBlock = 256;
// The blocks kept for the next read, some four thousand elements: more
// than most files make.  A larger read makes the rest anew, so that the
// room kept after a large file stays small.
constexpr std::size_t kKeptBlocks = 16;

// The blocks the last read left, with the room of their elements' strings
// and attribute lists: the reads of small files (an open, an import, a
// project's list) make the same few thousand elements again, and their
// allocations cost more than the elements' content.
std::vector<std::vector<TElement>>& SpareBlocks() {
  thread_local std::vector<std::vector<TElement>> spare;
  return spare;
}

// The room of the list of the last read's elements.
std::vector<TElement*>& SpareList() {
  thread_local std::vector<TElement*> spare;
  return spare;
}

// Most names and texts of the markup, and the attributes of most of its
// elements, fit in this room.
void MakeRoom(TElement& e) {
  e.name.reserve(24);
  e.text.reserve(24);
  e.attributes.reserve(4);
}

}  // namespace

void TXMLElements::ClearElements(bool keepRoom) {
  elements.clear();
  if (keepRoom && SpareBlocks().empty()) {
    // The blocks stay with the room of their elements' names, texts and
    // attribute lists; the attributes themselves go.  Every element was
    // made with room of its own (MakeRoom), so a later read that needs
    // more grows it by an allocation that frees the old one: a read never
    // leaves more allocations than it freed but when it adds elements (a
    // fuzzer takes such a read for a possible leak and runs it again).
    // Elements past those of this list were emptied when the list that
    // used them ended.
    std::size_t left = used;
    for (std::vector<TElement>& b : blocks) {
      const std::size_t n = std::min(left, b.size());
      for (std::size_t i = 0; i < n; ++i) {
        b[i].name.clear();
        b[i].text.clear();
        b[i].attributes.clear();
      }
      left -= n;
    }
    if (blocks.size() > kKeptBlocks) blocks.resize(kKeptBlocks);
    blocks.swap(SpareBlocks());
  }
  if (keepRoom && SpareList().capacity() == 0) elements.swap(SpareList());
  used = 0;
  blocks.clear();
}

TElement* TXMLElements::Add(const char* name, TAttributeList* attrs, TElement::ElemTypes type, const char* text,
                            const char* id, bool inl) {
  std::vector<std::vector<TElement>>& b = blocks;
  if (used == 0 && b.empty()) b.swap(SpareBlocks());
  if (elements.capacity() == 0) elements.swap(SpareList());
  const std::size_t block = used / kBlock, slot = used % kBlock;
  // A block never grows past the room it was given: its elements stay put.
  if (block == b.size()) {
    b.emplace_back();
    b.back().reserve(kBlock);
  }
  std::vector<TElement>& in = b[block];
  TElement* e = nullptr;
  if (slot < in.size()) {
    e = &in[slot];
    e->Set(name, attrs, type, text, id, inl);
  } else {
    e = &in.emplace_back(nullptr, nullptr, type);
    if (block < kKeptBlocks) MakeRoom(*e);
    e->Set(name, attrs, type, text, id, inl);
  }
  ++used;
  elements.push_back(e);
  return e;
}

void TXMLList::Clear() {
  ClearElements();
  sectionEnds.clear();
}

TElement* TXMLList::Psh(const char* name, TAttributeList* attrs, TElement::ElemTypes type, const char* text,
                        const char* id, bool inl) {
  // While writing, the element streamed last is made again in place: a
  // document written is thousands of short-lived elements.
  TStreaming& w = streaming;
  if (!w.out) return Add(name, attrs, type, text, id, inl);
  TElement* e = w.last.get();
  if (e) e->Set(name, attrs, type, text, id, inl);
  else w.last.reset(e = new TElement(name, attrs, type, text, id, inl));
  // While writing, each element goes out as it is made: the text is the
  // same as from the whole list, without holding the whole document.
  if (w.first) {
    w.lastType = e->type;
    w.inlineState = false;
    w.first = false;
  }
  if (e->type == TElement::kEnd) --w.level;
  SaveElement(e, *w.out, w.level);
  if (e->type == TElement::kStart) ++w.level;
  return e;
}

void TXMLList::PshText(const char* name, TAttributeList* attrs, const std::string& text) {
  Psh(name, attrs, TElement::kStart);
  if (!text.empty()) {
    // Text longer than an element holds goes in several pieces, which the
    // reader joins again.
    std::size_t at = 0;
    while (at < text.size()) {
      std::string piece = CutText(text.c_str() + at, TElement::kMaxText);
      if (piece.empty()) piece = text.substr(at, 1);
      at += piece.size();
      Psh("", nullptr, TElement::kText, piece.c_str());
    }
  }
  Psh(name, nullptr, TElement::kEnd);
}

void TXMLList::PshEmpty(const char* name, TAttributeList* attrs) {
  Psh(name, attrs, TElement::kStart);
  Psh(name, nullptr, TElement::kEnd);
}

bool TXMLList::Named(const TElement* e, const char* name, std::size_t length) {
  return e->name.size() == length && std::memcmp(e->name.data(), name, length) == 0;
}

std::size_t FirstNamed(const std::vector<TElement*>& elements, const char* name) {
  const std::size_t length = std::strlen(name);
  for (std::size_t c = 0; c < elements.size(); ++c)
    if (TXMLList::Named(elements[c], name, length)) return c;
  return elements.size();
}

TXMLList::Cursor TXMLList::FindFirst(const char* name) const { return FirstNamed(elements, name); }

bool TXMLList::FindNext(Cursor& c, const char* name, const char* stopName) const {
  const std::size_t length = std::strlen(name), stopLength = std::strlen(stopName);
  while (++c < elements.size()) {
    const TElement* e = elements[c];
    if (Named(e, stopName, stopLength)) return false;
    if (Named(e, name, length) && e->type != TElement::kEnd) return true;
  }
  c = elements.size();
  return false;
}

void MatchSectionEnds(const std::vector<TElement*>& elements, std::vector<std::size_t>& ends) {
  // Each end element closes the nearest start element not yet closed;
  // a start element never closed runs to the end of the list.
  ends.assign(elements.size(), elements.size());
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (elements[i]->type == TElement::kStart) {
      open.push_back(i);
    } else if (elements[i]->type == TElement::kEnd && !open.empty()) {
      ends[open.back()] = i;
      open.pop_back();
    }
  }
}

TXMLList::Cursor TXMLList::SectionEnd(Cursor c) const {
  if (c >= elements.size() || elements[c]->type != TElement::kStart) return c;
  if (sectionEnds.size() != elements.size()) MatchSectionEnds(elements, sectionEnds);
  return sectionEnds[c];
}

void TXMLList::YankSection(Cursor c) {
  if (c >= elements.size()) return;
  Cursor last = elements[c]->type == TElement::kStart ? SectionEnd(c) : c;
  if (last >= elements.size()) last = elements.size() - 1;
  sectionEnds.clear();
  elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(c),
                 elements.begin() + static_cast<std::ptrdiff_t>(last + 1));
}

void TXMLList::CollectTokens() {
  // In place: the list kept is never longer than the list read so far.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    TElement* e = elements[i];
    TElement* prev = kept == 0 ? nullptr : elements[kept - 1];
    if (prev && prev->type == TElement::kText && e->type == TElement::kText) {
      prev->text += e->text;
      prev->referenced = prev->referenced || e->referenced;
      continue;
    }
    if (prev && prev->type == TElement::kText && !prev->referenced &&
        prev->text.find_first_not_of(' ') == std::string::npos) {
      elements[kept - 1] = e;
      continue;
    }
    elements[kept++] = e;
  }
  elements.resize(kept);
  sectionEnds.clear();
}

// --- Writing ----------------------------------------------------------------

void TXMLList::SaveElement(const TElement* e, std::ostream& os, int level) {
  TStreaming& w = streaming;
  if (e->inlineSection) w.inlineState = e->type == TElement::kStart;
  const std::size_t indent = static_cast<std::size_t>(level > 0 ? level : 0) * 2;
  std::string& out = elementText;
  out.clear();
  switch (e->type) {
    case TElement::kStart:
      out += '\n';
      out.append(indent, ' ');
      e->AppendTag(out);
      break;
    case TElement::kText: AppendEscaped(out, e->text); break;
    case TElement::kEnd:
      if (w.lastType == TElement::kEnd) {
        if (!w.inlineState) out += '\n';
        out.append(indent, ' ');
      }
      e->AppendTag(out);
      break;
  }
  os.write(out.data(), static_cast<std::streamsize>(out.size()));
  w.lastType = e->type;
}

bool TXMLList::WriteFile(std::ostream& os) {
  os.flush();
  os << docType;
  streaming.out = &os;
  streaming.level = 0;
  streaming.first = true;
  CreateElementList();
  streaming.out = nullptr;
  streaming.last.reset();
  Clear();
  ResetMarkupIds();
  return static_cast<bool>(os);
}

bool TXMLList::WriteFile(const char* path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  if (!WriteFile(static_cast<std::ostream&>(out))) return false;
  out.close();
  return static_cast<bool>(out);
}

// --- Reading ----------------------------------------------------------------

bool TXMLList::Fail(const TElement* at, const std::string& what) {
  if (!errorText.empty()) return false;  // the first fault is the one to mend
  std::ostringstream s;
  s << fileName;
  if (at && at->line > 0) s << ':' << at->line << ':' << at->column;
  s << ": " << what;
  errorText = s.str();
  return false;
}

// The declarations our markup's document type makes: the three entities
// that older files of the markup use.  They are given to expat in place of
// the external document type, which is never loaded from anywhere.
static const char kMarkupEntities[] =
    "<!ENTITY semi '&#59;'><!ENTITY percnt '&#37;'><!ENTITY verbar '&#124;'>";

#if defined(KV_ASAN)
#include <sanitizer/asan_interface.h>
// Only the blocks handed out are addressable, each to its size: a read past
// a name or value expat hands over, or of a block expat freed, is reported
// as it would be on the general heap.
#define KV_PARSER_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KV_PARSER_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KV_PARSER_POISON(p, n) ((void)(p), (void)(n))
#define KV_PARSER_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// The memory of a read's parser: expat makes hundreds of small allocations
// for a document (its buffers, name pools, tables of element and attribute
// names, twice over for the check and the read), which in the sanitizer
// build cost more than the parse.  They are taken from chunks kept from
// read to read and all given back when the read's parser goes; expat's
// frees only make the block unreachable to the sanitizer.
class TParserMemory {
 public:
  static void* Malloc(std::size_t size) { return Of().Take(size); }
  static void* Realloc(void* p, std::size_t size) {
    if (!p) return Malloc(size);
    const std::size_t had = SizeOf(p);
    if (size <= had) return p;
    void* q = Malloc(size);
    if (q) {
      std::memcpy(q, p, had);
      Free(p);
    }
    return q;
  }
  static void Free(void* p) {
    if (p) KV_PARSER_POISON(p, SizeOf(p));
  }
  static const XML_Memory_Handling_Suite* Suite() {
    static const XML_Memory_Handling_Suite suite = {&Malloc, &Realloc, &Free};
    return &suite;
  }
  // A read begins and ends; only the outermost end gives the memory back.
  static void Begin() { ++Of().depth; }
  static void End() {
    TParserMemory& m = Of();
    if (--m.depth > 0) return;
    m.at = 0;
    m.used = 0;
    // The room kept is a few ordinary chunks: a large file's buffers go.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m.chunks.size(); ++i) {
      if (kept < kKept && m.chunks[i].size == kChunk) {
        KV_PARSER_POISON(m.chunks[i].base, m.chunks[i].size);
        m.chunks[kept++] = m.chunks[i];
      } else {
        Release(m.chunks[i]);
      }
    }
    m.chunks.resize(kept);
  }

 private:
  struct TChunk {
    char* base;
    std::size_t size;
  };
  static constexpr std::size_t kChunk = std::size_t{64} << 10;
  static constexpr std::size_t kKept = 8;
  // Each block begins with its size, and stays aligned for any object.
  static constexpr std::size_t kHead = alignof(std::max_align_t);

  static TParserMemory& Of() {
    thread_local TParserMemory memory;
    return memory;
  }
  static std::size_t SizeOf(void* p) {
    char* head = static_cast<char*>(p) - kHead;
    std::size_t size = 0;
    KV_PARSER_UNPOISON(head, sizeof size);
    std::memcpy(&size, head, sizeof size);
    KV_PARSER_POISON(head, sizeof size);
    return size;
  }
  static void Release(const TChunk& c) {
    KV_PARSER_UNPOISON(c.base, c.size);
    std::free(c.base);
  }
  void* Take(std::size_t size) {
    const std::size_t need = kHead + (size + kHead - 1) / kHead * kHead;
    if (need < size) return nullptr;
    while (at < chunks.size() && chunks[at].size - used < need) {
      ++at;
      used = 0;
    }
    if (at == chunks.size()) {
      const std::size_t room = std::max(kChunk, need);
      char* base = static_cast<char*>(std::malloc(room));
      if (!base) return nullptr;
      KV_PARSER_POISON(base, room);
      chunks.push_back({base, room});
      used = 0;
    }
    char* block = chunks[at].base + used;
    used += need;
    KV_PARSER_UNPOISON(block, sizeof size);
    std::memcpy(block, &size, sizeof size);
    KV_PARSER_POISON(block, sizeof size);
    KV_PARSER_UNPOISON(block + kHead, size);
    return block + kHead;
  }
  ~TParserMemory() {
    for (const TChunk& c : chunks) Release(c);
  }

  std::vector<TChunk> chunks;
  std::size_t at = 0, used = 0;
  int depth = 0;
};

}  // namespace

struct TXMLParser {
  // The list's elements alone: the parser only adds to them.
  TXMLElements& list;
  const std::string& input;
  XML_Parser parser;
  std::string fault;
  long faultLine = 0, faultColumn = 0;
  // The character data since the last tag, its room kept from text to
  // text and from read to read, and where it began.
  std::string& pending = KeptPending();
  bool pendingReferenced = false;
  long pendingLine = 0, pendingColumn = 0;

  TXMLParser(TXMLElements& l, const std::string& in) : list(l), input(in), parser(Create()) {
    pending.clear();
  }
  static XML_Parser Create() {
    TParserMemory::Begin();
    return XML_ParserCreate_MM(nullptr, TParserMemory::Suite(), nullptr);
  }
  // What every pass over the text declares; the elements and their text
  // are taken only when content is set.
  void Configure(bool content) {
    XML_SetUserData(parser, this);
    if (content) {
      XML_SetElementHandler(parser, &TXMLParser::Start, &TXMLParser::End);
      XML_SetCharacterDataHandler(parser, &TXMLParser::CData);
    }
    XML_SetSkippedEntityHandler(parser, &TXMLParser::Skipped);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_UNLESS_STANDALONE);
    XML_UseForeignDTD(parser, XML_TRUE);
    XML_SetExternalEntityRefHandler(parser, &TXMLParser::External);
  }

  ~TXMLParser() {
    XML_ParserFree(parser);
    TParserMemory::End();
  }

  static std::string& KeptPending() {
    thread_local std::string text;
    return text;
  }

  static TXMLParser& Of(void* data) { return *static_cast<TXMLParser*>(data); }
  void Place(TElement* e) {
    e->line = static_cast<long>(XML_GetCurrentLineNumber(parser));
    e->column = static_cast<long>(XML_GetCurrentColumnNumber(parser)) + 1;
  }
  void Stop(const std::string& what) {
    if (!fault.empty()) return;
    fault = what;
    faultLine = static_cast<long>(XML_GetCurrentLineNumber(parser));
    faultColumn = static_cast<long>(XML_GetCurrentColumnNumber(parser)) + 1;
    XML_StopParser(parser, XML_FALSE);
  }

  // What CollectTokens would do once the list is whole, done as the
  // characters come, so that the list never holds what it would undo: the
  // character data up to the next tag is gathered into one text, and a
  // text of blanks alone (the file's layout) becomes no element at all.
  void BeforeTag() {
    if (pending.empty()) return;
    if (pendingReferenced || pending.find_first_not_of(' ') != std::string::npos) {
      // A text longer than an element holds is cut where a character
      // ends, and the rest joined to it again.
      TElement* e = list.Add("", nullptr, TElement::kText, pending.c_str());
      if (e->text.empty()) e->text = pending.substr(0, 1);
      if (e->text.size() < pending.size()) e->text.append(pending, e->text.size(), std::string::npos);
      e->referenced = pendingReferenced;
      e->line = pendingLine;
      e->column = pendingColumn;
    }
    pending.clear();
    pendingReferenced = false;
  }

  static void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** atts) {
    TXMLParser& p = Of(data);
    p.BeforeTag();
    TElement* e = p.list.Add(name, nullptr, TElement::kStart);
    int n = 0;
    while (atts && atts[n]) n += 2;
    e->attributes.reserve(static_cast<std::size_t>(n / 2));
    for (int i = 0; i < n; i += 2) e->Psh(atts[i], atts[i + 1]);
    p.Place(e);
  }
  static void XMLCALL End(void* data, const XML_Char* name) {
    TXMLParser& p = Of(data);
    p.BeforeTag();
    p.Place(p.list.Add(name, nullptr, TElement::kEnd));
  }
  static void XMLCALL CData(void* data, const XML_Char* s, int len) {
    TXMLParser& p = Of(data);
    // Line ends of the file are layout; those written as references are
    // part of the text.
    const XML_Index at = XML_GetCurrentByteIndex(p.parser);
    const bool reference = at >= 0 && static_cast<std::size_t>(at) < p.input.size() && p.input[at] == '&';
    const std::size_t before = p.pending.size();
    if (reference) {
      p.pending.append(s, static_cast<std::size_t>(len));
    } else {
      // In runs between the line ends, which expat most often hands over
      // alone.
      const XML_Char* end = s + len;
      for (const XML_Char* at = s; at < end;) {
        // The first line end of either kind, found by the C library rather
        // than by a comparison for every character.
        const auto* lf = static_cast<const XML_Char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        const XML_Char* lineEnd = lf ? lf : end;
        const auto* cr = static_cast<const XML_Char*>(std::memchr(at, '\r', static_cast<std::size_t>(lineEnd - at)));
        const XML_Char* stop = cr ? cr : lineEnd;
        p.pending.append(at, static_cast<std::size_t>(stop - at));
        at = stop + 1;
      }
    }
    if (p.pending.size() == before) return;
    p.pendingReferenced = p.pendingReferenced || reference;
    if (before == 0) {
      // The text stands where its first piece began.
      p.pendingLine = static_cast<long>(XML_GetCurrentLineNumber(p.parser));
      p.pendingColumn = static_cast<long>(XML_GetCurrentColumnNumber(p.parser)) + 1;
    }
  }
  static void XMLCALL Skipped(void* data, const XML_Char* name, int isParameter) {
    if (isParameter) return;
    Of(data).Stop(std::string("unknown entity \"&") + name + ";\"");
  }
  static int XMLCALL External(XML_Parser parser, const XML_Char* context, const XML_Char*, const XML_Char*,
                              const XML_Char*) {
    // Only the document type is answered, and with our own declarations:
    // a file never makes the reader open another file.
    if (context) return XML_STATUS_ERROR;
    XML_Parser sub = XML_ExternalEntityParserCreate(parser, nullptr, nullptr);
    if (!sub) return XML_STATUS_ERROR;
    const XML_Status st = XML_Parse(sub, kMarkupEntities, static_cast<int>(sizeof kMarkupEntities - 1), XML_TRUE);
    XML_ParserFree(sub);
    return st == XML_STATUS_OK ? XML_STATUS_OK : XML_STATUS_ERROR;
  }

  // A text that is no well-formed XML (a file of another kind, a cut or
  // damaged one) most often fails long before its end: the text is first
  // only checked, and the elements are made in a second pass over a text
  // known to be well-formed.  Elements made up to the fault would cost far
  // more than expat's check of the whole text, and the list would throw
  // them away.  Expat's checks and the handlers that can stop it are the
  // same in both passes, so a fault is reported where the one pass found it.
  bool Run() {
    Configure(false);
    if (!Pass()) return false;
    if (XML_ParserReset(parser, nullptr) != XML_TRUE) {
      fault = "the XML parser could not be reset";
      return false;
    }
    Configure(true);
    if (!Pass()) return false;
    BeforeTag();
    return true;
  }

  bool Pass() {
    // One call over the whole text: positions in it stay valid for CData.
    const std::size_t chunk = 1 << 20;
    std::size_t at = 0;
    do {
      const std::size_t n = std::min(chunk, input.size() - at);
      const bool last = at + n >= input.size();
      if (XML_Parse(parser, input.data() + at, static_cast<int>(n), last ? XML_TRUE : XML_FALSE) !=
          XML_STATUS_OK) {
        if (fault.empty()) {
          fault = XML_ErrorString(XML_GetErrorCode(parser));
          faultLine = static_cast<long>(XML_GetCurrentLineNumber(parser));
          faultColumn = static_cast<long>(XML_GetCurrentColumnNumber(parser)) + 1;
        }
        return false;
      }
      at += n;
    } while (at < input.size());
    return true;
  }
};

bool TXMLList::Parse(const std::string& text) {
  TXMLParser parser(*this, text);
  if (parser.Run()) return true;
  std::ostringstream s;
  s << fileName << ':' << parser.faultLine << ':' << parser.faultColumn << ": " << parser.fault;
  errorText = s.str();
  return false;
}

bool TXMLList::ReadText(const std::string& text, const char* name) {
  Clear();
  errorText.clear();
  fileName = name ? name : "";
  bool ok = Parse(text);
  if (ok) {
    // The parser merged the character data and dropped the layout as it
    // went (BeforeTag): a pass of CollectTokens over the list would find
    // nothing to do.
    ok = ParseElementList();
    if (!ok && errorText.empty()) Fail(nullptr, "the file could not be read");
  }
  // The elements' room is kept for the next read unless the text was large:
  // what they hold is bounded by the text.
  constexpr std::size_t kRoomKeptUpTo = std::size_t{1} << 20;
  ClearElements(text.size() <= kRoomKeptUpTo);
  sectionEnds.clear();
  ResetMarkupIds();
  return ok;
}

bool TXMLList::ReadFile(const char* path) {
  errorText.clear();
  fileName = path ? path : "";
  struct stat st {};
  // Devices and pipes are no documents; reading one could block for ever.
  if (!path || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
    errorText = fileName + ": the file could not be opened";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errorText = fileName + ": the file could not be opened";
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) {
    errorText = fileName + ": the file could not be read";
    return false;
  }
  return ReadText(all.str(), path);
}
