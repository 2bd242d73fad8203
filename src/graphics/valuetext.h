#pragma once
// A value text of a bus or state row, fitted between the lines that bound
// its segment: the same rule on every device and for every kind of row, so
// that a value never reaches into a crossing, a bar or a time break's
// symbol, and stays as large as its segment lets it be.
#include <utility>
#include <vector>

#include "graphics/gd.h"

// The white a value text keeps from the lines around it, in units.
constexpr double kValueClearance = 1.5;

// Where a value may stand, in the device's units.
struct TValueRoom {
  // The segment's ends: the middles of the crossings that bound it, or the
  // edges of the window where it runs out of view.
  double left = 0, right = 0;
  // A slanted crossing leans into the segment at that end; the left one is
  // measured from leftLean (the crossing's middle where it starts).
  bool leftLeans = false, rightLeans = false;
  double leftLean = 0;
  // How far a crossing leans past its middle at the level lines, and those
  // lines' heights.
  double slant = 0;
  double levelHigh = 0, levelLow = 0;
  // The cell the text is centred in, top to bottom.
  int cellTop = 0, cellHeight = 0;
  // The x spans of the time breaks' symbols, which cover the rows.
  const std::vector<std::pair<long long, long long>>* breaks = nullptr;
};

// Draws the text centred in its room in the device's font of the moment or,
// when that is too wide and the text is less than twice its segment, in the
// largest smaller font down to half the height that keeps clear.  False
// when the text is left out.
bool DrawValueText(TGD& gd, const char* text, int len, const TValueRoom& room);
