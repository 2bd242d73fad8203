#pragma once
// The Value Change Dump reader (IEEE 1364).
//
// A VCD file is read twice.  The scanning pass reads the definitions only:
// every variable becomes a signal (not yet a row) hung below its scope in
// the tree of a TVcdSignalLoader, which gSignalLoader then holds.  The user
// chooses in the import waveform dialog, or the filter file chooses; then
// the loading pass (the loader's LoadSelectedSignals) reads the whole file
// again, appends the chosen signals that are not yet rows and gives them the
// changes that lie inside the diagram's import range.
//
// Choices this reader makes where files differ from the letter of the
// format: carriage returns separate words like blanks (files with CR LF
// line ends read as the same file with LF); the nine-valued letters of VHDL
// dumps (U W L H) are the diagram's states of those names, and vector bits
// with those letters stay binary; an unknown
// "$" keyword block is skipped to its "$end"; integers are shown signed,
// string variables and variables of size 0 show their values as written
// (a string as its text), a scalar don't-care "-" as the text "-";
// reals as real numbers; every trigger of an event variable is an event,
// though it repeats the value.  Changes before the import start time give
// the value at the start, and the time before the start is unknown (X).
// The value that holds at the end is kept even when it began at the end.
// A variable that cannot be shown (a size that is no number of bits, a
// declaration of other words) is left out, with one line for it in the
// message shown after the definitions were read; the rest of the file is
// read.  A file that cannot be read, that breaks off, whose time goes back
// or that holds a word no value change begins with is reported with its
// line; what was read before stays.
//
// The value section of a large file is read in blocks that worker threads
// tokenise (vcdblocks.h) while the loading pass applies them in file
// order; every item a worker cannot read alone is read by the pass itself,
// so the rows, values, messages and their lines are those of a read on one
// thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/import/signalloader.h"

class TFileParse;

// An index of slots over items an array keeps: a slot holds an item's
// number + 1 (0: empty), found by probing on from its hash; at most half
// the slots are taken.
class TVcdSlotIndex {
 public:
  // The slot of the item that match(number) accepts, or the empty slot
  // where it would go.
  template <class F>
  std::size_t Find(std::size_t hash, F&& match) const {
    const std::size_t mask = fSlots.size() - 1;
    std::size_t i = hash & mask;
    while (fSlots[i] && !match(fSlots[i] - 1)) i = (i + 1) & mask;
    return i;
  }
  bool empty() const { return fSlots.empty(); }
  // Whether one more item needs more slots.
  bool Full(std::size_t items) const { return 2 * (items + 1) > fSlots.size(); }
  // Empty slots for several times that many items.
  void Reset(std::size_t items);
  std::uint32_t& operator[](std::size_t slot) { return fSlots[slot]; }
  std::uint32_t operator[](std::size_t slot) const { return fSlots[slot]; }

 private:
  std::vector<std::uint32_t> fSlots;
};

class TVcdSignalLoader : public TSignalLoader {
 public:
  TVcdSignalLoader() = default;
  // Runs the loading pass over the loader's file for its chosen signals
  // (the argument is that list; signals already loaded stay as they are).
  void LoadSelectedSignals(TSigList* list) override;

  // What the scanning pass learnt of each signal: its identifier code and
  // its variable kind.
  struct TVar {
    std::string code;
    bool integer = false;
    bool real = false;
    bool event = false;
    bool text = false;  // a string, or of size 0: values shown as written
  };
  // The variables by their signals, in the order they were added.  One
  // array and an index of slots: a dump of ten thousand variables made a
  // node of a hash map for each, and looking each one up again ran from
  // node to node through memory.
  class TVarTable {
   public:
    // The signal's variable, a new one when it has none.
    TVar& operator[](const TSignal* s);
    void insert_or_assign(const TSignal* s, TVar var) { (*this)[s] = std::move(var); }
    // Null when the signal has no variable.
    const TVar* find(const TSignal* s) const;
    const TVar& at(const TSignal* s) const;
    void erase(const TSignal* s);
    std::size_t size() const { return fItems.size() - fErased; }
    // Every signal with its variable, in the order they were added.
    template <class F>
    void ForEach(F&& f) const {
      for (const auto& [s, var] : fItems)
        if (s) f(s, var);
    }

   private:
    std::size_t SlotOf(const TSignal* s) const;
    void Reindex();
    std::vector<std::pair<const TSignal*, TVar>> fItems;  // an erased one has no signal
    TVcdSlotIndex fSlots;
    std::size_t fErased = 0;
  };
  TVarTable Vars;
  // The identifier codes of the variables kept: tells a string value
  // ("s12 !") from a prefixed change ("s3 1 !").  Each once, in the order
  // first declared.
  class TCodeSet {
   public:
    void insert(std::string_view code);
    std::size_t count(std::string_view code) const;
    std::size_t size() const { return fCodes.size(); }
    std::vector<std::string>::const_iterator begin() const { return fCodes.begin(); }
    std::vector<std::string>::const_iterator end() const { return fCodes.end(); }

   private:
    std::size_t SlotOf(std::string_view code) const;
    std::vector<std::string> fCodes;
    TVcdSlotIndex fSlots;
  };
  TCodeSet Codes;
  // The scan's reading of the definitions, for the load to find them the
  // same: a hash of their words, and whether they ended.
  std::uint64_t DefinitionsHash = 0;
  bool DefinitionsEnded = false;
  // An input the caller held in a stream (no file to open again): both
  // passes read this copy of it.
  std::string Text;
  bool FromText = false;
};

// The converter: runs the scanning pass of the reader's file; with "Uses
// Filter File" on, the filter chooses and the signals are loaded at once,
// otherwise the import dialog takes the loader.  False when the file cannot
// be read or breaks off before the end of its definitions.
bool VCD_To_IF(TFileParse& reader);

// One pass over the loader's file (or its copy of the caller's stream,
// FromText); scanning true reads the definitions into
// the tree, false loads the chosen signals.  False after a syntax error or a
// file that cannot be opened (the user was told).  reachedEnd reports
// whether the definitions ended.
bool ParseVcdFile(TVcdSignalLoader& loader, bool scanning, bool* reachedEnd = nullptr);

// How the loading pass reads a file's value section: beside its own thread,
// `workers` threads tokenise blocks of blockBytes (0 workers: its own
// thread alone; -1, the default: the machine's processors, at most 8
// threads in all, for a file large enough and a machine of three
// processors or more, where they pay).  `appliers` threads, the reader's
// own among them, apply the changes, each those of its share of the
// variables (-1: the machine's choice, 1: the reader's thread alone).
// The result is the same however it is read.
void SetVcdReadThreads(int workers, std::size_t blockBytes = std::size_t(1) << 18, int appliers = -1);
