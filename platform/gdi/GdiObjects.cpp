// Pens, brushes, fonts, bitmaps and the calls every object shares.

#include "platform/gdi/GdiObjects.h"

#include <cstring>

#include "platform/gdi/detail/Objects.h"

namespace win {

using namespace detail;

namespace {

// Ownership of the new object passes to the shared object table through AddObject, and the value
// it returns becomes the typed handle H. Every field is therefore set before the call, and later
// access goes through a lookup such as FindBitmap.
template <class H, class T>
H Publish(std::unique_ptr<T> O) {
  return reinterpret_cast<H>(AddObject(std::move(O)));
}

// Widths of 1 or less, including 0 and negatives, become the one-pixel width, and anything above 1
// << 16 is capped there. For example, -5 gives 1, 3 gives 3 and 100000 gives 65536.
int32_t PenWidth(int Width) { return Width <= 1 ? 1 : std::min(Width, 1 << 16); }

}  // namespace

// --- pens ---------------------------------------------------------------------------

HPEN CreatePen(int Style, int Width, COLORREF Color) {
  // Only the low four bits choose the style, so end-cap, join and geometric bits passed here are
  // dropped. Masked values 7 to 15 are refused on the next line.
  const UINT s = UINT(Style) & PS_STYLE_MASK;
  if (s > PS_INSIDEFRAME) return nullptr;
  auto p = std::make_unique<TPenObj>();
  p->Style = s;
  p->Width = PenWidth(Width);
  // Only the low 24 bits of the colour are kept; for example, 0x01FF8000 is stored as 0xFF8000.
  p->Color = Color & 0xFFFFFF;
  // The pen is geometric exactly when its clamped width exceeds one pixel, so widths 0 and 1 stay
  // cosmetic.
  p->Geometric = p->Width > 1;
  return Publish<HPEN>(std::move(p));
}

HPEN CreatePenIndirect(const LOGPEN* LogPen) {
  if (!LogPen) return nullptr;
  // Only the X part of lopnWidth is used as the width; Y is never read.
  return CreatePen(int(LogPen->lopnStyle), LogPen->lopnWidth.X, LogPen->lopnColor);
}

HPEN ExtCreatePen(DWORD PenStyle, DWORD Width, const LOGBRUSH* Brush, DWORD StyleCount, const DWORD* Style) {
  (void)Style;
  // A user dash array is not supported, so any nonzero StyleCount returns null, and the Style
  // pointer is never read.
  if (!Brush || StyleCount != 0) return nullptr;
  const UINT s = PenStyle & PS_STYLE_MASK;
  if (s > PS_INSIDEFRAME) return nullptr;
  const bool geometric = (PenStyle & PS_GEOMETRIC) != 0;
  // A cosmetic pen must have a width of exactly 1. For example, a width of 0 without PS_GEOMETRIC
  // returns null rather than being rounded up.
  if (!geometric && Width != 1) return nullptr;
  if (Brush->lbStyle != BS_SOLID && Brush->lbStyle != BS_NULL) return nullptr;
  auto p = std::make_unique<TPenObj>();
  // A BS_NULL brush makes the whole pen PS_NULL, whatever style bits were passed, while the width
  // and colour are still recorded.
  p->Style = Brush->lbStyle == BS_NULL ? PS_NULL : s;
  // The unsigned width is capped before the int conversion, so a value such as 0xFFFFFFFF cannot
  // turn negative. PenWidth then raises 0 to 1.
  p->Width = PenWidth(int(std::min<DWORD>(Width, 1 << 16)));
  p->Color = Brush->lbColor & 0xFFFFFF;
  p->Geometric = geometric;
  // Cap and join bits are stored as masked, without any check; only this function records them.
  p->EndCap = PenStyle & PS_ENDCAP_MASK;
  p->Join = PenStyle & PS_JOIN_MASK;
  return Publish<HPEN>(std::move(p));
}

// --- brushes --------------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF Color) {
  auto b = std::make_unique<TBrushObj>();
  b->Color = Color & 0xFFFFFF;
  return Publish<HBRUSH>(std::move(b));
}

HBRUSH CreateHatchBrush(int Hatch, COLORREF Color) {
  // Only the six styles from HS_HORIZONTAL (0) to HS_DIAGCROSS (5) are accepted.
  if (Hatch < HS_HORIZONTAL || Hatch > HS_DIAGCROSS) return nullptr;
  auto b = std::make_unique<TBrushObj>();
  b->Style = BS_HATCHED;
  b->Hatch = Hatch;
  b->Color = Color & 0xFFFFFF;
  return Publish<HBRUSH>(std::move(b));
}

HBRUSH CreatePatternBrush(HBITMAP Bitmap) {
  TBitmapObj* src = FindBitmap(Bitmap);
  // An unknown handle and a bitmap with no pixels both give null.
  if (!src || src->Bits.Empty()) return nullptr;
  auto b = std::make_unique<TBrushObj>();
  b->Style = BS_PATTERN;
  const int32_t w = src->Bits.Width(), h = src->Bits.Height();
  // The pixels are copied now, so the brush does not depend on the bitmap afterwards.
  b->Pattern.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    // Bottom-up bitmaps are flipped so that the pattern is stored top row first. For example, with
    // h = 4, pattern row 0 comes from source row 3.
    const int32_t sy = src->BottomUp ? h - 1 - y : y;
    std::memcpy(b->Pattern.ScanLine(y), src->Bits.ScanLine(sy), size_t(w) * sizeof(gr32::TColor32));
  }
  return Publish<HBRUSH>(std::move(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* LogBrush) {
  if (!LogBrush) return nullptr;
  switch (LogBrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(LogBrush->lbColor);
    // No new object is made here: the stock null brush is returned, and DeleteObject on it does
    // nothing.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(int(LogBrush->lbHatch), LogBrush->lbColor);
    // For BS_PATTERN, lbHatch carries the bitmap handle instead of a hatch style.
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(LogBrush->lbHatch));
    default: return nullptr;
  }
}

// --- fonts ------------------------------------------------------------------------------

namespace {

// Any quality byte not listed falls back to Default.
text::TFontQuality QualityOf(BYTE Q) {
  switch (Q) {
    case DRAFT_QUALITY: return text::TFontQuality::Draft;
    case PROOF_QUALITY: return text::TFontQuality::Proof;
    case NONANTIALIASED_QUALITY: return text::TFontQuality::NonAntialiased;
    case ANTIALIASED_QUALITY: return text::TFontQuality::Antialiased;
    case CLEARTYPE_QUALITY: return text::TFontQuality::ClearType;
    case CLEARTYPE_NATURAL_QUALITY: return text::TFontQuality::ClearTypeNatural;
    default: return text::TFontQuality::Default;
  }
}

// Font heights beyond this are clamped (the text layer renders glyphs of
// at most a few thousand pixels anyway).
constexpr int32_t kMaxFontHeight = 16384;

}  // namespace

HFONT CreateFontIndirect(const LOGFONTW* LogFont) {
  if (!LogFont) return nullptr;
  auto f = std::make_unique<TFontObj>();
  f->Log = *LogFont;
  // The last character is forced to NUL, so the copy loop below stops inside the array even when
  // the caller filled all 32 characters.
  f->Log.lfFaceName[LF_FACESIZE - 1] = 0;
  text::TFontDesc& d = f->Desc;
  d.Name.clear();
  for (int i = 0; i < LF_FACESIZE && f->Log.lfFaceName[i]; ++i) d.Name.push_back(f->Log.lfFaceName[i]);
  // An empty face name falls back to "Tahoma".
  if (d.Name.empty()) d.Name = u"Tahoma";
  // A height of 0 becomes -11, which is an 11-pixel em. Other heights are clamped to plus or minus
  // 16384 with their sign kept, so the em and cell meanings survive the clamp.
  d.Height = LogFont->lfHeight == 0 ? -11 : std::clamp<int32_t>(LogFont->lfHeight, -kMaxFontHeight, kMaxFontHeight);
  // The threshold is 600, so FW_MEDIUM (500) stays regular while FW_SEMIBOLD and heavier become
  // bold.
  if (LogFont->lfWeight >= FW_SEMIBOLD) d.Style.Include(text::TFontStyle::Bold);
  if (LogFont->lfItalic) d.Style.Include(text::TFontStyle::Italic);
  if (LogFont->lfUnderline) d.Style.Include(text::TFontStyle::Underline);
  if (LogFont->lfStrikeOut) d.Style.Include(text::TFontStyle::StrikeOut);
  d.Charset = LogFont->lfCharSet;
  d.Quality = QualityOf(LogFont->lfQuality);
  return Publish<HFONT>(std::move(f));
}

HFONT CreateFont(int Height, int Width, int Escapement, int Orientation, int Weight, DWORD Italic,
                 DWORD Underline, DWORD StrikeOut, DWORD CharSet, DWORD OutPrecision, DWORD ClipPrecision,
                 DWORD Quality, DWORD PitchAndFamily, LPCWSTR FaceName) {
  // The struct starts from LOGFONTW's member defaults, so the face name is zero-filled. Copying at
  // most 31 characters therefore always leaves a terminating NUL, and a null FaceName ends up as
  // "Tahoma".
  LOGFONTW lf;
  lf.lfHeight = Height;
  lf.lfWidth = Width;
  lf.lfEscapement = Escapement;
  lf.lfOrientation = Orientation;
  lf.lfWeight = Weight;
  // Any nonzero flag collapses to 1.
  lf.lfItalic = BYTE(Italic != 0);
  lf.lfUnderline = BYTE(Underline != 0);
  lf.lfStrikeOut = BYTE(StrikeOut != 0);
  // Only the low byte of each DWORD is kept.
  lf.lfCharSet = BYTE(CharSet);
  lf.lfOutPrecision = BYTE(OutPrecision);
  lf.lfClipPrecision = BYTE(ClipPrecision);
  lf.lfQuality = BYTE(Quality);
  lf.lfPitchAndFamily = BYTE(PitchAndFamily);
  if (FaceName)
    for (int i = 0; i < LF_FACESIZE - 1 && FaceName[i]; ++i) lf.lfFaceName[i] = FaceName[i];
  return CreateFontIndirect(&lf);
}

text::TFontDesc FontDescOf(HFONT Font) {
  // An invalid handle yields the stock DEFAULT_GUI_FONT's description rather than an error.
  if (TFontObj* f = FindFont(Font)) return f->Desc;
  return StockFont(DEFAULT_GUI_FONT)->Desc;
}

// The conversion loses detail. Weight becomes only 400 or 700, width, escapement and orientation
// stay at their defaults, and names longer than 31 characters are cut.
LOGFONTW LogFontFromDesc(const text::TFontDesc& Desc) {
  LOGFONTW lf;
  lf.lfHeight = Desc.Height;
  lf.lfWeight = Desc.Bold() ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = Desc.Italic();
  lf.lfUnderline = Desc.Underline();
  lf.lfStrikeOut = Desc.StrikeOut();
  lf.lfCharSet = Desc.Charset;
  lf.lfQuality = BYTE(Desc.Quality);
  for (size_t i = 0; i < Desc.Name.size() && i < size_t(LF_FACESIZE - 1); ++i) lf.lfFaceName[i] = Desc.Name[i];
  return lf;
}

// --- bitmaps ------------------------------------------------------------------------------

namespace {

// The size is taken as int64 so that callers can pass values such as a negated biHeight without
// overflow.
HBITMAP NewBitmap(int64_t Width, int64_t Height, bool BottomUp, bool Dib) {
  if (Width < 0 || Height < 0) return nullptr;
  // If either side is 0, both sides become 1. For example, 0 x 50 gives 1 x 1, not 1 x 50.
  if (Width == 0 || Height == 0) Width = Height = 1;
  // The size limits are checked before the narrowing to int32 below.
  if (!gr32::IsValidBitmapSize(Width, Height)) return nullptr;
  auto b = std::make_unique<TBitmapObj>();
  b->Bits.SetSize(int32_t(Width), int32_t(Height));
  b->BottomUp = BottomUp;
  b->DibSection = Dib;
  return Publish<HBITMAP>(std::move(b));
}

}  // namespace

// The DC is not used, because every bitmap here is 32-bit.
HBITMAP CreateCompatibleBitmap(HDC, int Width, int Height) { return NewBitmap(Width, Height, false, false); }

HBITMAP CreateBitmap(int Width, int Height, UINT Planes, UINT BitsPerPixel, const void* Bits) {
  // Only a single plane at 32 bits per pixel is accepted.
  if (Planes != 1 || BitsPerPixel != 32) return nullptr;
  HBITMAP h = NewBitmap(Width, Height, false, false);
  // The copy is skipped when either side was 0, because the bitmap is then 1 x 1 while Width *
  // Height would be 0.
  if (h && Bits && Width > 0 && Height > 0) {
    TBitmapObj* b = FindBitmap(h);
    // The caller's rows are copied in order, top row first. For example, 3 x 2 pixels copy 24
    // bytes.
    std::memcpy(b->Bits.Bits(), Bits, size_t(Width) * size_t(Height) * sizeof(gr32::TColor32));
  }
  return h;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* Info, UINT Usage, void** Bits, void* Section, DWORD Offset) {
  // The output pointer is cleared first, so it stays null on every failure path.
  if (Bits) *Bits = nullptr;
  if (!Info || Usage != DIB_RGB_COLORS || Section || Offset) return nullptr;
  const BITMAPINFOHEADER& h = Info->bmiHeader;
  if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0)
    return nullptr;
  // A positive height means the rows are stored bottom-up.
  const bool bottomUp = h.biHeight > 0;
  // The height is negated in int64, so even the most negative LONG cannot overflow. For example,
  // biHeight -100 gives a top-down bitmap of height 100.
  const int64_t height = bottomUp ? int64_t(h.biHeight) : -int64_t(h.biHeight);
  HBITMAP bmp = NewBitmap(h.biWidth, height, bottomUp, true);
  // The pointer given out is the TBitmap32's own pixel memory, so writes through it change the
  // bitmap directly.
  if (bmp && Bits) *Bits = FindBitmap(bmp)->Bits.Bits();
  return bmp;
}

gr32::TBitmap32* GetBitmap32(HBITMAP Bitmap) {
  TBitmapObj* b = FindBitmap(Bitmap);
  return b ? &b->Bits : nullptr;
}

bool BitmapIsBottomUp(HBITMAP Bitmap) {
  TBitmapObj* b = FindBitmap(Bitmap);
  // An unknown handle also reports false.
  return b && b->BottomUp;
}

HBITMAP DefaultBitmap() { return HandleOf<HBITMAP>(StockBitmap()); }

// --- every object ------------------------------------------------------------------------

HGDIOBJ GetStockObject(int Index) {
  // The brush table is tried first, then pens, then fonts; an index found in none of them gives
  // null.
  if (TBrushObj* b = StockBrush(Index)) return reinterpret_cast<HGDIOBJ>(b->Handle);
  if (TPenObj* p = StockPen(Index)) return reinterpret_cast<HGDIOBJ>(p->Handle);
  if (TFontObj* f = StockFont(Index)) return reinterpret_cast<HGDIOBJ>(f->Handle);
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ Object) {
  TGdiObject* o = FindObject(Object);
  // Device context handles are refused here.
  if (!o || o->Kind == TKind::DC) return FALSE;
  // A stock object reports success but is never freed.
  if (o->Stock) return TRUE;
  // A bitmap still held is left untouched and FALSE is returned. A held pen, brush or font is only
  // marked DeletePending and stays in the table, so its handle keeps working.
  if (o->Holders > 0) {
    if (o->Kind == TKind::Bitmap) return FALSE;
    o->DeletePending = true;
    return TRUE;
  }
  // With no holders left, the object is removed at once.
  RemoveObject(o);
  return TRUE;
}

int GetObject(HGDIOBJ Object, int Size, void* Buffer) {
  TGdiObject* o = FindObject(Object);
  if (!o) return 0;
  // When Buffer is nil, the needed size is returned. A buffer that is too small gets 0 and nothing
  // is written; otherwise the value is copied and its size returned.
  auto put = [&](const auto& Value) -> int {
    const int need = int(sizeof(Value));
    if (!Buffer) return need;
    if (Size < need) return 0;
    std::memcpy(Buffer, &Value, sizeof(Value));
    return need;
  };
  switch (o->Kind) {
    case TKind::Pen: {
      auto* p = static_cast<TPenObj*>(o);
      LOGPEN lp;
      lp.lopnStyle = p->Style;
      // The width goes in X, and Y is always 0.
      lp.lopnWidth = {p->Width, 0};
      lp.lopnColor = p->Color;
      return put(lp);
    }
    case TKind::Brush: {
      auto* b = static_cast<TBrushObj*>(o);
      LOGBRUSH lb;
      lb.lbStyle = b->Style;
      lb.lbColor = b->Color;
      lb.lbHatch = uintptr_t(b->Hatch);
      return put(lb);
    }
    // The stored LOGFONTW is returned as given at creation (with its forced NUL), not rebuilt from
    // the description.
    case TKind::Font: return put(static_cast<TFontObj*>(o)->Log);
    case TKind::Bitmap: {
      auto* b = static_cast<TBitmapObj*>(o);
      BITMAP bm;
      bm.bmWidth = b->Bits.Width();
      bm.bmHeight = b->Bits.Height();
      // Rows are packed at 4 bytes per pixel.
      bm.bmWidthBytes = b->Bits.Width() * 4;
      bm.bmBits = b->DibSection ? b->Bits.Bits() : nullptr;
      // A DIB section reports a DIBSECTION for a size query or when the buffer can hold one. A
      // smaller buffer that fits a BITMAP gets the plain BITMAP instead.
      if (b->DibSection && (!Buffer || Size >= int(sizeof(DIBSECTION)))) {
        DIBSECTION ds;
        ds.dsBm = bm;
        ds.dsBmih.biWidth = bm.bmWidth;
        // The sign of the height gives back the row order chosen at creation. For example, 10 x 5
        // gives a biSizeImage of 40 * 5 = 200.
        ds.dsBmih.biHeight = b->BottomUp ? bm.bmHeight : -bm.bmHeight;
        ds.dsBmih.biSizeImage = DWORD(bm.bmWidthBytes) * DWORD(bm.bmHeight);
        return put(ds);
      }
      return put(bm);
    }
    // Regions and device contexts have no description here, so they return 0.
    default: return 0;
  }
}

DWORD GetObjectType(HGDIOBJ Object) {
  TGdiObject* o = FindObject(Object);
  if (!o) return 0;
  switch (o->Kind) {
    case TKind::Pen: return OBJ_PEN;
    case TKind::Brush: return OBJ_BRUSH;
    case TKind::Font: return OBJ_FONT;
    case TKind::Bitmap: return OBJ_BITMAP;
    case TKind::Region: return OBJ_REGION;
    // Memory DCs and other DCs are told apart by the Memory flag.
    case TKind::DC: return static_cast<TDCObj*>(o)->Memory ? OBJ_MEMDC : OBJ_DC;
  }
  // This is reached only for a Kind value not listed above.
  return 0;
}

size_t GdiObjectCount() { return LiveObjectCount(); }

}  // namespace win
