/*
 * Holds named snapshots of how a diagram is shown and carries them to and from the VIEW records of
 * a diagram file. A new view captures the present options, columns, scroll positions and hidden
 * rows through SetValues. printOn writes them as keyword lines closed by an exclamation mark, and
 * ReadImageViewBlock makes a view, settles its name and lets ReadIn replace captured values with
 * the fields it finds. Rows are kept as pointers but filed by name, so a view observes the row
 * list and drops a row when notified. Row lookups pass through a replaceable source.
 */
#include "document/imageview.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/active.h"
#include "core/numformat.h"
#include "model/signals/naming.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "platform/msgbox.h"
#include "reader/blockreaders.h"
#include "reader/fieldtypes.h"
#include "reader/fileparseimp.h"

TMyString& TImageView::AutoNamePrefix = gImageViewAutoNamePrefix;

namespace {

// The reader takes lines of up to 999 characters.
constexpr std::size_t kMaxLineChars = 999;

// A number of the file or the display cut toward zero to a whole number;
// what lies beyond the int range stops at the range, and what is no number
// gives 0.
int TruncToInt32(double v) {
  // Only a NaN differs from itself. The range tests must come before the cast, because converting
  // a double outside the int range is undefined; -2.7 gives -2.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(std::trunc(v));
}

std::string IntText(long long v) {
  char buf[kv::kNumTextSize];
  std::size_t n = kv::FormatInt(v, buf);
  return std::string(buf, n);
}

// A time per pixel: whole values as whole numbers (as files always had
// them), others in the shortest form that reads back to the same value.
std::string RealText(double v) {
  if (!std::isfinite(v)) return "0";
  // Below 9.0e15 a whole double is exact and fits a long long, so 250.0 is written as 250 and 0.1
  // goes on to the shortest form.
  if (v == std::trunc(v) && std::fabs(v) < 9.0e15) return IntText(static_cast<long long>(v));
  char buf[kv::kNumTextSize];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// Word i of the current line, or the empty text past the last word (asking
// the reader for a word it does not have is an error of its own).
const char* Word(TFileParse& r, int i) { return i < r.wordCount ? static_cast<const char*>(r.GetStringFromArray(i)) : ""; }

// The parts of a text between commas; an empty text has none and a final
// comma ends the last part without starting another.
std::vector<std::string> CommaParts(const char* text) {
  std::vector<std::string> parts;
  std::string s = text ? text : "";
  std::size_t i = 0;
  // Empty parts in the middle are kept so that later ones hold their positions: "5,,7," gives "5",
  // "" and "7".
  while (i < s.size()) {
    std::size_t c = s.find(',', i);
    if (c == std::string::npos) c = s.size();
    parts.push_back(s.substr(i, c - i));
    i = c + 1;
  }
  return parts;
}

// The order must match the indexes of Show, since printOn and ReadIn pair the two by position. The
// words are stored in files, so changing one would make ReadIn ignore it in files already written.
const char* const kShowKeywords[TImageView::kShowKinds] = {
    "DELAYS", "SETUPS", "HOLDS", "SAMPLES", "TEXT", "HIDDENATTACHMENTS", "CRITICALPATHS", "GRIDLINES", "UNCERTAINTY"};

IImageViewRows gDefaultRows;
IImageViewRows* gRows = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// Rows

IImageViewRows::~IImageViewRows() = default;

// The match is exact, including case, and the first of several rows with the same name wins, so a
// name in a file cannot reach the later ones.
TSignalObj* IImageViewRows::FindFirstRow(const char* rowName) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows || !rowName) return nullptr;
  for (TSigObjIterator it(rows); it.NotAtTail(); it.PreInc())
    if (TSignalObj* r = it.Current(); r && std::strcmp(r->name, rowName) == 0) return r;
  return nullptr;
}

// Compares pointers and reads the name only after a match, so a pointer to a row that has left the
// list is not followed.
const char* IImageViewRows::RowName(const TSignalObj* row) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows || !row) return nullptr;
  for (TSigObjIterator it(rows); it.NotAtTail(); it.PreInc())
    if (it.Current() == row) return row->name;
  return nullptr;
}

std::vector<TSignalObj*> IImageViewRows::HiddenRows() {
  std::vector<TSignalObj*> out;
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return out;
  for (TSigObjIterator it(rows); it.NotAtTail(); it.PreInc())
    if (TSignalObj* r = it.Current(); r && r->IsHidden()) out.push_back(r);
  return out;
}

IImageViewRows& GetImageViewRows() { return gRows ? *gRows : gDefaultRows; }

IImageViewRows* SetImageViewRows(IImageViewRows* rows) {
  IImageViewRows* previous = gRows;
  gRows = rows;
  return previous;
}

DList<TImageView*>* GetImageViews() { return gActiveDiagram().imageViews; }

// ---------------------------------------------------------------------------
// The view

const char* TImageView::ShowKeyword(int kind) { return kind >= 0 && kind < kShowKinds ? kShowKeywords[kind] : ""; }

TImageView::TImageView() {
  WatchRows();
  AutoCreateName(*this, AutoNamePrefix, 0);
  SetValues();
  SelectedSignals.clear();
}

TImageView::TImageView(const char* viewName) {
  WatchRows();
  SetName(viewName);
  SetValues();
  SelectedSignals.clear();
}

TImageView::~TImageView() {
  if (fWatched) fWatched->DeleteObserver(this);
}

void TImageView::WatchRows() {
  // The list is remembered so that the destructor unregisters from the one it registered with,
  // even if another diagram is active by then.
  fWatched = gActiveDiagram().scrSignals;
  if (fWatched) fWatched->AddObserver(this);
}

void TImageView::ObserverNotified(int code, void* data) {
  if (code == 2) ForgetRow(static_cast<const TSignalObj*>(data));
}

void TImageView::ForgetRow(const TSignalObj* row) {
  // Removes every occurrence, which matters because a file can name a row twice and the readers
  // add it each time.
  std::erase(SelectedSignals, row);
  std::erase(HiddenSignals, row);
}

// The first broken rule decides the code: a name with both a tab and a comma gives -2. Tabs
// separate words and line ends close lines in the file, so such a name could not be read back
// whole. An apostrophe counts only as the first character, and null passes.
int TImageView::IsBadName(const char* text) const {
  if (!text) return 0;
  if (std::strpbrk(text, "\t\r\n")) return -2;
  if (std::strchr(text, ',')) return -7;
  if (text[0] == '\'') return -6;
  return 0;
}

bool TImageView::NameAlreadyUsed(const char* text) const {
  DList<TImageView*>* views = GetImageViews();
  if (!views) return false;
  const char* wanted = text ? text : "";
  for (DListIterator<TImageView*> it(views); it.NotAtTail(); it.PreInc()) {
    TImageView* v = it.Current();
    // The view itself is left out, so keeping its own name is no clash. A null text is compared as
    // the empty name.
    if (v && v != this && std::strcmp(v->name, wanted) == 0) return true;
  }
  return false;
}

void TImageView::GetVisible() {
  TOptions* o = GetOptions();
  // Without options the switches keep the values they had.
  if (!o) return;
  Show[kShowDelays] = o->ShowDelays;
  Show[kShowSetups] = o->ShowSetups;
  Show[kShowHolds] = o->ShowHolds;
  Show[kShowSamples] = o->ShowSamples;
  Show[kShowText] = o->ShowText;
  Show[kShowHiddenAttachments] = o->ShowHiddenAttachments;
  Show[kShowCriticalPaths] = o->ShowCriticalPaths;
  Show[kShowGridLines] = o->ShowGridLines;
  Show[kShowUncertainty] = o->ShowUncertainty;
}

void TImageView::GetColWidth() {
  for (int i = 0; i < 5; ++i) ColEdges[i] = Col[i].rightEdge;
}

void TImageView::GetScrollPos() {
  IOptionsHost& host = GetOptionsHost();
  ScrollPos[0] = TruncToInt32(host.GetGridVScroll());
  ScrollPos[1] = TruncToInt32(host.GetDrawHScroll());
  ScrollPos[2] = TruncToInt32(host.GetDrawVScroll());
}

void TImageView::SetImageViewScrollPos(long gridV, long drawH, long drawV) {
  // Goes through double to share the clamping: where long has 64 bits, 3000000000 becomes
  // 2147483647 instead of wrapping.
  ScrollPos[0] = TruncToInt32(static_cast<double>(gridV));
  ScrollPos[1] = TruncToInt32(static_cast<double>(drawH));
  ScrollPos[2] = TruncToInt32(static_cast<double>(drawV));
}

// Takes everything from the present display except the selected rows, which are left as they are.
// The hidden list is replaced, not added to.
void TImageView::SetValues() {
  GetVisible();
  GetColWidth();
  GetScrollPos();
  TimePerPixel = GetOptionsHost().GetTimePerPixel();
  if (TOptions* o = GetOptions()) PrintSettings = o->PrintSettings;
  HiddenSignals = GetImageViewRows().HiddenRows();
}

// ---------------------------------------------------------------------------
// Diagram file

namespace {

// "keyword<tab>name<tab>name..." lines of the rows that are still in the
// diagram, each line short enough for the reader.
void WriteRowLines(std::string& b, const char* keyword, const std::vector<TSignalObj*>& rows) {
  IImageViewRows& source = GetImageViewRows();
  std::string line;
  for (TSignalObj* row : rows) {
    const char* rowName = source.RowName(row);
    if (!rowName) continue;
    std::size_t n = std::strlen(rowName);
    // The 1 is the tab before the name: at 990 characters a name of 8 still fits, making 999,
    // while one of 9 starts a new line. The new line repeats the keyword, and the readers add to
    // their lists, so the pieces join up again. If no row is left in the diagram, no line is
    // written.
    if (!line.empty() && line.size() + 1 + n > kMaxLineChars) {
      b += line;
      b += '\n';
      line.clear();
    }
    if (line.empty()) line = keyword;
    line += '\t';
    line += rowName;
  }
  if (!line.empty()) {
    b += line;
    b += '\n';
  }
}

}  // namespace

void TImageView::printOn(std::ostream& os) const {
  std::string b;
  b.reserve(1024);
  b += "TimePerPixel\t" + RealText(TimePerPixel) + "\n";
  WriteRowLines(b, "SelectedSignals", SelectedSignals);
  WriteRowLines(b, "HiddenSignals", HiddenSignals);
  // Written even when no kind is shown: ReadIn switches the kinds off on meeting this line, and
  // without it the values captured at creation would stand.
  b += "Visible\t";
  for (int k = 0; k < kShowKinds; ++k)
    if (Show[k]) {
      b += kShowKeywords[k];
      b += '\t';
    }
  b += "\nColWidths\t";
  for (int i = 0; i < 5; ++i) b += (i ? "," : "") + IntText(ColEdges[i]);
  b += "\nScrollPos\t";
  for (int i = 0; i < 3; ++i) b += (i ? "," : "") + IntText(ScrollPos[i]);
  b += '\n';
  b += PrintSettings.FieldLines();
  b += "!\n\n";
  os.write(b.data(), static_cast<std::streamsize>(b.size()));
}

// Word 0 is the keyword, so names start at 1. The list is not cleared, because a long selection
// spans several lines. Names without a row are dropped.
void TImageView::GetSelectedSigList(TFileParse& r) {
  IImageViewRows& source = GetImageViewRows();
  for (int i = 1; i < r.wordCount; ++i)
    if (TSignalObj* row = source.FindFirstRow(r.GetStringFromArray(i))) SelectedSignals.push_back(row);
}

void TImageView::GetHiddenSigList(TFileParse& r) {
  IImageViewRows& source = GetImageViewRows();
  for (int i = 1; i < r.wordCount; ++i)
    if (TSignalObj* row = source.FindFirstRow(r.GetStringFromArray(i))) HiddenSignals.push_back(row);
}

// Fields may come in any order, and one that is missing leaves its value as it was. False means
// the input ended before the block did; the read code is set then, and the caller discards the
// view.
bool TImageView::ReadIn(TFileParse& r) {
  for (;;) {
    TFieldType code = r.ReadNextField();
    switch (code) {
      case kFieldTimePerPixel: {
        const double t = kv::ParseDouble(Word(r, 1));
        TimePerPixel = std::isfinite(t) ? t : 0.0;
        break;
      }
      case kFieldSelectedSignals:
        GetSelectedSigList(r);
        break;
      case kFieldHiddenSignals:
        GetHiddenSigList(r);
        break;
      case kFieldVisible:
        // The line names only the kinds that are shown, so the others have to be switched off
        // first.
        for (bool& s : Show) s = false;
        for (int i = 1; i < r.wordCount; ++i) {
          const char* w = r.GetStringFromArray(i);
          for (int k = 0; k < kShowKinds; ++k)
            if (std::strcmp(w, kShowKeywords[k]) == 0) Show[k] = true;
        }
        // Files before 5.0 had no switches for these: they were always shown.
        if (r.GetFileVersion() < 50)
          Show[kShowHiddenAttachments] = Show[kShowCriticalPaths] = Show[kShowGridLines] = true;
        break;
      case kFieldColWidths: {
        std::vector<std::string> parts = CommaParts(Word(r, 1));
        // A short list changes only the leading columns: "10,20" sets the first two and leaves the
        // other three.
        for (std::size_t i = 0; i < parts.size() && i < 5; ++i)
          ColEdges[i] = TruncToInt32(kv::ParseDouble(parts[i].c_str()));
        break;
      }
      case kFieldScrollPos: {
        std::vector<std::string> parts = CommaParts(Word(r, 1));
        // Unlike the columns, the three positions count only together; with any other number of
        // parts they become 0.
        for (int i = 0; i < 3; ++i)
          ScrollPos[i] = parts.size() == 3 ? TruncToInt32(kv::ParseDouble(parts[i].c_str())) : 0;
        break;
      }
      case kFieldEndBlock:
        return true;
      case kFieldEndOfInput:
        r.SetReadCode(kReadEarlyEof, TMyString());
        return false;
      default:
        // The print settings take theirs; anything else is passed over.
        PrintSettings.ReadIn(code, Word(r, 1));
        break;
    }
  }
}

bool ReadImageViewBlock(TFileParseImp& r, TFileOptions) {
  if (r.GetOpenMode() == kOpenFilter) return r.SkipRecord();
  // A missing name is an error, whereas a bad or taken name below only skips the record.
  if (r.wordCount < 2) {
    r.SetReadCode(kReadInvalidString, "The VIEW line gives no name for the view.");
    return false;
  }
  // The name is copied before the next line overwrites the words.
  TMyString viewName(static_cast<const char*>(r.GetStringFromArray(1)));
  DList<TImageView*>* views = GetImageViews();
  if (!views) return r.SkipRecord();
  TImageView* view = new TImageView;
  // The constructor has just captured the rows hidden now; left in, they would be mixed with those
  // the record names.
  view->HiddenSignals.clear();
  // A bad or used name (a second block of a name, a pasted view whose name
  // is taken) gives no view.
  if (view->TryName(viewName) != 0) {
    delete view;
    return r.SkipRecord();
  }
  // The view joins the list only after a complete read, so a half-read one is not seen there.
  // Deleting it also ends its watch on the rows.
  if (view->ReadIn(r)) {
    views->addAtTail(view);
    return true;
  }
  delete view;
  kv::MessageBox("Unable to read Image View Settings", "File I/O Error",
                 kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
  return false;
}

void InstallImageViewReader() { RegisterBlockReader(TBlockKind::View, ReadImageViewBlock); }
