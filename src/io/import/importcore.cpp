#include "io/import/importcore.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <istream>
#include <sstream>
#include <string>

#include "core/mystring.h"
#include "document/diagramio.h"
#include "document/diagrammanager.h"
#include "document/writer.h"
#include "io/import/importhost.h"
#include "io/import/signalloader.h"
#include "model/events/smallevent.h"
#include "model/signals/bus.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparse.h"
#include "reader/fileparsehost.h"
#include "reader/fileparseimp.h"

int gScaleFactor = 1;

namespace {
const char* const kUnitTexts[8] = {"fs", "ps", "ns", "us", "ms", "s ", "ks", "Ms"};
TImportBaseline* gBaseline = nullptr;

bool HasEvents(TSignal& s) { return s.GetLastEvent().Valid(); }

int RowCount() { return GetTimingDocument() ? GetScrSignals()->getItemsInContainer() : 0; }

// Every compact event is a line of the native file of at least this many
// bytes ("E1\t0\t0\t0\t\t0\t0\tDR\t0" and its line end).
constexpr std::size_t kLeastEventLine = 19;

// What the diagram's text takes at least: its compact events' lines (the
// other events and records only add to it).
std::size_t LeastDiagramBytes() {
  if (!GetTimingDocument()) return 0;
  std::size_t events = 0;
  TSigObjList* rows = GetScrSignals();
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
    if (TSignal* s = e->item ? e->item->ToSignal() : nullptr)
      for (IEventBlock* b = s->Events.head.next; b != &s->Events.tail; b = b->next)
        if (b->IsSmallEventBlock()) events += static_cast<std::size_t>(b->GetNumberOfEvents());
  return events * kLeastEventLine;
}

// The import proper, with the rows of the diagram before it as the baseline.
bool RunWithBaseline(TFileParse& reader, TImporter importer) {
  TImportUndoStep step(true);
  TImportBaseline baseline;
  // No importer changes the diagram's defaults or the options a new row
  // takes its properties from: the rows of one file share one reading of
  // them, where each row looked them up again.
  TNewRowDefaults rowDefaults;
  if (importer(reader)) return true;
  // A refused file leaves nothing of itself behind.
  step.RollBack();
  return false;
}
}  // namespace

TUnit StrToUnit(const char* text) {
  if (!text) return TU_ns;
  for (int i = 0; i < 8; ++i)
    if (std::strcmp(text, kUnitTexts[i]) == 0) return static_cast<TUnit>(i);
  return TU_ns;
}

void SetVCDTimeScale(int factor, const char* unit) {
  const TUnit u = unit && std::strcmp(unit, "s") == 0 ? TU_s : StrToUnit(unit);
  if (TOptions* o = GetOptions()) {
    // A diagram that already holds rows keeps their times; an empty one
    // simply takes the unit.
    TSigObjList* rows = GetTimingDocument() ? GetScrSignals() : nullptr;
    if (rows && rows->head.next != &rows->tail && u != o->GetBaseTimeUnit()) o->SetBaseTimeUnitButKeepTimes(u);
    else o->SetBaseTimeUnit(u);
  }
  gScaleFactor = factor;
}

double hex(const char* text) {
  if (!text) return 0.0;
  double value = 0.0, place = 1.0;
  for (std::size_t i = std::strlen(text); i-- > 0;) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else digit = static_cast<int>(c) - 87;
    value += digit * place;
    place *= 16.0;
  }
  return value;
}

const char* PODHexDigit2Bool(char c) {
  static const char* const kBits[16] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                        "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};
  if (c >= '0' && c <= '9') return kBits[c - '0'];
  if (c >= 'A' && c <= 'F') return kBits[c - 'A' + 10];
  return "";
}

void SetInitialBusState(TBus& bus, const char* states) {
  if (!states) return;
  const std::size_t n = std::strlen(states);
  std::size_t i = 0;
  for (auto* e = bus.Members.head.next; e != &bus.Members.tail && i < n; e = e->next, ++i)
    e->item->PendingState = states[i];
}

void AddFutureBusEvent(TBus& bus, const char* states, double t) {
  if (!states) return;
  const std::size_t n = std::strlen(states);
  std::size_t i = 0;
  for (auto* e = bus.Members.head.next; e != &bus.Members.tail && i < n; e = e->next, ++i)
    AddFutureEvent(*e->item, states[i], t);
}

void SetLastFutureEventForAllSigs() {
  if (!GetTimingDocument()) return;
  TSigObjList* rows = GetScrSignals();
  std::vector<TSignal*> closing;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
    TSignalObj* row = e->item;
    if (!row || row->IsBus() || row->IsClockRow()) continue;
    TSignal* s = row->ToSignal();
    if (!s || s->PendingState == '\0') continue;
    if (gBaseline && gBaseline->Holds(row)) continue;
    closing.push_back(s);
  }
  double end = 100.0;
  for (TSignal* s : closing)
    if (HasEvents(*s)) end = std::max(end, s->GetLastEvent().GetMinTime());
  for (TSignal* s : closing) {
    AddFutureEvent(*s, 'X', end);
    // Closed: the row takes part in no later import's closing step.
    s->PendingState = '\0';
    s->PendingExState = "";
  }
}

TImportBaseline::TImportBaseline() : fPrevious(gBaseline) {
  if (GetTimingDocument()) {
    TSigObjList* rows = GetScrSignals();
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) fRows.insert(e->item);
  }
  gBaseline = this;
}

TImportBaseline::~TImportBaseline() { gBaseline = fPrevious; }

const TImportBaseline* GetImportBaseline() { return gBaseline; }

TImportUndoStep::TImportUndoStep(bool firstPass) : fRows(RowCount()), fFirstPass(firstPass) {
  // Only a whole import is rolled back (a load from the import dialog that
  // is stopped hands its rows back to the loader).
  if (firstPass && GetTimingDocument()) {
    std::ostringstream text;
    SaveDiagramToStream(text, kFileTiming, true);
    fBefore = text.str();
  }
  TimingDocBeginStep();
}

void TImportUndoStep::RollBack() {
  if (fRolledBack || !fFirstPass || !GetTimingDocument()) return;
  fRolledBack = true;
  const bool dirty = TimingDocIsDirty();
  RestoreDiagramFromText(fBefore);
  TimingDocSetDirtyFlag(dirty);
  GetImportHost().RowsLoaded();
}

TImportUndoStep::~TImportUndoStep() {
  if (fRolledBack || (fFirstPass && gSignalLoader)) TimingDocDropStep();
  // A large import is not written into the undo buffer only to find that
  // it does not fit.
  else {
    const bool changed = RowCount() != fRows;
    TimingDocEndStep("Import", changed, LeastDiagramBytes());
    // Imported rows are the diagram's own from now on: leaving it without
    // saving must ask, as after any other edit.
    if (changed && GetTimingDocument()) TimingDocSetDirtyFlag(true);
  }
}

namespace {
bool gStopAsked = false;
unsigned gLinesSinceLook = 0;
std::chrono::steady_clock::time_point gLastProgress;
}  // namespace

bool ImportStopAsked(const char* fileName, long line) {
  if (gStopAsked) return true;
  // The clock is read every few hundred lines, the progress shown ten
  // times a second.
  if (++gLinesSinceLook < 256) return false;
  gLinesSinceLook = 0;
  const auto now = std::chrono::steady_clock::now();
  if (now - gLastProgress < std::chrono::milliseconds(100)) return false;
  gLastProgress = now;
  GetImportHost().ShowReadProgress(fileName, line, RowCount());
  gStopAsked = GetImportHost().StopRequested();
  return gStopAsked;
}

bool ImportStopAsked(TFileParse& reader) { return ImportStopAsked(reader.fileName, reader.lineCount); }

bool ImportStoppedByUser() { return gStopAsked; }

void BeginImportProgress() {
  gStopAsked = false;
  // The first line or sample looks, and shows the progress: even a short
  // read can be stopped from its start.
  gLinesSinceLook = 255;
  gLastProgress = {};
}

void TellImportStopped(const char* fileName) {
  EndImportRead();
  ShowImportStatus(("The import of " + std::string(fileName) + " was stopped; the diagram is as it was before.").c_str());
}

void BeginImportRead(TFileParse& reader) {
  BeginImportProgress();
  if (reader.stream) {
    reader.stream->clear();
    reader.stream->seekg(0);
    reader.streamOffset = 0;
  }
  GetFileParseHost().ShowFileReadMessage(reader.fileName, 0, 0, 0);
}

void EndImportRead() { GetImportHost().RestoreStatus(); }

void AddImportedRow(TSignalObj* row) {
  if (!row || !GetTimingDocument()) return;
  GetScrSignals()->Add(row, true);
}

void ShowImportStatus(const char* text) { GetImportHost().ShowStatusText(text ? text : ""); }

bool RunImporter(const char* path, TImporter importer) {
  if (!path || !importer || !GetTimingDocument()) return false;
  // An import dialog still open on an earlier file lets its loader go.
  GetImportHost().CancelOpenImport();
  TFileParseImp reader;
  if (!reader.OpenAsNew(path)) {
    kv::MessageBox(std::string("The file ") + path + " could not be found.", "Error: File not found.",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return false;
  }
  const bool ok = RunWithBaseline(reader, importer);
  reader.Close();
  return ok;
}

bool CopyCallerStream(TFileParse& reader, std::string& text) {
  auto* own = dynamic_cast<TFileParseImp*>(&reader);
  if (!own || own->OwnsStream() || !reader.stream) return false;
  reader.stream->clear();
  reader.stream->seekg(0);
  // In blocks from the stream's buffer: its character iterator made a call
  // and a check per byte.
  std::streambuf* in = reader.stream->rdbuf();
  text.clear();
  char block[8192];
  for (std::streamsize n; in && (n = in->sgetn(block, sizeof block)) > 0;) text.append(block, static_cast<std::size_t>(n));
  return true;
}

bool RunImporterOnStream(std::istream& in, const char* name, TImporter importer) {
  if (!name || !importer || !GetTimingDocument()) return false;
  GetImportHost().CancelOpenImport();
  TFileParseImp reader;
  if (!reader.OpenFromStream(in)) return false;
  reader.fileName = name;
  const bool ok = RunWithBaseline(reader, importer);
  reader.CloseWithoutDeleting();
  return ok;
}
