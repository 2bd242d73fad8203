/*
 * Maps a command id to whether it can run now; the print commands also accept a document without a
 * diagram.
 */
#include "print/printcommands.h"

#include "core/active.h"

bool CeOleCopyToClipboard() { return true; }

bool PrintCommandEnabled(int commandId) {
  switch (commandId) {
    case CM_FILEPRINT:
    case CM_PRINTPARMS:
      return gActiveDiagram().diagram != nullptr || gActiveDiagram().document != nullptr;
    case CM_OLECOPYTOCLIPBOARD:
    case CM_OLECOPYVIEWTOCLIPBOARD:
      return CeOleCopyToClipboard();
    default:
      return true;
  }
}
