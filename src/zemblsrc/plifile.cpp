// File input for Verilog code, as user functions of the task/function
// interface: text and binary files opened for reading, lines, characters,
// formatted fields and raw bytes read into registers and memories. The
// table also holds the script task, which the script host fills in.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zemblsrc/pass2.h"
#include "zemblsrc/pli.h"
#include "zemblsrc/print.h"
#include "zemblsrc/printdrivers.h"
#include "zemblsrc/systask.h"

using namespace zembl;

namespace zembl {
// Empty until a script host sets it; execute_perl tests it before the call. The name it receives
// points into a local string of the caller, so a hook that needs it later must copy it.
std::function<void(const char*)> gPerlScriptHook;
bool gPerlTaskEnabled = true;
}  // namespace zembl

namespace {

// Twelve files can be open at once, in slots 1 to 12. Number 0 stays free to mean failure in the
// result of $fopenr.
constexpr int kFiles = 13;  // slot 0 is never used
// The size includes the terminating zero, so the longest text is kBuffer - 1, or 999, characters.
constexpr int kBuffer = 1000;

// A slot is open exactly when its pointer is not null. The Verilog file number is the index,
// shared by all calls in the design, and file_name is kept in step with it.
FILE* streams[kFiles];
std::string file_name[kFiles];
// Set by the first $fopenr check, which empties the slots. The checks of further $fopenr calls
// then leave the table alone.
bool read_initialized;

void message(int level, const char* code, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Formats into a local buffer, cutting longer text, and passes the result on behind "%s". A
// percent sign in a file name is therefore printed and not read as a conversion.
void message(int level, const char* code, const char* format, ...) {
  char text[1200];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  tf_message(level, "Read", code, "%s\n", text);
}

// Accepts the four kinds that yield a plain number: expressions, whole registers, bit selects and
// part selects. Strings, missing arguments, memory words and reals are refused.
bool expr_or_reg(int n) {
  const int t = tf_typep(n);
  return t == tf_readonly || t == tf_readwrite || t == tf_rwbitselect || t == tf_rwpartselect;
}

// Stores the Verilog result as argument 0. The 0 returned here is only the routine's own return
// value, which lets a caller end with one return statement.
int put_result(int value) {
  tf_putp(0, value);
  return 0;
}

// The text of an argument: a string's, or a register's bytes from the most
// significant one, leading zero bytes dropped.
bool get_str_arg(int n, std::string* out) {
  // Only strings, whole registers and expressions give a text. A bit or part select reaches the
  // internal error at the end, even though expr_or_reg accepts it.
  const int t = tf_typep(n);
  if (t == tf_string) {
    *out = tf_getcstringp(n) ? tf_getcstringp(n) : "";
    return true;
  }
  if (t == tf_readwrite || t == tf_readonly) {
    // A register that is too wide is reported but still used; its width is capped below.
    if (tf_sizep(n) > (kBuffer - 1) * 8)
      message(ERR_MESSAGE, "RGSTR", "String too big %d, max allowed is %d", (tf_sizep(n) + 31) / 32, 4000);
    // The argument has to be evaluated first, because the bytes are taken from the value saved in
    // its record.
    tf_evaluatep(n);
    PliInfo_tag* a = pli_arg(current_tf_instance, n);
    if (!a || a->saved.empty()) return false;
    // The cap is 999 bytes, or 7992 bits, which keeps the text within what the buffers of this
    // code hold.
    const uint32_t w = std::min<uint32_t>(a->width, (kBuffer - 1) * 8);
    *out = bits_to_string(a->saved.data(), w);
    return true;
  }
  message(ERR_INTERNAL, "RGSTR", "$fopenr internal error in get_str_arg in read routines");
  return false;
}

// The stream of a file-number argument, with the messages for a bad one.
FILE* file_arg(int n, const char* bounds, const char* unused, bool ungetc_text = false) {
  // The range is tested before the number is used as an index. Null means that the message is
  // already out; the callers then only choose their result, which is 0 for $fread and -1 for the
  // others.
  const int fd = tf_getp(n);
  if (fd < 1 || fd >= kFiles) {
    message(ERR_ERROR, bounds, "The file number is out of bounds %d", fd);
    return nullptr;
  }
  if (!streams[fd]) {
    if (ungetc_text) message(ERR_ERROR, unused, "File number %d not currently open.", fd);
    else message(ERR_ERROR, unused, "No file number %d currently open.", fd);
    return nullptr;
  }
  return streams[fd];
}

// Accepts a number that is out of range or not open and returns 0 for it, so it can be called with
// an unset work area or for a file that is already closed. Otherwise the result is that of fclose.
int close_and_free(int fd) {
  if (fd < 1 || fd >= kFiles || !streams[fd]) return 0;
  const int r = std::fclose(streams[fd]);
  // The slot is emptied whatever fclose returned, because the stream may not be used after the
  // call even if it failed.
  streams[fd] = nullptr;
  file_name[fd].clear();
  return r;
}

// Callers look at the types of the arguments only after this returns true, so a wrong count gives
// one message and not several.
bool check_count(int want, const char* code, const char* text) {
  if (tf_nump() == want) return true;
  message(ERR_ERROR, code, "%s", text);
  return false;
}

// Every function of the table returns 32 bits. A result of -1 therefore reads as 32'hffffffff in
// an unsigned register.
int size32(int, int) { return 32; }

// ---- $fopenr, $fcloser ----

int fopenr_check(int, int) {
  if (!read_initialized) {
    for (int i = 0; i < kFiles; ++i) {
      streams[i] = nullptr;
      file_name[i].clear();
    }
    read_initialized = true;
  }
  if (!check_count(1, "ROPEN1", "$fopenr has only one argument - the file name")) return 0;
  if (tf_typep(1) != tf_string && tf_typep(1) != tf_readwrite)
    message(ERR_ERROR, "ROBADA", "Bad argument to $fopenr, must be string or reg");
  return 0;
}

// The result is a slot from 1 to 12 on success, 0 when the name cannot be read or the file cannot
// be opened, and -1 when every slot is taken.
int fopenr_call(int, int) {
  std::string name;
  if (!get_str_arg(1, &name)) return put_result(0);
  // The lowest free slot wins, so numbers are used again: with 1 and 3 open, the next file gets 2.
  int slot = 1;
  while (slot < kFiles && streams[slot]) ++slot;
  if (slot == kFiles) {
    message(ERR_ERROR, "ROPENM", "Can not open any more files - all maxxed out.");
    return put_result(-1);
  }
  FILE* f = std::fopen(name.c_str(), "r");
  if (!f) {
    message(ERR_ERROR, "ROPENE", "Error %d opening file %s", errno, name.c_str());
    // A null work area reads back as slot 0 at the end of the run, and close_and_free ignores that
    // slot.
    tf_setworkarea(nullptr);
    return put_result(0);
  }
  streams[slot] = f;
  file_name[slot] = name;
  // The work area holds the slot number itself, cast to a pointer. It is no address and may only
  // be cast back, as fopenr_misc does.
  tf_setworkarea(reinterpret_cast<char*>(intptr_t(slot)));
  return put_result(slot);
}

// At the end of the run the file recorded for this call is closed. If $fcloser has closed it
// already, its slot is empty and nothing happens.
int fopenr_misc(int, int reason, int) {
  if (reason == reason_finish) close_and_free(int(reinterpret_cast<intptr_t>(tf_getworkarea())));
  return 0;
}

int fcloser_check(int, int) {
  if (check_count(1, "RCLOS1", "$fcloser has only one argument - the file number") && !expr_or_reg(1))
    message(ERR_ERROR, "RCBADA", "The file number in $fcloser must be an expression or reg");
  return 0;
}

int fcloser_call(int, int) {
  // The stream is fetched only for its checks and messages; the close goes by number, since the
  // slot has to be emptied too. A bad number gives -1, a clean close 0.
  if (!file_arg(1, "RCLOSB", "RCLOSN")) return put_result(-1);
  return put_result(close_and_free(tf_getp(1)));
}

// ---- $fgets, $fgetc, $ungetc, $feof, $ftell, $fseek ----

int fgets_check(int, int) {
  if (!check_count(3, "RGETC1", "$fgets has three arguments - string, n, and file number")) return 0;
  if (!expr_or_reg(1)) message(ERR_ERROR, "RGARG1", "The file number in $fgets must be an expression or reg");
  else if (!expr_or_reg(2)) message(ERR_ERROR, "RGARG2", "The second argument (string length) is the wrong type");
  else if (tf_typep(3) != tf_readwrite && !expr_or_reg(3))
    message(ERR_ERROR, "RGARG3", "The third argument (file number) must be a reg");
  return 0;
}

// The result is 1 when a line was stored, 0 at the end of the file or for a length below 1, and -1
// for a bad file number. The register is written only in the first case.
int fgets_call(int, int) {
  FILE* f = file_arg(3, "RGETCB", "RGETCN");
  if (!f) return put_result(-1);
  int n = tf_getp(2);
  // The length counts the terminating zero, as in C: a length of 10 reads at most 9 characters.
  // Capping it at kBuffer keeps fgets inside the local array.
  if (n > kBuffer) n = kBuffer;
  char line[kBuffer];
  if (n < 1 || !std::fgets(line, n, f)) return put_result(0);
  // The newline, if one was read, stays in the text. The value points to the local array, which
  // lives until acc_set_value returns.
  s_setval_value v{};
  v.format = accStringVal;
  v.value.str = line;
  s_setval_delay d{};
  acc_set_value(acc_handle_tfarg(1), &v, &d);
  return put_result(1);
}

int fgetc_check(int, int) {
  if (check_count(1, "RGETC1", "$fgetc has one argument - the file number") && !expr_or_reg(1))
    message(ERR_ERROR, "RGCARG1", "The file number in $fgetc must be an expression or reg");
  return 0;
}

// A character comes back as 0 to 255, so it cannot be confused with the negative end-of-file
// value. A bad file number gives -1.
int fgetc_call(int, int) {
  FILE* f = file_arg(1, "RGETCB", "RGETCN");
  return put_result(f ? std::fgetc(f) : -1);
}

int ungetc_check(int, int) {
  if (!check_count(2, "RUGET1", "$ungetc has two arguments - a character and file number")) return 0;
  if (!expr_or_reg(1)) message(ERR_ERROR, "RUBARG1", "The first argument to $ungetc is bad");
  else if (!expr_or_reg(2)) message(ERR_ERROR, "RUGETS", "The file number in $ungetc must be an expression or reg");
  return 0;
}

// The character is the first argument and the file number the second. Pushing back the end-of-file
// value fails and leaves the stream as it was, as in C.
int ungetc_call(int, int) {
  FILE* f = file_arg(2, "RUGETB", "RUGETN", true);
  return put_result(f ? std::ungetc(tf_getp(1), f) : -1);
}

int feof_check(int, int) {
  if (check_count(1, "REOF1", "$feof has one argument - the file number") && !expr_or_reg(1))
    message(ERR_ERROR, "REOFS", "The file number in $feof must be an expression or reg");
  return 0;
}

// The end-of-file mark is set by a read that ran into the end, not by reaching the last byte. A
// loop must therefore test the result of its read as well.
int feof_call(int, int) {
  FILE* f = file_arg(1, "REOFB", "REOFN");
  return put_result(f ? std::feof(f) : -1);
}

int ftell_check(int, int) {
  if (check_count(1, "RTELL1", "$ftell has one argument - the file number") && !expr_or_reg(1))
    message(ERR_ERROR, "RTARG1", "The file number in $ftell must be an expression or reg");
  return 0;
}

// The position is narrowed to the 32-bit result, which holds offsets up to 2147483647.
int ftell_call(int, int) {
  FILE* f = file_arg(1, "RTELLB", "RTELLN");
  return put_result(f ? int(std::ftell(f)) : -1);
}

int fseek_check(int, int) {
  if (!check_count(3, "RSEEK3", "$fseek has three arguments - the file number, position, and wherefrom")) return 0;
  if (!expr_or_reg(1)) message(ERR_ERROR, "RTARG1", "The file number in $fseek must be an expression or reg");
  else if (!expr_or_reg(2)) message(ERR_ERROR, "RTARG1", "The position for $fseek must be an expression or reg");
  else if (!expr_or_reg(3)) message(ERR_ERROR, "RTARG1", "The wherefrom for $fseek must be an expression or reg");
  return 0;
}

int fseek_call(int, int) {
  FILE* f = file_arg(1, "RSEEKB", "RSEEKN");
  if (!f) return put_result(-1);
  const int origin = tf_getp(3);
  // The origin is an index into the table below, so it must be checked before use.
  if (origin < 0 || origin > 2) {
    message(ERR_ERROR, "RSWOOB", "The wherefrom value (%d) is out of bounds (0,1,2).", origin);
    return put_result(-1);
  }
  // C does not fix the values of the SEEK_ names, so the Verilog numbers 0, 1 and 2 are mapped
  // through a table.
  const int how[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  // The offset is signed: -10 with origin 2 goes to ten bytes before the end. A successful seek
  // also clears the end-of-file mark that $feof reports.
  return put_result(std::fseek(f, long(tf_getp(2)), how[origin]) == 0 ? 0 : -1);
}

// ---- $fscanf, $sscanf ----

enum item_type { T_BIN, T_CHAR, T_DEC, T_REAL, T_OCT, T_SKIP, T_STRING, T_HEX, T_SPACE, T_LITERAL };

// One piece of a scan format: a conversion, a run of white space or a run of literal text. The
// format is kept in this form so that scan_items can read one piece at a time and store each value
// by itself.
struct format_item {
  item_type type;
  // Set by '*' in a conversion, whose field is then read and dropped, and also for white space and
  // literal text, which have no argument.
  bool suppressed;
  // It is -1 when the format gives no width; scan_format then supplies a limit.
  int width;
  std::string literal;
};
using format_list = std::vector<format_item>;
// Owns the lists, while the work areas of the calls hold plain pointers to them. Each list has its
// own allocation, so growth of the vector does not move it.
std::vector<std::unique_ptr<format_list>> gFormatLists;

// The scan format of an item; every field is bounded by the buffer.
std::string scan_format(const format_item& item) {
  // Even a field without a width gets a limit that leaves room for the terminating zero in the
  // buffer. "%s" becomes "%999s", "%5d" becomes "%5[0-9_]" and "%c" becomes "%1c".
  const int w = item.width < 0 ? -1 : std::min(item.width, kBuffer - 1);
  const std::string width = std::to_string(w < 0 ? (item.type == T_CHAR ? 1 : kBuffer - 1) : w);
  switch (item.type) {
    // The digits are read as text, because x, z and underscores have no place in a C number. A
    // bracket conversion does not skip leading blanks, so the format needs a blank where the input
    // may have some.
    case T_BIN: return "%" + width + "[01xXzZ_]";
    case T_CHAR: return "%" + width + "c";
    case T_DEC: return "%" + width + "[0-9_]";
    // Without a length letter scanf stores a float, so the caller must pass the address of a float
    // and not of a double.
    case T_REAL: return w < 0 ? "%f" : "%" + width + "f";
    case T_OCT: return "%" + width + "[0-7xXzZ_]";
    case T_STRING: return "%" + width + "s";
    case T_HEX: return "%" + width + "[0-9a-fA-FxXzZ_]";
    default: return "";
  }
}

// Parses argument 2 and checks the variables against it in the same pass; null means that nothing
// usable was built. "%d %*s,%h" becomes a decimal, a space, a suppressed string, the literal ","
// and a hex field. Two of these store a value, so the call must have exactly 4 arguments.
format_list* build_fmt_list(const char* task) {
  std::string text;
  if (!get_str_arg(2, &text)) return nullptr;
  auto list = std::make_unique<format_list>();
  // Starts at the format's own argument number, so the first conversion that stores a value moves
  // it to argument 3.
  int consumed = 2;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '%') {
      format_item item{T_LITERAL, false, -1, ""};
      ++i;
      if (i < text.size() && text[i] == '*') {
        item.suppressed = true;
        ++i;
      }
      if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        // Digits start from 0 in place of the -1 for "none". The limit of 100000 in the loop keeps
        // a long run of digits from overflowing the int.
        item.width = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
          item.width = std::min(item.width * 10 + (text[i++] - '0'), 100000);
      }
      // A format that ends right after '%' gives letter 0, which no case accepts. Upper and lower
      // case letters mean the same.
      const char letter = i < text.size() ? char(std::tolower(static_cast<unsigned char>(text[i++]))) : 0;
      switch (letter) {
        case 'b': item.type = T_BIN; break;
        case 'c': item.type = T_CHAR; break;
        case 'd': item.type = T_DEC; break;
        case 'e': case 'f': case 'g': item.type = T_REAL; break;
        case 'o': item.type = T_OCT; break;
        // This conversion claims an argument but reads no input; scan_items passes over the
        // variable and leaves it unchanged.
        case 'r': item.type = T_SKIP; break;
        case 's': item.type = T_STRING; break;
        case 'h': case 'x': item.type = T_HEX; break;
        default:
          // The second character of the task name tells $sscanf from $fscanf.
          message(ERR_INTERNAL, task[1] == 's' ? "SSCANI" : "FSCANI",
                  task[1] == 's' ? "Unknown $sscanf format type = %d." : "Unknown $fscanf format type = %d.", letter);
          return nullptr;
      }
      // A suppressed conversion has no variable, so neither the count nor the type check applies
      // to it.
      if (!item.suppressed) {
        ++consumed;
        const int t = tf_typep(consumed);
        if (item.type == T_REAL && t != tf_readwritereal) {
          message(ERR_ERROR, "RSCANF", "Argument %d must be a writeable real", consumed);
          return nullptr;
        }
        if (item.type != T_REAL && t != tf_readwrite) {
          message(ERR_ERROR, "RSCANF", "Argument %d must be a writeable reg", consumed);
          return nullptr;
        }
      }
      list->push_back(item);
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      // A run of blanks, tabs and newlines becomes one item, since a single blank in a scanf
      // format matches any amount of white space, none included.
      list->push_back({T_SPACE, true, -1, ""});
    } else {
      // The run stops at the next '%'. Literal text thus never contains a percent sign and can be
      // handed to scanf as a format of its own.
      const size_t start = i;
      while (i < text.size() && text[i] != '%' && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      list->push_back({T_LITERAL, true, -1, text.substr(start, i - start)});
    }
  }
  // Too many variables are refused as well as too few.
  if (consumed != tf_nump()) {
    message(ERR_ERROR, "RSCANN", "$fscanf was passed the wrong number of variables for the format string");
    return nullptr;
  }
  // The list is handed over only after every check has passed; on the earlier returns the local
  // unique_ptr frees it.
  gFormatLists.push_back(std::move(list));
  return gFormatLists.back().get();
}

// Reads one field from a file or from a text position; the characters
// consumed through used. -1 at end of input, 0 for no match, 1 for a field.
struct scan_source {
  // A source is either a file or a text, and a file wins if it is set. The file keeps its own
  // position, while pos serves the text alone.
  FILE* file = nullptr;
  const char* text = nullptr;
  size_t pos = 0;
  int scan(const std::string& format, void* into) {
    // The added %n is reached only if everything before it matched. Literal text makes scanf
    // return 0 whether it matched or not, so used decides: "ab" against "abc" sets it to 2,
    // against "axc" it stays -1.
    const std::string f = format + "%n";
    int used = -1;
    int r;
    CNumeric c_numeric;
    if (file) {
      r = into ? std::fscanf(file, f.c_str(), into, &used) : std::fscanf(file, f.c_str(), &used);
      if (r == EOF) return -1;
    } else {
      const char* at = text + pos;
      // The end of the text is reported before sscanf is called. A white-space item is let
      // through, since it may match nothing.
      if (!*at && format != " ") return -1;
      r = into ? std::sscanf(at, f.c_str(), into, &used) : std::sscanf(at, f.c_str(), &used);
      if (r == EOF) return -1;
      // The next item starts where this one stopped; after a mismatch used is still -1 and the
      // position stays.
      if (used > 0) pos += size_t(used);
    }
    // Without a target there is no conversion to count, so the match shows in used. With one,
    // scanf's count of stored fields decides.
    if (!into) return used >= 0 ? 1 : 0;
    return r > 0 ? 1 : 0;
  }
};

// Returns the number of variables served, or the 0 or -1 of the first item that fails. Values
// stored before that stay: "%d %d" against "12 ab" sets the first register to 12 and returns 0.
int scan_items(scan_source& src, format_list* list, const char* task) {
  int assigned = 0, next = 3;
  char buf[kBuffer];
  for (const format_item& item : *list) {
    if (item.type == T_SPACE) {
      if (src.scan(" ", nullptr) < 0) return -1;
      continue;
    }
    if (item.type == T_LITERAL) {
      const int r = src.scan(item.literal, nullptr);
      if (r <= 0) return r;
      continue;
    }
    if (item.type == T_SKIP) {
      // The variable is passed over but counts as served, so the result still equals the number of
      // variables when all goes well.
      ++next;
      ++assigned;
      continue;
    }
    s_setval_value v{};
    int r;
    if (item.type == T_REAL) {
      if (!src.file) {
        message(ERR_ERROR, "SSFNOS", "$sscanf does not support %%f.");
        return 0;
      }
      // The type has to agree with the %f that scan_format writes; the value is widened to double
      // afterwards.
      float f = 0;
      r = src.scan(scan_format(item), &f);
      v.format = accRealVal;
      v.value.real = double(f);
    } else {
      buf[0] = 0;
      r = src.scan(scan_format(item), buf);
      buf[kBuffer - 1] = 0;
      // The c conversion writes no terminating zero, so it is added behind the last character: at
      // index 3 for "%3c", at index 1 when no width was given.
      if (item.type == T_CHAR) buf[item.width > 0 ? std::min(item.width, kBuffer - 1) : 1] = 0;
      // Indexed by item_type, so the two orders must be changed together. The zeros stand at the
      // places of T_REAL and T_SKIP, which are handled above, as are T_SPACE and T_LITERAL, for
      // which the table has no entry.
      static const int formats[] = {accBinStrVal, accStringVal, accDecStrVal, 0, accOctStrVal, 0, accStringVal, accHexStrVal};
      v.format = formats[item.type];
      v.value.str = buf;
    }
    if (r <= 0) return r;
    // A suppressed field has been consumed from the input, but the next variable is left for the
    // next field.
    if (item.suppressed) continue;
    s_setval_delay d{};
    acc_set_value(acc_handle_tfarg(next++), &v, &d);
    ++assigned;
  }
  (void)task;
  return assigned;
}

int fscanf_check(int, int) {
  if (tf_nump() < 2) {
    message(ERR_ERROR, "RSCANF", "$fscanf must have at least two arguments - the file number and format");
    return 0;
  }
  if (!expr_or_reg(1)) {
    message(ERR_ERROR, "RSCANS", "The file number in $fscanf must be an expression or reg");
    return 0;
  }
  if (tf_typep(2) != tf_string && tf_typep(2) != tf_readwrite) {
    message(ERR_ERROR, "RSCANF", "The format must be a string or a constant");
    return 0;
  }
  // A constant format is parsed once, at compile time. For a format in a register the work area
  // stays null, which tells the call to parse the text it finds then.
  tf_setworkarea(tf_typep(2) == tf_string ? reinterpret_cast<char*>(build_fmt_list("$fscanf")) : nullptr);
  return 0;
}

int fscanf_call(int, int) {
  FILE* f = file_arg(1, "REOFB", "REOFN");
  if (!f) return put_result(-1);
  auto* list = reinterpret_cast<format_list*>(tf_getworkarea());
  // Reached when the format is in a register, whose text can differ from call to call, or when the
  // constant format could not be parsed.
  if (!list) list = build_fmt_list("$fscanf");
  if (!list) return put_result(0);
  scan_source src;
  src.file = f;
  return put_result(scan_items(src, list, "$fscanf"));
}

int sscanf_check(int, int) {
  if (tf_nump() < 2) {
    message(ERR_ERROR, "RSSA2", "$sscanf must have at least two arguments - the string and format");
    return 0;
  }
  // The input itself may be a literal string here, unlike the file number of $fscanf.
  if (!expr_or_reg(1) && tf_typep(1) != tf_string) {
    message(ERR_ERROR, "RSSS", "The string argument must be a reg, expression, or string");
    return 0;
  }
  if (tf_typep(2) != tf_string && tf_typep(2) != tf_readwrite) {
    message(ERR_ERROR, "RSSF", "The format must be a string or a constant");
    return 0;
  }
  tf_setworkarea(tf_typep(2) == tf_string ? reinterpret_cast<char*>(build_fmt_list("$sscanf")) : nullptr);
  return 0;
}

int sscanf_call(int, int) {
  std::string text;
  if (!get_str_arg(1, &text)) return put_result(0);
  auto* list = reinterpret_cast<format_list*>(tf_getworkarea());
  if (!list) list = build_fmt_list("$sscanf");
  if (!list) return put_result(0);
  scan_source src;
  // The source only points into the local string, which must stay unchanged until scan_items
  // returns.
  src.text = text.c_str();
  return put_result(scan_items(src, list, "$sscanf"));
}

// Nothing has to be released at the end of a run: the format lists belong to gFormatLists and not
// to the single call.
int scanf_misc(int, int, int) { return 0; }

// ---- $fread ----

tree_node* fread_target() {
  // The expression tree is needed because a memory as a whole has no value that the tf_ routines
  // could deliver. Null means that the argument does not exist.
  PliInfo_tag* a = pli_arg(current_tf_instance, 2);
  return a ? a->expr : nullptr;
}

// Unlike the other checks this one goes on after a message, so a call with several bad arguments
// gets them all reported at once.
int fread_check(int, int) {
  const int n = tf_nump();
  if (n < 2) message(ERR_ERROR, "RREAD24", "$fread has 2 required arguments - file number and memory");
  if (n > 4) message(ERR_ERROR, "RREAD24", "$fread has a max of 4 arguments - file number, memory, start and count");
  if (n >= 1 && !expr_or_reg(1)) message(ERR_ERROR, "RTARG1", "The file number in $fread must be an expression or reg");
  tree_node* t = fread_target();
  const bool memory = t && t->code == ARRAY_DECL;
  if (n >= 2 && !memory && tf_typep(2) != tf_readwrite)
    message(ERR_ERROR, "RTARG2", "The first argument in $fread must be a register or memory");
  if (n >= 3 && !expr_or_reg(3))
    message(ERR_ERROR, "RTARG3", "The optional start argument in $fread must be an expression or reg");
  if (n >= 4 && !expr_or_reg(4))
    message(ERR_ERROR, "RTARG4", "The optional count argument in $fread must be an expression or reg");
  if (!t) return 0;
  const int width = memory ? int(t->width ? t->width : 1) : tf_sizep(2);
  // Rounds up to whole bytes: a 12-bit word takes 2 bytes of the file.
  const int bytes = (width + 7) / 8;
  if (bytes > kBuffer - 1) {
    message(ERR_ERROR, "RFTOOB", "The destination of $fread must be less than %d bits wide", 8000);
    return 0;
  }
  if (width % 8)
    message(ERR_MESSAGE, "RFBYTE", "%s's width is not divisable by 8, results unpredicatble",
            t && TREE_CODE_CLASS(t->code) == 'd' ? ident_name(DECL_NAME(t)) : "");
  // The byte count is stored as an integer in the pointer, for fread_call to cast back.
  tf_setworkarea(reinterpret_cast<char*>(intptr_t(bytes)));
  return 0;
}

// A word of bytes, the file's first byte most significant, into groups.
void bytes_to_groups(const unsigned char* b, int n, group* g, uint32_t width) {
  // The groups must be cleared first, because the bytes are combined into them with OR. The second
  // half of each group stays 0, so the word has no x or z bits.
  for (int i = 0; i <= top_group(width); ++i) g[i] = group{0, 0};
  for (int k = 0; k < n; ++k) {
    // The first byte gets the highest position. For a 12-bit word the bytes AB and CD go to
    // positions 8 and 0 and give ABCD, and the mask at the end leaves BCD. Positions are multiples
    // of 8, so no byte straddles two groups.
    const uint32_t pos = uint32_t(n - 1 - k) * 8;
    if (pos < width) g[pos / 32].aval |= uint32_t(b[k]) << (pos % 32);
  }
  g[top_group(width)].aval &= top_mask(width);
}

int fread_call(int, int) {
  FILE* f = file_arg(1, "RREADB", "RREADN");
  if (!f) return put_result(0);
  const int bytes = int(reinterpret_cast<intptr_t>(tf_getworkarea()));
  tree_node* t = fread_target();
  // Stops when no byte count was stored or the target has no expression; a count of 0 would
  // otherwise ask for empty reads.
  if (bytes <= 0 || !t) return put_result(0);
  unsigned char word[kBuffer];
  // A register is written through acc_set_value as one hex text, two digits for each byte, the
  // first byte most significant. A short read leaves it unchanged and gives 0.
  if (t->code != ARRAY_DECL) {
    if (std::fread(word, 1, size_t(bytes), f) != size_t(bytes)) return put_result(0);
    std::string hex;
    char two[3];
    for (int k = 0; k < bytes; ++k) {
      std::snprintf(two, sizeof two, "%02x", word[k]);
      hex += two;
    }
    s_setval_value v{};
    v.format = accHexStrVal;
    v.value.str = hex.data();
    s_setval_delay d{};
    acc_set_value(acc_handle_tfarg(2), &v, &d);
    return put_result(1);
  }
  const long first = long(ARRAY_FIRST_VALUE(t)), second = long(ARRAY_SECOND_VALUE(t));
  // The bounds may be declared either way round: [0:255] and [255:0] both give 256 words.
  const int size = int((first > second ? first - second : second - first) + 1);
  // The start counts words from the beginning of the storage and is not a declared index: for a
  // memory [16:31] the first word is 0.
  const int start = tf_nump() >= 3 ? tf_getp(3) : 0;
  int count = tf_nump() >= 4 ? tf_getp(4) : size - start;
  if (start < 0 || start >= size) return put_result(0);
  // The count is cut to what fits: 256 words with start 250 and count 10 leave 6. A negative count
  // passes this test, but the loop then reads nothing and the result is 0.
  if (start + count > size) {
    message(ERR_MESSAGE, "RFRCOB", "The value of count plus size (%d., %d.) are greater than the memory size (%d.)",
            count, start, size);
    count = size - start;
  }
  auto* storage = static_cast<group*>(DECL_STORAGE(t));
  if (!storage) return put_result(0);
  const uint32_t width = t->width ? t->width : 1;
  // The step from one word to the next in groups of 32 bits: a 40-bit word takes two.
  const int groups = top_group(width) + 1;
  int read = 0;
  for (; read < count; ++read) {
    // An incomplete word at the end of the file is not stored, though its bytes have been
    // consumed. The result counts whole words only.
    if (std::fread(word, 1, size_t(bytes), f) != size_t(bytes)) break;
    bytes_to_groups(word, bytes, storage + long(start + read) * groups, width);
  }
  return put_result(read);
}

// ---- $perl ----

// A script of the script host's own folder: a plain file name, so that no
// design can make the program run a script from elsewhere.
int execute_perl(int, int) {
  std::string name;
  // The count is tested first, so the argument is read only if it exists.
  if (tf_nump() < 1 || !get_str_arg(1, &name) || name.empty()) {
    tf_error("$perl needs the name of a script");
    return 0;
  }
  if (!gPerlTaskEnabled) {
    tf_error("$perl is switched off; script '%s' not run", name.c_str());
    return 0;
  }
  // With separators and the colon refused, the name cannot contain a folder or a drive: "a.pl"
  // passes, "x/a.pl" does not.
  if (name.find_first_of("/\\:") != std::string::npos || name == "." || name == "..") {
    tf_error("$perl runs only scripts of the script folder, given by a plain file name: '%s'", name.c_str());
    return 0;
  }
  if (!gPerlScriptHook) {
    tf_error("$perl: no script host to run '%s'", name.c_str());
    return 0;
  }
  gPerlScriptHook(name.c_str());
  return 0;
}

}  // namespace

namespace zembl {
// The work areas of $fscanf and $sscanf calls point into these lists, so no call that was compiled
// before may run after this. Open files are not touched.
void init_pli_files() { gFormatLists.clear(); }
}  // namespace zembl

namespace zembl {

// Fills a record by position, with data 0 and size32 as the width routine. The order must follow
// s_tfcell.
#define KV_FUNCTION(name, check, call, misc) \
  {userfunction, 0, check, size32, call, misc, const_cast<char*>(name), 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0}

// The final record of type 0 ends the table, so new entries go before it. The name member is not
// const, hence the casts; the names are literals and must not be written to.
s_tfcell gFileTfs[] = {
    KV_FUNCTION("$fopenr", fopenr_check, fopenr_call, fopenr_misc),
    KV_FUNCTION("$fcloser", fcloser_check, fcloser_call, nullptr),
    KV_FUNCTION("$fgets", fgets_check, fgets_call, nullptr),
    KV_FUNCTION("$fgetc", fgetc_check, fgetc_call, nullptr),
    KV_FUNCTION("$ungetc", ungetc_check, ungetc_call, nullptr),
    KV_FUNCTION("$feof", feof_check, feof_call, nullptr),
    KV_FUNCTION("$fscanf", fscanf_check, fscanf_call, scanf_misc),
    KV_FUNCTION("$sscanf", sscanf_check, sscanf_call, scanf_misc),
    KV_FUNCTION("$ftell", ftell_check, ftell_call, nullptr),
    KV_FUNCTION("$fseek", fseek_check, fseek_call, nullptr),
    KV_FUNCTION("$fread", fread_check, fread_call, nullptr),
    {usertask, 0, nullptr, nullptr, execute_perl, nullptr, const_cast<char*>("$perl"), 0, nullptr, nullptr, 0, nullptr,
     nullptr, nullptr, 0},
    {usertask, 1, zembl::print_drivers_check, nullptr, zembl::print_drivers_call, nullptr,
     const_cast<char*>("$print_drivers"), 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
    {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0},
};

#undef KV_FUNCTION

}  // namespace zembl
