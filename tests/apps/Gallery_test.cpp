// The gallery's form and its plain controls, driven by injected input on a
// headless desktop: pages chosen with the mouse and the keys, buttons that
// click once (held Space, a press let go outside), typing with a bound,
// and the scroll view under the wheel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/gallery/Gallery.h"
#include "apps/gallery/Pages.h"
#include "apps/gallery/Widgets.h"
#include "platform/vcl/Forms.h"
#include "src/controls/uRiDuzeButton.h"
#include "tests/vcl/VclFixture.h"

using namespace vcltest;

namespace {

class Gallery : public VclTest {
 protected:
  void Cleanup() override {
    vcl::DoneApplication();
    VclTest::Cleanup();
  }
  void Process() { vcl::Application()->ProcessMessages(); }
  // A shown form at (40, 40), 400 x 300, for single controls.
  vcl::TForm* Form() {
    auto* f = new vcl::TForm(vcl::Application());
    f->SetBounds(40, 40, 400, 300);
    f->Show();
    Process();
    return f;
  }
  void ClickAt(vcl::TControl* C, int X, int Y) {
    const vcl::TPoint p = C->ClientToScreen({X, Y});
    D->Click(p.X, p.Y);
    Process();
  }
};

TEST_F(Gallery, PagesAreChosenByClickAndByKeys) {
  gallery::TGalleryForm* f = nullptr;
  vcl::Application()->CreateForm(f);
  f->Show();
  Process();
  ASSERT_GE(f->PageCount(), 3);
  EXPECT_EQ(f->PageIndex(), 0);
  gallery::TPageList* list = f->PageList();
  const vcl::TRect row = list->ItemRect(2);
  ClickAt(list, (row.Left + row.Right) / 2, (row.Top + row.Bottom) / 2);
  EXPECT_EQ(f->PageIndex(), 2);
  EXPECT_TRUE(list->Focused());
  // Arrows move through the list (the form does not take them for focus
  // moves), and stop at the ends.
  D->KeyPress(win::VK_UP);
  Process();
  EXPECT_EQ(f->PageIndex(), 1);
  D->KeyPress(win::VK_HOME);
  D->KeyPress(win::VK_UP);
  Process();
  EXPECT_EQ(f->PageIndex(), 0);
  D->KeyPress(win::VK_END);
  D->KeyPress(win::VK_DOWN);
  Process();
  EXPECT_EQ(f->PageIndex(), f->PageCount() - 1);
  // A click between rows, below the last one, changes nothing.
  ClickAt(list, row.Left + 20, list->ItemRect(f->PageCount()).Bottom + 40);
  EXPECT_EQ(f->PageIndex(), f->PageCount() - 1);

  // The wheel over a page scrolls it, wherever the focus is (the list has it).
  D->KeyPress(win::VK_HOME);
  Process();
  gallery::TScrollView* body = f->PageBody();
  ASSERT_NE(body, nullptr);
  ASSERT_GT(body->ContentHeight(), body->Height()) << "the first page is expected to scroll";
  const vcl::TPoint over = body->ClientToScreen({body->Width() / 2, body->Height() / 2});
  D->MouseMove(over.X, over.Y);
  D->Wheel(-2 * win::WHEEL_DELTA);
  Process();
  EXPECT_EQ(body->Position(), 120);
  D->Wheel(win::WHEEL_DELTA);
  Process();
  EXPECT_EQ(body->Position(), 60);
}

TEST_F(Gallery, ButtonClicksOnceForHeldSpaceAndOnlyWhenReleasedInside) {
  vcl::TForm* f = Form();
  auto* b = new gallery::TPushButton(f);
  b->SetParent(f);
  b->SetBounds(20, 20, 100, 32);
  int clicks = 0;
  b->SetOnClick([&](vcl::TObject*) { ++clicks; });
  Process();

  // Pressed, dragged out (no longer shown pressed), let go outside: no click.
  ClickAt(b, 50, 16);
  EXPECT_EQ(clicks, 1);
  const vcl::TPoint in = b->ClientToScreen({50, 16});
  D->MouseMove(in.X, in.Y);
  D->MouseDown();
  Process();
  EXPECT_TRUE(b->Pressed());
  D->MouseMove(in.X + 200, in.Y);
  Process();
  EXPECT_FALSE(b->Pressed());
  D->MouseUp();
  Process();
  EXPECT_EQ(clicks, 1);

  // Space held with auto-repeat, then let go: one click, on the release.
  ASSERT_TRUE(b->Focused());
  for (int i = 0; i < 4; ++i) D->KeyDown(win::VK_SPACE);
  Process();
  EXPECT_EQ(clicks, 1);
  D->KeyUp(win::VK_SPACE);
  Process();
  EXPECT_EQ(clicks, 2);
  // Enter clicks the focused button once.
  D->KeyPress(win::VK_RETURN);
  Process();
  EXPECT_EQ(clicks, 3);

  // A disabled button takes no clicks from the mouse or the keys.
  b->SetEnabled(false);
  ClickAt(b, 50, 16);
  D->KeyPress(win::VK_SPACE);
  Process();
  EXPECT_EQ(clicks, 3);
}

TEST_F(Gallery, TextEditTypesDeletesAndKeepsItsBound) {
  vcl::TForm* f = Form();
  auto* e = new gallery::TTextEdit(f);
  e->SetName(u"Field");  // the name does not become the text
  e->SetParent(f);
  e->SetBounds(20, 20, 200, 30);
  Process();
  EXPECT_EQ(e->Text(), u"");
  ClickAt(e, 10, 10);
  ASSERT_TRUE(e->Focused());
  D->TypeText(u"Hello");
  D->KeyPress(win::VK_BACK);
  D->KeyPress(win::VK_BACK);
  D->TypeText(u"p!");
  Process();
  EXPECT_EQ(e->Text(), u"Help!");
  D->TypeText(std::u16string(400, u'x'));
  Process();
  EXPECT_EQ(e->Text().size(), gallery::TTextEdit::MaxLength);
}

TEST_F(Gallery, ScrollViewFollowsTheWheelWithinItsContent) {
  vcl::TForm* f = Form();
  auto* v = new gallery::TScrollView(f);
  v->SetParent(f);
  v->SetBounds(10, 10, 300, 200);
  v->SetContentHeight(1000);
  Process();
  EXPECT_EQ(v->Content()->Width(), 300 - gallery::TScrollView::BarWidth);
  const vcl::TPoint at = v->ClientToScreen({100, 100});
  EXPECT_TRUE(gallery::WheelScrollAt(at, -2));
  EXPECT_EQ(v->Position(), 120);
  EXPECT_EQ(v->Content()->Top(), -120);
  EXPECT_TRUE(gallery::WheelScrollAt(at, -100));
  EXPECT_EQ(v->Position(), 800);  // content height less the view's
  EXPECT_TRUE(gallery::WheelScrollAt(at, 100));
  EXPECT_EQ(v->Position(), 0);
  // Outside every scroll view the wheel is not taken.
  EXPECT_FALSE(gallery::WheelScrollAt(v->ClientToScreen({100, 250}), -1));
  // The content follows the view's width.
  v->SetWidth(250);
  Process();
  EXPECT_EQ(v->Content()->Width(), 250 - gallery::TScrollView::BarWidth);
  // A view taller than its content does not scroll.
  v->SetContentHeight(100);
  EXPECT_TRUE(gallery::WheelScrollAt(at, -3));
  EXPECT_EQ(v->Position(), 0);
}

}  // namespace

// The Menus page's popup menu: a command chosen by keys names itself on the
// page once the menu has closed (its OnClick comes after Popup returns), an
// auto-checked item toggles, and Esc closes without a choice.
TEST_F(Gallery, MenusPageNamesTheChosenCommand) {
  gallery::TGalleryForm* f = nullptr;
  vcl::Application()->CreateForm(f);
  f->Show();
  f->ShowPage(2);
  Process();
  auto* open = dynamic_cast<vcl::TControl*>(f->FindComponent(u"MenusOpen"));
  auto* result = dynamic_cast<gallery::TTextLabel*>(f->FindComponent(u"MenusResult"));
  ASSERT_NE(open, nullptr);
  ASSERT_NE(result, nullptr);
  struct TCase {
    const char* Name;
    std::vector<win::WORD> Keys;
    const char16_t* Shown;
  };
  // Down selects "New"; five more downs reach "Save as…" past the separator.
  for (const TCase& c : {TCase{"first item", {win::VK_DOWN, win::VK_RETURN}, u"You chose \u201CNew\u201D."},
                         TCase{"past a separator",
                               {win::VK_DOWN, win::VK_DOWN, win::VK_DOWN, win::VK_DOWN, win::VK_DOWN, win::VK_RETURN},
                               u"You chose \u201CSave as\u2026\u201D."},
                         TCase{"closed", {win::VK_DOWN, win::VK_ESCAPE}, u"The menu closed without a choice."}}) {
    SCOPED_TRACE(c.Name);
    D->AdvanceTime(1000);  // a click, not the second half of a double click
    for (win::WORD k : c.Keys) D->QueueStep([this, k] { D->KeyPress(k); });
    ClickAt(open, 10, 10);
    Process();
    EXPECT_EQ(result->Caption(), c.Shown);
  }
}

namespace {

// The checks page's skinned controls report each change on the page.
TEST_F(Gallery, ChecksPageReportsEachChange) {
  gallery::TGalleryForm* f = nullptr;
  vcl::Application()->CreateForm(f);
  f->Show();
  const auto& pages = gallery::GalleryPages();
  int index = -1;
  for (size_t i = 0; i < pages.size(); ++i)
    if (std::string(pages[i].Slug) == "checks") index = int(i);
  ASSERT_GE(index, 0);
  f->ShowPage(index);
  Process();
  auto* status = dynamic_cast<gallery::TTextLabel*>(f->FindComponent(u"ChecksStatus"));
  ASSERT_NE(status, nullptr);
  struct TCase {
    const char16_t* Control;
    const char16_t* Shown;
  };
  for (const TCase& c : {TCase{u"ChecksRemember", u"Remember this device: on"}, TCase{u"ChecksDark", u"Theme Dark"},
                         TCase{u"ChecksBluetooth", u"Bluetooth: on"},
                         TCase{u"ChecksRemember", u"Remember this device: off"}}) {
    auto* control = dynamic_cast<vcl::TControl*>(f->FindComponent(c.Control));
    ASSERT_NE(control, nullptr);
    D->AdvanceTime(1000);
    ClickAt(control, 8, control->Height() / 2);
    EXPECT_EQ(status->Caption(), c.Shown);
  }
}

}  // namespace

// The Buttons page: a held repeat button steps the volume (one step for the
// click, then one every 10 ms after 300 ms), a group keeps one button down,
// and a command of the drop-down menu names itself.
TEST_F(Gallery, ButtonsPageRepeatsLatchesAndOpensItsMenu) {
  gallery::TGalleryForm* f = nullptr;
  vcl::Application()->CreateForm(f);
  f->Show();
  int32_t index = 0;
  const auto& pages = gallery::GalleryPages();
  while (index < int32_t(pages.size()) && std::string(pages[size_t(index)].Slug) != "buttons") ++index;
  ASSERT_LT(index, int32_t(pages.size()));
  f->ShowPage(index);
  Process();
  auto find = [&](const char16_t* Name) {
    auto* c = dynamic_cast<vcl::TControl*>(f->FindComponent(Name));
    EXPECT_NE(c, nullptr) << rtl::UTF8Encode(Name);
    return c;
  };
  auto* volume = dynamic_cast<gallery::TTextLabel*>(find(u"ButtonsVolume"));
  auto* feedback = dynamic_cast<gallery::TTextLabel*>(find(u"ButtonsFeedback"));
  ASSERT_TRUE(volume && feedback);

  vcl::TControl* louder = find(u"ButtonsLouder");
  const vcl::TPoint p = louder->ClientToScreen({20, 14});
  D->MouseMove(p.X, p.Y);
  D->MouseDown();
  D->AdvanceTime(400);
  D->MouseUp();
  Process();
  EXPECT_EQ(volume->Caption(), u"Volume 51");  // 40 + 10 repeats + the click

  auto* left = dynamic_cast<riduze::TRiDuzeButton*>(find(u"ButtonsLeft"));
  auto* centre = dynamic_cast<riduze::TRiDuzeButton*>(find(u"ButtonsCentre"));
  ASSERT_TRUE(left && centre);
  EXPECT_TRUE(centre->Down());
  D->AdvanceTime(1000);
  ClickAt(left, 10, 10);
  EXPECT_TRUE(left->Down());
  EXPECT_FALSE(centre->Down());
  EXPECT_EQ(feedback->Caption(), u"You clicked \u201CLeft\u201D.");

  D->AdvanceTime(1000);
  D->QueueStep([this] {
    D->KeyPress(win::VK_DOWN);
    D->KeyPress(win::VK_DOWN);
    D->KeyPress(win::VK_RETURN);
  });
  vcl::TControl* exportButton = find(u"ButtonsExport");
  ClickAt(exportButton, exportButton->Width() - 6, 10);
  Process();
  EXPECT_EQ(feedback->Caption(), u"You chose \u201CPNG picture\u201D.");
}
