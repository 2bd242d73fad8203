// The row object: defaults, properties and members, bit widths, names,
// simulation predicates, invalidation and pens.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/dcgd.h"
#include "options/options.h"
#include "signal_testhost.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace signal_row_test {

namespace {

// The null text differs from "", so a check that expects an empty value fails when the getter
// answers null.
std::string S(const char* s) { return s ? s : "(null)"; }

// GoogleTest builds a new fixture for each test, so the diagram's property list starts empty and
// what one test adds to it doesn't reach the next.
class SignalRow : public RowTest {};

TEST_F(SignalRow, DefaultProperties) {
  // Near misses of the default names take no part; of two properties of
  // one name the first counts.
  for (const char* nearMiss : {"Default", "DefaultClockEnabl", "DefaultSetX", "Clear", "defaultSet"})
    diagramProps.AddNoDup(nearMiss, "wrong");
  // A new row's property takes its start value from the diagram property of the same name with
  // "Default" in front: this one fills ActiveLowClockEnable.
  diagramProps.AddNoDup("DefaultActiveLowClockEnable", "False");
  diagramProps.AddNoDup("DefaultEdgeLevel", "pos");
  diagramProps.AddNoDup("DefaultClear", "Not Used");
  // The duplicate is built by hand and joined with Add, because AddNoDup would replace the value
  // of the existing "DefaultEdgeLevel" and leave a single element.
  auto* second = new TProp;
  second->SetName("DefaultEdgeLevel");
  second->SetValue("neg");
  diagramProps.Add(second);
  TSignal s("a", '0');
  // The table is in list order and is compared by position, so a new default property, or one
  // moved, has to be entered here at the same place.
  const char* expected[][2] = {
      {"Clock", ""},
      {"EdgeLevel", "pos"},
      {"Set", ""},
      {"Clear", "Not Used"},
      {"ClockEnable", ""},
      {"ActiveLowSetClear", ""},
      {"AsyncSetClear", ""},
      {"ActiveLowClockEnable", "False"},
      {"VhdlType", ""},
      {"VerilogType", ""},
      {"TemporalEquation", "8ns=Z (5=1 5=0)*5 9=H 9=L 5=V 5=X"},
      {"StateEquation", "Hex(Inc(0,2,5))"},
      {"HighVoltageThreshold", "5"},
      {"LowVoltageThreshold", "0"},
  };
  int i = 0;
  for (DListIterator<TProp*> it(s.Props); it.NotAtTail(); it.PostInc(), ++i) {
    // Stops before reading past the table if the list is longer; the count after the loop catches
    // a shorter one.
    ASSERT_LT(i, 14);
    EXPECT_EQ(S(it.Current()->name), expected[i][0]);
    EXPECT_EQ(S(it.Current()->value), expected[i][1]) << expected[i][0];
  }
  EXPECT_EQ(i, 14);
  EXPECT_EQ(S(s.GetRadix()), "bin") << "no options object: the radix at creation";
  EXPECT_EQ(s.GridOptions.EventsPerLine, 1) << "a signal's grid step";
  EXPECT_EQ(s.GridOptions.Color, RGB(0, 0, 255));

  // An empty "Clock" counts as clocked; "Unclocked" does not.
  EXPECT_TRUE(s.IsClocked());
  // A flip-flop needs a clock and an edge. With "pos" it counts as one until the clock is
  // "Unclocked"; further down the clock is back, but the level "high" is no edge.
  EXPECT_TRUE(s.IsFlipFlop());
  s.Props.AddNoDup("Clock", "Unclocked");
  EXPECT_FALSE(s.IsClocked());
  EXPECT_FALSE(s.IsFlipFlop());
  s.Props.AddNoDup("Clock", "clk");
  s.Props.AddNoDup("EdgeLevel", "high");
  EXPECT_FALSE(s.IsFlipFlop());
}

TEST_F(SignalRow, NewRowsTakeTheDiagramDefaultsAndTheOptionsWhateverTheyHold) {
  // The factory values and others, side by side: every row holds its own
  // texts, and a row's edit reaches neither another row nor the source.
  std::unique_ptr<TOptions> own;
  // Creating a TOptions is what makes GetOptions answer it, so own is there only to keep the
  // object alive to the end of the test. If options already exist, they are used and changed in
  // place.
  if (!GetOptions()) own = std::make_unique<TOptions>();
  TOptions& o = *GetOptions();
  // Copies of the texts, put back at the end, because the options object may outlive this test.
  const TMyString direction = o.TestBenchSignalDirection, vhdl = o.TestBenchSignalVhdlType,
                  verilog = o.TestBenchSignalVerilogType, radix = o.DefaultRadix;
  // Supplies the "neg" and "True" expected below for EdgeLevel and ActiveLowClockEnable, which the
  // cases themselves don't set.
  diagramProps.SetSimulationDefaults();
  struct Case {
    const char* clock;  // the diagram's "DefaultClock"
    const char* vhdl;
    const char* direction;
    const char* radix;
  };
  // The last case cuts one letter from each text of the first, so "Unclocke" taken for "Unclocked"
  // by a loose comparison would show.
  const Case cases[] = {
      {"Unclocked", "std_logic", "output", "hex"},
      {"CLK", "std_logic_vector", "input", "bin"},
      {"", "", "", ""},
      {"Unclocke", "std_logi", "outpu", "he"},
  };
  for (const Case& c : cases) {
    diagramProps.AddNoDup("DefaultClock", c.clock);
    o.TestBenchSignalVhdlType = c.vhdl;
    o.TestBenchSignalDirection = c.direction;
    o.DefaultRadix = c.radix;
    // Both rows are made before either is changed, so they start from the same source texts, and a
    // buffer shared between them would show after the edits to a.
    TSignal a("a", '0'), b("b", '0');
    for (TSignal* s : {&a, &b}) {
      EXPECT_EQ(S(s->Props.GetValueOrBlank("Clock")), c.clock);
      EXPECT_EQ(S(s->Props.GetValueOrBlank("EdgeLevel")), "neg");
      EXPECT_EQ(S(s->Props.GetValueOrBlank("ActiveLowClockEnable")), "True");
      EXPECT_EQ(S(s->Props.GetValueOrBlank("VhdlType")), c.vhdl);
      EXPECT_EQ(S(s->Props.GetValueOrBlank("VerilogType")), S(o.TestBenchSignalVerilogType));
      EXPECT_EQ(S(s->GetDirection()), c.direction);
      EXPECT_EQ(S(s->GetRadix()), c.radix);
    }
    // Changed in place, through a character reference, in the first row only.
    if (*c.clock) a.Props.Find("Clock")->value[0] = '#';
    // An empty text has no first character to overwrite, hence the guard on each of these edits.
    if (*c.vhdl) a.Props.Find("VhdlType")->value[0] = '#';
    // GetRadix answers a const reference. Casting it away writes into the row's stored text
    // directly, past SetRadix, so a text shared with b or with the options would turn from "hex"
    // to "#ex" there too.
    if (*c.radix) const_cast<TMyString&>(a.GetRadix())[0] = '#';
    EXPECT_EQ(S(b.Props.GetValueOrBlank("Clock")), c.clock);
    EXPECT_EQ(S(b.Props.GetValueOrBlank("VhdlType")), c.vhdl);
    EXPECT_EQ(S(b.GetRadix()), c.radix);
    EXPECT_EQ(S(diagramProps.GetValueOrBlank("DefaultClock")), c.clock);
    EXPECT_EQ(S(o.TestBenchSignalVhdlType), c.vhdl);
    EXPECT_EQ(S(o.DefaultRadix), c.radix);
    // A row made after the edits reads the sources afresh, so it would bring to light a '#' that
    // had slipped into them.
    TSignal later("c", '0');
    EXPECT_EQ(S(later.Props.GetValueOrBlank("Clock")), c.clock);
    EXPECT_EQ(S(later.GetRadix()), c.radix);

    // The signal's action type joins its properties on the first write.
    std::ostringstream out;
    a.printOn(kFileTiming, out);
    EXPECT_EQ(S(a.Props.GetValueOrBlank("SignalActionType")), "0");
    // The property still holds "0" from the write above; SetPropertiesFromDataMembers has to
    // replace that text with the member's new value.
    a.SetSignalActionType(3);
    a.SetPropertiesFromDataMembers();
    EXPECT_EQ(S(a.Props.GetValueOrBlank("SignalActionType")), "3");
    // b has not been written, so its property comes from this call alone and must hold its own 0,
    // not the 3 given to a.
    b.SetPropertiesFromDataMembers();
    EXPECT_EQ(S(b.Props.GetValueOrBlank("SignalActionType")), "0");
  }
  // The checks in the loop are EXPECTs, which don't leave the test when they fail. An ASSERT there
  // would return before these lines and leave changed options behind.
  o.TestBenchSignalDirection = direction;
  o.TestBenchSignalVhdlType = vhdl;
  o.TestBenchSignalVerilogType = verilog;
  o.DefaultRadix = radix;
}

// A row as saved, its properties in the line form and as "name=value"
// lines of its list's elements (shared ones made elements first), its
// direction and radix last.
std::string RowTexts(TSignal& s) {
  std::ostringstream saved;
  // Writing comes first because it adds the SignalActionType property, which the line form and the
  // count then include.
  s.printOn(kFileTiming, saved);
  TMyString line;
  s.Props.GetListAsLine(line);
  std::string out = saved.str() + S(line) + "\n" + std::to_string(s.Props.getItemsInContainer()) + "\n";
  // The iterator walks the list's own elements, so shared defaults must become elements before the
  // loop or they would be missing from it. The call changes the row: ask SharesDefaults before
  // RowTexts, not after.
  s.Props.OwnShared();
  for (DListIterator<TProp*> it(s.Props); it.NotAtTail(); it.PostInc())
    out += S(it.Current()->name) + "=" + S(it.Current()->value) + "\n";
  return out + "direction=" + S(s.GetDirection()) + "\nradix=" + S(s.GetRadix()) + "\n";
}

TEST_F(SignalRow, RowsMadeInARunOfNewRowsEqualRowsMadeAlone) {
  // With and without options, with factory values and others: the rows of
  // a run hold what a row made alone at its start holds, each its own
  // texts, and an edit of one reaches neither another row nor the run.
  std::unique_ptr<TOptions> own;
  TMyString direction, vhdl;
  // The round without options comes first, since options made in the second round stay until the
  // test ends. That second round also guarantees that GetOptions is not null in the restoring
  // lines at the end.
  for (bool withOptions : {false, true}) {
    if (withOptions && !GetOptions()) own = std::make_unique<TOptions>();
    if (withOptions) {
      direction = GetOptions()->TestBenchSignalDirection;
      vhdl = GetOptions()->TestBenchSignalVhdlType;
      GetOptions()->TestBenchSignalDirection = "input";
      GetOptions()->TestBenchSignalVhdlType = "std_logic_vector";
    }
    for (const char* clock : {"Unclocked", "CLK", ""}) {
      diagramProps.AddNoDup("DefaultClock", clock);
      diagramProps.AddNoDup("DefaultSet", "Not Used");
      // Made before the run object below exists, so this row takes its defaults the ordinary way
      // and serves as the measure for the others.
      TSignal alone("a", '0');
      // Rows made while this object lives share their defaults. It goes at the end of the loop
      // body, after the rows declared below it, so the next clock value starts with no run open.
      TNewRowDefaults run;
      TSignal first("a", '0'), second("a", '0');
      EXPECT_FALSE(alone.Props.SharesDefaults());
      EXPECT_TRUE(first.Props.SharesDefaults());
      {
        // A run inside a run: its row must equal the others, and its end must leave the outer run
        // usable, which the row third tests further down.
        TNewRowDefaults inner;
        TSignal nested("a", '0');
        EXPECT_EQ(RowTexts(nested), RowTexts(alone));
      }
      EXPECT_EQ(RowTexts(first), RowTexts(alone)) << clock;
      EXPECT_EQ(RowTexts(second), RowTexts(alone)) << clock;
      // The clock is empty in one of the cases and is then left alone. "Set" is "Not Used" in all
      // of them, so the next edit needs no guard.
      if (*clock) first.Props.Find("Clock")->value[0] = '#';
      first.Props.Find("Set")->value[0] = '#';
      const_cast<TMyString&>(first.GetRadix())[0] = '#';
      // The direction is sure to hold text only when the options have supplied "input".
      if (withOptions) const_cast<TMyString&>(first.GetDirection())[0] = '#';
      // Made after first was edited but still within the run: a '#' here would mean the edit had
      // gone through to the run's shared texts.
      TSignal third("a", '0');
      EXPECT_EQ(RowTexts(second), RowTexts(alone));
      EXPECT_EQ(RowTexts(third), RowTexts(alone));
      EXPECT_EQ(S(diagramProps.GetValueOrBlank("DefaultClock")), clock);
    }
  }
  GetOptions()->TestBenchSignalDirection = direction;
  GetOptions()->TestBenchSignalVhdlType = vhdl;
}

TEST_F(SignalRow, SetBoundsIsSetMSBThenSetLSB) {
  // From every state of the two properties a row can be in, to bounds
  // among the shared number texts and beyond them.
  struct Case {
    const char* before[4];  // properties "MSB", "LSB" in the order to add them (null: end)
    const char* msb;
    const char* lsb;
  };
  // Entries left out of before are null and end the list. The bounds include a rising range (255
  // to 256), leading zeros ("007"), a negative number and texts that are no numbers; the last case
  // starts with two MSB properties.
  const Case cases[] = {
      {{}, "7", "0"},
      {{}, "0", "0"},
      {{}, "255", "256"},
      {{}, "007", "-3"},
      {{}, "29999", "0"},
      {{}, "", "x"},
      {{"MSB", "3"}, "63", "0"},
      {{"LSB", "5"}, "5", "5"},
      {{"LSB", "2", "MSB", "9"}, "9", "40000"},
      {{"MSB", "1", "MSB", "2"}, "12", "4"},
  };
  for (const Case& c : cases) {
    TSignal both("v", '0'), apart("v", '0');
    // Both rows get the same starting properties. Add is used because it keeps the second "MSB",
    // which AddNoDup would merge into the first.
    for (TSignal* s : {&both, &apart})
      for (int i = 0; i < 4 && c.before[i]; i += 2) {
        auto* p = new TProp;
        p->SetName(c.before[i]);
        p->SetValue(c.before[i + 1]);
        s->Props.Add(p);
      }
    both.SetBounds(c.msb, c.lsb);
    apart.SetMSB(c.msb);
    apart.SetLSB(c.lsb);
    const std::string what = std::string(c.msb) + ":" + c.lsb;
    // RowTexts lists properties in list order, so this compares the place where a missing bound is
    // inserted as well as its text.
    EXPECT_EQ(RowTexts(both), RowTexts(apart)) << what;
    EXPECT_EQ(both.GetIntMsb(), apart.GetIntMsb()) << what;
    EXPECT_EQ(both.GetIntLsb(), apart.GetIntLsb()) << what;
    EXPECT_EQ(both.GetBitSize(), apart.GetBitSize()) << what;
    EXPECT_EQ(both.BitCapacity, apart.BitCapacity) << what;
  }
  // A bound's own text, and a shared number text edited in one row only.
  TSignal a("a", '0'), b("b", '0');
  a.SetBounds("7", "0");
  b.SetBounds("7", "0");
  // The arguments point into the very properties being replaced, so the old texts must not go
  // before they have been read.
  a.SetBounds(a.GetMSB(), a.GetLSB());
  EXPECT_EQ(S(a.GetMSB()), "7");
  // Both rows were given the same "7". The edit makes it "9" in a, while b keeps "7" and so 7 - 0
  // + 1 = 8 bits.
  a.Props.Find("MSB")->value[0] = '9';
  EXPECT_EQ(S(a.GetMSB()), "9");
  EXPECT_EQ(S(b.GetMSB()), "7");
  EXPECT_EQ(b.GetBitSize(), 8);
}

TEST_F(SignalRow, AutomaticNames) {
  TSignal* a = host.Keep(new TSignal);
  TSignal* b = host.Keep(new TSignal);
  EXPECT_EQ(S(a->name), "SIG0");
  EXPECT_EQ(S(b->name), "SIG1");
  TSignal spacer("", '0');
  EXPECT_TRUE(spacer.IsSpacer());
  EXPECT_FALSE(spacer.NameAlreadyUsed(""));
  // The spacer was not given to the host, yet it sees "SIG1", because the question is put to the
  // host's rows.
  EXPECT_TRUE(spacer.NameAlreadyUsed("SIG1"));
  // The result is 0 for a usable name, -1 for an empty one and -2 for one with a blank in it. The
  // first event ends the spacer's right to an empty name.
  EXPECT_EQ(spacer.IsBadName(""), 0) << "a spacer while it has no events";
  spacer.AddSingleBitEvent('1', 10);
  EXPECT_EQ(spacer.IsBadName(""), -1);
  EXPECT_EQ(spacer.IsBadName("a b"), -2);
}

TEST_F(SignalRow, RenameKeepsNameHash) {
  TSignal s("old", '0');
  // hashFlag is still 0, so the new name reaches the row but the host hears nothing of it.
  s.SetName("plain");
  EXPECT_TRUE(host.hashLog.empty()) << "a row outside the hash";
  s.hashFlag = 1;
  // The log takes the row's name at the moment of the call. Removal must therefore come while the
  // name is still "plain", and the adding once it is "new"; in the other order the old entry could
  // not be found.
  s.SetName("new");
  ASSERT_EQ(host.hashLog.size(), 2u);
  EXPECT_EQ(host.hashLog[0], "-plain");
  EXPECT_EQ(host.hashLog[1], "+new");
  s.hashFlag = 0;
}

// The width is the distance between the bounds plus one, whichever is larger: 7 to 0 and 0 to 7
// both make 8 bits.
TEST_F(SignalRow, BitWidths) {
  TSignal s("v", '0');
  EXPECT_EQ(S(s.GetMSB()), "0");
  EXPECT_EQ(S(s.GetLSB()), "0");
  EXPECT_EQ(s.Props.Find("MSB"), nullptr) << "asking gives the default and stores nothing";
  EXPECT_EQ(s.Props.Find("LSB"), nullptr);
  EXPECT_EQ(s.GetBitSize(), 1);
  EXPECT_FALSE(s.IsNonZeroMSBLSB());
  s.SetMSB("7");
  s.SetLSB("0");
  EXPECT_EQ(s.GetBitSize(), 8);
  EXPECT_EQ(s.GetIntMsb(), 7);
  s.SetIntMsb(0);
  s.SetIntLsb(7);
  EXPECT_EQ(s.GetBitSize(), 8);
  EXPECT_EQ(S(s.Props.GetValueOrBlank("LSB")), "7");
  EXPECT_TRUE(s.IsNonZeroMSBLSB());
  // A width far beyond the bit text's room only records the new room.
  s.SetMSB("29999");
  s.SetLSB("0");
  EXPECT_EQ(s.GetBitSize(), 30000);
  // The room is one more than the number of bits: 30000 bits need 30001.
  EXPECT_EQ(s.BitCapacity, 30001);
  s.SetMSB(s.GetMSB());  // the property's own text
  EXPECT_EQ(s.GetIntMsb(), 29999);
  // Skipping two characters of "29999" leaves "999", so the new width is 999 - 0 + 1 = 1000.
  s.SetMSB(s.GetMSB() + 2);  // a part of it: the old text goes while it is read
  EXPECT_EQ(s.GetIntMsb(), 999);
  EXPECT_EQ(S(s.GetMSB()), "999");
  EXPECT_EQ(s.GetBitSize(), 1000);
  // A fresh row widened from its LSB alone: the missing MSB counts as 0,
  // and the room follows the new width, not the one before.
  TSignal low("w", '0');
  // With the missing MSB taken as 0 the width is 0 + 39999 + 1 = 40000.
  low.SetLSB("-39999");
  EXPECT_EQ(low.GetBitSize(), 40000);
  EXPECT_EQ(low.BitCapacity, 40001);
  EXPECT_EQ(low.Props.Find("MSB"), nullptr);
  // Equal bounds make one bit even when both are negative.
  low.SetIntMsb(-39999);
  EXPECT_EQ(low.GetBitSize(), 1);
  EXPECT_EQ(low.BitCapacity, 40001) << "a narrower width keeps the room";
}

TEST_F(SignalRow, PropertiesAndMembers) {
  TSignal s("p", '0');
  EXPECT_EQ(S(s.GetVerilogType()), "") << "the option's text (no options object: empty)";
  // FindAndExtract takes the property out of the list and leaves it to the caller, who deletes it.
  // An existing but empty property is answered as empty; only a missing one gives the "Default..."
  // text checked next.
  delete s.Props.FindAndExtract("VerilogType");
  EXPECT_EQ(S(s.GetVerilogType()), "DefaultVerilogType");
  delete s.Props.FindAndExtract("VhdlType");
  EXPECT_EQ(S(s.GetVhdlType()), "DefaultVhdlType");
  EXPECT_EQ(S(s.GetVerilogMapping()), "DefaultVerilogMapping");
  EXPECT_EQ(S(s.GetVhdlMapping()), "DefaultVhdlMapping");
  s.SetVhdlMapping("m");
  EXPECT_EQ(S(s.GetVhdlMapping()), "m");

  // The value "Default" makes Get look on to the property "DefaultSetup" and answer its "3ns".
  // Other values, like the "2ns" of Hold, are answered as they are, and a missing property gives
  // an empty text.
  s.Props.AddNoDup("Setup", "Default");
  s.Props.AddNoDup("DefaultSetup", "3ns");
  s.Props.AddNoDup("Hold", "2ns");
  EXPECT_EQ(S(s.Get("Setup")), "3ns");
  EXPECT_EQ(S(s.Get("Hold")), "2ns");
  EXPECT_EQ(S(s.Get("ClockToOutLH")), "");
  EXPECT_EQ(S(s.GetPropertyValue("None", "fallback")), "fallback");

  EXPECT_FALSE(s.GetDrawAnalog());
  s.SetDrawAnalog(true);
  EXPECT_TRUE(s.GetDrawAnalog());
  EXPECT_EQ(s.GetSizeRatio(), 1);
  s.SpecifySize(3);
  EXPECT_EQ(s.GetSizeRatio(), 3);

  // Adding property text alone is not enough for the getters below: SetDataMembersFromProperties
  // carries it into the members. NegTolerance has no property here and stays 0.
  s.Props.AddNoDup("SignalActionType", "2");
  s.Props.AddNoDup("PosTolerance", "1.5");  // a time in display units
  s.SetDataMembersFromProperties();
  EXPECT_EQ(s.GetSignalActionType(), 2);
  EXPECT_DOUBLE_EQ(s.GetPosTolerance(), TFixTime("1.5").GetValue());
  EXPECT_DOUBLE_EQ(s.GetNegTolerance(), 0.0);
  EXPECT_TRUE(s.IsPliWatched());
  EXPECT_TRUE(s.IsLocked());
  EXPECT_FALSE(s.IsWatchedNowWithGoodHandle());
  // Member and property are brought into line the other way round here. With the action type at 0
  // the lock goes as well.
  s.SetSignalActionType(0);
  s.SetPropertiesFromDataMembers();
  EXPECT_EQ(S(s.Props.GetValueOrBlank("SignalActionType")), "0");
  EXPECT_FALSE(s.IsLocked());
  // A second reason for the lock: the action type is still 0, and the property alone makes the row
  // simulated and locked.
  s.Props.AddNoDup("Simulate", "true");
  EXPECT_TRUE(s.IsSimulated());
  EXPECT_TRUE(s.IsLocked());
  s.Props.AddNoDup("NotEditable", "TRUE");
  EXPECT_FALSE(s.IsEditable());
}

TEST_F(SignalRow, DriverName) {
  TSignal s("d", '0');
  s.SetDirection("output");
  EXPECT_EQ(S(s.GetVerilogDriverName()), "d");
  s.SetDirection("inout");
  EXPECT_EQ(S(s.GetVerilogDriverName()), "d_driver");
  // 1020 letters and the seven of "_driver" would make 1027. The name is cut at 1023 characters,
  // which leaves "_dr" of the suffix.
  s.SetName(std::string(1020, 'n').c_str());
  std::string driver = s.GetVerilogDriverName();
  EXPECT_EQ(driver.size(), 1023u);
  EXPECT_EQ(driver, std::string(1020, 'n') + "_dr");
}

TEST_F(SignalRow, StatesAndHidden) {
  // Weak states toggle to weak ones and strong to strong; Z and X have no opposite and go to '0'.
  struct {
    char in, toggled;
  } toggles[] = {{'0', '1'}, {'H', 'L'}, {'L', 'H'}, {'1', '0'}, {'Z', '0'}, {'X', '0'}};
  for (auto t : toggles) EXPECT_EQ(ToggleState(t.in), t.toggled) << t.in;
  EXPECT_TRUE(IsWeak('H'));
  EXPECT_FALSE(IsWeak('1'));
  EXPECT_TRUE(IsHigh('H') && IsHigh('1') && IsLow('L') && IsLow('0'));

  TSignal s("h", '0');
  EXPECT_FALSE(s.IsHidden());
  s.Hidden = true;
  EXPECT_TRUE(s.IsHidden());
  char name[] = "h";
  EXPECT_TRUE(SignalHasMatchingName(&s, name));
}

TEST_F(SignalRow, ExtendedStateThroughRadix) {
  TSignal* s = host.Keep(new TSignal("bus", '0'));
  s->SetRadix("hex");
  s->SetMSB("7");
  // MSB 7 makes the row 8 bits wide, which is why the binary form of 1F has eight digits with its
  // leading zeros. In decimal it is 1 * 16 + 15 = 31.
  s->AddSmallEvent('V', 10, "1F", 1);
  TEventIterator it = s->GetFirstEventI();
  EXPECT_EQ(S(s->GetExState(&it, nullptr)), "1F");
  EXPECT_EQ(S(s->GetExState(&it, "hex")), "1F");
  EXPECT_EQ(S(s->GetExState(&it, "dec")), "31");
  EXPECT_EQ(S(s->GetExState(&it, "bin")), "'b00011111");
  // The radix given describes the incoming text, while the event stores it in the row's own:
  // decimal 255 is kept as "FF". With a null radix the text is taken as already in the row's
  // radix.
  s->SetExState(&it, "255", "dec");
  EXPECT_EQ(S(it.GetExStateRaw()), "FF");
  s->SetExState(&it, "A0", nullptr);
  EXPECT_EQ(S(it.GetExStateRaw()), "A0");
}

TEST_F(SignalRow, Invalidation) {
  // This row was never given to the host, so IsInActiveList answers false for it.
  TSignal outside("x", '0');
  outside.Invalidate(nullptr, 0, -1);
  EXPECT_TRUE(host.invalidated.empty()) << "a row of no list paints nothing";

  TSignal* s = host.Keep(new TSignal("s", '0'));
  // The end -1 stands for the whole row, so the start 10 plays no part. The host supplies the 640
  // of the width and the 40 of the top edge.
  s->Invalidate(nullptr, 10, -1);
  ASSERT_EQ(host.invalidated.size(), 1u);
  EXPECT_EQ(host.invalidated[0].left, 0);
  EXPECT_EQ(host.invalidated[0].right, 640) << "the whole width";
  EXPECT_EQ(host.invalidated[0].top, 40);

  s->AddSingleBitEvent('1', 100);
  s->AddSingleBitEvent('0', 200);
  s->AddSingleBitEvent('1', 300);
  // Empties the record, so that the single rectangle counted next can come only from
  // InvalidateSegments.
  host.invalidated.clear();
  // The next event after 250 is at 300, and two before it is the one at 100. The host turns times
  // into pixels one to one, so the rectangle's edges are those times.
  s->InvalidateSegments(nullptr, 250);
  ASSERT_EQ(host.invalidated.size(), 1u);
  EXPECT_EQ(host.invalidated[0].left, 100) << "from the event two before the next one";
  EXPECT_EQ(host.invalidated[0].right, 300);
}

TEST_F(SignalRow, Pens) {
  // The pens are static members shared by the rows, so they have to exist before one is chosen and
  // are deleted at the end of this test.
  TSignalObj::InitSignalPens();
  ASSERT_NE(TSignalObj::OutputPen, nullptr);
  std::unique_ptr<TGdiDC> dc = CreateHeadlessScreenDC();
  TDCGD gd(dc.get());
  // Asks the device context for the pen it really holds, so the checks see what SetPenColor
  // selected and not what it meant to select.
  auto current = [&] { return gd.GetCurrentObject(OBJ_PEN); };

  TSignal* s = host.Keep(new TSignal("p", '0'));
  // The last argument marks the event as driven. Only the '1' has it; the '0' and the weak 'H' do
  // not.
  s->AddSmallEvent('1', 10, nullptr, 1);
  s->AddSmallEvent('0', 20, nullptr, 0);
  s->AddSmallEvent('H', 30, nullptr, 0);
  TEventIterator driven = s->GetEventI(0), undriven = s->GetEventI(1), weak = s->GetEventI(2);

  s->SetDirection("inout");
  // Must be called again after a change of direction or action type, because it fills the global
  // gDefaultPenForCurrentSignal. For "inout" that stays null and SetPenColor picks a pen for each
  // event.
  s->DetermineDefaultPen();
  EXPECT_EQ(gDefaultPenForCurrentSignal, nullptr);
  s->SetPenColor(gd, &driven);
  EXPECT_EQ(current(), TSignalObj::OutputPen->GetHandle());
  s->SetPenColor(gd, &undriven);
  EXPECT_EQ(current(), TSignalObj::InputPen->GetHandle());
  s->SetPenColor(gd, &weak);
  EXPECT_EQ(current(), TSignalObj::WeakInputPen->GetHandle()) << "weak, not driven";

  // A direction of none of the four words: strong edges keep the pen.
  s->SetDirection("bidir");
  s->DetermineDefaultPen();
  // Selected as a marker that neither an input nor an output edge would choose, so finding it
  // again proves that the pen was left alone.
  gd.SelectObject(*TSignalObj::SimulatedPen);
  s->SetPenColor(gd, &driven);
  EXPECT_EQ(current(), TSignalObj::SimulatedPen->GetHandle());
  s->SetPenColor(gd, &weak);
  EXPECT_EQ(current(), TSignalObj::WeakInputPen->GetHandle());

  s->SetDirection("input");
  // Here one pen serves the row as a whole and the global is no longer null. An "internal" row
  // gets the same pen as an output.
  s->DetermineDefaultPen();
  EXPECT_EQ(gDefaultPenForCurrentSignal, TSignalObj::InputPen);
  s->SetDirection("internal");
  s->DetermineDefaultPen();
  EXPECT_EQ(gDefaultPenForCurrentSignal, TSignalObj::OutputPen);

  // Watched rows draw in the simulation colours.
  s->SetSignalActionType(kActionContinuouslySimulated);
  s->DetermineDefaultPen();
  EXPECT_EQ(gDefaultPenForCurrentSignal, TSignalObj::SimulatedNotFoundPen);
  int handle = 0;
  // What counts is that the handle is not null: the row moves from the not-found pen to the
  // simulated one. The int behind it only lends an address.
  s->AccessHandle = &handle;
  s->DetermineDefaultPen();
  EXPECT_EQ(gDefaultPenForCurrentSignal, TSignalObj::SimulatedPen);
  s->SetPenColor(gd, &weak);
  EXPECT_EQ(current(), TSignalObj::WeakSimulatedPen->GetHandle());
  // The context still holds WeakSimulatedPen. GDI does not allow a pen to be deleted while it is
  // selected, so the old one goes back first.
  gd.RestorePen();
  TSignalObj::DeleteSignalPens();
  EXPECT_EQ(TSignalObj::OutputPen, nullptr);
  // Deleting the pens must clear this pointer too, or it would still point at a pen that is gone.
  EXPECT_EQ(gDefaultPenForCurrentSignal, nullptr);
}

}  // namespace
}  // namespace signal_row_test
