// Showing hidden rows and parameters, leaving rows out of exports, and the
// font and colour commands of the diagram's windows, each sent through the
// frame's own menu action with the dialogs answered as a person would.
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

#include "apptest.h"
#include "core/active.h"
#include "dialogs/misc/showhidden.h"
#include "document/diagrammanager.h"
#include "document/listblocks.h"
#include "model/parameters/parm.h"
#include "model/parameters/parmlist.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/style.h"
#include "platform/qt/choosecolor.h"
#include "view/filters.h"
#include "view/selection.h"
#include "view/ui/dgmwindow.h"

// Each test file keeps its helpers to itself when sources are compiled in batches.
namespace optioncommands_test {

namespace {

// Three rows and two delays, one of them the program's own ("$$").
const char* const kDiagram =
    "Veduvi Duvidid Evavov v7.0 - Output File\n\n"
    "SIGNAL\tA\nDIRECTION\toutput\nRADIX\tbin\nPROPS!\n"
    "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t10000\t10000\t\t1\t0\tDR\t0\n!\n\n"
    "SIGNAL\tB\nDIRECTION\toutput\nRADIX\tbin\nPROPS!\n"
    "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t20000\t20000\t\t1\t0\tDR\t0\n!\n\n"
    "SIGNAL\tFILT_C\nDIRECTION\toutput\nRADIX\tbin\nPROPS!\n"
    "E0\t0\t0\t0\t\t1\t0\tDR\t0\nE1\t1\t30000\t30000\t\t1\t0\tDR\t0\n!\n\n"
    "PARM\ttpd\nMIN\t3\nMAX\t5\nCOMMENT\tNULL\nPROPS!\n!\n\n"
    "PARM\t$$tint\nMIN\t1\nMAX\t1\nCOMMENT\tNULL\nPROPS!\n!\n\n"
    "DELAY\ttpd\nFROM\tA\tE1\tS0\nTO\tB\tE1\tS1\nPROPS!\n!\n\n"
    "DELAY\t$$tint\nFROM\tA\tE1\tS0\nTO\tFILT_C\tE1\tS2\nPROPS!\n!\n";

class OptionCommands : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  std::unique_ptr<apptest::TProgramRun> run;

  void SetUp() override {
    const std::string path = home.Path() + "/rows.tim";
    std::ofstream(path) << kDiagram;
    run = std::make_unique<apptest::TProgramRun>(QStringList{QString::fromStdString(path)});
    run->Frame().resize(900, 600);
    QApplication::processEvents();
    GetDgmView()->window()->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(Rows().getItemsInContainer(), 3);
  }
  void TearDown() override { run.reset(); }

  QAction* Action(int id) { return run->Action(id); }
  bool Enabled(int id) { return run->Enabled(id); }
  QString UndoText() {
    run->Frame().UpdateCommandStates();
    return Action(CM_UNDO)->text();
  }
  void Trigger(int id) { run->Trigger(id); }

  static TSigObjList& Rows() { return *gActiveDiagram().scrSignals; }
  static TSignalObj* Row(const char* name) {
    for (auto* e = Rows().head.next; e != &Rows().tail; e = e->next)
      if (std::string(static_cast<const char*>(e->item->name)) == name) return e->item;
    return nullptr;
  }
  static TParm* Parm(const char* name) {
    TParmList* parms = gActiveDiagram().parms;
    for (auto* e = parms->head.next; e != &parms->tail; e = e->next)
      if (std::string(static_cast<const char*>(e->item->GetName())) == name) return e->item;
    return nullptr;
  }
  static QStringList Lines(QListWidget* list) {
    QStringList r;
    for (int i = 0; i < list->count(); ++i) r << list->item(i)->text();
    return r;
  }
  // Selects exactly those lines, as ctrl-clicks on them do.
  static void SelectLines(QListWidget* list, std::initializer_list<int> lines) {
    list->clearSelection();
    for (int i : lines) {
      const QRect r = list->visualItemRect(list->item(i));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
    }
  }
  static void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  // Picks the rows of these names in the label window and hides them.
  void HideRows(std::initializer_list<const char*> names) {
    GetSelection()->ClearValid();
    for (const char* n : names) {
      TSignalObj* r = Row(n);
      ASSERT_NE(r, nullptr) << n;
      r->SetHide(true);
    }
    GetDgmView()->RedrawDgm();
  }
};

TEST_F(OptionCommands, ShowHiddenSignalsListsOwnAndFilteredRowsAndShowsTheSelectedOnes) {
  EXPECT_FALSE(Enabled(109)) << "nothing hidden";
  HideRows({"B"});
  GetSigFilters()->Include = false;
  ASSERT_TRUE(AddFilterToList(GetSigFilters(), "FILT"));
  ASSERT_TRUE(Row("FILT_C")->IsHidden()) << "the filter hides FILT_C";
  ASSERT_TRUE(Enabled(109));

  dialogs.Answer([&](QDialog& d) {
    auto& s = dynamic_cast<TSigsDialog&>(d);
    EXPECT_EQ(d.windowTitle(), "Show Hidden Signals");
    EXPECT_EQ(s.AllButton->text(), "Show All");
    EXPECT_EQ(s.SelectedButton->text(), "Show Selected");
    EXPECT_EQ(Lines(s.List), (QStringList{"B", "FILT_C (Filtered Out)"}));
    EXPECT_TRUE(s.AllButton->isEnabled());
    SelectLines(s.List, {1});
    EXPECT_FALSE(s.SelectedButton->isEnabled()) << "only a filtered row is selected";
    SelectLines(s.List, {0, 1});
    EXPECT_TRUE(s.SelectedButton->isEnabled());
    apptest::SavePicture(d, "show_hidden_signals.png");
    Click(s.SelectedButton);
    EXPECT_FALSE(d.isVisible()) << "the dialog closes first";
    return kv::kDialogFinished;
  });
  Trigger(109);
  EXPECT_FALSE(Row("B")->Hidden);
  EXPECT_TRUE(Row("FILT_C")->IsHidden()) << "a filtered row stays filtered";
  EXPECT_EQ(UndoText(), "Undo Show Hidden Signals");
  EXPECT_TRUE(TimingDocIsDirty());

  // Only the filter hides a row now: nothing an own flag could show.
  dialogs.Answer([&](QDialog& d) {
    auto& s = dynamic_cast<TSigsDialog&>(d);
    EXPECT_EQ(Lines(s.List), QStringList{"FILT_C (Filtered Out)"});
    EXPECT_FALSE(s.AllButton->isEnabled());
    return kv::kDialogCancel;
  });
  Trigger(109);
  ASSERT_EQ(dialogs.Shown().size(), 2u);
}

TEST_F(OptionCommands, ShowSelectedLeavesTheRowsParametersHiddenShowAllShowsThem) {
  TParm* tpd = Parm("tpd");
  ASSERT_NE(tpd, nullptr);
  HideRows({"B"});
  ASSERT_TRUE(tpd->IsHidden()) << "hiding its end row hides the delay";

  dialogs.Answer([&](QDialog& d) {
    auto& s = dynamic_cast<TSigsDialog&>(d);
    SelectLines(s.List, {0});
    Click(s.SelectedButton);
    return kv::kDialogFinished;
  });
  Trigger(109);
  EXPECT_FALSE(Row("B")->IsHidden());
  EXPECT_TRUE(tpd->IsHidden());

  HideRows({"B"});
  dialogs.Answer([&](QDialog& d) {
    Click(dynamic_cast<TSigsDialog&>(d).AllButton);
    return kv::kDialogFinished;
  });
  Trigger(109);
  EXPECT_FALSE(Row("B")->IsHidden());
  EXPECT_FALSE(tpd->IsHidden()) << "the row's setter shows its parameters too";
  EXPECT_EQ(UndoText(), "Undo Show Hidden Signals");

  // Closing the dialog changes nothing and records nothing.
  HideRows({"A"});
  TimingDocSaveAction("Marker");
  dialogs.Answer(kv::kDialogCancel);
  Trigger(109);
  EXPECT_TRUE(Row("A")->Hidden);
  EXPECT_EQ(UndoText(), "Undo Marker");
}

TEST_F(OptionCommands, ShowHiddenParametersLeavesInternalOnesOutUntilAsked) {
  TParm* tpd = Parm("tpd");
  TParm* tint = Parm("$$tint");
  ASSERT_TRUE(tpd && tint);
  ASSERT_TRUE(tint->IsInternal());
  EXPECT_FALSE(Enabled(111));
  tpd->SetHide(true);
  tint->SetHide(true);
  ASSERT_TRUE(Enabled(111));

  dialogs.Answer([&](QDialog& d) {
    auto& s = dynamic_cast<TShowHiddenParametersDialog&>(d);
    EXPECT_TRUE(s.InternalBox->isChecked());
    EXPECT_EQ(s.List->count(), 1);
    if (s.List->count() != 1) return kv::kDialogCancel;
    EXPECT_TRUE(s.List->item(0)->text().startsWith("tpd: from A(")) << s.List->item(0)->text().toStdString();
    QTest::mouseClick(s.InternalBox, Qt::LeftButton);
    EXPECT_FALSE(s.LeaveOutInternal);
    EXPECT_EQ(s.List->count(), 2) << "the internal one is listed now";
    if (s.List->count() != 2) return kv::kDialogCancel;
    EXPECT_TRUE(s.List->item(1)->text().startsWith("$$tint"));
    apptest::SavePicture(d, "show_hidden_parameters.png");
    // The selection acts on the lines of the refilled list.
    SelectLines(s.List, {1});
    Click(s.SelectedButton);
    return kv::kDialogFinished;
  });
  Trigger(111);
  EXPECT_FALSE(tint->GetHide());
  EXPECT_TRUE(tpd->GetHide());
  EXPECT_EQ(UndoText(), "Undo Show Hidden Parameters");

  // Show All with internal parameters left out keeps them hidden.
  tint->SetHide(true);
  dialogs.Answer([&](QDialog& d) {
    Click(dynamic_cast<TShowHiddenParametersDialog&>(d).AllButton);
    return kv::kDialogFinished;
  });
  Trigger(111);
  EXPECT_FALSE(tpd->GetHide());
  EXPECT_TRUE(tint->GetHide());
}

TEST_F(OptionCommands, RowsLeftOutOfExportsComeBackThroughTheirDialog) {
  EXPECT_FALSE(Enabled(211)) << "no row picked";
  EXPECT_FALSE(Enabled(212)) << "no row left out";
  TLabelWnd* labels = GetDgmView()->LabelWnd;
  TDrawWndCore& core = GetDgmView()->DrawWnd->Core();
  for (int n : {0, 2}) {
    TSigObjIterator it = core.GetTopSignal(n);
    QTest::mouseClick(labels, Qt::LeftButton, n ? Qt::ControlModifier : Qt::NoModifier,
                      QPoint(30, core.SignalsToPixels(it, nullptr) + core.RowUnit() / 2));
  }
  ASSERT_TRUE(Enabled(211));
  Trigger(211);
  EXPECT_TRUE(Row("A")->IsNoExport());
  EXPECT_FALSE(Row("B")->IsNoExport());
  EXPECT_TRUE(Row("FILT_C")->IsNoExport());
  EXPECT_EQ(UndoText(), "Undo Exclude From Export");
  ASSERT_TRUE(Enabled(212));

  dialogs.Answer([&](QDialog& d) {
    auto& s = dynamic_cast<TSigsDialog&>(d);
    EXPECT_EQ(d.windowTitle(), "Show Non-Exported Signals");
    EXPECT_EQ(s.AllButton->text(), "Export All");
    EXPECT_EQ(s.SelectedButton->text(), "Export Selected");
    EXPECT_EQ(Lines(s.List), (QStringList{"A", "FILT_C"}));
    apptest::SavePicture(d, "show_non_exported_signals.png");
    SelectLines(s.List, {1});
    Click(s.SelectedButton);
    return kv::kDialogFinished;
  });
  Trigger(212);
  EXPECT_TRUE(Row("A")->IsNoExport());
  EXPECT_FALSE(Row("FILT_C")->IsNoExport());
  EXPECT_FALSE(Row("A")->Hidden) << "the export flag only";

  dialogs.Answer([&](QDialog& d) {
    Click(dynamic_cast<TSigsDialog&>(d).AllButton);
    return kv::kDialogFinished;
  });
  Trigger(212);
  EXPECT_FALSE(Row("A")->IsNoExport());
  EXPECT_FALSE(Enabled(212));
}

// --- fonts and colours ----------------------------------------------------------------

// Answers the colour dialog with c, as a pick in it and OK do.
kv::TDialogResponder PickColor(COLORREF c) {
  return [c](QDialog& d) {
    auto* chooser = qobject_cast<QColorDialog*>(&d);
    EXPECT_NE(chooser, nullptr) << d.windowTitle().toStdString();
    if (chooser) chooser->setCurrentColor(kv::ToQColor(c));
    return kv::kDialogOk;
  };
}

// Answers the font dialog with that font.
kv::TDialogResponder PickFont(const char* family, int points, const char* picture = nullptr) {
  return [=](QDialog& d) {
    auto* chooser = d.findChild<QFontDialog*>();
    EXPECT_NE(chooser, nullptr) << d.windowTitle().toStdString();
    if (chooser) chooser->setCurrentFont(QFont(family, points));
    if (picture) apptest::SavePicture(d, picture);
    return kv::kDialogOk;
  };
}

QRgb PixelAt(QWidget* w, QPoint p) { return w->grab().toImage().pixel(p); }

TEST_F(OptionCommands, BackgroundColoursChangeTheirWindowsAndAreOneUndoStepEach) {
  TDgmView* v = GetDgmView();
  struct TCase {
    int id;
    COLORREF TOptions::*option;
    QWidget* window;
    const char* undo;
  } cases[] = {
      {144, &TOptions::DrawWndBackColor, v->DrawWnd, "Undo Change Draw Window Background"},
      {146, &TOptions::LabelWndBackColor, v->LabelWnd, "Undo Change Label Window Background"},
      {151, &TOptions::ButtonBarColor, v->ButtBar, "Undo Change Button Bar Color Strip Color"},
  };
  TOptions* o = GetOptions();
  apptest::SavePicture(run->Frame(), "option_colours_before.png");
  const COLORREF picked = RGB(255, 190, 120);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(Enabled(c.id));
    dialogs.Answer(PickColor(picked));
    Trigger(c.id);
    EXPECT_EQ(o->*c.option, picked);
    EXPECT_EQ(UndoText(), c.undo);
    // Low in the window, where nothing but the background is drawn (the
    // label window's scroll bar runs along its bottom).
    const QPoint corner(c.window->width() - 3, c.window->height() - 30);
    EXPECT_EQ(QColor(PixelAt(c.window, corner)), kv::ToQColor(picked));

    // Cancel keeps the colour; the step is still recorded.
    TimingDocSaveAction("Marker");
    dialogs.Answer(kv::kDialogCancel);
    Trigger(c.id);
    EXPECT_EQ(o->*c.option, picked);
    EXPECT_EQ(UndoText(), c.undo);
  }
  apptest::SavePicture(run->Frame(), "option_colours_after.png");
  auto back = [](const THighFontObject& f) {
    COLORREF c = 0;
    f.GetBackGndColor(c);
    return c;
  };
  EXPECT_EQ(back(GetDiagramStyle()->DrawWndFont), picked);
  EXPECT_EQ(back(o->DefaultStyle.LabelWndFont), picked) << "new diagrams start with it";

  // Restore Default Style: the windows are white again, in one step.
  Trigger(152);
  EXPECT_EQ(UndoText(), "Undo Restore Default Style");
  for (const TCase& c : cases) {
    const QPoint corner(c.window->width() - 3, c.window->height() - 30);
    if (c.id != 151) {
      EXPECT_EQ(o->*c.option, RGB(255, 255, 255)) << c.id;
      EXPECT_EQ(QColor(PixelAt(c.window, corner)), QColor(Qt::white)) << c.id;
    }
  }
  EXPECT_EQ(o->ButtonBarColor, RGB(128, 0, 128));
}

// The first change of a background starts from the default colour, which the
// diagram's STYLE record writes as "DEFAULT"; its undo must paint that again.
TEST_F(OptionCommands, UndoOfBackgroundChangesRepaintsTheEarlierColour) {
  TDgmView* v = GetDgmView();
  TOptions* o = GetOptions();
  struct TCase {
    int id;
    COLORREF TOptions::*option;
    QWidget* window;
  } cases[] = {
      {144, &TOptions::DrawWndBackColor, v->DrawWnd},
      {146, &TOptions::LabelWndBackColor, v->LabelWnd},
  };
  const COLORREF picked = RGB(255, 190, 120);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.id);
    const COLORREF before = o->*c.option;
    const QPoint corner(c.window->width() - 3, c.window->height() - 30);
    const QColor shown = QColor(PixelAt(c.window, corner));
    dialogs.Answer(PickColor(picked));
    Trigger(c.id);
    ASSERT_EQ(o->*c.option, picked);
    // A second change undone goes back to the first colour, which the
    // record carries as a number.
    dialogs.Answer(PickColor(RGB(120, 200, 255)));
    Trigger(c.id);
    Trigger(CM_UNDO);
    QApplication::processEvents();
    EXPECT_EQ(o->*c.option, picked);
    EXPECT_EQ(QColor(PixelAt(c.window, corner)), kv::ToQColor(picked));
    Trigger(CM_UNDO);
    QApplication::processEvents();
    EXPECT_EQ(o->*c.option, before);
    EXPECT_EQ(QColor(PixelAt(c.window, corner)), shown);
    apptest::SavePicture(run->Frame(), c.id == 144 ? "option_draw_background_undone.png"
                                                   : "option_label_background_undone.png");
  }
}

TEST_F(OptionCommands, FontCommandsChangeThePanesFontsAndRestoreDefaultsUndoesThem) {
  TDiagramStyle* style = GetDiagramStyle();
  TOptions* o = GetOptions();
  const int rowHeight = o->SignalHeight;
  const std::string startFont = style->TextForm();
  const int startOffset = style->LabelOffset;
  ASSERT_FALSE(style->LabelWndFont.HasOwnFont());

  dialogs.Answer(PickFont("DejaVu Serif", 20, "option_label_font_dialog.png"));
  Trigger(145);
  EXPECT_EQ(dialogs.Shown().back(), "Font");
  ASSERT_TRUE(style->LabelWndFont.HasOwnFont());
  EXPECT_STREQ(style->LabelWndFont.GetLogFont().lfFaceName, "DejaVu Serif");
  EXPECT_GT(o->SignalHeight, rowHeight + 5) << "the rows grow with the label font";
  EXPECT_EQ(UndoText(), "Undo Change Label Window Font");
  EXPECT_TRUE(TimingDocIsDirty());

  dialogs.Answer(PickFont("DejaVu Sans Mono", 14));
  Trigger(143);
  ASSERT_TRUE(style->DrawWndFont.HasOwnFont());
  EXPECT_STREQ(style->DrawWndFont.GetLogFont().lfFaceName, "DejaVu Sans Mono");
  EXPECT_EQ(UndoText(), "Undo Change Default Draw Window Font");
  apptest::SavePicture(run->Frame(), "option_fonts_after.png");

  dialogs.Answer(PickFont("Liberation Serif", 12));
  Trigger(142);
  EXPECT_EQ(UndoText(), "Undo Change Global Default Font");

  // Cancel keeps the font and still records the step.
  TimingDocSaveAction("Marker");
  Trigger(145);
  EXPECT_STREQ(style->LabelWndFont.GetLogFont().lfFaceName, "DejaVu Serif");
  EXPECT_EQ(UndoText(), "Undo Change Label Window Font");

  Trigger(152);
  EXPECT_FALSE(style->LabelWndFont.HasOwnFont());
  EXPECT_FALSE(style->DrawWndFont.HasOwnFont());
  // The fonts come back as the start made them; only the label offset
  // differs: the style's own default is 0, the settings' default 2.
  EXPECT_EQ(style->TextForm(), startFont);
  EXPECT_EQ(style->LabelOffset, 0);
  EXPECT_EQ(o->SignalHeight, rowHeight - startOffset) << "the rows shrink back";
  EXPECT_EQ(UndoText(), "Undo Restore Default Style");
  apptest::SavePicture(run->Frame(), "option_fonts_restored.png");
}

}  // namespace
}  // namespace optioncommands_test
