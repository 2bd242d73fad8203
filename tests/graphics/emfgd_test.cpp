// The enhanced-metafile device and our EMF records: the description, the
// header, banding, drawing and measuring on the recording, and the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/emfgd.h"
#include "metafile_fixture.h"
#include "support/testutil.h"

namespace {

// Reads the finished metafile back as raw bytes and checks its fields and record sequence against
// what was drawn. Types walks the file from record to record, using U32 to assemble each
// little-endian field from unsigned bytes so that high bytes are not sign-extended. One test
// draws, closes the device and inspects the file; the other steps through the bands and then
// closes onto a folder that does not exist.
std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8) |
         (static_cast<unsigned char>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}

// The record types of an enhanced metafile, in order, checking that every
// record's size stays inside the file.
std::vector<std::uint32_t> Types(const std::string& emf) {
  std::vector<std::uint32_t> types;
  std::size_t at = 0;
  // Type and size take eight bytes, so a shorter tail ends the walk and fails the final position
  // check.
  while (at + 8 <= emf.size()) {
    std::uint32_t type = U32(emf, at), size = U32(emf, at + 4);
    EXPECT_EQ(size % 4, 0u);
    EXPECT_LE(at + size, emf.size());
    // The checks above do not stop the walk, and a size of 0 would leave it on the same record
    // forever.
    if (size < 8) break;
    types.push_back(type);
    at += size;
  }
  EXPECT_EQ(at, emf.size());
  return types;
}

TEST(EmfDevice, DescriptionHeaderAndRecords) {
  kvtest::TTempDir dir;
  std::string file = dir.File("pic.emf");
  {
    TEMFGD gd(nullptr, file.c_str());
    EXPECT_EQ(gd.Description(), std::string("kelvane\0", 8) + file + std::string("\0\0", 2));
    TFont font("Arial", -13);
    gd.SelectObject(font);
    EXPECT_GT(gd.GetTextExtent("Hello", 5).cx, 20) << "measured on the recording";
    gd.MoveTo(10, 20);
    gd.LineTo(110, 70);
    gd.TextOutA(10, 80, "Hi", 2);
    gd.Rectangle(5, 5, 50, 40);
    EXPECT_EQ(gd.EndDoc(), 1) << gd.WriteError();
  }
  std::string emf = kvtest::ReadFile(file);
  ASSERT_GE(emf.size(), 100u);
  EXPECT_EQ(U32(emf, 0), 1u);
  EXPECT_EQ(U32(emf, 40), 0x464D4520u);
  EXPECT_EQ(U32(emf, 48), emf.size());
  std::vector<std::uint32_t> types = Types(emf);
  EXPECT_EQ(U32(emf, 52), types.size());
  EXPECT_EQ(types.front(), 1u);
  EXPECT_EQ(types.back(), 14u);
  for (std::uint32_t t : {27u, 54u, 84u, 43u, 82u, 37u}) EXPECT_NE(std::find(types.begin(), types.end(), t), types.end()) << t;
  // The frame is sized from what was drawn: bounds (5, 5)-(110, 80+) at 96 dpi.
  EXPECT_EQ(static_cast<std::int32_t>(U32(emf, 8)), 5);
  EXPECT_EQ(static_cast<std::int32_t>(U32(emf, 16)), 110);
  // 5 * 2540 / 96 is 132.29, which MulDiv rounds to 132.
  EXPECT_EQ(static_cast<std::int32_t>(U32(emf, 24)), MulDiv(5, 2540, 96));
  // The description, in UTF-16 after the header.
  std::uint32_t chars = U32(emf, 60), off = U32(emf, 64);
  ASSERT_EQ(chars, 8 + file.size() + 2);
  EXPECT_EQ(emf[off], 'k');
  // The offset counts bytes but the length counts characters: the name and its null are 8
  // characters, so the path starts 16 bytes in.
  EXPECT_EQ(emf[off + 2 * 8], file[0]);
}

TEST(EmfDevice, BandsAndFailures) {
  kvtest::TTempDir dir;
  std::string bad = dir.File("missing/pic.emf");
  TEMFGD gd(nullptr, bad.c_str());
  RECT band{};
  EXPECT_EQ(gd.Escape(NEXTBAND, 0, nullptr, &band), 1);
  // 6.5 * 96 gives 624.
  EXPECT_EQ(band.right, static_cast<int>(6.5f * 96));
  EXPECT_EQ(band.bottom, 32000);
  // The second call returns an empty band, and the third starts over with a full one.
  gd.Escape(NEXTBAND, 0, nullptr, &band);
  EXPECT_EQ(band.right, 0);
  gd.Escape(NEXTBAND, 0, nullptr, &band);
  EXPECT_EQ(band.bottom, 32000);
  EXPECT_TRUE(gd.IsClippingDevice());
  gd.LineTo(3, 3);
  EXPECT_EQ(gd.EndDoc(), SP_ERROR);
  EXPECT_NE(gd.WriteError().find(bad), std::string::npos) << gd.WriteError();
  EXPECT_EQ(gd.EndDoc(), SP_ERROR) << "closed once; the answer stays";
}

}  // namespace
