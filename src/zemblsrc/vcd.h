#pragma once
// The value change dump (IEEE 1364 VCD) of the variables $dumpvars selects:
// a header that declares each of them with a short identifier code inside
// its scopes, the sections of $dumpvars, $dumpon, $dumpoff and $dumpall,
// and one line per value change, fed by dump markers on the declarations.
#include <cstdint>
#include <ctime>

#include "zemblsrc/marker.h"
#include "zemblsrc/tree.h"

namespace zembl {

enum : uint32_t {
  DUMP_STARTED = 1u << 31,     // the header has been written or attempted
  DUMP_FIRST_CALL = 1u << 30,  // the first $dumpvars call has still to be queued
  DUMP_ON = 1u << 29,          // markers threaded
  DUMP_TIME_DUE = 1u << 28,    // the next line written starts with a time line
};

struct dumpvar_record {
  Marker* marked_first;
  Marker* marked_last;
  Marker* pending;
  Marker* declared;  // newest first
  tree_node* statement;
  uint32_t flags;
  int count;
  char* file_name;
};
extern dumpvar_record gDumpVar;

// The wall clock of the $date section; tests fix it to compare whole files.
extern std::time_t (*gDumpClock)();

// The scope or variable a $dumpvars argument names, seen from the scope of
// the call; null when it names neither.
tree_node* dumpvars_target(tree_node* arg, tree_node* scope);
void dumpvars_mark(tree_node* decl);
void dumpvars_scope_down(tree_node* scope, int levels);
void dumpvars_all();
int dumpvars_header(tree_node* stmt);
void dumpvars_enable();
void dumpvars_disable();
void dumpvars_dump(tree_node* decl, void* info);
void dumpvars_checkpoint(const char* keyword);
void dumpvars_x(const char* keyword);
void dumpvars_flush();
// Writes the changes of the time step in progress, which wait for its end.
void dumpvars_write_pending();
// Writes the time the run ended at, when it is past the last time line.
void dumpvars_end();
// Empties the selection and clears the started and dumping-on bits.
void dumpvars_reset();
void init_dumpvar();

// The binary digits of a value line, most significant first, shortened;
// returns the end of the text (no terminator).
struct group;
char* dump_binary_digits(char* out, const group* g, uint32_t nbits);

// The identifier code of a variable index, in one static buffer.
const char* dump_id_code(uint32_t index);

// The run-time sides of $dumpvars, $dumpon, $dumpoff, $dumpall, $dumpflush
// and $dumpfile.
void exec_dump_task(tree_node* stmt, int code);

}  // namespace zembl
