// The SDF parser: one routine per rule of the grammar, each asking for the
// next token only when its decision needs it. Every entry is handed to the
// annotator as soon as its closing parenthesis has been read.
#include <initializer_list>
#include <string>
#include <vector>

#include "zemblsrc/sdf.h"
#include "zemblsrc/sdftoken.h"

namespace zembl {

namespace {

using namespace sdftok;

struct syntax_abort {};

struct parser {
  sdf_token tok;
  bool have = false;

  int la() {
    if (!have) {
      sdf_lex_token(&tok);
      have = true;
    }
    return tok.code;
  }
  sdf_token take() {
    la();
    have = false;
    return tok;
  }
  [[noreturn]] void fail(std::initializer_list<int> expected) {
    sdferror(parse_error_text(std::vector<int>(expected)).c_str());
    throw syntax_abort{};
  }
  [[noreturn]] void fail(const std::vector<int>& expected) {
    sdferror(parse_error_text(expected).c_str());
    throw syntax_abort{};
  }
  void expect(int token) {
    if (la() != token) fail({token});
    take();
  }
  // QSTRING or nothing.
  void nstring() {
    if (la() == QSTRING) take();
  }

  // ---- values ----
  bool number_start(bool sign) {
    const int t = la();
    return t == INTEGER || t == FLOATING || (sign && (t == '+' || t == '-'));
  }
  double number(bool sign) {
    double s = 1.0;
    if (sign && (la() == '+' || la() == '-')) s = take().code == '-' ? -1.0 : 1.0;
    if (la() != INTEGER && la() != FLOATING) fail({FLOATING, INTEGER});
    return s * take().d;
  }
  std::vector<int> number_tokens(bool sign, std::initializer_list<int> more) {
    std::vector<int> v{FLOATING, INTEGER};
    if (sign) v.insert(v.end(), {'+', '-'});
    v.insert(v.end(), more);
    return v;
  }
  // The inside of one value's parentheses, the '(' read: a single number
  // (when allowed), min:typ:max with at least one number, or nothing.
  // Returns true for the single-number form.
  bool triple(bool sign, bool single, triple_t* out) {
    *out = triple_t{};
    bool any = false;
    if (number_start(sign)) {
      out->v[0] = {number(sign), 1};
      any = true;
      if (single && la() == ')') {
        out->v[1] = out->v[2] = out->v[0];
        take();
        return true;
      }
      if (la() != ':') fail(single ? std::vector<int>{':', ')'} : std::vector<int>{':'});
    } else if (la() == ')') {
      take();
      return false;
    } else if (la() != ':') {
      fail(number_tokens(sign, {':', ')'}));
    }
    take();
    if (number_start(sign)) {
      out->v[1] = {number(sign), 1};
      any = true;
    }
    if (la() != ':') fail(any ? std::vector<int>{':'} : number_tokens(sign, {':'}));
    take();
    if (number_start(sign)) {
      out->v[2] = {number(sign), 1};
    } else if (!any) {
      fail(number_tokens(sign, {}));
    }
    expect(')');
    return false;
  }
  // value, rvalue: a single number alone, or one to six triples.
  elist_t value_list(bool sign) {
    elist_t list{};
    if (la() != '(') fail({'('});
    take();
    const bool single = triple(sign, true, &list.triple[0]);
    list.count = 1;
    if (single) return list;
    while (list.count < 6 && la() == '(') {
      take();
      triple(sign, false, &list.triple[list.count++]);
    }
    return list;
  }
  // A timing-check limit: one signed number or one triple (or nothing).
  triple_t tc_rvalue() {
    if (la() != '(') fail({'('});
    take();
    triple_t t{};
    triple(true, true, &t);
    return t;
  }

  // ---- ports ----
  port_t port() {
    if (la() != IDENTIFIER) fail({IDENTIFIER});
    port_t p{nullptr, take().s, 1, 0, 0, 0};
    if (la() != '[') return p;
    take();
    if (la() != INTEGER) fail({INTEGER});
    p.scalar = 0;
    p.msb = p.lsb = take().i;
    if (la() == ':') {
      take();
      if (la() != INTEGER) fail({INTEGER});
      p.lsb = take().i;
      bracket({ERROR_TOKEN, ']'});
    } else {
      bracket({ERROR_TOKEN, ':', ']'});
    }
    return p;
  }
  // A missing ']' is reported and taken as present; the token in its place
  // is read again after the port.
  void bracket(std::initializer_list<int> expected) {
    if (la() == ']') {
      take();
      return;
    }
    sdferror(parse_error_text(std::vector<int>(expected)).c_str());
  }
  port_t port_spec() {
    if (la() != '(') return port();
    take();
    sdfEnableEdges(1);
    int mask = 0;
    switch (la()) {
      case POSEDGE: mask = 13; break;
      case NEGEDGE: mask = 50; break;
      case EDGE_01: mask = 1; break;
      case EDGE_10: mask = 2; break;
      case EDGE_0z: mask = 4; break;
      case EDGE_z1: mask = 8; break;
      case EDGE_1z: mask = 16; break;
      case EDGE_z0: mask = 32; break;
      default: fail({POSEDGE, NEGEDGE, EDGE_01, EDGE_10, EDGE_z1, EDGE_z0, EDGE_1z, EDGE_0z});
    }
    take();
    port_t p = port();
    expect(')');
    sdfEnableEdges(0);
    p.edge = mask;
    return p;
  }
  // INSTANCE name ) before a port or net.
  const char* string_instance() {
    take();
    if (la() != IDENTIFIER) fail({IDENTIFIER});
    const char* name = take().s;
    expect(')');
    return name;
  }
  port_t port_instance() {
    const char* inst = nullptr;
    if (la() == INSTANCE) inst = string_instance();
    if (la() != IDENTIFIER) fail(inst ? std::vector<int>{IDENTIFIER} : std::vector<int>{INSTANCE, IDENTIFIER});
    port_t p = port();
    p.instance = inst;
    return p;
  }

  // ---- header ----
  void header_field(int keyword) {
    take();
    switch (keyword) {
      case DESIGN: case DATE_: case VENDOR: case PROGRAM: case VERSION_: case PROCESS:
        nstring();
        break;
      case DIVIDER:
        setParseBlob();
        if (la() != BLOB_) fail({BLOB_});
        take();
        break;
      case VOLTAGE:
      case TEMPERATURE: {
        // Read and not used.
        if (la() == ')') break;
        if (number_start(true) || la() == ':') {
          bool any = false;
          if (number_start(true)) {
            number(true);
            any = true;
          }
          if (la() != ':') fail({':'});
          take();
          if (number_start(true)) {
            number(true);
            any = true;
          }
          if (la() != ':') fail(any ? std::vector<int>{':'} : number_tokens(true, {':'}));
          take();
          if (number_start(true)) number(true);
          else if (!any) fail(number_tokens(true, {}));
        } else {
          fail(number_tokens(true, {':', ')'}));
        }
        break;
      }
      case TIMESCALE: {
        if (la() == ')') {
          gSdfActions.setTimeScale(-9);
          break;
        }
        if (la() != INTEGER) fail({INTEGER, ')'});
        const int n = take().i;
        int exponent = 0;
        if (n == 10) exponent = 1;
        else if (n == 100) exponent = 2;
        else if (n != 1) sdferror("Timescale multiplier must be either 1,10, or 100");
        const int unit = la();
        if (unit != NANOSECOND && unit != MICROSECOND && unit != PICOSECOND)
          fail({NANOSECOND, MICROSECOND, PICOSECOND});
        take();
        gSdfActions.setTimeScale(exponent + (unit == NANOSECOND ? -9 : unit == MICROSECOND ? -6 : -12));
        break;
      }
      default: break;
    }
    expect(')');
  }

  // ---- delays ----
  void iopath(bool absolute) {
    port_t in = port_spec();
    port_t out = port();
    elist_t v = value_list(!absolute);
    expect(')');
    gSdfActions.setConstraint(eIOPATH, &in, &out, v);
  }
  // One ABSOLUTE or INCREMENT entry, its '(' read.
  void delay_entry(bool absolute) {
    const int t = la();
    switch (t) {
      case IOPATH:
        take();
        iopath(absolute);
        return;
      case COND:
        take();
        expect('(');
        expect(IOPATH);
        iopath(absolute);
        expect(')');
        return;
      case PORT: {
        take();
        port_t p = port();
        elist_t v = value_list(!absolute);
        expect(')');
        gSdfActions.setConstraint(ePORT, &p, nullptr, v);
        return;
      }
      case INTERCONNECT: {
        take();
        port_t a = port_instance();
        port_t b = port_instance();
        elist_t v = value_list(!absolute);
        expect(')');
        gSdfActions.setConstraint(eINTERCONNECT, &a, &b, v);
        return;
      }
      case NETDELAY: {
        take();
        port_t n = port_instance();
        elist_t v = value_list(!absolute);
        expect(')');
        gSdfActions.setConstraint(eNETDELAY, &n, nullptr, v);
        return;
      }
      case DEVICE: {
        take();
        if (la() == '(') {
          // Without a port the value is unsigned, also in an increment.
          elist_t v = value_list(false);
          expect(')');
          gSdfActions.setConstraint(eDEVICE, nullptr, nullptr, v);
          return;
        }
        if (la() != INSTANCE && la() != IDENTIFIER) fail({'(', INSTANCE, IDENTIFIER});
        port_t p = port_instance();
        elist_t v = value_list(!absolute);
        expect(')');
        gSdfActions.setConstraint(eDEVICE, &p, nullptr, v);
        return;
      }
      default: fail({IOPATH, COND, PORT, INTERCONNECT, NETDELAY, DEVICE});
    }
  }
  void deltypes() {
    do {
      expect('(');
      const int kind = la();
      if (kind != ABSOLUTE && kind != INCREMENT) fail({ABSOLUTE, INCREMENT});
      take();
      const bool absolute = kind == ABSOLUTE;
      gSdfActions.setAbsoluteDelay(absolute ? 1 : 0);
      int n = 0;
      do {
        expect('(');
        delay_entry(absolute);
        ++n;
      } while (la() == '(' && (absolute || n < 2));
      expect(')');
    } while (la() == '(');
  }

  // ---- timing checks ----
  void tcheck() {
    expect('(');
    tcheck_body();
  }
  // A timing check, its '(' read.
  void tcheck_body() {
    const int kind = la();
    switch (kind) {
      case SETUP: case HOLD: case RECOVERY: case SKEW: {
        take();
        port_t a = port_spec();
        port_t b = port_spec();
        elist_t v{};
        v.triple[0] = tc_rvalue();
        v.count = 1;
        expect(')');
        const bool swapped = kind == HOLD || kind == RECOVERY;
        const eSDFConstruct_t c = kind == SETUP ? eSETUP : kind == HOLD ? eHOLD : kind == RECOVERY ? eRECOVERY : eSKEW;
        gSdfActions.setConstraint(c, swapped ? &b : &a, swapped ? &a : &b, v);
        return;
      }
      case SETUPHOLD:
      case NOCHANGE: {
        take();
        port_t a = port_spec();
        port_t b = kind == NOCHANGE ? port() : port_spec();
        elist_t v{};
        v.triple[0] = tc_rvalue();
        v.triple[1] = tc_rvalue();
        v.count = 2;
        expect(')');
        if (kind == SETUPHOLD) gSdfActions.setConstraint(eSETUPHOLD, &b, &a, v);
        else gSdfActions.setConstraint(eNOCHANGE, &a, &b, v);
        return;
      }
      case WIDTH:
      case PERIOD: {
        take();
        port_t a = port_spec();
        elist_t v{};
        v.triple[0] = tc_rvalue();
        v.count = 1;
        expect(')');
        gSdfActions.setConstraint(kind == WIDTH ? eWIDTH : ePERIOD, &a, nullptr, v);
        return;
      }
      default: fail({SETUP, HOLD, SETUPHOLD, RECOVERY, SKEW, WIDTH, PERIOD, NOCHANGE});
    }
  }
  void tcdefs() {
    do {
      // ( COND tcheck ) or tcheck: both start with '('; the keyword decides.
      if (la() != '(') fail({'('});
      take();
      if (la() == COND) {
        take();
        tcheck();
        expect(')');
        continue;
      }
      tcheck_body();
    } while (la() == '(');
  }

  // timing_spec, its '(' read (or, at a cell's first entry, after the
  // instance's): nothing, DELAY, TIMINGCHECK or INCLUDE.
  void timing_spec() {
    switch (la()) {
      case DELAY:
        take();
        deltypes();
        expect(')');
        return;
      case TIMINGCHECK:
        take();
        gSdfActions.setAbsoluteDelay(1);
        tcdefs();
        expect(')');
        return;
      case INCLUDE: {
        take();
        setParseBlob();
        if (la() != BLOB_) fail({BLOB_});
        std::string path = take().s;
        expect(')');
        // Standard SDF quotes the file name.
        if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
        sdflexOpenFile(path.c_str());
        return;
      }
      default: return;
    }
  }

  void instance() {
    take();
    if (la() == IDENTIFIER) {
      gSdfActions.findInstance(take().s);
    } else if (la() == '*') {
      take();
      gSdfActions.findInstance("*");
    } else if (la() == ')') {
      gSdfActions.findInstance(nullptr);
    } else {
      fail({'*', IDENTIFIER, ')'});
    }
    expect(')');
  }

  // A cell, its '(' CELL read.
  void cell() {
    gSdfActions.resetInstance();
    purgeStrings();
    expect('(');
    expect(CELLTYPE);
    if (la() != QSTRING) fail({QSTRING});
    gSdfActions.setCellType(take().s);
    expect(')');
    expect('(');
    if (la() != INSTANCE) fail({INSTANCE});
    instance();
    expect('(');
    // More instances each follow another '('; otherwise that '(' opens the
    // second timing entry after an empty first one.
    while (la() == '(') {
      take();
      if (la() != INSTANCE) break;
      instance();
    }
    timing_spec();
    while (la() == '(') {
      take();
      timing_spec();
    }
    expect(')');
  }

  void sdf() {
    expect('(');
    expect(DELAYFILE);
    expect('(');
    expect(SDFVERSION);
    nstring();
    expect(')');
    bool cells = false;
    for (;;) {
      if (la() == ')') {
        take();
        break;
      }
      if (la() != '(') fail({'(', ')'});
      take();
      const int t = la();
      if (t == CELL) {
        take();
        cell();
        cells = true;
        continue;
      }
      const bool header = t == DESIGN || t == DATE_ || t == VENDOR || t == PROGRAM || t == VERSION_ ||
                          t == DIVIDER || t == VOLTAGE || t == PROCESS || t == TEMPERATURE || t == TIMESCALE;
      if (cells || !header) {
        if (cells) fail({CELL});
        fail({DESIGN, DATE_, VENDOR, PROGRAM, VERSION_, DIVIDER, VOLTAGE, PROCESS, TEMPERATURE, TIMESCALE, CELL});
      }
      header_field(t);
    }
    expect(EOF_);
  }
};

}  // namespace

int sdfparse() {
  parser p;
  try {
    p.sdf();
  } catch (const syntax_abort&) {
    sdfEnableEdges(0);
    sdflexCloseAll();
    return 1;
  } catch (...) {
    sdflexCloseAll();
    throw;
  }
  return 0;
}

}  // namespace zembl
