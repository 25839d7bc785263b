// The drawing functions declared in src/foundation/uKwComm.h: splitting,
// cropping and three-part resizing of skin images, image file conversions
// and the effects on bitmaps. They are declared with the foundation's
// common helpers, where every skinned part looks for them, and implemented
// here, where the drawing toolkit they are made of lives.
#include "src/foundation/uKwComm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/codecs/Jpeg.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gr32/Blend.h"
#include "platform/gr32/BoxBlur.h"
#include "platform/gr32/Paths.h"
#include "platform/gr32/Polygons.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/DrawText.h"
#include "src/drawing/uBitmapHelper.h"
#include "src/drawing/uKwGR32Lib.h"

namespace riduze {

// --- Splitting, cropping and three-part resizing ----------------------------------

namespace {

// More pieces than a bitmap side may have pixels is never a real strip.
constexpr int32_t kMaxPieces = gr32::kMaxBitmapSide;

// Makes a blank image with no pixels that carries Src's properties as CopyPropertiesTo sets them,
// such as its draw mode. The caller must size it before copying pixels in.
std::unique_ptr<TRiDuzeImage> NewImageLike(const gr32::TBitmap32& Src) {
  auto Img = std::make_unique<TRiDuzeImage>();
  Src.CopyPropertiesTo(*Img);
  return Img;
}

// A W x H piece of Src from (X, Y), with Src's properties.
TRiDuzeImage* CutPiece(const TRiDuzeImage& Src, int32_t X, int32_t Y, int32_t W, int32_t H) {
  // The piece is sized first, because CropBitmap32 copies exactly the destination's W x H. Release
  // hands ownership to the caller; the Result arrays hold these pieces and FreeDynImg frees them.
  auto Piece = NewImageLike(Src);
  Piece->SetSize(W, H);
  CropBitmap32(&Src, Piece.get(), X, Y);
  return Piece.release();
}

// A scaled copy without blending, nearest-neighbour. Piece is ours to change.
void StretchCopy(TRiDuzeImage& Piece, gr32::TBitmap32& Dst, const TRect& DstRect) {
  // Opaque mode makes Draw replace the target's pixels instead of blending over what SetSize left
  // there.
  Piece.SetDrawMode(gr32::dmOpaque);
  // Swapping the resampler only affects this piece, which is a temporary cut by the split.
  Piece.SetResampler(std::make_unique<gr32::TNearestResampler>());
  Dst.Draw(DstRect, Piece.BoundsRect(), Piece);
}

// Frees the pieces of a three-part resize on every way out.
struct TPiecesGuard {
  // The destructor frees every piece, so an early return or an exception between the split and the
  // end of a resize does not leak them.
  TDynRiDuzeImage Pieces;
  ~TPiecesGuard() { FreeDynImg(Pieces); }
};

}  // namespace

void CropBitmap32(const gr32::TBitmap32* Src, gr32::TBitmap32* Dst, int32_t SrcX, int32_t SrcY) {
  // Nothing is done when either bitmap is null or empty, so an unsized destination is left as it
  // is.
  if (Src == nullptr || Dst == nullptr || Src->Empty() || Dst->Empty()) return;
  // Negative offsets are clamped to 0, so a crop from (-5, 0) reads from (0, 0).
  SrcX = std::max(SrcX, 0);
  SrcY = std::max(SrcY, 0);
  const int32_t DW = Dst->Width(), DH = Dst->Height();
  // The copy width is computed in 64 bits and may be negative when SrcX is past Src's right edge;
  // the loop then copies nothing. Example: Src 10 wide, SrcX 8, Dst 5 wide gives CopyW = min(5, 2)
  // = 2.
  const int64_t CopyW = std::min<int64_t>(DW, int64_t(Src->Width()) - SrcX);
  const int64_t Rows = std::min<int64_t>(DH, int64_t(Src->Height()) - SrcY);
  {
    // The inner block ends the update guard's scope before Changed() is sent.
    rtl::TUpdateGuard update(*Dst);
    // Dst is cleared to 0 only when the copy cannot cover all of it. Uncovered columns and rows
    // then end up transparent black instead of keeping old pixels.
    if (CopyW < DW || Rows < DH) std::fill_n(Dst->Bits(), size_t(DW) * size_t(DH), gr32::TColor32(0));
    for (int64_t y = 0; CopyW > 0 && y < Rows; ++y)
      std::copy_n(Src->PixelPtr(SrcX, SrcY + int32_t(y)), size_t(CopyW), Dst->ScanLine(int32_t(y)));
  }
  Dst->Changed();
}

void ClearBmp32(gr32::TBitmap32* Bmp) {
  if (Bmp != nullptr) Bmp->SetSize(0, 0);
}

// Any old pieces in Result are freed first, so a rejected call leaves Result empty. A null Src or
// a Count outside 1..kMaxPieces gives no pieces.
void SpliteImg(const TRiDuzeImage* Src, int32_t Count, TDynRiDuzeImage& Result) {
  FreeDynImg(Result);
  // Count 0 would divide by zero; no pieces is the only sound answer.
  if (Src == nullptr || Count < 1 || Count > kMaxPieces) return;
  // The piece width is rounded to nearest, with halves going to even under the default rounding
  // mode. Width 10 with Count 4 gives 2.5, so 2, and columns 8..9 are dropped. Width 11 with Count
  // 4 gives 3, so the last piece starts at column 9 and its third column is cleared by
  // CropBitmap32.
  const int32_t PW = int32_t(std::nearbyint(double(Src->Width()) / Count));
  Result.reserve(size_t(Count));
  for (int32_t i = 0; i < Count; ++i) Result.push_back(CutPiece(*Src, PW * i, 0, PW, Src->Height()));
}

void SpliteVertImg(const TRiDuzeImage* Src, int32_t Count, TDynRiDuzeImage& Result) {
  FreeDynImg(Result);
  if (Src == nullptr || Count < 1 || Count > kMaxPieces) return;
  // The piece height is truncated. Height 10 with Count 3 gives pieces 3 high, and row 9 is
  // dropped.
  const int32_t PH = Src->Height() / Count;
  Result.reserve(size_t(Count));
  for (int32_t i = 0; i < Count; ++i) Result.push_back(CutPiece(*Src, 0, PH * i, Src->Width(), PH));
}

void SpliteHorz3Img(const TRiDuzeImage* Src, int32_t LeftRightSize, TDynRiDuzeImage& Result) {
  FreeDynImg(Result);
  if (Src == nullptr) return;
  const int32_t SW = Src->Width(), SH = Src->Height();
  // Even thirds are used when LeftRightSize is 0 or less, or is a third of the width or more.
  // Example: SW 30 with LeftRightSize 10 falls back to thirds.
  if (LeftRightSize <= 0 || LeftRightSize >= SW / 3) {
    SpliteImg(Src, 3, Result);
    return;
  }
  Result.reserve(3);
  Result.push_back(CutPiece(*Src, 0, 0, LeftRightSize, SH));
  // The middle piece takes what the two edges leave. SW 30 with LeftRightSize 4 gives pieces 4, 22
  // and 4 wide.
  Result.push_back(CutPiece(*Src, LeftRightSize, 0, SW - 2 * LeftRightSize, SH));
  Result.push_back(CutPiece(*Src, SW - LeftRightSize, 0, LeftRightSize, SH));
}

void SpliteImgTo9Block(const TRiDuzeImage* Src, TImgArray9Block& Result) {
  FreeArray9BlockImg(Result);
  if (Src == nullptr) return;
  // Result is indexed [Col][Row]. Block sides are truncated, so with a width of 10 the blocks are
  // 3 wide and column 9 is left out.
  const int32_t BW = Src->Width() / 3, BH = Src->Height() / 3;
  for (int32_t Col = 0; Col < 3; ++Col)
    for (int32_t Row = 0; Row < 3; ++Row) Result[Col][Row] = CutPiece(*Src, Col * BW, Row * BH, BW, BH);
}

// Returns h rows centred vertically, w columns wide from column 0. SH 20 with h 6 gives c = 7, so
// rows 7..12. The caller owns the result.
TRiDuzeImage* SpliteImgCenterPart(const TRiDuzeImage* Src, int32_t h, int32_t w) {
  if (Src == nullptr) return nullptr;
  const int32_t SH = Src->Height();
  const int32_t c = (SH - h) / 2;
  // When the band does not fit, a full copy of Src is returned instead. Example: SH 10 with h 12
  // gives c = -1 and c + h = 11 > 10.
  if (h <= 0 || int64_t(c) + h > SH || w <= 0 || w > Src->Width()) {
    auto Copy = std::make_unique<TRiDuzeImage>();
    Copy->Assign(*Src);
    return Copy.release();
  }
  return CutPiece(*Src, 0, c, w, h);
}

TRiDuzeImage* ResizeImg(TRiDuzeImage* Src, int32_t Width, int32_t Height) {
  if (Src == nullptr) return nullptr;
  auto Img = NewImageLike(*Src);
  // An invalid size still returns an image: an empty one with Src's properties, owned by the
  // caller.
  if (!gr32::IsValidBitmapSize(Width, Height)) return Img.release();
  Img->SetSize(Width, Height);
  StretchBitmap(Src, Img.get(), true);
  return Img.release();
}

TRiDuzeImage* ResizeHorzImg(const TRiDuzeImage* Src, int32_t Width, int32_t LeftRightSize) {
  if (Src == nullptr) return nullptr;
  auto Img = NewImageLike(*Src);
  const int32_t SH = Src->Height();
  // An unusable width returns an empty image with Src's properties rather than null.
  if (Width <= 0 || !gr32::IsValidBitmapSize(Width, SH)) return Img.release();
  Img->SetSize(Width, SH);
  TPiecesGuard G;
  // SpliteHorz3Img itself falls back to thirds for negative or oversized values.
  if (LeftRightSize != 0) SpliteHorz3Img(Src, LeftRightSize, G.Pieces);
  else SpliteImg(Src, 3, G.Pieces);
  // Both split paths leave exactly three pieces for a non-null Src, so indexes 0..2 exist.
  TRiDuzeImage& Left = *G.Pieces[0];
  TRiDuzeImage& Mid = *G.Pieces[1];
  TRiDuzeImage& Right = *G.Pieces[2];
  const int32_t LW = Left.Width(), RW = Right.Width();
  // When Width is no more than the left piece's width, only the left piece is drawn at its own
  // size, cut off by the image's right edge.
  if (LW < Width) {
    if (LeftRightSize != 0) {
      // With an explicit edge size, the middle and right pieces are drawn only when Width exceeds
      // LeftRightSize + 3; otherwise only the left piece is drawn. Example: LW = RW = 4 and Width
      // 10 put the middle on 4..6 and the right on 6..10.
      if (LeftRightSize + 3 < Width) {
        StretchCopy(Mid, *Img, {LW, 0, Width - RW, SH});
        StretchCopy(Right, *Img, {Width - RW, 0, Width, SH});
      }
      // The left piece is drawn after the others, so it covers any overlap with the middle.
      StretchCopy(Left, *Img, {0, 0, LW, SH});
    } else {
      // In the thirds case the middle ends at Width - LW. Left and right are drawn after the
      // middle and cover any overlap.
      StretchCopy(Mid, *Img, {LW, 0, Width - LW, SH});
      StretchCopy(Left, *Img, {0, 0, LW, SH});
      StretchCopy(Right, *Img, {Width - RW, 0, Width, SH});
    }
  } else {
    Img->Draw(TRect{0, 0, LW, SH}, Left.BoundsRect(), Left);
  }
  return Img.release();
}

TRiDuzeImage* ResizeVertImg(const TRiDuzeImage* Src, int32_t Height) {
  if (Src == nullptr) return nullptr;
  auto Img = NewImageLike(*Src);
  const int32_t SW = Src->Width();
  // An unusable height returns an empty image with Src's properties.
  if (Height <= 0 || !gr32::IsValidBitmapSize(SW, Height)) return Img.release();
  Img->SetSize(SW, Height);
  TPiecesGuard G;
  // The three-way split truncates heights. SH 31 gives pieces 10 high each, and the bottom row is
  // not used.
  SpliteVertImg(Src, 3, G.Pieces);
  TRiDuzeImage& Top = *G.Pieces[0];
  TRiDuzeImage& Mid = *G.Pieces[1];
  TRiDuzeImage& Bottom = *G.Pieces[2];
  const int32_t TH = Top.Height(), BH = Bottom.Height();
  // The middle piece is stretched between the top and bottom pieces, which keep their height and
  // are drawn last. Example: SH 30 and Height 25 put the middle on rows 10..15, the top on 0..10
  // and the bottom on 15..25.
  if (Mid.Height() < Height) {
    StretchCopy(Mid, *Img, {0, TH, SW, Height - BH});
    StretchCopy(Top, *Img, {0, 0, SW, TH});
    StretchCopy(Bottom, *Img, {0, Height - BH, SW, Height});
  } else if (Height > 3) {
    Img->Draw(TRect{0, 0, SW, Height}, Mid.BoundsRect(), Mid);
  } else {
    Img->Draw(TRect{0, 0, SW, Height}, Top.BoundsRect(), Top);
  }
  return Img.release();
}

// --- Image files ---------------------------------------------------------------------

String ResizeJpgImage(const String& JpgFileName, int32_t DestWidth, int32_t DestHeight) {
  // A missing file returns an empty string and writes nothing.
  if (!rtl::FileExists(JpgFileName)) return {};
  gr32::TBitmap32 Src;
  gr32::LoadJpegFromFile(JpgFileName, Src);
  gr32::TBitmap32 Dst;
  // The destination is sized to the request, and AutoStretchBitmap fills it from the loaded
  // picture.
  Dst.SetSize(DestWidth, DestHeight);
  AutoStretchBitmap(&Src, &Dst, true, 0, false);
  // The size is appended to the whole name, extension included.
  const String Name =
      JpgFileName + rtl::UTF8ToString(std::to_string(DestWidth) + "x" + std::to_string(DestHeight) + ".jpg");
  // The output name is the input name followed by the size. "a.jpg" at 100 x 50 becomes
  // "a.jpg100x50.jpg". That name is returned for the caller to use.
  gr32::SaveJpegToFile(Dst, Name, gr32::TJpegWriteOptions{});
  return Name;
}

void Bmp32ToJpg(const gr32::TBitmap32* Bmp, const String& FileName) {
  if (Bmp == nullptr) return;
  gr32::SaveJpegToFile(*Bmp, FileName, gr32::TJpegWriteOptions{});
}

// --- Effects on bitmaps ----------------------------------------------------------------

void KwBoxBlur(gr32::TBitmap32* Bmp, int32_t radius, int32_t rep) {
  // A radius of 0 or less leaves the bitmap untouched. Otherwise gr32's BoxBlur works in place,
  // and Changed() tells the bitmap's listeners.
  if (Bmp == nullptr || Bmp->Empty() || radius <= 0) return;
  gr32::BoxBlur(*Bmp, radius, rep, rep + 1, /*ThenGrey=*/true);
  Bmp->Changed();
}

// Draws a glow in ShadowColor shaped like the text. The text itself is never drawn onto Target:
// the red text goes into a white mask, the mask is blurred, and Target's pixels are pulled towards
// ShadowColor wherever the mask is not white. The two reserved parameters are ignored.
void DrawEffectText(gr32::TBitmap32* Target, const text::TFontDesc& Font, const TRect& ARect, const String& Text,
                    uint32_t Flags, int32_t /*Reserved*/, TColor ShadowColor, int32_t BlurRadius,
                    bool /*Reserved2*/) {
  // Whitespace-only text draws nothing.
  if (Target == nullptr || rtl::Trim(Text).empty() || ARect.IsEmpty()) return;
  // Work on the part of the rectangle inside the target only: the text is
  // laid out in the whole rectangle, so what is visible is unchanged, and
  // the work is bounded by the target's size.
  TRect V;
  if (!rtl::IntersectRect(V, ARect, Target->BoundsRect())) return;
  const int32_t W = V.Width(), H = V.Height();

  gr32::TBitmap32 Mask;
  Mask.SetSize(W, H);
  Mask.Clear(gr32::clWhite32);
  TRect TextRect = ARect;
  // Moves the layout rectangle into the mask's coordinates, whose origin is V's top-left corner.
  TextRect.Offset(-V.Left, -V.Top);
  text::DrawText(Mask, Text, TextRect, Flags, Font, gr32::clRed32);
  // A 1-pixel-high rectangle is fine: the blur takes any number of rows.
  KwBoxBlur(&Mask, 1, 2);

  const gr32::TColor32 G = gr32::Color32(ShadowColor);
  // Color32 yields ARGB, so red is bits 16..23 and blue is the low byte.
  const int32_t GR = (G >> 16) & 0xFF, GG = (G >> 8) & 0xFF, GB = G & 0xFF;
  // Each pass pulls every pixel towards the glow colour by the mask; the
  // passes stop early once nothing moves any more (the result is the same).
  // Where the mask is white (far from the text) nothing is pulled: a weight
  // of 255/256 there would tint the whole rectangle one level per pass.
  const int64_t Passes = 2 * int64_t(std::max(BlurRadius, 0));
  for (int64_t k = 0; k < Passes; ++k) {
    bool Moved = false;
    for (int32_t y = 0; y < H; ++y) {
      gr32::TColor32* P = Target->PixelPtr(V.Left, V.Top + y);
      const gr32::TColor32* M = Mask.ScanLine(y);
      for (int32_t x = 0; x < W; ++x) {
        // The mask's low byte is its blue channel: 255 on white, 0 on the red text, and in between
        // along the blurred edges. It is the weight kept from the current colour.
        const int32_t m = int32_t(M[x] & 0xFF);
        if (m == 255) continue;
        const gr32::TColor32 C = P[x];
        // Arithmetic shifts floor negative values, as the pull needs.
        const int32_t r = GR + ((int32_t((C >> 16) & 0xFF) - GR) * m >> 8);
        const int32_t g = GG + ((int32_t((C >> 8) & 0xFF) - GG) * m >> 8);
        const int32_t b = GB + ((int32_t(C & 0xFF) - GB) * m >> 8);
        // Target's alpha is kept and only R, G and B move.
        const gr32::TColor32 N = (C & 0xFF000000u) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
        Moved |= N != C;
        P[x] = N;
      }
    }
    if (!Moved) break;
  }
  Target->Changed();
}

// A zero-width or zero-height rectangle counts as 1, and a negative one draws nothing. Positions
// count from ARect's own corner, so a partly clipped gradient keeps the colours it would have had
// unclipped.
void FillGradient(gr32::TBitmap32* Target, TColor Color1, TColor Color2, const TRect& ARect, bool Horizontal) {
  if (Target == nullptr) return;
  int64_t W = int64_t(ARect.Right) - ARect.Left, H = int64_t(ARect.Bottom) - ARect.Top;
  if (W == 0) W = 1;
  if (H == 0) H = 1;
  if (W < 0 || H < 0) return;
  const int64_t N = Horizontal ? W : H;
  // C is the per-step fraction in 24-bit fixed point. N 256 gives C = 65536, and then (255 - 0) *
  // 65536 * 128 >> 24 = 127 at P 128. The last position, 255, gets 254, one step short of Color2.
  const int64_t C = int64_t(std::nearbyint(16777216.0 / double(N)));
  const uint32_t A = uint32_t(gr32::ColorToRGB(Color1)), B = uint32_t(gr32::ColorToRGB(Color2));
  // The colour at position P, computed in 64 bits: (end - start) * C * P
  // reaches 255 * 2^24 and more.
  auto At = [&](int64_t P) {
    auto Ch = [&](int Shift) {
      const int64_t S = (A >> Shift) & 0xFF, E = (B >> Shift) & 0xFF;
      // The clamp keeps channels on 0..255 when the floored shift of a falling channel
      // undershoots.
      return uint32_t(std::clamp<int64_t>(S + (((E - S) * C * P) >> 24), 0, 255));
    };
    // The low byte of the platform colour, which is red, moves to bits 16..23 for gr32's ARGB
    // layout. The result is opaque.
    return 0xFF000000u | (Ch(0) << 16) | (Ch(8) << 8) | Ch(16);
  };
  const int64_t X0 = std::max<int64_t>(ARect.Left, 0), X1 = std::min<int64_t>(ARect.Left + W, Target->Width());
  const int64_t Y0 = std::max<int64_t>(ARect.Top, 0), Y1 = std::min<int64_t>(ARect.Top + H, Target->Height());
  if (X1 <= X0 || Y1 <= Y0) return;
  if (Horizontal) {
    gr32::TColor32* First = Target->PixelPtr(int32_t(X0), int32_t(Y0));
    for (int64_t x = X0; x < X1; ++x) First[x - X0] = At(x - ARect.Left);
    // Only the first visible row is computed; every other row is a copy of it.
    for (int64_t y = Y0 + 1; y < Y1; ++y) std::copy_n(First, X1 - X0, Target->PixelPtr(int32_t(X0), int32_t(y)));
  } else {
    for (int64_t y = Y0; y < Y1; ++y)
      std::fill_n(Target->PixelPtr(int32_t(X0), int32_t(y)), X1 - X0, At(y - ARect.Top));
  }
  Target->Changed();
}

void ColorBlend(gr32::TBitmap32* Target, const TRect& ARect, TColor ABlendColor, int32_t ABlendValue) {
  if (Target == nullptr) return;
  TRect R;
  if (!rtl::IntersectRect(R, ARect, Target->BoundsRect())) return;
  // Only the low byte of ABlendValue counts, so 256 acts as 0 and -1 acts as 255.
  const uint32_t A = uint8_t(ABlendValue);
  const gr32::TColor32 C = gr32::Color32(ABlendColor);
  for (int32_t y = R.Top; y < R.Bottom; ++y) {
    gr32::TColor32* P = Target->PixelPtr(R.Left, y);
    for (int32_t x = 0; x < R.Width(); ++x) {
      const gr32::TColor32 D = P[x];
      // Each pixel keeps its own alpha and only its R, G and B are blended.
      P[x] = (D & 0xFF000000u) | gr32::LerpRGB(C, D, A);
    }
  }
  Target->Changed();
}

void DrawRoundRectangle(gr32::TBitmap32* Target, const TRect& ARect, TColor AColor, int32_t Radius) {
  if (Target == nullptr || ARect.IsEmpty()) return;
  // The rectangle's outline with corners rounded by Radius is filled as a polygon in AColor using
  // the alternate fill rule.
  gr32::PolygonFS(*Target, gr32::RoundRect(gr32::FloatRect(ARect), Radius), gr32::Color32(AColor), gr32::pfAlternate,
                  ARect);
}

// --- Effects on platform bitmaps, canvases and device contexts --------------------

namespace {

// The part of R that a device context can draw on (logical coordinates).
bool VisiblePart(win::HDC Dc, const TRect& R, TRect& Out) {
  win::RECT Clip;
  // GetClipBox returns 0 on failure, and then nothing is drawn.
  if (Dc == nullptr || win::GetClipBox(Dc, &Clip) == 0) return false;
  return rtl::IntersectRect(Out, R, Clip);
}

// Copies the pixels of V (logical coordinates of Dc) into Bmp, sized to V.
bool CopyOut(win::HDC Dc, const TRect& V, gr32::TBitmap32& Bmp) {
  // The temporary bitmap gets V's size, so V's top-left becomes its (0, 0).
  Bmp.SetSize(V.Width(), V.Height());
  win::TBitmapDC Mem(&Bmp);
  // A false result means either no memory device context or a failed BitBlt, and the callers then
  // draw nothing.
  return Mem.Handle() != nullptr &&
         win::BitBlt(Mem.Handle(), 0, 0, V.Width(), V.Height(), Dc, V.Left, V.Top, win::SRCCOPY) != 0;
}

void CopyIn(win::HDC Dc, const TRect& V, gr32::TBitmap32& Bmp) {
  win::TBitmapDC Mem(&Bmp);
  // The copy back ignores failure, so the device context then simply keeps its pixels.
  if (Mem.Handle() != nullptr) win::BitBlt(Dc, V.Left, V.Top, V.Width(), V.Height(), Mem.Handle(), 0, 0, win::SRCCOPY);
}

}  // namespace

void KwBoxBlur(vcl::TBitmap* Bmp, int32_t radius, int32_t rep) {
  if (Bmp == nullptr || Bmp->Empty() || radius <= 0) return;
  gr32::TBitmap32 Pic;
  // The pixels go through a gr32 bitmap and back, so the platform bitmap keeps its size; see
  // Bitmap32ToBitmap for 24-bit rows.
  BitmapToBitmap32(*Bmp, Pic);
  KwBoxBlur(&Pic, radius, rep);
  Bitmap32ToBitmap(Pic, *Bmp);
}

// Only the part of ARect inside the clip box is copied out, glowed and copied back. The text is
// still laid out in the whole ARect.
void DrawEffectText(vcl::TCanvas* ACanvas, const TRect& ARect, const String& Text, uint32_t Flags, int32_t Reserved,
                    TColor ShadowColor, int32_t BlurRadius, bool Reserved2) {
  if (ACanvas == nullptr || rtl::Trim(Text).empty() || ARect.IsEmpty()) return;
  const win::HDC Dc = ACanvas->Handle();
  TRect V;
  if (!VisiblePart(Dc, ARect, V)) return;
  gr32::TBitmap32 Bg;
  if (!CopyOut(Dc, V, Bg)) return;
  TRect R = ARect;
  // Moves ARect into the coordinates of the copied-out bitmap.
  R.Offset(-V.Left, -V.Top);
  DrawEffectText(&Bg, ACanvas->Font().Desc(), R, Text, Flags, Reserved, ShadowColor, BlurRadius, Reserved2);
  CopyIn(Dc, V, Bg);
}

void FillGradient(vcl::TCanvas* Canvas, TColor Color1, TColor Color2, const TRect& ARect, bool Horizontal) {
  if (Canvas == nullptr) return;
  // A side of 0 counts as 1, as the bitmap form does.
  TRect Full = ARect;
  if (Full.Right == Full.Left) Full.Right = int32_t(int64_t(Full.Left) + 1);
  if (Full.Bottom == Full.Top) Full.Bottom = int32_t(int64_t(Full.Top) + 1);
  const win::HDC Dc = Canvas->Handle();
  TRect V;
  if (!VisiblePart(Dc, Full, V)) return;
  gr32::TBitmap32 Bmp;
  // The gradient is drawn into a fresh bitmap, and the visible part is then replaced by it.
  Bmp.SetSize(V.Width(), V.Height());
  TRect R = ARect;
  R.Offset(-V.Left, -V.Top);
  FillGradient(&Bmp, Color1, Color2, R, Horizontal);
  CopyIn(Dc, V, Bmp);
}

void ColorBlend(win::HDC DC, const TRect& ARect, TColor ABlendColor, int32_t ABlendValue) {
  TRect V;
  if (!VisiblePart(DC, ARect, V)) return;
  gr32::TBitmap32 Solid;
  Solid.SetSize(V.Width(), V.Height());
  // A solid block of the blend colour is made, and AlphaBlend lays it over the visible part with a
  // constant alpha.
  Solid.Clear(gr32::Color32(ABlendColor));
  win::TBitmapDC Mem(&Solid);
  win::BLENDFUNCTION Bf;
  // Only the low byte of ABlendValue counts here too.
  Bf.SourceConstantAlpha = uint8_t(ABlendValue);
  win::AlphaBlend(DC, V.Left, V.Top, V.Width(), V.Height(), Mem.Handle(), 0, 0, V.Width(), V.Height(), Bf);
}

// Every pixel becomes black with the given alpha: the three colour bytes are zeroed. The bitmap is
// first made a 32-bit DIB so that each scanline holds four bytes per pixel.
void SetBitmapAlpha(vcl::TBitmap* Bmp, uint8_t Alpha) {
  if (Bmp == nullptr) return;
  Bmp->SetHandleType(vcl::bmDIB);
  Bmp->SetPixelFormat(vcl::pf32bit);
  for (int32_t y = 0; y < Bmp->Height(); ++y) {
    uint8_t* Row = Bmp->ScanLine(y);
    for (int32_t x = 0; x < Bmp->Width(); ++x, Row += 4) {
      Row[0] = Row[1] = Row[2] = 0;
      Row[3] = Alpha;
    }
  }
}

// Each corner is a quarter arc of a d x d ellipse with d = Radius / 2, so the corner radius is
// Radius / 4. Radius 20 gives quarter circles of radius 5. The arcs run clockwise from the
// top-left, and CloseFigure adds the last straight side. The caller owns the path.
std::unique_ptr<win::gp::TGPGraphicsPath> CreateRoundRectangle(const win::gp::TGPRect& Rectangle, int32_t Radius) {
  auto Path = std::make_unique<win::gp::TGPGraphicsPath>(win::gp::FillModeAlternate);
  const int32_t d = Radius / 2;
  const int32_t X = Rectangle.X, Y = Rectangle.Y, W = Rectangle.Width, H = Rectangle.Height;
  Path->AddArc(X, Y, d, d, 180.0f, 90.0f);
  Path->AddArc(X + W - d, Y, d, d, 270.0f, 90.0f);
  Path->AddArc(X + W - d, Y + H - d, d, d, 0.0f, 90.0f);
  Path->AddArc(X, Y + H - d, d, d, 90.0f, 90.0f);
  Path->CloseFigure();
  return Path;
}

void DrawRoundRectangle(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor, int32_t Radius) {
  if (ACanvas == nullptr || ARect.IsEmpty()) return;
  const win::HDC Dc = ACanvas->Handle();
  TRect V;
  // Only the visible part is read, drawn on and written back.
  if (!VisiblePart(Dc, ARect, V)) return;
  gr32::TBitmap32 Bmp;
  if (!CopyOut(Dc, V, Bmp)) return;
  Bmp.SetDrawMode(gr32::dmBlend);
  TRect R = ARect;
  R.Offset(-V.Left, -V.Top);
  DrawRoundRectangle(&Bmp, R, AColor, Radius);
  CopyIn(Dc, V, Bmp);
}

// Fills an ellipse inscribed in ARect with the picture. The picture is shrunk to fit, centred
// horizontally and laid on BgColor. Pixels of ARect outside the ellipse keep what the device
// context already had.
void DrawImageInCircle(win::HDC DC, const TRect& ARect, const win::gp::TGPImage* Img, TColor BgColor) {
  namespace gp = win::gp;
  if (DC == nullptr || ARect.IsEmpty()) return;
  const int32_t W = ARect.Width(), H = ARect.Height();
  // The size is checked before any pixels are copied out of the device context.
  if (!gr32::IsValidBitmapSize(W, H)) return;
  gr32::TBitmap32 Under;
  if (!CopyOut(DC, ARect, Under)) return;
  gr32::TBitmap32 Picture;
  Picture.SetSize(W, H);
  Picture.Clear(gr32::Color32(BgColor));
  if (Img != nullptr && Img->GetWidth() > 0 && Img->GetHeight() > 0) {
    const float IW = float(Img->GetWidth()), IH = float(Img->GetHeight());
    float DW = IW, DH = IH;
    if (IW > W || IH > H) {
      // Too wide: the width; too high: the height; both: whatever fits inside.
      const float S = IW > W && IH > H ? std::min(W / IW, H / IH) : IW > W ? W / IW : H / IH;
      DW = IW * S;
      DH = IH * S;
    }
    const float X = (W - DW) / 2;
    // The image sits against the bottom when it was too wide or not too high, and at the top
    // otherwise. The 100 x 25 example gets Y = 75.
    const float Y = IW > W || IH <= H ? H - DH : 0.0f;
    gp::TGPGraphics G(Picture);
    G.SetSmoothingMode(gp::SmoothingModeAntiAlias);
    G.SetInterpolationMode(gp::InterpolationModeHighQualityBicubic);
    G.DrawImage(Img, X, Y, DW, DH);
  }
  {
    gp::TGPBitmap Texture(Picture);
    // The brush's texture starts at the origin, so the picture's pixel (x, y) lands on Under's (x,
    // y).
    gp::TGPTextureBrush Brush(&Texture);
    gp::TGPGraphics G(Under);
    G.SetSmoothingMode(gp::SmoothingModeAntiAlias);
    // The ellipse is bounded by W - 1 and H - 1 so that it stays inside the bitmap.
    G.FillEllipse(&Brush, 0.0f, 0.0f, float(W - 1), float(H - 1));
  }
  CopyIn(DC, ARect, Under);
}

// --- Conversions ------------------------------------------------------------------------

void FreeDynPng(TPngArray& Pngs) {
  // Deleting a null entry does nothing, and the array is left empty.
  for (auto* P : Pngs) delete P;
  Pngs.clear();
}

void FreeArray9BlockPng(TPngArray9Block& Pngs) {
  for (auto& Row : Pngs)
    for (auto*& P : Row) {
      // Entries are set to null so that a second free does not delete them twice.
      delete P;
      P = nullptr;
    }
}

void FreeArray3BlockPng(TPngArray3Block& Pngs) {
  for (auto*& P : Pngs) {
    delete P;
    P = nullptr;
  }
}

void Pngs2Bmps(const TPngArray& Pngs, TArrayOfBitmap32& Bmps) {
  FreeArrayBmps(Bmps);
  // Bmps gets the same length as Pngs. A null PNG leaves a null entry, and every converted bitmap
  // is opaque.
  Bmps.assign(Pngs.size(), nullptr);
  for (size_t i = 0; i < Pngs.size(); ++i) {
    if (Pngs[i] == nullptr) continue;
    auto B = std::make_unique<gr32::TBitmap32>();
    PngToBitmap32(*Pngs[i], *B);
    B->SetDrawMode(gr32::dmOpaque);
    Bmps[i] = B.release();
  }
}

void Pngs2Bmps(const TPngArray9Block& Pngs, TArray9BlockBitmap32& Bmps, bool Blend) {
  FreeArray9BlockBmp(Bmps);
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) {
      if (Pngs[i][j] == nullptr) continue;
      auto B = std::make_unique<gr32::TBitmap32>();
      const bool Transparency = PngToBitmap32(*Pngs[i][j], *B);
      // Blend mode is chosen only when the caller asks for it and the conversion reported
      // transparency.
      B->SetDrawMode(Blend && Transparency ? gr32::dmBlend : gr32::dmOpaque);
      Bmps[i][j] = B.release();
    }
}

void Bmp32ToJpg(const gr32::TBitmap32* Bmp, vcl::TJPEGImage* Jpeg) {
  if (Bmp == nullptr || Jpeg == nullptr) return;
  vcl::TBitmap Platform;
  // The JPEG is filled through a platform bitmap copy of Bmp.
  Platform.Assign(Bmp);
  Jpeg->Assign(&Platform);
}

// --- PNG images -------------------------------------------------------------------------

namespace {

// Bytes per pixel of the colour rows when samples are whole bytes, else 0.
int32_t BytesPerPixel(const vcl::TPngImage& P) {
  // Only 8-bit samples can be copied as raw rows. Alpha lives in its own plane, so the colour
  // types with alpha count the same bytes as their plain forms.
  if (P.Header().BitDepth != 8) return 0;
  switch (P.Header().ColorType) {
    case vcl::COLOR_RGB:
    case vcl::COLOR_RGBALPHA:
      return 3;
    case vcl::COLOR_GRAYSCALE:
    case vcl::COLOR_GRAYSCALEALPHA:
      return 1;
    default:
      return 0;  // palette indices only mean something with the same palette
  }
}

// Copies W x H pixels from (SX, SY) of S to (DX, DY) of D; both areas are
// inside their images (the callers clip).
void CopyBlock(const vcl::TPngImage& S, int32_t SX, int32_t SY, vcl::TPngImage& D, int32_t DX, int32_t DY, int32_t W,
               int32_t H) {
  if (W <= 0 || H <= 0) return;
  const int32_t Bpp = BytesPerPixel(S);
  // Whole rows are copied only when both images use the same 8-bit colour type. Otherwise each
  // pixel goes through Pixels and SetPixels.
  const bool SameRows = Bpp != 0 && Bpp == BytesPerPixel(D) && S.Header().ColorType == D.Header().ColorType;
  auto HasAlpha = [](const vcl::TPngImage& P) {
    return P.Header().ColorType == vcl::COLOR_RGBALPHA || P.Header().ColorType == vcl::COLOR_GRAYSCALEALPHA;
  };
  const bool Alpha = HasAlpha(S) && HasAlpha(D);
  for (int32_t y = 0; y < H; ++y) {
    if (SameRows) {
      std::memcpy(D.Scanline(DY + y) + size_t(DX) * Bpp, S.Scanline(SY + y) + size_t(SX) * Bpp, size_t(W) * Bpp);
    } else {
      for (int32_t x = 0; x < W; ++x) D.SetPixels(DX + x, DY + y, S.Pixels(SX + x, SY + y));
    }
    // The alpha plane, one byte per pixel, is copied only when both images have one.
    if (Alpha) std::memcpy(D.AlphaScanline(DY + y) + DX, S.AlphaScanline(SY + y) + SX, size_t(W));
  }
}

// Repeats the block SrcRect of S over DstRect of D from DstRect's top-left,
// clipped to D.
void RepeatBlock(const vcl::TPngImage& S, const TRect& SrcRect, vcl::TPngImage& D, const TRect& DstRect) {
  // Tiles stay anchored at DstRect's top-left even when it is clipped. Example: a block 10 wide
  // and DstRect.Left -3 clipped to 0 give OffX 3, so the first tile is 7 wide and the next ones
  // are 10.
  const int32_t BW = SrcRect.Width(), BH = SrcRect.Height();
  if (BW <= 0 || BH <= 0) return;
  TRect Clip;
  if (!rtl::IntersectRect(Clip, DstRect, TRect{0, 0, D.Width(), D.Height()})) return;
  for (int32_t y = Clip.Top; y < Clip.Bottom;) {
    // y never lies above DstRect.Top, because Clip is inside DstRect, so the remainder is never
    // negative.
    const int32_t OffY = (y - DstRect.Top) % BH;
    const int32_t H = std::min(BH - OffY, Clip.Bottom - y);
    for (int32_t x = Clip.Left; x < Clip.Right;) {
      const int32_t OffX = (x - DstRect.Left) % BW;
      const int32_t W = std::min(BW - OffX, Clip.Right - x);
      CopyBlock(S, SrcRect.Left + OffX, SrcRect.Top + OffY, D, x, y, W, H);
      x += W;
    }
    y += H;
  }
}

// A new image of Png's format (palette and transparency chunk included),
// W x H, blank.
std::unique_ptr<vcl::TPngImage> NewPngLike(const vcl::TPngImage& Png, int32_t W, int32_t H) {
  auto P = std::make_unique<vcl::TPngImage>();
  P->Assign(&Png);
  P->Resize(0, 0);
  P->Resize(W, H);
  return P;
}

vcl::TPngImage* CutPng(const vcl::TPngImage& Png, const TRect& R) {
  // Negative sides become 0, giving an empty image, and CopyBlock copies nothing.
  auto P = NewPngLike(Png, std::max(R.Width(), 0), std::max(R.Height(), 0));
  CopyBlock(Png, R.Left, R.Top, *P, 0, 0, R.Width(), R.Height());
  return P.release();
}

// Column (or row) boundaries of three parts: sizes A, Total - A - C, C.
struct TThree {
  int32_t A, C;
};
// C takes the remainder. Total 10 gives A = 3 and C = 4, so the middle part is 3.
TThree Thirds(int32_t Total) { return {Total / 3, Total - 2 * (Total / 3)}; }

void Cut3(const vcl::TPngImage& Png, TThree T, bool Horizontal, TPngArray3Block& Result) {
  const int32_t Total = Horizontal ? Png.Width() : Png.Height();
  // Example: Total 10 with A 3 and C 4 gives boundaries 0, 3, 6 and 10.
  const int32_t Edges[4] = {0, T.A, Total - T.C, Total};
  for (int i = 0; i < 3; ++i) {
    const TRect R = Horizontal ? TRect{Edges[i], 0, Edges[i + 1], Png.Height()}
                               : TRect{0, Edges[i], Png.Width(), Edges[i + 1]};
    Result[size_t(i)] = CutPng(Png, R);
  }
}

// Nine-block resize with repeated edges and centre; L, T are the left and
// top sizes, R, B where the right column and bottom row begin (all inside).
vcl::TPngImage* NineRepeat(const vcl::TPngImage& Png, int32_t Width, int32_t Height, int32_t L, int32_t T, int32_t R,
                           int32_t B) {
  // The corners keep their source size. The edges repeat along their length, and the centre
  // repeats both ways.
  const int32_t SW = Png.Width(), SH = Png.Height();
  auto Out = NewPngLike(Png, std::max(Width, 0), std::max(Height, 0));
  if (Out->Empty()) return Out.release();
  // DR and DB are where the right column and the bottom row begin in the output. SW 30, R 20 and
  // Width 50 give DR = 40, so columns 10..40 repeat source columns 10..20 three times.
  const int32_t DR = Width - (SW - R), DB = Height - (SH - B);
  const TRect Src[3][3] = {{{0, 0, L, T}, {L, 0, R, T}, {R, 0, SW, T}},
                           {{0, T, L, B}, {L, T, R, B}, {R, T, SW, B}},
                           {{0, B, L, SH}, {L, B, R, SH}, {R, B, SW, SH}}};
  const TRect Dst[3][3] = {{{0, 0, L, T}, {L, 0, DR, T}, {DR, 0, Width, T}},
                           {{0, T, L, DB}, {L, T, DR, DB}, {DR, T, Width, DB}},
                           {{0, DB, L, Height}, {L, DB, DR, Height}, {DR, DB, Width, Height}}};
  // Centre and edges first, corners last (they win where the parts overlap).
  const int Order[9][2] = {{1, 1}, {1, 0}, {0, 1}, {1, 2}, {2, 1}, {0, 0}, {0, 2}, {2, 0}, {2, 2}};
  // When the output is smaller than the source, the parts overlap, and this order decides which
  // pixels are kept.
  for (const auto& [r, c] : Order) RepeatBlock(Png, Src[r][c], *Out, Dst[r][c]);
  return Out.release();
}

// PNG sizes use the same limit as gr32 bitmaps.
bool ValidPngSize(int32_t W, int32_t H) { return gr32::IsValidBitmapSize(W, H); }

}  // namespace

void CropPNG(const vcl::TPngImage* Source, int32_t Left, int32_t Top, int32_t Width, int32_t Height,
             vcl::TPngImage* Target) {
  // A null image on either side does nothing.
  if (Source == nullptr || Target == nullptr) return;
  // A region reaching outside Source throws. A valid one is copied to Target's top-left, cut to
  // Target's size. Target is not resized, and its other pixels are left as they were.
  if (Left < 0 || Top < 0 || Width < 0 || Height < 0 || int64_t(Left) + Width > Source->Width() ||
      int64_t(Top) + Height > Source->Height())
    throw rtl::EInvalidGraphic(u"Invalid position/size");
  CopyBlock(*Source, Left, Top, *Target, 0, 0, std::min(Width, Target->Width()), std::min(Height, Target->Height()));
}

void CopyPng(const vcl::TPngImage* Source, vcl::TPngImage* Target, int32_t XOffset) {
  if (Source == nullptr || Target == nullptr) return;
  // Copies a strip as wide as Target starting at XOffset, over Source's full height; it throws if
  // the strip runs past Source.
  CropPNG(Source, XOffset, 0, Target->Width(), Source->Height(), Target);
}

void CopyPng(const vcl::TPngImage* Source, vcl::TPngImage* Target, int32_t XOffset, int32_t YOffset) {
  if (Source == nullptr || Target == nullptr) return;
  // Copies everything from the offset to Source's right and bottom edges.
  CropPNG(Source, XOffset, YOffset, Source->Width() - XOffset, Source->Height() - YOffset, Target);
}

void FillPng(const vcl::TPngImage* Source, vcl::TPngImage* Target, int32_t X, int32_t Y, int32_t Width,
             int32_t Height) {
  // Tiles all of Source over the rectangle, clipped to Target. Negative X or Y moves the start to
  // 0 without shortening the width, and the ends are capped at INT32_MAX.
  if (Source == nullptr || Target == nullptr || Source->Empty()) return;
  X = std::max(X, 0);
  Y = std::max(Y, 0);
  RepeatBlock(*Source, {0, 0, Source->Width(), Source->Height()}, *Target,
              {X, Y, int32_t(std::min<int64_t>(int64_t(X) + std::max(Width, 0), INT32_MAX)),
               int32_t(std::min<int64_t>(int64_t(Y) + std::max(Height, 0), INT32_MAX))});
}

void SplitePng(const vcl::TPngImage* Png, int32_t Count, TPngArray& Result) {
  FreeDynPng(Result);
  if (Png == nullptr || Count < 1 || Count > kMaxPieces) return;
  // The width is truncated. Width 10 with Count 3 gives pieces 3 wide, and column 9 is dropped.
  const int32_t PW = Png->Width() / Count;
  Result.reserve(size_t(Count));
  for (int32_t i = 0; i < Count; ++i) Result.push_back(CutPng(*Png, {PW * i, 0, PW * (i + 1), Png->Height()}));
}

void SplitePngTo3horzBlock(const vcl::TPngImage* Png, TPngArray3Block& Result) {
  FreeArray3BlockPng(Result);
  if (Png == nullptr) return;
  Cut3(*Png, Thirds(Png->Width()), true, Result);
}

void SplitePngTo3horzBlock(const vcl::TPngImage* Png, int32_t LeftRightSize, TPngArray3Block& Result) {
  FreeArray3BlockPng(Result);
  if (Png == nullptr) return;
  // Falls back to thirds under the same rule as SpliteHorz3Img.
  if (LeftRightSize <= 0 || LeftRightSize >= Png->Width() / 3) Cut3(*Png, Thirds(Png->Width()), true, Result);
  else Cut3(*Png, {LeftRightSize, LeftRightSize}, true, Result);
}

void SplitePngTo3vertBlock(const vcl::TPngImage* Png, TPngArray3Block& Result) {
  FreeArray3BlockPng(Result);
  if (Png == nullptr) return;
  Cut3(*Png, Thirds(Png->Height()), false, Result);
}

void SplitePngTo9Block(const vcl::TPngImage* Png, TPngArray9Block& Result) {
  FreeArray9BlockPng(Result);
  if (Png == nullptr) return;
  const int32_t W = Png->Width(), H = Png->Height();
  // The last column and row take the remainder: width 10 gives widths 3, 3 and 4. Result is
  // indexed [row][column].
  const int32_t Xs[4] = {0, W / 3, 2 * (W / 3), W}, Ys[4] = {0, H / 3, 2 * (H / 3), H};
  for (size_t r = 0; r < 3; ++r)
    for (size_t c = 0; c < 3; ++c) Result[r][c] = CutPng(*Png, {Xs[c], Ys[r], Xs[c + 1], Ys[r + 1]});
}

vcl::TPngImage* ResizeHorzPng(const vcl::TPngImage* Png, int32_t Width, int32_t LeftRightSize) {
  if (Png == nullptr) return nullptr;
  const int32_t SW = Png->Width(), SH = Png->Height();
  // An unusable width gives an empty 0 x 0 image in Png's format.
  if (Width <= 0 || !ValidPngSize(Width, SH)) return NewPngLike(*Png, 0, 0).release();
  const TThree T =
      LeftRightSize <= 0 || LeftRightSize >= SW / 3 ? Thirds(SW) : TThree{LeftRightSize, LeftRightSize};
  // When the left part alone is at least Width, the output is just Png's first Width columns.
  if (T.A >= Width) {
    auto Out = NewPngLike(*Png, Width, SH);
    CopyBlock(*Png, 0, 0, *Out, 0, 0, Width, SH);
    return Out.release();
  }
  // With a top of 0 and a bottom at SH, only the middle band of blocks has height, so this works
  // as a three-part horizontal repeat.
  return NineRepeat(*Png, Width, SH, T.A, 0, SW - T.C, SH);
}

vcl::TPngImage* ResizeVertPng(const vcl::TPngImage* Png, int32_t Height) {
  if (Png == nullptr) return nullptr;
  const int32_t SW = Png->Width(), SH = Png->Height();
  if (Height <= 0 || !ValidPngSize(SW, Height)) return NewPngLike(*Png, 0, 0).release();
  const TThree T = Thirds(SH);
  // When the top part alone is at least Height, the output is just Png's first Height rows.
  if (T.A >= Height) {
    auto Out = NewPngLike(*Png, SW, Height);
    CopyBlock(*Png, 0, 0, *Out, 0, 0, SW, Height);
    return Out.release();
  }
  return NineRepeat(*Png, SW, Height, 0, T.A, SW, SH - T.C);
}

vcl::TPngImage* ResizePng(const vcl::TPngImage* Png, int32_t Width, int32_t Height, const TRect& Insets) {
  if (Png == nullptr) return nullptr;
  // Negative sizes are checked as 0, and NineRepeat then returns an empty image for them.
  if (!ValidPngSize(std::max(Width, 0), std::max(Height, 0))) return NewPngLike(*Png, 0, 0).release();
  const int32_t SW = Png->Width(), SH = Png->Height();
  const TRect& I = Insets;
  // Insets are used as the left, top, right and bottom boundaries only when they are ordered and
  // lie inside the image; otherwise thirds are used.
  const bool Fits = I.Left >= 0 && I.Left <= I.Right && I.Right <= SW && I.Top >= 0 && I.Top <= I.Bottom &&
                    I.Bottom <= SH;
  if (Fits) return NineRepeat(*Png, Width, Height, I.Left, I.Top, I.Right, I.Bottom);
  const TThree TX = Thirds(SW), TY = Thirds(SH);
  return NineRepeat(*Png, Width, Height, TX.A, TY.A, SW - TX.C, SH - TY.C);
}

vcl::TPngImage* ResizePng(const vcl::TPngImage* Png, int32_t Width, int32_t Height) {
  // Insets of -1 never fit, so this form always cuts in thirds.
  return ResizePng(Png, Width, Height, TRect{-1, -1, -1, -1});
}

void ExtendPicture(const vcl::TPngImage* Png, vcl::TBitmap* Target) {
  if (Png == nullptr || Target == nullptr || Png->Empty() || Target->Empty()) return;
  // The PNG is stretched to the target's size by repeating its edges and centre, drawn at (0, 0),
  // and freed when the function returns.
  std::unique_ptr<vcl::TPngImage> Big(ResizePng(Png, Target->Width(), Target->Height()));
  Target->Canvas().Draw(0, 0, Big.get());
}

}  // namespace riduze
