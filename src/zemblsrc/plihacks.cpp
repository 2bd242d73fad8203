// Diagnostic tasks written as PLI applications: $$dumpstructure walks the
// instance tree through the access routines and prints every object with
// its properties and relations (and traces the lines of what it visits),
// $$testsetvalue writes a value through acc_set_value, $$abort ends the
// run with exit code 2. They use only the task/function and access
// routines, as a user's application would.
#include "zemblsrc/plihacks.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "zemblsrc/pli/acc_user.h"
#include "zemblsrc/pli/veriuser.h"
#include "zemblsrc/print.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/verilog.h"

namespace zembl {

namespace {

constexpr int kBuckets = 4096;

// A link in the chain of one bucket. The record is also listed in gRecords, which is the list it
// is freed from.
struct visited_record {
  handle object;
  visited_record* next;
};

// The depth of the current output, four blanks a level. Each nest_in needs its nest_out, or
// everything printed later is shifted.
int gNesting;
visited_record* gVisited[kBuckets];
// Set when a $$dumpstructure call is checked. Reports for the later reasons are printed only if it
// is set, so a design without the task gets none.
bool gEnabled;
// Every record made, emptied buckets' too: they go back when the engine
// starts over.
std::vector<visited_record*> gRecords;

void nest_in() {
  if (gNesting < 0) _Assert("plihacks", 143);
  ++gNesting;
}

void nest_out() {
  if (gNesting < 1) _Assert("plihacks", 151);
  --gNesting;
}

void line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Puts the indentation in front and cuts the formatted part at 1023 characters. It adds no
// newline, so a format without one leaves the output line open for io_printf. The text goes out
// behind "%s", so a percent sign in a name is not read as a conversion.
void line(const char* fmt, ...) {
  std::string text(size_t(gNesting) * 4, ' ');
  char buf[1024];
  CNumeric c_numeric;
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  text += buf;
  io_printf("%s", text.c_str());
}

// Needed wherever a fetched name is printed or copied, since a std::string must not be built from
// null.
const char* text(const char* s) { return s ? s : "(null)"; }

int bucket_of(handle h) {
  const intptr_t v = reinterpret_cast<intptr_t>(h);
  // Folds the upper bits of the address onto the low 16: 12345678 in hex gives 1234 xor 5678,
  // which is 444C, and so bucket 44C or 1100.
  const intptr_t k = (v >> 16) ^ (v & 0xffff);
  // An address can be negative as a signed number, and so can its remainder; the second step
  // brings -5 to 4091, so the index stays within 0 to 4095.
  return int(((k % kBuckets) + kBuckets) % kBuckets);
}

// Looks the handle up and records it; true when it was seen before.
bool visit(handle h) {
  // The object is recorded at its first visit, before its details are printed. That ends the
  // recursion when a net leads to its driver and the driver back to the net.
  const int b = bucket_of(h);
  for (visited_record* r = gVisited[b]; r; r = r->next)
    if (r->object == h) return true;
  auto* r = static_cast<visited_record*>(shell_malloc(sizeof(visited_record)));
  if (!r) return false;
  // The second list keeps the record reachable when the end of compile empties the buckets.
  gRecords.push_back(r);
  r->object = h;
  r->next = gVisited[b];
  gVisited[b] = r;
  return false;
}

// Null tells the caller to print the number instead; save and restart, for example, have no name
// here.
const char* reason_name(int reason) {
  switch (reason) {
    case reason_checktf: return "checktf";
    case reason_sizetf: return "sizetf";
    case reason_calltf: return "calltf";
    case reason_disable: return "disable";
    case reason_paramvc: return "paramvc";
    case reason_synch: return "synch";
    case reason_finish: return "finish";
    case reason_reactivate: return "reactivate";
    case reason_rosynch: return "rosynch";
    case reason_paramdrc: return "paramdrc";
    case 14: return "interactive";  // what $stop sends
    case reason_endofcompile: return "endofcompile";
    case reason_force: return "force";
    case reason_release: return "release";
    case reason_scope: return "scope";
    default: return nullptr;
  }
}

const char* direction_name(int d) {
  switch (d) {
    case accInput: return "accInput";
    case accOutput: return "accOutput";
    case accInout: return "accInout";
    case 407: return "accMixedIo";
    default: return "unknown";
  }
}

const char* delay_mode_name(int m) {
  switch (m) {
    case 0: return "accDelayModeNone";
    case 1: return "accDelayModePath";
    case 2: return "accDelayModeDistrib";
    case 3: return "accDelayModeUnit";
    case 4: return "accDelayModeZero";
    case 6: return "accDelayModeMTM";
    default: return "unknown";
  }
}

void print_edge(int edge) {
  // The three named edges are tested first, because a posedge or negedge is itself a combination
  // of bits and would otherwise be spelled out. Edges 01 and 10 together print as
  // [accEdge01,accEdge10,].
  if (edge == accNoedge) io_printf("accNoedge");
  else if (edge == accPosedge) io_printf("accPosedge");
  else if (edge == accNegedge) io_printf("accNegedge");
  else {
    io_printf("[");
    static const struct {
      int bit;
      const char* name;
    } kBits[] = {{accEdge01, "accEdge01,"}, {accEdge10, "accEdge10,"}, {accEdge0x, "accEdge0x,"},
                 {accEdgex0, "accEdgex0,"}, {accEdgex1, "accEdgex1,"}, {accEdge1x, "accEdge1x,"}};
    for (const auto& b : kBits)
      if (edge & b.bit) io_printf("%s", b.name);
    io_printf("]");
  }
}

const char* type_name(int type) { return text(acc_fetch_type_str(type)); }

// Declared ahead because the dump routines and dump_object call each other.
void dump_object(handle h);

// Runs one of the acc_next_ routines to its end: null as the second argument asks for the first
// object, and each result is passed back to get the following one. The heading appears even if
// there are no objects.
void walk(const char* heading, handle (*next)(handle, handle), handle reference) {
  line("%s", heading);
  if (!next) return;
  for (handle h = next(reference, nullptr); h; h = next(reference, h)) dump_object(h);
}

void child_of(handle h) {
  handle parent = acc_handle_parent(h);
  line("- is child of %s\n", parent ? text(acc_fetch_fullname(parent)) : "<null>");
}

void value_lines(handle h) {
  // Each value is printed before the next one is fetched, because the access routines may use the
  // same string buffer again.
  line("value(b) = %s\n", text(acc_fetch_value(h, "%b", nullptr)));
  line("value(o) = %s\n", text(acc_fetch_value(h, "%o", nullptr)));
  line("value(h) = %s\n", text(acc_fetch_value(h, "%h", nullptr)));
  line("value(d) = %s\n", text(acc_fetch_value(h, "%d", nullptr)));
}

void size_lines(handle h) {
  const int size = acc_fetch_size(h);
  // Objects of one bit have no range line.
  if (size > 1) {
    int msb = 0, lsb = 0;
    acc_fetch_range(h, &msb, &lsb);
    line("- range is [%d:%d]\n", msb, lsb);
  }
  line("- size is %d\n", size);
}

// The two arrays run in parallel, and count must not exceed either. Each name brings its own
// comma, so the list ends with one.
void properties(handle h, const int* props, const char* const* names, int count) {
  std::string s;
  for (int i = 0; i < count; ++i)
    if (acc_object_of_type(h, props[i])) s += names[i];
  line("- is %s\n", s.c_str());
}

// Serves modules, tasks and functions. The flag adds what only modules have here: delay mode,
// timescale, module paths, specparams and timing checks.
void dump_scope(handle h, bool module) {
  // This outlasts the dump: lineTrace is registered for the scope and prints its source lines as
  // they are executed. It happens once for each recorded scope, since dump_object comes here only
  // on the first visit.
  acc_mod_lcb_add(h, lineTrace, nullptr);
  line("- defname is %s\n", text(acc_fetch_defname(h)));
  // Starts out empty, so a location that is not filled in prints as (null)[0].
  s_location loc{0, nullptr};
  acc_fetch_location(&loc, h);
  line("- location is %s[%d]\n", text(loc.filename), loc.line_no);
  line("- is of type %s[%s]\n", type_name(acc_fetch_type(h)), type_name(acc_fetch_fulltype(h)));
  child_of(h);
  if (module) {
    line("- delay mode is %s\n", delay_mode_name(acc_fetch_delay_mode(h)));
    s_timescale_info ts{0, 0};
    acc_fetch_timescale_info(h, &ts);
    const std::string unit = timescale_unit_text(ts.unit);
    line("- timescale is %s/%s\n", unit.c_str(), timescale_unit_text(ts.precision));
  }
  walk("=> acc_next_child()\n", acc_next_child, h);
  walk("=> acc_next_cell()\n", acc_next_cell, h);
  if (module) walk("=> acc_next_modpath()\n", acc_next_modpath, h);
  walk("=> acc_next_net()\n", acc_next_net, h);
  walk("=> acc_next_parameter()\n", acc_next_parameter, h);
  walk("=> acc_next_port()\n", acc_next_port, h);
  walk("=> acc_next_portout()\n", acc_next_portout, h);
  walk("=> acc_next_primitive()\n", acc_next_primitive, h);
  walk("=> acc_next_scope()\n", acc_next_scope, h);
  if (module) {
    walk("=> acc_next_specparam()\n", acc_next_specparam, h);
    walk("=> acc_next_tchk()\n", acc_next_tchk, h);
  }
  line("=> acc_next()\n");
  // The list of types must end with 0. acc_next takes it as an extra first argument, which is why
  // walk cannot be used here.
  int types[] = {accNamedEvent, accTimeVar, accIntegerVar, accRealVar, accRegister, 0};
  for (handle v = acc_next(types, h, nullptr); v; v = acc_next(types, h, v)) dump_object(v);
}

void dump_net(handle h) {
  child_of(h);
  // The numbers and the names below are matched by position, seven of each.
  static const int kProps[] = {accScalar, accVector, accCollapsedNet, accExpandedVector, 307, accScope, 313};
  static const char* const kNames[] = {"accScalar, ",          "accVector, ", "accCollapsedNet, ",
                                       "accExpandedVector, ",  "accUnexpandedVector, ", "accScope, ",
                                       "accModPathHasIfnone, "};
  properties(h, kProps, kNames, 7);
  size_lines(h);
  value_lines(h);
  line("=> acc_handle_simulated_net()\n");
  // If the simulated net is this net itself, it is already recorded and only its head line is
  // printed.
  if (handle s = acc_handle_simulated_net(h)) dump_object(s);
  walk("=> acc_next_driver()\n", acc_next_driver, h);
  walk("=> acc_next_load()\n", acc_next_load, h);
  walk("=> acc_next_cell_load()\n", acc_next_cell_load, h);
}

void dump_register(handle h) {
  child_of(h);
  static const int kProps[] = {accScalar, accVector};
  static const char* const kNames[] = {"accScalar, ", "accVector, "};
  properties(h, kProps, kNames, 2);
  size_lines(h);
  value_lines(h);
  // The loads follow the values without a heading of their own, unlike those of a net.
  for (handle l = acc_next_load(h, nullptr); l; l = acc_next_load(h, l)) dump_object(l);
}

// Serves ports and primitive terminals. Besides printing, it tests the access routines: looking
// the object up by its parent and its own index must give back the same handle.
void dump_port(handle h, bool terminal) {
  handle parent = acc_handle_parent(h);
  child_of(h);
  const int index = acc_fetch_index(h);
  line("- index is %d\n", index);
  if (terminal) {
    if (acc_handle_terminal(parent, index) != h) tf_error("acc_handle_terminal() test failure\n");
  } else if (acc_handle_port(parent, index) != h) {
    tf_error("acc_handle_port() test failure\n");
  }
  line("- direction is %s\n", direction_name(acc_fetch_direction(h)));
  line(terminal ? "=> acc_handle_conn()\n" : "=> acc_handle_loconn()\n");
  // A terminal leads to what it is connected to, a port to its connection inside the module.
  if (handle c = terminal ? acc_handle_conn(h) : acc_handle_loconn(h)) dump_object(c);
}

void dump_primitive(handle h) {
  line("- defname %s\n", text(acc_fetch_defname(h)));
  child_of(h);
  walk("=> acc_next_terminal()\n", acc_next_terminal, h);
  // Starting from 0 gives a defined output for a delay that is not filled in.
  double rise = 0, fall = 0, z = 0;
  acc_fetch_delays(h, &rise, &fall, &z);
  line("- rising = %g\n", rise);
  line("- falling = %g\n", fall);
  line("- z = %g\n", z);
}

void dump_path(handle h) {
  child_of(h);
  line(acc_handle_condition(h) ? "- condition is present\n"
                                                       : "- condition is not present\n");
  const int polarity = acc_fetch_polarity(h);
  line("- polarity is %s\n", polarity == accPositive   ? "accPositive"
                             : polarity == accNegative ? "accNegative"
                             : polarity == accUnknown  ? "accUnknown"
                                                       : "unknown");
  // Six delays are asked for, one for each transition among 0, 1 and z, and are printed as delay1
  // to delay6.
  double d[6] = {0, 0, 0, 0, 0, 0};
  acc_fetch_delays(h, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]);
  for (int i = 0; i < 6; ++i) line("- delay%d = %g\n", i + 1, d[i]);
  line("=> acc_handle_pathin()\n");
  handle in = acc_handle_pathin(h);
  if (in) dump_object(in);
  line("=> acc_handle_pathout()\n");
  handle out = acc_handle_pathout(h);
  if (out) dump_object(out);
  {
    char* from = in ? acc_fetch_name(in) : nullptr;
    // The name is copied before the second one is fetched, which may overwrite it. The copy also
    // gives the writable text that acc_handle_modpath takes.
    std::string source = text(from);
    char* to = out ? acc_fetch_name(out) : nullptr;
    std::string destination = text(to);
    // A test of the access routine: the path found from its two ends must be this very path.
    if (acc_handle_modpath(acc_handle_parent(h), source.data(), destination.data(), in, out) != h)
      tf_error("acc_handle_modpath() test failure");
  }
  walk("=> acc_next_output()\n", acc_next_output, h);
  walk("=> acc_next_input()\n", acc_next_input, h);
}

void dump_tchk(handle h) {
  child_of(h);
  double d = 0;
  acc_fetch_delays(h, &d);
  line("- delay1 = %g\n", d);
  handle a1 = acc_handle_tchkarg1(h);
  handle a2 = acc_handle_tchkarg2(h);
  {
    handle c1 = a1 ? acc_handle_conn(a1) : nullptr;
    handle c2 = a2 ? acc_handle_conn(a2) : nullptr;
    // Copied for the same reason as the names of a path; a missing connection gives an empty name.
    std::string n1 = c1 ? text(acc_fetch_name(c1)) : "";
    std::string n2 = c2 ? text(acc_fetch_name(c2)) : "";
    // The edges themselves: a check is found by its edge kinds, not by
    // whether it has any.
    const int e1 = a1 ? acc_fetch_edge(a1) : 0;
    const int e2 = a2 ? acc_fetch_edge(a2) : 0;
    // The timing check is looked up by its kind, names, edges and connections, and has to come
    // back as the same handle.
    if (acc_handle_tchk(acc_handle_parent(h), acc_fetch_fulltype(h), n1.data(), e1, n2.data(), e2, c1, c2) != h)
      tf_error("ERROR: acc_handle_tchk() test failure");
  }
  line("- arg 1 is %s\n", a1 ? text(acc_fetch_name(a1)) : "(null)");
  if (a1) dump_object(a1);
  line("- arg 2 is %s\n", a2 ? text(acc_fetch_name(a2)) : "(null)");
  if (a2) dump_object(a2);
}

void dump_timing_terminal(handle h, bool with_condition) {
  child_of(h);
  // Left without a newline: print_edge continues the same output line, and the io_printf after it
  // ends it.
  line("- edge is ");
  print_edge(acc_fetch_edge(h));
  io_printf("\n");
  if (with_condition && acc_handle_condition(h)) line("- has condition\n");
  line("=> acc_handle_conn()\n");
  if (handle c = acc_handle_conn(h)) dump_object(c);
}

void dump_parameter(handle h) {
  child_of(h);
  const int type = acc_fetch_paramtype(h);
  line("- is type %s\n", type == accIntegerParam  ? "accIntegerParam"
                         : type == accRealParam   ? "accRealParam"
                         : type == accStringParam ? "accStringParam"
                                                  : "unknown");
  // The value arrives as a double whatever the type is. A 32-bit integer survives that exactly,
  // and the type decides how the number is read.
  const double v = acc_fetch_paramval(h);
  if (type == accIntegerParam) line("- value is %d\n", int(v));
  else if (type == accRealParam) line("- value is %f\n", v);
  else if (type == accStringParam) {
    // The value of a string parameter designates its text.
    const char* s = reinterpret_cast<const char*>(static_cast<intptr_t>(v));
    line("- value is %s\n", text(s));
  }
}

// Every visit prints the head line, but the details follow only the first time. The nesting goes
// up once for the object and once more for its details, and both steps are undone before the
// return.
void dump_object(handle h) {
  nest_in();
  const bool seen = visit(h);
  const int type = acc_fetch_type(h);
  line("%s[%s] is %s<%s>\n", text(acc_fetch_name(h)), text(acc_fetch_fullname(h)), type_name(type),
       type_name(acc_fetch_fulltype(h)));
  if (!seen) {
    nest_in();
    switch (type) {
      case accModule: dump_scope(h, true); break;
      case accTask:
      case accFunction: dump_scope(h, false); break;
      case accNet: dump_net(h); break;
      case accRegister: dump_register(h); break;
      case accNamedEvent: child_of(h); break;
      case accIntegerVar:
      case accRealVar:
      case accTimeVar:
        child_of(h);
        value_lines(h);
        break;
      case accPort: dump_port(h, false); break;
      case accTerminal: dump_port(h, true); break;
      case accPrimitive: dump_primitive(h); break;
      case accPath: dump_path(h); break;
      case accTchk: dump_tchk(h); break;
      case accTchkTerminal: dump_timing_terminal(h, true); break;
      case accPathTerminal: dump_timing_terminal(h, false); break;
      case accParameter:
      case accSpecparam: dump_parameter(h); break;
      // An object of another type still has its head line and is recorded; only its details are
      // missing.
      default: line("Object of type %s, not yet supported\n", type_name(type)); break;
    }
    nest_out();
  }
  nest_out();
}

}  // namespace

// The text stays valid for the whole run, and each exponent has its own string, so two results can
// be used in one printf. Exponents outside 2 to -15 give "unknown".
const char* timescale_unit_text(int exponent) {
  static const char* const kUnits[] = {"s", "ms", "us", "ns", "ps", "fs"};
  static const char* const kDigits[] = {"100", "10", "1"};
  static std::string texts[18];
  if (exponent > 2 || exponent < -15) return "unknown";
  // 2, 1, 0 are 100 s, 10 s, 1 s; each step of three below goes one unit down.
  const int from_top = 2 - exponent;
  std::string& t = texts[from_top];
  // Built on first use. For -9 from_top is 11, which gives digit entry 2, "1", and unit entry 3,
  // "ns", so "1 ns"; -8 gives "10 ns".
  if (t.empty()) t = std::string(kDigits[from_top % 3]) + " " + kUnits[from_top / 3];
  return t.c_str();
}

// Has the form of a line callback of acc_mod_lcb_add; the third argument is the user data, which
// dump_scope registers as null.
void lineTrace(char* file, int line_no, char*) { io_printf("Executing: %s[%d]\n", text(file), line_no); }

// One routine for all reasons: the check switches the reports on, the end of compile forgets the
// visited objects, and the call itself walks the design.
int dumpstructure_call(int, int reason) {
  acc_initialize();
  switch (reason) {
    case reason_checktf:
      gEnabled = true;
      io_printf("reason type %s\n", "checktf");
      break;
    case reason_sizetf: io_printf("reason type %s\n", "sizetf"); break;
    case reason_calltf:
      io_printf("reason type %s\n", "calltf");
      // Every dump starts at the left margin, whatever an earlier one left behind.
      gNesting = 0;
      // Asks for misctf calls when an argument changes; dumpstructure_misc brings them back here,
      // where their reason is printed.
      tf_asynchon();
      // While the records of an earlier dump are in the buckets, a further call prints only the
      // head lines of the top modules.
      for (handle m = acc_next_topmod(nullptr); m; m = acc_next_topmod(m)) dump_object(m);
      acc_close();
      break;
    case reason_endofcompile:
      if (!gEnabled) break;
      io_printf("reason type %s\n", "endofcompile");
      // Only the buckets are emptied. The records stay in gRecords until init_plihacks frees them.
      for (visited_record*& b : gVisited) b = nullptr;
      break;
    default:
      if (!gEnabled) break;
      if (const char* name = reason_name(reason)) io_printf("reason type %s\n", name);
      else io_printf("unknown reason type %d\n", reason);
      break;
  }
  return 0;
}

// Drops the number of the changed argument, so that misctf can share the routine of the other
// reasons.
int dumpstructure_misc(int data, int reason, int) { return dumpstructure_call(data, reason); }

int setvalue_call(int, int reason) {
  if (reason != reason_calltf) return 0;
  acc_initialize();
  if (tf_nump() != 5) {
    tf_error(" Error: $$setvalue( \"mode\", decl, \"value\", \"format\", delay );");
    return 0;
  }
  static const struct {
    const char* name;
    int model;
  } kModels[] = {{"accNoDelay", accNoDelay},           {"accInertialDelay", accInertialDelay},
                 {"accTransportDelay", accTransportDelay}, {"accPureTransportDelay", accPureTransportDelay},
                 {"accAssignFlag", accAssignFlag},       {"accDeassignFlag", accDeassignFlag},
                 {"accForceFlag", accForceFlag},         {"accReleaseFlag", accReleaseFlag}};
  static const struct {
    const char* name;
    int format;
  } kStrings[] = {{"accStringVal", accStringVal}, {"accBinStrVal", accBinStrVal}, {"accOctStrVal", accOctStrVal},
                  {"accDecStrVal", accDecStrVal}, {"accHexStrVal", accHexStrVal}};
  // Kept as a copy, since the later fetches may reuse the buffer behind the returned text.
  const std::string mode = text(acc_fetch_tfarg_str(1));
  // Stays -1 if no name matches; the names must agree exactly, case included.
  int model = -1;
  for (const auto& m : kModels)
    if (mode == m.name) model = m.model;
  handle object = acc_handle_tfarg(2);
  const std::string value = text(acc_fetch_tfarg_str(3));
  const std::string format = text(acc_fetch_tfarg_str(4));
  s_setval_value v{};
  v.format = -1;
  s_tfexprinfo info{};
  // Lives in the whole function because the value record points into it until acc_set_value has
  // returned.
  std::string str = value;
  if (format == "accScalarVal") {
    v.format = accScalarVal;
    // Every text other than acc0, acc1 and accX counts as z.
    v.value.scalar = value == "acc0" ? acc0 : value == "acc1" ? acc1 : value == "accX" ? accX : accZ;
  } else if (format == "accVectorVal") {
    v.format = accVectorVal;
    // The vector is not copied: the value record takes the pointer that tf_exprinfo put into info.
    // The cast relies on both vector types having the same layout.
    tf_exprinfo(3, &info);
    v.value.vector = reinterpret_cast<p_acc_vecval>(info.expr_value_p);
  } else if (format == "accIntVal") {
    v.format = accIntVal;
    v.value.integer = acc_fetch_tfarg_int(3);
  } else if (format == "accRealVal") {
    v.format = accRealVal;
    v.value.real = acc_fetch_tfarg(3);
  } else {
    for (const auto& s : kStrings)
      if (format == s.name) {
        v.format = s.format;
        v.value.str = str.data();
      }
  }
  // A mode or format outside the lists would hand acc_set_value a record
  // it cannot read: the call does nothing instead.
  if (model < 0 || v.format < 0 || !object) {
    tf_error(" Error: $$setvalue( \"mode\", decl, \"value\", \"format\", delay );");
    // Pairs the acc_initialize above on the early return as well.
    acc_close();
    return 0;
  }
  s_setval_delay delay{};
  // Simulation time is given as two 32-bit halves: tf_getlongp returns the low one and stores the
  // high one through its pointer.
  delay.time.type = accSimTime;
  int high = 0;
  delay.time.low = tf_getlongp(&high, 5);
  delay.time.high = high;
  delay.model = model;
  acc_set_value(object, &v, &delay);
  acc_close();
  return 0;
}

// Brings the access routines into their closed state before it ends the run with exit code 2.
int abort_call(int, int) {
  acc_initialize();
  acc_close();
  shell_exit(2);
}

// Every bucket that is not empty holds records of gRecords: emptying the
// buckets of those records empties the table, without a pass over all of
// its buckets at every start of the engine.
void init_plihacks() {
  for (visited_record* r : gRecords) {
    // The bucket is computed from the record's own handle, so this must come before the record is
    // freed. Several records may share a bucket, and emptying it again changes nothing.
    gVisited[bucket_of(r->object)] = nullptr;
    shell_free(r);
  }
  // The pointers are dangling after the loop and must be dropped before the next dump adds new
  // ones.
  gRecords.clear();
  gNesting = 0;
  gEnabled = false;
}

}  // namespace zembl
