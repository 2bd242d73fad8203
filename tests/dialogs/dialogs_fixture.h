#pragma once
// A small diagram for the dialog tests: one or two signal rows, the
// attachable list and a style as the active diagram's, options in ps, a
// dialogs host that records undo steps and attachment requests, message
// boxes answered by script, and pictures written to bin/test-output.
#include <gtest/gtest.h>

#include "model/parameters/smartevent.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "core/active.h"
#include "dialogs/misc/dialoghost.h"
#include "model/signals/attachable.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/fixtime.h"
#include "options/options.h"
#include "options/style.h"
#include "platform/dirs.h"
#include "platform/msgbox.h"
#include "support/testutil.h"

namespace dlgtest {

class TRecordingHost : public IDialogsHost {
 public:
  void AttachToTime(TAttachable& object) override {
    requests.push_back("time");
    IDialogsHost::AttachToTime(object);
  }
  void AttachToEdgeMode(TAttachable&) override { requests.push_back("edge"); }
  void AttachToSegment(TAttachable&) override { requests.push_back("segment"); }
  void RedrawDgm() override { ++redraws; }
  void InvalidateDrawRect(const TRect&, bool) override { ++invalidated; }
  void RescanAttachableList() override {}
  void TimingDocSaveAction(const char* label) override { undo.push_back(label); }
  void SetDocumentDirty() override { ++dirty; }

  std::vector<std::string> undo;
  std::vector<std::string> requests;
  int redraws = 0;
  int invalidated = 0;
  int dirty = 0;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gActiveDiagram();
    options = std::make_unique<TOptions>();
    options->BaseTimeUnit = TU_ps;
    options->DisplayTimeUnit = TU_ps;
    TFixTime::AdjustDecPos();
    gActiveDiagram().scrSignals = &rows;
    gActiveDiagram().attachables = &attachables;
    gActiveDiagram().style = &style;
    previousHost = SetDialogsHost(&host);
  }
  void TearDown() override {
    // Edges a test moved point into its rows, which go with it.
    MovedEvents.Flush();
    attachables.flush(1);
    SetDialogsHost(previousHost);
    gActiveDiagram() = saved;
    options.reset();
    TFixTime::AdjustDecPos();
  }
  TSignal* AddSignal(const char* name, std::vector<std::pair<char, double>> events) {
    auto* s = new TSignal(name, '0');
    for (auto [state, t] : events) s->AddSingleBitEvent(state, t);
    rows.Add(s, true);
    return s;
  }
  TSmartEvent Edge(TSignalObj* row, long long n) {
    TSmartEvent e;
    e.SignalI = TSigObjIterator(rows);
    e.SignalI.findF(row);
    e.EventI = row->GetEventI(n);
    return e;
  }
  static QImage Grab(QWidget* w, const char* name) {
    const QString dir = QString::fromStdString(kvtest::OutputDir());
    QDir().mkpath(dir);
    const QImage img = w->grab().toImage();
    img.save(dir + "/" + name + ".png");
    return img;
  }

  TSigObjList rows{true};
  TAttachableList attachables;
  TDiagramStyle style;
  std::unique_ptr<TOptions> options;
  TRecordingHost host;
  kv::TScriptedMessageBoxes boxes;

 private:
  TActiveDiagram saved;
  IDialogsHost* previousHost = nullptr;
};

}  // namespace dlgtest
