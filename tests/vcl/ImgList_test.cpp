// vcl image lists: adding with alpha, masks and mask colours, cutting wide
// bitmaps, drawing enabled and disabled (pixels), extracting, the index
// errors, and change links with update brackets.

#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/ImgList.h"

using namespace vcl;

namespace {

// A pf32bit bitmap of W x H filled with the straight-alpha colour C.
std::unique_ptr<TBitmap> Filled32(int W, int H, gr32::TColor32 C) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(W, H);
  for (int y = 0; y < H; ++y) {
    auto* row = reinterpret_cast<gr32::TColor32*>(b->ScanLine(y));
    for (int x = 0; x < W; ++x) row[x] = C;
  }
  return b;
}

// A white pf32bit target to draw on; Pixel gives $RRGGBB.
struct TTarget {
  TBitmap B;
  TTarget() {
    B.SetPixelFormat(pf32bit);
    B.SetSize(40, 20);
    B.Canvas().Brush().SetColor(clWhite);
    B.Canvas().FillRect(TRect{0, 0, 40, 20});
  }
  uint32_t Pixel(int X, int Y) { return reinterpret_cast<gr32::TColor32*>(B.ScanLine(Y))[X] & 0xFFFFFFu; }
};

}  // namespace

TEST(VclImageList, AddKeepsAlphaAndDrawBlendsEnabledAndGreysDisabled) {
  TImageList il(nullptr);
  EXPECT_EQ(il.Width(), 16);
  EXPECT_EQ(il.ColorDepth(), cd32Bit);
  // Half-transparent red, then opaque blue: one image each.
  EXPECT_EQ(il.Add(Filled32(16, 16, 0x80FF0000u).get(), nullptr), 0);
  EXPECT_EQ(il.Add(Filled32(16, 16, 0xFF0000FFu).get(), nullptr), 1);
  EXPECT_EQ(il.Count(), 2);
  TTarget t;
  il.Draw(t.B.Canvas(), 0, 0, 0, true);
  il.Draw(t.B.Canvas(), 20, 0, 1, false);
  // 50 % red over white.
  const uint32_t red = t.Pixel(5, 5);
  EXPECT_NEAR(int(red >> 16), 255, 1);
  EXPECT_NEAR(int((red >> 8) & 0xFF), 127, 2);
  EXPECT_NEAR(int(red & 0xFF), 127, 2);
  // Disabled blue: its grey (intensity 21*255/256 = 20) at half strength over white.
  const uint32_t grey = t.Pixel(25, 5);
  EXPECT_EQ(grey >> 16, (grey >> 8) & 0xFF);
  EXPECT_EQ(grey >> 16, grey & 0xFF);
  EXPECT_NEAR(int(grey & 0xFF), (20 + 255) / 2, 2);
  // Outside the images the target is untouched; a bad index draws nothing.
  EXPECT_EQ(t.Pixel(17, 5), 0xFFFFFFu);
  il.Draw(t.B.Canvas(), 0, 0, 5, true);
  EXPECT_EQ(t.Pixel(5, 5), red);
}

TEST(VclImageList, MasksMaskColoursAndWideBitmaps) {
  TImageList il(nullptr);
  il.SetSize(4, 4);
  // A 24-bit bitmap of 12 x 4 gives three images; the fuchsia pixel is cut out.
  TBitmap wide;
  wide.SetPixelFormat(pf24bit);
  wide.SetSize(12, 4);
  wide.Canvas().Brush().SetColor(clGreen);
  wide.Canvas().FillRect(TRect{0, 0, 12, 4});
  wide.Canvas().SetPixels(1, 1, clFuchsia);
  EXPECT_EQ(il.AddMasked(&wide, clFuchsia), 0);
  EXPECT_EQ(il.Count(), 3);
  const gr32::TBitmap32* img = il.Bitmap32(0);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(gr32::AlphaComponent(img->Pixel(1, 1)), 0);
  EXPECT_EQ(img->Pixel(0, 0), 0xFF008000u);
  // A mask: white is transparent.
  TBitmap mask;
  mask.SetSize(4, 4);
  mask.Canvas().Brush().SetColor(clBlack);
  mask.Canvas().FillRect(TRect{0, 0, 4, 4});
  mask.Canvas().SetPixels(2, 2, clWhite);
  TBitmap plain;
  plain.SetSize(4, 4);
  plain.Canvas().Brush().SetColor(clRed);
  plain.Canvas().FillRect(TRect{0, 0, 4, 4});
  EXPECT_EQ(il.Add(&plain, &mask), 3);
  EXPECT_EQ(gr32::AlphaComponent(il.Bitmap32(3)->Pixel(2, 2)), 0);
  EXPECT_EQ(il.Bitmap32(3)->Pixel(1, 1), 0xFFFF0000u);
  // Without Masked the mask is ignored.
  il.SetMasked(false);
  il.Replace(3, &plain, &mask);
  EXPECT_EQ(gr32::AlphaComponent(il.Bitmap32(3)->Pixel(2, 2)), 255);
  // itMask draws black where the image covers.
  TBitmap target;
  target.SetPixelFormat(pf32bit);
  target.SetSize(4, 4);
  il.Draw(target.Canvas(), 0, 0, 0, dsNormal, itMask);
  EXPECT_EQ(target.Canvas().Pixels(1, 1), clWhite);
  EXPECT_EQ(target.Canvas().Pixels(0, 0), clBlack);
  // A lower depth cuts alpha at 128.
  TImageList low(nullptr);
  low.SetColorDepth(cd24Bit);
  gr32::TBitmap32 src;
  src.SetSize(16, 16);
  src.Clear(0x90112233u);
  src.SetPixel(0, 0, 0x70112233u);
  low.AddBitmap32(src);
  EXPECT_EQ(low.Bitmap32(0)->Pixel(1, 1), 0xFF112233u);
  EXPECT_EQ(gr32::AlphaComponent(low.Bitmap32(0)->Pixel(0, 0)), 0);
}

TEST(VclImageList, EditingExtractingAndIndexErrors) {
  TImageList il(nullptr);
  for (gr32::TColor32 c : {0xFF000001u, 0xFF000002u, 0xFF000003u}) il.Add(Filled32(16, 16, c).get(), nullptr);
  auto first = [&](int I) { return il.Bitmap32(I)->Pixel(0, 0) & 0xFF; };
  il.Move(0, 2);
  EXPECT_EQ(first(0), 2u);
  EXPECT_EQ(first(2), 1u);
  il.Delete(1);
  EXPECT_EQ(il.Count(), 2);
  il.Insert(0, Filled32(16, 16, 0xFF000009u).get(), nullptr);
  EXPECT_EQ(first(0), 9u);
  EXPECT_THROW(il.Delete(5), EInvalidOperation);
  EXPECT_THROW(il.Replace(-1, nullptr, nullptr), EInvalidOperation);
  EXPECT_THROW(il.Insert(9, nullptr, nullptr), EInvalidOperation);
  EXPECT_THROW(il.SetWidth(0), EInvalidOperation);
  EXPECT_EQ(il.Add(nullptr, nullptr), -1);
  // GetBitmap / GetIcon: the straight pixels.
  TBitmap b;
  EXPECT_TRUE(il.GetBitmap(0, &b));
  EXPECT_EQ(b.Width(), 16);
  EXPECT_EQ(b.PixelFormat(), pf32bit);
  EXPECT_EQ(b.AlphaFormat(), afDefined);
  EXPECT_EQ(reinterpret_cast<gr32::TColor32*>(b.ScanLine(0))[0], 0xFF000009u);
  EXPECT_FALSE(il.GetBitmap(7, &b));
  TIcon icon;
  il.GetIcon(0, &icon);
  EXPECT_EQ(icon.Width(), 16);
  il.GetIcon(7, &icon);
  EXPECT_TRUE(icon.Empty());
  // Another list's images; Assign copies everything.
  TImageList other(nullptr);
  EXPECT_EQ(other.AddImage(&il, -1), 0);
  EXPECT_EQ(other.Count(), il.Count());
  TImageList copy(nullptr);
  copy.Assign(&il);
  EXPECT_EQ(copy.Count(), il.Count());
  EXPECT_EQ(copy.Bitmap32(0)->Pixel(0, 0), 0xFF000009u);
  // A new size clears.
  il.SetSize(24, 24);
  EXPECT_EQ(il.Count(), 0);
  // The drag list keeps its image and hot spot.
  TDragImageList drag(nullptr);
  EXPECT_FALSE(drag.SetDragImage(0, 1, 1));
  drag.AddImages(&copy);
  EXPECT_TRUE(drag.SetDragImage(1, 3, 4));
  EXPECT_EQ(drag.DragHotspot(), TPoint(3, 4));
  EXPECT_TRUE(drag.BeginDrag(10, 10));
  EXPECT_TRUE(drag.DragMove(12, 11));
  EXPECT_EQ(drag.DragPosition(), TPoint(12, 11));
  EXPECT_TRUE(drag.EndDrag());
}

TEST(VclImageList, ChangeLinksAndUpdateBrackets) {
  auto il = std::make_unique<TImageList>(nullptr);
  int linkChanges = 0, listChanges = 0;
  TChangeLink link;
  link.SetOnChange([&](TObject* S) {
    EXPECT_EQ(S, il.get());
    ++linkChanges;
  });
  il->SetOnChange([&](TObject*) { ++listChanges; });
  il->RegisterChanges(&link);
  EXPECT_EQ(link.Sender(), il.get());
  il->Add(Filled32(16, 16, 0xFF000001u).get(), nullptr);
  EXPECT_EQ(linkChanges, 1);
  EXPECT_EQ(listChanges, 1);
  // One change per outermost bracket, none for an empty one.
  il->BeginUpdate();
  il->BeginUpdate();
  il->Add(Filled32(16, 16, 0xFF000002u).get(), nullptr);
  il->Delete(0);
  il->EndUpdate();
  EXPECT_EQ(linkChanges, 1);
  il->EndUpdate();
  EXPECT_EQ(linkChanges, 2);
  il->BeginUpdate();
  il->EndUpdate();
  EXPECT_EQ(linkChanges, 2);
  // A link going first unregisters itself; a list going first clears the link's sender.
  {
    TChangeLink shortLived;
    il->RegisterChanges(&shortLived);
  }
  il->Clear();
  EXPECT_EQ(linkChanges, 3);
  il->UnRegisterChanges(&link);
  il->Add(Filled32(16, 16, 0xFF000002u).get(), nullptr);
  EXPECT_EQ(linkChanges, 3);
  EXPECT_EQ(link.Sender(), nullptr);
  il->RegisterChanges(&link);
  il.reset();
  EXPECT_EQ(link.Sender(), nullptr);
}
