#pragma once
// Stand-in shared file names until the simulation projects provide them.
// One object per canonical absolute path, shared by everyone who names that
// file and never deleted by its users.
#include <string>

class TSFileName {
 public:
  // The shared object of the path: relative paths count from the current
  // directory; "." and ".." parts are resolved.  Always returns an object.
  static TSFileName* NewTSFileName(const char* path);
  const char* GetCanonical() const { return fCanonical.c_str(); }

  TSFileName(const TSFileName&) = delete;
  TSFileName& operator=(const TSFileName&) = delete;

 private:
  explicit TSFileName(std::string canonical) : fCanonical(std::move(canonical)) {}
  std::string fCanonical;
};
