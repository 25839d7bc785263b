/*
 * Implements TJPEGImage by keeping the decoded pixels (FPixels) and the compressed bytes (FData)
 * side by side. Loading fills both. Setting pixels from any other source empties FData, so a later
 * save encodes them with the current settings, and Compress fills FData again. Grayscale never
 * changes FPixels: it is applied only on the way out, in ToBitmap32, Draw and AssignTo.
 */
#include "platform/vcl/JpegImage.h"

#include <algorithm>

#include "platform/vcl/Bitmap.h"

namespace vcl {

using gr32::TColor32;

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(const TPersistent* Source) {
  // Nil empties pixels, data and info and still fires Changed; the compression settings are kept.
  if (Source == nullptr) {
    FPixels.SetSize(0, 0);
    FData.clear();
    FInfo = {};
    Changed(this);
    return;
  }
  if (auto* jpeg = dynamic_cast<const TJPEGImage*>(Source)) {
    // Assigning an image to itself returns without firing Changed.
    if (jpeg == this) return;
    // The compressed bytes are copied along with the pixels, so saving the copy writes exactly the
    // source's bytes.
    CopyPixels32(jpeg->FPixels, FPixels);
    FData = jpeg->FData;
    FInfo = jpeg->FInfo;
    FCompressionQuality = jpeg->FCompressionQuality;
    FGrayscale = jpeg->FGrayscale;
    FProgressiveEncoding = jpeg->FProgressiveEncoding;
    FPerformance = jpeg->FPerformance;
    Changed(this);
    return;
  }
  if (auto* bmp32 = dynamic_cast<const gr32::TCustomBitmap32*>(Source)) {
    SetPixelsFrom(*bmp32);
    return;
  }
  // Any other graphic is rendered through its own ToBitmap32; JPEG and TCustomBitmap32 sources
  // were already taken by the branches above.
  if (auto* graphic = dynamic_cast<const TGraphic*>(Source)) {
    gr32::TBitmap32 pixels;
    graphic->ToBitmap32(pixels);
    SetPixelsFrom(pixels);
    return;
  }
  TGraphic::Assign(Source);
}

void TJPEGImage::SetPixelsFrom(const gr32::TCustomBitmap32& Src) {
  CopyPixels32(Src, FPixels);
  // Alpha is forced to 255. FData is dropped because it no longer describes these pixels, so the
  // next save or Compress encodes them afresh.
  FPixels.ResetAlpha(255);
  FData.clear();
  FInfo = {};
  Changed(this);
}

void TJPEGImage::AssignTo(TPersistent* Dest) const {
  if (auto* bmp = dynamic_cast<TBitmap*>(Dest)) {
    gr32::TBitmap32 pixels;
    ToBitmap32(pixels);
    bmp->Assign(&pixels);
    // The pixels come from ToBitmap32, so a Grayscale image arrives in grey; pf24bit then drops
    // the alpha channel.
    bmp->SetPixelFormat(pf24bit);
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TJPEGImage::SetSize(int32_t AWidth, int32_t AHeight) {
  (void)AWidth;
  (void)AHeight;
  throw EInvalidGraphic(u"Cannot change the size of a JPEG image");
}

// Only stored: this fires no Changed and does not re-encode data already held.
void TJPEGImage::SetCompressionQuality(TJPEGQualityRange Value) { FCompressionQuality = std::clamp(Value, 1, 100); }

void TJPEGImage::SetGrayscale(bool Value) {
  if (Value == FGrayscale) return;
  FGrayscale = Value;
  Changed(this);
}

gr32::TJpegWriteOptions TJPEGImage::WriteOptions() const {
  gr32::TJpegWriteOptions options;
  options.Quality = FCompressionQuality;
  options.Grayscale = FGrayscale;
  options.Progressive = FProgressiveEncoding;
  return options;
}

void TJPEGImage::Compress() {
  if (Empty()) throw EInvalidGraphic(u"JPEG: cannot compress an empty image");
  FData = gr32::EncodeJpeg(FPixels, WriteOptions());
}

void TJPEGImage::LoadFromStream(TStream& Stream) {
  // Decode, then keep the bytes the decoder took (up to the end-of-image
  // marker) for saving.
  const int64_t start = Stream.Position();
  gr32::TBitmap32 pixels;
  gr32::TJpegInfo info;
  gr32::LoadJpeg(Stream, pixels, info);
  const int64_t end = Stream.Position();
  // The byte count is the distance the decoder moved. For example, start 100 and end 5100 reads
  // 5000 bytes again after rewinding, leaving the stream at 5100.
  std::vector<uint8_t> data(size_t(end - start), 0);
  Stream.SetPosition(start);
  Stream.ReadBuffer(data.data(), end - start);
  CopyPixels32(pixels, FPixels);
  FData = std::move(data);
  FInfo = info;
  Changed(this);
}

void TJPEGImage::SaveToStream(TStream& Stream) const {
  // Held data is written verbatim and the current settings are ignored. Only images without data
  // are encoded here.
  if (!FData.empty()) {
    Stream.WriteBuffer(FData.data(), int64_t(FData.size()));
    return;
  }
  if (Empty()) throw EInvalidGraphic(u"JPEG: cannot save an empty image");
  gr32::SaveJpeg(FPixels, Stream, WriteOptions());
}

void TJPEGImage::ToBitmap32(gr32::TCustomBitmap32& Dst) const {
  {
    // The guard brackets the copy and the grey pass, and Changed fires once after it closes.
    rtl::TUpdateGuard update(Dst);
    CopyPixels32(FPixels, Dst);
    if (FGrayscale) {
      const size_t n = size_t(Dst.Width()) * size_t(Dst.Height());
      TColor32* p = Dst.Bits();
      for (size_t i = 0; i < n; ++i) {
        // Rounded integer luma: pure red gives (299*255 + 500) / 1000 = 76.
        const uint32_t y = (299 * gr32::RedComponent(p[i]) + 587 * gr32::GreenComponent(p[i]) +
                            114 * gr32::BlueComponent(p[i]) + 500) / 1000;
        p[i] = gr32::Gray32(uint8_t(y));
      }
    }
  }
  Dst.Changed();
}

void TJPEGImage::Draw(TCanvas& ACanvas, const TRect& Rect) const {
  if (Empty()) return;
  if (!FGrayscale) {
    // In colour the stored pixels are drawn directly, without a copy.
    DrawBitmap32(ACanvas, Rect, FPixels, TBitmap32DrawKind::Copy);
    return;
  }
  gr32::TBitmap32 pixels;
  ToBitmap32(pixels);
  DrawBitmap32(ACanvas, Rect, pixels, TBitmap32DrawKind::Copy);
}

}  // namespace vcl
