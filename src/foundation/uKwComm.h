#pragma once
// Common helpers of the skin library. This header grows with the geometry,
// monitor and parent-background utilities and the drawing functions; the
// core part here is what the image store needs from the start: the scale
// functions (the library works at a fixed scale of 1.0, so every one returns
// its input, and call sites mark the sizes that would scale) and the UTF-8
// file and path helpers. The drawing part: splitting, cropping and
// three-part resizing of skin images, image file conversions, and the
// effects on bitmaps (box blur, glow behind text, gradients, colour washes,
// round rectangles). The nine-block drawing, tiles and fills these build on
// are in src/drawing/uKwGR32Lib.h.
//
// The foundation is the lowest subsystem, so the functions declared here
// that need higher ones are implemented where their dependencies are: the
// drawing part in src/drawing/uKwComm.Drawing.cpp, the PNG form of
// GetDPIScaledImageList in src/resources/uKwComm.Resources.cpp.

#include <array>
#include <memory>
#include <vector>

#include "platform/gdi/GdiPlus.h"
#include "platform/gdi/WinTypes.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Types.h"
#include "platform/text/Font.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StringList.h"
#include "platform/win/Monitor.h"
#include "platform/win/UserTypes.h"
#include "src/foundation/uRiDuzeIntf.h"

namespace vcl {
class TControl;
class TCustomImageList;
class TPngImage;
class TWinControl;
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
// The same through a temporary bitmap, converted into Dest on success; on
// False Dest is left as it was.
bool GetDPIScaledImageList(const vcl::TControl* Sender, const vcl::TCustomImageList* Source, int32_t ItemIndex,
                           vcl::TPngImage& Dest);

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

// --- Splitting, cropping and three-part resizing ----------------------------------
// Every piece and result is a new image owned by the caller (FreeDynImg,
// FreeArray9BlockImg, delete) that takes the source's bitmap properties (draw
// mode, master alpha, resampler...). A result array's earlier content is
// freed first; a nil source gives an empty array or a nil image.

// Count pieces side by side, each Round(SW / Count) wide (halves to even)
// and as high as the source, piece i cut at (width * i, 0); columns of a last
// piece reaching past the source are transparent. Count outside 1..16384
// gives an empty array.
void SpliteImg(const TRiDuzeImage* Src, int32_t Count, TDynRiDuzeImage& Result);
// Count bands SH div Count high, stacked; rows left over at the bottom belong
// to no band. Count outside 1..16384 gives an empty array.
void SpliteVertImg(const TRiDuzeImage* Src, int32_t Count, TDynRiDuzeImage& Result);
// Pieces of widths LeftRightSize, SW - 2*LeftRightSize, LeftRightSize; when
// LeftRightSize <= 0 or >= SW div 3, SpliteImg(Src, 3) instead.
void SpliteHorz3Img(const TRiDuzeImage* Src, int32_t LeftRightSize, TDynRiDuzeImage& Result);
// Nine blocks of (SW div 3) x (SH div 3), indexed [column][row]; remainder
// columns and rows are dropped. A nil source leaves all nine nil.
void SpliteImgTo9Block(const TRiDuzeImage* Src, TImgArray9Block& Result);
// A band h rows high, centred vertically, w columns wide from the left edge.
// A full copy when h <= 0, h > SH, w <= 0 or w > SW.
TRiDuzeImage* SpliteImgCenterPart(const TRiDuzeImage* Src, int32_t h, int32_t w);

// A Width x Height image filled by StretchBitmap(Src, image, True) (thirds,
// copy). Nil for a nil source; an empty image when the size is not a valid
// bitmap size.
TRiDuzeImage* ResizeImg(TRiDuzeImage* Src, int32_t Width, int32_t Height);
// Width x SH: left and right pieces kept, the middle stretched between them
// (nearest, a copy). Empty when Width <= 0 (or too large).
TRiDuzeImage* ResizeHorzImg(const TRiDuzeImage* Src, int32_t Width, int32_t LeftRightSize);
// SW x Height: top and bottom thirds kept, the middle third stretched
// between them (nearest, a copy). Empty when Height <= 0 (or too large).
TRiDuzeImage* ResizeVertImg(const TRiDuzeImage* Src, int32_t Height);

// Dst's size worth of Src from (SrcX, SrcY) (negative values count as 0),
// copied raw. Dst is cleared to transparent black first when the block
// reaches past the source. Nothing for a nil or empty bitmap.
void CropBitmap32(const gr32::TBitmap32* Src, gr32::TBitmap32* Dst, int32_t SrcX, int32_t SrcY);
// Sets the size to 0 by 0.
void ClearBmp32(gr32::TBitmap32* Bmp);

// --- Image files ---------------------------------------------------------------------

// The JPEG file cover-scaled (AutoStretchBitmap) to DestWidth x DestHeight
// and saved beside it under the full name plus "<w>x<h>.jpg" (photo.jpg
// gives photo.jpg200x100.jpg); returns that name. A missing file gives an
// empty string and writes nothing; reading and writing errors propagate.
String ResizeJpgImage(const String& JpgFileName, int32_t DestWidth, int32_t DestHeight);
// The bitmap saved as a JPEG file of quality 90 (alpha dropped).
void Bmp32ToJpg(const gr32::TBitmap32* Bmp, const String& FileName);

// --- Effects on bitmaps ----------------------------------------------------------------
// The forms on bitmaps: a target bitmap stands for a canvas or device
// context, with the font given beside it where text is drawn.

// Box blur, then grey: each row rep times, then each column rep + 1 times,
// every pixel becomes the truncated mean of the 2*radius + 1 pixels centred
// on it (positions beyond an end count as that end pixel); finally R, G and
// B all become (R + G + B) div 3. Alpha is untouched. Nothing for an empty
// bitmap or radius <= 0. The cost does not grow with the radius: gr32::BoxBlur
// with its grey step (see platform/gr32/BoxBlur.h), one sweep over the
// picture, 0.11-0.13x memcpy of the same bytes on a full-HD picture with
// AVX-512 for radius 1 and 8 alike.
void KwBoxBlur(gr32::TBitmap32* Bmp, int32_t radius, int32_t rep);
// Paints a glow of ShadowColor where Text will stand in ARect (DrawText
// layout with Flags and Font); the text itself is not drawn. The glow is a
// blurred mask of the text pulling the pixels towards the glow colour,
// 2*BlurRadius times. Pixels keep their alpha. Nothing for a blank text or a
// rectangle with a negative or zero size. Reserved and Reserved2 have no
// effect.
void DrawEffectText(gr32::TBitmap32* Target, const text::TFontDesc& Font, const TRect& ARect, const String& Text,
                    uint32_t Flags, int32_t Reserved, TColor ShadowColor, int32_t BlurRadius, bool Reserved2);
// A gradient from Color1 to Color2 (system colours resolved) across ARect
// (along x if Horizontal, else down y), opaque; a side of 0 counts as 1.
// Color2 is reached only in the limit: position p of n gets
// start + floor((end - start) * Round(2^24 / n) * p / 2^24).
void FillGradient(gr32::TBitmap32* Target, TColor Color1, TColor Color2, const TRect& ARect, bool Horizontal);
// A wash of ABlendColor (system colours resolved) over ARect with constant
// alpha ABlendValue (taken as a byte); pixels keep their alpha.
void ColorBlend(gr32::TBitmap32* Target, const TRect& ARect, TColor ABlendColor, int32_t ABlendValue);
// An anti-aliased round rectangle filling ARect in AColor (opaque), corner
// radius Radius.
void DrawRoundRectangle(gr32::TBitmap32* Target, const TRect& ARect, TColor AColor, int32_t Radius);

// --- Effects on platform bitmaps, canvases and device contexts --------------------
// The same effects where the picture is a platform bitmap, a canvas or a
// device context (logical coordinates). Work is limited to the part of the
// rectangle inside the canvas's clip box.

// The blur on the bitmap's pixels in their own format (24 or 32 bits).
void KwBoxBlur(vcl::TBitmap* Bmp, int32_t radius, int32_t rep);
// The glow with the canvas's font; the canvas's pixels under ARect are
// copied out, pulled towards the glow colour and copied back.
void DrawEffectText(vcl::TCanvas* ACanvas, const TRect& ARect, const String& Text, uint32_t Flags, int32_t Reserved,
                    TColor ShadowColor, int32_t BlurRadius, bool Reserved2);
void FillGradient(vcl::TCanvas* Canvas, TColor Color1, TColor Color2, const TRect& ARect, bool Horizontal);
// A solid bitmap of ABlendColor alpha-blended over ARect with constant alpha
// ABlendValue (taken as a byte): a colour wash of strength ABlendValue/255.
void ColorBlend(win::HDC DC, const TRect& ARect, TColor ABlendColor, int32_t ABlendValue);
// The bitmap becomes 32 bits per pixel and every pixel black with alpha Alpha.
void SetBitmapAlpha(vcl::TBitmap* Bmp, uint8_t Alpha);
// A closed path (alternate fill) of four quarter arcs in the corners of
// Rectangle, each in a square of side Radius div 2. The caller owns it.
std::unique_ptr<win::gp::TGPGraphicsPath> CreateRoundRectangle(const win::gp::TGPRect& Rectangle, int32_t Radius);
void DrawRoundRectangle(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor, int32_t Radius);
// The picture in an anti-aliased ellipse filling ARect, on BgColor, over the
// device context's pixels. An image that fits is centred and sits on the
// bottom; one too wide is scaled to the width (bottom aligned), one too high
// to the height (centred); one too large both ways is scaled to fit inside,
// centred and bottom aligned. Nothing without a device context; a nil image
// gives a plain disc of BgColor.
void DrawImageInCircle(win::HDC DC, const TRect& ARect, const win::gp::TGPImage* Img, TColor BgColor);

// --- Conversions ------------------------------------------------------------------------

using TPngArray = std::vector<vcl::TPngImage*>;
// [row][column] of a nine-block PNG.
using TPngArray9Block = std::array<std::array<vcl::TPngImage*, 3>, 3>;
using TPngArray3Block = std::array<vcl::TPngImage*, 3>;
// Free every non-nil element; the dynamic array is emptied, the others keep
// nil elements.
void FreeDynPng(TPngArray& Pngs);
void FreeArray9BlockPng(TPngArray9Block& Pngs);
void FreeArray3BlockPng(TPngArray3Block& Pngs);

// One new bitmap per PNG, converted as the image store loads PNG files
// (alpha kept, draw mode left opaque); a nil PNG gives a nil bitmap. The
// bitmaps in Bmps before the call are freed first.
void Pngs2Bmps(const TPngArray& Pngs, TArrayOfBitmap32& Bmps);
// The same for nine PNGs; with Blend each bitmap blends when its PNG had
// transparency and is opaque otherwise.
void Pngs2Bmps(const TPngArray9Block& Pngs, TArray9BlockBitmap32& Bmps, bool Blend);
// The bitmap as a 32-bit platform bitmap assigned to the JPEG object.
void Bmp32ToJpg(const gr32::TBitmap32* Bmp, vcl::TJPEGImage* Jpeg);

// --- PNG images -------------------------------------------------------------------------
// Pieces and results are new images owned by the caller, of the source's
// colour type, bit depth, palette and transparency chunk. Copies between
// images of different formats go pixel by pixel through their colours, and
// alpha goes where both images have an alpha channel.

// Copies the Width x Height area at (Left, Top) of Source into the top-left
// of Target (as much as Target holds). Raises rtl::EInvalidGraphic
// "Invalid position/size" for an area that is not inside Source.
void CropPNG(const vcl::TPngImage* Source, int32_t Left, int32_t Top, int32_t Width, int32_t Height,
             vcl::TPngImage* Target);
// Target's width and Source's full height from column XOffset.
void CopyPng(const vcl::TPngImage* Source, vcl::TPngImage* Target, int32_t XOffset);
// From (XOffset, YOffset) to Source's right and bottom ends.
void CopyPng(const vcl::TPngImage* Source, vcl::TPngImage* Target, int32_t XOffset, int32_t YOffset);
// The area (X, Y, Width, Height) of Target (X, Y at least 0, clipped to
// Target) filled by repeating Source from its top-left corner.
void FillPng(const vcl::TPngImage* Source, vcl::TPngImage* Target, int32_t X, int32_t Y, int32_t Width,
             int32_t Height);
// Count pieces W div Count wide, side by side; Count outside 1..16384 gives
// none.
void SplitePng(const vcl::TPngImage* Png, int32_t Count, TPngArray& Result);
// Three pieces W div 3 wide, the last one also taking the W mod 3 columns left.
void SplitePngTo3horzBlock(const vcl::TPngImage* Png, TPngArray3Block& Result);
// Sides LeftRightSize wide and the middle between; the form above when
// LeftRightSize <= 0 or >= W div 3.
void SplitePngTo3horzBlock(const vcl::TPngImage* Png, int32_t LeftRightSize, TPngArray3Block& Result);
// Three bands H div 3 high, the last one also taking the H mod 3 rows left.
void SplitePngTo3vertBlock(const vcl::TPngImage* Png, TPngArray3Block& Result);
// Nine blocks of thirds, the last row and column taking the remainders;
// indexed [row][column].
void SplitePngTo9Block(const vcl::TPngImage* Png, TPngArray9Block& Result);
// Width x H: the sides (of SplitePngTo3horzBlock) kept, the middle repeated
// between them; narrower than the left side: only the left side, cut off.
// Nil for a nil PNG; an empty image for Width <= 0.
vcl::TPngImage* ResizeHorzPng(const vcl::TPngImage* Png, int32_t Width, int32_t LeftRightSize);
// W x Height: top and bottom thirds kept, the middle repeated between them;
// lower than the top third: only the top third, cut off.
vcl::TPngImage* ResizeVertPng(const vcl::TPngImage* Png, int32_t Height);
// Width x Height as nine blocks: corners kept, edges and centre repeated.
// Insets as in DrawBitmapCapInsets (Left, Top: sizes; Right, Bottom: where
// the right column and bottom row begin); insets that do not fit the PNG
// select its thirds (the last taking the remainders).
vcl::TPngImage* ResizePng(const vcl::TPngImage* Png, int32_t Width, int32_t Height, const TRect& Insets);
vcl::TPngImage* ResizePng(const vcl::TPngImage* Png, int32_t Width, int32_t Height);
// The PNG resized to Target's size as nine thirds (ResizePng) and drawn onto
// Target's canvas at (0, 0) with its transparency.
void ExtendPicture(const vcl::TPngImage* Png, vcl::TBitmap* Target);


// === Geometry, monitors, parent background, text, strings and windows ===============
// The services every component shares besides drawing: rectangles, monitor
// work areas, capturing what a parent shows behind a transparent control,
// text measurement, small conversions, and images between the platform's
// bitmap, PNG and path-drawing image objects.

// --- Rectangles and points ---------------------------------------------------------

inline int32_t RectWidth(const TRect& R) { return R.Right - R.Left; }
inline int32_t RectHeight(const TRect& R) { return R.Bottom - R.Top; }
inline int32_t GetRectWidth(const TRect& R) { return R.Right - R.Left; }
inline int32_t GetRectHeight(const TRect& R) { return R.Bottom - R.Top; }
inline float GetRectWidth(const gr32::TFloatRect& R) { return float(R.Right - R.Left); }
inline float GetRectHeight(const gr32::TFloatRect& R) { return float(R.Bottom - R.Top); }
// Moves all four coordinates by (X, Y).
inline void IncRect(TRect& R, int32_t X, int32_t Y) {
  R.Left += X;
  R.Top += Y;
  R.Right += X;
  R.Bottom += Y;
}
inline constexpr TRect NullRect{0, 0, 0, 0};
// True when the width or the height is less than 1.
inline bool IsNullRect(const TRect& R) { return RectWidth(R) < 1 || RectHeight(R) < 1; }
// All four edges inclusive.
inline bool PointInRect(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom;
}
// Both R1's top-left and its bottom-right point lie in R2 by the half-open
// test, so R1's right and bottom edges must lie strictly inside R2: a
// rectangle is not "in" itself.
bool RectInRect(const TRect& R1, const TRect& R2);
// Each coordinate rounded to the nearest integer, halves to even.
TRect IntRect(const gr32::TFloatRect& R);

// --- Monitors ------------------------------------------------------------------------
// The window system's monitor functions, bound when the program starts; a
// nil one makes the monitor functions behave as with a single monitor.
// Tests may unbind them.
using TMonitorFromWindowFunc = win::HMONITOR (*)(win::HWND Wnd, win::DWORD Flags);
using TGetMonitorInfoFunc = win::BOOL (*)(win::HMONITOR Monitor, win::MONITORINFO* Info);
using TSetLayeredWindowAttributesFunc = win::BOOL (*)(win::HWND Wnd, win::COLORREF Key, win::BYTE Alpha,
                                                      win::DWORD Flags);
// The system's "is this window hung" query. The window system has none (a
// window lives on the one GUI thread, which is running this code), so it is
// nil; IsHungAppWindowNT then answers "not hung".
using TIsHungAppWindowFunc = win::BOOL (*)(win::HWND Wnd);
extern TMonitorFromWindowFunc MonitorFromWindowFunc;
extern TGetMonitorInfoFunc GetMonitorInfoFunc;
extern TSetLayeredWindowAttributesFunc SetLayeredWindowAttributes;
extern TIsHungAppWindowFunc IsHungAppWindowFunc;
// Text is UTF-16 throughout: always True.
extern bool KW_PlatformIsUnicode;

// More than one monitor, and the monitor information can be asked for.
bool CheckMultiMonitors();
// With WorkArea the primary monitor's work area, else (0, 0, screen width,
// screen height).
TRect GetPrimaryMonitorWorkArea(bool WorkArea);
// The monitor nearest to the window: its work area with WorkArea, else its
// whole rectangle. With one monitor, or when the monitor cannot be asked,
// GetPrimaryMonitorWorkArea(WorkArea).
TRect GetMonitorWorkArea(win::HWND Wnd, bool WorkArea);

// --- Parent background -----------------------------------------------------------------
// What a control's parent shows behind ARect (the parent's client
// coordinates, normally the control's bounds), for transparent controls.
//
// A cached picture is used when the parent keeps one: a form with a form
// skin (the registry, uRiDuzeHelper.h: the skin's picture covers the whole
// window, so R moves right by the frame width, and for ssPicture down by the
// title height, unless the form's BorderStyle is bsNone), or a parent that
// implements IKwBackgroundPictureSource (skinned controls, tab sheets, page
// controls). Its R part is copied into Dest at (0, 0) (pixels of Dest past
// the picture's edge stay as they were). Not in the designer, not for an
// empty picture or an empty R.
//
// Otherwise the parent paints into Dest's device context: marked
// csPaintCopy, origin moved so the control's top-left is at Dest's (0, 0),
// clipped to the parent's client area, WM_ERASEBKGND then PaintWindow; then
// each visible graphic sibling behind the control that overlaps it
// (csPaintCopy, its own origin and clip, WM_PAINT with the DC). Origins are
// moved relative to the device context's own. The DC state and every
// csPaintCopy mark are restored even when a paint throws (the error passes
// on).
//
// Without a parent Dest is filled with opaque white.
void GetParentImage(vcl::TControl* Control, gr32::TBitmap32* Dest, const TRect& ARect);
// The same onto a canvas: only a skinned form supplies a cached picture
// (drawn into the canvas's clip rectangle), the painting goes to the
// canvas's handle, and without a parent (0, 0, ARect's width and height) is
// filled with white.
void GetParentImage(vcl::TControl* Control, vcl::TCanvas* Dest, const TRect& ARect);
// Always paints (no cached picture); without a control or a parent the
// canvas's clip rectangle, moved to (0, 0), is filled with white.
void GetParentImageEx(vcl::TControl* Control, vcl::TCanvas* Dest);
void DrawParentImage(vcl::TControl* Control, gr32::TBitmap32* Dest, const TRect& ARect);
void DrawParentImage(vcl::TControl* Control, vcl::TCanvas* Dest, const TRect& ARect);

// Paints the graphic children of OwnerControl into DC, each at
// (Left + Offset.X, Top + Offset.Y). Nothing unless the owner is visible (or
// designed) and has children. A child takes part when it is visible (or
// designed and not csNoDesignVisible), graphic, at least 1 x 1, not being
// destroyed, and its bounds are visible in DC. They are composed in a
// memory bitmap of the owner's size -- the parent's background captured
// behind each one that is not csOpaque, then each child painted at its own
// position (csPaintCopy passed on from the owner) -- and each child's
// rectangle is copied to DC, except a child whose top-left pixel, where it
// was painted, came out fuchsia ($FF00FF): that marks it as not to be copied.
// ChangeCache and AHandle have no effect.
void PaintControls(win::HDC DC, vcl::TWinControl* OwnerControl, bool ChangeCache, const TPoint& Offset,
                   uint32_t AHandle);

// A new 32-bit bitmap of the rectangle's size holding a copy of that region
// of the canvas.
std::unique_ptr<vcl::TBitmap> CopyCanvasRegionToBitmap(vcl::TCanvas* SourceCanvas, const TRect& SourceRect);

// --- Text ----------------------------------------------------------------------------------

// DrawText with the flags; returns its result (the text height).
int32_t KwDrawSkinText(win::HDC DC, const String& AText, TRect& Bounds, uint32_t Flag);
// Measured by DrawText with only DT_CALCRECT from an empty rectangle at
// (0, 0): line breaks make several lines.
int32_t CalcTextWidthW(win::HDC DC, const String& Str);
int32_t CalcTextHeightW(win::HDC DC, const String& Str);

// --- Strings and colours --------------------------------------------------------------------

// True when every consecutive piece of 5 characters (the last may be
// shorter) converts to an integer (rtl::TryStrToInt); False for "".
bool IsIntString(const String& Str);
// $00RRGGBB gives $00BBGGRR; a value with a non-zero top byte is read as
// $RRGGBBAA and gives $AABBGGRR.
TColor WebColorToTColor(int32_t webcolor);
// R, G, B from bits 0-7, 8-15, 16-23 of the value (system colours are not
// resolved).
void TColor2RGB(TColor Color, uint8_t& R, uint8_t& G, uint8_t& B);

// --- Windows ----------------------------------------------------------------------------------

// Makes the window the foreground window (the window system has no
// foreground lock to lift first).
void BringToFrontEx(win::HWND DestWindow);
// IsHungAppWindowFunc when bound; False (not hung) when the query is
// unavailable.
bool IsHungAppWindowNT(win::HWND Wnd);
// The platform draws no visual styles over controls, so there is nothing
// to switch off: a no-op kept for callers.
void DisableVclStyles(vcl::TControl* Control);

// --- Image objects ------------------------------------------------------------------------------

// A bitmap that is not 32 bits per pixel is assigned to the PNG as is (no
// alpha); a 32-bit one becomes an RGBA PNG (8 bits per channel) with each
// pixel's fourth byte as alpha. Nil for a nil bitmap.
std::unique_ptr<vcl::TPngImage> ConvertBmpToPng(vcl::TBitmap* Bmp);
// Image Index of the list as a PNG of the list's image size. A 32-bit list
// gives the image's own pixels with their alpha (as drawn onto a cleared
// transparent 32-bit bitmap); other depths draw the image (enabled) onto
// fuchsia, which becomes the PNG's transparent colour. Nil for a nil list;
// a bad index gives a PNG of nothing but the background.
std::unique_ptr<vcl::TPngImage> GetPngFromImageList(vcl::TCustomImageList* ImageList, int32_t Index);
// Path-drawing images decoded from the image saved to a memory stream; nil
// for a nil image.
std::unique_ptr<win::gp::TGPImage> PngToGPImage(const vcl::TPngImage* Png);
std::unique_ptr<win::gp::TGPImage> BitToGPImage(const vcl::TBitmap* Bmp);

}  // namespace riduze
