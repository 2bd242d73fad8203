#pragma once
// TTerPrintDialog: the print dialog of the text windows.  It offers margins
// in inches and the choice between the whole text and the selection; OK
// prints at once on the default printer.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TTerControl;

class TTerPrintDialog : public QDialog {
  Q_OBJECT
 public:
  TTerPrintDialog(QWidget* parent, TTerControl* target);
  void ToDialog();
  // Applies the margins and prints; false when nothing could be printed.
  bool FromDialog();
  void accept() override;
  // A margin text in inches to twips: a decimal number (anything else is 0)
  // times 1440, toward zero.
  static int ToTwips(const QString& inches);

 private:
  TTerControl* fTarget;
  QCheckBox* fMargins;
  QRadioButton* fSelection;
  QRadioButton* fWhole;
  QLineEdit* fSides;
  QLineEdit* fTopBottom;
};
