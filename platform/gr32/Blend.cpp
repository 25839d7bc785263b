#include "platform/gr32/Blend.h"

#include "platform/gr32/detail/BlendCore.h"

namespace gr32 {

using namespace detail;

TColor32 BlendOver(TColor32 F, TColor32 B) { return Over(F, B); }

TColor32 BlendOverM(TColor32 F, TColor32 B, uint8_t M) { return OverA(F, ScaleAlpha(F >> 24, M), B); }

void BlendLine(const TColor32* Src, TColor32* Dst, int Count, uint8_t Master) {
  if (Master == 0) return;
  if (Master == 255) {
    for (int i = 0; i < Count; ++i) Dst[i] = Over(Src[i], Dst[i]);
  } else {
    for (int i = 0; i < Count; ++i) Dst[i] = OverA(Src[i], ScaleAlpha(Src[i] >> 24, Master), Dst[i]);
  }
}

void BlendColorLine(TColor32 Color, TColor32* Dst, int Count) {
  const uint32_t Sa = Color >> 24;
  if (Sa == 0) return;
  if (Sa == 255) {
    for (int i = 0; i < Count; ++i) Dst[i] = Color;
    return;
  }
  for (int i = 0; i < Count; ++i) Dst[i] = OverA(Color, Sa, Dst[i]);
}

void BlendColorCoverage(TColor32 Color, const uint8_t* Coverage, TColor32* Dst, int Count) {
  const uint32_t Ca = Color >> 24;
  if (Ca == 0) return;
  for (int i = 0; i < Count; ++i) {
    const uint32_t Cov = Coverage[i];
    if (Cov == 0) continue;
    Dst[i] = OverA(Color, ScaleAlpha(Ca, Cov), Dst[i]);
  }
}

void CopyLineKeyed(const TColor32* Src, TColor32* Dst, int Count, TColor32 Key) {
  for (int i = 0; i < Count; ++i) {
    if (Src[i] != Key) Dst[i] = Src[i];
  }
}

}  // namespace gr32
