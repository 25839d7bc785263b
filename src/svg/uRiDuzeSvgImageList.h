#pragma once
// TRiDuzeSvgImageList: named SVG documents (resource ID, brush, description)
// that serve as skin pictures through the image store, which rasterises an
// entry on first use.

#include <memory>

#include "platform/vcl/Collection.h"
#include "platform/vcl/Component.h"
#include "src/svg/uRiDuzeSvgLib.h"

namespace riduze {

class TRiDuzeSvgImageItem : public vcl::TCollectionItem {
 public:
  explicit TRiDuzeSvgImageItem(vcl::TCollection* Collection);
  String ClassName() const override { return u"TRiDuzeSvgImageItem"; }

  const String& ResID() const { return FResID; }
  void SetResID(const String& Value) { FResID = Value; }
  TKwSvgBrush* SVGData() const { return FSVGData.get(); }
  void SetSVGData(TKwSvgBrush* Value) { FSVGData->Assign(Value); }
  const String& Description() const { return FDescription; }
  void SetDescription(const String& Value) { FDescription = Value; }

 protected:
  void AssignTo(TPersistent* Dest) const override;

 private:
  String FResID;
  std::unique_ptr<TKwSvgBrush> FSVGData;
  String FDescription;
};

class TRiDuzeSvgImageList;

class TRiDuzeSvgImageCollection : public vcl::TCollection {
 public:
  explicit TRiDuzeSvgImageCollection(TRiDuzeSvgImageList* AOwner);
  String ClassName() const override { return u"TRiDuzeSvgImageCollection"; }
  TRiDuzeSvgImageItem* Add() { return static_cast<TRiDuzeSvgImageItem*>(vcl::TCollection::Add()); }
  TRiDuzeSvgImageItem* Items(int Index) const {
    return static_cast<TRiDuzeSvgImageItem*>(vcl::TCollection::Items(Index));
  }
  TPersistent* GetOwner() override;

 private:
  TRiDuzeSvgImageList* FOwner;  // borrowed
};

class TRiDuzeSvgImageList : public vcl::TComponent {
 public:
  explicit TRiDuzeSvgImageList(vcl::TComponent* AOwner);
  ~TRiDuzeSvgImageList() override;
  String ClassName() const override { return u"TRiDuzeSvgImageList"; }

  TRiDuzeSvgImageCollection* Images() const { return FImages.get(); }
  void SetImages(TRiDuzeSvgImageCollection* Value) { FImages->Assign(Value); }
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t Value) { FWidth = Value; }
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t Value) { FHeight = Value; }
  bool AutoRefresh() const { return FAutoRefresh; }
  void SetAutoRefresh(bool Value) { FAutoRefresh = Value; }

 private:
  std::unique_ptr<TRiDuzeSvgImageCollection> FImages;
  int32_t FWidth = 16;
  int32_t FHeight = 16;
  bool FAutoRefresh = false;
};

// Registers the list's classes (with the SVG brush its items hold) and their
// streamed properties with the component stream (idempotent).
void RegisterRiDuzeSvgImageListClasses();

}  // namespace riduze
