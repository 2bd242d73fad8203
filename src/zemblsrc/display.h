#pragma once
// The display-like tasks ($display, $write, $fdisplay, $fwrite, $monitor,
// $strobe and their variants): the walk over their arguments that reads
// format strings, prints every value through the value formatting, and in
// check-only mode rejects bad format strings at compile time.
#include <cstdint>
#include <string>
#include <vector>

#include "zemblsrc/eval.h"
#include "zemblsrc/tree.h"

namespace zembl {

// A task statement's name and arguments (list cells whose purpose is the
// expression, null for an empty argument).
inline const char*& SYSTASK_NAME(tree_node* t) { return TREE_SLOT(t, 0).s; }
inline tree_node*& SYSTASK_ARGS(tree_node* t) { return TREE_OPERAND(t, 1); }

// One evaluated argument; a real value holds its double in g.
struct disp_value {
  std::vector<group> g;
  uint32_t nbits = 1;
  bool is_signed = false;
  bool is_real = false;
  double real = 0;
};
// The statement executor's expression evaluator. Without one, constants
// are evaluated here (and anything else is an x bit).
using disp_eval_fn = void (*)(tree_node* expr, disp_value* out);
extern disp_eval_fn gDispEval;
void disp_eval(tree_node* expr, disp_value* out);
// A value as a real: a signed negative integer as a negative number.
double value_as_real(const disp_value& v);

bool disp_common(tree_node* stmt, int default_radix, bool file_flag, bool check_only);
// The field of a conversion: its width (-1 when none is written) and
// whether it is filled with zeros (a width written with a leading 0).
struct field_spec {
  int width = -1;
  bool zero = false;
};
// From a conversion's text up to its letter ("%05", "%10.3").
field_spec parse_field(const std::string& spec);
tree_node* print_next_arg(uint32_t mcd, tree_node* arg, int radix, bool check_only, const field_spec& field,
                          const char* spec, tree_node* scope, tree_node* stmt);
// The hierarchical name of a scope: the block names from the top down.
std::string scope_path(tree_node* scope);
void print_scope(uint32_t mcd, tree_node* scope);
// How %t prints a time: in 10^units seconds with a number of digits after
// the point and a suffix, right-aligned in a field; until $timeformat sets
// it, in the simulation precision in 20 columns.
struct time_format {
  int units;
  int precision;
  std::string suffix;
  int min_width;
  int not_set;
};
extern struct time_format timeformat;
void set_timeformat(int units, int precision, const std::string& suffix, bool have_suffix, int min_width);
void init_verisys();
// width: the conversion's field (-1: the format's own).
void timeformatprint(uint32_t mcd, tree_node* scope, double value, int width = -1);
// The descriptor of a value: its a word through the open-file check.
uint32_t get_handle(tree_node* expr);

}  // namespace zembl
