// The parameter value: fields, naming, fan-out to the instances, rich
// texts, library take-over and removal.
#include "model/parameters/parmdata.h"

#include <cstring>

#include "core/active.h"
#include "model/expr/exprhost.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmhost.h"
#include "model/signals/naming.h"
#include "options/stylehost.h"

namespace {

const char* const kVariesRtf =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}}{\\colortbl\\red0\\green0\\blue0;}"
    "\\deflang1033\\pard\\plain\\f0\\fs20 Varies";

TParmDataList* OwnList() { return gActiveDiagram().parmDatas; }

// The first n characters (a value keeps at most n of a comment).
TMyString FirstChars(const char* text, unsigned n) { return TMyString(text ? text : "", 0, n); }

}  // namespace

// The rich form of an empty text is empty: an empty label stays empty in
// files and copies instead of becoming a font table without text.
TMyString PlainToRTF(const char* text) {
  TMyString rtf;
  if (!text || !*text) return rtf;
  GetExprHost().TextToRTFString(text, rtf);
  return rtf;
}

TMyString RTFToPlain(const char* rtf) {
  TMyString text;
  if (!rtf || !*rtf) return text;
  GetStyleHost().RTFToTextString(rtf, text);
  // The control's text ends with one line end that is not part of it.
  unsigned n = text.Len();
  if (n && text[n - 1] == '\n') text.Left(--n);
  if (n && text[n - 1] == '\r') text.Left(--n);
  return text;
}

// ---------------------------------------------------------------------------
// Construction

TParmData::TParmData()
    : MinExpr(new TMinExpr(this)),
      MaxExpr(new TMaxExpr(this)),
      ClockName("Unclocked"_lit),
      ClockEdge("neg"_lit) {
  // The defaults of a new value stay shared until written to: a file makes
  // one for every value it names.
  Props.AddNew("IsApplyInput"_lit, "False"_lit);
}

TParmData::TParmData(const TParmData& other)
    : TExprOwner(),
      TObserverMgr(),
      NameRTF(other.NameRTF),
      MinExpr(new TMinExpr(this)),
      MaxExpr(new TMaxExpr(this)),
      CommentRTF(other.CommentRTF),
      Comment(other.Comment),
      OwnerLib(other.OwnerLib),
      ClockName(other.ClockName),
      ClockEdge(other.ClockEdge) {
  SetName(other.name);
  MinExpr->SetExprOnly(other.MinExpr->GetExpr());
  MinExpr->SetExprRTF(other.MinExpr->GetExprRTF());
  MaxExpr->SetExprOnly(other.MaxExpr->GetExpr());
  MaxExpr->SetExprRTF(other.MaxExpr->GetExprRTF());
  CorGroups.copyList(other.CorGroups);
  Props.Copy(&other.Props);
}

// A group that still listed the value would hand out a value that is gone.
TParmData::~TParmData() {
  while (CorGroups.head.next != &CorGroups.tail) {
    TCorrelationGroup* g = CorGroups.head.next->item;
    CorGroups.detachFirst();
    if (g) g->Members.detach(this);
  }
  delete MinExpr;
  delete MaxExpr;
}

// ---------------------------------------------------------------------------
// Naming

void TParmData::SetName(const char* newName) {
  name = newName ? newName : "";
  if (NameRTF.Len() == 0) NameRTF = PlainToRTF(name);
}

int TParmData::IsBadName(const char* text) const {
  if (int code = TNamedObj::IsBadName(text)) return code;
  if (std::strchr(text, ',')) return -7;
  if (std::strpbrk(text, "+-/*")) return -4;
  if (text[0] == '\'') return -6;
  return 0;
}

bool TParmData::NameAlreadyUsed(const char* text) const {
  const TParmDataList* own = OwnList();
  if (!own || !text) return false;
  // While a file is read the reader's index knows every name of the list.
  if (const TParmNameIndex* index = TParmNameIndex::Active; index && index->List() == own) {
    const TParmData* found = index->Find(text);
    return found && found != this;
  }
  for (const DListElement<TParmData*>* e = own->head.next; e != &own->tail; e = e->next)
    if (e->item != this && e->item->name == text) return true;
  return false;
}

int TParmData::TryName(const char* text) {
  if (!text) text = "";
  if (int code = IsBadName(text)) return code;
  if (NameAlreadyUsed(text)) return -3;
  // A rich-text name that only said the old name would go on showing it:
  // it follows the rename.  A rich name saying something else is kept.
  const bool followName = NameRTF.Len() == 0 || RTFToPlain(NameRTF) == name;
  if (followName) NameRTF = "";
  SetName(text);
  ReparseInvalidFormulas();
  MinExpr->OwnerNameChanged();
  MaxExpr->OwnerNameChanged();
  NotifyInstances(&TParm::ParmDataNameChanged);
  return 0;
}

void TParmData::RenameAfterClash(const TMyString& old) {
  const bool followName = NameRTF.Len() == 0 || RTFToPlain(NameRTF) == old;
  AutoCreateName(*this, old, 0);
  if (followName) NameRTF = "";
  NotifyInstances(&TParm::ParmDataNameChanged);
}

bool TParmData::IsInternal() const { return name[0] == '$' && name[1] == '$'; }

bool TParmData::operator<(const TParmData& other) const { return std::strcmp(name, other.name) < 0; }

// ---------------------------------------------------------------------------
// Formulas

void TParmData::ReparseExprs() {
  MinExpr->Parse();
  MaxExpr->Parse();
}

void TParmData::ReparseInvalidExprs() {
  MinExpr->ReparseIfInvalid();
  MaxExpr->ReparseIfInvalid();
}

void TParmData::ExprRecalculated(TExpr* expr) {
  const bool isMin = expr == MinExpr;
  GetParmHost().ParmDataChanged(this, isMin ? 1 : 2);
  NotifyInstances(isMin ? &TParm::MinExprRecalculated : &TParm::MaxExprRecalculated);
}

void TParmData::SetNew(const char* minText, const char* maxText, const char* comment) {
  MinExpr->SetExprOnly(minText ? minText : "");
  MaxExpr->SetExprOnly(maxText ? maxText : "");
  Comment = FirstChars(comment, kMaxComment);
}

int TParmData::SetMinExprStr(const char* text) {
  MinExpr->SetExpr(text ? text : "");
  return MinExpr->GetErrorCode();
}

int TParmData::SetMaxExprStr(const char* text) {
  MaxExpr->SetExpr(text ? text : "");
  return MaxExpr->GetErrorCode();
}

void TParmData::SetComment(const char* text) {
  TMyString kept = FirstChars(text, kMaxComment);
  if (kept == Comment) return;
  Comment = kept;
  NotifyInstances(&TParm::CommentChanged);
}

void TParmData::BaseTimeUnitChanged(int decades) {
  MinExpr->InfixToStringForUnitChange(decades);
  MaxExpr->InfixToStringForUnitChange(decades);
  MinExpr->Parse();
  MaxExpr->Parse();
}

void TParmData::Scale(TUnit u) {
  MinExpr->Scale(u);
  MaxExpr->Scale(u);
}

bool TParmData::HasDependents() const {
  const DList<TExpr*>& a = MinExpr->GetDependents();
  const DList<TExpr*>& b = MaxExpr->GetDependents();
  return a.head.next != &a.tail || b.head.next != &b.tail;
}

const char* TParmData::GetMinExprHdlString() {
  fHdlText = "";
  MinExpr->GetHdlString(fHdlText);
  if (fHdlText.Len() == 0) fHdlText = "-1";
  return fHdlText;
}

const char* TParmData::GetMaxExprHdlString() {
  fHdlText = "";
  MaxExpr->GetHdlString(fHdlText);
  if (fHdlText.Len() == 0) fHdlText = "-1";
  return fHdlText;
}

// ---------------------------------------------------------------------------
// Instances

void TParmData::DetachInstance(TParm* p) { Instances.detach(p); }

bool TParmData::HasMultipleInstances() const {
  const DListElement<TParm*>* first = Instances.head.next;
  return first != &Instances.tail && first->next != &Instances.tail;
}

TParmType TParmData::GetParmType() const {
  if (!HasAnyInstances()) return kParmFree;
  return Instances.head.next->item->GetParmType();
}

void TParmData::NotifyInstances(void (TParm::*f)()) {
  // An instance may leave the list while it reacts; the next one is read
  // before the call.
  for (DListElement<TParm*>* e = Instances.head.next; e != &Instances.tail;) {
    DListElement<TParm*>* next = e->next;
    (e->item->*f)();
    e = next;
  }
}

void TParmData::InstanceSet(void (TParm::*setter)(bool), int v) {
  if (v != 0 && v != 1) return;
  for (DListElement<TParm*>* e = Instances.head.next; e != &Instances.tail; e = e->next)
    (e->item->*setter)(v == 1);
}

void TParmData::InstanceSetString(void (TParm::*setter)(const char*), const char* rtf) {
  if (RTFToPlain(rtf) == "Varies") return;
  for (DListElement<TParm*>* e = Instances.head.next; e != &Instances.tail; e = e->next)
    (e->item->*setter)(rtf);
}

int TParmData::InstanceGet(bool (TParm::*getter)() const) const {
  const DListElement<TParm*>* e = Instances.head.next;
  if (e == &Instances.tail) return 0;
  const bool first = (e->item->*getter)();
  for (e = e->next; e != &Instances.tail; e = e->next)
    if ((e->item->*getter)() != first) return 2;
  return first ? 1 : 0;
}

const TMyString& TParmData::InstanceGetCustomRTF() const {
  static const TMyString empty;
  static const TMyString varies(kVariesRtf);
  const DListElement<TParm*>* e = Instances.head.next;
  if (e == &Instances.tail) return empty;
  const TMyString plain = RTFToPlain(e->item->GetCustomRTF());
  const TMyString* last = &e->item->GetCustomRTF();
  for (e = e->next; e != &Instances.tail; e = e->next) {
    if (!(RTFToPlain(e->item->GetCustomRTF()) == plain)) return varies;
    last = &e->item->GetCustomRTF();
  }
  return *last;
}

TParmLabel TParmData::InstanceGetDrawWndLabel() const {
  const DListElement<TParm*>* e = Instances.head.next;
  if (e == &Instances.tail) return kLabelVaries;
  const TParmLabel first = e->item->DisplayAs;
  for (e = e->next; e != &Instances.tail; e = e->next)
    if (e->item->DisplayAs != first) return kLabelVaries;
  return first;
}

void TParmData::InstanceSetDrawWndLabel(TParmLabel label) {
  if (label == kLabelVaries) return;
  for (DListElement<TParm*>* e = Instances.head.next; e != &Instances.tail; e = e->next)
    e->item->DisplayAs = label;
}

void TParmData::InstanceCalcTextLength() {
  TParmList* parms = gActiveDiagram().parms;
  if (!parms) return;
  for (DListElement<TParm*>* e = parms->head.next; e != &parms->tail; e = e->next) e->item->CalcTextLength();
}

// ---------------------------------------------------------------------------
// Removal

namespace {
// A cursor on the value in the active diagram's own list (at the end when
// the list does not hold it).
bool FindInOwnList(TParmData* value, TParmDataIterator& at) {
  TParmDataList* own = OwnList();
  if (!own) return false;
  at = TParmDataIterator(own);
  return at.findF(value) != 0;
}

bool IsLinkedAt(const TParmDataIterator& at, const TParmData* value) {
  const DListElement<TParmData*>* e = at.GetElement();
  return at.GetList() && at.GetList() == OwnList() && e && at.NotAtTail() && e->item == value &&
         e->prev->next == e;
}
}  // namespace

void TParmData::RemIfNoInstances() {
  if (HasAnyInstances()) return;
  TParmDataIterator at;
  if (FindInOwnList(this, at)) Rem(at);
}

void TParmData::RemIfNoInstancesAndUndefined() {
  if (GetMinError() != EXPR_EMPTY || GetMaxError() != EXPR_EMPTY) return;
  RemIfNoInstances();
}

void TParmData::Rem(TParmDataIterator& at) {
  if (!IsLinkedAt(at, this)) return;
  at.remove();
  RemParmDatas.Add(at);
  IParmHost& host = GetParmHost();
  host.ParmDataDeleted(this);
  // With the value out of the list its name resolves no more: formulas
  // that named it show their error instead of a stale value.
  MinExpr->ReparseDependents();
  MaxExpr->ReparseDependents();
  MinExpr->OwnerTemporarilyDeleted();
  MaxExpr->OwnerTemporarilyDeleted();
  host.RepaintGrid();
  NotifyObserver(0, this);
  if (TParmList* parms = gActiveDiagram().parms) parms->NotifyObserver(2, this);
}

void TParmData::Remove(TParmDataIterator& at) {
  ClearRemLists();
  TParmList* parms = gActiveDiagram().parms;
  while (HasAnyInstances()) {
    TParm* p = Instances.head.next->item;
    TParmIterator it;
    if (parms) it = TParmIterator(parms);
    if (parms && it.findF(p)) {
      p->Rem(it);
    }
    // An instance that is in no list (or that kept its value) is let go of
    // here, so that the walk ends.
    if (Instances.getPos(p) != -1) DetachInstance(p);
  }
  if (IsLinkedAt(at, this)) Rem(at);
}

void TParmData::SetHide(bool hide, bool alsoInstances) {
  hidden = hide;
  if (!alsoInstances) return;
  for (DListElement<TParm*>* e = Instances.head.next; e != &Instances.tail; e = e->next) e->item->SetHide(hide);
}

// ---------------------------------------------------------------------------
// Rich text and libraries

void TParmData::MakeRTFFromPlain() {
  NameRTF = PlainToRTF(name);
  MakeRTFFromPlainExceptName();
}

void TParmData::MakeRTFFromPlainExceptName() {
  MinExpr->SetExprRTF(PlainToRTF(MinExpr->GetExpr()));
  MaxExpr->SetExprRTF(PlainToRTF(MaxExpr->GetExpr()));
  CommentRTF = PlainToRTF(Comment);
}

void TParmData::SetBlankRTFFromExprs() {
  if (NameRTF.Len() == 0) NameRTF = PlainToRTF(name);
  if (MinExpr->GetExprRTF().Len() == 0) MinExpr->SetExprRTF(PlainToRTF(MinExpr->GetExpr()));
  if (MaxExpr->GetExprRTF().Len() == 0) MaxExpr->SetExprRTF(PlainToRTF(MaxExpr->GetExpr()));
  if (CommentRTF.Len() == 0) CommentRTF = PlainToRTF(Comment);
}

void TParmData::MergeFromLibrary(TLibList* libs) {
  IParmHost& host = GetParmHost();
  TParmData* lib = host.ReferenceParmData(libs, name);
  if (!lib || lib == this) return;
  SetMinExprStr(lib->GetMinExprStr());
  SetMaxExprStr(lib->GetMaxExprStr());
  SetComment(lib->Comment);
  MakeRTFFromPlainExceptName();
  host.ParmDataChanged(this, 4);
  ReparseExprs();
}
