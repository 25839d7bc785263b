// Text that comes from files and streams: string-list loading (byte-order
// marks, UTF-8 and UTF-16 decoding, line splitting), delimited text, and the
// number parsers. Checks that nothing crashes and that the text forms read
// back what they wrote.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/StringList.h"

using namespace vcl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TBytesStream bytes(Data, int64_t(Size));
  TStringList l;
  l.LoadFromStream(bytes);

  TStringList again;
  again.SetText(l.Text());
  if (!again.Equals(&l)) std::abort();

  const String text = l.Text();
  TStringList comma;
  comma.SetCommaText(text);
  TStringList comma2;
  comma2.SetCommaText(comma.CommaText());
  if (!comma2.Equals(&comma)) std::abort();

  l.SetSorted(true);
  for (int i = 0; i < l.Count(); ++i) {
    int32_t v32;
    int64_t v64;
    double d;
    rtl::TryStrToInt(l.Strings(i), v32);
    rtl::TryStrToInt64(l.Strings(i), v64);
    if (rtl::TryStrToFloat(l.Strings(i), d)) (void)rtl::FloatToStr(d);
    (void)l.Values(l.Names(i));
  }
  return 0;
}
