// Functions declared by lower units that need the image store or its PNG
// reading and writing: the PNG form of GetDPIScaledImageList (uKwComm), the
// PNG-to-bitmap conversion of the drawing toolkit (uKwGR32Lib), and the
// state strip's lookup of its source image (uRiDuzeIntf). Each is declared
// where every part looks for it and implemented here, above the store.
#include "platform/rtl/Stream.h"
#include "platform/rtl/SysUtils.h"
#include "src/drawing/uKwGR32Lib.h"
#include "src/foundation/uKwComm.h"
#include "src/foundation/uRiDuzeIntf.h"
#include "src/resources/uGR32_PNG.h"
#include "src/resources/uRiDuzeResManager.h"

namespace riduze {

using gr32::TBitmap32;
using gr32::dmBlend;
using gr32::dmOpaque;

bool GetDPIScaledImageList(const vcl::TControl* Sender, const vcl::TCustomImageList* Source, int32_t ItemIndex,
                           vcl::TPngImage& Dest) {
  gr32::TBitmap32 scaled;
  if (!GetDPIScaledImageList(Sender, Source, ItemIndex, &scaled)) return false;  // Dest untouched
  return SaveBitmap32ToPNG(&scaled, Dest);
}

bool PngToBitmap32(const vcl::TPngImage& Png, TBitmap32& Dst) {
  if (Png.Empty()) {
    Dst.SetSize(0, 0);
    return false;
  }
  // Through the file format, so that the store's transparency rules apply.
  rtl::TMemoryStream Stream;
  Png.SaveToStream(Stream);
  Stream.SetPosition(0);
  bool AlphaUsed = false;
  LoadPNGintoBitmap32(&Dst, Stream, AlphaUsed);
  Dst.SetDrawMode(AlphaUsed ? dmBlend : dmOpaque);
  return AlphaUsed;
}

void TPngPictures::ResolveSource() {
  FSourceImage = rtl::Trim(FImage).empty() ? nullptr : TRiDuzeResManagerObj()->GetImageByName(FImage, true);
  FResVersion = gResVersion;
}

}  // namespace riduze
