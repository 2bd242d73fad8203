/*
 * Finds a macro by copying an inclusive character range into a lookup key.
 */
#include "model/expr/macrolist.h"

TProp* TMacroList::Find(const char* first, const char* last) const {
  if (!first || !last || last < first) return nullptr;
  const TMyString key(first, 0, static_cast<unsigned>(last - first + 1));
  return TPropList::Find(key);
}
