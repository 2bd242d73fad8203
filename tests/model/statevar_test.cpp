// State vectors (binary and hexadecimal forms, draw states) and the state
// variables the rows' values name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "signal_testhost.h"

namespace {

// Covers state vectors, whose text forms are set and read back, and the state variables gathered
// from the values of rows. Vec, Bin and Hex turn vectors into strings and back, so the tests
// compare plain text. The row tests go through GetStateVariablesIter, which fills the shared
// stateVariables container from the rows the host keeps.
TStateVector Vec(const std::string& states) {
  TStateVector v(static_cast<int>(states.size()));
  v.SetBinary(states.c_str());
  return v;
}

std::string Bin(const TStateVector& v) {
  char* text = nullptr;
  v.GetBinary(&text);
  std::string s(text);
  // The vector allocates the text with new[] and hands it over, so it is copied and released here.
  delete[] text;
  return s;
}

std::string Hex(const TStateVector& v) {
  char* text = nullptr;
  v.GetHex(&text);
  std::string s(text);
  delete[] text;
  return s;
}

TEST(StateVector, HexText) {
  struct {
    const char* states;
    const char* hex;
  } cases[] = {{"10101", "15"}, {"ZZZZ0001", "Z1"}, {"01Z0", "X"},   {"HH", "H"},
               {"1", "1"},      {"00001111", "0F"}, {"VVVVV", "VV"}, {"U0000", "U0"}};
  // Digits are formed from the right in groups of four, the leftmost possibly shorter: 10101
  // splits into 1 and 0101, giving 15. A group of one repeated letter becomes that letter, while a
  // mixed group such as 01Z0 becomes X.
  for (const auto& c : cases) EXPECT_EQ(Hex(Vec(c.states)), c.hex) << c.states;
}

TEST(StateVector, SetHex) {
  struct {
    char fill;
    int length;
    const char* hex;
    const char* states;
  } cases[] = {
      {'0', 8, "F", "00001111"},
      {'Z', 8, "1x", "0001ZZZZ"},
      {'0', 8, "ABC", "10111100"},  // the last two digits only
      {'0', 6, "FF", "111111"},     // the left digit cut to two bits
      {'1', 8, "Z", "1111ZZZZ"},
      {'0', 4, "H", "HHHH"},
      {'0', 8, "a5", "10100101"},
  };
  for (const auto& c : cases) {
    TStateVector v(c.fill, c.length);
    // Digits fill from the right and bits they don't reach keep the fill: "F" in eight zeros sets
    // only the low four. An 'x' digit also leaves its bits as they were, hence 0001ZZZZ over a Z
    // fill.
    v.SetHex(c.hex);
    EXPECT_EQ(Bin(v), c.states) << c.hex;
    EXPECT_EQ(v.GetLength(), c.length);
  }
}

TEST(StateVector, CopiesAndDrawStates) {
  TStateVector a('X', 3);
  EXPECT_EQ(a.GetDrawState(), kBusDrawAllX);
  EXPECT_EQ(Vec("XX1").GetDrawState(), kBusDrawNormal);
  EXPECT_EQ(Vec("0000").GetDrawState(), kBusDrawNormal);
  EXPECT_EQ(Vec("ZZ").GetDrawState(), kBusDrawAllZ);
  EXPECT_EQ(Vec("VVV").GetDrawState(), kBusDrawAllV);

  TStateVector b(a);
  EXPECT_TRUE(b == a);
  b.SetBit(1, '0');
  EXPECT_TRUE(b != a);
  b = b;  // assigning a vector to itself changes nothing
  EXPECT_EQ(Bin(b), "X0X");
  // Assignment takes over the length too, here from three to four bits; SetState then resizes to
  // two, while SetBinary below keeps the length and drops the excess.
  b = Vec("0101");
  EXPECT_EQ(Bin(b), "0101");
  b.SetState('1', 2);
  EXPECT_EQ(Bin(b), "11");
  b.SetBinary("0000");
  EXPECT_EQ(Bin(b), "00") << "at most the length";
  EXPECT_EQ(TStateVector().GetLength(), 1);
}

class StateVariables : public RowTest {};

TEST_F(StateVariables, CollectedFromRows) {
  TSignal* a = host.Keep(new TSignal("a", '0'));
  a->AddSmallEvent('V', 10, "$$S1", 1);
  a->AddSmallEvent('V', 20, "$$S1", 1);
  // A single '$' doesn't name a state variable, so this event adds neither a variable nor a row.
  a->AddSmallEvent('V', 30, "$S1", 1);
  TSignal* b = host.Keep(new TSignal("b", '0'));
  b->AddSmallEvent('V', 10, "$$S2", 1);
  b->AddSmallEvent('V', 20, "$$S1", 1);

  for (int round = 0; round < 2; ++round) {  // rebuilt on every call
    std::unique_ptr<TStateVariableIterator> it(GetStateVariablesIter());
    ASSERT_EQ(stateVariables.getItemsInContainer(), 2);
    ASSERT_TRUE(it->NotAtTail());
    TStateVariable* s1 = it->Current();
    EXPECT_EQ(std::string(s1->GetName()), "$$S1");
    ASSERT_NE(s1->GetSignalObjList(), nullptr);
    std::vector<std::string> rows;
    for (DListIterator<TSignalObj*> r(s1->GetSignalObjList()); r.NotAtTail(); r.PostInc())
      rows.push_back(std::string(r.Current()->name));
    EXPECT_EQ(rows, (std::vector<std::string>{"a", "a", "b"})) << "once per event";
    it->PostInc();
    EXPECT_EQ(std::string(it->Current()->GetName()), "$$S2");
  }
}

TEST(StateVariable, Members) {
  TStateVariable v("$$X");
  // There is no list until the first row is added.
  EXPECT_EQ(v.GetSignalObjList(), nullptr);
  TSignal row("r", '0');
  v.AddSignalObjToList(&row);
  v.AddSignalObjToList(&row);
  EXPECT_EQ(v.GetSignalObjList()->getItemsInContainer(), 2);
  TStateVariableRows mine;
  // The list is a local object, so the variable must refer to it without ever deleting it.
  v.SetSignalObjList(&mine);
  EXPECT_EQ(v.GetSignalObjList(), &mine);
  v.SetName("$$Y");
  EXPECT_EQ(std::string(v.GetName()), "$$Y");
}

}  // namespace
