/*
 * Defines both lists; the imported-signal list is created on first call.
 */
#include "model/signals/importlists.h"

TFileFilterList gFileFilterList;

DList<TSignalObj*>* GetImportedSigList() {
  static DList<TSignalObj*> list;
  return &list;
}
