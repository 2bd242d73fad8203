#include "print/ui/qtprinter.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "graphics/dcgd.h"
#include "graphics/gd.h"
#include "graphics/metarec.h"
#include "graphics/outfile.h"
#include "graphics/wmfgd.h"
#include "options/printsettings.h"
#include "platform/qt/metaplay.h"
#include "platform/qt/qtdc.h"
#include "platform/qt/execdialog.h"
#include "print/printer.h"
#include "print/ui/printdialog.h"
#include "print/ui/printdialogs.h"

namespace kv::print {
namespace {

// Qt's own PDF printer is there on every machine; it stands in when the
// system has no printer, writing into the print's output file.
constexpr const char* kPdfPrinter = "PDF";

struct TOpenPrinter {
  std::unique_ptr<QPrinter> printer;
  std::unique_ptr<TGdiDC> dc;
};
std::map<HDC, TOpenPrinter>& OpenPrinters() {
  static std::map<HDC, TOpenPrinter> open;
  return open;
}

std::string ProfileEntry() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull() || info.printerName().isEmpty())
    return std::string(kPdfPrinter) + ",qt,FILE:";
  return info.printerName().toStdString() + ",qt,local";
}

HDC OpenPrinter(const std::string& device, const std::string& output) {
  TOpenPrinter p;
  p.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  p.printer->setPageSize(QPageSize(QPageSize::Letter));
  if (device == kPdfPrinter || !output.empty()) {
    if (output.empty()) return nullptr;  // a PDF printer needs a file to write
    p.printer->setOutputFormat(QPrinter::PdfFormat);
    p.printer->setOutputFileName(QString::fromStdString(output));
  } else {
    p.printer->setPrinterName(QString::fromStdString(device));
  }
  p.dc = kv::qt::CreatePrinterDC(*p.printer);
  if (!p.dc) return nullptr;
  HDC dc = p.dc.get();
  OpenPrinters()[dc] = std::move(p);
  return dc;
}

void ClosePrinter(HDC dc) { OpenPrinters().erase(dc); }

// A baseline TIFF (uncompressed 8-bit RGB in one strip): Qt's TIFF plugin is
// not on every machine, and every reader takes this form.
QByteArray BaselineTiff(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  const quint32 w = static_cast<quint32>(image.width()), h = static_cast<quint32>(image.height());
  QByteArray out;
  auto u16 = [&](quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
  auto u32 = [&](quint32 v) { u16(quint16(v & 0xFFFF)); u16(quint16(v >> 16)); };
  constexpr int kEntries = 10;
  const quint32 ifd = 8, bps = ifd + 2 + kEntries * 12 + 4, pixels = bps + 6;
  out.append("II", 2);
  u16(42);
  u32(ifd);
  u16(kEntries);
  auto entry = [&](quint16 tag, quint16 type, quint32 count, quint32 value) {
    u16(tag); u16(type); u32(count);
    if (type == 3 && count == 1) { u16(quint16(value)); u16(0); } else { u32(value); }
  };
  entry(256, 4, 1, w);            // width
  entry(257, 4, 1, h);            // height
  entry(258, 3, 3, bps);          // 8 bits per sample, at bps
  entry(259, 3, 1, 1);            // no compression
  entry(262, 3, 1, 2);            // RGB
  entry(273, 4, 1, pixels);       // the one strip
  entry(277, 3, 1, 3);            // samples per pixel
  entry(278, 4, 1, h);            // rows per strip
  entry(279, 4, 1, w * h * 3);    // strip bytes
  entry(284, 3, 1, 1);            // chunky
  u32(0);
  u16(8); u16(8); u16(8);
  for (quint32 y = 0; y < h; ++y) out.append(reinterpret_cast<const char*>(image.constScanLine(int(y))), int(w * 3));
  return out;
}

// Draws as the file devices do: every line and letter reaches the picture,
// whatever the drawing clips to.
class TUnclippedGD final : public TDCGD {
 public:
  using TDCGD::TDCGD;
  int SelectClipRgn(const TRegion&) override { return NULLREGION; }
};

// The rectangle of the pixels that are not white (right and bottom
// exclusive); empty when there are none.
TRect InkBox(const QImage& image) {
  const int w = image.width(), h = image.height();
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    const uchar* line = image.constScanLine(y);
    int first = -1, last = -1;
    for (int x = 0; x < w; ++x)
      if (line[x] != 0xFF) {
        first = x;
        break;
      }
    if (first < 0) continue;
    for (int x = w - 1; x >= first; --x)
      if (line[x] != 0xFF) {
        last = x;
        break;
      }
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  if (right < 0) return TRect();
  return TRect(left, top, right + 1, bottom + 1);
}

TRect MeasureInk(int dpiX, int, TSize size, const TPrinterHost::TDraw& draw) {
  if (size.cx <= 0 || size.cy <= 0) return TRect();
  QImage image(size.cx, size.cy, QImage::Format_Grayscale8);
  if (image.isNull()) return TRect();
  image.fill(0xFF);
  {
    auto dc = kv::qt::CreateImageDC(image, dpiX);
    TUnclippedGD gd(dc.get());
    draw(gd);
  }
  return InkBox(image);
}

bool WriteImage(const QImage& image, const std::string& path, int kind, std::string* error) {
  if (image.isNull()) {
    if (error) *error = "Cannot write \"" + path + "\": the picture cannot be drawn";
    return false;
  }
  if (kind == kPrintToTiff) {
    const QByteArray tiff = BaselineTiff(image);
    return kv::WriteFileAtomic(path, tiff.constData(), static_cast<std::size_t>(tiff.size()), error);
  }
  const char* format = kind == kPrintToPng ? "PNG" : "JPEG";
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(image)) {
    if (error) *error = "Cannot write \"" + path + "\": " + writer.errorString().toStdString();
    return false;
  }
  return kv::WriteFileAtomic(path, bytes.constData(), static_cast<std::size_t>(bytes.size()), error);
}

bool WriteRaster(int dpiX, int dpiY, TSize size, const TPrinterHost::TDraw& draw, const std::string& path, int kind,
                 std::string* error) {
  if (size.cx <= 0 || size.cy <= 0) {
    if (error) *error = "Cannot write \"" + path + "\": the picture is empty";
    return false;
  }
  QImage image(size.cx, size.cy, QImage::Format_RGB32);
  if (!image.isNull()) {
    image.fill(Qt::white);
    auto dc = kv::qt::CreateImageDC(image, dpiX);
    TDCGD gd(dc.get());
    draw(gd);
  }
  // The resolution tells readers the picture's printed size.
  image.setDotsPerMeterX(qRound(dpiX / 0.0254));
  image.setDotsPerMeterY(qRound(dpiY / 0.0254));
  return WriteImage(image, path, kind, error);
}

}  // namespace

bool SaveRasterPicture(TGD& picture, const std::string& path, int kind, std::string* error) {
  auto* pict = static_cast<METAFILEPICT*>(picture.GetMetaFilePict());
  if (!pict || !pict->hMF || pict->hMF->wmf.empty()) {
    if (error) *error = "Cannot write \"" + path + "\": the picture is empty";
    if (pict) DeleteMetaFilePict(pict);
    return false;
  }
  // Twice the screen's resolution keeps thin lines and small texts legible.
  constexpr double kScale = 2.0;
  const auto& wmf = pict->hMF->wmf;
  QSizeF size = kv::qt::MetaFileSize(wmf.data(), wmf.size());
  // The recorder's pictures carry their size in the picture header only
  // (hundredths of a millimetre).
  if (size.isEmpty()) size = QSizeF(pict->xExt * 96.0 / 2540.0, pict->yExt * 96.0 / 2540.0);
  QImage image;
  if (!size.isEmpty()) {
    image = QImage((size * kScale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!kv::qt::PlayMetaFile(painter, wmf.data(), wmf.size(), QRectF(QPointF(0, 0), size * kScale)))
      image = QImage();
  }
  DeleteMetaFilePict(pict);
  return WriteImage(image, path, kind, error);
}

// The printers to choose from: the system's, then Qt's PDF printer, which
// prints into the output file.
std::vector<std::string> AvailablePrinters() {
  std::vector<std::string> out;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) out.push_back(name.toStdString());
  out.push_back(kPdfPrinter);
  return out;
}

bool RunSetupDialog(std::string& device, std::string& driver, std::string& port) {
  TMyPrinter* p = dynamic_cast<TMyPrinter*>(Printer);
  const std::string current = p ? static_cast<const char*>(p->Device) : "";
  TPrintSetupDialog dialog(QApplication::activeWindow(), AvailablePrinters(), current);
  if (kv::ExecDialog(dialog) != QDialog::Accepted) return false;
  device = dialog.Chosen();
  if (device.empty()) return false;
  driver = "qt";
  port = device == kPdfPrinter ? "FILE:" : "local";
  return true;
}

void InstallQtPrinter() {
  TPrinterHost& host = gPrinterHost();
  host.ProfileDevice = ProfileEntry;
  host.CreatePrinterDC = OpenPrinter;
  host.DeleteDC = ClosePrinter;
  host.SaveRaster = SaveRasterPicture;
  host.MeasureInk = MeasureInk;
  host.WriteRaster = WriteRaster;
  host.SetupDialog = RunSetupDialog;
  host.OpenProgress = [] { CreateAbortPrintingDialog(); };
  host.ProgressNewPage = [](int page) {
    if (TAbortPrintingDialog* d = GetAbortPrintingDialog()) d->NewPage(page);
    // The print runs on the one thread: the progress dialog's Cancel is
    // taken between pages.
    QApplication::processEvents();
  };
  host.CloseProgress = CloseAbortPrintingDialog;
  host.RunPrintDialog = [] {
    TMyPrinter* p = dynamic_cast<TMyPrinter*>(Printer);
    return CreateTimingPrintDlg(p ? static_cast<QWidget*>(p->PrintWindow) : nullptr);
  };
}

}  // namespace kv::print
