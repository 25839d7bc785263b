/*
 * Keeps the default image module as a single lazily built instance in a function-local static.
 * GetRiDuzeResDM builds it on first call, ReloadRiDuzeResDM replaces it, and FreeRiDuzeResDM drops
 * it; pointers from earlier calls then refer to freed objects.
 */
#include "src/resources/uRiDuzeLinkResDM.h"

#include <memory>

#include "src/resources/uRiDuzeResDM.h"

namespace riduze {

namespace {
std::unique_ptr<TRiDuzeResDM>& ModuleInstance() {
  static std::unique_ptr<TRiDuzeResDM> instance;
  return instance;
}

void CreateModule() {
  auto module = std::make_unique<TRiDuzeResDM>(nullptr);
  module->SetName(u"RiDuzeResDM");
  ModuleInstance() = std::move(module);
}
}  // namespace

TRiDuzeResDM* GetRiDuzeResDM() {
  if (!ModuleInstance()) CreateModule();
  return ModuleInstance().get();
}

bool ExistsRiDuzeResDM() { return ModuleInstance() != nullptr; }

TRiDuzeImageList* GetRiDuzeResDM_RiDuzeImageListMain() { return GetRiDuzeResDM()->RiDuzeImageListMain(); }

vcl::TComponent* GetRiDuzeResDM_RiDuzeSvgImageListMain() {
  return GetRiDuzeResDM()->FindComponent(u"RiDuzeImageListSvg");
}

void ReloadRiDuzeResDM() {
  // The old module is freed before the new one is built, so two modules never exist at once.
  ModuleInstance().reset();
  CreateModule();
}

void FreeRiDuzeResDM() { ModuleInstance().reset(); }

}  // namespace riduze
