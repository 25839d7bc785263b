// TJPEGImage, TPicture and TIcon.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/codecs/Jpeg.h"
#include "platform/codecs/Png.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Icon.h"
#include "platform/vcl/JpegImage.h"
#include "platform/vcl/Picture.h"
#include "platform/vcl/PngImage.h"
#include "tests/support/Golden.h"

using namespace vcl;
using gr32::TColor32;

namespace {

// Reads a named file from the shared codec test data directory, located through SourcePath.
std::vector<uint8_t> Fixture(const std::string& Name) { return ReadFileBytes(SourcePath("tests/codecs/data/" + Name)); }

// Saves into a memory stream and copies out exactly Size() bytes, so tests can compare encoded
// output byte for byte with an expected buffer.
std::vector<uint8_t> SaveBytes(const TGraphic& G) {
  TMemoryStream s;
  G.SaveToStream(s);
  return std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size());
}

// Fills a fresh stream, then rewinds it to position 0 so the graphic's load sees the bytes from
// the start rather than from the end where the write left off.
void LoadBytes(TGraphic& G, const std::vector<uint8_t>& Bytes) {
  TMemoryStream s;
  s.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
  s.SetPosition(0);
  G.LoadFromStream(s);
}

// Pixel (x, y) gets red x*8, green y*8 and blue 128, so every pixel differs. For example, (10, 3)
// is red 80, green 24, blue 128. The uint8_t cast wraps from x = 32 on, so callers keep sides at
// 32 or less.
void Gradient(gr32::TBitmap32& b, int W, int H) {
  b.SetSize(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) b.SetPixel(x, y, gr32::Color32(uint8_t(x * 8), uint8_t(y * 8), 128));
}

// Builds a path in the test temp directory and converts it from UTF-8 to the library's String
// type.
String TempFile(const std::string& Name) { return UTF8ToString(TempDir() + "/" + Name); }

}  // namespace

// --- TJPEGImage ------------------------------------------------------------------

TEST(GraphicsJpeg, CompressesAtQuality90ByDefault) {
  TJPEGImage jpeg;
  EXPECT_EQ(jpeg.CompressionQuality(), 90);
  gr32::TBitmap32 pixels;
  Gradient(pixels, 32, 16);
  jpeg.Assign(&pixels);
  // Assigning pixels stores no JPEG bytes yet, so each SaveToStream below encodes afresh with the
  // current quality.
  EXPECT_FALSE(jpeg.HasCompressedData());
  EXPECT_EQ(SaveBytes(jpeg), gr32::EncodeJpeg(pixels, gr32::TJpegWriteOptions{}));
  gr32::TJpegWriteOptions q90;
  q90.Quality = 90;
  EXPECT_EQ(SaveBytes(jpeg), gr32::EncodeJpeg(pixels, q90));

  // Quality is clamped into 1..100: 0 reads back as 1, and 150 reads back as 100.
  jpeg.SetCompressionQuality(0);
  EXPECT_EQ(jpeg.CompressionQuality(), 1);
  jpeg.SetCompressionQuality(150);
  EXPECT_EQ(jpeg.CompressionQuality(), 100);
  jpeg.SetCompressionQuality(20);
  EXPECT_LT(SaveBytes(jpeg).size(), gr32::EncodeJpeg(pixels, q90).size());
  // Compress keeps the data; later setting changes do not touch it.
  jpeg.Compress();
  const std::vector<uint8_t> kept = SaveBytes(jpeg);
  jpeg.SetCompressionQuality(95);
  EXPECT_EQ(SaveBytes(jpeg), kept);
}

TEST(GraphicsJpeg, LoadingKeepsTheFileBytes) {
  const std::vector<uint8_t> file = Fixture("jpeg_rgb.jpg");
  TJPEGImage jpeg;
  LoadBytes(jpeg, file);
  EXPECT_TRUE(jpeg.HasCompressedData());
  EXPECT_EQ(jpeg.Width(), jpeg.Info().Width);
  // A loaded JPEG saves its original file bytes unchanged, with no re-encoding.
  EXPECT_EQ(SaveBytes(jpeg), file);
  // Bad data raises and leaves the image as it was.
  std::vector<uint8_t> cut(file.begin(), file.begin() + long(file.size() / 2));
  EXPECT_THROW(LoadBytes(jpeg, cut), EInvalidGraphic);
  EXPECT_THROW(LoadBytes(jpeg, Fixture("rgb8.png")), EInvalidGraphic);
  EXPECT_EQ(SaveBytes(jpeg), file);
  // A JPEG's size comes only from its data, so SetSize raises.
  EXPECT_THROW(jpeg.SetSize(3, 3), EInvalidGraphic);
  TJPEGImage empty;
  TMemoryStream s;
  EXPECT_THROW(empty.SaveToStream(s), EInvalidGraphic);
}

TEST(GraphicsJpeg, GrayscaleShowsAndCompressesGrey) {
  gr32::TBitmap32 pixels;
  Gradient(pixels, 16, 16);
  TJPEGImage jpeg;
  jpeg.Assign(&pixels);
  jpeg.SetGrayscale(true);
  gr32::TBitmap32 shown;
  jpeg.ToBitmap32(shown);
  const TColor32 c = pixels.Pixel(10, 3);
  // Luma with weights 299/587/114 per thousand, rounded by adding 500. For pixel (10, 3): 299*80 +
  // 587*24 + 114*128 = 52600, then (52600 + 500) / 1000 = 53.
  const int y = (299 * gr32::RedComponent(c) + 587 * gr32::GreenComponent(c) + 114 * gr32::BlueComponent(c) + 500) / 1000;
  EXPECT_EQ(shown.Pixel(10, 3), gr32::Gray32(uint8_t(y)));
  const std::vector<uint8_t> bytes = SaveBytes(jpeg);
  EXPECT_EQ(gr32::ReadJpegInfo(bytes.data(), bytes.size()).Components, 1);

  // To a bitmap: 24 bits of what is shown.
  TBitmap bmp;
  bmp.Assign(&jpeg);
  EXPECT_EQ(bmp.PixelFormat(), pf24bit);
  // TColor packs red in the low byte, so y in all three bytes gives grey 0xyyyyyy.
  EXPECT_EQ(bmp.Canvas().Pixels(10, 3), TColor(y | y << 8 | y << 16));
  // From a bitmap: its pixels, alpha dropped.
  TBitmap src(2, 1);
  *reinterpret_cast<uint32_t*>(src.ScanLine(0)) = 0x00FF0000u;
  jpeg.Assign(&src);
  jpeg.SetGrayscale(false);
  jpeg.ToBitmap32(shown);
  EXPECT_EQ(shown.Pixel(0, 0), 0xFFFF0000u);
}

// --- TPicture ----------------------------------------------------------------------

TEST(GraphicsPicture, LoadFromFileChoosesTheClassByExtension) {
  // Each class gets its own width (bmp 4, png 5, jpeg 6, ico 7), so Width() shows which file was
  // actually loaded.
  TBitmap bmp(4, 3);
  bmp.Canvas().SetPixels(1, 1, clRed);
  TPngImage png(COLOR_RGBALPHA, 8, 5, 2);
  TJPEGImage jpeg;
  gr32::TBitmap32 grad;
  Gradient(grad, 6, 6);
  jpeg.Assign(&grad);
  TIcon icon;
  icon.SetSize(7, 7);
  bmp.SaveToFile(TempFile("a.bmp"));
  // The mixed-case names "a.PNG" and "b.Jpeg" check that extension matching ignores case and
  // accepts the four-letter JPEG form.
  png.SaveToFile(TempFile("a.PNG"));
  jpeg.SaveToFile(TempFile("a.jpg"));
  jpeg.SaveToFile(TempFile("b.Jpeg"));
  icon.SaveToFile(TempFile("a.ico"));
  struct Case {
    const char* file;
    const char16_t* cls;
    int32_t width;
  };
  TPicture pic;
  int changes = 0;
  pic.SetOnChange([&](TObject* Sender) {
    EXPECT_EQ(Sender, &pic);
    ++changes;
  });
  for (Case c : {Case{"a.bmp", u"TBitmap", 4}, Case{"a.PNG", u"TPngImage", 5}, Case{"a.jpg", u"TJPEGImage", 6},
                 Case{"b.Jpeg", u"TJPEGImage", 6}, Case{"a.ico", u"TIcon", 7}}) {
    pic.LoadFromFile(TempFile(c.file));
    ASSERT_NE(pic.Graphic(), nullptr) << c.file;
    EXPECT_EQ(pic.Graphic()->ClassName(), c.cls) << c.file;
    EXPECT_EQ(pic.Width(), c.width) << c.file;
  }
  // One change event for each of the five successful loads.
  EXPECT_EQ(changes, 5);

  // The extension decides, not the content.
  png.SaveToFile(TempFile("png_inside.bmp"));
  EXPECT_THROW(pic.LoadFromFile(TempFile("png_inside.bmp")), EInvalidGraphic);
  // A failed load keeps the previous graphic, which is the icon from the last loop case.
  EXPECT_EQ(pic.Graphic()->ClassName(), u"TIcon");  // unchanged
  try {
    pic.LoadFromFile(TempFile("a.xyz"));
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), u"Unknown picture file extension (.xyz)");
  }
  // A missing file raises the stream open error, not EInvalidGraphic.
  EXPECT_THROW(pic.LoadFromFile(TempFile("missing.png")), EFOpenError);
}

TEST(GraphicsPicture, LoadFromStreamChoosesByTheData) {
  TPicture pic;
  struct Case {
    std::vector<uint8_t> data;
    const char16_t* cls;
  };
  TIcon icon;
  icon.SetSize(2, 2);
  // Here the class is chosen from the stream's bytes. The icon case uses bytes saved by TIcon
  // itself.
  for (const Case& c : {Case{Fixture("rgb8.png"), u"TPngImage"}, Case{Fixture("jpeg_grey.jpg"), u"TJPEGImage"},
                        Case{Fixture("bmp24.bmp"), u"TBitmap"}, Case{SaveBytes(icon), u"TIcon"}}) {
    TMemoryStream s;
    s.WriteBuffer(c.data.data(), int64_t(c.data.size()));
    s.SetPosition(0);
    pic.LoadFromStream(s);
    EXPECT_EQ(pic.Graphic()->ClassName(), c.cls);
  }
  TMemoryStream junk;
  // Eleven bytes of plain text that match no known header.
  junk.WriteBuffer("hello world", 11);
  junk.SetPosition(0);
  EXPECT_THROW(pic.LoadFromStream(junk), EInvalidGraphic);
}

TEST(GraphicsPicture, HoldsCopiesAndForwardsChanges) {
  TPicture pic;
  EXPECT_EQ(pic.Graphic(), nullptr);
  EXPECT_EQ(pic.Width(), 0);
  TPngImage png(COLOR_RGB, 8, 3, 3);
  pic.SetGraphic(&png);
  ASSERT_NE(pic.Graphic(), nullptr);
  // SetGraphic stores its own copy, so only changes to the held graphic reach OnChange.
  EXPECT_NE(pic.Graphic(), &png);  // a copy
  int changes = 0;
  pic.SetOnChange([&](TObject*) { ++changes; });
  png.SetPixels(0, 0, clRed);  // the original is not watched
  EXPECT_EQ(changes, 0);
  static_cast<TPngImage*>(pic.Graphic())->SetPixels(0, 0, clRed);
  EXPECT_EQ(changes, 1);
  // Bitmap() replaces a graphic of another class.
  TBitmap& bmp = pic.Bitmap();
  EXPECT_EQ(pic.Graphic(), &bmp);
  EXPECT_TRUE(bmp.Empty());
  EXPECT_EQ(changes, 2);
  bmp.SetSize(5, 5);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(&pic.Bitmap(), &bmp);  // already a bitmap
  // Assign between pictures copies the graphic.
  TPicture other;
  other.Assign(&pic);
  EXPECT_EQ(other.Graphic()->ClassName(), u"TBitmap");
  EXPECT_EQ(other.Width(), 5);
  EXPECT_NE(other.Graphic(), pic.Graphic());
  // Assigning nullptr clears the held graphic.
  other.Assign(nullptr);
  EXPECT_EQ(other.Graphic(), nullptr);
}

TEST(GraphicsPicture, RegisterFileFormat) {
  // Lookup ignores case and a leading dot: ".PNG" is found, "tga" is registered without a dot, and
  // "TGA" unregisters it.
  EXPECT_TRUE(TPicture::FactoryForExtension(u".PNG"));
  EXPECT_FALSE(TPicture::FactoryForExtension(u"tga"));
  // The factory builds a TPngImage, so PNG data saved under .tga loads through this registration.
  TPicture::RegisterFileFormat(u"tga", u"Test pictures", [] { return std::unique_ptr<TGraphic>(new TPngImage()); });
  TPngImage png(COLOR_RGB, 8, 2, 2);
  png.SaveToFile(TempFile("x.tga"));
  TPicture pic;
  pic.LoadFromFile(TempFile("x.tga"));
  EXPECT_EQ(pic.Graphic()->ClassName(), u"TPngImage");
  TPicture::UnregisterFileFormat(u"TGA");
  EXPECT_FALSE(TPicture::FactoryForExtension(u"tga"));
}

// --- TIcon ---------------------------------------------------------------------------

namespace {

// Little-endian writers, matching the byte order of ICO and BMP headers.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A 2 x 2, 24-bit bitmap entry: bottom row blue, green; top row red, white;
// the AND mask makes the top-right pixel transparent.
std::vector<uint8_t> DibEntry24() {
  // A 40-byte DIB header follows: width 2, height 4 (the colour rows plus the mask rows), 1 plane
  // and 24 bits. Six zero dwords fill the remaining header fields. Rows run bottom-up in B, G, R
  // order, padded to 4 bytes: 2 * 3 = 6, plus 2.
  std::vector<uint8_t> e;
  Put32(e, 40);
  Put32(e, 2);
  Put32(e, 4);  // twice the height
  Put16(e, 1);
  Put16(e, 24);
  for (int i = 0; i < 6; ++i) Put32(e, 0);
  const uint8_t rows[] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0,          // bottom: blue, green (+2 pad)
                          0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};  // top: red, white
  e.insert(e.end(), rows, rows + sizeof rows);
  // Mask rows are 1 bit per pixel, with the most significant bit first, padded to 4 bytes. 0x40 in
  // the top row marks x = 1.
  const uint8_t mask[] = {0x00, 0, 0, 0, 0x40, 0, 0, 0};  // bottom row, top row (bit 1 = x 1)
  e.insert(e.end(), mask, mask + sizeof mask);
  return e;
}

// Six header bytes (reserved 0, type 1, count) are followed by one 16-byte directory entry per
// image. Data starts at 6 + 16 * count, which is 22 for one entry, and each later entry's offset
// advances by the previous entry's size.
std::vector<uint8_t> IcoFile(const std::vector<std::pair<int, std::vector<uint8_t>>>& Entries) {
  std::vector<uint8_t> f;
  Put16(f, 0);
  Put16(f, 1);
  Put16(f, uint16_t(Entries.size()));
  uint32_t offset = uint32_t(6 + 16 * Entries.size());
  for (const auto& [side, data] : Entries) {
    f.push_back(uint8_t(side));
    f.push_back(uint8_t(side));
    f.push_back(0);
    f.push_back(0);
    Put16(f, 1);
    Put16(f, 32);
    Put32(f, uint32_t(data.size()));
    Put32(f, offset);
    offset += uint32_t(data.size());
  }
  for (const auto& e : Entries) f.insert(f.end(), e.second.begin(), e.second.end());
  return f;
}

}  // namespace

TEST(GraphicsIcon, ReadsBitmapAndPngEntries) {
  TIcon icon;
  LoadBytes(icon, IcoFile({{2, DibEntry24()}}));
  ASSERT_EQ(icon.Width(), 2);
  // Image() is top-down: row 0 is the DIB's top row (red, then masked white) and row 1 is its
  // bottom row.
  EXPECT_EQ(icon.Image().Pixel(0, 0), 0xFFFF0000u);  // red
  EXPECT_EQ(icon.Image().Pixel(1, 0) >> 24, 0u);     // masked out
  EXPECT_EQ(icon.Image().Pixel(0, 1), 0xFF0000FFu);  // blue
  EXPECT_EQ(icon.Image().Pixel(1, 1), 0xFF00FF00u);  // green

  // The largest entry wins; PNG entries keep their alpha.
  gr32::TBitmap32 big;
  big.SetSize(4, 4);
  big.Clear(0x80123456u);
  const std::vector<uint8_t> png = gr32::EncodePng(big, gr32::TPngWriteOptions{});
  LoadBytes(icon, IcoFile({{2, DibEntry24()}, {4, png}}));
  EXPECT_EQ(icon.Width(), 4);
  EXPECT_EQ(icon.Image().Pixel(3, 3), 0x80123456u);

  // Saved as an icon file and read back.
  TIcon back;
  LoadBytes(back, SaveBytes(icon));
  EXPECT_EQ(back.Width(), 4);
  EXPECT_EQ(back.Image().Pixel(2, 1), 0x80123456u);
  // A plain PNG file reads too.
  LoadBytes(back, png);
  EXPECT_EQ(back.Height(), 4);
}

TEST(GraphicsIcon, BadFilesRaise) {
  TIcon icon;
  icon.SetSize(3, 3);
  std::vector<uint8_t> good = IcoFile({{2, DibEntry24()}});
  std::vector<std::vector<uint8_t>> bad;
  // Only 4 of the 6 header bytes.
  bad.push_back({0, 0, 1, 0});                                               // short directory
  // 30 bytes is the header, the entry and just 8 bytes of the DIB.
  bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 30));     // entry cut
  std::vector<uint8_t> far = good;
  // Byte 18 is the low byte of the entry's data offset (6 + 12), so the offset becomes 255. The
  // 86-byte file (22 + 40 + 16 + 8) does not reach that far.
  far[18] = 0xFF;  // entry offset past the end
  bad.push_back(far);
  std::vector<uint8_t> huge = good;
  // DIB data starts at 22. Offset 4 is its width, and 255 pixels per row would need far more row
  // data than the file has.
  huge[22 + 4] = 0xFF;  // width 255 in the DIB header: colour rows missing
  bad.push_back(huge);
  std::vector<uint8_t> depth = good;
  // Offset 14 in the DIB header is the bit count.
  depth[22 + 14] = 7;  // bit count 7
  bad.push_back(depth);
  for (size_t i = 0; i < bad.size(); ++i) {
    EXPECT_THROW(LoadBytes(icon, bad[i]), EInvalidGraphic) << i;
    // Each failed load keeps the 3 x 3 size set above.
    EXPECT_EQ(icon.Width(), 3) << i;
  }
  TIcon empty;
  TMemoryStream s;
  EXPECT_THROW(empty.SaveToStream(s), EInvalidGraphic);
}

TEST(GraphicsIcon, DrawsWithItsAlphaAndConverts) {
  TIcon icon;
  gr32::TBitmap32 px;
  px.SetSize(2, 1);
  px.SetPixel(0, 0, 0x00FF0000u);
  px.SetPixel(1, 0, 0xFF00FF00u);
  icon.Assign(&px);
  TBitmap target(2, 1);
  target.Canvas().Brush().SetColor(clBlue);
  target.Canvas().FillRect(Rect(0, 0, 2, 1));
  // Pixel 0 has alpha 0, so the blue background stays. Pixel 1 is opaque green and shows as lime.
  target.Canvas().Draw(0, 0, &icon);
  EXPECT_EQ(target.Canvas().Pixels(0, 0), clBlue);
  EXPECT_EQ(target.Canvas().Pixels(1, 0), clLime);
  TBitmap bmp;
  bmp.Assign(&icon);
  // Converting to TBitmap gives 32 bits with straight alpha, and keeps even the colour of the
  // fully transparent pixel.
  EXPECT_EQ(bmp.PixelFormat(), pf32bit);
  EXPECT_EQ(bmp.AlphaFormat(), afDefined);
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(bmp.ScanLine(0)), 0x00FF0000u);
}
