#pragma once
// SVG documents as skin pictures: TKwSvgBrush holds one SVG text with its
// display options, and the rasterisers turn a brush, a text or a file into a
// skin image at a scale.

#include <cstdint>

#include "platform/gr32/Color32.h"
#include "platform/rtl/Classes.h"
#include "src/foundation/uRiDuzeIntf.h"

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

  virtual void Changed();

 private:
  String FSource;
  gr32::TColor32 FOverrideColor = 0;  // used when its alpha byte is not 0
  bool FGrayScale = false;
  int32_t FWidth = 0;   // 0: the document's own width
  int32_t FHeight = 0;  // 0: the document's own height
  TNotifyEvent FOnChange;
};

// Renders Brush into RiDuzeImage, creating the image when it is nil (the
// caller owns it). Nothing for a nil brush or an empty source.
void SvgBrushToRiDuzeImage(const TKwSvgBrush* Brush, TRiDuzeImage*& RiDuzeImage, float AOpacity, float AScale);
// Reads the file as UTF-8 text (ReadUTF8File) and renders it at opacity 1.
void SvgFileToRiDuzeImage(const String& SvgFileName, TRiDuzeImage*& RiDuzeImage, float AScale);
void SvgDataToRiDuzeImage(const String& SvgData, TRiDuzeImage*& RiDuzeImage, float AOpacity, float AScale);

}  // namespace riduze
