// Picture readers of the component model: any input read by TPicture (the
// class chosen by the data: PNG, JPEG, BMP, icon) and by TIcon directly
// either succeeds or raises an exception of the runtime's family, never
// crashes or hangs. What was read converts to pixels and, for PNG images
// and icons, saves and reads back with the same pixels.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Icon.h"
#include "platform/vcl/Picture.h"
#include "platform/vcl/PngImage.h"

namespace {

using namespace vcl;

void Check(bool Ok) {
  if (!Ok) std::abort();
}

bool SamePixels(const TGraphic& A, const TGraphic& B) {
  gr32::TBitmap32 a, b;
  A.ToBitmap32(a);
  B.ToBitmap32(b);
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  return a.Empty() ||
         std::memcmp(a.Bits(), b.Bits(), size_t(a.Width()) * size_t(a.Height()) * sizeof(gr32::TColor32)) == 0;
}

template <typename T>
void RoundTrip(const T& Graphic) {
  if (Graphic.Empty()) return;
  TMemoryStream saved;
  Graphic.SaveToStream(saved);
  saved.SetPosition(0);
  T back;
  back.LoadFromStream(saved);
  Check(SamePixels(Graphic, back));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TMemoryStream input;
  if (Size > 0) input.WriteBuffer(Data, int64_t(Size));

  try {
    input.SetPosition(0);
    TPicture picture;
    picture.LoadFromStream(input);
    if (TGraphic* g = picture.Graphic()) {
      gr32::TBitmap32 pixels;
      g->ToBitmap32(pixels);
      Check(pixels.Width() == g->Width() && pixels.Height() == g->Height());
      if (auto* png = dynamic_cast<TPngImage*>(g)) {
        RoundTrip(*png);
        // The transparency operations keep the image whole.
        png->CreateAlpha();
        Check(png->AlphaScanline(0) != nullptr || png->Empty());
        png->RemoveTransparency();
        Check(png->TransparencyMode() == ptmNone);
      }
      if (auto* bmp = dynamic_cast<TBitmap*>(g)) {
        if (!bmp->Empty()) bmp->SetPixelFormat(pf8bit);
      }
    }
  } catch (const rtl::Exception&) {
  }

  try {
    input.SetPosition(0);
    TIcon icon;
    icon.LoadFromStream(input);
    RoundTrip(icon);
  } catch (const rtl::Exception&) {
  }
  return 0;
}
