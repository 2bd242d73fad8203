#pragma once
// The diagram's picture for the clipboard: beside the bitmap, the vector
// picture that desktop programs paste (an enhanced metafile), drawn by the
// same drawing path as every print and picture file.
#include <string>

class TDrawWndCore;
class TTimingPrintSettings;

struct TClipboardPicture {
  std::string emf;  // "image/emf": the enhanced metafile's bytes
  std::string png;  // "image/png": the same picture as an image
  std::string error;  // why a picture is missing, for the user
};

// Draws the window's diagram with the print settings given (kept as they
// are: the user's print choices are not changed) into out; true when both
// pictures were made.
bool RenderClipboardPicture(TDrawWndCore& window, const TTimingPrintSettings& settings, TClipboardPicture& out);
