// The image list: cache mode, streaming of its items, PNG loading rules.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/codecs/Png.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Streaming.h"
#include "src/resources/uGR32_PNG.h"
#include "src/resources/uRiDuzeImageList.h"
#include "src/resources/uRiDuzeResDM.h"
#include "tests/support/Golden.h"

using namespace riduze;

namespace {

// Red is x * 40, green y * 40, blue 7 and alpha 100 + x, so neighbouring pixels differ. The
// uint8_t conversion wraps: at x = 7, 280 becomes 24.
void Pattern(gr32::TBitmap32& b, int W, int H) {
  b.SetSize(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) b.SetPixel(x, y, gr32::Color32(uint8_t(x * 40), uint8_t(y * 40), 7, uint8_t(100 + x)));
}

std::unique_ptr<TRiDuzeImageList> MakeList() {
  // Registers the resource classes before a list is built, which ReadComponent needs when
  // streaming back.
  RegisterRiDuzeResClasses();
  auto list = std::make_unique<TRiDuzeImageList>(nullptr);
  list->SetName(u"List");
  return list;
}

}  // namespace

TEST(ImageListCache, ParkedBitmapsComeBackWithTheirPixelsAndSettings) {
  auto list = MakeList();
  // With automatic caching off, SetBitmap keeps a live bitmap, so parking happens only at the
  // explicit call.
  list->SetAutoCacheMode(false);
  TRiDuzeBitmapItem* item = list->Bitmaps()->Add();
  gr32::TBitmap32 src;
  Pattern(src, 5, 3);
  src.SetDrawMode(gr32::dmBlend);
  src.SetCombineMode(gr32::cmMerge);
  src.SetMasterAlpha(77);
  src.SetOuterColor(0x12345678);
  item->SetBitmap(&src);
  EXPECT_FALSE(item->CacheMode());

  // Parking drops the live bitmap and keeps 5 * 3 * 4 = 60 bytes, four per pixel.
  list->EnableCacheMode();
  EXPECT_TRUE(item->CacheMode());
  EXPECT_EQ(item->LiveBitmap(), nullptr);
  EXPECT_EQ(item->BitmapCache().DataSize, 5 * 3 * 4);

  // Bitmap() rebuilds from the parked data on first use and keeps the result, yet the item still
  // reports CacheMode.
  TRiDuzeImage* rebuilt = item->Bitmap();
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(item->Bitmap(), rebuilt);  // built once, then kept
  EXPECT_TRUE(item->CacheMode());
  EXPECT_EQ(rebuilt->DrawMode(), gr32::dmBlend);
  EXPECT_EQ(rebuilt->CombineMode(), gr32::cmMerge);
  EXPECT_EQ(rebuilt->MasterAlpha(), 77);
  EXPECT_EQ(rebuilt->OuterColor(), 0x12345678u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(rebuilt->Pixel(x, y), src.Pixel(x, y));
}

TEST(ImageListCache, SetBitmapParksAgainWhenTheListAsksForIt) {
  auto list = MakeList();  // AutoCacheMode is on by default
  TRiDuzeBitmapItem* item = list->Bitmaps()->Add();
  gr32::TBitmap32 src;
  Pattern(src, 4, 4);
  // With automatic caching on, SetBitmap parks the bitmap at once, and Bitmap() still returns its
  // pixels.
  item->SetBitmap(&src);
  EXPECT_TRUE(item->CacheMode());
  EXPECT_EQ(item->LiveBitmap(), nullptr);
  EXPECT_EQ(item->Bitmap()->Pixel(3, 3), src.Pixel(3, 3));

  TRiDuzeBitmapItem* empty = list->Bitmaps()->Add();
  list->EnableCacheMode();
  EXPECT_FALSE(empty->CacheMode());  // an empty bitmap is never parked
  ASSERT_NE(empty->Bitmap(), nullptr);
  EXPECT_TRUE(empty->Bitmap()->Empty());
}

TEST(ImageListCache, LeavingCacheModeKeepsChangesMadeToTheLiveBitmap) {
  auto list = MakeList();
  TRiDuzeBitmapItem* item = list->Bitmaps()->Add();
  gr32::TBitmap32 src;
  Pattern(src, 2, 2);
  item->SetBitmap(&src);
  item->Bitmap()->Clear(0xFF00FF00);  // changed in place, as the store's grey and replace do
  // Leaving cache mode keeps the live bitmap as changed instead of rebuilding it from the parked
  // bytes, so the green survives.
  list->DisableCacheMode();
  EXPECT_FALSE(item->CacheMode());
  EXPECT_EQ(item->Bitmap()->Pixel(0, 0), 0xFF00FF00u);
}

TEST(ImageListCache, TogglingDoesNotGrowTheParkedData) {
  auto list = MakeList();
  TRiDuzeBitmapItem* item = list->Bitmaps()->Add();
  gr32::TBitmap32 src;
  Pattern(src, 16, 16);
  item->SetBitmap(&src);
  // After 100 round trips, both size and capacity must be 16 * 16 * 4 = 1024 bytes, so parking
  // never leaves a larger buffer behind.
  for (int i = 0; i < 100; ++i) {
    item->DisableCacheMode();
    item->EnableCacheMode();
  }
  EXPECT_EQ(item->BitmapCache().Data.size(), 16u * 16u * 4u);
  EXPECT_EQ(item->BitmapCache().Data.capacity(), 16u * 16u * 4u);
}

TEST(ImageListStream, ItemsRoundTripAndEmptyDescriptionsAreNotWritten) {
  auto list = MakeList();
  // Caching is off, so both items are streamed from live bitmaps.
  list->SetAutoCacheMode(false);
  gr32::TBitmap32 a;
  Pattern(a, 2, 1);
  a.SetDrawMode(gr32::dmBlend);
  gr32::TBitmap32 b;
  Pattern(b, 3, 2);
  TRiDuzeBitmapItem* first = list->Bitmaps()->Add();
  first->SetResID(u"First");
  first->SetDescription(u"described");
  first->SetBitmap(&a);
  TRiDuzeBitmapItem* second = list->Bitmaps()->Add();
  second->SetResID(u"Second");
  second->SetBitmap(&b);

  rtl::TMemoryStream stream;
  vcl::WriteComponent(stream, *list);

  // The Data block of the 2 x 1 bitmap: sizes, then B, G, R, A per pixel.
  const uint8_t block[] = {16, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 100, 7, 0, 40, 101};
  // Copies the written stream into a string so it can be searched for the byte block.
  const std::string bytes(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size()));
  EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(block), sizeof block)), std::string::npos);
  // The first and last occurrence are the same, so the word is written at most once: the second
  // item's empty description is left out.
  EXPECT_EQ(bytes.find("Description"), bytes.rfind("Description"));  // only the first item has one

  auto copy = MakeList();
  copy->SetName(u"Copy");
  stream.SetPosition(0);
  // Reads into a fresh list with another name, then compares the items field by field.
  vcl::ReadComponent(stream, copy.get());
  ASSERT_EQ(copy->Bitmaps()->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    TRiDuzeBitmapItem* x = list->Bitmaps()->Items(i);
    TRiDuzeBitmapItem* y = copy->Bitmaps()->Items(i);
    EXPECT_EQ(x->ResID(), y->ResID());
    EXPECT_EQ(x->Description(), y->Description());
    ASSERT_EQ(x->Bitmap()->Width(), y->Bitmap()->Width());
    ASSERT_EQ(x->Bitmap()->Height(), y->Bitmap()->Height());
    EXPECT_EQ(x->Bitmap()->DrawMode(), y->Bitmap()->DrawMode());
    // Compares the raw pixel bytes, four per pixel.
    EXPECT_EQ(0, std::memcmp(x->Bitmap()->Bits(), y->Bitmap()->Bits(),
                             size_t(x->Bitmap()->Width() * x->Bitmap()->Height() * 4)));
  }
}

TEST(ImageListStream, BadDataBlocksAreStreamErrors) {
  auto list = MakeList();
  list->SetAutoCacheMode(false);
  gr32::TBitmap32 a;
  Pattern(a, 2, 2);
  TRiDuzeBitmapItem* item = list->Bitmaps()->Add();
  item->SetResID(u"x");
  item->SetBitmap(&a);
  rtl::TMemoryStream stream;
  vcl::WriteComponent(stream, *list);
  const std::string good(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size()));
  // Finds the width and height fields of the 2 x 2 bitmap, so the cases below can corrupt them in
  // place.
  const size_t sizes = good.find(std::string("\x02\x00\x00\x00\x02\x00\x00\x00", 8));
  ASSERT_NE(sizes, std::string::npos);

  struct Case {
    const char* What;
    std::string Bytes;
  };
  std::string wide = good;
  // Width 3 with height 2 no longer matches the length of the pixel block.
  wide[sizes] = 3;  // width no longer matches the block length
  std::string huge = good;
  // Both sizes are replaced by large values.
  huge.replace(sizes, 8, std::string("\xFF\xFF\x00\x00\xFF\xFF\x00\x00", 8));
  std::string negative = good;
  // The width becomes negative.
  negative.replace(sizes, 4, std::string("\xFE\xFF\xFF\xFF", 4));
  // The last case cuts the stream 10 bytes after the sizes, inside the pixel block.
  const Case cases[] = {{"width", wide}, {"huge", huge}, {"negative", negative}, {"truncated", good.substr(0, sizes + 10)}};
  for (const Case& c : cases) {
    rtl::TBytesStream in(c.Bytes.data(), int64_t(c.Bytes.size()));
    auto target = MakeList();
    target->SetName(u"Target");
    // Each bad block must raise EReadError, not some other failure.
    EXPECT_THROW(vcl::ReadComponent(in, target.get()), rtl::EReadError) << c.What;
  }
}

TEST(Png, TransparencyRules) {
  const std::string dir = TempDir();
  auto path = [&](const char* n) { return rtl::UTF8ToString(dir + "/" + n); };
  gr32::TBitmap32 src;
  src.SetSize(3, 1);
  // One pixel each with partial alpha, full alpha and zero alpha.
  src.SetPixel(0, 0, 0x40FF0000);
  src.SetPixel(1, 0, 0xFF00FF00);
  src.SetPixel(2, 0, 0x000000FF);

  gr32::TPngWriteOptions rgba;
  gr32::SavePngToFile(src, path("rgba.png"), rgba);
  gr32::TPngWriteOptions rgb;
  // The RGB form writes no alpha.
  rgb.ColorType = gr32::TPngColorType::RGB;
  gr32::SavePngToFile(src, path("rgb.png"), rgb);
  gr32::TPngWriteOptions pal;
  pal.ColorType = gr32::TPngColorType::Palette;
  // The palette holds exactly the pixel colours of opaqueRed, including one fully transparent
  // entry, so each pixel maps to an entry.
  pal.Palette = {0xFFFF0000, 0xFF00FF00, 0x000000FF};  // one fully transparent entry
  gr32::TBitmap32 opaqueRed;
  opaqueRed.Assign(src);
  opaqueRed.SetPixel(0, 0, 0xFFFF0000);
  gr32::SavePngToFile(opaqueRed, path("pal.png"), pal);

  gr32::TBitmap32 dst;
  bool used = false;
  LoadPNGintoBitmap32(&dst, path("rgba.png"), used);
  // Loading the RGBA file reports that alpha is used and keeps it exactly, including the
  // zero-alpha pixel.
  EXPECT_TRUE(used);
  EXPECT_EQ(dst.Pixel(0, 0), 0x40FF0000u);
  EXPECT_EQ(dst.Pixel(2, 0), 0x000000FFu);

  LoadPNGintoBitmap32(&dst, path("rgb.png"), used);
  // The RGB file reports no alpha, and every pixel loads with alpha 255.
  EXPECT_FALSE(used);
  EXPECT_EQ(dst.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(dst.Pixel(2, 0), 0xFF0000FFu);

  // The palette file with a transparent entry loads in dmBlend.
  LoadPNGintoBitmap32(&dst, path("pal.png"));
  EXPECT_EQ(dst.DrawMode(), gr32::dmBlend);
  EXPECT_EQ(dst.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(dst.Pixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(dst.Pixel(2, 0), 0x000000FFu);  // exactly the key colour, colour bytes kept

  // Saving into a folder that does not exist returns false, while loading a missing file throws
  // EFOpenError.
  EXPECT_FALSE(SaveBitmap32ToPNG(&src, true, 0, u"/no/such/folder/x.png"));
  EXPECT_THROW(LoadPNGintoBitmap32(&dst, u"/no/such/file.png"), rtl::EFOpenError);
}

TEST(Png, EveryPaletteEntryWithAlphaZeroIsTransparent) {
  // Entries 0 and 2 are transparent, entry 3 has the colour of entry 0 but is
  // opaque: the file's per-entry alpha decides, not the colour.
  gr32::TBitmap32 src;
  src.SetSize(4, 1);
  const gr32::TColor32 px[] = {0x00FF0000, 0xFF00FF00, 0x000000FF, 0xFFFF0000};
  for (int x = 0; x < 4; ++x) src.SetPixel(x, 0, px[x]);
  gr32::TPngWriteOptions pal;
  pal.ColorType = gr32::TPngColorType::Palette;
  pal.Palette = {px[0], px[1], px[2], px[3]};
  const String file = rtl::UTF8ToString(TempDir() + "/two-transparent.png");
  gr32::SavePngToFile(src, file, pal);

  gr32::TBitmap32 dst;
  bool used = false;
  LoadPNGintoBitmap32(&dst, file, used);
  EXPECT_TRUE(used);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.Pixel(x, 0), px[x]) << x;
}

TEST(PngSaving, ConvertsToThePngFormsTheFlagsAskFor) {
  gr32::TBitmap32 src;
  src.SetSize(3, 2);
  const gr32::TColor32 px[] = {0x40FF0000, 0xFF00FF00, 0x000000FF, 0xFF0000FF, 0x80FF0000, 0xFF00FF00};
  for (int i = 0; i < 6; ++i) src.SetPixel(i % 3, i / 3, px[i]);

  struct Case {
    bool Paletted, Transparent;
    uint8_t ColorType;
  } cases[] = {
      {false, false, vcl::COLOR_RGB},
      {false, true, vcl::COLOR_RGBALPHA},
      {true, false, vcl::COLOR_PALETTE},
      {true, true, vcl::COLOR_PALETTE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "paletted " << c.Paletted << " transparent " << c.Transparent);
    vcl::TPngImage png;
    // Arguments: paletted, transparent, background colour, compression level 3 and Adam7
    // interlacing.
    ASSERT_TRUE(Bitmap32ToPNG(&src, c.Paletted, c.Transparent, gr32::WinColor(0xFF0000FF), png, 3, vcl::imAdam7));
    EXPECT_EQ(png.Header().ColorType, c.ColorType);
    EXPECT_EQ(png.CompressionLevel(), 3);
    EXPECT_EQ(png.InterlaceMethod(), vcl::imAdam7);
    // In every form the colour channels match the source, read with alpha forced to 255.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(png.Pixels(i % 3, i / 3), gr32::WinColor(px[i] | 0xFF000000u)) << i;
    if (c.ColorType == vcl::COLOR_RGBALPHA) {
      for (int i = 0; i < 6; ++i) EXPECT_EQ(png.AlphaScanline(i / 3)[i % 3], px[i] >> 24) << i;
    } else if (c.Transparent) {
      // The background colour (blue) is the one transparent entry.
      EXPECT_EQ(png.TransparencyMode(), vcl::ptmBit);
      EXPECT_EQ(png.TransparentColor(), gr32::WinColor(0xFF0000FF));
    } else {
      EXPECT_EQ(png.TransparencyMode(), vcl::ptmNone);
    }
  }

  // The PNG object form: transparent and level 9, and what it holds loads
  // back with the bitmap's alpha.
  vcl::TPngImage png;
  png.SetInterlaceMethod(vcl::imAdam7);
  // The form taking only a PNG object always writes RGBA at level 9 and resets the interlace
  // method to none.
  ASSERT_TRUE(SaveBitmap32ToPNG(&src, png));
  EXPECT_EQ(png.Header().ColorType, vcl::COLOR_RGBALPHA);
  EXPECT_EQ(png.CompressionLevel(), 9);
  EXPECT_EQ(png.InterlaceMethod(), vcl::imNone);
  rtl::TMemoryStream stream;
  png.SaveToStream(stream);
  stream.SetPosition(0);
  gr32::TBitmap32 back;
  bool used = false;
  // Loading that PNG back restores every pixel, alpha included, exactly.
  LoadPNGintoBitmap32(&back, stream, used);
  EXPECT_TRUE(used);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back.Pixel(i % 3, i / 3), px[i]) << i;

  // An empty bitmap gives an empty PNG; nothing raises.
  gr32::TBitmap32 empty;
  // An empty bitmap counts as success and gives an empty PNG; a null bitmap returns false.
  EXPECT_TRUE(Bitmap32ToPNG(&empty, false, true, 0, png));
  EXPECT_TRUE(png.Empty());
  EXPECT_FALSE(Bitmap32ToPNG(nullptr, false, true, 0, png));
}

TEST(PngSaving, FileFormWritesTheConvertedPicture) {
  gr32::TBitmap32 src;
  Pattern(src, 5, 4);
  const String file = rtl::UTF8ToString(TempDir() + "/saved.png");
  // A paletted, transparent save at level 1 with Adam7 loads back exactly and in dmBlend.
  ASSERT_TRUE(SaveBitmap32ToPNG(&src, true, 0, file, 1, vcl::imAdam7));
  gr32::TBitmap32 back;
  LoadPNGintoBitmap32(&back, file);
  EXPECT_EQ(back.DrawMode(), gr32::dmBlend);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(back.Pixel(x, y), src.Pixel(x, y));

  // Without transparency the file loads in dmOpaque, with alpha forced to 255.
  ASSERT_TRUE(SaveBitmap32ToPNG(&src, false, 0, file));
  LoadPNGintoBitmap32(&back, file);
  EXPECT_EQ(back.DrawMode(), gr32::dmOpaque);
  EXPECT_EQ(back.Pixel(4, 3), src.Pixel(4, 3) | 0xFF000000u);

  gr32::TBitmap32 empty;
  // The file form refuses an empty bitmap and returns false, unlike the object form above.
  EXPECT_FALSE(SaveBitmap32ToPNG(&empty, true, 0, file));
}

TEST(FixPixelFormat, ScalesOnlyChannelsAboveAlphaInBlendedBitmaps) {
  gr32::TBitmap32 b;
  b.SetSize(4, 1);
  b.SetPixel(0, 0, 0x00FFFFFF);  // alpha 0: the pixel becomes 0
  b.SetPixel(1, 0, 0x80FF4020);  // red above alpha: scaled (and clamped)
  b.SetPixel(2, 0, 0x80402010);  // all channels below alpha: kept
  b.SetPixel(3, 0, 0xFF123456);  // opaque: kept
  b.SetDrawMode(gr32::dmBlend);
  FixPixelFormat(&b);
  EXPECT_EQ(b.Pixel(0, 0), 0u);
  // A channel above alpha is scaled by 255 / alpha with integer division: 0x40 * 255 / 0x80 =
  // 16320 / 128 = 127, 0x20 gives 63, and red would exceed 255, so it is clamped to 255.
  EXPECT_EQ(b.Pixel(1, 0), gr32::Color32(255, 0x40 * 255 / 0x80, 0x20 * 255 / 0x80, 0x80));
  EXPECT_EQ(b.Pixel(2, 0), 0x80402010u);
  EXPECT_EQ(b.Pixel(3, 0), 0xFF123456u);
  // A null pointer is accepted without effect.
  FixPixelFormat(nullptr);
}
