#include "elliottwave/forms/ElliottWaveWindowsInstallation.h"

#include "elliottwave/ElliottWaveCounter.h"
#include "elliottwave/forms/ElliottWaveDialogs.h"

namespace mivo {

void InstallElliottWaveWindows() {
  InstallElliottWaveDialogs();
  InstallElliottWaveCounter();
}

}  // namespace mivo
