#pragma once
// The drawing of one signal row: where each state sits in the row, the
// shapes of straight, slanted and analog edges with their uncertainty
// regions, arrowheads and unknown-state marks, the segments between them,
// crowded events as black boxes, the value texts of vector segments, the
// marking of waveform differences, the row's grid lines and its separator.
// Everything draws through TGD, so the screen, the printer and the file
// devices get the same shapes.
#include <utility>
#include <vector>

#include "model/events/eventiterator.h"
#include "platform/gdiclass.h"

class TGD;
class TSignal;
class TSignalObj;
class TSigObjIterator;
class TDrawWndCore;

// Pixels below the top of the waveform band for a state in a row of size
// ratio r with row unit h: high 4, low r*h - 4, Z the middle.
int StateOffset(char state, int ratio, int h);
// The analog position of a vector value (0: it has none).
int StateOffset(const TSignalObj& row, const char* text, int ratio, int h);

// One stretch of time where a compared row differs from its reference.
struct TWaveDifference {
  double Start;
  double End;
};

class TWavePainter {
 public:
  TWavePainter(TGD& gd, TDrawWndCore& wnd, TSignal& row);

  // The whole row over t0..t1; `at` stands on the row in the screen list.
  void Show(double t0, double t1, TSigObjIterator& at);

  // --- edges ---------------------------------------------------------------------
  bool IsSlanted(const TEventIterator& ev);
  void DrawAppropriateEdge(int y, const TEventIterator& ev, const TEventIterator& next, bool diff);
  void DrawEdge(int y, const TEventIterator& ev, const TEventIterator& next, bool diff);
  void DrawSlantedEdge(int y, const TEventIterator& ev, const TEventIterator& next, bool diff);
  void DrawSlantedAnalogEdge(long long x0, long long x1, int y, const TEventIterator& a,
                             const TEventIterator& b, bool diff);
  void DrawValInvSkew(const TEventIterator& ev, int x, int y1, int y2);

  // --- segments -------------------------------------------------------------------
  void DrawSegment(char state, int y, long long x0, long long x1);
  void DrawAnalogSegment(char state, const char* text, int y, long long x0, long long x1);
  void DrawSegmentWithCompare(char state, int y, long long x1, long long x2);
  void DrawBlackRect(long long x0, long long x1, int y);
  void DrawExState(int yText, const TEventIterator& ev);

  // The differences the row is marked with (sorted, small ones left out).
  const std::vector<TWaveDifference>* Differences = nullptr;

 private:
  // The state a segment is drawn in: the one every writer reads.
  char St(const TEventIterator& ev) const { return fRow.ReadState(ev); }
  int Offset(char state) const { return StateOffset(state, fRatio, fH); }
  int Offset1(char state) const { return StateOffset(state, 1, fH); }
  int AnalogLevel(int y, const TEventIterator& ev);
  // The x spans of the time breaks' symbols, found at the first value text.
  const std::vector<std::pair<long long, long long>>& BreakSymbols();
  void ChoosePen(const TEventIterator& next, bool diff);
  void Line(long long x0, int y0, long long x1, int y1);
  void Poly(std::initializer_list<TPoint> pts);
  void GreyPoly(std::initializer_list<TPoint> pts);
  void SolidPoly(std::initializer_list<TPoint> pts, int stockBrush);
  void RedBox(int x0, int y0, int x1, int y1);
  void Arrows(bool slanted, int x, int yT, int yL);
  int Px(double t);
  long long PxL(double t);

  TGD& fGd;
  TDrawWndCore& fWnd;
  TSignal& fRow;
  int fRatio;
  int fH;
  int fSlant;
  bool fSlantedStyle;
  bool fAnalog;
  bool fClock;
  std::vector<std::pair<long long, long long>> fBreaks;
  bool fBreaksKnown = false;
};

void DrawUpArrows(TGD& gd, int x, int y);
void DrawDownArrows(TGD& gd, int x, int y);
void DrawSlantedUpArrows(TGD& gd, int x, int y);
void DrawSlantedDownArrows(TGD& gd, int x, int y);
void DrawFilledIsoTriangle(TGD& gd, TPoint a, TPoint b, TPoint c);

// The row's grid lines for events whose line time lies after t0 and not
// after t1.
void ShowGridLines(TGD& gd, TDrawWndCore& wnd, TSignal& row, double t0, double t1);
