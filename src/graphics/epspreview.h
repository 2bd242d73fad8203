#pragma once
// Previews for EPS files: the bounding box of the file is rendered by
// Ghostscript into a portable bitmap, which the writers of previewbmp.h
// turn into an interchange (EPSI) preview inside the PostScript or a TIFF
// behind a DOS EPS header.  The file is replaced only by a complete new
// one; when Ghostscript is missing or fails it stays as it was and the
// reason is reported.
//
// The settings are module-wide, so one preview run happens at a time.
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/psscan.h"

// Operations of a run.
enum : int {
  PREVIEW_NONE = 0,
  PREVIEW_INTERCHANGE = 3,
  PREVIEW_TIFF_SHORT = 4,
  PREVIEW_TIFF = 5,
  PREVIEW_DEVICE = 6,  // render with a named device only
};

struct TPsFile {
  std::string name;
  std::FILE* file = nullptr;
};

struct TPreviewState {
  int resolution = 150;
  int op = PREVIEW_NONE;
  int calc_bbox = 0;
  int page = 1;
  std::string gsname = "gs";
  std::string devname;
  std::string szScratch = "qor";
  std::string oname;    // the writers' output; empty: standard output
  std::FILE* ofile = nullptr;  // the output when already open (the temporary beside the target)
  std::string bmpname;
  float option[2] = {0, 0};
  int got_op = 0;
  TPsFile psfile;
  document* doc = nullptr;
  std::vector<unsigned char> bitmap;  // the loaded bitmap file
  bool bitmapLoaded = false;
  // How long Ghostscript may take, in milliseconds.
  int gsTimeoutMs = 120000;
  // The private folder of the run's scratch files.
  std::string scratchFolder;
  // Why the last run failed (empty after a run that wrote its preview).
  std::string error;
};
TPreviewState& PreviewState();

// Adds a preview to the EPS file: kind 3 an interchange preview, 4 a TIFF
// preview in the short form, 5 a TIFF preview.  0 when the preview was
// written; 1 when not, with the reason on standard error and in *error.
int MakePreview(const char* fileName, int kind, int resolution, std::string* error = nullptr);

// The run over the current settings: 1 when a step failed, else 0.
int add_preview();

// Sets the settings from one-letter options (see the option table); 0 when
// an operation was chosen.
int scan_args(int argc, const char* const* argv);
void do_help();

// A scratch file in the run's private folder (made on first use); the name
// goes to name.
std::FILE* gp_open_scratch_file(const std::string& prefix, std::string& name, const char* mode);

// Reads the bitmap file; false (with a message) when there is none usable.
bool load_bitmap();
// The loaded image, or null.
const unsigned char* get_bitmap();
std::size_t get_bitmap_size();

// The header of the document (first line made EPSF, "%%Pages: 1"), and the
// rest of a one-page document for page n (1 is the first).  False when the
// page does not exist.
bool psfile_extract_header(std::FILE* out);
bool psfile_extract_page(std::FILE* out, int page);

extern const char* const err_msgs[4];
void gserror(int index, const char* detail);
void pserror(const char* text);
void play_sound(int);

// Keeps the message of a failure for the caller (and writes it to
// standard error).
void PreviewFail(const std::string& message);
