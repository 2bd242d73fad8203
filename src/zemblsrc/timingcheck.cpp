/*
 * Builds the timing checks of a module instance and runs them during simulation.
 * pass3_timing_check expands one check statement into checks on single bits, and make_timing_check
 * compiles the terminals and conditions, reads the limits and links each check into its module.
 * When a check wakes, timingCheck samples both terminals, decides which of the two events
 * happened, and hands those two flags to the function for the check's kind, which returns 0 for a
 * violation. The event times and old values live in the check node and are overwritten only after
 * the comparison and the report, since both need the earlier ones. A violation also toggles the
 * notifier that all checks expanded from one statement in one instance share.
 */
#include "zemblsrc/timingcheck.h"

#include <algorithm>
#include <string>

#include "zemblsrc/check.h"
#include "zemblsrc/client.h"
#include "zemblsrc/codes.h"
#include "zemblsrc/copy.h"
#include "zemblsrc/display.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/io.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/prim.h"
#include "zemblsrc/print.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/specify.h"
#include "zemblsrc/store.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

constexpr uint32_t kCheckMarkerFlags = M_MONITOR | M_PERMANENT;

// One-bit constants a notifier is set to, made once per compile.
tree_node* gNotifierValue[4];

// Builds the constant on first use and then returns the same node; v indexes a four-entry table,
// so it must be in 0 to 3.
tree_node* notifier_value(int v) {
  if (!gNotifierValue[v]) {
    tree_node* c = build_bit_cst(1, BIN);
    BIT_CST_GROUP(c)[0] = logical_to_group(v);
    gNotifierValue[v] = c;
  }
  return gNotifierValue[v];
}

// Joins the two halves of the clock so times can be added and compared as plain integers: high 1
// and low 5 give 4294967301. time64 splits such a number again for printing.
uint64_t now_ticks() { return (uint64_t(gCurrentTime.high) << 32) | gCurrentTime.low; }
Time64 time64(uint64_t v) { return Time64{uint32_t(v >> 32), uint32_t(v)}; }


const char* check_name(int kind) {
  switch (kind) {
    case SETUP: return "setup";
    case HOLD: return "hold";
    case PERIOD: return "period";
    case WIDTH: return "width";
    case SKEW: return "skew";
    case RECOVERY: return "recovery";
    case SETUPHOLD: return "setuphold";
    default: return "unknown";
  }
}

int kind_of(tree_node* check) { return int(CHECK_KIND(TC_STATEMENT(check))); }

// Strips leading zeros but keeps one digit for a zero value: "0012" gives "12", while "0000" and a
// null pointer both give "0".
std::string compact(const char* digits) {
  std::string s = digits ? digits : "";
  const size_t first = s.find_first_not_of('0');
  return first == std::string::npos ? std::string("0") : s.substr(first);
}

// The source form of the expressions a report names.
std::string expr_text(tree_node* e) {
  if (!e) return "";
  if (e == gErrorMarkNode) return "<error>";
  const char cls = TREE_CODE_CLASS(e->code);
  if (cls == 'd') return ident_name(DECL_NAME(e)) ? ident_name(DECL_NAME(e)) : "";
  switch (e->code) {
    case IDENTIFIER_NODE: return IDENTIFIER_POINTER(e);
    // The low word is read as signed, so 0xFFFFFFFF prints as -1.
    case INTEGER_CST: return std::to_string(long(int32_t(INT_CST_LOW(e))));
    case REAL_CST: return real_text("%f", REAL_CST_VALUE(e));
    case BIT_CST: {
      // Hex and binary constants carry their width, so an 8-bit 00001111 in hex prints as 8'hf;
      // decimal ones are bare digits, or x when no digits come back.
      const uint32_t n = uint32_t(BIT_CST_NBITS(e));
      const group* g = BIT_CST_GROUP(e);
      switch (BIT_CST_RADIX(e)) {
        case HEX: return std::to_string(n) + "'h" + compact(sprint_hex(g, n));
        case DEC: {
          const char* digits = sprint_decimal(g, n);
          return digits ? digits : "x";
        }
        default: return std::to_string(n) + "'b" + compact(sprint_binary(g, n));
      }
    }
    case BIT_REF:
    case ARRAY_REF: return expr_text(TREE_OPERAND(e, 0)) + "[" + expr_text(TREE_OPERAND(e, 1)) + "]";
    case PART_REF:
      return expr_text(TREE_OPERAND(e, 0)) + "[" + expr_text(TREE_OPERAND(e, 1)) + ": " +
             expr_text(TREE_OPERAND(e, 2)) + "]";
    case COND_EXPR:
      return "(" + expr_text(TREE_OPERAND(e, 0)) + " ? " + expr_text(TREE_OPERAND(e, 1)) + " : " +
             expr_text(TREE_OPERAND(e, 2)) + ")";
    default: break;
  }
  if (cls != 'e') return gTreeCodeName[e->code];
  // Operands of two slots are bracketed on the right, never on the left.
  auto right = [](tree_node* r) {
    // The brackets keep right-hand grouping visible: a two-operand expression b - c subtracted
    // from a prints as a - (b - c), not a - b - c.
    const bool pair = r && TREE_CODE_CLASS(r->code) == 'e' && gTreeCodeLength[r->code] == 2;
    return pair ? "(" + expr_text(r) + ")" : expr_text(r);
  };
  // The second character of the code's type string picks the layout: two operands around the
  // operator, a prefix operator, or the operand alone. ANYEDGE_EXPR prints its operand without an
  // operator.
  const char kind = gTreeCodeType[e->code][1];
  if (kind == '1' || kind == 'x')
    return expr_text(TREE_OPERAND(e, 0)) + " " + gTreeCodeName[e->code] + " " + right(TREE_OPERAND(e, 1));
  if (kind == 's')
    return expr_text(TREE_OPERAND(e, 0)) + " " + gTreeCodeName[e->code] + " " + expr_text(TREE_OPERAND(e, 1));
  if (kind == 'r' || kind == 'u') {
    const std::string op = e->code == ANYEDGE_EXPR ? "" : gTreeCodeName[e->code];
    return op + right(TREE_OPERAND(e, 0));
  }
  if (kind == 'c') return expr_text(TREE_OPERAND(e, 0));
  return "";
}

std::string event_text(tree_node* expr, int mask, tree_node* condition) {
  std::string s;
  if (mask == posedgeMask) {
    s = "(posedge " + expr_text(expr) + ")";
  } else if (mask == negedgeMask) {
    s = "(negedge " + expr_text(expr) + ")";
  } else if (mask == alledgeMask) {
    s = expr_text(expr);
  } else {
    // Masks that match none of the three named ones are spelled out edge by edge in this table's
    // order, so bits 0x04 and 0x01 together give edge[0x,01].
    static const struct {
      int bit;
      const char* text;
    } kEdges[] = {{0x04, "0x"}, {0x01, "01"}, {0x08, "x1"}, {0x20, "x0"}, {0x02, "10"}, {0x10, "1x"}};
    s = "edge[";
    bool first = true;
    for (const auto& e : kEdges) {
      if (!(mask & e.bit)) continue;
      if (!first) s += ",";
      s += e.text;
      first = false;
    }
    s += "] " + expr_text(expr);
  }
  if (condition) s += "&&&(" + expr_text(condition) + ")";
  return s;
}

// A terminal's value: bit 0 of its low group as 0, 1, z or x.
int terminal_value(tree_node** code) {
  // A terminal without code or without a value reads as X, the same value a new check starts from,
  // so it shows no transition at first.
  if (!code) return X;
  long width = 0;
  const group* g = eval_(code, &width);
  return g ? int(((g[0].bval & 1u) << 1) | (g[0].aval & 1u)) : X;
}

// A missing condition holds, and so does any result other than ZERO; an event is dropped only when
// its condition is definitely false.
bool condition_holds(tree_node** code) { return !code || test(code) != ZERO; }

bool is_scalar_decl(tree_node* d) { return d->code == NET_SCALAR_DECL || d->code == REG_SCALAR_DECL; }

// A terminal's range of indexes and the declaration a bit of it selects;
// single: the terminal is checked as it stands.
struct TerminalBits {
  tree_node* terminal = nullptr;
  tree_node* decl = nullptr;
  // Both ends are inclusive, and the 0..0 default makes the caller's loop run exactly once for a
  // terminal that is checked whole.
  long lo = 0, hi = 0;
  bool single = true;
};

// Finds which bits of a terminal need checks of their own. A vector declared [7:0] or [0:7] gives
// lo 0 and hi 7, hence eight checks. Scalars, bit selects and one-bit vectors stay single, while a
// part select is always taken bit by bit, even when it covers one bit.
TerminalBits terminal_bits(tree_node* t) {
  TerminalBits b;
  b.terminal = t;
  if (!t || t == gErrorMarkNode) return b;
  if (t->code == PART_REF) {
    b.decl = TREE_OPERAND(t, 0);
    const char* name = ident_name(DECL_NAME(b.decl));
    const long l = get_range(TREE_OPERAND(t, 1), name), r = get_range(TREE_OPERAND(t, 2), name);
    b.lo = std::min(l, r);
    b.hi = std::max(l, r);
    b.single = false;
  } else if (TREE_CODE_CLASS(t->code) == 'd' && !is_scalar_decl(t)) {
    b.decl = t;
    b.lo = std::min(long(DECL_MSB_VALUE(t)), long(DECL_LSB_VALUE(t)));
    b.hi = std::max(long(DECL_MSB_VALUE(t)), long(DECL_LSB_VALUE(t)));
    b.single = b.lo == b.hi;
  }
  return b;
}

// A single terminal is returned as it stands; otherwise index i, given in the declaration's own
// numbering, becomes a new bit select.
tree_node* bit_of(const TerminalBits& b, long i) {
  if (b.single || !b.decl) return b.terminal;
  return build_bit_ref(b.decl, build_64bit_cst(double(i)));
}

// The check statements are shared by every instance of their module: the
// names they read are taken as this instance binds them.
tree_node* in_instance(tree_node* e) {
  if (!e || e == gErrorMarkNode) return e;
  return copy_tree_with_stuff(e, nullptr);
}

// Must run before timingCheck stores the new times: TC_TIME1 and TC_TIME2 still hold the earlier
// events here, and an event happening in this step is printed with the current time instead.
bool violation_print(tree_node* c, int first, int second) {
  const int kind = kind_of(c);
  tree_node* stmt = TC_STATEMENT(c);
  const uint64_t now = now_ticks();
  std::string s = "  \"";
  s += TREE_FILE(stmt) ? TREE_FILE(stmt) : "";
  s += "\", " + std::to_string(long(TREE_LINE(stmt))) + ": Timing violation in ";
  printf_V("%s", s.c_str());
  print_scope(1, TC_MODULE(c));
  s = "\n$" + std::string(check_name(kind)) + "( ";
  s += event_text(TREE_PURPOSE(TC_TERMINAL1(c)), int(TC_MASK1(c)), TC_COND1(c));
  s += ":";
  // In hold and setuphold checks a first event of this very step is the one to report. For a
  // period check the stored time is wanted even though the first event just happened, because it
  // marks the start of the period.
  const bool first_now = first && (kind == HOLD || kind == SETUPHOLD);
  s += log_time_string(time64(first_now ? now : TC_TIME1(c)));
  s += ", ";
  if (TC_TERMINAL2(c)) s += event_text(TREE_PURPOSE(TC_TERMINAL2(c)), int(TC_MASK2(c)), TC_COND2(c));
  s += ":";
  // Only a setuphold check can fail without its second event happening now, and then the stored
  // data time is shown. The other kinds fail at the current time.
  s += log_time_string(time64(kind == SETUPHOLD && !second ? TC_TIME2(c) : now));
  if (CHECK_LIMIT1(stmt)) s += ", " + expr_text(CHECK_LIMIT1(stmt)) + ":" + std::to_string(long(TC_LIMIT1(c)));
  if (CHECK_LIMIT2(stmt)) s += ", " + expr_text(CHECK_LIMIT2(stmt)) + ":" + std::to_string(long(TC_LIMIT2(c)));
  s += " );\n";
  printf_V("%s", s.c_str());
  return true;
}

}  // namespace

// Returns 1 for a scalar net or anything one bit wide, and 0 for null.
int check_scalar(tree_node* expr) {
  if (!expr) return 0;
  return expr->code == NET_SCALAR_DECL || expr->width == 1 ? 1 : 0;
}

// Accepts an identifier, resolved to its current declaration, or a declaration itself. Anything
// but a scalar register is reported and yields the error node, which pass3_timing_check turns into
// no notifier, so the check itself is still made.
tree_node* make_notifier(tree_node* ident) {
  tree_node* d = ident && ident->code == IDENTIFIER_NODE ? IDENT_CURRENT_DECL(ident) : ident;
  if (!d || d->code != REG_SCALAR_DECL) {
    error("%s must be a single bit register", ident_name(ident) ? ident_name(ident) : "");
    return gErrorMarkNode;
  }
  tree_node* n = make_node(NOTIFIER);
  NOTIFIER_REG(n) = d;
  NOTIFIER_TIME(n) = 0;
  return n;
}

// Expands one statement for one instance. With two terminals each bit of the first is paired with
// each bit of the second, so a 1-bit clock and an 8-bit bus give 8 checks, and two 4-bit terminals
// give 16. A missing or erroneous first event produces no check at all.
void pass3_timing_check(tree_node* statement, tree_node* module) {
  runtime_error(statement);
  tree_node* notifier = nullptr;
  if (CHECK_NOTIFIER(statement)) {
    notifier = make_notifier(CHECK_NOTIFIER(statement));
    if (notifier == gErrorMarkNode) notifier = nullptr;
  }
  tree_node* ev1 = CHECK_EVENT1(statement);
  tree_node* ev2 = CHECK_EVENT2(statement);
  if (!ev1 || ev1 == gErrorMarkNode) return;
  const int mask1 = int(TIMING_EVENT_MASK(ev1));
  tree_node* term1 = in_instance(TIMING_EVENT_EXPR(ev1));
  tree_node* cond1 = in_instance(TIMING_EVENT_COND(ev1));
  int mask2 = 0;
  tree_node* term2 = nullptr;
  tree_node* cond2 = nullptr;
  if (CHECK_KIND(statement) == WIDTH) {
    // The pulse ends at the opposite transitions of the same terminal.
    mask2 = mask1 ^ 0xffff;
    // Sharing the pointer, not a copy, lets make_timing_check recognise the same condition and
    // compile it once.
    cond2 = cond1;
  } else if (ev2 && ev2 != gErrorMarkNode) {
    mask2 = int(TIMING_EVENT_MASK(ev2));
    term2 = in_instance(TIMING_EVENT_EXPR(ev2));
    cond2 = in_instance(TIMING_EVENT_COND(ev2));
  }
  // A null second terminal is legal and means the check watches one terminal; only the error node
  // stops the expansion here.
  if (!term1 || term1 == gErrorMarkNode || term2 == gErrorMarkNode) return;
  const TerminalBits b1 = terminal_bits(term1);
  const TerminalBits b2 = terminal_bits(term2);
  for (long i = b1.lo; i <= b1.hi; ++i) {
    tree_node* t1 = bit_of(b1, i);
    if (!term2) {
      make_timing_check(module, statement, mask1, t1, cond1, mask2, nullptr, cond2, notifier);
      continue;
    }
    for (long j = b2.lo; j <= b2.hi; ++j)
      make_timing_check(module, statement, mask1, t1, cond1, mask2, bit_of(b2, j), cond2, notifier);
  }
}

tree_node* make_timing_check(tree_node* module, tree_node* statement, int mask1, tree_node* terminal1,
                             tree_node* condition1, int mask2, tree_node* terminal2, tree_node* condition2,
                             tree_node* notifier) {
  // Slots that are not set below, such as the code of an absent condition, are read as null later,
  // so this relies on a new node starting out empty.
  tree_node* c = make_node(TIMING_CHECK);
  TC_COND1(c) = condition1;
  TC_COND2(c) = condition2;
  TC_VALUE1(c) = X;
  TC_VALUE2(c) = X;
  TC_TIME1(c) = 0;
  TC_TIME2(c) = 0;
  TC_MASK1(c) = mask1;
  TC_MASK2(c) = mask2;
  TC_STATEMENT(c) = statement;
  TC_NOTIFIER(c) = notifier;
  // Each cell holds the terminal as its purpose, where violation_print finds it, and the check as
  // its value.
  TC_TERMINAL1(c) = tree_cons(terminal1, c, nullptr);
  TC_TERMINAL2(c) = terminal2 ? tree_cons(terminal2, c, nullptr) : nullptr;
  // Every change of a terminal queues the check once for the time step.
  SCB* saved = gMarkerInfo.scb;
  // The current SCB is cleared while the terminals' markers are made and restored right after, so
  // the conditions below are compiled with the caller's SCB in place.
  gMarkerInfo.scb = nullptr;
  Marker* ring = nullptr;
  TC_CODE1(c) = pass3_expr_marker(terminal1, &ring, int(kCheckMarkerFlags), c, nullptr, false);
  if (terminal2) TC_CODE2(c) = pass3_expr_marker(terminal2, &ring, int(kCheckMarkerFlags), c, nullptr, false);
  gMarkerInfo.scb = saved;
  // Conditions are compiled without markers: a change in a condition alone does not wake the
  // check, and the condition is read only when a terminal has made a matching transition.
  if (condition1) {
    TC_COND_CODE1(c) = pass3_expr(condition1);
    if (!check_scalar(condition1)) error("the condition clause must be scalar");
  }
  if (condition2) {
    TC_COND_CODE2(c) = condition2 == condition1 ? TC_COND_CODE1(c) : pass3_expr(condition2);
    if (condition2 != condition1 && !check_scalar(condition2)) error("the condition clause must be scalar");
  }
  calculate_params(c);
  // New checks go to the front, so the module's list holds them in reverse order of creation.
  c->chain = MODULE_PATH_LIST(module);
  MODULE_PATH_LIST(module) = c;
  TC_MODULE(c) = module;
  return c;
}

// Turns the statement's limit expressions into the numbers the checks compare with. A delay is cut
// to 32 bits and read as signed, and a negative result becomes 0; a missing or erroneous first
// limit is 0 too.
void calculate_params(tree_node* c) {
  tree_node* stmt = TC_STATEMENT(c);
  auto limit = [](tree_node* e) -> intptr_t {
    if (!e || e == gErrorMarkNode) return 0;
    const int32_t v = int32_t(uint32_t(get_delay(e)));
    return v < 0 ? 0 : v;
  };
  TC_LIMIT1(c) = limit(CHECK_LIMIT1(stmt));
  if (CHECK_LIMIT2(stmt)) TC_LIMIT2(c) = limit(CHECK_LIMIT2(stmt));
}

// Fails when the second event comes less than the limit after the first. With a first event at 100
// and a limit of 10, a second at 105 fails since 110 > 105, while one at 110 passes. A stored time
// of 0 stands for no first event yet.
int setupCheck(tree_node* c, int, int second) {
  if (!second) return 1;
  const uint64_t t1 = TC_TIME1(c);
  return t1 != 0 && t1 + uint64_t(TC_LIMIT1(c)) > now_ticks() ? 0 : 1;
}

int holdCheck(tree_node* c, int first, int second) {
  if (!second) return 1;
  const uint64_t t1 = TC_TIME1(c);
  if (t1 == 0) return 1;
  // Both events in this step leave no hold time at all, so a nonzero limit is violated whatever
  // the stored time says, since that time belongs to an earlier first event.
  if (first && TC_LIMIT1(c) != 0) return 0;
  return t1 + uint64_t(TC_LIMIT1(c)) > now_ticks() ? 0 : 1;
}

// TC_TIME1 is the pulse's leading edge and the second event its end on the same terminal, so the
// setup comparison measures the pulse: 100 to 103 with a limit of 5 fails.
int widthCheck(tree_node* c, int first, int second) { return setupCheck(c, first, second); }

// Compares two successive first events: with a limit of 10, edges at 100 and 108 fail. It works
// only because TC_TIME1 still holds the previous edge during the check.
int periodCheck(tree_node* c, int first, int) {
  if (!first) return 1;
  const uint64_t t1 = TC_TIME1(c);
  return t1 != 0 && t1 + uint64_t(TC_LIMIT1(c)) > now_ticks() ? 0 : 1;
}

// The comparison is the reverse of setup's: the second event must not come too late. With a first
// event at 100 and a limit of 10, a second at 110 passes and one at 111 fails.
int skewCheck(tree_node* c, int, int second) {
  if (!second) return 1;
  const uint64_t t1 = TC_TIME1(c);
  return t1 != 0 && t1 + uint64_t(TC_LIMIT1(c)) < now_ticks() ? 0 : 1;
}

int recoveryCheck(tree_node* c, int first, int second) { return setupCheck(c, first, second); }

// Checks setup when the first event happens and hold when the second does. With limits 5 and 3,
// data at 98 and a clock at 100 fail setup since 103 > 100; a clock at 100 and data at 102 fail
// hold since 103 > 102, and data at 103 passes.
int setupholdCheck(tree_node* c, int first, int second) {
  const uint64_t now = now_ticks();
  if (first) {
    const uint64_t t2 = TC_TIME2(c);
    if (t2 != 0 && t2 + uint64_t(TC_LIMIT1(c)) > now) return 0;
  }
  if (!second) return 1;
  const uint64_t t1 = TC_TIME1(c);
  if (t1 == 0) return 1;
  if (first && TC_LIMIT2(c) != 0) return 0;
  return t1 + uint64_t(TC_LIMIT2(c)) > now ? 0 : 1;
}

// Runs one check after a terminal changed. An event needs a changed value, a transition in its
// mask and a condition that holds, tested in that order.
void timingCheck(tree_node* c) {
  const int new1 = terminal_value(TC_CODE1(c));
  // A check with one terminal feeds the same value to both events, and the two masks then tell its
  // transitions apart.
  const int new2 = TC_TERMINAL2(c) ? terminal_value(TC_CODE2(c)) : new1;
  const int old1 = int(TC_VALUE1(c)) & 3, old2 = int(TC_VALUE2(c)) & 3;
  const int first = new1 != old1 && (edge_mask[old1][new1] & TC_MASK1(c)) && condition_holds(TC_COND_CODE1(c));
  const int second = new2 != old2 && (edge_mask[old2][new2] & TC_MASK2(c)) && condition_holds(TC_COND_CODE2(c));
  int ok = 1;
  switch (kind_of(c)) {
    case SETUP: ok = setupCheck(c, first, second); break;
    case HOLD: ok = holdCheck(c, first, second); break;
    case WIDTH: ok = widthCheck(c, first, second); break;
    case PERIOD: ok = periodCheck(c, first, second); break;
    case SKEW: ok = skewCheck(c, first, second); break;
    case RECOVERY: ok = recoveryCheck(c, first, second); break;
    case SETUPHOLD: ok = setupholdCheck(c, first, second); break;
    default: break;
  }
  if (!ok) {
    violation_print(c, first, second);
    if (tree_node* n = TC_NOTIFIER(c)) toggle_notifier(n);
  }
  // Times move only for events that counted, but values are always stored, so the next transition
  // is measured from the present value even if a condition suppressed this one.
  const uint64_t now = now_ticks();
  if (first) TC_TIME1(c) = now;
  if (second) TC_TIME2(c) = now;
  TC_VALUE1(c) = new1;
  TC_VALUE2(c) = new2;
}

// The notifier is shared, so several bits failing in one time step must flip it once; a second
// flip would undo the first. ZERO becomes ONE, ONE and X become ZERO, and Z is kept.
void toggle_notifier(tree_node* n) {
  const uint64_t now = now_ticks();
  if (NOTIFIER_TIME(n) == now) return;
  NOTIFIER_TIME(n) = now;
  tree_node* reg = NOTIFIER_REG(n);
  eval_1(reg);
  const group* g = eval_pop();
  const int v = int(((g[0].bval & 1u) << 1) | (g[0].aval & 1u));
  int next = v;
  if (v == ZERO) next = ONE;
  else if (v == ONE || v == X) next = ZERO;
  // The new value is evaluated immediately before the store, which gets no value argument of its
  // own.
  eval_1(notifier_value(next));
  store(reg, nullptr);
}

// Uses the same event text as violation reports, so the trace and the log agree on an event's
// form.
void trace_timing_event(tree_node* expr, int mask, tree_node* condition) {
  printf_V("%s", event_text(expr, mask, condition).c_str());
}

// Drops the cached constants so that notifier_value builds new ones instead of returning nodes
// from an earlier compile.
void init_timingcheck() { std::fill(std::begin(gNotifierValue), std::end(gNotifierValue), nullptr); }

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(gNotifierValue);
}  // namespace

}  // namespace zembl
