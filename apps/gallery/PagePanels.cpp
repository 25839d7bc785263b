// The "Skinned panels" page: the panel family over a picture. Panels fill
// with a colour at an alpha (the picture shows through), with gradients in
// both directions, draw a centred caption and one or two border lines per
// side; border panels draw a frame picture that turns hot under the mouse
// or while a field inside has the focus.

#include <algorithm>
#include <cmath>

#include "apps/gallery/Pages.h"
#include "apps/gallery/Theme.h"
#include "platform/win/Win.h"
#include "src/controls/uRiDuzePanel.h"
#include "src/resources/uRiDuzeResManager.h"

namespace gallery {

using namespace vcl;
using riduze::TRiDuzeBorderPanel;
using riduze::TRiDuzePanel;

namespace {

constexpr const char16_t* kBackdrop = u"GalleryPanelsBackdrop";

// A picture for the panels to sit on, W x H: soft diagonal bands with a few
// circles, put into the image store (replacing an earlier one).
void MakeBackdrop(int32_t W, int32_t H) {
  gr32::TBitmap32 b;
  b.SetSize(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double t = double(x + y) / double(W + H);
      const double band = 0.5 + 0.5 * std::sin((x - y) / 24.0);
      const int r = int(60 + 120 * t + 30 * band), g = int(120 + 60 * (1 - t) + 20 * band), bl = int(200 - 40 * t);
      b.SetPixel(x, y, gr32::Color32(uint8_t(r), uint8_t(g), uint8_t(bl)));
    }
  const struct {
    double X, Y;
    int R;
  } dots[] = {{0.08, 0.3, 34}, {0.3, 0.15, 22}, {0.45, 0.75, 40}, {0.7, 0.35, 28}, {0.9, 0.8, 36}};
  for (const auto& d : dots) {
    const int cx = int(d.X * W), cy = int(d.Y * H);
    for (int y = std::max(0, cy - d.R); y <= std::min(H - 1, cy + d.R); ++y)
      for (int x = std::max(0, cx - d.R); x <= std::min(W - 1, cx + d.R); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= d.R * d.R) b.SetPixel(x, y, 0xFFFFF2D6);
  }
  riduze::TRiDuzeResManagerObj()->Delete(kBackdrop);
  riduze::TRiDuzeResManagerObj()->AddRes(&b, kBackdrop, u"");
}

TRiDuzePanel* Panel(TComponent* Owner, TWinControl* Parent, const char16_t* Name, const String& Caption, TRect R) {
  auto* p = new TRiDuzePanel(Owner);
  p->SetName(Name);
  p->SetParent(Parent);
  p->SetCaption(Caption);
  p->SetCaptionVisible(!Caption.empty());
  theme::SetFont(p->Font(), theme::BodySize, theme::Text, {fsBold});
  p->SetBoundsRect(R);
  return p;
}

TTextLabel* Note(TComponent* Owner, TWinControl* Parent, const String& Text, TRect R) {
  auto* l = new TTextLabel(Owner);
  l->SetParent(Parent);
  theme::SetFont(l->Font(), theme::SmallSize, theme::TextMuted);
  l->SetCaption(Text);
  l->SetBoundsRect(R);
  l->SetWordWrap(true);
  return l;
}

// A border panel holding a text field; the frame turns hot under the mouse
// and while the field has the focus.
TRiDuzeBorderPanel* FieldPanel(TComponent* Owner, TWinControl* Parent, const char16_t* Name,
                               const char16_t* FieldName, const String& Placeholder, TRect R) {
  auto* b = new TRiDuzeBorderPanel(Owner);
  b->SetName(Name);
  b->SetParent(Parent);
  b->SetBoundsRect(R);
  b->SetNCSize(3);
  auto* edit = new TTextEdit(Owner);
  edit->SetName(FieldName);
  edit->SetParent(b);
  edit->SetPlaceholder(Placeholder);
  edit->SetAlign(alClient);
  edit->SetOnEnter([b](TObject*) { b->UpdateFrame(false, true); });
  edit->SetOnExit([b](TObject*) { b->UpdateFrame(false, false); });
  return b;
}

}  // namespace

void BuildPanelsPage(TPageContext& P) {
  TComponent* O = P.Owner();
  TSurface* content = P.Content();
  const int32_t left = theme::Margin, width = P.ContentWidth() - 2 * theme::Margin;
  MakeBackdrop(std::clamp(width, 1, 4000), 250);

  // The picture everything below sits on.
  auto* back = Panel(O, content, u"PanelsBackdrop", u"", Bounds(left, theme::Margin, width, 250));
  back->SetBackgroundImage(kBackdrop);
  back->SetBackgroundFillType(riduze::ftNormal);
  back->SetAlpha(255);
  back->SetBorderSides({});

  const int32_t gap = 16, n = 4;
  const int32_t w = (width - gap * (n + 1)) / n, h = 96;
  int32_t x = gap;
  struct TAlphaSpec {
    const char16_t* Name;
    const char16_t* Caption;
    uint8_t Alpha;
  } alphas[] = {{u"PanelsAlpha64", u"Alpha 64", 64},
                {u"PanelsAlpha128", u"Alpha 128", 128},
                {u"PanelsAlpha192", u"Alpha 192", 192},
                {u"PanelsOpaque", u"Opaque", 255}};
  for (const TAlphaSpec& a : alphas) {
    TRiDuzePanel* p = Panel(O, back, a.Name, a.Caption, Bounds(x, gap, w, h));
    p->SetAlpha(a.Alpha);
    x += w + gap;
  }
  // Gradients: vertical, horizontal from the left, centred; a panel with
  // single lines at the top and the bottom.
  x = gap;
  const int32_t y2 = gap * 2 + h;
  TRiDuzePanel* v = Panel(O, back, u"PanelsGradientV", u"Vertical gradient", Bounds(x, y2, w, h));
  v->SetBackgroundFillType(riduze::ftGradient);
  v->SetAlpha(200);
  x += w + gap;
  TRiDuzePanel* hz = Panel(O, back, u"PanelsGradientH", u"Horizontal", Bounds(x, y2, w, h));
  hz->SetBackgroundFillType(riduze::ftGradient);
  hz->SetGradientDirection(riduze::gdHorizontal);
  hz->SetGradientAlign(riduze::gaLeft);
  hz->SetGradientSize(100);
  hz->SetGradientStartColor(Rgb(0x7C, 0x4D, 0xFF));
  hz->SetGradientEndColor(Rgb(0xFF, 0xFF, 0xFF));
  hz->SetAlpha(220);
  x += w + gap;
  TRiDuzePanel* c = Panel(O, back, u"PanelsGradientC", u"Centred", Bounds(x, y2, w, h));
  c->SetBackgroundFillType(riduze::ftGradient);
  c->SetGradientStartColor(Rgb(0x26, 0xA6, 0x9A));
  c->SetGradientEndColor(Rgb(0xF0, 0xFF, 0xFA));
  c->SetAlpha(220);
  x += w + gap;
  TRiDuzePanel* lines = Panel(O, back, u"PanelsLines", u"Two lines", Bounds(x, y2, w, h));
  lines->SetAlpha(90);
  lines->SetBorderSides({riduze::sdTop, riduze::sdBottom});
  lines->SetDoubleBorder(false);
  lines->SetBorderColor(Rgb(0x1E, 0x29, 0x36));

  // Border panels with a field each.
  const int32_t y3 = theme::Margin + 250 + 24;
  auto* card = MakeCard(O, content, u"Border panels", Bounds(left, y3, width, 150));
  const int32_t fw = (width - 36 - 2 * gap) / 3;
  FieldPanel(O, card, u"PanelsSearch", u"PanelsSearchEdit", u"Search", Bounds(18, 48, fw, 34));
  FieldPanel(O, card, u"PanelsCity", u"PanelsCityEdit", u"City", Bounds(18 + fw + gap, 48, fw, 34));
  FieldPanel(O, card, u"PanelsZip", u"PanelsZipEdit", u"Postcode", Bounds(18 + 2 * (fw + gap), 48, fw, 34));
  Note(O, card,
       u"The frame picture turns hot under the mouse and while the field inside has the focus; only its outer "
       u"two pixels are drawn, so the field keeps its own look.",
       Bounds(18, 94, width - 36, 40));
  P.SetContentHeight(y3 + 150 + theme::Margin);
}

void ScriptPanelsPage(TPageScript& S) {
  // Focus the second field (its frame turns hot), then rest the mouse on the
  // third panel (hot by the mouse).
  S.Click(S.Find<TTextEdit>(u"PanelsCityEdit"));
  S.Type(u"Lisbon");
  S.Hover(S.Find<TRiDuzeBorderPanel>(u"PanelsZip"), 2, 2);
}

}  // namespace gallery
