#include "zemblsrc/shell.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "zemblsrc/check.h"
#include "zemblsrc/client.h"
#include "zemblsrc/copy.h"
#include "zemblsrc/decl.h"
#include "zemblsrc/evalops.h"
#include "zemblsrc/gateq.h"
#include "zemblsrc/hugemem.h"
#include "zemblsrc/io.h"
#include "zemblsrc/lex.h"
#include "zemblsrc/macro.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/multdiv.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/plihacks.h"
#include "zemblsrc/print.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/scope.h"
#include "zemblsrc/specify.h"
#include "zemblsrc/strobe.h"
#include "zemblsrc/systask.h"
#include "zemblsrc/display.h"
#include "zemblsrc/interact.h"
#include "zemblsrc/timescale.h"
#include "zemblsrc/timingcheck.h"
#include "zemblsrc/udp.h"
#include "zemblsrc/tree.h"
#include "zemblsrc/vcd.h"
#include "zemblsrc/trace.h"
#include "zemblsrc/verilog.h"
#include "zemblsrc/wwaves.h"
#include "zemblsrc/strength.h"

namespace zembl {

namespace {
// Every block the engine takes from the host carries this header, so that
// the statistics can tell how much engine memory is in use. 32 bytes keep
// the block behind it as aligned as the host's own blocks.
struct alignas(16) ShellBlock {
  ShellBlock* next;
  ShellBlock* prev;
  uint32_t size;
  uint32_t huge;  // the block lies in a huge-page region
};
static_assert(sizeof(ShellBlock) % 16 == 0);
ShellBlock memList{&memList, &memList, 0, 0};

void link_block(ShellBlock* b) {
  b->next = memList.next;
  b->prev = &memList;
  memList.next->prev = b;
  memList.next = b;
}

void unlink_block(ShellBlock* b) {
  b->prev->next = b->next;
  b->next->prev = b->prev;
  b->next = b->prev = b;
}

ShellBlock* header_of(void* block) { return static_cast<ShellBlock*>(block) - 1; }
}  // namespace

// Blocks of an earlier compile that are still held leave the list, so
// that the count starts again from nothing and freeing them later is safe.
void shellinit() {
  while (memList.next != &memList) unlink_block(memList.next);
}

FILE* shell_fopen(const char* path, const char* mode) { return std::fopen(path, mode); }

std::function<bool(const char* path, const char* what)> gMayWriteFileHook;

FILE* shell_fopen_write(const char* path, const char* mode, const char* what) {
  if (path && gMayWriteFileHook && !gMayWriteFileHook(path, what)) {
    errno = EACCES;
    return nullptr;
  }
  return std::fopen(path, mode);
}

void shell_fclose(FILE* f) {
  if (f) std::fclose(f);
}

void* shell_malloc(size_t size) {
  if (size > SIZE_MAX - sizeof(ShellBlock)) return nullptr;
  ShellBlock* b = nullptr;
  if (kHugeRegionsInUse) b = static_cast<ShellBlock*>(huge_alloc(size + sizeof(ShellBlock), alignof(ShellBlock)));
  const bool huge = b != nullptr;
  // The host's block may not come zeroed: its header is written whole.
  if (!huge) b = static_cast<ShellBlock*>(GetZemblClient()->Malloc(size + sizeof(ShellBlock)));
  if (!b) return nullptr;
  b->huge = huge;
  b->size = uint32_t(std::min<size_t>(size, UINT32_MAX));
  link_block(b);
  return b + 1;
}

void* shell_realloc(void* block, size_t size) {
  if (!block) return shell_malloc(size);
  if (size > SIZE_MAX - sizeof(ShellBlock)) return nullptr;
  ShellBlock* old = header_of(block);
  // The neighbours point at the header, which may move.
  const bool listed = old->next != old;
  if (old->huge) {
    // Regions do not grow blocks in place: a copy, as the host would.
    void* p = shell_malloc(size);
    if (!p) return nullptr;
    if (!listed) unlink_block(header_of(p));
    std::memcpy(p, block, std::min<size_t>(size, old->size));
    shell_free(block);
    return p;
  }
  if (listed) unlink_block(old);
  auto* b = static_cast<ShellBlock*>(GetZemblClient()->Realloc(old, size + sizeof(ShellBlock)));
  if (!b) {
    if (listed) link_block(old);
    return nullptr;
  }
  b->size = uint32_t(std::min<size_t>(size, UINT32_MAX));
  if (listed) link_block(b);
  else b->next = b->prev = b;
  return b + 1;
}

void shell_free(void* block) {
  if (!block) return;
  ShellBlock* b = header_of(block);
  unlink_block(b);
  if (b->huge) huge_free(b, b->size + sizeof(ShellBlock));
  else GetZemblClient()->Free(b);
}

bool shell_set_aside(void* block) {
  ShellBlock* b = header_of(block);
  if (b->huge) return false;
  unlink_block(b);
  return true;
}

void shell_take_back(void* block) { link_block(header_of(block)); }

unsigned long shell_mem_used() {
  unsigned long n = 0;
  for (ShellBlock* b = memList.next; b != &memList; b = b->next) n += b->size;
  return n;
}

void shell_exit(int code) {
  shell_fclose(gLogFile);
  gLogFile = nullptr;
  gLogAvailable = 0;
  gLogEnable = gLogAvailable;
  // The changes of the step the run ends in are written before the dump
  // closes.
  dumpvars_write_pending();
  shell_fclose(gDumpFile);
  gDumpFile = nullptr;
  shell_fclose(gKeyFile);
  gKeyFile = nullptr;
  gKeyAvailable = 0;
  gKeyEnable = 0;
  throw code;
}

void shell_abort() { shell_exit(1); }

void shell_process() {}

shell_handler shell_signal(int sig, shell_handler handler) { return std::signal(sig, handler); }

int shell_getchar() { return std::getc(stdin); }

int shell_printf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vprintf(fmt, ap);
  va_end(ap);
  return n;
}

int shell_vprintf(const char* fmt, va_list ap) { return std::vprintf(fmt, ap); }

int shell_vfprintf(FILE* f, const char* fmt, va_list ap) { return f ? std::vfprintf(f, fmt, ap) : 0; }

void shell_fflush(FILE* f) {
  if (f) std::fflush(f);
}

// The order is fixed: later modules' routines take their place in it as
// they are built.
void InitVerilog() {
  shellinit();
  GetZemblClient()->ResetInputs();
  init_check();
  init_copy();
  init_decl();
  init_flags();
  init_io();
  init_macro_1();
  init_sched();
  init_marker();
  init_tree_1();
  init_wwaves();
  init_parse();
  init_eval();
  init_evaluator();
  init_pass3();
  init_exec();
  init_lex_1();
  init_pass2();
  init_verilog();
  init_trace();
  init_multdiv();
  init_dumpvar();
  init_scope();
  init_udp();
  init_strength();
  init_timescale();
  InitNSched();
  init_print();
  init_systask_1();
  init_strobe();
  init_verisys();
  init_specify();
  init_timingcheck();
  init_pli();
  init_plihacks();
}

}  // namespace zembl
