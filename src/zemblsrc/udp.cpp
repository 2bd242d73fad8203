#include "zemblsrc/udp.h"

#include <cstring>
#include <vector>

#include "zemblsrc/copy.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/prim.h"
#include "zemblsrc/verilog.h"

namespace zembl {

int gDeltaTable[10][4][4];

namespace {

bool gInitialised = false;

// Field codes while a table is built; a finished table has x as 11.
constexpr unsigned kOut0 = 0, kOut1 = 1, kOutX = 2, kUnset = 3;
constexpr unsigned kLevelField = 3;

int digit_of(int logic) { return logic >= 2 ? 2 : logic; }

// Values a symbol stands for after a change (or as a level).
int values_of(char c, int* out) {
  switch (c) {
    case '0': case 'f': out[0] = 0; return 1;
    case '1': case 'r': out[0] = 1; return 1;
    case 'x': out[0] = 2; return 1;
    case 'b': out[0] = 0; out[1] = 1; return 2;
    case '?': case '*': out[0] = 0; out[1] = 1; out[2] = 2; return 3;
    case 'n': out[0] = 2; out[1] = 0; return 2;
    case 'p': out[0] = 2; out[1] = 1; return 2;
    default: return 0;
  }
}

// Which predecessor fields an edge selects, by the edge's first symbol.
unsigned edge_mask_of(char c) {
  switch (c) {
    case '0': case 'r': return 0x1;
    case '1': case 'f': return 0x2;
    case 'x': return 0x4;
    case '%': return 0x3;
    case '!': case '*': return 0x7;
    case 'n': return 0x6;
    case 'p': return 0x5;
    default: return 0;
  }
}

// Where two rows give different outputs for the same inputs the standard
// has no answer; Icarus Verilog accepts such tables with the outputs ranked
// 0 before 1, and a level row's '-' (keep the state) after x, an edge row's
// before it. Ranks by output symbol, lowest taken.
int rank_of(char out, bool level) {
  switch (out) {
    case '0': return 0;
    case '1': return 1;
    case 'x': return level ? 2 : 3;
    default: return level ? 3 : 2;  // '-'
  }
}

// The row that set each field of a table while it is built.
struct FieldOrigin {
  tree_node* row = nullptr;
  int rank = 0;
};

struct Expansion {
  uint8_t* table;
  tree_node* row;
  const char* text;
  int digits;
  unsigned mask;
  bool level;
  bool report;
  std::vector<FieldOrigin>* origin;
  int state = 0;       // the state digit as expanded, for '-'
  int edge = -1;       // the input whose edge the row gives, for edge rows
  int edge_after = 0;  // that input's value after the edge, as expanded
  tree_node* contradicted = nullptr;  // the first earlier row it disagrees with
  unsigned taken = kUnset;            // the output where they first disagree
};

void write_fields(Expansion& e, long index) {
  const char symbol = e.text[2 * e.digits];
  unsigned out;
  switch (symbol) {
    case '0': out = kOut0; break;
    case '1': out = kOut1; break;
    case 'x': out = kOutX; break;
    case '-': out = e.state == 2 ? kOutX : unsigned(e.state); break;
    default: return;  // rows with other output symbols were refused when checked
  }
  const int rank = rank_of(symbol, e.level);
  uint8_t& byte = e.table[index];
  // A level row has the say over an edge row: an edge row fills only what
  // no level row set.
  if (!e.level && ((byte >> (2 * kLevelField)) & 3) != kUnset) return;
  for (unsigned f = 0; f < 4; ++f) {
    if (!(e.mask & (1u << f))) continue;
    FieldOrigin& o = (*e.origin)[size_t(index) * 4 + f];
    const unsigned have = (byte >> (2 * f)) & 3;
    if (have != kUnset) {
      // An edge to the value it starts from, such as the 0 to 0 inside (0?)
      // and (?0), is no transition: two rows meeting only there agree.
      if (e.edge >= 0 && int(f) == e.edge_after) continue;
      if (have == out) continue;
      if (!e.contradicted) {
        e.contradicted = o.row;
        e.taken = rank < o.rank ? out : have;
      }
      if (rank >= o.rank) continue;
    }
    byte = uint8_t((byte & ~(3u << (2 * f))) | (out << (2 * f)));
    o = {e.row, rank};
  }
}

void expand(Expansion& e, int pos, long index, long weight) {
  if (pos == e.digits) {
    write_fields(e, index);
    return;
  }
  int v[3];
  const int n = values_of(e.text[2 * pos + 1], v);
  for (int i = 0; i < n; ++i) {
    if (pos == e.digits - 1) e.state = v[i];
    if (pos == e.edge) e.edge_after = v[i];
    expand(e, pos + 1, index + v[i] * weight, weight * 3);
  }
}

bool is_edge_pair(const char* p) { return p[0] != p[1] || std::strchr("*fnpr", p[0]) != nullptr; }

}  // namespace

int int_power(int base, int exponent) {
  int r = 1;
  while (exponent-- > 0) r *= base;
  return r;
}

bool is_edge(const char* pair) { return is_edge_pair(pair); }

bool is_valid_input(char c) { return c && std::strchr("01xb?rfpn*!%", c) != nullptr; }

bool is_valid_output(char c) { return c == '0' || c == '1' || c == 'x' || c == '-'; }

int udp_input_count(tree_node* udp) { return list_length(MODULE_PORT_LIST(udp)) - 1; }

bool udp_is_sequential(tree_node* udp) { return UDP_REG_NAME(udp) != nullptr; }

bool is_edge_string(tree_node* row, int* input) {
  const char* t = UDP_STRING_TEXT(row);
  const long pairs = UDP_STRING_LENGTH(row) / 2;
  // The last pair is the output, the one before it the state of a
  // sequential row: neither is an edge of an input, but the caller knows
  // the input count, so look at every pair but the output.
  for (long i = 0; i + 1 < pairs; ++i)
    if (is_edge_pair(t + 2 * i)) {
      if (input) *input = int(i);
      return true;
    }
  return false;
}

namespace {
// Rows that disagree are accepted as Icarus Verilog accepts them, with a
// warning that names both.
void expand_row(Expansion& e) {
  expand(e, 0, 0, 1);
  if (!e.report || !e.contradicted) return;
  const char* kind = e.level ? "level vs level" : "edge vs edge";
  const char value = "01x"[e.taken];
  const char* file = UDP_STRING_FILE(e.contradicted);
  const long line = UDP_STRING_LINE(e.contradicted);
  if (file && UDP_STRING_FILE(e.row) && std::strcmp(file, UDP_STRING_FILE(e.row)) != 0)
    warning_with_file_and_line(UDP_STRING_FILE(e.row), UDP_STRING_LINE(e.row),
                               "%s table entry conflicts with the entry at %s:%ld; the output there is %c", kind,
                               file, line, value);
  else
    warning_with_file_and_line(UDP_STRING_FILE(e.row), UDP_STRING_LINE(e.row),
                               "%s table entry conflicts with the entry on line %ld; the output there is %c", kind,
                               line, value);
}
}  // namespace

void fill_udp_table(uint8_t* table, int k, int digits, tree_node* rows) {
  std::vector<FieldOrigin> origin(size_t(int_power(3, digits)) * 4);
  for (tree_node* r = rows; r; r = r->chain) {
    if (!(r->flags & kUdpRowChecked)) continue;
    if (is_edge_string(r, nullptr)) continue;
    Expansion e{table, r, UDP_STRING_TEXT(r), digits, 0xf, true, k == 0, &origin};
    expand_row(e);
  }
  for (tree_node* r = rows; r; r = r->chain) {
    int edge = -1;
    if (!(r->flags & kUdpRowChecked) || !is_edge_string(r, &edge) || edge != k) continue;
    Expansion e{table, r, UDP_STRING_TEXT(r), digits, edge_mask_of(UDP_STRING_TEXT(r)[2 * k]), false, true, &origin};
    e.edge = k;
    expand_row(e);
  }
  const long n = int_power(3, digits);
  for (long i = 0; i < n; ++i) {
    uint8_t b = table[i];
    for (unsigned f = 0; f < 4; ++f)
      if (((b >> (2 * f)) & 3) == kOutX) b = uint8_t(b | (3u << (2 * f)));
    table[i] = b;
  }
}

void build_udp_tables(tree_node* udp) {
  const int inputs = udp_input_count(udp);
  if (inputs < 1) return;
  const int digits = inputs + (udp_is_sequential(udp) ? 1 : 0);
  const long size = int_power(3, digits);
  tree_node* tables = make_node(UDP_TABLE);
  for (int k = 0; k < inputs; ++k) {
    auto* t = static_cast<uint8_t*>(permalloc(size));
    std::memset(t, 0xff, size_t(size));
    fill_udp_table(t, k, digits, UDP_TABLE_ROWS(udp));
    TREE_SLOT(tables, k).p = t;
  }
  UDP_TABLES(udp) = tables;
}

int udp_initial_output(tree_node* udp) {
  tree_node* v = UDP_INITIAL_VALUE(udp);
  if (!v || v == gErrorMarkNode) return X;
  if (v->code == INTEGER_CST) return INT_CST_LOW(v) == 0 ? ZERO : INT_CST_LOW(v) == 1 ? ONE : X;
  if (v->code == BIT_CST) {
    const int code = group_bit(BIT_CST_GROUP(v)[0], 0);
    return code == Z ? X : code;  // a primitive's output is never high impedance
  }
  return X;
}

intptr_t udp_start_index(tree_node* gate) {
  tree_node* udp = GATE_UDP_DEF(gate);
  intptr_t index = 0;
  int k = 0;
  for (tree_node* in = GATE_INPUTS(gate); in; in = in->chain, ++k) index += digit_of(TERMINAL_VALUE(in)) * int_power(3, k);
  if (udp_is_sequential(udp)) index += digit_of(int(GATE_OUTPUT_VALUE(gate))) * int_power(3, k);
  return index;
}

int udp_next_output(tree_node* gate, int k, int old_value, int new_value) {
  tree_node* udp = GATE_UDP_DEF(gate);
  intptr_t& index = GATE_UDP_INDEX(gate);
  index += gDeltaTable[k][old_value][new_value];
  tree_node* tables = UDP_TABLES(udp);
  if (!tables) return X;
  const auto* table = static_cast<const uint8_t*>(TREE_SLOT(tables, k).p);
  const unsigned field = (table[index] >> (2 * digit_of(old_value))) & 3;
  const int out = field == 3 ? X : int(field);
  const int current = int(GATE_OUTPUT_VALUE(gate));
  if (out != current && udp_is_sequential(udp)) index += gDeltaTable[udp_input_count(udp)][current][out];
  return out;
}

uint8_t udp_table_byte(tree_node* udp, int k, intptr_t index) {
  tree_node* tables = UDP_TABLES(udp);
  return tables ? static_cast<const uint8_t*>(TREE_SLOT(tables, k).p)[index] : 0xff;
}

tree_node* instantiate_udp(tree_node* module, tree_node* inst, tree_node* udp) {
  tree_node* values[3] = {nullptr, nullptr, nullptr};
  int count = 0;
  for (tree_node* v = INSTANCE_PARAMS(inst); v && count < 3; v = v->chain) values[count++] = TREE_PURPOSE(v);
  tree_node* delay = nullptr;
  if (count) {
    delay = build_nt(DELAY_EXPR, values[0], values[1] ? values[1] : values[0], values[2]);
    delay->label = uint8_t(count);
  }
  tree_node* ports = copy_tree_with_stuff(INSTANCE_PORTS(inst), nullptr);
  tree_node* g = build_gate_instance(kUdpGateType, TREE_FILE(inst), int(TREE_LINE(inst)), INSTANCE_NAME(inst), ports,
                                     delay, udp);
  if (g == gErrorMarkNode) return g;
  g->chain = BLOCK_BODY(module);
  BLOCK_BODY(module) = g;
  return g;
}

bool udp_initialised() { return gInitialised; }

// The table depends on nothing a design changes: it is filled once, not at
// every start of the engine.
void init_udp() {
  if (gInitialised) return;
  for (int pos = 0; pos < 10; ++pos)
    for (int o = 0; o < 4; ++o)
      for (int n = 0; n < 4; ++n) gDeltaTable[pos][o][n] = (digit_of(n) - digit_of(o)) * int_power(3, pos);
  gInitialised = true;
}

}  // namespace zembl
