#pragma once
// A small diagram for the row-list and clock tests: an owning row list that
// is the active diagram's, the row-list part of the signal host (names in
// use, the name table across renames, rows read from a file joining the
// list), the default rows host with a mapping the test can set, and base
// and display unit both ps unless a test says otherwise, so that a formula
// "100" is 100 base units.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <sstream>
#include <string>

#include "core/active.h"
#include "graphics/dcgd.h"
#include "model/events/clockblock.h"
#include "model/signals/clock.h"
#include "model/signals/rowshost.h"
#include "model/signals/siglist.h"
#include "options/fixtime.h"
#include "platform/qt/qtdc.h"
#include "reader/blockreaders.h"
#include "reader/fileparsehost.h"
#include "reader/fileparseimp.h"

namespace clocktest {

class TUnits : public TTimeUnitSource {
 public:
  TUnit GetBaseTimeUnit() const override { return base; }
  TUnit GetDisplayTimeUnit() const override { return display; }
  TUnit base = TU_ps;
  TUnit display = TU_ps;
};

using TTestSignalHost = TRowListSignalHost;

// After a read every row finishes itself (clocks find their references).
class TTestFileHost : public IFileParseHost {
 public:
  void ProcessSignals(TFileParse& reader) override {
    TSigObjList* rows = gActiveDiagram().scrSignals;
    if (!rows) return;
    for (TSigObjIterator it(*rows); it.NotAtTail(); it.PreInc()) it.Current()->ProcessSignal(reader);
  }
};

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTimeUnitSource(&units);
    TFixTime::AdjustDecPos();
    previousRows = gActiveDiagram().scrSignals;
    gActiveDiagram().scrSignals = &rows;
    previousSignalHost = SetSignalHost(&signalHost);
    previousRowsHost = SetRowsHost(&rowsHost);
    // The list installs this itself; other tests may have replaced it.
    SetLastEventTimeHook(&RaiseActiveRowsLastEventTime);
  }
  void TearDown() override {
    rows.Flush(true);
    gActiveDiagram().scrSignals = previousRows;
    SetSignalHost(previousSignalHost);
    SetRowsHost(previousRowsHost);
    SetTimeUnitSource(nullptr);
    TFixTime::AdjustDecPos();
  }

  void SetUnits(TUnit base, TUnit display) {
    units.base = base;
    units.display = display;
    TFixTime::AdjustDecPos();
  }

  // A free-running clock in the list, its formulas in base units.
  TClock* AddClock(const char* name, const char* period, const char* duty, const char* offset,
                   bool invert = false) {
    auto* c = new TClock(false);
    c->SetName(name);
    rows.Add(c, true);
    c->MakeDefault(100);
    c->SetInvert(invert);
    c->SetPeriodExprStr(period);
    c->SetDutyExprStr(duty);
    c->SetOffsetExprStr(offset);
    return c;
  }

  // A clock derived from ref by divisor, pulse width and pulse offset.
  TClock* AddDerived(const char* name, TClock* ref, const char* divisor, const char* width,
                     const char* offset, bool invert = false) {
    auto* c = new TClock(false);
    c->SetName(name);
    rows.Add(c, true);
    c->MakeDefault(100);
    c->SetInvert(invert);
    c->SetReferenceClockFromName(ref->name);
    c->SetDivisorExprStr(divisor);
    c->SetPulseWidthExprStr(width);
    c->SetPulseOffsetExprStr(offset);
    c->MoveEdges();
    return c;
  }

  // Takes a row out of the list (and its name table) and deletes it.
  void DeleteRow(TSignalObj* row) {
    rows.RemoveHash(row);
    rows.detach(row, 1);
  }

  static double MinAt(TClock* c, long long n) { return c->GetClockEventBlock()->GetMinTimeAtEventNumber(n); }
  static double MaxAt(TClock* c, long long n) { return c->GetClockEventBlock()->GetMaxTimeAtEventNumber(n); }

  TUnits units;
  TSigObjList rows{true};
  TTestSignalHost signalHost;
  IRowsHost rowsHost;

 private:
  TSigObjList* previousRows = nullptr;
  ISignalHost* previousSignalHost = nullptr;
  IRowsHost* previousRowsHost = nullptr;
};

// A drawing device over a white image; Finish ends the drawing so that the
// pixels can be read.
class TImageDevice {
 public:
  TImageDevice(int width, int height) : image(width, height, QImage::Format_RGB32) {
    image.fill(Qt::white);
    dc = kv::qt::CreateImageDC(image);
    gd = std::make_unique<TDCGD>(dc.get());
  }
  ~TImageDevice() { Finish(); }
  TGD& GD() { return *gd; }
  const QImage& Finish() {
    gd.reset();
    dc.reset();
    return image;
  }
  // The colour of a pixel as red, green, blue.
  COLORREF At(int x, int y) {
    const QRgb p = Finish().pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }

 private:
  QImage image;
  std::unique_ptr<kv::qt::TQtDC> dc;
  std::unique_ptr<TDCGD> gd;
};

// Reads a native file from text into the active diagram, with the CLOCK and
// SIGNAL block readers in place.  The header gives the version ("7.0").
struct TReadResult {
  bool complete = false;
  int readCode = 0;
};

TReadResult ReadNative(const std::string& version, const std::string& body);
// A whole file's text, header included.
TReadResult ReadNativeText(const std::string& text);

// The CLOCK records of the active diagram's clocks, as the writer writes them.
std::string WriteClocks(TSigObjList& rows);

}  // namespace clocktest
