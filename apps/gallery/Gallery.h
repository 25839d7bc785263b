#pragma once
// The gallery's main form and the ways the program runs it.
//
//   TGalleryForm   the main form: a header band, the page list on the left,
//                  the selected page on the right (built when first shown),
//                  a status line at the bottom
//   RenderPages    headless: selects every page through the page list with
//                  injected clicks, runs its scripted pass and writes the
//                  form's part of the screen to <Dir>/<Slug>.png
//   RunWindows     on a real display: shows the form and runs the
//                  application's loop until the form is closed; the self
//                  test clicks a page by injected input and closes itself

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/gallery/Pages.h"
#include "apps/gallery/Widgets.h"
#include "platform/vcl/Forms.h"

namespace gallery {

class TGalleryForm : public vcl::TForm {
 public:
  explicit TGalleryForm(vcl::TComponent* AOwner);
  String ClassName() const override { return u"TGalleryForm"; }

  int32_t PageCount() const { return int32_t(FViews.size()); }
  int32_t PageIndex() const { return FPageIndex; }
  // Builds the page on first use, shows it and selects it in the list.
  void ShowPage(int32_t Index);
  TPageList* PageList() const { return FList; }
  // The scrolled body of the page shown.
  TScrollView* PageBody() const { return FPageIndex < 0 ? nullptr : FViews[size_t(FPageIndex)].Body; }
  // The right half of the status line (what the gallery runs on).
  void SetEnvironmentText(const String& Value);
  // A screen point on the status line: the mouse rests there between
  // scripted passes, over nothing that reacts to it.
  vcl::TPoint RestingPoint() const;

  void WndProc(vcl::TMessage& Message) override;

 private:
  struct TPageView {
    TSurface* Root = nullptr;      // the page's whole area, nil until built
    TSurface* Header = nullptr;    // title and summary
    TScrollView* Body = nullptr;   // the page's controls
  };
  void BuildView(int32_t Index);
  void UpdateStatus();

  TSurface* FTop = nullptr;          // the header band
  TPageList* FList = nullptr;
  TSurface* FPageArea = nullptr;     // holds the page views
  TSurface* FStatus = nullptr;
  TTextLabel* FStatusLeft = nullptr;
  TTextLabel* FStatusRight = nullptr;
  std::vector<TPageView> FViews;     // one per GalleryPages() row
  int32_t FPageIndex = -1;
};

struct TRenderResult {
  std::vector<std::string> Files;  // written, in page order
  int32_t Width = 0, Height = 0;   // of every picture
};

// Writes every page (or the pages whose slug is in Only) to Dir (which
// must exist). Raises on a failed page or file.
TRenderResult RenderPages(const std::string& Dir, const std::vector<std::string>& Only);

enum class TWindowMode : uint8_t { Interactive, SelfTest };

// No X server answered (or the X11 backend was not built).
class ENoDisplay : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Returns the exit status: 0, or 1 when the self test saw something wrong.
// Raises ENoDisplay when no display can be opened.
int RunWindows(TWindowMode Mode, int32_t StartPage);

// The index of a page by slug or title (case-insensitive); -1 when unknown.
int32_t FindPage(const std::string& Name);

}  // namespace gallery
