#pragma once
// The time up to which the active diagram's waveforms are written out.
//
// Every writer that turns the diagram into a time-limited waveform (the
// VHDL and Workview stimulus, the Verilog model and its clocks, the print,
// the edge dialog, scripts) asks the same question; GetLastOutputTime
// answers it and keeps the answer in gLastOutputTime, which writers called
// later in the same export read without asking again.

class TSigObjList;

// The latest answer of GetLastOutputTime (base units); 0 at start.
extern double gLastOutputTime;
// The time GetEndDiagramTime answers for a diagram without an
// "End Diagram" marker: 2^48.
extern const double NoEndDiagramTime;

// The largest period among the exported clocks of the list; 0 when none.
double GetLargestClockPeriod(TSigObjList& rows);
// The earliest time of the active diagram's "End Diagram" markers (a
// negative time too); NoEndDiagramTime when there is none.
double GetEndDiagramTime();
// The output end time of the active diagram (base units): the last event
// time of the rows including parameters; 100 periods of the slowest
// exported clock when that is 0; an "End Diagram" marker at or after 0
// instead of either, earlier or later.  Kept in gLastOutputTime.
double GetLastOutputTime();
