/*
 * Sets up the modal frame and its button row. The buttons call accept and reject, which lead to
 * CmOk and CmCancel, just as Enter and Escape do.
 */
#include "dialogs/misc/dialogbase.h"

#include <QDialogButtonBox>
#include <QPushButton>

TDialogBase::TDialogBase(QWidget* parent, const QString& title) : QDialog(parent) {
  setWindowTitle(title);
  setModal(true);
}

QWidget* TDialogBase::MakeOkCancel(bool help) {
  auto* box = new QDialogButtonBox(this);
  QPushButton* ok = Id(box->addButton(QDialogButtonBox::Ok), 1);
  Id(box->addButton(QDialogButtonBox::Cancel), 2);
  // Without auto default, Help does not take over Enter from OK when it has the focus.
  if (help) Id(box->addButton(QDialogButtonBox::Help), 9)->setAutoDefault(false);
  ok->setDefault(true);
  connect(box, &QDialogButtonBox::accepted, this, [this] { accept(); });
  connect(box, &QDialogButtonBox::rejected, this, [this] { reject(); });
  return box;
}
