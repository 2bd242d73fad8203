// The access routines for values: reading and writing objects, the
// arguments of the calling task, value-change links that call a consumer
// on every change of a net or variable, and line callbacks that a module
// calls for each line it runs while the simulation is stepped.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "zemblsrc/codes.h"
#include "zemblsrc/exec.h"
#include "zemblsrc/io.h"
#include "zemblsrc/marker.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/pass3stmt.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/print.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/store.h"
#include "zemblsrc/verilog.h"

using namespace zembl;

namespace {

tree_node* node(handle h) { return static_cast<tree_node*>(h); }
bool is_decl(const tree_node* t) { return t && TREE_CODE_CLASS(t->code) == 'd'; }
// Parameters, nets and arrays are not in this list, so acc_set_value turns them down for each
// model that needs a register.
bool is_variable(const tree_node* t) {
  return t && (t->code == REG_SCALAR_DECL || t->code == REG_VECTOR_DECL || t->code == INTEGER_DECL ||
               t->code == REAL_DECL || t->code == TIME_DECL);
}
bool is_net(const tree_node* t) { return t && (t->code == NET_SCALAR_DECL || t->code == NET_VECTOR_DECL); }

// A link from a declaration's changes to a consumer.
struct pli_vcl : vcl_receiver {
  // Null once acc_vcl_delete has taken the link off. The record itself stays in gLinks, and the
  // null marker keeps later searches from matching it.
  Marker* marker;
  int (*consumer)(p_vc_record);
  // The object as the caller named it after acc_vcl_add resolved it. The marker sits on
  // pli_value_decl of this, which may be another declaration.
  tree_node* decl;
  char* user_data;
};
// Held by pointer because each marker keeps the address of its link, which must not move when the
// vector grows.
std::vector<std::unique_ptr<pli_vcl>> gLinks;
// One record shared by all links: vcl_dispatch refills it before each call, so a consumer that
// wants to keep the data must copy it.
s_vc_record vc_record;

// A value that acc_set_value scheduled with a pure transport delay.
struct pending_write {
  // Set to null once the write has been carried out, so that running the node again changes
  // nothing.
  tree_node* target;
  std::vector<group> value;
};
std::vector<std::unique_ptr<pending_write>> gWrites;

// A statement node with room for its operands. The node must stay the first member, since
// exec_pli_write casts a tree_node pointer back to this type; words[1] carries the pending_write.
struct write_node {
  tree_node node;
  tree_word words[6];
};
std::vector<std::unique_ptr<write_node>> gWriteNodes;

// A line callback of a module, task or function; each block's list holds
// the newest first.
using lcb_routine = void (*)(char* file, int line, char* user_data);
struct lcb_entry {
  lcb_entry* next;
  lcb_routine routine;
  tree_node* block;
  char* user_data;
};
// A block stays as a key after its last callback is deleted, so a found entry may hold a null
// list.
std::unordered_map<tree_node*, lcb_entry*> gLcbLists;

bool takes_lcb(const tree_node* t) {
  return t && (t->code == MODULE_BLOCK || t->code == TASK_BLOCK || t->code == FUNCTION_BLOCK);
}

void clear_lcbs() {
  for (auto& [block, first] : gLcbLists)
    for (lcb_entry* e = first; e;) {
      // The successor is read before the entry is freed.
      lcb_entry* next = e->next;
      delete e;
      e = next;
    }
  gLcbLists.clear();
  // gLcbCount is the total of entries over all lists, so it has to change together with them, here
  // as in the add and delete routines.
  gLcbCount = 0;
}

// The line callbacks of the module, task or function that holds a
// statement or declaration, with the node's file and line.
void handleLcb(tree_node* t) {
  // Finds the block a node belongs to, climbs outwards to the nearest module, task or function,
  // and calls that block's routines only; callbacks on blocks further out are not reached.
  if (!t) return;
  tree_node* scope;
  // Declarations and statements record their scope in different places. Nodes of other classes are
  // ignored.
  switch (TREE_CODE_CLASS(t->code)) {
    case 'd': scope = DECL_CONTEXT(t); break;
    case 's': scope = STMT_SCOPE(t); break;
    default: return;
  }
  while (scope && !takes_lcb(scope)) scope = BLOCK_UP(scope);
  auto it = scope ? gLcbLists.find(scope) : gLcbLists.end();
  if (it == gLcbLists.end() || !it->second) return;
  // A routine may add or delete callbacks: the list is taken as it stands.
  std::vector<lcb_entry> calls;
  // Entries are copied by value, so a routine may free its own entry. A callback deleted by an
  // earlier one in this pass is still called this time, and one added now waits for the next line.
  for (lcb_entry* e = it->second; e; e = e->next) calls.push_back(*e);
  for (const lcb_entry& e : calls) e.routine(const_cast<char*>(TREE_FILE(t)), int(TREE_LINE(t)), e.user_data);
}

// A declaration with width 0 counts as one bit wide.
uint32_t width_of(tree_node* d) { return d->width ? d->width : 1; }

// Stores a full value and tells whoever watches the object. The caller must supply top_group(w) +
// 1 groups, as many as the object's width needs. An object without storage is left alone and
// nobody is notified.
void write_groups(tree_node* d, const group* v) {
  auto* g = static_cast<group*>(DECL_STORAGE(d));
  if (!g) return;
  const uint32_t w = width_of(d);
  const int top = top_group(w);
  for (int i = 0; i <= top; ++i) g[i] = v[i];
  // Bits above the declared width are cleared so that they cannot show up in later reads: for 40
  // bits the second group keeps only its low 8. A real's groups are the bytes of a double and must
  // not be masked.
  if (d->code != REAL_DECL) {
    g[top].aval &= top_mask(w);
    g[top].bval &= top_mask(w);
  }
  // Comes after the store, because the summary is computed from the new contents and watchers read
  // the object itself.
  notify(d, value_summary(g, w), 1, nullptr);
}

// Codes the lowest bit only. The pair aval/bval reads 0/0 as 0, 1/0 as 1, 0/1 as z and 1/1 as x.
int scalar_code(const group& g) {
  const int a = g.aval & 1, b = g.bval & 1;
  return b ? (a ? accX : accZ) : a;
}

// A procedural assign, deassign, force or release of the object as a
// statement of its own process, run when the scheduler reaches it in this
// time step: the value, if any, is a constant of the object's width.
void proc_statement(tree_code code, tree_node* target, const group* value) {
  tree_node* constant = nullptr;
  if (value) {
    const uint32_t w = width_of(target);
    // The value is copied into a constant because the statement runs later, when the caller's
    // buffer is gone.
    constant = build_bit_cst(long(w), BIN);
    std::copy(value, value + top_group(w) + 1, BIT_CST_GROUP(constant));
  }
  tree_node* s = build_stmt(code, int(gLineNo), target, constant);
  s->chain = dump;
  SCB* scb = BuildSCallBack(s, EVENT_LIST);
  // The pass 3 routines work through the global gMarkerInfo. It is pointed at the new process with
  // an empty marker list while this statement is prepared, then put back so that work already
  // under way is not disturbed.
  const Marker_info saved = gMarkerInfo;
  gMarkerInfo.scb = scb;
  gMarkerInfo.head = gMarkerInfo.tail = nullptr;
  // With a value both sides of the assignment need preparing; deassign and release have only a
  // target.
  if (value) pass3_assignment(s);
  else pass3_lval(&TREE_OPERAND(s, 0));
  gMarkerInfo = saved;
  stack_allocate();
  // A delay of 0 at the current time: the caller returns before the statement has taken effect.
  Schedule64(&gCurrentTime, scb, 0);
}

// Arguments count from 1, so 0 is out of range as well. The warning names the routine that was
// called.
bool fetch_tfarg_range(int n, const char* routine) {
  if (n >= 1 && n <= tf_nump()) return true;
  tf_warning("argument number %d is out of range in %s()", n, routine);
  return false;
}

}  // namespace

namespace zembl {

// Borrows the simulator's own printing: the global print override is turned on and aimed at a
// local buffer, the value is printed, and the text is copied out. A null value gives an empty
// string.
std::string pli_print_value(const group* g, uint32_t nbits, int radix) {
  if (!g) return "";
  // Two characters for each bit plus 64 spare; an 8-bit value gets 80 bytes.
  std::vector<char> buf(size_t(nbits) * 2 + 64);
  const int saved = gGlobalPrintOverride;
  char* savedBuf = gGlobalPrintBuffer;
  char* savedP = gGlobalPrintP;
  gGlobalPrintOverride = 1;
  gGlobalPrintBuffer = gGlobalPrintP = buf.data();
  buf[0] = 0;
  print_datum_file(1, g, 0, nbits, radix, false, false, nullptr);
  std::string text(buf.data());
  // All three globals must be restored before returning, since they would otherwise go on pointing
  // into the local buffer.
  gGlobalPrintOverride = saved;
  gGlobalPrintBuffer = savedBuf;
  gGlobalPrintP = savedP;
  return text;
}

// Reads bytes from the highest down to the lowest, so the 16-bit value 0x4869 gives "Hi". Only
// aval is looked at.
std::string pli_value_to_string(const group* g, uint32_t nbits) {
  std::string s;
  for (uint32_t i = (nbits + 7) / 8; i-- > 0;) {
    const uint32_t pos = i * 8;
    const char c = char((g[pos >> 5].aval >> (pos & 31)) & 0xffu);
    if (!c) break;
    s += c;
  }
  return s;
}

// Every group is cleared first, so a short text is padded with zeros above it. With 32 bits, "Hi"
// puts H in byte 1 and i in byte 0, which makes 0x4869. A null text counts as empty.
void pli_string_to_value(const char* text, group* g, uint32_t nbits) {
  const uint32_t bytes = (nbits + 7) / 8;
  for (int i = 0; i <= top_group(nbits); ++i) g[i] = group{0, 0};
  const size_t len = std::strlen(text ? text : "");
  // The text's last character lands in the lowest byte; a longer text
  // gives only its first characters.
  const size_t used = std::min<size_t>(len, bytes);
  for (size_t k = 0; k < used; ++k) {
    const uint32_t byte = uint32_t(used - 1 - k);
    const uint32_t pos = byte * 8;
    g[pos >> 5].aval |= uint32_t(static_cast<unsigned char>(text[k])) << (pos & 31);
  }
}

// Fills g from digits in the given radix. All groups up to the width are cleared first, so a null
// text gives zero and missing leading digits are zeros.
void pli_parse_digits(const char* text, int radix, group* g, uint32_t nbits) {
  for (int i = 0; i <= top_group(nbits); ++i) g[i] = group{0, 0};
  if (!text) return;
  const std::string t = text;
  if (radix == DEC) {
    bool x = false, z = false;
    for (char c : t) {
      const char l = char(std::tolower(static_cast<unsigned char>(c)));
      x |= l == 'x';
      z |= l == 'z' || l == '?';
    }
    // In decimal a digit does not map to fixed bits, so a single x or z anywhere decides the whole
    // number. If both occur, x wins.
    if (x || z) {
      for (int i = 0; i <= top_group(nbits); ++i) g[i] = group{x ? ~0u : 0u, ~0u};
    } else {
      for (char c : t) {
        if (!std::isdigit(static_cast<unsigned char>(c))) continue;
        uint64_t carry = uint64_t(c - '0');
        // Multiplies the number so far by ten and adds the digit, group by group. At the last
        // digit of 4294967296, 429496729 * 10 + 6 leaves 0 in group 0 and carries 1 into group 1.
        // A carry out of the top group is dropped.
        for (int i = 0; i <= top_group(nbits); ++i) {
          const uint64_t v = uint64_t(g[i].aval) * 10 + carry;
          g[i].aval = uint32_t(v);
          carry = v >> 32;
        }
      }
    }
  } else {
    // Bits per digit. In these radices a digit covers fixed bits, so the text is read from its
    // last character and each digit is placed directly.
    const int step = radix == HEX ? 4 : radix == OCT ? 3 : 1;
    const uint32_t all = (1u << step) - 1;
    uint32_t pos = 0;
    for (size_t i = t.size(); i-- > 0 && pos < nbits;) {
      const char c = char(std::tolower(static_cast<unsigned char>(t[i])));
      if (c == '_') continue;
      uint32_t a = 0, b = 0;
      if (c == 'x') a = b = all;
      else if (c == 'z' || c == '?') b = all;
      else if (std::isdigit(static_cast<unsigned char>(c))) a = uint32_t(c - '0');
      else if (c >= 'a' && c <= 'f') a = uint32_t(c - 'a' + 10);
      // Writes the digit bit by bit, which lets an octal digit straddle two groups and cuts off a
      // digit that passes the width. Hexadecimal "1x" in 8 bits gives aval 0x1f and bval 0x0f.
      for (int k = 0; k < step && pos < nbits; ++k, ++pos) {
        g[pos / 32].aval |= ((a >> k) & 1u) << (pos % 32);
        g[pos / 32].bval |= ((b >> k) & 1u) << (pos % 32);
      }
    }
  }
  // The decimal path fills whole groups, so bits beyond the width have to be removed.
  const int top = top_group(nbits);
  g[top].aval &= top_mask(nbits);
  g[top].bval &= top_mask(nbits);
}

// A scheduled write has come due: the value goes into its object and the
// process ends.
tree_node* exec_pli_write(tree_node* n) {
  auto* w = static_cast<pending_write*>(reinterpret_cast<write_node*>(n)->words[1].p);
  if (w && w->target) write_groups(w->target, w->value.data());
  if (w) w->target = nullptr;
  return dump_current_process();
}

// Called through the link's changed pointer, which acc_vcl_add sets. It fills the shared record
// with time, reason and value by the kind of declaration, then calls the consumer.
void vcl_dispatch(vcl_receiver* info) {
  auto* link = static_cast<pli_vcl*>(info);
  if (!link || !link->consumer) return;
  tree_node* d = link->decl;
  // The value comes from the declaration that holds the storage, while the switch and the handle
  // given out use the one the link was made for.
  const auto* g = static_cast<const group*>(DECL_STORAGE(pli_value_decl(d)));
  vc_record = s_vc_record{};
  vc_record.vc_hightime = int(gCurrentTime.high);
  vc_record.vc_lowtime = int(gCurrentTime.low);
  vc_record.user_data = link->user_data;
  // The standard's logic codes: x is 2 and z is 3.
  auto logic = [&]() -> unsigned char {
    // An object without storage reads as x.
    if (!g) return vclX;
    const int a = g[0].aval & 1, b = g[0].bval & 1;
    return static_cast<unsigned char>(b ? (a ? vclX : vclZ) : a);
  };
  switch (d->code) {
    case NET_SCALAR_DECL:
      vc_record.vc_reason = logic_value_change;
      vc_record.out_value.logic_value = logic();
      break;
    case NET_VECTOR_DECL:
      vc_record.vc_reason = vector_value_change;
      // For vectors, integers and times the record carries the object's handle instead of a value;
      // the consumer reads the contents itself, for example with acc_fetch_value.
      vc_record.out_value.vector_handle = d;
      break;
    case REAL_DECL:
      vc_record.vc_reason = real_value_change;
      if (g) std::memcpy(&vc_record.out_value.real_value, g, sizeof(double));
      break;
    case INTEGER_DECL:
      vc_record.vc_reason = integer_value_change;
      vc_record.out_value.vector_handle = d;
      break;
    case TIME_DECL:
      vc_record.vc_reason = time_value_change;
      vc_record.out_value.vector_handle = d;
      break;
    case REG_SCALAR_DECL:
      vc_record.vc_reason = sregister_value_change;
      vc_record.out_value.logic_value = logic();
      break;
    case REG_VECTOR_DECL:
      vc_record.vc_reason = vregister_value_change;
      vc_record.out_value.vector_handle = d;
      break;
    default: tf_error("Unknown type while dispatching vcl"); return;
  }
  link->consumer(&vc_record);
}

// Frees the links, the scheduled writes and their nodes, and installs the line callback hook.
// Markers and scheduled processes hold plain pointers to these records, so none may still be in
// use when this runs.
void init_pli_values() {
  gLinks.clear();
  gWrites.clear();
  gWriteNodes.clear();
  vc_record = s_vc_record{};
  clear_lcbs();
  gHandleLcb = handleLcb;
}

}  // namespace zembl

extern "C" {

// The letter after the first character of the format selects the result: b, o, d, h and x return
// text, while % leaves the choice to value->format. The string formats both store and return their
// text; the others fill value and return null.
char* acc_fetch_value(handle object, const char* format, p_acc_value value) {
  acc_error_flag = 0;
  tree_node* t = node(object);
  if (!t || !is_decl(t) || !format || !format[0] || !format[1]) return nullptr;
  tree_node* d = pli_value_decl(t);
  const auto* g = static_cast<const group*>(DECL_STORAGE(d));
  const uint32_t w = width_of(d);
  auto text = [&](int radix) { return pli_copy_string(g ? pli_print_value(g, w, radix).c_str() : ""); };
  switch (format[1]) {
    case 'b': return text(BIN);
    case 'o': return text(OCT);
    case 'd': return text(DEC);
    case 'h':
    case 'x': return text(HEX);
    case '%': break;
    default: return nullptr;
  }
  if (!value) return nullptr;
  switch (value->format) {
    case accBinStrVal: return value->value.str = text(BIN);
    case accOctStrVal: return value->value.str = text(OCT);
    case accDecStrVal: return value->value.str = text(DEC);
    case accHexStrVal: return value->value.str = text(HEX);
    // Without storage a scalar reads as x and an integer as 0.
    case accScalarVal: value->value.scalar = g ? scalar_code(g[0]) : accX; break;
    case accIntVal: value->value.integer = g ? int(g[0].aval) : 0; break;
    case accRealVal:
      if (g) std::memcpy(&value->value.real, g, sizeof(double));
      break;
    case accStringVal:
      value->value.str = pli_copy_string(g ? pli_value_to_string(g, w).c_str() : "");
      break;
    case accVectorVal:
      // The caller provides the array, which needs one element for each 32 bits of the object,
      // rounded up: two for 40 bits.
      if (g && value->value.vector)
        for (int i = 0; i <= top_group(w); ++i)
          value->value.vector[i] = s_acc_vecval{int(g[i].aval), int(g[i].bval)};
      break;
    default: break;
  }
  return nullptr;
}

// Works in stages: turn the delay into ticks, check the object against the delay model, build the
// new value in v, then write it at once, hand it to a procedural statement or schedule it. Returns
// 0 on success; a failure reports an error, sets acc_error_flag and returns 1.
int acc_set_value(handle object, p_setval_value value, p_setval_delay delay) {
  acc_error_flag = 0;
  auto fail = [](const char* message) {
    tf_error("%s", message);
    acc_error_flag = 1;
    return 1;
  };
  tree_node* t = node(object);
  // The delay in ticks.
  uint64_t ticks = 0;
  // No delay record means an immediate write. The time type is checked for every model, but ticks
  // are used only by accPureTransportDelay.
  const int model = delay ? delay->model : accNoDelay;
  if (delay) {
    char* inst = tf_getinstance();
    switch (delay->time.type) {
      case 0: break;
      case accTime: {
        int low = 0, high = 0;
        // accTime and accRealTime are scaled for the calling instance; accSimTime is already in
        // ticks and only has its two halves joined.
        tf_scale_longdelay(inst, delay->time.low, delay->time.high, &low, &high);
        ticks = (uint64_t(uint32_t(high)) << 32) | uint32_t(low);
        break;
      }
      case accSimTime: ticks = (uint64_t(uint32_t(delay->time.high)) << 32) | uint32_t(delay->time.low); break;
      case accRealTime: {
        double r = 0;
        tf_scale_realdelay(inst, delay->time.real, &r);
        int low = 0, high = 0;
        tf_real_to_long(r, &low, &high);
        ticks = (uint64_t(uint32_t(high)) << 32) | uint32_t(low);
        break;
      }
      default: return fail("Illegal time type in acc_set_value()");
    }
  }
  switch (model) {
    case accNoDelay:
      // A sequential primitive is a fitting object, but setting its state
      // is not carried out.
      if (t && t->code == GATE_INSTANCE && acc_fetch_fulltype(t) == accSeqPrim)
        return fail("accSeqPrim are not supported in acc_set_value()");
      if (!is_variable(t) || t->code == TIME_DECL)
        return fail("Object must be either a register or sequential UDP in acc_set_value()");
      break;
    case accInertialDelay: return fail("accInertialDelay not supported in acc_set_value()");
    case accTransportDelay: return fail("accTransportDelay not supported in acc_set_value()");
    case accPureTransportDelay:
      if (!is_variable(t) || t->code == TIME_DECL) return fail("Object must be a register in acc_set_value()");
      break;
    case accAssignFlag:
    case accDeassignFlag:
      if (!is_variable(t) || t->code == TIME_DECL) return fail("Object must be a register in acc_set_value()");
      break;
    case accForceFlag:
    case accReleaseFlag:
      if ((!is_variable(t) && !is_net(t)) || t->code == TIME_DECL)
        return fail("Object must be either a register or net in acc_set_value()");
      break;
    default: return fail("Illegal time model in acc_set_value()");
  }
  // These two need no value, so they are handled before value is checked and may be called with
  // null.
  if (model == accDeassignFlag || model == accReleaseFlag) {
    proc_statement(model == accDeassignFlag ? DEASSIGN_STMT : RELEASE_STMT, t, nullptr);
    return 0;
  }
  if (!value) return fail("Illegal format in acc_set_value()");
  const uint32_t w = width_of(t);
  const auto* now = static_cast<const group*>(DECL_STORAGE(t));
  std::vector<group> v(size_t(top_group(w)) + 1, group{0, 0});
  // The buffer starts as the present contents, so whatever a format does not set keeps its old
  // bits.
  if (now) std::copy(now, now + v.size(), v.begin());
  switch (value->format) {
    case accBinStrVal: pli_parse_digits(value->value.str, BIN, v.data(), w); break;
    case accOctStrVal: pli_parse_digits(value->value.str, OCT, v.data(), w); break;
    case accDecStrVal: pli_parse_digits(value->value.str, DEC, v.data(), w); break;
    case accHexStrVal: pli_parse_digits(value->value.str, HEX, v.data(), w); break;
    case accScalarVal: {
      const int s = value->value.scalar;
      if (s < 0 || s > 3) break;
      if (v.size() > 1) std::fill(v.begin(), v.end(), group{0, 0});
      // Coded as aval and bval: 0 is 0/0, 1 is 1/0, z is 0/1 and x is 1/1.
      const uint32_t a = s == acc1 || s == accX, b = s == accX || s == accZ;
      v[0].aval = (v[0].aval & ~1u) | a;
      v[0].bval = (v[0].bval & ~1u) | b;
      break;
    }
    case accIntVal: v[0] = group{uint32_t(value->value.integer), 0}; break;
    case accRealVal:
      if (v.size() < 1) v.resize(1);
      std::memcpy(v.data(), &value->value.real, sizeof(double));
      break;
    case accStringVal: pli_string_to_value(value->value.str, v.data(), w); break;
    case accVectorVal:
      if (!value->value.vector) return fail("Illegal format in acc_set_value()");
      for (size_t i = 0; i < v.size(); ++i) v[i] = group{uint32_t(value->value.vector[i].aval), uint32_t(value->value.vector[i].bval)};
      break;
    default: return fail("Illegal format in acc_set_value()");
  }
  if (model == accNoDelay) {
    write_groups(t, v.data());
    return 0;
  }
  if (model == accAssignFlag || model == accForceFlag) {
    proc_statement(model == accAssignFlag ? ASSIGN_PROC_STMT : FORCE_STMT, t, v.data());
    return 0;
  }
  // The value is fixed now and written when its time comes. Each call gets a process of its own,
  // so writes already waiting for the same object stay scheduled.
  gWrites.push_back(std::make_unique<pending_write>());
  pending_write* pw = gWrites.back().get();
  pw->target = t;
  pw->value = std::move(v);
  gWriteNodes.push_back(std::make_unique<write_node>());
  write_node* wn = gWriteNodes.back().get();
  // The node is made by hand, so all its fields and operands start as zero before the code and the
  // one operand in use are set.
  std::memset(static_cast<void*>(wn), 0, sizeof *wn);
  wn->node.code = PLI_DELAY;
  wn->words[1].p = pw;
  // Added as one 64-bit number so that a carry reaches the high half: low 0xffffffff plus 1 tick
  // gives high 1, low 0.
  const uint64_t at = ((uint64_t(gCurrentTime.high) << 32) | gCurrentTime.low) + ticks;
  const Time64 due{uint32_t(at >> 32), uint32_t(at)};
  SCB* scb = BuildSCallBack(&wn->node, EVENT_LIST);
  Schedule64(&due, scb, 0);
  return 0;
}

int acc_fetch_paramtype(handle parameter) {
  acc_error_flag = 0;
  tree_node* t = node(parameter);
  if (t && (t->code == PARAM_DECL || t->code == SPECPARAM_DECL)) return acc_fetch_fulltype(t);
  acc_error_flag = 1;
  return 0;
}

// Always returns a double, so the meaning depends on the full type: a real's own value, an integer
// converted as signed 32 bits, or a string pointer packed into the double.
double acc_fetch_paramval(handle parameter) {
  acc_error_flag = 0;
  tree_node* t = node(parameter);
  if (!t || t->code != PARAM_DECL) {
    acc_error_flag = 1;
    return 0.0;
  }
  const auto* g = static_cast<const group*>(DECL_STORAGE(t));
  if (!g) return 0.0;
  const int ft = acc_fetch_fulltype(t);
  if (ft == accRealParam) {
    double d = 0;
    std::memcpy(&d, g, sizeof d);
    return d;
  }
  if (ft == accStringParam) {
    char* s = pli_copy_string(pli_value_to_string(g, width_of(t)).c_str());
    double d = 0;
    // Copies the pointer's bytes, not a number; the caller has to copy them back out into a char
    // pointer to reach the text.
    std::memcpy(&d, &s, sizeof s < sizeof d ? sizeof s : sizeof d);
    return d;
  }
  return double(int32_t(g[0].aval));
}

double acc_fetch_tfarg(int n) {
  acc_error_flag = 0;
  if (!fetch_tfarg_range(n, "acc_fetch_tfarg")) return 0.0;
  const int t = tf_typep(n);
  // The comparison relies on the integral argument types being numbered in one run from
  // tf_readonly to tf_rwpartselect.
  if (t >= tf_readonly && t <= tf_rwpartselect) {
    // Wider arguments are fetched as two 32-bit halves and joined as a real, which can round
    // numbers beyond 53 bits.
    if (tf_sizep(n) > 32) {
      int high = 0;
      const int low = tf_getlongp(&high, n);
      double d = 0;
      tf_long_to_real(low, high, &d);
      return d;
    }
    return double(tf_getp(n));
  }
  if (t == tf_readonlyreal || t == tf_readwritereal) return tf_getrealp(n);
  tf_warning("argument number %d in acc_fetch_tfarg() is not representable", n);
  return 0.0;
}

int acc_fetch_tfarg_int(int n) {
  acc_error_flag = 0;
  if (!fetch_tfarg_range(n, "acc_fetch_tfarg_int")) return 0;
  const int t = tf_typep(n);
  if (t >= tf_readonly && t <= tf_rwpartselect) return tf_getp(n);
  if (t == tf_readonlyreal || t == tf_readwritereal) {
    int low = 0, high = 0;
    tf_real_to_long(tf_getrealp(n), &low, &high);
    // The real is converted to a 64-bit integer and only its low 32 bits are returned.
    return low;
  }
  tf_warning("argument number %d in acc_fetch_tfarg_int() is not representable", n);
  return 0;
}

char* acc_fetch_tfarg_str(int n) {
  acc_error_flag = 0;
  if (!fetch_tfarg_range(n, "acc_fetch_tfarg_str")) return nullptr;
  const int t = tf_typep(n);
  // A string argument is passed on as it is; numbers are formatted and returned through
  // pli_copy_string, because buf ends with this call.
  if (t == tf_string) return tf_getcstringp(n);
  char buf[64];
  if (t >= tf_readonly && t <= tf_rwpartselect) {
    std::snprintf(buf, sizeof buf, "%d", tf_getp(n));
    return pli_copy_string(buf);
  }
  if (t == tf_readonlyreal || t == tf_readwritereal) {
    return pli_copy_string(real_text("%g", tf_getrealp(n)).c_str());
  }
  tf_warning("argument number %d in acc_fetch_tfarg_str() is not representable", n);
  return nullptr;
}

// Maps an argument to an object. A string or bare identifier is looked up by name, a writable
// expression is its own handle, and a block declaration gives the block it refers to. A missing
// argument gives null without a warning.
handle acc_handle_tfarg(int n) {
  acc_error_flag = 0;
  PliInfo_tag* a = pli_arg(current_tf_instance, n);
  if (!a || !a->expr) return nullptr;
  const int t = tf_typep(n);
  if (t == tf_string) return acc_handle_object(tf_getcstringp(n));
  tree_node* e = a->expr;
  if (t == tf_readwrite || t == tf_rwbitselect || t == tf_rwpartselect || t == tf_readwritereal ||
      t == tf_readonlyreal)
    return e;
  if (e->code == IDENTIFIER_NODE) return acc_handle_object(IDENTIFIER_POINTER(e));
  if (e->code == MODULE_BLOCK || is_net(e)) return e;
  if (e->code == BLOCK_DECL) return DECL_REDIRECT(e);
  return nullptr;
}

// Returns 0 whether or not the link was made, so a caller has to look at acc_error_flag to notice
// a failure. Adding an existing link gives only a warning and leaves the flag at 0.
int acc_vcl_add(handle object, int (*consumer)(p_vc_record), char* user_data, int flags) {
  acc_error_flag = 0;
  if (flags != vcl_verilog_logic) {
    tf_error("only 'vcl_verilog_logic' flag is supported in acc_vcl_add()");
    acc_error_flag = 1;
    return 0;
  }
  tree_node* t = node(object);
  // A list cell, such as a terminal, stands for the object in its purpose field.
  if (t && t->code == TREE_LIST) t = TREE_PURPOSE(t);
  if (t && is_decl(t) && (t->flags & TF_NET_SOURCE) && t->chain) t = t->chain;
  if (!t || !is_decl(t) || t->code == BLOCK_DECL || t->code == PARAM_DECL || t->code == ARRAY_DECL) {
    tf_error("Illegal object type for acc_vcl_add");
    acc_error_flag = 1;
    return 0;
  }
  tree_node* watched = pli_value_decl(t);
  // The same object may have several links as long as the consumer or the user data differs.
  // Deleted links have no marker and do not count, so a link can be added again.
  for (auto& l : gLinks)
    if (l->marker && l->decl == t && l->consumer == consumer && l->user_data == user_data) {
      tf_warning("vcl already set in acc_vcl_add()");
      return 0;
    }
  gLinks.push_back(std::make_unique<pli_vcl>());
  pli_vcl* link = gLinks.back().get();
  link->changed = vcl_dispatch;
  link->consumer = consumer;
  link->decl = t;
  link->user_data = user_data;
  Marker_info info{};
  info.building = 1;
  // The marker goes on the declaration that holds the value, so changes made through a connected
  // net are seen too.
  info.flags = M_VCL | M_PERMANENT;
  BuildMarker(watched, &info);
  link->marker = info.head;
  // Ties the marker to its link, whose changed routine and other fields are already filled in by
  // now.
  if (link->marker) link->marker->info = link;
  return 0;
}

int acc_vcl_delete(handle object, int (*consumer)(p_vc_record), char* user_data, int flags) {
  acc_error_flag = 0;
  if (flags != vcl_verilog_logic) {
    tf_error("only 'vcl_verilog_logic' flag is supported in acc_vcl_delete()");
    acc_error_flag = 1;
    return 0;
  }
  for (auto& l : gLinks)
    if (l->marker && l->decl == node(object) && l->consumer == consumer && l->user_data == user_data) {
      // The marker is taken off the object, but the link is kept: vcl_dispatch may be running for
      // it if a consumer deletes its own link.
      unthread_marker(l->marker);
      l->marker = nullptr;
      break;
    }
  return 0;
}

int acc_mod_lcb_add(handle module, void (*routine)(char* file, int line, char* user_data), char* user_data) {
  acc_error_flag = 0;
  tree_node* b = node(module);
  if (!takes_lcb(b) || !routine) {
    tf_error("Illegal object in acc_mod_lcb_add()");
    acc_error_flag = 1;
    return 0;
  }
  // Creates an empty list on first use. Being a reference into the map, first also updates the
  // stored head below.
  lcb_entry*& first = gLcbLists[b];
  for (lcb_entry* e = first; e; e = e->next)
    if (e->routine == routine && e->user_data == user_data) {
      tf_error("lcb already exists in acc_mod_lcb_add()");
      acc_error_flag = 1;
      return 0;
    }
  // The new entry goes in front and takes the old head as its successor.
  first = new lcb_entry{first, routine, b, user_data};
  ++gLcbCount;
  return 1;
}

int acc_mod_lcb_delete(handle module, void (*routine)(char* file, int line, char* user_data), char* user_data) {
  acc_error_flag = 0;
  auto it = gLcbLists.find(node(module));
  if (it != gLcbLists.end())
    for (lcb_entry** at = &it->second; *at; at = &(*at)->next) {
      lcb_entry* e = *at;
      if (e->routine != routine || e->user_data != user_data) continue;
      *at = e->next;
      delete e;
      --gLcbCount;
      return 1;
    }
  tf_error("lcb in acc_mod_lcb_delete() does not exist");
  acc_error_flag = 1;
  return 0;
}

}  // extern "C"
