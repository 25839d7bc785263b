#pragma once
// Common helpers of the skin library. This header grows with the geometry,
// monitor and parent-background utilities and the drawing functions; the
// core part here is what the image store needs from the start: the scale
// functions (the library works at a fixed scale of 1.0, so every one returns
// its input, and call sites mark the sizes that would scale) and the UTF-8
// file and path helpers.

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StringList.h"

namespace vcl {
class TControl;
class TCustomImageList;
class TPngImage;
}  // namespace vcl

namespace riduze {

using rtl::String;

// --- Scale ----------------------------------------------------------------------

bool AppIsHighDPIMode();
bool AppInHighDPIMode();
double GetDPIScaleValue(const vcl::TControl* Control);
int32_t GetDPIScaledPixels(const vcl::TControl* Control, int32_t Pixels);
rtl::TPoint GetDPIScaledPixels(const vcl::TControl* Control, const rtl::TPoint& P);
rtl::TRect GetDPIScaledPixels(const vcl::TControl* Control, const rtl::TRect& R);
int32_t GetDPIScaledFontSize(const vcl::TControl* Control, int32_t Size);
void SetDPIScaledFont(const vcl::TControl* Control, vcl::TFont* Font);
void SetDPIScaledFont(vcl::TFont* Source, vcl::TFont* Dest);
// Always False with Dest untouched: callers then draw the image list's own picture.
bool GetDPIScaledImageList(const vcl::TControl* Sender, const vcl::TCustomImageList* Source, int32_t ItemIndex,
                           gr32::TBitmap32* Dest);

// --- Files and paths ------------------------------------------------------------

// The whole file decoded as UTF-8 (a leading byte-order mark is dropped).
// A missing file raises rtl::EFileNotFound "File does not exist: <name>";
// other open and read errors pass through.
String ReadUTF8File(const String& FileName);
// The text split into lines (CR, LF or CR LF), written as UTF-8 with a
// byte-order mark, each line ended by CR LF.
void WriteUTF8File(const String& AStr, const String& FileName);

// Appends to ResultStrings the lines of AStrings from a start line through
// the first end line after it (lines compare trimmed; case-insensitively
// unless CaseSensitive). A later start line before the end moves the start.
// False, with nothing appended, when either is missing.
bool ExtractBetweenStrings(vcl::TStrings* AStrings, vcl::TStrings* ResultStrings, const String& StartStr,
                           const String& EndStr, bool CaseSensitive);

// RelativePath combined with BasePath, "." and ".." resolved; an absolute
// RelativePath ignores BasePath. Both '/' and '\' separate parts; the result
// uses '/'. ".." at the root stays at the root. An impossible path (a NUL
// character, or longer than the system's path limit) gives an empty string.
String GetAbsolutePathEx(const String& BasePath, const String& RelativePath);

// The folder of the running program, with a trailing '/'.
String GetExeFolder();

}  // namespace riduze
