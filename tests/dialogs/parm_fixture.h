/*
 * Builds a fresh timing diagram document for each test and gives helpers that fill it and open the
 * parameter table on it. Value adds a parameter with no instances, while Row and Delay make
 * signals and the delays between their edges. Rows must come before delays, because RowEdge looks
 * the row up in the document's signal list. Grid and CellCentre dereference the view, so View has
 * to run before either of them.
 */
#pragma once
// A diagram document made active for the parameter window's tests, with
// named values, rows and delays added by the tests.
#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/parameter/parmgrid.h"
#include "dialogs/parameter/parmpropdlg.h"
#include "dialogs/parameter/parmwindow.h"
#include "dialogs_fixture.h"
#include "document/diagrammanager.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmdata.h"
#include "model/parameters/parmdatalist.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/qt/execdialog.h"

namespace parmwnd {

class ParmWindowTest : public dlgtest::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    doc = std::make_unique<TTimingDiagramDocument>(nullptr);
    doc->FillActiveRecord();
    options->RTFSupport = 0;
    for (TColumn& c : Col) c.rightEdge = 0;
  }
  void TearDown() override {
    // Goes from user to used: the view was built on a reference to *doc, so it must be gone before
    // the document is.
    RemoveParmPropertiesDlg();
    view.reset();
    doc.reset();
    DialogTest::TearDown();
  }
  TParmData* Value(const char* name, const char* min = "", const char* max = "", bool hidden = false) {
    auto* d = new TParmData;
    d->SetName(name);
    d->hidden = hidden;
    doc->ParmDatas.addAtTail(d);
    d->SetMinExprStr(min);
    d->SetMaxExprStr(max);
    return d;
  }
  TParmView& View(int w = 600, int h = 300) {
    view = std::make_unique<TParmView>(*doc);
    view->resize(w, h);
    view->show();
    QApplication::processEvents();
    return *view;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    // head and tail are sentinels without a value, so an empty list gives an empty vector.
    for (auto* e = doc->ParmDatas.head.next; e != &doc->ParmDatas.tail; e = e->next)
      out.push_back(static_cast<const char*>(e->item->name));
    return out;
  }
  TGridWnd& Grid() { return *view->Grid(); }
  QPoint CellCentre(int column, int row) {
    const TRect r = Grid().GetCellRect(QPoint(column, row));
    // Clamping at 0 keeps the point inside the visible part of a cut-off cell: left -20 and right
    // 60 give x 30, not 20.
    return QPoint((std::max(0, r.left) + r.right) / 2, (std::max(0, r.top) + r.bottom) / 2);
  }

  TSignal* Row(const char* name, std::vector<std::pair<char, double>> events) {
    auto* s = new TSignal(name, '0');
    for (auto [state, t] : events) s->AddSingleBitEvent(state, t);
    doc->ScrSignals.Add(s, true);
    return s;
  }
  TSmartEvent RowEdge(TSignalObj* row, long long n) {
    TSmartEvent e;
    e.SignalI = TSigObjIterator(doc->ScrSignals);
    e.SignalI.findF(row);
    e.EventI = row->GetEventI(n);
    return e;
  }
  // Both ends use the same event index n; a delay between different indexes has to be built by
  // hand.
  TDelay* Delay(TSignalObj* from, TSignalObj* to, long long n, const char* name, const char* min) {
    auto* d = new TDelay(RowEdge(from, n), RowEdge(to, n));
    doc->Parms.Add(d);
    d->AddToEventParmLists();
    d->GetParmData()->TryName(name);
    d->SetMinExprStr(min);
    return d;
  }

  std::unique_ptr<TTimingDiagramDocument> doc;
  std::unique_ptr<TParmView> view;
  kv::TScriptedDialogs dialogs;
};


}  // namespace parmwnd
