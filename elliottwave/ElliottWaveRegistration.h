#pragma once
// Registers "Elliott Wave" with the highlighter kinds, once (start-up).
namespace mivo {
void RegisterElliottWaveHiLite();
}  // namespace mivo
