#pragma once
// What the generated HDL does when a sample is evaluated: the If condition,
// the Then and Else actions with their texts and message severities, and
// how the sample is written.  In sample mode the dialog edits a sample; in
// signal mode it edits the same choices as properties of a signal, which
// the samples on it start from (the condition and the output choices are
// shown there but fixed).
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "core/mystring.h"
#include "dialogs/misc/dialogbase.h"
#include "model/parameters/sample.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TColumnHeaderComboBox;
class TFileAssocComboBox;
class QPushButton;
class QRadioButton;
class THistoryControl;
class TParm;
class TSignal;

// One routine of a registry: what the lists show, and the script it runs.
struct TRoutineEntry {
  std::string description;
  std::string script;
};
// The routines of a registry in registry order; until the script host
// installs its registries, the program's built-in ones.
std::vector<TRoutineEntry> RoutineEntries(TSampleRegistry registry);
std::function<std::vector<TRoutineEntry>(TSampleRegistry)>& RoutineRegistryHook();

// Appends the registry's descriptions to the list (the list is not emptied
// first, its edit text is); without `all` the two actions that need a pick
// in the diagram are left out.
void FillComboBox(QComboBox* combo, TSampleRegistry registry, bool all);

// The subroutine the script "indirect.pl" calls.
void SetIndirectPerlSub(const char* name);
const char* GetIndirectPerlSub();
// Shows the HDL of a sample (through "indirect.pl"); the View HDL button
// is greyed while nothing is installed.
std::function<void(TSample&)>& SampleHdlViewer();

// What the parameter window does around a pick in the diagram: the
// properties dialog hides while the user picks and comes back afterwards.
struct TSamplePickHooks {
  std::function<void()> HideParmDialog;
  // The next edge clicked becomes the sample delay's edge.
  std::function<void(TSample&)> AttachToDelaySampleEdge;
};
TSamplePickHooks& SamplePickHooks();

class TSampleHDLDialog : public TDialogBase {
 public:
  enum : int {
    IDC_IF = 101,
    IDC_IFTEXT = 102,
    IDC_THEN = 103,
    IDC_THENTEXT = 104,
    IDC_ELSE = 105,
    IDC_ELSETEXT = 106,
    IDC_SUBROUTINE = 107,
    IDC_THENSEVERITY = 108,  // four buttons from here
    IDC_ELSESEVERITY = 112,  // four buttons from here
    IDC_SAMPLEFILE = 116,
    IDC_FULLEXPECT = 117,
    IDC_VIEWHDL = 118,
    IDC_OUTPUTFILE = 119,
    IDC_OUTPUTCOLUMN = 120,
    IDC_OUTPUTROW = 121,
    IDC_OUTPUTMSB = 122,
    IDC_OUTPUTLSB = 123,
  };
  static const char* const kSeverities[4];

  TSampleHDLDialog(QWidget* parent, TSample* sample);
  TSampleHDLDialog(QWidget* parent, TSignal* signal);

  void SetupWindow();
  void SampleToDialog();
  void SampleDataToDialog();
  void SetThenSeverityLevel();
  void SetElseSeverityLevel();
  void EnableUserTextBoxesIfNeeded();
  void EnableSeverityLevelButtonsIfNeeded();
  void SampleFileOutputClicked();
  void FullExpectClicked();
  void HandleFileHandleChange();
  bool HandleSampleFileOutputFromDlg();
  void DialogToSample();
  void DialogToSampleData();
  void CmViewHDL();
  void CmOk() override;

  QComboBox* If = nullptr;
  THistoryControl* IfText = nullptr;
  QComboBox* Then = nullptr;
  THistoryControl* ThenText = nullptr;
  QComboBox* Else = nullptr;
  THistoryControl* ElseText = nullptr;
  QCheckBox* Subroutine = nullptr;
  QRadioButton* ThenSeverity[4] = {};
  QRadioButton* ElseSeverity[4] = {};
  QCheckBox* SampleFile = nullptr;
  QCheckBox* FullExpect = nullptr;
  QPushButton* ViewHDL = nullptr;
  TFileAssocComboBox* OutputFile = nullptr;
  TColumnHeaderComboBox* OutputColumn = nullptr;
  THistoryControl* OutputRow = nullptr;
  QLineEdit* OutputMSB = nullptr;
  QLineEdit* OutputLSB = nullptr;

 private:
  void Build();
  void SelectStartingWith(QComboBox* combo, const char* text);
  void SetSeverity(QRadioButton* const buttons[4], const char* level);
  static const char* CheckedSeverity(QRadioButton* const buttons[4]);
  // Moves the sample into or out of its pick modes after a new action.
  void ActionChanged(bool then, bool& warned);

  TSample* fSample;
  TSignal* fSignal;
  TMyString fThenAtOpen;
  TMyString fElseAtOpen;
  QLabel* fIfLabel = nullptr;
  QLabel* fSubroutineLabel = nullptr;
  QLabel* fFileLabel = nullptr;
  QLabel* fSliceLabel = nullptr;
};

void CreateSampleHDLDlg(QWidget* parent, TParm* parm);
void CreateSampleHDLDlg(QWidget* parent, TSignal* signal);
