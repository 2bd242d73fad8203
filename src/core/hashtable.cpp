#include "core/hashtable.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "core/numformat.h"
#include "core/runtime.h"

IIdHash* gIdHash = NewIdHash();

// ---------------------------------------------------------------------------
// THashTable

namespace {
constexpr unsigned kInitialBuckets = 64;  // a power of two
}

static_assert(sizeof(THashNode) <= kSmallObjectSlotSize, "a hash node no longer fits a small-object slot");

const char* THashNode::EffectiveKey() const {
  if (key.Len() != 0) return key;
  const char* own = item ? item->GetHashKey() : nullptr;
  return own ? own : "";
}

// The buckets come with the first node: most lists that own a table stay
// empty (the writer's stand-ins for missing lists, every save and undo step).
THashTable::THashTable() = default;

THashTable::~THashTable() {
  Flush();
  delete[] buckets;
}

unsigned THashTable::KeyHash(const char* key) {
  // FNV-1a over every byte.
  std::uint32_t h = 2166136261u;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; ++p) {
    h ^= *p;
    h *= 16777619u;
  }
  return h;
}

unsigned THashTable::CalcHashNumber(const char* key) {
  std::size_t len = kv::strlen(key);
  if (len == 0) return 254;
  auto c0 = static_cast<std::int32_t>(static_cast<signed char>(key[0]));
  auto cl = static_cast<std::int32_t>(static_cast<signed char>(key[len - 1]));
  std::uint32_t h = static_cast<std::uint32_t>(len) + static_cast<std::uint32_t>((c0 * 4) ^ cl);
  return h % 255u;
}

void THashTable::Grow() {
  unsigned grown = bucketCount * 2;
  THashNode** fresh = new THashNode*[grown]();
  std::vector<THashNode**> tails(grown);
  for (unsigned i = 0; i < grown; ++i) tails[i] = &fresh[i];
  // Each old chain is walked from its head and appended at the tails, so
  // nodes of one key keep their newest-first order.
  for (unsigned b = 0; b < bucketCount; ++b) {
    for (THashNode* n = buckets[b]; n;) {
      THashNode* next = n->next;
      unsigned i = n->hash & (grown - 1);
      n->next = nullptr;
      *tails[i] = n;
      tails[i] = &n->next;
      n = next;
    }
  }
  delete[] buckets;
  buckets = fresh;
  bucketCount = grown;
}

void THashTable::Add(THashable* item, const char* key) {
  if (!item) return;
  if (!buckets) {
    buckets = new THashNode*[kInitialBuckets]();
    bucketCount = kInitialBuckets;
  }
  THashNode* n = new THashNode;
  if (key) n->key = key;
  n->item = item;
  n->hash = KeyHash(n->EffectiveKey());
  THashNode** head = Bucket(n->hash);
  n->next = *head;
  *head = n;
  item->hashFlag = 1;
  if (++nodeCount > bucketCount) Grow();
  Dump();
}

int THashTable::Remove(THashable* item, const char* key) {
  if (!item) return 0;
  if (!buckets) return 0;
  if (!key) key = item->GetHashKey();
  if (!key) key = "";
  // By key and item: with several items under one key, the one named goes.
  for (THashNode** link = Bucket(KeyHash(key)); *link; link = &(*link)->next) {
    THashNode* n = *link;
    if (n->item == item && std::strcmp(n->EffectiveKey(), key) == 0) {
      *link = n->next;
      delete n;
      --nodeCount;
      item->hashFlag = 0;
      Dump();
      return 1;
    }
  }
  return 0;
}

THashNode* THashTable::MatchHashNode(const char* key) const {
  if (!buckets) return nullptr;
  if (!key) key = "";
  for (THashNode* n = *Bucket(KeyHash(key)); n; n = n->next)
    if (std::strcmp(n->EffectiveKey(), key) == 0) return n;
  return nullptr;
}

void THashTable::Flush() {
  // Every new diagram flushes the row table, mostly empty or small, while
  // a table once grown keeps its buckets.
  if (nodeCount == 0) return;
  // The walk ends with the last node: the buckets after it are empty.
  auto left = nodeCount;
  for (unsigned b = 0; left > 0 && b < bucketCount; ++b) {
    for (THashNode* n = buckets[b]; n; --left) {
      THashNode* next = n->next;
      if (n->item) n->item->hashFlag = 0;
      delete n;
      n = next;
    }
    buckets[b] = nullptr;
  }
  nodeCount = 0;
  Dump();
}

void THashIterator::GoNext(const char* key) {
  if (!current) return;
  current = current->next;
  if (!key) return;
  while (current && std::strcmp(current->EffectiveKey(), key) != 0) current = current->next;
}

// ---------------------------------------------------------------------------
// TIdHash

namespace {
const char kNoId[] = "0";
}

IIdHash* NewIdHash() { return new TIdHash; }

TIdHash::TIdHash() : prefix("ID") {}

TIdHash::~TIdHash() = default;

std::string TIdHash::AddressText(const void* object) {
  char buf[kv::kNumTextSize];
  std::size_t n = kv::FormatInt(static_cast<long long>(reinterpret_cast<std::intptr_t>(object)), buf);
  return std::string(buf, n);
}

void TIdHash::Unlink(const std::string& id, const std::string& addr) {
  // The object had another identifier: that one no longer names it.
  auto a = addressToId.find(addr);
  if (a != addressToId.end() && a->second != id) {
    auto i = idToAddress.find(a->second);
    if (i != idToAddress.end() && i->second == addr) idToAddress.erase(i);
  }
  // The identifier named another object: that object no longer has it.
  auto i = idToAddress.find(id);
  if (i != idToAddress.end() && i->second != addr) {
    auto b = addressToId.find(i->second);
    if (b != addressToId.end() && b->second == id) addressToId.erase(b);
  }
}

const char* TIdHash::NewId(const void* object) {
  std::string addr = AddressText(object);
  if (object) {
    auto a = addressToId.find(addr);
    if (a != addressToId.end()) return a->second.c_str();
  }
  // Skip numbers that a file being read has already given out.
  std::string id;
  do {
    char buf[kv::kNumTextSize];
    std::size_t n = kv::FormatInt(counter++, buf);
    id = std::string(static_cast<const char*>(prefix)) + std::string(buf, n);
  } while (idToAddress.count(id));
  auto i = idToAddress.emplace(id, addr).first;
  if (!object) return i->first.c_str();  // a null object gets no reverse entry
  return addressToId.emplace(addr, id).first->second.c_str();
}

void TIdHash::NewId(const char* id, const void* object) {
  std::string key = id ? id : "";
  std::string addr = AddressText(object);
  Unlink(key, addr);
  idToAddress[key] = addr;
  if (object) addressToId[addr] = key;
}

const char* TIdHash::GetId(const void* object) {
  const char* id = GetIdIfExists(object);
  return id ? id : kNoId;
}

const void* TIdHash::GetPtr(const char* id) {
  if (!id) return nullptr;
  auto i = idToAddress.find(id);
  if (i == idToAddress.end()) return nullptr;
  long long value = 0;
  const std::string& text = i->second;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return reinterpret_cast<const void*>(static_cast<std::intptr_t>(value));
}

const char* TIdHash::GetIdIfExists(const void* object) {
  if (!object) return nullptr;
  auto a = addressToId.find(AddressText(object));
  return a == addressToId.end() ? nullptr : a->second.c_str();
}

void TIdHash::Reset() {
  idToAddress.clear();
  addressToId.clear();
  counter = 1;
}

namespace {
// One line "key[0]=" + key per entry, keys in sorted order.
void DumpKeys(std::ostream& os, const std::unordered_map<std::string, std::string>& map) {
  std::vector<const std::string*> keys;
  keys.reserve(map.size());
  for (const auto& e : map) keys.push_back(&e.first);
  std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
  for (const std::string* k : keys) os << "key[0]=" << *k << std::endl;
}
}  // namespace

void TIdHash::Dump(std::ostream& os) {
  const std::string rule(32, ':');
  os << "ID to Ptr hash" << rule << std::endl;
  os.flush();
  DumpKeys(os, idToAddress);
  os.flush();
  os << "Ptr to ID hash" << rule << std::endl;
  DumpKeys(os, addressToId);
  os.flush();
}
