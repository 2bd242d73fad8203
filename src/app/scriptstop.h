#pragma once
// A long script can be stopped: while it runs the program is busy, and the
// interpreter asks now and then whether the user pressed Escape or the
// busy window's Cancel.  Nothing else reaches the windows meanwhile.

// The busy state of a script run begins and ends (nested runs count once).
void BeginScriptBusy();
void EndScriptBusy();
// Lets the windows repaint and reads the user's keys and clicks: true when
// the user asked to stop the script.
bool ScriptStopRequested();
