// The part of every parameter record that the instance writes and reads:
// the value's name, the two edge references, the label and placement
// fields, the containing row and the properties.
//
//   <value name>
//   FROM<TAB>row<TAB>[member<TAB>]E<event number><TAB>S<row file number>
//   TO<TAB>...
//   OUTARROWS<TAB>0|1                 (setups and holds)
//   USERPLACED<TAB>0|1[<TAB>level]
//   DISPLAYAS<TAB>kind
//   CUSTDISPSTRING<TAB>template
//   CustomDisplayStringRTF<TAB>rich template
//   ContainingSignal<TAB>row          (when one is set)
//   properties ... PROPS!
//   !
//   <empty line>
#include <cmath>
#include <cstring>
#include <ostream>
#include <vector>

#include "core/active.h"
#include "core/namecopy.h"
#include "model/parameters/dupsiglist.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmhost.h"
#include "model/parameters/parmrecio.h"
#include "model/signals/bus.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"
#include "reader/fieldtypes.h"
#include "reader/proplines.h"

namespace {

int TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(std::trunc(v));
}

// A row's or an event's number as the file gives it, whole part only.  A
// number beyond any diagram's rows and events stands for all larger ones
// (with room to subtract the one of the older numbering); -1 for all
// negative ones.
long long FileNumberOf(double v) {
  if (!(v > -1.0)) return -1;
  if (v >= 1e18) return 1000000000000000000LL;
  return static_cast<long long>(v);
}

double WordValue(TFileParse& in, int i) { return i < in.wordCount ? in.words[i].Value() : 0.0; }

TMyString Word(TFileParse& in, int i) {
  return i < in.wordCount ? TMyString(static_cast<const char*>(in.words[i])) : TMyString();
}

// The text without the leading run of a letter ("E12" -> "12").
const char* SkipLeading(const char* text, char c) {
  while (*text == c) ++text;
  return text;
}

// A name without a bus width suffix ("data[7:0]" -> "data").
TMyString WithoutWidthSuffix(const TMyString& name) {
  const unsigned n = name.Len();
  if (n < 2 || name[n - 1] != ']') return name;
  const int open = name.FindLastChar('[');
  if (open <= 0) return name;
  return TMyString(name, 0, static_cast<unsigned>(open));
}

// The row name of a record repaired as the reader repairs row names.
TMyString RepairedRowName(TFileParse& in, const TMyString& name) {
  // Repaired in place, in a buffer on the stack for the usual short name:
  // every edge line of a record names its row.
  TNameCopy buffer(name, name.Len());
  in.MakeSignalNameValid(buffer.data());
  return TMyString(buffer.data());
}

bool AtRow(const TSigObjIterator& it) { return it.GetList() && it.GetElement() && it.NotAtTail(); }

// The row by its name as stored, else by that name without a width suffix.
void FindRowByName(const TMyString& name, TSigObjIterator& row) {
  GetSignalIFromLoadedSignalName(name, row);
  if (AtRow(row)) return;
  TMyString bare = WithoutWidthSuffix(name);
  if (!(bare == name)) GetSignalIFromLoadedSignalName(bare, row);
}

// Fails a record for a reference the diagram cannot resolve: no read code
// (the record is well formed), but the place and the reason, for the block
// reader's report.
bool Unresolved(TFileParse& in, const TMyString& text) {
  in.SetReadCode(kReadOk, text);
  return false;
}

TMyString Quoted(const TMyString& text) { return TMyString("\"") + text + "\""; }

}  // namespace

void WriteEdgeLine(std::ostream& os, const char* keyword, const TSmartEvent& edge, bool withEvent) {
  TSignalObj* row = edge.GetSignal();
  os << keyword << '\t' << (row ? static_cast<const char*>(row->name) : "") << '\t';
  if (withEvent) {
    if (TBus* bus = row ? row->ToBus() : nullptr) os << bus->GetEventOwnerSigI(edge.EventI).getPos() << '\t';
    os << 'E' << (edge.EventI.Valid() ? edge.EventI.GetEventNumber() : 0) << '\t';
  }
  os << 'S' << (row ? row->SavePosition : -1) << '\n';
}

void GetSignalIFromLoadedSignalName(const char* name, TSigObjIterator& row) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) {
    row = TSigObjIterator();
    return;
  }
  const char* wanted = DupSigList.Translate(name ? name : "");
  row = TSigObjIterator(rows);
  while (row.NotAtTail() && !(row.Current()->name == wanted)) row.PostInc();
}

// ---------------------------------------------------------------------------
// Writing

void TParm::printOnTiming(std::ostream& os) {
  TSignalObj* startRow = StartEvent.GetSignal();
  TSignalObj* endRow = EndEvent.GetSignal();
  if (startRow) startRow->CalcEventNumbers();
  if (endRow && endRow != startRow) endRow->CalcEventNumbers();

  WriteLineText(os, GetNameString());
  os << '\n';
  WriteEdgeLine(os, "FROM", StartEvent, true);
  WriteEdgeLine(os, "TO", EndEvent, true);
  if (Type == kParmSetup || Type == kParmHold) os << "OUTARROWS\t" << (OutArrows ? 1 : 0) << '\n';
  os << "USERPLACED\t" << (UserPlaced ? 1 : 0);
  if (UserPlaced) os << '\t' << SpaceLevel;
  os << '\n';
  os << "DISPLAYAS\t" << DisplayAs << '\n';
  os << "CUSTDISPSTRING\t";
  WriteLineText(os, CustDispString);
  os << '\n';
  WriteRTFLine(os, "CustomDisplayStringRTF", CustDispStringRTF, CustDispString);
  if (AtRow(ContainingSignal)) os << "ContainingSignal\t" << ContainingSignal.Current()->name << '\n';
  Props.printOn(os);
  os << "!\n\n";
}

// ---------------------------------------------------------------------------
// Reading

bool TParm::ReadKindField(TFieldType, TFileParse&, bool& ok) {
  ok = true;
  return false;
}

bool TParm::readFrom(TFileParse& in) {
  if (!in.AreBusesEvaluated()) in.EvaluateBusSignals();

  const char* last = in.wordCount > 0 ? static_cast<const char*>(in.words[in.wordCount - 1]) : "";
  TNameCopy buffer(last);
  in.MakeParmNameValid(buffer.data());
  ConnectToParmData(buffer.data());

  bool plainTemplateRead = false;
  for (;;) {
    const TFieldType code = in.ReadNextField();
    bool ok = true;
    switch (code) {
      case kFieldMin:
      case kFieldMax: {
        TMyString text = RecordFieldText(in);
        if (text == "NULL") text = "";
        if (code == kFieldMin) ParmData->SetMinExprOnly(text);
        else ParmData->SetMaxExprOnly(text);
        break;
      }
      case kFieldFrom:
        if (Type == kParmSampleDelay || Type == kParmTriggeredSample) {
          ReadKindField(code, in, ok);
        } else {
          ok = SetEvent(StartEvent, in, 0);
        }
        break;
      case kFieldTo:
        ok = SetEvent(EndEvent, in, 0);
        break;
      case kFieldId:
        AssignHashId(Word(in, 1));
        break;
      case kFieldComment:
        ParmData->SetComment(RecordFieldText(in));
        break;
      case kFieldOutArrows:
        OutArrows = WordValue(in, 1) != 0.0;
        break;
      case kFieldUserPlaced:
        UserPlaced = WordValue(in, 1) != 0.0;
        if (UserPlaced) SpaceLevel = TruncToInt(WordValue(in, 2));
        break;
      case kFieldDisplayAs:
        DisplayAs = TruncToInt(WordValue(in, 1));
        break;
      case kFieldContainingSignal: {
        TMyString rowName = RepairedRowName(in, Word(in, 1));
        TSigObjIterator row;
        FindRowByName(rowName, row);
        if (!AtRow(row))
          return Unresolved(in, TMyString("The line ContainingSignal names the row ") + Quoted(rowName) +
                                    ", which is not in the diagram.");
        ContainingSignal = row;
        break;
      }
      case kFieldClockName:
      case kFieldClockEdge: {
        TMyString text = RecordFieldText(in);
        if (text == "NULL") text = "";
        if (code == kFieldClockName) ParmData->ClockName = text;
        else ParmData->ClockEdge = text;
        break;
      }
      case kFieldCustDispString:
        // The template is taken as written: its blanks are part of it.
        SetCustom(in.wordCount < 2 ? "" : static_cast<const char*>(RecordTextAfterTab(in)));
        plainTemplateRead = true;
        break;
      case kFieldCustomDisplayStringRTF: {
        if (in.wordCount < 2) {
          SetCustom("");
          break;
        }
        TMyString rtf = RecordTextAfterTab(in);
        if (rtf.Len() == 0) {
          // A rich template left out for its length is built again from
          // the plain one.
          SetCustom(TMyString(CustDispString));
        } else if (plainTemplateRead) {
          // Both forms were written: each is kept as written, so that the
          // record reads back to what it was.
          CustDispStringRTF = rtf;
        } else {
          SetCustomRTF(rtf);
        }
        break;
      }
      case kFieldRelative:
      case kFieldType:
        ReadKindField(code, in, ok);
        break;
      case kFieldEndBlock:
        return true;
      case kFieldCorrelations:
        break;
      case kFieldNotKeyword:
        if (ReadPropertyLine(Props, in) == kPropReadError) return false;
        break;
      case kFieldEndOfInput:
        in.SetReadCode(kReadEarlyEof, "");
        return false;
      default:
        if (code >= kFieldIf && code <= kFieldElseSampleDelayHdlCode) {
          ReadKindField(code, in, ok);
          break;
        }
        in.SetReadCode(kReadInvalidWord, static_cast<const char*>(in.words[0]));
        return false;
    }
    if (!ok) return false;
  }
}

bool TParm::SetEvent(TSmartEvent& edge, TFileParse& in, int skip) {
  const TMyString stored = Word(in, skip + 1);
  if (GetSignalHost().IsFilteredOut(stored)) {
    in.SetReadCode(kReadFiltered, "");
    return false;
  }
  const TMyString rowName = RepairedRowName(in, stored);
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return false;

  // The texts of the reports are made only when a reference fails.
  auto fail = [&in](const TMyString& what) {
    return Unresolved(in, TMyString("The ") + Word(in, 0) + " line names " + what);
  };
  auto noRow = [&]() { return fail(TMyString("the row ") + Quoted(rowName) + ", which is not in the diagram."); };
  TSigObjIterator row;
  bool byName = false;
  const TMyString lastWord = Word(in, in.wordCount - 1);
  // A line that ends in a separator has an empty last word: no file number.
  if (in.wordCount > skip + 2 && lastWord.Len() > 0 && lastWord[0] == 'S') {
    // A number past the rows names none (cut to an int, it could name one).
    const long long n = FileNumberOf(TMyString(SkipLeading(lastWord, 'S')).Value());
    if (n < 0) return fail(TMyString("the row number ") + lastWord + ", which is no row's number.");
    const long long at = n + in.signalOffset;
    if (at >= 0 && at <= 2147483647LL) {
      row = TSigObjIterator(rows);
      row.setPos(static_cast<int>(at));
    }
    if (!AtRow(row)) return fail(TMyString("the row number ") + lastWord + ", past the rows of the diagram.");
    // The file number finds the row the file meant only when no row was
    // left out or renamed on the way: a row of another name falls back to
    // the search by name.
    const char* wanted = DupSigList.Translate(rowName);
    if (!(row.Current()->name == wanted) && !(row.Current()->name == WithoutWidthSuffix(wanted))) {
      FindRowByName(rowName, row);
      if (!AtRow(row)) return noRow();
    }
  } else {
    FindRowByName(rowName, row);
    if (!AtRow(row)) return noRow();
    byName = true;
  }

  TSignalObj* r = row.Current();
  const bool oldNumbers = in.GetFileVersion() < 69;
  TEventIterator event;
  if (in.wordCount > 3 || (in.wordCount == 3 && byName)) {
    if (TBus* bus = r->ToBus()) {
      TMyString pos = Word(in, skip + 2);
      pos.Trim(1, '\0');
      const long long v = FileNumberOf(TMyString(SkipLeading(Word(in, skip + 3), 'E')).Value());
      TSignal* member = bus->GetSigPos(TruncToInt(pos.Value()));
      if (!member)
        return fail(TMyString("the member at position ") + pos + " of the bus " + Quoted(r->name) +
                    ", which has no such member.");
      const long long i = oldNumbers && !member->ToClock() ? v - 1 : v;
      if (i >= 0) event = member->GetEventI(i);
    } else {
      const TMyString text(SkipLeading(Word(in, skip + 2), 'E'));
      const long long v = FileNumberOf(text.Value());
      const long long i = oldNumbers && !r->ToClock() && text.Len() ? v - 1 : v;
      if (i >= 0) event = r->GetEventI(i);
    }
  }
  if (!event.Valid() && !IsSample()) {
    const TMyString edgeWord = Word(in, r->ToBus() ? skip + 3 : skip + 2);
    if (edgeWord.Len() == 0 || edgeWord[0] != 'E')
      return fail(TMyString("the row ") + Quoted(r->name) + " but none of its edges.");
    return fail(TMyString("the edge ") + edgeWord + " of the row " + Quoted(r->name) + ", which has no such edge.");
  }
  edge.SignalI = row;
  edge.EventI = event;
  if (r->IsHidden()) IndirectHidden = true;
  return true;
}
