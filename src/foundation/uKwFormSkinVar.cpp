#include "src/foundation/uKwFormSkinVar.h"

namespace riduze {

THSBRec gHSB;

}  // namespace riduze
