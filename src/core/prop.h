#pragma once
// Named text properties of model objects (options, documents, rows,
// parameters, markers) and their block in the native diagram file.
//
// The block, as printOn writes it, has no opening line.  Each property is
// one line "name<TAB>value", or, for a value that holds a line feed or a
// tab, the name alone on a line, the value's lines, and the line
// "EndMultiLineProp".  The line "PROPS!" ends the block.  A value line that
// would read as the end of the value (it begins with "EndMultiLineProp",
// after any backslashes) is written with one more backslash in front, which
// the reader removes; files written before never hold such lines, so they
// read as they always did.  The record readers read the block through the
// native reader (reader/proplines.h).
#include <atomic>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "core/dlist.h"
#include "core/namedobj.h"
#include "core/pool.h"

class TPropList;

// Properties come from the small-object pool: a new row alone makes over a
// dozen, and building, clearing and copying rows made and freed each one on
// the general heap.
class TProp : public TNamedObj, public TSmallPoolAllocated {
 public:
  TProp() = default;
  // A copy of name and value, in no list.
  TProp(const TProp& p);
  TProp& operator=(const TProp&) = delete;

  // The value becomes a copy of v (null: the empty text); the same text
  // again leaves the value as it is.
  void SetValue(const char* v);
  // The value read as a number (locale-independent).
  long double GetDoubleValue() const;
  void SetOwner(TPropList* list) { owner = list; }
  // True when another property of the owner list has exactly that name.
  bool NameAlreadyUsed(const char* text) const override;
  // Writes the property in the native file form.
  void printOn(std::ostream& os) const;

  TPropList* owner = nullptr;  // the list the property belongs to
  TMyString value;             // may hold line feeds
};

// For the reader of the block: a line of n characters that ends a
// multi-line value, and a value line that was written with one more
// backslash in front (it would have read as the end mark otherwise).
bool IsEndMultiLinePropLine(const char* line, std::size_t n);
bool IsStuffedPropValueLine(const char* line, std::size_t n);

// Properties that many lists hold alike and none changes: the defaults of
// the rows of one import, which made and freed a dozen properties per row
// and wrote them one by one at every save.  Reference counted; a list that
// shares one shows its properties ahead of its own.
class TPropBlock {
 public:
  // Copies of names[i] and values[i] (fixed texts stay shared), with one
  // reference, the caller's.
  static const TPropBlock* Make(const TMyString* names, const TMyString* values, int n);
  TPropBlock(const TPropBlock&) = delete;
  TPropBlock& operator=(const TPropBlock&) = delete;

  void Ref() const { refs.fetch_add(1, std::memory_order_relaxed); }
  void Unref() const;
  // The first property of that name among the first count, or null.
  const TProp* Find(const char* name, std::size_t count) const;

  std::vector<TProp> props;
  std::string text;    // every property as TProp::printOn writes it
  std::string firsts;  // the first letter of each name, in order
  // ends[i]: the length of the text of the first i properties.
  std::vector<std::size_t> ends;

 private:
  TPropBlock() = default;
  mutable std::atomic<int> refs{1};
};

// A list of properties that owns them; names compare exactly, properties
// keep the order in which they were added.
//
// A list may share a block of properties (ShareDefaults) instead of holding
// copies: they come first, every member function below sees them as its
// own, and the first call that may change one of them (Find or AddNoDup of
// such a name, FindAndExtract) puts copies of it and of the shared ones
// after it into the list in their place; the ones before it stay shared.
// OwnShared copies them all.  Code that walks or edits the list's elements
// itself calls OwnShared first.
class TPropList : public DList<TProp*> {
 public:
  TPropList() = default;
  ~TPropList() override;

  // For an empty list: its first properties are block's (one reference
  // more); a list that is not empty takes copies.
  void ShareDefaults(const TPropBlock* block);
  // A shared block's properties become elements of the list (copies, in
  // their place ahead of the others).  The block itself stays referenced
  // until the list is emptied, so that a value read from it stays valid as
  // long as it would have as an element.
  void OwnShared() const;
  // True while the list shows a block's properties that are not elements.
  bool SharesDefaults() const { return fShared != 0; }
  // The number of properties, shared ones included.
  int getItemsInContainer() const;
  // Empties the list (del: deleting its elements) and lets go of a block.
  void flush(int del = 0);

  // Makes this list p's owner and appends p; no check for duplicates.
  void Add(TProp* p);
  // Replaces the value of the property of that name, or appends a new one.
  TProp* AddNoDup(const char* name, const char* value);
  // Appends a new property; for a caller that knows no property of that
  // name is in the list (a new object filling its empty list).
  TProp* AddNew(const char* name, const char* value);
  // The same for texts at hand: a fixed text ("text"_lit) stays shared, so
  // the defaults of a new row cost no copies.
  TProp* AddNew(TMyString name, TMyString value);
  TProp* Find(const char* name) const;
  // Unlinks the first property of that name and hands it to the caller.
  TProp* FindAndExtract(const char* name);
  const char* GetValueOrBlank(const char* name) const;
  // The value; else the active diagram's "Default" + name; else "".
  const char* GetValueOrDefault(const char* name) const;
  // The property exists and its value is "TRUE" in any mix of case.
  bool Is(const char* name) const;
  void SetBoolean(const char* name, bool b);
  void SetSimulationDefaults();
  // Appends "n1<TAB>v1<TAB>n2<TAB>v2..." to line.
  void GetListAsLine(TMyString& line) const;
  // Empties the list (deleting its properties) and appends copies of other's.
  void Copy(const TPropList* other);
  // Writes every property, then the line "PROPS!".
  void printOn(std::ostream& os) const;

 private:
  friend class TProp;
  // The first shared property of that name that is not an element yet.
  const TProp* FindShared(const char* name) const { return fShared ? fBlock->Find(name, fShared) : nullptr; }
  // The shared properties from the from-th on become elements (copies).
  void OwnSharedFrom(std::size_t from) const;
  // The value of the first property of that name, shared or element; null.
  const TMyString* ValueOf(const char* name) const;
  // The first element of that name (shared properties not looked at).
  TProp* FindElement(const char* name) const;
  void DropBlock();

  mutable const TPropBlock* fBlock = nullptr;  // shared properties (referenced)
  // How many of fBlock's properties, its first ones, are shown and are not
  // elements: an import sets two of its rows' fourteen defaults, the last
  // two, and copying the twelve others cost more than the rest of the row.
  mutable std::size_t fShared = 0;
};
