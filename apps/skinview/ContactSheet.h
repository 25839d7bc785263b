#pragma once
// The contact sheet: one card per image, cards flowing in rows. A card
// shows the ID and size, the image at 1x on a light and on a dark
// checkerboard (strip frame boundaries ticked above it), an enlarged copy
// with the frames pulled apart and labelled with their looks, and, for
// images that users stretch, the image stretched the way they stretch it.

#include <string>
#include <vector>

#include "apps/skinview/ImageSource.h"
#include "platform/gr32/Bitmap32.h"

namespace skinview {

struct TSheetOptions {
  int32_t Width = 1760;  // pixels; cards wrap at this width
  int32_t Zoom = 0;      // enlargement of the frame views; 0: by image size
  std::string Title;     // drawn at the top
};

// Cards wider than Width get a row of their own. A card that would be
// larger than 4096 pixels either way gets a smaller zoom, then shows its
// image shrunk (its caption says so). Cards that would make the sheet
// larger than a bitmap may be are left out, and the title says how many;
// returns that number.
int RenderContactSheet(const std::vector<TSheetImage>& Images, const TSheetOptions& Options, gr32::TBitmap32& Sheet);

}  // namespace skinview
