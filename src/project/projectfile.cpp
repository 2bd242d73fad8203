/*
 * Turns a simulation project or a desktop layout into a list of XML elements and back. For
 * writing, CreateElementList pushes the elements in nesting order, and fWritingDesktop picks the
 * kind of document. For reading, ParseElementList checks the root element, builds a new project in
 * fBuilt and does the steps that can fail before the install callback takes the project over; the
 * remaining lists are filled in after that. Folders pass through FolderText when written and
 * ReadFolder when read, so both must agree on the root names. Without a callback the project stays
 * in fBuilt until TakeProject.
 */
#include "project/projectfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/numformat.h"
#include "core/sfilename.h"
#include "graphics/outfile.h"
#include "options/options.h"
#include "platform/dirs.h"
#include "testbench/compinfo.h"
#include "project/projecthost.h"
#include "project/simproject.h"

namespace {

// Indexed by the "which" of MakeAssociations and GetAssociations: 0 for inputs, 1 for outputs, 2
// for memories. A change of order here has to be made in both functions as well.
const char* const kAssocLists[3] = {"InputAssociationList", "OutputAssociationList", "RamAssociationList"};

const char* Bool01(bool b) { return b ? "1" : "0"; }
// The association and signal lists use these letters, and their readers compare them exactly, so
// they cannot be exchanged for the digits of Bool01.
const char* BoolTF(bool b) { return b ? "T" : "F"; }

// The shortest decimal text that reads back to the same time.
std::string TimeText(double t) {
  char buf[64];
  // to_chars ignores the locale, so the decimal sign is a point whatever the user's settings, as
  // ParseTimeText needs. It writes no closing zero, which is why the string is made from the two
  // pointers.
  auto r = std::to_chars(buf, buf + sizeof buf, t);
  return std::string(buf, r.ptr);
}

std::string Str(const TMyString* s) { return s ? std::string(static_cast<const char*>(*s)) : std::string(); }

// Accepts a decimal whole number with blanks or tabs around it and nothing else: " 12 " gives 12,
// while "", "+12", "12px" and a number too large for int fail. "12px" has already stored 12 when
// the function returns false, so *value counts only after true.
bool ParseIntText(const char* text, int* value) {
  if (!text) return false;
  while (*text == ' ' || *text == '\t') ++text;
  const char* end = text + std::strlen(text);
  while (end > text && (end[-1] == ' ' || end[-1] == '\t')) --end;
  if (text == end) return false;
  auto r = std::from_chars(text, end, *value);
  return r.ec == std::errc() && r.ptr == end;
}

// Unlike ParseIntText this trims nothing: "1e3" gives 1000, but "5 " fails because the blank is
// left over.
bool ParseTimeText(const char* text, double* value) {
  if (!text) return false;
  const char* end = text + std::strlen(text);
  auto r = std::from_chars(text, end, *value);
  return r.ec == std::errc() && r.ptr == end;
}

// The list's head and tail hold no items, so the walk runs from head.next up to the tail. The next
// element is fetched after f returns, so f must not remove the current one. A null item reaches f
// as an empty string.
template <class F>
void ForEach(DList<TMyString*>* list, F f) {
  for (DListElement<TMyString*>* e = list->head.next; e != &list->tail; e = e->next) f(Str(e->item));
}

// The program's own folders are written relative to the installation, and
// folders inside the project's own folder relative to the project file, so
// that a project copied to another folder, machine or installation finds
// them there.  The program's data folder and the folder of its executable
// each have a name of their own.
const char* const kProgramFolder = "$(KELVANE)/";
const char* const kProgramBinFolder = "$(KELVANE_BIN)/";

// Roots are compared as text prefixes, and the closing slash keeps the root /a/lib from matching
// /a/library. An empty text stays empty, as adding a slash would make it the root of the file
// system.
std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

std::string ProgramLibraryFolder() { return ProjectExeDir() + "lib/verilog/"; }

struct TFolderRoot {
  const char* token;
  std::string path;
};

// The longer root first: in a build tree the data folder lies inside the
// executable's.
std::vector<TFolderRoot> FolderRoots() {
  std::vector<TFolderRoot> roots{{kProgramFolder, WithSlash(ProjectExeDir())},
                                 {kProgramBinFolder, WithSlash(kv::ExecutableDir())}};
  // The first match wins in FolderText and ReadFolder. With the data folder /w/data/ and the
  // executable's folder /w/, the path /w/data/inc/ has to become "$(KELVANE)/inc/" and not
  // "$(KELVANE_BIN)/data/inc/".
  if (roots[1].path.size() > roots[0].path.size()) std::swap(roots[0], roots[1]);
  return roots;
}

// The folder's text as it goes into the file: under a root, the root's name
// and the rest; the root itself as its name.
std::string Under(const std::string& path, const std::string& root, const std::string& name) {
  // An empty root or a bare "/" would match every absolute path, so neither counts as a root. An
  // empty result tells the caller that the path is not under this root.
  if (root.size() <= 1) return std::string();
  // Path /p/inc/ under root /p/ with the name "./" gives "./inc/". The next test catches the root
  // written without its slash, /p, which gives "./".
  if (path.compare(0, root.size(), root) == 0) return name + path.substr(root.size());
  if (path + "/" == root) return name;
  return std::string();
}

// The program's roots are tried before the project's folder, so a program folder inside the
// project's folder still gets its root's name. A null project, or one without a file name, skips
// the second step, and a path under none of the roots is returned unchanged.
std::string FolderText(TSimulationProject* p, const std::string& path) {
  for (const TFolderRoot& r : FolderRoots())
    if (std::string t = Under(path, r.path, r.token); !t.empty()) return t;
  if (p && !p->GetProjectFileName()->IsEmpty())
    if (std::string t = Under(path, WithSlash(p->GetProjectFileName()->GetPathOnly()), "./"); !t.empty()) return t;
  return path;
}

std::string ToProgramRelative(const std::string& path) { return FolderText(nullptr, path); }

// Any failure of stat counts as "no directory", so a folder that is missing and one that cannot be
// reached are treated alike.
bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A project written before its program folders were relative names the
// folders of the installation that wrote it: its library folder ends in
// lib/verilog/.  Where that installation is not here, its folders are ours:
// the data folder, and the executable's (bin/ beside share/, or the folder
// that holds data/ in a build tree).
std::vector<TFolderRoot> OldProgramFolders(const std::vector<std::string>& libraryDirs) {
  const std::string tail = "lib/verilog/";
  for (const std::string& text : libraryDirs) {
    const std::string d = WithSlash(text);
    // A library folder that exists on this machine, a relative one, or one no longer than the tail
    // says nothing about another installation and is passed over. The first folder that qualifies
    // decides, and later ones are not looked at.
    if (d.empty() || d[0] != '/' || d.size() <= tail.size() || IsDirectory(d)) continue;
    if (d.compare(d.size() - tail.size(), tail.size(), tail) != 0) continue;
    const std::string home = d.substr(0, d.size() - tail.size());
    // /opt/k/share/kelvane/lib/verilog/ gives the data folder /opt/k/share/kelvane/ and the
    // executable's folder /opt/k/bin/. /w/data/lib/verilog/ gives /w/data/ and /w/, the longer one
    // first, since ReadFolder takes the first match. Any other place gives the data folder alone.
    std::vector<TFolderRoot> old{{kProgramFolder, home}};
    const std::string share = "share/kelvane/", data = "data/";
    if (home.size() > share.size() && home.compare(home.size() - share.size(), share.size(), share) == 0)
      old.push_back({kProgramBinFolder, home.substr(0, home.size() - share.size()) + "bin/"});
    else if (home.size() > data.size() && home.compare(home.size() - data.size(), data.size(), data) == 0)
      old.push_back({kProgramBinFolder, home.substr(0, home.size() - data.size())});
    return old;
  }
  return {};
}

// A folder's text from the file as the project holds it: the roots' names
// and "./" become this installation's and this project's folders.
std::string ReadFolder(const std::string& text, const std::vector<TFolderRoot>& oldRoots, const std::string& projectDir) {
  for (const TFolderRoot& r : FolderRoots()) {
    const std::string name = r.token;
    if (text.compare(0, name.size(), name) == 0) return r.path + text.substr(name.size());
    // Accepts the root's name without its closing slash, so "$(KELVANE)" means the same as
    // "$(KELVANE)/".
    if (text + "/" == name) return r.path;
  }
  // For a project in /p/, "./inc/" becomes /p/inc/, and both "." and "./" become /p/. Without a
  // project folder such a text goes on to the tests below.
  if (!projectDir.empty() && (text == "." || text.compare(0, 2, "./") == 0))
    return projectDir + (text.size() > 2 ? text.substr(2) : std::string());
  // Only a folder that does not exist here is looked up among the old roots, so an existing one
  // keeps its meaning. Under swaps the old path for a root's name, and the nested call swaps that
  // name for this installation's path. It gets no old roots, so the recursion ends there.
  if (!IsDirectory(text))
    for (const TFolderRoot& old : oldRoots)
      if (std::string t = Under(WithSlash(text), old.path, old.token); !t.empty()) return ReadFolder(t, {}, projectDir);
  return text;
}

// True when the list holds just the one folder a new project starts with.
bool IsOnlyFolder(DList<TMyString*>* list, const std::string& folder) {
  // "same" holds the result for the last entry, which is enough because the count must be one. An
  // empty list gives false and is therefore written out as an empty list. The comparison is exact,
  // closing slash included.
  int n = 0;
  bool same = false;
  ForEach(list, [&](const std::string& t) {
    ++n;
    same = t == folder;
  });
  return n == 1 && same;
}

}  // namespace

TProjectList::TProjectList(TSimulationProject* project) : fProject(project) { docType = kProjectDocType; }
TProjectList::~TProjectList() = default;

// The base is the folder of the project's own file, so the project's file name has to be set
// before any name is made relative.
std::string TProjectList::GetRelativeFileName(TSimulationProject* project, TSFileName* file) {
  TMyString out;
  file->GetFileNameRelativeTo(project->GetProjectFileName()->GetPathOnly(), &out);
  return static_cast<const char*>(out);
}

// --- writing

std::string TProjectList::ProjectText() {
  std::ostringstream os;
  // The same object also writes desktops, so the document type and the flag are set afresh for
  // each project text.
  docType = kProjectDocType;
  fWritingDesktop = false;
  WriteFile(os);
  return os.str();
}

bool TProjectList::WriteProject(const char* path, std::string* error) {
  // The text is complete in memory before the file is written, so building it does not touch the
  // target.
  std::string text = ProjectText();
  return kv::WriteFileAtomic(path, text.data(), text.size(), error);
}

std::string TProjectList::DesktopText(const TDesktopLayout& layout) {
  std::ostringstream os;
  docType = kDesktopDocType;
  fWritingDesktop = true;
  // CreateElementList takes no arguments, so the layout reaches it through this pointer. It points
  // at the caller's object and is valid only during WriteFile, hence it is cleared afterwards and
  // the flag and document type return to the project's values.
  fLayoutOut = &layout;
  WriteFile(os);
  fWritingDesktop = false;
  fLayoutOut = nullptr;
  docType = kProjectDocType;
  return os.str();
}

bool TProjectList::WriteDesktop(const char* path, const TDesktopLayout& layout, std::string* error) {
  std::string text = DesktopText(layout);
  return kv::WriteFileAtomic(path, text.data(), text.size(), error);
}

void TProjectList::CreateElementList() {
  if (fWritingDesktop) {
    MakeDesktop(*fLayoutOut);
    return;
  }
  TSimulationProject* p = fProject;
  TAttributeList a;
  // The text kept beside the log file's name is preferred. Reading stores the Logfile attribute as
  // that text, so an entry that came from a file goes back as it stood there; without a text just
  // the name and extension are written.
  if (!p->GetLogFile()->IsEmpty())
    a.Psh("Logfile", p->GetLogFileText().Len() ? std::string(p->GetLogFileText())
                                                : std::string(p->GetLogFile()->GetNameAndExt()));
  if (!p->GetKeyFile()->IsEmpty()) a.Psh("Keyfile", GetRelativeFileName(p, p->GetKeyFile()));
  // An implied dialect is left out because a file without Language gets SetImpliedVerilogDialect
  // on reading. Writing it would turn the implied choice into an explicit one.
  if (*p->GetSimulationLanguageDialect() && !p->IsDialectImplied()) a.Psh("Language", p->GetSimulationLanguageDialect());
  static const char* const kDelays[] = {"min", "typical", "max"};
  // The range test protects the index into kDelays. For a value outside it the attribute is
  // missing, and the reader then leaves the delay type of a new project in place.
  if (p->GetDelayType() >= 0 && p->GetDelayType() <= 2) a.Psh("DelayType", kDelays[p->GetDelayType()]);
  a.Psh("AddTopLevelSignals", Bool01(p->GetAddTopLevelSignals()));
  a.Psh("FileNamesShown", Bool01(p->GetFileNamesShown()));
  a.Psh("HideEmptyLists", Bool01(p->GetHideEmptyLists()));
  a.Psh("ShowWatch", Bool01(p->showWatch));
  a.Psh("DumpWatch", Bool01(p->dumpWatch));
  a.Psh("InteractiveMode", Bool01(p->interactiveMode));
  a.Psh("LanguageTemplate", ToProgramRelative(p->GetTemplateFile()));
  Psh("SimulationProject", &a, TElement::kStart);
  MakeFileList(p);
  MakeBreakList(p);
  MakeDirList(p);
  MakeLibFileList(p);
  MakeLibDirList(p);
  MakeLibExtensionList(p);
  MakeDefines(p);
  if (!p->plusArguments.empty()) {
    Psh("PlusArgList", nullptr, TElement::kStart);
    for (const std::string& a : p->plusArguments) PshText("PlusArg", nullptr, a);
    Psh("PlusArgList", nullptr, TElement::kEnd);
  }
  // The lists may come in any order for the reader, which finds each of them by name with
  // FindFirst.
  for (int which = 0; which < 3; ++which) MakeAssociations(p, which);
  MakeTBSignalList(p);
  Psh("SimulationProject", nullptr, TElement::kEnd);
}

void TProjectList::MakeFileList(TSimulationProject* p) {
  TProjectFileList* list = p->GetStaticFileList();
  // The names are collected first so that a list holding only empty file names writes no FileList
  // element at all.
  std::vector<std::string> files;
  for (auto* e = list->head.next; e != &list->tail; e = e->next)
    if (!e->item->file->IsEmpty()) files.push_back(GetRelativeFileName(p, e->item->file));
  if (files.empty()) return;
  Psh("FileList", nullptr, TElement::kStart);
  for (const std::string& f : files) PshText("File", nullptr, f);
  Psh("FileList", nullptr, TElement::kEnd);
}

void TProjectList::MakeBreakList(TSimulationProject* p) {
  DList<TBreakPoint*>* list = p->GetBreakList();
  if (list->head.next == &list->tail) return;
  Psh("BreakList", nullptr, TElement::kStart);
  for (auto* e = list->head.next; e != &list->tail; e = e->next) {
    TBreakPoint* b = e->item;
    TAttributeList a;
    a.Psh("Active", Bool01(b->IsActive()));
    // The reader takes any break with a Time attribute as a time breakpoint and then ignores File
    // and Line, so exactly one of the two forms is written.
    if (b->IsTimeBreakPoint()) {
      a.Psh("Time", TimeText(b->GetTime()));
    } else {
      a.Psh("File", GetRelativeFileName(p, b->GetFile()));
      a.Psh("Line", std::to_string(b->GetLine()));
    }
    PshEmpty("Break", &a);
  }
  Psh("BreakList", nullptr, TElement::kEnd);
}

// A list goes out even when it is empty: a file without it gets the lists a
// new project starts with, so an emptied list would fill again on reading.
// Empty entries are not written, as the reader passes them over.
void TProjectList::MakeStringList(const char* list, const char* item, DList<TMyString*>* texts, TSimulationProject* folders) {
  Psh(list, nullptr, TElement::kStart);
  // With a project in "folders" the texts are folders and are shortened by FolderText; with null,
  // as for the extensions, they go out as they are.
  ForEach(texts, [&](const std::string& t) {
    if (!t.empty()) PshText(item, nullptr, folders ? FolderText(folders, t) : t);
  });
  Psh(list, nullptr, TElement::kEnd);
}

// A folder list that is still what a new project starts with is left out:
// read, the file gets the folders of the installation that reads it.
void TProjectList::MakeDirList(TSimulationProject* p) {
  if (IsOnlyFolder(p->GetIncludeDirectoryList(), ProjectExeDir())) return;
  MakeStringList("DirList", "Directory", p->GetIncludeDirectoryList(), p);
}

void TProjectList::MakeLibFileList(TSimulationProject* p) {
  TProjectFileList* list = p->GetFileList();
  if (list->head.next == &list->tail) return;
  Psh("LibFileList", nullptr, TElement::kStart);
  for (auto* e = list->head.next; e != &list->tail; e = e->next) {
    TAttributeList a;
    // Written only when set, as the reader takes a missing IsLib as false.
    if (e->item->isLibrary) a.Psh("IsLib", "1");
    PshText("File", &a, GetRelativeFileName(p, e->item->file));
  }
  Psh("LibFileList", nullptr, TElement::kEnd);
}

void TProjectList::MakeLibDirList(TSimulationProject* p) {
  if (IsOnlyFolder(p->GetLibraryDirectoryList(), ProgramLibraryFolder())) return;
  MakeStringList("LibDirList", "Directory", p->GetLibraryDirectoryList(), p);
}

void TProjectList::MakeLibExtensionList(TSimulationProject* p) {
  MakeStringList("LibExtensionList", "Extension", p->GetLibraryExtensionList());
}

void TProjectList::MakeDefines(TSimulationProject* p) {
  std::string defines = static_cast<const char*>(p->definesText);
  if (defines.empty()) return;
  std::size_t at = defines.find(" +define");
  // The marker " +define" has 8 characters, so " +define+A+B" leaves "+A+B". A text without the
  // marker is split as a whole.
  std::string rest = at == std::string::npos ? defines : defines.substr(at + 8);
  Psh("DefineList", nullptr, TElement::kStart);
  // The text after " +define" is "+A+B": each piece after a "+" is one.
  std::size_t pos = rest.empty() || rest[0] != '+' ? 0 : 1;
  // With "+A+B", pos starts at 1, the plus at 2 ends "A", and from 3 no plus is found, so "B" is
  // the last piece. The test is <= so that a text ending in a plus still yields its last, empty
  // piece.
  while (pos <= rest.size()) {
    std::size_t plus = rest.find('+', pos);
    std::string piece = rest.substr(pos, plus == std::string::npos ? std::string::npos : plus - pos);
    PshText("Definition", nullptr, piece);
    if (plus == std::string::npos) break;
    pos = plus + 1;
  }
  Psh("DefineList", nullptr, TElement::kEnd);
}

void TProjectList::MakeAssociations(TSimulationProject* p, int which) {
  TComponentInformation* ci = p->GetComponentInformation();
  TComponentInformation::TAssocList* list = which == 0   ? ci->GetInputFileAssocList()
                                            : which == 1 ? ci->GetOutputFileAssocList()
                                                         : ci->GetRamFileAssocList();
  // Leaving out an empty list loses nothing here, as the reader fills these lists from nothing and
  // a missing element adds no entries.
  if (list->getItemsInContainer() == 0) return;
  Psh(kAssocLists[which], nullptr, TElement::kStart);
  for (auto* e = list->head.next; e != &list->tail; e = e->next) {
    TFileAssocNode* n = e->item;
    TAttributeList a;
    a.Psh("FileHandle", n->GetFileHandle());
    a.Psh("FileName", n->GetFileName());
    a.Psh("ColumnCount", std::to_string(n->GetColumnCount()));
    a.Psh("ReadError", BoolTF(n->HasFileError()));
    a.Psh("StoreInMemory", BoolTF(n->IsStoreDataInMemory()));
    Psh("Association", &a, TElement::kStart);
    DList<TFileColumnNode*>* columns = n->GetColumnList();
    for (auto* k = columns->head.next; k != &columns->tail; k = k->next) {
      const TFileColumnNode* c = k->item;
      TAttributeList ca;
      ca.Psh("ColumnPosition", std::to_string(c->GetColumnNumber()));
      ca.Psh("MSB", c->GetMSB());
      ca.Psh("LSB", c->GetLSB());
      ca.Psh("VerilogType", c->GetVerilogType());
      ca.Psh("VhdlType", c->GetVhdlType());
      ca.Psh("Radix", c->GetRadix());
      ca.Psh("ReferenceCount", std::to_string(c->GetReferenceCount()));
      // The column's name is the element's text and not an attribute; the reader fetches it with
      // TextOf. The signals in MakeTBSignalList are stored the same way.
      PshText("AssociationColumn", &ca, c->GetColumnName());
    }
    Psh("Association", nullptr, TElement::kEnd);
  }
  Psh(kAssocLists[which], nullptr, TElement::kEnd);
}

void TProjectList::MakeTBSignalList(TSimulationProject* p) {
  TComponentInformation::TMonitorList* list = p->GetComponentInformation()->GetMonitorList();
  if (list->getItemsInContainer() == 0) return;
  Psh("TBSignalList", nullptr, TElement::kStart);
  for (auto* e = list->head.next; e != &list->tail; e = e->next) {
    const TMonitorNode* m = e->item;
    TAttributeList a;
    a.Psh("FileName", m->FileName);
    a.Psh("Monitored", BoolTF(m->Monitored));
    a.Psh("UserDefined", BoolTF(m->UserDefined));
    a.Psh("PortDirection", m->PortDirection);
    a.Psh("PortNumber", std::to_string(m->PortNumber));
    a.Psh("MSB", m->MSB);
    a.Psh("LSB", m->LSB);
    a.Psh("VerilogType", m->VerilogType);
    a.Psh("VhdlType", m->VhdlType);
    PshText("TBSignal", &a, m->SignalName);
  }
  Psh("TBSignalList", nullptr, TElement::kEnd);
}

void TProjectList::MakeDesktop(const TDesktopLayout& layout) {
  auto place = [](TAttributeList& a, const TWindowPlacement& w) {
    a.Psh("X", std::to_string(w.x));
    a.Psh("Y", std::to_string(w.y));
    a.Psh("W", std::to_string(w.w));
    a.Psh("H", std::to_string(w.h));
    // A window marked both maximized and minimized is stored as maximized only.
    if (w.maximized) a.Psh("Maximized", "1");
    else if (w.minimized) a.Psh("Minimized", "1");
  };
  Psh("Desktop", nullptr, TElement::kStart);
  // The project window has to be pushed before the source windows: GetDesktop looks for it only in
  // the element directly after the Desktop start.
  if (layout.hasProjectWindow) {
    TAttributeList a;
    place(a, layout.projectWindow);
    Psh("ProjectWindow", &a, TElement::kStart);
    for (int w : layout.columns) PshText("Column", nullptr, std::to_string(w));
    Psh("ProjectWindow", nullptr, TElement::kEnd);
  }
  for (const TSourceWindowPlacement& s : layout.sources) {
    TAttributeList a;
    place(a, s);
    a.Psh("File", s.file);
    a.Psh("Line", std::to_string(s.line));
    PshEmpty("SourceWindow", &a);
  }
  Psh("Desktop", nullptr, TElement::kEnd);
}

// --- reading

std::vector<TXMLList::Cursor> TProjectList::Children(Cursor c, const char* name) const {
  std::vector<Cursor> out;
  // A cursor past the end, or one that is not on a start element, has no children. Callers can
  // therefore pass the result of FindFirst without testing it.
  if (c >= Size() || At(c)->type != TElement::kStart) return out;
  Cursor end = SectionEnd(c);
  int depth = 0;
  for (Cursor i = c + 1; i < end; ++i) {
    const TElement* e = At(i);
    if (e->type == TElement::kStart) {
      // Only direct children count. For a list holding an A with another A inside, depth is 0 at
      // the outer A, which is taken, and 1 at the inner one, which is not.
      if (depth == 0 && e->name == name) out.push_back(i);
      ++depth;
    } else if (e->type == TElement::kEnd) {
      --depth;
    }
  }
  return out;
}

std::string TProjectList::TextOf(Cursor c) const {
  // Looks only at the element right after the start, so an empty element, or one that begins with
  // a child, gives an empty string.
  const TElement* next = At(c + 1);
  return next && next->type == TElement::kText ? next->text : std::string();
}

// A missing attribute is no error: the result is true and *value keeps what the caller put there.
// "present" is for callers that must tell a missing attribute from a given one; text that is no
// whole number fails the read.
bool TProjectList::IntAttribute(const TElement* e, const char* name, int* value, bool* present) {
  const char* text = e->GetAttribute(name);
  if (present) *present = text != nullptr;
  if (!text) return true;
  if (ParseIntText(text, value)) return true;
  return Fail(e, std::string("the attribute ") + name + " of " + e->name + " is not a whole number: \"" + text +
                     "\"");
}

TSimulationProject* TProjectList::ReadProject(const char* path, std::function<void(TSimulationProject*)> install) {
  return ReadProjectWith([&] { return ReadFile(path); }, std::move(install));
}

TSimulationProject* TProjectList::ReadProjectText(const std::string& text, const char* path,
                                                  std::function<void(TSimulationProject*)> install) {
  return ReadProjectWith([&] { return ReadText(text, path); }, std::move(install));
}

TSimulationProject* TProjectList::ReadProjectWith(const std::function<bool()>& read,
                                                  std::function<void(TSimulationProject*)> install) {
  fInstall = std::move(install);
  fBuilt.reset();
  fReadingDesktop = false;
  fHasDesktop = false;
  fDesktop = TDesktopLayout();
  TSimulationProject* result = nullptr;
  // After an installation fBuilt is empty and fProject points to the same project, now in the
  // callback's hands. Without a callback fBuilt still owns the project that is returned. A failed
  // read drops the half-built one.
  if (read()) result = fBuilt ? fBuilt.get() : fProject;
  else fBuilt.reset();
  fInstall = nullptr;
  return result;
}

// Passes ownership to the caller. The result is null after a failed read or when a callback took
// the project. The next project read resets fBuilt, so a project left there does not outlive it.
std::unique_ptr<TSimulationProject> TProjectList::TakeProject() { return std::move(fBuilt); }

bool TProjectList::ReadDesktop(const char* path, TDesktopLayout* layout) {
  return ReadDesktopWith([&] { return ReadFile(path); }, layout);
}

bool TProjectList::ReadDesktopText(const std::string& text, const char* path, TDesktopLayout* layout) {
  return ReadDesktopWith([&] { return ReadText(text, path); }, layout);
}

bool TProjectList::ReadDesktopWith(const std::function<bool()>& read, TDesktopLayout* layout) {
  fReadingDesktop = true;
  fDesktop = TDesktopLayout();
  bool ok = read();
  fReadingDesktop = false;
  // The caller's layout changes only after a complete read; a failed one leaves it as it was. A
  // null layout just checks the file.
  if (ok && layout) *layout = fDesktop;
  Clear();
  ResetMarkupIds();
  return ok;
}

bool TProjectList::ParseElementList() {
  // Whatever stands before the first start element is passed over, so that element is the root.
  Cursor root = 0;
  while (root < Size() && At(root)->type != TElement::kStart) ++root;
  if (fReadingDesktop) {
    if (root >= Size() || At(root)->name != "Desktop")
      return Fail(At(root), "not a desktop file: the document has no Desktop element at its top");
    return GetDesktop(root, &fDesktop);
  }
  if (root >= Size() || At(root)->name != "SimulationProject")
    return Fail(At(root), "not a simulation project file: the document has no SimulationProject element at its top");
  const TElement* r = At(root);

  // Adding diagrams while reading runs their hooks, which expect continuous
  // simulation on; the user's choice comes back afterwards.
  TOptions* options = GetOptions();
  bool continuousOff = options ? options->ContinuousSimulationOff : false;
  if (options) options->ContinuousSimulationOff = false;
  // The destructor puts the user's choice back on every return below, the early failures included,
  // which an assignment at the end would miss.
  struct Restore {
    TOptions* o;
    bool v;
    ~Restore() {
      if (o) o->ContinuousSimulationOff = v;
    }
  } restore{options, continuousOff};

  // The new project is built beside the current one, and fProject stays unchanged until the end of
  // a successful read with a callback.
  fBuilt = std::make_unique<TSimulationProject>();
  TSimulationProject* p = fBuilt.get();
  // The path is made full before the directory changes below, since a relative one would mean
  // another place afterwards.
  std::string full = FullPathOf(fileName.c_str());
  p->SetProjectFileName(full.c_str());
  std::string dir = p->GetProjectFileName()->GetPathOnly();
  // GetRelativeFileName writes file names relative to this folder, so it becomes the current
  // directory before the names below are turned into file objects. The change holds for the whole
  // process and is not undone here.
  if (!dir.empty() && ::chdir(dir.c_str()) != 0)
    return Fail(nullptr, "cannot enter the project's directory " + dir + ": " + std::strerror(errno));

  const char* log = r->GetAttribute("Logfile");
  p->SetLogFile(log);
  p->SetLogFileText(log ? log : "");
  if (const char* key = r->GetAttribute("Keyfile")) p->SetKeyFile(key);
  else p->SetKeyFile(nullptr);
  if (const char* language = r->GetAttribute("Language")) p->SetSimulationLanguageDialect(language);
  else p->SetImpliedVerilogDialect();
  GetProjectHost().SetLanguageString(p->GetSimulationLanguageDialect());
  if (const char* delay = r->GetAttribute("DelayType")) {
    std::string d = delay;
    // Upper and lower case are alike, so "MIN" equals "min". The cast matters because tolower is
    // undefined for negative values of char. Any other word leaves the delay type unchanged.
    for (char& c : d) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (d == "min") p->SetDelayType(SIMPROJECT_MIN_DELAY);
    else if (d == "typical") p->SetDelayType(SIMPROJECT_TYPICAL_DELAY);
    else if (d == "max") p->SetDelayType(SIMPROJECT_MAX_DELAY);
  }
  p->SetAddTopLevelSignals(r->GetBool("AddTopLevelSignals", true));
  p->interactiveMode = r->GetBool("InteractiveMode", true);
  bool fileNamesShown = r->GetBool("FileNamesShown", true);
  // HideEmptyLists wins if the file has it; otherwise HiddenItems is used, and with neither the
  // lists are hidden.
  bool hideEmpty =
      r->GetAttribute("HideEmptyLists") ? r->GetBool("HideEmptyLists", true) : r->GetBool("HiddenItems", true);
  p->showWatch = r->GetBool("ShowWatch", true);
  p->dumpWatch = r->GetBool("DumpWatch", false);

  std::vector<std::string> texts;
  bool present = false;
  if (!GetStringList("FileList", "File", &texts, &present)) return false;
  for (const std::string& f : texts) p->AddStaticFile(TSFileName::NewTSFileName(f.c_str()), false, false);
  if (!GetBreakList(p)) return false;
  // A list the file holds replaces the one a new project starts with, so
  // that a directory the user took out does not come back on reading.
  std::vector<std::string> libraryDirs;
  // Read at this point only to find the old program folders, which the include directories below
  // already need. The library directories themselves enter the project after the handover.
  if (!GetStringList("LibDirList", "Directory", &libraryDirs, &present)) return false;
  const std::vector<TFolderRoot> oldRoots = OldProgramFolders(libraryDirs);
  const std::string projectDir = WithSlash(dir);
  if (!GetStringList("DirList", "Directory", &texts, &present)) return false;
  if (present) FlushStrings(*p->GetIncludeDirectoryList());
  for (const std::string& d : texts) p->AddIncludeDirectory(ReadFolder(d, oldRoots, projectDir).c_str());
  Cursor files = FindFirst("LibFileList");
  for (Cursor c : Children(files, "File")) {
    std::string f = TextOf(c);
    if (f.empty()) continue;
    p->AddFile(TSFileName::NewTSFileName(f.c_str()), At(c)->GetBool("IsLib", false), false);
  }
  Cursor desktop = FindFirst("Desktop");
  if (desktop < Size() && At(desktop)->type == TElement::kStart) {
    // A project file may carry a desktop of its own. The flag is set only once the layout has been
    // read completely, and a fault in it fails the project.
    if (!GetDesktop(desktop, &fDesktop)) return false;
    fHasDesktop = true;
  }

  // The test-bench lists are read before the project is handed over, so
  // that a fault in them leaves the open project alone; they join the
  // project after it, since taking a project over empties them.
  TComponentInformation staged;
  for (int which = 0; which < 3; ++which)
    if (!GetAssociations(&staged, which)) return false;
  if (!GetTBSignalList(&staged)) return false;

  // From here the callback owns the project, yet p is used to the end, so the callback must keep
  // it alive. The list readers called after this point return true in every case; a step that can
  // fail belongs above this line, where a failure still leaves the open project alone.
  if (fInstall) fInstall(fBuilt.release());
  p->SetFileNamesShown(fileNamesShown);
  p->SetHideEmptyLists(hideEmpty);

  if (!GetStringList("LibDirList", "Directory", &texts, &present)) return false;
  if (present) FlushStrings(*p->GetLibraryDirectoryList());
  for (const std::string& d : texts) p->AddLibraryDirectory(ReadFolder(d, oldRoots, projectDir).c_str());
  if (!GetStringList("LibExtensionList", "Extension", &texts, &present)) return false;
  if (present) FlushStrings(*p->GetLibraryExtensionList());
  for (const std::string& x : texts) p->AddLibraryExtension(x.c_str());
  if (!GetDefines(p)) return false;
  if (!GetStringList("PlusArgList", "PlusArg", &texts, &present)) return false;
  if (present) p->plusArguments.clear();
  // An argument needs a plus and at least one more character: "+trace" is kept, while "+" and
  // "trace" are dropped.
  for (const std::string& a : texts)
    if (a.size() > 1 && a[0] == '+') p->plusArguments.push_back(a);
  TComponentInformation* ci = p->GetComponentInformation();
  // Each node is fetched before its element is detached, because the element is the way to reach
  // it. Detaching first also means that the staged list and the project never hold the same node
  // at once.
  auto moveAll = [](TComponentInformation::TAssocList* from, auto add) {
    while (from->head.next != &from->tail) {
      TFileAssocNode* n = from->head.next->item;
      from->detachFirst();
      add(n);
    }
  };
  moveAll(staged.GetInputFileAssocList(), [ci](TFileAssocNode* n) { ci->AddInputFileAssoc(n); });
  moveAll(staged.GetOutputFileAssocList(), [ci](TFileAssocNode* n) { ci->AddOutputFileAssoc(n); });
  moveAll(staged.GetRamFileAssocList(), [ci](TFileAssocNode* n) { ci->AddRamFileAssoc(n); });
  TComponentInformation::TMonitorList* monitors = staged.GetMonitorList();
  while (monitors->head.next != &monitors->tail) {
    TMonitorNode* m = monitors->head.next->item;
    monitors->detachFirst();
    // The project can refuse a signal, which then belongs to neither list and has to be deleted
    // here.
    if (!ci->AddMonitorNode(m)) delete m;
  }
  ci->BuildTBPortList();
  // The data files are read again, quietly: read errors are only recorded.
  std::unique_ptr<DListIterator<TFileAssocNode*>> inputs(ci->GetInputFileAssocIter());
  // The iterators belong to this function and are freed on return. The output associations are not
  // validated.
  ci->ValidateFileAssocList(inputs.get());
  std::unique_ptr<DListIterator<TFileAssocNode*>> memories(ci->GetRamFileAssocIter());
  ci->ValidateFileAssocList(memories.get());
  // An empty fBuilt means that the callback took the project, so this object now refers to it as
  // its current one. Otherwise fProject stays and the new project waits for TakeProject.
  if (!fBuilt) fProject = p;
  return true;
}

// Empty entries are skipped, and *present tells an empty list from a missing one: the first clears
// what a new project starts with, the second keeps it. The result is true in every case, and the
// calls after the handover in ParseElementList depend on that.
bool TProjectList::GetStringList(const char* list, const char* item, std::vector<std::string>* out, bool* present) {
  out->clear();
  Cursor c = FindFirst(list);
  *present = c < Size() && At(c)->type == TElement::kStart;
  for (Cursor i : Children(c, item)) {
    std::string t = TextOf(i);
    if (!t.empty()) out->push_back(t);
  }
  return true;
}

bool TProjectList::GetBreakList(TSimulationProject* p) {
  for (Cursor c : Children(FindFirst("BreakList"), "Break")) {
    const TElement* e = At(c);
    bool active = e->GetBool("Active", true);
    // Time decides the kind of breakpoint. A time that is no number fails the whole read, whereas
    // a break lacking its file or line is merely skipped.
    if (const char* time = e->GetAttribute("Time")) {
      double t = 0;
      if (!ParseTimeText(time, &t)) return Fail(e, std::string("the breakpoint time is not a number: \"") + time + "\"");
      p->AddBreakPoint(t, active);
      continue;
    }
    const char* file = e->GetAttribute("File");
    int line = 0;
    bool hasLine = false;
    if (!IntAttribute(e, "Line", &line, &hasLine)) return false;
    // A breakpoint with neither a time nor a place stops nowhere.
    if (!file || !hasLine) continue;
    p->AddBreakPoint(TSFileName::NewTSFileName(file), line, active);
  }
  return true;
}

bool TProjectList::GetDefines(TSimulationProject* p) {
  Cursor list = FindFirst("DefineList");
  if (list >= Size() || At(list)->type != TElement::kStart) return true;
  std::string text = " +define";
  // Undoes the splitting in MakeDefines: the definitions A and B become " +define+A+B". Without a
  // DefineList the project's text is left alone.
  for (Cursor c : Children(list, "Definition")) text += "+" + TextOf(c);
  p->definesText = text.c_str();
  return true;
}

bool TProjectList::GetAssociations(TComponentInformation* ci, int which) {
  int columnCount = 0, position = 0, references = 0;
  for (Cursor c : Children(FindFirst(kAssocLists[which]), "Association")) {
    const TElement* e = At(c);
    if (!IntAttribute(e, "ColumnCount", &columnCount, nullptr)) return false;
    auto attr = [](const TElement* el, const char* a) {
      return std::string(el->GetAttribute(a) ? el->GetAttribute(a) : "");
    };
    auto* node = new TFileAssocNode(attr(e, "FileHandle"), attr(e, "FileName"));
    node->SetColumnCount(columnCount);
    const char* readError = e->GetAttribute("ReadError");
    // Only an exact "F" clears the error; a missing attribute or any other text restores the node
    // as having one. For inputs and memories the validation at the end of ParseElementList
    // follows.
    node->RestoreReadError(!(readError && std::string(readError) == "F"));
    // The node joins its list before its columns are read, so a bad column that ends the function
    // early leaves it with the list and not just in a local pointer.
    if (which == 0) ci->AddInputFileAssoc(node);
    else if (which == 1) ci->AddOutputFileAssoc(node);
    else ci->AddRamFileAssoc(node);
    for (Cursor k : Children(c, "AssociationColumn")) {
      const TElement* ce = At(k);
      if (!IntAttribute(ce, "ColumnPosition", &position, nullptr)) return false;
      if (!IntAttribute(ce, "ReferenceCount", &references, nullptr)) return false;
      TFileColumnNode* col = node->AddColumnNodeWithData(TextOf(k), position, attr(ce, "MSB").c_str(),
                                                         attr(ce, "LSB").c_str(), attr(ce, "Radix"));
      col->Restore(attr(ce, "VerilogType"), attr(ce, "VhdlType"), references);
    }
  }
  return true;
}

bool TProjectList::GetTBSignalList(TComponentInformation* ci) {
  int portNumber = -1;
  for (Cursor c : Children(FindFirst("TBSignalList"), "TBSignal")) {
    const TElement* e = At(c);
    auto text = [&](const char* a) { return std::string(e->GetAttribute(a) ? e->GetAttribute(a) : ""); };
    if (!IntAttribute(e, "PortNumber", &portNumber, nullptr)) return false;
    auto* m = new TMonitorNode(TextOf(c), text("FileName"), text("Monitored") == "T");
    m->PortDirection = text("PortDirection");
    m->MSB = text("MSB");
    m->LSB = text("LSB");
    m->VerilogType = text("VerilogType");
    m->VhdlType = text("VhdlType");
    m->PortNumber = portNumber;
    m->UserDefined = text("UserDefined") == "T";
    // A refused node still belongs to this function, so it is deleted here.
    if (!ci->AddMonitorNode(m)) delete m;
  }
  return true;
}

bool TProjectList::GetDesktop(Cursor start, TDesktopLayout* layout) {
  auto place = [this](const TElement* e, TWindowPlacement* w) {
    // The checks stop at the first attribute that is not a number. The comma expressions then set
    // the two flags and end in true, so a missing flag means false and never fails the read.
    return IntAttribute(e, "X", &w->x, nullptr) && IntAttribute(e, "Y", &w->y, nullptr) &&
           IntAttribute(e, "W", &w->w, nullptr) && IntAttribute(e, "H", &w->h, nullptr) &&
           ((w->minimized = e->GetBool("Minimized", false)), (w->maximized = e->GetBool("Maximized", false)), true);
  };
  const TElement* next = At(start + 1);
  // Just the element directly after the start is considered, which is where MakeDesktop puts the
  // project window.
  if (next && next->type == TElement::kStart && next->name == "ProjectWindow") {
    layout->hasProjectWindow = true;
    if (!place(next, &layout->projectWindow)) return false;
    // Column widths bypass IntAttribute, so no width makes GetDesktop return false.
    for (Cursor c : Children(start + 1, "Column")) layout->columns.push_back(kv::ParseInt(TextOf(c).c_str()));
  }
  for (Cursor c : Children(start, "SourceWindow")) {
    const TElement* e = At(c);
    TSourceWindowPlacement s;
    if (!place(e, &s) || !IntAttribute(e, "Line", &s.line, nullptr)) return false;
    s.file = e->GetAttribute("File") ? e->GetAttribute("File") : "";
    // An editor needs a file to show.
    if (!s.file.empty()) layout->sources.push_back(s);
  }
  return true;
}
