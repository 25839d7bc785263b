// The vector rasteriser: fills and strokes of icon-sized paths (24 to 256
// pixels) and of a 1000x1000 polygon with 10,000 edges. When cairo is
// found (RD_HAVE_CAIRO) the same polygons go through cairo's image surface
// in the same run, so the two can be compared as a ratio of times.
//
// Shapes: 0 circle, 1 five-pointed star, 2 rounded rectangle, 3 a glyph-
// like path (a ring of cubic curves with a hook). Both sides build the path
// inside the timed loop from the same points and draw an opaque colour onto
// an opaque background, non-zero fill; strokes are 2 pixels (icons) or
// 1 pixel (the large star) with miter joins and butt caps.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Paths.h"
#include "platform/gr32/Polygons.h"
#include "platform/gr32/Stroke.h"

#ifdef RD_HAVE_CAIRO
#include <cairo.h>
#endif

namespace {

using namespace gr32;

constexpr double kPi = 3.14159265358979323846;

TArrayOfArrayOfFloatPoint Shape(int Kind, int Size) {
  const double s = Size, c = s / 2;
  switch (Kind) {
    case 0:
      return {Circle(c, c, c - 1)};
    case 1: {
      TArrayOfFloatPoint P;
      for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5, r = (i % 2 ? 0.38 : 0.95) * c;
        P.push_back({c + r * std::cos(a), c + 0.05 * s + r * std::sin(a)});
      }
      return {P};
    }
    case 2:
      return {RoundRect(FloatRect(1, 1, s - 1, s - 1), s / 6)};
    default: {
      // A "g": a ring of four cubic quarter arcs each way, and a hook.
      TFlattenedPath Path;
      Path.SetTolerance(0.1);
      const double k = 0.5523;
      auto Ring = [&](double cx, double cy, double r, int dir) {
        Path.MoveTo(cx + r, cy);
        for (int q = 0; q < 4; ++q) {
          const double a0 = dir * q * kPi / 2, a1 = dir * (q + 1) * kPi / 2;
          const TFloatPoint P0{cx + r * std::cos(a0), cy + r * std::sin(a0)};
          const TFloatPoint P1{cx + r * std::cos(a1), cy + r * std::sin(a1)};
          const TFloatPoint T0{-std::sin(a0) * dir, std::cos(a0) * dir}, T1{-std::sin(a1) * dir, std::cos(a1) * dir};
          Path.CurveTo({P0.X + k * r * T0.X, P0.Y + k * r * T0.Y}, {P1.X - k * r * T1.X, P1.Y - k * r * T1.Y}, P1);
        }
        Path.ClosePath();
      };
      Ring(0.45 * s, 0.38 * s, 0.3 * s, 1);
      Ring(0.45 * s, 0.38 * s, 0.18 * s, -1);
      Path.MoveTo(0.75 * s, 0.1 * s);
      Path.LineTo(0.87 * s, 0.1 * s);
      Path.LineTo(0.87 * s, 0.7 * s);
      Path.CurveTo({0.87 * s, 0.98 * s}, {0.2 * s, 0.98 * s}, {0.15 * s, 0.8 * s});
      Path.LineTo(0.27 * s, 0.76 * s);
      Path.CurveTo({0.3 * s, 0.87 * s}, {0.75 * s, 0.87 * s}, {0.75 * s, 0.7 * s});
      Path.ClosePath();
      return Path.Path();
    }
  }
}

// A star of N points at random radii round the centre of a 1000x1000 image.
TArrayOfArrayOfFloatPoint BigStar(int N) {
  std::mt19937 Rng(42);
  std::uniform_real_distribution<double> R(50, 499);
  TArrayOfFloatPoint P;
  for (int i = 0; i < N; ++i) {
    const double a = 2 * kPi * i / N, r = R(Rng);
    P.push_back({500 + r * std::cos(a), 500 + r * std::sin(a)});
  }
  return {P};
}

size_t Edges(const TArrayOfArrayOfFloatPoint& P) {
  size_t n = 0;
  for (const auto& Q : P) n += Q.size();
  return n;
}

void Report(benchmark::State& State, const TArrayOfArrayOfFloatPoint& P, int Size) {
  State.SetItemsProcessed(int64_t(State.iterations()));
  State.counters["edges"] = double(Edges(P));
  State.SetLabel(std::to_string(Size) + "px");
}

// --- ours ------------------------------------------------------------------

void BM_Fill(benchmark::State& State, int Kind, int Size) {
  const auto P = Shape(Kind, Size);
  TBitmap32 B;
  B.SetSize(Size, Size);
  B.Clear(clWhite32);
  for (auto _ : State) {
    PolyPolygonFS(B, P, Color32(20, 60, 180), pfWinding);
    benchmark::ClobberMemory();
  }
  Report(State, P, Size);
}

void BM_Stroke(benchmark::State& State, int Kind, int Size) {
  const auto P = Shape(Kind, Size);
  TBitmap32 B;
  B.SetSize(Size, Size);
  B.Clear(clWhite32);
  for (auto _ : State) {
    PolyPolylineFS(B, P, Color32(20, 60, 180), true, 2, jsMiter, esButt);
    benchmark::ClobberMemory();
  }
  Report(State, P, Size);
}

void BM_BigStarFill(benchmark::State& State, bool NonZero) {
  const auto P = BigStar(10000);
  const TPolyFillMode Mode = NonZero ? pfWinding : pfAlternate;
  TBitmap32 B;
  B.SetSize(1000, 1000);
  B.Clear(clWhite32);
  for (auto _ : State) {
    PolyPolygonFS(B, P, Color32(20, 60, 180), Mode);
    benchmark::ClobberMemory();
  }
  Report(State, P, 1000);
}

void BM_BigStarStroke(benchmark::State& State) {
  const auto P = BigStar(10000);
  TBitmap32 B;
  B.SetSize(1000, 1000);
  B.Clear(clWhite32);
  for (auto _ : State) {
    PolyPolylineFS(B, P, Color32(20, 60, 180), true, 1, jsMiter, esButt);
    benchmark::ClobberMemory();
  }
  Report(State, P, 1000);
}

// --- cairo -----------------------------------------------------------------

#ifdef RD_HAVE_CAIRO

struct TCairo {
  TBitmap32 B;
  cairo_surface_t* Surface = nullptr;
  cairo_t* Cr = nullptr;
  explicit TCairo(int Size) {
    B.SetSize(Size, Size);
    B.Clear(clWhite32);
    Surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(B.Bits()), CAIRO_FORMAT_ARGB32,
                                                  Size, Size, Size * 4);
    Cr = cairo_create(Surface);
    cairo_set_source_rgba(Cr, 20 / 255.0, 60 / 255.0, 180 / 255.0, 1.0);
  }
  ~TCairo() {
    cairo_destroy(Cr);
    cairo_surface_destroy(Surface);
  }
  void Path(const TArrayOfArrayOfFloatPoint& P) {
    cairo_new_path(Cr);
    for (const auto& Q : P) {
      if (Q.empty()) continue;
      cairo_move_to(Cr, Q[0].X, Q[0].Y);
      for (size_t i = 1; i < Q.size(); ++i) cairo_line_to(Cr, Q[i].X, Q[i].Y);
      cairo_close_path(Cr);
    }
  }
};

void BM_CairoFill(benchmark::State& State, int Kind, int Size) {
  const auto P = Shape(Kind, Size);
  TCairo C(Size);
  cairo_set_fill_rule(C.Cr, CAIRO_FILL_RULE_WINDING);
  for (auto _ : State) {
    C.Path(P);
    cairo_fill(C.Cr);
    cairo_surface_flush(C.Surface);
    benchmark::ClobberMemory();
  }
  Report(State, P, Size);
}

void BM_CairoStroke(benchmark::State& State, int Kind, int Size) {
  const auto P = Shape(Kind, Size);
  TCairo C(Size);
  cairo_set_line_width(C.Cr, 2);
  cairo_set_line_join(C.Cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_line_cap(C.Cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_miter_limit(C.Cr, 4);
  for (auto _ : State) {
    C.Path(P);
    cairo_stroke(C.Cr);
    cairo_surface_flush(C.Surface);
    benchmark::ClobberMemory();
  }
  Report(State, P, Size);
}

void BM_CairoBigStarFill(benchmark::State& State, bool NonZero) {
  const auto P = BigStar(10000);
  TCairo C(1000);
  cairo_set_fill_rule(C.Cr, NonZero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  for (auto _ : State) {
    C.Path(P);
    cairo_fill(C.Cr);
    cairo_surface_flush(C.Surface);
    benchmark::ClobberMemory();
  }
  Report(State, P, 1000);
}

void BM_CairoBigStarStroke(benchmark::State& State) {
  const auto P = BigStar(10000);
  TCairo C(1000);
  cairo_set_line_width(C.Cr, 1);
  cairo_set_line_join(C.Cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_line_cap(C.Cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_miter_limit(C.Cr, 4);
  for (auto _ : State) {
    C.Path(P);
    cairo_stroke(C.Cr);
    cairo_surface_flush(C.Surface);
    benchmark::ClobberMemory();
  }
  Report(State, P, 1000);
}

#endif

// Each case of ours is followed directly by the same case through cairo,
// so the two see the same machine load.
int Register() {
  const std::string Names[] = {"circle", "star", "roundrect", "glyph"};
  auto Pair = [](const std::string& Name, auto Ours, [[maybe_unused]] auto Cairo) {
    benchmark::RegisterBenchmark(("ours/" + Name).c_str(), Ours);
#ifdef RD_HAVE_CAIRO
    benchmark::RegisterBenchmark(("cairo/" + Name).c_str(), Cairo);
#endif
  };
  for (int Kind = 0; Kind < 4; ++Kind) {
    for (int Size : {24, 64, 256}) {
      const std::string Case = Names[Kind] + "/" + std::to_string(Size);
#ifdef RD_HAVE_CAIRO
      Pair("fill/" + Case, [=](benchmark::State& S) { BM_Fill(S, Kind, Size); },
           [=](benchmark::State& S) { BM_CairoFill(S, Kind, Size); });
      Pair("stroke/" + Case, [=](benchmark::State& S) { BM_Stroke(S, Kind, Size); },
           [=](benchmark::State& S) { BM_CairoStroke(S, Kind, Size); });
#else
      Pair("fill/" + Case, [=](benchmark::State& S) { BM_Fill(S, Kind, Size); }, 0);
      Pair("stroke/" + Case, [=](benchmark::State& S) { BM_Stroke(S, Kind, Size); }, 0);
#endif
    }
  }
  for (bool NonZero : {true, false}) {
    const std::string Case = std::string("fill/star10000/1000/") + (NonZero ? "nonzero" : "evenodd");
#ifdef RD_HAVE_CAIRO
    Pair(Case, [=](benchmark::State& S) { BM_BigStarFill(S, NonZero); },
         [=](benchmark::State& S) { BM_CairoBigStarFill(S, NonZero); });
#else
    Pair(Case, [=](benchmark::State& S) { BM_BigStarFill(S, NonZero); }, 0);
#endif
  }
#ifdef RD_HAVE_CAIRO
  Pair("stroke/star10000/1000", BM_BigStarStroke, BM_CairoBigStarStroke);
#else
  Pair("stroke/star10000/1000", BM_BigStarStroke, 0);
#endif
  return 0;
}
const int kRegistered = Register();

}  // namespace
