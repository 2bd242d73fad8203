#pragma once
// The signal loader of a two-step import, and the signal filter list.
//
// VCD, fast-binary and SPICE CSDF files are read twice: first their names
// into a scope tree, then the waveforms of the chosen signals.  Between the
// two a loader keeps the file name, the tree and the chosen signals, and
// its LoadSelectedSignals performs the second step.  The importer that
// begins an import stores its loader in gSignalLoader; the import dialog
// takes it and deletes it on OK or Cancel, and an import that chose by the
// filter file deletes it itself once loaded.
//
// Ownership: the tree's signals belong to the loader until they become rows
// (AddLoadedRow); its destructor deletes those that never did.  A signal
// handed to the diagram belongs to the diagram from then on.
//
// The filter list (gFileFilterList, model/signals/importlists.h) holds the
// signal and clock names of the filter file chosen in the options, in file
// order.  While "Uses Filter File" is on it decides which signals an import
// without dialog loads, which records of a diagram file are read, and the
// order of the rows after a diagram file or a filtered import.
#include <unordered_set>

#include "core/mystring.h"
#include "io/import/scopetree.h"
#include "model/signals/bus.h"

class TSignalLoader {
 public:
  TSignalLoader() = default;
  // Empties the chosen list, destroys the tree and every signal of it that
  // never became a row; gSignalLoader forgets a loader that goes.
  virtual ~TSignalLoader();
  TSignalLoader(const TSignalLoader&) = delete;
  TSignalLoader& operator=(const TSignalLoader&) = delete;

  // Loads the waveforms of the signals of the list into the active diagram.
  virtual void LoadSelectedSignals(TSigList* list) = 0;
  // Chooses every signal of the tree that the filter list names (in tree
  // order, after those chosen already), loads the chosen list, and puts the
  // rows in filter order.
  virtual void LoadFromFileFilter();

  // The signal becomes the last row of the active diagram (its name entered,
  // the scroll range left for RowsLoaded) and from now on belongs to the
  // diagram.
  void AddLoadedRow(TSignal* signal);
  // A row this loader made goes back to it (a load that was stopped): out
  // of the diagram, with no events.  Rows go in the reverse order of
  // their loading, the last row of the diagram first.
  void TakeBackLoadedRow(TSignal* signal);
  // Whether this loader made the signal a row.
  bool WasLoaded(const TSignal* signal) const { return fLoaded.count(signal) != 0; }

  TMyString FileName;
  TScopeNode Root;
  TSigList ChosenSignals;  // not owned

 private:
  std::unordered_set<const TSignal*> fLoaded;
};

// The loader of the import in progress, or null.
extern TSignalLoader* gSignalLoader;

// Rebuilds the filter list from the options: empty while "Uses Filter File"
// is off or names no file; otherwise the names of the file's signal and
// clock records (the native reader in filter mode, which then also puts the
// active diagram's rows in the new order).  A file that cannot be read is
// reported and leaves the list empty.
void LoadFilterList();
// False while "Uses Filter File" is off; otherwise whether no entry of the
// list is exactly the name (so an empty list rejects every name).
bool IsFilteredOut(const char* name);
// The 0-based position of the first entry that is exactly the name; 0 when
// none is.
int FindFilterPos(const char* name);
// One pass over the active diagram's rows that brings them into filter
// order: each row in turn moves before the row standing at its filter
// position (rows the list does not name move to the front; a position past
// the last row sends the row to the end).
void ReorderAccordingToFilter();
// Deletes every signal of the list that IsFilteredOut rejects and takes it
// out of the list; the others keep their order.
void FilterThis(TSigList* list);

// The native reader's host of the document layer with the filter list's
// reordering: the program's reader host derives from it, and so do tests
// that read filter files.
#include "document/docfileparsehost.h"
class TImportFileParseHost : public TDocumentFileParseHost {
 public:
  void ReorderAccordingToFilter() override { ::ReorderAccordingToFilter(); }
};
