#pragma once
// Formulas: clock attributes, parameter limits, marker and register timings.
//
// A TExpr holds one formula as typed, its rich text for display, the tokens
// it parses into (text order and postfix order), the last good result in
// base time units and an error code.  Formulas name other formulas (a
// parameter's min or max, an attribute of a clock or a register); such a
// reference makes this formula a dependent of the one it names, and a
// change of a formula's value or validity recalculates its dependents and
// then tells the owners of every changed formula (ExprRecalculated).
//
// Evaluation runs in display units and ends in base units, rounded to a
// whole number of base units.  Nothing here needs a window: the diagram
// around the formula (its parameters, rows, macros, largest time) is reached
// through the host of model/expr/exprhost.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/dlist.h"
#include "core/mystring.h"
#include "core/pool.h"
#include "options/fixtime.h"

class TExpr;
class TExprOwner;

// ---------------------------------------------------------------------------
// Error codes (the state of a formula)

enum : std::uint8_t {
  EXPR_OK = 0,
  EXPR_UNKNOWN_OPERAND = 1,   // neither a known name nor a number
  EXPR_BAD_ATTRIBUTE = 2,     // an attribute the parameter or clock lacks
  EXPR_MISPLACED = 3,         // operand, operator or parenthesis out of place
  EXPR_UNMATCHED = 4,         // parentheses that do not pair
  EXPR_OVERFLOW = 5,
  EXPR_DIVIDE_BY_ZERO = 6,
  EXPR_EMPTY = 7,
  EXPR_CIRCULAR = 8,
  EXPR_REFERENCE_ERROR = 9,   // a referenced formula is in error
  EXPR_BAD_MACRO = 11,
  EXPR_UNDEFINED_REFERENCE = 12,
  EXPR_LOG_DOMAIN = 13,
  EXPR_LN_DOMAIN = 14,
  EXPR_SQRT_DOMAIN = 15,
  EXPR_FACT_DOMAIN = 16,
  EXPR_ASIN_DOMAIN = 17,
  EXPR_ACOS_DOMAIN = 18,
};

// The message of an error code ("" for 0 and 7, "Unrecognized Error" for a
// code without a text).  The parameter table shows the same texts.
const char* ExprErrorString(int code);

// True for the states that evaluation can leave and recalculation can mend:
// valid, and the evaluation errors 5, 6, 9, 12 and 13 to 18.  The others
// (syntax errors, cycle, empty) change only through a new parse.
bool IsExprEvaluationState(int code);

// ---------------------------------------------------------------------------
// Operators

struct TOpDef {
  const char* text;
  enum Class : std::uint8_t { kParen, kInfix, kPrefix } cls;
};

inline constexpr int kOpCount = 32;
inline constexpr int kFirstFunction = 10;  // OpArray indexes from here on are functions
enum : int {
  OP_OPEN = 0, OP_CLOSE = 1, OP_ADD = 2, OP_SUB = 3, OP_MUL = 4, OP_DIV = 5, OP_MOD = 6,
  OP_POW = 7, OP_PLUS = 8, OP_NEG = 9, OP_ABS = 10, OP_ACOS = 11, OP_ASIN = 12, OP_ATAN = 13,
  OP_COSH = 14, OP_COS = 15, OP_EXP = 16, OP_LN = 17, OP_LOG = 18, OP_SINH = 19, OP_SIN = 20,
  OP_TANH = 21, OP_TAN = 22, OP_SQRT = 23, OP_SQR = 24, OP_DEGREES = 25, OP_RADIANS = 26,
  OP_FACT = 27, OP_INT = 28, OP_TRUNC = 29, OP_RAND = 30, OP_SIGN = 31
};
extern const TOpDef OpArray[kOpCount];
extern const int PrcdTable[kOpCount];

// Lookup of operator texts by their first character: every bucket chains
// its operators in OpArray order ("cosh" before "cos", "sinh" before "sin").
struct TOpNode {
  const char* text;
  int index;
  TOpNode* next;
};

class TOpTab {
 public:
  TOpTab();
  ~TOpTab();
  TOpTab(const TOpTab&) = delete;
  TOpTab& operator=(const TOpTab&) = delete;
  const TOpNode* Chain(char c) const { return buckets[static_cast<unsigned char>(c)]; }
  // The characters that can begin an operator, or end or continue an
  // operand in some other way than its plain characters do.
  const char* Starts() const { return starts.c_str(); }

 private:
  TOpNode* buckets[256];
  std::string starts;
};
extern const TOpTab OpTab;

// One of ( ) + - * / & ^.
bool IsNonFunctionOperator(char c);

// ---------------------------------------------------------------------------
// Tokens

// Tokens come from the small-object pool: a formula that is one time has
// one, and every value read is parsed.
class TToken : public TSmallPoolAllocated {
 public:
  enum : std::uint8_t { kConst = 0, kTime = 1, kRef = 2, kPrefix = 3, kInfix = 4, kClose = 5, kOpen = 6 };

  explicit TToken(std::uint8_t kind, const char* text = nullptr);
  virtual ~TToken();
  TToken(const TToken&) = delete;
  TToken& operator=(const TToken&) = delete;

  virtual TMyString MakeString();
  virtual TMyString MakeHdlString();
  // Re-expresses time constants for a new base unit; others are unchanged.
  virtual void Scale(TUnit u);

  bool IsOperand() const { return kind <= kRef; }
  // The token may stand at the end of an operand (operand or ")").
  bool EndsOperand() const { return kind <= kRef || kind == kClose; }
  // The token may stand at the start of an operand (operand, "(", prefix).
  bool StartsOperand() const { return kind <= kRef || kind == kOpen || kind == kPrefix; }

  std::uint8_t kind;
  char* text;  // owned; null when the token has none
};

// A plain number, typed with a leading apostrophe; text: the number without it.
class TConstToken : public TToken {
 public:
  TConstToken(double v, const char* numberText) : TToken(kConst, numberText), value(v) {}
  TMyString MakeString() override;
  TMyString MakeHdlString() override;
  double value;
};

// A time constant, typed in display units and held in base units.
class QORTimeToken : public TToken {
 public:
  explicit QORTimeToken(double baseUnits) : TToken(kTime), value(baseUnits) {}
  TMyString MakeString() override;
  TMyString MakeHdlString() override;
  void Scale(TUnit u) override;
  double value;
};

// A reference to another formula.  Making one lists the containing formula
// among the referenced one's dependents; destroying one takes it out again.
class TExprToken : public TToken {
 public:
  TExprToken(TExpr* referenced, TExpr* containing, const char* text);
  ~TExprToken() override;
  TMyString MakeString() override;
  TMyString MakeHdlString() override;
  TExpr* referenced;
  TExpr* containing;
};

// An operator: prefix (unary sign or function) or infix.
class TOpToken : public TToken {
 public:
  TOpToken(std::uint8_t kind, int opIndex) : TToken(kind), op(opIndex) {}
  TMyString MakeString() override;
  TMyString MakeHdlString() override;
  int op;
};

// The tokens of a formula.  The text-order list owns its tokens (DeleteAll);
// the postfix list holds the same tokens without owning them.
class TTokenList : public DList<TToken*> {
 public:
  void DeleteAll() { flush(1); }
};

// ---------------------------------------------------------------------------
// Formulas

class TExpr {
 public:
  explicit TExpr(TExprOwner* owner = nullptr);
  virtual ~TExpr();
  TExpr(const TExpr&) = delete;
  TExpr& operator=(const TExpr&) = delete;

  // Formulas come by the dozen with every clock and parameter value read,
  // so they come from a pool of their own; a derived class larger than a
  // formula goes to the general heap.  Memory comes zero-filled, as the
  // general heap hands it out.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  // Replaces the formula by a constant that evaluates to v (base units) and
  // parses it.
  virtual void TranslateResultToExpression(double v);
  virtual int GetKind() const { return 0; }
  // The attribute by which HDL text names this formula (owner_attribute).
  virtual const char* GetAttrName() const { return name; }

  // --- Owner and texts ----------------------------------------------------
  void SetOwner(TExprOwner* o) { owner = o; }
  TExprOwner* GetOwner() const { return owner; }
  const TMyString& GetName() const { return name; }
  void SetName(const char* n) { name = n; }

  // Stores the text and parses it.
  void SetExpr(const char* text);
  // Stores the text only.
  void SetExprOnly(const char* text) { exprText = text; }
  // Stores the rich text only; it is never parsed.
  void SetExprRTF(const char* rtf) { rtfText = rtf; }
  // When the rich text is empty, makes it from the plain text in the
  // drawing-pane font of the diagram style.
  void SetBlankRTFFromExpr();
  const TMyString& GetExpr() const { return exprText; }
  const TMyString& GetExprRTF() const { return rtfText; }

  // --- Parsing and results --------------------------------------------------
  // Trims the text, tokenizes, checks, converts to postfix and evaluates;
  // ends by telling the owners of every changed formula.
  void Parse();
  // The result text (display units) when valid, else the error message;
  // true exactly when the formula is in error (neither valid nor empty).
  bool GetResultStr(TMyString& out) const;
  // As GetResultStr with "ERR" for the message.
  bool GetResultStrOrERR(TMyString& out) const;
  void GetErrorString(TMyString& out) const;
  // A single time constant (the text was just a time).
  bool IsTimeValue() const;

  std::uint8_t GetState() const { return state; }
  std::uint8_t GetErrorCode() const { return state; }
  bool IsValid() const { return state == EXPR_OK; }
  const TFixTime& GetResult() const { return result; }
  double GetValue() const { return result.GetValue(); }
  void SetResult(const TFixTime& t) { result = t; }

  // --- Text forms -----------------------------------------------------------
  // Rebuilds the text from the tokens (nothing without tokens).
  void InfixToString();
  // The formula as HDL text (out untouched without tokens).
  void GetHdlString(TMyString& out) const;

  // Re-expresses the time constants for a change of the base unit to u;
  // the result is not recomputed here.
  void Scale(TUnit u);
  // Rebuilds the text after a change of the display or the base unit by
  // which the number a time is shown as grew by 10^decades.  Numbers that
  // stand for times are written in the new unit; numbers that scale a time
  // ("tco*4", "CLK.Period/2") keep their text, so the formula still means
  // the same time.
  void InfixToStringForUnitChange(int decades);
  // True when parsing the formula again (after rewriting its text for a
  // unit change of no decades, with rewrite set) would leave text, tokens,
  // state and result as they are: it is empty, or a single time constant
  // whose text is the one it was parsed from.
  bool ReparseChangesNothing(bool rewrite) const;

  // --- Dependents and owners --------------------------------------------------
  // Evaluates again (only for a valid formula or one in an evaluation error);
  // a change of value or validity recalculates the dependents.
  void Recalculate();
  // Lists this formula as changed and brings every formula that depends on
  // it, directly or through others, up to date: each is evaluated once,
  // after everything it refers to, and only when one of those changed.
  void RecalculateDependents();
  void ReparseDependents();
  void InfixToStringDependents();
  void NotifyOwner();
  // Something outside the formula language that the value depends on changed.
  void OtherChanged() { RecalculateDependents(); }
  // The owner has a new name: the dependents' texts are rebuilt with it and
  // parsed again.
  void OwnerNameChanged();
  // The owner is being removed: the tokens go (so nothing is referred to any
  // more) and the state becomes empty; the text stays for a later parse.
  void OwnerTemporarilyDeleted();
  void ReparseIfInvalid();

  const TTokenList* GetTokens() const { return tokens; }
  const TTokenList* GetPostfix() const { return postfix; }
  const DList<TExpr*>& GetDependents() const { return dependents; }

 protected:
  TExpr(TExprOwner* owner, const char* attrName);

 private:
  friend class TExprToken;
  friend bool IsCycle(TExpr* self, TTokenList* tokens);

  void DeleteTokens();
  void Tokenize();
  // The token of a formula that is one time and nothing else, or null.
  TToken* SingleTimeToken() const;
  void ParseTime(double value);
  // The result from the value in display units, or the overflow.
  void TakeResult(double displayValue);
  // Whether state or result changed since the last evaluation; the
  // dependents are recalculated if so and asked for.
  bool Conclude(bool propagate);
  void MakeToken(const char* first, const char* last);
  void AddOpToken(int opIndex);
  void CheckTokenList();
  void MakePostfix();
  // Evaluates the postfix tokens; answers whether value or validity changed.
  // With propagate set a change recalculates the dependents.
  bool Calculate(bool propagate);
  // The result in base units of a value in display units; false on overflow.
  static bool ToBaseResult(double displayValue, double& result);
  bool ExpandMacros(TMyString& operand);
  bool ResolveReference(const TMyString& object, const TMyString& attr, bool hasAttr,
                        const char* typed, bool typedWithMacros);
  bool AnyReferenceChanged(std::uint64_t wave) const;
  void DownstreamOrder(std::vector<TExpr*>& order);
  // Re-evaluates within a wave (no propagation); true when it changed.
  bool RecalculateInWave();

  TMyString name;
  TExprOwner* owner;
  TMyString rtfText;
  TMyString exprText;
  TFixTime result;
  // The token lists while the formula has them (null otherwise).  They are
  // the two lists kept in the formula: every clock and parameter value is
  // parsed on reading, and two lists from the heap for each parse cost more
  // than the parse of a single time.
  TTokenList* tokens = nullptr;
  TTokenList* postfix = nullptr;
  TTokenList tokenStore;
  TTokenList postfixStore;
  std::uint8_t state = EXPR_EMPTY;
  std::uint8_t oldState = EXPR_EMPTY;
  double oldResult = 0.0;
  DList<TExpr*> dependents;

  // Walk marks of graph searches (cycle test, recalculation order) and the
  // wave in which the formula last changed.
  std::uint64_t visitMark = 0;
  std::uint64_t targetMark = 0;
  std::uint64_t changedInWave = 0;
};

// Minimum and maximum formulas; parameter values own one of each, clocks
// make named minimum formulas for their derived-clock settings.
class TMinExpr : public TExpr {
 public:
  explicit TMinExpr(TExprOwner* owner) : TExpr(owner, "min") {}
  TMinExpr(TExprOwner* owner, const char* attrName) : TExpr(owner, attrName) {}
  int GetKind() const override { return 0; }
};

class TMaxExpr : public TExpr {
 public:
  explicit TMaxExpr(TExprOwner* owner) : TExpr(owner, "max") {}
  TMaxExpr(TExprOwner* owner, const char* attrName) : TExpr(owner, attrName) {}
  int GetKind() const override { return 1; }
};

// The formulas of fixed kind: kind number and attribute name per class.
template <int Kind>
class TFixedKindExpr : public TExpr {
 public:
  explicit TFixedKindExpr(TExprOwner* owner = nullptr) : TExpr(owner) {}
  int GetKind() const override { return Kind; }
  const char* GetAttrName() const override;
};

using TPeriodExpr = TFixedKindExpr<2>;
using TOffsetExpr = TFixedKindExpr<3>;
using TClockToOutMinLHExpr = TFixedKindExpr<7>;
using TClockToOutMaxLHExpr = TFixedKindExpr<8>;
using TClockToOutMinHLExpr = TFixedKindExpr<9>;
using TClockToOutMaxHLExpr = TFixedKindExpr<10>;
using TSetupExpr = TFixedKindExpr<11>;
using THoldExpr = TFixedKindExpr<12>;

// Jitter formulas hold half the value they are given back.
class TJRiseExpr : public TFixedKindExpr<4> {
 public:
  using TFixedKindExpr<4>::TFixedKindExpr;
  void TranslateResultToExpression(double v) override;
};
class TJFallExpr : public TFixedKindExpr<5> {
 public:
  using TFixedKindExpr<5>::TFixedKindExpr;
  void TranslateResultToExpression(double v) override;
};
// The duty cycle is a plain number (percent), not a time.
class TDutyExpr : public TFixedKindExpr<6> {
 public:
  using TFixedKindExpr<6>::TFixedKindExpr;
  void TranslateResultToExpression(double v) override;
};

// The attribute names of the fixed kinds, by kind number (2 to 12).
const char* FixedKindAttrName(int kind);
template <int Kind>
const char* TFixedKindExpr<Kind>::GetAttrName() const {
  return FixedKindAttrName(Kind);
}

// ---------------------------------------------------------------------------
// Dependencies

// True when the references among the tokens lead back to self.
bool IsCycle(TExpr* self, TTokenList* tokens);

// Tells the owner of every formula on the diagram's change list, oldest
// first, that it changed, taking each off the list before its owner hears of
// it; formulas that owners change meanwhile are handled in the same run.
void HandleChangedExprs();
