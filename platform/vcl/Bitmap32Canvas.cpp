/*
 * Ties a gr32 bitmap to a GDI-style canvas and to the text layer. A private TCanvas subclass makes
 * a device context over the bitmap's pixels only when RequiredState asks for one. It owns that DC
 * until FreeContext or destruction, and it passes every Changed on to the bitmap. The text calls
 * never touch that DC: each one builds a fresh text::TBitmap32Text over the same bitmap, copies in
 * the canvas font's description, and draws or measures once. The free DrawTo functions copy the
 * pixels onto a caller's DC through a temporary win::TBitmapDC.
 */
#include "platform/vcl/Bitmap32Canvas.h"

#include "platform/gdi/Gdi.h"
#include "platform/text/Bitmap32Text.h"

namespace vcl {

// The canvas over the gr32 bitmap: makes and owns a device context over its
// pixels and reports drawing to the bitmap.
class TBitmap32Canvas::TCanvas32 final : public TCanvas {
 public:
  explicit TCanvas32(gr32::TCustomBitmap32& Bitmap) : FBitmap(&Bitmap) {}
  // This runs before ~TCanvas, so the DC is deselected and deleted here; ~TCanvas then finds no
  // handle and does no SelectObject on it.
  ~TCanvas32() override { FreeContext(); }
  String ClassName() const override { return u"TBitmap32Canvas"; }

  // The handle is cleared through SetHandle before DeleteDC, so the base canvas puts the DC's
  // original objects back and frees its made ones while the DC still exists.
  void FreeContext() {
    win::HDC dc = FOwnDC;
    FOwnDC = nullptr;
    SetHandle(nullptr);
    if (dc) win::DeleteDC(dc);
  }

  // The canvas's own OnChange fires first, then the bitmap's Changed, so drawing through Canvas()
  // reaches the bitmap's observers too.
  void Changed() override {
    TCanvas::Changed();
    FBitmap->Changed();
  }

 protected:
  // An empty bitmap gets no DC, so FHandle stays null and every canvas drawing call draws nothing;
  // the next call tries again, because the handle is still null.
  void CreateHandle() override {
    if (FBitmap->Empty()) return;
    FOwnDC = win::CreateDCForBitmap(FBitmap);
    SetHandle(FOwnDC);
  }

 private:
  gr32::TCustomBitmap32* FBitmap;  // borrowed
  win::HDC FOwnDC = nullptr;        // owned
};

// Both this object and the inner canvas keep a borrowed pointer to the same bitmap; neither frees
// it.
TBitmap32Canvas::TBitmap32Canvas(gr32::TCustomBitmap32& Bitmap)
    : FBitmap(&Bitmap), FCanvas(std::make_unique<TCanvas32>(Bitmap)) {}

TBitmap32Canvas::~TBitmap32Canvas() = default;

TCanvas& TBitmap32Canvas::Canvas() { return *FCanvas; }
bool TBitmap32Canvas::HandleAllocated() const { return FCanvas->HandleAllocated(); }
// After a resize this drops the old DC; the next RequiredState calls CreateHandle again and makes
// a DC for the new size.
void TBitmap32Canvas::FreeHandle() { FCanvas->FreeContext(); }

TFont& TBitmap32Canvas::Font() { return FCanvas->Font(); }
void TBitmap32Canvas::SetFont(const TFont& Value) { FCanvas->SetFont(Value); }

namespace {

// Only the font's description crosses over, so text drawing and measuring work without a DC, even
// when the bitmap is empty.
text::TBitmap32Text TextOn(gr32::TCustomBitmap32& Bitmap, TFont& Font) {
  text::TBitmap32Text t(Bitmap);
  t.SetFont(Font.Desc());
  return t;
}

}  // namespace

void TBitmap32Canvas::Textout(int32_t X, int32_t Y, const String& Text) {
  TextOn(*FBitmap, Font()).Textout(X, Y, Text);
}

void TBitmap32Canvas::Textout(int32_t X, int32_t Y, const TRect& ClipRect, const String& Text) {
  TextOn(*FBitmap, Font()).Textout(X, Y, ClipRect, Text);
}

void TBitmap32Canvas::Textout(TRect DstRect, uint32_t Flags, const String& Text) {
  TextOn(*FBitmap, Font()).Textout(DstRect, Flags, Text);
}

void TBitmap32Canvas::RenderText(int32_t X, int32_t Y, const String& Text, int32_t AALevel, gr32::TColor32 Color) {
  TextOn(*FBitmap, Font()).RenderText(X, Y, Text, AALevel, Color);
}

int32_t TBitmap32Canvas::RenderText(TRect& Rect, uint32_t Flags, const String& Text, int32_t AALevel,
                                    gr32::TColor32 Color) {
  return TextOn(*FBitmap, Font()).RenderText(Rect, Flags, Text, AALevel, Color);
}

TSize TBitmap32Canvas::TextExtent(const String& Text) { return TextOn(*FBitmap, Font()).TextExtent(Text); }

// --- pixels onto device contexts ----------------------------------------------------

void DrawTo(const gr32::TCustomBitmap32& Src, win::HDC Dc, int32_t X, int32_t Y) {
  // Nothing is drawn for an empty bitmap or a null DC, nor when the temporary DC over the pixels
  // cannot be made.
  if (Src.Empty() || !Dc) return;
  win::TBitmapDC src(Src);
  if (src.Handle()) win::BitBlt(Dc, X, Y, Src.Width(), Src.Height(), src.Handle(), 0, 0, win::SRCCOPY);
}

void DrawTo(const gr32::TCustomBitmap32& Src, win::HDC Dc, const TRect& DstRect, const TRect& SrcRect) {
  if (Src.Empty() || !Dc) return;
  win::TBitmapDC src(Src);
  if (!src.Handle()) return;
  // Equal sizes take BitBlt; any other size takes StretchBlt, so a 10x10 SrcRect onto a 20x20
  // DstRect doubles each pixel in both directions.
  if (DstRect.Width() == SrcRect.Width() && DstRect.Height() == SrcRect.Height())
    win::BitBlt(Dc, DstRect.Left, DstRect.Top, DstRect.Width(), DstRect.Height(), src.Handle(), SrcRect.Left,
                SrcRect.Top, win::SRCCOPY);
  else
    win::StretchBlt(Dc, DstRect.Left, DstRect.Top, DstRect.Width(), DstRect.Height(), src.Handle(), SrcRect.Left,
                    SrcRect.Top, SrcRect.Width(), SrcRect.Height(), win::SRCCOPY);
}

}  // namespace vcl
