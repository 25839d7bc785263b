#pragma once
// Data compiled into the program, found by name: a process-wide registry of
// named byte blocks and a read-only stream over one of them.
//
// A module registers its blocks once, before they are needed, for example in
// an initialisation function it is sure to call (a static registrar object in
// a static library is dropped by the linker when nothing else in its object
// file is referenced).

#include <cstddef>

#include "platform/rtl/Stream.h"

namespace rtl {

// Names compare case-insensitively (ASCII). Registering a name again replaces
// the earlier block. The bytes must live as long as the program.
void RegisterResource(const String& Name, const void* Data, size_t Size);
void UnregisterResource(const String& Name);

struct TResourceData {
  const void* Data = nullptr;
  size_t Size = 0;
};
// False when no block has that name.
bool FindResource(const String& Name, TResourceData& Out);

// The registered block as a read-only stream.
class TResourceStream : public TBytesStream {
 public:
  // Raises EResNotFound "Resource <ResName> not found".
  explicit TResourceStream(const String& ResName);
  String ClassName() const override { return u"TResourceStream"; }

 private:
  explicit TResourceStream(TResourceData Data);
};

// Registers a block when constructed; for registration tables at namespace scope.
struct TResourceRegistration {
  TResourceRegistration(const String& Name, const void* Data, size_t Size) {
    RegisterResource(Name, Data, Size);
  }
};

}  // namespace rtl
