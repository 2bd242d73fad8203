/*
 * Takes a snapshot of a parameter value together with the display settings of one instance, or of
 * its instances as a group when the instance is null. Save() fills the snapshot, Restore() writes
 * it back, and Differs() makes a second snapshot and compares the two. The three calls belong
 * together only with the same choice of instance, and a new field has to be considered in each of
 * them.
 */
#include "dialogs/parameter/parminfo.h"

#include "core/active.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmhost.h"

namespace {
// The pointer still belongs to s; Save() copies the characters into its own string straight away.
const char* Text(const TMyString& s) { return s.Len() ? static_cast<const char*>(s) : ""; }
}  // namespace

// Gives 0 when no instance is user placed, 1 when all are and 2 when they are mixed. Flags 1, 0, 1
// count as on = 2, off = 1 and give 2; a value without instances gives 0.
int InstanceGetUserPlaced(const TParmData& data) {
  const TParmList& list = data.GetInstances();
  int on = 0, off = 0;
  for (auto* e = list.head.next; e != &list.tail; e = e->next) (e->item->UserPlaced ? on : off)++;
  return on && off ? 2 : (on ? 1 : 0);
}

void InstanceSetUserPlaced(TParmData& data, int v) {
  // Mixed names no single state to write, so each instance keeps its own flag.
  if (v == 2) return;
  const TParmList& list = data.GetInstances();
  for (auto* e = list.head.next; e != &list.tail; e = e->next) {
    e->item->UserPlaced = v != 0;
    // Clearing the flag also drops the placement itself, even on an instance whose flag was
    // already off.
    if (!v) e->item->UnplaceSpaceLevel();
  }
}

bool TParmInfo::Differs(TParmData* data, TParm* instance) const {
  // Without a value there is nothing to compare, which counts as no difference.
  if (!data) return false;
  TParmInfo now;
  now.Save(data, instance);
  // The group comparison depends on order: A, B against B, A counts as a difference.
  return !(now.Name == Name) || !(now.MinExpr == MinExpr) || !(now.MaxExpr == MaxExpr) ||
         !(now.Comment == Comment) || !(now.CustDispString == CustDispString) || now.DisplayAs != DisplayAs ||
         now.OutArrows != OutArrows || now.HiddenInstance != HiddenInstance || now.UserPlaced != UserPlaced ||
         now.HiddenData != HiddenData || now.CorGroups != CorGroups || !(now.ClockName == ClockName) ||
         !(now.ClockEdge == ClockEdge);
}

void TParmInfo::Save(TParmData* data, TParm* instance) {
  if (!data) return;
  Name = data->name;
  NameRTF = data->NameRTF;
  MinExpr = data->GetMinExprStr();
  MinExprRTF = data->GetMinExprStrRTF();
  MaxExpr = data->GetMaxExprStr();
  MaxExprRTF = data->GetMaxExprStrRTF();
  Comment = data->GetComment();
  CommentRTF = data->GetCommentRTF();
  HiddenData = data->hidden;
  CorGroups.clear();
  for (auto* e = data->CorGroups.head.next; e != &data->CorGroups.tail; e = e->next)
    CorGroups.push_back(Text(e->item->Name));
  data->GetClockData(ClockName, ClockEdge);
  if (instance) {
    DisplayAs = instance->GetDisplayAs();
    CustDispString = instance->GetCustom();
    CustDispStringRTF = instance->GetCustomRTF();
    OutArrows = instance->GetOutArrows();
    HiddenInstance = instance->GetHide();
    UserPlaced = instance->UserPlaced;
  } else {
    DisplayAs = data->InstanceGetDrawWndLabel();
    CustDispStringRTF = data->InstanceGetCustomRTF();
    OutArrows = data->InstanceGet(&TParm::GetOutArrows);
    HiddenInstance = data->InstanceGet(&TParm::GetHide);
    UserPlaced = InstanceGetUserPlaced(*data);
  }
}

void TParmInfo::Restore(TParmData* data, TParm* instance) {
  if (!data) return;
  if (instance) {
    // The rename goes first because it decides which value receives the shared fields further
    // down.
    instance->InstanceNameChanged(Name);
    instance->DisplayAs = DisplayAs;
    instance->CustDispString = CustDispString;
    instance->CustDispStringRTF = CustDispStringRTF;
    instance->OutArrows = OutArrows != 0;
    instance->hidden = HiddenInstance != 0;
    // The instance flags are plain on or off here. A mixed 2 saved without an instance would
    // become true, so Save() and Restore() need the same choice.
    instance->UserPlaced = UserPlaced != 0;
    // The rename may have moved the instance back to another value.
    data = instance->GetParmData();
    // The instance's own fields are already written at this point; only the value's part is
    // skipped.
    if (!data) return;
  } else {
    data->InstanceSetDrawWndLabel(DisplayAs);
    data->InstanceSetString(&TParm::SetCustomRTF, CustDispStringRTF);
    data->InstanceSet(&TParm::SetOutArrows, OutArrows);
    data->InstanceSet(&TParm::SetHide, HiddenInstance);
    InstanceSetUserPlaced(*data, UserPlaced);
  }
  data->NameRTF = NameRTF;
  data->SetMinExprStr(MinExpr);
  data->SetMinExprStrRTF(MinExprRTF);
  data->SetMaxExprStr(MaxExpr);
  data->SetMaxExprStrRTF(MaxExprRTF);
  data->SetComment(Comment);
  data->SetCommentRTF(CommentRTF);
  data->hidden = HiddenData;
  // The value leaves the groups it joined since, and rejoins the saved
  // ones that still exist, on both sides of the membership.
  for (auto* e = data->CorGroups.head.next; e != &data->CorGroups.tail; e = e->next)
    e->item->Members.detach(data);
  // The groups are reached through this list, so it is emptied only after each of them has dropped
  // the value.
  data->CorGroups.flush(0);
  // If A and B were saved, the value is now in B and C, and A no longer exists, it leaves B and C
  // and then rejoins B alone.
  for (const std::string& name : CorGroups)
    if (TCorrelationGroup* g = FindCorGroup(name.c_str())) g->AddParmData(data);
  data->SetClockData(ClockName, ClockEdge);
}
