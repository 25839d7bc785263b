// skingen OUTDIR
//
// Draws the 84 images of the default skin and writes OUTDIR/<ID>.png for
// each (RGBA, the same bytes on every run). The committed copies live in
// resources/default-skin/; the packer embeds them in the library.

#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/skingen/SkinImages.h"
#include "apps/skingen/SkinTable.h"
#include "platform/codecs/Png.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/String.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skingen OUTDIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int failures = 0;
  for (const skin::TSkinImageEntry& entry : skin::kDefaultSkin) {
    gr32::TBitmap32 bmp;
    if (!skin::RenderSkinImage(entry, bmp)) {
      std::fprintf(stderr, "skingen: no painter for %s\n", entry.Id);
      ++failures;
      continue;
    }
    std::string why;
    if (!skin::CheckPixelCharacter(entry, bmp, &why)) {
      std::fprintf(stderr, "skingen: %s\n", why.c_str());
      ++failures;
    }
    const std::string file = (dir / (std::string(entry.Id) + ".png")).string();
    try {
      gr32::TPngWriteOptions options;
      options.CompressionLevel = 9;
      gr32::SavePngToFile(bmp, rtl::UTF8ToString(file), options);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "skingen: %s: %s\n", file.c_str(), e.what());
      ++failures;
    }
  }
  if (failures) return 1;
  std::printf("skingen: wrote %zu images to %s\n", skin::kDefaultSkin.size(), dir.string().c_str());
  return 0;
}
