#include "platform/gr32/ByteHSL.h"

#include <algorithm>

#include "platform/gr32/SimdLevel.h"
#include "platform/gr32/detail/SimdSpans.h"

namespace gr32 {

void ByteRGBToHSL(TColor32 RGB, uint8_t& H, uint8_t& S, uint8_t& L) {
  const int32_t R = RedComponent(RGB), G = GreenComponent(RGB), B = BlueComponent(RGB);
  const int32_t Cmax = std::max({R, G, B});
  const int32_t Cmin = std::min({R, G, B});
  L = uint8_t((Cmax + Cmin) >> 1);
  if (Cmax == Cmin) {
    H = 0;
    S = 0;
    return;
  }
  int32_t D = (Cmax - Cmin) * 0xFF;
  S = uint8_t(L <= 0x7F ? D / (Cmax + Cmin) : D / (0xFF * 2 - Cmax - Cmin));
  D *= 6;
  int32_t HL;
  if (R == Cmax) HL = (G - B) * 0xFF * 0xFF / D;
  else if (G == Cmax) HL = 0xFF * 2 / 6 + (B - R) * 0xFF * 0xFF / D;
  else HL = 0xFF * 4 / 6 + (R - G) * 0xFF * 0xFF / D;
  if (HL < 0) HL += 0xFF * 2;
  H = uint8_t(HL);  // the byte keeps the low 8 bits, as the model does
}

TColor32 ByteHSLToRGB(int32_t H, int32_t S, int32_t L, int32_t A) {
  H = std::clamp(H, 0, 255);
  S = std::clamp(S, 0, 255);
  L = std::clamp(L, 0, 255);
  const uint8_t A8 = uint8_t(std::clamp(A, 0, 255));
  int32_t V;
  if (L <= 0x7F) V = (L * (256 + S)) >> 8;
  else V = L + S - int32_t((uint32_t(L * S) * 0x8081u) >> 23);
  if (V <= 0) return Gray32(uint8_t(L), A8);
  const int32_t M = L * 2 - V;
  H *= 6;
  const int32_t VSF = ((V - M) * (H & 0xFF)) >> 8;
  auto C = [](int32_t X) { return uint8_t(std::clamp(X, 0, 255)); };
  const uint8_t v = C(V), m = C(M), m1 = C(M + VSF), m2 = C(V - VSF);
  switch (H >> 8) {
    case 0: return Color32(v, m1, m, A8);
    case 1: return Color32(m2, v, m, A8);
    case 2: return Color32(m, v, m1, A8);
    case 3: return Color32(m, m2, v, A8);
    case 4: return Color32(m1, m, v, A8);
    case 5: return Color32(v, m, m2, A8);
    default: return 0;
  }
}

void ShiftByteHSL(TColor32* P, size_t Count, int32_t dH, int32_t dS, int32_t dL) {
  size_t i = 0;
#if RD_GR32_X86
  const TSimdLevel Level = SimdLevel();
  if (Level == TSimdLevel::Avx512) i = detail::ShiftByteHSLAvx512(P, Count, dH, dS, dL);
  if (Level >= TSimdLevel::Avx2) i += detail::ShiftByteHSLAvx2(P + i, Count - i, dH, dS, dL);
#endif
  // Skin pictures have long runs of one colour: remember the last result.
  TColor32 LastIn = 0, LastOut = 0;
  bool HaveLast = false;
  for (; i < Count; ++i) {
    const TColor32 C = P[i];
    if ((C >> 24) == 0) continue;
    if (HaveLast && C == LastIn) {
      P[i] = LastOut;
      continue;
    }
    uint8_t H, S, L;
    ByteRGBToHSL(C, H, S, L);
    const int32_t NH = uint8_t(int32_t(H) + dH);  // wraps around the byte circle
    int64_t NS = dS <= 0 ? int64_t(S) + int64_t(dS) * S / 100 : int64_t(S) + dS;
    int64_t NL = int64_t(L) + dL;
    NS = std::clamp<int64_t>(NS, 0, 255);
    NL = std::clamp<int64_t>(NL, 0, 255);
    const TColor32 Out = ByteHSLToRGB(NH, int32_t(NS), int32_t(NL), int32_t(C >> 24));
    P[i] = Out;
    LastIn = C;
    LastOut = Out;
    HaveLast = true;
  }
}

}  // namespace gr32
