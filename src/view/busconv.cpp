#include "view/busconv.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/active.h"
#include "model/events/eventiterator.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "model/signals/bus.h"
#include "model/signals/radix.h"
#include "model/signals/statevar.h"
#include "model/signals/tsignal.h"
#include "options/style.h"

// ---------------------------------------------------------------------------
// Naming

bool StrippedNameMatches(const char* base, const char* name) {
  if (!base || !name) return false;
  const char* bracket = std::strchr(name, '[');
  const size_t n = bracket ? static_cast<size_t>(bracket - name) : std::strlen(name);
  return std::strlen(base) == n && std::strncmp(base, name, n) == 0;
}

bool HasDecimalIndex(const char* name, TMyString* base) {
  if (!name) return false;
  const char* bracket = std::strchr(name, '[');
  const char* from = bracket ? bracket + 1 : name;
  const char* close = std::strchr(name, ']');
  for (const char* p = from; *p && (!close || p < close); ++p)
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  if (base) *base = bracket ? TMyString(std::string(name, bracket).c_str()) : TMyString(name);
  return true;
}

long BitIndexOfName(const char* name) {
  if (!name) return 0;
  const char* open = std::strchr(name, '[');
  const char* close = std::strrchr(name, ']');
  if (!open) return 0;
  std::string inner = close && close > open ? std::string(open + 1, close) : std::string(open + 1);
  return static_cast<long>(std::strtod(inner.c_str(), nullptr));
}

void SortBusMemberSignals(TSigObjList* rows) {
  if (!rows) return;
  TSigObjList sorted(false);
  while (rows->head.next != &rows->tail) {
    DListElement<TSignalObj*>* best = rows->head.next;
    for (auto* e = best->next; e != &rows->tail; e = e->next)
      if (BitIndexOfName(e->item->name) < BitIndexOfName(best->item->name)) best = e;
    TSignalObj* row = best->item;
    rows->detach(row);
    sorted.addAtTail(row);
  }
  for (auto* e = sorted.head.next; e != &sorted.tail; e = e->next) rows->addAtTail(e->item);
  sorted.flush(0);
}

// ---------------------------------------------------------------------------
// Shared pieces

namespace {

TSigObjIterator CursorOn(TSigObjList& rows, TSignalObj* row) {
  TSigObjIterator it(rows);
  if (!it.findF(row)) it.SetElement(&rows.tail);
  return it;
}

void CopyRowAttributes(TSignalObj& from, TSignalObj& to) {
  to.SetName(from.name);
  to.NoExport = from.NoExport || !from.name || !*from.name;
  to.SetDirection(from.GetDirection());
  to.SetIntLsb(from.GetIntLsb());
  to.SetIntMsb(from.GetIntMsb());
  to.SetVerilogType(from.GetVerilogType());
  to.SetVhdlType(from.GetVhdlType());
  to.SetVerilogMapping(from.GetVerilogMapping());
  to.SetVhdlMapping(from.GetVhdlMapping());
}

// The edge moves from its old event to `event` of the row under `row`.
void RepointEdge(TParm* p, TSmartEvent& edge, const TSigObjIterator& row, const TEventIterator& event) {
  if (edge.EventI.Valid()) edge.EventI.DeleteParm(p);
  edge.SignalI = row;
  edge.EventI = event;
  if (edge.EventI.Valid()) edge.EventI.AddParm(p);
}

bool EdgeOnRow(const TSmartEvent& edge, const TSignalObj* row) {
  return edge.SignalI.GetList() && edge.SignalI.NotAtTail() &&
         edge.SignalI.GetElement() != &edge.SignalI.GetList()->head &&
         edge.SignalI.Current() == row;
}

using TFindEvent = std::function<TEventIterator(double)>;

// Every parameter edge and attached object on `from` moves to the event of
// `to` that find gives for the old event's earliest time.
void MoveAttachedObjects(TSignalObj* from, const TSigObjIterator& to, const TFindEvent& find) {
  if (TParmList* parms = gActiveDiagram().parms) {
    for (auto* e = parms->head.next; e != &parms->tail; e = e->next) {
      TParm* p = e->item;
      for (TSmartEvent* edge : {&p->StartEvent, &p->EndEvent}) {
        if (!EdgeOnRow(*edge, from)) continue;
        const double t = edge->EventI.Valid() ? edge->EventI.GetMinTime() : 0.0;
        if (!edge->EventI.Valid()) {
          edge->SignalI = to;
          continue;
        }
        RepointEdge(p, *edge, to, find(t));
      }
    }
  }
  if (TAttachableList* list = gActiveDiagram().attachables) {
    for (auto* e = list->head.next; e != &list->tail; e = e->next) {
      TAttachable* a = e->item;
      if (!a->SmartEvent || !EdgeOnRow(*a->SmartEvent, from)) continue;
      if (a->Attachment == AttachedToSignal) {
        a->SmartEvent->SignalI = to;
      } else if (a->IsEdgeAnchored() && a->SmartEvent->EventI.Valid()) {
        const double t = a->SmartEvent->EventI.GetMinTime();
        a->SmartEvent->EventI.DetachAttachable(a);
        TEventIterator target = find(t);
        a->SmartEvent->SignalI = to;
        a->SmartEvent->EventI = target;
        if (target.Valid()) target.AddAttachable(a);
      }
    }
  }
}

// The value text of a group bus's value: hexadecimal, or binary after "'b"
// where the hexadecimal text would begin with an unknown digit; binary without
// prefix when the diagram shows buses in binary.
TMyString BusValueText(TBus& bus, double t, int width) {
  TStateVector v(width);
  bus.GetStateAtTime(t > 0.0 ? t - 1.0 : 0.0, v);
  char* text = nullptr;
  TDiagramStyle* style = gActiveDiagram().style;
  if (!style || style->BusDisplay == 0) {
    v.GetHex(&text);
    TMyString out(text);
    delete[] text;
    if (const char* hex = out; hex[0] == 'X' || hex[0] == 'x') {
      v.GetBinary(&text);
      out = TMyString((std::string("'b") + text).c_str());
      delete[] text;
    }
    return out;
  }
  v.GetBinary(&text);
  TMyString out(text);
  delete[] text;
  return out;
}

void SetLastEvent(TSignal& s, double minTime, double maxTime, const char* ex) {
  TEventIterator last = s.GetLastEvent();
  if (!last.Valid()) return;
  last.SetMaxTime(maxTime);
  if (minTime >= 0.0) last.SetMinTime(minTime);
  if (ex) last.SetExStateRaw(ex);
}

}  // namespace

// ---------------------------------------------------------------------------
// The conversions

bool IsConvertibleVirtualBus(const TSignalObj* row) {
  return row && !row->IsBus() && (row->GetIntMsb() > 0 || row->GetIntLsb() > 0);
}

TSignal* ConvertGroupBusToVirtualBus(TSigObjList& rows, TBus* bus) {
  TSigObjIterator at = CursorOn(rows, bus);
  if (at.AtEnd()) return nullptr;
  auto* v = new TSignal();
  CopyRowAttributes(*bus, *v);
  v->SetRadix("hex");
  rows.Add(v, at);
  TSigObjIterator vRow = CursorOn(rows, v);

  const int width = bus->GetBusSize();
  for (TEventIterator e = bus->GetNearestEvent(0.0); e.Valid();) {
    const double tmin = e.GetMinTime();
    const double tmax = e.GetMaxTime();
    const TMyString first = BusValueText(*bus, tmin, width);
    v->AppendNewSegment(tmin, 'V');
    SetLastEvent(*v, -1.0, tmin, first);
    if (tmax != tmin) {
      const TMyString second = BusValueText(*bus, tmax, width);
      v->AppendNewSegment(tmax, 'V');
      SetLastEvent(*v, tmax, tmax, second);
    }
    TEventIterator next;
    bus->GetNextEvent(e, next);
    e = next;
  }

  // Every edge and object on the bus moves, starting edges of every kind of
  // parameter included: the bus row is removed below, and an edge left on it
  // would point into a row that is no longer drawn or saved with the diagram.
  MoveAttachedObjects(bus, vRow, [v](double t) {
    TEventIterator out;
    SignalEventAtTime(*v, t, out);
    return out;
  });

  TSigObjList gone(false);
  for (auto* m = bus->Members.head.next; m != &bus->Members.tail; m = m->next) {
    TSignal* member = m->item;
    bool shared = false;
    for (auto* r = rows.head.next; r != &rows.tail && !shared; r = r->next) {
      TBus* other = r->item->ToBus();
      if (!other || other == bus) continue;
      for (auto* o = other->Members.head.next; o != &other->Members.tail; o = o->next)
        if (o->item == member) shared = true;
    }
    if (!shared) gone.addAtTail(member);
  }
  gone.addAtTail(bus);
  rows.RemoveSignals(gone);
  gone.flush(0);
  return v;
}

TBus* ConvertVirtualBusToGroupBus(TSigObjList& rows, TSignal* s) {
  TSigObjIterator at = CursorOn(rows, s);
  if (at.AtEnd()) return nullptr;
  auto* bus = new TBus();
  CopyRowAttributes(*s, *bus);
  rows.Add(bus, at);

  const int lsb = s->GetIntLsb();
  const int msb = s->GetIntMsb();
  const int n = std::abs(msb - lsb) + 1;
  const int step = lsb < msb ? 1 : -1;
  const double high = std::atof(s->Props.GetValueOrDefault("HighVoltageThreshold"));
  const double low = std::atof(s->Props.GetValueOrDefault("LowVoltageThreshold"));
  TSigObjIterator last = at;
  TSigObjList members(false);
  for (int i = lsb;; i += step) {
    auto* m = new TSignal();
    m->SetName((std::string(static_cast<const char*>(s->name)) + "_" + std::to_string(i)).c_str());
    m->SetIntLsb(0);
    m->SetIntMsb(0);
    rows.Add(m, last);
    last = CursorOn(rows, m);
    const size_t bit = static_cast<size_t>(std::abs(msb - i));
    for (TEventIterator e = s->GetFirstEventI(); e.Valid(); e.GoNext()) {
      // The first text is the value in force at the time; the second only
      // differs inside an uncertain edge.
      const char* ex = nullptr;
      const char* after = nullptr;
      s->GetExStateAtTime(e.GetMaxTime(), &ex, &after);
      const char* text = ex ? ex : "";
      int type = s->GetRadixType();
      if (std::strncmp(text, "'b", 2) == 0) type = RADIX_BIN;
      else if (std::strncmp(text, "'d", 2) == 0) type = RADIX_DEC;
      else if (std::strncmp(text, "'s", 2) == 0) type = RADIX_SIGNED;
      else if (std::strncmp(text, "'h", 2) == 0) type = RADIX_HEX;
      else if (std::strncmp(text, "'a", 2) == 0) type = RADIX_ASCII;
      else if (std::strncmp(text, "'u", 2) == 0) type = RADIX_UNKNOWN;
      char c = 'X';
      if (!*text) {
        c = e.GetState();
      } else {
        TMyString bits;
        bool ok = true;
        if (type == RADIX_REAL) VoltageToBinary(n, low, high, text, bits);
        else ok = ConvertExStateToRaw(n, text, s->GetRadix(), type, bits);
        if (const char* b = bits; ok && bit < std::strlen(b)) c = b[bit];
      }
      const double t = e.GetMinTime();
      TEventIterator tail = m->GetLastEvent();
      if (tail.Valid() && tail.GetState() == c) {
        // Later times only: the latest time first keeps min <= max.
        tail.SetMaxTime(t);
        tail.SetMinTime(t);
      } else {
        m->AppendNewSegment(t, c);
        SetLastEvent(*m, t, t, nullptr);
      }
    }
    members.addAtTail(m);
    if (i == msb) break;
  }
  bus->AddBusSignals(members, false);
  members.flush(0);

  TSigObjIterator busRow = CursorOn(rows, bus);
  MoveAttachedObjects(s, busRow, [bus](double t) { return bus->GetNearestEvent(t); });

  TSigObjList gone(false);
  gone.addAtTail(s);
  rows.RemoveSignals(gone);
  gone.flush(0);
  return bus;
}

int ConvertSelectedBuses(TSigObjList& rows) {
  int count = 0;
  for (auto* e = rows.head.next; e != &rows.tail;) {
    TSignalObj* row = e->item;
    if (!row->IsSelected()) {
      e = e->next;
      continue;
    }
    TSignalObj* made = nullptr;
    if (TBus* bus = row->ToBus()) made = ConvertGroupBusToVirtualBus(rows, bus);
    else if (IsConvertibleVirtualBus(row) && row->ToSignal()) made = ConvertVirtualBusToGroupBus(rows, row->ToSignal());
    if (!made) {
      e = e->next;
      continue;
    }
    ++count;
    // Go on after the row the conversion made last (the new bus or signal).
    TSigObjIterator it(rows);
    e = it.findF(made) ? it.GetElement()->next : &rows.tail;
  }
  return count;
}

int GatherSignalsIntoBuses(TSigObjList& selected, const TMakeBus& makeBus) {
  // The index keeps, per base name, the candidates newest first.
  std::vector<std::pair<std::string, std::vector<TSignalObj*>>> index;
  auto entry = [&index](const std::string& base) -> std::vector<TSignalObj*>& {
    for (auto& [name, rows] : index)
      if (name == base) return rows;
    index.push_back({base, {}});
    return index.back().second;
  };
  for (auto* e = selected.head.next; e != &selected.tail; e = e->next) {
    const char* name = e->item->name;
    if (!name || !std::strchr(name, '[')) continue;
    TMyString base;
    if (!HasDecimalIndex(name, &base)) continue;
    auto& rows = entry(static_cast<const char*>(base));
    rows.insert(rows.begin(), e->item);
  }
  int groups = 0;
  TSigObjIterator it(selected);
  while (it.NotAtTail()) {
    TSignalObj* x = it.Current();
    TMyString base;
    if (!x->IsBus() && !x->IsHidden() && HasDecimalIndex(x->name, &base)) {
      TSigObjList members(false);
      for (auto& [name, rows] : index) {
        if (name != static_cast<const char*>(base)) continue;
        for (TSignalObj* r : rows) {
          if (r->IsBus() || !StrippedNameMatches(base, r->name)) continue;
          r->SetHide(true);
          members.addAtTail(r);
        }
      }
      if (members.getItemsInContainer() > 1) {
        SortBusMemberSignals(&members);
        if (makeBus(members)) ++groups;
      } else if (members.getItemsInContainer() == 1) {
        members.head.next->item->SetHide(false);
      }
      members.flush(0);
    }
    it.PostInc();
    while (it.NotAtTail() && it.Current()->IsHidden()) it.PostInc();
  }
  return groups;
}

// ---------------------------------------------------------------------------
// Merging

void CollectBusMembers(TSigObjList& from, TSigObjList& members, bool& skipped) {
  skipped = false;
  for (auto* e = from.head.next; e != &from.tail; e = e->next) {
    TSignalObj* row = e->item;
    if (row->IsClock() || !row->name || !*row->name) {
      skipped = true;
      continue;
    }
    members.addAtTail(row);
  }
}

TBus* MakeGroupBus(TSigObjList& members, bool hide) {
  if (members.head.next == &members.tail) return nullptr;
  auto* bus = new TBus(members, hide);
  const TMyString msb(bus->GetMSB());
  const TMyString lsb(bus->GetLSB());
  bus->SetMSB(msb);
  bus->SetLSB(lsb);
  return bus;
}

bool GetBoolEqnString(TSigObjList& selected, TMyString& out, int& count) {
  count = 0;
  size_t needed = 3;
  for (auto* e = selected.head.next; e != &selected.tail; e = e->next) {
    ++count;
    needed += std::strlen(e->item->name ? static_cast<const char*>(e->item->name) : "") + 1;
  }
  if (needed > static_cast<size_t>(kMaxEquationLength)) return false;
  std::string text = "{";
  for (auto* e = selected.tail.prev; e != &selected.head; e = e->prev) {
    text += static_cast<const char*>(e->item->name);
    text += e->prev == &selected.head ? "}" : ",";
  }
  if (count == 0) text += "}";
  out = text.c_str();
  return true;
}
