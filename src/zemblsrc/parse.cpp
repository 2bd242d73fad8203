// The grammar, read top-down. Each routine reads one nonterminal; the error
// alternatives of the lists are the points where a syntax error is taken up:
// tokens are discarded there until one that can go on, and no further message
// is given until three tokens have been read past the error.
#include "zemblsrc/parse.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "zemblsrc/decl.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/scope.h"
#include "zemblsrc/verilog.h"

namespace zembl {

tree_node* current_spec;
tree_node* current_delay;
tree_node* current_case;
int current_gatetype;
tree_node* current_instance_module;
tree_node* current_instance_param;
tree_node* current_udp_string;
int in_function;
int gInSystask;
int gInInstantiation;
int gInEvent;
int lval_type;
tree_node* gModuleList;
tree_node* gModuleLibvList;
tree_node* hierarchical_list;
tree_node* interactive_statement;
tree_node* tmp_tree;
int gSynopsisCheckOnFlag;
int gVFlag;

namespace {

const char* const kNamedTokens[] = {
    "IF", "ELSE", "OROR", "ANDAND", "ANDANDAND", "XNOR", "LOGICAL_EQUALITY", "LOGICAL_INEQUALITY",
    "CASE_EQUALITY", "CASE_INEQUALITY", "LT", "LE", "GT", "GE", "LEFT_SHIFT", "RIGHT_SHIFT", "REDUCTION_NOR",
    "REDUCTION_NAND", "UNARY", "IDENTIFIER", "HIERARCHY_IDENTIFIER", "STARARROW", "EQUALARROW", "SPECPARAM",
    "SETUP", "HOLD", "PERIOD", "WIDTH", "SKEW", "RECOVERY", "SETUPHOLD", "NOCHANGE", "MODULE", "MACROMODULE",
    "ENDMODULE", "SPECIFY", "ENDSPECIFY", "PRIMITIVE", "ENDPRIMITIVE", "TABLE", "ENDTABLE", "OUTPUT_SYMBOL",
    "LEVEL_SYMBOL", "EDGE_SYMBOL", "TASK", "ENDTASK", "FUNCTION", "ENDFUNCTION", "PARAMETER", "INPUT",
    "OUTPUT", "INOUT", "NETTYPE", "TRIREG", "SCALARED", "VECTORED", "REG", "TIME", "INTEGER", "REAL", "EVENT",
    "ASSIGN", "DEFPARAM", "STRENGTH0", "STRENGTH1", "SUPPLY0", "SUPPLY1", "LOGIC", "BUFFER", "BUFIF", "CMOS",
    "PULL", "TRAN", "INITIAL", "ALWAYS", "CASE", "CASEZ", "CASEX", "ENDCASE", "FOREVER", "REPEAT", "WHILE",
    "FOR", "WAIT", "ARROW_", "DISABLE", "DEASSIGN", "FORCE", "RELEASE", "DEFAULT", "BEGIN", "END", "FORK",
    "JOIN", "SYSTEM_IDENTIFIER", "STRING", "NUMBER", "BASE_NUMBER", "POSEDGE", "NEGEDGE", "OR", "SMALL",
    "MEDIUM", "LARGE", "STOP_STMT", "EDGE", "DOUBLE_DIGIT", "UDP_CHAR", "UDP_ONE", "UDP_ZERO", "UDP_X",
    "UDP_B", "UDP_HOOK", "EOF_"};
static_assert(sizeof kNamedTokens / sizeof kNamedTokens[0] == EOF_ - IF + 1, "one name per token");

// Abandons the parse with its result.
struct ParseAbandoned {
  int result;
};

int gTok = -1;  // the lookahead, -1 when none is held
YYSTYPE gVal;
int gErrStatus;  // tokens still to be read before the next message
long gShifted;   // tokens read so far
long gLastRecovery = -1;  // gShifted at the last resumption

int peek() {
  if (gTok < 0) {
    check_interrupt();
    gTok = yylex(&gVal);
    if (gTok < 0) gTok = 0;
  }
  return gTok;
}

bool at_end() { return peek() == 0 || peek() == EOF_; }

YYSTYPE shift() {
  peek();
  const YYSTYPE v = gVal;
  gTok = -1;
  ++gShifted;
  if (gErrStatus > 0) --gErrStatus;
  return v;
}

bool accept(int token) {
  if (peek() != token) return false;
  shift();
  return true;
}

// After a resumption that read nothing before failing again, the token that
// failed is dropped, so that every resumption moves the parse on.
void resume_point() {
  if (gLastRecovery == gShifted && !at_end()) shift();
  gLastRecovery = gShifted;
}

// Reports a syntax error where one of `expected` was wanted; a list of five
// or more is not worth printing.
void syntax_error(std::initializer_list<int> expected) {
  if (gErrStatus == 0) {
    std::string msg = "parse error";
    if (expected.size() > 0 && expected.size() < 5) {
      bool first = true;
      for (int t : expected) {
        msg += first ? ", expecting `" : " or `";
        msg += token_name(t);
        msg += '\'';
        first = false;
      }
    }
    yyerror(msg.c_str());
  }
  gErrStatus = 3;
}

// Nesting that deep would only come from generated or hostile input; the
// limit keeps the recursion well inside the thread's stack.
constexpr int kMaxNesting = 2000;
int gNesting;

struct Nest {
  Nest() {
    if (++gNesting > kMaxNesting) {
      yyerror("parser stack overflow");
      throw ParseAbandoned{2};
    }
  }
  ~Nest() { --gNesting; }
  Nest(const Nest&) = delete;
  Nest& operator=(const Nest&) = delete;
};

// Thrown by the item routines once a syntax error is reported: the nearest
// list with an error alternative takes it up.
struct SyntaxError {};

void require(int token) {
  if (!accept(token)) {
    syntax_error({token});
    throw SyntaxError{};
  }
}

tree_node* identifier_or_or() {
  if (peek() == IDENTIFIER) return shift().node;
  if (peek() == OR) {
    shift();
    return get_identifier("or");
  }
  syntax_error({IDENTIFIER, OR});
  throw SyntaxError{};
}

// ---- expressions ----

tree_node* expression();

int binary_level(int token) {
  switch (token) {
    case OROR: return 1;
    case ANDAND: return 2;
    case '|': return 3;
    case '^': case XNOR: return 4;
    case '&': return 5;
    case LOGICAL_EQUALITY: case LOGICAL_INEQUALITY: case CASE_EQUALITY: case CASE_INEQUALITY: return 6;
    case LT: case LE: case GT: case GE: return 7;
    case LEFT_SHIFT: case RIGHT_SHIFT: return 8;
    case '+': case '-': return 9;
    case '*': case '/': case '%': return 10;
    default: return 0;
  }
}

tree_code binary_code(int token) {
  switch (token) {
    case OROR: return LOGICAL_OR_EXPR;
    case ANDAND: return LOGICAL_AND_EXPR;
    case '|': return BIT_OR_EXPR;
    case '^': return BIT_XOR_EXPR;
    case XNOR: return BIT_XNOR_EXPR;
    case '&': return BIT_AND_EXPR;
    case LOGICAL_EQUALITY: return EQ_EXPR;
    case LOGICAL_INEQUALITY: return NE_EXPR;
    case CASE_EQUALITY: return CASE_EQ_EXPR;
    case CASE_INEQUALITY: return CASE_NE_EXPR;
    case LT: return LT_EXPR;
    case LE: return LE_EXPR;
    case GT: return GT_EXPR;
    case GE: return GE_EXPR;
    case LEFT_SHIFT: return LSHIFT_EXPR;
    case RIGHT_SHIFT: return RSHIFT_EXPR;
    case '+': return PLUS_EXPR;
    case '-': return MINUS_EXPR;
    case '*': return MULT_EXPR;
    case '/': return DIV_EXPR;
    default: return MOD_EXPR;
  }
}

tree_node* primary() {
  Nest nest;
  switch (peek()) {
    case NUMBER:
    case BASE_NUMBER:
    case STRING:
      return shift().node;
    case HIERARCHY_IDENTIFIER:
      return shift().node;
    case IDENTIFIER: {
      tree_node* id = shift().node;
      if (accept('[')) {
        tree_node* first = expression();
        if (accept(':')) {
          tree_node* second = expression();
          require(']');
          return build_nt(PART_REF, id, first, second);
        }
        require(']');
        return build_nt(BIT_REF, id, first);
      }
      return id;
    }
    case '(': {
      shift();
      tree_node* e = expression();
      require(')');
      return e;
    }
    case '{': {
      shift();
      tree_node* first = expression();
      if (accept('{')) {
        // replication: the count, then the concatenation it repeats
        tree_node* list = build_tree_list(expression(), nullptr);
        while (accept(',')) list = tree_cons(expression(), nullptr, list);
        require('}');
        require('}');
        return build_nt(CONCAT_REP_REF, nreverse(list), first);
      }
      tree_node* list = build_tree_list(first, nullptr);
      while (accept(',')) list = tree_cons(expression(), nullptr, list);
      require('}');
      return build_nt(CONCAT_REF, nreverse(list));
    }
    default:
      syntax_error({});
      throw SyntaxError{};
  }
}

tree_node* unary() {
  tree_code code;
  switch (peek()) {
    case '+': shift(); return primary();
    case '-': code = NEGATE_EXPR; break;
    case '!': code = LOGICAL_NOT_EXPR; break;
    case '~': code = BIT_NOT_EXPR; break;
    case '&': code = AND_REDUCE_EXPR; break;
    case REDUCTION_NAND: code = NAND_REDUCE_EXPR; break;
    case '|': code = OR_REDUCE_EXPR; break;
    case REDUCTION_NOR: code = NOR_REDUCE_EXPR; break;
    case '^': code = XOR_REDUCE_EXPR; break;
    case XNOR: code = XNOR_REDUCE_EXPR; break;
    default: return primary();
  }
  shift();
  // Unary operators bind to one primary only.
  return build_nt(code, primary());
}

tree_node* binary(int min_level) {
  tree_node* left = unary();
  for (;;) {
    const int token = peek();
    const int level = binary_level(token);
    if (level == 0 || level < min_level) return left;
    shift();
    // Left grouping: the right operand takes only tighter operators.
    tree_node* right = binary(level + 1);
    left = build_nt(binary_code(token), left, right);
  }
}

tree_node* expression() {
  tree_node* cond = binary(1);
  if (!accept('?')) return cond;
  tree_node* then = expression();
  require(':');
  // The third operand reaches as far as it can: the operator groups to the right.
  tree_node* other = expression();
  return build_nt(COND_EXPR, cond, then, other);
}

tree_node* constant_expression() { return expression(); }

// ---- statements ----

tree_node* statement();

bool starts_statement(int t) {
  switch (t) {
    case ';': case IF: case BEGIN: case '#': case IDENTIFIER: case HIERARCHY_IDENTIFIER: case SYSTEM_IDENTIFIER:
    case '{': case CASE: case CASEZ: case CASEX: case FOREVER: case REPEAT: case WHILE: case FOR: case WAIT:
    case ARROW_: case DISABLE: case ASSIGN: case DEASSIGN: case FORCE: case RELEASE: case FORK: case '@':
      return true;
    default:
      return false;
  }
}

tree_node* statement_or_null() {
  if (peek() == ';') {
    shift();
    return build_stmt(NULL_STMT, gLineNo);
  }
  return statement();
}

tree_node* lvalue() {
  if (peek() == IDENTIFIER || peek() == HIERARCHY_IDENTIFIER || peek() == '{') return primary();
  syntax_error({IDENTIFIER, HIERARCHY_IDENTIFIER, '{'});
  throw SyntaxError{};
}

tree_node* delay_value() {
  if (peek() == NUMBER || peek() == BASE_NUMBER || peek() == IDENTIFIER) return primary();
  if (accept('(')) {
    tree_node* e = expression();
    require(')');
    return e;
  }
  syntax_error({NUMBER, IDENTIFIER, '('});
  throw SyntaxError{};
}

// seq_block: the statements in source order closed by an END_STMT; a damaged
// statement is skipped up to the next one.
tree_node* seq_block() {
  tree_node* begin = build_stmt(BEGIN_STMT, gStmtLineNo);
  tree_node* list = nullptr;
  while (peek() != END) {
    if (at_end()) {
      syntax_error({END});
      throw ParseAbandoned{1};
    }
    try {
      tree_node* st = statement();
      st->chain = list;
      list = st;
    } catch (const SyntaxError&) {
      // statement_list: statement_list error
      resume_point();
      while (!at_end() && peek() != END && !starts_statement(peek())) shift();
      if (at_end()) throw ParseAbandoned{1};
    }
  }
  shift();
  list = chainon(build_stmt(END_STMT, gStmtLineNo), list);
  TREE_OPERAND(begin, 0) = nreverse(list);
  return begin;
}

tree_node* statement() {
  Nest nest;
  switch (peek()) {
    case BEGIN:
      shift();
      if (peek() == ':') {
        syntax_error({});  // named blocks have no grammar yet
        throw SyntaxError{};
      }
      return seq_block();
    case IF: {
      shift();
      const int line = gStmtLineNo;
      require('(');
      tree_node* cond = expression();
      require(')');
      tree_node* then = statement_or_null();
      // An else belongs to the nearest if without one.
      tree_node* other = accept(ELSE) ? statement_or_null() : nullptr;
      return build_stmt(IF_STMT, line, cond, then, other);
    }
    case '#': {
      shift();
      const int line = gStmtLineNo;
      if (gSynopsisCheckOnFlag) synopsys_warn("delay control");
      if (in_function) error("Statement not allowed in a function");
      tree_node* delay = delay_value();
      return build_stmt(DELAY_STMT, line, statement_or_null(), delay);
    }
    case SYSTEM_IDENTIFIER: {
      tree_node* name = shift().node;
      const int line = gLineNo;
      tree_node* args = nullptr;
      if (accept('(')) {
        gInSystask = 1;
        // xexpression_clist: an empty argument keeps its position
        for (;;) {
          tree_node* e = peek() == ',' || peek() == ')' ? nullptr : expression();
          args = tree_cons(e, nullptr, args);
          if (!accept(',')) break;
        }
        gInSystask = 0;
        require(')');
      }
      require(';');
      tree_node* st = build_stmt(SYS_TASK_STMT, line, nullptr, nreverse(args));
      TREE_OPERAND(st, 0) = name;
      return st;
    }
    case IDENTIFIER:
    case HIERARCHY_IDENTIFIER:
    case '{': {
      tree_node* left = lvalue();
      const int line = gStmtLineNo;
      require('=');
      tree_node* value = expression();
      require(';');
      return build_stmt(ASSIGN_STMT, line, left, value);
    }
    default:
      syntax_error({});
      throw SyntaxError{};
  }
}

// ---- declarations ----

tree_node* range_o() {
  if (!accept('[')) return nullptr;
  tree_node* msb = constant_expression();
  require(':');
  tree_node* lsb = constant_expression();
  // rb: ']' or error
  if (!accept(']')) syntax_error({']'});
  TREE_OPERAND(gRangeHandle, 0) = msb;
  TREE_OPERAND(gRangeHandle, 1) = lsb;
  return gRangeHandle;
}

// A comma list of declarations: newest first; a damaged element is skipped
// up to the next comma or the end of the statement.
template <class Element>
tree_node* decl_list(Element element) {
  tree_node* list = nullptr;
  for (;;) {
    try {
      if (tree_node* d = element()) {
        d->chain = list;
        list = d;
      }
    } catch (const SyntaxError&) {
      resume_point();
      while (!at_end() && peek() != ',' && peek() != ';') shift();
      if (at_end()) throw;
    }
    if (accept(',')) continue;
    if (peek() == ';') return list;
    syntax_error({',', ';'});
    throw SyntaxError{};
  }
}

tree_node* decl_name() {
  if (peek() != IDENTIFIER) {
    syntax_error({IDENTIFIER});
    throw SyntaxError{};
  }
  return shift().node;
}

void add_decls(tree_node* list) { BLOCK_DECLS(gCurrentScope) = chainon(list, BLOCK_DECLS(gCurrentScope)); }

void declaration_statement(int keyword) {
  tree_node* range = nullptr;
  switch (keyword) {
    case PARAMETER: {
      range = range_o();
      current_spec = make_param_spec(range);
      add_decls(decl_list([] {
        tree_node* name = decl_name();
        require('=');
        tree_node* value = constant_expression();
        if (accept(':')) {
          tree_node* typ = constant_expression();
          require(':');
          tree_node* max = constant_expression();
          value = delay_type == 0 ? value : delay_type == 1 ? typ : max;
        }
        return make_param_decl(check_non_reg(name), current_spec, value);
      }));
      break;
    }
    case INPUT:
    case OUTPUT:
    case INOUT: {
      if (keyword != INPUT && in_function) error("Statement not allowed in a function");
      range = range_o();
      current_spec = gInTf ? make_reg_spec(range) : make_net_spec(gDefaultNetType, range, nullptr);
      if (keyword != OUTPUT) current_spec->flags |= TF_PORT_INPUT;
      if (keyword != INPUT) current_spec->flags |= TF_PORT_OUTPUT;
      tree_node* list = decl_list([] { return make_decl(check_port(decl_name()), current_spec, nullptr, nullptr); });
      BLOCK_PORTS(gCurrentScope) = chainon(list, BLOCK_PORTS(gCurrentScope));
      break;
    }
    case REG:
    case INTEGER:
    case TIME: {
      range = range_o();
      if (keyword == INTEGER && range && gSynopsisCheckOnFlag) synopsys_warn("Integer Range");
      if (keyword == TIME && gSynopsisCheckOnFlag) synopsys_warn("TIME");
      current_spec = keyword == REG ? make_reg_spec(range)
                     : keyword == INTEGER ? make_integer_spec(range)
                                          : make_time_spec(range);
      add_decls(decl_list([] {
        tree_node* name = check_reg(decl_name());
        if (accept('[')) {
          tree_node* first = constant_expression();
          require(':');
          tree_node* second = constant_expression();
          require(']');
          if (gSynopsisCheckOnFlag) synopsys_warn("REG/INTEGER arrays");
          return make_decl(name, current_spec, first, second);
        }
        return make_decl(name, current_spec, nullptr, nullptr);
      }));
      break;
    }
    case REAL:
      current_spec = make_real_spec(nullptr);
      add_decls(decl_list([] { return make_decl(check_net(decl_name()), current_spec, nullptr, nullptr); }));
      break;
    case EVENT:
      if (gSynopsisCheckOnFlag) synopsys_warn("EVENT");
      current_spec = make_event_spec();
      add_decls(decl_list([] { return make_decl(check_non_reg(decl_name()), current_spec, nullptr, nullptr); }));
      break;
    default:
      break;
  }
  require(';');
}

void net_declaration(int kind) {
  if (accept(SCALARED)) {
    sorry("SCALARED keyword not supported; all nets treated as vectored");
    if (peek() != '[') {
      syntax_error({'['});
      throw SyntaxError{};
    }
  } else if (accept(VECTORED)) {
    sorry("VECTORED keyword is not supported; all nets treated as vectored");
    if (peek() != '[') {
      syntax_error({'['});
      throw SyntaxError{};
    }
  }
  tree_node* range = range_o();
  current_delay = nullptr;
  current_spec = make_net_spec(kind, range, nullptr);
  lval_type = 1;
  add_decls(decl_list([] {
    tree_node* d = make_decl(check_net(decl_name()), current_spec, nullptr, nullptr);
    if (accept('=')) {
      // net_assignment: the net is declared and driven by the expression
      const int line = gStmtLineNo;
      tree_node* value = expression();
      build_cont_assign(d, value, line, current_delay, current_delay != nullptr);
    }
    return d;
  }));
  lval_type = 0;
  current_delay = nullptr;
  require(';');
}

// ---- continuous assignments and module instances ----

void continuous_assign() {
  current_delay = nullptr;
  if (accept('#')) current_delay = delay_value();
  lval_type = 2;
  for (;;) {
    tree_node* left = lvalue();
    const int line = gStmtLineNo;
    require('=');
    tree_node* value = expression();
    build_cont_assign(left, value, line, current_delay, current_delay != nullptr);
    if (!accept(',')) break;
  }
  lval_type = 0;
  current_delay = nullptr;
  require(';');
}

tree_node* module_connections() {
  tree_node* list = nullptr;
  if (peek() == '.') {
    do {
      require('.');
      tree_node* name = decl_name();
      require('(');
      tree_node* e = peek() == ')' ? nullptr : expression();
      require(')');
      // an empty named connection adds nothing
      if (e) list = chainon(build_tree_list(e, name), list);
    } while (accept(','));
    return nreverse(list);
  }
  for (;;) {
    // an empty positional connection keeps its position
    tree_node* e = peek() == ',' || peek() == ')' ? nullptr : expression();
    list = tree_cons(e, nullptr, list);
    if (!accept(',')) break;
  }
  return nreverse(list);
}

void module_instantiation() {
  current_instance_module = identifier_or_or();
  current_instance_param = nullptr;
  if (accept('#')) {
    if (accept('(')) {
      tree_node* list = build_tree_list(expression(), nullptr);
      while (accept(',')) list = tree_cons(expression(), nullptr, list);
      require(')');
      current_instance_param = nreverse(list);
    } else {
      current_instance_param = build_tree_list(constant_expression(), nullptr);
    }
  }
  gInInstantiation = 1;
  do {
    tree_node* name = peek() == IDENTIFIER ? check_non_reg(shift().node) : nullptr;
    const int line = gLineNo;
    require('(');
    tree_node* conns = module_connections();
    require(')');
    tree_node* inst = build_stmt(INSTANCE_NODE, line, name, current_instance_module, conns, current_instance_param);
    inst->chain = BLOCK_BODY(current_module);
    BLOCK_BODY(current_module) = inst;
  } while (accept(','));
  current_instance_module = nullptr;
  current_instance_param = nullptr;
  gInInstantiation = 0;
  require(';');
}

bool starts_module_item(int t) {
  switch (t) {
    case PARAMETER: case INPUT: case OUTPUT: case INOUT: case NETTYPE: case TRIREG: case REG: case TIME:
    case INTEGER: case REAL: case EVENT: case ASSIGN: case DEFPARAM: case SUPPLY0: case SUPPLY1: case LOGIC:
    case BUFFER: case BUFIF: case CMOS: case PULL: case TRAN: case INITIAL: case ALWAYS: case TASK:
    case FUNCTION: case SPECIFY: case IDENTIFIER: case OR:
      return true;
    default:
      return false;
  }
}

void module_item() {
  const int t = peek();
  switch (t) {
    case PARAMETER: case INPUT: case OUTPUT: case INOUT: case REG: case INTEGER: case TIME: case REAL:
    case EVENT:
      shift();
      declaration_statement(t);
      return;
    case NETTYPE: {
      const int kind = shift().integer;
      net_declaration(kind);
      return;
    }
    case SUPPLY0:
    case SUPPLY1:
      shift();
      if (gSynopsisCheckOnFlag) synopsys_warn(t == SUPPLY0 ? "SUPPLY0 net" : "SUPPLY1 net");
      net_declaration(t == SUPPLY0 ? NET_SUPPLY0_TYPE : NET_SUPPLY1_TYPE);
      return;
    case INITIAL:
    case ALWAYS: {
      shift();
      const int line = gStmtLineNo;
      if (t == INITIAL && gSynopsisCheckOnFlag) synopsys_warn("INITIAL");
      tree_node* block = build_stmt(t == INITIAL ? INITIAL_BLOCK : ALWAYS_BLOCK, line, statement());
      BLOCK_BODY(current_module) = tree_cons(block, reinterpret_cast<tree_node*>(intptr_t(t == ALWAYS)),
                                             BLOCK_BODY(current_module));
      return;
    }
    case ASSIGN:
      shift();
      continuous_assign();
      return;
    case IDENTIFIER:
    case OR:
      module_instantiation();
      return;
    default:
      // The remaining items have no grammar yet.
      syntax_error({});
      throw SyntaxError{};
  }
}

// ---- the top of the grammar ----

tree_node* port_reference() {
  if (peek() != IDENTIFIER) {
    syntax_error({IDENTIFIER});
    throw SyntaxError{};
  }
  tree_node* id = shift().node;
  if (!accept('[')) {
    set_decl(id, id);
    return id;
  }
  tree_node* first = constant_expression();
  tree_node* ref;
  if (accept(':')) {
    tree_node* second = constant_expression();
    ref = build_nt(PART_REF, id, first, second);
  } else {
    ref = build_nt(BIT_REF, id, first);
  }
  require(']');
  set_decl(id, ref);
  return ref;
}

tree_node* port_expression_o() {
  if (peek() == IDENTIFIER) return port_reference();
  if (!accept('{')) return nullptr;
  tree_node* list = build_tree_list(port_reference(), nullptr);
  while (accept(',')) list = tree_cons(port_reference(), nullptr, list);
  require('}');
  sorry("Port concatenations not supported in this version");
  return list;
}

tree_node* port() {
  if (accept('.')) {
    if (peek() != IDENTIFIER) {
      syntax_error({IDENTIFIER});
      throw SyntaxError{};
    }
    tree_node* name = shift().node;
    require('(');
    tree_node* e = port_expression_o();
    require(')');
    return build_tree_list(e, name);
  }
  tree_node* e = port_expression_o();
  return e ? build_tree_list(e, nullptr) : nullptr;
}

// port_clist, newest first; an error marks the list and the parse goes on at
// the next comma or the closing parenthesis.
tree_node* port_clist() {
  tree_node* list = nullptr;
  for (;;) {
    try {
      tree_node* p = port();
      if (p) list = chainon(p, list);
    } catch (const SyntaxError&) {
      resume_point();
      while (!at_end() && peek() != ',' && peek() != ')') shift();
      if (at_end()) throw;
      list = chainon(build_tree_list(gErrorMarkNode, nullptr), list);
    }
    if (!accept(',')) return list;
  }
}

void module() {
  tree_node* name = identifier_or_or();
  current_module = build_module(name);
  gCurrentScope = current_module;
  push_scope();
  if (gVFlag) gModuleLibvList = tree_cons(current_module, nullptr, gModuleLibvList);
  else gModuleList = tree_cons(current_module, nullptr, gModuleList);
  tree_node* ports = nullptr;
  if (accept('(')) {
    ports = port_clist();
    require(')');
  }
  require(';');
  MODULE_PORT_LIST(current_module) = nreverse(ports);
  while (peek() != ENDMODULE) {
    if (at_end()) {
      syntax_error({});
      throw ParseAbandoned{1};
    }
    try {
      module_item();
    } catch (const SyntaxError&) {
      // module_item_list: module_item_list error
      resume_point();
      while (!at_end() && peek() != ENDMODULE && !starts_module_item(peek())) shift();
      if (at_end()) throw ParseAbandoned{1};
    }
  }
  shift();
  gCurrentScope = pop_scope();
  BLOCK_BODY(current_module) = nreverse(BLOCK_BODY(current_module));
  BLOCK_DECLS(current_module) = nreverse(BLOCK_DECLS(current_module));
  end_module(current_module);
}

int source_text() {
  if (gIsInteractive) {
    // One statement typed by the user; anything else ends the parse.
    try {
      if (peek() == MODULE) {
        syntax_error({});
        return 1;
      }
      interactive_statement = statement();
      fix_lastchar();
      return 0;
    } catch (const SyntaxError&) {
      return 1;
    }
  }
  if (accept(EOF_) || peek() == 0) return 0;
  try {
    do {
      if (peek() == MODULE) {
        shift();
        module();
      } else {
        syntax_error({MODULE, PRIMITIVE});
        throw SyntaxError{};
      }
    } while (!at_end());
  } catch (const SyntaxError&) {
    // source_text: error -- nothing but the top can take the error up here
    if (gIsInteractive) return 1;
    while (!at_end()) shift();
  }
  return 0;
}

}  // namespace

const char* token_name(int token) {
  static char single[4][4];
  static int next;
  if (token <= 0) return "$";
  if (token >= IF && token <= EOF_) return kNamedTokens[token - IF];
  if (token < IF && token > 0 && std::strchr("?:|^&+-*/%([!~,.{}]=#)@;", token)) {
    char* s = single[next++ & 3];
    s[0] = '\'';
    s[1] = char(token);
    s[2] = '\'';
    s[3] = 0;
    return s;
  }
  return "$undefined.";
}

int prog_parse() {
  gTok = -1;
  gErrStatus = 0;
  gLastRecovery = -1;
  gNesting = 0;
  try {
    return source_text();
  } catch (const ParseAbandoned& a) {
    return a.result;
  }
}

void init_parse() {
  current_instance_module = nullptr;
  current_instance_param = nullptr;
  current_udp_string = nullptr;
  in_function = 0;
  gInTf = 0;
  gInSystask = 0;
  lval_type = 0;
  gInInstantiation = 0;
  gModuleList = nullptr;
  gModuleLibvList = nullptr;
  hierarchical_list = nullptr;
  current_spec = nullptr;
  current_module = nullptr;
  current_case = nullptr;
  current_delay = nullptr;
  interactive_statement = nullptr;
  tmp_tree = nullptr;
}

}  // namespace zembl
