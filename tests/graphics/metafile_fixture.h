#pragma once
// A small diagram-like picture drawn through the drawing interface, shared
// by the tests of the file devices: three rows with their names, a clock, a
// bus with two hexagon values, a dotted cursor line, a grey marker polygon,
// a circle and a text annotation, 600 by 200 units.
#include <string>
#include <vector>

#include "graphics/gd.h"

namespace fixture {

inline constexpr int kWidth = 600;
inline constexpr int kHeight = 200;

// Draws the picture; the caller has set the bounding box.
void DrawDiagram(TGD& gd);

// The lines of the clock row, in device units: (x1, y1, x2, y2) each.
std::vector<TRect> ClockLines();

// The texts the picture shows.
std::vector<std::string> Texts();

// soffice when it is installed; else empty.
std::string Soffice();

// Converts every file to PNG with one LibreOffice run (a private profile in
// outDir); true when soffice ran.  The PNGs land in outDir with the input's
// base name.
bool ConvertWithLibreOffice(const std::vector<std::string>& files, const std::string& outDir,
                            std::string* log);

// Counts the pixels of a PNG darker than the threshold (0 when it cannot be
// read); ink receives the box around them.
int DarkPixels(const std::string& png, TRect* ink = nullptr, int threshold = 160);

// The build tree's bin/test-output/ folder (made when missing).
std::string OutputDir();

}  // namespace fixture
