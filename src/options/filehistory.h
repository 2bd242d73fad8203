#pragma once
// The recent-file lists: up to eight files of one kind (diagrams, projects
// or sources), most recent first, kept in the settings file under
// "<name> History" as FILE1 to FILE8 and shown as numbered items at the end
// of a menu.
//
// The menu belongs to the windows above this library; it is reached through
// IHistoryMenu, which the main frame installs.  Without a menu the list
// still counts its entries as shown, so a menu installed later shows only
// entries added after it.  Every command that opens an entry reads the path
// from the menu item's text: "&", the entry's number, a blank, the path.
#include <cstdint>

#include "core/mystring.h"
#include "options/propcache.h"

class IHistoryMenu {
 public:
  IHistoryMenu() = default;
  virtual ~IHistoryMenu();
  IHistoryMenu(const IHistoryMenu&) = delete;
  IHistoryMenu& operator=(const IHistoryMenu&) = delete;
  virtual void AppendSeparator() = 0;
  virtual void AppendItem(int id, const char* text) = 0;
  // Changes the text of the item with that command id.
  virtual void ModifyItem(int id, const char* text) = 0;
};

class TFileHistory {
 public:
  static constexpr int kMaxFiles = 8;

  // name: the section name without " History"; firstId: the command id of
  // the first entry.
  TFileHistory(const char* name, int firstId);

  // Makes the entries those of the section, whatever the list held.
  void ReadFromINI(const char* iniFile);
  void WriteToINI(const char* iniFile);

  // The menu that shows the entries (not owned; null: none).
  void SetMenu(IHistoryMenu* menu) { HistoryMenu = menu; }
  IHistoryMenu* GetMenu() const { return HistoryMenu; }
  void UpdateMenu();
  // After a file was opened or saved: a listed name moves to the top, a new
  // one is added at the top; then the menu follows.
  void UpdateList(const TMyString& name);

  int IsOnList(const TMyString& name) const;
  void MoveFileToTop(int index);
  void AddFileToTop(const TMyString& name);
  void AddFileToBottom(const TMyString& name);

  int GetFileCount() const { return FileCount; }
  const TMyString& GetFile(int index) const { return FileSlots[index]; }
  const char* GetSectionName() const { return HistorySection; }
  int GetFirstId() const { return FirstCommandId; }
  // The item text of entry index: "&1 path".
  TMyString MenuText(int index) const;
  // The path in a history item's text (from its fourth character on).
  static TMyString PathOfMenuText(const char* text);

 private:
  int FirstCommandId;
  int FileCount = 0;
  int MenuItemCount = 0;
  IHistoryMenu* HistoryMenu = nullptr;
  TMyString FileSlots[kMaxFiles + 1];  // the last is the scratch slot
  TMyString HistorySection;
  // Changed with every change of the entries; the section as the last
  // write left it, at that number.
  std::uint64_t fVersion = 0;
  TSectionRecord fSaved;
};
