/*
 * Offers row names in an editable drop-down, where the text shown may differ from the entries. A
 * refill therefore saves the text, rebuilds the list and puts the text back.
 */
#include "dialogs/signal/sigcombo.h"

#include <QLineEdit>
#include <string>

#include "core/active.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/qt/qtplatform.h"

TSignalComboBox::TSignalComboBox(QWidget* parent, int resId, const char* firstEntry)
    : QComboBox(parent), fFirstEntry(firstEntry) {
  setObjectName(QString("IDC_%1").arg(resId));
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  // A row name is whatever the user gave the row: no completion that would
  // turn a typed prefix into another row's name.
  setCompleter(nullptr);
}

std::string TSignalComboBox::Text() const {
  const QByteArray bytes = currentText().toUtf8();
  std::string s(bytes.constData(), static_cast<size_t>(bytes.size()));
  if (s.size() > 399) s.resize(399);
  return s;
}

void TSignalComboBox::SetText(const char* text) {
  const QString t = kv::ToQt(text ? text : "");
  // The index is -1 when no entry matches. The text is set after it, because setCurrentIndex
  // replaces the edit text.
  setCurrentIndex(findText(t, Qt::MatchExactly));
  setEditText(t);
}

void TSignalComboBox::FillSignalCombo(bool single, TSigObjList* rows) {
  const QString shown = currentText();
  // Clearing and adding change the current entry; with signals blocked, the owner does not take
  // that for a choice by the user.
  blockSignals(true);
  clear();
  if (fFirstEntry) addItem(kv::ToQt(fFirstEntry));
  if (!rows) rows = gActiveDiagram().scrSignals;
  if (rows)
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (e->item && !e->item->IsSpacer()) addItem(kv::ToQt(static_cast<const char*>(e->item->name)));
  if (!single) addItem("Varies");
  setCurrentIndex(findText(shown, Qt::MatchExactly));
  setEditText(shown);
  blockSignals(false);
}
