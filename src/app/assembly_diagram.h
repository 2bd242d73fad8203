#pragma once
// The diagram side of the program's assembly: the hosts through which the
// model, the options and the reader reach the diagram windows, and the
// hooks through which the waveform window opens the dialogs above it.
//
// Installed once when the application object is made (the options exist by
// then) and removed when it goes, after its diagrams have gone.

#include "document/docexprhost.h"

void InstallDiagramAssembly();
void RemoveDiagramAssembly();

// Formulas of the running program: the library separator is the options',
// and results are bounded by the largest time the waveform window shows.
// The program's formula host (app/assembly.cpp) builds on it.
class TDiagramExprHost : public TDocumentExprHost {
 public:
  char GetLibrarySeparator() override;
  double GetLargestTime() override;
};
