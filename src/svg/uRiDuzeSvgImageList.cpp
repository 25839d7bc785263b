#include "src/svg/uRiDuzeSvgImageList.h"

namespace riduze {

TRiDuzeSvgImageItem::TRiDuzeSvgImageItem(vcl::TCollection* Collection)
    : vcl::TCollectionItem(Collection), FSVGData(std::make_unique<TKwSvgBrush>()) {}

void TRiDuzeSvgImageItem::AssignTo(TPersistent* Dest) {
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

}  // namespace riduze
