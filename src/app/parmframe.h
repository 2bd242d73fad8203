#pragma once
// The frame of a diagram's parameter window.  It cannot be closed on its
// own: Close minimises it, and it goes with its diagram.  Its caption is
// "Parameter - " and the diagram's name, with "*" while the diagram has
// unsaved changes; Save and Save As save the diagram.
#include "app/docwindow.h"

class TParmView;

class TParmMDIChild : public TDocumentWindow {
 public:
  TParmMDIChild(TTimingDiagram& diagram, TParmView& view);

  void WndSave() override;
  void WndSaveAs() override;
  void UpdateCaption() override;
  TParmView* View() const { return fView; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  TTimingDiagram* fDiagram;
  TParmView* fView;
};

// Makes the diagram's parameter view and its frame, beside the diagram's
// own window (the diagram windows' factory calls it).
void MakeParmWindows(TTimingDiagram& diagram);
// Before the diagrams go at shutdown: the properties dialog goes and the
// parameter windows let go of their documents.
void ReleaseParmWindows();
// The parameter window that has the keyboard focus (null when the focus is
// elsewhere): the application's Copy to Clipboard and Delete go to it.
TParmView* FocusedParmView();
