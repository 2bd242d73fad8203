#pragma once
// The producers' dumps as the tests read them: each file imported whole
// (every variable chosen), on one thread and in blocks of a few lines on
// workers, and its rows and its one message checked against what the dump
// asks for.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "importfixture.h"
#include "io/import/importcore.h"
#include "io/import/vcd.h"
#include "vcdsteps.h"

namespace vcdproducerdumps {

struct TDump {
  const char* file;
  const char* says;  // what its one message says, or null when it reads whole without one
  int line;          // the line the message names (0: it names the file alone)
  bool refused;      // the message is the error that ends the read
  const char* leftOut = "";  // the code of a variable the message leaves out
  // The codes whose values vcd2fst alters (a real it rounds): compared with the file alone.
  std::set<std::string> fileOnly = {};
  // The rows, where neither the file's nor vcd2fst's reading gives them
  // (values left out, times past the diagram's end); null: compared.
  const char* rows = nullptr;
};

// A failing case names its file, not the bytes of its row.
inline void PrintTo(const TDump& d, std::ostream* os) { *os << d.file; }

class TDumpsFixture : public iotest::ImportFixture {
 protected:
  void TearDown() override {
    SetVcdReadThreads(-1);
    delete gSignalLoader;
    gSignalLoader = nullptr;
    ImportFixture::TearDown();
  }
  void ImportAll(const std::string& path) {
    session.reset();
    session = std::make_unique<TDocumentSession>(*options);
    boxes.Clear();
    delete gSignalLoader;
    gSignalLoader = nullptr;
    RunImporter(path.c_str(), VCD_To_IF);
    if (TSignalLoader* loader = gSignalLoader) {
      for (TTreeNodeIterator it(&loader->Root); it.Valid(); it.GoNextTreeNode())
        if (TSignal* s = it.GetSignal()) loader->ChosenSignals.addAtTail(s);
      loader->LoadSelectedSignals(&loader->ChosenSignals);
    }
  }
  std::string Waves() {
    std::string out;
    for (auto* e = Rows().head.next; e != &Rows().tail; e = e->next)
      if (TSignal* s = e->item->ToSignal()) out += std::string(s->name) + ": " + Wave(s) + "\n";
    return out;
  }
  // The rows and the messages, for a second reading to give again.
  std::string Snapshot() {
    std::string out = Waves();
    for (const auto& b : boxes.Shown()) out += b.caption + ": " + b.text + "\n";
    return out;
  }
  // The dump d of the folder dir (under the test data) read in blocks on
  // workers and on one thread alike, its message as d says, and every row
  // as the file and fst2vcd give it back (or as d.rows).
  void Check(const std::string& dir, const TDump& d) {
    const std::string path = kvtest::DataFile(dir + d.file);
    SetVcdReadThreads(2, 64, 2);
    ImportAll(path);
    const std::string inBlocks = Snapshot();
    SetVcdReadThreads(0);
    ImportAll(path);
    EXPECT_EQ(Snapshot(), inBlocks);
    if (d.says) {
      ASSERT_EQ(boxes.Shown().size(), 1u) << Snapshot();
      const std::string text = boxes.Shown()[0].text;
      EXPECT_EQ(boxes.Shown()[0].caption, d.refused ? "VCD Import Error" : "VCD Import") << text;
      EXPECT_NE(text.find(d.line ? path + (d.refused ? " at line " : " line ") + std::to_string(d.line) + ":" : path),
                std::string::npos)
          << text;
      EXPECT_NE(text.find(d.says), std::string::npos) << text;
      if (d.refused) return;
    } else {
      for (const auto& b : boxes.Shown()) ADD_FAILURE() << b.caption << ": " << b.text;
    }
    if (d.rows) {
      EXPECT_EQ(Waves(), d.rows);
      return;
    }
    kvtest::TTempDir tmp;
    EXPECT_EQ(vcdsteps::ComparedWithRows(path, gScaleFactor, tmp, d.leftOut, d.fileOnly), "");
  }
};

inline std::string DumpName(const ::testing::TestParamInfo<TDump>& info) {
  const std::string n = info.param.file;
  return n.substr(0, n.find('.'));
}

}  // namespace vcdproducerdumps
