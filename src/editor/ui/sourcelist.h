#pragma once
// TEditList: the list of open source editors, in the order they were
// opened.  Every part of the program that shows a source goes through it:
// ZoomTo opens the file in an editor (or brings its editor to the front)
// and marks a line, either where the simulation stopped or where the user
// jumped to.  The list does not own the editors; an editor leaves it when
// it is destroyed.
#include <string>
#include <vector>

#include "editor/sourcelink.h"
#include "platform/gdi.h"

class TSourceEdit;

class TEditList : public ISourceEditors {
 public:
  TEditList();
  ~TEditList() override;

  void ZoomTo(const std::string& path, long line, bool exec, bool newText);
  TSourceEdit* Add(const std::string& path, bool externalOpen, bool newText);
  TSourceEdit* FileMatch(const std::string& path) const;
  void Remove(TSourceEdit* editor);
  void SetFocusFileName(const std::string& file) { FocusFileName = file; }
  void ClearFocusFileName() { FocusFileName.clear(); }
  TSourceEdit* GetCurrentFocus() const;
  bool InsertAtCurrent(const std::string& text, bool asLine);
  void SetBackgrounds(COLORREF colour);
  void SetDefaultFont(const std::string& face, int points);
  void RefreshAll();
  // The editor of the file, unless it is `except`, reloads it; then the
  // report window's tabs of the file.
  void UpdateFile(const std::string& file, const TSourceEdit* except = nullptr);
  bool IsModified() const;
  // Writes every modified text to its file; true when any was written.
  bool SaveModified();

  const std::vector<TSourceEdit*>& Editors() const { return fEditors; }
  bool Contains(const TSourceEdit* editor) const;
  // Watches the editors' files on disk: a change runs
  // CheckSourceWindowsForUpdate.  Called whenever an editor's file changes.
  void WatchFiles();
  bool Empty() const { return fEditors.empty(); }

  // ISourceEditors
  void ZoomTo(const std::string& path, long line, bool exec) override { ZoomTo(path, line, exec, false); }
  void ShowSearchDialog(TTerControl* control) override;
  void AimSearchDialog(TTerControl* control) override;
  void UpdateAllDisplays() override;
  void FileUpdated(const std::string& path) override { UpdateFile(CanonicalOf(path)); }
  void ZoomOff() override;

  std::string FocusFileName;
  bool LastZoomWasExec = true;
  TSourceEdit* ExecEditor = nullptr;
  TSourceEdit* ZoomEditor = nullptr;

 private:
  static std::string CanonicalOf(const std::string& path);
  std::vector<TSourceEdit*> fEditors;
};

// The list of the program (made at first use, installed as the program's
// source editors).
TEditList* GetEditList();
#define gActiveEditList (GetEditList())

// For each editor: when its file changed on disk, reload it (asking first
// when the editor has unsaved changes); then recolour.
void CheckSourceWindowsForUpdate();
// When the project is closed or replaced: asks whether to close all text
// windows, closes them on Yes, and always empties the simulation log.
void PromptAndHandleSourceWindowClosings();
