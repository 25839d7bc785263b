#pragma once
// SVG documents as skin pictures: TKwSvgBrush holds one SVG text with its
// display options, and the rasterisers turn a brush, a text or a file into a
// skin image at a scale or draw it into a rectangle of a canvas or bitmap
// (fitted with its aspect ratio kept, centred). Recolouring by colour
// (ApplyColorToSvg) rewrites the black paints of the text itself.
//
// Every draw and rasterisation parses and renders the document again; the
// image store caches rasterisations, image lists their pictures. Nothing
// here keeps state. GUI-thread only.

#include <cstdint>
#include <memory>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Color32.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Colors.h"
#include "src/foundation/uRiDuzeIntf.h"
#include "src/svg/uKwSvgRender.h"

namespace riduze {

class TKwSvgBrush : public TPersistent {
 public:
  String ClassName() const override { return u"TKwSvgBrush"; }
  void Assign(const TPersistent* Source) override;

  const String& Source() const { return FSource; }
  void SetSource(const String& Value);
  gr32::TColor32 OverrideColor() const { return FOverrideColor; }
  void SetOverrideColor(gr32::TColor32 Value);
  bool GrayScale() const { return FGrayScale; }
  void SetGrayScale(bool Value);
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t Value);
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t Value);
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

  // The document's own size, or 24 x 24 when the text gives none.
  void GetOriginalSize(float& W, float& H) const;
  // The source parsed and prepared for rendering, made on first use and
  // kept until the source changes (copies made by Assign share it), so a
  // control that paints often parses its document once.
  std::shared_ptr<const TKwSvgDocument> Document() const;

  virtual void Changed();

 private:
  String FSource;
  gr32::TColor32 FOverrideColor = 0;  // used when its alpha byte is not 0
  bool FGrayScale = false;
  int32_t FWidth = 0;   // 0: the document's own width
  int32_t FHeight = 0;  // 0: the document's own height
  TNotifyEvent FOnChange;
  mutable std::shared_ptr<const TKwSvgDocument> FDocument;  // FSource prepared; nil until asked for
};

// Renders Brush into RiDuzeImage, creating the image when it is nil (the
// caller owns it). Nothing for a nil brush or an empty source.
void SvgBrushToRiDuzeImage(const TKwSvgBrush* Brush, TRiDuzeImage*& RiDuzeImage, float AOpacity, float AScale);
// Reads the file as UTF-8 text (ReadUTF8File) and renders it at opacity 1.
void SvgFileToRiDuzeImage(const String& SvgFileName, TRiDuzeImage*& RiDuzeImage, float AScale);
void SvgDataToRiDuzeImage(const String& SvgData, TRiDuzeImage*& RiDuzeImage, float AOpacity, float AScale);

// System colours resolved (ColorToRGB), with the given alpha.
gr32::TColor32 ColorToAlphaColor(vcl::TColor AColor, uint8_t Alpha);
// In place: grey = (77 R + 151 G + 28 B) >> 8; alpha kept. Nothing for nil.
void GrayscaleBitmap32(gr32::TCustomBitmap32* Bmp);

// Draw a brush (its override colour, then its grey scale) or a plain text
// into Rect, at opacity AOpacity (0..1). Nothing for a missing or empty
// document or a rectangle under 1 pixel; a document that does not parse
// draws nothing. The canvas variants blend onto the canvas, so the
// document's transparent parts show what was there.
void DrawSvg(vcl::TCanvas& Canvas, const TRect& Rect, const TKwSvgBrush* Brush, float AOpacity);
void DrawSvg(vcl::TCanvas& Canvas, const TRect& Rect, const String& SvgSource, float AOpacity);
void DrawSvg(gr32::TCustomBitmap32& Dst, const TRect& Rect, const TKwSvgBrush* Brush, float AOpacity);

// What the still and the animated SVG controls share: where a document of
// W x H (its own size, in pixels) goes in Client: the whole client when
// stretched, else its own size rounded to whole pixels (SvgPixelSide) at the
// top left or centred.
TRect SvgPlacement(const TRect& Client, bool Stretch, bool Center, float W, float H);
// A document side rounded to whole pixels, 1 .. gr32::kMaxBitmapSide.
int32_t SvgPixelSide(float V);
// The part of a picture placed at Dest that lands on a W x H bitmap: Seen
// in the bitmap's pixels, Window the same part in the picture's. False when
// nothing lands.
bool SvgVisiblePart(const TRect& Dest, int32_t W, int32_t H, TRect& Seen, TRect& Window);
// The dotted grey outline a designer sees on a control that shows nothing.
void DrawSvgDesignOutline(vcl::TCanvas& Canvas, int32_t W, int32_t H);

// "#RRGGBB" (upper-case hexadecimal) of the colour resolved to RGB.
String ColorToHtmlColor(vcl::TColor AColor);
// Repaints the document's black in AColor: every fill or stroke attribute
// whose double-quoted value is black, #000000 or #000 (any case), and the
// same fill and stroke declarations inside style attributes, get the colour
// of ColorToHtmlColor. Only whole attributes and whole declarations match
// (data-fill="black" stays). Black given in single quotes, in a style sheet,
// as rgb(0,0,0) or implied by an absent fill keeps its colour. The new
// text is stored with SetSource. Nothing for nil, an empty source, clNone
// or clDefault.
void ApplyColorToSvg(TKwSvgBrush* Brush, vcl::TColor AColor);
// The same rewrite on a text.
String RecolorSvgText(const String& Source, const String& HtmlColor);

// The brush of the image store's SVG list entry named ResID (found ignoring
// case, as the list's FindByResID) when it has a non-blank source; nil
// otherwise, also for a blank ResID. The store owns the brush. (Declared
// here for the SVG controls; implemented in
// src/resources/uRiDuzeSvgLib.Resources.cpp, beside the store.)
TKwSvgBrush* FindStoreSvgBrush(const String& ResID);

}  // namespace riduze
