#pragma once
// The time up to which the active diagram's waveforms are written out: the
// last event of its rows and parameters; when there is none, 100 periods of
// its slowest exported clock; an "End Diagram" marker at or after 0 cuts it
// there.  The waveform exporters of this library stop at it.
namespace kv::io {

double GetLastOutputTime();

}  // namespace kv::io
