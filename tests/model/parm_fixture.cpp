#include "model/parm_fixture.h"

#include <iomanip>
#include <set>

#include "document/docfileparsehost.h"
#include "support/testutil.h"

namespace parmtest {

void ParmTest::SetUp() {
  saved = gActiveDiagram();
  options = std::make_unique<TOptions>();
  options->BaseTimeUnit = TU_ps;
  options->DisplayTimeUnit = TU_ps;
  TFixTime::AdjustDecPos();
  previousSignalHost = SetSignalHost(&signalHost);
  previousParmHost = SetParmHost(&parmHost);
  exprHost = std::make_unique<TScopedParmExprHost>();
  InstallSignalBlockReaders();
  InstallParmBlockReaders();
  diagram = std::make_unique<TDiagram>();
  diagram->Activate();
}

void ParmTest::TearDown() {
  ClearRemLists();
  MovedEvents.Flush();
  reader.reset();
  diagram.reset();
  oldDiagrams.clear();
  RemoveParmBlockReaders();
  RemoveSignalBlockReaders();
  exprHost.reset();
  SetParmHost(previousParmHost);
  SetSignalHost(previousSignalHost);
  gActiveDiagram() = saved;
  options.reset();
  TFixTime::AdjustDecPos();
}

void ParmTest::NewDiagram() {
  ClearRemLists();
  MovedEvents.Flush();
  oldDiagrams.push_back(std::move(diagram));
  diagram = std::make_unique<TDiagram>();
  diagram->Activate();
}

TSignal* ParmTest::AddSignal(const char* name, const std::vector<TEv>& events) {
  auto* s = new TSignal(name, '0');
  for (const TEv& e : events) {
    if (e.max < 0 || e.max == e.min) s->AddSingleBitEvent(e.state, e.min);
    else s->AddBigEvent(e.state, e.min, e.max, nullptr);
  }
  diagram->rows.Add(s, true);
  return s;
}

TSmartEvent ParmTest::Edge(TSignalObj* row, long long n) {
  TSmartEvent e;
  e.SignalI = TSigObjIterator(diagram->rows);
  e.SignalI.findF(row);
  e.EventI = row->GetEventI(n);
  return e;
}

void ParmTest::Name(TParm* p, const char* name, const char* min, const char* max) {
  if (name) p->GetParmData()->TryName(name);
  if (min) p->SetMinExprStr(min);
  if (max) p->SetMaxExprStr(max);
}

TDelay* ParmTest::AddDelay(const TSmartEvent& from, const TSmartEvent& to, const char* name, const char* min,
                           const char* max) {
  auto* d = new TDelay(from, to);
  diagram->parms.Add(d);
  d->AddToEventParmLists();
  Name(d, name, min, max);
  return d;
}

TSetup* ParmTest::AddSetup(const TSmartEvent& from, const TSmartEvent& to, const char* name, const char* min,
                           const char* max) {
  auto* s = new TSetup(from, to);
  s->Init();
  diagram->parms.Add(s);
  s->AddToEventParmLists();
  Name(s, name, min, max);
  return s;
}

THold* ParmTest::AddHold(const TSmartEvent& from, const TSmartEvent& to, const char* name, const char* min,
                         const char* max) {
  auto* h = new THold(from, to);
  h->Init();
  diagram->parms.Add(h);
  h->AddToEventParmLists();
  Name(h, name, min, max);
  return h;
}

TParmData* ParmTest::AddFree(const char* name, const char* min, const char* max) {
  auto* v = new TParmData;
  v->TryName(name);
  diagram->values.Add(v);
  if (min) v->SetMinExprStr(min);
  if (max) v->SetMaxExprStr(max);
  return v;
}

std::string ParmTest::WriteBody() {
  std::ostringstream os;
  os << std::fixed << std::setprecision(6);
  int n = 0;
  for (TSigObjIterator it(diagram->rows); it.NotAtTail(); it.PreInc()) it.Current()->SavePosition = n++;
  for (TSigObjIterator it(diagram->rows); it.NotAtTail(); it.PreInc()) it.Current()->printOn(kFileTiming, os);
  for (DListElement<TParmData*>* e = diagram->values.head.next; e != &diagram->values.tail; e = e->next)
    e->item->printOnTiming(os);
  for (DListElement<TParm*>* e = diagram->parms.head.next; e != &diagram->parms.tail; e = e->next)
    e->item->printOnTiming(os);
  return os.str();
}

namespace {
// The clipboard of a paste.
class TClipboardHost : public TDocumentFileParseHost {
 public:
  explicit TClipboardHost(std::string text) {
    fClipboard = std::move(text);
    fHasClipboardText = true;
    fRowCount = 0;
  }
};
}  // namespace

bool ParmTest::ReadBody(const std::string& body, const char* version, int mode, TLibrary* library) {
  const std::string text = std::string("Veduvi Duvidid Evavov v") + version + " - Output File\n" + body;
  reader = std::make_unique<TFileParseImp>();
  lastReader = reader.get();
  TClipboardHost clipboard(text);
  IFileParseHost* previous = SetFileParseHost(&clipboard);
  kvtest::TTempDir dir;
  bool opened = false;
  switch (mode) {
    case kOpenMerge:
      opened = reader->OpenClipboardForSignalPaste();
      break;
    case kOpenLibrary:
      kvtest::WriteFile(dir.File("lib.tim"), text);
      opened = reader->OpenAsLibrary(dir.File("lib.tim").c_str(), library);
      break;
    default:
      input = std::make_unique<std::istringstream>(text);
      reader->fileName = "test.tim";
      opened = reader->OpenFromStream(*input);
      break;
  }
  bool ok = false;
  if (opened) {
    ok = reader->Parse();
    if (mode == kOpenNew) reader->CloseWithoutDeleting();
    ReparseAllFormulas();
  }
  SetFileParseHost(previous);
  return ok;
}

}  // namespace parmtest
