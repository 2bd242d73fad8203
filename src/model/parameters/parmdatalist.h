#pragma once
// Lists of parameter values, correlation groups and parameter libraries.
//
// TParmDataList holds values: the diagram's own (gActiveDiagram().
// parmDatas), a library's, a correlation group's members, a pasted part's.
// Its counts and visible positions skip hidden values.  Whether it deletes
// its values when it goes is its owner's choice.  Library lists insert
// sorted by name (addSorted); the diagram's list keeps the order in which
// values were added.
#include <vector>

#include "core/dlist.h"
#include "core/dlistiter.h"
#include "core/mystring.h"
#include "core/observer.h"
#include "model/parameters/libfilename.h"
#include "model/parameters/parmdata.h"

class TLibList;

class TParmDataList : public HidDList<TParmData*>, public TObserverMgr {
 public:
  explicit TParmDataList(bool ownsValues = false) : fOwnsValues(ownsValues) {}
  ~TParmDataList() override;
  TParmDataList(const TParmDataList&) = delete;
  TParmDataList& operator=(const TParmDataList&) = delete;

  bool OwnsValues() const { return fOwnsValues; }
  // Appends the value, reads every formula of the active diagram again,
  // then notifies code 1 with the value (so formulas naming it are valid by
  // the time the observers run).
  void Add(TParmData* value);
  // Add for many values at once, as a reader adds a whole table: the
  // formulas are read again once after the last is appended (not once for
  // each value), then code 1 is notified for each value in turn.
  void AddAll(const std::vector<TParmData*>& values);
  // The first value whose name equals the text byte for byte.
  TParmData* FindParmData(const char* name) const;
  // Puts a library value taken from the library dialog into this list.
  // True when the list took it (and owns it now); false when a value of
  // that name was there already: the caller keeps the value and must
  // delete it.
  bool PossibleDuplicateAdd(TParmData* value, TLibList* libs);
  void ReparseInvalid();
  void ReparseAll();
  // A value's own hidden flag is set.
  bool HasHiddenParmDatas() const;
  void SetAllBlankRTFFromExprs();

 private:
  bool fOwnsValues;
};

class TParmDataIterator : public HidDListIterator<TParmData*> {
 public:
  TParmDataIterator() = default;
  explicit TParmDataIterator(TParmDataList& list) : HidDListIterator<TParmData*>(list) {}
  explicit TParmDataIterator(TParmDataList* list) : HidDListIterator<TParmData*>(list) {}
};

// A named group of correlated parameter values.  Its member list does not
// own the values.
class TCorrelationGroup {
 public:
  TCorrelationGroup() = default;
  explicit TCorrelationGroup(const char* groupName, int percent = 100) : Name(groupName), Percentage(percent) {}
  TCorrelationGroup(const TCorrelationGroup&) = delete;
  TCorrelationGroup& operator=(const TCorrelationGroup&) = delete;
  // The values leave the group: each forgets the group.
  ~TCorrelationGroup();

  // Appends the value unless it is a member, then appends the group to the
  // value's group list (without a check).
  void AddParmData(TParmData* value);

  TMyString Name;
  int Percentage = 100;  // 0 to 100
  TParmDataList Members{false};
};

// The values read from one parameter library file; deleting the library
// deletes them.  The diagram's own list is a library too, with no file: its
// entry is "Parameter Data Table".
class TLibrary : public TParmDataList {
 public:
  TLibrary() : TLibrary("") {}
  explicit TLibrary(const char* entry);
  // The other library's name and loaded flag; no values (a new diagram's
  // copy of a default library, filled by the reload that follows).
  explicit TLibrary(const TLibrary* other);
  ~TLibrary() override;

  // Reads the file in library mode; a file that cannot be opened leaves
  // the library empty and not loaded, without a message.
  void Load();
  void LoadIfNot() {
    if (!Loaded) Load();
  }
  // Deletes every value; not loaded.
  void Unload();
  // The library still exists (values keep a pointer to the library they
  // came from, which may be gone by the time a formula asks for its name).
  static bool IsLive(const TLibrary* lib);

  bool Loaded = false;
  TLibFileName FileName;
  // The diagram document's own table: a library list never deletes it.
  bool OwnTable = false;
};

// --- Diagram-wide operations ---------------------------------------------
// Every formula of the active diagram afresh: the own values', then the
// rows'.
void ReparseAllFormulas();
// The formulas in error: the own values', then the rows'.
void ReparseInvalidFormulas();
// The empty rich texts of every own value are built from the plain texts.
void SetAllBlankRTFForParms();
// The same as ReparseAllFormulas, under the name the scripts and windows
// use.
inline void ReparseAll() { ReparseAllFormulas(); }
// The base or the display time unit changed: every own value rebuilds its
// formula texts for it (and the parameter table repaints), then every row
// re-parses its own formulas.
void BaseTimeUnitChanged();
// The active diagram's correlation group of exactly that name, or null.
TCorrelationGroup* FindCorGroup(const char* name);
