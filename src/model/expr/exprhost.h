#pragma once
// What formulas need of the diagram around them.
//
// A formula resolves names to the diagram's parameter values, its parameter
// libraries, its rows (clocks and registers) and its macros; it appends
// itself to the diagram's change list; its result is checked against the
// largest time of the diagram; its text form depends on the simulation
// project's language.  These live in subsystems above the model (documents,
// view, parameters, projects), so formulas reach them through this host.
// The program installs a host that answers from the active diagram; the
// default one answers from the active-diagram record where it can (macros,
// change list, register formulas) and finds no parameters and no rows, which
// is what a formula needs to evaluate without any window.
#include "core/dlist.h"
#include "core/mystring.h"

class TExpr;
class TExprOwner;
class TLibrary;
class TMacroList;

class IExprHost {
 public:
  IExprHost() = default;
  virtual ~IExprHost();
  IExprHost(const IExprHost&) = delete;
  IExprHost& operator=(const IExprHost&) = delete;

  // --- Parameter values ----------------------------------------------------
  // The diagram's own value of exactly this name (case counts): its min and
  // max formulas.
  virtual bool FindParmData(const char* name, TExpr*& minExpr, TExpr*& maxExpr);
  // A value of this name from the diagram's parameter libraries (the
  // library list references it, making the diagram's copy on first use).
  virtual bool ReferenceLibraryParmData(const char* name, TExpr*& minExpr, TExpr*& maxExpr);
  // The name of a library, for library-qualified names.
  virtual const char* GetLibraryName(const TLibrary* lib);
  // The character between a library name and a parameter name.
  virtual char GetLibrarySeparator();

  // --- Rows ------------------------------------------------------------------
  // The first row in row order with exactly this name (null when none);
  // its IsClock() tells a clock from a register.
  virtual TExprOwner* FindSignal(const char* name);
  // A clock's formula by attribute: "Period", "Offset", "MinLH", "MaxLH",
  // "MinHL", "MaxHL", "JFall", "JRise" or "Duty".
  virtual TExpr* GetClockExpr(TExprOwner* clock, const char* attr);
  // The first register formula whose owner has this name and whose attribute
  // name is GetExpectedQualifier(kind, max).  The default walks the active
  // diagram's register-formula list.
  virtual TExpr* GetRegisterExprFromList(const char* name, char kind, bool max);

  // --- Diagram lists and settings --------------------------------------------
  // The diagram's macros (null: none).  Default: the active diagram's.
  virtual TMacroList* GetMacros();
  // The diagram's change list.  Default: the active diagram's, or a
  // process-wide one while no diagram is open.
  virtual DList<TExpr*>* GetChangedExpressions();
  // The largest time of the diagram in base units: results beyond it are an
  // overflow.  Default: the time limit (2^48).
  virtual double GetLargestTime();
  // The language of the open simulation project ("vera" changes how time
  // constants print); default none.
  virtual const char* GetSimulationLanguage();
  // The plain text as rich text in the drawing-pane font of the diagram
  // style (the formula's display form).
  virtual void TextToRTFString(const char* text, TMyString& rtf);
};

// The host in force (never null: the default one until another is set).
IExprHost& GetExprHost();
// Installs a host (null: the default one again); answers the previous host,
// which the caller keeps.  The host must outlive its installation.
IExprHost* SetExprHost(IExprHost* host);

// The attribute name a register formula of kind letter `kind` has: P the
// rising clock-to-out ("ClockToOutMinLH", with max "ClockToOutMaxLH"), N
// the falling one ("ClockToOutMinHL" / "ClockToOutMaxHL"), S "Setup", any
// other letter "Hold".
const char* GetExpectedQualifier(char kind, bool max);
