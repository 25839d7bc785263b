/*
 * Draws and drives the gallery shell's own controls: surfaces with padding and edge lines, rounded
 * cards, labels, push buttons, a one-line edit, the sidebar page list and a vertical scroll view.
 * Each control keeps its visual state in fields (hot, down, pending Space, selection, scroll
 * position) that mouse, key and component messages set. A change calls Invalidate, and Paint reads
 * the fields back. Rounded shapes go through FillRound, which draws with GDI+ anti-aliasing, and
 * text goes through TextIn on a clear brush. WheelScrollAt sends wheel notches to the nearest
 * scroll view at or above the control under the mouse.
 */
#include "apps/gallery/Widgets.h"

#include <algorithm>

#include "apps/gallery/Theme.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"

namespace gallery {

using namespace vcl;

namespace {

// Goes through ColorToRGB to a COLORREF, then to GDI+'s ARGB form.
win::gp::ARGB Argb(TColor C) { return win::gp::ColorRefToARGB(win::COLORREF(ColorToRGB(C))); }

// A rounded rectangle path with corners of Radius, pixel corners at whole
// coordinates.
void RoundPath(win::gp::TGPGraphicsPath& P, float X, float Y, float W, float H, float Radius) {
  // The radius never exceeds half a side: a 20 by 20 rectangle with Radius 10 becomes a circle,
  // and Radius 6 on a 40 by 8 one is cut to 4.
  const float r = std::min({Radius, W / 2, H / 2});
  // Radii of half a pixel or less add a plain rectangle instead of arcs.
  if (r <= 0.5f) {
    P.AddRectangle(win::gp::MakeRect(X, Y, W, H));
    return;
  }
  const float d = 2 * r;
  // Four quarter arcs run clockwise from the top-left corner; CloseFigure joins them with the
  // straight sides.
  P.AddArc(X, Y, d, d, 180, 90);
  P.AddArc(X + W - d, Y, d, d, 270, 90);
  P.AddArc(X + W - d, Y + H - d, d, d, 0, 90);
  P.AddArc(X, Y + H - d, d, d, 90, 90);
  P.CloseFigure();
}

void TextIn(TCanvas& C, TRect R, const String& Text, TTextFormat Format) {
  String s = Text;
  // A clear brush leaves the background the caller already painted behind the text.
  C.Brush().SetStyle(bsClear);
  C.TextRect(R, s, Format);
}

}  // namespace

void FillRound(TCanvas& Canvas, const TRect& R, float Radius, TColor Fill, TColor Border, float Width) {
  // An empty rectangle draws nothing and sets up no GDI+ object.
  if (R.IsEmpty()) return;
  win::gp::TGPGraphics g(Canvas.Handle());
  g.SetSmoothingMode(win::gp::SmoothingModeAntiAlias);
  // The half-pixel offset makes whole coordinates fall on pixel corners, the layout RoundPath
  // assumes.
  g.SetPixelOffsetMode(win::gp::PixelOffsetModeHalf);
  const float x = float(R.Left), y = float(R.Top), w = float(R.Width()), h = float(R.Height());
  // clNone skips a part: a clNone fill gives an outline only, and a clNone border or a zero Width
  // gives a fill only.
  if (Fill != clNone) {
    win::gp::TGPGraphicsPath p;
    RoundPath(p, x, y, w, h, Radius);
    win::gp::TGPSolidBrush b(Argb(Fill));
    g.FillPath(&b, &p);
  }
  if (Border != clNone && Width > 0) {
    win::gp::TGPGraphicsPath p;
    // The pen is centred on its path, so the path is inset by half the width to keep the stroke
    // inside R, and the radius shrinks by the same amount. Width 2 and Radius 4 on a 96 by 32
    // rectangle give a path at (1, 1), 94 by 30, with radius 3.
    const float i = Width / 2;
    RoundPath(p, x + i, y + i, w - Width, h - Width, std::max(0.0f, Radius - i));
    win::gp::TGPPen pen(Argb(Border), Width);
    g.DrawPath(&pen, &p);
  }
}

// --- TSurface -----------------------------------------------------------------------

TSurface::TSurface(TComponent* AOwner) : TCustomControl(AOwner) {
  // Marked as a container so that child controls can be placed on it.
  SetControlStyle(ControlStyle() + csAcceptsControls);
  SetParentColor(false);
  SetColor(theme::Page);
  SetBounds(0, 0, 100, 60);
}

void TSurface::SetEdges(TEdges Value, TColor EdgeColor) {
  FEdges = Value;
  FEdgeColor = EdgeColor;
  Invalidate();
}

void TSurface::SetPadding(int32_t Value) {
  // Negative padding becomes 0; Realign lays the children out again inside the new inner
  // rectangle.
  FPadding = std::max(0, Value);
  Realign();
}

void TSurface::AdjustClientRect(TRect& Rect) {
  // Children are aligned inside the padding and inside each 1-pixel edge line: padding 8 with a
  // left edge moves the client Left from 0 to 9.
  Rect.Left += FPadding;
  Rect.Top += FPadding;
  Rect.Right -= FPadding;
  Rect.Bottom -= FPadding;
  if (FEdges.Contains(TEdge::Left)) ++Rect.Left;
  if (FEdges.Contains(TEdge::Top)) ++Rect.Top;
  if (FEdges.Contains(TEdge::Right)) --Rect.Right;
  if (FEdges.Contains(TEdge::Bottom)) --Rect.Bottom;
}

void TSurface::Paint() {
  // Draws only the 1-pixel edge lines, and nothing when there is no edge colour or no edge.
  if (FEdgeColor == clNone || FEdges.Empty()) return;
  const TRect r = ClientRect();
  Canvas().Brush().SetColor(FEdgeColor);
  if (FEdges.Contains(TEdge::Left)) Canvas().FillRect(TRect(r.Left, r.Top, r.Left + 1, r.Bottom));
  if (FEdges.Contains(TEdge::Top)) Canvas().FillRect(TRect(r.Left, r.Top, r.Right, r.Top + 1));
  if (FEdges.Contains(TEdge::Right)) Canvas().FillRect(TRect(r.Right - 1, r.Top, r.Right, r.Bottom));
  if (FEdges.Contains(TEdge::Bottom)) Canvas().FillRect(TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom));
}

// --- TCard --------------------------------------------------------------------------

TCard::TCard(TComponent* AOwner) : TSurface(AOwner), FFillColor(theme::Page), FBorderColor(theme::Line) {
  SetParentColor(true);
  theme::SetFont(Font(), theme::HeadingSize, theme::Text, {fsBold});
  SetParentFont(false);
}

void TCard::SetFillColor(TColor Value) {
  FFillColor = Value;
  Invalidate();
}

void TCard::SetBorderColor(TColor Value) {
  FBorderColor = Value;
  Invalidate();
}

void TCard::SetHeading(const String& Value) {
  FHeading = Value;
  Invalidate();
}

TCard* MakeCard(TComponent* Owner, TWinControl* Parent, const String& Heading, const TRect& R) {
  auto* card = new TCard(Owner);
  card->SetParent(Parent);
  card->SetHeading(Heading);
  card->SetBoundsRect(R);
  return card;
}

void TCard::Paint() {
  // The rounded fill and border cover the whole client. A heading, if there is one, sits in a band
  // HeadingHeight tall, 16 pixels in from each side, and is cut with an ellipsis.
  FillRound(Canvas(), ClientRect(), float(theme::Radius), FFillColor, FBorderColor);
  if (FHeading.empty()) return;
  Canvas().SetFont(Font());
  TRect r(16, 0, ClientWidth() - 16, HeadingHeight);
  TextIn(Canvas(), r, FHeading, {tfSingleLine, tfVerticalCenter, tfNoPrefix, tfEndEllipsis});
}

// --- TTextLabel ---------------------------------------------------------------------

TTextLabel::TTextLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  theme::SetFont(Font(), theme::BodySize, theme::Text);
  SetParentFont(false);
  SetBounds(0, 0, 120, 20);
}

void TTextLabel::SetAlignment(TTextAlign Value) {
  FAlignment = Value;
  Invalidate();
}

void TTextLabel::SetWordWrap(bool Value) {
  FWordWrap = Value;
  Invalidate();
}

void TTextLabel::SetLayoutCenter(bool Value) {
  FLayoutCenter = Value;
  Invalidate();
}

// Wrapped text gets tfWordBreak and none of the single-line flags, so LayoutCenter only matters
// when not wrapping. The set goes out as bits, and Paint rebuilds it with FromBits.
uint32_t TTextLabel::Flags() const {
  TTextFormat f{tfNoPrefix};
  if (FWordWrap) {
    f.Include(tfWordBreak);
  } else {
    f.Include(tfSingleLine);
    f.Include(tfEndEllipsis);
    if (FLayoutCenter) f.Include(tfVerticalCenter);
  }
  if (FAlignment == TTextAlign::Center) f.Include(tfCenter);
  if (FAlignment == TTextAlign::Right) f.Include(tfRight);
  return uint32_t(f.Bits());
}

void TTextLabel::WndProc(TMessage& Message) {
  // A caption change repaints the label before the message goes on to the inherited handler.
  if (Message.Msg == win::CM_TEXTCHANGED) Invalidate();
  TGraphicControl::WndProc(Message);
}

void TTextLabel::Paint() {
  Canvas().SetFont(Font());
  // A disabled label keeps its font but is drawn in the disabled text colour.
  if (!Enabled()) Canvas().Font().SetColor(theme::TextDisabled);
  TextIn(Canvas(), ClientRect(), Caption(), TTextFormat::FromBits(Flags()));
}

// --- TPushButton --------------------------------------------------------------------

TPushButton::TPushButton(TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  theme::SetFont(Font(), theme::BodySize, theme::Text);
  SetParentFont(false);
  SetBounds(0, 0, 96, 32);
}

void TPushButton::SetKind(TButtonKind Value) {
  FKind = Value;
  Invalidate();
}

void TPushButton::SetHot(bool Value) {
  // Repaints only on a real change, so repeated mouse moves over the button do not invalidate it
  // each time.
  if (FHot == Value) return;
  FHot = Value;
  Invalidate();
}

void TPushButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case win::CM_MOUSEENTER:
      if (Message.LParam == 0) SetHot(true);
      break;
    case win::CM_MOUSELEAVE:
      if (Message.LParam == 0) SetHot(false);
      break;
    case win::CM_ENABLEDCHANGED:
    case win::CM_TEXTCHANGED:
    case win::CM_ENTER:
    case win::CM_EXIT:
      // A pending Space press is dropped on enter, exit, text or enabled changes. Because KeyUp
      // needs FSpaceDown, letting go of Space after focus has moved never clicks.
      FSpaceDown = false;
      Invalidate();
      break;
    case win::CM_CANCELMODE:
    case win::WM_CANCELMODE:
      // Cancel mode also ends a mouse press, so a later MouseUp does not find the button down.
      FDown = false;
      FSpaceDown = false;
      Invalidate();
      break;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

void TPushButton::Click() {
  // Each call raises FClicks by one before passing on to the inherited Click.
  ++FClicks;
  TCustomControl::Click();
}

void TPushButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && Enabled()) {
    // Buttons out of the tab order (a toolbar's) leave the focus where it is.
    if (TabStop() && CanFocus()) SetFocus();
    // FHot is set directly, since Invalidate follows anyway, from whether the press point lies
    // inside the button.
    FDown = true;
    FHot = X >= 0 && Y >= 0 && X < Width() && Y < Height();
    Invalidate();
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TPushButton::MouseMove(TShiftState Shift, int X, int Y) {
  // While captured the hot look follows the mouse: leaving the button shows
  // that letting go there will not click.
  if (FDown) SetHot(X >= 0 && Y >= 0 && X < Width() && Y < Height());
  TCustomControl::MouseMove(Shift, X, Y);
}

void TPushButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Only a left press begun on this button ends here; clearing FDown drops the pressed look in
  // Paint.
  if (Button == mbLeft && FDown) {
    FDown = false;
    Invalidate();
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TPushButton::KeyDown(win::WORD& Key, TShiftState Shift) {
  // Return clicks at once; setting Key to 0 marks the key handled for the inherited handler.
  if (Key == win::VK_RETURN && Enabled()) {
    Click();
    Key = 0;
  } else if (Key == win::VK_SPACE && Enabled()) {
    // Auto-repeat sends more downs: the click comes once, on release.
    if (!FSpaceDown) {
      FSpaceDown = true;
      Invalidate();
    }
    Key = 0;
  }
  TCustomControl::KeyDown(Key, Shift);
}

void TPushButton::KeyUp(win::WORD& Key, TShiftState Shift) {
  // Space clicks on release, and only if its down was taken here while the button was enabled.
  if (Key == win::VK_SPACE && FSpaceDown) {
    FSpaceDown = false;
    Invalidate();
    Click();
    Key = 0;
  }
  TCustomControl::KeyUp(Key, Shift);
}

void TPushButton::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  // Pressed shows while the mouse is held and still over the button, or while Space is held.
  // Dragging off while held leaves FHot false, so the plain colours come back.
  const bool pressed = (FDown && FHot) || FSpaceDown;
  const bool enabled = Enabled();
  const bool focused = Focused();
  TColor fill = theme::Button, border = theme::LineStrong, text = theme::Text;
  switch (FKind) {
    case TButtonKind::Plain:
      if (pressed) fill = theme::ButtonPressed, border = theme::Accent;
      else if (FHot) fill = theme::ButtonHot, border = theme::AccentBorder;
      break;
    case TButtonKind::Default:
      fill = pressed ? theme::AccentPressed : FHot ? theme::AccentHot : theme::Accent;
      border = fill;
      text = theme::AccentText;
      break;
    case TButtonKind::Subtle:
      fill = pressed ? theme::ButtonPressed : FHot ? theme::SidebarHot : clNone;
      border = clNone;
      text = theme::Accent;
      break;
  }
  // Disabled overrides every kind: a Subtle button draws no fill and no border, and the others get
  // a Well fill with a Line border.
  if (!enabled) {
    fill = FKind == TButtonKind::Subtle ? clNone : theme::Well;
    border = FKind == TButtonKind::Subtle ? clNone : theme::Line;
    text = theme::TextDisabled;
  }
  FillRound(c, r, 4.0f, fill, border);
  if (focused && enabled) {
    // The focus ring: a 2-pixel accent edge; on the accent fill a white
    // inner line keeps it visible.
    if (FKind == TButtonKind::Default)
      FillRound(c, TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2), 3.0f, clNone, theme::AccentText);
    else
      FillRound(c, r, 4.0f, clNone, theme::Accent, 2.0f);
  }
  c.SetFont(Font());
  c.Font().SetColor(text);
  TRect tr = r;
  // Pressed text moves one pixel down.
  if (pressed) tr.Offset(0, 1);
  TextIn(c, tr, Caption(), {tfSingleLine, tfCenter, tfVerticalCenter, tfEndEllipsis});
}

// --- TTextEdit ----------------------------------------------------------------------

TTextEdit::TTextEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  // The text is the user's: setting the component's name must not fill it.
  SetControlStyle(ControlStyle() - csSetCaption);
  theme::SetFont(Font(), theme::BodySize, theme::Text);
  SetParentFont(false);
  SetCursor(crIBeam);
  SetBounds(0, 0, 200, 30);
}

void TTextEdit::SetPlaceholder(const String& Value) {
  FPlaceholder = Value;
  Invalidate();
}

void TTextEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Asks for characters and arrow keys so that dialog navigation leaves them to the edit; the
    // message is answered here without the inherited handler.
    case win::WM_GETDLGCODE: Message.Result = win::DLGC_WANTCHARS | win::DLGC_WANTARROWS; return;
    case win::CM_MOUSEENTER:
      if (Message.LParam == 0) FHot = true, Invalidate();
      break;
    case win::CM_MOUSELEAVE:
      if (Message.LParam == 0) FHot = false, Invalidate();
      break;
    case win::CM_ENTER:
    case win::CM_EXIT:
    case win::CM_TEXTCHANGED:
    case win::CM_ENABLEDCHANGED: Invalidate(); break;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

void TTextEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Any mouse button focuses the edit, not only the left one.
  if (CanFocus()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TTextEdit::KeyDown(win::WORD& Key, TShiftState Shift) {
  // Backspace on empty text is left unhandled for the inherited handler; otherwise "ab" becomes
  // "a" and the key is consumed.
  if (Key == win::VK_BACK && !Text().empty()) {
    String t = Text();
    t.pop_back();
    if (!t.empty() && t.back() >= 0xD800 && t.back() < 0xDC00) t.pop_back();  // a whole surrogate pair
    SetText(t);
    Key = 0;
  }
  TCustomControl::KeyDown(Key, Shift);
}

void TTextEdit::KeyPress(Char& Key) {
  // Characters below space and DEL (0x7F) are dropped, as is any character once the text holds
  // MaxLength units.
  if (Key >= 0x20 && Key != 0x7F && Text().size() < MaxLength) SetText(Text() + String(1, Key));
  TCustomControl::KeyPress(Key);
}

void TTextEdit::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  const bool focused = Focused();
  if (!Enabled())
    FillRound(c, r, 4.0f, theme::Well, theme::Line);
  else if (focused)
    FillRound(c, r, 4.0f, theme::Page, theme::Accent, 2.0f);
  else
    FillRound(c, r, 4.0f, theme::Page, FHot ? theme::TextFaint : theme::LineStrong);
  c.SetFont(Font());
  const bool empty = Text().empty();
  // Empty text shows the placeholder in the faint colour, enabled or not; non-empty disabled text
  // uses the disabled colour.
  if (empty || !Enabled()) c.Font().SetColor(empty ? theme::TextFaint : theme::TextDisabled);
  TRect tr(r.Left + 10, r.Top, r.Right - 10, r.Bottom);
  TextIn(c, tr, empty ? FPlaceholder : Text(), {tfSingleLine, tfVerticalCenter, tfNoPrefix, tfEndEllipsis});
  if (focused) {
    // The caret sits one pixel after the text, never past tr.Right - 1; empty text puts it at
    // tr.Left + 1.
    const int x = std::min(tr.Right - 1, tr.Left + (empty ? 0 : c.TextWidth(Text())) + 1);
    // Its height is one line of text, centred vertically in the edit.
    const int h = c.TextHeight(u"Ag");
    const int y = r.Top + (r.Height() - h) / 2;
    c.Brush().SetColor(theme::Text);
    c.FillRect(TRect(x, y, x + 1, y + h));
  }
}

// --- TPageList ----------------------------------------------------------------------

TPageList::TPageList(TComponent* AOwner) : TCustomControl(AOwner) {
  SetTabStop(true);
  SetParentColor(false);
  SetColor(theme::Sidebar);
  theme::SetFont(Font(), theme::BodySize + 1, theme::TextMuted);  // a little larger than body text
  SetParentFont(false);
  SetBounds(0, 0, 208, 400);
}

void TPageList::SetItems(std::vector<String> Items) {
  FItems = std::move(Items);
  // The selection is kept but clamped into the new range: index 5 with 3 new items becomes 2, and
  // no items gives -1. OnChange is not called here.
  FItemIndex = FItems.empty() ? -1 : std::clamp(FItemIndex, 0, Count() - 1);
  FHotIndex = -1;
  Invalidate();
}

void TPageList::SetItemIndex(int32_t Value) {
  // An empty list ignores the call. Values are clamped, so Up on row 0 changes nothing, and
  // OnChange runs only on a real change.
  if (FItems.empty()) return;
  Value = std::clamp(Value, 0, Count() - 1);
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  Invalidate();
  if (FOnChange) FOnChange(this);
}

TRect TPageList::ItemRect(int32_t Index) const {
  // Rows are RowHeight apart below the header, and the last 4 pixels of each row are a gap. The
  // right inset is one pixel larger to clear the separator line that Paint draws at the right
  // edge.
  const int top = HeaderHeight + Index * RowHeight;
  return TRect(10, top, Width() - 11, top + RowHeight - 4);
}

int32_t TPageList::RowAt(int Y) const {
  if (Y < HeaderHeight) return -1;
  // The inverse of ItemRect, with gaps counted in the row above: -1 above the first row or below
  // the last.
  const int row = (Y - HeaderHeight) / RowHeight;
  return row < Count() ? row : -1;
}

void TPageList::SetHotIndex(int32_t Value) {
  if (FHotIndex == Value) return;
  FHotIndex = Value;
  Invalidate();
}

void TPageList::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Arrow keys are wanted so that Up and Down reach KeyDown instead of moving the focus.
    case win::WM_GETDLGCODE: Message.Result = win::DLGC_WANTARROWS; return;
    case win::CM_MOUSELEAVE:
      if (Message.LParam == 0) SetHotIndex(-1);
      break;
    case win::CM_ENTER:
    case win::CM_EXIT: Invalidate(); break;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

void TPageList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (CanFocus()) SetFocus();
    const int row = RowAt(Y);
    if (row >= 0) SetItemIndex(row);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TPageList::MouseMove(TShiftState Shift, int X, int Y) {
  // Outside the list's width, no row is hot.
  SetHotIndex(X >= 0 && X < Width() ? RowAt(Y) : -1);
  TCustomControl::MouseMove(Shift, X, Y);
}

void TPageList::KeyDown(win::WORD& Key, TShiftState Shift) {
  switch (Key) {
    // Keys are consumed (set to 0) even when the clamped index stays the same.
    case win::VK_UP: SetItemIndex(FItemIndex - 1), Key = 0; break;
    case win::VK_DOWN: SetItemIndex(FItemIndex + 1), Key = 0; break;
    case win::VK_HOME: SetItemIndex(0), Key = 0; break;
    case win::VK_END: SetItemIndex(Count() - 1), Key = 0; break;
    default: break;
  }
  TCustomControl::KeyDown(Key, Shift);
}

void TPageList::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  // A 1-pixel separator runs down the right edge.
  c.Brush().SetColor(theme::Line);
  c.FillRect(TRect(r.Right - 1, r.Top, r.Right, r.Bottom));

  theme::SetFont(c.Font(), theme::SmallSize, theme::TextFaint, {fsBold});
  TextIn(c, TRect(22, 0, r.Right - 12, HeaderHeight - 6), u"PAGES", {tfSingleLine, tfBottom, tfNoPrefix});

  const bool focused = Focused();
  for (int32_t i = 0; i < Count(); ++i) {
    const TRect row = ItemRect(i);
    const bool selected = i == FItemIndex;
    if (selected) {
      // The selected row's outline takes the accent colour only while the list has focus; a
      // 3-pixel accent bar sits at its left, inset 9 pixels top and bottom.
      FillRound(c, row, 6.0f, theme::Page, focused ? theme::Accent : theme::Line);
      c.Brush().SetColor(theme::Accent);
      c.FillRect(TRect(row.Left + 1, row.Top + 9, row.Left + 4, row.Bottom - 9));
    } else if (i == FHotIndex) {
      FillRound(c, row, 6.0f, theme::SidebarHot, clNone);
    }
    // A numbered badge, then the name.
    const TRect badge(row.Left + 12, row.Top + (row.Height() - 20) / 2, row.Left + 32, row.Top + (row.Height() + 20) / 2);
    // A 20 by 20 badge with radius 10 is a circle; its digit is '1' plus the index, so row 0 shows
    // 1 and row 8 shows 9.
    FillRound(c, badge, 10.0f, selected ? theme::Accent : theme::Line, clNone);
    theme::SetFont(c.Font(), theme::SmallSize, selected ? theme::AccentText : theme::TextMuted, {fsBold});
    TextIn(c, badge, String(1, char16_t(u'1' + i % 9)), {tfSingleLine, tfCenter, tfVerticalCenter});
    c.SetFont(Font());
    if (selected) {
      c.Font().SetColor(theme::Text);
      c.Font().SetStyle({fsBold});
    }
    TextIn(c, TRect(badge.Right + 10, row.Top, row.Right - 8, row.Bottom), FItems[size_t(i)],
           {tfSingleLine, tfVerticalCenter, tfNoPrefix, tfEndEllipsis});
  }

  theme::SetFont(c.Font(), theme::SmallSize, theme::TextFaint);
  TextIn(c, TRect(22, r.Bottom - 52, r.Right - 12, r.Bottom - 14),
         u"Click a page, or use the Up and Down keys here.", {tfWordBreak, tfNoPrefix, tfBottom});
}

// --- TScrollView --------------------------------------------------------------------

TScrollView::TScrollView(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + csAcceptsControls);
  SetParentColor(false);
  SetColor(theme::Page);
  // The content surface is owned by the view's owner, not by the view; it is the child that Layout
  // positions.
  FContent = new TSurface(AOwner);
  FContent->SetParent(this);
  SetBounds(0, 0, 300, 200);
}

// Content 1000 tall in a 400-pixel view scrolls up to 600; shorter content gives 0.
int32_t TScrollView::MaxPosition() const { return std::max(0, FContentHeight - ClientHeight()); }

void TScrollView::SetContentHeight(int32_t Value) {
  FContentHeight = std::max(0, Value);
  Layout();
}

void TScrollView::SetPosition(int32_t Value) {
  Value = std::clamp(Value, 0, MaxPosition());
  if (Value == FPosition) return;
  FPosition = Value;
  Layout();
}

// One notch is 60 pixels; positive notches lower the position and so scroll toward the top.
void TScrollView::ScrollWheel(int32_t Notches) { SetPosition(FPosition - Notches * 60); }

void TScrollView::Layout() {
  if (!FContent) return;
  // Re-clamped because the client or content height may have changed since the position was set.
  FPosition = std::clamp(FPosition, 0, MaxPosition());
  // The bar's room is kept even when there is nothing to scroll, so that
  // the content's width does not change with its height.
  FContent->SetBounds(0, -FPosition, std::max(0, ClientWidth() - BarWidth), std::max(FContentHeight, ClientHeight()));
  Invalidate();
}

void TScrollView::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  // Layout runs after every realign, so resizing the view resizes the content and re-clamps the
  // position.
  Layout();
}

TRect TScrollView::ThumbRect() const {
  const int h = ClientHeight(), max = MaxPosition();
  if (max <= 0 || FContentHeight <= 0) return TRect();
  // The thumb's height is the visible share of the track, at least 32: a 400-pixel view over 1000
  // of content gives 160. At position 300 of 600 its top is 240 * 300 / 600 = 120. The 64-bit
  // products keep tall content from overflowing.
  const int thumb = std::max(32, int(int64_t(h) * h / FContentHeight));
  const int top = int(int64_t(h - thumb) * FPosition / max);
  // The thumb is inset 3 pixels at the sides and 2 at the ends.
  return TRect(ClientWidth() - BarWidth + 3, top + 2, ClientWidth() - 3, top + thumb - 2);
}

void TScrollView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Only presses in the bar's column count, and only when there is something to scroll.
  if (Button == mbLeft && MaxPosition() > 0 && X >= ClientWidth() - BarWidth) {
    const TRect t = ThumbRect();
    // A press on the thumb starts a drag, keeping the grab offset. Elsewhere on the track the view
    // pages by nine tenths of its height toward the press: 360 pixels in a 400-pixel view.
    if (Y >= t.Top && Y < t.Bottom)
      FDragOffset = Y - t.Top;
    else
      SetPosition(FPosition + (Y < t.Top ? -ClientHeight() : ClientHeight()) * 9 / 10);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TScrollView::MouseMove(TShiftState Shift, int X, int Y) {
  if (FDragOffset >= 0) {
    const int h = ClientHeight();
    const TRect t = ThumbRect();
    // travel is the client height less the thumb's full height; the position is the thumb's top
    // scaled from travel back to MaxPosition, the inverse of ThumbRect.
    const int travel = h - (t.Height() + 4);
    if (travel > 0) SetPosition(int(int64_t(Y - FDragOffset) * MaxPosition() / travel));
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TScrollView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // -1 ends the drag, and MouseMove ignores negative offsets.
  if (Button == mbLeft) FDragOffset = -1;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TScrollView::Paint() {
  // With nothing to scroll, neither track nor thumb is painted.
  if (MaxPosition() <= 0) return;
  TCanvas& c = Canvas();
  const TRect track(ClientWidth() - BarWidth, 0, ClientWidth(), ClientHeight());
  c.Brush().SetColor(theme::Well);
  c.FillRect(track);
  // The thumb darkens while it is dragged.
  FillRound(c, ThumbRect(), 3.0f, FDragOffset >= 0 ? theme::TextFaint : theme::LineStrong, clNone);
}

bool WheelScrollAt(TPoint ScreenPos, int32_t Notches) {
  // Walks up the parent chain from the control under the point, disabled controls included, to the
  // nearest scroll view; returns false when there is none.
  for (TControl* c = FindDragTarget(ScreenPos, true); c; c = c->Parent()) {
    if (auto* v = dynamic_cast<TScrollView*>(c)) {
      v->ScrollWheel(Notches);
      return true;
    }
  }
  return false;
}

namespace theme {

void SetFont(TFont& Font, int32_t Size, TColor Color, TFontStyles Style) {
  Font.SetName(FontName);
  Font.SetSize(Size);
  Font.SetColor(Color);
  Font.SetStyle(Style);
}

}  // namespace theme

}  // namespace gallery
