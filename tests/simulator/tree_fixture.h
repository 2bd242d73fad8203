#pragma once
// Compiles a small design through the engine's parse and elaboration, the
// way the back end does before it builds the design tree.
#include <memory>
#include <string>
#include <vector>

#include "simulator/designtree.h"
#include "simulator/treebuild.h"
#include "zemblsrc/engine_fixture.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass2.h"

namespace simtest {

// A project as the tree sees it: its files, which of them are libraries,
// and the window's settings.
struct TFakeTreeProject : IDesignTreeProject {
  bool HasProjectView() override { return view; }
  std::vector<TSFileName*> ProjectFiles() override { return files; }
  int ProjectFileKind(TSFileName* f) override {
    for (size_t i = 0; i < files.size(); ++i)
      if (files[i] == f) return library[i] ? 1 : 0;
    return -1;
  }
  bool HideEmptyLists() override { return hide; }
  void Add(const std::string& path, bool lib) {
    files.push_back(TSFileName::NewTSFileName(path.c_str()));
    library.push_back(lib);
  }
  bool view = true;
  bool hide = false;
  std::vector<TSFileName*> files;
  std::vector<bool> library;
};

struct TreeTest : enginetest::EngineTest {
  void SetUp() override {
    EngineTest::SetUp();
    fPrevious = SetDesignTreeProject(&project);
  }
  void TearDown() override {
    SetDesignTreeProject(fPrevious);
    root.reset();
    EngineTest::TearDown();
  }
  // Parses each (name, text) source in order and elaborates the design;
  // the tree of it is root.
  void Build(const std::vector<std::pair<std::string, std::string>>& sources) {
    for (const auto& [name, text] : sources) {
      fNames.push_back(TSFileName::NewTSFileName(name.c_str())->GetCanonical());
      Source(text, fNames.back().c_str());
      ASSERT_EQ(zembl::prog_parse(), 0);
    }
    ASSERT_TRUE(client.errors.empty()) << client.errors.front().text;
    zembl::build_hierarchy();
    zembl::BuildHierarchyForTopLevel();
    ASSERT_TRUE(client.errors.empty()) << client.errors.front().text;
    root.reset(CreateOstrivanTree());
  }
  TTreeModule* Module(const char* name) { return root->GetModule(name, false); }

  TFakeTreeProject project;
  std::unique_ptr<TTreeSuperModule> root;

 private:
  IDesignTreeProject* fPrevious = nullptr;
  std::deque<std::string> fNames;
};

}  // namespace simtest
