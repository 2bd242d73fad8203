#pragma once
// The small option dialogs of the Options menu: the design preferences, the
// snapping grids, the external simulator's settings and the source editor's
// preferences.  Each reads the options when it opens and writes them only on
// OK; the options write the settings file at exit, and the per-diagram
// values travel with the diagram's PROJECT block.
#include <functional>
#include <string>

#include "dialogs/misc/dialogbase.h"
#include "platform/gdi.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TEditF;
class TEditInt;
class THighFontObject;

// --- design preferences ---------------------------------------------------------------------

extern const char* const kMouseFunctionNames[2];
extern const char* const kDelayRuleNames[4];

class TDesignOptionsDialog : public TDialogBase {
 public:
  enum : int {
    IDC_MIDDLEMOUSE = 101,
    IDC_DELAYRULE = 102,
    IDC_UNDOBUFSIZE = 103,
    IDC_MEASUREBUTTONS = 104,
    IDC_EVENTOVERLAP = 105,
    IDC_WARNDUPLICATE = 106,
    IDC_WARNMINMAX = 107,
    IDC_SMARTSHARING = 108,
    IDC_UNDOLEVELS = 109,
    IDC_DEFAULTS = 110,
  };
  explicit TDesignOptionsDialog(QWidget* parent);

  void SetupWindow();
  void ToDialog();
  void HandleDefaultsClicked();
  void FromDialog();
  void CmOk() override;

  QComboBox* MiddleMouse = nullptr;
  QComboBox* DelayRule = nullptr;
  QComboBox* UndoBufSize = nullptr;
  QCheckBox* MeasureButtons = nullptr;
  QCheckBox* EventOverlap = nullptr;
  QCheckBox* WarnDuplicate = nullptr;
  QCheckBox* WarnMinMax = nullptr;
  QCheckBox* SmartSharing = nullptr;
  TEditInt* UndoLevels = nullptr;
};

// Runs the dialog over the main window; a new default delay rule re-parses
// every formula and settles the moved edges.
void CreateDesignOptionsDialog();

// --- snapping grids ------------------------------------------------------------------------------

class TGridDialog : public TDialogBase {
 public:
  enum : int { IDC_TEXTGRIDX = 101, IDC_TEXTGRIDY = 102, IDC_EDGEGRIDX = 103, IDC_UNIT1 = 104, IDC_UNIT2 = 105 };
  explicit TGridDialog(QWidget* parent);

  void SetupWindow();
  void ToDialog();
  int FromDialog();
  void CmOk() override;

  TEditF* TextGridX = nullptr;
  TEditInt* TextGridY = nullptr;
  TEditF* EdgeGridX = nullptr;
};

// A grid step as the dialog reads it: the whole number the text begins with, 1
// when that is none or not above 0.
double ReadGridStep(const char* text);

void CreateGridDlg();

// --- the external simulator --------------------------------------------------------------------

extern const char* const MODELSIM_FILE_FILTER;

class TExternalProgramSettingsDialog : public TDialogBase {
 public:
  enum : int {
    IDC_PATH = 101,
    IDC_ENABLE = 102,
    IDC_LAUNCH = 103,
    IDC_PERLSCRIPT = 104,
    IDC_BATCHFILE = 105,
    IDC_BROWSE = 106,
  };
  explicit TExternalProgramSettingsDialog(QWidget* parent);

  void SetupWindow();
  void ToDialog();
  void HandleEnableIntegrationClicked();
  void CmBrowse();
  void FromDialog();
  void CmOk() override;

  QLineEdit* Path = nullptr;
  QCheckBox* Enable = nullptr;
  QCheckBox* Launch = nullptr;
  QCheckBox* PerlScript = nullptr;
  QCheckBox* BatchFile = nullptr;
};

// The stored form of a typed simulator directory: the text without its
// surrounding blanks, ending with "/"; empty when only blanks were typed.
std::string ModelSimDirectoryFromField(const std::string& field);

// True after OK: the caller brings the tool bars up to date with the
// integration switch.
bool CreateExternalProgramSettingsDlg(QWidget* parent);

// --- the source editor -------------------------------------------------------------------------

// What the editor preferences do to the open source editors; the editor
// windows, which live below the dialogs' users, install it.  An unset
// member does nothing.
struct TEditorWindowsHook {
  std::function<void(COLORREF)> SetBackgrounds;
  std::function<void(const THighFontObject&)> SetDefaultFont;
  std::function<void()> RefreshAll;
};
TEditorWindowsHook& EditorWindowsHook();

class TEditOptionsDialog : public TDialogBase {
 public:
  enum : int {
    IDC_TABWIDTH = 101,
    IDC_HIGHLIGHT0 = 102,
    IDC_HIGHLIGHT1 = 103,
    IDC_HIGHLIGHT2 = 104,
    IDC_PRINTCOLOR = 105,
    IDC_EMACS = 106,
    IDC_BACKGROUND = 107,
    IDC_FONT = 108,
  };
  explicit TEditOptionsDialog(QWidget* parent);

  void SetupWindow();
  void ToDialog();
  void FromDialog();
  void CmOk() override;
  void CmEditBkgnd();
  void CmEditFont();

  QLineEdit* TabWidth = nullptr;
  QRadioButton* Highlight[3] = {};
  QCheckBox* PrintInColor = nullptr;
  QCheckBox* UsingEmacs = nullptr;
};

void CreateEditOptionsDialog(QWidget* parent);
