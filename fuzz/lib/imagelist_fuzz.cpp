// Arbitrary bytes as an image-list component stream, in binary and text
// form: errors are fine, crashes, hangs, leaks and huge allocations are not.

#include <cstddef>
#include <cstdint>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Streaming.h"
#include "platform/vcl/StreamingText.h"
#include "src/resources/uRiDuzeImageList.h"
#include "src/resources/uRiDuzeResDM.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  riduze::RegisterRiDuzeResClasses();
  {
    riduze::TRiDuzeImageList list(nullptr);
    rtl::TBytesStream in(Data, int64_t(Size));
    try {
      vcl::ReadComponent(in, &list);
      for (int i = 0; i < list.Bitmaps()->Count(); ++i) list.Bitmaps()->Items(i)->EnableCacheMode();
      rtl::TMemoryStream out;
      vcl::WriteComponent(out, list);
    } catch (const rtl::Exception&) {
    }
  }
  try {
    rtl::TBytesStream text(Data, int64_t(Size));
    rtl::TMemoryStream binary;
    vcl::ObjectTextToBinary(text, binary);
    binary.SetPosition(0);
    riduze::TRiDuzeImageList list(nullptr);
    vcl::ReadComponent(binary, &list);
  } catch (const rtl::Exception&) {
  }
  return 0;
}
