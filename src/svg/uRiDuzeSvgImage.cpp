#include "src/svg/uRiDuzeSvgImage.h"

#include <cmath>
#include <exception>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Graphic.h"
#include "src/foundation/uKwComm.h"
#include "src/svg/uKwSvgRender.h"

namespace riduze {

namespace {

bool IsTint(vcl::TColor C) { return C != vcl::clNone && C != vcl::clDefault; }

}  // namespace

TRiDuzeSvgImage::TRiDuzeSvgImage(vcl::TComponent* AOwner)
    : vcl::TGraphicControl(AOwner), FSvg(std::make_unique<TKwSvgBrush>()) {
  FSvg->SetOnChange([this](TObject* Sender) { SvgChanged(Sender); });
  SetBounds(Left(), Top(), 64, 64);
}

TRiDuzeSvgImage::~TRiDuzeSvgImage() { FSvg->SetOnChange(nullptr); }

void TRiDuzeSvgImage::SetSvg(const TKwSvgBrush* Value) {
  if (Value != nullptr && Value != FSvg.get()) FSvg->Assign(Value);
}

void TRiDuzeSvgImage::SvgChanged(TObject* /*Sender*/) {
  UpdateSize();
  Invalidate();
}

void TRiDuzeSvgImage::SetKwResID(const TKwResID& Value) {
  if (Value == FKwResID) return;
  FKwResID = Value;
  UpdateSize();
  Invalidate();
}

void TRiDuzeSvgImage::SetSvgColor(vcl::TColor Value) {
  if (Value == FSvgColor) return;
  FSvgColor = Value;
  Invalidate();
}

void TRiDuzeSvgImage::SetStretch(bool Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  Invalidate();
}

void TRiDuzeSvgImage::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  if (!FStretch) Invalidate();
}

void TRiDuzeSvgImage::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Invalidate();
}

void TRiDuzeSvgImage::SetOpacity(uint8_t Value) {
  if (Value == FOpacity) return;
  FOpacity = Value;
  Invalidate();
}

void TRiDuzeSvgImage::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  UpdateSize();
}

const TKwSvgBrush* TRiDuzeSvgImage::ActiveBrush(std::unique_ptr<TKwSvgBrush>& Temp) const {
  const TKwSvgBrush* found = FindStoreSvgBrush(FKwResID);
  const TKwSvgBrush* source = found != nullptr ? found : FSvg.get();
  const bool tinted = IsTint(FSvgColor);
  if (found == nullptr && !tinted) return FSvg.get();
  Temp = std::make_unique<TKwSvgBrush>();
  Temp->Assign(source);
  if (found != nullptr) {
    if (FSvg->OverrideColor() != 0) Temp->SetOverrideColor(FSvg->OverrideColor());
    if (FSvg->GrayScale()) Temp->SetGrayScale(true);
  }
  if (tinted) Temp->SetOverrideColor(ColorToAlphaColor(FSvgColor, 255));
  return Temp.get();
}

bool TRiDuzeSvgImage::IsEmpty() const {
  std::unique_ptr<TKwSvgBrush> temp;
  return rtl::Trim(ActiveBrush(temp)->Source()).empty();
}

void TRiDuzeSvgImage::UpdateSize() {
  if (!FAutoSize) return;
  int w = Width(), h = Height();
  if (CanAutoSize(w, h) && (w != Width() || h != Height())) SetBounds(Left(), Top(), w, h);
}

bool TRiDuzeSvgImage::CanAutoSize(int& NewWidth, int& NewHeight) {
  if (!FAutoSize) return true;
  std::unique_ptr<TKwSvgBrush> temp;
  const TKwSvgBrush* b = ActiveBrush(temp);
  if (rtl::Trim(b->Source()).empty()) return true;
  float w = 0, h = 0;
  b->Document()->GetOriginalSize(w, h);
  if (!(w > 0) || !(h > 0)) return true;
  NewWidth = SvgPixelSide(w);
  NewHeight = SvgPixelSide(h);
  return true;
}

TRect TRiDuzeSvgImage::GetDestRect() const {
  if (FStretch) return ClientRect();
  std::unique_ptr<TKwSvgBrush> temp;
  return DestRectFor(ActiveBrush(temp));
}

TRect TRiDuzeSvgImage::DestRectFor(const TKwSvgBrush* Brush) const {
  if (FStretch) return ClientRect();
  float fw = 0, fh = 0;
  Brush->GetOriginalSize(fw, fh);
  return SvgPlacement(ClientRect(), false, FCenter, fw, fh);
}

void TRiDuzeSvgImage::Paint() {
  const int32_t cw = ClientWidth(), ch = ClientHeight();
  if (cw < 1 || ch < 1 || !gr32::IsValidBitmapSize(cw, ch)) return;
  gr32::TBitmap32 buf;
  buf.SetSize(cw, ch);
  bool drawn = false;
  // Outside data meets the paint here: whatever goes wrong, the control
  // shows its background and the message loop hears nothing.
  try {
    if (FTransparent)
      GetParentImage(this, &buf, BoundsRect());
    else
      buf.Clear(ColorToAlphaColor(Color(), 255));
    std::unique_ptr<TKwSvgBrush> temp;
    const TKwSvgBrush* b = ActiveBrush(temp);
    const TRect dest = DestRectFor(b);
    if (!b->Source().empty() && dest.Width() > 0 && dest.Height() > 0) {
      DrawSvg(buf, dest, b, float(FOpacity) / 255.0f);
      drawn = !rtl::Trim(b->Source()).empty();
    }
  } catch (const std::exception&) {
  }
  vcl::DrawBitmap32(Canvas(), rtl::Rect(0, 0, cw, ch), buf, vcl::TBitmap32DrawKind::Opaque);
  if (!drawn && ComponentState().Contains(vcl::csDesigning)) {
    DrawSvgDesignOutline(Canvas(), cw, ch);
  }
}

void TRiDuzeSvgImage::WndProc(vcl::TMessage& Message) {
  vcl::TGraphicControl::WndProc(Message);
  if (Message.Msg == win::CM_COLORCHANGED && !FTransparent) Invalidate();
}

}  // namespace riduze
