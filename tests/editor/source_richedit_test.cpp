// The text control under the source editors: files in and out, line moves,
// colours that follow edits, search, replace and sliding text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/process.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/richedit.h"
#include "support/testutil.h"

namespace {

// Each row makes a full circle: bytes go to a file, are read into a control, compared as text,
// saved under another name and compared as bytes. GetText gives plain line feeds and UTF-8 for
// every row, so the control itself has to remember the line ends and the encoding for the save.
TEST(SourceRichEdit, FilesKeepTheirLineEndsAndEncoding) {
  kvtest::TTempDir dir;
  struct TCase {
    const char* name;
    std::string bytes;
    const char* shown;  // the text as UTF-8
  };
  // The lone byte E9 in latin1.v is not valid UTF-8; it is shown as the two bytes C3 A9 and saved
  // as E9 again, whereas utf8.v keeps its two bytes both ways.
  const TCase cases[] = {
      {"crlf.v", "wire a;\r\nwire b;\r\n", "wire a;\nwire b;\n"},
      {"latin1.v", "// caf\xe9\nwire a;", "// caf\xc3\xa9\nwire a;"},
      {"utf8.v", "// caf\xc3\xa9\n", "// caf\xc3\xa9\n"},
      {"empty.v", "", ""},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string path = dir.File(k.name);
    kvtest::WriteFile(path, k.bytes);
    TTerControl c;
    ASSERT_TRUE(c.ReadTerFile(path));
    EXPECT_EQ(c.GetText(), k.shown);
    EXPECT_FALSE(c.TerGetModify());
    const std::string copy = dir.File(std::string("copy-") + k.name);
    ASSERT_TRUE(c.SaveTerFile(copy));
    EXPECT_EQ(kvtest::ReadFile(copy), k.bytes);
  }
  // A read that fails, here on a folder and on a missing file, names the path in the error and
  // leaves the earlier text in place.
  TTerControl c;
  c.SetTerBuffer("kept");
  std::string error;
  EXPECT_FALSE(c.ReadTerFile(dir.Path(), &error));
  EXPECT_NE(error.find(dir.Path()), std::string::npos) << error;
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_FALSE(c.ReadTerFile(dir.File("missing.v"), &error));
  EXPECT_NE(error.find("missing.v"), std::string::npos) << error;
  EXPECT_EQ(c.GetText(), "kept");
}

TEST(SourceRichEdit, FailedSaveKeepsTheOldFile) {
  kvtest::TTempDir dir;
  const std::string sub = dir.File("locked");
  ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
  const std::string path = sub + "/a.v";
  // The old file has to be there before the folder is locked, since the lock keeps new entries
  // out.
  kvtest::WriteFile(path, "old text\n");
  ::chmod(sub.c_str(), 0555);
  bool immutable = false;
  if (::geteuid() == 0) {
    // The superuser writes into read-only folders; an immutable one stops it.
    if (!kv::ProgramExists("chattr") || kv::RunProcess({"chattr", "+i", sub}, 10000).exitCode != 0) {
      ::chmod(sub.c_str(), 0755);
      GTEST_SKIP() << "running as root without chattr +i on " << sub << "; skipping";
    }
    immutable = true;
  }
  TTerControl c;
  c.SetTerBuffer("new text\n");
  std::string error;
  const bool saved = c.SaveTerFile(path, &error);
  // Unlocking comes before the checks, so the folder can be removed whatever they find. The
  // immutable flag is cleared first because it refuses a change of mode as well.
  if (immutable) kv::RunProcess({"chattr", "-i", sub}, 10000);
  ::chmod(sub.c_str(), 0755);
  EXPECT_FALSE(saved);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_EQ(kvtest::ReadFile(path), "old text\n");
}

TEST(SourceRichEdit, EditsReportHowLinesMoved) {
  struct TCase {
    const char* what;
    long line, column;  // where the edit starts (0-based)
    int removeChars;    // characters removed from there
    const char* insert;
    long from, to;      // the move reported (lines from 1), 0 0 for none
  };
  // Text: five lines "l1".."l5".
  const TCase cases[] = {
      {"Enter inside line 2", 1, 1, 0, "\n", 3, 4},
      {"Enter at the start of line 2", 1, 0, 0, "\n", 2, 3},
      {"two lines pasted at the end of line 3", 2, 2, 0, "\nx\ny", 4, 6},
      {"lines 2 and 3 deleted whole", 1, 0, 6, "", 4, 2},
      {"line 3 joined to line 2", 1, 2, 1, "", 4, 3},
      {"a word typed", 1, 1, 0, "abc", 0, 0},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.what);
    TTerControl c;
    c.SetTerBuffer("l1\nl2\nl3\nl4\nl5");
    QSignalSpy spy(&c, &TTerControl::LinesMoved);
    QTextCursor cur(c.document());
    cur.setPosition(int(c.TerRowColToAbs(k.line, k.column)));
    // Removal and insertion are one insertText over a selection, so each edit reports at most one
    // move; with nothing to remove the selection is empty.
    cur.setPosition(cur.position() + k.removeChars, QTextCursor::KeepAnchor);
    cur.insertText(k.insert);
    if (k.from == 0) {
      EXPECT_EQ(spy.count(), 0);
      continue;
    }
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toLongLong(), k.from);
    EXPECT_EQ(spy[0][1].toLongLong(), k.to);
  }
}

TEST(SourceRichEdit, ColoursFollowTheTextAndKeepItsUndo) {
  TTerControl c;
  c.SetTerBuffer("wire a;\nreg b;");
  const int blue = c.TerGetNewColor(RGB(0, 0, 255));
  // Asking again for the same colour gives the same index, not a second entry.
  EXPECT_EQ(c.TerGetNewColor(RGB(0, 0, 255)), blue);
  // Offsets count the line end: "wire a;" fills 0 to 6, the line end is 7, and "reg" is 8 to 10.
  // The end of the range, 11, is exclusive.
  c.SetFontIndexW(blue, 8, 11);  // "reg"
  c.TerRepaint();
  // Colouring alone must leave neither an undo step nor the modified mark, or merely showing a
  // file in colour would count as an edit.
  EXPECT_FALSE(c.TerUndoEnabled(true));
  EXPECT_FALSE(c.TerGetModify());
  c.SetTerCursorPos(0, 0);
  c.TerInsertText("// x\n");
  EXPECT_EQ(c.ColorAt(8), RGB(0, 0, 0));
  EXPECT_EQ(c.ColorAt(13), RGB(0, 0, 255));  // "reg" moved by five
  EXPECT_EQ(c.ColorAt(15), RGB(0, 0, 255));
  EXPECT_EQ(c.ColorAt(16), RGB(0, 0, 0));
  EXPECT_EQ(c.ColorAt(2), RGB(0, 0, 0));  // typed text starts black
  // What is painted follows: a new colour on the first line is laid out,
  // and the second line keeps its own.
  c.SetFontIndexW(blue, 0, 2);
  c.TerRepaint();
  // Looks at the formats in the layout of one line, not at the control's own colour record that
  // ColorAt reads. Columns count from the start of that line, and a column outside every range is
  // not blue.
  const auto blueAt = [&](int line, int column) {
    for (const QTextLayout::FormatRange& r : c.document()->findBlockByNumber(line).layout()->formats())
      if (column >= r.start && column < r.start + r.length) return r.format.foreground().color() == QColor(0, 0, 255);
    return false;
  };
  EXPECT_TRUE(blueAt(0, 1));
  EXPECT_FALSE(blueAt(0, 3));
  EXPECT_TRUE(blueAt(2, 0));  // "reg", now on the third line
  EXPECT_FALSE(blueAt(2, 4));
}

TEST(SourceRichEdit, SearchDirectionsAndReplace) {
  TTerControl c;
  c.SetTerBuffer("Reg r; reg rr; REG r");
  struct TStep {
    const char* text;
    char dir;
    bool matchCase, word;
    bool found;
    long selStart;  // selection start after the search
  };
  c.SetTerCursorPos(0, 0);
  // Each step goes on from the selection the one before it left. The third looks for lower-case
  // "reg" after offset 7, finds only "REG" and leaves the selection at 7. 'E' starts again from
  // the beginning, so the fourth step gets the single "r" at 4; the fifth passes over "rr" and
  // lands on 19.
  const TStep steps[] = {
      {"reg", 'F', false, false, true, 0},  {"reg", 'F', false, false, true, 7},
      {"reg", 'F', true, false, false, 7},  {"r", 'E', false, true, true, 4},
      {"r", 'F', false, true, true, 19},    {"Reg", 'B', true, false, true, 0},
      {"rr", 'B', false, true, false, 0},   {"", 'E', false, false, false, 0},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(std::string(s.text) + " " + s.dir);
    EXPECT_EQ(c.TerSearchOn(s.text, s.dir, s.matchCase, s.word), s.found);
    EXPECT_EQ(c.textCursor().selectionStart(), s.selStart);
  }
  // Replace the next one (the selection when it is one), then all.
  c.SetTerCursorPos(0, 0);
  EXPECT_EQ(c.TerReplaceOn("reg", "wire", 'F', false, true, true), 1);
  EXPECT_EQ(c.GetText(), "wire r; reg rr; REG r");
  // With the last argument false every match is replaced and the count returned: 2, because "rr"
  // is not a whole word "r".
  EXPECT_EQ(c.TerReplaceOn("r", "q", 'F', false, true, false), 2);
  EXPECT_EQ(c.GetText(), "wire q; reg rr; REG q");
  c.undo();
  EXPECT_EQ(c.GetText(), "wire r; reg rr; REG r");  // all in one step
}

TEST(SourceRichEdit, SlideInAndOutOfSelectedLines) {
  TTerControl c;
  c.SetTerBuffer("a\nb\nc\nd");
  c.SelectTerText(1, 1, 3, 0);  // ends at the start of line 4: lines 2 and 3
  c.TerSlideIn("//");
  EXPECT_EQ(c.GetText(), "a\n//b\n//c\nd");
  // All four lines are selected here, but only the two that begin with the prefix change.
  c.SelectTerText(0, 0, 3, 1);
  c.TerSlideOut("//");
  EXPECT_EQ(c.GetText(), "a\nb\nc\nd");
  // Without a selection the line of the caret alone is moved.
  c.SetTerCursorPos(3, 0);
  c.TerSlideIn("-- ");
  EXPECT_EQ(c.GetText(), "a\nb\nc\n-- d");
}

TEST(SourceRichEdit, GotoLineDialogMovesTheCaret) {
  kv::TScriptedDialogs dialogs;
  TTerControl c;
  c.SetTerBuffer("1\n2\n3\n4\n5\n6");
  dialogs.Answer([](QDialog& d) {
    auto* field = d.findChild<QLineEdit*>("IDC_LINENUMBER");
    EXPECT_NE(field, nullptr);
    // The dialog counts lines from 1 and CurrentLine from 0, so typing 5 ends at 4.
    QTest::keyClicks(field, "5");
    return kv::kDialogOk;
  });
  QSignalSpy spy(&c, &TTerControl::KeyOrCommand);
  EXPECT_TRUE(c.TerCommand(TTerControl::kGotoLine));
  EXPECT_EQ(c.CurrentLine(), 4);
  EXPECT_EQ(spy.count(), 1);
  // A line beyond the text is refused and the dialog stays (then cancelled).
  dialogs.Answer([](QDialog& d) {
    d.findChild<QLineEdit*>("IDC_LINENUMBER")->setText("99");
    return kv::kDialogOk;
  });
  c.TerCommand(TTerControl::kGotoLine);
  EXPECT_EQ(c.CurrentLine(), 4);
  // One dialog for each command: the refused number does not open another.
  EXPECT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_EQ(dialogs.Shown()[0], "Jump to Line Number");
}

}  // namespace
