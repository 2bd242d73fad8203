// A diagram file whose parameters come before the rows they name, opened
// through File > Open, shows the same diagram as the file in the written
// order: every setup, hold and delay drawn, the bus with its members, no
// message.
#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <string>

#include "apptest.h"
#include "core/active.h"
#include "diagramstory.h"
#include "model/parameters/parmlist.h"
#include "model/signals/bus.h"
#include "model/signals/siglist.h"
#include "view/ui/dgmwindow.h"

namespace {

class FileOrderE2E : public apptest::TDiagramStory {
 protected:
  // The waveform window after the file was opened through File > Open in
  // a program of its own.
  QImage OpenAndGrab(const char* name) {
    Start({});
    dialogs.AnswerFile(std::string(KV_TEST_DATA_DIR) + "/document/" + name);
    run->Trigger(17);  // File > Open
    QApplication::processEvents();
    for (const kv::TMessage& m : boxes.Shown()) ADD_FAILURE() << name << ": " << m.caption << ": " << m.text;
    EXPECT_EQ(gActiveDiagram().parms ? gActiveDiagram().parms->getItemsInContainer() : 0, 3) << name;
    TSignalObj* data = Row("DATA");
    EXPECT_TRUE(data && data->ToBus() && data->ToBus()->Members.getItemsInContainer() == 2) << name;
    const QImage picture = GetDgmView()->DrawWnd->grab().toImage();
    apptest::SavePicture(*GetDgmView()->DrawWnd, (std::string("e2e_order_") + name + ".png").c_str());
    run.reset();
    boxes.Clear();
    return picture;
  }
};

TEST_F(FileOrderE2E, ParametersBeforeTheirRowsAreDrawnAsInTheWrittenOrder) {
  const QImage written = OpenAndGrab("setuphold.tim");
  const QImage parmsFirst = OpenAndGrab("setuphold_parmsfirst.tim");
  EXPECT_EQ(parmsFirst, written);
}

}  // namespace
