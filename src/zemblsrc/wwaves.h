#pragma once
// $wwaves: signals recorded for the external waveform viewer in the binary
// file "$zq$ave$.wav". The first execution of a call registers its
// name/signal pairs and writes their values; the call then acts as a
// monitor and appends the values whenever one of its signals changes.
#include <cstdint>

#include "zemblsrc/eval.h"
#include "zemblsrc/tree.h"

namespace zembl {

// Total signal bits registered by all calls; 0 while the file is not open.
extern int gCurBitCnt;
extern int gOFile;
extern uint8_t gTmpCh;

// The file open this module uses (name, access flags, sharing flag,
// permission bits): a descriptor, or -1. The engine's own entry opens
// nothing (the viewer is not part of the system); tests put a real open
// in its place to read the records back.
using waves_open_fn = int (*)(const char* name, int flags, int share, int mode);
extern waves_open_fn gWavesOpen;

// args: the task's list cells, label then signal, alternating.
bool registerWaves(tree_node* args, Time64 now);
bool updateWaves(tree_node* args, Time64 now);
void flush_waves();
void init_wwaves();
// The task itself: registration on its first execution, a value record
// when a strobe queue runs it again.
void exec_wwaves(tree_node* stmt);

}  // namespace zembl
