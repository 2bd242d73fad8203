#pragma once
// Runs the menu script of that index (counted from 1) on the active
// diagram; the run is one undo step when it changed the diagram, none when
// it only read it.
void ExecuteMenuScript(int index);
