#pragma once
// The MDI client of the main frame: the area in which the document windows
// live.  Files dropped on it go to the frame's drop handling; once it is
// set up, every document window that already exists takes its stored
// placement.
#include <QMdiArea>

class TTimingMDIClient : public QMdiArea {
 public:
  TTimingMDIClient();
  ~TTimingMDIClient() override;
  void SetupWindow();
  // Adds a document window (shown once the client is set up).
  void AddChild(QMdiSubWindow* child);
  // The window the user asked for comes in front, restored when it was an
  // icon and moved into the area when its place lies outside it.
  void BringToFront(QMdiSubWindow* child);
  // Fits a window the program places into the area: it keeps its size as
  // far as the area holds it and moves just far enough to be seen whole,
  // scroll bars and lower edge included.  Until the user moves or resizes
  // it, it follows the area's size: one that filled the area fills it again.
  void FitChild(QMdiSubWindow* child);
  // Tiles the windows into the area; each follows the area as above.
  void TileChildren();
  // The active document window, or null.
  QMdiSubWindow* GetActiveMDIChild() const { return activeSubWindow(); }
  // Ignored: the diagram windows keep their colours.
  void EvSysColorChange() {}

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool event(QEvent* e) override;
  bool viewportEvent(QEvent* e) override;
};
