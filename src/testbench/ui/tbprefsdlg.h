#pragma once
// The test-bench preferences: what new test-bench signals and samples start
// with, the test-bench language, and the six switches new diagrams take as
// their test-bench settings.  Kept by the options in the settings file.
#include <memory>

#include "dialogs/misc/dialogbase.h"

class QCheckBox;
class QComboBox;
class THistoryControl;

class TTBPreferencesDialog : public TDialogBase {
 public:
  enum : int {
    IDC_DIRECTION = 101,
    IDC_VHDLTYPE = 102,
    IDC_VERILOGTYPE = 103,
    IDC_SAMPLEIF = 104,
    IDC_SAMPLETHEN = 105,
    IDC_SAMPLEELSE = 106,
    IDC_LANGUAGE = 107,
    IDC_VERBOSESAMPLES = 108,
    IDC_VERBOSEDELAYS = 109,
    IDC_VERBOSEFILEINPUT = 110,
    IDC_VERBOSESEQUENCE = 111,
    IDC_INCLUDEDELAYTIME = 112,
    IDC_EXECUTEFROMTOP = 113,
    IDC_DEFAULTS = 114,
  };
  explicit TTBPreferencesDialog(QWidget* parent);

  void SetupWindow();
  void OptionsToDialog();
  void DialogToOptions();
  void CmDefaultsClicked();
  void CmOk() override;
  void CmCancel() override;

  THistoryControl* Direction;
  THistoryControl* VhdlType;
  THistoryControl* VerilogType;
  QComboBox* SampleIf;
  QComboBox* SampleThen;
  QComboBox* SampleElse;
  QComboBox* Language;
  QCheckBox* VerboseSamples;
  QCheckBox* VerboseDelays;
  QCheckBox* VerboseFileInput;
  QCheckBox* VerboseSequence;
  QCheckBox* IncludeDelayTime;
  QCheckBox* ExecuteFromTopLevel;

 private:
  // The options' test-bench values when the dialog opened: Cancel puts them
  // back, also after Defaults.
  struct TSaved;
  std::shared_ptr<TSaved> fSaved;
};

// Runs the dialog modally over the active diagram window.
void CreateTBPreferencesDlg(QWidget* parent);
