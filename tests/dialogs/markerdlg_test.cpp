// The marker edit dialog driven with real Qt events: what it shows, what OK
// stores, and that Cancel leaves the marker as it was.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <sstream>

#include "app/controls/editnum.h"
#include "dialogs/misc/terrichedit.h"
#include "dialogs/parameter/markerdlg.h"
#include "dialogs_fixture.h"
#include "graphics/rtf.h"
#include "model/parameters/timemarker.h"
#include "platform/qt/execdialog.h"

namespace {

using dlgtest::DialogTest;

class MarkerDialogTest : public DialogTest {
 protected:
  TTimeMarker* AddMarker(const char* name, double t) {
    auto* m = new TTimeMarker;
    m->SetName(name);
    m->Time = t;
    m->DisplayPref = kMarkerShowDefault;
    attachables.addAtTail(m);
    return m;
  }
  TTimeMarker* AddEdgeMarker(const char* name) {
    TSignal* s = AddSignal("S", {{'0', 0}, {'1', 20}, {'0', 40}});
    TTimeMarker* m = AddMarker(name, 0);
    TSmartEvent e = Edge(s, 1);
    m->FixToSmartEvent(&e, AttachedToEdge);
    m->RelativeTime = 5;
    return m;
  }
  static std::string Record(TTimeMarker& m) {
    std::ostringstream os;
    os << std::fixed;
    os.precision(6);
    m.printOn(os);
    return os.str();
  }
  template <class W>
  static W* Ctl(QDialog& d, int id) {
    W* w = d.findChild<W*>(TDialogBase::IdName(id));
    EXPECT_NE(w, nullptr) << "no control " << id;
    return w;
  }
  // Runs the dialog; step gets it open and on screen and answers it.
  int Run(TTimeMarker* m, std::function<int(TEditMarkerDialog&)> step) {
    kv::TScriptedDialogs dialogs;
    dialogs.Answer([&](QDialog& d) { return step(static_cast<TEditMarkerDialog&>(d)); });
    return CreateEditMarkerDialog(nullptr, m);
  }
};

TEST_F(MarkerDialogTest, OpensOnTheMarkerAndOkWithoutChangesRecordsNothing) {
  TTimeMarker* m = AddMarker("MARK1", 25);
  m->Props.AddNoDup("Type", "Documentation");
  m->Comment = "first";
  const std::string before = Record(*m);
  const int result = Run(m, [&](TEditMarkerDialog& d) {
    EXPECT_EQ(Ctl<QLineEdit>(d, 10)->text(), "MARK1");
    EXPECT_EQ(Ctl<QComboBox>(d, 11)->currentText(), "Documentation");
    EXPECT_EQ(Ctl<QLabel>(d, 12)->text(), "Documentation");
    EXPECT_FALSE(Ctl<QWidget>(d, 13)->isEnabled());
    EXPECT_FALSE(Ctl<QWidget>(d, 21)->isVisible());
    EXPECT_FALSE(Ctl<QWidget>(d, 23)->isVisible());
    EXPECT_EQ(Ctl<QLineEdit>(d, 22)->text(), "first");
    EXPECT_EQ(Ctl<QLabel>(d, 14)->text(), "Attached to Time: 25");
    EXPECT_TRUE(Ctl<QRadioButton>(d, 15)->isChecked());
    EXPECT_EQ(Ctl<QLineEdit>(d, 18)->text(), "25");
    EXPECT_EQ(Ctl<QLineEdit>(d, 19)->text(), "0");
    EXPECT_FALSE(Ctl<QCheckBox>(d, 1235)->isEnabled());  // not on an edge
    QComboBox* label = Ctl<QComboBox>(d, 1080);
    EXPECT_EQ(label->count(), 8);
    EXPECT_EQ(label->currentText(), "Global Default");
    EXPECT_EQ(label->itemText(7), "Custom");
    EXPECT_NE(Ctl<TTerRichEdit>(d, 1082)->GetPlainText().find("%n"), std::string::npos);
    Grab(&d, "marker_dialog_documentation");
    return kv::kDialogOk;
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_TRUE(host.undo.empty());
  EXPECT_TRUE(host.requests.empty());
  EXPECT_EQ(Record(*m), before);
}

TEST_F(MarkerDialogTest, ChoosingForLoopShowsDefaultsAndOkStoresThem) {
  TTimeMarker* m = AddMarker("LOOP", 10);
  m->Props.AddNoDup("Type", "Loop Start");
  m->Props.AddNoDup("WhileReturn", "a == 1");
  Run(m, [&](TEditMarkerDialog& d) {
    EXPECT_EQ(Ctl<QLabel>(d, 12)->text(), "Loop while condition:");
    QComboBox* arg = Ctl<QComboBox>(d, 13);
    EXPECT_TRUE(arg->isEnabled());
    EXPECT_EQ(arg->currentText(), "a == 1");
    QComboBox* type = Ctl<QComboBox>(d, 11);
    const int forLoop = type->findText("For Loop");
    EXPECT_GE(forLoop, 0);
    type->setFocus();
    // Down and Up through the list until the entry is current, as a user would.
    while (type->currentIndex() < forLoop) QTest::keyClick(type, Qt::Key_Down);
    while (type->currentIndex() > forLoop) QTest::keyClick(type, Qt::Key_Up);
    // The type and the cleared argument take effect at once.
    EXPECT_STREQ(m->GetType(), "For Loop");
    EXPECT_STREQ(m->Props.GetValueOrBlank("WhileReturn"), "");
    EXPECT_FALSE(arg->isVisible());
    EXPECT_EQ(Ctl<QLineEdit>(d, 23)->text(), "0");
    EXPECT_EQ(Ctl<QLineEdit>(d, 25)->text(), "0");
    EXPECT_EQ(Ctl<QLineEdit>(d, 26)->text(), "1");
    EXPECT_EQ(Ctl<QLineEdit>(d, 31)->text(), "LOOP_count");
    QLineEdit* end = Ctl<QLineEdit>(d, 25);
    end->selectAll();
    QTest::keyClicks(end, "7");
    Grab(&d, "marker_dialog_for_loop");
    return kv::kDialogOk;
  });
  EXPECT_STREQ(m->Props.GetValueOrBlank("ForLoopEnd"), "7");
  EXPECT_STREQ(m->Props.GetValueOrBlank("ForLoopIndex"), "LOOP_count");
  EXPECT_EQ(host.undo, std::vector<std::string>{"Edit Marker"});
}

TEST_F(MarkerDialogTest, CancelPutsBackWhatTheDialogShowedLive) {
  struct Case {
    const char* what;
    int connectClicks;
    int labelEntry;  // -1: untouched
    bool changeType;
  } cases[] = {
      {"edge link clicked once", 1, -1, false},
      {"edge link clicked twice", 2, -1, false},
      {"label choice previewed", 0, 1, false},
      {"type changed", 0, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    attachables.flush(1);
    TTimeMarker* m = AddEdgeMarker("EDGE");
    const std::string before = Record(*m);
    host.redraws = 0;
    Run(m, [&](TEditMarkerDialog& d) {
      QCheckBox* connect = Ctl<QCheckBox>(d, 1235);
      EXPECT_TRUE(connect->isEnabled());
      for (int i = 0; i < c.connectClicks; ++i) QTest::mouseClick(connect, Qt::LeftButton);
      if (c.connectClicks == 1) {
        EXPECT_FALSE(m->Props.Is("ConnectToEdge"));
      }
      if (c.labelEntry >= 0) {
        Ctl<QComboBox>(d, 1080)->setCurrentIndex(c.labelEntry);
        EXPECT_EQ(m->DisplayPref, kMarkerShowName);
      }
      if (c.changeType) {
        QComboBox* type = Ctl<QComboBox>(d, 11);
        type->setCurrentIndex(type->findText("HDL Code"));
        EXPECT_STREQ(m->GetType(), "HDL Code");
      }
      return kv::kDialogCancel;
    });
    EXPECT_EQ(Record(*m), before);
    EXPECT_TRUE(host.undo.empty());
    if (c.connectClicks || c.labelEntry >= 0) {
      EXPECT_GT(host.redraws, 0);
    }
  }
}

TEST_F(MarkerDialogTest, OffsetFocusOnAnEdgeMarkerKeepsTheAttachment) {
  TTimeMarker* m = AddEdgeMarker("EDGE");
  Run(m, [&](TEditMarkerDialog& d) {
    EXPECT_EQ(Ctl<QLabel>(d, 14)->text(), "Attached to Edge: S 20");
    EXPECT_EQ(Ctl<QLineEdit>(d, 19)->text(), "5");
    TEditInt* rel = Ctl<TEditInt>(d, 19);
    rel->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(Ctl<QRadioButton>(d, 15)->isChecked());
    rel->selectAll();
    QTest::keyClicks(rel, "8");
    Grab(&d, "marker_dialog_edge");
    return kv::kDialogOk;
  });
  EXPECT_EQ(m->Attachment, AttachedToEdge);
  EXPECT_DOUBLE_EQ(m->RelativeTime, 8);
  EXPECT_DOUBLE_EQ(m->GetTime(), 28);
  EXPECT_TRUE(host.requests.empty());
  EXPECT_EQ(host.undo, std::vector<std::string>{"Edit Marker"});
}

TEST_F(MarkerDialogTest, AbsoluteTimeFixesTheMarkerAndEmptyCompressionIsZero) {
  TTimeMarker* m = AddMarker("BRK", 30);
  m->Props.AddNoDup("Type", "Timebreak(Jagged)");
  m->CompressTime = 50;
  Run(m, [&](TEditMarkerDialog& d) {
    EXPECT_EQ(Ctl<QLabel>(d, 12)->text(), "Time break compresses time by:");
    TEditF* compress = Ctl<TEditF>(d, 21);
    EXPECT_TRUE(compress->isVisible());
    EXPECT_EQ(compress->text(), "50");
    EXPECT_EQ(Ctl<QLabel>(d, 24)->text(), "ps");
    compress->selectAll();
    QTest::keyClick(compress, Qt::Key_Delete);
    TEditF* abs = Ctl<TEditF>(d, 18);
    abs->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(Ctl<QRadioButton>(d, 16)->isChecked());
    abs->selectAll();
    QTest::keyClicks(abs, "42");
    Grab(&d, "marker_dialog_timebreak");
    return kv::kDialogOk;
  });
  EXPECT_DOUBLE_EQ(m->CompressTime, 0);
  EXPECT_DOUBLE_EQ(m->Time, 42);
  EXPECT_EQ(host.requests, std::vector<std::string>{"time"});
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Attach Object To Time");
  EXPECT_EQ(host.undo, std::vector<std::string>{"Edit Marker"});
}

TEST_F(MarkerDialogTest, TypingACustomLabelChoosesCustomAndStoresBothForms) {
  TTimeMarker* m = AddMarker("LBL", 5);
  Run(m, [&](TEditMarkerDialog& d) {
    TTerRichEdit* custom = Ctl<TTerRichEdit>(d, 1082);
    custom->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Ctl<QComboBox>(d, 1080)->currentText(), "Custom");
    EXPECT_EQ(m->DisplayPref, kMarkerShowCustom);  // shown at once
    custom->selectAll();
    QTest::keyClicks(custom, "at ");
    custom->ToggleCharStyle(TTerRichEdit::kBold);
    QTest::keyClicks(custom, "%mv");
    Grab(&d, "marker_dialog_custom");
    return kv::kDialogOk;
  });
  EXPECT_EQ(m->DisplayPref, kMarkerShowCustom);
  EXPECT_STREQ(m->CustomLabel, "at %mv");
  const std::string rich = static_cast<const char*>(m->CustomLabelRTF);
  EXPECT_NE(rich.find("\\b"), std::string::npos) << rich;
  EXPECT_EQ(rtf::RtfToText(rich), "at %mv");
  EXPECT_EQ(host.undo, std::vector<std::string>{"Edit Marker"});
}

TEST_F(MarkerDialogTest, LabelEntriesMapToPreferencesBothWays) {
  const int prefs[8] = {5, 0, 1, 2, 3, 4, 6, 7};
  for (int entry = 0; entry < 8; ++entry) {
    EXPECT_EQ(TEditMarkerDialog::EntryToPref(entry), prefs[entry]);
    EXPECT_EQ(TEditMarkerDialog::PrefToEntry(prefs[entry]), entry);
  }
  EXPECT_EQ(TEditMarkerDialog::PrefToEntry(8), -1);
}

}  // namespace
