#pragma once
// TNamedObj: an object the user names (rows, parameter values, markers,
// image views, properties).  It holds the name and the naming rules that
// dialogs, the file reader and scripts go through; whether a name is taken
// is for each kind to say, for its own scope.
#include "core/mystring.h"

class TNamedObj {
 public:
  TNamedObj() = default;
  TNamedObj(const TNamedObj&) = default;
  TNamedObj& operator=(const TNamedObj&) = default;

  // Stores the whole text as the name, without any check.
  virtual void SetName(const char* newName);
  // -2 when the text holds a blank or a tab, -1 when it is empty, else 0.
  virtual int IsBadName(const char* text) const;
  // The non-zero code of IsBadName, -3 when NameAlreadyUsed says so, else
  // the name is set through SetName and the result is 0.
  virtual int TryName(const char* text);
  // True when the two names are equal byte for byte.
  virtual bool IsSameName(const TNamedObj& other) const;
  // Whether another object of this one's scope has that name.
  virtual bool NameAlreadyUsed(const char* text) const = 0;
  virtual ~TNamedObj() = default;

  TMyString name;
};
