#pragma once
// Resource IDs of default images used by name from several places.

namespace riduze {

inline constexpr char16_t RESID_Expand_1[] = u"RiDuzeExpand_1";
inline constexpr char16_t RESID_Expand_2[] = u"RiDuzeExpand_2";

}  // namespace riduze
