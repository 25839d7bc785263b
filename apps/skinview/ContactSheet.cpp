#include "apps/skinview/ContactSheet.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "apps/skinview/Stretch.h"
#include "platform/gr32/Blend.h"
#include "platform/rtl/String.h"
#include "platform/text/Bitmap32Text.h"

namespace skinview {

using gr32::TBitmap32;
using gr32::TColor32;
using rtl::TRect;

namespace {

// --- look of the sheet -----------------------------------------------------------
constexpr TColor32 kSheetBack = 0xFFEEF0F3;
constexpr TColor32 kCardBack = 0xFFFFFFFF;
constexpr TColor32 kCardLine = 0xFFD5D9DE;
constexpr TColor32 kText = 0xFF202428;
constexpr TColor32 kTextDim = 0xFF6B737B;
constexpr TColor32 kMark = 0xFFE0457B;  // frame boundaries and thirds
constexpr int kPad = 10;                // inside a card
constexpr int kGap = 12;                // between cards and between panels
constexpr int kCell = 6;                // checkerboard square
constexpr int kLabelH = 15;             // one caption line
constexpr int kMaxCardSide = 4096;      // larger cards show their image smaller

struct TChecker {
  TColor32 A, B;
};
constexpr TChecker kLight{0xFFFFFFFF, 0xFFE3E6E9};
constexpr TChecker kDark{0xFF2C3136, 0xFF3A4047};

// --- text ----------------------------------------------------------------------------

text::TFontDesc Font(bool Bold, int Height = -11) {
  text::TFontDesc f = text::FontDesc(u"DejaVu Sans", Height);
  if (Bold) f.Style.Include(text::TFontStyle::Bold);
  return f;
}

int TextWidth(const std::string& S, bool Bold) {
  return text::GetTextExtentPoint32(Font(Bold), rtl::UTF8ToString(S)).cx;
}

void Label(TBitmap32& Dst, int X, int Y, const std::string& S, TColor32 Color, bool Bold = false) {
  text::TBitmap32Text t(Dst);
  t.SetFont(Font(Bold));
  t.RenderText(X, Y, rtl::UTF8ToString(S), 0, Color);
}

// --- drawing helpers ----------------------------------------------------------------

void Checker(TBitmap32& Dst, const TRect& R, const TChecker& C) {
  for (int y = std::max(R.Top, 0); y < std::min(R.Bottom, Dst.Height()); ++y)
    for (int x = std::max(R.Left, 0); x < std::min(R.Right, Dst.Width()); ++x)
      Dst.SetPixel(x, y, (((x - R.Left) / kCell + (y - R.Top) / kCell) & 1) ? C.B : C.A);
}

// Src (the part S of it) blended over Dst at (X, Y), each pixel Scale x Scale.
void Blit(TBitmap32& Dst, const TBitmap32& Src, const TRect& S, int X, int Y, int Scale) {
  for (int sy = S.Top; sy < S.Bottom; ++sy)
    for (int sx = S.Left; sx < S.Right; ++sx) {
      const TColor32 c = Src.Pixel(sx, sy);
      for (int dy = 0; dy < Scale; ++dy) {
        const int y = Y + (sy - S.Top) * Scale + dy;
        if (y < 0 || y >= Dst.Height()) continue;
        for (int dx = 0; dx < Scale; ++dx) {
          const int x = X + (sx - S.Left) * Scale + dx;
          if (x >= 0 && x < Dst.Width()) Dst.SetPixel(x, y, gr32::BlendOver(c, Dst.Pixel(x, y)));
        }
      }
    }
}

// An image on a checkerboard with a 1px frame around the board.
void Board(TBitmap32& Dst, const TBitmap32& Img, const TRect& S, int X, int Y, int Scale, const TChecker& C) {
  const TRect r{X, Y, X + S.Width() * Scale, Y + S.Height() * Scale};
  Checker(Dst, r, C);
  Blit(Dst, Img, S, X, Y, Scale);
  Dst.FrameRectS(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1, kCardLine);
}

// Light marks on a mostly see-through image (white glyphs, frosted plates)
// read better on a dark board.
bool LightContent(const TBitmap32& Img, const TRect& R) {
  double lum = 0, weight = 0;
  size_t clear = 0;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      const TColor32 c = Img.Pixel(x, y);
      const double a = gr32::AlphaComponent(c) / 255.0;
      lum += a * gr32::Intensity(c);
      weight += a;
      clear += a < 0.5;
    }
  return weight > 0 && lum / weight > 225 && clear * 20 > size_t(R.Width()) * size_t(R.Height()) * 11;
}

int ZoomFor(int W, int H) {
  const int m = std::max(W, H);
  return m <= 24 ? 5 : m <= 45 ? 4 : m <= 80 ? 3 : m <= 180 ? 2 : 1;
}

std::string Split(const char* Names, int Index) {
  if (!Names) return {};
  std::string s = Names;
  size_t start = 0;
  for (int i = 0; i < Index; ++i) {
    start = s.find('|', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  return s.substr(start, s.find('|', start) - start);
}

const char* ModeName(gr32::TDrawMode M) { return M == gr32::dmOpaque ? "dmOpaque" : "dmBlend"; }

const char* StretchName(skin::TSkinStretch S) {
  switch (S) {
    case skin::TSkinStretch::Thirds: return "nine-block at thirds";
    case skin::TSkinStretch::Horz3: return "three parts along x";
    case skin::TSkinStretch::Vert3: return "three parts along y";
    default: return "";
  }
}

// --- one card -------------------------------------------------------------------------
// Panels are laid out left to right; each is drawn straight into the card,
// so a first pass only measures (Card empty) and the second draws.

struct TCardLayout {
  int Width = 0, Height = 0;
};

class TCardPainter {
 public:
  // Shown is the image as drawn: Img's own bitmap, or a shrunk copy of it
  // (the caption keeps Img's size).
  TCardPainter(const TSheetImage& Img, const TBitmap32& Shown, int Zoom, const std::string& Note, TBitmap32* Card)
      : FImg(Img), FBmp(Shown), FCard(Card), FNote(Note) {
    const skin::TSkinImageEntry* s = Img.Entry;
    FFrames = s ? s->CutFrames : 1;
    FStacked = s && s->Stacked;
    FFW = FStacked ? FBmp.Width() : FBmp.Width() / std::max(FFrames, 1);
    FFH = FStacked ? FBmp.Height() / std::max(FFrames, 1) : FBmp.Height();
    // Frames are shown apart, so the frame size picks the zoom; long strips
    // come down a step until the row fits comfortably.
    FZoom = Zoom > 0 ? Zoom : ZoomFor(FFW, FFH);
    while (Zoom <= 0 && FZoom > 1 && FFW * FFrames * FZoom > 560) --FZoom;
    // Judged by the first frame: the resting look of a strip.
    FZoomBoard = LightContent(FBmp, TRect{0, 0, FFW, FFH}) ? kDark : kLight;
  }

  int Zoom() const { return FZoom; }  // of the frame views

  TCardLayout Paint() {
    int x = kPad, bottom = 0;
    const int top = kPad + 2 * kLabelH + 6;
    Captions();
    bottom = std::max(bottom, OneToOne(x, top));
    x = FRight + kGap * 2;
    bottom = std::max(bottom, Zoomed(x, top));
    x = FRight + kGap * 2;
    if (FImg.Entry && FImg.Entry->Stretch != skin::TSkinStretch::None) {
      bottom = std::max(bottom, Stretched(x, top));
      x = FRight + kGap;
    }
    const int captionW = kPad + std::max(TextWidth(FImg.Id, true), TextWidth(FInfo, false)) + kPad;
    return {std::max(x + kPad - kGap, captionW), bottom + kPad};
  }

 private:
  void Captions() {
    FInfo = std::to_string(FImg.Bitmap->Width()) + " x " + std::to_string(FImg.Bitmap->Height());
    if (const skin::TSkinImageEntry* s = FImg.Entry) {
      FInfo += std::string("   ") + ModeName(s->DrawMode);
      if (s->CutFrames > 1)
        FInfo += "   " + std::to_string(s->CutFrames) + (s->Stacked ? " frames stacked" : " frames") + " of " +
                 std::to_string(FFW) + " x " + std::to_string(FFH);
      if (s->Stretch != skin::TSkinStretch::None) FInfo += std::string("   ") + StretchName(s->Stretch);
    } else {
      FInfo += "   (not in the default set)";
    }
    if (!FNote.empty()) FInfo += "   " + FNote;
    if (FCard) {
      Label(*FCard, kPad, kPad, FImg.Id, kText, true);
      Label(*FCard, kPad, kPad + kLabelH, FInfo, kTextDim);
    }
  }

  // 1x on light and on dark, frame boundaries ticked above (or left of) it.
  int OneToOne(int X, int Y) {
    const TRect all = FBmp.BoundsRect();
    const int y2 = Y + FBmp.Height() + kGap;
    if (FCard) {
      Board(*FCard, FBmp, all, X, Y, 1, kLight);
      Board(*FCard, FBmp, all, X, y2, 1, kDark);
      for (int i = 1; i < FFrames; ++i) {
        if (FStacked) {
          FCard->FillRectS(X - 5, Y + i * FFH, X - 1, Y + i * FFH + 1, kMark);
          FCard->FillRectS(X - 5, y2 + i * FFH, X - 1, y2 + i * FFH + 1, kMark);
        } else {
          FCard->FillRectS(X + i * FFW, Y - 5, X + i * FFW + 1, Y - 1, kMark);
        }
      }
    }
    FRight = X + FBmp.Width();
    return y2 + FBmp.Height();
  }

  // Enlarged, frames apart, each labelled with its look.
  int Zoomed(int X, int Y) {
    int x = X;
    const int y = Y;
    int bottom = Y;
    for (int i = 0; i < FFrames; ++i) {
      const TRect s = FStacked ? TRect{0, i * FFH, FFW, (i + 1) * FFH} : TRect{i * FFW, 0, (i + 1) * FFW, FFH};
      const std::string name = FFrames > 1 ? std::to_string(i) + " " + Split(FImg.Entry->FrameNames, i) : "";
      if (FCard) {
        // Each frame on the board that suits it: light marks on dark.
        Board(*FCard, FBmp, s, x, y, FZoom, FFrames > 1 && LightContent(FBmp, s) ? kDark : FZoomBoard);
        if (!name.empty()) Label(*FCard, x, y + FFH * FZoom + 3, name, kTextDim);
        if (FFrames == 1 && FImg.Entry && FImg.Entry->Stretch != skin::TSkinStretch::None) ThirdsTicks(x, y);
      }
      const int labelW = name.empty() ? 0 : TextWidth(name, false);
      const int w = std::max(FFW * FZoom, labelW), h = FFH * FZoom + (name.empty() ? 0 : kLabelH + 3);
      FRight = std::max(FRight, x + w);
      bottom = std::max(bottom, y + h);
      x += w + kGap;  // stacked strips too: the 1x view shows the stacking
    }
    return bottom;
  }

  // Ticks where the users cut the image: at the thirds (three-part
  // stretches only along their axis).
  void ThirdsTicks(int X, int Y) {
    const skin::TSkinStretch k = FImg.Entry->Stretch;
    const int w3 = k == skin::TSkinStretch::Horz3 ? int(FFW / 3.0 + 0.5) : FFW / 3, h3 = FFH / 3;
    if (k != skin::TSkinStretch::Vert3)
      for (int i = 1; i <= 2; ++i) FCard->FillRectS(X + i * w3 * FZoom, Y - 6, X + i * w3 * FZoom + 1, Y - 1, kMark);
    if (k != skin::TSkinStretch::Horz3)
      for (int i = 1; i <= 2; ++i) FCard->FillRectS(X - 6, Y + i * h3 * FZoom, X - 1, Y + i * h3 * FZoom + 1, kMark);
  }

  // The stretched proof: every frame stretched to a larger size (and, for
  // three-part images, also to a short length), at up to 2x.
  int Stretched(int X, int Y) {
    const skin::TSkinStretch k = FImg.Entry->Stretch;
    const int z = std::max(FFW, FFH) <= 30 ? 2 : 1;
    int x = X, y = Y, bottom = Y;
    std::vector<std::pair<std::string, std::unique_ptr<TBitmap32>>> shots;
    for (int i = 0; i < FFrames; ++i) {
      TBitmap32 frame;
      Crop(FBmp, frame, FStacked ? TRect{0, i * FFH, FFW, (i + 1) * FFH} : TRect{i * FFW, 0, (i + 1) * FFW, FFH});
      auto big = std::make_unique<TBitmap32>(), small = std::make_unique<TBitmap32>();
      if (k == skin::TSkinStretch::Thirds) {
        StretchThirds(frame, *big, std::min(std::max(FFW * 2, FFW + 60), FFW + 240),
                      std::min(std::max(FFH * 3 / 2, FFH + 24), FFH + 120));
        shots.emplace_back(std::to_string(big->Width()) + " x " + std::to_string(big->Height()), std::move(big));
      } else if (k == skin::TSkinStretch::Vert3) {
        ResizeVert3(frame, *big, FFH * 2 + FFH / 2);
        ResizeVert3(frame, *small, 21);
        shots.emplace_back("h " + std::to_string(big->Height()), std::move(big));
        shots.emplace_back("h 21", std::move(small));
      } else {
        ResizeHorz3(frame, *big, FFW * 3);
        ResizeHorz3(frame, *small, 21);
        shots.emplace_back("w " + std::to_string(big->Width()), std::move(big));
        shots.emplace_back("w 21", std::move(small));
      }
    }
    for (size_t n = 0; n < shots.size(); ++n) {
      const std::string& name = shots[n].first;
      const TBitmap32& bmp = *shots[n].second;
      if (FCard) {
        Board(*FCard, bmp, bmp.BoundsRect(), x, y, z, FZoomBoard);
        Label(*FCard, x, y + bmp.Height() * z + 3, name, kTextDim);
      }
      const int w = std::max(bmp.Width() * z, TextWidth(name, false)), h = bmp.Height() * z + kLabelH + 3;
      FRight = std::max(FRight, x + w);
      bottom = std::max(bottom, y + h);
      // Side by side, wrapping into a new row past a comfortable width;
      // a three-part pair along x stacks (long above short).
      if (k == skin::TSkinStretch::Horz3) {
        y += h + kGap;
        if (n % 2 == 1) x = FRight + kGap, y = Y;
      } else if (x + 2 * w + kGap > X + 600) {
        x = X;
        y = bottom + kGap;
      } else {
        x += w + kGap;
      }
    }
    return bottom;
  }

  const TSheetImage& FImg;
  const TBitmap32& FBmp;  // as drawn
  TBitmap32* FCard;  // nil while measuring
  int FFrames = 1, FFW = 0, FFH = 0, FZoom = 1;
  bool FStacked = false;
  TChecker FZoomBoard = kLight;
  std::string FNote;  // how the card was made to fit, if it was
  std::string FInfo;
  int FRight = 0;  // right edge of the panel being laid out
};

// Every Factor-th pixel of Src in both directions (at least one).
void Shrink(const TBitmap32& Src, int Factor, TBitmap32& Dst) {
  Dst.SetSize(std::max(1, (Src.Width() + Factor - 1) / Factor), std::max(1, (Src.Height() + Factor - 1) / Factor));
  Dst.SetDrawMode(Src.DrawMode());
  for (int y = 0; y < Dst.Height(); ++y)
    for (int x = 0; x < Dst.Width(); ++x) Dst.SetPixel(x, y, Src.Pixel(x * Factor, y * Factor));
}

// A card as it goes on the sheet: the image itself, or, when its card would
// be larger than kMaxCardSide, with a smaller zoom and then a shrunk copy.
struct TFittedCard {
  const TSheetImage* Img = nullptr;
  std::unique_ptr<TBitmap32> Small;  // the shrunk copy shown, if any
  int Zoom = 0;
  std::string Note;
  TCardLayout L;

  const TBitmap32& Shown() const { return Small ? *Small : *Img->Bitmap; }
};

TFittedCard FitCard(const TSheetImage& Img, int Zoom) {
  TFittedCard c;
  c.Img = &Img;
  c.Zoom = Zoom;
  int factor = 1;
  for (;;) {
    TCardPainter painter(Img, c.Shown(), c.Zoom, c.Note, nullptr);
    c.L = painter.Paint();
    if (c.L.Width <= kMaxCardSide && c.L.Height <= kMaxCardSide) return c;
    if (painter.Zoom() > 1) {
      c.Zoom = painter.Zoom() - 1;
    } else {
      factor *= 2;
      c.Small = std::make_unique<TBitmap32>();
      Shrink(*Img.Bitmap, factor, *c.Small);
    }
    c.Note = (factor > 1 ? "shown at 1/" + std::to_string(factor) : "zoom " + std::to_string(c.Zoom)) +
             " to fit the sheet";
  }
}

}  // namespace

int RenderContactSheet(const std::vector<TSheetImage>& Images, const TSheetOptions& Options, TBitmap32& Sheet) {
  // Measure every card, then pack them into rows while the sheet stays a
  // bitmap that can be made.
  struct TPlaced {
    TFittedCard Card;
    int X, Y;
  };
  std::vector<TPlaced> placed;
  const int wrap = std::clamp(Options.Width, 1, gr32::kMaxBitmapSide);
  const int top = kGap + 28;
  int x = kGap, y = top, rowH = 0, width = wrap;
  for (const TSheetImage& img : Images) {
    TFittedCard card = FitCard(img, Options.Zoom);
    int cx = x, cy = y, cRowH = rowH;
    if (cx > kGap && cx + card.L.Width + kGap > wrap) {
      cx = kGap;
      cy += rowH + kGap;
      cRowH = 0;
    }
    const int newWidth = std::max(width, cx + card.L.Width + kGap);
    const int newHeight = cy + std::max(cRowH, card.L.Height) + kGap;
    if (!gr32::IsValidBitmapSize(newWidth, newHeight)) break;
    const TCardLayout l = card.L;
    placed.push_back({std::move(card), cx, cy});
    x = cx + l.Width + kGap;
    y = cy;
    rowH = std::max(cRowH, l.Height);
    width = newWidth;
  }
  const int leftOut = int(Images.size() - placed.size());
  Sheet.SetSize(width, y + rowH + kGap);
  Sheet.Clear(kSheetBack);
  std::string title = Options.Title;
  if (leftOut > 0) title += "   (" + std::to_string(leftOut) + " more left out: the sheet is full)";
  if (!title.empty()) {
    text::TBitmap32Text t(Sheet);
    t.SetFont(Font(true, -16));
    t.RenderText(kGap, kGap - 2, rtl::UTF8ToString(title), 0, kText);
  }
  for (const TPlaced& p : placed) {
    const TFittedCard& c = p.Card;
    TBitmap32 card;
    card.SetSize(c.L.Width, c.L.Height);
    card.Clear(kCardBack);
    TCardPainter(*c.Img, c.Shown(), c.Zoom, c.Note, &card).Paint();
    card.FrameRectS(0, 0, c.L.Width, c.L.Height, kCardLine);
    for (int cy = 0; cy < card.Height(); ++cy)
      std::copy(card.ScanLine(cy), card.ScanLine(cy) + card.Width(), Sheet.ScanLine(p.Y + cy) + p.X);
  }
  return leftOut;
}

}  // namespace skinview
