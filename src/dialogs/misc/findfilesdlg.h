#pragma once
// The find-in-files dialog: a search pattern, a file-name pattern, a start
// folder and a recursive switch.  OK lists every matching line of every
// matching file in the report window's Grep tab and leaves the dialog open.
// Modeless and made once; the report window and the editors tell it which
// text control is active, so that its selection becomes the proposal.
#include <memory>
#include <string>
#include <vector>

#include "dialogs/misc/dialogbase.h"

class QCheckBox;
class THistoryControl;
class TMyGrep;

class TFindInFilesDialog : public TDialogBase {
 public:
  static constexpr int kPatternId = 101;
  static constexpr int kFileNameId = 102;
  static constexpr int kDirId = 103;
  static constexpr int kRecursiveId = 104;

  explicit TFindInFilesDialog(QWidget* parent);
  ~TFindInFilesDialog() override;

  void SetupWindow();
  void ToDialog();
  void FromDialog();
  void CmOk() override;
  void SetHandle(QWidget* control) { fActiveText = control; }

  const char* GetSearchFile() const { return fFileName.c_str(); }
  const char* GetSearchDir() const { return fDir.c_str(); }
  TMyGrep* GetGrepObject() const { return fGrep.get(); }

  // The files of the folder whose names fit the pattern, in its subfolders
  // too when recursive, in name order; folders reached through links and
  // unreadable ones are left out.
  static std::vector<std::string> CollectFiles(const std::string& dir, const std::string& pattern, bool recursive);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  THistoryControl* fPatternCtl;
  THistoryControl* fFileNameCtl;
  THistoryControl* fDirCtl;
  QCheckBox* fRecursive;
  std::unique_ptr<TMyGrep> fGrep;
  std::string fFileName;
  std::string fPattern;
  std::string fDir;
  QWidget* fActiveText = nullptr;
};

void InitFindInFilesDialog(QWidget* parent);
void CreateFindInFilesDialog();
void RemoveFindInFilesDlg();
TFindInFilesDialog* GetFindInFilesDialog();
