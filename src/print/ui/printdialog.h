#pragma once
// TTimingPrintDialog: the one place where a print or an image export of a
// diagram or its parameter table is set up.  It edits the print settings it
// is given (the printer's own when the printer opens it): what is printed,
// the time range, the signals, where the output goes and under which name,
// the EPS preview, margins or picture size, header and footer, what is drawn
// and the scaling, and it keeps the diagram's named image views.
//
// Controls carry their resource ids as object names ("IDC_<id>").  The
// settings move into the controls in ToDialog and back in FromDialog, which
// marks the diagram modified when anything changed; Apply, Print, the two
// print-image radios and adding a view run FromDialog, so Cancel keeps what
// they stored.
#include <QDialog>
#include <functional>
#include <map>
#include <string>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TImageView;
class TTimingPrintSettings;

class TTimingPrintDialog : public QDialog {
  Q_OBJECT
 public:
  TTimingPrintDialog(QWidget* parent, TTimingPrintSettings* settings, int resId = 507);
  ~TTimingPrintDialog() override;

  void SetupWindow();
  void ToDialog();
  void FromDialog();
  void SetControls();
  void CheckToFile(bool toFile);
  void CheckUseMargins(bool on);
  void PreviewControlState(bool on);
  double CalcLastTime();
  void SetLastTime();
  bool GoingToFile();
  bool IfNotPostscriptDisallowEPS() { return false; }
  bool CanClose();

  // Handlers, by the control that reaches them.
  void HandleHelpClicked();
  void HandlePrinterSetupClicked();
  void HandleEntireTimeClicked();
  void HandleTimeClicked() {}
  void HandleAllSignalsClicked();
  void HandleCurrSelSigsClicked();
  void HandlePrintToChanged();
  void HandleFromTimeSetFocus();
  void HandleToTimeSetFocus();
  void HandleUseMarginsClicked();
  void HandleMarginsChanged();
  void HandlePrintSigNamesClicked();
  void HandlePrintDiagramClicked();
  void HandlePrintParametersClicked();
  void HandlePrintClicked();
  void HandleApplyClicked();
  // The output kinds.
  void HandlePrintPrinterClicked();
  void HandlePrintFileClicked();
  void HandlePrintWMFClicked();
  void HandlePrintMIFClicked();
  void HandlePrintCGMClicked();
  void HandlePrintEPSClicked();
  void HandlePrintTIFFClicked();
  void HandlePrintPNGClicked();
  void HandlePrintJPGClicked();
  void HandlePrintEMFClicked();
  // Image views.
  void FillImageViews();
  void ShowImageView(TImageView* view);
  void HandleImageViewDoubleClicked();
  void HandleImageViewAddClicked();
  void HandleImageViewDeleteClicked();

  // The control of a resource id (null for none).
  QWidget* Control(int id) const;
  int CurrentKind() const { return fCurrentKind; }
  // The output file name the dialog proposes for a kind's extension.
  static std::string DefaultFileName(const char* extension, bool parameters);
  // True for a name the dialog proposes itself (or an empty one).
  static bool IsProposedName(const std::string& name);

  // Opens the help file at a topic; popup: the control's own help.  None is
  // set until the help system is.
  static std::function<void(int context, bool popup)> HelpHook;

  // Print runs FromDialog and the closing check first.
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* e) override;

 private:
  void RunKindHandler(int kind);
  void SetDefaultName(const char* extension);
  bool DiagramChosen() const;
  TTimingPrintSettings& PrinterSettings() const;
  void Enable(std::initializer_list<int> ids, bool on);
  void Check(int id, bool on);
  bool Checked(int id) const;
  QString Text(int id) const;
  void SetText(int id, const QString& text);
  template <class W>
  W* Make(int id, QWidget* parent);
  void BuildLayout();

  TTimingPrintSettings* fSettings;
  int fCurrentKind = 0;
  char* fSaveBuffer;
  // Set while the dialog itself writes a field: only what the user types
  // counts as a change of the margins.
  bool fFilling = false;  // "INSYNC", or the top/bottom margin that "Auto" replaced
  // The file name the dialog itself last put into its field: any other text
  // there is the user's.
  QString fNameShown;
  std::map<int, QWidget*> fControls;
};

// Runs the print dialog on the printer's settings; 1 when the user printed.
int CreateTimingPrintDlg(QWidget* parent);
