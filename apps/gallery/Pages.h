#pragma once
// The gallery's pages: one table, one row per page. A page is a builder
// that puts controls on the page's content panel, and optionally a scripted
// pass that drives them with injected input (hover, press, focus, keys)
// before the headless picture is taken, so that their states show in it.
//
// Adding a page:
//   1. Write `void BuildMyPage(TPageContext& P)` (and, if it has states to
//      show, `void ScriptMyPage(TPageScript& S)`) in apps/gallery/PageMy.cpp.
//      Name the controls the script needs (SetName) and find them again
//      with S.Find<T>(u"Name").
//   2. Declare both below and add a row to the table in Pages.cpp.
// The page then appears in the page list, in the real windows and in the
// headless pictures (<Slug>.png), and the gallery's tests check it.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/gallery/Widgets.h"
#include "platform/vcl/Controls.h"
#include "platform/win/Desktop.h"

namespace gallery {

// What a builder gets: the page's panels and its owner.
class TPageContext {
 public:
  TPageContext(vcl::TComponent* Owner, TScrollView* Body, TSurface* Header)
      : FOwner(Owner), FBody(Body), FHeader(Header) {}
  // Owner of every control a page makes (the main form): names must be unique in it.
  vcl::TComponent* Owner() const { return FOwner; }
  // The scrolled panel the page's controls go on; its width is fixed when
  // the builder runs (the page keeps it when the form is resized).
  TSurface* Content() const { return FBody->Content(); }
  int32_t ContentWidth() const { return FBody->Content()->Width(); }
  // The content's height: the view scrolls when it is taller than the view.
  void SetContentHeight(int32_t Value) { FBody->SetContentHeight(Value); }
  // The page's header band (title and summary); a page may put a status
  // label at its right.
  TSurface* Header() const { return FHeader; }

 private:
  vcl::TComponent* FOwner;
  TScrollView* FBody;
  TSurface* FHeader;
};

// What a scripted pass gets: input injected at the controls' screen
// positions, time, and the picture. Each call pumps the messages it causes.
class TPageScript {
 public:
  TPageScript(win::TDesktop& Desktop, vcl::TComponent* Owner, std::function<void()> Capture)
      : FDesktop(Desktop), FOwner(Owner), FCapture(std::move(Capture)) {}
  win::TDesktop& Desktop() const { return FDesktop; }

  // The control a builder named; raises rtl::Exception when there is none.
  vcl::TControl* FindControl(const vcl::String& Name) const;
  template <class T>
  T* Find(const vcl::String& Name) const {
    T* t = dynamic_cast<T*>(FindControl(Name));
    if (!t) throw std::runtime_error("gallery: a page control has another class than its script expects");
    return t;
  }

  // The mouse to a point of the control (client coordinates; default its centre).
  void Hover(vcl::TControl* Control);
  void Hover(vcl::TControl* Control, int32_t X, int32_t Y);
  // Hover, then the left button down (held until Release).
  void Press(vcl::TControl* Control);
  // Lets go of the mouse button and the keys still held.
  void Release();
  void Click(vcl::TControl* Control);
  void Key(win::WORD VirtualKey);
  // A key held down (until Release): a button shows itself pressed by Space.
  void KeyDown(win::WORD VirtualKey);
  void Type(const std::u16string& Text);
  // Moves the clock (timers fire, animations step).
  void Wait(uint32_t Ms);
  // Runs Step when the next modal loop (a menu, a modal form) waits for input.
  void Step(std::function<void()> Step) { FDesktop.QueueStep(std::move(Step)); }
  // Takes the page's picture now (from inside a modal loop, say); without
  // it the picture is taken when the script ends.
  void Capture();
  bool Captured() const { return FCaptured; }
  bool ButtonDown() const { return FButtonDown; }

 private:
  win::TDesktop& FDesktop;
  vcl::TComponent* FOwner;
  std::function<void()> FCapture;
  bool FCaptured = false;
  bool FButtonDown = false;  // Press without Release yet
  std::vector<win::WORD> FKeysDown;  // KeyDown without Release yet
};

struct TGalleryPage {
  const char* Slug;          // the picture's file name: <Slug>.png
  const char16_t* Title;     // in the page list and the page's header
  const char16_t* Summary;   // one sentence under the title
  void (*Build)(TPageContext& Page);
  void (*Script)(TPageScript& Script);  // nil: the picture shows the page as built
};

// Every page, in the page list's order.
const std::vector<TGalleryPage>& GalleryPages();

// The pages (each in its own Page*.cpp).
void BuildSkinImagesPage(TPageContext& P);
void ScriptSkinImagesPage(TPageScript& S);
void BuildFormsPage(TPageContext& P);
void ScriptFormsPage(TPageScript& S);
void BuildMenusPage(TPageContext& P);
void ScriptMenusPage(TPageScript& S);
void BuildLabelsPage(TPageContext& P);
void ScriptLabelsPage(TPageScript& S);
void BuildButtonsPage(TPageContext& P);
void ScriptButtonsPage(TPageScript& S);
void BuildSvgPage(TPageContext& P);
void ScriptSvgPage(TPageScript& S);
void BuildChecksPage(TPageContext& P);
void ScriptChecksPage(TPageScript& S);
void BuildPanelsPage(TPageContext& P);
void ScriptPanelsPage(TPageScript& S);

}  // namespace gallery
