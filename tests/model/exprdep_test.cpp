// Formulas that refer to each other: the recalculation wave, the order in
// which owners hear of changes, cycles, renaming and removal of owners.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/expr/exprobj.h"
#include "expr_testhost.h"

using namespace exprtest;

namespace {

using TLog = std::vector<std::string>;

class ExprDepTest : public ::testing::Test {
 protected:
  TTestHost host;
};

TEST_F(ExprDepTest, OwnersHearOfChangesDepthFirstAfterTheWave) {
  TTestParm& p = host.AddParm("p", "5");
  TTestParm& q = host.AddParm("q", "p.min+1");
  TTestParm& r = host.AddParm("r", "q.min*2");
  TTestParm& s = host.AddParm("s", "p.min+3");
  host.log.clear();

  p.min.SetExpr("6");
  // p's formula first, then the dependents, most recently registered first,
  // each before the formulas that depend on it.
  EXPECT_EQ(host.log, (TLog{"p:min", "s:min", "q:min", "r:min"}));
  EXPECT_EQ(q.min.GetValue(), 7000);
  EXPECT_EQ(r.min.GetValue(), 14000);
  EXPECT_EQ(s.min.GetValue(), 9000);
  EXPECT_TRUE(host.changed.head.next == &host.changed.tail) << "the change list is drained";

  // Same value, other text: nobody is recalculated or told.
  host.log.clear();
  p.min.SetExpr("2+4");
  EXPECT_TRUE(host.log.empty());
}

TEST_F(ExprDepTest, AnEmptiedFormulaMakesItsDependentsUndefinedUntilRetyped) {
  TTestParm& p = host.AddParm("p", "5");
  TTestParm& q = host.AddParm("q", "p.min+1");
  const TTokenList* tokens = q.min.GetTokens();
  host.log.clear();

  p.min.SetExpr("");
  EXPECT_EQ(host.log, (TLog{"p:min", "q:min"}));
  EXPECT_EQ(q.min.GetState(), EXPR_UNDEFINED_REFERENCE);
  EXPECT_EQ(q.min.GetValue(), 6000) << "the last good value stays";

  p.min.SetExpr("5");
  EXPECT_EQ(q.min.GetState(), 0);
  EXPECT_EQ(q.min.GetValue(), 6000);
  EXPECT_EQ(q.min.GetTokens(), tokens) << "recovered by recalculation, not by a new parse";
}

TEST_F(ExprDepTest, AReferencedSyntaxErrorShowsAsErrorNineUntilMended) {
  TTestParm& b = host.AddParm("b", "3");
  TTestParm& a = host.AddParm("a", "b.min+1");
  b.min.SetExpr("2+");
  EXPECT_EQ(b.min.GetState(), EXPR_MISPLACED);
  EXPECT_EQ(a.min.GetState(), EXPR_REFERENCE_ERROR);
  TMyString msg;
  a.min.GetResultStr(msg);
  EXPECT_STREQ(msg, "Error in referenced parameter");
  b.min.SetExpr("4");
  EXPECT_EQ(a.min.GetState(), 0);
  EXPECT_EQ(a.min.GetValue(), 5000);
}

TEST_F(ExprDepTest, CyclesAreRefusedOnTheFormulaThatWouldCloseThem) {
  TTestParm& b = host.AddParm("b", "3");
  TTestParm& a = host.AddParm("a", "b.min+1");
  b.min.SetExpr("a.min");
  EXPECT_EQ(b.min.GetState(), EXPR_CIRCULAR);
  EXPECT_EQ(b.min.GetTokens(), nullptr);
  EXPECT_EQ(a.min.GetState(), 0);
  EXPECT_EQ(a.min.GetValue(), 4000);
  TMyString msg;
  b.min.GetResultStr(msg);
  EXPECT_STREQ(msg, "Circularly defined parameter");

  TTestParm& c = host.AddParm("c", "c.max+c.min");
  EXPECT_EQ(c.min.GetState(), EXPR_CIRCULAR);

  // A longer loop, also through the other formula of a value.
  TTestParm& x = host.AddParm("x", "1");
  TTestParm& y = host.AddParm("y", "x.min", "y.min*2");
  TTestParm& z = host.AddParm("z", "y.max");
  x.min.SetExpr("z.min+1");
  EXPECT_EQ(x.min.GetState(), EXPR_CIRCULAR);
  EXPECT_EQ(z.min.GetValue(), 2000);
  // Breaking the loop's other formula makes the same text acceptable.
  y.max.SetExpr("7");
  x.min.SetExpr("z.min+1");
  EXPECT_EQ(x.min.GetState(), 0);
  EXPECT_EQ(x.min.GetValue(), 8000);
}

TEST_F(ExprDepTest, ARenameRewritesEveryFormulaThatNamesTheOwner) {
  TTestParm& p = host.AddParm("p", "5", "7");
  TTestParm& r = host.AddParm("r", "p.max+1", "2*p");
  host.AddMacro("%pm%", "p.max");
  TTestParm& m = host.AddParm("m", "%pm%");
  ASSERT_EQ(m.min.GetValue(), 7000);

  host.RenameParm("p", "q");
  p.min.OwnerNameChanged();
  p.max.OwnerNameChanged();
  EXPECT_STREQ(r.min.GetExpr(), "q.max+1.0");
  EXPECT_STREQ(r.max.GetExpr(), "2.0*q");
  EXPECT_EQ(r.min.GetState(), 0);
  EXPECT_EQ(r.min.GetValue(), 8000);
  EXPECT_EQ(r.max.GetValue(), 14000);
  // A reference typed as a macro keeps its macro text (which still names p).
  EXPECT_STREQ(m.min.GetExpr(), "%pm%");

  // Under a Vera project the times print without the point.
  host.language = "vera";
  host.RenameParm("q", "p2");
  p.max.OwnerNameChanged();
  EXPECT_STREQ(r.min.GetExpr(), "p2.max+1");
  EXPECT_EQ(r.min.GetState(), 0);
}

TEST_F(ExprDepTest, AFunctionArgumentWithoutParenthesesSurvivesARename) {
  host.SetUnits(TU_ns, TU_ns);
  TTestParm& p = host.AddParm("p", "16");
  TTestParm& r = host.AddParm("r", "sqrt p*2");
  ASSERT_EQ(r.min.GetValue(), 8);
  host.RenameParm("p", "q");
  p.min.OwnerNameChanged();
  EXPECT_STREQ(r.min.GetExpr(), "sqrt q*2.0");
  EXPECT_EQ(r.min.GetState(), 0);
  EXPECT_EQ(r.min.GetValue(), 8);
}

TEST_F(ExprDepTest, AnOwnerTakenAwayLeavesItsDependentsToTheirNextEvaluation) {
  TTestClock& clk = host.AddClock("clk");
  clk.period.SetExpr("10");
  TExpr f(nullptr);
  f.SetExpr("clk.Period*2");
  ASSERT_EQ(f.GetValue(), 20000);

  clk.period.OwnerTemporarilyDeleted();
  EXPECT_EQ(clk.period.GetState(), EXPR_EMPTY);
  EXPECT_STREQ(clk.period.GetExpr(), "10") << "the text stays";
  EXPECT_EQ(f.GetState(), 0) << "untouched until evaluated again";
  f.Recalculate();
  EXPECT_EQ(f.GetState(), EXPR_UNDEFINED_REFERENCE);

  // Parsing the owner's formula again brings the dependent back with it.
  clk.period.Parse();
  EXPECT_EQ(f.GetState(), 0);
  EXPECT_EQ(f.GetValue(), 20000);

  // With the row gone, a new parse no longer resolves the name.
  clk.period.OwnerTemporarilyDeleted();
  host.clocks.clear();
  f.Parse();
  EXPECT_EQ(f.GetState(), EXPR_UNKNOWN_OPERAND);
}

TEST_F(ExprDepTest, DestroyingAFormulaEmptiesItsDependentsAndKeepsTheirTexts) {
  host.AddParm("p", "5");
  TTestParm& r = host.AddParm("r", "p.min+1", "p*3");
  TExpr lone(nullptr);
  lone.SetExpr("p.min-1");
  host.parms.erase("p");
  for (TExpr* e : {static_cast<TExpr*>(&r.min), static_cast<TExpr*>(&r.max), &lone}) {
    EXPECT_EQ(e->GetState(), EXPR_EMPTY);
    EXPECT_EQ(e->GetTokens(), nullptr);
  }
  EXPECT_STREQ(r.min.GetExpr(), "p.min+1");
  EXPECT_STREQ(lone.GetExpr(), "p.min-1");

  host.AddParm("p", "10");
  r.min.ReparseIfInvalid();  // empty is not invalid: nothing happens
  EXPECT_EQ(r.min.GetState(), EXPR_EMPTY);
  r.min.Parse();
  lone.Parse();
  EXPECT_EQ(r.min.GetValue(), 11000);
  EXPECT_EQ(lone.GetValue(), 9000);
}

TEST_F(ExprDepTest, AFormulaGoneFromTheChangeListIsNeverAnnounced) {
  TTestParm& p = host.AddParm("p", "5");
  auto* doomed = new TExpr(&p.owner);
  doomed->SetExpr("p.min");
  host.log.clear();
  doomed->OtherChanged();  // lists it without telling anyone yet
  ASSERT_EQ(host.changed.getPos(doomed), 0);
  delete doomed;
  EXPECT_EQ(host.changed.getPos(doomed), -1);
  HandleChangedExprs();
  EXPECT_TRUE(host.log.empty());
}

TEST_F(ExprDepTest, ValuesWrittenBackAsFormulas) {
  struct TCase {
    int kind;
    TUnit base, display;
    double v;
    const char* text;
  } cases[] = {
      {0, TU_ps, TU_ns, 1500, "1.5"},  {4, TU_ns, TU_ns, 4, "2"},     {5, TU_ps, TU_ns, 4, "0.002"},
      {6, TU_ns, TU_ns, 50, "50"},     {6, TU_ps, TU_ns, 33.3, "33.3"}, {2, TU_ps, TU_ps, 12, "12"},
  };
  for (const TCase& c : cases) {
    host.SetUnits(c.base, c.display);
    std::unique_ptr<TExpr> e;
    switch (c.kind) {
      case 2: e = std::make_unique<TPeriodExpr>(); break;
      case 4: e = std::make_unique<TJRiseExpr>(); break;
      case 5: e = std::make_unique<TJFallExpr>(); break;
      case 6: e = std::make_unique<TDutyExpr>(); break;
      default: e = std::make_unique<TExpr>(); break;
    }
    e->TranslateResultToExpression(c.v);
    EXPECT_STREQ(e->GetExpr(), c.text) << "kind " << c.kind;
    EXPECT_EQ(e->GetState(), 0);
  }
}

// An owner that edits another formula when it hears of a change (as a clock
// writes derived values back).
class TEchoOwner : public TLogOwner {
 public:
  TEchoOwner(TLog* log, TExpr* target) : TLogOwner("echo", log), fTarget(target) {}
  void ExprRecalculated(TExpr* e) override {
    TLogOwner::ExprRecalculated(e);
    if (fTarget && ++fCalls < 3) fTarget->TranslateResultToExpression(e->GetValue() * 2);
  }

 private:
  TExpr* fTarget;
  int fCalls = 0;
};

TEST_F(ExprDepTest, OwnersMayEditFormulasWhileTheyAreTold) {
  TTestParm& t = host.AddParm("t", "0");
  TTestParm& u = host.AddParm("u", "t.min+1");
  TEchoOwner echo(&host.log, &t.min);
  TExpr source(&echo);
  host.log.clear();
  source.SetExpr("3");
  EXPECT_EQ(t.min.GetValue(), 6000);
  EXPECT_EQ(u.min.GetValue(), 7000);
  EXPECT_EQ(host.log, (TLog{"echo:", "t:min", "u:min"}));
  EXPECT_TRUE(host.changed.head.next == &host.changed.tail);
}

TEST_F(ExprDepTest, ADiamondLatticeRecalculatesEachFormulaOnce) {
  // Twenty levels of two formulas, each the sum of both formulas of the
  // level above: 2^20 paths from the root to the last level.
  TTestParm& root = host.AddParm("root", "1");
  std::string above0 = "root.min", above1 = "root.min";
  for (int level = 1; level <= 20; ++level) {
    const std::string a = "a" + std::to_string(level), b = "b" + std::to_string(level);
    const std::string f = level == 1 ? "root.min" : above0 + "+" + above1;
    host.AddParm(a.c_str(), f.c_str());
    host.AddParm(b.c_str(), f.c_str());
    above0 = a + ".min";
    above1 = b + ".min";
  }
  ASSERT_EQ(host.parms["a20"]->min.GetValue(), 1000.0 * (1 << 19));
  host.log.clear();
  root.min.SetExpr("2");
  EXPECT_EQ(host.log.size(), 41u);
  EXPECT_EQ(host.parms["a20"]->min.GetValue(), 2000.0 * (1 << 19));
  EXPECT_EQ(host.parms["b20"]->min.GetValue(), 2000.0 * (1 << 19));
}

TEST_F(ExprDepTest, ALongChainRecalculatesAndRefusesItsClosingLink) {
  constexpr int kLength = 10000;
  host.AddParm("e0", "1");
  for (int i = 1; i < kLength; ++i)
    host.AddParm(("e" + std::to_string(i)).c_str(), ("e" + std::to_string(i - 1) + ".min+1").c_str());
  TExpr& last = host.parms["e" + std::to_string(kLength - 1)]->min;
  ASSERT_EQ(last.GetValue(), 1000.0 * kLength);
  host.parms["e0"]->min.SetExpr("2");
  EXPECT_EQ(last.GetValue(), 1000.0 * (kLength + 1));
  host.parms["e0"]->min.SetExpr(("e" + std::to_string(kLength - 1) + ".min").c_str());
  EXPECT_EQ(host.parms["e0"]->min.GetState(), EXPR_CIRCULAR);
  EXPECT_EQ(last.GetValue(), 1000.0 * (kLength + 1));
}

}  // namespace

// Whatever a formula went through before, a new text leaves it exactly as a
// formula parsed once with that text: state, value, printed form, tokens,
// the dependent's state and value.  One that stays one time keeps its
// token, and tells its owner and dependents only of a new value.
TEST_F(ExprDepTest, AFormulaParsedAgainEndsAsIfParsedOnce) {
  struct TEnd {
    int state, dependentState;
    double value, dependentValue;
    std::size_t tokens, postfix;  // SIZE_MAX: no list
    std::string printed;
  };
  auto end = [](TTestParm& p, TTestParm& d) {
    auto count = [](const TTokenList* l) { return l ? static_cast<std::size_t>(l->getItemsInContainer()) : SIZE_MAX; };
    TEnd e{p.min.GetState(), d.min.GetState(), p.min.GetValue(), d.min.GetValue(),
           count(p.min.GetTokens()), count(p.min.GetPostfix()), ""};
    p.min.InfixToString();
    e.printed = static_cast<const char*>(p.min.GetExpr());
    return e;
  };
  const char* const texts[] = {"5", "7.5", "'3", "5.0", "2+4", "", "zz", "0)3", "q0.min", "100ns", "  8 "};
  for (const char* before : texts) {
    for (const char* after : texts) {
      SCOPED_TRACE(std::string("\"") + before + "\" then \"" + after + "\"");
      TEnd once;
      {
        TTestHost fresh;
        fresh.AddParm("q0", "1");
        TTestParm& p = fresh.AddParm("p", after);
        once = end(p, fresh.AddParm("d", "p.min*2"));
      }
      host.parms.clear();
      host.AddParm("q0", "1");
      TTestParm& p = host.AddParm("p", before);
      TTestParm& d = host.AddParm("d", "p.min*2");
      p.min.SetExpr(after);
      const TEnd again = end(p, d);
      EXPECT_EQ(again.state, once.state);
      EXPECT_EQ(again.dependentState, once.dependentState);
      if (once.state == EXPR_OK) {
        EXPECT_EQ(again.value, once.value);
      }
      if (once.dependentState == EXPR_OK) {
        EXPECT_EQ(again.dependentValue, once.dependentValue);
      }
      EXPECT_EQ(again.tokens, once.tokens);
      EXPECT_EQ(again.postfix, once.postfix);
      EXPECT_EQ(again.printed, once.printed);
    }
  }
  host.parms.clear();
  TTestParm& p = host.AddParm("p", "5");
  host.AddParm("d", "p.min*2");
  const TToken* token = p.min.GetTokens()->head.next->item;
  host.log.clear();
  p.min.SetExpr("5.0");
  EXPECT_TRUE(host.log.empty());
  p.min.SetExpr("7.5");
  EXPECT_EQ(host.log, (TLog{"p:min", "d:min"}));
  EXPECT_EQ(p.min.GetTokens()->head.next->item, token);
  EXPECT_EQ(p.min.GetPostfix()->head.next->item, token);
  EXPECT_EQ(host.parms["d"]->min.GetValue(), 15000);
}
