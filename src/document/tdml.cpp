#include "document/tdml.h"
#include "reader/fileparsehost.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/active.h"
#include "core/hashtable.h"
#include "core/prop.h"
#include "document/diagrammanager.h"
#include "document/imageview.h"
#include "document/listblocks.h"
#include "model/expr/exprobj.h"
#include "model/expr/macrolist.h"
#include "model/parameters/constraint.h"
#include "model/parameters/delay.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "model/parameters/sampledelay.h"
#include "model/events/clockblock.h"
#include "model/parameters/smartevent.h"
#include "model/signals/bus.h"
#include "model/signals/radix.h"
#include "model/signals/recordlines.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "options/printsettings.h"
#include "options/tbsettings.h"
#include "options/style.h"
#include "model/parameters/liblist.h"
#include "options/fixtime.h"
#include "options/stylehost.h"
#include "graphics/rtf.h"
#include "model/parameters/textobject.h"
#include "model/parameters/timemarker.h"
#include "model/signals/rowshost.h"
#include "reader/eventline.h"

const char* const kTdmlDocType =
    "<!DOCTYPE timing.diagram PUBLIC \"-//TDML Working Group//DTD XML-PCISTDML.DTD 19990514 Draft 1.1 Timing "
    "Diagram Markup Language DTD//EN\" \"xml-pcistdml.dtd\" >";

namespace {

constexpr const char* kToolType = "Veduvi Duvidid Evavov";
constexpr const char* kOwnTools[] = {"Harrowquill Pro", "Brackenmire Pro", "Drovellant Pro",
                                     "Plinthover",      "Fenniwold Pro",   "Plinthover Pro"};
constexpr const char* kGridStyles[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot"};
constexpr const char* kUnitTexts[] = {"1e-15 s", "1e-12 s", "1e-9 s", "1e-6 s", "1e-3 s", "1 s", "1000 s", "1e6 s"};

// What "%.6f" writes, without the locale and stream machinery of printf:
// an edge time written for every edge of a waveform.  The room holds the
// text of any double.
struct TFixed6 {
  char text[400];
  std::string_view Of(double v) {
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 6);
    return std::string_view(text, static_cast<std::size_t>(r.ptr - text));
  }
};

// What std::to_string writes for the number, into the room given.
std::string_view IntText(char (&room)[16], int v) {
  const auto r = std::to_chars(room, room + sizeof room, v);
  return std::string_view(room, static_cast<std::size_t>(r.ptr - room));
}

// The shortest decimal text that reads back as the same double.
std::string Exact(double v) {
  char b[64];
  const auto r = std::to_chars(b, b + sizeof b, v);
  return std::string(b, r.ptr);
}

// A clock's edges are computed without end.  The markup lists them up to
// the diagram's last time, but not more of them than anyone reads: the
// clock's period, duty cycle and offset stand for the rest, and every edge
// that holds something is listed wherever it lies.
constexpr long long kMostListedClockEdges = 20000;

// Where the listing of a clock's edges ends: its last edge that holds
// something, or the diagram's last time when that is later.
double ClockListEnd(TClock& clock) {
  const TClockEventBlock* block = clock.GetClockEventBlock();
  double end = block ? block->GetLastRealEventTime() : 0.0;
  if (TSigObjList* rows = GetScrSignals()) end = std::max(end, rows->ComputeLastEventTimeIncludingParms(true));
  return end;
}

bool BeforeListEnd(const TEventIterator& c, double end) { return c.Valid() && c.GetMinTime() <= end; }

// Whether the listing of the clock's edges is cut short: the edge after
// the most it lists still lies before the list's end.
bool ClockListCut(TClock& clock) {
  const TClockEventBlock* block = clock.GetClockEventBlock();
  if (!block || block->RealEvents.IsEmpty()) return false;
  const double end = ClockListEnd(clock);
  TEventIterator c = clock.GetFirstEventI();
  for (long long listed = 0; BeforeListEnd(c, end) && listed < kMostListedClockEdges; c.GoNext()) ++listed;
  return BeforeListEnd(c, end);
}

// An "evaluated.to" number: the nearest whole number in fixed notation,
// which is what readers of the markup expect there.
std::string WholeNumber(double v) {
  if (!std::isfinite(v)) return "0";
  char b[64];
  std::snprintf(b, sizeof b, "%.0f", std::round(v) == 0.0 ? 0.0 : std::round(v));
  return b;
}

std::string G10(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.10g", v);
  return b;
}

// The leading number of a text (0 when it does not begin with one), read
// in the C locale whatever the user's locale.  The runs of blanks, digits
// and points are found by the C library: every edge of a waveform has two
// times to read.
double LeadingNumber(const char* text) {
  if (!text) return 0.0;
  const char* first = text + std::strspn(text, " ");
  const char* end = first + (*first == '+' || *first == '-');
  end += std::strspn(end, "0123456789.");
  if (*end == 'e' || *end == 'E') {
    const char* k = end + 1;
    k += *k == '+' || *k == '-';
    if (const std::size_t digits = std::strspn(k, "0123456789")) end = k + digits;
  }
  const std::size_t n = static_cast<std::size_t>(end - first);
  if (n == 0) return 0.0;
  // The number alone, where it is short (as numbers are) without a copy
  // on the heap; what strtod takes of it is what the scan for a double
  // took (a sign, digits and points alone read as 0).
  char buffer[64];
  std::string longer;
  const char* num = buffer;
  if (n < sizeof buffer) {
    std::memcpy(buffer, first, n);
    buffer[n] = '\0';
  } else {
    longer.assign(first, n);
    num = longer.c_str();
  }
  const double v = std::strtod(num, nullptr);
  return std::isfinite(v) ? v : 0.0;
}

// A whole-text number (strict); false for formulas.
bool PlainNumber(const char* text, double& v) {
  if (!text || !*text) return false;
  char* end = nullptr;
  v = std::strtod(text, &end);
  return end && *end == '\0' && std::isfinite(v);
}

// A decimal text with its point moved by k places (k > 0: times 10^k), done
// on the digits so that the time reads back exactly.  Only plain decimals
// ("-12.5"); anything else gives an empty text.
std::string ShiftPoint(std::string_view text, int k) {
  std::string sign;
  if (!text.empty() && text[0] == '-') {
    sign = "-";
    text.remove_prefix(1);
  }
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
      text.find('.') != text.rfind('.'))
    return std::string();
  const std::size_t dot = text.find('.');
  std::string digits(text.substr(0, dot));
  if (dot != std::string_view::npos) digits += text.substr(dot + 1);
  long point = static_cast<long>(dot == std::string_view::npos ? text.size() : dot) + k;
  if (point <= 0) {
    digits.insert(0, static_cast<std::size_t>(1 - point), '0');
    point = 1;
  }
  if (static_cast<std::size_t>(point) > digits.size()) digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
  std::string whole = digits.substr(0, static_cast<std::size_t>(point));
  std::string fraction = digits.substr(static_cast<std::size_t>(point));
  const std::size_t lead = whole.find_first_not_of('0');
  whole = lead == std::string::npos ? "0" : whole.substr(lead);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (whole == "0" && fraction.empty()) sign.clear();
  return sign + whole + (fraction.empty() ? "" : "." + fraction);
}

// Decimal places from base units to display units (3 a unit step).
int DisplayShift() {
  const TOptions* o = GetOptions();
  return o ? 3 * (static_cast<int>(o->GetDisplayTimeUnit()) - static_cast<int>(o->GetBaseTimeUnit())) : 0;
}

// A time in base units as the shortest fixed decimal that reads back to it,
// then in display units.
std::string DisplayTimeText(double v) {
  char b[400];
  const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed);
  const std::string shifted = ShiftPoint(std::string_view(b, static_cast<std::size_t>(r.ptr - b)), -DisplayShift());
  return shifted.empty() ? Exact(v) : shifted;
}

template <class T, class F>
void ForEach(const DList<T>& list, F f) {
  for (const DListElement<T>* e = list.head.next; e != &list.tail; e = e->next) f(e->item);
}

const char* Dir(const TSignalObj* row) { return row->GetDirection(); }

const char* ConnType(const char* d) {
  const std::string s(d ? d : "");
  if (s == "shared output" || s == "output" || s == "persistent output") return "O";
  if (s == "input") return "I";
  if (s == "inout" || s == "persistent inout") return "IO";
  if (s == "internal") return "NC";
  return "";
}

const char* DirectionOf(const char* connType) {
  const std::string s(connType ? connType : "");
  if (s == "I") return "input";
  if (s == "IO") return "inout";
  if (s == "NC") return "internal";
  return "output";
}

std::string RowId(const TSignalObj* row) { return gIdHash->NewId(row); }
std::string ConnId(const TSignalObj* row) { return gIdHash->NewId(&row->name); }
std::string GroupId(const TBus* bus) { return gIdHash->NewId(&bus->Members); }
std::string WaveId(const TSignalObj* row) { return gIdHash->NewId(&row->Props); }
std::string EdgeId(const TSmartEvent& e) {
  std::string id = gIdHash->NewId(e.EventI.GetHashKey());
  if (const TSignalObj* row = e.GetSignal(); row && row->IsBus()) id += "B";
  return id;
}

// The label kinds by their word; kind 8 (name and values) has no word of
// its own and goes out as the name.
constexpr const char* kLabelWords[] = {"name", "minmax", "formula", "margin", "comment",
                                       "measure", "default", "text", "name", "blank"};

int LabelKindOf(std::string word) {
  for (char& ch : word) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (int k = 0; k < 10; ++k)
    if (k != 6 && k != 8 && word == kLabelWords[k]) return k;
  return 6;
}

bool OnEdge(const TSmartEvent& e) { return e.GetSignal() && e.IsValid(); }

// Parameters whose edges the file can name again.
bool CarriedParm(const TParm* p) {
  switch (p->Type) {
    case kParmDelay:
    case kParmSetup:
    case kParmHold: return OnEdge(p->StartEvent) && OnEdge(p->EndEvent);
    case kParmSample: return p->EndEvent.GetSignal() && (!p->IsRelative() || OnEdge(p->StartEvent));
    case kParmSampleDelay: return OnEdge(p->EndEvent);
    case kParmTriggeredSample: return p->EndEvent.GetSignal() != nullptr;
    default: return false;
  }
}

void SplitUnitExponent(double u, int& unit, double& factor) {
  const double e = std::floor(std::log10(u) + 1e-9);
  int k = static_cast<int>(std::floor(e / 3.0));
  double big = std::pow(10.0, 3.0 * k);
  factor = u / big;
  if (k < -5) {
    factor *= big / 1e-15;
    k = -5;
  } else if (k > 2) {
    factor *= big / 1e6;
    k = 2;
  }
  // Unit texts of the form 1e-9 give factors a rounding step away from 1.
  const double r = std::round(factor * 1e9) / 1e9;
  if (std::fabs(r - factor) < 1e-9 * std::fabs(factor)) factor = r;
  unit = k + 5;
}

// A unit text such as "1e-9 s" as seconds (lower-cased, every "s" gone).
double UnitSeconds(const char* text) {
  std::string s;
  for (const char* p = text; p && *p; ++p) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    if (c != 's') s += c;
  }
  return LeadingNumber(s.c_str());
}

}  // namespace

// --- Helpers --------------------------------------------------------------

const char* TdmlUnitText(int unit) { return unit >= 0 && unit < 8 ? kUnitTexts[unit] : ""; }

int TdmlStringToDelayRule(const char* text) {
  std::string s;
  for (const char* p = text; p && *p; ++p) s += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  if (s == "first") return 1;
  if (s == "last") return 2;
  if (s == "max.uncertainty") return 3;
  if (s == "min.uncertainty") return 4;
  return 0;
}

const char* TdmlDelayRuleString(int rule) {
  switch (rule) {
    case 1: return "first";
    case 2: return "last";
    case 3: return "max.uncertainty";
    case 4: return "min.uncertainty";
    default: return "";
  }
}

const char* ColorrefToHexString(char* buffer, COLORREF color) {
  std::snprintf(buffer, 7, "%02X%02X%02X", static_cast<unsigned>(color & 0xFF),
                static_cast<unsigned>((color >> 8) & 0xFF), static_cast<unsigned>((color >> 16) & 0xFF));
  return buffer;
}

COLORREF HexStringToColorref(const char* text) {
  unsigned long v = 0;
  const char* p = text ? text : "";
  while (*p == ' ') ++p;
  for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p) {
    const int d = std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : std::toupper(*p) - 'A' + 10;
    v = ((v << 4) | static_cast<unsigned long>(d)) & 0xFFFFFFul;
  }
  const unsigned long b = v & 0xFF, g = (v >> 8) & 0xFF, r = (v >> 16) & 0xFF;
  return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

bool IsTdmlFileName(const char* path) {
  if (!path) return false;
  std::string p(path);
  const auto slash = p.find_last_of('/');
  const auto dot = p.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = p.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".tdml" || ext == ".tdm";
}

// One write of the active diagram as markup, made element by element into
// the list, which streams them out.  A plain class rather than the list, as
// the reader: in the sanitizer build each call of a member of the list,
// which has virtual functions, checks its type, and the writers make
// elements at hundreds of places.
class TTdmlWriter {
 public:
  explicit TTdmlWriter(TTDMLList& l) : list(l) {}
  TTdmlWriter(const TTdmlWriter&) = delete;
  TTdmlWriter& operator=(const TTdmlWriter&) = delete;

  void Write();

 private:
  TElement* Psh(const char* name, TAttributeList* attrs, TElement::ElemTypes type, const char* text = nullptr,
                const char* id = nullptr, bool inlineSection = false);
  void PshText(const char* name, TAttributeList* attrs, const std::string& text);
  void PshEmpty(const char* name, TAttributeList* attrs);
  std::ostream* StreamOut() const;
  int StreamLevel() const;

  void MakeRootAttributes(TAttributeList& root);
  void MakeTDMLAdminInfo();
  void MakeSources();
  void MakeTDMLConnGroup();
  void MakeSignals();
  void MakeGridAtts(TAttributeList& atts, TSignalObj* row);
  // An attribute of an edge element, its value not copied.  A number
  // (plain) is known to hold nothing to escape.
  struct TEdgeAtt {
    const char* name;
    std::string_view value;
    bool plain = false;
  };
  // A waveform's "e" element, written as PshEmpty would write it but
  // without making its elements: a waveform writes one for every edge.
  void PshEdge(const TEdgeAtt* atts, std::size_t count);
  void MakeWaveform(TSignal* row);
  void MakeWaveform(TClock* clock);
  void MakeWaveform(TBus* bus);
  void MakeClockInfo(TClock* clock);
  void MakeEdgeRel();
  void MakeAnnotation();
  void MakeViewGroup();
  void MakeCCList();
  void MakeAliasList();
  void MakeFontList();
  void MakeUserDefined(const TPropList* props, const std::vector<std::pair<std::string, std::string>>& extra = {});
  // One user.defined entry of a one-line value (line ends left out).
  void PshUserDefinedLine(std::string_view name, std::string_view value);
  void MakeExpression(const char* text, double value, const char* rtfText = nullptr);
  void MakeRelationship(TParm* p);
  // The identifier of a parameter's edge.  On a bus the edge is the one of
  // the first member that changes at that time: the bus waveform names
  // only that one.
  std::string ParmEdgeId(const TSmartEvent& e);
  // The member of a bus edge that is not the first member changing then
  // goes out beside the edge's identifier, which names the first one.
  void PshBusMember(TAttributeList& a, const char* attribute, const TSmartEvent& e);
  // Gives every edge a parameter names its identifier before the
  // waveforms are written, so that their "e" elements carry it.
  void RegisterParmEdges();
  // Time markers: a relationship each in "edge.relationships" and an
  // entry each in the diagram's own "cc.list" with their name, comment and
  // times (tdmlrich.cpp).
  void MakeMarkers();
  void MakeMarkerEntries();
  // Rich text as emphasis content: runs in "highlight", "super" and "sub";
  // a text of several lines as a "code.listing" of "line" elements.
  void MakeEmphs(const rtf::TRichText& text);
  void MakeRich(const char* rtfText, const char* plain);
  // Gives every edge a text object or a marker leans on its identifier
  // before the waveforms are written.
  void RegisterAttachableEdges();
  std::string FontId(TFontObject* font);
  // An element with rich content: its start, the content, its end.
  void PshRich(const char* name, TAttributeList* attrs, const char* rtfText, const char* plain);

  std::vector<TSignalObj*> rowOrder;  // the rows as written, for grid positions
  // The fonts "font.list" writes, in order of first mention.
  std::vector<TFontObject*> fonts;
  // Markers go into one section and texts into another; where a text
  // stands before a marker in the diagram, each carries its place in the
  // list ("list.position"), and the reader puts them back in that order.
  std::unordered_map<const TAttachable*, int> attachablePlaces;
  void PshListPosition(TAttributeList& a, const TAttachable* item);
  TTDMLList& list;
  // The text of an element written straight into the stream, its room kept.
  std::string elementText;
};

// One read of a markup document into the active diagram.  The readers
// reach the elements, their sections and the read's indexes for every
// element; a plain class rather than the list, whose virtual functions make
// the sanitizer build check the object's type at each such use.
class TTdmlReader {
 public:
  using Cursor = TXMLList::Cursor;
  TTdmlReader(TXMLList& l, const std::vector<TElement*>& e) : list(l), elements(e) {}
  ~TTdmlReader();
  TTdmlReader(const TTdmlReader&) = delete;
  TTdmlReader& operator=(const TTdmlReader&) = delete;

  bool Read();

  // The sections the readers look for under the root, by the start
  // elements of their names in document order (found by CheckVocabulary).
  enum TIndexed { kSignal, kConnGroup, kCcList, kEdgeRelationships, kAnnotation, kToolName, kConnSource,
                  kViewGroup, kAliasList, kFontList, kIndexedNames, kNotIndexed = kIndexedNames };

 private:
  Cursor Size() const { return elements.size(); }
  TElement* At(Cursor c) const;
  // The end element that closes the start element at c (the end when the
  // list ends first); any other element is its own end.
  Cursor SectionEnd(Cursor c) const;
  // The first of them, or the end.
  Cursor First(TIndexed name) const { return starts[name].empty() ? Size() : starts[name].front(); }
  bool Fail(const TElement* at, const std::string& what);

  // value × the time scale; a non-zero scale (a unit in seconds) first
  // sets the time scale and the base time unit from it.
  double AdjustTime(double value, double scale);
  // Sets the display time unit from a unit in seconds.
  void SetDispTime(double seconds);

  bool GetRootAttributes(const TElement& root);
  bool GetTDMLAdminInfo();
  bool GetSources();
  bool GetSignals();
  bool GetGridAtts(TSignalObj* row, const TElement& signal);
  // False, with the error set at the edge's element, for an edge whose
  // times are not before the latest time a diagram holds.
  bool EdgeTimesHeld(const TElement* e, double te, double tl, const char* rowName);
  bool GetWaveForm(TSignal* row, Cursor signal);
  bool GetClockWaveForm(TClock* clock, Cursor signal);
  bool GetBusWaveForm(TBus* bus, Cursor signal);
  bool GetClockInfo(TClock* clock, Cursor signal);
  bool GetTDMLConnGroup();
  bool GetEdgeRel();
  bool GetRelationship(Cursor c);
  bool GetSampleTest(TSample* s, Cursor rel);
  // Triggered samples and delayed transitions join the samples they name.
  bool LinkSampleOwners();
  // The edge registered under the attribute's identifier; false, with the
  // error set, when the file names an edge it does not hold.
  bool ResolveEdge(const TElement& e, const char* attribute, TSmartEvent& edge);
  // Moves a resolved bus edge to the member that the attribute names.
  void ResolveBusMember(const TElement& e, const char* attribute, TSmartEvent& edge);
  bool ResolveRow(const TElement& e, const char* attribute, TSignalObj*& row);
  bool GetAnnotation();
  bool GetCCLists();
  bool GetFormula(Cursor entry, const char* valueType, std::string& text, std::string* rich = nullptr);
  bool GetMarker(Cursor rel);
  // The runs of the emphasis content between two cursors; "line" elements
  // start new lines.
  rtf::TRichText GetEmphs(Cursor from, Cursor end) const;
  // The rich content of the element at c (emphasis or a code listing) as
  // the model keeps it: RTF in the drawing font, or the plain text when it
  // carries no emphasis (rich is then empty).
  // Parameter texts are made in the formula font, not the drawing font.
  void GetRich(Cursor c, std::string& plain, std::string& rich, bool formulaFont = false) const;
  bool GetViewGroup();
  bool GetAliasList();
  bool GetFontList();
  void ReadFont(const TElement& font, TFontObject& into);
  bool GetUserDefined(TPropList* props, Cursor owner);
  bool CheckVocabulary();
  void ReadListPosition(const TElement& e, TAttachable* item);
  void RestoreAttachableOrder();

  // The text of the element after the start element at c, when it is a
  // text element; empty otherwise.
  const std::string& TextAfter(Cursor c) const;
  // The first child start element of that name inside the section at c.
  Cursor Child(Cursor c, const char* name) const;

  TXMLList& list;
  const std::vector<TElement*>& elements;
  mutable std::vector<Cursor> sectionEnds;
  std::array<std::vector<Cursor>, kIndexedNames> starts;
  // The start elements that hold properties ("user.defined", "width") or
  // own their own ("signal", "tdml.cc", "relationship"), in document order:
  // a walk for the properties of a section visits these alone.
  std::vector<Cursor> propertyStarts;
  double timeScale = 1.0;
  bool writtenByOwnTool = false;
  std::vector<TSource*> sources;
  std::unordered_map<std::string, TSource*> sourceIds;
  std::unordered_map<std::string, TSignalObj*> rowIds;
  std::unordered_map<std::string, TBus*> groupIds;
  // Edges by identifier: the row, the row that holds the event (a member
  // for a bus edge) and the event's number there (its 0-based position on a
  // signal, its edge number on a clock).  Numbers, not cursors: cursors do
  // not survive the events added after them.
  struct TEdgeRef {
    TSignalObj* row;
    TSignalObj* owner;
    long long n;
  };
  std::unordered_map<std::string, TEdgeRef> edgeIds;
  std::unordered_map<const TBus*, Cursor> busSignals;
  // Samples by the identifier of their relationship, and the relationships
  // that name an owner sample.
  std::unordered_map<std::string, TParm*> sampleIds;
  std::vector<std::pair<TParm*, Cursor>> pendingOwners;
  // Marker entries of the constraint lists by identifier (they hold no
  // named value), and the "font" elements by identifier.
  std::unordered_map<std::string, Cursor> markerEntries;
  std::unordered_map<std::string, Cursor> fontIds;
  std::unordered_map<std::string, TParmData*> valueIds;
  // Texts and markers with their place in the list ("list.position").
  std::vector<std::pair<int, TAttachable*>> readPlaces;
};

// --- The list -------------------------------------------------------------

TTDMLList::TTDMLList() { docType = kTdmlDocType; }

TTDMLList::~TTDMLList() = default;

TTdmlReader::~TTdmlReader() {
  for (TSource* s : sources) delete s;
}

TElement* TTdmlReader::At(Cursor c) const { return c < elements.size() ? elements[c] : nullptr; }

TTdmlReader::Cursor TTdmlReader::SectionEnd(Cursor c) const {
  if (c >= elements.size() || elements[c]->type != TElement::kStart) return c;
  if (sectionEnds.empty()) MatchSectionEnds(elements, sectionEnds);
  return sectionEnds[c];
}


bool TTdmlReader::Fail(const TElement* at, const std::string& what) { return list.Fail(at, what); }

double TTdmlReader::AdjustTime(double value, double scale) {
  if (scale > 0.0 && std::isfinite(scale)) {
    int unit = 0;
    double factor = 1.0;
    SplitUnitExponent(scale, unit, factor);
    timeScale = factor;
    if (TOptions* o = GetOptions()) o->SetBaseTimeUnit(static_cast<TUnit>(unit));
  }
  return value * timeScale;
}

void TTdmlReader::SetDispTime(double seconds) {
  if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
  int unit = 0;
  double factor = 1.0;
  SplitUnitExponent(seconds, unit, factor);
  if (TOptions* o = GetOptions()) o->SetDisplayTimeUnit(static_cast<TUnit>(unit));
}

const std::string& TTdmlReader::TextAfter(Cursor c) const {
  // The element's own text, not a copy: most readers want it as C text.
  static const std::string none;
  const TElement* e = At(c + 1);
  return e && e->type == TElement::kText ? e->text : none;
}

TTdmlReader::Cursor TTdmlReader::Child(Cursor c, const char* name) const {
  const Cursor end = SectionEnd(c);
  const std::size_t length = std::strlen(name);
  for (Cursor i = c + 1; i < end; ++i)
    if (elements[i]->type == TElement::kStart && TXMLList::Named(elements[i], name, length)) return i;
  return Size();
}

// --- Layout ---------------------------------------------------------------

namespace {

// What the layout of the next element depends on: whether it stands
// inside an inline section, the type of the element written last and
// whether that closed emphasis.
struct TLayoutState {
  bool inlineState = false;
  TElement::ElemTypes lastType = TElement::kStart;
  bool lastWasEmphasis = false;
};
TLayoutState gLayout;

// Elements written straight into the text begin as SaveElement lays out a
// start element that is no emphasis, at the stream's level...
void BeginDirectText(std::string& out, int level) {
  out.clear();
  if (!gLayout.inlineState) {
    out += '\n';
    out.append(static_cast<std::size_t>(std::max(level, 0)) * 2, ' ');
  }
}

// ...and leave the layout as after an end element that is no emphasis.
void EndDirectText(std::ostream& os, const std::string& out) {
  os.write(out.data(), static_cast<std::streamsize>(out.size()));
  gLayout.lastType = TElement::kEnd;
  gLayout.lastWasEmphasis = false;
}

}  // namespace

void TTDMLList::SaveElement(const TElement* e, std::ostream& os, int depth) {
  bool& inlineState = gLayout.inlineState;
  TElement::ElemTypes& lastType = gLayout.lastType;
  bool& lastWasEmphasis = gLayout.lastWasEmphasis;
  const std::size_t indent = static_cast<std::size_t>(depth > 0 ? depth : 0) * 2;
  const bool emphasis = e->Is("sub") || e->Is("super") || e->Is("highlight");
  // The element's text is made whole and goes out in one write.
  std::string& out = elementText;
  out.clear();
  switch (e->type) {
    case TElement::kStart:
      if (!emphasis && !inlineState) {
        out += '\n';
        out.append(indent, ' ');
      }
      e->AppendTag(out);
      break;
    case TElement::kText: AppendEscaped(out, e->text); break;
    case TElement::kEnd:
      // After emphasis the element's text goes on: a line break or an
      // indent there would be part of the text for every other reader.
      if (lastType == TElement::kEnd && !inlineState && !lastWasEmphasis) {
        if (!e->Is("parm.symbol")) out += '\n';
        out.append(indent, ' ');
      }
      e->AppendTag(out);
      break;
  }
  os.write(out.data(), static_cast<std::streamsize>(out.size()));
  lastType = e->type;
  lastWasEmphasis = e->type == TElement::kEnd && emphasis;
  if (e->inlineSection) inlineState = e->type == TElement::kStart;
}

// --- Writing --------------------------------------------------------------

namespace {

// An attribute list of the writer, its room taken from the lists made
// before it and given back when it goes: a document written makes a list
// for most of its thousands of elements, and each allocated its room anew,
// several times over as its attributes were added.
class TWriterAttributes : public TAttributeList {
 public:
  TWriterAttributes() {
    std::vector<std::vector<TSGMLAttribute>>& room = Room();
    if (!room.empty()) {
      attributes.swap(room.back());
      room.pop_back();
    }
  }
  ~TWriterAttributes() {
    std::vector<std::vector<TSGMLAttribute>>& room = Room();
    attributes.clear();
    if (attributes.capacity() > 0 && room.size() < kKept) room.push_back(std::move(attributes));
  }
  TWriterAttributes(const TWriterAttributes&) = delete;
  TWriterAttributes& operator=(const TWriterAttributes&) = delete;

 private:
  // More than the writer ever holds at once.
  static constexpr std::size_t kKept = 16;
  static std::vector<std::vector<TSGMLAttribute>>& Room() {
    thread_local std::vector<std::vector<TSGMLAttribute>> room = [] {
      std::vector<std::vector<TSGMLAttribute>> r;
      r.reserve(kKept);
      return r;
    }();
    return room;
  }
};

}  // namespace


void TTdmlWriter::PshEdge(const TEdgeAtt* atts, std::size_t count) {
  std::ostream* os = StreamOut();
  if (!os) {
    TWriterAttributes a;
    for (std::size_t i = 0; i < count; ++i) a.Psh(atts[i].name, std::string(atts[i].value));
    PshEmpty("e", &a);
    return;
  }
  // A start element "e" directly followed by its end: "e" opens no inline
  // section.
  std::string& out = elementText;
  BeginDirectText(out, StreamLevel());
  out += "<e";
  for (std::size_t i = 0; i < count; ++i) {
    // An empty value is written as no attribute, as TSGMLAttribute does.
    if (atts[i].value.empty()) continue;
    out += ' ';
    out += atts[i].name;
    out += "=\"";
    if (atts[i].plain) out += atts[i].value;
    else AppendEscaped(out, atts[i].value);
    out += '"';
  }
  out += "></e>";
  EndDirectText(*os, out);
}

void TTdmlWriter::MakeRootAttributes(TAttributeList& root) {
  TOptions* o = GetOptions();
  TDiagramStyle* style = GetDiagramStyle();
  if (o) {
    root.Psh("default.time.units", TdmlUnitText(o->GetBaseTimeUnit()));
    root.Psh("user.time.units", TdmlUnitText(o->GetDisplayTimeUnit()));
    root.Psh("show.delays", o->ShowDelays ? "1" : "0");
    root.Psh("show.holds", o->ShowHolds ? "1" : "0");
    root.Psh("show.samples", o->ShowSamples ? "1" : "0");
    root.Psh("show.setups", o->ShowSetups ? "1" : "0");
  }
  if (style) {
    root.Psh("line.thickness", style->WaveFormWidth);
    const int slope = style->SlantedEdges ? style->SlantAngle : 90;
    root.Psh("rising.slope.degrees", std::to_string(slope));
    root.Psh("falling.slope.degrees", std::to_string(slope));
    root.Psh("foreground.color", std::to_string(static_cast<std::int32_t>(style->WaveFormColor)));
  }
  if (o) root.Psh("background.color", std::to_string(static_cast<std::int32_t>(o->DrawWndBackColor)));
  root.Psh("show.uncertainty", "ALL");
  if (o) root.Psh("delay.rule", TdmlDelayRuleString(o->DefDelayRule));
  if (style && style->HasOwnFont()) root.Psh("font.ptr", FontId(style));
  // The snap grids and the row layout have no place of their own in the
  // markup; without them a read would fall back to the defaults (a 1 ns
  // edge snap would become one base unit).
  if (o) {
    root.Psh("edge.grid", Exact(o->EdgeGridX));
    root.Psh("text.grid.x", Exact(o->TextGridX));
    root.Psh("text.grid.y", std::to_string(o->TextGridY));
  }
  if (style) {
    root.Psh("label.offset", std::to_string(style->LabelOffset));
    root.Psh("dynamic.signal.height", style->DynamSizedSignals ? "1" : "0");
  }
}

void TTDMLList::CreateElementList() {
  TTdmlWriter writer(*this);
  writer.Write();
}

TElement* TTdmlWriter::Psh(const char* name, TAttributeList* attrs, TElement::ElemTypes type, const char* text,
                           const char* id, bool inlineSection) {
  return list.Psh(name, attrs, type, text, id, inlineSection);
}
void TTdmlWriter::PshText(const char* name, TAttributeList* attrs, const std::string& text) {
  list.PshText(name, attrs, text);
}
void TTdmlWriter::PshEmpty(const char* name, TAttributeList* attrs) { list.PshEmpty(name, attrs); }
std::ostream* TTdmlWriter::StreamOut() const { return list.StreamOut(); }
int TTdmlWriter::StreamLevel() const { return list.StreamLevel(); }

void TTdmlWriter::Write() {
  ResetMarkupIds();
  rowOrder.clear();
  if (TSigObjList* rows = GetScrSignals())
    for (TSigObjIterator it(rows); it.NotAtTail(); it.PostInc()) rowOrder.push_back(it.Current());
  // The style's font goes first into the font list, named from the root.
  fonts.clear();
  TWriterAttributes root;
  MakeRootAttributes(root);
  Psh("timing.diagram", &root, TElement::kStart);
  RegisterParmEdges();
  RegisterAttachableEdges();
  MakeTDMLAdminInfo();
  MakeSources();
  MakeTDMLConnGroup();
  MakeSignals();
  MakeEdgeRel();
  MakeAnnotation();
  MakeViewGroup();
  MakeCCList();
  MakeAliasList();
  MakeFontList();
  MakeUserDefined(GetProjPropList());
  Psh("timing.diagram", nullptr, TElement::kEnd);
}

void TTdmlWriter::MakeTDMLAdminInfo() {
  Psh("tdml.admin.info", nullptr, TElement::kStart);
  TWriterAttributes a;
  a.Psh("id", NextXId());
  Psh("tool.info", &a, TElement::kStart);
  a.Psh("id", NextXId());
  PshText("tool.name", &a, "kelvane");
  a.Psh("id", NextXId());
  PshText("tool.type", &a, kToolType);
  Psh("tool.info", nullptr, TElement::kEnd);
  Psh("tdml.admin.info", nullptr, TElement::kEnd);
}

void TTdmlWriter::MakeSources() {
  Psh("sources", nullptr, TElement::kStart);
  TWriterAttributes a;
  a.Psh("id", NextXId());
  Psh("conn.source", &a, TElement::kStart);
  if (TSigObjList* rows = GetScrSignals()) {
    for (TSigObjIterator it(rows); it.NotAtTail(); it.PostInc()) {
      TSignalObj* row = it.Current();
      a.Psh("conn.type", ConnType(Dir(row)));
      a.Psh("id", ConnId(row));
      Psh("connection", &a, TElement::kStart);
      a.Psh("id", NextXId());
      PshText("conn.name", &a, static_cast<const char*>(row->name));
      Psh("connection", nullptr, TElement::kEnd);
    }
  }
  Psh("conn.source", nullptr, TElement::kEnd);
  Psh("sources", nullptr, TElement::kEnd);
}

void TTdmlWriter::MakeTDMLConnGroup() {
  TSigObjList* rows = GetScrSignals();
  if (!rows) return;
  for (TSigObjIterator it(rows); it.NotAtTail(); it.PostInc()) {
    TBus* bus = it.Current()->ToBus();
    if (!bus) continue;
    TWriterAttributes a;
    a.Psh("id", GroupId(bus));
    Psh("tdml.conn.group", &a, TElement::kStart);
    PshText("conn.group.mnemonic", nullptr, static_cast<const char*>(bus->name));
    a.Psh("id", NextXId());
    PshText("conn.group.name", &a, static_cast<const char*>(bus->name));
    // Members from the last to the first: the reader appends them in
    // reverse, which gives the bus its order back.
    std::vector<std::string> ids;
    ForEach(bus->Members, [&](TSignal* s) { ids.push_back(s->IsPlainSignal() ? RowId(s) : std::string()); });
    std::string text;
    for (auto r = ids.rbegin(); r != ids.rend(); ++r) text += " " + *r;
    if (!text.empty()) text.erase(0, 1);
    a.Psh("connections", CutText(text.c_str(), TElement::kMaxText));
    PshEmpty("conn.ids", &a);
    Psh("tdml.conn.group", nullptr, TElement::kEnd);
  }
}

void TTdmlWriter::MakeGridAtts(TAttributeList& atts, TSignalObj* row) {
  const TGridOptions& g = row->GridOptions;
  char hex[8];
  atts.Psh("show.grid", g.Enabled ? "1" : "0");
  atts.Psh("grid.color", ColorrefToHexString(hex, g.Color));
  atts.Psh("grid.style", g.PenStyle >= 0 && g.PenStyle < 5 ? kGridStyles[g.PenStyle] : "");
  atts.Psh("draw.min", g.AtMinTime ? "1" : "0");
  auto rowAt = [&](int pos) -> TSignalObj* {
    return pos > 0 && static_cast<std::size_t>(pos) <= rowOrder.size() ? rowOrder[static_cast<std::size_t>(pos) - 1]
                                                                       : nullptr;
  };
  if (TSignalObj* r = rowAt(g.FirstSignal)) atts.Psh("first.signal", RowId(r));
  if (TSignalObj* r = rowAt(g.LastSignal)) atts.Psh("last.signal", RowId(r));
  // The grid's edges by identifier; where the edge has none to give (past
  // the row's last event, a computed clock edge, a bus) by its number.
  auto edge = [&](int n) -> std::string {
    TSignal* s = row->ToSignal();
    if (!s || row->IsBus() || row->IsSpacer()) return std::to_string(n);
    TEventIterator e = s->GetEventI(n);
    if (!e.Valid() || (row->ToClock() && !e.IsRealEvent())) return std::to_string(n);
    return gIdHash->NewId(e.GetHashKey());
  };
  if (g.FirstEvent != 0) atts.Psh("first.edge", edge(g.FirstEvent));
  if (g.LastEvent >= 0) atts.Psh("last.edge", edge(g.LastEvent));
  atts.Psh("edges.per.cycle", std::to_string(g.EventsPerLine));
}

void TTdmlWriter::MakeExpression(const char* text, double value, const char* rtfText) {
  TWriterAttributes a;
  a.Psh("expression.handling", "Quennarble");
  Psh("tdml.expression", &a, TElement::kStart);
  a.Psh("id", NextXId());
  PshRich("expression", &a, rtfText, text ? text : "");
  // An empty formula has no value to give.
  if (text && *text) PshText("evaluated.to", nullptr, WholeNumber(value));
  Psh("tdml.expression", nullptr, TElement::kEnd);
}

namespace {

// A clock's values in the markup's order, written and read by one step for
// all: the formula, the text a file without it stands for, and whether the
// markup holds the whole jitter where the program keeps half of it.
struct TClockValue {
  const char* name;
  const char* fallback;
  TExpr* (TClock::*get)() const;
  char (TClock::*set)(const char*);
  bool jitter;
};
constexpr TClockValue kClockValues[] = {
    {"period", "100", &TClock::GetPeriodExpr, &TClock::SetPeriodExprStr, false},
    {"duty.cycle", "50", &TClock::GetDutyExpr, &TClock::SetDutyExprStr, false},
    {"time.offset", "0", &TClock::GetOffsetExpr, &TClock::SetOffsetExprStr, false},
    {"jitter.falling", "0", &TClock::GetFallJitterExpr, &TClock::SetFallJitterExprStr, true},
    {"jitter.rising", "0", &TClock::GetRiseJitterExpr, &TClock::SetRiseJitterExprStr, true},
    {"uncertainty.falling", "0", &TClock::GetMaxUncertFallExpr, &TClock::SetMaxUncertFallExprStr, false},
    {"uncertainty.rising", "0", &TClock::GetMaxUncertRiseExpr, &TClock::SetMaxUncertRiseExprStr, false}};

}  // namespace

void TTdmlWriter::MakeClockInfo(TClock* c) {
  // What makes a clock derived from another one: the markup has no words
  // for it, and without it the clock would run on its own after a read.
  TWriterAttributes derived;
  auto text = [](TExpr* e) { return e ? std::string(static_cast<const char*>(e->GetExpr())) : std::string(); };
  if (!(c->GetMasterClockName() == "None")) derived.Psh("master.clock", static_cast<const char*>(c->GetMasterClockName()));
  if (!(c->GetReferenceClockName() == "None"))
    derived.Psh("reference.clock", static_cast<const char*>(c->GetReferenceClockName()));
  derived.Psh("divisor", text(c->GetDivisorExpr()));
  derived.Psh("pulse.width", text(c->GetPulseWidthExpr()));
  derived.Psh("pulse.offset", text(c->GetPulseOffsetExpr()));
  Psh("clock.info", &derived, TElement::kStart);
  for (const TClockValue& v : kClockValues) {
    TExpr* e = (c->*v.get)();
    Psh(v.name, nullptr, TElement::kStart);
    std::string formula = e ? static_cast<const char*>(e->GetExpr()) : "0";
    double value = e ? e->GetValue() : 0.0;
    double n = 0.0;
    // The markup holds the whole jitter, the program half of it; a formula
    // keeps its text (doubling would turn it into a number).
    if (v.jitter && PlainNumber(formula.c_str(), n)) formula = G10(2.0 * n), value = 2.0 * n;
    // The duty cycle's value is a percentage, whatever the formula's unit.
    if (e && e == c->GetDutyExpr()) value = c->GetDuty();
    MakeExpression(formula.c_str(), value);
    Psh(v.name, nullptr, TElement::kEnd);
  }
  Psh("clock.info", nullptr, TElement::kEnd);
}

void TTdmlWriter::MakeWaveform(TSignal* row) {
  TWriterAttributes a;
  a.Psh("id", WaveId(row));
  a.Psh("locked", row->IsLocked() ? "1" : "0");
  Psh("waveform", &a, TElement::kStart);
  if (row->IsSpacer() || row->Events.isEmpty()) {
    Psh("waveform", nullptr, TElement::kEnd);
    return;
  }
  // An element gives the state that follows an edge and the times, lock,
  // identifier and delay rule of the edge before it (the first element
  // the waveform's identifier and times 0).
  TFixed6 times[2][2];
  int now = 0;
  std::string_view te = "0", tl = "0";
  std::string id = WaveId(row) + "V";
  bool locked = false;
  const char* rule = "";
  TEdgeAtt atts[8];
  std::size_t n = 0;
  auto before = [&] {
    n = 0;
    if (locked) atts[n++] = {"locked", "1"};
    if (!id.empty()) atts[n++] = {"id", id};
    if (*rule) atts[n++] = {"delay.rule", rule};
  };
  // From the first edge: the edge nearest the diagram's start is the last
  // of several at that time, and the ones before it would be lost.
  for (TEventIterator c = row->Events.peekHead(); c.NotAtTail(); c.GoNext()) {
    char driven[16];
    const char state = c.GetState();
    before();
    atts[n++] = {"driven", IntText(driven, c.IsDriven()), true};
    atts[n++] = {"s", std::string_view(&state, 1)};
    atts[n++] = {"te", te, true};
    atts[n++] = {"tl", tl, true};
    if (const char* vs = c.GetExStateRaw(); vs && *vs) atts[n++] = {"vs", vs};
    PshEdge(atts, n);
    te = times[now][0].Of(c.GetMinTime());
    tl = times[now][1].Of(c.GetMaxTime());
    now = 1 - now;
    locked = c.IsEdgeLockedDirect();
    const char* edgeId = gIdHash->GetIdIfExists(c.GetHashKey());
    id.assign(edgeId ? edgeId : "");
    rule = TdmlDelayRuleString(c.GetDelayRule());
  }
  before();
  atts[n++] = {"te", te, true};
  atts[n++] = {"tl", tl, true};
  PshEdge(atts, n);
  Psh("waveform", nullptr, TElement::kEnd);
}

void TTdmlWriter::MakeWaveform(TClock* clock) {
  TClockEventBlock* block = clock->GetClockEventBlock();
  // A clock computes its edges: only the edges that hold something (real
  // events) need a waveform, and one without them has none.
  if (!block || block->RealEvents.IsEmpty()) return;
  const double end = ClockListEnd(*clock);
  TWriterAttributes a;
  a.Psh("id", WaveId(clock));
  a.Psh("locked", "1");
  Psh("waveform", &a, TElement::kStart);
  if (clock->GetOffset() != 0.0) {
    a.Psh("te", "0");
    a.Psh("s", std::string(1, clock->GetState(0)));
    a.Psh("id", WaveId(clock) + "V");
    PshEmpty("e", &a);
  }
  char q = clock->GetState(1);
  TFixed6 te, tl;
  auto edge = [&](const TEventIterator& c) {
    char driven[16];
    const char state = q;
    TEdgeAtt atts[6];
    std::size_t n = 0;
    atts[n++] = {"driven", IntText(driven, c.IsDriven()), true};
    atts[n++] = {"s", std::string_view(&state, 1)};
    q = c.GetState();
    atts[n++] = {"te", te.Of(c.GetMinTime()), true};
    atts[n++] = {"tl", tl.Of(c.GetMaxTime()), true};
    // Asking a computed edge for its key would make it a real event.
    std::string id;
    if (c.IsRealEvent()) {
      id = gIdHash->NewId(c.GetHashKey());
      atts[n++] = {"id", id};
      if (const char* vs = c.GetExStateRaw(); vs && *vs) atts[n++] = {"vs", vs};
    }
    PshEdge(atts, n);
  };
  TEventIterator c = clock->GetFirstEventI();
  for (long long listed = 0; BeforeListEnd(c, end) && listed < kMostListedClockEdges; c.GoNext()) edge(c), ++listed;
  // Past a cut list the edges that hold something follow, each with the
  // state before it, as the reader needs them.
  if (BeforeListEnd(c, end))
    for (const TBigEvent* r = block->RealEvents.GetFirst(); r; r = static_cast<const TBigEvent*>(r->next)) {
      const long long n = r->EventNumber;
      if (n < c.GetEventNumber()) continue;
      c.AdvanceBy(n - 1 - c.GetEventNumber());
      q = c.GetState();
      c.GoNext();
      edge(c);
      c.GoNext();
    }
  Psh("waveform", nullptr, TElement::kEnd);
}

void TTdmlWriter::MakeWaveform(TBus* bus) {
  TWriterAttributes a;
  a.Psh("id", WaveId(bus));
  a.Psh("locked", bus->IsLocked() ? "1" : "0");
  Psh("waveform", &a, TElement::kStart);
  // The bus's edges are its members' edges merged in time, one per time
  // (the first member that changes then); they carry identifiers only, the
  // value comes from the members.
  TEventIterator c;
  TFixed6 te, tl;
  std::string id;
  for (bus->GetNextEvent(-1.0, c); c.Valid(); bus->GetNextEvent(c.GetMinTime(), c)) {
    TEdgeAtt atts[4];
    std::size_t n = 0;
    if (const char* edgeId = gIdHash->GetIdIfExists(c.GetHashKey())) {
      id.assign(edgeId).append("B");
      atts[n++] = {"id", id};
    }
    atts[n++] = {"s", "V"};
    atts[n++] = {"te", te.Of(c.GetMinTime()), true};
    atts[n++] = {"tl", tl.Of(c.GetMaxTime()), true};
    PshEdge(atts, n);
  }
  Psh("waveform", nullptr, TElement::kEnd);
}

void TTdmlWriter::MakeSignals() {
  TSigObjList* rows = GetScrSignals();
  if (!rows) return;
  for (TSigObjIterator it(rows); it.NotAtTail(); it.PostInc()) {
    TSignalObj* row = it.Current();
    TClock* clock = row->ToClock();
    TBus* bus = row->ToBus();
    TWriterAttributes a;
    a.Psh("id", RowId(row));
    a.Psh("show", row->Hidden ? "0" : "1");
    MakeGridAtts(a, row);
    if (row->NoExport) a.Psh("no.export", "1");
    // The radix a row shows its values in (clocks have none).
    if (!clock) a.Psh("radix", static_cast<const char*>(row->GetRadix()));
    if (clock) {
      a.Psh("clock", "1");
      a.Psh("inverted", clock->GetInvert() ? "1" : "0");
    }
    Psh("signal", &a, TElement::kStart);
    if (bus) {
      a.Psh("tdml.conn.group.ids", GroupId(bus));
      PshText("tdml.conn.group.ptr", &a, static_cast<const char*>(bus->name));
    } else {
      a.Psh("conn.id", ConnId(row));
      PshText("conn.ptr", &a, static_cast<const char*>(row->name));
    }
    std::vector<std::pair<std::string, std::string>> extra;
    if (clock) {
      MakeClockInfo(clock);
      // The minimum uncertainties travel as properties of the row in the
      // file only; the diagram keeps them in its formulas.
      if (TExpr* e = clock->GetMinUncertRiseExpr()) extra.emplace_back("MinLH", static_cast<const char*>(e->GetExpr()));
      if (TExpr* e = clock->GetMinUncertFallExpr()) extra.emplace_back("MinHL", static_cast<const char*>(e->GetExpr()));
      MakeWaveform(clock);
    } else if (bus) {
      MakeWaveform(bus);
    } else if (TSignal* s = row->ToSignal()) {
      MakeWaveform(s);
    }
    MakeUserDefined(&row->Props, extra);
    Psh("signal", nullptr, TElement::kEnd);
  }
}

std::string TTdmlWriter::ParmEdgeId(const TSmartEvent& e) {
  TBus* bus = e.GetSignal() ? e.GetSignal()->ToBus() : nullptr;
  if (!bus || !e.EventI.Valid()) return EdgeId(e);
  const double t = e.EventI.GetMinTime();
  TEventIterator first = e.EventI;
  for (TSigIterator m(bus->Members); m.NotAtTail(); m.PostInc()) {
    TEventIterator at = m.Current()->GetNearestEvent(t);
    if (at.Valid() && at.GetMinTime() == t) {
      first = at;
      break;
    }
  }
  return std::string(gIdHash->NewId(first.GetHashKey())) + "B";
}

void TTdmlWriter::PshBusMember(TAttributeList& a, const char* attribute, const TSmartEvent& e) {
  TBus* bus = e.GetSignal() ? e.GetSignal()->ToBus() : nullptr;
  if (!bus || !e.EventI.Valid()) return;
  const double t = e.EventI.GetMinTime();
  bool firstFound = false;
  int n = 0;
  for (TSigIterator m(bus->Members); m.NotAtTail(); m.PostInc(), ++n) {
    TEventIterator at = m.Current()->GetNearestEvent(t);
    if (!at.Valid() || at.GetMinTime() != t) continue;
    if (at.GetHashKey() == e.EventI.GetHashKey()) {
      if (firstFound) a.Psh(attribute, std::to_string(n));
      return;
    }
    firstFound = true;
  }
}

void TTdmlWriter::RegisterParmEdges() {
  TParmList* parms = GetParms();
  if (!parms) return;
  ForEach(*parms, [&](TParm* p) {
    if (!CarriedParm(p)) return;
    switch (p->Type) {
      case kParmSample:
        if (p->IsRelative()) ParmEdgeId(p->StartEvent);
        break;
      case kParmSampleDelay: ParmEdgeId(p->EndEvent); break;
      case kParmTriggeredSample: break;
      default:
        ParmEdgeId(p->StartEvent);
        ParmEdgeId(p->EndEvent);
    }
  });
}

namespace {

// What a sample tests and does, an element for each field, written and read
// by one step for all of them.
struct TSampleTestField {
  const char* name;
  const char* (TSample::*get)() const;
  void (TSample::*set)(const char*);
};
constexpr TSampleTestField kSampleTestFields[] = {
    {"if.type", &TSample::GetIfType, &TSample::SetIfType},
    {"if.text", &TSample::GetIfText, &TSample::SetIfText},
    {"then.type", &TSample::GetThenType, &TSample::SetThenType},
    {"then.text", &TSample::GetThenText, &TSample::SetThenText},
    {"then.severity", &TSample::GetThenSeverityLevel, &TSample::SetThenSeverityLevel},
    {"else.type", &TSample::GetElseType, &TSample::SetElseType},
    {"else.text", &TSample::GetElseText, &TSample::SetElseText},
    {"else.severity", &TSample::GetElseSeverityLevel, &TSample::SetElseSeverityLevel}};

}  // namespace

void TTdmlWriter::MakeRelationship(TParm* p) {
  static const char* const types[] = {"", "delay", "setup", "hold", "", "sample", "sample.delay", "triggered.sample"};
  const bool sample = p->Type == kParmSample || p->Type == kParmTriggeredSample;
  TWriterAttributes a;
  a.Psh("type", types[p->Type]);
  // Triggered samples and delayed transitions name their sample by it.
  if (sample) a.Psh("id", gIdHash->NewId(p));
  if (p->ParmData) a.Psh("tdml.cc.ptr", gIdHash->NewId(p->ParmData));
  a.Psh("show", p->hidden ? "0" : "1");
  // The containing row goes out whenever there is one, as in the native
  // record; the level and the flag belong to a placement by the user, with
  // or without a row (a sample placed on its own lane keeps its level).
  if (TSignalObj* row = p->ContainingSignal.GetElement() ? p->ContainingSignal.Current() : nullptr)
    a.Psh("containing.signal.ptr", RowId(row));
  if (p->UserPlaced) {
    a.Psh("slot", std::to_string(p->SpaceLevel));
    // Without it the reader could not tell a placed parameter from one the
    // layout put there, and the user's placement would be lost.
    a.Psh("user.PLACED", "1");
  }
  if (p->OutArrows) a.Psh("out.arrows", "1");
  if (p->Type == kParmSampleDelay) {
    auto* d = static_cast<TSampleDelay*>(p);
    if (TSample* owner = d->GetOwner(); owner && CarriedParm(owner)) a.Psh("owner", gIdHash->NewId(owner));
    a.Psh("branch", d->GetKind() == 0 ? "then" : "else");
  } else if (p->Type == kParmTriggeredSample) {
    auto* t = static_cast<TTriggeredSample*>(p);
    if (TSample* owner = t->GetOwner(); owner && CarriedParm(owner)) a.Psh("owner", gIdHash->NewId(owner));
    const TTriggeredSampleType k = t->GetTriggerType();
    a.Psh("branch", k == kTrigThen ? "then" : k == kTrigElse ? "else" : "trig");
  }
  Psh("relationship", &a, TElement::kStart);
  if (p->Type == kParmSample || p->Type == kParmTriggeredSample) {
    if (TSignalObj* row = p->EndEvent.GetSignal()) a.Psh("target.signal.ptr", RowId(row));
    if (p->IsRelative()) {
      a.Psh("e.ptr", ParmEdgeId(p->StartEvent));
      PshBusMember(a, "e.member", p->StartEvent);
    }
    PshEmpty("one.edge", &a);
  } else if (p->Type == kParmSampleDelay) {
    a.Psh("target.signal.ptr", RowId(p->EndEvent.GetSignal()));
    a.Psh("e.ptr", ParmEdgeId(p->EndEvent));
    PshBusMember(a, "e.member", p->EndEvent);
    PshEmpty("one.edge", &a);
  } else {
    a.Psh("source.e", ParmEdgeId(p->StartEvent));
    PshBusMember(a, "source.member", p->StartEvent);
    a.Psh("target.e", ParmEdgeId(p->EndEvent));
    PshBusMember(a, "target.member", p->EndEvent);
    PshEmpty("two.edge", &a);
  }
  const int kind = p->DisplayAs >= 0 && p->DisplayAs < 10 ? p->DisplayAs : 6;
  a.Psh("label.type", kLabelWords[kind]);
  PshRich("relationship.label", &a, p->CustDispStringRTF, p->CustDispString);
  if (sample) {
    // What the sample tests and does; every field goes out, an empty one
    // as an empty element, so that it does not read back as the default.
    const auto* s = static_cast<const TSample*>(p);
    Psh("sample.test", nullptr, TElement::kStart);
    for (const TSampleTestField& f : kSampleTestFields) PshText(f.name, nullptr, (s->*f.get)());
    Psh("sample.test", nullptr, TElement::kEnd);
  }
  MakeUserDefined(&p->Props);
  Psh("relationship", nullptr, TElement::kEnd);
}

void TTdmlWriter::MakeEdgeRel() {
  TParmList* parms = GetParms();
  std::vector<TParm*> carried;
  if (parms) ForEach(*parms, [&](TParm* p) { if (CarriedParm(p)) carried.push_back(p); });
  bool markers = false;
  if (TAttachableList* list = GetAttachableList())
    ForEach(*list, [&](TAttachable* a) { markers = markers || ToTimeMarker(a); });
  if (carried.empty() && !markers) return;
  Psh("edge.relationships", nullptr, TElement::kStart);
  MakeMarkers();
  for (TParm* p : carried) MakeRelationship(p);
  Psh("edge.relationships", nullptr, TElement::kEnd);
}

void TTdmlWriter::MakeViewGroup() {
  Psh("view.group", nullptr, TElement::kStart);
  TWriterAttributes a;
  IRowsHost& host = GetRowsHost();
  const TRect r = host.GetClientRect();
  if (TSigObjList* rows = GetScrSignals(); rows && !rowOrder.empty()) {
    TSigObjIterator top = host.GetTopSignal(*rows);
    if (top.GetElement() && top.NotAtTail()) {
      a.Psh("first.signal", RowId(top.Current()));
      TSigObjIterator bottom = host.PixelsToSignals(*rows, r.bottom - r.top, nullptr);
      a.Psh("last.signal", RowId(bottom.GetElement() && bottom.NotAtTail() ? bottom.Current() : rowOrder.back()));
    }
  }
  a.Psh("begin.time", std::to_string(static_cast<long long>(host.PixelsToTime(0))));
  a.Psh("end.time", std::to_string(static_cast<long long>(host.PixelsToTime(r.right - r.left))));
  PshEmpty("view", &a);
  Psh("view.group", nullptr, TElement::kEnd);
}

void TTdmlWriter::MakeCCList() {
  TLibrary* own = GetParmDatas();
  Psh("cc.list", nullptr, TElement::kStart);
  TWriterAttributes a;
  a.Psh("id", NextXId());
  PshText("title", &a, own ? static_cast<const char*>(own->FileName.Entry) : "");
  if (own) ForEach(*own, [&](TParmData* v) {
    a.Psh("id", gIdHash->NewId(v));
    a.Psh("static", "1");
    a.Psh("show", v->hidden ? "0" : "1");
    // The clock a value is measured against (setups and holds of a
    // clocked design).
    a.Psh("clock.name", static_cast<const char*>(v->ClockName));
    a.Psh("clock.edge", static_cast<const char*>(v->ClockEdge));
    Psh("tdml.cc", &a, TElement::kStart);
    a.Psh("id", NextXId());
    Psh("parm", &a, TElement::kStart);
    a.Psh("id", NextXId());
    PshRich("parm.symbol", &a, v->NameRTF, v->name);
    if (const TMyString c = v->GetComment(); c.Len() > 0) {
      a.Psh("id", NextXId());
      PshRich("parm.desc", &a, v->GetCommentRTF(), c);
    }
    Psh("parm", nullptr, TElement::kEnd);
    auto value = [&](const char* type, TExpr* e) {
      if (!e || static_cast<const char*>(e->GetExpr())[0] == '\0') return;
      TWriterAttributes t;
      t.Psh("value.type", type);
      Psh("tdml.value", &t, TElement::kStart);
      MakeExpression(e->GetExpr(), e->GetValue(), e->GetExprRTF());
      Psh("tdml.value", nullptr, TElement::kEnd);
    };
    value("MIN", v->GetMinExprPtr());
    value("MAX", v->GetMaxExprPtr());
    MakeUserDefined(&v->Props);
    Psh("tdml.cc", nullptr, TElement::kEnd);
  });
  MakeMarkerEntries();
  Psh("cc.list", nullptr, TElement::kEnd);
  // The libraries the diagram names, one list each; their values live in
  // their own files.
  if (TLibList* libs = GetLibs()) {
    for (const std::string& name : libs->Names()) {
      if (own && name == static_cast<const char*>(own->FileName.Entry)) continue;
      Psh("cc.list", nullptr, TElement::kStart);
      a.Psh("id", NextXId());
      PshText("title", &a, name);
      Psh("cc.list", nullptr, TElement::kEnd);
    }
  }
}

void TTdmlWriter::MakeAliasList() {
  TMacroList* macros = GetMacros();
  if (!macros || macros->getItemsInContainer() == 0) return;
  Psh("alias.list", nullptr, TElement::kStart);
  ForEach(*macros, [&](TProp* p) {
    Psh("alias.item", nullptr, TElement::kStart);
    PshText("alias.name", nullptr, static_cast<const char*>(p->name));
    PshText("alias.value", nullptr, static_cast<const char*>(p->value));
    Psh("alias.item", nullptr, TElement::kEnd);
  });
  Psh("alias.list", nullptr, TElement::kEnd);
}

void TTdmlWriter::MakeFontList() {
  Psh("font.list", nullptr, TElement::kStart);
  for (TFontObject* f : fonts) {
    const LOGFONT& lf = f->GetLogFont();
    TWriterAttributes a;
    char hex[8];
    a.Psh("id", gIdHash->NewId(f));
    a.Psh("face.name", lf.lfFaceName);
    // Points at the 96 pixels per inch the fonts are measured at.
    a.Psh("point.size", std::to_string((std::abs(static_cast<long>(lf.lfHeight)) * 72 + 48) / 96));
    a.Psh("color", ColorrefToHexString(hex, f->GetColor()));
    // The whole description, so that weight, slant and the exact height
    // come back as well.
    a.Psh("font.text", f->TextForm());
    PshEmpty("font", &a);
  }
  Psh("font.list", nullptr, TElement::kEnd);
}

void TTdmlWriter::PshUserDefinedLine(std::string_view name, std::string_view value) {
  std::ostream* os = StreamOut();
  // A text that fits one text element and holds no NUL is written as the
  // elements would write it, straight into the text: every row writes a
  // dozen of these.
  const auto fits = [](std::string_view t) {
    return t.size() <= TElement::kMaxText && t.find('\0') == std::string_view::npos;
  };
  std::string plain;
  if (value.find_first_of("\r\n") != std::string_view::npos) {
    for (char c : value)
      if (c != '\r' && c != '\n') plain += c;
    value = plain;
  }
  if (!os || !fits(name) || !fits(value)) {
    Psh("user.defined", nullptr, TElement::kStart, nullptr, nullptr, true);
    PshText("key", nullptr, std::string(name));
    PshText("user.value", nullptr, std::string(value));
    Psh("user.defined", nullptr, TElement::kEnd, nullptr, nullptr, true);
    return;
  }
  // "user.defined" opens an inline section: nothing breaks the line inside
  // it, and it is closed after.
  std::string& out = elementText;
  BeginDirectText(out, StreamLevel());
  out += "<user.defined><key>";
  AppendEscaped(out, name);
  out += "</key><user.value>";
  AppendEscaped(out, value);
  out += "</user.value></user.defined>";
  EndDirectText(*os, out);
  gLayout.inlineState = false;
}

void TTdmlWriter::MakeUserDefined(const TPropList* props,
                                const std::vector<std::pair<std::string, std::string>>& extra) {
  std::vector<std::pair<std::string, std::string>> width;
  auto one = [&](std::string_view name, std::string_view value) {
    if (name == "MSB" || name == "LSB") {
      width.emplace_back(name, value);
      return;
    }
    const auto lf = value.find('\n');
    if (lf == std::string_view::npos || lf + 1 == value.size()) {
      PshUserDefinedLine(name, value);
      return;
    }
    Psh("user.defined", nullptr, TElement::kStart, nullptr, nullptr, true);
    TWriterAttributes a;
    a.Psh("id", NextXId());
    Psh("code.listing", &a, TElement::kStart);
    a.Psh("id", NextXId());
    PshText("title", &a, std::string(name));
    std::size_t at = 0;
    while (at < value.size()) {
      const auto end = value.find('\n', at);
      const std::string line(value.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
      PshText("line", nullptr, line);
      if (end == std::string_view::npos) break;
      at = end + 1;
    }
    Psh("code.listing", nullptr, TElement::kEnd);
    Psh("user.defined", nullptr, TElement::kEnd, nullptr, nullptr, true);
  };
  // The walk below sees the list's elements only.
  if (props) props->OwnShared();
  if (props)
    ForEach(*props, [&](TProp* p) {
      const char* n = p->name;
      const char* v = p->value;
      one(n ? n : "", v ? v : "");
    });
  for (const auto& [name, value] : extra) one(name, value);
  if (width.empty()) return;
  Psh("width", nullptr, TElement::kStart);
  for (const auto& [name, value] : width) {
    const char* tag = name == "MSB" ? "msb" : "lsb";
    Psh(tag, nullptr, TElement::kStart);
    TWriterAttributes a;
    a.Psh("id", NextXId());
    PshText("number", &a, value);
    Psh(tag, nullptr, TElement::kEnd);
  }
  Psh("width", nullptr, TElement::kEnd);
}

// --- Reading --------------------------------------------------------------

namespace {

// Every element the markup knows, read or not: anything else in a file is
// no markup of ours.  The readers look for some of them by name under the
// root (indexed), and some hold properties or own their own.
struct TVocable {
  std::string_view name;
  int indexed;
  bool holdsProperties = false;
};
constexpr TVocable kVocabulary[] = {
    {"timing.diagram", TTdmlReader::kNotIndexed}, {"tdml.admin.info", TTdmlReader::kNotIndexed},
    {"tool.info", TTdmlReader::kNotIndexed}, {"tool.name", TTdmlReader::kToolName},
    {"tool.type", TTdmlReader::kNotIndexed}, {"sources", TTdmlReader::kNotIndexed},
    {"conn.source", TTdmlReader::kConnSource}, {"connection", TTdmlReader::kNotIndexed},
    {"conn.name", TTdmlReader::kNotIndexed}, {"conn.mnemonic", TTdmlReader::kNotIndexed},
    {"tdml.conn.group", TTdmlReader::kConnGroup}, {"conn.group.mnemonic", TTdmlReader::kNotIndexed},
    {"conn.group.name", TTdmlReader::kNotIndexed}, {"conn.ids", TTdmlReader::kNotIndexed},
    {"signal", TTdmlReader::kSignal, true}, {"conn.ptr", TTdmlReader::kNotIndexed},
    {"tdml.conn.group.ptr", TTdmlReader::kNotIndexed}, {"clock.info", TTdmlReader::kNotIndexed},
    {"period", TTdmlReader::kNotIndexed}, {"duty.cycle", TTdmlReader::kNotIndexed},
    {"time.offset", TTdmlReader::kNotIndexed}, {"jitter.falling", TTdmlReader::kNotIndexed},
    {"jitter.rising", TTdmlReader::kNotIndexed}, {"uncertainty.falling", TTdmlReader::kNotIndexed},
    {"uncertainty.rising", TTdmlReader::kNotIndexed}, {"waveform", TTdmlReader::kNotIndexed},
    {"e", TTdmlReader::kNotIndexed}, {"e.label", TTdmlReader::kNotIndexed}, {"view.group", TTdmlReader::kViewGroup},
    {"view", TTdmlReader::kNotIndexed}, {"font.list", TTdmlReader::kFontList}, {"font", TTdmlReader::kNotIndexed},
    {"edge.relationships", TTdmlReader::kEdgeRelationships}, {"relationship", TTdmlReader::kNotIndexed, true},
    {"relationship.label", TTdmlReader::kNotIndexed}, {"one.edge", TTdmlReader::kNotIndexed},
    {"two.edge", TTdmlReader::kNotIndexed}, {"source.e", TTdmlReader::kNotIndexed},
    {"target.e", TTdmlReader::kNotIndexed}, {"e.ptr", TTdmlReader::kNotIndexed},
    {"signal.ptr", TTdmlReader::kNotIndexed}, {"target.signal.ptr", TTdmlReader::kNotIndexed},
    {"containing.signal.ptr", TTdmlReader::kNotIndexed}, {"annotation", TTdmlReader::kAnnotation},
    {"code.listing", TTdmlReader::kNotIndexed}, {"line", TTdmlReader::kNotIndexed},
    {"title", TTdmlReader::kNotIndexed}, {"highlight", TTdmlReader::kNotIndexed}, {"sub", TTdmlReader::kNotIndexed},
    {"super", TTdmlReader::kNotIndexed}, {"cc.list", TTdmlReader::kCcList},
    {"tdml.cc", TTdmlReader::kNotIndexed, true}, {"tdml.cc.ptr", TTdmlReader::kNotIndexed},
    {"parm", TTdmlReader::kNotIndexed}, {"parm.desc", TTdmlReader::kNotIndexed},
    {"parm.symbol", TTdmlReader::kNotIndexed}, {"tdml.value", TTdmlReader::kNotIndexed},
    {"tdml.expression", TTdmlReader::kNotIndexed}, {"expression", TTdmlReader::kNotIndexed},
    {"evaluated.to", TTdmlReader::kNotIndexed}, {"number", TTdmlReader::kNotIndexed},
    {"user.defined", TTdmlReader::kNotIndexed, true}, {"key", TTdmlReader::kNotIndexed},
    {"user.value", TTdmlReader::kNotIndexed}, {"width", TTdmlReader::kNotIndexed, true},
    {"msb", TTdmlReader::kNotIndexed}, {"lsb", TTdmlReader::kNotIndexed}, {"alias.list", TTdmlReader::kAliasList},
    {"alias.item", TTdmlReader::kNotIndexed}, {"alias.name", TTdmlReader::kNotIndexed},
    {"alias.value", TTdmlReader::kNotIndexed}, {"slot", TTdmlReader::kNotIndexed},
    {"label.type", TTdmlReader::kNotIndexed}, {"type", TTdmlReader::kNotIndexed},
    {"sample.test", TTdmlReader::kNotIndexed}, {"if.type", TTdmlReader::kNotIndexed},
    {"if.text", TTdmlReader::kNotIndexed}, {"then.type", TTdmlReader::kNotIndexed},
    {"then.text", TTdmlReader::kNotIndexed}, {"then.severity", TTdmlReader::kNotIndexed},
    {"else.type", TTdmlReader::kNotIndexed}, {"else.text", TTdmlReader::kNotIndexed},
    {"else.severity", TTdmlReader::kNotIndexed},
};

// The vocabulary in an open-addressed table of the names' hashes, made on
// first use: each start element of a file is looked up once, and its name
// is compared with an entry's only where the whole hashes agree, as in a
// map of strings, which allocated its nodes and walked them.
constexpr std::size_t kVocabularySlots = 256;
static_assert(std::size(kVocabulary) < kVocabularySlots / 2, "room for the vocabulary to stay sparse");
struct TVocabularySlot {
  std::size_t hash = 0;
  const TVocable* entry = nullptr;
};
const std::array<TVocabularySlot, kVocabularySlots>& VocabularyTable() {
  static const std::array<TVocabularySlot, kVocabularySlots> table = [] {
    std::array<TVocabularySlot, kVocabularySlots> t{};
    for (const TVocable& v : kVocabulary) {
      const std::size_t h = std::hash<std::string_view>()(v.name);
      std::size_t i = h % kVocabularySlots;
      while (t[i].entry) i = (i + 1) % kVocabularySlots;
      t[i] = {h, &v};
    }
    return t;
  }();
  return table;
}

const TVocable* FindVocable(const std::string& name) {
  const std::array<TVocabularySlot, kVocabularySlots>& table = VocabularyTable();
  const std::size_t h = std::hash<std::string_view>()(name);
  for (std::size_t i = h % kVocabularySlots;; i = (i + 1) % kVocabularySlots) {
    const TVocabularySlot& slot = table[i];
    if (!slot.entry) return nullptr;
    if (slot.hash == h && slot.entry->name == name) return slot.entry;
  }
}

}  // namespace

bool TTdmlReader::CheckVocabulary() {
  // The walk over every element also pairs each start element with its end,
  // which the readers ask for throughout.
  sectionEnds.assign(elements.size(), elements.size());
  std::vector<Cursor> open;
  for (Cursor c = 0; c < elements.size(); ++c) {
    const TElement* e = elements[c];
    if (e->type == TElement::kEnd) {
      if (!open.empty()) {
        sectionEnds[open.back()] = c;
        open.pop_back();
      }
      continue;
    }
    if (e->type != TElement::kStart) continue;
    open.push_back(c);
    const TVocable* known = FindVocable(e->name);
    if (!known) {
      sectionEnds.clear();
      return Fail(e, "unknown element <" + e->name + ">");
    }
    if (known->indexed != kNotIndexed) starts[static_cast<std::size_t>(known->indexed)].push_back(c);
    if (known->holdsProperties) propertyStarts.push_back(c);
  }
  return true;
}

bool TTdmlReader::GetRootAttributes(const TElement& root) {
  TOptions* o = GetOptions();
  TDiagramStyle* style = GetDiagramStyle();
  if (o) {
    o->ShowDelays = root.GetBool("show.delays", true);
    o->ShowHolds = root.GetBool("show.holds", true);
    o->ShowSamples = root.GetBool("show.samples", true);
    o->ShowSetups = root.GetBool("show.setups", true);
  }
  if (style) {
    if (const char* v = root.GetAttribute("line.thickness")) {
      const long w = std::atol(v);
      if (w > 0) style->WaveFormWidth = static_cast<double>(w);
    }
    const char* slope = root.GetAttribute("rising.slope.degrees");
    if (!slope) slope = root.GetAttribute("falling.slope.degrees");
    if (slope) style->SlantAngle = std::atoi(slope);
    style->SlantAngle = std::clamp<std::int32_t>(style->SlantAngle, 60, 90);
    style->SetPixelSlantFromAngle();
    if (const char* v = root.GetAttribute("foreground.color"))
      style->WaveFormColor = static_cast<COLORREF>(std::atoi(v));
  }
  if (o) {
    if (const char* v = root.GetAttribute("background.color")) o->DrawWndBackColor = static_cast<COLORREF>(std::atoi(v));
    if (const int rule = TdmlStringToDelayRule(root.GetAttribute("delay.rule"))) o->DefDelayRule = rule;
  }
  // A file without a base unit, or with one that is no positive number,
  // keeps the diagram's unit and reads its times unscaled.
  timeScale = 1.0;
  if (const char* v = root.GetAttribute("default.time.units")) {
    const double u = UnitSeconds(v);
    if (u > 0.0) AdjustTime(0.0, u);
    else return Fail(&root, std::string("invalid time unit \"") + v + "\"");
  }
  if (const char* v = root.GetAttribute("user.time.units")) SetDispTime(UnitSeconds(v));
  // After the units, which reset the grids.
  double number = 0.0;
  if (o) {
    if (PlainNumber(root.GetAttribute("edge.grid"), number) && number >= 0.0) o->EdgeGridX = number;
    if (PlainNumber(root.GetAttribute("text.grid.x"), number) && number >= 0.0) o->TextGridX = number;
    if (PlainNumber(root.GetAttribute("text.grid.y"), number) && number >= 0.0 && number <= 2147483647.0)
      o->TextGridY = static_cast<int>(number);
  }
  if (style) {
    if (const char* v = root.GetAttribute("label.offset"); PlainNumber(v, number)) {
      if (!IsLabelOffset(number))
        return Fail(&root, std::string("label.offset \"") + v + "\" is not a label offset of -32768 to 32767 pixels");
      style->LabelOffset = static_cast<std::int32_t>(number);
    }
    if (root.GetAttribute("dynamic.signal.height"))
      style->DynamSizedSignals = root.GetBool("dynamic.signal.height", style->DynamSizedSignals);
  }
  return true;
}

bool TTdmlReader::GetTDMLAdminInfo() {
  writtenByOwnTool = false;
  const Cursor c = First(kToolName);
  if (c >= Size()) return true;
  const std::string name = TextAfter(c);
  for (const char* t : kOwnTools)
    if (name == t) writtenByOwnTool = true;
  return true;
}

bool TTdmlReader::GetSources() {
  Cursor c = First(kConnSource);
  if (c >= Size()) return true;
  const Cursor end = SectionEnd(c);
  for (Cursor i = c + 1; i < end; ++i) {
    const TElement* e = elements[i];
    if (e->type != TElement::kStart || !e->Is("connection")) continue;
    const TElement* next = At(i + 1);
    if (!next || next->type != TElement::kStart || (!next->Is("conn.name") && !next->Is("conn.mnemonic")))
      continue;
    auto* s = new TSource;
    s->name = TextAfter(i + 1);
    std::replace(s->name.begin(), s->name.end(), ' ', '_');
    s->direction = DirectionOf(e->GetAttribute("conn.type"));
    sources.push_back(s);
    if (const char* id = e->GetAttribute("id")) sourceIds[id] = s;
  }
  return true;
}

namespace {

// The attributes of a waveform's edge element that the readers take, each
// as GetAttribute gives it (the first of its name with a value; null when
// there is none), found in one pass: a waveform is an element for every
// edge, and asking each for eight names walked its attributes eight times.
struct TEdgeValues {
  const char* s = nullptr;
  const char* te = nullptr;
  const char* tl = nullptr;
  const char* id = nullptr;
  const char* vs = nullptr;
  const char* driven = nullptr;
  const char* locked = nullptr;
  const char* delayRule = nullptr;
  explicit TEdgeValues(const TElement& e);
  // What GetBool gives for the value.
  static bool Bool(const char* v, bool byDefault) { return v ? std::strcmp(v, "0") != 0 : byDefault; }
};

TEdgeValues::TEdgeValues(const TElement& e) {
  for (const TSGMLAttribute& a : e.attributes) {
    if (a.value.empty()) continue;
    const std::string_view n = a.name;
    const char** slot = n == "s"            ? &s
                        : n == "te"         ? &te
                        : n == "tl"         ? &tl
                        : n == "id"         ? &id
                        : n == "vs"         ? &vs
                        : n == "driven"     ? &driven
                        : n == "locked"     ? &locked
                        : n == "delay.rule" ? &delayRule
                                            : nullptr;
    if (slot && !*slot) *slot = a.value.c_str();
  }
}

}  // namespace

bool TTdmlReader::EdgeTimesHeld(const TElement* e, double te, double tl, const char* rowName) {
  // Most edges are far inside the diagram: only one at or past the limit
  // needs its message made.
  if (std::max(te, tl) < kTimeLimit) return true;
  const std::string wrong = EdgeTimeOutOfReach(te, tl, rowName, timeScale);
  return wrong.empty() || Fail(e, wrong);
}

bool TTdmlReader::GetWaveForm(TSignal* row, Cursor signal) {
  const Cursor w = Child(signal, "waveform");
  if (w >= Size()) return true;
  const Cursor end = SectionEnd(w);
  char s = 'X';
  bool pending = false;
  char p = 'X';
  // The state, the driven flag and the value of a segment stand on the
  // element of the edge that begins it; the program keeps them on the
  // event that ends it, which the next element gives.
  bool driven = false;
  std::string v;
  bool haveV = false;
  double lastTime = -1e300;
  long long eventCount = 0;
  // What the loop needs of the row, taken once: its events are a plain
  // store, the row an object with virtual functions.
  const bool spacer = row->IsSpacer();
  const char* rowName = row->name;
  TEventList& events = row->Events;
  for (Cursor i = w + 1; i < end; ++i) {
    const TElement* e = elements[i];
    if (e->type != TElement::kStart || !e->Is("e")) continue;
    const TEdgeValues at(*e);
    if (const char* st = at.s) s = st[0];
    const char* a = at.te;
    const char* b = at.tl;
    double te = a ? AdjustTime(LeadingNumber(a), 0.0) : 0.0;
    const double tl = b ? AdjustTime(LeadingNumber(b), 0.0) : te;
    if (te == 0.0 && tl != 0.0) te = tl;
    if (!EdgeTimesHeld(e, te, tl, rowName)) return false;
    if (pending) {
      // A row without a name is a spacer, which holds no edges and is
      // written without them: what named one of them would name nothing.
      if (spacer) return Fail(e, "an edge in the waveform of a signal without a name");
      if (tl < te || te < lastTime)
        return Fail(e, "edge times out of order in the waveform of \"" + std::string(rowName) + "\"");
      lastTime = tl;
      TFileEventInfo info;
      info.State = p;
      info.MinTime = te;
      info.MaxTime = tl;
      info.Driven = driven ? 1 : 0;
      info.ExState = haveV ? v.c_str() : "";
      info.DelayRule = static_cast<TDelayRule>(TdmlStringToDelayRule(at.delayRule));
      info.Locked = TEdgeValues::Bool(at.locked, false);
      events.AddEvent(info);
      if (const char* id = at.id) {
        gIdHash->NewId(id, events.peekTail().GetHashKey());
        edgeIds[id] = {row, row, eventCount};
      }
      ++eventCount;
    }
    pending = true;
    p = s;
    driven = TEdgeValues::Bool(at.driven, false);
    haveV = false;
    if (const char* vs = at.vs) {
      v = vs;
      haveV = true;
    } else if (const TElement* n = At(i + 1); n && n->type == TElement::kStart && n->Is("e.label")) {
      v = TextAfter(i + 1);
      haveV = true;
    }
  }
  if (const char* id = elements[w]->GetAttribute("id")) gIdHash->NewId(id, &row->Props);
  return true;
}

bool TTdmlReader::GetClockWaveForm(TClock* clock, Cursor signal) {
  const Cursor w = Child(signal, "waveform");
  if (w >= Size()) return true;
  const char* wid = elements[w]->GetAttribute("id");
  const std::string start = wid ? std::string(wid) + "V" : std::string();
  if (wid) gIdHash->NewId(wid, &clock->Props);
  const Cursor end = SectionEnd(w);
  const char* clockName = clock->name;
  for (Cursor i = w + 1; i < end; ++i) {
    const TElement* e = elements[i];
    if (e->type != TElement::kStart || !e->Is("e")) continue;
    const TEdgeValues at(*e);
    const char* id = at.id;
    const char* vs = at.vs;
    // The clock computes its edges; an element makes one real only when
    // something names it or it holds a value.
    if ((!id && !vs) || (id && id == start)) continue;
    const char* a = at.te;
    const char* b = at.tl;
    double te = a ? AdjustTime(LeadingNumber(a), 0.0) : 0.0;
    const double tl = b ? AdjustTime(LeadingNumber(b), 0.0) : te;
    if (te == 0.0 && tl != 0.0) te = tl;
    if (!EdgeTimesHeld(e, te, tl, clockName)) return false;
    // The edge whose latest time is nearest: the written time is rounded.
    long long n = std::max(0LL, clock->CalcEventNumAtTime(tl) - 1);
    double best = std::fabs(clock->GetEventI(n).GetMaxTime() - tl);
    for (long long k = n + 1; k <= n + 2; ++k)
      if (const double d = std::fabs(clock->GetEventI(k).GetMaxTime() - tl); d < best) best = d, n = k;
    if (best > std::max(1e-3, 1e-9 * std::fabs(tl)))
      return Fail(e, "no edge of the clock \"" + std::string(clockName) + "\" at " + G10(tl));
    TFileEventInfo info;
    info.EventNumber = n;
    info.State = clock->GetEventI(n).GetState();
    info.MinTime = te;
    info.MaxTime = tl;
    info.ExState = vs ? vs : "";
    clock->AddEvent(info);
    if (id) {
      gIdHash->NewId(id, clock->GetEventI(n).GetHashKey());
      edgeIds[id] = {clock, clock, n};
    }
  }
  return true;
}

bool TTdmlReader::GetBusWaveForm(TBus* bus, Cursor signal) {
  const Cursor w = Child(signal, "waveform");
  if (w >= Size()) return true;
  const Cursor end = SectionEnd(w);
  for (Cursor i = w + 1; i < end; ++i) {
    const TElement* e = elements[i];
    if (e->type != TElement::kStart || !e->Is("e")) continue;
    const char* id = e->GetAttribute("id");
    if (!id) continue;
    const char* a = e->GetAttribute("te");
    const double t = AdjustTime(a ? LeadingNumber(a) : 0.0, 0.0);
    const std::string missing = "no edge of the bus \"" + std::string(bus->name) + "\" at " + G10(t);
    TEventIterator at = bus->GetNearestEvent(t);
    if (!at.Valid() || std::fabs(at.GetMinTime() - t) > 1e-3) return Fail(e, missing);
    TSigIterator owner = bus->GetEventOwnerSigI(at);
    if (!owner.NotAtTail()) return Fail(e, missing);
    TSignal* member = owner.Current();
    member->CalcEventNumbers();
    edgeIds[id] = {bus, member, at.GetEventNumber()};
  }
  return true;
}

bool TTdmlReader::GetClockInfo(TClock* clock, Cursor signal) {
  const Cursor info = Child(signal, "clock.info");
  if (info >= Size()) return true;
  const TElement& derived = *elements[info];
  if (const char* v = derived.GetAttribute("master.clock")) clock->SetMasterClockName(v);
  // Resolved once every row is there.
  if (const char* v = derived.GetAttribute("reference.clock")) clock->SetReferenceClockNameOnly(v);
  if (const char* v = derived.GetAttribute("divisor")) clock->SetDivisorExprStr(v);
  if (const char* v = derived.GetAttribute("pulse.width")) clock->SetPulseWidthExprStr(v);
  if (const char* v = derived.GetAttribute("pulse.offset")) clock->SetPulseOffsetExprStr(v);
  for (const TClockValue& f : kClockValues) {
    std::string text = f.fallback;
    const Cursor c = Child(info, f.name);
    if (c < Size()) {
      const Cursor x = Child(c, "expression");
      if (x < Size()) text = TextAfter(x);
      else if (const Cursor ev = Child(c, "evaluated.to"); ev < Size()) text = TextAfter(ev);
    }
    double n = 0.0;
    if (f.jitter && PlainNumber(text.c_str(), n)) text = G10(n / 2.0);
    (clock->*f.set)(text.c_str());
  }
  return true;
}

bool TTdmlReader::GetGridAtts(TSignalObj* row, const TElement& e) {
  TGridOptions& g = row->GridOptions;
  g.Enabled = e.GetBool("show.grid", false);
  g.AtMinTime = e.GetBool("draw.min", false);
  // An edge of the row by identifier, or by its number.
  auto edge = [&](const char* v, int none) -> int {
    if (!v) return none;
    if (auto it = edgeIds.find(v); it != edgeIds.end())
      return it->second.row == row && it->second.n <= INT_MAX ? static_cast<int>(it->second.n) : none;
    double n = 0.0;
    return PlainNumber(v, n) && n >= 0.0 && n <= INT_MAX ? static_cast<int>(n) : none;
  };
  g.FirstEvent = edge(e.GetAttribute("first.edge"), 0);
  g.LastEvent = edge(e.GetAttribute("last.edge"), -1);
  const char* epc = e.GetAttribute("edges.per.cycle");
  g.EventsPerLine = epc ? std::max(1, std::atoi(epc)) : 1;
  if (const char* v = e.GetAttribute("grid.color")) g.Color = HexStringToColorref(v);
  if (const char* v = e.GetAttribute("grid.style"))
    for (int i = 0; i < 5; ++i)
      if (std::strcmp(v, kGridStyles[i]) == 0) g.PenStyle = i;
  return true;
}

bool TTdmlReader::GetSignals() {
  TSigObjList* rows = GetScrSignals();
  if (!rows) return Fail(nullptr, "no diagram to read into");
  std::vector<std::pair<Cursor, TSignalObj*>> made;
  for (const Cursor c : starts[kSignal]) {
    const TElement* e = elements[c];
    const TElement* first = At(c + 1);
    const bool isBus = first && first->Is("tdml.conn.group.ptr");
    if (!first || first->type != TElement::kStart || (!isBus && !first->Is("conn.ptr")))
      return Fail(e, "a signal without \"conn.ptr\" or \"tdml.conn.group.ptr\"");
    TSignalObj* row = nullptr;
    std::string name = TextAfter(c + 1);
    std::string direction;
    if (!isBus) {
      const char* cid = first->GetAttribute("conn.id");
      auto src = cid ? sourceIds.find(cid) : sourceIds.end();
      if (cid && src == sourceIds.end()) return Fail(first, std::string("unknown connection \"") + cid + "\"");
      if (src != sourceIds.end()) {
        name = src->second->name;
        direction = src->second->direction;
      }
    }
    if (isBus) {
      auto* bus = new TBus();
      const char* gid = first->GetAttribute("tdml.conn.group.ids");
      if (gid) groupIds[gid] = bus;
      row = bus;
    } else if (e->GetBool("clock", false)) {
      auto* clock = new TClock(false);
      clock->SetInvert(e->GetBool("inverted", false));
      row = clock;
    } else {
      row = new TSignal("", '\0');
    }
    if (!name.empty()) row->SetName(name.c_str());
    if (!direction.empty()) row->SetDirection(direction.c_str());
    row->Hidden = !e->GetBool("show", true);
    row->NoExport = e->GetBool("no.export", false);
    if (const char* radix = e->GetAttribute("radix"); radix && !row->IsClock()) row->SetRadix(radix);
    if (const char* id = e->GetAttribute("id")) {
      rowIds[id] = row;
      gIdHash->NewId(id, row);
    }
    rows->Add(row, true);
    made.emplace_back(c, row);
    if (TClock* clock = row->ToClock()) {
      GetClockInfo(clock, c);
    } else if (!isBus) {
      if (!GetWaveForm(row->ToSignal(), c)) return false;
    } else {
      busSignals[row->ToBus()] = c;
    }
    GetUserDefined(&row->Props, c);
    // The bounds take effect as the native reader makes them: the row's
    // width, and with it every writer's declaration, follows them.
    if (TProp* p = row->Props.Find("MSB")) row->SetMSB(TMyString(p->value));
    if (TProp* p = row->Props.Find("LSB")) row->SetLSB(TMyString(p->value));
    if (TClock* clock = row->ToClock()) {
      if (TProp* p = row->Props.FindAndExtract("MinLH")) {
        clock->SetMinUncertRiseExprStr(p->value);
        delete p;
      }
      if (TProp* p = row->Props.FindAndExtract("MinHL")) {
        clock->SetMinUncertFallExprStr(p->value);
        delete p;
      }
      clock->ReparseExprs();
      // Its edges are where the formulas put them only now; a derived
      // clock's only once its reference is known.
      if (clock->GetReferenceClockName() == "None" && !GetClockWaveForm(clock, c)) return false;
    }
  }
  // A derived clock's divisor and pulse formulas mean something only once
  // its reference is known: its edges are made again from them, as the
  // native reader does, before the edges the file names are matched to
  // them.  Each clock moved moves the clocks derived from it.
  std::vector<std::pair<Cursor, TClock*>> derived;
  for (auto& [c, row] : made)
    if (TClock* clock = row->ToClock(); clock && !(clock->GetReferenceClockName() == "None")) {
      clock->SetReferenceClockFromName(nullptr);
      if (clock->GetReferenceClock()) clock->ReparseExprs();
      derived.emplace_back(c, clock);
    }
  for (auto& [c, clock] : derived) clock->MoveEdges();
  for (auto& [c, clock] : derived)
    if (!GetClockWaveForm(clock, c)) return false;
  // Grid rows are named by identifier, so every row must exist first.
  std::unordered_map<const TSignalObj*, int> positions;
  {
    int i = 1;
    for (TSigObjIterator r(rows); r.NotAtTail(); r.PostInc(), ++i) positions[r.Current()] = i;
  }
  for (auto& [c, row] : made) {
    const TElement& e = *elements[c];
    GetGridAtts(row, e);
    auto position = [&](const char* attr) -> int {
      const char* id = e.GetAttribute(attr);
      if (!id) return 0;
      auto it = rowIds.find(id);
      if (it == rowIds.end()) return -1;
      const auto at = positions.find(it->second);
      return at == positions.end() ? 0 : at->second;
    };
    const int first = position("first.signal"), last = position("last.signal");
    if (first < 0 || last < 0) return Fail(&e, "a grid that names a signal the file does not hold");
    row->GridOptions.FirstSignal = first;
    row->GridOptions.LastSignal = last;
  }
  return true;
}

bool TTdmlReader::GetTDMLConnGroup() {
  for (const Cursor c : starts[kConnGroup]) {
    const TElement* e = elements[c];
    const char* id = e->GetAttribute("id");
    auto found = id ? groupIds.find(id) : groupIds.end();
    if (found == groupIds.end()) return Fail(e, std::string("a group of no bus \"") + (id ? id : "") + "\"");
    TBus* bus = found->second;
    const Cursor m = Child(c, "conn.group.mnemonic");
    if (m < Size() && !TextAfter(m).empty()) bus->SetName(TextAfter(m).c_str());
    if (bus->name.Len() == 0) {
      const Cursor n = Child(c, "conn.group.name");
      if (n < Size()) bus->SetName(TextAfter(n).c_str());
    }
    const Cursor ids = Child(c, "conn.ids");
    if (ids >= Size()) continue;
    std::vector<std::string> words;
    std::string w;
    const char* text = elements[ids]->GetAttribute("connections");
    for (const char* p = text ? text : ""; ; ++p) {
      if (*p == ' ' || *p == '\0') {
        if (!w.empty()) words.push_back(w);
        w.clear();
        if (!*p) break;
      } else {
        w += *p;
      }
    }
    TSigObjList members(false);
    for (auto r = words.rbegin(); r != words.rend(); ++r) {
      auto row = rowIds.find(*r);
      if (row == rowIds.end()) return Fail(elements[ids], "a bus member \"" + *r + "\" the file does not hold");
      if (!row->second->IsPlainSignal())
        return Fail(elements[ids], "a bus member \"" + *r + "\" that is no plain signal");
      members.Add(row->second, true);
    }
    if (members.getItemsInContainer() == 0) continue;
    bus->AddBusSignals(members, false);
    members.flush(0);
    bus->SetVisibleI(0.0);
    bus->RelinkBus();
    if (auto at = busSignals.find(bus); at != busSignals.end() && !GetBusWaveForm(bus, at->second)) return false;
  }
  return true;
}

bool TTdmlReader::GetViewGroup() {
  const Cursor group = First(kViewGroup);
  if (group >= Size()) return true;
  const Cursor view = Child(group, "view");
  if (view >= Size()) return true;
  const TElement& v = *elements[view];
  IFileParseHost& host = GetFileParseHost();
  TSignalObj* row = nullptr;
  if (!ResolveRow(v, "first.signal", row)) return false;
  if (row) {
    long position = 0;
    if (TSigObjList* rows = GetScrSignals())
      for (TSigObjIterator it(rows); it.NotAtTail() && it.Current() != row; it.PostInc()) ++position;
    host.ApplyScrollPos(0.0, 0.0, static_cast<double>(position));
  }
  const char* begin = v.GetAttribute("begin.time");
  const char* end = v.GetAttribute("end.time");
  // Whole base units as written; the time scale is not applied to them.
  if (begin && end) host.ApplyZoomRange(std::atoi(begin), std::atoi(end));
  return true;
}

bool TTdmlReader::GetAliasList() {
  const Cursor list = First(kAliasList);
  if (list >= Size()) return true;
  TMacroList* macros = GetMacros();
  if (!macros) return true;
  const Cursor end = SectionEnd(list);
  for (Cursor i = list + 1; i < end; ++i) {
    if (elements[i]->type != TElement::kStart || !elements[i]->Is("alias.item")) continue;
    const Cursor n = Child(i, "alias.name");
    const Cursor v = Child(i, "alias.value");
    if (n >= Size()) return Fail(elements[i], "an alias without \"alias.name\"");
    auto* p = new TProp();
    p->name = TextAfter(n).c_str();
    p->SetValue(v < Size() ? TextAfter(v).c_str() : "");
    macros->Add(p);
  }
  return true;
}

bool TTdmlReader::GetUserDefined(TPropList* props, Cursor owner) {
  const Cursor end = SectionEnd(owner);
  auto at = std::upper_bound(propertyStarts.begin(), propertyStarts.end(), owner);
  while (at != propertyStarts.end() && *at < end) {
    const Cursor i = *at;
    const TElement* e = elements[i];
    // Properties of nested owners are theirs, and a property's own content
    // holds none: the walk goes on after the section.
    if (e->Is("user.defined")) {
      const Cursor key = Child(i, "key");
      if (key < Size()) {
        const Cursor val = Child(i, "user.value");
        props->AddNoDup(TextAfter(key).c_str(), val < Size() ? TextAfter(val).c_str() : "");
      } else if (const Cursor cl = Child(i, "code.listing"); cl < Size()) {
        const Cursor title = Child(cl, "title");
        std::string value;
        const Cursor clEnd = SectionEnd(cl);
        for (Cursor l = cl + 1; l < clEnd; ++l)
          if (elements[l]->type == TElement::kStart && elements[l]->Is("line")) value += TextAfter(l) + "\n";
        props->AddNoDup(title < Size() ? TextAfter(title).c_str() : "", value.c_str());
      }
    } else if (e->Is("width")) {
      const Cursor wEnd = SectionEnd(i);
      for (Cursor k = i + 1; k < wEnd; ++k) {
        const TElement* b = elements[k];
        if (b->type != TElement::kStart || (!b->Is("msb") && !b->Is("lsb"))) continue;
        const Cursor num = Child(k, "number");
        std::string text = num < Size() ? TextAfter(num) : std::string();
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        props->AddNoDup(b->Is("msb") ? "MSB" : "LSB", text.c_str());
      }
    }
    at = std::upper_bound(at, propertyStarts.end(), SectionEnd(i));
  }
  return true;
}

bool TTdmlReader::GetFormula(Cursor entry, const char* valueType, std::string& text, std::string* rich) {
  const Cursor end = SectionEnd(entry);
  for (Cursor i = entry + 1; i < end; ++i) {
    const TElement* e = elements[i];
    if (e->type != TElement::kStart || !e->Is("tdml.value")) continue;
    const char* t = e->GetAttribute("value.type");
    if (!t || std::strcmp(t, valueType) != 0) continue;
    std::string plain, formatted;
    const Cursor x = Child(i, "expression");
    if (x < Size()) GetRich(x, plain, formatted, true);
    if (!plain.empty()) {
      text = plain;
      if (rich) *rich = formatted;
    } else if (const Cursor ev = Child(i, "evaluated.to"); ev < Size()) text = TextAfter(ev);
    else if (const Cursor n = Child(i, "number"); n < Size()) text = TextAfter(n);
    return true;
  }
  return false;
}

bool TTdmlReader::GetCCLists() {
  TLibrary* own = GetParmDatas();
  if (!own) return true;
  bool first = true;
  int untitled = 0;
  std::string libraries;
  std::vector<TParmData*> read;
  // A list inside another is part of it.
  Cursor from = 0;
  for (const Cursor c : starts[kCcList]) {
    if (c < from) continue;
    const Cursor end = SectionEnd(c);
    const Cursor t = Child(c, "title");
    const std::string title =
        t == c + 1 ? TextAfter(t) : "library" + std::to_string(untitled++) + ".fp";
    // A further list is a library the diagram names; the library's file
    // holds its values, which the diagram loads from there.
    if (!first) {
      // Names are kept as data: a ";" would split one into two.
      if (title.find(';') == std::string::npos) libraries += title + ";";
      from = end + 1;
      continue;
    }
    first = false;
    own->FileName.SetName(title.c_str());
    for (Cursor i = c + 1; i < end; ++i) {
      const TElement* e = elements[i];
      if (e->type != TElement::kStart || !e->Is("tdml.cc")) continue;
      // A marker's entry carries the marker's name and times, no value.
      if (const char* st = e->GetAttribute("static"); st && std::strcmp(st, "0") == 0) {
        if (const char* id = e->GetAttribute("id")) markerEntries[id] = i;
        i = SectionEnd(i);
        continue;
      }
      auto* v = new TParmData;
      v->hidden = !e->GetBool("show", true);
      if (const char* clock = e->GetAttribute("clock.name")) v->ClockName = clock;
      if (const char* edge = e->GetAttribute("clock.edge")) v->ClockEdge = edge;
      std::string plain, rich;
      if (const Cursor sym = Child(i, "parm.symbol"); sym < Size()) {
        GetRich(sym, plain, rich, true);
        v->SetName(plain.c_str());
        if (!rich.empty()) v->NameRTF = rich.c_str();
      }
      if (const Cursor desc = Child(i, "parm.desc"); desc < Size()) {
        GetRich(desc, plain, rich, true);
        v->SetComment(plain.c_str());
        if (!rich.empty()) v->SetCommentRTF(rich.c_str());
      }
      std::string min, max, minRich, maxRich;
      if (GetFormula(i, "MIN", min, &minRich)) v->SetMinExprOnly(min.c_str());
      if (GetFormula(i, "MAX", max, &maxRich)) v->SetMaxExprOnly(max.c_str());
      if (!minRich.empty()) v->SetMinExprStrRTF(minRich.c_str());
      if (!maxRich.empty()) v->SetMaxExprStrRTF(maxRich.c_str());
      GetUserDefined(&v->Props, i);
      if (const char* id = e->GetAttribute("id")) {
        gIdHash->NewId(id, v);
        valueIds[id] = v;
      }
      read.push_back(v);
      i = SectionEnd(i);
    }
    from = end + 1;
  }
  own->AddAll(read);
  // The libraries load now, so that the formulas read next find their
  // values.
  if (TLibList* libs = GetLibs()) {
    if (!libraries.empty()) libs->MakeListFromString(libraries.c_str());
    libs->LoadRealFiles();
  } else {
    ReparseAllFormulas();
  }
  return true;
}

bool TTdmlReader::ResolveRow(const TElement& e, const char* attribute, TSignalObj*& row) {
  row = nullptr;
  const char* id = e.GetAttribute(attribute);
  if (!id) return true;
  auto it = rowIds.find(id);
  if (it == rowIds.end()) return Fail(&e, std::string("\"") + attribute + "\" names the signal \"" + id + "\", which the file does not hold");
  row = it->second;
  return true;
}

bool TTdmlReader::ResolveEdge(const TElement& e, const char* attribute, TSmartEvent& edge) {
  const char* id = e.GetAttribute(attribute);
  auto it = id ? edgeIds.find(id) : edgeIds.end();
  if (it == edgeIds.end())
    return Fail(&e, std::string("\"") + attribute + "\" names the edge \"" + (id ? id : "") +
                        "\", which the file does not hold");
  edge.SignalI = TSigObjIterator(GetScrSignals());
  edge.SignalI.findF(it->second.row);
  edge.EventI = it->second.owner->GetEventI(it->second.n);
  return true;
}

void TTdmlReader::ResolveBusMember(const TElement& e, const char* attribute, TSmartEvent& edge) {
  const char* member = e.GetAttribute(attribute);
  TBus* bus = edge.GetSignal() ? edge.GetSignal()->ToBus() : nullptr;
  if (!member || !bus || !edge.EventI.Valid()) return;
  const double t = edge.EventI.GetMinTime();
  int n = std::atoi(member);
  for (TSigIterator m(bus->Members); m.NotAtTail(); m.PostInc())
    if (n-- == 0) {
      TEventIterator at = m.Current()->GetNearestEvent(t);
      if (at.Valid() && at.GetMinTime() == t) edge.EventI = at;
      return;
    }
}

bool TTdmlReader::GetSampleTest(TSample* s, Cursor rel) {
  const Cursor test = Child(rel, "sample.test");
  if (test >= Size()) return true;
  for (const TSampleTestField& f : kSampleTestFields)
    if (const Cursor c = Child(test, f.name); c < Size()) (s->*f.set)(TextAfter(c).c_str());
  return true;
}

bool TTdmlReader::GetRelationship(Cursor c) {
  const TElement& rel = *elements[c];
  std::string type = rel.GetAttribute("type") ? rel.GetAttribute("type") : "";
  for (char& ch : type) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (type == "marker") return GetMarker(c);
  TParmData* value = nullptr;
  if (const char* id = rel.GetAttribute("tdml.cc.ptr")) {
    auto it = valueIds.find(id);
    if (it == valueIds.end())
      return Fail(&rel, std::string("\"tdml.cc.ptr\" names the value \"") + id + "\", which the file does not hold");
    value = it->second;
  }
  TSignalObj* container = nullptr;
  if (!ResolveRow(rel, "containing.signal.ptr", container)) return false;
  const TElement* edges = At(c + 1);
  // Relationships of other kinds (markers, or ones we do not know) are
  // not parameters of ours.
  if (!value || !edges || edges->type != TElement::kStart || type == "marker") return true;
  TParm* p = nullptr;
  // Samples and delayed transitions name the row they sample or end on.
  auto onRow = [&](TSmartEvent& edge) -> bool {
    TSignalObj* row = nullptr;
    if (!ResolveRow(*edges, "target.signal.ptr", row)) return false;
    // A sample of no row is not written: it would be lost on the next save,
    // and whatever it set on its owner (its branch's action) would read
    // back otherwise.
    if (!row) return Fail(edges, "a " + type + " without \"target.signal.ptr\", the signal it samples");
    edge.SignalI = TSigObjIterator(GetScrSignals());
    edge.SignalI.findF(row);
    return true;
  };
  const char* branch = rel.GetAttribute("branch");
  const std::string way = branch ? branch : "";
  if (edges->Is("two.edge")) {
    TSmartEvent from, to;
    if (!ResolveEdge(*edges, "source.e", from) || !ResolveEdge(*edges, "target.e", to)) return false;
    ResolveBusMember(*edges, "source.member", from);
    ResolveBusMember(*edges, "target.member", to);
    if (type == "delay") {
      p = new TDelay;
    } else if (type == "hold") {
      auto* h = new THold;
      h->Init();
      p = h;
    } else {
      auto* s = new TSetup;
      s->Init();
      p = s;
    }
    p->StartEvent = from;
    p->EndEvent = to;
  } else if (edges->Is("one.edge") && (type == "sample" || type == "triggered.sample")) {
    TSample* s = nullptr;
    if (type == "sample") {
      s = new TSample;
      if (edges->GetAttribute("e.ptr")) {
        if (!ResolveEdge(*edges, "e.ptr", s->StartEvent)) {
          delete s;
          return false;
        }
        ResolveBusMember(*edges, "e.member", s->StartEvent);
        s->SetRelative(true);
      } else {
        s->SetRelative(false);
      }
    } else {
      auto* t = new TTriggeredSample;
      t->SetTriggerType(way == "then" ? kTrigThen : way == "else" ? kTrigElse : kTrigOther);
      s = t;
    }
    p = s;
    if (!onRow(p->EndEvent)) {
      delete p;
      return false;
    }
    GetSampleTest(s, c);
  } else if (edges->Is("one.edge") && type == "sample.delay") {
    auto* d = new TSampleDelay;
    p = d;
    d->SetKind(way == "then" ? 0 : 1);
    if (!ResolveEdge(*edges, "e.ptr", d->EndEvent)) {
      delete p;
      return false;
    }
    ResolveBusMember(*edges, "e.member", d->EndEvent);
  } else {
    return true;
  }
  if (const char* id = rel.GetAttribute("id")) sampleIds[id] = p;
  if (rel.GetAttribute("owner") && (p->Type == kParmSampleDelay || p->Type == kParmTriggeredSample))
    pendingOwners.emplace_back(p, c);
  p->SetParmData(value);
  p->UserPlaced = rel.GetBool("user.PLACED", false);
  p->hidden = !rel.GetBool("show", true);
  p->OutArrows = rel.GetBool("out.arrows", false);
  if (container) {
    p->ContainingSignal = TSigObjIterator(GetScrSignals());
    p->ContainingSignal.findF(container);
  }
  if (const char* slot = rel.GetAttribute("slot"); slot && std::atoi(slot) != 0) p->PlaceSpaceLevel(std::atoi(slot));
  const Cursor end = SectionEnd(c);
  if (const Cursor label = Child(c, "relationship.label"); label < end) {
    const char* kind = elements[label]->GetAttribute("label.type");
    p->SetDisplayAs(LabelKindOf(kind ? kind : ""));
    // The built label keeps its own rich text when the file gives its text
    // back unchanged.
    std::string text, rich;
    GetRich(label, text, rich, true);
    const TDiagramStyle* style = GetDiagramStyle();
    if (!rich.empty()) {
      p->SetCustomRTF(rich.c_str());
    } else if (style && text == static_cast<const char*>(style->CustDispString)) {
      // The style's template, which new parameters take with its rich form.
      p->CustDispString = style->CustDispString;
      p->CustDispStringRTF = style->CustomDisplayStringRTF;
    } else if (text != static_cast<const char*>(p->CustDispString)) {
      p->SetCustom(text.c_str());
    }
  }
  GetUserDefined(&p->Props, c);
  p->AddToEventParmLists();
  GetParms()->Add(p);
  // The file stores where every edge lies, as a native file does: a delay
  // read with its edges leaves its ending edge at the stored time, where a
  // move by its value could put the edge ahead of an earlier one of its row
  // and no later pass would set the row in order again.
  // A triggered sample or a delayed transition is placed from its sample,
  // which it knows only once the owners are linked.
  if (p->IsDelay()) p->CalcTextLength();
  else if (p->Type != kParmSampleDelay && p->Type != kParmTriggeredSample) p->ProcessParmWithoutRepaint();
  return true;
}

bool TTdmlReader::LinkSampleOwners() {
  TIdHash* ids = gActiveDiagram().ids;
  for (const auto& [p, c] : pendingOwners) {
    const TElement& rel = *elements[c];
    const char* id = rel.GetAttribute("owner");
    auto it = sampleIds.find(id);
    if (it == sampleIds.end() || it->second == p || !it->second->IsSample())
      return Fail(&rel, std::string("\"owner\" names the sample \"") + id + "\", which the file does not hold");
    if (ids) it->second->AssignHashId(id);
    if (p->Type == kParmTriggeredSample) static_cast<TTriggeredSample*>(p)->SetOwnerID(id);
    else static_cast<TSampleDelay*>(p)->SetOwnerID(id);
  }
  // The native reader's linking, so that both formats give the same links.
  if (!pendingOwners.empty() && ids) LinkLoadedSampleOwners(nullptr, nullptr);
  ForEach(*GetParms(), [&](TParm* p) {
    if (p->Type == kParmSampleDelay || p->Type == kParmTriggeredSample) p->ProcessParmWithoutRepaint();
  });
  return true;
}

bool TTdmlReader::GetEdgeRel() {
  if (!GetParms()) return true;
  Cursor from = 0;
  for (const Cursor c : starts[kEdgeRelationships]) {
    if (c < from) continue;
    const Cursor end = SectionEnd(c);
    for (Cursor i = c + 1; i < end; ++i) {
      const TElement* r = elements[i];
      if (r->type != TElement::kStart || !r->Is("relationship")) continue;
      if (!GetRelationship(i)) return false;
      i = SectionEnd(i);
    }
    from = end + 1;
  }
  return LinkSampleOwners();
}

bool TTDMLList::ParseElementList() {
  if (beforeContent) beforeContent();
  TTdmlReader reader(*this, elements);
  return reader.Read();
}

bool TTdmlReader::Read() {
  ResetMarkupIds();
  if (elements.empty() || elements.front()->name != "timing.diagram")
    return Fail(elements.empty() ? nullptr : elements.front(), "File doesn't appear to be a valid TDML file");
  if (!CheckVocabulary()) return false;
  if (!GetRootAttributes(*elements.front())) return false;
  const bool ok = GetFontList() && GetTDMLAdminInfo() && GetSources() && GetCCLists() && GetSignals() &&
                  GetTDMLConnGroup() && GetEdgeRel() && GetAnnotation() && GetViewGroup() && GetAliasList();
  if (!ok) return false;
  RestoreAttachableOrder();
  // The diagram's own properties stand directly under the root.
  if (TPropList* props = GetProjPropList()) GetUserDefined(props, 0);
  return true;
}

// --- Entry points -----------------------------------------------------------

bool IF_To_TDML(std::ostream& os) {
  TTDMLList list;
  return list.WriteFile(os);
}

std::vector<std::string> TdmlUnkeptItems() {
  std::vector<std::string> items;
  auto count = [&](std::size_t n, const char* one, const char* many) {
    if (n > 0) items.push_back(n == 1 ? std::string("1 ") + one : std::to_string(n) + " " + many);
  };
  std::vector<std::string> clockGroups;
  std::vector<std::string> clocksWithPercent;
  std::vector<std::string> clocksCut;
  if (TSigObjList* rows = GetScrSignals())
    for (TSigObjIterator it(rows); it.NotAtTail(); it.PostInc())
      if (TClock* c = it.Current()->ToClock()) {
        const TClockBuffer& b = c->GetBuffer();
        bool changed = false;
        for (const TClockBuffer::TBufferGroup* g : {&b.RisingGroup, &b.FallingGroup, &b.RisingFallingGroup}) {
          clockGroups.emplace_back(static_cast<const char*>(g->Name));
          changed = changed || g->Percentage != 100;
        }
        if (changed) clocksWithPercent.emplace_back(static_cast<const char*>(c->name));
        if (ClockListCut(*c)) clocksCut.emplace_back(static_cast<const char*>(c->name));
      }
  std::size_t groups = 0;
  if (const DList<TCorrelationGroup*>* list = GetGlobalCorGroups())
    ForEach(*list, [&](TCorrelationGroup* g) {
      if (std::find(clockGroups.begin(), clockGroups.end(), static_cast<const char*>(g->Name)) == clockGroups.end())
        ++groups;
    });
  count(groups, "correlation group", "correlation groups");
  for (const std::string& name : clocksWithPercent)
    items.push_back("the correlation percentages of the clock " + name);
  // A bus's connection group has no direction: read back, a bus is an
  // output.
  if (TSigObjList* rows = GetScrSignals())
    for (TSigObjIterator it(rows); it.NotAtTail(); it.PostInc())
      if (TBus* bus = it.Current()->ToBus(); bus && !(bus->GetDirection() == "output"))
        items.push_back("the direction of the bus " + std::string(static_cast<const char*>(bus->name)));
  for (const std::string& name : clocksCut)
    items.push_back("the edges of the clock " + name + " past its first " + std::to_string(kMostListedClockEdges) +
                    " (the file keeps its period and every edge that holds something)");
  count(GetParmFilters()->getItemsInContainer(), "parameter filter", "parameter filters");
  count(GetSigFilters()->getItemsInContainer(), "signal filter", "signal filters");
  count(GetUserDefinedRadixes()->getItemsInContainer(), "user-defined radix", "user-defined radixes");
  if (const DList<TImageView*>* views = GetImageViews()) count(views->getItemsInContainer(), "image view", "image views");
  // Settings the markup has no place for, named only where they differ
  // from a new diagram's.
  if (TOptions* o = GetOptions()) {
    if (o->PrintSettings != TTimingPrintSettings()) items.emplace_back("the print settings");
    std::ostringstream own, fresh;
    o->DiagramTestBenchSettings.PrintOn(own);
    TDiagramTestBenchSettings().PrintOn(fresh);
    if (own.str() != fresh.str()) items.emplace_back("the test-bench settings");
    if (o->DiagramEndTime != kNoDiagramEndTime && o->DiagramEndTime != 0.0) items.emplace_back("the diagram end time");
  }
  if (!GetOptionsHost().GetSelectedSignalPositions().empty()) items.emplace_back("the selection of rows");
  if (const TDiagramStyle* style = GetDiagramStyle(); style && style->MarkerDispPref != TDiagramStyle().MarkerDispPref)
    items.emplace_back("the markers' display preference");
  std::size_t uncertain = 0;
  if (TSigObjList* rows = GetScrSignals())
    for (TSigObjIterator it(rows); it.NotAtTail(); it.PostInc())
      if (TSignal* s = it.Current()->IsPlainSignal() ? it.Current()->ToSignal() : nullptr)
        for (TEventIterator e = s->GetFirstEventI(); e.Valid(); e.GoNext())
          if (e.GetMinUncertainty() != 0.0) ++uncertain;
  count(uncertain, "edge", "edges");
  if (uncertain > 0) items.back() = "the minimum uncertainty of " + items.back();
  return items;
}

namespace {

// A read makes no undo step of its own: what the root's time unit or any
// other setting would record halfway through a read is no diagram the user
// had.  The caller makes the step around the read, if any (an open starts
// the undo list afresh, an import makes one step).
struct TNoUndoStepsWhileReading {
  TNoUndoStepsWhileReading() { TimingDocBeginStep(); }
  ~TNoUndoStepsWhileReading() { TimingDocDropStep(); }
};

}  // namespace

bool TDML_TextToIF(const std::string& text, const char* name, std::string& error, void (*emptyDiagram)()) {
  TTDMLList list;
  list.beforeContent = emptyDiagram;
  const TNoUndoStepsWhileReading noSteps;
  const bool ok = list.ReadText(text, name);
  error = ok ? std::string() : list.ErrorText();
  return ok;
}

bool TDML_To_IF(const char* path, std::string& error) {
  TTDMLList list;
  const TNoUndoStepsWhileReading noSteps;
  const bool ok = list.ReadFile(path);
  error = ok ? std::string() : list.ErrorText();
  return ok;
}

// --- Time markers -------------------------------------------------------------

namespace {

std::string TimeText(double t) {
  TMyString out;
  TFixTime(t).StrValue(out);
  return static_cast<const char*>(out);
}

const LOGFONT* DrawFont() {
  const TDiagramStyle* s = GetDiagramStyle();
  return s ? &s->DrawWndFont.GetLogFont() : nullptr;
}

const char* StyleMarkerLabel() {
  const TDiagramStyle* s = GetDiagramStyle();
  return s ? static_cast<const char*>(s->MarkerCustDispString) : "";
}

// The display kinds of a marker by their word; "text" stands for three of
// them (the time, the marker type and the custom label).
constexpr const char* kMarkerWords[] = {"name", "text", "minmax", "measure", "text", "default", "comment", "text"};

bool Plain(const rtf::TCharFormat& f) { return !f.bold && !f.italic && !f.underline && f.script == 0; }

// What rtf::Read makes of a text (ok false: the text did not read whole),
// for the last texts read: a diagram's rich texts repeat (its values'
// names and formulas in one font), a save after an open writes the texts
// the open made, and the reader's emphasis takes the same font each time.
// Room for a few dozen: a diagram with more rich texts than the room
// writes each of them after the others pushed it out, and reads them all
// again on every save.  The result stands until the next call.
const rtf::TRichText& ReadRtf(std::string_view text, bool& ok) {
  struct TEntry {
    bool used = false;
    bool ok = false;
    std::string rtf;
    rtf::TRichText read;
  };
  constexpr std::size_t kKept = 32;
  thread_local TEntry* entries = new TEntry[kKept];
  thread_local std::size_t next = 0;
  for (std::size_t i = 0; i < kKept; ++i)
    if (entries[i].used && entries[i].rtf == text) {
      ok = entries[i].ok;
      return entries[i].read;
    }
  TEntry& e = entries[next];
  next = (next + 1) % kKept;
  e.used = true;
  e.rtf.assign(text);
  e.read = rtf::TRichText();
  e.ok = rtf::Read(text, e.read);
  ok = e.ok;
  return e.read;
}

}  // namespace

void TTdmlWriter::MakeMarkers() {
  TAttachableList* list = GetAttachableList();
  if (!list) return;
  ForEach(*list, [&](TAttachable* a) {
    TTimeMarker* m = ToTimeMarker(a);
    if (!m) return;
    TWriterAttributes r;
    r.Psh("type", "marker");
    r.Psh("tdml.cc.ptr", gIdHash->NewId(m));
    PshListPosition(r, m);
    Psh("relationship", &r, TElement::kStart);
    TSignalObj* row = m->SmartEvent ? m->SmartEvent->GetSignal() : nullptr;
    if (row && m->Attachment == AttachedToEdge && m->SmartEvent->EventI.Valid()) {
      r.Psh("target.signal.ptr", RowId(row));
      r.Psh("e.ptr", ParmEdgeId(*m->SmartEvent));
      PshBusMember(r, "e.member", *m->SmartEvent);
    } else if (row && m->Attachment == AttachedToSignal) {
      r.Psh("target.signal.ptr", RowId(row));
    }
    PshEmpty("one.edge", &r);
    const int kind = m->DisplayPref >= 0 && m->DisplayPref < 8 ? m->DisplayPref : 5;
    std::string text;
    switch (kind) {
      case 0: text = static_cast<const char*>(m->name); break;
      case 1: text = TimeText(m->GetTime()); break;
      case 2: text = TimeText(m->GetTime()) + "," + TimeText(m->GetTime() + m->CompressTime); break;
      case 3: text = TimeText(m->CompressTime) + TTimeMarker::GetDisplayTimeUnitStr(); break;
      case 4: text = m->GetType() ? m->GetType() : ""; break;
      case 6: text = static_cast<const char*>(m->Comment); break;
      case 7: text = static_cast<const char*>(m->CustomLabel); break;
      default: break;
    }
    r.Psh("label.type", kMarkerWords[kind]);
    // "text" alone would turn a marker that shows its time or its type into
    // one with a fixed label; the kind goes along, and so does a custom
    // label the marker keeps for later.
    if (kind == 1 || kind == 4) r.Psh("display.as", std::to_string(kind));
    if (kind != 7 && m->CustomLabel != StyleMarkerLabel()) r.Psh("custom.label", static_cast<const char*>(m->CustomLabel));
    PshText("relationship.label", &r, text);
    MakeUserDefined(&m->Props);
    Psh("relationship", nullptr, TElement::kEnd);
  });
}

void TTdmlWriter::MakeMarkerEntries() {
  TAttachableList* list = GetAttachableList();
  if (!list) return;
  ForEach(*list, [&](TAttachable* a) {
    TTimeMarker* m = ToTimeMarker(a);
    if (!m) return;
    TWriterAttributes e;
    e.Psh("id", gIdHash->NewId(m));
    e.Psh("static", "0");
    Psh("tdml.cc", &e, TElement::kStart);
    e.Psh("id", NextXId());
    Psh("parm", &e, TElement::kStart);
    e.Psh("id", NextXId());
    PshText("parm.symbol", &e, static_cast<const char*>(m->name));
    if (m->Comment.Len() > 0) {
      e.Psh("id", NextXId());
      PshText("parm.desc", &e, static_cast<const char*>(m->Comment));
    }
    Psh("parm", nullptr, TElement::kEnd);
    // Times in base units, exactly: the marker's place and its length.
    const double t = m->Attachment == AttachedToEdge ? m->RelativeTime : m->Time;
    auto value = [&](const char* type, double v) {
      TWriterAttributes tv;
      tv.Psh("value.type", type);
      Psh("tdml.value", &tv, TElement::kStart);
      TWriterAttributes x;
      x.Psh("expression.handling", "Quennarble");
      Psh("tdml.expression", &x, TElement::kStart);
      x.Psh("id", NextXId());
      // The expression keeps the exact time in display units, as the other
      // formulas of the file are; the evaluated value is the whole number of
      // base units other readers expect.
      PshText("expression", &x, DisplayTimeText(v));
      PshText("evaluated.to", nullptr, WholeNumber(v));
      Psh("tdml.expression", nullptr, TElement::kEnd);
      Psh("tdml.value", nullptr, TElement::kEnd);
    };
    value("MIN", t);
    if (m->CompressTime != 0.0) value("MAX", t + m->CompressTime);
    Psh("tdml.cc", nullptr, TElement::kEnd);
  });
}

bool TTdmlReader::GetMarker(Cursor c) {
  const TElement& rel = *elements[c];
  const char* id = rel.GetAttribute("tdml.cc.ptr");
  auto entry = id ? markerEntries.find(id) : markerEntries.end();
  if (entry == markerEntries.end())
    return Fail(&rel, std::string("\"tdml.cc.ptr\" names the marker \"") + (id ? id : "") +
                          "\", which the file does not hold");
  const TElement* edges = At(c + 1);
  if (!edges || edges->type != TElement::kStart || !edges->Is("one.edge")) return true;
  TAttachableList* list = GetAttachableList();
  if (!list) return true;
  auto* m = new TTimeMarker();
  TSignalObj* row = nullptr;
  if (!ResolveRow(*edges, "target.signal.ptr", row)) {
    delete m;
    return false;
  }
  if (edges->GetAttribute("e.ptr")) {
    TSmartEvent edge;
    if (!ResolveEdge(*edges, "e.ptr", edge)) {
      delete m;
      return false;
    }
    ResolveBusMember(*edges, "e.member", edge);
    *m->SmartEvent = edge;
    m->Attachment = AttachedToEdge;
    m->SmartEvent->EventI.AddAttachable(m);
  } else if (row) {
    m->SmartEvent->SignalI = TSigObjIterator(GetScrSignals());
    m->SmartEvent->SignalI.findF(row);
    m->SmartEvent->EventI = row->GetFirstEventI();
    m->Attachment = AttachedToSignal;
  } else {
    m->SmartEvent->SignalI = TSigObjIterator(GetScrSignals());
    m->Attachment = AttachedToTime;
  }
  if (const Cursor label = Child(c, "relationship.label"); label < Size()) {
    const TElement& l = *elements[label];
    const std::string word = l.GetAttribute("label.type") ? l.GetAttribute("label.type") : "";
    const std::string text = TextAfter(label);
    if (word == "default") m->DisplayPref = 5;
    else if (word == "name") m->DisplayPref = 0;
    else if (word == "minmax") m->DisplayPref = 2;
    else if (word == "comment") m->DisplayPref = 6;
    else if (word == "measure") m->DisplayPref = 3;
    else if (word == "text") {
      const char* as = l.GetAttribute("display.as");
      if (as && (std::strcmp(as, "1") == 0 || std::strcmp(as, "4") == 0)) {
        m->DisplayPref = std::atoi(as);
      } else {
        m->DisplayPref = 7;
        m->SetCustom(text.c_str());
      }
    }
    if (const char* custom = l.GetAttribute("custom.label")) m->SetCustom(custom);
  } else {
    m->DisplayPref = 5;
  }
  TPropList read;
  GetUserDefined(&read, c);
  // Files of other writers leave the type to the reader; ours carry the
  // marker's own properties, whose default type stands for a type unset.
  if (!read.Find("Type") && !read.Find("DefaultType")) m->Props.AddNoDup("Type", "Documentation");
  ForEach(read, [&](TProp* p) { m->Props.AddNoDup(p->name, p->value); });
  const Cursor e = entry->second;
  if (const Cursor sym = Child(e, "parm.symbol"); sym < Size()) m->SetName(TextAfter(sym).c_str());
  if (const Cursor desc = Child(e, "parm.desc"); desc < Size()) m->Comment = TextAfter(desc).c_str();
  auto value = [&](const char* type, double& v) -> bool {
    std::string text;
    if (!GetFormula(e, type, text)) return false;
    const Cursor end = SectionEnd(e);
    // The evaluated value is the time; the formula may be a time text.  A
    // formula that is a plain number rounding to the evaluated value is the
    // same time, exactly (the evaluated value is a whole number).
    const std::string formula = text;
    for (Cursor i = e + 1; i < end; ++i)
      if (elements[i]->type == TElement::kStart && elements[i]->Is("tdml.value") &&
          elements[i]->GetAttribute("value.type") && std::strcmp(elements[i]->GetAttribute("value.type"), type) == 0)
        if (const Cursor ev = Child(i, "evaluated.to"); ev < Size()) text = TextAfter(ev);
    // The formula in display units, or (files of earlier versions) in base
    // units.
    double exact = 0.0;
    const std::string inBase = ShiftPoint(formula, DisplayShift());
    if (text != formula && !inBase.empty() && PlainNumber(inBase.c_str(), exact) &&
        WholeNumber(exact) == WholeNumber(LeadingNumber(text.c_str())))
      text = inBase;
    else if (text != formula && PlainNumber(formula.c_str(), exact) &&
             WholeNumber(exact) == WholeNumber(LeadingNumber(text.c_str())))
      text = formula;
    v = AdjustTime(LeadingNumber(text.c_str()), 0.0);
    return true;
  };
  double lo = 0.0, hi = 0.0;
  const bool haveLo = value("MIN", lo);
  if (m->Attachment == AttachedToEdge) {
    m->RelativeTime = lo;
    m->Time = m->SmartEvent->EventI.GetMaxTime() + lo;
  } else if (haveLo) {
    m->Time = lo;
  }
  if (value("MAX", hi)) m->CompressTime = hi - lo;
  ReadListPosition(rel, m);
  list->addAtTail(m);
  return true;
}

// --- Rich text ------------------------------------------------------------------

void TTdmlWriter::MakeEmphs(const rtf::TRichText& text) {
  // The open highlights, bottom first; closing one closes those above it
  // and opens them again, so that the markup nests.
  std::vector<std::string> open;
  auto start = [&](const std::string& name) {
    TWriterAttributes a;
    a.Psh("highlight.pref", name);
    Psh("highlight", &a, TElement::kStart);
  };
  auto insert = [&](const char* name) {
    if (open.size() >= 3 || std::find(open.begin(), open.end(), name) != open.end()) return;
    open.emplace_back(name);
    start(name);
  };
  auto remove = [&](const char* name) {
    const auto at = std::find(open.begin(), open.end(), name);
    if (at == open.end()) return;
    const std::size_t i = static_cast<std::size_t>(at - open.begin());
    for (std::size_t k = open.size(); k > i; --k) Psh("highlight", nullptr, TElement::kEnd);
    open.erase(open.begin() + static_cast<long>(i));
    for (std::size_t k = i; k < open.size(); ++k) start(open[k]);
  };
  rtf::TCharFormat prev;
  for (const rtf::TRun& run : text.runs) {
    const rtf::TCharFormat& f = run.format;
    if (f.bold != prev.bold) f.bold ? insert("bold") : remove("bold");
    if (f.italic != prev.italic) f.italic ? insert("italic") : remove("italic");
    if (f.underline != prev.underline) f.underline ? insert("underline") : remove("underline");
    prev = f;
    const char* script = f.script > 0 ? "super" : f.script < 0 ? "sub" : nullptr;
    if (script) Psh(script, nullptr, TElement::kStart);
    Psh(nullptr, nullptr, TElement::kText, run.text.c_str());
    if (script) Psh(script, nullptr, TElement::kEnd);
  }
  for (std::size_t k = open.size(); k > 0; --k) Psh("highlight", nullptr, TElement::kEnd);
}

void TTdmlWriter::MakeRich(const char* rtfText, const char* plain) {
  const std::string_view plainText = plain ? plain : "";
  // Most texts (names, formulas, labels) have no rich form and one line:
  // they go out as their text alone, as the runs below would write them.
  if (!(rtfText && rtf::IsRtf(rtfText)) && !std::memchr(plainText.data(), '\n', plainText.size())) {
    if (!plainText.empty()) Psh(nullptr, nullptr, TElement::kText, plainText.data());
    return;
  }
  rtf::TRichText plainOnly;
  const rtf::TRichText* text = &plainOnly;
  // The rich form goes out only where it says what the plain text says (a
  // template's rich form may differ from its plain one by a blank).
  if (rtfText && rtf::IsRtf(rtfText)) {
    bool ok = false;
    const rtf::TRichText& read = ReadRtf(rtfText, ok);
    std::string said;
    if (ok) {
      said = read.PlainText();
      while (!said.empty() && said.back() == '\n') said.pop_back();
    }
    if (!read.runs.empty() && said == plainText) text = &read;
  }
  if (text == &plainOnly) plainOnly.Append(rtf::TCharFormat(), plainText);
  // The reader joins the pieces of character data and drops line ends, so
  // lines travel as elements of their own.
  std::vector<rtf::TRichText> lines(1);
  for (const rtf::TRun& run : text->runs) {
    std::size_t at = 0;
    for (;;) {
      const std::size_t lf = run.text.find('\n', at);
      lines.back().Append(run.format, std::string_view(run.text).substr(at, lf == std::string::npos ? lf : lf - at));
      if (lf == std::string::npos) break;
      lines.emplace_back();
      at = lf + 1;
    }
  }
  // A final line end makes no line of its own.
  if (lines.size() > 1 && lines.back().PlainText().empty()) lines.pop_back();
  if (lines.size() == 1) {
    MakeEmphs(lines.front());
    return;
  }
  TWriterAttributes a;
  a.Psh("id", NextXId());
  Psh("code.listing", &a, TElement::kStart);
  NextXId();  // the listing's title, which a text has none of
  for (const rtf::TRichText& line : lines) {
    Psh("line", nullptr, TElement::kStart);
    MakeEmphs(line);
    Psh("line", nullptr, TElement::kEnd);
  }
  Psh("code.listing", nullptr, TElement::kEnd);
}

rtf::TRichText TTdmlReader::GetEmphs(Cursor from, Cursor end) const {
  rtf::TRichText out;
  std::vector<std::string> open;
  int script = 0;
  bool firstLine = true;
  auto format = [&] {
    rtf::TCharFormat f;
    for (const std::string& n : open) {
      f.bold = f.bold || n == "bold";
      f.italic = f.italic || n == "italic";
      f.underline = f.underline || n == "underline";
    }
    f.script = script;
    return f;
  };
  for (Cursor i = from; i < end && i < Size(); ++i) {
    const TElement* e = elements[i];
    if (e->type == TElement::kText) {
      out.Append(format(), e->text);
      continue;
    }
    const bool isStart = e->type == TElement::kStart;
    if (e->Is("highlight")) {
      if (isStart) open.emplace_back(e->GetAttribute("highlight.pref") ? e->GetAttribute("highlight.pref") : "");
      else if (!open.empty()) open.pop_back();
    } else if (e->Is("super") || e->Is("sub")) {
      script = !isStart ? 0 : e->Is("super") ? 1 : -1;
    } else if (e->Is("line") && isStart) {
      if (!firstLine) out.Append(format(), "\n");
      firstLine = false;
    } else if (e->Is("title") && isStart) {
      i = SectionEnd(i);
    }
  }
  return out;
}

void TTdmlWriter::PshRich(const char* name, TAttributeList* attrs, const char* rtfText, const char* plain) {
  Psh(name, attrs, TElement::kStart);
  MakeRich(rtfText, plain);
  Psh(name, nullptr, TElement::kEnd);
}

void TTdmlReader::GetRich(Cursor c, std::string& plain, std::string& rich, bool formulaFont) const {
  const Cursor end = SectionEnd(c);
  // A section that holds one text or nothing is that plain text: no
  // emphasis to make rich.
  if (end == c + 1 || (end == c + 2 && elements[c + 1]->type == TElement::kText)) {
    if (end == c + 1) plain.clear();
    else plain = elements[c + 1]->text;
    rich.clear();
    return;
  }
  const rtf::TRichText runs = GetEmphs(c + 1, end);
  plain = runs.PlainText();
  rich.clear();
  if (std::all_of(runs.runs.begin(), runs.runs.end(), [](const rtf::TRun& r) { return Plain(r.format); })) return;
  // The emphasis in the drawing font, as the editors make rich text.
  const std::string font =
      formulaFont ? std::string(static_cast<const char*>(PlainToRTF("x"))) : rtf::TextToRtf("x", DrawFont());
  bool ok = false;
  const rtf::TRichText& base = ReadRtf(font, ok);
  rtf::TRichText out;
  out.fonts = base.fonts;
  out.colors = base.colors;
  const rtf::TCharFormat b = base.runs.empty() ? rtf::TCharFormat() : base.runs.front().format;
  for (const rtf::TRun& r : runs.runs) {
    rtf::TCharFormat f = b;
    f.bold = r.format.bold;
    f.italic = r.format.italic;
    f.underline = r.format.underline;
    f.script = r.format.script;
    out.Append(f, r.text);
  }
  rich = rtf::Write(out);
}

// --- Annotations and fonts ---------------------------------------------------

std::string TTdmlWriter::FontId(TFontObject* font) {
  if (!gIdHash->GetIdIfExists(font)) fonts.push_back(font);
  return gIdHash->NewId(font);
}

void TTdmlWriter::PshListPosition(TAttributeList& a, const TAttachable* item) {
  auto it = attachablePlaces.find(item);
  if (it != attachablePlaces.end()) a.Psh("list.position", std::to_string(it->second));
}

void TTdmlReader::ReadListPosition(const TElement& e, TAttachable* item) {
  if (const char* v = e.GetAttribute("list.position")) readPlaces.emplace_back(std::atoi(v), item);
}

void TTdmlReader::RestoreAttachableOrder() {
  TAttachableList* list = GetAttachableList();
  if (!list || readPlaces.empty()) return;
  std::vector<TAttachable*> all;
  ForEach(*list, [&](TAttachable* a) { all.push_back(a); });
  // Only a file that places every item says the whole order.
  if (readPlaces.size() != all.size()) return;
  std::stable_sort(readPlaces.begin(), readPlaces.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  while (list->head.next != &list->tail) list->detachFirst();
  for (const auto& [place, item] : readPlaces) list->addAtTail(item);
}

void TTdmlWriter::RegisterAttachableEdges() {
  TAttachableList* list = GetAttachableList();
  if (!list) return;
  attachablePlaces.clear();
  bool textSeen = false, interleaved = false;
  ForEach(*list, [&](TAttachable* a) {
    if (ToTimeMarker(a)) interleaved = interleaved || textSeen;
    else if (a->GetSelType() == 3) textSeen = true;
  });
  if (interleaved) {
    int n = 0;
    ForEach(*list, [&](TAttachable* a) { attachablePlaces[a] = n++; });
  }
  ForEach(*list, [&](TAttachable* a) {
    if (!a->SmartEvent || !a->SmartEvent->GetSignal() || !a->SmartEvent->EventI.Valid()) return;
    if (a->Attachment == AttachedToEdge) {
      ParmEdgeId(*a->SmartEvent);
    } else if (a->Attachment == AttachedToSegment && a->GetSelType() == 3) {
      TEventIterator prev;
      a->SmartEvent->GetSignal()->GetPrevEvent(a->SmartEvent->EventI, prev);
      if (prev.Valid()) ParmEdgeId(TSmartEvent(a->SmartEvent->SignalI, prev));
    }
  });
}

void TTdmlWriter::MakeAnnotation() {
  TAttachableList* list = GetAttachableList();
  if (!list) return;
  IRowsHost& host = GetRowsHost();
  ForEach(*list, [&](TAttachable* a) {
    if (a->GetSelType() != 3) return;
    auto* t = static_cast<TTextObject*>(a);
    TSignalObj* row = t->SmartEvent ? t->SmartEvent->GetSignal() : nullptr;
    const bool onEdge = row && t->SmartEvent->EventI.Valid();
    TAttachment kind = t->Attachment;
    if (!row && kind != AttachedToTime) kind = AttachedToTime;
    if (!onEdge && (kind == AttachedToEdge || kind == AttachedToSegment)) kind = AttachedToTime;
    TWriterAttributes at;
    const double x = kind == AttachedToEdge ? host.PixelsToTime(t->RelativePixel) - host.PixelsToTime(0) : t->Time;
    at.Psh("x.offset", Exact(x));
    at.Psh("y.offset", Exact(-t->YOffset));
    if (kind == AttachedToSegment) at.Psh("segment.centered", "1");
    if (kind == AttachedToEdge) {
      at.Psh("e.ptr", ParmEdgeId(*t->SmartEvent));
      PshBusMember(at, "e.member", *t->SmartEvent);
    } else if (kind == AttachedToSegment) {
      // The segment is named by the edge it begins at, the first one by
      // the start of the waveform.
      TEventIterator prev;
      row->GetPrevEvent(t->SmartEvent->EventI, prev);
      at.Psh("e.ptr", prev.Valid() ? ParmEdgeId(TSmartEvent(t->SmartEvent->SignalI, prev)) : WaveId(row) + "V");
    }
    if (kind != AttachedToTime) at.Psh("signal.ptr", RowId(row));
    if (t->Font.HasOwnFont()) at.Psh("font.ptr", FontId(&t->Font));
    PshListPosition(at, t);
    Psh("annotation", &at, TElement::kStart);
    MakeRich(t->TextRTF, t->Text);
    Psh("annotation", nullptr, TElement::kEnd);
  });
}

bool TTdmlReader::GetFontList() {
  const Cursor list = First(kFontList);
  if (list < Size()) {
    const Cursor end = SectionEnd(list);
    for (Cursor i = list + 1; i < end; ++i)
      if (elements[i]->type == TElement::kStart && elements[i]->Is("font"))
        if (const char* id = elements[i]->GetAttribute("id")) fontIds[id] = i;
  }
  // The style's default font, named from the root.
  const TElement& root = *elements.front();
  const char* fid = root.GetAttribute("font.ptr");
  if (!fid) return true;
  auto f = fontIds.find(fid);
  if (f == fontIds.end())
    return Fail(&root, std::string("\"font.ptr\" names the font \"") + fid + "\", which the file does not hold");
  if (TDiagramStyle* style = GetDiagramStyle()) ReadFont(*elements[f->second], *style);
  return true;
}

void TTdmlReader::ReadFont(const TElement& font, TFontObject& into) {
  if (const char* whole = font.GetAttribute("font.text")) {
    into.SetFontFromString(whole);
    return;
  }
  const char* size = font.GetAttribute("point.size");
  const char* color = font.GetAttribute("color");
  into.SetFontCharacteristics(font.GetAttribute("face.name") ? font.GetAttribute("face.name") : "",
                              size ? std::atoi(size) : 10, color ? HexStringToColorref(color) : 0);
}

bool TTdmlReader::GetAnnotation() {
  TAttachableList* list = GetAttachableList();
  if (!list) return true;
  IRowsHost& host = GetRowsHost();
  for (const Cursor c : starts[kAnnotation]) {
    const TElement& e = *elements[c];
    const char* xo = e.GetAttribute("x.offset");
    const char* yo = e.GetAttribute("y.offset");
    const double x = AdjustTime(xo ? LeadingNumber(xo) : 0.0, 0.0);
    const double y = yo ? LeadingNumber(yo) : 0.0;
    TSignalObj* row = nullptr;
    if (!ResolveRow(e, "signal.ptr", row)) return false;
    auto text = std::make_unique<TTextObject>();
    TTextObject* t = text.get();
    t->YOffset = -y;
    t->Time = x;
    const char* eptr = e.GetAttribute("e.ptr");
    auto onRow = [&](TSignalObj* r) {
      t->SmartEvent->SignalI = TSigObjIterator(GetScrSignals());
      t->SmartEvent->SignalI.findF(r);
    };
    if (e.GetBool("segment.centered", false)) {
      TSmartEvent edge;
      if (eptr && edgeIds.count(eptr)) {
        ResolveEdge(e, "e.ptr", edge);
        TEventIterator next;
        edge.GetSignal()->GetNextEvent(edge.EventI, next);
        *t->SmartEvent = TSmartEvent(edge.SignalI, next);
      } else if (row) {
        onRow(row);
        t->SmartEvent->EventI = row->GetFirstEventI();
      }
      if (t->SmartEvent->GetSignal() && t->SmartEvent->EventI.Valid()) {
        t->Attachment = AttachedToSegment;
        t->SmartEvent->EventI.AddAttachable(t);
      }
    } else if (eptr) {
      TSmartEvent edge;
      if (!ResolveEdge(e, "e.ptr", edge)) return false;
      ResolveBusMember(e, "e.member", edge);
      *t->SmartEvent = edge;
      t->Attachment = AttachedToEdge;
      t->RelativePixel = static_cast<std::int32_t>(std::lround(host.TimeToPixelWidthAsDouble(x)));
      t->SmartEvent->EventI.AddAttachable(t);
    } else if (row) {
      onRow(row);
      t->SmartEvent->EventI = row->GetFirstEventI();
      t->Attachment = AttachedToSignal;
    }
    if (const char* fid = e.GetAttribute("font.ptr")) {
      auto f = fontIds.find(fid);
      if (f == fontIds.end())
        return Fail(&e, std::string("\"font.ptr\" names the font \"") + fid + "\", which the file does not hold");
      ReadFont(*elements[f->second], t->Font);
    }
    std::string plain, rich;
    Cursor content = c;
    if (const Cursor cl = Child(c, "code.listing"); cl < Size()) content = cl;
    GetRich(content, plain, rich);
    if (rich.empty()) t->SetText(plain.c_str());
    else t->SetTextRTF(rich.c_str());
    ReadListPosition(e, t);
    list->addAtTail(text.release());
  }
  return true;
}
