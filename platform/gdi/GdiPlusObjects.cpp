// GDI+ images, brushes, pens and paths.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/codecs/ImageFile.h"
#include "platform/gdi/GdiPlus.h"
#include "platform/gr32/Paths.h"
#include "platform/rtl/Exceptions.h"

namespace win::gp {

// --- images ---------------------------------------------------------------------------

namespace {

// Runs Load and turns its exceptions into a status. The specific rtl exceptions are caught before
// std::exception so they are matched first. Open and not-found errors give FileNotFound; an
// unrecognised graphic gives UnknownImageFormat; any other std::exception gives GenericError. The
// last two clear the bitmap.
TStatus LoadInto(gr32::TBitmap32& Dst, auto&& Load) {
  try {
    Load();
    return Ok;
  } catch (const rtl::EFOpenError&) {
    return FileNotFound;
  } catch (const rtl::EFileNotFound&) {
    return FileNotFound;
  } catch (const rtl::EInvalidGraphic&) {
    Dst.SetSize(0, 0);
    return UnknownImageFormat;
  } catch (const std::exception&) {
    Dst.SetSize(0, 0);
    return GenericError;
  }
}

}  // namespace

// On any failure the bitmap is cleared again here, because LoadInto leaves it untouched on the two
// FileNotFound paths, so a failed load always leaves an empty image.
TGPImage::TGPImage(const rtl::String& FileName) {
  FStatus = LoadInto(FBitmap, [&] { gr32::LoadImageFromFile(FileName, FBitmap); });
  if (FStatus != Ok) FBitmap.SetSize(0, 0);
}

TGPImage::TGPImage(rtl::TStream& Stream) {
  FStatus = LoadInto(FBitmap, [&] {
    // Checking the format first makes an unrecognised stream report UnknownImageFormat instead of
    // whatever the loader would throw.
    if (gr32::DetectImageFormat(Stream) == gr32::TImageFormat::Unknown) throw rtl::EInvalidGraphic(u"Unknown image format");
    gr32::LoadImageFromStream(Stream, FBitmap);
  });
  if (FStatus != Ok) FBitmap.SetSize(0, 0);
}

// A copy of the pixels; FStatus keeps its default of Ok.
TGPImage::TGPImage(const gr32::TCustomBitmap32& Bitmap) { FBitmap.Assign(Bitmap); }

TGPImage::~TGPImage() = default;

// The clone is built from a copy of the pixels only, so its status starts at Ok whatever this
// image's status is.
std::unique_ptr<TGPImage> TGPImage::Clone() const { return std::make_unique<TGPImage>(FBitmap); }

// A rejected size leaves the bitmap in its default empty state and records InvalidParameter.
TGPBitmap::TGPBitmap(INT Width, INT Height) {
  if (Width <= 0 || Height <= 0 || !gr32::IsValidBitmapSize(Width, Height)) {
    FStatus = InvalidParameter;
    return;
  }
  FBitmap.SetSize(Width, Height);
}

// Out-of-range coordinates or a null Color return InvalidParameter without recording it, so
// GetLastStatus is unchanged.
TStatus TGPBitmap::GetPixel(INT X, INT Y, ARGB* Color) const {
  if (!Color || X < 0 || Y < 0 || X >= FBitmap.Width() || Y >= FBitmap.Height()) return InvalidParameter;
  *Color = FBitmap.Pixel(X, Y);
  return Ok;
}

TStatus TGPBitmap::SetPixel(INT X, INT Y, ARGB Color) {
  if (X < 0 || Y < 0 || X >= FBitmap.Width() || Y >= FBitmap.Height()) return InvalidParameter;
  FBitmap.SetPixel(X, Y, Color);
  return Ok;
}

// --- brushes ------------------------------------------------------------------------------

TStatus TGPSolidBrush::GetColor(ARGB* Color) const {
  if (!Color) return InvalidParameter;
  *Color = FColor;
  return Ok;
}

TStatus TGPSolidBrush::SetColor(ARGB Color) {
  FColor = Color;
  return Ok;
}

// A null or empty image leaves the texture empty and records InvalidParameter.
TGPTextureBrush::TGPTextureBrush(const TGPImage* Image, TWrapMode WrapMode) : FWrap(WrapMode) {
  if (!Image || Image->GetWidth() == 0 || Image->GetHeight() == 0) {
    FStatus = InvalidParameter;
    return;
  }
  FTexture.Assign(Image->Bitmap32());
}

TGPTextureBrush::TGPTextureBrush(const TGPImage* Image, TWrapMode WrapMode, const TGPRectF& DstRect)
    : FWrap(WrapMode) {
  if (!Image || Image->GetWidth() == 0 || Image->GetHeight() == 0 || !std::isfinite(DstRect.X) ||
      !std::isfinite(DstRect.Y) || !std::isfinite(DstRect.Width) || !std::isfinite(DstRect.Height)) {
    FStatus = InvalidParameter;
    return;
  }
  const gr32::TBitmap32& src = Image->Bitmap32();
  // Edges are rounded to whole pixels and clamped to the image; r and b are clamped to at least l
  // and t. Example on an 8x8 image with {-2.4, 3.6, 10, 5}: l = 0, t = 4, r = lround(7.6) = 8, b =
  // lround(8.6) = 9, clamped to 8, giving an 8x4 texture.
  const int32_t l = std::clamp(int32_t(std::lround(DstRect.X)), 0, src.Width());
  const int32_t t = std::clamp(int32_t(std::lround(DstRect.Y)), 0, src.Height());
  const int32_t r = std::clamp(int32_t(std::lround(double(DstRect.X) + DstRect.Width)), l, src.Width());
  const int32_t b = std::clamp(int32_t(std::lround(double(DstRect.Y) + DstRect.Height)), t, src.Height());
  // A rectangle wholly outside the image, or narrower than half a pixel, clamps to zero size and
  // is rejected.
  if (r <= l || b <= t) {
    FStatus = InvalidParameter;
    return;
  }
  FTexture.SetSize(r - l, b - t);
  for (int32_t y = t; y < b; ++y)
    std::copy(src.ScanLine(y) + l, src.ScanLine(y) + r, FTexture.ScanLine(y - t));
}

// Offsets add up across calls and are not multiplied by the current scale.
TStatus TGPTextureBrush::TranslateTransform(float Dx, float Dy) {
  if (!std::isfinite(Dx) || !std::isfinite(Dy)) return FStatus = InvalidParameter;
  FOffsetX += Dx;
  FOffsetY += Dy;
  return Ok;
}

// Scales multiply across calls. Zero is rejected because sampling divides the target position by
// the scale; negative values are accepted.
TStatus TGPTextureBrush::ScaleTransform(float Sx, float Sy) {
  if (!std::isfinite(Sx) || !std::isfinite(Sy) || Sx == 0 || Sy == 0) return FStatus = InvalidParameter;
  FScaleX *= Sx;
  FScaleY *= Sy;
  return Ok;
}

TStatus TGPTextureBrush::ResetTransform() {
  FOffsetX = FOffsetY = 0;
  FScaleX = FScaleY = 1;
  return Ok;
}

TStatus TGPTextureBrush::SetWrapMode(TWrapMode Mode) {
  if (Mode < WrapModeTile || Mode > WrapModeClamp) return FStatus = InvalidParameter;
  FWrap = Mode;
  return Ok;
}

// --- pens -----------------------------------------------------------------------------------

TStatus TGPPen::SetColor(ARGB Color) {
  FColor = Color;
  return Ok;
}

TStatus TGPPen::GetColor(ARGB* Color) const {
  if (!Color) return InvalidParameter;
  *Color = FColor;
  return Ok;
}

TStatus TGPPen::SetWidth(float Width) {
  // A width of zero is accepted.
  if (!std::isfinite(Width) || Width < 0) return FStatus = InvalidParameter;
  FWidth = Width;
  return Ok;
}

TStatus TGPPen::SetLineJoin(TLineJoin Join) {
  if (Join < LineJoinMiter || Join > LineJoinMiterClipped) return FStatus = InvalidParameter;
  FJoin = Join;
  return Ok;
}

TStatus TGPPen::SetStartCap(TLineCap Cap) {
  if (Cap < LineCapFlat || Cap > LineCapTriangle) return FStatus = InvalidParameter;
  FStartCap = Cap;
  return Ok;
}

TStatus TGPPen::SetEndCap(TLineCap Cap) {
  if (Cap < LineCapFlat || Cap > LineCapTriangle) return FStatus = InvalidParameter;
  FEndCap = Cap;
  return Ok;
}

// The third argument is ignored. The start cap is set first, so an invalid end cap still leaves
// the new start cap in place.
TStatus TGPPen::SetLineCap(TLineCap StartCap, TLineCap EndCap, int) {
  const TStatus s = SetStartCap(StartCap);
  return s != Ok ? s : SetEndCap(EndCap);
}

TStatus TGPPen::SetMiterLimit(float Limit) {
  if (!std::isfinite(Limit)) return FStatus = InvalidParameter;
  // Limits below 1 are raised to 1, so 0.5 becomes 1.
  FMiterLimit = std::max(1.0f, Limit);
  return Ok;
}

TStatus TGPPen::SetDashStyle(TDashStyle Style) {
  if (Style < DashStyleSolid || Style > DashStyleDashDotDot) return FStatus = InvalidParameter;
  FDash = Style;
  return Ok;
}

// --- paths ------------------------------------------------------------------------------------

namespace {

// Also used as the flattening tolerance for Béziers.
constexpr double kArcTolerance = 0.1;  // pixels between an arc and its chords
// Points per figure beyond which further points are dropped (and the path
// reports ValueOverflow).
constexpr size_t kMaxFigurePoints = size_t(1) << 20;

bool Finite(float V) { return std::isfinite(V); }

}  // namespace

TGPGraphicsPath::TFigure& TGPGraphicsPath::OpenFigure() {
  // The last figure is reused only while it is open and no new figure was requested.
  if (FStartNew || FFigures.empty() || FFigures.back().Closed) {
    FFigures.emplace_back();
    FStartNew = false;
  }
  return FFigures.back();
}

void TGPGraphicsPath::Append(TFigure& F, gr32::TFloatPoint P) {
  // A point equal to the previous one is dropped, so joined segments share their end point. For
  // example, AddLine(0,0,5,0) then AddLine(5,0,5,5) gives three points. On overflow the point is
  // lost and FStatus is set, but the calling Add method still returns Ok.
  if (!F.Points.empty() && F.Points.back() == P) return;
  if (F.Points.size() >= kMaxFigurePoints) {
    FStatus = ValueOverflow;
    return;
  }
  F.Points.push_back(P);
}

TStatus TGPGraphicsPath::AddLine(float X1, float Y1, float X2, float Y2) {
  // Validation comes before OpenFigure, so a rejected call does not start an empty figure.
  if (!Finite(X1) || !Finite(Y1) || !Finite(X2) || !Finite(Y2)) return Fail(InvalidParameter);
  TFigure& f = OpenFigure();
  Append(f, {X1, Y1});
  Append(f, {X2, Y2});
  return Ok;
}

TStatus TGPGraphicsPath::AddLines(const TGPPointF* Points, INT Count) {
  // Every point is checked before the figure is opened, so one bad point leaves the path
  // unchanged.
  if (!Points || Count < 1) return Fail(InvalidParameter);
  for (INT i = 0; i < Count; ++i)
    if (!Finite(Points[i].X) || !Finite(Points[i].Y)) return Fail(InvalidParameter);
  TFigure& f = OpenFigure();
  for (INT i = 0; i < Count; ++i) Append(f, {Points[i].X, Points[i].Y});
  return Ok;
}

TStatus TGPGraphicsPath::AddArc(float X, float Y, float Width, float Height, float StartAngle, float SweepAngle) {
  if (!Finite(X) || !Finite(Y) || !Finite(Width) || !Finite(Height) || !Finite(StartAngle) || !Finite(SweepAngle) ||
      Width <= 0 || Height <= 0)
    return Fail(InvalidParameter);
  const double rx = Width / 2.0, ry = Height / 2.0, cx = X + rx, cy = Y + ry;
  // Sweeps beyond a full turn are cut to one turn.
  const double sweep = std::clamp<double>(SweepAngle, -360.0, 360.0);
  // The angles are directions from the centre; the ellipse's parameter of
  // the point in direction a is atan2(sin a / ry, cos a / rx).
  auto param = [&](double Deg) {
    const double a = Deg * std::numbers::pi / 180.0;
    // This is the comment's atan2 with both arguments multiplied by rx·ry, which is positive.
    // Example: rx = 2, ry = 1, a = 45° gives t ≈ 63.4°, and the point (cx + 0.894, cy + 0.894)
    // lies in the 45° direction.
    const double t = std::atan2(std::sin(a) * rx, std::cos(a) * ry);
    // t lies in a's quadrant: add a's whole turns so sweeps stay monotonic.
    const double tt = t + 2 * std::numbers::pi * std::round((a - t) / (2 * std::numbers::pi));
    return tt;
  };
  const double t0 = param(StartAngle);
  double t1 = param(double(StartAngle) + sweep);
  // A full sweep maps start and end to the same parameter, so the end is set one whole turn away
  // in the sweep's direction.
  if (std::fabs(sweep) >= 360.0) t1 = t0 + (sweep > 0 ? 2 : -2) * std::numbers::pi;
  // Steps within the tolerance: the chord of angle d on radius r deviates
  // by r(1 - cos(d/2)).
  const double r = std::max(rx, ry);
  // For r = 10, d = 2·acos(0.99) ≈ 0.283 rad, so a quarter arc (1.571 rad) needs ceil(5.55) = 6
  // steps. Radii within the tolerance use quarter turns.
  const double d = r > kArcTolerance ? 2 * std::acos(1 - kArcTolerance / r) : std::numbers::pi / 2;
  const int steps = int(std::clamp(std::ceil(std::fabs(t1 - t0) / d), 1.0, double(gr32::kMaxCircleSteps)));
  TFigure& f = OpenFigure();
  // Makes steps + 1 points, including both ends. The first may merge with the figure's previous
  // end point through Append.
  for (int i = 0; i <= steps; ++i) {
    const double t = t0 + (t1 - t0) * i / steps;
    Append(f, {cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
  return Ok;
}

TStatus TGPGraphicsPath::AddBezier(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4) {
  for (float v : {X1, Y1, X2, Y2, X3, Y3, X4, Y4})
    if (!Finite(v)) return Fail(InvalidParameter);
  TFigure& f = OpenFigure();
  // The start point is appended first; Append drops any repeat of it.
  Append(f, {X1, Y1});
  gr32::TArrayOfFloatPoint pts;
  gr32::FlattenCubic(pts, {X1, Y1}, {X2, Y2}, {X3, Y3}, {X4, Y4}, kArcTolerance);
  for (const auto& p : pts) Append(f, p);
  return Ok;
}

TStatus TGPGraphicsPath::AddRectangle(const TGPRectF& R) {
  if (!Finite(R.X) || !Finite(R.Y) || !Finite(R.Width) || !Finite(R.Height)) return Fail(InvalidParameter);
  // An empty rectangle is not an error and adds nothing.
  if (R.Width <= 0 || R.Height <= 0) return Ok;
  // The rectangle goes in as its own closed figure, bypassing OpenFigure. Setting FStartNew keeps
  // later lines from attaching to it.
  FFigures.push_back({gr32::Rectangle(gr32::FloatRect(R.X, R.Y, double(R.X) + R.Width, double(R.Y) + R.Height)), true});
  FStartNew = true;
  return Ok;
}

TStatus TGPGraphicsPath::AddEllipse(float X, float Y, float Width, float Height) {
  if (!Finite(X) || !Finite(Y) || !Finite(Width) || !Finite(Height)) return Fail(InvalidParameter);
  if (Width <= 0 || Height <= 0) return Ok;
  FFigures.push_back({gr32::Ellipse(gr32::FloatRect(X, Y, double(X) + Width, double(Y) + Height)), true});
  FStartNew = true;
  return Ok;
}

TStatus TGPGraphicsPath::AddPolygon(const TGPPointF* Points, INT Count) {
  // Points are gathered in a local figure, so a non-finite point leaves the path unchanged.
  if (!Points || Count < 3) return Fail(InvalidParameter);
  TFigure f;
  for (INT i = 0; i < Count; ++i) {
    if (!Finite(Points[i].X) || !Finite(Points[i].Y)) return Fail(InvalidParameter);
    Append(f, {Points[i].X, Points[i].Y});
  }
  f.Closed = true;
  FFigures.push_back(std::move(f));
  FStartNew = true;
  return Ok;
}

TStatus TGPGraphicsPath::StartFigure() {
  FStartNew = true;
  return Ok;
}

TStatus TGPGraphicsPath::CloseFigure() {
  // After StartFigure or an added closed shape, the last figure is not closed again; only a figure
  // that received segments since then is closed.
  if (!FFigures.empty() && !FStartNew) FFigures.back().Closed = true;
  FStartNew = true;
  return Ok;
}

TStatus TGPGraphicsPath::CloseAllFigures() {
  for (TFigure& f : FFigures) f.Closed = true;
  FStartNew = true;
  return Ok;
}

// Restores the Alternate fill mode whatever mode the path was constructed with, and clears the
// recorded status.
TStatus TGPGraphicsPath::Reset() {
  FFigures.clear();
  FStartNew = true;
  FFillMode = FillModeAlternate;
  FStatus = Ok;
  return Ok;
}

TStatus TGPGraphicsPath::SetFillMode(TFillMode Mode) {
  if (Mode != FillModeAlternate && Mode != FillModeWinding) return Fail(InvalidParameter);
  FFillMode = Mode;
  return Ok;
}

INT TGPGraphicsPath::GetPointCount() const {
  size_t n = 0;
  for (const TFigure& f : FFigures) n += f.Points.size();
  // Clamped so a huge total cannot wrap a negative INT.
  return INT(std::min<size_t>(n, INT32_MAX));
}

TStatus TGPGraphicsPath::GetBounds(TGPRectF* Bounds) const {
  if (!Bounds) return InvalidParameter;
  // Starts inverted; with no points l stays above r, and the bounds come out as an all-zero
  // rectangle.
  double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  for (const TFigure& f : FFigures)
    for (const auto& p : f.Points) {
      l = std::min(l, p.X);
      t = std::min(t, p.Y);
      r = std::max(r, p.X);
      b = std::max(b, p.Y);
    }
  *Bounds = l <= r ? TGPRectF{float(l), float(t), float(r - l), float(b - t)} : TGPRectF{};
  return Ok;
}

}  // namespace win::gp
