// The "SVG pictures" page: a set of SVG icons from an SVG image list,
// recoloured live (their black parts take the chosen colour, accents stay),
// tinted whole by the still picture control from the image store, drawn at
// several sizes and greyed when disabled; and animated documents playing in
// the animation control (SMIL transforms, opacity, heights, colours and CSS
// keyframes).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apps/gallery/Pages.h"
#include "apps/gallery/Theme.h"
#include "platform/vcl/Controls.h"
#include "src/resources/uRiDuzeResManager.h"
#include "src/svg/uRiDuzeSvgAnimate.h"
#include "src/svg/uRiDuzeSvgImage.h"
#include "src/svg/uRiDuzeSvgImageList.h"

namespace gallery {

using namespace vcl;
using riduze::TRiDuzeSvgAnimate;
using riduze::TRiDuzeSvgImage;
using riduze::TRiDuzeSvgImageList;

namespace {

// Icons on a 24 x 24 view box, drawn in black (which recolouring replaces)
// with a few coloured accents (which it keeps).
struct TIcon {
  // ID under which the icon goes into both the page's SVG image list and the image store; the
  // tinted still pictures look it up by this ID.
  const char16_t* ResID;
  // Only the shapes, as UTF-8 text without the outer svg element; IconSvg wraps them into a whole
  // document.
  const char* Body;
};
// The array order is the order the list receives the icons, so it is also the left-to-right order
// in every strip.
const TIcon kIcons[] = {
    {u"Gallery.Home", R"~(<path fill="black" d="M12 3 L22 12 H19 V21 H14 V15 H10 V21 H5 V12 H2 Z"/>)~"},
    {u"Gallery.Heart",
     R"~(<path fill="#000" d="M12 21 C12 21 3 14.5 3 8.8 C3 5.6 5.4 3.5 8.3 3.5 C10 3.5 11.3 4.4 12 5.6 )~"
     R"~(C12.7 4.4 14 3.5 15.7 3.5 C18.6 3.5 21 5.6 21 8.8 C21 14.5 12 21 12 21 Z"/>)~"},
    {u"Gallery.Star", R"~(<polygon fill="black" points="12,2 14.9,8.6 22,9.3 16.6,14 18.2,21 12,17.3 5.8,21 7.4,14 2,9.3 9.1,8.6"/>)~"},
    {u"Gallery.Search",
     R"~(<circle cx="10" cy="10" r="6" fill="none" stroke="black" stroke-width="2.5"/>)~"
     R"~(<line x1="14.6" y1="14.6" x2="20.5" y2="20.5" stroke="black" stroke-width="3" stroke-linecap="round"/>)~"},
    {u"Gallery.Mail",
     R"~(<rect x="3" y="5" width="18" height="14" rx="2" fill="none" stroke="#000000" stroke-width="2"/>)~"
     R"~(<path d="M3.5 7 L12 13 L20.5 7" fill="none" stroke="#000" stroke-width="2" stroke-linejoin="round"/>)~"},
    {u"Gallery.Bell",
     R"~(<path style="fill:black" d="M12 3 C8.7 3 6.5 5.6 6.5 9 V14 L4.5 17 H19.5 L17.5 14 V9 C17.5 5.6 15.3 3 12 3 Z"/>)~"
     R"~(<circle cx="12" cy="19.5" r="2" fill="black"/><circle cx="18" cy="5.5" r="3.5" fill="#E53935"/>)~"},
    {u"Gallery.Chart",
     R"~(<rect x="3" y="13" width="4" height="8" rx="1" fill="#2F7FD1"/><rect x="10" y="8" width="4" height="13" rx="1" fill="black"/>)~"
     R"~(<rect x="17" y="3" width="4" height="18" rx="1" fill="black"/>)~"},
};
// Seven icons here; StripWidth and the loop that places the tinted pictures both go by this count.
constexpr int kIconCount = int(sizeof(kIcons) / sizeof(kIcons[0]));

// Wraps a body in an svg root with a 24 x 24 size and view box, converting the UTF-8 body to
// UTF-16 so it can be joined to the literals. The page calls it once for the list and once more
// for the store.
std::u16string IconSvg(const TIcon& I) {
  return u"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">" +
         rtl::UTF8ToString(I.Body) + u"</svg>";
}

// The colours the page cycles through; the first is the icons' own black.
const TColor kColours[] = {clDefault, Rgb(0x2F, 0x7F, 0xD1), Rgb(0x2E, 0x9D, 0x5B), Rgb(0xD9, 0x6C, 0x1E),
                           Rgb(0x8E, 0x44, 0xAD)};
// The click handler steps through these modulo this count, so after the last colour it returns to
// clDefault.
constexpr int kColourCount = int(sizeof(kColours) / sizeof(kColours[0]));

// Animated documents.
struct TMovie {
  // Shown in a label under the playing animation.
  const char16_t* Caption;
  // A complete UTF-8 SVG document with its own svg root, converted to UTF-16 when handed to the
  // animation control.
  const char* Svg;
};
// Each entry becomes one animation control in its own equal-width cell of the "Animated documents"
// card.
const TMovie kMovies[] = {
    {u"Spinner (rotate)",
     R"~(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">)~"
     R"~(<circle cx="24" cy="24" r="17" fill="none" stroke="#DCE2E9" stroke-width="6"/>)~"
     R"~(<path d="M24 7 A17 17 0 0 1 41 24" fill="none" stroke="#2F7FD1" stroke-width="6" stroke-linecap="round">)~"
     R"~(<animateTransform attributeName="transform" type="rotate" from="0 24 24" to="360 24 24" dur="1s" repeatCount="indefinite"/>)~"
     R"~(</path></svg>)~"},
    {u"Dots (opacity, radius)",
     R"~(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">)~"
     R"~(<circle cx="10" cy="24" r="5" fill="#2F7FD1"><animate attributeName="opacity" values="0.2;1;0.2" dur="1.2s" repeatCount="indefinite"/>)~"
     R"~(<animate attributeName="r" values="4;6;4" dur="1.2s" repeatCount="indefinite"/></circle>)~"
     R"~(<circle cx="24" cy="24" r="5" fill="#2F7FD1"><animate attributeName="opacity" values="1;0.2;1" dur="1.2s" repeatCount="indefinite"/>)~"
     R"~(<animate attributeName="r" values="6;4;6" dur="1.2s" repeatCount="indefinite"/></circle>)~"
     R"~(<circle cx="38" cy="24" r="5" fill="#2F7FD1"><animate attributeName="opacity" values="0.2;1;0.2" dur="1.2s" begin="0.4s" repeatCount="indefinite"/>)~"
     R"~(</circle></svg>)~"},
    {u"Equaliser (heights)",
     R"~(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">)~"
     R"~(<rect x="6" y="20" width="7" height="22" rx="2" fill="#2E9D5B"><animate attributeName="height" values="22;8;30;22" dur="0.9s" repeatCount="indefinite"/>)~"
     R"~(<animate attributeName="y" values="20;34;12;20" dur="0.9s" repeatCount="indefinite"/></rect>)~"
     R"~(<rect x="17" y="10" width="7" height="32" rx="2" fill="#2E9D5B"><animate attributeName="height" values="32;14;24;32" dur="1.1s" repeatCount="indefinite"/>)~"
     R"~(<animate attributeName="y" values="10;28;18;10" dur="1.1s" repeatCount="indefinite"/></rect>)~"
     R"~(<rect x="28" y="26" width="7" height="16" rx="2" fill="#2E9D5B"><animate attributeName="height" values="16;34;10;16" dur="0.8s" repeatCount="indefinite"/>)~"
     R"~(<animate attributeName="y" values="26;8;32;26" dur="0.8s" repeatCount="indefinite"/></rect>)~"
     R"~(<rect x="39" y="16" width="5" height="26" rx="2" fill="#2E9D5B"><animate attributeName="height" values="26;12;30;26" dur="1.3s" repeatCount="indefinite"/>)~"
     R"~(<animate attributeName="y" values="16;30;12;16" dur="1.3s" repeatCount="indefinite"/></rect></svg>)~"},
    {u"Heart (colour, scale)",
     R"~(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48"><g transform="translate(24 25)"><g>)~"
     R"~(<animateTransform attributeName="transform" type="scale" values="1;1.18;1;1.1;1" keyTimes="0;0.15;0.3;0.45;1" dur="1.2s" repeatCount="indefinite"/>)~"
     R"~(<path transform="translate(-12 -12)" fill="#E53935" d="M12 21 C12 21 3 14.5 3 8.8 C3 5.6 5.4 3.5 8.3 3.5 C10 3.5 11.3 4.4 12 5.6 )~"
     R"~(C12.7 4.4 14 3.5 15.7 3.5 C18.6 3.5 21 5.6 21 8.8 C21 14.5 12 21 12 21 Z">)~"
     R"~(<animate attributeName="fill" values="#E53935;#8E44AD;#E53935" dur="2.4s" repeatCount="indefinite"/></path></g></g></svg>)~"},
    {u"Star (CSS keyframes)",
     R"~(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">)~"
     R"~(<style>@keyframes spin { from { transform: rotate(0deg) } to { transform: rotate(360deg) } })~"
     R"~(@keyframes glow { 0% { opacity: 1 } 50% { opacity: 0.35 } 100% { opacity: 1 } })~"
     R"~(.star { animation: spin 3s linear infinite; transform-origin: center })~"
     R"~(.halo { animation: glow 1.5s ease-in-out infinite }</style>)~"
     R"~(<circle class="halo" cx="24" cy="24" r="21" fill="#FDF0D5"/>)~"
     R"~(<polygon class="star" fill="#D96C1E" points="24,6 29,18 42,19 32,27 35,40 24,33 13,40 16,27 6,19 19,18"/></svg>)~"},
};

// A row of the list's icons drawn straight from their documents, at one
// size, recoloured (clDefault: as drawn) and enabled or greyed.
class TIconStrip : public TGraphicControl {
 public:
  // List is borrowed and must outlive the strip. Size is the side of each square icon. Enabled
  // false asks the list to draw the greyed look.
  TIconStrip(TComponent* AOwner, TRiDuzeSvgImageList* List, int32_t Size, bool Enabled)
      : TGraphicControl(AOwner), FList(List), FSize(Size), FEnabledLook(Enabled) {}
  String ClassName() const override { return u"TIconStrip"; }
  // Repaints at once so a colour change shows without a further layout pass; clDefault draws the
  // documents as they are.
  void SetTint(TColor Value) {
    FTint = Value;
    Invalidate();
  }
  // Icons plus the gaps between them, with none after the last: 7 icons at Size 28 and Gap 14 give
  // 7 * 42 - 14 = 280 pixels.
  static int32_t StripWidth(int32_t Size, int32_t Gap) { return kIconCount * (Size + Gap) - Gap; }
  // Set after construction; it must equal the Gap passed to StripWidth, or the last icons fall
  // outside the bounds.
  int32_t Gap = 10;

 protected:
  // Draws every image of the list left to right at FSize, centred vertically: a 36-pixel-high
  // strip of 28-pixel icons draws them at y = 4.
  void Paint() override {
    int32_t x = 0;
    for (int i = 0; i < FList->Images()->Count(); ++i) {
      FList->DoDrawWithColor(i, Canvas(), x, (Height() - FSize) / 2, 0, FTint, FEnabledLook, FSize, FSize);
      x += FSize + Gap;
    }
  }

 private:
  TRiDuzeSvgImageList* FList;  // borrowed: owned by the page's owner
  int32_t FSize;
  bool FEnabledLook;
  // clDefault until the first SetTint, so a new strip shows the icons' own black.
  TColor FTint = clDefault;
};

// Converts the rectangle to left, top, width and height for SetBounds.
TTextLabel* Label(TComponent* O, TWinControl* Parent, const String& Text, const TRect& R, int32_t Size,
                  TColor Colour) {
  auto* l = new TTextLabel(O);
  l->SetParent(Parent);
  theme::SetFont(l->Font(), Size, Colour);
  l->SetCaption(Text);
  l->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  return l;
}

// clDefault has no RGB value of its own, so it gets a name; every other colour is shown in its
// HTML form.
String ColourName(TColor C) { return C == clDefault ? String(u"black (as drawn)") : riduze::ColorToHtmlColor(C); }

}  // namespace

void BuildSvgPage(TPageContext& P) {
  TComponent* O = P.Owner();
  TSurface* content = P.Content();
  const int32_t left = theme::Margin, width = P.ContentWidth() - 2 * theme::Margin;
  // Two cards side by side with 20 pixels between them; the right card takes what remains, so an
  // odd width leaves it one pixel wider.
  const int32_t half = (width - 20) / 2;

  // The icons: an SVG image list of the page, and the same documents in
  // the image store for the still picture controls to find by ID.
  auto* list = new TRiDuzeSvgImageList(O);
  riduze::TRiDuzeResManager* store = riduze::TRiDuzeResManagerObj();
  // Each icon is added to the list from a brush holding its document. The store gets the icon only
  // when the ID is not yet there, so an ID already in the store keeps its existing entry.
  for (const TIcon& i : kIcons) {
    riduze::TKwSvgBrush b;
    b.SetSource(IconSvg(i));
    list->AddSvg(i.ResID, &b, u"");
    if (store->IndexOfSvgRes(i.ResID) < 0) store->AddSvgRes(IconSvg(i), i.ResID, u"");
  }

  // --- Recoloured live ------------------------------------------------------------------
  auto* live = MakeCard(O, content, u"Recoloured live", Bounds(left, 20, half, 236));
  Label(O, live, u"Black parts take the colour; accents keep theirs.", TRect(18, 40, half - 18, 58),
        theme::SmallSize, theme::TextMuted);
  // At 28 pixels with a gap of 14 this strip is 280 pixels wide and 36 high.
  auto* recoloured = new TIconStrip(O, list, 28, true);
  recoloured->SetParent(live);
  recoloured->Gap = 14;
  recoloured->SetBounds(18, 62, TIconStrip::StripWidth(28, 14), 36);
  Label(O, live, u"Tinted whole, found in the image store by ID:", TRect(18, 108, half - 18, 126),
        theme::SmallSize, theme::TextMuted);
  // Seven 28-pixel pictures 42 pixels apart, from x = 18 to x = 298. They start at TextFaint
  // because clDefault gives no colour to tint with.
  std::vector<TRiDuzeSvgImage*> tinted;
  for (int k = 0; k < kIconCount; ++k) {
    auto* img = new TRiDuzeSvgImage(O);
    img->SetParent(live);
    img->SetBounds(18 + k * 42, 130, 28, 28);
    img->SetKwResID(kIcons[k].ResID);
    img->SetSvgColor(theme::TextFaint);
    tinted.push_back(img);
  }
  auto* next = new TPushButton(O);
  next->SetName(u"SvgNextColour");
  next->SetParent(live);
  next->SetKind(TButtonKind::Default);
  next->SetCaption(u"Next colour");
  next->SetBounds(18, 180, 120, 32);
  auto* colourName = Label(O, live, u"Colour: " + ColourName(kColours[0]), TRect(152, 180, half - 18, 212),
                           theme::BodySize, theme::Text);
  colourName->SetLayoutCenter(true);
  // The handler is a copy of this lambda. The index and strip list are shared pointers, so the
  // count survives between clicks and strips pushed after this point, the size rows, are still
  // recoloured. The tinted vector is already complete, so a copy of it is enough.
  auto index = std::make_shared<int>(0);
  auto strips = std::make_shared<std::vector<TIconStrip*>>();
  strips->push_back(recoloured);
  next->SetOnClick([index, strips, tinted, colourName](TObject*) {
    *index = (*index + 1) % kColourCount;
    const TColor c = kColours[*index];
    for (TIconStrip* s : *strips) s->SetTint(c);
    // The whole-picture tint has no "as drawn" state, so clDefault maps back to the starting
    // TextFaint.
    for (TRiDuzeSvgImage* img : tinted) img->SetSvgColor(c == clDefault ? theme::TextFaint : c);
    colourName->SetCaption(u"Colour: " + ColourName(c));
  });

  // --- Sizes and the disabled look -----------------------------------------------------------
  auto* sizes = MakeCard(O, content, u"Sizes and the disabled look", Bounds(left + half + 20, 20, width - half - 20, 236));
  struct TRow {
    const char16_t* Name;
    int32_t Size;
    bool Enabled;
    // The row's top inside the card; the label and the strip share it and the same height.
    int32_t Y;
  };
  const TRow rows[] = {
      {u"16 px", 16, true, 44}, {u"24 px", 24, true, 72}, {u"32 px", 32, true, 108}, {u"Disabled", 24, false, 152},
      {u"Disabled", 32, false, 186},
  };
  for (const TRow& r : rows) {
    // Eight pixels taller than the icons, so the centred icons have four pixels above and below.
    const int32_t h = r.Size + 8;
    Label(O, sizes, r.Name, TRect(18, r.Y, 78, r.Y + h), theme::SmallSize,
          r.Enabled ? theme::TextMuted : theme::TextFaint)
        ->SetLayoutCenter(true);
    // Large icons get a narrower gap: at 32 pixels, 7 * 36 - 4 = 248 pixels, against 7 * 42 - 10 =
    // 284 with the usual 10.
    const int32_t gap = r.Size >= 32 ? 4 : 10;
    auto* strip = new TIconStrip(O, list, r.Size, r.Enabled);
    strip->SetParent(sizes);
    strip->Gap = gap;
    strip->SetBounds(80, r.Y, TIconStrip::StripWidth(r.Size, gap), h);
    // Adding the row to the shared list makes the Next colour button recolour it too, the disabled
    // rows included.
    strips->push_back(strip);
  }

  // --- Animated documents ----------------------------------------------------------------------
  auto* movies = MakeCard(O, content, u"Animated documents", Bounds(left, 272, width, 184));
  const int32_t count = int32_t(sizeof(kMovies) / sizeof(kMovies[0]));
  // Five equal cells across the card's inner width; each 96-pixel animation is centred in its cell
  // by the (cell - 96) / 2 offset.
  const int32_t cell = (width - 36) / count;
  for (int32_t k = 0; k < count; ++k) {
    auto* a = new TRiDuzeSvgAnimate(O);
    a->SetName(u"SvgMovie" + rtl::IntToStr(k));
    a->SetParent(movies);
    a->SetBounds(18 + k * cell + (cell - 96) / 2, 44, 96, 96);
    // The document is set before Play, so playing starts on the parsed movie.
    a->Svg()->SetSource(rtl::UTF8ToString(kMovies[k].Svg));
    a->Play();
    auto* caption = Label(O, movies, kMovies[k].Caption, TRect(18 + k * cell, 148, 18 + (k + 1) * cell, 170),
                          theme::SmallSize, theme::TextMuted);
    // The caption spans the whole cell, so centring it puts it under the animation.
    caption->SetAlignment(TTextAlign::Center);
  }
  // The last card's top (272) plus its height (184), with the page margin below.
  P.SetContentHeight(272 + 184 + theme::Margin);
}

void ScriptSvgPage(TPageScript& S) {
  // Two colours on, and the animations a little way into their cycles.
  auto* next = S.Find<TControl>(u"SvgNextColour");
  S.Click(next);
  S.Wait(600);  // two clicks apart, not a double click
  // Two steps from clDefault leave index 2, so the strips and pictures end up in Rgb(0x2E, 0x9D,
  // 0x5B).
  S.Click(next);
  S.Wait(700);
}

}  // namespace gallery
