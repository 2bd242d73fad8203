/*
 * Builds a marker's label, moves the marker, drags signal edges to it and carries it to and from
 * its MARKER record. A label request runs from GetDisplayStringPtr through ChosenLabel to a time
 * text, the type's label or an expanded pattern. Move and MoveToTime end in SnapTo while the
 * marker's SnapOn property is set. ReadMarkerBlock creates a marker, lists it in the active
 * diagram and lets readFrom fill it with the fields printOn writes. The code leans on the active
 * diagram's attachable list and signal rows and on the diagram style, and checks each of them for
 * null before use.
 */
#include "model/parameters/timemarker.h"
#include "platform/msgbox.h"

#include <cstring>
#include <ostream>

#include "core/active.h"
#include "core/numformat.h"
#include "model/parameters/parmreaders.h"
#include "model/parameters/parmrecio.h"
#include "model/signals/naming.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "options/style.h"
#include "options/stylehost.h"
#include "reader/blockreaders.h"
#include "reader/fieldtypes.h"
#include "reader/fileparseimp.h"

// These texts are data as well as captions: the queries below compare a marker's type with them
// letter by letter, and printOn writes the type into the record. A changed spelling would no
// longer match the comparisons or existing files.
const char* const kMarkerTypes[kMarkerTypeCount] = {
    "Documentation",    "End Diagram",      "Pause Simulation (Verilog only)",
    "Loop Start",       "For Loop",         "Loop End",
    "Exit Loop When",   "HDL Code",         "Timebreak(Dots)",
    "Timebreak(Curved)", "Timebreak(Jagged)"};

namespace {

inline constexpr unsigned kMaxMarkerName = 1023;

// Times in labels go through TFixTime here, so that a time, a range and a compression are all
// formatted alike.
TMyString TimeText(double t) {
  TMyString out;
  TFixTime(t).StrValue(out);
  return out;
}

// Nine characters are the length of "Timebreak", so the dotted, curved and jagged kinds all match,
// whatever follows in brackets. Case counts.
bool StartsWithTimebreak(const char* type) { return std::strncmp(type, "Timebreak", 9) == 0; }

// The pointer leads into the style's own string, so use it at once and do not keep it across a
// change of style. Without a style the built-in text serves.
const char* StylePlainLabel() {
  const TDiagramStyle* s = GetDiagramStyle();
  return s ? static_cast<const char*>(s->MarkerCustDispString) : kDefaultMarkerCustomText;
}

const char* StyleRTFLabel() {
  const TDiagramStyle* s = GetDiagramStyle();
  return s ? static_cast<const char*>(s->MarkerCustomDisplayStringRTF) : kDefaultMarkerCustomRTF;
}

// Every occurrence of key in text by value.
void ReplaceAll(TMyString& text, const char* key, const TMyString& value) {
  // The search resumes behind the inserted value, so a value that contains the key is not expanded
  // again and the loop ends. With key "%n" and value "a%nb", "%n-%n" becomes "a%nb-a%nb". The key
  // must not be empty.
  std::string s(static_cast<const char*>(text));
  const std::string k(key), v(static_cast<const char*>(value));
  for (std::size_t at = s.find(k); at != std::string::npos; at = s.find(k, at + v.size())) s.replace(at, k.size(), v);
  text = s.c_str();
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

void TTimeMarker::InitProps() {
  // Shared fixed texts until written to; the list is empty (a new marker).
  Props.AddNew("DefaultType"_lit, "Documentation"_lit);
  Props.AddNew("SnapOn"_lit, "False"_lit);
  Props.AddNew("ConnectToEdge"_lit, "True"_lit);
  // Both labels start as the style's present texts; as long as they stay equal to them, printOn
  // leaves them out of the record.
  CustomLabel = StylePlainLabel();
  CustomLabelRTF = StyleRTFLabel();
}

const char* TTimeMarker::AutoNamePrefix = "MARK";

TTimeMarker::TTimeMarker(TSmartEvent* se, POINT pt, TAttachment kind) : TAttachable(se, pt, kind) {
  // The properties have to exist before Move, which looks at SnapOn.
  InitProps();
  DisplayPref = kMarkerShowDefault;
  Move(pt.x, pt.y);
  AutoCreateName(*this, AutoNamePrefix, 0);
}

TTimeMarker::TTimeMarker() { InitProps(); }

TTimeMarker::TTimeMarker(const TTimeMarker& other)
    : TNamedObj(), TAttachable(other), CompressTime(other.CompressTime), DisplayPref(other.DisplayPref) {
  // InitProps is not run here, so the properties are set one by one. "Type" is copied only if the
  // other marker has one of its own; otherwise the copy goes on following DefaultType.
  Props.AddNoDup("DefaultType", "Documentation");
  if (const TProp* type = other.Props.Find("Type")) Props.AddNoDup("Type", type->value);
  Props.SetBoolean("SnapOn", other.Props.Is("SnapOn"));
  // Set whatever the source says: a copy starts with its edge link shown.
  Props.SetBoolean("ConnectToEdge", true);
  if (const TProp* w = other.Props.Find("WhileReturn")) Props.AddNoDup("WhileReturn", w->value);
  // ForLoopBegin decides for all four loop values: if it is blank, the other three are not copied
  // either. printOn applies the same test.
  if (*other.Props.GetValueOrBlank("ForLoopBegin"))
    for (const char* key : {"ForLoopBegin", "ForLoopEnd", "ForLoopIncrement", "ForLoopIndex"})
      Props.AddNoDup(key, other.Props.GetValueOrBlank(key));
}

// ---------------------------------------------------------------------------
// Naming

void TTimeMarker::SetName(const char* newName) { name = newName ? newName : ""; }

bool TTimeMarker::NameAlreadyUsed(const char* text) const {
  // The list has fixed head and tail elements that carry no item, so the walk starts behind the
  // head and stops at the tail; an empty list gives no pass at all.
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list || !text) return false;
  for (DListElement<TAttachable*>* e = list->head.next; e != &list->tail; e = e->next)
    if (TTimeMarker* m = ToTimeMarker(e->item); m && std::strcmp(m->name, text) == 0) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Queries

bool TTimeMarker::IsEndDiagramMarker() const { return std::strcmp(GetType(), "End Diagram") == 0; }

bool TTimeMarker::IsTimeBreak() const { return StartsWithTimebreak(GetType()); }

TMyString TTimeMarker::GetCompressTimeStr() const {
  if (CompressTime == 0.0) return TMyString();
  return TimeText(CompressTime);
}

const char* TTimeMarker::GetDisplayTimeUnitStr() {
  // Indexed by the numeric value of the display unit, so the order must follow that enumeration: 2
  // gives "ns".
  static const char* const units[] = {"fs", "ps", "ns", "us", "ms", "sec", "ks", "Ms"};
  const int u = static_cast<int>(CurrentDisplayTimeUnit());
  return u >= 0 && u < 8 ? units[u] : "";
}

TSignalObj* TTimeMarker::GetRelativeSig() const { return SmartEvent ? SmartEvent->GetSignal() : nullptr; }

// With the argument "i<4", a loop start reads "while (i<4)", a loop end "Loop End (i<4)" and HDL
// code just "i<4"; without an argument each shows its type. Documentation marks and time breaks
// give an empty text, which GetDisplayStringPtr turns into the name for a marker at the global
// default.
TMyString TTimeMarker::GetTypeLabel() const {
  const TMyString type = GetType();
  const TMyString arg = Props.GetValueOrBlank("WhileReturn");
  if (type == "Documentation" || StartsWithTimebreak(type)) return TMyString();
  if (type == "Loop Start") return arg.Len() ? TMyString("while (") + arg + ")" : type;
  if (type == "Loop End" || type == "Exit Loop When") return arg.Len() ? type + " (" + arg + ")" : type;
  if (type == "HDL Code") return arg.Len() ? arg : type;
  return type;
}

TMyString TTimeMarker::GetDisplayStringPtr(unsigned& kind, bool plainOnly) const {
  const TMyString label = ChosenLabel(kind, plainOnly);
  // A marker left at the global default is labelled: where the style's
  // choice gives it nothing to show (the type of a documentation mark, a
  // comment it has not got), it shows its name.
  if (DisplayPref == kMarkerShowDefault && label.Len() == 0) {
    // A rich custom pattern that comes out empty has left kind at 2, but the name is plain text.
    kind = 1;
    return name;
  }
  return label;
}

TMyString TTimeMarker::ChosenLabel(unsigned& kind, bool plainOnly) const {
  kind = 1;
  int p = DisplayPref;
  const TDiagramStyle* style = GetDiagramStyle();
  // From here p is the resolved choice, while DisplayPref still tells whether it came from the
  // style. If the style's choice is itself the default value, the switch ends in its last case
  // with an empty text.
  if (p == kMarkerShowDefault) p = style ? style->MarkerDispPref : kMarkerShowType;
  const double t = GetTime();
  switch (p) {
    case kMarkerShowName:
      return name;
    case kMarkerShowTime:
      return TimeText(t);
    case kMarkerShowMinMax:
      // For time texts 100 and 150 this gives "<100,150>"; a marker without compression shows the
      // same time twice.
      return TMyString("<") + TimeText(t) + "," + TimeText(t + CompressTime) + ">";
    case kMarkerShowDistance:
      // For a time break the distance is the length it compresses, with its unit; any other marker
      // shows its own time without one.
      if (IsTimeBreak()) return GetCompressTimeStr() + GetDisplayTimeUnitStr();
      return TimeText(t);
    case kMarkerShowType:
      return GetTypeLabel();
    case kMarkerShowComment:
      return Comment;
    case kMarkerShowCustom: {
      const TOptions* options = GetOptions();
      const bool rich = !plainOnly && options && options->RTFSupport;
      // Tests DisplayPref and not p, which is kMarkerShowCustom in both cases here: a marker at
      // the default takes the style's pattern, one set to custom itself takes its own.
      const bool global = DisplayPref == kMarkerShowDefault;
      const char* pattern = rich ? (global ? StyleRTFLabel() : static_cast<const char*>(CustomLabelRTF))
                                 : (global ? StylePlainLabel() : static_cast<const char*>(CustomLabel));
      if (rich) kind = 2;
      TMyString out;
      ProcessUserDefinedLabel(pattern, out);
      return out;
    }
    default:
      return TMyString();
  }
}

void TTimeMarker::ProcessUserDefinedLabel(const char* pattern, TMyString& out) const {
  // A null pattern counts as empty. The placeholders are case-sensitive: %mv and %Mv are the start
  // and the end of the compressed stretch.
  out = pattern ? pattern : "";
  // Every placeholder begins with "%".
  if (!std::strchr(static_cast<const char*>(out), '%')) return;
  const double t = GetTime();
  ReplaceAll(out, "%n", name);
  ReplaceAll(out, "%mv", TimeText(t));
  ReplaceAll(out, "%Mv", TimeText(t + CompressTime));
  // The compression text read back and written again: an empty text is 0.
  const TMyString distance = GetCompressTimeStr();
  ReplaceAll(out, "%md", TimeText(TFixTime(static_cast<const char*>(distance)).GetValue()));
  ReplaceAll(out, "%t", GetType());
}

// ---------------------------------------------------------------------------
// Changes

void TTimeMarker::SetCustom(const char* text) {
  CustomLabel = text ? text : "";
  // The rich label is made anew from the plain one so that the two say the same whichever mode is
  // shown. The drawing font of the style goes into the conversion, or null without a style.
  const TDiagramStyle* style = GetDiagramStyle();
  GetStyleHost().TextToRTFString(CustomLabel, CustomLabelRTF, style ? &style->DrawWndFont.GetLogFont() : nullptr);
}

void TTimeMarker::SetSnap(bool on) {
  // Only flags change here; no edge moves until the next Move or MoveToTime. Turning the snap off
  // leaves the other markers as they are.
  Props.SetBoolean("SnapOn", on);
  if (!on) return;
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list) return;
  for (DListElement<TAttachable*>* e = list->head.next; e != &list->tail; e = e->next)
    if (TTimeMarker* m = ToTimeMarker(e->item); m && m != this) m->Props.SetBoolean("SnapOn", false);
}

void TTimeMarker::Move(int x, int y) {
  // The base class moves the marker first, because SnapTo reads the marker's time to know where
  // the edges go.
  TAttachable::Move(x, y);
  if (Props.Is("SnapOn")) SnapTo();
}

void TTimeMarker::MoveToTime(double t, int y) {
  TAttachable::MoveToTime(t, y);
  if (Props.Is("SnapOn")) SnapTo();
}

void TTimeMarker::SnapTo() {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return;
  // The marker's own edge must not be dragged by the snap it causes.
  const bool anchored = Attachment == AttachedToEdge && SmartEvent && SmartEvent->IsValid();
  bool wasLocked = false;
  if (anchored) {
    // The edge's earlier lock is remembered, so that an edge locked before the snap is still
    // locked after it.
    wasLocked = SmartEvent->EventI.IsEdgeLockedDirect();
    SmartEvent->EventI.SetEdgeLockedDirect(true);
  }
  const double t = GetTime();
  TSigObjIterator it(*rows);
  for (; it.NotAtTail(); it.PostInc()) {
    TSignalObj* row = it.Current();
    // Clocks, buses, spacers and simulated signals keep their edges; only the remaining signals
    // are dragged.
    if (row->IsClock() || row->IsBus() || row->IsSpacer()) continue;
    TSignal* sig = row->ToSignal();
    if (!sig || sig->IsSimulated()) continue;
    TEventIterator first;
    // Serves as a test for an empty row: without an event after -1.0 there is no last event to
    // drag.
    if (!sig->GetNextEvent(-1.0, first)) continue;
    TEventIterator last = sig->GetLastEventI();
    TEventIterator before = last;
    before.GoPrev();
    // The last edge must not pass the one before it. With edges at 10, 40 and 70, a marker at 50
    // pulls 70 back to 50, while a marker at 30 leaves the row alone because 40 lies behind it. A
    // row with a single event has no such limit.
    if (before.Valid() && before.GetMaxTime() > t) continue;
    TSmartEvent se(it, last);
    se.ShoveToMax(t);
  }
  IRowsHost& host = GetRowsHost();
  host.InvalidateDrawWnd(true);
  host.UnkinkDiagram(false);
  // The lock is given back only after UnkinkDiagram, so it also holds while the diagram is being
  // unkinked.
  if (anchored) SmartEvent->EventI.SetEdgeLockedDirect(wasLocked);
}

// ---------------------------------------------------------------------------
// The record

void TTimeMarker::printOn(std::ostream& os) {
  os << "MARKER\t" << name << '\n';
  printAttachment(os);
  os << "TIME\t" << Time << '\n';
  os << "RELATIVETIME\t" << RelativeTime << '\n';
  os << "DISPLAYAS\t" << DisplayPref << '\n';
  os << "MARKERTYPE\t";
  // GetType resolves the default, so a marker that only followed DefaultType has a type of its own
  // once it is read back.
  WriteLineText(os, GetType());
  os << "\nWHILERETURN\t";
  WriteLineText(os, Props.GetValueOrBlank("WhileReturn"));
  os << "\nSNAPTO\t" << (Props.Is("SnapOn") ? 1 : 0) << '\n';
  // Only the choice away from the default is written, so files that never
  // turned it off keep their bytes.
  if (!Props.Is("ConnectToEdge")) os << "ConnectToEdge\t0\n";
  os << "COMPRESSTIME\t" << CompressTime << '\n';
  os << "COMMENT\t";
  WriteLineText(os, Comment);
  os << '\n';
  // The user's own labels would otherwise fall back to the style's on every
  // load and every undo step; the style's labels are not repeated.
  if (CustomLabel != StylePlainLabel()) {
    os << "MarkerCustDispString\t";
    WriteLineText(os, CustomLabel);
    os << '\n';
  }
  // Compared separately from the plain label, so either of the two may stand in the record without
  // the other.
  if (CustomLabelRTF != StyleRTFLabel()) WriteRTFLine(os, "MarkerCustomDisplayStringRTF", CustomLabelRTF, CustomLabel);
  if (*Props.GetValueOrBlank("ForLoopBegin")) {
    for (const char* key : {"ForLoopBegin", "ForLoopEnd", "ForLoopIncrement", "ForLoopIndex"}) {
      os << key << '\t';
      WriteLineText(os, Props.GetValueOrBlank(key));
      os << '\n';
    }
  }
  os << "!\n\n";
}

bool TTimeMarker::readFrom(TFileParse& in) {
  // The name is the last word of the MARKER line, which the reader still holds; it must be taken
  // before ReadNextField moves on to the next line.
  const char* last = in.wordCount > 0 ? static_cast<const char*>(in.words[in.wordCount - 1]) : "";
  SetName(TMyString(last, 0, kMaxMarkerName));
  // Holds for a record without an ATTACH line.
  Attachment = AttachedToTime;
  // Looks at the reader's current words on each call, so it gives the value of the field just
  // read, or an empty text if the line has none.
  auto value = [&in]() -> TMyString {
    return in.wordCount > 1 ? TMyString(static_cast<const char*>(in.words[1])) : TMyString();
  };
  for (;;) {
    switch (in.ReadNextField()) {
      case kFieldComment:
        Comment = RecordFieldText(in);
        break;
      case kFieldDisplayAs:
        DisplayPref = static_cast<int>(kv::ParseDouble(value()));
        break;
      case kFieldAttach:
        if (!AttachTo(in)) return false;
        break;
      case kFieldTime:
        Time = kv::ParseDouble(value());
        break;
      case kFieldMarkerCustDispString:
        CustomLabel = in.wordCount > 1 ? RecordFieldText(in) : TMyString();
        break;
      case kFieldMarkerCustomDisplayStringRTF:
        CustomLabelRTF = RecordTextAfterTab(in);
        break;
      case kFieldMarkerType:
        Props.AddNoDup("Type", value());
        break;
      case kFieldWhileReturn:
        Props.AddNoDup("WhileReturn", in.wordCount > 1 ? RecordTextAfterTab(in) : "");
        break;
      case kFieldForLoopBegin:
        Props.AddNoDup("ForLoopBegin", value());
        break;
      case kFieldForLoopEnd:
        Props.AddNoDup("ForLoopEnd", value());
        break;
      case kFieldForLoopIncrement:
        Props.AddNoDup("ForLoopIncrement", value());
        break;
      case kFieldForLoopIndex:
        Props.AddNoDup("ForLoopIndex", value());
        break;
      case kFieldRelativeTime:
        RelativeTime = kv::ParseDouble(value());
        break;
      case kFieldDiagramEndTime:
        // The number is turned into a type text, because IsEndDiagramMarker goes by the type
        // alone: 1 gives "End Diagram", 0 "Documentation".
        Props.AddNoDup("Type", kv::ParseDouble(value()) != 0.0 ? "End Diagram" : "Documentation");
        break;
      case kFieldSnapTo:
        // Goes through SetSnap and not straight to the property, so that of several records with
        // SNAPTO 1 the one read last keeps the snap.
        SetSnap(static_cast<int>(kv::ParseDouble(value())) != 0);
        break;
      case kFieldCompressTime:
        CompressTime = kv::ParseDouble(value());
        break;
      case kFieldConnectToEdge:
        Props.SetBoolean("ConnectToEdge", static_cast<int>(kv::ParseDouble(value())) != 0);
        break;
      case kFieldCorrelations:
        // Accepted without effect; without this case the field would count as an invalid word and
        // fail the whole record.
        break;
      case kFieldEndBlock:
        return true;
      case kFieldEndOfInput:
        // Input that ends before the closing "!" fails the record, even if every field so far was
        // good.
        in.SetReadCode(kReadEarlyEof, "");
        return false;
      default:
        in.SetReadCode(kReadInvalidWord, "");
        return false;
    }
  }
}

// ---------------------------------------------------------------------------
// The block reader

namespace {

bool ReadMarkerBlock(TFileParseImp& reader, TFileOptions) {
  const int mode = reader.GetOpenMode();
  // The record is still read past in these modes, so that the reader stands at the next block.
  if (mode == kOpenLibrary || mode == kOpenFilter) return reader.SkipRecord();
  TAttachableList* list = gActiveDiagram().attachables;
  if (!list) return reader.SkipRecord();
  if (SetAsideAfterEarlier(reader)) return true;
  reader.SetReadCode(kReadOk, "");
  auto* marker = new TTimeMarker;
  // In the list first: SNAPTO turns off the snap of the markers read
  // before, and a failed record leaves its edge again through Delete.
  list->addAtTail(marker);
  if (marker->readFrom(reader)) return true;
  // The marker is already in the diagram's list, so it is taken out through Delete; the pointer
  // must not be used afterwards.
  marker->Delete();
  return SetAsideOrReport(reader, "Unable to read Marker", kAnchorMissing, "The marker is left out.");
}

}  // namespace

void InstallMarkerBlockReader() { RegisterBlockReader(TBlockKind::Marker, ReadMarkerBlock); }
// Registering an empty reader takes the place of the marker reader for this block kind.
void RemoveMarkerBlockReader() { RegisterBlockReader(TBlockKind::Marker, TBlockReader()); }
