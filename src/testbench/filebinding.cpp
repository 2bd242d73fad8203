/*
 * Turns a file binding's state text into its parts and back, and works out the bit slice that fits
 * a signal to a data file column. ParseExState fills the public members of TFileAssocChoice, and
 * MakeFileBindingText joins such parts into a text again, with a slice that BuildBitInfo or
 * BuildAndCheckBitInfo has already bracketed. The lookups and checks rest on the component
 * information's associations and columns, which are only read here. Failed checks travel as
 * integer codes that OutputFileHandleErrorText turns into messages.
 */
#include "testbench/filebinding.h"

#include <cstdlib>

#include "core/numformat.h"
#include "model/signals/tsignal.h"
#include "platform/msgbox.h"
#include "testbench/compinfo.h"

namespace {
bool EmptyOrBlank(const std::string& t) { return t.empty() || t == " "; }
std::string Cut6(const std::string& t) { return t.substr(0, 6); }
}  // namespace

void TFileAssocChoice::Init() {
  isFileHandle = false;
  handle.clear();
  columnName.clear();
  rowExpression.clear();
  msb.clear();
  lsb.clear();
}

// Any text that begins with "@" counts as a binding, even without a column; other text leaves the
// members cleared. For "@mem[3].data[7:4]" the result is handle mem, row 3, column data, msb 7 and
// lsb 4.
void TFileAssocChoice::ParseExState(const std::string& state, TComponentInformation* info) {
  Init();
  if (state.empty() || state[0] != '@') return;
  std::string text;
  for (char c : state)
    if (c != '@') text += c;
  // The handle part ends at the first "." outside the row's brackets, so
  // that a row expression may hold a "." (a memory index such as a.b).
  size_t dot = std::string::npos;
  // The depth is unsigned, so a stray "]" must not lower it below zero: it would wrap and hide
  // every later dot.
  for (size_t i = 0, depth = 0; i < text.size(); ++i) {
    if (text[i] == '[') ++depth;
    else if (text[i] == ']' && depth) --depth;
    else if (text[i] == '.' && depth == 0) {
      dot = i;
      break;
    }
  }
  const std::string handlePart = text.substr(0, dot);
  const size_t open = handlePart.find('[');
  bool readRow = false;
  size_t rowClose = std::string::npos;
  if (open != std::string::npos && open + 1 < handlePart.size()) {
    handle = handlePart.substr(0, open);
    rowClose = handlePart.find(']', open);
    rowExpression = rowClose == std::string::npos ? "" : handlePart.substr(open + 1, rowClose - open - 1);
    // Without a row this is not reached, and assocType keeps its value from before the call.
    assocType = info && info->FindRamAssocNode(handle) ? kStoreInMemoryType : kSignalInputType;
    readRow = true;
  } else {
    handle = handlePart;
  }
  if (dot != std::string::npos && dot + 1 < text.size()) {
    size_t bracket = std::string::npos;
    if (readRow && rowClose != std::string::npos && rowClose >= 2) bracket = text.find('[', rowClose - 1);
    else bracket = text.find('[');
    // A row with several indexes, as in "m[a[1][2]].c[3]", yields a "[" that still lies before the
    // dot; searching again from the dot finds the slice.
    if (bracket != std::string::npos && (bracket < 2 || bracket < dot)) bracket = text.find('[', dot);
    if (bracket != std::string::npos && bracket < 2) bracket = std::string::npos;
    columnName = text.substr(dot + 1, bracket == std::string::npos ? std::string::npos : bracket - dot - 1);
    if (bracket != std::string::npos) {
      // The text's last character is never part of the slice.
      const size_t last = text.size() - 1;
      size_t i = bracket + 1;
      while (i < last && text[i] != ':' && text[i] != ']') ++i;
      msb = Cut6(text.substr(bracket + 1, i - bracket - 1));
      if (i < last && text[i] == ':') {
        size_t j = i + 1;
        while (j < last && text[j] != ']') ++j;
        lsb = Cut6(text.substr(i + 1, j - i - 1));
      } else {
        // A single index serves as both bounds, which BuildBitInfo writes back as one index.
        lsb = msb;
      }
    }
  }
  if (rowExpression.empty()) rowExpression = kReadPointer;
  isFileHandle = true;
}

std::string BuildBitInfo(const std::string& msb, const std::string& lsb) {
  if (msb.empty() && lsb.empty()) return "";
  // A single bit keeps its index, so that a slice [3] reads back as [3].
  if (msb == lsb) return "[" + msb + "]";
  return "[" + (EmptyOrBlank(msb) ? std::string() : msb) + ":" + lsb + "]";
}

// stateCode is written only on refusal, so the caller must set it beforehand; an empty result
// alone does not tell a refusal from a column that needs no slice.
std::string BuildAndCheckBitInfo(const std::string& columnName, TFileAssocNode* assoc, TSignalObj* signal,
                                 std::string msb, std::string lsb, int* stateCode) {
  TFileColumnNode* column = assoc ? assoc->FindColumnNode(columnName) : nullptr;
  if (!column || !signal) return "";
  if (column->GetRadix() == "dec" || column->GetRadix() == "real") return "";
  if (!column->IsBitInfoSetByFile()) {
    if (column->GetBitSize() <= 1) return "";
    // Without a bit range from the file the passed bounds are ignored: an 8-bit signal gets [7:0].
    const std::string slice = BuildBitInfo(std::to_string(signal->GetBitSize() - 1), "0");
    return slice.empty() ? "[0]" : slice;
  }
  if (EmptyOrBlank(msb)) msb = column->GetMSB();
  if (EmptyOrBlank(lsb)) lsb = column->GetLSB();
  // The order of the bounds does not affect the width: 7:4 and 4:7 both give 4.
  const int m = kv::ParseInt(msb.c_str()), l = kv::ParseInt(lsb.c_str());
  // The slice's width is the distance of its bounds.
  if (signal->GetBitSize() != std::abs(m - l) + 1 && column->SliceBitsMatch(signal, m, l) > 0) {
    if (stateCode) *stateCode = 1;
    return "";
  }
  // This comes after the refusal check, so a one-bit column can still set the code.
  if (column->GetBitSize() == 1) return "";
  const std::string slice = BuildBitInfo(msb, lsb);
  return slice.empty() && column->GetBitSize() > 1 ? "[0]" : slice;
}

// The row gets its brackets here, while the slice must bring its own.
std::string MakeFileBindingText(const std::string& handle, const std::string& row, const std::string& column,
                                const std::string& slice) {
  std::string t = "@" + handle;
  if (!row.empty()) t += "[" + row + "]";
  return t + "." + column + slice;
}

// Codes 2, 7, 8 and 9 equal the kColumn constants in compinfo.h, so renumber both together.
// Unlisted codes, 0 included, give the general sentence.
std::string OutputFileHandleErrorText(int code) {
  const std::string base = "The column header selection is invalid for this\nsignal. ";
  switch (code) {
    case 1: return base + "type does not match the previously\nspecified value. ";
    case 2: return base + "The MSB or LSB specified by the slice is out\nof the range specified for the column. ";
    case 3: return base + "The column name is empty or invalid. ";
    case 7: return base + "The bitsize specified by slice does not\nmatch the bitsize of the signal. ";
    case 8:
      return base + "When using a signal with a real type, the\nsignal must be attached to a column\n with a real radix. ";
    case 9:
      return base + "When using a column with a real radix, the\ncolumn must be attached to a signal\n with a real type. ";
    case 10:
      return "Slice size can not be specified for a column\nusing a real or decimal radix.\nStripping bit information. ";
    default: return base;
  }
}

void ShowOutputFileHandleErrorMsg(int code) {
  kv::MessageBox(OutputFileHandleErrorText(code), "Output File Handle Error", kv::MB_OK);
}
