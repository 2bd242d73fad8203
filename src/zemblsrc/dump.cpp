/*
 * Turns the parsed tree into indented text, as a whole or one statement at a time. Expressions
 * become one-line strings through sexpr and list_items, which call each other. Statements,
 * declarations and blocks become lines that Dumper appends to its out string, two spaces deeper
 * per level. dump_tree goes through the modules and then the continuous assignments, while
 * dump_node starts at a single node. The code reads the tree and the global lists without changing
 * them, and the callers get the finished string to print.
 */
#include "zemblsrc/dump.h"

#include <charconv>
#include <cstdio>

#include "zemblsrc/check.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/instarray.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/prim.h"

namespace zembl {

namespace {

// Accepts a declaration or an identifier and falls back to "?" for null and other nodes. The error
// mark is kept away from DECL_NAME, because it has no name word to read.
const char* name_text(tree_node* t) {
  if (t && t != gErrorMarkNode && t->code != IDENTIFIER_NODE && TREE_CODE_CLASS(t->code) == 'd') t = DECL_NAME(t);
  return t && t->code == IDENTIFIER_NODE ? IDENTIFIER_POINTER(t) : "?";
}

// The letters come in the fixed order c, i, r, h, so a constant integer node gives "ci" and a node
// with none of these flags gives an empty string.
std::string attrs(const tree_node* t) {
  std::string s;
  if (t->flags & TF_CONSTANT) s += 'c';
  if (t->flags & TF_INTEGER) s += 'i';
  if (t->flags & TF_REAL) s += 'r';
  if (t->flags & TF_HIERARCHICAL) s += 'h';
  return s;
}

std::string num(long long v) { return std::to_string(v); }

// The radix letter only tells how the constant was tagged; the digits are binary for every radix.
// A 4-bit constant with radix index 1 and value 5 prints as 4'h0101.
std::string bits_text(tree_node* t) {
  static const char radix[] = "bhods";
  const long n = BIT_CST_NBITS(t);
  const long r = BIT_CST_RADIX(t);
  // A radix index outside 0 to 4 prints "?" instead of reading past the letter table.
  std::string s = num(n) + "'" + (r >= 0 && r <= 4 ? radix[r] : '?');
  const group* g = BIT_CST_GROUP(t);
  // Runs from the highest bit down, 32 bits to a group: bit 35 is bit 3 of g[1]. The value from
  // group_bit picks the character, so 2 gives z and 3 gives x.
  for (long i = n - 1; i >= 0; --i) s += "01zx"[group_bit(g[i / 32], int(i % 32))];
  return s;
}

// Declared ahead because list_items and sexpr call each other.
std::string sexpr(tree_node* t);

// Puts a space before each item, not between items, so callers append the result without a
// separator and an empty list adds nothing. A list cell shows only its purpose; other nodes on the
// chain are printed themselves. Callers that want no leading space cut it with substr(1), which
// needs a list that isn't empty.
std::string list_items(tree_node* list) {
  std::string s;
  for (tree_node* c = list; c; c = c->chain) s += " " + (c->code == TREE_LIST ? sexpr(TREE_PURPOSE(c)) : sexpr(c));
  return s;
}

// Null prints as "-", so a missing operand keeps its place and the operands after it don't seem to
// shift. The chain of t is not followed here; that is left to list_items.
std::string sexpr(tree_node* t) {
  if (!t) return "-";
  if (t == gErrorMarkNode) return "error_mark";
  const tree_code code = TREE_CODE(t);
  const char* cname = gTreeCodeName[code];
  switch (code) {
    case IDENTIFIER_NODE:
      return std::string(IDENTIFIER_POINTER(t)) + (t->flags & TF_HIERARCHICAL ? "^h" : "");
    case INTEGER_CST:
      // The high word shows only when it isn't zero: high 1 and low 5 print as "1:5", high 0 and
      // low 5 as "5".
      return INT_CST_HIGH(t) ? num(long(INT_CST_HIGH(t))) + ":" + num(long(INT_CST_LOW(t)))
                             : num(long(INT_CST_LOW(t)));
    case REAL_CST: {
      // The same digits in every locale.
      char buf[40];
      // to_chars writes the shortest digits that read back as the same double, and no terminating
      // zero, hence the string is built up to r.ptr. The "r" in front keeps 1.0 ("r1") apart from
      // the integer 1.
      const auto r = std::to_chars(buf, buf + sizeof buf, REAL_CST_VALUE(t));
      return "r" + std::string(buf, r.ptr);
    }
    case BIT_CST:
      return bits_text(t);
    case STRING_CST:
      return "\"" + std::string(STRING_CST_POINTER(t)) + "\"";
    case TREE_LIST:
      return "[" + sexpr(TREE_PURPOSE(t)) + " " + sexpr(TREE_VALUE(t)) + "]";
    case BIT_REF:
    case ARRAY_REF:
      return "(" + std::string(cname) + "{" + attrs(t) + "} " + sexpr(TREE_OPERAND(t, 0)) + " " +
             sexpr(TREE_OPERAND(t, 1)) + ")";
    case PART_REF:
      return "(" + std::string(cname) + "{" + attrs(t) + "} " + sexpr(TREE_OPERAND(t, 0)) + " " +
             sexpr(TREE_OPERAND(t, 1)) + " " + sexpr(TREE_OPERAND(t, 2)) + ")";
    case CONCAT_REF:
      return "(concat_ref{" + attrs(t) + "}" + list_items(TREE_OPERAND(t, 0)) + ")";
    case CONCAT_REP_REF:
      // The repeat count in operand 2 is printed ahead of the items, although the items are
      // operand 0.
      return "(concat_rep_ref{" + attrs(t) + "} " + sexpr(TREE_OPERAND(t, 2)) + list_items(TREE_OPERAND(t, 0)) +
             ")";
    case FUNCTION_REF:
    case SYSFUNCTION_REF:
      return "(" + std::string(cname) + " " + TREE_SLOT(t, 0).s + list_items(TREE_OPERAND(t, 1)) + ")";
    case DELAY_EXPR:
      return "(delay_expr#" + num(t->label) + " " + sexpr(TREE_OPERAND(t, 0)) + " " + sexpr(TREE_OPERAND(t, 1)) +
             " " + sexpr(TREE_OPERAND(t, 2)) + ")";
    case TIMING_EVENT: {
      char mask[16];
      // At least two hex digits: a mask of 5 prints as 0x05. Even eight digits with the prefix and
      // the terminator fit in the buffer.
      std::snprintf(mask, sizeof mask, "0x%02x", unsigned(TIMING_EVENT_MASK(t)));
      return "(timing_event " + std::string(mask) + " " + sexpr(TIMING_EVENT_EXPR(t)) + " " +
             sexpr(TIMING_EVENT_COND(t)) + ")";
    }
    default:
      break;
  }
  const char cls = TREE_CODE_CLASS(code);
  // Only the name and kind of a declaration are given, not its range or value. A use inside an
  // expression therefore stays short and never leads the recursion into the declaration's own
  // expressions; decl_text prints those.
  if (cls == 'd') return std::string(name_text(t)) + ":" + cname + (t->flags & TF_NET_SOURCE ? "+src" : "");
  if (cls == 'b') return std::string(cname) + ":" + name_text(BLOCK_NAME(t));
  if (cls == 'e') {
    std::string s = "(" + std::string(cname) + "{" + num(t->label) + "," + num(t->sub_label) + "," + attrs(t) + "}";
    // COND_EXPR takes its three operands from here; the other expression codes take their count
    // from gTreeCodeLength.
    const int n = code == COND_EXPR ? 3 : gTreeCodeLength[code];
    for (int i = 0; i < n; ++i) s += " " + sexpr(TREE_OPERAND(t, i));
    return s + ")";
  }
  return std::string("<") + cname + ">";
}

// Collects the text of one dump. The methods call each other down the tree and hand on the depth,
// and line is the one place that writes to out, so the output order is the order of the calls.
class Dumper {
 public:
  std::string out;

  // The depth must not be negative, since it is converted to an unsigned count of spaces.
  void line(int depth, const std::string& text) {
    out.append(size_t(depth) * 2, ' ');
    out += text;
    out += '\n';
  }

  // The comparison catches the shared error mark itself; a copy of it has another address and is
  // told apart by its code class further down. The flags at the end are read for a copy too, as
  // they belong to the header.
  std::string decl_text(tree_node* d) {
    if (d == gErrorMarkNode) return "error_mark";
    std::string s = std::string(name_text(d)) + ":" + gTreeCodeName[d->code];
    // A declaration that failed stands in its list as a copy of the error
    // mark: a bare header, with none of a declaration's words to read (they
    // were the next node's, or past the pool's chunk).
    if (TREE_CODE_CLASS(d->code) == 'd') {
      if (is_net_code(d->code) && d->type) s += " type=" + num(d->type);
      if (d->code == ARRAY_DECL) {
        // The first slot of an array declaration is a tree code, not a pointer: it names the kind
        // of the elements. Operands 1 and 2 are the bounds of the array, apart from the bit range
        // printed next.
        s += " of " + std::string(gTreeCodeName[TREE_SLOT(d, 0).i]);
        s += " [" + sexpr(TREE_OPERAND(d, 1)) + ":" + sexpr(TREE_OPERAND(d, 2)) + "]";
      }
      // One bound is enough to print the range, with "-" for a null one. Block and scalar net
      // declarations are ruled out before their bounds are read.
      if (d->code != BLOCK_DECL && d->code != NET_SCALAR_DECL && (DECL_MSB(d) || DECL_LSB(d))) s += " [" + sexpr(DECL_MSB(d)) + ":" + sexpr(DECL_LSB(d)) + "]";
      if (d->code == PARAM_DECL || d->code == SPECPARAM_DECL) s += " = " + sexpr(DECL_VALUE(d));
      // A merged port's net has no delay, nor a word for one.
      if (is_net_code(d->code) && !is_merged_port_record(d) && DECL_DELAY(d)) s += " #" + sexpr(DECL_DELAY(d));
      if (d->code == BLOCK_DECL && DECL_REDIRECT(d)) s += " -> " + sexpr(DECL_REDIRECT(d));
    }
    std::string f;
    if (d->flags & TF_PORT_INPUT) f += "in,";
    if (d->flags & TF_PORT_OUTPUT) f += "out,";
    if (d->flags & TF_REFERENCED) f += "ref,";
    // Each flag adds its name with a comma and the last comma is cut here: "in,ref," becomes
    // {in,ref}.
    if (!f.empty()) s += " {" + f.substr(0, f.size() - 1) + "}";
    return s;
  }

  void decls(int depth, const char* title, tree_node* list) {
    if (!list) return;
    line(depth, title);
    for (tree_node* d = list; d; d = d->chain) line(depth + 1, decl_text(d));
  }

  // What runs after a loop body: the threading that returns to the loop.
  void thread(int depth, tree_node* body) {
    // At most 64 links are followed, so a chain that runs in a circle without reaching the loop's
    // own node still ends.
    int guard = 0;
    for (tree_node* c = body ? body->chain : nullptr; c && guard < 64; c = c->chain, ++guard) {
      // Reaching the node that closes the loop ends the walk. Other links are listed by name
      // alone, because printing them in full would repeat whole statements.
      if (c->code == REPEAT_STMT) {
        line(depth, "~> repeat_stmt back to " + std::string(gTreeCodeName[TREE_OPERAND(c, 0)->code]));
        return;
      }
      if (c->code == FOR_STMT && (c->flags & TF_FOR_STEP)) {
        line(depth, "~> for_stmt step, back to " + std::string(c->chain ? gTreeCodeName[c->chain->code] : "-"));
        // In a step node operand 1 holds the step statement; in the node that heads the loop, the
        // same operand holds the initial assignment.
        stmt(depth + 1, TREE_OPERAND(c, 1), "step: ");
        return;
      }
      line(depth, "~> " + std::string(gTreeCodeName[c->code]));
    }
  }

  void cells(int depth, tree_node* list, const char* label) {
    for (tree_node* c = list; c; c = c->chain) stmt(depth, TREE_PURPOSE(c), label);
  }

  // Prints s with its substatements, but not what is chained after it; walking a sequence is up to
  // the caller. The label goes on the first line only. Null and nodes that aren't statements get a
  // line as well, so an empty branch shows as "then: -".
  void stmt(int depth, tree_node* s, const std::string& label = "") {
    if (!s) {
      line(depth, label + "-");
      return;
    }
    if (s == gErrorMarkNode || TREE_CODE_CLASS(s->code) != 's') {
      line(depth, label + sexpr(s));
      return;
    }
    const tree_code code = TREE_CODE(s);
    const std::string head = label + gTreeCodeName[code] + " L" + num(long(TREE_LINE(s)));
    switch (code) {
      case ASSIGN_STMT:
      case ASSIGN_PROC_STMT:
      case FORCE_STMT:
        line(depth, head + " " + sexpr(TREE_OPERAND(s, 0)) + " = " + sexpr(TREE_OPERAND(s, 1)));
        return;
      case ASSIGN_DELAY_STMT:
      case ASSIGN_EVENT_STMT:
      case NONBLOCK_DELAY_STMT:
      case NONBLOCK_EVENT_STMT: {
        // Operand 4 holds the timing inside the assignment as a statement of its own. A delay of 5
        // gives "= #5" before the value, and an event repeated 3 times gives "= repeat 3 @" and
        // the event list. Other or absent timing leaves "-".
        tree_node* timing = TREE_OPERAND(s, 4);
        std::string t = "-";
        if (timing && timing->code == DELAY_STMT) t = "#" + sexpr(TREE_OPERAND(timing, 1));
        else if (timing && timing->code == EVENT_STMT)
          t = (TREE_OPERAND(timing, 0) ? "repeat " + sexpr(TREE_OPERAND(timing, 0)) + " @" : "@") +
              list_items(TREE_OPERAND(timing, 1));
        line(depth, head + " " + sexpr(TREE_OPERAND(s, 0)) + " = " + t + " " + sexpr(TREE_OPERAND(s, 1)));
        return;
      }
      case DEASSIGN_STMT:
      case RELEASE_STMT:
      case ARROW_STMT:
      case DISABLE_STMT:
        line(depth, head + " " + sexpr(TREE_OPERAND(s, 0)));
        return;
      case IF_STMT:
        line(depth, head + " " + sexpr(TREE_OPERAND(s, 0)));
        stmt(depth + 1, TREE_OPERAND(s, 1), "then: ");
        if (TREE_OPERAND(s, 2)) stmt(depth + 1, TREE_OPERAND(s, 2), "else: ");
        return;
      case CASE_STMT:
      case CASEZ_STMT:
      case CASEX_STMT:
        line(depth, head + " " + sexpr(TREE_OPERAND(s, 0)));
        for (tree_node* c = TREE_OPERAND(s, 1); c; c = c->chain) {
          // Checked before the cell's value and purpose are read, as the error mark is no case
          // item.
          if (c == gErrorMarkNode) break;
          // The purpose is the list of match expressions, so an item with the integers 1 and 2 is
          // labelled "item 1 2: ".
          stmt(depth + 1, TREE_VALUE(c), "item" + list_items(TREE_PURPOSE(c)) + ": ");
        }
        if (TREE_OPERAND(s, 2)) stmt(depth + 1, TREE_OPERAND(s, 2), "default: ");
        return;
      case FOREVER_STMT:
        line(depth, head);
        stmt(depth + 1, TREE_OPERAND(s, 0));
        return;
      case WHILE_STMT:
      case WAIT_STMT:
        line(depth, head + " " + sexpr(TREE_OPERAND(s, 1)));
        stmt(depth + 1, TREE_OPERAND(s, 0));
        return;
      case REPEAT_INIT_STMT:
        line(depth, head + " " + sexpr(TREE_OPERAND(s, 1)));
        stmt(depth + 1, TREE_OPERAND(s, 0));
        thread(depth + 1, TREE_OPERAND(s, 0));
        return;
      case FOR_STMT:
        line(depth, head + " " + sexpr(TREE_OPERAND(s, 2)) + (s->flags & TF_FOR_STEP ? " step" : ""));
        stmt(depth + 1, TREE_OPERAND(s, 1), "init: ");
        stmt(depth + 1, TREE_OPERAND(s, 0));
        thread(depth + 1, TREE_OPERAND(s, 0));
        return;
      case DELAY_STMT:
        line(depth, head + " #" + sexpr(TREE_OPERAND(s, 1)));
        stmt(depth + 1, TREE_OPERAND(s, 0));
        return;
      case EVENT_STMT:
        line(depth, head + " @" + list_items(TREE_OPERAND(s, 1)));
        stmt(depth + 1, TREE_OPERAND(s, 0));
        return;
      case BEGIN_STMT:
      case BEGIN_NAMED_STMT: {
        line(depth, head + (code == BEGIN_NAMED_STMT ? " " + sexpr(TREE_OPERAND(s, 1)) : ""));
        for (tree_node* c = TREE_OPERAND(s, 0); c; c = c->chain) {
          stmt(depth + 1, c);
          // The end statement is printed and then stops the walk, since the chain can lead on from
          // there to what runs after the block, which would then show up inside it.
          if (c->code == END_STMT || c->code == END_NAMED_STMT) break;
        }
        return;
      }
      case FORK_STMT:
      case FORK_NAMED_STMT: {
        line(depth, head + (code == FORK_NAMED_STMT ? " " + sexpr(TREE_OPERAND(s, 1)) : ""));
        // Operand 0 is the join, and the branches hang on the join's chain as list cells, so they
        // are printed one level below it.
        tree_node* join = TREE_OPERAND(s, 0);
        stmt(depth + 1, join);
        if (join) cells(depth + 2, join->chain, "branch: ");
        return;
      }
      case TASK_STMT:
      case SYS_TASK_STMT: {
        std::string args;
        // An empty argument has a null purpose and shows as "-": the integers 1 and 2 with an
        // empty argument between them give "1 - 2".
        for (tree_node* c = TREE_OPERAND(s, 1); c; c = c->chain) args += " " + sexpr(TREE_PURPOSE(c));
        line(depth, head + " " + TREE_SLOT(s, 0).s + args);
        return;
      }
      case INITIAL_BLOCK:
      case ALWAYS_BLOCK:
        line(depth, head);
        stmt(depth + 1, TREE_OPERAND(s, 0));
        return;
      case INSTANCE_NODE: {
        // An array of instances as its module writes it: each copy of the
        // module builds its instances.
        const bool array = s->flags & kInstanceArray;
        const InstanceArrayText a = array ? instance_array_text(s) : InstanceArrayText{};
        tree_node* params = array ? a.params : TREE_OPERAND(s, 3);
        std::string conns;
        // A cell's value is the port name of a named connection and null for a positional one. A
        // named port q without an expression prints as ".q=-".
        for (tree_node* c = array ? a.conns : TREE_OPERAND(s, 2); c; c = c->chain)
          conns += " " + (TREE_VALUE(c) ? "." + sexpr(TREE_VALUE(c)) + "=" : std::string()) + sexpr(TREE_PURPOSE(c));
        // A kind other than zero is printed as a type number in place of the module operand.
        const std::string what = a.kind ? "type=" + num(a.kind) : sexpr(TREE_OPERAND(s, 1));
        line(depth, head + " " + what + (params ? " #(" + list_items(params).substr(1) + ")" : "") +
                        (a.delay ? " #" + sexpr(a.delay) : "") + " " + sexpr(TREE_OPERAND(s, 0)) +
                        (array ? " [" + sexpr(a.left) + ":" + sexpr(a.right) + "]" : "") + " (" +
                        (conns.empty() ? "" : conns.substr(1)) + ")");
        return;
      }
      case ASSIGN_CONT_STMT:
        // A temporary target is shown as tmp(...) around the node chained behind it.
        line(depth, head + " " + (TREE_OPERAND(s, 0) && TREE_OPERAND(s, 0)->code == TMP_DECL
                                      ? "tmp(" + sexpr(TREE_OPERAND(s, 0)->chain) + ")"
                                      : sexpr(TREE_OPERAND(s, 0))) +
                        " = " + sexpr(TREE_OPERAND(s, 1)) + (TREE_OPERAND(s, 4) ? " #" + sexpr(TREE_OPERAND(s, 4)) : ""));
        return;
      default:
        line(depth, head);
        return;
    }
  }

  void gate(int depth, tree_node* g) {
    std::string s = "gate_instance L" + num(long(TREE_LINE(g))) + " type=" + num(g->type) + " " +
                    (GATE_NAME(g) ? GATE_NAME(g) : "-");
    if (GATE_DELAY(g)) s += " #" + sexpr(GATE_DELAY(g));
    s += " out" + list_items(GATE_OUTPUTS(g)) + " in" + list_items(GATE_INPUTS(g));
    line(depth, s);
  }

  void body(int depth, tree_node* list) {
    for (tree_node* item = list; item; item = item->chain) {
      // A list cell wraps a statement in its purpose. The mark in front tells only whether the
      // cell's value is set, [1], or null, [0].
      if (item->code == TREE_LIST) stmt(depth, TREE_PURPOSE(item), TREE_VALUE(item) ? "[1] " : "[0] ");
      else if (item->code == GATE_INSTANCE) gate(depth, item);
      else stmt(depth, item);
    }
  }

  void block(int depth, tree_node* b) {
    line(depth, std::string(gTreeCodeName[b->code]) + " " + name_text(BLOCK_NAME(b)));
    if (b->code == FUNCTION_BLOCK && TREE_OPERAND(b, 2)) line(depth + 1, "result " + decl_text(TREE_OPERAND(b, 2)));
    decls(depth + 1, "ports", BLOCK_PORTS(b));
    decls(depth + 1, "decls", BLOCK_DECLS(b));
    // A named block's statements are left out here, because stmt prints them where the named begin
    // or fork stands in the surrounding body. Its ports, declarations and inner blocks are still
    // listed.
    if (b->code != NAMED_BLOCK) stmt(depth + 1, BLOCK_BODY(b), "body: ");
    for (tree_node* sub = BLOCK_DOWN(b); sub; sub = sub->chain) block(depth + 1, sub);
  }

  void module(tree_node* m) {
    line(0, std::string(m->flags & TF_UDP ? "primitive " : "module ") + name_text(BLOCK_NAME(m)));
    std::string ports;
    for (tree_node* p = MODULE_PORT_LIST(m); p; p = p->chain)
      ports += " " + (TREE_VALUE(p) ? "." + sexpr(TREE_VALUE(p)) + "=" : std::string()) + sexpr(TREE_PURPOSE(p));
    if (!ports.empty()) line(1, "header" + ports);
    decls(1, "ports", BLOCK_PORTS(m));
    decls(1, "decls", BLOCK_DECLS(m));
    // A primitive ends here with its table; body, inner blocks, defparams and specify items are
    // read only for ordinary modules. Row text is copied by its stored length.
    if (m->flags & TF_UDP) {
      if (UDP_REG_NAME(m)) line(1, "reg " + sexpr(UDP_REG_NAME(m)));
      if (UDP_INITIAL_VALUE(m)) line(1, "initial " + sexpr(UDP_INITIAL_VALUE(m)));
      for (tree_node* r = UDP_TABLE_ROWS(m); r; r = r->chain)
        line(1, "row L" + num(long(UDP_STRING_LINE(r))) + " " + std::string(UDP_STRING_TEXT(r), size_t(UDP_STRING_LENGTH(r))));
      return;
    }
    if (BLOCK_BODY(m)) {
      line(1, "body");
      body(2, BLOCK_BODY(m));
    }
    for (tree_node* sub = BLOCK_DOWN(m); sub; sub = sub->chain) block(1, sub);
    for (tree_node* d = MODULE_DEFPARAMS(m); d; d = d->chain) stmt(1, d, "defparam ");
    for (tree_node* s = MODULE_SPECIFY(m); s; s = s->chain) specify(1, s);
  }

  // Whatever is neither a path nor a timing check is taken for a specparam declaration and goes to
  // decl_text.
  void specify(int depth, tree_node* s) {
    if (s->code == PATH_NODE) {
      line(depth, "path L" + num(long(TREE_SLOT(s, 1).i)) + (PATH_PARALLEL(s) ? " =>" : " *>") +
                      " edge=" + num(long(PATH_EDGE(s))) + " pol=" + num(long(PATH_POLARITY(s))) + " in" +
                      list_items(PATH_INPUTS(s)) + " out" + list_items(PATH_OUTPUTS(s)) + " src " +
                      sexpr(PATH_SOURCE(s)) + " if " + sexpr(PATH_CONDITION(s)) + " delays" +
                      list_items(PATH_DELAYS(s)));
    } else if (s->code == CHECK_SPEC) {
      line(depth, "check L" + num(long(TREE_SLOT(s, 1).i)) + " kind=" + num(long(CHECK_KIND(s))) + " " +
                      sexpr(CHECK_EVENT1(s)) + " " + sexpr(CHECK_EVENT2(s)) + " " + sexpr(CHECK_LIMIT1(s)) + " " +
                      sexpr(CHECK_LIMIT2(s)) + " " + sexpr(CHECK_NOTIFIER(s)));
    } else {
      line(depth, "specparam " + decl_text(s));
    }
  }
};

}  // namespace

// The depth sets the indentation of the first line, so the text can be placed inside other output.
// A null node gives a single "-" line.
std::string dump_node(tree_node* node, int depth) {
  Dumper d;
  d.stmt(depth, node);
  return d.out;
}

// Walks gModuleList but not gModuleLibvList. With no modules and no continuous assignments the
// result is an empty string.
std::string dump_tree() {
  Dumper d;
  for (tree_node* m = gModuleList; m; m = m->chain) d.module(TREE_PURPOSE(m));
  if (gContinousAssignments) {
    d.line(0, "continuous assignments");
    for (tree_node* a = gContinousAssignments; a; a = a->chain) {
      d.stmt(1, TREE_PURPOSE(a));
      // a delayed assignment goes on to the net through its second half
      if (TREE_PURPOSE(a)->code == ASSIGN_CONT_STMT && TREE_PURPOSE(a)->chain) d.stmt(2, TREE_PURPOSE(a)->chain, "then: ");
    }
  }
  return d.out;
}

}  // namespace zembl
