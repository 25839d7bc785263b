// gallery [--png DIR] [--page NAME] [--selftest] [--list]
//
// The library's main program: every component built so far, on a form,
// page by page. With a display (DISPLAY set and the X11 backend built) it
// opens real windows and runs until the form is closed. Without one, or
// with --png DIR, it renders every page headless into DIR/<page>.png,
// after a scripted pass that hovers, presses and focuses controls so that
// their states show.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "apps/ToolSupport.h"
#include "apps/gallery/Gallery.h"
#include "platform/rtl/String.h"

namespace {

constexpr char kUsage[] =
    "usage: gallery [--png DIR] [--page NAME]... [--selftest] [--list]\n"
    "Shows every component of the skin library on a form, page by page.\n"
    "With DISPLAY set it opens real windows and runs until the form is closed (--page NAME opens that\n"
    "page first). Without a display, or with --png DIR, it writes every page (or each --page NAME) as\n"
    "DIR/<page>.png (default DIR: out), after a scripted pass that hovers, presses and focuses controls.\n"
    "--selftest (with a display) opens the windows, clicks a page by injected input and closes after\n"
    "a second; exit status 0 when the window showed and the click opened the page.\n"
    "--list prints the pages' file names and titles.\n"
    "Exit status: 0 done, 1 a page, a file or the display failed, 2 bad arguments.\n";

bool IsFolder(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int Main(int argc, char** argv) {
  std::string dir;
  bool png = false, selftest = false, list = false;
  std::vector<std::string> pages;
  auto value = [&](int& i) -> const char* {
    if (i + 1 >= argc) throw tool::EUsage(std::string(argv[i]) + " needs a value");
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--png")) {
      dir = value(i);
      png = true;
    } else if (!std::strcmp(argv[i], "--page")) {
      const std::string name = value(i);
      const int32_t index = gallery::FindPage(name);
      if (index < 0) throw tool::EUsage("no page named '" + name + "' (--list shows them)");
      pages.push_back(gallery::GalleryPages()[size_t(index)].Slug);
    } else if (!std::strcmp(argv[i], "--selftest")) {
      selftest = true;
    } else if (!std::strcmp(argv[i], "--list")) {
      list = true;
    } else {
      throw tool::EUsage(std::string("unknown argument ") + argv[i]);
    }
  }
  if (selftest && png) throw tool::EUsage("--selftest opens windows; it does not go with --png");

  if (list) {
    for (const gallery::TGalleryPage& p : gallery::GalleryPages())
      std::printf("%s\t%s\n", p.Slug, rtl::UTF8Encode(p.Title).c_str());
    return tool::kExitOk;
  }

  // RD_BACKEND=headless keeps a program off the display, as for every program here.
  const char* display = std::getenv("DISPLAY");
  const char* backend = std::getenv("RD_BACKEND");
  const bool haveDisplay = display && *display && !(backend && !std::strcmp(backend, "headless"));
  if (selftest) return gallery::RunWindows(gallery::TWindowMode::SelfTest, -1);
  if (!png && haveDisplay) {
    const int32_t start = pages.empty() ? -1 : gallery::FindPage(pages.front());
    try {
      const int status = gallery::RunWindows(gallery::TWindowMode::Interactive, start);
      std::printf("gallery: the window was closed\n");
      return status;
    } catch (const gallery::ENoDisplay& e) {
      // A display that does not answer: the pictures instead of nothing.
      std::fprintf(stderr, "gallery: %s; writing the pages as pictures instead\n", e.what());
    }
  }

  if (dir.empty()) dir = "out";
  if (!IsFolder(dir) && ::mkdir(dir.c_str(), 0777) != 0) throw tool::EFailed(dir, std::strerror(errno));
  if (!IsFolder(dir)) throw tool::EFailed(dir, "is not a folder");
  const gallery::TRenderResult r = gallery::RenderPages(dir, pages);
  for (const std::string& f : r.Files) std::printf("gallery: wrote %s\n", f.c_str());
  std::printf("gallery: %zu pages, %d x %d, in %s\n", r.Files.size(), r.Width, r.Height, dir.c_str());
  return tool::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  return tool::Run("gallery", kUsage, argc, argv, [&] { return Main(argc, argv); });
}
