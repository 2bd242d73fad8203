/*
 * Defines the tolerance for comparing times, with the limit itself counting as equal.
 */
#include "model/parameters/parmtypes.h"

#include <cmath>

double QORTIME_ZERO = 0.0009765625;

bool IsReallyEqual(double a, double b) { return std::fabs(a - b) <= QORTIME_ZERO; }
