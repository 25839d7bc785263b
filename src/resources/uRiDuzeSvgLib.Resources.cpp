// The SVG controls' lookup of a named document in the image store's SVG
// list (FindStoreSvgBrush, declared in src/svg/uRiDuzeSvgLib.h): the SVG
// units sit below the store, so the body lives here, beside it.
#include "platform/rtl/SysUtils.h"
#include "src/resources/uRiDuzeResManager.h"
#include "src/svg/uRiDuzeSvgImageList.h"
#include "src/svg/uRiDuzeSvgLib.h"

namespace riduze {

TKwSvgBrush* FindStoreSvgBrush(const String& ResID) {
  if (rtl::Trim(ResID).empty()) return nullptr;
  TRiDuzeSvgImageList* list = TRiDuzeResManagerObj()->SvgImageList();
  if (list == nullptr) return nullptr;
  const int32_t k = list->FindByResID(ResID);
  if (k < 0) return nullptr;
  TKwSvgBrush* brush = list->Images()->Items(k)->SVGData();
  return rtl::Trim(brush->Source()).empty() ? nullptr : brush;
}

}  // namespace riduze
