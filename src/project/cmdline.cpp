#include "project/cmdline.h"

#include <cctype>
#include <cstring>
#include <string>

#include "project/projecthost.h"
#include "project/simproject.h"

namespace {
struct TCommandWord {
  std::string text;
  // The option text shows paths in double quotes, blanks or not.
  bool quoted = false;
};

std::vector<TCommandWord> CommandWords(TSimulationProject* p) {
  std::vector<TCommandWord> w;
  if (!p) return w;
  IProjectHost& host = GetProjectHost();
  if (host.EngineTraceFlag()) w.push_back({"-t"});
  if (host.EngineInteractiveFlag()) w.push_back({"-s"});
  std::string logName = p->GetLogFile()->GetNameOnly();
  for (char& c : logName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  w.push_back({"-l"});
  if (logName == "nolog") w.push_back({"nolog"});
  else w.push_back({p->GetLogFile()->Canonical(), true});
  if (!p->GetKeyFile()->IsEmpty()) {
    w.push_back({"-k"});
    w.push_back({p->GetKeyFile()->Canonical(), true});
  }
  DList<TMyString*>* libs = p->GetLibraryDirectoryList();
  for (DListElement<TMyString*>* e = libs->head.next; e != &libs->tail; e = e->next) {
    w.push_back({"-y"});
    w.push_back({static_cast<const char*>(*e->item), true});
  }
  DList<TMyString*>* incs = p->GetIncludeDirectoryList();
  if (incs->head.next != &incs->tail) {
    std::string word = "+incdir";
    for (DListElement<TMyString*>* e = incs->head.next; e != &incs->tail; e = e->next)
      word += "+" + std::string(static_cast<const char*>(*e->item));
    w.push_back({word, true});
  }
  DList<TMyString*>* exts = p->GetLibraryExtensionList();
  if (exts->head.next != &exts->tail) {
    std::string word = "+libext";
    for (DListElement<TMyString*>* e = exts->head.next; e != &exts->tail; e = e->next)
      word += "+" + std::string(static_cast<const char*>(*e->item));
    w.push_back({word});
  }
  switch (p->GetDelayType()) {
    case SIMPROJECT_MIN_DELAY: w.push_back({"+mindelays"}); break;
    case SIMPROJECT_TYPICAL_DELAY: w.push_back({"+typdelays"}); break;
    case SIMPROJECT_MAX_DELAY: w.push_back({"+maxdelays"}); break;
    default: break;
  }
  // The defines are one word whatever their values hold: a blank in a
  // definition read from a project file never starts another option.
  std::string defines = static_cast<const char*>(p->definesText);
  defines.erase(0, defines.find_first_not_of(' '));
  if (!defines.empty()) w.push_back({defines});
  if (host.EngineSynopsysFlag()) w.push_back({"+synopsys"});
  for (const std::string& a : p->plusArguments) w.push_back({a});
  return w;
}
}  // namespace

std::vector<std::string> CommandLineWords(TSimulationProject* p) {
  std::vector<std::string> out;
  for (TCommandWord& w : CommandWords(p)) out.push_back(std::move(w.text));
  return out;
}

TMyString CommandLineParameters(TSimulationProject* p) {
  std::string s;
  for (const TCommandWord& w : CommandWords(p))
    s += w.quoted || w.text.find(' ') != std::string::npos ? " \"" + w.text + "\"" : " " + w.text;
  return TMyString(s.c_str());
}

TMyString CommandLineParameters() { return CommandLineParameters(GetCurrentSimulationProject()); }

int SplitQuotedWordsFromDialog(char* text, char** words, char separator, bool skip, int room) {
  char* p = text;
  if (skip)
    while (*p == separator) ++p;
  int n = 0;
  words[0] = text + std::strlen(text);
  bool quoted = false;
  while (*p) {
    bool closed = false;
    if (*p == '"') {
      closed = quoted;
      // An opening quote stays in the text, the word starts after it; a
      // closing one ends the quoted part.
      if (quoted) *p = '\0';
      quoted = !quoted;
      ++p;
    } else if (!quoted && *p == separator) {
      if (room > 0 && n + 1 >= room) {
        // No room for another word: the rest belongs to the last one.
        break;
      }
      *p++ = '\0';
      if (skip)
        while (*p == separator) ++p;
      if (*p) ++n;
    }
    // The entry follows the text; a separator right after a closing quote
    // is not the start of the word.
    if (*p && !(closed && *p == separator)) words[n] = p;
    while (*p && *p != '"' && (quoted || *p != separator)) ++p;
  }
  return n + 1;
}
