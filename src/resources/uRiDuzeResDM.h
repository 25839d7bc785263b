#pragma once
// TRiDuzeResDM: the default image module. Constructing it reads the
// component stream compiled into the library (resource "TRIDUZERESDM"),
// which creates its main image list with the 84 default images and its
// (empty) SVG list.

#include <cstdint>
#include <span>

#include "platform/vcl/Component.h"
#include "src/resources/uRiDuzeImageList.h"
#include "src/svg/uRiDuzeSvgImageList.h"

namespace riduze {

class TRiDuzeResDM : public vcl::TComponent {
 public:
  explicit TRiDuzeResDM(vcl::TComponent* AOwner);
  ~TRiDuzeResDM() override;
  String ClassName() const override { return u"TRiDuzeResDM"; }

  TRiDuzeImageList* RiDuzeImageListMain() const;
  TRiDuzeSvgImageList* RiDuzeImageListSvg() const;

  // Streams the components it owns as its children, as a data module does.
  void GetChildren(const vcl::TGetChildProc& Proc, vcl::TComponent* Root) override;
  vcl::TComponent* GetChildOwner() override { return this; }
};

// The compiled-in module stream (a TPF0 component stream).
std::span<const uint8_t> RiDuzeResDMStream();
// Registers the module's classes and their streamed properties (idempotent).
void RegisterRiDuzeResClasses();

}  // namespace riduze
