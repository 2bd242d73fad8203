#pragma once
// The readers of the PARM, DELAY, SETUP and HOLD blocks of the native file.
//
// PARM: the value is read (TParmData::readFrom); a new value joins the
// diagram's own list, a duplicate in a merge or comparison gives its
// definition to the diagram's value of that name, a duplicate in a new
// diagram is reported and left out, a library's value goes sorted into the
// library; signal filter files pass over values.  DELAY, SETUP and HOLD:
// the instance is read (TParm::readFrom), enters its edges' lists and is
// appended to the diagram's parameter list; parameter libraries and signal
// filter files pass over them.  SAMPLE, TRIGGEREDSAMPLE and SAMPLEDELAY
// likewise; once the whole file is read, triggered samples and sample
// delays are linked to the samples their records name by identifier.
void InstallParmBlockReaders();
void RemoveParmBlockReaders();
