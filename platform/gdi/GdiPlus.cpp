// TGPGraphics: paths, shapes and images through the rasteriser onto a
// device context's bitmap or a TBitmap32.
//
// Pipeline: user coordinates -> target pixels (translation, the DC's
// origin, the pixel offset) -> polygons (strokes through the gr32 stroker)
// -> coverage rows from RasterizeCoverage over the clip's bounding box ->
// each row cut by the clip's rectangles -> "over" with the brush colour or
// the texture's pixels.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/detail/Objects.h"
#include "platform/gdi/detail/Raster.h"
#include "platform/gr32/Blend.h"
#include "platform/gr32/Dash.h"
#include "platform/gr32/Paths.h"
#include "platform/gr32/Stroke.h"

namespace win::gp {

using detail::TSurface;
using gr32::TColor32;

// The target is found again at every call (the bitmap may have been
// resized or the DC deleted since); the clip and origin are those of the
// time the graphics object was made.
struct TGPGraphics::TTarget {
  // The bitmap target is borrowed, so it must outlive this graphics object.
  gr32::TCustomBitmap32* Bitmap = nullptr;  // a bitmap target (borrowed)
  HDC Dc = nullptr;                         // or a DC target
  // The clip is copied from the DC when the graphics object is made; later clip changes on the DC
  // are not seen.
  TRegion Clip;                             // DC targets: the pixels that may change
  // This holds only the DC mapping's translation; a bitmap target leaves it at 0.
  double Ox = 0, Oy = 0;                    // user (0, 0) in target pixels, before the pixel offset
  TSurface S;                               // valid after Resolve
  // Cut is scratch space that Resolve rewrites whenever it cannot use Clip unchanged.
  TRegion Cut;                              // Clip cut to the surface, when it had to be

  // The pixels and the clip to use now; false when nothing can be drawn.
  bool Resolve(const TRegion*& ClipOut);
};

namespace {

TSurface BitmapSurface(gr32::TCustomBitmap32& B) {
  TSurface s;
  // An empty bitmap gives a default surface, which Resolve treats as nothing to draw.
  if (B.Empty()) return s;
  s.Row0 = B.Bits();
  // The pitch equals the width, because TBitmap32 rows are packed.
  s.Pitch = B.Width();
  s.Width = B.Width();
  s.Height = B.Height();
  s.Bitmap = &B;
  return s;
}

// This is floor modulo: the result lies in [0, M) even for negative A. For example, A = -1 and M =
// 4 give 3.
int32_t FloorMod(int64_t A, int32_t M) {
  const int64_t r = A % M;
  return int32_t(r < 0 ? r + M : r);
}

// Texel index along one axis for a pixel centre at user position U; -1
// when the wrap mode leaves it empty.
int32_t Texel(double U, double Offset, double Scale, int32_t Size, bool Flip, bool Clamp) {
  const double f = std::floor((U - Offset) / Scale);
  // NaN, infinite and huge values are refused before the conversion to int64.
  if (!(f > -1e15 && f < 1e15)) return -1;
  const int64_t i = int64_t(f);
  // In clamp mode, positions outside the texture get -1 and are left unpainted.
  if (Clamp) return i >= 0 && i < Size ? int32_t(i) : -1;
  const int32_t m = FloorMod(i, Size);
  // Because i - m is a multiple of Size, this division is exact. For example, i = -1 and Size = 4
  // give m = 3 and tile -1.
  const int64_t tile = (i - m) / Size;  // floor(i / Size)
  // Odd tiles are mirrored. For example, i = 5 and Size = 4 give m = 1 and tile 1, so the index
  // returned is 2.
  return Flip && (tile & 1) ? Size - 1 - m : m;
}

}  // namespace

bool TGPGraphics::TTarget::Resolve(const TRegion*& ClipOut) {
  if (Bitmap) {
    S = BitmapSurface(*Bitmap);
    // The whole bitmap is used at its current size, so a resize between calls is picked up.
    Cut.SetRect({0, 0, S.Width, S.Height});  // a bitmap target is drawn whole, at its size now
    ClipOut = &Cut;
    return !S.Empty();
  } else {
    // The DC is looked up again at every call, so a DC deleted since construction simply draws
    // nothing.
    detail::TDCObj* dc = detail::FindDC(Dc);
    if (!dc) return false;
    S = detail::SurfaceOf(*dc);
  }
  if (S.Empty() || Clip.IsEmpty()) return false;
  const RECT& b = Clip.Bounds();
  // A clip already inside the surface is used in place, which avoids a copy. Otherwise an
  // intersected copy goes into Cut.
  if (b.Left >= 0 && b.Top >= 0 && b.Right <= S.Width && b.Bottom <= S.Height) {
    ClipOut = &Clip;
  } else {
    Cut = Clip;
    Cut.IntersectRect({0, 0, S.Width, S.Height});
    ClipOut = &Cut;
  }
  // The result is false when the clip misses the surface entirely.
  return !ClipOut->IsEmpty();
}

TGPGraphics::TGPGraphics(HDC Dc) : FTarget(std::make_unique<TTarget>()) {
  detail::TDCObj* dc = detail::FindDC(Dc);
  if (!dc) {
    FStatus = InvalidParameter;
    // With no target, every later drawing call returns InvalidParameter.
    FTarget.reset();
    return;
  }
  FTarget->Dc = Dc;
  FTarget->Clip = dc->Effective();
  const detail::TMapping m = detail::MappingOf(*dc);
  // Only the mapping's translation is used; the origin is fixed at construction.
  FTarget->Ox = double(m.Dx);
  FTarget->Oy = double(m.Dy);
}

TGPGraphics::TGPGraphics(TGPImage* Image) : FTarget(std::make_unique<TTarget>()) {
  if (!Image) {
    FStatus = InvalidParameter;
    FTarget.reset();
    return;
  }
  FTarget->Bitmap = &Image->Bitmap32();
}

TGPGraphics::TGPGraphics(gr32::TCustomBitmap32& Bitmap) : FTarget(std::make_unique<TTarget>()) {
  FTarget->Bitmap = &Bitmap;
}

TGPGraphics::~TGPGraphics() = default;

// --- settings ----------------------------------------------------------------------------------

TStatus TGPGraphics::SetSmoothingMode(TSmoothingMode Mode) {
  // Each setter accepts only enum values inside the listed range.
  if (Mode < SmoothingModeDefault || Mode > SmoothingModeAntiAlias) return Result(InvalidParameter);
  FSmoothing = Mode;
  return Ok;
}

TStatus TGPGraphics::SetPixelOffsetMode(TPixelOffsetMode Mode) {
  if (Mode < PixelOffsetModeDefault || Mode > PixelOffsetModeHalf) return Result(InvalidParameter);
  FPixelOffset = Mode;
  return Ok;
}

TStatus TGPGraphics::SetInterpolationMode(TInterpolationMode Mode) {
  if (Mode < InterpolationModeDefault || Mode > InterpolationModeHighQualityBicubic) return Result(InvalidParameter);
  FInterpolation = Mode;
  return Ok;
}

TStatus TGPGraphics::SetCompositingQuality(TCompositingQuality Quality) {
  if (Quality < CompositingQualityDefault || Quality > CompositingQualityAssumeLinear) return Result(InvalidParameter);
  FCompositing = Quality;
  return Ok;
}

TStatus TGPGraphics::TranslateTransform(float Dx, float Dy) {
  // Non-finite offsets are refused so the accumulated translation stays finite, and successive
  // calls add up.
  if (!std::isfinite(Dx) || !std::isfinite(Dy)) return Result(InvalidParameter);
  FTranslateX += Dx;
  FTranslateY += Dy;
  return Ok;
}

TStatus TGPGraphics::ResetTransform() {
  FTranslateX = FTranslateY = 0;
  return Ok;
}

// --- mapping -----------------------------------------------------------------------------------

gr32::TFloatPoint TGPGraphics::Map(float X, float Y) const {
  // The rasteriser's pixel (x, y) covers [x, x + 1); the platform's default
  // puts pixel centres on integer coordinates, so points move by half a pixel.
  const bool half = FPixelOffset == PixelOffsetModeHalf || FPixelOffset == PixelOffsetModeHighQuality;
  // In the default mode, X = 2 with no translation maps to 2.5, the centre of rasteriser pixel 2.
  // In half mode the same point lands on the pixel's left edge.
  const double off = half ? 0.0 : 0.5;
  return {double(X) + FTranslateX + FTarget->Ox + off, double(Y) + FTranslateY + FTarget->Oy + off};
}

// --- filling -----------------------------------------------------------------------------------

TStatus TGPGraphics::Fill(const gr32::TArrayOfArrayOfFloatPoint& Polys, gr32::TPolyFillMode Rule,
                          const TGPBrush* Brush) {
  if (!FTarget) return Result(InvalidParameter);
  if (!Brush) return Result(InvalidParameter);
  const TRegion* clipP = nullptr;
  // An empty polygon set, or a target with nothing drawable, succeeds without drawing.
  if (Polys.empty() || !FTarget->Resolve(clipP)) return Result(Ok);
  const TSurface& s = FTarget->S;
  const TRegion& clip = *clipP;
  // Only AntiAlias and HighQuality keep partial coverage.
  const bool aa = FSmoothing == SmoothingModeAntiAlias || FSmoothing == SmoothingModeHighQuality;

  const auto* solid = dynamic_cast<const TGPSolidBrush*>(Brush);
  const auto* texture = dynamic_cast<const TGPTextureBrush*>(Brush);
  // Only solid and texture brushes can fill; any other brush type gives InvalidParameter.
  if (!solid && !texture) return Result(InvalidParameter);
  if (texture && texture->Texture().Empty()) return Result(InvalidParameter);

  // Where texture pixel centres lie: target pixel x has its centre at user
  // x + 0.5 - (translation + origin + offset).
  const gr32::TFloatPoint zero = Map(0, 0);
  std::vector<uint8_t> hard;  // thresholded coverage when not anti-aliasing
  std::vector<TColor32> texels;

  auto composite = [&](int32_t Y, int32_t X, int32_t Count, const uint8_t* Cov) {
    const uint8_t* cov = Cov;
    if (!aa) {
      hard.resize(size_t(Count));
      // Coverage is thresholded at half: 127 becomes 0 and 128 becomes 255.
      for (int32_t i = 0; i < Count; ++i) hard[size_t(i)] = Cov[i] >= 128 ? 255 : 0;
      cov = hard.data();
    }
    const auto& rects = clip.Rects();
    size_t i = clip.BandAtOrBelow(Y);
    // When the band found starts below Y, row Y falls in a gap between clip bands and nothing is
    // drawn.
    if (i >= rects.size() || rects[i].Top > Y) return;
    const int32_t top = rects[i].Top;
    TColor32* row = s.Row(Y);
    // The rectangles of one band share their Top, and each cuts the coverage run to its own [Left,
    // Right).
    for (; i < rects.size() && rects[i].Top == top; ++i) {
      const int32_t a = std::max(X, rects[i].Left), b = std::min(X + Count, rects[i].Right);
      if (a >= b) continue;
      if (solid) {
        gr32::BlendColorCoverage(solid->Color(), cov + (a - X), row + a, b - a);
        continue;
      }
      const gr32::TBitmap32& tex = texture->Texture();
      const TWrapMode wrap = texture->GetWrapMode();
      const bool clamp = wrap == WrapModeClamp;
      const bool flipX = wrap == WrapModeTileFlipX || wrap == WrapModeTileFlipXY;
      const bool flipY = wrap == WrapModeTileFlipY || wrap == WrapModeTileFlipXY;
      // The texture row depends only on Y, so it is computed once for each clip piece.
      const int32_t ty = Texel(Y + 0.5 - zero.Y, texture->OffsetY(), texture->ScaleY(), tex.Height(), flipY, clamp);
      if (ty < 0) continue;
      const TColor32* trow = tex.ScanLine(ty);
      const int32_t tw = tex.Width();
      // This fast path covers unscaled, unflipped tiling. The texel column steps by one and wraps;
      // for example, with tw = 8 starting at 6, the columns are 6, 7, 0, 1.
      if (texture->ScaleX() == 1 && !clamp && !flipX) {
        // Unscaled tiling: the texel column steps by one and wraps.
        const double f = std::floor(a + 0.5 - zero.X - texture->OffsetX());
        if (!(f > -1e15 && f < 1e15)) continue;
        int32_t tx = FloorMod(int64_t(f), tw);
        for (int32_t x = a; x < b; ++x) {
          const uint8_t c = cov[x - X];
          // Pixels with zero coverage are left unchanged.
          if (c) row[x] = gr32::BlendOverM(trow[tx], row[x], c);
          if (++tx == tw) tx = 0;
        }
        continue;
      }
      for (int32_t x = a; x < b; ++x) {
        const uint8_t c = cov[x - X];
        if (!c) continue;
        // Scaled, clamped or flipped textures look up each texel per pixel.
        const int32_t tx = Texel(x + 0.5 - zero.X, texture->OffsetX(), texture->ScaleX(), tw, flipX, clamp);
        if (tx >= 0) row[x] = gr32::BlendOverM(trow[tx], row[x], c);
      }
    }
  };
  // Only coverage inside the clip's bounding box is rasterised, and the composite function trims
  // each run further to the clip rectangles.
  gr32::RasterizeCoverage(Polys, Rule, clip.Bounds(), composite);
  return Result(Ok);
}

TStatus TGPGraphics::FillPath(const TGPBrush* Brush, const TGPGraphicsPath* Path) {
  if (!Path) return Result(InvalidParameter);
  if (!FTarget) return Result(InvalidParameter);
  gr32::TArrayOfArrayOfFloatPoint polys;
  for (const auto& f : Path->Figures()) {
    // Figures with fewer than three points enclose no area and are skipped.
    if (f.Points.size() < 3) continue;
    gr32::TArrayOfFloatPoint p;
    p.reserve(f.Points.size());
    for (const auto& q : f.Points) p.push_back(Map(float(q.X), float(q.Y)));
    polys.push_back(std::move(p));
  }
  // Only FillModeWinding selects the nonzero rule; every other mode fills alternately.
  return Fill(polys, Path->GetFillMode() == FillModeWinding ? gr32::pfWinding : gr32::pfAlternate, Brush);
}

TStatus TGPGraphics::FillRectangle(const TGPBrush* Brush, float X, float Y, float Width, float Height) {
  TGPGraphicsPath p;
  // A rectangle the path refuses gives InvalidParameter, and nothing is drawn.
  if (p.AddRectangle(MakeRect(X, Y, Width, Height)) != Ok) return Result(InvalidParameter);
  return FillPath(Brush, &p);
}

TStatus TGPGraphics::FillEllipse(const TGPBrush* Brush, float X, float Y, float Width, float Height) {
  TGPGraphicsPath p;
  if (p.AddEllipse(X, Y, Width, Height) != Ok) return Result(InvalidParameter);
  return FillPath(Brush, &p);
}

TStatus TGPGraphics::FillPolygon(const TGPBrush* Brush, const TGPPointF* Points, INT Count, TFillMode Mode) {
  TGPGraphicsPath p(Mode);
  if (p.AddPolygon(Points, Count) != Ok) return Result(InvalidParameter);
  return FillPath(Brush, &p);
}

// --- stroking ----------------------------------------------------------------------------------

TStatus TGPGraphics::Stroke(const std::vector<TGPGraphicsPath::TFigure>& Figures, const TGPPen* Pen) {
  if (!FTarget || !Pen) return Result(InvalidParameter);
  // A width of 0 or less, or under 1, becomes 1. For example, 0.3 gives 1 and 2.5 stays 2.5.
  const double width = Pen->GetWidth() > 0 ? std::max(1.0, double(Pen->GetWidth())) : 1.0;
  // Any join other than round or bevel is drawn as a miter.
  const gr32::TJoinStyle join = Pen->GetLineJoin() == LineJoinRound   ? gr32::jsRound
                                : Pen->GetLineJoin() == LineJoinBevel ? gr32::jsBevel
                                                                      : gr32::jsMiter;
  const TLineCap a = Pen->GetStartCap(), b = Pen->GetEndCap();
  // One cap serves both ends: round wins over square, and square wins over butt. For example, a
  // flat start with a square end is drawn square.
  const gr32::TEndStyle cap = (a == LineCapRound || b == LineCapRound)     ? gr32::esRound
                              : (a == LineCapSquare || b == LineCapSquare) ? gr32::esSquare
                                                                           : gr32::esButt;
  gr32::TArrayOfFloat dash;
  switch (Pen->GetDashStyle()) {
    case DashStyleDash: dash = {3, 1}; break;
    case DashStyleDot: dash = {1, 1}; break;
    case DashStyleDashDot: dash = {3, 1, 1, 1}; break;
    case DashStyleDashDotDot: dash = {3, 1, 1, 1, 1, 1}; break;
    default: break;
  }
  // Dash lengths are multiples of the pen width. For example, a width of 2 turns Dash into {6, 2}.
  for (double& d : dash) d *= width;

  gr32::TArrayOfArrayOfFloatPoint outline;
  for (const auto& f : Figures) {
    if (f.Points.empty()) continue;
    gr32::TArrayOfFloatPoint pts;
    pts.reserve(f.Points.size());
    for (const auto& q : f.Points) pts.push_back(Map(float(q.X), float(q.Y)));
    if (dash.empty()) {
      auto o = gr32::BuildPolyline(pts, f.Closed, width, join, cap, Pen->GetMiterLimit());
      outline.insert(outline.end(), std::make_move_iterator(o.begin()), std::make_move_iterator(o.end()));
    } else {
      // Dashes start at offset 0 for each figure, and each dash is stroked as an open line.
      const auto dashes = gr32::BuildDashedLine(pts, dash, 0, f.Closed);
      auto o = gr32::BuildPolyPolyline(dashes, false, width, join, cap, Pen->GetMiterLimit());
      outline.insert(outline.end(), std::make_move_iterator(o.begin()), std::make_move_iterator(o.end()));
    }
  }
  TGPSolidBrush brush(Pen->Color());
  // All stroke outlines are filled in one pass with the nonzero rule, so overlapping pieces of the
  // stroke are covered once rather than blended twice.
  return Fill(outline, gr32::pfWinding, &brush);
}

TStatus TGPGraphics::DrawPath(const TGPPen* Pen, const TGPGraphicsPath* Path) {
  if (!Path) return Result(InvalidParameter);
  return Stroke(Path->Figures(), Pen);
}

TStatus TGPGraphics::DrawRectangle(const TGPPen* Pen, float X, float Y, float Width, float Height) {
  TGPGraphicsPath p;
  if (p.AddRectangle(MakeRect(X, Y, Width, Height)) != Ok) return Result(InvalidParameter);
  return DrawPath(Pen, &p);
}

TStatus TGPGraphics::DrawEllipse(const TGPPen* Pen, float X, float Y, float Width, float Height) {
  TGPGraphicsPath p;
  if (p.AddEllipse(X, Y, Width, Height) != Ok) return Result(InvalidParameter);
  return DrawPath(Pen, &p);
}

TStatus TGPGraphics::DrawLine(const TGPPen* Pen, float X1, float Y1, float X2, float Y2) {
  TGPGraphicsPath p;
  if (p.AddLine(X1, Y1, X2, Y2) != Ok) return Result(InvalidParameter);
  return DrawPath(Pen, &p);
}

TStatus TGPGraphics::DrawLines(const TGPPen* Pen, const TGPPointF* Points, INT Count) {
  TGPGraphicsPath p;
  if (p.AddLines(Points, Count) != Ok) return Result(InvalidParameter);
  return DrawPath(Pen, &p);
}

// --- clearing and images -------------------------------------------------------------------------

TStatus TGPGraphics::Clear(ARGB Color) {
  if (!FTarget) return Result(InvalidParameter);
  const TRegion* clip = nullptr;
  if (!FTarget->Resolve(clip)) return Result(Ok);
  // Clear sets every pixel of every clip rectangle to Color directly, with no blending against
  // what was there.
  for (const RECT& r : clip->Rects())
    for (int32_t y = r.Top; y < r.Bottom; ++y) gr32::FillLine(FTarget->S.Row(y) + r.Left, size_t(r.Width()), Color);
  return Result(Ok);
}

TStatus TGPGraphics::DrawImage(const TGPImage* Image, float X, float Y) {
  if (!Image) return Result(InvalidParameter);
  // The image is drawn at its own pixel size.
  return DrawImage(Image, X, Y, float(Image->GetWidth()), float(Image->GetHeight()));
}

TStatus TGPGraphics::DrawImage(const TGPImage* Image, float X, float Y, float Width, float Height) {
  if (!Image) return Result(InvalidParameter);
  // The whole image is stretched to the given rectangle.
  return DrawImage(Image, MakeRect(X, Y, Width, Height), 0, 0, float(Image->GetWidth()), float(Image->GetHeight()),
                   UnitPixel);
}

TStatus TGPGraphics::DrawImage(const TGPImage* Image, const TGPRectF& Dst, float SrcX, float SrcY, float SrcWidth,
                               float SrcHeight, TUnit SrcUnit) {
  // Only pixel units are supported.
  if (!FTarget || !Image || SrcUnit != UnitPixel) return Result(InvalidParameter);
  for (float v : {Dst.X, Dst.Y, Dst.Width, Dst.Height, SrcX, SrcY, SrcWidth, SrcHeight})
    if (!std::isfinite(v)) return Result(InvalidParameter);
  const gr32::TBitmap32& img = Image->Bitmap32();
  const TRegion* clip = nullptr;
  if (img.Empty() || !FTarget->Resolve(clip)) return Result(Ok);

  // The image's pixels land on whole target pixels: the rectangle's edges
  // (translation and origin applied, no pixel offset) rounded.
  auto edge = [](double V) { return std::clamp(std::nearbyint(V), -1e9, 1e9); };
  // No pixel offset is added here, unlike in Map.
  const double ox = FTranslateX + FTarget->Ox, oy = FTranslateY + FTarget->Oy;
  const int64_t dl = int64_t(edge(Dst.X + ox)), dt = int64_t(edge(Dst.Y + oy));
  // For example, X = 10.4 with Width = 5.3 rounds to edges 10 and 16, a destination 6 pixels wide.
  const int64_t dr = int64_t(edge(double(Dst.X) + Dst.Width + ox)), db = int64_t(edge(double(Dst.Y) + Dst.Height + oy));
  // The source rectangle is rounded and clamped into the image; for example, SrcX = -3 becomes 0.
  const RECT src{int32_t(std::clamp<double>(std::nearbyint(SrcX), 0, img.Width())),
                 int32_t(std::clamp<double>(std::nearbyint(SrcY), 0, img.Height())),
                 int32_t(std::clamp<double>(std::nearbyint(double(SrcX) + SrcWidth), 0, img.Width())),
                 int32_t(std::clamp<double>(std::nearbyint(double(SrcY) + SrcHeight), 0, img.Height()))};
  if (dr <= dl || db <= dt || src.IsEmpty()) return Result(Ok);
  const int64_t dw = dr - dl, dh = db - dt;
  // A destination too large for a bitmap returns ValueOverflow.
  if (!gr32::IsValidBitmapSize(dw, dh)) return Result(ValueOverflow);

  // The visible part of the destination.
  const RECT& cb = clip->Bounds();
  // The visible part is the destination cut to the clip's bounding box.
  RECT vis{int32_t(std::max<int64_t>(dl, cb.Left)), int32_t(std::max<int64_t>(dt, cb.Top)),
           int32_t(std::min<int64_t>(dr, cb.Right)), int32_t(std::min<int64_t>(db, cb.Bottom))};
  if (vis.IsEmpty()) return Result(Ok);

  // Scale the source part to the destination size, then composite.
  gr32::TBitmap32 part;
  // The source part is copied into its own bitmap so that it can be resampled on its own.
  part.SetSize(src.Width(), src.Height());
  for (int32_t y = src.Top; y < src.Bottom; ++y)
    std::memcpy(part.ScanLine(y - src.Top), img.ScanLine(y) + src.Left, size_t(src.Width()) * 4);
  gr32::TBitmap32 scaled;
  const gr32::TBitmap32* pixels = &part;
  // Resampling happens only when the sizes differ. NearestNeighbor and LowQuality use nearest
  // sampling, and every other mode uses the draft resampler.
  if (dw != src.Width() || dh != src.Height()) {
    const bool nearest = FInterpolation == InterpolationModeNearestNeighbor ||
                         FInterpolation == InterpolationModeLowQuality;
    if (nearest)
      part.SetResampler(std::make_unique<gr32::TNearestResampler>());
    else
      part.SetResampler(std::make_unique<gr32::TDraftResampler>());
    // Opaque mode replaces the pixels of scaled rather than blending into them.
    part.SetDrawMode(gr32::dmOpaque);
    scaled.SetSize(int32_t(dw), int32_t(dh));
    scaled.Draw(scaled.BoundsRect(), part.BoundsRect(), part);
    pixels = &scaled;
  }
  const TSurface& s = FTarget->S;
  detail::ForEachClipped(*clip, vis, [&](const RECT& c) {
    for (int32_t y = c.Top; y < c.Bottom; ++y)
      gr32::BlendLine(pixels->ScanLine(int32_t(y - dt)) + (c.Left - dl), s.Row(y) + c.Left, c.Width());
  });
  return Result(Ok);
}

}  // namespace win::gp
