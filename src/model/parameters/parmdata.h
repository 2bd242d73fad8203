#pragma once
// TParmData: the named value of a timing parameter.
//
// A timing parameter's name, minimum and maximum formulas, comment, rich
// texts, correlation groups and clock counting are held once, here, and
// shared by every drawn instance (TParm) of the parameter: two delays that
// bear one name are two instances of one value, and a change of the value
// changes both.  A value without instances is a free parameter: it shows in
// the parameter table only and serves other formulas.
//
// The diagram's own values live in its value list (gActiveDiagram().
// parmDatas), which owns them; a value read from a parameter library lives
// in that library's list and knows the library (GetOwnerLib).
//
// Results: a value gives its formulas' results as durations in base units,
// or, when it counts clock edges (its clock name is not "Unclocked"), the
// duration up to the edge that many edges of the clock row away.
#include <iosfwd>

#include "core/dlist.h"
#include "core/mystring.h"
#include "core/observer.h"
#include "core/prop.h"
#include "model/expr/exprobj.h"
#include "model/expr/exprowner.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/parmtypes.h"

class TFileParse;
class TLibrary;
class TLibList;
class TCorrelationGroup;
class TParmDataIterator;

class TParmData : public TExprOwner, public TObserverMgr {
 public:
  // The longest comment a value keeps.
  static constexpr unsigned kMaxComment = 399;

  // Empty name and formulas, clock name "Unclocked", edge "neg", the
  // property "IsApplyInput" = "False".
  TParmData();
  // Same name, rich-text name, formula texts (not parsed) and rich texts,
  // comments, clock data, groups, properties and library; no instances,
  // not hidden.
  TParmData(const TParmData& other);
  TParmData& operator=(const TParmData&) = delete;
  // Deletes both formulas; instances, groups and library are left alone.
  ~TParmData() override;

  // --- Naming ---------------------------------------------------------------
  // Stores the name; builds the rich-text name from it when that is empty.
  void SetName(const char* newName) override;
  // 0, or -2 blank or tab, -1 empty, -7 comma, -4 one of "+-/*", -6 a
  // leading apostrophe.
  int IsBadName(const char* text) const override;
  // The naming error, -3 when another value of the diagram has the name,
  // else renames: invalid formulas of the diagram are read again and the
  // formulas naming this value take the new name.
  int TryName(const char* text) override;
  // Another value of the active diagram's own list bears exactly that name.
  bool NameAlreadyUsed(const char* text) const override;
  // The name begins with "$$" (values the program makes for itself).
  bool IsInternal() const;

  // --- Formula owner ----------------------------------------------------------
  void ReparseExprs() override;
  // Only the formulas in error (neither valid nor empty).
  void ReparseInvalidExprs() override;
  // The table repaints the formula's cell and every instance follows.
  void ExprRecalculated(TExpr* expr) override;
  bool IsClock() const override { return false; }
  TLibrary* GetOwnerLib() const override { return OwnerLib; }
  void SetOwnerLib(TLibrary* lib) { OwnerLib = lib; }

  // --- Formulas and comment -----------------------------------------------------
  void SetNew(const char* minText, const char* maxText, const char* comment);
  const TMyString& GetMinExprStr() const { return MinExpr->GetExpr(); }
  const TMyString& GetMaxExprStr() const { return MaxExpr->GetExpr(); }
  // Sets and parses; answers the error code.
  int SetMinExprStr(const char* text);
  int SetMaxExprStr(const char* text);
  void SetMinExprOnly(const char* text) { MinExpr->SetExprOnly(text); }
  void SetMaxExprOnly(const char* text) { MaxExpr->SetExprOnly(text); }
  const TMyString& GetMinExprStrRTF() const { return MinExpr->GetExprRTF(); }
  const TMyString& GetMaxExprStrRTF() const { return MaxExpr->GetExprRTF(); }
  void SetMinExprStrRTF(const char* rtf) { MinExpr->SetExprRTF(rtf); }
  void SetMaxExprStrRTF(const char* rtf) { MaxExpr->SetExprRTF(rtf); }
  TMyString& GetCommentRTF() { return CommentRTF; }
  void SetCommentRTF(const char* rtf) { CommentRTF = rtf; }
  TMinExpr* GetMinExprPtr() const { return MinExpr; }
  TMaxExpr* GetMaxExprPtr() const { return MaxExpr; }
  int GetMinError() const { return MinExpr->GetErrorCode(); }
  int GetMaxError() const { return MaxExpr->GetErrorCode(); }
  TMyString GetComment() const { return Comment; }
  // A different text is kept (its first 399 characters) and every instance
  // hears of it; an equal text changes nothing.
  void SetComment(const char* text);
  // The formulas are written again after a change of unit by which the
  // number a time is shown as grew by 10^decades.
  void BaseTimeUnitChanged(int decades = 0);
  void Scale(TUnit u);
  bool HasDependents() const;
  // The formulas as HDL text ("-1" when a formula gives none).
  const char* GetMinExprHdlString();
  const char* GetMaxExprHdlString();

  // --- Results and clock counting ------------------------------------------------
  // The formula value (minimum first for GetMinResult, maximum first for
  // GetMaxResult; 0 when neither is valid), or, for a value that counts
  // clock edges and formulaOnly false, the duration from start over that
  // many counted edges.
  double GetMinResult(bool formulaOnly, double start) const;
  double GetMaxResult(bool formulaOnly, double start) const;
  // The clock cannot supply the edges a clocked value asks for.
  bool TooFewClockEdges(double start) const;
  double CountClockEdges(double start, long long n) const;
  bool GetMinResultStr(TMyString& out) const;
  bool GetMaxResultStr(TMyString& out) const;
  bool GetMinResultStrOrERR(TMyString& out) const;
  bool GetMaxResultStrOrERR(TMyString& out) const;
  bool GetMargins(double& minMargin, double& maxMargin) const;
  void SetClockData(const char* clockName, const char* clockEdge);
  void GetClockData(TMyString& clockName, TMyString& clockEdge) const;
  bool IsClocked() const;

  // --- Instances ----------------------------------------------------------------------
  void AddInstance(TParm* p) { Instances.addAtTail(p); }
  void DetachInstance(TParm* p);
  bool HasAnyInstances() const { return Instances.head.next != &Instances.tail; }
  bool HasMultipleInstances() const;
  bool InstanceSelected(TParm* p) const { return Instances.getPos(p) != -1; }
  TParmType GetParmType() const;
  const TParmList& GetInstances() const { return Instances; }
  // Removes the value from the active diagram's list (undoably) when it has
  // no instance; the second form only when also both formulas are empty.
  void RemIfNoInstances();
  void RemIfNoInstancesAndUndefined();
  // Calls f on every instance, in list order.
  void NotifyInstances(void (TParm::*f)());
  // v 0 or 1: every instance's setter gets it; 2 (instances differ): none.
  void InstanceSet(void (TParm::*setter)(bool), int v);
  // Plain text "Varies" sets nothing; otherwise every instance's setter
  // gets the rich text.
  void InstanceSetString(void (TParm::*setter)(const char*), const char* rtf);
  // 0 without instances, the common answer, or 2 when they differ.
  int InstanceGet(bool (TParm::*getter)() const) const;
  const TMyString& InstanceGetCustomRTF() const;
  TParmLabel InstanceGetDrawWndLabel() const;
  void InstanceSetDrawWndLabel(TParmLabel label);
  void InstanceCalcTextLength();

  // --- Rich text, library, removal ------------------------------------------------------
  void MakeRTFFromPlain();
  void MakeRTFFromPlainExceptName();
  void SetBlankRTFFromExprs();
  // Takes over the definition of the library value of the same name.
  void MergeFromLibrary(TLibList* libs);
  bool operator<(const TParmData& other) const;
  // Deletes every instance (undoably), then the value itself.
  void Remove(TParmDataIterator& at);
  // Unlinks the value from the active diagram's list, kept for undelete.
  void Rem(TParmDataIterator& at);
  void JustUndeleted() {}
  // After an undelete met another value of that name: the value takes the
  // first free name old + n (n from 0), and a rich-text name that only said
  // the old name follows.
  void RenameAfterClash(const TMyString& old);
  void SetHide(bool hide, bool alsoInstances);

  // --- Records ------------------------------------------------------------------------------
  // The PARM record.
  void printOnTiming(std::ostream& os) const;
  // The rest of a PARM record whose first line is the reader's current line.
  bool readFrom(TFileParse& in);
  // One line of the tab-separated parameter text file.
  void printOnText(std::ostream& os) const;

  // --- Data -------------------------------------------------------------------------------
  TMyString NameRTF;
  TMinExpr* MinExpr;
  TMaxExpr* MaxExpr;
  TMyString CommentRTF;
  TMyString Comment;
  bool hidden = false;
  TPropList Props;
  TLibrary* OwnerLib = nullptr;
  TParmList Instances{false};
  DList<TCorrelationGroup*> CorGroups;
  TMyString ClockName;
  TMyString ClockEdge;

 private:
  // The formula whose result counts: first, then second; null when neither
  // is valid.
  static const TExpr* ValidOf(const TExpr* first, const TExpr* second);
  double ResultOf(const TExpr* first, const TExpr* second, bool formulaOnly, double start) const;
  bool ResultStr(const TExpr* e, TMyString& out) const;
  bool ResultStrOrERR(const TExpr* e, TMyString& out) const;
  TMyString fHdlText;
};

// The plain text as rich text in the drawing-window font of the diagram's
// style, and the plain text of a rich text.
TMyString PlainToRTF(const char* text);
TMyString RTFToPlain(const char* rtf);
