#pragma once
// Test-bench generation: the flag that tells the rest of the program that
// the project script runs for a generation, and the working directory as
// the options' file directory.
//
// The generation itself (Export Test Bench) lives with the shell's
// commands: it saves the diagram, runs "processproject.pl" with the flag
// set and puts the diagram window back.

// True exactly while the project script runs for a generation.
extern bool gGeneratingTB;

// Sets gGeneratingTB for the life of the object.
class TGeneratingTB {
 public:
  TGeneratingTB() { gGeneratingTB = true; }
  ~TGeneratingTB() { gGeneratingTB = false; }
  TGeneratingTB(const TGeneratingTB&) = delete;
  TGeneratingTB& operator=(const TGeneratingTB&) = delete;
};

// The process's working directory, with a final "/", becomes the options'
// default file directory.  The name passed does not matter.
void ChangeDirBasedOnFilename(const char* fileName);
