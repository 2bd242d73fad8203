#pragma once
// The program's service for other programs of the same user: "OpenSave"
// opens a diagram and asks for a picture of it, which the diagram window
// writes at the diagram's next save.  It replaces the desktop's execute
// requests by a local socket that only this user can reach.
#include <string>

class QWidget;

// Starts the service "HarrowquillPro"; always 1.  A failure is shown and the
// program goes on without the service.
int DDEStartup();
// Ends the service.
void DDeShutDown();

// One execute request: true when it was carried out, false when it was
// refused (not "OpenSave", not four words, an image kind that is not one of
// the table's, or the user kept unsaved edits).
bool DdeExecuteCommand(const std::string& text);

// The output kind of an image kind text (case ignored): EPS, MIF, WMF, CGM;
// -1 for any other text.
int DdeImageKind(const std::string& kind);

// Formats the message into at most 500 characters and shows it with the
// caption "DDE Demo".
int errMsg(QWidget* owner, unsigned style, const char* format, ...);

// True when the file exists and is a regular file.
bool FileNameExists(const char* name);
