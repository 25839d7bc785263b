// skinview --out SHEET.png [--folder DIR] [--width PIXELS] [--zoom N] [PATTERN]
//
// Renders skin images into one contact sheet PNG. --folder reads the PNG
// files of a skin folder (<ID>.png each). Without --folder the sheet shows
// the library's image store (the compiled-in default set). PATTERN
// selects IDs: * and ? wildcards, or a plain substring; case-insensitive.
// --width sets where the cards wrap, --zoom the enlargement of the frame
// views (default: by image size). Exit status 0 when the sheet was written
// from every image, 1 when an image or the sheet failed, 2 for bad
// arguments.

#include <cstdio>
#include <cstring>
#include <string>

#include "apps/ToolSupport.h"
#include "apps/skinview/ContactSheet.h"
#include "apps/skinview/ImageSource.h"
#include "platform/codecs/Png.h"
#include "platform/rtl/String.h"

namespace {

constexpr char kUsage[] =
    "usage: skinview --out SHEET.png [--folder DIR] [--width PIXELS] [--zoom N] [PATTERN]\n"
    "Draws a contact sheet of skin images: the library's image store, or the <ID>.png files of DIR.\n"
    "PATTERN selects IDs (* and ? wildcards, or a substring; case-insensitive). --width (200 to 8000,\n"
    "default 1760) is where the cards wrap, --zoom (0 to 16, 0 by image size) the enlargement of the\n"
    "frame views. Cards too large for the sheet show their images smaller.\n"
    "Exit status: 0 written, 1 an image or the sheet failed, 2 bad arguments.\n";

int Main(int argc, char** argv) {
  std::string out, folder, pattern;
  int width = 1760, zoom = 0;
  auto value = [&](int& i) -> const char* {
    if (i + 1 >= argc) throw tool::EUsage(std::string(argv[i]) + " needs a value");
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--out"))
      out = value(i);
    else if (!std::strcmp(argv[i], "--folder"))
      folder = value(i);
    else if (!std::strcmp(argv[i], "--width"))
      width = tool::IntArg("--width", value(i), 200, 8000);
    else if (!std::strcmp(argv[i], "--zoom"))
      zoom = tool::IntArg("--zoom", value(i), 0, 16);
    else if (argv[i][0] == '-')
      throw tool::EUsage(std::string("unknown option ") + argv[i]);
    else if (pattern.empty())
      pattern = argv[i];
    else
      throw tool::EUsage("more than one PATTERN");
  }
  if (out.empty()) throw tool::EUsage("--out SHEET.png is required");

  int failures = 0;
  const std::string source = folder.empty() ? std::string("the image store") : folder;
  const std::vector<skinview::TSheetImage> images =
      folder.empty() ? skinview::LoadStore(pattern) : skinview::LoadFolder(folder, pattern, failures);
  if (images.empty())
    throw tool::EFailed(source, pattern.empty() ? "holds no images" : "holds no images matching " + pattern);

  skinview::TSheetOptions options;
  options.Width = width;
  options.Zoom = zoom;
  options.Title = "Skin images: " + source + (pattern.empty() ? "" : "  [" + pattern + "]") + "  (" +
                  std::to_string(images.size()) + " images)";
  gr32::TBitmap32 sheet;
  const int leftOut = skinview::RenderContactSheet(images, options, sheet);
  tool::ForFile(out, [&] { gr32::SavePngToFile(sheet, rtl::UTF8ToString(out)); });
  if (leftOut > 0)
    std::fprintf(stderr, "skinview: %s: %d of %zu images left out, the sheet is full\n", out.c_str(), leftOut,
                 images.size());
  std::printf("skinview: %zu images, %d x %d, written to %s\n", images.size() - size_t(leftOut), sheet.Width(),
              sheet.Height(), out.c_str());
  return failures ? tool::kExitFailed : tool::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  return tool::Run("skinview", kUsage, argc, argv, [&] { return Main(argc, argv); });
}
