// A user derives a clock from another with the divisor, pulse width and
// edge offset of the clock dialog, saves the diagram as markup with
// File > Save As and opens the markup with File > Open: the derived clock is
// drawn with the edges the native file gives, not as a plain clock of the
// derived period, and a text on one of its edges stays on that edge.
#include <QApplication>
#include <gtest/gtest.h>

#include <string>

#include "suiterun.h"
#include "document/diagrammanager.h"
#include "model/events/eventiterator.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace xmlderivedclock_test {
namespace {

enum : int { kOpen = 17, kSaveAs = 21, kNativeType = 1, kMarkupType = 4 };

std::string Diagram(const char* divisor, const char* width, const char* offset) {
  return std::string("Veduvi Duvidid Evavov v7.0b - Output File\n\n") +
         "CLOCK\tCLK0\nPERIODE\t100\nDUTY\t50\nOFFSETE\t0\nINITIAL\tHIGH\nMASTERCLOCK\tNone\nREFERENCECLOCK\tNone\n"
         "PROPS!\n!\n\n"
         "CLOCK\tCLK1\nPERIODE\t300\nDUTY\t50\nOFFSETE\t0\nINITIAL\tHIGH\nMASTERCLOCK\tNone\nREFERENCECLOCK\tCLK0\n"
         "DIVISOR\t" + divisor + "\nPULSEWIDTH\t" + width + "\nPULSEOFFSET\t" + offset + "\nPROPS!\n!\n\n" +
         "TEXT\t\"late\"\nTextRTF\t\"\"\nATTACH\tCLK1\tE3\tS1\nYSLOT\t0.500000\nTIME\t4\nFONT\tDEFAULT\n!\n\n";
}

class DerivedClockMarkup : public ::testing::Test {
 protected:
  void Open(const std::string& file) {
    suite.boxes.Clear();
    suite.dialogs.AnswerFile(suite.work.File(file), 1);
    suite.run.App().ProcessCommand(kOpen);
    QApplication::processEvents();
  }
  // File > Save As with the file type chosen in its list: 1 the diagram's
  // own format, 4 the markup.
  void SaveAs(const std::string& file, int type) {
    suite.dialogs.AnswerFile(suite.work.File(file), type);
    suite.run.App().ProcessCommand(kSaveAs);
    QApplication::processEvents();
  }
  // The edges of the derived clock up to 1.2 us, as they are drawn.
  static std::string Edges() {
    TSigObjList* rows = GetScrSignals();
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (std::string(static_cast<const char*>(e->item->name)) == "CLK1") {
        TSignal* row = e->item->ToSignal();
        std::string edges;
        for (TEventIterator it = row->GetFirstEventI(); it.Valid() && it.GetMinTime() <= 1200000; it.GoNext())
          edges += " " + std::string(1, it.GetState()) + "@" + std::to_string(static_cast<long long>(it.GetMinTime()));
        return edges;
      }
    return "(no CLK1)";
  }

  apptest::TSuiteRun suite;
};

TEST_F(DerivedClockMarkup, KeepsItsDerivationThroughMarkup) {
  struct TCase {
    const char *divisor, *width, *offset;
  };
  // Half the rate, which equals a plain clock of twice the period; then
  // derivations whose pulse is not half their period or starts late.
  for (const TCase& c : {TCase{"2", "2", "0"}, TCase{"3", "2", "1"}, TCase{"4", "1", "3"}, TCase{"1", "1", "1"}}) {
    const std::string stem = std::string("d") + c.divisor + c.width + c.offset;
    SCOPED_TRACE(stem);
    kvtest::WriteFile(suite.work.File(stem + ".tim"), Diagram(c.divisor, c.width, c.offset));
    Open(stem + ".tim");
    const std::string native = Edges();
    SaveAs(stem + ".tdml", kMarkupType);
    ASSERT_NE(kvtest::ReadFile(suite.work.File(stem + ".tdml")).find("<timing.diagram "), std::string::npos);
    Open(stem + ".tdml");
    for (const auto& m : suite.boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;
    EXPECT_EQ(Edges(), native);
    // What a native save right after the markup open holds opens the same.
    SaveAs(stem + "-again.tim", kNativeType);
    // The text on the derived clock's fourth edge stays on it.
    EXPECT_NE(kvtest::ReadFile(suite.work.File(stem + "-again.tim")).find("ATTACH\tCLK1\tE3\tS1\n"), std::string::npos);
    Open(stem + "-again.tim");
    EXPECT_EQ(Edges(), native);
  }
}

}  // namespace
}  // namespace xmlderivedclock_test
