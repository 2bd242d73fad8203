#pragma once
// What the options know of a parameter-library list.
//
// The options own the default list that every new diagram starts with and
// read and write a diagram's list in its PROJECT block, but the libraries
// themselves (their parameter values, loading, name lookup) belong to the
// parameter model above this library.  So the options see a list through
// this interface: its one-line form "text;text;", the load-to-memory flag,
// the reload and the reset.  The parameter model's TLibList is the real
// list; TLibEntryList below only keeps the entries, for code that
// runs without the model (the options' own tests, a host without diagram).
#include <string>
#include <vector>

#include "core/mystring.h"

class TLibListBase {
 public:
  TLibListBase() = default;
  virtual ~TLibListBase();
  TLibListBase(const TLibListBase&) = delete;
  TLibListBase& operator=(const TLibListBase&) = delete;

  // The entry of every library, each followed by ';', in list
  // order.  The caller deletes the string.
  virtual TMyString* MakeStringForOutput() = 0;
  // Appends one library per non-empty piece between ';' (entries already
  // in the list stay).
  virtual void MakeListFromString(const char* text) = 0;
  // Reloads every library; false when a library file could not be opened.
  virtual bool LoadAndEvaluate(bool reparse) = 0;
  virtual void SetLoadToMem(bool value) = 0;
  bool GetLoadToMem() const { return fLoadToMem; }
  // Unloads and deletes every library; load to memory is set again.
  virtual void Reset() = 0;
  void Clear() { Reset(); }
  // The entries in list order.
  virtual std::vector<std::string> Names() const = 0;

  // The settings file's section "OPTIONS", key "Startup Lib List", through
  // the settings cache (the file name is the cache's).  A read makes the
  // list hold the value's libraries, whatever it held before.
  void ReadFromINI(const char* iniFile);
  void WriteToINI(const char* iniFile);

 protected:
  bool fLoadToMem = true;
};

// Splits the one-line form at ';' into its non-empty pieces.
std::vector<std::string> SplitLibListText(const char* text);

// Only the entries, nothing loaded.
class TLibEntryList : public TLibListBase {
 public:
  TMyString* MakeStringForOutput() override;
  void MakeListFromString(const char* text) override;
  bool LoadAndEvaluate(bool) override { return true; }
  void SetLoadToMem(bool value) override { fLoadToMem = value; }
  void Reset() override;
  std::vector<std::string> Names() const override { return fNames; }

 private:
  std::vector<std::string> fNames;
};
