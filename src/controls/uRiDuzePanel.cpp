/*
 * Paints the panels' bodies into a 32-bit back buffer. TRiDuzeCustomPanel draws its colour,
 * gradient or background image first, then the centred caption, then the custom-draw event and
 * finally the border lines. The file-local helpers blend an image at an offset, copy raw
 * rectangles and lay two-colour ramps; GradientFill and TRiDuzeBorderPanel keep scratch bitmaps
 * between paints. TRiDuzeBorderPanel copies its finished body into FFrame, stretches the frame
 * image over that copy and copies back only a 2-pixel ring, so the frame replaces the edge while
 * the inside keeps the body. Its hot state comes from mouse enter and leave, focus and InControl.
 */
#include "src/controls/uRiDuzePanel.h"

#include <algorithm>
#include <cmath>

#include "platform/gr32/Blend.h"
#include "platform/gr32/Lines.h"
#include "platform/vcl/Bitmap32Canvas.h"
#include "src/drawing/uKwGR32Lib.h"
#include "src/resources/uRiDuzeResManager.h"

namespace riduze {

using gr32::TBitmap32;
using gr32::TColor32;
using vcl::TRect;

namespace {

// Src blended over Dst with its top-left at (X, Y), whatever Src's draw
// mode (the store's images are not touched).
void BlendAt(const TBitmap32& Src, TBitmap32& Dst, int X, int Y) {
  // The target range is clipped to Dst on both axes, and Src is read at the matching offset.
  // Example: X -3 with a 10-wide Src on a 100-wide Dst blends Dst columns 0 to 6 from Src columns
  // 3 to 9.
  const int x0 = std::max(0, X), y0 = std::max(0, Y);
  const int x1 = std::min(Dst.Width(), X + Src.Width()), y1 = std::min(Dst.Height(), Y + Src.Height());
  if (x0 >= x1 || y0 >= y1) return;
  for (int y = y0; y < y1; ++y)
    gr32::BlendLine(Src.PixelPtr(x0 - X, y - Y), Dst.PixelPtr(x0, y), x1 - x0);
  // BlendLine writes pixels directly, so Dst is told of the change here.
  Dst.Changed();
}

// The rectangle R of Src copied raw into Dst (clipped to both).
void CopyRect(const TBitmap32& Src, TBitmap32& Dst, TRect R) {
  // Left and Top are clipped only to 0, Right and Bottom to both bitmaps, because the two share
  // coordinates; pixels, alpha included, are copied without blending.
  R.Left = std::max({R.Left, 0});
  R.Top = std::max({R.Top, 0});
  R.Right = std::min({R.Right, Src.Width(), Dst.Width()});
  R.Bottom = std::min({R.Bottom, Src.Height(), Dst.Height()});
  if (R.Left >= R.Right || R.Top >= R.Bottom) return;
  for (int y = R.Top; y < R.Bottom; ++y)
    std::copy_n(Src.PixelPtr(R.Left, y), R.Right - R.Left, Dst.PixelPtr(R.Left, y));
}

// A two-colour ramp over R (clipped to B): angle 0 runs from C1 on the left
// edge to C2 on the right, 180 the reverse; 270 from C1 on the top edge to
// C2 on the bottom, 90 the reverse. The end colour sits on the last pixel.
void LinearGradient(TBitmap32& B, const TRect& R, TColor32 C1, TColor32 C2, int Angle) {
  // Only the angles 0, 90, 180 and 270 are read; any other value counts as vertical and not
  // reversed, the same as 270.
  const bool horizontal = Angle == 0 || Angle == 180;
  const bool reversed = Angle == 180 || Angle == 90;
  const int n = horizontal ? R.Width() : R.Height();
  if (R.Width() <= 0 || R.Height() <= 0) return;
  // Each of the four 8-bit channels is interpolated and rounded separately, so alpha ramps too.
  // Example: n 5, channel values 0 and 200, P 2 gives round(200 * 2 / 4) = 100; P 4 gives 200 on
  // the last pixel. A ramp of one pixel is all C1.
  auto colorAt = [&](int P) -> TColor32 {
    if (reversed) P = n - 1 - P;
    if (n <= 1) return C1;
    TColor32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = int((C1 >> shift) & 0xFF), b = int((C2 >> shift) & 0xFF);
      const int v = a + int(std::lround(double(b - a) * P / (n - 1)));
      out |= TColor32(v) << shift;
    }
    return out;
  };
  // Positions stay relative to R's edges after clipping, so a ramp that lies partly outside B
  // keeps its slope.
  const int x0 = std::max(R.Left, 0), x1 = std::min(R.Right, B.Width());
  const int y0 = std::max(R.Top, 0), y1 = std::min(R.Bottom, B.Height());
  if (x0 >= x1 || y0 >= y1) return;
  if (horizontal) {
    // One row computed, the others copied from it.
    TColor32* first = B.ScanLine(y0);
    for (int x = x0; x < x1; ++x) first[x] = colorAt(x - R.Left);
    for (int y = y0 + 1; y < y1; ++y) std::copy(first + x0, first + x1, B.ScanLine(y) + x0);
  } else {
    // A vertical ramp has one colour per row, so each row is a single fill.
    for (int y = y0; y < y1; ++y) gr32::FillLine(B.PixelPtr(x0, y), size_t(x1 - x0), colorAt(y - R.Top));
  }
}

}  // namespace

// --- TRiDuzeCustomPanel -----------------------------------------------------------------------

TRiDuzeCustomPanel::TRiDuzeCustomPanel(vcl::TComponent* AOwner) : TRiDuzeCustomControl(AOwner) {
  // The height is the width times 0.618, truncated: 185 * 0.618 = 114.33, giving 185 by 114.
  SetControlStyle(vcl::TControlStyle{vcl::csAcceptsControls, vcl::csCaptureMouse, vcl::csClickEvents,
                                     vcl::csDoubleClicks});
  SetBounds(Left(), Top(), 185, int(std::trunc(185 * 0.618)));
}

// Each generated setter ignores an equal value and otherwise stores it and repaints; none of them
// resizes the control or recreates the window.
#define RD_PANEL_SETTER(Name, Type)                       \
  void TRiDuzeCustomPanel::Set##Name(Type Value) {        \
    if (Value == F##Name) return;                         \
    F##Name = Value;                                      \
    Invalidate();                                         \
  }
RD_PANEL_SETTER(Color, TColor)
RD_PANEL_SETTER(Alpha, uint8_t)
RD_PANEL_SETTER(BackgroundFillType, TKwPngFillType)
RD_PANEL_SETTER(BackgroundImage, const TKwResID&)
RD_PANEL_SETTER(GradientDirection, TGradientDirection)
RD_PANEL_SETTER(GradientAlign, TGradientAlign)
RD_PANEL_SETTER(GradientSize, int32_t)
RD_PANEL_SETTER(GradientStartColor, TColor)
RD_PANEL_SETTER(GradientEndColor, TColor)
RD_PANEL_SETTER(BorderSides, TSides)
RD_PANEL_SETTER(BorderColor, TColor)
RD_PANEL_SETTER(BorderAlpha, uint8_t)
RD_PANEL_SETTER(DoubleBorder, bool)
RD_PANEL_SETTER(CaptionVisible, bool)
#undef RD_PANEL_SETTER

void TRiDuzeCustomPanel::AdjustClientRect(TRect& Rect) {
  // Example: DoubleBorder with the left and top sides shrinks (0, 0, 100, 50) to (2, 2, 100, 50).
  TRiDuzeCustomControl::AdjustClientRect(Rect);
  const int w = FDoubleBorder ? 2 : 1;
  if (FBorderSides.Contains(sdLeft)) Rect.Left += w;
  if (FBorderSides.Contains(sdTop)) Rect.Top += w;
  if (FBorderSides.Contains(sdRight)) Rect.Right -= w;
  if (FBorderSides.Contains(sdBottom)) Rect.Bottom -= w;
}

// The ramps are laid on FGradient, which is cleared to transparent, and then drawn blended over
// Bmp32, so pixels outside the ramps keep what was there. Both colours take FAlpha. The start
// colour sits at the centre (gaCenter) or at the aligned edge, and the end colour lies outward.
void TRiDuzeCustomPanel::GradientFill(TBitmap32* Bmp32) {
  const int W = Bmp32->Width(), H = Bmp32->Height();
  if (W <= 0 || H <= 0) return;
  TBitmap32& scratch = FGradient;
  scratch.SetSize(W, H);
  scratch.Clear(0);
  scratch.SetDrawMode(gr32::dmBlend);
  const TColor32 c1 = gr32::SetAlpha(gr32::Color32(FGradientStartColor), FAlpha);
  const TColor32 c2 = gr32::SetAlpha(gr32::Color32(FGradientEndColor), FAlpha);
  const int width = Width(), height = Height();
  if (FGradientDirection == gdHorizontal) {
    // Across the ramp, the rectangle spans K + 1 pixels, which is the full height and at least 2.
    int K = height - 1;
    if (K <= 0) K = 1;
    // Example: GradientSize 60 on a width of 185 gives S = 111; gaCenter then lays two 111-pixel
    // ramps out from x 92, and LinearGradient clips them at the bitmap edges.
    const int S = int(std::trunc(FGradientSize / 100.0 * width));
    switch (FGradientAlign) {
      case gaCenter: {
        const int X = width / 2;
        LinearGradient(scratch, rtl::Rect(X - S, 0, X, K + 1), c1, c2, 180);
        LinearGradient(scratch, rtl::Rect(X, 0, X + S, K + 1), c1, c2, 0);
        break;
      }
      case gaLeft: LinearGradient(scratch, rtl::Rect(0, 0, S, K + 1), c1, c2, 0); break;
      case gaRight: LinearGradient(scratch, rtl::Rect(width - S, 0, width, K + 1), c1, c2, 180); break;
    }
  } else {
    int K = width - 1;
    if (K <= 0) K = 1;
    const int S = int(std::trunc(FGradientSize / 100.0 * height));
    switch (FGradientAlign) {
      case gaCenter: {
        const int Y = height / 2;
        LinearGradient(scratch, rtl::Rect(0, Y - S, K + 1, Y), c1, c2, 90);
        LinearGradient(scratch, rtl::Rect(0, Y, K + 1, height), c1, c2, 270);
        break;
      }
      case gaLeft: LinearGradient(scratch, rtl::Rect(0, 0, K + 1, S), c1, c2, 270); break;
      case gaRight: LinearGradient(scratch, rtl::Rect(0, height - S, K + 1, height), c1, c2, 90); break;
    }
  }
  Bmp32->Draw(0, 0, scratch);
}

// The gradient path ignores Color and the background image. Alpha 0 skips the colour fill, so only
// the image, if any, lands on what the buffer already holds.
void TRiDuzeCustomPanel::DrawBody(TBitmap32* Bmp32) {
  // Path A (designing, or Alpha 255): opaque colour, no custom draw.
  const bool pathA = Designing() || FAlpha == 255;
  if (FBackgroundFillType == ftGradient) {
    GradientFill(Bmp32);
  } else {
    // The image is looked up by name on every paint; an empty name skips the lookup, and a null
    // result skips drawing.
    TRiDuzeImage* image = FBackgroundImage.empty() ? nullptr
                                                   : TRiDuzeResManagerObj()->GetImageByName(FBackgroundImage, true);
    if (FAlpha > 0) {
      const TColor32 c = gr32::SetAlpha(gr32::Color32(FColor), pathA ? 255 : FAlpha);
      Bmp32->FillRectTS(0, 0, ClientWidth(), ClientHeight(), c);
    }
    if (image) {
      // ftNormal blends the image unscaled at the DPI-scaled offsets; every other fill type goes
      // to DrawImage.
      if (FBackgroundFillType == ftNormal)
        BlendAt(*image, *Bmp32, GetDPIScaledPixels(this, FBackgroundOffsetX),
                GetDPIScaledPixels(this, FBackgroundOffsetY));
      else
        DrawImage(image, Bmp32, FBackgroundFillType);
    }
  }
  // This order sets the layering: caption over fill, custom drawing over caption, border over
  // everything.
  DrawCaption(Bmp32);
  if (!pathA && FOnCustomDraw) FOnCustomDraw(this, Bmp32);
  DrawBorder(Bmp32);
}

void TRiDuzeCustomPanel::DrawCaption(TBitmap32* Bmp32) {
  // The font is DPI-scaled before measuring so the extent matches what is drawn. Centring uses the
  // full control size; for example, Width 185 and a 45-pixel caption put x at 70.
  if (!FCaptionVisible || Caption().empty()) return;
  vcl::TBitmap32Canvas tb(*Bmp32);
  tb.Font().Assign(&Font());
  SetDPIScaledFont(this, &tb.Font());
  const vcl::TSize ext = tb.TextExtent(Caption());
  tb.Textout((Width() - ext.cx) / 2, (Height() - ext.cy) / 2, Caption());
}

void TRiDuzeCustomPanel::DrawBorder(TBitmap32* Bmp32) {
  TBitmap32& b = *Bmp32;
  rtl::TUpdateGuard update(b);
  const int W = Width(), H = Height();
  // Anti-aliased, blended, the end point left out.
  auto line = [&](int X1, int Y1, int X2, int Y2, TColor32 C) { gr32::LineAS(b, X1, Y1, X2, Y2, C, false); };
  // While designing, each bordered side gets one line in a fixed colour, and BorderColor,
  // BorderAlpha and DoubleBorder are not used.
  if (Designing()) {
    const TColor32 c = gr32::Color32(23, 180, 187, 176);
    if (FBorderSides.Contains(sdLeft)) line(0, 0, 0, H, c);
    if (FBorderSides.Contains(sdTop)) line(0, 0, W, 0, c);
    if (FBorderSides.Contains(sdRight)) line(W - 1, 0, W - 1, H, c);
    if (FBorderSides.Contains(sdBottom)) line(0, H - 1, W, H - 1, c);
    return;
  }
  const TColor32 c1 = gr32::SetAlpha(gr32::Color32(FBorderColor), FBorderAlpha);
  // The inner line is white, at the same BorderAlpha as the outer one.
  const TColor32 c2 = gr32::SetAlpha(0x00FFFFFFu, FBorderAlpha);
  if (FBorderSides.Contains(sdLeft)) {
    line(0, 0, 0, H, c1);
    if (FDoubleBorder) line(1, 1, 1, H, c2);
  }
  if (FBorderSides.Contains(sdTop)) {
    line(0, 0, W, 0, c1);
    if (FDoubleBorder) line(1, 1, W, 1, c2);
  }
  // The right and bottom lines sit on the last column or row; the size checks keep a one-pixel
  // control from getting a second line on column or row 0.
  if (FBorderSides.Contains(sdRight)) {
    if (W > 1) line(W - 1, 0, W - 1, H, c1);
    if (FDoubleBorder && W > 2 && H > 1) line(W - 2, 1, W - 2, H - 1, c2);
  }
  if (FBorderSides.Contains(sdBottom)) {
    if (W > 1 && H > 1) line(0, H - 1, W, H - 1, c1);
    if (FDoubleBorder && W > 2 && H > 2) line(1, H - 2, W - 1, H - 2, c2);
  }
}

void TRiDuzeCustomPanel::WndProc(TMessage& M) {
  TRiDuzeCustomControl::WndProc(M);
  // A font change repaints because the caption is drawn in that font.
  if (M.Msg == win::CM_FONTCHANGED) Invalidate();
}

// --- TRiDuzeBorderPanel ---------------------------------------------------------------------------

TRiDuzeBorderPanel::TRiDuzeBorderPanel(vcl::TComponent* AOwner) : TRiDuzePanel(AOwner) {
  // Alpha 0 leaves the panel path unfilled; the two frame names are resource identifiers, looked
  // up at paint time.
  SetAlpha(0);
  SetBorderSides(AllSides);
  FBorderEffectNormal = u"RiDuzeBorderNormal";
  FBorderEffectHot = u"RiDuzeBorderHot";
}

void TRiDuzeBorderPanel::SetActiveHotFrame(bool Value) {
  if (Value == FActiveHotFrame) return;
  FActiveHotFrame = Value;
  Invalidate();
}

void TRiDuzeBorderPanel::SetBorderEffectNormal(const TKwResID& Value) {
  if (Value == FBorderEffectNormal) return;
  FBorderEffectNormal = Value;
  Invalidate();
}

void TRiDuzeBorderPanel::SetBorderEffectHot(const TKwResID& Value) {
  if (Value == FBorderEffectHot) return;
  FBorderEffectHot = Value;
  Invalidate();
}

void TRiDuzeBorderPanel::SetInControl(bool Value) {
  if (Value == FInControl) return;
  FInControl = Value;
  Invalidate();
}

void TRiDuzeBorderPanel::SetOverControl(bool Value) {
  if (Value == FOverControl) return;
  FOverControl = Value;
  Invalidate();
}

// Ignored while designing, so the hot frame never appears in the designer.
void TRiDuzeBorderPanel::UpdateFrame(bool ViaMouse, bool InFocus) {
  if (Designing()) return;
  if (ViaMouse)
    FOverControl = InFocus;
  else
    FInControl = InFocus;
  Invalidate();
}

void TRiDuzeBorderPanel::AdjustClientRect(TRect& Rect) {
  // Replaces the panel's border-based shrink: children get FNCSize on every side, whatever
  // BorderSides holds.
  Rect = rtl::Rect(Rect.Left + FNCSize, Rect.Top + FNCSize, Rect.Right - FNCSize, Rect.Bottom - FNCSize);
}

void TRiDuzeBorderPanel::DrawBody(TBitmap32* Bmp32) {
  if (Designing()) {
    TRiDuzePanel::DrawBody(Bmp32);
    return;
  }
  // When not transparent, the parent's image goes under the control and the inside, 2 pixels in
  // from each edge, is filled with Color at Alpha; the outer ring is left for the frame.
  const int W = Width(), H = Height();
  if (!Transparent()) {
    DrawParentImage(this, Bmp32, rtl::Rect(Left(), Top(), Left() + W, Top() + H));
    Bmp32->FillRectTS(2, 2, W - 2, H - 2, gr32::SetAlpha(gr32::Color32(Color()), Alpha()));
  }
  // The panel body, with its fill, caption, custom drawing and border lines, is drawn only when a
  // background image is set.
  if (!BackgroundImage().empty()) TRiDuzePanel::DrawBody(Bmp32);
  if (W <= 0 || H <= 0) return;
  FFrame.SetSize(W, H);
  // FFrame starts as a copy of the body, so where no frame image is found the ring copied back
  // below is simply the body again.
  CopyRect(*Bmp32, FFrame, rtl::Rect(0, 0, W, H));
  // The hot image needs ActiveHotFrame plus at least one of focus inside, mouse over or window
  // focus.
  const bool hot = (FInControl || FOverControl || Focused()) && FActiveHotFrame;
  TRiDuzeImage* frame = TRiDuzeResManagerObj()->GetImageByName(hot ? FBorderEffectHot : FBorderEffectNormal, true);
  if (frame) StretchBitmap(frame, &FFrame, false);
  // The caption is drawn before the ring is copied back, so any part of it within 2 pixels of the
  // edge is covered by the frame.
  DrawCaption(Bmp32);
  // Only the outer 2 pixels of the frame image: the content stays inside.
  CopyRect(FFrame, *Bmp32, rtl::Rect(0, 0, W, 2));
  CopyRect(FFrame, *Bmp32, rtl::Rect(0, H - 2, W, H));
  CopyRect(FFrame, *Bmp32, rtl::Rect(0, 0, 2, H));
  CopyRect(FFrame, *Bmp32, rtl::Rect(W - 2, 0, W, H));
}

void TRiDuzeBorderPanel::WndProc(TMessage& M) {
  switch (M.Msg) {
    case win::CM_MOUSEENTER:
      TRiDuzePanel::WndProc(M);
      // The base handles the message before the frame changes. With CMMouse off, entering still
      // sets OverControl when focus is not inside, but leaving never clears it.
      if (FCMMouse || !FInControl) UpdateFrame(true, true);
      return;
    case win::CM_MOUSELEAVE:
      TRiDuzePanel::WndProc(M);
      if (FCMMouse) UpdateFrame(true, false);
      return;
    default: break;
  }
  TRiDuzePanel::WndProc(M);
}

}  // namespace riduze
