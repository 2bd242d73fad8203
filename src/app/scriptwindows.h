#pragma once
// The scripts' way to the windows: the active diagram window, the report
// window and the find-in-files dialog answer the scripts' calls through the
// host installed here.

// Installs the host (once; the call again changes nothing).
void InstallScriptWindows();
// The default host again (the windows are going).
void RemoveScriptWindows();
