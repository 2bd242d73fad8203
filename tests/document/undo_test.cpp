// Undo and redo over whole-diagram snapshots, driven by a stand-in diagram
// whose content is one text: each edit changes it, each snapshot holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "document/undo.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparseimp.h"
#include "support/testutil.h"

namespace {

// What the document layer and the shell would do around an undo.
struct TRecordingUndoHost : IUndoHost {
  void UnkinkAndRepaint() override { ++repaints; }
  void SetDirtyFlag(bool d) override {
    dirty = d;
    ++dirtySets;
  }
  void SetEditMenuItemText(int id, const char* text) override { (id == kCmEditUndo ? undoText : redoText) = text; }
  void UndoSwitchedOff() override { ++switchedOff; }
  int repaints = 0, dirtySets = 0, switchedOff = 0;
  bool dirty = false;
  std::string undoText, redoText;
};

class Undo : public ::testing::Test {
 protected:
  void SetUp() override {
    previousHost = SetUndoHost(&host);
    options = std::make_unique<TOptions>();
  }
  void TearDown() override {
    handler.reset();
    options.reset();
    SetUndoHost(previousHost);
  }

  // A handler over the stand-in diagram, reset at once as the manager does.
  TUndoHandler& Make(int levels) {
    options->UndoLevels = levels;
    handler = std::make_unique<TUndoHandler>();
    handler->SetSaveCallback([this](std::ostream& os, TFileType type, bool full) {
      ++saves;
      EXPECT_EQ(type, kFileTiming);
      EXPECT_TRUE(full);
      os << "Veduvi Duvidid Evavov v7.0b - Output File\n\n//" << content << "\n" << padding;
    });
    handler->SetLoadCallback([this](std::istream& in) {
      ++loads;
      std::string header, empty, line;
      std::getline(in, header);
      std::getline(in, empty);
      std::getline(in, line);
      content = line.substr(2);
      if (onLoad) onLoad();
      return loadResult;
    });
    handler->ResetHandler();
    return *handler;
  }

  // Runs a script: "e" edits (the content becomes E1, E2, ...), "u" undo,
  // "r" redo, "s" save (the document marked not modified), "n" a new
  // diagram never saved, "x" a reset of the ring.
  void Run(const std::string& script) {
    for (char c : script) switch (c) {
        case 'e':
          content = "E" + std::to_string(++edits);
          handler->SaveAction(("Edit " + std::to_string(edits)).c_str());
          host.dirty = true;  // the editing command marks the document
          break;
        case 'u': handler->Undo(); break;
        case 'r': handler->Redo(); break;
        case 's':
          host.dirty = false;
          handler->SetCurrentStreamAsUndirty();
          break;
        case 'n': handler->SetNullStreamAsUndirty(); break;
        case 'x': handler->ResetHandler(); break;
        case ' ': break;
        default: FAIL() << "bad script letter " << c;
      }
  }
  int UndosPossible() {
    int n = 0;
    while (handler->CanUndo() && n < 1000) {
      handler->Undo();
      ++n;
    }
    return n;
  }

  TRecordingUndoHost host;
  IUndoHost* previousHost = nullptr;
  std::unique_ptr<TOptions> options;
  std::unique_ptr<TUndoHandler> handler;
  kv::TScriptedMessageBoxes boxes;
  std::string content = "E0";
  std::string padding;  // extra snapshot text, for the size limits
  int edits = 0, saves = 0, loads = 0;
  bool loadResult = true;
  std::function<void()> onLoad;
};

TEST_F(Undo, EditSequences) {
  struct Case {
    int levels;
    const char* script;
    const char* content;  // after the script
    bool canUndo, canRedo;
    int undosLeft;  // how many undos are possible after the script
  } cases[] = {
      {1, "ee", "E2", true, false, 1},          // three slots: one undo, not two
      {1, "eeu", "E1", false, true, 0},
      {2, "eee", "E3", true, false, 2},
      {20, "eeeeeeeeeeeeeeeeeeeeeeeee", "E25", true, false, 20},  // 25 edits
      {20, "eeeeeeeeeeeeeeeeeeeeeeeeeuuuuuuuuuuuuuuuuuuuu", "E5", false, true, 0},
      {3, "eeuu", "E0", false, true, 0},
      {3, "eeuur", "E1", true, true, 1},
      {3, "eeuurr", "E2", true, false, 2},
      {3, "eeuue", "E3", true, false, 1},       // the edit drops the redo chain
      {3, "eeuuer", "E3", true, false, 1},      // so redo does nothing
      {3, "eex", "E2", false, false, 0},        // a reset starts over
      {0, "ee", "E2", false, false, 0},         // no levels: nothing to undo
  };
  for (const Case& c : cases) {
    content = "E0";
    edits = 0;
    Make(c.levels);
    EXPECT_EQ(handler->SlotCount(), std::max(c.levels, 0) + 2);
    Run(c.script);
    std::string where = std::to_string(c.levels) + " levels, " + c.script;
    EXPECT_EQ(content, c.content) << where;
    EXPECT_EQ(handler->CanUndo(), c.canUndo) << where;
    EXPECT_EQ(handler->CanRedo(), c.canRedo) << where;
    EXPECT_EQ(UndosPossible(), c.undosLeft) << where;
  }
}

TEST_F(Undo, ViewStepsKeepNoCopyAndReadNothingBack) {
  // "z" a zoom: the view becomes Z1, Z2, ...; the diagram is as it was.
  std::string view = "V0";
  int zooms = 0;
  UndoViewCapture() = [&view]() -> std::function<void()> {
    return [&view, v = view] { view = v; };
  };
  Make(20);
  auto step = [&](const std::string& script) {
    for (char c : script)
      if (c == 'z') {
        view = "Z" + std::to_string(++zooms);
        handler->SaveViewAction("Zoom");
      } else {
        Run(std::string(1, c));
      }
  };
  // A diagram larger than the transfer buffer still zooms: the step copies
  // nothing, so it cannot overflow.
  options->UndoBufferBytes = 1;
  step("zz");
  EXPECT_EQ(saves, 1) << "only the reset snapshot was written";
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(host.undoText, "Undo Zoom\tCtrl+Z");
  options->UndoBufferBytes = 0;
  const struct {
    const char* script;
    const char* content;
    const char* view;
    int loads;  // snapshots read back by the script
  } cases[] = {
      {"u", "E0", "Z1", 0},    // undo of a zoom: the view only
      {"uu", "E0", "V0", 0},
      {"uur", "E0", "Z1", 0},
      {"e", "E1", "Z2", 0},    // an edit after the zooms
      {"eu", "E0", "Z2", 1},   // its undo reads the diagram, keeps the view of the step
      {"euu", "E0", "Z1", 1},
      {"ezuu", "E0", "Z2", 1}, // a zoom after the edit, then both undone
      {"ezuuu", "E0", "Z1", 1},
      {"ezuur", "E1", "Z2", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    content = "E0";
    edits = 0;
    view = "V0";
    zooms = 0;
    Make(20);
    step("zz");
    const int before = loads;
    step(c.script);
    EXPECT_EQ(content, c.content);
    EXPECT_EQ(view, c.view);
    EXPECT_EQ(loads - before, c.loads);
  }
  UndoViewCapture() = nullptr;
}

TEST_F(Undo, UndoAndRedoBeyondTheEndsDoNothing) {
  Make(5);
  int before = loads;
  Run("uur");
  EXPECT_EQ(loads, before);
  EXPECT_EQ(content, "E0");
  Run("eurr");
  EXPECT_EQ(content, "E1");
  EXPECT_FALSE(handler->CanRedo());
}

TEST_F(Undo, ModifiedStateFollowsTheContent) {
  struct Case {
    int levels;
    const char* script;
    bool dirty;  // the flag after the last undo or redo
  } cases[] = {
      {5, "eseu", false},   // back to the saved state
      {5, "eseuu", true},   // beyond it
      {5, "eseur", true},
      {5, "esur", false},   // forward to the saved state
      {5, "eu", true},      // never saved
      {5, "seu", false},    // a saved diagram before the edit
      {5, "neu", true},     // a new diagram: every undo leaves it modified
      {5, "sxeu", false},   // marked not modified, then reset (opening a file)
      {5, "nxeu", true},
      // The saved state's slot is written over by a later edit: the state
      // in that slot is a different one and counts as modified.
      {2, "esueur", true},
      {2, "esueu", true},
  };
  for (const Case& c : cases) {
    content = "E0";
    edits = 0;
    Make(c.levels);
    host.dirty = false;
    Run(c.script);
    std::string where = std::to_string(c.levels) + " levels, " + c.script;
    EXPECT_EQ(host.dirty, c.dirty) << where;
    EXPECT_EQ(handler->IsCurrentStreamDirty(), c.dirty) << where;
  }
}

TEST_F(Undo, EditMenuTexts) {
  Make(20);
  EXPECT_EQ(host.undoText, "Undo \tCtrl+Z");
  EXPECT_EQ(host.redoText, "Redo \tCtrl+Y");
  content = "hidden";
  handler->SaveAction("Hide Signals");
  EXPECT_EQ(host.undoText, "Undo Hide Signals\tCtrl+Z");
  EXPECT_EQ(host.redoText, "Redo \tCtrl+Y");
  content = "moved";
  handler->SaveAction("Move Edge");
  handler->Undo();
  EXPECT_EQ(host.undoText, "Undo Hide Signals\tCtrl+Z");
  EXPECT_EQ(host.redoText, "Redo Move Edge\tCtrl+Y");
  handler->Undo();
  EXPECT_EQ(host.undoText, "Undo \tCtrl+Z");
  EXPECT_EQ(host.redoText, "Redo Hide Signals\tCtrl+Y");
  EXPECT_EQ(handler->UndoMenuText(), TMyString(host.undoText.c_str()));
  EXPECT_EQ(host.repaints, 2);
}

TEST_F(Undo, SnapshotsTakenDuringARestoreAreIgnored) {
  // Reading a snapshot back can run commands that record a snapshot of
  // their own (a PROJECT block with another base time unit).
  Make(5);
  Run("eee");
  onLoad = [this] { handler->SaveAction("Set Base Time Unit"); };
  int savesBefore = saves;
  Run("uur");
  EXPECT_EQ(saves, savesBefore);
  EXPECT_EQ(content, "E2");
  EXPECT_TRUE(handler->CanRedo());
  Run("r");
  EXPECT_EQ(content, "E3");
  onLoad = nullptr;
  EXPECT_EQ(UndosPossible(), 3);
}

TEST_F(Undo, ASnapshotThatCannotBeReadLeavesTheDiagramModified) {
  Make(5);
  Run("esu");
  loadResult = false;
  Run("r");
  EXPECT_TRUE(host.dirty) << "whatever the reader made of it is no saved state";
}

TEST_F(Undo, TheSnapshotReadsThroughTheNativeReader) {
  Make(5);
  std::string seen;
  handler->SetLoadCallback([&seen](std::istream& in) {
    TFileParseImp reader;
    if (!reader.OpenFromStream(in)) return false;
    bool ok = reader.Parse();
    reader.CloseWithoutDeleting();
    in.clear();
    in.seekg(0);
    std::getline(in, seen);
    return ok;
  });
  Run("eu");
  EXPECT_EQ(seen, "Veduvi Duvidid Evavov v7.0b - Output File");
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(Undo, ASnapshotTooLargeSwitchesUndoOff) {
  // The stand-in writes 50 bytes of header and an "//E1\n" line; the buffer
  // holds the text and its NUL, or the snapshot is too large.
  const std::size_t text = std::string("Veduvi Duvidid Evavov v7.0b - Output File\n\n//E1\n").size();
  struct Case {
    std::size_t bufferBytes;
    bool fits;
  } cases[] = {{text + 1, true}, {text, false}, {text - 1, false}};
  for (const Case& c : cases) {
    boxes.Clear();
    host.switchedOff = 0;
    content = "E0";
    edits = 0;
    options->MultipleUndoSwitchedOff = false;
    options->MultipleUndoAvailable = true;
    options->UndoBufferBytes = text + 1;  // the reset snapshot "//E0" fits
    Make(20);
    options->UndoBufferBytes = c.bufferBytes;
    Run("e");
    std::string where = "buffer of " + std::to_string(c.bufferBytes) + " for " + std::to_string(text);
    EXPECT_EQ(GetBigHolder()->GetBufferSize(), c.bufferBytes) << where;
    EXPECT_EQ(handler->CanUndo(), c.fits) << where;
    EXPECT_EQ(handler->IsSwitchedOff(), !c.fits) << where;
    EXPECT_EQ(options->MultipleUndoSwitchedOff, !c.fits) << where;
    EXPECT_EQ(options->MultipleUndoAvailable, c.fits) << where;
    EXPECT_EQ(host.switchedOff, c.fits ? 0 : 1) << where;
    if (c.fits) {
      EXPECT_TRUE(boxes.Shown().empty()) << where;
      continue;
    }
    ASSERT_EQ(boxes.Shown().size(), 1u) << where;
    EXPECT_EQ(boxes.Shown()[0].caption, "Warning");
    EXPECT_EQ(boxes.Shown()[0].text,
              "Diagram size is too large for undo buffer.  Multiple undo has been disabled.\n"
              "Multiple undo can be reenabled by increasing undo buffer size and setting\n"
              "Undo Levels to a non-zero value in Options/Design Preferences.");
    EXPECT_EQ(boxes.Shown()[0].flags & kv::MB_ICONMASK, kv::MB_ICONEXCLAMATION);
    // Switched off: nothing more is recorded or restored until it is rebuilt.
    int savesBefore = saves, loadsBefore = loads;
    Run("eurx");
    EXPECT_EQ(saves, savesBefore) << where;
    EXPECT_EQ(loads, loadsBefore) << where;
    EXPECT_FALSE(handler->CanUndo());
    EXPECT_FALSE(handler->CanRedo());
  }
}

TEST_F(Undo, ADiagramTooLargeAtTheResetAsksAtItsFirstEditOnly) {
  const std::size_t text = std::string("Veduvi Duvidid Evavov v7.0b - Output File\n\n//E0\n").size();
  options->UndoBufferBytes = text + 1;
  padding = "x";  // the opened diagram does not fit
  Make(20);
  EXPECT_TRUE(boxes.Shown().empty()) << "an open asks nothing";
  EXPECT_FALSE(handler->IsSwitchedOff());
  Run("s");
  EXPECT_FALSE(handler->IsCurrentStreamDirty()) << "the diagram read is the one on disk";
  // Still too large after the edit: asked once, undo off, nothing more.
  Run("e");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("too large for undo buffer"), std::string::npos);
  EXPECT_TRUE(handler->IsSwitchedOff());
  EXPECT_EQ(host.switchedOff, 1);
  Run("eex");
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_FALSE(handler->CanUndo());

  // An edit that makes it fit starts the ring there, modified.
  boxes.Clear();
  options->MultipleUndoSwitchedOff = false;
  content = "E0";
  edits = 0;
  padding = "x";
  Make(20);
  padding.clear();
  Run("e");
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_FALSE(handler->CanUndo()) << "the state before the edit was never kept";
  EXPECT_TRUE(handler->IsCurrentStreamDirty());
  Run("eu");
  EXPECT_EQ(content, "E1");
}

TEST_F(Undo, OneWarningForAVeryLargeDiagramAfterEachReset) {
  options->UndoBufferBytes = 2 * 1048576;
  padding.assign(1024001, 'x');
  Make(5);
  EXPECT_TRUE(boxes.Shown().empty()) << "the reset snapshot never warns";
  Run("e");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text,
            "Diagram size is very large (over 1MB).  You can improve program performance by\n"
            "disabling multiple undo (set Undo Levels to 0 in Options/Design Preferences).");
  EXPECT_EQ(boxes.Shown()[0].caption, "Warning");
  Run("ee");
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_TRUE(handler->CanUndo()) << "undo stays on";
  Run("x");
  EXPECT_EQ(boxes.Shown().size(), 1u);
  Run("e");
  EXPECT_EQ(boxes.Shown().size(), 2u);
  Run("u");
  EXPECT_EQ(content, "E3");
}

TEST_F(Undo, TransferBufferFollowsTheOptions) {
  options->UndoBufferBytes = 3 * 1048576;
  Make(1);
  ASSERT_NE(GetBigHolder(), nullptr);
  EXPECT_EQ(GetBigHolder()->GetBufferSize(), 3u * 1048576u);
  THoldBigMemoryStream h(8);
  h.GetOStream() << "12345678";
  EXPECT_FALSE(h.Overflowed());
  EXPECT_EQ(h.GetWrittenCount(), 8u);
  h.GetOStream() << "9";
  EXPECT_TRUE(h.Overflowed());
  EXPECT_EQ(std::string(h.GetBuffer(), 8), "12345678");
  // A text across the end keeps what fits.
  h.Rewind();
  h.GetOStream() << "abcdef";
  EXPECT_FALSE(h.Overflowed());
  h.GetOStream() << "ghij";
  EXPECT_TRUE(h.Overflowed());
  EXPECT_FALSE(h.GetOStream());
  EXPECT_EQ(h.GetWrittenCount(), 8u);
  EXPECT_EQ(std::string(h.GetBuffer(), 8), "abcdefgh");
  h.ResizeBuffer(16);
  EXPECT_EQ(h.GetBufferSize(), 16u);
  EXPECT_FALSE(h.Overflowed());
  EXPECT_EQ(h.GetWrittenCount(), 0u);
}

// Several commands as one step (an import that sets the base time unit,
// loads rows and zooms): "[" begins it, "]" ends it as "Import" (")" with
// the command's own change), "d" drops it; "z" a zoom; "L" makes the
// diagram larger than the transfer buffer, "l" small again.
TEST_F(Undo, CommandsHeldBackBecomeOneStep) {
  std::string view = "V0";
  int zooms = 0;
  UndoViewCapture() = [&view]() -> std::function<void()> {
    return [&view, v = view] { view = v; };
  };
  const std::string header = "Veduvi Duvidid Evavov v7.0b - Output File\n\n//E10\n";
  auto step = [&](const std::string& script) {
    for (char c : script) switch (c) {
        case '[': handler->BeginStep(); break;
        case ']': handler->EndStep("Import", false); break;
        case ')': handler->EndStep("Import", true); break;
        case 'd': handler->DropStep(); break;
        case 'z':
          view = "Z" + std::to_string(++zooms);
          handler->SaveViewAction("Zoom");
          break;
        case 'L': padding.assign(4 * header.size(), 'p'); break;
        case 'l': padding.clear(); break;
        default: Run(std::string(1, c));
      }
  };
  const struct {
    const char* script;
    const char* content;
    int loads;            // snapshots read back
    bool canUndo, canRedo;
    const char* undoText;
  } cases[] = {
      // Held saves and a zoom: one step, written once, undone and redone whole.
      {"[eez]", "E2", 0, true, false, "Undo Import\tCtrl+Z"},
      {"[eez]u", "E0", 1, false, true, "Undo \tCtrl+Z"},
      {"[eez]ur", "E2", 2, true, false, "Undo Import\tCtrl+Z"},
      {"e[ee]uu", "E0", 2, false, true, "Undo \tCtrl+Z"},
      // Pairs nest; only the outermost records.
      {"[e[e]e]u", "E0", 1, false, true, "Undo \tCtrl+Z"},
      // Nothing saved and nothing changed: no step; a change of its own: one.
      {"[]", "E0", 0, false, false, "Undo \tCtrl+Z"},
      {"[)", "E0", 0, true, false, "Undo Import\tCtrl+Z"},
      // Dropped: the next step records the change with its own.
      {"[e]d", "E1", 0, true, false, "Undo Import\tCtrl+Z"},
      {"[ed", "E1", 0, false, false, "Undo \tCtrl+Z"},
      {"[ede", "E2", 0, true, false, "Undo Edit 2\tCtrl+Z"},
      {"[ede u", "E0", 1, false, true, "Undo \tCtrl+Z"},
      // Too large for the buffer: a step that undo leaves, redo cannot reach.
      {"e[Le]", "E2", 0, true, false, "Undo Import\tCtrl+Z"},
      {"e[Le]lu", "E1", 1, true, false, "Undo Edit 1\tCtrl+Z"},
      {"e[Le]luu", "E0", 2, false, true, "Undo \tCtrl+Z"},
      {"e[Le]zu", "E2", 0, true, true, "Undo Import\tCtrl+Z"},
      {"e[Le]zulu", "E1", 1, true, false, "Undo Edit 1\tCtrl+Z"},
      // An edit after it that fits cannot be undone into the large state.
      {"e[Le]le", "E3", 0, false, false, "Undo \tCtrl+Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    boxes.Clear();
    content = "E0";
    padding.clear();
    edits = 0;
    view = "V0";
    zooms = 0;
    options->UndoBufferBytes = 2 * header.size();
    Make(20);
    const int before = loads;
    step(c.script);
    EXPECT_EQ(content, c.content);
    EXPECT_EQ(loads - before, c.loads);
    EXPECT_EQ(handler->CanUndo(), c.canUndo);
    EXPECT_EQ(handler->CanRedo(), c.canRedo);
    EXPECT_EQ(handler->UndoMenuText(), c.undoText);
    EXPECT_FALSE(handler->IsSwitchedOff());
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  }
  // A caller that knows the diagram is larger than the buffer spares the
  // write: the step keeps no text at once.
  content = "E0";
  edits = 0;
  Make(20);
  const int savesBefore = saves;
  step("[e");
  handler->EndStep("Import", false, std::size_t(1) << 40);
  EXPECT_EQ(saves, savesBefore) << "nothing written";
  EXPECT_EQ(handler->UndoMenuText(), "Undo Import\tCtrl+Z");
  step("u");
  EXPECT_EQ(content, "E0");
  EXPECT_FALSE(handler->CanRedo());
  EXPECT_TRUE(boxes.Shown().empty());

  // The held step restores the view it ended with; a zoom inside is no step
  // of its own.
  view = "V0";
  zooms = 0;
  Make(20);
  step("[ez]");
  step("u");
  EXPECT_EQ(view, "V0");
  step("r");
  EXPECT_EQ(view, "Z1");
  UndoViewCapture() = nullptr;
  options->UndoBufferBytes = 0;
}

// The last snapshot that holds the whole diagram: what a caller that
// writes the diagram itself can take as written once already.
TEST_F(Undo, LastWrittenSnapshotCountsOnlyWholeTexts) {
  UndoViewCapture() = nullptr;
  options->UndoBufferBytes = 256;
  TUndoHandler& h = Make(20);
  const std::uint64_t reset = h.LastWrittenSnapshot();
  EXPECT_NE(reset, 0u) << "the reset snapshot is written";
  Run("e");
  const std::uint64_t edit = h.LastWrittenSnapshot();
  EXPECT_GT(edit, reset);
  h.SaveViewAction("Zoom");
  EXPECT_EQ(h.LastWrittenSnapshot(), edit) << "a view step writes nothing";
  // Held back, then recorded once by the step's end.
  h.BeginStep();
  Run("e");
  EXPECT_EQ(h.LastWrittenSnapshot(), edit);
  h.EndStep("Import", false);
  const std::uint64_t step = h.LastWrittenSnapshot();
  EXPECT_GT(step, edit);
  // Too large: kept without text, written or not.
  padding.assign(512, 'p');
  h.BeginStep();
  h.EndStep("Import", true);
  EXPECT_EQ(h.LastWrittenSnapshot(), step);
  h.BeginStep();
  h.EndStep("Import", true, std::size_t(1) << 40);
  EXPECT_EQ(h.LastWrittenSnapshot(), step);
  EXPECT_TRUE(boxes.Shown().empty());
  padding.clear();
  options->UndoBufferBytes = 0;
}

TEST_F(Undo, CreatedThroughTheFreeFunctions) {
  options->UndoLevels = 4;
  IUndoHandler* h = CreateUndoHandler();
  EXPECT_FALSE(h->CanUndo()) << "nothing before the first reset";
  h->SaveAction("ignored");
  h->Undo();
  h->ResetHandler();
  h->SaveAction("Add Signal");
  EXPECT_TRUE(h->CanUndo());
  DeleteUndoHandler(h);
  DeleteUndoHandler(nullptr);
}

}  // namespace
