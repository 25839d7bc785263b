/*
 * Implements TCanvas's lazy handling of GDI objects and its drawing calls. A change to the font,
 * pen or brush only clears that object's valid bit, through the OnChange handlers set in the
 * constructor. RequiredState makes the DC through the virtual CreateHandle when none exists, calls
 * UpdateHandle, then makes and selects only the stale objects that the call asks for. Each Create*
 * keeps the first object it displaced from the DC in FOld* and owns the object it made in FMade*;
 * DeselectHandles restores the former and deletes the latter. The drawing calls wrap their GDI
 * call in Changing and Changed and skip that call when no handle exists.
 */
#include "platform/vcl/Canvas.h"

#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/text/TextOut.h"

namespace vcl {

namespace {

// ColorToRGB resolves system colours, and the mask keeps only the low three bytes, so 0x12345678
// becomes 0x00345678.
win::COLORREF RGBOf(TColor Color) { return win::COLORREF(ColorToRGB(Color)) & 0xFFFFFFu; }

}  // namespace

uint32_t TextFormatToFlags(TTextFormat Format) {
  // The table is indexed by the enum's order, and tfComposited maps to 0. For example, {tfCenter,
  // tfSingleLine} gives DT_CENTER | DT_SINGLELINE.
  static constexpr uint32_t kFlags[] = {
      win::DT_BOTTOM,        win::DT_CALCRECT,     win::DT_CENTER,      win::DT_EDITCONTROL,
      win::DT_END_ELLIPSIS,  win::DT_PATH_ELLIPSIS, win::DT_EXPANDTABS, win::DT_EXTERNALLEADING,
      win::DT_LEFT,          win::DT_MODIFYSTRING, win::DT_NOCLIP,      win::DT_NOPREFIX,
      win::DT_RIGHT,         win::DT_RTLREADING,   win::DT_SINGLELINE,  win::DT_TOP,
      win::DT_VCENTER,       win::DT_WORDBREAK,    win::DT_HIDEPREFIX,  win::DT_NOFULLWIDTHCHARBREAK,
      win::DT_PREFIXONLY,    win::DT_TABSTOP,      win::DT_WORD_ELLIPSIS, 0,
  };
  // Ties the table's length to the enum, so adding a format without a table entry fails to
  // compile.
  static_assert(sizeof(kFlags) / sizeof(kFlags[0]) == size_t(tfComposited) + 1);
  uint32_t flags = 0;
  for (TTextFormats f : Format) flags |= kFlags[size_t(f)];
  return flags;
}

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  // The handlers capture this; the font, pen and brush are owned by the canvas, so they cannot
  // fire after it is gone.
  FFont->SetOnChange([this](TObject*) { FontChanged(); });
  FPen->SetOnChange([this](TObject*) { PenChanged(); });
  FBrush->SetOnChange([this](TObject*) { BrushChanged(); });
}

TCanvas::~TCanvas() {
  // A derived canvas lets go of its own DC first; a borrowed DC gets its
  // objects back.
  DeselectHandles();
}

// --- the device context ------------------------------------------------------------

win::HDC TCanvas::Handle() {
  RequiredState(csHandleValid);
  return FHandle;
}

void TCanvas::SetHandle(win::HDC Value) {
  // Setting the same DC again keeps the current selections instead of rebuilding them.
  if (Value == FHandle) return;
  // The saved FOld* objects belong to the old DC, so they are put back before the handle is
  // replaced.
  DeselectHandles();
  FHandle = Value;
  if (FHandle)
    FState.Include(csHandleValid);
  else
    FState.Exclude(csHandleValid);
}

// When CreateHandle leaves no DC, no objects are made, and each caller checks FHandle itself.
// UpdateHandle runs on every call that has a handle, even when nothing is stale.
void TCanvas::RequiredState(TCanvasState Required) {
  if (!FHandle) {
    CreateHandle();
    if (!FHandle) return;
  }
  UpdateHandle();
  if (Required.Contains(csFontValid) && !FState.Contains(csFontValid)) CreateFont();
  if (Required.Contains(csPenValid) && !FState.Contains(csPenValid)) CreatePen();
  if (Required.Contains(csBrushValid) && !FState.Contains(csBrushValid)) CreateBrush();
}

void TCanvas::Refresh() { DeselectHandles(); }

// The original objects go back first, so the made ones are no longer selected when they are
// deleted. Without a DC the made objects are only deleted. Clearing the valid bits makes the next
// draw create them again.
void TCanvas::DeselectHandles() {
  if (FHandle) {
    if (FOldFont) win::SelectObject(FHandle, FOldFont);
    if (FOldPen) win::SelectObject(FHandle, FOldPen);
    if (FOldBrush) win::SelectObject(FHandle, FOldBrush);
  }
  FOldFont = FOldPen = FOldBrush = nullptr;
  if (FMadeFont) win::DeleteObject(FMadeFont);
  if (FMadePen) win::DeleteObject(FMadePen);
  if (FMadeBrush) win::DeleteObject(FMadeBrush);
  FMadeFont = nullptr;
  FMadePen = nullptr;
  FMadeBrush = nullptr;
  FState.Exclude(csFontValid).Exclude(csPenValid).Exclude(csBrushValid);
}

// If CreateFontIndirect fails, csFontValid stays clear and the next RequiredState tries again;
// meanwhile the DC keeps its previous font.
void TCanvas::CreateFont() {
  const win::LOGFONTW lf = win::LogFontFromDesc(FFont->Desc());
  win::HFONT font = win::CreateFontIndirect(&lf);
  if (!font) return;
  void* old = win::SelectObject(FHandle, font);
  // Only the first selection records the DC's own font; later selections displace a made font,
  // which must be deleted, not restored.
  if (!FOldFont) FOldFont = old;
  // The previous made font is deleted only after the new one is selected, so it is never deleted
  // while selected.
  if (FMadeFont) win::DeleteObject(FMadeFont);
  FMadeFont = font;
  win::SetTextColor(FHandle, RGBOf(FFont->Color()));
  FState.Include(csFontValid);
}

void TCanvas::CreatePen() {
  win::HPEN pen = FPen->CreateHandle();
  if (!pen) return;
  void* old = win::SelectObject(FHandle, pen);
  if (!FOldPen) FOldPen = old;
  if (FMadePen) win::DeleteObject(FMadePen);
  FMadePen = pen;
  // The mix mode is set together with the pen, so a changed pen mode takes effect only after the
  // pen is marked stale.
  win::SetROP2(FHandle, PenModeToROP2(FPen->Mode()));
  FState.Include(csPenValid);
}

void TCanvas::CreateBrush() {
  win::HBRUSH brush = FBrush->CreateHandle();
  if (!brush) return;
  void* old = win::SelectObject(FHandle, brush);
  if (!FOldBrush) FOldBrush = old;
  if (FMadeBrush) win::DeleteObject(FMadeBrush);
  FMadeBrush = brush;
  // A solid brush sets the background to its colour and the mode to OPAQUE. Any other style sets
  // TRANSPARENT and the complemented colour, so 0x0000FF becomes 0xFFFF00.
  if (FBrush->Style() == bsSolid) {
    win::SetBkColor(FHandle, RGBOf(FBrush->Color()));
    win::SetBkMode(FHandle, win::OPAQUE);
  } else {
    win::SetBkColor(FHandle, ~RGBOf(FBrush->Color()) & 0xFFFFFFu);
    win::SetBkMode(FHandle, win::TRANSPARENT);
  }
  FState.Include(csBrushValid);
}

// The made object stays selected until the next RequiredState that asks for it replaces it.
void TCanvas::FontChanged() { FState.Exclude(csFontValid); }
void TCanvas::PenChanged() { FState.Exclude(csPenValid); }
void TCanvas::BrushChanged() { FState.Exclude(csBrushValid); }

void TCanvas::SetFont(const TFont& Value) { FFont->Assign(&Value); }
void TCanvas::SetPen(const TPen& Value) { FPen->Assign(&Value); }
void TCanvas::SetBrush(const TBrush& Value) { FBrush->Assign(&Value); }

// Without a handle this returns a default-constructed point.
TPoint TCanvas::PenPos() {
  TPoint p;
  RequiredState(csHandleValid);
  if (FHandle) win::GetCurrentPositionEx(FHandle, &p);
  return p;
}

TRect TCanvas::ClipRect() {
  TRect r;
  RequiredState(csHandleValid);
  if (FHandle) win::GetClipBox(FHandle, &r);
  return r;
}

// Succeeds only when the count is 0, then holds the lock at a count of 1.
bool TCanvas::TryLock() {
  if (FLockCount > 0) return false;
  Lock();
  return true;
}

void TCanvas::Changing() {
  if (FOnChanging) FOnChanging(this);
}

void TCanvas::Changed() {
  if (FOnChange) FOnChange(this);
}

// --- text ----------------------------------------------------------------------------

TSize TCanvas::TextExtent(const String& Text) {
  // With a DC and a selected font, GDI measures the text; otherwise the text layer measures from
  // the font description alone.
  RequiredState({csHandleValid, csFontValid});
  TSize size;
  if (FHandle && FState.Contains(csFontValid)) {
    win::GetTextExtentPoint32(FHandle, std::u16string_view(Text), &size);
    return size;
  }
  return text::GetTextExtentPoint32(FFont->Desc(), Text);
}

void TCanvas::TextOut(int32_t X, int32_t Y, const String& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  if (FHandle) {
    win::ExtTextOut(FHandle, X, Y, 0, nullptr, Text.data(), win::UINT(Text.size()), nullptr);
    // TextWidth goes through RequiredState again, which finds nothing stale. The DC's current
    // position then moves to X + width on the same Y.
    const int32_t width = TextWidth(Text);
    win::MoveToEx(FHandle, X + width, Y, nullptr);
  }
  Changed();
}

void TCanvas::TextRect(const TRect& Rect, int32_t X, int32_t Y, const String& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  if (FHandle) {
    win::UINT options = win::ETO_CLIPPED;
    // Any brush style except bsClear adds ETO_OPAQUE, so the rectangle is filled with the DC's
    // background colour.
    if (FBrush->Style() != bsClear) options |= win::ETO_OPAQUE;
    win::ExtTextOut(FHandle, X, Y, options, &Rect, Text.data(), win::UINT(Text.size()), nullptr);
  }
  Changed();
}

void TCanvas::TextRect(TRect& Rect, String& Text, TTextFormat TextFormat) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // DrawText gets a read-only view of Text, so Text is never written, even with tfModifyString.
  if (FHandle) win::DrawText(FHandle, std::u16string_view(Text), &Rect, TextFormatToFlags(TextFormat));
  Changed();
}

// --- shapes ----------------------------------------------------------------------------

void TCanvas::FillRect(const TRect& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  // Needs the made brush itself; if making the brush failed, nothing is filled.
  if (FHandle && FMadeBrush) win::FillRect(FHandle, &Rect, FMadeBrush);
  Changed();
}

void TCanvas::FrameRect(const TRect& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  if (FHandle && FMadeBrush) win::FrameRect(FHandle, &Rect, FMadeBrush);
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  if (FHandle) win::DrawFocusRect(FHandle, &Rect);
  Changed();
}

void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  if (FHandle) win::Rectangle(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) {
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  if (FHandle) win::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
  Changed();
}

void TCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  if (FHandle) win::Ellipse(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::Polygon(std::span<const TPoint> Points) {
  // An empty span returns before Changing, so neither event fires.
  if (Points.empty()) return;
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  if (FHandle) win::Polygon(FHandle, Points.data(), int(Points.size()));
  Changed();
}

void TCanvas::Polyline(std::span<const TPoint> Points) {
  if (Points.empty()) return;
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  if (FHandle) win::Polyline(FHandle, Points.data(), int(Points.size()));
  Changed();
}

// Moving the pen changes no pixels, so no events fire.
void TCanvas::MoveTo(int32_t X, int32_t Y) {
  RequiredState(csHandleValid);
  if (FHandle) win::MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(int32_t X, int32_t Y) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  if (FHandle) win::LineTo(FHandle, X, Y);
  Changed();
}

// --- pixels ----------------------------------------------------------------------------

TColor TCanvas::Pixels(int32_t X, int32_t Y) {
  RequiredState(csHandleValid);
  // Without a handle this gives CLR_INVALID, the same value GDI returns for a point outside the
  // clip.
  if (!FHandle) return TColor(win::CLR_INVALID);
  return TColor(win::GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixels(int32_t X, int32_t Y, TColor Value) {
  Changing();
  RequiredState({csHandleValid, csPenValid});
  if (FHandle) win::SetPixel(FHandle, X, Y, RGBOf(Value));
  Changed();
}

// --- pictures ----------------------------------------------------------------------------

void TCanvas::Draw(int32_t X, int32_t Y, const TGraphic* Graphic) {
  // A null or empty graphic returns before Changing, so no events fire.
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState(csHandleValid);
  if (FHandle) Graphic->Draw(*this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
  Changed();
}

void TCanvas::Draw(int32_t X, int32_t Y, const TGraphic* Graphic, uint8_t Opacity) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState(csHandleValid);
  if (FHandle) Graphic->DrawTransparent(*this, Bounds(X, Y, Graphic->Width(), Graphic->Height()), Opacity);
  Changed();
}

void TCanvas::StretchDraw(const TRect& Rect, const TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState(csHandleValid);
  if (FHandle) Graphic->Draw(*this, Rect);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // Both canvases are prepared; when Source is this canvas the second RequiredState finds nothing
  // stale. Equal rectangle sizes copy pixel for pixel.
  Source.RequiredState({csHandleValid, csBrushValid});
  if (FHandle && Source.FHandle)
    win::StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Source.FHandle, SourceRect.Left,
                    SourceRect.Top, SourceRect.Width(), SourceRect.Height(), FCopyMode);
  Changed();
}

}  // namespace vcl
