#pragma once
// TGraphic: the abstract picture of the component model. Bitmaps, PNG and
// JPEG images and icons derive from it; TPicture holds any of them; a
// canvas draws any of them (TCanvas::Draw, StretchDraw).
//
// Every graphic can show itself as straight-alpha ARGB pixels
// (ToBitmap32): that is what Draw puts on a canvas, what assigning a
// graphic to a gr32::TBitmap32 gives, and how the classes convert into one
// another where they have no closer path.
//
// Contents:
//   TGraphic          the abstract class
//   TGraphicFactory   makes an empty graphic of one class (TPicture's registry)
//   CopyPixels32      helper: size and pixels of one bitmap into another
//   DrawBitmap32      helper: straight ARGB pixels onto a canvas

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Rtl.h"

namespace vcl {

class TCanvas;

class TGraphic : public TPersistent {
 public:
  TGraphic() = default;
  String ClassName() const override { return u"TGraphic"; }

  // --- size and state ------------------------------------------------------
  virtual bool Empty() const = 0;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  // The default setters call SetSize with the other side kept.
  virtual void SetWidth(int32_t Value) { SetSize(Value, Height()); }
  virtual void SetHeight(int32_t Value) { SetSize(Width(), Value); }
  // The default raises EInvalidGraphic (a class that cannot be resized).
  virtual void SetSize(int32_t AWidth, int32_t AHeight);

  // Whether Draw leaves some pixels of the target showing through. What it
  // means in detail is the class's (a bitmap's colour key, a PNG's alpha).
  virtual bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  // Whether the picture can hold alpha between 0 and 255.
  virtual bool SupportsPartialTransparency() const { return false; }

  // Set by every change (Changed); cleared by the caller.
  bool Modified() const { return FModified; }
  // Setting True counts as a change (OnChange fires).
  void SetModified(bool Value);

  // --- files -----------------------------------------------------------------
  // Reading raises rtl::EInvalidGraphic for data the class cannot read and
  // leaves the graphic as it was; files that cannot be opened raise
  // rtl::EFOpenError, files that cannot be created rtl::EFCreateError.
  virtual void LoadFromStream(TStream& Stream) = 0;
  // Raises rtl::EInvalidGraphic for an empty graphic of a format that
  // cannot store one (PNG, JPEG).
  virtual void SaveToStream(TStream& Stream) const = 0;
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;

  // --- drawing ---------------------------------------------------------------
  // Draws the whole picture stretched into Rect of the canvas (logical
  // coordinates of its device context), honouring the picture's
  // transparency. An empty graphic draws nothing.
  virtual void Draw(TCanvas& ACanvas, const TRect& Rect) const = 0;
  // The same with every pixel's alpha further scaled by Opacity/255.
  virtual void DrawTransparent(TCanvas& ACanvas, const TRect& Rect, uint8_t Opacity) const;
  // The picture as straight ARGB pixels: Dst is resized to the picture and
  // filled; pixels that Draw leaves out (colour keys, alpha) have the
  // matching alpha, opaque pictures alpha 255. Dst's change notification
  // fires once.
  virtual void ToBitmap32(gr32::TCustomBitmap32& Dst) const = 0;

  // A new, empty graphic of this object's class (TPicture copies graphics
  // with it).
  virtual std::unique_ptr<TGraphic> NewOfSameClass() const = 0;

  // --- notification ----------------------------------------------------------
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 protected:
  // A gr32::TCustomBitmap32 destination receives ToBitmap32; others go to
  // the default (EConvertError).
  void AssignTo(TPersistent* Dest) const override;
  // Sets Modified and fires OnChange.
  virtual void Changed(TObject* Sender);

 private:
  bool FTransparent = false;
  bool FModified = false;
  TNotifyEvent FOnChange;
};

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

// Dst takes Src's size and pixels; Dst's other properties (draw mode,
// resampler...) stay. One change notification.
void CopyPixels32(const gr32::TCustomBitmap32& Src, gr32::TCustomBitmap32& Dst);

// How DrawBitmap32 combines the pixels with the canvas.
enum class TBitmap32DrawKind : uint8_t {
  Opaque,          // copy the colours; the target pixels become opaque
  Copy,            // copy whole pixels, alpha included (a plain block copy)
  Blend,           // straight-alpha pixels blended over the target
  BlendPremultiplied,  // pixels already premultiplied by their alpha, blended over the target
};

// Draws Src stretched (nearest pixel) into Rect of the canvas with Opacity
// scaling the source alpha (Blend kinds; Opaque and Copy with Opacity below
// 255 blend with constant alpha). Clipped by the canvas's device context.
void DrawBitmap32(TCanvas& ACanvas, const TRect& Rect, const gr32::TCustomBitmap32& Src, TBitmap32DrawKind Kind,
                  uint8_t Opacity = 255);

}  // namespace vcl
