/*
 * Keeps a diagram's library files loaded and hands out their values by name. A formula's request
 * goes through ReferenceParmData, which looks for an earlier copy, then searches the libraries in
 * list order and stores a fresh copy in ReferencedCopies. Unloading the list drops those copies
 * along with the library values, so RelinkReferences has to follow before formulas can reach
 * library values again. Elements marked OwnTable belong to the diagram and are detached before the
 * list is flushed.
 */
#include "model/parameters/liblist.h"

#include <sys/stat.h>

#include <ostream>
#include <unordered_set>

#include "core/active.h"
#include "model/parameters/parmhost.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparseimp.h"

namespace {

std::unordered_set<const TLibrary*>& LiveLibraries() {
  // The set is complete before the first TLibrary constructor returns, so at program end it is
  // destroyed after any static library, whose destructor still erases itself from it.
  static std::unordered_set<const TLibrary*> live;
  return live;
}

template <class F>
void ForEachLib(DList<TLibrary*>& list, F f) {
  for (DListElement<TLibrary*>* e = list.head.next; e != &list.tail;) {
    // The next element is read before f runs, so f may take its own element out of the list.
    DListElement<TLibrary*>* next = e->next;
    f(e->item);
    e = next;
  }
}

// Library paths come from diagram and settings files: only regular files
// count as present.
bool IsReadableFile(const char* path) {
  // A null or empty path, a directory or a device gives false.
  struct stat st;
  return path && *path && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// --- TLibrary ------------------------------------------------------------------------

TLibrary::TLibrary(const char* entry) : TParmDataList(true), FileName(entry) {
  LiveLibraries().insert(this);
}

// Delegating to the entry constructor puts the copy into the live set too. A null source leaves a
// library with an empty entry.
TLibrary::TLibrary(const TLibrary* other) : TLibrary("") {
  if (!other) return;
  FileName = other->FileName;
  Loaded = other->Loaded;
}

TLibrary::~TLibrary() { LiveLibraries().erase(this); }

// Looks up the address without reading through it, so a pointer kept after its library was deleted
// may still be asked about.
bool TLibrary::IsLive(const TLibrary* lib) { return lib && LiveLibraries().count(lib) != 0; }

void TLibrary::Load() {
  TFileParseImp reader;
  if (!IsReadableFile(FileName.FullPath) || !reader.OpenAsLibrary(FileName.FullPath, this)) {
    Loaded = false;
    return;
  }
  reader.Parse();
  reader.Close();
  Loaded = true;
}

void TLibrary::Unload() {
  flush(1);
  Loaded = false;
}

// --- TLibList ------------------------------------------------------------------------

TLibList::~TLibList() {
  // The diagram's own table has to leave first, because flush(1) deletes what is still in the
  // list.
  RemoveOwnTable();
  UnloadAll();
  flush(1);
}

void TLibList::RemoveOwnTable() {
  for (DListElement<TLibrary*>* e = head.next; e != &tail;) {
    DListElement<TLibrary*>* next = e->next;
    if (e->item && e->item->OwnTable) detach(e->item);
    e = next;
  }
}

TMyString* TLibList::MakeStringForOutput() {
  RemoveOwnTable();
  // The caller owns the returned string. Entries "a" and "b" give "a;b;", an empty list gives "".
  auto* s = new TMyString;
  ForEachLib(*this, [s](TLibrary* lib) {
    *s += lib->FileName.Entry;
    *s += ";";
  });
  return s;
}

void TLibList::MakeListFromString(const char* text) {
  for (const std::string& piece : SplitLibListText(text)) addAtTail(new TLibrary(piece.c_str()));
}

// Skips the diagram's own table but leaves it in the list, unlike MakeStringForOutput.
std::vector<std::string> TLibList::Names() const {
  std::vector<std::string> names;
  for (const DListElement<TLibrary*>* e = head.next; e != &tail; e = e->next)
    if (!e->item->OwnTable) names.emplace_back(static_cast<const char*>(e->item->FileName.Entry));
  return names;
}

bool TLibList::LoadAndEvaluate(bool reparse) {
  UnloadAll();
  // The check runs whether or not load to memory is set and goes on after a missing file: three
  // missing files bring three messages and one false result.
  bool result = true;
  ForEachLib(*this, [&result](TLibrary* lib) {
    if (lib->OwnTable || IsReadableFile(lib->FileName.FullPath)) return;
    kv::MessageBox(std::string("Error opening library file ") + static_cast<const char*>(lib->FileName.FullPath) +
                       ".\nFile not found",
                   "Library Open Error", kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
    result = false;
  });
  if (fLoadToMem) LoadAll();
  // Without reparse the caller has to relink later, since UnloadAll has already deleted the copies
  // that formulas were using.
  if (reparse) RelinkReferences();
  return result;
}

void TLibList::LoadRealFiles() {
  if (fLoadToMem) LoadAll();
  RelinkReferences();
}

void TLibList::LoadAll() {
  ForEachLib(*this, [](TLibrary* lib) {
    if (!lib->OwnTable) lib->LoadIfNot();
  });
}

void TLibList::UnloadAll() {
  ReferencedCopies.Unload();
  ForEachLib(*this, [](TLibrary* lib) {
    if (!lib->OwnTable) lib->Unload();
  });
}

void TLibList::RelinkReferences() { ReparseAllFormulas(); }

void TLibList::SetLoadToMem(bool value) {
  if (value == fLoadToMem) return;
  fLoadToMem = value;
  UnloadAll();
  if (value) LoadAll();
  RelinkReferences();
}

void TLibList::Reset() {
  RemoveOwnTable();
  UnloadAll();
  flush(1);
  fLoadToMem = true;
}

TParmData* TLibList::FindParmData(const char* name) {
  if (!name) return nullptr;
  const std::string full = name;
  // The last ':' splits the name because a reference name may hold ':' itself: "a:std:tpd" gives
  // qualifier "a:std" and plain name "tpd", while "tpd" gives an empty qualifier.
  const std::size_t colon = full.rfind(':');
  const std::string qualifier = colon == std::string::npos ? std::string() : full.substr(0, colon);
  const std::string plain = colon == std::string::npos ? full : full.substr(colon + 1);
  for (DListElement<TLibrary*>* e = head.next; e != &tail; e = e->next) {
    TLibrary* lib = e->item;
    // An unqualified library has an empty reference name, so a plain name
    // searches it and the libraries whose marker left the name empty.
    if (qualifier != static_cast<const char*>(lib->FileName.ReferenceName)) continue;
    if (TParmData* value = lib->TParmDataList::FindParmData(plain.c_str())) {
      value->SetOwnerLib(lib);
      return value;
    }
  }
  return nullptr;
}

TParmData* TLibList::ReferenceParmData(const char* name) {
  if (!name) return nullptr;
  if (TParmData* copy = ReferencedCopies.TParmDataList::FindParmData(name)) return copy;
  TParmData* value = FindParmData(name);
  if (!value) return nullptr;
  auto* copy = new TParmData(*value);
  // The library calls the value "tpd", but the copy is named by the full text, such as "std:tpd",
  // so the search at the top finds it on the next request.
  copy->SetName(name);
  copy->MakeRTFFromPlain();
  // In the list before its formulas are read: a formula that names the
  // value itself finds this copy instead of making another.
  ReferencedCopies.addAtTail(copy);
  copy->ReparseExprs();
  return copy;
}

bool TLibList::LibFileHasMatchingName(const char* entry) const {
  if (!entry) return false;
  for (const DListElement<TLibrary*>* e = head.next; e != &tail; e = e->next)
    if (e->item->FileName.Entry == entry) return true;
  return false;
}

void TLibList::CopyReferenceParmToProject(TParmData* copy) {
  TParmDataList* own = gActiveDiagram().parmDatas;
  if (!copy || !own || ReferencedCopies.getPos(copy) == -1) return;
  // The same object changes lists, so formulas that point at it stay valid.
  own->addAtTail(copy);
  ReferencedCopies.detach(copy);
}

void TLibList::CopyReferencedParmsToProject(bool hidden) {
  TParmDataList* own = gActiveDiagram().parmDatas;
  if (hidden)
    for (DListElement<TParmData*>* e = ReferencedCopies.head.next; e != &ReferencedCopies.tail; e = e->next)
      e->item->hidden = true;
  // Each pass detaches the head, so the loop ends with the list empty. When the diagram has no
  // table, the copies are all deleted.
  while (ReferencedCopies.head.next != &ReferencedCopies.tail) {
    TParmData* copy = ReferencedCopies.head.next->item;
    ReferencedCopies.detach(copy);
    if (own && copy->HasDependents() && !own->FindParmData(copy->name)) own->addAtTail(copy);
    else delete copy;  // the formulas that used it read themselves again below
  }
  ReparseAllFormulas();
}

// --- the file ----------------------------------------------------------------------------

void SaveLibTiming(std::ostream& os, TLibrary* library) {
  const TOptions* o = GetOptions();
  os << "Veduvi Duvidid Evavov v" << VERSIONNUM << " - Output File\n\n";
  os << "PROJECT\n";
  // Without options both units fall back to TU_ns. A null library still gets the header and the
  // PROJECT block.
  os << "BaseTimeUnit\t" << static_cast<int>(o ? o->GetBaseTimeUnit() : TU_ns) << '\n';
  os << "DisplayTimeUnit\t" << static_cast<int>(o ? o->GetDisplayTimeUnit() : TU_ns) << '\n';
  os << "!\n\n";
  if (!library) return;
  for (DListElement<TParmData*>* e = library->head.next; e != &library->tail; e = e->next) e->item->printOnTiming(os);
}
