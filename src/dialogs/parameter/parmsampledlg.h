#pragma once
// What a right click adds while a sample is selected: an ordinary sample or
// a triggered sample on its Then or Else branch, or a sample delay on one
// of the branches ending at the clicked edge.  A branch holds one kind at a
// time, so adding one kind first clears the other from that branch.
#include "dialogs/misc/dialogbase.h"
#include "model/parameters/smartevent.h"
#include "model/signals/siglist.h"

class TDrawWndCore;
class TSample;

class TAddTriggeredSampleDialog : public TDialogBase {
 public:
  enum : int { IDC_STANDARD = 5401, IDC_THEN = 5402, IDC_ELSE = 5403 };
  TAddTriggeredSampleDialog(QWidget* parent, TDrawWndCore& core, TSample* sample, int x, const TSigObjIterator& row);
  void CmAddStandardParmClicked();
  void CmAddThenParmClicked();
  void CmAddElseParmClicked();

 private:
  TDrawWndCore& fCore;
  TSample* fSample;
  int fX;
  TSigObjIterator fRow;
};

class TAddSampleDelayDialog : public TDialogBase {
 public:
  enum : int { IDC_THEN = 5412, IDC_ELSE = 5413 };
  TAddSampleDelayDialog(QWidget* parent, TSample* sample, const TSmartEvent& edge);
  void CmAddThenParmClicked();
  void CmAddElseParmClicked();

 private:
  TSample* fSample;
  TSmartEvent fEdge;
};

void CreateAddTriggeredSampleDialog(QWidget* drawWnd, TDrawWndCore& core, TSample* sample, int x,
                                    const TSigObjIterator& row);
void CreateAddSampleDelayDialog(QWidget* drawWnd, TSample* sample, const TSmartEvent& edge);
