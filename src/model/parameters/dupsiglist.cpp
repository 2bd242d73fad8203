/*
 * Maps a stored row name to its loaded one; the first matching pair wins.
 */
#include "model/parameters/dupsiglist.h"

TDupSigList DupSigList;

const char* TDupSigList::Translate(const char* nameInFile) const {
  for (const DListElement<TDupSigName*>* e = head.next; e != &tail; e = e->next)
    if (e->item->NameInFile == nameInFile) return e->item->NameOnLoad;
  return nameInFile;
}
