#include "dialogs/misc/dialoghost.h"

#include "document/diagrammanager.h"
#include "model/signals/attachable.h"
#include "model/signals/rowshost.h"
#include "model/signals/tsignal.h"
#include "platform/msgbox.h"
#include "view/ui/dgmwindow.h"

IDialogsHost::~IDialogsHost() = default;

void IDialogsHost::AttachToTime(TAttachable& object) {
  object.FixToTime();
  kv::MessageBox("The selected object is now fixed at its current time.", "Attach Object To Time",
                 kv::MB_OK | kv::MB_ICONINFORMATION);
  RedrawDgm();
}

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

IDialogsHost* SetDialogsHost(IDialogsHost* host) {
  IDialogsHost* old = gHost;
  gHost = host;
  return old;
}
