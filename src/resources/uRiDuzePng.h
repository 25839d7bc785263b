#pragma once
// TRiDuzePng: a component without properties or behaviour of its own.

#include "platform/vcl/Component.h"

namespace riduze {

class TRiDuzePng : public vcl::TComponent {
 public:
  using vcl::TComponent::TComponent;
  rtl::String ClassName() const override { return u"TRiDuzePng"; }
};

}  // namespace riduze
