#pragma once
// The active diagram's test-bench settings: the HDL files the generated
// test bench takes in before the diagram's model and inside its
// declaration section, the time-out, the four code switches and the six
// verbose and execution flags.
#include "core/dlist.h"
#include "dialogs/misc/dialogbase.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class TSFileName;

class TTBSettingsDialog : public TDialogBase {
 public:
  enum : int {
    IDC_BEFORELIST = 101,
    IDC_BEFOREADD = 102,
    IDC_BEFOREDELETE = 103,
    IDC_INSIDELIST = 104,
    IDC_INSIDEADD = 105,
    IDC_INSIDEDELETE = 106,
    IDC_TIMEOUT = 107,
    IDC_ABORTCODE = 108,
    IDC_DELAYCODE = 109,
    IDC_SAMPLECODE = 110,
    IDC_MARKERCODE = 111,
    IDC_VERBOSESAMPLES = 112,
    IDC_VERBOSEDELAYS = 113,
    IDC_VERBOSEFILEINPUT = 114,
    IDC_VERBOSESEQUENCE = 115,
    IDC_INCLUDEDELAYTIME = 116,
    IDC_EXECUTEFROMTOP = 117,
  };
  explicit TTBSettingsDialog(QWidget* parent);
  ~TTBSettingsDialog() override;

  void SetupWindow();
  void ToDialog();
  void FromDialog();
  void FillTimeOut();
  void FillBeforeFiles();
  void FillInsideFiles();
  void HandleBeforeAddClicked();
  void HandleInsideAddClicked();
  void HandleBeforeDeleteClicked();
  void HandleInsideDeleteClicked();
  void HandleEnableAbortClicked();
  void CmOk() override;

  QListWidget* BeforeList;
  QListWidget* InsideList;
  QComboBox* TimeOut;
  QCheckBox* AbortCode;
  QCheckBox* DelayCode;
  QCheckBox* SampleCode;
  QCheckBox* MarkerCode;
  QCheckBox* VerboseSamples;
  QCheckBox* VerboseDelays;
  QCheckBox* VerboseFileInput;
  QCheckBox* VerboseSequence;
  QCheckBox* IncludeDelayTime;
  QCheckBox* ExecuteFromTopLevel;

  DList<TSFileName*> BeforeFiles;
  DList<TSFileName*> InsideFiles;

 private:
  void AddFiles(DList<TSFileName*>& list);
  void DeleteSelected(QListWidget* box, DList<TSFileName*>& list);
  void Fill(QListWidget* box, DList<TSFileName*>& list);
};

// Runs the dialog modally over the active diagram window.
void CreateTBSettingsDialog(QWidget* parent);
