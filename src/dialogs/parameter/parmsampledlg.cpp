/*
 * Asks which branch of the selected sample is to take what is being added, then adds it. Both
 * dialogs get their text and button row from one helper, and each branch button clears the
 * competing kind from its branch before it changes the sample. The handlers do the whole job
 * themselves and close with done(0), so the two Create functions have no result to pass on once
 * ExecDialog returns.
 */
#include "dialogs/parameter/parmsampledlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/misc/dialoghost.h"
#include "model/parameters/sample.h"
#include "platform/qt/execdialog.h"
#include "view/drawwnd.h"

namespace {
// The buttons arrive created and numbered; they are placed in the order given, with Cancel added
// last under id 2. Cancel's slot holds the dialog by reference, and the dialog is also the
// connection's context, so the connection ends with it.
void Buttons(TDialogBase& d, const char* text, std::initializer_list<QPushButton*> buttons) {
  auto* layout = new QVBoxLayout(&d);
  layout->addWidget(new QLabel(QObject::tr(text), &d));
  auto* row = new QHBoxLayout();
  for (QPushButton* b : buttons) row->addWidget(b);
  auto* cancel = d.Id(new QPushButton(QObject::tr("Cancel"), &d), 2);
  QObject::connect(cancel, &QPushButton::clicked, &d, [&d] { d.reject(); });
  row->addWidget(cancel);
  layout->addLayout(row);
}
}  // namespace

// The row is copied into fRow, but the core and the sample are only referred to, so both must
// outlive the dialog.
TAddTriggeredSampleDialog::TAddTriggeredSampleDialog(QWidget* parent, TDrawWndCore& core, TSample* sample, int x,
                                                     const TSigObjIterator& row)
    : TDialogBase(parent, tr("Add Sample")), fCore(core), fSample(sample), fX(x), fRow(row) {
  setObjectName("TAddTriggeredSampleDialog");
  auto* standard = Id(new QPushButton(tr("Standard"), this), IDC_STANDARD);
  auto* then = Id(new QPushButton(tr("Then"), this), IDC_THEN);
  auto* otherwise = Id(new QPushButton(tr("Else"), this), IDC_ELSE);
  Buttons(*this, "Add a standard sample here, or a sample triggered by\nthe Then or Else branch of the selected sample?",
          {standard, then, otherwise});
  connect(standard, &QPushButton::clicked, this, [this] { CmAddStandardParmClicked(); });
  connect(then, &QPushButton::clicked, this, [this] { CmAddThenParmClicked(); });
  connect(otherwise, &QPushButton::clicked, this, [this] { CmAddElseParmClicked(); });
}

void TAddTriggeredSampleDialog::CmAddStandardParmClicked() {
  fCore.CreateSample(false, fX, fRow);
  UnkinkAndRepaint();
  done(0);
}

void TAddTriggeredSampleDialog::CmAddThenParmClicked() {
  fSample->ClearAllThenSampleDelays();
  // The second argument picks the branch: 0 for Then, 1 in the Else handler.
  fCore.CreateTriggeredSample(fSample, 0, fX, fRow);
  UnkinkAndRepaint();
  done(0);
}

void TAddTriggeredSampleDialog::CmAddElseParmClicked() {
  fSample->ClearAllElseSampleDelays();
  fCore.CreateTriggeredSample(fSample, 1, fX, fRow);
  UnkinkAndRepaint();
  done(0);
}

TAddSampleDelayDialog::TAddSampleDelayDialog(QWidget* parent, TSample* sample, const TSmartEvent& edge)
    : TDialogBase(parent, tr("Add Sample Delay")), fSample(sample), fEdge(edge) {
  setObjectName("TAddSampleDelayDialog");
  auto* then = Id(new QPushButton(tr("Then"), this), IDC_THEN);
  auto* otherwise = Id(new QPushButton(tr("Else"), this), IDC_ELSE);
  Buttons(*this, "Add a delayed transition to this edge on the\nThen or Else branch of the selected sample?",
          {then, otherwise});
  connect(then, &QPushButton::clicked, this, [this] { CmAddThenParmClicked(); });
  connect(otherwise, &QPushButton::clicked, this, [this] { CmAddElseParmClicked(); });
}

void TAddSampleDelayDialog::CmAddThenParmClicked() {
  fSample->ClearAllThenTriggeredSamples();
  // The branch is announced before the edge is handed over, because SetSampleDelayEvent takes only
  // the event and does not say which branch it is for.
  fSample->BeginAcceptingThenEvent();
  fSample->SetSampleDelayEvent(&fEdge);
  UnkinkAndRepaint();
  // Recorded once, after both the clearing and the new delay, so the two changes share one entry.
  GetDialogsHost().TimingDocSaveAction("Add Then Sample Delay");
  done(0);
}

void TAddSampleDelayDialog::CmAddElseParmClicked() {
  fSample->ClearAllElseTriggeredSamples();
  fSample->BeginAcceptingElseEvent();
  fSample->SetSampleDelayEvent(&fEdge);
  UnkinkAndRepaint();
  GetDialogsHost().TimingDocSaveAction("Add Else Sample Delay");
  done(0);
}

void CreateAddTriggeredSampleDialog(QWidget* drawWnd, TDrawWndCore& core, TSample* sample, int x,
                                    const TSigObjIterator& row) {
  // The handlers use fSample without a test, so a null sample must stop here.
  if (!sample) return;
  TAddTriggeredSampleDialog d(drawWnd, core, sample, x, row);
  kv::ExecDialog(d);
}

void CreateAddSampleDelayDialog(QWidget* drawWnd, TSample* sample, const TSmartEvent& edge) {
  if (!sample) return;
  TAddSampleDelayDialog d(drawWnd, sample, edge);
  kv::ExecDialog(d);
}
