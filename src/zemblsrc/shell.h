#pragma once
// The engine's only way to the operating system and to its host: memory,
// standard streams, signals and the end of a compile or run.
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <functional>

namespace zembl {

void shellinit();
FILE* shell_fopen(const char* path, const char* mode);
// Opens a file the design names for writing ($dumpfile, $fopen, $log, an
// SDF log), after the host's check, when it has one: a host that runs
// designs it did not write refuses a path it would not write (null and
// errno EACCES).  what names the file in the host's question.
FILE* shell_fopen_write(const char* path, const char* mode, const char* what);
extern std::function<bool(const char* path, const char* what)> gMayWriteFileHook;
void shell_fclose(FILE* f);
void* shell_malloc(size_t size);
void* shell_realloc(void* block, size_t size);
void shell_free(void* block);
unsigned long shell_mem_used();
// A block kept aside for later use leaves the count of memory in use as a
// freed one would; false for a block of a huge-page region, which goes back
// with its region and so cannot be kept.  shell_take_back counts it again.
bool shell_set_aside(void* block);
void shell_take_back(void* block);
// The restart image of every block held (restart.h): taken, laid back over
// the same blocks (what was taken since is freed, what was freed since
// comes back), given up.
void shell_image_capture();
void shell_image_restore();
void shell_image_forget();
// Closes the log, dump and key files and throws the exit code as an int.
[[noreturn]] void shell_exit(int code);
[[noreturn]] void shell_abort();
void shell_process();
using shell_handler = void (*)(int);
shell_handler shell_signal(int sig, shell_handler handler);
int shell_getchar();
int shell_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int shell_vprintf(const char* fmt, va_list ap);
int shell_vfprintf(FILE* f, const char* fmt, va_list ap);
void shell_fflush(FILE* f);

// Brings every engine module back to its starting state before a compile.
void InitVerilog();

}  // namespace zembl
