#pragma once
// The name of a parameter library: a file path that may hold one '*'.
//
// The marker splits the path into a directory part and a file part; the
// file part up to its first '.', with every '/' made ':', is the library's
// reference name, which qualifies the library's values in formulas
// ("std:tpd").  An entry without marker names an unqualified
// library, whose values are used by their plain names.
#include "core/mystring.h"

class TLibFileName {
 public:
  explicit TLibFileName(const char* entry = "") { SetName(entry); }

  // Every form from the entry.
  void SetName(const char* entry);
  // The marker one directory level to the left (one more level becomes part
  // of the reference name); without a marker, one is put before the file.
  void MoveDirectoryToName();
  // The marker one level to the right; past the last '/' it goes away and
  // the library becomes unqualified.
  void MoveDirectoryToPath();

  bool Unqualified = true;
  TMyString Entry;  // as given, marker included (the list's text form)
  TMyString FullPath;       // the marker removed: the file read and written
  TMyString DirectoryPart;  // before the marker, without the '/' in front of it
  TMyString FilePart;       // after the marker
  TMyString BaseName;       // the file part up to its first '.'
  TMyString ReferenceName;  // the base name with '/' made ':'
};
