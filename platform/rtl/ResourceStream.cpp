#include "platform/rtl/ResourceStream.h"

#include <map>
#include <mutex>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace rtl {

namespace {

struct TRegistry {
  std::mutex Lock;
  std::map<String, TResourceData> Blocks;  // keyed by the upper-cased name
};

TRegistry& Registry() {
  static TRegistry r;
  return r;
}

}  // namespace

void RegisterResource(const String& Name, const void* Data, size_t Size) {
  TRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  r.Blocks[UpperCase(Name)] = TResourceData{Data, Size};
}

void UnregisterResource(const String& Name) {
  TRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  r.Blocks.erase(UpperCase(Name));
}

bool FindResource(const String& Name, TResourceData& Out) {
  TRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  const auto it = r.Blocks.find(UpperCase(Name));
  if (it == r.Blocks.end()) return false;
  Out = it->second;
  return true;
}

static TResourceData FindOrRaise(const String& ResName) {
  TResourceData d;
  if (!FindResource(ResName, d)) throw EResNotFound(u"Resource " + ResName + u" not found");
  return d;
}

TResourceStream::TResourceStream(const String& ResName) : TResourceStream(FindOrRaise(ResName)) {}

TResourceStream::TResourceStream(TResourceData Data) : TBytesStream(Data.Data, int64_t(Data.Size)) {}

}  // namespace rtl
