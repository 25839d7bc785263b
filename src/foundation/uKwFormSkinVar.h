#pragma once
// Process-wide variables of the form skin that lower units must see: the
// hue/saturation/brightness shift of the skinned forms. The skin
// configuration sets it; only the form skin reads it (title and client
// colours, background picture); other controls and the image store are
// never recoloured by it.

#include <cstdint>

namespace riduze {

struct THSBRec {
  int32_t H = 0;  // hue shift
  int32_t S = 0;  // saturation shift
  int32_t B = 0;  // brightness shift

  bool IsZero() const { return H == 0 && S == 0 && B == 0; }
  friend bool operator==(const THSBRec&, const THSBRec&) = default;
};

// (0, 0, 0) at start. GUI thread only.
extern THSBRec gHSB;

}  // namespace riduze
