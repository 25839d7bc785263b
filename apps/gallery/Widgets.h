#pragma once
// The plain controls the gallery's shell and pages are made of, on the
// component model's bases. They stand in until the skinned controls land
// and show that the platform under them behaves: alignment, painting by the
// parent, hover, capture and click synthesis, focus and the keyboard.
//
// Contents:
//   TSurface     a windowed panel: a colour, optional edge lines, children
//   TCard        a panel drawn as a rounded card on its parent's colour
//   TTextLabel   a windowless line or paragraph of text
//   TPushButton  a focusable button: hot, pressed, focused, default, disabled
//   TTextEdit    a one-line text field: typing, Backspace, a caret when focused
//   TPageList    the list of page names: hot and selected rows, Up and Down
//   TScrollView  a vertical scroller over a content panel (wheel, track, thumb)
//   FillRound    anti-aliased rounded rectangle on a canvas
//
// Colours are TColors ($00BBGGRR); every control draws in its own client
// coordinates. GUI-thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Set.h"
#include "platform/vcl/Controls.h"

namespace gallery {

using vcl::String;
using vcl::TColor;
using vcl::TRect;

// Fills R rounded by Radius with Fill (clNone: not filled) and strokes its
// inside edge Width pixels wide with Border (clNone: no edge), anti-aliased.
void FillRound(vcl::TCanvas& Canvas, const TRect& R, float Radius, TColor Fill, TColor Border, float Width = 1.0f);

// --- TSurface -----------------------------------------------------------------------
enum class TEdge : uint8_t { Left, Top, Right, Bottom };
using TEdges = rtl::TSet<TEdge>;

class TSurface : public vcl::TCustomControl {
 public:
  explicit TSurface(vcl::TComponent* AOwner);
  String ClassName() const override { return u"TSurface"; }
  // One-pixel lines in EdgeColor along the chosen sides.
  void SetEdges(TEdges Value, TColor EdgeColor);
  // Children are kept Padding pixels from each side.
  void SetPadding(int32_t Value);
  void AdjustClientRect(TRect& Rect) override;

 protected:
  void Paint() override;

 private:
  TEdges FEdges;
  TColor FEdgeColor = vcl::clNone;
  int32_t FPadding = 0;  // pixels inside every side
};

// --- TCard --------------------------------------------------------------------------
// Color stays the parent's (the corners show it); the card is FillColor.
class TCard : public TSurface {
 public:
  explicit TCard(vcl::TComponent* AOwner);
  String ClassName() const override { return u"TCard"; }
  void SetFillColor(TColor Value);
  void SetBorderColor(TColor Value);
  // A heading drawn at the top-left; children should start below HeadingHeight.
  void SetHeading(const String& Value);
  static constexpr int32_t HeadingHeight = 36;

 protected:
  void Paint() override;

 private:
  TColor FFillColor;
  TColor FBorderColor;
  String FHeading;
};

// A card headed Heading on Parent at R, owned by Owner.
TCard* MakeCard(vcl::TComponent* Owner, vcl::TWinControl* Parent, const String& Heading, const TRect& R);

// --- TTextLabel ---------------------------------------------------------------------
enum class TTextAlign : uint8_t { Left, Center, Right };

class TTextLabel : public vcl::TGraphicControl {
 public:
  explicit TTextLabel(vcl::TComponent* AOwner);
  String ClassName() const override { return u"TTextLabel"; }
  void SetAlignment(TTextAlign Value);
  // Wraps at words within the width; otherwise one line, cut with an ellipsis.
  void SetWordWrap(bool Value);
  // Centres a single line vertically.
  void SetLayoutCenter(bool Value);
  void WndProc(vcl::TMessage& Message) override;

 protected:
  void Paint() override;

 private:
  uint32_t Flags() const;
  TTextAlign FAlignment = TTextAlign::Left;
  bool FWordWrap = false;
  bool FLayoutCenter = false;
};

// --- TPushButton --------------------------------------------------------------------
enum class TButtonKind : uint8_t { Plain, Default, Subtle };

class TPushButton : public vcl::TCustomControl {
 public:
  explicit TPushButton(vcl::TComponent* AOwner);
  String ClassName() const override { return u"TPushButton"; }
  TButtonKind Kind() const { return FKind; }
  void SetKind(TButtonKind Value);
  // The look as it is now: for tests and the pages' status texts.
  bool Hot() const { return FHot; }
  bool Pressed() const { return FDown && FHot; }
  int32_t Clicks() const { return FClicks; }

  void WndProc(vcl::TMessage& Message) override;
  void Click() override;
  void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
  void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
  void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
  void KeyDown(win::WORD& Key, vcl::TShiftState Shift) override;
  void KeyUp(win::WORD& Key, vcl::TShiftState Shift) override;

 protected:
  void Paint() override;

 private:
  void SetHot(bool Value);
  TButtonKind FKind = TButtonKind::Plain;
  bool FHot = false;       // the mouse is over the button
  bool FDown = false;      // the left button went down on it and is still down
  bool FSpaceDown = false; // Space went down while focused (click on release)
  int32_t FClicks = 0;
};

// --- TTextEdit ----------------------------------------------------------------------
class TTextEdit : public vcl::TCustomControl {
 public:
  explicit TTextEdit(vcl::TComponent* AOwner);
  String ClassName() const override { return u"TTextEdit"; }
  // Shown in a faint colour while the text is empty.
  void SetPlaceholder(const String& Value);
  // At most this many characters are kept (typing beyond it beeps nothing, it is dropped).
  static constexpr size_t MaxLength = 256;

  void WndProc(vcl::TMessage& Message) override;
  void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
  void KeyDown(win::WORD& Key, vcl::TShiftState Shift) override;
  void KeyPress(vcl::Char& Key) override;

 protected:
  void Paint() override;

 private:
  String FPlaceholder;
  bool FHot = false;
};

// --- TPageList ----------------------------------------------------------------------
class TPageList : public vcl::TCustomControl {
 public:
  explicit TPageList(vcl::TComponent* AOwner);
  String ClassName() const override { return u"TPageList"; }
  void SetItems(std::vector<String> Items);
  int32_t Count() const { return int32_t(FItems.size()); }
  int32_t ItemIndex() const { return FItemIndex; }
  // Selects a row (clamped); OnChange fires when the selection moved.
  void SetItemIndex(int32_t Value);
  // The row's rectangle in client coordinates.
  TRect ItemRect(int32_t Index) const;
  void SetOnChange(vcl::TNotifyEvent Value) { FOnChange = std::move(Value); }
  static constexpr int32_t HeaderHeight = 44;
  static constexpr int32_t RowHeight = 38;

  void WndProc(vcl::TMessage& Message) override;
  void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
  void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
  void KeyDown(win::WORD& Key, vcl::TShiftState Shift) override;

 protected:
  void Paint() override;

 private:
  int32_t RowAt(int Y) const;
  void SetHotIndex(int32_t Value);
  std::vector<String> FItems;
  int32_t FItemIndex = -1;
  int32_t FHotIndex = -1;  // the row under the mouse, -1 for none
  vcl::TNotifyEvent FOnChange;
};

// --- TScrollView --------------------------------------------------------------------
// The content panel is as wide as the view (less the bar) and as tall as
// ContentHeight; the view shows the part at Position. The bar appears only
// when the content is taller than the view.
class TScrollView : public vcl::TCustomControl {
 public:
  explicit TScrollView(vcl::TComponent* AOwner);
  String ClassName() const override { return u"TScrollView"; }
  TSurface* Content() const { return FContent; }
  int32_t ContentHeight() const { return FContentHeight; }
  void SetContentHeight(int32_t Value);
  int32_t Position() const { return FPosition; }
  // Clamped to 0 .. ContentHeight - view height.
  void SetPosition(int32_t Value);
  // Wheel notches (positive: towards the top), three lines of 20 pixels each.
  void ScrollWheel(int32_t Notches);
  static constexpr int32_t BarWidth = 12;

  void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
  void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
  void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;

 protected:
  void Paint() override;
  // Every size change of the view comes through here (with or without a
  // window): the content follows the view's width.
  void AlignControls(vcl::TControl* AControl, TRect& Rect) override;

 private:
  int32_t MaxPosition() const;
  TRect ThumbRect() const;
  void Layout();
  TSurface* FContent = nullptr;  // owned by the view's owner, a child of the view
  int32_t FContentHeight = 0;  // pixels
  int32_t FPosition = 0;       // pixels scrolled from the top
  int32_t FDragOffset = -1;    // while dragging the thumb: mouse y less thumb top; -1 otherwise
};

// Scrolls the scroll view under a screen point (or holding the control
// there) by wheel notches; False when there is none.
bool WheelScrollAt(vcl::TPoint ScreenPos, int32_t Notches);

}  // namespace gallery
