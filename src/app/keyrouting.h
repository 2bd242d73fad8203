#pragma once
// The keys the main window sees before its accelerators do: while the
// diagram's window is the active one, the Delete key deletes its selection
// wherever the focus is in the main window, unless it falls in a text
// field; while the diagram waits for a pick the frame's accelerators stay
// quiet.
class QEvent;
class QObject;

// True when the key was taken here.
bool ProcessAppMsg(QObject* receiver, QEvent* e);

void InstallAppMessageFilter();
void RemoveAppMessageFilter();
