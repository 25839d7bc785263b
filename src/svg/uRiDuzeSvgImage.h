#pragma once
// TRiDuzeSvgImage: a graphic control that shows a still SVG picture, taken
// from its own Svg brush or, by KwResID, from the image store's SVG list
// (the list wins when it has a document of that name). SvgColor tints every
// painted part; Stretch fits the document into the client area (aspect
// kept, centred), otherwise it shows at its own size, centred or at the top
// left. The control paints over a copy of its parent's background
// (Transparent) or over Color.
//
// Failure: no document, an unknown KwResID or a text that does not parse
// paint the background only and raise nothing. At design time a control
// without picture draws a dotted grey outline.
//
// Cost: every paint parses and renders the document (the store caches
// nothing for this control). GUI-thread only.

#include <cstdint>
#include <memory>

#include "platform/vcl/Controls.h"
#include "src/svg/uRiDuzeSvgLib.h"

namespace riduze {

class TRiDuzeSvgImage : public vcl::TGraphicControl {
 public:
  explicit TRiDuzeSvgImage(vcl::TComponent* AOwner);
  ~TRiDuzeSvgImage() override;
  String ClassName() const override { return u"TRiDuzeSvgImage"; }

  TKwSvgBrush* Svg() const { return FSvg.get(); }
  // Copies Value.
  void SetSvg(const TKwSvgBrush* Value);
  const TKwResID& KwResID() const { return FKwResID; }
  void SetKwResID(const TKwResID& Value);
  vcl::TColor SvgColor() const { return FSvgColor; }
  void SetSvgColor(vcl::TColor Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  uint8_t Opacity() const { return FOpacity; }
  void SetOpacity(uint8_t Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

  // The effective document is blank.
  bool IsEmpty() const;
  // With AutoSize: takes the size CanAutoSize proposes.
  void UpdateSize();
  // Always true; with AutoSize and a document of positive own size,
  // proposes that size, rounded.
  virtual bool CanAutoSize(int& NewWidth, int& NewHeight);
  // Where the picture goes in client coordinates.
  TRect GetDestRect() const;

  void WndProc(vcl::TMessage& Message) override;

 protected:
  void Paint() override;

 private:
  // The brush to draw: Svg, the store's brush, or (tinted, or carrying the
  // own override colour and grey scale over to the store's document) a
  // temporary copy kept in Temp.
  const TKwSvgBrush* ActiveBrush(std::unique_ptr<TKwSvgBrush>& Temp) const;
  // Where the document of Brush goes in client coordinates.
  TRect DestRectFor(const TKwSvgBrush* Brush) const;
  void SvgChanged(TObject* Sender);

  std::unique_ptr<TKwSvgBrush> FSvg;
  TKwResID FKwResID;
  vcl::TColor FSvgColor = vcl::clNone;
  bool FStretch = true;
  bool FCenter = true;
  bool FTransparent = true;
  uint8_t FOpacity = 255;
  bool FAutoSize = false;
};

}  // namespace riduze
