#pragma once
// A small MIF syntax checker for the tests: statements balance, strings run
// from a backquote to a straight quote and hold only the MIF backslash
// sequences, and the file is plain ASCII.
#include <string>

namespace miftest {

// Empty when the text is well formed, else what is wrong and on which line.
std::string Check(const std::string& mif);

}  // namespace miftest
