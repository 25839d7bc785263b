#pragma once
// TRiDuzeSvgImageList: named SVG documents (resource ID, brush, description)
// that serve as skin pictures through the image store, which rasterises an
// entry on first use. The list is also an image list of the toolkit: it
// fills its pictures from the documents (RefreshImages) for menus and
// toolbars, and it draws an entry straight from its document, grey when
// disabled and optionally recoloured (DoDrawWithColor).
//
// Refresh bookkeeping: a change of an item's ResID, Description or whole
// SVGData, of Width, Height or Images marks the pictures stale
// (NeedsRefresh) and fires Change; with AutoRefresh the pictures are
// rebuilt at once (not while designing or loading; Loaded catches up).
// Changes made to an item's brush directly (SVGData()->SetSource) do not
// mark the list: call RefreshImages. The pictures have the list's Width x
// Height (the toolkit list's size follows it); an item without source adds
// no picture, so later pictures shift.
//
// Cost: every direct draw parses and renders the document; RefreshImages
// renders every item once. GUI-thread only.

#include <cstdint>
#include <memory>

#include "platform/vcl/Collection.h"
#include "platform/vcl/ImgList.h"
#include "src/svg/uRiDuzeSvgLib.h"

namespace riduze {

class TRiDuzeSvgImageItem : public vcl::TCollectionItem {
 public:
  explicit TRiDuzeSvgImageItem(vcl::TCollection* Collection);
  ~TRiDuzeSvgImageItem() override;
  String ClassName() const override { return u"TRiDuzeSvgImageItem"; }

  const String& ResID() const { return FResID; }
  void SetResID(const String& Value);
  TKwSvgBrush* SVGData() const { return FSVGData.get(); }
  // Copies Value (nil: nothing) and tells the collection.
  void SetSVGData(const TKwSvgBrush* Value);
  const String& Description() const { return FDescription; }
  void SetDescription(const String& Value);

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
  // Marks the list stale and calls its Change.
  void Update(vcl::TCollectionItem* Item) override;

 private:
  TRiDuzeSvgImageList* FOwner;  // borrowed
};

class TRiDuzeSvgImageList : public vcl::TCustomImageList {
 public:
  explicit TRiDuzeSvgImageList(vcl::TComponent* AOwner);
  ~TRiDuzeSvgImageList() override;
  String ClassName() const override { return u"TRiDuzeSvgImageList"; }

  TRiDuzeSvgImageCollection* Images() const { return FImages.get(); }
  // Copies the items of Value.
  void SetImages(const TRiDuzeSvgImageCollection* Value);
  // The size the documents are rendered at. A side outside 1..16384 is
  // stored but renders nothing (and leaves the toolkit list's size).
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t Value);
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t Value);
  bool AutoRefresh() const { return FAutoRefresh; }
  void SetAutoRefresh(bool Value);
  bool NeedsRefresh() const { return FNeedsRefresh; }

  // Appends an item (a copy of ASvgData when given); returns its index.
  int32_t AddSvg(const String& AResID, const TKwSvgBrush* ASvgData, const String& ADescription);
  // The first item whose ResID equals AResID ignoring case (not trimmed), else -1.
  int32_t FindByResID(const String& AResID) const;

  // Draws item Index (not the picture of that position) at (X, Y).
  void Draw(vcl::TCanvas& Canvas, int32_t X, int32_t Y, int32_t Index, bool Enabled = true);
  // Draws item Index into (X, Y, X + w, Y + h): w x h is NewWidth x
  // NewHeight when both are positive, else the list's size. Grey unless
  // Enabled (the item's own grey scale is replaced); recoloured with
  // ApplyColorToSvg unless AColor is clDefault or clNone. Nothing for an
  // index outside the items or an item without source.
  void DoDrawWithColor(int32_t Index, vcl::TCanvas& Canvas, int32_t X, int32_t Y, uint32_t Style, vcl::TColor AColor,
                       bool Enabled, int32_t NewWidth, int32_t NewHeight);
  // Rebuilds the toolkit list's pictures from the items (their override
  // colours apply; grey scale and fixed sizes do not). Not re-entered.
  void RefreshImages();

  void Loaded() override;
  void Change() override;

 protected:
  void DoDraw(int32_t Index, vcl::TCanvas& Canvas, int32_t X, int32_t Y, vcl::TDrawingStyle Style,
              vcl::TImageType Type, bool Enabled) override;

 private:
  friend class TRiDuzeSvgImageCollection;
  void MarkStale() { FNeedsRefresh = true; }
  // Rebuilds when AutoRefresh asks for it and the component is not being
  // designed or loaded.
  void DoAutoRefresh();

  std::unique_ptr<TRiDuzeSvgImageCollection> FImages;
  int32_t FWidth = 16;
  int32_t FHeight = 16;
  bool FAutoRefresh = false;
  bool FNeedsRefresh = false;
  bool FRefreshing = false;
};

// Registers the list's classes (with the SVG brush its items hold) and their
// streamed properties with the component stream (idempotent).
void RegisterRiDuzeSvgImageListClasses();

}  // namespace riduze
