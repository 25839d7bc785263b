#pragma once
// The small marks the skin is made of (chevrons, check marks, rounded
// polygons), the palette every image draws from, and the helpers that turn
// per-frame drawing into state strips.

#include <cstdint>
#include <functional>

#include "apps/skingen/Paint.h"

namespace skin {

// --- palette -----------------------------------------------------------------
// One place for the colours, so families that sit side by side agree.
namespace pal {
constexpr TColor32 White = RGB(0xFFFFFF);
constexpr TColor32 Black = RGB(0x000000);
constexpr TColor32 Ink = RGB(0x5A5A5A);        // glyphs on light controls
constexpr TColor32 InkDisabled = RGB(0xBAC5CE);
constexpr TColor32 Line = RGB(0xC4C4C4);       // neutral 1px frames
constexpr TColor32 Accent = RGB(0x5699DA);     // check and radio, focused frames
constexpr TColor32 AccentStrong = RGB(0x3A8CF2);
constexpr TColor32 HotLine = RGB(0x37B9F9);    // hot field buttons (combo, spin)
constexpr TColor32 HotFill = RGB(0xEAF6FC);
constexpr TColor32 PushFill = RGB(0xE6EDF1);
constexpr TColor32 Title = RGB(0x46C4FF);      // the default title bar behind title buttons
constexpr TColor32 CloseRed = RGB(0xFF7251);
constexpr TColor32 MenuFill = RGB(0xF5F5F8);
constexpr TColor32 MenuHilight = RGB(0x337FD1);
constexpr TColor32 MenuGlyph = RGB(0x7F888F);
}  // namespace pal

// The looks of a state strip, in the usual frame order.
enum class TLook : uint8_t { Normal, Hot, Pressed, Disabled, Focused };

enum class TDir : uint8_t { Up, Down, Left, Right };

// --- marks -----------------------------------------------------------------------

// A chevron (open arrow head) pointing Dir, centred on (CX, CY): HalfSpan is
// half its width across the pointing direction, Depth its length along it.
TShape Chevron(double CX, double CY, double HalfSpan, double Depth, TDir Dir, double Width);
// A solid triangle pointing Dir with slightly rounded corners.
TShape Arrowhead(double CX, double CY, double HalfSpan, double Depth, TDir Dir, double Round = 0.6);
// A check mark filling a box of Size centred on (CX, CY).
TShape CheckMark(double CX, double CY, double Size, double Width);
// A convex polygon (any orientation) with its corners rounded by Radius.
TShape RoundedPolygon(const TPolygon& Points, double Radius);

// --- strips ------------------------------------------------------------------------

using TFramePainter = std::function<void(TBitmap32& Frame, int Index)>;
// Draws Count frames of FW x FH, each into a clear bitmap of its own, and
// lays them side by side (or stacked) into Strip (sized here).
void MakeStrip(TBitmap32& Strip, int Count, int FW, int FH, bool Stacked, const TFramePainter& Paint);
// Pixel mirrors of a whole bitmap, left-right or top-bottom.
void FlipHorz(TBitmap32& Bmp);
void FlipVert(TBitmap32& Bmp);
// Opaque result: the bitmap composited over a solid colour.
void FlattenOnto(TBitmap32& Bmp, TColor32 Background);
// Alpha forced to 0 or 255 (at Threshold), for crisp cut-outs.
void BinaryAlpha(TBitmap32& Bmp, uint8_t Threshold = 128);

}  // namespace skin
