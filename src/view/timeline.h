#pragma once
// The time ruler's drawing and the time texts of the ruler and the readout.
//
// The ruler draws on any device (the screen, a printed page, an image), so
// the waveform window's print path and the ruler window share it.  Times
// are base units; the texts step up through the units by factors of 1000.
#include <string>

#include "platform/gdiclass.h"

class TGD;
class TDrawWndCore;

// The number of decimals v needs ("%.12f" with the trailing zeros gone).
int FindDecPlaces(double v);

// A ruler label: t in the largest unit that keeps it under 1000, with the
// decimals that the tick spacing `step` needs.
std::string TimeLineLabel(double t, double step);

// The readout's text of t: snapped to the edge grid, in the largest unit
// that keeps it under 1000; with digits > 0 in a field of 5 characters with
// 1 to 3 decimals, else as a whole number.
std::string TimeMeasureText(double t, int digits);

// The spacing of the major ticks for the window's zoom, measured with the
// device's font (already selected): 1, 2 or 5 times a power of ten.
double TimeLineTickStep(TGD& gd, TDrawWndCore& w);

// Ticks, labels and time breaks of [t0, t1) into a strip of the given
// height (the ruler's client height on screen, the ruler band in a print).
void DrawTimeLine(TGD& gd, TDrawWndCore& w, double t0, double t1, int height);

// The time-break symbols of the markers strictly between t0 and t1.
void ShowCompressions(TGD& gd, double t0, double t1, int height);
