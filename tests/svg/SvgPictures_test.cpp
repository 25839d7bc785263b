// SVG documents as skin pictures: the size of the picture a document and a
// scale give.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/gr32/Bitmap32.h"
#include "src/svg/uRiDuzeSvgLib.h"

namespace {

using namespace riduze;

// The picture of Svg at Scale; nil when none was made.
std::unique_ptr<TRiDuzeImage> Picture(const String& Svg, float Scale) {
  TRiDuzeImage* Img = nullptr;
  SvgDataToRiDuzeImage(Svg, Img, 1, Scale);
  return std::unique_ptr<TRiDuzeImage>(Img);
}

TEST(SvgPictures, SizeIsTheRoundedScaledSizeWithinTheBitmapBounds) {
  const struct {
    const char16_t* Svg;
    float Scale;
    int W, H;  // 0: no picture
  } Cases[] = {
      {u"<svg width='24' height='16'/>", 1.5f, 36, 24},
      {u"<svg viewBox='0 0 10 5'/>", 0.25f, 2, 1},  // 2.5 rounds to even, 1.25 to 1
      {u"<svg/>", 2, 48, 48},                         // no size: 24 x 24
      {u"<svg width='24' height='24'/>", 1e-30f, 1, 1},
      // round(w * scale) beyond any bitmap: no picture, no overflow.
      {u"<svg width='24' height='24'/>", 1e30f, 0, 0},
      {u"<svg width='24' height='24'/>", std::numeric_limits<float>::infinity(), 0, 0},
      {u"<svg width='24' height='24'/>", std::numeric_limits<float>::quiet_NaN(), 1, 1},
      // A huge intrinsic size is held to the largest bitmap side first.
      {u"<svg width='1e30' height='1'/>", 1, 16384, 1},
  };
  for (const auto& C : Cases) {
    const auto P = Picture(C.Svg, C.Scale);
    if (C.W == 0) {
      EXPECT_EQ(P, nullptr) << C.Scale;
      continue;
    }
    ASSERT_NE(P, nullptr) << C.Scale;
    EXPECT_EQ(P->Width(), C.W) << C.Scale;
    EXPECT_EQ(P->Height(), C.H) << C.Scale;
    EXPECT_TRUE(P->IsFromSVG());
  }
}

}  // namespace
