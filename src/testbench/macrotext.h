#pragma once
// The call texts of the test-bench macros that the generator scripts define
// (the interpreter's table "DiagramCacheList::gApplyMacros"), as the
// insert-macro palette lists them and inserts them into a template.
//
//   apply_reset( clk_en , t_hold ); // stored sample outputs=q_out
//
// A VHDL call takes the project's name as its first argument.  The run
// modes are suffixes of the macro's name: "_looping" (repeat) and
// "_nowait" (do not wait for the macro to finish).
#include <string>

#include "testbench/tbhost.h"

// The comment prefix of the project language: "-- " in VHDL, "// " in
// Verilog and Vera.
std::string GetCommentString(const std::string& language);

// The list entry of one macro for a project of that language ("verilog",
// "vhdl", "vera") and base name.
std::string MacroEntryText(const ITestBenchHost::TMacro& macro, const std::string& language,
                           const std::string& projectName);

// The entry (or call) text with the run modes put into the macro's name:
// any "_looping" / "_nowait" already in the name goes, the checked ones
// come back in that order.
std::string AddModeInfo(const std::string& text, bool looping, bool nowait);
