#pragma once
// The Perl package "accuser": the simulator's PLI 1.0 access routines for
// scripts, above all for those that the simulator itself starts with its
// $perl task.  Every routine keeps its own name (accuser::acc_next_child,
// ...); handles cross as references blessed into the package "handle" that
// hold the engine object's address, a null handle as undef.
//
// The wrappers check more than the package of a reference: a handle must be
// one the package handed out for the design now elaborated (or the null
// handle), and a record (intPtr, p_location, ...) must lie inside a string
// of the script (pack "p" gives its address), writable where the routine
// fills it; what the routine writes goes there, never anywhere else.

struct interpreter;

// Registers the package's 96 functions with the interpreter.
void boot_accuser(struct interpreter* my_perl);

// Makes the simulator's $perl task run its script through the script host.
void InstallPerlTaskHost();
