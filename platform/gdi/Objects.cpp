// The handle table, holding and releasing, stock objects and the DC's
// effective clip.

#include "platform/gdi/detail/Objects.h"

#include <unordered_map>

namespace win::detail {

namespace {

// Owns every registered object by handle value; StockCount and ForeignCount let LiveObjectCount
// leave stock and window-system entries out of its total.
struct TTable {
  std::unordered_map<uintptr_t, std::unique_ptr<TGdiObject>> Objects;
  // Handle values step by 4 from a start that is clearly not a small
  // integer; the counter never goes back, so a value is never reused.
  uintptr_t Next = 0x10000;
  size_t StockCount = 0;
  size_t ForeignCount = 0;  // the window system's objects, not GDI objects
};

// Built on first use; later calls return the same table.
TTable& Table() {
  static TTable* t = new TTable;  // never destroyed: handles may be freed from static destructors
  return *t;
}

}  // namespace

// Each call takes the next handle, so the first returns 0x10000 and the second 0x10004. Stock and
// foreign entries are counted here to balance the decrements in RemoveObject and DetachObject.
uintptr_t AddObject(std::unique_ptr<TGdiObject> Object) {
  TTable& t = Table();
  const uintptr_t h = t.Next;
  t.Next += 4;
  Object->Handle = h;
  if (Object->Stock) ++t.StockCount;
  if (Object->Kind == TKind::Foreign) ++t.ForeignCount;
  t.Objects.emplace(h, std::move(Object));
  return h;
}

// Null or unregistered handles yield nullptr rather than an entry.
TGdiObject* FindObject(const void* Handle) {
  if (!Handle) return nullptr;
  TTable& t = Table();
  auto it = t.Objects.find(reinterpret_cast<uintptr_t>(Handle));
  return it == t.Objects.end() ? nullptr : it->second.get();
}

// Stock objects are never removed, so StockCount is never decremented. The object is destroyed
// only when doomed leaves scope, after the erase, so any removals its destructor triggers see a
// table without this entry.
void RemoveObject(TGdiObject* Object) {
  if (!Object || Object->Stock) return;
  auto& objects = Table().Objects;
  auto it = objects.find(Object->Handle);
  if (it == objects.end()) return;
  // Out of the table first: freeing a DC releases (and may free) other objects.
  std::unique_ptr<TGdiObject> doomed = std::move(it->second);
  objects.erase(it);
  if (doomed->Kind == TKind::Foreign) --Table().ForeignCount;
}

// Works like RemoveObject, but hands ownership to the caller instead of destroying the object. It
// yields nullptr for null, stock or unregistered objects.
std::unique_ptr<TGdiObject> DetachObject(TGdiObject* Object) {
  if (!Object || Object->Stock) return nullptr;
  auto& objects = Table().Objects;
  auto it = objects.find(Object->Handle);
  if (it == objects.end()) return nullptr;
  std::unique_ptr<TGdiObject> o = std::move(it->second);
  objects.erase(it);
  if (o->Kind == TKind::Foreign) --Table().ForeignCount;
  return o;
}

// Repeated calls count an object once. Once it is stock, RemoveObject and DetachObject refuse it.
void MakeStock(TGdiObject* Object) {
  if (!Object || Object->Stock) return;
  Object->Stock = true;
  ++Table().StockCount;
}

// For example, 10 entries with 3 stock and 2 foreign give 5.
size_t LiveObjectCount() {
  TTable& t = Table();
  return t.Objects.size() - t.StockCount - t.ForeignCount;
}

// Must be paired with Release. For bitmaps, SelectedIn moves in step with Holders.
void Hold(TGdiObject* O) {
  if (!O) return;
  ++O->Holders;
  if (O->Kind == TKind::Bitmap) ++static_cast<TBitmapObj*>(O)->SelectedIn;
}

// Deletion is deferred. An object marked DeletePending is removed only when its last holder
// releases it.
void Release(TGdiObject* O) {
  if (!O) return;
  --O->Holders;
  if (O->Kind == TKind::Bitmap) --static_cast<TBitmapObj*>(O)->SelectedIn;
  if (O->Holders <= 0 && O->DeletePending) RemoveObject(O);
}

void HoldState(TDCState& S) {
  Hold(S.Pen);
  Hold(S.Brush);
  Hold(S.Font);
  Hold(S.Bitmap);
}

// The pointers are nulled after release so a second ReleaseState on the same state cannot
// decrement again.
void ReleaseState(TDCState& S) {
  Release(S.Pen);
  Release(S.Brush);
  Release(S.Font);
  Release(S.Bitmap);
  S.Pen = nullptr;
  S.Brush = nullptr;
  S.Font = nullptr;
  S.Bitmap = nullptr;
}

// --- stock objects ------------------------------------------------------------------

namespace {

// Stock is set before AddObject so AddObject counts it in StockCount. The table keeps ownership
// and the caller gets a raw pointer.
template <class T>
T* MakeStock(std::unique_ptr<T> O) {
  O->Stock = true;
  T* p = O.get();
  AddObject(std::move(O));
  return p;
}

TFontObj* MakeStockFont(const char16_t* Name, int32_t Height, LONG Weight) {
  auto f = std::make_unique<TFontObj>();
  LOGFONTW& lf = f->Log;
  lf.lfHeight = Height;
  lf.lfWeight = Weight;
  // At most LF_FACESIZE - 1 characters are copied, so a long name is cut short.
  for (int i = 0; Name[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = Name[i];
  f->Desc.Name = Name;
  f->Desc.Height = Height;
  // FW_SEMIBOLD and heavier weights count as bold.
  if (Weight >= FW_SEMIBOLD) f->Desc.Style.Include(text::TFontStyle::Bold);
  return MakeStock(std::move(f));
}

}  // namespace

// Each pen is created on its first request and cached. Index must lie within WHITE_PEN + 0..2,
// otherwise the result is nullptr.
TPenObj* StockPen(int Index) {
  static TPenObj* pens[3] = {};
  const int i = Index - WHITE_PEN;
  if (i < 0 || i > 2) return nullptr;
  if (!pens[i]) {
    auto p = std::make_unique<TPenObj>();
    p->Style = Index == NULL_PEN ? PS_NULL : PS_SOLID;
    p->Color = Index == WHITE_PEN ? 0xFFFFFF : 0;
    pens[i] = MakeStock(std::move(p));
  }
  return pens[i];
}

// The cache and colours arrays are indexed by Index itself, which relies on WHITE_BRUSH being 0
// and NULL_BRUSH 5, as in the Windows headers.
TBrushObj* StockBrush(int Index) {
  static TBrushObj* brushes[6] = {};
  if (Index < WHITE_BRUSH || Index > NULL_BRUSH) return nullptr;
  if (!brushes[Index]) {
    static const COLORREF colours[5] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    auto b = std::make_unique<TBrushObj>();
    if (Index == NULL_BRUSH)
      b->Style = BS_NULL;
    else
      b->Color = colours[Index];
    brushes[Index] = MakeStock(std::move(b));
  }
  return brushes[Index];
}

TFontObj* StockFont(int Index) {
  static TFontObj* fonts[8] = {};
  const int i = Index - OEM_FIXED_FONT;
  // Index 15 lies inside the range but is not served, so it yields nullptr.
  if (i < 0 || i > 7 || Index == 15) return nullptr;
  if (!fonts[i]) {
    switch (Index) {
      case OEM_FIXED_FONT:
      case ANSI_FIXED_FONT:
      case SYSTEM_FIXED_FONT: fonts[i] = MakeStockFont(u"Courier New", -13, FW_NORMAL); break;
      case ANSI_VAR_FONT: fonts[i] = MakeStockFont(u"MS Sans Serif", -11, FW_NORMAL); break;
      case SYSTEM_FONT:
      case DEVICE_DEFAULT_FONT: fonts[i] = MakeStockFont(u"System", 16, FW_BOLD); break;
      default: fonts[i] = MakeStockFont(u"Tahoma", -11, FW_NORMAL); break;  // DEFAULT_GUI_FONT
    }
  }
  return fonts[i];
}

// A single 1x1 bitmap is created on first use and shared.
TBitmapObj* StockBitmap() {
  static TBitmapObj* bmp = nullptr;
  if (!bmp) {
    auto b = std::make_unique<TBitmapObj>();
    b->Bits.SetSize(1, 1);
    bmp = MakeStock(std::move(b));
  }
  return bmp;
}

// --- DCs --------------------------------------------------------------------------

TDCObj::~TDCObj() {
  // Releases the saved states before the current one.
  for (TDCState& s : Saved) ReleaseState(s);
  ReleaseState(State);
}

// Computes the selected bitmap's or the external surface's bounds, ANDed with Visible and then
// with the clip shifted by DCOrg. The result is cached until the bounds change or FEffectiveValid
// is cleared.
const TRegion& TDCObj::Effective() {
  // The bitmap's size is part of the key: the layers above may resize a
  // bitmap while a DC draws on it.
  RECT bounds;
  if (Memory && State.Bitmap)
    bounds = State.Bitmap->Bits.BoundsRect();
  else if (External)
    bounds = External->BoundsRect();
  if (FEffectiveValid && bounds == FEffectiveFor) return FEffective;
  FEffective.SetRect(bounds);
  if (HasVisible) TRegion::Combine(FEffective, FEffective, Visible, RGN_AND);
  // The clip step is skipped once the region is already empty.
  if (State.HasClip && !FEffective.IsEmpty()) {
    TRegion clip = State.Clip;
    // Offset fails when the shifted bounds pass the coordinate limit. The clip is then emptied, so
    // the effective region becomes empty.
    if (clip.Offset(DCOrg.X, DCOrg.Y) == ERROR) clip.Clear();
    TRegion::Combine(FEffective, FEffective, clip, RGN_AND);
  }
  FEffectiveFor = bounds;
  FEffectiveValid = true;
  return FEffective;
}

}  // namespace win::detail
