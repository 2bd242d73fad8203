#pragma once
// A signal host and an active-diagram record for the row tests: the rows of
// a "diagram" are kept in a vector, read rows join it, and what the rows ask
// of the windows is recorded.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/active.h"
#include "core/prop.h"
#include "model/signals/radix.h"
#include "model/signals/signalhost.h"
#include "model/signals/statevar.h"
#include "model/signals/tsignal.h"
#include "reader/blockreaders.h"
#include "reader/fileparseimp.h"

class TRowTestHost : public ISignalHost {
 public:
  ~TRowTestHost() override { Clear(); }

  void Clear() {
    for (TSignalObj* r : rows) delete r;
    rows.clear();
  }
  // The row joins the "diagram" (the host deletes it).
  TSignal* Keep(TSignal* row) {
    rows.push_back(row);
    return row;
  }

  bool NameUsedByOtherRow(const TSignalObj* row, const char* name) override {
    for (TSignalObj* r : rows)
      if (r != row && r->name == name) return true;
    return false;
  }
  void RemoveRowHash(TSignalObj* row) override { hashLog.push_back("-" + std::string(row->name)); }
  void AddRowHash(TSignalObj* row) override { hashLog.push_back("+" + std::string(row->name)); }
  bool IsInActiveList(const TSignalObj* row) override {
    for (TSignalObj* r : rows)
      if (r == row) return true;
    return false;
  }
  void ForEachRow(const std::function<void(TSignalObj*)>& f) override {
    for (TSignalObj* r : rows) f(r);
  }
  bool AddReadRow(TSignal* row, TFileParse&) override {
    rows.push_back(row);
    return true;
  }
  int RowTopPixel(const TSignalObj*) override { return 40; }
  int DrawClientWidth() override { return 640; }
  int TimeToPixels(double t) override { return static_cast<int>(t); }
  void InvalidateDrawRect(const TRect& r, bool) override { invalidated.push_back(r); }
  bool IsFilteredOut(const char* name) override { return filtered.count(name) != 0; }

  std::vector<TSignalObj*> rows;
  std::vector<std::string> hashLog;
  std::vector<TRect> invalidated;
  std::set<std::string> filtered;
};

// Installs the host, fresh diagram lists and the SIGNAL and RADIX readers
// for one test; everything goes back afterwards.
class RowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousHost = SetSignalHost(&host);
    saved = gActiveDiagram();
    gActiveDiagram().props = &diagramProps;
    gActiveDiagram().userRadixes = &radixes;
    gActiveDiagram().stateVariables = &stateVariables;
    previousSignalReader = GetBlockReader(TBlockKind::Signal);
    previousRadixReader = GetBlockReader(TBlockKind::Radix);
    InstallSignalBlockReaders();
  }
  void TearDown() override {
    RegisterBlockReader(TBlockKind::Signal, previousSignalReader);
    RegisterBlockReader(TBlockKind::Radix, previousRadixReader);
    host.Clear();
    radixes.flush(1);
    FlushStateVariables(stateVariables);
    gActiveDiagram() = saved;
    SetSignalHost(previousHost);
  }

  // The text as a native file of version `version` (e.g. "7.0"), read with
  // the real reader; answers Parse's result.
  bool ReadText(const std::string& body, const char* version = "7.0") {
    std::string text = std::string("Veduvi Duvidid Evavov v") + version + " - Output File\n" + body;
    input = std::make_unique<std::istringstream>(text);
    reader = std::make_unique<TFileParseImp>();
    reader->fileName = "test.tim";
    if (!reader->OpenFromStream(*input)) return false;
    bool ok = reader->Parse();
    reader->CloseWithoutDeleting();
    return ok;
  }

  TSignal* Row(std::size_t i) { return i < host.rows.size() ? host.rows[i]->ToSignal() : nullptr; }

  TRowTestHost host;
  ISignalHost* previousHost = nullptr;
  TBlockReader previousSignalReader;
  TBlockReader previousRadixReader;
  TActiveDiagram saved;
  TPropList diagramProps;
  TUserDefinedRadixList radixes;
  TStateVariableList stateVariables;
  std::unique_ptr<std::istringstream> input;
  std::unique_ptr<TFileParseImp> reader;
};
