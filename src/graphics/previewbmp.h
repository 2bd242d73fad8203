#pragma once
// The bitmap Ghostscript rendered during a preview run, turned into a
// preview: rows converted to one bit per pixel, the box of black pixels
// found when the bounding box is to be computed, and the two writers: an
// EPS file with an interchange preview, and a DOS EPS file with a TIFF.
#include <cstdint>
#include <cstdio>

struct tagPREBMAP {
  int width = 0;
  int height = 0;
  int bits_per_pixel = 0;
  int row_bytes = 0;
  const unsigned char* pixels = nullptr;
  int top_down = 0;
};

// A box of pixels (x from the left, y from the bottom row, ur one past the
// last black pixel) or of points.
struct tagBoundBox {
  int llx = 0, lly = 0, urx = 0, ury = 0;
  int valid = 0;
};

extern tagBoundBox bbox;
extern unsigned char isblack[256];
extern const char* const szAppName;

// Describes a raw portable bitmap (P4) or graymap (P5); false, with a
// message, for anything else or a truncated file.
bool scan_pbmplus(tagPREBMAP* pprebmap, const unsigned char* image, std::size_t size);
bool scan_dib(tagPREBMAP* pprebmap, const unsigned char* image, std::size_t size);
void get_dib_line(const unsigned char* line, unsigned char* preview, int width, int bitcount);
void scan_bbox(const tagPREBMAP* pprebmap, tagBoundBox* devbbox);
void shift_preview(unsigned char* preview, int bwidth, int offset);
void copy_bbox_header(std::FILE* out);

// form 1: the short form, 0: the full form.  False when the image could
// not be described.
bool write_tiff(std::FILE* out, const unsigned char* image, std::size_t size, int shortForm,
                int calc_bbox);
void tiff_word(unsigned v, std::FILE* f);
void tiff_short(unsigned v, std::FILE* f);
void tiff_long(std::uint32_t v, std::FILE* f);

// 0 when written, 1 when not.  make_eps_tiff takes 4 for the short form.
int make_eps_tiff(int type, int calc_bbox);
bool write_interchange(std::FILE* out, const unsigned char* image, std::size_t size, int calc_bbox);
int make_eps_interchange(int calc_bbox);

bool iswhitespace(int c);
