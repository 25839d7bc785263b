// skingen OUTDIR
//
// Draws the 84 images of the default skin and writes OUTDIR/<ID>.png for
// each (RGBA, the same bytes on every run). The committed copies live in
// resources/default-skin/; the packer embeds them in the library.

#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/ToolSupport.h"
#include "apps/skingen/SkinImages.h"
#include "apps/skingen/SkinTable.h"
#include "platform/codecs/Png.h"
#include "platform/rtl/String.h"

namespace {

constexpr char kUsage[] =
    "usage: skingen OUTDIR\n"
    "Draws the images of the default skin into OUTDIR/<ID>.png (the folder is made if needed).\n"
    "Exit status: 0 written, 1 an image or file failed, 2 bad arguments.\n";

// Each entry of the default-skin table is drawn, checked and saved in turn; a failing image is
// reported and counted, and the loop moves on to the next one.
int Main(int argc, char** argv) {
  if (argc != 2) throw tool::EUsage("expected 1 argument");
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  // The error_code overload reports a failure through ec instead of throwing, and is_directory
  // also catches a path that exists but is not a folder.
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir, ec))
    throw tool::EFailed(dir.string(), "cannot make the folder" + (ec ? ": " + ec.message() : std::string()));
  int failures = 0;
  for (const skin::TSkinImageEntry& entry : skin::kDefaultSkin) {
    gr32::TBitmap32 bmp;
    if (!skin::RenderSkinImage(entry, bmp)) {
      std::fprintf(stderr, "skingen: %s: no painter\n", entry.Id);
      ++failures;
      continue;
    }
    std::string why;
    // A failed pixel check still lets the image be saved, so the file can be looked at.
    if (!skin::CheckPixelCharacter(entry, bmp, &why)) {
      std::fprintf(stderr, "skingen: %s\n", why.c_str());
      ++failures;
    }
    // For OUTDIR "out" and Id "X" this gives "out/X.png".
    const std::string file = (dir / (std::string(entry.Id) + ".png")).string();
    try {
      gr32::TPngWriteOptions options;
      options.CompressionLevel = 9;
      tool::ForFile(file, [&] { gr32::SavePngToFile(bmp, rtl::UTF8ToString(file), options); });
    } catch (const std::exception& e) {
      std::fprintf(stderr, "skingen: %s\n", e.what());
      ++failures;
    }
  }
  // One or more failures give exit status 1, and the summary line is printed only when there were
  // none.
  if (failures) return tool::kExitFailed;
  std::printf("skingen: wrote %zu images to %s\n", skin::kDefaultSkin.size(), dir.string().c_str());
  return tool::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  return tool::Run("skingen", kUsage, argc, argv, [&] { return Main(argc, argv); });
}
