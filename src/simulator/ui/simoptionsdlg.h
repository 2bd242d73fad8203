#pragma once
// The simulation options: the diagram's timing model and the default
// register settings of its signals (properties of the active diagram), and
// the user's options of continuous simulation, continuous model creation,
// the generated model's delay mode and the flip-flop model library.
#include "core/prop.h"
#include "dialogs/misc/dialogbase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class TEditF;

class TSimOptionsDialog : public TDialogBase {
  Q_OBJECT
 public:
  // The property list of a signal may be given; the dialog edits the active
  // diagram's list either way.
  TSimOptionsDialog(QWidget* parent, TPropList* props);

  void SetupWindow();
  void SetControlsFromPropList(const TPropList& props);
  void ToDialog();
  void FromDialog();
  void CmOk() override;
  void CmDefaults();

  // The four model libraries the library box offers.
  static const char* const kLibraries[4];

 private:
  TPropList* DiagramProps() const;

  QCheckBox* fContinuousSim;
  QCheckBox* fContinuousModel;
  QComboBox* fTimingModel;
  TEditF* fClockToOut;
  TEditF* fSetup;
  TEditF* fHold;
  QLabel* fUnits[3];
  QCheckBox* fActiveLowSetClear;
  QCheckBox* fAsyncSetClear;
  QCheckBox* fActiveLowClockEnable;
  QComboBox* fEdgeLevel;
  QComboBox* fClock;
  QComboBox* fSet;
  QComboBox* fClear;
  QComboBox* fClockEnable;
  QRadioButton* fInertial;
  QRadioButton* fTransport;
  QComboBox* fLibrary;
  TPropList fDefaults;
};

void FillTimingModelCombo(QComboBox* box);
void FillStartupStateCombo(QComboBox* box);
// Builds the dialog on the parent, runs it and destroys it.
void CreateSimOptionsDlg(QWidget* parent, TPropList* props);
