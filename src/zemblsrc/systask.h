#pragma once
// The catalogue of built-in system tasks and functions: their codes, the
// compile-time checks of their arguments, and the execution of the tasks
// and functions that need no other engine part than output and time.
#include <cstdint>
#include <string>

#include "zemblsrc/display.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/tree.h"

// The PLI table record (pli/veriuser.h).
struct t_tfcell;

namespace zembl {

enum systask_type : int {
  ST_DISPLAY = 1, ST_DISPLAYH, ST_DISPLAYB, ST_DISPLAYO,
  ST_WRITE, ST_WRITEH, ST_WRITEB, ST_WRITEO,
  ST_FDISPLAY, ST_FDISPLAYH, ST_FDISPLAYB, ST_FDISPLAYO,
  ST_FWRITE, ST_FWRITEH, ST_FWRITEB, ST_FWRITEO,
  ST_MONITOR, ST_MONITORB, ST_MONITORH, ST_MONITORO,
  ST_FMONITOR, ST_FMONITORB, ST_FMONITORH, ST_FMONITORO,
  ST_STROBE, ST_STROBEB, ST_STROBEH, ST_STROBEO,
  ST_FSTROBE, ST_FSTROBEB, ST_FSTROBEH, ST_FSTROBEO,
  ST_STOP, ST_FINISH, ST_SETTRACE, ST_CLEARTRACE, ST_SCOPE, ST_SHOWSCOPES, ST_SHOWSTATS, ST_FCLOSE,
  ST_LOG, ST_NOLOG, ST_KEY, ST_NOKEY, ST_INPUT, ST_SHOWVARS, ST_MONITORON, ST_MONITOROFF, ST_READMEMH, ST_READMEMB,
  ST_WWAVES, ST_DUMPVARS, ST_DUMPON, ST_DUMPOFF, ST_DUMPFILE, ST_DUMPALL, ST_DUMPFLUSH, ST_UPDATE_TIMINGS, ST_TIMEFORMAT,
  ST_USER_TASK = 62,
  ST_PRINTTIMESCALE, ST_Q_INITIALIZE, ST_Q_ADD, ST_Q_REMOVE, ST_Q_EXAM, ST_FINISH_AND_RETURN,
};

enum sysfunction_type : int {
  SF_TIME = 1001, SF_STIME, SF_REALTIME, SF_FOPEN, SF_RANDOM, SF_TEST_PLUSARGS, SF_REALTOBITS, SF_BITSTOREAL,
  SF_USER_FUNCTION = 1010,
  SF_ITOR, SF_RTOI, SF_Q_FULL,
};

using ::t_tfcell;

struct systask_row {
  const char* name;
  int code;
};
extern const systask_row systask_info[];
extern const systask_row sysfunction_info[];

// The tf tables of the PLI dispatch, asked first when they are installed.
extern t_tfcell* (*gLookupUserTask)(const char* name);
extern t_tfcell* (*gLookupUserFunc)(const char* name);

// Task statement words after the name and the argument list.
inline intptr_t& SYSTASK_CODE(tree_node* t) { return TREE_SLOT(t, 2).i; }
inline t_tfcell*& SYSTASK_TFCELL(tree_node* t) { return reinterpret_cast<t_tfcell*&>(TREE_SLOT(t, 3).p); }
// Function reference words (the parser fills name, arguments, line and file).
inline const char*& SYSFUNC_NAME(tree_node* t) { return TREE_SLOT(t, 0).s; }
inline tree_node*& SYSFUNC_ARGS(tree_node* t) { return TREE_OPERAND(t, 1); }
inline intptr_t& SYSFUNC_CODE(tree_node* t) { return TREE_SLOT(t, 2).i; }
inline t_tfcell*& SYSFUNC_TFCELL(tree_node* t) { return reinterpret_cast<t_tfcell*&>(TREE_SLOT(t, 3).p); }
inline intptr_t& SYSFUNC_LINE(tree_node* t) { return TREE_SLOT(t, 4).i; }
inline const char*& SYSFUNC_FILE(tree_node* t) { return TREE_SLOT(t, 5).s; }
inline tree_node*& SYSFUNC_SEED(tree_node* t) { return TREE_OPERAND(t, 6); }
inline tree_node*& SYSFUNC_SCOPE(tree_node* t) { return TREE_OPERAND(t, 7); }

// Set when $input made a file the engine's input.
extern int prompt_flag;

int lookup_systask(const char* name, t_tfcell** cell);
int lookup_sysfunction(const char* name, t_tfcell** cell);
// The lookup of a task statement or function reference with its messages
// (unknown names, a task called as a function and the reverse), then the
// checks of its arguments.
bool systask_setup(tree_node* stmt);
void sysfunction_setup(tree_node* ref, tree_node* scope);
void init_systask(tree_node* stmt);
// Code lists of a task statement's arguments, kept in their list cells.
void arg_common(tree_node* args);
void compile_systask_args(tree_node* stmt);
void init_sysfunction(tree_node* ref);
void exec_systask(tree_node* stmt);
void exec_sysfunc(tree_node* ref, uint32_t nbits, disp_value* out);
int count_args(tree_node* node);
bool args_zero(int count, const char* name);
bool args_one(int count, const char* name);
bool args_zero_or_one(int count, const char* name);
// 8-bit characters from the most significant byte down, zero bytes skipped.
std::string bits_to_string(const group* g, uint32_t nbits);
// $readmemh (radix hexadecimal) and $readmemb (binary) of a task statement.
void do_readmem(tree_node* stmt, int radix);
void do_stop();
[[noreturn]] void do_finish();
void init_systask_1();

// The stochastic queue tasks and $printtimescale (stochastic.cpp).
void exec_queue_task(tree_node* stmt, int code);
// 1 when full, 0 when not, -1 when there is no such queue.
int32_t queue_full(tree_node* ref);
void exec_printtimescale(tree_node* stmt);
void init_stochastic();
// One $random draw from a seed, which moves on.
int32_t random_draw(int32_t& seed);

// Set by $finish during the run: the run ends when the time step does.
extern int gFinishPending;
// The exit status the run ends with: 0 unless $finish_and_return gave
// another.
extern int gFinishStatus;
// Where the $finish_and_return that set the status stands; null when none
// ran.
extern const char* gFinishFile;
extern long gFinishLine;
// Ends the run now: what $finish does once its time step is over.
[[noreturn]] void finish_now();

}  // namespace zembl
