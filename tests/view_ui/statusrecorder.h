#pragma once
// Records the status-line hints the view's windows give, for as long as it
// lives: hint ids in order, -1 for each "normal text again".
#include <vector>

#include "view/ui/viewstatus.h"

class TStatusRecorder {
 public:
  TStatusRecorder()
      : fPrevious(SetViewStatusSink({[this](int id) { shown.push_back(id); }, nullptr, [this] { shown.push_back(-1); }})) {}
  ~TStatusRecorder() { SetViewStatusSink(fPrevious); }
  TStatusRecorder(const TStatusRecorder&) = delete;
  TStatusRecorder& operator=(const TStatusRecorder&) = delete;
  std::vector<int> shown;

 private:
  TViewStatusSink fPrevious;
};
