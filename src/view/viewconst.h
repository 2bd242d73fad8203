#pragma once
// The limits of the diagram view's coordinates.

// Times below 0 or above this (2^48 base units) have no pixel.
constexpr double kAbsoluteTimeLimit = 281474976710656.0;
// The finest zoom, base units per pixel.
constexpr double kMinTimePerPixel = 1.0 / 64.0;
// Two times closer than this (2^-10 base units) are the same time.
constexpr double kQorTimeZero = 1.0 / 1024.0;
// The largest drawing coordinate; x pixels beyond it have no time.
constexpr int kGdiMaxInt = 1073741823;
// Where a run of crowded events is not open.
constexpr long long kNoRun = -10000;
