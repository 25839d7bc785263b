// svgrender: renders one SVG document into a PNG through the library's SVG
// engine.
//
//   svgrender INPUT.svg OUTPUT.png WIDTH HEIGHT [--time SECONDS]
//
// The picture is fitted into WIDTH x HEIGHT with its aspect ratio kept and
// centred, on a transparent background, at the given animation time
// (default 0). Exit status 0 on success, 1 for unreadable input or an
// unwritable output, 2 for bad arguments.

#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/codecs/Png.h"
#include "platform/gr32/Bitmap32.h"
#include "platform/rtl/String.h"
#include "src/svg/uKwSvgRender.h"

namespace {

int Usage(const char* Why) {
  std::fprintf(stderr, "svgrender: %s\nusage: svgrender INPUT.svg OUTPUT.png WIDTH HEIGHT [--time SECONDS]\n", Why);
  return 2;
}

bool ReadInt(std::string_view S, int32_t& V) {
  if (S.empty() || S.size() > 9) return false;
  V = 0;
  for (char C : S) {
    if (C < '0' || C > '9') return false;
    V = V * 10 + (C - '0');
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 7) return Usage("wrong number of arguments");
  int32_t W, H;
  if (!ReadInt(argv[3], W) || !ReadInt(argv[4], H) || W < 1 || H < 1 || !gr32::IsValidBitmapSize(W, H))
    return Usage("WIDTH and HEIGHT must be whole numbers from 1 to 16384, at most 2^26 pixels together");
  double Time = 0;
  if (argc == 7) {
    if (std::string_view(argv[5]) != "--time") return Usage("unknown option");
    Time = riduze::SvgStrToFloat(argv[6]);
    if (!std::isfinite(Time)) return Usage("bad time");
  }

  std::ifstream In(argv[1], std::ios::binary);
  if (!In) {
    std::fprintf(stderr, "svgrender: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (In.bad()) {
    std::fprintf(stderr, "svgrender: cannot read %s\n", argv[1]);
    return 1;
  }

  const riduze::TKwSvgDocument Doc(Text);
  if (!Doc.IsValid()) {
    std::fprintf(stderr, "svgrender: %s holds no SVG element\n", argv[1]);
    return 1;
  }
  gr32::TBitmap32 Bmp;
  if (!Doc.RenderAt(&Bmp, W, H, Time, 0, false, 1.0f)) {
    std::fprintf(stderr, "svgrender: cannot render %s\n", argv[1]);
    return 1;
  }
  try {
    gr32::SavePngToFile(Bmp, rtl::UTF8ToString(argv[2]));
  } catch (const std::exception& E) {
    std::fprintf(stderr, "svgrender: cannot write %s: %s\n", argv[2], E.what());
    return 1;
  }
  return 0;
}
