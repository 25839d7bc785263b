/*
 * Loads the sheet's images either from a folder of PNG files or from the library's image store,
 * keeping only IDs that pass a case-insensitive wildcard match. Each loader gives every kept image
 * a new bitmap and looks up its default-set entry with skin::FindSkinImage. Only the folder loader
 * sorts, because directory order is unspecified; store order is kept as it is.
 */
#include "apps/skinview/ImageSource.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "apps/ToolSupport.h"
#include "platform/codecs/Png.h"
#include "src/resources/uRiDuzeResManager.h"
#include "platform/rtl/String.h"

namespace skinview {

namespace {

char Lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

bool Glob(const char* p, const char* s) {
  // Iterative wildcard match with one backtrack point (linear in practice).
  const char *star = nullptr, *resume = nullptr;
  while (*s) {
    if (*p == '*') {
      star = p++;
      resume = s;
    } else if (*p == '?' || (*p && Lower(*p) == Lower(*s))) {
      ++p;
      ++s;
    } else if (star) {
      p = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}

int TableIndex(const std::string& Id) {
  for (size_t i = 0; i < skin::kDefaultSkin.size(); ++i)
    if (Id == skin::kDefaultSkin[i].Id) return int(i);
  // Unknown IDs get the table's size, so they sort after every default-set ID.
  return int(skin::kDefaultSkin.size());
}

}  // namespace

bool MatchesPattern(const std::string& Id, const std::string& Pattern) {
  if (Pattern.empty()) return true;
  if (Pattern.find_first_of("*?") != std::string::npos) return Glob(Pattern.c_str(), Id.c_str());
  // A plain pattern is wrapped in stars, so btn matches MyBtnUp.
  return Glob(("*" + Pattern + "*").c_str(), Id.c_str());
}

std::vector<TSheetImage> LoadFolder(const std::string& Folder, const std::string& Pattern, int& Failures) {
  std::vector<TSheetImage> out;
  std::error_code ec;
  std::filesystem::directory_iterator it(Folder, ec);
  if (ec) throw tool::EFailed(Folder, "cannot read the folder: " + ec.message());
  // Iteration errors end the loop with ec set, and the check after the loop raises them.
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::filesystem::directory_entry& entry = *it;
    const std::filesystem::path& path = entry.path();
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), Lower);
    std::error_code typeEc;
    // The extension is compared lowercased, so .PNG counts too; an entry whose type cannot be read
    // is skipped, not raised.
    if (ext != ".png" || !entry.is_regular_file(typeEc)) continue;
    const std::string id = path.stem().string();
    if (!MatchesPattern(id, Pattern)) continue;
    TSheetImage img;
    img.Id = id;
    img.Bitmap = std::make_unique<gr32::TBitmap32>();
    try {
      const std::string file = path.string();
      const std::string data = tool::ReadFile(file, tool::kMaxImageFile);
      tool::ForFile(file, [&] {
        gr32::LoadPng(reinterpret_cast<const uint8_t*>(data.data()), data.size(), *img.Bitmap);
      });
    } catch (const std::exception& e) {
      // One bad file leaves the rest of the sheet standing.
      std::fprintf(stderr, "skinview: %s\n", e.what());
      ++Failures;
      continue;
    }
    img.Entry = skin::FindSkinImage(id);
    out.push_back(std::move(img));
  }
  if (ec) throw tool::EFailed(Folder, "cannot read the folder: " + ec.message());
  // Default-set position first, then ID, so unknown IDs come out in name order.
  std::sort(out.begin(), out.end(), [](const TSheetImage& a, const TSheetImage& b) {
    const int ia = TableIndex(a.Id), ib = TableIndex(b.Id);
    return ia != ib ? ia < ib : a.Id < b.Id;
  });
  return out;
}

std::vector<TSheetImage> LoadStore(const std::string& Pattern) {
  std::vector<TSheetImage> out;
  riduze::TRiDuzeImageList* list = riduze::TRiDuzeResManagerObj()->ImageList();
  for (int i = 0; i < list->Bitmaps()->Count(); ++i) {
    riduze::TRiDuzeBitmapItem* item = list->Bitmaps()->Items(i);
    const std::string id = rtl::UTF8Encode(item->ResID());
    // Items without a bitmap are skipped.
    if (!MatchesPattern(id, Pattern) || item->Bitmap() == nullptr) continue;
    TSheetImage img;
    img.Id = id;
    img.Bitmap = std::make_unique<gr32::TBitmap32>();
    img.Bitmap->Assign(*item->Bitmap());
    img.Entry = skin::FindSkinImage(id);
    out.push_back(std::move(img));
  }
  return out;
}

}  // namespace skinview
