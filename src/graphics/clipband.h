#pragma once
// The line clipping of the file devices: a line is cut to the band between
// the left and right edges of the device's clip rectangle (top and bottom
// play no part), so a page of a wide diagram keeps only its own time span.
#include "platform/gdiclass.h"

// Clips p-q in place; nothing happens when the rectangle has no width.
void ClipToBand(TPoint& p, TPoint& q, const TRect& clip);
