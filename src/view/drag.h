#pragma once
// Dragging what is selected: the rules the pointer and keyboard handlers
// share.  The drags themselves are operations of TSelection (view/drag.cpp),
// since all drag state lives in the diagram's one selection.

// The shove mode of an edge drag from the modifier keys held: Shift and
// Ctrl 2 (the whole row), Shift 1 (every later edge), Ctrl -1 (every
// earlier edge), neither 0 (the edge alone).
int EdgeDragMode(bool shift, bool ctrl);

// The undo label of a parameter placed by dragging, by its type; other
// types have an empty label.
const char* ParmPlacementLabel(int parmType);

// The status-line hint while a parameter is dragged.
inline constexpr const char* kParmDragStatusText = "Drag the parameter up or down to its new band, then release it";

// The grids drags and key steps snap to, as the options give them.
double OptEdgeGridX();
double OptTextGridX();
int OptTextGridY();
