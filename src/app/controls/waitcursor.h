#pragma once
// The busy cursor over every window of the program while a long operation
// runs on the user-interface thread (a file read, a script, a paste).
#include <QApplication>
#include <QCursor>

namespace kv {

class TWaitCursor {
 public:
  TWaitCursor() {
    if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
    else fOn = false;
  }
  ~TWaitCursor() { Restore(); }
  // The normal cursor back before the operation ends (before a message box
  // the user must answer).
  void Restore() {
    if (fOn && qApp) QApplication::restoreOverrideCursor();
    fOn = false;
  }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;

 private:
  bool fOn = true;
};

}  // namespace kv
