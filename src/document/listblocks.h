#pragma once
// The list blocks of a diagram file that no model class writes for itself:
// MACROS, CORGROUP, PARMFILTERS and SIGNALFILTERS, in both directions, and
// the two filter lists they fill.
//
// The filter lists belong to the diagram window; until it installs its own
// (SetActiveFilterLists), a process-wide pair stands in, so the reader and
// the writer always find two lists.
#include <iosfwd>

#include "core/dlist.h"
#include "core/dlistiter.h"
#include "core/mystring.h"

class TFileParseImp;
class TProp;
class TMacroList;
class TCorrelationGroup;

// One filter of a filter list: the pattern as the user typed it and its
// state, "ON" or "OFF".
class TFilter {
 public:
  TFilter() = default;
  TFilter(const char* text, const char* state) : Text(text), State(state) {}
  TFilter(const TFilter&) = delete;
  TFilter& operator=(const TFilter&) = delete;

  TMyString Text;
  TMyString State;
};

// A list of filters that owns them, and whether the list names what is
// shown (INCLUDE, true) or what is left out (EXCLUDE).
class TFilterList : public DList<TFilter*> {
 public:
  TFilterList() = default;
  ~TFilterList() override;
  TFilterList(const TFilterList&) = delete;
  TFilterList& operator=(const TFilterList&) = delete;

  bool Include = true;
};

// The active diagram window's parameter and signal filters (never null).
TFilterList* GetParmFilters();
TFilterList* GetSigFilters();
// Installs the two lists of the active window (null: the stand-ins).  They
// must outlive their installation.
void SetActiveFilterLists(TFilterList* parmFilters, TFilterList* sigFilters);

// --- Writing (each block ends with "!" and one empty line) -----------------
// "MACROS", one "name<TAB>value" line per macro, "!".  Written also when the
// list is empty.
void PrintOnMacros(DListIterator<TProp*>& macros, std::ostream& os);
// "CORGROUP<TAB>name", "Percent<TAB>n", "!".
void PrintOnCorGroup(const TCorrelationGroup& group, std::ostream& os);
void PrintOnCorGroup(const char* name, int percentage, std::ostream& os);
// keyword<TAB>INCLUDE|EXCLUDE, one "text<TAB>state" line per filter, "!";
// texts beyond 10000 characters are cut there.
void PrintOnFilters(const char* keyword, DListIterator<TFilter*>& filters, bool include, std::ostream& os);

// --- Reading (the reader stands on the block's keyword line) ---------------
// Each returns with the block's "!" line consumed.
bool ReadMacrosBlock(TFileParseImp& reader);
bool ReadCorGroupBlock(TFileParseImp& reader);
// which: 2 reads PARMFILTERS into GetParmFilters(), 0 SIGNALFILTERS into
// GetSigFilters().
bool ReadFiltersBlock(TFileParseImp& reader, int which);

// Registers the four readers with the block dispatch.
void InstallListBlockReaders();
