#pragma once
// Naming rules of named objects beyond the checks every TNamedObj makes
// itself (form check IsBadName, TryName with the uniqueness check):
// setting a name while duplicates are resolved elsewhere, taking a name only
// when it is free, and automatic names from a prefix and a counter.
//
// Result codes of the checks: 0 good, -1 empty, -2 the name holds a blank or
// a tab, -3 the name is already used.  Uniqueness is each kind's own
// NameAlreadyUsed, for its own scope.
#include "core/mystring.h"
#include "core/namedobj.h"

// The form check only (the kind's own IsBadName), then SetName: 0 when the
// name was set, else the form-check code.  For readers and lists that
// resolve duplicates later.
int TryNameNoCheckForDup(TNamedObj& obj, const char* name);

// False and no change for the empty name; true when the name is in use;
// otherwise the name is set and the answer is false.
bool IsNameUsed(TNamedObj& obj, const TMyString& name);

// Gives the object the first name prefix + n, n counting up from `first`,
// that is not in use, and answers its name.  The candidates are not checked
// for their form.
const TMyString& AutoCreateName(TNamedObj& obj, const TMyString& prefix, int first);

// Sets the name when it is free (true); otherwise the object gets the first
// free automatic name with the name as prefix, counting from 0, and the
// answer is false.  The form is not checked.
bool SetNameOrClosest(TNamedObj& obj, const char* name);
