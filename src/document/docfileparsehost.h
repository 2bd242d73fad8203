#pragma once
// The native reader's host as the document layer answers it: the active
// diagram's rows are counted, finished after a read and have their spacer
// names cleared, and the options answer for themselves (filter file, style
// from project, time units) and take the selection the file named.  The
// window requests keep the default host's behaviour;
// the program's shell derives from this host to add its windows, and tests
// derive from it to watch the reader.
#include "reader/fileparsehost.h"

class TDocumentFileParseHost : public IFileParseHost {
 public:
  int GetScrSignalCount() override;
  void ProcessSignals(TFileParse& reader) override;
  void ClearSpacerNames() override;
  bool UsesFilterFile() override;
  bool GetStyleFromProject() override;
  int GetBaseTimeUnit() override;
  int GetDisplayTimeUnit() override;
  void SetSelectedSigsFromList() override;
  // The system clipboard (platform/clipboard.h).
  bool GetClipboardText(std::string& text) override;
};

// Installs the document layer's host unless another host is installed.
void InstallDocumentFileParseHost();
// Back to the default host, if this layer's is installed.
void RemoveDocumentFileParseHost();
