// The block copy of waveforms: what the copy of a time block takes along,
// and its pastes by insertion, with the diagram's delays they break, locks
// released and one undo step for several pastes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "core/active.h"
#include "document/diagrammanager.h"
#include "document/futdoc.h"
#include "document/session.h"
#include "document/writer.h"
#include "model/parameters/parm.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparseimp.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace futdoc_test {

namespace {

// Times in base units (ps); formulas in display units (ns).
const char* const kDiagram =
    "Veduvi Duvidid Evavov v7.0b - Output File\n\n"
    "SIGNAL\tA\nPROPS!\n"
    "E0\t0\t10\t10\t\t1\t0\nE1\t1\t12\t12\t\t1\t0\nE2\t0\t37\t37\t\t1\t0\nE3\t1\t42\t42\t\t1\t0\n"
    "E4\t0\t60\t60\t\t1\t0\n!\n\n"
    "SIGNAL\tB\nPROPS!\n"
    "E0\t0\t15\t15\t\t1\t0\nE1\t1\t20\t20\t\t1\t0\nE2\t0\t45\t45\t\t1\t0\nE3\t1\t47\t47\t\t1\t0\n"
    "E4\t0\t70\t70\t\t1\t0\n!\n\n"
    "PARM\tin\nMIN\t0.003\nMAX\t0.003\nPROPS!\n!\n\n"
    "PARM\tstartsAtBlock\nMIN\t0.005\nMAX\t0.005\nPROPS!\n!\n\n"
    "PARM\tendsAtBlock\nMIN\t0.008\nMAX\t0.008\nPROPS!\n!\n\n"
    "PARM\tacross\nMIN\t0.008\nMAX\t0.008\nPROPS!\n!\n\n"
    "PARM\tafter\nMIN\t0.005\nMAX\t0.005\nPROPS!\n!\n\n"
    "DELAY\tin\nFROM\tA\tE1\tS0\nTO\tB\tE0\tS1\nPROPS!\n!\n\n"
    "DELAY\tstartsAtBlock\nFROM\tA\tE0\tS0\nTO\tB\tE0\tS1\nPROPS!\n!\n\n"
    "DELAY\tendsAtBlock\nFROM\tA\tE1\tS0\nTO\tB\tE1\tS1\nPROPS!\n!\n\n"
    "DELAY\tacross\nFROM\tA\tE2\tS0\nTO\tB\tE2\tS1\nPROPS!\n!\n\n"
    "DELAY\tafter\nFROM\tA\tE3\tS0\nTO\tB\tE3\tS1\nPROPS!\n!\n\n";

class FutureDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gActiveDiagram();
    options = std::make_unique<TOptions>();
    session = std::make_unique<TDocumentSession>(*options);
    std::istringstream in(kDiagram);
    TFileParseImp reader;
    ASSERT_TRUE(reader.OpenFromStream(in));
    reader.fileName = "block.tim";
    ASSERT_TRUE(reader.Parse());
    reader.CloseWithoutDeleting();
    TimingDocResetUndoHandler();
    for (TSigObjIterator it(*GetScrSignals()); it.NotAtTail(); it.PreInc()) targets.addAtTail(it.Current());
  }
  void TearDown() override {
    targets.flush(0);
    session.reset();
    options.reset();
    gActiveDiagram() = saved;
  }
  static std::string Text() {
    std::ostringstream out;
    SaveDiagramToStream(out, kFileTiming, true);
    return out.str();
  }
  // The delays by name: "start-end" times of each.
  static std::multimap<std::string, std::string> Delays(TParmList& list) {
    std::multimap<std::string, std::string> out;
    for (auto* e = list.head.next; e != &list.tail; e = e->next) {
      std::ostringstream span;
      span << e->item->GetStartingEvent().EventI.GetMinTime() << '-' << e->item->GetEndingEvent().EventI.GetMinTime();
      out.emplace(e->item->GetName(), span.str());
    }
    return out;
  }
  static bool AnyEdgeLocked() {
    for (TSigObjIterator r(*GetScrSignals()); r.NotAtTail(); r.PreInc())
      for (TEventIterator e = r.Current()->GetFirstEventI(); e.Valid(); e.GoNext())
        if (e.IsEdgeLockedDirect()) return true;
    return false;
  }

  kv::TScriptedMessageBoxes boxes;
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  std::unique_ptr<TDocumentSession> session;
  TSigObjList targets{false};
};

TEST_F(FutureDocument, TheBlockTakesItsRowsAndTheDelaysInsideIt) {
  double start = 10, end = 20;
  TFutureDocument block(&targets, start, end);
  ASSERT_EQ(block.GetRows().getItemsInContainer(), 2);
  TSignalObj* copyOfA = block.GetRows().head.next->item;
  EXPECT_EQ(copyOfA->CopiedFrom, targets.head.next->item);
  std::ostringstream wave;
  for (TEventIterator e = copyOfA->GetFirstEventI(); e.Valid(); e.GoNext())
    wave << e.GetState() << '@' << e.GetMinTime() << ' ';
  EXPECT_EQ(wave.str(), "1@12 0@20 ") << "the first event at the block's end closes it";
  // The block's start is left out, its end taken in.
  EXPECT_EQ(Delays(block.GetParms()),
            (std::multimap<std::string, std::string>{{"endsAtBlock", "12-20"}, {"in", "12-15"}}));
}

TEST_F(FutureDocument, AnInsertingPasteMovesLaterDelaysAndDropsTheOnesItCuts) {
  double start = 10, end = 20;
  // The block lives for the pastes only, as in the block-copy dialog: an
  // undo rebuilds the values its delays share.
  auto block = std::make_unique<TFutureDocument>(&targets, start, end);
  const std::string before = Text();
  ASSERT_EQ(block->PasteSignalsAsOneStep(targets, {40}, true, "Paste Block"), 1);
  EXPECT_EQ(Delays(*GetParms()), (std::multimap<std::string, std::string>{{"after", "52-57"},
                                                                          {"endsAtBlock", "12-20"},
                                                                          {"endsAtBlock", "42-50"},
                                                                          {"in", "12-15"},
                                                                          {"in", "42-45"},
                                                                          {"startsAtBlock", "10-15"}}))
      << "the delay across the paste time goes";
  EXPECT_FALSE(AnyEdgeLocked()) << "the edges locked while delays were built are free again";

  block.reset();
  TimingDocUndo();
  EXPECT_EQ(Text(), before);
}

TEST_F(FutureDocument, AMarkerOnAnEdgeOfTheBlockIsPastedWithIt) {
  TSigObjIterator rowA(*GetScrSignals());
  TSmartEvent edge(rowA, rowA.Current()->GetEventI(1));  // A at 12
  auto* marker = new TTimeMarker();
  marker->SetName("M1");
  marker->FixToSmartEvent(&edge, AttachedToEdge);
  GetAttachableList()->addAtTail(marker);
  TSmartEvent outside(rowA, rowA.Current()->GetEventI(2));  // A at 37
  auto* later = new TTimeMarker();
  later->SetName("M2");
  later->FixToSmartEvent(&outside, AttachedToEdge);
  GetAttachableList()->addAtTail(later);

  double start = 10, end = 20;
  auto block = std::make_unique<TFutureDocument>(&targets, start, end);
  EXPECT_EQ(block->GetAttachables().getItemsInContainer(), 1) << "only the marker inside the block";
  ASSERT_EQ(block->PasteSignals(targets, 40, true), 1);
  TAttachableList& diagram = *GetAttachableList();
  ASSERT_EQ(diagram.getItemsInContainer(), 3);
  auto* pasted = dynamic_cast<TTimeMarker*>(diagram.tail.prev->item);
  ASSERT_NE(pasted, nullptr);
  EXPECT_NE(std::string(pasted->name), "M1") << "a pasted marker is named anew";
  EXPECT_EQ(pasted->SmartEvent->GetSignal(), rowA.Current());
  EXPECT_EQ(pasted->SmartEvent->EventI.GetMinTime(), 42.0);
  EXPECT_FALSE(pasted->SmartEvent->EventI.AttachedListEmpty());
  EXPECT_EQ(marker->SmartEvent->EventI.GetMinTime(), 12.0) << "the original stays";
}

TEST_F(FutureDocument, SeveralPastesAreOneUndoStep) {
  double start = 10, end = 20;
  auto block = std::make_unique<TFutureDocument>(&targets, start, end);
  const std::string before = Text();
  ASSERT_EQ(block->PasteSignalsAsOneStep(targets, {40, 100}, true, "Paste Block"), 2);
  EXPECT_NE(Text(), before);
  block.reset();
  TimingDocUndo();
  EXPECT_EQ(Text(), before);
}

TEST_F(FutureDocument, TargetsThatDoNotMatchTheCopiedRowsGetNothing) {
  double start = 10, end = 20;
  TFutureDocument block(&targets, start, end);
  const std::string before = Text();
  TSigObjList one(false);
  one.addAtTail(targets.head.next->item);
  EXPECT_EQ(block.PasteSignals(one, 40, false), 0);
  EXPECT_EQ(Text(), before);
  one.flush(0);
}

}  // namespace
}  // namespace futdoc_test
