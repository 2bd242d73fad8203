#pragma once
// A user story on the diagram window: the program started as main starts it
// on the example diagram, its rows found by name, and the places on screen
// where a user would click them.
#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPoint>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "apptest.h"
#include "core/active.h"
#include "document/diagrammanager.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "platform/msgbox.h"
#include "platform/qt/execdialog.h"
#include "view/drawwnd.h"
#include "view/ui/dgmwindow.h"

namespace apptest {

inline const std::string kExample = std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim";

// Counts the paints a widget receives: a picture grabbed later is painted
// afresh and cannot tell whether the window itself was repainted.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget* w) { w->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
};

// The pixels of an image close to a colour.
inline int CountColor(const QImage& image, QColor c, int tolerance = 30) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor p = image.pixelColor(x, y);
      if (std::abs(p.red() - c.red()) <= tolerance && std::abs(p.green() - c.green()) <= tolerance &&
          std::abs(p.blue() - c.blue()) <= tolerance)
        ++n;
    }
  return n;
}

class TDiagramStory : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<TProgramRun> run;

  // show: the frame is on screen, so that its accelerators take keys.
  void Start(QStringList args, bool show = false) {
    run = std::make_unique<TProgramRun>(args);
    run->Frame().resize(1000, 700);
    if (show) run->Frame().show();
    QApplication::processEvents();
    if (GetDgmView()) GetDgmView()->window()->activateWindow();
    QApplication::processEvents();
  }
  void StartOnExample(bool show = false) { Start({QString::fromStdString(kExample)}, show); }
  void TearDown() override { run.reset(); }

  static TDrawWndCore& Core() { return GetDgmView()->DrawWnd->Core(); }
  static TSignalObj* Row(const char* name) { return gActiveDiagram().scrSignals->GetSignal(name); }
  static TSigObjIterator At(const char* name) {
    TSigObjIterator it(gActiveDiagram().scrSignals);
    it.findF(Row(name));
    return it;
  }
  // The middle of a row's waveform band at a time.
  static QPoint WavePoint(const char* name, double t) {
    TSigObjIterator it = At(name);
    return {Core().TimeToPixels(t), Core().SignalsToPixels(it) + Core().RowUnit() / 2};
  }
  static QPoint NamePoint(const char* name) {
    TSigObjIterator it = At(name);
    return {30, Core().SignalsToPixels(it) + Core().RowUnit() / 2};
  }
};

}  // namespace apptest
