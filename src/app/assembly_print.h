#pragma once
// The printer's services from the running program's windows.

// Fills the printer's hooks that the diagram window, the parameter window
// and the shell answer; the Qt printer's own (InstallQtPrinter) stay.
void InstallPrintHosts();
