#pragma once
// The copy of the selected rows as native text, which the paste reads back.

// The status-bar text of a copy that was placed.
inline constexpr const char* kSignalsCopiedText = "Selected signals were copied to clipboard";

// Copies the active diagram's selected rows, with the members of selected
// buses, the parameters and values they need and the text objects and
// markers attached to their edges, to the clipboard.  False when the
// clipboard could not be opened; it then stays as it was.
bool SaveSelectedSignalsToClipboard();
