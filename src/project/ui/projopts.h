#pragma once
// The project options dialog: delay type, log file, top-level signal and
// watch settings, include and library directories, library extensions, the
// HDL language, and a simulator command line that states the same settings
// as text.  The settings go into the project while the dialog is open, so
// that the command line follows the controls and the controls follow an
// edited command line; a snapshot taken when the controls are filled tells
// on OK whether the project changed and restores it on Cancel.
#include <functional>
#include <string>
#include <vector>

#include "dialogs/misc/dialogbase.h"

class TSimulationProject;
class QLineEdit;
class QCheckBox;
class QRadioButton;
class QComboBox;

// One copy of the settings the dialog edits.
class TProjectOptionsData {
 public:
  TProjectOptionsData() = default;
  explicit TProjectOptionsData(TSimulationProject* p) { FillFrom(p); }
  void FillFrom(TSimulationProject* p);
  void DumpTo(TSimulationProject* p) const;
  bool operator==(const TProjectOptionsData& o) const;

  int delayType = 1;
  std::string logFileText;
  bool addTopLevelSignals = false, fileNamesShown = false, hideEmptyLists = false, showWatch = false,
       dumpWatch = false, interactiveMode = false, clearReportBeforeBuild = false;
  std::vector<std::string> includeDirs, libraryDirs, libraryExtensions, plusArguments;
  std::string language;
};

// What the dialog asks of the program around it; all may stay empty.
struct TProjectOptionsHooks {
  // Reads a command line (argument vector with a placeholder first) into
  // the project and the engine's run flags, after resetting the engine.
  std::function<void(int argc, char** argv, TSimulationProject* p)> buildProject;
  // The toolbar's language box follows the project.
  std::function<void()> harborSetLanguageBox;
  // The application's language choice.
  std::function<void(const char* language)> setLanguageString;
  // The project tree is rebuilt and refreshed.
  std::function<void()> rebuildTree;
  // Whether the diagram is simulated without the project (no model line in
  // a command file), and the Verilog file of a diagram ("" when none).
  std::function<bool()> isSimIndependently;
  std::function<std::string(const char* diagram)> associatedVerilogFile;
};
TProjectOptionsHooks& ProjectOptionsHooks();

class TProjectOptionsDlg : public TDialogBase {
  Q_OBJECT
 public:
  TProjectOptionsDlg(QWidget* parent, TSimulationProject* project);

  void ToDialog();
  bool FromDialog();
  void CommandLine2All();
  void All2CommandLine();
  void HandleClick();
  void HandleCommandLineClick();
  void HandleLanguageChanged();
  void GenerateCommandFile();
  void CmOk() override;
  void CmCancel() override;

  const TProjectOptionsData& Snapshot() const { return fSnapshot; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetContextHelpIDs();
  TSimulationProject* fProject;
  TProjectOptionsData fSnapshot;
  TProjectOptionsData fOpening;
  std::string fOpeningDefines;
  QRadioButton* fDelay[3];
  QCheckBox *fTopLevel, *fParameters, *fShowWatch, *fDumpWatch, *fInteractive, *fClearReport;
  QLineEdit *fIncludes, *fLibraries, *fExtensions, *fCommandLine, *fLogFile;
  QComboBox* fLanguage;
};

// Runs the dialog on the open project (nothing without one).
void CreateProjectOptionsDlg(QWidget* parent);
// Writes a simulator command file: the project's files, the diagram's
// model file and the option text; false when it could not be written.
bool WriteCommandFile(TSimulationProject* p, const std::string& path, std::string* error);
