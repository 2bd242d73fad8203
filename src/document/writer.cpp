#include "document/writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ios>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

#include "core/active.h"
#include "core/numformat.h"
#include "core/prop.h"
#include "document/imageview.h"
#include "document/listblocks.h"
#include "document/tdml.h"
#include "model/expr/macrolist.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmlist.h"
#include "model/signals/attachable.h"
#include "model/signals/clock.h"
#include "model/signals/radix.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "options/optnum.h"
#include "options/standin_sfile.h"
#include "options/style.h"
#include "options/tbsettings.h"
#include "platform/msgbox.h"
#include "platform/savefailure.h"

namespace {

constexpr std::string_view kSpacerPrefix = "$$SPACER_";

// A number of the short PROJECT block in the form of the full one: six
// decimals while they read back to the value, else the shortest form that
// does.
std::string FileReal(double v) {
  std::string s = kvopt::FormatFixed6(v);
  if (kv::ParseDouble(s.c_str()) == v || !std::isfinite(v)) return s;
  char buf[kv::kNumTextSize];
  for (int digits = 1; digits <= 17; ++digits) {
    kv::FormatGcvt(v, digits, buf);
    if (kv::ParseDouble(buf) == v) break;
  }
  return buf;
}

void PrintShortProject(std::ostream& os) {
  IOptionsHost& host = GetOptionsHost();
  os << "PROJECT\nScrollPos\t" << FileReal(host.GetGridVScroll()) << ',' << FileReal(host.GetDrawHScroll()) << ','
     << FileReal(host.GetDrawVScroll()) << "\nTimePerPixel\t" << FileReal(host.GetTimePerPixel()) << "\n!\n\n";
}

bool HasItems(const DListIterator<TFilter*>& it) { return it.NotAtTail(); }

std::string BaseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// One box: the file, the cause and what was kept.
void ReportSaveFailure(const std::string& path, int error, bool opening) {
  kv::MessageBox(kv::SaveFailureText(path, error, "the diagram keeps its changes. Use Save As to save it elsewhere.",
                                     !opening),
                 "Error: File not saved", kv::MB_OK | kv::MB_ICONEXCLAMATION);
}

// Writes n bytes at p to fd; false with errno set when it could not.
bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t done = ::write(fd, p, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

// The text of a save goes to its file in blocks of a fixed size as it is
// formatted: a diagram of millions of events never stands in memory as a
// whole, and its pages are neither made afresh nor copied as a growing
// string would be.  The first failed write ends the stream (the writers stop
// formatting rows for a failed stream) and keeps its errno for the report.
class TFileBlockBuf final : public std::streambuf {
 public:
  explicit TFileBlockBuf(int fd) : fFd(fd), fBlock(new char[kBlockSize]) {
    setp(fBlock.get(), fBlock.get() + kBlockSize);
  }
  TFileBlockBuf(const TFileBlockBuf&) = delete;
  TFileBlockBuf& operator=(const TFileBlockBuf&) = delete;

  // Writes what is left in the block: true when all the text reached the
  // file, else false with errno set as the failed write left it.
  bool Finish() {
    if (fError == 0) Drain();
    errno = fError;
    return fError == 0;
  }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (fError != 0) return 0;
    if (n > epptr() - pptr()) {
      if (!Drain()) return 0;
      if (n >= kBlockSize) {
        // A text as large as a block goes out as it is, not through it.
        if (!WriteAll(fFd, s, static_cast<std::size_t>(n))) {
          fError = errno != 0 ? errno : EIO;
          return 0;
        }
        return n;
      }
    }
    std::memcpy(pptr(), s, static_cast<std::size_t>(n));
    pbump(static_cast<int>(n));
    return n;
  }

  // A writer's flush keeps its text in the block: a block written for each
  // flushed record would cost a system call per record.  Finish writes it.
  int sync() override { return fError == 0 ? 0 : -1; }

 private:
  static constexpr std::streamsize kBlockSize = 1 << 18;

  bool Drain() {
    if (fError != 0) return false;
    if (!WriteAll(fFd, pbase(), static_cast<std::size_t>(pptr() - pbase()))) {
      fError = errno != 0 ? errno : EIO;
      return false;
    }
    setp(fBlock.get(), fBlock.get() + kBlockSize);
    return true;
  }

  int fFd;
  int fError = 0;
  std::unique_ptr<char[]> fBlock;
};

// The rename is kept over a crash only once the folder's entries are on
// disk.  The new file is in place by then: a folder that cannot be synced
// (some file systems refuse it) does not turn the save into a failure.
void SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

TOutputWriter& OutputWriterSlot(TFileType type) {
  static TOutputWriter writers[kFileUnknown + 1];
  static TOutputWriter none;
  if (type < 0 || type > kFileUnknown) return none = nullptr;
  return writers[type];
}

}  // namespace

TOutputWriter RegisterOutputWriter(TFileType type, TOutputWriter writer) {
  TOutputWriter& slot = OutputWriterSlot(type);
  return std::exchange(slot, std::move(writer));
}

bool HasOutputWriter(TFileType type) { return static_cast<bool>(OutputWriterSlot(type)); }

bool IsSpacerFileName(const char* name) {
  if (!name) return false;
  std::string_view n(name);
  if (n.size() <= kSpacerPrefix.size() || n.substr(0, kSpacerPrefix.size()) != kSpacerPrefix) return false;
  for (char c : n.substr(kSpacerPrefix.size()))
    if (c < '0' || c > '9') return false;
  return true;
}

std::string NativeFileHeader() { return std::string("Veduvi Duvidid Evavov v") + VERSIONNUM + " - Output File"; }

// --- Backup -----------------------------------------------------------------------

std::string BackupFileName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return path + ".bk";
  // A diagram saved as markup beside its native file keeps its extension
  // in the backup name: x.tdml and x.tim would otherwise share x.bk, and
  // each save of one would throw away the backup of the other.
  if (IsTdmlFileName(path.c_str())) return path + ".bk";
  return path.substr(0, dot) + ".bk";
}

void MoveOldFile(const char* path) {
  if (!path || !*path) return;
  const std::string backup = BackupFileName(path);
  ::unlink(backup.c_str());
  ::rename(path, backup.c_str());
}

// --- Writing ----------------------------------------------------------------------

void CalculateAllEventNumbers() {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return;
  for (DListElement<TSignalObj*>* e = rows->head.next; e != &rows->tail; e = e->next) e->item->CalcEventNumbers();
}

namespace {

// The diagram's groups, then the three groups of every clock that the
// list does not hold: a clock made here has its groups only in itself, and
// a file without them would read back with different ones than a clock
// read from a file.  A clock's group takes the clock's percentage, which
// its dialog edits.
void PrintOnCorGroups(DListIterator<TCorrelationGroup*>& corGroups, const TSigObjIterator& rows, std::ostream& os) {
  // The clocks' group names are seen where they lie: the rows outlast the
  // write.  One pass over the rows, into lists whose storage is kept from
  // write to write, as every undo snapshot writes the groups.
  static auto* const kept = new std::pair<std::vector<std::pair<std::string_view, int>>, std::vector<bool>>();
  std::vector<std::pair<std::string_view, int>>& clockGroups = kept->first;
  clockGroups.clear();
  for (TSigObjIterator scan = rows; scan.NotAtTail(); scan.PostInc())
    if (const TClock* clock = scan.Current()->ToClock()) {
      const TClockBuffer& b = clock->GetBuffer();
      for (const TClockBuffer::TBufferGroup* g : {&b.RisingGroup, &b.FallingGroup, &b.RisingFallingGroup})
        clockGroups.emplace_back(static_cast<const char*>(g->Name), g->Percentage);
    }
  std::vector<bool>& written = kept->second;
  written.assign(clockGroups.size(), false);
  auto clockGroup = [&](std::string_view name) -> int {
    for (std::size_t i = 0; i < clockGroups.size(); ++i)
      if (clockGroups[i].first == name) return static_cast<int>(i);
    return -1;
  };
  for (; corGroups.NotAtTail(); corGroups.PostInc()) {
    const TCorrelationGroup& group = *corGroups.Current();
    const int i = clockGroup(static_cast<const char*>(group.Name));
    if (i < 0) {
      PrintOnCorGroup(group, os);
    } else if (!written[static_cast<std::size_t>(i)]) {
      written[static_cast<std::size_t>(i)] = true;
      PrintOnCorGroup(group.Name, clockGroups[static_cast<std::size_t>(i)].second, os);
    }
  }
  for (std::size_t i = 0; i < clockGroups.size(); ++i)
    if (!written[i] && clockGroup(clockGroups[i].first) == static_cast<int>(i))
      PrintOnCorGroup(clockGroups[i].first.data(), clockGroups[i].second, os);
}

}  // namespace

void SaveToStream(std::ostream& os, TFileType type, DListIterator<TProp*>& macros, TSigObjIterator& rows,
                  TParmDataIterator& parmDatas, TParmIterator& parms, TAttachableIterator& attachables,
                  DListIterator<TImageView*>& views, DListIterator<TCorrelationGroup*>& corGroups,
                  DListIterator<TUserDefinedRadix*>& radixes, DListIterator<TFilter*>& parmFilters,
                  bool parmFiltersInclude, DListIterator<TFilter*>& sigFilters, bool sigFiltersInclude,
                  bool fullSettings) {
  os.setf(std::ios::fixed, std::ios::floatfield);
  os.precision(6);
  switch (type) {
    case kFileTiming:
    case kFileFilterTim:
      break;
    case kFileTdml:
    case kFileFreeParm:
    case kFileAllParm:
    case kFileTabParm:
    case kFileAllParmText:
    case kFileVhdl:
    case kFileWorkviewCmd:
      if (const TOutputWriter& writer = OutputWriterSlot(type)) writer(os);
      return;
    default:
      return;
  }
  const bool full = type == kFileTiming;

  // The same first lines for every write of this program.
  static const std::string* const header = new std::string(NativeFileHeader() + "\n\n");
  os.write(header->data(), static_cast<std::streamsize>(header->size()));
  if (fullSettings) {
    if (TOptions* options = GetOptions()) options->printOn(os);
    if (TDiagramStyle* style = GetDiagramStyle()) style->PrintOn(os);
    if (full)
      if (TOptions* options = GetOptions()) options->GetDiagramTestBenchSettings()->PrintOn(os);
  } else {
    PrintShortProject(os);
  }

  PrintOnMacros(macros, os);
  PrintOnCorGroups(corGroups, rows, os);
  if (full && HasItems(parmFilters)) PrintOnFilters("PARMFILTERS", parmFilters, parmFiltersInclude, os);
  if (HasItems(sigFilters)) PrintOnFilters("SIGNALFILTERS", sigFilters, sigFiltersInclude, os);
  if (full)
    for (; radixes.NotAtTail(); radixes.PostInc()) PrintOnRadix(radixes.Current(), os);

  // Spacers carry numbered names while they are written, so that the
  // parameter records and the reader can tell them apart.
  // Only the rows that were spacers lose the name again afterwards: a row
  // the user named with the same prefix keeps its name.
  std::vector<TSignalObj*> spacers;
  for (DListIterator<TSignalObj*>& it = rows; it.NotAtTail(); it.PostInc()) {
    TSignalObj* row = it.Current();
    if (row->IsSpacer()) {
      char num[kv::kNumTextSize];
      kv::FormatInt(static_cast<long long>(spacers.size()), num);
      spacers.push_back(row);
      row->SetName((std::string(kSpacerPrefix) + num).c_str());
    }
    if (!os) {
      // Text offered to a failed stream is lost (an undo snapshot that has
      // outgrown its buffer): the rows left are not formatted, but a signal
      // still takes its properties from its members as writing it would.
      if (row->ToSignal() && !row->ToClock()) row->SetPropertiesFromDataMembers();
      continue;
    }
    if (TClock* clock = row->ToClock())
      clock->printOn(os);
    else
      row->printOn(type, os);
  }

  if (full) {
    for (; parmDatas.NotAtTail(); parmDatas.PostInc()) parmDatas.Current()->printOnTiming(os);
    for (; parms.NotAtTail(); parms.PostInc()) parms.Current()->printOnTiming(os);
    for (; attachables.NotAtTail(); attachables.PostInc()) attachables.Current()->printOn(os);
  }

  for (TSignalObj* row : spacers) row->SetName("");

  for (; views.NotAtTail(); views.PostInc()) {
    const TImageView* view = views.Current();
    os << "VIEW\t" << static_cast<const char*>(view->name) << '\n';
    view->printOn(os);
  }
}

namespace {

// What is written for a list the active record lacks (no diagram is open):
// an empty list of the kind, made when first needed and never changed, as
// the writers only walk it.  Made for every write, the seven of them cost
// each undo snapshot and save of a small diagram more than its rows.
template <class TList, class... TArgs>
TList& NoList(TArgs... args) {
  static TList* const list = new TList(args...);
  return *list;
}

}  // namespace

void SaveDiagramToStream(std::ostream& os, TFileType type, bool fullSettings) {
  TActiveDiagram& a = gActiveDiagram();

  CalculateAllEventNumbers();
  TSigObjList* rowList = a.scrSignals ? a.scrSignals : &NoList<TSigObjList>(false);
  int position = 0;
  for (DListElement<TSignalObj*>* e = rowList->head.next; e != &rowList->tail; e = e->next)
    e->item->SavePosition = position++;

  DListIterator<TProp*> macros(a.macros ? static_cast<DList<TProp*>*>(a.macros) : &NoList<TMacroList>());
  TSigObjIterator rows(rowList);
  TParmDataIterator values(a.parmDatas ? a.parmDatas : &NoList<TParmDataList>(false));
  TParmIterator parms(a.parms ? a.parms : &NoList<TParmList>(false));
  TAttachableIterator attachables(a.attachables ? *a.attachables : NoList<TAttachableList>());
  DList<TImageView*>* viewList = GetImageViews();
  DListIterator<TImageView*> views(viewList ? viewList : &NoList<DList<TImageView*>>());
  DListIterator<TCorrelationGroup*> groups(a.corGroups ? a.corGroups : &NoList<DList<TCorrelationGroup*>>());
  DListIterator<TUserDefinedRadix*> radixes(GetUserDefinedRadixes());
  TFilterList* parmFilters = GetParmFilters();
  TFilterList* sigFilters = GetSigFilters();
  DListIterator<TFilter*> parmFilterIt(parmFilters);
  DListIterator<TFilter*> sigFilterIt(sigFilters);
  SaveToStream(os, type, macros, rows, values, parms, attachables, views, groups, radixes, parmFilterIt,
               parmFilters->Include, sigFilterIt, sigFilters->Include, fullSettings);
}

void SaveDiagramToStream(std::ostream& os, bool fullSettings) { SaveDiagramToStream(os, kFileTiming, fullSettings); }

// --- The file ---------------------------------------------------------------------

namespace {

// The temporary a save makes beside its target: "." + name + "." and the six
// letters or digits mkstemp puts in place of its template's X's.
bool IsTemporaryOf(std::string_view entry, std::string_view prefix) {
  if (entry.size() != prefix.size() + 6 || entry.substr(0, prefix.size()) != prefix) return false;
  for (char c : entry.substr(prefix.size()))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Temporaries left by saves of this file that never came to their rename
// (the program was killed or the machine went down).  A save in progress
// holds a lock on its temporary, so only a left-over one can be locked here;
// only the user's own regular files are removed.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    ::close(dirFd);
    return;
  }
  const std::string prefix = "." + name + ".";
  while (const dirent* e = ::readdir(dir)) {
    if (!IsTemporaryOf(e->d_name, prefix)) continue;
    const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(dirFd, e->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

// A new temporary beside the target, locked and still under its name.
// Another save may take a fresh file for a left-over one in the moment
// before the lock: it removes only what it could lock, so once the lock is
// held here and the name still leads to this file, no save removes it; a
// file lost in that moment is given up and another made.  Returns the open
// descriptor, or -1 with errno set.
int MakeLockedTemporary(const std::string& target, std::string& temp) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    temp = DirName(target) + "/." + BaseName(target) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return -1;
    if (kv::testing::gTemporaryMade) kv::testing::gTemporaryMade(temp);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // A file system without locks: no save removes temporaries there.
      if (errno != EWOULDBLOCK) return fd;
      ::close(fd);
      continue;
    }
    struct stat mine {}, named {};
    if (::fstat(fd, &mine) == 0 && ::lstat(temp.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
        mine.st_ino == named.st_ino)
      return fd;
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

}  // namespace

namespace kv::testing {
std::function<void(const std::string&)> gTemporaryMade;
}  // namespace kv::testing

bool Save(const TSFileName* file, TFileType type) { return file && Save(file->GetCanonical(), type); }

bool Save(const char* path, TFileType type) {
  if (!path || !*path) return false;
  // Through a symbolic link the file it names is saved, and its backup
  // made beside it.
  std::string target = path;
  if (char* real = ::realpath(path, nullptr)) {
    target = real;
    std::free(real);
  }

  // A file the user may not write stays as it is, although the directory
  // would let the rename replace it.
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) {
    ReportSaveFailure(target, errno, true);
    return false;
  }

  // The new text goes beside the target, so that the final rename stays on
  // one file system and the old file is never half overwritten.
  std::string temp;
  // Locked until the rename: another save of this file leaves it alone.
  int fd = MakeLockedTemporary(target, temp);
  if (fd < 0) {
    ReportSaveFailure(target, errno, true);
    return false;
  }
  RemoveStaleTemporaries(DirName(target), BaseName(target));
  struct stat old {};
  mode_t mode;
  if (::stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = false;
  int error = 0;
  try {
    TFileBlockBuf block(fd);
    std::ostream text(&block);
    SaveDiagramToStream(text, type, true);
    ok = block.Finish();
    error = errno;
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  if (ok && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)) {
    ok = false;
    error = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    ReportSaveFailure(target, error, false);
    return false;
  }

  // The previous file becomes the backup.  A hard link keeps it under its
  // own name as well until the new file replaces it, so no moment passes
  // without a file at the target.
  const std::string backup = BackupFileName(target);
  ::unlink(backup.c_str());
  if (::link(target.c_str(), backup.c_str()) != 0 && errno != ENOENT) ::rename(target.c_str(), backup.c_str());
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    error = errno;
    ::unlink(temp.c_str());
    // Put the previous file back where it was, if it was moved away.
    if (::access(target.c_str(), F_OK) != 0) ::rename(backup.c_str(), target.c_str());
    ReportSaveFailure(target, error, false);
    return false;
  }
  SyncFolder(DirName(target));
  return true;
}
