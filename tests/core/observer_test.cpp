#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/observer.h"
#include "core/pool.h"

namespace {

// An observer that logs its calls and then runs an optional reaction.
class TProbe : public TObserver {
 public:
  TProbe(std::string name, std::string* log) : fName(std::move(name)), fLog(log) {}
  void ObserverNotified(int code, void* data) override {
    *fLog += fName;
    lastCode = code;
    lastData = data;
    if (react) react();
  }
  std::function<void()> react;
  int lastCode = -1;
  void* lastData = nullptr;

 private:
  std::string fName;
  std::string* fLog;
};

// A subject with four probes.
struct TSubject {
  std::string log;
  TObserverMgr mgr;
  TProbe a{"A", &log}, b{"B", &log}, c{"C", &log}, d{"D", &log};
  std::string Notify() {
    log.clear();
    mgr.NotifyObserver(7, this);
    return log;
  }
};

struct TObserverTest : ::testing::Test, TSubject {};

TEST_F(TObserverTest, CallsInRegistrationOrder) {
  EXPECT_EQ(Notify(), "");
  mgr.AddObserver(&a);
  mgr.AddObserver(&b);
  mgr.AddObserver(&c);
  EXPECT_EQ(Notify(), "ABC");
  EXPECT_EQ(b.lastCode, 7);
  EXPECT_EQ(b.lastData, static_cast<TSubject*>(this));
  mgr.DeleteObserver(&d);  // not registered: harmless
  mgr.DeleteObserver(&b);
  EXPECT_EQ(Notify(), "AC");
}

TEST_F(TObserverTest, TwiceRegisteredTwiceCalled) {
  mgr.AddObserver(&a);
  mgr.AddObserver(&b);
  mgr.AddObserver(&a);
  EXPECT_EQ(Notify(), "ABA");
  mgr.DeleteObserver(&a);  // the first registration goes
  EXPECT_EQ(Notify(), "BA");
  mgr.DeleteObserver(&a);
  EXPECT_EQ(Notify(), "B");
}

TEST_F(TObserverTest, RemovalDuringASecondRegistrationsCall) {
  mgr.AddObserver(&a);
  mgr.AddObserver(&b);
  mgr.AddObserver(&a);
  int calls = 0;
  a.react = [&] {
    if (++calls == 2) mgr.DeleteObserver(&a);  // takes out the first registration
  };
  EXPECT_EQ(Notify(), "ABA");
  a.react = nullptr;
  EXPECT_EQ(Notify(), "BA");
}

TEST_F(TObserverTest, RemovalsDuringAPass) {
  const struct {
    const char* name;
    std::function<void(TSubject&)> setUp;  // registers A B C D and sets reactions
    const char* first;                          // calls of the first pass
    const char* second;                         // calls of the next pass
  } cases[] = {
      {"self", [](TSubject& t) { t.b.react = [&t] { t.mgr.DeleteObserver(&t.b); }; }, "ABCD", "ACD"},
      {"next one", [](TSubject& t) { t.b.react = [&t] { t.mgr.DeleteObserver(&t.c); }; }, "ABD", "ABD"},
      {"self and next", [](TSubject& t) {
         t.b.react = [&t] { t.mgr.DeleteObserver(&t.b); t.mgr.DeleteObserver(&t.c); };
       }, "ABD", "AD"},
      {"next two", [](TSubject& t) {
         t.b.react = [&t] { t.mgr.DeleteObserver(&t.c); t.mgr.DeleteObserver(&t.d); };
       }, "AB", "AB"},
      {"earlier one", [](TSubject& t) { t.c.react = [&t] { t.mgr.DeleteObserver(&t.a); }; }, "ABCD", "BCD"},
      {"last", [](TSubject& t) { t.d.react = [&t] { t.mgr.DeleteObserver(&t.d); }; }, "ABCD", "ABC"},
      {"everyone itself", [](TSubject& t) {
         for (TProbe* p : {&t.a, &t.b, &t.c, &t.d}) p->react = [&t, p] { t.mgr.DeleteObserver(p); };
       }, "ABCD", ""},
      {"next, then re-added", [](TSubject& t) {
         t.b.react = [&t] { t.mgr.DeleteObserver(&t.c); t.mgr.AddObserver(&t.c); };
       }, "ABDC", "ABDC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSubject t;
    for (TProbe* p : {&t.a, &t.b, &t.c, &t.d}) t.mgr.AddObserver(p);
    c.setUp(t);
    const int inUse = gDListElementPool.GetSlotsInUse();
    EXPECT_EQ(t.Notify(), c.first);
    for (TProbe* p : {&t.a, &t.b, &t.c, &t.d}) p->react = nullptr;
    EXPECT_EQ(t.Notify(), c.second);
    // Every removed registration has gone back to the pool.
    EXPECT_EQ(gDListElementPool.GetSlotsInUse(), inUse - static_cast<int>(4 - std::string(c.second).size()));
  }
}

TEST_F(TObserverTest, AdditionsDuringAPass) {
  mgr.AddObserver(&a);
  mgr.AddObserver(&b);
  a.react = [this] {
    mgr.AddObserver(&c);
    a.react = nullptr;
  };
  EXPECT_EQ(Notify(), "ABC");  // added during the first call: reached after B
  b.react = [this] {
    mgr.AddObserver(&d);
    b.react = nullptr;
  };
  mgr.DeleteObserver(&c);
  EXPECT_EQ(Notify(), "AB");  // added during the last call: not in this pass
  EXPECT_EQ(Notify(), "ABD");
}

TEST_F(TObserverTest, NestedPassesAndRemovals) {
  for (TProbe* p : {&a, &b, &c, &d}) mgr.AddObserver(p);
  // B notifies again; inside that inner pass C removes D, which the outer
  // pass would go on with after C.
  bool nested = false, innerDone = false;
  b.react = [&] {
    if (nested) return;
    nested = true;
    mgr.NotifyObserver(1, nullptr);
    innerDone = true;
  };
  c.react = [&] {
    if (innerDone) return;
    mgr.DeleteObserver(&c);  // also the element the outer pass goes on with
    mgr.DeleteObserver(&d);
  };
  EXPECT_EQ(Notify(), "ABABC");
  a.react = b.react = c.react = nullptr;
  EXPECT_EQ(Notify(), "AB");
}

TEST_F(TObserverTest, AnObserverThatThrowsLeavesTheManagerUsable) {
  for (TProbe* p : {&a, &b, &c}) mgr.AddObserver(p);
  a.react = [this] {
    mgr.DeleteObserver(&b);
    throw std::runtime_error("observer failed");
  };
  EXPECT_THROW(Notify(), std::runtime_error);
  a.react = nullptr;
  EXPECT_EQ(Notify(), "AC");
  mgr.DeleteObserver(&a);
  mgr.DeleteObserver(&c);
  EXPECT_EQ(Notify(), "");
}

TEST(TObserverMgr, DestroyingTheManagerCallsNobody) {
  std::string log;
  TProbe a("A", &log);
  {
    TObserverMgr mgr;
    mgr.AddObserver(&a);
  }
  EXPECT_EQ(log, "");
  a.ObserverNotified(0, nullptr);  // still alive
  EXPECT_EQ(log, "A");
}

TEST(TObserverMgr, AnObserverMayDestroyTheSubject) {
  std::string log;
  TProbe a("A", &log), b("B", &log), c("C", &log);
  auto* mgr = new TObserverMgr;
  mgr->AddObserver(&a);
  mgr->AddObserver(&b);
  mgr->AddObserver(&c);
  b.react = [&] { delete mgr; };
  mgr->NotifyObserver(0, nullptr);
  EXPECT_EQ(log, "AB");  // the pass stops with its subject
}

TEST(TObserverMgr, RegistrationsWithSeveralManagers) {
  std::string log;
  TProbe a("A", &log), b("B", &log);
  TObserverMgr one, two;
  one.AddObserver(&a);
  one.AddObserver(&b);
  two.AddObserver(&b);
  two.AddObserver(&a);
  one.DeleteObserver(&a);
  two.DeleteObserver(&b);
  one.NotifyObserver(0, nullptr);
  two.NotifyObserver(0, nullptr);
  EXPECT_EQ(log, "BA");
  // A copy of an observer is registered nowhere.
  TProbe copy = a;
  two.DeleteObserver(&copy);
  log.clear();
  two.NotifyObserver(0, nullptr);
  EXPECT_EQ(log, "A");
  // A copy of a manager starts without observers.
  TObserverMgr three(two);
  three.NotifyObserver(0, nullptr);
  EXPECT_EQ(log, "A");
}

TEST(TObserverMgr, DumpObservers) {
  std::string log;
  TProbe a("A", &log), b("B", &log);
  TObserverMgr mgr;
  mgr.AddObserver(&a);
  mgr.AddObserver(&b);
  std::ostringstream os, pa, pb, pm;
  mgr.DumpObservers(os);
  pm << static_cast<const void*>(&mgr);
  pa << static_cast<const void*>(static_cast<TObserver*>(&a));
  pb << static_cast<const void*>(static_cast<TObserver*>(&b));
  EXPECT_EQ(os.str(), "Dumping Observers of " + pm.str() + "\n  " + pa.str() + "\n  " + pb.str() + "\n");
}

}  // namespace
