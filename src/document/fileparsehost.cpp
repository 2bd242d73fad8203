/*
 * Keeps the one host that a diagram file read calls on and gives the default answers, which work
 * on the active diagram's row list, looked up afresh at each call. SetFileParseHost swaps the
 * pointer and hands back the previous one, so a caller can put it back later.
 */
#include "document/fileparsehost.h"

#include "core/active.h"
#include "document/writer.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

IFileParseHost::~IFileParseHost() = default;

namespace {

IFileParseHost* gInstalledHost = nullptr;

IFileParseHost& DefaultHost() {
  static IFileParseHost host;
  return host;
}

}  // namespace

IFileParseHost& GetFileParseHost() { return gInstalledHost ? *gInstalledHost : DefaultHost(); }

IFileParseHost* SetFileParseHost(IFileParseHost* host) {
  IFileParseHost* previous = gInstalledHost;
  gInstalledHost = host;
  return previous;
}

// The live list's count wins; fRowCount answers only while the active diagram has no row list.
int IFileParseHost::GetScrSignalCount() {
  if (TSigObjList* rows = gActiveDiagram().scrSignals) return rows->getItemsInContainer();
  return fRowCount;
}

void IFileParseHost::ProcessSignals(TFileParse& reader) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return;
  for (DListElement<TSignalObj*>* e = rows->head.next; e != &rows->tail; e = e->next)
    if (e->item) e->item->ProcessSignal(reader);
}

void IFileParseHost::ClearSpacerNames() {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return;
  for (DListElement<TSignalObj*>* e = rows->head.next; e != &rows->tail; e = e->next)
    if (e->item && IsSpacerFileName(e->item->name)) e->item->SetName("");
}
