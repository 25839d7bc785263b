// State strips, the small persistent objects and the core helpers.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/StringList.h"
#include "src/foundation/uKwComm.h"
#include "src/foundation/uRiDuzeIntf.h"
#include "src/resources/uGR32_PNG.h"
#include "src/resources/uRiDuzeLinkResDM.h"
#include "src/resources/uRiDuzeResManager.h"
#include "tests/support/Golden.h"

using namespace riduze;
using gr32::TColor32;

namespace {

// A strip whose pixel (x, y) encodes its own coordinates, so a frame's
// origin in the source can be read back from its pixels.
void CoordStrip(TRiDuzeImage& img, int W, int H) {
  img.SetSize(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) img.SetPixel(x, y, gr32::Color32(uint8_t(x), uint8_t(x >> 8), uint8_t(y), 200));
  img.SetDrawMode(gr32::dmBlend);
}

// Undoes the red/green split in CoordStrip: x = 300 is stored as red 44 and green 1, and 44 | (1
// << 8) gives back 300.
int SourceX(TColor32 c) { return gr32::RedComponent(c) | (gr32::GreenComponent(c) << 8); }
int SourceY(TColor32 c) { return gr32::BlueComponent(c); }

// SetUp and TearDown both free the manager and then reload the resource module, so each test
// starts from the compiled-in set and no strip added here leaks into the next test.
class StripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeRiDuzeResManagerObj();
    ReloadRiDuzeResDM();
  }
  void TearDown() override {
    FreeRiDuzeResManagerObj();
    ReloadRiDuzeResDM();
  }

  void AddStrip(const String& Id, int W, int H) {
    TRiDuzeImage img;
  CoordStrip(img, W, H);
    // Registers the coordinate strip under Id with an empty second argument, so strips are looked
    // up by Id alone.
    TRiDuzeResManagerObj()->AddRes(&img, Id, u"");
  }
};

}  // namespace

TEST_F(StripTest, FramesAreCutAtIntegerMultiplesOfTheFrameSize) {
  struct Case {
    int W, H, Count;
    bool MultiLine;
    int Index;
    int FrameW, FrameH, X0, Y0;
  };
  // Each case gives the source size, frame count, orientation and index, followed by the expected
  // frame size and source origin. For example, 68 / 4 = 17 is the frame width, so index 2 starts
  // at column 34. Likewise 340 / 5 = 68, so index 3 starts at 204. 100 / 3 truncates to 33, so
  // index 2 covers columns 66..98. With MultiLine the height is cut instead: 120 / 4 = 30, so
  // index 1 starts at row 30.
  const Case cases[] = {
      {68, 17, 4, false, 2, 17, 17, 34, 0},    // frame 2 is columns 34..50
      {340, 27, 5, false, 3, 68, 27, 204, 0},
      {100, 10, 3, false, 2, 33, 10, 66, 0},   // column 99 belongs to no frame
      {29, 120, 4, true, 1, 29, 30, 0, 30},    // stacked from the top
  };
  for (const Case& c : cases) {
    // The same ID is reused for every case, so it is deleted at the end of each iteration;
    // otherwise the newer entry would shadow a stale one.
    AddStrip(u"strip", c.W, c.H);
    TPngPictures strip;
    strip.SetImage(u"strip");
    strip.SetCount(c.Count);
    strip.SetMultiLineMode(c.MultiLine);
    strip.SetNormal(c.Index);
    TRiDuzeImage frame;
    ASSERT_TRUE(strip.GetNormalImage(&frame)) << c.W << "x" << c.H;
    EXPECT_EQ(frame.Width(), c.FrameW);
    EXPECT_EQ(frame.Height(), c.FrameH);
    EXPECT_EQ(SourceX(frame.Pixel(0, 0)), c.X0);
    EXPECT_EQ(SourceY(frame.Pixel(0, 0)), c.Y0);
    // The bottom-right pixel must come from column X0 + FrameW - 1, which proves the frame covers
    // exactly FrameW source columns and no more.
    EXPECT_EQ(SourceX(frame.Pixel(c.FrameW - 1, c.FrameH - 1)), c.X0 + c.FrameW - 1);
    EXPECT_EQ(gr32::AlphaComponent(frame.Pixel(0, 0)), 200);  // copied, not blended
    EXPECT_EQ(frame.DrawMode(), gr32::dmBlend);
    // The single-frame sizes reported by the strip must match the frame it actually cut.
    EXPECT_EQ(strip.GetSingleWidth(), c.FrameW);
    EXPECT_EQ(strip.GetSingleHeight(), c.FrameH);
    TRiDuzeResManagerObj()->Delete(u"strip");
  }
}

TEST_F(StripTest, ImpossibleFramesFailAndLeaveTheImageAlone) {
  AddStrip(u"strip", 10, 5);
  AddStrip(u"wide", 10001, 1);
  struct Case {
    const char16_t* Id;
    int Count;
    int Index;
  };
  // Each case must make GetNormalImage report failure. For example, 10 / 20 truncates to a frame
  // width of 0, and Index must lie in 0..Count-1.
  const Case cases[] = {
      {u"strip", 0, 0},    // no frames at all
      {u"strip", 3, 3},    // index equal to Count
      {u"strip", 3, -1},   // negative index
      {u"strip", 20, 0},   // frames narrower than a pixel
      {u"wide", 1, 0},     // source beyond the size cap
      {u"missing", 1, 0},  // no such image
      {u"  ", 1, 0},       // blank ID
  };
  for (const Case& c : cases) {
    TPngPictures strip;
    strip.SetImage(c.Id);
    strip.SetCount(c.Count);
    strip.SetNormal(c.Index);
    TRiDuzeImage frame;
    // The frame is prefilled with a known colour and size, so any write made by a failing call
    // shows up in the checks below.
    frame.SetSize(3, 3);
    frame.Clear(0xFF123456);
    EXPECT_FALSE(strip.GetNormalImage(&frame)) << rtl::UTF8Encode(c.Id) << " " << c.Count << " " << c.Index;
    EXPECT_EQ(frame.Width(), 3);
    EXPECT_EQ(frame.Pixel(1, 1), 0xFF123456u);
  }
  TPngPictures blank;
  blank.SetImage(u" ");
  EXPECT_EQ(blank.GetSingleWidth(), 0);
  EXPECT_EQ(blank.SourceSize(), (TSize{0, 0}));
  TPngPictures zero;
  zero.SetImage(u"strip");
  zero.SetCount(0);
  // With Count 0 the width is reported as 0 rather than divided by zero. The height stays the
  // whole source height of 5, because only multi-line mode divides the height.
  EXPECT_EQ(zero.GetSingleWidth(), 0);  // no division by zero
  EXPECT_EQ(zero.GetSingleHeight(), 5);
}

TEST_F(StripTest, StoreChangesAreSeenAtTheNextRequest) {
  AddStrip(u"strip", 40, 10);
  TPngPictures strip;
  strip.SetImage(u"strip");
  strip.SetCount(4);
  TRiDuzeImage frame;
  ASSERT_TRUE(strip.GetNormalImage(&frame));
  // A 40-pixel-wide strip with Count 4 gives frames 10 wide.
  EXPECT_EQ(frame.Width(), 10);

  TRiDuzeImage replacement;
  replacement.SetSize(80, 10);
  replacement.Clear(0xFF00FF00);
  TRiDuzeResManagerObj()->ReplaceRes(u"strip", &replacement);
  ASSERT_TRUE(strip.GetNormalImage(&frame));
  // After the store entry is replaced by an 80-wide image, the next request yields 80 / 4 = 20, so
  // the strip uses the current store contents rather than the size it saw first.
  EXPECT_EQ(frame.Width(), 20);
  EXPECT_EQ(frame.Pixel(0, 0), 0xFF00FF00u);

  // After the image is deleted the strip never touches the freed bitmap.
  TRiDuzeResManagerObj()->Delete(u"strip");
  EXPECT_EQ(strip.GetSingleWidth(), 0);
  EXPECT_EQ(strip.GetSingleHeight(), 0);
  EXPECT_EQ(strip.SourceSize(), (TSize{0, 0}));
  EXPECT_FALSE(strip.GetNormalImage(&frame));
}

TEST_F(StripTest, RunTimeRemovalIsNoticedBeforeTheNextUse) {
  const std::string dir = TempDir();
  TRiDuzeImage img;
  CoordStrip(img, 20, 4);
  const String path = rtl::UTF8ToString(dir + "/strip.png");
  ASSERT_TRUE(SaveBitmap32ToPNG(&img, true, 0, path));
  TPngPictures strip;
  strip.SetImage(path);
  strip.SetCount(2);
  // The source is a file path ID, 20 wide, and 20 / 2 = 10.
  EXPECT_EQ(strip.GetSingleWidth(), 10);
  // The loaded copy is dropped from the run-time list and the file is deleted, so the next lookup
  // cannot find the image anywhere.
  TRiDuzeResManagerObj()->RemoveResID_RunTime(path);
  std::filesystem::remove(dir + "/strip.png");
  EXPECT_EQ(strip.GetSingleWidth(), 0);  // looked up again, not read from the freed image
}

TEST_F(StripTest, CountAndOrientationChangesRebuildTheCache) {
  AddStrip(u"strip", 40, 40);
  TPngPictures strip;
  int notified = 0;
  strip.SetPicturesChanged([&](rtl::TObject*) { ++notified; });
  // Setting a handler calls it immediately, which is why the count starts at 1.
  EXPECT_EQ(notified, 1);  // a new handler is called at once
  strip.SetImage(u"strip");
  strip.SetCount(4);
  TRiDuzeImage frame;
  ASSERT_TRUE(strip.GetNormalImage(&frame));
  EXPECT_EQ(frame.Width(), 10);
  strip.SetCount(2);
  ASSERT_TRUE(strip.GetNormalImage(&frame));
  EXPECT_EQ(frame.Width(), 20);
  const int before = notified;
  strip.SetMultiLineMode(true);  // does not notify
  strip.SetPressed(1);           // does not notify
  EXPECT_EQ(notified, before);
  ASSERT_TRUE(strip.GetNormalImage(&frame));
  EXPECT_EQ(frame.Width(), 40);
  EXPECT_EQ(frame.Height(), 20);
}

TEST_F(StripTest, LockedStripsDoNotNotify) {
  TPngPictures strip;
  int notified = 0;
  strip.Lock();
  strip.SetPicturesChanged([&](rtl::TObject*) { ++notified; });
  strip.SetCount(5);
  strip.SetNormal(1);
  strip.SetActive(true);
  strip.UnLock();
  EXPECT_EQ(notified, 0);
  strip.SetCount(5);  // notifies even without a change
  EXPECT_EQ(notified, 1);
}

TEST_F(StripTest, AssignCopiesEveryPropertyThroughTheSetters) {
  AddStrip(u"strip", 30, 10);
  TPngPictures a;
  a.SetImage(u"strip");
  a.SetCount(3);
  a.SetNormal(2);
  a.SetHot(0);
  a.SetPressed(1);
  a.SetDisable(2);
  a.SetMultiLineMode(true);
  a.SetActive(true);
  TPngPictures b;
  b.Assign(&a);
  EXPECT_EQ(b.Image(), u"strip");
  EXPECT_EQ(b.Count(), 3);
  EXPECT_EQ(b.Normal(), 2);
  EXPECT_EQ(b.Hot(), 0);
  EXPECT_EQ(b.Pressed(), 1);
  EXPECT_EQ(b.Disable(), 2);
  EXPECT_TRUE(b.MultiLineMode());
  EXPECT_TRUE(b.Active());
  TKwOffset offset;
  // Assigning from an object of an unrelated type throws instead of copying anything.
  EXPECT_THROW(b.Assign(&offset), rtl::EConvertError);
}

TEST(LightClass, AssignCopiesActiveAndColourButNotBlurRadius) {
  TKwLightClass a, b;
  a.SetActive(true);
  a.SetColor(0x123456);
  a.SetBlurRadius(7);
  int changes = 0;
  b.SetOnChanged([&](rtl::TObject*) { ++changes; });
  b.Assign(&a);
  EXPECT_TRUE(b.Active());
  EXPECT_EQ(b.Color(), 0x123456);
  EXPECT_EQ(b.BlurRadius(), 1);
  // The two notifications come from Active and Color. BlurRadius keeps its default of 1 because
  // Assign does not copy it.
  EXPECT_EQ(changes, 2);
  b.SetColor(0x123456);  // no real change, no notification
  EXPECT_EQ(changes, 2);
}

TEST(Caption, FontChangesNotifyAndAssignSkipsOffsets) {
  TKwCaption a, b;
  int changes = 0;
  b.SetOnChanged([&](rtl::TObject*) { ++changes; });
  b.Font()->SetSize(20);
  // GE rather than EQ, because a single font change may raise more than one notification.
  EXPECT_GE(changes, 1);
  a.SetText(u"Hello");
  a.SetOffsetX(5);
  a.Font()->SetName(u"Arial");
  b.Assign(&a);
  EXPECT_EQ(b.Text(), u"Hello");
  EXPECT_EQ(b.Font()->Name(), u"Arial");
  // Assign copies the text and the font but leaves the offset at its default of 0.
  EXPECT_EQ(b.OffsetX(), 0);
  // The light's changes do not go through the text object.
  const int before = changes;
  b.Light()->SetActive(true);
  EXPECT_EQ(changes, before);
}

TEST(ResVersion, WrapsInsteadOfOverflowing) {
  // gResVersion is global and other tests compare it, so it is saved here and restored afterwards.
  const int32_t saved = gResVersion;
  gResVersion = INT32_MAX;
  BumpResVersion();
  // Incrementing past INT32_MAX wraps to INT32_MIN instead of overflowing.
  EXPECT_EQ(gResVersion, INT32_MIN);
  gResVersion = saved;
}

TEST(CoreHelpers, ScaleFunctionsReturnTheirInput) {
  EXPECT_EQ(GetDPIScaledPixels(nullptr, 16), 16);
  EXPECT_EQ(GetDPIScaleValue(nullptr), 1.0);
  EXPECT_FALSE(AppIsHighDPIMode());
  EXPECT_FALSE(AppInHighDPIMode());
  const TRect r{1, 2, 3, 4};
  EXPECT_EQ(GetDPIScaledPixels(nullptr, r), r);
  gr32::TBitmap32 dest;
  dest.SetSize(2, 2);
  // The bitmap form returns false and leaves dest at its 2x2 size.
  EXPECT_FALSE(GetDPIScaledImageList(nullptr, nullptr, 0, &dest));
  EXPECT_EQ(dest.Width(), 2);
  // The PNG form leaves the caller's picture alone when it reports False.
  vcl::TPngImage png(vcl::COLOR_RGB, 8, 3, 3);
  EXPECT_FALSE(GetDPIScaledImageList(nullptr, nullptr, 0, png));
  EXPECT_EQ(png.Width(), 3);
}

TEST(CoreHelpers, ExtractBetweenStrings) {
  vcl::TStringList lines;
  lines.SetText(u"header\r\n  object A\r\n  x = 1\r\n  end>\r\ntrailer");
  vcl::TStringList result;
  EXPECT_TRUE(ExtractBetweenStrings(&lines, &result, u"object A", u"end>", true));
  ASSERT_EQ(result.Count(), 3);
  EXPECT_EQ(result.Strings(0), u"  object A");
  EXPECT_EQ(result.Strings(2), u"  end>");

  vcl::TStringList none;
  // When the end marker is never found, the call returns false and adds nothing to the result.
  EXPECT_FALSE(ExtractBetweenStrings(&lines, &none, u"object A", u"finish", true));
  EXPECT_EQ(none.Count(), 0);
  EXPECT_FALSE(ExtractBetweenStrings(&lines, &none, u"OBJECT a", u"end>", true));
  EXPECT_TRUE(ExtractBetweenStrings(&lines, &none, u"OBJECT a", u"END>", false));
  vcl::TStringList empty;
  // An empty source list finds nothing.
  EXPECT_FALSE(ExtractBetweenStrings(&empty, &none, u"a", u"b", false));
}

TEST(CoreHelpers, Utf8FilesRoundTripAndMissingFilesAreReported) {
  const std::string dir = TempDir();
  const String file = rtl::UTF8ToString(dir + "/text.txt");
  WriteUTF8File(u"line one\nzwei \u4E2D\r\nthree", file);
  const std::vector<uint8_t> bytes = ReadFileBytes(dir + "/text.txt");
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes[0], 0xEF);  // byte-order mark
  // Reading back converts every line break to CRLF and appends a CRLF after the last line; the
  // byte-order mark does not appear in the text.
  EXPECT_EQ(ReadUTF8File(file), u"line one\r\nzwei \u4E2D\r\nthree\r\n");
  // A missing file raises an rtl::Exception whose message names the path, so FAIL is reached only
  // if no exception is thrown.
  try {
    ReadUTF8File(u"/no/such/file.txt");
    FAIL();
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), u"File does not exist: /no/such/file.txt");
  }
}

TEST(CoreHelpers, AbsolutePaths) {
  struct Case {
    const char16_t* Base;
    const char16_t* Rel;
    const char16_t* Expected;
  };
  // Each case gives a base folder, a relative path and the expected result. "." and ".." are
  // resolved, and ".." never climbs above the root.
  const Case cases[] = {
      {u"/usr/lib", u"skin/a.png", u"/usr/lib/skin/a.png"},
      {u"/usr/lib/", u"./skin/../b.png", u"/usr/lib/b.png"},
      {u"/usr/lib", u"..\\share\\c.png", u"/usr/share/c.png"},  // either separator
      {u"/usr/lib", u"/etc/d.png", u"/etc/d.png"},               // absolute wins
      {u"/usr", u"../../../e.png", u"/e.png"},                   // stays at the root
      {u"/a/b", u"", u"/a/b"},
  };
  for (const Case& c : cases) EXPECT_EQ(GetAbsolutePathEx(c.Base, c.Rel), c.Expected) << rtl::UTF8Encode(c.Rel);
  String longRel;
  // 400 repetitions of the 10-character "directory/" give a 4000-character relative path, which is
  // still accepted.
  for (int i = 0; i < 400; ++i) longRel += u"directory/";  // longer than 261, still possible
  EXPECT_FALSE(GetAbsolutePathEx(u"/base", longRel).empty());
  // Doubling the path to 8000 characters makes the result empty.
  for (int i = 0; i < 400; ++i) longRel += u"directory/";
  EXPECT_TRUE(GetAbsolutePathEx(u"/base", longRel).empty());  // beyond the system's limit
  // The length-3 constructor keeps the embedded NUL, and a path containing one yields an empty
  // result.
  EXPECT_TRUE(GetAbsolutePathEx(u"/base", String(u"a\0b", 3)).empty());
}
