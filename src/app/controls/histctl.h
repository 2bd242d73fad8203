#pragma once
// A dialog field that offers the texts entered before: an editable combo
// box bound to one of the named history lists (options/histlist.h).  The
// drop-down shows the list most recent first; the dialog adds the text the
// user settled on when it closes.
#include <QComboBox>

#include "options/histlist.h"

class THistoryControl : public QComboBox {
  Q_OBJECT
 public:
  // A field of a dialog.
  THistoryControl(QWidget* parent, THistoryList* list, int resId, unsigned textLimit);
  // A field at a position (the style is the caller's business).
  THistoryControl(QWidget* parent, THistoryList* list, int id, int x, int y, int w, int h,
                  unsigned long style, unsigned textLimit);

  int GetId() const { return fId; }
  THistoryList* GetHistoryList() const { return fList; }

  // Fills the drop-down from the list.
  virtual void SetupWindow();
  void FillHistoryControl();
  void SetHistoryList(THistoryList* list);

  // Adds text to the list unless it holds it already; a new entry goes on
  // top of the drop-down too.  Answers the list entry's text.
  virtual const char* AddNoDup(const char* text);
  // The edit text (at most 255 bytes); "" without adding when it is empty.
  const char* GetAndAddNoDup();
  // AddNoDup, then shows that entry in the edit field.
  const char* AddNoDupAndShow(const char* text);

 private:
  int fId;
  THistoryList* fList;  // not owned; outlives the field
};
