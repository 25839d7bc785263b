// The compiled-in default image set: exactly the listed images, in order,
// with their sizes, draw modes and frame layouts.

#include <gtest/gtest.h>

#include <chrono>

#include "src/foundation/uRiDuzeIntf.h"
#include "src/resources/uRiDuzeLinkResDM.h"
#include "src/resources/uRiDuzeResDM.h"
#include "src/resources/uRiDuzeResManager.h"

using namespace riduze;

namespace {

// One row per image: resource id, size, draw mode and frame count.
struct Expected {
  const char16_t* Id;
  int Width, Height;
  gr32::TDrawMode DrawMode;
  int Frames;  // 0: not read as a strip
  // True when the frames are stacked top to bottom, so Height rather than Width is split among
  // them.
  bool Stacked;
};

// Row i must describe list item i; both the order and the count of 84 are checked.
const Expected kDefaultSet[] = {
    {u"RiDuzeCheckBox", 68, 17, gr32::dmBlend, 0, false},
    {u"RiDuzeButton", 340, 27, gr32::dmBlend, 5, false},
    {u"RiDuzeRadiobtn", 68, 17, gr32::dmBlend, 0, false},
    {u"RiDuzeDropdownMenu", 60, 32, gr32::dmBlend, 4, false},
    {u"RiDuzeFlatBtn", 66, 22, gr32::dmBlend, 3, false},
    {u"RiDuzeMsgIcon_Error", 40, 40, gr32::dmBlend, 0, false},
    {u"RiDuzeMsgIcon_Warn", 40, 40, gr32::dmBlend, 0, false},
    {u"RiDuzeMsgIcon_Info", 40, 40, gr32::dmBlend, 0, false},
    {u"RiDuzeMsgIcon_OK", 40, 40, gr32::dmBlend, 0, false},
    {u"RiDuzeMsgIcon_Question", 40, 40, gr32::dmBlend, 0, false},
    {u"RiDuzeBorderHot", 35, 35, gr32::dmOpaque, 0, false},
    {u"RiDuzeBorderNormal", 35, 35, gr32::dmOpaque, 0, false},
    {u"RiDuzeBtn_close", 117, 19, gr32::dmBlend, 3, false},
    {u"RiDuzeBtn_max", 84, 19, gr32::dmBlend, 3, false},
    {u"RiDuzeBtn_mini", 84, 19, gr32::dmBlend, 3, false},
    {u"RiDuzeBtn_restore", 84, 19, gr32::dmBlend, 3, false},
    {u"RiDuzeTips_close", 54, 18, gr32::dmBlend, 0, false},
    {u"RiDuzeSlider_dragBackground", 12, 21, gr32::dmBlend, 0, false},
    {u"RiDuzePreview_bkg", 60, 134, gr32::dmBlend, 0, false},
    {u"RiDuzeSlider_Aio_light_bkg", 60, 134, gr32::dmBlend, 0, false},
    {u"RiDuzePasswordchar", 6, 6, gr32::dmBlend, 0, false},
    {u"RiDuzeKeyboard", 20, 20, gr32::dmBlend, 0, false},
    {u"RiDuzeDrop_arrow_hot", 23, 24, gr32::dmBlend, 0, false},
    {u"RiDuzeDrop_arrow_normal", 23, 24, gr32::dmBlend, 0, false},
    {u"RiDuzeExpand_1", 17, 17, gr32::dmBlend, 0, false},
    {u"RiDuzeExpand_2", 17, 17, gr32::dmBlend, 0, false},
    {u"RiDuzeCancel_18_Normal", 18, 18, gr32::dmBlend, 0, false},
    {u"RiDuzeCancel_18_Hot", 18, 18, gr32::dmBlend, 0, false},
    {u"RiDuzeMenu_bk", 182, 59, gr32::dmBlend, 0, false},
    {u"RiDuzeMenu_hilight", 22, 22, gr32::dmBlend, 0, false},
    {u"RiDuzeMenu_sub_arrow", 21, 11, gr32::dmBlend, 0, false},
    {u"RiDuzeMenu_icon_check", 60, 20, gr32::dmBlend, 0, false},
    {u"RiDuzeMenu_icon_radio", 60, 20, gr32::dmBlend, 0, false},
    {u"RiDuzeTabDown", 10, 35, gr32::dmOpaque, 0, false},
    {u"RiDuzeTabHover", 10, 35, gr32::dmBlend, 0, false},
    {u"RiDuzeTab_button_normal", 10, 25, gr32::dmBlend, 0, false},
    {u"RiDuzeTab_button_hot", 10, 25, gr32::dmBlend, 0, false},
    {u"RiDuzeTab_button_down", 10, 25, gr32::dmBlend, 0, false},
    {u"RiDuzeBar_base", 102, 13, gr32::dmBlend, 0, false},
    {u"RiDuzeBar_cur", 102, 13, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_bar_down", 10, 42, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_bar_highlight", 10, 42, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_bar_normal", 10, 42, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_bkg", 10, 62, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_arrowdown_normal", 10, 9, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_arrowup_normal", 10, 9, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_horz_bkg", 34, 10, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_horzbar_down", 34, 10, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_horzbar_highlight", 34, 10, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_horzbar_normal", 34, 10, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_arrowleft_normal", 9, 10, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_arrowright_normal", 9, 10, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_arrowdown_down", 10, 9, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_arrowdown_highlight", 10, 9, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_arrowleft_down", 9, 10, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_arrowleft_highlight", 9, 10, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_arrowright_down", 9, 10, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_arrowright_highlight", 9, 10, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_arrowup_down", 10, 9, gr32::dmBlend, 0, false},
    {u"RiDuzeScrollbar_arrowup_highlight", 10, 9, gr32::dmBlend, 0, false},
    {u"RiDuzeDrag_flag", 8, 8, gr32::dmBlend, 0, false},
    {u"RiDuzeSwitch_on", 102, 17, gr32::dmBlend, 0, false},
    {u"RiDuzeSwitch_off", 102, 17, gr32::dmBlend, 0, false},
    {u"RiDuzeMini_close_btn", 24, 12, gr32::dmBlend, 2, false},
    {u"RiDuzeColor_tabs", 360, 40, gr32::dmBlend, 0, false},
    {u"RiDuzeBrower_back", 120, 29, gr32::dmBlend, 4, false},
    {u"RiDuzeBrower_front", 120, 29, gr32::dmBlend, 4, false},
    {u"RiDuzeBrower_up", 29, 120, gr32::dmBlend, 4, true},
    {u"RiDuzeBrower_down", 29, 120, gr32::dmBlend, 4, true},
    {u"RiDuzeSearch_icon", 16, 14, gr32::dmBlend, 0, false},
    {u"RiDuzeCalendar_18_N", 25, 16, gr32::dmBlend, 0, false},
    {u"RiDuzeCalendar_18_H", 25, 16, gr32::dmBlend, 0, false},
    {u"RiDuzeSpin_normal_up", 23, 12, gr32::dmBlend, 0, false},
    {u"RiDuzeSpin_highlight_up", 23, 12, gr32::dmBlend, 0, false},
    {u"RiDuzeSpin_pushed_up", 23, 12, gr32::dmBlend, 0, false},
    {u"RiDuzeSpin_normal_down", 23, 12, gr32::dmBlend, 0, false},
    {u"RiDuzeSpin_highlight_down", 23, 12, gr32::dmBlend, 0, false},
    {u"RiDuzeSpin_pushed_down", 23, 12, gr32::dmBlend, 0, false},
    {u"RiDuzeToolbtn", 87, 29, gr32::dmBlend, 0, false},
    {u"RiDuzeCheckedCheckbox_18", 15, 15, gr32::dmBlend, 0, false},
    {u"RiDuzeCheckedCheckbox_h_18", 15, 15, gr32::dmBlend, 0, false},
    {u"RiDuzeUncheckedCheckbox_18", 15, 15, gr32::dmBlend, 0, false},
    {u"RiDuzeUncheckedCheckbox_h_18", 15, 15, gr32::dmBlend, 0, false},
    {u"RiDuzeSlides", 160, 69, gr32::dmBlend, 4, false},
};

}  // namespace

TEST(DefaultSkin, TheModuleHoldsExactlyTheListedImagesInOrder) {
  // Freeing the manager and reloading the module rebuilds the list, so no state from an earlier
  // test carries over.
  FreeRiDuzeResManagerObj();
  ReloadRiDuzeResDM();
  TRiDuzeImageList* list = GetRiDuzeResDM_RiDuzeImageListMain();
  ASSERT_NE(list, nullptr);
  // The list and the table must both hold 84 entries, so an image added or removed on either side
  // fails here before the loop.
  ASSERT_EQ(list->Bitmaps()->Count(), 84);
  ASSERT_EQ(std::size(kDefaultSet), 84u);
  EXPECT_NE(GetRiDuzeResDM_RiDuzeSvgImageListMain(), nullptr);
  EXPECT_EQ(GetRiDuzeResDM()->Name(), u"RiDuzeResDM");
  for (int i = 0; i < 84; ++i) {
    const Expected& e = kDefaultSet[i];
    TRiDuzeBitmapItem* item = list->Bitmaps()->Items(i);
    // Labels every failure in this iteration with the image id.
    SCOPED_TRACE(rtl::UTF8Encode(e.Id));
    EXPECT_EQ(item->ResID(), e.Id);
    EXPECT_FALSE(item->CacheMode());  // plain bitmaps until the store parks them
    TRiDuzeImage* bmp = item->Bitmap();
    EXPECT_EQ(bmp->Width(), e.Width);
    EXPECT_EQ(bmp->Height(), e.Height);
    EXPECT_EQ(bmp->DrawMode(), e.DrawMode);
    // Every default image uses the nearest resampler.
    EXPECT_EQ(bmp->ResamplerClassName(), u"TNearestResampler");
    const size_t n = size_t(bmp->Width()) * size_t(bmp->Height());
    // An image drawn with dmOpaque must have alpha 255 in every pixel.
    if (e.DrawMode == gr32::dmOpaque) {
      for (size_t p = 0; p < n; ++p) ASSERT_EQ(gr32::AlphaComponent(bmp->Bits()[p]), 255) << p;
    }
    for (size_t p = 0; p < n; ++p) {  // fully transparent pixels are stored as white
      if (gr32::AlphaComponent(bmp->Bits()[p]) == 0) {
        ASSERT_EQ(bmp->Bits()[p], 0x00FFFFFFu) << p;
      }
    }
  }
}

TEST(DefaultSkin, StripsCutIntoTheirListedFrames) {
  FreeRiDuzeResManagerObj();
  ReloadRiDuzeResDM();
  for (const Expected& e : kDefaultSet) {
    if (e.Frames == 0) continue;
    SCOPED_TRACE(rtl::UTF8Encode(e.Id));
    // Cuts the named image into Frames pieces, side by side or stacked.
    TPngPictures strip;
    strip.SetImage(e.Id);
    strip.SetCount(e.Frames);
    strip.SetMultiLineMode(e.Stacked);
    // RiDuzeButton, 340 x 27 with 5 frames, gives 68 x 27 frames. The stacked RiDuzeBrower_up, 29
    // x 120 with 4 frames, gives 29 x 30.
    EXPECT_EQ(strip.GetSingleWidth(), e.Stacked ? e.Width : e.Width / e.Frames);
    EXPECT_EQ(strip.GetSingleHeight(), e.Stacked ? e.Height / e.Frames : e.Height);
    // The split dimension must divide evenly, so no frame loses a strip of pixels.
    EXPECT_EQ((e.Stacked ? e.Height : e.Width) % e.Frames, 0);
    for (int f = 0; f < e.Frames; ++f) {
      strip.SetNormal(f);
      TRiDuzeImage frame;
      // Every frame index must yield an image.
      ASSERT_TRUE(strip.GetNormalImage(&frame));
    }
  }
  // The store parks the main list: the images come back on first use.
  TRiDuzeImageList* list = GetRiDuzeResDM_RiDuzeImageListMain();
  // After the strips were read, item 0 is found parked; only that item is checked.
  EXPECT_TRUE(list->Bitmaps()->Items(0)->CacheMode());
  // Frees the manager again so later tests start without it.
  FreeRiDuzeResManagerObj();
}
