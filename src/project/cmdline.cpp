#include "project/cmdline.h"

#include <cctype>
#include <cstring>
#include <string>

#include "project/projecthost.h"
#include "project/simproject.h"

TMyString CommandLineParameters(TSimulationProject* p) {
  std::string s;
  if (!p) return TMyString();
  IProjectHost& host = GetProjectHost();
  if (host.EngineTraceFlag()) s += " -t";
  if (host.EngineInteractiveFlag()) s += " -s";
  std::string logName = p->GetLogFile()->GetNameOnly();
  for (char& c : logName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  s += " -l ";
  s += logName == "nolog" ? std::string("nolog") : "\"" + std::string(p->GetLogFile()->Canonical()) + "\"";
  if (!p->GetKeyFile()->IsEmpty()) s += " -k \"" + std::string(p->GetKeyFile()->Canonical()) + "\"";
  DList<TMyString*>* libs = p->GetLibraryDirectoryList();
  for (DListElement<TMyString*>* e = libs->head.next; e != &libs->tail; e = e->next)
    s += " -y \"" + std::string(static_cast<const char*>(*e->item)) + "\"";
  DList<TMyString*>* incs = p->GetIncludeDirectoryList();
  if (incs->head.next != &incs->tail) {
    s += " \"+incdir";
    for (DListElement<TMyString*>* e = incs->head.next; e != &incs->tail; e = e->next)
      s += "+" + std::string(static_cast<const char*>(*e->item));
    s += "\"";
  }
  DList<TMyString*>* exts = p->GetLibraryExtensionList();
  if (exts->head.next != &exts->tail) {
    s += " +libext";
    for (DListElement<TMyString*>* e = exts->head.next; e != &exts->tail; e = e->next)
      s += "+" + std::string(static_cast<const char*>(*e->item));
  }
  switch (p->GetDelayType()) {
    case SIMPROJECT_MIN_DELAY: s += " +mindelays"; break;
    case SIMPROJECT_TYPICAL_DELAY: s += " +typdelays"; break;
    case SIMPROJECT_MAX_DELAY: s += " +maxdelays"; break;
    default: break;
  }
  s += static_cast<const char*>(p->definesText);
  if (host.EngineSynopsysFlag()) s += " +synopsys";
  for (const std::string& a : p->plusArguments) s += a.find(' ') == std::string::npos ? " " + a : " \"" + a + "\"";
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
