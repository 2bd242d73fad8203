#pragma once
// The test-vector spreadsheet importer: "[Vectors]" tables of one column
// per signal and one row per vector, "[Timing]" units, "[Clocks]" and
// "[End]".
class TFileParse;

bool TVECTOR_To_IF(TFileParse& reader);
