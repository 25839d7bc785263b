/*
 * Implements the shared behaviour of TGraphic and two pixel helpers. Resizing is refused by
 * default. Transparency and modification changes go through Changed, which marks the graphic
 * modified and fires OnChange. Files are read and written through the stream methods, and saving
 * passes through an in-memory buffer. DrawTransparent converts the graphic to straight ARGB pixels
 * and passes them to DrawBitmap32, which prepares the pixels for the draw kind and then picks
 * AlphaBlend, BitBlt or StretchBlt.
 */
#include "platform/vcl/Graphic.h"

#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/vcl/Canvas.h"

namespace vcl {

using gr32::TColor32;

void TGraphic::SetSize(int32_t AWidth, int32_t AHeight) {
  (void)AWidth;
  (void)AHeight;
  // Resizable classes override SetSize. The default SetWidth and SetHeight also end up here, so
  // they raise as well.
  throw EInvalidGraphic(u"Cannot change the size of a " + ClassName());
}

void TGraphic::SetTransparent(bool Value) {
  // Setting the same value does nothing, so OnChange fires only on a real change.
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed(this);
}

void TGraphic::SetModified(bool Value) {
  // Clearing the flag fires no event; only setting it counts as a change.
  if (Value)
    Changed(this);
  else
    FModified = false;
}

void TGraphic::Changed(TObject* Sender) {
  (void)Sender;
  FModified = true;
  if (FOnChange) FOnChange(this);
}

void TGraphic::LoadFromFile(const String& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyNone);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const String& FileName) const {
  // Encode first, so that a graphic that cannot be saved leaves no file.
  TMemoryStream data;
  SaveToStream(data);
  TFileStream stream(FileName, fmCreate);
  data.SetPosition(0);
  stream.CopyFrom(data, 0);
}

void TGraphic::DrawTransparent(TCanvas& ACanvas, const TRect& Rect, uint8_t Opacity) const {
  if (Empty()) return;
  gr32::TBitmap32 pixels;
  // ToBitmap32 gives straight alpha, which is why the Blend kind is used rather than
  // BlendPremultiplied.
  ToBitmap32(pixels);
  DrawBitmap32(ACanvas, Rect, pixels, TBitmap32DrawKind::Blend, Opacity);
}

void TGraphic::AssignTo(TPersistent* Dest) const {
  if (auto* bmp = dynamic_cast<gr32::TCustomBitmap32*>(Dest)) {
    ToBitmap32(*bmp);
    return;
  }
  TPersistent::AssignTo(Dest);
}

void CopyPixels32(const gr32::TCustomBitmap32& Src, gr32::TCustomBitmap32& Dst) {
  // Copying a bitmap onto itself would do nothing, and this return keeps memcpy from getting
  // overlapping ranges.
  if (&Src == &Dst) return;
  {
    // The guard holds back Dst's notifications while it is resized and filled. The single Changed
    // after the block is the only one callers see.
    rtl::TUpdateGuard update(Dst);
    Dst.SetSize(Src.Width(), Src.Height());
    // An empty source has no pixels to copy, so Dst is only resized.
    if (!Src.Empty())
      std::memcpy(Dst.Bits(), Src.Bits(), size_t(Src.Width()) * size_t(Src.Height()) * sizeof(TColor32));
  }
  Dst.Changed();
}

// --- DrawBitmap32 ----------------------------------------------------------------

namespace {

// Exact premultiplication: c * a / 255 rounded to nearest (255 stays 255).
void PremultiplyInto(const gr32::TCustomBitmap32& Src, gr32::TBitmap32& Dst) {
  Dst.SetSize(Src.Width(), Src.Height());
  const size_t n = size_t(Src.Width()) * size_t(Src.Height());
  const TColor32* s = Src.Bits();
  TColor32* d = Dst.Bits();
  for (size_t i = 0; i < n; ++i) {
    const TColor32 c = s[i];
    const uint32_t a = c >> 24;
    if (a == 255) {
      d[i] = c;
    } else if (a == 0) {
      d[i] = 0;
    } else {
      // Adding 127 before dividing rounds to nearest. For example, colour 200 at alpha 128 gives
      // (25600+127)/255 = 100.
      auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
      d[i] = (a << 24) | (mul((c >> 16) & 0xFF) << 16) | (mul((c >> 8) & 0xFF) << 8) | mul(c & 0xFF);
    }
  }
}

}  // namespace

void DrawBitmap32(TCanvas& ACanvas, const TRect& Rect, const gr32::TCustomBitmap32& Src, TBitmap32DrawKind Kind,
                  uint8_t Opacity) {
  // A zero-sized target, an empty source or zero opacity returns before the device context is
  // used.
  if (Src.Empty() || Rect.Width() == 0 || Rect.Height() == 0 || Opacity == 0) return;
  win::HDC dst = ACanvas.Handle();
  if (!dst) return;
  const int32_t sw = Src.Width(), sh = Src.Height();

  gr32::TBitmap32 scratch;
  const gr32::TCustomBitmap32* source = &Src;
  win::BLENDFUNCTION blend;
  blend.SourceConstantAlpha = Opacity;
  // Opaque and Copy blend only when Opacity is below 255, using constant alpha. Both Blend kinds
  // always use AlphaBlend.
  bool useAlphaBlend = Opacity < 255;
  switch (Kind) {
    case TBitmap32DrawKind::Opaque:
      CopyPixels32(Src, scratch);
      // The alpha is reset on the scratch copy, so Src stays unchanged.
      scratch.ResetAlpha(255);
      source = &scratch;
      break;
    case TBitmap32DrawKind::Copy:
      break;
    case TBitmap32DrawKind::Blend:
      PremultiplyInto(Src, scratch);
      source = &scratch;
      blend.AlphaFormat = win::AC_SRC_ALPHA;
      useAlphaBlend = true;
      break;
    case TBitmap32DrawKind::BlendPremultiplied:
      blend.AlphaFormat = win::AC_SRC_ALPHA;
      useAlphaBlend = true;
      break;
  }

  win::TBitmapDC src(*source);
  if (!src.Handle()) return;
  const int32_t x = Rect.Left, y = Rect.Top, w = Rect.Width(), h = Rect.Height();
  if (useAlphaBlend) {
    if (w < 0 || h < 0) return;  // AlphaBlend does not mirror
    win::AlphaBlend(dst, x, y, w, h, src.Handle(), 0, 0, sw, sh, blend);
  } else if (w == sw && h == sh) {
    win::BitBlt(dst, x, y, w, h, src.Handle(), 0, 0, win::SRCCOPY);
  } else {
    win::StretchBlt(dst, x, y, w, h, src.Handle(), 0, 0, sw, sh, win::SRCCOPY);
  }
}

}  // namespace vcl
