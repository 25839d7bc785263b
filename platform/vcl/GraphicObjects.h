#pragma once
// TPen and TBrush: the drawing tools a canvas carries beside its TFont.
// Like TFont they hold descriptions only; the canvas makes the device
// context's pen and brush from them when it next draws (TCanvas).
//
// Defaults: a pen is black, 1 pixel wide, solid, pmCopy; a brush is white
// and solid.

#include <cstdint>

#include "platform/gdi/WinTypes.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Rtl.h"

namespace vcl {

class TBitmap;

enum class TPenStyle : uint8_t {
  psSolid,
  psDash,
  psDot,
  psDashDot,
  psDashDotDot,
  psClear,
  psInsideFrame,
  psUserStyle,  // drawn solid (no user dash patterns)
  psAlternate,  // drawn dotted
};
using enum TPenStyle;

// How the pen (and the brush of shapes) combines with the pixels: the
// device context's mix modes (R2_*).
enum class TPenMode : uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor,
};
using enum TPenMode;

// The R2_* mix mode of a pen mode.
int PenModeToROP2(TPenMode Mode);

enum class TBrushStyle : uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross,
};
using enum TBrushStyle;

class TPen : public TPersistent {
 public:
  String ClassName() const override { return u"TPen"; }
  // From another TPen: every property, one OnChange if anything differs.
  void Assign(const TPersistent* Source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // Pixels; values below 1 count as 1 when drawing.
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);

  // A new device-context pen of this description; the caller deletes it.
  win::HPEN CreateHandle() const;

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 protected:
  virtual void Changed();

 private:
  TColor FColor = clBlack;
  int32_t FWidth = 1;  // pixels
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
  TNotifyEvent FOnChange;
};

class TBrush : public TPersistent {
 public:
  String ClassName() const override { return u"TBrush"; }
  // From another TBrush: every property (the bitmap reference included).
  void Assign(const TPersistent* Source) override;

  TColor Color() const { return FColor; }
  // Setting a colour while the style is bsClear makes the brush solid, as
  // the component model's brush does.
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  // A picture to tile instead of the colour (borrowed: the caller keeps it
  // alive while the brush refers to it; nil for none). Its pixels are read
  // when the canvas next makes its brush.
  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Value);

  // A new device-context brush of this description; the caller deletes it.
  win::HBRUSH CreateHandle() const;

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }

 protected:
  virtual void Changed();

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;  // borrowed
  TNotifyEvent FOnChange;
};

}  // namespace vcl
