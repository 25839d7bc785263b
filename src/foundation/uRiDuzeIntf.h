#pragma once
// The shared vocabulary of the skin library: the one image type, resource
// IDs, the state strip that cuts a control's normal/hot/pressed/disabled
// frames out of one stored image, the small persistent sub-objects for
// captions, glow and offsets, the enumerations components expose, the colour
// overlay records, image arrays, and the process-wide version counter.
//
// Contents:
//   TRiDuzeImage, TKwResID                 image type and image names
//   TPngPictures, TPngPicturesEx           state strips with a frame cache
//   TKwLightClass, TKwTextObj, TKwCaption, TKwOffset
//   enumerations and sets, records, image arrays, globals and constants

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/Set.h"
#include "platform/vcl/Graphics.h"

namespace riduze {

using rtl::String;
using rtl::TNotifyEvent;
using rtl::TObject;
using rtl::TPersistent;
using rtl::TPoint;
using rtl::TRect;
using rtl::TSize;
using vcl::TColor;
using vcl::TFont;

// --- The image type -----------------------------------------------------------

// A 32-bit straight-alpha bitmap with a free Tag and a mark for images made
// by the SVG rasteriser. CopyPropertiesTo copies only the bitmap's own
// properties, never Tag or IsFromSVG.
class TRiDuzeImage : public gr32::TBitmap32 {
 public:
  TRiDuzeImage() = default;
  String ClassName() const override { return u"TRiDuzeImage"; }

  int32_t Tag() const { return FTag; }
  void SetTag(int32_t Value) { FTag = Value; }
  bool IsFromSVG() const { return FIsFromSVG; }
  void SetIsFromSVG(bool Value) { FIsFromSVG = Value; }

 private:
  int32_t FTag = 0;
  bool FIsFromSVG = false;
};

// The name of an image of the store, or an image file path. A plain string
// at run time; IDs match trimmed and without regard to case.
using TKwResID = String;

// --- Process-wide state -------------------------------------------------------

// The image store's change counter: bumped on every change of its contents.
// Readers only compare it for inequality with a remembered value, so it
// wraps around instead of overflowing.
extern int32_t gResVersion;
void BumpResVersion();
// Never set by the library; the toolbar reads it as a request to recompute
// its button image sizes.
extern bool gResImageChanged;

// --- State strips ---------------------------------------------------------------

// One image of the store read as Count equal frames side by side (or stacked
// with MultiLineMode). Frames are cut once and cached; the source is looked
// up again by name whenever gResVersion moved, so a strip never uses an image
// the store has replaced or freed.
class TPngPictures : public TPersistent {
 public:
  TPngPictures();
  ~TPngPictures() override;
  String ClassName() const override { return u"TPngPictures"; }

  // From a TPngPictures: Active, Image, Count, Normal, Hot, Pressed, Disable,
  // MultiLineMode through their setters, in that order.
  void Assign(const TPersistent* Source) override;

  // Copies frame Normal (Hot, Pressed, Disable) into AImage, an image owned
  // by the caller. False, with AImage untouched, when there is no such frame.
  bool GetNormalImage(TRiDuzeImage* AImage);
  bool GetHotImage(TRiDuzeImage* AImage);
  bool GetPressedImage(TRiDuzeImage* AImage);
  bool GetDisableImage(TRiDuzeImage* AImage);

  // The size of one frame; 0 without a usable source or with Count <= 0.
  int32_t GetSingleWidth();
  int32_t GetSingleHeight();
  // The whole source's size; 0 by 0 without a source.
  TSize SourceSize();
  TRiDuzeImage* SourceImage() const { return FSourceImage; }

  // While locked, PicturesChanged is not fired. No nesting; UnLock does not
  // fire what was held back.
  void Lock() { FLocked = true; }
  void UnLock() { FLocked = false; }

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  int32_t Count() const { return FCount; }
  void SetCount(int32_t Value);
  int32_t Normal() const { return FNormal; }
  void SetNormal(int32_t Value);
  int32_t Hot() const { return FHot; }
  void SetHot(int32_t Value);
  int32_t Pressed() const { return FPressed; }
  void SetPressed(int32_t Value);  // does not notify
  int32_t Disable() const { return FDisable; }
  void SetDisable(int32_t Value);
  bool MultiLineMode() const { return FMultiLineMode; }
  void SetMultiLineMode(bool Value);  // does not notify
  const TKwResID& Image() const { return FImage; }
  void SetImage(const TKwResID& Value);
  const TNotifyEvent& PicturesChanged() const { return FPicturesChanged; }
  void SetPicturesChanged(TNotifyEvent Value);

 protected:
  // Looks the source up again when the store changed since the last lookup.
  virtual void AutoSetImageForDPI();
  void DoChanged();

 private:
  bool GetImageByIndex(int32_t Index, TRiDuzeImage* AImage);
  void ResolveSource();  // asks the image store: implemented in src/resources/uKwComm.Resources.cpp
  void InvalidateCache();
  bool CacheMatches() const;

  int32_t FHot = 1;
  TRiDuzeImage* FSourceImage = nullptr;  // borrowed from the store; valid while FResVersion == gResVersion
  int32_t FPressed = 2;
  int32_t FNormal = 0;
  bool FActive = false;
  int32_t FCount = 3;
  TNotifyEvent FPicturesChanged;
  int32_t FDisable = 0;
  bool FMultiLineMode = false;
  TKwResID FImage;
  double FDPIScale = 1.0;  // always 1.0: the library works at a fixed scale
  bool FLocked = false;
  std::vector<std::unique_ptr<TRiDuzeImage>> FFrameCache;  // one slot per frame; null = not cut yet
  const TRiDuzeImage* FCacheSrc = nullptr;  // compared, never dereferenced
  int32_t FCacheW = 0;
  int32_t FCacheH = 0;
  int32_t FCacheCount = 0;
  bool FCacheMultiLine = false;
  int32_t FResVersion = 0;  // gResVersion at the last lookup
};

class TPngPicturesEx : public TPngPictures {
 public:
  String ClassName() const override { return u"TPngPicturesEx"; }
};

// --- Captions, glow and offsets -----------------------------------------------

// Glow settings for captions drawn with a halo.
class TKwLightClass : public TPersistent {
 public:
  String ClassName() const override { return u"TKwLightClass"; }
  // Copies Active, then Color; BlurRadius is deliberately not copied.
  void Assign(const TPersistent* Source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  int32_t BlurRadius() const { return FBlurRadius; }
  void SetBlurRadius(int32_t Value);
  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

 protected:
  virtual void DoChanged();

 private:
  TColor FColor = 0x00FFFFFE;
  bool FActive = false;
  TNotifyEvent FOnChanged;
  int32_t FBlurRadius = 1;
};

// A text with visibility and glow. Changes of Light are not reported through
// the text object.
class TKwTextObj : public TPersistent {
 public:
  TKwTextObj();
  String ClassName() const override { return u"TKwTextObj"; }
  // Light, then Text, then Visible.
  void Assign(const TPersistent* Source) override;

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TKwLightClass* Light() const { return FLight.get(); }
  void SetLight(TKwLightClass* Value) { FLight->Assign(Value); }
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

 protected:
  virtual void DoChanged();

 private:
  bool FVisible = true;
  std::unique_ptr<TKwLightClass> FLight;
  String FText;
  TNotifyEvent FOnChanged;
};

// A text object with a font and pixel offsets from its computed place.
class TKwCaption : public TKwTextObj {
 public:
  TKwCaption();
  String ClassName() const override { return u"TKwCaption"; }
  // The text-object assignment, then the font; offsets are not copied.
  void Assign(const TPersistent* Source) override;

  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  int32_t OffsetX() const { return FOffsetX; }
  void SetOffsetX(int32_t Value);
  int32_t OffsetY() const { return FOffsetY; }
  void SetOffsetY(int32_t Value);

 private:
  std::unique_ptr<TFont> FFont;
  int32_t FOffsetX = 0;
  int32_t FOffsetY = 0;
};

class TKwOffset : public TPersistent {
 public:
  String ClassName() const override { return u"TKwOffset"; }
  void Assign(const TPersistent* Source) override;

  int32_t X() const { return FX; }
  void SetX(int32_t Value);
  int32_t Y() const { return FY; }
  void SetY(int32_t Value);
  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(TNotifyEvent Value) { FOnChanged = std::move(Value); }

 protected:
  virtual void DoChanged();

 private:
  int32_t FX = 0;
  int32_t FY = 0;
  TNotifyEvent FOnChanged;
};

// --- Enumerations and sets ----------------------------------------------------

enum TEllipsisPosition : uint8_t { epNone, epPathEllipsis, epEndEllipsis, epWordEllipsis };
enum TGradientDirection : uint8_t { gdHorizontal, gdVertical };
enum TGradientAlign : uint8_t { gaCenter, gaLeft, gaRight };
enum TKwTextKind : uint8_t { tkAll, tkEN, tkNumInt, tkNumReal, tkENandNum };
enum TKwSwitchButtonCaptionAlign : uint8_t { sbcaLeft, sbcaRigth };
enum class TKwCorner : uint8_t { TopLeft, TopRight, BottomLeft, BottomRight };
using TKwCorners = rtl::TSet<TKwCorner>;
constexpr TKwCorners KwAllCorners{TKwCorner::TopLeft, TKwCorner::TopRight, TKwCorner::BottomLeft,
                                  TKwCorner::BottomRight};
enum TNCBoderSideKind : uint8_t { skTitle, skLeft, skRight, skBottom };
enum TRiDuzeStyle : uint8_t { ssColor, ssPicture };
enum TKwFillStyle : uint8_t { mfsBlur, mfsTile, mfsStretch, mfs9Block };
enum TKwPngFillType : uint8_t { ftNormal, ftTile, ftAutoStretch, ftCenter, ftStretch, ftGradient };
enum TRiDuzeCustomComboBoxStyle : uint8_t { csDropDown, csDropDownList };
enum class TSide : uint8_t { sdLeft, sdTop, sdRight, sdBottom };
using enum TSide;
using TSides = rtl::TSet<TSide>;
constexpr TSides AllSides{sdLeft, sdTop, sdRight, sdBottom};
enum class TKwColorBoxStylesRec : uint8_t {
  kwcbStandardColors,
  kwcbExtendedColors,
  kwcbSystemColors,
  kwcbIncludeNone,
  kwcbIncludeDefault,
  kwcbCustomColor,
  kwcbPrettyNames,
};
using enum TKwColorBoxStylesRec;
using TKwColorBoxStyles = rtl::TSet<TKwColorBoxStylesRec>;

// --- Records --------------------------------------------------------------------

struct TKwCBButtonX {
  TRect R;
  bool MouseIn = false;
  bool Down = false;
};

struct TMonitorInfo {
  uint32_t cbSize = sizeof(TMonitorInfo);
  TRect rcMonitor;
  TRect rcWork;
  uint32_t dwFlags = 0;
};
using PMonitorInfo = TMonitorInfo*;

using TkwColor = uint32_t;
using PkwColor = TkwColor*;
using PkwColorArray = TkwColor*;
using PIntArray = int32_t*;

struct TRGBQuad {
  uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
using pRGBQuadArray = TRGBQuad*;

// One colour seen in the byte order of a TColor32 ($AARRGGBB: bytes B, G, R, A).
union TkwColorRec {
  uint32_t Color;
  struct {
    uint16_t HiWord;  // bytes 0-1
    uint16_t LoWord;  // bytes 2-3
  };
  struct {
    uint8_t B, G, R, A;
  };
};
// The same four bytes in the order of a window-system colour ($00BBGGRR).
union TkwColorRecBor {
  uint32_t Color;
  struct {
    uint16_t HiWord;
    uint16_t LoWord;
  };
  struct {
    uint8_t R, G, B, A;
  };
};
static_assert(sizeof(TkwColorRec) == 4 && sizeof(TkwColorRecBor) == 4);

// --- Image arrays -------------------------------------------------------------

using TDynRiDuzeImage = std::vector<TRiDuzeImage*>;
// [column][row] of a nine-block image.
using TImgArray9Block = std::array<std::array<TRiDuzeImage*, 3>, 3>;
// The same for plain bitmaps (the drawing toolkit's pieces).
using TArrayOfBitmap32 = std::vector<gr32::TBitmap32*>;
using TArray9BlockBitmap32 = std::array<std::array<gr32::TBitmap32*, 3>, 3>;

void FreeDynImg(TDynRiDuzeImage& Images);
void FreeArray9BlockImg(TImgArray9Block& Images);

// --- Events -----------------------------------------------------------------------

using TKwDPIChangedEvent = std::function<void(TObject* Sender, int32_t NewPPI)>;
using TCustomPaintEvent = std::function<void(TObject* Sender, gr32::TBitmap32* Bitmap32)>;

// --- Constants --------------------------------------------------------------------

constexpr uint32_t DT_PATH_ELLIPSIS_FLAG = 0x4000;
constexpr uint32_t DT_END_ELLIPSIS_FLAG = 0x8000;
constexpr uint32_t DT_WORD_ELLIPSIS_FLAG = 0x40000;
// The DrawText flag of each ellipsis position.
constexpr std::array<uint32_t, 4> KwEllipsis{0, DT_PATH_ELLIPSIS_FLAG, DT_END_ELLIPSIS_FLAG,
                                             DT_WORD_ELLIPSIS_FLAG};

constexpr uint32_t CWM_CheckParentBg = 3025;
constexpr uint32_t TMID_CtrlsSIZE = 10000;
constexpr uint32_t FS_SIZING = 1;
constexpr uint32_t FS_ANIMMINIMIZING = 256;
constexpr uint32_t FS_ANIMRESTORING = 512;
constexpr uint32_t WM_F012 = 61458;
constexpr uint32_t MONITOR_DEFAULTTONEAREST = 2;

// Frames are never cut from sources wider or higher than this.
constexpr int32_t kMaxStripSide = 10000;

}  // namespace riduze
