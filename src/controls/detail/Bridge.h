#pragma once
// Stand-ins for the foundation's registry, message catalogue and parent
// capture until those land; removed when they do.

#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Controls.h"

namespace riduze {

class IKwBackgroundPictureSource {
 public:
  virtual gr32::TBitmap32* GetBackgroundPicture() = 0;

 protected:
  ~IKwBackgroundPictureSource() = default;
};

void DrawParentImage(vcl::TControl* Control, gr32::TBitmap32* Dest, const rtl::TRect& R);
std::vector<rtl::TObject*>& SkinnedControls();
void RegisterSkinnedControl(rtl::TObject* C);
void UnregisterSkinnedControl(rtl::TObject* C);

}  // namespace riduze
