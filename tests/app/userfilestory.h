#pragma once
// A user's own copy of the shipped example, the program started on it as
// main starts it, and the boxes it showed: the stories of what the program
// does with the user's files.
#include <QApplication>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "apptest.h"

namespace userfiles {

inline std::string Example() {
  return kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim");
}

class TStory : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;

  // Starts the program with one argument (a file, or "-test" for none).
  void Start(const std::string& argument) {
    run = std::make_unique<apptest::TProgramRun>(QStringList{QString::fromStdString(argument)});
    run->Frame().resize(1000, 700);
    QApplication::processEvents();
  }
  void TearDown() override { run.reset(); }
  // The boxes shown since the last look, then forgotten.
  std::string Shown() {
    std::string text;
    for (const kv::TMessage& m : boxes.Shown()) text += m.caption + ": " + m.text + "\n";
    boxes.Clear();
    return text;
  }
  // The first box shown whose caption or text holds the words.
  const kv::TMessage* Box(const std::string& words) const {
    for (const kv::TMessage& m : boxes.Shown())
      if (m.caption == words || m.text.find(words) != std::string::npos) return &m;
    return nullptr;
  }
};

}  // namespace userfiles
