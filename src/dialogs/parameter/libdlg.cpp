/*
 * Runs the program's single library dialog, which edits the current or the start-up library list
 * and, in its parts view, copies library values into the diagram or hands them to a receiver. Rows
 * and model are linked by position: a row number is looked up in the linked list the widget was
 * filled from, so both must change together. The parts view puts the diagram's own table at the
 * head of the dialog's list; switching views, OK and Cancel take it off again. With loading to
 * memory off, the displayed library is unloaded when another is shown or the dialog closes.
 * Closing forgets the list, so each opening names it anew.
 */
#include "dialogs/parameter/libdlg.h"

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cerrno>
#include <climits>
#include <sstream>

#include "core/active.h"
#include "dialogs/misc/propdlg.h"
#include "dialogs/parameter/parmgrid.h"
#include "dialogs/parameter/parmpropdlg.h"
#include "document/diagrammanager.h"
#include "graphics/outfile.h"
#include "model/parameters/liblist.h"
#include "model/parameters/parmdata.h"
#include "model/signals/siglist.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "platform/savefailure.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtplatform.h"

// Null until InitLibDlg and again after RemoveLibDlg. Closing the dialog just hides it, and the
// same object serves the next opening.
TLibPreferencesDialog* gLibDlg = nullptr;

namespace {

constexpr int kLibDlgRes = 530;
// Doubles as the mark of the own table: EnablePartButtons and CmOk compare the selected row's text
// with it.
constexpr const char* kOwnTableName = "Parameter Data Table";

// Returns a reference, so InitLibDlg assigns through it; the file dialogs take it as their parent.
QWidget*& MainWindow() {
  static QWidget* w = nullptr;
  return w;
}

std::string S(const QString& q) { return q.toStdString(); }

template <class W>
W* Named(W* w, int id) {
  w->setObjectName(QString("IDC_%1").arg(id));
  return w;
}

// Walks the list between its head and tail sentinels, which carry no item. A null list, a negative
// position or one past the end gives null, so callers test the result.
TLibrary* LibAt(TLibList* list, int pos) {
  if (!list || pos < 0) return nullptr;
  int i = 0;
  for (DListElement<TLibrary*>* e = list->head.next; e != &list->tail; e = e->next, ++i)
    if (i == pos) return e->item;
  return nullptr;
}

// The same walk over the values of one library; position n is row n of Parts as long as the
// library has not changed since the rows were filled.
TParmData* ValueAt(TLibrary* lib, int pos) {
  if (!lib || pos < 0) return nullptr;
  int i = 0;
  for (DListElement<TParmData*>* e = lib->head.next; e != &lib->tail; e = e->next, ++i)
    if (i == pos) return e->item;
  return nullptr;
}

// The rows come out in ascending order, which RemoveSelectedItems depends on.
std::vector<int> SelectedRowsOf(const QListWidget* list) {
  std::vector<int> rows;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) rows.push_back(i);
  return rows;
}

// Empty when getcwd fails, for instance because the path does not fit the buffer;
// DetermineFileNames then leaves relative names as they are.
std::string WorkingDirectory() {
  char buf[1025];
  if (!::getcwd(buf, sizeof buf)) return {};
  return buf;
}

// The part rows hold tabs: the name, then "[min,max]" at the first stop,
// then the comment at the next stop past the text (stops at 64, 96 and 112
// dialog units; a dialog unit is a quarter of the font's average width).
class TTabStopDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The style draws the background, selection and focus with no text; the pieces are then drawn
    // over it at their stops.
    opt.text.clear();
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
    const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
    p->save();
    p->setFont(opt.font);
    p->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const QFontMetrics fm(opt.font);
    const QStringList pieces = text.split('\t');
    int x = 0;
    for (int i = 0; i < pieces.size(); ++i) {
      if (i > 0) x = NextStop(fm, x);
      // The very wide rectangle keeps a long piece from being cut at the item's edge, and a
      // quarter of INT_MAX leaves room to add the left offset without overflow.
      p->drawText(QRect(r.left() + x, r.top(), INT_MAX / 4, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                  pieces[i]);
      x += fm.horizontalAdvance(pieces[i]);
    }
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // As wide as 200 digits: long formulas scroll into view.
    s.setWidth(200 * QFontMetrics(option.font).horizontalAdvance('0') + 5);
    return s;
  }

 private:
  // Returns the first stop strictly right of x. With an average width of 8 the stops are at 128,
  // 192 and 224 pixels, so x = 128 goes on to 192. Past the last one the stops repeat every 32
  // pixels: 230 gives (230 / 32 + 1) * 32 = 256. The width is at least 1, so the step is never
  // zero.
  static int NextStop(const QFontMetrics& fm, int x) {
    const int du = std::max(1, fm.averageCharWidth());
    for (int stop : {64, 96, 112})
      if (stop * du / 4 > x) return stop * du / 4;
    const int step = 16 * du / 4;
    return (x / step + 1) * step;
  }
};

}  // namespace

// --- TConnectedScrollListBox ---------------------------------------------------------

TConnectedScrollListBox::TConnectedScrollListBox(QWidget* parent, int id, QListWidget* connected)
    : QListWidget(parent), fConnected(connected) {
  Named(this, id);
  if (!fConnected) return;
  // The bars drive each other both ways. This ends after one round, because a scroll bar set to
  // the value it already has emits no valueChanged.
  QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, fConnected->verticalScrollBar(),
                   &QScrollBar::setValue);
  QObject::connect(fConnected->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
                   &QScrollBar::setValue);
}

// --- construction ----------------------------------------------------------------------

TLibPreferencesDialog::TLibPreferencesDialog(QWidget* parent, int resId, int view, TParmReceiver* receiver,
                                             TLibList* list)
    : TCancelOnCloseDialog(parent), View(view), DialogLibs(list), Receiver(receiver) {
  setObjectName(QString("TLibPreferencesDialog_%1").arg(resId));
  setModal(false);
  CurrentButton = Named(new QRadioButton("Current list", this), IDC_CURRENTLIST);
  DefaultButton = Named(new QRadioButton("Default list", this), IDC_DEFAULTLIST);
  ViewPartsButton = Named(new QRadioButton("View parts", this), IDC_VIEWPARTS);
  ListCaption = Named(new QLabel(this), IDC_LISTCAPTION);

  fEditPage = new QWidget(this);
  PathLabel = Named(new QLabel("Library directory", fEditPage), IDC_PATHLABEL);
  RefNameLabel = Named(new QLabel("Reference name", fEditPage), IDC_REFNAMELABEL);
  PathList = Named(new QListWidget(fEditPage), IDC_PATHLIST);
  RefNameList = new TConnectedScrollListBox(fEditPage, IDC_REFNAMELIST, PathList);
  // Both lists select in the same mode, since HandleSelectionSync copies the selection from one to
  // the other row by row.
  for (QListWidget* l : {PathList, static_cast<QListWidget*>(RefNameList)}) {
    l->setSelectionMode(QAbstractItemView::MultiSelection);
    l->setMinimumHeight(150);
  }
  PathList->setMinimumWidth(320);
  RefNameList->setMinimumWidth(130);
  MoveNameButton = Named(new QPushButton("<< Into Name", fEditPage), IDC_MOVEINTONAME);
  MovePathButton = Named(new QPushButton("Into Path >>", fEditPage), IDC_MOVEINTOPATH);
  BrowseButton = Named(new QPushButton("Browse...", fEditPage), IDC_BROWSE);
  RemoveButton = Named(new QPushButton("Remove", fEditPage), IDC_REMOVE);
  SaveButton = Named(new QPushButton("Save...", fEditPage), IDC_SAVE);
  FullPathNames = Named(new QCheckBox("Use full path names", fEditPage), IDC_FULLPATHNAMES);
  WorkingDir = Named(new QLabel(fEditPage), IDC_WORKINGDIR);
  WorkingDir->setTextInteractionFlags(Qt::TextSelectableByMouse);

  fPartsPage = new QWidget(this);
  Libraries = Named(new QListWidget(fPartsPage), IDC_LIBRARIES);
  Libraries->setSelectionMode(QAbstractItemView::SingleSelection);
  Libraries->setMinimumHeight(70);
  PartsLabel = Named(new QLabel("Parameters of the library (name [min,max] comment):", fPartsPage), IDC_PARTSLABEL);
  Parts = Named(new QListWidget(fPartsPage), IDC_PARTS);
  Parts->setSelectionMode(QAbstractItemView::MultiSelection);
  Parts->setItemDelegate(new TTabStopDelegate(Parts));
  Parts->setMinimumSize(420, 150);
  Parts->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  FindPart = Named(new QLineEdit(fPartsPage), IDC_FINDPART);
  FindPart->setMaxLength(50);
  FindPart->setPlaceholderText("Find part");
  SelectAllButton = Named(new QPushButton("Select All", fPartsPage), IDC_SELECTALL);
  DeselectAllButton = Named(new QPushButton("Deselect All", fPartsPage), IDC_DESELECTALL);
  IntoProjectButton = Named(new QPushButton("Into Project", fPartsPage), IDC_INTOPROJECT);
  IntoFormulaButton = Named(new QPushButton("Into Formula", fPartsPage), IDC_INTOFORMULA);
  ReplaceButton = Named(new QPushButton("Replace Parameter", fPartsPage), IDC_REPLACEPARM);

  LoadToMem = Named(new QCheckBox("Load libraries to memory", this), IDC_LOADTOMEM);
  // The box is never shown; SetupWindow still sets it from the list and the view switch enables or
  // disables it.
  LoadToMem->hide();
  auto* ok = Named(new QPushButton("OK", this), 1);
  auto* cancel = Named(new QPushButton("Cancel", this), 2);
  ok->setDefault(true);

  // Layout.
  auto* radios = new QHBoxLayout;
  radios->addWidget(CurrentButton);
  radios->addWidget(DefaultButton);
  radios->addWidget(ViewPartsButton);
  radios->addStretch();

  auto* edit = new QGridLayout(fEditPage);
  edit->setContentsMargins(0, 0, 0, 0);
  edit->addWidget(PathLabel, 0, 0);
  edit->addWidget(RefNameLabel, 0, 2);
  edit->addWidget(PathList, 1, 0, 6, 1);
  auto* arrows = new QVBoxLayout;
  arrows->addStretch();
  arrows->addWidget(MoveNameButton);
  arrows->addWidget(MovePathButton);
  arrows->addStretch();
  edit->addLayout(arrows, 1, 1, 6, 1);
  edit->addWidget(RefNameList, 1, 2, 6, 1);
  auto* editButtons = new QVBoxLayout;
  editButtons->addWidget(BrowseButton);
  editButtons->addWidget(RemoveButton);
  editButtons->addWidget(SaveButton);
  editButtons->addStretch();
  edit->addLayout(editButtons, 1, 3, 6, 1);
  edit->addWidget(FullPathNames, 7, 0, 1, 4);
  edit->addWidget(WorkingDir, 8, 0, 1, 4);
  edit->setColumnStretch(0, 3);
  edit->setColumnStretch(2, 1);

  auto* parts = new QGridLayout(fPartsPage);
  parts->setContentsMargins(0, 0, 0, 0);
  parts->addWidget(Libraries, 0, 0, 1, 2);
  parts->addWidget(PartsLabel, 1, 0, 1, 2);
  parts->addWidget(Parts, 2, 0, 7, 1);
  parts->addWidget(FindPart, 2, 1);
  parts->addWidget(SelectAllButton, 3, 1);
  parts->addWidget(DeselectAllButton, 4, 1);
  parts->addWidget(IntoProjectButton, 5, 1);
  parts->addWidget(IntoFormulaButton, 6, 1);
  parts->addWidget(ReplaceButton, 7, 1);
  parts->setRowStretch(8, 1);
  parts->setColumnStretch(0, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(ok);
  bottom->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(radios);
  layout->addWidget(ListCaption);
  layout->addWidget(fEditPage, 1);
  layout->addWidget(fPartsPage, 1);
  layout->addWidget(LoadToMem);
  layout->addLayout(bottom);

  // Responses.
  connect(CurrentButton, &QRadioButton::clicked, this, [this] {
    // The radio buttons answer to clicked, which setChecked does not emit, so
    // ShowControlsBasedOnDialogView can set them without starting another switch.
    View = LibDlgCurrentList;
    ShowControlsBasedOnDialogView();
  });
  connect(DefaultButton, &QRadioButton::clicked, this, [this] {
    View = LibDlgStartupList;
    ShowControlsBasedOnDialogView();
  });
  connect(ViewPartsButton, &QRadioButton::clicked, this, [this] {
    View = LibDlgViewParts;
    ShowControlsBasedOnDialogView();
  });
  connect(PathList, &QListWidget::itemSelectionChanged, this, [this] { HandleSelectionSync(PathList); });
  connect(RefNameList, &QListWidget::itemSelectionChanged, this, [this] { HandleSelectionSync(RefNameList); });
  connect(MoveNameButton, &QPushButton::clicked, this, [this] { HandleMoveDir(MoveIntoName); });
  connect(MovePathButton, &QPushButton::clicked, this, [this] { HandleMoveDir(MoveIntoPath); });
  connect(BrowseButton, &QPushButton::clicked, this, [this] { HandleBrowse(); });
  connect(RemoveButton, &QPushButton::clicked, this, [this] { RemoveSelectedItems(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { HandleSaveClicked(); });
  connect(Libraries, &QListWidget::itemSelectionChanged, this, [this] { HandleLibraries(); });
  // textEdited fires for the user's typing and not for text set by the program.
  connect(FindPart, &QLineEdit::textEdited, this, [this] { HandleFindPart(); });
  connect(Parts, &QListWidget::itemSelectionChanged, this, [this] { EnablePartButtons(); });
  connect(Parts, &QListWidget::itemDoubleClicked, this, [this] { HandlePartDoubleClick(); });
  connect(SelectAllButton, &QPushButton::clicked, this, [this] { HandleSelectAll(true); });
  connect(DeselectAllButton, &QPushButton::clicked, this, [this] { HandleSelectAll(false); });
  connect(IntoProjectButton, &QPushButton::clicked, this, [this] { HandleIntoProject(); });
  connect(IntoFormulaButton, &QPushButton::clicked, this, [this] { InsertSelectedIntoFormula(); });
  connect(ReplaceButton, &QPushButton::clicked, this, [this] { HandleReplaceParameter(); });
  connect(ok, &QPushButton::clicked, this, [this] { CmOk(); });
  connect(cancel, &QPushButton::clicked, this, [this] { CancelDialog(); });
}

TLibPreferencesDialog::~TLibPreferencesDialog() {
  // The watched lists hold a pointer to this dialog, so it has to leave them before it goes.
  Watch(false);
  RemoveOwnTable();
  if (DialogLibs && !DialogLibs->GetLoadToMem() && Displayed) Displayed->Unload();
}

// Follows the active diagram: each watched pointer is compared with the wanted one, and the dialog
// moves over only when they differ. A repeated call therefore does not register twice, and off
// counts as wanting null for both.
void TLibPreferencesDialog::Watch(bool on) {
  TParmDataList* values = on ? gActiveDiagram().parmDatas : nullptr;
  TParmList* parms = on ? gActiveDiagram().parms : nullptr;
  if (values != fWatchedValues) {
    if (fWatchedValues) fWatchedValues->DeleteObserver(this);
    fWatchedValues = values;
    if (fWatchedValues) fWatchedValues->AddObserver(this);
  }
  if (parms != fWatchedParms) {
    if (fWatchedParms) fWatchedParms->DeleteObserver(this);
    fWatchedParms = parms;
    if (fWatchedParms) fWatchedParms->AddObserver(this);
  }
}

void TLibPreferencesDialog::SetupWindow() {
  const TOptions* o = GetOptions();
  {
    const QSignalBlocker block(FullPathNames);
    FullPathNames->setChecked(o && o->UseFullPathNames);
  }
  // Without a list the dialog behaves as if libraries stay in memory.
  fLoadToMemAtOpen = !DialogLibs || DialogLibs->GetLoadToMem();
  LoadToMem->setChecked(fLoadToMemAtOpen);
  // The path is shown as it is: names differ by case on this system.
  WorkingDir->setText(kv::ToQt(("Working directory: " + WorkingDirectory()).c_str()));
  EnableArrowButtons();
  ShowControlsBasedOnDialogView();
}

void TLibPreferencesDialog::Open() {
  // Runs at each opening, as the active diagram may be another one than last time.
  Watch(true);
  if (!isVisible()) {
    SetupWindow();
    show();
  } else {
    // An open window skips SetupWindow, so a tick the user has changed in the full-path box but
    // not yet confirmed survives.
    ShowControlsBasedOnDialogView();
  }
  raise();
  activateWindow();
}

void TLibPreferencesDialog::RemoveOwnTable() {
  if (DialogLibs) DialogLibs->RemoveOwnTable();
}

// Has to run before Open, which builds the view from View and DialogLibs. A null receiver falls
// back to the global one. When the list changes, the own table and the displayed library are
// released through the old list, so that happens before DialogLibs is overwritten.
void TLibPreferencesDialog::SetReceiver(int view, TParmReceiver* receiver, TLibList* list) {
  View = view;
  Receiver = receiver ? receiver : GetGlobalReceiver();
  if (list != DialogLibs) {
    RemoveOwnTable();
    if (DialogLibs && !DialogLibs->GetLoadToMem() && Displayed) Displayed->Unload();
    Displayed = nullptr;
  }
  DialogLibs = list;
}

// Unlike SetReceiver, a null receiver stays null here and turns off the two buttons that need one.
// A hidden dialog just remembers the pointer.
void TLibPreferencesDialog::NewReceiver(TParmReceiver* receiver) {
  Receiver = receiver;
  if (!isVisible()) return;
  EnablePartButtons();
  if (View == LibDlgViewParts) HandleLibraries();
}

// --- views ----------------------------------------------------------------------------

void TLibPreferencesDialog::SetEditWidgetsVisible(bool on) {
  fEditPage->setVisible(on);
  fPartsPage->setVisible(!on);
}

void TLibPreferencesDialog::ShowControlsBasedOnDialogView() {
  // Taking the table off first keeps it from being added twice when the parts view is built again,
  // and keeps it out of the lists that the edit views number by row.
  RemoveOwnTable();
  const QSignalBlocker b1(CurrentButton), b2(DefaultButton), b3(ViewPartsButton);
  CurrentButton->setChecked(View == LibDlgCurrentList);
  DefaultButton->setChecked(View == LibDlgStartupList);
  ViewPartsButton->setChecked(View == LibDlgViewParts);
  if (View == LibDlgViewParts) {
    if (TLibrary* own = GetParmDatas(); own && DialogLibs) {
      own->FileName.SetName(kOwnTableName);
      // Must come before Libraries is filled: the table becomes row 0 and the file libraries
      // follow from row 1, matching their positions in DialogLibs.
      DialogLibs->addAtHead(own);
    }
    setWindowTitle("View Parameters in Libraries");
    ListCaption->setText("Select library to view parts:");
    SetEditWidgetsVisible(false);
    {
      const QSignalBlocker block(Libraries);
      Libraries->clear();
      if (DialogLibs)
        for (DListElement<TLibrary*>* e = DialogLibs->head.next; e != &DialogLibs->tail; e = e->next)
          Libraries->addItem(kv::ToQt(e->item->FileName.FullPath));
      // Signals are blocked here, so the selection does not reach HandleLibraries by itself; the
      // call below fills Parts.
      if (Libraries->count() > 0) Libraries->item(0)->setSelected(true);
    }
    HandleLibraries();
    return;
  }
  if (View == LibDlgCurrentList) {
    setWindowTitle("Parameter Library Preferences");
    ListCaption->setText("Current library list:");
    // The edit views work on EditedList, which is chosen here by view and need not be DialogLibs.
    EditedList = GetLibs();
    LoadToMem->setEnabled(true);
  } else {
    setWindowTitle("Default Parameter Library Preferences for new projects");
    ListCaption->setText("Default libs for new projects:");
    EditedList = GetStartupLibList();
    LoadToMem->setEnabled(false);
  }
  SetCurrLibList();
  SetEditWidgetsVisible(true);
  SaveButton->setVisible(View == LibDlgCurrentList);
}

// Fills both columns in one pass, so row n of either is the library at position n of EditedList. A
// null list leaves both empty.
void TLibPreferencesDialog::SetCurrLibList() {
  const QSignalBlocker b1(PathList), b2(RefNameList);
  PathList->clear();
  RefNameList->clear();
  if (!EditedList) return;
  for (DListElement<TLibrary*>* e = EditedList->head.next; e != &EditedList->tail; e = e->next) {
    PathList->addItem(kv::ToQt(e->item->FileName.DirectoryPart));
    RefNameList->addItem(kv::ToQt(e->item->FileName.ReferenceName));
  }
}

std::vector<int> TLibPreferencesDialog::SelectedRows() const { return SelectedRowsOf(PathList); }

// Yields the directory parts of the selected rows, without the reference names, and returns how
// many there are.
int TLibPreferencesDialog::GetSelectedLibStrings(std::vector<std::string>& strings) const {
  strings.clear();
  for (int row : SelectedRows()) strings.push_back(S(PathList->item(row)->text()));
  return static_cast<int>(strings.size());
}

void TLibPreferencesDialog::EnableArrowButtons() {
  const bool any = !SelectedRows().empty();
  // Moving, removing and saving work on the selected rows and have nothing to do without one.
  for (QPushButton* b : {MoveNameButton, MovePathButton, RemoveButton, SaveButton}) b->setEnabled(any);
}

// Copies the whole selection of the list that changed to the other one. With both lists blocked
// the copy does not trigger this handler for the other side; the buttons are then updated once.
void TLibPreferencesDialog::HandleSelectionSync(QListWidget* from) {
  QListWidget* other = from == PathList ? static_cast<QListWidget*>(RefNameList) : PathList;
  {
    const QSignalBlocker b1(PathList), b2(RefNameList);
    for (int i = 0; i < from->count() && i < other->count(); ++i) other->item(i)->setSelected(from->item(i)->isSelected());
  }
  EnableArrowButtons();
}

// --- edit views ---------------------------------------------------------------------------

void TLibPreferencesDialog::HandleMoveDir(TMoveDirection direction) {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || !EditedList) return;
  const QSignalBlocker b1(PathList), b2(RefNameList);
  for (int row : rows) {
    TLibrary* lib = LibAt(EditedList, row);
    if (!lib) continue;
    // The split between directory and name is moved inside the library's file name, and both
    // columns are then read back from it, so the rows show what the model holds.
    if (direction == MoveIntoName) lib->FileName.MoveDirectoryToName();
    else lib->FileName.MoveDirectoryToPath();
    PathList->item(row)->setText(kv::ToQt(lib->FileName.DirectoryPart));
    RefNameList->item(row)->setText(kv::ToQt(lib->FileName.ReferenceName));
  }
  for (int row : rows) {
    PathList->item(row)->setSelected(true);
    RefNameList->item(row)->setSelected(true);
  }
  UpdateMacroValueList();
}

void TLibPreferencesDialog::RemoveSelectedItems() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || !EditedList) return;
  {
    const QSignalBlocker b1(PathList), b2(RefNameList);
    int removed = 0;
    for (int row : rows) {
      // Each removal moves the later rows up by one. With rows 1 and 3 selected, row 1 goes first
      // and old row 3 is then found at 3 - 1 = 2. This needs the ascending order of SelectedRows.
      const int pos = row - removed;
      if (TLibrary* lib = LibAt(EditedList, pos)) {
        // The list element has to go before the library, or the list would still point to the
        // deleted object.
        EditedList->detach(lib);
        // Values of the library that formulas use live on as referenced
        // copies until the reload below reads those formulas again.
        delete lib;
      }
      // takeItem hands the item over to the caller, so it is deleted here; both columns lose the
      // same row as the model does.
      delete PathList->takeItem(pos);
      delete RefNameList->takeItem(pos);
      ++removed;
      TimingDocSetDirtyFlag(true);
    }
  }
  if (DialogLibs) DialogLibs->LoadAndEvaluate(true);
  LibListChanged();
  EnableArrowButtons();
  UpdateMacroValueList();
}

void TLibPreferencesDialog::HandleBrowse() {
  if (!EditedList) return;
  ExecuteLibBrowseDialog(*EditedList, *this);
  // Libraries are read again only when the edited list is the one this dialog serves; a start-up
  // list kept apart from it needs no evaluation.
  if (EditedList == DialogLibs) DialogLibs->LoadAndEvaluate(true);
  LibListChanged();
}

// Appends the row to match the addAtTail done by the browse function. Signals are blocked, so the
// caller updates the buttons once after the last library.
void TLibPreferencesDialog::AddBrowsedLibrary(TLibrary* lib) {
  const QSignalBlocker b1(PathList), b2(RefNameList);
  PathList->addItem(kv::ToQt(lib->FileName.DirectoryPart));
  RefNameList->addItem(kv::ToQt(lib->FileName.ReferenceName));
  PathList->item(PathList->count() - 1)->setSelected(true);
  RefNameList->item(RefNameList->count() - 1)->setSelected(true);
}

// Asks for a file for each selected library in turn. Cancelling one file dialog or failing to
// write ends the whole run, so the libraries after it are not saved.
void TLibPreferencesDialog::HandleSaveClicked() {
  if (!EditedList) return;
  for (int row : SelectedRows()) {
    TLibrary* lib = LibAt(EditedList, row);
    if (!lib) continue;
    const std::string initial = std::string(static_cast<const char*>(lib->FileName.DirectoryPart)) + "/" +
                                static_cast<const char*>(lib->FileName.FilePart);
    const std::string path = kv::SaveFileDialog(MainWindow(), "Save Library:", "Free parameters (*.fp);;All files (*)",
                                                kv::ToQt(initial.c_str()));
    if (path.empty()) return;
    // The library takes the chosen name, so from here on it refers to the new file.
    lib->FileName.SetName(path.c_str());
    // The text is built in memory first, so the file is written in one piece with a known size.
    std::ostringstream out;
    SaveLibTiming(out, lib);
    const std::string bytes = out.str();
    // The old file stays whole until the new one is on the disk.
    if (!kv::WriteFileAtomic(path, bytes.data(), bytes.size())) {
      kv::MessageBox(kv::SaveFailureText(path, errno, "the library keeps its values. Save it to another file."),
                     "Error: File not saved", kv::MB_OK | kv::MB_ICONEXCLAMATION);
      return;
    }
  }
  // Building the view again reads the rows from the model, which brings in the new names.
  View = LibDlgCurrentList;
  ShowControlsBasedOnDialogView();
}

// Brings everything that depends on library values up to date: the parameter grid if there is one,
// then the diagram, and last the document's dirty flag.
void TLibPreferencesDialog::LibListChanged() {
  if (TGridWnd* g = GetGridWnd()) {
    g->CalcRowMax();
    g->repaint();
  }
  UnkinkAndRepaint();
  TimingDocSetDirtyFlag(true);
}

// --- view parts --------------------------------------------------------------------------

TLibrary* TLibPreferencesDialog::SelectedLibrary() {
  // Libraries allows one selected row, so the first is the only one. Its number is a position in
  // DialogLibs, which counts the own table while that is at the head.
  const std::vector<int> rows = SelectedRowsOf(Libraries);
  return rows.empty() ? nullptr : LibAt(DialogLibs, rows.front());
}

void TLibPreferencesDialog::HandleLibraries() {
  const std::vector<int> rows = SelectedRowsOf(Libraries);
  // With no library selected the parts go too, so no row is left that could be looked up in the
  // wrong library.
  if (rows.empty()) {
    const QSignalBlocker block(Parts);
    Parts->clear();
    EnablePartButtons();
    return;
  }
  TLibrary* lib = LibAt(DialogLibs, rows.front());
  if (!lib) {
    // Reached when the widget and DialogLibs no longer match, for example when the list became
    // shorter after the rows were filled.
    kv::MessageBox("Error: Libary not on lib list?", "Internal Library Error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return;
  }
  DisplayPartsFromLibrary(lib);
}

// Shows the values of lib, loading it first if needed. Rows follow the order of the library's
// values, since ValueAt finds a value by its row number. Null empties the list.
void TLibPreferencesDialog::DisplayPartsFromLibrary(TLibrary* lib) {
  const QSignalBlocker block(Parts);
  Parts->clear();
  if (!lib) {
    Displayed = nullptr;
    EnablePartButtons();
    return;
  }
  // The own table belongs to the diagram and is neither loaded nor unloaded here; Displayed keeps
  // naming the last file library, so that one is still released later.
  if (lib != Displayed && !lib->OwnTable) {
    // The previous library is unloaded before Displayed changes, as nothing else here remembers
    // that it was loaded for display.
    if (DialogLibs && !DialogLibs->GetLoadToMem() && Displayed) Displayed->Unload();
    lib->LoadIfNot();
    Displayed = lib;
  }
  for (DListElement<TParmData*>* e = lib->head.next; e != &lib->tail; e = e->next)
    Parts->addItem(kv::ToQt(PartRow(e->item).c_str()));
  EnablePartButtons();
}

// The name comes first because HandleFindPart matches the start of the row. Name tP with 1, 2 and
// comment x gives "tP", a space, a tab, "[1,2]", a tab, a space and "x"; the delegate splits it at
// the tabs.
std::string TLibPreferencesDialog::PartRow(const TParmData* value) {
  return std::string(static_cast<const char*>(value->name)) + " \t[" +
         static_cast<const char*>(value->GetMinExprStr()) + "," + static_cast<const char*>(value->GetMaxExprStr()) +
         "]\t " + static_cast<const char*>(value->Comment);
}

// Has to be called by hand after each change made with the signals of Parts blocked.
void TLibPreferencesDialog::EnablePartButtons() {
  const int selected = static_cast<int>(SelectedRowsOf(Parts).size());
  const std::vector<int> libRows = SelectedRowsOf(Libraries);
  const bool ownRow = !libRows.empty() && Libraries->item(libRows.front())->text() == kOwnTableName;
  // Values of the own table are in the project already, so copying needs a file library.
  IntoProjectButton->setEnabled(selected > 0 && !libRows.empty() && !ownRow);
  IntoFormulaButton->setEnabled(selected > 0 && Receiver);
  // A replacement fills one parameter, hence exactly one row, whereas a formula takes any number
  // of them.
  ReplaceButton->setEnabled(selected == 1 && Receiver);
  SelectAllButton->setEnabled(Parts->count() > 0);
  DeselectAllButton->setEnabled(Parts->count() > 0);
}

// Selects the first row that starts with the typed text, ignoring case: typing "tp" finds tPLH. An
// empty field clears the selection and stops, since each row would match an empty prefix.
void TLibPreferencesDialog::HandleFindPart() {
  const QString text = FindPart->text();
  const QSignalBlocker block(Parts);
  Parts->clearSelection();
  if (text.isEmpty()) return;
  for (int i = 0; i < Parts->count(); ++i)
    if (Parts->item(i)->text().startsWith(text, Qt::CaseInsensitive)) {
      Parts->item(i)->setSelected(true);
      Parts->scrollToItem(Parts->item(i));
      return;
    }
}

void TLibPreferencesDialog::HandleSelectAll(bool select) {
  {
    // Blocking turns a change of many rows into a single update of the buttons.
    const QSignalBlocker block(Parts);
    if (select) Parts->selectAll();
    else Parts->clearSelection();
  }
  EnablePartButtons();
}

// Moves or copies the selected values into the diagram's own table under their qualified names. A
// value that formulas already refer to has a copy in ReferencedCopies; that very object is moved
// over, so it is not made a second time.
void TLibPreferencesDialog::HandleIntoProject() {
  const std::vector<int> rows = SelectedRowsOf(Parts);
  TLibrary* lib = SelectedLibrary();
  Displayed = lib ? lib : Displayed;
  if (rows.empty() || !lib || !DialogLibs) return;
  TLibrary* own = GetParmDatas();
  bool dropped = false;
  for (int row : rows) {
    TParmData* d = ValueAt(lib, row);
    if (!d || !own) continue;
    const std::string ref = static_cast<const char*>(lib->FileName.ReferenceName);
    // Reference name ttl and value tP give "ttl:tP"; without a reference name the plain name
    // stays.
    const std::string qualified = ref.empty() ? std::string(d->name) : ref + ":" + static_cast<const char*>(d->name);
    // The class is named in the call so that the search is the one of TParmDataList, even if the
    // type of ReferencedCopies has its own FindParmData.
    TParmData* copy = DialogLibs->ReferencedCopies.TParmDataList::FindParmData(qualified.c_str());
    const bool referenced = copy != nullptr;
    if (copy) {
      // Leaves its old list before it is offered to the table, so it is never in two lists.
      DialogLibs->ReferencedCopies.detach(copy);
    } else {
      // The library keeps its own value; the copy is renamed and its expressions are parsed again
      // before it is offered to the table.
      copy = new TParmData(*d);
      copy->SetName(qualified.c_str());
      copy->MakeRTFFromPlain();
      copy->ReparseExprs();
    }
    // True means the table has taken the copy over; on false it still belongs to this function.
    if (!own->PossibleDuplicateAdd(copy, DialogLibs)) {
      // Nobody took it: formulas that used it lose it and are read again.
      delete copy;
      // Only a deleted copy that came from ReferencedCopies can have formulas pointing to it; a
      // fresh one has none, so it asks for no new parse.
      dropped = dropped || referenced;
    }
  }
  // Once after the loop is enough, however many copies were dropped.
  if (dropped) ReparseAllFormulas();
  {
    const QSignalBlocker block(Parts);
    Parts->clearSelection();
  }
  EnablePartButtons();
  if (TGridWnd* g = GetGridWnd()) {
    g->CalcRowMax();
    g->update();
  }
  UnkinkAndRepaint();
}

// Sends each selected value to the receiver as a separate term, for example "+ttl:tP", or "+tP"
// when the library has no reference name. Without a receiver nothing is sent, but the selection is
// still cleared.
void TLibPreferencesDialog::InsertSelectedIntoFormula() {
  const std::vector<int> rows = SelectedRowsOf(Parts);
  TLibrary* lib = SelectedLibrary();
  Displayed = lib ? lib : Displayed;
  if (rows.empty() || !lib) return;
  const std::string ref = static_cast<const char*>(lib->FileName.ReferenceName);
  for (int row : rows) {
    TParmData* d = ValueAt(lib, row);
    if (!d) continue;
    const std::string text = "+" + (ref.empty() ? std::string() : ref + ":") + static_cast<const char*>(d->name);
    if (Receiver) Receiver->ReceiveParameters(text.c_str());
    {
      const QSignalBlocker block(Parts);
      // The row numbers were collected before the loop, so clearing the selection here does not
      // shorten it.
      Parts->clearSelection();
    }
    EnablePartButtons();
  }
}

// Hands over the name, minimum, maximum and comment of one value. The name goes without the
// library's reference name, unlike in InsertSelectedIntoFormula. Any number of rows other than one
// is ignored.
void TLibPreferencesDialog::HandleReplaceParameter() {
  const std::vector<int> rows = SelectedRowsOf(Parts);
  TLibrary* lib = SelectedLibrary();
  Displayed = lib ? lib : Displayed;
  if (rows.size() != 1 || !lib) return;
  TParmData* d = ValueAt(lib, rows.front());
  if (!d) return;
  if (Receiver)
    Receiver->ReceiveAllParameterData(d->name, d->GetMinExprStr(), d->GetMaxExprStr(), d->Comment);
  {
    const QSignalBlocker block(Parts);
    Parts->clearSelection();
  }
  EnablePartButtons();
}

// Does the main action of the view at once and closes. The values are taken before the own table
// leaves the list, because their library is found by its row.
void TLibPreferencesDialog::HandlePartDoubleClick() {
  if (Receiver) InsertSelectedIntoFormula();
  else HandleIntoProject();
  RemoveOwnTable();
  if (CanClose()) Close(false);
}

// --- closing ----------------------------------------------------------------------------

void TLibPreferencesDialog::CmOk() {
  if (View == LibDlgViewParts) {
    if (Receiver) {
      // Needs no check of the selection, as it returns by itself when no row is selected.
      InsertSelectedIntoFormula();
    } else if (!SelectedRowsOf(Parts).empty()) {
      const std::vector<int> libRows = SelectedRowsOf(Libraries);
      // Parts of the own table are left alone, the same rule that disables the Into Project
      // button.
      if (!libRows.empty() && Libraries->item(libRows.front())->text() != kOwnTableName) HandleIntoProject();
    }
  }
  // Must follow the insertions: with the table gone from the head, each row of Libraries would
  // point one library too far.
  RemoveOwnTable();
  if (CanClose()) Close(true);
}

// Stores the full-path setting on the way out and never refuses. The document is marked dirty only
// when the setting differs. CancelDialog does not come through here, so Cancel drops a changed
// tick.
bool TLibPreferencesDialog::CanClose() {
  if (TOptions* o = GetOptions(); o && FullPathNames->isChecked() != o->UseFullPathNames) {
    o->UseFullPathNames = FullPathNames->isChecked();
    TimingDocSetDirtyFlag(true);
  }
  return true;
}

void TLibPreferencesDialog::CancelDialog() {
  // Has to precede Close, which sets DialogLibs to null; after that the table could no longer be
  // reached through it.
  RemoveOwnTable();
  Close(false);
}

void TLibPreferencesDialog::Close(bool ok) {
  // Ends the notifications first, so that nothing arrives while the list pointers are being
  // cleared.
  Watch(false);
  // The window lets go of the list: the next opening names the list again,
  // and a diagram closed meanwhile leaves nothing behind here.
  if (DialogLibs && !DialogLibs->GetLoadToMem() && Displayed) Displayed->Unload();
  // All three pointers are cleared after the unloading above, which still needs them. SetReceiver
  // then sees a different list at the next opening and sets it afresh.
  Displayed = nullptr;
  DialogLibs = nullptr;
  EditedList = nullptr;
  if (ok) QDialog::accept();
  else QDialog::reject();
}

void TLibPreferencesDialog::ObserverNotified(int code, void*) {
  // Codes outside 0 to 2 are ignored, as is anything that arrives while the window is hidden; Open
  // builds the view again anyway.
  if (code < 0 || code > 2 || !isVisible()) return;
  EnablePartButtons();
  // Only the view-parts view shows parts: the edit views would read the
  // hidden Libraries list against a list that no longer starts with the
  // diagram's own table.
  if (View == LibDlgViewParts) HandleLibraries();
}

// --- free functions -------------------------------------------------------------------

void InitLibDlg(QWidget* mainWindow) {
  // The window is stored on each call, but the dialog is created only once, so a second call does
  // not replace an existing one.
  MainWindow() = mainWindow;
  if (!gLibDlg) gLibDlg = new TLibPreferencesDialog(mainWindow, kLibDlgRes, LibDlgCurrentList, nullptr, GetLibs());
}

// The usual way to open the dialog. It creates the dialog if needed, then sets the receiver and
// list before Open builds the view from them. The parent passed in is not used; the stored main
// window is.
void CreateLibDialog(QWidget*, int view, TParmReceiver* receiver, TLibList* list) {
  if (!gLibDlg) InitLibDlg(MainWindow());
  gLibDlg->SetReceiver(view, receiver, list);
  gLibDlg->Open();
}

void CancelLibraryDlg() {
  // A hidden dialog has already let go of its list, so there is nothing to cancel.
  if (gLibDlg && gLibDlg->isVisible()) gLibDlg->CancelDialog();
}

void RemoveLibDlg() {
  delete gLibDlg;
  // Set to null so that the other functions see no dialog and CreateLibDialog can build a new one.
  gLibDlg = nullptr;
}

// Null also when the dialog exists but is hidden, so callers can use it as a test for an open
// dialog.
QWidget* GetLibDlgHandle() { return gLibDlg && gLibDlg->isVisible() ? gLibDlg : nullptr; }

// Turns typed names into paths and returns their number, or -1 with names empty if any holds a
// wildcard. All are checked before the first is added, so the result is never half filled. Empty
// entries are skipped.
int DetermineFileNames(QWidget*, const std::vector<std::string>& typed, std::vector<std::string>& names,
                       bool prefixWithWorkingDirectory) {
  names.clear();
  for (const std::string& t : typed)
    if (t.find_first_of("*?") != std::string::npos) {
      kv::MessageBox("Wildcard characters are not supported.", "Invalid Filename", kv::MB_OK | kv::MB_ICONEXCLAMATION);
      return -1;
    }
  std::string dir = prefixWithWorkingDirectory ? WorkingDirectory() : std::string();
  // Adds the separator only where it is missing, so the root directory does not give two slashes.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  for (const std::string& t : typed) {
    if (t.empty()) continue;
    // With the working directory /lib, "a.fp" becomes "/lib/a.fp", while "/x/b.fp" stays as it is.
    names.push_back(t.front() == '/' ? t : dir + t);
  }
  return static_cast<int>(names.size());
}

// Adds the chosen files to list and their rows to the dialog. Reading the values is left to the
// caller, which does it once for all of them.
void ExecuteLibBrowseDialog(TLibList& list, TLibPreferencesDialog& dialog) {
  // Keeps a second browse from being started while this one is open; the button comes back at the
  // end whether or not a file was chosen.
  dialog.BrowseButton->setEnabled(false);
  int filter = 1;
  const std::vector<std::string> chosen = kv::OpenFilesDialog(
      MainWindow(), "Parameter Library Browse",
      "Lib files (*.fp *.tim *.txt);;Free parameters (*.fp);;Text files (*.txt);;All files (*)", QString(), &filter);
  std::vector<std::string> paths;
  if (!chosen.empty() && DetermineFileNames(&dialog, chosen, paths, true) > 0) {
    // Taken in the reverse of the order the file dialog lists them.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
      // A file already in the list is passed over. Libraries added earlier in this loop count too,
      // so a file named twice goes in once.
      if (list.LibFileHasMatchingName(it->c_str())) continue;
      auto* lib = new TLibrary(it->c_str());
      // The model and the rows are both extended at their ends, in that order, which keeps row n
      // at position n.
      list.addAtTail(lib);
      dialog.AddBrowsedLibrary(lib);
    }
    dialog.EnableArrowButtons();
  }
  dialog.BrowseButton->setEnabled(true);
}
