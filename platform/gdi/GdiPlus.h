#pragma once
// The anti-aliased drawing the library asks of GDI+: graphics objects over
// a device context or a bitmap, paths of lines, arcs, Béziers, rectangles
// and ellipses, solid and texture brushes, pens with width, joins and caps,
// and images drawn with a high-quality scale. Built on the polygon
// rasteriser and stroker of platform/gr32.
//
// Rules:
// - Coordinates are floats in the target's pixels. With the default pixel
//   offset mode a pixel's centre is at its integer coordinates, so
//   FillRectangle(0, 0, 10, 10) covers half of the pixels on its edges, as
//   on the platform; PixelOffsetModeHalf puts pixel corners there instead.
// - SmoothingModeAntiAlias / HighQuality give exact-area coverage; the other
//   modes give aliased shapes (a pixel is drawn when at least half covered).
// - Everything composites with the straight-alpha "over" of gr32 (Blend.h),
//   onto a DC's bitmap as onto a TBitmap32.
// - A graphics object over a DC takes the DC's origin mapping and clip
//   region when it is made (later changes to the DC do not apply).
// - Failures are reported by the Status results and GetLastStatus, never by
//   exceptions.
//
//   gp::TGPGraphics g(dc);
//   g.SetSmoothingMode(gp::SmoothingModeAntiAlias);
//   gp::TGPGraphicsPath path;
//   path.AddArc(0, 0, 8, 8, 180, 90); ... path.CloseFigure();
//   gp::TGPSolidBrush brush(gp::MakeColor(255, 200, 0, 0));
//   g.FillPath(&brush, &path);

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/WinTypes.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Polygons.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/String.h"

namespace win::gp {

// --- values ------------------------------------------------------------------
enum TStatus : int {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
};
using Status = TStatus;

using ARGB = uint32_t;  // $AARRGGBB, straight alpha: the same layout as gr32::TColor32
using TGPColor = ARGB;
constexpr ARGB MakeColor(BYTE a, BYTE r, BYTE g, BYTE b) {
  return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
}
constexpr ARGB MakeColor(BYTE r, BYTE g, BYTE b) { return MakeColor(255, r, g, b); }
constexpr ARGB MakeColor(BYTE a, ARGB Rgb) { return (Rgb & 0x00FFFFFFu) | (ARGB(a) << 24); }
constexpr ARGB ColorRefToARGB(COLORREF c) { return MakeColor(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
constexpr COLORREF ARGBToColorRef(ARGB c) { return RGB(BYTE(c >> 16), BYTE(c >> 8), BYTE(c)); }

struct TGPPointF {
  float X = 0, Y = 0;
};
struct TGPPoint {
  INT X = 0, Y = 0;
};
struct TGPRectF {
  float X = 0, Y = 0, Width = 0, Height = 0;
};
struct TGPRect {
  INT X = 0, Y = 0, Width = 0, Height = 0;
};
inline TGPPointF MakePoint(float X, float Y) { return {X, Y}; }
inline TGPPoint MakePoint(INT X, INT Y) { return {X, Y}; }
inline TGPRectF MakeRect(float X, float Y, float W, float H) { return {X, Y, W, H}; }
inline TGPRect MakeRect(INT X, INT Y, INT W, INT H) { return {X, Y, W, H}; }
inline TGPRectF MakeRectF(const TGPRect& R) { return {float(R.X), float(R.Y), float(R.Width), float(R.Height)}; }

enum TSmoothingMode : int {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
};
enum TPixelOffsetMode : int {
  PixelOffsetModeInvalid = -1,
  PixelOffsetModeDefault = 0,
  PixelOffsetModeHighSpeed = 1,
  PixelOffsetModeHighQuality = 2,  // as Half
  PixelOffsetModeNone = 3,
  PixelOffsetModeHalf = 4,
};
enum TInterpolationMode : int {
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};
enum TCompositingQuality : int {
  CompositingQualityInvalid = -1,
  CompositingQualityDefault = 0,
  CompositingQualityHighSpeed = 1,
  CompositingQualityHighQuality = 2,
  CompositingQualityGammaCorrected = 3,  // accepted; compositing is always linear
  CompositingQualityAssumeLinear = 4,
};
enum TFillMode : int { FillModeAlternate = 0, FillModeWinding = 1 };
enum TLineJoin : int { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };
enum TLineCap : int {
  LineCapFlat = 0,
  LineCapSquare = 1,
  LineCapRound = 2,
  LineCapTriangle = 3,  // drawn as flat
};
enum TDashStyle : int {
  DashStyleSolid = 0,
  DashStyleDash = 1,
  DashStyleDot = 2,
  DashStyleDashDot = 3,
  DashStyleDashDotDot = 4,
};
enum TWrapMode : int {
  WrapModeTile = 0,
  WrapModeTileFlipX = 1,
  WrapModeTileFlipY = 2,
  WrapModeTileFlipXY = 3,
  WrapModeClamp = 4,  // outside the image: nothing is drawn
};
enum TUnit : int { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2 };

// --- images ------------------------------------------------------------------
// A picture held as a straight-alpha 32-bit bitmap.
class TGPImage {
 public:
  // Decodes a PNG, JPEG or BMP file / the rest of a stream; on failure the
  // image is empty and GetLastStatus tells why (FileNotFound,
  // UnknownImageFormat, GenericError).
  explicit TGPImage(const rtl::String& FileName);
  explicit TGPImage(rtl::TStream& Stream);
  // A copy of a bitmap.
  explicit TGPImage(const gr32::TCustomBitmap32& Bitmap);
  virtual ~TGPImage();
  TGPImage(const TGPImage&) = delete;
  TGPImage& operator=(const TGPImage&) = delete;

  UINT GetWidth() const { return UINT(FBitmap.Width()); }
  UINT GetHeight() const { return UINT(FBitmap.Height()); }
  TStatus GetLastStatus() const { return FStatus; }
  std::unique_ptr<TGPImage> Clone() const;

  const gr32::TBitmap32& Bitmap32() const { return FBitmap; }
  gr32::TBitmap32& Bitmap32() { return FBitmap; }

 protected:
  TGPImage() = default;
  gr32::TBitmap32 FBitmap;
  TStatus FStatus = Ok;
};
using TGpImage = TGPImage;

// An image made empty at a size (transparent black) or from a bitmap.
class TGPBitmap : public TGPImage {
 public:
  TGPBitmap(INT Width, INT Height);  // sizes outside the bitmap limits: empty, InvalidParameter
  explicit TGPBitmap(const gr32::TCustomBitmap32& Bitmap) : TGPImage(Bitmap) {}
  explicit TGPBitmap(const rtl::String& FileName) : TGPImage(FileName) {}
  TStatus GetPixel(INT X, INT Y, ARGB* Color) const;
  TStatus SetPixel(INT X, INT Y, ARGB Color);
};

// --- brushes -----------------------------------------------------------------
class TGPBrush {
 public:
  virtual ~TGPBrush() = default;
  TStatus GetLastStatus() const { return FStatus; }

 protected:
  TStatus FStatus = Ok;
};

class TGPSolidBrush final : public TGPBrush {
 public:
  explicit TGPSolidBrush(ARGB Color) : FColor(Color) {}
  TStatus GetColor(ARGB* Color) const;
  TStatus SetColor(ARGB Color);
  ARGB Color() const { return FColor; }

 private:
  ARGB FColor;
};

// Fills with a copy of an image (taken now), repeated by the wrap mode from
// the brush's origin. The brush transform is a scale then a translation:
// a point P of the target samples image pixel floor((P - Offset) / Scale).
class TGPTextureBrush final : public TGPBrush {
 public:
  explicit TGPTextureBrush(const TGPImage* Image, TWrapMode WrapMode = WrapModeTile);
  TGPTextureBrush(const TGPImage* Image, TWrapMode WrapMode, const TGPRectF& DstRect);  // the part of the image used
  TStatus TranslateTransform(float Dx, float Dy);
  TStatus ScaleTransform(float Sx, float Sy);
  TStatus ResetTransform();
  TStatus SetWrapMode(TWrapMode Mode);
  TWrapMode GetWrapMode() const { return FWrap; }

  const gr32::TBitmap32& Texture() const { return FTexture; }
  float OffsetX() const { return FOffsetX; }
  float OffsetY() const { return FOffsetY; }
  float ScaleX() const { return FScaleX; }
  float ScaleY() const { return FScaleY; }

 private:
  gr32::TBitmap32 FTexture;
  TWrapMode FWrap;
  float FOffsetX = 0, FOffsetY = 0;  // target position of the texture's (0, 0)
  float FScaleX = 1, FScaleY = 1;    // target pixels per texture pixel
};

// --- pens --------------------------------------------------------------------
class TGPPen {
 public:
  explicit TGPPen(ARGB Color, float Width = 1.0f) : FColor(Color), FWidth(Width) {}
  TStatus SetColor(ARGB Color);
  TStatus GetColor(ARGB* Color) const;
  TStatus SetWidth(float Width);
  float GetWidth() const { return FWidth; }
  TStatus SetLineJoin(TLineJoin Join);
  TLineJoin GetLineJoin() const { return FJoin; }
  TStatus SetStartCap(TLineCap Cap);
  TStatus SetEndCap(TLineCap Cap);
  TStatus SetLineCap(TLineCap StartCap, TLineCap EndCap, int DashCap);
  TLineCap GetStartCap() const { return FStartCap; }
  TLineCap GetEndCap() const { return FEndCap; }
  TStatus SetMiterLimit(float Limit);
  float GetMiterLimit() const { return FMiterLimit; }
  TStatus SetDashStyle(TDashStyle Style);
  TDashStyle GetDashStyle() const { return FDash; }
  TStatus GetLastStatus() const { return FStatus; }
  ARGB Color() const { return FColor; }

 private:
  ARGB FColor;
  float FWidth;                       // target pixels; under 1 draws 1 pixel wide
  TLineJoin FJoin = LineJoinMiter;
  TLineCap FStartCap = LineCapFlat;  // one cap is drawn at both ends: round if either is
  TLineCap FEndCap = LineCapFlat;    // round, else square if either is square, else flat
  float FMiterLimit = 10.0f;          // longest miter over the width, as the platform
  TDashStyle FDash = DashStyleSolid;  // dash lengths are multiples of the width
  TStatus FStatus = Ok;
};

// --- paths -------------------------------------------------------------------
// Figures of points; curves are flattened when added (within 1/10 pixel).
// Consecutive lines and arcs of an open figure join up; AddRectangle,
// AddEllipse and AddPolygon add closed figures of their own. Angles are
// degrees, clockwise on the screen from the x axis; an arc's angle is the
// direction from the ellipse's centre to its point.
class TGPGraphicsPath {
 public:
  explicit TGPGraphicsPath(TFillMode FillMode = FillModeAlternate) : FFillMode(FillMode) {}

  TStatus AddLine(float X1, float Y1, float X2, float Y2);
  TStatus AddLine(INT X1, INT Y1, INT X2, INT Y2) { return AddLine(float(X1), float(Y1), float(X2), float(Y2)); }
  TStatus AddLines(const TGPPointF* Points, INT Count);
  TStatus AddArc(float X, float Y, float Width, float Height, float StartAngle, float SweepAngle);
  TStatus AddArc(const TGPRectF& R, float StartAngle, float SweepAngle) {
    return AddArc(R.X, R.Y, R.Width, R.Height, StartAngle, SweepAngle);
  }
  TStatus AddArc(INT X, INT Y, INT Width, INT Height, float StartAngle, float SweepAngle) {
    return AddArc(float(X), float(Y), float(Width), float(Height), StartAngle, SweepAngle);
  }
  TStatus AddBezier(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4);
  TStatus AddRectangle(const TGPRectF& R);
  TStatus AddRectangle(const TGPRect& R) { return AddRectangle(MakeRectF(R)); }
  TStatus AddEllipse(float X, float Y, float Width, float Height);
  TStatus AddEllipse(const TGPRectF& R) { return AddEllipse(R.X, R.Y, R.Width, R.Height); }
  TStatus AddEllipse(INT X, INT Y, INT Width, INT Height) {
    return AddEllipse(float(X), float(Y), float(Width), float(Height));
  }
  TStatus AddPolygon(const TGPPointF* Points, INT Count);
  TStatus StartFigure();
  TStatus CloseFigure();
  TStatus CloseAllFigures();
  TStatus Reset();
  TStatus SetFillMode(TFillMode Mode);
  TFillMode GetFillMode() const { return FFillMode; }
  INT GetPointCount() const;
  TStatus GetBounds(TGPRectF* Bounds) const;
  TStatus GetLastStatus() const { return FStatus; }

  struct TFigure {
    gr32::TArrayOfFloatPoint Points;
    bool Closed = false;
  };
  const std::vector<TFigure>& Figures() const { return FFigures; }

 private:
  // The open figure to append to (a new one when the last is closed or a
  // figure was started).
  TFigure& OpenFigure();
  void Append(TFigure& F, gr32::TFloatPoint P);
  TStatus Fail(TStatus S) { return FStatus = S; }

  std::vector<TFigure> FFigures;
  bool FStartNew = true;  // the next segment begins a new figure
  TFillMode FFillMode;
  TStatus FStatus = Ok;
};

// --- graphics ----------------------------------------------------------------
class TGPGraphics {
 public:
  explicit TGPGraphics(HDC Dc);                          // nothing is drawn for an invalid DC
  explicit TGPGraphics(TGPImage* Image);                 // draws into the image
  explicit TGPGraphics(gr32::TCustomBitmap32& Bitmap);   // draws into the bitmap
  ~TGPGraphics();
  TGPGraphics(const TGPGraphics&) = delete;
  TGPGraphics& operator=(const TGPGraphics&) = delete;
  static std::unique_ptr<TGPGraphics> FromHDC(HDC Dc) { return std::make_unique<TGPGraphics>(Dc); }
  static std::unique_ptr<TGPGraphics> FromImage(TGPImage* Image) { return std::make_unique<TGPGraphics>(Image); }

  // --- settings ---------------------------------------------------------
  TStatus SetSmoothingMode(TSmoothingMode Mode);
  TSmoothingMode GetSmoothingMode() const { return FSmoothing; }
  TStatus SetPixelOffsetMode(TPixelOffsetMode Mode);
  TPixelOffsetMode GetPixelOffsetMode() const { return FPixelOffset; }
  // Nearest neighbour for NearestNeighbor and LowQuality, a box filter when
  // shrinking and bilinear when enlarging for the others.
  TStatus SetInterpolationMode(TInterpolationMode Mode);
  TInterpolationMode GetInterpolationMode() const { return FInterpolation; }
  TStatus SetCompositingQuality(TCompositingQuality Quality);
  TCompositingQuality GetCompositingQuality() const { return FCompositing; }
  // A translation added to every coordinate (the only transform supported).
  TStatus TranslateTransform(float Dx, float Dy);
  TStatus ResetTransform();

  // --- drawing ----------------------------------------------------------
  TStatus Clear(ARGB Color);  // every pixel inside the clip becomes Color (a copy, no blending)
  TStatus FillPath(const TGPBrush* Brush, const TGPGraphicsPath* Path);
  TStatus DrawPath(const TGPPen* Pen, const TGPGraphicsPath* Path);
  TStatus FillRectangle(const TGPBrush* Brush, float X, float Y, float Width, float Height);
  TStatus FillRectangle(const TGPBrush* Brush, const TGPRectF& R) { return FillRectangle(Brush, R.X, R.Y, R.Width, R.Height); }
  TStatus DrawRectangle(const TGPPen* Pen, float X, float Y, float Width, float Height);
  TStatus FillEllipse(const TGPBrush* Brush, float X, float Y, float Width, float Height);
  TStatus FillEllipse(const TGPBrush* Brush, const TGPRectF& R) { return FillEllipse(Brush, R.X, R.Y, R.Width, R.Height); }
  TStatus FillEllipse(const TGPBrush* Brush, INT X, INT Y, INT Width, INT Height) {
    return FillEllipse(Brush, float(X), float(Y), float(Width), float(Height));
  }
  TStatus DrawEllipse(const TGPPen* Pen, float X, float Y, float Width, float Height);
  TStatus FillPolygon(const TGPBrush* Brush, const TGPPointF* Points, INT Count, TFillMode Mode = FillModeAlternate);
  TStatus DrawLine(const TGPPen* Pen, float X1, float Y1, float X2, float Y2);
  TStatus DrawLines(const TGPPen* Pen, const TGPPointF* Points, INT Count);
  // The image at its own size / scaled into a rectangle / a part of it
  // scaled into a rectangle (SrcUnit must be UnitPixel).
  TStatus DrawImage(const TGPImage* Image, float X, float Y);
  TStatus DrawImage(const TGPImage* Image, float X, float Y, float Width, float Height);
  TStatus DrawImage(const TGPImage* Image, const TGPRectF& Dst) { return DrawImage(Image, Dst.X, Dst.Y, Dst.Width, Dst.Height); }
  TStatus DrawImage(const TGPImage* Image, const TGPRectF& Dst, float SrcX, float SrcY, float SrcWidth,
                    float SrcHeight, TUnit SrcUnit);
  TStatus GetLastStatus() const { return FStatus; }

  struct TTarget;  // where the pixels go (private)

 private:
  TStatus Fill(const gr32::TArrayOfArrayOfFloatPoint& Polys, gr32::TPolyFillMode Rule, const TGPBrush* Brush);
  TStatus Stroke(const std::vector<TGPGraphicsPath::TFigure>& Figures, const TGPPen* Pen);
  gr32::TFloatPoint Map(float X, float Y) const;
  TStatus Result(TStatus S) { return FStatus = S; }

  std::unique_ptr<TTarget> FTarget;
  TSmoothingMode FSmoothing = SmoothingModeDefault;
  TPixelOffsetMode FPixelOffset = PixelOffsetModeDefault;
  TInterpolationMode FInterpolation = InterpolationModeDefault;
  TCompositingQuality FCompositing = CompositingQualityDefault;
  float FTranslateX = 0, FTranslateY = 0;
  TStatus FStatus = Ok;
};

}  // namespace win::gp
