// skinview --out SHEET.png [--folder DIR] [--width PIXELS] [--zoom N] [PATTERN]
//
// Renders skin images into one contact sheet PNG. --folder reads the PNG
// files of a skin folder (<ID>.png each). Without --folder the sheet shows
// the library's image store (the compiled-in default set). PATTERN
// selects IDs: * and ? wildcards, or a plain substring; case-insensitive.
// --width sets where the cards wrap, --zoom the enlargement of the frame
// views (default: by image size).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "apps/skinview/ContactSheet.h"
#include "apps/skinview/ImageSource.h"
#include "platform/codecs/Png.h"
#include "platform/rtl/String.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: skinview --out SHEET.png [--folder DIR] [--width PIXELS] [--zoom N] [PATTERN]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, folder, pattern;
  int width = 1760, zoom = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--out") && i + 1 < argc)
      out = argv[++i];
    else if (!std::strcmp(argv[i], "--folder") && i + 1 < argc)
      folder = argv[++i];
    else if (!std::strcmp(argv[i], "--width") && i + 1 < argc)
      width = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--zoom") && i + 1 < argc)
      zoom = std::atoi(argv[++i]);
    else if (argv[i][0] == '-')
      return Usage();
    else if (pattern.empty())
      pattern = argv[i];
    else
      return Usage();
  }
  if (out.empty()) return Usage();

  const std::string source = folder.empty() ? std::string("the image store") : folder;
  const std::vector<skinview::TSheetImage> images =
      folder.empty() ? skinview::LoadStore(pattern) : skinview::LoadFolder(folder, pattern);
  if (images.empty()) {
    std::fprintf(stderr, "skinview: no images in %s%s%s\n", source.c_str(), pattern.empty() ? "" : " matching ",
                 pattern.c_str());
    return 1;
  }

  skinview::TSheetOptions options;
  options.Width = std::clamp(width, 200, 8000);
  options.Zoom = std::clamp(zoom, 0, 16);
  options.Title = "Skin images: " + source + (pattern.empty() ? "" : "  [" + pattern + "]") + "  (" +
                  std::to_string(images.size()) + " images)";
  gr32::TBitmap32 sheet;
  skinview::RenderContactSheet(images, options, sheet);
  try {
    gr32::SavePngToFile(sheet, rtl::UTF8ToString(out));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skinview: %s: %s\n", out.c_str(), e.what());
    return 1;
  }
  std::printf("skinview: %zu images, %d x %d, written to %s\n", images.size(), sheet.Width(), sheet.Height(),
              out.c_str());
  return 0;
}
