#include "io/import/vcd.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string_view>
#include <vector>

#include "document/diagrammanager.h"
#include "io/import/importcore.h"
#include "io/import/importhost.h"
#include "model/signals/rowkind.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparse.h"
#include "reader/fileparsehost.h"

namespace {

// Blank, tab, line feed and carriage return separate words; the other
// control characters are passed over like them.
inline bool IsSeparator(unsigned char c) { return c <= 32 || c == 127; }

// The words of a VCD file, read in blocks into a buffer that grows when one
// word does not fit.
class TVcdScanner {
 public:
  explicit TVcdScanner(std::istream& in) : fIn(in), fBuf(32768) {}

  // The next word (valid until the next call); false at the end of the
  // input or when a word outgrows every buffer (tooLong).
  bool Next(std::string_view& word) {
    if (fHasPending) {
      fHasPending = false;
      word = fPending;
      singleBlank = fPendingSingleBlank;
      line = fPendingLine;
      return true;
    }
    int separators = 0;
    bool onlyBlank = true;
    for (;;) {
      while (fPos < fEnd && IsSeparator(static_cast<unsigned char>(fBuf[fPos]))) {
        const char c = fBuf[fPos++];
        if (c == '\n') ++fLine;
        if (c != ' ') onlyBlank = false;
        ++separators;
      }
      if (fPos < fEnd) break;
      fPos = fEnd = 0;
      if (!Read()) return false;
    }
    singleBlank = separators == 1 && onlyBlank;
    line = fLine;
    std::size_t p = fPos;
    for (;;) {
      while (p < fEnd && !IsSeparator(static_cast<unsigned char>(fBuf[p]))) ++p;
      if (p < fEnd || fEof) break;
      // The word runs on past the buffer: move it to the front (growing the
      // buffer when it fills it) and read on.
      const std::size_t have = fEnd - fPos;
      if (fPos == 0) {
        if (fBuf.size() >= kMaxBuffer) {
          tooLong = true;
          return false;
        }
        fBuf.resize(fBuf.size() * 2);
      } else {
        std::memmove(fBuf.data(), fBuf.data() + fPos, have);
        fPos = 0;
        fEnd = have;
      }
      p = fEnd;
      Read();
    }
    word = std::string_view(fBuf.data() + fPos, p - fPos);
    fPos = p;
    return true;
  }

  // The word just read comes back from the next Next.
  void Unget(std::string_view word) {
    fPending.assign(word);
    fPendingSingleBlank = singleBlank;
    fPendingLine = line;
    fHasPending = true;
  }

  bool singleBlank = false;  // the word followed exactly one blank
  long line = 1;             // the line of the word
  bool tooLong = false;

 private:
  static constexpr std::size_t kBlock = 16384;
  static constexpr std::size_t kMaxBuffer = std::size_t(1) << 28;

  bool Read() {
    if (fEof) return false;
    const std::size_t room = std::min(kBlock, fBuf.size() - fEnd);
    fIn.read(fBuf.data() + fEnd, static_cast<std::streamsize>(room));
    const std::size_t got = static_cast<std::size_t>(fIn.gcount());
    if (got < room) fEof = true;
    fEnd += got;
    return got > 0;
  }

  std::istream& fIn;
  std::vector<char> fBuf;
  std::size_t fPos = 0, fEnd = 0;
  long fLine = 1;
  bool fEof = false;
  bool fHasPending = false;
  std::string fPending;
  bool fPendingSingleBlank = false;
  long fPendingLine = 1;
};

struct TCodeHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TCodeMap = std::unordered_map<std::string, std::vector<TSignal*>, TCodeHash, std::equal_to<>>;

// A VHDL level as the VCD level that shows it: U, W and - are unknown, L and
// H the weak 0 and 1.
inline char LevelOf(char c) {
  switch (c) {
    case '0': case '1': return c;
    case 'x': case 'X': case 'u': case 'U': case 'w': case 'W': case '-': return 'x';
    case 'z': case 'Z': return 'z';
    case 'l': case 'L': return '0';
    case 'h': case 'H': return '1';
    default: return 0;
  }
}
inline bool IsStrictScalar(char c) { return std::strchr("01xXzZ", c) != nullptr && c != 0; }

bool IsReal(std::string_view text) {
  if (text.empty()) return false;
  double v;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec == std::errc() && end == text.data() + text.size()) return true;
  // NaN and the infinities as C writes them.
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "nan" || lower == "inf" || lower == "-inf" || lower == "+inf" || lower == "-nan";
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class TVcdPass {
 public:
  TVcdPass(TVcdSignalLoader& loader, bool scanning, std::istream& in)
      : fLoader(loader), fScanning(scanning), fIn(in) {
    if (TTimingDiagramDocument* doc = GetTimingDocument()) {
      fStart = doc->ImportStartTime;
      fEnd = doc->ImportEndTime;
    }
    fInRange = fStart <= 0.0 && 0.0 <= fEnd;
  }

  // False after a syntax error (error and errorLine tell it).
  bool Run() {
    fScope = &fLoader.Root;
    if (!Definitions()) return false;
    if (!reachedEnd || fScanning) return true;
    PutSelectedSignalsOnHashForLoading();
    return Values();
  }

  // Closes the waveforms of the rows this pass loaded.
  void AdjustSignalEndTimesAfterLoad();

  bool reachedEnd = false;
  std::string error;
  long errorLine = 0;
  int signalCount = 0;

 private:
  bool Fail(const std::string& why) {
    error = why;
    errorLine = fIn.line;
    return false;
  }
  bool Word(std::string_view& w) { return fIn.Next(w); }
  // Skips up to and including the next "$end"; false when the input ends
  // first.
  bool SkipToEnd() {
    std::string_view w;
    while (Word(w))
      if (w == "$end") return true;
    return false;
  }
  bool Definitions();
  bool Values();
  bool TimeScale();
  bool Var();
  void AddVCDSignal(std::string ref, const std::string& kind, long size, const std::string& code);
  void PutSelectedSignalsOnHashForLoading();
  void TimeMark(std::string_view digits);
  bool ValueWord(std::string_view w, bool inDefinitions);
  const std::vector<TSignal*>* Lookup(std::string_view code) const {
    if (fCodes.empty()) return nullptr;
    auto it = fCodes.find(code);
    return it == fCodes.end() ? nullptr : &it->second;
  }
  bool IsVector(const TSignal* s) const {
    auto it = fLoader.Vars.find(s);
    return s->GetBitSize() > 1 || (it != fLoader.Vars.end() && it->second.real);
  }
  void MarkStart(TSignal& s, bool vector);
  void ApplyState(TSignal& s, char v);
  void ApplyExState(TSignal& s, std::string_view text);
  void ApplyScalar(std::string_view code, char level, bool asState);
  void ApplyVector(std::string_view code, std::string_view bits);
  void ApplyText(std::string_view code, std::string_view text);

  TVcdSignalLoader& fLoader;
  bool fScanning;
  TVcdScanner fIn;
  TTreeNode* fScope = nullptr;
  std::vector<std::string> fPath;
  TCodeMap fCodes;
  std::vector<TSignal*> fLoading;  // rows this pass appended
  double fTime = 0.0;
  double fStart = 0.0, fEnd = kImportEndOfTime;
  bool fInRange = true;
  std::string fText;  // scratch for value texts
};

bool TVcdPass::Definitions() {
  std::string_view w;
  while (Word(w)) {
    if (w == "$comment" || w == "$date" || w == "$version" || w == "$sigwin" || w == "$rdx" || w == "$dumpvars") {
      if (!SkipToEnd()) return true;
    } else if (w == "$timescale") {
      if (!TimeScale()) return false;
    } else if (w == "$scope") {
      std::string_view kind, name, end;
      if (!Word(kind) || kind == "$end") return Fail("a $scope without its kind and name");
      std::string k(kind);
      if (!Word(name) || name == "$end") return Fail("a $scope without its name");
      std::string n(name);
      if (!Word(end) || end != "$end") return Fail("a $scope of more than two words");
      if (fScanning) {
        auto* node = new TScopeNode;
        node->SetName(n.c_str());
        fScope->AddChildNode(node);
        fScope = node;
      }
      fPath.push_back(n);
    } else if (w == "$upscope") {
      std::string_view end;
      if (!Word(end) || end != "$end") return Fail("$upscope without $end");
      if (fScanning && fScope->parent) fScope = fScope->parent;
      if (!fPath.empty()) fPath.pop_back();
    } else if (w == "$var") {
      if (!Var()) return false;
    } else if (w == "$enddefinitions") {
      if (!SkipToEnd()) return true;
      // "$enddefinitions $end $sigwin ... $end": the definitions go on.
      std::string_view next;
      if (Word(next)) {
        if (next == "$sigwin") {
          if (!SkipToEnd()) return true;
          continue;
        }
        fIn.Unget(next);
      }
      reachedEnd = true;
      return true;
    } else if (w == "$end") {
      return Fail("a $end that closes nothing");
    } else if (w[0] == '#' && AllDigits(w.substr(1))) {
      TimeMark(w.substr(1));
    } else if (w[0] == '$') {
      // A declaration this reader does not know: skipped whole.
      if (!SkipToEnd()) return true;
    } else if (!ValueWord(w, true)) {
      return true;
    }
  }
  return true;
}

bool TVcdPass::TimeScale() {
  std::string text;
  std::string_view w;
  for (;;) {
    if (!Word(w)) return Fail("$timescale without $end");
    if (w == "$end") break;
    text.append(w);
  }
  std::size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  const std::string number = text.substr(0, digits), unit = text.substr(digits);
  static const char* const kUnits[] = {"s", "ms", "us", "ns", "ps", "fs"};
  bool unitOk = std::any_of(std::begin(kUnits), std::end(kUnits), [&](const char* u) { return unit == u; });
  bool numberOk = !number.empty() && number[0] == '1' &&
                  std::all_of(number.begin() + 1, number.end(), [](char c) { return c == '0'; }) &&
                  number.size() <= 9;
  if (!unitOk || !numberOk) return Fail("the time scale \"" + text + "\" is not 1, 10 or 100 of s, ms, us, ns, ps or fs");
  if (fScanning) SetVCDTimeScale(std::stoi(number), unit.c_str());
  return true;
}

bool TVcdPass::Var() {
  std::vector<std::string> words;
  std::string_view w;
  for (;;) {
    if (!Word(w)) return Fail("$var without $end");
    if (w == "$end") break;
    // A bit range after exactly one blank belongs to the reference.
    if (words.size() == 4 && w[0] == '[' && fIn.singleBlank) words.back().append(w);
    else words.emplace_back(w);
  }
  if (words.size() != 4) return Fail("a $var of " + std::to_string(words.size()) + " words instead of kind, size, code and name");
  ++signalCount;
  if (!fScanning) return true;
  long size = 0;
  std::from_chars(words[1].data(), words[1].data() + words[1].size(), size);
  AddVCDSignal(words[3], words[0], size, words[2]);
  if (signalCount % 100 == 1)
    GetFileParseHost().ShowFileReadMessage(fLoader.FileName, 0, signalCount, 0);
  return true;
}

// "[m:l]" at the end of a reference: true with the two bounds cut off.
bool CutRange(std::string& ref, std::string& msb, std::string& lsb) {
  if (ref.empty() || ref.back() != ']') return false;
  const std::size_t open = ref.rfind('[');
  if (open == std::string::npos || open == 0) return false;
  const std::string inside = ref.substr(open + 1, ref.size() - open - 2);
  const std::size_t colon = inside.find(':');
  if (colon == std::string::npos) return false;
  auto isInt = [](const std::string& s) {
    std::size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
    return i < s.size() && std::all_of(s.begin() + static_cast<long>(i), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  msb = inside.substr(0, colon);
  lsb = inside.substr(colon + 1);
  if (!isInt(msb) || !isInt(lsb)) return false;
  ref.erase(open);
  return true;
}

void TVcdPass::AddVCDSignal(std::string ref, const std::string& kind, long size, const std::string& code) {
  std::string msb, lsb;
  const bool ranged = CutRange(ref, msb, lsb);
  std::string full;
  for (const std::string& p : fPath) full += p + ".";
  full += ref;
  auto* s = new TSignal(full.c_str(), ' ');
  TVcdSignalLoader::TVar var;
  var.code = code;
  var.integer = kind == "integer";
  var.real = kind == "real" || kind == "realtime";
  if (var.integer) s->SetVhdlType("integer");
  if (ranged) {
    s->SetMSB(msb.c_str());
    s->SetLSB(lsb.c_str());
  } else {
    s->SetMSB(std::to_string(std::max(1L, size) - 1).c_str());
    s->SetLSB("0");
  }
  s->PendingState = 'X';
  s->PendingExState = "";
  fLoader.Vars[s] = var;
  auto* leaf = new TSignalNode(s);
  leaf->SetName(ref.c_str());
  fScope->AddChildNode(leaf);
}

void TVcdPass::PutSelectedSignalsOnHashForLoading() {
  for (auto* e = fLoader.ChosenSignals.head.next; e != &fLoader.ChosenSignals.tail; e = e->next) {
    TSignal* s = e->item;
    if (!s || fLoader.WasLoaded(s) || GetSignalHost().IsInActiveList(s)) continue;
    auto var = fLoader.Vars.find(s);
    if (var == fLoader.Vars.end()) continue;
    fLoader.AddLoadedRow(s);
    fLoading.push_back(s);
    s->PendingState = 'X';
    s->PendingExState = "";
    fCodes[var->second.code].push_back(s);
  }
}

void TVcdPass::TimeMark(std::string_view digits) {
  std::uint64_t n = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), n);
  fTime = static_cast<double>(n);
  if (gScaleFactor != 1) fTime *= gScaleFactor;
  fInRange = fStart <= fTime && fTime <= fEnd;
}

void TVcdPass::MarkStart(TSignal& s, bool vector) {
  // The time before the import range is not known.
  if (fStart <= 0.0 || s.GetLastEvent().Valid()) return;
  if (vector) s.AddSmallEvent('X', fStart, "", 1);
  else s.AddSingleBitEvent('X', fStart);
}

void TVcdPass::ApplyState(TSignal& s, char v) {
  v = static_cast<char>(std::toupper(static_cast<unsigned char>(v)));
  if (!fInRange) {
    // A change before the range gives the value the range starts with.
    if (fTime < fStart) s.PendingState = v;
    return;
  }
  if (fTime == 0.0) {
    s.PendingState = v;
    return;
  }
  MarkStart(s, false);
  AddFutureEvent(s, v, fTime);
}

void TVcdPass::ApplyExState(TSignal& s, std::string_view text) {
  fText.assign(text);
  if (!fInRange || fTime == 0.0) {
    if (fInRange || fTime < fStart) {
      s.PendingState = 'V';
      s.PendingExState = fText.c_str();
    }
    return;
  }
  MarkStart(s, true);
  AddFutureExStateEvent(s, 'V', fText.c_str(), fTime);
}

void TVcdPass::ApplyScalar(std::string_view code, char level, bool asState) {
  const auto* list = Lookup(code);
  if (!list) return;
  for (TSignal* s : *list) {
    if (!asState && IsVector(s)) ApplyExState(*s, std::string_view(&level, 1));
    else ApplyState(*s, level);
  }
}

void TVcdPass::ApplyVector(std::string_view code, std::string_view bits) {
  const auto* list = Lookup(code);
  if (!list) return;
  std::string value = "'b";
  value.reserve(bits.size() + 2);
  for (char c : bits) value += LevelOf(c);
  for (TSignal* s : *list) {
    if (!IsVector(s)) {
      // A one-bit row takes the last bit as its state.
      ApplyState(*s, value.back());
      continue;
    }
    if (s->GetRadix() == "bin") ApplyExState(*s, std::string_view(value).substr(2));
    else ApplyExState(*s, value);
  }
}

void TVcdPass::ApplyText(std::string_view code, std::string_view text) {
  const auto* list = Lookup(code);
  if (!list) return;
  for (TSignal* s : *list) ApplyExState(*s, text);
}

// One value change; false when the input ends before its identifier code.
bool TVcdPass::ValueWord(std::string_view w, bool inDefinitions) {
  const char c = w[0];
  std::string_view code;
  if (LevelOf(c)) {
    // A scalar: its level, then (directly or after blanks) its code.
    if (w.size() > 1) code = w.substr(1);
    else if (!Word(code)) return false;
    ApplyScalar(code, LevelOf(c), inDefinitions);
    return true;
  }
  if ((c == 'b' || c == 'B') && w.size() > 1 &&
      std::all_of(w.begin() + 1, w.end(), [](char b) { return LevelOf(b) != 0; })) {
    std::string bits(w.substr(1));
    if (!Word(code)) return false;
    ApplyVector(code, bits);
    return true;
  }
  if ((c == 'r' || c == 'R') && IsReal(w.substr(1))) {
    std::string number(w.substr(1));
    if (!Word(code)) return false;
    ApplyText(code, number);
    return true;
  }
  if (c == 's' && AllDigits(w.substr(1))) {
    std::string_view value;
    if (!Word(value)) return false;
    if (value.size() == 1 && (IsStrictScalar(value[0]) || value[0] == 'U' || value[0] == 'u')) {
      const char level = LevelOf(value[0]);
      if (!Word(code)) return false;
      ApplyScalar(code, level, true);
      return true;
    }
    std::string text(value);
    if (!Word(code)) return false;
    ApplyText(code, text);
    return true;
  }
  std::string text(w);
  if (!Word(code)) return false;
  ApplyText(code, text);
  return true;
}

bool TVcdPass::Values() {
  std::string_view w;
  while (Word(w)) {
    if (w[0] == '#' && AllDigits(w.substr(1))) {
      TimeMark(w.substr(1));
    } else if (w[0] == '$') {
      if (w == "$dumpvars") ShowImportStatus("Reading dumpvars block...");
      else if (w == "$dumpall") ShowImportStatus("Reading dumpall block...");
      else if (w == "$dumpon") ShowImportStatus("Reading dumpon block...");
      else if (w == "$dumpoff" || w == "$end") {
      } else if (w == "$restart") {
        for (TSignal* s : fLoading) s->ClearEvents();
        if (!SkipToEnd()) return true;
      } else if (w == "$var") {
        if (!Var()) return false;
      } else if (!SkipToEnd()) {
        // "$comment" and blocks this reader does not know.
        return true;
      }
    } else if (!ValueWord(w, false)) {
      return true;
    }
  }
  return true;
}

void TVcdPass::AdjustSignalEndTimesAfterLoad() {
  const double end = std::min(fTime, fEnd);
  for (TSignal* s : fLoading) {
    auto var = fLoader.Vars.find(s);
    const bool integer = var != fLoader.Vars.end() && var->second.integer;
    const bool real = var != fLoader.Vars.end() && var->second.real;
    const bool vector = IsVector(s);
    if (end >= fStart) {
      MarkStart(*s, vector);
      if (vector) AddFutureExStateEvent(*s, 'X', "", end);
      else AddFutureEvent(*s, 'X', end);
    }
    s->PendingState = '\0';
    s->PendingExState = "";
    if (integer) {
      // A Verilog integer is signed.
      s->ConvertRadix("hex", "signed");
      s->SetRadix("signed");
    } else if (real) {
      s->SetRadix("real");
    } else if (s->GetRadix() != "bin") {
      s->ConvertRadix("hex", "hex");
    }
  }
  // The rows were appended without the drawing window's vertical range.
  if (!fLoading.empty()) GetRowsHost().GrowVerticalRange(static_cast<int>(fLoading.size()));
  if (GetTimingDocument()) GetScrSignals()->AdjustLastEventTime(-1.0);
  GetImportHost().RowsLoaded();
}

void ReportError(const TVcdSignalLoader& loader, const TVcdPass& pass) {
  kv::MessageBox("Error reading " + std::string(loader.FileName) + " at line " + std::to_string(pass.errorLine) +
                     ": parse error (" + pass.error + ").",
                 "VCD Import Error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
}

}  // namespace

bool ParseVcdFile(TVcdSignalLoader& loader, bool scanning, bool* reachedEnd) {
  if (reachedEnd) *reachedEnd = false;
  std::ifstream in(static_cast<const char*>(loader.FileName), std::ios::in | std::ios::binary);
  if (!in.is_open()) {
    kv::MessageBox("The file " + std::string(loader.FileName) + " could not be found.", "Error: File not found.",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return false;
  }
  GetFileParseHost().ShowFileReadMessage(loader.FileName, 0, 0, 0);
  TVcdPass pass(loader, scanning, in);
  bool ok;
  if (scanning) {
    // The scanning pass refills the tree: what it held goes first.
    std::vector<TSignal*> old;
    for (TTreeNodeIterator it(&loader.Root); it.Valid(); it.GoNextTreeNode())
      if (TSignal* s = it.GetSignal(); s && !loader.WasLoaded(s)) old.push_back(s);
    loader.ChosenSignals.flush(0);
    loader.Root.Flush();
    for (TSignal* s : old) {
      loader.Vars.erase(s);
      delete s;
    }
    // A file that states no time scale counts in base time units, whatever
    // the file imported before it stated.
    gScaleFactor = 1;
  }
  ok = pass.Run();
  if (!scanning) pass.AdjustSignalEndTimesAfterLoad();
  if (!ok) ReportError(loader, pass);
  if (pass.signalCount > 0 && scanning)
    GetFileParseHost().ShowFileReadMessage(loader.FileName, 0, pass.signalCount, 0);
  if (reachedEnd) *reachedEnd = pass.reachedEnd;
  return ok;
}

void TVcdSignalLoader::LoadSelectedSignals(TSigList* list) {
  if (list && list != &ChosenSignals) {
    // Another list: its signals of this file are the ones to load.
    for (auto* e = list->head.next; e != &list->tail; e = e->next)
      if (ChosenSignals.getPos(e->item) < 0) ChosenSignals.addAtTail(e->item);
  }
  ParseVcdFile(*this, false);
}

bool VCD_To_IF(TFileParse& reader) {
  delete gSignalLoader;  // a loader that no dialog holds any more
  auto* loader = new TVcdSignalLoader;
  gSignalLoader = loader;
  loader->FileName = reader.fileName;
  bool reachedEnd = false;
  const bool ok = ParseVcdFile(*loader, true, &reachedEnd);
  if (!ok || !reachedEnd) {
    if (ok)
      kv::MessageBox("The file " + std::string(loader->FileName) +
                         " holds no complete VCD header: $enddefinitions is missing.",
                     "VCD Import Error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    delete loader;
    return false;
  }
  TOptions* o = GetOptions();
  if (o && o->UsesFilterFile) {
    loader->LoadFromFileFilter();
    delete loader;
    return true;
  }
  GetImportHost().OpenImportDialog(loader);
  return true;
}
