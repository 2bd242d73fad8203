#pragma once
// The diagram's file on disk while the program runs: when another program
// changes it and the diagram holds no unsaved edit, the user is offered a
// reload; with unsaved edits nothing is asked until Save, which asks before
// it replaces the other program's change.

// Looks once (the frame calls it when it becomes active; a timer between).
void CheckDiagramFileOnDisk();
// Starts and stops the timer that looks between activations.
void StartDiagramFileWatch();
void StopDiagramFileWatch();
