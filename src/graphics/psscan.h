#pragma once
// The structure of a PostScript file that follows the Document Structuring
// Conventions: where its header, preview, defaults, prolog, setup, pages and
// trailer lie (offset of the first line, offset of the line after, length),
// its bounding box, orientation, page order, media and page labels, and the
// DOS EPS binary header that may stand in front of it.  Also the line-wise
// copy of a range of such a file that passes embedded data and binary
// blocks through unread.
//
// A file that does not follow the conventions is not rejected: sections it
// lacks keep zero offsets.  What looked wrong is written to standard error
// and kept in the record's messages, each naming its line.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <memory>
#include <string>
#include <vector>

// The DOS EPS binary header (little-endian in the file, host order here).
struct tagDOSEPS {
  std::uint8_t magic[4] = {0, 0, 0, 0};  // C5 D0 D3 C6
  std::uint32_t ps_offset = 0;
  std::uint32_t ps_length = 0;
  std::uint32_t wmf_offset = 0;
  std::uint32_t wmf_length = 0;
  std::uint32_t tiff_offset = 0;
  std::uint32_t tiff_length = 0;
  std::uint16_t checksum = 0;  // FFFF: none
};
inline constexpr int kDosEpsHeaderRead = 30;   // bytes the reader takes
inline constexpr int kDosEpsHeaderSize = 32;   // the writer pads to this

// Orientation and page order share one set of numbers.
enum : int {
  PS_NONE = 0,
  PS_PORTRAIT = 1,
  PS_LANDSCAPE = 2,
  PS_ASCEND = 3,
  PS_DESCEND = 4,
  PS_SPECIAL = 5,
};

struct psmedium {
  std::string name;
  int width = 0;   // points
  int height = 0;
};

struct pspage {
  std::string label;
  int box[4] = {0, 0, 0, 0};  // llx lly urx ury of %%PageBoundingBox
  const psmedium* medium = nullptr;
  int orientation = 0;
  long start = 0;
  long end = 0;
  long length = 0;
};

struct document {
  int is_eps = 0;
  std::optional<std::string> title_text;
  std::optional<std::string> date_text;
  int page_order = 0;
  long header_start = 0, header_end = 0, header_length = 0;
  long preview_start = 0, preview_end = 0, preview_length = 0;
  long defaults_start = 0, defaults_end = 0, defaults_length = 0;
  long prolog_start = 0, prolog_end = 0, prolog_length = 0;
  long setup_start = 0, setup_end = 0, setup_length = 0;
  long trailer_start = 0, trailer_end = 0, trailer_length = 0;
  int bounding_box[4] = {0, 0, 0, 0};
  int default_page_box[4] = {0, 0, 0, 0};
  int orientation = 0;
  int default_orientation = 0;
  int media_count = 0;
  std::vector<psmedium> media_list;
  const psmedium* default_medium = nullptr;
  std::unique_ptr<tagDOSEPS> dos_header;
  unsigned page_count = 0;
  std::vector<pspage> page_list;
  // Warnings of the scan, as written to standard error.
  std::vector<std::string> messages;
};

// Scans the whole stream from its start.  Null when the stream is empty or
// its first line does not begin with "%!PS-Adobe"; error then says why.
document* psscan(std::FILE* f, std::string* error = nullptr);
void psfree(document* doc);
struct TDocumentFree {
  void operator()(document* d) const { psfree(d); }
};
using TDocumentPtr = std::unique_ptr<document, TDocumentFree>;

// Copies the lines that start at offsets from begin up to end (begin -1:
// from the current position).  With a stopping comment, the first line that
// begins with it is not written and is returned.  Lines are never cut, so
// the last may reach past end.
std::optional<std::string> pscopyuntil(std::FILE* in, std::FILE* out, long begin, long end,
                                       const char* comment);
void pscopy(std::FILE* in, std::FILE* out, long begin, long end);

// Reads a DOS EPS header at the start of the stream: 0 (stream rewound) when
// there is none, else the offset just past the PostScript section, with the
// stream at its start.
unsigned long ps_read_doseps(std::FILE* f, tagDOSEPS* header);

// One line of at most size-1 characters; a line ends after LF, CR or CR LF.
char* psfgets(char* buf, int size, std::FILE* f);

std::uint32_t reorder_dword(std::uint32_t v);
std::uint16_t reorder_word(std::uint16_t v);

// Paper names and their sizes in points; ends with a null name.
struct TPaperSize {
  const char* name;
  int width;
  int height;
};
extern const TPaperSize papersizes[];
