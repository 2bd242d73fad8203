#pragma once
// The rows that a read gave another name because their name was taken.
//
// While a file is merged or pasted into a diagram, a row whose name is
// already in use is read under a new name; the row reader records the pair
// here, so that the parameter records that name the row by its stored name
// find it.  The reader empties the list when a read ends.
#include "core/dlist.h"
#include "core/mystring.h"

struct TDupSigName {
  TDupSigName(const char* file, const char* load) : NameInFile(file), NameOnLoad(load) {}
  TMyString NameInFile;  // as stored in the file
  TMyString NameOnLoad;  // as the row is named now
};

class TDupSigList : public DList<TDupSigName*> {
 public:
  ~TDupSigList() override { flush(1); }
  void Add(const char* nameInFile, const char* nameOnLoad) {
    addAtTail(new TDupSigName(nameInFile, nameOnLoad));
  }
  // The name on load for a stored name; the name itself when it was kept.
  const char* Translate(const char* nameInFile) const;
  void Flush() { flush(1); }
};

extern TDupSigList DupSigList;
