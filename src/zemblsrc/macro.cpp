#include "zemblsrc/macro.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zemblsrc/client.h"
#include "zemblsrc/io.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/timescale.h"
#include "zemblsrc/verilog.h"
#include "zemblsrc/strength.h"

namespace zembl {

int gIfdefDepth;
int gIfdefSkip;
tree_node* gMacroList;
int gCompilerDirectiveKeywordEnd;
int yydebug;

namespace {

// Front-most cell of each name, so that a use costs one hash look-up however
// many macros a design defines.
std::unordered_map<std::string, tree_node*> gMacroIndex;

// Where each open `ifdef was opened, for the message when a file ends with
// one still open.
struct OpenIfdef {
  std::string file;
  int line;
};
std::vector<OpenIfdef> gOpenIfdefs;

#define DIR_ERROR(...) \
  do {                 \
    if (!gSyntaxColoring) error(__VA_ARGS__); \
  } while (0)

inline int getch() { return lex_getc(); }
inline bool name_char(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

void record_keyword_end() { gCompilerDirectiveKeywordEnd = current_offset(); }

// Skips the rest of the line; its line end becomes the lexer's lookahead.
void skip_line() {
  int c;
  do c = getch();
  while (c != '\n' && c != -1);
  lastchar = c;
}

void note_open_ifdef() {
  const char* f = GetZemblClient()->GetInputFileName();
  gOpenIfdefs.push_back({f ? f : "", gLineNo});
}

void close_ifdef() {
  if (!gOpenIfdefs.empty()) gOpenIfdefs.pop_back();
}

// Reads and discards tokens until the skipped text ends.
void skip_tokens() {
  YYSTYPE v;
  while (gIfdefSkip > 0) {
    if (yylex(&v) == EOF_) {
      // Hand the end of input on to the parser, which sees EOF_ itself.
      gSecondEof = 0;
      break;
    }
  }
}

int do_ifdef() {
  record_keyword_end();
  ++gIfdefDepth;
  note_open_ifdef();
  if (gIfdefSkip > 0) {
    ++gIfdefSkip;
    return 1;
  }
  const bool ok = read_macro_name();
  if (gSyntaxColoring) {
    GetHighlighter()->HighlightCompilerDirective(gCompilerDirectiveKeywordEnd);
    return 1;
  }
  if (ok && lookup_macro(gTokenBuffer)) return 1;
  gIfdefSkip = 1;
  if (yydebug) warning("ifdef conditional \"%s\" is undefined, skipping code", ok ? gTokenBuffer : "");
  skip_tokens();
  if (yydebug) warning("encountered endif, resuming code processing");
  return 1;
}

int do_else() {
  record_keyword_end();
  GetHighlighter()->HighlightCompilerDirective(gCompilerDirectiveKeywordEnd);
  if (gIfdefDepth == 0) {
    DIR_ERROR("`else not paired with `ifdef");
    return 1;
  }
  if (gIfdefSkip > 0 || gSyntaxColoring) {
    if (gIfdefSkip == 1) {
      gIfdefSkip = 0;
      return 0;
    }
    return 1;
  }
  gIfdefSkip = 1;
  skip_tokens();
  return 1;
}

int do_endif() {
  record_keyword_end();
  GetHighlighter()->HighlightCompilerDirective(current_offset());
  if (gIfdefDepth == 0) {
    DIR_ERROR("Unbalanced ifdef/endif pairs");
    return 1;
  }
  --gIfdefDepth;
  close_ifdef();
  if (gIfdefSkip > 0) {
    if (--gIfdefSkip == 0) return 0;
  }
  return 1;
}

constexpr std::size_t kMaxMacroText = 16777216;
// All the text that macro uses bring into one compile: macros that use each
// other twice over, each kept under kMaxMacroText, still double with every
// use of the outermost one and would take all memory before the parser ends.
constexpr std::size_t kMaxMacroUses = 4 * kMaxMacroText;
std::size_t gMacroUseChars;
bool gMacroUsesRefused;

// The characters a macro's body takes a closer look at.
struct BodyStops {
  bool at[256] = {};
  constexpr BodyStops() { at[unsigned('\n')] = at[unsigned('/')] = at[unsigned('`')] = true; }
};
constexpr BodyStops kBodyStops;

// How many of the first `most` characters at `at` go into a macro's body as
// they are: up to a line end, a slash or a back quote.
size_t plain_run(const unsigned char* at, size_t most) {
  size_t n = 0;
  while (n < most && !kBodyStops.at[at[n]]) ++n;
  return n;
}

int do_define() {
  record_keyword_end();
  const bool ok = read_macro_name();
  tree_node* name = nullptr;
  if (ok && !gSyntaxColoring) name = build_string(long(std::strlen(gTokenBuffer)), gTokenBuffer);
  if (!ok) return 1;
  int c = getch();
  while (c == ' ' || c == '\t') c = getch();
  std::string body;
  const int depth = GetZemblClient()->IncludeDepth();
  for (;;) {
    if (c == -1) {
      // The end of a macro text used inside the body returns to the define line.
      if (GetZemblClient()->IncludeDepth() > depth && GetZemblClient()->PopInputFile()) {
        c = getch();
        continue;
      }
      break;
    }
    if (c == '\n') break;
    if (c == '/') {
      const int d = getch();
      if (d == '/') {
        do c = getch();
        while (c != '\n' && c != -1);
        break;
      }
      body += '/';
      c = d;
      continue;
    }
    if (c == '`') {
      std::string use;
      c = getch();
      while (name_char(c)) {
        use += char(c);
        c = getch();
      }
      if (use.empty()) {
        body += '`';
        continue;
      }
      shell_ungetc(c, gFin.fStream);
      if (!gSyntaxColoring) expand_macro(use.c_str());
      c = getch();
      continue;
    }
    body += char(c);
    // The characters that follow and need no look (all but a line end, a
    // slash and a back quote) are taken from a text in memory at once: a
    // body is read for each use of a macro inside another one.
    if (kv_stream* s = gFin.fStream; s && !s->console && s->cnt > 0 && body.size() <= kMaxMacroText) {
      const unsigned char* at = s->ptr;
      const size_t most = std::min(size_t(s->cnt), kMaxMacroText + 1 - body.size());
      const size_t n = plain_run(at, most);
      body.append(reinterpret_cast<const char*>(at), n);
      s->ptr += n;
      s->cnt -= int32_t(n);
    }
    if (body.size() > kMaxMacroText) {
      // Macros that use each other twice over double with every level: the
      // text is cut off with a message before it takes all memory.
      while (GetZemblClient()->IncludeDepth() > depth && GetZemblClient()->PopInputFile()) {
      }
      DIR_ERROR("Macro text longer than 16777216 characters");
      do c = getch();
      while (c != '\n' && c != -1);
      body.clear();
      break;
    }
    c = getch();
  }
  GetHighlighter()->HighlightCompilerDirective(current_offset() - 2);
  lastchar = c == '\n' ? '\n' : -1;
  if (!gSyntaxColoring && name) define_macro(name, build_string(long(body.size()), body.c_str()));
  return 1;
}

int do_include() {
  record_keyword_end();
  getch();
  int c = skip_white_space(getch());
  if (c != '"') {
    DIR_ERROR("String expected after `include");
    lastchar = c;
    return 1;
  }
  std::string name;
  c = getch();
  while (c != '\n' && c != '"' && c != -1) {
    name += char(c);
    c = getch();
  }
  if (!gSyntaxColoring && c == '"') {
    do c = getch();
    while (c != '\n' && c != -1);
  }
  GetHighlighter()->HighlightCompilerDirective(current_offset());
  // The line end stays in the including file and is counted when its text
  // goes on, so that a missing file is reported on the directive's line.
  if (c == '\n') shell_ungetc(c, gFin.fStream);
  if (!gSyntaxColoring) GetZemblClient()->OpenIncludeFile(name.c_str());
  return 1;
}

// Splits a `uselib line into its words (blank, = and line feed separate).
int do_uselib() {
  getch();
  int c = skip_white_space(getch());
  std::string line;
  while (c != '\n' && c != '\r' && c != -1 && line.size() < 1024) {
    line += char(c);
    c = getch();
  }
  // The line end is counted once the line's words are taken, so that their
  // messages name the directive's line.
  struct CountLine {
    bool lf;
    ~CountLine() {
      if (lf) ++gLineNo;
    }
  } count{c == '\n'};
  if (line.size() >= 1024 && c != '\n' && c != '\r' && c != -1) shell_ungetc(c, gFin.fStream);
  std::vector<std::string> words;
  std::string w;
  for (char ch : line) {
    if (ch == ' ' || ch == '=' || ch == '\n') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += ch;
    }
  }
  if (!w.empty()) words.push_back(w);
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& opt = words[i];
    if (opt == "\x04") continue;
    const bool file = opt == "file", dir = opt == "dir", ext = opt == "libext";
    if (!file && !dir && !ext) {
      DIR_ERROR("Invalid `uselib option");
      return 1;
    }
    if (++i >= words.size()) break;
    std::string arg = words[i];
    if ((file || dir) && !arg.empty() && arg[0] == '"') {
      // A quoted name may hold blanks: join words up to the closing quote.
      while (arg.size() < 2 || arg.back() != '"') {
        if (++i >= words.size()) {
          DIR_ERROR(file ? "Invalid filename" : "Invalid directory");
          return 1;
        }
        arg += ' ';
        arg += words[i];
      }
      arg = arg.substr(1, arg.size() - 2);
    }
    if (gSyntaxColoring) continue;
    if (file) {
      GetZemblClient()->AddFile(arg.c_str(), false, false);
    } else if (dir) {
      GetZemblClient()->AddLibraryDirectory(arg.c_str());
      GetHighlighter()->HighlightCompilerDirective(current_offset());
    } else {
      GetZemblClient()->AddLibraryExtension(arg.c_str());
    }
  }
  return 1;
}

int do_timescale() {
  record_keyword_end();
  if (gSyntaxColoring) {
    GetHighlighter()->HighlightCompilerDirective(current_offset());
    return 1;
  }
  if (!process_timescale()) skip_line();
  return 1;
}

// `unconnected_drive pull0 or pull1 and `nounconnected_drive (and
// `resetall): the pull that modules defined from here on give their
// unconnected input ports.
int do_unconnected_drive(int which) {
  record_keyword_end();
  std::string rest;
  int c;
  while ((c = getch()) != '\n' && c != -1) rest += char(c);
  lastchar = c;
  GetHighlighter()->HighlightCompilerDirective(current_offset());
  if (gSyntaxColoring) return 1;
  const size_t a = rest.find_first_not_of(" \t\r");
  const size_t b = rest.find_last_not_of(" \t\r");
  const std::string word = a == std::string::npos ? std::string() : rest.substr(a, b - a + 1);
  if (which != 1) {
    set_unconnected_drive(0);
  } else if (word == "pull0" || word == "pull1") {
    set_unconnected_drive(word == "pull1" ? 2 : 1);
  } else {
    DIR_ERROR("`unconnected_drive takes pull0 or pull1");
  }
  return 1;
}

// The directives by name, found by one hash look-up: a chain of string
// compares cost a call each (and a hook each under the fuzzer) for every
// directive and every use of a macro.  What is no directive is a macro.
enum class Directive { kIfdef, kEndif, kElse, kDefine, kInclude, kUselib, kTimescale, kIgnored, kUnconnected, kNoUnconnected };
const std::unordered_map<std::string_view, Directive>& directives() {
  static const std::unordered_map<std::string_view, Directive> table = {
      {"ifdef", Directive::kIfdef},
      {"endif", Directive::kEndif},
      {"else", Directive::kElse},
      {"define", Directive::kDefine},
      {"include", Directive::kInclude},
      {"uselib", Directive::kUselib},
      {"timescale", Directive::kTimescale},
      {"accelerate", Directive::kIgnored},
      {"expand_vectornets", Directive::kIgnored},
      {"noremove_netnames", Directive::kIgnored},
      {"resetall", Directive::kIgnored},
      {"unconnected_drive", Directive::kUnconnected},
      {"celldefine", Directive::kIgnored},
      {"endcelldefine", Directive::kIgnored},
      {"noaccelerate", Directive::kIgnored},
      {"nounconnected_drive", Directive::kNoUnconnected},
      {"protect", Directive::kIgnored},
      {"default_nettype", Directive::kIgnored},
      {"endprotect", Directive::kIgnored},
      {"noexpand_vectornets", Directive::kIgnored},
      {"remove_netnames", Directive::kIgnored},
  };
  return table;
}

}  // namespace

bool read_macro_name() {
  int c = getch();
  while (c == ' ' || c == '\t') c = getch();
  if (c == '\n') {
    DIR_ERROR("Missing macro name in compiler directive");
    DIR_ERROR("Illegal macro name");
    lastchar = '\n';
    gTokenBuffer[0] = 0;
    return false;
  }
  if (!name_char(c)) {
    DIR_ERROR("Illegal macro name");
    if (c != -1) skip_line();
    gTokenBuffer[0] = 0;
    return false;
  }
  char* p = gTokenBuffer;
  while (name_char(c)) {
    if (p >= gTokenBuffer + gMaxToken - 1) p = grow_token_buffer(p);
    *p++ = char(c);
    c = getch();
  }
  *p = 0;
  gTokenPtr = p;
  shell_ungetc(c, gFin.fStream);
  return true;
}

int process_directive(const char* name) {
  const std::string_view text(name);
  GetHighlighter()->SetHighlightStart(current_offset() - int(text.size()) - 2);
  const auto& table = directives();
  const auto found = table.find(text);
  if (found == table.end()) {
    if (gIfdefSkip == 0 && !gSyntaxColoring) expand_macro(name);
    return 1;
  }
  switch (found->second) {
    case Directive::kIfdef: return do_ifdef();
    case Directive::kEndif: return do_endif();
    case Directive::kElse: return do_else();
    default: break;
  }
  if (gIfdefSkip > 0) return 1;
  switch (found->second) {
    case Directive::kDefine: return do_define();
    case Directive::kInclude: return do_include();
    case Directive::kUselib: return do_uselib();
    case Directive::kTimescale: return do_timescale();
    case Directive::kUnconnected: return do_unconnected_drive(1);
    case Directive::kNoUnconnected: return do_unconnected_drive(0);
    default:
      record_keyword_end();
      skip_line();
      GetHighlighter()->HighlightCompilerDirective(current_offset());
      return 1;
  }
}

void define_macro(tree_node* name, tree_node* body) {
  const std::string key(STRING_CST_POINTER(name), size_t(STRING_CST_LENGTH(name)));
  if (body) {
    auto it = gMacroIndex.find(key);
    if (it != gMacroIndex.end()) {
      TREE_VALUE(it->second) = body;
      return;
    }
  }
  gMacroList = tree_cons(name, body, gMacroList);
  gMacroIndex[key] = gMacroList;
}

tree_node* lookup_macro(const char* name) {
  auto it = gMacroIndex.find(name);
  return it == gMacroIndex.end() ? nullptr : it->second;
}

void expand_macro(const char* name) {
  tree_node* m = lookup_macro(name);
  if (!m || !TREE_VALUE(m)) return;
  tree_node* body = TREE_VALUE(m);
  if (STRING_CST_LENGTH(body) == 0) return;
  const auto length = std::size_t(STRING_CST_LENGTH(body));
  if (length > kMaxMacroUses - gMacroUseChars) {
    // One message: every later use fails the same way, and a generated text
    // may hold thousands of them.
    if (!gMacroUsesRefused)
      DIR_ERROR("Macro uses bring in more than %zu characters: `%s and later uses not expanded", kMaxMacroUses, name);
    gMacroUsesRefused = true;
    return;
  }
  gMacroUseChars += length;
  GetZemblClient()->PushInputFile("macro expansion", fopenbuf(STRING_CST_POINTER(body), STRING_CST_LENGTH(body)),
                                  kPushMacro);
}

void DumpMacros() {
  printf_V("Dumping macros:");
  for (tree_node* t = gMacroList; t; t = t->chain) printf_V(" %s", STRING_CST_POINTER(TREE_PURPOSE(t)));
  printf_V("\n");
}

void init_macro() {
  static const char kName[] = "__OSTRIVAN__";
  define_macro(build_string(12, kName), build_string(0, ""));
}

void init_macro_1() {
  gMacroList = nullptr;
  gMacroUseChars = 0;
  gMacroUsesRefused = false;
  gMacroIndex.clear();
  gOpenIfdefs.clear();
}

void init_input() {}

void macro_end_of_source() {
  if (gIfdefDepth > 0 && !gSyntaxColoring) {
    const OpenIfdef o = gOpenIfdefs.empty() ? OpenIfdef{"", 0} : gOpenIfdefs.front();
    error("Missing `endif: `ifdef of line %d in '%s' is still open at the end of the file", o.line,
          o.file.c_str());
  }
  gIfdefDepth = 0;
  gIfdefSkip = 0;
  gOpenIfdefs.clear();
}

}  // namespace zembl
