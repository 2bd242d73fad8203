// The engine's own PLI tasks, written over the tf and acc routines like any
// user task: instance statistics and two test tasks of the interface.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zemblsrc/display.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/plihacks.h"
#include "zemblsrc/sdf.h"
#include "zemblsrc/shell.h"

namespace {

// ---- $timeformat ----

bool have_arg(int n) { return tf_nump() >= n && tf_typep(n) != tf_nullparam; }

int timeformatcheck(int, int) {
  if (tf_nump() > 4) tf_error("Too many arguments (more than 4) in call to $timeformat");
  return 0;
}

// $timeformat(units, precision, suffix, minimum width), each optional.
int timeformatcall(int, int) {
  const int units = have_arg(1) ? tf_getp(1) : acc_fetch_precision();
  const int precision = have_arg(2) ? tf_getp(2) : 0;
  const char* suffix = have_arg(3) ? tf_getcstringp(3) : nullptr;
  const int width = have_arg(4) ? tf_getp(4) : 20;
  // A call without any argument brings back the whole default format, the
  // empty suffix included; a suffix merely left out keeps the last one.
  if (tf_nump() == 0) suffix = "";
  // The fourth argument tells a suffix that was given from one left out, so the text standing in
  // for a null pointer is not taken for the user's.
  zembl::set_timeformat(units, precision, suffix ? suffix : "", suffix != nullptr, width);
  return 0;
}

// ---- $showallinstances ----

struct instance_count {
  std::string name;
  std::string file;
  int kind;
  int count;
};

struct instance_table {
  std::vector<instance_count> buckets[256];
};

void count_instance(instance_table& t, handle object) {
  const char* def = acc_fetch_defname(object);
  s_location where{0, nullptr};
  acc_fetch_location(&where, object);
  // The general type does not set top modules apart from other modules, or user-defined primitives
  // from built-in gates, so the full type refines it. What remains accPrimitive is counted as a
  // built-in gate.
  int kind = acc_fetch_type(object);
  const int full = acc_fetch_fulltype(object);
  if (kind == accModule && full == accTopModule) kind = accTopModule;
  if (full == accCombPrim || full == accSeqPrim) kind = full;
  const std::string name = def ? def : "";
  // The bucket is the exclusive or of the name's bytes: "ab" is 0x61 ^ 0x62 = 3, and so is "ba",
  // which is why the loop below still compares whole names. Unsigned bytes keep the result below
  // 256.
  unsigned bucket = 0;
  for (unsigned char c : name) bucket ^= c;
  auto& list = t.buckets[bucket & 0xffu];
  for (instance_count& r : list)
    if (r.name == name && r.kind == kind) {
      ++r.count;
      return;
    }
  list.insert(list.begin(), instance_count{name, where.filename ? where.filename : "", kind, 1});
}

// Depth-first walk that counts a module, then its primitives, then what its inner scopes hold.
// Tasks and functions are entered but not counted themselves, and other scope types end the
// descent.
void search_instances(instance_table& t, handle object) {
  const int type = acc_fetch_type(object);
  if (type == accModule) count_instance(t, object);
  if (type != accModule && type != accTask && type != accFunction) return;
  for (handle p = acc_next_primitive(object, nullptr); p; p = acc_next_primitive(object, p)) count_instance(t, p);
  for (handle s = acc_next_scope(object, nullptr); s; s = acc_next_scope(object, s)) search_instances(t, s);
}

// The verisystfs entry names this as both check and call routine, so the reason decides: checking
// tests the arguments, and any other reason prints the statistics.
int showallinstances_call(int, int reason) {
  if (reason == reason_checktf) {
    if (tf_nump() > 0) tf_error("$showallinstances takes no arguments");
    return 0;
  }
  acc_initialize();
  instance_table t;
  for (handle m = acc_next_topmod(nullptr); m; m = acc_next_topmod(m)) search_instances(t, m);
  int modules = 0, prims = 0, gates = 0;
  for (const auto& b : t.buckets)
    for (const instance_count& r : b) {
      // Top modules have their own kind and stay out of this total. User-defined primitives count
      // in both prims and gates: 3 of them and 5 built-in gates give 3 and 8.
      if (r.kind == accModule) modules += r.count;
      if (r.kind == accCombPrim || r.kind == accSeqPrim) prims += r.count;
      if (r.kind == accCombPrim || r.kind == accSeqPrim || r.kind == accPrimitive) gates += r.count;
    }
  io_printf("Total number of module instances = %d\n", modules);
  io_printf("Total number of primitive instances = %d\n", prims);
  for (const auto& b : t.buckets)
    for (const instance_count& r : b) {
      if (r.kind == accModule) io_printf("\t%d of module %s, from file \"%s\"\n", r.count, r.name.c_str(), r.file.c_str());
      if (r.kind == accCombPrim || r.kind == accSeqPrim)
        io_printf("\t%d of primitive %s, from file \"%s\"\n", r.count, r.name.c_str(), r.file.c_str());
      if (r.kind == accTopModule) io_printf("\ttop level module %s, from file \"%s\"\n", r.name.c_str(), r.file.c_str());
    }
  io_printf("Total number of gates = %d\n", gates);
  for (const auto& b : t.buckets)
    for (const instance_count& r : b)
      if (r.kind == accPrimitive) io_printf("\t%d of %s\n", r.count, r.name.c_str());
  acc_close();
  return 0;
}

// ---- $p ----

int pcheck(int data, int reason) {
  zembl::shell_printf("Get here on compile, user is %d, reason is %d\n", data, reason);
  return 0;
}

int p_call(int data, int reason) {
  zembl::shell_printf("Get here on execution, user is %d, reason is %d\n", data, reason);
  zembl::shell_printf("Number of arguments: %d\n", tf_nump());
  tf_rosynchronize();
  tf_synchronize();
  return 0;
}

int pmisc(int, int, int) { return 0; }

// ---- $my_monitor ----

struct monitored {
  handle object;
  std::string name;
  // An index into kValueText: 0, 1, 2 for x, 3 for z.
  short value;
};
char* gMonInstanceP;
int gMonNumParams;
// Each $my_monitor call gets records of its own; a replaced set stays for
// the links that still report into it.
std::vector<std::vector<monitored>*> gMonSets;
// Borrowed from gMonSets, which owns the set; null until the first call and again after
// init_pli_builtins.
std::vector<monitored>* gMonArray;

const char kValueText[] = {'0', '1', 'x', 'z'};

int mon_check(int, int) {
  // The interface's version cannot be changed: asking for another one
  // would only report an error on every call.
  acc_initialize();
  for (int i = 1; i <= tf_nump(); ++i) {
    handle h = acc_handle_tfarg(i);
    const int type = h ? acc_fetch_type(h) : 0;
    // The null test comes first so that a null handle is not asked for its size. An error does not
    // end the loop, so each unsuitable argument gets its own message; what passes is a scalar net
    // or register.
    if (!h || (type != accNet && type != accRegister) || acc_fetch_size(h) != 1)
      tf_error("parameter #%d to $my_monitor illegal", i);
  }
  acc_close();
  return 0;
}

// Runs on a value change of a monitored object. It stores the new value and asks for a synchronize
// call; mon_misc prints the line later, when other changes of the same moment may have been stored
// too.
int mon_consume(p_vc_record record) {
  auto* m = reinterpret_cast<monitored*>(record->user_data);
  if (record->vc_reason == logic_value_change || record->vc_reason == sregister_value_change) {
    m->value = short(record->out_value.logic_value);
    tf_isynchronize(gMonInstanceP);
  } else {
    tf_error("Illegal callback from VCL");
  }
  return 1;
}

int mon_call(int, int) {
  acc_initialize();
  gMonInstanceP = tf_getinstance();
  gMonNumParams = tf_nump();
  // The set gets its full size here and must not grow afterwards: acc_vcl_add below is given the
  // address of each record, and a reallocation would leave those addresses dangling.
  gMonSets.push_back(new std::vector<monitored>(size_t(gMonNumParams)));
  gMonArray = gMonSets.back();
  for (int i = 1; i <= gMonNumParams; ++i) {
    monitored& m = (*gMonArray)[size_t(i - 1)];
    m.object = acc_handle_tfarg(i);
    const char* name = acc_fetch_name(m.object);
    // The name is copied because later acc calls may reuse the buffer that acc_fetch_name returns.
    m.name = name ? std::string(name).substr(0, 255) : "";
    const char* v = acc_fetch_value(m.object, "%b", nullptr);
    switch (v ? v[0] : 0) {
      case '0': m.value = 0; break;
      case '1': m.value = 1; break;
      case 'x': case 'X': m.value = 2; break;
      case 'z': case 'Z': m.value = 3; break;
      default: tf_error("Unknown value..."); break;
    }
    acc_vcl_add(m.object, mon_consume, reinterpret_cast<char*>(&m), vcl_verilog_logic);
  }
  acc_close();
  tf_synchronize();
  return 0;
}

int mon_misc(int, int reason, int) {
  if (reason != reason_synch || !gMonArray) return 0;
  std::string line = std::string(tf_strgettime()) + " ";
  // The mask keeps the index within the four letters; a record named q with value 2 adds "q=x ".
  for (const monitored& m : *gMonArray) line += m.name + "=" + kValueText[m.value & 3] + " ";
  io_printf("%s\n", line.c_str());
  return 0;
}

}  // namespace

namespace zembl {
// Links set up by mon_call hold addresses inside these sets, so they must have stopped reporting
// before this runs. Clearing gMonArray makes mon_misc return early until the next $my_monitor
// call.
void init_pli_builtins() {
  for (auto* s : gMonSets) delete s;
  gMonSets.clear();
  gMonArray = nullptr;
  gMonInstanceP = nullptr;
  gMonNumParams = 0;
}
}  // namespace zembl

extern "C" {

// Each row gives the type, the user data, the check, size, call and misc routines, then the task
// name; the row of zeros ends the table. The user data reaches the routines as their first
// argument.
s_tfcell verisystfs[] = {
    {usertask, 0, timeformatcheck, nullptr, timeformatcall, nullptr, const_cast<char*>("$timeformat"), 0, nullptr,
     nullptr, 0, nullptr, nullptr, nullptr, 0},
    {usertask, 0, showallinstances_call, nullptr, showallinstances_call, nullptr, const_cast<char*>("$showallinstances"),
     0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    {usertask, 0, pcheck, nullptr, p_call, pmisc, const_cast<char*>("$p"), 0, nullptr, nullptr, 0, nullptr, nullptr,
     nullptr, 0},
    {usertask, 1, mon_check, nullptr, mon_call, mon_misc, const_cast<char*>("$my_monitor"), 0, nullptr, nullptr, 0,
     nullptr, nullptr, nullptr, 0},
    {usertask, 0, zembl::sdf_check, nullptr, zembl::sdf_call, zembl::sdf_misc, const_cast<char*>("$sdf_annotate"), 0,
     nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    {usertask, 0, zembl::dumpstructure_call, nullptr, zembl::dumpstructure_call, zembl::dumpstructure_misc,
     const_cast<char*>("$$dumpstructure"), 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    {usertask, 0, nullptr, nullptr, zembl::abort_call, nullptr, const_cast<char*>("$$abort"), 0, nullptr, nullptr, 0,
     nullptr, nullptr, nullptr, 0},
    {usertask, 0, nullptr, nullptr, zembl::setvalue_call, nullptr, const_cast<char*>("$$testsetvalue"), 0, nullptr,
     nullptr, 0, nullptr, nullptr, nullptr, 0},
    {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
};

}  // extern "C"
