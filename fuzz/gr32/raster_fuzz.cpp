// Random paths through the whole vector pipeline: flattening, dashing,
// stroking, filling with both rules, coverage spans, lines and gradients.
// Coordinates come from the input either as small numbers or as raw
// doubles (so NaN, infinities and huge values appear). Checks: no crash or
// hang, spans stay inside the clip and come in order.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Dash.h"
#include "platform/gr32/Gradients.h"
#include "platform/gr32/Lines.h"
#include "platform/gr32/Paths.h"
#include "platform/gr32/Polygons.h"
#include "platform/gr32/Stroke.h"

namespace {

using namespace gr32;

class TReader {
 public:
  TReader(const uint8_t* Data, size_t Size) : FData(Data), FSize(Size) {}
  bool More() const { return FPos < FSize; }
  uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  double Coord() {
    const uint8_t Kind = Byte();
    if (Kind < 0xF0) {
      // Mostly around the 64x64 canvas, in 1/8 pixels.
      const int16_t v = int16_t(Byte() | (Byte() << 8));
      return v / 8.0 - 100;
    }
    double d = 0;
    uint8_t b[8];
    for (auto& x : b) x = Byte();
    std::memcpy(&d, b, 8);
    return d;
  }
  double Small() { return Byte() / 8.0; }

 private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TReader R(Data, Size);
  TBitmap32 B;
  B.SetSize(64, 48);
  B.Clear(clWhite32);

  // A path of lines and curves.
  TFlattenedPath Path;
  Path.SetTolerance(0.05 + R.Small());
  int Ops = 0;
  while (R.More() && Ops++ < 200) {
    switch (R.Byte() % 6) {
      case 0: Path.MoveTo(R.Coord(), R.Coord()); break;
      case 1: Path.LineTo(R.Coord(), R.Coord()); break;
      case 2: {
        const TFloatPoint C1{R.Coord(), R.Coord()}, C2{R.Coord(), R.Coord()}, P{R.Coord(), R.Coord()};
        Path.CurveTo(C1, C2, P);
        break;
      }
      case 3: {
        const TFloatPoint C{R.Coord(), R.Coord()}, P{R.Coord(), R.Coord()};
        Path.ConicTo(C, P);
        break;
      }
      case 4: Path.ClosePath(); break;
      default: {
        const double x = R.Coord(), y = R.Coord(), r = R.Coord();
        if (R.Byte() & 1) {
          Path.Polygon(RoundRect(FloatRect(x, y, x + r, y + r / 2), R.Small()));
        } else {
          Path.Polygon(Circle(x, y, std::fmod(std::fabs(r), 200.0)));
        }
        break;
      }
    }
  }
  Path.EndPath();
  const TArrayOfArrayOfFloatPoint& Polys = Path.Path();
  const uint8_t Flags = R.Byte();
  const TPolyFillMode Mode = Flags & 1 ? pfWinding : pfAlternate;

  // Fill, and the coverage spans against a clip.
  PolyPolygonFS(B, Polys, Color32(R.Byte(), R.Byte(), R.Byte(), R.Byte()), Mode);
  const rtl::TRect Clip{int32_t(R.Byte()) - 20, int32_t(R.Byte()) - 20, int32_t(R.Byte()), int32_t(R.Byte())};
  int32_t LastY = INT32_MIN, LastEnd = INT32_MIN;
  RasterizeCoverage(Polys, Mode, Clip, [&](int32_t Y, int32_t X, int32_t N, const uint8_t* Cov) {
    if (Y < Clip.Top || Y >= Clip.Bottom || X < Clip.Left || N <= 0 || X + N > Clip.Right) std::abort();
    if (Y < LastY || (Y == LastY && X < LastEnd)) std::abort();
    LastY = Y;
    LastEnd = X + N;
    volatile uint8_t Sink = Cov[0] ^ Cov[N - 1];
    (void)Sink;
  });

  // Strokes, solid and dashed.
  const double Width = (Flags & 2) ? R.Coord() : R.Small();
  const TJoinStyle Join = TJoinStyle(R.Byte() % 3);
  const TEndStyle End = TEndStyle(R.Byte() % 3);
  const double Limit = R.Small();
  const bool Closed = Flags & 4;
  PolyPolylineFS(B, Polys, clBlack32, Closed, Width, Join, End, Limit);
  TArrayOfFloat Pattern;
  for (int i = R.Byte() % 5; i > 0; --i) Pattern.push_back((Flags & 8) ? R.Coord() : R.Small());
  const double Offset = R.Coord();
  for (const auto& P : Polys) {
    for (const auto& D : BuildDashedLine(P, Pattern, Offset, Closed)) {
      PolylineFS(B, D, clRed32, false, Width, Join, End, Limit);
    }
  }

  // Lines and a gradient.
  LineAS(B, int32_t(R.Byte()) * 97 - 9000, R.Byte() - 100, R.Byte(), int32_t(R.Byte()) * 1000, clBlue32, Flags & 16);
  LineFS(B, R.Coord(), R.Coord(), R.Coord(), R.Coord(), clBlue32, Flags & 32);
  LineS(B, R.Byte() - 100, R.Byte() - 100, R.Byte(), R.Byte(), clLime32, Flags & 64);
  TRadialGradient G{{R.Coord(), R.Coord()}, R.Coord(), R.Coord(), {{R.Coord(), clRed32}, {R.Small(), clBlue32}},
                    TGradientWrap(R.Byte() % 3)};
  PolyPolygonFS(B, Polys, G, Mode);
  return 0;
}
