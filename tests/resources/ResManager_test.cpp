// The image store: lookup order, indexes, files, SVG entries, changes and
// the faults it must survive.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/codecs/Png.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "src/foundation/uKwComm.h"
#include "src/resources/uGR32_PNG.h"
#include "src/resources/uRiDuzeLinkResDM.h"
#include "src/resources/uRiDuzeResManager.h"
#include "src/svg/uRiDuzeSvgImageList.h"
#include "tests/support/Golden.h"

using namespace riduze;
namespace fs = std::filesystem;

namespace {

void Solid(TRiDuzeImage& img, int W, int H, gr32::TColor32 C) {
  img.SetSize(W, H);
  img.Clear(C);
}

// Converts UTF-8 test paths to the library's String type.
String U(const std::string& s) { return rtl::UTF8ToString(s); }

// The colour type decides whether alpha is written. RGB files are later expected to load as
// dmOpaque, and RGBAlpha files as dmBlend.
void WritePng(const std::string& Path, int W, int H, gr32::TColor32 C, gr32::TPngColorType Type) {
  TRiDuzeImage img;
  Solid(img, W, H, C);
  gr32::TPngWriteOptions o;
  o.ColorType = Type;
  gr32::SavePngToFile(img, U(Path), o);
}

// An 8x6 document filled entirely red, so pixel (4, 3) of its raster is expected to be opaque red.
constexpr char kSvg[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="6"><rect width="8" height="6" fill="#f00"/></svg>)";

class StoreTest : public ::testing::Test {
 protected:
  // Store is read after the reload, so every test works on the manager that holds the freshly
  // loaded compiled-in set.
  void SetUp() override {
    FreeRiDuzeResManagerObj();
    ReloadRiDuzeResDM();
    Store = TRiDuzeResManagerObj();
  }
  void TearDown() override {
    FreeRiDuzeResManagerObj();
    ReloadRiDuzeResDM();
  }
  TRiDuzeResManager* Store = nullptr;
};

}  // namespace

TEST_F(StoreTest, DefaultIdsMatchTrimmedAndWithoutCase) {
  TRiDuzeImage* button = Store->GetImageByName(u"RiDuzeButton", false);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Width(), 340);
  // Matching ignores letter case and leading or trailing whitespace, tabs included.
  for (const char16_t* id : {u"riduzebutton", u"RIDUZEBUTTON", u"  RiDuzeButton \t"})
    EXPECT_EQ(Store->GetImageByName(id, false), button) << rtl::UTF8Encode(id);
  EXPECT_EQ(Store->GetImageByName(u"RiDuzeNoSuchThing", false), nullptr);
}

TEST_F(StoreTest, TheImageAddedLastWinsUntilItIsDeleted) {
  const int before = gResVersion;
  TRiDuzeImage a, b;
  Solid(a, 2, 2, 0xFFFF0000);
  Solid(b, 3, 3, 0xFF00FF00);
  Store->AddRes(&a, u"twice", u"first");
  // This ID differs from "twice" only in case and surrounding spaces, so it names the same entry,
  // and the newer 3x3 image is the one found.
  Store->AddRes(&b, u" TWICE ", u"second");
  EXPECT_NE(gResVersion, before);
  EXPECT_EQ(Store->GetImageByName(u"twice", false)->Width(), 3);
  Store->Delete(u"twice");
  // Deleting removes the newest match first, which uncovers the 2x2 image. A second delete removes
  // that too.
  EXPECT_EQ(Store->GetImageByName(u"twice", false)->Width(), 2);
  Store->Delete(u"twice");
  EXPECT_EQ(Store->GetImageByName(u"twice", false), nullptr);
}

TEST_F(StoreTest, BlankIdsReturnNilWithoutAskingTheHook) {
  int calls = 0;
  Store->SetOnGetImage([&](rtl::TObject*, const String&, TRiDuzeImage*&) { ++calls; });
  EXPECT_EQ(Store->GetImageByName(u"", false), nullptr);
  EXPECT_EQ(Store->GetImageByName(u"   ", false), nullptr);
  // A blank or all-space ID returns nullptr before the hook is called.
  EXPECT_EQ(calls, 0);
}

TEST_F(StoreTest, TheHookSuppliesAndHidesImages) {
  TRiDuzeImage supplied;
  Solid(supplied, 1, 1, 0xFF0000FF);
  Store->SetOnGetImage([&](rtl::TObject*, const String& id, TRiDuzeImage*& img) {
    if (id == u"missing") img = &supplied;
    // The hook receives the image found so far and may replace it; setting nullptr hides a
    // compiled-in image.
    if (id == u"RiDuzeButton") img = nullptr;
  });
  EXPECT_EQ(Store->GetImageByName(u"missing", false), &supplied);
  EXPECT_EQ(Store->GetImageByName(u"RiDuzeButton", false), nullptr);
}

TEST_F(StoreTest, FilesAreLoadedOnceAndKeyedByTheirExactPath) {
  const std::string dir = TempDir();
  WritePng(dir + "/A.png", 4, 4, 0xFF112233, gr32::TPngColorType::RGB);
  // The two names differ only in case, and each loads its own image, so file IDs are compared
  // exactly rather than without case.
  WritePng(dir + "/a.png", 5, 5, 0xFF445566, gr32::TPngColorType::RGB);
  TRiDuzeImage* upper = Store->GetImageByName(U(dir + "/A.png"), false);
  TRiDuzeImage* lower = Store->GetImageByName(U(dir + "/a.png"), false);
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(upper->Width(), 4);
  EXPECT_EQ(lower->Width(), 5);
  EXPECT_EQ(Store->GetImageByName(U(dir + "/A.png"), false), upper);  // cached
  EXPECT_EQ(upper->DrawMode(), gr32::dmOpaque);
}

TEST_F(StoreTest, RelativePathsAreTriedNextToTheProgram) {
  // The process ID makes the file name unique to this run, because the folder beside the program
  // is shared.
  const std::string name = "rd_store_test_" + std::to_string(::getpid()) + ".png";
  const fs::path beside = fs::path(rtl::UTF8Encode(GetExeFolder())) / name;
  WritePng(beside.string(), 3, 2, 0xFF00FF00, gr32::TPngColorType::RGB);
  TRiDuzeImage* img = Store->GetImageByName(U(name), false);
  TRiDuzeImage* again = Store->GetImageByName(U(name), false);
  // The file is removed before the assertions, so a failing ASSERT cannot leave it behind.
  fs::remove(beside);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->Width(), 3);
  EXPECT_EQ(again, img);  // loaded once, then taken from the run-time list
}

TEST_F(StoreTest, IdsWithoutPathCharactersAreNeverFiles) {
  const std::string dir = TempDir();
  const fs::path saved = fs::current_path();
  // The working directory is switched so that "plainname" would resolve to a real file if it were
  // treated as a path; it still gives nullptr.
  fs::current_path(dir);
  WritePng(dir + "/plainname", 2, 2, 0xFF000000, gr32::TPngColorType::RGB);
  EXPECT_EQ(Store->GetImageByName(u"plainname", false), nullptr);
  fs::current_path(saved);
}

TEST_F(StoreTest, BrokenFilesGiveNilUntilTheyChange) {
  const std::string dir = TempDir();
  const std::string path = dir + "/broken.png";
  // A short file that is not a valid PNG.
  WriteFileBytes(path, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
  EXPECT_EQ(Store->GetImageByName(U(path), false), nullptr);
  // A second lookup also gives nullptr and does not throw.
  EXPECT_EQ(Store->GetImageByName(U(path), false), nullptr);
  EXPECT_THROW(Store->GetImageByFileName(U(path)), rtl::EInvalidGraphic);  // the direct call reports it
  // Writing a different, valid image at the same path makes the next lookup load it.
  WritePng(path, 6, 1, 0xFF0000FF, gr32::TPngColorType::RGB);  // a different size: a new file
  TRiDuzeImage* img = Store->GetImageByName(U(path), false);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->Width(), 6);
}

TEST_F(StoreTest, AddingFilesDerivesTheIdAndTheDrawMode) {
  const std::string dir = TempDir();
  WritePng(dir + "/arrow.png", 4, 3, 0x80FF0000, gr32::TPngColorType::RGBAlpha);
  WritePng(dir + "/flat.png", 4, 3, 0xFF00FF00, gr32::TPngColorType::RGB);
  // With an empty ID, the ID is taken from the file name without its folder or extension, giving
  // "arrow".
  Store->AddRes(U(dir + "/arrow.png"), u"", u"");
  TRiDuzeImage* arrow = Store->GetImageByName(u"arrow", false);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->DrawMode(), gr32::dmBlend);
  EXPECT_EQ(gr32::AlphaComponent(arrow->Pixel(0, 0)), 0x80);

  // Replacing from files switches the draw mode with the file's transparency.
  Store->ReplaceRes(u"arrow", U(dir + "/flat.png"), u"ignored", u"ignored");
  EXPECT_EQ(Store->GetImageByName(u"arrow", false), arrow);  // same object, new pixels
  EXPECT_EQ(arrow->DrawMode(), gr32::dmOpaque);
  EXPECT_EQ(arrow->Pixel(0, 0), 0xFF00FF00u);
  Store->ReplaceRes(u"arrow", U(dir + "/arrow.png"), u"", u"");
  EXPECT_EQ(arrow->DrawMode(), gr32::dmBlend);
  EXPECT_EQ(Store->IndexOfRes(u"ignored"), -1);

  // Adding a file that does not exist throws EFOpenError.
  EXPECT_THROW(Store->AddRes(U(dir + "/none.png"), u"", u""), rtl::EFOpenError);
}

TEST_F(StoreTest, AFailedReplaceLeavesTheImageAsItWas) {
  const std::string dir = TempDir();
  WriteFileBytes(dir + "/bad.png", {1, 2, 3});
  TRiDuzeImage original;
  Solid(original, 3, 3, 0xFF123456);
  Store->AddRes(&original, u"keep", u"");
  const int version = gResVersion;
  EXPECT_THROW(Store->ReplaceRes(u"keep", U(dir + "/bad.png"), u"", u""), rtl::EInvalidGraphic);
  TRiDuzeImage* img = Store->GetImageByName(u"keep", false);
  EXPECT_EQ(img->Width(), 3);
  EXPECT_EQ(img->Pixel(1, 1), 0xFF123456u);
  // A failed replace must neither change the pixels nor bump the version.
  EXPECT_EQ(gResVersion, version);
}

TEST_F(StoreTest, GreyTwiceThenRestoreGivesTheOriginalColours) {
  TRiDuzeImage red;
  Solid(red, 2, 2, 0x80FF0000);
  Store->AddRes(&red, u"icon", u"");
  TRiDuzeImage* img = Store->MakeGrayscaleImageByID(u"icon", false);
  ASSERT_NE(img, nullptr);
  const gr32::TColor32 grey = gr32::ColorToGrayscale(0x80FF0000);
  EXPECT_EQ(img->Pixel(0, 0), grey);
  // Greying again starts from the saved colours, so the result equals a single conversion rather
  // than grey of grey.
  EXPECT_EQ(Store->MakeGrayscaleImageByID(u"icon", false)->Pixel(0, 0), grey);  // from the saved colours
  // The original colours are kept under the ID with "_$Bak$" appended.
  EXPECT_GE(Store->IndexOfRes(u"icon_$Bak$"), 0);
  Store->RestoreImageByID(u"icon", false);
  EXPECT_EQ(Store->GetImageByName(u"icon", false)->Pixel(0, 0), 0x80FF0000u);
  EXPECT_GE(Store->IndexOfRes(u"icon_$Bak$"), 0);  // the backup stays
  EXPECT_EQ(Store->MakeGrayscaleImageByID(u"nothing", false), nullptr);
}

TEST_F(StoreTest, SvgEntriesWinOverBitmapsAndAreRasterisedOnce) {
  ASSERT_NE(Store->SvgImageList(), nullptr);
  TRiDuzeImage bitmap;
  Solid(bitmap, 2, 2, 0xFF000000);
  Store->AddRes(&bitmap, u"both", u"");
  Store->AddSvgRes(U(kSvg), u"Both", u"");
  TRiDuzeImage* img = Store->GetImageByName(u"BOTH", false);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->Width(), 8);
  EXPECT_EQ(img->Height(), 6);
  EXPECT_EQ(img->Pixel(4, 3), 0xFFFF0000u);
  // The raster is made once and the same object is returned on later lookups.
  EXPECT_EQ(Store->GetImageByName(u"both", false), img);

  // A replaced document keeps its old raster until that is removed.
  const std::string dir = TempDir();
  const std::string file = dir + "/blue.svg";
  // A blue copy of the document, made by replacing the "#f00" fill with "#00f".
  const std::string blue = std::string(kSvg).replace(std::string(kSvg).find("#f00"), 4, "#00f");
  WriteFileBytes(file, std::vector<uint8_t>(blue.begin(), blue.end()));
  Store->ReplaceSvgRes(u"both", U(file), u"", u"");
  // The old red raster is still returned after the document is replaced.
  EXPECT_EQ(Store->GetImageByName(u"both", false)->Pixel(4, 3), 0xFFFF0000u);
  // Dropping the run-time raster forces the next lookup to rasterise the new document, which is
  // blue.
  Store->RemoveResID_RunTime(u"both");
  EXPECT_EQ(Store->GetImageByName(u"both", false)->Pixel(4, 3), 0xFF0000FFu);

  Store->DeleteSvg(u"both");
  Store->RemoveResID_RunTime(u"both");
  EXPECT_EQ(Store->GetImageByName(u"both", false)->Width(), 2);  // the bitmap again
}

TEST_F(StoreTest, SvgFilesGoToTheSvgList) {
  const std::string dir = TempDir();
  // end() - 1 drops the array's terminating NUL, so only the document text is written.
  WriteFileBytes(dir + "/logo.svg", std::vector<uint8_t>(std::begin(kSvg), std::end(kSvg) - 1));
  Store->AddRes(U(dir + "/logo.svg"), u"", u"");
  EXPECT_GE(Store->IndexOfSvgRes(u"logo"), 0);
  // An .svg file is registered in the SVG list under "logo" and never in the bitmap list.
  EXPECT_EQ(Store->IndexOfRes(u"logo"), -1);
  TRiDuzeImage* file = Store->GetImageByName(U(dir + "/logo.svg"), false);  // the file itself, rasterised
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Width(), 8);
}

TEST_F(StoreTest, ReloadBringsBackTheCompiledInSet) {
  TRiDuzeImage extra;
  Solid(extra, 1, 1, 0xFFFFFFFF);
  Store->AddRes(&extra, u"extra", u"");
  const int version = gResVersion;
  // Reload discards added images, restores the compiled-in set and bumps the version.
  Store->Reload();
  EXPECT_NE(gResVersion, version);
  EXPECT_EQ(Store->GetImageByName(u"extra", false), nullptr);
  EXPECT_NE(Store->GetImageByName(u"RiDuzeButton", false), nullptr);
}

TEST(ResIdHelpers, DpiSuffixes) {
  struct Case {
    const char16_t* Text;
    TKwResDPIScale Scale;
  };
  // Only the exact upper-case suffixes listed here are recognised. "@DPI250", the lower-case form
  // and the empty string all map to ds100.
  for (const Case& c : {Case{u"@DPI100", ds100}, Case{u"@DPI150", ds150}, Case{u"@DPI200", ds200},
                        Case{u"@DPI300", ds300}, Case{u"@DPI250", ds100}, Case{u"@dpi150", ds100}, Case{u"", ds100}})
    EXPECT_EQ(TextToKwResDPIScale(c.Text), c.Scale) << rtl::UTF8Encode(c.Text);
  EXPECT_EQ(KwResDPIScaleToText(ds100), u"");
  EXPECT_EQ(KwResDPIScaleToText(ds200), u"@DPI200");
  EXPECT_EQ(GetDPIScaleTextFromResID(u"icon@DPI150xyz"), u"@DPI150");
  EXPECT_EQ(GetDPIScaleTextFromResID(u"icon"), u"");
  EXPECT_EQ(GetDPIScaleFromResID(u"icon@DPI300"), ds300);
  EXPECT_EQ(TrimDPIScaleText(u"icon@DPI150xyz"), u"icon");
  // An existing suffix is replaced rather than appended to.
  EXPECT_EQ(IncludeDPIScaleText(u"icon@DPI150", ds200), u"icon@DPI200");
  // Each coordinate is truncated toward zero: 1.9 becomes 1, -1.9 becomes -1, and 2.5 becomes 2.
  EXPECT_EQ(uRiDuzeResManager::FloatRectToRect({1.9, -1.9, 2.5, 3.0}), (TRect{1, -1, 2, 3}));
}

TEST_F(StoreTest, TheDesignTimeFileRoundTripsTheLists) {
  const std::string dir = TempDir();
  const String file = U(dir + "/design.tmp");
  Store->Refresh(file);  // creates the file from the compiled-in set, then reads it back
  EXPECT_TRUE(rtl::FileExists(file));
  TRiDuzeImageList* list = Store->ImageList();
  ASSERT_EQ(list->Bitmaps()->Count(), 84);
  EXPECT_EQ(list->DesignInfo().X, 151);
  TRiDuzeImage* button = Store->GetImageByName(u"RiDuzeButton", false);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Width(), 340);
  EXPECT_EQ(button->DrawMode(), gr32::dmBlend);

  // An edited file is what the next Refresh reads.
  const std::vector<uint8_t> bytes = ReadFileBytes(dir + "/design.tmp");
  std::string text(bytes.begin(), bytes.end());
  const size_t id = text.find("'RiDuzeButton'");
  ASSERT_NE(id, std::string::npos);
  // "'RiDuzeButton'" is 12 letters plus 2 quotes, which is 14 characters, so the whole quoted ID
  // is replaced by the quoted new name.
  text.replace(id, 14, "'RiDuzeRenamed'");
  WriteFileBytes(dir + "/design.tmp", std::vector<uint8_t>(text.begin(), text.end()));
  // Refresh now finds the file already present and reads the edited version, so only the renamed
  // ID exists afterwards.
  Store->Refresh(file);
  EXPECT_EQ(Store->GetImageByName(u"RiDuzeButton", false), nullptr);
  EXPECT_NE(Store->GetImageByName(u"RiDuzeRenamed", false), nullptr);
}
