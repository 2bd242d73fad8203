#pragma once
// Filling and emptying the active diagram as a whole: the clear of New and
// Open, reading a diagram file into the document, saving it, and reading an
// undo snapshot back.
//
// Opening never loses the open diagram: the diagram is kept as a snapshot
// in memory (the native text form, settings included) before the file is
// read, and when the file cannot be read to its end the diagram is emptied
// and the snapshot read back, so the user sees the diagram as it was, with
// the reader's messages naming the file and the line.
#include <iosfwd>
#include <string>

// Empties the active diagram (FlushDocument); with resetSettings the
// options go back to their defaults and a suspended undo is made anew.
void ClearActiveDiagram(bool resetSettings);

// The undo handler's load function: the diagram is emptied (settings kept)
// and the stream read into it.  False when the stream could be opened but
// not read to its end; true when it could not be opened (nothing read).
bool LoadDiagramFromStream(std::istream& in);

// Reads a native diagram file into the active document in place of what it
// holds.  True: the document holds the file, takes its path and counts as
// not modified, and undo starts afresh with it as the clean state.  False:
// the diagram, its settings and its modified state are as before.
bool OpenDiagramFile(const char* path);

// Saves the active diagram to the path (atomically, with a backup).  True:
// the document takes the path and counts as not modified.  False: the
// failure was shown and the document is unchanged.
bool SaveDiagramFile(const char* path);

// The parts of Open and Save for callers that keep the document's state
// themselves.  ReadDiagramFile reads a native or markup file (by its
// extension) into the emptied active diagram and reports what went wrong;
// true when it was read to its end, and also when a native diagram file
// stopped early (reported record by record): what was read before stays,
// and DiagramFileReadInPart says so once (it is false again after the
// question).  WriteDiagramFile writes the active
// diagram (the markup with markup set) with a backup, atomically; the
// document's path and modified state stay.
bool ReadDiagramFile(const char* path);
bool DiagramFileReadInPart();
bool WriteDiagramFile(const char* path, bool markup);
// Before a save as markup: when the diagram holds things the markup cannot
// keep, one message lists them and asks whether to go on.  True to go on
// (also when nothing would be lost), false when the user cancels.
bool ConfirmMarkupSave();
// Empties the active diagram (settings kept) and reads back a diagram kept
// in the native text form; false when it could not be read to its end.
bool RestoreDiagramFromText(const std::string& text);
// The same from a stream of that text (a diagram too large to hold twice).
bool RestoreDiagramFromStream(std::istream& text);
