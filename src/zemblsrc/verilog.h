#pragma once
// The engine driver: run flags, messages with their counts, engine memory,
// assertions, the compile phases and the end of a run.
#include <cstddef>
#include <cstdint>

namespace zembl {

struct tree_node;

extern int gErrorCount;
extern int gWarningCount;
// The warnings warning_per_byte gave in this compile, and the most it gives.
extern int gPerByteWarnings;
constexpr int kMaxPerByteWarnings = 1000;
extern uint8_t gInSimulation;
extern int gDefaultNetType;
extern int delay_type;
extern long gClockStart, gClockCompile, gClockLoad, gClockSimulate, gClockPause;
extern uint32_t gMaskRight[33];
extern uint32_t gMaskRight1[33];
extern int gExtraFlag;

extern int gDebug;
extern int gSimulate;
extern int gTraceFlag;
extern int gVariableDebuggingOn;
extern int gNormalFlag;
extern int gBreakFlag;
// Set when an interrupt ended a free run: the run then ends with code 4.
extern int gRunInterrupted;
extern int gSingleStepFlag;
extern int gSingleTraceFlag;
extern volatile int gInterruptRequested;

void init_verilog();
void init_flags();
void init();
// The first line of every run's log: who wrote it and when.
void print_log_header();
void PhaseI();
// Elaborates the parsed modules.
void PhaseII();
// Builds the code of the elaborated design and its evaluation stack.
void PhaseIII();
// Parses the current input (the grammar's driver).
int prog_parse();

// The application's name in the log header and the end-of-run lines.
extern const char* gAppName;
extern int gCommandLevel;

void error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// One warning for the byte `first` and one for each of the `count` bytes
// at `rest`: `text` followed by the byte's two hex digits, as
// warning("%s%02x", text, byte) would give each of them, up to
// kMaxPerByteWarnings in a compile; the bytes after those are ignored
// without a warning each, which one more warning says once.
void warning_per_byte(const char* text, unsigned char first, const unsigned char* rest, size_t count);
void SkippableWarning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void sorry(const char* msg);
void sorry1(const char* fmt, const char* arg);
void synopsys_warn(const char* construct);
[[noreturn]] void fatal(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void error_with_file_and_line(const char* file, long line, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
void warning_with_file_and_line(const char* file, long line, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
void sorry_with_file_and_line(const char* file, long line, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
bool count_error(bool warning);
// Makes a node's source file and line the position the next message names.
void runtime_error(tree_node* node);

void* xmalloc(size_t size);
void* xrealloc(void* block, size_t size);
[[noreturn]] void _Assert(const char* file, unsigned long line);

void breaker(int sig);
// Polled between engine steps: ends a compile that the user interrupted.
void check_interrupt();
// The lowest address of the stack the engine runs on, for a host that runs
// it on a stack of its own (null: the thread's own stack).
void set_stack_bottom(const void* bottom);
// Polled where elaboration goes one level deeper: a design too deep for the
// stack ends the compile with an error naming what, never with a crash.
void check_stack_room(const char* what);
void print_info();
[[noreturn]] void finish();
void CmdlineHelp();
void flush_files();
unsigned long mem_used();
bool test_file(const char* path);
bool moreinput(const char* path);

// Null-safe length of an engine text.
inline size_t kv_strlen(const char* s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

}  // namespace zembl
