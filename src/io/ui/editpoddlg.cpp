/*
 * Lets the user edit which pod bits the active diagram's plain signals use. The rows' PODMAP
 * properties are the working data: the button handlers change them directly, then refill both
 * lists and the fields from them. Filling the dialog first remembers every row's map and then
 * proposes maps for signals without one; that snapshot and the user-edited flag decide what a
 * cancel takes back. The current entry is read from the label and the number fields when a button
 * is pressed. Refills block the lists' signals, since a selection change would otherwise start
 * another refill.
 */
#include "io/ui/editpoddlg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cstdlib>
#include <cstring>

#include "app/controls/editnum.h"
#include "document/diagrammanager.h"
#include "io/podorder.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/qt/execdialog.h"

TEditPodDialog* gEditPodDialog = nullptr;

namespace {

QString Q(const char* text) { return QString::fromUtf8(text ? text : ""); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Draws a line "name<TAB>pod map" in two columns, the second one at a tab
// stop; the line's text stays whole, as the dialog reads it back.
class TTabStopDelegate : public QStyledItemDelegate {
 public:
  TTabStopDelegate(QObject* parent, int tabStop) : QStyledItemDelegate(parent), fTabStop(tabStop) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // With its text removed the style draws only background, selection and focus; the copy taken
    // above is painted by hand below.
    opt.text.clear();
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
    const QPalette::ColorRole role = opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setPen(opt.palette.color(QPalette::Normal, role));
    const int tab = text.indexOf('\t');
    const QString first = tab < 0 ? text : text.left(tab);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    QRect left = r.adjusted(margin, 0, 0, 0);
    // Ends the first column short of the tab stop, so that a long name does not run into the pod
    // map. The maximum keeps the rectangle from turning inside out when the tab stop is smaller
    // than the margins.
    left.setRight(std::max(left.left(), r.left() + fTabStop - margin));
    painter->drawText(left, Qt::AlignVCenter | Qt::AlignLeft, first);
    if (tab >= 0)
      painter->drawText(r.adjusted(fTabStop, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text.mid(tab + 1));
    painter->restore();
  }

 private:
  int fTabStop;
};

// May be null; the functions here then behave as for a diagram without rows.
TSigObjList* Rows() { return GetScrSignals(); }

// The first plain, non-spacer row of exactly that name.
TSignalObj* FindPodSignal(const char* name) {
  if (TSigObjList* rows = Rows())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (IsPodSignal(e->item) && std::strcmp(e->item->name, name) == 0) return e->item;
  return nullptr;
}

// The first row of that name, of any kind.
TSignalObj* FindRow(const char* name) {
  if (TSigObjList* rows = Rows())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (std::strcmp(e->item->name, name) == 0) return e->item;
  return nullptr;
}

bool HasPodSignals() {
  if (TSigObjList* rows = Rows())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
      if (IsPodSignal(e->item)) return true;
  return false;
}

// The name at the start of a list line: up to its first blank or tab.
std::string LineName(const QString& line) {
  const std::string text = line.toStdString();
  // Cutting at the blank also drops the " *" mark: "DATA *<TAB>POD 0 [7:0]" gives "DATA". Without
  // blank or tab the whole line is the name.
  return text.substr(0, text.find_first_of(" \t"));
}

// A field's number: text that is no number counts as 0.
int FieldValue(const TEditInt* field) { return std::atoi(field->text().left(16).toStdString().c_str()); }

// Every row's pod map, one a line.
std::string AllPodMaps() {
  // The line breaks keep the maps of neighbouring rows apart, so a map that moves from one row to
  // the next changes the text as well.
  std::string maps;
  if (TSigObjList* rows = Rows())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) maps += std::string(GetPodMap(e->item)) + '\n';
  return maps;
}

// No error state stands behind this text: it has to be set after the lists are refilled, and the
// next refill replaces it.
constexpr const char* kFull = "Warning: Maximum Number of Pods have been filled.";

}  // namespace

TEditPodDialog::TEditPodDialog(QWidget* parent) : TSelfSizingDialog(parent, "Edit Pod Properties", false) {
  setWindowTitle(tr("Edit Pod Properties"));
  // Names the widget after its number, such as "IDC_101", and hands it back as a plain QWidget,
  // hence the casts around each call.
  auto id = [](QWidget* w, int n) {
    w->setObjectName(QString("IDC_%1").arg(n));
    return w;
  };
  SignalLabel = static_cast<QLabel*>(id(new QLabel(this), IDC_SIGNAL));
  QFont bold = SignalLabel->font();
  bold.setBold(true);
  SignalLabel->setFont(bold);
  Message = static_cast<QLabel*>(id(new QLabel(this), IDC_MESSAGE));
  Message->setWordWrap(true);
  // Problems are what the line is for: they should not go unseen.
  QPalette warn = Message->palette();
  warn.setColor(QPalette::WindowText, QColor(176, 0, 0));
  Message->setPalette(warn);
  PodNumber = static_cast<TEditInt*>(id(new TEditInt(this, IDC_POD, 7), IDC_POD));
  PodMsb = static_cast<TEditInt*>(id(new TEditInt(this, IDC_MSB, 7), IDC_MSB));
  PodLsb = static_cast<TEditInt*>(id(new TEditInt(this, IDC_LSB, 7), IDC_LSB));
  SignalPods = static_cast<QListWidget*>(id(new QListWidget(this), IDC_SIGPODS));
  AllSignals = static_cast<QListWidget*>(id(new QListWidget(this), IDC_ALLSIGS));
  AddButton = static_cast<QPushButton*>(id(new QPushButton(tr("&Add"), this), IDC_ADD));
  DeleteButton = static_cast<QPushButton*>(id(new QPushButton(tr("&Delete"), this), IDC_DELETE));
  MapEmptyButton = static_cast<QPushButton*>(id(new QPushButton(tr("&Map Empty"), this), IDC_MAPEMPTY));
  auto* ok = static_cast<QPushButton*>(id(new QPushButton(tr("OK"), this), 1));
  auto* cancel = static_cast<QPushButton*>(id(new QPushButton(tr("Cancel"), this), 2));
  ok->setDefault(true);
  // Push buttons in a Qt dialog are auto-default unless told otherwise; without this, Enter would
  // press whichever of these has the focus instead of OK.
  for (QPushButton* b : {AddButton, DeleteButton, MapEmptyButton}) b->setAutoDefault(false);

  // One tab stop at 70 dialog units (a quarter of the average character
  // width each).
  const QFontMetrics fm(font());
  // With an average character width of 8 pixels this is 8 * 70 / 4 = 140 pixels.
  const int tabStop = fm.averageCharWidth() * 70 / 4;
  // setItemDelegate does not take ownership; the list deletes the delegate because it is its
  // parent.
  AllSignals->setItemDelegate(new TTabStopDelegate(AllSignals, tabStop));
  AllSignals->setMinimumWidth(tabStop + fm.averageCharWidth() * 30);
  AllSignals->setMinimumHeight(fm.height() * 14);
  SignalPods->setMinimumWidth(fm.averageCharWidth() * 22);
  for (TEditInt* f : {PodNumber, PodMsb, PodLsb}) f->setMaximumWidth(fm.averageCharWidth() * 8);

  // Both lists report a change of current row from code as well as from the user, so code that
  // refills them must block their signals first.
  connect(AllSignals, &QListWidget::currentRowChanged, this, [this] { HandleSignalSelected(); });
  connect(SignalPods, &QListWidget::currentRowChanged, this, [this] { HandlePodSelected(); });
  connect(AddButton, &QPushButton::clicked, this, [this] { HandleAddClicked(); });
  connect(DeleteButton, &QPushButton::clicked, this, [this] { HandleDeleteClicked(); });
  connect(MapEmptyButton, &QPushButton::clicked, this, [this] { HandleMapEmptyClicked(); });
  // accept() and reject() are overridden to run CmOk and CmCancel, so Enter and Escape take the
  // same way as the two buttons.
  connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });

  auto* signalsLabel = new QLabel(tr("&Signals and their pods:"), this);
  signalsLabel->setBuddy(AllSignals);
  auto* left = new QVBoxLayout;
  left->addWidget(signalsLabel);
  left->addWidget(AllSignals, 1);

  auto* chosen = new QGroupBox(tr("Pods of the Signal"), this);
  auto* right = new QVBoxLayout(chosen);
  right->addWidget(SignalLabel);
  right->addWidget(SignalPods, 1);
  auto* fields = new QGridLayout;
  const struct {
    const char* text;
    TEditInt* field;
  } rows[] = {{"&Pod:", PodNumber}, {"M&SB:", PodMsb}, {"&LSB:", PodLsb}};
  for (int i = 0; i < 3; ++i) {
    auto* l = new QLabel(tr(rows[i].text), chosen);
    l->setBuddy(rows[i].field);
    fields->addWidget(l, i, 0);
    fields->addWidget(rows[i].field, i, 1);
  }
  fields->setColumnStretch(2, 1);
  // Adding the grid to the group box's layout also makes the group box the parent of the fields,
  // which were created as children of the dialog.
  right->addLayout(fields);
  auto* edit = new QHBoxLayout;
  edit->addWidget(AddButton);
  edit->addWidget(DeleteButton);
  edit->addWidget(MapEmptyButton);
  right->addLayout(edit);

  auto* middle = new QHBoxLayout;
  middle->addLayout(left, 3);
  middle->addWidget(chosen, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(Message, 1);
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  auto* top = new QVBoxLayout(this);
  top->addLayout(middle, 1);
  top->addLayout(bottom);
}

TEditPodDialog::~TEditPodDialog() {
  // A modal instance from ExecuteEditPodDlg also ends here and must leave the pointer to the
  // shared dialog alone.
  if (gEditPodDialog == this) gEditPodDialog = nullptr;
}

void TEditPodDialog::SetupWindow() {
  TSelfSizingDialog::SetupWindow();
  ToDialog();
}

void TEditPodDialog::Modified() {
  // From now on CmCancel keeps the pod maps instead of restoring the snapshot.
  fUserEdited = true;
  TimingDocSetDirtyFlag(true);
}

bool TEditPodDialog::MapEmpty(int pod, int bit, bool byUser) {
  // The mapping call only tells whether the map is full, not whether it changed a row, so the
  // maps' texts are compared before and after.
  const std::string before = AllPodMaps();
  const bool full = MapEmptySignalsToPods(pod, bit);
  if (byUser && AllPodMaps() != before) Modified();
  return full;
}

void TEditPodDialog::KeepMapsAtOpen() {
  // The snapshot is keyed by row address. Later code looks up the rows of the current list in it
  // and never follows a key, so an entry whose row has gone is simply not used.
  fMapsAtOpen.clear();
  fUserEdited = false;
  if (TSigObjList* rows = Rows())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      const TProp* map = e->item->Props.Find(kPodMapProperty);
      // An absent property and an empty map are kept apart, because restoring removes the property
      // in the first case and writes the text back in the second.
      fMapsAtOpen[e->item] = map ? std::optional<std::string>(GetPodMap(e->item)) : std::nullopt;
    }
}

bool TEditPodDialog::MapsChangedSinceOpen() const {
  if (TSigObjList* rows = Rows())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      const TProp* map = e->item->Props.Find(kPodMapProperty);
      const auto was = fMapsAtOpen.find(e->item);
      const std::optional<std::string> now = map ? std::optional<std::string>(GetPodMap(e->item)) : std::nullopt;
      // A row that came after the snapshot counts as changed only if it has a PODMAP by now.
      if (was == fMapsAtOpen.end() ? now.has_value() : was->second != now) return true;
    }
  return false;
}

void TEditPodDialog::RestoreMapsAtOpen() {
  if (TSigObjList* rows = Rows())
    for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
      const auto was = fMapsAtOpen.find(e->item);
      // Rows added since the snapshot keep the map they have.
      if (was == fMapsAtOpen.end()) continue;
      if (was->second)
        SetPodMap(e->item, was->second->c_str());
      else
        delete e->item->Props.FindAndExtract(kPodMapProperty);
    }
}

void TEditPodDialog::SetFields(int pod, int msb, int lsb) {
  PodNumber->setText(QString::number(pod));
  PodMsb->setText(QString::number(msb));
  PodLsb->setText(QString::number(lsb));
}

void TEditPodDialog::ToDialog() {
  // Every plain signal without pods gets them now, from pod 0 bit 0 on: a
  // proposal, which OK takes and a close without edits takes back.
  KeepMapsAtOpen();
  // Has to follow the snapshot, or the proposed maps would be remembered as the original ones and
  // could not be taken back. It does not count as an edit by the user.
  const bool full = MapEmpty(0, 0, false);
  if (!HasPodSignals()) {
    // Nothing of another diagram stays in the lists.
    const QSignalBlocker b1(AllSignals);
    const QSignalBlocker b2(SignalPods);
    AllSignals->clear();
    SignalPods->clear();
    SignalLabel->setText(tr("No Signals in Diagram"));
    Message->clear();
    SetFields(0, 0, 0);
    return;
  }
  FillSelPodList("");
  FillAllPodList("");
  // Comes last because both fill methods write or clear the message line.
  if (full) Message->setText(kFull);
}

void TEditPodDialog::FillSelPodList(const char* name) {
  // Emptying the list and choosing its first line would each call HandlePodSelected; it is called
  // once at the end instead.
  const QSignalBlocker block(SignalPods);
  SignalPods->clear();
  TSignalObj* row = FindPodSignal(name);
  if (!row) {
    SignalLabel->setText(tr("No Signal Selected"));
    Message->clear();
    SetFields(0, 0, 0);
    return;
  }
  std::string label = name;
  // Wider signals show their range, as in "DATA[7:0]". ReadCurrentEntry gets the name back by
  // cutting at the bracket.
  if (row->GetBitSize() > 1) label += std::string("[") + row->GetMSB() + ":" + row->GetLSB() + "]";
  SignalLabel->setText(Q(label));
  TOwnedPodList pods(GetPodMap(row));
  for (auto* p = pods.head.next; p != &pods.tail; p = p->next) SignalPods->addItem(Q(p->item->GetString()));
  if (SignalPods->count() > 0) SignalPods->setCurrentRow(0);
  HandlePodSelected();
}

// Rebuilds the left list and leaves it without a current row; callers that want a selection set it
// afterwards. A mark appears only for the kind of problem passed in, so overlaps stay unmarked
// while wrong sizes are shown.
void TEditPodDialog::FillAllLines(int kind) {
  const QSignalBlocker block(AllSignals);
  AllSignals->clear();
  TSigObjList* rows = Rows();
  if (!rows) return;
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next) {
    TSignalObj* row = e->item;
    if (!IsPodSignal(row)) continue;
    std::string line = static_cast<const char*>(row->name);
    if ((kind == kOverlap && IsSignalDulicated(row->name)) || (kind == kWrongSize && IsSignalWrongSize(row->name)))
      line += " *";
    // The tab is written even when the map is empty; the second column is then blank.
    line += '\t';
    line += GetPodMap(row);
    AllSignals->addItem(Q(line));
  }
}

void TEditPodDialog::FillAllPodList(const char* name) {
  // Nothing is checked until OK has found a problem. After that every refill checks again, so
  // marks and message follow the user's corrections and vanish with the last one. Wrong sizes come
  // before overlaps: with both present, the overlaps show once the sizes match.
  if (fErrorState != kNoError)
    fErrorState = CheckSignalsForSize() ? kWrongSize : CheckMapForDuplicate() ? kOverlap : kNoError;
  FillAllLines(fErrorState);
  // An empty name, as ToDialog and CmOk pass it, leaves no line selected.
  if (name && *name) {
    const QSignalBlocker block(AllSignals);
    for (int i = 0; i < AllSignals->count(); ++i)
      if (LineName(AllSignals->item(i)->text()) == name) {
        AllSignals->setCurrentRow(i);
        break;
      }
  }
  switch (fErrorState) {
    case kOverlap:
      Message->setText(tr("Error: Pod Mappings Overlap."));
      break;
    case kWrongSize:
      Message->setText(tr("Error: Signal Mappings do not match signal sizes."));
      break;
    default:
      Message->clear();
  }
}

void TEditPodDialog::DisplayConflicts(int kind) { FillAllLines(kind); }

// Refills the left list as well as the right one, so row number and name are taken before the old
// lines are deleted. The refill may select the last entry used by a button; the clicked row is
// then made current again with signals blocked, which keeps this handler from calling itself.
void TEditPodDialog::HandleSignalSelected() {
  const int i = AllSignals->currentRow();
  if (i < 0) return;
  const std::string name = LineName(AllSignals->item(i)->text());
  FillAllPodList(fEntryName.c_str());
  {
    const QSignalBlocker block(AllSignals);
    if (i < AllSignals->count()) AllSignals->setCurrentRow(i);
  }
  FillSelPodList(name.c_str());
}

void TEditPodDialog::HandlePodSelected() {
  const int i = SignalPods->currentRow();
  TPod pod;
  // With no line chosen, or a text that is no pod text, the pod keeps its zeros and the fields
  // show 0.
  if (i >= 0) pod.SetString(SignalPods->item(i)->text().left(199).toStdString().c_str());
  SetFields(pod.GetPodNumber(), pod.GetBitMSB(), pod.GetBitLSB());
}

void TEditPodDialog::ReadCurrentEntry() {
  const std::string label = SignalLabel->text().left(1023).toStdString();
  // "DATA[7:0]" gives "DATA"; a label without a bracket is taken whole.
  fEntryName = label.substr(0, label.find('['));
  fEntryPod = TPod(FieldValue(PodNumber), FieldValue(PodMsb), FieldValue(PodLsb));
}

void TEditPodDialog::HandleAddClicked() {
  ReadCurrentEntry();
  int error = 0;
  if (fEntryPod.GetBitMSB() >= 8 || fEntryPod.GetBitLSB() >= 8) error = 1;
  // Later checks overwrite earlier ones: pod 30 with bit 9 reports the pod number, and a run too
  // wide for the signal takes precedence over both.
  if (fEntryPod.GetPodNumber() >= 30) error = 2;
  TSignalObj* row = FindRow(fEntryName.c_str());
  if (row) {
    // Subtracting as long long avoids an int overflow for extreme ranges. A signal [3:0] has a
    // span of 3 and so 4 bits; a run [7:0] of width 8 is refused. Only the new run is measured
    // here, not its sum with the pods already present.
    const long long span = static_cast<long long>(row->GetIntMsb()) - row->GetIntLsb();
    if ((span < 0 ? -span : span) + 1 < fEntryPod.GetWidth()) error = 4;
  }
  if (row && error == 0) {
    TOwnedPodList pods(GetPodMap(row));
    // Only an identical run is left out. One that merely overlaps another is added, and the check
    // at OK looks for bits used twice.
    if (!IsInPodList(pods, fEntryPod)) {
      // The list owns the new pod and deletes it at the end of the block; the row gets the map as
      // text.
      pods.addAtTail(new TPod(fEntryPod));
      SetPodMap(row, GetPodStringFromList(pods).c_str());
      Modified();
    }
  }
  FillSelPodList(fEntryName.c_str());
  FillAllPodList(fEntryName.c_str());
  // Set after the refills, which would otherwise overwrite the message.
  switch (error) {
    case 1:
      Message->setText(tr("Error: Bit Size is too large."));
      break;
    case 2:
      Message->setText(tr("Error: Pod Number is too large."));
      break;
    case 4:
      Message->setText(tr("Error: Width is too large for current signal."));
      break;
    default:
      break;
  }
}

void TEditPodDialog::HandleDeleteClicked() {
  ReadCurrentEntry();
  if (TSignalObj* row = FindRow(fEntryName.c_str())) {
    TOwnedPodList pods(GetPodMap(row));
    for (auto* p = pods.head.next; p != &pods.tail; p = p->next) {
      const TPod& pod = *p->item;
      // All three numbers must agree: the entry 0:7 does not delete the pod [7:0].
      if (pod.GetPodNumber() != fEntryPod.GetPodNumber() || pod.GetBitMSB() != fEntryPod.GetBitMSB() ||
          pod.GetBitLSB() != fEntryPod.GetBitLSB())
        continue;
      TPod* gone = p->item;
      // Taken out of the list before it is deleted, as the list's destructor deletes whatever it
      // still holds.
      pods.detach(gone);
      delete gone;
      SetPodMap(row, GetPodStringFromList(pods).c_str());
      Modified();
      // Only the first match goes. Leaving the loop also avoids stepping on from an entry that is
      // no longer in the list.
      break;
    }
  }
  FillSelPodList(fEntryName.c_str());
  FillAllPodList(fEntryName.c_str());
}

void TEditPodDialog::HandleMapEmptyClicked() {
  ReadCurrentEntry();
  // Mapping starts at the entered pod number and LSB; the MSB field plays no part.
  const bool full = MapEmpty(fEntryPod.GetPodNumber(), fEntryPod.GetBitLSB());
  FillSelPodList(fEntryName.c_str());
  FillAllPodList(fEntryName.c_str());
  if (full) Message->setText(kFull);
}

void TEditPodDialog::CmOk() {
  fErrorState = CheckSignalsForSize() ? kWrongSize : CheckMapForDuplicate() ? kOverlap : kNoError;
  const bool stay = fErrorState != kNoError;
  // Marks the signals and shows the message. The check runs again inside, as the error state is
  // already set.
  if (stay) FillAllPodList("");
  // OK takes the proposed maps, also when it stays open to show a problem.
  if (MapsChangedSinceOpen()) Modified();
  ArrangePodOrderedSignalsList();
  // After a stay with changed maps the edit flag is set, so a later cancel no longer takes the
  // proposal back.
  if (stay) return;
  FromDialog();
  TSelfSizingDialog::CmOk();
}

void TEditPodDialog::CmCancel() {
  // The user's own Add, Delete and Map Empty stay; the dialog's proposal
  // alone goes again.
  if (!fUserEdited) RestoreMapsAtOpen();
  TSelfSizingDialog::CmCancel();
}

void InitEditPodDlg(QWidget* mainWindow) {
  // The main window owns the dialog too. If Qt deletes it along with its parent, the destructor
  // clears the pointer and RemoveEditPodDlg finds nothing left to delete.
  if (!gEditPodDialog) gEditPodDialog = new TEditPodDialog(mainWindow);
  gEditPodDialog->setModal(false);
}

void CreateEditPodDlg(QWidget*) {
  if (!gEditPodDialog) return;
  // An open dialog is only brought forward; its lists are not filled again here.
  if (gEditPodDialog->isVisible()) {
    gEditPodDialog->raise();
    gEditPodDialog->activateWindow();
    return;
  }
  gEditPodDialog->show();
}

void CancelEditPodDlg() {
  // A hidden dialog must be left out: its snapshot outlives the closing, and another cancel could
  // write those old maps over newer ones.
  if (gEditPodDialog && gEditPodDialog->isVisible()) gEditPodDialog->CmCancel();
}

void RemoveEditPodDlg() {
  delete gEditPodDialog;
  gEditPodDialog = nullptr;
}

void ExecuteEditPodDlg(QWidget* parent, int) {
  // Independent of the shared dialog, with its own snapshot and edit flag; the number passed in is
  // not used.
  TEditPodDialog dialog(parent);
  dialog.setModal(true);
  kv::ExecDialog(dialog);
}
