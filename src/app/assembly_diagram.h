#pragma once
// The diagram side of the program's assembly: the hosts through which the
// model, the options and the reader reach the diagram windows, and the
// hooks through which the waveform window opens the dialogs above it.
//
// Installed once when the application object is made (the options exist by
// then) and removed when it goes, after its diagrams have gone.

void InstallDiagramAssembly();
void RemoveDiagramAssembly();
