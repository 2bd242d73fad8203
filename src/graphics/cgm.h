#pragma once
// The CGM writer: one Computer Graphics Metafile in the binary encoding
// (ISO/IEC 8632-3), with the default precisions and indexed colour.  The
// whole metafile is encoded into a growing in-memory buffer while the picture
// is drawn; cdImageCgm closes it and copies it to a stream.
//
// Coordinates are VDC units with (0, 0) at the lower left (y grows upward).
// Every function answers 1 for success and 0 for failure unless it says
// otherwise.  Attribute elements are written only when their value changes
// within the current picture.
#include <cstdint>
#include <cstdio>

struct cdImageRecord {
  std::uint8_t* elements;  // the encoded metafile so far (owned)
  int width;               // VDC extent: 0 <= x < width
  int height;              //             0 <= y < height
  int colorsUsed;          // colour slots handed out (0 to 256), never decreases
  int red[256];
  int green[256];
  int blue[256];
  int slotFree[256];       // 1: may be handed out again
  int pictureNumber;       // raised before each picture opens; the first is 11
  int lineType, lineWidth, lineColor;
  int fillStyle, fillColor, fillHatch;
  int edgeType, edgeWidth, edgeColor, edgeVisibility;
  int textColor, textHeight, textFont, textPath;
  int bytesFree;
  int bufferSize;
  std::uint8_t* writePos;  // elements + bufferSize - bytesFree
  int closed;              // the closing elements are in the buffer
};

using cdImagePtr = cdImageRecord*;

// Limits of the encoding.
inline constexpr int cdMaxPoints = 8190;
inline constexpr int cdMaxTextLength = 32700;

// Lifecycle.
cdImagePtr cdImageCreate(int width, int height);
int cdCgmHeader(cdImagePtr im);
int cdCgmPic(cdImagePtr im, int mode);
int cdCgmNewPic(cdImagePtr im, int mode);
// Closes the picture and the metafile (once; a second call writes the same
// bytes again) and writes the buffer to the stream; 0 when the stream
// reports an error.
int cdImageCgm(cdImagePtr im, std::FILE* out);
int cdImageDestroy(cdImagePtr im);
// The encoded bytes so far and their count.
inline const std::uint8_t* cdImageBytes(const cdImageRecord* im) { return im->elements; }
inline int cdImageLength(const cdImageRecord* im) { return im->bufferSize - im->bytesFree; }
// Appends the closing elements (once); 0 when they cannot be appended.
int cdImageClose(cdImagePtr im);

// Attributes: -1 means no change.
int cdSetLineType(cdImagePtr im, int type);
int cdSetLineWidth(cdImagePtr im, int width);
int cdSetLineColor(cdImagePtr im, int color);
int cdSetFillStyle(cdImagePtr im, int style);
int cdSetFillColor(cdImagePtr im, int color);
int cdSetFillHatch(cdImagePtr im, int hatch);
int cdSetEdgeType(cdImagePtr im, int type);
int cdSetEdgeWidth(cdImagePtr im, int width);
int cdSetEdgeColor(cdImagePtr im, int color);
int cdSetEdgeVis(cdImagePtr im, int visible);
int cdSetTextFont(cdImagePtr im, int font);
int cdSetTextColor(cdImagePtr im, int color);
int cdSetTextHeight(cdImagePtr im, int height);
int cdSetTextPath(cdImagePtr im, int path);
// TEXT ALIGNMENT: horizontal (0 normal, 1 left, 2 centre, 3 right) and
// vertical (0 normal, 1 top, 2 cap, 3 half, 4 base, 5 bottom).
int cdSetTextAlign(cdImagePtr im, int horizontal, int vertical);
int cdSetTextOrient(cdImagePtr im, int xUp, int yUp, int xBase, int yBase);
int cdSetLineAttrib(cdImagePtr im, int type, int width, int color);
int cdSetShapeFillAttrib(cdImagePtr im, int style, int color, int hatch);
int cdSetShapeEdgeAttrib(cdImagePtr im, int type, int width, int color, int visible);
int cdSetTextAttrib(cdImagePtr im, int font, int color, int height);

// Colours.
int cdImageColorAllocate(cdImagePtr im, int r, int g, int b);  // slot, or -1
int cdImageColor16(cdImagePtr im);
int cdImageColorClosest(cdImagePtr im, int r, int g, int b);   // slot, or -1
int cdImageColorExact(cdImagePtr im, int r, int g, int b);     // slot, or -1
int cdImageColorClear(cdImagePtr im);
int cdImageColorDeallocate(cdImagePtr im, int color);           // always 0

// Primitives.  A point array holds (x, y) pairs.
int cdLine(cdImagePtr im, int x1, int y1, int x2, int y2);
int cdRectangle(cdImagePtr im, int x1, int y1, int x2, int y2);
int cdCircle(cdImagePtr im, int cx, int cy, int r);
int cdArc3Pt(cdImagePtr im, int sx, int sy, int ix, int iy, int ex, int ey);
int cdArc3PtClose(cdImagePtr im, int sx, int sy, int ix, int iy, int ex, int ey, int close);
int cdEllipse(cdImagePtr im, int cx, int cy, int d1x, int d1y, int d2x, int d2y);
int cdPolygon(cdImagePtr im, const int* points, int n);
int cdPolyLine(cdImagePtr im, const int* points, int n);
int cdText(cdImagePtr im, int x, int y, const char* text);
// The first len characters of the text (len -1: up to its NUL).
int cdTextN(cdImagePtr im, int x, int y, const char* text, int len);

// Convenience operations.
int cdImageBoundsSafe(cdImagePtr im, int x, int y);
int cdImageLine(cdImagePtr im, int x1, int y1, int x2, int y2, int color);
int cdImageDashedLine(cdImagePtr im, int x1, int y1, int x2, int y2, int color);
int cdImageRectangle(cdImagePtr im, int x1, int y1, int x2, int y2, int color);

// Encoding helpers: a header into buf (2 or 4 bytes), answering its length.
int cdPutHeader(std::uint8_t* buf, int elemClass, int id, int length);
int cdPutLongHeader(std::uint8_t* buf, int elemClass, int id, int length);
int cdAppendBytes(cdImagePtr im, const std::uint8_t* bytes, int count);
