#include "options/filehistory.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "options/propcache.h"

IHistoryMenu::~IHistoryMenu() = default;

TFileHistory::TFileHistory(const char* name, int firstId) : FirstCommandId(firstId), HistorySection(name) {
  HistorySection += " History";
}

namespace {
TNumberedKeys& FileKeys() {
  static TNumberedKeys keys("FILE");
  return keys;
}
}  // namespace

namespace {
const char kMissingFile[] = "KEYNAME NOT HERE";
// Longer values are cut where the fixed read buffer of the settings ended.
constexpr std::size_t kLongestRead = 255;
}  // namespace

void TFileHistory::ReadFromINI(const char*) {
  if (!gPropCache) return;
  const TIniSection* section = gPropCache->FindSection(HistorySection);
  // The section as this history wrote it, which reads back as it is: the
  // read would give what the history holds.
  if (section && fSaved.ReadsAsItIs(*section, fVersion)) return;
  // Read again (the options read the file a second time), the history
  // holds the file's entries alone: added below those held, each would come
  // twice after every read and save.  The slots past the count are empty.
  if (FileCount > 0) {
    for (TMyString& slot : FileSlots) slot = "";
    FileCount = 0;
    ++fVersion;
  }
  if (!section) return;
  for (int n = 1; n <= kMaxFiles; ++n) {
    const TIniKey* k = section->FindKey(FileKeys().Key(n));
    if (!k || k->value.empty() || k->value == kMissingFile) continue;
    char value[kLongestRead + 1];
    TPropCache::CopyCut(k->value.c_str(), value, sizeof value);
    AddFileToBottom(TMyString(value));
  }
}

void TFileHistory::WriteToINI(const char*) {
  if (!gPropCache) return;
  TIniSection& section = gPropCache->SectionForWriting(HistorySection);
  // Written already, or made again from its spare that holds the keys of
  // the last write alone.
  if (fSaved.Holds(section, fVersion) || fSaved.TakeBack(section, fVersion)) return;
  const bool alone = section.Keys().empty();
  // Read back, the entries come in their order when each is a path the
  // read takes whole and the slots past them are empty.
  bool readsBack = true;
  for (int n = 1; n <= kMaxFiles; ++n) {
    const TMyString& path = FileSlots[n - 1];
    const std::string_view text(path, path.Len());
    section.SetKey(FileKeys().Key(n), text);
    if (n <= FileCount) readsBack = readsBack && !text.empty() && text != kMissingFile && text.size() <= kLongestRead;
    else readsBack = readsBack && text.empty();
  }
  fSaved.Record(section, fVersion, alone, readsBack);
}

TMyString TFileHistory::MenuText(int index) const {
  TMyString text("&");
  text += std::to_string(index + 1).c_str();
  text += " ";
  text += FileSlots[index];
  return text;
}

TMyString TFileHistory::PathOfMenuText(const char* text) {
  if (!text || std::strlen(text) < 3) return TMyString("");
  return TMyString(text + 3);
}

void TFileHistory::UpdateMenu() {
  if (MenuItemCount == 0 && FileCount > 0 && HistoryMenu) HistoryMenu->AppendSeparator();
  for (int i = 0; i < MenuItemCount; ++i)
    if (HistoryMenu) HistoryMenu->ModifyItem(FirstCommandId + i, MenuText(i));
  for (int i = MenuItemCount; i < FileCount; ++i) {
    if (HistoryMenu) HistoryMenu->AppendItem(FirstCommandId + i, MenuText(i));
    ++MenuItemCount;
  }
}

int TFileHistory::IsOnList(const TMyString& name) const {
  for (int i = 0; i < kMaxFiles; ++i)
    if (FileSlots[i] == name) return i;
  return -1;
}

void TFileHistory::MoveFileToTop(int index) {
  if (index < 0 || index > kMaxFiles) return;
  ++fVersion;
  TMyString moved = FileSlots[index];
  for (int i = index; i >= 1; --i) FileSlots[i] = FileSlots[i - 1];
  FileSlots[0] = moved;
}

void TFileHistory::AddFileToTop(const TMyString& name) {
  FileSlots[kMaxFiles] = name;
  MoveFileToTop(kMaxFiles);
  if (FileCount < kMaxFiles) ++FileCount;
}

void TFileHistory::AddFileToBottom(const TMyString& name) {
  ++fVersion;
  FileSlots[FileCount] = name;
  if (FileCount < kMaxFiles) ++FileCount;
}

void TFileHistory::UpdateList(const TMyString& name) {
  int index = IsOnList(name);
  // An empty slot beyond the list matches an empty name; it is no entry.
  if (index >= 0 && index < FileCount)
    MoveFileToTop(index);
  else
    AddFileToTop(name);
  UpdateMenu();
}
