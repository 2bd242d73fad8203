/*
 * Builds the small dialogs of single diagram commands and carries out what they answer. Each
 * Create function fills a record on its own stack, runs the dialog on a pointer to it and acts on
 * the record only after OK. The constructors copy the record into the controls, and the OK
 * handlers copy the controls back before EndOk closes. The multiple choice works without a record:
 * its caller fills the list first and reads the indexes afterwards. The clipboard command also
 * grabs the window and crops the grab to the area of the chosen kind.
 */
#include "dialogs/misc/dgmcmddlgs.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "app/controls/editnum.h"
#include "app/controls/timingbitmap.h"
#include "core/mystring.h"
#include "document/diagrammanager.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "view/drawwnd.h"
#include "view/ui/dgmwindow.h"

namespace {

QString TimeText(double t) {
  TMyString out;
  TFixTime(t).StrValue(out);
  return QString::fromUtf8(static_cast<const char*>(out));
}

// The button starts as a child of the dialog, and the layout of a group box later takes it over.
// Radio buttons exclude each other among siblings, so the box it ends up in decides which buttons
// form one choice.
QRadioButton* Radio(TDialogBase& d, const char* text, int id) {
  return d.Id(new QRadioButton(QString::fromUtf8(text), &d), id);
}

}  // namespace

// --- clipboard picture ------------------------------------------------------------------------------

TClipboardDialog::TClipboardDialog(QWidget* parent, TBufferClipboardDlg* record)
    : TDialogBase(parent, "Copy to Clipboard"), fRecord(record) {
  static const char* const kTexts[4] = {"Whole diagram with names and time readout", "Names and waveforms",
                                        "Waveforms only", "Waveforms only, without frame"};
  auto* box = new QGroupBox("Copy", this);
  auto* column = new QVBoxLayout(box);
  for (int i = 0; i < 4; ++i) {
    // The id is also the kind number: button 2 gets 13, which is kClipWaveforms. The texts must
    // therefore stay in the order of the kClip values.
    Kinds[i] = Radio(*this, kTexts[i], 11 + i);
    column->addWidget(Kinds[i]);
    Kinds[i]->setChecked(fRecord->Kind[i]);
  }
  auto* top = new QVBoxLayout(this);
  top->addWidget(box);
  top->addWidget(MakeOkCancel());
}

void TClipboardDialog::CmOk() {
  for (int i = 0; i < 4; ++i) fRecord->Kind[i] = Kinds[i]->isChecked();
  EndOk();
}

// Starts from the whole diagram without the scroll bar and then cuts by kind. setTop and setLeft
// move one edge and keep the opposite one, so each cut shrinks the area. With a measure of 20 and
// rows of 100 in total, the whole diagram is 120 high; without the readout it begins 20 lower and
// is 100 high.
QRect ClipboardArea(TDgmWindow& w, int kind) {
  TDrawWndCore& core = w.DrawWnd->Core();
  // The readout strip above the names is as high as the ruler above the
  // waveforms: the draw window's top in its pane.
  const int measure = w.DrawWnd->y();
  const int bar = w.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &w);
  // Rows from the top down while they fit whole in the waveform window.
  int rowsBottom = 0;
  const int visible = w.DrawWnd->height();
  for (TSigObjIterator it = core.GetTopSignal(); it.NotAtTail(); it.PreIncSkipHid()) {
    const int h = core.GetAreaOfSignals(it, it);
    // The first row that would be cut off ends the count. Rows of 40 in a window 100 high give 80,
    // and a first row taller than the window gives 0.
    if (rowsBottom + h > visible) break;
    rowsBottom += h;
  }
  QRect r(0, TDgmWindow::kButtonBarHeight, w.width() - bar, measure + rowsBottom);
  if (kind == kClipWithoutMeasure || kind == kClipWaveforms || kind == kClipWaveformsBare) {
    r.setTop(r.top() + measure);
  }
  if (kind == kClipWaveforms || kind == kClipWaveformsBare) {
    const int left = w.DrawPane->mapTo(&w, QPoint(0, 0)).x();
    r.setLeft(left);
  }
  // Drops one pixel column at the left and one row at the top; the right and bottom edges stay. An
  // area of 200 by 100 becomes 199 by 99.
  if (kind == kClipWaveformsBare) r = QRect(r.left() + 1, r.top() + 1, r.width() - 1, r.height() - 1);
  return r;
}

QImage MakeClipboardPicture(TDgmWindow& w, int kind) {
  const QRect r = ClipboardArea(w, kind);
  // Happens for the waveform kinds when no row fits whole: the height is then measure less
  // measure, or 0. The null image tells the caller that there is nothing to copy.
  if (r.width() <= 0 || r.height() <= 0) return {};
  // The grab covers the whole window, child panes included, so the area can be given in the
  // window's own coordinates.
  const QImage surface = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  TTimingBitmap bitmap;
  bitmap.Create(r.width(), r.height());
  bitmap.CaptureArea(surface, r.x(), r.y(), r.width(), r.height());
  QImage picture = bitmap.SurrenderBitmap();
  if (kind != kClipWaveformsBare) {
    QPainter p(&picture);
    p.setPen(Qt::black);
    // The last pixel column and row are at width - 1 and height - 1; a line at the full width or
    // height would fall outside the picture.
    const int right = picture.width() - 1, bottom = picture.height() - 1;
    p.drawLine(right, 0, right, bottom);
    p.drawLine(right, bottom, 0, bottom);
  }
  return picture;
}

void CreateClipboardDialog(QWidget* parent) {
  TOptions* options = GetOptions();
  TDgmView* view = GetDgmView();
  if (!options || !view) return;
  TBufferClipboardDlg record;
  const int remembered = options->ClipboardCopyChoice;
  // The options remember the kind number, so 13 checks Kind[2]. The loop also overwrites the
  // record's preset first entry; a number outside 11 to 14 would leave no button checked, which
  // the next line prevents.
  for (int i = 0; i < 4; ++i) record.Kind[i] = remembered == 11 + i;
  if (remembered < 11 || remembered > 14) record.Kind[0] = true;
  TClipboardDialog dialog(parent, &record);
  if (kv::ExecDialog(dialog) != QDialog::Accepted) return;
  int kind = kClipWholeDiagram;
  for (int i = 0; i < 4; ++i)
    if (record.Kind[i]) kind = 11 + i;
  // Stored after OK only, so a cancelled dialog does not change the remembered kind.
  options->ClipboardCopyChoice = kind;
  const QImage picture = MakeClipboardPicture(*view, kind);
  if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !picture.isNull()) clipboard->setImage(picture);
  kv::MessageBox("Diagram copied to clipboard.", "Copy to Clipboard", kv::MB_OK | kv::MB_ICONINFORMATION);
  view->RedrawDgm();
}

// --- base time unit -------------------------------------------------------------------------------

TBaseTimeDialog::TBaseTimeDialog(QWidget* parent, TBufferBaseTimeDlg* record)
    : TDialogBase(parent, "Base Time Unit"), fRecord(record) {
  // The order must follow TUnit from TU_fs to TU_ms: the record's index is cast to a TUnit and
  // back.
  static const char* const kUnits[5] = {"fs", "ps", "ns", "us", "ms"};
  static const char* const kModes[3] = {"Keep the times (convert every time to the new unit)",
                                        "Rescale (the numbers stay, the times change)",
                                        "Keep the scale of the display"};
  auto* units = new QGroupBox("Base time unit", this);
  auto* unitRow = new QHBoxLayout(units);
  for (int i = 0; i < 5; ++i) {
    Units[i] = Radio(*this, kUnits[i], 101 + i);
    Units[i]->setChecked(fRecord->Unit[i]);
    unitRow->addWidget(Units[i]);
  }
  // The two groups are separate choices; without a group of their own the
  // eight buttons would be one.
  auto* modes = new QGroupBox("Times of the diagram", this);
  auto* modeColumn = new QVBoxLayout(modes);
  for (int i = 0; i < 3; ++i) {
    Modes[i] = Radio(*this, kModes[i], 111 + i);
    Modes[i]->setChecked(fRecord->Mode[i]);
    modeColumn->addWidget(Modes[i]);
  }
  auto* top = new QVBoxLayout(this);
  top->addWidget(units);
  top->addWidget(modes);
  top->addWidget(MakeOkCancel());
}

void TBaseTimeDialog::CmOk() {
  for (int i = 0; i < 5; ++i) fRecord->Unit[i] = Units[i]->isChecked();
  for (int i = 0; i < 3; ++i) fRecord->Mode[i] = Modes[i]->isChecked();
  EndOk();
}

void CreateBaseTimeDialog(QWidget* parent) {
  TOptions* options = GetOptions();
  if (!options) return;
  TBufferBaseTimeDlg record;
  record.Mode[0] = true;
  const TUnit current = options->GetBaseTimeUnit();
  // The range test keeps the index inside the five entries. With a coarser unit no button is
  // checked.
  if (current >= TU_fs && current <= TU_ms) record.Unit[current] = true;
  TBaseTimeDialog dialog(parent, &record);
  // Cancel leaves the record as preset, which changes nothing below.
  if (kv::ExecDialog(dialog) == QDialog::Accepted) {
    int chosen = -1;
    for (int i = 0; i < 5; ++i)
      if (record.Unit[i]) chosen = i;
    // No unit chosen (the diagram's unit is coarser than ms and the user
    // picked none): the unit stays.
    if (chosen >= 0 && chosen != current) {
      const TUnit u = static_cast<TUnit>(chosen);
      // The manager is asked for before its document, and without either there is nothing to mark
      // as changed.
      if (GetTimingDiagramManager() && GetTimingDocument()) TimingDocSetDirtyFlag(true);
      // Keeping the times is the fallback, so Mode[0] needs no test of its own.
      if (record.Mode[1]) options->SetBaseTimeUnit(u);
      else if (record.Mode[2]) options->SetBaseTimeUnitScaleKeep(u);
      else options->SetBaseTimeUnitButKeepTimes(u);
    }
  }
  // Reached after Cancel and with an unchanged unit too; only missing options return earlier.
  GetOptionsHost().CalcParmTextLengths();
}

// --- zoom range --------------------------------------------------------------------------------------

TZoomDialog::TZoomDialog(QWidget* parent, TBufferZoomDlg* record) : TDialogBase(parent, "Zoom Range"), fRecord(record) {
  Start = Id(new TEditF(this, 11, 14), 11);
  End = Id(new TEditF(this, 12, 14), 12);
  // The same limit of 14 characters is applied again when HandleCmOk reads the fields.
  Start->setMaxLength(14);
  End->setMaxLength(14);
  // ToDialog: both times in the display unit.
  Start->setText(TimeText(fRecord->Start));
  End->setText(TimeText(fRecord->End));
  const QString unit = QString::fromUtf8(TOptions::UnitText(CurrentDisplayTimeUnit())).trimmed();
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Start time:", this), 0, 0);
  grid->addWidget(Start, 0, 1);
  grid->addWidget(new QLabel(unit, this), 0, 2);
  grid->addWidget(new QLabel("End time:", this), 1, 0);
  grid->addWidget(End, 1, 1);
  grid->addWidget(new QLabel(unit, this), 1, 2);
  // Room for 16 digits, two more than the fields accept.
  grid->setColumnMinimumWidth(1, QFontMetrics(font()).horizontalAdvance(QString(16, '0')));
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addWidget(MakeOkCancel());
}

// Reads both fields and closes even if one of them fails. The failure is reported as a Start of
// -1, which must be written after both reads: when only End fails, Start has just been filled with
// a good time that would hide the error.
void TZoomDialog::HandleCmOk() {
  bool failed = false;
  auto read = [&failed](TEditF* field, double& into) {
    const std::string text = field->text().left(14).toStdString();
    TFixTime t(text.c_str());
    if (t.GetErrorCode() != TFixTime::OK) failed = true;
    else into = t.GetValue();
  };
  read(Start, fRecord->Start);
  read(End, fRecord->End);
  if (failed) fRecord->Start = -1.0;
  EndOk();
}

void CreateZoomDialog(QWidget* parent) {
  TDgmView* view = GetDgmView();
  if (!view) return;
  TDrawWndCore& core = view->DrawWnd->Core();
  TBufferZoomDlg record;
  record.Start = core.FirstVisibleTime;
  record.End = core.LastVisibleTime;
  TZoomDialog dialog(parent, &record);
  // Cancel zooms nowhere: applying the unchanged range again would only
  // leave a zoom step to undo.
  if (kv::ExecDialog(dialog) != QDialog::Accepted) return;
  // Catches the -1 of a field that did not read, and also a negative start time that did; neither
  // zooms.
  if (record.Start < 0) return;
  // The times may be given in either order: 80 and 20 zoom from 20 to 80.
  if (record.Start > record.End) std::swap(record.Start, record.End);
  core.ZoomStartEnd(record.Start, record.End, true);
}

// --- multiple choice -----------------------------------------------------------------------------------

TVoltageSelectDialog::TVoltageSelectDialog(QWidget* parent, const QString& title) : TDialogBase(parent, title) {
  List = Id(new QListWidget(this), 11);
  List->setSelectionMode(QAbstractItemView::MultiSelection);
  auto* top = new QVBoxLayout(this);
  top->addWidget(List);
  top->addWidget(MakeOkCancel());
}

void TVoltageSelectDialog::AddStringToList(const char* text, bool selected) {
  const std::string s = text ? text : "";
  // The length is counted in UTF-8 bytes, so a text outside ASCII asks for more width than its
  // characters need. A longest text of 10 bytes gives a list 14 average characters wide.
  fLongest = std::max(fLongest, s.size());
  // Naming the list as parent also appends the item. That has to come before setSelected, because
  // the selection belongs to the list and an item outside a list cannot be selected.
  auto* item = new QListWidgetItem(QString::fromUtf8(s.c_str()), List);
  item->setSelected(selected);
  const QFontMetrics metrics(List->font());
  List->setMinimumWidth(metrics.averageCharWidth() * static_cast<int>(fLongest + 4));
}

void TVoltageSelectDialog::CmOk() {
  // Cleared first, so that a second OK does not add to the indexes of an earlier one.
  fSelected.clear();
  for (int i = 0; i < List->count(); ++i)
    if (List->item(i)->isSelected()) fSelected.push_back(i);
  EndOk();
}
