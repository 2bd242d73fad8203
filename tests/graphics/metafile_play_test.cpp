// Our metafiles played back onto a QPainter: the diagram fixture recorded as
// a Windows, a placeable and an enhanced metafile comes out as the same
// picture the drawing path paints directly onto an image.  The pictures are
// written to bin/test-output for a person to look at.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "graphics/dcgd.h"
#include "graphics/emfgd.h"
#include "graphics/metafilegd.h"
#include "graphics/wmfgd.h"
#include "metafile_fixture.h"
#include "platform/qt/metaplay.h"
#include "platform/qt/qtdc.h"
#include "support/testutil.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes RecordWmf() {
  TWMFGD gd("", 6.4f);
  gd.SetBoundingBox(TRect(0, 0, fixture::kWidth - 1, fixture::kHeight));  // a 600-wide window
  fixture::DrawDiagram(gd);
  auto* pict = static_cast<METAFILEPICT*>(gd.GetMetaFilePict());
  Bytes wmf = pict->hMF->wmf;
  DeleteMetaFilePict(pict);
  return wmf;
}

HENHMETAFILE RecordEmf() {
  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, "", 0);
  HENHMETAFILE emf = nullptr;
  {
    TDCGD gd(dc);
    fixture::DrawDiagram(gd);
  }
  emf = CloseEnhMetaFile(dc);
  delete dc;
  return emf;
}

QImage Direct() {
  QImage image(fixture::kWidth, fixture::kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    auto dc = kv::qt::CreateImageDC(image);
    TDCGD gd(dc.get());
    fixture::DrawDiagram(gd);
  }
  return image;
}

bool Dark(const QImage& im, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (im.valid(x + dx, y + dy) && qGray(im.pixel(x + dx, y + dy)) < 160) return true;
  return false;
}

int DarkCount(const QImage& im) {
  int n = 0;
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x) n += qGray(im.pixel(x, y)) < 160;
  return n;
}

void ExpectLikeTheDrawing(const QImage& played, const QImage& direct, const std::string& what) {
  ASSERT_EQ(played.size(), direct.size()) << what;
  // Every clock line is where the drawing has it, give or take a pixel.
  for (const TRect& l : fixture::ClockLines()) {
    int mx = (l.left + l.right) / 2, my = (l.top + l.bottom) / 2;
    EXPECT_TRUE(Dark(played, mx, my)) << what << ": no line at " << mx << "," << my;
  }
  // About as much ink as the direct painting (texts and lines alike).
  int a = DarkCount(played), b = DarkCount(direct);
  EXPECT_GT(a, b * 6 / 10) << what;
  EXPECT_LT(a, b * 16 / 10) << what;
}

TEST(MetafilePlayback, OurMetafilesShowTheDrawing) {
  std::string out = fixture::OutputDir();
  QImage direct = Direct();
  direct.save(QString::fromStdString(out + "/metafile-direct.png"));

  Bytes wmf = RecordWmf();
  EXPECT_EQ(kv::qt::MetaFileSize(wmf.data(), wmf.size()), QSizeF(fixture::kWidth, fixture::kHeight));
  QImage fromWmf = kv::qt::RenderMetaFile(wmf.data(), wmf.size());
  fromWmf.save(QString::fromStdString(out + "/metafile-wmf.png"));
  ExpectLikeTheDrawing(fromWmf, direct, "WMF");

  HENHMETAFILE emf = RecordEmf();
  ASSERT_NE(emf, nullptr);
  QImage fromEmf(fixture::kWidth, fixture::kHeight, QImage::Format_RGB32);
  fromEmf.fill(Qt::white);
  {
    QPainter p(&fromEmf);
    // The frame is the box around the ink: play it where the ink was.
    ENHMETAHEADER h;
    ASSERT_TRUE(GetEnhMetaFileHeader(emf, &h));
    QRectF target(h.rclBounds.left, h.rclBounds.top, h.rclBounds.right + 1 - h.rclBounds.left,
                  h.rclBounds.bottom + 1 - h.rclBounds.top);
    EXPECT_TRUE(kv::qt::PlayMetaFile(p, emf->emf.data(), emf->emf.size(), target));
  }
  fromEmf.save(QString::fromStdString(out + "/metafile-emf.png"));
  ExpectLikeTheDrawing(fromEmf, direct, "EMF");

  // The placeable form of the same recording, at twice the size.
  std::string apm = out + "/metafile-placeable.wmf";
  ASSERT_EQ(SavePlaceableMetaFile(emf, apm.c_str()), 1);
  std::string bytes = kvtest::ReadFile(apm);
  QImage fromApm = kv::qt::RenderMetaFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 2.0);
  fromApm.save(QString::fromStdString(out + "/metafile-placeable.png"));
  EXPECT_GT(DarkCount(fromApm), DarkCount(direct));
  DeleteEnhMetaFile(emf);

  // Cut short or with a record size gone wrong, a metafile is read as far as
  // it goes and never past its end.
  for (std::size_t cut = 18; cut < wmf.size(); cut += 11) {
    Bytes part(wmf.begin(), wmf.begin() + static_cast<std::ptrdiff_t>(cut));
    kv::qt::RenderMetaFile(part.data(), part.size(), 0.25);
  }
  HENHMETAFILE again = RecordEmf();
  for (std::size_t cut = 100; cut < again->emf.size(); cut += 13) {
    Bytes part(again->emf.begin(), again->emf.begin() + static_cast<std::ptrdiff_t>(cut));
    QImage small(50, 20, QImage::Format_RGB32);
    QPainter p(&small);
    kv::qt::PlayMetaFile(p, part.data(), part.size(), QRectF(0, 0, 50, 20));
  }
  Bytes bent = again->emf;
  bent[108] = 0xFF;  // the first record's size
  QImage small(50, 20, QImage::Format_RGB32);
  {
    QPainter p(&small);
    EXPECT_TRUE(kv::qt::PlayMetaFile(p, bent.data(), bent.size(), QRectF(0, 0, 50, 20)));
  }
  DeleteEnhMetaFile(again);

  const std::uint8_t junk[40] = {1, 2, 3};
  EXPECT_TRUE(kv::qt::RenderMetaFile(junk, sizeof junk).isNull());
  EXPECT_TRUE(kv::qt::MetaFileSize(junk, 3).isEmpty());
}

}  // namespace
