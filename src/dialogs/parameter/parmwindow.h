#pragma once
// The parameter window of a diagram: the Add Free Parameter button and the
// expression window in a band at the top, the column header under them and
// the grid filling the rest.  It carries the commands that work on the
// parameter table as a whole, the table's fonts and colours, and the drawing
// of the table for the printer.  Its frame (an MDI child of the shell) turns
// Close into Minimize: the window lives as long as its diagram.
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "model/parameters/parmhost.h"
#include "options/fixtime.h"
#include "platform/gdiclass.h"

class QPushButton;
class TGD;
class TGridWnd;
class THeadWnd;
class TExprWnd;
class TTimingDiagramDocument;

class TParmWindow : public QWidget {
 public:
  explicit TParmWindow(TTimingDiagramDocument& document, QWidget* parent = nullptr);
  ~TParmWindow() override;

  TTimingDiagramDocument* GetParmDocument() const { return fDocument; }
  TGridWnd* Grid() const { return fGrid; }
  TExprWnd* Expr() const { return fExpr; }
  THeadWnd* Head() const { return fHead; }
  QPushButton* AddButton() const { return fAddButton; }

  // Layout figures: the band of the button and the expression window, and
  // the top of the grid.
  int BandHeight() const;
  int GridTop() const;

  // --- commands -------------------------------------------------------------
  void CmAddFreeParm();
  void CmDelete();
  bool HasSelection() const;
  void CmHideParmData();
  void CmShowParmData();
  void CmFileSaveFreeParms();
  void CmFileSaveAllParms();
  void CmCopyToClipboard();
  // The library dialog on the diagram's libraries, in its current-list or
  // view-parts view.
  void CmLibPreferences();
  void CmViewLibParts();
  // The library values the formulas use become the diagram's own.
  void CmCopyRefParms();
  // Every value of the diagram takes over the library value of its name.
  void CmUpdatePrjFromLibs();
  // The font and colour commands answer whether the user confirmed.
  bool ChangeParmWndFont();
  bool ChangeParmWndBkGnd();
  bool ChangeParmWndStripColor();
  bool ChangeParmWndStripFontColor();

  void AdjustSelectionPoint();
  void SetDisplayTimeUnit(TUnit unit);
  // The header and rows first to last - 1 into the rectangle of a printing
  // device.
  void Print(TGD& gd, const TRect& rect, int first, int last);
  bool CanClose() { return true; }
  // The document goes before the window (at shutdown): the window lets go
  // of it and shows nothing of it from here on.
  void DetachDocument();
  void BeforeClose();

  // The picture the clipboard command copies (tests look at it).
  QImage TablePicture();
  // The name the save commands propose next, and the file type chosen
  // last (1 native, 2 text).
  const std::string& FileTitle() const { return fFileTitle; }
  int FilterIndex() const { return fFilterIndex; }

  // Commands of the context menu that live above this library (the library
  // dialogs, the macro list): id -> handler; a missing one is greyed.
  static std::function<void(int id)>& ShellCommandHook();
  static std::function<bool(int id)>& ShellCommandEnabledHook();
  // Builds the context menu (positions as the menu shows them).
  void ShowContextMenu(QPoint globalPos);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  void SaveParms(bool freeOnly);
  void Layout();

  TTimingDiagramDocument* fDocument;
  TGridWnd* fGrid;
  TExprWnd* fExpr;
  THeadWnd* fHead;
  QPushButton* fAddButton;
  std::string fFileTitle = "untitled.fp";
  std::string fFileName;
  int fFilterIndex = 1;
};

class TParmView : public TParmWindow {
 public:
  using TParmWindow::TParmWindow;
  static const char* GetViewName() { return "TParmView"; }
};

// The parameters' host while a parameter window is open: the model's
// notifications reach the active diagram's table, and the selection, the
// repaints and the time breaks are the active waveform window's.  A host
// of this kind that the program installed stays in place (it answers the
// rest from its own windows); otherwise the first window installs this one
// and the last one takes it away.
class TParmGridHost : public IParmHost {
 public:
  void ParmDataChanged(TParmData* value, int column) override;
  void VisibleParmDataAdded() override;
  void SetCurCellPt(TParm* parm) override;
  void NameErrorMessages(int code) override;
  void ParmDataDeleted(TParmData* value) override;
  void RepaintGrid() override;
  TParm* GetValidSelectedParm() override;
  void InvalidateRect(const TRect& rect, bool erase) override;
  void InvalidateDrawWnd(bool erase) override;
  bool IsRangeCompressed(double from, double to) override;
};

// Every parameter window lets go of its document.
void DetachAllParmWindows();

// The active diagram's parameter view, or null.
TParmView* GetActiveParmView();

// The files dropped on the window go to the shell, which opens them.
std::function<void(const std::vector<std::string>&)>& ParmWindowDropHook();
