#pragma once
// The printer's services from the running program's windows.

// Fills the printer's hooks that the diagram window, the parameter window
// and the shell answer, and the selection the parameters ask for their
// margins; the Qt printer's own hooks (InstallQtPrinter) stay.
void InstallPrintHosts();
