#pragma once
// Whole-file output for the file devices: the bytes go to a temporary file
// beside the target, are flushed to disk and then renamed over the target, so
// a failed export never leaves a half-written file under the target's name
// and never destroys the file that was there before.
#include <cstddef>
#include <string>

namespace kv {

// True when every byte reached the disk under path.  On failure the target
// is untouched, errno holds the cause and *error (when given) says why,
// naming the file.
bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size,
                     std::string* error = nullptr);

}  // namespace kv
