// The diagram window's file commands: New, Open, Import As, Merge and
// Compare; Save, Save As, Export As and the conversion of a project's
// diagrams; the image another program asked for; printing; and the question
// whether to save a modified diagram before it is replaced.
//
// A file that cannot be read never costs the user the diagram on screen:
// the diagram is kept in its text form before the window is emptied for the
// new one, and read back, with its name and modified state, when the new
// one fails.  A write that fails changes nothing: the name, the native flag
// and the modified state stay, so the diagram still asks to be saved.
#include "view/ui/dgmfiles.h"

#include "view/ui/savedialoghook.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "app/controls/waitcursor.h"
#include "core/active.h"
#include "document/diagramio.h"
#include "document/diagrammanager.h"
#include "document/diskfile.h"
#include "document/writer.h"
#include "io/import/importhost.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/smartevent.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/scriptmgr.h"
#include "options/style.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "reader/fileparseimp.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/timeruler.h"
#include "view/ui/viewstatus.h"

namespace {

// The native file types: the timing format and its markup.
class TNativeFilters : public IDiagramFilters {
 public:
  std::vector<TDiagramFilter> ImportFilters() override {
    return {{"Timing Files (*.tim)", "*.tim", ""},
            {"TDML Files (*.tdml;*.tdm)", "*.tdml;*.tdm", ""},
            {"All Files (*.*)", "*.*", ""}};
  }
  std::vector<TDiagramFilter> ExportFilters() override {
    return {{"Timing Files (*.tim)", "*.tim", IF_TO_TIM}, {"TDML Files (*.tdml)", "*.tdml", IF_TO_TDML}};
  }
  bool IndexedFileConvRead(const char* path, unsigned long) override { return ReadDiagramFile(path); }
  bool IndexedFileConvWrite(const char* path, unsigned long filter) override {
    const std::string script = GetScriptName(filter);
    if (script == IF_TO_TDML) return WriteDiagramFile(path, true);
    if (script == IF_TO_TIM || script == IF_TO_FILTERTIM) return WriteDiagramFile(path, false);
    return false;
  }
};

TNativeFilters& NativeFilters() {
  static TNativeFilters filters;
  return filters;
}
IDiagramFilters* gFilters = nullptr;

IDgmFileHost& DefaultHost() {
  static IDgmFileHost host;
  return host;
}
IDgmFileHost* gHost = nullptr;

bool IsNativeScript(const std::string& script, bool withMarkup) {
  return script == IF_TO_TIM || script == IF_TO_FILTERTIM || (withMarkup && script == IF_TO_TDML);
}

// The Merge and Compare dialog's file types.
const std::vector<TDiagramFilter>& MergeFilters() {
  static const std::vector<TDiagramFilter> filters = {{"Timing Files (*.tim)", "*.tim", ""},
                                                      {"Free Parameter Files (*.fp)", "*.fp", ""},
                                                      {"Text Files (*.txt)", "*.txt", ""},
                                                      {"Chronology Lib Files (*.tl)", "*.tl", ""},
                                                      {"All Files (*.*)", "*.*", ""}};
  return filters;
}

using kv::TWaitCursor;

std::string DirectoryOf(const std::string& path) {
  if (path.find('/') == std::string::npos) return {};
  return QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
}

// The extension of a file name ("" without one; never a directory's).
std::string ExtensionOf(const std::string& name) {
  const auto slash = name.rfind('/');
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return name.substr(dot);
}

// Whether one of the ';'-separated patterns names the extension itself.
bool PatternNames(const std::string& pattern, const std::string& ext) {
  if (ext.empty()) return false;
  std::string p = ";" + pattern + ";";
  std::string e = ";*" + ext + ";";
  auto lower = [](std::string& t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  lower(p);
  lower(e);
  return p.find(e) != std::string::npos;
}

// The name with the extension of the filter at index, when that has one.
std::string WithFilterExtension(const std::string& name, unsigned long index, const std::vector<TDiagramFilter>& filters) {
  if (index < 1 || index > filters.size()) return name;
  const std::string& pattern = filters[index - 1].pattern;
  const std::string first = pattern.substr(0, pattern.find(';'));
  const auto dot = first.rfind('.');
  if (dot == std::string::npos || first.find('*', dot) != std::string::npos) return name;
  const std::string ext = ExtensionOf(name);
  return name.substr(0, name.size() - ext.size()) + first.substr(dot);
}

// A typed name whose extension another file type takes, and the chosen
// one does not, is meant as that type.
int TypeOfName(const std::string& name, int index, const std::vector<TDiagramFilter>& filters) {
  const std::string ext = ExtensionOf(name);
  const bool inRange = index >= 1 && index <= static_cast<int>(filters.size());
  if (ext.empty() || (inRange && (PatternNames(filters[index - 1].pattern, ext) ||
                                  PatternNames(filters[index - 1].pattern, ".*"))))
    return index;
  for (size_t i = 0; i < filters.size(); ++i)
    if (PatternNames(filters[i].pattern, ext)) return static_cast<int>(i) + 1;
  return index;
}

void AddToHistory(const std::string& path) {
  if (TOptions* o = GetOptions()) o->FileHistory.UpdateList(TMyString(path.c_str()));
}

void UpdateCaptions() {
  if (TTimingDiagramDocument* doc = GetTimingDocument()) doc->UpdateCaptions();
}

// The diagram as it is now, to come back to when what replaces it fails.
struct TKeptDiagram {
  std::string text;
  std::string name;
  bool dirty = false;
  bool native = false;
  // The own table's name a markup file gave: the native text has none.
  std::string ownTable;
};

TKeptDiagram KeepDiagram(const TDgmWindow& w) {
  std::ostringstream os;
  SaveDiagramToStream(os, kFileTiming, true);
  return {os.str(), w.TimFile, TimingDocIsDirty(), w.IsNativeFile,
          GetParmDatas() ? static_cast<const char*>(GetParmDatas()->FileName.Entry) : kOwnParmTableEntry};
}

// The kept diagram in the window again, its undo list too: putting it
// back is no step of its own.
void PutBack(TDgmWindow& w, const TKeptDiagram& kept) {
  const TUndoStepsDropped noSteps;
  w.ClearEntireProject(false);
  RestoreDiagramFromText(kept.text);
  if (TLibrary* own = GetParmDatas()) own->FileName.SetName(kept.ownTable.c_str());
  w.SetFileName(kept.name);
  w.IsNativeFile = kept.native;
  TimingDocSetDirtyFlag(kept.dirty);
  GetRowsHost().RescanAttachableList(true);
  w.RedrawDgm();
}

}  // namespace

// --- registries ---------------------------------------------------------------------------

IDiagramFilters& GetDiagramFilters() { return gFilters ? *gFilters : NativeFilters(); }

IDiagramFilters* SetDiagramFilters(IDiagramFilters* filters) { return std::exchange(gFilters, filters); }

IDgmFileHost& GetDgmFileHost() { return gHost ? *gHost : DefaultHost(); }

IDgmFileHost* SetDgmFileHost(IDgmFileHost* host) { return std::exchange(gHost, host); }

std::string GetScriptName(unsigned long index) {
  const std::vector<TDiagramFilter> filters = GetDiagramFilters().ExportFilters();
  if (index < 1 || index > filters.size()) return {};
  return filters[index - 1].script;
}

std::string WithoutScriptMark(std::string label) {
  if (label.size() > 1 && label.back() == 's' && label[label.size() - 2] == ')') label.pop_back();
  return label;
}

std::string DialogFilterOf(const std::vector<TDiagramFilter>& filters) {
  std::string out;
  for (const TDiagramFilter& f : filters) {
    // Qt takes the patterns from the parentheses, separated by blanks.  The
    // label's own patterns go, with the "s" that marks a script's filter in
    // the settings ("Verilog (*.v)s"), and with no blank before them
    // ("Generator(disk)(*.hpd)s").
    std::string label = WithoutScriptMark(f.label);
    if (const auto open = label.rfind("(*"); open != std::string::npos && label.back() == ')') label.resize(open);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    std::string patterns = f.pattern;
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    if (!out.empty()) out += ";;";
    out += label + " (" + patterns + ")";
  }
  return out;
}

// --- free functions ---------------------------------------------------------------------------

int GetImageType(const std::string& type) {
  static const struct {
    const char* name;
    int kind;
  } kKinds[] = {{"EPS", 5}, {"MIF", 3}, {"WMF", 2}, {"CGM", 4}};
  for (const auto& k : kKinds)
    if (::strcasecmp(type.c_str(), k.name) == 0) return k.kind;
  return 0;
}

bool CheckFileIsReadable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return true;
  // Whether this user may read it, by owner, group or the rest, is the
  // system's answer, not the owner's permission bit alone.
  if (::access(path.c_str(), R_OK) == 0) return true;
  kv::MessageBox("The file " + path + " could not be read. You do not have permissions to read file",
                 "Error: No read permission.", kv::MB_ICONEXCLAMATION);
  return false;
}

std::string GetDisplayFileName(const std::string& path) {
  const std::string cwd = QDir::currentPath().toStdString();
  if (!cwd.empty() && cwd != "/" && path.size() > cwd.size() + 1 && path.compare(0, cwd.size(), cwd) == 0 &&
      path[cwd.size()] == '/')
    return path.substr(cwd.size() + 1);
  return path;
}

bool IsNativeFileName(const std::string& path) {
  const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const char* ext = name.c_str() + dot;
  return ::strcasecmp(ext, ".tim") == 0 || ::strcasecmp(ext, ".tdml") == 0 || ::strcasecmp(ext, ".tdm") == 0;
}

void ProcessLoadedTimingDiagram() {
  if (!GetTimingDocument()) return;
  // The reader has tied samples to their delays and triggered samples
  // while it read; what is left is the diagram as a whole.
  ReparseAll();
  GetRowsHost().RescanAttachableList(true);
  GetDgmFileHost().GenerateEquationsForAllSignals();
  UnkinkDiagram(true);
  GetDgmFileHost().CalcParmGridRowMax();
  if (TSigObjList* rows = gActiveDiagram().scrSignals) {
    rows->AdjustLastEventTime(-1.0);
    rows->CompareAllCompareSignals();
  }
  // The differences just compared reach the report window's list and the
  // First/Next/Previous commands at once.
  if (TDgmView* view = GetDgmView()) {
    UpdateDifferenceDisplaysAndControls(view->Diffs);
    view->CmDiffCompare();
  }
  UpdateCaptions();
  TimingDocSetDirtyFlag(TimingDocIsCurrentStreamDirty());
}

void InterleaveSigObjList(TSigObjList* list) {
  if (!list) return;
  std::vector<TSignalObj*> rows;
  for (DListElement<TSignalObj*>* e = list->head.next; e != &list->tail; e = e->next) rows.push_back(e->item);
  std::vector<TSignalObj*> order;
  order.reserve(rows.size());
  std::vector<bool> taken(rows.size(), false);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (taken[i]) continue;
    taken[i] = true;
    order.push_back(rows[i]);
    const char* name = static_cast<const char*>(rows[i]->name);
    // Spacers have no name: each keeps its own place.
    if (!name || !*name) continue;
    for (size_t j = i + 1; j < rows.size(); ++j)
      if (!taken[j] && std::strcmp(static_cast<const char*>(rows[j]->name), name) == 0) {
        taken[j] = true;
        order.push_back(rows[j]);
      }
  }
  // The list's elements stay; the rows change places among them.
  size_t k = 0;
  for (DListElement<TSignalObj*>* e = list->head.next; e != &list->tail; e = e->next) e->item = order[k++];
}

// --- the window's file name ------------------------------------------------------------------------

void TDgmWindow::SetFileName(const std::string& path) {
  auto canonical = [](const std::string& p) { return QFileInfo(QString::fromStdString(p)).absoluteFilePath(); };
  if (!TimFile.empty() && canonical(TimFile) == canonical(path)) return;
  TimFile = path;
  if (TTimingDiagramDocument* doc = GetDgmDocument()) doc->SetDocPath(path.c_str());
  GetDgmFileHost().HandleCWDChange(true);
  GetDgmFileHost().DiagramRenamed();
}

std::string GetTimFile() {
  TDgmView* v = GetDgmView();
  return v ? v->TimFile : std::string();
}

// --- New and Open ------------------------------------------------------------------------------------

void TDgmWindow::CmFileNew() {
  CreateNewFile(static_cast<const char*>(TTimingDiagramManager::NewUntitledFileName()), true);
}

void TDgmWindow::CreateNewFile(const std::string& name, bool ask) {
  if (ask && SaveSessionCheck() == kv::IDCANCEL) return;
  if (isVisible()) setFocus();
  SetFileName(name);
  IsNativeFile = false;
  ClearEntireProject(true);
  TimingDocSetDirtyFlag(false);
  TimingDocSetNullStreamAsUndirty();
  if (TOptions* o = GetOptions()) {
    SetDiagramStyle(o->DefaultStyle);
    if (o->GetStyleFromProject)
      if (TDiagramStyle* style = GetDiagramStyle()) style->InitializeStyleDefaults();
    if (o->StartupLibList)
      if (TTimingDiagramDocument* doc = GetDgmDocument()) {
        std::string line;
        for (const std::string& lib : o->StartupLibList->Names()) line += lib + ";";
        doc->Libs.MakeListFromString(line.c_str());
        doc->Libs.LoadAndEvaluate(false);
      }
  }
  TimingDocResetUndoHandler();
  LabelWnd->SetJustification();
  RedrawDgm();
  GetDgmFileHost().RefreshViewBox();
}

void TDgmWindow::CmFileOpen() { OpenFile(static_cast<int*>(nullptr)); }

namespace {
// "Save changes?" answered No drops the edits only once another diagram has
// taken their place: while none has (the file dialog cancelled, the file
// refused), the diagram still on screen keeps its modified state, so that
// closing it still asks.
class TReplacing {
 public:
  explicit TReplacing(TDgmWindow& window) : fWindow(window), fAnswer(window.SaveSessionCheck()) {
    window.SaveDeclined = fAnswer == kv::IDNO;
  }
  ~TReplacing() {
    fWindow.SaveDeclined = false;
    if (fAnswer == kv::IDNO && !fReplaced && GetTimingDocument()) TimingDocSetDirtyFlag(true);
  }
  TReplacing(const TReplacing&) = delete;
  TReplacing& operator=(const TReplacing&) = delete;
  bool Cancelled() const { return fAnswer == kv::IDCANCEL; }
  bool Opened(bool opened) {
    fReplaced = opened;
    return opened;
  }

 private:
  TDgmWindow& fWindow;
  int fAnswer;
  bool fReplaced = false;
};
}  // namespace

bool TDgmWindow::OpenFileAfterAsking(const char* path, bool* cancelled) {
  TReplacing replacing(*this);
  if (cancelled) *cancelled = replacing.Cancelled();
  return !replacing.Cancelled() && replacing.Opened(OpenFile(path, AUTOFILTER));
}

void TDgmWindow::OpenFile(int* filterIndex) {
  TReplacing replacing(*this);
  if (replacing.Cancelled()) return;
  const std::vector<TDiagramFilter> filters = GetDiagramFilters().ImportFilters();
  int index = filterIndex ? *filterIndex : 1;
  if (index < 1 || index > static_cast<int>(filters.size())) index = 1;
  const std::string path = kv::OpenFileDialog(this, "Open", QString::fromStdString(DialogFilterOf(filters)),
                                              QString::fromStdString(DirectoryOf(TimFile)), &index);
  if (path.empty()) {
    HandleOpenFileNameError();
    return;
  }
  replacing.Opened(OpenFile(path.c_str(), static_cast<unsigned long>(index)));
  GetDgmFileHost().HandleCWDChange(false);
  if (filterIndex) *filterIndex = index;
}

bool TDgmWindow::OpenFile(const char* path, unsigned long filter) {
  if (!path || !CheckFileIsReadable(path)) return false;
  struct stat st {};
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
    kv::MessageBox(std::string("The file ") + path + " could not be found.", "Error: File not found.",
                   kv::MB_ICONEXCLAMATION);
    return false;
  }
  TKeptDiagram kept = KeepDiagram(*this);
  ClearEntireProject(true);
  TimingDocSetDirtyFlag(false);
  SetFileName(path);
  if (TOptions* o = GetOptions()) SetDiagramStyle(o->DefaultStyle);

  TWaitCursor wait;
  // An importer that File > Open runs records its own undo step; an open
  // that fails puts the kept diagram back, and a step left from the read
  // would undo to that same diagram.  An open that succeeds starts the
  // undo list afresh.
  bool read = false;
  {
    const TUndoStepsDropped noSteps;
    read = GetDiagramFilters().IndexedFileConvRead(path, filter);
  }
  if (!read) {
    wait.Restore();
    PutBack(*this, kept);
    return false;
  }
  ViewStatusMessage(("Evaluating " + GetDisplayFileName(TimFile) + "...").c_str());
  wait.Restore();
  IsNativeFile = IsNativeFileName(TimFile);
  AddToHistory(QFileInfo(QString::fromStdString(TimFile)).absoluteFilePath().toStdString());
  // The file as read is the state on disk; the processing that follows
  // counts as a change only where it changed something.
  TimingDocSetDirtyFlag(false);
  TimingDocResetUndoHandler();
  ProcessLoadedTimingDiagram();
  // A file read in part is not what the diagram now holds.
  if (DiagramFileReadInPart()) TimingDocSetDirtyFlag(true);
  if (!IsNativeFile) DrawWnd->Core().ZoomFull(true, true);
  RepaintDiagramWindows();
  if (TDiagramStyle* style = GetDiagramStyle()) style->SetPixelSlantFromAngle();
  GetDgmFileHost().RefreshViewBox();
  ViewStatusRestore();
  // A waveform import goes on in its dialog: given up there, the diagram
  // it replaced comes back (a window closed meanwhile has none to show).
  GetImportHost().KeepReplacedDiagram([window = QPointer<TDgmWindow>(this), kept = std::move(kept),
                                       declined = SaveDeclined] {
    if (!window || static_cast<TDgmWindow*>(GetDgmView()) != window.data()) return;
    PutBack(*window, kept);
    // Undo starts afresh from it, as from an opened file; one the user
    // declined to save is still unsaved.
    TimingDocResetUndoHandler();
    TimingDocSetDirtyFlag(kept.dirty || declined);
  });
  return true;
}

// --- Merge and Compare ----------------------------------------------------------------------------------

void TDgmWindow::CmFileMerge(bool compare) {
  const std::string path = kv::OpenFileDialog(this, compare ? "Compare" : "Merge",
                                              QString::fromStdString(DialogFilterOf(MergeFilters())));
  if (path.empty()) return;
  if (!CheckFileIsReadable(path)) return;
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return;
  TWaitCursor wait;
  TFileParseImp reader;
  const bool opened = compare ? reader.OpenForCompare(path.c_str()) : reader.OpenForMerge(path.c_str());
  if (!opened) {
    wait.Restore();
    kv::MessageBox("The file " + path + " could not be found.", "Error: File not found.", kv::MB_ICONEXCLAMATION);
    return;
  }
  // A file that breaks off half way must not leave half its rows behind.
  const TKeptDiagram kept = KeepDiagram(*this);
  const int before = rows->getItemsInContainer();
  if (!reader.Parse()) {
    reader.Close();
    wait.Restore();
    ClearEntireProject(false);
    RestoreDiagramFromText(kept.text);
    TimingDocSetDirtyFlag(kept.dirty);
    GetRowsHost().RescanAttachableList(true);
    RedrawDgm();
    return;
  }
  reader.Close();
  if (compare)
    rows->CompareSignals(before);
  else if (InterleaveCompare)
    InterleaveSigObjList(rows);
  ProcessLoadedTimingDiagram();
  RepaintDiagramWindows();
  TimingDocSaveAction(compare ? "File Compare" : "File Merge");
  TimingDocSetDirtyFlag(true);
}

// --- Save, Save As, Export As ------------------------------------------------------------------------------

namespace {

// Before a write over the diagram's own file: nothing when it may go on,
// else what the save returns (false for Cancel, the result of choosing
// another name for No).
std::optional<bool> AskBeforeWritingOver(const std::string& path, const std::function<bool()>& chooseAnother) {
  switch (AskBeforeReplacingDiagramFile(path)) {
    case TReplaceAnswer::kWrite:
      return std::nullopt;
    case TReplaceAnswer::kSaveAs:
      return chooseAnother();
    case TReplaceAnswer::kCancel:
      break;
  }
  return false;
}

}  // namespace

bool TDgmWindow::SaveFile() {
  TWaitCursor wait;
  CalculateAllEventNumbers();
  if (!IsNativeFile) {
    wait.Restore();
    return CmFileSaveAs();
  }
  const std::string ext = QFileInfo(QString::fromStdString(TimFile)).suffix().toLower().toStdString();
  const bool markup = ext == "tdml" || ext == "tdm";
  if (markup && !ConfirmMarkupSave()) return false;
  wait.Restore();
  if (const std::optional<bool> done = AskBeforeWritingOver(TimFile, [this] { return CmFileSaveAs(); })) return *done;
  const bool ok = WriteDiagramFile(TimFile.c_str(), markup);
  if (ok) RememberDiskFile(TimFile);
  if (ok) SaveImageFileIfNecessary();
  if (!ok) return false;
  TimingDocSetDirtyFlag(false);
  TimingDocSetCurrentStreamAsUndirty();
  GetDgmFileHost().DiagramSaved(TimFile);
  return true;
}

bool TDgmWindow::SaveAsType(int filterIndex) {
  const std::vector<TDiagramFilter> filters = GetDiagramFilters().ExportFilters();
  int index = filterIndex == -1 ? 1 : filterIndex;
  if (index < 1 || index > static_cast<int>(filters.size())) index = 1;
  const std::string proposed = WithFilterExtension(TimFile, static_cast<unsigned long>(index), filters);
  std::string chosen = kv::SaveFileDialog(this, "Save As", QString::fromStdString(DialogFilterOf(filters)),
                                          QString::fromStdString(proposed), &index, SaveAsTypeHook(filters));
  if (chosen.empty()) return false;
  index = TypeOfName(chosen, index, filters);
  if (ExtensionOf(chosen).empty()) {
    chosen = WithFilterExtension(chosen, static_cast<unsigned long>(index), filters);
    // The dialog asked about the name as typed, not about this one.
    struct stat st {};
    if (::stat(chosen.c_str(), &st) == 0 &&
        kv::MessageBox(chosen + "\nalready exists.\nDo you want to replace it?", "Save As",
                       kv::MB_YESNO | kv::MB_ICONQUESTION | kv::MB_DEFBUTTON2) != kv::IDYES)
      return false;
  }
  const std::string script = GetScriptName(static_cast<unsigned long>(index));
  if (script == IF_TO_TDML && !ConfirmMarkupSave()) return false;
  // Saving or exporting as the file it came from is a save over it.
  const bool overOwnFile = IsNativeScript(script, true) && ActiveDiskFile().Names(chosen);
  if (overOwnFile)
    if (const std::optional<bool> done = AskBeforeWritingOver(chosen, [&] { return SaveAsType(filterIndex); }))
      return *done;
  // Export As writes a copy, in the diagram's own formats too: the diagram
  // keeps its file and its unsaved edits, so that the next save writes
  // where it was read and closing still asks.
  if (filterIndex != -1 && IsNativeScript(script, true)) {
    if (!GetDiagramFilters().IndexedFileConvWrite(chosen.c_str(), static_cast<unsigned long>(index))) return false;
    if (overOwnFile) RememberDiskFile(chosen);
  } else if (IsNativeScript(script, true)) {
    if (!GetDiagramFilters().IndexedFileConvWrite(chosen.c_str(), static_cast<unsigned long>(index))) return false;
    RememberDiskFile(chosen);
    SetFileName(chosen);
    AddToHistory(QFileInfo(QString::fromStdString(TimFile)).absoluteFilePath().toStdString());
    IsNativeFile = true;
    if (TTimingDiagramDocument* doc = GetDgmDocument()) doc->SetDirty(false);
    TimingDocSetCurrentStreamAsUndirty();
    SaveImageFileIfNecessary();
  } else {
    if (!GetDiagramFilters().IndexedFileConvWrite(chosen.c_str(), static_cast<unsigned long>(index))) return false;
    GetDgmFileHost().OpenReportTab(chosen, script != HP_PATGENBIN);
    IsNativeFile = false;
  }
  if (filterIndex != -1)
    if (TOptions* o = GetOptions()) o->ExportFileType = index;
  UpdateCaptions();
  update();
  RedrawDgm();
  return true;
}

std::string TDgmWindow::ConvertedFileName(int filterIndex) const {
  const int index = filterIndex == -1 ? 1 : filterIndex;
  return WithFilterExtension(TimFile, static_cast<unsigned long>(index), GetDiagramFilters().ExportFilters());
}

bool TDgmWindow::ConvertFile(int filterIndex) {
  const int index = filterIndex == -1 ? 1 : filterIndex;
  const std::string name = ConvertedFileName(filterIndex);
  const std::string script = GetScriptName(static_cast<unsigned long>(index));
  if (script == IF_TO_TDML && !ConfirmMarkupSave()) return false;
  if (IsNativeScript(script, true) && ActiveDiskFile().Names(name))
    if (const std::optional<bool> done = AskBeforeWritingOver(name, [this] { return CmFileSaveAs(); })) return *done;
  if (!GetDiagramFilters().IndexedFileConvWrite(name.c_str(), static_cast<unsigned long>(index))) return false;
  if (IsNativeScript(script, false)) {
    RememberDiskFile(name);
    SetFileName(name);
    AddToHistory(QFileInfo(QString::fromStdString(TimFile)).absoluteFilePath().toStdString());
    TimingDocSetDirtyFlag(false);
    IsNativeFile = true;
  } else {
    IsNativeFile = false;
  }
  GetDgmFileHost().HandleCWDChange(false);
  if (TOptions* o = GetOptions()) o->ExportFileType = index;
  update();
  RedrawDgm();
  return true;
}

namespace {
std::array<long long, 4> FileIdentity(const struct stat& st) {
  return {static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino), static_cast<long long>(st.st_ctim.tv_sec),
          static_cast<long long>(st.st_ctim.tv_nsec)};
}
}  // namespace

bool TDgmWindow::SaveImageFileIfNecessary() {
  if (ImageTypeString.empty()) return true;
  const int kind = GetImageType(ImageTypeString);
  ImageTypeString.clear();
  // Kind 0 is the printer, which a request for an image file never means.
  if (kind == 0 || ImageFileName.empty()) return false;
  // Checked again now: another program may have made a file at that path
  // since the request came.
  if (!MayWriteImageFile(ImageFileName)) {
    kv::MessageBox(ImageFileName + "\nwas made by another program after the picture was asked for.\n"
                                   "It is left as it is; no picture was written.",
                   GetDgmFileHost().AppName(), kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return false;
  }
  if (!GetDgmFileHost().PrintTiming(*this, kind, ImageFileName)) return false;
  struct stat st {};
  if (::lstat(ImageFileName.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ImageFileWritten = FileIdentity(st);
  return true;
}

bool TDgmWindow::MayWriteImageFile(const std::string& path) const {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && ImageFileWritten[1] != 0 && ImageFileWritten == FileIdentity(st);
}

// --- printing -----------------------------------------------------------------------------------------------

void TDgmWindow::CmFilePrint(int selector) {
  TimeLine->RestoreAndInvalidateLine();
  if (GetDgmFileHost().HasDefaultPrinter()) {
    GetDgmFileHost().PrintImageFile(*this, selector);
    return;
  }
  kv::MessageBox("No default printer installed.\nInstall using control panel.\n", "Warning", kv::MB_ICONEXCLAMATION);
}

void TDgmWindow::CmFilePrintSetup() { GetDgmFileHost().PrintSetup(*this); }

// --- the save question ----------------------------------------------------------------------------------------

const char* TDgmWindow::RequestedByAnotherProgram = nullptr;

int TDgmWindow::SaveSessionCheck() {
  if (!GetDgmDocument() || !TimingDocIsDirty()) return kv::IDYES;
  // An imported file is not what Yes writes: the question names the
  // diagram file that Save As offers for it.
  const std::string name =
      IsNativeFile ? TimFile : WithFilterExtension(TimFile, 1, GetDiagramFilters().ExportFilters());
  std::string text = GetDisplayFileName(name) + " has changed.\nSave changes?";
  if (RequestedByAnotherProgram)
    text = std::string("Another program asks to open ") + RequestedByAnotherProgram + " in place of this diagram.\n" + text;
  const int answer =
      kv::MessageBox(text, GetDgmFileHost().AppName(), kv::MB_YESNOCANCEL | kv::MB_ICONQUESTION);
  if (answer == kv::IDYES) {
    // An untitled name is no file to come back to.
    if (IsNativeFile) AddToHistory(QFileInfo(QString::fromStdString(TimFile)).absoluteFilePath().toStdString());
    return SaveFile() ? kv::IDYES : kv::IDCANCEL;
  }
  if (answer == kv::IDNO) {
    TimingDocSetDirtyFlag(false);
    TimingDocSetNullStreamAsUndirty();
  }
  return answer;
}
