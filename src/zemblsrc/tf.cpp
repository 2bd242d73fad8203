// The tf_ routines: a user task or function reads and writes its arguments,
// schedules its own reactivation, asks for callbacks and prints messages.
// Each plain form acts on the current instance through its instance form.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "zemblsrc/codes.h"
#include "zemblsrc/io.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/print.h"
#include "zemblsrc/sched.h"
#include "zemblsrc/store.h"
#include "zemblsrc/strobe.h"
#include "zemblsrc/systask.h"
#include "zemblsrc/timescale.h"
#include "zemblsrc/verilog.h"

using namespace zembl;

namespace {

// Argument reads go through the PliInfo_tag that pli_arg finds: pli_evaluate fills its saved
// groups, and the put routines overwrite saved before propagate copies it into the declaration's
// storage and notifies. In the put routines argument 0 is the function result, kept in
// inst->result. Timed reactivations wait in a time-ordered list on the instance, served by one
// process per instance. Text gathered by tf_text stays in gPliInfo.messages until a tf_message
// prints and clears it. The plain forms depend on current_tf_instance, which tf_getinstance turns
// into the handle the instance forms take.
tf_instance* inst_of(char* instance) { return tf_instance_of(instance); }

// A bit constant counts as a string only when its radix is CHARS, and a parameter is judged by the
// constant in its operand 0. A missing argument or an empty expression is not a string.
bool is_string_arg(const PliInfo_tag* a) {
  tree_node* e = a ? a->expr : nullptr;
  if (!e) return false;
  if (e->code == STRING_CST || (e->code == BIT_CST && BIT_CST_RADIX(e) == CHARS)) return true;
  if (e->code == PARAM_DECL) {
    tree_node* v = TREE_OPERAND(e, 0);
    return v && (v->code == STRING_CST || (v->code == BIT_CST && BIT_CST_RADIX(v) == CHARS));
  }
  return false;
}

int arg_type(PliInfo_tag* a) {
  tree_node* e = a ? a->expr : nullptr;
  if (!e) return tf_nullparam;
  // The string test comes before the switch, since a string constant or a parameter with a string
  // value would otherwise fall through to the default and be reported as a plain read-only value.
  if (is_string_arg(a)) return tf_string;
  switch (e->code) {
    case REG_SCALAR_DECL:
    case REG_VECTOR_DECL:
    // A declaration flagged as input only is read-only; one with both port flags, or with neither,
    // can be written.
    case INTEGER_DECL: return (e->flags & TF_PORT_INPUT) && !(e->flags & TF_PORT_OUTPUT) ? tf_readonly : tf_readwrite;
    case REAL_DECL: return tf_readwritereal;
    case BIT_REF: return tf_rwbitselect;
    case PART_REF: return tf_rwpartselect;
    case NET_SCALAR_DECL:
    case NET_VECTOR_DECL:
    case INTEGER_CST: return tf_readonly;
    case REAL_CST: return tf_readonlyreal;
    default: return (e->flags & TF_REAL) ? tf_readonlyreal : tf_readonly;
  }
}

// The text of a string argument, kept with the instance.
char* string_text(PliInfo_tag* a) {
  // Callers check is_string_arg first, because the code below takes anything that is not a
  // STRING_CST for a bit constant. Each call replaces inst->text, and the caller gets what
  // pli_copy_string returns for it.
  tree_node* e = a->expr;
  if (e->code == PARAM_DECL) e = TREE_OPERAND(e, 0);
  tf_instance* inst = a->instance;
  if (e->code == STRING_CST) {
    inst->text.assign(STRING_CST_POINTER(e) ? STRING_CST_POINTER(e) : "", size_t(STRING_CST_LENGTH(e)));
  } else {
    inst->text = bits_to_string(BIT_CST_GROUP(e), uint32_t(BIT_CST_NBITS(e)));
  }
  return pli_copy_string(inst->text.c_str());
}

// Writes the saved groups of an argument into the storage of its declaration, then notifies with
// the new value. Expressions, parameters and specparams are left alone without a report, as is a
// declaration that has no storage.
void propagate(PliInfo_tag* a) {
  tree_node* d = a->expr;
  if (!d || TREE_CODE_CLASS(d->code) != 'd' || d->code == PARAM_DECL || d->code == SPECPARAM_DECL) return;
  d = pli_value_decl(d);
  auto* g = static_cast<group*>(DECL_STORAGE(d));
  if (!g) return;
  const uint32_t w = d->width ? d->width : 1;
  // An argument that holds no saved value yet is written as all x: both aval and bval set is the
  // PLI coding of x.
  if (a->saved.empty()) a->saved.assign(size_t(top_group(w)) + 1, group{~0u, ~0u});
  // The count is the smaller of what saved holds and what the declaration needs, so neither array
  // is overrun when the two differ.
  const size_t n = std::min(a->saved.size(), size_t(top_group(w)) + 1);
  for (size_t i = 0; i < n; ++i) g[i] = a->saved[i];
  // Bits above the declared width are cleared in the top group before value_summary and notify see
  // the value, as a put stores full 32-bit words whatever the width.
  g[top_group(w)].aval &= top_mask(w);
  g[top_group(w)].bval &= top_mask(w);
  notify(d, value_summary(g, w), 1, nullptr);
}

// Shared end of the two integer puts to a function result: fits the groups to the function's
// width, with 0 taken as 32, clears the excess bits and marks the result as set.
void cut_result(tf_instance* inst) {
  const uint32_t w = inst->width ? inst->width : 32;
  inst->result.resize(size_t(top_group(w)) + 1, group{0, 0});
  inst->result[size_t(top_group(w))].aval &= top_mask(w);
  inst->result[size_t(top_group(w))].bval &= top_mask(w);
  inst->result_set = true;
}

uint64_t now_ticks() { return (uint64_t(gCurrentTime.high) << 32) | gCurrentTime.low; }

// The current time in the instance module's units, as whole units.
uint64_t now_in_units(tf_instance* inst) {
  // timescale_divide rounds half up: with 10 ticks to the unit, tick 24 gives 2 and tick 25 gives
  // 3. It works on a copy, so gCurrentTime is not changed.
  Time64 t = gCurrentTime;
  timescale_divide(&t, inst ? inst->scope : nullptr);
  return (uint64_t(t.high) << 32) | t.low;
}

// Turns a delay in module units into an absolute tick time and inserts it into the instance's
// sorted list. A negative delay counts as 0, and a null instance is the one case that returns 0.
int schedule_reactivation(tf_instance* inst, int64_t delay_units) {
  if (!inst) return 0;
  const double k = pli_ticks_per_unit(inst);
  const uint64_t ticks = uint64_t(double(delay_units < 0 ? 0 : delay_units) * k);
  const uint64_t at = now_ticks() + ticks;
  pli_reactivation* r = pli_new_reactivation();
  r->due = Time64{uint32_t(at >> 32), uint32_t(at)};
  r->next = nullptr;
  // Reactivations for one time keep the order of their calls.
  pli_reactivation** p = &inst->delays;
  while (*p && time64_compare((*p)->due, r->due) <= 0) p = &(*p)->next;
  r->next = *p;
  *p = r;
  // One process serves all the reactivations of an instance. It is built on the first one and
  // scheduled for that due time.
  if (!inst->process) {
    tree_node* pc = pli_delay_node(inst);
    inst->process = BuildSCallBack(pc, EVENT_LIST);
    Schedule64(&r->due, inst->process, 0);
  } else if (inst->delays == r && inst->process != gReadyList) {
    // A new entry at the head is due before the time the process was waiting for, so the process
    // is moved forward. If the process is at the head of gReadyList, the entry is only queued
    // here.
    Schedule64(&r->due, inst->process, 0);
  }
  return 1;
}

// Common body of the three value-change routines: op 0 copies the changed flag to the saved flag,
// op 1 also clears the changed flag, and op 2 only tests. An n of -1 means every argument, any
// other n just that one.
int pvc(tf_instance* inst, int n, int op) {
  int result = 0;
  auto one = [&](PliInfo_tag* a) {
    // The saved flag is replaced, not accumulated: without a change since the last move it goes
    // back to 0, even if it was 1 before.
    if (op == 0) a->flags = (a->flags & ~PVC_SAVED) | ((a->flags & PVC_CHANGED) ? uint32_t(PVC_SAVED) : 0u);
    if (op == 1) {
      a->flags = (a->flags & ~PVC_SAVED) | ((a->flags & PVC_CHANGED) ? uint32_t(PVC_SAVED) : 0u);
      a->flags &= ~PVC_CHANGED;
    }
    if (a->flags & PVC_SAVED) result = 1;
  };
  if (!inst) return 0;
  if (n == -1) {
    // The loop does not stop at the first hit, because each argument must have its flags updated.
    // The result is 1 if at least one saved flag ends up set.
    for (PliInfo_tag* a : inst->args) one(a);
  } else if (PliInfo_tag* a = pli_arg(inst, n)) {
    one(a);
  }
  return result;
}

// Uses up ap, so a caller cannot read it again and still has to call va_end itself. A null end
// leaves out the closing text.
void vmessage(const char* prefix, const char* format, va_list ap, const char* end) {
  printf_V("%s", prefix);
  vprintf_V(format, ap);
  if (end) printf_V("%s", end);
}

}  // namespace

extern "C" {

// The handle given to user code is the instance's tree node, not the tf_instance; inst_of maps it
// back. It is null when no instance is current.
char* tf_getinstance(void) { return reinterpret_cast<char*>(current_tf_instance ? current_tf_instance->node : nullptr); }

int tf_inump(char* instance) {
  tf_instance* inst = inst_of(instance);
  return inst ? int(inst->args.size()) : 0;
}
int tf_nump(void) { return tf_inump(tf_getinstance()); }

int tf_itypep(int n, char* instance) { return arg_type(pli_arg(inst_of(instance), n)); }
int tf_typep(int n) { return tf_itypep(n, tf_getinstance()); }

// Strings are measured in characters, everything else in bits. The width of a declaration or
// expression is used where it is known, and evaluation is the last resort.
int tf_isizep(int n, char* instance) {
  PliInfo_tag* a = pli_arg(inst_of(instance), n);
  if (!a || !a->expr) return 0;
  if (is_string_arg(a)) {
    tree_node* e = a->expr->code == PARAM_DECL ? TREE_OPERAND(a->expr, 0) : a->expr;
    // A string held as a bit constant takes 8 bits for each character, so 24 bits give 3.
    return e->code == STRING_CST ? int(STRING_CST_LENGTH(e)) : int(BIT_CST_NBITS(e) / 8);
  }
  tree_node* e = a->expr;
  if (TREE_CODE_CLASS(e->code) == 'd') return int(pli_value_decl(e)->width);
  if (e->width) return int(e->width);
  pli_evaluate(a);
  return int(a->width);
}
int tf_sizep(int n) { return tf_isizep(n, tf_getinstance()); }

char* tf_imipname(char* instance) {
  tf_instance* inst = inst_of(instance);
  return inst && inst->scope ? acc_fetch_fullname(inst->scope) : nullptr;
}
char* tf_mipname(void) { return tf_imipname(tf_getinstance()); }
char* tf_ispname(char* instance) { return tf_imipname(instance); }
char* tf_spname(void) { return tf_imipname(tf_getinstance()); }

char* tf_igetworkarea(char* instance) {
  tf_instance* inst = inst_of(instance);
  return inst ? inst->workarea : nullptr;
}
char* tf_getworkarea(void) { return tf_igetworkarea(tf_getinstance()); }
int tf_isetworkarea(char* workarea, char* instance) {
  tf_instance* inst = inst_of(instance);
  if (!inst) return 0;
  // Only the pointer is stored, so the memory stays the caller's and must live as long as user
  // code may fetch it again.
  inst->workarea = workarea;
  return 1;
}
int tf_setworkarea(char* workarea) { return tf_isetworkarea(workarea, tf_getinstance()); }

int tf_ievaluatep(int n, char* instance) { return pli_evaluate(pli_arg(inst_of(instance), n)) ? 1 : 0; }
int tf_evaluatep(int n) { return tf_ievaluatep(n, tf_getinstance()); }

// The result says that the argument exists; it is 1 as well when propagate finds nothing to write,
// as for an expression.
int tf_ipropagatep(int n, char* instance) {
  PliInfo_tag* a = pli_arg(inst_of(instance), n);
  if (!a) return 0;
  propagate(a);
  return 1;
}
int tf_propagatep(int n) { return tf_ipropagatep(n, tf_getinstance()); }

struct t_tfexprinfo* tf_iexprinfo(int n, struct t_tfexprinfo* info, char* instance) {
  PliInfo_tag* a = pli_arg(inst_of(instance), n);
  if (!a || !info) return nullptr;
  // Cleared first, so that the fields a given type does not use read as 0 or null.
  std::memset(info, 0, sizeof *info);
  info->expr_type = short(arg_type(a));
  switch (info->expr_type) {
    case tf_nullparam: break;
    case tf_string: info->expr_string = string_text(a); break;
    case tf_readonlyreal:
    case tf_readwritereal: {
      pli_evaluate(a);
      double d = 0;
      // The saved groups hold the raw bytes of the double, so they are copied as bytes and not
      // converted.
      if (!a->saved.empty()) std::memcpy(&d, a->saved.data(), sizeof d);
      info->real_value = d;
      info->expr_sign = d < 0.0 ? -1 : 1;
      break;
    }
    default:
      pli_evaluate(a);
      // This points at the saved groups themselves, not at a copy. User code can change them there
      // and then call tf_propagatep; a later evaluation of the argument may replace the contents.
      info->expr_value_p = reinterpret_cast<struct t_vecval*>(a->saved.data());
      info->expr_ngroups = int(top_group(a->width)) + 1;
      info->expr_vec_size = int(a->width);
      break;
  }
  return info;
}
struct t_tfexprinfo* tf_exprinfo(int n, struct t_tfexprinfo* info) { return tf_iexprinfo(n, info, tf_getinstance()); }

// Unlike tf_iexprinfo, this gives a pointer to the live storage of the declaration. An argument
// that is not a declaration still returns info, with tf_null_node as its type; null comes back
// only for a missing argument or info.
struct t_tfnodeinfo* tf_inodeinfo(int n, struct t_tfnodeinfo* info, char* instance) {
  PliInfo_tag* a = pli_arg(inst_of(instance), n);
  if (!a || !info) return nullptr;
  std::memset(info, 0, sizeof *info);
  info->node_type = tf_null_node;
  tree_node* e = a->expr;
  if (!e || TREE_CODE_CLASS(e->code) != 'd') return info;
  tree_node* d = pli_value_decl(e);
  auto* g = static_cast<group*>(DECL_STORAGE(d));
  const int size = int(d->width ? d->width : 1);
  switch (e->code) {
    case NET_SCALAR_DECL:
    case NET_VECTOR_DECL: info->node_type = tf_netvector_node; break;
    case REG_SCALAR_DECL:
    case REG_VECTOR_DECL: info->node_type = tf_reg_node; break;
    case INTEGER_DECL:
      info->node_type = tf_integer_node;
      // The sign is bit 31 of the first group's aval; an integer without storage counts as not
      // negative.
      info->node_sign = g && int32_t(g[0].aval) < 0 ? 1 : 0;
      break;
    case TIME_DECL: info->node_type = tf_time_node; break;
    case REAL_DECL: {
      info->node_type = tf_real_node;
      info->node_value.real_val_p = reinterpret_cast<double*>(g);
      double v = 0;
      if (g) std::memcpy(&v, g, sizeof v);
      info->node_sign = v < 0.0 ? 1 : 0;
      info->node_symbol = const_cast<char*>(ident_name(DECL_NAME(e)));
      // A real leaves early, so its group count and vector size stay 0 and the vecval pointer
      // below does not overwrite real_val_p.
      return info;
    }
    default: return info;
  }
  info->node_value.vecval_p = reinterpret_cast<struct t_vecval*>(g);
  // Rounded up to whole groups: 32 bits need 1, and 33 bits need 2.
  info->node_ngroups = (size + 31) / 32;
  info->node_vec_size = size;
  info->node_symbol = const_cast<char*>(ident_name(DECL_NAME(e)));
  return info;
}
struct t_tfnodeinfo* tf_nodeinfo(int n, struct t_tfnodeinfo* info) { return tf_inodeinfo(n, info, tf_getinstance()); }

char* tf_igetcstringp(int n, char* instance) {
  PliInfo_tag* a = pli_arg(inst_of(instance), n);
  return a && is_string_arg(a) ? string_text(a) : nullptr;
}
char* tf_getcstringp(int n) { return tf_igetcstringp(n, tf_getinstance()); }

int tf_igetp(int n, char* instance) {
  PliInfo_tag* a = pli_arg(inst_of(instance), n);
  if (!a || !a->expr) return 0;
  // The standard hands a string back as its pointer; only its low bits
  // fit in an int here.
  if (is_string_arg(a)) return int(reinterpret_cast<intptr_t>(string_text(a)));
  pli_evaluate(a);
  // A real argument reads as 0 here instead of being converted; tf_igetrealp is the way to read
  // it.
  if (a->real || a->saved.empty()) return 0;
  // Only aval is returned, so the unknown states are lost: an x bit reads as 1 and a z bit as 0.
  return int(a->saved[0].aval);
}
int tf_getp(int n) { return tf_igetp(n, tf_getinstance()); }

int tf_igetlongp(int* high, int n, char* instance) {
  PliInfo_tag* a = pli_arg(inst_of(instance), n);
  if (!a || !a->expr) return 0;
  if (is_string_arg(a)) return int(reinterpret_cast<intptr_t>(string_text(a)));
  pli_evaluate(a);
  if (a->real || a->saved.empty()) return 0;
  // An argument of a single group gives a high word of 0, with no sign extension. On the earlier
  // returns *high is left as it was.
  if (high) *high = a->saved.size() >= 2 ? int(a->saved[1].aval) : 0;
  return int(a->saved[0].aval);
}
int tf_getlongp(int* high, int n) { return tf_igetlongp(high, n, tf_getinstance()); }

double tf_igetrealp(int n, char* instance) {
  PliInfo_tag* a = pli_arg(inst_of(instance), n);
  const int t = arg_type(a);
  // This also covers a missing argument, for which arg_type gives tf_nullparam.
  if (t != tf_readonlyreal && t != tf_readwritereal) return 0.0;
  pli_evaluate(a);
  double d = 0;
  if (!a->saved.empty()) std::memcpy(&d, a->saved.data(), sizeof d);
  return d;
}
double tf_getrealp(int n) { return tf_igetrealp(n, tf_getinstance()); }

// Only the letters b, d, h and o, in either case, are accepted. Any other format returns null
// before the argument is evaluated.
char* tf_istrgetp(int n, int format, char* instance) {
  PliInfo_tag* a = pli_arg(inst_of(instance), n);
  int radix;
  switch (format) {
    case 'b': case 'B': radix = BIN; break;
    case 'd': case 'D': radix = DEC; break;
    case 'h': case 'H': radix = HEX; break;
    case 'o': case 'O': radix = OCT; break;
    default: return nullptr;
  }
  if (!pli_evaluate(a)) return nullptr;
  return pli_copy_string(pli_print_value(a->saved.data(), a->width, radix).c_str());
}
char* tf_strgetp(int n, int format) { return tf_istrgetp(n, format, tf_getinstance()); }

void tf_iputp(int n, int value, char* instance) {
  tf_instance* inst = inst_of(instance);
  if (!inst) return;
  if (n == 0) {
    // Only a function has a result to set, so for a task a put to argument 0 is ignored.
    if (!inst->function) return;
    inst->result.assign(size_t(top_group(inst->width ? inst->width : 32)) + 1, group{0, 0});
    inst->result[0] = group{uint32_t(value), 0};
    cut_result(inst);
    return;
  }
  PliInfo_tag* a = pli_arg(inst, n);
  // Evaluation comes before the write because it fills saved: just the first group is replaced
  // below, while propagate copies them all.
  if (!a || is_string_arg(a) || !pli_evaluate(a) || a->saved.empty()) return;
  a->saved[0] = group{uint32_t(value), 0};
  propagate(a);
}
void tf_putp(int n, int value) { tf_iputp(n, value, tf_getinstance()); }

void tf_iputlongp(int n, int low, int high, char* instance) {
  tf_instance* inst = inst_of(instance);
  if (!inst) return;
  if (n == 0) {
    if (!inst->function) return;
    // At least two groups are made so that the high word has a place even for a narrow function;
    // cut_result then drops what exceeds the width.
    inst->result.assign(std::max<size_t>(2, size_t(top_group(inst->width ? inst->width : 32)) + 1), group{0, 0});
    inst->result[0] = group{uint32_t(low), 0};
    inst->result[1] = group{uint32_t(high), 0};
    cut_result(inst);
    return;
  }
  PliInfo_tag* a = pli_arg(inst, n);
  if (!a || is_string_arg(a) || !pli_evaluate(a) || a->saved.empty()) return;
  a->saved[0] = group{uint32_t(low), 0};
  // The high word is dropped when the argument has only one group.
  if (a->saved.size() > 1) a->saved[1] = group{uint32_t(high), 0};
  propagate(a);
}
void tf_putlongp(int n, int low, int high) { tf_iputlongp(n, low, high, tf_getinstance()); }

void tf_iputrealp(int n, double value, char* instance) {
  tf_instance* inst = inst_of(instance);
  if (!inst) return;
  if (n == 0) {
    if (!inst->function) return;
    // The result holds the bytes of a double, so cut_result is not used: masking it to a bit width
    // would damage the value.
    inst->result.assign(2, group{0, 0});
    std::memcpy(inst->result.data(), &value, sizeof value);
    inst->result_set = true;
    return;
  }
  PliInfo_tag* a = pli_arg(inst, n);
  const int t = arg_type(a);
  // An argument that is not real is left unchanged; the value is not converted to an integer.
  if (t != tf_readonlyreal && t != tf_readwritereal) return;
  pli_evaluate(a);
  if (a->saved.empty()) a->saved.assign(1, group{0, 0});
  std::memcpy(a->saved.data(), &value, sizeof value);
  propagate(a);
}
void tf_putrealp(int n, double value) { tf_iputrealp(n, value, tf_getinstance()); }

// All the delayed string puts end here. The format letter and delay type are translated for
// acc_set_value, and an unknown one returns 0 before anything is scheduled. The bit length is not
// used.
int tf_istrlongdelputp(int n, int /*bitlength*/, int format, char* value, int lowdelay, int highdelay, int delaytype,
                       char* instance) {
  tf_instance* inst = inst_of(instance);
  PliInfo_tag* a = pli_arg(inst, n);
  if (!a || !a->expr) return 0;
  s_setval_value v{};
  switch (format) {
    case 'b': case 'B': v.format = accBinStrVal; break;
    case 'o': case 'O': v.format = accOctStrVal; break;
    case 'd': case 'D': v.format = accDecStrVal; break;
    case 'h': case 'H': v.format = accHexStrVal; break;
    default: return 0;
  }
  v.value.str = value;
  s_setval_delay d{};
  d.time.type = accTime;
  d.time.low = lowdelay;
  d.time.high = highdelay;
  switch (delaytype) {
    case 0: d.model = accInertialDelay; break;
    case 1: d.model = accTransportDelay; break;
    case 2: d.model = accPureTransportDelay; break;
    default: return 0;
  }
  tf_instance* saved = current_tf_instance;
  // The target instance is current only during acc_set_value. The caller's own is put back
  // afterwards, so its later plain tf_ calls still act on itself.
  current_tf_instance = inst;
  const int failed = acc_set_value(a->expr, &v, &d);
  current_tf_instance = saved;
  // acc_set_value reports failure as nonzero, while the tf_ routines report success as 1, so the
  // sense is turned round.
  return failed ? 0 : 1;
}
int tf_strlongdelputp(int n, int bitlength, int format, char* value, int lowdelay, int highdelay, int delaytype) {
  return tf_istrlongdelputp(n, bitlength, format, value, lowdelay, highdelay, delaytype, tf_getinstance());
}
int tf_istrdelputp(int n, int bitlength, int format, char* value, int delay, int delaytype, char* instance) {
  return tf_istrlongdelputp(n, bitlength, format, value, delay, 0, delaytype, instance);
}
int tf_strdelputp(int n, int bitlength, int format, char* value, int delay, int delaytype) {
  return tf_istrdelputp(n, bitlength, format, value, delay, delaytype, tf_getinstance());
}

namespace {
// A real delay in whole module units: to the nearest tick, then back into
// units with the remainder dropped.
void real_delay_units(char* instance, double delay, int* low, int* high) {
  // With 10 ticks to the unit, 1.96 becomes 19.6 ticks, rounds to 20 and gives 2 units; 1.94
  // rounds to 19 ticks and gives 1.
  double ticks = 0;
  tf_scale_realdelay(instance, delay, &ticks);
  int tl = 0, th = 0;
  tf_real_to_long(ticks, &tl, &th);
  tf_unscale_longdelay(instance, tl, th, low, high);
}
}  // namespace

int tf_istrrealdelputp(int n, int bitlength, int format, char* value, double delay, int delaytype, char* instance) {
  int low = 0, high = 0;
  real_delay_units(instance, delay, &low, &high);
  return tf_istrlongdelputp(n, bitlength, format, value, low, high, delaytype, instance);
}
int tf_strrealdelputp(int n, int bitlength, int format, char* value, double delay, int delaytype) {
  return tf_istrrealdelputp(n, bitlength, format, value, delay, delaytype, tf_getinstance());
}

int tf_isetlongdelay(int lowdelay, int highdelay, char* instance) {
  // The casts to uint32_t keep a low word with its top bit set from spreading its sign over the
  // high word: low -1 with high 0 means 4294967295.
  const int64_t d = int64_t((uint64_t(uint32_t(highdelay)) << 32) | uint32_t(lowdelay));
  return schedule_reactivation(inst_of(instance), d);
}
int tf_setlongdelay(int lowdelay, int highdelay) { return tf_isetlongdelay(lowdelay, highdelay, tf_getinstance()); }
int tf_isetdelay(int delay, char* instance) { return tf_isetlongdelay(delay, 0, instance); }
int tf_setdelay(int delay) { return tf_isetdelay(delay, tf_getinstance()); }
int tf_isetrealdelay(double delay, char* instance) {
  if (!inst_of(instance)) return 0;
  int low = 0, high = 0;
  real_delay_units(instance, delay, &low, &high);
  return tf_isetlongdelay(low, high, instance);
}
int tf_setrealdelay(double delay) { return tf_isetrealdelay(delay, tf_getinstance()); }

// Drops every pending reactivation of the instance. Without a process nothing was ever queued, so
// there is nothing to do.
void tf_iclearalldelays(char* instance) {
  tf_instance* inst = inst_of(instance);
  if (!inst || !inst->process) return;
  while (pli_reactivation* r = inst->delays) {
    inst->delays = r->next;
    pli_free_reactivation(r);
  }
  // A reactivation that clears its own list ends its process when it returns.
  if (inst->process != gReadyList) {
    FreeSCB(inst->process);
    // Must be null after the free: schedule_reactivation builds a new process only when it finds
    // none.
    inst->process = nullptr;
  }
}
void tf_clearalldelays(void) { tf_iclearalldelays(tf_getinstance()); }

int tf_iasynchon(char* instance) {
  tf_instance* inst = inst_of(instance);
  if (!inst) return 0;
  inst->async = true;
  // A net argument's primitive drivers report their changes too.
  tf_instance* const caller = current_tf_instance;
  // acc_handle_tfarg looks up arguments of the current instance, so this one has to be current
  // while the loop runs.
  current_tf_instance = inst;
  for (PliInfo_tag* arg : inst->args) {
    // PVC_DRIVERS marks an argument whose drivers are already watched, so a repeated call does not
    // add the same callbacks twice.
    if (!arg || (arg->flags & PVC_DRIVERS)) continue;
    handle net = acc_handle_tfarg(arg->index);
    if (!net || acc_fetch_type(net) != accNet) continue;
    for (handle d = acc_next_driver(net, nullptr); d; d = acc_next_driver(net, d))
      acc_vcl_add(d, pli_driver_change_consumer, reinterpret_cast<char*>(arg), vcl_verilog_logic);
    arg->flags |= PVC_DRIVERS;
  }
  current_tf_instance = caller;
  return 1;
}
int tf_asynchon(void) { return tf_iasynchon(tf_getinstance()); }
int tf_iasynchoff(char* instance) {
  tf_instance* inst = inst_of(instance);
  if (!inst) return 0;
  // Only the flag is cleared. The driver callbacks and PVC_DRIVERS stay, and a later tf_iasynchon
  // finds them in place.
  inst->async = false;
  return 1;
}
int tf_asynchoff(void) { return tf_iasynchoff(tf_getinstance()); }

int tf_icopypvc_flag(int n, char* instance) { return pvc(inst_of(instance), n, 0); }
int tf_copypvc_flag(int n) { return tf_icopypvc_flag(n, tf_getinstance()); }
int tf_imovepvc_flag(int n, char* instance) { return pvc(inst_of(instance), n, 1); }
int tf_movepvc_flag(int n) { return tf_imovepvc_flag(n, tf_getinstance()); }
int tf_itestpvc_flag(int n, char* instance) { return pvc(inst_of(instance), n, 2); }
int tf_testpvc_flag(int n) { return tf_itestpvc_flag(n, tf_getinstance()); }
// Looks for the next argument after number n with its saved flag set, so tf_copypvc_flag or
// tf_movepvc_flag must run first. Start with 0 and pass each result back in: after 2 the search
// begins at argument 3. The result 0 ends the scan.
int tf_igetpchange(int n, char* instance) {
  tf_instance* inst = inst_of(instance);
  if (!inst) return 0;
  for (size_t i = size_t(n < 0 ? 0 : n); i < inst->args.size(); ++i)
    if (inst->args[i]->flags & PVC_SAVED) return int(i) + 1;
  return 0;
}
int tf_getpchange(int n) { return tf_igetpchange(n, tf_getinstance()); }

void tf_isynchronize(char* instance) {
  if (tf_instance* inst = inst_of(instance)) tickle_monitor(&gIdleStrobeQueue, inst->node);
}
void tf_synchronize(void) { tf_isynchronize(tf_getinstance()); }
// Same step as tf_isynchronize, but on final_strobe_queue instead of gIdleStrobeQueue.
void tf_irosynchronize(char* instance) {
  if (tf_instance* inst = inst_of(instance)) tickle_monitor(&final_strobe_queue, inst->node);
}
void tf_rosynchronize(void) { tf_irosynchronize(tf_getinstance()); }

// The time is split into words: the low one is returned and the high one goes through the pointer,
// which may be null. tf_igettime passes null and so gives the low 32 bits alone.
int tf_igetlongtime(int* high, char* instance) {
  const uint64_t t = now_in_units(inst_of(instance));
  if (high) *high = int(uint32_t(t >> 32));
  return int(uint32_t(t));
}
int tf_getlongtime(int* high) { return tf_igetlongtime(high, tf_getinstance()); }
int tf_igettime(char* instance) { return tf_igetlongtime(nullptr, instance); }
int tf_gettime(void) { return tf_igettime(tf_getinstance()); }
double tf_igetrealtime(char* instance) {
  tf_instance* inst = inst_of(instance);
  // Not rounded, unlike tf_igetlongtime: at tick 25 with 10 ticks to the unit this gives 2.5, the
  // other 3.
  return double(gCurrentTime) / timescale_precision(inst ? inst->scope : nullptr);
}
double tf_getrealtime(void) { return tf_igetrealtime(tf_getinstance()); }
char* tf_strgettime(void) {
  const uint64_t t = now_in_units(current_tf_instance);
  return time_string(Time64{uint32_t(t >> 32), uint32_t(t)});
}

// Times here are in ticks, not module units. The result is 2 with the current time when gRoFlag is
// not set, 1 with zero when nothing is pending, and 0 with the next time otherwise.
int tf_getnextlongtime(int* low, int* high) {
  if (!gRoFlag) {
    if (low) *low = int(gCurrentTime.low);
    if (high) *high = int(gCurrentTime.high);
    return 2;
  }
  Time64 gate{}, next{};
  const bool haveGate = gSchedHooks.gate_earliest && gSchedHooks.gate_earliest(&gate);
  const bool haveTime = next_process_time(&next);
  if (!haveGate && !haveTime) {
    if (low) *low = 0;
    if (high) *high = 0;
    return 1;
  }
  Time64 t = haveGate ? gate : next;
  // The earlier of the two sources wins: a gate at 40 and a process at 30 give 30.
  if (haveGate && haveTime && time64_compare(next, gate) < 0) t = next;
  if (low) *low = int(t.low);
  if (high) *high = int(t.high);
  return 0;
}

int tf_igettimeunit(char* instance) {
  tf_instance* inst = inst_of(instance);
  int unit = 0, prec = 0;
  timescale_get(inst ? inst->scope : nullptr, &unit, &prec);
  // The stored codes count downwards from one second, so the sign is turned to get the power of
  // ten: 1 ns is stored as 9 and gives -9, 100 ns as 7 and gives -7.
  return -unit;
}
int tf_gettimeunit(void) { return tf_igettimeunit(tf_getinstance()); }
int tf_igettimeprecision(char* instance) {
  tf_instance* inst = inst_of(instance);
  if (!inst) return -get_tick_precision();
  int unit = 0, prec = 0;
  timescale_get(inst->scope, &unit, &prec);
  return -prec;
}
int tf_gettimeprecision(void) { return tf_igettimeprecision(tf_getinstance()); }

void tf_dofinish(void) { do_finish(); }
void tf_finish(void) { do_finish(); }
void tf_dostop(void) { do_stop(); }
void tf_stop(void) { do_stop(); }

void tf_error(const char* format, ...) {
  // With the display switched off, the error is not counted either.
  if (!gPliInfo.display_errors) return;
  count_error(false);
  va_list ap;
  va_start(ap, format);
  vmessage("ERROR! ", format, ap, "\t[User-PLI]\n");
  va_end(ap);
}

void tf_warning(const char* format, ...) {
  if (!gPliInfo.display_warnings) return;
  count_error(true);
  va_list ap;
  va_start(ap, format);
  vmessage("WARNING! ", format, ap, "\t[User-PLI]\n");
  va_end(ap);
}

// Prints the prefix, then the text gathered by tf_text, then the formatted message. Unlike
// tf_error it adds no closing tag or newline. Internal and system messages cannot be switched off.
void tf_message(int level, const char* /*facility*/, const char* /*code*/, const char* format, ...) {
  const char* prefix = "";
  switch (level) {
    case ERR_MESSAGE: prefix = "MESSAGE!\t"; break;
    case ERR_WARNING:
      // Leaving here keeps the gathered text, which then comes out with the next message that is
      // printed.
      if (!gPliInfo.display_warnings) return;
      count_error(true);
      prefix = "WARNING!\t";
      break;
    case ERR_ERROR:
      if (!gPliInfo.display_errors) return;
      count_error(false);
      prefix = "ERROR!\t";
      break;
    case ERR_INTERNAL:
      count_error(false);
      prefix = "INTERNAL!\t";
      break;
    case ERR_SYSTEM:
      count_error(false);
      prefix = "SYSTEM!\t";
      break;
    default: break;
  }
  printf_V("%s", prefix);
  if (!gPliInfo.messages.empty()) printf_V("%s", gPliInfo.messages.c_str());
  gPliInfo.messages.clear();
  va_list ap;
  va_start(ap, format);
  vprintf_V(format, ap);
  va_end(ap);
}

void tf_text(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  char buf[1024];
  // The first vsnprintf uses up the list it is given, so it works on a copy and ap stays fresh for
  // the second pass.
  va_list copy;
  va_copy(copy, ap);
  const int n = std::vsnprintf(buf, sizeof buf, format, copy);
  va_end(copy);
  // vsnprintf returns the full length without the closing null: 1023 characters still fit in buf,
  // while 1024 or more are formatted again in a string of the exact size.
  if (n >= 0 && size_t(n) < sizeof buf) {
    gPliInfo.messages += buf;
  } else if (n > 0) {
    std::string big(size_t(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, ap);
    big.resize(size_t(n));
    gPliInfo.messages += big;
  }
  va_end(ap);
}

int tf_write_save(char*, int) {
  tf_error("tf_write_save() is not supported");
  return 0;
}
int tf_read_restart(char*, int) {
  tf_error("tf_read_restart() is not supported");
  return 0;
}

}  // extern "C"
