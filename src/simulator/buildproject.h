#pragma once
// The simulator's command line as a project holds it: each word fills the
// project's file and directory lists or sets one of the engine's run flags.
#include <string>
#include <vector>

class TSimulationProject;

// argv[1..argc-1]; true means stop (the usage was printed or an error was
// reported), false that the words were taken.
bool BuildProject(int argc, char** argv, TSimulationProject* project);
bool BuildProject(const std::vector<std::string>& words, TSimulationProject* project);
// One word; true means stop.
bool ProcessCommandLine(const char* word, TSimulationProject* project);
// Forgets a value still pending from an earlier command line.
void ResetCommandLineState();

// Run flags the command line states that the engine has no word for yet.
extern int gStartInInteractiveModeFlag;
extern int gCompatability;
