/*
 * Keeps a bitmap as a 32-bit surface that a device context draws on and, for pf24bit and pf8bit,
 * as a separate buffer of padded rows. FNewer records which of the two copies was written last.
 * SurfaceNeeded and RowsNeeded copy across only when a canvas call or ScanLine switches from one
 * copy to the other. Size and format changes drop the device context, bring the surface up to
 * date, rebuild both copies and mark them in step. Drawing, conversion, transparency lookup and
 * saving read through CurrentSurface, which fills a scratch bitmap when the rows are newer, and
 * TNearestIndex maps colours to colour-table indices.
 */
#include "platform/vcl/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/codecs/Bmp.h"
#include "platform/gdi/Gdi.h"

namespace vcl {

using gr32::TColor32;

namespace {

// pf24bit and pf8bit rows are rounded up to a multiple of 4 bytes, computed in 64 bits so Width*3
// cannot overflow first; width 5 gives 16 bytes at pf24bit and 8 at pf8bit. Every other format
// takes 4 bytes per pixel with no padding.
int32_t RowBytesOf(TPixelFormat Format, int32_t Width) {
  if (Format == pf24bit) return int32_t(((int64_t(Width) * 3 + 3) / 4) * 4);
  if (Format == pf8bit) return int32_t(((int64_t(Width) + 3) / 4) * 4);
  return Width * 4;
}

// These are the only four formats SetPixelFormat accepts; all others raise EInvalidGraphic there.
bool IsSupportedFormat(TPixelFormat Format) {
  return Format == pf8bit || Format == pf24bit || Format == pf32bit || Format == pfDevice;
}

// The palette entry nearest a colour (RGB distance; the first of equals),
// remembering the answers.
class TNearestIndex {
 public:
  // Holds the palette by reference, so the palette must outlive this object and stay unchanged
  // while its cached answers are used.
  explicit TNearestIndex(const std::vector<TColor32>& Palette) : FPalette(Palette) {}
  uint8_t operator()(TColor32 Color) {
    // Alpha is set to 255 so colours differing only in alpha share one cache entry; the distance
    // below ignores alpha anyway.
    Color |= 0xFF000000u;
    if (const auto it = FCache.find(Color); it != FCache.end()) return it->second;
    int32_t best = 0;
    int64_t bestDist = INT64_MAX;
    // The search stops at an exact match (distance 0), and the strict comparison keeps the first
    // of equal entries. For example, with {black, white} and grey 100 the distances are 30000 and
    // 72075, so index 0 is returned.
    for (size_t i = 0; i < FPalette.size() && bestDist > 0; ++i) {
      const int32_t dr = int32_t(gr32::RedComponent(FPalette[i])) - gr32::RedComponent(Color);
      const int32_t dg = int32_t(gr32::GreenComponent(FPalette[i])) - gr32::GreenComponent(Color);
      const int32_t db = int32_t(gr32::BlueComponent(FPalette[i])) - gr32::BlueComponent(Color);
      const int64_t d = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
      if (d < bestDist) {
        bestDist = d;
        best = int32_t(i);
      }
    }
    // The cache stops growing at 65536 colours; later colours are still answered, just recomputed
    // each time.
    if (FCache.size() < 65536) FCache.emplace(Color, uint8_t(best));
    return uint8_t(best);
  }

 private:
  const std::vector<TColor32>& FPalette;
  std::unordered_map<TColor32, uint8_t> FCache;
};

// The colour table for pixels reduced to 8 bits: their own colours when
// there are at most 256, followed by as many entries of a 6 x 6 x 6 colour
// cube and 40 greys as fit, so that later drawing finds its colours too;
// with more than 256 colours, the cube and the greys alone.
std::vector<TColor32> PaletteFor(const gr32::TCustomBitmap32& Pixels) {
  // Cube steps of 51 give 0, 51, ..., 255 on each axis, 216 entries. The 40 greys i*255/41 run
  // from 6 to 248, so black and white come only from the cube, and together they make exactly 256.
  std::vector<TColor32> standard;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) standard.push_back(gr32::Color32(uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)));
  for (int i = 1; i <= 40; ++i) standard.push_back(gr32::Gray32(uint8_t(i * 255 / 41)));

  std::vector<TColor32> palette;
  std::unordered_map<TColor32, bool> seen;
  const size_t n = size_t(Pixels.Width()) * size_t(Pixels.Height());
  for (size_t i = 0; i < n; ++i) {
    const TColor32 c = Pixels.Bits()[i] | 0xFF000000u;
    if (seen.emplace(c, true).second) {
      palette.push_back(c);
      // At the 257th distinct colour the image's own colours are dropped entirely.
      if (palette.size() > 256) return standard;
    }
  }
  // `seen` skips standard entries already taken from the image. An image with no pixels gets all
  // 256 standard entries.
  for (size_t i = 0; i < standard.size() && palette.size() < 256; ++i)
    if (seen.emplace(standard[i], true).second) palette.push_back(standard[i]);
  return palette;
}

// 24-bit rows (Stride apart) into opaque 32-bit pixels, and back.
void RowsToPixels(const uint8_t* Rows, int32_t Stride, gr32::TCustomBitmap32& Dst) {
  // Source bytes are B, G, R; Stride lets the caller's padding be skipped row by row.
  for (int32_t y = 0; y < Dst.Height(); ++y) {
    const uint8_t* s = Rows + size_t(y) * size_t(Stride);
    TColor32* d = Dst.ScanLine(y);
    for (int32_t x = 0; x < Dst.Width(); ++x, s += 3) d[x] = gr32::Color32(s[2], s[1], s[0]);
  }
}

// Alpha is dropped, and padding bytes past Width*3 in each row are left as they were.
void PixelsToRows(const gr32::TCustomBitmap32& Src, uint8_t* Rows, int32_t Stride) {
  for (int32_t y = 0; y < Src.Height(); ++y) {
    const TColor32* s = Src.ScanLine(y);
    uint8_t* d = Rows + size_t(y) * size_t(Stride);
    for (int32_t x = 0; x < Src.Width(); ++x, d += 3) {
      d[0] = gr32::BlueComponent(s[x]);
      d[1] = gr32::GreenComponent(s[x]);
      d[2] = gr32::RedComponent(s[x]);
    }
  }
}

// Alpha 0 is skipped to avoid dividing by zero, and 255 needs no change. Each channel is divided
// with rounding and capped at 255: a=128, v=64 gives (16320+64)/128 = 128.
void Unpremultiply(gr32::TCustomBitmap32& Bmp) {
  const size_t n = size_t(Bmp.Width()) * size_t(Bmp.Height());
  TColor32* p = Bmp.Bits();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t a = p[i] >> 24;
    if (a == 255 || a == 0) continue;
    auto div = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
    p[i] = (a << 24) | (div((p[i] >> 16) & 0xFF) << 16) | (div((p[i] >> 8) & 0xFF) << 8) | div(p[i] & 0xFF);
  }
}

// Writes little-endian values into a preallocated buffer, so `at` plus the value's size must lie
// inside it.
void PutLE16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void PutLE32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace

// --- the bitmap's canvas -------------------------------------------------------------

class TBitmap::TBitmapCanvas final : public TCanvas {
 public:
  // Holds a raw pointer to its owner; the owner holds the canvas in FCanvas, so the canvas never
  // outlives it.
  explicit TBitmapCanvas(TBitmap& Owner) : FOwner(&Owner) {}
  ~TBitmapCanvas() override { FreeContext(); }
  String ClassName() const override { return u"TBitmapCanvas"; }

  // The handle is cleared before the DC is deleted, so the canvas never refers to a deleted DC.
  void FreeContext() {
    win::HDC dc = FOwnDC;
    FOwnDC = nullptr;
    SetHandle(nullptr);
    if (dc) win::DeleteDC(dc);
  }

  // Forwards canvas changes so listeners on the bitmap see drawing as a change of the bitmap.
  void Changed() override {
    TCanvas::Changed();
    FOwner->CanvasChanged();
  }

 protected:
  // With an empty surface no DC is made and the handle stays null; Draw and other users check for
  // that.
  void CreateHandle() override {
    if (FOwner->FSurface.Empty()) return;  // nothing to draw on
    FOwnDC = win::CreateDCForBitmap(&FOwner->FSurface);
    SetHandle(FOwnDC);
  }
  void UpdateHandle() override {
    // The canvas may draw from here on: its surface must hold the latest
    // pixels, and it becomes the newer copy.
    FOwner->SurfaceNeeded();
    if (FOwner->HasRows()) FOwner->FNewer = TNewer::Surface;
  }

 private:
  TBitmap* FOwner;
  win::HDC FOwnDC = nullptr;  // owned
};

// --- TBitmap -------------------------------------------------------------------------

TBitmap::TBitmap() : FPixelFormat(pfDevice) {}

// Starting from pfDevice makes SetPixelFormat(pf32bit) a real change on the empty surface before
// SetSize allocates it.
TBitmap::TBitmap(int32_t AWidth, int32_t AHeight) : FPixelFormat(pfDevice) {
  SetPixelFormat(pf32bit);
  SetSize(AWidth, AHeight);
}

TBitmap::~TBitmap() = default;

// Called before every replacement of the surface's contents; the next canvas call makes a fresh DC
// through CreateHandle.
void TBitmap::DropDC() {
  if (FCanvas) FCanvas->FreeContext();
}

void TBitmap::CanvasChanged() { Changed(this); }

int32_t TBitmap::RowBytes() const { return RowBytesOf(FPixelFormat, FWidth); }

bool TBitmap::HasRows() const { return FPixelFormat == pf24bit || FPixelFormat == pf8bit; }

// Does not touch FNewer; callers set it. resize zero-fills new bytes, so padding and a
// surface-less bitmap give zeros. pf8bit maps every pixel to its nearest table entry.
void TBitmap::RowsFromSurface() const {
  const int32_t stride = RowBytes();
  FRows.resize(size_t(stride) * size_t(FHeight));
  if (FSurface.Empty()) return;
  if (FPixelFormat == pf24bit) {
    PixelsToRows(FSurface, FRows.data(), stride);
    return;
  }
  TNearestIndex nearest(FPalette);
  for (int32_t y = 0; y < FSurface.Height(); ++y) {
    const TColor32* s = FSurface.ScanLine(y);
    uint8_t* d = FRows.data() + size_t(y) * size_t(stride);
    for (int32_t x = 0; x < FSurface.Width(); ++x) d[x] = nearest(s[x]);
  }
}

// The size comes from FSurface, not FWidth/FHeight, so callers size FSurface first (as Assign
// does). An index past the table shows black, for example index 200 after a 16-entry
// SetPaletteEntries.
void TBitmap::SurfaceFromRows(gr32::TCustomBitmap32& Dst) const {
  Dst.SetSize(FSurface.Width(), FSurface.Height());
  if (Dst.Empty()) return;
  const int32_t stride = RowBytes();
  if (FPixelFormat == pf24bit) {
    RowsToPixels(FRows.data(), stride, Dst);
    return;
  }
  for (int32_t y = 0; y < Dst.Height(); ++y) {
    const uint8_t* s = FRows.data() + size_t(y) * size_t(stride);
    TColor32* d = Dst.ScanLine(y);
    for (int32_t x = 0; x < Dst.Width(); ++x) d[x] = s[x] < FPalette.size() ? FPalette[s[x]] : gr32::clBlack32;
  }
}

// Acts only for row formats whose rows are newer; afterwards both copies match.
void TBitmap::SurfaceNeeded() {
  if (!HasRows() || FNewer != TNewer::Rows) return;
  SurfaceFromRows(FSurface);
  FNewer = TNewer::Both;
}

void TBitmap::RowsNeeded() const {
  if (!HasRows() || FNewer != TNewer::Surface) return;
  RowsFromSurface();
  FNewer = TNewer::Both;
}

// A const view: it never writes FSurface. For pf8bit with newer canvas drawing, colours outside
// the table are shown as their nearest entries, as ScanLine would later convert them. A newer
// pf24bit surface is returned unchanged.
const gr32::TBitmap32& TBitmap::CurrentSurface(gr32::TBitmap32& Scratch) const {
  if (!HasRows()) return FSurface;
  if (FNewer == TNewer::Rows) {
    SurfaceFromRows(Scratch);
    return Scratch;
  }
  if (FPixelFormat == pf8bit && FNewer == TNewer::Surface) {
    // What the canvas drew, as the colour table shows it.
    CopyPixels32(FSurface, Scratch);
    TNearestIndex nearest(FPalette);
    const size_t n = size_t(Scratch.Width()) * size_t(Scratch.Height());
    for (size_t i = 0; i < n; ++i) Scratch.Bits()[i] = FPalette[nearest(Scratch.Bits()[i])];
    return Scratch;
  }
  return FSurface;
}

// A nil source keeps the pixel format and empties the bitmap through SetSize's checks.
void TBitmap::Assign(const TPersistent* Source) {
  if (Source == nullptr) {
    SetSize(0, 0);
    return;
  }
  if (auto* bmp = dynamic_cast<const TBitmap*>(Source)) {
    if (bmp == this) return;
    DropDC();
    FWidth = bmp->FWidth;
    FHeight = bmp->FHeight;
    FPixelFormat = bmp->FPixelFormat;
    FPalette = bmp->FPalette;
    if (bmp->HasRows()) {
      // The source's rows are brought up to date first, through its mutable fields, so this copy
      // includes the source's canvas drawing.
      bmp->RowsNeeded();
      FRows = bmp->FRows;
      // SurfaceFromRows sizes its target from FSurface, so FSurface takes the source's size first.
      FSurface.SetSize(bmp->FSurface.Width(), bmp->FSurface.Height());
      SurfaceFromRows(FSurface);
    } else {
      FRows.clear();
      CopyPixels32(bmp->FSurface, FSurface);
    }
    FNewer = TNewer::Both;
    FAlphaFormat = bmp->FAlphaFormat;
    FHandleType = bmp->FHandleType;
    FTransparentMode = bmp->FTransparentMode;
    FTransparentColor = bmp->FTransparentColor;
    TGraphic::SetTransparent(bmp->Transparent());
    Changed(this);
    return;
  }
  // Only pixels, format and alpha format are replaced; transparency settings stay as they were.
  if (auto* bmp32 = dynamic_cast<const gr32::TCustomBitmap32*>(Source)) {
    DropDC();
    FRows.clear();
    FPalette.clear();
    FNewer = TNewer::Both;
    FPixelFormat = pf32bit;
    FAlphaFormat = afIgnored;
    CopyPixels32(*bmp32, FSurface);
    FWidth = bmp32->Width();
    FHeight = bmp32->Height();
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmap::AssignTo(TPersistent* Dest) const { TGraphic::AssignTo(Dest); }

// --- size and format -------------------------------------------------------------------

void TBitmap::SetSize(int32_t AWidth, int32_t AHeight) {
  // The size is checked before anything changes, so a refused size leaves the bitmap untouched.
  // Equal sizes return without a Changed notification.
  if (!gr32::IsValidBitmapSize(AWidth, AHeight))
    throw EInvalidGraphic(u"Invalid bitmap size " + IntToStr(AWidth) + u"x" + IntToStr(AHeight));
  if (AWidth == FWidth && AHeight == FHeight) return;
  DropDC();
  // Pixels written through scan lines are moved into the surface first, so the copy below keeps
  // them.
  SurfaceNeeded();
  gr32::TBitmap32 resized;
  resized.SetSize(AWidth, AHeight);
  const int32_t w = std::min(AWidth, FSurface.Width()), h = std::min(AHeight, FSurface.Height());
  if (!resized.Empty())
    for (int32_t y = 0; y < h; ++y)
      std::memcpy(resized.ScanLine(y), FSurface.ScanLine(y), size_t(w) * sizeof(TColor32));
  // Row formats get opaque black in new areas. Growing 2x2 to 4x3 fills x 2..3 in rows 0..1 and
  // all of row 2; pf32bit and pfDevice keep what resized.SetSize gave.
  if (HasRows()) {
    // New pixels of a bitmap without alpha are opaque black.
    for (int32_t y = 0; y < resized.Height(); ++y) {
      TColor32* row = resized.ScanLine(y);
      for (int32_t x = y < h ? w : 0; x < resized.Width(); ++x) row[x] = gr32::clBlack32;
    }
  }
  CopyPixels32(resized, FSurface);
  FWidth = AWidth;
  FHeight = AHeight;
  if (HasRows()) {
    RowsFromSurface();
    // A pf8bit surface is redrawn from the indices, so new black pixels show as their nearest
    // table entry.
    if (FPixelFormat == pf8bit) SurfaceFromRows(FSurface);
  }
  FNewer = TNewer::Both;
  Changed(this);
}

// The colour table is built from the up-to-date surface before the format changes. Going from
// pfDevice to pf32bit, or back, leaves every byte alone.
void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (!IsSupportedFormat(Value)) throw EInvalidGraphic(u"Unsupported pixel format");
  if (Value == FPixelFormat) return;
  DropDC();
  SurfaceNeeded();
  const bool hadRows = HasRows();
  FPalette = Value == pf8bit ? PaletteFor(FSurface) : std::vector<TColor32>();
  FPixelFormat = Value;
  if (HasRows()) {
    FSurface.ResetAlpha(255);
    RowsFromSurface();
    if (FPixelFormat == pf8bit) SurfaceFromRows(FSurface);
  } else {
    // Leaving a row format sets alpha to 255 so the new 32-bit pixels are opaque.
    if (hadRows) FSurface.ResetAlpha(255);
    FRows.clear();
  }
  FNewer = TNewer::Both;
  Changed(this);
}

// RowsNeeded first turns any newer canvas drawing into indices, so the indices kept are current.
// The surface is then recoloured from the new, forced-opaque table.
void TBitmap::SetPaletteEntries(const std::vector<TColor32>& Entries) {
  if (FPixelFormat != pf8bit) throw EInvalidGraphic(u"Only 8-bit bitmaps have a colour table");
  if (Entries.empty() || Entries.size() > 256) throw EInvalidGraphic(u"A colour table has 1 to 256 entries");
  RowsNeeded();
  FPalette.clear();
  for (TColor32 c : Entries) FPalette.push_back(c | 0xFF000000u);
  SurfaceFromRows(FSurface);
  FNewer = TNewer::Both;
  Changed(this);
}

void TBitmap::SetAlphaFormat(TAlphaFormat Value) {
  if (Value == FAlphaFormat) return;
  FAlphaFormat = Value;
  Changed(this);
}

bool TBitmap::SupportsPartialTransparency() const { return FPixelFormat == pf32bit && FAlphaFormat != afIgnored; }

// --- pixels ----------------------------------------------------------------------------

uint8_t* TBitmap::ScanLine(int32_t Y) {
  // Only row formats mark the rows newer, since the caller may write through the pointer. For
  // pf32bit and pfDevice the pointer goes straight into the surface and FNewer is untouched.
  if (Y < 0 || Y >= FHeight || FWidth == 0) throw EInvalidGraphic(u"Scan line index out of range");
  if (!HasRows()) return reinterpret_cast<uint8_t*>(FSurface.ScanLine(Y));
  RowsNeeded();
  FNewer = TNewer::Rows;
  return FRows.data() + size_t(Y) * size_t(RowBytes());
}

// Brings the rows up to date but leaves both copies in step, since nothing can be written through
// this pointer.
const uint8_t* TBitmap::ScanLine(int32_t Y) const {
  if (Y < 0 || Y >= FHeight || FWidth == 0) throw EInvalidGraphic(u"Scan line index out of range");
  if (!HasRows()) return reinterpret_cast<const uint8_t*>(FSurface.ScanLine(Y));
  RowsNeeded();
  return FRows.data() + size_t(Y) * size_t(RowBytes());
}

// --- canvas ----------------------------------------------------------------------------

TCanvas& TBitmap::Canvas() {
  // Made once on first use and kept for the bitmap's life, so its DC can be freed and made again.
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(*this);
  return *FCanvas;
}

bool TBitmap::HandleAllocated() const { return FCanvas && FCanvas->HandleAllocated(); }

void TBitmap::FreeHandle() { DropDC(); }

// --- transparency ----------------------------------------------------------------------

TColor TBitmap::TransparentColor() const {
  // With tmAuto the colour is read from the bottom-left pixel of the current pixels, whichever
  // copy is newer.
  if (FTransparentMode == tmFixed) return FTransparentColor;
  if (Empty()) return clDefault;
  gr32::TBitmap32 scratch;
  const gr32::TBitmap32& pixels = CurrentSurface(scratch);
  return gr32::WinColor(pixels.Pixel(0, pixels.Height() - 1));
}

// Changed fires only when the mode or the colour actually differs.
void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == clDefault) {
    if (FTransparentMode == tmAuto) return;
    FTransparentMode = tmAuto;
    FTransparentColor = clDefault;
  } else {
    if (FTransparentMode == tmFixed && FTransparentColor == Value) return;
    FTransparentMode = tmFixed;
    FTransparentColor = Value;
  }
  Changed(this);
}

// Switching to tmFixed keeps the colour tmAuto showed at that moment.
void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  if (Value == tmAuto)
    SetTransparentColor(clDefault);
  else
    SetTransparentColor(TransparentColor());
}

// --- conversion ------------------------------------------------------------------------

void TBitmap::ToBitmap32(gr32::TCustomBitmap32& Dst) const {
  gr32::TBitmap32 scratch;
  const gr32::TBitmap32& pixels = CurrentSurface(scratch);
  {
    // Dst.Changed is called only after this guarded scope closes.
    rtl::TUpdateGuard update(Dst);
    CopyPixels32(pixels, Dst);
    // Only pf32bit keeps its alpha bytes; afPremultiplied pixels are turned into straight alpha.
    if (FPixelFormat != pf32bit)
      Dst.ResetAlpha(255);
    else if (FAlphaFormat == afPremultiplied)
      Unpremultiply(Dst);
    if (Transparent() && !Dst.Empty()) {
      // Only the low 24 bits are compared, so a matching pixel gets alpha 0 whatever its alpha was
      // before.
      const TColor32 key = gr32::Color32(TransparentColor()) & 0x00FFFFFFu;
      const size_t n = size_t(Dst.Width()) * size_t(Dst.Height());
      TColor32* p = Dst.Bits();
      for (size_t i = 0; i < n; ++i)
        if ((p[i] & 0x00FFFFFFu) == key) p[i] &= 0x00FFFFFFu;
    }
  }
  Dst.Changed();
}

// --- drawing ---------------------------------------------------------------------------

void TBitmap::Draw(TCanvas& ACanvas, const TRect& Rect) const {
  // Nothing is drawn for an empty surface or a target canvas without a DC.
  if (FSurface.Empty()) return;
  win::HDC dst = ACanvas.Handle();
  if (!dst) return;
  if (FPixelFormat == pf32bit && FAlphaFormat != afIgnored) {
    gr32::TBitmap32 scratch;
    DrawBitmap32(ACanvas, Rect, CurrentSurface(scratch),
                 FAlphaFormat == afPremultiplied ? TBitmap32DrawKind::BlendPremultiplied : TBitmap32DrawKind::Blend);
    return;
  }
  gr32::TBitmap32 scratch;
  const gr32::TBitmap32* source = &CurrentSurface(scratch);
  const TCopyMode rop = ACanvas.CopyMode();
  // The alpha reset happens on a copy, so the bitmap's own surface is never changed by drawing it.
  if (FPixelFormat != pf32bit && rop == cmSrcCopy) {
    // A block copy carries alpha; a bitmap without alpha draws opaque.
    if (source != &scratch) CopyPixels32(*source, scratch);
    scratch.ResetAlpha(255);
    source = &scratch;
  }
  win::TBitmapDC src(*source);
  if (!src.Handle()) return;
  const int32_t w = Rect.Width(), h = Rect.Height();
  // The transparent path stretches the whole bitmap into Rect and does not use the canvas's
  // CopyMode. Otherwise Rect 100x50 for a 100x50 bitmap takes BitBlt, and 200x100 takes
  // StretchBlt.
  if (Transparent()) {
    win::TransparentBlt(dst, Rect.Left, Rect.Top, w, h, src.Handle(), 0, 0, FWidth, FHeight,
                        win::UINT(ColorToRGB(TransparentColor())) & 0xFFFFFFu);
  } else if (w == FWidth && h == FHeight) {
    win::BitBlt(dst, Rect.Left, Rect.Top, w, h, src.Handle(), 0, 0, rop);
  } else {
    win::StretchBlt(dst, Rect.Left, Rect.Top, w, h, src.Handle(), 0, 0, FWidth, FHeight, rop);
  }
}

// Goes through ToBitmap32, so pixels of the transparent colour already have alpha 0 and the blend
// leaves them out.
void TBitmap::DrawTransparent(TCanvas& ACanvas, const TRect& Rect, uint8_t Opacity) const {
  if (FSurface.Empty()) return;
  gr32::TBitmap32 pixels;
  ToBitmap32(pixels);
  const bool alpha = Transparent() || (FPixelFormat == pf32bit && FAlphaFormat != afIgnored);
  DrawBitmap32(ACanvas, Rect, pixels, alpha ? TBitmap32DrawKind::Blend : TBitmap32DrawKind::Opaque, Opacity);
}

// --- files -----------------------------------------------------------------------------

void TBitmap::LoadFromStream(TStream& Stream) {
  // The file is read into a local bitmap, so the bitmap's fields change only after LoadBmp
  // returns. Transparency settings are kept.
  gr32::TBitmap32 pixels;
  gr32::TBmpInfo info;
  gr32::LoadBmp(Stream, pixels, info);
  DropDC();
  CopyPixels32(pixels, FSurface);
  FWidth = pixels.Width();
  FHeight = pixels.Height();
  FRows.clear();
  FPalette.clear();
  FNewer = TNewer::Both;
  FAlphaFormat = afIgnored;
  if (info.BitCount == 32) {
    FPixelFormat = pf32bit;
  } else {
    FPixelFormat = pf24bit;
    // The rows start zeroed, so padding bytes are 0.
    FRows.assign(size_t(RowBytes()) * size_t(FHeight), 0);
    PixelsToRows(FSurface, FRows.data(), RowBytes());
  }
  Changed(this);
}

// pf32bit goes to the codec. pfDevice, pf24bit and pf8bit are written by hand with the compression
// field left 0 by the zero-filled buffer.
void TBitmap::SaveToStream(TStream& Stream) const {
  gr32::TBitmap32 scratch;
  const gr32::TBitmap32& pixels = CurrentSurface(scratch);
  if (FPixelFormat == pf32bit) {
    gr32::SaveBmp(pixels, Stream);
    return;
  }
  // 8 bits with the colour table, or 24 bits: bottom-up rows padded to 4
  // bytes after a 40-byte header.
  const bool indexed = FPixelFormat == pf8bit;
  const int32_t w = pixels.Width(), h = pixels.Height();
  const uint32_t stride = uint32_t(RowBytesOf(indexed ? pf8bit : pf24bit, w));
  const uint32_t imageSize = stride * uint32_t(h);
  const uint32_t colors = indexed ? uint32_t(FPalette.size()) : 0;
  // For 256 colours the headers take 54+1024 = 1078 bytes; a 10x2 pf8bit image adds 2 rows of 12
  // bytes, giving a 1102-byte file.
  const uint32_t headers = 14 + 40 + 4 * colors;
  std::vector<uint8_t> file(headers + size_t(imageSize), 0);
  file[0] = 'B';
  file[1] = 'M';
  PutLE32(file, 2, headers + imageSize);
  PutLE32(file, 10, headers);
  PutLE32(file, 14, 40);
  PutLE32(file, 18, uint32_t(w));
  PutLE32(file, 22, uint32_t(h));
  PutLE16(file, 26, 1);
  PutLE16(file, 28, indexed ? 8 : 24);
  PutLE32(file, 34, imageSize);
  PutLE32(file, 38, 3780);  // 96 pixels per inch
  PutLE32(file, 42, 3780);
  PutLE32(file, 46, colors);
  for (uint32_t i = 0; i < colors; ++i) {
    // The fourth byte of each table entry stays 0 from the zero-filled buffer.
    uint8_t* e = file.data() + 54 + 4 * i;
    e[0] = gr32::BlueComponent(FPalette[i]);
    e[1] = gr32::GreenComponent(FPalette[i]);
    e[2] = gr32::RedComponent(FPalette[i]);
  }
  TNearestIndex nearest(FPalette);
  for (int32_t y = 0; y < h; ++y) {
    const TColor32* s = pixels.ScanLine(y);
    // File rows run bottom-up, so the top row y = 0 goes last, at h-1.
    uint8_t* d = file.data() + headers + size_t(h - 1 - y) * stride;
    if (indexed) {
      // The rows themselves when they are current (equal entries keep their index).
      if (FNewer != TNewer::Surface)
        std::memcpy(d, FRows.data() + size_t(y) * stride, size_t(w));
      else
        for (int32_t x = 0; x < w; ++x) d[x] = nearest(s[x]);
      continue;
    }
    for (int32_t x = 0; x < w; ++x, d += 3) {
      d[0] = gr32::BlueComponent(s[x]);
      d[1] = gr32::GreenComponent(s[x]);
      d[2] = gr32::RedComponent(s[x]);
    }
  }
  Stream.WriteBuffer(file.data(), int64_t(file.size()));
}

}  // namespace vcl
