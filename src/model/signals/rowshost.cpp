/*
 * Maps times to pixel columns and rows to pixel rows by arithmetic on the host's fields, and keeps
 * the pointer to the host in force. Row positions are not cached: each lookup walks the list,
 * passing over hidden rows and summing heights. Slot height and client rectangle are read through
 * virtual getters, so a derived host that overrides those shifts the row mappings too.
 */
#include "model/signals/rowshost.h"

#include <cmath>

#include "graphics/gd.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/style.h"

IRowsHost::~IRowsHost() = default;

int IRowsHost::TimeToPixels(double t) {
  // Rounds down, not towards zero: half a pixel before FirstTime is column -1, not 0.
  const double x = std::floor((t - FirstTime) / TimePerPixel);
  // Times far outside the window still give a column a line can be drawn to.
  constexpr double kLimit = 1.0e9;
  // Only NaN differs from itself; it would slip past both limits into an undefined conversion.
  if (!(x == x)) return 0;
  if (x > kLimit) return static_cast<int>(kLimit);
  if (x < -kLimit) return -static_cast<int>(kLimit);
  return static_cast<int>(x);
}

double IRowsHost::PixelsToTime(int x) { return FirstTime + x * TimePerPixel; }

double IRowsHost::TimeToPixelWidthAsDouble(double dt) { return dt / TimePerPixel; }

namespace {
int RowHeight(const TSignalObj* row, int slot) { return (row->Size > 0 ? row->Size : 1) * slot; }
}  // namespace

int IRowsHost::SignalsToPixels(const TSigObjIterator& row) {
  TSigObjList* rows = row.GetSigList();
  if (!rows) return 0;
  TSigObjIterator c(rows);
  int y = 0;
  // If the walk never meets the cursor's row, the result is the height of all rows walked.
  for (c.GoNextValidSkipHid(); c.NotAtTail() && !(c == row); c.PreIncSkipHid())
    y += RowHeight(c.Current(), GetSlotHeight());
  return y;
}

TSigObjIterator IRowsHost::PixelsToSignals(TSigObjList& rows, int y, bool* inside) {
  TSigObjIterator c(rows);
  int top = 0;
  for (c.GoNextValidSkipHid(); c.NotAtTail(); c.PreIncSkipHid()) {
    const int bottom = top + RowHeight(c.Current(), GetSlotHeight());
    // Bands are half-open: with 20-pixel slots and rows of size 1 and 2, y = 20 hits the second
    // row and y = 60 none.
    if (y >= top && y < bottom) {
      if (inside) *inside = true;
      return c;
    }
    top = bottom;
  }
  if (inside) *inside = false;
  return c;
}

TSigObjIterator IRowsHost::GetTopSignal(TSigObjList& rows) {
  TSigObjIterator c(rows);
  c.GoNextValidSkipHid();
  return c;
}

TSigObjIterator IRowsHost::GetBottomSignal(TSigObjList& rows) {
  TSigObjIterator c = PixelsToSignals(rows, GetClientRect().bottom - 1, nullptr);
  if (c.NotAtTail()) return c;
  // The rows end above the window's bottom, so the last one shown is the answer.
  c.GoPrevValidSkipHid();
  return c;
}

TRect IRowsHost::GetClientRect() { return ClientRect; }

void IRowsHost::ShowLabel(TGD& gd, TSigObjIterator& row, bool, bool) {
  const TSignalObj* r = row.Current();
  if (!r || r->IsSpacer()) return;
  gd.TextOutA(2, SignalsToPixels(row), r->name, -1);
}

namespace {
IRowsHost& DefaultHost() {
  static IRowsHost host;
  return host;
}
IRowsHost* gHost = nullptr;
}  // namespace

IRowsHost& GetRowsHost() { return gHost ? *gHost : DefaultHost(); }

IRowsHost* SetRowsHost(IRowsHost* host) {
  IRowsHost* previous = gHost;
  gHost = host;
  return previous;
}

void ShowSeparator(TGD& gd, const TSignalObj& row, int x0, int x1, int y) {
  if (row.IsSpacer() || GetDiagramStyle()->SignalColor != 2) return;
  TPen pen(TColor(146, 146, 170), 1, PS_SOLID);
  TPen previous(static_cast<HPEN>(gd.GetCurrentObject(OBJ_PEN)));
  gd.SelectObject(pen);
  // For y = 40, ratio 2 and 20-pixel slots this is 79.
  const int bottom = y + row.GetSizeRatio() * GetRowsHost().GetSlotHeight() - 1;
  gd.MoveTo(x0 - GetDiagramStyle()->PixelSlant - 1, bottom);
  gd.LineTo(x1, bottom);
  gd.SelectObject(previous);
}
