// Device-context throughput: block transfers of window-sized bitmaps,
// AlphaBlend, fills through a clip with holes, shapes, DrawText through a
// DC against the text layer alone, region unions, and the anti-aliased
// GDI+ paths.

#include <benchmark/benchmark.h>

#include <random>

#include "platform/gdi/Gdi.h"
#include "platform/text/FontRegistry.h"

using namespace win;

namespace {

// A memory DC with a W x H bitmap.
struct TMemDC {
  HDC Dc;
  HBITMAP Bmp;
  TMemDC(int W, int H) : Dc(CreateCompatibleDC(nullptr)), Bmp(CreateCompatibleBitmap(nullptr, W, H)) {
    SelectObject(Dc, Bmp);
    GetBitmap32(Bmp)->Clear(0xFF808080u);
  }
  ~TMemDC() {
    DeleteDC(Dc);
    DeleteObject(Bmp);
  }
};

void BM_BitBltCopy(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  TMemDC dst(w, h), src(w, h);
  for (auto _ : state) BitBlt(dst.Dc, 0, 0, w, h, src.Dc, 0, 0, SRCCOPY);
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_BitBltCopy)->Args({200, 40})->Args({1000, 600});

void BM_StretchBlt(benchmark::State& state) {
  TMemDC dst(1000, 600), src(320, 200);
  for (auto _ : state) StretchBlt(dst.Dc, 0, 0, 1000, 600, src.Dc, 0, 0, 320, 200, SRCCOPY);
  state.SetItemsProcessed(state.iterations() * 1000 * 600);
}
BENCHMARK(BM_StretchBlt);

void BM_AlphaBlendPerPixel(benchmark::State& state) {
  TMemDC dst(1000, 600), src(1000, 600);
  GetBitmap32(src.Bmp)->Clear(0x80402010u);
  const BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  for (auto _ : state) AlphaBlend(dst.Dc, 0, 0, 1000, 600, src.Dc, 0, 0, 1000, 600, bf);
  state.SetItemsProcessed(state.iterations() * 1000 * 600);
}
BENCHMARK(BM_AlphaBlendPerPixel);

void BM_FillRectThroughHoles(benchmark::State& state) {
  TMemDC dst(1000, 600);
  for (int i = 0; i < 20; ++i) ExcludeClipRect(dst.Dc, 40 + i * 45, 50 + (i % 5) * 100, 70 + i * 45, 90 + (i % 5) * 100);
  HBRUSH b = CreateSolidBrush(RGB(10, 20, 30));
  const RECT all{0, 0, 1000, 600};
  for (auto _ : state) FillRect(dst.Dc, &all, b);
  DeleteObject(b);
  state.SetItemsProcessed(state.iterations() * 1000 * 600);
}
BENCHMARK(BM_FillRectThroughHoles);

void BM_EllipseWithPen(benchmark::State& state) {
  TMemDC dst(256, 256);
  for (auto _ : state) Ellipse(dst.Dc, 8, 8, 248, 248);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EllipseWithPen);

void BM_UnionOfRects(benchmark::State& state) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> c(0, 1000);
  std::vector<RECT> rects(size_t(state.range(0)));
  for (RECT& r : rects) {
    const int x = c(rng), y = c(rng);
    r = {x, y, x + 1 + c(rng) / 20, y + 1 + c(rng) / 20};
  }
  for (auto _ : state) {
    TRegion g;
    g.SetRects(rects);
    benchmark::DoNotOptimize(g.Rects().size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnionOfRects)->Arg(100)->Arg(1000);

void BM_DrawTextThroughDC(benchmark::State& state) {
  text::PinStandardFonts();
  TMemDC dst(400, 40);
  HFONT f = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  SelectObject(dst.Dc, f);
  SetBkMode(dst.Dc, TRANSPARENT);
  for (auto _ : state) {
    RECT r{10, 10, 300, 34};
    DrawText(dst.Dc, u"Save changes to file", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  SelectObject(dst.Dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawTextThroughDC);

void BM_GdiPlusRoundRectFill(benchmark::State& state) {
  gr32::TBitmap32 b;
  b.SetSize(220, 60);
  gp::TGPGraphicsPath path;
  path.AddArc(10, 10, 12, 12, 180, 90);
  path.AddArc(198, 10, 12, 12, 270, 90);
  path.AddArc(198, 38, 12, 12, 0, 90);
  path.AddArc(10, 38, 12, 12, 90, 90);
  path.CloseFigure();
  gp::TGPSolidBrush brush(0xC0336699u);
  for (auto _ : state) {
    gp::TGPGraphics g(b);
    g.SetSmoothingMode(gp::SmoothingModeAntiAlias);
    g.FillPath(&brush, &path);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GdiPlusRoundRectFill);

void BM_GdiPlusTexturedEllipse(benchmark::State& state) {
  gr32::TBitmap32 tex, b;
  tex.SetSize(100, 100);
  tex.Clear(0xFF204060u);
  b.SetSize(100, 100);
  gp::TGPImage img(tex);
  gp::TGPTextureBrush brush(&img);
  for (auto _ : state) {
    gp::TGPGraphics g(b);
    g.SetSmoothingMode(gp::SmoothingModeAntiAlias);
    g.FillEllipse(&brush, 0, 0, 99, 99);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GdiPlusTexturedEllipse);

}  // namespace
