#pragma once
// The display filters of the active diagram: which rows, parameters and
// attached objects the windows leave out.
//
// A filter is a piece of text that is "ON" or "OFF"; an active filter
// matches a name that contains its text (case-sensitive, no wildcards).  In
// exclude mode a name that some active filter matches is hidden; in include
// mode a name that no active filter matches is hidden, as long as there is
// an active filter at all.
#include "core/mystring.h"
#include "document/listblocks.h"
#include "model/signals/siglist.h"

// The list's verdict on one name.
bool FilterListHides(const TFilterList& list, const char* name);
// Kind 2 asks the parameter filters of the active diagram, any other kind
// its signal filters.
bool IsHiddenAfterFiltering(int kind, const char* name);
// The list-box line of a filter: its text, a tab, its state.
void MakeFilterString(TMyString& out, const TFilter* filter);
// The first filter of exactly that text takes the state.
void SetGlobalFilterOnOff(TFilterList* list, const char* text, const char* state);
// A new filter "ON" of that text, unless the list holds the text already;
// true when one was appended.
bool AddFilterToList(TFilterList* list, const char* text);
// The first filter of exactly that text leaves the list and is deleted.
bool DeleteFilterFromList(TFilterList* list, const char* text);

// The row host of the program: the row list's answers, with the display
// filters deciding what is hidden.
class TFilteringSignalHost : public TRowListSignalHost {
 public:
  bool IsHiddenAfterFiltering(int kind, const char* name) override;
};
