#include "src/resources/uRiDuzeResDM.h"

#include "platform/rtl/ResourceStream.h"
#include "platform/vcl/PersistRegistry.h"
#include "platform/vcl/Streaming.h"

// The packed default set, embedded by the build (DefaultSkinData.S).
extern "C" const uint8_t riduze_default_skin_begin[];
extern "C" const uint8_t riduze_default_skin_end[];

namespace riduze {

namespace {
constexpr char16_t kResourceName[] = u"TRIDUZERESDM";
}

std::span<const uint8_t> RiDuzeResDMStream() {
  return {riduze_default_skin_begin, size_t(riduze_default_skin_end - riduze_default_skin_begin)};
}

void RegisterRiDuzeResClasses() {
  static const bool done = [] {
    const std::span<const uint8_t> data = RiDuzeResDMStream();
    rtl::RegisterResource(kResourceName, data.data(), data.size());

    vcl::RegisterClass<TRiDuzeImageList>(u"TRiDuzeImageList");
    vcl::RegisterClass<TRiDuzeSvgImageList>(u"TRiDuzeSvgImageList");
    vcl::RegisterClass<TRiDuzeResDM>(u"TRiDuzeResDM");

    vcl::RegisterProps<TRiDuzeImageList>(u"TRiDuzeImageList", u"TComponent")
        .Collection(u"Bitmaps", &TRiDuzeImageList::Bitmaps)
        .Boolean(u"AutoCacheMode", &TRiDuzeImageList::AutoCacheMode, &TRiDuzeImageList::SetAutoCacheMode, true);
    vcl::RegisterProps<TRiDuzeBitmapItem>(u"TRiDuzeBitmapItem", u"TCollectionItem")
        .String(u"ResID", &TRiDuzeBitmapItem::ResID, &TRiDuzeBitmapItem::SetResID)
        .Class(u"Bitmap", [](TRiDuzeBitmapItem& i) { return i.Bitmap(); })
        .String(u"Description", &TRiDuzeBitmapItem::Description, &TRiDuzeBitmapItem::SetDescription);

    vcl::RegisterProps<TKwSvgBrush>(u"TKwSvgBrush")
        .String(u"Source", &TKwSvgBrush::Source, &TKwSvgBrush::SetSource)
        .Integer(u"OverrideColor", &TKwSvgBrush::OverrideColor, &TKwSvgBrush::SetOverrideColor, 0)
        .Boolean(u"GrayScale", &TKwSvgBrush::GrayScale, &TKwSvgBrush::SetGrayScale, false)
        .Integer(u"Width", &TKwSvgBrush::Width, &TKwSvgBrush::SetWidth, 0)
        .Integer(u"Height", &TKwSvgBrush::Height, &TKwSvgBrush::SetHeight, 0);
    vcl::RegisterProps<TRiDuzeSvgImageItem>(u"TRiDuzeSvgImageItem", u"TCollectionItem")
        .String(u"ResID", &TRiDuzeSvgImageItem::ResID, &TRiDuzeSvgImageItem::SetResID)
        .Class(u"SVGData", [](TRiDuzeSvgImageItem& i) { return i.SVGData(); })
        .String(u"Description", &TRiDuzeSvgImageItem::Description, &TRiDuzeSvgImageItem::SetDescription);
    vcl::RegisterProps<TRiDuzeSvgImageList>(u"TRiDuzeSvgImageList", u"TComponent")
        .Collection(u"Images", &TRiDuzeSvgImageList::Images)
        .Integer(u"Width", &TRiDuzeSvgImageList::Width, &TRiDuzeSvgImageList::SetWidth, 16)
        .Integer(u"Height", &TRiDuzeSvgImageList::Height, &TRiDuzeSvgImageList::SetHeight, 16)
        .Boolean(u"AutoRefresh", &TRiDuzeSvgImageList::AutoRefresh, &TRiDuzeSvgImageList::SetAutoRefresh, false);
    vcl::RegisterProps<TRiDuzeResDM>(u"TRiDuzeResDM", u"TComponent");
    return true;
  }();
  (void)done;
}

TRiDuzeResDM::TRiDuzeResDM(vcl::TComponent* AOwner) : vcl::TComponent(AOwner) {
  RegisterRiDuzeResClasses();
  rtl::TResourceStream stream(kResourceName);
  vcl::ReadComponent(stream, this);
}

TRiDuzeResDM::~TRiDuzeResDM() {
  Destroying();
  DestroyComponents();
}

TRiDuzeImageList* TRiDuzeResDM::RiDuzeImageListMain() const {
  return dynamic_cast<TRiDuzeImageList*>(FindComponent(u"RiDuzeImageListMain"));
}

TRiDuzeSvgImageList* TRiDuzeResDM::RiDuzeImageListSvg() const {
  return dynamic_cast<TRiDuzeSvgImageList*>(FindComponent(u"RiDuzeImageListSvg"));
}

void TRiDuzeResDM::GetChildren(const vcl::TGetChildProc& Proc, vcl::TComponent* /*Root*/) {
  for (int i = 0; i < ComponentCount(); ++i) Proc(Components(i));
}

}  // namespace riduze
