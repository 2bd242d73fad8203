#include "testbench/macrotext.h"

#include <vector>

namespace {
constexpr const char* kLooping = "_looping";
constexpr const char* kNoWait = "_nowait";
}  // namespace

std::string GetCommentString(const std::string& language) {
  // Vera comments are those of C++, not of VHDL: a "-- " line would be a
  // decrement in a Vera template.
  return language == "vhdl" ? "-- " : "// ";
}

std::string MacroEntryText(const ITestBenchHost::TMacro& macro, const std::string& language,
                           const std::string& projectName) {
  std::string text = macro.name;
  const bool vhdl = language == "vhdl";
  const size_t count = macro.stateVariableInputs.size() + macro.parameterInputs.size() + (vhdl ? 1 : 0);
  if (count > 0) {
    text += "( ";
    size_t written = 0;
    auto argument = [&](const std::string& a) {
      text += a;
      if (++written < count) text += " , ";
    };
    if (vhdl) argument(projectName);
    // An element that is no name is left out; it still counts, so the
    // separator before it stays.
    for (const auto* names : {&macro.stateVariableInputs, &macro.parameterInputs})
      for (const auto& a : *names)
        if (a) argument(*a);
    text += " )";
  }
  text += "; ";
  const std::string comment = GetCommentString(language);
  const auto& outputs = macro.storedOutputParams;
  for (size_t i = 0; i < outputs.size(); ++i) {
    text += comment + "stored sample outputs=";
    if (outputs[i]) {
      text += *outputs[i];
      if (i + 1 < outputs.size()) text += " , ";
    }
  }
  return text;
}

std::string AddModeInfo(const std::string& text, bool looping, bool nowait) {
  // The suffixes are looked for in the macro's name only: an argument or a
  // stored output may well hold "_nowait" in its own name.
  const size_t paren = text.find('(');
  const size_t nameEnd = paren != std::string::npos ? paren : text.find(';');
  const std::string name = text.substr(0, nameEnd);
  std::string rest = nameEnd == std::string::npos ? std::string(";") : text.substr(nameEnd);
  if (paren == std::string::npos) {
    // The blank that ends an entry without arguments is no part of the call.
    const size_t last = rest.find_last_not_of(' ');
    rest.erase(last == std::string::npos ? 0 : last + 1);
  }
  const size_t l = name.find(kLooping);
  const size_t w = name.find(kNoWait);
  std::string head = name.substr(0, l != std::string::npos ? l : w);
  std::string middle;
  if (paren == std::string::npos) {
    if (w != std::string::npos) middle = name.substr(w + std::char_traits<char>::length(kNoWait));
    else if (l != std::string::npos) middle = name.substr(l + std::char_traits<char>::length(kLooping));
  }
  if (looping) head += kLooping;
  if (nowait) head += kNoWait;
  return head + middle + rest;
}
