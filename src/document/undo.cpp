#include "document/undo.h"

#include <algorithm>
#include <cstring>

#include "options/options.h"
#include "platform/msgbox.h"

namespace {

constexpr std::size_t kMiB = 1048576;
// Snapshots above this size make the program slow; the user hears of it
// once after each reset.
constexpr std::size_t kLargeSnapshot = 1000 * 1024;
// More undo steps than anyone can use; the ring is never built larger.
constexpr long long kMaxUndoLevels = 100000;

const char* const kTooLargeText =
    "Diagram size is too large for undo buffer.  Multiple undo has been disabled.\n"
    "Multiple undo can be reenabled by increasing undo buffer size and setting\n"
    "Undo Levels to a non-zero value in Options/Design Preferences.";
const char* const kVeryLargeText =
    "Diagram size is very large (over 1MB).  You can improve program performance by\n"
    "disabling multiple undo (set Undo Levels to 0 in Options/Design Preferences).";

std::unique_ptr<THoldBigMemoryStream> gBigHolder;

IUndoHost gDefaultUndoHost;
IUndoHost* gUndoHost = nullptr;

int UndoLevels() {
  TOptions* o = GetOptions();
  return o ? o->UndoLevels : 20;
}

bool UndoSuspended() {
  TOptions* o = GetOptions();
  return o && o->MultipleUndoSwitchedOff;
}

// The transfer buffer, of the size the options last asked for ("UndoBufSize",
// already limited to 1 to 16 MiB by them).
THoldBigMemoryStream& TransferBuffer() {
  TOptions* o = GetOptions();
  std::size_t wanted = o && o->UndoBufferBytes ? o->UndoBufferBytes : kMiB;
  NewBigHolder(wanted);
  return *GetBigHolder();
}

}  // namespace

// ---------------------------------------------------------------------------
// Transfer buffer

void THoldBigMemoryStream::TBuf::Attach(char* buffer, std::size_t size) {
  setp(buffer, buffer + size);
  overflowed = false;
}

THoldBigMemoryStream::TBuf::int_type THoldBigMemoryStream::TBuf::overflow(int_type ch) {
  if (!traits_type::eq_int_type(ch, traits_type::eof())) overflowed = true;
  return traits_type::eof();
}

THoldBigMemoryStream::THoldBigMemoryStream(std::size_t size)
    : fBuffer(new char[size ? size : 1]), fSize(size), fStream(&fBuf) {
  fBuf.Attach(fBuffer.get(), fSize);
}

THoldBigMemoryStream::~THoldBigMemoryStream() = default;

void THoldBigMemoryStream::Rewind() {
  fStream.clear();
  fBuf.Attach(fBuffer.get(), fSize);
}

std::size_t THoldBigMemoryStream::GetWrittenCount() const { return fBuf.Written(); }

bool THoldBigMemoryStream::Overflowed() const { return fBuf.overflowed; }

void THoldBigMemoryStream::ResizeBuffer(std::size_t size) {
  if (size == fSize) return;
  fBuffer.reset(new char[size ? size : 1]);
  fSize = size;
  Rewind();
}

THoldBigMemoryStream* GetBigHolder() { return gBigHolder.get(); }

void NewBigHolder(std::size_t size) {
  if (!gBigHolder) gBigHolder = std::make_unique<THoldBigMemoryStream>(size);
  else gBigHolder->ResizeBuffer(size);
}

// ---------------------------------------------------------------------------
// Ring slot

TUndoStateBuffer::TInBuf::TInBuf(const char* text, std::size_t n) {
  char* b = const_cast<char*>(text);  // only ever read
  setg(b, b, b + n);
}

TUndoStateBuffer::TInBuf::pos_type TUndoStateBuffer::TInBuf::seekoff(off_type off, std::ios_base::seekdir dir,
                                                                     std::ios_base::openmode which) {
  if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
  off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : egptr() - eback();
  off_type to = base + off;
  if (to < 0 || to > egptr() - eback()) return pos_type(off_type(-1));
  setg(eback(), eback() + to, egptr());
  return pos_type(to);
}

TUndoStateBuffer::TInBuf::pos_type TUndoStateBuffer::TInBuf::seekpos(pos_type pos, std::ios_base::openmode which) {
  return seekoff(off_type(pos), std::ios_base::beg, which);
}

TUndoStateBuffer::TUndoStateBuffer(int index) : fIndex(index) {}

TUndoStateBuffer::~TUndoStateBuffer() = default;

std::ostream& TUndoStateBuffer::GetOStream() { return TransferBuffer().GetOStream(); }

bool TUndoStateBuffer::CopyOStream(THoldBigMemoryStream& holder) {
  std::ostream& s = holder.GetOStream();
  s.put('\0');
  s.flush();
  // No room for the terminator means no room for the snapshot.
  if (holder.Overflowed() || !s) return false;
  std::size_t n = holder.GetWrittenCount();
  // Storage that another slot shares is left to it.
  if (!fText || fCapacity < n || fText.use_count() > 1) {
    fIn.reset();
    fInBuf.reset();
    fText.reset(new char[n]);
    fCapacity = n;
  }
  fLength = n;
  fWhole = true;
  std::memcpy(fText.get(), holder.GetBuffer(), n);
  holder.Rewind();
  return true;
}

std::istream& TUndoStateBuffer::GetIStream() {
  fIn.reset();
  std::size_t n = fLength ? fLength - 1 : 0;
  fInBuf = std::make_unique<TInBuf>(fText ? fText.get() : "", n);
  fIn = std::make_unique<std::istream>(fInBuf.get());
  return *fIn;
}

void TUndoStateBuffer::SetActionText(const char* label) { fActionText = label ? label : ""; }

void TUndoStateBuffer::ShareText(const TUndoStateBuffer& other) {
  if (&other == this) return;
  fIn.reset();
  fInBuf.reset();
  fText = other.fText;
  fCapacity = other.fCapacity;
  fLength = other.fLength;
  fWhole = other.fWhole;
}

void TUndoStateBuffer::KeepNoText() {
  fIn.reset();
  fInBuf.reset();
  // A mark of its own, so that the view steps after this one share it and
  // no other step does.
  fText.reset(new char[1]{'\0'});
  fCapacity = 0;
  fLength = 0;
  fWhole = false;
}

std::function<std::function<void()>()>& UndoViewCapture() {
  static std::function<std::function<void()>()> capture;
  return capture;
}

// ---------------------------------------------------------------------------
// Host

IUndoHost::~IUndoHost() = default;

IUndoHost& GetUndoHost() { return gUndoHost ? *gUndoHost : gDefaultUndoHost; }

IUndoHost* SetUndoHost(IUndoHost* host) {
  IUndoHost* previous = gUndoHost;
  gUndoHost = host;
  return previous;
}

// ---------------------------------------------------------------------------
// Handler

IUndoHandler::~IUndoHandler() = default;

TUndoHandler::TUndoHandler() {
  // Slots cost nothing until they hold a snapshot, but a settings value must
  // not ask for an unbounded number of them.
  long long levels = std::clamp<long long>(UndoLevels(), 0, kMaxUndoLevels);
  fRing.reserve(static_cast<std::size_t>(levels + 2));
  for (int i = 0; i < levels + 2; ++i) fRing.push_back(std::make_unique<TUndoStateBuffer>(i));
}

TUndoHandler::~TUndoHandler() = default;

bool TUndoHandler::CanUndo() { return fReady && !fSwitchedOff && fCanUndo; }

bool TUndoHandler::CanRedo() { return fReady && !fSwitchedOff && fCanRedo; }

void TUndoHandler::ResetHandler() {
  // A snapshot being restored must not restart the ring under the restore.
  if (fSwitchedOff || fInsideUndo) return;
  const bool clean = fTooLarge ? fTooLargeClean : fReady && !IsCurrentStreamDirty();
  fOldest = fEnd = fCurrent = 0;
  fSizeWarningGiven = true;  // the reset snapshot never warns
  fCanUndo = fCanRedo = false;
  fReady = false;
  fTooLarge = false;
  // Opening a diagram edits nothing: one too large for the buffer asks its
  // question at its first edit, not on the open.
  if (!SaveState(nullptr, false, false, false)) {
    fTooLarge = true;
    fTooLargeClean = clean;
    return;
  }
  fReady = true;
  fSizeWarningGiven = false;
  fCleanNumber = clean ? fRing[fCurrent]->GetSnapshotNumber() : 0;
  if (UndoLevels() <= 0 || UndoSuspended()) return;
  fEnd = Next(fEnd);
  UpdateMenus();
}

void TUndoHandler::SaveAction(const char* label) {
  if (fTooLarge && !fSwitchedOff && !fInsideUndo && fHeld == 0) {
    // The diagram as it is now starts the ring, or, still too large, switches
    // undo off with the question: once for this diagram.
    fTooLargeClean = false;
    ResetHandler();
    if (fTooLarge) {
      kv::MessageBox(kTooLargeText, "Warning", kv::MB_OK | kv::MB_ICONEXCLAMATION);
      fTooLarge = false;
      SwitchOff();
    }
    return;
  }
  // The snapshot load of an undo or redo records no snapshots.
  if (fSwitchedOff || !fReady || fInsideUndo) return;
  if (fHeld > 0) {
    fHeldSave = true;
    return;
  }
  fCurrent = Next(fCurrent);
  fEnd = Next(fCurrent);
  if (!SaveState(label)) return;
  Advance();
}

void TUndoHandler::SaveViewAction(const char* label) {
  if (fSwitchedOff || !fReady || fInsideUndo) return;
  if (fHeld > 0) {
    fHeldSave = true;
    return;
  }
  const int before = fCurrent;
  fCurrent = Next(fCurrent);
  fEnd = Next(fCurrent);
  TUndoStateBuffer& slot = *fRing[fCurrent];
  slot.ShareText(*fRing[before]);
  slot.SetActionText(label);
  slot.SetSnapshotNumber(++fLastNumber);
  const std::function<std::function<void()>()>& capture = UndoViewCapture();
  slot.SetView(capture ? capture() : nullptr);
  Advance();
}

void TUndoHandler::RefreshView() {
  if (fSwitchedOff || !fReady || fInsideUndo) return;
  const std::function<std::function<void()>()>& capture = UndoViewCapture();
  if (capture) fRing[fCurrent]->SetView(capture());
}

void TUndoHandler::BeginStep() {
  if (fHeld++ == 0) fHeldSave = false;
}

void TUndoHandler::EndStep(const char* label, bool changed, std::size_t leastBytes) {
  if (fHeld == 0) return;
  fHeldSave = fHeldSave || changed;
  if (--fHeld > 0 || !fHeldSave) return;
  fHeldSave = false;
  if (fSwitchedOff || !fReady || fInsideUndo) return;
  fCurrent = Next(fCurrent);
  fEnd = Next(fCurrent);
  if (!SaveState(label, true, leastBytes >= TransferBuffer().GetBufferSize())) return;
  Advance();
}

void TUndoHandler::DropStep() {
  if (fHeld > 0 && --fHeld == 0) fHeldSave = false;
}

bool TUndoHandler::CanMove(int from, int to) const {
  return fRing[to]->HoldsText() || fRing[to]->SharesTextWith(*fRing[from]);
}

void TUndoHandler::Advance() {
  if (UndoLevels() <= 0 || UndoSuspended()) {
    fCanUndo = false;
    return;
  }
  fCanUndo = CanMove(fCurrent, Prev(fCurrent));
  fCanRedo = false;
  if (fEnd == fOldest) fOldest = Next(fOldest);  // the oldest state is dropped
  UpdateMenus();
}

bool TUndoHandler::SaveState(const char* label, bool orTextless, bool textless, bool ask) {
  THoldBigMemoryStream& holder = TransferBuffer();
  holder.Rewind();
  TUndoStateBuffer& slot = *fRing[fCurrent];
  if (textless) {
    slot.KeepNoText();
  } else if (fSave) {
    fSave(holder.GetOStream(), kFileTiming, true);
  }
  if (!textless && !slot.CopyOStream(holder)) {
    holder.Rewind();
    if (!orTextless) {
      if (!ask) return false;
      kv::MessageBox(kTooLargeText, "Warning", kv::MB_OK | kv::MB_ICONEXCLAMATION);
      SwitchOff();
      return false;
    }
    // Only the way back is kept: the step before holds the diagram as it
    // was, which is what undo reads.
    slot.KeepNoText();
  }
  slot.SetActionText(label);
  slot.SetSnapshotNumber(++fLastNumber);
  if (fSave && slot.HoldsText()) fLastWritten = fLastNumber;
  const std::function<std::function<void()>()>& capture = UndoViewCapture();
  slot.SetView(capture ? capture() : nullptr);
  if (!fSizeWarningGiven && slot.GetStateBufferLength() > kLargeSnapshot) {
    kv::MessageBox(kVeryLargeText, "Warning", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    fSizeWarningGiven = true;
  }
  return true;
}

void TUndoHandler::SwitchOff() {
  fCanUndo = fCanRedo = false;
  if (TOptions* o = GetOptions()) {
    o->MultipleUndoSwitchedOff = true;
    o->MultipleUndoAvailable = false;
  }
  // The menu loses the labels of states that can no longer be restored.
  if (fReady) UpdateMenus();
  fSwitchedOff = true;
  GetUndoHost().UndoSwitchedOff();
}

bool TUndoHandler::LoadState() {
  if (!fLoad) return false;
  std::istream& in = fRing[fCurrent]->GetIStream();
  in.seekg(0);
  return fLoad(in);
}

void TUndoHandler::MoveTo(int from) {
  TUndoStateBuffer& slot = *fRing[fCurrent];
  // Steps that share one diagram text changed only the view.
  const bool read = !slot.SharesTextWith(*fRing[from]);
  const bool loaded = !read || LoadState();
  if (const std::function<void()>& view = slot.GetView()) view();
  Restored(loaded, read);
}

void TUndoHandler::Restored(bool loaded, bool read) {
  UpdateMenus();
  IUndoHost& host = GetUndoHost();
  if (read) host.UnkinkAndRepaint();
  // A snapshot that could not be read leaves whatever the reader made of it,
  // which is no state on disk.
  host.SetDirtyFlag(!loaded || IsCurrentStreamDirty());
}

void TUndoHandler::Undo() {
  if (!CanUndo() || fInsideUndo) return;
  fInsideUndo = true;
  const int from = fCurrent;
  fCurrent = Prev(fCurrent);
  fCanRedo = CanMove(fCurrent, from);
  fCanUndo = fCurrent != fOldest && CanMove(fCurrent, Prev(fCurrent));
  MoveTo(from);
  fInsideUndo = false;
}

void TUndoHandler::Redo() {
  if (!CanRedo() || fInsideUndo) return;
  // Guarded like an undo: reading a snapshot can run commands that record
  // snapshots (a PROJECT block with another base time unit).
  fInsideUndo = true;
  const int from = fCurrent;
  fCurrent = Next(fCurrent);
  fCanUndo = CanMove(fCurrent, from);
  fCanRedo = Next(fCurrent) != fEnd && CanMove(fCurrent, Next(fCurrent));
  MoveTo(from);
  fInsideUndo = false;
}

TMyString TUndoHandler::UndoMenuText() const {
  TMyString t("Undo ");
  if (fReady && !fSwitchedOff && fCanUndo) t += fRing[fCurrent]->GetActionText();
  t += "\tCtrl+Z";
  return t;
}

TMyString TUndoHandler::RedoMenuText() const {
  TMyString t("Redo ");
  if (fReady && !fSwitchedOff && fCanRedo) t += fRing[Next(fCurrent)]->GetActionText();
  t += "\tCtrl+Y";
  return t;
}

void TUndoHandler::UpdateMenus() {
  if (fSwitchedOff) return;
  IUndoHost& host = GetUndoHost();
  host.SetEditMenuItemText(kCmEditUndo, UndoMenuText());
  host.SetEditMenuItemText(kCmEditRedo, RedoMenuText());
}

void TUndoHandler::SetCurrentStreamAsUndirty() {
  if (fTooLarge) fTooLargeClean = true;
  // While a snapshot is read back the handler sets the modified flag itself.
  if (fInsideUndo || !fReady) return;
  fCleanNumber = fRing[fCurrent]->GetSnapshotNumber();
}

void TUndoHandler::SetNullStreamAsUndirty() {
  if (fInsideUndo) return;
  fTooLargeClean = false;
  fCleanNumber = 0;
}

bool TUndoHandler::IsCurrentStreamDirty() {
  if (fTooLarge) return !fTooLargeClean;
  if (!fReady) return true;
  return fCleanNumber == 0 || fRing[fCurrent]->GetSnapshotNumber() != fCleanNumber;
}

IUndoHandler* CreateUndoHandler() { return new TUndoHandler; }

void DeleteUndoHandler(IUndoHandler* handler) { delete handler; }
