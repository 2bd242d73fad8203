#pragma once
// Tokens of the SDF and mapping-file readers, and the pieces of
// tokenising they share: numbers, operators, single characters, keyword
// lookup and the text of a syntax error.
#include <string>
#include <vector>

namespace zembl {

namespace sdftok {

// Single characters are their own codes; named tokens come after them.
enum : int {
  ERROR_TOKEN = 256,
  // SDF keywords, in the order of the keyword table.
  DELAYFILE = 258, SDFVERSION, DESIGN, DATE_, VENDOR, PROGRAM, VERSION_, DIVIDER, VOLTAGE, PROCESS,
  TEMPERATURE, TIMESCALE, CELL, CELLTYPE, INSTANCE, DELAY, TIMINGCHECK, INCLUDE, ABSOLUTE, INCREMENT,
  USERDEF, PATHPULSE, GLOBALPATHPULSE, IOPATH, COND, PORT, INTERCONNECT, NETDELAY, DEVICE, SETUP, HOLD,
  SETUPHOLD, RECOVERY, SKEW, WIDTH, PERIOD, NOCHANGE, PATHCONSTRAINT, SUM, DIFF, SKEWCONSTRAINT, POSEDGE,
  NEGEDGE, NANOSECOND, MICROSECOND, PICOSECOND, EDGE_01, EDGE_10, EDGE_0z, EDGE_1z, EDGE_z0, EDGE_z1,
  // Mapping-file keywords.
  IGNORE, INTERMOD_PATH, MIPD, USE, INTERCONNECT_MIPD, MINIMUM, MAXIMUM, AVERAGE, MTM, TOOL_CONTROL,
  TYPICAL, SCALE_FACTORS, SCALE_TYPE, FROM_MINIMUM, FROM_TYPICAL, FROM_MAXIMUM, FROM_MTM, FROM_FILE,
  TURNOFF_DELAY, TURNON_DELAY, MODULE, MAP_INNER, ADD, OVERRIDE,
  // Values and the end.
  QSTRING, IDENTIFIER, FLOATING, INTEGER, SCALAR_CONSTANT, BLOB_, EOF_,
  // Operators of more than one character.
  LOGICAL_INEQUALITY, CASE_INEQUALITY, LOGICAL_EQUALITY, CASE_EQUALITY, ANDAND, LE, LEFT_SHIFT, GE,
  RIGHT_SHIFT, XNOR, REDUCTION_NAND, REDUCTION_NOR, LT = '<', GT = '>'
};

struct sdf_token {
  int code = 0;
  int i = 0;         // INTEGER
  double d = 0.0;    // INTEGER and FLOATING
  const char* s = nullptr;  // IDENTIFIER, QSTRING, BLOB_
};

struct kw_entry {
  const char* word;
  int token;
};

// The token of a word compared without regard to case, or 0.
int keyword_lookup(const kw_entry* table, size_t count, const std::string& word);
// The token of a character that stands alone, or 0.
int single_char_token(int c);
// The token of an operator starting with c (reading on with get), or 0.
int operator_token(int c, int (*get)(), void (*unget)(int));
// A number starting with c (a digit or a period).
int read_number(int c, sdf_token* tok, int (*get)(), void (*unget)(int), void (*error)(const char*));
// The name of a token as a syntax error shows it.
std::string token_name(int token);
// "parse error", with the tokens that were acceptable when fewer than five.
std::string parse_error_text(std::vector<int> expected);

}  // namespace sdftok

// The SDF reader's tokeniser (sdflex); 0 once no file is open.
int sdf_lex_token(sdftok::sdf_token* tok);

}  // namespace zembl
