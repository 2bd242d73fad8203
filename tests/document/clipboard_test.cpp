// The copy of selected rows to the clipboard and its paste: which rows and
// parameters go, and that the paste leaves the target's filters and
// correlation groups as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/active.h"
#include "document/clipboard.h"
#include "document/docfileparsehost.h"
#include "document/filereaders.h"
#include "model/parameters/correlation.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmexprhost.h"
#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "platform/clipboard.h"
#include "platform/msgbox.h"
#include "reader/fileparsehost.h"
#include "reader/fileparseimp.h"
#include "support/testutil.h"
#include "testdiagram.h"

namespace {

using kvtest::TDiagram;

// The rows stand in the order A, C, B, D, and bus D holds A and B but not C. The delay tpd runs
// from A to B and tother from A to C, so a copy of D has a reason to take tpd. There is exactly
// one correlation group, one parameter filter and one signal filter, so a paste that doubled a
// list would show as a count of 2.
const char* const kDiagram =
    "Veduvi Duvidid Evavov v7.0b - Output File\n\n"
    "MACROS\n%clk%\t10\n!\n\n"
    "CORGROUP\tboard\nPercent\t25\n!\n\n"
    "PARMFILTERS\tEXCLUDE\nt co*\tOFF\n!\n\n"
    "SIGNALFILTERS\tINCLUDE\nD*\tON\n!\n\n"
    "SIGNAL\tA\nPROPS!\nE0\t1\t5\t5\t\t1\t0\n!\n\n"
    "SIGNAL\tC\nPROPS!\nE0\t1\t6\t6\t\t1\t0\n!\n\n"
    "SIGNAL\tB\nPROPS!\nE0\t1\t8\t8\t\t1\t0\n!\n\n"
    "BUS\tD\n\tA\tS0\n\tB\tS2\nPROPS!\n!\n\n"
    "PARM\ttpd\nMIN\t3\nMAX\t4\nPROPS!\n!\n\n"
    "PARM\ttother\nMIN\t1\nMAX\t1\nPROPS!\n!\n\n"
    "DELAY\ttpd\nFROM\tA\tE0\tS0\nTO\tB\tE0\tS2\nPROPS!\n!\n\n"
    "DELAY\ttother\nFROM\tA\tE0\tS0\nTO\tC\tE0\tS1\nPROPS!\n!\n\n";

// Each test gets its own options, hosts, clipboard and diagram. SetUp puts them in the place of
// the global ones and keeps what was there, and TearDown puts that back.
class ClipboardCopy : public ::testing::Test {
 protected:
  // The active diagram is saved before Fresh() activates the test's own, since TearDown needs the
  // earlier one. Both setters return the object they replace, which is kept for the same purpose.
  void SetUp() override {
    saved = gActiveDiagram();
    options = std::make_unique<TOptions>();
    previousHost = SetSignalHost(&signalHost);
    previousClipboard = kv::SetClipboard(&clipboard);
    timePerPixel = GetOptionsHost().GetTimePerPixel();
    InstallDiagramFileReaders();
    Fresh();
  }
  // This runs before the fixture's members are destroyed, so the global pointers are turned away
  // from the test's diagram, host and clipboard while those still exist.
  void TearDown() override {
    SetActiveFilterLists(nullptr, nullptr);
    gActiveDiagram() = saved;
    SetSignalHost(previousHost);
    kv::SetClipboard(previousClipboard);
    // A file's PROJECT block sets the display's scale.
    GetOptionsHost().SetTimePerPixel(timePerPixel);
  }
  // The assignment destroys the previous diagram, so row and parameter pointers taken from it must
  // not be used afterwards. The clipboard is a separate member and keeps its text, which lets a
  // test copy from one diagram and paste into an empty one.
  void Fresh() {
    diagram = std::make_unique<TDiagram>();
    diagram->Activate();
  }
  // A failed ASSERT here ends only this helper, not the test that called it. The stream is a local
  // variable, so the reader has to let go of it without deleting it.
  void Load() {
    std::istringstream in(kDiagram);
    TFileParseImp reader;
    ASSERT_TRUE(reader.OpenFromStream(in));
    reader.fileName = "d.tim";
    ASSERT_TRUE(reader.Parse());
    reader.CloseWithoutDeleting();
  }
  // False means either that the clipboard could not be opened for a paste or that its text did not
  // parse. Once opened, the reader is closed whatever the parse returned.
  bool Paste() {
    TFileParseImp reader;
    if (!reader.OpenClipboardForSignalPaste()) return false;
    const bool ok = reader.Parse();
    reader.Close();
    return ok;
  }
  void LoadFile(const std::string& path) {
    std::ifstream in(path);
    TFileParseImp reader;
    ASSERT_TRUE(reader.OpenFromStream(in));
    reader.fileName = path.c_str();
    ASSERT_TRUE(reader.Parse());
    reader.CloseWithoutDeleting();
  }
  void SelectAll() {
    // The list's head and tail are end marks without a row of their own: the walk starts after
    // head and stops at the address of tail, so an empty list gives no steps.
    for (DListElement<TSignalObj*>* e = diagram->rows.head.next; e != &diagram->rows.tail; e = e->next)
      e->item->SetSelected(true);
  }
  // Adds to the selection and leaves other rows as they are. Every row of that name is selected,
  // and a name that no row has changes nothing and reports nothing.
  void Select(const char* name) {
    for (DListElement<TSignalObj*>* e = diagram->rows.head.next; e != &diagram->rows.tail; e = e->next)
      if (e->item->name == name) e->item->SetSelected(true);
  }
  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (DListElement<TSignalObj*>* e = diagram->rows.head.next; e != &diagram->rows.tail; e = e->next)
      names.emplace_back(e->item->name);
    return names;
  }
  // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value. After a
  // failure the caller still gets a string, so its own searches may fail as well.
  std::string ClipboardText() {
    std::string text;
    EXPECT_TRUE(clipboard.GetText(text));
    return text;
  }

  kv::TScriptedMessageBoxes boxes;
  kv::THeadlessClipboard clipboard;
  kv::IClipboard* previousClipboard = nullptr;
  double timePerPixel = 1.0;
  TActiveDiagram saved;
  std::unique_ptr<TOptions> options;
  TRowListSignalHost signalHost;
  ISignalHost* previousHost = nullptr;
  TScopedParmExprHost exprHost;
  // Declared last and therefore destroyed first, while the options and the signal and expression
  // hosts above still exist.
  std::unique_ptr<TDiagram> diagram;
};

TEST_F(ClipboardCopy, ASelectedBusTakesItsMembersInRowOrderAndTheirParameters) {
  Load();
  Select("D");
  ASSERT_TRUE(SaveSelectedSignalsToClipboard());
  const std::string text = ClipboardText();
  // The tab and the line end are part of each search, so only a block of exactly that name
  // matches.
  const std::size_t a = text.find("SIGNAL\tA\n"), b = text.find("SIGNAL\tB\n"), d = text.find("BUS\tD\n");
  ASSERT_NE(a, std::string::npos) << text;
  ASSERT_NE(b, std::string::npos) << text;
  ASSERT_NE(d, std::string::npos) << text;
  EXPECT_TRUE(a < b && b < d) << text;
  EXPECT_EQ(text.find("SIGNAL\tC\n"), std::string::npos) << text;
  EXPECT_NE(text.find("DELAY\ttpd\n"), std::string::npos) << text;
  EXPECT_NE(text.find("PARM\ttpd\n"), std::string::npos) << text;
  // The source defines %clk%, yet the copy must hold a MACROS block with nothing between its
  // keyword and its "!".
  EXPECT_NE(text.find("\n\nMACROS\n!\n\n"), std::string::npos) << "no macros travel\n" << text;
  EXPECT_NE(text.find("CORGROUP\tboard\n"), std::string::npos);
  EXPECT_NE(text.find("PARMFILTERS\tEXCLUDE\nt co*\tOFF\n!"), std::string::npos) << text;
}

TEST_F(ClipboardCopy, APasteKeepsTheTargetsFiltersAndGroupsAsTheyWere) {
  Load();
  Select("A");
  ASSERT_TRUE(SaveSelectedSignalsToClipboard());
  // The copy left A selected; the paste starts with no row selected.
  for (DListElement<TSignalObj*>* e = diagram->rows.head.next; e != &diagram->rows.tail; e = e->next)
    e->item->SetSelected(false);
  // Into the same diagram: nothing of its lists doubles or flips.
  ASSERT_TRUE(Paste());
  EXPECT_EQ(diagram->parmFilters.getItemsInContainer(), 1);
  EXPECT_FALSE(diagram->parmFilters.Include);
  EXPECT_EQ(diagram->sigFilters.getItemsInContainer(), 1);
  EXPECT_EQ(diagram->groups.getItemsInContainer(), 1);
  // Four rows from kDiagram and the pasted copy of A make five.
  EXPECT_EQ(RowNames().size(), 5u) << "the pasted row joins";

  // Into an empty diagram the source's lists arrive as they were.
  Fresh();
  // Pasting does not use up the clipboard, so the same text serves a second time.
  ASSERT_TRUE(Paste());
  EXPECT_EQ(RowNames(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(diagram->parmFilters.getItemsInContainer(), 1);
  EXPECT_FALSE(diagram->parmFilters.Include) << "an exclusion stays one";
}

TEST_F(ClipboardCopy, APasteKeepsTheTargetsTestBenchSettings) {
  Load();
  // A reference into the fixture's options, so the checks below see whatever a paste does to the
  // settings.
  TDiagramTestBenchSettings& tb = options->DiagramTestBenchSettings;
  tb.TimeOutInDiagramLengths = 7;
  tb.DelayHdlCodeEnabled = false;
  tb.FilesBeforeDiagramModel.addAtTail(TSFileName::NewTSFileName("source.v"));
  Select("A");
  ASSERT_TRUE(SaveSelectedSignalsToClipboard());
  // Without this block in the text the paste would have nothing to overwrite, and the checks below
  // would pass without proving anything.
  ASSERT_NE(ClipboardText().find("DIAGRAMTESTBENCHSETTINGS"), std::string::npos);

  // The text carries 7 and false. The target now differs in both values, so a paste that took the
  // block would show as 7 and false again. The file list stays at one entry, and an appended copy
  // would make it 2.
  tb.TimeOutInDiagramLengths = 3;
  tb.DelayHdlCodeEnabled = true;
  ASSERT_TRUE(Paste());
  EXPECT_EQ(tb.TimeOutInDiagramLengths, 3);
  EXPECT_TRUE(tb.DelayHdlCodeEnabled);
  EXPECT_EQ(tb.FilesBeforeDiagramModel.getItemsInContainer(), 1) << "no file list grows";
  EXPECT_EQ(RowNames().size(), 5u);
  tb.ResetSettings();
}

// The parameters of a list by kind: samples, triggered samples and delayed
// transitions with the sample each one belongs to.
struct TSampleParts {
  // The pointers are borrowed from the diagram's list and are valid only as long as its parameters
  // are.
  std::vector<TSample*> samples;
  std::vector<TTriggeredSample*> triggered;
  std::vector<TSampleDelay*> delays;
  int others = 0;
};
TSampleParts PartsOf(TParmList& parms) {
  TSampleParts parts;
  for (DListElement<TParm*>* e = parms.head.next; e != &parms.tail; e = e->next) {
    TParm* p = e->item;
    // The two specific kinds are tested before IsSample(), so a parameter lands in one group only,
    // even if IsSample() also holds for it. Each cast relies on the test before it.
    if (p->GetParmType() == kParmTriggeredSample) parts.triggered.push_back(static_cast<TTriggeredSample*>(p));
    else if (p->GetParmType() == kParmSampleDelay) parts.delays.push_back(static_cast<TSampleDelay*>(p));
    else if (p->IsSample()) parts.samples.push_back(static_cast<TSample*>(p));
    else ++parts.others;
  }
  return parts;
}

// The shipped example holds an absolute sample with a delayed transition and
// a triggered sample: neither hangs on an edge of the sampled row.
TEST_F(ClipboardCopy, AllRowsOfTheExampleTakeEveryParameterAndItsOwner) {
  const std::string example = std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim";
  LoadFile(example);
  // The five are one sample, one triggered sample, one delayed transition and two others, the same
  // split that is expected after the paste.
  ASSERT_EQ(diagram->parms.getItemsInContainer(), 5);
  SelectAll();
  ASSERT_TRUE(SaveSelectedSignalsToClipboard());
  const std::string text = ClipboardText();
  EXPECT_NE(text.find("SAMPLE\tchk\n"), std::string::npos) << text;
  EXPECT_NE(text.find("TRIGGEREDSAMPLE\tchk_ELSE\n"), std::string::npos) << text;
  EXPECT_NE(text.find("PARM\tchk\n"), std::string::npos) << text;

  // Into an empty diagram, as after Cut.
  Fresh();
  boxes.Clear();
  ASSERT_TRUE(Paste());
  // gtest evaluates the streamed part only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text;
  TSampleParts pasted = PartsOf(diagram->parms);
  ASSERT_EQ(pasted.samples.size(), 1u);
  ASSERT_EQ(pasted.triggered.size(), 1u);
  ASSERT_EQ(pasted.delays.size(), 1u);
  EXPECT_EQ(pasted.others, 2);
  // Pointers are compared, not names: the owner must be the very sample object that the paste
  // created.
  EXPECT_EQ(pasted.triggered[0]->GetOwner(), pasted.samples[0]);
  EXPECT_EQ(pasted.delays[0]->GetOwner(), pasted.samples[0]);
  EXPECT_EQ(pasted.samples[0]->GetThenSampleDelays().getItemsInContainer(), 1);
  EXPECT_EQ(pasted.samples[0]->GetElseTriggeredSamples().getItemsInContainer(), 1);
  EXPECT_NE(diagram->values.FindParmData("chk_ELSE"), nullptr);
}

// Pasted into the diagram it came from, the copy's delayed transition and
// triggered sample belong to the copy's sample, whether or not the copy
// holds it; the original sample keeps only its own.
TEST_F(ClipboardCopy, APasteNeverAttachesToTheDiagramsOwnSamples) {
  const std::string example = std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim";
  struct Case {
    const char* name;
    bool dropSample;  // a text that names the sample without holding it
    // Totals in the diagram after the paste. It starts with one of each kind, so a full copy gives
    // 2, 2, 2 and no message. Without its sample the copy leaves samples at 1, still adds the
    // other two, and two messages are shown.
    std::size_t samples, triggered, delays, messages;
  };
  for (const Case& c : {Case{"the copy as made", false, 2, 2, 2, 0}, Case{"without its sample", true, 1, 2, 2, 2}}) {
    SCOPED_TRACE(c.name);
    Fresh();
    LoadFile(example);
    const TSampleParts before = PartsOf(diagram->parms);
    ASSERT_EQ(before.samples.size(), 1u);
    TSample* original = before.samples[0];
    SelectAll();
    ASSERT_TRUE(SaveSelectedSignalsToClipboard());
    if (c.dropSample) {
      std::string text = ClipboardText();
      const std::size_t at = text.find("SAMPLE\tchk\n");
      ASSERT_NE(at, std::string::npos);
      // Cuts the whole block with its end mark, which is 3 characters long: a block at 100 whose
      // "!" is at 140 loses 43 characters, 100 to 142. The search text ends in a line end, so it
      // cannot match chk_ELSE.
      text.erase(at, text.find("!\n\n", at) + 3 - at);
      ASSERT_TRUE(clipboard.SetText(text));
    }
    for (DListElement<TSignalObj*>* e = diagram->rows.head.next; e != &diagram->rows.tail; e = e->next)
      e->item->SetSelected(false);
    boxes.Clear();
    ASSERT_TRUE(Paste());
    const TSampleParts after = PartsOf(diagram->parms);
    EXPECT_EQ(after.samples.size(), c.samples);
    EXPECT_EQ(after.triggered.size(), c.triggered);
    EXPECT_EQ(after.delays.size(), c.delays);
    EXPECT_EQ(boxes.Shown().size(), c.messages);
    EXPECT_EQ(original->GetThenSampleDelays().getItemsInContainer(), 1) << "the original keeps one THEN transition";
    EXPECT_EQ(original->GetElseTriggeredSamples().getItemsInContainer(), 1);
    for (TSampleDelay* d : after.delays) {
      // The diagram's own delayed transition is passed over, since it rightly belongs to the
      // original sample; the others came with the paste.
      if (d != before.delays[0]) {
        EXPECT_NE(d->GetOwner(), original);
      }
    }
    for (TTriggeredSample* t : after.triggered) {
      if (t != before.triggered[0]) {
        EXPECT_NE(t->GetOwner(), original);
      }
    }
  }
}

// The status bar hears of a copy only when it was placed.
class TStatusHost : public TDocumentFileParseHost {
 public:
  void ShowStatusText(const char* text) override { shown.emplace_back(text); }
  std::vector<std::string> shown;
};

TEST_F(ClipboardCopy, AClosedClipboardKeepsItsText) {
  TStatusHost status;
  // The host is a local object, so the previous one is put back at the end of the test.
  IFileParseHost* previous = SetFileParseHost(&status);
  Load();
  Select("A");
  ASSERT_TRUE(clipboard.SetText("before"));
  clipboard.fUnavailable = true;
  EXPECT_FALSE(SaveSelectedSignalsToClipboard());
  // Opened again before the check, because ClipboardText() reads through the same clipboard.
  clipboard.fUnavailable = false;
  EXPECT_EQ(ClipboardText(), "before");
  EXPECT_TRUE(status.shown.empty());
  // The failed copy left the selection in place, so the second attempt works without selecting
  // again. Exactly one status text follows, the one of the copy that succeeded.
  EXPECT_TRUE(SaveSelectedSignalsToClipboard());
  EXPECT_EQ(status.shown, (std::vector<std::string>{"Selected signals were copied to clipboard"}));
  SetFileParseHost(previous);
}

}  // namespace
