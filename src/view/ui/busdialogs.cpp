#include "view/ui/busdialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/signals/bus.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtplatform.h"
#include "view/ui/dgmwindow.h"
#include "view/ui/namewnd.h"

bool OKAddBus = false;
int gBusType = 0;

namespace {
template <class W>
W* Named(W* w, int id) {
  w->setObjectName(QString("IDC_%1").arg(id));
  return w;
}

QDialogButtonBox* OkCancel(QDialog* d) {
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
  Named(box->button(QDialogButtonBox::Ok), 1)->setDefault(true);
  Named(box->button(QDialogButtonBox::Cancel), 2);
  QObject::connect(box, &QDialogButtonBox::accepted, d, [d] { d->accept(); });
  QObject::connect(box, &QDialogButtonBox::rejected, d, [d] { d->reject(); });
  return box;
}

std::string Utf8(const QString& s, size_t limit) {
  const QByteArray b = s.toUtf8();
  std::string out(b.constData(), static_cast<size_t>(b.size()));
  if (out.size() > limit) out.resize(limit);
  return out;
}
}  // namespace

TChooseBusTypeDialog::TChooseBusTypeDialog(QWidget* parent, int) : QDialog(parent) {
  setWindowTitle("Choose Bus Type");
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("Merge the selected signals into", this);
  auto* inner = new QVBoxLayout(group);
  GroupBus = Named(new QRadioButton("a &group bus (the signals become its members)", group), 1097);
  SimulatedBus = Named(new QRadioButton("a &simulated bus (a new signal computed from them)", group), 1098);
  inner->addWidget(GroupBus);
  inner->addWidget(SimulatedBus);
  layout->addWidget(group);
  layout->addWidget(OkCancel(this));
  connect(GroupBus, &QRadioButton::clicked, this, [this] { Type = 0; });
  connect(SimulatedBus, &QRadioButton::clicked, this, [this] { Type = 1; });
  SetupWindow();
}

void TChooseBusTypeDialog::SetupWindow() { GroupBus->setChecked(true); }

void TChooseBusTypeDialog::CmOk() {
  OKAddBus = true;
  gBusType = Type;
  QDialog::accept();
}

void TChooseBusTypeDialog::CmCancel() {
  OKAddBus = false;
  QDialog::reject();
}

void CreateChooseBusTypeDialog() {
  TChooseBusTypeDialog dialog(GetDgmView(), 131);
  kv::ExecDialog(dialog);
}

// ---------------------------------------------------------------------------

TAddBusDialog::TAddBusDialog(QWidget* parent, TBufferAddBusDlg& record, TBus& bus, int)
    : QDialog(parent), fRecord(record), fBus(bus) {
  setWindowTitle("Add Bus");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  Name = Named(new QLineEdit(kv::ToQt(record.BusName.c_str()), this), 1101);
  Name->setMaxLength(1023);
  Lsb = Named(new QLineEdit(kv::ToQt(record.Lsb.c_str()), this), 1102);
  Msb = Named(new QLineEdit(kv::ToQt(record.Msb.c_str()), this), 1103);
  for (QLineEdit* e : {Lsb, Msb}) {
    e->setMaxLength(3);
    e->setValidator(new QIntValidator(-99, 999, e));
  }
  form->addRow("Bus &name:", Name);
  form->addRow("&LSB:", Lsb);
  form->addRow("&MSB:", Msb);
  layout->addLayout(form);
  auto* kind = new QGroupBox("Kind of bus", this);
  auto* kinds = new QVBoxLayout(kind);
  Group = Named(new QRadioButton("&Group bus", kind), 1104);
  Virtual = Named(new QRadioButton("&Virtual bus", kind), 1105);
  Simulated = Named(new QRadioButton("&Simulated bus", kind), 1106);
  for (QRadioButton* r : {Group, Virtual, Simulated}) kinds->addWidget(r);
  (record.GroupBus ? Group : record.VirtualBus ? Virtual : Simulated)->setChecked(true);
  layout->addWidget(kind);
  Hide = Named(new QCheckBox("&Hide member signals", this), 1107);
  Hide->setChecked(record.HideSignals);
  // A virtual bus is one vector signal: it has no members to hide.
  Hide->setEnabled(!record.VirtualBus);
  connect(Virtual, &QRadioButton::clicked, Hide, [this] { Hide->setEnabled(false); });
  for (QRadioButton* r : {Group, Simulated})
    connect(r, &QRadioButton::clicked, Hide, [this] { Hide->setEnabled(true); });
  layout->addWidget(Hide);
  layout->addWidget(OkCancel(this));
}

void TAddBusDialog::accept() {
  const std::string name = Utf8(Name->text(), 1023);
  if (int code = fBus.TryName(name.c_str()); code != 0) {
    SignalErrorMsg(this, code);
    return;
  }
  fRecord.BusName = name;
  fRecord.Lsb = Utf8(Lsb->text(), 3);
  fRecord.Msb = Utf8(Msb->text(), 3);
  fRecord.HideSignals = Hide->isChecked();
  fRecord.GroupBus = Group->isChecked();
  fRecord.VirtualBus = Virtual->isChecked();
  QDialog::accept();
}
