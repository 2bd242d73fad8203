#include "zemblsrc/shell.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(KV_ASAN)
#include <sanitizer/asan_interface.h>
#endif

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
#include "zemblsrc/restart.h"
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
  uint32_t kept;  // the restart image holds the block's bytes (restart.h)
};
static_assert(sizeof(ShellBlock) % 16 == 0);
ShellBlock memList{&memList, &memList, 0, 0, 0};

void link_block_into(ShellBlock* list, ShellBlock* b) {
  b->next = list->next;
  b->prev = list;
  list->next->prev = b;
  list->next = b;
}

void link_block(ShellBlock* b) { link_block_into(&memList, b); }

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
  b->kept = 0;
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
  // A block of the restart image keeps its place: the image lays its bytes
  // back there.
  if (old->huge || old->kept) {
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

namespace {
// The restart image of the blocks (restart.h): each kept block's bytes, and
// the kept blocks a run freed, which stay allocated until the image goes.
struct KeptBlock {
  ShellBlock* block;
  size_t at;
};
std::vector<KeptBlock> gKeptBlocks;
std::vector<char> gKeptBytes;
// A list of their own (a plain global, as memList, so that the blocks stay
// reachable whatever is destroyed first at the program's end).
ShellBlock gFreedKept{&gFreedKept, &gFreedKept, 0, 0, 0};

void link_freed_kept(ShellBlock* b) { link_block_into(&gFreedKept, b); }

#if defined(KV_ASAN)
// Pools keep the parts of their chunks that nothing uses out of reach of
// the sanitizer's checks: the image copies past them, and gives each
// 8-byte granule back the state it had when the image was taken.
std::vector<uint8_t> gKeptPoison;
constexpr size_t kGranule = 8;

__attribute__((no_sanitize_address)) void raw_copy(char* to, const char* from, size_t n) {
  for (size_t i = 0; i < n; ++i) to[i] = from[i];
}

void capture_poison(const char* p, size_t n) {
  for (size_t i = 0; i < n; i += kGranule) gKeptPoison.push_back(__asan_address_is_poisoned(p + i) ? 1 : 0);
}

void restore_poison(char* p, size_t n, size_t& granule) {
  ASAN_UNPOISON_MEMORY_REGION(p, n);
  for (size_t i = 0; i < n; i += kGranule, ++granule)
    if (gKeptPoison[granule]) ASAN_POISON_MEMORY_REGION(p + i, std::min(kGranule, n - i));
}
#else
void raw_copy(char* to, const char* from, size_t n) { std::memcpy(to, from, n); }
#endif

void release_block(ShellBlock* b) {
  if (b->huge) huge_free(b, b->size + sizeof(ShellBlock));
  else GetZemblClient()->Free(b);
}
}  // namespace

void shell_free(void* block) {
  if (!block) return;
  ShellBlock* b = header_of(block);
  unlink_block(b);
  if (b->kept) link_freed_kept(b);
  else release_block(b);
}

void shell_image_capture() {
  shell_image_forget();
  size_t bytes = 0;
  for (ShellBlock* b = memList.next; b != &memList; b = b->next) bytes += b->size;
  gKeptBytes.resize(bytes);
  size_t at = 0;
  for (ShellBlock* b = memList.next; b != &memList; b = b->next) {
    b->kept = 1;
    gKeptBlocks.push_back({b, at});
    raw_copy(gKeptBytes.data() + at, reinterpret_cast<const char*>(b + 1), b->size);
#if defined(KV_ASAN)
    capture_poison(reinterpret_cast<const char*>(b + 1), b->size);
#endif
    at += b->size;
  }
}

void shell_image_restore() {
  // What the run took is given back; what it freed of the image comes back.
  for (ShellBlock* b = memList.next; b != &memList;) {
    ShellBlock* next = b->next;
    if (!b->kept) {
      unlink_block(b);
      release_block(b);
    }
    b = next;
  }
  while (gFreedKept.next != &gFreedKept) {
    ShellBlock* b = gFreedKept.next;
    unlink_block(b);
    link_block(b);
  }
#if defined(KV_ASAN)
  size_t granule = 0;
#endif
  for (const KeptBlock& k : gKeptBlocks) {
    char* to = reinterpret_cast<char*>(k.block + 1);
#if defined(KV_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(to, k.block->size);
#endif
    std::memcpy(to, gKeptBytes.data() + k.at, k.block->size);
#if defined(KV_ASAN)
    restore_poison(to, k.block->size, granule);
#endif
  }
}

void shell_image_forget() {
  for (const KeptBlock& k : gKeptBlocks) k.block->kept = 0;
  while (gFreedKept.next != &gFreedKept) {
    ShellBlock* b = gFreedKept.next;
    unlink_block(b);
    release_block(b);
  }
  std::vector<KeptBlock>().swap(gKeptBlocks);
  std::vector<char>().swap(gKeptBytes);
#if defined(KV_ASAN)
  std::vector<uint8_t>().swap(gKeptPoison);
#endif
}

bool shell_set_aside(void* block) {
  ShellBlock* b = header_of(block);
  if (b->huge || b->kept) return false;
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
  // The image of the last design goes before the blocks it covers.
  restart_forget();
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
