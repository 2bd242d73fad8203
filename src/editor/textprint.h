#pragma once
// TTerPrintDialog: the print dialog of the text windows.  It offers margins
// in inches and the choice between the whole text and the selection; OK
// prints at once on the default printer.  Without a printer the text goes
// into a PDF named after its file, beside it, as a diagram's print does.
#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class TTerControl;

class TTerPrintDialog : public QDialog {
  Q_OBJECT
 public:
  TTerPrintDialog(QWidget* parent, TTerControl* target, std::string file = {});
  void ToDialog();
  // Applies the margins and prints; false when nothing could be printed.
  bool FromDialog();
  void accept() override;
  // A margin text in inches to twips: a decimal number (anything else is 0)
  // times 1440, toward zero.
  static int ToTwips(const QString& inches);
  // The PDF a text of that file is printed into without a printer: the
  // file's name with ".pdf" for its extension ("" without a file).
  static std::string PdfNameOf(const std::string& file);

 private:
  TTerControl* fTarget;
  std::string fFile;
  QCheckBox* fMargins;
  QRadioButton* fSelection;
  QRadioButton* fWhole;
  QLineEdit* fSides;
  QLineEdit* fTopBottom;
};
