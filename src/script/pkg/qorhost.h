#pragma once
// What the main scripting package needs of the windows above the script
// layer: the active diagram window, the source editors, the signal dialog,
// the input box and the shell.  The program installs a host that reaches
// them; the default one has no windows (nothing opens, the input box gives
// the default text back, there is no current signal).
#include <string>

class TSFileName;
class TSignalObj;
class THistoryList;

class IQorHost {
 public:
  virtual ~IQorHost() = default;
  // Opens the file in the active diagram window, the filter chosen by the
  // file; false when it could not be opened (the window says why).
  virtual bool OpenFile(const char* path) {
    (void)path;
    return false;
  }
  // The open source editors reload the file.
  virtual void FileUpdateNotification(const char* path) { (void)path; }
  virtual void FileUpdateNotification(TSFileName* file) { (void)file; }
  virtual std::string GetAppName() { return "kelvane"; }
  // The subroutine that the next run of "indirect.pl" calls.
  virtual std::string GetIndirectPerlSub() { return std::string(); }
  // The row that the signal dialog or the equation generation works on.
  virtual TSignalObj* GetCurrentSignalObj() { return nullptr; }
  // The one-line input box; with a history list, a combo box over it that
  // takes the entered text.  The entered text, "" for Cancel.
  virtual std::string AppInputDialog(const char* prompt, const char* title, const std::string& text,
                                     THistoryList* history) {
    (void)prompt, (void)title, (void)history;
    return text;
  }
};
IQorHost& GetQorHost();
// Installs a host (null: the default one); returns the previous one.
IQorHost* SetQorHost(IQorHost* host);
