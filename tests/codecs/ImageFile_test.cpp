// Loading by content and saving by file name.

#include "platform/codecs/ImageFile.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "tests/codecs/Fixtures.h"

namespace {

using namespace gr32;

// Each format is detected from its bytes alone, both from a buffer and from a stream, and loading
// reports the same format.
TEST(ImageFile, DetectsFormatByContent) {
  struct TCase {
    const char* File;
    TImageFormat Format;
  };
  for (const TCase c : {TCase{"rgba8.png", TImageFormat::Png}, TCase{"jpeg_rgb.jpg", TImageFormat::Jpeg},
                        TCase{"bmp24.bmp", TImageFormat::Bmp}}) {
    SCOPED_TRACE(c.File);
    const std::vector<uint8_t> bytes = fixtures::Load(c.File);
    EXPECT_EQ(DetectImageFormat(bytes.data(), bytes.size()), c.Format);
    TBitmap32 bmp;
    EXPECT_EQ(LoadImage(bytes.data(), bytes.size(), bmp), c.Format);
    EXPECT_FALSE(bmp.Empty());
    rtl::TBytesStream s(bytes.data(), int64_t(bytes.size()));
    EXPECT_EQ(DetectImageFormat(s), c.Format);
    // Detection only peeks at the stream: it must rewind to where it started, or the load that
    // follows would miss the header.
    EXPECT_EQ(s.Position(), 0);
    TBitmap32 viaStream;
    EXPECT_EQ(LoadImageFromStream(s, viaStream), c.Format);
    // The buffer and stream paths must decode the same pixels.
    EXPECT_EQ(viaStream.Pixel(1, 1), bmp.Pixel(1, 1));
  }
  const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a'};
  TBitmap32 bmp;
  EXPECT_EQ(DetectImageFormat(gif, sizeof gif), TImageFormat::Unknown);
  // A zero length gives Unknown even with a valid pointer, so detection reads nothing past the
  // given size.
  EXPECT_EQ(DetectImageFormat(gif, 0), TImageFormat::Unknown);
  EXPECT_THROW(LoadImage(gif, sizeof gif, bmp), rtl::EInvalidGraphic);
}

// The format is chosen from the extension, with no regard to case, as "a.PNG" shows; both "jpeg"
// and "jpg" map to JPEG.
TEST(ImageFile, SavesByExtensionAndLoadsBack) {
  TBitmap32 src;
  src.SetSize(16, 16);
  src.Clear(Color32(40, 120, 200, 255));
  const std::string dir = TempDir();
  struct TCase {
    const char* Name;
    TImageFormat Format;
  };
  for (const TCase c : {TCase{"a.PNG", TImageFormat::Png}, TCase{"b.jpeg", TImageFormat::Jpeg},
                        TCase{"c.jpg", TImageFormat::Jpeg}, TCase{"d.bmp", TImageFormat::Bmp}}) {
    SCOPED_TRACE(c.Name);
    const rtl::String name = rtl::UTF8ToString(dir + "/" + c.Name);
    EXPECT_EQ(ImageFormatFromFileName(name), c.Format);
    SaveImageToFile(src, name);
    TBitmap32 back;
    EXPECT_EQ(LoadImageFromFile(name, back), c.Format);
    ASSERT_EQ(back.Width(), 16);
    const TColor32 p = back.Pixel(8, 8);
    // A tolerance of 2 absorbs JPEG loss on a flat colour; the other formats are exact.
    EXPECT_NEAR(RedComponent(p), 40, 2);
    EXPECT_NEAR(BlueComponent(p), 200, 2);
  }
  // Only the file name's own extension counts, so ".png" in a directory name does not make the
  // path a PNG.
  EXPECT_EQ(ImageFormatFromFileName(u"dir.png/file"), TImageFormat::Unknown);
  // An extension with no writer raises a graphic error instead of writing anything.
  EXPECT_THROW(SaveImageToFile(src, rtl::UTF8ToString(dir + "/x.gif")), rtl::EInvalidGraphic);
  TBitmap32 back;
  // A missing file raises the file-open error, not a format error.
  EXPECT_THROW(LoadImageFromFile(rtl::UTF8ToString(dir + "/missing.png"), back), rtl::EFOpenError);
}

}  // namespace
