#include "io/import/spice.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>

#include "document/diagrammanager.h"
#include "io/import/importcore.h"
#include "io/import/importhost.h"
#include "io/import/spicecsdf.h"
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
  fReader->stream->clear();
  fReader->stream->seekg(0);
  fReader->streamOffset = 0;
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
    double t = 0;
    int shortLine = 0, shortCount = 0;
    ScanCsdfSamples(
        *fReader, nodes,
        [&](double seconds) {
          t = ScaleValue(seconds, TU_s, base);
          return t >= from && t <= to;
        },
        [&](const TCsdfSample& sample) {
          if (sample.values.empty()) return;
          for (size_t k = 0; k < work.size(); ++k) {
            const char* v = sample.values[k];
            if (!v) {
              if (!shortLine) shortLine = sample.line, shortCount = sample.valueCount;
              continue;
            }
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
            AddFutureExStateEvent(*w.signal, 'V', v, t);
            w.last = t;
          }
        });
    // The last sample's value is stored at its own time, though it lasts
    // no time there: without it the waveform would end on the value before
    // and the file's final value (the one its thresholds already count)
    // would not be seen.
    for (TWork& w : work) {
      TSignal& s = *w.signal;
      if (w.first) continue;
      s.Props.AddNoDup("HighVoltageThreshold", w.highText.c_str());
      s.Props.AddNoDup("LowVoltageThreshold", w.lowText.c_str());
      if (s.PendingState == '\0') continue;
      s.AddSmallEvent(s.PendingState, w.last, s.PendingExState, 1);
      s.PendingState = '\0';
      s.PendingExState = "";
    }
    if (shortLine)
      kv::MessageBox("The sample at line " + std::to_string(shortLine) + " of the file " +
                         static_cast<const char*>(FileName) + " holds " + std::to_string(shortCount) +
                         " values, fewer than its " + std::to_string(fNames.size()) + " nodes.",
                     "Import Error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  }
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
