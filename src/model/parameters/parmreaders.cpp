#include "model/parameters/parmreaders.h"

#include "core/active.h"
#include "document/blockreaders.h"
#include "document/fileparseimp.h"
#include "model/parameters/constraint.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmdatalist.h"
#include "platform/msgbox.h"

namespace {

bool ReadParmDataBlock(TFileParseImp& reader, TFileOptions options) {
  auto* value = new TParmData;
  value->hidden = options == kFileHidden;
  if (!value->readFrom(reader)) {
    delete value;
    kv::MessageBox("Unable to read Parm Data", "File I/O Error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return false;
  }
  const int mode = reader.GetOpenMode();
  if (mode == kOpenLibrary) {
    if (TLibrary* lib = reader.GetLibrary()) {
      value->SetOwnerLib(lib);
      lib->addSorted(value);
    } else {
      delete value;
    }
    return true;
  }
  // A signal filter file takes row names only; its values have no name.
  if (mode == kOpenFilter) {
    delete value;
    return true;
  }
  reader.CountParm();
  TParmDataList* own = gActiveDiagram().parmDatas;
  if (reader.GetReadCode() == kReadDuplicateParm) {
    // The diagram has a value of that name: it takes the record's
    // definition.  The duplicate was expected, so it is not an error.
    reader.SetReadCode(kReadOk, "");
    TParmData* existing = own ? own->FindParmData(value->name) : nullptr;
    if (existing && existing != value) {
      existing->SetMinExprStr(value->GetMinExprStr());
      existing->SetMaxExprStr(value->GetMaxExprStr());
      existing->SetComment(value->Comment);
    } else {
      kv::MessageBox("Parm Search Failed", "File I/O error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    }
    delete value;
    return true;
  }
  if (reader.GetReadCode() != kReadOk || !own) {
    delete value;
    return false;
  }
  own->addAtTail(value);
  return true;
}

bool ReadParmRecord(TFileParseImp& reader, TParm* parm, TFileOptions options) {
  const int mode = reader.GetOpenMode();
  if (mode == kOpenLibrary || mode == kOpenFilter) {
    delete parm;
    return reader.SkipRecord();
  }
  parm->hidden = options == kFileHidden;
  TParmList* parms = gActiveDiagram().parms;
  if (parms && parm->readFrom(reader)) {
    reader.CountParm();
    parm->AddToEventParmLists();
    parms->addAtTail(parm);
    return true;
  }
  // The value the instance was bound to stays (as a free parameter).
  if (TParmData* value = parm->GetParmData()) value->DetachInstance(parm);
  delete parm;
  if (reader.GetReadCode() != kReadFiltered)
    kv::MessageBox("Unable to read Parm", "File I/O Error", kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
  return false;
}

}  // namespace

void InstallParmBlockReaders() {
  RegisterBlockReader(TBlockKind::ParmData, ReadParmDataBlock);
  RegisterBlockReader(TBlockKind::Delay,
                      [](TFileParseImp& r, TFileOptions o) { return ReadParmRecord(r, new TDelay, o); });
  RegisterBlockReader(TBlockKind::Setup, [](TFileParseImp& r, TFileOptions o) {
    auto* p = new TSetup;
    p->Init();
    return ReadParmRecord(r, p, o);
  });
  RegisterBlockReader(TBlockKind::Hold, [](TFileParseImp& r, TFileOptions o) {
    auto* p = new THold;
    p->Init();
    return ReadParmRecord(r, p, o);
  });
}

void RemoveParmBlockReaders() {
  RegisterBlockReader(TBlockKind::ParmData, TBlockReader());
  RegisterBlockReader(TBlockKind::Delay, TBlockReader());
  RegisterBlockReader(TBlockKind::Setup, TBlockReader());
  RegisterBlockReader(TBlockKind::Hold, TBlockReader());
}
