#pragma once
// A small diagram for the parameter tests: rows, parameter values,
// instances, correlation groups and the identifier map as the active
// diagram's lists; the formula host that finds the values; the readers of
// the SIGNAL, PARM, DELAY, SETUP and HOLD blocks; options whose base and
// display units are both ps (so a formula "5" is 5 base units); message
// boxes answered by script; and a parameter host that records what the
// parameters told the windows.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/active.h"
#include "core/hashtable.h"
#include "core/prop.h"
#include "model/parameters/constraint.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmexprhost.h"
#include "model/parameters/parmhost.h"
#include "model/parameters/parmreaders.h"
#include "model/signals/siglist.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/blockreaders.h"
#include "reader/fileparsehost.h"
#include "reader/fileparseimp.h"

namespace parmtest {

// The lines of a written record, without their line ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}


// Rows read from a file join the active list.
class TTestSignalHost : public TRowListSignalHost {
 public:
  bool AddReadRow(TSignal* row, TFileParse&) override {
    TSigObjList* rows = gActiveDiagram().scrSignals;
    if (!rows) return false;
    rows->Add(row, true);
    return true;
  }
  bool IsFilteredOut(const char* name) override { return filtered.count(name) != 0; }
  std::set<std::string> filtered;
};

// Records what the parameters tell the table and the drawing window.
class TTestParmHost : public IParmHost {
 public:
  void ParmDataChanged(TParmData* value, int column) override { changed.emplace_back(value, column); }
  void VisibleParmDataAdded() override { ++visibleAdded; }
  void NameErrorMessages(int code) override { nameErrors.push_back(code); }
  void ParmDataDeleted(TParmData* value) override { deleted.push_back(value); }
  void InvalidateRect(const TRect&, bool) override { ++invalidated; }
  double GetMaxTime() override { return maxTime; }
  TParmData* ReferenceParmData(TLibList*, const char* name) override {
    return library ? library->FindParmData(name) : nullptr;
  }

  std::vector<std::pair<TParmData*, int>> changed;
  std::vector<int> nameErrors;
  std::vector<TParmData*> deleted;
  int visibleAdded = 0;
  int invalidated = 0;
  double maxTime = kTimeLimit;
  TParmDataList* library = nullptr;  // the open library (not owned)
};

// The lists of one diagram.  Instances go first, then values, groups and
// rows, each after what refers to it.
struct TDiagram {
  TDiagram() = default;
  TDiagram(const TDiagram&) = delete;
  TDiagram& operator=(const TDiagram&) = delete;
  ~TDiagram() {
    parms.flush(1);
    values.flush(1);
    groups.flush(1);
  }
  void Activate() {
    TActiveDiagram& a = gActiveDiagram();
    a.scrSignals = &rows;
    a.parmDatas = &values;
    a.parms = &parms;
    a.ids = &ids;
    a.props = &props;
    a.corGroups = &groups;
  }

  TSigObjList rows{true};
  TLibrary values;
  DList<TCorrelationGroup*> groups;
  TParmList parms{true};
  TIdHash ids;
  TPropList props;
};

class ParmTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The diagram being built, or a second one a file is read into.
  TDiagram& Diagram() { return *diagram; }
  void NewDiagram();

  // A plain signal with events (state, minimum, maximum): compact events,
  // or one-event blocks where the two times differ.
  struct TEv {
    char state;
    double min;
    double max = -1.0;  // -1: the same as min
  };
  TSignal* AddSignal(const char* name, const std::vector<TEv>& events);
  // An edge: event n of the row.
  TSmartEvent Edge(TSignalObj* row, long long n);
  // A delay, setup or hold between two edges, in the diagram's list and its
  // edges' lists; the value takes the name and formulas given.
  TDelay* AddDelay(const TSmartEvent& from, const TSmartEvent& to, const char* name, const char* min,
                   const char* max);
  TSetup* AddSetup(const TSmartEvent& from, const TSmartEvent& to, const char* name, const char* min,
                   const char* max);
  THold* AddHold(const TSmartEvent& from, const TSmartEvent& to, const char* name, const char* min,
                 const char* max);
  void Name(TParm* p, const char* name, const char* min, const char* max);
  // A free value in the diagram's own list.
  TParmData* AddFree(const char* name, const char* min, const char* max);

  // The diagram as the writer writes it: rows numbered from 0, the rows,
  // the values, the instances.  No header.
  std::string WriteBody();
  // The text read as a native file of that version into the active
  // diagram, then every formula parsed (as after a load).  Parse's result.
  // Modes: kOpenNew (a stream), kOpenMerge (a paste from the clipboard),
  // kOpenLibrary (a library file, into `library`).
  bool ReadBody(const std::string& body, const char* version = "7.0", int mode = kOpenNew,
                TLibrary* library = nullptr);

  std::unique_ptr<TDiagram> diagram;
  std::vector<std::unique_ptr<TDiagram>> oldDiagrams;
  std::unique_ptr<TOptions> options;
  TTestSignalHost signalHost;
  TTestParmHost parmHost;
  kv::TScriptedMessageBoxes boxes;
  TFileParseImp* lastReader = nullptr;

 private:
  TActiveDiagram saved;
  ISignalHost* previousSignalHost = nullptr;
  IParmHost* previousParmHost = nullptr;
  std::unique_ptr<TScopedParmExprHost> exprHost;
  std::unique_ptr<TFileParseImp> reader;
  std::unique_ptr<std::istringstream> input;
};

}  // namespace parmtest
