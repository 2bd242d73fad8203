// Expressions and statements as text for the trace, the timing-check
// messages and %m. Everything goes to the standard channel.
#include "zemblsrc/printtree.h"

#include <algorithm>
#include <vector>

#include "zemblsrc/display.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/io.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/print.h"

namespace zembl {

namespace {

// Walks the syntax tree recursively and writes each piece of text through printf_V as soon as it
// is reached, so the order of calls is the order of the output. print_expr chooses by the class
// letter of a node's code, and for operators by the second letter of the code's type string, which
// is read here and is '\0' when that string is empty. print_node writes statement heads and goes
// back to print_expr for their operands. The helpers for lists, timing controls and names serve
// both, and no state is kept between calls.
char expr_kind(int code) {
  const char* t = gTreeCodeType[code];
  return t[0] ? t[1] : '\0';
}

// A binary operator (logical, relational, arithmetic, bitwise or shift):
// printed after another operator it needs parentheses to read as written.
bool is_binary(tree_node* e) {
  if (!e || TREE_CODE_CLASS(e->code) != 'e') return false;
  const char k = expr_kind(e->code);
  return k == '1' || k == 'x' || k == 's';
}

// A conditional is not counted as binary because print_expr already puts parentheses round it;
// names, constants, selects and unary operators go out bare.
void print_operand(tree_node* e) {
  if (is_binary(e)) {
    printf_V("(");
    print_expr(e);
    printf_V(")");
  } else {
    print_expr(e);
  }
}

// Elements of a list of cells, in the order of the list or reversed.
std::vector<tree_node*> cell_values(tree_node* list, bool reversed) {
  // A TREE_LIST cell stands for its purpose, while any other node on the chain stands for itself.
  // A null list gives an empty vector.
  std::vector<tree_node*> v;
  for (tree_node* c = list; c; c = c->chain) v.push_back(c->code == TREE_LIST ? TREE_PURPOSE(c) : c);
  if (reversed) std::reverse(v.begin(), v.end());
  return v;
}

void print_list(const std::vector<tree_node*>& items, const char* separator) {
  bool first = true;
  for (tree_node* e : items) {
    // The separator is written even before a null item, so an omitted argument keeps its place: a,
    // null, b prints as "a, , b".
    if (!first) printf_V("%s", separator);
    first = false;
    if (e) print_expr(e);
  }
}

// The name of a select: the hierarchical reference's when there is one.
const char* select_name(tree_node* ref, int original_slot) {
  // The slot of the written name depends on the reference: 2 for bit and array selects, 3 for part
  // selects, whose slot 2 holds the second bound. Without a usable identifier there, the name of
  // operand 0 is used.
  if (ref->flags & TF_HIERARCHICAL) {
    tree_node* id = TREE_OPERAND(ref, original_slot);
    if (id && id->code == IDENTIFIER_NODE) return IDENTIFIER_POINTER(id);
  }
  return print_name(TREE_OPERAND(ref, 0));
}

// Source order of a concatenation: its cells are kept last element first.
void print_concat(tree_node* list) {
  printf_V("{");
  print_list(cell_values(list, true), ", ");
  printf_V("}");
}

void print_call(tree_node* ref) {
  // Slot 0 of a call holds its name as plain text, not a node. Arguments are chained in source
  // order, so unlike a concatenation they are not reversed.
  printf_V("%s", TREE_SLOT(ref, 0).s ? TREE_SLOT(ref, 0).s : "");
  printf_V(" (");
  print_list(cell_values(TREE_OPERAND(ref, 1), false), ", ");
  printf_V(")");
}

void print_reference(tree_node* ref) {
  switch (ref->code) {
    case TREE_LIST:
      printf_V("{");
      // Elements follow each other with no separator, in chain order, and go straight to
      // print_reference without the class test of print_expr.
      for (tree_node* c = ref; c; c = c->chain) print_reference(c->code == TREE_LIST ? TREE_PURPOSE(c) : c);
      printf_V("}");
      return;
    case FUNCTION_REF:
    case SYSFUNCTION_REF: print_call(ref); return;
    case ARRAY_REF:
    case BIT_REF:
      printf_V("%s[", select_name(ref, 2));
      print_expr(TREE_OPERAND(ref, 1));
      printf_V("]");
      return;
    case PART_REF:
      printf_V("%s[", select_name(ref, 3));
      print_expr(TREE_OPERAND(ref, 1));
      printf_V(": ");
      print_expr(TREE_OPERAND(ref, 2));
      printf_V("]");
      return;
    case CONCAT_REF: print_concat(TREE_OPERAND(ref, 0)); return;
    // Operand 2 is the repeat count and operand 0 the repeated list, giving for example "{3 {a,
    // b}}".
    case CONCAT_REP_REF:
      printf_V("{");
      print_expr(TREE_OPERAND(ref, 2));
      printf_V(" ");
      print_concat(TREE_OPERAND(ref, 0));
      printf_V("}");
      return;
    case SHADOW_REF:
      // The chain of a shadow reference leads to the expression it stands for, not to a next
      // element, so that is what gets printed.
      if (ref->chain) print_expr(ref->chain);
      return;
    case SHADOW_LVAL_REF: printf_V("%s", print_name(ref->chain)); return;
    default:
      // print_expr deals with declarations and identifiers before it calls here; this case serves
      // the elements of the TREE_LIST branch above.
      if (ref->code == IDENTIFIER_NODE || TREE_CODE_CLASS(ref->code) == 'd') {
        printf_V("%s", print_name(ref));
        return;
      }
      printf_V("Unimplemeted reference in trace: %s", gTreeCodeName[ref->code]);
      return;
  }
}

void print_constant(tree_node* c) {
  switch (c->code) {
    case INTEGER_CST: printf_V("%ld", long(INT_CST_LOW(c))); return;
    // real_text keeps the decimal point independent of the host's locale. Its temporary string
    // lives until the end of the statement, so the pointer stays valid during the call.
    case REAL_CST: printf_V("%s", real_text("%f", REAL_CST_VALUE(c)).c_str()); return;
    case STRING_CST:
      printf_V("\"%s\"", STRING_CST_POINTER(c) ? STRING_CST_POINTER(c) : "");
      return;
    default: {
      // A width of zero or less is taken as 1, so print_datum is asked for at least one bit.
      const uint32_t nbits = uint32_t(BIT_CST_NBITS(c) > 0 ? BIT_CST_NBITS(c) : 1);
      const int radix = int(BIT_CST_RADIX(c));
      if (radix == CHARS) {
        printf_V("\"");
        print_datum(BIT_CST_GROUP(c), 0, nbits, STRING_, false, false);
        printf_V("\"");
      } else if (radix == DEC) {
        print_datum(BIT_CST_GROUP(c), 0, nbits, DEC, false, false);
      } else {
        // The width goes in twice, as size prefix and as number of bits; an 8-bit hexadecimal
        // constant passes 8 and 8. Decimal and string constants pass 0 and so carry no prefix.
        print_datum(BIT_CST_GROUP(c), nbits, nbits, radix, false, false);
      }
      return;
    }
  }
}

void print_event_control(tree_node* control) {
  printf_V("@");
  tree_node* events = TREE_OPERAND(control, 1);
  if (events && !events->chain) {
    tree_node* e = TREE_PURPOSE(events);
    // A single any-edge event on a plain declaration prints without parentheses, as in "@clk".
    // Everything else takes the list form, such as "@(a OR b)".
    if (e && e->code == ANYEDGE_EXPR && TREE_OPERAND(e, 0) && TREE_CODE_CLASS(TREE_OPERAND(e, 0)->code) == 'd') {
      printf_V("%s", print_name(TREE_OPERAND(e, 0)));
      return;
    }
  }
  printf_V("(");
  print_list(cell_values(events, false), " OR ");
  printf_V(")");
}

void print_delay_control(tree_node* control) {
  printf_V("#");
  tree_node* d = TREE_OPERAND(control, 1);
  // An operator needs parentheses to belong to the delay as a whole, as in "#(a + b)"; a constant
  // or name prints bare, as in "#5".
  if (d && TREE_CODE_CLASS(d->code) == 'e') {
    printf_V("(");
    print_expr(d);
    printf_V(")");
  } else if (d) {
    print_expr(d);
  }
}

void print_timing(tree_node* control) {
  if (!control) return;
  // Any control that is not an EVENT_STMT is printed as a delay.
  if (control->code != EVENT_STMT) {
    print_delay_control(control);
    return;
  }
  // An intra-assignment repeat keeps its count in the event control.
  if (tree_node* count = TREE_OPERAND(control, 0)) {
    // With a count of 3 and the event clk the text becomes "repeat (3) @clk".
    printf_V("repeat (");
    print_expr(count);
    printf_V(") ");
  }
  print_event_control(control);
}

void print_args(tree_node* args) {
  // A lone cell with a null purpose means an empty argument list, so the task name prints without
  // parentheses.
  if (!args || (args->code == TREE_LIST && !TREE_PURPOSE(args) && !args->chain)) return;
  printf_V(" (");
  print_list(cell_values(args, false), ", ");
  printf_V(")");
}

const char* block_name(tree_node* block) {
  // BLOCK_NAME is read only from a node of class 'b'; anything else, null included, gives an empty
  // string that %s can take.
  return block && TREE_CODE_CLASS(block->code) == 'b' ? print_name(BLOCK_NAME(block)) : "";
}

}  // namespace

const char* print_name(tree_node* node) {
  if (!node) return "";
  if (node->code == IDENTIFIER_NODE) return IDENTIFIER_POINTER(node);
  // A declaration or block leads on to its name node, and the recursion ends at an identifier. A
  // null on the way or a node of another class ends it with an empty string.
  if (TREE_CODE_CLASS(node->code) == 'd') return print_name(DECL_NAME(node));
  if (TREE_CODE_CLASS(node->code) == 'b') return print_name(BLOCK_NAME(node));
  return "";
}

void print_expr(tree_node* expr) {
  // Null prints nothing, which lets callers pass optional operands without a test.
  if (!expr) return;
  const int code = expr->code;
  switch (TREE_CODE_CLASS(code)) {
    case 'd': printf_V("%s", print_name(expr)); return;
    case 'c': print_constant(expr); return;
    case 'r': print_reference(expr); return;
    case 'e': break;
    default:
      if (code == IDENTIFIER_NODE) {
        printf_V("%s", IDENTIFIER_POINTER(expr));
        return;
      }
      printf_V("Unimplemeted reference in Trace: %s", gTreeCodeName[code]);
      return;
  }
  switch (expr_kind(code)) {
    case '1':
    case 'x':
    case 's':
      // The left operand goes out without parentheses and the right one through print_operand, so
      // a left-nested chain reads "a - b - c" and a right-nested one "a - (b - c)".
      print_expr(TREE_OPERAND(expr, 0));
      printf_V(" %s ", gTreeCodeName[code]);
      print_operand(TREE_OPERAND(expr, 1));
      return;
    case '3':
      printf_V("(");
      print_expr(TREE_OPERAND(expr, 0));
      printf_V(" ? ");
      print_expr(TREE_OPERAND(expr, 1));
      printf_V(" : ");
      print_expr(TREE_OPERAND(expr, 2));
      printf_V(")");
      return;
    case 'r':
    case 'u':
      // The tree code's name doubles as the operator's text. An any-edge event has no operator to
      // show, so its operand prints alone.
      if (code != ANYEDGE_EXPR) printf_V("%s", gTreeCodeName[code]);
      print_operand(TREE_OPERAND(expr, 0));
      return;
    case 'c':
      // A NOP_EXPR leaves no trace in the text; other conversions print like a call around their
      // operand.
      if (code == NOP_EXPR) {
        print_expr(TREE_OPERAND(expr, 0));
        return;
      }
      printf_V(" %s(", gTreeCodeName[code]);
      print_expr(TREE_OPERAND(expr, 0));
      printf_V(")");
      return;
    default: printf_V("Expression type not implemented in trace\n"); return;
  }
}

void print_assignment(tree_node* assign) {
  // No semicolon is written here, because the FOR head uses the same text inside its parentheses;
  // statements add their own.
  print_expr(TREE_OPERAND(assign, 0));
  printf_V(" = ");
  print_expr(TREE_OPERAND(assign, 1));
}

int print_node(tree_node* s) {
  // Null prints nothing, and the result is 0 in every case.
  if (!s) return 0;
  switch (s->code) {
    case INITIAL_BLOCK: printf_V("INITIAL"); break;
    case ALWAYS_BLOCK: printf_V("ALWAYS"); break;
    case NULL_STMT: printf_V(";"); break;
    case ASSIGN_STMT:
      print_assignment(s);
      printf_V(";");
      break;
    case ASSIGN_PROC_STMT:
      printf_V("ASSIGN ");
      print_assignment(s);
      printf_V(";");
      break;
    case FORCE_STMT:
      printf_V("FORCE ");
      print_assignment(s);
      printf_V(";");
      break;
    case ASSIGN_DELAY_STMT:
    case ASSIGN_EVENT_STMT:
    case NONBLOCK_DELAY_STMT:
    case NONBLOCK_EVENT_STMT:
      // The four timed forms share one layout, with the timing between operator and value: "a = #5
      // b;" or "a <= @clk b;".
      print_expr(TREE_OPERAND(s, 0));
      printf_V(s->code == ASSIGN_DELAY_STMT || s->code == ASSIGN_EVENT_STMT ? " = " : " <= ");
      // A non-blocking assignment without timing waits #0 of its own.
      if (!(s->code == NONBLOCK_DELAY_STMT && TREE_OPERAND(TREE_OPERAND(s, 4), 1) == gIntegerZeroNode)) {
        // The test above compares node addresses, so the timing is left out just for the shared
        // zero node; a delay held in another node prints even if its value is 0.
        print_timing(TREE_OPERAND(s, 4));
        printf_V(" ");
      }
      print_expr(TREE_OPERAND(s, 1));
      printf_V(";");
      break;
    case IF_STMT:
      printf_V("IF (");
      print_expr(TREE_OPERAND(s, 0));
      printf_V(")");
      break;
    case CASE_STMT:
    case CASEZ_STMT:
    case CASEX_STMT:
      printf_V(s->code == CASE_STMT ? "CASE (" : s->code == CASEZ_STMT ? "CASEZ (" : "CASEX (");
      print_expr(TREE_OPERAND(s, 0));
      printf_V(")");
      break;
    case FOREVER_STMT: printf_V("FOREVER"); break;
    case REPEAT_INIT_STMT:
    case REPEAT_STMT:
      printf_V("REPEAT (");
      print_expr(TREE_OPERAND(s, 1));
      printf_V(")");
      break;
    case WHILE_STMT:
      printf_V("WHILE (");
      print_expr(TREE_OPERAND(s, 1));
      printf_V(")");
      break;
    case FOR_STMT: {
      // Operand 1 holds either the initial assignment or the step, and the flag tells which. The
      // first pass shows "i = 0" before the condition, a later one shows "i = i + 1" after it.
      const bool step = s->flags & TF_FOR_STEP;
      printf_V("For (");
      if (!step) print_assignment(TREE_OPERAND(s, 1));
      printf_V("; ");
      print_expr(TREE_OPERAND(s, 2));
      printf_V(";");
      if (step) {
        printf_V(" ");
        print_assignment(TREE_OPERAND(s, 1));
      }
      break;
    }
    case WAIT_STMT:
      printf_V("WAIT ");
      print_expr(TREE_OPERAND(s, 1));
      break;
    // Delay and event statements pass themselves as the control, since their operand 1 holds the
    // delay or event list just as in an intra-assignment control.
    case DELAY_STMT: print_delay_control(s); break;
    case EVENT_STMT: print_event_control(s); break;
    case ARROW_STMT:
      printf_V("-> ");
      // Operand 1 takes precedence as the event's text, with operand 0 used when it is null.
      print_expr(TREE_OPERAND(s, 1) ? TREE_OPERAND(s, 1) : TREE_OPERAND(s, 0));
      break;
    case BEGIN_STMT: printf_V("BEGIN"); break;
    case END_STMT: printf_V("END"); break;
    case BEGIN_NAMED_STMT: printf_V("BEGIN : %s", block_name(TREE_OPERAND(s, 1))); break;
    case END_NAMED_STMT: printf_V("END : %s", block_name(TREE_OPERAND(s, 1))); break;
    case FORK_STMT:
    case FORK_NAMED_STMT: printf_V("FORK"); break;
    case JOIN_STMT:
    case JOIN_NAMED_STMT: printf_V("JOIN"); break;
    case TASK_STMT:
    case SYS_TASK_STMT:
      printf_V("%s", TREE_SLOT(s, 0).s ? TREE_SLOT(s, 0).s : "");
      print_args(TREE_OPERAND(s, 1));
      break;
    case FUNCTION_REF: print_call(s); break;
    case DISABLE_STMT: printf_V("DISABLE %s", print_name(TREE_OPERAND(s, 0))); break;
    case DEASSIGN_STMT: printf_V("DEASSIGN %s", print_name(the_lval(TREE_OPERAND(s, 0)))); break;
    case RELEASE_STMT: printf_V("RELEASE %s;", print_name(the_lval(TREE_OPERAND(s, 0)))); break;
    default: printf_V("Statement not known to print_node: %s\n", gTreeCodeName[s->code]); break;
  }
  return 0;
}

void print_delay(tree_node* delay) {
  if (!delay) return;
  std::vector<tree_node*> values;
  if (delay->code == DELAY_EXPR) {
    // The label gives the number of delays and is held to the range 1 to 3: 0 becomes 1, and 5
    // becomes 3.
    const int n = delay->label < 1 ? 1 : delay->label > 3 ? 3 : delay->label;
    for (int i = 0; i < n; ++i) values.push_back(TREE_OPERAND(delay, i));
  } else {
    values.push_back(delay);
  }
  printf_V("#");
  // 'x' stands in for a null first value and matches neither bare class. One name or constant
  // prints as "#5 ", two values as "#(5, 6) ".
  const char cls = values[0] ? TREE_CODE_CLASS(values[0]->code) : 'x';
  const bool bare = values.size() == 1 && (cls == 'd' || cls == 'c');
  if (!bare) printf_V("(");
  print_list(values, ", ");
  if (!bare) printf_V(")");
  printf_V(" ");
}

void print_common(tree_node* node, const char* indent) {
  if (!node) return;
  // %p requires void pointers, hence the casts; a null indent counts as empty.
  printf_V("%s%s @ %p; chain: %p; len: %i; type: %u\n", indent ? indent : "", gTreeCodeName[node->code],
           static_cast<void*>(node), static_cast<void*>(node->chain), gTreeCodeLength[node->code],
           unsigned(node->type));
}

}  // namespace zembl
