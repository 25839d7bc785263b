#include "src/controls/uKwCustomButton.h"

#include <algorithm>

#include "platform/text/DrawText.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "src/foundation/uKwComm.h"

namespace riduze {

using namespace win;
using gr32::TBitmap32;
using gr32::TColor32;

namespace {

// The caption colour of a disabled button.
constexpr TColor32 kDisabledText = 0xFFB2B2B2;
// The frame drawn around a button while it is designed.
constexpr TColor32 kDesignFrame = gr32::Color32(23, 180, 187, 176);
// The accelerator clicks at most once in this many milliseconds.
constexpr uint64_t kAccelRepeatMs = 100;
constexpr uint32_t kRepeatIntervalMs = 10;
constexpr uint32_t kRepeatDelayMs = 300;

}  // namespace

// --- TKwBtnItemOffset -------------------------------------------------------------------

void TKwBtnItemOffset::Assign(const TPersistent* Source) {
  if (const auto* o = dynamic_cast<const TKwBtnItemOffset*>(Source)) {
    SetX(o->FX);
    SetY(o->FY);
    return;
  }
  TPersistent::Assign(Source);
}

void TKwBtnItemOffset::SetX(int32_t Value) {
  if (Value == FX) return;
  FX = Value;
  if (FOwner) FOwner->Invalidate();
}

void TKwBtnItemOffset::SetY(int32_t Value) {
  if (Value == FY) return;
  FY = Value;
  if (FOwner) FOwner->Invalidate();
}

// --- construction ---------------------------------------------------------------------

TRiDuzeCustomButton::TRiDuzeCustomButton(vcl::TComponent* AOwner) : TRiDuzeCustomControl(AOwner) {
  // No csClickEvents: the button decides itself when a release clicks.
  SetControlStyle(vcl::TControlStyle{vcl::csCaptureMouse, vcl::csSetCaption, vcl::csDoubleClicks,
                                     vcl::csReplicatable, vcl::csReflector});
  FHotFont = std::make_unique<vcl::TFont>();
  FLayers = std::make_unique<TPngPictures>();
  FLayers->SetPicturesChanged([this](TObject* Sender) { PictureChanged(Sender); });
  FPictures = std::make_unique<TPngPictures>();
  FPictures->SetPicturesChanged([this](TObject* Sender) { PictureChanged(Sender); });
  FDropdownMenuPictures = std::make_unique<TPngPictures>();
  FDropdownMenuPictures->SetImage(u"RiDuzeDropdownMenu");
  FDropdownMenuPictures->SetCount(4);
  SetTabStop(true);
  SetAutoInvalidate(true);
  SetBounds(Left(), Top(), 75, 25);
  FImageOffset = std::make_unique<TKwBtnItemOffset>(this);
  FCaptionOffset = std::make_unique<TKwBtnItemOffset>(this);
  FLayersOffset = std::make_unique<TKwBtnItemOffset>(this);
  FDropdownMenuOffset = std::make_unique<TKwBtnItemOffset>(this);
  FDropdownMenuOffset->SetX(-4);
  FDropdownMenuOffset->SetY(-4);
  FTimer = std::make_unique<TSimpleTimer>(kRepeatIntervalMs, [this](TObject* Sender) { DoOnTimer(Sender); });
  FActiveCycleDown =
      std::make_unique<TSimpleTimer>(kRepeatDelayMs, [this](TObject* Sender) { DoOnActiveCycleDownTimer(Sender); });
}

TRiDuzeCustomButton::~TRiDuzeCustomButton() {
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
}

void TRiDuzeCustomButton::CreateWnd() {
  TRiDuzeCustomControl::CreateWnd();
  FActive = FDefault;
}

// --- properties --------------------------------------------------------------------------

void TRiDuzeCustomButton::SetDown(bool Value) {
  if (Value == FDown) return;
  FDown = Value;
  if (Value) TurnSiblingsOff();
  Invalidate();
}

void TRiDuzeCustomButton::SetGroupIndex(int32_t Value) {
  FGroupIndex = Value;
  Invalidate();
}

void TRiDuzeCustomButton::SetDefault(bool Value) {
  FDefault = Value;
  // Every button of the form works out again which one answers Enter.
  if (HandleAllocated() && FCanFocused)
    if (vcl::TCustomForm* form = vcl::GetParentForm(this))
      form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
}

void TRiDuzeCustomButton::SetDropdownMenu(vcl::TPopupMenu* Value) {
  if (Value == FDropdownMenu) return;
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = Value;
  if (FDropdownMenu) FDropdownMenu->FreeNotification(this);
  UpdateDropdownMenuRect();
  Invalidate();
}

void TRiDuzeCustomButton::UpdateDropdownMenuRect() {
  if (!FDropdownMenu) {
    // No area: nothing is over it or pressed in it (a press there would
    // otherwise try to open a menu that is gone).
    FDropdownMenuRect = TRect{};
    FMouseInDropdownMenuRect = false;
    FPressedInDropdownMenuRect = false;
    return;
  }
  FDropdownMenuRect = ClientRect();
  FDropdownMenuRect.Left =
      FDropdownMenuRect.Right - FDropdownMenuPictures->GetSingleWidth() - GetDPIScaledPixels(this, 2);
}

void TRiDuzeCustomButton::SetDropdownMenuOffset(const TKwBtnItemOffset* Value) { FDropdownMenuOffset->Assign(Value); }

void TRiDuzeCustomButton::SetLayerMode(bool Value) {
  if (Value == FLayerMode) return;
  FLayerMode = Value;
  Invalidate();
}

void TRiDuzeCustomButton::SetLayersOffset(const TKwBtnItemOffset* Value) {
  if (Value->X() == FLayersOffset->X() && Value->Y() == FLayersOffset->Y()) return;
  FLayersOffset->Assign(Value);
  Invalidate();
}

void TRiDuzeCustomButton::SetImageOffset(const TKwBtnItemOffset* Value) {
  FImageOffset->Assign(Value);
  Invalidate();
}

void TRiDuzeCustomButton::SetCaptionOffset(const TKwBtnItemOffset* Value) {
  FCaptionOffset->Assign(Value);
  Invalidate();
}

void TRiDuzeCustomButton::SetCaptionVisible(bool Value) {
  FCaptionVisible = Value;
  Invalidate();
}

void TRiDuzeCustomButton::SetStreach(bool Value) {
  if (Value == FStreach) return;
  FStreach = Value;
  Invalidate();
}

void TRiDuzeCustomButton::SetShowFocusFrame(bool Value) {
  if (Value == FShowFocusFrame) return;
  FShowFocusFrame = Value;
  Invalidate();
}

void TRiDuzeCustomButton::SetOnCustomPaint(TCustomPaintEvent Value) { FOnCustomPaint = std::move(Value); }

void TRiDuzeCustomButton::PictureChanged(TObject*) { Invalidate(); }

void TRiDuzeCustomButton::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
  TRiDuzeCustomControl::Notification(AComponent, Operation);
  if (Operation == vcl::opRemove && AComponent == FDropdownMenu) {
    FDropdownMenu = nullptr;
    UpdateDropdownMenuRect();
    Invalidate();
  }
}

// --- the look ----------------------------------------------------------------------------

TKwButtonLook TRiDuzeCustomButton::Look() const {
  // A disabled button looks disabled also under the mouse.
  if (!Enabled()) return TKwButtonLook::Disabled;
  if (FMouseIn && !FDown) return TKwButtonLook::Hot;
  if (FMouseDown || FDown) return TKwButtonLook::Pressed;
  return TKwButtonLook::Normal;
}

bool TRiDuzeCustomButton::GetLookImage(TPngPictures& Strip, TKwButtonLook ALook, TRiDuzeImage* Dest) {
  if (!Strip.Active()) return false;
  switch (ALook) {
    case TKwButtonLook::Hot: return Strip.GetHotImage(Dest);
    case TKwButtonLook::Pressed: return Strip.GetPressedImage(Dest);
    case TKwButtonLook::Disabled: return Strip.GetDisableImage(Dest);
    case TKwButtonLook::Normal: break;
  }
  return Strip.GetNormalImage(Dest);
}

void TRiDuzeCustomButton::ScaleControlsForDpi(int32_t NewPPI) {
  TRiDuzeCustomControl::ScaleControlsForDpi(NewPPI);
  UpdateDropdownMenuRect();
}

// --- drawing -----------------------------------------------------------------------------

void TRiDuzeCustomButton::DrawBody(TBitmap32* Bmp32) {
  rtl::TUpdateGuard<TBitmap32> update(*Bmp32);
  const TRect R = ClientRect();
  TRect T = R, I = R;
  T.Left += GetDPIScaledPixels(this, FCaptionOffset->X());
  T.Top += GetDPIScaledPixels(this, FCaptionOffset->Y());
  I.Left += GetDPIScaledPixels(this, FImageOffset->X());
  I.Top += GetDPIScaledPixels(this, FImageOffset->Y());
  const TKwButtonLook look = Look();
  const bool face = GetLookImage(*FPictures, look, &FFace);
  if (look == TKwButtonLook::Pressed) {
    T.Left += FPressedOffset + 1;
    T.Bottom += FPressedOffset;
    I.Left += FPressedOffset;
    I.Bottom += FPressedOffset;
  }
  if (face) {
    FFace.SetDrawMode(gr32::dmBlend);
    if (FStreach)
      Bmp32->Draw(R, FFace.BoundsRect(), FFace);
    else
      Bmp32->Draw(I.Left, I.Top, FFace);
  }
  if (FLayerMode) DrawLayers(Bmp32);
  DrawDropdownMenu(Bmp32);
  if (FCaptionVisible) DrawCaption(Bmp32, T, look);
  FinishBody(Bmp32, true);
}

void TRiDuzeCustomButton::DrawCaption(TBitmap32* Bmp32, TRect T, TKwButtonLook ALook) {
  if (Caption().empty()) return;
  SetDPIScaledFont(&Font(), FHotFont.get());
  const text::TFontDesc font = (ALook == TKwButtonLook::Hot ? *FHotFont : Font()).Desc();
  const TColor32 color = ALook == TKwButtonLook::Disabled ? kDisabledText : gr32::Color32(font.Color);
  uint32_t format = text::DT_CENTER | text::DT_VCENTER | text::DT_SINGLELINE | text::DT_WORDBREAK;
  if (FWordWrap) {
    format = text::DT_CENTER | text::DT_VCENTER | text::DT_WORDBREAK;
    // Measured at the width it is drawn in, so the lines break where they
    // will be drawn and the block is centred as a whole.
    const TSize size = text::MeasureText(Caption(), format, font, std::max(1, T.Width()));
    T.Top += (T.Height() - size.cy) / 2;
  }
  text::DrawText(*Bmp32, Caption(), T, format, font, color);
}

void TRiDuzeCustomButton::FinishBody(TBitmap32* Bmp32, bool WithFocusFrame) {
  if (Designing()) Bmp32->FrameRectTS(0, 0, Bmp32->Width(), Bmp32->Height(), kDesignFrame);
  if (WithFocusFrame) DrawFocusFrame(Bmp32);
  if (FOnCustomPaint) FOnCustomPaint(this, Bmp32);
}

void TRiDuzeCustomButton::DrawLayers(TBitmap32* Bmp32) {
  const TKwButtonLook look = Look();
  if (!GetLookImage(*FLayers, look, &FPart)) return;
  int32_t x = GetDPIScaledPixels(this, FLayersOffset->X());
  int32_t y = GetDPIScaledPixels(this, FLayersOffset->Y());
  if (look == TKwButtonLook::Pressed) {
    x += FPressedOffset;
    y += FPressedOffset;
  }
  FPart.SetDrawMode(gr32::dmBlend);
  Bmp32->Draw(x, y, FPart);
}

void TRiDuzeCustomButton::DrawDropdownMenu(TBitmap32* Bmp32) {
  if (!FDropdownMenu) return;
  TPngPictures& strip = *FDropdownMenuPictures;
  bool found;
  if (FPressedInDropdownMenuRect)
    found = strip.GetPressedImage(&FPart);
  else if (FMouseInDropdownMenuRect)
    found = strip.GetHotImage(&FPart);
  else
    found = strip.GetNormalImage(&FPart);
  if (!found) return;
  std::unique_ptr<TRiDuzeImage> part(
      SpliteImgCenterPart(&FPart, Height() - GetDPIScaledPixels(this, 4), FPart.Width()));
  if (!part) return;
  part->SetDrawMode(gr32::dmBlend);
  Bmp32->Draw(FDropdownMenuRect.Left, (Height() - part->Height()) / 2, *part);
}

// --- groups and clicks -------------------------------------------------------------------

void TRiDuzeCustomButton::TurnSiblingsOff() {
  vcl::TWinControl* p = Parent();
  if (!p) return;
  for (int i = 0; i < p->ControlCount(); ++i) {
    auto* b = dynamic_cast<TRiDuzeCustomButton*>(p->Controls(i));
    if (b && b != this && b->FGroupIndex == FGroupIndex) b->SetDown(false);
  }
}

void TRiDuzeCustomButton::Click() {
  FLastClick = GetTickCount64();
  FClickedOnce = true;
  if (FCanFocused)
    if (vcl::TCustomForm* form = vcl::GetParentForm(this))
      if (form->FormState().Contains(vcl::fsModal)) form->SetModalResult(FModalResult);
  TRiDuzeCustomControl::Click();
}

void TRiDuzeCustomButton::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
  // Only the left button latches a group (a right click opens a context menu).
  if (!FIgnoreMouse && Button == vcl::mbLeft && FGroupIndex > 0 && !FDown && !FAllowAllUp) SetDown(true);
  TRiDuzeCustomControl::MouseDown(Button, Shift, X, Y);
}

// --- timers ------------------------------------------------------------------------------

void TRiDuzeCustomButton::StopTimers() {
  FActiveCycleDown->SetEnabled(false);
  FTimer->SetEnabled(false);
}

void TRiDuzeCustomButton::DoOnTimer(TObject*) {
  if (FCycleDownClick && FOnCycleDownClick) FOnCycleDownClick(this);
}

void TRiDuzeCustomButton::DoOnActiveCycleDownTimer(TObject*) {
  FActiveCycleDown->SetEnabled(false);
  FTimer->SetEnabled(true);
}

// --- mouse -------------------------------------------------------------------------------

bool TRiDuzeCustomButton::IsMouseMessage(UINT Msg) const {
  switch (Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: return true;
    default: return false;
  }
}

void TRiDuzeCustomButton::PressOnFace(TMessage& M) {
  if (FMouseInDropdownMenuRect && FDropdownMenu) {
    OpenDropdownMenu();
    return;
  }
  if (FDropdownMenuRect.Contains(PointFromLParam(M.LParam))) return;
  const bool openMenu = !OnClick() && FDropdownMenu;
  FActiveCycleDown->SetEnabled(true);
  FMouseDown = true;
  if (!FDown && !FAllowAllUp) {
    FMouseIn = true;
    SetDown(true);
  }
  Invalidate();
  if (openMenu) OpenDropdownMenu();
}

void TRiDuzeCustomButton::OpenDropdownMenu() {
  if (!FDropdownMenu) return;
  FPressedInDropdownMenuRect = true;
  Invalidate();
  TPoint at{Left() + FDropdownMenuOffset->X(), Top() + Height() + FDropdownMenuOffset->Y()};
  if (Parent()) at = Parent()->ClientToScreen(at);
  FDropdownMenu->Popup(at.X, at.Y);
  SetDown(false);
  // The menu's loop took the release: the press is over, so the pressed
  // look and the repeat must not outlive it.
  FMouseDown = false;
  FPressedInDropdownMenuRect = false;
  StopTimers();
  Invalidate();
}

void TRiDuzeCustomButton::ReleaseMouse(TMessage&) {
  StopTimers();
  FMouseDown = false;
  const bool wasDown = FDown;
  POINT cursor;
  GetCursorPos(&cursor);
  FMouseIn = HandleAllocated() && WindowFromPoint(cursor) == FHandle;
  if (FGroupIndex == 0) {
    if (FMouseIn) {
      SetDown(false);
      if (wasDown || !FDropdownMenu) Click();
    } else {
      FDown = false;
    }
  } else if (FMouseIn) {
    SetDown(FAllowAllUp ? !FDown : true);
    Click();
  }
  if (HandleAllocated() && Visible()) Invalidate();
  if (FDropdownMenu) {
    FPressedInDropdownMenuRect = false;
    Invalidate();
  }
}

// --- focus and dialog keys ---------------------------------------------------------------

void TRiDuzeCustomButton::FocusChanged(TMessage& M) {
  auto* focused = reinterpret_cast<vcl::TWinControl*>(M.LParam);
  auto* button = dynamic_cast<TRiDuzeCustomButton*>(focused);
  FActive = button ? button == this : FDefault;
  if (FCanFocused && FDefault) {
    if (button && button != this && FMouseIn) {
      FMouseIn = false;
      Invalidate();
    } else if (!button && !FMouseIn) {
      Invalidate();
    }
  }
  TRiDuzeCustomControl::WndProc(M);
}

void TRiDuzeCustomButton::DialogKey(TMessage& M) {
  const WORD key = WORD(M.WParam);
  const vcl::TShiftState shift = vcl::KeyDataToShiftState(M.LParam);
  const bool plain = !shift.Contains(vcl::ssShift) && !shift.Contains(vcl::ssCtrl) && !shift.Contains(vcl::ssAlt);
  // A hidden default button (on another page, say) must not answer Enter:
  // the one that can take the focus does.
  if ((key == VK_RETURN && FActive && CanFocus()) || (key == VK_ESCAPE && FCancel && FCanFocused && plain && CanFocus())) {
    Click();
    M.Result = 1;
    return;
  }
  TRiDuzeCustomControl::WndProc(M);
}

void TRiDuzeCustomButton::DialogChar(TMessage& M) {
  if (vcl::IsAccel(WORD(M.WParam), Caption()) && CanFocus() && FCanFocused) {
    if (FCycleDownClick || !FClickedOnce || GetTickCount64() - FLastClick >= kAccelRepeatMs) Click();
    M.Result = 1;
    return;
  }
  TRiDuzeCustomControl::WndProc(M);
}

// --- keys --------------------------------------------------------------------------------
// Here rather than after WM_KEYDOWN's handling: a key the form took as a
// dialog key (Enter for the active button) never reaches KeyDown, so it
// clicks once; and a key OnKeyDown cleared does nothing.

void TRiDuzeCustomButton::KeyDown(WORD& Key, vcl::TShiftState Shift) {
  TRiDuzeCustomControl::KeyDown(Key, Shift);
  if (!FCanFocused) return;
  if (Key == VK_SPACE)
    SetDown(true);
  else if (Key == VK_RETURN)
    Click();
}

void TRiDuzeCustomButton::KeyUp(WORD& Key, vcl::TShiftState Shift) {
  TRiDuzeCustomControl::KeyUp(Key, Shift);
  if (FCanFocused && Key == VK_SPACE) {
    SetDown(false);
    Click();
  }
}

// --- the window procedure ----------------------------------------------------------------

void TRiDuzeCustomButton::WndProc(TMessage& M) {
  if (FIgnoreMouse && IsMouseMessage(M.Msg)) {
    TRiDuzeCustomControl::WndProc(M);
    return;
  }
  switch (M.Msg) {
    case CM_MOUSEENTER:
      if (!Designing() && M.LParam == 0) {
        FMouseIn = true;
        Invalidate();
      }
      break;
    case CM_MOUSELEAVE:
      if (!Designing() && M.LParam == 0) {
        FMouseDown = false;
        FMouseIn = false;
        FMouseInDropdownMenuRect = false;
        FPressedInDropdownMenuRect = false;
        Invalidate();
      }
      break;
    case WM_MOUSEMOVE:
      TRiDuzeCustomControl::WndProc(M);
      if (FDropdownMenu) {
        const bool in = FDropdownMenuRect.Contains(PointFromLParam(M.LParam));
        if (in != FMouseInDropdownMenuRect) {
          FMouseInDropdownMenuRect = in;
          // The buffer renders again; only the arrow's part reaches the window.
          FBufferValid = false;
          if (HandleAllocated()) InvalidateRect(FHandle, &FDropdownMenuRect, false);
        }
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A double click's second press is a press like the first.
      TRiDuzeCustomControl::WndProc(M);
      PressOnFace(M);
      if (FCanFocused && !Designing() && !Focused() && CanFocus()) SetFocus();
      return;
    case WM_LBUTTONUP:
      TRiDuzeCustomControl::WndProc(M);
      ReleaseMouse(M);
      return;
    case WM_SIZE:
      TRiDuzeCustomControl::WndProc(M);
      UpdateDropdownMenuRect();
      return;
    case CM_FONTCHANGED:
      TRiDuzeCustomControl::WndProc(M);
      Invalidate();
      return;
    case CM_FOCUSCHANGED: FocusChanged(M); return;
    case CM_DIALOGKEY: DialogKey(M); return;
    case CM_DIALOGCHAR: DialogChar(M); return;
    default: break;
  }
  TRiDuzeCustomControl::WndProc(M);
}

}  // namespace riduze
