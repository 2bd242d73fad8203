// The row object: defaults, properties and members, naming, simulation
// predicates, screen invalidation and pens.
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "core/active.h"
#include "core/numformat.h"
#include "graphics/gd.h"
#include "model/signals/radix.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"
#include "options/options.h"

TPen* TSignalObj::OutputPen = nullptr;
TPen* TSignalObj::WeakOutputPen = nullptr;
TPen* TSignalObj::InputPen = nullptr;
TPen* TSignalObj::WeakInputPen = nullptr;
TPen* TSignalObj::SimulatedPen = nullptr;
TPen* TSignalObj::WeakSimulatedPen = nullptr;
TPen* TSignalObj::SimulatedNotFoundPen = nullptr;
TPen* TSignalObj::WaveformDifferencePen = nullptr;
TPen* gDefaultPenForCurrentSignal = nullptr;
TMyString gDriverName;

namespace {

// The longest name a row takes from its constructor.
constexpr unsigned kMaxNameLength = 10000;
// The longest driver name GetVerilogDriverName answers.
constexpr unsigned kMaxDriverNameLength = 1023;

// The names of a new row's default properties, in the order it takes them:
// first those it takes from the active diagram, each from the diagram's
// "Default" + name (the first such property; "" without one), then its own.
// Fixed texts: every new row names its properties with them.  The rows of an
// import share them (TPropBlock); none is "MSB", "LSB" or
// "UserSpecifiedSizeRatio", which FindBounds and GetSizeRatio look for
// among the list's elements alone.
constexpr int kDiagramDefaultedCount = 8;
const TMyString (&RowDefaultNames())[TNewRowDefaults::kCount] {
  static const TMyString names[TNewRowDefaults::kCount] = {
      "Clock"_lit,       "EdgeLevel"_lit,         "Set"_lit,           "Clear"_lit,
      "ClockEnable"_lit, "ActiveLowSetClear"_lit, "AsyncSetClear"_lit, "ActiveLowClockEnable"_lit,
      "VhdlType"_lit,    "VerilogType"_lit,       "TemporalEquation"_lit, "StateEquation"_lit,
      "HighVoltageThreshold"_lit, "LowVoltageThreshold"_lit};
  return names;
}

// The values a new diagram gives those defaults, in the same order.
const TMyString (&FactoryDiagramDefaults())[kDiagramDefaultedCount] {
  static const TMyString values[kDiagramDefaultedCount] = {
      "Unclocked"_lit, "neg"_lit, "Not Used"_lit, "Not Used"_lit, "Not Used"_lit, "True"_lit, "True"_lit, "True"_lit};
  return values;
}

// The rest of text after prefix, or null when text does not begin with it.
const char* AfterPrefix(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (*text != *prefix) return nullptr;
  return text;
}

bool SameText(const char* a, const char* b) {
  for (; *a == *b; ++a, ++b)
    if (!*a) return true;
  return false;
}

// One walk over the diagram's list for all the defaults: a row is made for
// every imported signal, and a search per default compared every diagram
// property by name eight times over.
void FindDiagramDefaults(const char* (&values)[kDiagramDefaultedCount]) {
  for (const char*& v : values) v = "";
  const TPropList* props = gActiveDiagram().props;
  if (!props) return;
  const TMyString(&names)[TNewRowDefaults::kCount] = RowDefaultNames();
  int missing = kDiagramDefaultedCount;
  bool found[kDiagramDefaultedCount] = {};
  for (const DListElement<TProp*>* e = props->head.next; e != &props->tail && missing; e = e->next) {
    const char* rest = AfterPrefix(e->item->name, "Default");
    if (!rest) continue;
    for (int i = 0; i < kDiagramDefaultedCount; ++i) {
      if (found[i] || !SameText(rest, names[i])) continue;
      found[i] = true;
      values[i] = e->item->value;
      --missing;
      break;
    }
  }
}

bool Contains(const TMyString& text, const char* word) { return text.Index(word) >= 0; }

// A row's copy of a text that mostly holds its factory value (the diagram's
// defaults, the options' types, direction and radix): that value shares the
// fixed text, anything else is copied.  Every imported signal is a new row,
// and these copies were a dozen heap texts per row, made and freed again.
TMyString RowCopy(const char* text, const TMyString& factory) {
  if (SameText(text ? text : "", factory)) return factory;
  return TMyString(text);
}

// Fixed texts of the numbers 0 to 255: the bounds of nearly every row are
// among them, and each was a heap text of its own.
constexpr int kFixedNumberCount = 256;

consteval TMyString::Literal<4> NumberLiteral(int n) {
  char s[4] = {};
  int i = 0;
  if (n >= 100) s[i++] = static_cast<char>('0' + n / 100);
  if (n >= 10) s[i++] = static_cast<char>('0' + n / 10 % 10);
  s[i] = static_cast<char>('0' + n % 10);
  return TMyString::Literal<4>(s);
}

template <std::size_t... I>
consteval std::array<TMyString::Literal<4>, sizeof...(I)> NumberLiterals(std::index_sequence<I...>) {
  return {NumberLiteral(static_cast<int>(I))...};
}

constexpr std::array<TMyString::Literal<4>, kFixedNumberCount> kFixedNumbers =
    NumberLiterals(std::make_index_sequence<kFixedNumberCount>());

// A row's copy of a bound's text: a number from 0 to 255 written as the
// program writes it shares its fixed text, anything else is copied.
TMyString BoundCopy(const char* text) {
  if (!text) return TMyString();
  int n = 0, i = 0;
  for (; i < 3 && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10 + (text[i] - '0');
  if (i && !text[i] && (i == 1 || text[0] != '0') && n < kFixedNumberCount) return TMyString(kFixedNumbers[n]);
  return TMyString(text);
}

// A number's text on the stack: the rows set numeric properties at every
// import and save, and a heap text for each only passed through.
struct IntText {
  explicit IntText(long long v) { kv::FormatInt(v, buf); }
  operator const char*() const { return buf; }
  char buf[kv::kNumTextSize];
};

}  // namespace

// ---------------------------------------------------------------------------
// Grid options

void TGridOptions::SetDefaults() {
  Enabled = false;
  AtMinTime = true;
  FirstEvent = 0;
  LastEvent = -1;
  EventsPerLine = 2;
  PenStyle = 0;
  Color = RGB(0, 0, 255);
  FirstSignal = 0;
  LastSignal = 0;
}

// ---------------------------------------------------------------------------
// Construction and defaults

std::uint64_t TSignalObj::NewSerial() {
  static std::uint64_t last = 0;
  return ++last;
}

TSignalObj::TSignalObj() { InitDefaults(true); }

TSignalObj::TSignalObj(const char* newName) {
  name = TMyString(newName, 0, kMaxNameLength);
  InitDefaults(true);
}

TSignalObj::~TSignalObj() {
  // The cursor leaves its block before anything it may stand on goes.
  DrawCursor = TEventIterator();
}

namespace {
thread_local TNewRowDefaults* gNewRowDefaults = nullptr;
}  // namespace

namespace {

// The block of the last run, kept for the next: imports one after another
// mostly read the same defaults, and each made its block anew.
struct TLastRowBlock {
  ~TLastRowBlock() {
    if (block) block->Unref();
  }
  const TPropBlock* block = nullptr;
};
thread_local TLastRowBlock gLastRowBlock;

// A block of the row default properties with these values, with one
// reference for the caller.
const TPropBlock* RowBlock(const TMyString (&values)[TNewRowDefaults::kCount]) {
  if (const TPropBlock* last = gLastRowBlock.block) {
    int i = 0;
    while (i < TNewRowDefaults::kCount && SameText(last->props[static_cast<std::size_t>(i)].value, values[i])) ++i;
    if (i == TNewRowDefaults::kCount) {
      last->Ref();
      return last;
    }
    last->Unref();
  }
  gLastRowBlock.block = TPropBlock::Make(RowDefaultNames(), values, TNewRowDefaults::kCount);
  gLastRowBlock.block->Ref();
  return gLastRowBlock.block;
}

}  // namespace

TNewRowDefaults::TNewRowDefaults() : fOuter(gNewRowDefaults) {
  fTexts.Read();
  fTexts.block = RowBlock(fTexts.values);
  gNewRowDefaults = this;
}

TNewRowDefaults::~TNewRowDefaults() {
  gNewRowDefaults = fOuter;
  fTexts.block->Unref();
}

const TNewRowDefaults::Texts* TNewRowDefaults::Current() {
  return gNewRowDefaults ? &gNewRowDefaults->fTexts : nullptr;
}

void TNewRowDefaults::Texts::Read() {
  TOptions* o = GetOptions();
  const char* defaults[kDiagramDefaultedCount];
  FindDiagramDefaults(defaults);
  const TMyString(&factory)[kDiagramDefaultedCount] = FactoryDiagramDefaults();
  for (int i = 0; i < kDiagramDefaultedCount; ++i) values[i] = RowCopy(defaults[i], factory[i]);
  values[8] = o ? RowCopy(o->TestBenchSignalVhdlType, "std_logic"_lit) : TMyString();
  values[9] = o ? RowCopy(o->TestBenchSignalVerilogType, "wire"_lit) : TMyString();
  values[10] = "8ns=Z (5=1 5=0)*5 9=H 9=L 5=V 5=X"_lit;
  values[11] = "Hex(Inc(0,2,5))"_lit;
  values[12] = "5"_lit;
  values[13] = "0"_lit;
  hasOptions = o != nullptr;
  if (o) direction = RowCopy(o->TestBenchSignalDirection, "output"_lit);
  radix = o ? RowCopy(o->DefaultRadix, "hex"_lit) : "bin"_lit;
}

void TSignalObj::Init() { InitDefaults(false); }

void TSignalObj::InitDefaults(bool direction) {
  fWatchedPen = false;
  // A live run's texts are copied (fixed texts stay shared); texts read for
  // this row alone move in.
  // The rows of a run share the properties until one of them changes; a
  // row made alone reads them and appends them (every name differs: no
  // look-up needed).  Each text is set once: an assignment is a heap copy.
  if (const TNewRowDefaults::Texts* run = TNewRowDefaults::Current()) {
    if (direction && run->hasOptions) Direction = run->direction;
    Props.ShareDefaults(run->block);
    Radix = run->radix;
  } else {
    TNewRowDefaults::Texts own;
    own.Read();
    if (direction && own.hasOptions) Direction = static_cast<TMyString&&>(own.direction);
    const TMyString(&names)[TNewRowDefaults::kCount] = RowDefaultNames();
    for (int i = 0; i < TNewRowDefaults::kCount; ++i) Props.AddNew(names[i], static_cast<TMyString&&>(own.values[i]));
    Radix = static_cast<TMyString&&>(own.radix);
  }
  GridOptions.SetDefaults();
}

// ---------------------------------------------------------------------------
// Extended states through a radix

void TSignalObj::Thresholds(double& low, double& high) const {
  // The thresholds are kept in single precision.
  low = static_cast<float>(kv::ParseDouble(Props.GetValueOrDefault("LowVoltageThreshold")));
  high = static_cast<float>(kv::ParseDouble(Props.GetValueOrDefault("HighVoltageThreshold")));
}

TMyString TSignalObj::GetExState(TEventIterator* it, const char* radix) {
  const char* raw = it ? it->GetExStateRaw() : "";
  if (!radix || Radix == radix) return TMyString(raw);
  double low = 0.0, high = 0.0;
  Thresholds(low, high);
  return ConvertExStateToRadix(raw, Radix, radix, low, high, GetBitSize());
}

void TSignalObj::SetExState(TEventIterator* it, const char* text, const char* radix) {
  if (!it) return;
  if (!radix || Radix == radix) {
    it->SetExStateRaw(text);
  } else {
    double low = 0.0, high = 0.0;
    Thresholds(low, high);
    TMyString converted = ConvertExStateToRadix(text, radix, Radix, low, high, GetBitSize());
    it->SetExStateRaw(converted);
  }
  // A value given to a segment of a row that carries values makes it a
  // value segment: the writers drive a segment's value only when its state
  // says it holds one, and the picture shows the text whatever the state.
  const char* raw = it->GetExStateRaw();
  if (raw && *raw && it->GetState() != 'V' && (GetBitSize() > 1 || GetRadixType() == RADIX_REAL)) it->SetState('V');
}

char TSignalObj::ReadState(char state, const char* exState) const {
  if ((state != '0' && state != '1') || !exState || !*exState || exState == NOSTATE || GetBitSize() <= 1) return state;
  const int type = GetRadixType();
  if (type == RADIX_REAL || type == RADIX_UNKNOWN) return state;
  return IsValidForRadix(exState, type) ? 'V' : state;
}

char TSignalObj::ReadState(const TEventIterator& it) const {
  return it.Valid() ? ReadState(it.GetState(), it.GetExStateRaw()) : it.GetState();
}

char TSignalObj::ReadFutureState(TEventIterator& it) const {
  const char state = it.GetFutureState();
  if (state != '0' && state != '1') return state;
  return ReadState(state, it.GetFutureExState());
}

// ---------------------------------------------------------------------------
// Names

void TSignalObj::SetName(const char* newName) {
  ISignalHost& host = GetSignalHost();
  bool hashed = hashFlag != 0;
  if (hashed) host.RemoveRowHash(this);
  TExprOwner::SetName(newName);
  if (hashed) host.AddRowHash(this);
}

bool TSignalObj::NameAlreadyUsed(const char* text) const {
  return GetSignalHost().NameUsedByOtherRow(this, text ? text : "");
}

// ---------------------------------------------------------------------------
// Properties and members

void TSignalObj::SetDataMembersFromProperties() {
  fSignalActionType = kv::ParseInt(Props.GetValueOrBlank("SignalActionType"));
  if (Props.Find("NegTolerance")) SetNegToleranceFromString(Props.GetValueOrBlank("NegTolerance"));
  if (Props.Find("PosTolerance")) SetPosToleranceFromString(Props.GetValueOrBlank("PosTolerance"));
}

void TSignalObj::SetPropertiesFromDataMembers() {
  // Written with every row of every save and undo step; the first write
  // adds the property, mostly with the value 0, as a fixed text.
  const IntText value(fSignalActionType);
  if (TProp* p = Props.Find("SignalActionType")) p->SetValue(value);
  else Props.AddNew("SignalActionType"_lit, RowCopy(value, "0"_lit));
}

void TSignalObj::SetSignalActionType(int type) {
  if (type == fSignalActionType) return;
  fSignalActionType = type;
  GetSignalHost().InvalidateLabelPane(true);
}

void TSignalObj::DetachEndingSample(TParm* p) { DetachNoDelete(EndingSamples, p); }

void TSignalObj::SetPosToleranceFromString(const char* text) {
  fPosTolerance = TFixTime(text ? text : "").GetValue();
}

void TSignalObj::SetNegToleranceFromString(const char* text) {
  fNegTolerance = TFixTime(text ? text : "").GetValue();
}

bool TSignalObj::IsHidden() const {
  if (IsSpacer()) return Hidden;
  return Hidden || GetSignalHost().IsHiddenAfterFiltering(0, name);
}

void TSignalObj::SetDrawAnalog(bool on) { Props.AddNoDup("DrawAnalog", on ? "1" : "0"); }

bool TSignalObj::GetDrawAnalog() const {
  return std::strcmp(Props.GetValueOrBlank("DrawAnalog"), "1") == 0;
}

void TSignalObj::SpecifySize(int ratio) { Props.AddNoDup("UserSpecifiedSizeRatio", IntText(ratio)); }

int TSignalObj::GetSizeRatio() const {
  // Asked for every row at every scroll step: most rows hold only a few
  // properties and none of this name, so the first letter settles most of
  // them without a full comparison.
  static constexpr char kName[] = "UserSpecifiedSizeRatio";
  for (const DListElement<TProp*>* e = Props.head.next; e != &Props.tail; e = e->next) {
    const char* n = e->item->name;
    if (!n || n[0] != kName[0] || std::strcmp(n, kName) != 0) continue;
    const char* v = e->item->value;
    return v && *v ? kv::ParseInt(v) : 1;
  }
  return 1;
}

// A row without its own bounds answers the defaults without taking them on:
// the labels ask on every paint, and a diagram that was only looked at must
// save as it was read.
const char* TSignalObj::GetMSB() {
  if (TProp* p = Props.Find("MSB")) return p->value;
  fDefaultMsb = static_cast<const char*>(IntText(static_cast<long long>(GetBusSize()) - 1));
  return fDefaultMsb.c_str();
}

const char* TSignalObj::GetLSB() {
  if (TProp* p = Props.Find("LSB")) return p->value;
  return "0";
}

namespace {
int BitSizeOf(long long msb, long long lsb) {
  const long long size = std::llabs(msb - lsb) + 1;
  return size > 2147483647LL ? 2147483647 : static_cast<int>(size);
}
}  // namespace

void TSignalObj::ApplyBound(const TMyString& which, const char* other, int& member, const char* text) {
  // Every imported row sets both bounds: one walk of the list for each
  // property instead of one for each width asked before and after.
  // text may lie inside the property's own value: it is read before the
  // value changes, and the value's assignment copes with its own text.
  TProp* own = Props.Find(which);
  const long long otherBound = kv::ParseInt(Props.GetValueOrBlank(other));
  const int old = BitSizeOf(own ? kv::ParseInt(own->value) : 0, otherBound);
  member = kv::ParseInt(text);
  if (own) own->SetValue(text);
  else Props.AddNew(which, BoundCopy(text));
  ResizeBitVectorIfNeeded(old, BitSizeOf(member, otherBound));
}

void TSignalObj::SetMSB(const char* text) { ApplyBound("MSB"_lit, "LSB", MSB, text ? text : ""); }
void TSignalObj::SetLSB(const char* text) { ApplyBound("LSB"_lit, "MSB", LSB, text ? text : ""); }
void TSignalObj::SetIntMsb(int v) { ApplyBound("MSB"_lit, "LSB", MSB, IntText(v)); }
void TSignalObj::SetIntLsb(int v) { ApplyBound("LSB"_lit, "MSB", LSB, IntText(v)); }

void TSignalObj::FindBounds(TProp*& msbProp, TProp*& lsbProp) const {
  // The first property of each name, as Find takes it.
  msbProp = lsbProp = nullptr;
  for (const DListElement<TProp*>* e = Props.head.next; e != &Props.tail; e = e->next) {
    const char* n = e->item->name;
    if ((n[0] != 'M' && n[0] != 'L') || n[1] != 'S' || n[2] != 'B' || n[3]) continue;
    if (n[0] == 'M') {
      if (!msbProp) msbProp = e->item;
    } else if (!lsbProp) {
      lsbProp = e->item;
    }
    if (msbProp && lsbProp) return;
  }
}

void TSignalObj::SetBounds(const char* msb, const char* lsb) {
  if (!msb) msb = "";
  if (!lsb) lsb = "";
  TProp* msbProp;
  TProp* lsbProp;
  FindBounds(msbProp, lsbProp);
  const long long oldLsb = lsbProp ? kv::ParseInt(lsbProp->value) : 0;
  const int oldWidth = BitSizeOf(msbProp ? kv::ParseInt(msbProp->value) : 0, oldLsb);
  MSB = kv::ParseInt(msb);
  if (msbProp) msbProp->SetValue(msb);
  else Props.AddNew("MSB"_lit, BoundCopy(msb));
  ResizeBitVectorIfNeeded(oldWidth, BitSizeOf(MSB, oldLsb));
  const int middleWidth = BitSizeOf(oldLsb, MSB);
  LSB = kv::ParseInt(lsb);
  if (lsbProp) lsbProp->SetValue(lsb);
  else Props.AddNew("LSB"_lit, BoundCopy(lsb));
  ResizeBitVectorIfNeeded(middleWidth, BitSizeOf(LSB, MSB));
}

int TSignalObj::GetBitSize() const {
  TProp* msbProp;
  TProp* lsbProp;
  FindBounds(msbProp, lsbProp);
  return BitSizeOf(msbProp ? kv::ParseInt(msbProp->value) : 0, lsbProp ? kv::ParseInt(lsbProp->value) : 0);
}

const char* TSignalObj::GetVerilogType() {
  if (TProp* p = Props.Find("VerilogType")) return p->value;
  return Props.AddNoDup("VerilogType", "DefaultVerilogType")->value;
}

const char* TSignalObj::GetVhdlType() {
  if (TProp* p = Props.Find("VhdlType")) return p->value;
  return Props.AddNoDup("VhdlType", "DefaultVhdlType")->value;
}

const char* TSignalObj::GetVerilogMapping() {
  if (TProp* p = Props.Find("VerilogMapping")) return p->value;
  return Props.AddNoDup("VerilogMapping", "DefaultVerilogMapping")->value;
}

const char* TSignalObj::GetVhdlMapping() {
  if (TProp* p = Props.Find("VhdlMapping")) return p->value;
  return Props.AddNoDup("VhdlMapping", "DefaultVhdlMapping")->value;
}

const char* TSignalObj::GetPropertyValue(const char* propName, const char* fallback) const {
  TProp* p = Props.Find(propName);
  return p ? static_cast<const char*>(p->value) : fallback;
}

const char* TSignalObj::Get(const char* propName) const {
  TProp* p = Props.Find(propName);
  if (p && !(p->value == "Default")) return p->value;
  return Props.GetValueOrBlank(TMyString("Default") + propName);
}

const char* TSignalObj::GetVerilogDriverName() const {
  if (!Contains(Direction, "inout")) return name;
  TMyString driver = name + "_driver";
  gDriverName = driver.Left(kMaxDriverNameLength);
  return gDriverName;
}

// ---------------------------------------------------------------------------
// Radix

int TSignalObj::GetRadixType() const { return ::GetRadixType(Radix); }

bool TSignalObj::RadixIsUserDefined() const { return GetRadixType() == RADIX_VARIES; }

// ---------------------------------------------------------------------------
// Simulation predicates

bool TSignalObj::IsPliWatched() const {
  return fSignalActionType == kActionContinuouslySimulated || fSignalActionType == kActionMutPort ||
         IsSimulatedNow();
}

bool TSignalObj::IsMutOutputPort() const {
  return IsMutPort() && SimulatorNode && GetSignalHost().NodeIsOutputPort(SimulatorNode);
}

bool TSignalObj::IsMutInputPort() const {
  ISignalHost& host = GetSignalHost();
  return IsMutPort() && SimulatorNode && host.NodeIsInputPort(SimulatorNode) &&
         !host.NodeIsOutputPort(SimulatorNode);
}

bool TSignalObj::IsClocked() const {
  return std::strcmp(Props.GetValueOrDefault("Clock"), "Unclocked") != 0;
}

bool TSignalObj::IsFlipFlop() const {
  if (!IsClocked()) return false;
  const char* edge = Props.GetValueOrDefault("EdgeLevel");
  return std::strcmp(edge, "pos") == 0 || std::strcmp(edge, "neg") == 0 ||
         std::strcmp(edge, "both") == 0;
}

// ---------------------------------------------------------------------------
// Size and screen

void TSignalObj::CalcSize() {
  PrevSize = Size;
  int size = GetSignalHost().CalcRowSize(*this);
  if (size < 1) size = 1;
  if (size > 32767) size = 32767;
  Size = static_cast<std::int16_t>(size);
}

void TSignalObj::Invalidate(TSignalObj* skip, int x0, int x1) {
  ISignalHost& host = GetSignalHost();
  if (!host.IsInActiveList(this)) return;
  TOptions* o = GetOptions();
  int height = o ? o->SignalHeight : 0;
  TRect r;
  r.top = host.RowTopPixel(this);
  r.bottom = r.top + height * GetSizeRatio();
  if (x1 == -1) {
    r.left = 0;
    r.right = host.DrawClientWidth();
  } else {
    int slant = o ? o->GetPixelSlant() : 0;
    r.left = x0 - slant;
    r.right = x1 + slant;
  }
  host.InvalidateDrawRect(r, true);
  PaintDependents(skip, x0, x1);
}

void TSignalObj::InvalidateSegments(TSignalObj* skip, double t) {
  ISignalHost& host = GetSignalHost();
  TEventIterator r;
  GetNextEvent(t, r);
  int right = host.TimeToPixels(r.Valid() ? r.GetMaxTime() : t);
  TEventIterator p1, p2;
  GetPrevEvent(r, p1);
  GetPrevEvent(p1, p2);
  int left = p2.Valid() ? host.TimeToPixels(p2.GetMinTime()) : 0;
  Invalidate(skip, left, right);
}

// ---------------------------------------------------------------------------
// Pens

void TSignalObj::InitSignalPens() {
  DeleteSignalPens();
  TOptions* o = GetOptions();
  int w = o ? static_cast<int>(o->DefaultStyle.WaveFormThickness) : 1;
  COLORREF output = o ? o->DefaultStyle.WaveFormColor : RGB(0, 0, 0);
  COLORREF input = o ? o->DefaultStyle.InputWaveFormColor : RGB(0, 0, 0);
  COLORREF simulated = o ? o->SimulatedSignalColor : RGB(196, 0, 196);
  COLORREF notFound = o ? o->SimulatedNotFoundColor : RGB(176, 176, 176);
  COLORREF difference = o ? o->WaveformDifferenceColor : RGB(255, 0, 0);
  OutputPen = new TPen(TColor(output), w, PS_SOLID);
  WeakOutputPen = new TPen(TColor(output), 1, PS_DOT);
  InputPen = new TPen(TColor(input), w, PS_SOLID);
  WeakInputPen = new TPen(TColor(input), 1, PS_DOT);
  SimulatedPen = new TPen(TColor(simulated), w, PS_SOLID);
  WeakSimulatedPen = new TPen(TColor(simulated), 1, PS_DOT);
  SimulatedNotFoundPen = new TPen(TColor(notFound), w, PS_SOLID);
  WaveformDifferencePen = new TPen(TColor(difference), w, PS_SOLID);
}

void TSignalObj::DeleteSignalPens() {
  for (TPen** p : {&OutputPen, &WeakOutputPen, &InputPen, &WeakInputPen, &SimulatedPen,
                   &WeakSimulatedPen, &SimulatedNotFoundPen, &WaveformDifferencePen}) {
    if (gDefaultPenForCurrentSignal == *p) gDefaultPenForCurrentSignal = nullptr;
    delete *p;
    *p = nullptr;
  }
}

void TSignalObj::DetermineDefaultPen() {
  fWatchedPen = IsPliWatched();
  TPen* pen = nullptr;
  if (fWatchedPen)
    pen = AccessHandle ? SimulatedPen : SimulatedNotFoundPen;
  else if (Contains(Direction, "output"))
    pen = OutputPen;
  else if (Contains(Direction, "input"))
    pen = InputPen;
  else if (Contains(Direction, "internal"))
    pen = OutputPen;
  gDefaultPenForCurrentSignal = pen;
}

void TSignalObj::SetPenColor(TGD& dc, const TEventIterator* it) {
  if (it && it->Valid() && IsWeak(it->GetState()))
    SetWeakPenColor(dc, it);
  else
    SetStrongPenColor(dc, it);
}

void TSignalObj::SetStrongPenColor(TGD& dc, const TEventIterator* it) {
  TPen* pen;
  if (fWatchedPen) {
    pen = AccessHandle ? SimulatedPen : SimulatedNotFoundPen;
  } else if (Contains(Direction, "inout")) {
    if (it && it->Valid())
      pen = it->IsDriven() ? OutputPen : InputPen;
    else
      pen = OutputPen;
  } else {
    pen = gDefaultPenForCurrentSignal;
  }
  if (pen && pen->GetHandle() != dc.GetCurrentObject(OBJ_PEN)) dc.SelectObject(*pen);
}

void TSignalObj::SetWeakPenColor(TGD& dc, const TEventIterator* it) {
  TPen* pen;
  if (fWatchedPen)
    pen = AccessHandle ? WeakSimulatedPen : SimulatedNotFoundPen;
  else if (Contains(Direction, "output"))
    pen = WeakOutputPen;
  else if (Contains(Direction, "input"))
    pen = WeakInputPen;
  else if (it && it->Valid())
    pen = it->IsDriven() ? WeakOutputPen : WeakInputPen;
  else
    pen = WeakOutputPen;
  if (pen) dc.SelectObject(*pen);
}

// ---------------------------------------------------------------------------
// States

bool IsWeak(char s) { return s == 'H' || s == 'L'; }
bool IsHigh(char s) { return s == 'H' || s == '1'; }
bool IsLow(char s) { return s == 'L' || s == '0'; }

char ToggleState(char s) {
  switch (s) {
    case '0': return '1';
    case 'H': return 'L';
    case 'L': return 'H';
    default: return '0';
  }
}

int SignalHasMatchingName(const TSignalObj* row, void* text) {
  return row && text && row->name == static_cast<const char*>(text);
}
