# Generate Equation from Waveform into Verilog: the output rows as functions of
# the input rows, read off the diagram.
use strict;
use warnings;
use Kelvane::WaveEqn;

Kelvane::WaveEqn::run('verilog');
