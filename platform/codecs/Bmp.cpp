// BMP reading and writing. Every offset and size is checked against the
// data before use; all arithmetic on sizes is done in 64 bits after the
// dimensions have been limited, so nothing can overflow.

#include "platform/codecs/Bmp.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/codecs/CodecSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileStream.h"

namespace gr32 {

using codecs_detail::RaiseInvalid;

namespace {

// Every message raised here gets this prefix, giving "BMP: ...".
constexpr const char* kFormat = "BMP";
// The info header starts right after this 14-byte file header; its first four bytes give the info
// header's own size.
constexpr size_t kFileHeaderSize = 14;

// Little-endian readers and writers built byte by byte, so they need neither host byte order nor
// alignment to match the file.
uint16_t U16(const uint8_t* P) { return uint16_t(P[0] | (P[1] << 8)); }
uint32_t U32(const uint8_t* P) { return uint32_t(P[0]) | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16) | (uint32_t(P[3]) << 24); }
// Reinterprets the unsigned value as signed, so a stored height of 0xFFFFFF38 reads as -200, which
// marks a top-down image.
int32_t I32(const uint8_t* P) { return int32_t(U32(P)); }
void Put16(uint8_t* P, uint32_t V) { P[0] = uint8_t(V), P[1] = uint8_t(V >> 8); }
void Put32(uint8_t* P, uint32_t V) { for (int i = 0; i < 4; ++i) P[i] = uint8_t(V >> (8 * i)); }

// One channel of a bit-field pixel: its mask's position and the scale to 8 bits.
struct TChannel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint32_t Max = 0;  // Mask >> Shift; 0 for an absent channel
  // A zero mask must not reach countr_zero, which would give 32, a shift that is undefined for a
  // 32-bit value. Example: green mask 0x03E0 gives Shift 5 and Max 31.
  void Set(uint32_t M) {
    Mask = M;
    Shift = M ? std::countr_zero(M) : 0;
    Max = M >> Shift;
  }
  // Scales the field to 0..255 with rounding. For a 5-bit field with Max 31, the value 16 gives
  // (4080+15)/31 = 132, and 31 gives 255. The product is taken in 64 bits because Max can be as
  // large as 0xFFFFFFFF. Absent is returned for a missing channel; callers pass 255 for alpha and
  // 0 for colours.
  uint8_t Get(uint32_t Pixel, uint8_t Absent) const {
    if (!Max) return Absent;
    const uint64_t v = (Pixel & Mask) >> Shift;
    return uint8_t((v * 255 + Max / 2) / Max);
  }
};

// Everything the pixel decoder needs, found by ParseHeaders.
struct TLayout {
  TBmpInfo Info;
  // PixelOffset is the byte offset of the first stored row. Stride is the bytes per stored row,
  // including padding to a multiple of 4.
  size_t PixelOffset = 0;
  uint64_t Stride = 0;
  size_t End = 0;  // where the file ends (for stream positioning)
  std::vector<TColor32> Palette;
};

// Validates every offset and length that DecodePixels will touch, so the decoder itself does no
// bounds checks. Each failure raises through RaiseInvalid, which does not return.
TLayout ParseHeaders(const uint8_t* D, size_t Size) {
  if (!IsBmp(D, Size)) RaiseInvalid(kFormat, "not a BMP file (no \"BM\" signature)");
  // Eighteen bytes are needed: the file header plus the info header's size field at offset 14.
  if (Size < kFileHeaderSize + 4) RaiseInvalid(kFormat, "file is truncated (header)");
  TLayout L;
  TBmpInfo& I = L.Info;
  const uint32_t fileSize = U32(D + 2);
  // offBits is the file's pixel data offset; 0 is handled below as "right after the palette".
  const uint32_t offBits = U32(D + 10);
  I.HeaderSize = U32(D + 14);
  const uint8_t* h = D + kFileHeaderSize;

  // The header kind follows from its size alone. Sizes 125..4096 are read as a Windows header, and
  // fields past the known ones are ignored.
  enum { kCore, kOs2, kWindows } kind;
  if (I.HeaderSize == 12) kind = kCore;
  else if (I.HeaderSize == 40 || I.HeaderSize == 52 || I.HeaderSize == 56 || I.HeaderSize == 108 || I.HeaderSize == 124)
    kind = kWindows;
  else if (I.HeaderSize == 64 || (I.HeaderSize >= 16 && I.HeaderSize < 40)) kind = kOs2;
  else if (I.HeaderSize > 124 && I.HeaderSize <= 4096) kind = kWindows;  // a future header: read what we know
  else RaiseInvalid(kFormat, "unsupported info header size " + std::to_string(I.HeaderSize));
  // Size is at least 18 here, so the subtraction cannot wrap. The check guarantees that every
  // field read through h lies inside the data.
  if (Size - kFileHeaderSize < I.HeaderSize) RaiseInvalid(kFormat, "file is truncated (info header)");

  int64_t width = 0, height = 0;
  uint32_t clrUsed = 0;
  size_t paletteEntry = 4;
  uint32_t compression = 0;
  // The core header stores its sides as unsigned 16-bit values, so such an image is never
  // top-down. Its palette entries are 3 bytes long.
  if (kind == kCore) {
    width = U16(h + 4);
    height = U16(h + 6);
    I.BitCount = U16(h + 10);
    paletteEntry = 3;
  } else {
    width = I32(h + 4);
    height = I32(h + 8);
    I.BitCount = U16(h + 14);
    // Compression and the colour count are read only when the header is long enough to hold them;
    // otherwise they stay 0, meaning BI_RGB with a full palette.
    if (I.HeaderSize >= 20) compression = U32(h + 16);
    if (I.HeaderSize >= 36) clrUsed = U32(h + 32);
    if (kind == kOs2 && compression != 0)
      RaiseInvalid(kFormat, "compressed OS/2 bitmaps are not supported");
  }
  I.Compression = TBmpCompression(compression);
  if (height < 0) {
    I.TopDown = true;
    height = -height;  // 64-bit: INT32_MIN cannot overflow
  }
  // Limits the sides before they are narrowed to int32, which keeps the 64-bit stride and size
  // products below bounded.
  codecs_detail::CheckImageSize(kFormat, width, height);
  I.Width = int32_t(width);
  I.Height = int32_t(height);

  const uint16_t bits = I.BitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    RaiseInvalid(kFormat, "unsupported bit count " + std::to_string(bits));

  // afterHeader tracks the first byte not yet consumed by the header, masks and palette. It
  // becomes the pixel offset when offBits is 0.
  size_t afterHeader = kFileHeaderSize + I.HeaderSize;
  switch (I.Compression) {
    // BI_RGB implies 5-5-5 masks for 16 bits, and 8-bit channels with alpha in the top byte for 32
    // bits. That implied alpha is dropped later if every pixel's top byte is 0.
    case TBmpCompression::Rgb:
      if (bits == 16) I.RedMask = 0x7C00, I.GreenMask = 0x03E0, I.BlueMask = 0x001F;
      if (bits == 32) I.RedMask = 0x00FF0000, I.GreenMask = 0x0000FF00, I.BlueMask = 0x000000FF, I.AlphaMask = 0xFF000000;
      break;
    case TBmpCompression::BitFields:
    case TBmpCompression::AlphaBitFields: {
      if (bits != 16 && bits != 32) RaiseInvalid(kFormat, "bit fields need 16 or 32 bits per pixel");
      const bool withAlpha = I.Compression == TBmpCompression::AlphaBitFields;
      const uint8_t* masks = h + 40;
      // Only a 40-byte header reaches this branch, because OS/2 headers with compression have
      // already raised.
      if (I.HeaderSize < 52) {
        // The masks follow a 40-byte header.
        const size_t n = withAlpha ? 16 : 12;
        if (Size - afterHeader < n) RaiseInvalid(kFormat, "file is truncated (bit masks)");
        masks = D + afterHeader;
        afterHeader += n;
      }
      I.RedMask = U32(masks), I.GreenMask = U32(masks + 4), I.BlueMask = U32(masks + 8);
      // Without AlphaBitFields or a header of 56 bytes or more, AlphaMask stays 0 and the image
      // has no alpha.
      if (withAlpha || I.HeaderSize >= 56) I.AlphaMask = U32(masks + 12);
      // A 16-bit pixel has no upper bits, so upper mask bits are cleared. A mask of 0xFFFF0000
      // becomes 0, which is an absent channel.
      if (bits == 16) I.RedMask &= 0xFFFF, I.GreenMask &= 0xFFFF, I.BlueMask &= 0xFFFF, I.AlphaMask &= 0xFFFF;
      break;
    }
    case TBmpCompression::Rle8:
    case TBmpCompression::Rle4:
      RaiseInvalid(kFormat, "run-length compressed files are not supported");
    default:
      RaiseInvalid(kFormat, "unsupported compression " + std::to_string(compression));
  }

  // Palette: between the header (and masks) and the pixels.
  if (bits <= 8) {
    // A colour count of 0 means the full 2^bits entries, and larger counts are capped at that.
    // With 4 bits and clrUsed 20 there are 16 entries.
    uint64_t count = clrUsed ? std::min<uint64_t>(clrUsed, 1u << bits) : (1u << bits);
    // When the pixels start inside the expected palette, only the whole entries before them are
    // read. Example: afterHeader 54, offBits 118 and 4-byte entries give (118-54)/4 = 16 entries.
    if (offBits > afterHeader && offBits < afterHeader + count * paletteEntry)
      count = (offBits - afterHeader) / paletteEntry;  // the pixels start early: the palette is shorter
    // The count is 0 when offBits lies less than one entry past afterHeader, for example
    // afterHeader + 2.
    if (count == 0) RaiseInvalid(kFormat, "the palette is missing");
    if (Size - afterHeader < count * paletteEntry) RaiseInvalid(kFormat, "file is truncated (palette)");
    L.Palette.resize(size_t(count));
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* e = D + afterHeader + i * paletteEntry;
      // The file stores each entry as blue, green, red, so the reads are reversed.
      L.Palette[i] = Color32(e[2], e[1], e[0]);
    }
    I.PaletteSize = uint32_t(count);
    afterHeader += size_t(count) * paletteEntry;
  }

  // At this point HasAlpha means only "declared", which is what ReadBmpInfo reports.
  I.HasAlpha = I.AlphaMask != 0;  // LoadBmp may still find the alpha byte unused
  L.PixelOffset = offBits ? offBits : afterHeader;
  // Each row is rounded up to whole 32-bit units. Width 3 at 24 bits is 72 bits, giving 12 bytes
  // (9 of data and 3 of padding); width 10 at 1 bit gives 4 bytes.
  L.Stride = ((uint64_t(I.Width) * bits + 31) / 32) * 4;
  // The last row's padding may be missing.
  const uint64_t need = L.Stride * uint64_t(I.Height - 1) + (uint64_t(I.Width) * bits + 7) / 8;
  // The offset is tested first so that Size - PixelOffset cannot wrap.
  if (L.PixelOffset > Size || Size - L.PixelOffset < need) RaiseInvalid(kFormat, "file is truncated (pixel data)");
  // End is the end of the full-stride pixel data, clipped to Size. The header's file size extends
  // it only if it is larger and still inside the data; stream loads seek to End.
  L.End = size_t(std::min<uint64_t>(L.PixelOffset + L.Stride * I.Height, Size));
  if (fileSize > L.End && fileSize <= Size) L.End = fileSize;
  return L;
}

// Converts the stored rows to TColor32 values, flipping bottom-up files so that output row 0 is
// the top. It relies entirely on the bounds checked by ParseHeaders.
std::vector<TColor32> DecodePixels(const uint8_t* D, TLayout& L) {
  TBmpInfo& I = L.Info;
  const size_t w = size_t(I.Width), h = size_t(I.Height);
  std::vector<TColor32> out(w * h);
  const TColor32* pal = L.Palette.data();
  const size_t palSize = L.Palette.size();
  // An index past the entries actually read gives clBlack32 instead of reading outside the
  // palette.
  auto lookup = [&](uint32_t Index) { return Index < palSize ? pal[Index] : clBlack32; };

  TChannel r, g, b, a;
  r.Set(I.RedMask), g.Set(I.GreenMask), b.Set(I.BlueMask), a.Set(I.AlphaMask);
  // When the masks match, the file's 32-bit values are copied unchanged, which puts red in bits
  // 16..23 and alpha in the top byte of each TColor32.
  const bool plain32 = I.BitCount == 32 && I.RedMask == 0x00FF0000 && I.GreenMask == 0x0000FF00 &&
                       I.BlueMask == 0x000000FF && (I.AlphaMask == 0xFF000000 || I.AlphaMask == 0);
  // alphaSeen is the OR of every alpha value, so it stays 0 only if all of them were 0.
  uint32_t alphaSeen = 0;

  for (size_t fileRow = 0; fileRow < h; ++fileRow) {
    const uint8_t* src = D + L.PixelOffset + fileRow * L.Stride;
    // For a bottom-up image with h = 4, file row 0 lands in output row 3.
    TColor32* dst = out.data() + (I.TopDown ? fileRow : h - 1 - fileRow) * w;
    switch (I.BitCount) {
      case 1:
        // The most significant bit is the leftmost pixel: x = 9 reads byte 1 and shifts it right
        // by 6.
        for (size_t x = 0; x < w; ++x) dst[x] = lookup((src[x >> 3] >> (7 - (x & 7))) & 1);
        break;
      case 4:
        // The high nibble comes first, so even x uses a shift of 4.
        for (size_t x = 0; x < w; ++x) dst[x] = lookup((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
        break;
      case 8:
        for (size_t x = 0; x < w; ++x) dst[x] = lookup(src[x]);
        break;
      case 24:
        for (size_t x = 0; x < w; ++x, src += 3) dst[x] = Color32(src[2], src[1], src[0]);
        break;
      case 16:
        for (size_t x = 0; x < w; ++x, src += 2) {
          const uint32_t p = U16(src);
          const uint8_t alpha = a.Get(p, 255);
          alphaSeen |= alpha;
          dst[x] = Color32(r.Get(p, 0), g.Get(p, 0), b.Get(p, 0), alpha);
        }
        break;
      case 32:
        if (plain32) {
          std::memcpy(dst, src, w * 4);
          if (!I.AlphaMask) {
            for (size_t x = 0; x < w; ++x) dst[x] |= 0xFF000000u;
          } else {
            for (size_t x = 0; x < w; ++x) alphaSeen |= dst[x];
          }
        } else {
          for (size_t x = 0; x < w; ++x, src += 4) {
            const uint32_t p = U32(src);
            const uint8_t alpha = a.Get(p, 255);
            alphaSeen |= alpha;
            dst[x] = Color32(r.Get(p, 0), g.Get(p, 0), b.Get(p, 0), alpha);
          }
        }
        break;
    }
  }
  if (I.BitCount == 32 && plain32) alphaSeen >>= 24;
  I.HasAlpha = I.AlphaMask != 0;
  // For a 32-bit BI_RGB file whose fourth byte is 0 in every pixel, all pixels are made opaque.
  // 16-bit BI_RGB never enters here because its implied alpha mask is 0.
  if (I.Compression == TBmpCompression::Rgb && I.HasAlpha && (alphaSeen & 255) == 0) {
    // The fourth byte of BI_RGB pixels is officially unused; all zeros means
    // it really was, so the image is opaque. An explicit alpha mask is trusted.
    I.HasAlpha = false;
    for (TColor32& p : out) p |= 0xFF000000u;
  }
  return out;
}

// Dst is written only after parsing and decoding have both succeeded. The return value is the
// number of bytes the file occupies, taken from layout.End.
size_t Decode(const uint8_t* Data, size_t Size, TBitmap32& Dst, TBmpInfo& Info) {
  TLayout layout = ParseHeaders(Data, Size);
  const std::vector<TColor32> pixels = DecodePixels(Data, layout);
  codecs_detail::StorePixels(Dst, layout.Info.Width, layout.Info.Height, pixels);
  Info = layout.Info;
  return layout.End;
}

}  // namespace

// A null pointer or fewer than two bytes yields false.
bool IsBmp(const uint8_t* Data, size_t Size) { return Data && Size >= 2 && Data[0] == 'B' && Data[1] == 'M'; }

// Decodes no pixels, but ParseHeaders still checks that the pixel data is present, so a truncated
// file raises here too.
TBmpInfo ReadBmpInfo(const uint8_t* Data, size_t Size) { return ParseHeaders(Data, Size).Info; }

void LoadBmp(const uint8_t* Data, size_t Size, TBitmap32& Dst, TBmpInfo& Info) { Decode(Data, Size, Dst, Info); }

void LoadBmp(const uint8_t* Data, size_t Size, TBitmap32& Dst) {
  TBmpInfo info;
  Decode(Data, Size, Dst, info);
}

// Reads everything remaining into memory, decodes it, then seeks to just after the file so that
// following data can be read. A decoding error rewinds to the start before rethrowing.
void LoadBmp(rtl::TStream& Stream, TBitmap32& Dst, TBmpInfo& Info) {
  const int64_t start = Stream.Position();
  const std::vector<uint8_t> bytes = codecs_detail::ReadRest(Stream, kFormat);
  size_t used = 0;
  try {
    used = Decode(bytes.data(), bytes.size(), Dst, Info);
  } catch (...) {
    Stream.SetPosition(start);
    throw;
  }
  Stream.SetPosition(start + int64_t(used));
}

void LoadBmp(rtl::TStream& Stream, TBitmap32& Dst) {
  TBmpInfo info;
  LoadBmp(Stream, Dst, info);
}

void LoadBmpFromFile(const rtl::String& FileName, TBitmap32& Dst) {
  rtl::TFileStream f(FileName, rtl::fmOpenRead | rtl::fmShareDenyNone);
  LoadBmp(f, Dst);
}

// Writes 32 bits per pixel, bottom-up, behind a 108-byte header with explicit masks.
std::vector<uint8_t> EncodeBmp(const TCustomBitmap32& Src) {
  if (Src.Empty()) RaiseInvalid(kFormat, "cannot write an empty image");
  constexpr uint32_t kInfoSize = 108;
  constexpr uint32_t kOffset = kFileHeaderSize + kInfoSize;
  const uint32_t w = uint32_t(Src.Width()), h = uint32_t(Src.Height());
  const uint32_t imageSize = w * h * 4;  // at most 2^28: no overflow
  // The buffer starts zero-filled, so every header field not set below (colour counts, end points,
  // gamma) is 0.
  std::vector<uint8_t> out(kOffset + size_t(imageSize), 0);
  uint8_t* p = out.data();
  p[0] = 'B', p[1] = 'M';
  Put32(p + 2, kOffset + imageSize);
  Put32(p + 10, kOffset);
  uint8_t* i = p + kFileHeaderSize;
  Put32(i + 0, kInfoSize);
  Put32(i + 4, w);
  Put32(i + 8, h);  // positive: bottom-up
  Put16(i + 12, 1);
  Put16(i + 14, 32);
  Put32(i + 16, uint32_t(TBmpCompression::BitFields));
  Put32(i + 20, imageSize);
  Put32(i + 24, 2835);  // 72 dpi
  Put32(i + 28, 2835);
  Put32(i + 40, 0x00FF0000);
  Put32(i + 44, 0x0000FF00);
  Put32(i + 48, 0x000000FF);
  Put32(i + 52, 0xFF000000);
  Put32(i + 56, 0x73524742);  // 'sRGB'
  // Scanline y becomes file row h-1-y. Rows are copied raw, so the file bytes follow TColor32's
  // memory layout, which the masks above describe.
  for (uint32_t y = 0; y < h; ++y)
    std::memcpy(p + kOffset + size_t(h - 1 - y) * w * 4, Src.ScanLine(int32_t(y)), size_t(w) * 4);
  return out;
}

// The whole image is encoded before anything is written, so an encoding error leaves the stream
// untouched.
void SaveBmp(const TCustomBitmap32& Src, rtl::TStream& Dst) { codecs_detail::WriteAll(Dst, EncodeBmp(Src)); }

void SaveBmpToFile(const TCustomBitmap32& Src, const rtl::String& FileName) {
  // Encoding comes before file creation, so an empty image raises without creating or truncating
  // the file.
  const std::vector<uint8_t> bytes = EncodeBmp(Src);
  rtl::TFileStream f(FileName, rtl::fmCreate);
  codecs_detail::WriteAll(f, bytes);
}

}  // namespace gr32
