#pragma once
// TParm: one timing parameter placed in a diagram.
//
// An instance runs from a starting edge to an ending edge (each a
// TSmartEvent: a row and an event of it) and is bound to a shared named
// value (TParmData) that holds its name, formulas and comment.  The kinds
// are the delay (TDelay), the setup and the hold (TSetup, THold), the
// sample, the sample delay and the triggered sample.  TParm holds what they
// share: edges, the value binding, the label settings, the space level on
// which it is drawn, its rectangles, properties and lifecycle; the kinds
// answer the rest.
//
// Life: the creator appends the instance to the diagram's parameter list
// and enters it in its edges' parameter lists (AddToEventParmLists).
// Removal (Rem) takes it out of both and out of its value, keeping its list
// element in RemParms for undelete; the next delete operation destroys it.
// The destructor never touches the value.
#include <iosfwd>
#include <string>
#include <unordered_map>

#include "core/dlist.h"
#include "core/mystring.h"
#include "core/observer.h"
#include "core/prop.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/parmtypes.h"
#include "model/parameters/smartdelayptr.h"
#include "model/parameters/smartevent.h"
#include "platform/gdiclass.h"
#include "reader/fileparse.h"

class TGD;
class TDelay;
class TParmData;
class TSignalObj;
class TCorrelationGroup;

// The diagram's values by name while a file is read: every record of an
// instance names its value, and a file of many instances would otherwise
// search the whole value list for each.  The reader keeps it up to date
// with the values it adds and makes it active only while it reads an
// instance record; outside that, ConnectToParmData searches the list.
class TParmNameIndex {
 public:
  TParmData* Find(const char* name) const;
  void Add(TParmData* value);
  void Rebuild(TParmDataList* list);
  TParmDataList* List() const { return fList; }
  static TParmNameIndex* Active;

 private:
  TParmDataList* fList = nullptr;
  std::unordered_map<std::string, TParmData*> fByName;
};

class TParm : public TObserverMgr {
 public:
  // Every field at its default: no edges, no value.  The reader binds both.
  explicit TParm(TParmType type);
  // Copies the edges, takes the style's default custom label, and gets a
  // value: a similar instance's (with "Smart Parameter Sharing") or a new
  // one added to the diagram's list.
  TParm(TParmType type, const TSmartEvent& start, const TSmartEvent& end);
  // Copies the edges and stores the value; the calling kind registers the
  // instance with it.
  TParm(TParmType type, const TSmartEvent& start, const TSmartEvent& end, TParmData* value, bool flag);
  TParm(const TParm&) = delete;
  TParm& operator=(const TParm&) = delete;
  ~TParm() override;

  // When set, an instance made on an existing visible value tells the
  // parameter table that a visible value was added.
  static bool AddParmToGridWnd;

  // --- Virtual operations ----------------------------------------------------
  virtual bool GetMargins(double& minMargin, double& maxMargin) = 0;
  virtual TParmType GetParmType() const { return Type; }
  virtual bool IsVisible();
  // The label text; kind becomes 1 for plain text, 2 for rich text.
  virtual TMyString GetDisplayStringPtr(unsigned& kind, bool plain) = 0;
  virtual void DetermineTextPlacement(int& left, int& right);
  // The option that shows this kind of parameter.
  virtual bool ParmTypeShown() const = 0;
  virtual void CalcPaintRectX();
  virtual void CalcPaintRectY();
  virtual const TRect& CalcSelectRect() = 0;
  virtual TMyString GetInstanceName();
  virtual TMyString GetInstanceFromToString();
  virtual bool IsHidden() const;
  virtual void AssignHashId(const char* id);
  virtual void Remove(TParmIterator& at);
  virtual void Rem(TParmIterator& at);
  virtual void JustUndeleted();
  virtual bool IsRelative() const { return false; }
  virtual bool IsSample() const { return Type == kParmSample; }
  virtual bool IsTriggeredSample() const { return false; }
  virtual bool IsSampleDelay() const { return false; }
  virtual bool IsDelay() const { return false; }
  virtual bool HasBadFormula() const;
  virtual bool IsViolated() = 0;
  virtual void Show(TGD& gd) = 0;
  virtual void SetContainingSignal(const TSigObjIterator& row) { ContainingSignal = row; }
  virtual TSigObjIterator GetContainingSignalI() = 0;
  virtual void MinExprRecalculated() = 0;
  virtual void MaxExprRecalculated() = 0;
  virtual void EventMoved(TEventIterator it, bool toHead) = 0;
  virtual void GetDistance(double& dmin, double& dmax) { ComputeDistance(dmin, dmax, true); }
  virtual bool FormsDelayLoopStart() { return false; }
  virtual bool FormsDelayLoop(TEventIterator& origin) {
    (void)origin;
    return false;
  }
  // The common part of the record, from the value's name on.
  virtual void printOnTiming(std::ostream& os);
  virtual bool IsDelayEnd(const TEventIterator& it) const {
    (void)it;
    return false;
  }
  virtual bool XLocksEvent(const TEventIterator& it) {
    (void)it;
    return false;
  }
  virtual TParm* FindSimilarParm();
  virtual void AddToEventParmLists();
  virtual void RemoveFromEventParmLists();
  virtual bool IsAttachedTo(const TSignalObj* row) const;
  virtual void ClearTraverseFlags() {}
  // Re-target an edge; false when the change was refused (a delay loop).
  virtual bool SetStartEvent(TSmartEvent* edge);
  virtual bool SetEndEvent(TSmartEvent* edge);
  virtual bool CausesDelayLoop() { return false; }
  virtual void GetStartEndPixels(int& x1, int& x2) = 0;
  virtual bool RepaintIfPathColorChanged() { return false; }
  virtual bool OkToUndelete() { return true; }
  virtual void SetEnableHdlCodeGeneration(bool on);
  virtual void AddNeededObjects(TParmList* parms, TParmDataList* values);
  virtual void EnforceOnStartingEdge() {}
  // A record line that only some kinds read (RELATIVE, TYPE, the owner
  // FROM of sample delays and triggered samples, the sample fields 121 to
  // 138): true when the kind took it; ok false fails the record.  The
  // kinds to which a line does not apply ignore it.
  virtual bool ReadKindField(TFieldType code, TFileParse& in, bool& ok);

  // --- Value binding ------------------------------------------------------------
  void InitParmData();
  // Stores the value and registers with it (the old value is not told).
  void SetParmData(TParmData* value);
  TParmData* GetParmData() const { return ParmData; }
  // Binds to the diagram's value of that name, made (and appended) when
  // there is none.
  void ConnectToParmData(const char* name);
  // 1 unchanged, 0 renamed, 2 joined an existing value, -1 bad name, -3
  // refused.
  int InstanceNameChanged(const TMyString& newName);

  // --- Forwarders to the value -------------------------------------------------
  const char* GetName() const;
  const TMyString& GetNameString() const;
  const TMyString& GetMinExprStr() const;
  int SetMinExprStr(const TMyString& text);
  const TMyString& GetMaxExprStr() const;
  int SetMaxExprStr(const TMyString& text);
  const TMyString& GetMinExprStrRTF() const;
  void SetMinExprStrRTF(const char* rtf);
  const TMyString& GetMaxExprStrRTF() const;
  void SetMaxExprStrRTF(const char* rtf);
  TMyString& GetCommentRTF();
  void SetCommentRTF(const char* rtf);
  TMyString GetComment() const;
  void SetComment(const char* text);
  const TMyString& GetNameRTF() const;
  void SetNameRTF(const char* rtf);
  bool GetMinResultStr(TMyString& out) const;
  bool GetMaxResultStr(TMyString& out) const;
  int GetMinError() const;
  int GetMaxError() const;
  bool HasDependents() const;
  bool IsInternal() const;
  DList<TCorrelationGroup*>* GetCorGroups() const;
  // The formula values (no clock counting).
  double GetMinResult() const;
  double GetMaxResult() const;
  bool IsDefinedDelay() const;
  bool IsDefinedMinDelay() const;
  bool IsDefinedMaxDelay() const;

  // --- Hooks of the value ----------------------------------------------------------
  void CommentChanged();
  void ParmDataNameChanged();

  // --- Custom label --------------------------------------------------------------------
  void SetCustom(const char* text);
  void SetCustomRTF(const char* rtf);
  const TMyString& GetCustomRTF() const { return CustDispStringRTF; }
  const TMyString& GetCustom() const { return CustDispString; }

  // --- Edges -------------------------------------------------------------------------------
  TSmartEvent& GetStartingEvent() { return StartEvent; }
  TSmartEvent& GetEndingEvent() { return EndEvent; }
  const TSmartEvent& GetStartingEvent() const { return StartEvent; }
  const TSmartEvent& GetEndingEvent() const { return EndEvent; }
  // The ending edge when it is the starting edge's event, else the starting
  // edge.
  TSmartEvent& GetOtherEvent(const TEventIterator& it);
  bool EdgesAreEqual(const TParm* other) const;
  // The edge moves to event n of the named row (scripts); false when the
  // row does not exist.
  bool SetSource(const char* rowName, long long n);
  bool SetTarget(const char* rowName, long long n);
  // The lower of the two edge rows (the starting row when they are one).
  void SetContainingSignalToBottom();
  // Buses bind their members' events at both edges.
  bool CreateZeroDelays();

  // --- Distance between the edges -------------------------------------------------
  void ComputeDistance(double& dmin, double& dmax, bool endMinusStart);
  double CalcCommonUncertainty();
  // The delay that places the starting edge of `delay`.
  static TSmartDelayPtr MoveUpChain(TDelay* delay);
  // Walking up the dominant delays from b, a delay starts at a.
  static bool IsDominantAncestor(TSmartEvent& a, TSmartEvent& b);
  // The starting edge of the topmost delay of the edge's chain, or the edge.
  static TSmartEvent* GetDelayChainHead(TSmartEvent& edge);

  // --- Lifecycle ----------------------------------------------------------------------
  // The kind recomputes and redraws itself.
  void ProcessParm();
  void ProcessParmWithoutRepaint();
  void SetHide(bool hide) { hidden = hide; }
  bool GetHide() const { return hidden; }
  void SetIndirectHidden(bool on) { IndirectHidden = on; }
  void SetOutArrows(bool on) { OutArrows = on; }
  bool GetOutArrows() const { return OutArrows; }
  bool GetEnableHdlCodeGeneration() const;
  void SetDisplayAs(TParmLabel label) { DisplayAs = label; }
  TParmLabel GetDisplayAs() const { return DisplayAs; }
  // The display kind in force: the style's when the own one is 6.
  TParmLabel GetEffectiveDisplayAs() const;

  // --- Placement and drawing -------------------------------------------------------
  // Space levels: user-placed on level n; back to automatic placement;
  // level 1 again unless user-placed.
  void PlaceSpaceLevel(int n);
  void UnplaceSpaceLevel();
  void ResetSpaceLevel();
  // Enters the instance in its containing row's lane lists (user-placed
  // ones sorted by level) when it is to be drawn.
  void AddSpaceParmToSignal();
  // X then Y; the paint rectangle.
  const TRect& CalcPaintRect();
  bool PaintRectChanged() const;
  // The drawing rectangles share pixels horizontally.
  bool Overlap(const TParm* other) const;
  // Measures the label (kept in TextLength), on the screen or on a device.
  void CalcTextLength();
  int CalcTextLength(TGD& gd);
  void ShowDisplayString(TGD& gd, int left, int right, int y);
  // The custom label template with its placeholders expanded.
  TMyString ProcessUserDefinedLabel(const char* tmpl, bool rtf);
  // Recomputes the rectangles and repaints the previous and the current
  // paint rectangle.
  void InvalidatePaintRect();
  // The two edge pixels in ascending order; true when the starting edge was
  // left of (or at) the ending edge.
  bool GetLRPixel(int& left, int& right);
  // Arrow heads four pixels high: right-pointing with its tip 5 pixels right
  // of x, left-pointing with its tip at x.
  static void DrawRightA(TGD& gd, int x, int y);
  static void DrawLeftA(TGD& gd, int x, int y);
  static int CenterBitmapY(int y) { return y - 2; }

  // --- Handles -------------------------------------------------------------------------
  // Which edge's handle (x, y) is on: 0 none, 1 starting edge, 2 ending edge.
  TParmHandleType GetParmHandle(int x, int y);
  void DrawFocusParmRect(TGD& gd, TRect r);
  static void GetLeftHandleRect(TRect& r);
  static void GetRightHandleRect(TRect& r);
  static void FattenParmRect(TRect& r);
  // How far the edge may be dragged (base units).
  static void FindDragBounds(TEventIterator& edge, double& low, double& high);

  // --- Across a waveform rebuild (model/signals/attachsave.cpp) ----------------------
  // The parameter starts or ends at the event under it, numbered n: both
  // edges' event numbers are kept (the other edge's by its place in its own
  // row; -1 when it is on no event) and the parameter leaves both events.
  // A parameter on neither edge is left alone.
  void SaveEventNumber(TEventIterator& it, long long n);

  // --- Records -------------------------------------------------------------------------
  // Reads a parameter record whose first line is the reader's current line.
  bool readFrom(TFileParse& in);
  // An edge reference; `skip` is the index of the word before the row name.
  bool SetEvent(TSmartEvent& edge, TFileParse& in, int skip);

  // --- Data ------------------------------------------------------------------------------
  TParmData* ParmData = nullptr;
  bool OutArrows = false;
  bool hidden = false;
  bool UserPlaced = false;
  TParmLabel DisplayAs = kLabelStyle;
  TMyString CustDispString;
  TMyString CustDispStringRTF;
  TPropList Props;
  TSmartEvent StartEvent;
  TSmartEvent EndEvent;
  bool IndirectHidden = false;
  int PrevSpaceLevel = 0;
  int SpaceLevel = 0;
  TRect DrawRect{-1, -1, -1, -1};
  TRect SelectRect{-1, -1, -1, -1};
  TRect PrevPaintRect{-1, -1, -1, -1};
  TRect PaintRect{-1, -1, -1, -1};
  int PrevTextPlacement = 1;
  int TextPlacement = 1;
  int TextLength = 0;
  // Which layout of the drawing window last found the parameter in the
  // diagram's list (0: none yet); lets a scroll in time keep that layout.
  unsigned long LayoutStamp = 0;
  TParmType Type;
  TSigObjIterator ContainingSignal;
  int EdgeArrowFlag = 0;
  COLORREF PathColor = 0;  // the critical-path colour last drawn
  // The edges' event numbers while the parameter is parked (-1: none).
  long long StartEventNumber = -1;
  long long EndEventNumber = -1;

 protected:
  // The properties every constructor adds.
  void AddDefaultProperties(bool typeOnly);
  // Takes the instance off the parameter lists of its events that still
  // hold it: an instance deleted without being removed first must leave no
  // pointer to itself behind.  The kinds' destructors call it, while the
  // instance is still of its kind.
  void LeaveEventParmLists();
  // The row cursor of the lower (later in the list) of two rows.
  static TSigObjIterator LowerRow(const TSigObjIterator& a, const TSigObjIterator& b);
  static TSigObjIterator UpperRow(const TSigObjIterator& a, const TSigObjIterator& b);
  // The label text of display kinds 1 and 3 ("[" + a + "," + b + "]").
  static TMyString BracketPair(const TMyString& a, const TMyString& b);
  // A time as display-unit text.
  static TMyString TimeText(double t);
  // The label for the shared display kinds; margins for kind 3 when set.
  TMyString CommonDisplayString(unsigned& kind, bool plain, bool margins);
};

// Equal names (byte-wise).
bool operator==(const TParm& a, const TParm& b);
bool operator!=(const TParm& a, const TParm& b);
// By space level.
bool operator<(const TParm& a, const TParm& b);

// The edge on event n of the named row of the active diagram; a message
// "Signal Not Found" and false when there is no such row.
bool GetSmartEvent(const char* rowName, long long n, TSmartEvent& edge);
// The active diagram's row that bears the name, after translating a name
// that the read changed (DupSigList); the list's end when there is none.
void GetSignalIFromLoadedSignalName(const char* name, TSigObjIterator& row);
