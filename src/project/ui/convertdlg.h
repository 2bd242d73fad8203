#pragma once
// The convert dialog: the export format for converting the project's
// timing diagrams, chosen from the export filters.
#include <functional>
#include <string>

#include "dialogs/misc/dialogbase.h"

class QComboBox;

class TConvertDialog : public TDialogBase {
  Q_OBJECT
 public:
  explicit TConvertDialog(QWidget* parent);
  void CmOk() override;
  QComboBox* List() const { return fList; }

 private:
  QComboBox* fList;
};

// The export filters' file-dialog text: description and pattern pairs,
// each ended by a zero, the whole ended by an empty text.  The shell
// installs the registry's; without one the list stays empty.
void SetExportFilterSource(std::function<std::string()> source);
// True when the dialog was closed with OK.
bool CreateConvertDialog(QWidget* parent);
// The 1-based filter index chosen at the last OK (0 before any).
int ConvertDialogExtension();
