// The project window over a compiled design: its rows in both views, the
// project commands, the context menus, watching, the in-place edit, and the
// options and convert dialogs.
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <iostream>
#include <set>

#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/sfttree.h"
#include "project/projectfile.h"
#include "project/simproject.h"
#include "project/ui/convertdlg.h"
#include "project/ui/projinstall.h"
#include "project/ui/projmenus.h"
#include "project/ui/projopts.h"
#include "project/ui/projuihooks.h"
#include "project/ui/projwnd.h"
#include "simulator/treebuild.h"
#include "support/testutil.h"
#include "zemblsrc/engine_fixture.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass2.h"

namespace {

// The bit range of d and the reg on q matter to the context menu test: they come out as
// wire_vector(3 downto 0) and reg in the VHDL declaration. The order clk, d, q is also the order
// of the inserted lines.
const char* kCell = R"(module cell(clk, d, q);
  input clk;
  input [3:0] d;
  output q;
  reg q;
  wire n;
endmodule
)";
// mid is instantiated twice, so one of its ports stands for two signals in the design, m1.clk and
// m2.clk. The blank third connection of c1 leaves q unconnected, yet c1.q must still turn up when
// everything is watched.
const char* kTop = R"(module mid(clk);
  input clk;
  cell c1(clk, 4'b0, );
endmodule
module top;
  reg clk;
  mid m1(clk);
  mid m2(clk);
endmodule
)";

// The directory is made first because QPixmap::save does not create missing folders. The result of
// save is ignored, so a picture is there to be looked at and never decides whether a test passes.
void SavePicture(QWidget& w, const char* name) {
  QString dir = QString::fromStdString(kvtest::OutputDir());
  QDir().mkpath(dir);
  w.grab().save(dir + "/" + name);
}

// Records what watching hands to the diagram.
class TWatchHost : public TProjectUiHost {
 public:
  // Each entry is the parent's display text, a dot and the signal's name, such as "m1.clk" for an
  // instance or "<<< top >>>.clk" for a top module. A connection without a parent gives an entry
  // that starts with the dot.
  bool AddWatchSignalToDiagram(TSimulationProject*, TTreeConnectionInst* c) override {
    watched.push_back(std::string(c->GetParent() ? c->GetParent()->GetDisplayString() : "") + "." + c->GetName());
    return true;
  }
  std::vector<std::string> watched;
};

class ProjectUi : public enginetest::EngineTest {
 protected:
  // The old working directory must be read before it is changed, or TearDown could not return to
  // it. The hooks are cleared before two are set, so none from an earlier test remains.
  // ValidFileName is static and outlives a project, hence the reset for each test.
  void SetUp() override {
    EngineTest::SetUp();
    fOld = std::filesystem::current_path();
    std::filesystem::current_path(fDir.Path());
    InstallProjectUi(&host);
    ProjectUiHooks() = TProjectUiHooks();
    ProjectUiHooks().setFrameCaption = [this](const std::string& c) { caption = c; };
    ProjectUiHooks().insertAtCurrent = [this](const std::string& l) { inserted.push_back(l); };
    TProjectWindow::ValidFileName = false;
  }
  // The view goes first, while the hooks and the host it may call still exist. The hooks are then
  // replaced because their lambdas hold this fixture's address, which is invalid once the test
  // object is gone.
  void TearDown() override {
    DestroyProjectView();
    ProjectUiHooks() = TProjectUiHooks();
    InstallProjectUi();
    std::filesystem::current_path(fOld);
    EngineTest::TearDown();
  }
  // Passing true makes a view with a new untitled project when there is none, so the first use of
  // Window() or Project() in a test has that side effect. To ask whether a view exists, call
  // GetCurrentProjectView(false) instead.
  TProjectWindow* Window() { return GetCurrentProjectView(true)->GetWindow(); }
  TSimulationProject* Project() { return Window()->GetProject(); }
  std::string File(const std::string& n) const { return fDir.File(n); }

  // Writes the sources, puts them into the project, compiles them and
  // shows the design in the window.
  void Compile(const std::vector<std::pair<std::string, std::string>>& sources) {
    for (const auto& [name, text] : sources) {
      kvtest::WriteFile(File(name), text);
      Project()->AddFile(File(name).c_str(), false, false);
      names.push_back(TSFileName::NewTSFileName(File(name).c_str())->Canonical());
      Source(text, names.back().c_str());
      // Each source is parsed right after it is handed over, in the order given. A failing ASSERT
      // leaves only Compile, not the test that called it, so later failures in the same test may
      // be mere consequences.
      ASSERT_EQ(zembl::prog_parse(), 0);
    }
    // The hierarchy is built only after all sources are parsed, since a module may instantiate one
    // from another file, as top.v does with cell. Errors are checked before the tree is taken from
    // the result; front() is evaluated only when that check fails, so the list is not empty then.
    zembl::build_hierarchy();
    zembl::BuildHierarchyForTopLevel();
    ASSERT_TRUE(client.errors.empty()) << client.errors.front().text;
    Project()->SetSuperModule(CreateOstrivanTree());
    // The instantiation lists, as the back end fills them after a compile.
    if (TTreeModule* top = Project()->GetSuperModule()->GetTheTopModule()) top->AddInstanceAndSubComponentInstances();
    Window()->SetCallStackRef(Project()->GetSuperModule());
    Window()->SetRebuildTreeFlag(true);
    Window()->Refresh();
  }
  // A row reads "level:text", for example "2:m1", so equal names at different depths stay apart.
  // The text comes from the tree's current access column, so a test that has moved it must set it
  // back to 0 before it calls Rows or RowOf.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    TSftTree* t = Window()->GetTree();
    for (int r = 0; r < t->GetCount(); ++r) rows.push_back(std::to_string(t->GetItemLevel(r)) + ":" + t->GetText(r));
    return rows;
  }
  // Returns the first match. A missing row is a non-fatal failure and gives -1, so the test runs
  // on with that value unless it asserts on the index itself.
  int RowOf(const std::string& levelAndText) {
    std::vector<std::string> rows = Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == levelAndText) return static_cast<int>(i);
    ADD_FAILURE() << "no row " << levelAndText;
    return -1;
  }
  void Show(int w = 420, int h = 360) {
    Window()->resize(w, h);
    Window()->show();
    // Handles the events that show and resize have queued, so that the window is laid out before a
    // picture is grabbed or keys are sent to it.
    QApplication::processEvents();
  }

  kvtest::TTempDir fDir;
  std::filesystem::path fOld;
  TWatchHost host;
  std::string caption;
  std::vector<std::string> inserted;
  // A deque keeps its elements in place on push_back. The c_str() pointer that Compile passes to
  // Source therefore stays valid while more names are added; in a vector, growth could move short
  // strings and leave the pointer dangling.
  std::deque<std::string> names;
};

TEST_F(ProjectUi, NewProjectMakesOneViewWithAnUntitledVerilogProject) {
  TProjectView* view = GetCurrentProjectView(true);
  ASSERT_TRUE(view);
  EXPECT_EQ(GetCurrentProjectView(true), view);
  EXPECT_STREQ(view->GetViewName(), "TProjectView");
  EXPECT_EQ(caption, "Project - untitled.hpj");
  EXPECT_FALSE(TProjectWindow::ValidFileName);
  EXPECT_STREQ(Project()->GetSimulationLanguageDialect(), "Verilog");
  EXPECT_TRUE(Project()->GetFileNamesShown() && Project()->GetHideEmptyLists());
  EXPECT_EQ(Window()->GetTree()->GetCount(), 0);
  EXPECT_EQ(GetCurrentSimulationProject(), Project());
  Project()->SetModified(true);
  EXPECT_EQ(caption, "Project - untitled.hpj*");
  DestroyProjectView();
  // The argument must be false here: with true the call would make a new view and could not show
  // that the old one is gone.
  EXPECT_EQ(GetCurrentProjectView(false), nullptr) << "no project is made by the check";
}

TEST_F(ProjectUi, FileAndHierarchyViews) {
  Project()->AddFile(File("alu.tim").c_str(), false, false);
  Compile({{"cell.v", kCell}, {"top.v", kTop}});
  // The flag is written straight into the list entry, past the window, which is why the rebuild
  // flag and Refresh follow. The lookup result is used unchecked because Compile has just added
  // cell.v.
  Project()->GetFileList()->FindFromTSFileName(TSFileName::NewTSFileName(File("cell.v").c_str()))->isLibrary = true;
  Window()->SetRebuildTreeFlag(true);
  Window()->Refresh();
  std::vector<std::string> rows = Rows();
  ASSERT_GE(rows.size(), 4u);
  int cellFile = RowOf("0:" + File("cell.v"));
  int timFile = RowOf("0:" + File("alu.tim"));
  TSftTree* t = Window()->GetTree();
  EXPECT_EQ(Window()->GetMyBitmapKind(cellFile), 4) << "an open library file";
  EXPECT_EQ(Window()->GetMyBitmapKind(timFile), 6) << "a timing diagram";
  EXPECT_TRUE(t->GetItemExpand(cellFile)) << "level-0 rows open one level";
  for (int r = 0; r < t->GetCount(); ++r)
    if (t->GetItemLevel(r) > 0 && t->GetItemExpandable(r)) {
      EXPECT_FALSE(t->GetItemExpand(r)) << rows[r];
    }
  Show();
  SavePicture(*Window(), "project_window_file_view.png");

  Window()->ToggleTreeControlViewWithUpdate();
  EXPECT_FALSE(Project()->GetFileNamesShown());
  rows = Rows();
  int top = RowOf("0:<<< top >>>");
  ASSERT_GE(top, 0);
  t->Expand(top, true, true);
  int m1 = RowOf("2:m1");
  t->SetAccessColumn(2);
  EXPECT_EQ(t->GetText(m1), "mid");
  t->SetAccessColumn(0);
  Show();
  SavePicture(*Window(), "project_window_hierarchy_view.png");

  // A starting point: row 0 then stands for the node that was at m1.
  t->SetCaretIndex(m1);
  // The starting point is taken from the caret row, so the caret must be set first. The levels are
  // counted anew from that node: the row that was "2:m1" becomes "0:m1", and the offset keeps its
  // former index.
  Window()->SetStartingPoint();
  EXPECT_EQ(Window()->GetStartingPointOffset(), m1);
  EXPECT_EQ(Rows().front(), "0:m1");
  CallStackItem node;
  Window()->GetTreeControlIndex(0, node);
  EXPECT_STREQ(node.GetName(), "m1");
  Window()->Refresh();
  EXPECT_EQ(Rows().front(), "0:m1") << "a refresh keeps the starting point";
  // Row 0 of the shortened tree is row m1 of the full one. After the reset the selection must be 0
  // plus the old offset, which is m1, so the user stays on the same node.
  t->SetCaretIndex(0);
  Window()->ResetStartingPoint();
  EXPECT_EQ(Window()->GetStartingPointOffset(), 0);
  EXPECT_EQ(Window()->GetSelectedItem(), m1);
  Window()->ToggleHiddenItemsWithUpdate();
  EXPECT_FALSE(Project()->GetHideEmptyLists());
  EXPECT_EQ(Window()->GetSelectedItem(), 0);
}

TEST_F(ProjectUi, SaveAsOpenAndTheSaveQuestion) {
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;
  Compile({{"cell.v", kCell}});
  // The name has no extension, and the save must supply it: "design" becomes design.hpj, with
  // design.dsk written beside it.
  dialogs.AnswerFile(File("design"));
  EXPECT_EQ(Window()->WndSave(), 1) << "an untitled project asks for a name";
  EXPECT_EQ(dialogs.Shown().back(), "Save Project As");
  EXPECT_TRUE(std::filesystem::exists(File("design.hpj")));
  EXPECT_TRUE(std::filesystem::exists(File("design.dsk")));
  EXPECT_TRUE(TProjectWindow::ValidFileName);
  EXPECT_EQ(caption, "Project - design.hpj");
  // The check that both files are well-formed XML runs only where xmllint is installed; elsewhere
  // it is left out without a failure.
  if (kv::ProgramExists("xmllint")) {
    for (const char* f : {"design.hpj", "design.dsk"})
      EXPECT_EQ(kv::RunProcess({"xmllint", "--noout", File(f)}, 30000).exitCode, 0) << f;
  }

  dialogs.AnswerFile(File("design.prj"));
  EXPECT_EQ(Window()->WndSaveAs(), 1);
  EXPECT_FALSE(TProjectWindow::ValidFileName) << "a name without .hpj asks again at the next save";
  dialogs.AnswerFile("");
  EXPECT_EQ(Window()->WndSave(), kv::IDCANCEL);

  // A changed project: New asks, and Cancel keeps it.
  Project()->SetModified(true);
  TSimulationProject* before = Project();
  // Answers are queued before the call, since NewProject returns only after its question has been
  // answered.
  boxes.Answer(kv::IDCANCEL);
  TProjectWindow::NewProject(nullptr, TMyString(), TMyString(), true);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "design.prj has changed.\nSave changes?");
  EXPECT_EQ(boxes.Shown()[0].caption, kv::ProgramName());
  EXPECT_EQ(Project(), before);

  // The project is still marked as changed, because Cancel left it alone, so opening another one
  // asks again. No lets the open go ahead without saving. From here on, before is only compared as
  // an address.
  boxes.Answer(kv::IDNO);
  TProjectWindow::OpenProject(File("design.hpj").c_str());
  EXPECT_NE(Project(), before);
  EXPECT_TRUE(TProjectWindow::ValidFileName);
  EXPECT_TRUE(Project()->ContainsFile(TSFileName::NewTSFileName(File("cell.v").c_str())));
  EXPECT_FALSE(Project()->IsModified());

  boxes.Clear();
  TSimulationProject* open = Project();
  TProjectWindow::OpenProject(File("nothere.hpj").c_str());
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown()[0].text, "The file " + File("nothere.hpj") + " could not be found.");
  EXPECT_EQ(boxes.Shown()[0].caption, "Error: File not found.");
  EXPECT_EQ(Project(), open);

  // The file breaks off with its elements unclosed and holds a line number that is no number. The
  // report must name the file followed by a colon, and the project object must still be the one
  // opened before.
  kvtest::WriteFile(File("bad.hpj"), "<SimulationProject>\n<BreakList>\n<Break File=\"a.v\" Line=\"?\"/>\n");
  boxes.Clear();
  TProjectWindow::OpenProject(File("bad.hpj").c_str());
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_NE(boxes.Shown()[0].text.find("bad.hpj:"), std::string::npos) << boxes.Shown()[0].text;
  EXPECT_EQ(Project(), open) << "a bad file leaves the open project";
}

TEST_F(ProjectUi, AddAndRemoveFiles) {
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;
  kvtest::WriteFile(File("a.v"), "module a; endmodule\n");
  dialogs.AnswerFile(File("a.v") + "\n" + File("b.v") + "\n" + File("c.v"));
  Window()->AddFilesWithUpdate(0);
  EXPECT_EQ(dialogs.Shown().back(), "Add File(s)");
  std::vector<std::string> order;
  // head and tail are end markers inside the list and hold no file, so the walk starts at
  // head.next and stops on reaching the address of tail.
  for (auto* e = Project()->GetFileList()->head.next; e != &Project()->GetFileList()->tail; e = e->next)
    order.push_back(e->item->file->GetNameAndExt());
  EXPECT_EQ(order, (std::vector<std::string>{"c.v", "b.v", "a.v"})) << "the last listed is added first";
  EXPECT_TRUE(std::filesystem::exists(File("b.v"))) << "a missing file is made empty";
  EXPECT_EQ(kvtest::ReadFile(File("a.v")), "module a; endmodule\n");
  EXPECT_TRUE(Project()->IsModified());
  EXPECT_TRUE(Window()->IsModified());

  dialogs.AnswerFile("");
  Window()->AddFilesWithUpdate(6);
  EXPECT_EQ(kv::LastPreselectedFilterIndex(), 6) << "Add Diagrams opens on Timing Diagrams";

  // A row that is no file: the note.
  Compile({{"cell.v", kCell}});
  Window()->ToggleTreeControlViewWithUpdate();
  Window()->GetTree()->SetCaretIndex(1);
  Window()->RemoveFileWithUpdate();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "Please select a file in the project window to delete.\n");
  // A file row: the file and the modules it defines go.
  Window()->ToggleTreeControlViewWithUpdate();
  int cell = RowOf("0:" + File("cell.v"));
  Window()->GetTree()->SetCaretIndex(cell);
  // Makes sure the module is there before the removal; otherwise the check after the Delete key
  // would pass without having shown anything.
  ASSERT_TRUE(Project()->GetSuperModule()->Exists("cell"));
  Window()->EvVKeyToItem(Qt::Key_Delete);
  EXPECT_FALSE(Project()->ContainsFile(TSFileName::NewTSFileName(File("cell.v").c_str())));
  EXPECT_FALSE(Project()->GetSuperModule()->Exists("cell"));
}

TEST_F(ProjectUi, ContextMenus) {
  std::vector<std::vector<TProjectContextMenu::Entry>> shown;
  int choose = -1;
  // Takes the place of the user: it receives the entries of each menu and returns the index to
  // choose, or -1 for none. choose is captured by reference, so setting it before Execute is
  // enough.
  TProjectContextMenu::SetResponder([&](const std::vector<TProjectContextMenu::Entry>& e) {
    shown.push_back(e);
    return choose;
  });
  int saves = 0;
  ProjectUiHooks().projectSave = [&] { ++saves; };
  auto texts = [](const std::vector<TProjectContextMenu::Entry>& e) {
    std::vector<std::string> v;
    for (const auto& x : e) v.push_back(x.text);
    return v;
  };
  const std::vector<std::string> base = {"",         "Add HDL File(s)...", "Add Timing Diagram(s)...",
                                         "Expand Item", "Copy Harrowquill Template File...", "",
                                         "New Project", "Open Project...",   "Save Project",
                                         "Save Project As..."};
  TProjectContextMenu plain;
  // Indexes count the separators too: in base, entries 0 and 5 are empty, which makes 8 "Save
  // Project". The saves counter then proves that the matching hook ran.
  choose = 8;
  plain.Execute(false, false);
  EXPECT_EQ(texts(shown.back()), base);
  EXPECT_EQ(saves, 1);

  Project()->SetSimulationLanguageDialect("Verilog");
  Project()->SetProjectFileName(File("p.hpj").c_str());
  choose = -1;
  // shown[0] is the plain menu, so these three are shown[1] to shown[3]. The diagram and the VHDL
  // file have a fifth entry of their own at index 4; notes.txt has only four, and 4 plus the 10 of
  // base gives 14.
  for (const char* f : {"alu.tim", "x.vhd", "notes.txt"}) {
    TTreeFile file(TSFileName::NewTSFileName(File(f).c_str()));
    TFileItemContextMenu menu(&file);
    menu.Execute(true, false);
  }
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[1][4].text, "Open " + File("alu.v"));
  EXPECT_EQ(shown[2][4].text, "Generate Test Bench...");
  EXPECT_EQ(shown[3][4].text, "") << "four own entries, then the base separator";
  EXPECT_EQ(shown[3].size(), 14u);

  // The model file of a diagram that has none: the message names it.
  kv::TScriptedMessageBoxes boxes;
  TTreeFile tim(TSFileName::NewTSFileName(File("alu.tim").c_str()));
  TFileItemContextMenu timMenu(&tim);
  choose = 4;
  timMenu.Execute(true, false);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "File Not Found: " + File("alu.v"));
  EXPECT_EQ(boxes.Shown()[0].caption, "File Error");

  // A component: instantiation text, and the declaration only in VHDL.
  Compile({{"cell.v", kCell}});
  TTreeModule* cell = Project()->GetSuperModule()->GetModule("cell", false);
  ASSERT_TRUE(cell);
  choose = 2;
  TComponentInstContextMenu comp(cell);
  comp.Execute(false, false);
  EXPECT_EQ(shown.back()[3].text, "") << "no declaration in a Verilog project";
  EXPECT_EQ(inserted, (std::vector<std::string>{"cell cell( ", "  .clk (clk ),", "  .d (d ),", "  .q (q )", " );"}));
  Project()->SetSimulationLanguageDialect("VHDL 93");
  inserted.clear();
  choose = 3;
  TComponentInstContextMenu vhdl(cell);
  vhdl.Execute(false, false);
  EXPECT_EQ(shown.back()[3].text, "Declare Model Component");
  EXPECT_EQ(inserted, (std::vector<std::string>{"component cell port(", "      clk: wire,",
                                                "      d: wire_vector(3 downto 0),", "      q: reg", " );"}));
  // The responder refers to the local variables shown and choose, so it must be removed before the
  // test returns.
  TProjectContextMenu::SetResponder({});

  // The picture of a file item's menu.
  QMenu menu;
  for (const auto& e : shown[1]) {
    QAction* a = e.text.empty() ? menu.addSeparator() : menu.addAction(QString::fromStdString(e.text));
    a->setEnabled(!e.grey);
  }
  menu.adjustSize();
  SavePicture(menu, "project_context_menu_file.png");
}

TEST_F(ProjectUi, WatchingEveryInstantiation) {
  Compile({{"cell.v", kCell}, {"top.v", kTop}});
  Window()->ToggleTreeControlViewWithUpdate();
  TTreeModule* top = Project()->GetSuperModule()->GetModule("top", false);
  ASSERT_TRUE(top);
  Window()->WatchCurrentModuleWithRecurse(top);
  ASSERT_FALSE(host.watched.empty());
  EXPECT_EQ(host.watched.front(), "<<< top >>>.clk") << "parents first";
  EXPECT_NE(std::find(host.watched.begin(), host.watched.end(), "c1.q"), host.watched.end());

  // The port clk of module mid: watched in both instances m1 and m2.
  host.watched.clear();
  TSftTree* t = Window()->GetTree();
  int mid = RowOf("0:mid");
  t->Expand(mid, true, true);
  int clk = -1;
  // The search starts below mid because other modules have a clk as well, and it accepts level 2
  // only, where the module's own ports stand. It ends at the first hit.
  for (int r = mid + 1; r < t->GetCount() && clk < 0; ++r)
    if (t->GetText(r) == "clk" && t->GetItemLevel(r) == 2) clk = r;
  ASSERT_GE(clk, 0);
  t->SetCaretIndex(clk);
  Window()->GetInstancesAndWatchThem(false);
  EXPECT_EQ(host.watched, (std::vector<std::string>{"m2.clk", "m1.clk"})) << "one per instantiation";
}

TEST_F(ProjectUi, ValueTextsAndTheStateCellEdit) {
  struct Case {
    const char* text;
    int format;
    std::string value;
  } cases[] = {{"1", 4, "1"},        {"`h 1F", 4, "1F"}, {"`b 17", 2, "17"}, {"`w 101", 1, "101"},
               {"`d 9", 3, "9"},     {"`s hi", 8, "hi"}};
  // A text without a prefix gets format 4, the same as with `h. What follows the prefix is kept as
  // typed: "`b 17" gives "17".
  for (const Case& c : cases) {
    TProjectEditValue v = ParseEditValue(c.text, 8);
    EXPECT_EQ(v.format, c.format) << c.text;
    EXPECT_EQ(v.text, c.value) << c.text;
  }
  EXPECT_EQ(ParseEditValue("`a 1", 1).scalar, 1);
  EXPECT_EQ(ParseEditValue("`a z", 1).scalar, 3);
  EXPECT_EQ(ParseEditValue("`a q", 1).scalar, 2);
  EXPECT_EQ(ParseEditValue("`i 42", 32).integer, 42);
  EXPECT_EQ(ParseEditValue("`r 2.5", 64).real, 2.5);
  EXPECT_FALSE(ParseEditValue("`q", 8).hasText);
  // Each digit sets one bit in both numbers of a pair: 1 is (1,0), x is (1,1), 0 is (0,0) and z is
  // (0,1). Read from left to right, 1x0z gives 1100 for the first and 0101 for the second. 36 bits
  // do not fit into one 32-bit word, hence two pairs.
  TProjectEditValue vec = ParseEditValue("`v 1x0z", 36);
  ASSERT_EQ(vec.vector.size(), 2u) << "36 bits need two words";
  EXPECT_EQ(vec.vector[0].first, 0b1100u);
  EXPECT_EQ(vec.vector[0].second, 0b0101u);

  Compile({{"cell.v", kCell}});
  Window()->ToggleTreeControlViewWithUpdate();
  Show(500, 400);
  TSftTree* t = Window()->GetTree();
  int cell = RowOf("0:<<< cell >>>");
  t->Expand(cell, true, true);
  int clk = RowOf("2:clk");
  std::vector<int> formats;
  ProjectUiHooks().setValue = [&](void*, const TProjectEditValue& v, int) { formats.push_back(v.format); };
  t->SetCaretIndex(clk);
  Window()->StartEditValue(clk, 3);
  ASSERT_TRUE(Window()->GetEdit());
  QTest::keyClick(Window()->GetEdit(), Qt::Key_Return);
  EXPECT_TRUE(Window()->GetEdit()) << "an empty text leaves the edit open";
  QTest::keyClicks(Window()->GetEdit(), "`a 1");
  QTest::keyClick(Window()->GetEdit(), Qt::Key_Tab);
  QTest::keyClick(Window()->GetEdit(), Qt::Key_Return);
  EXPECT_FALSE(Window()->GetEdit());
  // Exactly one entry: neither Return on the empty text nor Tab has set a value, only the last
  // Return has.
  EXPECT_EQ(formats, std::vector<int>{5});
  t->SetAccessColumn(3);
  EXPECT_EQ(t->GetText(clk), "`a 1");
  // A row that is no connection: the cell is emptied, nothing is set.
  int ports = clk - 1;
  t->SetCaretIndex(ports);
  Window()->StartEditValue(ports, 3);
  QTest::keyClicks(Window()->GetEdit(), "5");
  QTest::keyClick(Window()->GetEdit(), Qt::Key_Return);
  t->SetAccessColumn(3);
  EXPECT_EQ(t->GetText(ports), "");
  EXPECT_EQ(formats.size(), 1u);
  t->SetAccessColumn(0);
  Window()->StartEditValue(clk, 3);
  Window()->EvQuitEditValue();
  EXPECT_FALSE(Window()->GetEdit());
}

TEST_F(ProjectUi, OptionsDialog) {
  TSimulationProject* p = Project();
  p->SetProjectFileName(File("p.hpj").c_str());
  p->SetModified(false);
  p->SetLogFileText("");
  std::vector<std::string> built;
  ProjectOptionsHooks().buildProject = [&](int argc, char** argv, TSimulationProject* q) {
    for (int i = 1; i < argc; ++i) built.push_back(argv[i]);
    // What the command-line reader does with these words.
    auto plusList = [](const std::string& w, std::size_t from) {
      // Both "+incdir+" and "+libext+" are 8 characters long, hence the start at 8. Empty pieces
      // are dropped: "+libext+.v++.sv" gives ".v" and ".sv". Without a further plus the piece runs
      // to the end of the word, and pos then passes the end and stops the loop.
      std::vector<std::string> items;
      std::size_t pos = from;
      while (pos < w.size()) {
        std::size_t plus = w.find('+', pos);
        if (plus == std::string::npos) plus = w.size();
        if (plus > pos) items.push_back(w.substr(pos, plus - pos));
        pos = plus + 1;
      }
      return items;
    };
    for (int i = 1; i < argc; ++i) {
      std::string w = argv[i];
      // -y takes the next word as its directory, and ++i consumes it so that it is not read as an
      // option. The test on argc keeps a trailing -y from reaching past the words.
      if (w == "-y" && i + 1 < argc) q->AddLibraryDirectory(argv[++i]);
      if (w.rfind("+incdir+", 0) == 0)
        for (const std::string& d : plusList(w, 8)) q->AddIncludeDirectory(d.c_str());
      if (w.rfind("+libext+", 0) == 0)
        for (const std::string& x : plusList(w, 8)) q->AddLibraryExtension(x.c_str());
      if (w == "+mindelays") q->SetDelayType(SIMPROJECT_MIN_DELAY);
      if (w == "+typdelays") q->SetDelayType(SIMPROJECT_TYPICAL_DELAY);
      if (w == "+maxdelays") q->SetDelayType(SIMPROJECT_MAX_DELAY);
    }
  };
  {
    TProjectOptionsDlg dlg(nullptr, p);
    EXPECT_STREQ(p->GetLogFileText(), "verilog.log") << "an empty log text becomes the log's name";
    EXPECT_EQ(dlg.Ctl<QLineEdit>(1073)->text(), "verilog.log");
    EXPECT_EQ(dlg.Ctl<QComboBox>(1053)->count(), 4);
    QString line = dlg.Ctl<QLineEdit>(1059)->text();
    EXPECT_TRUE(line.contains("+typdelays")) << line.toStdString();
    dlg.show();
    QApplication::processEvents();
    SavePicture(dlg, "project_options_dialog.png");
    dlg.CmOk();
    EXPECT_FALSE(p->IsModified()) << "OK without changes";
  }
  {
    TProjectOptionsDlg dlg(nullptr, p);
    dlg.Ctl<QCheckBox>(1026)->setChecked(false);
    dlg.CmOk();
    EXPECT_FALSE(p->showWatch);
    EXPECT_TRUE(p->IsModified());
  }
  p->SetModified(false);
  {
    // Only the command line changes: still a change of the project.
    TProjectOptionsDlg dlg(nullptr, p);
    // The replacement works only because the delay type is still the typical one, as the first
    // dialog showed. HandleCommandLineClick writes to the project at once, before OK, so CmOk must
    // still notice the change although the project already has the new value.
    dlg.Ctl<QLineEdit>(1059)->setText(dlg.Ctl<QLineEdit>(1059)->text().replace("+typdelays", "+maxdelays"));
    dlg.HandleCommandLineClick();
    EXPECT_EQ(p->GetDelayType(), SIMPROJECT_MAX_DELAY);
    EXPECT_TRUE(dlg.Ctl<QRadioButton>(1009)->isChecked());
    dlg.CmOk();
    EXPECT_TRUE(p->IsModified());
  }
  p->SetModified(false);
  {
    TProjectOptionsDlg dlg(nullptr, p);
    // The text is split at the semicolons; the empty piece is dropped and the second .v is not
    // added again, which leaves two extensions.
    dlg.Ctl<QLineEdit>(1028)->setText(".v;;.sv;.v");
    dlg.HandleClick();
    std::vector<std::string> ext;
    for (auto* e = p->GetLibraryExtensionList()->head.next; e != &p->GetLibraryExtensionList()->tail; e = e->next)
      ext.push_back(static_cast<const char*>(*e->item));
    EXPECT_EQ(ext, (std::vector<std::string>{".v", ".sv"}));
    dlg.Ctl<QLineEdit>(1059)->setText(dlg.Ctl<QLineEdit>(1059)->text().replace("+maxdelays", "+mindelays"));
    dlg.HandleCommandLineClick();
    dlg.CmCancel();
    EXPECT_EQ(p->GetDelayType(), SIMPROJECT_MAX_DELAY) << "Cancel undoes the command line too";
  }
}

TEST_F(ProjectUi, ConvertDialog) {
  static const char kFilters[] = "Verilog\0*.v\0VHDL\0*.vhd\0VCD\0*.vcd\0";
  // The filter text holds zero bytes between its parts, so the length must be given: built from
  // the pointer alone, the string would end after "Verilog". sizeof also counts the literal's own
  // terminator, so the list ends with two zero bytes.
  SetExportFilterSource([] { return std::string(kFilters, sizeof kFilters); });
  kv::TScriptedDialogs dialogs;
  dialogs.Answer([](QDialog& d) {
    auto* list = d.findChild<QComboBox*>("IDC_1071");
    // Index 2 is the third pair, VCD. ConvertDialogExtension counts from 1, so it reports 3.
    list->setCurrentIndex(2);
    SavePicture(d, "project_convert_dialog.png");
    return kv::kDialogOk;
  });
  EXPECT_TRUE(CreateConvertDialog(nullptr));
  EXPECT_EQ(ConvertDialogExtension(), 3);
  dialogs.Answer(kv::kDialogCancel);
  EXPECT_FALSE(CreateConvertDialog(nullptr));
  EXPECT_EQ(ConvertDialogExtension(), 3) << "Cancel keeps the last choice";
  SetExportFilterSource({});
}

}  // namespace
