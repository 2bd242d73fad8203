#pragma once
// Removal, undelete and hiding of rows.
//
// A removal never destroys what it takes out: rows are unlinked from the
// row list and kept, with the position they had, until the next removal
// starts (ClearRemLists) or Undelete links them back.
#include "model/parameters/parmlist.h"
#include "model/signals/siglist.h"

class TSignalObj;

// The rows of the last removal (the row list's elements, unlinked).
extern TRemovedList<TSignalObj*> RemSignals;

class TAttachable;
// The attachables of the last removal (elements of the active diagram's
// attachable list, unlinked).
extern TRemovedList<TAttachable*> RemAttachables;
// The object leaves the active diagram's attachable list into the current
// removal (not destroyed); an object the list does not hold is left alone.
void RemAttachable(TAttachable* a);

// Every attachable of the active list attached to the row leaves it into
// the current removal.
void RemoveAttachedTo(TSignalObj* row);

// What every row's removal does first: the samples that end on the row
// leave into the current removal, and the grid row numbers of the other
// rows close the row's gap.
void RemSignalObj(TSignalObj& row);
// The grid spans of the active list's rows lose the row (the row is still
// in the list); a spacer changes nothing.
void UpdateGridOptionsOnRemove(TSignalObj& row);
// Forgets the last removal (what it kept is destroyed) in all four lists;
// ClearRemLists forgets the rows and attachables too.
void FlushRemLists();
// Restores the whole last removal: rows (renamed, with a message, when
// their name was taken meanwhile; buses re-register with their members),
// parameter values, parameters, then attachables with their edge links.
// The records are forgotten, so a second call restores nothing twice.
void Undelete();
