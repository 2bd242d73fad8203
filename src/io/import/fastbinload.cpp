#include "io/import/fastbinload.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/active.h"
#include "io/import/fastbinmodel.h"
#include "io/import/fastbinread.h"
#include "io/import/importcore.h"
#include "io/import/importhost.h"
#include "io/import/signalloader.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/optionshost.h"

long double FindLargestLastTime(const std::vector<long double>& values) {
  long double largest = 0;
  for (long double v : values)
    if (v > largest) largest = v;
  return largest;
}

namespace {

std::string Hex(uint64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
  return std::string(buf, r.ptr);
}

const LabelEntry* EntryAt(int d, int e) {
  const DataSet* set = DG ? DG->GetDataSet(d) : nullptr;
  return set ? set->GetLabelEntry(e) : nullptr;
}

int64_t LargestBlock(const LabelData& data) {
  int64_t n = 0;
  for (int s = 0; s <= 3; ++s)
    if (const IntegralData* o = data.GetIntegralData(s)) n = std::max(n, o->GetNumberOfElements());
  return n;
}

}  // namespace

std::string FastBinValueText(int d, int e, int64_t k) {
  const LabelEntry* entry = EntryAt(d, e);
  const LabelData* data = entry ? entry->GetLabelData() : nullptr;
  if (!data) return std::string();
  int index = 0, kind = 0;
  if (!data->GetRetrievalData(0, index, kind)) return std::string();
  if (kind == 2) return data->GetStringArray(0, k);
  if (kind == 1) return Hex(static_cast<uint64_t>(data->GetLongDataArray(0, k)));
  return Hex(static_cast<uint32_t>(data->GetDataArray(0, k)));
}

void LoadFastBinSignals(TSignalLoader& loader, DList<TSignal*>& signals) {
  if (!gReader || !DG) return;
  BeginImportProgress();
  // Every data set is moved by its offset above the smallest one.
  int64_t smallest = std::numeric_limits<int64_t>::max();
  for (int d = 0; d < DG->GetNumberOfDataSets(); ++d) {
    const TimeCorrelationInfo* t = DG->GetDataSet(d) ? DG->GetDataSet(d)->GetTimeCorrelation() : nullptr;
    smallest = std::min(smallest, t ? t->GetOffset() : 0);
  }
  auto correction = [smallest](int d) {
    const TimeCorrelationInfo* t = DG->GetDataSet(d)->GetTimeCorrelation();
    return static_cast<long double>(t ? t->GetOffset() : 0) - static_cast<long double>(smallest);
  };

  // The buffers hold the longest listed label and every data set's times.
  int64_t size = 0;
  bool glitch = false;
  for (auto* el = signals.head.next; el != &signals.tail; el = el->next) {
    const LabelEntry* entry = EntryAt(el->item->GetIntMsb(), el->item->GetIntLsb());
    if (!entry || !entry->GetLabelData()) continue;
    glitch = glitch || entry->GetLabelData()->IsGlitch();
    size = std::max(size, LargestBlock(*entry->GetLabelData()));
  }
  for (int d = 0; d < DG->GetNumberOfDataSets(); ++d) size = std::max(size, DataSetSampleCount(d));
  ++size;
  FreeFastBinBuffers();
  gDataArray.assign(static_cast<size_t>(size), 0);
  if (glitch) gDataArrayForGlitch.assign(static_cast<size_t>(size), 0);
  gLongDataArray.assign(static_cast<size_t>(size), 0);
  gLongValueArray.assign(static_cast<size_t>(size), 0);

  // The earliest first sample of all data sets is time 0.
  long double earliest = 0;
  bool any = false;
  DG->SetProcessingAbscissaData(true);
  for (int d = 0; d < DG->GetNumberOfDataSets(); ++d) {
    AbscissaDataType* x = DG->GetDataSet(d) ? DG->GetDataSet(d)->GetXAxis() : nullptr;
    if (!x) continue;
    long double first = static_cast<long double>(x->GetOrigin());
    if (x->IsTimeTags()) {
      IntegralData* tags = x->GetIntegralData(0);
      if (!tags || !tags->IsIntegralArray()) continue;
      gReader->bitFieldMode = false;
      gReader->signedness = tags->GetSignedness();
      gReader->elementBits = tags->GetNumberOfBits();
      gReader->filePosition = tags->GetFilePosition();
      gReader->elementCount = tags->GetNumberOfElements();
      tags->CreateLongArray(0, 1, TValueBuffer::Long);
      gReader->readIntegralArray(false, d, 0, 0, 0, true);
      first = static_cast<long double>(x->GetLongDataArray(0));
    }
    earliest = any ? std::min(earliest, first) : first;
    any = true;
  }
  DG->SetProcessingAbscissaData(false);

  TOptions* options = GetOptions();
  const TUnit base = options ? options->GetBaseTimeUnit() : TU_ps;
  const double from = GetOptionsHost().GetImportStartTime();
  const double to = GetOptionsHost().GetImportEndTime();
  TSigObjList* rows = gActiveDiagram().scrSignals;

  struct TLoaded {
    TSignal* signal;
    char state;
    char last;  // the first character of the last value text, 0 for none
    // What it was before it was loaded: the label its MSB and LSB named,
    // its waiting state.
    int set, label;
    char pending;
    TMyString pendingText;
  };
  std::vector<TLoaded> loaded;
  std::vector<long double> lastTimes;
  const char* name = loader.FileName;
  bool stopped = false;
  for (auto* el = signals.head.next; el != &signals.tail && !stopped; el = el->next) {
    TSignal* s = el->item;
    // A signal that is a row already was loaded by an earlier Load: its
    // label is in it, and its MSB and LSB no longer name the label.
    if (!rows || rows->getPos(s) != -1) continue;
    const int d = s->GetIntMsb(), e = s->GetIntLsb();
    s->SetIntMsb(0);
    s->SetIntLsb(0);
    const LabelEntry* entry = EntryAt(d, e);
    if (entry) SetupForRead(d, e);
    loader.AddLoadedRow(s);
    TLoaded item{s, 'V', 0, d, e, s->PendingState, s->PendingExState};
    // A label delivers no more samples than both its block and its data
    // set's x-axis hold.
    const int64_t n = entry ? std::min(DataSetSampleCount(d), LabelSampleCount(*entry)) : 0;
    const AbscissaDataType* x = entry ? DG->GetDataSet(d)->GetXAxis() : nullptr;
    long double t = 0;
    std::string text;
    for (int64_t k = 0; k < n; ++k) {
      if (ImportStopAsked(name)) {
        stopped = true;
        break;
      }
      t = static_cast<long double>(x->GetLongDataArray(k)) - earliest + correction(d);
      if (t < 0) t = 0;
      text = FastBinValueText(d, e, k);
      const double at = ScaleValue(static_cast<double>(t), TU_ps, base);
      if (at < from || at > to) continue;
      if (entry->IsOneBit()) {
        const int32_t v = entry->GetLabelData()->GetDataArray(0, k);
        if (v == 1) item.state = '1';
        if (v == 0) item.state = '0';
        AddFutureEvent(*s, item.state, at);
      } else {
        AddFutureExStateEvent(*s, item.state, text.c_str(), at);
      }
    }
    if (n > 0) {
      lastTimes.push_back(t);
      item.last = text.empty() ? '\0' : text[0];
    }
    loaded.push_back(item);
  }
  if (stopped) {
    // Nothing of a stopped load stays; the loader loads the same labels
    // whole later.
    for (auto item = loaded.rbegin(); item != loaded.rend(); ++item) {
      loader.TakeBackLoadedRow(item->signal);
      item->signal->PendingState = item->pending;
      item->signal->PendingExState = item->pendingText;
      item->signal->SetIntMsb(item->set);
      item->signal->SetIntLsb(item->label);
    }
    TellImportStopped(name);
    GetImportHost().RowsLoaded();
    return;
  }
  EndImportRead();

  // Every loaded signal ends at the latest last sample: the state each
  // holds from its last change runs up to there.
  const double end = ScaleValue(static_cast<double>(FindLargestLastTime(lastTimes)), TU_ps, base);
  for (const TLoaded& item : loaded) {
    const char text[2] = {item.last, '\0'};
    AddFutureExStateEvent(*item.signal, item.state, text, end);
  }
  GetImportHost().RowsLoaded();
}
