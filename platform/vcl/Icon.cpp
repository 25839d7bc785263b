/*
 * Reads and writes icon pictures held as one straight-alpha 32-bit image. LoadFromStream reads the
 * rest of the stream into memory and hands any format the image codecs recognise to them.
 * Otherwise it walks the ICO directory, picks one entry and decodes it as PNG or through
 * DecodeDibEntry, which rebuilds the entry as a BMP file and applies the AND mask. SaveToStream
 * writes a one-entry directory followed by a PNG.
 */
#include "platform/vcl/Icon.h"

#include <cstring>
#include <vector>

#include "platform/codecs/Bmp.h"
#include "platform/codecs/ImageFile.h"
#include "platform/codecs/Png.h"
#include "platform/vcl/Bitmap.h"

namespace vcl {

using gr32::TColor32;

namespace {

// The largest icon file read: room for the largest bitmap the codecs take.
constexpr int64_t kMaxIconFileSize = int64_t(gr32::kMaxBitmapPixels) * 4 + (int64_t(1) << 20);

// These are little-endian readers and writers for the 2- and 4-byte header fields; the caller must
// already have checked that the bytes lie in range.
uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t LE32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

[[noreturn]] void RaiseIcon(const char16_t* What) { throw EInvalidGraphic(String(u"ICO: ") + What); }

// A bitmap entry: a DIB header whose height counts the colour rows and the
// AND mask, the colour rows, then the mask (1 bit per pixel, rows padded to
// 4 bytes, bottom-up). The colour part is handed to the BMP reader as a
// file of its own.
void DecodeDibEntry(const uint8_t* Data, size_t Size, gr32::TBitmap32& Dst) {
  if (Size < 40) RaiseIcon(u"bitmap entry too short");
  const uint32_t headerSize = LE32(Data);
  if (headerSize < 40 || headerSize > Size) RaiseIcon(u"bad bitmap header");
  const int32_t width = int32_t(LE32(Data + 4));
  const int32_t doubled = int32_t(LE32(Data + 8));
  const uint16_t bitCount = LE16(Data + 14);
  const uint32_t compression = LE32(Data + 16);
  uint32_t colorsUsed = LE32(Data + 32);
  // The header height covers both the colour rows and the mask, so it must be positive and even; a
  // stored 32 gives a 16-row image.
  if (width <= 0 || doubled <= 0 || doubled % 2 != 0) RaiseIcon(u"bad bitmap size");
  const int32_t height = doubled / 2;
  if (!gr32::IsValidBitmapSize(width, height)) RaiseIcon(u"bitmap too large");
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    RaiseIcon(u"unsupported bit depth");
  // Palettes of 8 bits or fewer default to the full 2^bitCount entries when the stored count is 0
  // or too large; deeper entries carry no palette.
  if (bitCount <= 8 && (colorsUsed == 0 || colorsUsed > (1u << bitCount))) colorsUsed = 1u << bitCount;
  if (bitCount > 8) colorsUsed = 0;
  const uint64_t masks = (compression == 3 && headerSize == 40) ? 12 : 0;
  const uint64_t pixelOffset = uint64_t(headerSize) + masks + uint64_t(colorsUsed) * 4;
  // Rows are padded to 4 bytes. A 16-pixel, 4-bit entry has (64+31)/32*4 = 8-byte rows, and with
  // its 16-colour palette its pixels start at 40+64 = 104.
  const uint64_t xorStride = (uint64_t(width) * bitCount + 31) / 32 * 4;
  const uint64_t xorSize = xorStride * uint64_t(height);
  if (pixelOffset + xorSize > Size) RaiseIcon(u"bitmap data truncated");

  // The colour part as a BMP file: a file header, the DIB header with the
  // true height, the palette and the colour rows.
  std::vector<uint8_t> file(14 + size_t(pixelOffset + xorSize));
  file[0] = 'B';
  file[1] = 'M';
  // The file header holds the total size at byte 2 and the pixel offset, counted from the file
  // start, at byte 10. The copied DIB header then gets the single-image height and a zero image
  // size.
  PutLE32(&file[2], uint32_t(file.size()));
  PutLE32(&file[10], uint32_t(14 + pixelOffset));
  std::memcpy(&file[14], Data, size_t(pixelOffset + xorSize));
  PutLE32(&file[14 + 8], uint32_t(height));
  PutLE32(&file[14 + 20], 0);  // image size: let the reader compute it
  gr32::TBitmap32 pixels;
  gr32::TBmpInfo info;
  gr32::LoadBmp(file.data(), file.size(), pixels, info);

  // Without alpha of its own the entry takes the AND mask: a set bit is a
  // transparent pixel. A missing mask leaves the picture opaque.
  if (!(bitCount == 32 && info.HasAlpha)) {
    // The mask has 1 bit per pixel in 4-byte rows (4 bytes for 16 pixels) and is applied only when
    // it lies wholly inside the entry.
    const uint64_t andStride = (uint64_t(width) + 31) / 32 * 4;
    const uint64_t andOffset = pixelOffset + xorSize;
    if (andOffset + andStride * uint64_t(height) <= Size) {
      for (int32_t y = 0; y < height; ++y) {
        // Mask rows run bottom-up, so scanline y reads mask row height-1-y. A set bit keeps the
        // colour and clears alpha; a clear bit makes the pixel opaque.
        const uint8_t* mask = Data + andOffset + andStride * uint64_t(height - 1 - y);
        TColor32* row = pixels.ScanLine(y);
        for (int32_t x = 0; x < width; ++x)
          row[x] = (mask[x >> 3] & (0x80 >> (x & 7))) ? (row[x] & 0x00FFFFFFu) : (row[x] | 0xFF000000u);
      }
    }
  }
  CopyPixels32(pixels, Dst);
}

}  // namespace

bool IsIco(const uint8_t* Data, size_t Size) {
  return Size >= 6 && LE16(Data) == 0 && LE16(Data + 2) == 1 && LE16(Data + 4) >= 1;
}

TIcon::TIcon() = default;
TIcon::~TIcon() = default;

void TIcon::Assign(const TPersistent* Source) {
  if (Source == nullptr) {
    FImage.SetSize(0, 0);
    Changed(this);
    return;
  }
  // A TIcon is checked before the general TGraphic case, so its pixels are copied directly rather
  // than converted through ToBitmap32; assigning an icon to itself does nothing.
  if (auto* icon = dynamic_cast<const TIcon*>(Source)) {
    if (icon == this) return;
    CopyPixels32(icon->FImage, FImage);
    Changed(this);
    return;
  }
  if (auto* bmp32 = dynamic_cast<const gr32::TCustomBitmap32*>(Source)) {
    CopyPixels32(*bmp32, FImage);
    Changed(this);
    return;
  }
  if (auto* graphic = dynamic_cast<const TGraphic*>(Source)) {
    gr32::TBitmap32 pixels;
    graphic->ToBitmap32(pixels);
    CopyPixels32(pixels, FImage);
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TIcon::AssignTo(TPersistent* Dest) const {
  if (auto* bmp = dynamic_cast<TBitmap*>(Dest)) {
    bmp->Assign(&FImage);
    bmp->SetAlphaFormat(afDefined);
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TIcon::SetSize(int32_t AWidth, int32_t AHeight) {
  if (!gr32::IsValidBitmapSize(AWidth, AHeight)) throw EInvalidGraphic(u"Invalid icon size");
  FImage.SetSize(AWidth, AHeight);
  FImage.Clear(0);
  Changed(this);
}

void TIcon::LoadFromStream(TStream& Stream) {
  const int64_t size = Stream.Size() - Stream.Position();
  if (size <= 0) RaiseIcon(u"no data");
  if (size > kMaxIconFileSize) RaiseIcon(u"file too large");
  std::vector<uint8_t> data(size_t(size), 0);
  Stream.ReadBuffer(data.data(), size);

  gr32::TBitmap32 pixels;
  if (gr32::DetectImageFormat(data.data(), data.size()) != gr32::TImageFormat::Unknown) {
    gr32::LoadImage(data.data(), data.size(), pixels);
  } else {
    if (!IsIco(data.data(), data.size())) RaiseIcon(u"not an icon file");
    const size_t count = LE16(&data[4]);
    // Each directory entry is 16 bytes long and follows the 6-byte header; all entries must lie
    // inside the data before any of them is read.
    if (6 + 16 * count > data.size()) RaiseIcon(u"directory truncated");
    // The largest entry, and of equal sizes the deepest.
    size_t best = 0;
    int64_t bestArea = -1;
    int bestDepth = -1;
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* e = &data[6 + 16 * i];
      // A width or height byte of 0 stands for 256, so a 256x256 entry (area 65536) beats a 48x48
      // one. Between equal areas the greater bit count wins, and on a full tie the earlier entry
      // stays.
      const int64_t w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
      const int depth = LE16(e + 6);
      if (w * h > bestArea || (w * h == bestArea && depth > bestDepth)) {
        best = i;
        bestArea = w * h;
        bestDepth = depth;
      }
    }
    const uint8_t* e = &data[6 + 16 * best];
    const uint64_t bytes = LE32(e + 8), offset = LE32(e + 12);
    if (bytes == 0 || offset + bytes > data.size()) RaiseIcon(u"entry outside the file");
    const uint8_t* entry = data.data() + offset;
    if (gr32::IsPng(entry, size_t(bytes)))
      gr32::LoadPng(entry, size_t(bytes), pixels);
    else
      DecodeDibEntry(entry, size_t(bytes), pixels);
  }
  CopyPixels32(pixels, FImage);
  Changed(this);
}

void TIcon::SaveToStream(TStream& Stream) const {
  if (Empty()) throw EInvalidGraphic(u"ICO: cannot save an empty icon");
  const std::vector<uint8_t> png = gr32::EncodePng(FImage, gr32::TPngWriteOptions());
  uint8_t head[22] = {};
  PutLE16(head + 2, 1);
  PutLE16(head + 4, 1);
  // Sizes of 256 or more are stored as 0 in the one-byte fields, the value readers take as 256.
  head[6] = uint8_t(FImage.Width() >= 256 ? 0 : FImage.Width());
  head[7] = uint8_t(FImage.Height() >= 256 ? 0 : FImage.Height());
  PutLE16(head + 10, 1);
  PutLE16(head + 12, 32);
  PutLE32(head + 14, uint32_t(png.size()));
  // The single PNG begins right after the 6-byte header and the one 16-byte entry, at offset 22;
  // the entry declares 1 plane and 32 bits per pixel.
  PutLE32(head + 18, sizeof head);
  Stream.WriteBuffer(head, sizeof head);
  Stream.WriteBuffer(png.data(), int64_t(png.size()));
}

void TIcon::Draw(TCanvas& ACanvas, const TRect& Rect) const {
  DrawBitmap32(ACanvas, Rect, FImage, TBitmap32DrawKind::Blend);
}

void TIcon::DrawTransparent(TCanvas& ACanvas, const TRect& Rect, uint8_t Opacity) const {
  DrawBitmap32(ACanvas, Rect, FImage, TBitmap32DrawKind::Blend, Opacity);
}

void TIcon::ToBitmap32(gr32::TCustomBitmap32& Dst) const { CopyPixels32(FImage, Dst); }

}  // namespace vcl
