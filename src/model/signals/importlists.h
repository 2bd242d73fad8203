#pragma once
// The two lists of the waveform import that the document layer and the
// native reader use.
//
// gFileFilterList holds the row names of a signal filter file in file
// order; the native reader fills it in filter mode and its owner empties it
// before a filter file is read.  The imported-signal list holds the rows the
// import dialog chose; flushing the document empties it without destroying
// its rows (they belong to the row list).
#include "core/dlist.h"
#include "core/mystring.h"

class TSignalObj;

// Owns its names.
class TFileFilterList : public DList<TMyString*> {
 public:
  ~TFileFilterList() override { flush(1); }
};
extern TFileFilterList gFileFilterList;

DList<TSignalObj*>* GetImportedSigList();
