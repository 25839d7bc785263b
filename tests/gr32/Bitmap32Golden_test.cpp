// Reference pictures of the bitmap core: draw modes and blending (also onto
// transparent targets), the three resamplers, and transformations.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Transforms.h"
#include "tests/support/Golden.h"

namespace gr32 {
namespace {

// Opaque grey and white squares of Size pixels: shows alpha in the PNGs.
void Checker(TBitmap32& B, int W, int H, int Size = 8) {
  B.SetSize(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) B.SetPixel(x, y, ((x / Size + y / Size) & 1) ? 0xFFFFFFFF : 0xFFC8C8C8);
}

// A 16x16 sprite: a disc whose colour runs from red to blue, with a soft
// one-pixel edge; outside it transparent *black*, so any colour bleeding
// from transparent pixels would show as dark fringes.
void Sprite(TBitmap32& B) {
  B.SetSize(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const double D = std::hypot(x + 0.5 - 8, y + 0.5 - 8);
      const double Cover = std::clamp(7.0 - D, 0.0, 1.0);
      if (Cover == 0) {
        B.SetPixel(x, y, 0);
        continue;
      }
      const uint8_t T = uint8_t(x * 17);
      B.SetPixel(x, y, Color32(uint8_t(255 - T), uint8_t(y * 8), T, uint8_t(std::lround(Cover * 255))));
    }
}

TEST(Bitmap32Golden, DrawModesAndBlending) {
  TBitmap32 Dst, S, Layer;
  Checker(Dst, 160, 48);
  Sprite(S);
  Sprite(Layer);
  S.SetDrawMode(dmOpaque);
  S.Draw(0, 0, S);  // no-op onto itself
  Dst.Draw(4, 4, S);
  S.SetDrawMode(dmBlend);
  Dst.Draw(24, 4, S);
  S.SetMasterAlpha(128);
  Dst.Draw(44, 4, S);
  S.SetMasterAlpha(255);
  S.SetDrawMode(dmTransparent);
  S.SetOuterColor(0);  // the transparent black around the disc
  Dst.Draw(64, 4, S);
  // Onto a transparent layer first (twice, overlapping), then the layer
  // over the checker: the edges must look as soft as drawing directly.
  TBitmap32 T;
  T.SetSize(40, 24);
  Layer.SetDrawMode(dmBlend);
  Layer.SetMasterAlpha(160);
  T.Draw(0, 0, Layer);
  T.Draw(10, 4, Layer);
  T.SetDrawMode(dmBlend);
  Dst.Draw(84, 4, T);
  // Translucent fills and lines over opaque and translucent pixels.
  Dst.FillRectTS(4, 28, 60, 44, 0x80FF0000);
  Dst.FillRectTS(30, 24, 80, 40, 0x600000FF);
  Dst.FrameRectTS(84, 28, 156, 44, 0xA0008000);
  Dst.HorzLineTS(84, 36, 155, 0x80000000);
  ExpectMatchesGolden(Dst, "gr32/draw_modes", 1);
}

TEST(Bitmap32Golden, Resamplers) {
  TBitmap32 Dst, S;
  Checker(Dst, 212, 120);
  Sprite(S);
  S.SetDrawMode(dmBlend);
  int X = 4;
  for (const char16_t* R : {u"TNearestResampler", u"TLinearResampler", u"TDraftResampler"}) {
    S.SetResamplerClassName(R);
    Dst.Draw(TRect{X, 4, X + 64, 68}, S.BoundsRect(), S);        // 4x
    Dst.Draw(TRect{X, 72, X + 40, 96}, TRect{2, 4, 14, 12}, S);  // uneven, part of the source
    Dst.Draw(TRect{X + 44, 72, X + 54, 82}, S.BoundsRect(), S);  // shrunk
    X += 70;
  }
  // Draft shrinking a fine pattern averages it (2:1 to even grey, 8:3 to
  // greys of two- and three-pixel boxes); nearest keeps stripes.
  TBitmap32 Stripes;
  Stripes.SetSize(64, 16);
  for (int x = 0; x < 64; ++x) Stripes.VertLineS(x, 0, 15, (x & 1) ? 0xFF000000 : 0xFFFFFFFF);
  Stripes.SetResamplerClassName(u"TDraftResampler");
  Dst.Draw(TRect{4, 100, 36, 116}, Stripes.BoundsRect(), Stripes);
  Dst.Draw(TRect{40, 100, 64, 116}, Stripes.BoundsRect(), Stripes);
  Stripes.SetResamplerClassName(u"TNearestResampler");
  Dst.Draw(TRect{68, 100, 92, 116}, Stripes.BoundsRect(), Stripes);
  ExpectMatchesGolden(Dst, "gr32/resamplers", 1);
}

TEST(Bitmap32Golden, Transforms) {
  TBitmap32 Dst, S;
  Checker(Dst, 200, 80);
  Sprite(S);
  S.SetDrawMode(dmBlend);
  int X = 0;
  for (const char16_t* R : {u"TNearestResampler", u"TLinearResampler"}) {
    S.SetResamplerClassName(R);
    TAffineTransformation T;
    T.Rotate(8, 8, 30);
    T.Scale(3, 2);
    T.Translate(X + 10, 10);
    Transform(Dst, S, T);
    T.Clear();
    T.Skew(0.5, 0);
    T.Scale(2.5);
    T.Translate(X + 50, 20);
    Transform(Dst, S, T);
    X += 100;
  }
  ExpectMatchesGolden(Dst, "gr32/transforms", 1);
}

}  // namespace
}  // namespace gr32
