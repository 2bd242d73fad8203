#pragma once
// The options' host as the document layer answers it: the model operations
// a time-unit change needs, the undo snapshot after it, the active
// document's import times, library list and row count, and the selection
// its file named, which stands for the label window's until there is one.
// The window requests keep the default host's behaviour; the program's shell
// derives from this host to add its windows.
#include "options/optionshost.h"

class TDocumentOptionsHost : public IOptionsHost {
 public:
  void BaseTimeUnitChanged() override;
  void ScaleSignals(TUnit u) override;
  void ScaleParmData(TUnit u) override;
  void TimingDocSaveAction(const char* label) override;
  double GetImportStartTime() override;
  double GetImportEndTime() override;
  void SetImportStartTime(double t) override;
  void SetImportEndTime(double t) override;
  TLibListBase* GetActiveLibList() override;
  std::vector<int> GetSelectedSignalPositions() override;
  int GetScrSignalCount() override;
  void SelectSignals(const std::vector<int>& positions) override;
};

// Installs the document layer's host unless another host is installed.
void InstallDocumentOptionsHost();
// Back to the default host, if this layer's is installed.
void RemoveDocumentOptionsHost();
