#pragma once
// A story of the program with its scripts: a temporary folder that is the
// settings folder and the working folder, the shipped scripts, scripted
// dialogs and message boxes.  A story starts the program itself (run); the
// end stops it, then the interpreter, and puts the working folder back.
#include <filesystem>
#include <memory>

#include "app/apptest.h"
#include "script/perlhost.h"

namespace apptest {

class TScriptStory : public ::testing::Test {
 protected:
  kvtest::TTempDir dir;
  THome home{dir.Path()};
  std::filesystem::path old = std::filesystem::current_path();
  std::unique_ptr<TProgramRun> run;
  kv::TScriptedDialogs dialogs;
  kv::TScriptedMessageBoxes boxes;

  void SetUp() override {
    std::filesystem::current_path(dir.Path());
    SetPerlScriptDir(KV_SOURCE_DATA_DIR "/perl");
  }
  void TearDown() override {
    run.reset();
    StopPerlInterpreter();
    SetPerlScriptDir("");
    std::filesystem::current_path(old);
  }
};

}  // namespace apptest
