#pragma once
// The diagram window: one per open diagram, inside its MDI frame.
//
// The window holds a 34-pixel tool bar strip across the top and below it a
// splitter with the label pane (time readout over the signal names) on the
// left and the drawing pane (time ruler over the waveforms) on the right.
// The label pane's width is an absolute pixel count kept in the options,
// so resizing the window only widens or narrows the waveforms.
//
// Painting goes through the same drawing path as printing (TDCGD over a
// QPainter); a paint draws only the rows and objects that meet the update
// rectangle, and nothing is ever drawn outside a paint.
#include <QSplitter>
#include <QWidget>
#include <functional>
#include <memory>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gdiclass.h"
#include "model/parameters/smartevent.h"
#include "model/signals/attachable.h"
#include "view/differences.h"
#include "view/drawwnd.h"
#include "view/selection.h"
#include "view/ui/buttonbar.h"
#include "view/ui/namewnd.h"

class QScrollBar;
class TFontObject;
class TParm;
class TSample;
class TSmartEvent;
class TTextObject;
class TTimeMarker;
class TDgmWindow;
class TTimingDiagram;
class TTimingDiagramDocument;
class QORTimeLine;
class QORTimeMeasure;
class TBus;
class TSelection;
class TEditCell;
class TTextObject;
class TMyString;

// The modifier keys a mouse handler is given, as bits.
enum : unsigned { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10 };

// The dialogs that clicks in the waveform window open live above the view;
// the shell installs them here.  A dialog left unset opens nothing.
struct TDrawWndDialogs {
  std::function<void(QWidget*, TSmartEvent&)> EdgePlacement;
  std::function<void(QWidget*, TParm*)> ParmProperties;
  std::function<void(QWidget*, TTextObject*)> EditText;
  std::function<void(QWidget*, TTimeMarker*)> EditMarker;
  std::function<void(QWidget*, TSample*, int x, TSigObjIterator&)> AddTriggeredSample;
  std::function<void(QWidget*, TSample*, TSmartEvent&)> AddSampleDelay;
  std::function<void(QWidget*)> EditEdges;
  std::function<void(QWidget*)> EditPods;
  // The row dialogs: the signal properties of a row (or of the selection),
  // a clock's properties, the state of a bus segment.
  std::function<void(TSigObjIterator&)> SignalProperties;
  std::function<void(TClock*)> ClockProperties;
  std::function<void(TExpr*)> ClockExprRecalculated;
  std::function<void(TSignalObj&, TEventIterator&)> BusState;
  std::function<void()> CancelBusState;
  // The parameter properties dialog that a pick hid comes back.
  std::function<void()> ReshowParmDialog;
  // The main window's keyboard accelerators go off while a new marker or
  // text is placed, and on again after.
  std::function<void(bool enable)> EnableAccels;
};
TDrawWndDialogs& DrawWndDialogs();

// The waveform window.
class TDrawWnd : public QWidget {
 public:
  explicit TDrawWnd(QWidget* parent);
  ~TDrawWnd() override;

  TDrawWndCore& Core() { return fCore; }

  // Marks part of the window for repainting; nothing is drawn here.
  void InvalidateRect(const TRect& r, bool erase);
  void Invalidate(bool erase);
  // The strip between two times, 2 pixels wider on both sides; nothing
  // when the times are equal.
  void InvalidateWindow(double t1, double t2);
  void CalcRepaintingNeeded(bool all);
  // The drawing tool's state decides the cursor.
  void StateChanged(char state, bool apply);
  // The text dialog for the picked text object; nothing when none is picked.
  void OpenEditTextDialog();

  // The wheel scrolls by whole rows, one a notch (120); answers the delta.
  long EvOnMouseWheel(int delta);

  // --- mouse editing (mouseedit.cpp) -------------------------------------------
  // The handlers take the modifier keys (MK_...) and the point in the
  // window; Qt's mouse events call them.
  void EvLButtonDown(unsigned keys, const QPoint& p);
  void EvMouseMove(unsigned keys, const QPoint& p);
  void EvLButtonUp(unsigned keys, const QPoint& p);
  void EvLButtonDblClk(unsigned keys, const QPoint& p);
  void EvRButtonDown(unsigned keys, const QPoint& p);
  void EvMButtonDown(unsigned keys, const QPoint& p);
  void EvMButtonDblClk(unsigned keys, const QPoint& p) { EvMButtonDown(keys, p); }
  void OpenParmPropertiesDialog();
  void OpenEditEdgesDialog();
  // The pod dialog of the pattern-generator export.
  void OpenEditPodDlg();
  // The cursor the core's hit tests chose is shown.
  void ApplyCursor();
  // The window takes (or gives back) the mouse.
  void Capture(bool on);
  // A left-button gesture that drags, appends or inserts runs.
  bool MouseDown = false;
  QPoint DownPoint;
  bool SavedShowText = true;
  // The drawing state's cursor, shown where the pointer is over nothing
  // special.
  Qt::CursorShape CurrentCursor = Qt::CrossCursor;
  // The scroll bars (children of the drawing pane) show the scroller.
  QScrollBar* HScrollBar = nullptr;
  QScrollBar* VScrollBar = nullptr;
  void SyncScrollBars();
  // The two zoom lines (0 start, 1 end) that a drag on the ruler shows.
  void MoveLineAndDisplay(int line, int x);
  void ResetLine(int line, int x) { MoveLineAndDisplay(line, x); }
  void RestoreLine(int line);
  int ZoomLineX[2] = {-1, -1};
  // The value of every visible row at time t, written beside x while the
  // ruler is pressed; gone again at the release.
  void ShowValuesAt(int x, double t);
  void ClearValues();
  struct TValueText {
    QRect box;
    QString text;
  };
  std::vector<TValueText> ValueTexts;
  // The windows' colours came from the options again.
  void ColorsChanged();

  // The marker band under the ruler as this window last laid it out: the
  // ruler draws it, and both panes leave it above the rows.
  TMarkerBand MarkerBand;

  // What the paints so far covered, in pixels (the update regions summed).
  long long PaintedArea = 0;
  int PaintCount = 0;

  // --- the keyboard, new markers and new texts (view/ui/keyedit.cpp) ---------------
  // Arrow keys step the selected text, marker, time break or edge; the
  // undo step is taken when the key is released.
  void EvKeyDown(QKeyEvent* e);
  void EvKeyUp(QKeyEvent* e);
  // Alt keys do nothing while a continuous selection holds the window.
  bool EvSysKeyDown(QKeyEvent* e);
  // A marker (SelMarker) is placed at once; a text (SelText) opens the
  // in-place editor.  row: the row under the pointer (or the last row).
  void SetupEditingForNewAttachable(TSelType type, TSigObjIterator row, int x, int y);
  void OpenEdit(int x, int y);
  // The typed text becomes a text object (unless Escape cancelled it).
  void CloseEdit();
  void HandleEditKillFocus();
  void ResizeEdit();
  void EditExistingTextObject(TTextObject*, TMyString&) {}
  TEditCell* EditControl = nullptr;
  TSelType NewAttachableType = SelNone;
  TSmartEvent NewAttachableEvent;
  TPoint NewAttachablePoint;
  TAttachment NewAttachment = AttachedToTime;
  // Set by the continuous selection: Escape ends its pick, and while it
  // runs the window is locked.
  std::function<void()> EndContinuousSelection;
  std::function<bool()> InLockedModeQuery;
  static constexpr int kNewTextEditId = 263;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  TDgmWindow* Owner() const;
  // Texts are hidden while a time break is dragged.
  bool fTextsHidden = false;
  void Paint(const QRect& rect);
  // After a paint: the ruler redraws when the band's labels changed, and
  // the panes make room when its height did.
  void FollowMarkerBand(TGD& gd);
  std::vector<std::tuple<int, int, int, std::string>> fBandShown;
  void UpdateColumn(int x);
  TDrawWndCore fCore;
  // A key step moved something since the key went down.
  bool fKeyMoved = false;
  bool fClosingEdit = false;
  bool InLockedMode() const { return InLockedModeQuery && InLockedModeQuery(); }
  bool fSyncingBars = false;
  double fBarScale = 1.0;  // time units of one horizontal bar step
};

// A pane: a header strip of the time-readout height over a scrolling area.
class TDiagramPane : public QWidget {
 public:
  TDiagramPane(QWidget* parent, const char* name);
  void SetChildren(QWidget* top, QWidget* bottom);
  // Scroll bars along the bottom and the right of the lower child.
  void SetScrollBars(QWidget* horizontal, QWidget* vertical);
  // The header strip's height: the time readout's text height plus 10.
  static int HeaderHeight();
  // The marker band below the header: the rows start below it, and the
  // top child takes it when topTakesIt (the ruler does, the readout not).
  void SetBand(int height, bool topTakesIt);
  int Band() const { return fBand; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  QWidget* fTop = nullptr;
  QWidget* fBottom = nullptr;
  QWidget* fHBar = nullptr;
  QWidget* fVBar = nullptr;
  int fBand = 0;
  bool fTopTakesBand = false;
  void Layout();
};
using TLabelPane = TDiagramPane;
using TDrawPane = TDiagramPane;

// The splitter between the two panes.  Its position is the label pane's
// width in pixels, shared by every diagram window through the options.
class TAbsPaneSplitter : public QSplitter {
 public:
  explicit TAbsPaneSplitter(QWidget* parent);
  // The label pane becomes p pixels wide; p is remembered in the options.
  void SetAbsolute(int p);
  // A dragged position as the user may leave it: at least 50, and at most
  // the diagram window's width less 50 (which wins in a narrow window).
  static int Clamp(int p, int diagramWidth);

 private:
  void Moved(int pos);
  bool fSetting = false;
};

class TDgmWindow : public QWidget {
 public:
  TDgmWindow(TTimingDiagram& diagram, QWidget* parent = nullptr);
  ~TDgmWindow() override;

  TTimingDiagramDocument* GetDgmDocument() const;
  TTimingDiagram& Diagram() const { return fDiagram; }

  // Repaints every pane after a change of the diagram.
  void RedrawDgm();
  // Empties the diagram shown here (the settings too when asked).
  void ClearEntireProject(bool resetSettings);
  // The parameter window takes the top third of the frame's area and the
  // diagram the lower two thirds.
  void TileMeAndParm();
  // Side by side: the diagram on the left, the parameter window on the
  // right, as wide as the table's first four columns plus its frame and
  // scroll bar.
  void TileMeAndParmPortrait();
  void CascadeAll();
  // The parameter table's columns are laid out for the style's grid font.
  static void InitGridColumns();
  void CmZoomIn();
  void CmZoomOut();
  void CmZoomFull();
  // The tool bar's zoom range button: the dialog lives above the view and
  // is installed here by the shell.
  void CmZoomRange() {
    if (ZoomRangeHook) ZoomRangeHook(this);
  }
  static inline std::function<void(QWidget*)> ZoomRangeHook;
  // The outer width and height of the window in its normal state.
  int WidthAttr() const { return fWidthAttr; }
  int HeightAttr() const { return fHeightAttr; }

  TDrawWnd* DrawWnd = nullptr;
  TLabelWnd* LabelWnd = nullptr;
  QORTimeLine* TimeLine = nullptr;
  QORTimeMeasure* TimeMeasure = nullptr;
  TAbsPaneSplitter* Splitter = nullptr;
  TDiagramPane* LabelPane = nullptr;
  TDiagramPane* DrawPane = nullptr;
  QWidget* ButtBar = nullptr;
  // The tool bar as the rest of the view uses it.
  IButtonBar* GetButtonBar() const { return dynamic_cast<TButtonBar*>(ButtBar); }

  static constexpr int kButtonBarHeight = 34;

  // --- Buses (dgmbus.cpp) ------------------------------------------------------------------
  void CmConvertBus();
  TSignal* ConvertGroupBusToVirtualBus(TBus* bus);
  TBus* ConvertVirtualBusToGroupBus(TSignal* s);
  void CmConvertSignalsToBuses();
  void CmAddTriStateEnablesForSelectedSignals();
  // A group bus of the rows (null: the selected rows); true when one was made.
  bool MergeSelections(DList<TSignalObj*>* rows);
  void MergeSignals();
  void SimulateSelections(const char* equation, int count, const char* name);
  void ExpandSelections();
  bool UndoDeleteEnabled = false;

  // --- Differences (dgmbus.cpp) -------------------------------------------------------------
  void CmDiffCompare();
  void CmDiffFirst();
  void CmDiffNext();
  void CmDiffPrev();
  void CmCompareProps();
  void RebuildDifferences();
  void SelectDifference();
  void SetDifferenceToSelection();
  bool HasDifferences() const { return Diffs.HasDifferences; }
  // The differences cursor and the flag the difference commands' enablers read.
  TDiagramDifferences Diffs;
  TSelection& Selection() const;
  // Run as the whole project is cleared (the shell closes its filter dialogs).
  static inline std::function<void()> ClearProjectHook;
  // The name column's menu: a simulated row's declaration opens in the
  // source editor; the saved diagram joins the open (or a new) project.
  static inline std::function<void(TSignalObj&)> GoToDeclarationHook;
  static inline std::function<void(const std::string& path)> AddDiagramToProjectHook;
  // --- the diagram's file (dgmfiles.cpp) -----------------------------------------
  // The file name: the path read or saved last, or the untitled name.
  const std::string& GetTimFile() const { return TimFile; }
  // A name equal to the current one changes nothing; another refreshes the
  // captions.
  void SetFileName(const std::string& path);
  void CmFileNew();
  // Replaces the diagram by an empty one of that name, asking first when
  // ask is set and the diagram has unsaved changes.
  void CreateNewFile(const std::string& name, bool ask);
  void CmFileOpen();
  // The open dialog over the import filters; *filterIndex preselects a type
  // and receives the one chosen (File Open passes none and starts at 1).
  void OpenFile(int* filterIndex);
  // Reads the file as the diagram; false when it was not read (the diagram
  // stays as it was).  Asks nothing.
  bool OpenFile(const char* path, unsigned long filter);
  // Asks about unsaved changes first; false when cancelled or not read
  // (*cancelled, when given, tells the two apart).
  bool OpenFileAfterAsking(const char* path, bool* cancelled = nullptr);
  // A file dialog that failed.  Qt's dialogs report no failure of their own
  // beyond a cancel, which shows nothing.
  void HandleOpenFileNameError() {}
  // File Merge (false) and File Compare (true).
  void CmFileMerge(bool compare);
  void CmFileSaveProject() { SaveFile(); }
  // True when the diagram was saved.
  bool SaveFile();
  bool CmFileSaveAs() { return SaveAsType(-1); }
  // The save dialog over the export filters (-1: no preselection, which
  // leaves "ExportFileType" alone); true when the diagram was written.
  bool SaveAsType(int filterIndex);
  // Writes the diagram through an export filter without a dialog.
  bool ConvertFile(int filterIndex);
  // The file ConvertFile writes: the diagram's name with the filter's extension.
  std::string ConvertedFileName(int filterIndex) const;
  // The image another program asked for: written once, at the next save.
  void SetImageFileName(const std::string& name) { ImageFileName = name; }
  void SetImageTypeString(const std::string& type) { ImageTypeString = type; }
  // False (with the reason shown) when a pending image could not be written.
  bool SaveImageFileIfNecessary();
  // Whether a requested image may go to this path: one that does not exist,
  // or the very file this diagram's last image save wrote.  Anything else is
  // a file of someone else's that a request must not make a save overwrite.
  bool MayWriteImageFile(const std::string& path) const;
  // Print (0) and Print Parameters (1).
  void CmFilePrint(int selector);
  void CmFilePrintSetup();
  // IDYES (saved, or nothing to save), IDNO (changes dropped) or IDCANCEL
  // (do not go on).
  int SaveSessionCheck();
  // The file another program asks to open in the diagram's place, while
  // its request runs (null otherwise): the save question says who asks.
  static const char* RequestedByAnotherProgram;

  // --- editing commands (dgmcommands.cpp) ---------------------------------------
  bool IsUndoDeleteEnabled() const { return UndoDeleteEnabled; }
  bool HasSelection() const;
  void ClearSelection();
  // Puts a new row below the lowest selected row, or at the end when none
  // is selected; the window takes the row.
  void AddSignalAfterLastSelectedSignal(TSignalObj* row, bool updateSignalDialog, bool clearSelection);
  void CmAddSignal();
  void CmAddClock();
  void CmAddSpacer();
  void CmInsertClockCycle();
  void CmDeleteClockCycle();
  void CmDelete();
  bool CeDelete() const { return HasSelection(); }
  void CmUndoDelete() { UndoDelete(); }
  void UndoDelete();
  void CmClearRedEvents();
  void CmBusAlign();
  void CmBusUnbind();
  void CmBusBind();
  void CmShowDelays();
  void CmShowSetups();
  void CmShowHolds();
  void CmShowSamples();
  void CmShowText();
  void CmShowCriticalPaths();
  void CmShowGridLines();
  void CmShowHiddenAttachments();
  void CmRedParms();
  void CmHideSignals();
  void CmHideParms();
  // The fonts and backgrounds of the panes; each answers whether the user
  // confirmed its dialog (the caller records the undo step either way).
  bool CmOptDrawWndFont();
  bool CmOptTimeBkGnd();
  bool CmOptLabelWndFont();
  bool CmOptSigBkGnd();

  bool IsNativeFile = false;
  bool InterleaveCompare = false;
  // While a file replaces the diagram: the user answered No to saving it,
  // so it counts as unsaved should it come back.
  bool SaveDeclined = false;
  std::string TimFile;
  std::string ImageFileName;
  std::string ImageTypeString;
  // The image file the last image save wrote: device, inode and change time
  // (an inode number alone may be handed to a new file once ours is gone).
  std::array<long long, 4> ImageFileWritten{};

 protected:
  void resizeEvent(QResizeEvent* e) override;
  // Keys go on to the waveform window.
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  TTimingDiagram& fDiagram;
  std::unique_ptr<IDrawWndSide> fSide;
  bool fForwardingKey = false;
  int fWidthAttr = 300;
  int fHeightAttr = 0;
};

// The name the document/view framework knows the diagram window by.
class TDgmView : public TDgmWindow {
 public:
  using TDgmWindow::TDgmWindow;
  static const char* GetViewName() { return "TDgmView"; }
};

// The window of the active diagram (null while there is none).
TDgmView* GetDgmView();
// The average character width of a font object on the screen; 7 pixels
// when it cannot be measured.
int AverageCharWidth(TFontObject& font);
// The active diagram's parameter window (its frame is what the tiling
// places); null while there is none.  The parameter window, which lives
// above the view, answers through the hook.
QWidget* GetParmView();
std::function<QWidget*()>& ParmViewHook();
// The active diagram window's normal width.
int DiagramWidth();
void RedrawDgm();
// The repaint after a change that touched every window of the diagram.
void RepaintDiagramWindows();
// The row comes into view at the bottom and is repainted in both columns.
void InvalidateNewSignalAreaAndScroll(TSigObjIterator& row);
void ScrollToBottomOfDiagramAndRedraw();
// The active waveform window shows the selected edge.
void ScrollToSelection();
// The colour dialog on one of the options' colours, owned by the main
// window, with the options' custom colours: true, with the choice in
// color, when the user confirmed it.
bool ChooseOptionsColor(COLORREF& color);
// The active diagram window's file name ("" without one).
std::string GetTimFile();
// A new signal goes below the lowest selected row (the selection cleared),
// or at the end.
void AddNewSignalToEnd(TSignal* row);
