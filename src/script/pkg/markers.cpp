// Attachables, time markers, text objects and their lists and cursors
// (TAttachablePtr, TTimeMarkerPtr, TTextObjectPtr, TAttachableListPtr,
// TAttachableIteratorPtr, TMarkerIteratorPtr, TMarkerListPtr).
//
// An object anchored to an edge is registered with that edge's event so
// that a moved edge carries it along, and removing it unregisters it only
// while it is edge-anchored.  The script's SetEvent and SetAttachment keep
// to that: an object is registered with its event exactly while it is
// anchored to an edge or a segment, so no event ever keeps an object that
// has gone.
#include "model/parameters/parm.h"
#include "model/parameters/textobject.h"
#include "model/parameters/timemarker.h"
#include "model/signals/attachable.h"
#include "model/signals/rowshost.h"
#include "model/signals/tsignal.h"
#include "script/bindtypes.h"
#include "script/pkg/listpkg.h"
#include "script/pkg/packages.h"
#include "view/drawwnd.h"

namespace {

bool Registered(const TAttachable* a) { return a->SmartEvent && a->SmartEvent->EventI.Valid(); }

void SetAttachment(TTextObject* t, int kind) {
  if (Registered(t)) t->SmartEvent->EventI.DetachAttachable(t);
  t->Attachment = static_cast<TAttachment>(kind);
  if (t->IsEdgeAnchored() && Registered(t)) t->SmartEvent->EventI.AddAttachable(t);
}

void SetEvent(TTextObject* t, const char* row, long long n) {
  TSmartEvent edge;
  // An unknown row has been reported to the user; the anchor stays.
  if (!GetSmartEvent(row, n, edge)) return;
  if (Registered(t)) t->SmartEvent->EventI.DetachAttachable(t);
  *t->SmartEvent = edge;
  if (t->IsEdgeAnchored() && Registered(t)) t->SmartEvent->EventI.AddAttachable(t);
}

void SetRelativePixel(TTextObject* t, int pixels) {
  t->RelativePixel = pixels;
  if (TDrawWndCore* w = GetDrawWnd()) {
    t->RelativeTime = w->PixelToTimeWidth(pixels);
  } else {
    const double perTime = GetRowsHost().TimeToPixelWidthAsDouble(1.0) - 0.5;
    t->RelativeTime = perTime > 0 ? pixels / perTime : 0.0;
  }
}

double GetTime(TAttachable* a) {
  switch (a->Attachment) {
    case AttachedToEdge:
      return Registered(a) ? a->GetTime() : a->Time;
    case AttachedToSegment:
      return 0.0;
    default:
      return a->Time;
  }
}

char RelativeState(TTimeMarker* m) { return Registered(m) ? m->SmartEvent->EventI.GetState() : '!'; }

const char* Prop(TTimeMarker* m, const char* key) { return m->Props.GetValueOrBlank(key); }

}  // namespace

void Register_TAttachablePtr(kvbind::TRegistry& r) {
  r.Package("TAttachablePtr")
      .Def("ToTimeMarker", "THIS", [](TAttachable* a) { return ToTimeMarker(a); })
      .Def("GetTime", "THIS", &GetTime)
      .Def("IsMarker", "THIS", [](TAttachable* a) { return a->IsMarker(); });
}

void Register_TTimeMarkerPtr(kvbind::TRegistry& r) {
  using M = TTimeMarker;
  r.Package("TTimeMarkerPtr")
      .Def("GetName", "THIS", [](M* m) -> const char* { return m->name; })
      .Def("GetMarkerType", "THIS", [](M* m) { return m->GetType(); })
      .Def("GetWhileCondition", "THIS", [](M* m) { return Prop(m, "WhileReturn"); })
      .Def("GetReturnMarker", "THIS", [](M* m) { return Prop(m, "WhileReturn"); })
      .Def("GetForLoopBegin", "THIS", [](M* m) { return Prop(m, "ForLoopBegin"); })
      .Def("GetForLoopEnd", "THIS", [](M* m) { return Prop(m, "ForLoopEnd"); })
      .Def("GetForLoopIncrement", "THIS", [](M* m) { return Prop(m, "ForLoopIncrement"); })
      .Def("GetForLoopIndex", "THIS", [](M* m) { return Prop(m, "ForLoopIndex"); })
      .Def("GetHDLCode", "THIS", [](M* m) { return Prop(m, "WhileReturn"); })
      .Def("IsRelative", "THIS", [](M* m) { return m->Attachment == AttachedToEdge; })
      .Def("GetOwnerEventPtr", "THIS", [](M* m) { return m->SmartEvent; })
      .Def("GetRelativeSig", "THIS", [](M* m) { return m->GetRelativeSig(); })
      .Def("RelativeState", "THIS", &RelativeState);
}

void Register_TTextObjectPtr(kvbind::TRegistry& r) {
  using T = TTextObject;
  r.Package("TTextObjectPtr")
      .Def("SetText", "THIS, text", [](T* t, const char* text) { t->SetText(text); })
      .Def("SetYFromSlots", "THIS, slots", [](T* t, float slots) { t->SetYFromSlots(slots); })
      .Def("SetTheFont", "THIS, name,height,bold,italic",
           [](T* t, const char* name, int height, bool bold, bool italic) { t->SetTheFont(name, height, bold, italic); })
      .Def("GetText", "THIS", [](T* t) -> const char* { return t->Text; })
      .Def("SetAttachment", "THIS, attachtype", &SetAttachment)
      .Def("SetXTime", "THIS, time", [](T* t, double time) { t->Time = time; })
      .Def("SetRelativePixel", "THIS, pixel", &SetRelativePixel)
      .Def("SetYPixelOffset", "THIS, yoffset", [](T* t, int y) { t->SetYPixelOffset(y); })
      .Def("SetEvent", "THIS, signame,eventNum", &SetEvent)
      .Def("SetHidden", "THIS, hidden", [](T* t, bool hidden) { t->Hidden = hidden; })
      .Def("SetTextPosition", "THIS, pos", [](T* t, int pos) { t->TextPosition = pos; })
      .Def("GetTextPosition", "THIS", [](T* t) { return t->TextPosition; });
}

void Register_TAttachableListPtr(kvbind::TRegistry& r) {
  r.Package("TAttachableListPtr").Def("Add", "THIS, textObj", [](TAttachableList* l, TAttachable* a, kvbind::TCall& c) {
    if (kvpkg::RefuseOwned(l, a, c)) return;
    kvbind::Adopt(l, a);
    l->addAtTail(a);
  });
}

void Register_TAttachableIteratorPtr(kvbind::TRegistry& r) {
  using It = TAttachableIterator;
  r.Package("TAttachableIteratorPtr")
      .Def("Current", "THIS", [](It* it) { return kvpkg::Current<TAttachable>(it); })
      .Def("PreInc", "THIS", [](It* it) { return kvpkg::PreInc<TAttachable>(it); })
      .Def("PostInc", "THIS", [](It* it) { return kvpkg::PostInc<TAttachable>(it); })
      .Def("NotAtTail", "THIS", [](It* it) { return kvpkg::NotAtTail<TAttachable>(it); })
      .Def("GoNextValidSkipHid", "THIS",
           [](It* it) { return kvpkg::Attached<TAttachable>(it) ? it->GoNextValidSkipHid() : nullptr; });
}

void Register_TMarkerIteratorPtr(kvbind::TRegistry& r) { kvpkg::RegisterCursor<TTimeMarker>(r, "TMarkerIteratorPtr"); }

void Register_TMarkerListPtr(kvbind::TRegistry& r) {
  kvpkg::RegisterStack<DList<TTimeMarker*>, TTimeMarker>(r, "TMarkerListPtr", "THIS, marker");
}
