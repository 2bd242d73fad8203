// The binding's watch on the documents: when a diagram lets go of its
// objects, the handles of those objects must not be followed any more.
#include "document/diagrammanager.h"
#include "script/bind.h"

namespace kvbind {
namespace {

TDocumentFlushHook gPreviousFlushHook = nullptr;

void OnDocumentFlush(TTimingDiagramDocument& doc) {
  ForgetDiagramHandles();
  if (gPreviousFlushHook) gPreviousFlushHook(doc);
}

}  // namespace

// Installed with the first handle a script receives.
void WatchDocuments() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  gPreviousFlushHook = SetDocumentFlushHook(&OnDocumentFlush);
}

}  // namespace kvbind
