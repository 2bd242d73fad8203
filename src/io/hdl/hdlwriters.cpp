/*
 * Ties two file types to the stimulus exporters, which run only when their callbacks are called.
 */
#include "io/hdl/hdlwriters.h"

#include "document/writer.h"
#include "io/hdl/vhdstim.h"
#include "io/hdl/workview.h"

void InstallHdlWriters() {
  RegisterOutputWriter(kFileVhdl, [](std::ostream& os) { IF_To_VHD(os); });
  RegisterOutputWriter(kFileWorkviewCmd, [](std::ostream& os) { IF_To_CMD(os); });
}
