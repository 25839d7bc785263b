#pragma once
// Where the viewer's images come from: the library's image store, or a
// folder of PNG files named <ID>.png.

#include <memory>
#include <string>
#include <vector>

#include "apps/skingen/SkinTable.h"
#include "platform/gr32/Bitmap32.h"

namespace skinview {

struct TSheetImage {
  std::string Id;
  std::unique_ptr<gr32::TBitmap32> Bitmap;
  const skin::TSkinImageEntry* Entry = nullptr;  // the default set's entry, nil for other IDs
};

// Case-insensitive match of an ID against a pattern with * and ?; a pattern
// without wildcards matches IDs that contain it. Empty matches everything.
bool MatchesPattern(const std::string& Id, const std::string& Pattern);

// The PNG files of Folder whose ID matches, in the default set's order
// first, then the rest by name. Unreadable files (and files larger than
// tool::kMaxImageFile) are reported on stderr, counted in Failures and left
// out; a folder that cannot be read raises tool::EFailed.
std::vector<TSheetImage> LoadFolder(const std::string& Folder, const std::string& Pattern, int& Failures);

// Every image of the library's image store whose ID matches, in store
// order (the default set first, then whatever was added).
std::vector<TSheetImage> LoadStore(const std::string& Pattern);

}  // namespace skinview
