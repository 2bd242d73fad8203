#pragma once
// TSourceEdit: the window in which the user edits one HDL or text source.
// Left of the text a breakpoint bar shows the open project's breakpoints
// for the file, the line at which the simulation stopped (execution mark)
// and the line last jumped to (jump mark); a click in the bar sets or
// clears a breakpoint.  The caption carries " *" while the text has unsaved
// changes.  Editors are made, found and activated only through the list of
// open editors (TEditList).
#include <QDateTime>
#include <QWidget>
#include <string>

class QMenu;
class TTerControl;
class TBreakBar;

class TSourceEdit : public QWidget {
  Q_OBJECT
 public:
  // Marks of the breakpoint bar, combined in a request.
  static constexpr int kMarkBreak = 1;
  static constexpr int kMarkFull = 2;
  static constexpr int kMarkErase = 4;
  static constexpr int kMarkExec = 8;
  static constexpr int kMarkDisabled = 16;
  static constexpr int kMarkZoom = 32;
  static constexpr int kBarWidth = 16;  // the cells are 15 pixels; a click on the 16th still counts

  // The window object; TEditList::Add shows it.  newText: a text not yet
  // saved under a name of the user's choice.
  TSourceEdit(const std::string& path, bool externalOpen, bool newText);
  ~TSourceEdit() override;

  // Creates the control, loads the file (or an empty text for a new one),
  // applies the editor's colour and font, colours the text.
  void SetupWindow();

  // The window that shows the editor: its frame, or the editor itself.
  QWidget* Frame() const;
  void SetFrame(QWidget* frame) { fFrame = frame; }

  TTerControl* Control() const { return fTer; }
  const std::string& GetFileName() const { return FileName; }
  void SetFileName(const std::string& path);
  bool IsModified() const { return Modified; }
  bool IsNewText() const { return NewText; }
  // After a reload that dropped the editor's changes: no mark.
  void WndSaveCleared() {
    Modified = false;
    UpdateCaption();
  }
  bool WasSaveCancelled() const { return SaveCancelled; }
  // Text kept from an earlier session in place of the file's: modified,
  // so that only a save of the user's writes it over the file.
  void RestoreText(const std::string& utf8);

  // --- document-window operations
  bool WndSave();
  bool WndSaveAs();
  bool RenameFile();
  void UpdateCaption();
  bool CanClose();
  void WndClose();
  void Print();

  // --- editing
  bool InsertText(const std::string& text, bool asLine);
  long CurrentLine() const;
  // Reloads the file keeping the caret's line, then recolours.
  void UpdateFile();
  void ColorHighlightSyntax();
  void TextSlideIn();
  void TextSlideOut();
  void MakeSearchDialog();
  void MakeGotoLineDialog();

  // --- the breakpoint bar and jumps
  // Recomputes the execution line and redraws the bar.
  void UpdateDisplay(bool full);
  // Caret to the start (column 1) of a line counted from 1, centred.
  void CenterOn(long line, bool exec = false);
  // Breakpoints of this file at lines from `a` move by b - a; those from b
  // up to a - 1 go.
  void BPRecalc(long a, long b);
  // The mark request drawn at a line (from 1) as the bar shows it now.
  int MarksAt(long line) const;
  // The modification time remembered for the outside-change check.
  void UpdateDateAndTimeInfo();
  // True (and the new time remembered) when the file on disk changed.
  bool IsFileModified();

  // --- handlers
  void EvLButtonDown(const QPoint& point);
  // The context menu at a point of the control's viewport; the caller runs
  // it (exec) and deletes it.  Entries 0 to 18, and 19 for an include file.
  QMenu* MakeContextMenu(const QPoint& viewportPoint);
  void EvContextMenu(const QPoint& viewportPoint);
  // A wheel notch scrolls three lines whatever its size; answers d / 120.
  int EvOnMouseWheel(int delta);
  void EvSetFocus();
  // The tooltip text for a point of the viewport (empty: none).
  std::string TooltipAt(const QPoint& viewportPoint) const;

  // Reads the file into the text again as it is on disk now; the
  // breakpoints and the marks stay on their lines.
  void ReloadText();

  long ExecLine = 0;  // the execution mark's line (from 1), 0 for none
  long ZoomLine = 0;  // the jump mark's line, 0 for none

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void MarkModified();
  void KeyOrCommand(int code);
  void LinesMoved(long from, long to);
  bool WriteTo(const std::string& path);
  std::string AskSaveName(const char* title);
  // Asks for a name, writes the text there and makes it this window's file;
  // false (with SaveCancelled set) when no name came or the write failed.
  bool SaveUnderNewName(const char* title);
  friend class TBreakBar;

  bool NewText;
  bool SaveCancelled = false;
  bool ExternalOpen;
  bool Modified = false;
  bool fReloading = false;
  std::string FileName;  // canonical path
  TTerControl* fTer = nullptr;
  TBreakBar* fBar = nullptr;
  QWidget* fFrame = nullptr;
  QDateTime fFileTime;
};

// The one line last centred on, shared by all editors.
long LastCenteredLine();
