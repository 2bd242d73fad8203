#include "io/import/importprompts.h"

#include <utility>

#include "platform/msgbox.h"

namespace {
TImportPrompts& Prompts() {
  static TImportPrompts prompts;
  return prompts;
}
}  // namespace

TImportPrompts SetImportPrompts(TImportPrompts prompts) { return std::exchange(Prompts(), std::move(prompts)); }

std::string AskImportText(const char* prompt, const char* caption, const char* initial) {
  if (Prompts().askText) return Prompts().askText(prompt ? prompt : "", caption ? caption : "", initial ? initial : "");
  return initial ? initial : "";
}

int AskImportYesNo(const char* text, const char* caption) {
  if (Prompts().askYesNo) return Prompts().askYesNo(text ? text : "", caption ? caption : "");
  return kv::MessageBox(text ? text : "", caption ? caption : "", kv::MB_YESNO | kv::MB_ICONEXCLAMATION);
}
