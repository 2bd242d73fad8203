// The progress window of a long import as the window system hands it the
// user's input: a click on its Cancel button reaches the button (through
// the window, as the mouse does, not sent to the button itself), and a
// file dropped on the main window in the middle of the read is refused as
// every other input to the main window is.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/apptest.h"
#include "app/mainframe.h"
#include "app/statusbar.h"
#include "core/active.h"
#include "io/ui/importdlg.h"
#include "model/signals/siglist.h"
#include "support/testutil.h"

namespace importprogress_e2e_test {

namespace {

enum : int { kImportAs = 213 };

// A dump as a simulator writes it: many one-bit variables changing at
// every step, long enough that its read lasts beyond the first progress.
void WriteDump(const std::string& path, int vars, int steps) {
  std::ofstream out(path, std::ios::binary);
  out << "$date\n\tWed Dec 30 05:00:00 2026\n$end\n$version\n\tIcarus Verilog\n$end\n"
         "$timescale\n\t1ns\n$end\n$scope module tb $end\n";
  auto code = [](int i) { return std::string{static_cast<char>(33 + i % 94), static_cast<char>(33 + i / 94)}; };
  for (int i = 0; i < vars; ++i) out << "$var wire 1 " << code(i) << " w" << i << " $end\n";
  out << "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";
  for (int i = 0; i < vars; ++i) out << "0" << code(i) << "\n";
  out << "$end\n";
  for (int t = 1; t <= steps; ++t) {
    out << '#' << t * 10 << '\n';
    for (int i = 0; i < vars; ++i) out << ((t + i) & 1) << code(i) << '\n';
  }
}

// Runs what is given once, in the first round of events after the
// progress window came up (inside the import, as the user's input comes).
class TWhenProgressIsUp : public QObject {
 public:
  explicit TWhenProgressIsUp(std::function<void(QWidget&)> act) : fAct(std::move(act)) {}
  void Arm() { qApp->installEventFilter(this); }
  ~TWhenProgressIsUp() override { qApp->removeEventFilter(this); }
  bool seen = false;

  bool eventFilter(QObject* o, QEvent* e) override {
    if (seen || e->type() != QEvent::Show || o->objectName() != "ImportProgress") return false;
    seen = true;
    auto* w = static_cast<QWidget*>(o);
    QMetaObject::invokeMethod(qApp, [this, w] { fAct(*w); }, Qt::QueuedConnection);
    return false;
  }

 private:
  std::function<void(QWidget&)> fAct;
};

class ImportProgressE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KELVANE_PROGRESS_AFTER_MS", "0", 1);
    run = std::make_unique<apptest::TProgramRun>();
    run->Frame().resize(1000, 700);
    run->Frame().show();
    QApplication::processEvents();
  }
  void TearDown() override {
    run.reset();
    ::unsetenv("KELVANE_PROGRESS_AFTER_MS");
  }
  // File > Import As on the file, Add on the whole tree and OK.
  void ImportAll(const std::string& path, TWhenProgressIsUp& answer) {
    dialogs.AnswerFile(path);
    run->Trigger(kImportAs);
    ASSERT_NE(gImportWaveformDlg, nullptr);
    answer.Arm();
    QTest::mouseClick(gImportWaveformDlg->Ctl<QPushButton>(TImportWaveformDlg::IDC_ADD), Qt::LeftButton);
    QTest::mouseClick(gImportWaveformDlg->Ctl<QPushButton>(1), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(answer.seen) << "the progress window came up";
  }
  std::string StatusText() {
    auto* status = dynamic_cast<TTimingStatusBar*>(GetStatusBar());
    return status ? status->MessagePane()->text().toStdString() : "";
  }

  kvtest::TTempDir home;
  kvtest::TTempDir work;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;
};

// The mouse on Cancel: the window system gives the press and the release
// to the progress window, which passes them to its button.
TEST_F(ImportProgressE2E, AClickOnCancelStopsTheImport) {
  const std::string dump = work.File("long.vcd");
  WriteDump(dump, 300, 6000);
  TWhenProgressIsUp click([](QWidget& progress) {
    auto* cancel = progress.findChild<QPushButton*>("IDCANCEL");
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(progress.windowHandle(), nullptr);
    QTest::mouseClick(progress.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      cancel->mapTo(&progress, cancel->rect().center()));
  });
  ImportAll(dump, click);
  EXPECT_EQ(StatusText(), "The import of " + dump + " was stopped; the diagram is as it was before.");
  EXPECT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), 0) << "no row of the stopped read is left";
  EXPECT_TRUE(boxes.Shown().empty());
  apptest::SavePicture(run->Frame(), "importprogress_cancel_clicked.png");
}

// A file dropped on the main window while the read goes on is not opened
// in the middle of it: the drop is refused, and the import reads on.
TEST_F(ImportProgressE2E, AFileDroppedWhileTheImportReadsIsRefused) {
  const std::string dump = work.File("long.vcd");
  WriteDump(dump, 300, 1500);
  const std::string source = work.File("dropped.v");
  kvtest::WriteFile(source, "module dropped;\nendmodule\n");
  bool accepted = false;
  TWhenProgressIsUp drop([&](QWidget&) {
    QWindow* frame = run->Frame().windowHandle();
    ASSERT_NE(frame, nullptr);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(source))});
    const QPointF at(run->Frame().width() / 2.0, run->Frame().height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &enter);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &dropped);
    accepted = enter.isAccepted() || dropped.isAccepted();
  });
  ImportAll(dump, drop);
  EXPECT_FALSE(accepted) << "the main window took a drop in the middle of the import";
  for (QWidget* w : QApplication::allWidgets())
    EXPECT_EQ(w->windowTitle().toStdString().find("dropped.v"), std::string::npos) << "opened during the import";
  EXPECT_EQ(gActiveDiagram().scrSignals->getItemsInContainer(), 300) << "the import read on to its end";
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace

}  // namespace importprogress_e2e_test
