#pragma once
// TBitmap: the component model's bitmap, with a canvas to draw on and scan
// lines to work on directly.
//
// Pixel formats. pf32bit rows hold B, G, R, A bytes per pixel; pf24bit rows
// hold B, G, R; pf8bit rows hold indices into the colour table
// (PaletteEntries); pf24bit and pf8bit rows are padded to a multiple of 4
// bytes, as device-independent bitmaps of the platform are. pfDevice, the format of a new
// bitmap (a device-dependent bitmap on the platform), has the 32-bit layout
// but no alpha: its fourth byte is unused, like pf24bit it draws opaque.
// ScanLine(Y) is row Y from the top; rows lie top-down in memory
// (ScanLine(1) follows ScanLine(0)). Other formats are refused
// (EInvalidGraphic).
//
// Pixels and the canvas. The canvas draws through a device context over a
// 32-bit surface. A pf32bit (or pfDevice) bitmap's scan lines are that
// surface: canvas drawing and scan-line access see each other at once.
// pf24bit and pf8bit bitmaps keep their rows apart and copy between the two
// at the switch: ScanLine first takes over what the canvas drew (pf8bit:
// each colour as its nearest table entry); the next canvas call
// (Canvas().Handle() included) first takes over what was written through
// scan lines. So with these formats a scan-line pointer is good until the
// next canvas call, and a device context taken from Canvas().Handle() is
// good until the next ScanLine call.
//
// Alpha. AlphaFormat says what the fourth byte of pf32bit pixels means when
// the bitmap is drawn: afIgnored draws whole pixels as they are (a block
// copy with the target canvas's CopyMode, alpha included); afDefined blends straight-alpha pixels over the
// target; afPremultiplied blends pixels already multiplied by their alpha.
// Changing AlphaFormat never changes the pixels. Canvas drawing makes the
// pixels it touches opaque (platform/gdi/Gdi.h).
//
// Transparency. With Transparent set, Draw leaves out the pixels whose
// colour is TransparentColor: with tmAuto the colour of the bottom-left
// pixel, with tmFixed the colour set (setting TransparentColor selects
// tmFixed). Colours are plain $00BBGGRR values.
//
// Files: BMP through platform/codecs. Reading gives pf32bit for 32-bit
// files (alpha as the file gives it, AlphaFormat afIgnored) and pf24bit for
// every other depth; writing writes 32-bit files with an alpha mask from
// pf32bit, 8-bit files with the colour table from pf8bit and 24-bit files
// from the other formats.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/WinTypes.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Graphic.h"

namespace vcl {

enum class TPixelFormat : uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
using enum TPixelFormat;

enum class TAlphaFormat : uint8_t { afIgnored, afDefined, afPremultiplied };
using enum TAlphaFormat;

enum class TTransparentMode : uint8_t { tmAuto, tmFixed };
using enum TTransparentMode;

// Accepted and reported; every bitmap here is device independent.
enum class TBitmapHandleType : uint8_t { bmDIB, bmDDB };
using enum TBitmapHandleType;

class TBitmap : public TGraphic {
 public:
  TBitmap();
  // A pf32bit bitmap of the size, cleared to 0.
  TBitmap(int32_t AWidth, int32_t AHeight);
  ~TBitmap() override;
  String ClassName() const override { return u"TBitmap"; }

  // From a TBitmap: pixels, format and properties. From a
  // gr32::TCustomBitmap32: pf32bit, its pixels (alpha included),
  // afIgnored. Nil: empty. Other graphics convert themselves (AssignTo).
  void Assign(const TPersistent* Source) override;

  // --- size and format ------------------------------------------------------------
  bool Empty() const override { return FWidth == 0 || FHeight == 0; }
  int32_t Width() const override { return FWidth; }
  int32_t Height() const override { return FHeight; }
  // Keeps the pixels of the part that stays; new pixels are 0 (black, and
  // transparent in pf32bit). Sizes beyond the limits of
  // gr32::IsValidBitmapSize and negative sizes raise EInvalidGraphic with
  // the bitmap unchanged.
  void SetSize(int32_t AWidth, int32_t AHeight) override;
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  // Converts the pixels: to pf24bit and pf8bit drops alpha; from them every
  // pixel becomes opaque; pfDevice <-> pf32bit keeps the bytes. To pf8bit
  // the colour table holds the image's colours when there are at most 256
  // (then filled up to 256 entries from a 6 x 6 x 6 colour cube and 40
  // greys), else the cube and the greys, each pixel taking the nearest
  // entry. Formats other than pfDevice, pf8bit, pf24bit and pf32bit
  // raise EInvalidGraphic.
  void SetPixelFormat(TPixelFormat Value);
  TBitmapHandleType HandleType() const { return FHandleType; }
  void SetHandleType(TBitmapHandleType Value) { FHandleType = Value; }
  TAlphaFormat AlphaFormat() const { return FAlphaFormat; }
  void SetAlphaFormat(TAlphaFormat Value);
  bool SupportsPartialTransparency() const override;

  // --- pixels ---------------------------------------------------------------------
  // Row Y's first byte (layout above). Y outside 0..Height-1 raises
  // EInvalidGraphic "Scan line index out of range".
  uint8_t* ScanLine(int32_t Y);
  // Row Y for reading only: the rows stay in step with the canvas.
  const uint8_t* ScanLine(int32_t Y) const;
  // The byte distance from one row to the next.
  int32_t RowBytes() const;
  // pf8bit: the colour table, 1..256 opaque colours; empty otherwise.
  const std::vector<gr32::TColor32>& PaletteEntries() const { return FPalette; }
  // Replaces the colour table of a pf8bit bitmap; the indices stay
  // (indices beyond the table show black). Raises EInvalidGraphic for
  // another format or a table size outside 1..256.
  void SetPaletteEntries(const std::vector<gr32::TColor32>& Entries);

  // --- canvas ---------------------------------------------------------------------
  TCanvas& Canvas();
  bool HandleAllocated() const;
  // Frees the device context of the canvas (made again when needed).
  void FreeHandle();

  // --- transparency ---------------------------------------------------------------
  TColor TransparentColor() const;
  // Selects tmFixed; clDefault selects tmAuto.
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);

  // --- files, drawing, conversion ---------------------------------------------------
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) const override;
  void Draw(TCanvas& ACanvas, const TRect& Rect) const override;
  void DrawTransparent(TCanvas& ACanvas, const TRect& Rect, uint8_t Opacity) const override;
  void ToBitmap32(gr32::TCustomBitmap32& Dst) const override;
  std::unique_ptr<TGraphic> NewOfSameClass() const override { return std::make_unique<TBitmap>(); }

 protected:
  void AssignTo(TPersistent* Dest) const override;

 private:
  class TBitmapCanvas;
  friend class TBitmapCanvas;

  // pf24bit and pf8bit: bring one copy up to date with the other (header
  // comment).
  bool HasRows() const;
  void SurfaceNeeded();
  void RowsNeeded() const;
  void RowsFromSurface() const;
  void SurfaceFromRows(gr32::TCustomBitmap32& Dst) const;
  // The pixels as they stand: the surface, or (pf24bit rows newer) Scratch
  // filled from the rows.
  const gr32::TBitmap32& CurrentSurface(gr32::TBitmap32& Scratch) const;
  void CanvasChanged();
  void DropDC();

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TPixelFormat FPixelFormat = pfDevice;  // pfDevice, pf8bit, pf24bit or pf32bit
  TAlphaFormat FAlphaFormat = afIgnored;
  TBitmapHandleType FHandleType = bmDIB;
  TTransparentMode FTransparentMode = tmAuto;
  TColor FTransparentColor = clDefault;  // valid with tmFixed
  // The 32-bit surface the canvas draws on; pf32bit scan lines point into it.
  gr32::TBitmap32 FSurface;
  // pf24bit and pf8bit rows, RowBytes() apart; empty for the others. The rows
  // and the surface are two copies of one picture, so bringing the older one
  // up to date (also on a bitmap read as const) changes nothing anyone sees.
  mutable std::vector<uint8_t> FRows;
  std::vector<gr32::TColor32> FPalette;  // pf8bit colour table, opaque; empty for the others
  // pf24bit, pf8bit: which copy is newer. Rows: FRows (scan lines handed out since
  // the surface was last brought up to date); Surface: FSurface (the canvas
  // drew since the rows were last brought up to date); Both: in step.
  enum class TNewer : uint8_t { Both, Rows, Surface };
  mutable TNewer FNewer = TNewer::Both;
  std::unique_ptr<TBitmapCanvas> FCanvas;
};

}  // namespace vcl
