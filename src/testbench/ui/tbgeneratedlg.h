#pragma once
// Four test-bench options in one dialog: the bench file, the language, the
// transition timing and whether samples are generated.  The language and
// the timing are taken only as entries picked from their lists; text typed
// into those boxes is not stored.
#include "dialogs/misc/dialogbase.h"

class QCheckBox;
class THistoryControl;

inline constexpr const char* BENCH_FILE_FILTER = "Bench Files (*.bch);;All Files (*)";

class TTBGenerateDialog : public TDialogBase {
 public:
  enum : int {
    IDC_FILENAME = 101,
    IDC_LANGUAGE = 102,
    IDC_TIMING = 103,
    IDC_SAMPLEGEN = 104,
    IDC_BROWSE = 105,
  };
  explicit TTBGenerateDialog(QWidget* parent);

  void SetupWindow();
  void OptionsToDialog();
  void DialogToOptions();
  void CmBrowse();
  void CmOk() override;

  THistoryControl* FileName;
  THistoryControl* Language;
  THistoryControl* Timing;
  QCheckBox* SampleGeneration;
};
