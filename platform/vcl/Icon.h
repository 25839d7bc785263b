#pragma once
// TIcon: a small picture with its own alpha (straight ARGB), as tray icons
// and forms carry them.
//
// Reading takes an icon file (ICO) and keeps its best image: the largest,
// and of equal sizes the deepest. Entries may be PNG files or bitmaps
// (1, 4, 8, 24 or 32 bits with the AND mask; 32-bit entries whose alpha is
// all 0 take the mask). A plain PNG or BMP file is read as well. Writing
// makes an icon file of one PNG entry. Bad data raises EInvalidGraphic.

#include <cstdint>
#include <memory>

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Graphic.h"

namespace vcl {

class TIcon : public TGraphic {
 public:
  TIcon();
  ~TIcon() override;
  String ClassName() const override { return u"TIcon"; }

  // From a TIcon, a gr32::TCustomBitmap32 or any graphic: its straight-alpha
  // pixels. Nil: empty.
  void Assign(const TPersistent* Source) override;

  bool Empty() const override { return FImage.Empty(); }
  int32_t Width() const override { return FImage.Width(); }
  int32_t Height() const override { return FImage.Height(); }
  // A new transparent image of the size.
  void SetSize(int32_t AWidth, int32_t AHeight) override;
  bool Transparent() const override { return true; }
  void SetTransparent(bool) override {}
  bool SupportsPartialTransparency() const override { return true; }

  // The pixels, straight ARGB.
  const gr32::TBitmap32& Image() const { return FImage; }

  void LoadFromStream(TStream& Stream) override;
  // An empty icon raises EInvalidGraphic.
  void SaveToStream(TStream& Stream) const override;
  void Draw(TCanvas& ACanvas, const TRect& Rect) const override;
  void DrawTransparent(TCanvas& ACanvas, const TRect& Rect, uint8_t Opacity) const override;
  void ToBitmap32(gr32::TCustomBitmap32& Dst) const override;
  std::unique_ptr<TGraphic> NewOfSameClass() const override { return std::make_unique<TIcon>(); }

 protected:
  // TBitmap: pf32bit with straight alpha (afDefined).
  void AssignTo(TPersistent* Dest) const override;

 private:
  gr32::TBitmap32 FImage;
};

// Whether Data starts like an icon file (reserved 0, type 1, count >= 1).
bool IsIco(const uint8_t* Data, size_t Size);

}  // namespace vcl
