#include "model/expr/exprobj.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/numformat.h"
#include "core/prop.h"
#include "model/expr/exprhost.h"
#include "model/expr/exprowner.h"
#include "model/expr/macrolist.h"

// ---------------------------------------------------------------------------
// Error texts

const char* ExprErrorString(int code) {
  switch (code) {
    case EXPR_OK:
    case EXPR_EMPTY:
      return "";
    case EXPR_UNKNOWN_OPERAND:
    case EXPR_BAD_ATTRIBUTE:
    case EXPR_MISPLACED:
    case 69:
      return "Syntax error";
    case EXPR_UNMATCHED: return "Unmatched parenthesis";
    case EXPR_OVERFLOW: return "Numeric overflow";
    case EXPR_DIVIDE_BY_ZERO: return "Divide by zero";
    case EXPR_CIRCULAR: return "Circularly defined parameter";
    case EXPR_REFERENCE_ERROR: return "Error in referenced parameter";
    case EXPR_BAD_MACRO: return "Bad macro in formula";
    case EXPR_UNDEFINED_REFERENCE: return "Undefined parameter in formula";
    case EXPR_LOG_DOMAIN: return "log(x): x > 0";
    case EXPR_LN_DOMAIN: return "ln(x): x > 0";
    case EXPR_SQRT_DOMAIN: return "sqrt(x): x >= 0";
    case EXPR_FACT_DOMAIN: return "fact(x): x >= 0";
    case EXPR_ASIN_DOMAIN: return "asin(x): 1 > x > -1";
    case EXPR_ACOS_DOMAIN: return "acos(x): 1 > x > -1";
    default: return "Unrecognized Error";
  }
}

bool IsExprEvaluationState(int code) {
  switch (code) {
    case EXPR_OK:
    case EXPR_OVERFLOW:
    case EXPR_DIVIDE_BY_ZERO:
    case EXPR_REFERENCE_ERROR:
    case EXPR_UNDEFINED_REFERENCE:
      return true;
    default:
      return code >= EXPR_LOG_DOMAIN && code <= EXPR_ACOS_DOMAIN;
  }
}

// ---------------------------------------------------------------------------
// Operators

const TOpDef OpArray[kOpCount] = {
    {"(", TOpDef::kParen},      {")", TOpDef::kParen},     {"+", TOpDef::kInfix},
    {"-", TOpDef::kInfix},      {"*", TOpDef::kInfix},     {"/", TOpDef::kInfix},
    {"&", TOpDef::kInfix},      {"^", TOpDef::kInfix},     {"+", TOpDef::kPrefix},
    {"-", TOpDef::kPrefix},     {"abs", TOpDef::kPrefix},  {"acos", TOpDef::kPrefix},
    {"asin", TOpDef::kPrefix},  {"atan", TOpDef::kPrefix}, {"cosh", TOpDef::kPrefix},
    {"cos", TOpDef::kPrefix},   {"exp", TOpDef::kPrefix},  {"ln", TOpDef::kPrefix},
    {"log", TOpDef::kPrefix},   {"sinh", TOpDef::kPrefix}, {"sin", TOpDef::kPrefix},
    {"tanh", TOpDef::kPrefix},  {"tan", TOpDef::kPrefix},  {"sqrt", TOpDef::kPrefix},
    {"sqr", TOpDef::kPrefix},   {"degrees", TOpDef::kPrefix}, {"radians", TOpDef::kPrefix},
    {"fact", TOpDef::kPrefix},  {"int", TOpDef::kPrefix},  {"trunc", TOpDef::kPrefix},
    {"rand", TOpDef::kPrefix},  {"sign", TOpDef::kPrefix},
};

const int PrcdTable[kOpCount] = {0, 0, 2, 2, 3, 3, 3, 3, 5, 5, 5, 5, 5, 5, 5, 5,
                                 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};

TOpTab::TOpTab() : buckets() {
  for (int i = 0; i < kOpCount; ++i) {
    TOpNode* node = new TOpNode{OpArray[i].text, i, nullptr};
    TOpNode** link = &buckets[static_cast<unsigned char>(OpArray[i].text[0])];
    if (!*link) starts += OpArray[i].text[0];
    while (*link) link = &(*link)->next;
    *link = node;
  }
  // Blanks end an operand, and an exponent letter may take the sign after it.
  starts += " \teE";
}

TOpTab::~TOpTab() {
  for (TOpNode*& head : buckets) {
    while (head) {
      TOpNode* next = head->next;
      delete head;
      head = next;
    }
  }
}

const TOpTab OpTab;

bool IsNonFunctionOperator(char c) { return c != '\0' && std::strchr("()+-*/&^", c) != nullptr; }

namespace {

// Where a function name may begin or end: beside white space or one of the
// operator characters, so that "basin" or "sin1" stay names.
bool IsWordBoundary(char c) { return c == ' ' || c == '\t' || IsNonFunctionOperator(c); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number (digits with an optional fraction and exponent) that
// covers the whole text; never a hexadecimal form, an infinity or a NaN.
bool ReadWholeNumber(const char* text, double& value) {
  if (!text || !(IsDigit(text[0]) || text[0] == '.')) return false;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return false;
  const char* end = nullptr;
  const double v = kv::ParseDouble(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// The pending operand is a whole number, so an "e" after it is its
// exponent: an apostrophe number, or a text that reads as a time.
bool IsCompleteNumber(const TMyString& operand) {
  const char* s = operand;
  double v;
  if (s[0] == '\'') return ReadWholeNumber(s + 1, v);
  if (!(IsDigit(s[0]) || s[0] == '.')) return false;
  TFixTime t(s);
  return t.GetErrorCode() == TFixTime::OK;
}

bool EqualsNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return *a == *b;
}

char* CopyText(const char* s) {
  if (!s) return nullptr;
  const std::size_t n = std::strlen(s);
  char* t = new char[n + 1];
  std::memcpy(t, s, n + 1);
  return t;
}

bool LanguageIsVera() { return std::strcmp(GetExprHost().GetSimulationLanguage(), "vera") == 0; }

// The generator of rand: the same seed gives the same number (0 to 32767),
// and nothing else in the process shares its state.
double SeededRandom(double x) {
  std::uint32_t seed = 0;
  if (std::isfinite(x) && std::fabs(x) < 9.2e18)
    seed = static_cast<std::uint32_t>(static_cast<std::int64_t>(x));
  const std::uint32_t next = seed * 1103515245u + 12345u;
  return static_cast<double>((next / 65536u) % 32768u);
}

// Visit epochs of the graph walks; every walk takes a fresh one.
std::uint64_t gWalkEpoch = 0;
// Recalculation waves.
std::uint64_t gWaveEpoch = 0;

// The prefix and infix operators.  0 or an error code.
int EvalPrefix(int op, double x, double& v) {
  switch (op) {
    case OP_PLUS: v = x; break;
    case OP_NEG: v = -x; break;
    case OP_ABS: v = std::fabs(x); break;
    case OP_ACOS:
      if (x < -1.0 || x > 1.0) return EXPR_ACOS_DOMAIN;
      v = std::acos(x);
      break;
    case OP_ASIN:
      if (x < -1.0 || x > 1.0) return EXPR_ASIN_DOMAIN;
      v = std::asin(x);
      break;
    case OP_ATAN: v = std::atan(x); break;
    case OP_COSH: v = std::cosh(x); break;
    case OP_COS: v = std::cos(x); break;
    case OP_EXP: v = std::exp(x); break;
    case OP_LN:
      if (!(x > 0.0)) return EXPR_LN_DOMAIN;
      v = std::log(x);
      break;
    case OP_LOG:
      if (!(x > 0.0)) return EXPR_LOG_DOMAIN;
      v = std::log10(x);
      break;
    case OP_SINH: v = std::sinh(x); break;
    case OP_SIN: v = std::sin(x); break;
    case OP_TANH: v = std::tanh(x); break;
    case OP_TAN: v = std::tan(x); break;
    case OP_SQRT:
      if (x < 0.0) return EXPR_SQRT_DOMAIN;
      v = std::sqrt(x);
      break;
    case OP_SQR: v = x * x; break;
    case OP_DEGREES: v = x * 180.0 / 3.14159; break;
    case OP_RADIANS: v = x / 180.0 * 3.14159; break;
    case OP_FACT: {
      if (x > 13.0) return EXPR_OVERFLOW;
      if (x < 0.0) return EXPR_FACT_DOMAIN;
      const int n = static_cast<int>(x);
      double p = 1.0;
      for (int i = 2; i <= n; ++i) p *= i;
      v = p;
      break;
    }
    case OP_INT: v = std::floor(x); break;
    // Beyond the 32-bit range the fraction is dropped all the same.
    case OP_TRUNC: v = std::trunc(x); break;
    case OP_RAND: v = SeededRandom(x); break;
    case OP_SIGN: v = x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0); break;
    default: return EXPR_MISPLACED;
  }
  // A value the functions cannot represent (exp, sinh, cosh and sqr beyond
  // the largest double) is an overflow.
  return std::isfinite(v) ? 0 : EXPR_OVERFLOW;
}

int EvalInfix(int op, double a, double b, double& v) {
  constexpr double M = DBL_MAX;
  switch (op) {
    case OP_ADD:
      if ((b > 0 && a > M - b) || (b <= 0 && -a > M + b)) return EXPR_OVERFLOW;
      v = a + b;
      break;
    case OP_SUB:
      if ((b > 0 && a < b - M) || (b <= 0 && a > b + M)) return EXPR_OVERFLOW;
      v = a - b;
      break;
    case OP_MUL:
      if (a != 0 && b != 0 && std::fabs(b) > 1 && std::fabs(a) > M / std::fabs(b)) return EXPR_OVERFLOW;
      v = a * b;
      break;
    case OP_DIV:
    case OP_MOD:
      if (b == 0) return EXPR_DIVIDE_BY_ZERO;
      if (std::fabs(b) < 1 && std::fabs(a) > M * std::fabs(b)) return EXPR_OVERFLOW;
      v = op == OP_DIV ? a / b : std::fmod(a, b);
      break;
    case OP_POW: v = std::pow(a, b); break;
    default: return EXPR_MISPLACED;
  }
  // Also a power without a real value (a negative base with a fractional
  // exponent) or beyond the doubles in either direction.
  return std::isfinite(v) ? 0 : EXPR_OVERFLOW;
}

// Limits of macro expansion: a macro whose value names itself would expand
// for ever.
constexpr int kMaxMacroRounds = 64;
constexpr unsigned kMaxMacroLength = 1u << 20;

// The largest time results may reach.
double LargestTime() {
  const double t = GetExprHost().GetLargestTime();
  return t < kTimeLimit ? t : kTimeLimit;
}

}  // namespace

// ---------------------------------------------------------------------------
// Tokens

TToken::TToken(std::uint8_t k, const char* t) : kind(k), text(CopyText(t)) {}

TToken::~TToken() { delete[] text; }

TMyString TToken::MakeString() {
  if (kind == kOpen) return TMyString("(");
  if (kind == kClose) return TMyString(")");
  return TMyString(text);
}

TMyString TToken::MakeHdlString() { return MakeString(); }

void TToken::Scale(TUnit) {}

TMyString TConstToken::MakeString() { return TMyString("'") + text; }

TMyString TConstToken::MakeHdlString() { return TMyString(text); }

TMyString QORTimeToken::MakeString() {
  TMyString out;
  TFixTime t(value);
  if (LanguageIsVera()) t.StrValue(out);
  else t.StrValueReal(out);
  return out;
}

TMyString QORTimeToken::MakeHdlString() { return MakeString(); }

void QORTimeToken::Scale(TUnit u) {
  TFixTime t(value);
  t.Scale(u);
  value = t.GetValue();
}

TExprToken::TExprToken(TExpr* ref, TExpr* cont, const char* t)
    : TToken(kRef, t), referenced(ref), containing(cont) {
  if (referenced) referenced->dependents.AddAtHeadNoDup(containing);
}

TExprToken::~TExprToken() {
  if (referenced) referenced->dependents.detach(containing);
}

namespace {
const char* OwnerName(const TExpr* e) {
  const TExprOwner* o = e ? e->GetOwner() : nullptr;
  return o ? static_cast<const char*>(o->name) : "";
}
}  // namespace

TMyString TExprToken::MakeString() {
  if (!text) return TMyString(OwnerName(referenced));
  if (text[0] == '.') return TMyString(OwnerName(referenced)) + text;
  return TMyString(text);
}

TMyString TExprToken::MakeHdlString() {
  return TMyString(OwnerName(referenced)) + "_" + (referenced ? referenced->GetAttrName() : "");
}

TMyString TOpToken::MakeString() { return TMyString(OpArray[op].text); }

TMyString TOpToken::MakeHdlString() { return MakeString(); }

// ---------------------------------------------------------------------------
// Formulas: life cycle and texts

namespace {
// Never destroyed: formulas destroyed during static destruction still give
// their slots back.
OTC_Pool& ExprPool() {
  static auto* pool = new OTC_Pool(static_cast<unsigned>(sizeof(TExpr)));
  return *pool;
}
}  // namespace

void* TExpr::operator new(std::size_t size) {
  if (size != sizeof(TExpr)) return ::operator new(size);
  void* slot = ExprPool().takeSlot();
  std::memset(slot, 0, sizeof(TExpr));
  return slot;
}

void TExpr::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size != sizeof(TExpr)) ::operator delete(p);
  else ExprPool().returnSlot(p);
}

TExpr::TExpr(TExprOwner* o) : owner(o), result(kTimeLimit) {}

TExpr::TExpr(TExprOwner* o, const char* attrName) : name(attrName), owner(o), result(kTimeLimit) {}

TExpr::~TExpr() {
  // Formulas that refer to this one lose their tokens and become empty.
  while (dependents.head.next != &dependents.tail) {
    TExpr* d = dependents.head.next->item;
    dependents.detachFirst();
    if (d && d != this) d->OwnerTemporarilyDeleted();
  }
  DeleteTokens();
  // Nobody may be told of a formula that is gone.
  if (DList<TExpr*>* changed = GetExprHost().GetChangedExpressions())
    while (changed->getPos(this) != -1) changed->detach(this);
}

void TExpr::DeleteTokens() {
  postfixStore.flush(0);
  postfix = nullptr;
  tokenStore.DeleteAll();
  tokens = nullptr;
}

void TExpr::SetExpr(const char* text) {
  exprText = text;
  Parse();
}

void TExpr::SetBlankRTFFromExpr() {
  if (rtfText.Len() == 0) GetExprHost().TextToRTFString(exprText, rtfText);
}

void TExpr::GetErrorString(TMyString& out) const { out = ExprErrorString(state); }

bool TExpr::GetResultStr(TMyString& out) const {
  if (state == EXPR_OK) result.StrValue(out);
  else GetErrorString(out);
  return state != EXPR_OK && state != EXPR_EMPTY;
}

bool TExpr::GetResultStrOrERR(TMyString& out) const {
  if (state == EXPR_OK) result.StrValue(out);
  else if (state == EXPR_EMPTY) out = "";
  else out = "ERR";
  return state != EXPR_OK && state != EXPR_EMPTY;
}

bool TExpr::IsTimeValue() const {
  if (!postfix) return false;
  const DListElement<TToken*>* first = postfix->head.next;
  return first != &postfix->tail && first->next == &postfix->tail && first->item->kind == TToken::kTime;
}

namespace {
// Token texts are joined without separators, except that a function name
// keeps a blank before an argument that is not in parentheses ("sin x"
// must not read back as the name "sinx").
bool NeedsBlankBetween(const TToken* prev, const TToken* next) {
  if (!prev || prev->kind != TToken::kPrefix || next->kind == TToken::kOpen) return false;
  return static_cast<const TOpToken*>(prev)->op >= kFirstFunction;
}
}  // namespace

void TExpr::InfixToString() {
  if (!tokens) return;
  TMyString out;
  const TToken* prev = nullptr;
  for (DListElement<TToken*>* e = tokens->head.next; e != &tokens->tail; e = e->next) {
    if (NeedsBlankBetween(prev, e->item)) out += ' ';
    out += e->item->MakeString();
    prev = e->item;
  }
  exprText = out;
}

void TExpr::GetHdlString(TMyString& out) const {
  if (!tokens) return;
  TMyString s;
  const TToken* prev = nullptr;
  for (DListElement<TToken*>* e = tokens->head.next; e != &tokens->tail; e = e->next) {
    if (NeedsBlankBetween(prev, e->item)) s += ' ';
    s += e->item->MakeHdlString();
    prev = e->item;
  }
  out = s;
}

namespace {

// The formula as a tree over its postfix tokens, to tell the numbers that
// are times from those that are factors: a number is a time to the power
// its place asks for (1 at the top, 0 as the factor beside a time).
struct TUnitNode {
  TToken* token;
  int left = -1, right = -1;  // children; a prefix operator has only `left`
};

bool BuildUnitTree(const TTokenList* postfix, std::vector<TUnitNode>& nodes, int& root) {
  std::vector<int> stack;
  for (const DListElement<TToken*>* e = postfix->head.next; e != &postfix->tail; e = e->next) {
    TUnitNode n{e->item};
    if (n.token->kind == TToken::kPrefix) {
      if (stack.empty()) return false;
      n.left = stack.back();
      stack.pop_back();
    } else if (n.token->kind == TToken::kInfix) {
      if (stack.size() < 2) return false;
      n.right = stack.back();
      stack.pop_back();
      n.left = stack.back();
      stack.pop_back();
    } else if (!n.token->IsOperand()) {
      return false;
    }
    nodes.push_back(n);
    stack.push_back(static_cast<int>(nodes.size()) - 1);
  }
  if (stack.size() != 1) return false;
  root = stack.back();
  return true;
}

int OpOf(const TUnitNode& n) { return static_cast<const TOpToken*>(n.token)->op; }

// The power of time a subtree has whatever its numbers are; false when
// only its numbers decide it.
bool NaturalDegree(const std::vector<TUnitNode>& t, int i, double& d) {
  const TUnitNode& n = t[i];
  double a = 0, b = 0;
  switch (n.token->kind) {
    case TToken::kConst: d = 0; return true;
    case TToken::kRef: d = 1; return true;
    case TToken::kTime: return false;
    case TToken::kPrefix:
      switch (OpOf(n)) {
        case OP_PLUS: case OP_NEG: case OP_ABS: case OP_INT: case OP_TRUNC:
          return NaturalDegree(t, n.left, d);
        case OP_SQR: if (!NaturalDegree(t, n.left, a)) return false; d = 2 * a; return true;
        case OP_SQRT: if (!NaturalDegree(t, n.left, a)) return false; d = a / 2; return true;
        default: d = 0; return true;  // angles, logarithms, signs: no time
      }
    default: {
      const bool ka = NaturalDegree(t, n.left, a), kb = NaturalDegree(t, n.right, b);
      switch (OpOf(n)) {
        case OP_MUL:
          if (ka && kb) d = a + b;
          else if (ka || kb) d = ka ? a : b;  // the number beside it is a factor
          return ka || kb;
        case OP_DIV:
          if (ka) d = kb ? a - b : a;
          return ka;
        case OP_POW: d = 0; return true;
        default:  // sums, differences, remainders
          d = ka ? a : b;
          return ka || kb;
      }
    }
  }
}

void KeepDegree(std::vector<TUnitNode>& t, int i, double r, int decades) {
  const TUnitNode& n = t[i];
  double a = 0, b = 0;
  auto natural = [&](int c) {
    double d = 0;
    KeepDegree(t, c, NaturalDegree(t, c, d) ? d : 0, decades);
  };
  switch (n.token->kind) {
    case TToken::kTime:
      // Written as it is, a time number shows 10^decades times its old
      // number; a number of power r must show 10^(r * decades) times it.
      if (r != 1) {
        auto* time = static_cast<QORTimeToken*>(n.token);
        time->value *= std::pow(10.0, (r - 1) * decades);
      }
      return;
    case TToken::kPrefix:
      switch (OpOf(n)) {
        case OP_PLUS: case OP_NEG: case OP_ABS: case OP_INT: case OP_TRUNC: KeepDegree(t, n.left, r, decades); return;
        case OP_SQR: KeepDegree(t, n.left, r / 2, decades); return;
        case OP_SQRT: KeepDegree(t, n.left, 2 * r, decades); return;
        default: natural(n.left); return;
      }
    case TToken::kInfix: {
      const bool ka = NaturalDegree(t, n.left, a), kb = NaturalDegree(t, n.right, b);
      switch (OpOf(n)) {
        case OP_MUL:
          if (ka) KeepDegree(t, n.left, a, decades), KeepDegree(t, n.right, r - a, decades);
          else if (kb) KeepDegree(t, n.right, b, decades), KeepDegree(t, n.left, r - b, decades);
          else KeepDegree(t, n.left, r, decades), KeepDegree(t, n.right, 0, decades);
          return;
        case OP_DIV:
          if (kb) KeepDegree(t, n.right, b, decades), KeepDegree(t, n.left, r + b, decades);
          else if (ka) KeepDegree(t, n.left, a, decades), KeepDegree(t, n.right, a - r, decades);
          else KeepDegree(t, n.left, r, decades), KeepDegree(t, n.right, 0, decades);
          return;
        case OP_POW: natural(n.left), natural(n.right); return;
        default: KeepDegree(t, n.left, r, decades), KeepDegree(t, n.right, r, decades); return;
      }
    }
    default: return;
  }
}

}  // namespace

void TExpr::InfixToStringForUnitChange(int decades) {
  std::vector<TUnitNode> tree;
  int root = -1;
  if (decades != 0 && postfix && BuildUnitTree(postfix, tree, root)) KeepDegree(tree, root, 1, decades);
  InfixToString();
}

void TExpr::Scale(TUnit u) {
  if (!tokens) return;
  for (DListElement<TToken*>* e = tokens->head.next; e != &tokens->tail; e = e->next) e->item->Scale(u);
}

void TExpr::TranslateResultToExpression(double v) {
  TMyString text;
  TFixTime(v).StrValue(text);
  SetExpr(text);
}

void TJRiseExpr::TranslateResultToExpression(double v) {
  TMyString text;
  TFixTime(v / 2).StrValue(text);
  SetExpr(text);
}

void TJFallExpr::TranslateResultToExpression(double v) {
  TMyString text;
  TFixTime(v / 2).StrValue(text);
  SetExpr(text);
}

void TDutyExpr::TranslateResultToExpression(double v) { SetExpr(TMyString(v)); }

const char* FixedKindAttrName(int kind) {
  switch (kind) {
    case 2: return "Period";
    case 3: return "Offset";
    case 4: return "JRise";
    case 5: return "JFall";
    case 6: return "Duty";
    case 7: return "ClockToOutMinLH";
    case 8: return "ClockToOutMaxLH";
    case 9: return "ClockToOutMinHL";
    case 10: return "ClockToOutMaxHL";
    case 11: return "Setup";
    case 12: return "Hold";
    default: return "";
  }
}

// ---------------------------------------------------------------------------
// Parsing

namespace {
// The working stack of the postfix conversion and of the evaluation: a
// formula's operands and pending operators fit in the frame (every clock
// and parameter value is parsed and calculated at least once on reading),
// and a deeper formula goes on in the heap.
template <class T>
class TFrameStack {
 public:
  bool empty() const { return count == 0; }
  std::size_t size() const { return count; }
  T& back() { return count <= kLocal ? local[count - 1] : spill.back(); }
  void push_back(T v) {
    if (count < kLocal) local[count] = v;
    else spill.push_back(v);
    ++count;
  }
  void pop_back() {
    if (count > kLocal) spill.pop_back();
    --count;
  }

 private:
  static constexpr std::size_t kLocal = 32;
  T local[kLocal];
  std::vector<T> spill;
  std::size_t count = 0;
};
}  // namespace

void TExpr::Parse() {
  oldState = state;
  oldResult = result.GetValue();
  exprText.Trim(1, 0);
  // The old tokens go before anything else is made, except those of a
  // formula that stays one time (ParseTime).
  if (exprText.Len() == 0) {
    DeleteTokens();
    state = EXPR_EMPTY;
    if (oldState != EXPR_EMPTY) RecalculateDependents();
    HandleChangedExprs();
    return;
  }

  state = EXPR_OK;
  const char* text = exprText;
  TFixTime whole(text);
  if (whole.GetErrorCode() != TFixTime::OK && text[0] == '\'') whole = TFixTime(text + 1);
  if (whole.GetErrorCode() == TFixTime::OK) {
    ParseTime(whole.GetValue());
    return;
  }
  DeleteTokens();
  tokens = &tokenStore;
  Tokenize();

  if (state != EXPR_OK) {
    DeleteTokens();
    if (oldState == EXPR_OK || oldState == EXPR_EMPTY) RecalculateDependents();
    HandleChangedExprs();
    return;
  }
  if (IsCycle(this, tokens)) {
    state = EXPR_CIRCULAR;
    DeleteTokens();
    HandleChangedExprs();
    return;
  }
  MakePostfix();
  Calculate(true);
  HandleChangedExprs();
}

TToken* TExpr::SingleTimeToken() const {
  if (!tokens || !postfix) return nullptr;
  const DListElement<TToken*>* t = tokens->head.next;
  const DListElement<TToken*>* p = postfix->head.next;
  if (t == &tokens->tail || t->next != &tokens->tail || t->item->kind != TToken::kTime) return nullptr;
  if (p == &postfix->tail || p->next != &postfix->tail || p->item != t->item) return nullptr;
  return t->item;
}

// A text that is one time (a clock's period, its "0" delays, most values)
// needs neither the tokenizer nor the postfix pass: its single token is
// both lists.  A formula that already was one time takes the new value in
// its token, where a parse from scratch would make and free five blocks.
void TExpr::ParseTime(double value) {
  if (TToken* time = SingleTimeToken()) {
    static_cast<QORTimeToken*>(time)->value = value;
  } else {
    DeleteTokens();
    tokens = &tokenStore;
    auto* token = new QORTimeToken(value);
    tokens->addAtTail(token);
    postfix = &postfixStore;
    postfix->addAtTail(token);
  }
  // No reference, so no cycle, and the one operand is the value.
  TakeResult(TFixTime(value).DtuValue());
  Conclude(true);
  HandleChangedExprs();
}

void TExpr::Tokenize() {
  const char* s = exprText;
  const std::size_t len = exprText.Len();
  std::size_t pos = 0, start = 0;
  auto pending = [&]() { return TMyString(s, static_cast<unsigned>(start), static_cast<unsigned>(pos - start)); };

  while (pos < len && state == EXPR_OK) {
    const char c = s[pos];
    if (c == ' ' || c == '\t') {
      if (pos > start) MakeToken(s + start, s + pos - 1);
      ++pos;
      start = pos;
      continue;
    }
    const TOpNode* chain = OpTab.Chain(c);
    if (!chain && c != 'e' && c != 'E') {
      // A run of operand characters that start no operator is one step of
      // the C library's scan, not one turn of this loop per character.
      pos += 1 + std::strcspn(s + pos + 1, OpTab.Starts());
      continue;
    }
    int matched = -1;
    std::size_t matchedLen = 0;
    for (const TOpNode* n = chain; n; n = n->next) {
      const std::size_t l = std::strlen(n->text);
      if (std::strncmp(s + pos, n->text, l) != 0) continue;
      if (n->index >= kFirstFunction) {
        if (pos > 0 && !IsWordBoundary(s[pos - 1])) continue;
        if (pos + l < len && !IsWordBoundary(s[pos + l])) continue;
      }
      matched = n->index;
      matchedLen = l;
      break;
    }
    if (matched < 0) {
      // The sign after the exponent letter of a number stays in the operand.
      if ((c == 'e' || c == 'E') && pos > start && IsCompleteNumber(pending())) pos += 2;
      else pos += 1;
      continue;
    }
    if (pos > start) MakeToken(s + start, s + pos - 1);
    if (state == EXPR_OK) AddOpToken(matched);
    pos += matchedLen;
    start = pos;
  }
  if (state == EXPR_OK && len > start) MakeToken(s + start, s + len - 1);
  if (state == EXPR_OK) CheckTokenList();
}

void TExpr::AddOpToken(int index) {
  if (index == OP_OPEN) {
    tokens->addAtTail(new TToken(TToken::kOpen));
    return;
  }
  if (index == OP_CLOSE) {
    tokens->addAtTail(new TToken(TToken::kClose));
    return;
  }
  if (index == OP_ADD || index == OP_SUB) {
    const TToken* last = tokens->tail.prev != &tokens->head ? tokens->tail.prev->item : nullptr;
    const bool infix = last && last->EndsOperand();
    if (!infix) index = index == OP_ADD ? OP_PLUS : OP_NEG;
  }
  tokens->addAtTail(new TOpToken(index > OP_POW ? TToken::kPrefix : TToken::kInfix, index));
}

bool TExpr::ExpandMacros(TMyString& operand) {
  TMacroList* macros = GetExprHost().GetMacros();
  for (int round = 0; round < kMaxMacroRounds; ++round) {
    if (operand.FindFirstChar('%') < 0) return true;
    TMyString out;
    const char* s = operand;
    while (*s) {
      const char* p = std::strchr(s, '%');
      if (!p) {
        out += s;
        break;
      }
      out.AddMid(s, 0, static_cast<unsigned>(p - s));
      const char* q = std::strchr(p + 1, '%');
      if (!q) return false;
      const TProp* m = macros ? macros->Find(p, q) : nullptr;
      if (!m) return false;
      out += m->value;
      s = q + 1;
    }
    if (out.Len() > kMaxMacroLength) return false;
    operand = out;
  }
  return false;
}

void TExpr::MakeToken(const char* first, const char* last) {
  const TMyString typed(first, 0, static_cast<unsigned>(last - first + 1));
  TMyString operand(typed);
  const bool withMacros = operand.FindFirstChar('%') >= 0;
  if (withMacros && !ExpandMacros(operand)) {
    state = EXPR_BAD_MACRO;
    return;
  }

  const int dot = operand.FindFirstChar('.');
  const bool hasAttr = dot >= 0;
  const TMyString object = hasAttr ? operand(0, static_cast<unsigned>(dot)) : operand;
  const TMyString attr = hasAttr ? operand(static_cast<unsigned>(dot) + 1, TMyString::npos) : TMyString();
  if (ResolveReference(object, attr, hasAttr, typed, withMacros)) return;

  const char* s = operand;
  double v;
  if (s[0] == '\'' && (IsDigit(s[1]) || s[1] == '.')) {
    if (ReadWholeNumber(s + 1, v)) tokens->addAtTail(new TConstToken(v, s + 1));
    else state = EXPR_UNKNOWN_OPERAND;
    return;
  }
  if (IsDigit(s[0]) || s[0] == '.') {
    TFixTime t(s);
    if (t.GetErrorCode() == TFixTime::OK) {
      tokens->addAtTail(new QORTimeToken(t.GetValue()));
      return;
    }
  }
  state = EXPR_UNKNOWN_OPERAND;
}

bool TExpr::ResolveReference(const TMyString& object, const TMyString& attr, bool hasAttr,
                             const char* typed, bool typedWithMacros) {
  IExprHost& host = GetExprHost();
  TExpr* target = nullptr;
  const TMyString refText = typedWithMacros ? TMyString(typed) : (hasAttr ? TMyString(".") + attr : TMyString());
  auto addReference = [&]() {
    tokens->addAtTail(new TExprToken(target, this, refText.Len() ? static_cast<const char*>(refText) : nullptr));
  };

  // Parameter values: the diagram's, then the libraries', then under the
  // name qualified with the owner's library.
  TExpr* minExpr = nullptr;
  TExpr* maxExpr = nullptr;
  bool found = host.FindParmData(object, minExpr, maxExpr) ||
               host.ReferenceLibraryParmData(object, minExpr, maxExpr);
  if (!found && owner) {
    if (const TLibrary* lib = owner->GetOwnerLib()) {
      const char sep[2] = {host.GetLibrarySeparator(), '\0'};
      const TMyString qualified = TMyString(host.GetLibraryName(lib)) + sep + object;
      found = host.FindParmData(qualified, minExpr, maxExpr) ||
              host.ReferenceLibraryParmData(qualified, minExpr, maxExpr);
    }
  }
  if (found) {
    if (!hasAttr) {
      const int k = GetKind();
      target = (k == 1 || k == 8 || k == 10) ? maxExpr : minExpr;
    } else if (EqualsNoCase(attr, "min")) {
      target = minExpr;
    } else if (EqualsNoCase(attr, "max")) {
      target = maxExpr;
    } else {
      state = EXPR_BAD_ATTRIBUTE;
      return true;
    }
    if (!target) state = EXPR_UNDEFINED_REFERENCE;
    else addReference();
    return true;
  }

  // Rows: a clock's formulas by attribute, or a register's.
  TExprOwner* row = host.FindSignal(object);
  if (!row) return false;
  const TMyString a = hasAttr ? attr : TMyString(GetAttrName());
  if (row->IsClock()) {
    static const char* const kClockAttrs[] = {"Period", "Offset", "MinLH", "MaxLH", "MinHL",
                                              "MaxHL",  "JFall",  "JRise", "Duty"};
    const char* canonical = a.Len() == 0 ? "Period" : nullptr;
    for (const char* name : kClockAttrs)
      if (!canonical && EqualsNoCase(a, name)) canonical = name;
    if (!canonical) {
      state = EXPR_BAD_ATTRIBUTE;
      return true;
    }
    target = host.GetClockExpr(row, canonical);
  } else {
    // A clock-to-out reference takes the register's rising clock-to-out
    // formula (minimum, or maximum when asked for), never its hold time.
    char kind = 0;
    bool max = false;
    if (EqualsNoCase(a, "Setup")) kind = 'S';
    else if (EqualsNoCase(a, "Hold")) kind = 'H';
    else if (a.Len() == 0 || EqualsNoCase(a, "ClockToOut") || EqualsNoCase(a, "ClockToOutMin") ||
             EqualsNoCase(a, "ClockToOutMax")) {
      kind = 'P';
      max = EqualsNoCase(a, "ClockToOutMax") ||
            (EqualsNoCase(a, "ClockToOut") && std::strcmp(GetAttrName(), "ClockToOutMax") == 0);
    }
    if (kind) target = host.GetRegisterExprFromList(object, kind, max);
  }
  if (!target) state = EXPR_UNDEFINED_REFERENCE;
  else addReference();
  return true;
}

void TExpr::CheckTokenList() {
  bool broken = false;
  int depth = 0;
  bool depthBelowZero = false;
  bool prevEnds = false;  // the virtual "(" before the first token
  for (DListElement<TToken*>* e = tokens->head.next; e != &tokens->tail && !broken; e = e->next) {
    const TToken* t = e->item;
    const TToken* next = e->next != &tokens->tail ? e->next->item : nullptr;  // null: the virtual ")"
    const bool nextStarts = next && next->StartsOperand();
    switch (t->kind) {
      case TToken::kConst:
      case TToken::kTime:
      case TToken::kRef:
        broken = prevEnds;
        break;
      case TToken::kOpen:
        broken = prevEnds || !nextStarts;
        ++depth;
        break;
      case TToken::kClose:
        broken = !prevEnds || nextStarts;
        if (--depth < 0) depthBelowZero = true;
        break;
      case TToken::kPrefix:
        broken = prevEnds || !nextStarts;
        break;
      case TToken::kInfix:
        broken = !prevEnds || !nextStarts;
        break;
      default:
        broken = true;
        break;
    }
    prevEnds = t->EndsOperand();
  }
  if (broken) state = EXPR_MISPLACED;
  else if (depthBelowZero || depth != 0) state = EXPR_UNMATCHED;
}

void TExpr::MakePostfix() {
  postfixStore.flush(0);
  postfix = &postfixStore;
  TFrameStack<TToken*> stack;
  auto precedence = [](const TToken* t) {
    if (t->kind == TToken::kOpen || t->kind == TToken::kClose) return 0;
    return PrcdTable[static_cast<const TOpToken*>(t)->op];
  };
  for (DListElement<TToken*>* e = tokens->head.next; e != &tokens->tail; e = e->next) {
    TToken* t = e->item;
    if (t->IsOperand()) {
      postfix->addAtTail(t);
      continue;
    }
    while (!stack.empty()) {
      TToken* top = stack.back();
      if (top->kind == TToken::kOpen || t->kind == TToken::kOpen) break;
      if (t->kind == TToken::kClose) {
        postfix->addAtTail(top);
        stack.pop_back();
        continue;
      }
      const int pt = precedence(top), pn = precedence(t);
      if (pt == pn) {
        if (top->kind != TToken::kInfix) break;
      } else if (pt < pn) {
        break;
      }
      postfix->addAtTail(top);
      stack.pop_back();
    }
    if (t->kind == TToken::kClose) {
      if (!stack.empty() && stack.back()->kind == TToken::kOpen) stack.pop_back();
    } else {
      stack.push_back(t);
    }
  }
  while (!stack.empty()) {
    if (stack.back()->kind != TToken::kOpen) postfix->addAtTail(stack.back());
    stack.pop_back();
  }
}

// ---------------------------------------------------------------------------
// Evaluation

bool TExpr::Calculate(bool propagate) {
  TFrameStack<double> stack;
  for (DListElement<TToken*>* e = postfix ? postfix->head.next : nullptr;
       e && e != &postfix->tail && state == EXPR_OK; e = e->next) {
    const TToken* t = e->item;
    double v = 0.0;
    switch (t->kind) {
      case TToken::kConst:
        stack.push_back(static_cast<const TConstToken*>(t)->value);
        break;
      case TToken::kTime:
        stack.push_back(TFixTime(static_cast<const QORTimeToken*>(t)->value).DtuValue());
        break;
      case TToken::kRef: {
        const TExpr* r = static_cast<const TExprToken*>(t)->referenced;
        if (!r || r->state == EXPR_EMPTY) state = EXPR_UNDEFINED_REFERENCE;
        else if (r->state != EXPR_OK) state = EXPR_REFERENCE_ERROR;
        else stack.push_back(r->result.DtuValue());
        break;
      }
      case TToken::kPrefix: {
        if (stack.empty()) {
          state = EXPR_MISPLACED;
          break;
        }
        const double x = stack.back();
        stack.pop_back();
        if (int err = EvalPrefix(static_cast<const TOpToken*>(t)->op, x, v)) state = static_cast<std::uint8_t>(err);
        else stack.push_back(v);
        break;
      }
      case TToken::kInfix: {
        if (stack.size() < 2) {
          state = EXPR_MISPLACED;
          break;
        }
        const double b = stack.back();
        stack.pop_back();
        const double a = stack.back();
        stack.pop_back();
        if (int err = EvalInfix(static_cast<const TOpToken*>(t)->op, a, b, v)) state = static_cast<std::uint8_t>(err);
        else stack.push_back(v);
        break;
      }
      default:
        state = EXPR_MISPLACED;
        break;
    }
  }
  if (state == EXPR_OK) {
    if (stack.size() != 1) state = EXPR_MISPLACED;
    else TakeResult(stack.back());
  }
  return Conclude(propagate);
}

void TExpr::TakeResult(double displayValue) {
  double base = 0.0;
  if (!ToBaseResult(displayValue, base)) state = EXPR_OVERFLOW;
  else result = base;
}

bool TExpr::Conclude(bool propagate) {
  const bool changed = state == EXPR_OK ? (oldState != EXPR_OK || result.GetValue() != oldResult)
                                        : oldState == EXPR_OK;
  if (changed && propagate) RecalculateDependents();
  return changed;
}

bool TExpr::ToBaseResult(double displayValue, double& result) {
  // Display units to base units, unclamped, so that a value past the time
  // limit is seen as the overflow it is.
  const int shift = 3 * (static_cast<int>(CurrentDisplayTimeUnit()) - static_cast<int>(CurrentBaseTimeUnit()));
  const double base = TimesPowerOfTen(displayValue, shift);
  if (!(base <= LargestTime())) return false;
  result = std::floor(base + 0.5);
  return true;
}

bool TExpr::ReparseChangesNothing(bool rewrite) const {
  if (state == EXPR_EMPTY) return !tokens && exprText.Len() == 0;
  if (state != EXPR_OK || !tokens || !IsTimeValue()) return false;
  const DListElement<TToken*>* first = tokens->head.next;
  if (first == &tokens->tail || first->next != &tokens->tail || first->item->kind != TToken::kTime) return false;
  auto* time = static_cast<QORTimeToken*>(first->item);
  const char* text = exprText;
  const std::size_t len = exprText.Len();
  // Parsing trims the text; a formula of more than a time would tokenize.
  auto space = [](char c) { return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr; };
  if (len == 0 || space(text[0]) || space(text[len - 1])) return false;
  const TFixTime whole(text);
  if (whole.GetErrorCode() != TFixTime::OK || whole.GetValue() != time->value) return false;
  if (rewrite && !(time->MakeString() == exprText)) return false;
  double base = 0.0;
  return ToBaseResult(TFixTime(time->value).DtuValue(), base) && base == result.GetValue();
}

// ---------------------------------------------------------------------------
// Dependents and owners

void TExpr::Recalculate() {
  if (!postfix || !IsExprEvaluationState(state)) return;
  oldState = state;
  oldResult = result.GetValue();
  state = EXPR_OK;
  Calculate(true);
}

bool TExpr::RecalculateInWave() {
  if (!postfix || !IsExprEvaluationState(state)) return false;
  oldState = state;
  oldResult = result.GetValue();
  state = EXPR_OK;
  return Calculate(false);
}

bool TExpr::AnyReferenceChanged(std::uint64_t wave) const {
  if (!tokens) return false;
  for (const DListElement<TToken*>* e = tokens->head.next; e != &tokens->tail; e = e->next) {
    if (e->item->kind != TToken::kRef) continue;
    const TExpr* r = static_cast<const TExprToken*>(e->item)->referenced;
    if (r && r->changedInWave == wave) return true;
  }
  return false;
}

// Every formula that depends on this one, directly or through others, each
// once, in an order where a formula comes after everything it refers to.
// The walk is a depth-first search over the dependents lists taken last
// entry first; its reversed finishing order is, for a tree, the order of a
// depth-first walk that takes the lists first entry first (the most recently
// registered dependent first).
void TExpr::DownstreamOrder(std::vector<TExpr*>& order) {
  struct Frame {
    TExpr* expr;
    const DListElement<TExpr*>* next;
  };
  const std::uint64_t visit = ++gWalkEpoch;
  std::vector<Frame> stack;
  std::vector<TExpr*> finished;
  visitMark = visit;
  stack.push_back({this, dependents.tail.prev});
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next != &f.expr->dependents.head) {
      TExpr* d = f.next->item;
      f.next = f.next->prev;
      if (d && d->visitMark != visit) {
        d->visitMark = visit;
        stack.push_back({d, d->dependents.tail.prev});
      }
    } else {
      finished.push_back(f.expr);
      stack.pop_back();
    }
  }
  // finished ends with this formula; everything before it, reversed.
  order.assign(finished.rbegin() + 1, finished.rend());
}

void TExpr::RecalculateDependents() {
  DList<TExpr*>* changedList = GetExprHost().GetChangedExpressions();
  if (changedList) changedList->addAtTail(this);
  if (dependents.head.next == &dependents.tail) return;

  // Each dependent is evaluated once, after everything it refers to has its
  // new value, and only when one of those changed: the result is that of
  // recalculating along every path, without the work growing with the
  // number of paths.
  std::vector<TExpr*> order;
  DownstreamOrder(order);
  const std::uint64_t wave = ++gWaveEpoch;
  changedInWave = wave;
  for (TExpr* e : order) {
    if (!e->AnyReferenceChanged(wave)) continue;
    if (e->RecalculateInWave()) {
      e->changedInWave = wave;
      if (changedList) changedList->addAtTail(e);
    }
  }
}

void TExpr::ReparseDependents() {
  // Parsing takes a formula out of this list and may put it back, so the
  // list is copied first.
  std::vector<TExpr*> deps;
  for (const DListElement<TExpr*>* e = dependents.head.next; e != &dependents.tail; e = e->next)
    deps.push_back(e->item);
  for (TExpr* d : deps) d->Parse();
}

void TExpr::InfixToStringDependents() {
  for (DListElement<TExpr*>* e = dependents.head.next; e != &dependents.tail; e = e->next)
    e->item->InfixToString();
}

void TExpr::NotifyOwner() {
  if (owner) owner->ExprRecalculated(this);
}

void TExpr::OwnerNameChanged() {
  InfixToStringDependents();
  ReparseDependents();
}

void TExpr::OwnerTemporarilyDeleted() {
  DeleteTokens();
  state = EXPR_EMPTY;
}

void TExpr::ReparseIfInvalid() {
  if (state != EXPR_OK && state != EXPR_EMPTY) Parse();
}

bool IsCycle(TExpr* self, TTokenList* tokens) {
  if (!self || !tokens) return false;
  // The formulas the tokens name; the answer is whether any of them refers,
  // directly or through others, back to self, that is whether it is among
  // the formulas that depend on self.
  const std::uint64_t target = ++gWalkEpoch;
  bool anyReference = false;
  for (DListElement<TToken*>* e = tokens->head.next; e != &tokens->tail; e = e->next) {
    if (e->item->kind != TToken::kRef) continue;
    TExpr* r = static_cast<TExprToken*>(e->item)->referenced;
    if (!r) continue;
    if (r == self) return true;
    r->targetMark = target;
    anyReference = true;
  }
  if (!anyReference) return false;

  const std::uint64_t visit = ++gWalkEpoch;
  std::vector<TExpr*> stack{self};
  self->visitMark = visit;
  while (!stack.empty()) {
    TExpr* x = stack.back();
    stack.pop_back();
    for (DListElement<TExpr*>* e = x->dependents.head.next; e != &x->dependents.tail; e = e->next) {
      TExpr* d = e->item;
      if (!d || d->visitMark == visit) continue;
      if (d->targetMark == target) return true;
      d->visitMark = visit;
      stack.push_back(d);
    }
  }
  return false;
}

void HandleChangedExprs() {
  DList<TExpr*>* list = GetExprHost().GetChangedExpressions();
  if (!list) return;
  while (list->head.next != &list->tail) {
    TExpr* e = list->head.next->item;
    list->detachFirst();
    if (e) e->NotifyOwner();
  }
}
