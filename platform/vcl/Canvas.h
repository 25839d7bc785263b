#pragma once
// TCanvas: drawing with a font, a pen and a brush onto a device context
// (platform/gdi). The canvas owns its TFont, TPen and TBrush; changing one
// only marks it stale, and the next call that needs it makes the device
// context's object from the description and selects it (RequiredState).
// When the font is made the DC's text colour becomes the font colour; when
// the brush is made, a solid brush sets the background colour to the brush
// colour and the background mode to OPAQUE (so TextOut fills behind the
// text), any other style sets TRANSPARENT; when the pen is made the mix mode
// becomes the pen's mode.
//
// The handle. A plain TCanvas draws on a DC the caller gives (SetHandle)
// and does not own it; SetHandle(nullptr) first puts the DC's original
// objects back. Derived canvases make their DC when first asked
// (CreateHandle): TBitmap's canvas draws on the bitmap's pixels.
//
// Coordinates are logical coordinates of the DC. Every drawing call fires
// OnChanging before and OnChange after it draws; a canvas whose handle
// cannot be made draws nothing (TextWidth and friends then measure with the
// font alone).
//
// Contents:
//   TTextFormats / TTextFormat   DrawText options as a set (TextRect)
//   TCopyMode constants          raster operations of CopyRect and Draw
//   TCanvas                      the canvas

#include <cstdint>
#include <memory>
#include <span>

#include "platform/gdi/WinTypes.h"
#include "platform/vcl/Font.h"
#include "platform/vcl/Graphic.h"
#include "platform/vcl/GraphicObjects.h"
#include "platform/vcl/Rtl.h"

namespace vcl {

enum class TCanvasStates : uint8_t { csHandleValid, csFontValid, csPenValid, csBrushValid };
using enum TCanvasStates;
using TCanvasState = TSet<TCanvasStates>;

// TextRect's format: each member is one DT_ flag.
enum class TTextFormats : uint8_t {
  tfBottom,
  tfCalcRect,
  tfCenter,
  tfEditControl,
  tfEndEllipsis,
  tfPathEllipsis,
  tfExpandTabs,
  tfExternalLeading,
  tfLeft,
  tfModifyString,
  tfNoClip,
  tfNoPrefix,
  tfRight,
  tfRtlReading,
  tfSingleLine,
  tfTop,
  tfVerticalCenter,
  tfWordBreak,
  tfHidePrefix,
  tfNoFullWidthCharBreak,
  tfPrefixOnly,
  tfTabStop,
  tfWordEllipsis,
  tfComposited,  // accepted, no flag
};
using enum TTextFormats;
using TTextFormat = TSet<TTextFormats>;
// The DT_ flags of a format.
uint32_t TextFormatToFlags(TTextFormat Format);

// Raster operations (the DC's ternary codes).
using TCopyMode = uint32_t;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;

class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;
  String ClassName() const override { return u"TCanvas"; }

  // --- the device context ------------------------------------------------------
  // Makes the handle if needed (nil when it cannot be made).
  win::HDC Handle();
  // Gives the canvas a DC to draw on (borrowed). The previous DC gets its
  // original objects back first; nil detaches.
  void SetHandle(win::HDC Value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  // Which objects are currently made and selected.
  TCanvasState State() const { return FState; }
  // Makes the handle and the stale objects of Required.
  void RequiredState(TCanvasState Required);
  // Puts the DC's original objects back and forgets the made ones: they are
  // made again on the next draw (after the DC was changed behind the
  // canvas's back, for example).
  void Refresh();

  // --- tools -------------------------------------------------------------------
  TFont& Font() { return *FFont; }
  TPen& Pen() { return *FPen; }
  TBrush& Brush() { return *FBrush; }
  // Copy the description of Value (Assign).
  void SetFont(const TFont& Value);
  void SetPen(const TPen& Value);
  void SetBrush(const TBrush& Value);
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
  // The DC's current position.
  TPoint PenPos();
  void SetPenPos(TPoint Value) { MoveTo(Value.X, Value.Y); }
  // The clip box of the DC (logical); empty without a handle.
  TRect ClipRect();

  // --- locking -----------------------------------------------------------------
  // The lock count for callers that share a canvas (the GUI thread only: a
  // count, not a mutex). TryLock takes the lock when nobody holds it.
  void Lock() { ++FLockCount; }
  bool TryLock();
  void Unlock() {
    if (FLockCount > 0) --FLockCount;
  }
  int32_t LockCount() const { return FLockCount; }

  // --- text --------------------------------------------------------------------
  TSize TextExtent(const String& Text);
  int32_t TextWidth(const String& Text) { return TextExtent(Text).cx; }
  int32_t TextHeight(const String& Text) { return TextExtent(Text).cy; }
  // One line at (X, Y) with the font and, when the brush is solid, its
  // colour behind the text. The pen position moves to the end of the text.
  void TextOut(int32_t X, int32_t Y, const String& Text);
  // One line at (X, Y) clipped to Rect; a solid brush fills Rect first.
  void TextRect(const TRect& Rect, int32_t X, int32_t Y, const String& Text);
  // DrawText into Rect with the format. tfCalcRect measures and updates
  // Rect instead of drawing. Text is never changed (tfModifyString is
  // accepted and has no effect).
  void TextRect(TRect& Rect, String& Text, TTextFormat TextFormat);

  // --- shapes --------------------------------------------------------------------
  // With the brush alone (no pen, no mix mode).
  void FillRect(const TRect& Rect);
  void FrameRect(const TRect& Rect);
  void DrawFocusRect(const TRect& Rect);
  // With the pen (outline) and the brush (inside); the right and bottom
  // edges are outside the shape.
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3);
  void RoundRect(const TRect& Rect, int32_t CX, int32_t CY) {
    RoundRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, CX, CY);
  }
  void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Ellipse(const TRect& Rect) { Ellipse(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  void Polygon(std::span<const TPoint> Points);
  // Lines with the pen; the last point of each line is left out.
  void Polyline(std::span<const TPoint> Points);
  void MoveTo(int32_t X, int32_t Y);
  void LineTo(int32_t X, int32_t Y);

  // --- pixels ------------------------------------------------------------------
  // The pixel's colour ($00BBGGRR); -1 (CLR_INVALID) outside the clip or
  // without a handle.
  TColor Pixels(int32_t X, int32_t Y);
  // An opaque pixel; system colours are resolved.
  void SetPixels(int32_t X, int32_t Y, TColor Value);

  // --- pictures ------------------------------------------------------------------
  // The graphic at its own size with its top-left at (X, Y); nothing for a
  // nil or empty graphic.
  void Draw(int32_t X, int32_t Y, const TGraphic* Graphic);
  // The same with its alpha scaled by Opacity/255.
  void Draw(int32_t X, int32_t Y, const TGraphic* Graphic, uint8_t Opacity);
  // The graphic stretched into Rect.
  void StretchDraw(const TRect& Rect, const TGraphic* Graphic);
  // Source's Source rectangle stretched (nearest pixel) onto Dest of this
  // canvas with CopyMode. Source may be this canvas.
  void CopyRect(const TRect& Dest, TCanvas& Source, const TRect& SourceRect);

  // --- notification ----------------------------------------------------------------
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  const TNotifyEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { FOnChanging = std::move(Value); }

  // Fired by the drawing calls; public so that code drawing on Handle()
  // directly can announce it too.
  virtual void Changing();
  virtual void Changed();

 protected:
  // Derived canvases make their DC here and give it to SetHandle. The
  // default does nothing (a plain canvas has only what SetHandle gave).
  virtual void CreateHandle() {}
  // Called before every use of the handle: a derived canvas brings its
  // pixels up to date here (TBitmap's canvas, pf24bit).
  virtual void UpdateHandle() {}
  // Undoes the selections and forgets the handle without deleting it.
  void DeselectHandles();

 private:
  void CreateFont();
  void CreatePen();
  void CreateBrush();
  void FontChanged();
  void PenChanged();
  void BrushChanged();

  win::HDC FHandle = nullptr;           // borrowed here; a derived canvas may own it
  TCanvasState FState;                  // what is made and selected into FHandle
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  // The objects made for the DC (owned, deleted when replaced) and the
  // DC's own objects that they replaced (put back by DeselectHandles).
  win::HFONT FMadeFont = nullptr;
  win::HPEN FMadePen = nullptr;
  win::HBRUSH FMadeBrush = nullptr;
  void* FOldFont = nullptr;
  void* FOldPen = nullptr;
  void* FOldBrush = nullptr;
  TCopyMode FCopyMode = cmSrcCopy;
  int32_t FLockCount = 0;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
};

}  // namespace vcl
