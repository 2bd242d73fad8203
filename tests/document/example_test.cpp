// The example diagram that `make run` opens must read cleanly with every
// record reader the program installs.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "core/active.h"
#include "core/hashtable.h"
#include "core/prop.h"
#include "document/filereaders.h"
#include "model/expr/macrolist.h"
#include "model/parameters/delay.h"
#include "model/parameters/parmdatalist.h"
#include "model/parameters/parmexprhost.h"
#include "model/parameters/parmlist.h"
#include "model/parameters/sample.h"
#include "model/signals/attachable.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "model/signals/siglist.h"
#include "model/signals/signalhost.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "options/optionshost.h"
#include "platform/msgbox.h"
#include "reader/fileparseimp.h"
#include "testdiagram.h"

namespace {

TEST(ExampleDiagram, ReadsCleanlyWithEveryInstalledReader) {
  kv::TScriptedMessageBoxes boxes;
  TActiveDiagram saved = gActiveDiagram();
  auto options = std::make_unique<TOptions>();
  TRowListSignalHost signalHost;
  ISignalHost* previousHost = SetSignalHost(&signalHost);
  TScopedParmExprHost exprHost;
  // The file's PROJECT block sets the display's scale; later tests start from the default.
  const double timePerPixel = GetOptionsHost().GetTimePerPixel();
  InstallDiagramFileReaders();
  {
    auto diagram = std::make_unique<kvtest::TDiagram>();
    diagram->Activate();

    const std::string file = std::string(KV_SOURCE_DATA_DIR) + "/examples/example.tim";
    TFileParseImp reader;
    ASSERT_TRUE(reader.OpenAsNew(file.c_str())) << file;
    EXPECT_TRUE(reader.Parse());
    reader.Close();
    for (const kv::TMessage& m : boxes.Shown()) ADD_FAILURE() << m.caption << ": " << m.text;

    TSigObjList& rows = diagram->rows;
    ASSERT_EQ(rows.getItemsInContainer(), 5);
    TClock* clk = rows.GetSignal("CLK") ? rows.GetSignal("CLK")->ToClock() : nullptr;
    ASSERT_NE(clk, nullptr);
    EXPECT_TRUE(rows.GetSignal("RESET$BAR"));
    TSignalObj* data = rows.GetSignal("DATA");
    ASSERT_TRUE(data && data->IsBus());
    EXPECT_EQ(data->ToBus()->Members.getItemsInContainer(), 2);
    EXPECT_EQ(diagram->values.getItemsInContainer(), 5);
    // A delay, a setup, a sample with a delayed transition and a triggered
    // sample, linked to it.
    EXPECT_EQ(diagram->parms.getItemsInContainer(), 5);
    int linked = 0;
    for (DListElement<TParm*>* e = diagram->parms.head.next; e != &diagram->parms.tail; e = e->next)
      if (e->item->GetParmType() == kParmSample) {
        auto* s = static_cast<TSample*>(e->item);
        linked = s->GetThenSampleDelays().getItemsInContainer() + s->GetElseTriggeredSamples().getItemsInContainer();
      }
    EXPECT_EQ(linked, 2);
    gActiveDiagram() = saved;
  }
  SetSignalHost(previousHost);
  GetOptionsHost().SetTimePerPixel(timePerPixel);
}

}  // namespace
