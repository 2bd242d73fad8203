#include "zemblsrc/lex.h"
#include "zemblsrc/verilog.h"

namespace zembl {

// Until the grammar reads them, the tokens of the input are read through to
// its end, so that the lexer's and the directives' messages are given.
int prog_parse() {
  YYSTYPE v;
  for (;;) {
    check_interrupt();
    const int t = yylex(&v);
    if (t == EOF_ || t == 0) break;
  }
  return 0;
}

}  // namespace zembl
