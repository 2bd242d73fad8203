#pragma once
// Restructuring the buses of the active diagram: a group bus (a TBus over
// member rows) becomes one vector signal carrying the value as text (a
// virtual bus) and back, single signals named base[n] are gathered into
// group buses, and the rows of a merge are collected and named.
//
// The functions work on the active diagram's row list, parameters and
// attached objects; the diagram window wraps them in its commands (asking
// first, repainting and recording the undo step).
#include <functional>

#include "core/mystring.h"
#include "model/signals/siglist.h"

class TBus;
class TSignal;

// --- Naming --------------------------------------------------------------------
// The name cut before its first "[" (the whole name without one) is the base.
bool StrippedNameMatches(const char* base, const char* name);
// Every character after the first "[" and before the first "]" is a digit
// (a name without "]" passes); the test counts from the start of the name
// when it has no "[".  base receives the text before the first "[".
bool HasDecimalIndex(const char* name, TMyString* base);
// The number between the first "[" and the last "]", truncated toward zero.
long BitIndexOfName(const char* name);
// Ascending by bit index; equal indices keep their order.
void SortBusMemberSignals(TSigObjList* rows);

// --- The conversions -------------------------------------------------------------
// A group bus with at most this many members; the add-bus command refuses
// wider ones.
inline constexpr int kMaxGroupBusSize = 256;
// Whether a group bus from lsb to msb has at most that many members.
inline bool GroupBusSizeAllowed(int lsb, int msb) { return (msb > lsb ? msb - lsb : lsb - msb) < kMaxGroupBusSize; }

// The bus becomes a vector signal inserted after it; every parameter and
// attached object on the bus moves onto the new row; the members no other bus
// holds and the bus itself leave the list (kept for Undo Delete).  The new row.
TSignal* ConvertGroupBusToVirtualBus(TSigObjList& rows, TBus* bus);
// The vector signal becomes member signals name_i, one per bit from LSB to
// MSB, and a group bus after them; parameters and attached objects move onto
// the bus; the signal leaves the list.  The new bus.
TBus* ConvertVirtualBusToGroupBus(TSigObjList& rows, TSignal* vector);
// A row that the Group Bus <-> Virtual Bus command converts: a bus, or a row
// with an MSB or else an LSB above 0.
bool IsConvertibleVirtualBus(const TSignalObj* row);
// Every selected row of the list, from the first: buses become virtual buses,
// vector signals group buses.  Rows a conversion inserts are passed over.
// Answers the number of conversions.
int ConvertSelectedBuses(TSigObjList& rows);

// Gathers the rows of `selected` named base[n] by base name; each group of
// two or more is hidden, sorted and handed to makeBus, a lone member stays
// shown.  Answers the number of groups handed on.
using TMakeBus = std::function<bool(TSigObjList& members)>;
int GatherSignalsIntoBuses(TSigObjList& selected, const TMakeBus& makeBus);

// --- Merging ------------------------------------------------------------------------
// The rows of a merge: clocks and spacers (empty names) are left out, and
// skipped tells whether any was.
void CollectBusMembers(TSigObjList& from, TSigObjList& members, bool& skipped);
// A group bus of the rows, named from them, hiding them when asked; it is not
// in any row list yet.
TBus* MakeGroupBus(TSigObjList& members, bool hide);
// The equation text "{last,...,first}" of the rows and their count; false,
// with the text untouched, when it would need more than 400 characters.
inline constexpr int kMaxEquationLength = 400;
bool GetBoolEqnString(TSigObjList& selected, TMyString& out, int& count);
