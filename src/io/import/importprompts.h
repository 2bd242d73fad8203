#pragma once
// The questions an import asks the user: a text (a sample interval, a time
// step) and a Yes/No choice (go on with a file that does not look right).
//
// The importers run headless, below the dialogs.  The program installs
// callbacks that open its input dialog and message box; tests install their
// own answers.  Without a callback a text question is answered with its
// initial text (as if OK was pressed at once) and a Yes/No question goes to
// the platform's message box.
#include <functional>
#include <string>

struct TImportPrompts {
  // The text entered, or "" after Cancel.
  std::function<std::string(const char* prompt, const char* caption, const char* initial)> askText;
  // kv::IDYES or kv::IDNO.
  std::function<int(const char* text, const char* caption)> askYesNo;
};

// Installs the callbacks and answers the ones they replace.
TImportPrompts SetImportPrompts(TImportPrompts prompts);

std::string AskImportText(const char* prompt, const char* caption, const char* initial);
int AskImportYesNo(const char* text, const char* caption);

// Installs a set of answers for the life of a scope (tests and nested
// imports) and puts the previous ones back.
class TScopedImportPrompts {
 public:
  explicit TScopedImportPrompts(TImportPrompts prompts) : fPrevious(SetImportPrompts(std::move(prompts))) {}
  ~TScopedImportPrompts() { SetImportPrompts(std::move(fPrevious)); }
  TScopedImportPrompts(const TScopedImportPrompts&) = delete;
  TScopedImportPrompts& operator=(const TScopedImportPrompts&) = delete;

 private:
  TImportPrompts fPrevious;
};
