#pragma once
// File bindings: a signal segment whose value comes from a test-bench data
// file has as its state text @handle[row].column[msb:lsb] (the row left out
// when empty, the slice as [msb:lsb] or [n]).  "read pointer" and "write
// pointer" stand for the next row of an input and of an output file.  This
// is the part of the two choosers of the bus-state and sample dialogs that
// needs no window: the parse of a binding text, the slice texts, and the
// messages of the binding checks.
#include <string>

class TComponentInformation;
class TFileAssocNode;
class TSignalObj;

inline constexpr const char* kReadPointer = "read pointer";
inline constexpr const char* kWritePointer = "write pointer";

// The parsed members of the file-handle chooser.
class TFileAssocChoice {
 public:
  // Clears the flag, handle, column, row and slice; the type stays.
  void Init();
  // Reads a binding text into the members; the component information (may
  // be null) tells whether a handle with a row names a memory.
  void ParseExState(const std::string& text, TComponentInformation* info);
  bool IsExStateFileHandle(const std::string& text, TComponentInformation* info) {
    ParseExState(text, info);
    return isFileHandle;
  }
  const std::string& GetRowExpression() const { return rowExpression; }

  bool isFileHandle = false;
  std::string assocType;
  std::string handle;
  std::string columnName;
  std::string rowExpression;
  std::string msb;  // at most 6 characters
  std::string lsb;
};

// "[7:0]", "[:0]" for an empty MSB, "[3]" for equal bounds, "" for none.
std::string BuildBitInfo(const std::string& msb, const std::string& lsb);

// The slice text of a signal bound to a column of the association, or
// empty; *stateCode becomes 1 when the column refuses the slice.
std::string BuildAndCheckBitInfo(const std::string& columnName, TFileAssocNode* assoc, TSignalObj* signal,
                                 std::string msb, std::string lsb, int* stateCode);

// The binding text of the parts: "@" handle ["[" row "]"] "." column slice.
std::string MakeFileBindingText(const std::string& handle, const std::string& row, const std::string& column,
                                const std::string& slice);

// The message of a binding check's code, and the box that shows it
// (caption "Output File Handle Error").
std::string OutputFileHandleErrorText(int code);
void ShowOutputFileHandleErrorMsg(int code);
