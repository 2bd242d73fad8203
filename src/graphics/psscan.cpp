#include "graphics/psscan.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iostream>
#include <strings.h>

const TPaperSize papersizes[] = {
    {"Letter", 612, 792},    {"LetterSmall", 612, 792}, {"Tabloid", 792, 1224},
    {"Ledger", 1224, 792},   {"Legal", 612, 1008},      {"Statement", 396, 612},
    {"Executive", 540, 720}, {"A3", 842, 1190},         {"A4", 595, 842},
    {"A4Small", 595, 842},   {"A5", 420, 595},          {"B4", 729, 1032},
    {"B5", 516, 729},        {"Folio", 612, 936},       {"Quarto", 610, 780},
    {"10x14", 720, 1008},    {nullptr, 0, 0},
};

namespace {

constexpr int kLine = 257;

bool Starts(const char* line, const char* prefix) {
  return std::strncmp(line, prefix, std::strlen(prefix)) == 0;
}

bool LittleEndianHost() {
  const std::uint32_t one = 1;
  unsigned char b;
  std::memcpy(&b, &one, 1);
  return b == 1;
}

std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// --- numbers, free of the locale

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == '\v') ++p;
  return p;
}

bool ReadInt(const char*& p, long& v) {
  const char* s = SkipBlanks(p);
  bool neg = false;
  if (*s == '+' || *s == '-') {
    neg = *s == '-';
    ++s;
  }
  long value = 0;
  auto r = std::from_chars(s, s + std::strlen(s), value);
  if (r.ec != std::errc()) return false;
  v = neg ? -value : value;
  p = r.ptr;
  return true;
}

bool ReadReal(const char*& p, double& v) {
  const char* s = SkipBlanks(p);
  if (*s == '+') ++s;
  auto r = std::from_chars(s, s + std::strlen(s), v, std::chars_format::general);
  if (r.ec != std::errc() || !std::isfinite(v)) return false;
  p = r.ptr;
  return true;
}

int ClampInt(long v) {
  if (v > 2147483647L) return 2147483647;
  if (v < -2147483647L) return -2147483647;
  return static_cast<int>(v);
}

// Four integers, else four reals rounded outward.
bool ReadBox(const char* text, int box[4]) {
  const char* p = text;
  long iv[4];
  int n = 0;
  while (n < 4 && ReadInt(p, iv[n])) ++n;
  if (n == 4) {
    for (int i = 0; i < 4; ++i) box[i] = ClampInt(iv[i]);
    return true;
  }
  p = text;
  double rv[4];
  n = 0;
  while (n < 4 && ReadReal(p, rv[n])) ++n;
  if (n != 4) return false;
  for (int i = 0; i < 4; ++i) {
    if (std::fabs(rv[i]) > 2e9) return false;
    long t = static_cast<long>(rv[i]);
    if (i < 2 && rv[i] < static_cast<double>(t)) --t;
    if (i >= 2 && rv[i] > static_cast<double>(t)) ++t;
    box[i] = ClampInt(t);
  }
  return true;
}

bool BoxSet(const int box[4]) { return box[0] || box[1] || box[2] || box[3]; }

// --- text values

bool PsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

std::optional<std::string> ps_text_value(const char* text, const char** stop = nullptr) {
  const char* p = text;
  while (PsBlankOrTab(*p)) ++p;
  std::string value;
  if (*p == '(') {
    ++p;
    int depth = 1;
    while (*p) {
      char c = *p;
      if (c == ')' && --depth == 0) break;
      if (c == '(') ++depth;
      if (c == '\\' && p[1]) {
        ++p;
        c = *p;
        switch (c) {
          case 'n': value += '\n'; ++p; continue;
          case 'r': value += '\r'; ++p; continue;
          case 't': value += '\t'; ++p; continue;
          case 'b': value += '\b'; ++p; continue;
          case 'f': value += '\f'; ++p; continue;
          default: break;
        }
        if (c >= '0' && c <= '9') {
          int v = 0, k = 0;
          while (k < 3 && *p >= '0' && *p <= '9') {
            v = v * 8 + (*p - '0');
            ++p;
            ++k;
          }
          value += static_cast<char>(v & 0xFF);
          continue;
        }
        value += c;
        ++p;
        continue;
      }
      value += c;
      ++p;
    }
    if (stop) *stop = p;
    return value;
  }
  const char* start = p;
  while (*p && *p != ' ' && *p != '\t' && *p != '\n') ++p;
  if (stop) *stop = p;
  if (p == start) return std::nullopt;
  return std::string(start, p);
}

std::optional<std::string> ps_text_rest(const char* text) {
  const char* p = text;
  while (PsBlankOrTab(*p)) ++p;
  if (*p == '(') return ps_text_value(p);
  if (!*p) return std::nullopt;
  std::string s(p);
  s.pop_back();  // the line feed
  return s;
}

bool ps_is_blank(const char* line) {
  const char* p = line;
  while (PsBlankOrTab(*p)) ++p;
  if (*p == '\n') return true;
  if (*p == '%') return !Starts(line, "%%");
  return false;
}

// 2 for "(atend)", 1 for the invalid bare "atend", 0 for a value.
int Atend(const char* text) {
  const char* p = text;
  while (PsBlankOrTab(*p)) ++p;
  if (Starts(p, "(atend)")) return 2;
  if (Starts(p, "atend")) return 1;
  return 0;
}

const TPaperSize* FindPaper(const std::string& name) {
  for (const TPaperSize* ps = papersizes; ps->name; ++ps)
    if (strcasecmp(ps->name, name.c_str()) == 0) return ps;
  return nullptr;
}

// --- the scanner's line reader

struct TBlock {
  const char* open;   // after "%%Begin"
  const char* close;
};
const TBlock kBlocks[] = {
    {"Document:", "%%EndDocument"}, {"Feature:", "%%EndFeature"}, {"File:", "%%EndFile"},
    {"Font:", "%%EndFont"},         {"ProcSet:", "%%EndProcSet"}, {"Resource:", "%%EndResource"},
    {"Data:", "%%EndData"},         {"Binary:", "%%EndBinary"},
};

class TScanner {
 public:
  TScanner(std::FILE* f, document* doc) : fFile(f), fDoc(doc) {}

  void Warn(const std::string& text) {
    std::cerr << text << '\n';
    if (fDoc) fDoc->messages.push_back(text);
  }

  // Reads one line; blocks fold into their opening line.  False at the end.
  bool Next(char* line, long sectionEnd, long* pos, int* len) {
    int size = kLine;
    if (pos) {
      *pos = std::ftell(fFile);
      if (sectionEnd) {
        if (*pos >= sectionEnd) {
          line[0] = 0;
          *len = 0;
          return false;
        }
        long room = sectionEnd - *pos + 1;
        if (room < size) size = static_cast<int>(room);
      }
    }
    bool got = psfgets(line, size, fFile) != nullptr;
    ++fLines;
    if (!got) line[0] = 0;
    *len = static_cast<int>(std::strlen(line));
    if (!got) return false;
    const char* close = OpenedBlock(line);
    if (!close && Starts(line, "%MSEPS Preamble")) close = "%MSEPS Trailer";
    if (close) Fold(line, close, len);
    return true;
  }

  int Lines() const { return fLines; }

 private:
  const char* OpenedBlock(const char* line) const {
    if (!Starts(line, "%%Begin")) return nullptr;
    for (const TBlock& b : kBlocks)
      if (Starts(line + 7, b.open)) return b.close;
    return nullptr;
  }

  // Data and binary blocks say how much follows unread.
  void SkipCounted(const char* line, long* len) {
    if (Starts(line, "%%BeginData:")) {
      const char* p = line + 12;
      long count;
      if (!ReadInt(p, count)) return;
      p = SkipBlanks(p);
      while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;  // the type word
      p = SkipBlanks(p);
      bool lines = Starts(p, "Lines") && (p[5] == 0 || std::isspace(static_cast<unsigned char>(p[5])));
      if (count <= 0) return;
      if (lines) {
        char buf[kLine];
        for (long i = 0; i < count; ++i) {
          for (;;) {
            if (!psfgets(buf, kLine, fFile)) return;
            std::size_t n = std::strlen(buf);
            *len += static_cast<long>(n);
            if ((n && buf[n - 1] == '\n') || n < kLine - 1) break;
          }
          ++fLines;
        }
      } else {
        *len += SkipBytes(count);
      }
    } else if (Starts(line, "%%BeginBinary:")) {
      const char* p = line + 14;
      long count;
      if (ReadInt(p, count) && count > 0) *len += SkipBytes(count);
    }
  }

  long SkipBytes(long count) {
    char buf[1024];
    long done = 0;
    while (done < count) {
      std::size_t want = static_cast<std::size_t>(std::min<long>(count - done, sizeof buf));
      std::size_t got = std::fread(buf, 1, want, fFile);
      done += static_cast<long>(got);
      if (got < want) break;
    }
    return done;
  }

  // Reads up to the closing comment (blocks nest) and adds every line to the
  // length; the opening line stays in the buffer.  Kept as a loop, so that
  // deep nesting cannot exhaust the stack.
  void Fold(char* line, const char* close, int* len) {
    const int openLine = fLines;
    std::string opening(line);
    long total = *len;
    SkipCounted(line, &total);
    std::vector<const char*> closers{close};
    char buf[kLine];
    while (!closers.empty()) {
      if (!psfgets(buf, kLine, fFile)) {
        std::string name = opening.substr(0, opening.find_first_of(" \t\r\n"));
        Warn("Warning: " + name + " on line " + std::to_string(openLine) + " has no " +
             closers.back());
        break;
      }
      ++fLines;
      total += static_cast<long>(std::strlen(buf));
      if (Starts(buf, closers.back())) {
        closers.pop_back();
        continue;
      }
      const char* inner = OpenedBlock(buf);
      if (!inner && Starts(buf, "%MSEPS Preamble")) inner = "%MSEPS Trailer";
      if (inner) {
        SkipCounted(buf, &total);
        closers.push_back(inner);
      }
    }
    std::memcpy(line, opening.c_str(), opening.size() + 1);
    *len = static_cast<int>(std::min<long>(total, 2147483647L));
  }

  std::FILE* fFile;
  document* fDoc;
  int fLines = 0;
};

}  // namespace

// --- public helpers

std::uint32_t reorder_dword(std::uint32_t v) {
  if (LittleEndianHost()) return v;
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

std::uint16_t reorder_word(std::uint16_t v) {
  if (LittleEndianHost()) return v;
  return static_cast<std::uint16_t>((v >> 8) | (v << 8));
}

char* psfgets(char* buf, int size, std::FILE* f) {
  if (size <= 0 || !buf) return nullptr;
  int n = 0;
  bool any = false;
  while (n < size - 1) {
    int c = std::getc(f);
    if (c == EOF) break;
    any = true;
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
    if (c == '\r') {
      if (n < size - 1) {
        int d = std::getc(f);
        if (d == '\n')
          buf[n++] = '\n';
        else if (d != EOF)
          std::ungetc(d, f);
      }
      break;
    }
  }
  buf[n] = 0;
  if (!any || std::ferror(f)) return nullptr;
  return buf;
}

unsigned long ps_read_doseps(std::FILE* f, tagDOSEPS* h) {
  unsigned char raw[kDosEpsHeaderRead];
  std::rewind(f);
  if (std::fread(raw, 1, sizeof raw, f) != sizeof raw || raw[0] != 0xC5 || raw[1] != 0xD0 ||
      raw[2] != 0xD3 || raw[3] != 0xC6) {
    std::rewind(f);
    return 0;
  }
  std::memcpy(h->magic, raw, 4);
  h->ps_offset = Le32(raw + 4);
  h->ps_length = Le32(raw + 8);
  h->wmf_offset = Le32(raw + 12);
  h->wmf_length = Le32(raw + 16);
  h->tiff_offset = Le32(raw + 20);
  h->tiff_length = Le32(raw + 24);
  h->checksum = static_cast<std::uint16_t>(raw[28] | raw[29] << 8);
  std::fseek(f, static_cast<long>(h->ps_offset), SEEK_SET);
  return static_cast<unsigned long>(h->ps_offset) + h->ps_length;
}

void psfree(document* doc) { delete doc; }

// --- the scan

document* psscan(std::FILE* f, std::string* error) {
  if (!f) {
    if (error) *error = "no file";
    return nullptr;
  }
  auto doc = std::make_unique<document>();
  TScanner sc(f, doc.get());
  tagDOSEPS dos;
  long E = static_cast<long>(ps_read_doseps(f, &dos));
  bool hasDos = E != 0 || dos.magic[0] == 0xC5;
  long fileEnd = -1;
  if (hasDos) {
    long here = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    fileEnd = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    if (E > fileEnd || static_cast<long>(dos.ps_offset) > fileEnd)
      sc.Warn("Warning: the PostScript section of the DOS EPS header ends past the end of the file");
    if (E == 0) E = static_cast<long>(dos.ps_offset);  // an empty section: nothing to read
  }
  {
    long here = std::ftell(f);
    int c = std::getc(f);
    if (c != 4) std::fseek(f, here, SEEK_SET);
  }

  char line[kLine];
  long P = 0, S = 0;
  int L = 0;
  bool eof = false;
  auto next = [&]() {
    eof = !sc.Next(line, E, &P, &L);
    S += L;
    return !eof;
  };

  if (!next()) {
    std::cerr << "Warning: empty file.\n";
    if (error) *error = "the file is empty";
    return nullptr;
  }
  if (!Starts(line, "%!PS-Adobe")) {
    if (error) *error = "not a PostScript file: the first line does not begin with %!PS-Adobe";
    return nullptr;
  }
  {
    const char* p = line;
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    while (PsBlankOrTab(*p)) ++p;
    doc->is_eps = Starts(p, "EPSF-") ? 1 : 0;
  }
  doc->header_start = P;
  S = L;
  if (hasDos) doc->dos_header = std::make_unique<tagDOSEPS>(dos);

  bool bboxAtend = false, orientAtend = false, orderAtend = false, pagesAtend = false;
  bool orderGiven = false, bboxDone = false;
  auto invalid = [&](const char* what) {
    sc.Warn(std::string("Invalid %") + what + " on line " + std::to_string(sc.Lines()));
  };
  auto orientationOf = [](const char* text) -> int {
    auto v = ps_text_value(text);
    if (!v) return 0;
    if (*v == "Portrait") return PS_PORTRAIT;
    if (*v == "Landscape") return PS_LANDSCAPE;
    return 0;
  };
  auto orderOf = [](const char* text) -> int {
    auto v = ps_text_value(text);
    if (!v) return 0;
    if (*v == "Ascend") return PS_ASCEND;
    if (*v == "Descend") return PS_DESCEND;
    if (*v == "Special") return PS_SPECIAL;
    return 0;
  };
  auto orderFromNumber = [](long n) -> int { return n == -1 ? PS_DESCEND : n == 0 ? PS_SPECIAL : n == 1 ? PS_ASCEND : 0; };
  auto addMedium = [&](const char* text) {
    const char* stop = text;
    auto name = ps_text_value(text, &stop);
    if (!name) return;
    if (*stop == ')') ++stop;
    double w, h;
    const char* p = stop;
    if (!ReadReal(p, w) || !ReadReal(p, h)) return;
    if (std::fabs(w) > 1e9 || std::fabs(h) > 1e9) return;
    int wi = static_cast<int>(w + 0.5), hi = static_cast<int>(h + 0.5);
    if (wi == 0 || hi == 0) return;
    doc->media_list.push_back({*name, wi, hi});
  };
  auto addPapers = [&](const char* text, bool tableSpelling) {
    const char* p = text;
    for (;;) {
      const char* stop = p;
      auto name = ps_text_value(p, &stop);
      if (!name) break;
      if (*stop == ')') ++stop;
      if (const TPaperSize* ps = FindPaper(*name))
        doc->media_list.push_back({tableSpelling ? std::string(ps->name) : *name, ps->width, ps->height});
      if (stop == p) break;
      p = stop;
    }
  };

  // Header comments.
  bool reread = false;
  for (;;) {
    if (!reread && !next()) break;
    reread = false;
    if (line[0] != '%' || Starts(line, "%%EndComments")) break;
    unsigned char c2 = static_cast<unsigned char>(line[1]);
    if (c2 == ' ' || c2 == '\t' || c2 == '\n' || !std::isprint(c2)) break;
    if (Starts(line, "%%Begin") || Starts(line, "%%End") || Starts(line, "%%Page:") ||
        Starts(line, "%%Trailer") || Starts(line, "%%EOF"))
      break;
    if (line[1] != '%') continue;
    if (Starts(line, "%%Title:")) {
      if (!doc->title_text) doc->title_text = ps_text_rest(line + 8);
    } else if (Starts(line, "%%CreationDate:")) {
      if (!doc->date_text) doc->date_text = ps_text_rest(line + 15);
    } else if (Starts(line, "%%BoundingBox:")) {
      if (!bboxDone && !bboxAtend) {
        int a = Atend(line + 14);
        if (a) {
          if (a == 1) invalid("BoundingBox");
          bboxAtend = true;
        } else if (ReadBox(line + 14, doc->bounding_box)) {
          bboxDone = true;
        }
      }
    } else if (Starts(line, "%%Orientation:")) {
      if (!doc->orientation && !orientAtend) {
        int a = Atend(line + 14);
        if (a) {
          if (a == 1) invalid("Orientation");
          orientAtend = true;
        } else {
          doc->orientation = orientationOf(line + 14);
        }
      }
    } else if (Starts(line, "%%PageOrder:")) {
      if (!orderGiven && !orderAtend) {
        int a = Atend(line + 12);
        if (a) {
          if (a == 1) invalid("PageOrder");
          orderAtend = true;
        } else if (int o = orderOf(line + 12)) {
          doc->page_order = o;
          orderGiven = true;
        }
      }
    } else if (Starts(line, "%%Pages:")) {
      if (!pagesAtend) {
        int a = Atend(line + 8);
        if (a) {
          if (a == 1) invalid("Pages");
          pagesAtend = true;
        } else {
          const char* p = line + 8;
          long count, order;
          if (ReadInt(p, count) && ReadInt(p, order) && !orderGiven && !orderAtend) {
            if (int o = orderFromNumber(order)) doc->page_order = o;
            orderGiven = true;
          }
        }
      }
    } else if (Starts(line, "%%DocumentMedia:")) {
      if (doc->media_list.empty()) {
        addMedium(line + 16);
        while (next() && Starts(line, "%%+")) addMedium(line + 3);
        reread = true;
        if (eof) break;
      }
    } else if (Starts(line, "%%DocumentPaperSizes:")) {
      if (doc->media_list.empty()) {
        addPapers(line + 21, true);
        while (next() && Starts(line, "%%+")) addPapers(line + 3, false);
        reread = true;
        if (eof) break;
      }
    }
  }
  doc->media_count = static_cast<int>(doc->media_list.size());
  if (!doc->media_list.empty()) doc->default_medium = &doc->media_list[0];
  if (!eof && Starts(line, "%%EndComments")) next();
  doc->header_end = P;
  doc->header_length = S - L;
  long B = P;
  S = L;

  auto passBlank = [&]() {
    while (!eof && ps_is_blank(line)) next();
  };
  auto sectionStart = [&]() {
    long start = B;
    B = 0;
    return start;
  };
  auto afterSection = [&]() {
    if (B == 0) {
      B = P;
      S = L;
    }
  };
  bool defaultsSetMedium = false, setupSetMedium = false;
  auto findMedium = [&](const std::string& name, bool ignoreCase) -> const psmedium* {
    for (const psmedium& m : doc->media_list)
      if (ignoreCase ? strcasecmp(m.name.c_str(), name.c_str()) == 0 : m.name == name) return &m;
    return nullptr;
  };
  auto pageSettings = [&](bool defaults) {
    if (Starts(line, "%%PageOrientation:")) {
      if (!doc->default_orientation) doc->default_orientation = orientationOf(line + 18);
    } else if (Starts(line, "%%PageMedia:") && defaults) {
      if (!defaultsSetMedium)
        if (auto v = ps_text_value(line + 12))
          if (const psmedium* m = findMedium(*v, false)) {
            doc->default_medium = m;
            defaultsSetMedium = true;
          }
    } else if (Starts(line, "%%PaperSize:") && !defaults) {
      if (!defaultsSetMedium && !setupSetMedium)
        if (auto v = ps_text_value(line + 12))
          if (const psmedium* m = findMedium(*v, true)) {
            doc->default_medium = m;
            setupSetMedium = true;
          }
    } else if (Starts(line, "%%PageBoundingBox:")) {
      if (!BoxSet(doc->default_page_box)) ReadBox(line + 18, doc->default_page_box);
    }
  };

  passBlank();
  // Preview.
  if (!eof && doc->is_eps && Starts(line, "%%BeginPreview")) {
    doc->preview_start = sectionStart();
    while (next() && !Starts(line, "%%EndPreview")) {
    }
    if (!eof) next();
    else sc.Warn("Warning: %%BeginPreview has no %%EndPreview");
    doc->preview_end = P;
    doc->preview_length = S - L;
    afterSection();
  }
  passBlank();
  // Defaults.
  if (!eof && Starts(line, "%%BeginDefaults")) {
    doc->defaults_start = sectionStart();
    while (next() && !Starts(line, "%%EndDefaults")) pageSettings(true);
    if (!eof) next();
    doc->defaults_end = P;
    doc->defaults_length = S - L;
    afterSection();
  }
  passBlank();
  auto pageOrEnd = [&]() {
    return Starts(line, "%%Page:") || Starts(line, "%%Trailer") || Starts(line, "%%EOF");
  };
  // Prolog.
  if (!eof && !Starts(line, "%%BeginSetup") && !pageOrEnd()) {
    doc->prolog_start = sectionStart();
    while (!eof && !Starts(line, "%%EndProlog") && !Starts(line, "%%BeginSetup") && !pageOrEnd())
      next();
    if (!eof && Starts(line, "%%EndProlog")) next();
    doc->prolog_end = P;
    doc->prolog_length = S - L;
    afterSection();
  }
  passBlank();
  // Setup.
  if (!eof && !pageOrEnd()) {
    doc->setup_start = sectionStart();
    while (!eof && !Starts(line, "%%EndSetup") && !pageOrEnd()) {
      pageSettings(false);
      next();
    }
    if (!eof && Starts(line, "%%EndSetup")) next();
    doc->setup_end = P;
    doc->setup_length = S - L;
    afterSection();
  }
  passBlank();

  // Pages and the trailer; a page after what looked like the trailer sends
  // the scan back to the pages.
  int expected = 1;
  bool checking = true;
  for (;;) {
    while (!eof && Starts(line, "%%Page:")) {
      const char* stop = line + 7;
      std::string label = ps_text_value(line + 7, &stop).value_or("");
      if (*stop == ')') ++stop;
      long ordinal = 0;
      const char* p = stop;
      if (!ReadInt(p, ordinal)) ordinal = 0;
      if (expected == 1 && ordinal != 1) checking = false;
      pspage* pg;
      if (!checking || ordinal == expected || doc->page_list.empty()) {
        ++expected;
        doc->page_list.emplace_back();
        pg = &doc->page_list.back();
        pg->label = label;
        if (B) {
          pg->start = B;
          B = 0;
        } else {
          pg->start = P;
          S = L;
        }
        doc->page_count = static_cast<unsigned>(doc->page_list.size());
      } else {
        pg = &doc->page_list.back();
      }
      bool boxAtend = false;
      while (next() && !pageOrEnd()) {
        if (Starts(line, "%%PageOrientation:")) {
          if (!pg->orientation) pg->orientation = orientationOf(line + 18);
        } else if (Starts(line, "%%PageMedia:")) {
          if (!pg->medium)
            if (auto v = ps_text_value(line + 12)) pg->medium = findMedium(*v, false);
        } else if (Starts(line, "%%PaperSize:")) {
          if (!pg->medium)
            if (auto v = ps_text_value(line + 12)) pg->medium = findMedium(*v, true);
        } else if (Starts(line, "%%PageBoundingBox:")) {
          if (!BoxSet(pg->box) || boxAtend) {
            int a = Atend(line + 18);
            if (a) {
              if (a == 1) invalid("PageBoundingBox");
              boxAtend = true;
            } else if (ReadBox(line + 18, pg->box)) {
              boxAtend = false;
            }
          }
        }
      }
      pg->end = P;
      pg->length = S - L;
    }

    if (B) {
      doc->trailer_start = B;
      B = 0;
    } else {
      doc->trailer_start = P;
      S = L;
    }
    bool resumed = false;
    while (!eof && !Starts(line, "%%EOF")) {
      if (Starts(line, "%%Page:")) {
        const char* stop = line + 7;
        ps_text_value(line + 7, &stop);
        if (*stop == ')') ++stop;
        long ordinal = 0;
        const char* p = stop;
        if (!ReadInt(p, ordinal)) ordinal = 0;
        if (checking && ordinal == expected) {
          if (!doc->page_list.empty()) {
            doc->page_list.back().end = P;
            doc->page_list.back().length += S - L;
          } else if (doc->setup_start || doc->setup_end) {
            doc->setup_end = P;
          } else if (doc->prolog_start || doc->prolog_end) {
            doc->prolog_end = P;
          }
          doc->trailer_start = 0;
          resumed = true;
          break;
        }
      } else if (Starts(line, "%%BoundingBox:")) {
        if (bboxAtend) ReadBox(line + 14, doc->bounding_box);
      } else if (Starts(line, "%%Orientation:")) {
        if (orientAtend) doc->orientation = orientationOf(line + 14);
      } else if (Starts(line, "%%PageOrder:")) {
        if (orderAtend) doc->page_order = orderOf(line + 12);
      } else if (Starts(line, "%%Pages:")) {
        if (pagesAtend && !orderGiven && !orderAtend) {
          const char* p = line + 8;
          long count, order;
          if (ReadInt(p, count) && ReadInt(p, order))
            if (int o = orderFromNumber(order)) doc->page_order = o;
        }
      }
      next();
    }
    if (resumed) {
      S = L;
      continue;
    }
    break;
  }
  if (!eof && Starts(line, "%%EOF")) next();
  doc->trailer_end = P;
  doc->trailer_length = S - L;
  return doc.release();
}

// --- copying

std::optional<std::string> pscopyuntil(std::FILE* in, std::FILE* out, long begin, long end,
                                       const char* comment) {
  if (begin >= 0) std::fseek(in, begin, SEEK_SET);
  char line[kLine];
  const std::size_t clen = comment ? std::strlen(comment) : 0;
  auto copyBytes = [&](long count) {
    char buf[1024];
    while (count > 0) {
      std::size_t want = static_cast<std::size_t>(std::min<long>(count, sizeof buf));
      std::size_t got = std::fread(buf, 1, want, in);
      std::fwrite(buf, 1, got, out);
      count -= static_cast<long>(got);
      if (got < want) break;
    }
  };
  while (std::ftell(in) < end) {
    if (!psfgets(line, kLine, in)) break;
    if (comment && std::strncmp(line, comment, clen) == 0) return std::string(line);
    std::fputs(line, out);
    if (Starts(line, "%%BeginData:")) {
      const char* p = line + 12;
      long count;
      if (!ReadInt(p, count) || count <= 0) continue;
      p = SkipBlanks(p);
      while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
      p = SkipBlanks(p);
      if (Starts(p, "Lines")) {
        for (long i = 0; i < count; ++i) {
          for (;;) {
            if (!psfgets(line, kLine, in)) return std::nullopt;
            std::fputs(line, out);
            std::size_t n = std::strlen(line);
            if (n != kLine - 1 || line[n - 1] == '\n') break;
          }
        }
      } else {
        copyBytes(count);
      }
    } else if (Starts(line, "%%BeginBinary:")) {
      const char* p = line + 14;
      long count;
      if (ReadInt(p, count) && count > 0) copyBytes(count);
    }
  }
  return std::nullopt;
}

void pscopy(std::FILE* in, std::FILE* out, long begin, long end) {
  pscopyuntil(in, out, begin, end, nullptr);
}
