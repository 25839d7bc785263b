/*
 * The gallery's main form and the two ways of driving it. TGalleryForm stacks a header band, a
 * status line, the page list and a page area by alignment. It builds a page's view only when
 * ShowPage first opens it and hides every other built view; the list's change handler leads back
 * into ShowPage. RenderPages works the form on a headless desktop: it opens each page by a click
 * on its list row, lets the page's script act and capture, and writes a PNG. RunWindows shows the
 * form on an X11 display and runs the loop, where a self-test timer clicks another page and checks
 * the result.
 */
#include "apps/gallery/Gallery.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "apps/gallery/Theme.h"
#include "platform/codecs/Png.h"
#include "platform/rtl/String.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/FontRegistry.h"
#include "platform/vcl/Timer.h"
#include "platform/win/Win.h"
#include "src/resources/uRiDuzeResManager.h"

#ifdef RD_HAVE_X11
#include "platform/win/backend/x11/X11Backend.h"
#endif

namespace gallery {

using namespace vcl;

namespace {

// Pixel heights of the header band, the status line and each page's title area; kStatusHeight also
// sizes the status labels and places the resting point.
constexpr int32_t kHeaderHeight = 64;
constexpr int32_t kStatusHeight = 30;
constexpr int32_t kPageHeaderHeight = 86;

// The dark band at the top: the product's mark, name and a line about it.
class THeaderBand : public TSurface {
 public:
  // Removing csAcceptsControls leaves the band a painted surface that takes no child controls.
  explicit THeaderBand(TComponent* AOwner) : TSurface(AOwner) {
    SetColor(theme::Header);
    SetControlStyle(ControlStyle() - csAcceptsControls);
  }

 protected:
  void Paint() override {
    TCanvas& c = Canvas();
    const int32_t mid = ClientHeight() / 2;
    // A 32-pixel square centred on the band's middle line; with the 64-pixel band mid is 32, so
    // the mark spans rows 16 to 48.
    const TRect mark(theme::Margin, mid - 16, theme::Margin + 32, mid + 16);
    FillRound(c, mark, 8.0f, theme::Accent, clNone);
    // Two 12-pixel squares, the second 5 pixels further right and down, so they overlap inside the
    // mark.
    FillRound(c, TRect(mark.Left + 8, mark.Top + 8, mark.Left + 20, mark.Top + 20), 3.0f, theme::AccentText, clNone);
    FillRound(c, TRect(mark.Left + 13, mark.Top + 13, mark.Left + 25, mark.Top + 25), 3.0f, theme::HeaderSubtle,
              clNone);
    c.Brush().SetStyle(bsClear);
    theme::SetFont(c.Font(), theme::TitleSize, theme::HeaderText, {fsBold});
    const int32_t x = mark.Right + 14;
    // Measured while the bold title font is set, so the tagline starts 16 pixels after the title's
    // real end.
    const int32_t titleWidth = c.TextWidth(u"RiDuze Gallery");
    // Centred by half a capital's height; the title sits one pixel above the middle, the smaller
    // lines one pixel below.
    c.TextOut(x, mid - c.TextHeight(u"R") / 2 - 1, u"RiDuze Gallery");
    theme::SetFont(c.Font(), theme::BodySize, theme::HeaderSubtle);
    c.Brush().SetStyle(bsClear);
    c.TextOut(x + titleWidth + 16, mid - c.TextHeight(u"R") / 2 + 1,
              u"Every component of the skin library, live on a form");
    // Built on every paint, so the count follows the images in the store at that moment.
    const String right = u"Default skin  \u00B7  " + rtl::IntToStr(ImageCount()) + u" images";
    c.Brush().SetStyle(bsClear);
    // Right-aligned: x is the client width less the margin and the text's own width.
    c.TextOut(ClientWidth() - theme::Margin - c.TextWidth(right), mid - c.TextHeight(u"R") / 2 + 1, right);
  }

 private:
  // The number of bitmaps in the resource manager's image list, asked for on every paint.
  static int32_t ImageCount() {
    return riduze::TRiDuzeResManagerObj()->ImageList()->Bitmaps()->Count();
  }
};

std::string Lower(std::string S) {
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
  // which it does not accept.
  for (char& c : S) c = char(std::tolower(static_cast<unsigned char>(c)));
  return S;
}

// Pinned fonts make the pictures the same on every machine; without the
// standard fonts the system's are used.
void PinFonts() {
  try {
    text::PinStandardFonts();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gallery: %s; using the system's fonts\n", e.what());
    // Clearing the registry drops whatever the failed pin left, so drawing falls back on the
    // system's fonts.
    text::ResetFontRegistry();
  }
}

}  // namespace

// --- TGalleryForm ----------------------------------------------------------------------

TGalleryForm::TGalleryForm(TComponent* AOwner) : TForm(AOwner) {
  SetName(u"GalleryForm");
  SetCaption(u"RiDuze Gallery");
  SetColor(theme::Page);
  theme::SetFont(Font(), theme::BodySize, theme::Text);
  // The client size is what BuildView and the pages lay out against once the handle exists.
  SetBounds(60, 40, theme::FormWidth, theme::FormHeight);

  // With alignment, the top and bottom bands span the full width; the list on the left and the
  // page area share the height between them.
  FTop = new THeaderBand(this);
  FTop->SetParent(this);
  FTop->SetHeight(kHeaderHeight);
  FTop->SetAlign(alTop);

  FStatus = new TSurface(this);
  FStatus->SetParent(this);
  FStatus->SetColor(theme::Sidebar);
  FStatus->SetEdges({TEdge::Top}, theme::Line);
  FStatus->SetHeight(kStatusHeight);
  FStatus->SetAlign(alBottom);
  FStatusLeft = new TTextLabel(this);
  FStatusLeft->SetParent(FStatus);
  // The labels start one pixel down, below the status bar's top edge line; the right one is
  // anchored right, so it follows the bar when the form is resized.
  FStatusLeft->SetBounds(theme::Margin, 1, 420, kStatusHeight - 1);
  FStatusLeft->SetLayoutCenter(true);
  theme::SetFont(FStatusLeft->Font(), theme::SmallSize, theme::TextMuted);
  FStatusRight = new TTextLabel(this);
  FStatusRight->SetParent(FStatus);
  FStatusRight->SetBounds(FStatus->Width() - theme::Margin - 420, 1, 420, kStatusHeight - 1);
  FStatusRight->SetAnchors({akTop, akRight});
  FStatusRight->SetAlignment(TTextAlign::Right);
  FStatusRight->SetLayoutCenter(true);
  theme::SetFont(FStatusRight->Font(), theme::SmallSize, theme::TextMuted);

  FList = new TPageList(this);
  FList->SetName(u"PageList");
  FList->SetParent(this);
  FList->SetWidth(224);
  FList->SetAlign(alLeft);

  FPageArea = new TSurface(this);
  FPageArea->SetParent(this);
  FPageArea->SetAlign(alClient);

  std::vector<String> names;
  for (const TGalleryPage& p : GalleryPages()) names.push_back(p.Title);
  // Every view starts unbuilt with a null Root; PageCount comes from FViews, so it must be sized
  // before any ShowPage.
  FViews.resize(names.size());
  FList->SetItems(std::move(names));
  FList->SetOnChange([this](TObject*) { ShowPage(FList->ItemIndex()); });
  // Pages lay themselves out in the page area's real size: the window (and
  // with it the client size after the frame) must exist first.
  HandleNeeded();
  // FPageIndex is still -1 here, so page 0 passes the early-return test and gets built.
  ShowPage(0);
}

// The root, header, labels and body are all owned by the form, so they go with it; the page's
// Build only fills the body and header through the context.
void TGalleryForm::BuildView(int32_t Index) {
  const TGalleryPage& page = GalleryPages()[size_t(Index)];
  TPageView& v = FViews[size_t(Index)];
  v.Root = new TSurface(this);
  v.Root->SetParent(FPageArea);
  v.Root->SetAlign(alClient);

  v.Header = new TSurface(this);
  v.Header->SetParent(v.Root);
  v.Header->SetEdges({TEdge::Bottom}, theme::Line);
  v.Header->SetHeight(kPageHeaderHeight);
  v.Header->SetAlign(alTop);
  auto* title = new TTextLabel(this);
  title->SetParent(v.Header);
  theme::SetFont(title->Font(), theme::TitleSize + 1, theme::Text, {fsBold});
  title->SetCaption(page.Title);
  title->SetBounds(theme::Margin + 4, 16, 420, 30);
  auto* summary = new TTextLabel(this);
  summary->SetParent(v.Header);
  theme::SetFont(summary->Font(), theme::BodySize, theme::TextMuted);
  summary->SetCaption(page.Summary);
  // The width comes from the header's width at build time; the right anchor then keeps it tracking
  // later resizes.
  summary->SetBounds(theme::Margin + 4, 50, v.Header->Width() - 2 * theme::Margin - 8, 22);
  summary->SetAnchors({akLeft, akTop, akRight});

  v.Body = new TScrollView(this);
  v.Body->SetParent(v.Root);
  v.Body->SetAlign(alClient);

  TPageContext context(this, v.Body, v.Header);
  page.Build(context);
}

void TGalleryForm::ShowPage(int32_t Index) {
  // Out-of-range indexes and the page already shown are ignored, which also ends the re-entry
  // caused by SetItemIndex below.
  if (Index < 0 || Index >= PageCount() || Index == FPageIndex) return;
  if (!FViews[size_t(Index)].Root) BuildView(Index);
  for (int32_t i = 0; i < PageCount(); ++i)
    if (i != Index && FViews[size_t(i)].Root) FViews[size_t(i)].Root->Hide();
  FViews[size_t(Index)].Root->Show();
  // Set before SetItemIndex, so an OnChange fired by the list sees the same index and returns at
  // once.
  FPageIndex = Index;
  FList->SetItemIndex(Index);
  UpdateStatus();
}

void TGalleryForm::SetEnvironmentText(const String& Value) { FStatusRight->SetCaption(Value); }

void TGalleryForm::UpdateStatus() {
  // One-based for the reader: the fourth of ten pages reads "Page 4 of 10 · " and its title. It is
  // only called after FPageIndex holds a valid page.
  FStatusLeft->SetCaption(u"Page " + rtl::IntToStr(FPageIndex + 1) + u" of " + rtl::IntToStr(PageCount()) +
                          u"  \u00B7  " + GalleryPages()[size_t(FPageIndex)].Title);
}

// The centre of the status bar in screen coordinates, using kStatusHeight rather than the bar's
// measured height.
TPoint TGalleryForm::RestingPoint() const { return FStatus->ClientToScreen({FStatus->Width() / 2, kStatusHeight / 2}); }

void TGalleryForm::WndProc(TMessage& Message) {
  // The wheel reaches the focused control and climbs its parents as
  // CM_MOUSEWHEEL: the form scrolls the page under the mouse, wherever the
  // focus is.
  if (Message.Msg == win::CM_MOUSEWHEEL) {
    // Whole notches only: a delta of 240 gives 2, -120 gives -1, and anything under one notch
    // gives 0 and goes to the default handling.
    const int32_t notches = win::GET_WHEEL_DELTA_WPARAM(Message.WParam) / win::WHEEL_DELTA;
    const TPoint at{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
    // The message counts as handled only when WheelScrollAt reports that it scrolled; otherwise
    // the form's usual handling runs.
    if (notches != 0 && WheelScrollAt(at, notches)) {
      Message.Result = 1;
      return;
    }
  }
  TForm::WndProc(Message);
}

// --- running -----------------------------------------------------------------------------

int32_t FindPage(const std::string& Name) {
  // Both sides are lowercased and the slug is tried before the UTF-8 title; the first matching
  // page wins.
  const std::string want = Lower(Name);
  const auto& pages = GalleryPages();
  for (size_t i = 0; i < pages.size(); ++i)
    if (Lower(pages[i].Slug) == want || Lower(rtl::UTF8Encode(pages[i].Title)) == want) return int32_t(i);
  return -1;
}

namespace {

// The form's part of the screen.
void CaptureForm(win::TDesktop& Desktop, TGalleryForm& Form, gr32::TBitmap32& Out) {
  win::RECT r;
  win::GetWindowRect(Form.Handle(), &r);
  const gr32::TBitmap32& screen = Desktop.Screenshot();
  // Clamped to the screen bitmap: a window at x = -10 that is 800 pixels wide copies 790 columns,
  // starting at column 0.
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, screen.Width());
  r.Bottom = std::min(r.Bottom, screen.Height());
  Out.SetSize(r.Width(), r.Height());
  // Copied row by row, since the form's rows are only a slice of each screen row.
  for (int32_t y = 0; y < r.Height(); ++y)
    std::copy_n(screen.PixelPtr(r.Left, r.Top + y), r.Width(), Out.ScanLine(y));
}

void Rest(win::TDesktop& Desktop, TGalleryForm& Form) {
  const TPoint p = Form.RestingPoint();
  // Moves the mouse off every reacting control; UpdateMouseControl between the two pumps
  // recomputes which control is under the mouse, and the second pump lets the resulting repaints
  // through.
  Desktop.MouseMove(p.X, p.Y);
  Desktop.Pump();
  UpdateMouseControl();
  Desktop.Pump();
}

}  // namespace

TRenderResult RenderPages(const std::string& Dir, const std::vector<std::string>& Only) {
  PinFonts();
  win::TDesktopOptions o;
  o.Backend = win::TBackendKind::Headless;
  win::TDesktop desktop(o);
  TRenderResult result;
  struct TDone {
    // Declared after the desktop, so it is destroyed first; DoneApplication also runs when a page
    // throws.
    ~TDone() { DoneApplication(); }  // the forms go before the desktop
  } done;

  TGalleryForm* form = nullptr;
  Application()->CreateForm(form);
  form->SetEnvironmentText(u"Headless desktop  \u00B7  " + rtl::IntToStr(Screen()->Width()) + u" \u00D7 " +
                           rtl::IntToStr(Screen()->Height()));
  form->Show();
  desktop.Pump();
  desktop.AdvanceTime(20);

  const auto& pages = GalleryPages();
  for (size_t i = 0; i < pages.size(); ++i) {
    const TGalleryPage& page = pages[i];
    // Only is matched exactly and case-sensitively against the slug, unlike FindPage.
    if (!Only.empty() && std::find(Only.begin(), Only.end(), page.Slug) == Only.end()) continue;
    // Through the page list, as a user does.
    const TRect row = form->PageList()->ItemRect(int32_t(i));
    // The centre of the page's list row, turned into screen coordinates for the injected click.
    const TPoint at = form->PageList()->ClientToScreen({(row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2});
    desktop.Click(at.X, at.Y);
    desktop.Pump();
    // A click that failed to change pages stops the whole run rather than writing the wrong
    // picture.
    if (form->PageIndex() != int32_t(i))
      throw std::runtime_error(std::string("the page list did not open the page ") + page.Slug);
    Rest(desktop, *form);
    desktop.AdvanceTime(20);

    gr32::TBitmap32 picture;
    // The page's script may capture at a moment it picks; when it never does, the form is captured
    // after the script instead.
    TPageScript script(desktop, form, [&] { CaptureForm(desktop, *form, picture); });
    if (page.Script) page.Script(script);
    if (!script.Captured()) script.Capture();
    script.Release();
    // Resting again after each page means the next page's click starts from the same quiet state.
    Rest(desktop, *form);
    desktop.AdvanceTime(20);

    const std::string file = Dir + "/" + page.Slug + ".png";
    try {
      gr32::SavePngToFile(picture, rtl::UTF8ToString(file));
    } catch (const std::exception& e) {
      // Adds the file's path so the failure names what could not be written.
      throw std::runtime_error(file + ": " + e.what());
    }
    result.Files.push_back(file);
    // Overwritten on each page, so the last page written gives the size.
    result.Width = picture.Width();
    result.Height = picture.Height();
  }
  return result;
}

int RunWindows(TWindowMode Mode, int32_t StartPage) {
  PinFonts();
  win::TDesktopOptions o;
  o.Backend = win::TBackendKind::X11;
  win::TDesktop desktop(o);
  const char* display = std::getenv("DISPLAY");
  // A virtual backend means the X server did not open; the message names DISPLAY or says it is
  // unset.
  if (desktop.Backend().Virtual())
    throw ENoDisplay(std::string("cannot open the X display ") + (display ? display : "(DISPLAY is not set)"));
  struct TDone {
    ~TDone() { DoneApplication(); }
  } done;
  if (Mode == TWindowMode::Interactive) {
    std::printf("gallery: windows open on %s; close the form to end\n", display);
    std::fflush(stdout);
  }

  TGalleryForm* form = nullptr;
  Application()->CreateForm(form);
  form->SetPosition(poScreenCenter);
  form->SetEnvironmentText(u"X11 display " + rtl::UTF8ToString(display ? display : ""));
  if (StartPage >= 0) form->ShowPage(StartPage);

  int status = 0;
  // The self test's state lives as long as the loop that uses it.
  const int32_t target = (form->PageIndex() + 1) % form->PageCount();
  int step = 0;
  if (Mode == TWindowMode::SelfTest) {
    // Whatever happens, the test ends: a hung loop is killed by the alarm.
    alarm(30);
    auto* timer = new TTimer(form);
    timer->SetInterval(400);
    // Stays at 1 unless the second tick sees both checks pass.
    status = 1;
    timer->SetOnTimer([&, timer](TObject*) {
      // The first tick, 400 ms in, only clicks; the check runs on the next tick, 400 ms later, so
      // the click has been handled.
      if (step++ == 0) {
        // An injected click on another page's row.
        const TRect row = form->PageList()->ItemRect(target);
        const TPoint at =
            form->PageList()->ClientToScreen({(row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2});
        desktop.Click(at.X, at.Y);
        return;
      }
      timer->SetEnabled(false);
      bool mirrored = false;
#ifdef RD_HAVE_X11
      if (auto* x = dynamic_cast<win::TX11Backend*>(&desktop.Backend())) {
        // The flush pushes pending requests to the server before asking whether the form has a
        // real X window.
        x->Flush();
        mirrored = x->XWindowOf(form->Handle()) != 0;
      }
#endif
      const bool switched = form->PageIndex() == target;
      std::printf("gallery: self test: window %s, click %s\n", mirrored ? "shown on the display" : "NOT shown",
                  switched ? "opened the page" : "did NOT open the page");
      status = mirrored && switched ? 0 : 1;
      // Closing the main form ends Application()->Run(), and with it this function.
      form->Close();
    });
  }
  Application()->Run();
  // Cancels the pending alarm once the loop has ended on its own.
  alarm(0);
  return status;
}

}  // namespace gallery
