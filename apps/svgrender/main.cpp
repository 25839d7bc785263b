// svgrender: renders one SVG document into a PNG through the library's SVG
// engine.
//
//   svgrender INPUT.svg OUTPUT.png WIDTH HEIGHT [--time SECONDS]
//
// The picture is fitted into WIDTH x HEIGHT with its aspect ratio kept and
// centred, on a transparent background, at the given animation time
// (default 0). Exit status 0 on success, 1 for unreadable input or an
// unwritable output, 2 for bad arguments.

#include <string>
#include <string_view>

#include "apps/ToolSupport.h"
#include "platform/codecs/Png.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/String.h"
#include "src/svg/uKwSvgRender.h"

namespace {

constexpr char kUsage[] =
    "usage: svgrender INPUT.svg OUTPUT.png WIDTH HEIGHT [--time SECONDS]\n"
    "Renders INPUT.svg fitted into WIDTH x HEIGHT pixels (aspect ratio kept, centred, transparent\n"
    "background) at animation time SECONDS (default 0) and writes OUTPUT.png.\n"
    "Exit status: 0 written, 1 the input or output failed, 2 bad arguments.\n";

int Main(int argc, char** argv) {
  if (argc != 5 && argc != 7) throw tool::EUsage("expected 4 arguments and an optional --time SECONDS");
  const std::string input = argv[1], output = argv[2];
  const int32_t w = tool::IntArg("WIDTH", argv[3], 1, gr32::kMaxBitmapSide);
  const int32_t h = tool::IntArg("HEIGHT", argv[4], 1, gr32::kMaxBitmapSide);
  if (!gr32::IsValidBitmapSize(w, h)) throw tool::EUsage("WIDTH x HEIGHT must be at most 2^26 pixels");
  double time = 0;
  if (argc == 7) {
    if (std::string_view(argv[5]) != "--time") throw tool::EUsage(std::string("unknown option ") + argv[5]);
    time = tool::NumberArg("--time", argv[6]);
  }

  const std::string text = tool::ReadFile(input, tool::kMaxSvgFile);
  gr32::TBitmap32 bmp;
  tool::ForFile(input, [&] {
    const riduze::TKwSvgDocument doc(text);
    if (!doc.IsValid()) throw tool::EFailed(input, "holds no SVG element");
    if (!doc.RenderAt(&bmp, w, h, time, 0, false, 1.0f)) throw tool::EFailed(input, "cannot be rendered");
  });
  tool::ForFile(output, [&] { gr32::SavePngToFile(bmp, rtl::UTF8ToString(output)); });
  return tool::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  return tool::Run("svgrender", kUsage, argc, argv, [&] { return Main(argc, argv); });
}
