#pragma once
// Slow, obviously right references for the rasteriser tests.
//   ExactCoverage      the integral of the winding number over each pixel,
//                      by clipping every polygon to the pixel square
//   SupersampledMask   16 x 16 point samples per pixel with the fill rule

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/gr32/Polygons.h"

namespace rastertest {

using gr32::TArrayOfArrayOfFloatPoint;
using gr32::TArrayOfFloatPoint;
using gr32::TFloatPoint;

// Sutherland-Hodgman against one half-plane; keeps the winding number
// inside it, so the signed area of the result is the integral of the
// winding over the half-plane.
template <class Inside, class Cross>
inline TArrayOfFloatPoint ClipHalf(const TArrayOfFloatPoint& P, Inside In, Cross X) {
  TArrayOfFloatPoint R;
  const size_t n = P.size();
  for (size_t i = 0; i < n; ++i) {
    const TFloatPoint& A = P[i];
    const TFloatPoint& B = P[(i + 1) % n];
    const bool ia = In(A), ib = In(B);
    if (ia) R.push_back(A);
    if (ia != ib) R.push_back(X(A, B));
  }
  return R;
}

inline double SignedArea(const TArrayOfFloatPoint& P) {
  double a = 0;
  for (size_t i = 0, n = P.size(); i < n; ++i) {
    const TFloatPoint& A = P[i];
    const TFloatPoint& B = P[(i + 1) % n];
    a += A.X * B.Y - B.X * A.Y;
  }
  return a / 2;
}

inline double WindingArea(const TArrayOfArrayOfFloatPoint& Polys, double x0, double y0) {
  double total = 0;
  for (const auto& P : Polys) {
    if (P.size() < 3) continue;
    auto cx = [](double c) {
      return [c](const TFloatPoint& A, const TFloatPoint& B) {
        return TFloatPoint{c, A.Y + (B.Y - A.Y) * (c - A.X) / (B.X - A.X)};
      };
    };
    auto cy = [](double c) {
      return [c](const TFloatPoint& A, const TFloatPoint& B) {
        return TFloatPoint{A.X + (B.X - A.X) * (c - A.Y) / (B.Y - A.Y), c};
      };
    };
    TArrayOfFloatPoint Q = ClipHalf(P, [&](const TFloatPoint& A) { return A.X >= x0; }, cx(x0));
    Q = ClipHalf(Q, [&](const TFloatPoint& A) { return A.X <= x0 + 1; }, cx(x0 + 1));
    Q = ClipHalf(Q, [&](const TFloatPoint& A) { return A.Y >= y0; }, cy(y0));
    Q = ClipHalf(Q, [&](const TFloatPoint& A) { return A.Y <= y0 + 1; }, cy(y0 + 1));
    if (Q.size() >= 3) total += SignedArea(Q);
  }
  return total;
}

// Coverage 0..255 of every pixel of a W x H mask under the area model.
inline std::vector<uint8_t> ExactCoverage(const TArrayOfArrayOfFloatPoint& Polys, gr32::TPolyFillMode Mode, int W,
                                          int H) {
  std::vector<uint8_t> M(size_t(W) * H);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      double a = std::fabs(WindingArea(Polys, x, y));
      if (Mode == gr32::pfWinding) {
        a = std::min(a, 1.0);
      } else {
        a = std::fmod(a, 2.0);
        if (a > 1) a = 2 - a;
      }
      M[size_t(y) * W + x] = uint8_t(std::lround(a * 255));
    }
  }
  return M;
}

inline int Winding(const TArrayOfArrayOfFloatPoint& Polys, double px, double py) {
  int w = 0;
  for (const auto& P : Polys) {
    for (size_t i = 0, n = P.size(); n >= 3 && i < n; ++i) {
      const TFloatPoint& A = P[i];
      const TFloatPoint& B = P[(i + 1) % n];
      if ((A.Y <= py) != (B.Y <= py)) {
        const double x = A.X + (py - A.Y) * (B.X - A.X) / (B.Y - A.Y);
        if (x < px) w += B.Y > A.Y ? 1 : -1;
      }
    }
  }
  return w;
}

// 16 x 16 samples per pixel at sample centres.
inline std::vector<uint8_t> SupersampledMask(const TArrayOfArrayOfFloatPoint& Polys, gr32::TPolyFillMode Mode,
                                             int W, int H) {
  std::vector<uint8_t> M(size_t(W) * H);
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      int in = 0;
      for (int sy = 0; sy < 16; ++sy) {
        for (int sx = 0; sx < 16; ++sx) {
          const int w = Winding(Polys, x + (sx + 0.5) / 16, y + (sy + 0.5) / 16);
          in += Mode == gr32::pfWinding ? (w != 0) : (w & 1);
        }
      }
      M[size_t(y) * W + x] = uint8_t((in * 255 + 128) / 256);
    }
  }
  return M;
}

// A simple (not self-intersecting) star-shaped polygon around (cx, cy).
inline TArrayOfFloatPoint RandomStar(std::mt19937& Rng, double cx, double cy, double rmin, double rmax, int n) {
  std::uniform_real_distribution<double> R(rmin, rmax);
  TArrayOfFloatPoint P;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    const double r = R(Rng);
    P.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return P;
}

inline std::vector<uint8_t> Mask(const TArrayOfArrayOfFloatPoint& Polys, gr32::TPolyFillMode Mode, int W, int H) {
  std::vector<uint8_t> M(size_t(W) * H, 0xEE);
  gr32::RenderCoverageMask(Polys, Mode, M.data(), W, H, W);
  return M;
}

}  // namespace rastertest
