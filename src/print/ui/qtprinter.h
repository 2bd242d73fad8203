#pragma once
// The printer behind the printer object: Qt's printer for kinds 0 and 1 (a
// PDF file when the port is "FILE:" or no system printer exists) and the
// image writer that turns the recorded picture into TIFF, PNG or JPEG.
#include <string>

class TGD;

namespace kv::print {

// Installs the Qt hooks of the printer object (gPrinterHost).
void InstallQtPrinter();

// Writes the picture recorded by a metafile device as a real raster image of
// the kind (6 TIFF, 7 PNG, 8 JPEG), atomically; false and *error on failure.
bool SaveRasterPicture(TGD& picture, const std::string& path, int kind, std::string* error);

}  // namespace kv::print
