#pragma once
// The in-place editor of a new text object in the waveform window.
//
// It is the label editor of the drawing and label windows; while it is
// open the keys typed into it are its own, so the frame's accelerators
// (Delete, the edit commands) do not act on the diagram behind it.
#include "app/controls/editcell.h"

class TNewTextEdit : public TEditCell {
 public:
  TNewTextEdit(QWidget* parent, int x, int y, int w, int h);

 protected:
  bool event(QEvent* e) override;
};

// The status-line text when Escape ends a pick or a new text.
inline constexpr const char* kEscapeStatusText = "Cancelled";
// How many characters a new text takes: as many as the text dialog takes,
// so a text typed or pasted in place is the text the dialog would keep.
inline constexpr unsigned kNewTextLimit = 15999;
