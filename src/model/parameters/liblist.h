#pragma once
// The parameter libraries of a diagram, and the default libraries of new
// diagrams.
//
// A diagram lists the library files it uses.  While the list's load-to-
// memory flag is set every library stays loaded, and a formula that names a
// library value gets a referenced copy of it: a copy held by the list,
// named by the exact text the formula used ("std:tpd" or "tpd"), so that
// reloading a library never leaves a formula pointing into freed values.
// The diagram's own values always come first: a formula finds a library
// value only when the diagram has none of that name.
//
// The diagram's own table is a library too (the library dialog shows it at
// the head of the list while it shows parts); a list never deletes or
// unloads it.
#include <iosfwd>
#include <string>
#include <vector>

#include "core/dlist.h"
#include "model/parameters/parmdatalist.h"
#include "options/liblistbase.h"

class TLibList : public DList<TLibrary*>, public TLibListBase {
 public:
  TLibList() = default;
  ~TLibList() override;

  // --- text form (TLibListBase) ----------------------------------------------
  // Takes the diagram's own table out of the list first, if it is there.
  TMyString* MakeStringForOutput() override;
  void MakeListFromString(const char* text) override;
  std::vector<std::string> Names() const override;

  // --- loading ----------------------------------------------------------------
  // Unloads everything, reports every library file that cannot be opened
  // ("Library Open Error"), loads the libraries when load to memory is set
  // and, with reparse, reads every formula of the active diagram again.
  // False when a file could not be opened.
  bool LoadAndEvaluate(bool reparse) override;
  // Loads (when load to memory is set) and reads every formula again,
  // without unloading first and without messages.
  void LoadRealFiles();
  void LoadAll();
  // The referenced copies, then every library.
  void UnloadAll();
  void RelinkReferences();
  void SetLoadToMem(bool value) override;
  // Unloads and deletes every library; load to memory is set again.
  void Reset() override;

  // --- names ------------------------------------------------------------------
  // The library value of that name: "ref:name" in the library whose
  // reference name is "ref", a plain name in unqualified libraries; the
  // first library in list order wins.  The value learns its library.
  TParmData* FindParmData(const char* name);
  // The referenced copy for that name, made on first use.
  TParmData* ReferenceParmData(const char* name);
  // A library of the list has exactly this entry.
  bool LibFileHasMatchingName(const char* entry) const;

  // --- into the diagram ---------------------------------------------------------
  // Moves the referenced copy into the diagram's own table (named as it is).
  void CopyReferenceParmToProject(TParmData* copy);
  // Moves every referenced copy that a formula uses and whose name the
  // diagram does not have yet into the diagram's own table (hidden when
  // asked), then reads every formula again.
  void CopyReferencedParmsToProject(bool hidden);

  // Takes the diagram's own table out of the list (not deleted).
  void RemoveOwnTable();

  // Owns its copies.  (A copy's formulas and the formulas that use it may
  // be deleted in any order: a formula that loses its target becomes
  // invalid until it is read again.)
  TLibrary ReferencedCopies;
};

// The library as a native parameter file: the header, a PROJECT block with
// the active diagram's time units, one PARM record per value.
void SaveLibTiming(std::ostream& os, TLibrary* library);
