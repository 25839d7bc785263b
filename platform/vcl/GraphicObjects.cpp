/*
 * Turns pen and brush descriptions into GDI objects and tells listeners when they change. Each
 * setter and Assign compares before storing, and calls Changed, which runs the OnChange callback,
 * only when a value really differs. CreateHandle reads the current fields and returns a fresh pen
 * or brush that the caller must delete, so nothing here holds a GDI handle between calls.
 */
#include "platform/vcl/GraphicObjects.h"

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Bitmap.h"

namespace vcl {

int PenModeToROP2(TPenMode Mode) {
  // Each pen mode maps one-to-one to a raster-operation code; a value outside the enumeration
  // falls through to the copy mode after the switch.
  switch (Mode) {
    case pmBlack: return win::R2_BLACK;
    case pmWhite: return win::R2_WHITE;
    case pmNop: return win::R2_NOP;
    case pmNot: return win::R2_NOT;
    case pmCopy: return win::R2_COPYPEN;
    case pmNotCopy: return win::R2_NOTCOPYPEN;
    case pmMergePenNot: return win::R2_MERGEPENNOT;
    case pmMaskPenNot: return win::R2_MASKPENNOT;
    case pmMergeNotPen: return win::R2_MERGENOTPEN;
    case pmMaskNotPen: return win::R2_MASKNOTPEN;
    case pmMerge: return win::R2_MERGEPEN;
    case pmNotMerge: return win::R2_NOTMERGEPEN;
    case pmMask: return win::R2_MASKPEN;
    case pmNotMask: return win::R2_NOTMASKPEN;
    case pmXor: return win::R2_XORPEN;
    case pmNotXor: return win::R2_NOTXORPEN;
  }
  return win::R2_COPYPEN;
}

// --- TPen --------------------------------------------------------------------------

void TPen::Assign(const TPersistent* Source) {
  if (auto* pen = dynamic_cast<const TPen*>(Source)) {
    if (pen == this) return;
    // Equality is computed before the copy, so a listener is notified once, and not at all when
    // the source already matches.
    const bool same = FColor == pen->FColor && FWidth == pen->FWidth && FStyle == pen->FStyle && FMode == pen->FMode;
    FColor = pen->FColor;
    FWidth = pen->FWidth;
    FStyle = pen->FStyle;
    FMode = pen->FMode;
    if (!same) Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TPen::SetWidth(int32_t Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  Changed();
}

void TPen::Changed() {
  if (FOnChange) FOnChange(this);
}

win::HPEN TPen::CreateHandle() const {
  int style = int(win::PS_SOLID);
  switch (FStyle) {
    case psSolid: style = int(win::PS_SOLID); break;
    case psDash: style = int(win::PS_DASH); break;
    case psDot: style = int(win::PS_DOT); break;
    case psDashDot: style = int(win::PS_DASHDOT); break;
    case psDashDotDot: style = int(win::PS_DASHDOTDOT); break;
    case psClear: style = int(win::PS_NULL); break;
    case psInsideFrame: style = int(win::PS_INSIDEFRAME); break;
    case psUserStyle: style = int(win::PS_SOLID); break;
    case psAlternate: style = int(win::PS_DOT); break;
  }
  // Widths of zero or below become 1, so SetWidth(0) still draws a 1-pixel line.
  const int width = FWidth < 1 ? 1 : FWidth;
  // Only the low 24 bits of the converted colour are kept, which is the RGB part a COLORREF
  // carries.
  return win::CreatePen(style, width, win::COLORREF(ColorToRGB(FColor)) & 0xFFFFFFu);
}

// --- TBrush ------------------------------------------------------------------------

void TBrush::Assign(const TPersistent* Source) {
  if (auto* brush = dynamic_cast<const TBrush*>(Source)) {
    if (brush == this) return;
    // The bitmap is compared and copied as a pointer, so both brushes then refer to the same
    // borrowed TBitmap.
    const bool same = FColor == brush->FColor && FStyle == brush->FStyle && FBitmap == brush->FBitmap;
    FColor = brush->FColor;
    FStyle = brush->FStyle;
    FBitmap = brush->FBitmap;
    if (!same) Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  // A brush at bsClear always changes here: setting even its current colour switches it to bsSolid
  // and fires OnChange.
  if (Value == FColor && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TBrush::SetBitmap(TBitmap* Value) {
  if (Value == FBitmap) return;
  FBitmap = Value;
  Changed();
}

void TBrush::Changed() {
  if (FOnChange) FOnChange(this);
}

win::HBRUSH TBrush::CreateHandle() const {
  const win::COLORREF color = win::COLORREF(ColorToRGB(FColor)) & 0xFFFFFFu;
  // A non-empty bitmap takes priority over the style; its pixels are made fully opaque and
  // uploaded as a 32-bit device bitmap.
  if (FBitmap && !FBitmap->Empty()) {
    gr32::TBitmap32 pixels;
    FBitmap->ToBitmap32(pixels);
    pixels.ResetAlpha(255);
    win::HBITMAP bmp = win::CreateBitmap(pixels.Width(), pixels.Height(), 1, 32, pixels.Bits());
    if (bmp) {
      win::HBRUSH brush = win::CreatePatternBrush(bmp);  // takes a copy
      // The pattern brush keeps its own copy, so the temporary bitmap is deleted at once; if
      // either creation fails, the style below is used instead.
      win::DeleteObject(bmp);
      if (brush) return brush;
    }
  }
  switch (FStyle) {
    case bsSolid: return win::CreateSolidBrush(color);
    case bsClear: {
      // Only lbStyle is set, because a null brush reads neither colour nor hatch.
      win::LOGBRUSH lb;
      lb.lbStyle = win::BS_NULL;
      return win::CreateBrushIndirect(&lb);
    }
    case bsHorizontal: return win::CreateHatchBrush(win::HS_HORIZONTAL, color);
    case bsVertical: return win::CreateHatchBrush(win::HS_VERTICAL, color);
    case bsFDiagonal: return win::CreateHatchBrush(win::HS_FDIAGONAL, color);
    case bsBDiagonal: return win::CreateHatchBrush(win::HS_BDIAGONAL, color);
    case bsCross: return win::CreateHatchBrush(win::HS_CROSS, color);
    case bsDiagCross: return win::CreateHatchBrush(win::HS_DIAGCROSS, color);
  }
  return win::CreateSolidBrush(color);
}

}  // namespace vcl
