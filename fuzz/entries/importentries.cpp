// The waveform importers: VCD, SPICE (CSDF), the fast binary format and the
// one-step text importers (four families, one target each).  Each input is
// imported into the emptied diagram as File > Import does, every signal the
// scanning pass offers is loaded, and the diagram is written as a native
// file: the writer must cope with every row an importer can make.  Only the
// short settings block is written with the rows: the full settings and the
// style are the same for every input (no importer touches the style) and
// cost more than most imports.  An import whose undo step wrote the whole
// diagram after its last row has been written once already, by the same
// writer: the entry writes only what no snapshot wrote (the rows a loader
// added after its step, a diagram too large for the undo buffer).
#include <initializer_list>
#include <istream>
#include <sstream>
#include <string>
#include <unordered_set>

#include "bytesbuf.h"
#include "document/diagramio.h"
#include "document/diagrammanager.h"
#include "document/undo.h"
#include "document/writer.h"
#include "fuzzentries.h"
#include "fuzzprogram.h"
#include "io/import/fastbin.h"
#include "io/import/importcore.h"
#include "io/import/scopetree.h"
#include "io/import/signalloader.h"
#include "io/import/spice.h"
#include "io/import/textimporters.h"
#include "io/import/vcd.h"
#include "model/events/eventalloc.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"

namespace kvfuzz {

namespace {

// The number of the last undo snapshot that holds the whole diagram (0:
// none, or no undo).
std::uint64_t LastWrittenSnapshot() {
  TTimingDiagramManager* manager = GetTimingDiagramManager();
  auto* undo = manager ? dynamic_cast<TUndoHandler*>(manager->GetUndoHandler()) : nullptr;
  return undo ? undo->LastWrittenSnapshot() : 0;
}

// Imports the input straight from memory, named as a file of the scratch
// folder that is never written (writing the file cost more than most
// imports); the loader the scanning pass left loads every signal it offers
// and goes.
void ImportEverything(const char* name, TImporter importer, const std::uint8_t* data, std::size_t size) {
  TFuzzProgram& program = TFuzzProgram::Get();
  program.boxes.Clear();
  // Each input leaves the diagram cleared and the settings reset (below):
  // only the first finds the program's start-up state, and clearing again
  // what is already clear walked every list and reset every option.
  static bool cleared = false;
  if (!cleared) ClearActiveDiagram(true);
  cleared = true;
  // One stream for every input, pointed at it.
  static TBytesBuf input(nullptr, 0);
  static std::istream text(&input);
  input.Point(reinterpret_cast<const char*>(data), size);
  text.clear();
  const std::uint64_t snapshot = LastWrittenSnapshot();
  RunImporterOnStream(text, (program.scratch + "/" + name).c_str(), importer);
  bool written = LastWrittenSnapshot() != snapshot;
  if (TSignalLoader* loader = gSignalLoader) {
    written = false;
    // Each signal once, in tree order; a set keeps many variables linear.
    std::unordered_set<const TSignal*> chosen;
    for (TTreeNodeIterator it(&loader->Root); it.Valid(); it.GoNextTreeNode())
      if (TSignal* s = it.GetSignal(); s && chosen.insert(s).second) loader->ChosenSignals.addAtTail(s);
    loader->LoadSelectedSignals(&loader->ChosenSignals);
    delete gSignalLoader;
  }
  if (!written) {
    std::ostringstream out;
    SaveDiagramToStream(out, kFileTiming, false);
  }
  // Nothing of this input outlives it.  No importer touches the style, so
  // the style is not copied back from the program's start as after a
  // native read (a copy of every font and text of it, for each input).
  ClearActiveDiagram(true);
  TEventAllocator::ReleaseAllRecords();
  program.boxes.Clear();
}

}  // namespace

int VcdImport(const std::uint8_t* data, std::size_t size) {
  ImportEverything("fuzz.vcd", VCD_To_IF, data, size);
  return 0;
}

int SpiceImport(const std::uint8_t* data, std::size_t size) {
  ImportEverything("fuzz.csdf", CSDF_To_IF, data, size);
  return 0;
}

int FastBinImport(const std::uint8_t* data, std::size_t size) {
  ImportEverything("fuzz.bin", HPFASTBIN_To_IF, data, size);
  return 0;
}

namespace {

// One of the importers of a family, picked by the first byte; the rest is
// the file.  A family of one takes the whole input as the file.
int ImportWithOneOf(std::initializer_list<const char*> names, const std::uint8_t* data, std::size_t size) {
  const char* name = *names.begin();
  if (names.size() > 1) {
    if (size == 0) return 0;
    name = names.begin()[data[0] % names.size()];
    ++data;
    --size;
  }
  if (const TImporter importer = FindTextImporter(name)) ImportEverything("fuzz.txt", importer, data, size);
  return 0;
}

}  // namespace

// The one-step text importers, a target per source family: behind one
// target, the eleven importers each saw a tenth of the runs, most of their
// paths stayed rare to the fuzzer, and its bookkeeping of rare paths cost
// more than the imports.
int TextImport(const std::uint8_t* data, std::size_t size) {
  return ImportWithOneOf({"POD_To_IF", "WFM_To_IF", "ADPLD_To_IF"}, data, size);
}

int ListImport(const std::uint8_t* data, std::size_t size) {
  return ImportWithOneOf({"HPL_To_IF", "HPWave_To_IF"}, data, size);
}

int OtherImport(const std::uint8_t* data, std::size_t size) {
  return ImportWithOneOf({"AWF_To_IF", "VHDL_To_IF", "ALT_To_IF", "GERMAN_To_IF", "OSCOPE_To_IF"}, data, size);
}

int TvectorImport(const std::uint8_t* data, std::size_t size) {
  return ImportWithOneOf({"TVECTOR_To_IF"}, data, size);
}

}  // namespace kvfuzz
