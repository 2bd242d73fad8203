#pragma once
// Shared fixture of the options tests: a fresh settings folder per test, a
// host that records what the options asked of the windows, and the message
// boxes captured.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/prop.h"
#include "options/options.h"
#include "options/propcache.h"
#include "platform/msgbox.h"
#include "support/testutil.h"

class TRecordingHost : public IOptionsHost {
 public:
  void TimingDocSaveAction(const char* label) override { calls.push_back(std::string("undo:") + label); }
  void ScaleZoomLevel(TUnit u) override { calls.push_back("zoom-scale:" + std::to_string(u)); }
  void ZoomFull() override { calls.push_back("zoom-full"); }
  void ScaleSignals(TUnit u) override { calls.push_back("scale-signals:" + std::to_string(u)); }
  void ScaleParmData(TUnit u) override { calls.push_back("scale-parms:" + std::to_string(u)); }
  void InitSignalPens(TOptions&) override { calls.push_back("pens"); }
  void RedrawDgm() override { calls.push_back("redraw"); }
  void SetLabelJustification() override { calls.push_back("justify"); }
  int GetGridClientRight() override { return gridRight; }
  int GetScrSignalCount() override { return fRowCount; }
  bool Called(const std::string& c) const {
    for (const std::string& s : calls)
      if (s == c) return true;
    return false;
  }
  std::vector<std::string> calls;
  int gridRight = -1;
};

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = std::make_unique<kvtest::TTempDir>();
    const char* old = std::getenv("KELVANE_HOME");
    oldHome = old ? old : "";
    ::setenv("KELVANE_HOME", home->Path().c_str(), 1);
    SetOptionsHost(&host);
    ClearAppProps();
  }
  // The application property list lives for the whole process.
  static void ClearAppProps() {
    if (gAppProps) gAppProps->flush(1);
  }
  void TearDown() override {
    delete options;
    options = nullptr;
    SetOptionsHost(nullptr);
    ::setenv("KELVANE_HOME", oldHome.c_str(), 1);
    home.reset();
  }
  std::string IniPath() const { return home->File("kelvane.ini"); }
  // Ends the options first: their settings cache writes the file when it goes.
  void WriteIni(const std::string& text) {
    delete options;
    options = nullptr;
    kvtest::WriteFile(IniPath(), text);
  }
  // Builds the options from the settings file as it is now.
  TOptions& Make() {
    delete options;
    options = new TOptions;
    return *options;
  }
  // Saves the options into the cache, writes the file and forgets them.
  void SaveAndDestroy() {
    options->SaveIniOptions();
    delete options;
    options = nullptr;
  }

  std::unique_ptr<kvtest::TTempDir> home;
  std::string oldHome;
  TRecordingHost host;
  kv::TScriptedMessageBoxes boxes;
  TOptions* options = nullptr;
};
