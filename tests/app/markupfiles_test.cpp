// The diagram window's Save As and Open take the markup as well as the
// native file: the name's extension decides.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/commands.h"
#include "app/docwindow.h"
#include "apptest.h"
#include "document/diagramio.h"
#include "document/diagrammanager.h"

namespace fs = std::filesystem;

namespace {

class MarkupFiles : public ::testing::Test {
 protected:
  kvtest::TTempDir home;
  kvtest::TTempDir work;
  apptest::THome useHome{home.Path()};
  kv::TScriptedMessageBoxes boxes;
  kv::TScriptedDialogs dialogs;
};

TEST_F(MarkupFiles, SaveAsAndOpenTakeTdml) {
  apptest::TProgramRun run;
  TDgmMDIChild* w = run.App().GetDiagramWindow();
  ASSERT_TRUE(w->OpenFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim"));
  const std::string tdml = work.File("example.tdml");
  dialogs.AnswerFile(tdml);
  w->WndSaveAs();
  ASSERT_TRUE(fs::exists(tdml));
  EXPECT_EQ(kvtest::ReadFile(tdml).rfind("<!DOCTYPE timing.diagram", 0), 0u) << "the markup, not the native text";
  ASSERT_TRUE(SaveDiagramFile(work.File("before.tim").c_str()));

  w->CmFileNew();
  dialogs.AnswerFile(tdml);
  w->CmFileOpen();
  EXPECT_EQ(w->FileName(), tdml);
  ASSERT_TRUE(SaveDiagramFile(work.File("after.tim").c_str()));
  // The rows, parameters and markers come back; the markup keeps no print
  // settings and window state of the PROJECT block, and a text fixed to an
  // edge keeps its offset in pixels, which the zoom of the reading window
  // scales.
  auto rows = [](const std::string& text) {
    const size_t from = text.find("\nCLOCK\t");
    return text.substr(from, text.find("\nTEXT\t") - from);
  };
  EXPECT_NE(kvtest::ReadFile(work.File("after.tim")).find("TEXT\t\"data valid\""), std::string::npos);
  EXPECT_EQ(rows(kvtest::ReadFile(work.File("after.tim"))), rows(kvtest::ReadFile(work.File("before.tim"))))
      << "the markup opens to the diagram that was saved";
}

// A diagram that holds what the markup cannot keep (here a correlation
// group of its file) is saved as markup only once the user agrees to the
// one message that names it.
TEST_F(MarkupFiles, SaveAsTdmlNamesWhatItCannotKeep) {
  std::string text = kvtest::ReadFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim");
  text.insert(text.find("CLOCK\t"), "CORGROUP\tboard\nPercent\t25\n!\n\n");
  const std::string tim = work.File("grouped.tim");
  kvtest::WriteFile(tim, text);
  apptest::TProgramRun run;
  TDgmMDIChild* w = run.App().GetDiagramWindow();
  ASSERT_TRUE(w->OpenFile(tim));
  const std::string tdml = work.File("grouped.tdml");
  boxes.Clear();
  dialogs.AnswerFile(tdml);
  boxes.Answer(kv::IDCANCEL);
  w->WndSaveAs();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Save As TDML");
  EXPECT_NE(boxes.Shown()[0].text.find("1 correlation group"), std::string::npos) << boxes.Shown()[0].text;
  EXPECT_FALSE(fs::exists(tdml));
  EXPECT_EQ(w->FileName(), tim);

  boxes.Clear();
  dialogs.AnswerFile(tdml);
  boxes.Answer(kv::IDOK);
  w->WndSaveAs();
  EXPECT_EQ(boxes.Shown().size(), 1u);
  EXPECT_TRUE(fs::exists(tdml));
  EXPECT_EQ(w->FileName(), tdml);
}

// A clock edge written at a time past what a diagram holds is refused at
// its line when the file is opened from the menu, the open diagram kept;
// a clock whose edges run far is saved with its first edges and those that
// hold something, and Save As names the cut before writing.
TEST_F(MarkupFiles, ClockEdgesFarAwayAreRefusedOrCutAndNamed) {
  const std::string head =
      "<!DOCTYPE timing.diagram PUBLIC \"-//TDML Working Group//DTD XML-PCISTDML.DTD 19990514 Draft 1.1 "
      "Timing Diagram Markup Language DTD//EN\" \"xml-pcistdml.dtd\" >\n"
      "<timing.diagram default.time.units=\"1e-9 s\">\n"
      "<sources><conn.source><connection id=\"C1\"><conn.name>CLK</conn.name></connection></conn.source>"
      "</sources>\n<signal id=\"R1\" clock=\"1\"><conn.ptr conn.id=\"C1\">CLK</conn.ptr>\n"
      "<clock.info><period><tdml.expression><expression>PERIOD</expression></tdml.expression></period>"
      "</clock.info>\n<waveform id=\"W1\" locked=\"1\">\n";
  auto file = [&](const char* name, const char* period, const char* edge) {
    std::string text = head;
    text.replace(text.find("PERIOD"), 6, period);
    kvtest::WriteFile(work.File(name), text + edge + "\n</waveform></signal>\n</timing.diagram>\n");
    return work.File(name);
  };
  const std::string example = std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim";
  apptest::TProgramRun run({QString::fromStdString(example)});

  const std::string far = file("far.tdml", "20", "<e driven=\"1\" s=\"1\" te=\"45\" tl=\"10692750630508845\" id=\"ID7\"/>");
  boxes.Clear();
  dialogs.AnswerFile(far);
  run.Trigger(17);  // Open
  ASSERT_FALSE(boxes.Shown().empty());
  const std::string& refusal = boxes.Shown().back().text;
  EXPECT_NE(refusal.find("far.tdml:7"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("is not before"), std::string::npos) << refusal;
  EXPECT_EQ(run.App().GetDiagramWindow()->FileName(), example) << "the open diagram is kept";

  const std::string longer = file("long.tdml", "1", "<e driven=\"1\" s=\"1\" te=\"25000\" vs=\"A5\" id=\"ID7\"/>");
  dialogs.AnswerFile(longer);
  run.Trigger(17);  // Open
  ASSERT_EQ(run.App().GetDiagramWindow()->FileName(), longer);
  boxes.Clear();
  const std::string saved = work.File("saved.tdml");
  dialogs.AnswerFile(saved);
  boxes.Answer(kv::IDOK);
  run.Trigger(CM_WINDOWSAVEAS);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "Save As TDML");
  EXPECT_NE(boxes.Shown()[0].text.find("the edges of the clock CLK past its first 20000"), std::string::npos)
      << boxes.Shown()[0].text;
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_NE(kvtest::ReadFile(saved).find("vs=\"A5\""), std::string::npos) << "the edge that holds a value is kept";
}

}  // namespace

// A markup file opened from the menu and saved again as markup keeps every
// edge a row has at the start (a sample delay names one of them), and its
// own table's name; the next diagram opened and saved as markup does not
// take that name.
TEST_F(MarkupFiles, EdgesAtTheStartAndTheTablesNameStayWithTheirDiagram) {
  const std::string opened = work.File("start.tdml");
  kvtest::WriteFile(opened,
                    "<timing.diagram>\n"
                    "<sources><conn.source><connection id=\"C1\"><conn.name>A</conn.name></connection></conn.source>"
                    "</sources>\n<signal id=\"R1\"><conn.ptr conn.id=\"C1\">A</conn.ptr><waveform><e s=\"0\"></e>"
                    "<e id=\"E1\" s=\"1\"></e><e></e></waveform></signal>\n<edge.relationships>\n"
                    "<relationship type=\"sample\" id=\"S1\" tdml.cc.ptr=\"V1\"><one.edge target.signal.ptr=\"R1\">"
                    "</one.edge><sample.test><then.type>Trigger Sample</then.type></sample.test></relationship>\n"
                    "<relationship type=\"sample.delay\" tdml.cc.ptr=\"V2\" owner=\"S1\" branch=\"then\">"
                    "<one.edge target.signal.ptr=\"R1\" e.ptr=\"E1\"></one.edge></relationship>\n"
                    "</edge.relationships>\n<cc.list><title>own.fp</title><tdml.cc id=\"V1\"></tdml.cc>"
                    "<tdml.cc id=\"V2\"></tdml.cc></cc.list>\n</timing.diagram>\n");
  apptest::TProgramRun run;
  boxes.Clear();
  dialogs.AnswerFile(opened);
  run.Trigger(17);  // Open
  ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
  const std::string saved = work.File("saved.tdml");
  dialogs.AnswerFile(saved);
  run.Trigger(21);  // Save As
  EXPECT_NE(kvtest::ReadFile(saved).find(">own.fp</title>"), std::string::npos);
  dialogs.AnswerFile(saved);
  run.Trigger(17);  // Open
  EXPECT_TRUE(boxes.Shown().empty()) << "the saved markup opens again: " << boxes.Shown()[0].text;
  EXPECT_EQ(run.App().GetDiagramWindow()->FileName(), saved);

  dialogs.AnswerFile(std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim");
  run.Trigger(17);  // Open
  const std::string next = work.File("next.tdml");
  dialogs.AnswerFile(next);
  run.Trigger(21);  // Save As
  const std::string text = kvtest::ReadFile(next);
  EXPECT_NE(text.find("<cc.list"), std::string::npos);
  EXPECT_EQ(text.find("own.fp"), std::string::npos) << "the example's own table is not named after the last file's";
}
