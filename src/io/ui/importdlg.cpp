/*
 * Runs the import dialog from showing a loader's scope tree to handing the chosen signals to that
 * loader. CreateImportWaveformDlg attaches the loader and fills the window; Add and Remove then
 * edit the loader's own list of chosen signals together with the visible list, so row i of one is
 * entry i of the other. The root and the chosen list are pointers into the loader, so everything
 * that uses them has to finish before the loader is deleted. Load keeps the loader for another
 * round, while OK and Cancel end in DropLoader and may call the put-back function if no row came
 * in.
 */
#include "io/ui/importdlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/diagrammanager.h"
#include "io/import/importcore.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "platform/qt/qtplatform.h"
#include "platform/qt/sfttree.h"

// Set by InitImportWaveformDlg and cleared by the destructor, so a null here means that the next
// CreateImportWaveformDlg builds a new dialog.
TImportWaveformDlg* gImportWaveformDlg = nullptr;

namespace {
// A scope the file left without a name (Verilator's top, probe tools) shows
// a placeholder, not a blank row; the names of the rows stay as the file
// gives them.
const char* TreeText(TTreeNode* node) {
  const char* name = node->GetName();
  // The || binds before the ?:, so a signal node returns its name as it is and the placeholder is
  // left to scopes.
  return node->GetSignal() || (name && *name) ? name : "(unnamed)";
}

QString TimeText(double t) {
  TMyString text;
  TFixTime(t).StrValue(text);
  return kv::ToQt(text);
}
}  // namespace

TImportWaveformDlg::TImportWaveformDlg(QWidget* parent) : TDialogBase(parent, "Import Waveforms") {
  setModal(false);
  setObjectName("ImportWaveform");
  fTree = Id(new TSftTree(this, IDC_SIGNAL_TREE), IDC_SIGNAL_TREE);
  fList = Id(new QListWidget(this), IDC_IMPORT_LIST);
  fList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Sorting would break the match between list rows and chosen entries that HandleRemoveClicked
  // counts on.
  fList->setSortingEnabled(false);
  fAdd = Id(new QPushButton("&Add >>", this), IDC_ADD);
  fRemove = Id(new QPushButton("<< &Remove", this), IDC_REMOVE);
  fLoad = Id(new QPushButton("&Load", this), IDC_LOAD);
  fOk = Id(new QPushButton("OK", this), 1);
  auto* cancel = Id(new QPushButton("Cancel", this), 2);
  // In a QDialog a push button is auto-default unless told otherwise, and a focused one would take
  // Enter. With that off for the others, Enter stays with OK.
  for (QPushButton* b : {fAdd, fRemove, fLoad, cancel}) b->setAutoDefault(false);
  fOk->setDefault(true);
  fStart = Id(new QLineEdit(this), IDC_START_TIME);
  fEnd = Id(new QLineEdit(this), IDC_END_TIME);
  fStart->setMaxLength(14);
  fEnd->setMaxLength(14);
  fStartLabel = new QLabel(this);
  fEndLabel = new QLabel(this);

  const int listWidth = fontMetrics().horizontalAdvance(QString(28, 'x'));
  fTree->setMinimumSize(listWidth, fontMetrics().height() * 18);
  // Long hierarchical names are read whole by scrolling, not cut at the
  // tree's edge: the column is as wide as its widest open row.
  fTree->SetOpenEnded(true);
  fList->setMinimumSize(listWidth, fontMetrics().height() * 18);
  const QImage pictures[3] = {style()->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16, 16).toImage(),
                              style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16).toImage(),
                              style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16).toImage()};
  fTree->SetBitmaps(pictures);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Available Signals:", this), 0, 0);
  grid->addWidget(new QLabel("Signals To Import:", this), 0, 2);
  grid->addWidget(fTree, 1, 0);
  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  middle->addWidget(fAdd);
  middle->addWidget(fRemove);
  middle->addStretch(1);
  grid->addLayout(middle, 1, 1);
  grid->addWidget(fList, 1, 2);
  auto* range = new QHBoxLayout;
  range->addWidget(fStartLabel);
  range->addWidget(fStart, 1);
  range->addSpacing(12);
  range->addWidget(fEndLabel);
  range->addWidget(fEnd, 1);
  grid->addLayout(range, 2, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(fLoad);
  buttons->addWidget(fOk);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 3, 0, 1, 3);
  // The tree and the list share any extra width equally; the column of the Add and Remove buttons
  // keeps its natural size.
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);

  connect(fAdd, &QPushButton::clicked, this, [this] { HandleAddClicked(); });
  connect(fRemove, &QPushButton::clicked, this, [this] { HandleRemoveClicked(); });
  connect(fLoad, &QPushButton::clicked, this, [this] { HandleLoadClicked(); });
  connect(fOk, &QPushButton::clicked, this, [this] { CmOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { CmCancel(); });
  connect(fList, &QListWidget::itemSelectionChanged, this, [this] { HandleImportListSelected(); });
  // Bound to the selection and not to the mouse, so choosing a row with the keyboard updates the
  // Add button as well.
  connect(fTree, &QTreeWidget::itemSelectionChanged, this, [this] { EvLButtonDown(); });
  connect(fTree, &QTreeWidget::itemExpanded, this, [this] { EvLButtonExpandCollapse(); });
  connect(fTree, &QTreeWidget::itemCollapsed, this, [this] { EvLButtonExpandCollapse(); });
}

// The chosen list is part of the loader, so it is emptied while the loader still exists. A dialog
// destroyed while open thereby frees a loader that neither OK nor Cancel has taken away.
TImportWaveformDlg::~TImportWaveformDlg() {
  if (gImportWaveformDlg == this) gImportWaveformDlg = nullptr;
  if (fChosen) fChosen->flush(0);
  delete fLoader;
}

// The three pointers change together, so that the root and the chosen list belong to the current
// loader or are null with it.
void TImportWaveformDlg::SetLoader(TSignalLoader* loader) {
  fLoader = loader;
  fRoot = loader ? &loader->Root : nullptr;
  fChosen = loader ? &loader->ChosenSignals : nullptr;
}

// The order matters: Load and OK are disabled first because ToDialog enables them again when
// signals are already chosen, and the row header is sized last because filling the tree sets a
// width of its own.
void TImportWaveformDlg::SetupWindow() {
  fMaxLength = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{fStart, fEnd, fTree, fList, fAdd}) w->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{fRemove, fLoad, fOk}) w->setEnabled(false);
  ToDialog();
  SetRowHeaderButtonSize();
}

void TImportWaveformDlg::ToDialog() {
  TTimingDiagramDocument* doc = GetTimingDocument();
  const double start = doc ? doc->ImportStartTime : 0.0;
  const double end = doc ? doc->ImportEndTime : kImportEndOfTime;
  // A negative start is shown as 0, and an end equal to kImportEndOfTime as the word END, which
  // FromDialog turns back into the same constant.
  fStart->setText(start < 0 ? QString("0") : TimeText(start));
  fEnd->setText(end == kImportEndOfTime ? QString("END") : TimeText(end));
  TOptions* o = GetOptions();
  const QString unit = o ? QString(o->GetDisplayTimeUnitStr()) : QString("ns");
  fStartLabel->setText(QString("Import Start Time (%1):").arg(unit));
  fEndLabel->setText(QString("Import End Time (%1):").arg(unit));
  FillAvailableSigList();
  fList->clear();
  // Signals chosen before the window opened keep their positions.
  if (fChosen)
    for (auto* e = fChosen->head.next; e != &fChosen->tail; e = e->next)
      fList->addItem(kv::ToQt(e->item->name));
  // Runs after the list was refilled from the chosen signals, so the diagram's own signals are
  // appended behind them and duplicates are dropped.
  AddScrSignalsToImportedSigList();
  if (fChosen && fChosen->head.next != &fChosen->tail) {
    fLoad->setEnabled(true);
    fOk->setEnabled(true);
  }
}

// Makes one row per node in the order of the iterator, with the depth as its level. Without a root
// the tree stays empty and the item count is 0.
void TImportWaveformDlg::FillAvailableSigList() {
  fTree->ResetContent();
  fItemCount = 0;
  if (!fRoot) return;
  fRoot->SetName("All Signals");
  for (TTreeNodeIterator it(fRoot); it.Valid(); it.GoNextTreeNode()) {
    const int row = fTree->AddString(TreeText(it.GetNode()));
    // The row carries the node's address, which HandleAddClicked casts back. Rows must therefore
    // be cleared before the loader's tree is freed.
    fTree->SetItemData(row, reinterpret_cast<std::uintptr_t>(it.GetNode()));
    fTree->SetItemLevel(row, it.GetTreeLevel());
    ++fItemCount;
  }
  if (fItemCount > 0) fTree->Expand(0, true, false);
  fTree->SetCalcVisibleOnly(false);
  fTree->SetCalcLimit(0);
  fTree->SetRowHeaderWidth(fTree->CalcOptimalRowHeaderWidth());
  FitTreeColumn();
}

void TImportWaveformDlg::FitTreeColumn() {
  fTree->MakeColumnOptimal(0);
  // Never narrower than the tree, so that a selected row is marked across.
  if (fTree->columnWidth(0) < fTree->viewport()->width()) fTree->setColumnWidth(0, fTree->viewport()->width());
  fTree->RecalcHorizontalExtent();
}

// Overrides the width set by FillAvailableSigList for larger trees: 250 nodes give 28 and 1000
// nodes give 36, while up to 99 nodes keep the calculated width.
void TImportWaveformDlg::SetRowHeaderButtonSize() {
  int nodes = 0;
  for (TTreeNodeIterator it(fRoot); it.Valid(); it.GoNextTreeNode()) ++nodes;
  if (nodes > 999) fTree->SetRowHeaderWidth(36);
  else if (nodes > 99) fTree->SetRowHeaderWidth(28);
}

// Preselects the diagram's signals that are also in the tree. They are compared by address, so a
// signal of the same name that is another object is not taken.
void TImportWaveformDlg::AddScrSignalsToImportedSigList() {
  if (!fRoot || !GetTimingDocument()) return;
  // One walk of the tree, not one per row.
  std::unordered_set<const TSignal*> inTree;
  for (TTreeNodeIterator it(fRoot); it.Valid(); it.GoNextTreeNode())
    if (TSignal* s = it.GetSignal()) inTree.insert(s);
  TSigObjList* rows = GetScrSignals();
  for (auto* e = rows->head.next; e != &rows->tail; e = e->next)
    if (TSignal* s = e->item ? e->item->ToSignal() : nullptr; s && inTree.count(s)) AddSignalToImportedSigList(s);
}

// Appends to both lists or to neither, which keeps their positions equal. The search through the
// chosen list makes each call linear, so this suits single signals and not whole scopes.
void TImportWaveformDlg::AddSignalToImportedSigList(TSignal* signal) {
  if (!fChosen || !signal || fChosen->getPos(signal) >= 0) return;
  fChosen->addAtTail(signal);
  fList->addItem(kv::ToQt(signal->name));
}

void TImportWaveformDlg::AddTreeNodeToImportedSigList(TTreeNodeIterator cursor) {
  if (!cursor.Valid()) return;
  // The end is the first node outside the subtree, so the loop takes the node itself and
  // everything below it. For a leaf that is just the one node.
  TTreeNodeIterator end = cursor;
  end.GoNextNonSubNode();
  // Membership is asked once per signal: a set of what is chosen keeps a
  // large scope's Add linear.
  std::unordered_set<const TSignal*> chosen;
  for (auto* e = fChosen->head.next; e != &fChosen->tail; e = e->next) chosen.insert(e->item);
  QStringList names;
  for (; !(cursor == end); cursor.GoNextTreeNode()) {
    TSignal* s = cursor.GetSignal();
    // Scopes have no signal and are passed over. A failed insert means the signal is already
    // chosen, so selecting both a scope and a signal inside it adds that signal once.
    if (!s || !chosen.insert(s).second) continue;
    fChosen->addAtTail(s);
    names << kv::ToQt(s->name);
    fMaxLength = std::max(fMaxLength, static_cast<int>(s->name.Len()));
  }
  fList->addItems(names);
}

void TImportWaveformDlg::HandleAddClicked() {
  if (!fChosen) return;
  // Room for every row being selected, and at least one element so that the buffer exists even for
  // an empty tree.
  std::vector<int> rows(static_cast<std::size_t>(std::max(fItemCount, 1)));
  const int n = fTree->GetSelItems(fItemCount, rows.data());
  for (int i = 0; i < n; ++i)
    AddTreeNodeToImportedSigList(TTreeNodeIterator(reinterpret_cast<TTreeNode*>(fTree->GetItemData(rows[static_cast<std::size_t>(i)]))));
  if (n > 0) {
    fLoad->setEnabled(true);
    fOk->setEnabled(true);
  }
  // Stays off until the selection changes or a branch is opened or closed, as the current
  // selection has just been added.
  fAdd->setEnabled(false);
}

void TImportWaveformDlg::HandleRemoveClicked() {
  if (!fChosen) return;
  std::vector<int> positions;
  for (QListWidgetItem* item : fList->selectedItems()) positions.push_back(fList->row(item));
  if (positions.empty()) return;
  // Removal goes from the top down, and each removal moves the later rows up by one, so j is
  // subtracted. With rows 1, 3 and 4 selected, the positions removed are 1, 2 and 2.
  std::sort(positions.begin(), positions.end());
  for (std::size_t j = 0; j < positions.size(); ++j) {
    const int p = positions[j] - static_cast<int>(j);
    auto* e = fChosen->head.next;
    for (int i = 0; i < p && e != &fChosen->tail; ++i) e = e->next;
    if (e != &fChosen->tail) {
      // The entry at p, not the first entry with its signal.
      auto* before = e->prev;
      before->next = e->next;
      e->next->prev = before;
      delete e;
    }
    // takeItem gives up ownership of the row, so it is deleted here. It has to go in the same pass
    // as the chosen entry, or the next position would mean different signals in the two lists.
    delete fList->takeItem(p);
  }
  fRemove->setEnabled(false);
  if (fChosen->head.next == &fChosen->tail) {
    fLoad->setEnabled(false);
    fOk->setEnabled(false);
  }
}

void TImportWaveformDlg::HandleImportListSelected() { fRemove->setEnabled(!fList->selectedItems().isEmpty()); }

void TImportWaveformDlg::EvLButtonDown() { fAdd->setEnabled(fTree->GetSelCount() > 0); }

void TImportWaveformDlg::EvLButtonExpandCollapse() {
  if (fTree->GetCurSel() >= 0) fAdd->setEnabled(true);
  // Opening a whole tree opens each of its scopes: the column is fitted once
  // after them, not once per scope.
  if (fFitPending) return;
  fFitPending = true;
  // The zero timer fires once control is back in the event loop, after the whole burst of
  // expansions. Having the dialog as its context cancels it if the dialog is destroyed first.
  QTimer::singleShot(0, this, [this] {
    fFitPending = false;
    FitTreeColumn();
  });
}

// The fields are judged separately: with "abc" as start and "50" as end, the end is stored, the
// start is kept and the result is false. If both are wrong, the message names the start. Without a
// document there is nothing to store and the result is true.
bool TImportWaveformDlg::FromDialog(bool quiet) {
  TTimingDiagramDocument* doc = GetTimingDocument();
  if (!doc) return true;
  const std::string startText = fStart->text().toStdString();
  const std::string endText = fEnd->text().toStdString();
  TFixTime start(startText.c_str());
  TFixTime end(0.0);
  // The match is exact, so "end" in small letters is parsed as a time instead.
  const bool endless = endText == "END";
  if (!endless) end = endText.c_str();
  const bool startOk = start.GetErrorCode() == TFixTime::OK;
  const bool endOk = endless || end.GetErrorCode() == TFixTime::OK;
  // A text that is no time leaves the range as it was.
  if (startOk) doc->ImportStartTime = start.GetValue();
  if (endOk) doc->ImportEndTime = endless ? kImportEndOfTime : end.GetValue();
  if ((!startOk || !endOk) && !quiet) {
    const std::string text = !startOk ? "The import start time \"" + startText + "\" is not a time."
                                      : "The import end time \"" + endText + "\" is not a time (or END).";
    kv::MessageBox(text, "Import Waveforms", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    (!startOk ? fStart : fEnd)->setFocus();
  }
  return startOk && endOk;
}

namespace {
// The diagram an import in place started from is empty: one that still is
// after a load holds nothing of the file (the read stopped, or refused).
bool NothingCameIn() {
  TSigObjList* rows = GetScrSignals();
  return !rows || rows->getItemsInContainer() == 0;
}
}  // namespace

// The loader and the chosen list stay for a further Load. The undo step is scoped to the load
// alone, so it has ended before the rows are counted.
void TImportWaveformDlg::HandleLoadClicked() {
  if (!fLoader || !FromDialog()) return;
  {
    TImportUndoStep step;
    fLoader->LoadSelectedSignals(fChosen);
  }
  if (!NothingCameIn()) fPutBack = nullptr;
}

void TImportWaveformDlg::CmOk() {
  if (!fLoader) {
    fPutBack = nullptr;
    EndOk();
    return;
  }
  if (!FromDialog()) return;
  // The dialog is ended before the load starts, but the loader must outlive the load because the
  // chosen list passed to it lies inside it.
  EndOk();
  {
    TImportUndoStep step;
    fLoader->LoadSelectedSignals(fChosen);
  }
  DropLoader();
  // The member is emptied before the function runs, so it can be called once at most and a
  // function set during the call is not lost.
  const std::function<void()> back = std::exchange(fPutBack, nullptr);
  if (back && NothingCameIn()) back();
}

void TImportWaveformDlg::CmCancel() {
  // Keeps whatever valid times were typed, without a message for the others, since cancelling must
  // not be held up by a bad field.
  FromDialog(true);
  if (fChosen) fChosen->flush(0);
  DropLoader();
  const std::function<void()> back = std::exchange(fPutBack, nullptr);
  EndCancel();
  if (back) back();
}

void TImportWaveformDlg::DropLoader() {
  // The rows show nodes of the loader's tree: they go first.
  fTree->ResetContent();
  fList->clear();
  fItemCount = 0;
  // The pointer is saved because SetLoader clears the member. The dialog then no longer refers to
  // the loader when its destructor runs.
  TSignalLoader* loader = fLoader;
  SetLoader(nullptr);
  delete loader;
}

void InitImportWaveformDlg(QWidget* mainWindow) {
  if (!gImportWaveformDlg) gImportWaveformDlg = new TImportWaveformDlg(mainWindow);
}

void CreateImportWaveformDlg(QWidget* parent, TSignalLoader* loader) {
  if (!gImportWaveformDlg) InitImportWaveformDlg(parent);
  TImportWaveformDlg* d = gImportWaveformDlg;
  // Cancelling deletes the previous loader, so it is skipped when the same loader is shown again;
  // the window is then just raised with its lists untouched.
  if (d->isVisible() && d->GetLoader() && d->GetLoader() != loader) d->CmCancel();
  d->SetLoader(loader);
  if (!d->isVisible()) {
    d->SetupWindow();
    d->show();
  } else {
    d->show();
    d->raise();
    d->activateWindow();
  }
  if (d->Tree()->GetCount() > 0) d->Tree()->SetCurSel(0);
}

void CancelImportWaveformDlg() {
  if (gImportWaveformDlg && gImportWaveformDlg->isVisible()) {
    gImportWaveformDlg->CmCancel();
    gImportWaveformDlg->hide();
  }
}

// Cancels an open import but leaves the dialog object and the global pointer in place;
// RemoveImportWaveformDlg is what deletes it.
void DestroygImportDlgIfExists() {
  if (gImportWaveformDlg && gImportWaveformDlg->isVisible()) gImportWaveformDlg->CmCancel();
}

// The destructor resets the global pointer, so a second call deletes null and does nothing.
void RemoveImportWaveformDlg() { delete gImportWaveformDlg; }

// Walks the tree anew for each question, which is why AddScrSignalsToImportedSigList gathers a set
// instead.
bool IsInAvailableSigList(TScopeNode* scope, TSignal* signal) {
  for (TTreeNodeIterator it(scope); it.Valid(); it.GoNextTreeNode())
    if (it.GetSignal() == signal) return true;
  return false;
}
