/*
 * Implements the form-skin and control registries and their lazily made singletons. Form records
 * live behind unique pointers tagged with increasing serials, so record pointers stay valid across
 * erasures and a backward walk can tell live entries from removed ones. The control walk instead
 * copies the list and rechecks membership. Both registries sit in one function-local static holder
 * that FreeRiDuzeHelpers empties and the accessors refill.
 */
#include "src/foundation/uRiDuzeHelper.h"

#include <algorithm>

namespace riduze {

// --- TKwFormSkinHelper -----------------------------------------------------------

void TKwFormSkinHelper::Add(vcl::TForm* AForm, IKwFormSkin* ARiDuzeForm) {
  // Each record is heap-allocated so the pointer Items and Get hand out survives the erasure of
  // other entries.
  auto rec = std::make_unique<TFormSkinHelperDataRec>();
  rec->Form = AForm;
  rec->RiDuzeObj = ARiDuzeForm;
  // The serial grows on every add, so a pair added twice still gets two distinct serials.
  FList.push_back({std::move(rec), FNextSerial++});
}

int32_t TKwFormSkinHelper::IndexOf(const vcl::TForm* AForm) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].Rec->Form == AForm) return int32_t(i);
  return -1;
}

int32_t TKwFormSkinHelper::IndexOf(const vcl::TForm* AForm, const IKwFormSkin* ARiDuzeForm) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].Rec->Form == AForm && FList[i].Rec->RiDuzeObj == ARiDuzeForm) return int32_t(i);
  return -1;
}

PFormSkinHelperData TKwFormSkinHelper::Get(const vcl::TForm* AForm) const {
  const int32_t i = IndexOf(AForm);
  return i < 0 ? nullptr : FList[size_t(i)].Rec.get();
}

void TKwFormSkinHelper::Remove(const vcl::TForm* AForm, const IKwFormSkin* ARiDuzeForm) {
  const int32_t i = IndexOf(AForm, ARiDuzeForm);
  // Erasing shifts later entries down, but their records keep the same addresses.
  if (i >= 0) FList.erase(FList.begin() + i);
}

void TKwFormSkinHelper::ForEachBackward(const std::function<void(const TFormSkinHelperDataRec&)>& Visit) const {
  // Serials are copied first so Visit may add or erase entries; with serials 1, 2, 3 and the visit
  // of 3 removing 2, the walk visits 3, then 1.
  std::vector<uint64_t> serials;
  serials.reserve(FList.size());
  for (const TEntry& e : FList) serials.push_back(e.Serial);
  for (auto s = serials.rbegin(); s != serials.rend(); ++s) {
    const auto it = std::find_if(FList.begin(), FList.end(), [&](const TEntry& e) { return e.Serial == *s; });
    if (it == FList.end()) continue;  // removed by an earlier visit
    // The copy keeps the fields usable even if Visit removes this record.
    const TFormSkinHelperDataRec rec = *it->Rec;
    Visit(rec);
  }
}

// --- TKwWinControlHelper -----------------------------------------------------------

void TKwWinControlHelper::Remove(const vcl::TControl* AControl) {
  const int32_t i = IndexOf(AControl);
  if (i >= 0) FItems.erase(FItems.begin() + i);
}

int32_t TKwWinControlHelper::IndexOf(const vcl::TControl* AControl) const {
  const auto it = std::find(FItems.begin(), FItems.end(), AControl);
  return it == FItems.end() ? -1 : int32_t(it - FItems.begin());
}

void TKwWinControlHelper::ForEach(const std::function<void(vcl::TControl*)>& Visit) const {
  // Copied so Visit may change FItems; IndexOf re-checks that each control is still registered, a
  // linear search per item.
  const std::vector<vcl::TControl*> snapshot = FItems;
  for (vcl::TControl* c : snapshot)
    if (IndexOf(c) >= 0) Visit(c);
}

// --- the singletons ------------------------------------------------------------------

namespace {

// Members go in reverse order of declaration: the form registry (and the
// records left in it) first, then the control registry, as the library's
// unloading does.
struct THelpers {
  std::unique_ptr<TKwWinControlHelper> Controls;
  std::unique_ptr<TKwFormSkinHelper> Forms;
};

THelpers& Helpers() {
  static THelpers h;
  return h;
}

}  // namespace

TKwFormSkinHelper* TKwFormSkinHelperObj() {
  THelpers& h = Helpers();
  // Made again on demand after FreeRiDuzeHelpers reset it.
  if (!h.Forms) h.Forms = std::make_unique<TKwFormSkinHelper>();
  return h.Forms.get();
}

TKwWinControlHelper* TKwWinControlHelperObj() {
  THelpers& h = Helpers();
  if (!h.Controls) h.Controls = std::make_unique<TKwWinControlHelper>();
  return h.Controls.get();
}

void FreeRiDuzeHelpers() {
  THelpers& h = Helpers();
  // Forms first, the same order as the holder's own member destruction.
  h.Forms.reset();
  h.Controls.reset();
}

}  // namespace riduze
