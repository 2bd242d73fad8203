/*
 * Builds expression nodes and decides which declaration a name stands for when it is read,
 * written, waited on or called. The builders combine nodes that have already been checked: they
 * merge the operands' attributes, insert real/integer conversions and compute the two stack
 * counts. The name checks go through binding and give back a declaration, a node wrapped around
 * it, an identifier left for later, or gErrorMarkNode after a message. Hierarchical names and
 * function names stay unresolved here, and codes.cpp looks them up when it lays out the code
 * lists. The globals gInInstantiation, gInSystask and gInEvent must already describe the
 * surrounding construct when a name is checked.
 */
#include "zemblsrc/check.h"

#include "zemblsrc/client.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/verilog.h"

namespace zembl {

unsigned gBigTable;

namespace {

// The attributes that a one-operand operator takes over from its operand.
constexpr uint32_t kAttrs = TF_CONSTANT | TF_INTEGER | TF_REAL;

bool is_err(const tree_node* t) { return t == gErrorMarkNode; }

// The second letter of a code's type string, which divides the operators further: '1' and 'r' give
// one bit, and codes.cpp treats 'x' as a two-operand operator whose operands share the result's
// width.
char sub_class(const tree_node* t) { return gTreeCodeType[t->code][1]; }

bool one_bit_result(const tree_node* t) {
  const char c = sub_class(t);
  return c == '1' || c == 'r';
}

// The (stack entries, full-width entries) pair an operand contributes.
struct Counts {
  int stack;
  int full;
};

// Expressions, array words, bit-selects and concatenations bring the counts stored in their nodes.
// Everything else, part-selects included, is a leaf: it counts as one entry on the left and none
// on the right, so a + b needs 1 entry.
Counts operand_counts(const tree_node* t, bool left) {
  const char cls = TREE_CODE_CLASS(t->code);
  if (cls == 'e' || t->code == ARRAY_REF || t->code == BIT_REF || t->code == CONCAT_REF) {
    // A one-bit result fills no full-width entry beyond the left operand's own, so the second
    // count stored in the node, which covers its operands, is not passed up.
    if (cls == 'e' && one_bit_result(t)) return {t->label, left ? 1 : 0};
    return {t->label, t->sub_label};
  }
  return left ? Counts{1, 1} : Counts{0, 0};
}

// With unequal needs the larger one covers both sides. With equal needs one result must be held
// while the other side is worked out, which costs one more: (a + b) + (c + d) has 1 and 1 and
// needs 2, while (a + b) + c has 1 and 0 and needs 1.
int sethi_ullman(int a, int b) { return a == b ? a + 1 : (a > b ? a : b); }

// Stores the counts; a count that no longer fits its byte has wrapped to 0.
void set_counts(tree_node* t, int stack, int full) {
  // Two operands of 255 entries each give 256, which is stored as 0 and reported below.
  t->label = uint8_t(stack);
  t->sub_label = uint8_t(full);
  if (t->label > gBigTable) gBigTable = t->label;
  if (t->label == 0) error("Expression has too many subexpressions");
}

// The declaration a name stands for now; a header port that is still waiting
// for its direction declaration is bound to itself or to its select and
// counts as not declared.
tree_node* binding(tree_node* ident) {
  // Callers see one of three results: null for not declared, gErrorMarkNode for a name whose
  // declaration already failed, or a node of class 'd' or 'b'. Test for null before is_err,
  // because the two call for different handling: only the first still needs a message.
  tree_node* d = IDENT_CURRENT_DECL(ident);
  if (!d || d == ident) return nullptr;
  if (d == gErrorMarkNode) return d;
  const char c = TREE_CODE_CLASS(d->code);
  return c == 'd' || c == 'b' ? d : nullptr;
}

bool hierarchical(const tree_node* t) { return t->flags & TF_HIERARCHICAL; }

bool is_block_binding(const tree_node* d) { return TREE_CODE_CLASS(d->code) == 'b' || d->code == BLOCK_DECL; }

// Gives the name to print in a message for an identifier or a declaration, and an empty string for
// anything else, null included, so the result can go straight to %s.
const char* text_of(tree_node* t) {
  if (t && t->code != IDENTIFIER_NODE && TREE_CODE_CLASS(t->code) == 'd') t = DECL_NAME(t);
  return t && t->code == IDENTIFIER_NODE ? IDENTIFIER_POINTER(t) : "";
}

tree_node* to_real(tree_node* t) { return build_unary_op(ITOR_EXPR, t); }

bool is_net(const tree_node* d) { return d->code == NET_SCALAR_DECL || d->code == NET_VECTOR_DECL; }

bool selectable_vector(const tree_node* d) {
  return d->code == INTEGER_DECL || d->code == REG_VECTOR_DECL || d->code == NET_VECTOR_DECL ||
         d->code == PARAM_DECL;
}

// Bits of a parameter at constant positions are themselves constant, so that
// `parameter B = A[3:0]` and ranges such as [P[3:0]:0] are accepted.
void constant_select(tree_node* t, tree_node* selected, tree_node* left, tree_node* right) {
  // Both positions must be constant. A bit-select passes its single index twice.
  if (selected->code == PARAM_DECL && (left->flags & right->flags & TF_CONSTANT)) t->flags |= TF_CONSTANT;
}

}  // namespace

tree_node* build_binary_op(tree_code code, tree_node* left, tree_node* right) {
  if (is_err(left) || is_err(right)) return gErrorMarkNode;
  tree_node* t = build_nt(code, left, right);
  const Counts l = operand_counts(left, true);
  const Counts r = operand_counts(right, false);
  // The counts come from the operands as they were passed in, before a conversion may replace one
  // of them below.
  set_counts(t, sethi_ullman(l.stack, r.stack), sethi_ullman(l.full, r.full));
  const uint32_t lf = left->flags, rf = right->flags;
  // An attribute survives here only if both operands have it: a constant plus a variable is not
  // constant, and an integer plus a plain vector is not an integer.
  if (lf & rf & TF_CONSTANT) t->flags |= TF_CONSTANT;
  if (lf & rf & TF_INTEGER) t->flags |= TF_INTEGER;
  if ((lf | rf) & TF_REAL) {
    t->flags |= TF_REAL;
    // Mixed operands: the non-real one is converted, after the counts were taken.
    if (!(lf & TF_REAL)) TREE_OPERAND(t, 0) = to_real(left);
    else if (!(rf & TF_REAL)) TREE_OPERAND(t, 1) = to_real(right);
  }
  // This has to follow the conversion step. In r > i with a real r, i must still be wrapped in
  // ITOR_EXPR, but the comparison itself is a single bit and must not look real to the operator
  // around it.
  if (sub_class(t) == '1') t->flags &= ~(TF_INTEGER | TF_REAL);
  return t;
}

// The operand's result is replaced in place on the stack, so both counts carry over unchanged.
tree_node* build_unary_op(tree_code code, tree_node* operand) {
  if (is_err(operand)) return gErrorMarkNode;
  tree_node* t = build_nt(code, operand);
  t->label = operand->label;
  t->sub_label = operand->sub_label;
  t->flags |= operand->flags & kAttrs;
  // The two conversions swap the kind copied from the operand but leave TF_CONSTANT, so a
  // converted constant stays constant.
  if (code == RTOI_EXPR) t->flags = (t->flags & ~TF_REAL) | TF_INTEGER;
  if (code == ITOR_EXPR) t->flags = (t->flags & ~TF_INTEGER) | TF_REAL;
  // The truth of a real is one bit: !r + 4'd0 adds bits.
  if (code == LOGICAL_NOT_EXPR) t->flags &= ~TF_REAL;
  return t;
}

tree_node* build_cond_expr(tree_node* cond, tree_node* then_value, tree_node* else_value) {
  if (is_err(cond) || is_err(then_value) || is_err(else_value)) return gErrorMarkNode;
  tree_node* t = build_nt(COND_EXPR, cond, then_value, else_value);
  const uint32_t tf = then_value->flags, ef = else_value->flags;
  // The condition matters for constancy, since it picks the arm. It has no say in whether the
  // result is integer or real, which depends on the arms alone.
  if (cond->flags & tf & ef & TF_CONSTANT) t->flags |= TF_CONSTANT;
  if (tf & ef & TF_INTEGER) t->flags |= TF_INTEGER;
  if ((tf | ef) & TF_REAL) {
    t->flags |= TF_REAL;
    if (!(tf & TF_REAL)) TREE_OPERAND(t, 1) = to_real(then_value);
    else if (!(ef & TF_REAL)) TREE_OPERAND(t, 2) = to_real(else_value);
  }
  // Arms that need 1 and 2 entries give 3, and both counts of the node get that value.
  const int n = (then_value->label > else_value->label ? then_value->label : else_value->label) + 1;
  set_counts(t, n, n);
  return t;
}

// Raises the concatenation's counts to the largest found among its elements, each of which sits in
// the purpose slot of a list cell. Elements needing 1, 3 and 2 entries give 3. An illegal element
// ends the walk with the node's counts and flags untouched, because the totals are kept in locals
// until the end.
tree_node* concat_labels(tree_node* concat) {
  if (is_err(concat)) return concat;
  int stack = concat->label, full = concat->sub_label;
  bool constant = true;
  for (tree_node* e = TREE_OPERAND(concat, 0); e; e = e->chain) {
    if (e->code != TREE_LIST || !TREE_PURPOSE(e)) {
      error("Illegal value inside concatenation expression.");
      return concat;
    }
    tree_node* x = TREE_PURPOSE(e);
    if (x->label > stack) stack = x->label;
    if (x->sub_label > full) full = x->sub_label;
    if (!(x->flags & TF_CONSTANT)) constant = false;
  }
  concat->label = uint8_t(stack);
  concat->sub_label = uint8_t(full);
  if (constant) concat->flags |= TF_CONSTANT;
  else concat->flags &= ~TF_CONSTANT;
  return concat;
}

// Wraps expr only when exactly one side is real; otherwise the same node comes back. Null or error
// nodes on either side pass expr through, so callers need no test of their own. Function arguments
// are matched to their formals this way.
tree_node* implicit_conversion(tree_node* target, tree_node* expr) {
  if (!target || !expr || is_err(target) || is_err(expr)) return expr;
  const bool real_target = target->flags & TF_REAL;
  const bool real_expr = expr->flags & TF_REAL;
  if (!real_target && real_expr) return build_unary_op(RTOI_EXPR, expr);
  if (real_target && !real_expr) return build_unary_op(ITOR_EXPR, expr);
  return expr;
}

tree_node* build_bit_ref(tree_node* selected, tree_node* index) {
  if (is_err(selected) || is_err(index)) return gErrorMarkNode;
  tree_node* t;
  if (selected->code == IDENTIFIER_NODE) {
    // An identifier here has no declaration yet. The name is also kept in the last operand, from
    // which codes.cpp resolves it before it overwrites the first one.
    t = build_nt(BIT_REF, selected, index, selected);
    t->flags |= TF_HIERARCHICAL;
  } else if (selectable_vector(selected)) {
    t = build_nt(BIT_REF, selected, index, selected);
    constant_select(t, selected, index, index);
  } else if (selected->code == ARRAY_DECL) {
    // Indexing a memory yields a whole word, so it becomes an ARRAY_REF and the word keeps the
    // array's integer or real kind. A bit of a vector takes neither.
    t = build_nt(ARRAY_REF, selected, index, selected);
    t->flags |= selected->flags & (TF_INTEGER | TF_REAL);
  } else if (selected->code == REG_SCALAR_DECL || selected->code == NET_SCALAR_DECL) {
    error("'%s' is not a vector or array", text_of(selected));
    return gErrorMarkNode;
  } else {
    error("'%s' is not of a type that supports bit indexing", text_of(selected));
    return gErrorMarkNode;
  }
  // What is selected from is read in place; evaluating the index is what uses the stack.
  t->label = index->label;
  t->sub_label = index->sub_label;
  return t;
}

// Accepts the same vectors as build_bit_ref but refuses arrays. The bounds are not compared with
// the declaration here; that happens in codes.cpp once their values are known. No counts are set,
// as operand_counts treats a part-select as a leaf.
tree_node* build_part_ref(tree_node* selected, tree_node* left, tree_node* right) {
  if (is_err(selected) || is_err(left) || is_err(right)) return gErrorMarkNode;
  tree_node* t;
  if (selected->code == IDENTIFIER_NODE) {
    t = build_nt(PART_REF, selected, left, right, selected);
    t->flags |= TF_HIERARCHICAL;
  } else if (selectable_vector(selected)) {
    t = build_nt(PART_REF, selected, left, right, selected);
    constant_select(t, selected, left, right);
  } else if (selected->code == REG_SCALAR_DECL || selected->code == NET_SCALAR_DECL) {
    error("'%s' is not a vector", text_of(selected));
    return gErrorMarkNode;
  } else if (selected->code == ARRAY_DECL) {
    error("'%s' is an array; it cannot be be referenced as a part-select", text_of(selected));
    return gErrorMarkNode;
  } else {
    error("'%s' is not of a type that supports part-selects", text_of(selected));
    return gErrorMarkNode;
  }
  return t;
}

// Records the call by name, so a function may be called before it is declared. The lookup and the
// conversion of the arguments happen in fixup_function_ref.
tree_node* build_function_call(tree_node* ident, tree_node* args) {
  tree_node* d = IDENT_CURRENT_DECL(ident);
  if (is_err(d)) return gErrorMarkNode;
  d = binding(ident);
  // A declaration in the current scope blocks the call unless it is the entry of a function block.
  // Names from enclosing scopes do not.
  if (d && TREE_CODE_CLASS(d->code) == 'd' && DECL_CONTEXT(d) == gCurrentScope &&
      !(d->code == BLOCK_DECL && DECL_REDIRECT(d) && DECL_REDIRECT(d)->code == FUNCTION_BLOCK)) {
    error("The name '%s' is already used", IDENTIFIER_POINTER(ident));
    return gErrorMarkNode;
  }
  tree_node* t = make_node(FUNCTION_REF);
  FUNC_REF_NAME(t) = IDENTIFIER_POINTER(ident);
  FUNC_REF_ARGS(t) = args;
  // Line, file and scope are stored with the call because it is resolved later, when the globals
  // have moved on.
  TREE_SLOT(t, 2).i = gLineNo;
  TREE_SLOT(t, 3).s = GetZemblClient()->InputFileName();
  TREE_OPERAND(t, 4) = gCurrentScope;
  t->flags |= ident->flags & TF_HIERARCHICAL;
  // Provisional: the width of the function's result replaces it once the function is found.
  t->width = 1;
  return t;
}

// Turns a name that is read into its declaration; a node that is not an identifier passes through.
// The order of the tests matters: names without a binding are dealt with first, since every later
// test looks into the declaration.
tree_node* check_rval(tree_node* ident) {
  if (ident->code != IDENTIFIER_NODE) return ident;
  tree_node* d = binding(ident);
  // In a port connection a module's name is an implicit net's.
  if (d && d->code == MODULE_BLOCK && gInInstantiation && !gInSystask && !hierarchical(ident))
    return make_default_net(ident);
  const char* name = IDENTIFIER_POINTER(ident);
  if (!d) {
    // Such a name stays an identifier and is resolved during conversion. In a system task it may
    // name a scope, which has no value declaration.
    if (hierarchical(ident) || gInSystask) return ident;
    if (gInInstantiation) return make_default_net(ident);
    error("'%s' not declared", name);
    return gErrorMarkNode;
  }
  if (is_err(d)) return d;
  if (is_block_binding(d) && !gInSystask) {
    error("'%s' is a module type and is being usd illegally", name);
    return gErrorMarkNode;
  }
  if (d->code == EVENT_DECL && !gInEvent) {
    error("'%s' is an EVENT type and is being used illegally", name);
    return gErrorMarkNode;
  }
  if (d->code == ARRAY_DECL && !gInSystask) {
    error("Illegal array reference: '%s'", name);
    return gErrorMarkNode;
  }
  // Set only on the path that accepts the name, so a rejected use does not count as a reference.
  d->flags |= TF_REFERENCED;
  return d;
}

// The lenient form of check_rval: it lets whole arrays and block names through, makes no implicit
// nets, and does not mark the declaration as referenced.
tree_node* check_rval_nocheck(tree_node* ident) {
  if (ident->code != IDENTIFIER_NODE) return ident;
  tree_node* d = binding(ident);
  if (!d) {
    if (hierarchical(ident)) return ident;
    error("'%s' not declared", IDENTIFIER_POINTER(ident));
    return gErrorMarkNode;
  }
  if (is_err(d)) return d;
  if (d->code == EVENT_DECL && !gInEvent) {
    error("'%s' is an EVENT type and is being used illegally", IDENTIFIER_POINTER(ident));
    return gErrorMarkNode;
  }
  return d;
}

// Adds a refusal of whole arrays to check_lval_nocheck. Kind 1 skips it because there the name is
// about to be declared.
tree_node* check_lval(tree_node* ident, int kind, tree_node* spec) {
  if (ident->code == IDENTIFIER_NODE && kind != 1) {
    tree_node* d = binding(ident);
    if (d && d->code == ARRAY_DECL) {
      error("Illegal reference to array '%s'", IDENTIFIER_POINTER(ident));
      return gErrorMarkNode;
    }
  }
  return check_lval_nocheck(ident, kind, spec);
}

// The kind says what may be written: 0 refuses nets, 2 and 4 demand one, 3 takes either, and 1
// declares a new net from spec and returns its source. Kind 4 takes ident as already resolved and
// does not look it up. Any other kind is fatal once the common checks have passed.
tree_node* check_lval_nocheck(tree_node* ident, int kind, tree_node* spec) {
  const char* name = text_of(ident);
  if (kind == 1) {
    // This has to come before make_decl, so that a clashing name is refused before a declaration
    // exists for it.
    if (check_net(ident) == gErrorMarkNode) {
      error("'%s' previously declared", name);
      return gErrorMarkNode;
    }
    tree_node* d = make_decl(ident, spec, nullptr, nullptr);
    if (is_err(d) || d->code == ERROR_MARK) return gErrorMarkNode;
    // New declarations go to the head of the scope's chain, so it runs from newest to oldest.
    d->chain = BLOCK_DECLS(gCurrentScope);
    BLOCK_DECLS(gCurrentScope) = d;
    // The delay stays with the continuous assignment built for the declaration.
    DECL_DELAY(d) = nullptr;
    tree_node* s = make_net_source(d);
    s->flags |= TF_DECL_ASSIGN;
    return s;
  }
  tree_node* d = kind == 4 ? ident : (ident->code == IDENTIFIER_NODE ? binding(ident) : ident);
  if (!d) {
    if (hierarchical(ident)) return ident;
    error("'%s' not declared", name);
    return gErrorMarkNode;
  }
  if (is_err(d)) return d;
  const char cls = TREE_CODE_CLASS(d->code);
  // Parameters carry TF_CONSTANT once they are constant, so they are refused here together with
  // literals, operator results and blocks.
  if ((d->flags & TF_CONSTANT) || cls == 'e' || cls == 'b' || cls == 'c' || d->code == BLOCK_DECL) {
    error("Illegal Lvalue");
    return gErrorMarkNode;
  }
  switch (kind) {
    case 0:
      if (is_net(d)) {
        error("Lval '%s' cannot be a net", name);
        return gErrorMarkNode;
      }
      return d;
    case 3:
      return d;
    case 2:
    case 4:
      if (is_net(d)) {
        tree_node* s = make_net_source(d);
        s->type = 0;
        return s;
      }
      error("Continuous assignment lval '%s' not a net", name);
      return gErrorMarkNode;
    default:
      fatal("Shouldn't get here for port connections");
  }
}

// Replaces each net in a port expression with a net source, going through selects and nested
// concatenations. Selects and concatenations are copied before the change, so the expression
// passed in keeps referring to the nets themselves.
tree_node* check_lval_port(tree_node* expr) {
  if (!expr || is_err(expr)) return expr;
  switch (expr->code) {
    case BIT_REF:
    case PART_REF: {
      tree_node* sel = TREE_OPERAND(expr, 0);
      // A name not yet resolved, or a selected variable, has no net to wrap here.
      if (!sel || sel->code == IDENTIFIER_NODE || !is_net(sel)) return expr;
      tree_node* t = copy_node(expr);
      TREE_OPERAND(t, 0) = make_net_source(sel);
      return t;
    }
    case CONCAT_REF: {
      tree_node* t = copy_node(expr);
      tree_node* list = nullptr;
      for (tree_node* e = TREE_OPERAND(expr, 0); e; e = e->chain)
        list = tree_cons(check_lval_port(TREE_PURPOSE(e)), TREE_VALUE(e), list);
      // tree_cons puts each cell in front, so {a, b, c} is collected as c, b, a and must be turned
      // round to keep the bit order.
      TREE_OPERAND(t, 0) = nreverse(list);
      return t;
    }
    default:
      return is_net(expr) ? make_net_source(expr) : expr;
  }
}

// Sets or clears the mark on what is finally written, according to bit 0 of flag: for {a, b[3]} it
// reaches both a and b. The index of a select is left alone.
void set_immediate_attr(tree_node* target, int flag) {
  if (!target || is_err(target)) return;
  if (target->code == BIT_REF || target->code == PART_REF) {
    set_immediate_attr(TREE_OPERAND(target, 0), flag);
  } else if (target->code == CONCAT_REF) {
    for (tree_node* e = TREE_OPERAND(target, 0); e; e = e->chain) set_immediate_attr(TREE_PURPOSE(e), flag);
  } else if (flag & 1) {
    target->flags |= TF_IMMEDIATE;
  } else {
    target->flags &= ~TF_IMMEDIATE;
  }
}

// A hierarchical name is returned unchecked, as its target is not known yet;
// double_check_named_event can test the node once it is resolved.
tree_node* check_named_event(tree_node* ident) {
  if (hierarchical(ident)) return ident;
  tree_node* d = binding(ident);
  if (d && d->code == EVENT_DECL) return d;
  if (d && is_err(d)) return d;
  error("'%s' is not an EVENT type.\n", IDENTIFIER_POINTER(ident));
  return gErrorMarkNode;
}

// Expects a non-null node. An error node passes silently, since its message has already been
// given.
tree_node* double_check_named_event(tree_node* node) {
  if (is_err(node) || node->code == EVENT_DECL) return node;
  error("'%s' is not an EVENT type", text_of(node));
  return gErrorMarkNode;
}

// Accepts an identifier or a declaration and returns the block that the BLOCK_DECL redirects to,
// not the BLOCK_DECL itself.
tree_node* double_check_block(tree_node* ident) {
  tree_node* d = ident->code == IDENTIFIER_NODE ? binding(ident) : ident;
  if (d && d->code == BLOCK_DECL && DECL_REDIRECT(d)) return DECL_REDIRECT(d);
  error("Illegal block reference '%s'", text_of(ident));
  return gErrorMarkNode;
}

// Without this, the maximum of an earlier run would carry over, since set_counts can only raise
// it.
void init_check() { gBigTable = 0; }

}  // namespace zembl
