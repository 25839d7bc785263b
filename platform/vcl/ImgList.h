#pragma once
// Image lists: a row of same-sized pictures addressed by index, drawn by
// menus, toolbars and buttons, with change notification for those who draw
// them.
//
// Contents:
//   TColorDepth, TDrawingStyle, TImageType   options of a list and of drawing
//   TChangeLink         a client's registration for a list's changes
//   TCustomImageList    the list: add, replace, delete, draw, extract
//   TImageList          the published form
//   TDragImageList      a list that also carries a drag image and hot spot
//
// Pixels. Every image is kept as straight-alpha ARGB (gr32::TBitmap32) of
// Width x Height. How a bitmap's pixels become an image depends on
// ColorDepth: with cd32Bit (the default here) a pf32bit bitmap whose alpha
// is not all 0 keeps its alpha; any other bitmap is opaque except where its
// mask says otherwise (a mask pixel lighter than mid-grey is transparent,
// the platform's monochrome-mask rule), or, for AddMasked, where its colour
// is the mask colour. With a lower depth alpha is cut to fully opaque or
// fully transparent at 128. A bitmap wider than Width adds one image per
// Width columns (the rest is dropped); rows beyond Height are dropped,
// missing rows and columns are transparent.
//
// Drawing (Draw) blends the image over the canvas at (X, Y). The disabled
// look is each pixel's intensity (gr32::Intensity) as a grey at half its
// alpha. With dsNormal and a BkColor other than clNone the image's cell is
// filled with BkColor first; itMask draws the mask instead (black where
// the image covers, white elsewhere).
//
// Changes. Every change of the images or of the size fires Change: each
// registered TChangeLink's OnChange, then the list's OnChange, once per
// outermost BeginUpdate/EndUpdate bracket. A link unregisters itself when
// it is destroyed; a list being destroyed clears the Sender of its links.
//
// Cost: Add and Replace copy the pixels once; Draw makes one pf32bit
// TBitmap of Width x Height per call (and one grey copy when disabled).
// GUI-thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Icon.h"

namespace vcl {

class TCustomImageList;

enum class TColorDepth : uint8_t { cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit };
using enum TColorDepth;

enum class TDrawingStyle : uint8_t { dsFocus, dsSelected, dsNormal, dsTransparent };
using enum TDrawingStyle;

enum class TImageType : uint8_t { itImage, itMask };
using enum TImageType;

// A client's link to a list: set OnChange, then RegisterChanges(&Link).
class TChangeLink : public TObject {
 public:
  TChangeLink() = default;
  ~TChangeLink() override;
  TChangeLink(const TChangeLink&) = delete;
  TChangeLink& operator=(const TChangeLink&) = delete;
  String ClassName() const override { return u"TChangeLink"; }

  // The list this link is registered with (nil when none).
  TCustomImageList* Sender() const { return FSender; }
  void SetSender(TCustomImageList* Value) { FSender = Value; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  // Calls OnChange with the list as sender.
  virtual void Change();

 private:
  TCustomImageList* FSender = nullptr;  // borrowed: lists its links
  TNotifyEvent FOnChange;
};

class TCustomImageList : public TComponent {
 public:
  explicit TCustomImageList(TComponent* AOwner);
  // CreateSize: a list of the given image size.
  TCustomImageList(int32_t AWidth, int32_t AHeight, TComponent* AOwner = nullptr);
  ~TCustomImageList() override;
  String ClassName() const override { return u"TCustomImageList"; }

  // From another image list: size, depth, colours and every image.
  void Assign(TPersistent* Source) override;

  // --- size and format ----------------------------------------------------------------
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // Changing the size clears the list (as the platform's lists do). Sides
  // outside 1..16384 raise EInvalidOperation "Invalid image size".
  void SetWidth(int32_t Value) { SetSize(Value, FHeight); }
  void SetHeight(int32_t Value) { SetSize(FWidth, Value); }
  void SetSize(int32_t AWidth, int32_t AHeight);
  int32_t Count() const { return int32_t(FImages.size()); }
  TColorDepth ColorDepth() const { return FColorDepth; }
  // Applies to images added later.
  void SetColorDepth(TColorDepth Value) { FColorDepth = Value; }
  bool Masked() const { return FMasked; }
  // Without a mask images are opaque (masks and mask colours are ignored).
  void SetMasked(bool Value) { FMasked = Value; }
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle Value);
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType Value);

  // --- images ---------------------------------------------------------------------------
  // Index of the first image added, -1 for a nil or empty bitmap.
  int32_t Add(const TBitmap* Image, const TBitmap* Mask);
  // MaskColor's pixels become transparent; clDefault: the bottom-left pixel's colour.
  int32_t AddMasked(const TBitmap* Image, TColor MaskColor);
  // Straight-alpha pixels as they are (the first Width columns per image).
  int32_t AddBitmap32(const gr32::TCustomBitmap32& Image);
  int32_t AddIcon(const TIcon* Image);
  // Image Index of Source (-1: all of them); returns the first new index.
  int32_t AddImage(const TCustomImageList* Value, int32_t Index);
  void AddImages(const TCustomImageList* Value) { AddImage(Value, -1); }
  // An Index outside 0..Count raises EInvalidOperation "Invalid ImageList index".
  void Insert(int32_t Index, const TBitmap* Image, const TBitmap* Mask);
  void InsertMasked(int32_t Index, const TBitmap* Image, TColor MaskColor);
  // Index outside 0..Count-1 raises EInvalidOperation "Invalid ImageList index".
  void Replace(int32_t Index, const TBitmap* Image, const TBitmap* Mask);
  void ReplaceMasked(int32_t Index, const TBitmap* NewImage, TColor MaskColor);
  void Delete(int32_t Index);
  void Move(int32_t CurIndex, int32_t NewIndex);
  void Clear();

  // --- drawing and extracting -----------------------------------------------------------
  // Nothing for an index out of range.
  void Draw(TCanvas& Canvas, int32_t X, int32_t Y, int32_t Index, bool Enabled = true);
  void Draw(TCanvas& Canvas, int32_t X, int32_t Y, int32_t Index, TDrawingStyle ADrawingStyle,
            TImageType AImageType, bool Enabled = true);
  // Image becomes a Width x Height pf32bit bitmap with the image's
  // straight alpha (afDefined); False (Image untouched) for a bad index.
  bool GetBitmap(int32_t Index, TBitmap* Image) const;
  // The same pixels as an icon; a bad index empties Image.
  void GetIcon(int32_t Index, TIcon* Image) const;
  // The stored pixels (nil for a bad index), for code that draws them itself.
  const gr32::TBitmap32* Bitmap32(int32_t Index) const;

  // --- change notification ----------------------------------------------------------------
  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  // Tells the links and OnChange (later, inside an update bracket).
  virtual void Change();

 protected:
  // Draws one image (range checked by the caller) at (X, Y).
  virtual void DoDraw(int32_t Index, TCanvas& Canvas, int32_t X, int32_t Y, TDrawingStyle Style,
                      TImageType Type, bool Enabled);

 private:
  enum class TMaskKind : uint8_t { None, Bitmap, Color };
  struct TMaskSpec {
    TMaskKind Kind = TMaskKind::None;
    const TBitmap* Mask = nullptr;
    TColor Color = clNone;
  };
  // The images cut from Image (one per Width columns), empty for nil/empty.
  std::vector<std::unique_ptr<gr32::TBitmap32>> Cut(const TBitmap* Image, const TMaskSpec& Mask) const;
  std::vector<std::unique_ptr<gr32::TBitmap32>> CutBitmap32(const gr32::TCustomBitmap32& Src, bool KeepAlpha) const;
  int32_t InsertImages(int32_t Index, std::vector<std::unique_ptr<gr32::TBitmap32>> Images);
  void CheckIndex(int32_t Index, int32_t Limit) const;

  int32_t FWidth = 16;
  int32_t FHeight = 16;
  TColorDepth FColorDepth = cd32Bit;
  bool FMasked = true;
  TColor FBkColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  std::vector<std::unique_ptr<gr32::TBitmap32>> FImages;  // owned, each FWidth x FHeight, straight alpha
  std::vector<TChangeLink*> FClients;                     // borrowed: registered links
  int FUpdateCount = 0;
  bool FChanged = false;  // a change waits for EndUpdate
  TNotifyEvent FOnChange;
};

class TImageList : public TCustomImageList {
 public:
  using TCustomImageList::TCustomImageList;
  String ClassName() const override { return u"TImageList"; }
};

// The image shown while dragging: an image of the list and its hot spot.
class TDragImageList : public TCustomImageList {
 public:
  using TCustomImageList::TCustomImageList;
  String ClassName() const override { return u"TDragImageList"; }

  // False for a bad index.
  bool SetDragImage(int32_t Index, int32_t HotSpotX, int32_t HotSpotY);
  int32_t DragImageIndex() const { return FDragIndex; }
  TPoint DragHotspot() const { return FDragHotspot; }
  void SetDragHotspot(TPoint Value) { FDragHotspot = Value; }
  // Drag state as the caller moves it (no window of its own here).
  bool BeginDrag(int32_t X, int32_t Y);
  bool DragMove(int32_t X, int32_t Y);
  bool EndDrag();
  bool Dragging() const { return FDragging; }
  TPoint DragPosition() const { return FDragPos; }

 private:
  int32_t FDragIndex = -1;
  TPoint FDragHotspot;
  TPoint FDragPos;
  bool FDragging = false;
};

}  // namespace vcl
