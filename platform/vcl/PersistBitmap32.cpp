// The streamed properties of the graphics layer's bitmap, registered here
// because the graphics layer sits below the component model.

#include <cstring>

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/PersistRegistry.h"
#include "platform/vcl/StreamingFiler.h"

namespace vcl {

using gr32::TCustomBitmap32;

// Builds the whole block in memory and writes it with a single WriteBuffer call: 8 header bytes
// plus 4 per pixel, so a 2×3 bitmap gives 8 + 24 = 32 bytes.
void WriteBitmap32Data(const TCustomBitmap32& Bitmap, rtl::TStream& Stream) {
  const int32_t w = Bitmap.Width(), h = Bitmap.Height();
  const size_t pixels = size_t(w) * size_t(h);
  std::vector<uint8_t> block(8 + 4 * pixels);
  // Width and height are split byte by byte, low byte first, so the block does not depend on host
  // byte order.
  for (int i = 0; i < 4; ++i) {
    block[size_t(i)] = uint8_t(uint32_t(w) >> (8 * i));
    block[size_t(4 + i)] = uint8_t(uint32_t(h) >> (8 * i));
  }
  const gr32::TColor32* src = Bitmap.Bits();
  uint8_t* dst = block.data() + 8;
  // Each colour is emitted low byte first, the same order the reader reassembles.
  for (size_t i = 0; i < pixels; ++i, dst += 4) {
    const uint32_t c = src[i];
    dst[0] = uint8_t(c);
    dst[1] = uint8_t(c >> 8);
    dst[2] = uint8_t(c >> 16);
    dst[3] = uint8_t(c >> 24);
  }
  Stream.WriteBuffer(block.data(), int64_t(block.size()));
}

void ReadBitmap32Data(TCustomBitmap32& Bitmap, std::span<const uint8_t> Data) {
  // Checked before le32 runs so the 8 header bytes exist.
  if (Data.size() < 8) throw rtl::EReadError(u"Bitmap data too short");
  auto le32 = [&](size_t at) {
    return int32_t(uint32_t(Data[at]) | uint32_t(Data[at + 1]) << 8 | uint32_t(Data[at + 2]) << 16 |
                   uint32_t(Data[at + 3]) << 24);
  };
  const int32_t w = le32(0), h = le32(4);
  // The dimensions are validated before the 64-bit product below and SetSize use them. The byte
  // count must then match exactly, so trailing bytes are refused too.
  if (!gr32::IsValidBitmapSize(w, h)) throw rtl::EReadError(u"Invalid bitmap size in bitmap data");
  if (int64_t(Data.size()) != 8 + 4 * int64_t(w) * int64_t(h))
    throw rtl::EReadError(u"Bitmap data size does not match its width and height");
  {
    // The scoped guard covers SetSize and the pixel fill; Changed is called only after the scope
    // has ended.
    rtl::TUpdateGuard update(Bitmap);
    Bitmap.SetSize(w, h);
    gr32::TColor32* dst = Bitmap.Bits();
    const uint8_t* src = Data.data() + 8;
    const size_t pixels = size_t(w) * size_t(h);
    for (size_t i = 0; i < pixels; ++i, src += 4)
      dst[i] = uint32_t(src[0]) | uint32_t(src[1]) << 8 | uint32_t(src[2]) << 16 | uint32_t(src[3]) << 24;
  }
  Bitmap.Changed();
}

// Registered with no parent name, so this entry forms a chain of its own.
void RegisterBitmap32Props() {
  RegisterProps<TCustomBitmap32>(u"TCustomBitmap32")
      .Enum(u"DrawMode", {u"dmOpaque", u"dmBlend", u"dmTransparent", u"dmCustom"}, &TCustomBitmap32::DrawMode,
            &TCustomBitmap32::SetDrawMode, gr32::dmOpaque)
      .Enum(u"CombineMode", {u"cmBlend", u"cmMerge", u"cmCustom"}, &TCustomBitmap32::CombineMode,
            &TCustomBitmap32::SetCombineMode, gr32::cmBlend)
      .Integer(u"MasterAlpha", &TCustomBitmap32::MasterAlpha,
               [](TCustomBitmap32& b, int64_t v) {
                 // Values outside 0..255 are refused rather than truncated by the uint8_t cast.
                 if (v < 0 || v > 255) RaisePropValueError();
                 b.SetMasterAlpha(uint8_t(v));
               },
               255)
      // A Cardinal: streamed as the signed 32-bit integer of the same bits.
      .Integer(u"OuterColor", [](TCustomBitmap32& b) { return int32_t(b.OuterColor()); },
               [](TCustomBitmap32& b, int64_t v) {
                 // Accepts both the signed and unsigned reading of the same 32 bits: -1 and
                 // 4294967295 both become $FFFFFFFF.
                 if (v < INT32_MIN || v > int64_t(UINT32_MAX)) RaisePropValueError();
                 b.SetOuterColor(gr32::TColor32(uint32_t(v)));
               },
               0)
      .String(u"ResamplerClassName", &TCustomBitmap32::ResamplerClassName,
              &TCustomBitmap32::SetResamplerClassName)
      .Binary(u"Data", [](TCustomBitmap32& b, std::span<const uint8_t> d) { ReadBitmap32Data(b, d); },
              [](TCustomBitmap32& b, rtl::TStream& s) { WriteBitmap32Data(b, s); });
}

}  // namespace vcl
