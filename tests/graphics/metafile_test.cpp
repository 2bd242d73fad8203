// Placeable metafiles, the metafile functions and the recording device.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/metafilegd.h"
#include "support/testutil.h"

namespace {

std::vector<std::string>& Messages() {
  static std::vector<std::string> m;
  return m;
}
void Capture(const char* text) { Messages().push_back(text); }

// Sends debug messages to the shared list for the length of one test. The list outlives each test,
// so the constructor empties it; the destructor puts back the hook that was set before.
class Metafiles : public ::testing::Test {
 protected:
  Metafiles() {
    Messages().clear();
    old = SetDebugOutput(Capture);
  }
  ~Metafiles() override { SetDebugOutput(old); }
  TDebugOutput old;
  kvtest::TTempDir dir;

  // A small enhanced metafile with its Windows form.
  HENHMETAFILE Picture() {
    // The caller owns the returned handle and frees it with DeleteEnhMetaFile. Closing the
    // recording leaves its context alive, so that is deleted separately.
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, "", 0);
    dc->MoveToEx(0, 0, nullptr);
    // The far corner sets the size the tests reckon with: pixels 0 to 191 and 0 to 95 are 192 by
    // 96, or 2 by 1 inches at 96 per inch.
    dc->LineTo(191, 95);
    dc->Rectangle(10, 10, 50, 40);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    delete dc;
    return emf;
  }
};

TEST_F(Metafiles, PlaceableChecksum) {
  tagAPMFILEHEADER h{};
  EXPECT_EQ(APMChecksum(&h), 0);
  h.key = APM_KEY;
  // The checksum is the XOR of the header's 16-bit words. The key alone is 0x9AC6 ^ 0xCDD7 =
  // 0x5711; each further field is XORed in, and words left at zero change nothing.
  EXPECT_EQ(APMChecksum(&h), 0x5711);
  h.inch = 1000;
  h.right = 96;
  EXPECT_EQ(APMChecksum(&h), 0x5711 ^ 1000 ^ 96);
  h.checksum = 0xFFFF;  // the checksum word itself does not count
  EXPECT_EQ(APMChecksum(&h), 0x5711 ^ 1000 ^ 96);
}

TEST_F(Metafiles, SavePlaceable) {
  HENHMETAFILE emf = Picture();
  ASSERT_NE(emf, nullptr);
  EXPECT_EQ(SavePlaceableMetaFile(emf, ""), 0);
  EXPECT_EQ(SavePlaceableMetaFile(emf, nullptr), 0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"SPM: No Filename specified\r\n", "SPM: No Filename specified\r\n"}));

  std::string file = dir.File("pic.apm.wmf");
  ASSERT_EQ(SavePlaceableMetaFile(emf, file.c_str()), 1);
  std::string bytes = kvtest::ReadFile(file);
  std::size_t wmfSize = GetWinMetaFileBits(emf, 0, nullptr);
  // On disk the header takes 22 bytes: 4 of key, 2 of handle, 8 of box, 2 of inch, 4 reserved and
  // 2 of checksum. The metafile follows with no padding.
  ASSERT_EQ(bytes.size(), wmfSize + 22);
  EXPECT_EQ(std::memcmp(bytes.data() + 22, emf->wmf.data(), wmfSize), 0);
  tagAPMFILEHEADER h;
  std::memcpy(&h, bytes.data(), 22);
  EXPECT_EQ(h.key, APM_KEY);
  EXPECT_EQ(h.inch, 1000);
  EXPECT_EQ(h.checksum, APMChecksum(&h));
  // The whole picture: pixels 0 to 191 and 0 to 95 at 96 per inch, not halved.
  EXPECT_EQ(h.left, 0);
  // 192 pixels at 96 per inch are 2 inches, which at 1000 units per inch gives 2000; the 96 rows
  // are 1 inch, so 1000.
  EXPECT_EQ(h.right, 2000);
  EXPECT_EQ(h.bottom, 1000);

  // Loaded back: a placeable file, a plain Windows metafile, an enhanced one.
  HENHMETAFILE placeable = LoadMetaFile(file.c_str());
  ASSERT_NE(placeable, nullptr);
  EXPECT_EQ(placeable->wmf, emf->wmf);
  EXPECT_EQ(PictureWidth(placeable), 192u);
  std::string plain = dir.File("plain.wmf");
  kvtest::WriteFile(plain, std::string(emf->wmf.begin(), emf->wmf.end()));
  HENHMETAFILE wmf = LoadMetaFile(plain.c_str());
  ASSERT_NE(wmf, nullptr);
  EXPECT_EQ(wmf->wmf.size(), emf->wmf.size()) << "the whole file, its own header included";
  std::string enh = dir.File("pic.emf");
  kvtest::WriteFile(enh, std::string(emf->emf.begin(), emf->emf.end()));
  HENHMETAFILE loaded = LoadMetaFile(enh.c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(PictureWidth(loaded), PictureWidth(emf));
  EXPECT_EQ(PictureHeight(loaded), PictureHeight(emf));
  EXPECT_GT(PictureWidth(emf), 0u);
  EXPECT_EQ(PictureWidth(nullptr), 0u);
  EXPECT_EQ(PictureHeight(nullptr), 0u);
  for (HENHMETAFILE m : {placeable, wmf, loaded, emf}) DeleteEnhMetaFile(m);
  // This searches the list instead of comparing all of it, since the two complaints about the file
  // name are still there.
  EXPECT_NE(std::find(Messages().begin(), Messages().end(), "LMF: Loading Placeable metafile\r\n"), Messages().end());
}

TEST_F(Metafiles, LoadingRefusesWhatIsNotThere) {
  struct {
    const char* what;
    std::string content;
    const char* message;
  } cases[] = {
      {"short", std::string("\x01\x00\x09\x00", 4), "LMF: SetWinMetaFileBits failed\r\n"},
      {"placeable key, then nothing", std::string("\xd7\xcd\xc6\x9a", 4) + std::string(30, '\0'),
       "LMF: LoadPlaceableMetaFile failed\r\n"},
      // A placeable header whose metafile claims far more words than the file holds.
      {"placeable, oversized", std::string("\xd7\xcd\xc6\x9a", 4) + std::string(18, '\0') +
                                   std::string("\x01\x00\x09\x00\x00\x03\xff\xff\x00\x00", 10) + std::string(8, '\0'),
       "LMF: LoadPlaceableMetaFile failed\r\n"},
      {"text", "hello, world", "LMF: SetWinMetaFileBits failed\r\n"},
  };
  // In the oversized case the size field ff ff 00 00 claims 65535 words, or 131070 bytes, where
  // only 18 bytes follow the placeable header. The list is cleared for each case, so the last
  // message belongs to the file just loaded.
  for (auto& c : cases) {
    Messages().clear();
    std::string f = dir.File("bad");
    kvtest::WriteFile(f, c.content);
    EXPECT_EQ(LoadMetaFile(f.c_str()), nullptr) << c.what;
    EXPECT_EQ(Messages().back(), c.message) << c.what;
  }
  Messages().clear();
  EXPECT_EQ(LoadMetaFile(dir.File("none").c_str()), nullptr);
  EXPECT_EQ(Messages(), std::vector<std::string>{"LMF: MapFileReadOnly failed\r\n"});
}

TEST_F(Metafiles, PaletteContextsAndMappings) {
  HENHMETAFILE emf = Picture();
  EXPECT_EQ(CreateMetaPalette(emf), nullptr);
  EXPECT_TRUE(Messages().empty()) << "no palette entries: no message";
  DeleteEnhMetaFile(emf);

  HDC dc = GetDCFromEMF(nullptr, nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  HENHMETAFILE empty = CloseEnhMetaFile(dc);
  ENHMETAHEADER h;
  ASSERT_TRUE(GetEnhMetaFileHeader(empty, &h));
  // With no metafile to copy from, the frame is 500 by 500 pixels at 96 per inch, in hundredths of
  // a millimetre: 500 * 2540 / 96 = 13229.
  EXPECT_EQ(h.rclFrame.right, MulDiv(500, 2540, 96));
  EXPECT_EQ(h.rclFrame.bottom, MulDiv(500, 2540, 96));
  // With a metafile: its frame, its title, and its picture played in.
  HENHMETAFILE picture = Picture();
  HDC copyOfPicture = GetDCFromEMF(nullptr, picture, nullptr);
  HENHMETAFILE played = CloseEnhMetaFile(copyOfPicture);
  ASSERT_NE(played, nullptr);
  // Counts the records of type 54, a LineTo. Each record starts with its type and its size in
  // bytes, and the header is itself the first record, so its size at offset 4 is where the walk
  // begins. Only the low 16 bits are read, enough for a recording this small. A size below 8 ends
  // the walk, since 0 would never move it on.
  auto lineTos = [](const std::vector<std::uint8_t>& emf) {
    int n = 0;
    for (std::size_t at = emf[4] | (emf[5] << 8); at + 8 <= emf.size();) {
      std::uint32_t type = emf[at] | (emf[at + 1] << 8), size = emf[at + 4] | (emf[at + 5] << 8);
      if (size < 8) break;
      n += type == 54;
      at += size;
    }
    return n;
  };
  EXPECT_EQ(lineTos(played->emf), 1);
  ENHMETAHEADER ph, sh;
  ASSERT_TRUE(GetEnhMetaFileHeader(played, &ph));
  ASSERT_TRUE(GetEnhMetaFileHeader(picture, &sh));
  EXPECT_EQ(ph.rclFrame.right, sh.rclFrame.right);
  EXPECT_NEAR(ph.rclBounds.right, sh.rclBounds.right, 1);
  EXPECT_NEAR(ph.rclBounds.bottom, sh.rclBounds.bottom, 1);
  DeleteEnhMetaFile(picture);
  DeleteEnhMetaFile(played);
  delete copyOfPicture;

  HDC copy = GetDCFromEMF(nullptr, empty, nullptr);
  HENHMETAFILE again = CloseEnhMetaFile(copy);
  ASSERT_TRUE(GetEnhMetaFileHeader(again, &h));
  EXPECT_EQ(h.rclFrame.right, MulDiv(500, 2540, 96));
  std::u16string title;
  // nDescription counts UTF-16 units while offDescription is a byte offset, so unit i lies at
  // offDescription + 2 * i, low byte first.
  for (std::uint32_t i = 0; i < h.nDescription; ++i)
    title += static_cast<char16_t>(again->emf[h.offDescription + 2 * i] | (again->emf[h.offDescription + 2 * i + 1] << 8));
  EXPECT_NE(title.find(u"Drovellant Windows Metafile"), std::u16string::npos);
  DeleteEnhMetaFile(empty);
  DeleteEnhMetaFile(again);
  delete dc;
  delete copy;
  EXPECT_EQ(GetFName()[0], '\0');

  std::string file = dir.File("mapped");
  tagFILEMAP map;
  ASSERT_EQ(MapFileReadWrite(file.c_str(), nullptr, &map, 2, 10), 1);
  std::memcpy(map.view, "0123456789", 10);
  CloseFileMapping(&map);
  ASSERT_EQ(MapFileReadOnly(file.c_str(), nullptr, &map), 1);
  EXPECT_EQ(std::string(static_cast<const char*>(map.view), 10), "0123456789");
  CloseFileMapping(&map);
  EXPECT_EQ(MapFileReadOnly(dir.File("absent").c_str(), nullptr, &map), 0);
  EXPECT_EQ(map.view, nullptr);
}

TEST_F(Metafiles, RecordingDevice) {
  std::string file = dir.File("rec.emf");
  TScreenDC screen;
  // The length is given because the text holds nulls: 7 + 1 + 5 + 1 + 1 = 15. Built from the
  // literal alone, the string would end after the first 7 characters.
  std::string description("kelvane\0title\0\0", 15);
  {
    TMetaFileGD gd(screen, file.c_str(), description.data(), description.size());
    EXPECT_TRUE(gd.IsClippingDevice());
    EXPECT_EQ(gd.StartDocA("doc", false), 1);
    EXPECT_EQ(gd.StartDocA("doc", false, nullptr), 1);
    RECT band{};
    // The first NEXTBAND hands out the page as one band, 614 wide (6.4 * 96 cut to an integer).
    // The second hands out an empty band, the sign for a printing loop to stop.
    gd.Escape(NEXTBAND, 0, nullptr, &band);
    EXPECT_EQ(band.right, static_cast<int>(6.4f * 96));
    EXPECT_EQ(band.bottom, 32000);
    gd.Escape(NEXTBAND, 0, nullptr, &band);
    EXPECT_EQ(band.bottom, 0);
    TFont font("Arial", -16);
    gd.SelectObject(font);
    EXPECT_EQ(gd.GetFontHeight(), gd.GetTextExtent("A", 1).cy);
    EXPECT_GT(gd.GetFontHeight(), 10);
    gd.MoveTo(0, 0);
    gd.LineTo(100, 100);
  }
  HENHMETAFILE emf = GetEnhMetaFileA(file.c_str());
  ASSERT_NE(emf, nullptr) << "the file is complete after destruction";
  ENHMETAHEADER h;
  ASSERT_TRUE(GetEnhMetaFileHeader(emf, &h));
  // In hundredths of a millimetre, 6.4 inches * 2540 = 16256 and 9 inches * 2540 = 22860.
  EXPECT_EQ(h.rclFrame.right, 16256);
  EXPECT_EQ(h.rclFrame.bottom, 22860);
  EXPECT_EQ(h.nDescription, description.size());
  DeleteEnhMetaFile(emf);

  // A file that cannot be written: Close says so, naming it.
  std::string bad = dir.File("missing/rec.emf");
  // The folder does not exist, so the file cannot be made. Drawing still goes through, and the
  // failure is reported by Close.
  TMetaFileGD failing(screen, bad.c_str(), description.data(), description.size());
  failing.LineTo(3, 3);
  EXPECT_EQ(failing.Close(), nullptr);
  EXPECT_NE(failing.WriteError().find(bad), std::string::npos) << failing.WriteError();
  EXPECT_EQ(failing.Close(), nullptr) << "closed once";
}

}  // namespace
