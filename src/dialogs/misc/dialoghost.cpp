/*
 * Lets the edit dialogs reach the selection, the rows and the document through one replaceable
 * object. The default methods pass each call on to the program's global functions, and
 * GetDialogsHost answers the installed host or else a static default.
 */
#include "dialogs/misc/dialoghost.h"

#include "document/diagrammanager.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "model/signals/rowshost.h"
#include "model/signals/tsignal.h"
#include "platform/msgbox.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"

IDialogsHost::~IDialogsHost() = default;

void IDialogsHost::AttachToTime(TAttachable& object) {
  object.FixToTime();
  kv::MessageBox("The selected object is now fixed at its current time.", "Attach Object To Time",
                 kv::MB_OK | kv::MB_ICONINFORMATION);
  // A virtual call, so a derived host that overrides RedrawDgm receives this repaint too.
  RedrawDgm();
}

namespace {
// The pick modes act on the selection's object: a dialog opened on another
// one hands it over first.
TSelection* AimSelection(TAttachable& object) {
  TSelection* sel = GetSelection();
  // A selection that already holds this object as text or marker is left alone. Otherwise a
  // TTimeMarker becomes SelMarker and every other attachable SelText.
  if (sel->Attachable != &object || (sel->GetValidSelType() != SelText && sel->GetValidSelType() != SelMarker)) {
    sel->Attachable = &object;
    sel->SetSelType(dynamic_cast<TTimeMarker*>(&object) ? SelMarker : SelText);
  }
  return sel;
}
}  // namespace

void IDialogsHost::AttachToEdgeMode(TAttachable& object) { AimSelection(object)->AttachToEdgeMode(); }

void IDialogsHost::AttachToSegment(TAttachable& object) { AimSelection(object)->AttachToSegment(); }

// The leading colons pick the global function; without them the method would call itself.
void IDialogsHost::RedrawDgm() { ::RedrawDgm(); }

void IDialogsHost::InvalidateDrawRect(const TRect& r, bool erase) { GetRowsHost().InvalidateDrawRect(r, erase); }

void IDialogsHost::RescanAttachableList() { GetRowsHost().RescanAttachableList(true); }

void IDialogsHost::CalcSize(TSignalObj& row) { row.CalcSize(); }

void IDialogsHost::TimingDocSaveAction(const char* label) {
  if (GetTimingDiagramManager()) ::TimingDocSaveAction(label);
}

void IDialogsHost::SetDocumentDirty() {
  if (GetTimingDocument()) TimingDocSetDirtyFlag(true);
}

namespace {
IDialogsHost* gHost = nullptr;
}

IDialogsHost& GetDialogsHost() {
  static IDialogsHost fallback;
  return gHost ? *gHost : fallback;
}

// The host is not owned: it must outlive its installation, and handing the returned pointer back
// restores the earlier one.
IDialogsHost* SetDialogsHost(IDialogsHost* host) {
  IDialogsHost* old = gHost;
  gHost = host;
  return old;
}
