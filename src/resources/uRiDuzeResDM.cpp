/*
 * Builds the default image module from a component stream linked into the binary.
 * RegisterRiDuzeResClasses runs once. It registers the embedded bytes as a named resource and
 * registers the classes that the stream names. The constructor calls it and then reads that
 * resource into itself, which creates the child components that the lookup methods find by name.
 */
#include "src/resources/uRiDuzeResDM.h"

#include "platform/rtl/ResourceStream.h"
#include "platform/vcl/PersistRegistry.h"
#include "platform/vcl/Streaming.h"

// The packed default set, embedded by the build (DefaultSkinData.S).
extern "C" const uint8_t riduze_default_skin_begin[];
extern "C" const uint8_t riduze_default_skin_end[];

namespace riduze {

namespace {
constexpr char16_t kResourceName[] = u"TRIDUZERESDM";
}

std::span<const uint8_t> RiDuzeResDMStream() {
  // The size comes from the distance between the two linker symbols around the embedded data.
  return {riduze_default_skin_begin, size_t(riduze_default_skin_end - riduze_default_skin_begin)};
}

void RegisterRiDuzeResClasses() {
  static const bool done = [] {
    const std::span<const uint8_t> data = RiDuzeResDMStream();
    // The bytes are registered under the resource name so that TResourceStream can open them by
    // that name.
    rtl::RegisterResource(kResourceName, data.data(), data.size());

    RegisterRiDuzeImageListClasses();
    RegisterRiDuzeSvgImageListClasses();
    vcl::RegisterClass<TRiDuzeResDM>(u"TRiDuzeResDM");
    vcl::RegisterProps<TRiDuzeResDM>(u"TRiDuzeResDM", u"TComponent");
    return true;
  }();
  (void)done;
}

TRiDuzeResDM::TRiDuzeResDM(vcl::TComponent* AOwner) : vcl::TComponent(AOwner) {
  // Registration must come before the read, because the reader resolves the stream's class names
  // through the registry.
  RegisterRiDuzeResClasses();
  rtl::TResourceStream stream(kResourceName);
  vcl::ReadComponent(stream, this);
}

TRiDuzeResDM::~TRiDuzeResDM() {
  // The module is flagged as being destroyed before it frees the components it owns.
  Destroying();
  DestroyComponents();
}

TRiDuzeImageList* TRiDuzeResDM::RiDuzeImageListMain() const {
  // Nil when no component has that name or it has another class.
  return dynamic_cast<TRiDuzeImageList*>(FindComponent(u"RiDuzeImageListMain"));
}

TRiDuzeSvgImageList* TRiDuzeResDM::RiDuzeImageListSvg() const {
  return dynamic_cast<TRiDuzeSvgImageList*>(FindComponent(u"RiDuzeImageListSvg"));
}

void TRiDuzeResDM::GetChildren(const vcl::TGetChildProc& Proc, vcl::TComponent* /*Root*/) {
  for (int i = 0; i < ComponentCount(); ++i) Proc(Components(i));
}

}  // namespace riduze
