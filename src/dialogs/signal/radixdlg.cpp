/*
 * Edits the user-defined radixes of the program's list in place: names, the base their values are
 * written in, and pairs of value and translation. fCurrent is the radix being edited: an element
 * of that list, the dialog's own empty placeholder, or null. The value box, the translation box
 * and the pair list are filled in the order of the radix's nodes, so one index serves all of them.
 * fFilling mutes the text handlers while code changes the boxes, and fPicked holds the index of
 * the pair the user chose, or -1. Edits reach the model at once and end in Changed, which marks
 * the document and redraws; OK is not needed for that.
 */
#include "dialogs/signal/radixdlg.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <cctype>
#include <utility>

#include "core/active.h"
#include "dialogs/misc/dialoghost.h"
#include "model/signals/radix.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/msgbox.h"

TRadixDialog* gRadixDialog = nullptr;

namespace {

// Texts are read from the boxes as 40-byte fields, terminator included.
constexpr int kFieldChars = 39;

// The cut counts UTF-8 bytes, not characters.
std::string Read(const QComboBox* box) {
  std::string s = box->currentText().toStdString();
  if (s.size() > kFieldChars) s.resize(kFieldChars);
  return s;
}

// Strips both ends only: " a b " becomes "a b", and text of nothing but blanks becomes empty.
std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return std::string();
  const std::size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

QString Q(const char* s) { return QString::fromUtf8(s ? s : ""); }

void RadixError(const char* text) {
  kv::MessageBox(text, "Radix Error!", kv::MB_OK | kv::MB_ICONEXCLAMATION);
}

// Adds an entry without selecting it: a box with nothing selected keeps
// nothing selected (Qt selects the first entry of an empty box), since the
// selection says which pair the user picked.
void AddEntry(QComboBox* box, const QString& text) {
  const bool none = box->currentIndex() < 0;
  // Saved because setCurrentIndex(-1) empties the edit field, which would lose what the user is
  // typing.
  const QString edit = box->currentText();
  box->addItem(text);
  if (none) {
    box->setCurrentIndex(-1);
    if (box->isEditable()) box->setEditText(edit);
  }
}

void NameError(const char* text, const char* caption) {
  kv::MessageBox(text, caption, kv::MB_OK | kv::MB_ICONSTOP | kv::MB_TASKMODAL);
}

}  // namespace

TRadixDialog::TRadixDialog(QWidget* parent)
    : TDialogBase(parent, "Create User-Defined Radix"), fPlaceholder(new TUserDefinedRadix("")) {
  setModal(false);
  // Gives the pair handlers a radix with an empty pair list to work on before SetupWindow has run.
  fCurrent = fPlaceholder;
  fName = Id(new QComboBox(this), 1130);
  fName->setEditable(true);
  // Qt must not add entries by itself on Enter: an extra entry would shift the indexes that tie
  // the boxes to the model's lists. The completer goes too, since it would turn typed text into an
  // existing entry.
  fName->setInsertPolicy(QComboBox::NoInsert);
  fName->setCompleter(nullptr);
  fAddRadix = Id(new QPushButton("Add Radix", this), 1128);
  fDeleteRadix = Id(new QPushButton("Delete Radix", this), 1129);
  fDefault = Id(new QComboBox(this), 1125);
  fValue = Id(new QComboBox(this), 1131);
  fValue->setEditable(true);
  fValue->setInsertPolicy(QComboBox::NoInsert);
  fValue->setCompleter(nullptr);
  fTranslation = Id(new QComboBox(this), 1132);
  fTranslation->setEditable(true);
  fTranslation->setInsertPolicy(QComboBox::NoInsert);
  fTranslation->setCompleter(nullptr);
  fPairs = Id(new QListWidget(this), 1124);
  fAddPair = Id(new QPushButton("Add", this), 1126);
  fDeletePair = Id(new QPushButton("Delete", this), 1127);
  // Enter in the dialog shall not press these buttons when one of them has the focus.
  for (QPushButton* b : {fAddRadix, fDeleteRadix, fAddPair, fDeletePair}) b->setAutoDefault(false);
  for (QComboBox* b : {fName, fDefault, fValue, fTranslation}) b->setMinimumWidth(160);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Radix name:", this), 0, 0);
  grid->addWidget(fName, 0, 1);
  grid->addWidget(fAddRadix, 0, 2);
  grid->addWidget(fDeleteRadix, 0, 3);
  grid->addWidget(new QLabel("Values in:", this), 1, 0);
  grid->addWidget(fDefault, 1, 1);
  grid->addWidget(new QLabel("Value:", this), 2, 0);
  grid->addWidget(fValue, 2, 1);
  grid->addWidget(new QLabel("Translation:", this), 3, 0);
  grid->addWidget(fTranslation, 3, 1);
  grid->addWidget(fAddPair, 2, 2);
  grid->addWidget(fDeletePair, 3, 2);
  grid->addWidget(new QLabel("Translations:", this), 4, 0, Qt::AlignTop);
  grid->addWidget(fPairs, 4, 1, 1, 3);
  auto* ok = Id(new QPushButton("OK", this), 1);
  auto* close = Id(new QPushButton("Close", this), 1150);
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(close);
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addLayout(buttons);

  // editTextChanged also fires when code sets the text, which is why its handlers test fFilling.
  // activated does not fire for changes made by code.
  connect(fName, &QComboBox::editTextChanged, this, [this] { HandleRadixNameUpdate(); });
  connect(fName, &QComboBox::activated, this, [this] { HandleRadixNameSelected(); });
  connect(fAddRadix, &QPushButton::clicked, this, [this] { HandleRadixNameAddClicked(); });
  connect(fDeleteRadix, &QPushButton::clicked, this, [this] { HandleRadixNameDeleteClicked(); });
  connect(fDefault, &QComboBox::activated, this, [this] { HandleDefaultRadixSelected(); });
  connect(fValue, &QComboBox::editTextChanged, this, [this] { HandleStateValueUpdate(); });
  connect(fValue, &QComboBox::activated, this, [this] { HandleStateValueSelected(); });
  connect(fTranslation, &QComboBox::editTextChanged, this, [this] { HandleTranslationUpdate(); });
  connect(fTranslation, &QComboBox::activated, this, [this] { HandleTranslationSelected(); });
  connect(fPairs, &QListWidget::itemSelectionChanged, this, [this] { HandleListSelected(); });
  connect(fAddPair, &QPushButton::clicked, this, [this] { HandleListAddClicked(); });
  connect(fDeletePair, &QPushButton::clicked, this, [this] { HandleListDeleteClicked(); });
  connect(ok, &QPushButton::clicked, this, [this] { CmOk(); });
  connect(close, &QPushButton::clicked, this, [this] { CmClose(); });
  // The name and translation boxes are watched together with their edit fields, because focus may
  // be reported for either. The value box is watched for the end of an edit only.
  fName->installEventFilter(this);
  fName->lineEdit()->installEventFilter(this);
  fTranslation->installEventFilter(this);
  fTranslation->lineEdit()->installEventFilter(this);
  fValue->installEventFilter(this);
}

TRadixDialog::~TRadixDialog() {
  // Only the placeholder belongs to the dialog. Listed radixes stay with their list.
  delete fPlaceholder;
  if (gRadixDialog == this) gRadixDialog = nullptr;
}

bool TRadixDialog::eventFilter(QObject* watched, QEvent* event) {
  // A box's edit that ends (focus leaves, Enter) makes Qt select the entry
  // that matches the typed text; that is no pick of the user's.
  // The box holds the focus for its edit field and hands it the events.
  if (watched == fValue || watched == fTranslation) {
    const bool ends = event->type() == QEvent::FocusOut ||
                      (event->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter));
    // Set before Qt handles the event, so the activated signal that follows finds the flag and is
    // dropped. The next key press or focus gain clears it, so a pick made afterwards with the
    // arrow keys counts.
    if (ends) fEditEnding = true;
    else if (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress) fEditEnding = false;
  }
  if (event->type() == QEvent::FocusIn && !fFilling) {
    if (watched == fName || watched == fName->lineEdit()) HandleRadixNameSetFocus();
    else if (watched == fTranslation || watched == fTranslation->lineEdit()) HandleTranslationSetFocus();
  }
  // The event is passed on in every case; the filter just observes it.
  return TDialogBase::eventFilter(watched, event);
}

// Counts from 0 in list order, the order in which the name box is filled and extended, so an
// entry's index finds its radix. Null when the index is out of range.
TUserDefinedRadix* TRadixDialog::RadixAt(int i) {
  TUserDefinedRadixList* list = GetUserDefinedRadixes();
  int n = 0;
  for (DListElement<TUserDefinedRadix*>* e = list->head.next; e != &list->tail; e = e->next, ++n)
    if (n == i) return e->item;
  return nullptr;
}

void TRadixDialog::Changed() {
  IDialogsHost& host = GetDialogsHost();
  host.SetDocumentDirty();
  host.RedrawDgm();
}

// Null and the placeholder also answer true, so callers still have to test fCurrent. The search
// compares pointers without following fCurrent, which may point to a deleted radix.
bool TRadixDialog::CurrentIsLive() {
  if (!fCurrent || fCurrent == fPlaceholder) return true;
  TUserDefinedRadixList* list = GetUserDefinedRadixes();
  for (DListElement<TUserDefinedRadix*>* e = list->head.next; e != &list->tail; e = e->next)
    if (e->item == fCurrent) return true;
  // Its diagram was closed or another one became active under the open
  // dialog: the radix is gone, and nothing may touch it.
  UsePlaceholder();
  ClearRadixNodeBoxes();
  return false;
}

// Makes a fresh placeholder rather than reusing the old one, so that pairs added to the old one do
// not show up again.
void TRadixDialog::UsePlaceholder() {
  delete fPlaceholder;
  fPlaceholder = new TUserDefinedRadix("");
  fCurrent = fPlaceholder;
}

// ---------------------------------------------------------------------------
// Filling

void TRadixDialog::SetupWindow() {
  // Filling sets edit texts, which would otherwise run the text handlers and enable buttons
  // halfway through.
  fFilling = true;
  fName->clear();
  fDefault->clear();
  fName->setEnabled(true);
  fDefault->setEnabled(true);
  for (QWidget* w : {static_cast<QWidget*>(fValue), static_cast<QWidget*>(fTranslation),
                     static_cast<QWidget*>(fPairs), static_cast<QWidget*>(fAddRadix),
                     static_cast<QWidget*>(fDeleteRadix), static_cast<QWidget*>(fAddPair),
                     static_cast<QWidget*>(fDeletePair)})
    w->setEnabled(false);
  // The names come first because FillRadixNames chooses fCurrent, which the two calls after it
  // read. It also enables the value, translation and pair widgets again when a radix exists; the
  // buttons stay disabled until the user acts.
  FillRadixNames();
  FillDefaultRadix();
  FillRadixNodeBoxes();
  fFilling = false;
}

void TRadixDialog::FillRadixNames() {
  TUserDefinedRadixList* list = GetUserDefinedRadixes();
  for (DListElement<TUserDefinedRadix*>* e = list->head.next; e != &list->tail; e = e->next)
    AddEntry(fName, Q(e->item->Name));
  if (TUserDefinedRadix* first = RadixAt(0)) {
    fCurrent = first;
    // Sets the text without selecting the entry, so the box still counts as having no pick.
    fName->setEditText(Q(first->Name));
    fValue->setEnabled(true);
    fTranslation->setEnabled(true);
    fPairs->setEnabled(true);
  } else {
    // With no radix, the default box shows "hex" and the pair boxes stay empty.
    fCurrent = nullptr;
  }
}

void TRadixDialog::FillDefaultRadix() {
  for (const char* r : {"hex", "bin", "dec"}) fDefault->addItem(r);
  fDefault->setCurrentText(fCurrent ? Q(fCurrent->DefaultRadix) : QString("hex"));
}

void TRadixDialog::ClearRadixNodeBoxes() {
  // The rows are about to go, so an index kept from before would name a wrong pair later.
  fPicked = -1;
  // The old value is put back at the end instead of false, since callers may already be filling.
  const bool was = fFilling;
  fFilling = true;
  fValue->clear();
  fTranslation->clear();
  fPairs->clear();
  fFilling = was;
}

// Rebuilds the boxes and the list from the nodes in a single pass, which is what makes row i of
// each stand for node i. A null fCurrent just leaves them empty.
void TRadixDialog::FillRadixNodeBoxes() {
  ClearRadixNodeBoxes();
  if (!fCurrent) return;
  const bool was = fFilling;
  fFilling = true;
  TRadixNodeList* pairs = fCurrent->Translations;
  for (DListElement<TRadixNode*>* e = pairs->head.next; e != &pairs->tail; e = e->next) {
    AddEntry(fValue, Q(e->item->Value));
    AddEntry(fTranslation, Q(e->item->Translation));
    fPairs->addItem(Q(e->item->Value) + "\t" + Q(e->item->Translation));
  }
  // The first pair is shown as text only. Nothing is selected and fPicked stays -1, so adding a
  // pair checks its translation against every node.
  if (pairs->head.next != &pairs->tail) {
    fValue->setEditText(Q(pairs->head.next->item->Value));
    fTranslation->setEditText(Q(pairs->head.next->item->Translation));
  }
  fFilling = was;
}

// ---------------------------------------------------------------------------
// Radix names

void TRadixDialog::HandleRadixNameUpdate() {
  if (fFilling) return;
  fDeleteRadix->setEnabled(false);
  const std::string name = Trim(Read(fName));
  if (name.empty()) {
    fAddRadix->setEnabled(false);
    return;
  }
  fAddRadix->setEnabled(true);
  // Typing the full name of an existing radix switches to it and shows its pairs. Add stays
  // enabled even then; HandleRadixNameAddClicked refuses the duplicate.
  if (TUserDefinedRadix* r = FindUserDefinedRadix(name.c_str())) {
    fCurrent = r;
    FillRadixNodeBoxes();
  }
}

void TRadixDialog::HandleRadixNameSetFocus() { fDeleteRadix->setEnabled(!Read(fName).empty()); }

void TRadixDialog::HandleRadixNameSelected() {
  const int i = fName->currentIndex();
  // No entry is chosen, so there is nothing to delete or translate.
  if (i < 0) {
    for (QWidget* w : {static_cast<QWidget*>(fAddRadix), static_cast<QWidget*>(fDeleteRadix),
                       static_cast<QWidget*>(fValue), static_cast<QWidget*>(fTranslation),
                       static_cast<QWidget*>(fPairs)})
      w->setEnabled(false);
    return;
  }
  fDeleteRadix->setEnabled(true);
  if (TUserDefinedRadix* r = FindUserDefinedRadix(fName->itemText(i).toStdString().c_str())) {
    fCurrent = r;
    fDefault->setCurrentText(Q(r->DefaultRadix));
    fValue->setEnabled(true);
    fTranslation->setEnabled(true);
    fPairs->setEnabled(true);
    FillRadixNodeBoxes();
  }
}

void TRadixDialog::HandleRadixNameAddClicked() {
  const std::string name = Trim(Read(fName));
  bool alnum = true;
  // The unsigned char matters: std::isalnum is undefined for negative values, which the bytes of
  // non-ASCII text can be as plain char. Blanks inside the name and signs such as "_" fail, so
  // "my_radix" is refused.
  for (unsigned char c : name) alnum = alnum && std::isalnum(c);
  if (IsRadixNameExists(name.c_str())) {
    NameError("Radix name already exists!", "Duplicated radix name");
  } else if (!alnum) {
    // An empty name passes the character test, since the loop never runs; the next branch catches
    // it and adds nothing, without a message.
    NameError("Radix name should contain numeric and alpha characters only!", "Invalid radix name");
  } else if (!name.empty()) {
    fValue->setEnabled(true);
    fTranslation->setEnabled(true);
    fPairs->setEnabled(true);
    auto* radix = new TUserDefinedRadix(name.c_str());
    radix->DefaultRadix = "hex";
    // Added at the tail, as AddEntry does in the name box below, so entry and radix keep the same
    // index for a later deletion.
    GetUserDefinedRadixes()->addAtTail(radix);
    fCurrent = radix;
    fDefault->setCurrentText("hex");
    // AddEntry may set the edit text again, which would run HandleRadixNameUpdate.
    fFilling = true;
    AddEntry(fName, Q(name.c_str()));
    fFilling = false;
    ClearRadixNodeBoxes();
    Changed();
  }
  fAddRadix->setEnabled(false);
}

void TRadixDialog::HandleRadixNameDeleteClicked() {
  const QString text = fName->currentText();
  int entry = -1;
  // The text must match an entry exactly, case and blanks included. Otherwise nothing is deleted.
  for (int i = 0; i < fName->count() && entry < 0; ++i)
    if (fName->itemText(i) == text) entry = i;
  if (entry >= 0) {
    fFilling = true;
    fName->removeItem(entry);
    fFilling = false;
    TUserDefinedRadix* doomed = RadixAt(entry);
    if (doomed) {
      // Rows that use the radix are converted first, while it is still in the list and its name
      // and default radix are still alive.
      UpdateUserDefinedRadix(doomed->Name, doomed->DefaultRadix);
      GetUserDefinedRadixes()->detach(doomed, 0);
      // Cleared before the deletion so that fCurrent does not point to freed memory. The lines
      // below then move to the first remaining radix, or to a new placeholder when none is left.
      if (fCurrent == doomed) fCurrent = nullptr;
      delete doomed;
    }
    if (TUserDefinedRadix* first = RadixAt(0)) fCurrent = first;
    else UsePlaceholder();
    fFilling = true;
    fName->setEditText(QString());
    fFilling = false;
    ClearRadixNodeBoxes();
    Changed();
  }
  fDeleteRadix->setEnabled(false);
}

// Moves each row that uses the named radix to its default radix. Clocks and spacers are passed
// over.
void TRadixDialog::UpdateUserDefinedRadix(const char* name, const char* defaultRadix) {
  TSigObjList* rows = gActiveDiagram().scrSignals;
  if (!rows) return;
  // Copies, so the loop does not depend on the caller's strings. A null default radix means "hex".
  const std::string gone = name ? name : "", to = defaultRadix ? defaultRadix : "hex";
  for (TSigObjIterator it(*rows); it.NotAtTail(); it.PostInc()) {
    TSignalObj* row = it.Current();
    if (row->IsClock() || row->IsSpacer() || gone != static_cast<const char*>(row->GetRadix())) continue;
    // A bus shows its members' values; it only needs a radix that exists.
    if (!row->IsBus())
      if (TSignal* sig = row->ToSignal()) {
        // The values go through binary: for a radix "color" with default "hex", from "color" to
        // "bin" and then from "bin" to "hex". SetRadix follows, once the values are in the new
        // form.
        sig->ConvertRadix(gone.c_str(), "bin");
        sig->ConvertRadix("bin", to.c_str());
      }
    row->SetRadix(to.c_str());
  }
  GetRowsHost().InvalidateDrawWnd(true);
}

// ---------------------------------------------------------------------------
// Default radix

void TRadixDialog::HandleDefaultRadixSelected() {
  if (!CurrentIsLive()) return;
  // The placeholder is no radix of the diagram, so a choice made for it is not stored.
  if (fDefault->currentIndex() < 0 || !fCurrent || fCurrent == fPlaceholder) return;
  std::string chosen = fDefault->currentText().toStdString();
  if (chosen.size() > 7) chosen.resize(7);
  // Picking the same base again must not mark the document as changed.
  if (chosen == static_cast<const char*>(fCurrent->DefaultRadix)) return;
  // The values are converted before DefaultRadix is overwritten, because the conversion needs the
  // old base. From "hex" to "dec", the value "1F" becomes "31".
  UpdateStateTranslations(fCurrent->DefaultRadix, chosen.c_str());
  fCurrent->DefaultRadix = chosen.c_str();
  FillRadixNodeBoxes();
  Changed();
}

void TRadixDialog::UpdateStateTranslations(const char* oldRadix, const char* newRadix) {
  TRadixNodeList* pairs = fCurrent->Translations;
  const std::string from = oldRadix ? oldRadix : "", to = newRadix ? newRadix : "";
  for (DListElement<TRadixNode*>* e = pairs->head.next; e != &pairs->tail; e = e->next) {
    std::string v = static_cast<const char*>(ConvertExStateToRadix(e->item->Value, from.c_str(), to.c_str(), 0.0, 0.0, 20000));
    // Leading zeros go, as they do when a pair is added, so both ways store the same form: "001F"
    // becomes "1F", and "0000" or an empty result becomes "0".
    const std::size_t nz = v.find_first_not_of('0');
    v = nz == std::string::npos ? std::string("0") : v.substr(nz);
    e->item->Value = v.c_str();
  }
}

// ---------------------------------------------------------------------------
// Pairs

void TRadixDialog::HandleStateValueUpdate() {
  if (fFilling) return;
  // Add needs a value that is not blank. Whether it fits the radix is tested when the button is
  // clicked.
  fAddPair->setEnabled(!Trim(Read(fValue)).empty());
  fDeleteRadix->setEnabled(false);
}

void TRadixDialog::HandleStateValueSelected() {
  // Reads the flag and clears it in one step, so the end of one edit suppresses at most one
  // activation.
  if (std::exchange(fEditEnding, false)) return;
  // Picking a value also selects the translation with the same index. fPicked later lets
  // HandleListAddClicked keep this pair out of its duplicate check.
  fPicked = fValue->currentIndex();
  fTranslation->setEnabled(true);
  fTranslation->setCurrentIndex(fValue->currentIndex());
  fDeleteRadix->setEnabled(false);
}

void TRadixDialog::HandleTranslationUpdate() {
  if (fFilling) return;
  fAddPair->setEnabled(!Trim(Read(fTranslation)).empty());
  fDeleteRadix->setEnabled(false);
}

void TRadixDialog::HandleTranslationSetFocus() {
  const int i = fTranslation->currentIndex();
  fLastTranslation = i >= 0 ? fTranslation->itemText(i).toStdString() : std::string();
  // Enabled even when the text is empty; HandleListAddClicked then asks for a translation.
  fAddPair->setEnabled(true);
  fDeleteRadix->setEnabled(false);
}

void TRadixDialog::HandleTranslationSelected() {
  if (std::exchange(fEditEnding, false)) return;
  const int i = fTranslation->currentIndex();
  // The counterpart of HandleStateValueSelected: picking a translation brings up its value.
  fPicked = i;
  if (i >= 0) {
    fValue->setCurrentIndex(i);
    fLastValue = fValue->itemText(i).toStdString();
    fLastTranslation = fTranslation->itemText(i).toStdString();
  }
  fDeleteRadix->setEnabled(false);
}

void TRadixDialog::HandleListSelected() {
  const int i = fPairs->currentRow();
  // The current row can remain set after the selection has been cleared, so both are tested.
  const bool selected = i >= 0 && !fPairs->selectedItems().isEmpty();
  fDeletePair->setEnabled(selected);
  fPicked = selected ? i : -1;
  if (selected) {
    fValue->setEnabled(true);
    fTranslation->setEnabled(true);
    // Showing the selected pair is no edit; unmuted, the text handlers would enable the Add
    // button.
    fFilling = true;
    fValue->setCurrentIndex(i);
    fTranslation->setCurrentIndex(i);
    fFilling = false;
    fLastValue = fValue->itemText(i).toStdString();
    fLastTranslation = fTranslation->itemText(i).toStdString();
  }
  fDeleteRadix->setEnabled(false);
}

// Compares exactly, case included. leaveOut is the index of a pair to skip; -1 skips none, as the
// count starts at 0.
bool TRadixDialog::IsDupTranslation(const std::string& translation, int leaveOut) const {
  if (!fCurrent) return false;
  int n = 0;
  TRadixNodeList* pairs = fCurrent->Translations;
  for (DListElement<TRadixNode*>* e = pairs->head.next; e != &pairs->tail; e = e->next, ++n)
    if (n != leaveOut && translation == static_cast<const char*>(e->item->Translation)) return true;
  return false;
}

void TRadixDialog::HandleListAddClicked() {
  // Another diagram may have become active since the radix was chosen, so this comes before any
  // use of fCurrent.
  if (!CurrentIsLive()) return;
  std::string value = Read(fValue);
  if (value.empty() || !fCurrent) {
    RadixError("Please enter a value to translate!");
    fValue->setFocus();
    fAddPair->setEnabled(false);
    return;
  }
  // Brings the value to its stored form, without leading zeros and blanks: "001 F" becomes "1F",
  // and "000", which leaves nothing, becomes "0".
  std::size_t lead = 0;
  while (lead < value.size() && value[lead] == '0') ++lead;
  std::string digits;
  for (char c : value.substr(lead))
    if (c != ' ') digits += c;
  if (digits.empty()) digits = "0";
  const std::string translation = Read(fTranslation);
  // The digits must suit the radix's base, so "1F" is refused under "dec".
  if (!IsValidUnderRadix(digits.c_str(), fCurrent->DefaultRadix)) {
    RadixError("Please enter a correct value to corresponding radix!");
    fValue->setFocus();
  } else if (translation.empty()) {
    RadixError("Please enter a translation!");
    fTranslation->setFocus();
  } else if (IsDupTranslation(translation, fPicked)) {
    RadixError("A duplicated translation found!\nPlease enter a different translation!");
    fTranslation->setFocus();
  } else {
    // The first node with the same value or the same translation is overwritten; without one a new
    // pair is appended. Given 1 = RED and 2 = BLUE, entering 2 and GREEN changes the second pair.
    // Picking the first and entering 3 with RED turns it into 3 = RED, since the duplicate check
    // left it out.
    TRadixNodeList* pairs = fCurrent->Translations;
    int n = 0;
    DListElement<TRadixNode*>* found = nullptr;
    for (DListElement<TRadixNode*>* e = pairs->head.next; e != &pairs->tail && !found; e = e->next, ++n)
      if (digits == static_cast<const char*>(e->item->Value) || translation == static_cast<const char*>(e->item->Translation))
        found = e;
    fFilling = true;
    const QString line = Q(digits.c_str()) + "\t" + Q(translation.c_str());
    if (!found) {
      fCurrent->AddNode(digits.c_str(), translation.c_str());
      AddEntry(fValue, Q(digits.c_str()));
      AddEntry(fTranslation, Q(translation.c_str()));
      fPairs->addItem(line);
    } else {
      // The loop counts once more after a match before it stops, so a match on the first node ends
      // with n at 1 and its row is 0.
      const int at = n - 1;
      fLastValue = static_cast<const char*>(found->item->Value);
      fLastTranslation = static_cast<const char*>(found->item->Translation);
      found->item->Value = digits.c_str();
      found->item->Translation = translation.c_str();
      if (QListWidgetItem* item = fPairs->item(at)) item->setText(line);
    }
    fFilling = false;
    // The pick is used up. The next entry is checked against every pair until the user picks
    // again.
    fPicked = -1;
    Changed();
  }
  // Also after a refusal: Add comes back when a text changes or the translation box gets the
  // focus.
  fAddPair->setEnabled(false);
}

void TRadixDialog::HandleListDeleteClicked() {
  if (!CurrentIsLive()) return;
  // Read before the widgets change, since removing the row moves the current one. The same index
  // then removes the entries of both boxes and the node.
  const int i = fPairs->currentRow();
  if (i >= 0 && fCurrent && !fPairs->selectedItems().isEmpty()) {
    fFilling = true;
    // takeItem hands the item over to the caller, who has to delete it.
    delete fPairs->takeItem(i);
    fValue->removeItem(i);
    fTranslation->removeItem(i);
    fFilling = false;
    TRadixNodeList* pairs = fCurrent->Translations;
    int n = 0;
    for (DListElement<TRadixNode*>* e = pairs->head.next; e != &pairs->tail; e = e->next, ++n)
      if (n == i) {
        TRadixNode* doomed = e->item;
        pairs->detach(doomed, 0);
        delete doomed;
        // The node has been detached by now, so the loop must not go on to e->next.
        break;
      }
    // The later pairs have moved up by one, so an old index would point to a different pair.
    fPicked = -1;
    // After the last pair, this also removes texts left in the edit fields.
    if (pairs->head.next == &pairs->tail) ClearRadixNodeBoxes();
    Changed();
  }
  fDeletePair->setEnabled(false);
}

// ---------------------------------------------------------------------------
// The one instance

void InitRadixDialog(QWidget* mainWindow) {
  // A second call keeps the existing dialog.
  if (!gRadixDialog) gRadixDialog = new TRadixDialog(mainWindow);
}

void CreateRadixDialog(QWidget*) {
  if (!gRadixDialog) InitRadixDialog();
  if (!gRadixDialog->isVisible()) {
    // A closed dialog is filled again from the current list each time it opens, as the radixes may
    // have changed meanwhile. An open one is just brought to the front, which keeps what the user
    // has typed.
    gRadixDialog->SetupWindow();
    gRadixDialog->show();
  } else {
    gRadixDialog->show();
    gRadixDialog->raise();
    gRadixDialog->activateWindow();
  }
}

void CancelRadixDlg() {
  // Closes through CmClose, the handler of the Close button.
  if (gRadixDialog && gRadixDialog->isVisible()) gRadixDialog->CmClose();
}

// The destructor resets gRadixDialog, so calling this twice does no harm and CreateRadixDialog can
// make a new dialog later.
void RemoveRadixDlg() { delete gRadixDialog; }
