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

class TFileParseImp;

// The reason given for a text or marker whose anchor cannot be found.
inline constexpr const char* kAnchorMissing =
    "The ATTACH line names a row, bus member or edge that is not in the diagram.";

// For the readers of records that name rows (parameter instances, texts,
// markers): a file may hold them before the rows they name, so that a
// well-formed record whose rows, members or edges are not there yet is
// set aside and read again once every block of the file was read.
//
// Before a record is read: true when it was set aside unread, because a
// record before it was (the list it joins keeps the file's order).
bool SetAsideAfterEarlier(TFileParseImp& reader);
// After a record failed and its object was deleted: true when the record
// was set aside.  Otherwise it is reported, once, in the box that begins
// with box ("Unable to read Parm", caption "File I/O Error"): a failure
// that no read code describes names the file, the line and the reason
// (unresolved when the record reader gave none) and what became of the
// object (leftOut); a read code is shown by the dispatcher after the box.
// A filtered record goes without a word.  The rest of the record is passed
// over unless the dispatcher does it.  False.
bool SetAsideOrReport(TFileParseImp& reader, const char* box, const char* unresolved, const char* leftOut);
