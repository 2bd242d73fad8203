#pragma once
// Small shared definitions of the timing parameters.
//
// Parameter kinds, display kinds, and the time tolerance with which every
// comparison of two times is made (times are doubles in base units; edges
// that the program placed itself carry round-off, so exact comparison would
// see differences where the user sees none).

// The kind of a parameter instance; 4 is the kind of a value that has no
// instance (a free parameter).
enum TParmType : int {
  kParmDelay = 1,
  kParmSetup = 2,
  kParmHold = 3,
  kParmFree = 4,
  kParmSample = 5,
  kParmSampleDelay = 6,
  kParmTriggeredSample = 7,
};

// What a parameter's label shows (the DISPLAYAS field): 0 name, 1 result
// values, 2 formulas, 3 margins (result values for delays), 4 comment,
// 5 measured distance, 6 the diagram style's choice, 7 custom label, 8 name
// and result values.  9 is what the dialogs get when instances differ.
using TParmLabel = int;
inline constexpr TParmLabel kLabelName = 0;
inline constexpr TParmLabel kLabelValues = 1;
inline constexpr TParmLabel kLabelFormulas = 2;
inline constexpr TParmLabel kLabelMargins = 3;
inline constexpr TParmLabel kLabelComment = 4;
inline constexpr TParmLabel kLabelDistance = 5;
inline constexpr TParmLabel kLabelStyle = 6;
inline constexpr TParmLabel kLabelCustom = 7;
inline constexpr TParmLabel kLabelNameAndValues = 8;
inline constexpr TParmLabel kLabelVaries = 9;

// The time tolerance: 2^-10 base units.
extern double QORTIME_ZERO;

// |a - b| is at most QORTIME_ZERO.
bool IsReallyEqual(double a, double b);

// The drag handle of a parameter: none, the starting edge's, the ending
// edge's.
using TParmHandleType = int;
inline constexpr TParmHandleType kHandleNone = 0;
inline constexpr TParmHandleType kHandleStart = 1;
inline constexpr TParmHandleType kHandleEnd = 2;
