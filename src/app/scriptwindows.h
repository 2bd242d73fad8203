#pragma once
// The scripts' way to the windows: the active diagram window, the report
// window and the find-in-files dialog answer the scripts' calls through the
// hosts installed here, and so do the shell's services of the main scripting
// package (open file, input box, current signal) and the project and
// diagram hook scripts (save question, active diagram, macro palette).

// Installs the hosts (once; the call again changes nothing).
void InstallScriptWindows();
// The default hosts again (the windows are going).
void RemoveScriptWindows();
