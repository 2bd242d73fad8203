// Data-file associations of the test bench and their columns for scripts:
// TFileAssocNodePtr and TFileColumnNodePtr.
#include <string>

#include "core/mystring.h"
#include "script/bind.h"
#include "script/pkg/packages24.h"
#include "testbench/compinfo.h"

namespace {

using TColumnCursor = DListIterator<TFileColumnNode*>;

// A cursor the model made with new: the script's, let go before its lists.
template <class T>
T* ScriptCursor(T* p) {
  if (p) kvbind::RecordOwned(p, [](void* q) { delete static_cast<T*>(q); }, kvbind::kOwnedCursor);
  return p;
}

std::string Owning(const TMyString& s) { return static_cast<const char*>(s); }

}  // namespace

void RegisterFileAssocPackages(kvbind::TRegistry& r) {
  r.Package("TFileAssocNodePtr")
      .Def("GetFileHandle", "THIS", [](TFileAssocNode* a) { return kvbind::Capped{a->GetFileHandle()}; })
      .Def("GetFileName", "THIS", [](TFileAssocNode* a) { return kvbind::Capped{a->GetFileName()}; })
      .Def("IsStoreDataInMemory", "THIS", [](TFileAssocNode* a) { return a->IsStoreDataInMemory(); })
      .Def("SetFileHandle", "THIS, fileHandle", [](TFileAssocNode* a, const char* h) { a->SetFileHandle(h); })
      .Def("SetFileName", "THIS, fileName", [](TFileAssocNode* a, const char* f) { a->SetFileName(f); })
      .Def("SetDefaultRadix", "THIS, radix", [](TFileAssocNode* a, const char* radix) { a->SetDefaultRadix(radix); })
      .Def("SetColumnCount", "THIS, columnCount", [](TFileAssocNode* a, int n) { a->SetColumnCount(n); })
      .Def("GetColumnCount", "THIS", [](TFileAssocNode* a) { return a->GetColumnCount(); })
      .Def("ColumnListIsEmpty", "THIS", [](TFileAssocNode* a) { return a->ColumnListIsEmpty(); })
      .Def("FindColumnNode", "THIS, columnName",
           [](TFileAssocNode* a, TMyString name) { return a->FindColumnNode(Owning(name)); })
      .Def("AddColumnNode", "THIS, columnName,columnNumber",
           [](TFileAssocNode* a, TMyString name, int number) { a->AddColumnNode(Owning(name), number); })
      // The bit-range texts come from data-file headers: they are kept
      // whole, whatever their length.
      .Def("AddColumnNodeWithData", "THIS, columnName,columnNumber,msb,lsb,radix",
           [](TFileAssocNode* a, TMyString name, int number, const char* msb, const char* lsb, TMyString radix) {
             a->AddColumnNodeWithData(Owning(name), number, msb, lsb, Owning(radix));
           })
      .Def("RemoveColumnNode", "THIS, columnName",
           [](TFileAssocNode* a, TMyString name) {
             // The column's list element goes: a cursor may stand on it.
             if (TFileColumnNode* c = a->FindColumnNode(Owning(name))) {
               DList<TFileColumnNode*>* columns = a->GetColumnList();
               for (auto* e = columns->head.next; e != &columns->tail; e = e->next)
                 if (e->item == c) kvbind::ForgetCursorsOn<TFileColumnNode*>(e);
             }
             a->RemoveColumnNode(Owning(name));
           })
      .Def("HasFileError", "THIS", [](TFileAssocNode* a) { return a->HasFileError(); })
      .Def("SetNoFileError", "THIS", [](TFileAssocNode* a) { a->SetNoFileError(); })
      .Def("SetFileError", "THIS, errorMsg", [](TFileAssocNode* a, const char* message) { a->SetFileError(message); })
      .Def("GetColumnList", "THIS", [](TFileAssocNode* a) { return a->GetColumnList(); })
      .Def("GetColumnIter", "THIS", [](TFileAssocNode* a) { return ScriptCursor(a->GetColumnIter()); });
  r.Package("TFileColumnNodePtr")
      .Def("GetColumnName", "THIS", [](TFileColumnNode* c) { return kvbind::Capped{c->GetColumnName()}; })
      .Def("GetColumnNumber", "THIS", [](TFileColumnNode* c) { return c->GetColumnNumber(); })
      .Def("GetLSB", "THIS", [](TFileColumnNode* c) { return c->GetLSB(); })
      .Def("GetMSB", "THIS", [](TFileColumnNode* c) { return c->GetMSB(); })
      .Def("GetType", "THIS", [](TFileColumnNode* c) { return c->GetType(); })
      .Def("GetVerilogType", "THIS", [](TFileColumnNode* c) { return kvbind::Capped{c->GetVerilogType()}; })
      // The count the column keeps is not what scripts are told.
      .Def("GetReferenceCount", "THIS", [](TFileColumnNode*) { return 1; })
      .Def("GetVhdlType", "THIS", [](TFileColumnNode* c) { return kvbind::Capped{c->GetVhdlType()}; })
      .Def("GetRadix", "THIS", [](TFileColumnNode* c) { return kvbind::Capped{c->GetRadix()}; })
      .Def("SetColumnNumber", "THIS, value", [](TFileColumnNode* c, int n) { c->SetColumnNumber(n); })
      .Def("SetLSB", "THIS, LSB", [](TFileColumnNode* c, const char* lsb) { c->SetLSB(lsb); })
      .Def("SetMSB", "THIS, MSB", [](TFileColumnNode* c, const char* msb) { c->SetMSB(msb); })
      .Def("SetRadix", "THIS, radix", [](TFileColumnNode* c, const char* radix) { c->SetRadix(radix); })
      .Def("SetType", "THIS, verType, vhdlType",
           [](TFileColumnNode* c, const char* ver, const char* vhdl) { c->SetType(ver, vhdl); })
      .Def("SetBitInfoByFile", "THIS, flag", [](TFileColumnNode* c, bool flag) { c->SetBitInfoByFile(flag); })
      .Def("SetRadixByFile", "THIS, flag", [](TFileColumnNode* c, bool flag) { c->SetRadixByFile(flag); })
      .Def("HasSignalData", "THIS", [](TFileColumnNode* c) { return c->HasSignalData(); });
}
