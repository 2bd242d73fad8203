#pragma once
// TMacroList: the diagram's macros, named in formulas as %name%.  Each macro
// is a property whose name carries both percent signs ("%clk%") and whose
// value replaces it in a formula.
#include "core/prop.h"

class TMacroList : public TPropList {
 public:
  TMacroList() = default;
  using TPropList::Find;
  // The macro whose name is the text from first to last, both included
  // (null when there is none).
  TProp* Find(const char* first, const char* last) const;
};
