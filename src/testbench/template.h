#pragma once
// Test-bench templates: HDL sources whose first line holds, after a
// three-character comment prefix, "quennarble template file".  The program
// directory's templatefiles/ holds one default per language; the options
// name the template of each language ("Verilog Template", "VHDL Template",
// "Vera Template").  A template is copied into the project, where the user
// edits it and the generator script reads it.
#include <string>

// The template file name of the language ("verilog", "vhdl", "vera",
// compared without regard to case): the option's name and extension part,
// the extension forced to the language's (.v, .vhd, .vr).
std::string TemplateNameForLanguage(const std::string& language);

struct TTemplatePaths {
  std::string templateFile;  // the program's templatefiles/ + name
  std::string newFile;       // the project's folder + name
};
// Where the template dialog starts: the project file's folder (empty: the
// working directory) and the program directory's template of the language.
TTemplatePaths DefaultTemplatePaths(const std::string& projectFile, const std::string& language);

// The sister's folder followed by the own file's name and extension.
std::string RewriteSisterName(const std::string& ownFile, const std::string& sisterFile);

// Copies the template byte for byte to the new name through a temporary
// file beside it, so that a failed copy leaves an existing file as it was.
// False with the reason in *error.
bool CopyTemplateFile(const std::string& from, const std::string& to, std::string* error);
