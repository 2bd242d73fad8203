#pragma once
// The options' host as the document layer answers it: the model operations
// a time-unit change needs, the undo snapshot after it, and the active
// document's import times and library list.  The window requests keep the
// default host's behaviour; the program's shell derives from this host to
// add its windows.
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
  TLibList* GetActiveLibList() override;
};

// Installs the document layer's host unless another host is installed.
void InstallDocumentOptionsHost();
// Back to the default host, if this layer's is installed.
void RemoveDocumentOptionsHost();
