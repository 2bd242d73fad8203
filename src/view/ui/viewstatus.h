#pragma once
// The status line as the diagram window's panes and tool bar use it: hints
// by string-resource number, and the normal text put back.  The frame's
// status bar installs itself; without one nothing is shown.
class IViewStatusLine {
 public:
  virtual ~IViewStatusLine() = default;
  virtual void ShowMessage(int messageId) = 0;
  virtual void Restore() = 0;
};

void SetViewStatusLine(IViewStatusLine* line);
IViewStatusLine* GetViewStatusLine();
void ViewStatusMessage(int messageId);
void ViewStatusRestore();
