#include "model/parameters/parmreaders.h"

#include <unordered_set>

#include "core/active.h"
#include "model/parameters/constraint.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "platform/msgbox.h"
#include "reader/blockreaders.h"
#include "reader/fileparseimp.h"

namespace {

// The name index of the read in progress: made at the first instance
// record of a read (a new reader, or the same one started again) and
// dropped when the read is finished.
struct TReadIndex {
  const void* reader = nullptr;
  int line = 0;
  bool built = false;
  TParmNameIndex index;
};
TReadIndex gReadIndex;

// The samples the read in progress made: the only owners its triggered
// samples and delayed transitions may name.
struct TReadSamples {
  const void* reader = nullptr;
  std::unordered_set<const void*> samples;
};
TReadSamples gReadSamples;

TParmNameIndex& IndexFor(TFileParseImp& reader) {
  TParmDataList* own = gActiveDiagram().parmDatas;
  if (!gReadIndex.built || gReadIndex.reader != &reader || reader.lineCount < gReadIndex.line ||
      gReadIndex.index.List() != own) {
    gReadIndex.index.Rebuild(own);
    gReadIndex.reader = &reader;
    gReadIndex.built = true;
  }
  gReadIndex.line = reader.lineCount;
  return gReadIndex.index;
}

void DropReadIndex() {
  gReadIndex.index.Rebuild(nullptr);
  gReadIndex.built = false;
  gReadIndex.reader = nullptr;
}

// A value of a merged or compared file whose name the diagram already has:
// the diagram's value takes the record's definition, so that its instances
// keep their value and no second one of that name appears.
bool MergeIntoExisting(TParmData* value) {
  TParmDataList* own = gActiveDiagram().parmDatas;
  TParmData* existing = own ? own->FindParmData(value->name) : nullptr;
  if (!existing) {
    delete value;
    kv::MessageBox("Parm Search Failed", "File I/O error", kv::MB_OK | kv::MB_ICONWARNING);
    return false;
  }
  existing->SetMinExprStr(value->GetMinExprStr());
  existing->SetMaxExprStr(value->GetMaxExprStr());
  existing->SetComment(value->Comment);
  // The rich forms go along: kept from before, they would go on showing
  // (and saving) the old definition beside the new plain one.
  existing->SetMinExprStrRTF(value->GetMinExprStrRTF());
  existing->SetMaxExprStrRTF(value->GetMaxExprStrRTF());
  existing->SetCommentRTF(value->GetCommentRTF());
  delete value;
  return true;
}

bool ReadParmDataBlock(TFileParseImp& reader, TFileOptions options) {
  const int mode = reader.GetOpenMode();
  if (mode == kOpenFilter) return reader.SkipRecord();
  auto* value = new TParmData;
  reader.currentParmData = value;
  value->hidden = options == kFileHidden;
  if (mode != kOpenLibrary) TParmNameIndex::Active = &IndexFor(reader);
  const bool read = value->readFrom(reader);
  TParmNameIndex::Active = nullptr;
  if (!read) {
    delete value;
    reader.currentParmData = nullptr;
    kv::MessageBox("Unable to read Parm Data", "File I/O Error", kv::MB_OK | kv::MB_ICONWARNING);
    return false;
  }

  if (mode == kOpenLibrary) {
    // A library's names are not checked against the diagram's.
    if (TLibrary* lib = reader.GetLibrary()) {
      value->SetOwnerLib(lib);
      lib->addSorted(value);
    } else {
      delete value;
      reader.currentParmData = nullptr;
    }
    return true;
  }

  TParmDataList* own = gActiveDiagram().parmDatas;
  const TReadCode code = reader.GetReadCode();
  if (code == kReadOk && own) {
    own->addAtTail(value);
    if (gReadIndex.built && gReadIndex.reader == &reader && gReadIndex.index.List() == own)
      gReadIndex.index.Add(value);
    return true;
  }
  // Whatever is not added is deleted here; the current value no longer
  // names it.
  reader.currentParmData = nullptr;
  if (code == kReadDuplicateParm) {
    if (mode == kOpenNew) {
      // Two values of one name in one diagram: the first stays, the second
      // is reported at its name's line and left out.
      reader.ParseError();
      delete value;
      return true;
    }
    reader.SetReadCode(kReadOk, "");
    return MergeIntoExisting(value);
  }
  // The dispatcher reports any other code.
  delete value;
  return true;
}

// A value that the binding of a record set aside made for it alone leaves
// the list again: the file's own record of that name may still follow, and
// the second reading binds the instance anew.
void DropValueMadeFor(TParmData* value, DListElement<TParmData*>* lastBefore) {
  TParmDataList* values = gActiveDiagram().parmDatas;
  if (!value || !values || values->tail.prev == lastBefore || values->tail.prev->item != value ||
      value->HasAnyInstances())
    return;
  values->detach(value);
  DropReadIndex();
  delete value;
}

}  // namespace

bool SetAsideAfterEarlier(TFileParseImp& reader) { return reader.HasBlocksSetAside() && reader.SetBlockAside(); }

bool SetAsideOrReport(TFileParseImp& reader, const char* box, const char* unresolved, const char* leftOut) {
  TReadCode code = reader.GetReadCode();
  if (code == kReadOk && !reader.ReadingBlocksSetAside() && reader.SetBlockAside()) return true;
  code = reader.GetReadCode();
  if (code != kReadFiltered) {
    std::string text = box;
    if (code == kReadOk) {
      const TMyString& why = reader.GetReadMessage();
      const bool given = why.Len() > 0;
      text += '\n';
      text += reader.ErrorText(given ? reader.GetErrorLine() : reader.lineCount,
                               given ? static_cast<const char*>(why) : unresolved, leftOut);
    }
    kv::MessageBox(text.c_str(), "File I/O Error", kv::MB_OK | kv::MB_ICONWARNING | kv::MB_TASKMODAL);
  }
  // A record left without a code (an edge that names no row or event) or
  // left out for the filter is passed over here; its remaining lines would
  // otherwise be taken for blocks.  For any other code the dispatcher
  // reports and skips.
  if ((code == kReadOk || code == kReadFiltered) && !reader.CurrentLineIsBlockEnd()) reader.SkipRecord();
  return false;
}

namespace {

// The record of an instance the block reader made.  True when it was read
// and joined the diagram, or was set aside to be read once the rows are.
bool ParseParm(TFileParseImp& reader, TParm* parm, TFileOptions options) {
  reader.currentParm = parm;
  parm->hidden = options == kFileHidden;
  TParmList* parms = gActiveDiagram().parms;
  TParmDataList* values = gActiveDiagram().parmDatas;
  DListElement<TParmData*>* lastValue = values ? values->tail.prev : nullptr;
  // No problem of an earlier record is taken for this one's.
  reader.SetReadCode(kReadOk, "");
  TParmNameIndex::Active = &IndexFor(reader);
  const bool read = parms && parm->readFrom(reader);
  TParmNameIndex::Active = nullptr;
  if (read) {
    reader.CountParm();
    if (parm->IsSample()) {
      if (gReadSamples.reader != &reader) {
        gReadSamples.samples.clear();
        gReadSamples.reader = &reader;
      }
      gReadSamples.samples.insert(parm);
    }
    parm->AddToEventParmLists();
    parms->addAtTail(parm);
    return true;
  }
  // The value the instance was bound to stays (as a free parameter).
  TParmData* value = parm->GetParmData();
  if (value) value->DetachInstance(parm);
  delete parm;
  reader.currentParm = nullptr;
  if (SetAsideOrReport(reader, "Unable to read Parm", "The record cannot be read.",
                       "The parameter is left out; its value stays in the parameter table.")) {
    DropValueMadeFor(value, lastValue);
    return true;
  }
  return false;
}

// The block reader of one instance kind: libraries and signal filter files
// pass over instances; otherwise make() gives the new, initialised instance.
// Once a record waits for rows, the instances after it wait as well, so
// that the parameter list keeps the file's order.
template <class Make>
TBlockReader InstanceReader(Make make) {
  return [make](TFileParseImp& reader, TFileOptions options) {
    const int mode = reader.GetOpenMode();
    if (mode == kOpenLibrary || mode == kOpenFilter) return reader.SkipRecord();
    if (SetAsideAfterEarlier(reader)) return true;
    return ParseParm(reader, make(), options);
  };
}

// A triggered sample or sample delay whose owner the file does not hold is
// kept without owner; the user learns where.
void ReportMissingOwner(int line, const char* kind, const char* id, void* ctx) {
  auto* reader = static_cast<TFileParseImp*>(ctx);
  const TMyString text = TMyString("Error in file ") + reader->fileName + " at Line Number " + TMyString(line) +
                         "\nThe " + kind + " names the owner \"" + id +
                         "\", which is no sample of the file.\nIt is kept without an owner.";
  kv::MessageBox(static_cast<const char*>(text), "File Open Error", kv::MB_OK | kv::MB_ICONWARNING);
}

void LinkOwners(TFileParseImp& reader) {
  DropReadIndex();
  const int mode = reader.GetOpenMode();
  if (mode == kOpenLibrary || mode == kOpenFilter) return;
  std::unordered_set<const void*> read;
  if (gReadSamples.reader == &reader) read.swap(gReadSamples.samples);
  gReadSamples = TReadSamples();
  LinkLoadedSampleOwners(ReportMissingOwner, &reader, &read);
  // A paste or merge adds the values it read beside the diagram's own
  // without parsing their formulas: until they are parsed, their samples
  // would be drawn, checked and exported at the diagram's start.
  if (mode == kOpenMerge) ReparseAllFormulas();
}

TReadFinisher gPreviousFinisher;

}  // namespace

void InstallParmBlockReaders() {
  RegisterBlockReader(TBlockKind::ParmData, ReadParmDataBlock);
  // TDelay's constructor runs its own initialisation.
  RegisterBlockReader(TBlockKind::Delay, InstanceReader([]() -> TParm* { return new TDelay; }));
  RegisterBlockReader(TBlockKind::Setup, InstanceReader([]() -> TParm* {
                        auto* p = new TSetup;
                        p->Init();
                        return p;
                      }));
  RegisterBlockReader(TBlockKind::Hold, InstanceReader([]() -> TParm* {
                        auto* p = new THold;
                        p->Init();
                        return p;
                      }));
  RegisterBlockReader(TBlockKind::Sample, InstanceReader([]() -> TParm* { return new TSample; }));
  RegisterBlockReader(TBlockKind::TriggeredSample, InstanceReader([]() -> TParm* { return new TTriggeredSample; }));
  RegisterBlockReader(TBlockKind::SampleDelay, InstanceReader([]() -> TParm* { return new TSampleDelay; }));
  gPreviousFinisher = RegisterReadFinisher(LinkOwners);
}

void RemoveParmBlockReaders() {
  RegisterBlockReader(TBlockKind::ParmData, TBlockReader());
  RegisterBlockReader(TBlockKind::Delay, TBlockReader());
  RegisterBlockReader(TBlockKind::Setup, TBlockReader());
  RegisterBlockReader(TBlockKind::Hold, TBlockReader());
  RegisterBlockReader(TBlockKind::Sample, TBlockReader());
  RegisterBlockReader(TBlockKind::TriggeredSample, TBlockReader());
  RegisterBlockReader(TBlockKind::SampleDelay, TBlockReader());
  RegisterReadFinisher(std::move(gPreviousFinisher));
  gPreviousFinisher = TReadFinisher();
  DropReadIndex();
}
