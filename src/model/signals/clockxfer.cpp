// A clock's settings to its properties dialog and back, through the flat
// transfer record of clockxfer.h.
#include "model/signals/clockxfer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/numformat.h"
#include "model/signals/clock.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"

namespace {

// The period as the dialog shows it: in base units with GHz selected below
// 1000 base units, in thousands with MHz below 10^6, else in millions with
// kHz; eight decimals with the trailing zeros dropped ("999.", "1.5").
// step is the number of times the period was divided by 1000.
TMyString PeriodText(double period, int& step) {
  long double q = period;
  step = 0;
  while (std::fabs(q) >= 1000.0L && step < 2) {
    q /= 1000.0L;
    ++step;
  }
  char buf[128];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf - 1, q, std::chars_format::fixed, 8);
  *r.ptr = '\0';
  TMyString text(buf);
  text.Trim(1, ' ');
  text.Trim(2, '0');
  return text;
}

void SetFieldText(char* field, std::size_t size, const char* text) {
  std::size_t n = text ? std::strlen(text) : 0;
  if (n > size - 1) n = size - 1;
  if (n) std::memcpy(field, text, n);
  field[n] = '\0';
}

template <std::size_t N>
void SetResult(char (&field)[N], const TExpr* e) {
  TMyString text;
  e->GetResultStrOrERR(text);
  SetTransferField(field, text);
}

}  // namespace

void TClock::TransferPeriodAndButtons(double period, TBufferClockDlg& b) {
  const int code = PeriodExpr->GetErrorCode();
  if (code != EXPR_OK && code != EXPR_EMPTY) {
    SetTransferField(b.Period, "ERR");
    return;
  }
  int step = 0;
  const TMyString text = PeriodText(period, step);
  b.KHz = step == 2;
  b.MHz = step == 1;
  b.GHz = step == 0;
  SetFrequencyUnit(b.KHz != 0, b.MHz != 0, b.GHz != 0);
  SetFieldText(b.Period, sizeof b.Period, text);
}

void TClock::ClockToTransferBuffer(TBufferClockDlg& b) {
  SetTransferField(b.ClockName, name);
  SetTransferField(b.MasterClockName, MasterClockName);
  SetTransferField(b.ReferenceClockName, ReferenceClockName);
  const bool derived = ReferenceClock != nullptr;
  const TExpr* first = derived ? static_cast<const TExpr*>(DivisorExpr.get()) : PeriodExpr.get();
  const TExpr* second = derived ? static_cast<const TExpr*>(PulseWidthExpr.get()) : DutyExpr.get();
  const TExpr* third = derived ? static_cast<const TExpr*>(PulseOffsetExpr.get()) : OffsetExpr.get();
  SetTransferField(b.PeriodExpr, first->GetExpr());
  SetTransferField(b.DutyExpr, second->GetExpr());
  SetTransferField(b.OffsetExpr, third->GetExpr());
  SetTransferField(b.MaxUncertRiseExpr, MaxUncertRiseExpr->GetExpr());
  SetTransferField(b.MaxUncertFallExpr, MaxUncertFallExpr->GetExpr());
  SetTransferField(b.MinUncertRiseExpr, MinUncertRiseExpr->GetExpr());
  SetTransferField(b.MinUncertFallExpr, MinUncertFallExpr->GetExpr());
  SetTransferField(b.RiseJitterExpr, RiseJitterExpr->GetExpr());
  SetTransferField(b.FallJitterExpr, FallJitterExpr->GetExpr());
  SetResult(b.OffsetResult, third);
  SetResult(b.MaxUncertRiseResult, MaxUncertRiseExpr);
  SetResult(b.MaxUncertFallResult, MaxUncertFallExpr);
  SetResult(b.MinUncertRiseResult, MinUncertRiseExpr);
  SetResult(b.MinUncertFallResult, MinUncertFallExpr);
  SetResult(b.RiseJitterResult, RiseJitterExpr.get());
  SetResult(b.FallJitterResult, FallJitterExpr.get());
  SetTransferField(b.RisingGroupPercent, TMyString(Buffer->RisingGroup.Percentage));
  SetTransferField(b.FallingGroupPercent, TMyString(Buffer->FallingGroup.Percentage));
  SetTransferField(b.RisingFallingGroupPercent, TMyString(Buffer->RisingFallingGroup.Percentage));
  SetResult(b.DutyResult, second);
  b.Invert = Invert ? 1 : 0;
  TransferPeriodAndButtons(Period, b);
  GetRowsHost().InvalidateDrawWnd(true);
}

void TClock::TransferDlgBufferToClock(TBufferClockDlg& b) {
  SetName(b.ClockName);
  SetFrequencyUnit(b.KHz != 0, b.MHz != 0, b.GHz != 0);
  SetInvert(b.Invert != 0);
  const TUnit unit = GetClkDlgUnit();
  MasterClockName = b.MasterClockName;
  SetReferenceClockNameOnly(b.ReferenceClockName);
  SetReferenceClockFromName(nullptr);
  if (ReferenceClock) {
    DivisorExpr->SetExpr(b.PeriodExpr);
    PulseWidthExpr->SetExpr(b.DutyExpr);
    PulseOffsetExpr->SetExpr(b.OffsetExpr);
  } else {
    PeriodExpr->SetExpr(b.PeriodExpr);
    DutyExpr->SetExpr(b.DutyExpr);
    OffsetExpr->SetExpr(b.OffsetExpr);
  }
  MaxUncertRiseExpr->SetExpr(b.MaxUncertRiseExpr);
  MaxUncertFallExpr->SetExpr(b.MaxUncertFallExpr);
  MinUncertRiseExpr->SetExpr(b.MinUncertRiseExpr);
  MinUncertFallExpr->SetExpr(b.MinUncertFallExpr);
  RiseJitterExpr->SetExpr(b.RiseJitterExpr);
  FallJitterExpr->SetExpr(b.FallJitterExpr);
  Buffer->RisingGroup.Percentage = kv::ParseInt(b.RisingGroupPercent);
  Buffer->FallingGroup.Percentage = kv::ParseInt(b.FallingGroupPercent);
  Buffer->RisingFallingGroup.Percentage = kv::ParseInt(b.RisingFallingGroupPercent);
  if (!ReferenceClock && std::strcmp(b.Period, "ERR") != 0) {
    // The text the dialog was given for the period now means the period it
    // has: reading a shown text back (cut to its field, or rounded to eight
    // decimals) must not move the clock.
    int step = 0;
    const TMyString shown = PeriodText(Period, step);
    const bool unchanged = shown == b.Period && unit == static_cast<int>(CurrentBaseTimeUnit()) + step;
    if (!unchanged) {
      bool clipped = false;
      const double v = ConvertStrBaseToTime(b.Period, unit, clipped);
      // Below half a base unit there is no clock to draw: the period stays.
      if (v >= 0.5) Period = v;
    }
  }
  MoveEdges();
  UnkinkAndRepaint();
  IRowsHost& host = GetRowsHost();
  host.InvalidateDrawWnd(true);
  host.InvalidateLabelWnd(true);
}

void TClock::ChangeReferenceClock(TBufferClockDlg& b) {
  const bool toNone = std::strcmp(b.ReferenceClockName, "None") == 0;
  if (!ReferenceClock && !toNone) {
    SetTransferField(b.PeriodExpr, DivisorExpr->GetExpr());
    SetTransferField(b.DutyExpr, PulseWidthExpr->GetExpr());
    SetTransferField(b.OffsetExpr, PulseOffsetExpr->GetExpr());
  } else if (ReferenceClock && toNone) {
    SetTransferField(b.PeriodExpr, PeriodExpr->GetExpr());
    // The free-running clock keeps the edges it had as a derived one: its
    // offset and duty are the derived ones, which take the reference's own
    // offset and duty into account.
    SetClockPropertiesFromSubClockProperties();
    const double offset = TFixTime(Offset).DtuValue();
    const double duty = Duty;
    OffsetExpr->SetExpr(TMyString(offset));
    DutyExpr->SetExpr(TMyString(duty));
    SetTransferField(b.DutyExpr, DutyExpr->GetExpr());
    SetTransferField(b.OffsetExpr, OffsetExpr->GetExpr());
  }
  SetReferenceClockNameOnly(b.ReferenceClockName);
  SetReferenceClockFromName(nullptr);
}
