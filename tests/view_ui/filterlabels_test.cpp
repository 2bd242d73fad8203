// The file dialogs' filters as the user reads them: the patterns once, in
// the dialog's form, without the "s" the settings put after a script's
// patterns.
#include <gtest/gtest.h>

#include "view/ui/dgmfiles.h"

namespace filterlabels_test {
namespace {

TEST(FilterLabels, TheDialogShowsEachFilterWithItsPatternsOnce) {
  const struct {
    const char* label;
    const char* pattern;
    const char* shown;
  } cases[] = {
      {"Timing Project (*.tim)", "*.tim", "Timing Project (*.tim)"},
      {"Verilog (*.v)s", "*.v", "Verilog (*.v)"},
      {"Agilent Pattern Generator(disk)(*.hpd)s", "*.hpd", "Agilent Pattern Generator(disk) (*.hpd)"},
      {"TDML (*.tdml;*.tdm)", "*.tdm;*.tdml", "TDML (*.tdm *.tdml)"},
      {"Agilent Fast Binary Out(Logic Analyzer) (*.bin)", "*.bin", "Agilent Fast Binary Out(Logic Analyzer) (*.bin)"},
      {"Default for file extension", "*.tim;*.vcd", "Default for file extension (*.tim *.vcd)"},
  };
  for (const auto& c : cases) EXPECT_EQ(DialogFilterOf({{c.label, c.pattern, "x"}}), c.shown) << c.label;
  EXPECT_EQ(DialogFilterOf({{"A (*.a)", "*.a", "x"}, {"B (*.b)s", "*.b", "y"}}), "A (*.a);;B (*.b)");
  // A description that merely ends in "s" keeps it.
  EXPECT_EQ(WithoutScriptMark("Text Files"), "Text Files");
}

}  // namespace
}  // namespace filterlabels_test
