/*
 * Looks up the names of system tasks and functions in two tables, checks their arguments and runs
 * them. Setup stores the code found in the call's node, and argument compilation and execution
 * switch on that code, so a call must be set up before it is compiled or run. Display, strobe,
 * dump, queue and user routines are handed on to other modules, while scope listing, memory
 * loading, log files, conversions and $random are worked out here. Messages take their position
 * from a shared call site that each entry point sets first. A $finish during the run only leaves a
 * pending flag, and the end of the time step acts on it.
 */
#include "zemblsrc/systask.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zemblsrc/client.h"
#include "zemblsrc/codes.h"
#include "zemblsrc/eval.h"
#include "zemblsrc/interact.h"
#include "zemblsrc/io.h"
#include "zemblsrc/parse.h"
#include "zemblsrc/pass2.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/print.h"
#include "zemblsrc/printstats.h"
#include "zemblsrc/pass3.h"
#include "zemblsrc/restart.h"
#include "zemblsrc/shell.h"
#include "zemblsrc/scope.h"
#include "zemblsrc/specify.h"
#include "zemblsrc/store.h"
#include "zemblsrc/strobe.h"
#include "zemblsrc/timescale.h"
#include "zemblsrc/timingcheck.h"
#include "zemblsrc/trace.h"
#include "zemblsrc/vcd.h"
#include "zemblsrc/verilog.h"
#include "zemblsrc/wwaves.h"

namespace zembl {

// Set to 1 once $input has pushed a command file, and back to 0 by init_systask_1.
int prompt_flag;
// The two lookup hooks may stay null, which means that no user routines are registered. When set,
// they are asked before the built-in tables, so a user routine hides a built-in one of the same
// name.
t_tfcell* (*gLookupUserTask)(const char* name);
t_tfcell* (*gLookupUserFunc)(const char* name);

// table_code searches this from the top until the row with the null name, so that row must stay
// last. A new task also needs its place in init_systask, compile_systask_args and exec_systask;
// without a case of its own in compile_systask_args, its arguments are all compiled as
// expressions.
const systask_row systask_info[] = {
    {"$scope", ST_SCOPE},       {"$showscopes", ST_SHOWSCOPES},
    {"$display", ST_DISPLAY},   {"$displayh", ST_DISPLAYH},     {"$displayb", ST_DISPLAYB},   {"$displayo", ST_DISPLAYO},
    {"$write", ST_WRITE},       {"$writeh", ST_WRITEH},         {"$writeb", ST_WRITEB},       {"$writeo", ST_WRITEO},
    {"$fdisplay", ST_FDISPLAY}, {"$fdisplayh", ST_FDISPLAYH},   {"$fdisplayb", ST_FDISPLAYB}, {"$fdisplayo", ST_FDISPLAYO},
    {"$fwrite", ST_FWRITE},     {"$fwriteh", ST_FWRITEH},       {"$fwriteb", ST_FWRITEB},     {"$fwriteo", ST_FWRITEO},
    {"$monitor", ST_MONITOR},   {"$monitorb", ST_MONITORB},     {"$monitorh", ST_MONITORH},   {"$monitoro", ST_MONITORO},
    {"$fmonitor", ST_FMONITOR}, {"$fmonitorb", ST_FMONITORB},   {"$fmonitorh", ST_FMONITORH}, {"$fmonitoro", ST_FMONITORO},
    {"$strobe", ST_STROBE},     {"$strobeb", ST_STROBEB},       {"$strobeh", ST_STROBEH},     {"$strobeo", ST_STROBEO},
    {"$fstrobe", ST_FSTROBE},   {"$fstrobeb", ST_FSTROBEB},     {"$fstrobeh", ST_FSTROBEH},   {"$fstrobeo", ST_FSTROBEO},
    {"$monitoron", ST_MONITORON}, {"$monitoroff", ST_MONITOROFF},
    {"$stop", ST_STOP},         {"$finish", ST_FINISH},       {"$finish_and_return", ST_FINISH_AND_RETURN},
    {"$settrace", ST_SETTRACE}, {"$cleartrace", ST_CLEARTRACE},
    {"$showstats", ST_SHOWSTATS},
    {"$fclose", ST_FCLOSE},
    {"$log", ST_LOG},           {"$nolog", ST_NOLOG},           {"$key", ST_KEY},             {"$nokey", ST_NOKEY},
    {"$input", ST_INPUT},
    {"$showvars", ST_SHOWVARS},
    {"$readmemh", ST_READMEMH}, {"$readmemb", ST_READMEMB},
    {"$wwaves", ST_WWAVES},
    {"$dumpvars", ST_DUMPVARS}, {"$dumpon", ST_DUMPON},         {"$dumpoff", ST_DUMPOFF},     {"$dumpfile", ST_DUMPFILE},
    {"$dumpall", ST_DUMPALL},   {"$dumpflush", ST_DUMPFLUSH},
    {"$update_timings", ST_UPDATE_TIMINGS},
    {"$timeformat", ST_TIMEFORMAT},
    {"$printtimescale", ST_PRINTTIMESCALE},
    {"$q_initialize", ST_Q_INITIALIZE}, {"$q_add", ST_Q_ADD}, {"$q_remove", ST_Q_REMOVE}, {"$q_exam", ST_Q_EXAM},
    {nullptr, 0},
};

// Kept apart from the tasks so that setup can tell an unknown name from a known one called in the
// wrong way, as a task or as a function.
const systask_row sysfunction_info[] = {
    {"$stime", SF_STIME},           {"$time", SF_TIME},             {"$realtime", SF_REALTIME},
    {"$fopen", SF_FOPEN},           {"$random", SF_RANDOM},         {"$test$plusargs", SF_TEST_PLUSARGS},
    {"$realtobits", SF_REALTOBITS}, {"$bitstoreal", SF_BITSTOREAL}, {"$itor", SF_ITOR},
    {"$rtoi", SF_RTOI},             {"$q_full", SF_Q_FULL},         {nullptr, 0},
};

namespace {

// The names of the log and key files that $log and $key opened; they stay
// with the files across runs.
std::string gLogNameKept, gKeyNameKept;

// Where the call being checked stands, so that every message names it.
const char* gSiteFile;
long gSiteLine;

void site_error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void site_error(const char* fmt, ...) {
  // Longer messages are cut to 511 characters and the terminating zero. The finished text is
  // passed on through "%s", so a percent sign in a file or task name is not read as a format
  // again.
  char text[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  if (gSiteFile) error_with_file_and_line(gSiteFile, gSiteLine, "%s", text);
  else error("%s", text);
}

// Finds a name by exact, case sensitive comparison. The result -1 stands for both a null and an
// unknown name, and callers test for a negative value, so no code in the tables may be negative.
int table_code(const systask_row* table, const char* name) {
  if (!name) return -1;
  for (const systask_row* r = table; r->name; ++r)
    if (!std::strcmp(r->name, name)) return r->code;
  return -1;
}

// Whether the node has one of the given codes. A null node gives false, so a missing argument
// needs no test of its own before the call.
bool decl_is(tree_node* e, std::initializer_list<int> codes) {
  if (!e) return false;
  for (int c : codes)
    if (e->code == c) return true;
  return false;
}

// A hierarchical name passes although it is not resolved yet; for $scope, exec_scope searches for
// it when the statement runs.
bool is_block_arg(tree_node* e) {
  return e && (e->code == BLOCK_DECL || TREE_CODE_CLASS(e->code) == 'b' ||
               (e->code == IDENTIFIER_NODE && (e->flags & TF_HIERARCHICAL)));
}

// Gets the radix from the position of a code in its group of four, so the codes must keep their
// numbering: each group starts with the decimal form at a multiple of four plus one. A remainder
// of 1 means hexadecimal up to ST_FWRITEO and binary after it.
int display_radix(int code) {
  // Display and write families list h before b; monitor and strobe b before h.
  const int k = (code - 1) % 4;
  if (code <= ST_FWRITEO) return k == 0 ? DEC : k == 1 ? HEX : k == 2 ? BIN : OCT;
  return k == 0 ? DEC : k == 1 ? BIN : k == 2 ? HEX : OCT;
}

// Relies on the codes of each file family being consecutive, from the plain form to the one ending
// in o.
bool has_file_arg(int code) {
  return (code >= ST_FDISPLAY && code <= ST_FWRITEO) || (code >= ST_FMONITOR && code <= ST_FMONITORO) ||
         (code >= ST_FSTROBE && code <= ST_FSTROBEO);
}

// Evaluates an argument and reads its bits as characters, which is how file names reach $readmemh,
// $log, $input and $fopen. A missing argument gives an empty string.
std::string arg_text(tree_node* expr) {
  if (!expr) return "";
  disp_value v;
  disp_eval(expr, &v);
  return bits_to_string(v.g.data(), v.nbits);
}

// The width of an argument as far as it is known before elaboration sizes
// the declarations.
uint32_t expr_width(tree_node* e) {
  // A result of 0 means that the width is not known yet. The index check of $readmemh therefore
  // lets such an argument through, but refuses a time variable, which counts as 64 bits.
  if (e->width) return e->width;
  return e->code == TIME_DECL ? 64 : e->code == INTEGER_DECL ? 32 : 0;
}

// Nets and parameters are not variables here. A select passes by its own code without a look at
// what it selects from, and a hierarchical name passes because its target is not known yet.
bool is_variable(tree_node* e) {
  return decl_is(e, {INTEGER_DECL, TIME_DECL, REG_VECTOR_DECL, REG_SCALAR_DECL}) ||
         decl_is(e, {BIT_REF, PART_REF, ARRAY_REF}) || (e && e->code == IDENTIFIER_NODE && (e->flags & TF_HIERARCHICAL));
}

// The arguments from the first output on take the task's results.
void outputs_are_variables(tree_node* args, int first, const char* name) {
  // The parameter first counts from 0 and the message from 1: with first 2, the third and fourth
  // arguments are checked. An argument left empty is refused too, since is_variable is false for
  // null.
  int k = 0;
  for (tree_node* a = args; a; a = a->chain, ++k)
    if (k >= first && !is_variable(TREE_PURPOSE(a)))
      site_error("Argument %d of %s must be a variable: it takes a result", k + 1, name);
}

// A null statement clears the site, and site_error then reports without a position.
void set_site(tree_node* stmt) {
  gSiteFile = stmt ? TREE_FILE(stmt) : nullptr;
  gSiteLine = stmt ? long(TREE_LINE(stmt)) : 0;
}

}  // namespace

namespace {

// The seed of $random without a seed variable.
int32_t gRandomSeed;

}  // namespace

// One draw of dist_uniform over [INT_MIN, INT_MAX] from seed, which moves on.
int32_t random_draw(int32_t& seed) {
  // The standard's uniform(): the seed's top bits as the mantissa of a
  // float in [1, 2), the seed stepped by the linear congruence first.
  if (seed == 0) seed = 259341593;
  // The step is done in unsigned arithmetic, where overflow wraps, as the generator needs; in
  // signed arithmetic it would be undefined. A seed of 0 was replaced by 259341593 above, and this
  // line turns that into -1844104698.
  seed = int32_t(uint32_t(seed) * 69069u + 1u);
  union {
    float f;
    uint32_t u;
  } bits;
  // The top 23 bits of the seed become the mantissa, and 0x3f800000 is the sign and exponent of
  // 1.0f, so the float read back lies from 1 up to, but not including, 2.
  bits.u = (uint32_t(seed) >> 9) | 0x3f800000u;
  double c = double(bits.f);
  // The constant is 2 to the power -23, the spacing of floats in that range. It fills in low bits
  // that the 23 bit mantissa cannot give.
  c = c + c * 0.00000011920928955078125;
  const double a = -2147483648.0, b = 2147483647.0;
  double r = (b - a) * (c - 1.0) + a;
  // These two steps stretch the range from 2^32 - 1 to 2^32 wide. The formula and its order must
  // stay as they are, since any other rounding would change the sequence of random numbers that
  // users compare between runs.
  r = (r + 2147483648.0) / 4294967295.0;
  r = r * 4294967296.0 - 2147483648.0;
  // The cast cuts toward zero, so 1 is taken off a negative value first: -2.5 becomes -3. For the
  // largest mantissa c ends just above 2 and r above 2147483647, which 64 bits hold and the next
  // line wraps to 32. A seed of 0 gives 303379748 as the first draw.
  const int64_t i = r >= 0 ? int64_t(r) : int64_t(r - 1);
  return int32_t(uint32_t(uint64_t(i)));
}

// Returns the code of a task, ST_USER_TASK with the cell filled for a user's own, or -1 for an
// unknown name. The cell is always written, and is null for built-in and unknown tasks.
int lookup_systask(const char* name, t_tfcell** cell) {
  *cell = gLookupUserTask ? gLookupUserTask(name) : nullptr;
  if (*cell) return ST_USER_TASK;
  return table_code(systask_info, name);
}

// The counterpart of lookup_systask for functions, with SF_USER_FUNCTION for a user's own.
int lookup_sysfunction(const char* name, t_tfcell** cell) {
  *cell = gLookupUserFunc ? gLookupUserFunc(name) : nullptr;
  if (*cell) return SF_USER_FUNCTION;
  return table_code(sysfunction_info, name);
}

int count_args(tree_node* node) {
  tree_node* args;
  if (node->code == SYS_TASK_STMT) {
    args = SYSTASK_ARGS(node);
  } else if (node->code == SYSFUNCTION_REF) {
    args = SYSFUNC_ARGS(node);
  } else {
    site_error("Illegal node type");
    return 0;
  }
  // Empty parentheses leave one list element without an expression, which counts as no arguments.
  // Later empty arguments do count: (a,,b) gives 3, so code that walks the list must still test
  // each TREE_PURPOSE for null.
  if (!args || !TREE_PURPOSE(args)) return 0;
  int n = 0;
  for (; args; args = args->chain) ++n;
  return n;
}

bool args_zero(int count, const char* name) {
  if (count == 0) return true;
  site_error("Unexpected arguments in system function '%s'", name);
  return false;
}

// Reports a wrong count and returns whether it was right. Callers look at the first argument only
// after a true result, because the list may be null otherwise.
bool args_one(int count, const char* name) {
  if (count == 1) return true;
  if (count == 0) site_error("Missing arguments in call to system function '%s'", name);
  else site_error("Unexpected arguments in system function '%s'", name);
  return false;
}

bool args_zero_or_one(int count, const char* name) {
  if (count < 2) return true;
  site_error("Unexpected arguments in system function '%s'", name);
  return false;
}

std::string bits_to_string(const group* g, uint32_t nbits) {
  std::string s;
  // Goes from the most significant byte down, since a Verilog string keeps its first character
  // there. Zero bytes are skipped wherever they stand, which drops the padding of a short string
  // in a wide register: the 24 bits 0x004142 give "AB".
  for (uint32_t i = (nbits + 7) / 8; i-- > 0;) {
    const uint32_t pos = i * 8;
    uint32_t c = (g[pos >> 5].aval >> (pos & 31)) & 0xffu;
    // The top byte may be incomplete. With 12 bits it starts at position 8 and keeps 12 - 8 = 4
    // bits; whatever lies above the width in the group must not turn into a character.
    if (pos + 8 > nbits) c &= (1u << (nbits - pos)) - 1;
    if (c) s += char(c);
  }
  return s;
}

// Returns false only when the name is not that of a task. Wrong arguments are reported by
// init_systask, but the result is still true, so it does not tell whether the call was free of
// errors.
bool systask_setup(tree_node* stmt) {
  set_site(stmt);
  t_tfcell* cell = nullptr;
  const int code = lookup_systask(SYSTASK_NAME(stmt), &cell);
  if (code < 0) {
    t_tfcell* fcell = nullptr;
    // The name is looked up among the functions just to choose the better message; the cell found
    // here is not used.
    if (lookup_sysfunction(SYSTASK_NAME(stmt), &fcell) >= 0)
      site_error("'%s' is a function; it cannot be called as a task", SYSTASK_NAME(stmt));
    else
      site_error("Unknown system task '%s'", SYSTASK_NAME(stmt));
    return false;
  }
  // The code has to be in the node before init_systask runs, which reads it from there to choose
  // its checks.
  SYSTASK_CODE(stmt) = code;
  SYSTASK_TFCELL(stmt) = cell;
  init_systask(stmt);
  return true;
}

void sysfunction_setup(tree_node* ref, tree_node* scope) {
  gSiteFile = SYSFUNC_FILE(ref);
  gSiteLine = long(SYSFUNC_LINE(ref));
  t_tfcell* cell = nullptr;
  const int code = lookup_sysfunction(SYSFUNC_NAME(ref), &cell);
  if (code < 0) {
    t_tfcell* tcell = nullptr;
    if (lookup_systask(SYSFUNC_NAME(ref), &tcell) >= 0)
      site_error("'%s' is a system task; it cannot be called as a function", SYSFUNC_NAME(ref));
    else
      site_error("Unknown system function '%s'", SYSFUNC_NAME(ref));
    // An unknown function still gets a width, so that the expression around it can be sized after
    // the error.
    ref->width = 32;
    return;
  }
  // Needed at run time: the time functions convert the current time to the time unit of this
  // scope.
  SYSFUNC_SCOPE(ref) = scope;
  SYSFUNC_CODE(ref) = code;
  SYSFUNC_TFCELL(ref) = cell;
  init_sysfunction(ref);
  // The conversions read their argument declaration directly, not through
  // a code list of the expression: a continuous assignment or an event
  // control over one must still watch it.
  if (code == SF_REALTOBITS || code == SF_BITSTOREAL || code == SF_ITOR || code == SF_RTOI) {
    tree_node* first = SYSFUNC_ARGS(ref) ? TREE_PURPOSE(SYSFUNC_ARGS(ref)) : nullptr;
    // Class 'd' is a declaration. An argument that is itself an expression is left out here.
    if (first && TREE_CODE_CLASS(first->code) == 'd') maybe_build_marker(first);
  }
}

// Leaves the compiled form of each argument in TREE_VALUE. One that is already there is kept, so a
// second call does not compile again, and empty arguments are skipped.
void arg_common(tree_node* args) {
  for (tree_node* a = args; a; a = a->chain)
    if (TREE_PURPOSE(a) && !TREE_VALUE(a)) TREE_VALUE(a) = reinterpret_cast<tree_node*>(pass3_expr(TREE_PURPOSE(a)));
}

// Runs after setup, as it needs the stored code. A task whose arguments name a scope, a memory or
// a declaration must be listed as an exception, or the name would be compiled as a value.
void compile_systask_args(tree_node* stmt) {
  switch (int(SYSTASK_CODE(stmt))) {
    case ST_SCOPE: case ST_SHOWSCOPES: case ST_NOLOG: case ST_NOKEY: case ST_MONITORON: case ST_MONITOROFF:
    case ST_DUMPON: case ST_DUMPOFF: case ST_DUMPALL: case ST_DUMPFLUSH: case ST_UPDATE_TIMINGS: case ST_READMEMH:
    case ST_READMEMB: case ST_WWAVES: case ST_DUMPVARS: case ST_USER_TASK: case ST_PRINTTIMESCALE:
      // checked and prepared by their own setup, or without arguments
      break;
    case ST_SHOWVARS:
      // the declaration itself is what $showvars lists
      break;
    default:
      arg_common(SYSTASK_ARGS(stmt));
      break;
  }
}

// Checks the arguments by task and reports errors at the call's own position. It changes little in
// the tree itself: $dumpvars gets its targets, and user tasks and the display families have setups
// of their own.
void init_systask(tree_node* stmt) {
  set_site(stmt);
  const int code = int(SYSTASK_CODE(stmt));
  const char* name = SYSTASK_NAME(stmt);
  const int count = count_args(stmt);
  tree_node* args = SYSTASK_ARGS(stmt);
  switch (code) {
    case ST_SCOPE:
      if (args_one(count, name) && !is_block_arg(TREE_PURPOSE(args)))
        site_error("Illegal argument type for $scope system task");
      break;
    case ST_SHOWSCOPES: case ST_NOLOG: case ST_NOKEY: case ST_MONITORON: case ST_MONITOROFF: case ST_DUMPON: case ST_DUMPOFF:
    case ST_DUMPALL: case ST_DUMPFLUSH: case ST_UPDATE_TIMINGS:
      args_zero(count, name);
      break;
    case ST_SHOWVARS:
      if (count > 1) site_error("Unexpected arguments in system task $showvars");
      break;
    case ST_LOG:
    case ST_KEY:
      if (count > 1 || (args && !TREE_PURPOSE(args) && count > 0))
        site_error("Unexpected arguments in system task %s", name);
      break;
    case ST_FCLOSE: case ST_INPUT: case ST_DUMPFILE:
      args_one(count, name);
      break;
    case ST_FINISH_AND_RETURN:
      // The status is a number a shell can test: integer valued.
      if (args_one(count, name)) {
        tree_node* status = TREE_PURPOSE(args);
        if (is_string(status) || is_block_arg(status) || status->code == REAL_CST || (status->flags & TF_REAL))
          site_error("Illegal argument type for %s", name);
      }
      break;
    case ST_READMEMH:
    case ST_READMEMB: {
      if (count < 2) {
        site_error("Missing arguments in call to %s", name);
        break;
      }
      if (count > 4) {
        site_error("Too many arguments in call to %s", name);
        break;
      }
      if (!TREE_PURPOSE(args)) {
        site_error("Missing file name in call to %s", name);
        break;
      }
      // The count of at least 2 was checked above, so the second list element exists; its
      // expression may still be null, which decl_is refuses.
      tree_node* memory = TREE_PURPOSE(args->chain);
      if (!decl_is(memory, {ARRAY_DECL})) {
        site_error("Second argument to %s must be an array", name);
        break;
      }
      for (tree_node* a = args->chain->chain; a; a = a->chain) {
        if (!TREE_PURPOSE(a)) {
          site_error("Missing argument in call to %s", name);
          break;
        }
        if (expr_width(TREE_PURPOSE(a)) > 32) site_error("Array index must be within 32 bits");
      }
      break;
    }
    case ST_WWAVES:
      // The arguments come in pairs of label and signal, so the loop moves on by two. A label at
      // the end without a signal is caught by the test of sig.
      for (tree_node* a = args; a && count > 0; a = a->chain ? a->chain->chain : nullptr) {
        if (!is_string(TREE_PURPOSE(a))) {
          site_error("Missing label in call to %s", name);
          break;
        }
        tree_node* sig = a->chain ? TREE_PURPOSE(a->chain) : nullptr;
        if (!sig) {
          site_error("Missing argument in call to %s", name);
          break;
        }
        if (sig->code == ARRAY_REF) {
          site_error("Illegal array reference in call to %s", name);
          break;
        }
        if (is_string(sig)) {
          site_error("Missing signal in call to %s", name);
          break;
        }
      }
      break;
    case ST_USER_TASK: pli_setup_task(stmt); break;
    case ST_PRINTTIMESCALE:
      if (count > 1) site_error("Unexpected arguments in system task %s", name);
      else if (count == 1 && !is_block_arg(TREE_PURPOSE(args)) && TREE_PURPOSE(args)->code != IDENTIFIER_NODE)
        site_error("Illegal argument type for %s", name);
      break;
    case ST_Q_INITIALIZE: case ST_Q_ADD: case ST_Q_REMOVE: case ST_Q_EXAM:
      // The result arguments sit at the end: $q_remove writes from its second argument on, $q_exam
      // from its third, and the other two only the fourth.
      if (count != 4) site_error("%s takes 4 arguments", name);
      else if (code == ST_Q_REMOVE || code == ST_Q_EXAM) outputs_are_variables(args, code == ST_Q_REMOVE ? 1 : 2, name);
      else outputs_are_variables(args, 3, name);
      break;
    case ST_DUMPVARS:
      // A statement typed while a dump runs must not forget that dump.
      if (!gInSimulation) dumpvars_reset();
      if (count > 0) {
        if (is_block_arg(TREE_PURPOSE(args))) site_error("Illegal type in first argument of $dumpvars");
        for (tree_node* a = args->chain; a; a = a->chain) {
          // The target is resolved against the scope of the statement and left in the third slot
          // of the argument, which is null after an error.
          tree_node* target = dumpvars_target(TREE_PURPOSE(a), STMT_SCOPE(stmt));
          TREE_3RD(a) = target;
          if (!target) site_error("Illegal argument in $dumpvars list");
        }
      }
      break;
    default:
      if (code >= ST_DISPLAY && code <= ST_FSTROBEO && !disp_common(stmt, display_radix(code), has_file_arg(code), true))
        site_error("Illegal arguments in call to %s", name);
      break;
  }
}

void init_sysfunction(tree_node* ref) {
  gSiteFile = SYSFUNC_FILE(ref);
  gSiteLine = long(SYSFUNC_LINE(ref));
  // A first value that the cases replace. The width and the flags set here decide how the
  // expression around the call is sized and whether its result counts as real or signed, so they
  // must agree with what exec_sysfunc gives back.
  ref->width = 1;
  const char* name = SYSFUNC_NAME(ref);
  const int count = count_args(ref);
  tree_node* first = SYSFUNC_ARGS(ref) ? TREE_PURPOSE(SYSFUNC_ARGS(ref)) : nullptr;
  switch (int(SYSFUNC_CODE(ref))) {
    case SF_TIME:
      args_zero(count, name);
      ref->width = 64;
      break;
    case SF_STIME:
      args_zero(count, name);
      ref->width = 32;
      break;
    case SF_REALTIME:
      args_zero(count, name);
      ref->width = 32;
      ref->flags |= TF_REAL;
      break;
    case SF_FOPEN:
      args_one(count, name);
      ref->width = 32;
      break;
    case SF_RANDOM:
      if (args_zero_or_one(count, name) && count == 1) {
        // The seed must be a whole variable, since exec_sysfunc writes the new seed straight into
        // its storage. After an error SYSFUNC_SEED is not set here.
        if (!decl_is(first, {INTEGER_DECL, TIME_DECL, REG_VECTOR_DECL})) site_error("Illegal arguments in call to $random");
        else SYSFUNC_SEED(ref) = first;
      }
      ref->width = 32;
      ref->flags |= TF_INTEGER;  // a signed integer
      break;
    case SF_TEST_PLUSARGS:
      args_one(count, name);
      ref->width = 1;
      break;
    // A variable of the wrong kind is refused; any expression is taken,
    // converted as an assignment would convert it.
    case SF_REALTOBITS:
      if (args_one(count, name) && TREE_CODE_CLASS(first->code) == 'd' && !decl_is(first, {REAL_DECL, PARAM_DECL}))
        site_error("Illegal argument in call to $realtobits");
      ref->width = 64;
      break;
    case SF_BITSTOREAL:
      if (args_one(count, name) && TREE_CODE_CLASS(first->code) == 'd' &&
          !decl_is(first, {INTEGER_DECL, TIME_DECL, REG_VECTOR_DECL, NET_VECTOR_DECL, PARAM_DECL}))
        site_error("Illegal argument in call to $bitstoreal");
      ref->width = 32;
      ref->flags |= TF_REAL;
      break;
    case SF_USER_FUNCTION: pli_setup_function(ref); break;
    case SF_ITOR:
      args_one(count, name);
      ref->width = 32;
      ref->flags |= TF_REAL;
      break;
    case SF_RTOI:
      args_one(count, name);
      ref->width = 32;
      ref->flags |= TF_INTEGER;
      break;
    case SF_Q_FULL:
      if (count != 2) site_error("%s takes 2 arguments", name);
      else if (!is_variable(TREE_PURPOSE(SYSFUNC_ARGS(ref)->chain)))
        site_error("The status argument of %s must be a variable", name);
      ref->width = 32;
      ref->flags |= TF_INTEGER;
      break;
    default: break;
  }
}

// ---- run-time sides of the scope, variable and memory tasks ----

namespace {

// An exit status with unknown bits says nothing about success, and one
// whose low byte is 0 would read as success to the shell: both end the run
// as failed.
int finish_status(tree_node* expr) {
  disp_value v;
  disp_eval(expr, &v);
  if (v.g.empty() || v.g[0].bval) {
    warning("The exit status of $finish_and_return is unknown; the run ends with status 1");
    return 1;
  }
  // Examples: 3 stays 3 and 0 stays 0, but 256 becomes 1, because its low byte is 0 although it
  // was meant as a failure.
  const int status = int(int32_t(v.g[0].aval));
  return status != 0 && (status & 0xff) == 0 ? 1 : status;
}

// Gives an empty string instead of null when there is no name, so the result can go straight into
// a "%s".
const char* decl_name_text(tree_node* d) {
  tree_node* n = d ? DECL_NAME(d) : nullptr;
  return n && n->code == IDENTIFIER_NODE ? IDENTIFIER_POINTER(n) : "";
}

const char* block_text(tree_node* b) {
  tree_node* n = BLOCK_NAME(b);
  return n && n->code == IDENTIFIER_NODE ? IDENTIFIER_POINTER(n) : "";
}

void exec_scope(tree_node* arg) {
  if (!arg) return;
  if (arg->code == BLOCK_DECL) {
    if (tree_node* block = DECL_REDIRECT(arg)) look_for_and_set_scope(block);
    else error("'%s' not declared", decl_name_text(arg));
  } else if (arg->code == IDENTIFIER_NODE && (arg->flags & TF_HIERARCHICAL)) {
    const std::string path = IDENTIFIER_POINTER(arg);
    // The path is first searched with false, and searched again with true only when that found
    // something, so a wrong path does not reach the second search.
    tree_node* found = search_scope(path.c_str(), false);
    if (found && found != gErrorMarkNode) search_scope(path.c_str(), true);
  } else if (TREE_CODE_CLASS(arg->code) == 'b') {
    look_for_and_set_scope(arg);
  }
}

void exec_showscopes() {
  printf_V("Directory of scopes at current scope level:\n");
  if (gCurrentScope) {
    // Only a module holds instances, so the loop condition tests the code of the current scope as
    // well; in a task or a named block the list is passed over.
    for (tree_node* item = BLOCK_BODY(gCurrentScope); gCurrentScope->code == MODULE_BLOCK && item; item = item->chain)
      if (item->code == INSTANCE_NODE && INSTANCE_BLOCK(item))
        printf_V("module (%s), instance (%s)\n", MODULE_NAME(INSTANCE_BLOCK(item)), block_text(INSTANCE_BLOCK(item)));
    for (tree_node* b = BLOCK_DOWN(gCurrentScope); b; b = b->chain) {
      switch (b->code) {
        case TASK_BLOCK: printf_V("task (%s)\n", block_text(b)); break;
        case FUNCTION_BLOCK: printf_V("function (%s)\n", block_text(b)); break;
        case NAMED_BLOCK: printf_V("named block (%s)\n", block_text(b)); break;
        default: break;
      }
    }
  }
  printf_V("\nCurrent scope is (");
  print_scope(1, gCurrentScope);
  printf_V(")\n");
  print_top_modules();
}

void showvar(tree_node* d) {
  if (!d || d == gErrorMarkNode) return;
  // A shadow node stands in for a declaration, which is found through its chain.
  if (d->code == SHADOW_REF || d->code == SHADOW_LVAL_REF) d = d->chain;
  if (!d || d->code == ARRAY_DECL || TREE_CODE_CLASS(d->code) != 'd') return;
  printf_V("%s (", decl_name_text(d));
  print_scope(1, DECL_CONTEXT(d));
  printf_V(") ");
  // The name and type are printed from d, but the value may come from v: a net that was merged
  // into another has its value in the storage of that one. Block declarations are excluded because
  // their redirect leads to a block and not to a net.
  tree_node* v = d;
  if (d->code != BLOCK_DECL && is_net_code(d->code) && DECL_REDIRECT(d) && DECL_STORAGE(DECL_REDIRECT(d)))
    v = DECL_REDIRECT(d);
  const group* g = static_cast<const group*>(DECL_STORAGE(v));
  auto value = [&] {
    const uint32_t w = v->width ? v->width : 1;
    if (g) trace_result(g, w, w, d->code == INTEGER_DECL);
  };
  switch (d->code) {
    case REG_VECTOR_DECL:
      printf_V("reg [%lu, %lu] = ", (unsigned long)DECL_MSB_VALUE(v), (unsigned long)DECL_LSB_VALUE(v));
      value();
      break;
    case REG_SCALAR_DECL: printf_V("reg = "); value(); break;
    case NET_VECTOR_DECL:
      printf_V("%s [%lu, %lu] = ", decl_type(d), (unsigned long)DECL_MSB_VALUE(v), (unsigned long)DECL_LSB_VALUE(v));
      value();
      break;
    case NET_SCALAR_DECL: printf_V("%s = ", decl_type(d)); value(); break;
    case INTEGER_DECL: printf_V("integer = "); value(); break;
    case PARAM_DECL: printf_V("parameter = "); value(); break;
    case SPECPARAM_DECL: printf_V("specparam = "); value(); break;
    case BLOCK_DECL: {
      tree_node* b = DECL_REDIRECT(d);
      const int c = b ? b->code : 0;
      printf_V("%s\n", c == MODULE_BLOCK ? "MODULE" : c == TASK_BLOCK ? "TASK" : c == FUNCTION_BLOCK ? "FUNCTION"
                                                                                                 : "NAMED BLOCK");
      return;
    }
    default: break;
  }
  // A merged port's net was last written as the net it is a name of.
  tree_node* last = is_net_code(v->code) ? net_root(v) : v;
  // The place and time of the last write are printed only with variable debugging on. A variable
  // without a recorded source shows as untouched.
  if (!gVariableDebuggingOn) {
    printf_V("\n");
  } else if (tree_node* src = DECL_LAST_SOURCE(last)) {
    const char* file = DECL_LAST_FILE(last);
    printf_V("\t[line %lu, file '%s', time ", (unsigned long)TREE_LINE(src), file ? file : "");
    const uint64_t t = DECL_LAST_TIME(last);
    // The time is recorded as one 64 bit number and is split into the halves that Time64 holds.
    print_time(Time64{uint32_t(t >> 32), uint32_t(t)});
    printf_V("]\n");
  } else {
    printf_V("\t[** Untouched **]\n");
  }
}

void exec_showvars(tree_node* stmt) {
  tree_node* args = SYSTASK_ARGS(stmt);
  if (args && TREE_PURPOSE(args)) {
    tree_node* a = TREE_PURPOSE(args);
    if (a->code == IDENTIFIER_NODE && (a->flags & TF_HIERARCHICAL)) a = resolve_hierarchical_name(a);
    showvar(a);
    return;
  }
  if (!gCurrentScope) return;
  // Without an argument, the declarations of the current scope come first and its ports after
  // them; showvar passes over memories.
  for (tree_node* d = BLOCK_DECLS(gCurrentScope); d; d = d->chain) showvar(d);
  for (tree_node* d = BLOCK_PORTS(gCurrentScope); d; d = d->chain) showvar(d);
}

// A value of an index argument: false when it has x or z bits.
bool index_arg(tree_node* expr, uint32_t* out) {
  disp_value v;
  disp_eval(expr, &v);
  // Only the lowest group is read, so a value wider than 32 bits counts by its low 32 bits.
  if (v.g[0].bval) return false;
  *out = v.g[0].aval;
  return true;
}

// One word of a memory file into the groups of a word: hexadecimal or
// binary digits, x, z and ? (z) among them.
void parse_word(const std::string& digits, int radix, uint32_t nbits, std::vector<group>& g) {
  g.assign(size_t(top_group(nbits ? nbits : 1)) + 1, group{0, 0});
  const int step = radix == HEX ? 4 : 1;
  uint32_t pos = 0;
  // Digits are taken from the right, least significant first. A short word leaves zeros above it,
  // and bits of the top digit beyond nbits are dropped: "fff" into 10 bits gives 0x3ff.
  for (size_t i = digits.size(); i-- > 0 && pos < nbits;) {
    const char c = char(std::tolower(static_cast<unsigned char>(digits[i])));
    uint32_t a = 0, b = 0;
    const uint32_t all = step == 4 ? 0xfu : 1u;
    // x sets both planes and z only bval. The hexadecimal word "1x" in 8 bits thus gives aval 0x1f
    // and bval 0x0f.
    if (c == 'x') a = b = all;
    else if (c == 'z' || c == '?') b = all;
    else a = uint32_t(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
    for (int k = 0; k < step && pos < nbits; ++k, ++pos) {
      g[pos / 32].aval |= ((a >> k) & 1u) << (pos % 32);
      g[pos / 32].bval |= ((b >> k) & 1u) << (pos % 32);
    }
  }
}

// Must have accepted every digit before parse_word runs, which takes any other letter for a
// hexadecimal digit.
bool word_digit_ok(char c, int radix) {
  const char l = char(std::tolower(static_cast<unsigned char>(c)));
  if (l == 'x' || l == 'z' || l == '?') return true;
  if (radix == HEX) return std::isxdigit(static_cast<unsigned char>(l)) != 0;
  return l == '0' || l == '1';
}

// The integer argument of a conversion: its lowest 32 bits as a signed
// integer, bits that are x or z taken as zeros; a narrower signed value
// keeps its sign.
int32_t conversion_integer(const disp_value& v) {
  uint32_t bits = v.g[0].aval & ~v.g[0].bval;
  if (v.nbits > 0 && v.nbits < 32) {
    // Example: the 4 bit value 1110 gives -2 when signed, as bit 3 is copied into all the bits
    // above, and 14 when unsigned.
    const uint32_t mask = gMaskRight1[v.nbits];
    bits &= mask;
    if (v.is_signed && (bits >> (v.nbits - 1) & 1u)) bits |= ~mask;
  }
  return int32_t(bits);
}

}  // namespace

// Loads a memory from a text file of words, comments and @ addresses. Words stored before an error
// stay in the memory, since nothing is undone. The name of the memory is resolved here when it is
// hierarchical, and anything but a memory ends the call without a message.
void do_readmem(tree_node* stmt, int radix) {
  set_site(stmt);
  const char* task = SYSTASK_NAME(stmt);
  tree_node* args = SYSTASK_ARGS(stmt);
  if (!args || !args->chain) return;
  const std::string file = arg_text(TREE_PURPOSE(args));
  tree_node* memory = TREE_PURPOSE(args->chain);
  if (memory && memory->code == IDENTIFIER_NODE && (memory->flags & TF_HIERARCHICAL))
    memory = resolve_hierarchical_name(memory);
  if (!memory || memory->code != ARRAY_DECL) return;
  FILE* f = std::fopen(file.c_str(), "r");
  if (!f) {
    site_error("Cannot open readmem file '%s'", file.c_str());
    return;
  }
  // The whole file is read and closed before parsing, so the loop below can stop at any word
  // without having to close it.
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
  std::fclose(f);

  const uint32_t first = uint32_t(ARRAY_FIRST_VALUE(memory)), second = uint32_t(ARRAY_SECOND_VALUE(memory));
  // Words go from the lowest address up unless a start above the finish is
  // given: the 1995 text and its examples disagree for a memory declared
  // high to low, and the common simulators follow the 2005 revision here.
  uint32_t start = std::min(first, second), end = 0xffffffffu;
  bool haveEnd = false;
  tree_node* third = args->chain->chain;
  const bool haveStart = third && TREE_PURPOSE(third);
  if (third && TREE_PURPOSE(third) && !index_arg(TREE_PURPOSE(third), &start)) {
    site_error("Illegal index value in call to %s", task);
    return;
  }
  if (third && third->chain && TREE_PURPOSE(third->chain)) {
    if (!index_arg(TREE_PURPOSE(third->chain), &end)) {
      site_error("Illegal index value in call to %s", task);
      return;
    }
    haveEnd = true;
  }
  // Both ends count: from 2 to 5 are 4 words, and from 5 to 2 as well. Without a finish the value
  // is not used.
  const uint32_t expected = haveEnd ? (start <= end ? end - start + 1 : start - end + 1) : 0;
  // Without a finish, end is the largest address and the direction is always up; only a given
  // finish below the start loads downward.
  const int stepDir = start > end ? -1 : 1;
  uint32_t address = start;
  uint32_t stored = 0;
  long line = 1;
  const uint32_t width = memory->width ? memory->width : 1;
  std::vector<group> word;
  // The word goes through the evaluation stack like any stored value.
  tree_node* cell = build_bit_cst(long(width), radix == HEX ? 1 : 0);
  size_t i = 0;
  const size_t n = text.size();
  bool abort = false;
  while (i < n && !abort) {
    const char c = text[i];
    if (c == '\n') {
      // Lines are counted here and inside block comments so that messages name the right line of
      // the memory file.
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      i += 2;
      while (i + 1 < n && !(text[i] == '*' && text[i + 1] == '/')) line += text[i++] == '\n';
      // For a comment that is never closed this moves past the end of the text, which ends the
      // outer loop too.
      i += 2;
    } else if (c == '@') {
      ++i;
      size_t j = i;
      while (j < n && std::isxdigit(static_cast<unsigned char>(text[j]))) ++j;
      // Addresses are hexadecimal in both tasks, so @10 means 16 in a $readmemb file as well.
      address = uint32_t(std::strtoul(text.substr(i, j - i).c_str(), nullptr, 16));
      i = j;
      // A start without a finish bounds the load from the start up to the
      // memory's highest address.
      const uint32_t low = haveEnd ? std::min(start, end) : haveStart ? start : 0;
      // With only a start of 4 for a memory from 0 to 15, @3 stops the load and @15 is accepted.
      // With a start of 9 and a finish of 2 the limits are swapped, so that the same comparison
      // works for a downward load.
      const uint32_t high = haveEnd ? std::max(start, end) : std::max(first, second);
      if ((haveEnd || haveStart) && (address < low || address > high)) {
        error_with_file_and_line(file.c_str(), line, "Address outside specified range; aborting readmem");
        abort = true;
      }
    } else {
      size_t j = i;
      std::string digits;
      while (j < n && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '?' || text[j] == '_')) {
        // Underscores only separate digits. They are left out before the length is checked, so
        // 1010_1010 fits a word of 8 bits.
        if (text[j] != '_') digits += text[j];
        ++j;
      }
      if (j == i) {
        error_with_file_and_line(file.c_str(), line, "Illegal character in %s file", task);
        break;
      }
      i = j;
      // The leading hexadecimal digit may be partly used. For a width of 10, three digits pass
      // since 2 * 4 is below 10, and four are too long since 3 * 4 is not. Its surplus bits are
      // then dropped by parse_word.
      const bool tooLong = radix == HEX ? (digits.size() - 1) * 4 >= width : digits.size() > width;
      if (tooLong) {
        error_with_file_and_line(file.c_str(), line, radix == HEX ? "Line too long during $readmemh; aborting"
                                                                   : "Line too long during $readmemb; aborting");
        break;
      }
      bool ok = true;
      for (char d : digits) ok = ok && word_digit_ok(d, radix);
      if (!ok) {
        error_with_file_and_line(file.c_str(), line, "Illegal digit in %s file", task);
        break;
      }
      // The range given is a bound: the first word beyond it ends the load.
      if (haveEnd && (stepDir > 0 ? address > end : address < end)) {
        // The extra word is counted though it is not stored, so that the count differs from the
        // expected one and the warning below appears: a range of 4 words and a file of 5 give 5
        // against 4.
        ++stored;
        break;
      }
      parse_word(digits, radix, width, word);
      // One constant node serves for all words. It has to be filled before eval_1 puts its value
      // on the evaluation stack, from where store_array takes it.
      std::copy(word.begin(), word.end(), BIT_CST_GROUP(cell));
      eval_1(cell);
      store_array(memory, address);
      // Each word is announced as a change without a comparison with the old one, so whatever
      // waits on the memory reacts during the load.
      notify(memory, X, 1, stmt);
      ++stored;
      address += uint32_t(stepDir);
    }
  }
  // Also reached after an error in the file, so a load with a finish that stopped early can give
  // this warning after the error. Without a finish there is no number to compare with.
  if (haveEnd && stored != expected) {
    if (gSiteFile) warning_with_file_and_line(gSiteFile, gSiteLine, "Number of words read is not the number of words expected");
    else warning("Number of words read is not the number of words expected");
  }
}

// Runs one statement. It is called for the statement in the program and again from the strobe
// queues at the end of a time step. Timing checks and queued functions are sorted out first,
// because they are other kinds of node and the task fields must not be read from them.
void exec_systask(tree_node* stmt) {
  if (stmt->code == TIMING_CHECK) {
    timingCheck(stmt);
    return;
  }
  // A user task, or a user function that tf_synchronize queued.
  if (stmt->code == SYSFUNCTION_REF || SYSTASK_CODE(stmt) == ST_USER_TASK) {
    pli_exec_task(stmt);
    return;
  }
  const int code = int(SYSTASK_CODE(stmt));
  tree_node* args = SYSTASK_ARGS(stmt);
  tree_node* first = args ? TREE_PURPOSE(args) : nullptr;
  if (code >= ST_DISPLAY && code <= ST_FWRITEO) {
    disp_common(stmt, display_radix(code), has_file_arg(code), false);
    return;
  }
  if ((code >= ST_MONITOR && code <= ST_FSTROBEO) || code == ST_MONITORON || code == ST_MONITOROFF) {
    // A $strobe or $monitor comes through here twice. The first call only queues it; when the
    // queue runs it, exec_strobe_task finds the statement marked as active and prints.
    exec_strobe_task(stmt, code, display_radix(code), has_file_arg(code));
    return;
  }
  switch (code) {
    case ST_STOP:
      do_stop();
      if (args) print_info();
      break;
    case ST_FINISH_AND_RETURN:
      // The status and position are stored before the shared $finish code, because the run may end
      // in there, or only at the end of the time step.
      gFinishStatus = finish_status(first);
      gFinishFile = TREE_FILE(stmt);
      gFinishLine = long(TREE_LINE(stmt));
      [[fallthrough]];
    case ST_FINISH:
      // During the run the time step is completed first, as the common
      // simulators do: what it still changes is printed and dumped. Once
      // the user has typed statements at a stop, $finish ends at once.
      if (gInSimulation && gNormalFlag && !gSingleStepFlag && !interactive_statement) {
        // check_final_strobes sees this flag after the last strobes of the step have printed, and
        // calls finish_now.
        gFinishPending = 1;
        break;
      }
      do_finish();
    case ST_SETTRACE: gTraceFlag = 1; break;
    case ST_CLEARTRACE: gTraceFlag = 0; break;
    case ST_FCLOSE:
      if (first) fclose_V(get_handle(first));
      break;
    case ST_LOG:
    case ST_KEY: {
      const bool log = code == ST_LOG;
      if (!first) {
        (log ? gLogEnable : gKeyEnable) = 1;
        break;
      }
      const std::string file = arg_text(first);
      FILE*& f = log ? gLogFile : gKeyFile;
      // The previous file is closed before the new one is opened, so naming the same file again
      // starts it afresh.
      if (f) std::fclose(f);
      f = shell_fopen_write(file.c_str(), log ? "w+" : "w", log ? "log file" : "key file");
      if (f) {
        std::string& kept = log ? gLogNameKept : gKeyNameKept;
        // The global name points into this string. It is therefore copied to one that outlives the
        // call, and the pointer is taken again after each assignment, which may move the
        // characters.
        kept = file;
        (log ? gLogFileName : gKeyFileName) = kept.c_str();
        (log ? gLogEnable : gKeyEnable) = 1;
        (log ? gLogAvailable : gKeyAvailable) = 1;
      } else {
        warning(log ? "Cannot open log file '%s'" : "Cannot open key file '%s'", file.c_str());
        (log ? gLogAvailable : gKeyAvailable) = 0;
        (log ? gLogEnable : gKeyEnable) = 0;
      }
      break;
    }
    case ST_INPUT: {
      const std::string file = first ? arg_text(first) : std::string("No file given");
      if (!first || !push_command_file(file.c_str())) {
        // Other calls may have set the site since this statement was checked, so it is set again
        // before the message.
        set_site(stmt);
        site_error("Cannot open input file '%s'", file.c_str());
        break;
      }
      prompt_flag = 1;
      break;
    }
    case ST_NOLOG: gLogEnable = 0; break;
    case ST_NOKEY: gKeyEnable = 0; break;
    case ST_SCOPE:
      exec_scope(first);
      broadcast_tf(reason_scope);
      break;
    case ST_SHOWSCOPES: exec_showscopes(); break;
    case ST_SHOWVARS: exec_showvars(stmt); break;
    case ST_SHOWSTATS: print_stats(); break;
    case ST_WWAVES: exec_wwaves(stmt); break;
    case ST_READMEMH: do_readmem(stmt, HEX); break;
    case ST_READMEMB: do_readmem(stmt, BIN); break;
    case ST_DUMPVARS: case ST_DUMPON: case ST_DUMPOFF: case ST_DUMPALL: case ST_DUMPFLUSH: case ST_DUMPFILE:
      exec_dump_task(stmt, code);
      break;
    case ST_UPDATE_TIMINGS:
      // Timings belong to a module, so the task does nothing when the current scope is a task,
      // function or named block.
      if (gCurrentScope && gCurrentScope->code == MODULE_BLOCK) specify_update_timings(gCurrentScope);
      break;
    case ST_PRINTTIMESCALE: exec_printtimescale(stmt); break;
    case ST_Q_INITIALIZE: case ST_Q_ADD: case ST_Q_REMOVE: case ST_Q_EXAM: exec_queue_task(stmt, code); break;
    default: break;
  }
}

void exec_sysfunc(tree_node* ref, uint32_t nbits, disp_value* out) {
  // One group more than nbits needs. A request for 32 bits or fewer still has two groups, so the
  // upper half of a 64 bit result can be written. All start as zero, which is the result wherever
  // a case sets nothing.
  out->g.assign(size_t(top_group(nbits ? nbits : 1)) + 2, group{0, 0});
  out->nbits = nbits ? nbits : ref->width;
  out->is_signed = false;
  out->is_real = false;
  tree_node* first = SYSFUNC_ARGS(ref) ? TREE_PURPOSE(SYSFUNC_ARGS(ref)) : nullptr;
  switch (int(SYSFUNC_CODE(ref))) {
    case SF_TIME:
    case SF_STIME:
    case SF_REALTIME: {
      // A copy, because timescale_divide changes the time it is given into units of the scope. Its
      // return value is the same time as a real, which $realtime needs.
      Time64 t = gCurrentTime;
      const double q = timescale_divide(&t, SYSFUNC_SCOPE(ref));
      if (SYSFUNC_CODE(ref) == SF_REALTIME) {
        out->is_real = true;
        out->real = q;
        out->nbits = 64;
        std::memcpy(out->g.data(), &q, sizeof q);
        break;
      }
      // $stime stops at the low 32 bits, so it wraps around when the time goes beyond them; $time
      // adds the upper half.
      out->g[0].aval = t.low;
      if (SYSFUNC_CODE(ref) == SF_TIME && out->g.size() > 1) out->g[1].aval = t.high;
      break;
    }
    case SF_FOPEN: out->g[0].aval = first ? fopen_V(arg_text(first).c_str()) : 0; break;
    case SF_TEST_PLUSARGS: {
      // As the common simulators test it: a plus argument that begins with
      // the text.
      const std::string want = first ? arg_text(first) : std::string();
      out->g[0].aval = 0;
      // The text "TE" matches a stored argument "TEST", but "TEST" does not match "TE". An empty
      // text matches any stored argument.
      for (const std::string& a : gPlusArgs)
        if (a.compare(0, want.size(), want) == 0) out->g[0].aval = 1;
      break;
    }
    case SF_RANDOM: {
      // The generator of the standard's dist_uniform over the whole integer
      // range, as the common simulators draw it; without a seed variable
      // the run keeps one of its own, starting at 0.
      int32_t value;
      tree_node* seed = SYSFUNC_SEED(ref);
      group* g = seed ? static_cast<group*>(DECL_STORAGE(seed)) : nullptr;
      if (g) {
        int32_t s = int32_t(g[0].aval);
        value = random_draw(s);
        // Unknown bits in the old seed count as a change even if aval stays the same, since they
        // are cleared below.
        const bool changed = g[0].aval != uint32_t(s) || g[0].bval;
        g[0].aval = uint32_t(s);
        g[0].bval = 0;
        // A seed wider than 32 bits gets the sign in its upper groups, so that a 64 bit time
        // variable holds the same signed number.
        for (int i = 1; i <= top_group(seed->width ? seed->width : 32); ++i) g[i] = group{s < 0 ? 0xffffffffu : 0, 0};
        // The new seed is announced like an assignment, so that expressions and event controls
        // reading the variable notice it.
        notify(seed, logical_value(s ? ONE : ZERO), changed, ref);
      } else {
        value = random_draw(gRandomSeed);
      }
      out->g[0].aval = uint32_t(value);
      out->is_signed = true;
      break;
    }
    case SF_ITOR: {
      disp_value v;
      disp_eval(first, &v);
      // The argument is an integer: a real one is rounded to it first. A
      // constant is taken whole, as simulators fold it when they compile.
      const double d = v.is_real                                  ? std::round(v.real)
                       : first && (first->flags & TF_CONSTANT) ? value_as_real(v)
                                                                  : double(conversion_integer(v));
      out->is_real = true;
      out->real = d;
      out->nbits = 64;
      std::memcpy(out->g.data(), &d, sizeof d);
      break;
    }
    case SF_RTOI: {
      disp_value v;
      disp_eval(first, &v);
      // Toward zero, as the standard converts here (not to the nearest).
      const double d = v.is_real ? std::trunc(v.real) : double(conversion_integer(v));
      // The remainder keeps the value within what int64_t can hold, as converting a larger real
      // would be undefined. The low 32 bits are the result: 4294967297.5 gives 1 and -3.7 gives
      // -3. Infinity and NaN give 0.
      out->g[0].aval = std::isfinite(d) ? uint32_t(int64_t(std::fmod(d, 4294967296.0))) : 0;
      out->is_signed = true;
      break;
    }
    case SF_Q_FULL: {
      // Of a queue that does not exist the answer is unknown.
      const int32_t full = queue_full(ref);
      // Both planes set to ones make every bit x.
      out->g[0] = full < 0 ? group{0xffffffffu, 0xffffffffu} : group{uint32_t(full), 0};
      out->is_signed = true;
      break;
    }
    case SF_REALTOBITS: {
      disp_value v;
      disp_eval(first, &v);
      // An integer argument is taken as the real of the same value.
      const double d = value_as_real(v);
      // The bits of the double are copied unchanged, low half first; SF_BITSTOREAL puts them
      // together in the same order, so the two functions reverse each other.
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      out->g[0].aval = uint32_t(bits);
      if (out->g.size() > 1) out->g[1].aval = uint32_t(bits >> 32);
      break;
    }
    case SF_USER_FUNCTION: pli_exec_function(ref, nbits, out); break;
    case SF_BITSTOREAL: {
      disp_value v;
      disp_eval(first, &v);
      // Only aval is read, so an x bit counts as 1 and a z bit as 0. An argument of a single group
      // leaves the upper half of the real zero.
      const uint64_t bits = uint64_t(v.g[0].aval) | (v.g.size() > 1 ? uint64_t(v.g[1].aval) << 32 : 0);
      std::memcpy(&out->real, &bits, sizeof bits);
      out->is_real = true;
      out->nbits = 64;
      std::memcpy(out->g.data(), &out->real, sizeof out->real);
      break;
    }
    default: break;
  }
}

int gFinishStatus;
const char* gFinishFile;
long gFinishLine;

// Leaves the normal run and turns on single stepping. $finish tests both flags, so one executed
// while they stand like this ends the run at once and does not wait for the end of the step.
void do_stop() {
  gNormalFlag = 0;
  gSingleStepFlag = 1;
  printf_V("Stop at simulation time ");
  print_time(gCurrentTime);
  printf_V("\n");
  broadcast_tf(reason_stop);
}

// Nonzero from a $finish during the run until the time step is over.
int gFinishPending;

void finish_now() {
  gFinishPending = 0;
  do_finish();
}

// Ends the run. User routines hear of it first, while the simulation is still whole, then the
// closing message and the position are printed, and finish comes last. The pending flag is cleared
// at the start so that the request is not served a second time.
void do_finish() {
  gFinishPending = 0;
  pli_finish_reason();
  printf_V("Exiting %s at simulation time ", gAppName ? gAppName : "");
  print_time(gCurrentTime);
  printf_V("\n");
  print_info();
  finish();
}

// Puts the state of a run back to its start. A seed of 0 makes $random without a variable give the
// same sequence in each run. The call site is cleared so that a message does not name a statement
// of the previous run; the log and key file names are left as they are.
void init_systask_1() {
  prompt_flag = 0;
  gFinishPending = 0;
  gFinishStatus = 0;
  gFinishFile = nullptr;
  gFinishLine = 0;
  gRandomSeed = 0;
  init_stochastic();
  gSiteFile = nullptr;
  gSiteLine = 0;
}

namespace {
// What a run changes here, put back by a restart (restart.h).
[[maybe_unused]] const bool kRestartable = restart_keeps(prompt_flag, gLogNameKept, gKeyNameKept, gSiteFile, gSiteLine, gRandomSeed, gFinishStatus, gFinishFile, gFinishLine, gFinishPending);
}  // namespace

}  // namespace zembl
