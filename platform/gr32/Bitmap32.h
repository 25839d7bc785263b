#pragma once
// TBitmap32: a 32-bit ARGB bitmap with straight alpha, row-major from the
// top, rows packed (stride = Width pixels). Drawing one bitmap onto another
// combines pixels by the *source's* draw mode, combine mode and master alpha,
// and stretches with the *source's* resampler.
//
// Blending is the exact straight-alpha "over": with source alpha Sa (already
// scaled by master alpha) and destination alpha Da,
//   Ra = Sa + Da*(255-Sa)/255
//   Rc = (Sc*Sa + Dc*Da*(255-Sa)/255) / Ra
// Rounding: each channel is rounded once to nearest, halves up; master alpha
// first scales Sa to round(Sa*M/255) (details in Blend.h). When Da is 255
// this equals the plain blend.
//
// Contents:
//   TDrawMode, TCombineMode        how a source combines with its target
//   TCustomResampler and kinds     how a source is sampled when stretched
//   TCustomBitmap32 / TBitmap32    the bitmap itself

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gr32/Color32.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

namespace gr32 {

using rtl::String;
using rtl::TNotifyEvent;
using rtl::TPoint;
using rtl::TRect;

enum TDrawMode : uint8_t { dmOpaque, dmBlend, dmTransparent, dmCustom };
enum TCombineMode : uint8_t { cmBlend, cmMerge, cmCustom };

// The way a bitmap is sampled when it is drawn at another size. The kind is
// read once per Draw call; the hot loops never call through the object.
//   nearest  each destination pixel centre takes the source pixel it maps into
//   linear   bilinear between the four nearest source pixels (8-bit weights),
//            edges clamped to the source rectangle
//   draft    the mean of the covered source pixels when shrinking, linear
//            when enlarging
// The filters weight colour by alpha, so transparent pixels lend no colour
// to their neighbours (no dark fringes around anti-aliased edges).
enum class TResamplerKind : uint8_t { Nearest, Linear, Draft };

class TCustomResampler : public rtl::TPersistent {
 public:
  virtual TResamplerKind Kind() const = 0;
  virtual std::unique_ptr<TCustomResampler> Clone() const = 0;
};

class TNearestResampler final : public TCustomResampler {
 public:
  String ClassName() const override { return u"TNearestResampler"; }
  TResamplerKind Kind() const override { return TResamplerKind::Nearest; }
  std::unique_ptr<TCustomResampler> Clone() const override { return std::make_unique<TNearestResampler>(); }
};

class TLinearResampler final : public TCustomResampler {
 public:
  String ClassName() const override { return u"TLinearResampler"; }
  TResamplerKind Kind() const override { return TResamplerKind::Linear; }
  std::unique_ptr<TCustomResampler> Clone() const override { return std::make_unique<TLinearResampler>(); }
};

// Box-filtered when shrinking, linear when enlarging.
class TDraftResampler final : public TCustomResampler {
 public:
  String ClassName() const override { return u"TDraftResampler"; }
  TResamplerKind Kind() const override { return TResamplerKind::Draft; }
  std::unique_ptr<TCustomResampler> Clone() const override { return std::make_unique<TDraftResampler>(); }
};

// Creates a resampler by class name; nil for an unknown name.
std::unique_ptr<TCustomResampler> CreateResampler(const String& ClassName);

// The largest bitmap any reader or SetSize accepts.
constexpr int32_t kMaxBitmapSide = 16384;
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 26;
bool IsValidBitmapSize(int64_t Width, int64_t Height);

class TCustomBitmap32 : public rtl::TPersistent {
 public:
  TCustomBitmap32();
  ~TCustomBitmap32() override;
  String ClassName() const override { return u"TCustomBitmap32"; }

  // --- size and pixels --------------------------------------------------
  // Resizes; the contents become undefined (zeroed here). Sizes outside the
  // limits above raise rtl::EInvalidGraphic. Returns True if the size changed.
  bool SetSize(int32_t NewWidth, int32_t NewHeight);
  void SetSizeFrom(const TCustomBitmap32& Src) { SetSize(Src.Width(), Src.Height()); }
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }
  TRect BoundsRect() const { return {0, 0, FWidth, FHeight}; }
  void Delete() { SetSize(0, 0); }

  TColor32* Bits() { return FBits.data(); }
  const TColor32* Bits() const { return FBits.data(); }
  TColor32* ScanLine(int32_t Y) { return FBits.data() + size_t(Y) * size_t(FWidth); }
  const TColor32* ScanLine(int32_t Y) const { return FBits.data() + size_t(Y) * size_t(FWidth); }
  TColor32* PixelPtr(int32_t X, int32_t Y) { return ScanLine(Y) + X; }
  const TColor32* PixelPtr(int32_t X, int32_t Y) const { return ScanLine(Y) + X; }

  // Unchecked access (the caller keeps X, Y inside).
  TColor32 Pixel(int32_t X, int32_t Y) const { return *PixelPtr(X, Y); }
  void SetPixel(int32_t X, int32_t Y, TColor32 Value) { *PixelPtr(X, Y) = Value; }
  // Checked read: outside the bitmap reads as OuterColor.
  TColor32 PixelS(int32_t X, int32_t Y) const;
  // Checked write: outside the bitmap is ignored.
  void SetPixelS(int32_t X, int32_t Y, TColor32 Value);
  // Blended writes ("T" = transparent, i.e. combined by CombineMode; "S" = safe).
  void SetPixelT(int32_t X, int32_t Y, TColor32 Value);
  void SetPixelTS(int32_t X, int32_t Y, TColor32 Value);

  // --- fills and lines (onto this bitmap) --------------------------------
  void Clear();  // to transparent black
  void Clear(TColor32 FillColor);
  void ResetAlpha(uint8_t AlphaValue = 255);
  void FillRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value);  // unclipped copy
  void FillRectS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value);
  void FillRectS(const TRect& R, TColor32 Value) { FillRectS(R.Left, R.Top, R.Right, R.Bottom, Value); }
  void FillRectT(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value);  // blended, unclipped
  void FillRectTS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value);
  void FillRectTS(const TRect& R, TColor32 Value) { FillRectTS(R.Left, R.Top, R.Right, R.Bottom, Value); }
  void FrameRectS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value);
  void FrameRectS(const TRect& R, TColor32 Value) { FrameRectS(R.Left, R.Top, R.Right, R.Bottom, Value); }
  void FrameRectTS(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value);
  void FrameRectTS(const TRect& R, TColor32 Value) { FrameRectTS(R.Left, R.Top, R.Right, R.Bottom, Value); }
  // Lines include both end points, as in the original interface.
  void HorzLine(int32_t X1, int32_t Y, int32_t X2, TColor32 Value);
  void HorzLineS(int32_t X1, int32_t Y, int32_t X2, TColor32 Value);
  void HorzLineT(int32_t X1, int32_t Y, int32_t X2, TColor32 Value);
  void HorzLineTS(int32_t X1, int32_t Y, int32_t X2, TColor32 Value);
  void VertLine(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value);
  void VertLineS(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value);
  void VertLineT(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value);
  void VertLineTS(int32_t X, int32_t Y1, int32_t Y2, TColor32 Value);

  // --- drawing this bitmap onto others, and others onto this ------------
  void Draw(int32_t DstX, int32_t DstY, const TCustomBitmap32& Src);
  void Draw(int32_t DstX, int32_t DstY, const TRect& SrcRect, const TCustomBitmap32& Src);
  // Stretches Src's SrcRect onto DstRect with Src's resampler. A SrcRect
  // reaching outside Src is cut to Src and DstRect shrinks in proportion;
  // DstRect is then clipped to this bitmap without changing the mapping.
  // Equal sizes take the plain copy/blend path of Draw(X, Y, SrcRect, Src).
  void Draw(const TRect& DstRect, const TRect& SrcRect, const TCustomBitmap32& Src);
  void DrawTo(TCustomBitmap32& Dst) const { Dst.Draw(0, 0, *this); }
  void DrawTo(TCustomBitmap32& Dst, int32_t DstX, int32_t DstY) const { Dst.Draw(DstX, DstY, *this); }
  void DrawTo(TCustomBitmap32& Dst, int32_t DstX, int32_t DstY, const TRect& SrcRect) const {
    Dst.Draw(DstX, DstY, SrcRect, *this);
  }
  void DrawTo(TCustomBitmap32& Dst, const TRect& DstRect) const { Dst.Draw(DstRect, BoundsRect(), *this); }
  void DrawTo(TCustomBitmap32& Dst, const TRect& DstRect, const TRect& SrcRect) const {
    Dst.Draw(DstRect, SrcRect, *this);
  }

  // --- properties -------------------------------------------------------
  TDrawMode DrawMode() const { return FDrawMode; }
  void SetDrawMode(TDrawMode Value);
  TCombineMode CombineMode() const { return FCombineMode; }
  void SetCombineMode(TCombineMode Value);
  uint8_t MasterAlpha() const { return FMasterAlpha; }
  void SetMasterAlpha(uint8_t Value);
  TColor32 OuterColor() const { return FOuterColor; }
  void SetOuterColor(TColor32 Value) { FOuterColor = Value; }
  TCustomResampler* Resampler() const { return FResampler.get(); }
  void SetResampler(std::unique_ptr<TCustomResampler> Value);
  String ResamplerClassName() const { return FResampler->ClassName(); }
  // Unknown names are ignored (the resampler stays as it is).
  void SetResamplerClassName(const String& Value);

  // --- change notification ----------------------------------------------
  // Changed fires OnChange unless an update is open; EndUpdate does not fire.
  // Called by: SetSize (when the size changes), Clear, ResetAlpha, FillRect*,
  // FrameRect*, the checked lines (*S, *TS), Draw and Transform onto this
  // bitmap (when anything was drawn), Assign, and the draw mode, combine
  // mode, master alpha and resampler setters on a real change. Not called by
  // the unchecked pixel and line calls, nor by SetOuterColor.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { if (FUpdateCount > 0) --FUpdateCount; }
  int UpdateCount() const { return FUpdateCount; }
  virtual void Changed();
  void SetOnChange(TNotifyEvent Handler) { FOnChange = std::move(Handler); }
  const TNotifyEvent& OnChange() const { return FOnChange; }

  // --- assignment -------------------------------------------------------
  // Pixels and properties from another TCustomBitmap32.
  void Assign(const rtl::TPersistent* Source) override;
  void Assign(const TCustomBitmap32& Source) { Assign(static_cast<const rtl::TPersistent*>(&Source)); }
  // Draw mode, combine mode, master alpha, outer colour and resampler.
  void CopyPropertiesTo(TCustomBitmap32& Dst) const;

 private:
  std::vector<TColor32> FBits;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TDrawMode FDrawMode = dmOpaque;
  TCombineMode FCombineMode = cmBlend;
  uint8_t FMasterAlpha = 255;
  TColor32 FOuterColor = 0;
  std::unique_ptr<TCustomResampler> FResampler;
  int FUpdateCount = 0;
  TNotifyEvent FOnChange;
};

class TBitmap32 : public TCustomBitmap32 {
 public:
  String ClassName() const override { return u"TBitmap32"; }
};

}  // namespace gr32
