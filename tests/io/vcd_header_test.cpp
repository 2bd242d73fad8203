// The VCD reader's definitions as writers lay them out: the white space
// between a variable's name and its bit range.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace vcd_header_test
