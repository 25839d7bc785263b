// Arbitrary bytes as an image file named by an ID: the store must give nil
// from GetImageByName (never throw out of a paint) and add or refuse the
// file cleanly through AddRes.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "src/resources/uRiDuzeResManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/rd_store_fuzz_XXXXXX";
    return std::string(::mkdtemp(tmpl));
  }();
  static const char* kExts[] = {".png", ".bmp", ".jpg", ".svg"};
  const char* ext = kExts[Size > 0 ? Data[0] % 4 : 0];
  const std::string path = dir + "/input" + ext;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (Size > 1) std::fwrite(Data + 1, 1, Size - 1, f);
    std::fclose(f);
  }
  riduze::TRiDuzeResManager* store = riduze::TRiDuzeResManagerObj();
  const rtl::String id = rtl::UTF8ToString(path);
  store->GetImageByName(id, false);
  try {
    store->AddRes(id, u"fuzzed", u"");
  } catch (const rtl::Exception&) {
  }
  store->Delete(u"fuzzed");
  store->DeleteSvg(u"fuzzed");
  store->RemoveResID_RunTime(id);
  std::remove(path.c_str());
  return 0;
}
