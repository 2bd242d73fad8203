#include "zemblsrc/verilog.h"

#include <pthread.h>

#include <charconv>
#include <cstddef>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "zemblsrc/client.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/io.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/hugemem.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/systask.h"
#include "zemblsrc/tree.h"
#include "zemblsrc/vcd.h"
#include "zemblsrc/wwaves.h"

namespace zembl {

int gErrorCount;
int gWarningCount;
int gPerByteWarnings;
uint8_t gInSimulation;
int gDefaultNetType = 10;
int delay_type = 1;
long gClockStart, gClockCompile, gClockLoad, gClockSimulate, gClockPause;
uint32_t gMaskRight[33];
uint32_t gMaskRight1[33];
int gExtraFlag;

int gDebug;
int gSimulate = 1;
int gTraceFlag;
int gVariableDebuggingOn = 1;
int gNormalFlag = 1;
int gBreakFlag;
int gRunInterrupted;
int gSingleStepFlag;
int gSingleTraceFlag;
volatile int gInterruptRequested;
const char* gAppName = "kelvane";
int gCommandLevel;

namespace {

// A message's text and its line are built on the stack and printed once:
// the engine's messages name the input's tokens, a hostile input makes
// thousands of them, and under the sanitizers a heap block per message cost
// more than the formatting.  Long texts (long escaped names) go to the heap
// and are kept whole.
class TText {
 public:
  TText() { fSmall[0] = '\0'; }
  TText(const TText&) = delete;
  TText& operator=(const TText&) = delete;

  TText& operator<<(std::string_view s) {
    if (fLong.empty() && fSize + s.size() < sizeof fSmall) {
      std::memcpy(fSmall + fSize, s.data(), s.size());
      fSize += s.size();
      fSmall[fSize] = '\0';
    } else {
      if (fLong.empty()) fLong.assign(fSmall, fSize);
      fLong.append(s);
    }
    return *this;
  }
  TText& operator<<(long v) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    return *this << std::string_view(digits, size_t(end - digits));
  }
  TText& operator<<(const TText& t) { return *this << t.view(); }
  // Appends the parts with one check of the room for all of them: the
  // start of a message's line has six.
  template <class... Parts>
  TText& Put(std::string_view first, Parts... rest) {
    if (fLong.empty() && fSize + first.size() + (std::string_view(rest).size() + ... + size_t(0)) < sizeof fSmall) {
      Copy(first);
      (Copy(rest), ...);
      fSmall[fSize] = '\0';
      return *this;
    }
    *this << first;
    ((*this << std::string_view(rest)), ...);
    return *this;
  }
  // Appends the formatted text.  A message that is one string already (the
  // lexer builds its commonest ones itself) is copied, not formatted.
  TText& Format(const char* fmt, va_list ap) {
    va_list ap2;
    va_copy(ap2, ap);
    if (fmt[0] == '%' && fmt[1] == 's' && fmt[2] == '\0') {
      const char* s = va_arg(ap2, const char*);
      va_end(ap2);
      if (s) return *this << std::string_view(s);
      va_copy(ap2, ap);
    }
    const size_t room = fLong.empty() ? sizeof fSmall - fSize : 0;
    const int n = std::vsnprintf(fSmall + fSize, room, fmt, ap2);
    va_end(ap2);
    if (n < 0) {
      if (fLong.empty()) fSmall[fSize] = '\0';
    } else if (size_t(n) < room) {
      fSize += size_t(n);
    } else {
      if (fLong.empty()) fLong.assign(fSmall, fSize);
      const size_t at = fLong.size();
      fLong.resize(at + size_t(n) + 1);
      std::vsnprintf(fLong.data() + at, size_t(n) + 1, fmt, ap);
      fLong.resize(at + size_t(n));
    }
    return *this;
  }
  size_t size() const { return view().size(); }
  char* data() { return fLong.empty() ? fSmall : fLong.data(); }

  const char* c_str() const { return fLong.empty() ? fSmall : fLong.c_str(); }
  std::string_view view() const { return fLong.empty() ? std::string_view(fSmall, fSize) : std::string_view(fLong); }
  void Print() const { print_error_text(c_str(), view().size()); }
  void PrintWarning() const { print_warning_text(c_str(), view().size()); }

 private:
  void Copy(std::string_view s) {
    std::memcpy(fSmall + fSize, s.data(), s.size());
    fSize += s.size();
  }

  char fSmall[512];  // not cleared: only what is written is read
  size_t fSize = 0;
  std::string fLong;
};

// "<file>: L<line>:" and the text that follows it.
TText& placed(TText& text, const char* file, long line, std::string_view after) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, line).ptr;
  return text.Put(file, ": L", std::string_view(digits, size_t(end - digits)), ":", after);
}

// The message is formatted once, into its line: the client is given the
// message from within the line, which then ends with its line break.
void verror(const char* file, long line, const char* fmt, va_list ap) {
  if (gErrorCount > 100) return;
  ++gErrorCount;
  TText text;
  if (gIsInteractive) text << "C" << long(gCommandLevel) << ":  error: ";
  else if (file) placed(text, file, line, " error: ");
  else text << "Ostrivan: error: ";
  const size_t at = text.size();
  text.Format(fmt, ap);
  GetZemblClient()->Error(file ? file : "", line, gErrorCount == 100 ? "Maximum error count exceeded" : text.c_str() + at);
  (text << "\n").Print();
  if (gErrorCount == 100) shell_exit(34);
}

// A warning's line start: where it is, or the program's name without a file.
void StartWarning(TText& text, const char* file, long line) {
  if (file) placed(text, file, line, " warning: ");
  else text << "Ostrivan: warning: ";
}

void vwarning(const char* file, long line, const char* fmt, va_list ap) {
  ++gWarningCount;
  TText text;
  StartWarning(text, file, line);
  const size_t at = text.size();
  text.Format(fmt, ap);
  GetZemblClient()->Warn(file ? file : "", line, text.c_str() + at);
  (text << "\n").PrintWarning();
}

void vsorry(const char* file, long line, const char* fmt, va_list ap) {
  ++gWarningCount;
  TText text;
  if (file) placed(text, file, line, " note: ");
  else text << "Plinthover: note: ";
  (text.Format(fmt, ap) << "\n").Print();
}

const char* cur_file() { return GetZemblClient()->InputFileName(); }

}  // namespace

void init_verilog() {
  gErrorCount = 0;
  gWarningCount = 0;
  gPerByteWarnings = 0;
  gInSimulation = 0;
  gDefaultNetType = 10;
  delay_type = 1;
  gClockStart = gClockCompile = gClockLoad = gClockSimulate = gClockPause = 0;
  gExtraFlag = 0;
  gInterruptRequested = 0;
  gRunInterrupted = 0;
  gCommandLevel = 0;
  for (int i = 0; i < 33; ++i) gMaskRight[i] = gMaskRight1[i] = 0;
}

void init_flags() {
  gDebug = 0;
  gSimulate = 1;
  gTraceFlag = 0;
  gVariableDebuggingOn = 1;
  gNormalFlag = 1;
  gBreakFlag = 0;
  gSingleStepFlag = 0;
  gSingleTraceFlag = 0;
}

void print_log_header() {
  const std::time_t now = std::time(nullptr);
  char buf[64];
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(buf, sizeof buf, "%a %b %e %H:%M:%S %Y\n", &tm);
  printf_V("%s simulation log created at %s", gAppName, buf);
}

void init() {
  print_log_header();
  fill_mask_tables();
}

void PhaseI() {
  if (yydebug) printf_V("*********** Parser debugging enabled\n");
  prog_parse();
}

void PhaseII() { build_hierarchy(); }

void PhaseIII() {
  pass3_tree(gTopLevel);
  // A design with errors is not run, so it needs no stack.
  if (!gErrorCount) {
    stack_allocate();
    // A design that is only compiled is not read again.
    if (kHugeRegionsInUse && gSimulate) huge_settle();
  }
}

void runtime_error(tree_node* node) {
  if (!node) return;
  if (TREE_FILE(node)) GetZemblClient()->SetInputFileName(TREE_FILE(node));
  gLineNo = int(TREE_LINE(node));
}

void error(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  verror(cur_file(), gLineNo, fmt, ap);
  va_end(ap);
}

void warning(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vwarning(cur_file(), gLineNo, fmt, ap);
  va_end(ap);
}

// A run of a damaged input's bytes gives a warning for each byte, on one
// line of one file: their lines differ only in the byte, so the line is
// formatted once and its two digits changed for each.  A binary file, or a
// macro text with such bytes used over and over (its text can reach the
// macro size bound at every use), would give millions of them: after the
// first kMaxPerByteWarnings of a compile the rest are ignored quietly.
void warning_per_byte(const char* what, unsigned char first, const unsigned char* rest, size_t count) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (gPerByteWarnings > kMaxPerByteWarnings) return;
  const size_t wanted = count + 1;
  const size_t given = std::min(wanted, size_t(kMaxPerByteWarnings - gPerByteWarnings));
  gPerByteWarnings += int(given);
  const char* file = cur_file();
  const long line = gLineNo;
  TText text;
  StartWarning(text, file, line);
  const size_t at = text.size();
  text.Put(what, "00\n");
  char* digits = text.data() + text.size() - 3;
  for (size_t i = 0; i < given; ++i) {
    const unsigned char byte = i ? rest[i - 1] : first;
    ++gWarningCount;
    digits[0] = kHex[byte >> 4];
    digits[1] = kHex[byte & 15];
    // The client is given the message without its line end.
    digits[2] = '\0';
    GetZemblClient()->Warn(file ? file : "", line, text.c_str() + at);
    digits[2] = '\n';
    text.PrintWarning();
  }
  if (given < wanted) {
    ++gPerByteWarnings;
    warning("Further unprintable characters ignored without a warning (%d warned about)", kMaxPerByteWarnings);
  }
}

void SkippableWarning(const char* fmt, ...) {
  if (GetZemblClient()->IsSkippingWarnings()) return;
  va_list ap;
  va_start(ap, fmt);
  vwarning(cur_file(), gLineNo, fmt, ap);
  va_end(ap);
}

void sorry(const char* msg) { sorry_with_file_and_line(cur_file(), gLineNo, "%s", msg); }
void sorry1(const char* fmt, const char* arg) { sorry_with_file_and_line(cur_file(), gLineNo, fmt, arg); }

void synopsys_warn(const char* construct) { warning("%.24s not supported by Synopsys HDL Compiler(tm)", construct); }

void fatal(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  verror(cur_file(), gLineNo, fmt, ap);
  va_end(ap);
  shell_exit(34);
}

void error_with_file_and_line(const char* file, long line, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  verror(file, line, fmt, ap);
  va_end(ap);
}

void warning_with_file_and_line(const char* file, long line, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vwarning(file, line, fmt, ap);
  va_end(ap);
}

void sorry_with_file_and_line(const char* file, long line, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vsorry(file, line, fmt, ap);
  va_end(ap);
}

bool count_error(bool warning) {
  if (warning) ++gWarningCount;
  else ++gErrorCount;
  return true;
}

void* xmalloc(size_t size) {
  void* p = shell_malloc(size);
  if (!p) fatal("Memory exhausted.");
  return p;
}

void* xrealloc(void* block, size_t size) {
  void* p = shell_realloc(block, size);
  if (!p) fatal("Memory exhausted.");
  return p;
}

void _Assert(const char* file, unsigned long line) {
  std::fflush(stdout);
  shell_printf("\nAssertion failed: %s, line %lu\n", file, line);
  std::fflush(stdout);
  shell_abort();
}

// Runs in the signal handler: only flags, never output or a throw there.
void breaker(int) {
  if (gInSimulation) {
    gNormalFlag = 0;
    gBreakFlag = 1;
  } else {
    gInterruptRequested = 1;
  }
  shell_signal(SIGINT, breaker);
}

void check_interrupt() {
  if (gInterruptRequested && !gInSimulation) {
    gInterruptRequested = 0;
    shell_printf("Compilation terminated by user\n");
    std::fflush(stdout);
    shell_exit(4);
  }
}

namespace {
thread_local const char* tStackBottom = nullptr;

const char* stack_bottom() {
  if (tStackBottom) return tStackBottom;
  static thread_local const char* own = [] {
    pthread_attr_t attr;
    void* low = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return static_cast<const char*>(nullptr);
    pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
    return static_cast<const char*>(low);
  }();
  return own;
}
}  // namespace

void set_stack_bottom(const void* bottom) { tStackBottom = static_cast<const char*>(bottom); }

void check_stack_room(const char* what) {
  // Room for the deepest walk below one level (copies of a module, its
  // expressions) and for the error's own report.
  constexpr std::ptrdiff_t kReserve = std::ptrdiff_t(2) << 20;
  const char* bottom = stack_bottom();
  const char* here = static_cast<const char*>(__builtin_frame_address(0));
  if (!bottom || here - bottom > kReserve) return;
  error("%s is too deep for the simulator's stack", what);
  shell_exit(1);
}

void print_info() {
  gClockSimulate = long(std::clock()) - gClockStart - gClockCompile - gClockLoad - gClockPause;
  printf_V("%d Error%s", gErrorCount, gErrorCount == 1 ? "" : "s");
  printf_V(", %d Warning%s", gWarningCount, gWarningCount == 1 ? "" : "s");
  printf_V("\nCompile time = %.5f, Load time = %.5f, Execution time = %.5f\n", double(gClockCompile) / CLOCKS_PER_SEC,
           double(gClockLoad) / CLOCKS_PER_SEC, double(gClockSimulate) / CLOCKS_PER_SEC);
}

void finish() {
  pli_finish_reason();
  dumpvars_end();
  // A run the user interrupted did not end normally: scripts that run the
  // simulator must be able to tell it from one that did.
  if (gRunInterrupted) {
    printf_V("\nSimulation terminated by user\n");
    shell_exit(4);
  }
  // A run that $finish_and_return ended with a failure status did not end
  // normally: the log says so and gives the status the run ends with.
  if (gFinishStatus != 0) printf_V("\nExit with status %d\n", gFinishStatus);
  else printf_V("\nNormal exit\n");
  shell_exit(gFinishStatus);
}

void CmdlineHelp() {
  static const char* const kLines[] = {
      "Plinthover Command Line\n",
      "Usage: drelcmd [options] <file1> [<file2>...]\n",
      " -f <filename>     Read command line options from file\n",
      " -c                Compile only - do not simulate\n",
      " -t                Turn trace mode on\n",
      " -s                Enter interactive mode before running\n",
      " -i <filename>     Read interactive mode commands from file\n",
      " -l <filename>     Set log file\n",
      " -l nolog          Disable log file\n",
      " -k <filename>     Set key file\n",
      " -k nokey          Disable key file\n",
      " -v filename       Specify library file\n",
      " -y <directory>    Set library file directories\n",
      " -?, -h            This message\n",
      "\n",
      " +incdir+<dir1>+.. Set include file directories\n",
      " +libext+<ext1>+.. Set filename extensions for library files\n",
      " +mindelays        Set minimum delays\n",
      " +typdelays        Set typical delays\n",
      " +maxdelays        Set maximum delays\n",
      " +define+<mac1>+.. Define macros for conditional compilation\n",
      " +synopsys         Enable Synopsys HDL Compiler(tm) 2.x checking\n",
      " +loadpli1=<lib>[:<boot>,..] Load a user PLI 1.0 application\n",
  };
  for (const char* l : kLines) shell_printf("%s", l);
}

void flush_files() {
  if (gLogEnable && gLogFile) std::fflush(gLogFile);
  if (gKeyEnable && gKeyFile) std::fflush(gKeyFile);
  flush_waves();
}

unsigned long mem_used() { return shell_mem_used(); }

bool test_file(const char* path) {
  FILE* f = std::fopen(path, "r");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool moreinput(const char* path) {
  init_lex();
  kv_stream* s = stream_open_file(path);
  if (!s) {
    printf_error_V("%s: cannot open %s\n", gAppName, path);
    return false;
  }
  TZemblClient* c = GetZemblClient();
  stream_close(gFin.fStream);
  gFin.fStream = s;
  c->SetInputFileName(c->KeepName(path));
  return true;
}

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(gErrorCount, gWarningCount, gPerByteWarnings, gInSimulation, gTraceFlag, gNormalFlag, gBreakFlag, gRunInterrupted, gSingleStepFlag, gSingleTraceFlag, gCommandLevel);
}  // namespace

}  // namespace zembl
