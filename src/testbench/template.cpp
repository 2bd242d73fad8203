/*
 * Works out where a language's template comes from and where its project copy goes, and makes that
 * copy. The option supplies just a file name: its folder is dropped and its extension replaced
 * before the name is joined to both directories. The copy is written to a temporary file and then
 * renamed over the target.
 */
#include "testbench/template.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "options/options.h"
#include "platform/dirs.h"

namespace {
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string DirOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
// A leading dot does not start an extension: "bench.old.v" becomes "bench.old.vhd", but ".tb"
// becomes ".tb.vhd".
std::string WithExtension(const std::string& name, const char* ext) {
  const auto dot = name.rfind('.');
  return (dot == std::string::npos || dot == 0 ? name : name.substr(0, dot)) + ext;
}
std::string CurrentDir() {
  char buf[4096];
  if (!::getcwd(buf, sizeof buf)) return "";
  std::string d = buf;
  if (d.empty() || d.back() != '/') d += '/';
  return d;
}
}  // namespace

std::string TemplateNameForLanguage(const std::string& language) {
  const std::string l = Lower(language);
  TOptions* o = GetOptions();
  const char* option = "tbench.v";
  const char* ext = ".v";
  if (l == "vhdl") {
    option = o ? static_cast<const char*>(o->VHDLTemplate) : "tbench.vhd";
    ext = ".vhd";
  } else if (l == "vera") {
    option = o ? static_cast<const char*>(o->VeraTemplate) : "tbench.vr";
    ext = ".vr";
  } else if (o) {
    option = o->VerilogTemplate;
  }
  std::string name = NameOf(option ? option : "");
  // Reached when the option is empty or ends in a slash.
  if (name.empty()) name = "tbench";
  return WithExtension(name, ext);
}

TTemplatePaths DefaultTemplatePaths(const std::string& projectFile, const std::string& language) {
  const std::string name = TemplateNameForLanguage(language);
  std::string dir = DirOf(projectFile);
  if (dir.empty()) dir = CurrentDir();
  std::string program = kv::ProgramDir();
  if (!program.empty() && program.back() != '/') program += '/';
  return {program + "templatefiles" + "/" + name, dir + name};
}

// Own file "/a/x.v" with sister "/b/y.v" gives "/b/x.v".
std::string RewriteSisterName(const std::string& ownFile, const std::string& sisterFile) {
  return DirOf(sisterFile) + NameOf(ownFile);
}

bool CopyTemplateFile(const std::string& from, const std::string& to, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::ifstream in(from, std::ios::binary);
  if (!in) return fail(from + ": " + std::strerror(errno));
  const std::string temp = to + ".kvtmp";
  {
    // The enclosing block closes the stream before the rename below.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return fail(to + ": " + std::strerror(errno));
    out << in.rdbuf();
    // Pushes buffered bytes out now, so that a full disk shows in the stream state tested next.
    out.flush();
    if (!out || in.bad()) {
      out.close();
      std::remove(temp.c_str());
      return fail(to + ": the copy could not be written");
    }
  }
  if (std::rename(temp.c_str(), to.c_str()) != 0) {
    // Kept before the remove, which may overwrite errno.
    const std::string why = std::strerror(errno);
    std::remove(temp.c_str());
    return fail(to + ": " + why);
  }
  return true;
}
