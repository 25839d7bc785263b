#pragma once
// The graphics library's control bases: windowed controls that compose
// their look in a 32-bit back buffer and copy it to the window in one step.
//
// Contents:
//   TCustomPaintBox32   a windowed control owning Buffer (a gr32 bitmap the
//                       size of its client area); DoPaintBuffer renders into
//                       it when it is not valid, Paint copies it
//   TPaintBox32         the paint box with OnPaintBuffer
//   TPaintStage(s)      the ordered stages TCustomImage32 paints in
//   TLayerCollection    the layers of an image control, bottom to top
//   TCustomLayer        a layer: visibility, options, Paint
//   TPositionedLayer    a layer with a Location (bitmap or control coordinates)
//   TBitmapLayer        a positioned layer drawing a bitmap of its own
//   TCustomImage32      a paint box showing a main Bitmap (aligned, scaled)
//                       with layers over it, painted in stages
//   TImage32            the image control as applications use it
//
// Buffer life. Invalidate, a size change and Resize clear BufferValid; the
// next WM_PAINT then runs DoPaintBuffer (which sets BufferValid) before the
// copy. A paint with a valid buffer only copies: that is the whole point of
// the class, so descendants that must re-render call Invalidate.
//
// The copy goes through a device context over the buffer, made once and
// kept until the buffer changes size (one BitBlt per paint, no per-pixel
// calls, no allocation per frame once warm). The buffer's alpha is copied
// with its pixels, as between 32-bit DIB sections.
//
// What is left out of the original: the repaint optimiser and partial
// repaints (RepaintMode is always full), the GDI overlay, mouse handling of
// layers, the image's scroll and zoom events. ScaleMode knows smNormal,
// smStretch and smScale; the other modes draw as smNormal.
//
// GUI-thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Color32.h"
#include "platform/vcl/Controls.h"

namespace vcl {

// --- TCustomPaintBox32 ----------------------------------------------------------------
class TCustomPaintBox32 : public TCustomControl {
 public:
  explicit TCustomPaintBox32(TComponent* AOwner);
  ~TCustomPaintBox32() override;
  String ClassName() const override { return u"TCustomPaintBox32"; }

  // The back buffer. Its size follows the viewport (the client area) with
  // BufferOversize pixels of slack when it grows (0: exactly the viewport).
  gr32::TBitmap32& Buffer() { return *FBuffer; }
  const gr32::TBitmap32& Buffer() const { return *FBuffer; }
  int BufferOversize() const { return FBufferOversize; }
  void SetBufferOversize(int Value);
  bool BufferValid() const { return FBufferValid; }
  void SetBufferValid(bool Value) { FBufferValid = Value; }
  // The part of the client area the buffer covers: (0, 0, client size).
  virtual TRect GetViewportRect() const;

  // Clears BufferValid and invalidates the window.
  void Invalidate() override;
  // The same (partial repaints are not kept here).
  virtual void ForceFullInvalidate() { Invalidate(); }
  // Copies the buffer (or its SrcRect part) to the window now, without a
  // WM_PAINT and without rendering; nothing without a window.
  void Flush();
  void Flush(const TRect& SrcRect);

  void Resize() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void WndProc(TMessage& Message) override;

 protected:
  // Renders the buffer; the base only marks it valid. Descendants draw,
  // then call the base (or set BufferValid themselves).
  virtual void DoPaintBuffer();
  // Renders when needed, then copies the buffer to the paint DC.
  void Paint() override;
  // Brings the buffer to the viewport's size (with the oversize rule).
  void ResizeBuffer();

  std::unique_ptr<gr32::TBitmap32> FBuffer;  // owned back buffer
  int FBufferOversize = 40;                  // pixels of slack when the buffer grows
  bool FBufferValid = false;                 // the buffer holds the current look

 private:
  // A DC over FBuffer for the copies; 0 until first needed, dropped when the
  // buffer changes size.
  win::HDC BufferDC();
  void FreeBufferDC();

  win::HDC FBufferDC = nullptr;  // owned
  int FBufferDCWidth = 0, FBufferDCHeight = 0;  // the buffer's size when FBufferDC was made
};

// --- TPaintBox32 --------------------------------------------------------------------------
class TPaintBox32 : public TCustomPaintBox32 {
 public:
  explicit TPaintBox32(TComponent* AOwner) : TCustomPaintBox32(AOwner) {}
  String ClassName() const override { return u"TPaintBox32"; }
  // Raised when the buffer is rendered; the handler draws into Buffer().
  const TNotifyEvent& OnPaintBuffer() const { return FOnPaintBuffer; }
  void SetOnPaintBuffer(TNotifyEvent Value) { FOnPaintBuffer = std::move(Value); }

 protected:
  void DoPaintBuffer() override;

 private:
  TNotifyEvent FOnPaintBuffer;
};

// --- paint stages ---------------------------------------------------------------------------
constexpr uint32_t PST_CUSTOM = 1;         // OnPaintStage
constexpr uint32_t PST_CLEAR_BUFFER = 2;   // the whole buffer to Color
constexpr uint32_t PST_CLEAR_BACKGND = 3;  // what the bitmap does not cover to Color
constexpr uint32_t PST_DRAW_BITMAP = 4;    // the main bitmap
constexpr uint32_t PST_DRAW_LAYERS = 5;    // the layers whose options match Parameter
constexpr uint32_t PST_CONTROL_FRAME = 6;  // a frame around the control (design time)
constexpr uint32_t PST_BITMAP_FRAME = 7;   // a frame around the bitmap

struct TPaintStage {
  bool DsgnTime = false;   // runs while designing
  bool RunTime = true;     // runs at run time
  uint32_t Stage = 0;      // PST_*
  uint32_t Parameter = 0;  // PST_DRAW_LAYERS: the option mask a layer must match
};

class TPaintStages {
 public:
  int Count() const { return int(FItems.size()); }
  TPaintStage& operator[](int Index) { return FItems.at(size_t(Index)); }
  const TPaintStage& operator[](int Index) const { return FItems.at(size_t(Index)); }
  TPaintStage& Add();
  TPaintStage& Insert(int Index);
  void Delete(int Index);
  void Clear() { FItems.clear(); }

 private:
  std::vector<TPaintStage> FItems;
};

// --- layers ---------------------------------------------------------------------------------
constexpr uint32_t LOB_VISIBLE = 0x80000000u;
constexpr uint32_t LOB_GDI_OVERLAY = 0x40000000u;
constexpr uint32_t LOB_MOUSE_EVENTS = 0x20000000u;
constexpr uint32_t LOB_NO_UPDATE = 0x10000000u;
constexpr uint32_t LOB_NO_CAPTURE = 0x08000000u;
constexpr uint32_t LOB_RESERVED_MASK = 0xF8000000u;

class TCustomImage32;
class TCustomLayer;

// The layers of an image control, bottom to top. The collection owns its
// layers: a layer made with the collection joins it, deleting a layer takes
// it out, and the collection deletes what is left when it goes.
class TLayerCollection {
 public:
  explicit TLayerCollection(TCustomImage32* Owner) : FOwner(Owner) {}
  ~TLayerCollection();
  TLayerCollection(const TLayerCollection&) = delete;
  TLayerCollection& operator=(const TLayerCollection&) = delete;

  TCustomImage32* Owner() const { return FOwner; }
  int Count() const { return int(FItems.size()); }
  TCustomLayer* Items(int Index) const { return FItems.at(size_t(Index)); }
  void Delete(int Index);
  void Clear();
  // A layer changed (look, position, order, membership): the owner repaints.
  void Changed();
  // From bitmap to control coordinates (the main bitmap's place and scale).
  gr32::TFloatPoint LocalToViewport(gr32::TFloatPoint P, bool Scaled) const;

 private:
  friend class TCustomLayer;
  void InsertItem(TCustomLayer* Layer);
  void RemoveItem(TCustomLayer* Layer);

  TCustomImage32* FOwner;              // borrowed: the image control
  std::vector<TCustomLayer*> FItems;   // owned, bottom to top
  bool FClearing = false;              // Clear/destructor running: removals need no repaint
};

class TCustomLayer : public rtl::TPersistent {
 public:
  explicit TCustomLayer(TLayerCollection* ALayerCollection);
  ~TCustomLayer() override;
  TCustomLayer(const TCustomLayer&) = delete;
  TCustomLayer& operator=(const TCustomLayer&) = delete;
  String ClassName() const override { return u"TCustomLayer"; }

  TLayerCollection* LayerCollection() const { return FLayerCollection; }
  int Index() const;
  void SetIndex(int Value);
  void BringToFront();
  void SendToBack();
  uint32_t LayerOptions() const { return FLayerOptions; }
  void SetLayerOptions(uint32_t Value);
  bool Visible() const { return (FLayerOptions & LOB_VISIBLE) != 0; }
  void SetVisible(bool Value);
  // Draws the layer onto the image's buffer (in control coordinates).
  void DoPaint(gr32::TBitmap32& Buffer) { Paint(Buffer); }
  void Changed();

 protected:
  virtual void Paint(gr32::TBitmap32& /*Buffer*/) {}

 private:
  friend class TLayerCollection;
  TLayerCollection* FLayerCollection;  // borrowed: the collection that owns this layer
  uint32_t FLayerOptions = LOB_VISIBLE;
};

class TPositionedLayer : public TCustomLayer {
 public:
  explicit TPositionedLayer(TLayerCollection* ALayerCollection) : TCustomLayer(ALayerCollection) {}
  String ClassName() const override { return u"TPositionedLayer"; }
  // In bitmap coordinates when Scaled, else in control coordinates.
  const gr32::TFloatRect& Location() const { return FLocation; }
  void SetLocation(const gr32::TFloatRect& Value);
  bool Scaled() const { return FScaled; }
  void SetScaled(bool Value);
  // The location in control coordinates.
  gr32::TFloatRect GetAdjustedLocation() const;

 private:
  gr32::TFloatRect FLocation{0, 0, 0, 0};
  bool FScaled = false;
};

// Draws its Bitmap stretched over its (adjusted, rounded) location, by the
// bitmap's own draw mode and resampler.
class TBitmapLayer : public TPositionedLayer {
 public:
  explicit TBitmapLayer(TLayerCollection* ALayerCollection);
  String ClassName() const override { return u"TBitmapLayer"; }
  gr32::TBitmap32& Bitmap() { return *FBitmap; }
  // Drawn only inside the image's bitmap rectangle.
  bool Cropped() const { return FCropped; }
  void SetCropped(bool Value);

 protected:
  void Paint(gr32::TBitmap32& Buffer) override;

 private:
  std::unique_ptr<gr32::TBitmap32> FBitmap;  // owned; its changes repaint the image
  bool FCropped = false;
};

// --- TCustomImage32 ---------------------------------------------------------------------------
enum class TBitmapAlign : uint8_t { baTopLeft, baCenter, baTile, baCustom };
using enum TBitmapAlign;
enum class TScaleMode : uint8_t { smNormal, smStretch, smScale, smResize, smOptimal, smOptimalScaled };
using enum TScaleMode;

using TPaintStageEvent = std::function<void(TObject* Sender, gr32::TBitmap32* Buffer, uint32_t StageNum)>;

class TCustomImage32 : public TCustomPaintBox32 {
 public:
  explicit TCustomImage32(TComponent* AOwner);
  ~TCustomImage32() override;
  String ClassName() const override { return u"TCustomImage32"; }

  // The main bitmap; its changes repaint the control.
  gr32::TBitmap32& Bitmap() { return *FBitmap; }
  void SetBitmap(const gr32::TBitmap32& Value) { FBitmap->Assign(Value); }
  TLayerCollection& Layers() { return *FLayers; }
  TPaintStages& PaintStages() { return FPaintStages; }

  TBitmapAlign BitmapAlign() const { return FBitmapAlign; }
  void SetBitmapAlign(TBitmapAlign Value);
  TScaleMode ScaleMode() const { return FScaleMode; }
  void SetScaleMode(TScaleMode Value);
  double Scale() const { return FScale; }
  void SetScale(double Value);
  // The bitmap's offset with baCustom (and added with baCenter).
  double OffsetHorz() const { return FOffsetHorz; }
  void SetOffsetHorz(double Value);
  double OffsetVert() const { return FOffsetVert; }
  void SetOffsetVert(double Value);

  // Where the bitmap is drawn in control coordinates (empty for an empty bitmap).
  TRect GetBitmapRect() const;
  // Bitmap pixels per control pixel along each axis.
  gr32::TFloatPoint BitmapScale() const;

  // Raised by PST_CUSTOM stages with the stage's index.
  const TPaintStageEvent& OnPaintStage() const { return FOnPaintStage; }
  void SetOnPaintStage(TPaintStageEvent Value) { FOnPaintStage = std::move(Value); }

  // Something shown changed: repaint.
  virtual void Changed();

 protected:
  // Runs the stages that apply (design or run time) in order.
  void DoPaintBuffer() override;
  virtual void BitmapChanged();
  void ExecClearBuffer(gr32::TBitmap32& Dest, int StageNum);
  void ExecClearBackgnd(gr32::TBitmap32& Dest, int StageNum);
  void ExecDrawBitmap(gr32::TBitmap32& Dest, int StageNum);
  void ExecDrawLayers(gr32::TBitmap32& Dest, int StageNum);
  void ExecControlFrame(gr32::TBitmap32& Dest, int StageNum);
  void ExecBitmapFrame(gr32::TBitmap32& Dest, int StageNum);
  void ExecCustom(gr32::TBitmap32& Dest, int StageNum);

  std::unique_ptr<gr32::TBitmap32> FBitmap;    // owned main bitmap
  std::unique_ptr<TLayerCollection> FLayers;   // owned layers

 private:
  TPaintStages FPaintStages;
  TBitmapAlign FBitmapAlign = baTopLeft;
  TScaleMode FScaleMode = smNormal;
  double FScale = 1.0;                         // smScale: control pixels per bitmap pixel
  double FOffsetHorz = 0, FOffsetVert = 0;     // control pixels
  TPaintStageEvent FOnPaintStage;
};

class TImage32 : public TCustomImage32 {
 public:
  explicit TImage32(TComponent* AOwner) : TCustomImage32(AOwner) {}
  String ClassName() const override { return u"TImage32"; }
};

}  // namespace vcl
