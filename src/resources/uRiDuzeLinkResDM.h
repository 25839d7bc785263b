#pragma once
// Access to the default image module for the rest of the library without a
// dependency on its class. The module is built from its compiled-in stream
// on first use, before any image is handed out, and freed at exit after the
// image store.

#include "platform/vcl/Component.h"

namespace riduze {

class TRiDuzeResDM;
class TRiDuzeImageList;

// The instance, built on first use.
TRiDuzeResDM* GetRiDuzeResDM();
bool ExistsRiDuzeResDM();
TRiDuzeImageList* GetRiDuzeResDM_RiDuzeImageListMain();
// The module's component named "RiDuzeImageListSvg" (nil if absent).
vcl::TComponent* GetRiDuzeResDM_RiDuzeSvgImageListMain();
// Frees the instance (if any) and builds a new one from the compiled-in
// stream, named "RiDuzeResDM". Everything added to the old lists is gone.
void ReloadRiDuzeResDM();
// Frees the instance (library finalisation; tests).
void FreeRiDuzeResDM();

}  // namespace riduze
