/*
 * Holds a constant table describing each default image, with a lookup by ID and a checker for
 * rendered bitmaps. Each row gives the image's size and draw mode, how its frames are laid out and
 * cut, the opacity its pixels must show, sample colours, a stretch kind and frame names.
 * FindSkinImage scans the rows in order for an exact ID. CheckPixelCharacter counts pixels by
 * alpha class and tests the counts against the entry's draw mode and character. FrameWidth and
 * FrameHeight divide the image by CutFrames along the axis the frames run on.
 */
#pragma once
// The default image set: the 84 images the library holds at start, in stream
// (and index) order, with what their users expect of them. Shared by the
// generator that draws them and the viewer that shows them.
//
// Columns:
//   Id, Width, Height, DrawMode    as stored in the image list
//   Frames, Stacked, States        the strip layout when a component reads the
//                                  image through TPngPictures (Frames 1: not a
//                                  strip); States gives the frame index of the
//                                  normal, hot, pressed and disabled looks, -1
//                                  where the strip has no such look
//   Character                      opacity of the pixels
//   Colors                         the dominant opaque colours (0: none listed)
//   CutFrames                      frames the using component cuts itself with
//                                  SpliteImg (equals Frames for strips)
//   Stretch                        how the users stretch a frame to a control's
//                                  size: nine-block at the thirds, three parts
//                                  along x (ResizeHorzImg) or along y
//                                  (ResizeVertImg), or not at all
//   FrameNames                     what each cut frame shows, for viewers

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Color32.h"

namespace skin {

// Each value selects one test in CheckPixelCharacter. Opaque and Translucent15 constrain every
// pixel, while the other three only require some alpha class to be present or absent, so a
// SoftEdges image may also be fully opaque.
enum class TPixelCharacter : uint8_t {
  Opaque,             // every pixel alpha 255
  OpaqueWithHoles,    // alpha 0 or 255 only, some 0
  SoftEdges,          // anti-aliased outlines (any alpha)
  PartlyTranslucent,  // some pixels of intermediate alpha by design
  Translucent15,      // every pixel alpha 15
};

// Matches the Stretch column described above; nothing in this header acts on it.
enum class TSkinStretch : uint8_t { None, Thirds, Horz3, Vert3 };

// Frame indices into the strip, from 0 to Frames - 1, or -1 where the look is missing.
// RiDuzeBrower_front uses {3, 2, 1, 0} because its frames are stored in reverse, as its FrameNames
// show.
struct TSkinFrameStates {
  int8_t Normal, Hot, Pressed, Disabled;
};

// Rows are aggregates initialised by position in kDefaultSkin, so the fields must stay in this
// order; inserting or moving a field would shift every column of every row.
struct TSkinImageEntry {
  // Compared by content through string_view in FindSkinImage and FindPainter, so spelling and case
  // must match exactly.
  const char* Id;
  // The size of the whole image, all frames included.
  int32_t Width, Height;
  gr32::TDrawMode DrawMode;
  // Frames can differ from CutFrames: RiDuzeCheckBox has Frames 1 but CutFrames 4, so it is not a
  // picture strip, yet its component cuts it into four looks.
  int32_t Frames;
  // True when the frames run top to bottom instead of left to right; in this table only the two
  // RiDuzeBrower_up and _down rows set it.
  bool Stacked;
  TSkinFrameStates States;
  TPixelCharacter Character;
  // Two sample colours; 0 in a slot means no colour is listed there, so {0, 0} lists none.
  gr32::TColor32 Colors[2];
  // Must be at least 1, since FrameWidth and FrameHeight divide by it; every row sets 1 or more.
  int32_t CutFrames;
  TSkinStretch Stretch;
  // Names are separated by '|' only: a name may contain a comma, as "hot, pressed" in
  // RiDuzeMini_close_btn. In every row the number of names equals CutFrames, and rows with
  // CutFrames 1 have none.
  const char* FrameNames;  // "normal|hot|..." per cut frame; nil for single images

  // Size of one frame of the users' cut (the whole image when not cut).
  int32_t FrameWidth() const { return Stacked ? Width : Width / CutFrames; }
  // Integer division along the frame axis. RiDuzeButton, 340 x 27 side by side with 5 frames,
  // gives 68 x 27; RiDuzeBrower_up, 29 x 120 stacked with 4, gives 29 x 30. Every row divides
  // exactly, so no columns or rows are dropped.
  int32_t FrameHeight() const { return Stacked ? Height / CutFrames : Height; }
};

using gr32::dmBlend;
using gr32::dmOpaque;

// Rows follow stream and index order, so their position matters as well as their contents. The
// element count is part of the array type, so adding or removing a row means changing it too.
// inline constexpr gives one table shared by every file that includes the header, and the doubled
// braces are the std::array aggregate wrapping a C array.
inline constexpr std::array<TSkinImageEntry, 84> kDefaultSkin = {{
    {"RiDuzeCheckBox", 68, 17, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::OpaqueWithHoles, {0xFFFFFFFFu, 0xFFC4C4C4u}, 4, TSkinStretch::None, "unchecked|unchecked hot|checked|checked hot"},
    {"RiDuzeButton", 340, 27, dmBlend, 5, false, {0, 1, 2, 3}, TPixelCharacter::SoftEdges, {0xFFE3EEF3u, 0xFFE5EFF4u}, 5, TSkinStretch::Thirds, "normal|hot|pressed|disabled|focused"},
    {"RiDuzeRadiobtn", 68, 17, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFFFFFFFFu, 0xFF5699DAu}, 4, TSkinStretch::None, "unchecked|checked|checked hot|unchecked hot"},
    {"RiDuzeDropdownMenu", 60, 32, dmBlend, 4, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFF1481B6u, 0xFF1480B5u}, 4, TSkinStretch::None, "normal|hot|pressed|disabled"},
    {"RiDuzeFlatBtn", 66, 22, dmBlend, 3, false, {0, 1, 2, -1}, TPixelCharacter::SoftEdges, {0xFFFFFFFFu, 0}, 3, TSkinStretch::Thirds, "normal|hot|pressed"},
    {"RiDuzeMsgIcon_Error", 40, 40, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFFE35850u, 0xFFFFFDF4u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeMsgIcon_Warn", 40, 40, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFFE35850u, 0xFFFFFDF4u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeMsgIcon_Info", 40, 40, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFF4EA9E9u, 0xFFFFFDF4u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeMsgIcon_OK", 40, 40, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFF5FB41Bu, 0xFFFFFDF4u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeMsgIcon_Question", 40, 40, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFF4EA9E9u, 0xFFFFFDF4u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeBorderHot", 35, 35, dmOpaque, 1, false, {-1, -1, -1, -1}, TPixelCharacter::Opaque, {0xFFFFFFFFu, 0xFF5699DAu}, 1, TSkinStretch::Thirds, nullptr},
    {"RiDuzeBorderNormal", 35, 35, dmOpaque, 1, false, {-1, -1, -1, -1}, TPixelCharacter::Opaque, {0xFFFFFFFFu, 0xFFC4C4C4u}, 1, TSkinStretch::Thirds, nullptr},
    {"RiDuzeBtn_close", 117, 19, dmBlend, 3, false, {0, 1, 2, -1}, TPixelCharacter::SoftEdges, {0xFFFFFFFFu, 0xFFFF7251u}, 3, TSkinStretch::None, "normal|hot|pressed"},
    {"RiDuzeBtn_max", 84, 19, dmBlend, 3, false, {0, 1, 2, -1}, TPixelCharacter::SoftEdges, {0xFFFFFFFFu, 0xFFEEF1F2u}, 3, TSkinStretch::None, "normal|hot|pressed"},
    {"RiDuzeBtn_mini", 84, 19, dmBlend, 3, false, {0, 1, 2, -1}, TPixelCharacter::SoftEdges, {0xFFFFFFFFu, 0xFFF8F9F9u}, 3, TSkinStretch::None, "normal|hot|pressed"},
    {"RiDuzeBtn_restore", 84, 19, dmBlend, 3, false, {0, 1, 2, -1}, TPixelCharacter::SoftEdges, {0xFF6FD7FFu, 0xFF1DB2EBu}, 3, TSkinStretch::None, "normal|hot|pressed"},
    {"RiDuzeTips_close", 54, 18, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFFF6F6F6u, 0xFFE7E7E7u}, 3, TSkinStretch::None, "normal|hot|pressed"},
    {"RiDuzeSlider_dragBackground", 12, 21, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFF87C3E8u, 0xFFEDF9FEu}, 1, TSkinStretch::None, nullptr},
    {"RiDuzePreview_bkg", 60, 134, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFF575757u, 0}, 1, TSkinStretch::Thirds, nullptr},
    {"RiDuzeSlider_Aio_light_bkg", 60, 134, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0, 0}, 1, TSkinStretch::Thirds, nullptr},
    {"RiDuzePasswordchar", 6, 6, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::PartlyTranslucent, {0xFF000000u, 0}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeKeyboard", 20, 20, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFF78A6D6u, 0xFFC2D7F2u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeDrop_arrow_hot", 23, 24, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::PartlyTranslucent, {0xFF37B9F9u, 0xFFEAF6FCu}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeDrop_arrow_normal", 23, 24, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFF5A5A5Au, 0}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeExpand_1", 17, 17, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFFFFFFFFu, 0}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeExpand_2", 17, 17, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFFFFFFFFu, 0}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeCancel_18_Normal", 18, 18, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFFE74C3Cu, 0xFFFFFFFFu}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeCancel_18_Hot", 18, 18, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFFE74C3Cu, 0xFFFFFFFFu}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeMenu_bk", 182, 59, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFFF5F5F8u, 0xFF7E7E7Eu}, 1, TSkinStretch::Thirds, nullptr},
    {"RiDuzeMenu_hilight", 22, 22, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::Opaque, {0xFF337FD1u, 0}, 1, TSkinStretch::Thirds, nullptr},
    {"RiDuzeMenu_sub_arrow", 21, 11, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFF6E6E6Eu, 0xFFFFFFFFu}, 3, TSkinStretch::None, "normal|hot|disabled"},
    {"RiDuzeMenu_icon_check", 60, 20, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFF7F888Fu, 0xFFFFFFFFu}, 3, TSkinStretch::None, "normal|hot|disabled"},
    {"RiDuzeMenu_icon_radio", 60, 20, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFFFFFFFFu, 0xFF7F888Fu}, 3, TSkinStretch::None, "normal|hot|disabled"},
    {"RiDuzeTabDown", 10, 35, dmOpaque, 1, false, {-1, -1, -1, -1}, TPixelCharacter::Opaque, {0xFFBAE1F4u, 0}, 1, TSkinStretch::Thirds, nullptr},
    {"RiDuzeTabHover", 10, 35, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::Translucent15, {0, 0}, 1, TSkinStretch::Thirds, nullptr},
    {"RiDuzeTab_button_normal", 10, 25, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::Opaque, {0xFFBCC9D0u, 0xFFE5EFF4u}, 1, TSkinStretch::Thirds, nullptr},
    {"RiDuzeTab_button_hot", 10, 25, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::Opaque, {0xFFA2CDE2u, 0xFF8EBBD1u}, 1, TSkinStretch::Thirds, nullptr},
    {"RiDuzeTab_button_down", 10, 25, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::Opaque, {0xFFBCC9D0u, 0xFFF9FCFDu}, 1, TSkinStretch::Thirds, nullptr},
    {"RiDuzeBar_base", 102, 13, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFFF0F0F0u, 0xFFEAEAEAu}, 1, TSkinStretch::Horz3, nullptr},
    {"RiDuzeBar_cur", 102, 13, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFF90D52Du, 0}, 1, TSkinStretch::Horz3, nullptr},
    {"RiDuzeScrollbar_bar_down", 10, 42, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0, 0}, 1, TSkinStretch::Vert3, nullptr},
    {"RiDuzeScrollbar_bar_highlight", 10, 42, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0, 0}, 1, TSkinStretch::Vert3, nullptr},
    {"RiDuzeScrollbar_bar_normal", 10, 42, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0, 0}, 1, TSkinStretch::Vert3, nullptr},
    {"RiDuzeScrollbar_bkg", 10, 62, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0, 0}, 1, TSkinStretch::Vert3, nullptr},
    {"RiDuzeScrollbar_arrowdown_normal", 10, 9, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0, 0}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeScrollbar_arrowup_normal", 10, 9, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0, 0}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeScrollbar_horz_bkg", 34, 10, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0, 0}, 1, TSkinStretch::Horz3, nullptr},
    {"RiDuzeScrollbar_horzbar_down", 34, 10, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0, 0}, 1, TSkinStretch::Horz3, nullptr},
    {"RiDuzeScrollbar_horzbar_highlight", 34, 10, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0, 0}, 1, TSkinStretch::Horz3, nullptr},
    {"RiDuzeScrollbar_horzbar_normal", 34, 10, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0, 0}, 1, TSkinStretch::Horz3, nullptr},
    {"RiDuzeScrollbar_arrowleft_normal", 9, 10, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0, 0}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeScrollbar_arrowright_normal", 9, 10, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0, 0}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeScrollbar_arrowdown_down", 10, 9, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::PartlyTranslucent, {0, 0}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeScrollbar_arrowdown_highlight", 10, 9, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::PartlyTranslucent, {0xFF404040u, 0xFF525252u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeScrollbar_arrowleft_down", 9, 10, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::PartlyTranslucent, {0, 0}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeScrollbar_arrowleft_highlight", 9, 10, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::PartlyTranslucent, {0xFF404040u, 0xFF525252u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeScrollbar_arrowright_down", 9, 10, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::PartlyTranslucent, {0, 0}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeScrollbar_arrowright_highlight", 9, 10, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::PartlyTranslucent, {0xFF404040u, 0xFF414141u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeScrollbar_arrowup_down", 10, 9, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::PartlyTranslucent, {0, 0}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeScrollbar_arrowup_highlight", 10, 9, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::PartlyTranslucent, {0xFF404040u, 0xFF525252u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeDrag_flag", 8, 8, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0, 0}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeSwitch_on", 102, 17, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFFFFFFFFu, 0xFF009638u}, 3, TSkinStretch::None, "normal|hot|pressed"},
    {"RiDuzeSwitch_off", 102, 17, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFFFFFFFFu, 0xFFF4F4F4u}, 3, TSkinStretch::None, "normal|hot|pressed"},
    {"RiDuzeMini_close_btn", 24, 12, dmBlend, 2, false, {0, 1, 1, -1}, TPixelCharacter::SoftEdges, {0xFFC13535u, 0xFFD77E7Eu}, 2, TSkinStretch::None, "normal|hot, pressed"},
    {"RiDuzeColor_tabs", 360, 40, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::Opaque, {0xFFFFFFFFu, 0xFFE34651u}, 3, TSkinStretch::Thirds, "normal|hot|pressed"},
    {"RiDuzeBrower_back", 120, 29, dmBlend, 4, false, {0, 1, 2, 3}, TPixelCharacter::SoftEdges, {0xFFEAECEDu, 0xFFE8E9EAu}, 4, TSkinStretch::None, "normal|hot|pressed|disabled"},
    {"RiDuzeBrower_front", 120, 29, dmBlend, 4, false, {3, 2, 1, 0}, TPixelCharacter::SoftEdges, {0xFFEAECEDu, 0xFFE8E9EAu}, 4, TSkinStretch::None, "disabled|pressed|hot|normal"},
    {"RiDuzeBrower_up", 29, 120, dmBlend, 4, true, {0, 1, 2, 3}, TPixelCharacter::SoftEdges, {0xFFEAECEDu, 0xFFE8E9EAu}, 4, TSkinStretch::None, "normal|hot|pressed|disabled"},
    {"RiDuzeBrower_down", 29, 120, dmBlend, 4, true, {3, 2, 1, 0}, TPixelCharacter::SoftEdges, {0xFFEAECEDu, 0xFFE8E9EAu}, 4, TSkinStretch::None, "disabled|pressed|hot|normal"},
    {"RiDuzeSearch_icon", 16, 14, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFF3F6F8Au, 0}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeCalendar_18_N", 25, 16, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::Opaque, {0xFFC6C6C6u, 0xFFFFFFFFu}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeCalendar_18_H", 25, 16, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::Opaque, {0xFF34AADCu, 0xFFFFFFFFu}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeSpin_normal_up", 23, 12, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFF5A5A5Au, 0xFF616161u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeSpin_highlight_up", 23, 12, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::PartlyTranslucent, {0xFF37B9F9u, 0xFFEAF6FCu}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeSpin_pushed_up", 23, 12, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::PartlyTranslucent, {0xFF37B9F9u, 0xFFE6EDF1u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeSpin_normal_down", 23, 12, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFF5A5A5Au, 0xFF6C6C6Cu}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeSpin_highlight_down", 23, 12, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::PartlyTranslucent, {0xFF37B9F9u, 0xFFEAF6FCu}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeSpin_pushed_down", 23, 12, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::PartlyTranslucent, {0xFF37B9F9u, 0xFFE6EDF1u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeToolbtn", 87, 29, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::SoftEdges, {0xFFFFFFFFu, 0}, 1, TSkinStretch::Thirds, nullptr},
    {"RiDuzeCheckedCheckbox_18", 15, 15, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::Opaque, {0xFFFFFFFFu, 0xFF3A8CF2u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeCheckedCheckbox_h_18", 15, 15, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::Opaque, {0xFFFFFFFFu, 0xFF3A8CF2u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeUncheckedCheckbox_18", 15, 15, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::Opaque, {0xFFFFFFFFu, 0xFFB9BDC8u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeUncheckedCheckbox_h_18", 15, 15, dmBlend, 1, false, {-1, -1, -1, -1}, TPixelCharacter::Opaque, {0xFFFFFFFFu, 0xFFB9BDC8u}, 1, TSkinStretch::None, nullptr},
    {"RiDuzeSlides", 160, 69, dmBlend, 4, false, {2, 0, -1, -1}, TPixelCharacter::SoftEdges, {0xFFFFFFFFu, 0xFFCCCCCCu}, 4, TSkinStretch::None, "back hot|forward hot|back|forward"},
}};

// The entry of an ID (exact spelling), or nil.
inline const TSkinImageEntry* FindSkinImage(std::string_view Id) {
  // Linear scan over the rows; with a duplicate ID the first row would shadow the later one.
  for (const TSkinImageEntry& s : kDefaultSkin)
    if (Id == s.Id) return &s;
  // An unknown ID, or one spelled with different case, gives nullptr. A found pointer refers into
  // the static table and stays valid for the whole run.
  return nullptr;
}

// Whether a bitmap has the entry's size and pixel character: draw mode
// opaque and "opaque" images fully opaque, "opaque with holes" only alpha 0
// and 255, "partly translucent" some alpha strictly between, "alpha 15"
// every pixel 15; fully transparent pixels stored as $00FFFFFF. On a
// mismatch Message (if given) says what is off.
inline bool CheckPixelCharacter(const TSkinImageEntry& Entry, const gr32::TCustomBitmap32& Bmp,
                                std::string* Message = nullptr) {
  // Writes the message only when a destination was given and always returns false, so each check
  // can end with return fail(...).
  auto fail = [&](const char* m) {
    if (Message) *Message = std::string(Entry.Id) + ": " + m;
    return false;
  };
  // Size is checked first, so a bitmap of the wrong size is never scanned.
  if (Bmp.Width() != Entry.Width || Bmp.Height() != Entry.Height) return fail("wrong size");
  // The pixel count is multiplied in size_t, so large widths times heights do not overflow int.
  const size_t n = size_t(Bmp.Width()) * size_t(Bmp.Height());
  // Every pixel lands in exactly one of clear, full or between; fifteen counts the subset of
  // between with alpha 15.
  size_t clear = 0, full = 0, between = 0, fifteen = 0;
  const gr32::TColor32* p = Bmp.Bits();
  for (size_t i = 0; i < n; ++i) {
    const uint8_t a = gr32::AlphaComponent(p[i]);
    if (a == 0) {
      ++clear;
      // Fails at once, before any character test, so a bitmap must pass through FinishTransparent
      // before it is checked.
      if (p[i] != gr32::clWhite32Transparent) return fail("a fully transparent pixel is not $00FFFFFF");
    } else if (a == 255) {
      ++full;
    } else {
      ++between;
      // The comparison adds 1 or 0.
      fifteen += a == 15;
    }
  }
  // Applies whatever the Character is: RiDuzeTabDown, drawn opaque, must have every pixel at alpha
  // 255.
  if (Entry.DrawMode == gr32::dmOpaque && full != n) return fail("draw mode opaque, but not every pixel is opaque");
  switch (Entry.Character) {
    case TPixelCharacter::Opaque:
      if (full != n) return fail("not fully opaque");
      break;
    case TPixelCharacter::OpaqueWithHoles:
      // Needs both opaque and fully clear pixels and nothing in between; an all-opaque or
      // all-clear bitmap fails.
      if (between != 0 || clear == 0 || full == 0) return fail("not opaque with fully transparent parts only");
      break;
    case TPixelCharacter::SoftEdges:
      // Only requires something drawn; any mix of alphas passes once one pixel is not fully clear.
      if (clear == n) return fail("empty");
      break;
    case TPixelCharacter::PartlyTranslucent:
      // One pixel of intermediate alpha is enough; clear and opaque pixels may appear alongside
      // it.
      if (between == 0) return fail("no translucent pixels");
      break;
    case TPixelCharacter::Translucent15:
      // fifteen equal to n leaves no clear or opaque pixel at all: RiDuzeTabHover, 10 x 35, needs
      // all 350 pixels at alpha 15.
      if (fifteen != n) return fail("not every pixel alpha 15");
      break;
  }
  // Reached only when every test passed; Message is left as it was.
  return true;
}

}  // namespace skin
