#pragma once
// Time scales: each module's unit and precision, and the global tick.
#include "zemblsrc/eval.h"
#include "zemblsrc/tree.h"

namespace zembl {

extern int gTickPrecision;
extern int gTimescaleState;
extern int gTimeUnit;
extern int gTimePrecision;

int process_timescale();
void SetTimeScale(int unit, int precision);
// `resetall: modules from here on take the default unit and precision.
void reset_timescale();
void module_timescale(tree_node* module);
void timescale_get(tree_node* scope, int* unit, int* precision);
double timescale_precision(tree_node* scope);
double timescale_divide(Time64* t, tree_node* scope);
tree_node* BuildRealConstantFromConstant(double d);
char* timescale_string(int code, char* buffer);
int get_tick_precision();
// The precision the design's times print in (%t, the log's times): the
// finest of the design's own modules, never finer than the tick.
int get_print_precision();
// Non-zero while the host reads modules of its own (they take no part in
// the precision the design prints in).
extern int gHostModules;
void init_timescale();

// The module block that encloses a scope (the scope itself for a module).
tree_node* module_of(tree_node* scope);

}  // namespace zembl

namespace zembl {
// The constant delay of a scope's module in ticks (the constant case of
// scaling a delay): a real rounds half up, a value with x or z bits is 0.
double timescale_ticks(double value, bool real, bool xz, tree_node* scope);
}  // namespace zembl
