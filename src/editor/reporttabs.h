#pragma once
// The tabs of the report window: the text tab (a file in a text control)
// and the four list tabs over the tree-list control.
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "editor/reportwnd.h"
#include "platform/qt/richedit.h"

class TSftTree;

// A text file in the report window.  The tab is the text control itself.
class TEditTab : public TTerControl, public IReportTab {
 public:
  TEditTab(TReportWindow* window, const std::string& path, bool reload);
  // The tab's file is the report tab's.
  using IReportTab::GetFileName;

  QWidget* Window() override { return this; }
  bool Save() override;
  void SaveAs(const std::string& path) override;
  void Print() override;
  bool IsPrintable() const override { return true; }
  bool IsClosable() const override { return Closable; }
  bool IsSavable() const override { return Savable; }
  bool IsTextTab() const override { return true; }
  void SetBkColor(unsigned long colour) override;
  void SetFgColor(unsigned long colour) override;
  void UpdateCaption(const char* text) override;
  void ColorHighlightSyntax() override;

  // Loads the file; false (the text unchanged) when it cannot be read.
  bool ReadFile(const std::string& path);
  // Writes the text through a temporary file; false, with the old file
  // intact, when that fails.
  bool WriteFile(const std::string& path);
  // A file is written back as it was read: Latin-1 when it was no UTF-8,
  // CR LF line ends when it had them.
  bool fLatin1 = false;
  bool fCrLf = false;
  // Appends one line without marking the text changed.
  void WriteLine(const char* text);
  void ClearAll();
  // The caret, line and column counted from 0.
  void GetCaret(int& line, int& column) const;
  void SetCaret(int line, int column);
  bool HasSelection() const { return textCursor().hasSelection(); }
  // The text control's commands: 628 cut, 629 copy, 630 paste, 633 find,
  // 638 undo, 646 go to line.
  void Command(int id);
  void GotoLine(int line);
  int TextSlideIn();
  int TextSlideOut();
  // Prefixes the selected lines (the caret's line without a selection), or
  // removes the prefix where they begin with it.
  void SlideIn(const std::string& prefix);
  void SlideOut(const std::string& prefix);

  bool Closable = true;
  bool Savable = true;

 protected:
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  bool fLoading = false;
};

// The frame of the list tabs: a tree-list control used as a flat list.
class TListTab : public QWidget, public IReportTab {
 public:
  QWidget* Window() override { return this; }
  bool Save() override { return true; }
  void SaveAs(const std::string&) override {}
  void Print() override {}
  bool IsPrintable() const override { return false; }
  bool IsClosable() const override { return false; }
  bool IsSavable() const override { return false; }
  bool IsTextTab() const override { return false; }
  void SetBkColor(unsigned long colour) override;
  void SetFgColor(unsigned long colour) override;
  void UpdateCaption(const char* text) override;

  TSftTree* Tree() const { return fTree; }
  // The row under the caret, -1 when the list is empty.
  int CaretRow() const;

 protected:
  struct TColumn {
    const char* title;
    int width;
  };
  TListTab(TReportWindow* window, int id, const char* suffix, const std::vector<TColumn>& columns, bool header);
  void resizeEvent(QResizeEvent* e) override;
  void MakeColumnsOptimal();
  virtual void EvNotify(int code, int row) = 0;
  // Runs a context menu; the shell's tests answer it.
  int RunMenu(QMenu& menu, const QPoint& global);

  TSftTree* fTree = nullptr;

 private:
  const char* fSuffix;
};

class TErrorTab : public TListTab {
 public:
  explicit TErrorTab(TReportWindow* window);
  void ErrorAdded(const TReportError& error);
  void ErrorListCleared();
  void BringToFront();
  void EvLButtonExpandCollapse();
  // "Error in x.v(3): text".
  static std::string DisplayText(const TReportError& error);

 protected:
  void EvNotify(int code, int row) override;

 private:
  // Each row's own message, so that a row leads to its own file and line
  // whichever of the simulator's lists it came from.
  std::vector<TReportError> fErrors;
};

class TBreakTab : public TListTab {
 public:
  explicit TBreakTab(TReportWindow* window);
  void UpdateBreakPoints();
  // The position of the selected row's breakpoint in the project's list,
  // -1 when none.
  int IndexToBreakPoint() const;
  void DeleteBreakPoint();
  void DeleteAllBreakPoints();
  void EvLButtonExpandCollapse();
  void EvLButtonDown();
  void EvContextMenu(const QPoint& global);
  QMenu* BuildContextMenu();
  void MenuChoice(int index);
  bool EvVKeyToItem(int key);

 protected:
  void EvNotify(int code, int row) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<TReportBreakPoint> fShown;
};

class TDiffTab : public TListTab {
 public:
  explicit TDiffTab(TReportWindow* window);
  bool UpdateDifferences();
  void ClearDifferences();
  void SetDifferenceStrings(const TReportDifference& difference);
  void EvLButtonGotoDiff();
  void EvContextMenu(const QPoint& global);
  QMenu* BuildContextMenu();

 protected:
  void EvNotify(int code, int row) override;
};

class TGrepTab : public TListTab {
 public:
  // A row's text is cut at this many characters.
  static constexpr std::size_t kMaxText = 10000;

  explicit TGrepTab(TReportWindow* window);
  void SetGrepString(const char* file, int line, const char* text);
  void ClearResults();
  void EvLButtonGotoGrep();
  void EvContextMenu(const QPoint& global);
  QMenu* BuildContextMenu();

 protected:
  void EvNotify(int code, int row) override;
};

// Menus of the report window run through here, so that tests answer them:
// the index (the action's data) chosen, -1 for none.
using TReportMenuRunner = std::function<int(QMenu& menu, const QPoint& global)>;
TReportMenuRunner SetReportMenuRunner(TReportMenuRunner runner);
int RunReportMenu(QMenu& menu, const QPoint& global);
