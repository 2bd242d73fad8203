#pragma once
// A drop-down of the active diagram's row names: the clock that clocks a
// row, the set, clear and clock-enable rows of a register, and the like.
// The list holds an optional fixed first entry ("Unclocked", "Not Used"),
// then the row names in diagram order (spacers left out, hidden rows in),
// and "Varies" when the owning dialog edits several objects at once.  The
// owner reads and writes the choice as the control's text, so a name the
// list does not hold may still be typed.
#include <QComboBox>
#include <string>

class TSigObjList;

class TSignalComboBox : public QComboBox {
 public:
  // firstEntry is kept as given (callers pass literals); null: none.
  TSignalComboBox(QWidget* parent, int resId, const char* firstEntry);

  // Rebuilds the list from the rows of the active diagram (or of rows when
  // given) and shows the text shown before; single false adds "Varies".
  void FillSignalCombo(bool single, TSigObjList* rows = nullptr);
  void SetupWindow() { FillSignalCombo(true); }

  const char* FirstEntry() const { return fFirstEntry; }
  // The shown text as UTF-8, at most 399 bytes.
  std::string Text() const;
  void SetText(const char* text);

 private:
  const char* fFirstEntry;
};
