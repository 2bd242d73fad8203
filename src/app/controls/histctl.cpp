#include "app/controls/histctl.h"

#include <QLineEdit>
#include <string>

#include "platform/qt/qtplatform.h"

namespace {
// The longest edit text taken into a history.
constexpr int kMaxEditBytes = 255;

// Cut at a character boundary so that a text stays valid UTF-8.
std::string CutUtf8(QByteArray bytes, int max) {
  if (bytes.size() > max) {
    int n = max;
    while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
    bytes.truncate(n);
  }
  return bytes.toStdString();
}
}  // namespace

THistoryControl::THistoryControl(QWidget* parent, THistoryList* list, int resId, unsigned /*textLimit*/)
    : QComboBox(parent), fId(resId), fList(list) {
  setEditable(true);
  // The list decides what is added, and matching is exact: no insert on
  // Enter, no completion that could change the case of a typed text.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  setDuplicatesEnabled(true);
  SetupWindow();
}

THistoryControl::THistoryControl(QWidget* parent, THistoryList* list, int id, int x, int y, int w, int h,
                                 unsigned long /*style*/, unsigned textLimit)
    : THistoryControl(parent, list, id, textLimit) {
  setGeometry(x, y, w, h);
}

void THistoryControl::SetupWindow() { FillHistoryControl(); }

void THistoryControl::FillHistoryControl() {
  clear();
  if (!fList) return;
  for (auto* e = fList->head.next; e != &fList->tail; e = e->next) addItem(kv::ToQt(*e->item));
}

void THistoryControl::SetHistoryList(THistoryList* list) {
  fList = list;
  FillHistoryControl();
}

const char* THistoryControl::AddNoDup(const char* text) {
  if (!fList) return BLANK;
  bool added = false;
  const char* entry = fList->AddNoDup(text, &added);
  if (added) {
    // Inserting changes the edit text of an editable box; the user's text
    // stays where it was.
    const QString edit = currentText();
    insertItem(0, kv::ToQt(entry));
    setEditText(edit);
  }
  return entry;
}

const char* THistoryControl::GetAndAddNoDup() {
  const std::string text = CutUtf8(currentText().toUtf8(), kMaxEditBytes);
  if (text.empty()) return BLANK;
  return AddNoDup(text.c_str());
}

const char* THistoryControl::AddNoDupAndShow(const char* text) {
  const char* entry = AddNoDup(text);
  const int i = findText(kv::ToQt(entry), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (i >= 0) setCurrentIndex(i);
  return entry;
}
