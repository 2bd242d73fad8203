/*
 * Declares the contract between scanner and parser: yylex returns a token code and has a YYSTYPE
 * through which to pass the token's value. The scan state, such as the line numbers, the token
 * buffer and the lookahead character, sits in globals, so there is one scan state for the whole
 * program and two inputs cannot be scanned side by side.
 */
#pragma once
// The lexer: characters of the current input become the parser's tokens.
#include <cstdint>

#include "zemblsrc/tree.h"

namespace zembl {

// Numbering starts at 258 because yacc-style parsers keep 0 to 255 for literal characters and the
// next two codes for themselves. A name inserted in the middle shifts every later code.
enum yytokentype {
  IF = 258, ELSE, OROR, ANDAND, ANDANDAND, XNOR, LOGICAL_EQUALITY, LOGICAL_INEQUALITY, CASE_EQUALITY,
  CASE_INEQUALITY, LT, LE, GT, GE, LEFT_SHIFT, RIGHT_SHIFT, REDUCTION_NOR, REDUCTION_NAND, UNARY,
  IDENTIFIER, HIERARCHY_IDENTIFIER, STARARROW, EQUALARROW, SPECPARAM, SETUP, HOLD, PERIOD, WIDTH, SKEW,
  RECOVERY, SETUPHOLD, NOCHANGE, MODULE, MACROMODULE, ENDMODULE, SPECIFY, ENDSPECIFY, PRIMITIVE,
  ENDPRIMITIVE, TABLE, ENDTABLE, OUTPUT_SYMBOL, LEVEL_SYMBOL, EDGE_SYMBOL, TASK, ENDTASK, FUNCTION,
  ENDFUNCTION, PARAMETER, INPUT, OUTPUT, INOUT, NETTYPE, TRIREG, SCALARED, VECTORED, REG, TIME, INTEGER,
  REAL, EVENT, ASSIGN, DEFPARAM, STRENGTH0, STRENGTH1, SUPPLY0, SUPPLY1, LOGIC, BUFFER, BUFIF, CMOS,
  PULL, TRAN, INITIAL, ALWAYS, CASE, CASEZ, CASEX, ENDCASE, FOREVER, REPEAT, WHILE, FOR, WAIT, ARROW_,
  DISABLE, DEASSIGN, FORCE, RELEASE, DEFAULT, BEGIN, END, FORK, JOIN, SYSTEM_IDENTIFIER, STRING, NUMBER,
  BASE_NUMBER, POSEDGE, NEGEDGE, OR, SMALL, MEDIUM, LARGE, STOP_STMT, EDGE, DOUBLE_DIGIT, UDP_CHAR,
  UDP_ONE, UDP_ZERO, UDP_X, UDP_B, UDP_HOOK, EOF_
};
// Pins sample codes: IDENTIFIER is 19 places after IF, so 258 + 19 = 277. One extra name before it
// would give 278 and stop the build.
static_assert(IDENTIFIER == 277 && NETTYPE == 310 && LOGIC == 325 && ARROW_ == 342 &&
                  SYSTEM_IDENTIFIER == 352 && BASE_NUMBER == 355 && EDGE == 363 && EOF_ == 371,
              "token numbering");

// These are codes, not bases: HEX is 1, not 16, so never multiply by them.
enum radii { BIN = 0, HEX = 1, OCT = 2, DEC = 3, CHARS = 4 };

// The members share storage and there is no tag, so the token code must tell the reader which one
// is valid.
union YYSTYPE {
  tree_node* node;
  int32_t integer;
  char character;
  uint8_t double_digit[2];
};

struct keyword_entry {
  const char* text;
  int16_t token;
  int16_t value;
};

extern int gLineNo;
extern int gStmtLineNo;
extern int gSecondEof;
extern uint8_t gSyntaxColoring;
extern int gIsInteractive;
extern int lastchar;
extern char* gTokenBuffer;
extern unsigned gMaxToken;
extern char* gTokenPtr;
extern uint8_t gAfterHash;
extern int gEnableEdgeDigit;
extern int gEnableUdpParse;

// Reading one character of the current input and giving one back.
int lex_getc();
void lex_ungetc(int c);

int skip_white_space(int c);
void init_lex();
void reinit_lex();
void init_lex_1();
void fix_lastchar();
char* grow_token_buffer(char* p);
int read_escape(int c);
void eatnum();

int yylex(YYSTYPE* lval);
void yyerror(const char* msg);
const keyword_entry* is_reserved_word(const char* text, int length);
int IsReservedWord(const char* text, int length);
int keyword_hash(const char* text, int length);
int convert_edge_digit(int c);
int read_num_token(char* p);
tree_node* read_based_number(long size);
void parse_base_const1(int radix, const char* last, long size, int ndigits, tree_node* node);
void parse_base_const1g(int radix, const char* last, long size, int ndigits, group* g);
long chars_to_groups(long nchars);

// The source editor's colouring: offsets into the buffer of the current input.
class IHighlighter {
 public:
  virtual ~IHighlighter();
  virtual int GetHighlightStart() = 0;
  virtual void SetHighlightStart(int offset) = 0;
  // Only the end is passed, so the start must already have been set through SetHighlightStart.
  virtual void HighlightComment(int end) = 0;
  virtual void HighlightCompilerDirective(int end) = 0;
};
IHighlighter* GetHighlighter();
void SetHighlighter(IHighlighter* h);
int current_offset();

// Stands for a dot inside an escaped name that is part of a hierarchical
// name (\a.b .c), where a dot separates the names.
constexpr char kEscapedDot = '\x1f';

}  // namespace zembl
