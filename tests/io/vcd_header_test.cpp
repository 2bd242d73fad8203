// The VCD reader's definitions as writers lay them out (the white space
// between a variable's name and its bit range), and the loader's tables of
// what it read of them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "importfixture.h"
#include "io/import/importcore.h"
#include "io/import/vcd.h"
#include "model/signals/importlists.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

namespace vcd_header_test {

class VcdHeader : public iotest::ImportFixture {
 protected:
  void TearDown() override {
    delete gSignalLoader;
    gSignalLoader = nullptr;
    iotest::ImportFixture::TearDown();
  }
  // Both passes over every variable; the loader stays in gSignalLoader.
  TVcdSignalLoader* ImportAll(const std::string& text) {
    const std::string path = dir.File("h.vcd");
    kvtest::WriteFile(path, text);
    if (!RunImporter(path.c_str(), VCD_To_IF)) return nullptr;
    auto* loader = dynamic_cast<TVcdSignalLoader*>(gSignalLoader);
    if (!loader) return nullptr;
    for (TTreeNodeIterator it(&loader->Root); it.Valid(); it.GoNextTreeNode())
      if (TSignal* s = it.GetSignal()) loader->ChosenSignals.addAtTail(s);
    loader->LoadSelectedSignals(&loader->ChosenSignals);
    return loader;
  }
  static std::string Tree(TSignalLoader& loader) {
    std::string out;
    for (TTreeNodeIterator it(&loader.Root); it.Valid(); it.GoNextTreeNode())
      if (it.GetSignal()) out += std::string(it.GetName()) + "=" + it.GetFullName() + " ";
    return out;
  }
  // Everything the import gives of a file whose one scope is named scope:
  // the tree, each row with its bounds and waveform, and the messages, with
  // the scope's name written as "S".
  std::string Imported(const std::string& scope, const std::string& defs, const std::string& body) {
    boxes.Clear();
    TVcdSignalLoader* loader =
        ImportAll("$timescale 1ns $end\n$scope module " + scope + " $end\n" + defs + "$var wire 1 # ok $end\n" + body);
    if (!loader) return "<not read>";
    std::string out = Tree(*loader) + "\n";
    for (const char* row : {"data", "sel", "\\sel", "ok"})
      if (TSignal* s = Row((scope + "." + row).c_str()))
        out += std::string(row) + "[" + s->GetMSB() + ":" + s->GetLSB() + "] " + Wave(s) + "\n";
    for (const auto& b : boxes.Shown()) out += b.text + "\n";
    for (std::size_t at; (at = out.find(scope + ".")) != std::string::npos;) out.replace(at, scope.size(), "S");
    return out;
  }

  kvtest::TTempDir dir;
};

TEST_F(VcdHeader, ATabBeforeTheBitRangeIsWhiteSpaceLikeABlank) {
  // A writer that aligns its columns with tabs: IEEE 1364's grammar parts
  // the tokens of a $var by any white space, so each file reads as the
  // same file with a blank where the tab is.
  const std::string kBody =
      "$upscope $end\n$enddefinitions $end\n#0\nb0011 !\nb01 \"\n0#\n#10\nb1010 !\nb10 \"\n1#\n#20\n";
  struct {
    const char* scope;
    const char* tabbed;
    const char* blank;
    const char* tree;
  } cases[] = {
      {"m", "$var wire 4 ! data\t[3:0] $end\n$var wire 2 \" sel\t[1:0] $end\n",
       "$var wire 4 ! data [3:0] $end\n$var wire 2 \" sel [1:0] $end\n", "data[3:0]=S.data sel[1:0]=S.sel ok=S.ok "},
      // After an escaped name's closing blank, and around the last word.
      {"n", "$var\twire 4 ! data [3:0]\t$end\n$var wire 2 \" \\sel \t[1:0] $end\n",
       "$var wire 4 ! data [3:0] $end\n$var wire 2 \" \\sel  [1:0] $end\n",
       "data[3:0]=S.data \\sel[1:0]=S.\\sel ok=S.ok "},
  };
  for (const auto& c : cases) {
    const std::string tabbed = Imported(c.scope, c.tabbed, kBody);
    EXPECT_EQ(tabbed, Imported(std::string(c.scope) + "0", c.blank, kBody)) << c.tabbed;
    EXPECT_EQ(tabbed.substr(0, tabbed.find('\n')), c.tree) << c.tabbed;
    EXPECT_NE(tabbed.find("data[3:0] V:"), std::string::npos) << tabbed;
    EXPECT_EQ(tabbed.find("left out"), std::string::npos) << tabbed;
  }
  // A line end between the name and its range is no blank: that variable
  // is left out with its line, the others load.
  const std::string broken = Imported("q", "$var wire 4 ! data\n[3:0] $end\n", kBody);
  EXPECT_NE(broken.find("line 3: $var wire 4 ! data [3:0] $end left out"), std::string::npos) << broken;
  EXPECT_NE(broken.find("ok[0:0] "), std::string::npos) << broken;
  EXPECT_EQ(broken.find("data["), std::string::npos) << broken;
}

// The loader's tables of variables and codes, as the scan fills them for
// a dump of thousands of variables and a second scan empties and refills
// them: every signal keeps its own variable, an erased one has none, and
// both list their items in the order they came.
TEST(VcdLoaderTables, KeepEveryVariableAndCodeThroughGrowthAndErasure) {
  TVcdSignalLoader loader;
  std::vector<TSignal> rows(3000);
  auto code = [](std::size_t i) { return "c" + std::to_string(i); };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    loader.Vars.insert_or_assign(&rows[i], {code(i), i % 2 == 0});
    loader.Codes.insert(code(i % 2000));  // aliased codes come once
  }
  EXPECT_EQ(loader.Codes.size(), 2000u);
  EXPECT_EQ(loader.Codes.count("c1999"), 1u);
  EXPECT_EQ(loader.Codes.count("c2000"), 0u);
  EXPECT_EQ(*loader.Codes.begin(), "c0");
  for (std::size_t i = 0; i < rows.size(); i += 3) loader.Vars.erase(&rows[i]);
  EXPECT_EQ(loader.Vars.size(), 2000u);
  // Erased ones come back after the rest, the others keep their place.
  for (std::size_t i = 0; i < rows.size(); i += 6) loader.Vars[&rows[i]].code = "again" + std::to_string(i);
  std::string order;
  std::size_t seen = 0;
  loader.Vars.ForEach([&](const TSignal* s, const TVcdSignalLoader::TVar& var) {
    const std::size_t i = static_cast<std::size_t>(s - rows.data());
    if (seen++ < 4) order += var.code + " ";
    EXPECT_EQ(var.code, i % 6 == 0 ? "again" + std::to_string(i) : code(i));
  });
  EXPECT_EQ(seen, 2500u);
  EXPECT_EQ(order, "c1 c2 c4 c5 ");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TVcdSignalLoader::TVar* var = loader.Vars.find(&rows[i]);
    if (i % 3 == 0 && i % 6 != 0) {
      EXPECT_EQ(var, nullptr) << i;
    } else {
      ASSERT_NE(var, nullptr) << i;
      EXPECT_EQ(var->integer, i % 6 != 0 && i % 2 == 0) << i;
    }
  }
  EXPECT_EQ(loader.Vars.at(&rows[1]).code, "c1");
  EXPECT_THROW(loader.Vars.at(&rows[3]), std::out_of_range);
}

}  // namespace vcd_header_test
