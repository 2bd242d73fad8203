// The diagram kept before a script, in memory and, once larger than the
// limit, in an unnamed scratch file: an unchanged diagram is the same, a
// renamed row or one edge moved is a change, and the diagram comes back.
#include <filesystem>
#include <gtest/gtest.h>

#include "app/keptdiagram.h"
#include "diagramstory.h"
#include "model/events/eventiterator.h"
#include "platform/dirs.h"

namespace keptdiagram_test {

class KeptDiagram : public apptest::TDiagramStory {
 protected:
  static int ScratchFiles() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(kv::ScratchDir())) n += e.is_regular_file();
    return n;
  }
};

TEST_F(KeptDiagram, ChangesAreSeenAndTheDiagramComesBack) {
  StartOnExample();
  const int scratch = ScratchFiles();
  for (const std::size_t inMemory : {TKeptDiagram::kInMemory, std::size_t{1000}}) {
    SCOPED_TRACE(inMemory);
    const TKeptDiagram kept(inMemory);
    EXPECT_EQ(kept.InFile(), inMemory == 1000);
    EXPECT_GT(kept.Size(), 1000u);
    EXPECT_EQ(ScratchFiles(), scratch) << "the scratch file has no name";
    EXPECT_TRUE(kept.Same());

    ASSERT_NE(Row("D0"), nullptr);
    Row("D0")->SetName("Q0");
    EXPECT_FALSE(kept.Same());
    ASSERT_TRUE(kept.Restore());
    EXPECT_NE(Row("D0"), nullptr);
    EXPECT_EQ(Row("Q0"), nullptr);
    EXPECT_TRUE(kept.Same());

    // The last edge of the last signal a little later: a change near the
    // end of the text.
    TSignal* last = nullptr;
    for (auto* e = gActiveDiagram().scrSignals->tail.prev; !last && e != &gActiveDiagram().scrSignals->head; e = e->prev)
      if (TSignal* s = e->item->ToSignal(); s && s->HasEvents()) last = s;
    ASSERT_NE(last, nullptr);
    TEventIterator edge = last->GetLastEvent();
    ASSERT_TRUE(edge.Valid());
    edge.SetMinTime(edge.GetMinTime() + 1);
    EXPECT_FALSE(kept.Same());
    ASSERT_TRUE(kept.Restore());
    EXPECT_TRUE(kept.Same());
  }
}

}  // namespace keptdiagram_test
