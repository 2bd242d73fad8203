/*
 * Runs a modeless search window over one of two targets: a text control, which does its own
 * searching and replacing, or a tree, whose rows are walked here. Showing the window goes through
 * SetupWindow and ToDialog, which carry the static search state into the widgets. The search and
 * replace commands start with ReadOptions, which carries the widgets back into the statics and the
 * history lists. fTarget and fTree exclude each other, so setting one clears the other.
 */
#include "editor/ui/textfind.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "app/controls/histctl.h"
#include "options/histlist.h"
#include "platform/msgbox.h"
#include "platform/qt/richedit.h"
#include "platform/qt/sfttree.h"

std::string TTerSearchDialog::FindWhat;
std::string TTerSearchDialog::ReplaceWhat;
char TTerSearchDialog::Direction = 'F';
bool TTerSearchDialog::Replace = false;

namespace {

// Set by GetSearchDialog and cleared by the destructor, so after a dialog is destroyed the next
// request makes a new one.
TTerSearchDialog* gSearchDialog = nullptr;

THistoryList* History(const char* name) {
  if (!gHistoryListList) {
    // Without the options' lists (a run without settings) the texts are
    // remembered for the run only.
    static THistoryListList lists;
    return lists.GetList(name);
  }
  return gHistoryListList->GetList(name);
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TTerSearchDialog* GetSearchDialog() {
  if (!gSearchDialog) gSearchDialog = new TTerSearchDialog(nullptr);
  return gSearchDialog;
}

bool SearchDialogExists() { return gSearchDialog != nullptr; }

TTerSearchDialog::TTerSearchDialog(QWidget* parent) : TSelfSizingDialog(parent, "Ter Search", true) {
  setObjectName("TTerSearchDialog");
  setWindowTitle("Find");
  setModal(false);
  auto* grid = new QGridLayout;
  fFind = new THistoryControl(this, History("TerSearch"), 103, 400);
  fReplaceField = new THistoryControl(this, History("TerReplace"), 104, 400);
  auto* findLabel = new QLabel("Fi&nd what:", this);
  findLabel->setBuddy(fFind);
  auto* replaceLabel = new QLabel("Re&place with:", this);
  replaceLabel->setBuddy(fReplaceField);
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(fFind, 0, 1);
  grid->addWidget(replaceLabel, 1, 0);
  grid->addWidget(fReplaceField, 1, 1);
  fFind->setObjectName("IDC_103");
  fReplaceField->setObjectName("IDC_104");
  fFind->setMinimumWidth(240);

  fReplaceBox = new QCheckBox("&Replace", this);
  fReplaceBox->setObjectName("IDC_105");
  fMatchCase = new QCheckBox("Match &case", this);
  fMatchCase->setObjectName("IDC_106");
  fWholeWord = new QCheckBox("&Whole word", this);
  fWholeWord->setObjectName("IDC_112");
  auto* options = new QVBoxLayout;
  options->addWidget(fReplaceBox);
  options->addWidget(fMatchCase);
  options->addWidget(fWholeWord);

  auto* direction = new QGroupBox("Direction", this);
  fForward = new QRadioButton("&Forward", direction);
  fForward->setObjectName("IDC_108");
  fBackward = new QRadioButton("&Backward", direction);
  fBackward->setObjectName("IDC_109");
  fFromStart = new QRadioButton("From &start", direction);
  fFromStart->setObjectName("IDC_107");
  auto* dirLayout = new QVBoxLayout(direction);
  dirLayout->addWidget(fForward);
  dirLayout->addWidget(fBackward);
  dirLayout->addWidget(fFromStart);

  auto* middle = new QHBoxLayout;
  middle->addLayout(options);
  middle->addWidget(direction);

  auto* findNext = new QPushButton("Find &Next", this);
  findNext->setObjectName("IDC_102");
  findNext->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("IDCANCEL");
  fReplaceButton = new QPushButton("R&eplace", this);
  fReplaceButton->setObjectName("IDC_110");
  fReplaceAllButton = new QPushButton("Replace &All", this);
  fReplaceAllButton->setObjectName("IDC_111");
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(findNext);
  buttons->addWidget(fReplaceButton);
  buttons->addWidget(fReplaceAllButton);
  buttons->addWidget(cancel);
  buttons->addStretch();

  auto* left = new QVBoxLayout;
  left->addLayout(grid);
  left->addLayout(middle);
  auto* all = new QHBoxLayout(this);
  all->addLayout(left, 1);
  all->addLayout(buttons);

  // The check box changes only through the toggle command.
  connect(fReplaceBox, &QCheckBox::clicked, this, [this] {
    // Qt has already flipped the box when clicked arrives. Flipping it back lets CmToggleReplace
    // see the old state: a click sets an empty box, this line clears it, and the command sets it
    // again together with the replace widgets.
    fReplaceBox->setChecked(!fReplaceBox->isChecked());
    CmToggleReplace();
  });
  connect(findNext, &QPushButton::clicked, this, &TTerSearchDialog::CmSearchNext);
  connect(fReplaceButton, &QPushButton::clicked, this, &TTerSearchDialog::CmReplaceNext);
  connect(fReplaceAllButton, &QPushButton::clicked, this, &TTerSearchDialog::CmReplaceAll);
  connect(cancel, &QPushButton::clicked, this, [this] { CmCancel(); });
}

TTerSearchDialog::~TTerSearchDialog() {
  if (gSearchDialog == this) gSearchDialog = nullptr;
}

void TTerSearchDialog::SetupWindow() {
  TSelfSizingDialog::SetupWindow();
  fForward->setChecked(Direction == 'F');
  fBackward->setChecked(Direction == 'B');
  fFromStart->setChecked(Direction == 'E');
  ToDialog();
}

void TTerSearchDialog::ToDialog() {
  // The lists are filled before the edit texts are set, so nothing the filling leaves in an edit
  // field remains. Without a text control as target the find field starts empty.
  fFind->FillHistoryControl();
  fReplaceField->FillHistoryControl();
  fFind->setEditText(fTarget && !fTree ? QString::fromStdString(fTarget->GetCurrentWord()) : QString());
  fReplaceField->setEditText(QString::fromStdString(ReplaceWhat));
  SetReplace(Replace);
}

void TTerSearchDialog::SetHandle(TTerControl* control) {
  if (control) {
    fTarget = control;
    fTree = nullptr;
  }
  // A hidden window needs no refresh, since ToDialog calls SetReplace when it is shown. In a
  // visible one this enables or disables the Replace box to suit the new kind of target.
  if (isVisible()) SetReplace(fReplaceBox->isChecked());
}

void TTerSearchDialog::SetTreeHandle(TSftTree* tree) {
  if (tree) {
    fTree = tree;
    fTarget = nullptr;
  }
  if (isVisible()) SetReplace(fReplaceBox->isChecked());
}

// Changes the widgets; SetReplace is what records the choice in Replace.
void TTerSearchDialog::ShowReplacePart(bool on) {
  fReplaceBox->setChecked(on);
  fReplaceField->setEnabled(on);
  fReplaceButton->setVisible(on);
  fReplaceAllButton->setVisible(on);
}

void TTerSearchDialog::SetReplace(bool on) {
  Replace = on;
  fReplaceBox->setEnabled(fTree == nullptr);
  ShowReplacePart(on);
}

void TTerSearchDialog::CmToggleReplace() { ShowReplacePart(!fReplaceBox->isChecked()); }

void TTerSearchDialog::ShowFor(TTerControl* control) {
  // The target must be set before show, because ToDialog asks it for its current word. A window
  // already visible keeps the texts in its fields.
  SetHandle(control);
  if (!isVisible()) show();  // its set-up fills the fields
  raise();
  activateWindow();
  fFind->setFocus();
}

// The commands call this before they use FindWhat, ReplaceWhat or Direction. The texts are cut to
// 399 UTF-16 units and stored even when empty, but an empty text does not enter its history.
void TTerSearchDialog::ReadOptions(bool& matchCase, bool& wholeWord) {
  FindWhat = fFind->currentText().left(399).toStdString();
  if (!FindWhat.empty()) fFind->AddNoDup(FindWhat.c_str());
  ReplaceWhat = fReplaceField->currentText().left(399).toStdString();
  if (!ReplaceWhat.empty()) fReplaceField->AddNoDup(ReplaceWhat.c_str());
  CheckDirection();
  matchCase = fMatchCase->isChecked();
  wholeWord = fWholeWord->isChecked();
}

void TTerSearchDialog::CheckDirection() {
  if (fForward->isChecked()) {
    Direction = 'F';
  } else if (fBackward->isChecked()) {
    Direction = 'B';
  } else if (fFromStart->isChecked()) {
    // Searching goes on forward after the first find from the start.
    Direction = 'E';
    fForward->setChecked(true);
  }
}

void TTerSearchDialog::CmSearchNext() {
  bool matchCase = false, wholeWord = false;
  ReadOptions(matchCase, wholeWord);
  if (fTree) {
    SearchTree(matchCase, wholeWord);
    fFind->setFocus();
    return;
  }
  if (!fTarget) return;
  // Starts from the control's own flags, so other bits survive; the word and case bits are set or
  // cleared explicitly, which drops a choice left from an earlier search.
  unsigned flags = fTarget->GetSearchFlags() | TTerControl::kSearchOn;
  flags = wholeWord ? flags | TTerControl::kSearchWord : flags & ~TTerControl::kSearchWord;
  flags = matchCase ? flags | TTerControl::kSearchCase : flags & ~TTerControl::kSearchCase;
  fTarget->SetSearchFlags(flags);
  if (!FindWhat.empty() && !fTarget->TerSearchOn(FindWhat, Direction, matchCase, wholeWord)) {
    const int answer = kv::MessageBox("Cannot find '" + FindWhat + "'. Search\nagain from the beginning?", "Search",
                                      kv::MB_YESNO | kv::MB_ICONEXCLAMATION);
    if (answer == kv::IDYES) {
      // The second try goes forward from the start. If Backward stayed checked, CheckDirection
      // would read it again at the next Find Next and turn the search round.
      if (fBackward->isChecked()) fForward->setChecked(true);
      Direction = 'E';
      if (!fTarget->TerSearchOn(FindWhat, Direction, matchCase, wholeWord))
        kv::MessageBox("Cannot find '" + FindWhat + "'.", "Search", kv::MB_OK | kv::MB_ICONEXCLAMATION);
    } else {
      Direction = 'F';
    }
  }
  fFind->setFocus();
}

void TTerSearchDialog::SearchTree(bool matchCase, bool wholeWord) {
  const int count = fTree->GetCount();
  if (count <= 0) return;
  const std::string pattern = matchCase ? FindWhat : Lower(FindWhat);
  const bool back = Direction == 'B';
  const int current = fTree->GetCurSel();
  int start = Direction == 'E' ? 0 : current;
  // Without a current row every row is tested once.
  int tests = count - 1;
  int row = start;
  // With 5 rows and none current, a forward search sets row to 4 and tests 0, 1, 2, 3, 4; a
  // backward one sets it to 0 and tests 4, 3, 2, 1, 0.
  if (start < 0) {
    tests = count;
    row = back ? 0 : count - 1;  // one step from here reaches the first (last) row
    start = row;
  }
  fTree->SetAccessColumn(0);
  for (int i = 0; i < tests; ++i) {
    // The modulo wraps at both ends, and adding count makes the backward step from row 0 give the
    // last row instead of -1. Forward from row 2 of 5, the four tests reach 3, 4, 0 and 1.
    row = back ? (row - 1 + count) % count : (row + 1) % count;
    std::string text = fTree->GetText(row).substr(0, 255);
    if (!matchCase) text = Lower(text);
    // Whole word here means that the row's text, cut to 255 bytes, equals the pattern; otherwise
    // the pattern may stand anywhere in it. Without a match the selection stays as it was.
    if (wholeWord ? text == pattern : text.find(pattern) != std::string::npos) {
      fTree->SetCurSel(row);
      return;
    }
  }
}

void TTerSearchDialog::CmReplaceNext() {
  bool matchCase = false, wholeWord = false;
  ReadOptions(matchCase, wholeWord);
  if (fTarget && !fTree) fTarget->TerReplaceOn(FindWhat, ReplaceWhat, Direction, matchCase, wholeWord, true);
  fFind->setFocus();
}

void TTerSearchDialog::CmReplaceAll() {
  bool matchCase = false, wholeWord = false;
  ReadOptions(matchCase, wholeWord);
  // Tested after ReadOptions, because the comparison needs the texts now in the fields. It is
  // exact, so replacing abc by ABC goes through even when case is ignored.
  if (FindWhat == ReplaceWhat || !fTarget || fTree) return;
  fTarget->TerReplaceOn(FindWhat, ReplaceWhat, Direction, matchCase, wholeWord, false);
}
