// The SAMPLE, TRIGGEREDSAMPLE and SAMPLEDELAY records, and the linking of
// owners by identifier once a whole file has been read.
//
//   [HIDDEN<TAB>]SAMPLE<TAB>value name     [HIDDEN<TAB>]TRIGGEREDSAMPLE<TAB>value name
//   ID<TAB>id                              ID<TAB>id
//   RELATIVE<TAB>0|1                       TYPE<TAB>Then|Else|Trig
//   FROM<TAB>edge                (relative) FROM<TAB>owner id
//   TO<TAB>row<TAB>S<file number>          TO<TAB>row<TAB>S<file number>
//   USERPLACED, DISPLAYAS, CUSTDISPSTRING, CustomDisplayStringRTF,
//   [ContainingSignal], IF, IFTEXT, THEN, THENTEXT, ELSE, ELSETEXT,
//   THENSEVERITY, ELSESEVERITY, properties ... PROPS!, "!", an empty line.
//
// Older files name a sample's delayed transitions inside its record
// (THENSAMPLEDELAY[<TAB>HIDDEN]<TAB>name<TAB>edge and four detail lines per
// branch); the current writer uses SAMPLEDELAY records.
#include <cstring>
#include <ostream>
#include <unordered_set>
#include <vector>

#include "core/active.h"
#include "core/hashtable.h"
#include "core/namecopy.h"
#include "reader/fieldtypes.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmrecio.h"
#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "model/signals/tsignal.h"

namespace {

bool AtRow(const TSigObjIterator& it) { return it.GetList() && it.GetElement() && it.NotAtTail(); }

const char* Word(TFileParse& in, int i) { return i < in.wordCount ? static_cast<const char*>(in.words[i]) : ""; }

int TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

double WordValue(TFileParse& in, int i) { return i < in.wordCount ? in.words[i].Value() : 0.0; }

// The object's identifier in the diagram's map, made when it has none.
const char* IdOf(const void* object) {
  TIdHash* ids = gActiveDiagram().ids;
  if (!ids) return "0";
  const char* id = ids->GetIdIfExists(object);
  return id ? id : ids->NewId(object);
}

int FileNumber(const TSmartEvent& edge) {
  const TSignalObj* row = edge.GetSignal();
  return row ? row->SavePosition : -1;
}

void WriteLine(std::ostream& os, const char* keyword, const char* text) { WriteKeywordLine(os, keyword, text); }

}  // namespace

// ---------------------------------------------------------------------------
// Writing

void TSample::PrintCommonLines(std::ostream& os) {
  WriteEdgeLine(os, "TO", EndEvent, false);
  os << "USERPLACED\t" << (UserPlaced ? 1 : 0);
  if (UserPlaced) os << '\t' << SpaceLevel;
  os << '\n';
  os << "DISPLAYAS\t" << DisplayAs << '\n';
  WriteLine(os, "CUSTDISPSTRING", CustDispString);
  // The rich template goes along, or a formatted custom label would come
  // back plain after every save and undo.
  WriteRTFLine(os, "CustomDisplayStringRTF", CustDispStringRTF, CustDispString);
  if (AtRow(ContainingSignal)) os << "ContainingSignal\t" << ContainingSignal.Current()->name << '\n';
  WriteLine(os, "IF", IfType);
  WriteLine(os, "IFTEXT", IfText);
  WriteLine(os, "THEN", ThenType);
  WriteLine(os, "THENTEXT", ThenText);
  WriteLine(os, "ELSE", ElseType);
  WriteLine(os, "ELSETEXT", ElseText);
  WriteLine(os, "THENSEVERITY", ThenSeverity);
  WriteLine(os, "ELSESEVERITY", ElseSeverity);
  Props.printOn(os);
  os << "!\n\n";
}

void TSample::printOnTiming(std::ostream& os) {
  if (FileNumber(EndEvent) < 0) return;
  if (Relative && FileNumber(StartEvent) < 0) return;
  if (hidden) os << "HIDDEN\t";
  os << "SAMPLE\t";
  WriteLineText(os, GetNameString());
  os << '\n';
  os << "ID\t" << IdOf(this) << '\n';
  os << "RELATIVE\t" << (Relative ? 1 : 0) << '\n';
  if (Relative) {
    if (TSignalObj* row = StartEvent.GetSignal()) row->CalcEventNumbers();
    WriteEdgeLine(os, "FROM", StartEvent, true);
  }
  PrintCommonLines(os);
}

void TTriggeredSample::printOnTiming(std::ostream& os) {
  // A row that is not written (a copy of some rows) cannot take the sample
  // when it is read back.
  if (FileNumber(EndEvent) < 0) return;
  if (hidden) os << "HIDDEN\t";
  os << "TRIGGEREDSAMPLE\t";
  WriteLineText(os, GetNameString());
  os << '\n';
  os << "ID\t" << IdOf(this) << '\n';
  os << "TYPE\t" << (TrigType == kTrigThen ? "Then" : TrigType == kTrigElse ? "Else" : "Trig") << '\n';
  os << "FROM\t";
  // An owner that is not written (a copy of some rows) is not named: the
  // copy would name a sample it does not hold.
  if (Owner) {
    if (FileNumber(Owner->GetEndingEvent()) >= 0) os << IdOf(Owner);
  } else {
    WriteLineText(os, OwnerID);
  }
  os << '\n';
  PrintCommonLines(os);
}

void TSampleDelay::printOnTiming(std::ostream& os) {
  if (FileNumber(EndEvent) < 0) return;
  if (hidden) os << "HIDDEN\t";
  os << "SAMPLEDELAY\t";
  WriteLineText(os, GetNameString());
  os << '\n';
  os << "TYPE\t" << (Kind == 0 ? "Then" : "Else") << '\n';
  os << "FROM\t";
  if (Owner) {
    if (FileNumber(Owner->GetEndingEvent()) >= 0) os << IdOf(Owner);
  } else {
    WriteLineText(os, OwnerID);
  }
  os << '\n';
  if (TSignalObj* row = EndEvent.GetSignal()) row->CalcEventNumbers();
  WriteEdgeLine(os, "TO", EndEvent, true);
  os << "USERPLACED\t" << (UserPlaced ? 1 : 0);
  if (UserPlaced) os << '\t' << SpaceLevel;
  os << '\n';
  os << "DISPLAYAS\t" << DisplayAs << '\n';
  WriteLine(os, "CUSTDISPSTRING", CustDispString);
  WriteRTFLine(os, "CustomDisplayStringRTF", CustDispStringRTF, CustDispString);
  if (AtRow(ContainingSignal)) os << "ContainingSignal\t" << ContainingSignal.Current()->name << '\n';
  Props.printOn(os);
  os << "!\n\n";
}

// ---------------------------------------------------------------------------
// Reading

bool TSample::ReadOldSampleDelay(TFieldType code, TFileParse& in) {
  const bool then = code == kFieldThenSampleDelay;
  const bool hiddenDelay = std::strcmp(Word(in, 1), "HIDDEN") == 0;
  const int nameAt = hiddenDelay ? 2 : 1;
  const char* word = Word(in, nameAt);
  TNameCopy name(word);
  in.MakeParmNameValid(name.data());
  TSmartEvent edge;
  if (!SetEvent(edge, in, nameAt) || !edge.EventI.Valid()) return false;
  TSampleDelay* d = then ? CreateThenSampleDelay(&edge, name.data()) : CreateElseSampleDelay(&edge, name.data());
  if (d) d->hidden = hiddenDelay;
  return d != nullptr;
}

bool TSample::ReadKindField(TFieldType code, TFileParse& in, bool& ok) {
  ok = true;
  switch (code) {
    case kFieldRelative:
      Relative = Word(in, 1)[0] != '0';
      return true;
    case kFieldIf: SetIfType(Word(in, 1)); return true;
    case kFieldIfText: SetIfText(Word(in, 1)); return true;
    case kFieldThen: SetThenType(Word(in, 1)); return true;
    case kFieldThenText: SetThenText(Word(in, 1)); return true;
    case kFieldThenSeverity: SetThenSeverityLevel(Word(in, 1)); return true;
    case kFieldElse: SetElseType(Word(in, 1)); return true;
    case kFieldElseText: SetElseText(Word(in, 1)); return true;
    case kFieldElseSeverity: SetElseSeverityLevel(Word(in, 1)); return true;
    case kFieldThenSampleDelay:
    case kFieldElseSampleDelay:
      ok = ReadOldSampleDelay(code, in);
      return true;
    default:
      break;
  }
  // The detail lines of the older form apply to the newest delay of their
  // branch; one that comes before any is passed over.
  const bool then = code >= kFieldThenSampleDelayCustDispStr && code <= kFieldThenSampleDelayHdlCode;
  const bool other = code >= kFieldElseSampleDelayCustDispStr && code <= kFieldElseSampleDelayHdlCode;
  if (!then && !other) return false;
  DList<TSampleDelay*>& list = then ? ThenSampleDelays : ElseSampleDelays;
  if (list.head.next == &list.tail) return true;
  TSampleDelay* d = list.head.next->item;
  const TFieldType detail = then ? code - kFieldThenSampleDelayCustDispStr : code - kFieldElseSampleDelayCustDispStr;
  switch (detail) {
    case 0:
      d->SetCustom(RecordFieldText(in));
      break;
    case 1:
      d->DisplayAs = TruncToInt(WordValue(in, 1));
      break;
    case 2:
      d->UserPlaced = WordValue(in, 1) != 0.0;
      if (d->UserPlaced) d->SpaceLevel = TruncToInt(WordValue(in, 2));
      break;
    case 3:
      d->Props.SetBoolean("EnableHdlCodeGeneration", WordValue(in, 1) != 0.0);
      break;
    default:
      break;
  }
  return true;
}

bool TTriggeredSample::ReadKindField(TFieldType code, TFileParse& in, bool& ok) {
  ok = true;
  switch (code) {
    case kFieldFrom:
      SetOwnerID(Word(in, 1));
      OwnerLine = in.lineCount;
      return true;
    case kFieldType: {
      const char* w = Word(in, 1);
      TrigType = std::strcmp(w, "Then") == 0 ? kTrigThen : std::strcmp(w, "Trig") == 0 ? kTrigOther : kTrigElse;
      return true;
    }
    case kFieldRelative:
      // A triggered sample is measured from its owner, never from an edge.
      return true;
    case kFieldThenSampleDelay:
    case kFieldElseSampleDelay:
      return TSample::ReadKindField(code, in, ok);
    default:
      return TSample::ReadKindField(code, in, ok);
  }
}

bool TSampleDelay::ReadKindField(TFieldType code, TFileParse& in, bool& ok) {
  ok = true;
  switch (code) {
    case kFieldFrom:
      SetOwnerID(Word(in, 1));
      OwnerLine = in.lineCount;
      return true;
    case kFieldType:
      Kind = std::strcmp(Word(in, 1), "Then") == 0 ? 0 : 1;
      return true;
    case kFieldThenSampleDelay:
      Kind = 0;
      return true;
    case kFieldElseSampleDelay:
      Kind = 1;
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Linking after a read

void LinkLoadedSampleOwners(void (*report)(int line, const char* kind, const char* id, void* ctx), void* ctx,
                            const std::unordered_set<const void*>* read) {
  TActiveDiagram& a = gActiveDiagram();
  TParmList* parms = a.parms;
  TIdHash* ids = a.ids;
  if (parms) {
    // Only objects of this diagram's list count as owners: an identifier
    // may name anything the map knows, and a stale entry names nothing.
    std::unordered_set<const void*> samples;
    for (DListElement<TParm*>* e = parms->head.next; e != &parms->tail; e = e->next)
      if (e->item->IsSample() && (!read || read->count(e->item))) samples.insert(static_cast<const void*>(e->item));
    auto findSample = [&samples, ids](const TMyString& id) -> TSample* {
      if (!ids || id.Len() == 0) return nullptr;
      const void* p = ids->GetPtr(id);
      if (!p || !samples.count(p)) return nullptr;
      return static_cast<TSample*>(static_cast<TParm*>(const_cast<void*>(p)));
    };
    for (DListElement<TParm*>* e = parms->head.next; e != &parms->tail; e = e->next) {
      TParm* p = e->item;
      if (p->GetParmType() == kParmTriggeredSample) {
        auto* t = static_cast<TTriggeredSample*>(p);
        if (t->GetOwnerID().Len() == 0) continue;
        TSample* owner = findSample(t->GetOwnerID());
        if (!owner || owner == t) {
          if (report) report(t->OwnerLine, "TRIGGEREDSAMPLE", t->GetOwnerID(), ctx);
        } else if (t->GetTriggerType() == kTrigThen) {
          owner->AddThenTriggeredSample(t);
        } else if (t->GetTriggerType() == kTrigElse) {
          owner->AddElseTriggeredSample(t);
        } else {
          t->SetOwner(owner);
        }
        t->SetOwnerID(nullptr);
      } else if (p->GetParmType() == kParmSampleDelay) {
        auto* d = static_cast<TSampleDelay*>(p);
        if (d->GetOwnerID().Len() == 0) continue;
        TSample* owner = findSample(d->GetOwnerID());
        if (!owner) {
          if (report) report(d->OwnerLine, "SAMPLEDELAY", d->GetOwnerID(), ctx);
        } else {
          if (d->GetKind() == 0) owner->SetThenSampleDelay(d);
          else owner->SetElseSampleDelay(d);
          TSmartEvent end = d->GetEndingEvent();
          d->Setup(&end);
        }
        d->SetOwnerID(nullptr);
      }
    }
    // Delayed transitions of the older form were made while their sample's
    // record was being read, perhaps before its TO line.
    for (DListElement<TParm*>* e = parms->head.next; e != &parms->tail; e = e->next) {
      if (e->item->GetParmType() != kParmSampleDelay) continue;
      auto* d = static_cast<TSampleDelay*>(e->item);
      if (TSample* owner = d->GetOwner()) d->SetStartEvent(&owner->GetEndingEvent());
    }
  }
  if (ids) ids->Reset();
}
