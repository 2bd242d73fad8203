#pragma once
// Undo and redo over whole-diagram snapshots.
//
// After every editing command the diagram is written in the native text
// form into one shared transfer buffer (THoldBigMemoryStream, sized by the
// option "UndoBufSize") and copied from there into the next slot of a ring
// of snapshot buffers together with the command's name.  Undo steps back one
// slot and reads that snapshot into the cleared diagram; redo steps forward.
// The ring has "Undo Levels" + 2 slots: it keeps "Undo Levels" + 1 states and
// one free slot, so at most "Undo Levels" steps can be undone.
//
// The handler knows nothing of diagrams.  Its creator (the diagram manager)
// gives it two functions:
//   - the save function writes the active diagram into a stream
//     (SaveDiagramToStream with file type kFileTiming and full = true);
//   - the load function clears the active diagram without resetting the
//     settings and reads a snapshot into it (LoadDiagramFromStream);
// and the program installs an IUndoHost for what an undo does beyond the
// snapshot: repaint, the modified flag, the Edit menu's texts, and dropping
// the handler when a snapshot did not fit the transfer buffer.
//
// Whether the diagram counts as modified follows its content: every stored
// snapshot carries a number of its own, and marking the document as not
// modified (SetCurrentStreamAsUndirty) remembers the number of the current
// snapshot.  Undo or redo to that snapshot leaves the diagram not modified;
// any other state, and every state once that snapshot was overwritten,
// counts as modified.  A reset while the diagram counts as not modified
// (opening a file marks it so first) makes the new first snapshot the clean
// one; a new diagram calls SetNullStreamAsUndirty, so none of its states is.
//
// Everything here runs on the user-interface thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <vector>

#include "core/mystring.h"
#include "reader/fileparse.h"

// ---------------------------------------------------------------------------
// The shared transfer buffer

// An output stream over a fixed buffer: what does not fit is not stored,
// and that it did not fit is remembered until the next Rewind.
class THoldBigMemoryStream {
 public:
  explicit THoldBigMemoryStream(std::size_t size);
  ~THoldBigMemoryStream();
  THoldBigMemoryStream(const THoldBigMemoryStream&) = delete;
  THoldBigMemoryStream& operator=(const THoldBigMemoryStream&) = delete;

  char* GetBuffer() { return fBuffer.get(); }
  std::size_t GetBufferSize() const { return fSize; }
  std::ostream& GetOStream() { return fStream; }
  // Error state cleared, output position 0, nothing written.
  void Rewind();
  // Bytes stored since the last Rewind.
  std::size_t GetWrittenCount() const;
  // True when text beyond the end of the buffer was offered.
  bool Overflowed() const;
  // A new, empty buffer of that size when the size differs; otherwise
  // nothing.
  void ResizeBuffer(std::size_t size);

 private:
  class TBuf : public std::streambuf {
   public:
    void Attach(char* buffer, std::size_t size);
    std::size_t Written() const { return static_cast<std::size_t>(pptr() - pbase()); }
    bool overflowed = false;

   protected:
    // The stream buffer's own xsputn copies what fits and then offers the
    // next character here, which marks the overflow: a copy loop of our
    // own did the same at more cost on every write of a snapshot.
    int_type overflow(int_type ch) override;
  };

  std::unique_ptr<char[]> fBuffer;
  std::size_t fSize = 0;
  TBuf fBuf;
  std::ostream fStream;
};

// The program's transfer buffer (null until one is made).
THoldBigMemoryStream* GetBigHolder();
// Makes the transfer buffer of that size, or resizes the one there is.
void NewBigHolder(std::size_t size);

// ---------------------------------------------------------------------------
// One ring slot

class TUndoStateBuffer {
 public:
  explicit TUndoStateBuffer(int index);
  ~TUndoStateBuffer();
  TUndoStateBuffer(const TUndoStateBuffer&) = delete;
  TUndoStateBuffer& operator=(const TUndoStateBuffer&) = delete;

  // The transfer buffer's stream (every slot writes through the same one).
  std::ostream& GetOStream();
  // Takes what the transfer buffer holds, with a terminating NUL.  The
  // slot's storage is reused and only grows.  False, and the slot unchanged,
  // when the text and its NUL did not fit into the transfer buffer.
  bool CopyOStream(THoldBigMemoryStream& holder);
  // A fresh input stream over the stored text (without its NUL), positioned
  // at its start; valid until the next GetIStream or CopyOStream.
  std::istream& GetIStream();
  // Bytes of the last stored snapshot, its NUL included; 0 before the first.
  std::size_t GetStateBufferLength() const { return fLength; }
  const char* GetActionText() const { return fActionText; }
  // Copies the label (null: empty).
  void SetActionText(const char* label);
  int GetIndex() const { return fIndex; }
  // The number of the snapshot the slot holds (0: none yet).
  std::uint64_t GetSnapshotNumber() const { return fNumber; }
  void SetSnapshotNumber(std::uint64_t n) { fNumber = n; }
  // The slot holds the diagram text of another slot, without a copy: a
  // step that left the diagram as it was (a zoom).
  void ShareText(const TUndoStateBuffer& other);
  bool SharesTextWith(const TUndoStateBuffer& other) const { return fText && fText == other.fText; }
  // The step's diagram did not fit the transfer buffer (a large import):
  // the slot keeps no text, only a mark of its own that the view steps
  // after it share.  Such a step can be left by undo, never reached by a
  // read.
  void KeepNoText();
  bool HoldsText() const { return fWhole; }
  // What puts the view back as it was at this step (null: nothing).
  const std::function<void()>& GetView() const { return fView; }
  void SetView(std::function<void()> view) { fView = std::move(view); }

 private:
  class TInBuf : public std::streambuf {
   public:
    TInBuf(const char* text, std::size_t n);

   protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
  };

  TMyString fActionText;
  std::size_t fCapacity = 0;
  int fIndex;
  std::unique_ptr<TInBuf> fInBuf;
  std::unique_ptr<std::istream> fIn;
  std::shared_ptr<char[]> fText;
  std::size_t fLength = 0;
  std::uint64_t fNumber = 0;
  std::function<void()> fView;
  bool fWhole = true;
};

// What the view of the diagram is at a step (the waveform window's zoom and
// scroll position), as a function that puts it back; the shell installs it.
// Every step keeps one, so that undo and redo over steps that only changed
// the view need not read the diagram again.
std::function<std::function<void()>()>& UndoViewCapture();

// ---------------------------------------------------------------------------
// The handler

// The native writer's form: (stream, file type, whole diagram with its
// settings).
using TUndoSaveFunction = std::function<void(std::ostream&, TFileType, bool)>;
// The snapshot reader's form: true when the diagram was read completely.
using TUndoLoadFunction = std::function<bool(std::istream&)>;

// Command ids of the Edit menu's items.
inline constexpr int kCmEditUndo = 30;
inline constexpr int kCmEditRedo = 31;

// What an undo does beyond the snapshot; the document layer and the shell
// install theirs.  The default does nothing.
class IUndoHost {
 public:
  IUndoHost() = default;
  virtual ~IUndoHost();
  IUndoHost(const IUndoHost&) = delete;
  IUndoHost& operator=(const IUndoHost&) = delete;

  // After a snapshot was read back: the rows are straightened out and the
  // windows repainted (UnkinkAndRepaint).
  virtual void UnkinkAndRepaint() {}
  // The active document's modified flag (TimingDocSetDirtyFlag).
  virtual void SetDirtyFlag(bool dirty) { (void)dirty; }
  // Replaces the text of the main menu's "&Edit" item with this command id;
  // nothing when there is no such menu or item.
  virtual void SetEditMenuItemText(int commandId, const char* text) {
    (void)commandId;
    (void)text;
  }
  // A snapshot did not fit the transfer buffer: the handler has switched
  // itself off (every operation does nothing from now on) and the options'
  // undo-suspended flag is set.  The manager drops the handler once the
  // operation that called this has returned (ResizeUndoHandler, which
  // creates none while the flag is set); it must not delete it in here.
  virtual void UndoSwitchedOff() {}
};
IUndoHost& GetUndoHost();
// Installs a host (null: back to the default) and returns the previous one
// (null when that was the default).  It must outlive its installation.
IUndoHost* SetUndoHost(IUndoHost* host);

class IUndoHandler {
 public:
  virtual ~IUndoHandler();
  virtual bool CanRedo() = 0;
  virtual bool CanUndo() = 0;
  virtual void Redo() = 0;
  // The ring emptied and the current diagram taken as its first snapshot;
  // must run before any other operation.  A diagram too large for the
  // transfer buffer is not asked about here: the next SaveAction tries
  // again and, still too large, asks the question and switches undo off.
  virtual void ResetHandler() = 0;
  // Records the diagram as it is after the command of that label.
  virtual void SaveAction(const char* label) = 0;
  // Records a step that changed only the view (a zoom): it keeps the
  // diagram text of the step before and its own view.
  virtual void SaveViewAction(const char* label) = 0;
  // The view changed without a step (the window was resized): the current
  // step keeps the view as it now is, so that undo back to it gives the
  // view the user saw before the next step.
  virtual void RefreshView() {}
  virtual void SetLoadCallback(TUndoLoadFunction load) = 0;
  virtual void SetSaveCallback(TUndoSaveFunction save) = 0;
  virtual void Undo() = 0;
  // "Undo <label>\tCtrl+Z" and "Redo <label>\tCtrl+Y" into the Edit menu.
  virtual void UpdateMenus() = 0;
  // The current snapshot is the state on disk.
  virtual void SetCurrentStreamAsUndirty() = 0;
  // No snapshot is the state on disk (a new, never saved diagram).
  virtual void SetNullStreamAsUndirty() = 0;
  // True when the current snapshot is not the state on disk.
  virtual bool IsCurrentStreamDirty() = 0;
  // A command made of other commands (an import that sets the base time
  // unit and zooms) is one step: between BeginStep and EndStep the steps
  // the inner commands save are held back, and EndStep records the diagram
  // once under its label when an inner command saved one or `changed`
  // says the command changed the diagram itself.  Pairs nest; only the
  // outermost records.  A diagram too large for the transfer buffer still
  // becomes a step, one that undo can leave (back to the state before it)
  // but redo cannot reach, and no warning is given.
  // leastBytes: what the caller knows the diagram's text takes at least;
  // when that is more than the transfer buffer holds, the step keeps no
  // text without the diagram being written first.
  virtual void BeginStep() = 0;
  virtual void EndStep(const char* label, bool changed, std::size_t leastBytes = 0) = 0;
  // Ends the pair without a step: what the inner commands changed is
  // recorded by the next step (an import whose signals the user still
  // chooses).
  virtual void DropStep() = 0;
};

class TUndoHandler : public IUndoHandler {
 public:
  // The ring of "Undo Levels" + 2 slots (at least 2); ResetHandler places
  // the cursors.
  TUndoHandler();
  ~TUndoHandler() override;
  TUndoHandler(const TUndoHandler&) = delete;
  TUndoHandler& operator=(const TUndoHandler&) = delete;

  bool CanRedo() override;
  bool CanUndo() override;
  void Redo() override;
  void ResetHandler() override;
  void SaveAction(const char* label) override;
  void SaveViewAction(const char* label) override;
  void RefreshView() override;
  void SetLoadCallback(TUndoLoadFunction load) override { fLoad = std::move(load); }
  void SetSaveCallback(TUndoSaveFunction save) override { fSave = std::move(save); }
  void Undo() override;
  void UpdateMenus() override;
  void SetCurrentStreamAsUndirty() override;
  void SetNullStreamAsUndirty() override;
  bool IsCurrentStreamDirty() override;
  void BeginStep() override;
  void EndStep(const char* label, bool changed, std::size_t leastBytes = 0) override;
  void DropStep() override;

  // The texts UpdateMenus puts into the Edit menu.
  TMyString UndoMenuText() const;
  TMyString RedoMenuText() const;
  // True once a snapshot did not fit and the handler switched itself off.
  bool IsSwitchedOff() const { return fSwitchedOff; }
  int SlotCount() const { return static_cast<int>(fRing.size()); }
  // The number of the last snapshot for which the save function wrote the
  // whole diagram and all of it was kept (0: none yet).
  std::uint64_t LastWrittenSnapshot() const { return fLastWritten; }

 private:
  int Next(int slot) const { return slot + 1 == SlotCount() ? 0 : slot + 1; }
  int Prev(int slot) const { return slot == 0 ? SlotCount() - 1 : slot - 1; }
  // Writes the diagram into the current slot; false when it did not fit
  // (the handler is then switched off), unless the step may keep no text
  // (orTextless: a held step's record, see BeginStep).
  // ask false: a diagram that does not fit leaves the handler as it is,
  // without the question.
  bool SaveState(const char* label, bool orTextless = false, bool textless = false, bool ask = true);
  // Whether the diagram in the state of slot `from` can move to slot `to`:
  // `to` holds its text, or it is the same diagram (a view step).
  bool CanMove(int from, int to) const;
  bool LoadState();
  // After the cursor moved from slot `from`: the diagram text is read when
  // it differs, then the step's view is put back.
  void MoveTo(int from);
  void Restored(bool loaded, bool read);
  // The step after the current one begins: the ring's cursors move on.
  void Advance();
  void SwitchOff();

  std::vector<std::unique_ptr<TUndoStateBuffer>> fRing;
  int fOldest = 0;   // the oldest state that can be restored
  int fEnd = 0;      // the slot after the newest saved state
  int fCurrent = 0;  // the state the diagram is in
  bool fCanUndo = false;
  bool fCanRedo = false;
  bool fSizeWarningGiven = false;
  bool fInsideUndo = false;
  bool fReady = false;        // ResetHandler has run
  bool fSwitchedOff = false;  // a snapshot did not fit
  // The reset found the diagram too large and asked nothing yet: the first
  // edit starts the ring or asks.  fTooLargeClean: the diagram is the state
  // on disk meanwhile.
  bool fTooLarge = false;
  bool fTooLargeClean = false;
  int fHeld = 0;              // BeginStep pairs open
  bool fHeldSave = false;     // a step was held back since the outermost BeginStep
  TUndoSaveFunction fSave;
  TUndoLoadFunction fLoad;
  std::uint64_t fCleanNumber = 0;  // snapshot number of the state on disk; 0: none
  std::uint64_t fLastNumber = 0;
  std::uint64_t fLastWritten = 0;
};

// A new TUndoHandler.
IUndoHandler* CreateUndoHandler();
// Destroys the handler (null: nothing).
void DeleteUndoHandler(IUndoHandler* handler);
