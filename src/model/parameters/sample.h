#pragma once
// TSample: a test of a row's state at a time or in a window of time, with
// an IF condition and THEN and ELSE actions; TTriggeredSample: a sample that
// another sample's branch starts, measured from that sample's sample point.
//
// A sample is absolute (its window is its value's formulas), relative to an
// edge (the edge's latest time plus the formulas) or triggered (its owner's
// sample point plus the formulas).  The conditions and actions name routines
// of the script registries; the sample only holds their texts.  Running them
// is the business of the test-bench generators and the scripts, which reach
// the sample through ISampleHost; while no script host is installed nothing
// is evaluated.
//
// A branch may drive delayed transitions (TSampleDelay) or trigger samples.
// Those belong to the diagram's parameter list like every parameter; the
// sample's four lists only point at them.
#include <iosfwd>
#include <unordered_set>

#include "core/dlist.h"
#include "model/parameters/parm.h"

class TSample;
class TSampleDelay;
class TTriggeredSample;

// 0 the THEN branch, 1 the ELSE branch, 2 a sample triggered outside both.
using TTriggeredSampleType = int;
inline constexpr TTriggeredSampleType kTrigThen = 0;
inline constexpr TTriggeredSampleType kTrigElse = 1;
inline constexpr TTriggeredSampleType kTrigOther = 2;

// The fixed action words the sample sets itself when its lists change.
extern const char* const kActionDoNothing;         // "Do Nothing"
extern const char* const kActionDisplayMessage;    // "Display Message"
extern const char* const kActionDelayedTransition; // "Do Delayed Transition"
extern const char* const kActionTriggerSample;     // "Trigger Sample"

// The script registries of the conditions and of the actions.
enum class TSampleRegistry { Conditional, Action };

// What samples need of the script host, the drawing window and the undo
// handler.  The default host knows the built-in registry entries and
// nothing else: routines are not run, the popup is never shown.
class ISampleHost {
 public:
  ISampleHost() = default;
  virtual ~ISampleHost();
  ISampleHost(const ISampleHost&) = delete;
  ISampleHost& operator=(const ISampleHost&) = delete;

  // The routine of the registry entry whose description equals the text
  // (case ignored); null when none does.
  virtual const char* GetScriptNameFromDescription(TSampleRegistry registry, const char* description);
  // Runs a routine for the sample; the sample's texts are arguments, never
  // code or a command line.  False when nothing ran (no script host).
  virtual bool RunSampleRoutine(TSample& sample, const char* routine, bool& result) {
    (void)sample, (void)routine, (void)result;
    return false;
  }
  // The popup of a sample (items 0 to 5, `enabled` per item); the chosen
  // item, or -1 when dismissed.
  virtual int TrackPopup(const bool enabled[6]) {
    (void)enabled;
    return -1;
  }
  virtual void StartCreateMultiSampleDelayMode() {}
  // One undo step with its label, after the change.
  virtual void SaveAction(const char* label) { (void)label; }
  virtual void SetSelectedParm(TParm* parm) { (void)parm; }
  virtual void ClearValidSelection() {}
  virtual void UnkinkAndRepaint() {}
};

ISampleHost& GetSampleHost();
// Installs a host (null: the default again); answers the previous one.
ISampleHost* SetSampleHost(ISampleHost* host);

class TSample : public TParm {
 public:
  // The longest text of a condition, an action or a severity.
  static constexpr unsigned kMaxText = 255;
  static const char* AutoNamePrefix;  // "SAMPLE"

  // An absolute sample of the type on the row, both formulas `time`.
  TSample(TParmType type, double time, const TSigObjIterator& row);
  // Type 5; relative to `edge` when `relative` (the formulas then hold the
  // offset from the edge's latest time).
  TSample(bool relative, double time, const TSigObjIterator& row, const TSmartEvent& edge);
  // A pasted sample on a copy of `value`: a new automatic name when
  // `newValue`, else the value's name and a fresh identifier.
  TSample(bool relative, double time, const TSigObjIterator& row, const TSmartEvent& edge, TParmData* value,
          bool newValue);
  // The empty sample of the readers and scripts: no value yet.
  TSample();
  ~TSample() override;

  void Init();

  // --- Conditions and actions ------------------------------------------------
  const char* GetIfType() const { return IfType; }
  const char* GetIfText() const { return IfText; }
  const char* GetThenType() const { return ThenType; }
  const char* GetThenText() const { return ThenText; }
  const char* GetElseType() const { return ElseType; }
  const char* GetElseText() const { return ElseText; }
  const char* GetThenSeverityLevel() const { return ThenSeverity; }
  const char* GetElseSeverityLevel() const { return ElseSeverity; }
  void SetIfType(const char* text);
  void SetIfText(const char* text);
  // "Log and assert warning" and "Assert warning" are stored as "Display
  // Message" (older files).
  void SetThenType(const char* text);
  void SetThenText(const char* text);
  void SetElseType(const char* text);
  void SetElseText(const char* text);
  void SetThenSeverityLevel(const char* text);
  void SetElseSeverityLevel(const char* text);
  const char* GetIfRoutine() const;
  const char* GetThenRoutine() const;
  const char* GetElseRoutine() const;
  // The condition through the script host: false when it was not evaluated
  // (no host, or no routine of that description).
  bool EvaluateCondition(bool& holds);

  // --- Properties ------------------------------------------------------------
  bool IsFileOutputEnabled() const;
  // "NO_DATA" when there is none.
  TMyString GetOutputFileHandle() const;
  bool IsFullExpect() const;
  bool IsSubroutineOutput() const;
  void SetSubroutineOutput(bool on);
  void SetRelative(bool on) { Relative = on; }
  bool IsClocked() const;
  TMyString GetClockName() const;
  TMyString GetClockEdge() const;

  // --- Times (base units) ------------------------------------------------------
  double GetMinSampleTime() const;
  double GetMaxSampleTime() const;
  bool IsWindowSample() const { return GetMinSampleTime() != GetMaxSampleTime(); }
  // The window's end when full expect, else its middle.
  double GetSamplePoint() const;
  int GetExpectDotXLocation() const;
  bool IsEndingSignalSelected() const;

  // --- Sample delays -------------------------------------------------------------
  void BeginAcceptingThenEvent();
  void BeginAcceptingElseEvent();
  bool IsAcceptingThenEvent() const;
  bool IsAcceptingElseEvent() const;
  void SetSampleDelayEvent(TSmartEvent* edge);
  void AbortSampleDelays(bool flag = false);
  void DetachSampleDelay(TSampleDelay* d);
  void SetThenSampleDelay(TSampleDelay* d);
  void SetElseSampleDelay(TSampleDelay* d);
  // The older record form: a delay on the value of that name; null when the
  // edge cannot take it.
  TSampleDelay* CreateThenSampleDelay(TSmartEvent* edge, const TMyString& name);
  TSampleDelay* CreateElseSampleDelay(TSmartEvent* edge, const TMyString& name);
  void ClearAllSampleDelays();
  void ClearAllThenSampleDelays();
  void ClearAllElseSampleDelays();

  // --- Triggered samples --------------------------------------------------------
  void AddThenTriggeredSample(TTriggeredSample* t);
  void AddElseTriggeredSample(TTriggeredSample* t);
  void ClearAllTriggeredSamples();
  void ClearAllThenTriggeredSamples();
  void ClearAllElseTriggeredSamples();
  void DetachTriggeredSample(TTriggeredSample* t);
  void AddTriggeredParmsToList(TParmList* list, double from, double to);
  void DoPopupCopyMenu(TSampleDelay* d);

  DList<TSampleDelay*>& GetThenSampleDelays() { return ThenSampleDelays; }
  DList<TSampleDelay*>& GetElseSampleDelays() { return ElseSampleDelays; }
  DList<TTriggeredSample*>& GetThenTriggeredSamples() { return ThenTriggeredSamples; }
  DList<TTriggeredSample*>& GetElseTriggeredSamples() { return ElseTriggeredSamples; }

  // --- Overrides ------------------------------------------------------------------
  bool GetMargins(double& minMargin, double& maxMargin) override;
  bool IsVisible() override;
  TMyString GetDisplayStringPtr(unsigned& kind, bool plain) override;
  void DetermineTextPlacement(int& left, int& right) override;
  bool ParmTypeShown() const override;
  void CalcPaintRectX() override;
  const TRect& CalcSelectRect() override;
  TMyString GetInstanceName() override;
  TMyString GetInstanceFromToString() override;
  bool IsHidden() const override;
  void Rem(TParmIterator& at) override;
  bool IsRelative() const override { return Relative; }
  bool IsViolated() override { return false; }
  void Show(TGD& gd) override;
  TSigObjIterator GetContainingSignalI() override;
  void MinExprRecalculated() override;
  void MaxExprRecalculated() override;
  void EventMoved(TEventIterator it, bool toHead) override;
  void GetDistance(double& dmin, double& dmax) override;
  void printOnTiming(std::ostream& os) override;
  void AddToEventParmLists() override;
  void RemoveFromEventParmLists() override;
  bool IsAttachedTo(const TSignalObj* row) const override;
  void GetStartEndPixels(int& start, int& sample) override;
  void SetEnableHdlCodeGeneration(bool on) override;
  void AddNeededObjects(TParmList* parms, TParmDataList* values) override;
  bool ReadKindField(TFieldType code, TFileParse& in, bool& ok) override;

  virtual void ShowRelativeConnection(TGD& gd, int& startX, int& sampleX, const int& yRow, int& yLabel,
                                      int& outY1, int& outY2, int& radius);
  // The drawing window asks this of the selected parameter before it hands
  // it a picked edge for a sample delay.
  virtual bool AcceptsSampleDelayEdges() const { return true; }

  // Scratch link between a sample and its copy while parts are copied.
  TSample* Copy = nullptr;
  // Branch of the next delayed transition of the multiple-delay mode: 0
  // THEN, 1 ELSE, 2 that of the transition being copied.
  int NextDelayedTransitionBranch = 2;
  bool AcceptingThenTrigger = false;
  bool AcceptingElseTrigger = false;

 protected:
  // An empty sample of the type (no value).
  explicit TSample(TParmType type);
  // The radius of the sample's marks.
  static int MarkRadius();
  // The pixel row of a row cursor (0 when it stands on no row).
  static int RowY(const TSigObjIterator& row);
  // Both formulas become the time text of t.
  void SetTimeFormulas(double minTime, double maxTime);
  // The base of the window: 0, the starting edge's latest time, or the
  // owner's sample point.
  virtual double BaseTime() const;
  // The part of the record from the TO line to the ELSE text (shared with
  // triggered samples).
  void PrintCommonLines(std::ostream& os);
  // A reference line of the older sample-delay form (THENSAMPLEDELAY ...).
  bool ReadOldSampleDelay(TFieldType code, TFileParse& in);

  // Every triggered sample and sample delay whose owner this is, in the
  // lists or not (copies being pasted, type-2 triggered samples): none may
  // keep pointing here once the sample is gone.
  friend class TTriggeredSample;
  friend class TSampleDelay;
  DList<TParm*> Followers;

  bool Relative = false;
  TMyString IfType, IfText, ThenType, ThenText, ElseType, ElseText, ThenSeverity, ElseSeverity;
  DList<TSampleDelay*> ThenSampleDelays;
  DList<TSampleDelay*> ElseSampleDelays;
  DList<TTriggeredSample*> ThenTriggeredSamples;
  DList<TTriggeredSample*> ElseTriggeredSamples;
};

class TTriggeredSample : public TSample {
 public:
  // The reader's empty object.
  TTriggeredSample();
  // A triggered sample of owner's branch `type` on the row; its value is
  // named after the owner's with "_THEN", "_ELSE" or "_TRIG".
  TTriggeredSample(TSample* owner, TTriggeredSampleType type, double time, const TSigObjIterator& row);
  ~TTriggeredSample() override;

  void SetOwner(TSample* owner);
  TSample* GetOwner() const { return Owner; }
  void DropOwner() { Owner = nullptr; }
  void SetOwnerID(const char* id) { OwnerID = id ? id : ""; }
  const TMyString& GetOwnerID() const { return OwnerID; }
  TTriggeredSampleType GetTriggerType() const { return TrigType; }
  void SetTriggerType(TTriggeredSampleType t) { TrigType = t; }
  // Removes itself from the diagram's list.
  void Rem();

  TParmType GetParmType() const override { return kParmTriggeredSample; }
  void DetermineTextPlacement(int& left, int& right) override;
  void CalcPaintRectX() override;
  void Rem(TParmIterator& at) override;
  bool IsSample() const override { return true; }
  bool IsTriggeredSample() const override { return true; }
  void printOnTiming(std::ostream& os) override;
  void ShowRelativeConnection(TGD& gd, int& startX, int& sampleX, const int& yRow, int& yLabel, int& outY1,
                              int& outY2, int& radius) override;
  bool ReadKindField(TFieldType code, TFileParse& in, bool& ok) override;

  // Where the record's owner reference was read (messages after linking).
  int OwnerLine = 0;

 protected:
  double BaseTime() const override;

 private:
  TSample* Owner = nullptr;
  TMyString OwnerID;
  TTriggeredSampleType TrigType = kTrigThen;
};

// Owners named by identifier in a file just read: every triggered sample
// and sample delay of the active diagram's list with an owner identifier is
// linked to the sample the identifier map gives.  One that names no sample
// stays without owner; `report` is told its file line.  When `read` is
// given, only the samples in it are owners: a text pasted into a diagram
// names its own samples, never those the diagram held before.  The
// identifier map is reset afterwards.
void LinkLoadedSampleOwners(void (*report)(int line, const char* kind, const char* id, void* ctx), void* ctx,
                            const std::unordered_set<const void*>* read = nullptr);
