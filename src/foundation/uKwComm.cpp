/*
 * Collects helpers shared by the components: DPI functions that scale by a factor of 1, UTF-8 file
 * input and output, line-range extraction, path normalisation, monitor work areas through
 * replaceable function pointers, parent-background capture, text measurement, and colour and image
 * conversion. In the background path, GetParentImage copies a skinned form's or a background
 * source's picture when one is usable. Otherwise PaintParentBackground makes the parent and the
 * graphic siblings behind the control paint into the target DC, marked with csPaintCopy and with
 * the DC state saved and the origin shifted. PaintControls builds on this by composing every
 * non-windowed child over its parent image in a memory bitmap before copying it to the DC.
 */
#include "src/foundation/uKwComm.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/codecs/Jpeg.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gr32/Blend.h"
#include "platform/gr32/BoxBlur.h"
#include "platform/gr32/Paths.h"
#include "platform/gr32/Polygons.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/DrawText.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/TextOutput.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Input.h"
#include "platform/win/WindowManager.h"
#include "src/foundation/uRiDuzeHelper.h"

namespace riduze {

bool AppIsHighDPIMode() { return false; }
// Follows GetDPIScaleValue, which returns 1.0 here, so this is false as well.
bool AppInHighDPIMode() { return GetDPIScaleValue(nullptr) > 1.0; }
double GetDPIScaleValue(const vcl::TControl*) { return 1.0; }
int32_t GetDPIScaledPixels(const vcl::TControl*, int32_t Pixels) { return Pixels; }
// The point and rectangle overloads pass each coordinate through the integer overload, which
// returns it unchanged.
rtl::TPoint GetDPIScaledPixels(const vcl::TControl* Control, const rtl::TPoint& P) {
  return {GetDPIScaledPixels(Control, P.X), GetDPIScaledPixels(Control, P.Y)};
}
rtl::TRect GetDPIScaledPixels(const vcl::TControl* Control, const rtl::TRect& R) {
  return {GetDPIScaledPixels(Control, R.Left), GetDPIScaledPixels(Control, R.Top),
          GetDPIScaledPixels(Control, R.Right), GetDPIScaledPixels(Control, R.Bottom)};
}
int32_t GetDPIScaledFontSize(const vcl::TControl*, int32_t Size) { return Size; }
void SetDPIScaledFont(const vcl::TControl*, vcl::TFont*) {}
void SetDPIScaledFont(vcl::TFont*, vcl::TFont*) {}
bool GetDPIScaledImageList(const vcl::TControl*, const vcl::TCustomImageList*, int32_t, gr32::TBitmap32*) {
  return false;
}

String ReadUTF8File(const String& FileName) {
  // A missing file raises EFileNotFound before the stream is opened; the whole file is then read
  // into one buffer sized from the stream.
  if (!rtl::FileExists(FileName)) throw rtl::EFileNotFound(u"File does not exist: " + FileName);
  rtl::TFileStream f(FileName, rtl::fmOpenRead | rtl::fmShareDenyNone);
  std::string bytes(static_cast<size_t>(f.Size()), '\0');
  f.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  std::string_view view(bytes);
  // A leading three-byte marker is dropped, so it does not end up at the start of the converted
  // text.
  if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
  return rtl::UTF8ToString(view);
}

void WriteUTF8File(const String& AStr, const String& FileName) {
  // Goes through a string list, so the text is split into lines and written by SaveToFile, with
  // that method's encoding and line breaks.
  vcl::TStringList lines;
  lines.SetText(AStr);
  lines.SaveToFile(FileName);
}

bool ExtractBetweenStrings(vcl::TStrings* AStrings, vcl::TStrings* ResultStrings, const String& StartStr,
                           const String& EndStr, bool CaseSensitive) {
  if (AStrings == nullptr || AStrings->Count() == 0 || ResultStrings == nullptr) return false;
  // Lines and markers are compared trimmed, and upper-cased unless CaseSensitive is set.
  auto key = [CaseSensitive](const String& s) {
    String t = rtl::Trim(s);
    return CaseSensitive ? t : rtl::UpperCase(t);
  };
  const String start = key(StartStr);
  const String end = key(EndStr);
  int first = -1;
  int last = -1;
  for (int i = 0; i < AStrings->Count(); ++i) {
    const String line = key(AStrings->Strings(i));
    // The end marker counts only after a start line has been seen, and a later start line moves
    // first forward: the lines START, a, START, b, END give START, b, END.
    if (first >= 0 && line == end) {
      last = i;
      break;
    }
    if (line == start) first = i;
  }
  if (first < 0 || last < 0) return false;
  rtl::TUpdateGuard<vcl::TStrings> update(*ResultStrings);  // a sorted list may refuse a line and raise
  // Both marker lines are included, copied untrimmed as they stand in AStrings.
  for (int i = first; i <= last; ++i) ResultStrings->Add(AStrings->Strings(i));
  return true;
}

String GetAbsolutePathEx(const String& BasePath, const String& RelativePath) {
  // A NUL character in either input gives an empty result.
  if (BasePath.find(u'\0') != String::npos || RelativePath.find(u'\0') != String::npos) return {};
  auto isSep = [](char16_t c) { return c == u'/' || c == u'\\'; };
  const bool relAbsolute = !RelativePath.empty() && isSep(RelativePath.front());
  const String combined = relAbsolute ? RelativePath : BasePath + u"/" + RelativePath;

  std::vector<String> parts;
  String part;
  auto flush = [&] {
    // '..' drops the previous segment and is ignored at the root, while empty and '.' segments
    // vanish. For example, base /a/b with relative ../c/./d gives /a/c/d.
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char16_t c : combined) {
    if (isSep(c)) flush();
    else part.push_back(c);
  }
  flush();

  // The result is rooted only when the combined path begins with a separator, and backslashes come
  // out as /. An empty outcome becomes '.'.
  const bool absolute = !combined.empty() && isSep(combined.front());
  String result = absolute ? u"/" : u"";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += u'/';
    result += parts[i];
  }
  if (result.empty()) result = u".";
  // A result whose UTF-8 form is PATH_MAX bytes or longer is rejected with an empty string.
  if (rtl::UTF8Encode(result).size() >= PATH_MAX) return {};
  return result;
}

String GetExeFolder() {
  char buf[PATH_MAX];
  // readlink does not terminate the buffer, so the returned length bounds the string; a failure
  // falls back to './'.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return u"./";
  return rtl::IncludeTrailingPathDelimiter(rtl::ExtractFileDir(rtl::UTF8ToString(std::string_view(buf, size_t(n)))));
}

// === Geometry, monitors, parent background, text, strings and windows ===============

bool RectInRect(const TRect& R1, const TRect& R2) {
  // Only the top-left and bottom-right corners are tested, under R2's Contains rules for its
  // edges.
  return R2.Contains({R1.Left, R1.Top}) && R2.Contains({R1.Right, R1.Bottom});
}

TRect IntRect(const gr32::TFloatRect& R) {
  // nearbyint rounds in the current rounding mode, which by default sends ties to even: 1.5 gives
  // 2 and 2.5 gives 2.
  const auto round = [](double v) { return int32_t(std::nearbyint(v)); };
  return {round(R.Left), round(R.Top), round(R.Right), round(R.Bottom)};
}

// --- monitors ---------------------------------------------------------------------------

TMonitorFromWindowFunc MonitorFromWindowFunc = &win::MonitorFromWindow;
TGetMonitorInfoFunc GetMonitorInfoFunc = &win::GetMonitorInfo;
TSetLayeredWindowAttributesFunc SetLayeredWindowAttributes = &win::SetLayeredWindowAttributes;
// Starts null, so IsHungAppWindowNT answers false until a function is assigned.
TIsHungAppWindowFunc IsHungAppWindowFunc = nullptr;
bool KW_PlatformIsUnicode = true;

// The per-monitor path needs both more than one monitor and a monitor-info function.
bool CheckMultiMonitors() { return win::GetSystemMetrics(win::SM_CMONITORS) > 1 && GetMonitorInfoFunc; }

TRect GetPrimaryMonitorWorkArea(bool WorkArea) {
  if (WorkArea) {
    win::RECT r;
    // When the system call fails, the full primary screen size is used instead.
    if (win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &r, 0)) return r;
  }
  return {0, 0, win::GetSystemMetrics(win::SM_CXSCREEN), win::GetSystemMetrics(win::SM_CYSCREEN)};
}

TRect GetMonitorWorkArea(win::HWND Wnd, bool WorkArea) {
  if (!CheckMultiMonitors() || !MonitorFromWindowFunc) return GetPrimaryMonitorWorkArea(WorkArea);
  win::MONITORINFO info;
  info.cbSize = sizeof(win::MONITORINFO);
  // MONITOR_DEFAULTTONEAREST yields a monitor even for a window that is off every screen; a null
  // result or a failed info call still falls back to the primary monitor.
  const win::HMONITOR m = MonitorFromWindowFunc(Wnd, MONITOR_DEFAULTTONEAREST);
  if (!m || !GetMonitorInfoFunc(m, &info)) return GetPrimaryMonitorWorkArea(WorkArea);
  return WorkArea ? info.rcWork : info.rcMonitor;
}

// --- parent background ---------------------------------------------------------------------

namespace {

// The parent's PaintWindow, which the component model keeps protected: named
// through a derived class, as the toolkit's own helpers do.
struct TPaintWindowAccess : vcl::TWinControl {
  // The member pointer is taken through the derived class, which the access rules allow for a
  // protected member; the call then runs on the given control.
  static void Paint(vcl::TWinControl* Control, win::HDC DC) { (Control->*(&TPaintWindowAccess::PaintWindow))(DC); }
};

// csPaintCopy on a control for the length of a scope; a mark that was there
// before (a copy being painted further out) stays.
class TPaintCopyMark {
 public:
  explicit TPaintCopyMark(vcl::TControl* Control)
      : FControl(Control), FHadMark(Control->ControlState().Contains(vcl::csPaintCopy)) {
    FControl->SetControlState(FControl->ControlState() + vcl::TControlState{vcl::csPaintCopy});
  }
  ~TPaintCopyMark() {
    if (!FHadMark) FControl->SetControlState(FControl->ControlState() - vcl::TControlState{vcl::csPaintCopy});
  }
  TPaintCopyMark(const TPaintCopyMark&) = delete;
  TPaintCopyMark& operator=(const TPaintCopyMark&) = delete;

 private:
  vcl::TControl* FControl;
  bool FHadMark;
};

// A device context's state saved for the length of a scope.
class TSavedDC {
 public:
  // SaveDC returns 0 on failure, and the destructor restores only a nonzero level.
  explicit TSavedDC(win::HDC DC) : FDC(DC), FLevel(win::SaveDC(DC)) {}
  ~TSavedDC() {
    if (FLevel) win::RestoreDC(FDC, FLevel);
  }
  TSavedDC(const TSavedDC&) = delete;
  TSavedDC& operator=(const TSavedDC&) = delete;

 private:
  win::HDC FDC;
  int FLevel;
};

bool Designing(const vcl::TComponent* C) { return C->ComponentState().Contains(vcl::csDesigning); }

// The parent and the graphic siblings behind Control painted into DC, with
// Control's top-left at DC's logical (0, 0).
void PaintParentBackground(vcl::TControl* Control, win::HDC DC) {
  // Requires Control to have a parent; every caller checks this before calling.
  vcl::TWinControl* parent = Control->Parent();
  win::POINT org;
  win::GetViewportOrgEx(DC, &org);
  const TPaintCopyMark parentMark(parent);
  {
    const TSavedDC saved(DC);
    // Shifting the origin by the control's position lets the parent paint in its own coordinates
    // while the control's top-left lands on the DC's original origin: a control at (40, 10) with
    // origin (0, 0) gets origin (-40, -10).
    win::SetViewportOrgEx(DC, org.X - Control->Left(), org.Y - Control->Top(), nullptr);
    win::IntersectClipRect(DC, 0, 0, parent->ClientWidth(), parent->ClientHeight());
    // Erasing comes before PaintWindow; the saved DC state then drops the clip and the origin
    // again before the siblings are drawn.
    parent->Perform(win::WM_ERASEBKGND, reinterpret_cast<win::WPARAM>(DC), 0);
    TPaintWindowAccess::Paint(parent, DC);
  }
  const TRect self = Control->BoundsRect();
  // Siblings are walked in z-order up to Control itself, so only those behind it are drawn;
  // windowed, hidden and non-overlapping ones are skipped.
  for (int i = 0; i < parent->ControlCount(); ++i) {
    vcl::TControl* c = parent->Controls(i);
    if (c == Control) break;
    TRect overlap;
    if (dynamic_cast<vcl::TWinControl*>(c) || !c->Visible() || !rtl::IntersectRect(overlap, self, c->BoundsRect()))
      continue;
    const TPaintCopyMark mark(c);
    const TSavedDC saved(DC);
    // Each sibling gets an origin at its position relative to Control and a clip of its own size.
    win::SetViewportOrgEx(DC, org.X + c->Left() - Control->Left(), org.Y + c->Top() - Control->Top(), nullptr);
    win::IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
    c->Perform(win::WM_PAINT, reinterpret_cast<win::WPARAM>(DC), 0);
  }
}

// The form skin of Control's parent form with R shifted to the client
// area's place in the skin's picture; nil when the parent is not a skinned
// form.
IKwFormSkin* SkinnedParentForm(vcl::TControl* Control, TRect& R) {
  // Only a direct parent that is a form counts; its skin comes from the record the helper object
  // keeps for the form.
  auto* form = dynamic_cast<vcl::TForm*>(Control->Parent());
  if (!form) return nullptr;
  const PFormSkinHelperData rec = TKwFormSkinHelperObj()->Get(form);
  if (!rec || !rec->RiDuzeObj) return nullptr;
  IKwFormSkin* skin = rec->RiDuzeObj;
  int32_t fw = 0, th = 0;
  // The frame width and title height apply only to a bordered form. A colour skin passes (fw, 0)
  // to IncRect, and a picture skin passes (fw, th).
  if (form->BorderStyle() != vcl::bsNone) {
    fw = skin->FrameWidthInForce();
    th = GetDPIScaledPixels(form, skin->TitleHeight());
  }
  if (skin->Style() == ssColor)
    IncRect(R, fw, 0);
  else if (skin->Style() == ssPicture)
    IncRect(R, fw, th);
  return skin;
}

bool Usable(const gr32::TBitmap32* Picture, const TRect& R) {
  return Picture && !Picture->Empty() && R.Width() > 0 && R.Height() > 0;
}

// Copies Src's SrcRect to Dst at (0, 0), raw, as far as both reach.
void CopyPicturePart(const gr32::TBitmap32& Src, const TRect& SrcRect, gr32::TBitmap32& Dst) {
  TRect s;
  if (!rtl::IntersectRect(s, SrcRect, Src.BoundsRect())) return;
  // dx and dy turn the part of SrcRect that lies outside the picture into an offset in Dst: a
  // SrcRect starting at x = -5 copies from x = 0 of Src to x = 5 of Dst. The width and height are
  // then cut to what Dst can hold.
  const int32_t dx = s.Left - SrcRect.Left, dy = s.Top - SrcRect.Top;
  const int32_t w = std::min(s.Width(), Dst.Width() - dx), h = std::min(s.Height(), Dst.Height() - dy);
  if (w <= 0 || h <= 0) return;
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(Dst.PixelPtr(dx, dy + y), Src.PixelPtr(s.Left, s.Top + y), size_t(w) * sizeof(gr32::TColor32));
  Dst.Changed();
}

void FillWhite(win::HDC DC, const TRect& R) {
  // The brush is created and deleted on every call.
  const win::HBRUSH b = win::CreateSolidBrush(win::RGB(255, 255, 255));
  win::FillRect(DC, &R, b);
  win::DeleteObject(b);
}

}  // namespace

void GetParentImage(vcl::TControl* Control, gr32::TBitmap32* Dest, const TRect& ARect) {
  if (!Dest) return;
  if (!Control || !Control->Parent()) {
    Dest->Clear(0xFFFFFFFF);
    return;
  }
  TRect r = ARect;
  gr32::TBitmap32* picture = nullptr;
  // At design time no picture is consulted, so the parent is always painted. Otherwise a skinned
  // form takes precedence over a parent that supplies its own background picture.
  if (!Designing(Control)) {
    if (IKwFormSkin* skin = SkinnedParentForm(Control, r))
      picture = skin->GetBackgroundPicture();
    else if (auto* source = dynamic_cast<IKwBackgroundPictureSource*>(Control->Parent()))
      picture = source->GetBackgroundPicture();
  }
  // r is ARect, possibly shifted by SkinnedParentForm; a missing or empty picture, or an empty r,
  // falls through to painting.
  if (Usable(picture, r)) {
    CopyPicturePart(*picture, r, *Dest);
    return;
  }
  vcl::TBitmap32Canvas canvas(*Dest);
  const win::HDC dc = canvas.Canvas().Handle();
  // Without a device context nothing is drawn.
  if (!dc) return;
  PaintParentBackground(Control, dc);
  Dest->Changed();
}

void GetParentImage(vcl::TControl* Control, vcl::TCanvas* Dest, const TRect& ARect) {
  if (!Dest) return;
  const win::HDC dc = Dest->Handle();
  if (!dc) return;
  if (!Control || !Control->Parent()) {
    // Only a rectangle of ARect's size at the canvas origin is filled.
    FillWhite(dc, {0, 0, ARect.Width(), ARect.Height()});
    return;
  }
  TRect r = ARect;
  if (!Designing(Control)) {
    // Unlike the bitmap overload, this one uses only a form skin's picture and ignores a parent
    // that is a background picture source.
    if (IKwFormSkin* skin = SkinnedParentForm(Control, r)) {
      const gr32::TBitmap32* picture = skin->GetBackgroundPicture();
      if (Usable(picture, r)) {
        // Draws the picture's part r into the canvas's clip rectangle.
        vcl::DrawTo(*picture, dc, Dest->ClipRect(), r);
        return;
      }
    }
  }
  PaintParentBackground(Control, dc);
}

void GetParentImageEx(vcl::TControl* Control, vcl::TCanvas* Dest) {
  if (!Dest) return;
  const win::HDC dc = Dest->Handle();
  if (!dc) return;
  // Never consults a picture: it paints the parent, or fills a white area of the clip's size when
  // there is no parent.
  if (!Control || !Control->Parent()) {
    const TRect clip = Dest->ClipRect();
    FillWhite(dc, {0, 0, clip.Width(), clip.Height()});
    return;
  }
  PaintParentBackground(Control, dc);
}

void DrawParentImage(vcl::TControl* Control, gr32::TBitmap32* Dest, const TRect& ARect) {
  GetParentImage(Control, Dest, ARect);
}

void DrawParentImage(vcl::TControl* Control, vcl::TCanvas* Dest, const TRect& ARect) {
  GetParentImage(Control, Dest, ARect);
}

void PaintControls(win::HDC DC, vcl::TWinControl* OwnerControl, bool, const TPoint& Offset, uint32_t) {
  if (!DC || !OwnerControl) return;
  // A hidden owner paints nothing except at design time.
  if (!OwnerControl->Visible() && !Designing(OwnerControl)) return;
  std::vector<vcl::TControl*> ready;
  // Keeps only non-windowed children that are visible (or designed), non-empty, not hidden at
  // design time, not being destroyed, and inside the DC's visible area.
  for (int i = 0; i < OwnerControl->ControlCount(); ++i) {
    vcl::TControl* c = OwnerControl->Controls(i);
    const bool designed = Designing(c);
    if (!c->Visible() && !designed) continue;
    if (dynamic_cast<vcl::TWinControl*>(c)) continue;
    if (c->Width() < 1 || c->Height() < 1) continue;
    if (designed && c->ControlStyle().Contains(vcl::csNoDesignVisible)) continue;
    if (c->ComponentState().Contains(vcl::csDestroying)) continue;
    const win::RECT bounds = c->BoundsRect();
    if (!win::RectVisible(DC, &bounds)) continue;
    ready.push_back(c);
  }
  if (ready.empty()) return;

  gr32::TBitmap32 memory;
  // A memory bitmap of the owner's size; if the size or its DC cannot be set up, nothing is
  // painted.
  if (!memory.SetSize(OwnerControl->Width(), OwnerControl->Height())) return;
  const win::TBitmapDC memDC(&memory);
  if (!memDC.Handle()) return;
  const bool paintCopy = OwnerControl->ControlState().Contains(vcl::csPaintCopy);
  // The background behind every child that lets it show through.
  for (vcl::TControl* c : ready) {
    // csOpaque children get no background copy.
    if (c->ControlStyle().Contains(vcl::csOpaque)) continue;
    gr32::TBitmap32 behind;
    if (!behind.SetSize(c->Width(), c->Height())) continue;
    {
      vcl::TBitmap32Canvas canvas(behind);
      vcl::TCanvas& cv = canvas.Canvas();
      // GetParentImage paints the owner and the siblings behind c, unless a skin or source picture
      // is used, so a child's background includes the graphic children before it in z-order.
      GetParentImage(c, &cv, c->BoundsRect());
    }
    const win::TBitmapDC src(behind);
    win::BitBlt(memDC.Handle(), c->Left(), c->Top(), c->Width(), c->Height(), src.Handle(), 0, 0, win::SRCCOPY);
  }
  for (vcl::TControl* c : ready) {
    // csPaintCopy is passed on to each child only while the owner itself carries it.
    std::optional<TPaintCopyMark> mark;
    if (paintCopy) mark.emplace(c);
    const TSavedDC saved(memDC.Handle());
    win::SetViewportOrgEx(memDC.Handle(), c->Left(), c->Top(), nullptr);
    win::IntersectClipRect(memDC.Handle(), 0, 0, c->Width(), c->Height());
    c->Perform(win::WM_PAINT, reinterpret_cast<win::WPARAM>(memDC.Handle()), 0);
  }
  // Compared with the top byte masked off, so the alpha value of the pixel does not matter.
  constexpr gr32::TColor32 kFuchsia = 0xFF00FF;
  for (vcl::TControl* c : ready) {
    // The marker is read where the child was painted in the memory bitmap;
    // Offset only places the copy on DC.
    if ((memory.PixelS(c->Left(), c->Top()) & 0xFFFFFF) == kFuchsia) continue;
    win::BitBlt(DC, c->Left() + Offset.X, c->Top() + Offset.Y, c->Width(), c->Height(), memDC.Handle(), c->Left(),
                c->Top(), win::SRCCOPY);
  }
}

std::unique_ptr<vcl::TBitmap> CopyCanvasRegionToBitmap(vcl::TCanvas* SourceCanvas, const TRect& SourceRect) {
  auto bmp = std::make_unique<vcl::TBitmap>();
  bmp->SetPixelFormat(vcl::pf32bit);
  // Negative sizes become 0. An empty bitmap skips the copy, and a null canvas leaves the new
  // bitmap unfilled.
  bmp->SetSize(std::max(SourceRect.Width(), 0), std::max(SourceRect.Height(), 0));
  if (SourceCanvas && !bmp->Empty())
    win::BitBlt(bmp->Canvas().Handle(), 0, 0, SourceRect.Width(), SourceRect.Height(), SourceCanvas->Handle(),
                SourceRect.Left, SourceRect.Top, win::SRCCOPY);
  return bmp;
}

// --- text ------------------------------------------------------------------------------------

int32_t KwDrawSkinText(win::HDC DC, const String& AText, TRect& Bounds, uint32_t Flag) {
  return win::DrawText(DC, AText, &Bounds, Flag);
}

namespace {
TRect CalcTextRect(win::HDC DC, const String& Str) {
  TRect r{0, 0, 0, 0};
  // DT_CALCRECT makes DrawText only measure, growing r from (0, 0); the width and the height each
  // come from one such call.
  win::DrawText(DC, Str, &r, win::DT_CALCRECT);
  return r;
}
}  // namespace

int32_t CalcTextWidthW(win::HDC DC, const String& Str) { return CalcTextRect(DC, Str).Width(); }
int32_t CalcTextHeightW(win::HDC DC, const String& Str) { return CalcTextRect(DC, Str).Height(); }

// --- strings and colours -----------------------------------------------------------------------

bool IsIntString(const String& Str) {
  if (Str.empty()) return false;
  // Checked in chunks of 5 characters, each of which must parse as an integer: '1234567' is tested
  // as '12345' and '67', so digit strings of any length pass.
  for (size_t i = 0; i < Str.size(); i += 5) {
    int32_t v;
    if (!rtl::TryStrToInt(std::u16string_view(Str).substr(i, 5), v)) return false;
  }
  return true;
}

TColor WebColorToTColor(int32_t webcolor) {
  const uint32_t c = uint32_t(webcolor);
  // With a zero top byte, the low and high bytes swap: 0x112233 becomes 0x332211. Otherwise all
  // four bytes are reversed: 0x11223344 becomes 0x44332211.
  if ((c >> 24) == 0) return TColor(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
  return TColor(((c & 0xFF) << 24) | ((c & 0xFF00) << 8) | ((c >> 8) & 0xFF00) | (c >> 24));
}

void TColor2RGB(TColor Color, uint8_t& R, uint8_t& G, uint8_t& B) {
  const uint32_t c = uint32_t(Color);
  // Red is the low byte and blue the third; the top byte is ignored.
  R = uint8_t(c);
  G = uint8_t(c >> 8);
  B = uint8_t(c >> 16);
}

// --- windows ------------------------------------------------------------------------------------

void BringToFrontEx(win::HWND DestWindow) { win::SetForegroundWindow(DestWindow); }

bool IsHungAppWindowNT(win::HWND Wnd) { return IsHungAppWindowFunc && IsHungAppWindowFunc(Wnd); }

void DisableVclStyles(vcl::TControl*) {}

// --- image objects ---------------------------------------------------------------------------------

std::unique_ptr<vcl::TPngImage> ConvertBmpToPng(vcl::TBitmap* Bmp) {
  if (!Bmp) return nullptr;
  // Bitmaps that are not 32-bit are converted by Assign. 32-bit ones are copied by hand, so the
  // fourth byte of each pixel becomes the PNG's alpha.
  if (Bmp->PixelFormat() != vcl::pf32bit) {
    auto png = std::make_unique<vcl::TPngImage>();
    png->Assign(Bmp);
    return png;
  }
  const int32_t w = Bmp->Width(), h = Bmp->Height();
  auto png = std::make_unique<vcl::TPngImage>(vcl::COLOR_RGBALPHA, 8, w, h);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* src = Bmp->ScanLine(y);
    uint8_t* rgb = png->Scanline(y);
    uint8_t* alpha = png->AlphaScanline(y);
    for (int32_t x = 0; x < w; ++x, src += 4) {
      // The first three bytes of each source pixel go, in the same order, into the PNG's colour
      // row.
      rgb[3 * x] = src[0];
      rgb[3 * x + 1] = src[1];
      rgb[3 * x + 2] = src[2];
      alpha[x] = src[3];
    }
  }
  return png;
}

std::unique_ptr<vcl::TPngImage> GetPngFromImageList(vcl::TCustomImageList* ImageList, int32_t Index) {
  if (!ImageList) return nullptr;
  const int32_t w = ImageList->Width(), h = ImageList->Height();
  vcl::TBitmap bmp;
  if (ImageList->ColorDepth() == vcl::cd32Bit) {
    bmp.SetPixelFormat(vcl::pf32bit);
    bmp.SetSize(w, h);
    // Rows are zeroed first, so pixels the image does not cover stay fully transparent.
    for (int32_t y = 0; y < h; ++y) std::memset(bmp.ScanLine(y), 0, size_t(w) * 4);
    // Canvas drawing would make every touched pixel opaque: the stored
    // straight-alpha pixels are what blending onto transparent black keeps.
    if (const gr32::TBitmap32* image = ImageList->Bitmap32(Index)) {
      // The image is copied as far as both sizes allow; when Bitmap32 returns null, the bitmap
      // stays zeroed.
      const int32_t cw = std::min(w, image->Width()), ch = std::min(h, image->Height());
      for (int32_t y = 0; y < ch; ++y) std::memcpy(bmp.ScanLine(y), image->ScanLine(y), size_t(cw) * 4);
    }
  } else {
    bmp.SetPixelFormat(vcl::pf24bit);
    bmp.SetSize(w, h);
    // Other colour depths draw onto fuchsia, which is also set as the transparent colour.
    bmp.Canvas().Brush().SetColor(vcl::clFuchsia);
    bmp.Canvas().FillRect({0, 0, w, h});
    bmp.SetTransparent(true);
    bmp.SetTransparentColor(vcl::clFuchsia);
    ImageList->Draw(bmp.Canvas(), 0, 0, Index, true);
  }
  return ConvertBmpToPng(&bmp);
}

namespace {
std::unique_ptr<win::gp::TGPImage> GPImageOf(const vcl::TGraphic& Image) {
  rtl::TMemoryStream stream;
  // The graphic is saved to a memory stream and rewound, so the image reads it from the start.
  Image.SaveToStream(stream);
  stream.SetPosition(0);
  return std::make_unique<win::gp::TGPImage>(stream);
}
}  // namespace

std::unique_ptr<win::gp::TGPImage> PngToGPImage(const vcl::TPngImage* Png) {
  return Png ? GPImageOf(*Png) : nullptr;
}

std::unique_ptr<win::gp::TGPImage> BitToGPImage(const vcl::TBitmap* Bmp) {
  return Bmp ? GPImageOf(*Bmp) : nullptr;
}

}  // namespace riduze
