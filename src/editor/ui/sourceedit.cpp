#include "editor/ui/sourceedit.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "editor/colour.h"
#include "editor/ui/sourcehost.h"
#include "editor/ui/sourcelist.h"
#include "editor/ui/textfind.h"
#include "editor/textprint.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "options/style.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/richedit.h"
#include "simulator/backend.h"

namespace {

long gLastCentered = 0;

std::string BaseName(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName().toStdString(); }

// The four pictures of the bar, 15 by 15 on black.
QImage MakePicture(int kind) {
  QImage img(15, 15, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  switch (kind) {
    case TSourceEdit::kMarkBreak:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(220, 0, 0));
      p.drawEllipse(QRectF(2, 2, 11, 11));
      break;
    case TSourceEdit::kMarkDisabled:
      p.setPen(QPen(QColor(220, 0, 0), 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(2.5, 2.5, 10, 10));
      break;
    case TSourceEdit::kMarkExec: {
      QPainterPath arrow;
      arrow.moveTo(1, 5);
      arrow.lineTo(7, 5);
      arrow.lineTo(7, 1.5);
      arrow.lineTo(13.5, 7.5);
      arrow.lineTo(7, 13.5);
      arrow.lineTo(7, 10);
      arrow.lineTo(1, 10);
      arrow.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 230, 0));
      p.drawPath(arrow);
      break;
    }
    case TSourceEdit::kMarkZoom: {
      QPainterPath tri;
      tri.moveTo(4, 3);
      tri.lineTo(12, 7.5);
      tri.lineTo(4, 12);
      tri.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0, 200, 255));
      p.drawPath(tri);
      break;
    }
    default:
      break;
  }
  return img;
}

const QImage& Picture(int kind) {
  static const QImage pics[4] = {MakePicture(TSourceEdit::kMarkBreak), MakePicture(TSourceEdit::kMarkDisabled),
                                 MakePicture(TSourceEdit::kMarkExec), MakePicture(TSourceEdit::kMarkZoom)};
  switch (kind) {
    case TSourceEdit::kMarkBreak: return pics[0];
    case TSourceEdit::kMarkDisabled: return pics[1];
    case TSourceEdit::kMarkExec: return pics[2];
    default: return pics[3];
  }
}

// The text asked for by a slide.
class TTextSlideDialog : public QDialog {
 public:
  TTextSlideDialog(QWidget* parent, const char* title, const char* prompt) : QDialog(parent) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(prompt, this));
    fField = new QLineEdit("//", this);
    fField->setObjectName("IDC_SLIDETEXT");
    fField->setMaxLength(299);
    fField->selectAll();
    layout->addWidget(fField);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("IDOK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("IDCANCEL");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(320, sizeHint().height());
  }
  std::string Text() const { return fField->text().toStdString(); }

 private:
  QLineEdit* fField;
};

}  // namespace

long LastCenteredLine() { return gLastCentered; }

// The breakpoint bar: black, with the marks of the visible lines painted
// from the editor's state whenever it is drawn.
class TBreakBar : public QWidget {
 public:
  explicit TBreakBar(TSourceEdit& editor) : QWidget(&editor), fEditor(editor) {
    setObjectName("BreakBar");
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QImage img(size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    TTerControl* ter = fEditor.fTer;
    if (ter) {
      QPainter p(&img);
      const int offset = ter->viewport()->mapTo(&fEditor, QPoint(0, 0)).y() - y();
      const long first = ter->LineAtPixel(0);
      const long last = ter->LineAtPixel(ter->viewport()->height());
      for (long line = first; line <= last; ++line) {
        const int marks = fEditor.MarksAt(line + 1);
        if (!marks) continue;
        const int top = ter->LineTopPixel(line);
        if (top < 0) continue;
        // The cell sits level with the line's text.
        const int lineHeight = ter->fontMetrics().height();
        const int cellTop = offset + top + std::max(0, (lineHeight - 15) / 2);
        p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        for (int kind : {TSourceEdit::kMarkDisabled, TSourceEdit::kMarkZoom, TSourceEdit::kMarkBreak,
                         TSourceEdit::kMarkExec}) {
          if (!(marks & kind)) continue;
          if (kind == TSourceEdit::kMarkBreak && (marks & TSourceEdit::kMarkDisabled)) continue;
          p.drawImage(0, cellTop, Picture(kind));
        }
      }
    }
    QPainter(this).drawImage(0, 0, img);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) fEditor.EvLButtonDown(mapTo(&fEditor, e->position().toPoint()));
  }

 private:
  TSourceEdit& fEditor;
};

TSourceEdit::TSourceEdit(const std::string& path, bool externalOpen, bool newText)
    : QWidget(nullptr), NewText(newText), ExternalOpen(externalOpen), FileName(CanonicalPath(path)) {
  setObjectName("TSourceEdit");
  setAttribute(Qt::WA_DeleteOnClose);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
  GetSourceHost().HandleCWDChange();
}

TSourceEdit::~TSourceEdit() {
  if (GetEditList()) GetEditList()->Remove(this);
}

QWidget* TSourceEdit::Frame() const { return fFrame ? fFrame : const_cast<TSourceEdit*>(this); }

void TSourceEdit::SetupWindow() {
  if (fTer) return;
  if (!fFrame) resize(800, 500);
  fBar = new TBreakBar(*this);
  fTer = new TTerControl(this);
  fTer->setObjectName("IDC_SOURCETEXT");
  if (!NewText) {
    std::string error;
    if (!fTer->ReadTerFile(FileName, &error) && QFileInfo::exists(QString::fromStdString(FileName)))
      kv::MessageBox(error, "Open Source File", kv::MB_OK | kv::MB_ICONERROR);
  }
  fTer->TerSetModify(false);
  if (const TOptions* o = GetOptions()) fTer->SetTerBkColor(o->EditWndBackColor);
  if (const TDiagramStyle* style = GetDiagramStyle()) {
    // The style's editor font, its logical height taken at the screen's
    // resolution.
    const LOGFONT& lf = style->EditWndFont.GetLogFont();
    const int dpi = std::max(1, logicalDpiY());
    const int points = std::abs(lf.lfHeight * 72 / dpi);
    if (lf.lfFaceName[0]) fTer->SetTerDefaultFont(lf.lfFaceName, points);
  }
  fTer->installEventFilter(this);
  fTer->viewport()->installEventFilter(this);
  fTer->setContextMenuPolicy(Qt::NoContextMenu);
  connect(fTer, &TTerControl::KeyOrCommand, this, &TSourceEdit::KeyOrCommand);
  connect(fTer, &TTerControl::LinesMoved, this, &TSourceEdit::LinesMoved);
  connect(fTer, &TTerControl::Action, this, [this] { UpdateDisplay(true); });
  connect(fTer, &TTerControl::FindWanted, this, &TSourceEdit::MakeSearchDialog);
  connect(fTer, &TTerControl::SlideInWanted, this, &TSourceEdit::TextSlideIn);
  connect(fTer, &TTerControl::SlideOutWanted, this, &TSourceEdit::TextSlideOut);
  fTer->SetTabWidth(GetOptionsHost().GetTabSpaces());
  // The window may be on the screen already (in its frame): children made
  // now are shown by hand.
  fBar->show();
  fTer->show();
  resizeEvent(nullptr);
  UpdateDateAndTimeInfo();
  UpdateCaption();
  ColorHighlightSyntax();
  fTer->setFocus();
  UpdateDisplay(true);
}

void TSourceEdit::resizeEvent(QResizeEvent*) {
  if (!fTer) return;
  fBar->setGeometry(0, 0, kBarWidth, height());
  fTer->setGeometry(kBarWidth, 0, std::max(0, width() - kBarWidth), height());
  UpdateDisplay(true);
}

void TSourceEdit::SetFileName(const std::string& path) {
  FileName = CanonicalPath(path);
  GetSourceHost().HandleCWDChange();
}

void TSourceEdit::UpdateCaption() {
  Frame()->setWindowTitle(QString::fromStdString(DisplayName(FileName)) + (Modified ? " *" : ""));
}

void TSourceEdit::MarkModified() {
  if (Modified) return;
  Modified = true;
  UpdateCaption();
}

void TSourceEdit::RestoreText(const std::string& utf8) {
  if (!fTer) return;
  fTer->SetTerBuffer(utf8);
  fTer->TerSetModify(true);
  MarkModified();
  ColorHighlightSyntax();
}

void TSourceEdit::KeyOrCommand(int code) {
  // Alt on its own only reaches for the menus, as it does where the text
  // control never sees it.
  if (code == Qt::Key_Alt) return;
  MarkModified();
  ColorHighlightSyntax();
}

void TSourceEdit::LinesMoved(long from, long to) {
  // A file read again replaces the whole text: no line of it moved.
  if (fReloading || from == to) return;
  BPRecalc(from, to);
  UpdateDisplay(false);
}

void TSourceEdit::ColorHighlightSyntax() {
  if (fTer) GetColorHighlighter()->HighlightSyntax(fTer, FileName);
}

long TSourceEdit::CurrentLine() const { return fTer ? fTer->CurrentLine() : 0; }

// --- saving

bool TSourceEdit::WriteTo(const std::string& path) {
  std::string error;
  if (fTer->SaveTerFile(path, &error)) return true;
  kv::MessageBox(error, "Save", kv::MB_OK | kv::MB_ICONERROR);
  return false;
}

static void RememberSource(const std::string& path) {
  if (TOptions* o = GetOptions()) o->EditorHistory.UpdateList(path.c_str());
}

bool TSourceEdit::WndSave() {
  if (!fTer) return false;
  if (Modified && GetSourceHost().IsInProject(FileName)) GetSourceHost().SetModifiedSinceLastHalfSimulation();
  // A failed write keeps the mark, so the text is not taken for saved.
  if (!WriteTo(FileName)) return false;
  Modified = false;
  UpdateCaption();
  RememberSource(FileName);
  UpdateDateAndTimeInfo();
  GetSourceHost().UpdateReportFile(FileName);
  return true;
}

std::string TSourceEdit::AskSaveName(const char* title) {
  const QFileInfo info(QString::fromStdString(FileName));
  return kv::SaveFileDialog(this, title, kHdlFileFilter, info.absoluteFilePath());
}

bool TSourceEdit::SaveUnderNewName(const char* title) {
  const std::string choice = AskSaveName(title);
  if (choice.empty() || !WriteTo(choice)) {
    SaveCancelled = true;
    return false;
  }
  RememberSource(choice);
  SetFileName(choice);
  if (Modified && GetSourceHost().IsInProject(FileName)) GetSourceHost().SetModifiedSinceLastHalfSimulation();
  Modified = false;
  UpdateCaption();
  UpdateDateAndTimeInfo();
  GetSourceHost().UpdateBreakPoints();
  return true;
}

bool TSourceEdit::WndSaveAs() {
  if (!fTer || !SaveUnderNewName("File Save As")) return false;
  SaveCancelled = false;
  GetSourceHost().UpdateReportFile(FileName);
  ColorHighlightSyntax();
  UpdateDisplay(true);
  return true;
}

bool TSourceEdit::RenameFile() {
  if (!fTer) return false;
  const std::string old = FileName;
  const bool inProject = GetSourceHost().IsInProject(old);
  if (!SaveUnderNewName("Rename File")) return false;
  if (inProject) GetSourceHost().RenameFileInProject(old, FileName);
  // Only a different file goes: renaming to the own name keeps it.
  if (CanonicalPath(old) != FileName) QFile::remove(QString::fromStdString(old));
  SaveCancelled = false;
  ColorHighlightSyntax();
  return true;
}

bool TSourceEdit::CanClose() {
  if (!fTer) return true;
  if (Modified) {
    const int answer = kv::MessageBox("Save " + BaseName(FileName), "Save",
                                      kv::MB_YESNOCANCEL | kv::MB_ICONQUESTION | kv::MB_TASKMODAL);
    if (answer == kv::IDCANCEL) return false;
    // A save that fails keeps the window, so the text is not lost.
    if (answer == kv::IDYES && !WndSave()) return false;
  }
  fTer->TerSetModify(false);
  return fTer->CloseTer();
}

void TSourceEdit::closeEvent(QCloseEvent* e) {
  // A frame asks CanClose itself; a free-standing editor asks here.
  if (!fFrame && !CanClose()) {
    e->ignore();
    return;
  }
  GetEditList()->ClearFocusFileName();
  e->accept();
}

void TSourceEdit::WndClose() { Frame()->close(); }

void TSourceEdit::Print() {
  if (!fTer) return;
  TTerPrintDialog dialog(this, fTer, FileName);
  kv::ExecDialog(dialog);
}

// --- editing

bool TSourceEdit::InsertText(const std::string& text, bool asLine) {
  if (!fTer) return false;
  MarkModified();
  const bool ok = asLine ? fTer->TerInsertLine(text) : fTer->TerInsertText(text);
  ColorHighlightSyntax();
  return ok;
}

void TSourceEdit::UpdateFile() {
  if (!fTer) return;
  const long line = fTer->CurrentLine();
  const long top = fTer->TopLine();
  ReloadText();
  fTer->TerPosLineAtTop(top);
  fTer->SetTerCursorPos(line, 0, false);
  UpdateDateAndTimeInfo();
  ColorHighlightSyntax();
}

void TSourceEdit::ReloadText() {
  if (!fTer) return;
  fReloading = true;
  fTer->ReadTerFile(FileName);
  fReloading = false;
  UpdateDisplay(true);
}

void TSourceEdit::TextSlideIn() {
  TTextSlideDialog dialog(this, "Text Slide In", "Enter Text To Insert:");
  if (kv::ExecDialog(dialog) != QDialog::Accepted || !fTer) return;
  fTer->TerSlideIn(dialog.Text());
  fTer->DeselectTerText(false);
  KeyOrCommand(0);
  fTer->setFocus();
}

void TSourceEdit::TextSlideOut() {
  TTextSlideDialog dialog(this, "Text Slide Out", "Enter Text To Remove:");
  if (kv::ExecDialog(dialog) != QDialog::Accepted || !fTer) return;
  fTer->TerSlideOut(dialog.Text());
  fTer->DeselectTerText(false);
  KeyOrCommand(0);
}

void TSourceEdit::MakeSearchDialog() {
  if (fTer) GetEditList()->ShowSearchDialog(fTer);
}

void TSourceEdit::MakeGotoLineDialog() {
  if (fTer) fTer->TerCommand(TTerControl::kGotoLine);
}

// --- the bar

int TSourceEdit::MarksAt(long line) const {
  int marks = 0;
  if (const TSourceBreakPoint* b = GetSourceHost().GetBreakPoint(FileName, line))
    marks |= kMarkBreak | (b->enabled ? 0 : kMarkDisabled);
  if (ExecLine != 0 && ExecLine == line) marks |= kMarkExec;
  if (ZoomLine != 0 && ZoomLine == line) marks |= kMarkZoom;
  return marks;
}

void TSourceEdit::UpdateDisplay(bool) {
  std::string file;
  long line = 0;
  if (GetSourceHost().GetCurrentLine(file, line) && line != 0 && CanonicalPath(file) == FileName) {
    GetEditList()->ExecEditor = this;
    ExecLine = line;
  } else {
    ExecLine = 0;
  }
  if (fBar) fBar->update();
}

void TSourceEdit::CenterOn(long line, bool) {
  gLastCentered = line;
  // Line 0 opens the file where its caret stands.
  if (!fTer || line <= 0) return;
  fTer->SetTerCursorPos(line - 1, 1);
  fTer->centerCursor();
  if (fBar) fBar->update();
}

void TSourceEdit::BPRecalc(long a, long b) {
  ISourceHost& host = GetSourceHost();
  std::vector<TSourceBreakPoint> points = host.BreakPointsOf(FileName);
  for (const auto& p : points)
    if (p.line >= b && p.line < a) host.DeleteBreakPoint(FileName, p.line);
  // Lines move in the order that never lands one breakpoint on another
  // that has yet to move.
  std::sort(points.begin(), points.end(), [&](const auto& x, const auto& y) {
    return b > a ? x.line > y.line : x.line < y.line;
  });
  for (const auto& p : points)
    if (p.line >= a) host.SetBreakPointLine(FileName, p.line, p.line + (b - a));
}

void TSourceEdit::EvLButtonDown(const QPoint& point) {
  if (point.x() > 15 || !fTer) return;
  const QPoint inView = fTer->viewport()->mapFrom(this, point);
  const long line = fTer->LineAtPixel(inView.y()) + 1;
  ISourceHost& host = GetSourceHost();
  if (!host.GetBreakPoint(FileName, line))
    host.AddBreakPoint(FileName, line, true);
  else
    host.DeleteBreakPoint(FileName, line);
  host.UpdateBreakPoints();
  if (fBar) fBar->update();
}

void TSourceEdit::UpdateDateAndTimeInfo() {
  fFileTime = QFileInfo(QString::fromStdString(FileName)).lastModified();
  // Read, written or renamed: the file to watch may be another one.
  if (GetEditList()->Contains(this)) GetEditList()->WatchFiles();
}

bool TSourceEdit::IsFileModified() {
  const QFileInfo info(QString::fromStdString(FileName));
  if (!info.exists()) return false;  // a file that cannot be read counts as unchanged
  const QDateTime now = info.lastModified();
  if (now == fFileTime) return false;
  fFileTime = now;
  return true;
}

// --- context menu, wheel, focus, tooltip

QMenu* TSourceEdit::MakeContextMenu(const QPoint& viewportPoint) {
  auto* menu = new QMenu(this);
  menu->setObjectName("SourceContextMenu");
  const bool selection = fTer && fTer->IsHilightOn();
  const auto command = [this](int id) { return [this, id] { if (fTer) fTer->TerCommand(id); }; };
  menu->addAction("Cut\tCtrl-X", this, command(TTerControl::kCut))->setEnabled(selection);
  menu->addAction("Copy\tCtrl-C", this, command(TTerControl::kCopy))->setEnabled(selection);
  menu->addAction("Paste\tCtrl-V", this, command(TTerControl::kPaste));
  menu->addAction("Undo\tCtrl-Z", this, command(TTerControl::kUndo));
  menu->addSeparator();
  menu->addAction("Find\tCtrl-F", this, command(TTerControl::kFind));
  menu->addAction("Find In Files...", this, [] { GetSourceHost().FindInFiles(); });
  menu->addAction("Jump to Line Number...\tCtrl-G", this, [this] { MakeGotoLineDialog(); });
  menu->addAction("Text Slide In...", this, [this] { TextSlideIn(); });
  menu->addAction("Text Slide Out...", this, [this] { TextSlideOut(); });
  menu->addAction("Insert Diagram Calls...", this, [] { GetSourceHost().InsertDiagramCalls(); });
  menu->addSeparator();
  menu->addAction("Add to Project", this, [this] {
    if (NewText) {
      if (!WndSaveAs()) return;
      NewText = false;
    } else if (!WndSave()) {
      return;
    }
    GetSourceHost().AddFileToProject(FileName);
  });
  menu->addAction("Add/Remove Breakpoint", this, [this] {
    const long line = CurrentLine() + 1;
    ISourceHost& host = GetSourceHost();
    if (!host.GetBreakPoint(FileName, line))
      host.AddBreakPoint(FileName, line, true);
    else
      host.DeleteBreakPoint(FileName, line);
    host.UpdateBreakPoints();
    UpdateDisplay(true);
  });
  menu->addAction("Open File\tCtrl-O", this, [this] {
    const std::string choice = kv::OpenFileDialog(window(), "Open Source File", kHdlFileFilter);
    if (choice.empty()) return;
    GetEditList()->ZoomTo(choice, 0, false, false);
    GetSourceHost().HandleCWDChange();
  });
  menu->addAction("Save\tCtrl-S", this, [this] {
    if (NewText) {
      if (WndSaveAs()) NewText = false;
    } else {
      WndSave();
    }
  });
  menu->addAction("Save As", this, [this] { WndSaveAs(); });
  menu->addAction("Rename", this, [this] { RenameFile(); });
  menu->addAction("Print\tCtrl-P", this, [this] { Print(); });
  if (fTer) {
    const std::string word = fTer->TerGetWordAt(fTer->TerPixToTextPos(viewportPoint));
    const std::string include = word.empty() ? std::string() : GetSourceHost().IncludeFileFullPath(word);
    const std::string path = include.empty() ? std::string() : CanonicalPath(include);
    if (!path.empty() && QFileInfo(QString::fromStdString(path)).isFile()) {
      menu->addAction(QString::fromStdString("Open File \"" + path + "\""), this, [path] {
        GetEditList()->ZoomTo(path, 0, false, false);
        GetSourceHost().HandleCWDChange();
      });
    }
  }
  return menu;
}

void TSourceEdit::EvContextMenu(const QPoint& viewportPoint) {
  QMenu* menu = MakeContextMenu(viewportPoint);
  menu->exec(fTer->viewport()->mapToGlobal(viewportPoint));
  delete menu;
}

int TSourceEdit::EvOnMouseWheel(int delta) {
  if (fTer) {
    QScrollBar* bar = fTer->verticalScrollBar();
    for (int i = 0; i < 3; ++i) bar->triggerAction(delta < 0 ? QAbstractSlider::SliderSingleStepAdd
                                                             : QAbstractSlider::SliderSingleStepSub);
  }
  return delta / 120;
}

void TSourceEdit::EvSetFocus() {
  GetEditList()->SetFocusFileName(FileName);
  // Becoming the active editor: see whether files changed outside, and
  // aim the find dialogs here.
  CheckSourceWindowsForUpdate();
  GetEditList()->AimSearchDialog(fTer);
  GetSourceHost().AimFindInFiles(fTer);
}

std::string TSourceEdit::TooltipAt(const QPoint& viewportPoint) const {
  if (!fTer || GetSimulator()->GetRunState() != kSimStopped) return {};
  const std::string word = fTer->TerGetWordAt(fTer->TerPixToTextPos(viewportPoint));
  if (word.empty()) return {};
  return GetSourceHost().VariableTooltip(word);
}

bool TSourceEdit::eventFilter(QObject* watched, QEvent* event) {
  if (fTer && watched == fTer->viewport()) {
    switch (event->type()) {
      case QEvent::ContextMenu:
        EvContextMenu(static_cast<QContextMenuEvent*>(event)->pos());
        return true;
      case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(event);
        // A wheel's notches scroll three lines each event; the fine steps
        // of a touch pad keep their own scrolling.
        if (std::abs(w->angleDelta().y()) >= 120 && w->pixelDelta().isNull()) {
          EvOnMouseWheel(w->angleDelta().y());
          return true;
        }
        break;
      }
      case QEvent::ToolTip: {
        auto* h = static_cast<QHelpEvent*>(event);
        const std::string text = TooltipAt(h->pos());
        if (text.empty())
          QToolTip::hideText();
        else
          QToolTip::showText(h->globalPos(), QString::fromStdString(text), fTer->viewport());
        return true;
      }
      default:
        break;
    }
  } else if (watched == fTer && event->type() == QEvent::FocusIn) {
    EvSetFocus();
  }
  return QWidget::eventFilter(watched, event);
}
