// The plain frame: non-client size, hit testing and painting for windows
// that keep the system frame. Flat: a one-pixel border in the accent colour
// (grey when inactive), a white caption with the title and three glyph
// buttons, a resize margin of the caption's colour.

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/SysColors.h"
#include "platform/win/Window.h"
#include "platform/win/detail/Kernel.h"

namespace win {

using namespace detail;

namespace {

struct TFrame {
  int Border = 0;   // each side
  int Caption = 0;  // below the top border
  int Edge = 0;     // client edge inside the frame
  bool HasCaption = false;
  bool Tool = false;
};

TFrame FrameOf(const TWnd* W) {
  TFrame f;
  const DWORD st = W->Style, ex = W->ExStyle;
  if (st & WS_THICKFRAME) f.Border = GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
  else if ((st & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME)) f.Border = GetSystemMetrics(SM_CXDLGFRAME);
  else if (st & WS_BORDER) f.Border = 1;
  f.HasCaption = (st & WS_CAPTION) == WS_CAPTION;
  f.Tool = ex & WS_EX_TOOLWINDOW;
  if (f.HasCaption) f.Caption = GetSystemMetrics(f.Tool ? SM_CYSMCAPTION : SM_CYCAPTION);
  if (ex & WS_EX_CLIENTEDGE) f.Edge += 2;
  if (ex & WS_EX_STATICEDGE) f.Edge += 1;
  return f;
}

// The caption's buttons, right to left: close, maximise/restore, minimise.
struct TButtons {
  RECT Close, Max, Min, Icon;
  bool HasClose = false, HasMax = false, HasMin = false, HasIcon = false;
};

constexpr int kButtonWidth = 36;

TButtons ButtonsOf(const TWnd* W, const TFrame& F) {
  TButtons b;
  if (!F.HasCaption) return b;
  const int top = F.Border, h = F.Caption;
  int right = W->Rect.Width() - F.Border;
  if (W->Style & WS_SYSMENU) {
    b.HasClose = true;
    b.Close = {right - kButtonWidth, top, right, top + h};
    right -= kButtonWidth;
    if (!F.Tool && (W->Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
      b.HasMax = b.HasMin = true;
      b.Max = {right - kButtonWidth, top, right, top + h};
      right -= kButtonWidth;
      b.Min = {right - kButtonWidth, top, right, top + h};
    }
    if (!F.Tool) {
      b.HasIcon = true;
      b.Icon = {F.Border + 4, top, F.Border + 4 + 16, top + h};
    }
  }
  return b;
}

void Fill(HDC Dc, const RECT& R, COLORREF C) {
  HBRUSH b = CreateSolidBrush(C);
  FillRect(Dc, &R, b);
  DeleteObject(b);
}

void Line(HDC Dc, int X0, int Y0, int X1, int Y1) {
  MoveToEx(Dc, X0, Y0, nullptr);
  LineTo(Dc, X1, Y1);
}

void Glyph(HDC Dc, const RECT& R, int Kind, COLORREF C) {
  HPEN pen = CreatePen(PS_SOLID, 1, C);
  HGDIOBJ old = SelectObject(Dc, pen);
  const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  switch (Kind) {
    case 0:  // minimise
      Line(Dc, cx - 5, cy, cx + 5, cy);
      break;
    case 1: {  // maximise
      HGDIOBJ ob = SelectObject(Dc, GetStockObject(NULL_BRUSH));
      Rectangle(Dc, cx - 5, cy - 5, cx + 5, cy + 5);
      SelectObject(Dc, ob);
      break;
    }
    case 2: {  // restore
      HGDIOBJ ob = SelectObject(Dc, GetStockObject(NULL_BRUSH));
      Rectangle(Dc, cx - 5, cy - 3, cx + 3, cy + 5);
      Line(Dc, cx - 3, cy - 5, cx + 5, cy - 5);
      Line(Dc, cx + 5, cy - 5, cx + 5, cy + 3);
      Line(Dc, cx - 3, cy - 5, cx - 3, cy - 3);
      Line(Dc, cx + 3, cy + 3, cx + 5, cy + 3);
      SelectObject(Dc, ob);
      break;
    }
    default: {  // close: two diagonals
      for (int i = -5; i <= 5; ++i) {
        SetPixelV(Dc, cx + i, cy + i, C);
        SetPixelV(Dc, cx + i, cy - i, C);
      }
      break;
    }
  }
  SelectObject(Dc, old);
  DeleteObject(pen);
}

}  // namespace

namespace detail {

void DefNcCalcSize(TWnd* W, RECT& R) {
  if (W->Style & WS_MINIMIZE) {
    R.Right = R.Left;
    R.Bottom = R.Top;
    return;
  }
  const TFrame f = FrameOf(W);
  R.Left += f.Border + f.Edge;
  R.Right -= f.Border + f.Edge;
  R.Top += f.Border + f.Caption + f.Edge;
  R.Bottom -= f.Border + f.Edge;
  if (W->Style & WS_VSCROLL) R.Right -= GetSystemMetrics(SM_CXVSCROLL);
  if (W->Style & WS_HSCROLL) R.Bottom -= GetSystemMetrics(SM_CYHSCROLL);
  R.Right = std::max(R.Right, R.Left);
  R.Bottom = std::max(R.Bottom, R.Top);
}

LRESULT DefNcHitTest(TWnd* W, POINT Screen) {
  const RECT sr = ScreenRect(W);
  if (!sr.Contains(Screen)) return HTNOWHERE;
  const POINT p{Screen.X - sr.Left, Screen.Y - sr.Top};
  if (W->Client.Contains(p)) return HTCLIENT;
  if (W->Style & WS_MINIMIZE) return HTCAPTION;
  const TFrame f = FrameOf(W);
  const int w = W->Rect.Width(), h = W->Rect.Height();
  if ((W->Style & WS_THICKFRAME) && !(W->Style & WS_MAXIMIZE)) {
    const int b = f.Border, corner = std::max(b, GetSystemMetrics(SM_CYCAPTION));
    const bool left = p.X < b, right = p.X >= w - b, top = p.Y < b, bottom = p.Y >= h - b;
    if (left || right || top || bottom) {
      const bool nearLeft = p.X < corner, nearRight = p.X >= w - corner;
      const bool nearTop = p.Y < corner, nearBottom = p.Y >= h - corner;
      if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
      if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
      if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
      if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
      if (left) return HTLEFT;
      if (right) return HTRIGHT;
      if (top) return HTTOP;
      return HTBOTTOM;
    }
  }
  if (f.HasCaption && p.Y >= f.Border && p.Y < f.Border + f.Caption && p.X >= f.Border && p.X < w - f.Border) {
    const TButtons b = ButtonsOf(W, f);
    if (b.HasClose && b.Close.Contains(p)) return HTCLOSE;
    if (b.HasMax && b.Max.Contains(p)) return HTMAXBUTTON;
    if (b.HasMin && b.Min.Contains(p)) return HTMINBUTTON;
    if (b.HasIcon && b.Icon.Contains(p)) return HTSYSMENU;
    return HTCAPTION;
  }
  if (W->Style & WS_VSCROLL) {
    RECT v{W->Client.Right, W->Client.Top, W->Client.Right + GetSystemMetrics(SM_CXVSCROLL), W->Client.Bottom};
    if (v.Contains(p)) return HTVSCROLL;
  }
  if (W->Style & WS_HSCROLL) {
    RECT hs{W->Client.Left, W->Client.Bottom, W->Client.Right, W->Client.Bottom + GetSystemMetrics(SM_CYHSCROLL)};
    if (hs.Contains(p)) return HTHSCROLL;
  }
  return HTBORDER;
}

void DefNcPaint(TWnd* W, HDC Dc) {
  if (!Dc) return;
  const TFrame f = FrameOf(W);
  const int w = W->Rect.Width(), h = W->Rect.Height();
  if (w <= 0 || h <= 0 || (f.Border == 0 && f.Caption == 0 && f.Edge == 0 && !(W->Style & (WS_VSCROLL | WS_HSCROLL))))
    return;
  TDCSaver keep(Dc);
  ExcludeClipRect(Dc, W->Client.Left, W->Client.Top, W->Client.Right, W->Client.Bottom);
  const bool active = W->NcActive;
  const COLORREF face = GetSysColor(COLOR_WINDOW);
  const COLORREF line = active ? GetSysColor(COLOR_ACTIVECAPTION) : GetSysColor(COLOR_ACTIVEBORDER);
  const COLORREF text = active ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_INACTIVECAPTIONTEXT);
  // The margin and caption in the face colour, then the outline.
  Fill(Dc, RECT{0, 0, w, h}, face);
  if (f.Border > 0) {
    HBRUSH b = CreateSolidBrush(line);
    RECT all{0, 0, w, h};
    FrameRect(Dc, &all, b);
    DeleteObject(b);
  }
  if (f.Edge > 0) {
    RECT e{W->Client.Left - f.Edge, W->Client.Top - f.Edge, W->Client.Right + f.Edge, W->Client.Bottom + f.Edge};
    HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    FrameRect(Dc, &e, b);
    DeleteObject(b);
  }
  if (W->Style & WS_VSCROLL)
    Fill(Dc, RECT{W->Client.Right, W->Client.Top, W->Client.Right + GetSystemMetrics(SM_CXVSCROLL), W->Client.Bottom},
         GetSysColor(COLOR_BTNFACE));
  if (W->Style & WS_HSCROLL)
    Fill(Dc, RECT{W->Client.Left, W->Client.Bottom, W->Client.Right, W->Client.Bottom + GetSystemMetrics(SM_CYHSCROLL)},
         GetSysColor(COLOR_BTNFACE));
  if (!f.HasCaption) return;
  const TButtons b = ButtonsOf(W, f);
  int textLeft = f.Border + 8;
  if (b.HasIcon) {
    // A small square mark stands for the window's icon.
    RECT i = b.Icon;
    const int cy = (i.Top + i.Bottom) / 2;
    Fill(Dc, RECT{i.Left + 2, cy - 6, i.Left + 14, cy + 6}, line);
    Fill(Dc, RECT{i.Left + 4, cy - 3, i.Left + 12, cy + 4}, face);
    textLeft = i.Right + 6;
  }
  int textRight = w - f.Border - 4;
  if (b.HasMin) textRight = b.Min.Left;
  else if (b.HasClose) textRight = b.Close.Left;
  RECT tr{textLeft, f.Border, textRight, f.Border + f.Caption};
  SetBkMode(Dc, TRANSPARENT);
  SetTextColor(Dc, text);
  HGDIOBJ of = SelectObject(Dc, GetStockObject(DEFAULT_GUI_FONT));
  DrawText(Dc, W->Text, &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
  SelectObject(Dc, of);
  if (b.HasMin) Glyph(Dc, b.Min, 0, text);
  if (b.HasMax) Glyph(Dc, b.Max, (W->Style & WS_MAXIMIZE) ? 2 : 1, text);
  if (b.HasClose) Glyph(Dc, b.Close, 3, text);
}

}  // namespace detail

}  // namespace win
