#include "document/filereaders.h"

#include "document/docfileparsehost.h"
#include "document/imageview.h"
#include "document/listblocks.h"
#include "document/parmfiles.h"
#include "document/textinput.h"
#include "model/parameters/parmreaders.h"
#include "model/parameters/textobject.h"
#include "model/parameters/timemarker.h"
#include "model/signals/bus.h"
#include "model/signals/clock.h"
#include "model/signals/tsignal.h"
#include "options/style.h"
#include "reader/keywords.h"

void InstallDiagramFileReaders() {
  InitTimFileKeywordHash();
  InstallSignalBlockReaders();  // SIGNAL and RADIX
  InstallClockBlockReader();
  InstallBusBlockReader();
  InstallParmBlockReaders();    // PARM, DELAY, SETUP, HOLD
  InstallMarkerBlockReader();
  InstallTextBlockReader();
  RegisterStyleRecordReader();
  InstallImageViewReader();
  InstallListBlockReaders();   // MACROS, CORGROUP, PARMFILTERS, SIGNALFILTERS
  InstallDocumentFileParseHost();
  InstallTextInputReaders();     // parameter text and Chrono files
  InstallParmFileWriters();      // .fp and .txt parameter files
}
