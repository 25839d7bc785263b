// TBitmap32: size limits, pixel access, fills and lines, change
// notification, assignment, and drawing (same size and stretched).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Blend.h"
#include "platform/rtl/Exceptions.h"

namespace gr32 {
namespace {

using Pixels = std::vector<TColor32>;

// Copies Width * Height pixels in row order from Bits(). This relies on rows being stored back to
// back, which the ScanLine check below also tests.
Pixels PixelsOf(const TBitmap32& B) { return Pixels(B.Bits(), B.Bits() + size_t(B.Width()) * B.Height()); }

// Sizes B and copies P in row order. An ASSERT in this void helper returns only from the helper,
// so a wrong count fails the test while the caller carries on.
void Load(TBitmap32& B, int W, int H, std::initializer_list<TColor32> P) {
  B.SetSize(W, H);
  ASSERT_EQ(P.size(), size_t(W) * H);
  std::copy(P.begin(), P.end(), B.Bits());
}

// A bitmap of W x H filled with C.
void Solid(TBitmap32& B, int W, int H, TColor32 C) {
  B.SetSize(W, H);
  B.Clear(C);
}

// Opaque red, green, blue, white and black, with T_ as transparent black (0). The short names keep
// the expected pixel grids aligned.
constexpr TColor32 R_ = 0xFFFF0000, G_ = 0xFF00FF00, B_ = 0xFF0000FF, W_ = 0xFFFFFFFF, K_ = 0xFF000000, T_ = 0;

// --- size ---------------------------------------------------------------------

TEST(Bitmap32Size, SetSizeZeroesAndReportsChange) {
  TBitmap32 B;
  EXPECT_TRUE(B.Empty());
  // SetSize returns true when the size changes, and the new pixels are all zero.
  EXPECT_TRUE(B.SetSize(3, 2));
  EXPECT_EQ(B.Width(), 3);
  EXPECT_EQ(B.Height(), 2);
  EXPECT_FALSE(B.Empty());
  EXPECT_EQ(PixelsOf(B), Pixels(6, 0));
  B.Clear(R_);
  // Setting the same size returns false and leaves the pixels alone, so the red Clear survives.
  EXPECT_FALSE(B.SetSize(3, 2));  // same size: contents kept
  EXPECT_EQ(B.Pixel(2, 1), R_);
  // A zero width with a non-zero height makes the bitmap empty, and both sides then read as 0.
  EXPECT_TRUE(B.SetSize(0, 5));
  EXPECT_TRUE(B.Empty());
  EXPECT_EQ(B.Width(), 0);
  EXPECT_EQ(B.Height(), 0);
}

TEST(Bitmap32Size, LimitsRaiseInvalidGraphic) {
  struct {
    int32_t W, H;
  } const Bad[] = {{-1, 1}, {1, -1}, {16385, 1}, {1, 16385}, {16384, 4097}, {8193, 8193}, {INT32_MAX, INT32_MAX}};
  for (auto S : Bad) {
    TBitmap32 B;
    B.SetSize(2, 2);
    // A rejected size throws and leaves the old 2 x 2 size in place.
    EXPECT_THROW(B.SetSize(S.W, S.H), rtl::EInvalidGraphic) << S.W << "x" << S.H;
    EXPECT_EQ(B.Width(), 2);  // unchanged
    EXPECT_FALSE(IsValidBitmapSize(S.W, S.H));
  }
  EXPECT_TRUE(IsValidBitmapSize(16384, 4096));
  EXPECT_TRUE(IsValidBitmapSize(0, 16384));
  try {
    TBitmap32 B;
    B.SetSize(20000, 10);
  } catch (const rtl::EInvalidGraphic& E) {
    // The message names the rejected size as W x H.
    EXPECT_NE(std::string(E.what()).find("20000x10"), std::string::npos) << E.what();
  }
}

// --- pixels -------------------------------------------------------------------

TEST(Bitmap32Pixels, CheckedAccessUsesOuterColorAndIgnoresOutside) {
  TBitmap32 B;
  Solid(B, 2, 2, G_);
  B.SetOuterColor(0x12345678);
  EXPECT_EQ(B.PixelS(1, 1), G_);
  for (auto [X, Y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
    // Reads outside the bitmap return OuterColor, and SetPixelS and SetPixelTS outside are
    // ignored, so all four pixels stay green.
    EXPECT_EQ(B.PixelS(X, Y), 0x12345678u);
    B.SetPixelS(X, Y, R_);
    B.SetPixelTS(X, Y, R_);
  }
  EXPECT_EQ(PixelsOf(B), Pixels(4, G_));
  B.SetPixelS(1, 0, R_);
  B.SetPixelTS(0, 1, 0x800000FF);
  // SetPixelTS blends over the existing pixel, while SetPixelS replaces it.
  EXPECT_EQ(PixelsOf(B), (Pixels{G_, R_, BlendOver(0x800000FF, G_), G_}));
  // Row 1 starts Width pixels after Bits(), and PixelPtr(1, 1) is one further: there is no row
  // padding.
  EXPECT_EQ(B.ScanLine(1), B.Bits() + 2);
  EXPECT_EQ(B.PixelPtr(1, 1), B.Bits() + 3);
}

// Memory order is B, G, R, A.
TEST(Bitmap32Pixels, ByteOrder) {
  TColor32Entry E;
  E.ARGB = Color32(0x11, 0x22, 0x33, 0x44);
  // Color32 takes R, G, B, A and packs them as A R G B from high byte to low. Planes[0] is the
  // lowest byte, blue.
  EXPECT_EQ(E.ARGB, 0x44112233u);
  EXPECT_EQ(E.Planes[0], 0x33);
  EXPECT_EQ(E.B, 0x33);
  EXPECT_EQ(E.G, 0x22);
  EXPECT_EQ(E.R, 0x11);
  EXPECT_EQ(E.A, 0x44);
}

// --- fills and lines --------------------------------------------------------------

TEST(Bitmap32Fill, FillRectSClipsAndFillRectTSBlends) {
  TBitmap32 B;
  Solid(B, 4, 3, K_);
  // Clipped to columns 0..1 and rows 1..2. The right and bottom edges are left out, as in every
  // fill here.
  B.FillRectS(-5, 1, 2, 10, R_);
  B.FillRectS(3, 0, 3, 3, G_);  // empty
  B.FillRectS(TRect{10, 10, 20, 20}, G_);
  EXPECT_EQ(PixelsOf(B), (Pixels{K_, K_, K_, K_, R_, R_, K_, K_, R_, R_, K_, K_}));
  const TColor32 Half = 0x80FFFFFF;
  // Clipped to columns 1..3 and rows 0..1. Each covered pixel blends once, so red pixels give RH
  // and black ones KH.
  B.FillRectTS(1, -1, 9, 2, Half);
  const TColor32 KH = BlendOver(Half, K_), RH = BlendOver(Half, R_);
  EXPECT_EQ(PixelsOf(B), (Pixels{K_, KH, KH, KH, R_, RH, KH, KH, R_, R_, K_, K_}));
  // Alpha 0 leaves the pixels as they are, while alpha 255 replaces the colour at (0, 2) only.
  B.FillRectTS(0, 0, 4, 3, 0x00FFFFFF);  // alpha 0: nothing
  B.FillRectTS(0, 2, 1, 3, 0xFF00FF00);  // alpha 255: a copy
  EXPECT_EQ(B.Pixel(0, 2), G_);
  EXPECT_EQ(B.Pixel(1, 2), R_);
}

TEST(Bitmap32Fill, ClearAndResetAlpha) {
  TBitmap32 B;
  B.SetSize(3, 3);
  B.Clear(0x80123456);
  EXPECT_EQ(PixelsOf(B), Pixels(9, 0x80123456));
  // ResetAlpha with no argument sets alpha to 0xFF and keeps RGB. With an argument it sets that
  // alpha, and Clear() with none zeroes every pixel.
  B.ResetAlpha();
  EXPECT_EQ(PixelsOf(B), Pixels(9, 0xFF123456));
  B.ResetAlpha(7);
  EXPECT_EQ(B.Pixel(2, 2), 0x07123456u);
  B.Clear();
  EXPECT_EQ(PixelsOf(B), Pixels(9, 0));
}

TEST(Bitmap32Lines, InclusiveClippedAndSwapped) {
  TBitmap32 B;
  Solid(B, 4, 4, T_);
  // Lines include both ends. Ends given the wrong way round are swapped, so -2..5 is clipped to
  // columns 0..3.
  B.HorzLineS(5, 0, -2, R_);  // swapped, clipped both ends: whole row
  B.HorzLineS(1, 1, 2, G_);   // both ends included
  // Rows 2..9 are clipped to rows 2..3 of the 4-high bitmap.
  B.VertLineS(3, 9, 2, B_);   // swapped, clipped: rows 2..3
  B.HorzLineS(0, 4, 3, W_);   // outside: nothing
  B.VertLineS(-1, 0, 3, W_);
  // HorzLine without S has start and end equal, so it sets the single pixel (0, 3).
  B.HorzLine(0, 3, 0, K_);    // one pixel
  EXPECT_EQ(PixelsOf(B), (Pixels{R_, R_, R_, R_,  //
                                 T_, G_, G_, T_,  //
                                 T_, T_, T_, B_,  //
                                 K_, T_, T_, B_}));
  // Both lines cover (0, 0), so that pixel is blended twice. (1, 0) is blended once, and (0, 1)
  // was transparent, so it takes the colour unchanged.
  B.HorzLineTS(0, 0, 1, 0x800000FF);
  B.VertLineTS(0, 0, 1, 0x800000FF);
  EXPECT_EQ(B.Pixel(0, 0), BlendOver(0x800000FF, BlendOver(0x800000FF, R_)));
  EXPECT_EQ(B.Pixel(1, 0), BlendOver(0x800000FF, R_));
  EXPECT_EQ(B.Pixel(0, 1), 0x800000FFu);  // onto transparent: the colour itself
}

TEST(Bitmap32Lines, FrameRectDrawsEachPixelOnce) {
  TBitmap32 B;
  Solid(B, 5, 4, T_);
  // The frame covers columns 0..3 and rows 0..3, leaving a 2 x 2 hole.
  B.FrameRectS(0, 0, 4, 4, R_);
  // This 3 x 2 frame is all border. Each pixel must blend once: a corner drawn by two edges would
  // blend twice and differ from H or RH.
  B.FrameRectTS(TRect{2, 1, 5, 3}, 0x8000FF00);
  const TColor32 H = 0x8000FF00, RH = BlendOver(H, R_);
  EXPECT_EQ(PixelsOf(B), (Pixels{R_, R_, R_, R_, T_,  //
                                 R_, T_, H, RH, H,    //
                                 R_, T_, H, RH, H,    //
                                 R_, R_, R_, R_, T_}));
  TBitmap32 C;
  Solid(C, 3, 3, T_);
  // A zero width draws nothing, and (1, 1, 2, 2) frames just pixel (1, 1).
  C.FrameRectS(1, 1, 1, 3, R_);  // empty: nothing
  C.FrameRectS(1, 1, 2, 2, G_);  // 1x1
  EXPECT_EQ(PixelsOf(C), (Pixels{T_, T_, T_, T_, G_, T_, T_, T_, T_}));
}

// --- change notification ------------------------------------------------------------

TEST(Bitmap32Change, MutatorsFireOnChangeUnlessUpdating) {
  TBitmap32 B, Src;
  Src.SetSize(2, 2);
  int Count = 0;
  rtl::TObject* Sender = nullptr;
  // The handler counts calls and keeps the last sender, to check that the bitmap passes itself.
  B.SetOnChange([&](rtl::TObject* S) { ++Count; Sender = S; });
  struct Step {
    const char* Name;
    std::function<void()> Do;
    int Fires;
  };
  // Each step lists how often it must fire. Steps that change nothing fire 0 times: a same size, a
  // fill or draw that lies outside, the same draw mode, or an unknown resampler name. So do both
  // SetPixel calls.
  const Step Steps[] = {
      {"SetSize", [&] { B.SetSize(4, 4); }, 1},
      {"SetSize same", [&] { B.SetSize(4, 4); }, 0},
      {"Clear", [&] { B.Clear(R_); }, 1},
      {"FillRectS", [&] { B.FillRectS(0, 0, 2, 2, G_); }, 1},
      {"FillRectS outside", [&] { B.FillRectS(9, 9, 12, 12, G_); }, 0},
      {"FillRectTS", [&] { B.FillRectTS(0, 0, 2, 2, 0x80000000); }, 1},
      {"FrameRectS", [&] { B.FrameRectS(0, 0, 4, 4, G_); }, 1},
      {"HorzLineS", [&] { B.HorzLineS(0, 0, 3, G_); }, 1},
      {"VertLineTS", [&] { B.VertLineTS(0, 0, 3, 0x80000000); }, 1},
      {"SetPixel", [&] { B.SetPixel(0, 0, G_); }, 0},
      {"SetPixelTS", [&] { B.SetPixelTS(0, 0, G_); }, 0},
      {"Draw", [&] { B.Draw(1, 1, Src); }, 1},
      {"Draw outside", [&] { B.Draw(10, 10, Src); }, 0},
      {"Stretch", [&] { B.Draw(TRect{0, 0, 4, 4}, Src.BoundsRect(), Src); }, 1},
      {"DrawTo", [&] { Src.DrawTo(B, 0, 0); }, 1},
      {"SetDrawMode", [&] { B.SetDrawMode(dmBlend); }, 1},
      {"SetDrawMode same", [&] { B.SetDrawMode(dmBlend); }, 0},
      {"SetMasterAlpha", [&] { B.SetMasterAlpha(9); }, 1},
      {"SetCombineMode", [&] { B.SetCombineMode(cmMerge); }, 1},
      {"SetResamplerClassName", [&] { B.SetResamplerClassName(u"TLinearResampler"); }, 1},
      {"SetResamplerClassName unknown", [&] { B.SetResamplerClassName(u"TNoSuchResampler"); }, 0},
      {"Assign", [&] { B.Assign(Src); }, 1},
      {"ResetAlpha", [&] { B.ResetAlpha(); }, 1},
  };
  for (const auto& S : Steps) {
    Count = 0;
    S.Do();
    EXPECT_EQ(Count, S.Fires) << S.Name;
  }
  EXPECT_EQ(Sender, &B);
  Count = 0;
  // Two nested BeginUpdate calls hold back notification. After one EndUpdate the count is still 1,
  // so SetSize stays silent too. The final EndUpdate does not fire for the changes made while
  // held, and only an explicit Changed() does.
  B.BeginUpdate();
  B.BeginUpdate();
  B.Clear(G_);
  B.EndUpdate();
  B.SetSize(7, 7);
  EXPECT_EQ(B.UpdateCount(), 1);
  B.EndUpdate();
  EXPECT_EQ(Count, 0);  // EndUpdate does not fire
  B.Changed();
  EXPECT_EQ(Count, 1);
}

// --- properties and assignment ----------------------------------------------------------

TEST(Bitmap32Properties, ResamplerByClassName) {
  TBitmap32 B;
  // A new bitmap uses the nearest resampler.
  EXPECT_EQ(B.ResamplerClassName(), u"TNearestResampler");
  for (const char16_t* Name : {u"TLinearResampler", u"TDraftResampler", u"TNearestResampler"}) {
    B.SetResamplerClassName(Name);
    EXPECT_EQ(B.ResamplerClassName(), Name);
    EXPECT_EQ(B.Resampler()->ClassName(), Name);
  }
  // The unknown name is not taken, and the name stays TNearestResampler, which the loop set last.
  B.SetResamplerClassName(u"TKernelResampler");
  EXPECT_EQ(B.ResamplerClassName(), u"TNearestResampler");
  // CreateResampler returns null for a name it does not know and a resampler of the matching Kind
  // for a known one.
  EXPECT_EQ(CreateResampler(u"nonsense"), nullptr);
  EXPECT_EQ(CreateResampler(u"TDraftResampler")->Kind(), TResamplerKind::Draft);
}

TEST(Bitmap32Properties, AssignCopiesPixelsAndProperties) {
  TBitmap32 Src, Dst;
  Load(Src, 2, 1, {R_, 0x80123456});
  Src.SetDrawMode(dmBlend);
  Src.SetCombineMode(cmMerge);
  Src.SetMasterAlpha(77);
  Src.SetOuterColor(0x11223344);
  Src.SetResamplerClassName(u"TLinearResampler");
  Dst.Assign(Src);
  EXPECT_EQ(Dst.Width(), 2);
  EXPECT_EQ(PixelsOf(Dst), PixelsOf(Src));
  EXPECT_EQ(Dst.DrawMode(), dmBlend);
  EXPECT_EQ(Dst.CombineMode(), cmMerge);
  EXPECT_EQ(Dst.MasterAlpha(), 77);
  EXPECT_EQ(Dst.OuterColor(), 0x11223344u);
  EXPECT_EQ(Dst.ResamplerClassName(), u"TLinearResampler");
  // The destination gets a separate resampler object with the same class, not a shared one.
  EXPECT_NE(Dst.Resampler(), Src.Resampler());  // its own copy

  TBitmap32 Props;
  Props.SetSize(5, 5);
  // CopyPropertiesTo copies the settings only. Props keeps its 5 x 5 size and pixels.
  Src.CopyPropertiesTo(Props);
  EXPECT_EQ(Props.Width(), 5);  // pixels untouched
  EXPECT_EQ(Props.MasterAlpha(), 77);
  EXPECT_EQ(Props.ResamplerClassName(), u"TLinearResampler");

  Dst.Assign(Dst);  // self: unchanged
  EXPECT_EQ(PixelsOf(Dst), PixelsOf(Src));
  // Assigning a null source empties the bitmap, while an unrelated TPersistent throws
  // EConvertError.
  Dst.Assign(static_cast<rtl::TPersistent*>(nullptr));
  EXPECT_TRUE(Dst.Empty());
  rtl::TPersistent Other;
  EXPECT_THROW(Dst.Assign(&Other), rtl::EConvertError);
}

// --- drawing at the same size ---------------------------------------------------------

TEST(Bitmap32Draw, OpaqueCopyClipsOnEveryEdge) {
  TBitmap32 Src, Dst;
  Load(Src, 2, 2, {R_, G_, B_, W_});
  struct {
    int X, Y;
    Pixels Expected;
  } const Cases[] = {
      {0, 0, {R_, G_, K_, B_, W_, K_, K_, K_, K_}},
      {2, 2, {K_, K_, K_, K_, K_, K_, K_, K_, R_}},
      {-1, -1, {W_, K_, K_, K_, K_, K_, K_, K_, K_}},
      {-1, 2, {K_, K_, K_, K_, K_, K_, G_, K_, K_}},
      {3, 0, Pixels(9, K_)},
      {0, -2, Pixels(9, K_)},
  };
  for (const auto& C : Cases) {
    Solid(Dst, 3, 3, K_);
    Dst.Draw(C.X, C.Y, Src);
    EXPECT_EQ(PixelsOf(Dst), C.Expected) << C.X << "," << C.Y;
  }
  // A source rectangle partly outside the source moves the destination along.
  Solid(Dst, 3, 3, K_);
  // Of source rows 1..2 and columns -1..0, only (0, 1) = B_ exists. Column -1 is skipped, which
  // shifts the destination one right, to (1, 0).
  Dst.Draw(0, 0, TRect{-1, 1, 1, 3}, Src);
  EXPECT_EQ(PixelsOf(Dst), (Pixels{K_, B_, K_, K_, K_, K_, K_, K_, K_}));
}

TEST(Bitmap32Draw, DrawModes) {
  TBitmap32 Src, Dst;
  const TColor32 Key = 0xFFFF00FF, Half = 0x800000FF;
  // The third pixel differs from the key only in alpha, which shows that the transparent mode
  // compares the whole 32-bit value.
  Load(Src, 3, 1, {Key, Half, 0x00FF00FF});
  Src.SetOuterColor(Key);

  Src.SetDrawMode(dmOpaque);
  Solid(Dst, 3, 1, G_);
  Dst.Draw(0, 0, Src);
  // Opaque mode copies every pixel as it is, transparent ones included.
  EXPECT_EQ(PixelsOf(Dst), (Pixels{Key, Half, 0x00FF00FF}));

  Src.SetDrawMode(dmTransparent);  // skips exactly the key, alpha included
  Solid(Dst, 3, 1, G_);
  Dst.Draw(0, 0, Src);
  EXPECT_EQ(PixelsOf(Dst), (Pixels{G_, Half, 0x00FF00FF}));

  Src.SetDrawMode(dmBlend);
  // Under both combine modes and master alphas 255, 100 and 0, the result must equal BlendOverM
  // per pixel. The targets include opaque, translucent and transparent pixels.
  for (TCombineMode CM : {cmBlend, cmMerge}) {
    Src.SetCombineMode(CM);
    for (uint8_t M : {uint8_t(255), uint8_t(100), uint8_t(0)}) {
      Src.SetMasterAlpha(M);
      Load(Dst, 3, 1, {G_, 0x40FF0000, T_});
      const Pixels Before = PixelsOf(Dst);
      Dst.Draw(0, 0, Src);
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Dst.Pixel(i, 0), BlendOverM(Src.Pixel(i, 0), Before[i], M)) << int(M) << " px " << i;
    }
  }
}

TEST(Bitmap32Draw, OntoItselfOverlapping) {
  TBitmap32 B;
  Load(B, 4, 3, {R_, G_, B_, W_,  //
                 K_, R_, G_, B_,  //
                 W_, K_, R_, G_});
  B.Draw(1, 1, B);
  EXPECT_EQ(PixelsOf(B), (Pixels{R_, G_, B_, W_,  //
                                 K_, R_, G_, B_,  //
                                 W_, K_, R_, G_}));
  Load(B, 3, 2, {R_, G_, B_, K_, W_, K_});
  B.Draw(-1, 0, B);
  // At (-1, 0) source columns 1..2 land on columns 0..1, so each row shifts left by one: R G B
  // becomes G B B, and K W K becomes W K K. Column 2 keeps its old pixel.
  EXPECT_EQ(PixelsOf(B), (Pixels{G_, B_, B_, W_, K_, K_}));
}

// --- stretching ----------------------------------------------------------------------

TEST(Bitmap32Stretch, NearestMapsPixelCentres) {
  TBitmap32 Src, Dst;
  Load(Src, 3, 1, {R_, G_, B_});
  // Enlarging 3 -> 7: centres (i + 0.5) * 3/7 = 0.21, 0.64, 1.07, 1.5, 1.93,
  // 2.36, 2.79 fall into 0,0,1,1,1,2,2.
  Solid(Dst, 7, 1, K_);
  Dst.Draw(TRect{0, 0, 7, 1}, Src.BoundsRect(), Src);
  EXPECT_EQ(PixelsOf(Dst), (Pixels{R_, R_, G_, G_, G_, B_, B_}));
  // Shrinking 3 -> 2: centres 0.75 and 2.25 -> columns 0 and 2.
  Solid(Dst, 2, 1, K_);
  Dst.Draw(TRect{0, 0, 2, 1}, Src.BoundsRect(), Src);
  EXPECT_EQ(PixelsOf(Dst), (Pixels{R_, B_}));
  // 2x both ways.
  Load(Src, 2, 2, {R_, G_, B_, W_});
  Solid(Dst, 4, 4, K_);
  // Each source pixel becomes a 2 x 2 block.
  Dst.Draw(Dst.BoundsRect(), Src.BoundsRect(), Src);
  EXPECT_EQ(PixelsOf(Dst), (Pixels{R_, R_, G_, G_, R_, R_, G_, G_, B_, B_, W_, W_, B_, B_, W_, W_}));
}

TEST(Bitmap32Stretch, DestinationClipKeepsTheMapping) {
  TBitmap32 Src, Dst;
  Load(Src, 2, 1, {R_, G_});
  Solid(Dst, 3, 1, K_);
  // DstRect -2..4 (6 wide, 3x): columns -2..0 red, 1..3 green; 0..2 visible.
  Dst.Draw(TRect{-2, 0, 4, 1}, Src.BoundsRect(), Src);
  EXPECT_EQ(PixelsOf(Dst), (Pixels{R_, G_, G_}));
}

TEST(Bitmap32Stretch, SourceRectOutsideSourceShrinksDestination) {
  TBitmap32 Src, Dst;
  Load(Src, 2, 1, {R_, G_});
  Solid(Dst, 8, 1, K_);
  // SrcRect -1..3 onto 0..8 (2x): the part outside the source maps to
  // destination 0..2 and 6..8, which stay untouched.
  Dst.Draw(TRect{0, 0, 8, 1}, TRect{-1, 0, 3, 1}, Src);
  EXPECT_EQ(PixelsOf(Dst), (Pixels{K_, K_, R_, R_, G_, G_, K_, K_}));
}

TEST(Bitmap32Stretch, LinearInterpolatesAndClampsToSourceRect) {
  TBitmap32 Src, Dst;
  // Grey ramp 0, 100 enlarged 2 -> 4: u = -0.25, 0.25, 0.75, 1.25 -> clamped
  // 0, then 25, 75, then clamped 100.
  Load(Src, 3, 1, {Gray32(0), Gray32(100), Gray32(255)});
  Src.SetResamplerClassName(u"TLinearResampler");
  Solid(Dst, 4, 1, K_);
  Dst.Draw(Dst.BoundsRect(), TRect{0, 0, 2, 1}, Src);
  EXPECT_EQ(PixelsOf(Dst), (Pixels{Gray32(0), Gray32(25), Gray32(75), Gray32(100)}));
  // Vertically too: a 1x2 column 0/200 to 1x4.
  Load(Src, 1, 2, {Gray32(0), Gray32(200)});
  Src.SetResamplerClassName(u"TLinearResampler");
  Solid(Dst, 1, 4, K_);
  Dst.Draw(Dst.BoundsRect(), Src.BoundsRect(), Src);
  // For 2 to 4, v is -0.25, 0.25, 0.75 and 1.25. That gives 0, then 0.75 * 0 + 0.25 * 200 = 50,
  // then 150, then a clamped 200.
  EXPECT_EQ(PixelsOf(Dst), (Pixels{Gray32(0), Gray32(50), Gray32(150), Gray32(200)}));
}

TEST(Bitmap32Stretch, LinearWeightsColourByAlpha) {
  TBitmap32 Src, Dst;
  // Opaque red beside transparent black: the in-between pixels stay pure red
  // and only their alpha falls.
  Load(Src, 2, 1, {R_, T_});
  Src.SetResamplerClassName(u"TLinearResampler");
  Solid(Dst, 4, 1, K_);
  Dst.Draw(Dst.BoundsRect(), Src.BoundsRect(), Src);
  // At u = 0.25 the weights are 0.75 red and 0.25 transparent: alpha 191.25 rounds to 0xBF, and
  // the colour, weighted by alpha, stays FF0000. At u = 0.75 alpha is 63.75, which rounds to 0x40.
  EXPECT_EQ(PixelsOf(Dst), (Pixels{R_, 0xBFFF0000, 0x40FF0000, T_}));
}

TEST(Bitmap32Stretch, DraftBoxFilterWhenShrinking) {
  TBitmap32 Src, Dst;
  Load(Src, 4, 2, {Gray32(0), Gray32(100), R_, R_,  //
                   Gray32(200), Gray32(40), R_, T_});
  Src.SetResamplerClassName(u"TDraftResampler");
  Solid(Dst, 2, 1, K_);
  Dst.Draw(Dst.BoundsRect(), Src.BoundsRect(), Src);
  // Left: mean of 0,100,200,40 = 85. Right: three opaque reds and one
  // transparent pixel: colour red, alpha 3/4 of 255 = 191.25 -> 191.
  EXPECT_EQ(PixelsOf(Dst), (Pixels{Gray32(85), 0xBFFF0000}));
  // Enlarging falls back to linear.
  Load(Src, 2, 1, {Gray32(0), Gray32(100)});
  Src.SetResamplerClassName(u"TDraftResampler");
  Solid(Dst, 4, 1, K_);
  Dst.Draw(Dst.BoundsRect(), Src.BoundsRect(), Src);
  // When enlarging, Draft gives the linear result 0, 25, 75, 100.
  EXPECT_EQ(PixelsOf(Dst), (Pixels{Gray32(0), Gray32(25), Gray32(75), Gray32(100)}));
}

TEST(Bitmap32Stretch, CombinesBySourceDrawMode) {
  TBitmap32 Src, Dst;
  Load(Src, 1, 1, {0x80FF0000});
  Src.SetDrawMode(dmBlend);
  Src.SetMasterAlpha(128);
  for (const char16_t* R : {u"TNearestResampler", u"TLinearResampler", u"TDraftResampler"}) {
    Src.SetResamplerClassName(R);
    Solid(Dst, 3, 2, B_);
    Dst.Draw(Dst.BoundsRect(), Src.BoundsRect(), Src);
    // A 1 x 1 source gives the same colour at every sample under all three resamplers, so each
    // pixel is the same master-alpha blend.
    EXPECT_EQ(PixelsOf(Dst), Pixels(6, BlendOverM(0x80FF0000, B_, 128)));
  }
  Src.SetMasterAlpha(0);
  Solid(Dst, 3, 2, B_);
  // Master alpha 0 leaves the blue target unchanged.
  Dst.Draw(Dst.BoundsRect(), Src.BoundsRect(), Src);
  EXPECT_EQ(PixelsOf(Dst), Pixels(6, B_));
}

TEST(Bitmap32Stretch, SameSizeIsACopyForEveryResampler) {
  std::mt19937 Rng(5);
  TBitmap32 Src, Dst;
  Src.SetSize(5, 4);
  // The 20 random words give random colours and alphas, translucent ones included.
  for (int i = 0; i < 20; ++i) Src.Bits()[i] = Rng();
  for (const char16_t* R : {u"TNearestResampler", u"TLinearResampler", u"TDraftResampler"}) {
    Src.SetResamplerClassName(R);
    Dst.SetSize(5, 4);
    Dst.Draw(Dst.BoundsRect(), Src.BoundsRect(), Src);
    // At equal sizes every resampler reproduces the source exactly, with no filtering drift.
    EXPECT_EQ(PixelsOf(Dst), PixelsOf(Src));
  }
}

// --- stretching against a straightforward reference --------------------------------

// Random pixels in runs of one alpha class (opaque, transparent, any), so
// that both the uniform-alpha fast paths and the general path are taken.
void FillRuns(TBitmap32& B, int W, int H, std::mt19937& Rng) {
  B.SetSize(W, H);
  TColor32* P = B.Bits();
  const int N = W * H;
  for (int i = 0; i < N;) {
    // Kind 0 gives opaque runs, kind 1 transparent and kind 2 random alpha. Each run is 1..9
    // pixels long.
    const uint32_t Kind = Rng() % 3, Run = 1 + Rng() % 9;
    for (uint32_t k = 0; k < Run && i < N; ++k, ++i) {
      const TColor32 C = Rng() & 0x00FFFFFF;
      P[i] = C | ((Kind == 0 ? 255u : Kind == 1 ? 0u : Rng() & 0xFF) << 24);
    }
  }
}

// This returns the largest difference between matching bytes of A and B over all four channels.
int MaxChannelError(TColor32 A, TColor32 B) {
  int E = 0;
  for (int Sh = 0; Sh < 32; Sh += 8) E = std::max(E, std::abs(int((A >> Sh) & 0xFF) - int((B >> Sh) & 0xFF)));
  return E;
}

// The alpha-weighted mean of weighted taps, in doubles.
TColor32 WeightedMean(const std::vector<std::pair<TColor32, double>>& Taps) {
  double A = 0, W = 0, C[3] = {0, 0, 0};
  for (auto [P, Wt] : Taps) {
    const double Pa = AlphaComponent(P) * Wt;
    W += Wt;
    A += Pa;
    C[0] += RedComponent(P) * Pa;
    C[1] += GreenComponent(P) * Pa;
    C[2] += BlueComponent(P) * Pa;
  }
  if (A == 0) return 0;
  return Color32(uint8_t(std::lround(C[0] / A)), uint8_t(std::lround(C[1] / A)), uint8_t(std::lround(C[2] / A)),
                 uint8_t(std::lround(A / W)));
}

// The stretch of SrcRect (inside Src) onto DstRect as documented, one
// destination pixel at a time: i, j are the pixel's place inside DstRect.
TColor32 ReferenceSample(const TBitmap32& Src, const TRect& S, const TRect& D, TResamplerKind Kind, int i, int j) {
  const double SW = S.Width(), SH = S.Height(), DW = D.Width(), DH = D.Height();
  // Nearest takes the pixel whose column holds the centre (i + 0.5) * SW / DW, truncated, and the
  // same for rows.
  if (Kind == TResamplerKind::Nearest)
    return Src.Pixel(S.Left + int((i + 0.5) * SW / DW), S.Top + int((j + 0.5) * SH / DH));
  // Draft box-filters only when neither side grows. Column i averages source columns floor(i * SW
  // / DW) up to but not including floor((i + 1) * SW / DW): for SW = 4, DW = 2 those are 0..1 and
  // 2..3. The int64 products cannot overflow.
  if (Kind == TResamplerKind::Draft && DW <= SW && DH <= SH) {
    std::vector<std::pair<TColor32, double>> Taps;
    for (int y = S.Top + int(int64_t(j) * S.Height() / D.Height()); y < S.Top + int(int64_t(j + 1) * S.Height() / D.Height()); ++y)
      for (int x = S.Left + int(int64_t(i) * S.Width() / D.Width()); x < S.Left + int(int64_t(i + 1) * S.Width() / D.Width()); ++x)
        Taps.push_back({Src.Pixel(x, y), 1.0});
    return WeightedMean(Taps);
  }
  // Positions in 1/256 pixel, as the weights are 8-bit.
  const double U = std::lround(((i + 0.5) * SW / DW - 0.5) * 256) / 256.0;
  const double V = std::lround(((j + 0.5) * SH / DH - 0.5) * 256) / 256.0;
  // For U = -0.25, floor gives X0 = -1 with FX = 0.75, so tap X0 + 1 gets weight 0.75. Linear
  // sampling, and Draft when enlarging, take this path.
  const int X0 = int(std::floor(U)), Y0 = int(std::floor(V));
  const double FX = U - X0, FY = V - Y0;
  // Taps are clamped to SrcRect, not to the whole bitmap, so pixels beside SrcRect never mix in.
  auto Clamped = [&](int X, int Y) {
    return Src.Pixel(std::clamp(S.Left + X, S.Left, S.Right - 1), std::clamp(S.Top + Y, S.Top, S.Bottom - 1));
  };
  return WeightedMean({{Clamped(X0, Y0), (1 - FX) * (1 - FY)},
                       {Clamped(X0 + 1, Y0), FX * (1 - FY)},
                       {Clamped(X0, Y0 + 1), (1 - FX) * FY},
                       {Clamped(X0 + 1, Y0 + 1), FX * FY}});
}

// Random sizes, source rectangles and destination offsets (some partly off
// the target) for every resampler; nearest must match exactly, the filters
// within one step (the reference rounds in doubles).
TEST(Bitmap32Stretch, RandomAgainstReference) {
  std::mt19937 Rng(1234);
  const std::pair<const char16_t*, TResamplerKind> Kinds[] = {{u"TNearestResampler", TResamplerKind::Nearest},
                                                              {u"TLinearResampler", TResamplerKind::Linear},
                                                              {u"TDraftResampler", TResamplerKind::Draft}};
  for (int Round = 0; Round < 300; ++Round) {
    TBitmap32 Src, Dst;
    // Sources are 1..24 pixels on each side, and FillRuns takes the same generator.
    FillRuns(Src, 1 + Rng() % 24, 1 + Rng() % 24, Rng);
    const int SL = Rng() % Src.Width(), ST = Rng() % Src.Height();
    // S always lies inside the source and is at least 1 x 1.
    const TRect S{SL, ST, SL + 1 + int(Rng() % (Src.Width() - SL)), ST + 1 + int(Rng() % (Src.Height() - ST))};
    const int DW = 1 + Rng() % 40, DH = 1 + Rng() % 40;
    // Equal sizes are left to SameSizeIsACopyForEveryResampler, where each resampler copies.
    if (DW == S.Width() && DH == S.Height()) continue;
    // The offset of -4..4 and sizes up to 40 let D hang off any side of the 36 x 36 target.
    const TRect D = rtl::Bounds(int(Rng() % 9) - 4, int(Rng() % 9) - 4, DW, DH);
    // Round % 3 cycles the three resamplers in turn.
    const auto& [Name, Kind] = Kinds[Round % 3];
    Src.SetResamplerClassName(Name);
    Dst.SetSize(36, 36);
    // The marker colour shows any write outside D, which must stay exact.
    Dst.Clear(0x12345678);
    Dst.Draw(D, S, Src);
    for (int y = 0; y < Dst.Height(); ++y)
      for (int x = 0; x < Dst.Width(); ++x) {
        const bool Inside = rtl::PtInRect(D, TPoint{x, y});
        const TColor32 Expected = Inside ? ReferenceSample(Src, S, D, Kind, x - D.Left, y - D.Top) : 0x12345678;
        const int Tolerance = Kind == TResamplerKind::Nearest || !Inside ? 0 : 1;
        ASSERT_LE(MaxChannelError(Dst.Pixel(x, y), Expected), Tolerance)
            << "round " << Round << " pixel " << x << "," << y << std::hex << ": " << Dst.Pixel(x, y) << " vs "
            << Expected;
      }
  }
}

TEST(Bitmap32Stretch, EmptyAndDegenerateRectsDrawNothing) {
  TBitmap32 Src, Dst, Empty;
  Solid(Src, 2, 2, R_);
  Solid(Dst, 2, 2, K_);
  // These draws must all do nothing: a zero-width destination, a zero-width source, a source
  // rectangle outside the source, a destination past the target, an empty source, a reversed
  // destination, an empty target, and widths that overflow int32.
  Dst.Draw(TRect{0, 0, 0, 2}, Src.BoundsRect(), Src);
  Dst.Draw(Dst.BoundsRect(), TRect{1, 1, 1, 2}, Src);
  Dst.Draw(Dst.BoundsRect(), TRect{5, 5, 9, 9}, Src);
  Dst.Draw(TRect{2, 0, 3, 1}, Src.BoundsRect(), Src);
  Dst.Draw(Dst.BoundsRect(), Empty.BoundsRect(), Empty);
  Dst.Draw(TRect{1, 1, 0, 0}, Src.BoundsRect(), Src);
  Empty.Draw(TRect{0, 0, 5, 5}, Src.BoundsRect(), Src);
  Dst.Draw(TRect{INT32_MIN, 0, INT32_MAX, 2}, Src.BoundsRect(), Src);  // side overflows
  Dst.Draw(TRect{0, 0, 2, 2}, TRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, Src);
  EXPECT_EQ(PixelsOf(Dst), Pixels(4, K_));
  // Huge but sane rectangles map without overflow: a 2^30-wide stretch of a
  // 2-pixel source puts the seam far off to the right.
  Load(Src, 2, 1, {R_, G_});
  // A 2^30-wide destination puts the red-green seam at x = 2^29, far past the two target columns,
  // so both are red.
  Dst.Draw(TRect{0, 0, 1 << 30, 2}, Src.BoundsRect(), Src);
  EXPECT_EQ(PixelsOf(Dst), Pixels(4, R_));
  // Here the seam sits at -(2^29) - 1 + 2^29 = -1. Columns 0 and 1 are therefore past it and turn
  // green.
  Dst.Draw(TRect{-(1 << 29) - 1, 0, (1 << 29) - 1, 2}, Src.BoundsRect(), Src);
  EXPECT_EQ(PixelsOf(Dst), Pixels(4, G_));
}

}  // namespace
}  // namespace gr32
