#pragma once
// The options' host with the diagram window behind it: the zoom and scroll
// positions that the diagram file's settings block reads and writes are
// those of the active diagram's waveform window, and the requests to
// repaint reach its panes.  Without a diagram window the document layer's
// answers stand.
#include "document/docoptionshost.h"

class TDiagramWindowOptionsHost : public TDocumentOptionsHost {
 public:
  double GetTimePerPixel() override;
  void SetTimePerPixel(double t) override;
  double GetDrawHScroll() override;
  double GetDrawVScroll() override;
  void RedrawDgm() override;
  void ScaleZoomLevel(TUnit newUnit) override;
  void ZoomFull() override;
  void InvalidateAfterUnitChange() override;
  void SetLabelJustification() override;
};
