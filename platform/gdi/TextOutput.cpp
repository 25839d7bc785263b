// Text on device contexts through the text layer.
//
// The text layer draws into a private bitmap cleared to transparent black,
// in opaque white: the alpha it leaves is the glyph coverage. That mask is
// then mixed into the DC's pixels through the clip in the text colour, and
// every pixel it covers becomes opaque (the alpha rule of Gdi.h). The
// private bitmap spans only the part of the text that can be seen.

#include "platform/gdi/TextOutput.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/detail/Objects.h"
#include "platform/gdi/detail/Raster.h"

namespace win {

using namespace detail;

namespace {

struct TTextDraw : TDraw {
  const text::TFontDesc* Font = nullptr;
  bool Begin(HDC H) {
    if (!TDraw::Begin(H)) return false;
    Font = Dc->State.Font ? &Dc->State.Font->Desc : &StockFont(SYSTEM_FONT)->Desc;
    return true;
  }

  void FillBackground(const RECT& R, COLORREF Color) const {
    TPaint p;
    p.Kind = TPaint::Solid;
    p.Color = OpaqueColor(Color);
    PaintRectClipped(S, *Clip, p, R);
  }

  // Renders through Draw(target, dx, dy) into a mask over Box (bitmap
  // pixels; cut to the clip bounds here) and mixes it into the pixels.
  template <class F>
  void Render(RECT Box, F&& Draw) const {
    if (!rtl::IntersectRect(Box, Box, Clip->Bounds())) return;
    gr32::TBitmap32 mask;
    mask.SetSize(Box.Width(), Box.Height());
    text::TTextTarget target;
    target.Bitmap = &mask;
    Draw(target, -Box.Left, -Box.Top);
    const TColor32 color = OpaqueColor(Dc->State.TextColor);
    ForEachClipped(*Clip, Box, [&](const RECT& c) {
      for (int32_t y = c.Top; y < c.Bottom; ++y) {
        const TColor32* m = mask.ScanLine(y - Box.Top) - Box.Left;
        TColor32* d = S.Row(y);
        for (int32_t x = c.Left; x < c.Right; ++x) {
          const uint32_t cov = m[x] >> 24;
          if (cov) d[x] = MixCoverage(color, d[x], cov);
        }
      }
    });
  }
};

constexpr TColor32 kMaskInk = 0xFFFFFFFFu;

std::u16string_view View(LPCWSTR String, int64_t Count) {
  if (!String || Count <= 0) return {};
  return std::u16string_view(String, size_t(Count));
}

// Room around a text cell for glyph parts outside it (italic overhang,
// accents, underlines): half the line height each way, at least 4 pixels.
RECT Inflated(const RECT& R, int32_t LineHeight) {
  const int32_t m = std::max(4, LineHeight / 2 + 2);
  return {ClampCoord(int64_t(R.Left) - m), ClampCoord(int64_t(R.Top) - m), ClampCoord(int64_t(R.Right) + m),
          ClampCoord(int64_t(R.Bottom) + m)};
}

BOOL DrawLine(HDC Dc, int X, int Y, UINT Options, const RECT* Rect, std::u16string_view Text, const INT* Dx) {
  TTextDraw t;
  if (!t.Begin(Dc)) return FALSE;
  if ((Options & (ETO_OPAQUE | ETO_CLIPPED)) && !Rect) return FALSE;
  TDCState& st = t.Dc->State;
  const bool updateCp = (st.TextAlign & TA_UPDATECP) != 0;
  const int64_t lx = updateCp ? st.CurrentPos.X : X, ly = updateCp ? st.CurrentPos.Y : Y;

  // Extent and the text cell.
  SIZE ext = text::GetTextExtentPoint32(*t.Font, Text);
  std::span<const int32_t> dx;
  if (Dx && !Text.empty()) {
    dx = std::span<const int32_t>(Dx, Text.size());
    int64_t w = 0;
    for (int32_t v : dx) w += v;
    ext.cx = ClampCoord(w);
  }
  const text::TTextMetric tm = text::GetTextMetrics(*t.Font);
  const UINT align = st.TextAlign;
  const int32_t rx = t.M.X(lx), ry = t.M.Y(ly);
  int64_t left = rx, top = ry;
  const UINT h = align & (TA_RIGHT | TA_CENTER);
  if (h == TA_CENTER)
    left -= ext.cx / 2;
  else if (h == TA_RIGHT)
    left -= ext.cx;
  if ((align & TA_BASELINE) == TA_BASELINE)
    top -= tm.tmAscent;
  else if (align & TA_BOTTOM)
    top -= ext.cy;
  const RECT cell{ClampCoord(left), ClampCoord(top), ClampCoord(left + ext.cx), ClampCoord(top + ext.cy)};

  // The current position moves past the text (centred text leaves it).
  if (updateCp && h != TA_CENTER) st.CurrentPos.X = ClampCoord(h == TA_RIGHT ? lx - ext.cx : lx + ext.cx);
  if (!t.Visible()) return TRUE;

  RECT box = Inflated(cell, ext.cy);
  if (Rect) {
    const RECT r = t.M.Rect(*Rect);
    if (Options & ETO_OPAQUE) t.FillBackground(r, st.BkColor);
    if ((Options & ETO_CLIPPED) && !rtl::IntersectRect(box, box, r)) return TRUE;
  }
  if (st.BkMode == OPAQUE && !Text.empty()) {
    RECT bg = cell;
    if (!(Options & ETO_CLIPPED) || rtl::IntersectRect(bg, bg, t.M.Rect(*Rect))) t.FillBackground(bg, st.BkColor);
  }
  if (Text.empty()) return TRUE;

  text::TTextOutOptions opt;
  opt.Align = (align & ~TA_UPDATECP) | ((Options & ETO_RTLREADING) ? TA_RTLREADING : 0);
  opt.Dx = dx;
  t.Render(box, [&](const text::TTextTarget& Target, int32_t Ox, int32_t Oy) {
    text::TextOut(Target, rx + Ox, ry + Oy, Text, *t.Font, kMaskInk, opt);
  });
  return TRUE;
}

}  // namespace

BOOL TextOut(HDC Dc, int X, int Y, LPCWSTR String, int Count) {
  if (Count < 0 || (Count > 0 && !String)) return FALSE;
  return DrawLine(Dc, X, Y, 0, nullptr, View(String, Count), nullptr);
}

BOOL TextOut(HDC Dc, int X, int Y, std::u16string_view String) {
  return DrawLine(Dc, X, Y, 0, nullptr, String, nullptr);
}

BOOL ExtTextOut(HDC Dc, int X, int Y, UINT Options, const RECT* Rect, LPCWSTR String, UINT Count, const INT* Dx) {
  if (Count > 0 && !String) return FALSE;
  return DrawLine(Dc, X, Y, Options, Rect, View(String, Count), Dx);
}

int DrawText(HDC Dc, std::u16string_view String, RECT* Rect, UINT Format) {
  TTextDraw t;
  if (!Rect || !t.Begin(Dc)) return 0;
  if (Format & DT_CALCRECT) {
    text::TTextTarget none;
    return text::DrawText(none, String, *Rect, Format, *t.Font, kMaskInk);
  }
  const TDCState& st = t.Dc->State;
  const RECT r = t.M.Rect(*Rect);
  text::TTextLayout layout;
  text::LayoutText(String, r, Format, *t.Font, layout);
  if (!t.Visible()) return layout.Result;

  const text::TTextMetric tm = text::GetTextMetrics(*t.Font);
  const int32_t lineHeight = tm.tmHeight + ((Format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  const bool clipped = !(Format & DT_NOCLIP);
  // The lines' cells: the background in OPAQUE mode, and the mask's extent.
  RECT extent{};
  for (const text::TLayoutLine& line : layout.Lines) {
    const RECT cell{line.X, line.Y, ClampCoord(int64_t(line.X) + line.Width), ClampCoord(int64_t(line.Y) + lineHeight)};
    rtl::UnionRect(extent, extent, cell);
    if (st.BkMode == OPAQUE && !line.Text.empty()) {
      RECT bg = cell;
      if (!clipped || rtl::IntersectRect(bg, bg, r)) t.FillBackground(bg, st.BkColor);
    }
  }
  RECT box = Inflated(extent, lineHeight);
  if (clipped && !rtl::IntersectRect(box, box, r)) return layout.Result;

  int32_t result = layout.Result;
  t.Render(box, [&](const text::TTextTarget& Target, int32_t Ox, int32_t Oy) {
    RECT shifted = r;
    shifted.Offset(Ox, Oy);
    result = text::DrawText(Target, String, shifted, Format, *t.Font, kMaskInk);
  });
  return result;
}

int DrawText(HDC Dc, LPCWSTR String, int Count, RECT* Rect, UINT Format) {
  if (Count < -1 || (!String && Count != 0)) return 0;
  std::u16string_view s;
  if (Count == -1)
    s = String ? std::u16string_view(String) : std::u16string_view();
  else
    s = View(String, Count);
  return DrawText(Dc, s, Rect, Format);
}

BOOL GetTextExtentPoint32(HDC Dc, std::u16string_view String, SIZE* Size) {
  TTextDraw t;
  if (!Size || !t.Begin(Dc)) return FALSE;
  *Size = text::GetTextExtentPoint32(*t.Font, String);
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC Dc, LPCWSTR String, int Count, SIZE* Size) {
  if (Count < 0 || (Count > 0 && !String)) return FALSE;
  return GetTextExtentPoint32(Dc, View(String, Count), Size);
}

BOOL GetTextExtentExPoint(HDC Dc, LPCWSTR String, int Count, int MaxExtent, INT* Fit, INT* Extents, SIZE* Size) {
  TTextDraw t;
  if (Count < 0 || (Count > 0 && !String) || !t.Begin(Dc)) return FALSE;
  std::vector<int32_t> ext;
  int32_t fit = 0;
  const SIZE s = text::GetTextExtentExPoint(*t.Font, View(String, Count), MaxExtent, &fit, Extents ? &ext : nullptr);
  if (Size) *Size = s;
  if (Fit) *Fit = fit;
  if (Extents) std::copy(ext.begin(), ext.end(), Extents);
  return TRUE;
}

BOOL GetTextMetrics(HDC Dc, TEXTMETRIC* Metrics) {
  TTextDraw t;
  if (!Metrics || !t.Begin(Dc)) return FALSE;
  *Metrics = text::GetTextMetrics(*t.Font);
  return TRUE;
}

text::TFontDesc GetDCFontDesc(HDC Dc) {
  TTextDraw t;
  if (!t.Begin(Dc)) return StockFont(DEFAULT_GUI_FONT)->Desc;
  return *t.Font;
}

}  // namespace win
