#pragma once
// State vectors and state variables.
//
// TStateVector is the value of a bus at one moment: one state character per
// member bit (0 1 L H Z X U W V), most significant first, with conversions to
// and from binary and hexadecimal text.  The bus computes and draws its value
// through it, the bus dialog edits it, the time line shows it and the
// pattern-generator export writes it.
//
// TStateVariable is a named state variable: an event whose extended state
// begins with "$$" refers to the state variable of that name.  The scripting
// interface asks for the diagram's state variables, each with the rows that
// refer to it.
#include "core/dlist.h"
#include "core/dlistiter.h"
#include "core/mystring.h"

class TSignalObj;

// How a whole bus value is drawn.
enum TBusDrawState : int {
  kBusDrawNormal = 0,
  kBusDrawAllX = 1,
  kBusDrawAllV = 2,
  kBusDrawAllZ = 3,
};

// 1 for X, 2 for V, 3 for Z, 0 for every other state.
TBusDrawState GetBitDrawState(char state);

class TStateVector {
 public:
  // One bit, state not set.
  TStateVector();
  explicit TStateVector(int length);
  // Every bit the given state.
  TStateVector(char state, int length);
  TStateVector(const TStateVector& other);
  TStateVector& operator=(const TStateVector& other);
  ~TStateVector();

  // New length, every bit the given state.
  void SetState(char state, int length);
  // *out receives a new terminated copy of the states; the caller releases
  // it with delete[].
  void GetBinary(char** out) const;
  // *out receives new hexadecimal text, the leftmost digit standing for the
  // leftmost (possibly short) group; the caller releases it with delete[].
  void GetHex(char** out) const;
  // The text's characters over the states from the left, at most Length of
  // them; the length stays.
  void SetBinary(const char* text);
  // The hexadecimal text over the states from the right, four bits per
  // digit; the length stays, bits left of a short text keep their states.
  void SetHex(const char* text);
  bool operator==(const TStateVector& other) const;
  bool operator!=(const TStateVector& other) const { return !(*this == other); }
  TBusDrawState GetDrawState() const;

  int GetLength() const { return Length; }
  char GetBit(int i) const { return States[i]; }
  void SetBit(int i, char state) { States[i] = state; }

 private:
  int Length;
  char* States;  // Length characters, not terminated; owned
};

// The rows that refer to one state variable (the variable does not own the
// rows).
using TStateVariableRows = DList<TSignalObj*>;

class TStateVariable {
 public:
  TStateVariable() = default;
  // The rows list stays the caller's.
  explicit TStateVariable(TStateVariableRows* rows) : Rows(rows) {}
  explicit TStateVariable(const char* varName) : Name(varName) {}
  // Deletes the row list only when the variable made it itself.
  ~TStateVariable();
  TStateVariable(const TStateVariable&) = delete;
  TStateVariable& operator=(const TStateVariable&) = delete;

  const TMyString& GetName() const { return Name; }
  void SetName(const char* text) { Name = text; }
  TStateVariableRows* GetSignalObjList() const { return Rows; }
  // The rows list stays the caller's.
  void SetSignalObjList(TStateVariableRows* rows);
  // Appends the row (no test for a row already there), making the list on
  // first use.
  void AddSignalObjToList(TSignalObj* row);

 private:
  TStateVariableRows* Rows = nullptr;
  bool fOwnsRows = false;
  TMyString Name;  // "$$" included
};

using TStateVariableList = DList<TStateVariable*>;
using TStateVariableIterator = DListIterator<TStateVariable*>;

// The active diagram's state variables, rebuilt from its rows on every call
// (the variables of the previous call are deleted), and a new cursor at the
// first of them that the caller owns.
TStateVariableIterator* GetStateVariablesIter();
// The active diagram's list (a process-wide one while none is active).
TStateVariableList* GetStateVariableList();
// Deletes every state variable of the list.
void FlushStateVariables(TStateVariableList& list);
