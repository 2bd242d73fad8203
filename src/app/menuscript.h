#pragma once
// Runs a user's script (a menu script, or one the Scripts dialog executes)
// on the active diagram: the run is one undo step when it changed the
// diagram, none when it only read it, and a script the user stopped leaves
// the diagram as it was before it.
void RunUserScript(const char* script);
// Runs the menu script of that index (counted from 1) as RunUserScript does.
void ExecuteMenuScript(int index);
