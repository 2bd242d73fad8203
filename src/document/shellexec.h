#pragma once
// Starting an external program without a window for scripts.

// The result when the program ran longer than the wait allows.
inline constexpr int kWaitTimeout = 258;
// How long ShellExecuteHidden waits for the program.
inline constexpr int kShellExecuteWaitMs = 60000;

// Starts the program with the arguments and waits for it, at most 60
// seconds.  The arguments are split into words at blanks and tabs (double
// quotes keep a word together) and handed over as an argument vector, never
// to a shell.  0 once the program has ended; the system's error code when
// it could not be started; kWaitTimeout when it ran longer, in which case it
// goes on running.  The third text is not used.
int ShellExecuteHidden(const char* program, const char* arguments, const char* unused);
