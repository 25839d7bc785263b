// The "Skin images" page: every picture of the image store's default skin
// as a card (at its real size, on a checkerboard, with its ID), and a
// detail card at the top for the picture under the mouse or, without one,
// the one chosen last: enlarged, its frames pulled apart and named, and how
// the library draws and stretches it.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "apps/gallery/Pages.h"
#include "apps/gallery/Theme.h"
#include "apps/skingen/SkinTable.h"
#include "platform/rtl/String.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Graphic.h"
#include "src/resources/uRiDuzeResManager.h"

namespace gallery {

using namespace vcl;

namespace {

constexpr int32_t kCardPad = 8;       // around the picture inside a card
constexpr int32_t kNameHeight = 20;   // the ID line under the picture
constexpr int32_t kCardGap = 10;      // between cards
constexpr int32_t kDetailHeight = 168;
constexpr const char16_t* kPrefix = u"RiDuze";

// The ID as cards show it: without the prefix every default ID has.
String ShortId(const String& Id) {
  const String p = kPrefix;
  return Id.size() > p.size() && Id.compare(0, p.size(), p) == 0 ? Id.substr(p.size()) : Id;
}

// Light grey squares behind pictures, so that their transparency shows.
void Checkerboard(TCanvas& C, const TRect& R, int32_t Square = 6) {
  C.Brush().SetColor(theme::Page);
  C.FillRect(R);
  C.Brush().SetColor(Rgb(0xE9, 0xED, 0xF1));
  for (int32_t y = R.Top; y < R.Bottom; y += Square)
    for (int32_t x = R.Left + (((y - R.Top) / Square) % 2) * Square; x < R.Right; x += 2 * Square)
      C.FillRect(TRect(x, y, std::min(x + Square, R.Right), std::min(y + Square, R.Bottom)));
}

class TImageCard;

// What the page's cards share: the detail card and the chosen card.
struct TSkinPageState {
  class TImageDetail* Detail = nullptr;
  TImageCard* Chosen = nullptr;
  TImageCard* Hot = nullptr;
  void Changed();
};

class TImageCard : public TGraphicControl {
 public:
  TImageCard(TComponent* AOwner, std::shared_ptr<TSkinPageState> State, const String& Id,
             const gr32::TBitmap32& Picture)
      : TGraphicControl(AOwner), FState(std::move(State)), FId(Id), FShort(ShortId(Id)) {
    FPicture.Assign(Picture);
    FEntry = skin::FindSkinImage(rtl::UTF8Encode(Id));
    theme::SetFont(Font(), theme::SmallSize, theme::TextMuted);
    SetParentFont(false);
  }
  String ClassName() const override { return u"TImageCard"; }
  const String& Id() const { return FId; }
  const gr32::TBitmap32& Picture() const { return FPicture; }
  const skin::TSkinImageEntry* Entry() const { return FEntry; }
  // The card's natural size for a name of NameWidth pixels.
  TSize NaturalSize(int32_t NameWidth) const {
    return {std::max({FPicture.Width() + 2 * kCardPad, NameWidth + 2 * kCardPad, 64}),
            FPicture.Height() + 2 * kCardPad + kNameHeight};
  }
  const String& ShortName() const { return FShort; }

  void WndProc(TMessage& Message) override {
    switch (Message.Msg) {
      case win::CM_MOUSEENTER:
        if (Message.LParam == 0) FState->Hot = this, FState->Changed();
        break;
      case win::CM_MOUSELEAVE:
        if (Message.LParam == 0 && FState->Hot == this) FState->Hot = nullptr, FState->Changed(), Invalidate();
        break;
      default: break;
    }
    TGraphicControl::WndProc(Message);
  }

  void Click() override {
    FState->Chosen = this;
    FState->Changed();
    TGraphicControl::Click();
  }

 protected:
  void Paint() override {
    TCanvas& c = Canvas();
    const TRect r = ClientRect();
    const bool hot = FState->Hot == this, chosen = FState->Chosen == this;
    FillRound(c, r, 6.0f, chosen ? theme::AccentSoft : theme::Page,
              chosen || hot ? theme::Accent : theme::Line, chosen ? 2.0f : 1.0f);
    // The picture centred in the card's picture area, on a checkerboard
    // that frames it by a few pixels.
    const int32_t areaH = Height() - kNameHeight - kCardPad;
    const int32_t x = (Width() - FPicture.Width()) / 2;
    const int32_t y = kCardPad + (areaH - kCardPad - FPicture.Height()) / 2;
    const TRect pic = Bounds(x, y, FPicture.Width(), FPicture.Height());
    TRect board = pic;
    board.Inflate(3, 3);
    Checkerboard(c, board, 4);
    DrawBitmap32(c, pic, FPicture, TBitmap32DrawKind::Blend);
    c.SetFont(Font());
    if (chosen || hot) c.Font().SetColor(theme::Accent);
    c.Brush().SetStyle(bsClear);
    String name = FShort;
    TRect tr(4, Height() - kNameHeight - 4, Width() - 4, Height() - 4);
    c.TextRect(tr, name, {tfSingleLine, tfCenter, tfVerticalCenter, tfNoPrefix, tfEndEllipsis});
  }

 private:
  std::shared_ptr<TSkinPageState> FState;
  String FId;
  String FShort;
  gr32::TBitmap32 FPicture;
  const skin::TSkinImageEntry* FEntry = nullptr;  // the default set's entry, nil for other IDs
};

// Words for how an image is used.
String StretchText(const skin::TSkinImageEntry& E) {
  switch (E.Stretch) {
    case skin::TSkinStretch::Thirds: return u"stretched as nine blocks cut at the thirds";
    case skin::TSkinStretch::Horz3: return u"stretched across in three parts";
    case skin::TSkinStretch::Vert3: return u"stretched down in three parts";
    case skin::TSkinStretch::None: break;
  }
  return u"drawn at its own size";
}

String PixelsText(const skin::TSkinImageEntry& E) {
  switch (E.Character) {
    case skin::TPixelCharacter::Opaque: return u"opaque";
    case skin::TPixelCharacter::OpaqueWithHoles: return u"opaque with holes";
    case skin::TPixelCharacter::SoftEdges: return u"anti-aliased edges";
    case skin::TPixelCharacter::PartlyTranslucent: return u"partly translucent";
    case skin::TPixelCharacter::Translucent15: return u"a faint veil (alpha 15)";
  }
  return u"";
}

std::vector<String> FrameNames(const skin::TSkinImageEntry* E) {
  std::vector<String> out;
  if (!E || !E->FrameNames) return out;
  std::string names = E->FrameNames;
  size_t start = 0;
  for (;;) {
    const size_t bar = names.find('|', start);
    out.push_back(rtl::UTF8ToString(names.substr(start, bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

class TImageDetail : public TCard {
 public:
  explicit TImageDetail(TComponent* AOwner) : TCard(AOwner) { SetFillColor(theme::Well); }
  String ClassName() const override { return u"TImageDetail"; }
  void SetCard(TImageCard* Card, bool Hovered) {
    FCard = Card;
    FHovered = Hovered;
    Invalidate();
  }

 protected:
  void Paint() override {
    TCard::Paint();
    TCanvas& c = Canvas();
    c.Brush().SetStyle(bsClear);
    if (!FCard) {
      theme::SetFont(c.Font(), theme::BodySize, theme::TextMuted);
      String s = u"Point at a picture below to see it enlarged here; click one to keep it.";
      TRect r = ClientRect();
      c.TextRect(r, s, {tfSingleLine, tfCenter, tfVerticalCenter, tfNoPrefix});
      return;
    }
    const gr32::TBitmap32& pic = FCard->Picture();
    const skin::TSkinImageEntry* e = FCard->Entry();
    const int32_t left = 20, right = ClientWidth() - 20;

    // The ID, then one line about the picture.
    theme::SetFont(c.Font(), theme::HeadingSize, theme::Text, {fsBold});
    c.TextOut(left, 14, FCard->Id());
    const int32_t idWidth = c.TextWidth(FCard->Id());
    theme::SetFont(c.Font(), theme::SmallSize, FHovered ? theme::Accent : theme::TextFaint, {fsBold});
    c.Brush().SetStyle(bsClear);
    c.TextOut(left + idWidth + 12, 18, FHovered ? u"UNDER THE MOUSE" : u"CHOSEN");
    String about = rtl::IntToStr(pic.Width()) + u" \u00D7 " + rtl::IntToStr(pic.Height()) + u" pixels";
    if (e) {
      about += e->DrawMode == gr32::dmOpaque ? u"  \u00B7  drawn opaque" : u"  \u00B7  blended";
      about += u"  \u00B7  " + PixelsText(*e) + u"  \u00B7  " + StretchText(*e);
    }
    theme::SetFont(c.Font(), theme::BodySize, theme::TextMuted);
    c.Brush().SetStyle(bsClear);
    c.TextOut(left, 40, about);

    // The frames side by side, enlarged while they fit, each named.
    const std::vector<String> names = FrameNames(e);
    const int32_t frames = e && e->CutFrames > 1 ? e->CutFrames : 1;
    const int32_t fw = e && frames > 1 ? e->FrameWidth() : pic.Width();
    const int32_t fh = e && frames > 1 ? e->FrameHeight() : pic.Height();
    const bool stacked = e && e->Stacked;
    const int32_t gap = 16, top = 70, labelH = names.empty() ? 0 : 18;
    const int32_t availH = ClientHeight() - top - 12 - labelH;
    const int32_t availW = right - left - gap * (frames - 1);
    double zoom = std::min({4.0, double(availH) / std::max(1, fh), double(availW) / std::max(1, fw * frames)});
    if (zoom >= 1.0) zoom = std::floor(zoom);
    const int32_t zw = std::max(1, int32_t(fw * zoom)), zh = std::max(1, int32_t(fh * zoom));
    int32_t x = left;
    for (int32_t i = 0; i < frames; ++i) {
      gr32::TBitmap32 frame;
      frame.SetSize(fw, fh);
      const TRect src = stacked ? Bounds(0, i * fh, fw, fh) : Bounds(i * fw, 0, fw, fh);
      for (int32_t y = 0; y < fh; ++y)
        std::copy_n(pic.PixelPtr(src.Left, src.Top + y), fw, frame.ScanLine(y));
      const TRect at = Bounds(x, top, zw, zh);
      Checkerboard(c, at, std::max(4, int32_t(zoom * 2)));
      DrawBitmap32(c, at, frame, TBitmap32DrawKind::Blend);
      if (size_t(i) < names.size()) {
        theme::SetFont(c.Font(), theme::SmallSize, theme::TextMuted);
        c.Brush().SetStyle(bsClear);
        String n = names[size_t(i)];
        TRect lr(x - gap / 2, top + zh + 3, x + zw + gap / 2, top + zh + 3 + labelH);
        c.TextRect(lr, n, {tfSingleLine, tfCenter, tfNoPrefix, tfEndEllipsis});
      }
      x += zw + gap;
    }
    if (zoom != 1.0) {
      theme::SetFont(c.Font(), theme::SmallSize, theme::TextFaint);
      c.Brush().SetStyle(bsClear);
      const String z = zoom > 1 ? rtl::IntToStr(int(zoom)) + u"\u00D7" : String(u"shown smaller");
      c.TextOut(right - c.TextWidth(z), 18, z);
    }
  }

 private:
  TImageCard* FCard = nullptr;  // borrowed: a card of the same page
  bool FHovered = false;
};

void TSkinPageState::Changed() {
  if (Detail) Detail->SetCard(Hot ? Hot : Chosen, Hot != nullptr);
  if (Hot) Hot->Invalidate();
  if (Chosen) Chosen->Invalidate();
}

// A name component names may use: letters, digits and underscores.
String ComponentName(const String& Id) {
  String n = u"SkinCard_";
  for (char16_t ch : Id) n.push_back((ch < 128 && std::isalnum(int(ch))) ? ch : u'_');
  return n;
}

}  // namespace

void BuildSkinImagesPage(TPageContext& P) {
  auto state = std::make_shared<TSkinPageState>();
  TSurface* content = P.Content();
  const int32_t left = theme::Margin, width = P.ContentWidth() - 2 * theme::Margin;

  auto* detail = new TImageDetail(P.Owner());
  detail->SetName(u"SkinDetail");
  detail->SetParent(content);
  detail->SetBounds(left, 20, width, kDetailHeight);
  detail->SetAnchors({akLeft, akTop, akRight});
  state->Detail = detail;

  auto* count = new TTextLabel(P.Owner());
  count->SetParent(content);
  theme::SetFont(count->Font(), theme::SmallSize, theme::TextFaint, {fsBold});

  // Every picture of the store, in store order, flowing in rows.
  riduze::TRiDuzeImageList* list = riduze::TRiDuzeResManagerObj()->ImageList();
  std::vector<TImageCard*> cards;
  for (int i = 0; i < list->Bitmaps()->Count(); ++i) {
    riduze::TRiDuzeBitmapItem* item = list->Bitmaps()->Items(i);
    const gr32::TBitmap32* bmp = item->Bitmap();
    if (!bmp || bmp->Empty()) continue;
    auto* card = new TImageCard(P.Owner(), state, item->ResID(), *bmp);
    card->SetName(ComponentName(item->ResID()));
    card->SetParent(content);
    cards.push_back(card);
  }
  count->SetCaption(rtl::IntToStr(int(cards.size())) +
                    u" PICTURES  \u00B7  IDS SHOWN WITHOUT THEIR \u201CRIDUZE\u201D PREFIX");
  const int32_t gridTop = 20 + kDetailHeight + 20;
  count->SetBounds(left + 2, gridTop, width, 18);

  // Text is measured on a bitmap's canvas: the cards have no device
  // context before their parent paints them.
  TBitmap scratch(1, 1);
  TCanvas& measure = scratch.Canvas();
  theme::SetFont(measure.Font(), theme::SmallSize, theme::TextMuted);
  int32_t x = left, y = gridTop + 26, rowHeight = 0;
  std::vector<TImageCard*> row;
  // A full row shares out what is left of the width, so that rows end
  // flush at the right; the last row keeps its natural widths.
  auto flush = [&](bool Last) {
    const int32_t spare = Last ? 0 : left + width - (x - kCardGap);
    int32_t shift = 0;
    for (size_t i = 0; i < row.size(); ++i) {
      const int32_t extra = spare / int32_t(row.size()) + (int32_t(i) < spare % int32_t(row.size()) ? 1 : 0);
      TImageCard* c = row[i];
      c->SetBounds(c->Left() + shift, c->Top(), c->Width() + extra, rowHeight);
      shift += extra;
    }
    y += rowHeight + kCardGap;
    x = left;
    rowHeight = 0;
    row.clear();
  };
  for (TImageCard* card : cards) {
    // Long names are cut rather than widening a small picture's card a lot.
    const int32_t nameWidth = std::min(measure.TextWidth(card->ShortName()), 150);
    const TSize s = card->NaturalSize(nameWidth);
    const int32_t w = std::min(s.cx, width);
    if (x > left && x + w > left + width) flush(false);
    card->SetBounds(x, y, w, s.cy);
    row.push_back(card);
    rowHeight = std::max(rowHeight, s.cy);
    x += w + kCardGap;
  }
  if (!row.empty()) flush(true);
  P.SetContentHeight(y + theme::Margin - kCardGap);
}

void ScriptSkinImagesPage(TPageScript& S) {
  // One picture chosen (the button strip), another under the mouse.
  S.Click(S.Find<TControl>(u"SkinCard_RiDuzeButton"));
  S.Hover(S.Find<TControl>(u"SkinCard_RiDuzeCheckBox"));
}

}  // namespace gallery
