// View HDL of the sample HDL dialog, as a user reaches it: a double click on
// a sample in the waveforms, HDL Code... in its properties, View HDL.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <regex>
#include <string>

#include "apptest.h"
#include "core/active.h"
#include "dialogs/misc/samplehdldlg.h"
#include "dialogs/parameter/parmpropdlg.h"
#include "document/diagrammanager.h"
#include "model/parameters/parm.h"
#include "model/parameters/sample.h"
#include "view/ui/dgmwindow.h"

namespace samplehdl_e2e_test {
namespace {

const std::string kExample = std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim";

TSample* FirstSample() {
  for (auto* e = gActiveDiagram().parms->head.next; e != &gActiveDiagram().parms->tail; e = e->next)
    if (e->item->GetParmType() == kParmSample) return static_cast<TSample*>(e->item);
  return nullptr;
}

TEST(SampleHdlStory, ViewHdlShowsTheSamplesBenchCodeAndNoScriptError) {
  kvtest::TTempDir home;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
  auto run = std::make_unique<apptest::TProgramRun>(QStringList{QString::fromStdString(kExample)});
  run->Frame().resize(1000, 700);
  QApplication::processEvents();
  GetDgmView()->window()->activateWindow();
  QApplication::processEvents();

  TSample* sample = FirstSample();
  ASSERT_NE(sample, nullptr);
  TDrawWnd* waves = GetDgmView()->DrawWnd;
  const QPoint at((sample->DrawRect.left + sample->DrawRect.right) / 2, (sample->DrawRect.top + sample->DrawRect.bottom) / 2);
  QTest::mouseClick(waves, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(waves, Qt::LeftButton, Qt::NoModifier, at);
  QApplication::processEvents();
  ASSERT_TRUE(gParmDlg && gParmDlg->isVisible()) << "a double click on the sample opens its properties";

  bool viewed = false;
  dialogs.Answer([&](QDialog& d) {
    if (!dynamic_cast<TSampleHDLDialog*>(&d)) return kv::kDialogCancel;
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (b->text() == "&View HDL") {
        viewed = true;
        QTest::mouseClick(b, Qt::LeftButton);
      }
    return kv::kDialogCancel;
  });
  QTest::mouseClick(gParmDlg->HdlButton, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_TRUE(viewed);

  const std::string name = sample->GetName();
  std::string shown;
  for (const kv::TMessage& m : boxes.Shown()) {
    EXPECT_EQ(m.text.find("Script Error"), std::string::npos) << m.text;
    EXPECT_EQ(m.caption.find("Error"), std::string::npos) << m.caption << ": " << m.text;
    if (m.caption == "Sample HDL Code - " + name) shown = m.text;
  }
  // The example's sample checks D1: the bench's block for it.
  EXPECT_NE(shown.find("// sample " + name), std::string::npos) << shown;
  EXPECT_NE(shown.find("if (D1 ==="), std::string::npos) << shown;
  // The block is whole: each begin is closed.
  const auto lines = [&shown](const std::regex& line) {
    return std::distance(std::sregex_iterator(shown.begin(), shown.end(), line), std::sregex_iterator());
  };
  EXPECT_GT(lines(std::regex("^\\s*begin$", std::regex::multiline)), 0) << shown;
  EXPECT_EQ(lines(std::regex("^\\s*begin$", std::regex::multiline)), lines(std::regex("^\\s*end$", std::regex::multiline)))
      << shown;
  if (gParmDlg) gParmDlg->CancelDialog();
}

}  // namespace
}  // namespace samplehdl_e2e_test
