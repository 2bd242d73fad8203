// Every script and library the program calls by name is shipped in its
// program directory: the default lists of the filter, menu-script and routine
// registries, and the scripts and libraries the program runs by itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "options/scriptmgr.h"
#include "platform/dirs.h"
#include "support/testutil.h"

namespace fs = std::filesystem;

namespace {

// The converters the program has built in: these name no file.
const std::set<std::string> kBuiltIn = {
    "AUTO_EXT_To_IF", "GUESS_FROM_FILE_DATA_To_IF", "TIM_To_IF",   "TDML_To_IF",     "FREEPARM_To_IF",
    "FREETEXT_To_IF", "VCD_To_IF",    "WFM_To_IF",   "HPFASTBIN_To_IF", "HPL_To_IF",  "HPWave_To_IF",
    "OSCOPE_To_IF",   "POD_To_IF",    "TVECTOR_To_IF", "ADPLD_To_IF",   "AWF_To_IF",  "VHDL_To_IF",
    "ALT_To_IF",      "GERMAN_To_IF", "CSDF_To_IF",  "IF_To_TIM",      "IF_To_TDML", "IF_To_FILTERTIM",
    "IF_To_FREEPARM", "IF_To_FREETEXT", "IF_To_VHD", "IF_To_CMD",      "IF_To_CIR",  "HP_PatGen_Binary"};

std::vector<TScript> Defaults(const char* section) {
  TScriptMgr registry(section);
  registry.UseDefaultsInsteadOfINI();
  std::vector<TScript> entries;
  TScriptList* list = registry.GetScriptList();
  for (auto* e = list->head.next; e != &list->tail; e = e->next) entries.push_back(*e->item);
  return entries;
}

std::string Shipped(const std::string& relative) { return kv::JoinPath(kv::ProgramDir(), relative); }

bool IsShippedFile(const std::string& relative) { return fs::is_regular_file(Shipped(relative)); }

TEST(ShippedScripts, EveryFilterAndMenuScriptOfTheDefaultListsIsShipped) {
  int scripts = 0;
  for (const char* section : {"Import Filters", "Export Filters", "Dynamic Scripts"}) {
    const std::vector<TScript> entries = Defaults(section);
    ASSERT_FALSE(entries.empty()) << section;
    for (const TScript& s : entries) {
      const std::string name(s.Script);
      if (kBuiltIn.count(name)) continue;
      ++scripts;
      EXPECT_TRUE(IsShippedFile("perl/" + name)) << section << ": \"" << s.Description << "\" names " << name;
    }
  }
  // 3 import scripts, 21 export scripts, 3 menu scripts.
  EXPECT_EQ(scripts, 27);
}

// The routines name subroutines of the test-bench generator, which carries
// out the samples' conditions and actions.
TEST(ShippedScripts, EverySampleRoutineIsDefinedByAShippedScript) {
  std::string code;
  for (const auto& entry : fs::recursive_directory_iterator(Shipped("perl")))
    if (entry.is_regular_file()) code += kvtest::ReadFile(entry.path().string());
  if (code.find("package TestBenchGenerator") == std::string::npos)
    GTEST_SKIP() << "the test-bench generator is not shipped in this tree";
  for (const char* section : {"Conditional Routines", "Action Routines"})
    for (const TScript& s : Defaults(section)) {
      const std::string name(s.Script);
      EXPECT_TRUE(std::regex_search(code, std::regex("\\bsub\\s+(\\w+::)*" + name + "\\b")))
          << section << ": \"" << s.Description << "\" names the routine " << name;
    }
}

// What the program runs by itself: the evaluator and start-up scripts, the
// equation and formula scripts, the flip-flop libraries of the simulation
// options and the register models they hold.
TEST(ShippedScripts, TheScriptsAndLibrariesTheProgramRunsByItselfAreShipped) {
  for (const char* name : {"perl/persist.pl", "perl/indirect.pl", "perl/datadumper.pl", "perl/autoexec.pl", "perl/tbooleqn.pl",
                           "perl/tboolvhd.pl", "perl/cmdeqn.pl", "perl/autostat.pl", "perl/EvalPerlExpression.pl",
                           "perl/chroform.pl", "inertialdelay.v", "transportdelay.v", "exactdelay.v"})
    EXPECT_TRUE(IsShippedFile(name)) << name;
}

}  // namespace
