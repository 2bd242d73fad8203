// One trace line per construct the interpreter runs: source line, file,
// scope, the construct as text and what came of it. The interpreter's two
// flags say which half of a statement ran: the outcome flag is its
// condition's result, the completion flag marks the pass that carries the
// delay (or, for a for loop, the assignment) rather than the plain value.
#include "zemblsrc/trace.h"

#include <cstring>

#include "zemblsrc/codes.h"
#include "zemblsrc/display.h"
#include "zemblsrc/exec.h"
#include "zemblsrc/io.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/prim.h"
#include "zemblsrc/print.h"
#include "zemblsrc/printtree.h"
#include "zemblsrc/specify.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

// Never returns 0, so printing always has at least one bit. A SHADOW_LVAL_REF without a width of
// its own takes that of the node it is chained to.
uint32_t width_of(tree_node* t) {
  if (!t) return 1;
  if (t->code == SHADOW_LVAL_REF && t->chain && !t->width) return width_of(t->chain);
  return t->width ? t->width : 1;
}

// `a = 5` says all there is to say: its trace line ends after the statement.
bool signed_constant(tree_node* e) {
  // Callers use this to leave out a result that the statement's own text already shows.
  if (!e) return false;
  if (e->code == INTEGER_CST) return true;
  return (e->flags & TF_CONSTANT) && (e->flags & TF_INTEGER);
}

// Prints a plain number as 32 bits; the zero second word of the group means no bit is x or z.
void trace_int(uint32_t v) {
  const group g{v, 0};
  trace_result(&g, 32, 32, false);
}

// "target = value;\n"
void value_part(tree_node* target, const group* value) {
  // A part select is printed with the bounds stored in the node as numbers, not with its index
  // expressions, so the line shows which bits were written.
  if (target && target->code == PART_REF) {
    printf_V("%s[", print_name(TREE_OPERAND(target, 0)));
    trace_int(uint32_t(PART_MSB_VALUE(target)));
    printf_V(": ");
    trace_int(uint32_t(PART_LSB_VALUE(target)));
    printf_V("]");
  } else {
    print_expr(target);
  }
  printf_V(" = ");
  // Without a value the line still ends properly, as "target = ;".
  if (!value) {
    printf_V(";\n");
    return;
  }
  // For a real target the groups hold the bytes of a double, so they are copied out rather than
  // printed as bits.
  if (target && (the_lval(target)->flags & TF_REAL)) {
    double d;
    std::memcpy(&d, value, sizeof d);
    printf_V("%s", real_text("%lg", d).c_str());
  } else {
    // Width and sign come from the target, not from the expression, so the value appears as the
    // target would hold it.
    const uint32_t w = width_of(target);
    trace_result(value, w, w, target && (the_lval(target)->flags & TF_INTEGER));
  }
  printf_V(";\n");
}

// The value an assignment with timing holds while it waits.
const group* held_value(tree_node* s) {
  // This statement offers no held value, so its resumed line ends after the delay.
  if (s->code == NONBLOCK_DELAY_STMT) return nullptr;
  tree_node* tmp = TREE_OPERAND(s, 5);
  return tmp ? static_cast<const group*>(DECL_STORAGE(tmp)) : nullptr;
}

// Delays are evaluated in 64 bits; the width the evaluator left says how
// many of them hold the value.
uint32_t delay_width() { return gRNumBits && gRNumBits <= 64 ? gRNumBits : 64; }

// " #(delay) " or " @() " of a waiting assignment.
void timing_part(tree_node* s, const group* delay) {
  // Operand 4 is the timing control. An event control prints only a fixed mark, while a delay is
  // shown by its evaluated value if there is one, else by its constant, else by its expression.
  tree_node* control = TREE_OPERAND(s, 4);
  if (control && control->code == EVENT_STMT) {
    printf_V(" @() ");
    return;
  }
  printf_V(" #(");
  tree_node* d = control ? TREE_OPERAND(control, 1) : nullptr;
  if (delay) trace_result(delay, delay_width(), delay_width(), false);
  else if (d && d->code == INTEGER_CST) trace_int(uint32_t(INT_CST_LOW(d)));
  else print_expr(d);
  printf_V(") ");
}

// Where a construct stands: its file and line and the scope holding it.
struct Place {
  const char* file = nullptr;
  long line = 0;
  tree_node* scope = nullptr;
};

Place place_of(tree_node* node) {
  Place p;
  tree_node* stamped = node;
  if (node->code == PATH_OUTPUT) stamped = PATH_OUTPUT_GATE(node);
  if (!stamped) return p;
  const char cls = TREE_CODE_CLASS(stamped->code);
  if (cls != 's' && cls != 'd' && cls != 'b' && cls != 'g') return p;
  p.file = TREE_FILE(stamped);
  p.line = long(TREE_LINE(stamped));
  // The scope is stored in a different field for declarations, blocks and statements, so the class
  // must be tested before it is read.
  if (cls == 'd') p.scope = DECL_CONTEXT(stamped);
  else if (cls == 'b') p.scope = BLOCK_UP(stamped);
  else p.scope = STMT_SCOPE(stamped);
  return p;
}

// Returns the type of the net behind a target, or -1 when there is no declaration to take it from,
// which trace_net_type prints as not known.
int net_type_of(tree_node* target) {
  tree_node* t = target ? the_lval(target) : nullptr;
  // A bit or part select has no net type of its own, so its base is used.
  if (t && (t->code == BIT_REF || t->code == PART_REF)) t = TREE_OPERAND(t, 0);
  // A driver's copy of a net stands for the net.
  if (t && (t->flags & TF_NET_SOURCE) && t->chain && is_net_code(t->chain->code)) t = t->chain;
  return t && TREE_CODE_CLASS(t->code) == 'd' ? t->type : -1;
}

// A delayed continuous assignment computes into a temporary that a second
// assignment copies to the target after the delay: both show the target.
tree_node* cont_target(tree_node* assign) {
  // Only a temporary followed directly by another continuous assignment is replaced, by that
  // second assignment's target; every other target is returned unchanged.
  tree_node* t = TREE_OPERAND(assign, 0);
  if (t && t->code == TMP_DECL && assign->chain && assign->chain->code == ASSIGN_CONT_STMT)
    return TREE_OPERAND(assign->chain, 0);
  return t;
}


// Prints the construct and its result. The meaning of value depends on the pass: for a timed
// assignment it is the assigned value at first and the delay once resumed. A nonzero outcome has
// no single meaning either: it prints as skipping for an if and FALSE for a while, but TRUE for a
// for and CONTINUE for a wait. A new case must follow its caller's convention.
void trace_body(tree_node* s, group* value, int outcome, int resumed) {
  switch (s->code) {
    case PATH_OUTPUT:
      printf_V("Path output: Value=");
      PrintLogicalState(int(PATH_OUTPUT_PENDING(s)));
      printf_V("\n");
      return;
    case TASK_BLOCK:
    case FUNCTION_BLOCK: printf_V("%s; >>> RETURNING\n", print_name(s)); return;
    case INITIAL_BLOCK: case ALWAYS_BLOCK: case NULL_STMT: case FOREVER_STMT: case ARROW_STMT: case BEGIN_STMT:
    case BEGIN_NAMED_STMT: case END_STMT: case END_NAMED_STMT: case FORK_STMT: case FORK_NAMED_STMT: case JOIN_STMT:
    case JOIN_NAMED_STMT: case TASK_STMT: case SYS_TASK_STMT: case FUNCTION_REF: case DISABLE_STMT:
    case DEASSIGN_STMT: case RELEASE_STMT:
      print_node(s);
      printf_V("\n");
      return;
    case ASSIGN_STMT:
    case ASSIGN_PROC_STMT:
    case FORCE_STMT:
      print_node(s);
      if (signed_constant(TREE_OPERAND(s, 1))) {
        printf_V("\n");
        return;
      }
      printf_V(" >>> ");
      value_part(TREE_OPERAND(s, 0), value);
      return;
    case ASSIGN_DELAY_STMT:
    case ASSIGN_EVENT_STMT:
      print_node(s);
      printf_V(" >>> ");
      // On the resumed pass value holds the delay, so the assigned value has to come from the
      // temporary. A blocking assignment with a delay thus prints "a = value" first and "#(delay)
      // a = value" later.
      if (resumed) {
        timing_part(s, value);
        value_part(TREE_OPERAND(s, 0), held_value(s));
      } else if (signed_constant(TREE_OPERAND(s, 1))) {
        printf_V("\n");
      } else {
        value_part(TREE_OPERAND(s, 0), value);
      }
      return;
    case NONBLOCK_DELAY_STMT:
    case NONBLOCK_EVENT_STMT:
      print_node(s);
      if (resumed) {
        printf_V(" >>> ");
        timing_part(s, value);
        // A nonblocking assignment may have no held value here; the line is then closed after the
        // timing part instead of showing an empty assignment.
        if (const group* held = held_value(s)) value_part(TREE_OPERAND(s, 0), held);
        else printf_V("\n");
      } else if (signed_constant(TREE_OPERAND(s, 1))) {
        printf_V("\n");
      } else {
        printf_V(" >>> ");
        value_part(TREE_OPERAND(s, 0), value);
      }
      return;
    case ASSIGN_CONT_STMT: {
      tree_node* target = cont_target(s);
      trace_net_type(net_type_of(target));
      print_delay(TREE_OPERAND(s, 4));
      print_expr(target);
      printf_V(" >>> ");
      value_part(target, value);
      return;
    }
    case IF_STMT:
      print_node(s);
      printf_V(" >>> %s", outcome ? "skipping\n" : "continue\n");
      return;
    case CASE_STMT:
    case CASEZ_STMT:
    case CASEX_STMT: {
      print_node(s);
      printf_V(" >>> case (");
      // The width the evaluator left is preferred, and the selector's own width serves only when
      // that is 0.
      const uint32_t w = gRNumBits ? gRNumBits : width_of(TREE_OPERAND(s, 0));
      if (value) trace_result(value, w, w, false);
      printf_V(")\n");
      return;
    }
    case REPEAT_INIT_STMT:
    case REPEAT_STMT:
      print_node(s);
      printf_V(" >>> ");
      if (value) trace_result(value, 32, 32, false);
      printf_V("\n");
      return;
    case WHILE_STMT:
      print_node(s);
      printf_V(" >> %s", outcome ? "FALSE\n" : "TRUE\n");
      return;
    case FOR_STMT:
      print_node(s);
      printf_V(") >>> ");
      // On the resumed pass the value belongs to the assignment in operand 1, so its target is
      // printed; otherwise the line reports the loop condition.
      if (resumed) value_part(TREE_OPERAND(TREE_OPERAND(s, 1), 0), value);
      else printf_V("%s", outcome ? "TRUE\n" : "FALSE\n");
      return;
    case WAIT_STMT:
      print_node(s);
      printf_V(" >>> %s", outcome ? "CONTINUE\n" : "WAIT\n");
      return;
    case DELAY_STMT: {
      print_node(s);
      tree_node* d = TREE_OPERAND(s, 1);
      // The first pass only says CONTINUE. The resumed pass adds the evaluated delay unless it is
      // an integer constant, which the statement text already shows.
      if (!resumed) printf_V(" >>> CONTINUE");
      else if (value && !(d && (d->flags & TF_INTEGER) && TREE_CODE_CLASS(d->code) == 'c')) {
        printf_V(" >>> #");
        trace_result(value, delay_width(), delay_width(), false);
      }
      printf_V("\n");
      return;
    }
    case EVENT_STMT:
      print_node(s);
      printf_V("%s", outcome ? " >>> CONTINUE\n" : "\n");
      return;
    case GATE_INSTANCE:
      printf_V("GATE >>> 1'b");
      PrintLogicalState(int(GATE_OUTPUT_VALUE(s)));
      printf_V("\n");
      return;
    case NET_SCALAR_DECL:
    case NET_VECTOR_DECL: {
      trace_net_type(s->type);
      print_expr(s);
      printf_V(" >>> NET = ");
      // When no value is passed, the net's stored one is printed.
      const group* v = value ? value : static_cast<const group*>(DECL_STORAGE(s));
      if (v) trace_result(v, width_of(s), width_of(s), false);
      printf_V("\n");
      return;
    }
    // An unlisted construct still gets a complete line naming its tree code, so the trace goes on.
    default: printf_V("Statement not known to trace: %s\n", gTreeCodeName[s->code]); return;
  }
}

}  // namespace

// Prints a value in hex and then, after a comma, through print_bcd, which also gets the sign flag.
// A null value prints nothing, and a width of 0 is raised to 1.
void trace_result(const group* value, uint32_t size_prefix, uint32_t nbits, bool is_signed) {
  if (!value) return;
  print_datum(value, size_prefix, nbits ? nbits : 1, HEX, false, false);
  printf_V(", ");
  print_bcd(1, value, nbits ? nbits : 1, is_signed, false);
}

void trace_net_type(int type) {
  // Type 0 prints as a plain ASSIGN; a type outside the list, including the -1 from net_type_of,
  // falls to the default.
  switch (type) {
    case 0: printf_V("ASSIGN "); break;
    case NET_TRI_TYPE: printf_V("TRI "); break;
    case NET_WIRE_TYPE: printf_V("WIRE "); break;
    case NET_TRIOR_TYPE: printf_V("TRIOR "); break;
    case NET_WOR_TYPE: printf_V("WOR "); break;
    case NET_TRIAND_TYPE: printf_V("TRIAND "); break;
    case NET_WAND_TYPE: printf_V("WAND "); break;
    case NET_TRI0_TYPE: printf_V("TRI0 "); break;
    case NET_TRI1_TYPE: printf_V("TRI1 "); break;
    case NET_TRIREG_TYPE: printf_V("TRIREG "); break;
    default: printf_V("(NOT KNOWN) "); break;
  }
}

// Any number other than the four logic states prints nothing.
void PrintLogicalState(int value) {
  switch (value) {
    case ZERO: printf_V("0"); break;
    case ONE: printf_V("1"); break;
    case Z: printf_V("z"); break;
    case X: printf_V("x"); break;
    default: break;
  }
}

// Does nothing outside simulation or without a node. Otherwise it writes the place first, as L12
// "file" (scope):, and trace_body completes the line, so each path there must end with a newline.
void trace_stmt(tree_node* node, group* value, int outcome, int resumed) {
  if (!gInSimulation || !node) return;
  const Place p = place_of(node);
  printf_V("L%ld ", p.line);
  printf_V("\"%s\" ", p.file ? p.file : "");
  printf_V("(");
  print_scope(1, p.scope);
  printf_V("): ");
  trace_body(node, value, outcome, resumed);
}

// Installs trace_stmt in the gTraceStmt hook, through which tracing is reached without a direct
// call to this function.
void init_trace() { gTraceStmt = trace_stmt; }

}  // namespace zembl
