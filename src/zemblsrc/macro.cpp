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
    // Skipped text gives the parser no token to poll at: a long one is
    // polled here.
    check_interrupt();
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
  constexpr BodyStops() { at[unsigned('\n')] = at[unsigned('/')] = at[unsigned('`')] = at[unsigned('\\')] = true; }
};
constexpr BodyStops kBodyStops;

// How many of the first `most` characters at `at` go into a macro's body as
// they are: up to a line end, a slash, a back quote or a backslash.
size_t plain_run(const unsigned char* at, size_t most) {
  size_t n = 0;
  while (n < most && !kBodyStops.at[at[n]]) ++n;
  return n;
}

// A function-like macro's formal arguments, by macro name.
std::unordered_map<std::string, std::vector<std::string>> gMacroFormals;

int do_define() {
  record_keyword_end();
  const bool ok = read_macro_name();
  if (!ok) return 1;
  const std::string name = gTokenBuffer;
  int c = getch();
  // A parenthesis right after the name opens the formal arguments.
  std::vector<std::string> formals;
  bool function_like = false;
  if (c == '(') {
    function_like = true;
    std::string formal;
    for (c = getch(); c != ')' && c != '\n' && c != -1; c = getch()) {
      if (c == ',') {
        formals.push_back(formal);
        formal.clear();
      } else if (name_char(c)) {
        formal += char(c);
      } else if (c != ' ' && c != '\t') {
        DIR_ERROR("Illegal formal argument list in `define %s", name.c_str());
        break;
      }
    }
    formals.push_back(formal);
    bool bad = c != ')';
    for (const auto& f : formals) bad = bad || f.empty() || (f[0] >= '0' && f[0] <= '9');
    if (bad) {
      if (c == ')') DIR_ERROR("Illegal formal argument list in `define %s", name.c_str());
      while (c != '\n' && c != -1) c = getch();
      lastchar = c == '\n' ? '\n' : -1;
      return 1;
    }
    c = getch();
  }
  while (c == ' ' || c == '\t') c = getch();
  // The text is kept as written: the macros it uses are expanded where it
  // is used, as the standard has it.
  std::string body;
  for (;;) {
    if (c == -1 || c == '\n') break;
    if (c == '\\') {
      int d = getch();
      if (d == '\r') {
        const int e = getch();
        if (e == '\n') d = e;
        else shell_ungetc(e, gFin.fStream);
      }
      if (d == '\n') {
        // A line end after a backslash goes on with the text.
        ++gLineNo;
        body += '\n';
        c = getch();
        continue;
      }
      body += '\\';
      c = d;
      continue;
    }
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
    body += char(c);
    // The characters that follow and need no look (all but a line end, a
    // slash and a back quote) are taken from the text in memory at once.
    if (kv_stream* s = gFin.fStream; s && !s->console && s->cnt > 0 && body.size() <= kMaxMacroText) {
      const unsigned char* at = s->ptr;
      const size_t most = std::min(size_t(s->cnt), kMaxMacroText + 1 - body.size());
      const size_t n = plain_run(at, most);
      body.append(reinterpret_cast<const char*>(at), n);
      s->ptr += n;
      s->cnt -= int32_t(n);
    }
    if (body.size() > kMaxMacroText) {
      DIR_ERROR("Macro text longer than 16777216 characters");
      do c = getch();
      while (c != '\n' && c != -1);
      body.clear();
      break;
    }
    c = getch();
  }
  while (!body.empty() && (body.back() == ' ' || body.back() == '\t' || body.back() == '\r')) body.pop_back();
  GetHighlighter()->HighlightCompilerDirective(current_offset() - 2);
  lastchar = c == '\n' ? '\n' : -1;
  if (gSyntaxColoring) return 1;
  define_macro(build_string(long(name.size()), name.c_str()), build_string(long(body.size()), body.c_str()));
  if (function_like) gMacroFormals[name] = formals;
  else gMacroFormals.erase(name);
  return 1;
}

int do_undef() {
  record_keyword_end();
  if (!read_macro_name()) return 1;
  GetHighlighter()->HighlightCompilerDirective(current_offset());
  if (!gSyntaxColoring) undefine_macro(gTokenBuffer);
  return 1;
}

// A directive of a later standard than 1995, named as such; a conditional
// still counts as open, so that its `endif is not reported as well.
int do_later_directive(const char* name) {
  record_keyword_end();
  DIR_ERROR("`%s is not a compiler directive of Verilog-1995", name);
  if (!std::strcmp(name, "ifndef")) {
    ++gIfdefDepth;
    note_open_ifdef();
  }
  skip_line();
  GetHighlighter()->HighlightCompilerDirective(current_offset());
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
enum class Directive {
  kIfdef, kEndif, kElse, kDefine, kUndef, kInclude, kUselib, kTimescale, kIgnored, kLater, kUnconnected, kNoUnconnected,
  kResetall
};
const std::unordered_map<std::string_view, Directive>& directives() {
  static const std::unordered_map<std::string_view, Directive> table = {
      {"ifdef", Directive::kIfdef},
      {"endif", Directive::kEndif},
      {"else", Directive::kElse},
      {"define", Directive::kDefine},
      {"undef", Directive::kUndef},
      {"ifndef", Directive::kLater},
      {"elsif", Directive::kLater},
      {"line", Directive::kLater},
      {"undefineall", Directive::kLater},
      {"pragma", Directive::kLater},
      {"begin_keywords", Directive::kLater},
      {"end_keywords", Directive::kLater},
      {"default_decay_time", Directive::kLater},
      {"default_trireg_strength", Directive::kLater},
      {"include", Directive::kInclude},
      {"uselib", Directive::kUselib},
      {"timescale", Directive::kTimescale},
      {"accelerate", Directive::kIgnored},
      {"expand_vectornets", Directive::kIgnored},
      {"noremove_netnames", Directive::kIgnored},
      {"resetall", Directive::kResetall},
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
  if (found->second == Directive::kLater && gIfdefSkip > 0 && !std::strcmp(name, "ifndef")) {
    // Inside left-out text it is one more conditional to leave out whole.
    record_keyword_end();
    ++gIfdefDepth;
    ++gIfdefSkip;
    note_open_ifdef();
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
    case Directive::kUndef: return do_undef();
    case Directive::kLater: return do_later_directive(name);
    case Directive::kInclude: return do_include();
    case Directive::kUselib: return do_uselib();
    case Directive::kTimescale: return do_timescale();
    case Directive::kUnconnected: return do_unconnected_drive(1);
    case Directive::kNoUnconnected: return do_unconnected_drive(0);
    case Directive::kResetall:
      if (!gSyntaxColoring) reset_timescale();
      return do_unconnected_drive(0);
    default:
      record_keyword_end();
      skip_line();
      GetHighlighter()->HighlightCompilerDirective(current_offset());
      return 1;
  }
}

void define_macro(tree_node* name, tree_node* body) {
  const std::string key(STRING_CST_POINTER(name), size_t(STRING_CST_LENGTH(name)));
  gMacroFormals.erase(key);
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

void undefine_macro(const char* name) {
  auto it = gMacroIndex.find(name);
  if (it == gMacroIndex.end()) return;
  tree_node* cell = it->second;
  gMacroIndex.erase(it);
  gMacroFormals.erase(name);
  for (tree_node** link = &gMacroList; *link; link = &(*link)->chain)
    if (*link == cell) {
      *link = cell->chain;
      break;
    }
}

tree_node* lookup_macro(const char* name) {
  auto it = gMacroIndex.find(name);
  return it == gMacroIndex.end() ? nullptr : it->second;
}

namespace {

// Macros are expanded into one text before it is read: a use inside a body
// is replaced there, so that a macro that uses itself, directly or through
// others, is found and named instead of being expanded without end.
constexpr int kMaxMacroNesting = 256;

bool is_directive(std::string_view name) { return directives().count(name) != 0; }

// The actual arguments of a use from its opening parenthesis on, split at
// the commas outside parentheses, brackets, braces and strings. next gives
// the characters (-1 at the end); false when the list does not close.
template <class Next>
bool read_actuals(Next next, std::vector<std::string>& actuals) {
  actuals.assign(1, std::string());
  int depth = 0;
  bool in_string = false;
  for (int c = next(); c != -1; c = next()) {
    if (in_string) {
      actuals.back() += char(c);
      if (c == '\\') {
        const int d = next();
        if (d == -1) return false;
        actuals.back() += char(d);
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') in_string = true;
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      if (depth == 0 && c == ')') return true;
      --depth;
    }
    if (c == ',' && depth == 0) actuals.emplace_back();
    else actuals.back() += char(c);
  }
  return false;
}

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// A body with its formal arguments replaced by the actual ones: whole
// names only, inside strings too, as the common simulators do.
std::string substitute(const std::string& body, const std::vector<std::string>& formals,
                       const std::vector<std::string>& actuals) {
  std::string out;
  for (size_t i = 0; i < body.size();) {
    const char c = body[i];
    if (!name_char(static_cast<unsigned char>(c)) || c == '$') {
      out += c;
      ++i;
      continue;
    }
    size_t j = i;
    while (j < body.size() && name_char(static_cast<unsigned char>(body[j]))) ++j;
    const std::string word = body.substr(i, j - i);
    const bool after_quote = i > 0 && body[i - 1] == '`';
    size_t k = 0;
    while (!after_quote && k < formals.size() && formals[k] != word) ++k;
    out += !after_quote && k < formals.size() ? trimmed(actuals[k]) : word;
    i = j;
  }
  return out;
}

struct Expander {
  std::vector<std::string> active;  // the macros being expanded, outermost first
  bool failed = false;
  // The texts of the macros without arguments expanded so far: macros that
  // use each other twice over are expanded once each, not once per use.
  std::unordered_map<std::string, std::string> done;

  bool too_long(const std::string& out) {
    if (out.size() <= kMaxMacroText) return false;
    if (!failed) DIR_ERROR("Macro text longer than 16777216 characters");
    failed = true;
    return true;
  }

  // The text of one use, its own uses expanded; false after an error.
  bool expand(const std::string& name, const std::vector<std::string>* actuals, std::string& out) {
    if (std::find(active.begin(), active.end(), name) != active.end()) {
      std::string chain;
      for (const auto& a : active) chain += "`" + a + " > ";
      DIR_ERROR("Macro `%s refers to itself (%s`%s): it cannot be expanded", name.c_str(), chain.c_str(),
                name.c_str());
      failed = true;
      return false;
    }
    if (int(active.size()) >= kMaxMacroNesting) {
      DIR_ERROR("Macro uses nested more than %d deep at `%s", kMaxMacroNesting, name.c_str());
      failed = true;
      return false;
    }
    const bool plain = gMacroFormals.find(name) == gMacroFormals.end();
    if (plain) {
      auto known = done.find(name);
      if (known != done.end()) {
        out += known->second;
        return true;
      }
    }
    tree_node* m = lookup_macro(name.c_str());
    tree_node* body = m ? TREE_VALUE(m) : nullptr;
    std::string text = body ? std::string(STRING_CST_POINTER(body), size_t(STRING_CST_LENGTH(body))) : "";
    auto formals = gMacroFormals.find(name);
    if (formals != gMacroFormals.end()) {
      if (!actuals) {
        DIR_ERROR("Macro `%s takes %zu argument%s in parentheses", name.c_str(), formals->second.size(),
                  formals->second.size() == 1 ? "" : "s");
        failed = true;
        return false;
      }
      if (actuals->size() != formals->second.size()) {
        DIR_ERROR("Macro `%s takes %zu argument%s, not %zu", name.c_str(), formals->second.size(),
                  formals->second.size() == 1 ? "" : "s", actuals->size());
        failed = true;
        return false;
      }
      // The arguments are expanded where the use stands, before they go in:
      // a use of this same macro inside an argument is another use, not the
      // macro referring to itself.
      std::vector<std::string> expanded_actuals(actuals->size());
      for (size_t k = 0; k < actuals->size(); ++k)
        if (!scan((*actuals)[k], expanded_actuals[k])) return false;
      text = substitute(text, formals->second, expanded_actuals);
    }
    active.push_back(name);
    std::string expanded;
    const bool ok = scan(text, expanded);
    active.pop_back();
    if (!ok) return false;
    out += expanded;
    if (plain) done.emplace(name, std::move(expanded));
    return true;
  }

  // The text with every use of a known macro in it expanded; directives
  // and unknown names stay for the lexer, which reports them where used.
  bool scan(const std::string& text, std::string& out) {
    bool in_string = false;
    for (size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (in_string) {
        out += c;
        if (c == '\\' && i + 1 < text.size()) out += text[++i];
        else if (c == '"') in_string = false;
        ++i;
        continue;
      }
      if (c == '"') in_string = true;
      if (c != '`') {
        out += c;
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < text.size() && name_char(static_cast<unsigned char>(text[j]))) ++j;
      const std::string name = text.substr(i + 1, j - i - 1);
      if (name.empty() || is_directive(name) || !lookup_macro(name.c_str())) {
        out.append(text, i, j - i);
        i = j;
        continue;
      }
      std::vector<std::string> actuals;
      bool have_actuals = false;
      if (gMacroFormals.count(name)) {
        size_t k = j;
        while (k < text.size() && (text[k] == ' ' || text[k] == '\t' || text[k] == '\n')) ++k;
        if (k < text.size() && text[k] == '(') {
          size_t at = k + 1;
          have_actuals = read_actuals([&] { return at < text.size() ? int(static_cast<unsigned char>(text[at++])) : -1; },
                                      actuals);
          if (!have_actuals) {
            DIR_ERROR("The arguments of macro `%s are not closed", name.c_str());
            failed = true;
            return false;
          }
          j = at;
        }
      }
      if (!expand(name, have_actuals ? &actuals : nullptr, out)) return false;
      if (too_long(out)) return false;
      i = j;
    }
    return true;
  }
};

}  // namespace

namespace {

void push_macro_text(const char* name, tree_node* text) {
  if (STRING_CST_LENGTH(text) == 0) return;
  const auto length = std::size_t(STRING_CST_LENGTH(text));
  if (length > kMaxMacroUses - gMacroUseChars) {
    // One message: every later use fails the same way, and a generated text
    // may hold thousands of them.
    if (!gMacroUsesRefused)
      DIR_ERROR("Macro uses bring in more than %zu characters: `%s and later uses not expanded", kMaxMacroUses, name);
    gMacroUsesRefused = true;
    return;
  }
  gMacroUseChars += length;
  GetZemblClient()->PushInputFile("macro expansion", fopenbuf(STRING_CST_POINTER(text), STRING_CST_LENGTH(text)),
                                  kPushMacro);
}

}  // namespace

void expand_macro(const char* name) {
  tree_node* m = lookup_macro(name);
  if (!m) {
    if (!gSyntaxColoring)
      warning("Macro `%s is not defined: its use is left out", name);
    return;
  }
  if (!TREE_VALUE(m)) return;
  std::vector<std::string> actuals;
  const bool function_like = gMacroFormals.count(name) != 0;
  if (function_like) {
    // The arguments follow the use in the input, over lines if need be.
    int c = getch();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (c == '\n') ++gLineNo;
      c = getch();
    }
    if (c != '(') {
      if (c != -1) shell_ungetc(c, gFin.fStream);
      DIR_ERROR("Macro `%s takes %zu argument%s in parentheses", name, gMacroFormals[name].size(),
                gMacroFormals[name].size() == 1 ? "" : "s");
      return;
    }
    const bool closed = read_actuals([&] {
      const int ch = getch();
      if (ch == '\n') ++gLineNo;
      return ch;
    }, actuals);
    if (!closed) {
      DIR_ERROR("The arguments of macro `%s are not closed", name);
      return;
    }
  }
  tree_node* body = TREE_VALUE(m);
  if (!function_like && !std::memchr(STRING_CST_POINTER(body), '`', size_t(STRING_CST_LENGTH(body)))) {
    // A text that uses no other macro is read where it is kept.
    push_macro_text(name, body);
    return;
  }
  Expander x;
  std::string text;
  if (!x.expand(name, function_like ? &actuals : nullptr, text) || text.empty()) return;
  push_macro_text(name, build_string(long(text.size()), text.c_str()));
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
  gMacroFormals.clear();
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
