/*
 * Keeps a simulation project in memory: its source and diagram files, breakpoints, search folders,
 * log and key files, and the design tree's root. File entries, breakpoints and strings are held by
 * pointer in lists that free them, while file names are shared TSFileName objects usually compared
 * by address. File kinds are judged by extension or by a file's first bytes, and those answers
 * steer what adding, removing and exporting a file does. The diagram, the design tree and the
 * shell are reached through GetProjectHost(). Bare log and key names depend on the project's own
 * file name, so a change of that name must resolve them again.
 */
#include "project/simproject.h"

#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "graphics/outfile.h"
#include "model/parameters/parmtypes.h"
#include "model/parameters/smartevent.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "testbench/compinfo.h"
#include "project/projecthost.h"

namespace {

// Not owned here. The destructor of the project it points to sets it back to null, so callers must
// be ready for null.
TSimulationProject* gCurrentProject = nullptr;

// The text from the last "." of the path's name, in lower case ("" without one).
std::string LowerExtension(const char* path) {
  std::string p = path ? path : "";
  std::size_t slash = p.rfind('/');
  std::size_t dot = p.rfind('.');
  // A dot before the last slash belongs to a folder: "/w/a.b/top" gives "", while "/w/a.b/Top.VHD"
  // gives ".vhd".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string ext = p.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The set is built once, on the first call, from the host installed at that moment; a host
// installed later does not change it. Patterns are stored as written but looked up with a
// lower-case extension, so the host must list them in lower case.
const std::set<std::string>& DiagramExtensions() {
  static const std::set<std::string> extensions = [] {
    std::set<std::string> set;
    std::string filter = GetProjectHost().ImportFilterString();
    // Pairs of texts (description, patterns), each ended by a zero; an
    // empty text ends the whole.
    std::size_t pos = 0;
    for (;;) {
      std::size_t end = filter.find('\0', pos);
      // Two zeros in a row make end equal to pos, which is the empty text that closes the list; a
      // description without its ending zero stops the loop as well.
      if (end == std::string::npos || end == pos) break;
      std::size_t patternsEnd = filter.find('\0', end + 1);
      if (patternsEnd == std::string::npos) patternsEnd = filter.size();
      std::string patterns = filter.substr(end + 1, patternsEnd - end - 1);
      std::size_t start = 0;
      // Splits at semicolons and keeps each pattern from its last dot: "*.tim;*.tdml" adds ".tim"
      // and then ".tdml". The last pattern has no semicolon after it and leaves through the break.
      while (start <= patterns.size()) {
        std::size_t semi = patterns.find(';', start);
        std::string pattern = patterns.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        std::size_t dot = pattern.rfind('.');
        if (dot != std::string::npos) set.insert(pattern.substr(dot));
        if (semi == std::string::npos) break;
        start = semi + 1;
      }
      if (patternsEnd >= filter.size()) break;
      pos = patternsEnd + 1;
    }
    return set;
  }();
  return extensions;
}

// Compares only what follows the last slash, with case: "/a/top.v" and "/b/top.v" are the same
// name here. A null file counts as an empty name.
bool SameName(const TSFileName* a, const TSFileName* b) {
  auto tail = [](const TSFileName* f) {
    std::string p = f ? f->Canonical() : "";
    std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
  };
  return tail(a) == tail(b);
}

TSFileName* gSimFile = nullptr;
TSFileName* gSdfFile = nullptr;

// The folder takes new files from this program: judged with the rights the
// program really writes with, a read-only mount included.
bool IsWritableFolder(const std::string& folder) {
  struct stat st {};
  // Creating a file in a folder takes search permission as well as write permission, hence both
  // bits. AT_EACCESS tests the effective user, where a plain access call would test the real one.
  return !folder.empty() && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Where the model and SDF frame of the active diagram go, ending in "/".  A
// saved diagram's go beside it, however it was opened, and never into the
// folder the program happened to start in.  A diagram not saved yet (its
// untitled name has no folder and names no file), or one in a folder that
// takes no files (an example installed read-only), has its generated files
// where the project keeps its files, or else in the program's scratch
// folder; nobody is asked.
std::string ModelFolder() {
  namespace fs = std::filesystem;
  const std::string named = GetProjectHost().ActiveDiagramFile();
  struct stat st {};
  // A name with a slash counts as saved without a look at the disk; a bare name counts only if it
  // is a regular file in the current directory.
  const bool saved = !named.empty() && (named.find('/') != std::string::npos ||
                                        (::stat(named.c_str(), &st) == 0 && S_ISREG(st.st_mode)));
  if (saved) {
    std::error_code ec;
    const std::string folder = fs::absolute(fs::path(named), ec).parent_path().string();
    // The root folder already ends in its slash, so adding one would give "//".
    if (!ec && IsWritableFolder(folder)) return folder == "/" ? folder : folder + "/";
  }
  if (const TSimulationProject* project = GetCurrentSimulationProject()) {
    const std::string folder = project->FilesFolder();
    if (IsWritableFolder(folder)) return folder;
  }
  return kv::ScratchDir() + "/";
}

// Works out the name afresh on each call but replaces the stored pointer only when the path
// differs, so callers keep getting the same object while the diagram and folder stay the same.
// Without a diagram the name is just "Tim" and the extension, such as "Tim.v".
TSFileName* ModelFileOf(TSFileName*& global, const char* extension, bool closeTab) {
  TSFileName diagram(GetProjectHost().ActiveDiagramFile().c_str(), false);
  const std::string text =
      ModelFolder() + (diagram.IsEmpty() ? "" : diagram.GetNameOnly()) + "Tim" + extension;
  TSFileName made(text.c_str(), false);
  if (!global || std::string(made.Canonical()) != global->Canonical()) {
    // The tab must be closed while global still holds the old name, as the next line overwrites
    // it.
    if (closeTab && global) GetProjectHost().CloseReportTab(global);
    global = TSFileName::NewTSFileName(text.c_str());
  }
  return global;
}

}  // namespace

// --- records

TSourceLine::TSourceLine() : fFile(EmptyFileName()), fLine(-1), fTime(-1.0) {}
// Sets the fields without calling ValueChanged, so a derived record's constructor decides its own
// state.
TSourceLine::TSourceLine(int line, TSFileName* file, double time) : fFile(file), fLine(line), fTime(time) {}
TSourceLine::TSourceLine(const TSourceLine& other) : fFile(nullptr), fLine(-1), fTime(-1.0) {
  // Through the virtual setter, as a copy is a change of position; the
  // object under construction is a TSourceLine here, so no notification
  // reaches a derived record.
  SetAttributes(other.fLine, other.fFile, other.fTime);
}
// Copies the three values without a ValueChanged call, unlike the setters below.
TSourceLine& TSourceLine::operator=(const TSourceLine& other) {
  fFile = other.fFile;
  fLine = other.fLine;
  fTime = other.fTime;
  return *this;
}
// All three fields are stored before the single notification, so an override of ValueChanged sees
// the new position whole.
void TSourceLine::SetAttributes(int line, TSFileName* file, double time) {
  fLine = line;
  fFile = file;
  fTime = time;
  ValueChanged();
}
void TSourceLine::SetLine(int line) {
  fLine = line;
  ValueChanged();
}

// The kind is taken as the caller gives it; it is derived from the file only when a setter later
// calls ValueChanged.
TBreakPoint::TBreakPoint(int line, TSFileName* file, double time, bool active, bool timeBreakPoint)
    : TSourceLine(line, file, time), fActive(active), fTimeBreakPoint(timeBreakPoint) {}

// A breakpoint without a file can only be one on time, so the kind follows the file after each
// change made through the setters.
void TBreakPoint::ValueChanged() { fTimeBreakPoint = !fFile || fFile->IsEmpty(); }

TSimulatorError::TSimulatorError(const char* text, int line, TSFileName* file, double time, int kind)
    : TSourceLine(line, file, time), fText(text ? text : ""), fWarning(kind != 0) {}

TSimulatorError::TSimulatorError(const TSimulatorError& other)
    : TSourceLine(other), fText(other.fText), fWarning(other.fWarning) {}

// The text is built as, for example, "Error in top.v(12): " followed by the message. It is kept in
// fDisplayText so that the returned pointer outlives the local string; the next call on the same
// record rewrites it.
const char* TSimulatorError::GetDisplayText() {
  std::string s = fWarning ? "Warning" : "Error";
  s += " in ";
  s += (!fFile || fFile->IsEmpty()) ? std::string("<No File Found>") : std::string(fFile->GetNameAndExt());
  s += "(" + std::to_string(fLine) + "): ";
  s += static_cast<const char*>(fText);
  fDisplayText = s.c_str();
  return fDisplayText;
}

TProjectFileList::~TProjectFileList() { Clear(); }

void TProjectFileList::Clear() {
  // The entries belong to this list and are reached only through its elements, so they are deleted
  // before flush empties it.
  for (DListElement<TProjectFileName*>* e = head.next; e != &tail; e = e->next) delete e->item;
  flush();
}

// Matches the address of the name object, not its path; pass the pointer that was put in the list
// or one from the same NewTSFileName lookup.
TProjectFileName* TProjectFileList::FindFromTSFileName(TSFileName* f) const {
  for (const DListElement<TProjectFileName*>* e = head.next; e != &tail; e = e->next)
    if (e->item->file == f) return e->item;
  return nullptr;
}

bool TProjectFileList::IsModified(bool update) {
  bool any = false;
  // There is no early exit on the first hit: with update set, each entry has to take over its new
  // time, or the rest would be reported again on the next call.
  for (DListElement<TProjectFileName*>* e = head.next; e != &tail; e = e->next)
    if (e->item->IsFileModified(update)) any = true;
  return any;
}

TProjectFile::TProjectFile(const char* name) : fName(name ? name : "") { UpdateFileInfo(); }

bool TProjectFile::GetDateAndTimeInfo(std::int64_t& out) const {
  TSFileName f(fName, false);
  return f.GetDateAndTimeInfo(&out);
}

void TProjectFile::UpdateFileInfo() {
  // Zero stands for a file whose time could not be read. If such a file appears later, its time
  // differs from zero and IsModified reports it.
  if (!GetDateAndTimeInfo(fTime)) fTime = 0;
}

bool TProjectFile::IsModified(bool update) {
  std::int64_t t;
  // A file that cannot be read now is not reported as changed. The test is for inequality, so a
  // file replaced by an older copy counts as modified too.
  if (!GetDateAndTimeInfo(t) || t == fTime) return false;
  if (update) fTime = t;
  return true;
}

// --- file kinds

bool IsDiagramFile(const char* path) {
  std::string ext = LowerExtension(path);
  return !ext.empty() && DiagramExtensions().count(ext) != 0;
}
// Whatever is not a diagram counts as HDL here, including logs and names without an extension.
bool IsHdlFile(const char* path) { return !IsDiagramFile(path); }
const char* SourceLanguage(const char* path) {
  const std::string ext = LowerExtension(path);
  if (ext == ".vhd" || ext == ".vhdl") return "vhdl";
  if (ext == ".vr" || ext == ".vrh") return "vera";
  // Unknown and absent extensions fall through to Verilog, so this function cannot tell a Verilog
  // source from an unrelated file.
  return "verilog";
}
bool IsVHDLFile(const char* path) { return std::string(SourceLanguage(path)) == "vhdl"; }
bool IsLogFile(const char* path) { return LowerExtension(path) == ".log"; }
bool IsNonTextFile(const char* path) {
  std::string ext = LowerExtension(path);
  return ext == ".hpj" || ext == ".tdml" || ext == ".tdm" || ext == ".bk" || IsDiagramFile(path);
}

bool IsTemplateFile(const char* path) {
  std::ifstream in(path ? path : "", std::ios::binary);
  if (!in) return false;
  // The first line, at most 79 characters, with its line feed when it fits.
  std::string line;
  char c;
  while (line.size() < 79 && in.get(c)) {
    line += c;
    if (c == '\n') break;
  }
  // The match needs 3 prefix characters plus 24 of text, 27 in all, and at least one more
  // character, which may be the line feed.
  if (line.size() <= 27) return false;
  line.resize(27);
  for (char& ch : line) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // The first three characters are a comment prefix of any kind.
  return line.compare(3, 24, "quennarble template file") == 0;
}

namespace {
bool StartsWith(const char* path, const std::string& text) {
  std::ifstream in(path ? path : "", std::ios::binary);
  std::string start(text.size(), '\0');
  in.read(start.data(), std::streamsize(start.size()));
  // A file shorter than the text puts the stream in its fail state, so it answers false even if
  // all of its bytes match.
  return in && start == text;
}
}  // namespace

bool IsGeneratedTestBench(const char* path) {
  // The comment of either language the generator begins with.
  return StartsWith(path, "// Test bench written by ") || StartsWith(path, "-- Test bench written by ");
}
bool IsDiagramModelFile(const char* path) { return StartsWith(path, kDiagramModelHeader); }

TSFileName* EmptyFileName() { return TSFileName::NewTSFileName(""); }
// Only the model file closes the report tab of its former name; the SDF file below changes its
// name without that.
TSFileName* GetSimFile() { return ModelFileOf(gSimFile, ".v", true); }
TSFileName* GetSdfFile() { return ModelFileOf(gSdfFile, ".sdf", false); }
namespace {
TSFileName* gSimLogFile = nullptr;
TSFileName* gPerlLogFile = nullptr;
}  // namespace

void NameStartupLogs() {
  // The log of no project in particular: the program's own, never a file in
  // whatever folder the program was started from.
  gSimLogFile = TSFileName::NewTSFileName((kv::ScratchDir() + "/verilog.log").c_str());
  gPerlLogFile = TSFileName::NewTSFileName("kelvperl.log");
}
TSFileName* GetSimLogFile() {
  // The names are made on first use if NameStartupLogs has not run yet; that call sets both logs
  // together.
  if (!gSimLogFile) NameStartupLogs();
  return gSimLogFile;
}
TSFileName* GetPerlLogFile() {
  if (!gPerlLogFile) NameStartupLogs();
  return gPerlLogFile;
}

void FlushStrings(DList<TMyString*>& list) {
  for (DListElement<TMyString*>* e = list.head.next; e != &list.tail; e = e->next) delete e->item;
  list.flush();
}

namespace {
bool ContainsText(const DList<TMyString*>& list, const char* text) {
  // The comparison is exact and minds case, so "lib" and "lib/" are two different entries. A null
  // text is looked up as the empty one.
  for (const DListElement<TMyString*>* e = list.head.next; e != &list.tail; e = e->next)
    if (std::string(static_cast<const char*>(*e->item)) == (text ? text : "")) return true;
  return false;
}
}  // namespace

// --- the project

TSimulationProject::TSimulationProject()
    : fLogFile(GetSimLogFile()),
      fKeyFile(TSFileName::NewTSFileName("verilog.key")),
      fProjectFile(EmptyFileName()) {
  // Clean gives the lists, names and design tree their starting state, replacing the log, key and
  // project names set just above.
  Clean();
  showWatch = true;
  dumpWatch = false;
  fComponentInfo = std::make_unique<TComponentInformation>();
}

TSimulationProject::~TSimulationProject() {
  // Without this, GetCurrentSimulationProject would go on returning a deleted project.
  if (gCurrentProject == this) gCurrentProject = nullptr;
  for (DListElement<TBreakPoint*>* e = fBreakPoints.head.next; e != &fBreakPoints.tail; e = e->next) delete e->item;
  fBreakPoints.flush();
  FlushStrings(fReservedIncludes);
  FlushStrings(fLibDirs);
  FlushStrings(fIncludeDirs);
  FlushStrings(fLibExtensions);
  // The root came from the host, so it goes back through the host's DeleteSuperModule instead of a
  // delete here.
  SetSuperModule(nullptr);
}

void TSimulationProject::Clean() {
  fDialect = "";
  fDialectImplied = false;
  // Must come before the log and key names are set: with an empty project name the project is
  // untitled, so "verilog.log" lands in the scratch folder and not beside the previous project.
  fProjectFile = EmptyFileName();
  SetLogFile("verilog.log");
  SetKeyFile("verilog.key");
  // Permissions the user gave for the former project do not carry over to the next one.
  fOutsideAnswers.clear();
  fFiles.Clear();
  fStaticFiles.Clear();
  FlushStrings(fIncludeDirs);
  for (DListElement<TBreakPoint*>* e = fBreakPoints.head.next; e != &fBreakPoints.tail; e = e->next) delete e->item;
  fBreakPoints.flush();
  fReturnToIdle = true;
  fSuperModuleCreated = true;
  fDelayType = SIMPROJECT_TYPICAL_DELAY;
  std::string exeDir = ProjectExeDir();
  AddIncludeDirectory(exeDir.c_str());
  AddLibraryDirectory((exeDir + "lib" + "/" + "verilog" + "/").c_str());
  fLibExtensions.addAtTail(new TMyString(".v"));
  fLibExtensions.addAtTail(new TMyString(".vo"));
  // The new root is made first; SetSuperModule then hands the old one back to the host.
  SetSuperModule(GetProjectHost().NewSuperModule());
}

// The result ends in "/", which Resolve and ModelFolder rely on when they append a bare file name.
// For a project saved as /w/p.hpj it is "/w/".
std::string TSimulationProject::FilesFolder() const {
  std::string folder = IsUntitled() ? kv::ScratchDir() : std::string(fProjectFile->GetPathOnly());
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

TSFileName* TSimulationProject::Resolve(const std::string& text) const {
  // Only a bare name is placed in the project's folder: "sim.log" in /w/p.hpj becomes /w/sim.log,
  // while "../logs/sim.log" is passed on as it stands. An empty text stays an empty name, not the
  // folder.
  if (text.empty() || text.find('/') != std::string::npos) return TSFileName::NewTSFileName(text.c_str());
  return TSFileName::NewTSFileName((FilesFolder() + text).c_str());
}

// fKeyName and fLogName keep the texts as given, so bare names move with the project when it gets
// a new file name. Call this after each change of fProjectFile.
void TSimulationProject::ResolveNamedFiles() {
  fKeyFile = Resolve(fKeyName);
  fLogFile = Resolve(fLogName);
}

void TSimulationProject::SetKeyFile(const char* text) {
  // A null text falls back to the default key name here, whereas SetLogFile turns null into no log
  // name.
  fKeyName = text ? text : "verilog.key";
  fKeyFile = Resolve(fKeyName);
}

void TSimulationProject::SetLogFile(const char* text) {
  fLogName = text ? text : "";
  fLogFile = Resolve(fLogName);
}

bool TSimulationProject::MayWriteNamedFile(TSFileName* file, const char* what, const std::string& alsoFolder) {
  if (!file || file->IsEmpty()) return false;
  namespace fs = std::filesystem;
  std::error_code ec;
  // Links and ".." are followed first: the file is judged where it really is.
  const fs::path target = fs::weakly_canonical(fs::path(file->Canonical()), ec);
  // weakly_canonical accepts a path whose last parts do not exist yet, so a file still to be
  // created can be judged.
  const std::string full = target.string();
  auto within = [&](const fs::path& dir) {
    const fs::path folder = fs::weakly_canonical(dir, ec);
    // The closing slash keeps the prefix test to whole folder names: without it "/w/proj2/a.log"
    // would count as inside "/w/proj".
    const std::string inside = folder.string() + (folder.string().back() == '/' ? "" : "/");
    return full.compare(0, inside.size(), inside) == 0;
  };
  if (within(fs::path(FilesFolder()))) return true;
  if (!alsoFolder.empty() && within(fs::path(alsoFolder))) return true;
  // An untitled project holds only names the user gave it in this run; the
  // working folder is theirs as well.
  if (IsUntitled() && within(fs::current_path(ec))) return true;
  // Outside these folders the user decides, and the resolved path is both shown in the question
  // and used as the key of the answer.
  return AskOnce("write " + full, " names the " + std::string(what) + "\n" + full +
                                     "\noutside the project's folder.\nWrite to this file?");
}

bool TSimulationProject::MayLoadNamedCode(const std::string& path, const char* what) {
  if (path.empty()) return false;
  std::error_code ec;
  const std::string full = std::filesystem::weakly_canonical(std::filesystem::path(path), ec).string();
  // No folder is exempt here, not even the project's own, because loading runs the library's code.
  // The "load " prefix keeps the answer apart from one given for writing the same path.
  return AskOnce("load " + full, " loads the " + std::string(what) + "\n" + full +
                                    "\ninto the program, which runs its code.\nLoad this library?");
}

bool TSimulationProject::AskOnce(const std::string& key, const std::string& question) {
  // A refusal is remembered like a consent, so each key is asked at most once until Clean empties
  // the answers.
  if (auto known = fOutsideAnswers.find(key); known != fOutsideAnswers.end()) return known->second;
  const std::string project = fProjectFile && !fProjectFile->IsEmpty() ? fProjectFile->GetNameAndExt() : "The project";
  // The second button, No, is the default, and any result other than IDYES counts as a refusal.
  const int answer = kv::MessageBox(project + question, kv::ProgramName(), kv::MB_YESNO | kv::MB_DEFBUTTON2 | kv::MB_ICONQUESTION);
  return fOutsideAnswers[key] = answer == kv::IDYES;
}

void TSimulationProject::SetModified(bool modified) {
  fModified = modified;
  GetProjectHost().ProjectModifiedChanged(this);
}

// The dialect must match exactly; any other text, including the empty one after Clean, means VHDL.
const char* TSimulationProject::GetSimulationLanguage() const {
  std::string d = static_cast<const char*>(fDialect);
  if (d == "Verilog") return "verilog";
  if (d == "Vera") return "vera";
  return "vhdl";
}

bool TSimulationProject::AddBreakPoint(TSFileName* file, int line, bool active) {
  fModified = true;
  // Adding a breakpoint where one already stands flips its active state and restarts its count;
  // the active argument then has no effect. The time of -1.0 is a filler for line breakpoints, as
  // line -1 is for those on time.
  if (TBreakPoint* b = FindBreakPoint(file, line, -1.0)) {
    b->ToggleActive();
    b->ResetCount();
  } else {
    fBreakPoints.addAtTail(new TBreakPoint(line, file, -1.0, active, false));
  }
  return true;
}

bool TSimulationProject::AddBreakPoint(double time, bool active) {
  fModified = true;
  if (TBreakPoint* b = FindBreakPoint(EmptyFileName(), -1, time)) {
    b->ToggleActive();
    b->ResetCount();
  } else {
    fBreakPoints.addAtTail(new TBreakPoint(-1, EmptyFileName(), time, active, true));
  }
  return true;
}

TBreakPoint* TSimulationProject::FindBreakPoint(TSFileName* file, int line, double time) {
  for (DListElement<TBreakPoint*>* e = fBreakPoints.head.next; e != &fBreakPoints.tail; e = e->next) {
    TBreakPoint* b = e->item;
    // Each kind is compared by its own key only: file address and line, or time. The time must be
    // equal to the last bit here, while GetBreakPoint(double) below accepts what IsReallyEqual
    // accepts.
    if (b->IsLineBreakPoint() ? (b->GetFile() == file && b->GetLine() == line) : b->GetTime() == time) return b;
  }
  return nullptr;
}

TBreakPoint* TSimulationProject::GetBreakPoint(TSFileName* file, int line) {
  // The file itself first: two files of one name in different directories
  // keep their own breakpoints.  A name the engine reported differently
  // still finds its breakpoint by the file's name alone.
  TBreakPoint* byName = nullptr;
  for (DListElement<TBreakPoint*>* e = fBreakPoints.head.next; e != &fBreakPoints.tail; e = e->next) {
    TBreakPoint* b = e->item;
    if (!b->IsLineBreakPoint() || b->GetLine() != line) continue;
    if (b->GetFile() == file) return b;
    // Keeps the first match by name but goes on looking, since an exact match further down the
    // list takes precedence.
    if (!byName && SameName(b->GetFile(), file)) byName = b;
  }
  return byName;
}

TBreakPoint* TSimulationProject::GetBreakPoint(double time) {
  for (DListElement<TBreakPoint*>* e = fBreakPoints.head.next; e != &fBreakPoints.tail; e = e->next)
    if (e->item->IsTimeBreakPoint() && IsReallyEqual(e->item->GetTime(), time)) return e->item;
  return nullptr;
}

bool TSimulationProject::DeleteBreakPoint(TBreakPoint* b) {
  // The overloads below pass their lookup result straight in, so null means nothing was found.
  // Otherwise b is freed here and must not be used afterwards.
  if (!b) return false;
  fBreakPoints.detach(b);
  delete b;
  fModified = true;
  return true;
}
bool TSimulationProject::DeleteBreakPoint(TSFileName* file, int line) { return DeleteBreakPoint(GetBreakPoint(file, line)); }
bool TSimulationProject::DeleteBreakPoint(double time) { return DeleteBreakPoint(GetBreakPoint(time)); }

void TSimulationProject::ClearFileFromBreakList(TSFileName* f) {
  if (!f) return;
  for (DListElement<TBreakPoint*>* e = fBreakPoints.head.next; e != &fBreakPoints.tail;) {
    // Fetched before the deletion, which takes the current element out of the list.
    DListElement<TBreakPoint*>* next = e->next;
    TBreakPoint* b = e->item;
    if (b->IsLineBreakPoint() && b->GetFile() && std::string(b->GetFile()->Canonical()) == f->Canonical())
      DeleteBreakPoint(f, b->GetLine());
    e = next;
  }
  // One notice after the loop covers all removals; it is sent even when no breakpoint was removed.
  GetProjectHost().BreakPointsChanged(f);
}

bool TSimulationProject::AddFile(const char* name, bool library, bool update) {
  return AddFile(TSFileName::NewTSFileName(name), library, update);
}

bool TSimulationProject::AddFile(TSFileName* f, bool library, bool update) {
  // A file already listed is not added twice. The result is false even when update has just
  // changed its library mark.
  if (TProjectFileName* entry = fFiles.FindFromTSFileName(f)) {
    if (update) entry->isLibrary = library;
    return false;
  }
  fFiles.addAtTail(new TProjectFileName(f, library));
  if (IsDiagramFile(f->Canonical())) {
    // A project still being read is not yet the one the back end holds: a
    // diagram of it that opened now would be simulated with the design of
    // the project it replaces, whose rows would stay in that diagram.
    TSimulationProject* current = GetCurrentSimulationProject();
    const bool replaced = current && current != this && current->ContainsCompilableNonLibraryFiles();
    // The hook is taken out only while another project with sources to compile is still current,
    // and its old value is kept so that it can be put back after the host call.
    const TSimulateHook hook = replaced ? SetSimulateIfNecessaryHook(nullptr) : nullptr;
    GetProjectHost().ProcessTimFile(f);
    if (replaced) SetSimulateIfNecessaryHook(hook);
    // Read again, so that a project made current during the host call is the one whose language is
    // tested.
    current = GetCurrentSimulationProject();
    if (current && std::string(current->GetSimulationLanguage()) == "vhdl") GetProjectHost().SaveActiveDiagram();
  }
  return true;
}

bool TSimulationProject::AddFileAtTop(TSFileName* f, bool library, bool update) {
  if (TProjectFileName* entry = fFiles.FindFromTSFileName(f)) {
    if (update) entry->isLibrary = library;
    return false;
  }
  // Only enters the file in the list; unlike AddFile, it tells the host nothing about a new
  // diagram.
  fFiles.addAtHead(new TProjectFileName(f, library));
  return true;
}

bool TSimulationProject::AddStaticFile(TSFileName* f, bool library, bool update) {
  if (TProjectFileName* entry = fStaticFiles.FindFromTSFileName(f)) {
    if (update) entry->isLibrary = library;
    return false;
  }
  fStaticFiles.addAtTail(new TProjectFileName(f, library));
  return true;
}

bool TSimulationProject::RemoveFile(TSFileName* f) {
  TProjectFileName* entry = fFiles.FindFromTSFileName(f);
  if (!entry) return false;
  fFiles.detach(entry);
  delete entry;
  // f is still used after its entry is deleted, so an entry must not own the name it points to.
  if (IsDiagramFile(f->Canonical())) GetProjectHost().DiagramRemoved(f->Canonical());
  ClearFileFromBreakList(f);
  return true;
}

bool TSimulationProject::RemoveStaticFile(TSFileName* f) {
  TProjectFileName* entry = fStaticFiles.FindFromTSFileName(f);
  if (!entry) return false;
  fStaticFiles.detach(entry);
  delete entry;
  return true;
}

bool TSimulationProject::AddLibraryDirectory(const char* dir) {
  if (ContainsText(fLibDirs, dir)) return false;
  fLibDirs.addAtTail(new TMyString(dir ? dir : ""));
  return true;
}

bool TSimulationProject::AddIncludeDirectory(const char* dir) {
  if (ContainsText(fIncludeDirs, dir)) return false;
  fIncludeDirs.addAtTail(new TMyString(dir ? dir : ""));
  return true;
}

bool TSimulationProject::AddLibraryExtension(const char* ext) {
  if (ContainsText(fLibExtensions, ext)) return false;
  fLibExtensions.addAtTail(new TMyString(ext ? ext : ""));
  return true;
}

bool TSimulationProject::RemoveInclude(const char* text) {
  for (DListElement<TMyString*>* e = fReservedIncludes.head.next; e != &fReservedIncludes.tail; e = e->next) {
    // Case is ignored here, unlike the lookups when folders and extensions are added, and only the
    // first match is removed.
    if (strcasecmp(*e->item, text ? text : "") == 0) {
      TMyString* s = e->item;
      fReservedIncludes.detach(s);
      delete s;
      return true;
    }
  }
  return false;
}

TTreeSuperModule* TSimulationProject::GetSuperModule() {
  // The default host returns null, so the result may be null; the next call then asks the host
  // again.
  if (!fSuperModule) fSuperModule = GetProjectHost().NewSuperModule();
  return fSuperModule;
}

void TSimulationProject::SetSuperModule(TTreeSuperModule* root) {
  // Setting the root that is already held must not delete it, hence the second test.
  if (fSuperModule && fSuperModule != root) GetProjectHost().DeleteSuperModule(fSuperModule);
  fSuperModule = root;
}

TTreeModule* TSimulationProject::GetTheTopModule() { return GetProjectHost().GetTheTopModule(GetSuperModule()); }
bool TSimulationProject::AddWatchSignalToDiagram(TTreeConnectionInst* c) {
  return GetProjectHost().AddWatchSignalToDiagram(this, c);
}
bool TSimulationProject::AddMutPortToDiagram(TTreeConnectionInst* c, bool add) {
  return GetProjectHost().AddMutPortToDiagram(this, c, add);
}

void TSimulationProject::SetProjectFileName(const char* text) {
  fProjectFile = TSFileName::NewTSFileName(text);
  // The folder may have changed with the name, so bare log and key names are placed again before
  // the host hears of it.
  ResolveNamedFiles();
  GetProjectHost().HandleCWDChange(false);
}

bool TSimulationProject::IsUntitled() const {
  // The last test compares addresses: a project holding its placeholder name counts as untitled
  // although that name is not empty.
  return !fProjectFile || fProjectFile->IsEmpty() || fProjectFile == fUntitledName;
}

void TSimulationProject::SetUntitledFileName(TSFileName* f) {
  // Recorded before the name is set: SetProjectFileName resolves the log and key files at once,
  // and IsUntitled must already be true for them to go to the scratch folder.
  fUntitledName = f;
  SetProjectFileName(f);
}

void TSimulationProject::SetProjectFileName(TSFileName* f) {
  fProjectFile = f;
  ResolveNamedFiles();
}

// Swaps the extension for ".vc": /w/a.b/top.hpj gives /w/a.b/top.vc, and so does /w/a.b/top.
std::string TSimulationProject::CommandFileName() const {
  std::string path = fProjectFile->Canonical();
  std::size_t slash = path.rfind('/');
  std::size_t dot = path.rfind('.');
  // The last dot of the file's own name; a dot of a directory is no extension.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
  return path + ".vc";
}

bool TSimulationProject::ExportCommandFile() {
  std::string name = CommandFileName();
  std::string text;
  for (DListElement<TProjectFileName*>* e = fFiles.head.next; e != &fFiles.tail; e = e->next) {
    std::string path = e->item->file->Canonical();
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) continue;
    // Only names ending in exactly ".v" are written, one full path to a line in project order;
    // ".V", ".vo" and diagrams are left out.
    if (path.compare(dot, std::string::npos, ".v") == 0) text += path + "\n";
  }
  if (!kv::WriteFileAtomic(name, text.data(), text.size())) {
    kv::MessageBox("Error Creating Command File", "Could not create file: " + name, kv::MB_OK);
    return false;
  }
  return true;
}

void TSimulationProject::ConvertTimFiles() {
  IProjectHost& host = GetProjectHost();
  if (!host.RunConvertDialog()) return;
  if (!host.SaveSessionCheckDiagram()) return;
  // Read after the dialog, since that is where the user picks the format.
  int format = host.ConvertFilterIndex();
  for (DListElement<TProjectFileName*>* e = fFiles.head.next; e != &fFiles.tail; e = e->next) {
    if (!IsDiagramFile(e->item->file->Canonical())) continue;
    // A diagram that does not open is passed over and the rest are still converted.
    if (host.OpenDiagram(e->item->file->Canonical())) host.ConvertDiagram(format);
  }
}

bool TSimulationProject::NonTimFiles() {
  for (DListElement<TProjectFileName*>* e = fFiles.head.next; e != &fFiles.tail; e = e->next)
    if (!IsDiagramFile(e->item->file->Canonical())) return true;
  return false;
}

bool TSimulationProject::hasTemplateFile() {
  // Opens the listed files one after another until a template is found, so the cost grows with the
  // project.
  for (DListElement<TProjectFileName*>* e = fFiles.head.next; e != &fFiles.tail; e = e->next)
    if (IsTemplateFile(e->item->file->Canonical())) return true;
  return false;
}

bool TSimulationProject::ContainsCompilableNonLibraryFiles() {
  const std::string language = GetSimulationLanguage();
  for (DListElement<TProjectFileName*>* e = fFiles.head.next; e != &fFiles.tail; e = e->next) {
    const char* path = e->item->file->Canonical();
    // The tests on the entry and its name come first; the last two open the file and run only for
    // sources in the project's language. Templates and generated diagram models do not count as
    // sources to compile.
    if (!e->item->isLibrary && !IsDiagramFile(path) && language == SourceLanguage(path) && !IsTemplateFile(path) &&
        !IsDiagramModelFile(path))
      return true;
  }
  return false;
}

const char* TSimulationProject::GetTemplateFile() const {
  // One buffer serves all projects: the returned pointer shows the new path after the next call,
  // so copy the text to keep it.
  static TMyString path;
  std::string p = ProjectExeDir() + "templatefiles" + "/" +
                  (std::string(static_cast<const char*>(fDialect)) == "Verilog" ? "diagram.v" : "diagram.vhd");
  path = p.c_str();
  return path;
}

TComponentInformation* TSimulationProject::GetComponentInformation() {
  if (!fComponentInfo) fComponentInfo = std::make_unique<TComponentInformation>();
  return fComponentInfo.get();
}

TSimulationProject* GetCurrentSimulationProject() { return gCurrentProject; }
// Ownership stays with the caller, and the project that was current before is not deleted.
void SetCurrentSimulationProject(TSimulationProject* project) { gCurrentProject = project; }
