#pragma once
// Registers the HDL stimulus writers with the diagram writer, so that Save
// and Export in the VHDL (type 10) and Workview command (type 11) formats
// write them.
void InstallHdlWriters();
