#pragma once
// Small helpers of the EPS device and the preview step: locale-free numbers
// in the forms the files use, scratch files made safely, and replacing a
// file only by a complete one.
#include <cstdio>
#include <string>

namespace kv::eps {

// A number as a C stream writes it by default (%g: six significant digits,
// no trailing zeros), whatever the locale.
std::string FormatG(double value);
std::string FormatInt(long value);

// The folder of a path ("." when it has none).
std::string DirOf(const std::string& path);

// A new empty file made with mkstemp: "<dir>/<prefix>XXXXXX".  The name is
// returned in name; null (errno set) when it could not be made.  The stream
// is opened "w+b".
std::FILE* OpenScratch(const std::string& dir, const std::string& prefix, std::string& name);

// The folder for scratch files: $TMPDIR, else /tmp.
std::string ScratchDir();

// A private folder (mode 0700) under ScratchDir() for the scratch files of
// one run; empty when it could not be made.  RemoveTree removes it with
// everything in it.
std::string MakeScratchFolder(const std::string& prefix);
void RemoveTree(const std::string& dir);

// Moves the finished file over the target in one step (the two lie in one
// folder); the target keeps its permission bits when it existed.  On failure
// the finished file is removed, the target is untouched, and error says why.
bool ReplaceFile(const std::string& finished, const std::string& target, std::string& error);

// Size of a file in bytes, -1 when it cannot be read.
long FileSize(const std::string& path);

}  // namespace kv::eps
