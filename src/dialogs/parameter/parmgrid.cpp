#include "dialogs/parameter/parmgrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "core/active.h"
#include "platform/qt/choosecolor.h"
#include "dialogs/misc/dialoghost.h"
#include "document/diagrammanager.h"
#include "graphics/dcgd.h"
#include "model/expr/exprobj.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/signals/naming.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "options/style.h"
#include "platform/msgbox.h"
#include "platform/qt/qtdc.h"
#include "platform/qt/qtplatform.h"
#include "view/selection.h"
#include "view/ui/viewstatus.h"

namespace {

constexpr int kDragBarHeight = 10;
const COLORREF kMoveColor = RGB(0, 255, 0);

using kv::ToQColor;

COLORREF GridBack() {
  const TOptions* o = GetOptions();
  return o ? o->ParamBackgroundColor : RGB(255, 255, 255);
}

bool RichTextOn() {
  const TOptions* o = GetOptions();
  return o && o->RTFSupport != 0;
}

const char* KindName(TParmData* d) {
  switch (d ? d->GetParmType() : 0) {
    case 1: return "delay";
    case 2: return "setup";
    case 3: return "hold";
    case 4: return "free parameter";
    case 5: return "sample";
    case 6: return "sample delay";
    case 7: return "triggered sample";
    default: return "parameter";
  }
}

// The hint of a cell: which kind of value, and what the column holds.
void ShowCellHint(TParmData* d, int column) {
  static const char* const what[5] = {"name", "minimum", "maximum", "margin", "comment"};
  if (column < 0 || column > 4) return;
  std::string text = std::string("The ") + what[column] + " of a " + KindName(d);
  if (column == 3) text += " (setups and holds only)";
  if (column != 3) text += "; type to edit it, double click for its properties";
  ViewStatusMessage(text.c_str());
}

TParmDataIterator At(TParmDataList* values, TParmData* d) {
  TParmDataIterator it(values);
  it.Restart();
  while (it.NotAtTail() && it.Current() != d) it.PreInc();
  return it;
}

}  // namespace

const char* ErrorStr(int code) { return ExprErrorString(code); }

void NameErrorMessages(int code) {
  const char* text = nullptr;
  const char* caption = "Warning: Illegal Parameter Name";
  switch (code) {
    case -1: text = "Parameter name cannot be blank. Enter new name."; break;
    case -2: text = "Spaces not allowed in parameter name. Enter new name."; break;
    case -3:
      text = "Parameter names must be unique. Enter new name.";
      caption = "Warning: Duplicate Parameter Name";
      break;
    case -4: text = "Operators +,-,/,* are not allowed in parameter names. Enter new name."; break;
    // The naming check refuses these too; without a message the user would
    // not learn why the name did not take.
    case -6: text = "Parameter names cannot begin with an apostrophe. Enter new name."; break;
    case -7: text = "Commas are not allowed in parameter names. Enter new name."; break;
    default: return;
  }
  kv::MessageBox(text, caption, kv::MB_OK | kv::MB_ICONEXCLAMATION | kv::MB_TASKMODAL);
}

// ============================================================================
// TGridWnd

std::function<void(TParmData*, int)>& TGridWnd::OpenPropertiesHook() {
  static std::function<void(TParmData*, int)> hook;
  return hook;
}

TGridWnd::TGridWnd(QWidget* parent) : QWidget(parent) {
  setObjectName("TGridWnd");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  fBar = new QScrollBar(Qt::Vertical, this);
  fBar->setObjectName("GridScroll");
  QObject::connect(fBar, &QScrollBar::valueChanged, this, [this](int v) {
    if (!fSyncing) ScrollTo(v);
  });
}

TGridWnd::~TGridWnd() = default;

TParmDataList* TGridWnd::Values() const { return gActiveDiagram().parmDatas; }

int TGridWnd::RowHeight() const {
  const TOptions* o = GetOptions();
  return o && o->ParmCellHeight > 0 ? o->ParmCellHeight : 20;
}

int TGridWnd::ClientWidth() const { return std::max(0, width() - fBar->sizeHint().width()); }

QPoint TGridWnd::GetCellLocation(QPoint p) const {
  const int h = RowHeight();
  int row = static_cast<int>(std::floor(static_cast<double>(p.y()) / h)) + 1 + fYPos;
  if (row > RowMax || row < 1) row = -1;
  int column = 4;
  for (int i = 0; i < 5; ++i)
    if (Col[i].rightEdge > p.x()) {
      column = i;
      break;
    }
  return QPoint(column, row);
}

TRect TGridWnd::GetCellRect(QPoint cell) const {
  const int h = RowHeight();
  const int column = std::clamp(cell.x(), 0, 4);
  TRect r;
  r.left = column == 0 ? -1 : GetCellLeftside(column);
  r.right = Col[column].rightEdge;
  r.top = h * (cell.y() - fYPos - 1);
  r.bottom = r.top + h - 1;
  if (cell.y() == fYPos + 1) r.top = -1;
  return r;
}

void TGridWnd::SyncScrollBar() {
  fSyncing = true;
  fBar->setRange(0, std::max(0, RowMax - 1));
  fBar->setPageStep(std::max(1, ClientHeight() / RowHeight()));
  fBar->setValue(fYPos);
  fSyncing = false;
}

void TGridWnd::ScrollTo(int ypos) {
  ypos = std::clamp(ypos, 0, std::max(0, RowMax - 1));
  if (ypos == fYPos) return;
  fYPos = ypos;
  SyncScrollBar();
  update();
}

TParmData* TGridWnd::RowData(int row) const {
  TParmDataList* values = Values();
  if (!values || row < 1) return nullptr;
  TParmDataIterator it(values);
  it.SetVisiblePos(row - 1);
  return it.NotAtTail() ? it.Current() : nullptr;
}

void TGridWnd::GetCellString(QPoint cell, TParmData* d, std::string& text, unsigned& format, bool& flagged) const {
  text.clear();
  format = 1;
  flagged = false;
  if (!d) return;
  const bool rich = RichTextOn();
  auto put = [&](const TMyString& plain, const TMyString& rtf) {
    if (rich && rtf.Len() > 0) {
      text = static_cast<const char*>(rtf);
      format = 2;
    } else {
      text = plain.Len() ? static_cast<const char*>(plain) : "";
    }
  };
  const TDiagramStyle* style = GetDiagramStyle();
  const bool formulas = style && style->ParamWndCellDisplay == 1;
  switch (cell.x()) {
    case 0: put(d->name, d->NameRTF); break;
    case 1:
    case 2: {
      const bool isMin = cell.x() == 1;
      if (formulas) {
        put(isMin ? d->GetMinExprStr() : d->GetMaxExprStr(), isMin ? d->GetMinExprStrRTF() : d->GetMaxExprStrRTF());
        break;
      }
      TMyString value;
      if (isMin) d->GetMinResultStr(value);
      else d->GetMaxResultStr(value);
      text = value.Len() ? static_cast<const char*>(value) : "";
      const int e = isMin ? d->GetMinError() : d->GetMaxError();
      flagged = e != EXPR_OK && e != EXPR_EMPTY;
      break;
    }
    case 3: {
      switch (d->GetParmType()) {
        case 4: text = "na (free)"; return;
        case 1: text = "na (delay)"; return;
        case 5: text = "na (sample)"; return;
        case 6: text = "na (sampledelay)"; return;
        case 7: text = "na (triggeredsample)"; return;
        default: break;
      }
      double minMargin = 0, maxMargin = 0;
      int n = 0;
      const bool minOk = d->GetMinError() == EXPR_OK;
      const bool maxOk = d->GetMaxError() == EXPR_OK;
      if (d->GetMargins(minMargin, maxMargin)) n = int(minOk) + int(maxOk);
      auto timeText = [](double v) {
        TFixTime t;
        t = v;
        TMyString s;
        t.StrValue(s);
        return std::string(s.Len() ? static_cast<const char*>(s) : "");
      };
      if (n == 1) {
        const double m = minOk ? minMargin : maxMargin;
        text = timeText(m);
        flagged = m < 0;
      } else if (n == 2) {
        text = "[" + timeText(minMargin) + "," + timeText(maxMargin) + "]";
        flagged = minMargin < 0 || maxMargin < 0;
      }
      break;
    }
    case 4: put(d->GetComment(), d->GetCommentRTF()); break;
    default: break;
  }
}

bool TGridWnd::CellShouldHighlight(QPoint cell) const {
  return fExpr && fExpr->Editing && cell == CurCellPt && CurParmData;
}

void TGridWnd::DrawCell(TGD& gd, QPoint cell, const std::string& text, unsigned format, bool flagged, int rightEdge,
                        bool printing) {
  ++DrawnCells;
  TRect r = GetCellRect(cell);
  if (printing && cell.x() == 4) r.right = rightEdge;
  gd.MoveTo(r.left, r.bottom);
  gd.LineTo(r.right + 1, r.bottom);
  if (cell.x() < 4) {
    gd.MoveTo(r.right, r.top);
    gd.LineTo(r.right, r.bottom);
  }
  TDiagramStyle* style = GetDiagramStyle();
  if (style) style->GridWndFont.SetFontObject(gd);
  if (!printing && style) style->GridWndFont.SetBackGnd(gd, r, true, CellShouldHighlight(cell));
  const TOptions* o = GetOptions();
  if (flagged && o && o->RedParms && !printing) gd.SetTextColor(TColor(RGB(255, 0, 0)));
  r.left += 4;
  r.right -= 4;
  TEXTMETRIC tm{};
  gd.GetTextMetricsA(tm);
  const int y = r.top + (r.bottom - r.top - static_cast<int>(tm.tmHeight)) / 2;
  if (r.right > r.left) {
    if (format == 2)
      gd.ExtRichTextOut(r.left, y, ETO_CLIPPED, &r, text.c_str(), -1, nullptr, 2);
    else
      gd.ExtTextOutA(r.left, y, ETO_CLIPPED, &r, text.c_str(), static_cast<int>(text.size()), nullptr);
  }
  if (style) {
    style->GridWndFont.ReleaseFontObject(gd);
    if (!printing) style->GridWndFont.ResetBackGnd(gd);
  }
}

void TGridWnd::DrawParmRow(TGD& gd, int row, int rightEdge) {
  TParmData* d = RowData(row);
  if (!d) return;
  // The printer draws the rows under the header from its own origin, row
  // by row, as if each were the top row shown.
  const int saved = fYPos;
  fYPos = row - 1;
  for (int c = 0; c < 5; ++c) {
    std::string text;
    unsigned format = 1;
    bool flagged = false;
    GetCellString(QPoint(c, row), d, text, format, flagged);
    DrawCell(gd, QPoint(c, row), text, format, false, rightEdge, true);
  }
  fYPos = saved;
}

void TGridWnd::DrawCurrentCell() { InvalidateCell(CurCellPt); }

void TGridWnd::InvalidateCell(QPoint cell) {
  if (cell.y() < 1) return;
  const TRect r = GetCellRect(cell);
  update(QRect(QPoint(std::max(0, r.left), std::max(0, r.top)), QPoint(r.right, r.bottom)));
}

void TGridWnd::InvalidateBand(int top, int bottom) {
  update(QRect(0, std::max(0, top), ClientWidth(), std::max(0, bottom - std::max(0, top) + 1)));
}

void TGridWnd::paintEvent(QPaintEvent* e) {
  // A diagram read from a file, an undo step or a cleared diagram changes
  // the list without telling the table; the count follows before a paint.
  if (TParmDataList* values = Values(); values && values->GetVisibleItemsInContainer() != RowMax) {
    CalcRowMax();
    update();
  }
  QPainter painter(this);
  const QRect area = e->rect();
  painter.fillRect(area, ToQColor(GridBack()));
  kv::qt::TQtDC dc(&painter, width(), height());
  TDCGD gd(&dc);
  QPoint from = GetCellLocation(area.topLeft());
  QPoint to = GetCellLocation(area.bottomRight());
  TParmDataList* values = Values();
  if (values && RowMax > 0 && from.y() != -1 && from.y() <= RowMax) {
    if (to.y() == -1) to.setY(RowMax);
    TParmDataIterator it(values);
    it.SetVisiblePos(from.y() - 1);
    for (int row = from.y(); row <= to.y() && it.NotAtTail(); ++row, it.PreIncSkipHid())
      for (int c = from.x(); c <= to.x(); ++c) {
        std::string text;
        unsigned format = 1;
        bool flagged = false;
        GetCellString(QPoint(c, row), it.Current(), text, format, flagged);
        DrawCell(gd, QPoint(c, row), text, format, flagged, 0, false);
      }
  }
  // The drag bar stands over the rows while a row is dragged.
  if (Moving) painter.fillRect(QRect(0, LastBoxY, ClientWidth(), kDragBarHeight), ToQColor(kMoveColor));
}

void TGridWnd::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int bw = fBar->sizeHint().width();
  fBar->setGeometry(width() - bw, 0, bw, height());
  SyncScrollBar();
}

// --- current cell ------------------------------------------------------------------

bool TGridWnd::SetCurCellPt(QPoint cell) {
  CurCellPt = cell;
  TParmData* d = RowData(cell.y());
  if (!d) return false;
  CurParmData = d;
  ShowCellHint(d, cell.x());
  switch (cell.x()) {
    case 0: EditText = d->NameRTF; break;
    case 1: EditText = d->GetMinExprStrRTF(); break;
    case 2: EditText = d->GetMaxExprStrRTF(); break;
    case 4: EditText = d->GetCommentRTF(); break;
    case 3: return true;
    default:
      CellText.clear();
      EditFormat = 1;
      return false;
  }
  EditFormat = 2;
  // A value made by code may have no rich texts yet; the window then shows
  // the plain form of the cell rather than nothing.
  if (EditText.Len() == 0) {
    switch (cell.x()) {
      case 0: CellText = d->name.Len() ? static_cast<const char*>(d->name) : ""; break;
      case 1: CellText = d->GetMinExprStr().Len() ? static_cast<const char*>(d->GetMinExprStr()) : ""; break;
      case 2: CellText = d->GetMaxExprStr().Len() ? static_cast<const char*>(d->GetMaxExprStr()) : ""; break;
      default: CellText = static_cast<const char*>(d->GetComment().Len() ? d->GetComment() : TMyString("")); break;
    }
    EditFormat = 1;
  }
  return true;
}

void TGridWnd::SetCurCellPt(TParm* parm) {
  if (!parm || !parm->GetParmData()) return;
  CurParmData = parm->GetParmData();
  TParmDataList* values = Values();
  const int pos = values && !CurParmData->hidden ? values->GetVisiblePos(CurParmData) : -1;
  CurCellPt = QPoint(0, pos >= 0 ? pos + 1 : -1);
}

int TGridWnd::RowAtBottom() const {
  const int row = GetCellLocation(QPoint(0, ClientHeight())).y();
  return row == -1 ? RowMax : row;
}

void TGridWnd::IncCurCellPt(int direction) {
  int c = CurCellPt.x();
  int r = CurCellPt.y();
  const int top = std::max(1, GetCellLocation(QPoint(0, 0)).y());
  switch (direction) {
    case kNextCell:
      if (c != 4) {
        c = c + 1 == 3 ? 4 : c + 1;
      } else {
        c = 0;
        r = r >= RowMax ? top : r + 1;
      }
      break;
    case kPrevCell:
      if (c != 0) {
        c = c - 1 == 3 ? 2 : c - 1;
      } else {
        c = 4;
        r = r <= 1 ? RowAtBottom() : r - 1;
      }
      break;
    case kDownRow: r = r >= RowMax ? top : r + 1; break;
    case kUpRow: r = r <= 1 ? RowAtBottom() : r - 1; break;
    default: break;
  }
  CurCellPt = QPoint(c, r);
}

void TGridWnd::MakeSureCurCellPtOnScreen() {
  const TRect r = GetCellRect(CurCellPt);
  const int h = RowHeight();
  if (r.bottom - h / 2 > ClientHeight() || r.top < -1) ScrollTo(CurCellPt.y() - 1);
}

bool TGridWnd::OnValidEditableGridCell(QPoint cell) {
  if (cell.x() == 5 || cell.y() == -1) {
    ViewStatusRestore();
    return false;
  }
  if (cell.x() == 3) {
    ShowCellHint(RowData(cell.y()), 3);
    return false;
  }
  return SetCurCellPt(cell);
}

// --- rows --------------------------------------------------------------------------------

void TGridWnd::CalcRowMax() {
  TParmDataList* values = Values();
  SetRowMax(values ? values->GetVisibleItemsInContainer() : 0);
}

void TGridWnd::SetRowMax(int n) {
  RowMax = n;
  if (fYPos > std::max(0, n - 1)) fYPos = std::max(0, n - 1);
  SyncScrollBar();
}

void TGridWnd::VisibleParmDataAdded() {
  ++RowMax;
  SyncScrollBar();
  if (ClientHeight() <= 0 || ClientWidth() <= 0) return;
  TRect r = GetCellRect(QPoint(1, RowMax));
  const int h = RowHeight();
  if (r.bottom > ClientHeight()) {
    if (h > r.bottom - ClientHeight()) ScrollTo(fYPos + 1);
    else ScrollTo(fYPos + 1 + (RowMax - RowAtBottom()));
    r = GetCellRect(QPoint(1, RowMax));
  }
  InvalidateBand(r.top, ClientHeight());
}

void TGridWnd::ParmDataChanged(TParmData* d, int column) {
  TParmDataList* values = Values();
  if (!d || d->hidden || !values) return;
  const int pos = values->GetVisiblePos(d);
  if (pos < 0) return;
  InvalidateCell(QPoint(column, pos + 1));
}

void TGridWnd::ParmDataDeleted(TParmData* d) {
  CalcRowMax();
  if (d == CurParmData) CurParmData = nullptr;
  CellText.clear();
  EditFormat = 1;
}

void TGridWnd::Reset() {
  CurParmData = nullptr;
  if (fExpr) fExpr->Editing = false;
  SetRowMax(0);
  CellText.clear();
  EditFormat = 1;
}

void TGridWnd::AddNewFreeParm() {
  TParmDataList* values = Values();
  if (!values) return;
  auto* d = new TParmData;
  AutoCreateName(*d, "F", 0);
  values->Add(d);
  d->NameRTF = PlainToRTF(d->name);
  VisibleParmDataAdded();
}

bool TGridWnd::AreParmExprsOk() {
  const int c = CurCellPt.x();
  if ((c != 1 && c != 2) || !CurParmData) return true;
  const int e = c == 1 ? CurParmData->GetMinError() : CurParmData->GetMaxError();
  const int kind = CurParmData->GetParmType();
  if ((kind == 2 || kind == 3 || kind == 4) && e == EXPR_OK) InvalidateCell(QPoint(3, CurCellPt.y()));
  return true;
}

void TGridWnd::FontChanged() {
  SyncScrollBar();
  update();
}

// --- mouse -------------------------------------------------------------------------------

bool TGridWnd::CheckMovingPoint(int, int y) const {
  TParmDataList* values = Values();
  if (!values || !values->hasMoreThanOneMember() || !CurParmData) return false;
  const TRect r = GetCellRect(CurCellPt);
  return (r.top <= y && y <= r.top + 3) || (r.bottom <= y && y <= r.bottom + 3);
}

void TGridWnd::SetLimitCursor() {
  const int row = RowAtBottom();
  LimitY = GetCellRect(QPoint(0, row)).bottom;
}

void TGridWnd::MoveScroll(bool down, QPoint cell) {
  ScrollTo(fYPos + (down ? 1 : -1));
  const TRect r = GetCellRect(cell);
  InvalidateBand(r.top, r.bottom);
}

int TGridWnd::SkipStepBox(int y) {
  const int h = RowHeight();
  const int q = (h / 2) / 2;
  if (y <= 0) {
    const int top = GetCellLocation(QPoint(1, 1)).y();
    if (top > 1) MoveScroll(false, QPoint(0, top - 1));
    return 0;
  }
  if (y >= LimitY) {
    int result = LimitY - q;
    const int row = GetCellLocation(QPoint(1, LimitY)).y();
    if (row != -1 && row != RowMax) {
      MoveScroll(true, QPoint(0, row + 1));
    } else if (row == RowMax) {
      TRect r = GetCellRect(QPoint(0, row));
      if (r.bottom > ClientHeight()) {
        ScrollTo(fYPos + 1);
        r = GetCellRect(QPoint(0, row));
      }
      result = r.bottom - q;
    }
    return result;
  }
  int s = h / 2;
  int total = 0;
  while (s <= LimitY && y > s) {
    s += h;
    total += h;
  }
  return y <= s && total != 0 ? total - 5 : 0;
}

void TGridWnd::MoveSelections(int y) {
  TParmDataList* values = Values();
  if (!values) return;
  const int b = SkipStepBox(y);
  const int r = GetCellLocation(QPoint(0, b)).y();
  TParmData* t = RowData(r);
  if (t && t != CurParmData && CurParmData) {
    TParmDataIterator mine = At(values, CurParmData);
    if (mine.NotAtTail()) {
      DListElement<TParmData*>* e = mine.GetElement();
      DListElement<TParmData*>* after = nullptr;
      if (b != 0) after = At(values, t).GetElement();
      else if (r == 1) after = &values->head;
      else after = At(values, RowData(r - 1)).GetElement();
      if (after && after != e) {
        mine.remove();
        e->prev = after;
        mine.reattach();
        SetCurCellPt(QPoint(CurCellPt.x(), r));
        values->NotifyObserver(5, nullptr);
        // The order is part of the diagram file.
        GetDialogsHost().SetDocumentDirty();
      }
    }
  }
  if (CurParmData) {
    const int pos = values->GetVisiblePos(CurParmData);
    if (pos >= 0) CurCellPt.setY(pos + 1);
  }
  update();
}

void TGridWnd::EvLButtonDown(QPoint p) {
  const bool onBorder = CheckMovingPoint(p.x(), p.y());
  if (CurParmData && fExpr && fExpr->Editing) fExpr->CloseEdit();
  if (onBorder && !Moving) {
    setCursor(Qt::SizeVerCursor);
    ViewStatusMessage("Drag the row to its new place in the table");
    grabMouse();
    Moving = true;
    SetLimitCursor();
    LastBoxY = SkipStepBox(p.y());
    update();
    return;
  }
  // Picking a cell only opens it; nothing of the diagram changes.
  if (OnValidEditableGridCell(GetCellLocation(p)) && fExpr) fExpr->OpenEdit();
  setCursor(Qt::ArrowCursor);
}

void TGridWnd::EvLButtonDblClk(QPoint p) {
  QPoint cell = GetCellLocation(p);
  if (cell.x() == 3) cell.setX(0);
  if (OnValidEditableGridCell(cell) && OpenPropertiesHook()) OpenPropertiesHook()(CurParmData, cell.x());
}

void TGridWnd::EvMouseMove(QPoint p) {
  if (!Moving) {
    if (CheckMovingPoint(p.x(), p.y())) {
      setCursor(Qt::SizeVerCursor);
      ViewStatusMessage("Press the button to move the row");
    } else {
      setCursor(Qt::ArrowCursor);
      if (fExpr && fExpr->Editing && CurParmData) ShowCellHint(CurParmData, CurCellPt.x());
    }
    return;
  }
  setCursor(Qt::SizeVerCursor);
  const int y = SkipStepBox(p.y());
  if (y != LastBoxY) {
    update(QRect(0, LastBoxY, ClientWidth(), kDragBarHeight));
    LastBoxY = y;
    update(QRect(0, LastBoxY, ClientWidth(), kDragBarHeight));
  }
}

void TGridWnd::EvLButtonUp(QPoint p) {
  if (!Moving) return;
  setCursor(Qt::ArrowCursor);
  releaseMouse();
  Moving = false;
  MoveSelections(p.y());
  ViewStatusRestore();
}

bool TGridWnd::EvKeyDown(int key) {
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (fExpr) fExpr->CloseEdit();
      setFocus();
      return true;
    default: return false;
  }
}

void TGridWnd::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) EvLButtonDown(e->position().toPoint());
  else QWidget::mousePressEvent(e);
}

void TGridWnd::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) EvLButtonDblClk(e->position().toPoint());
}

void TGridWnd::mouseMoveEvent(QMouseEvent* e) { EvMouseMove(e->position().toPoint()); }

void TGridWnd::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) EvLButtonUp(e->position().toPoint());
}

void TGridWnd::keyPressEvent(QKeyEvent* e) {
  if (!EvKeyDown(e->key())) QWidget::keyPressEvent(e);
}

void TGridWnd::wheelEvent(QWheelEvent* e) {
  const int steps = e->angleDelta().y() / 120;
  if (steps) ScrollTo(fYPos - steps);
}

// ============================================================================
// THeadWnd

THeadWnd::THeadWnd(QWidget* parent, TGridWnd* grid) : QWidget(parent), fGrid(grid) {
  setObjectName("THeadWnd");
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void THeadWnd::SetBackGroundColor() { update(); }

void THeadWnd::DrawLabelLine(TGD& gd, TRect& rect, bool printing) {
  const int h = fGrid->RowHeight();
  TDiagramStyle* style = GetDiagramStyle();
  if (style) style->GridWndFont.SelectFontPermanent(gd, true);
  gd.SetBkMode(TRANSPARENT);
  const TOptions* o = GetOptions();
  if (printing) {
    gd.SetBkColor(TColor(RGB(255, 255, 255)));
    gd.SetTextColor(TColor(RGB(0, 0, 0)));
  } else {
    gd.SetBkColor(TColor(o ? o->ParamStripColor : RGB(192, 192, 192)));
    gd.SetTextColor(TColor(o ? o->ParamStripFontColor : RGB(0, 0, 0)));
  }
  const int right = rect.right;
  gd.MoveTo(0, h);
  gd.LineTo(right, h);
  for (int i = 0; i < 5; ++i) {
    if (i < 4) {
      gd.MoveTo(Col[i].rightEdge, 0);
      gd.LineTo(Col[i].rightEdge, h);
    }
    rect = TRect(i == 0 ? 4 : Col[i - 1].rightEdge + 4, 0, Col[i].rightEdge - 4, h);
    if (rect.right > rect.left) gd.DrawTextA(Col[i].name, -1, rect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  }
}

bool THeadWnd::CursorOnBlockEdge(int x, int& column) const {
  for (int i = 0; i < 4; ++i)
    if (Col[i].rightEdge - 10 < x && x < Col[i].rightEdge + 10) {
      column = i;
      return true;
    }
  return false;
}

void THeadWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const TOptions* o = GetOptions();
  painter.fillRect(rect(), ToQColor(o ? o->ParamStripColor : RGB(192, 192, 192)));
  kv::qt::TQtDC dc(&painter, width(), height());
  TDCGD gd(&dc);
  TRect r(0, 0, width(), fGrid->RowHeight());
  DrawLabelLine(gd, r, false);
  // The strip's own frame: the table starts with a line along its top.
  painter.setPen(Qt::black);
  painter.drawLine(0, 0, width() - 1, 0);
  if (Resizing) {
    painter.setPen(Qt::black);
    painter.drawLine(LineX, 0, LineX, height());
  }
}

void THeadWnd::EvLButtonDown(QPoint p) {
  if (Resizing) return;
  int column = 0;
  if (!CursorOnBlockEdge(p.x(), column)) return;
  Resizing = true;
  grabMouse();
  ResizeCol = column;
  LineX = p.x();
  update();
}

void THeadWnd::EvMouseMove(QPoint p) {
  if (!Resizing) {
    int column = 0;
    if (CursorOnBlockEdge(p.x(), column)) {
      setCursor(Qt::SizeHorCursor);
      ViewStatusMessage("Press the button to change the width of the column");
    } else {
      ViewStatusRestore();
      setCursor(Qt::ArrowCursor);
    }
    return;
  }
  setCursor(Qt::SizeHorCursor);
  ViewStatusMessage("Release the button where the column is to end");
  const int m = GetCellLeftside(ResizeCol) + 10;
  if (LineX == m && p.x() < m) return;
  LineX = std::max(p.x(), m);
  update();
}

void THeadWnd::EvLButtonUp(QPoint p) {
  if (!Resizing) return;
  Resizing = false;
  releaseMouse();
  ViewStatusRestore();
  const int m = GetCellLeftside(ResizeCol) + 10;
  const int edge = std::max(p.x(), m);
  const int d = edge - Col[ResizeCol].rightEdge;
  Col[ResizeCol].rightEdge = edge;
  for (int i = ResizeCol + 1; i < 5; ++i) Col[i].rightEdge += d;
  Col[4].rightEdge = width();
  // The edges travel in the diagram file; a drag that ends where it began
  // changes nothing.
  if (d != 0) GetDialogsHost().SetDocumentDirty();
  update();
  fGrid->update();
}

void THeadWnd::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) EvLButtonDown(e->position().toPoint());
}
void THeadWnd::mouseMoveEvent(QMouseEvent* e) { EvMouseMove(e->position().toPoint()); }
void THeadWnd::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) EvLButtonUp(e->position().toPoint());
}

// ============================================================================
// TExprWnd

TExprWnd::TExprWnd(QWidget* parent, TGridWnd* grid) : QWidget(parent), fGrid(grid) {
  setObjectName("TExprWnd");
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  grid->SetExprWnd(this);
}

void TExprWnd::InitializeColors() { update(); }

void TExprWnd::OpenEdit() {
  // The diagram and the table never show a selection at the same time.
  if (TSelection* s = GetSelection()) s->EraseAndClearValid();
  setFocus();
  Editing = true;
  update();
  if (fGrid->CurCellPt.x() != 3) fGrid->DrawCurrentCell();
}

void TExprWnd::CloseEdit() {
  Editing = false;
  fGrid->DrawCurrentCell();
  fGrid->AreParmExprsOk();
}

void TExprWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(GridBack()));
  kv::qt::TQtDC dc(&painter, width(), height());
  TDCGD gd(&dc);
  TRect r(4, 0, width() - 4, height());
  TDiagramStyle* style = GetDiagramStyle();
  if (style) {
    style->ExprWndFont.SetFontObject(gd);
    style->ExprWndFont.SetBackGnd(gd, r, true, false);
  }
  if (fGrid->CurParmData && !fGrid->CurParmData->hidden) {
    fGrid->SetCurCellPt(fGrid->CurCellPt);
  } else {
    fGrid->CellText.clear();
    fGrid->EditFormat = 1;
  }
  TEXTMETRIC tm{};
  gd.GetTextMetricsA(tm);
  const int y = r.top + (r.bottom - r.top - static_cast<int>(tm.tmHeight)) / 2;
  if (RichTextOn() && fGrid->EditFormat == 2) {
    gd.ExtRichTextOut(r.left, y, ETO_CLIPPED, &r, fGrid->EditText, -1, nullptr, 2);
  } else if (fGrid->EditFormat == 2) {
    // Without rich text the open cell shows its plain form.
    const TMyString plain = RTFToPlain(fGrid->EditText);
    gd.ExtTextOutA(r.left, y, ETO_CLIPPED, &r, plain, static_cast<int>(plain.Len()), nullptr);
  } else {
    gd.ExtTextOutA(r.left, y, ETO_CLIPPED, &r, fGrid->CellText.c_str(), static_cast<int>(fGrid->CellText.size()),
                   nullptr);
  }
  if (style) {
    style->ExprWndFont.ReleaseFontObject(gd);
    style->ExprWndFont.ResetBackGnd(gd);
  }
  painter.setPen(QColor(128, 128, 128));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TExprWnd::EvLButtonDown() {
  if (!Editing && fGrid->CurParmData) OpenEdit();
}

void TExprWnd::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) EvLButtonDown();
  QWidget::mousePressEvent(e);
}

void TExprWnd::MoveTo(QPoint cell) {
  CloseEdit();
  fGrid->DrawCurrentCell();
  fGrid->SetCurCellPt(cell);
  fGrid->MakeSureCurCellPtOnScreen();
  OpenEdit();
}

void TExprWnd::Move(int direction) {
  fGrid->IncCurCellPt(direction);
  MoveTo(fGrid->CurCellPt);
}

bool TExprWnd::EvKeyDown(int key, Qt::KeyboardModifiers mods, const QString& text, bool autoRepeat, int count) {
  const bool ctrl = mods & Qt::ControlModifier;
  switch (key) {
    case Qt::Key_Up: Move(kUpRow); return true;
    case Qt::Key_Down: Move(kDownRow); return true;
    case Qt::Key_Left: Move(kPrevCell); return true;
    case Qt::Key_Right: Move(kNextCell); return true;
    case Qt::Key_Tab: Move(kNextCell); return true;
    case Qt::Key_Backtab: Move(kPrevCell); return true;
    case Qt::Key_Home: MoveTo(QPoint(0, ctrl ? 1 : fGrid->CurCellPt.y())); return true;
    case Qt::Key_End: MoveTo(QPoint(4, ctrl ? fGrid->RowMax : fGrid->CurCellPt.y())); return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      if (Editing) {
        CloseEdit();
        fGrid->DrawCurrentCell();
      }
      return true;
    case Qt::Key_Delete:
      if (Editing &&
          kv::MessageBox("This parameter will be deleted.\n\nDo you want to continue?", "Delete Parameter?",
                         kv::MB_OKCANCEL | kv::MB_ICONQUESTION) == kv::IDOK) {
        OpenEdit();
        if (DeleteCommand) DeleteCommand();
      }
      return true;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Pause:
    case Qt::Key_CapsLock:
    case Qt::Key_Insert:
    case Qt::Key_F3:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
      return true;
    default:
      if (Editing && !ctrl && fGrid->CurParmData) {
        if (TGridWnd::OpenPropertiesHook()) TGridWnd::OpenPropertiesHook()(fGrid->CurParmData, fGrid->CurCellPt.x());
        if (SendKeyDownToParmDlgHook()) SendKeyDownToParmDlgHook()(key, mods, text, autoRepeat, count);
        return true;
      }
      return false;
  }
}

void TExprWnd::keyPressEvent(QKeyEvent* e) {
  if (!EvKeyDown(e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), e->count())) QWidget::keyPressEvent(e);
}

// ============================================================================

namespace {
TTimingDiagramDocument* ActiveDoc() { return gActiveDiagram().document; }
}  // namespace

TGridWnd* GetGridWnd() { return ActiveDoc() ? ActiveDoc()->GridWnd : nullptr; }
TExprWnd* GetExprWnd() { return ActiveDoc() ? ActiveDoc()->ExprWnd : nullptr; }
THeadWnd* GetHeadWnd() { return ActiveDoc() ? ActiveDoc()->HeadWnd : nullptr; }

std::function<void(int, Qt::KeyboardModifiers, const QString&, bool, int)>& SendKeyDownToParmDlgHook() {
  static std::function<void(int, Qt::KeyboardModifiers, const QString&, bool, int)> hook;
  return hook;
}
