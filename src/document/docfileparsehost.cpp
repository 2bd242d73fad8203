/*
 * Answers the native reader's questions from the active diagram's rows and from the options, and
 * falls back to the default host's answers where there are none. Rows are reached through the
 * active-diagram record at each call, so the single static host holds no pointer into a diagram
 * and stays valid when the active one changes.
 */
#include "document/docfileparsehost.h"

#include "platform/clipboard.h"

#include "core/active.h"
#include "document/writer.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"

namespace {

TDocumentFileParseHost gDocumentHost;

}  // namespace

int TDocumentFileParseHost::GetScrSignalCount() {
  if (TSigObjList* rows = gActiveDiagram().scrSignals) return rows->getItemsInContainer();
  return fRowCount;
}

void TDocumentFileParseHost::ProcessSignals(TFileParse& reader) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return;
  // The walk runs between the list's head and tail sentinels, which hold no row, so an empty list
  // ends at once.
  for (DListElement<TSignalObj*>* e = rows->head.next; e != &rows->tail; e = e->next)
    if (e->item) e->item->ProcessSignal(reader);
}

void TDocumentFileParseHost::ClearSpacerNames() {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return;
  for (DListElement<TSignalObj*>* e = rows->head.next; e != &rows->tail; e = e->next)
    if (e->item && IsSpacerFileName(e->item->name)) e->item->SetName("");
}

bool TDocumentFileParseHost::UsesFilterFile() {
  const TOptions* o = GetOptions();
  return o ? o->UsesFilterFile : IFileParseHost::UsesFilterFile();
}

bool TDocumentFileParseHost::GetStyleFromProject() {
  const TOptions* o = GetOptions();
  return o ? o->GetStyleFromProject : IFileParseHost::GetStyleFromProject();
}

int TDocumentFileParseHost::GetBaseTimeUnit() {
  const TOptions* o = GetOptions();
  return o ? o->GetBaseTimeUnit() : IFileParseHost::GetBaseTimeUnit();
}

int TDocumentFileParseHost::GetDisplayTimeUnit() {
  const TOptions* o = GetOptions();
  return o ? o->GetDisplayTimeUnit() : IFileParseHost::GetDisplayTimeUnit();
}

void TDocumentFileParseHost::SetSelectedSigsFromList() {
  if (TOptions* o = GetOptions()) o->SetSelectedSigsFromList();
}

void InstallDocumentFileParseHost() {
  if (&GetFileParseHost() == &gDocumentHost) return;
  // Setting a host answers the one it displaced. A non-null answer means another host was already
  // installed, and it is put back.
  if (IFileParseHost* previous = SetFileParseHost(&gDocumentHost)) SetFileParseHost(previous);
}

void RemoveDocumentFileParseHost() {
  // Leaves a host that someone else installed in place.
  if (&GetFileParseHost() == &gDocumentHost) SetFileParseHost(nullptr);
}

bool TDocumentFileParseHost::GetClipboardText(std::string& text) {
  // A text a derived host was given stands for the clipboard.
  if (fHasClipboardText) return IFileParseHost::GetClipboardText(text);
  return kv::Clipboard().GetText(text);
}
