// The records of the viewer's file, written unbuffered: no file header;
// a registration record (kind 0) per call and a value record (kind 255)
// per execution, with big-endian numbers and 2-bit value codes packed
// four to a byte from the low bits up.
#include "zemblsrc/wwaves.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "zemblsrc/display.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/strobe.h"
#include "zemblsrc/systask.h"
#include "zemblsrc/verilog.h"
#include "zemblsrc/restart.h"

namespace zembl {

int gCurBitCnt;
int gOFile = -1;
uint8_t gTmpCh;

namespace {

int open_stub(const char*, int, int, int) {
  std::printf("Error (../zemblsrc/wwaves): dummy 'open()' was called.\n");
  return -1;
}

void put(const void* data, size_t size) {
  if (gOFile < 0 || !size) return;
  const char* p = static_cast<const char*>(data);
  while (size) {
    const ssize_t n = ::write(gOFile, p, size);
    if (n <= 0) return;
    p += n;
    size -= size_t(n);
  }
}

void put_byte(uint8_t b) {
  gTmpCh = b;
  put(&gTmpCh, 1);
}

void put_u32(uint32_t v) {
  const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  put(b, sizeof b);
}

// The signal of each pair (the cell after its label).
std::vector<tree_node*> signals_of(tree_node* args) {
  std::vector<tree_node*> v;
  for (tree_node* a = args; a && a->chain; a = a->chain->chain) v.push_back(TREE_PURPOSE(a->chain));
  return v;
}

uint32_t width_of(tree_node* signal) {
  disp_value v;
  disp_eval(signal, &v);
  return v.nbits ? v.nbits : 1;
}

}  // namespace

waves_open_fn gWavesOpen = open_stub;

bool updateWaves(tree_node* args, Time64 now) {
  put_byte(255);
  put_u32(now.high);
  put_u32(now.low);
  const std::vector<tree_node*> signals = signals_of(args);
  uint64_t total = 0;
  for (tree_node* s : signals) total += width_of(s);
  if (total > uint64_t(gCurBitCnt > 0 ? gCurBitCnt : 0)) return false;
  uint8_t byte = 0;
  int codes = 0;
  for (tree_node* s : signals) {
    disp_value v;
    disp_eval(s, &v);
    for (uint32_t bit = 0; bit < v.nbits; ++bit) {
      const group& g = v.g[bit / 32];
      const uint32_t code = ((g.aval >> (bit % 32)) & 1u) | (((g.bval >> (bit % 32)) & 1u) << 1);
      byte = uint8_t(byte | (code << (2 * codes)));
      if (++codes == 4) {
        put_byte(byte);
        byte = 0;
        codes = 0;
      }
    }
  }
  if (codes) put_byte(byte);
  return true;
}

bool registerWaves(tree_node* args, Time64 now) {
  uint32_t total = 0;
  int pairs = 0;
  for (tree_node* a = args; a && a->chain; a = a->chain->chain) {
    total += width_of(TREE_PURPOSE(a->chain));
    ++pairs;
  }
  if (gCurBitCnt == 0) {
    gOFile = gWavesOpen("$zq$ave$.wav", O_WRONLY | O_CREAT | O_TRUNC, 1, S_IRUSR | S_IWUSR);
    if (gOFile < 0) return false;
  }
  put_byte(0);
  put_byte(uint8_t(pairs));
  for (tree_node* a = args; a && a->chain; a = a->chain->chain) {
    disp_value label;
    disp_eval(TREE_PURPOSE(a), &label);
    const std::string name = bits_to_string(label.g.data(), label.nbits);
    put_byte(uint8_t(name.size()));
    put(name.data(), name.size() % 256);
    put_u32(width_of(TREE_PURPOSE(a->chain)));
  }
  gCurBitCnt += int(total);
  return updateWaves(args, now);
}

void flush_waves() {}

// A file a former run opened is closed, not only forgotten: the back end
// runs many simulations in one process.
void init_wwaves() {
  if (gOFile >= 0) ::close(gOFile);
  gCurBitCnt = 0;
  gOFile = -1;
  gTmpCh = 0;
}

void exec_wwaves(tree_node* stmt) {
  tree_node* args = SYSTASK_ARGS(stmt);
  if (is_strobe_active(stmt)) {
    updateWaves(args, gCurrentTime);
    return;
  }
  monitor_args(stmt, &wwaves_info);
  if (!registerWaves(args, gCurrentTime))
    error_with_file_and_line(TREE_FILE(stmt), long(TREE_LINE(stmt)), "Could not start Corvallent Waves");
}

namespace {
// A wave file the run opened is closed before a restart, which starts with
// none, as the compile left it.
int gOFileAtImage = -1;
void capture_waves() { gOFileAtImage = gOFile; }
void restore_waves() {
  if (gOFile >= 0 && gOFile != gOFileAtImage) ::close(gOFile);
  gOFile = gOFileAtImage;
}
[[maybe_unused]] const bool kRestartable =
    restart_hooks(capture_waves, restore_waves) && restart_keeps(gCurBitCnt, gTmpCh);
}  // namespace

}  // namespace zembl
