/*
 * Gives the text importers their shared tools: line reading that removes carriage returns and
 * notices a stop, error messages with file and line, checks of table cells, time units, and the
 * record of rows made. The line readers return false both at the end of the input and on a stop,
 * so an importer calls Stopped after its loop to tell them apart. The failing functions return
 * false after their message, which lets a caller return their result directly.
 */
#include "io/import/textlines.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/mystring.h"
#include "core/numformat.h"
#include "document/diagrammanager.h"
#include "io/import/importcore.h"
#include "model/signals/rowkind.h"
#include "model/signals/siglist.h"
#include "model/signals/tsignal.h"
#include "options/options.h"
#include "platform/msgbox.h"
#include "reader/fileparse.h"
#include "reader/fileparseimp.h"

namespace kvimport {

namespace {

// Files with CR LF line ends leave one carriage return at the end of the line; just that one is
// removed.
void StripCR(char* line) {
  std::size_t n = std::strlen(line);
  if (n > 0 && line[n - 1] == '\r') line[n - 1] = '\0';
}

// The words are views into the line buffer: a carriage return can only end
// the last of them.
void StripCRWord(TFileParse& in) {
  if (in.wordCount <= 0) return;
  TQString& last = in.words[in.wordCount - 1];
  const unsigned n = last.Len();
  if (n > 0 && last[n - 1] == '\r') {
    last[n - 1] = '\0';
    // A word that was nothing but the carriage return is dropped: "A B" followed by a blank and
    // the return counts two words, and an otherwise empty line counts none.
    if (n == 1) --in.wordCount;
  }
}

}  // namespace

// Empty lines are handed out here, unlike in the two readers below, because some formats count
// their lines.
bool LineOnly(TFileParse& in) {
  if (ImportStopAsked(in) || !in.GetLineOnly()) return false;
  StripCR(in.lineBuffer);
  return true;
}

// Skips lines without words, so after true the caller may use word 0 without a test.
bool LineNoDup(TFileParse& in) {
  for (;;) {
    if (ImportStopAsked(in) || !in.GetLineNoDup()) return false;
    StripCRWord(in);
    if (in.wordCount > 0) return true;
  }
}

bool Line(TFileParse& in) {
  for (;;) {
    if (ImportStopAsked(in) || !in.GetLine()) return false;
    StripCRWord(in);
    if (in.wordCount > 0) return true;
  }
}

void Restart(TFileParse& in) {
  if (!in.stream) return;
  // The flags are cleared first, because seekg does nothing on a stream that has failed, as it has
  // after reading to the end.
  in.stream->clear();
  in.stream->seekg(0);
  // The counters go back together with the stream; otherwise messages of the second pass would
  // name wrong lines.
  in.streamOffset = 0;
  in.lineCount = 0;
  in.wordCount = 0;
}

bool Fail(TFileParse& in, const std::string& text) {
  const std::string message = "Error in file " + std::string(static_cast<const char*>(in.fileName)) +
                              " at Line Number " + std::to_string(in.lineCount) + "\n" + text +
                              "\nThe diagram is as it was before the import.";
  kv::MessageBox(message, "Import Error", kv::MB_OK | kv::MB_ICONEXCLAMATION);
  // The import is ended here, so a caller that gets false has just to return it.
  EndImportRead();
  return false;
}

bool Stopped(TFileParse& in) {
  if (ImportStoppedByUser()) {
    TellImportStopped(in.fileName);
    return true;
  }
  // Apart from the user's stop, a reader can report an early end only if it is a TFileParseImp;
  // for other readers the answer is false.
  auto* imp = dynamic_cast<TFileParseImp*>(&in);
  if (!imp || !imp->StoppedEarly()) return false;
  EndImportRead();
  return true;
}

void UseBaseTimeUnit(TUnit u, bool withEffects) {
  TOptions* o = GetOptions();
  if (!o) return;
  bool rowsBefore = false;
  // Looks for a row that was in the diagram before the import began; the search ends at the first
  // one.
  if (const TImportBaseline* baseline = GetImportBaseline(); baseline && GetTimingDocument()) {
    TSigObjList* rows = GetScrSignals();
    for (auto* e = rows->head.next; e != &rows->tail && !rowsBefore; e = e->next) rowsBefore = baseline->Holds(e->item);
  }
  // Rows from before must keep their times, so the unit is then changed by the call that preserves
  // them, and withEffects plays no part. Without such rows withEffects chooses between the full
  // change and setting the bare value.
  if (rowsBefore) {
    if (u != o->GetBaseTimeUnit()) o->SetBaseTimeUnitButKeepTimes(u);
  } else if (withEffects) {
    o->SetBaseTimeUnit(u);
  } else {
    o->BaseTimeUnit = u;
  }
}

double Number(const char* text) { return kv::ParseDouble(text); }

// shift is a power of ten applied to the result. "12.5e3" with shift 3 gives the digits 125 and
// the exponent -1 + 3 = 2, so "125e5" is read: 12500000.
bool DecimalNumber(const std::string& text, int shift, double& value) {
  // Digits and exponent apart, then the C library's correctly rounded
  // reading of the digits with the shifted exponent: one rounding, not one
  // for the number and another for its scaling.
  std::size_t i = 0;
  std::string digits;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) digits += text[i++];
  long exponent = 0;
  bool any = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits += c;
      any = true;
      if (point) --exponent;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // At least one digit is required: ".5" and "5." pass, "." and "+" do not.
  if (!any) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const std::size_t from = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    const std::string e = text.substr(from, i - from);
    // Six characters, sign included, keep the exponent small enough that neither strtol nor the
    // sum with shift can overflow.
    if (e.size() > 6) return false;
    exponent += std::strtol(e.c_str(), nullptr, 10);
  }
  // The whole text must be the number; a trailing blank or unit is refused.
  if (i != text.size()) return false;
  // The rebuilt text has no decimal point, so the locale's decimal mark cannot affect strtod.
  const std::string exact = digits + "e" + std::to_string(exponent + shift);
  value = std::strtod(exact.c_str(), nullptr);
  // A number too large for a double, such as 1e999, comes back infinite and is refused.
  return std::isfinite(value);
}

bool CellNumber(TFileParse& in, int column, const std::string& columnName, const std::string& cell, double& value) {
  return DecimalNumber(cell, 0, value) || FailCell(in, column, columnName, cell, "a number");
}

bool FailCell(TFileParse& in, int column, const std::string& columnName, const std::string& cell,
              const std::string& what) {
  return Fail(in, "Column " + std::to_string(column) + (columnName.empty() ? std::string() : " (" + columnName + ")") +
                      ": \"" + cell + "\" is not " + what + ".");
}

// An empty result means the cell fits; otherwise the text completes the "is not" message of
// FailCell. A signal counts as a bus when either of its bit limits is not 0.
std::string CellNeeds(const TSignal* s, const std::string& cell) {
  const bool bus = s->GetIntMsb() != 0 || s->GetIntLsb() != 0;
  const auto all = [&](auto ok) {
    return !cell.empty() && std::all_of(cell.begin(), cell.end(), [&](char c) {
      return ok(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    });
  };
  // A capital U passes for bits and buses of any radix.
  if (cell == "U") return "";
  if (!bus)
    return cell.size() == 1 && std::strchr("01XZ", std::toupper(static_cast<unsigned char>(cell[0])))
               ? ""
               : "a state of a bit (0, 1, X, Z or U)";
  const std::string radix = static_cast<const char*>(s->GetRadix());
  const auto xz = [](char c) { return c == 'X' || c == 'Z'; };
  if (radix == "bin")
    return all([&](char c) { return c == '0' || c == '1' || xz(c); }) ? "" : "a binary value (0, 1, X and Z)";
  if (radix == "hex")
    return all([&](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || xz(c); })
               ? ""
               : "a hexadecimal value (0 to 9, A to F, X and Z)";
  if (radix == "dec" || radix == "signed") {
    // The minus sign is removed only for the signed radix and only when something follows it: "-5"
    // passes as signed but not as dec, and "-" alone fails.
    const std::string digits = radix == "signed" && cell.size() > 1 && cell[0] == '-' ? cell.substr(1) : cell;
    const bool ok = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    return ok ? "" : "a decimal value (digits 0 to 9)";
  }
  // Cells of any other radix are accepted as they are.
  return "";
}

bool TRowOrder::Row(TFileParse& in, int column, const std::string& columnName, const std::string& cell, double t) {
  // Equal times pass, and the first row may have any time. A refused row leaves the remembered
  // time unchanged.
  if (fAny && t < fLast) return FailCell(in, column, columnName, cell, "a time at or after that of the row above");
  fAny = true;
  fLast = t;
  return true;
}

bool CellUnit(TFileParse& in, int column, const std::string& columnName, const std::string& unit) {
  static const char* const kUnits[] = {"fs", "ps", "ns", "us", "ms", "s"};
  for (const char* u : kUnits)
    if (unit == u) return true;
  return FailCell(in, column, columnName, unit, "a time unit (fs, ps, ns, us, ms or s)");
}

double QORTime(double number, const char* unit) {
  // Only the first letter counts, and its case matters: m is 4 and M is 7. Null, f and unknown
  // letters count as femtoseconds.
  int u = 0;
  switch (unit ? unit[0] : '\0') {
    case 'p': u = 1; break;
    case 'n': u = 2; break;
    case 'u': u = 3; break;
    case 'm': u = 4; break;
    case 's': u = 5; break;
    case 'k': u = 6; break;
    case 'M': u = 7; break;
    default: u = 0; break;
  }
  const int b = GetOptions() ? static_cast<int>(GetOptions()->GetBaseTimeUnit()) : static_cast<int>(TU_ns);
  // Each step is a factor of 1000, which relies on TUnit being numbered in the same order. 5 ns
  // with a ps base is 5 * 10^3 = 5000.
  return number * std::pow(10.0, 3 * (u - b));
}

void MakeLegalName(std::string& name) {
  // Replaces character for character, so the length stays the same: V(OUT) becomes V_OUT_.
  for (char& c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '$' && c != '.' && c != '_') c = '_';
  }
}

bool IsBlank(const char* text) { return !text || text[std::strspn(text, " \t\r\n")] == '\0'; }

void HoldLastRow(const std::vector<TSignal*>& signals, double t) {
  for (TSignal* s : signals)
    if (s && s->PendingState != '\0') {
      // Copied first, because the call below works on the same signal that holds this text.
      const std::string value = static_cast<const char*>(s->PendingExState);
      AddFutureExStateEvent(*s, s->PendingState, value.c_str(), t);
    }
}

void TMadeRows::Add(TSignalObj* row) {
  AddImportedRow(row);
  fRows.push_back(row);
  // The row must have its name before it is added, as it is found by the name it has now. Of two
  // rows with the same name Find gives the later one, while fRows keeps both.
  fNames[std::string(static_cast<const char*>(row->name))] = row;
}

// Adds a further name for the row; the earlier one still finds it, and the row's own name is not
// changed.
void TMadeRows::Rename(TSignalObj* row, const std::string& name) { fNames[name] = row; }

TSignalObj* TMadeRows::Find(const std::string& name) const {
  auto it = fNames.find(name);
  return it == fNames.end() ? nullptr : it->second;
}

}  // namespace kvimport
