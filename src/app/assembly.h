#pragma once
// The composition root: the one place that puts the program's own objects
// behind the interfaces its libraries reach upwards through.
class TTimingApp;

// Installs every host and fills every hook slot, in one list; called once
// when the application object is made.
void AssembleProgram(TTimingApp& app);
// Puts the previous hosts back, in the reverse order, when it goes.
void DisassembleProgram();
