// The project model, its file names, the option text and the pasted HDL.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/process.h"
#include "project/cmdline.h"
#include "project/instantiate.h"
#include "project/projecthost.h"
#include "project/simproject.h"
#include "support/testutil.h"

namespace {

// Runs a test inside a fresh temporary directory (interning is relative to it).
class InTempDir {
 public:
  InTempDir() : fOld(std::filesystem::current_path()) { std::filesystem::current_path(fDir.Path()); }
  ~InTempDir() { std::filesystem::current_path(fOld); }
  std::string File(const std::string& n) const { return fDir.File(n); }
  const std::string& Path() const { return fDir.Path(); }

 private:
  kvtest::TTempDir fDir;
  std::filesystem::path fOld;
};

std::vector<std::string> Texts(DList<TMyString*>* list) {
  std::vector<std::string> v;
  for (auto* e = list->head.next; e != &list->tail; e = e->next) v.push_back(static_cast<const char*>(*e->item));
  return v;
}

class RecordingHost : public IProjectHost {
 public:
  void ProcessTimFile(TSFileName* f) override { timHooks.push_back(f->Canonical()); }
  void DiagramRemoved(const char* c) override { removed.push_back(c); }
  std::string ActiveDiagramFile() override { return diagram; }
  void CloseReportTab(TSFileName* f) override { closedTabs.push_back(f->Canonical()); }
  std::vector<std::string> timHooks, removed, closedTabs;
  std::string diagram;
};

TEST(FileNames, InterningFollowsTheFullPathAndTheCurrentDirectory) {
  InTempDir dir;
  TSFileName* a = TSFileName::NewTSFileName("a.v");
  EXPECT_EQ(a, TSFileName::NewTSFileName("./a.v"));
  EXPECT_EQ(a, TSFileName::NewTSFileName((dir.Path() + "/sub/../a.v").c_str()));
  EXPECT_EQ(TSFileName::NewTSFileName(""), TSFileName::NewTSFileName(nullptr));
  EXPECT_TRUE(TSFileName::NewTSFileName("")->IsEmpty());
  std::filesystem::create_directory(dir.File("sub"));
  std::filesystem::current_path(dir.File("sub"));
  EXPECT_NE(a, TSFileName::NewTSFileName("a.v")) << "a relative text names another file after a change of directory";
  EXPECT_STREQ(a->GetNameAndExt(), "a.v");
  EXPECT_STREQ(a->GetExtOnly(), ".v");
  EXPECT_STREQ(a->GetNameOnly(), "a");
}

TEST(FileNames, ModificationIsSeenOnceAndNoFileIsEverCreated) {
  InTempDir dir;
  kvtest::WriteFile(dir.File("t.v"), "module t; endmodule\n");
  TSFileName* t = TSFileName::NewTSFileName("t.v");
  EXPECT_FALSE(t->IsFileModified(true));
  std::filesystem::last_write_time(dir.File("t.v"), std::filesystem::last_write_time(dir.File("t.v")) +
                                                        std::chrono::seconds(5));
  EXPECT_TRUE(t->IsFileModified(true));
  EXPECT_FALSE(t->IsFileModified(true));

  TSFileName* late = TSFileName::NewTSFileName("late.v");
  EXPECT_FALSE(late->IsFileModified(false));
  EXPECT_FALSE(std::filesystem::exists(dir.File("late.v"))) << "asking a time creates nothing";
  kvtest::WriteFile(dir.File("late.v"), "x");
  EXPECT_TRUE(late->IsFileModified(true));

  TProjectFile pf("missing.v");
  EXPECT_FALSE(pf.IsModified(true));
  EXPECT_FALSE(std::filesystem::exists(dir.File("missing.v")));
}

TEST(FileNames, RelativePathsAndClassifiers) {
  struct Case {
    const char *base, *path, *want;
  } cases[] = {
      {"/home/user/prj/", "/home/user/prj/src/top.v", "src/top.v"},
      {"/home/user/prj/", "/home/user/lib/cells.v", "../lib/cells.v"},
      {"/home/user/prj/", "/opt/eda/x.v", "../../../opt/eda/x.v"},
      {"/", "/opt/eda/x.v", "/opt/eda/x.v"},  // a base without words
      {"/home/prj", "//server/share/x.v", "//server/share/x.v"},
  };
  for (const Case& c : cases) {
    TMyString out;
    TSFileName::CreateRelativeFileName(c.base, c.path, &out);
    EXPECT_STREQ(static_cast<const char*>(out), c.want) << c.base << " " << c.path;
  }
  for (const char* t : {"a.v", "/x/a.v", "c:x.v", "//s/x", "", "x"}) EXPECT_FALSE(IsPCRelativePath(t)) << t;
  EXPECT_TRUE(IsPCAbsolutePath("c:x.v"));
  EXPECT_FALSE(IsPCAbsolutePath("c"));
}

TEST(FileNames, DisplayFormAndModelFiles) {
  InTempDir dir;
  EXPECT_STREQ(TSFileName::NewTSFileName("here.v")->GetDisplayFileName(1024, true), "here.v");
  EXPECT_STREQ(TSFileName::NewTSFileName("/opt/x/far.v")->GetDisplayFileName(1024, true), "/opt/x/far.v");

  RecordingHost host;
  IProjectHost* old = SetProjectHost(&host);
  // A saved diagram's model lies beside it, not in the current directory.
  const std::string designs = dir.File("designs");
  std::filesystem::create_directory(designs);
  host.diagram = designs + "/a.tim";
  TSFileName* aTim = GetSimFile();
  EXPECT_EQ(std::string(aTim->Canonical()), designs + "/aTim.v");
  host.closedTabs.clear();
  host.diagram = designs + "/b.tim";
  TSFileName* bTim = GetSimFile();
  EXPECT_EQ(std::string(bTim->Canonical()), designs + "/bTim.v");
  EXPECT_EQ(host.closedTabs, std::vector<std::string>{designs + "/aTim.v"});
  host.closedTabs.clear();
  EXPECT_EQ(GetSimFile(), bTim);
  EXPECT_TRUE(host.closedTabs.empty());
  EXPECT_EQ(std::string(GetSdfFile()->GetNameAndExt()), "bTim.sdf");
  SetProjectHost(old);
}

TEST(Project, ConstructionAndClean) {
  InTempDir dir;
  TSimulationProject p;
  std::string exe = ProjectExeDir();
  EXPECT_EQ(Texts(p.GetIncludeDirectoryList()), std::vector<std::string>{exe});
  EXPECT_EQ(Texts(p.GetLibraryDirectoryList()), std::vector<std::string>{exe + "lib/verilog/"});
  EXPECT_EQ(Texts(p.GetLibraryExtensionList()), (std::vector<std::string>{".v", ".vo"}));
  EXPECT_STREQ(p.GetLogFile()->GetNameAndExt(), "verilog.log");
  EXPECT_STREQ(p.GetKeyFile()->GetNameAndExt(), "verilog.key");
  EXPECT_TRUE(p.showWatch && p.interactiveMode && p.clearReportBeforeBuild && p.GetFileNamesShown() &&
              p.GetHideEmptyLists() && p.GetAddTopLevelSignals() && p.GetReturnToIdle());
  EXPECT_FALSE(p.dumpWatch || p.GetIncludeParameters() || p.IsModified() || p.needsModelLibrary);
  EXPECT_EQ(p.GetDelayType(), SIMPROJECT_TYPICAL_DELAY);
  EXPECT_STREQ(p.GetSimulationLanguage(), "vhdl") << "an empty dialect";
  EXPECT_TRUE(std::string(p.GetTemplateFile()).ends_with("templatefiles/diagram.vhd"));
  p.SetSimulationLanguageDialect("Verilog");
  EXPECT_STREQ(p.GetSimulationLanguage(), "verilog");
  EXPECT_TRUE(std::string(p.GetTemplateFile()).ends_with("diagram.v"));
  p.SetSimulationLanguageDialect("Vera");
  EXPECT_STREQ(p.GetSimulationLanguage(), "vera");

  p.AddFile("x.v", false, false);
  p.AddIncludeDirectory("/inc");
  p.SetDelayType(SIMPROJECT_MAX_DELAY);
  p.Clear();
  p.Clear();
  EXPECT_EQ(Texts(p.GetLibraryExtensionList()), (std::vector<std::string>{".v", ".vo", ".v", ".vo", ".v", ".vo"}))
      << "construction and each Clear append the two extensions";
  EXPECT_EQ(Texts(p.GetLibraryDirectoryList()).size(), 1u);
  EXPECT_EQ(Texts(p.GetIncludeDirectoryList()), std::vector<std::string>{exe});
  EXPECT_EQ(p.GetFileList()->getItemsInContainer(), 0);
  EXPECT_EQ(p.GetDelayType(), SIMPROJECT_TYPICAL_DELAY);
  EXPECT_STREQ(p.GetSimulationLanguageDialect(), "");
}

TEST(Project, BreakPointsToggleAndKeepFilesApart) {
  InTempDir dir;
  TSimulationProject p;
  TSFileName* one = TSFileName::NewTSFileName("/a/top.v");
  TSFileName* two = TSFileName::NewTSFileName("/b/top.v");
  EXPECT_TRUE(p.AddBreakPoint(one, 7, true));
  TBreakPoint* b = p.FindBreakPoint(one, 7, -1);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->IsActive() && b->IsLineBreakPoint());
  b->IncrementCount();
  p.AddBreakPoint(one, 7, true);
  EXPECT_FALSE(b->IsActive()) << "adding again switches it off";
  EXPECT_EQ(b->GetCount(), 0);
  p.AddBreakPoint(one, 7, true);
  EXPECT_TRUE(b->IsActive());
  EXPECT_EQ(p.GetBreakList()->getItemsInContainer(), 1);

  p.AddBreakPoint(two, 7, true);
  EXPECT_NE(p.FindBreakPoint(two, 7, -1), b);
  // Deleting names a file: the other file's breakpoint at the same line stays.
  EXPECT_TRUE(p.DeleteBreakPoint(two, 7));
  EXPECT_EQ(p.FindBreakPoint(one, 7, -1), b);
  EXPECT_EQ(p.FindBreakPoint(two, 7, -1), nullptr);
  // A file the engine names by another path still finds it by its name.
  EXPECT_EQ(p.GetBreakPoint(TSFileName::NewTSFileName("/c/top.v"), 7), b);
  EXPECT_FALSE(p.DeleteBreakPoint(one, 8));

  p.AddBreakPoint(12.7, true);
  TBreakPoint* t = p.GetBreakPoint(12.7 + 1e-4);
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->IsTimeBreakPoint());
  EXPECT_EQ(p.FindBreakPoint(EmptyFileName(), -1, 12.7 + 1e-4), nullptr) << "finding compares times exactly";
  EXPECT_TRUE(p.DeleteBreakPoint(12.7));
  EXPECT_FALSE(p.DeleteBreakPoint(nullptr));

  TBreakPoint odd(3, EmptyFileName(), -1, true, false);
  odd.SetLine(4);
  EXPECT_TRUE(odd.IsTimeBreakPoint()) << "a breakpoint without a file becomes a time breakpoint";
  odd.SetAttributes(4, one, -1);
  EXPECT_TRUE(odd.IsLineBreakPoint());

  p.SetModified(false);
  p.AddBreakPoint(two, 1, true);
  EXPECT_TRUE(p.IsModified());
  p.ClearFileFromBreakList(one);
  EXPECT_EQ(p.GetBreakList()->getItemsInContainer(), 1);
  EXPECT_TRUE(p.FindBreakPoint(two, 1, -1));
}

TEST(Project, FilesAndHooks) {
  InTempDir dir;
  RecordingHost host;
  IProjectHost* old = SetProjectHost(&host);
  TSimulationProject p;
  p.SetSimulationLanguageDialect("Verilog");
  TSFileName* d = TSFileName::NewTSFileName("d.tim");
  TSFileName* v = TSFileName::NewTSFileName("v.v");
  EXPECT_TRUE(p.AddFile(d, false, false));
  EXPECT_EQ(host.timHooks.size(), 1u);
  EXPECT_FALSE(p.AddFile(d, true, false));
  EXPECT_FALSE(p.GetFileList()->FindFromTSFileName(d)->isLibrary);
  EXPECT_FALSE(p.AddFile(d, true, true));
  EXPECT_TRUE(p.GetFileList()->FindFromTSFileName(d)->isLibrary) << "update changes only the library flag";
  EXPECT_EQ(host.timHooks.size(), 1u) << "the diagram hook runs once";
  EXPECT_FALSE(p.ContainsCompilableNonLibraryFiles());
  EXPECT_FALSE(p.NonTimFiles());
  EXPECT_TRUE(p.AddFileAtTop(v, false, false));
  EXPECT_EQ(p.GetFileList()->head.next->item->file, v);
  EXPECT_TRUE(p.ContainsCompilableNonLibraryFiles());
  EXPECT_TRUE(p.ContainsFile(v));
  p.AddBreakPoint(d, 3, true);
  EXPECT_TRUE(p.RemoveFile(d));
  EXPECT_EQ(host.removed, std::vector<std::string>{d->Canonical()});
  EXPECT_EQ(p.GetBreakList()->getItemsInContainer(), 0) << "the file's breakpoints go with it";
  EXPECT_FALSE(p.RemoveFile(d));
  EXPECT_TRUE(p.AddStaticFile(d, false, false));
  EXPECT_FALSE(p.AddStaticFile(d, false, false));
  EXPECT_TRUE(p.RemoveStaticFile(d));
  EXPECT_FALSE(p.RemoveStaticFile(d));
  EXPECT_TRUE(p.AddIncludeDirectory("/i"));
  EXPECT_FALSE(p.AddIncludeDirectory("/i"));
  EXPECT_TRUE(p.AddLibraryExtension(".sv"));
  EXPECT_FALSE(p.AddLibraryExtension(".v"));
  SetProjectHost(old);
}

TEST(Project, FileKinds) {
  InTempDir dir;
  struct Case {
    const char* path;
    bool diagram, vhdl, log, nonText;
  } cases[] = {
      {"a.TIM", true, false, false, true},   {"x/b.vcd", true, false, false, true},
      {"c.vhdl", false, true, false, false}, {"c.VHD", false, true, false, false},
      {"r.log", false, false, true, false},  {"p.hpj", false, false, false, true},
      {"q.bk", false, false, false, true},   {"noext", false, false, false, false},
      {"dir.tim/file", false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsDiagramFile(c.path), c.diagram) << c.path;
    EXPECT_EQ(IsHdlFile(c.path), !c.diagram) << c.path;
    EXPECT_EQ(IsVHDLFile(c.path), c.vhdl) << c.path;
    EXPECT_EQ(IsLogFile(c.path), c.log) << c.path;
    EXPECT_EQ(IsNonTextFile(c.path), c.nonText) << c.path;
  }
  kvtest::WriteFile(dir.File("t1.v"), "// QUENNARBLE Template FILE\nmodule m; endmodule\n");
  kvtest::WriteFile(dir.File("t2.v"), "// quennarble template file");
  kvtest::WriteFile(dir.File("t3.v"), "module m; endmodule\n// quennarble template file");
  kvtest::WriteFile(dir.File("t4.v"), "");
  EXPECT_TRUE(IsTemplateFile(dir.File("t1.v").c_str()));
  EXPECT_FALSE(IsTemplateFile(dir.File("t2.v").c_str())) << "27 characters without a line feed";
  EXPECT_FALSE(IsTemplateFile(dir.File("t3.v").c_str()));
  EXPECT_FALSE(IsTemplateFile(dir.File("t4.v").c_str()));
  EXPECT_FALSE(IsTemplateFile(dir.File("none.v").c_str()));
}

// The design sources a project compiles are those in its own language:
// never a library, a template, nor a file in another language.
TEST(Project, CompilableFilesAreInTheProjectsLanguage) {
  InTempDir dir;
  kvtest::WriteFile(dir.File("tb.v"), "// quennarble template file\nmodule testbench; endmodule\n");
  kvtest::WriteFile(dir.File("dTim.v"), "// Auto-generated test bench created by kelvane at noon\nmodule velmor_top; endmodule\n");
  struct Case {
    const char* dialect;
    std::vector<const char*> files;  // a name starting with '+' is a library
    bool compilable;
  } cases[] = {
      {"Verilog", {"c.v"}, true},
      {"Verilog", {"c.sv"}, true},
      {"Verilog", {"+lib.v", "tb.v", "dTim.v", "a.vhd", "b.vr"}, false},
      {"VHDL 93", {"c.v", "b.vr"}, false},
      {"VHDL 87", {"a.VHDL"}, true},
      {"Vera", {"c.v", "a.vhd"}, false},
      {"Vera", {"b.vr"}, true},
  };
  for (const Case& c : cases) {
    TSimulationProject p;
    p.SetSimulationLanguageDialect(c.dialect);
    std::string what = c.dialect;
    for (const char* f : c.files) {
      p.AddFile(dir.File(f[0] == '+' ? f + 1 : f).c_str(), f[0] == '+', false);
      what += std::string(" ") + f;
    }
    EXPECT_EQ(p.ContainsCompilableNonLibraryFiles(), c.compilable) << what;
  }
  EXPECT_STREQ(SourceLanguage("x/a.Vhd"), "vhdl");
  EXPECT_STREQ(SourceLanguage("b.vrh"), "vera");
  EXPECT_STREQ(SourceLanguage("dir.vhd/noext"), "verilog");
}

TEST(Project, CommandFileListsTheVerilogFiles) {
  InTempDir dir;
  TSimulationProject p;
  p.SetProjectFileName(dir.File("alu.hpj").c_str());
  for (const char* f : {"a.v", "b.V", "c.vhd", "d.tim", "lib.v"}) p.AddFile(f, std::string(f) == "lib.v", false);
  ASSERT_TRUE(p.ExportCommandFile());
  EXPECT_EQ(kvtest::ReadFile(dir.File("alu.vc")), dir.File("a.v") + "\n" + dir.File("lib.v") + "\n");

  // A project without a file name has nowhere to write: the box names the file.
  kv::TScriptedMessageBoxes boxes;
  TSimulationProject q;
  q.SetProjectFileName((dir.File("missing") + "/p.hpj").c_str());
  EXPECT_FALSE(q.ExportCommandFile());
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Could not create file: " + dir.File("missing") + "/p.vc");
  // The name of a project without an extension, in a directory with a dot.
  q.SetProjectFileName("/x.d/proj");
  EXPECT_EQ(q.CommandFileName(), "/x.d/proj.vc");
}

TEST(Project, SimulatorErrorsDisplay) {
  InTempDir dir;
  TSimulatorError e("syntax error", 12, TSFileName::NewTSFileName("/w/counter.v"), -1, 0);
  EXPECT_STREQ(e.GetDisplayText(), "Error in counter.v(12): syntax error");
  TSimulatorError w("odd", 3, EmptyFileName(), 5, 1);
  EXPECT_TRUE(w.IsWarning());
  EXPECT_STREQ(w.GetDisplayText(), "Warning in <No File Found>(3): odd");
  TSimulatorError copy(e);
  EXPECT_STREQ(copy.GetDisplayText(), "Error in counter.v(12): syntax error");
}

TEST(CommandLine, OptionTextOfAProject) {
  InTempDir dir;
  TSimulationProject p;
  FlushStrings(*p.GetIncludeDirectoryList());
  FlushStrings(*p.GetLibraryDirectoryList());
  FlushStrings(*p.GetLibraryExtensionList());
  std::string log = p.GetLogFile()->Canonical(), key = p.GetKeyFile()->Canonical();
  EXPECT_EQ(std::string(CommandLineParameters(&p)), " -l \"" + log + "\" -k \"" + key + "\" +typdelays");

  p.AddIncludeDirectory("/inc/a");
  p.AddIncludeDirectory("/inc/with blank");
  p.AddLibraryDirectory("/lib");
  p.AddLibraryExtension(".v");
  p.AddLibraryExtension(".vo");
  p.SetDelayType(SIMPROJECT_MIN_DELAY);
  p.definesText = " +define+WIDTH=8+FAST";
  p.SetLogFile("/x/NoLog.txt");
  std::string text = static_cast<const char*>(CommandLineParameters(&p));
  EXPECT_EQ(text, " -l nolog -k \"" + key +
                      "\" -y \"/lib\" \"+incdir+/inc/a+/inc/with blank\" +libext+.v+.vo +mindelays +define+WIDTH=8+FAST");

  std::vector<char> buf(text.begin(), text.end());
  buf.push_back('\0');
  std::vector<char*> words(buf.size() / 2 + 2);
  int n = SplitQuotedWordsFromDialog(buf.data(), words.data(), ' ', true);
  std::vector<std::string> got(words.begin(), words.begin() + n);
  EXPECT_EQ(got, (std::vector<std::string>{"-l", "nolog", "-k", key, "-y", "/lib", "+incdir+/inc/a+/inc/with blank",
                                           "+libext+.v+.vo", "+mindelays", "+define+WIDTH=8+FAST"}));
}

TEST(CommandLine, Splitter) {
  struct Case {
    const char* text;
    bool skip;
    std::vector<std::string> words;
  } cases[] = {
      {"", true, {""}},
      {"   ", true, {""}},
      {"a b", true, {"a", "b"}},
      {"a  b ", true, {"a", "b"}},
      {"a  b", false, {"a", "", "b"}},
      {"ab\"cd\"ef", true, {"ef"}},
      {"\"x y\" z", true, {"x y", "z"}},
      {"a \"open to the end", true, {"a", "open to the end"}},
  };
  for (const Case& c : cases) {
    std::string t = c.text;
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    std::vector<char*> words(buf.size() + 2);
    int n = SplitQuotedWordsFromDialog(buf.data(), words.data(), ' ', c.skip);
    EXPECT_EQ(std::vector<std::string>(words.begin(), words.begin() + n), c.words) << '[' << c.text << ']';
  }
  // Separators in a row without skipping need more entries than half the
  // text: with a room the rest stays in the last word instead of overrunning.
  char text[] = ",,,,,,";
  char* words[3];
  int n = SplitQuotedWordsFromDialog(text, words, ',', false, 3);
  EXPECT_EQ(n, 3);
}

TEST(Instantiation, Texts) {
  TInstComponent c{"alu", {{"clk", 0, 0, "wire"}, {"d", 7, 0, "wire"}, {"q", 0, 3, "reg"}, {"s", 5, 5, "reg"}}};
  using V = std::vector<std::string>;
  EXPECT_EQ(NamedInstantiationText(c, "verilog"),
            (V{"alu alu( ", "  .clk (clk ),", "  .d (d ),", "  .q (q ),", "  .s (s )", " );"}));
  EXPECT_EQ(NamedInstantiationText(c, "vera"), NamedInstantiationText(c, "vhdl"));
  EXPECT_EQ(NamedInstantiationText(c, "vhdl"),
            (V{"aluMUT: alu port map( ", "  clk => clk ,", "  d => d ,", "  q => q ,", "  s => s ", " );"}));
  EXPECT_EQ(VerilogInstantiationText(c), (V{"alu alu( ", "clk,", "d,", "q,", "s", " );"}));
  EXPECT_EQ(VhdlInstantiationText(c),
            (V{"aluMUT: alu port map( ", "clk,", "d(7 downto 0),", "q(0 downto 3),", "s(5 downto 5)", " );"}));
  EXPECT_EQ(VhdlComponentDeclarationText(c),
            (V{"component alu port(", "      clk: wire,", "      d: wire_vector(7 downto 0),",
               "      q: reg_vector(0 to 3),", "      s: reg", " );"}));
  TInstComponent none{"empty", {}};
  EXPECT_EQ(NamedInstantiationText(none, "verilog"), (V{"empty empty( ", " );"}));
}

TEST(Instantiation, VerilogFormCompiles) {
  KV_REQUIRE_TOOL("iverilog");
  kvtest::TTempDir dir;
  TInstComponent c{"alu", {{"clk", 0, 0, "wire"}, {"d", 7, 0, "wire"}}};
  std::string src = "module alu(clk, d); input clk; input [7:0] d; endmodule\nmodule tb;\nreg clk; reg [7:0] d;\n";
  for (const std::string& l : NamedInstantiationText(c, "verilog")) src += l + "\n";
  src += "endmodule\n";
  kvtest::WriteFile(dir.File("tb.v"), src);
  kv::TProcessResult r = kv::RunProcess({"iverilog", "-g1995", "-o", dir.File("tb.vvp"), dir.File("tb.v")}, 60000);
  EXPECT_EQ(r.exitCode, 0) << src;
}

}  // namespace
