#pragma once
// TJPEGImage: a JPEG picture, through platform/codecs/Jpeg.h.
//
// The image keeps two things: the compressed data (as read, or as made by
// the last compression) and the decoded pixels. Saving writes the
// compressed data as it is, so loading and saving loses nothing. An image
// made from pixels (Assign from a bitmap) has no compressed data until it
// is compressed: SaveToStream compresses it then with CompressionQuality
// (90 by default), Grayscale and ProgressiveEncoding, and Compress() does so
// at once and keeps the result. Changing those settings does not
// recompress data already held; call Compress() for that.
//
// Grayscale also applies to what is shown: a Grayscale image draws (and
// converts to bitmaps) in grey, Y = 0.299 R + 0.587 G + 0.114 B.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/codecs/Jpeg.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Graphic.h"

namespace vcl {

using TJPEGQualityRange = int32_t;  // 1..100

enum class TJPEGPerformance : uint8_t { jpBestQuality, jpBestSpeed };
using enum TJPEGPerformance;

class TJPEGImage : public TGraphic {
 public:
  TJPEGImage();
  ~TJPEGImage() override;
  String ClassName() const override { return u"TJPEGImage"; }

  // From a TJPEGImage: data, pixels and settings. From a TBitmap, a
  // gr32::TCustomBitmap32 or any other graphic: its pixels (alpha dropped),
  // no compressed data. Nil: empty.
  void Assign(const TPersistent* Source) override;

  bool Empty() const override { return FPixels.Empty(); }
  int32_t Width() const override { return FPixels.Width(); }
  int32_t Height() const override { return FPixels.Height(); }
  // A JPEG image cannot be resized: raises EInvalidGraphic.
  void SetSize(int32_t AWidth, int32_t AHeight) override;

  // --- compression settings ----------------------------------------------------------
  // 1..100; values outside are clamped.
  TJPEGQualityRange CompressionQuality() const { return FCompressionQuality; }
  void SetCompressionQuality(TJPEGQualityRange Value);
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool Value);
  bool ProgressiveEncoding() const { return FProgressiveEncoding; }
  void SetProgressiveEncoding(bool Value) { FProgressiveEncoding = Value; }
  // Accepted; decoding is always at best quality.
  TJPEGPerformance Performance() const { return FPerformance; }
  void SetPerformance(TJPEGPerformance Value) { FPerformance = Value; }

  // Compresses the pixels with the current settings and keeps the data.
  // An empty image raises EInvalidGraphic.
  void Compress();
  // Whether compressed data is held (read or made by Compress).
  bool HasCompressedData() const { return !FData.empty(); }
  // Information on the file read last (zeros when the data was made here).
  const gr32::TJpegInfo& Info() const { return FInfo; }

  // --- files, drawing, conversion ------------------------------------------------------
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) const override;
  void Draw(TCanvas& ACanvas, const TRect& Rect) const override;
  void ToBitmap32(gr32::TCustomBitmap32& Dst) const override;
  std::unique_ptr<TGraphic> NewOfSameClass() const override { return std::make_unique<TJPEGImage>(); }

 protected:
  // TBitmap: pf24bit of the pixels as shown.
  void AssignTo(TPersistent* Dest) const override;

 private:
  gr32::TJpegWriteOptions WriteOptions() const;
  void SetPixelsFrom(const gr32::TCustomBitmap32& Src);

  gr32::TBitmap32 FPixels;    // decoded, opaque, in colour (Grayscale applies when shown)
  std::vector<uint8_t> FData; // compressed data; empty when none is held
  gr32::TJpegInfo FInfo;
  TJPEGQualityRange FCompressionQuality = 90;
  bool FGrayscale = false;
  bool FProgressiveEncoding = false;
  TJPEGPerformance FPerformance = jpBestQuality;
};

}  // namespace vcl
