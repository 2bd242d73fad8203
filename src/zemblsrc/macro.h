#pragma once
// Compiler directives and text macros.
#include "zemblsrc/tree.h"

namespace zembl {

extern int gIfdefDepth;
extern int gIfdefSkip;
extern tree_node* gMacroList;
extern int gCompilerDirectiveKeywordEnd;
extern int yydebug;

int process_directive(const char* name);
bool read_macro_name();
void define_macro(tree_node* name, tree_node* body);
void undefine_macro(const char* name);
tree_node* lookup_macro(const char* name);
void expand_macro(const char* name);
void DumpMacros();
void init_macro();
void init_macro_1();
void init_input();
// The lexer calls this when the last input of a source file has ended: a
// conditional still open there is reported and closed, so that it cannot
// swallow the directives of the next file.
void macro_end_of_source();

}  // namespace zembl
