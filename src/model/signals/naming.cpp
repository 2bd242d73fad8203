/*
 * Sets names through the object's own checks and falls back on counted names, with NameAlreadyUsed
 * deciding what is free.
 */
#include "model/signals/naming.h"

#include <cstdint>

#include "core/numformat.h"

int TryNameNoCheckForDup(TNamedObj& obj, const char* name) {
  if (int e = obj.IsBadName(name)) return e;
  obj.SetName(name);
  return 0;
}

bool IsNameUsed(TNamedObj& obj, const TMyString& name) {
  if (name.Len() == 0) return false;
  if (obj.NameAlreadyUsed(name)) return true;
  obj.SetName(name);
  return false;
}

const TMyString& AutoCreateName(TNamedObj& obj, const TMyString& prefix, int first) {
  // The counter is wide so that counting past the largest int cannot wrap.
  char digits[kv::kNumTextSize];
  std::int64_t n = first;
  kv::FormatInt(n, digits);
  TMyString candidate = prefix + digits;
  // With prefix "clk", first 0, and clk0 and clk1 taken, the loop stops at clk2.
  while (obj.NameAlreadyUsed(candidate)) {
    ++n;
    kv::FormatInt(n, digits);
    candidate = prefix + digits;
  }
  obj.SetName(candidate);
  return obj.name;
}

bool SetNameOrClosest(TNamedObj& obj, const char* name) {
  // A null name is looked up as the empty text.
  if (!obj.NameAlreadyUsed(name ? name : "")) {
    obj.SetName(name);
    return true;
  }
  AutoCreateName(obj, TMyString(name), 0);
  return false;
}
