#include "src/svg/uRiDuzeSvgImageList.h"

#include "platform/vcl/PersistRegistry.h"

namespace riduze {

TRiDuzeSvgImageItem::TRiDuzeSvgImageItem(vcl::TCollection* Collection)
    : vcl::TCollectionItem(Collection), FSVGData(std::make_unique<TKwSvgBrush>()) {}

void TRiDuzeSvgImageItem::AssignTo(TPersistent* Dest) const {
  if (auto* item = dynamic_cast<TRiDuzeSvgImageItem*>(Dest)) {
    item->SetResID(FResID);
    item->SetSVGData(FSVGData.get());
    item->SetDescription(FDescription);
    return;
  }
  vcl::TCollectionItem::AssignTo(Dest);
}

TRiDuzeSvgImageCollection::TRiDuzeSvgImageCollection(TRiDuzeSvgImageList* AOwner)
    : vcl::TCollection(vcl::TCollection::ItemClass<TRiDuzeSvgImageItem>()), FOwner(AOwner) {
  SetPropName(u"Images");
}

TPersistent* TRiDuzeSvgImageCollection::GetOwner() { return FOwner; }

TRiDuzeSvgImageList::TRiDuzeSvgImageList(vcl::TComponent* AOwner)
    : vcl::TComponent(AOwner), FImages(std::make_unique<TRiDuzeSvgImageCollection>(this)) {}

TRiDuzeSvgImageList::~TRiDuzeSvgImageList() = default;

void RegisterRiDuzeSvgImageListClasses() {
  static const bool done = [] {
    vcl::RegisterClass<TRiDuzeSvgImageList>(u"TRiDuzeSvgImageList");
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
    return true;
  }();
  (void)done;
}

}  // namespace riduze
