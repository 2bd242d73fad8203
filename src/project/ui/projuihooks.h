#pragma once
// What the project window asks of the program around it: the frame it sits
// in, the diagram window, the source editors, the report window, the
// harbor and the simulator back end.  The shell fills these in; every one
// may stay empty (tests, a program without that part).
#include <functional>
#include <string>
#include <vector>

#include "project/projectfile.h"

class QWidget;
class TSFileName;
class TSimulationProject;
class TProjectWindow;

// The value record of an in-place edit, as the engine's value setter takes
// it: a format code and one of the value forms.
struct TProjectEditValue {
  int format = 4;
  std::string text;
  bool hasText = false;
  int scalar = 0;
  int integer = 0;
  double real = 0.0;
  std::vector<std::pair<unsigned, unsigned>> vector;  // {aval, bval} words
};

struct TProjectUiHooks {
  std::function<QWidget*()> mainWindow;
  // The MDI child around the project window: made once, then captioned.
  std::function<void(TProjectWindow* window, const std::string& caption)> createFrame;
  std::function<void(const std::string& caption)> setFrameCaption;
  std::function<bool(TWindowPlacement* out)> getFramePlacement;
  std::function<void(const TWindowPlacement& p)> setFramePlacement;
  // The open source editors (files as full paths), and opening one.
  std::function<std::vector<TSourceWindowPlacement>()> sourceWindows;
  std::function<void(const TSourceWindowPlacement& p)> openSourceWindow;
  std::function<void()> promptAndHandleSourceWindowClosings;
  // A source editor at a line (the file's declaration or the current line).
  std::function<void(TSFileName* file, int line)> zoomTo;
  // The diagram window: its save question (false: cancelled), opening a
  // file in it, its File New.
  std::function<bool()> diagramSaveSessionCheck;
  std::function<void(const char* path)> openDiagram;
  std::function<void()> diagramFileNew;
  std::function<void()> updateBreakPoints;
  std::function<void(int state)> harborSetEnablesBasedOnRunState;
  std::function<void()> harborSetLanguageBox;
  // The back end: taking a project, rebuilding the design tree.
  std::function<void(TSimulationProject* p)> loadIntoBackEnd;
  std::function<void()> buildHDLTree;
  // Application commands the context menus offer.
  std::function<void(const char* path)> compileFile;
  std::function<void()> projectNew, projectOpen, projectSave, projectSaveAs;
  std::function<void()> exportTestBench, templateDialog;
  std::function<void(const char* label)> timingDocSaveAction;
  std::function<void()> scrollToBottomOfDiagramAndRedraw;
  // One line inserted at the caret of the current source editor.
  std::function<void(const std::string& line)> insertAtCurrent;
  // A value typed into the State column, for the design node.
  std::function<void(void* node, const TProjectEditValue& value, int delayMode)> setValue;
};

TProjectUiHooks& ProjectUiHooks();
