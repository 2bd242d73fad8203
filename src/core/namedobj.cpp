#include "core/namedobj.h"

#include <cstring>

void TNamedObj::SetName(const char* newName) { name = newName; }

int TNamedObj::IsBadName(const char* text) const {
  if (!text || !*text) return -1;
  // The blank test comes first: a text of blanks only is -2, not -1.
  if (std::strpbrk(text, " \t")) return -2;
  return 0;
}

int TNamedObj::TryName(const char* text) {
  if (int e = IsBadName(text)) return e;
  if (NameAlreadyUsed(text)) return -3;
  SetName(text);
  return 0;
}

bool TNamedObj::IsSameName(const TNamedObj& other) const { return name == other.name; }
