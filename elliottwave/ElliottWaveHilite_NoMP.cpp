#include "elliottwave/ElliottWaveHilite_NoMP.h"

#include "base/Formatting.h"

namespace mivo {


std::string TElliottWaveHiLite_NoMP::GetTitle() const { return Format("Elliott Wave (Long Range) [%d]", MaximumDataPoints); }

}  // namespace mivo
