/*
 * Hands every caller the same mutable record, its pointers initially null.
 */
#include "core/active.h"

TActiveDiagram& gActiveDiagram() {
  static TActiveDiagram active;
  return active;
}
