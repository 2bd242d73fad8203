#include "view/ui/viewstatus.h"

namespace {
IViewStatusLine* gViewStatusLine = nullptr;
}

void SetViewStatusLine(IViewStatusLine* line) { gViewStatusLine = line; }
IViewStatusLine* GetViewStatusLine() { return gViewStatusLine; }

void ViewStatusMessage(int messageId) {
  if (gViewStatusLine) gViewStatusLine->ShowMessage(messageId);
}

void ViewStatusRestore() {
  if (gViewStatusLine) gViewStatusLine->Restore();
}
