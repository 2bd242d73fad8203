#pragma once
// The program's Perl interpreter: started once, kept for the whole run, and
// shared by every script the program runs.
//
// A script reads the text the program handed it with
// qor::GetPerlArgumentBuffer() and leaves its answer with
// qor::SetPerlReturnBuffer(text).  Scripts are files of the program's script
// folder (the options' script folder, "perl/" of the program directory),
// named by a plain file name.
#include <string>

#include "core/mystring.h"
#include "view/editedges.h"

// Starts the interpreter unless it runs already; false when it cannot start.
bool StartPerlInterpreter();
// Ends the interpreter (at shutdown; a later start makes a new one).
void StopPerlInterpreter();
bool PerlInterpreterRunning();

void SetPerlArgumentBuffer(const char* text);
const char* GetPerlArgumentBuffer();
void SetPerlReturnBuffer(const char* text);
const char* GetPerlReturnBuffer();
// Runs the named script of the script folder; false with the message when
// the name is not a plain file name, the file is missing, or the script died.
bool ExecutePerlScript(const char* scriptName, std::string& error);
// The folder scripts are read from (default: the options' script folder).
void SetPerlScriptDir(const char* dir);
std::string GetPerlScriptDir();

// The edge editing's way to the interpreter.
class TPerlEdgeScriptHost : public IEdgeScriptHost {
 public:
  void SetPerlArgumentBuffer(const char* text) override { ::SetPerlArgumentBuffer(text); }
  bool ExecutePerlScript(const char* scriptName, TMyString& error) override;
  TMyString GetPerlReturnBuffer() override { return TMyString(::GetPerlReturnBuffer()); }
};
