#pragma once
// The objects behind GDI handles, the handle table, and the device context
// record. Private to platform/gdi.
//
// Handles are numbers from a 64-bit counter that only grows; the table maps
// live numbers to objects. A lookup checks the kind, so a pen handle passed
// as a brush is a miss like a stale handle.
//
// Holding: a DC's current state and each of its saved states hold their
// selected objects (Holders counts them). DeleteObject of a held pen, brush
// or font marks it; the last Release frees it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/WinTypes.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/text/Font.h"

namespace win::detail {

// Pen..DC are the device-context layer's own; the window system above keeps
// its windows, hooks, procedures and menus in the same table (Foreign).
enum class TKind : uint8_t { Pen, Brush, Font, Bitmap, Region, DC, Foreign };

struct TGdiObject {
  explicit TGdiObject(TKind K) : Kind(K) {}
  virtual ~TGdiObject() = default;
  TGdiObject(const TGdiObject&) = delete;
  TGdiObject& operator=(const TGdiObject&) = delete;

  const TKind Kind;
  uintptr_t Handle = 0;        // set by the table
  bool Stock = false;          // never freed
  int Holders = 0;             // DC states holding it
  bool DeletePending = false;  // DeleteObject came while held
};

struct TPenObj final : TGdiObject {
  TPenObj() : TGdiObject(TKind::Pen) {}
  UINT Style = PS_SOLID;  // PS_SOLID..PS_INSIDEFRAME
  UINT EndCap = PS_ENDCAP_ROUND;
  UINT Join = PS_JOIN_ROUND;
  bool Geometric = false;
  int32_t Width = 1;  // pixels, at least 1
  COLORREF Color = 0;
};

struct TBrushObj final : TGdiObject {
  TBrushObj() : TGdiObject(TKind::Brush) {}
  UINT Style = BS_SOLID;
  COLORREF Color = 0;
  int Hatch = 0;
  gr32::TBitmap32 Pattern;  // BS_PATTERN: a copy of the bitmap
};

struct TFontObj final : TGdiObject {
  TFontObj() : TGdiObject(TKind::Font) {}
  LOGFONTW Log;
  text::TFontDesc Desc;
};

struct TBitmapObj final : TGdiObject {
  TBitmapObj() : TGdiObject(TKind::Bitmap) {}
  gr32::TBitmap32 Bits;   // rows in memory order (bottom row first when BottomUp)
  bool BottomUp = false;  // a bottom-up DIB section
  bool DibSection = false;
  int SelectedIn = 0;     // DC states holding it (memory DCs)
};

struct TRegionObj final : TGdiObject {
  TRegionObj() : TGdiObject(TKind::Region) {}
  TRegion Region;
};

// Everything SaveDC saves.
struct TDCState {
  TPenObj* Pen = nullptr;
  TBrushObj* Brush = nullptr;
  TFontObj* Font = nullptr;
  TBitmapObj* Bitmap = nullptr;  // memory DCs only
  COLORREF TextColor = 0x000000;
  COLORREF BkColor = 0xFFFFFF;
  int BkMode = OPAQUE;
  UINT TextAlign = 0;
  int Rop2 = R2_COPYPEN;
  int PolyFillMode = ALTERNATE;
  int StretchMode = BLACKONWHITE;
  POINT ViewportOrg;
  POINT WindowOrg;
  POINT CurrentPos;
  POINT BrushOrg;  // device pixels
  bool HasClip = false;
  TRegion Clip;  // device pixels; valid when HasClip
};

struct TDCObj final : TGdiObject {
  TDCObj() : TGdiObject(TKind::DC) {}
  ~TDCObj() override;

  bool Memory = false;                          // a memory DC (draws on State.Bitmap)
  void* Owner = nullptr;                        // the window system's tag (WindowFromDC)
  gr32::TCustomBitmap32* External = nullptr;    // CreateDCForBitmap's bitmap (borrowed)
  POINT DCOrg;                                  // bitmap pixel of device (0, 0)
  bool HasVisible = false;
  TRegion Visible;                              // bitmap pixels; valid when HasVisible
  TDCState State;
  std::vector<TDCState> Saved;                  // SaveDC stack, oldest first

  // The pixels drawing may reach, in bitmap pixels: the bitmap, the visible
  // region and the clip region. Rebuilt lazily after InvalidateClip or when
  // the bitmap's size changed.
  const TRegion& Effective();
  void InvalidateClip() { FEffectiveValid = false; }

 private:
  bool FEffectiveValid = false;
  RECT FEffectiveFor;  // the bitmap bounds FEffective was made for
  TRegion FEffective;
};

// --- the table ------------------------------------------------------------------
// Adds an object and returns its new handle value.
uintptr_t AddObject(std::unique_ptr<TGdiObject> Object);
TGdiObject* FindObject(const void* Handle);
template <class T>
T* Find(const void* Handle, TKind K) {
  TGdiObject* o = FindObject(Handle);
  return o && o->Kind == K ? static_cast<T*>(o) : nullptr;
}
inline TPenObj* FindPen(const void* H) { return Find<TPenObj>(H, TKind::Pen); }
inline TBrushObj* FindBrush(const void* H) { return Find<TBrushObj>(H, TKind::Brush); }
inline TFontObj* FindFont(const void* H) { return Find<TFontObj>(H, TKind::Font); }
inline TBitmapObj* FindBitmap(const void* H) { return Find<TBitmapObj>(H, TKind::Bitmap); }
inline TRegionObj* FindRegion(const void* H) { return Find<TRegionObj>(H, TKind::Region); }
inline TDCObj* FindDC(const void* H) { return Find<TDCObj>(H, TKind::DC); }
// Removes and frees an object (no checks).
void RemoveObject(TGdiObject* Object);
// Removes an object from the table without freeing it: its handle finds
// nothing from now on; the caller frees it when nothing uses it any more.
std::unique_ptr<TGdiObject> DetachObject(TGdiObject* Object);
size_t LiveObjectCount();
// Turns a live object into a stock one: never freed, not counted.
void MakeStock(TGdiObject* Object);

template <class H>
H HandleOf(const TGdiObject* O) {
  return O ? reinterpret_cast<H>(O->Handle) : H{};
}

// Holding by DC states.
void Hold(TGdiObject* O);
void Release(TGdiObject* O);
void HoldState(TDCState& S);
void ReleaseState(TDCState& S);

// Stock objects, made on first use.
TPenObj* StockPen(int Index);
TBrushObj* StockBrush(int Index);
TFontObj* StockFont(int Index);
TBitmapObj* StockBitmap();

}  // namespace win::detail
