// The call texts of the test-bench macros: entries by project language and
// the run-mode suffixes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "testbench/macrotext.h"

namespace {

using TMacro = ITestBenchHost::TMacro;
using TNames = std::vector<std::optional<std::string>>;

TMacro Macro(const char* name, TNames state, TNames parms, TNames stored) {
  TMacro m;
  m.name = name;
  m.stateVariableInputs = std::move(state);
  m.parameterInputs = std::move(parms);
  m.storedOutputParams = std::move(stored);
  return m;
}

TEST(MacroText, EntriesByLanguage) {
  struct Case {
    TMacro macro;
    const char* language;
    const char* entry;
  } cases[] = {
      {Macro("apply_reset", {"clk_en"}, {"t_hold"}, {"q_out"}), "verilog",
       "apply_reset( clk_en , t_hold ); // stored sample outputs=q_out"},
      {Macro("apply_reset", {"clk_en"}, {"t_hold"}, {"q_out"}), "vhdl",
       "apply_reset( alu_tb , clk_en , t_hold ); -- stored sample outputs=q_out"},
      {Macro("apply_reset", {}, {}, {}), "verilog", "apply_reset; "},
      // A VHDL call always names the project.
      {Macro("apply_reset", {}, {}, {}), "vhdl", "apply_reset( alu_tb ); "},
      // The label repeats for each stored output.
      {Macro("m", {}, {}, {"q1", "q2"}), "verilog", "m; // stored sample outputs=q1 , // stored sample outputs=q2"},
      // Vera comments as C++ does.
      {Macro("m", {"a"}, {}, {"q"}), "vera", "m( a ); // stored sample outputs=q"},
      // An element that is no name is left out; the separator before it
      // stays.
      {Macro("m", {"a", std::nullopt}, {}, {}), "verilog", "m( a ,  ); "},
      {Macro("m", {std::nullopt, "a"}, {}, {}), "verilog", "m( a ,  ); "},
      {Macro("m", {}, {}, {std::nullopt, "q"}), "verilog", "m; // stored sample outputs=// stored sample outputs=q"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MacroEntryText(c.macro, c.language, "alu_tb"), c.entry) << c.macro.name << " in " << c.language;
  EXPECT_EQ(GetCommentString("verilog"), "// ");
  EXPECT_EQ(GetCommentString("vhdl"), "-- ");
  EXPECT_EQ(GetCommentString("vera"), "// ");
}

TEST(MacroText, RunModes) {
  struct Case {
    const char* text;
    bool looping;
    bool nowait;
    const char* call;
  } cases[] = {
      {"apply_reset( clk_en , t_hold ); ", true, true, "apply_reset_looping_nowait( clk_en , t_hold ); "},
      {"apply_reset( clk_en , t_hold ); ", false, false, "apply_reset( clk_en , t_hold ); "},
      {"apply_reset( clk_en , t_hold ); ", false, true, "apply_reset_nowait( clk_en , t_hold ); "},
      {"apply_reset; ", true, false, "apply_reset_looping;"},
      {"apply_reset; ", false, false, "apply_reset;"},
      // A name that ends in a suffix loses it unless its button is checked.
      {"apply_reset_looping; ", false, false, "apply_reset;"},
      {"apply_reset_looping; ", true, false, "apply_reset_looping;"},
      {"apply_reset_looping_nowait( a ); ", false, true, "apply_reset_nowait( a ); "},
      // The stored-output comment of a call without arguments stays whole.
      {"m; // stored sample outputs=q", true, false, "m_looping; // stored sample outputs=q"},
      // Only the macro's name is searched for the suffixes.
      {"m( a_nowait , b_looping ); ", true, false, "m_looping( a_nowait , b_looping ); "},
      {"m; // stored sample outputs=x_nowait", false, true, "m_nowait; // stored sample outputs=x_nowait"},
      {"bare", true, false, "bare_looping;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AddModeInfo(c.text, c.looping, c.nowait), c.call) << c.text << " " << c.looping << c.nowait;
  // Texts far beyond the old 8 KB buffer.
  const std::string arg(20000, 'a');
  EXPECT_EQ(AddModeInfo("m( " + arg + " ); ", true, true), "m_looping_nowait( " + arg + " ); ");
}

}  // namespace
