#include "zemblsrc/systask.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zemblsrc/client.h"
#include "zemblsrc/io.h"
#include "zemblsrc/print.h"
#include "zemblsrc/strobe.h"
#include "zemblsrc/timescale.h"
#include "zemblsrc/verilog.h"

namespace zembl {

int prompt_flag;
t_tfcell* (*gLookupUserTask)(const char* name);
t_tfcell* (*gLookupUserFunc)(const char* name);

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
    {"$stop", ST_STOP},         {"$finish", ST_FINISH},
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
    {nullptr, 0},
};

const systask_row sysfunction_info[] = {
    {"$stime", SF_STIME},           {"$time", SF_TIME},             {"$realtime", SF_REALTIME},
    {"$fopen", SF_FOPEN},           {"$random", SF_RANDOM},         {"$test$plusargs", SF_TEST_PLUSARGS},
    {"$realtobits", SF_REALTOBITS}, {"$bitstoreal", SF_BITSTOREAL}, {nullptr, 0},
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
  char text[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  if (gSiteFile) error_with_file_and_line(gSiteFile, gSiteLine, "%s", text);
  else error("%s", text);
}

int table_code(const systask_row* table, const char* name) {
  if (!name) return -1;
  for (const systask_row* r = table; r->name; ++r)
    if (!std::strcmp(r->name, name)) return r->code;
  return -1;
}

bool decl_is(tree_node* e, std::initializer_list<int> codes) {
  if (!e) return false;
  for (int c : codes)
    if (e->code == c) return true;
  return false;
}

bool is_block_arg(tree_node* e) {
  return e && (e->code == BLOCK_DECL || TREE_CODE_CLASS(e->code) == 'b' ||
               (e->code == IDENTIFIER_NODE && (e->flags & TF_HIERARCHICAL)));
}

bool is_variable_arg(tree_node* e) {
  return e && (TREE_CODE_CLASS(e->code) == 'd' || (e->code == IDENTIFIER_NODE && (e->flags & TF_HIERARCHICAL)));
}


int display_radix(int code) {
  // Display and write families list h before b; monitor and strobe b before h.
  const int k = (code - 1) % 4;
  if (code <= ST_FWRITEO) return k == 0 ? DEC : k == 1 ? HEX : k == 2 ? BIN : OCT;
  return k == 0 ? DEC : k == 1 ? BIN : k == 2 ? HEX : OCT;
}

bool has_file_arg(int code) {
  return (code >= ST_FDISPLAY && code <= ST_FWRITEO) || (code >= ST_FMONITOR && code <= ST_FMONITORO) ||
         (code >= ST_FSTROBE && code <= ST_FSTROBEO);
}

std::string arg_text(tree_node* expr) {
  if (!expr) return "";
  disp_value v;
  disp_eval(expr, &v);
  return bits_to_string(v.g.data(), v.nbits);
}

// The width of an argument as far as it is known before elaboration sizes
// the declarations.
uint32_t expr_width(tree_node* e) {
  if (e->width) return e->width;
  return e->code == TIME_DECL ? 64 : e->code == INTEGER_DECL ? 32 : 0;
}

void set_site(tree_node* stmt) {
  gSiteFile = stmt ? TREE_FILE(stmt) : nullptr;
  gSiteLine = stmt ? long(TREE_LINE(stmt)) : 0;
}

}  // namespace

int lookup_systask(const char* name, t_tfcell** cell) {
  *cell = gLookupUserTask ? gLookupUserTask(name) : nullptr;
  if (*cell) return ST_USER_TASK;
  return table_code(systask_info, name);
}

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
  for (uint32_t i = (nbits + 7) / 8; i-- > 0;) {
    const uint32_t pos = i * 8;
    uint32_t c = (g[pos >> 5].aval >> (pos & 31)) & 0xffu;
    if (pos + 8 > nbits) c &= (1u << (nbits - pos)) - 1;
    if (c) s += char(c);
  }
  return s;
}

void systask_setup(tree_node* stmt) {
  set_site(stmt);
  t_tfcell* cell = nullptr;
  const int code = lookup_systask(SYSTASK_NAME(stmt), &cell);
  if (code < 0) {
    t_tfcell* fcell = nullptr;
    if (lookup_sysfunction(SYSTASK_NAME(stmt), &fcell) >= 0)
      site_error("'%s' is a function; it cannot be called as a task", SYSTASK_NAME(stmt));
    else
      site_error("Unknown system task '%s'", SYSTASK_NAME(stmt));
    return;
  }
  SYSTASK_CODE(stmt) = code;
  SYSTASK_TFCELL(stmt) = cell;
  init_systask(stmt);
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
    ref->width = 32;
    return;
  }
  SYSFUNC_SCOPE(ref) = scope;
  SYSFUNC_CODE(ref) = code;
  SYSFUNC_TFCELL(ref) = cell;
  init_sysfunction(ref);
}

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
    case ST_DUMPVARS:
      if (count > 0) {
        if (is_block_arg(TREE_PURPOSE(args))) site_error("Illegal type in first argument of $dumpvars");
        for (tree_node* a = args->chain; a; a = a->chain)
          if (!is_variable_arg(TREE_PURPOSE(a)) && !is_block_arg(TREE_PURPOSE(a)))
            site_error("Illegal argument in $dumpvars list");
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
        if (!decl_is(first, {INTEGER_DECL, TIME_DECL, REG_VECTOR_DECL})) site_error("Illegal arguments in call to $random");
        else SYSFUNC_SEED(ref) = first;
      }
      ref->width = 32;
      break;
    case SF_TEST_PLUSARGS:
      args_one(count, name);
      ref->width = 1;
      break;
    case SF_REALTOBITS:
      if (args_one(count, name) && !decl_is(first, {REAL_DECL, REAL_CST}))
        site_error("Illegal argument in call to $realtobits");
      ref->width = 64;
      break;
    case SF_BITSTOREAL:
      if (args_one(count, name) && !decl_is(first, {INTEGER_DECL, TIME_DECL, REG_VECTOR_DECL, NET_VECTOR_DECL}))
        site_error("Illegal argument in call to $bitstoreal");
      ref->width = 32;
      ref->flags |= TF_REAL;
      break;
    default: break;
  }
}

void exec_systask(tree_node* stmt) {
  const int code = int(SYSTASK_CODE(stmt));
  tree_node* args = SYSTASK_ARGS(stmt);
  tree_node* first = args ? TREE_PURPOSE(args) : nullptr;
  if (code >= ST_DISPLAY && code <= ST_FWRITEO) {
    disp_common(stmt, display_radix(code), has_file_arg(code), false);
    return;
  }
  if ((code >= ST_MONITOR && code <= ST_FSTROBEO) || code == ST_MONITORON || code == ST_MONITOROFF) {
    exec_strobe_task(stmt, code, display_radix(code), has_file_arg(code));
    return;
  }
  switch (code) {
    case ST_STOP:
      do_stop();
      if (args) print_info();
      break;
    case ST_FINISH: do_finish();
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
      if (f) std::fclose(f);
      f = std::fopen(file.c_str(), log ? "w+" : "w");
      if (f) {
        std::string& kept = log ? gLogNameKept : gKeyNameKept;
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
      kv_stream* in = first ? stream_open_file(file.c_str()) : nullptr;
      if (!in) {
        set_site(stmt);
        site_error("Cannot open input file '%s'", file.c_str());
        break;
      }
      GetZemblClient()->PushInputFile(GetZemblClient()->KeepName(file), in, 0);
      prompt_flag = 1;
      break;
    }
    case ST_NOLOG: gLogEnable = 0; break;
    case ST_NOKEY: gKeyEnable = 0; break;
    default: break;
  }
}

void exec_sysfunc(tree_node* ref, uint32_t nbits, disp_value* out) {
  out->g.assign(size_t(top_group(nbits ? nbits : 1)) + 2, group{0, 0});
  out->nbits = nbits ? nbits : ref->width;
  out->is_signed = false;
  out->is_real = false;
  tree_node* first = SYSFUNC_ARGS(ref) ? TREE_PURPOSE(SYSFUNC_ARGS(ref)) : nullptr;
  switch (int(SYSFUNC_CODE(ref))) {
    case SF_TIME:
    case SF_STIME:
    case SF_REALTIME: {
      Time64 t = gCurrentTime;
      const double q = timescale_divide(&t, SYSFUNC_SCOPE(ref));
      if (SYSFUNC_CODE(ref) == SF_REALTIME) {
        out->is_real = true;
        out->real = q;
        out->nbits = 64;
        std::memcpy(out->g.data(), &q, sizeof q);
        break;
      }
      out->g[0].aval = t.low;
      if (SYSFUNC_CODE(ref) == SF_TIME && out->g.size() > 1) out->g[1].aval = t.high;
      break;
    }
    case SF_FOPEN: out->g[0].aval = first ? fopen_V(arg_text(first).c_str()) : 0; break;
    case SF_TEST_PLUSARGS: out->g[0].aval = 0; break;  // no plus arguments reach the engine
    case SF_REALTOBITS: {
      disp_value v;
      disp_eval(first, &v);
      uint64_t bits;
      std::memcpy(&bits, &v.real, sizeof bits);
      out->g[0].aval = uint32_t(bits);
      if (out->g.size() > 1) out->g[1].aval = uint32_t(bits >> 32);
      break;
    }
    case SF_BITSTOREAL: {
      disp_value v;
      disp_eval(first, &v);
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

void do_stop() {
  gNormalFlag = 0;
  gSingleStepFlag = 1;
  printf_V("Stop at simulation time ");
  print_time(gCurrentTime);
  printf_V("\n");
}

void do_finish() {
  printf_V("Exiting %s at simulation time ", gAppName ? gAppName : "");
  print_time(gCurrentTime);
  printf_V("\n");
  print_info();
  finish();
}

void init_systask_1() {
  prompt_flag = 0;
  gSiteFile = nullptr;
  gSiteLine = 0;
}

}  // namespace zembl
