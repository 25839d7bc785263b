#include "src/foundation/uKwComm.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/codecs/Jpeg.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gr32/Blend.h"
#include "platform/gr32/BoxBlur.h"
#include "platform/gr32/Paths.h"
#include "platform/gr32/Polygons.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/SysUtils.h"
#include "platform/text/DrawText.h"

namespace riduze {

bool AppIsHighDPIMode() { return false; }
bool AppInHighDPIMode() { return GetDPIScaleValue(nullptr) > 1.0; }
double GetDPIScaleValue(const vcl::TControl*) { return 1.0; }
int32_t GetDPIScaledPixels(const vcl::TControl*, int32_t Pixels) { return Pixels; }
rtl::TPoint GetDPIScaledPixels(const vcl::TControl* Control, const rtl::TPoint& P) {
  return {GetDPIScaledPixels(Control, P.X), GetDPIScaledPixels(Control, P.Y)};
}
rtl::TRect GetDPIScaledPixels(const vcl::TControl* Control, const rtl::TRect& R) {
  return {GetDPIScaledPixels(Control, R.Left), GetDPIScaledPixels(Control, R.Top),
          GetDPIScaledPixels(Control, R.Right), GetDPIScaledPixels(Control, R.Bottom)};
}
int32_t GetDPIScaledFontSize(const vcl::TControl*, int32_t Size) { return Size; }
void SetDPIScaledFont(const vcl::TControl*, vcl::TFont*) {}
void SetDPIScaledFont(vcl::TFont*, vcl::TFont*) {}
bool GetDPIScaledImageList(const vcl::TControl*, const vcl::TCustomImageList*, int32_t, gr32::TBitmap32*) {
  return false;
}

String ReadUTF8File(const String& FileName) {
  if (!rtl::FileExists(FileName)) throw rtl::EFileNotFound(u"File does not exist: " + FileName);
  rtl::TFileStream f(FileName, rtl::fmOpenRead | rtl::fmShareDenyNone);
  std::string bytes(static_cast<size_t>(f.Size()), '\0');
  f.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  std::string_view view(bytes);
  if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
  return rtl::UTF8ToString(view);
}

void WriteUTF8File(const String& AStr, const String& FileName) {
  vcl::TStringList lines;
  lines.SetText(AStr);
  lines.SaveToFile(FileName);
}

bool ExtractBetweenStrings(vcl::TStrings* AStrings, vcl::TStrings* ResultStrings, const String& StartStr,
                           const String& EndStr, bool CaseSensitive) {
  if (AStrings == nullptr || AStrings->Count() == 0 || ResultStrings == nullptr) return false;
  auto key = [CaseSensitive](const String& s) {
    String t = rtl::Trim(s);
    return CaseSensitive ? t : rtl::UpperCase(t);
  };
  const String start = key(StartStr);
  const String end = key(EndStr);
  int first = -1;
  int last = -1;
  for (int i = 0; i < AStrings->Count(); ++i) {
    const String line = key(AStrings->Strings(i));
    if (first >= 0 && line == end) {
      last = i;
      break;
    }
    if (line == start) first = i;
  }
  if (first < 0 || last < 0) return false;
  rtl::TUpdateGuard<vcl::TStrings> update(*ResultStrings);  // a sorted list may refuse a line and raise
  for (int i = first; i <= last; ++i) ResultStrings->Add(AStrings->Strings(i));
  return true;
}

String GetAbsolutePathEx(const String& BasePath, const String& RelativePath) {
  if (BasePath.find(u'\0') != String::npos || RelativePath.find(u'\0') != String::npos) return {};
  auto isSep = [](char16_t c) { return c == u'/' || c == u'\\'; };
  const bool relAbsolute = !RelativePath.empty() && isSep(RelativePath.front());
  const String combined = relAbsolute ? RelativePath : BasePath + u"/" + RelativePath;

  std::vector<String> parts;
  String part;
  auto flush = [&] {
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char16_t c : combined) {
    if (isSep(c)) flush();
    else part.push_back(c);
  }
  flush();

  const bool absolute = !combined.empty() && isSep(combined.front());
  String result = absolute ? u"/" : u"";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += u'/';
    result += parts[i];
  }
  if (result.empty()) result = u".";
  if (rtl::UTF8Encode(result).size() >= PATH_MAX) return {};
  return result;
}

String GetExeFolder() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return u"./";
  return rtl::IncludeTrailingPathDelimiter(rtl::ExtractFileDir(rtl::UTF8ToString(std::string_view(buf, size_t(n)))));
}
}  // namespace riduze
