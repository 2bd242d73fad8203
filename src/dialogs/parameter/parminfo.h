#pragma once
// The cancel record of the Parameter Properties dialog: the state of one
// named value and either one of its instances or the settings its
// instances share, taken when the dialog is pointed at the target and
// written back by Cancel.
//
// The record names the value's correlation groups instead of pointing at
// them: a group deleted while the dialog was open (the correlation dialog
// can do that) is then simply not restored, where a kept pointer would
// reach freed memory.  Restoring also keeps the membership two-way, so the
// groups' member lists agree with the value's list afterwards.
#include <string>
#include <vector>

#include "core/mystring.h"
#include "model/parameters/parmtypes.h"

class TParm;
class TParmData;

// All instances of a value answer one flag: 0 none set, 1 all set, 2 they
// differ (also 0 without instances).
int InstanceGetUserPlaced(const TParmData& data);
// 0 and 1 set the flag on every instance (clearing it forgets the placing
// row); 2 changes nothing.
void InstanceSetUserPlaced(TParmData& data, int v);

class TParmInfo {
 public:
  void Save(TParmData* data, TParm* instance);
  void Restore(TParmData* data, TParm* instance);
  // Whether the target is no longer as saved (its texts compared as plain
  // text: a field written back unchanged is no change).
  bool Differs(TParmData* data, TParm* instance) const;

  TMyString Name, NameRTF;
  TMyString MinExpr, MinExprRTF;
  TMyString MaxExpr, MaxExprRTF;
  TMyString Comment, CommentRTF;
  TMyString CustDispString, CustDispStringRTF;
  TParmLabel DisplayAs = kLabelStyle;
  // One instance: 0 or 1.  All instances: 0, 1, or 2 when they differ.
  int OutArrows = 0;
  int HiddenInstance = 0;
  int UserPlaced = 0;
  bool HiddenData = false;
  std::vector<std::string> CorGroups;
  TMyString ClockName, ClockEdge;
};
