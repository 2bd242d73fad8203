// The PARM record of the native diagram file and the line of the
// tab-separated parameter text file.
//
//   [HIDDEN<TAB>]PARM<TAB>name
//   MIN<TAB>formula | NULL
//   MAX<TAB>formula | NULL
//   COMMENT<TAB>comment
//   NameRTF<TAB>rich text        (and MinRTF, MaxRTF, CommentRTF)
//   CORGROUPS<TAB>group ...      (only for a value in a group)
//   CLOCKNAME<TAB>Unclocked | row
//   CLOCKEDGE<TAB>pos | neg | ...
//   properties ... PROPS!
//   !
//   <empty line>
#include <cstring>
#include <ostream>
#include <vector>

#include "core/namecopy.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmhost.h"
#include "model/parameters/parmrecio.h"
#include "reader/fieldtypes.h"
#include "reader/fileparse.h"
#include "reader/proplines.h"

namespace {

// A formula's text for its MIN or MAX line: "NULL" for an empty formula.
// The text decides, not the error code: a formula read or set without
// being parsed yet still carries the code of an empty one, and writing it
// as "NULL" would lose it.
void WriteFormula(std::ostream& os, const TExpr* e) {
  TMyString text = e->GetExpr();
  text.Trim(1, '\0');
  if (text.Len() == 0) os << "NULL";
  else WriteLineText(os, e->GetExpr());
}

TMyString NullIsEmpty(TMyString text) {
  if (text == "NULL") return TMyString();
  return text;
}

}  // namespace

void TParmData::printOnTiming(std::ostream& os) const {
  if (hidden) os << "HIDDEN\t";
  os << "PARM\t" << name << '\n';
  os << "MIN\t";
  WriteFormula(os, MinExpr);
  os << '\n' << "MAX\t";
  WriteFormula(os, MaxExpr);
  os << '\n' << "COMMENT\t";
  WriteLineText(os, Comment);
  os << '\n';
  WriteRTFLine(os, "NameRTF", NameRTF, name);
  WriteRTFLine(os, "MinRTF", MinExpr->GetExprRTF(), MinExpr->GetExpr());
  WriteRTFLine(os, "MaxRTF", MaxExpr->GetExprRTF(), MaxExpr->GetExpr());
  WriteRTFLine(os, "CommentRTF", CommentRTF, Comment);
  if (CorGroups.head.next != &CorGroups.tail) {
    os << "CORGROUPS";
    for (const DListElement<TCorrelationGroup*>* e = CorGroups.head.next; e != &CorGroups.tail; e = e->next)
      os << '\t' << (e->item ? static_cast<const char*>(e->item->Name) : "");
    os << '\n';
  }
  os << "CLOCKNAME\t" << ClockName << '\n';
  os << "CLOCKEDGE\t" << ClockEdge << '\n';
  Props.printOn(os);
  os << "!\n\n";
}

bool TParmData::readFrom(TFileParse& in) {
  if (!in.AreBusesEvaluated()) in.EvaluateBusSignals();

  // The name is the last word of the PARM line; characters a name may not
  // hold are repaired in place.
  const char* last = in.wordCount > 0 ? static_cast<const char*>(in.words[in.wordCount - 1]) : "";
  TNameCopy buffer(last);
  in.MakeParmNameValid(buffer.data());
  const TMyString readName(buffer.data());

  switch (in.GetOpenMode()) {
    case kOpenNew:
    case kOpenMerge:
    case kOpenCompare: {
      const int code = TryName(readName);
      if (code == -3) {
        // The record is read to its end all the same: a merge gives its
        // definition to the value that has the name.
        in.SetReadCode(kReadDuplicateParm,
                       TMyString("The parameter name \"") + readName + "\" is already in use.");
        SetName(readName);
      } else if (code != 0) {
        in.SetReadCode(kReadNameMessage, readName);
        return false;
      }
      break;
    }
    case kOpenLibrary:
      SetName(readName);
      break;
    default:
      break;  // a signal filter file names no values
  }

  for (;;) {
    switch (in.ReadNextField()) {
      case kFieldMin:
        MinExpr->SetExprOnly(NullIsEmpty(RecordFieldText(in)));
        break;
      case kFieldMax:
        MaxExpr->SetExprOnly(NullIsEmpty(RecordFieldText(in)));
        break;
      case kFieldComment:
        Comment = TMyString(RecordFieldText(in), 0, kMaxComment);
        break;
      case kFieldNameRTF:
        NameRTF = RecordTextAfterTab(in);
        break;
      case kFieldMinRTF:
        MinExpr->SetExprRTF(RecordTextAfterTab(in));
        break;
      case kFieldMaxRTF:
        MaxExpr->SetExprRTF(RecordTextAfterTab(in));
        break;
      case kFieldCommentRTF:
        CommentRTF = RecordTextAfterTab(in);
        break;
      case kFieldClockName:
        ClockName = NullIsEmpty(RecordFieldText(in));
        break;
      case kFieldClockEdge:
        ClockEdge = NullIsEmpty(RecordFieldText(in));
        break;
      case kFieldCorGroups:
        for (int i = 1; i < in.wordCount; ++i)
          if (TCorrelationGroup* g = GetParmHost().FindCorGroup(in.words[i])) CorGroups.addAtTail(g);
        break;
      case kFieldCorrelations:
        break;
      case kFieldNotKeyword:
        if (ReadPropertyLine(Props, in) == kPropReadError) return false;
        break;
      case kFieldEndBlock:
        SetBlankRTFFromExprs();
        return true;
      case kFieldEndOfInput:
        in.SetReadCode(kReadEarlyEof, "");
        return false;
      default:
        in.SetReadCode(kReadInvalidWord, static_cast<const char*>(in.words[0]));
        return false;
    }
  }
}

// The fields of the text file are separated by tabs, so a tab inside a
// field is written as a blank as well.
void TParmData::printOnText(std::ostream& os) const {
  auto field = [&os](const TMyString& text) {
    TMyString t(text);
    t.Replace('\t', ' ');
    WriteLineText(os, t);
  };
  field(name);
  os << '\t';
  TMyString minText = MinExpr->GetExpr(), maxText = MaxExpr->GetExpr();
  minText.Trim(1, '\0');
  maxText.Trim(1, '\0');
  field(minText.Len() ? MinExpr->GetExpr() : TMyString("NULL"));
  os << '\t';
  field(maxText.Len() ? MaxExpr->GetExpr() : TMyString("NULL"));
  os << '\t';
  field(Comment);
  os << '\n';
}
