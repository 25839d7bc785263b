#include "src/svg/uRiDuzeSvgImageList.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/PersistRegistry.h"
#include "src/svg/uKwSvgRender.h"

namespace riduze {

// --- TRiDuzeSvgImageItem ------------------------------------------------------------

TRiDuzeSvgImageItem::TRiDuzeSvgImageItem(vcl::TCollection* Collection)
    : vcl::TCollectionItem(Collection), FSVGData(std::make_unique<TKwSvgBrush>()) {}

TRiDuzeSvgImageItem::~TRiDuzeSvgImageItem() = default;

void TRiDuzeSvgImageItem::SetResID(const String& Value) {
  if (Value == FResID) return;
  FResID = Value;
  Changed(false);
}

void TRiDuzeSvgImageItem::SetSVGData(const TKwSvgBrush* Value) {
  if (Value == nullptr || Value == FSVGData.get()) return;
  FSVGData->Assign(Value);
  Changed(false);
}

void TRiDuzeSvgImageItem::SetDescription(const String& Value) {
  if (Value == FDescription) return;
  FDescription = Value;
  Changed(false);
}

void TRiDuzeSvgImageItem::AssignTo(TPersistent* Dest) const {
  if (auto* item = dynamic_cast<TRiDuzeSvgImageItem*>(Dest)) {
    item->SetResID(FResID);
    item->SetSVGData(FSVGData.get());
    item->SetDescription(FDescription);
    return;
  }
  vcl::TCollectionItem::AssignTo(Dest);
}

// --- TRiDuzeSvgImageCollection --------------------------------------------------------

TRiDuzeSvgImageCollection::TRiDuzeSvgImageCollection(TRiDuzeSvgImageList* AOwner)
    : vcl::TCollection(vcl::TCollection::ItemClass<TRiDuzeSvgImageItem>()), FOwner(AOwner) {
  SetPropName(u"Images");
}

TPersistent* TRiDuzeSvgImageCollection::GetOwner() { return FOwner; }

void TRiDuzeSvgImageCollection::Update(vcl::TCollectionItem* Item) {
  vcl::TCollection::Update(Item);
  if (FOwner == nullptr) return;
  FOwner->MarkStale();
  FOwner->Change();
}

// --- TRiDuzeSvgImageList ----------------------------------------------------------------

namespace {

bool UsableSize(int32_t W, int32_t H) { return W >= 1 && H >= 1 && gr32::IsValidBitmapSize(W, H); }

}  // namespace

TRiDuzeSvgImageList::TRiDuzeSvgImageList(vcl::TComponent* AOwner)
    : vcl::TCustomImageList(AOwner), FImages(std::make_unique<TRiDuzeSvgImageCollection>(this)) {
  FNeedsRefresh = true;  // nothing rendered yet
}

TRiDuzeSvgImageList::~TRiDuzeSvgImageList() = default;

void TRiDuzeSvgImageList::SetImages(const TRiDuzeSvgImageCollection* Value) {
  if (Value == FImages.get()) return;
  FImages->Assign(Value);
  MarkStale();
}

void TRiDuzeSvgImageList::SetWidth(int32_t Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  MarkStale();
  Change();
}

void TRiDuzeSvgImageList::SetHeight(int32_t Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  MarkStale();
  Change();
}

void TRiDuzeSvgImageList::SetAutoRefresh(bool Value) {
  if (Value == FAutoRefresh) return;
  FAutoRefresh = Value;
  if (FAutoRefresh && FNeedsRefresh) DoAutoRefresh();
}

int32_t TRiDuzeSvgImageList::AddSvg(const String& AResID, const TKwSvgBrush* ASvgData, const String& ADescription) {
  FImages->BeginUpdate();
  TRiDuzeSvgImageItem* item = FImages->Add();
  item->SetResID(AResID);
  if (ASvgData != nullptr) item->SetSVGData(ASvgData);
  item->SetDescription(ADescription);
  MarkStale();
  FImages->EndUpdate();  // one Update for the whole item
  return item->Index();
}

int32_t TRiDuzeSvgImageList::FindByResID(const String& AResID) const {
  for (int i = 0; i < FImages->Count(); ++i)
    if (rtl::SameText(FImages->Items(i)->ResID(), AResID)) return i;
  return -1;
}

void TRiDuzeSvgImageList::Draw(vcl::TCanvas& Canvas, int32_t X, int32_t Y, int32_t Index, bool Enabled) {
  DoDraw(Index, Canvas, X, Y, vcl::dsFocus, vcl::itImage, Enabled);
}

void TRiDuzeSvgImageList::DoDraw(int32_t Index, vcl::TCanvas& Canvas, int32_t X, int32_t Y,
                                 vcl::TDrawingStyle Style, vcl::TImageType /*Type*/, bool Enabled) {
  if (FAutoRefresh && FNeedsRefresh && !ComponentState().Contains(vcl::csDesigning)) RefreshImages();
  DoDrawWithColor(Index, Canvas, X, Y, uint32_t(Style), vcl::clDefault, Enabled, -1, -1);
}

void TRiDuzeSvgImageList::DoDrawWithColor(int32_t Index, vcl::TCanvas& Canvas, int32_t X, int32_t Y,
                                          uint32_t /*Style*/, vcl::TColor AColor, bool Enabled, int32_t NewWidth,
                                          int32_t NewHeight) {
  if (Index < 0 || Index >= FImages->Count()) return;
  const TKwSvgBrush* src = FImages->Items(Index)->SVGData();
  if (src->Source().empty()) return;
  TKwSvgBrush brush;
  brush.Assign(src);
  brush.SetGrayScale(!Enabled);
  if (AColor != vcl::clDefault && AColor != vcl::clNone) ApplyColorToSvg(&brush, AColor);
  const bool given = NewWidth > 0 && NewHeight > 0;
  const int32_t w = given ? NewWidth : FWidth, h = given ? NewHeight : FHeight;
  if (!UsableSize(w, h)) return;
  DrawSvg(Canvas, rtl::Rect(X, Y, X + w, Y + h), &brush, 1.0f);
}

void TRiDuzeSvgImageList::RefreshImages() {
  if (FRefreshing || FImages->Count() == 0) return;
  FRefreshing = true;
  FNeedsRefresh = false;
  BeginUpdate();  // the list's clients hear of the rebuild once
  try {
    SetColorDepth(vcl::cd32Bit);
    Clear();
    if (UsableSize(FWidth, FHeight)) {
      vcl::TCustomImageList::SetSize(FWidth, FHeight);
      gr32::TBitmap32 pic;
      for (int i = 0; i < FImages->Count(); ++i) {
        const TKwSvgBrush* b = FImages->Items(i)->SVGData();
        if (b->Source().empty()) continue;
        const gr32::TColor32 ov = b->OverrideColor();
        // A document that does not parse still takes its place, transparent.
        if (!RenderSvgToBitmap32(b->Source(), &pic, FWidth, FHeight, ov, (ov >> 24) != 0, 1.0f)) {
          pic.SetSize(FWidth, FHeight);
          pic.Clear(0);
        }
        AddBitmap32(pic);
      }
    }
  } catch (...) {
    EndUpdate();
    FRefreshing = false;
    throw;
  }
  EndUpdate();
  FRefreshing = false;
}

void TRiDuzeSvgImageList::DoAutoRefresh() {
  const vcl::TComponentState st = ComponentState();
  if (st.Contains(vcl::csDesigning) || st.Contains(vcl::csLoading)) return;
  RefreshImages();
  FNeedsRefresh = false;
}

void TRiDuzeSvgImageList::Loaded() {
  vcl::TCustomImageList::Loaded();
  if (FAutoRefresh) DoAutoRefresh();
}

void TRiDuzeSvgImageList::Change() {
  vcl::TCustomImageList::Change();
  if (FAutoRefresh && FNeedsRefresh && !FRefreshing && !ComponentState().Contains(vcl::csDesigning))
    DoAutoRefresh();
}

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
