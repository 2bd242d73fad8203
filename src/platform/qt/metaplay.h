#pragma once
// Playback of Windows metafiles (plain or with a placeable header) and
// enhanced metafiles onto a QPainter: the metafile previews, raster images
// made from a metafile and the clipboard's picture.  It reads the records
// that our own recorder writes and the common drawing records around them;
// records it does not know are skipped.
#include <QImage>
#include <QRectF>
#include <cstddef>
#include <cstdint>

class QPainter;

namespace kv::qt {

// The picture's natural size in pixels at 96 per inch (from the placeable
// box, the window extent, or the enhanced frame); empty when the bytes are
// no metafile.
QSizeF MetaFileSize(const std::uint8_t* data, std::size_t size);

// Draws the whole picture into target; false when the bytes are no metafile.
bool PlayMetaFile(QPainter& painter, const std::uint8_t* data, std::size_t size, const QRectF& target);

// The picture on a white image of its natural size times scale (a null
// image when the bytes are no metafile).
QImage RenderMetaFile(const std::uint8_t* data, std::size_t size, double scale = 1.0);

}  // namespace kv::qt
