#pragma once
// What the edit dialogs need of the diagram window and its selection: the
// attachment choices (fix to the time, pick an edge or a segment next in
// the drawing pane), repainting, and the undo steps of the document.  The
// default host does what the program does where a plain call can do it
// (fix to the time with its message, repaint through the drawing window's
// mapping, start the drawing pane's pick modes through the selection,
// record undo steps in the active document).  Tests install a recording
// host.
class TAttachable;
class TSignalObj;
struct TRect;

class IDialogsHost {
 public:
  IDialogsHost() = default;
  virtual ~IDialogsHost();
  IDialogsHost(const IDialogsHost&) = delete;
  IDialogsHost& operator=(const IDialogsHost&) = delete;

  // Fixes the object at its current time, says so ("Attach Object To
  // Time") and repaints.
  virtual void AttachToTime(TAttachable& object);
  // The drawing pane waits for a click on an edge (a segment) and attaches
  // the object to it; it records the undo step itself.  The object becomes
  // the selection's text or marker first.
  virtual void AttachToEdgeMode(TAttachable& object);
  virtual void AttachToSegment(TAttachable& object);
  virtual void RedrawDgm();
  virtual void InvalidateDrawRect(const TRect& r, bool erase);
  // The time axis follows the markers and texts again.
  virtual void RescanAttachableList();
  // A row's height follows its drawn parts (a marker's edge link).
  virtual void CalcSize(TSignalObj& row);
  virtual void TimingDocSaveAction(const char* label);
  // The diagram changed in a way undo does not hold (radix tables): the
  // document must still ask to be saved.
  virtual void SetDocumentDirty();
};

// The host in force (never null).
IDialogsHost& GetDialogsHost();
// Installs a host (null: the default again); answers the previous one.
IDialogsHost* SetDialogsHost(IDialogsHost* host);
