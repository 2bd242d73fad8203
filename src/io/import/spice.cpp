#include "io/import/spice.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>

#include "document/diagrammanager.h"
#include "io/import/importcore.h"
#include "io/import/importhost.h"
#include "io/import/spicecsdf.h"
#include "io/import/textlines.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "platform/msgbox.h"
#include "reader/fileparseimp.h"

TSpiceSignalLoader::TSpiceSignalLoader() = default;
TSpiceSignalLoader::~TSpiceSignalLoader() = default;

void TSpiceSignalLoader::SetFileName(const char* path) {
  FileName = path;
  fReader = std::make_unique<TFileParseImp>();
  fReader->fieldSeparator = ' ';
  if (!fReader->OpenAsNew(path)) fReader.reset();
}

void TSpiceSignalLoader::SetText(const char* name, std::string text) {
  FileName = name;
  fReader.reset();
  fText = std::make_unique<std::istringstream>(std::move(text));
  fReader = std::make_unique<TFileParseImp>();
  fReader->fieldSeparator = ' ';
  if (fReader->OpenFromStream(*fText)) fReader->fileName = name;
  else fReader.reset();
}

void TSpiceSignalLoader::LoadSelectedSignals(TSigList* list) {
  if (!fReader || !list || !fReader->stream) return;
  BeginImportRead(*fReader);
  fReader->lineCount = 0;

  // name -> first node of that name; the names are the loader's own, and
  // stay while it reads.
  std::unordered_map<std::string_view, int> first;
  first.reserve(fNames.size());
  for (int i = static_cast<int>(fNames.size()) - 1; i >= 0; --i) first[fNames[static_cast<size_t>(i)]] = i;
  struct TWork {
    TSignal* signal = nullptr;
    bool first = true;
    float high = 0, low = 0;
    // The texts of the highest and lowest values: the thresholds take them
    // once the file is read, not at every new extreme.
    std::string highText, lowText;
    double last = 0;  // the time of the last value delivered
  };
  std::vector<TWork> work;
  std::vector<int> nodes;
  TSigObjList* rows = GetScrSignals();
  for (auto* e = list->head.next; e != &list->tail; e = e->next) {
    TSignal* s = e->item;
    const auto at = first.find(std::string_view(static_cast<const char*>(s->name)));
    if (at == first.end() || !rows || rows->getPos(s) != -1) continue;
    AddLoadedRow(s);
    s->SetDrawAnalog(true);
    work.emplace_back().signal = s;
    nodes.push_back(at->second);
  }
  if (!work.empty()) {
    TOptions* options = GetOptions();
    const TUnit base = options ? options->GetBaseTimeUnit() : TU_ps;
    const double from = GetOptionsHost().GetImportStartTime();
    const double to = GetOptionsHost().GetImportEndTime();
    // Seconds to the base unit as a power of ten applied to the time as
    // written: no product of the unit factors, so 1us lands on 1000 ns.
    const int shift = 3 * (static_cast<int>(TU_s) - static_cast<int>(base));
    double t = 0, firstTime = 0, lastTime = 0;
    bool any = false;
    int shortLine = 0, shortCount = 0;
    std::string bad;  // the first value or time that is no number
    ScanCsdfSamples(
        *fReader, nodes,
        [&](const TCsdfSample& sample) {
          if (!bad.empty()) return false;
          if (!kvimport::DecimalNumber(sample.time, shift, t)) {
            bad = "Error in file " + std::string(FileName) + " at line " + std::to_string(sample.line) +
                  ", column 2 (the time of the sample): \"" + sample.time + "\" is not a number of seconds.";
            return false;
          }
          return t >= from && t <= to;
        },
        [&](const TCsdfSample& sample) {
          if (sample.values.empty() || !bad.empty()) return;
          for (size_t k = 0; k < work.size(); ++k) {
            const char* v = sample.values[k];
            if (!v) {
              if (!shortLine) shortLine = sample.line, shortCount = sample.valueCount;
              continue;
            }
            double number = 0;
            if (!kvimport::DecimalNumber(v, 0, number)) {
              bad = "Error in file " + std::string(FileName) + " at line " + std::to_string(sample.valueLines[k]) +
                    ", the value of node " + static_cast<const char*>(work[k].signal->name) + " (node " +
                    std::to_string(nodes[k] + 1) + " of the sample at line " + std::to_string(sample.line) +
                    "): \"" + v + "\" is not a number.";
              return;
            }
          }
          for (size_t k = 0; k < work.size(); ++k) {
            const char* v = sample.values[k];
            if (!v) continue;
            TWork& w = work[k];
            const auto number = static_cast<float>(std::atof(v));
            if (w.first) {
              w.highText = w.lowText = v;
              w.high = w.low = number;
              w.first = false;
            } else if (number > w.high) {
              w.high = number;
              w.highText = v;
            } else if (number < w.low) {
              w.low = number;
              w.lowText = v;
            }
            // An analog row is drawn through its events' values at their
            // times: each sample is an event at its own time, the first one
            // included, so the curve neither lags one sample nor begins at
            // a value the file never gave.
            TSignal& s = *w.signal;
            s.AddSmallEvent('V', t, v, 1);
            w.last = t;
          }
          if (!any) firstTime = t;
          any = true;
          lastTime = t;
        });
    if (ImportStoppedByUser()) {
      // Nothing of a stopped load stays; the loader loads the same nodes
      // whole later.
      for (auto w = work.rbegin(); w != work.rend(); ++w) {
        w->signal->PendingState = '\0';
        w->signal->PendingExState = "";
        TakeBackLoadedRow(w->signal);
      }
      TellImportStopped(FileName);
      GetImportHost().RowsLoaded();
      return;
    }
    EndImportRead();
    for (TWork& w : work) {
      TSignal& s = *w.signal;
      s.PendingState = '\0';
      s.PendingExState = "";
      if (w.first) continue;
      s.Props.AddNoDup("HighVoltageThreshold", w.highText.c_str());
      s.Props.AddNoDup("LowVoltageThreshold", w.lowText.c_str());
    }
    if (!bad.empty())
      kv::MessageBox(bad + "\nThe samples before it were read.", "Import Error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    else if (shortLine)
      kv::MessageBox("The sample at line " + std::to_string(shortLine) + " of the file " +
                         static_cast<const char*>(FileName) + " holds " + std::to_string(shortCount) +
                         " values, fewer than its " + std::to_string(fNames.size()) + " nodes.",
                     "Import Error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    if (TSigObjList* list = GetScrSignals()) list->AdjustLastEventTime(-1.0);
    GetImportHost().RowsLoaded();
    if (any) GetImportHost().ZoomToData(firstTime, lastTime > firstTime ? lastTime : firstTime + 1.0);
    return;
  }
  EndImportRead();
  GetImportHost().RowsLoaded();
}

bool CSDF_To_IF(TFileParse& reader) {
  BeginImportRead(reader);
  reader.fieldSeparator = ' ';
  GetImportHost().CancelOpenImport();
  auto* loader = new TSpiceSignalLoader;
  gSignalLoader = loader;
  std::vector<std::string> names;
  std::string error;
  if (!ReadCsdfNodeNames(reader, names, error)) {
    kv::MessageBox(error, "Import Error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    delete loader;
    EndImportRead();
    return false;
  }
  if (names.empty()) {
    delete loader;
    EndImportRead();
    return false;
  }
  for (const std::string& name : names) {
    auto* signal = new TSignal(name.c_str(), ' ');
    // A fixed text: a copy of it for every node was most of a new row's
    // own texts.
    signal->Radix = "real"_lit;
    signal->PendingExState = "";
    auto* node = new TSignalNode(signal);
    node->SetName(signal->name);
    loader->Root.AddChildNode(node);
  }
  loader->SetNodeNames(std::move(names));
  // The samples are read again when the nodes are chosen: from the file, or,
  // for an input the caller holds in a stream (no file), from a copy of it.
  if (std::string text; CopyCallerStream(reader, text)) loader->SetText(reader.fileName, std::move(text));
  else loader->SetFileName(reader.fileName);

  TOptions* options = GetOptions();
  if (options && options->UsesFilterFile) {
    loader->LoadFromFileFilter();
    delete loader;
  } else {
    GetImportHost().OpenImportDialog(loader);
  }
  EndImportRead();
  return true;
}
