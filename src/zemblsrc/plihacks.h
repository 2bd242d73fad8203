#pragma once
// The diagnostic PLI tasks $$dumpstructure, $$testsetvalue and $$abort,
// rows of the engine's built-in task table, and the module line callbacks
// of the access routines that the structure dump installs.
#include "zemblsrc/tree.h"

namespace zembl {

int dumpstructure_call(int data, int reason);
int dumpstructure_misc(int data, int reason, int paramvc);
int setvalue_call(int data, int reason);
[[noreturn]] int abort_call(int data, int reason);
// The line callback the dump installs: "Executing: file[line]".
void lineTrace(char* file, int line, char* user_data);
// A time unit given as a power of ten of seconds: 2 is "100 s", -9 "1 ns".
const char* timescale_unit_text(int exponent);
void init_plihacks();

// Calls the line callbacks of the module, task or function that holds a
// statement or declaration.

}  // namespace zembl
