#include "editor/reporttabs.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QSaveFile>
#include <QTextBlock>

#include "core/numformat.h"
#include "editor/colour.h"
#include "editor/reportbreakdlg.h"
#include "editor/textprint.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "platform/qt/qtplatform.h"
#include "platform/qt/sfttree.h"

namespace {

TReportMenuRunner gMenuRunner;

QColor ToColor(unsigned long c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

const char* DisplayUnitText() {
  const TOptions* options = GetOptions();
  return options ? options->GetDisplayTimeUnitStr() : unitstr[CurrentDisplayTimeUnit()];
}

// The breakpoints' time column names the unit its times are in.
std::string BreakTimeHeader() { return std::string("Time(") + DisplayUnitText() + ")"; }

// The pictures of the rows: a filled disc for an enabled breakpoint, a ring
// for a disabled one, a triangle for a warning and a cross for an error.
QImage Picture(int kind) {
  QImage image(14, 14, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  switch (kind) {
    case 0:
      p.setPen(QColor(128, 0, 0));
      p.setBrush(QColor(220, 30, 30));
      p.drawEllipse(2, 2, 10, 10);
      break;
    case 1:
      p.setPen(QPen(QColor(150, 150, 150), 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(2, 2, 10, 10);
      break;
    case 2: {
      const QPointF tri[3] = {{7, 1}, {13, 13}, {1, 13}};
      p.setPen(QColor(120, 90, 0));
      p.setBrush(QColor(250, 200, 40));
      p.drawPolygon(tri, 3);
      p.drawLine(7, 5, 7, 9);
      p.drawPoint(7, 11);
      break;
    }
    default:
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(200, 20, 20));
      p.drawEllipse(1, 1, 12, 12);
      p.setPen(QPen(Qt::white, 2));
      p.drawLine(4, 4, 10, 10);
      p.drawLine(10, 4, 4, 10);
      break;
  }
  return image;
}

std::string SlideInText = "//";
std::string SlideOutText = "//";

// Asks for a text; false when cancelled.
bool AskText(QWidget* parent, const char* title, const char* prompt, std::string& text) {
  QInputDialog dialog(parent);
  dialog.setObjectName("IDD_INPUTDIALOG");
  dialog.setWindowTitle(title);
  dialog.setLabelText(prompt);
  dialog.setTextValue(QString::fromStdString(text));
  if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(299);
  if (kv::ExecDialog(dialog) != QDialog::Accepted) return false;
  text = dialog.textValue().left(299).toStdString();
  return true;
}

}  // namespace

TReportMenuRunner SetReportMenuRunner(TReportMenuRunner runner) {
  TReportMenuRunner old = std::move(gMenuRunner);
  gMenuRunner = std::move(runner);
  return old;
}

int RunReportMenu(QMenu& menu, const QPoint& global) {
  if (gMenuRunner) return gMenuRunner(menu, global);
  QAction* chosen = menu.exec(global);
  return chosen && chosen->isEnabled() ? chosen->data().toInt() : -1;
}

// --- TEditTab ----------------------------------------------------------------

TEditTab::TEditTab(TReportWindow* window, const std::string& path, bool reload)
    : TTerControl(window), IReportTab(window) {
  setObjectName("Ter32");
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  FileName = path;
  Reloadable = reload;
  SetBkColor(ReportBackground());
  if (reload && window) window->UpdateFile(this, path);
  connect(document(), &QTextDocument::modificationChanged, this, [this](bool changed) {
    if (changed && !fLoading && fWindow) fWindow->TextChanged(this);
  });
  // Ctrl+F in the text: the search dialog, as the Find command.
  connect(this, &TTerControl::FindWanted, this, [this] { Command(633); });
}

bool TEditTab::ReadFile(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = file.readAll();
  fCrLf = bytes.contains("\r\n");
  if (fCrLf) bytes.replace("\r\n", "\n");
  fLatin1 = QString::fromUtf8(bytes).toUtf8() != bytes;
  fLoading = true;
  setPlainText(fLatin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes));
  document()->setModified(false);
  fLoading = false;
  return true;
}

bool TEditTab::WriteFile(const std::string& path) {
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QString text = toPlainText();
  QByteArray bytes = fLatin1 ? text.toLatin1() : text.toUtf8();
  if (fCrLf) bytes.replace("\n", "\r\n");
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

void TEditTab::WriteLine(const char* text) {
  const bool was = document()->isModified();
  fLoading = true;
  appendPlainText(kv::ToQt(text ? text : ""));
  document()->setModified(was);
  fLoading = false;
}

void TEditTab::ClearAll() {
  const bool was = document()->isModified();
  fLoading = true;
  clear();
  document()->setModified(was);
  fLoading = false;
}

void TEditTab::GetCaret(int& line, int& column) const {
  const QTextCursor c = textCursor();
  line = c.blockNumber();
  column = c.positionInBlock();
}

void TEditTab::SetCaret(int line, int column) {
  QTextBlock block = document()->findBlockByNumber(std::max(0, line));
  if (!block.isValid()) block = document()->lastBlock();
  QTextCursor c(block);
  c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, std::min(column, block.length() - 1));
  setTextCursor(c);
}

bool TEditTab::Save() {
  const bool changed = document()->isModified();
  const std::string path = ReportCanonical(FileName);
  if (!WriteFile(path)) {
    // The old file stays as it was, and so does the mark: nothing was saved.
    kv::MessageBox("The file could not be written.", ReportDisplayName(FileName), kv::MB_OK | kv::MB_ICONEXCLAMATION);
    return false;
  }
  if (Modified && GetReportHost().IsFileInProject(path)) GetReportHost().ProjectSourceSaved(path);
  Modified = false;
  document()->setModified(false);
  if (fWindow) fWindow->SelectTab(this);
  GetReportHost().SourceFileChanged(FileName);
  return changed;
}

void TEditTab::SaveAs(const std::string& path) {
  if (!path.empty()) SetFileName(path);
  document()->setModified(true);
  Save();
}

void TEditTab::Print() {
  TTerPrintDialog dialog(this, this, GetFileName());
  kv::ExecDialog(dialog);
}

void TEditTab::ColorHighlightSyntax() { GetColorHighlighter()->HighlightSyntax(this, GetFileName()); }

void TEditTab::SetBkColor(unsigned long colour) {
  QPalette p = palette();
  p.setColor(QPalette::Base, ToColor(colour));
  setPalette(p);
}

void TEditTab::SetFgColor(unsigned long colour) {
  QTextCursor c = textCursor();
  c.clearSelection();
  setTextCursor(c);
  QPalette p = palette();
  p.setColor(QPalette::Text, ToColor(colour));
  setPalette(p);
}

void TEditTab::UpdateCaption(const char* text) {
  if (text) {
    Caption = text;
    return;
  }
  Caption = std::string(REPORT_WINDOW_TITLE) + " - " + ReportDisplayName(FileName) + (Modified ? "*" : "");
}

void TEditTab::Command(int id) {
  switch (id) {
    case 628: cut(); break;
    case 629: copy(); break;
    case 630: paste(); break;
    case 638: undo(); break;
    case 633:
      if (fWindow) fWindow->CreateSearchDialog(this);
      break;
    case 646: {
      QInputDialog dialog(this);
      dialog.setObjectName("IDD_GOTOLINE");
      dialog.setWindowTitle("Go to Line");
      dialog.setLabelText("Line number:");
      dialog.setInputMode(QInputDialog::IntInput);
      dialog.setIntRange(1, std::max(1, document()->blockCount()));
      dialog.setIntValue(textCursor().blockNumber() + 1);
      if (kv::ExecDialog(dialog) == QDialog::Accepted) GotoLine(dialog.intValue());
      break;
    }
    default:
      break;
  }
}

void TEditTab::GotoLine(int line) {
  SetCaret(line - 1, 0);
  centerCursor();
}

void TEditTab::SlideIn(const std::string& prefix) {
  QTextCursor c = textCursor();
  QTextBlock first = document()->findBlock(c.selectionStart());
  QTextBlock last = document()->findBlock(c.hasSelection() ? std::max(c.selectionStart(), c.selectionEnd() - 1)
                                                           : c.position());
  QTextCursor edit(document());
  edit.beginEditBlock();
  for (QTextBlock b = first; b.isValid(); b = b.next()) {
    edit.setPosition(b.position());
    edit.insertText(kv::ToQt(prefix.c_str()));
    if (b == last) break;
  }
  edit.endEditBlock();
}

void TEditTab::SlideOut(const std::string& prefix) {
  const QString text = kv::ToQt(prefix.c_str());
  if (text.isEmpty()) return;
  QTextCursor c = textCursor();
  QTextBlock first = document()->findBlock(c.selectionStart());
  QTextBlock last = document()->findBlock(c.hasSelection() ? std::max(c.selectionStart(), c.selectionEnd() - 1)
                                                           : c.position());
  QTextCursor edit(document());
  edit.beginEditBlock();
  for (QTextBlock b = first; b.isValid(); b = b.next()) {
    if (b.text().startsWith(text)) {
      edit.setPosition(b.position());
      edit.setPosition(b.position() + text.size(), QTextCursor::KeepAnchor);
      edit.removeSelectedText();
    }
    if (b == last) break;
  }
  edit.endEditBlock();
}

int TEditTab::TextSlideIn() {
  if (!AskText(this, "Text Slide In", "Enter Text To Insert:", SlideInText)) return 0;
  SlideIn(SlideInText);
  QTextCursor c = textCursor();
  c.clearSelection();
  setTextCursor(c);
  if (fWindow) fWindow->TextChanged(this);
  setFocus();
  return 0;
}

int TEditTab::TextSlideOut() {
  if (!AskText(this, "Text Slide Out", "Enter Text To Remove:", SlideOutText)) return 0;
  SlideOut(SlideOutText);
  QTextCursor c = textCursor();
  c.clearSelection();
  setTextCursor(c);
  if (fWindow) fWindow->TextChanged(this);
  return 0;
}

void TEditTab::contextMenuEvent(QContextMenuEvent* e) {
  if (fWindow) fWindow->EvContextMenu(this, e->globalPos());
}

// --- the list tabs -------------------------------------------------------------

TListTab::TListTab(TReportWindow* window, int id, const char* suffix, const std::vector<TColumn>& columns,
                   bool header)
    : QWidget(window), IReportTab(window), fSuffix(suffix) {
  fTree = new TSftTree(this, id, 0, 0, width(), height());
  fTree->SetTreeLineStyle(0);
  fTree->SetShowButtons(false);
  fTree->SetShowTruncated(true);
  fTree->SetNoFocusStyle(1);
  fTree->SetOpenEnded(true);
  fTree->SetShowRowHeader(3);
  fTree->SetRowHeaderStyle(0x40);
  fTree->SetRowHeaderWidth(28);
  fTree->SetShowHeader(header);
  if (header) {
    fTree->SetReorderColumns(true);
    fTree->SetShowHeaderButtons(true);
  }
  std::vector<TSftTreeColumn> records;
  for (const TColumn& c : columns) records.push_back({c.width, c.title});
  fTree->SetColumnsEx(static_cast<int>(records.size()), records.data());
  SetBkColor(ReportBackground());
  connect(fTree, &TSftTree::Notify, this, [this](int, int code, int row) { EvNotify(code, row); });
}

void TListTab::SetBkColor(unsigned long colour) {
  TSftTreeColors colours;
  fTree->GetCtlColors(&colours);
  colours.colorBg = static_cast<COLORREF>(colour);
  fTree->SetCtlColors(&colours);
}

void TListTab::SetFgColor(unsigned long colour) {
  TSftTreeColors colours;
  fTree->GetCtlColors(&colours);
  colours.colorFg = static_cast<COLORREF>(colour);
  fTree->SetCtlColors(&colours);
}

void TListTab::UpdateCaption(const char* text) { Caption = text ? text : std::string(REPORT_WINDOW_TITLE) + fSuffix; }

int TListTab::CaretRow() const {
  if (fTree->GetCount() == 0) return -1;
  const int row = fTree->GetCaretIndex();
  return row >= 0 && row < fTree->GetCount() ? row : -1;
}

void TListTab::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  fTree->setGeometry(0, 0, width(), height());
}

void TListTab::MakeColumnsOptimal() {
  fTree->SetCalcVisibleOnly(false);
  fTree->SetCalcLimit(0);
  fTree->MakeColumnOptimal(-1);
  fTree->RecalcHorizontalExtent();
}

int TListTab::RunMenu(QMenu& menu, const QPoint& global) { return RunReportMenu(menu, global); }

// --- Errors ----------------------------------------------------------------------

TErrorTab::TErrorTab(TReportWindow* window)
    : TListTab(window, 579, " - Messages", {{"Errors:", 100}}, false) {
  const QImage pictures[3] = {Picture(2), Picture(3), Picture(3)};
  fTree->SetBitmaps(pictures);
}

std::string TErrorTab::DisplayText(const TReportError& e) {
  if (e.file.empty() && e.line == kConsoleLine)
    return std::string(e.warning ? "Warning" : "Error") + " in console: " + e.text;
  return std::string(e.warning ? "Warning" : "Error") + " in " +
         (e.file.empty() ? std::string("<No File Found>") : ReportBaseName(e.file)) + "(" + std::to_string(e.line) +
         "): " + e.text;
}

void TErrorTab::ErrorAdded(const TReportError& error) {
  const int row = fTree->AddString(DisplayText(error).c_str());
  fTree->SetItemBitmap(row, Picture(error.warning ? 2 : 3));
  fErrors.push_back(error);
  MakeColumnsOptimal();
}

void TErrorTab::ErrorListCleared() {
  fTree->ResetContent();
  fErrors.clear();
}

void TErrorTab::BringToFront() { fTree->setFocus(); }

void TErrorTab::EvLButtonExpandCollapse() {
  const int row = CaretRow();
  if (row < 0 || row >= static_cast<int>(fErrors.size())) return;
  const TReportError& e = fErrors[static_cast<std::size_t>(row)];
  const unsigned box = kv::MB_OK | kv::MB_ICONSTOP | kv::MB_TASKMODAL;
  if (e.file.empty()) {
    kv::MessageBox("No source file associated with this error.", "Note", box);
    return;
  }
  QFile file(QString::fromStdString(e.file));
  if (!file.open(QIODevice::ReadOnly)) {
    kv::MessageBox("The selected file could not be found.", "Error", box);
    return;
  }
  GetReportHost().ZoomTo(e.file, e.line);
}

void TErrorTab::EvNotify(int code, int) {
  if (code == TSftTree::kNotifyDoubleClick) EvLButtonExpandCollapse();
  else if (code == TSftTree::kNotifyRButton && fWindow) fWindow->EvContextMenu(this, QCursor::pos());
}

// --- Breakpoints -------------------------------------------------------------------

TBreakTab::TBreakTab(TReportWindow* window)
    : TListTab(window, 582, " - Break Points",
               {{" Type", 200}, {" File Name", 189}, {" Line #", 100}, {" Time", 100}, {" Expression", 100}}, true) {
  const QImage pictures[3] = {Picture(0), Picture(1), Picture(0)};
  fTree->SetBitmaps(pictures);
  fTree->installEventFilter(this);
  // The times are in the display unit from the start, not only after the
  // first refresh.
  fTree->SetHeader(3, BreakTimeHeader().c_str());
}

void TBreakTab::UpdateBreakPoints() {
  IReportHost& host = GetReportHost();
  fTree->SetHeader(3, BreakTimeHeader().c_str());
  // Without a project the list is empty: a refresh (as every change of the
  // display unit makes, a file's read among them) makes none.  Adding a
  // breakpoint makes one.
  fTree->ResetContent();
  fShown = host.GetBreakPoints();
  for (const TReportBreakPoint& bp : fShown) {
    const int row = fTree->AddString(bp.isTime ? "Time" : "Source Line");
    fTree->SetItemBitmap(row, Picture(bp.enabled ? 0 : 1));
    if (bp.isTime) {
      TMyString text;
      TFixTime(bp.time).StrValue(text);
      fTree->SetAccessColumn(3);
      fTree->SetText(row, static_cast<const char*>(text));
    } else {
      fTree->SetAccessColumn(1);
      fTree->SetText(row, ReportCanonical(bp.file).c_str());
      fTree->SetAccessColumn(2);
      fTree->SetText(row, std::to_string(bp.line).c_str());
    }
    fTree->SetAccessColumn(0);
  }
  MakeColumnsOptimal();
}

int TBreakTab::IndexToBreakPoint() const {
  const int row = fTree->GetCurSel();
  if (row < 0 || row >= static_cast<int>(fShown.size())) return -1;
  // The row leads to its breakpoint only while the project still holds it
  // at that place.
  const std::vector<TReportBreakPoint> now = GetReportHost().GetBreakPoints();
  if (row >= static_cast<int>(now.size())) return -1;
  const TReportBreakPoint& a = fShown[static_cast<std::size_t>(row)];
  const TReportBreakPoint& b = now[static_cast<std::size_t>(row)];
  if (a.isTime != b.isTime || a.line != b.line || a.time != b.time || a.file != b.file) return -1;
  return row;
}

void TBreakTab::EvLButtonDown() {
  const int index = IndexToBreakPoint();
  if (index < 0) return;
  TReportBreakPoint& bp = fShown[static_cast<std::size_t>(index)];
  fTree->SetItemBitmap(index, Picture(bp.enabled ? 1 : 0));
  bp.enabled = !bp.enabled;
  GetReportHost().SetBreakPointEnabled(index, bp.enabled);
  if (!bp.isTime) GetReportHost().RedrawSource(bp.file, false);
}

void TBreakTab::EvLButtonExpandCollapse() {
  const int index = IndexToBreakPoint();
  if (index < 0) return;
  const TReportBreakPoint& bp = fShown[static_cast<std::size_t>(index)];
  if (bp.isTime) CreateBreakDialog(index);
  else GetReportHost().ZoomTo(bp.file, bp.line);
}

QMenu* TBreakTab::BuildContextMenu() {
  auto* menu = new QMenu(this);
  const bool has = IndexToBreakPoint() >= 0;
  const char* labels[] = {"&Add Breakpoint...", "&Edit Breakpoint...", "&View Source...", "&Delete Breakpoint",
                          "Delete A&ll Breakpoints"};
  const bool enabled[] = {true, has, has, has, true};
  for (int i = 0; i < 5; ++i) {
    QAction* a = menu->addAction(labels[i]);
    a->setData(i);
    a->setEnabled(enabled[i]);
  }
  return menu;
}

void TBreakTab::MenuChoice(int index) {
  const int bp = IndexToBreakPoint();
  switch (index) {
    case 0: CreateBreakDialog(-1); break;
    case 1: if (bp >= 0) CreateBreakDialog(bp); break;
    case 2:
      if (bp >= 0 && !fShown[static_cast<std::size_t>(bp)].isTime)
        GetReportHost().ZoomTo(fShown[static_cast<std::size_t>(bp)].file, fShown[static_cast<std::size_t>(bp)].line);
      break;
    case 3:
      if (bp >= 0) {
        GetReportHost().DeleteBreakPoint(bp);
        UpdateBreakPoints();
      }
      break;
    case 4: DeleteAllBreakPoints(); break;
    default: break;
  }
}

void TBreakTab::EvContextMenu(const QPoint& global) {
  std::unique_ptr<QMenu> menu(BuildContextMenu());
  const int chosen = RunMenu(*menu, global);
  if (chosen >= 0) MenuChoice(chosen);
}

void TBreakTab::DeleteBreakPoint() {
  if (fTree->GetCurSel() < 0 || fTree->GetCount() == 0) return;
  const int index = IndexToBreakPoint();
  if (index >= 0) {
    const TReportBreakPoint bp = fShown[static_cast<std::size_t>(index)];
    GetReportHost().DeleteBreakPoint(index);
    if (!bp.isTime) GetReportHost().RedrawSource(ReportCanonical(bp.file), true);
  }
  UpdateBreakPoints();
}

void TBreakTab::DeleteAllBreakPoints() {
  IReportHost& host = GetReportHost();
  if (!host.HaveProject(false)) return;
  const std::size_t n = host.GetBreakPoints().size();
  if (n == 0) return;
  fTree->ResetContent();
  fShown.clear();
  for (std::size_t i = 0; i < n; ++i) host.DeleteBreakPoint(0);
}

bool TBreakTab::EvVKeyToItem(int key) {
  if (key != Qt::Key_Delete) return false;
  DeleteBreakPoint();
  if (fTree->GetCount() > 0) {
    fTree->SetCurSel(0);
    fTree->SetCaretIndex(0);
  }
  setFocus();
  fTree->setFocus();
  return true;
}

bool TBreakTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fTree && event->type() == QEvent::KeyPress)
    if (EvVKeyToItem(static_cast<QKeyEvent*>(event)->key())) return true;
  return TListTab::eventFilter(watched, event);
}

void TBreakTab::EvNotify(int code, int) {
  if (code == TSftTree::kNotifyDoubleClick) EvLButtonExpandCollapse();
  else if (code == TSftTree::kNotifyLButtonDown) EvLButtonDown();
  else if (code == TSftTree::kNotifyRButton) EvContextMenu(QCursor::pos());
}

// --- Differences ------------------------------------------------------------------------

TDiffTab::TDiffTab(TReportWindow* window)
    : TListTab(window, 583, " - Differences",
               {{" Signal Name", 200}, {" Start Time", 100}, {" End Time", 100}, {" Reference State", 100},
                {" Compare State", 100}},
               true) {}

bool TDiffTab::UpdateDifferences() {
  fTree->ResetContent();
  const std::vector<TReportDifference> rows = GetReportHost().RebuildDifferences();
  for (const TReportDifference& d : rows) SetDifferenceStrings(d);
  MakeColumnsOptimal();
  return !rows.empty();
}

void TDiffTab::ClearDifferences() { fTree->ResetContent(); }

void TDiffTab::SetDifferenceStrings(const TReportDifference& d) {
  const int row = fTree->AddString(d.signal.c_str());
  const std::string cells[4] = {kv::GcvtText(ScaleValue(d.start, ReportBaseUnit(), ReportDisplayUnit()), 10),
                                kv::GcvtText(ScaleValue(d.end, ReportBaseUnit(), ReportDisplayUnit()), 10), d.referenceState,
                                d.compareState};
  for (int c = 0; c < 4; ++c) {
    fTree->SetAccessColumn(c + 1);
    fTree->SetText(row, cells[c].c_str());
  }
  fTree->SetAccessColumn(0);
}

void TDiffTab::EvLButtonGotoDiff() {
  const int row = CaretRow();
  if (row >= 0) GetReportHost().GotoDifference(row);
}

QMenu* TDiffTab::BuildContextMenu() {
  auto* menu = new QMenu(this);
  QAction* a = menu->addAction("&Go to difference");
  a->setData(0);
  const int row = CaretRow();
  a->setEnabled(row >= 0 && GetReportHost().DifferenceExists(row));
  return menu;
}

void TDiffTab::EvContextMenu(const QPoint& global) {
  std::unique_ptr<QMenu> menu(BuildContextMenu());
  if (RunMenu(*menu, global) == 0) EvLButtonGotoDiff();
}

void TDiffTab::EvNotify(int code, int) {
  if (code == TSftTree::kNotifyDoubleClick) EvLButtonGotoDiff();
  else if (code == TSftTree::kNotifyRButton) EvContextMenu(QCursor::pos());
}

// --- Grep --------------------------------------------------------------------------------

TGrepTab::TGrepTab(TReportWindow* window)
    : TListTab(window, 584, " - Grep", {{" File Name", 150}, {" Line #", 50}, {" Text", 300}}, true) {}

void TGrepTab::SetGrepString(const char* file, int line, const char* text) {
  const int row = fTree->AddString(file ? file : "");
  fTree->SetAccessColumn(1);
  fTree->SetText(row, std::to_string(line).c_str());
  std::string cell = text ? text : "";
  if (cell.size() > kMaxText) cell.resize(kMaxText);
  fTree->SetAccessColumn(2);
  fTree->SetText(row, cell.c_str());
  fTree->SetAccessColumn(0);
}

void TGrepTab::ClearResults() { fTree->ResetContent(); }

void TGrepTab::EvLButtonGotoGrep() {
  const int row = CaretRow();
  if (row < 0) return;
  fTree->SetAccessColumn(0);
  const std::string file = fTree->GetText(row);
  fTree->SetAccessColumn(1);
  const long line = std::atol(fTree->GetText(row).c_str());
  fTree->SetAccessColumn(0);
  const QFileInfo info(QString::fromStdString(file));
  if (info.exists() && info.isFile()) {
    GetReportHost().ZoomTo(ReportCanonical(file), line);
  } else {
    kv::MessageBox("File no longer exists.  Find In Files again to find file.", "Open Error",
                   kv::MB_OK | kv::MB_ICONEXCLAMATION);
  }
}

QMenu* TGrepTab::BuildContextMenu() {
  auto* menu = new QMenu(this);
  menu->addAction("&Find In Files")->setData(0);
  return menu;
}

void TGrepTab::EvContextMenu(const QPoint& global) {
  std::unique_ptr<QMenu> menu(BuildContextMenu());
  if (RunMenu(*menu, global) == 0) GetReportHost().CreateFindInFilesDialog();
}

void TGrepTab::EvNotify(int code, int) {
  if (code == TSftTree::kNotifyDoubleClick) EvLButtonGotoGrep();
  else if (code == TSftTree::kNotifyRButton) EvContextMenu(QCursor::pos());
}
