#pragma once
// Keyed look-ups: THashTable finds named objects by text key; TIdHash gives
// objects identifiers for the XML diagram markup and maps both ways.
#include <iosfwd>
#include <string>
#include <unordered_map>

#include "core/mystring.h"
#include "core/pool.h"

// The base of every object a THashTable holds.  The table keeps hashFlag at
// 1 while it holds the object and 0 otherwise; the object never changes it.
class THashable {
 public:
  // The object's own key (a signal gives its name).
  virtual const char* GetHashKey() const = 0;

  int hashFlag = 0;

 protected:
  THashable() = default;
  // A copy is held by no table.
  THashable(const THashable&) : hashFlag(0) {}
  THashable& operator=(const THashable&) { return *this; }
  ~THashable() = default;
};

// One entry of a chain.  An empty key means the item's own GetHashKey,
// asked at the moment of each comparison.  Nodes come from the small-object
// pool: the row name table gains and drops one with every row.
struct THashNode : TSmallPoolAllocated {
  TMyString key;
  THashable* item = nullptr;
  THashNode* next = nullptr;
  unsigned hash = 0;  // of the effective key when the node was added

  const char* EffectiveKey() const;
};

// A hash of objects under text keys; keys need not be unique, and the
// newest of several nodes with one key comes first.  The table does not own
// the objects.  A node stays where it was put: whoever changes an object's
// own key while it is held under it removes it first and adds it again.
//
// The chains are chosen by a hash of the whole key and the table grows with
// its content, so names that share their length and end characters (bus
// bits such as "top.u1.data[7]") do not pile up in one chain.
class THashTable {
 public:
  THashTable();
  ~THashTable();
  THashTable(const THashTable&) = delete;
  THashTable& operator=(const THashTable&) = delete;

  // Holds item under key (null or empty: the item's own key); no check for
  // duplicates.
  void Add(THashable* item, const char* key);
  // Removes the node that holds this item under this key (null: the item's
  // own key); 1 when one was removed, 0 when there is none.
  int Remove(THashable* item, const char* key);
  // The newest node whose effective key equals key, or null.
  THashNode* MatchHashNode(const char* key) const;
  // Removes every node; the items are not deleted.
  void Flush();
  // The classic bucket number of a key in a 255-bucket table: 254 for the
  // empty key, else (length + ((first * 4) XOR last)) modulo 255, with the
  // characters taken as signed bytes and the sum as an unsigned 32-bit
  // number.
  static unsigned CalcHashNumber(const char* key);
  // A debugging hook; does nothing.
  void Dump() {}

 private:
  friend class THashIterator;
  static unsigned KeyHash(const char* key);
  THashNode** Bucket(unsigned hash) const { return &buckets[hash & (bucketCount - 1)]; }
  void Grow();

  THashNode** buckets = nullptr;  // null until the first Add
  unsigned bucketCount = 0;
  unsigned nodeCount = 0;
};

// Walks the objects held under one key, newest first.
class THashIterator {
 public:
  explicit THashIterator(THashNode* node = nullptr) : current(node) {}
  THashIterator(const THashTable& table, const char* key) : current(table.MatchHashNode(key)) {}

  // Null key: the next node of the chain, whatever its key.  Otherwise the
  // next node of the chain whose effective key equals key, or null.
  void GoNext(const char* key);

  THashNode* Current() const { return current; }
  THashable* Item() const { return current ? current->item : nullptr; }

 private:
  THashNode* current;
};

// Identifiers of objects for the XML markup ("ID1", "ID2", ...).  The
// texts returned stay valid until their entry changes or the map is reset.
class IIdHash {
 public:
  // The object's identifier; a new one when it has none yet.
  virtual const char* NewId(const void* object) = 0;
  // Records a given identifier for the object (a file being read).
  virtual void NewId(const char* id, const void* object) = 0;
  // The object's identifier, "0" when it has none.
  virtual const char* GetId(const void* object) = 0;
  // The object recorded under the identifier, null when none.
  virtual const void* GetPtr(const char* id) = 0;
  // Forgets everything; numbering starts again at 1.
  virtual void Reset() = 0;
  virtual void Dump(std::ostream& os) = 0;
  // The object's identifier, null when it has none.
  virtual const char* GetIdIfExists(const void* object) = 0;

 protected:
  ~IIdHash() = default;
};

class TIdHash final : public IIdHash {
 public:
  TIdHash();
  ~TIdHash();
  TIdHash(const TIdHash&) = delete;
  TIdHash& operator=(const TIdHash&) = delete;

  const char* NewId(const void* object) override;
  void NewId(const char* id, const void* object) override;
  const char* GetId(const void* object) override;
  const void* GetPtr(const char* id) override;
  void Reset() override;
  void Dump(std::ostream& os) override;
  const char* GetIdIfExists(const void* object) override;

 private:
  static std::string AddressText(const void* object);
  // Makes the two maps agree again after id has been given to addr.
  void Unlink(const std::string& id, const std::string& addr);

  std::unordered_map<std::string, std::string> idToAddress;
  std::unordered_map<std::string, std::string> addressToId;
  int counter = 1;
  TMyString prefix;
};

IIdHash* NewIdHash();

// The identifier map of the markup reader and writer.  They reset it at the
// start of every read and every write, so that no identifier of an earlier
// file (and no address of a freed object) is ever found again.
extern IIdHash* gIdHash;
