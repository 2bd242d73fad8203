/*
 * Edits four test-bench options held by the shared options object. The constructor builds the
 * controls and runs SetupWindow, which copies the options into them. Browse changes the file box,
 * and OK writes the controls back through DialogToOptions before closing.
 */
#include "testbench/ui/tbgeneratedlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/controls/histctl.h"
#include "options/histlist.h"
#include "options/options.h"
#include "platform/qt/execdialog.h"
#include "testbench/tbgenerate.h"

namespace {
// Gives null while the history lists do not exist; the caller passes that on to the control.
THistoryList* History(const char* name) { return gHistoryListList ? gHistoryListList->GetList(name) : nullptr; }

// The option joins the box's history and is the box's selected entry.
void Select(THistoryControl* box, const char* value) {
  // An unset option is skipped, so it adds no blank entry to the history.
  if (!value || !*value) return;
  box->AddNoDupAndShow(value);
}

// The selected entry's text, at most 399 characters; the option stays when
// no entry is selected.
void TakeSelected(THistoryControl* box, TMyString& option) {
  // The cut counts UTF-16 units before the conversion, so the stored bytes can be more: 399 times
  // "é" gives 798 bytes.
  if (box->currentIndex() >= 0) option = box->itemText(box->currentIndex()).left(399).toUtf8().constData();
}
}  // namespace

TTBGenerateDialog::TTBGenerateDialog(QWidget* parent) : TDialogBase(parent, "Generate Test Bench") {
  FileName = Id(new THistoryControl(this, History("FileNameList"), IDC_FILENAME, 400), IDC_FILENAME);
  Language = Id(new THistoryControl(this, History("LanguageList"), IDC_LANGUAGE, 400), IDC_LANGUAGE);
  Timing = Id(new THistoryControl(this, History("TransitionTimingList"), IDC_TIMING, 400), IDC_TIMING);
  SampleGeneration = Id(new QCheckBox(tr("&Generate sample code"), this), IDC_SAMPLEGEN);
  auto* browse = Id(new QPushButton(tr("&Browse..."), this), IDC_BROWSE);
  // Push buttons in a QDialog are auto-default; without this, Enter could open the file dialog
  // instead of confirming.
  browse->setAutoDefault(false);
  FileName->setMinimumWidth(FileName->fontMetrics().averageCharWidth() * 44);
  auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  auto* grid = new QGridLayout;
  grid->addWidget(label(tr("Bench &file:"), FileName), 0, 0);
  grid->addWidget(FileName, 0, 1);
  grid->addWidget(browse, 0, 2);
  grid->addWidget(label(tr("&Language:"), Language), 1, 0);
  grid->addWidget(Language, 1, 1);
  grid->addWidget(label(tr("&Transition timing:"), Timing), 2, 0);
  grid->addWidget(Timing, 2, 1);
  grid->addWidget(SampleGeneration, 3, 1);
  grid->setColumnStretch(1, 1);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  outer->addStretch(1);
  outer->addWidget(MakeOkCancel());
  connect(browse, &QPushButton::clicked, this, [this] { CmBrowse(); });
  SetupWindow();
}

void TTBGenerateDialog::SetupWindow() {
  // The boxes are set up before OptionsToDialog selects the option values in them.
  for (THistoryControl* box : {FileName, Language, Timing}) box->SetupWindow();
  OptionsToDialog();
}

void TTBGenerateDialog::OptionsToDialog() {
  TOptions* o = GetOptions();
  if (!o) return;
  Select(FileName, o->TestBenchFileName);
  Select(Language, o->TestBenchLanguage);
  Select(Timing, o->TestBenchTransitionTiming);
  SampleGeneration->setChecked(o->TestBenchEnableSampleGeneration != 0);
}

void TTBGenerateDialog::DialogToOptions() {
  TOptions* o = GetOptions();
  if (!o) return;
  // Unlike the two boxes below, the file box also gives typed text, which joins its history.
  o->TestBenchFileName = FileName->GetAndAddNoDup();
  ChangeDirBasedOnFilename(o->TestBenchFileName);
  TakeSelected(Language, o->TestBenchLanguage);
  TakeSelected(Timing, o->TestBenchTransitionTiming);
  // The option is a number: 2 is shown as checked by OptionsToDialog and comes back from here as
  // 1.
  o->TestBenchEnableSampleGeneration = SampleGeneration->isChecked() ? 1 : 0;
}

void TTBGenerateDialog::CmBrowse() {
  const std::string current = FileName->currentText().toStdString();
  const std::string chosen = kv::OpenFileDialog(this, tr("Test Bench File"), BENCH_FILE_FILTER, QString::fromStdString(current));
  // An empty result means that no file was chosen, and the box keeps its text.
  if (!chosen.empty()) FileName->AddNoDupAndShow(chosen.c_str());
  ChangeDirBasedOnFilename(chosen.c_str());
}

// The options are written before the dialog ends; there is no write-back on the Cancel path.
void TTBGenerateDialog::CmOk() {
  DialogToOptions();
  EndOk();
}
